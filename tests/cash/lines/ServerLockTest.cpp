// A report line saved on the Firebird server while another workstation holds
// the register's row past the lock timeout: the line is refused with the
// Polish busy text after the timeout, holds nothing, and is saved once the
// other workstation has committed.

#include "tests/cash/lines/ReportLineFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "core/writer/detail/SaveRoutines.h"
#include "platform/db/Statements.h"
#include "tests/support/login/ServerFixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace cashtest {

using cash::TdmRap1Poz;
using Outcome = TdmRap1Poz::Outcome;

// The report-line database moved onto the server on 127.0.0.1: the module of
// the test is connected to it as the server's SYSDBA.
class ServerReportLine : public ReportLineTest {
protected:
    void SetUp() override {
        ReportLineTest::SetUp();
        if (HasFatalFailure()) return;
        const QString password = logintest::serverAdminPassword();
        ASSERT_FALSE(password.isEmpty()) << "no SYSDBA password of the server";
        core::setDmFBDane(nullptr);
        dane_.reset();
        dm().Disconnect();
        serverPath_ = logintest::copyToServer(dbPath(), serverDir_);
        ASSERT_FALSE(serverPath_.isEmpty());
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::g().UserLogin = QStringLiteral("SYSDBA");
        core::g().ConnectionPassword = password;
        ASSERT_TRUE(dm().OpenDatabase(QStringLiteral("127.0.0.1"), serverPath_, QString(), false))
            << ui().messages().join('\n').toStdString();
        ui().clear();
        dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
        core::setDmFBDane(dane_.get());
        password_ = password;
    }

    // Another workstation's connection to the server's database.
    std::unique_ptr<fb::Database> otherStation() const {
        auto db = std::make_unique<fb::Database>();
        db->attach(QStringLiteral("127.0.0.1:") + serverPath_,
                   fb::ConnectParams{QStringLiteral("SYSDBA"), password_, QString()});
        return db;
    }

    QTemporaryDir serverDir_{QStringLiteral("/tmp/zorv-server-XXXXXX")};
    QString serverPath_, password_;
};

TEST_F(ServerReportLine, ARegisterHeldPastTheLockTimeoutIsReportedBusyAndTheLineSavedAfterwards) {
    auto other = otherStation();
    fb::Transaction holder(*other);
    holder.start();
    // The other workstation's save holds the register's row, as a line it is saving does.
    core::LockRegisterRow(*other, holder, 3);

    TdmRap1Poz& e = entry();
    receipt(e, "10.00");
    QElapsedTimer waited;
    waited.start();
    e.ValidateAndSave();
    EXPECT_NE(core::g().FormCommand, QStringLiteral("BYLANOWAPOZYCJA"));
    // Refused once the lock timeout has passed, not left waiting for the holder.
    EXPECT_GE(waited.elapsed(), (core::Save::kLockTimeout - 1) * 1000);
    EXPECT_LT(waited.elapsed(), (core::Save::kLockTimeout + 20) * 1000);
    EXPECT_EQ(ui().messages(), QStringList{core::RegisterBusyText(3)});
    EXPECT_EQ(ledgerRows(), QStringList());
    EXPECT_EQ(semaphore(), 0);
    EXPECT_EQ(counterRows(), QStringList());

    holder.commit();
    ui().clear();
    TdmRap1Poz& again = entry();
    receipt(again, "10.00");
    EXPECT_EQ(again.ValidateAndSave(), Outcome::Written);
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("BYLANOWAPOZYCJA"));
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(ledgerRows(), QStringList{"3|1|KP|KP/0001|740|0.00|10.00|0|1"});
    EXPECT_EQ(semaphore(), 0);
}

// The other workstation's own line save is held open (past the lock timeout)
// between drawing its numbers and writing its rows: this station is told the
// register is busy, and saves the next line once the other has committed.
TEST_F(ServerReportLine, ALineSaveHeldOpenOnAnotherWorkstationMakesThisOneBusyUntilItCommits) {
    TdmRap1Poz& first = entry();
    const auto other = otherWorkstation(QStringLiteral("127.0.0.1"), serverPath_);
    ASSERT_TRUE(other);
    TdmRap1Poz& second = *other->line;
    receipt(second, "20.00");
    receipt(first, "10.00");

    // This station saves while the other one is inside its save.
    bool firstSaved = true;
    bool saving = false;
    QStringList firstMessages;
    second.ShowSaveStep = [&](const QString& step) {
        if (step != QStringLiteral("Ustalone Kp/Kw") || saving) return;
        saving = true;
        first.ValidateAndSave();
        firstSaved = core::g().FormCommand == QStringLiteral("BYLANOWAPOZYCJA");
        firstMessages = ui().messages();
        ui().clear();
    };
    EXPECT_EQ(second.ValidateAndSave(), Outcome::Written);
    EXPECT_FALSE(firstSaved);
    EXPECT_EQ(firstMessages, QStringList{core::RegisterBusyText(3)});
    EXPECT_EQ(other->command, QStringLiteral("BYLANOWAPOZYCJA"));

    TdmRap1Poz& again = entry();
    receipt(again, "10.00");
    EXPECT_EQ(again.ValidateAndSave(), Outcome::Written);
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT NR_DOK, LP_REJ, KWOTA_MA FROM FK_{Y} ORDER BY LP_REJ")),
              (QStringList{"KP/0001|1|20.00", "KP/0002|2|10.00"}));
    EXPECT_EQ(semaphore(), 0);
    other->dm.Disconnect();
}

} // namespace cashtest
