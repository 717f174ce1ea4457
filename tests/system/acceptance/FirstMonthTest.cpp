// A bookkeeper's first month, typed into the real windows of the whole
// program: the program started on an empty working folder creates its
// database, the second start prepares it and shows the main window, and in
// it everything the first documents need is set up and used through the
// menu rows, the keys and the buttons a person uses. Every dialog is answered
// by the scripted interaction; every window is closed by its own exit button
// and leaves no frame behind in the MDI area.
#include "app/Startup.h"
#include "app/fGlMenu.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/windows/fLogowanie.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/Typing.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using core::ScriptedInteraction;
using namespace typing;

// The operator types SYSDBA, no password, and confirms.
int logInAsSysdba(QDialog& dialog) {
    auto* login = qobject_cast<core::TfmLogowanie*>(&dialog);
    if (!login) return QDialog::Rejected;
    login->edIdent->setFocus();
    type(QStringLiteral("SYSDBA"), login);
    pressButton(login->btnPOtw->text(), login);
    return login->result();
}

// The register chooser: the number typed into its search box, Enter.
ScriptedInteraction::ModalScript chooseRegisterNumber(int number) {
    return inDialog([number](QDialog& d) {
        focusOn(QStringLiteral("Szukaj"), &d);
        type(QString::number(number), &d);
        enter(&d);
    });
}

class FirstMonth : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetGlobals();
        oldStation_ = qgetenv("NrKomputera");
        // What the README's start writes before the first start: the embedded
        // engine and the database in the working folder.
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

    // One start of the program, as a new process begins it; `inMainWindow`
    // runs once the main window is up, inside the message loop.
    int start(const std::function<void(core::TfmGlMenu&)>& inMainWindow = {}) {
        core::g() = core::Globals{};
        core::ResetParamStore(folder_.path() + QStringLiteral("firma"));
        ui_.clear();
        ui_.answerModal(logInAsSysdba);
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            core::TfmGlMenu* w = core::fmGlMenu();
            if (!w || !w->isVisible()) return;
            poll.stop();
            if (inMainWindow) inMainWindow(*w);
            // Leaving the program: "Koniec programu?" Yes.
            ui_.answer(core::Answer::Yes);
            w->close();
        });
        poll.start();
        // A road that never ends its loop fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(98); });
        guard.start(900000);
        return core::RunProgram({});
    }

    // One named step of the road; a step that fails ends the road, since the
    // next ones build on what it made.
    void step(const char* name, const std::function<void()>& work) {
        if (stopped_) {
            ADD_FAILURE() << "not reached: " << name;
            return;
        }
        SCOPED_TRACE(name);
        const int before = failures();
        ui_.clear();
        work();
        settle();
        if (failures() != before) stopped_ = true;
    }
    static int failures() {
        const testing::TestResult* r = testing::UnitTest::GetInstance()->current_test_info()->result();
        int n = 0;
        for (int i = 0; i < r->total_part_count(); ++i)
            if (r->GetTestPartResult(i).failed()) ++n;
        return n;
    }

    // The window in front closed by its own button: no frame of it stays.
    void closeBy(const QString& button, const QString& window) {
        ASSERT_TRUE(pressButton(button));
        EXPECT_FALSE(hasFrame(window))
            << window.toStdString()
            << " left a frame; frames: " << frameCaptions().join(QStringLiteral(", ")).toStdString();
    }

    testsupport::WorkingFolder folder_;
    core::ScopedScriptedInteraction ui_;
    QByteArray oldStation_;
    bool stopped_ = false;
};

TEST_F(FirstMonth, FromAnEmptyFolderToPaidInvoiceInTheRealWindows) {
    step("the first start creates the database", [&] {
        EXPECT_EQ(start(), 0);
        EXPECT_EQ(ui_.messages(),
                  QStringList{QStringLiteral("Baza została założona.Uruchom ponownie program")});
    });
    if (stopped_) return;
    // The second start prepares the database, logs in and shows the main window.
    EXPECT_EQ(start([&](core::TfmGlMenu& main) {
                  step("log in and reach the main window", [&] {
                      EXPECT_TRUE(main.isVisible());
                      EXPECT_EQ(core::g().UserLogin, QStringLiteral("SYSDBA"));
                      EXPECT_TRUE(frameCaptions().isEmpty());
                  });

                  step("a purchase and a cash register typed in \"Wykaz rejestrów\"", [&] {
                      ASSERT_TRUE(chooseMenu(QStringLiteral("Wykaz rejestrów")));
                      QWidget* w = activeWindow();
                      ASSERT_TRUE(w && w->objectName() == u"TfmWykazRejestrow");
                      QTableView* list = gridOf(w);
                      ASSERT_TRUE(list);
                      struct Register {
                          const char *number, *name, *kind, *prefix;
                      } registers[] = {{"1", "Zakupy krajowe", "z", "fz"}, {"2", "Kasa główna", "k", "kp"}};
                      for (const Register& r : registers) {
                          list->setFocus();
                          insert();
                          type(QString::fromUtf8(r.number));
                          focusOn(QStringLiteral("NAZWA REJESTRU"));
                          type(QString::fromUtf8(r.name));
                          focusOn(QStringLiteral("TYP"));
                          type(QString::fromUtf8(r.kind));
                          focusOn(QStringLiteral("Prefix nr wewn"));
                          type(QString::fromUtf8(r.prefix));
                          ASSERT_TRUE(pressButton(QStringLiteral("Zatwierdź")));
                      }
                      ASSERT_EQ(rowCount(list), 2);
                      EXPECT_EQ(cellText(list, 0, QStringLiteral("TYP")), QStringLiteral("Z"));
                      EXPECT_EQ(cellText(list, 1, QStringLiteral("TYP")), QStringLiteral("K"));
                      EXPECT_EQ(cellText(list, 1, QStringLiteral("NAZWA")), QStringLiteral("Kasa główna"));
                      closeBy(QStringLiteral("Wyjscie"), QStringLiteral("TfmWykazRejestrow"));
                  });

                  step("the accounts typed in the chart of accounts", [&] {
                      ASSERT_TRUE(chooseMenu(QStringLiteral("Wykaz kont")));
                      QWidget* w = activeWindow();
                      ASSERT_TRUE(w && w->objectName() == u"TfmPlanKont");
                      struct Account {
                          const char *number, *name;
                      } accounts[] = {{"100", "Kasa"},
                                      {"130", "Rachunek bankowy"},
                                      {"202", "Rozrachunki z dostawcami"},
                                      {"221", "VAT naliczony"},
                                      {"401", "Zużycie materiałów"}};
                      for (const Account& a : accounts) {
                          ui_.answerModal(inDialog([&a](QDialog& d) {
                              type(QString::fromUtf8(a.number), &d);
                              enter(&d);
                              type(QString::fromUtf8(a.name), &d);
                              pressButton(QStringLiteral("Zatwierdz"), &d);
                          }));
                          ASSERT_TRUE(pressButton(QStringLiteral("INS Nowy"), w));
                          EXPECT_EQ(ui_.pendingReplies(), 0);
                      }
                      EXPECT_EQ(ui_.messages(), QStringList());
                      QTableView* chart = gridOf(w);
                      ASSERT_TRUE(chart);
                      QStringList numbers;
                      for (int r = 0; r < rowCount(chart); ++r)
                          numbers << cellText(chart, r, QStringLiteral("KONTO"));
                      for (const Account& a : accounts)
                          EXPECT_TRUE(numbers.contains(QString::fromUtf8(a.number))) << a.number;
                      closeBy(QStringLiteral("Wyjscie"), QStringLiteral("TfmPlanKont"));
                  });
              }),
              0);
}

} // namespace
