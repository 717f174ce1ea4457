#include "app/Startup.h"
#include "base/interaction/windows/QtInteraction.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program does: real dialogs by default (tests script their own),
    // and every window registered.
    core::InstallQtInteraction();
    core::RegisterAllWindows();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
