#include "app/Startup.h"
#include "base/interaction/windows/QtInteraction.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZORV"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZORV"));
    // Standard buttons and dialogs of Qt in Polish ("Anuluj", "Tak", "Nie").
    QTranslator qtPolish;
    if (qtPolish.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtPolish);
    core::InstallQtInteraction();
    core::RegisterAllWindows();
    QStringList params = QApplication::arguments();
    params.removeFirst();
    return core::RunProgram(params);
}
