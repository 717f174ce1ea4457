// Register locks, the operator's individual settings, the central balance
// window and the about box.
#include "admin/ParamFK.h"
#include "core/db/CentralInvoices.h"
#include "core/db/dBazaFB.h"
#include "core/globals/BuildStamp.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "core/users/RegisterLocks.h"
#include "core/users/Rights.h"
#include "core/windows/fBlokadaMag.h"
#include "core/windows/fInfProg.h"
#include "core/windows/fParamFK.h"
#include "core/windows/fParamIndywid.h"
#include "core/windows/fSaldoCentralne.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "tests/core/window_tests/ParamsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

using namespace paramstest;

namespace {

// Checks who may lock a cash register for a month, what such a lock blocks, which settings an
// operator's own window writes, and how the balance and about windows fill their labels. The three
// registers set up here are shared by the lock tests and, through inheritance, by the individual
// settings tests. The lock window changes REJ_BLOK rows, and the cash entry checks then answer
// from those rows together with the global active month and active register. Those globals must
// therefore be set before the call that depends on them. Counter names and menu entries are tested
// without the fixture.
class RegisterLocks : public ParamsTest {
protected:
    void SetUp() override {
        ParamsTest::SetUp();
        // The last argument lists the users who may lock the register, with a semicolon on both
        // sides of every number. Register 12 is open to user 112, not to user 12, so mixing up
        // register and user numbers shows up in the tests. Register 20 names nobody.
        addRegister(5, QStringLiteral("Kasa główna"), QStringLiteral(";3;12;"));
        addRegister(12, QStringLiteral("Kasa walutowa"), QStringLiteral(";112;"));
        addRegister(20, QStringLiteral("Bank"), QString());
    }
    // Turns the lines of the list back into register numbers, so the tests compare what is offered
    // without depending on the layout of the text.
    QStringList registersListed(admin::TfmBlokadaMag& w) {
        QStringList out;
        for (int i = 0; i < w.ListBox1->count(); ++i)
            out << QString::number(admin::TfmBlokadaMag::RegisterOfLine(w.ListBox1->item(i)->text()));
        return out;
    }
    // Reads the flag itself through count(): 1 is locked and 0 is unlocked. The month is fixed to
    // March 2026, so locks of other months do not show here.
    int lockOf(int reg) {
        return count(
            QStringLiteral("SELECT BLOKADA FROM REJ_BLOK WHERE ROKMC='2026.03' AND REJ=%1").arg(reg));
    }
};

// The lock is followed through one full cycle, and after each click the table, the line on the
// screen and the answer given to other code are compared.
TEST_F(RegisterLocks, ToggleLocksTheMonthThenUnlocksIt) {
    actAs(0, QStringLiteral("SYSDBA"), true);
    admin::TfmBlokadaMag w;
    // The argument makes register 12 the current line, which is the line button1Click acts on.
    ASSERT_TRUE(w.FillList(12));
    EXPECT_EQ(w.windowTitle(),
              QStringLiteral("Blokowanie wprowadzania danych do rejestru w miesiacu 2026.03"));
    ASSERT_EQ(admin::TfmBlokadaMag::RegisterOfLine(w.ListBox1->currentItem()->text()), 12);
    // The six blanks at the front are as wide as the mark " BLOK " of a locked register, so the
    // columns stay aligned. The blank fields of 12 and 10 characters at the end show that no lock
    // row exists for this month yet.
    EXPECT_EQ(w.ListBox1->currentItem()->text(),
              QStringLiteral("      : 12    Kasa walutowa.................  ") + QString(12, u' ') + u' ' +
                  QString(10, u' '));

    w.button1Click();
    EXPECT_EQ(lockOf(12), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OPERATOR FROM REJ_BLOK WHERE REJ=12")).toString().trimmed(),
              QStringLiteral("SYSDBA"));
    EXPECT_TRUE(w.ListBox1->currentItem()->text().startsWith(QStringLiteral(" BLOK : 12    Kasa walutowa")));
    EXPECT_TRUE(dm().IsRegisterLocked(12));
    EXPECT_FALSE(dm().IsRegisterLocked(5));
    // The active month is written as month and year without a separator, 042026, while the table
    // holds 2026.04. The lock belongs to March, so the same register is open in April.
    core::g().ActiveMonth = QStringLiteral("042026");
    EXPECT_FALSE(dm().IsRegisterLocked(12));
    // March is set again before the second click, so that the checks which follow are about the
    // month that was locked.
    core::g().ActiveMonth = QStringLiteral("032026");

    w.button1Click();
    EXPECT_EQ(lockOf(12), 0);
    // Unlocking sets the flag to 0 and keeps the row, so one row remains. Code that treats the
    // mere presence of a row as a lock would be wrong.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJ_BLOK")), 1);
    EXPECT_FALSE(dm().IsRegisterLocked(12));
    EXPECT_TRUE(ui().messages().isEmpty());
}

// The lock logic without the window: a first toggle writes a locked row, the
// next ones flip it; the month's rows are read by register, other months apart.
TEST_F(RegisterLocks, ToggleAndReadWithoutTheWindow) {
    actAs(0, QStringLiteral("SYSDBA"), true);
    fb::Database& db = dm().IBDatabaseZORV();
    EXPECT_TRUE(core::RegisterLocksOfPeriod(db, QStringLiteral("2026.03")).empty());

    // Register 5 is toggled once and ends locked; register 12 is toggled twice and ends unlocked;
    // register 20 is toggled once, but in April.
    core::ToggleRegisterLock(db, QStringLiteral("2026.03"), 5);
    core::ToggleRegisterLock(db, QStringLiteral("2026.03"), 12);
    core::ToggleRegisterLock(db, QStringLiteral("2026.03"), 12);
    core::ToggleRegisterLock(db, QStringLiteral("2026.04"), 20);

    const std::map<int, core::RegisterLock> march =
        core::RegisterLocksOfPeriod(db, QStringLiteral("2026.03"));
    // March has two entries, since the unlocked register 12 is returned too. A caller has to look
    // at the locked flag and not just search for the key.
    ASSERT_EQ(march.size(), 2u);
    EXPECT_TRUE(march.at(5).locked);
    EXPECT_FALSE(march.at(12).locked);
    EXPECT_EQ(march.at(12).operatorName.trimmed(), QStringLiteral("SYSDBA"));
    // The date comes from the computer's clock, not from the month being locked.
    EXPECT_EQ(march.at(12).when, QDate::currentDate());
    const std::map<int, core::RegisterLock> april =
        core::RegisterLocksOfPeriod(db, QStringLiteral("2026.04"));
    ASSERT_EQ(april.size(), 1u);
    EXPECT_TRUE(april.at(20).locked);
    // Four toggles leave three rows, because the second toggle of register 12 changed its row
    // instead of adding another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJ_BLOK")), 3);
}

// Users 1 and 2 are the telling cases: their digits occur inside ;12; and ;112;, so a search
// without the semicolons would offer them registers. User 12 likewise must not be given register
// 12 on account of 112. An administrator sees all three, even the one that names nobody.
TEST_F(RegisterLocks, UsersSeeTheRegistersTheyMayLock) {
    struct Case {
        int user;
        bool admin;
        QStringList listed;
    } cases[] = {
        {12, false, {QStringLiteral("5")}},
        {3, false, {QStringLiteral("5")}},
        {112, false, {QStringLiteral("12")}},
        {1, false, {}},
        {2, false, {}},
        {1, true, {QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("20")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // Messages are collected across the loop, so they are cleared before each user; otherwise
        // the check for exactly one message would also count those of the users before.
        ui().clear();
        actAs(c.user, QStringLiteral("U%1").arg(c.user), c.admin);
        admin::TfmBlokadaMag w;
        core::g().PickListQuery = QStringLiteral("BLOKADAREJ");
        // FormShow reports whether there is anything to choose from. With an empty list it returns
        // false, leaves one message and rejects the window.
        EXPECT_EQ(w.FormShow(), !c.listed.isEmpty());
        EXPECT_EQ(registersListed(w), c.listed);
        if (c.listed.isEmpty()) {
            ASSERT_EQ(ui().log().size(), 1u);
            EXPECT_EQ(ui().log()[0].text, QStringLiteral("Brak uprawnień do wyboru rejestru "));
            EXPECT_TRUE(ui().log()[0].caption.isEmpty());
            EXPECT_EQ(w.result(), QDialog::Rejected);
        } else {
            EXPECT_TRUE(ui().log().empty());
        }
    }
}

// User 12 is no administrator but is named for register 5, so the lock is set by an ordinary
// holder of that right and binds him as well.
TEST_F(RegisterLocks, CashEntryIntoTheLockedRegisterIsRefused) {
    actAs(12, QStringLiteral("KASJER"), false);
    admin::TfmBlokadaMag w;
    ASSERT_TRUE(w.FillList(5));
    w.button1Click();
    // The cash checks take the register from this global, which is text and not a number.
    core::g().ActiveRegister = QStringLiteral("5");
    EXPECT_TRUE(core::IsCashEntryLocked());
    // IsCashEntryLocked just answers; ReportCashEntryLock gives the same answer and also tells the
    // user. One message after both calls shows that the first stayed silent.
    EXPECT_TRUE(core::ReportCashEntryLock());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Rejestr zablokowany do wprowadzania danych ")});
    core::g().ActiveRegister = QStringLiteral("20");
    EXPECT_FALSE(core::IsCashEntryLocked());
}

// Inherits the three registers, because the cash lock box of this window depends on whether the
// active register is locked.
class IndividualSettings : public RegisterLocks {};

TEST_F(IndividualSettings, SettingsOfTheOperatorAreKeptWhenTheWindowCloses) {
    actAs(7, QStringLiteral("JANEK"), true);
    {
        admin::TfmParamIndywid w;
        w.FormShow();
        // The caption carries the active month, so the user can see which month the box would
        // lock.
        EXPECT_EQ(w.cbBlokadaKas->text(), QStringLiteral("Blokada wprowadzania danych - KASA  03.2026"));
        // The colour is 65280 as a decimal number, the value expected in PINTEGER below.
        admin::SelectColour(w.cbKolorTla, 0x00FF00);
        w.cbSterujVisible->setChecked(true);
        w.BitBtn2Click();
    }
    // The colour is filed under the login name, whereas the tick checked next is filed under the
    // user number. Both must be right for the settings to be found again.
    EXPECT_EQ(
        stored(QStringLiteral("JANEK"), QStringLiteral("Ustawienia"), QStringLiteral("KolorTla"), "PINTEGER")
            .toInt(),
        0x00FF00);
    EXPECT_EQ(stored(QStringLiteral("USER_7"), QStringLiteral("FK"), QStringLiteral("STERUJ_VISIBLE_REJ"),
                     "PINTEGER")
                  .toInt(),
              1);
    // This setting was not touched in the test; its 0 shows that closing writes the window's other
    // settings too, not just the changed ones.
    EXPECT_EQ(
        stored(QStringLiteral("JANEK"), QStringLiteral("E_MAIL"), QStringLiteral("SposobEMAIL"), "PINTEGER")
            .toInt(),
        0);
    EXPECT_EQ(core::g().ParamCacheMode, 1);
}

// The box can be ticked for two reasons, a locked register or the month's own cash lock, and just
// the second is stored here. Saving a tick that came from the register would turn one register's
// lock into a lock on all cash entry for the month.
TEST_F(IndividualSettings, CashLockIsWrittenOnlyWhenAHolderOfTheRightChangesIt) {
    // The key ends with the active month, 03 and 2026, so each month has a lock row of its own.
    const QString key = QStringLiteral("BlokadaKAS032026");
    auto lockRow = [&] { return stored(QStringLiteral("GLOBAL"), QStringLiteral("KASA"), key, "PINTEGER"); };
    // A locked active register ticks the box without being the month's cash lock.
    actAs(0, QStringLiteral("SYSDBA"), true);
    {
        admin::TfmBlokadaMag locks;
        ASSERT_TRUE(locks.FillList(5));
        locks.button1Click();
    }
    // Register 5 was locked just above; making it active is what ticks the box in the next window.
    core::g().ActiveRegister = QStringLiteral("5");
    {
        admin::TfmParamIndywid w;
        w.FormShow();
        EXPECT_TRUE(w.cbBlokadaKas->isChecked());
        EXPECT_FALSE(w.cbBlokadaKas->isHidden());
        w.BitBtn2Click();
    }
    // The box was ticked on opening and left alone, so closing wrote no row at all.
    EXPECT_TRUE(lockRow().isNull());

    // Without the right the box is hidden and never written.
    actAs(9, QStringLiteral("OLA"), false);
    // Register 20 has no lock, so this window opens without the tick that register 5 would cause.
    core::g().ActiveRegister = QStringLiteral("20");
    {
        admin::TfmParamIndywid w;
        w.FormShow();
        EXPECT_TRUE(w.cbBlokadaKas->isHidden());
        // The hidden box is changed by code to show that the right is checked when saving and not
        // only when displaying.
        w.cbBlokadaKas->setChecked(true);
        w.BitBtn2Click();
    }
    EXPECT_TRUE(lockRow().isNull());

    // The holder's change is the lock of the month.
    actAs(0, QStringLiteral("SYSDBA"), true);
    {
        admin::TfmParamIndywid w;
        w.FormShow();
        // It starts unticked: the active register is open and neither earlier window stored a
        // month lock. The tick that follows is therefore a real change.
        EXPECT_FALSE(w.cbBlokadaKas->isChecked());
        w.cbBlokadaKas->setChecked(true);
        w.BitBtn2Click();
    }
    EXPECT_EQ(lockRow().toInt(), 1);
    // Register 20 is still active and has no lock of its own, so the refusal can come only from
    // the month's lock.
    EXPECT_TRUE(core::IsCashEntryLocked());
}

// Two yearly counters that differ in their register, 0 and 5. Closing the window removes the one
// with register 0 and leaves the other.
TEST_F(IndividualSettings, ClosingRemovesCashCountersWithoutARegister) {
    actAs(0, QStringLiteral("SYSDBA"), true);
    exec(QStringLiteral("INSERT INTO LICZNIKDOK(ROK,NAZWA,RDOK,REJ,MAG,MC,LICZNIK,TYP,TYPLICZ) "
                        "VALUES(2026,'KP0_2026','KP',0,'_',3,4,'RK','R')"));
    exec(QStringLiteral("INSERT INTO LICZNIKDOK(ROK,NAZWA,RDOK,REJ,MAG,MC,LICZNIK,TYP,TYPLICZ) "
                        "VALUES(2026,'KP5_2026','KP',5,'_',3,9,'RK','R')"));
    {
        admin::TfmParamIndywid w;
        w.FormShow();
        w.btnNrKpKwClick();
        // Both rows are still listed here, so the clean-up belongs to the closing and not to the
        // opening of the list.
        EXPECT_EQ(w.Counters().rows().recordCount(), 2);
        w.BitBtn2Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LICZNIKDOK WHERE TYP='RK'")), 1);
    // With one row left, count() returns its register number, 5, which proves that the right row
    // survived.
    EXPECT_EQ(count(QStringLiteral("SELECT REJ FROM LICZNIKDOK WHERE TYP='RK'")), 5);
}

// For cash documents the name grows with the kind: R gives the year, M adds the two-digit month
// and D adds the day, as in KP3_202603_09. NRW names put FK before the register and append the
// month without a leading zero, NRWFK4_3. The NPK and PEW names already hold the year and come
// back unchanged.
TEST(CounterNames, NamesFollowTheKindOfCounter) {
    struct Case {
        const char* typ;
        const char* rdok;
        const char* typlicz;
        const char* nazwa;
        int reg;
        const char* expected;
    } cases[] = {
        {"RK", "KP", "R", "KP", 3, "KP3_2026"},       {"RK", "KP", "M", "KP", 3, "KP3_202603"},
        {"RK", "KP", "D", "KP", 3, "KP3_202603_09"},  {"NRW", "NRW", "R", "NRW", 4, "NRWFK4"},
        {"NRW", "NRW", "M", "NRW", 4, "NRWFK4_3"},    {"NPK", "NRPK", "R", "NRPK2026", 0, "NRPK2026"},
        {"PEW", "PEW", "R", "PEW2026", 0, "PEW2026"},
    };
    for (const Case& c : cases) {
        core::TDaneLicznika r;
        r.TYP = QLatin1String(c.typ);
        r.RDOK = QLatin1String(c.rdok);
        r.TYPLICZ = QLatin1String(c.typlicz);
        r.NAZWA = QLatin1String(c.nazwa);
        r.ROK = 2026;
        r.MC = 3;
        // The day in the D name is taken from this date, 9 March, padded to 09.
        r.DATA = QDate(2026, 3, 9);
        EXPECT_EQ(admin::TCounterRows::RowName(r, c.reg), QLatin1String(c.expected)) << c.typ << c.typlicz;
    }
}

class InfoWindows : public ParamsTest {};

TEST(MenuItems, TheParameterAndAboutWindowsAreEnabled) {
    for (const char* name : {"TFmParamFK", "TfmParamIndywid", "ShowAboutBox"})
        EXPECT_TRUE(core::MenuWindowExists(QLatin1String(name))) << name;
}

// The rows come from a constant query on RDB$DATABASE, which has a single row, so no invoices need
// to be stored first.
TEST_F(InfoWindows, CentralBalanceTotalsSalesAndPurchasesApart) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("SELECT 'FZ/1' AS NUMFAK, 1 AS ROBR, CAST(1234.5 AS NUMERIC(15,4)) AS WARTOSC, "
                            "CAST(200 AS NUMERIC(15,4)) AS ZAPLATA FROM RDB$DATABASE UNION ALL "
                            "SELECT 'FZ/2', 1, 100, 0.25 FROM RDB$DATABASE"));
    q.open();
    core::g().InfoMessage = QStringLiteral("Hurtownia Łódź Polna 5 2");
    admin::TfmSaldoCentralne w;
    // The invoices are read while the query is open; the window receives the result and does not
    // hold the query.
    w.FormShow(core::ReadCentralInvoices(q));
    EXPECT_EQ(w.lbTytul->text(), QStringLiteral("Hurtownia Łódź Polna 5 2"));
    EXPECT_EQ(w.DBGrid1->rowCount(), 2);
    auto cell = [&](int r, int c) { return w.StringGrid1->item(r, c)->text().trimmed(); };
    // Both invoices belong to purchases, so the sales column must stay at zero in all three lines.
    const QString sales[] = {cell(0, 0), cell(1, 0), cell(2, 0)};
    for (const QString& s : sales)
        EXPECT_EQ(s, QStringLiteral("0.00"));
    // 1234.50 and 100.00 make 1334.50 in the first line, 200.00 and 0.25 make 200.25 in the
    // second, and their difference is 1134.25. Thousands are set apart by a space and two decimals
    // are shown.
    EXPECT_EQ(cell(0, 1), QStringLiteral("1 334.50"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("200.25"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("1 134.25"));
    // The statement is released before its transaction is committed.
    q.unprepare();
    tr.commit();
}

// Three stamps are tried in the version row: this build's own, none at all, and another one. Just
// the last may show the label and write to the log, so the log count must stay at 0 until then.
TEST_F(InfoWindows, AboutBoxNotesAndLogsANewerProgramFile) {
    const QString logged =
        QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE PROGRAM='WERSJA' AND OPERACJA='LOGOWANIE FK'");
    // The version row of the template's first start, stamped with this build.
    exec(QStringLiteral("UPDATE OR INSERT INTO WERSJA(LP,WERSJABAZY,DATA,DATAEXE) "
                        "VALUES(1,'3.0','2022-11-02','") +
         core::BuildStamp() + QStringLiteral("') MATCHING (LP)"));
    {
        admin::TfmInfProg w;
        w.FormShow();
        EXPECT_TRUE(w.lbAktualnaWersja->isHidden());
    }
    EXPECT_EQ(count(logged), 0);
    // A database without a stamp names no other version: no empty line.
    exec(QStringLiteral("UPDATE WERSJA SET DATAEXE=NULL WHERE LP=1"));
    {
        admin::TfmInfProg w;
        // FormActivate runs before FormShow here, so the label must stay hidden with both handlers
        // at work.
        w.FormActivate();
        w.FormShow();
        EXPECT_TRUE(w.lbAktualnaWersja->isHidden());
        // The release of this build, and a box wide enough for what it says.
        EXPECT_EQ(w.lbWersja->text(), QStringLiteral("3.0 SQL (wydanie ") + core::ProgramRelease() + u')');
        EXPECT_FALSE(core::ProgramRelease().isEmpty());
        // The box must be wider than the room each label asks for, otherwise a long path or
        // version text would be cut off.
        for (QLabel* l : {w.lbPlik, w.lbDataAktualizacji, w.lbWersja})
            EXPECT_GT(w.width(), l->sizeHint().width()) << l->text().toStdString();
    }
    EXPECT_EQ(count(logged), 0);
    // This stamp differs from the one of the running build, which is what brings up the label
    // naming both.
    exec(QStringLiteral("UPDATE WERSJA SET DATAEXE='20.05.2024 09:00:00' WHERE LP=1"));
    admin::TfmInfProg w;
    w.FormShow();
    EXPECT_FALSE(w.lbAktualnaWersja->isHidden());
    EXPECT_EQ(w.lbAktualnaWersja->text(),
              QStringLiteral("Aktualna wersja: 20.05.2024 09:00:00, używasz ") + core::BuildStamp());
    // Exactly one log row after one showing; the two earlier windows added none.
    EXPECT_EQ(count(logged), 1);
    // Showing the about box also leaves S in this global, so code that runs afterwards finds that
    // value there.
    EXPECT_EQ(core::g().RegisterKind, QStringLiteral("S"));
}

} // namespace
