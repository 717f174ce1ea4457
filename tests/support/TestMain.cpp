#include "app/Application.h"
#include "app/Startup.h"
#include "base/interaction/windows/QtInteraction.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object, with its guard under every event handler.
    core::TApplication app(argc, argv);
    // As the program does: real dialogs by default (tests script their own),
    // and every window registered.
    core::InstallQtInteraction();
    core::RegisterAllWindows();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
