#include "app/Application.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/widgets/WindowRules.h"

namespace core {

namespace {

// The window or object an event was going to: its class and, when it has
// one, its name.
QString placeOf(const QObject* receiver) {
    if (!receiver) return {};
    QString place = QString::fromLatin1(receiver->metaObject()->className());
    if (!receiver->objectName().isEmpty()) place += u' ' + receiver->objectName();
    return place;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Enter on a focused button, a click into a number: the same in every window.
    widgets::InstallWindowRules(this);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportUnhandledError(placeOf(receiver),
                             IsDatabaseError(e) ? ErrorText(e) : QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ReportUnhandledError(placeOf(receiver), QStringLiteral("Nieznany błąd programu"));
    }
    return false;
}

void ReportUnhandledError(const QString& where, const QString& text) {
    try {
        interaction().message(text, QString(), MsgIcon::Error);
    } catch (...) {
    }
    try {
        // The log writer rolls its own failures back (a lost connection logs nothing).
        if (hasDmBazaFB() && dmBazaFB().connected()) dmBazaFB().LogError(where, text);
    } catch (...) {
    }
}

} // namespace core
