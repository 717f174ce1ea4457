// The ledger against the settlement items: the contractors whose balances
// differ at the end of the active month, one contractor's differing
// invoices, each login's own work rows, and the window driven as a person
// drives it.
#include "tests/payments/PaymentsFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/writer/ViewerEdits.h"
#include "payments/balances/LedgerSettlements.h"
#include "payments/windows/fFkWind.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "printing/windows/fQryWydruk.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "ui/fViewQuery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace paymentstest {
namespace {

using namespace payments::balances;

// Builds two contractors with ledger lines and settlement items, runs the comparison on them and
// checks the rows it leaves for a login. RunAnalysis compares balances per contractor and
// RunDetail per invoice; both write work rows that ComparisonViews then reads for the same user.
// With May as the active month, all amounts are taken as of 31 May. The expected figures in every
// test follow from the rows inserted in SetUp, so changing an amount there shifts them all. The
// window tests below inherit the same data and reach the comparison through buttons and keys.
class LedgerSettlements : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure is
        // checked here before anything is inserted.
        if (HasFatalFailure()) return;
        core::Globals& g = core::g();
        // May makes 31 May the comparison date, which is why the June rows below count as lying
        // after it.
        g.ActiveMonth = QStringLiteral("05") + QString::number(year());
        g.UserId = 7;
        g.CustomerAccountPrefix = QStringLiteral("200-");
        g.SupplierAccountPrefix = QStringLiteral("210-");
        g.ContractorCodeDigits = 5;
        // Customer accounts 200-<code>, the code from position 5.
        for (const auto& [name, value] : {std::pair{"KONTOODBIORCY", "200-?????"},
                                          {"KONTOSYNTODBIORCY", "200"},
                                          {"KONTODOSTAWCY", "210-?????"},
                                          {"KONTOSYNTDOSTAWCY", "210"}})
            insert(QStringLiteral("PARAMETRY"),
                   {{"LOKALIZACJA", "GLOBAL"}, {"SEKCJA", "FK"}, {"NAZWA", name}, {"PSTRING", value}});
        // Position 5 is counted from one: in 200-00007 the four characters 200- come first and the
        // code 00007 follows.
        insert(
            QStringLiteral("PARAMETRY"),
            {{"LOKALIZACJA", "GLOBAL"}, {"SEKCJA", "FK"}, {"NAZWA", "ODKTOREGOZNAKUKOD"}, {"PINTEGER", 5}});
        insert(QStringLiteral("TKR"), {{"KONTO", "2X0"}, {"TYP", "O"}});
        insert(QStringLiteral("TKR"), {{"KONTO", "210"}, {"TYP", "D"}});

        // 7 agrees in sum although single invoices differ: the opening
        // balance, an invoice split into two items, a payment, and a sale
        // dated after the date whose payment before it is booked.
        contractor(7, QStringLiteral("Alfa"));
        // By 31 May the ledger holds 100 + 500 - 200 - 50 = 350 for contractor 7. The items give
        // 100 + 480 + 20 - 200 - 50 = 350 as well, since the sale F/9 of 5 June is left out while
        // its payment of 20 May counts.
        ledger("BO/1", d(1, 2), 1, 0, "200-00007", "100.00", "0", QStringLiteral("STAN POCZ"));
        item(7, 2, QStringLiteral("BO/1"), d(1, 2), "100.00", "0");
        ledger("F/1", d(3, 10), 3, 5, "200-00007", "500.00", "0");
        item(7, 2, QStringLiteral("F/1"), d(3, 10), "480.00", "0");
        item(7, 2, QStringLiteral("F/1A"), d(3, 10), "20.00", "0");
        ledger("F/1", d(4, 5), 4, 6, "200-00007", "0", "200.00");
        // A payment item keeps the invoice's own date and carries the day of payment in DATA_ZAPL.
        // The comparison goes by DATA_ZAPL for such items, as the F/9 payment below shows.
        item(7, 2, QStringLiteral("F/1"), d(3, 10), "0", "200.00", {{"DATA_ZAPL", d(4, 5)}});
        item(7, 2, QStringLiteral("F/9"), d(6, 5), "300.00", "0");
        item(7, 2, QStringLiteral("F/9"), d(6, 5), "0", "50.00", {{"DATA_ZAPL", d(5, 20)}});
        ledger("F/9", d(5, 20), 5, 6, "200-00007", "0", "50.00");

        // 8: a payment the ledger lacks, a sale after the date paid in part
        // before it, and a ledger line after the date.
        contractor(8, QStringLiteral("Beta"));
        // For contractor 8 the ledger gives 1000, as F/8C is dated 2 June. The items give 1000 -
        // 400 - 100 = 500, because both payments fall in May while the sale F/8B falls in June.
        // The difference is therefore 500.
        ledger("F/8", d(3, 1), 3, 5, "200-00008", "1000.00", "0");
        item(8, 2, QStringLiteral("F/8"), d(3, 1), "1000.00", "0");
        item(8, 2, QStringLiteral("F/8"), d(3, 1), "0", "400.00", {{"DATA_ZAPL", d(5, 10)}});
        item(8, 2, QStringLiteral("F/8B"), d(6, 3), "700.00", "0");
        item(8, 2, QStringLiteral("F/8B"), d(6, 3), "0", "100.00", {{"DATA_ZAPL", d(5, 25)}});
        ledger("F/8C", d(6, 2), 6, 5, "200-00008", "999.00", "0");
    }
    void TearDown() override {
        // Both windows may still be open when a test ends or fails halfway, so they go before the
        // base teardown. An instance that is already null is no problem for delete.
        delete payments::TfmFkWind::instance();
        delete ui::TfmViewQuery::instance();
        PaymentsTest::TearDown();
    }
    // Writes one ledger line into the table of the test year. The contractor code is read from the
    // last five characters of the account, so 200-00007 gives KOD 7, and an account passed here
    // must end in a five-digit code. The same date serves as the invoice date and the booking
    // date, while the period comes separately from the month.
    void ledger(const char* numfak, const QDate& date, int month, int rej, const char* account,
                const char* wn, const char* ma, const QString& document = QStringLiteral("D/1")) {
        const int kod = QString::fromLatin1(account).right(5).toInt();
        insert(QStringLiteral("FK_") + QString::number(year()), {{"KOD", kod},
                                                                 {"NUMFAK", numfak},
                                                                 {"DATA_FAKTURY", date},
                                                                 {"DATA", date},
                                                                 {"ROKMC", period(month)},
                                                                 {"REJ", rej},
                                                                 {"KONTO", account},
                                                                 {"KWOTA_WN", dec(wn)},
                                                                 {"KWOTA_MA", dec(ma)},
                                                                 {"TYP_FK", "1"},
                                                                 {"NR_DOWODU", document}});
    }
    static ComparisonChoice sales(QStringList accounts = {"2X0"}) {
        ComparisonChoice c;
        c.accounts = std::move(accounts);
        return c;
    }
    // The user is replaced after the current place is read, so that one test can act for two
    // logins without changing the globals.
    ComparisonPlace place(int user = 7) {
        ComparisonPlace p = CurrentPlace(dm().IBDatabaseZORV(), false);
        p.user = user;
        return p;
    }
    // Reads the rows left by an earlier RunAnalysis for this user and joins each into one string,
    // such as 8 Beta 1000.00 500.00 500.00. The last figure is the ledger balance less the
    // settlement balance.
    QStringList differences(fb::Database& db, int user) {
        ComparisonViews v(db);
        v.openDifferences(user);
        return datasetRows(v.differences(), {"KOD", "NAZWA", "SALDO_FK", "SALDO_WIND", "ROZNICA"});
    }
    // RunDetail fills the work rows and DetailStatement then selects from them, so both must get
    // the same choice, place and contractor, and in this order.
    QStringList detail(const ComparisonChoice& c, int kod) {
        RunDetail(dm().IBDatabaseZORV(), c, place(), kod);
        ComparisonViews v(dm().IBDatabaseZORV());
        v.openDetail(DetailStatement(c, place(), kod, false));
        return datasetRows(v.detail(), {"NUMFAK", "SALDO_FK", "SALDO_WIND", "ROZNICA"});
    }
};

TEST_F(LedgerSettlements, DatesAndAccountPatterns) {
    const QString y = QString::number(year());
    struct DateCase {
        const char* month;
        bool yearStart;
        // The start-of-year flag moves the date for January alone among these cases: 01 gives 1
        // January with it and 31 January without it, while 05 stays at 31 May either way.
        QDate date;
    } dates[] = {
        {"05", true, d(5, 31)}, {"05", false, d(5, 31)}, {"01", true, d(1, 1)}, {"01", false, d(1, 31)}};
    for (const DateCase& c : dates)
        EXPECT_EQ(ComparisonDate(QLatin1String(c.month) + y, c.yearStart), c.date) << c.month << c.yearStart;

    struct PatternCase {
        bool chosen, payer;
        // A letter in an account stands for one character and becomes the SQL wildcard _, so 2X0
        // turns into 2_0. Without chosen contractors the part from the dash on is cut and % added,
        // so 2Y1-Z gives 2_1%. With chosen contractors the whole pattern is kept as 2_1-_ without
        // %. The payer setting overrides both: letters stay as they are and 2Y1-Z gives 2Y1%. The
        // empty account yields no pattern in any case.
        QStringList expected;
    } patterns[] = {{false, false, {"2_0%", "2_1%"}},
                    {true, false, {"2_0", "2_1-_"}},
                    {false, true, {"2X0%", "2Y1%"}},
                    {true, true, {"2X0%", "2Y1%"}}};
    for (const PatternCase& c : patterns) {
        ComparisonChoice choice = sales({"2X0", "2Y1-Z", ""});
        choice.chosenContractors = c.chosen;
        choice.payer = c.payer;
        EXPECT_EQ(AnalysisPatterns(choice), c.expected) << c.chosen << c.payer;
    }
    // Each account pattern is joined with the code of each contractor account, here two by two.
    // The code alone is taken from the second list, so 200-00008 also gives 201-00008%. The order
    // is by contractor first, then by pattern.
    EXPECT_EQ(DetailPatterns({"2X0", "201"}, {"200-00008", "201-00009"}),
              (QStringList{"2_0-00008%", "201-00008%", "2_0-00009%", "201-00009%"}));
}

TEST_F(LedgerSettlements, ContractorsWhoseBalancesDifferAndTheirInvoices) {
    RunAnalysis(dm().IBDatabaseZORV(), sales(), place());
    // 8: ledger 1000 against 1000 - 400 - 100; 7 agrees and is not listed.
    EXPECT_EQ(differences(dm().IBDatabaseZORV(), 7), QStringList{"8 Beta 1000.00 500.00 500.00"});
    // F/8 has 1000 in the ledger against 1000 - 400 = 600. F/8B has no ledger line and only its
    // May payment of 100, hence -100. The two differences, 400 and 100, add up to the 500 of the
    // analysis.
    EXPECT_EQ(detail(sales(), 8), (QStringList{"F/8 1000.00 600.00 400.00", "F/8B 0.00 -100.00 100.00"}));
    // 7's single invoices differ although his balances agree.
    EXPECT_EQ(detail(sales(), 7), (QStringList{"F/1 300.00 280.00 20.00", "F/1A 0.00 20.00 -20.00"}));

    // An invoice marked in the viewer is skipped by the next detail.
    core::SkipInvoiceAtNextAnalysis(dm().IBDatabaseZORV(), 8, 2, QStringLiteral("F/8B"));
    ComparisonChoice skipping = sales();
    skipping.skipAgreed = true;
    EXPECT_EQ(detail(skipping, 8), QStringList{"F/8 1000.00 600.00 400.00"});

    // At the start of the year the opening lines are added.
    ComparisonChoice opening = sales();
    opening.yearStart = true;
    QStringList rows = detail(opening, 7);
    // Without the flag BO/1 has 100 on both sides and is left out. With it the opening line
    // appears with 100 in the ledger and nothing among the items.
    EXPECT_TRUE(rows.contains(QStringLiteral("BO/1 100.00 0.00 100.00"))) << rows.join(u'|').toStdString();

    // Accounts that no ledger line matches give the settlement side alone.
    RunAnalysis(dm().IBDatabaseZORV(), sales({"3"}), place());
    EXPECT_EQ(differences(dm().IBDatabaseZORV(), 7),
              (QStringList{"7 Alfa 0.00 350.00 -350.00", "8 Beta 0.00 500.00 -500.00"}));
}

TEST_F(LedgerSettlements, ChosenContractorsAndPayers) {
    insert(QStringLiteral("TEMP_KOD"), {{"MAGAZYN", "ADM"}, {"KLUCZ", 7}, {"KOD", 7}});
    ComparisonChoice chosen = sales({"200-"});
    chosen.chosenContractors = true;
    RunAnalysis(dm().IBDatabaseZORV(), chosen, place());
    // Only contractor 7 is chosen and his balances agree at 350, so the list is empty although 8
    // still differs by 500.
    EXPECT_EQ(differences(dm().IBDatabaseZORV(), 7), QStringList());

    // 8 pays for 7: their sums go to 8, and 8's detail covers 7's accounts.
    exec(QStringLiteral("UPDATE KARTOD SET PLATNIK = 8 WHERE KOD = 7"));
    ComparisonChoice payer = sales({"200"});
    payer.payer = true;
    RunAnalysis(dm().IBDatabaseZORV(), payer, place());
    // The sums of both contractors meet under the payer: 1000 + 350 = 1350 in the ledger and 500 +
    // 350 = 850 among the items.
    EXPECT_EQ(differences(dm().IBDatabaseZORV(), 7), QStringList{"8 Beta 1350.00 850.00 500.00"});
    const QStringList rows = detail(payer, 8);
    EXPECT_TRUE(rows.contains(QStringLiteral("F/1A 0.00 20.00 -20.00"))) << rows.join(u'|').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("F/8 1000.00 600.00 400.00"))) << rows.join(u'|').toStdString();
}

TEST_F(LedgerSettlements, EachLoginKeepsItsRowsAndAnOrdinaryUserNeedsNoSchemaRight) {
    schema::GrantTableRights(dm());
    exec(QStringLiteral("GRANT ROLA_SELECT TO JAN"));
    fb::Database jan;
    // The role must be granted before this connection is made, because it is named when attaching.
    jan.attach(dbPath(), fb::ConnectParams{QStringLiteral("JAN"), QString(), QStringLiteral("ROLA_SELECT")});
    RunAnalysis(dm().IBDatabaseZORV(), sales(), place(7));
    RunAnalysis(jan, sales({"3"}), place(9));
    RunDetail(jan, sales({"3"}), place(9), 8);
    // The run of login 9 came later and used other accounts, yet the rows of login 7 are
    // unchanged. Each login reads back its own result from the shared table.
    EXPECT_EQ(differences(dm().IBDatabaseZORV(), 7), QStringList{"8 Beta 1000.00 500.00 500.00"});
    EXPECT_EQ(differences(jan, 9), (QStringList{"7 Alfa 0.00 350.00 -350.00", "8 Beta 0.00 500.00 -500.00"}));
    // RDB$PROCEDURES is Firebird's own list of stored procedures. A count of zero shows that the
    // runs left no procedure of this name behind, which an ordinary user would need schema rights
    // to create.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME STARTING "
                                    "WITH 'P_PROCLOGUSR'"))
                  .toInt(),
              0);

    // A database made before the table existed gets it from the structure check.
    jan.detach();
    exec(QStringLiteral("DROP TABLE TEMP_PSFW"));
    schema::TdmStartBazy start;
    start.EnsureAuxiliaryTables(dm());
    EXPECT_EQ(ui().messages(), QStringList());
    RunAnalysis(dm().IBDatabaseZORV(), sales(), place(7));
    EXPECT_EQ(differences(dm().IBDatabaseZORV(), 7), QStringList{"8 Beta 1000.00 500.00 500.00"});
    // Invoice numbers as long as the system allows fit the work rows.
    const QString longNumber = QString(30, u'N');
    item(8, 2, longNumber, d(3, 1), "1.00", "0");
    const QStringList rows = detail(sales(), 8);
    EXPECT_TRUE(rows.contains(longNumber + QStringLiteral(" 0.00 1.00 -1.00")))
        << rows.join(u'|').toStdString();
}

class FkWindWindow : public LedgerSettlements {
protected:
    payments::TfmFkWind& window() {
        core::OpenMenuWindow(QStringLiteral("TfmFkWind"));
        payments::TfmFkWind* w = payments::TfmFkWind::instance();
        // A gtest ASSERT can't be used in a function that returns a value, hence EXPECT here.
        EXPECT_NE(w, nullptr);
        return *w;
    }
    static QPushButton* button(QWidget& w, const char* name) {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The click opens the account choice as a modal dialog and returns after the run, so the
    // answer must be set up first. The handler does what the dialog would do, leaving the accounts
    // in ChosenValues and returning Accepted. It copies the list, since it is called later.
    void start(payments::TfmFkWind& w, const QStringList& accounts) {
        ui().answerModal([this, accounts](QDialog&) {
            dm().ChosenValues = accounts;
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(button(w, "btnTestuj"), Qt::LeftButton);
    }
};

TEST_F(FkWindWindow, AnalysesShowsTheDetailAndSkipsAnAgreedInvoice) {
    payments::TfmFkWind& w = window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Porównanie salda zadłużenia FK-WINDYKACJE"));
    EXPECT_FALSE(button(w, "btnWydruk")->isEnabled());
    EXPECT_TRUE(w.grid()->isHidden());
    // Purchases offer the booking period instead of the payer.
    auto* rokMc = w.findChild<QCheckBox*>(QStringLiteral("cbRokMc"));
    auto* platnik = w.findChild<QCheckBox*>(QStringLiteral("cbPlatnik"));
    EXPECT_TRUE(rokMc->isHidden());
    w.findChild<QButtonGroup*>(QStringLiteral("RG1"))->button(1)->click();
    EXPECT_FALSE(rokMc->isHidden());
    EXPECT_TRUE(platnik->isHidden());
    // Back to sales, because the runs below expect customer accounts.
    w.findChild<QButtonGroup*>(QStringLiteral("RG1"))->button(0)->click();

    // Cancelling the account choice ends the run with the empty grid shown.
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    QTest::mouseClick(button(w, "btnTestuj"), Qt::LeftButton);
    EXPECT_FALSE(w.grid()->isHidden());
    EXPECT_TRUE(button(w, "btnTestuj")->isEnabled());

    start(w, {"2X0"});
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::WaitOpen),
              QStringList{"Zaczekaj chwilę. Trwają obliczenia !"});
    EXPECT_EQ(datasetRows(*w.grid()->dataSet(), {"KOD", "ROZNICA"}), QStringList{"8 500.00"});
    ASSERT_TRUE(button(w, "btnWydruk")->isEnabled());

    // Enter on the row: the invoices in the viewer, titled with the contractor.
    w.grid()->view()->setFocus();
    QTest::keyClick(w.grid()->view(), Qt::Key_Return);
    ui::TfmViewQuery* viewer = ui::TfmViewQuery::instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->LabelTytul()->text(), QStringLiteral("Kontrahent:8  Beta"));
    EXPECT_EQ(datasetRows(viewer->query(), {"NUMFAK"}), (QStringList{"F/8", "F/8B"}));
    // The viewer marks F/8B agreed; with "Opuścić..." the next detail leaves it out.
    viewer->query().locate(QStringLiteral("NUMFAK"), {fb::Value(QStringLiteral("F/8B"))});
    ui().answer(core::Answer::Yes);
    viewer->DoubleClicked();
    w.findChild<QCheckBox*>(QStringLiteral("cbOpusc"))->setChecked(true);
    QTest::keyClick(w.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(datasetRows(viewer->query(), {"NUMFAK"}), QStringList{"F/8"});

    // "Różnice": the months of the account from the server's procedure.
    QTest::mouseClick(button(w, "Button3"), Qt::LeftButton);
    EXPECT_TRUE(viewer->query().active());
    // The check looks for the month column and an open query, not for particular amounts.
    EXPECT_GE(viewer->query().fieldIndex(QStringLiteral("FK_MC")), 0);

    // "WYDRUK" hands the grid to the column chooser.
    QTest::mouseClick(button(w, "btnWydruk"), Qt::LeftButton);
    printing::TfmQryWydruk* print = printing::TfmQryWydruk::instance();
    ASSERT_NE(print, nullptr);
    // Five entries, as many as the columns that differences() reads from the same rows.
    EXPECT_EQ(print->listView()->model()->rowCount(), 5);
    print->close();

    QTest::mouseClick(button(w, "btnWyjscie"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(payments::TfmFkWind::instance(), nullptr);
}

TEST_F(FkWindWindow, OpensThePaymentBalanceAndTheAccountHistoryOfTheRow) {
    QVariantList balanceArgs;
    QString historyAccount;
    // These openers replace the real windows and record what they are given. They must be
    // registered before the buttons are clicked.
    core::SetMenuWindow(QStringLiteral("TfmBP1Kontr"), [&](const QVariantList& a) { balanceArgs = a; });
    core::SetMenuWindow(QStringLiteral("TfmVHistKonta"),
                        [&](const QVariantList&) { historyAccount = core::g().ChosenAccount; });
    payments::TfmFkWind& w = window();
    start(w, {"2X0"});
    QTest::mouseClick(button(w, "Button1"), Qt::LeftButton);
    EXPECT_EQ(balanceArgs, (QVariantList{8, 2}));
    EXPECT_EQ(core::g().ChosenContractorCode, 8);
    QTest::mouseClick(button(w, "Button2"), Qt::LeftButton);
    // Code 8 is padded to five digits after the customer prefix 200-.
    EXPECT_EQ(historyAccount, QStringLiteral("200-00008"));
    // The openers hold references to local variables of this test, so they must be removed before
    // it ends.
    core::ResetMenuWindows();
}

} // namespace
} // namespace paymentstest
