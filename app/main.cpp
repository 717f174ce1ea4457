#include "core/startup/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZORV"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZORV"));
    QStringList params = QApplication::arguments();
    params.removeFirst();
    return core::RunProgram(params);
}
