// The report list of a register and month, new reports, the change of
// register, the lines of a report and the ledger row editor.

#include "cash/reports/CashReportList.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "tests/cash/reports/CashReportsFixture.h"

#include <QFile>

namespace cashtest {
namespace {

using ReportList = CashReportsTest;

TEST_F(ReportList, ListsTheOpeningBalanceAndEachReportWithItsRunningBalance) {
    openingRow("100", "500", "20");
    openingRow("109", "7", "0"); // another account: not this register's opening
    line(3, 1, "1", 5, "201", "0", "100");
    line(3, 2, "1", 5, "202", "30", "0");
    line(3, 3, "1", 5, "203", "0", "999", 1); // an additional decree does not count
    line(3, 4, "1", 5, "204", "0", "40", 3);  // one invoice of a several-invoices line...
    line(3, 4, "1", 5, "", "0", "40", 5);     // ...counts through its sum row
    line(3, 1, "2", 7, "201", "10", "0");
    line(4, 1, "1", 5, "201", "0", "1000"); // another register
    cash::TdmRaportKasa& m = open();
    // The opening row carries the last day of February, the month before the tested March, so the
    // expected date depends on the leap year.
    const QString last = QDate(yearNo(), 2, 28 + (QDate::isLeapYear(yearNo()) ? 1 : 0)).toString("dd.MM");
    EXPECT_EQ(listRows(),
              (QStringList{"STAN POCZ|" + last + "|500.00|20.00|480.00|480.00|0",
                           "1|05.03|140.00|30.00|110.00|590.00|4", "2|07.03|0.00|10.00|-10.00|580.00|1"}));
    EXPECT_EQ(m.ReportNumber, "2");
    EXPECT_EQ(m.ReportDate, day(7));
    EXPECT_EQ(m.ShownBalance, core::Money::fromCents(58000));
    // The work table of the temporary database holds the same list.
    fb::Transaction tr(temp_->IBDatabaseTemp());
    tr.start();
    EXPECT_EQ(fb::readNames(temp_->IBDatabaseTemp(), tr, "SELECT NR_RAPORTU FROM TEMP_RAPKASA ORDER BY POZ"),
              (QStringList{"STAN POCZ", "1", "2"}));
    tr.end();

    // A register with a balance-account mask opens with every matching account.
    openingRow("101", "3", "1");
    open(6);
    // All three opening rows add up here: 500 + 7 + 3 = 510.00 and 20 + 0 + 1 = 21.00.
    EXPECT_EQ(listRows().first(), "STAN POCZ|" + last + "|510.00|21.00|489.00|489.00|0");
}

TEST_F(ReportList, AMonthWithoutLinesHoldsOnlyTheOpeningRowOnWhichNoLineActionRuns) {
    int entries = 0;
    cash::TdmRaportKasa::ShowReportLineEntry() = [&entries](int) { ++entries; };
    cash::TdmRaportKasa& m = open();
    EXPECT_EQ(listRows().size(), 1);
    EXPECT_EQ(m.ReportNumber, "STAN POCZ");
    EXPECT_TRUE(m.EmptyReport);
    m.ViewLine();
    m.NewLineKey();
    m.NewLineButton();
    const QString refusal =
        QStringLiteral("Stan początkowy nie podlega tutaj edycji,Dokonaj wyboru innego raportu");
    EXPECT_EQ(ui().messages(), (QStringList{refusal, refusal, refusal}));
    EXPECT_EQ(entries, 0);
    // The counting hook refers to a local variable. An empty one must take its place before the
    // test ends, or a later call would write to a variable that is gone.
    cash::TdmRaportKasa::ShowReportLineEntry() = [](int) {};
}

TEST_F(ReportList, NewReportsAreKeptByNumberAndDateUntilTheListIsReloaded) {
    line(3, 1, "7", 5, "201", "0", "100");
    cash::TdmRaportKasa& m = open();
    // Number 7 is already used on the 5th, yet the 6th is accepted, because number and date
    // together identify a report.
    EXPECT_TRUE(m.AddNewReport("7", day(6)));
    EXPECT_EQ(m.ReportNumber, "7");
    EXPECT_EQ(m.ReportDate, day(6));
    EXPECT_TRUE(m.EmptyReport);
    // The new report moves nothing, so it repeats the running balance of 100.00; its last field is
    // empty, not 0.
    EXPECT_EQ(listRows().last(), "7|06.03|0.00|0.00|0.00|100.00|");
    EXPECT_FALSE(m.AddNewReport("7", day(6)));
    EXPECT_FALSE(m.AddNewReport("8", QDate(yearNo(), 4, 1)));
    const QStringList said = ui().messages();
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0], QStringLiteral("Taki raport już występuje"));
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("Data poza zakresem aktualnego miesiąca (")));
    EXPECT_EQ(listRows().size(), 3);
    // Reloading builds the list from the ledger, so the added report, which has no lines there,
    // disappears and the one of the 5th is current again.
    m.LoadReportList();
    EXPECT_EQ(listRows().size(), 2);
    EXPECT_EQ(m.ReportDate, day(5));
}

TEST_F(ReportList, ARegisterNeedsAnAccountUnlessItIsACashBook) {
    line(4, 1, "K1", 5, "201", "0", "100");
    cash::TdmRaportKasa& m = open();
    core::g().ActiveRegister = "5";
    // ActiveRegister already holds the wanted register when the switch is called; the argument is
    // the register to return to. After the refusal the global is 3 again and the module is on 3 as
    // well.
    EXPECT_FALSE(m.SwitchRegister("3"));
    EXPECT_EQ(ui().messages(), QStringList{"Nie jest wpisane konto rejestru kasowego"});
    EXPECT_EQ(core::g().ActiveRegister, "3");
    EXPECT_EQ(m.Register(), 3);

    core::g().ActiveRegister = "4";
    EXPECT_TRUE(m.SwitchRegister("3"));
    EXPECT_EQ(m.Register(), 4);
    EXPECT_TRUE(m.IsCashBook());
    EXPECT_EQ(listRows().last(), "K1|05.03|100.00|0.00|100.00|100.00|1");
    // A cash book gets no total rows: after this call no row with line number 0 exists.
    m.VerifyReportsIfNeeded(false);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM FK_{Y} WHERE LP_REJ = 0"), QStringList{"0"});
}

TEST_F(ReportList, LinesShowADecreesDebitAsReceiptAndAnAdministratorKeepsTheStatement) {
    line(3, 1, "1", 5, "201", "0", "100");
    line(3, 1, "1", 5, "401", "25", "0", 1);
    const QString rk = folder() + QStringLiteral("rk.sql");
    struct Case {
        const char* login;
        bool administrator;
        bool kept;
    } cases[] = {{"ADAM", true, true}, {"SYSDBA", false, false}};
    for (const Case& c : cases) {
        // Both passes use the same file name; without the removal the second would find the
        // statement written by the first.
        QFile::remove(rk);
        core::g().UserLogin = QString::fromLatin1(c.login);
        core::g().IsAdministrator = c.administrator;
        cash::TdmRaportKasa& m = open();
        EXPECT_EQ(QFile::exists(rk), c.kept) << c.login;
        QFile f(rk);
        if (c.kept && f.open(QIODevice::ReadOnly))
            EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(y("From FK_{Y} A LEFT JOIN FKMIES{Y} B")));
        data::DataSet& lines = m.Lines();
        ASSERT_EQ(lines.recordCount(), 2);
        lines.first();
        EXPECT_EQ(lines.text("KWOTA_MA"), "100.00");
        lines.next();
        // The decree holds its 25 in KWOTA_WN; the lines show it as KWOTA_MA and leave KWOTA_WN at
        // 0.00.
        EXPECT_EQ(lines.text("KWOTA_MA"), "25.00");
        EXPECT_EQ(lines.text("KWOTA_WN"), "0.00");
    }
}

TEST_F(ReportList, LinesFollowTheLineAndKindThenTheAccountOrTheInvoiceDate) {
    line(3, 2, "1", 5, "100", "0", "5");
    line(3, 1, "1", 5, "202", "0", "10", 3);
    line(3, 1, "1", 5, "201", "0", "20", 3);
    line(3, 1, "1", 5, "", "0", "30", 5);
    run("UPDATE FK_{Y} SET DATA_FAKTURY = '{Y}-02-01' WHERE KONTO = '202'");
    run("UPDATE FK_{Y} SET DATA_FAKTURY = '{Y}-02-09' WHERE KONTO = '201'");
    struct Case {
        bool byInvoiceDate;
        QStringList accounts;
    } cases[] = {{false, {"201", "202", "", "100"}}, {true, {"202", "201", "", "100"}}};
    for (const Case& c : cases) {
        core::setProfileOption("OrdersCashLinesByInvoiceDate", c.byInvoiceDate);
        data::DataSet& lines = open().Lines();
        QStringList accounts;
        for (lines.first(); !lines.eof(); lines.next())
            accounts << lines.value("KONTO").toString().trimmed();
        EXPECT_EQ(accounts, c.accounts) << c.byInvoiceDate;
    }
}

TEST_F(ReportList, TheRowEditorWritesANewLineAndTheTotalsFollowIt) {
    line(3, 1, "1", 5, "201", "0", "100");
    cash::TdmRaportKasa& m = open();
    dane_->CurrentPacket = 77;
    // Key 0 opens the editor without a row, ready for an append; a real key, as further down,
    // opens just that row.
    m.OpenLedgerRowEditor(0);
    data::DataSet& fk = dane_->IBtblFk();
    EXPECT_TRUE(fk.isEmpty());
    fk.append();
    // Register, report number, date, kind, packet and operator come from here; the test itself
    // sets the line number, account and amount.
    m.FillNewLineDefaults();
    fk.setValue("LP_REJ", 2);
    fk.setValue("KONTO", "202");
    fk.setValue("KWOTA_MA", core::Money::fromCents(2550));
    fk.post();
    // The sign says whether the edited row's amounts are added or taken off: +1 turns 100.00 into
    // 100.00 + 25.50 = 125.50, in the list row and in the shown balance.
    m.AdjustReportTotals(+1);
    dane_->IBTRFK().commit();
    EXPECT_EQ(rowsOf("SELECT REJ, NR_DOWODU, DATA, WSK, TYP_FK, NR_PACZKI, KWOTA_MA, OPERATOR, WCZYTANO FROM "
                     "FK_{Y} WHERE LP_REJ = 2"),
              QStringList{"3|1|05.03|0|1|77|25.50|SYSDBA|0"});
    EXPECT_EQ(m.ReportList().value("PRZYCHOD").toMoney(), core::Money::fromCents(12550));
    EXPECT_EQ(m.ShownBalance, core::Money::fromCents(12550));

    const qint64 key = rowsOf("SELECT KLUCZ FROM FK_{Y} WHERE LP_REJ = 2").first().toLongLong();
    EXPECT_GT(key, 0);
    m.OpenLedgerRowEditor(key);
    ASSERT_EQ(fk.recordCount(), 1);
    // The old amounts are taken off before the edit changes the row. This test adds nothing back
    // after the post, so the balance ends at 125.50 - 25.50 = 100.00.
    m.AdjustReportTotals(-1);
    fk.edit();
    fk.setValue("TRESC", "Zmiana");
    fk.post();
    dane_->IBTRFK().commit();
    EXPECT_EQ(rowsOf("SELECT TRESC, NR_PACZKI FROM FK_{Y} WHERE LP_REJ = 2"), QStringList{"Zmiana|77"});
    EXPECT_EQ(m.ShownBalance, core::Money::fromCents(10000));
}

} // namespace
} // namespace cashtest
