// Puts a downloaded program file in place once the program has ended, then
// starts the program again (started by the program's update).
#include "update/Archive.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return update::RunInstallHelper(QCoreApplication::arguments().mid(1));
}
