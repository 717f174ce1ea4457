#pragma once
// A test that starts the whole program as a new process would, on an empty
// working folder of its own: firma.ini written as the README's start writes
// it (the embedded engine, the database in the folder), workstation 1, the
// login answered by the scripted interaction, and the message loop run until
// the road ends it. A road that never ends its loop fails instead of hanging.

#include "app/Startup.h"
#include "app/fGlMenu.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace systemtests {

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetGlobals();
        oldStation_ = qgetenv("NrKomputera");
        QFile ini(folder_.path() + QStringLiteral("firma.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[FK]\nSerwerBazy=\nSciezkaDoBazy=%1\nBazaSQL=ZORV.GDB\nSerwerBazyTemp=\n"
                                 "SciezkaDoBazyTemp=%1\n")
                      .arg(folder_.path())
                      .toUtf8());
        ini.close();
        qputenv("NrKomputera", "1");
    }
    void TearDown() override {
        if (oldStation_.isNull())
            qunsetenv("NrKomputera");
        else
            qputenv("NrKomputera", oldStation_);
        testsupport::resetGlobals();
    }

    // One start of the program: the login answered by `logIn`; once the main
    // window is up, `inMainWindow` runs inside the message loop and must end
    // it (closing the main window ends it). Answers the program's exit code.
    int startProgram(const core::ScriptedInteraction::ModalScript& logIn,
                     const std::function<void(core::TfmGlMenu&)>& inMainWindow, int guardMs) {
        core::g() = core::Globals{};
        core::ResetParamStore(folder_.path() + QStringLiteral("firma"));
        ui_.clear();
        ui_.answerModal(logIn);
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            core::TfmGlMenu* w = core::fmGlMenu();
            if (!w || !w->isVisible()) return;
            poll.stop();
            inMainWindow(*w);
        });
        poll.start();
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(98); });
        guard.start(guardMs);
        return core::RunProgram({});
    }

    // Leaves the program as a user does: "Koniec programu?" Yes.
    void closeMainWindow(core::TfmGlMenu& w) {
        ui_.answer(core::Answer::Yes);
        w.close();
    }

    testsupport::WorkingFolder folder_;
    core::ScopedScriptedInteraction ui_;

private:
    QByteArray oldStation_;
};

} // namespace systemtests
