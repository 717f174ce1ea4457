/*
 * Edits the five ini values that locate the main and the temporary database. The constructor fills
 * the boxes from the ini file, with defaults for missing entries, and the button stores them
 * again. The outcome is told by the dialog result, by terminate_ and by the global flags: an empty
 * file name asks for the program to end, a successful save marks a first run.
 */
#include "core/windows/fInicPthBaza.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

TfmInicPthBaza::TfmInicPthBaza(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmInicPthBaza"));
    setWindowTitle(QStringLiteral("Sciezka do bazy"));
    TParam& p = ParamStore();
    const QString programDir = p.ProgramDir();
    auto* form = new QFormLayout;
    // The members have no initial value in the class, so this call is what makes each edit pointer
    // valid; it takes the pointer by reference for that.
    auto add = [&](QLineEdit*& edit, const char* name, const QString& label, const QString& value) {
        edit = new QLineEdit(value, this);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(label, edit);
    };
    add(edSerwer, "edSerwer", QStringLiteral("Serwer"),
        p.ReadIniString(QStringLiteral("SerwerBazy"), QStringLiteral("127.0.0.1")));
    add(edSciezka, "edSciezka", QStringLiteral("Sciezka do bazy"),
        p.ReadIniString(QStringLiteral("SciezkaDoBazy"), programDir));
    add(edBaza, "edBaza", QStringLiteral("Plik bazy SQL"),
        p.ReadIniString(QStringLiteral("BazaSQL"), QStringLiteral("ZORV.GDB")));
    add(edSerwerLokal, "edSerwerLokal", QStringLiteral("Serwer lokalny"),
        p.ReadIniString(QStringLiteral("SerwerBazyTemp"), QStringLiteral("127.0.0.1")));
    add(edSciezkaTemp, "edSciezkaTemp", QStringLiteral("Sciezka do bazy temp"),
        p.ReadIniString(QStringLiteral("SciezkaDoBazyTemp"), programDir));
    BitBtn1 = widgets::button(this, QStringLiteral("Zapamiętaj"), "BitBtn1");
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TfmInicPthBaza::BitBtn1Click() {
    // Only the database file name is checked, and blanks count as empty. This way out leaves
    // before any write, so the ini values stay as they were.
    if (edBaza->text().trimmed().isEmpty()) {
        terminate_ = true;
        g().TerminateRequested = true;
        reject();
        return;
    }
    TParam& p = ParamStore();
    // The values are written one after another with nothing to take them back: if the third fails,
    // the first two have already been written. The dialog then stays open for another try.
    try {
        p.WriteValue(QStringLiteral("SerwerBazy"), edSerwer->text(), KindString, ScopeIni);
        p.WriteValue(QStringLiteral("SciezkaDoBazy"), edSciezka->text(), KindString, ScopeIni);
        p.WriteValue(QStringLiteral("BazaSQL"), edBaza->text(), KindString, ScopeIni);
        p.WriteValue(QStringLiteral("SerwerBazyTemp"), edSerwerLokal->text(), KindString, ScopeIni);
        p.WriteValue(QStringLiteral("SciezkaDoBazyTemp"), edSciezkaTemp->text(), KindString, ScopeIni);
    } catch (const std::exception& e) {
        interaction().message(QString::fromUtf8(e.what()));
        return;
    }
    const QString server = edSerwer->text().trimmed();
    if (server.isEmpty() || server.startsWith(QStringLiteral("127"))) QDir().mkpath(edSciezka->text());
    g().FirstRunFlag = true;
    accept();
}

} // namespace core
