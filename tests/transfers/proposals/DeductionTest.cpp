// Promotion-fund deductions on a purchase invoice: booking with one or two
// funds, booking again, cancelling, turnovers switched off, failures rolled
// back by the caller, the year of the deduction's date and closed months.

#include "tests/transfers/TransferModuleFixture.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/AccountingProcedureTexts.h"
#include "transfers/proposals/Deductions.h"

namespace testsupport {
namespace {

using transfers::DeductedEntry;
using transfers::DeductionInvoice;

// Counted from the clock and not fixed, so the tables built into the template and the ones the
// test reads agree as long as both run in the same year.
int nextYear() {
    return QDate::currentDate().year() + 1;
}

// The template with the ledger, monthly balances and chart of the next year
// and that year's monthly-balance procedure.
void buildNextYear(const QString& path) {
    // The tables carry the year in their names: for 2030 they would be FK_2030, FKMIES2030 and
    // KONTA2030. The definitions are loaded before the first table is asked for, and the procedure
    // comes last because it works on these tables.
    buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        const QString y = QString::number(nextYear());
        for (const char* prefix : {"FK_", "FKMIES", "KONTA"})
            start.EnsureTable(dm, QString::fromLatin1(prefix) + y);
        schema::SubmitScript(dm, server::AktuFkMiesProcedure(server::ProcContext::current(y)));
    });
}

// Each test starts with one register entry without a deduction, package 500, and three funds with
// accounts of their own. The helpers read the tables back as text lines, so a test can compare
// whole rows, and both booking and cancelling run inside a save that the caller opens and
// finishes.
class DeductionTest : public TransferModuleTest {
protected:
    // Building the tables of another year takes time, so the extended template is made once under
    // its own name and shared by the tests of this class.
    QString templatePath() override {
        return databaseBuiltOnce(QStringLiteral("deductions.fdb"), buildNextYear);
    }

    void SetUp() override {
        TransferModuleTest::SetUp();
        core::TParam& p = core::ParamStore();
        // Gives fund 1 the account 845-01, fund 2 845-02 and fund 3 845-03. These are the credit
        // accounts expected in the ledger lines below.
        for (int f = 1; f <= 3; ++f)
            p.WriteValue(QStringLiteral("KontoPotrRR%1").arg(f), QStringLiteral("845-0%1").arg(f),
                         core::KindString, core::ScopeGlobal);
        core::LoadFundTexts();
        entry(500, d(3, 1), d(3, 2));
    }

    // The purchase-register entry RR/1 of contractor 7 in register 2.
    void entry(int package, const QDate& invoiceDate, const QDate& receiptDate) {
        insert(QStringLiteral("REJZAK"), {{QStringLiteral("NR_PACZKI"), package},
                                          {QStringLiteral("REJ"), 2},
                                          {QStringLiteral("KOD"), 7},
                                          {QStringLiteral("NUMFAK"), QStringLiteral("RR/1")},
                                          {QStringLiteral("DATA_FAKTURY"), invoiceDate},
                                          {QStringLiteral("DATA_WPLYWU"), receiptDate},
                                          {QStringLiteral("WARTOSC"), amount("1000.00")},
                                          {QStringLiteral("RO_POTRAC"), 0}});
    }
    // Register, number, contractor and package repeat the values of entry(), so that the booking
    // meets the row in REJZAK. Without parts, the whole 15.00 goes to the one fund named here.
    DeductionInvoice invoice(const QDate& invoiceDate = d(3, 1)) {
        DeductionInvoice inv;
        inv.registerNo = 2;
        inv.invoiceNumber = QStringLiteral("RR/1");
        inv.kod = 7;
        inv.invoiceDate = invoiceDate;
        inv.receiptDate = invoiceDate.addDays(1);
        inv.purchaseDate = invoiceDate;
        inv.dueDate = invoiceDate.addDays(14);
        inv.package = 500;
        inv.account = QStringLiteral("201-7");
        inv.deduction = *core::Money::parse(QStringLiteral("15.00"));
        inv.fund = 1;
        inv.fv = 6;
        return inv;
    }
    static core::Money m(const char* text) { return *core::Money::parse(QString::fromLatin1(text)); }

    // The save is finished only when the booking succeeded. After a refusal it is left unfinished,
    // so a test that wants to see the rollback has to call FinishSave itself.
    bool book(const DeductionInvoice& inv, const QDate& date) {
        zapis().StartSave();
        const bool ok = transfers::BookDeduction(zapis(), inv, date);
        if (ok) EXPECT_TRUE(zapis().FinishSave());
        return ok;
    }
    bool cancelPackage(int package) {
        zapis().StartSave();
        const bool ok = transfers::CancelInvoiceDeduction(zapis(), package);
        if (ok) EXPECT_TRUE(zapis().FinishSave());
        return ok;
    }
    // Deduction lines are the ones with KOL_REJ 5555. The casts fix the amounts at two decimals,
    // so that they can be compared as text, and LP_REJ puts the debit before the credits.
    QStringList lines(int y = year()) {
        return rows(QStringLiteral("select ROKMC, LP_REJ, KONTO, cast(KWOTA_WN as numeric(15,2)), "
                                   "cast(KWOTA_MA as numeric(15,2)), NR_DOWODU, TRESC from FK_%1 "
                                   "where KOL_REJ=5555 order by LP_REJ")
                        .arg(y));
    }
    QStringList turnovers(int y = year()) {
        return rows(QStringLiteral("select KONTO, ROKMC, cast(KWOTA_WN as numeric(15,2)), "
                                   "cast(KWOTA_MA as numeric(15,2)) from FKMIES%1 order by KONTO, ROKMC")
                        .arg(y));
    }
    QStringList payments() {
        return rows(
            QStringLiteral("select NUMFAK, cast(ZAPLATA as numeric(15,2)), DOW_ZAPL, RP, KONTO from ZAPLATY "
                           "where NR_PACZKI=500 order by KLUCZ"));
    }
    QStringList registerEntry() {
        return rows(
            QStringLiteral("select RO_POTRAC, POTRACENIE, DATA_POTR from REJZAK where NR_PACZKI=500"));
    }
    // Turnover updates of the account fail (a trigger on the year's balances).
    void failTurnoversOf(const QString& account, int y = year()) {
        // The division by zero raises an error inside the database, and only for the one account.
        // The other account of the same booking can still be updated, which leaves half-done work
        // for the rollback to undo.
        exec(QStringLiteral("CREATE TRIGGER T_FAIL_FKMIES FOR FKMIES%1 BEFORE INSERT OR UPDATE AS "
                            "BEGIN IF (NEW.KONTO = '%2') THEN NEW.KWOTA_WN = 1 / 0; END")
                 .arg(y)
                 .arg(account));
    }
};

TEST_F(DeductionTest, TwoFundsBookOneDebitAndACreditPerFund) {
    core::ParamStore().WriteValue(QStringLiteral("FunduszFP_JL"), 1, core::KindInteger, core::ScopeGlobal);
    DeductionInvoice inv = invoice();
    // The place in the list is the number of the fund: 10.00 for fund 1, nothing for fund 2 and
    // 5.00 for fund 3. Together they make the 15.00 of the deduction. A missing part must give no
    // line, not a line with zero.
    inv.parts = {m("10.00"), std::nullopt, m("5.00")};
    ASSERT_TRUE(book(inv, d(3, 10)));
    const QString p = QStringLiteral("%1.03").arg(year());
    const QString t = QStringLiteral("Potrącenie płatności z tytułu zobowiązań na ");
    EXPECT_EQ(
        lines(),
        (QStringList{p + QStringLiteral("|1|201-7|15.00|0.00|POTR.FPWIO|") + t + QStringLiteral("FPWIO"),
                     p + QStringLiteral("|2|845-01|0.00|10.00|POTR.FPMW|") + t + QStringLiteral("FPMW"),
                     p + QStringLiteral("|3|845-03|0.00|5.00|POTR.FPWIO|") + t + QStringLiteral("FPWIO")}));
    // With two funds in play the register entry, the payment and the debit line all name fund 3,
    // although invoice() had set fund 1.
    EXPECT_EQ(registerEntry(), QStringList{QStringLiteral("3|15.00|10.03")});
    EXPECT_EQ(payments(), QStringList{QStringLiteral("RR/1|15.00|POTR.FPWIO|3|201-7")});
    EXPECT_EQ(turnovers(), (QStringList{QStringLiteral("201-7|") + p + QStringLiteral("|15.00|0.00"),
                                        QStringLiteral("845-01|") + p + QStringLiteral("|0.00|10.00"),
                                        QStringLiteral("845-03|") + p + QStringLiteral("|0.00|5.00")}));
    EXPECT_TRUE(ui().log().empty());
}

TEST_F(DeductionTest, BookingAgainReplacesAndCancellingUndoes) {
    const QString p = QStringLiteral("%1.03").arg(year());
    ASSERT_TRUE(book(invoice(), d(3, 10)));
    DeductionInvoice more = invoice();
    more.deduction = m("20.00");
    ASSERT_TRUE(book(more, d(3, 12)));
    // Two lines and not four: the second booking removes the first one's lines. The balances show
    // the same, with 20.00 and not 15 + 20 = 35.00.
    EXPECT_EQ(lines().size(), 2);
    EXPECT_EQ(payments(), QStringList{QStringLiteral("RR/1|20.00|POTR.FPMW|1|201-7")});
    EXPECT_EQ(turnovers(), (QStringList{QStringLiteral("201-7|") + p + QStringLiteral("|20.00|0.00"),
                                        QStringLiteral("845-01|") + p + QStringLiteral("|0.00|20.00")}));

    ASSERT_TRUE(cancelPackage(500));
    EXPECT_EQ(lines(), QStringList());
    // The entry does not return to its first state in full: the date reads 30.12 after cancelling,
    // while an entry that never had a deduction reads null.
    EXPECT_EQ(registerEntry(), QStringList{QStringLiteral("0|0.00|30.12")});
    // The payment row is kept with its amount and fund at zero and its document emptied. The
    // balance rows stay as well, with zeros.
    EXPECT_EQ(payments(), QStringList{QStringLiteral("RR/1|0.00||0|201-7")});
    EXPECT_EQ(turnovers(), (QStringList{QStringLiteral("201-7|") + p + QStringLiteral("|0.00|0.00"),
                                        QStringLiteral("845-01|") + p + QStringLiteral("|0.00|0.00")}));
    // An entry without a deduction has nothing to cancel.
    EXPECT_TRUE(cancelPackage(500));
    EXPECT_TRUE(ui().log().empty());
}

TEST_F(DeductionTest, NothingToDeductChangesNothing) {
    DeductionInvoice inv = invoice();
    inv.deduction = core::Money();
    // A zero deduction counts as success, so the caller goes on and finishes its save, but no
    // line, payment or mark on the entry may come of it.
    EXPECT_TRUE(book(inv, d(3, 10)));
    EXPECT_EQ(lines(), QStringList());
    EXPECT_EQ(payments(), QStringList());
    EXPECT_EQ(registerEntry(), QStringList{QStringLiteral("0|0.00|null")});
}

TEST_F(DeductionTest, WithoutTurnoverUpdatesTheLinesAreStillWrittenAndDeleted) {
    globalFlag(QStringLiteral("BezAktFkMies"), true);
    ASSERT_TRUE(book(invoice(), d(3, 10)));
    EXPECT_EQ(lines().size(), 2);
    ASSERT_TRUE(cancelPackage(500));
    EXPECT_EQ(lines(), QStringList());
    // The table stays empty, without even rows of zeros, so neither booking nor cancelling touched
    // the balances.
    EXPECT_EQ(turnovers(), QStringList());
}

TEST_F(DeductionTest, AFailedTurnoverIsShownAndTheCallersRollbackKeepsTheEarlierDeduction) {
    // This booking has to succeed, so it is made before the failing trigger exists. Its state is
    // what the rollback must bring back.
    ASSERT_TRUE(book(invoice(), d(3, 10)));
    const QStringList before = lines();
    const QStringList balances = turnovers();
    failTurnoversOf(QStringLiteral("845-01"));
    DeductionInvoice more = invoice();
    more.deduction = m("20.00");
    // Done without book(), which would skip FinishSave after the refusal. The false answer of
    // FinishSave is part of the check: the failed step must undo the whole save, including the
    // removal of the earlier 15.00.
    zapis().StartSave();
    EXPECT_FALSE(transfers::BookDeduction(zapis(), more, d(3, 12)));
    EXPECT_FALSE(zapis().FinishSave());
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(turnovers(), balances);
    EXPECT_EQ(payments(), QStringList{QStringLiteral("RR/1|15.00|POTR.FPMW|1|201-7")});

    // Cancelling fails on the same account: shown, and nothing changes.
    ui().clear();
    EXPECT_FALSE(cancelPackage(500));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(registerEntry(), QStringList{QStringLiteral("1|15.00|10.03")});
    EXPECT_EQ(payments(), QStringList{QStringLiteral("RR/1|15.00|POTR.FPMW|1|201-7")});
}

TEST_F(DeductionTest, TheDeductionDateChoosesTheYear) {
    const int y = nextYear();
    // The invoice is of March of the fixture's year and the deduction of January of the next, so a
    // booking that went by the invoice's date would land in the wrong ledger.
    ASSERT_TRUE(book(invoice(), QDate(y, 1, 15)));
    EXPECT_EQ(lines(), QStringList());
    const QString p = QStringLiteral("%1.01").arg(y);
    EXPECT_EQ(lines(y).size(), 2);
    EXPECT_TRUE(lines(y).front().startsWith(p + QStringLiteral("|1|201-7|15.00|")));
    EXPECT_EQ(turnovers(y), (QStringList{QStringLiteral("201-7|") + p + QStringLiteral("|15.00|0.00"),
                                         QStringLiteral("845-01|") + p + QStringLiteral("|0.00|15.00")}));
    // Only the package is passed, so cancelling has to learn the year from what the booking
    // stored.
    ASSERT_TRUE(cancelPackage(500));
    EXPECT_EQ(lines(y), QStringList());
    EXPECT_EQ(turnovers(y), (QStringList{QStringLiteral("201-7|") + p + QStringLiteral("|0.00|0.00"),
                                         QStringLiteral("845-01|") + p + QStringLiteral("|0.00|0.00")}));
}

TEST_F(DeductionTest, AClosedMonthRefusesTheDeduction) {
    // The month is written in the same form as ROKMC in the ledger, the year, a point and two
    // digits, and it is the month of the deduction date used below.
    insert(QStringLiteral("ENDMCAFK"), {{QStringLiteral("ROKMC"), QStringLiteral("%1.03").arg(year())},
                                        {QStringLiteral("ZAMKNIETY"), "1"}});
    zapis().StartSave();
    EXPECT_FALSE(transfers::BookDeduction(zapis(), invoice(), d(3, 10)));
    // The whole list is compared, so the refusal must give this one message and no second one. The
    // empty ledger and the untouched register entry then show that nothing was written on the way.
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(lines(), QStringList());
    EXPECT_EQ(payments(), QStringList());
    EXPECT_EQ(registerEntry(), QStringList{QStringLiteral("0|0.00|null")});
}

} // namespace
} // namespace testsupport
