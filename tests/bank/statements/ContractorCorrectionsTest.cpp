// The contractor corrections of the import window: the search behind a line
// (invoices by number or amount, contractors by tax number and name), the
// change of a line's contractor and the removal of a learned account, each
// as one unit that a failure leaves undone.
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/ContractorCorrections.h"
#include "bank/statements/LineConfirmation.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace banktest {
namespace {

using namespace bank::statements;

const QString kAccount = QStringLiteral("11112222333344445555666677");

class Corrections : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        if (HasFatalFailure()) return;
        import().batch = 5;
        contractor(7, QStringLiteral("ALFA"));
        contractor(8, QStringLiteral("BETA"), QStringLiteral("5260250274"));
        insert(QStringLiteral("TEMP_WYCIAG"), {{QStringLiteral("NR_PACZKI"), 5},
                                               {QStringLiteral("LP"), 1},
                                               {QStringLiteral("STRONA"), "111"},
                                               {QStringLiteral("KOD"), 7},
                                               {QStringLiteral("KWOTA"), dec("10.00")},
                                               {QStringLiteral("SUMA_WPL"), dec("0")},
                                               {QStringLiteral("RACHUNEK"), kAccount},
                                               {QStringLiteral("STATUS"), 1}});
        // The insert gives no KLUCZ, so the key is looked up afterwards by the line's LP.
        key_ = lineKey(1);
        for (const char* table : {"BENEF", "BENEF_KD"})
            insert(QString::fromLatin1(table), {{QStringLiteral("KOD"), 7},
                                                {QStringLiteral("KONTO"), kAccount},
                                                {QStringLiteral("RACHUNEK"), kAccount}});
        insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 9},
                                            {QStringLiteral("KONTO"), QStringLiteral("999")},
                                            {QStringLiteral("RACHUNEK"), QStringLiteral("999")}});
    }
    // Gives the line as "KOD|STATUS", for example "7|1" right after SetUp.
    QString state() {
        return table(QStringLiteral("SELECT * FROM TEMP_WYCIAG WHERE KLUCZ=:K"), {"KOD", "STATUS"},
                     {{QStringLiteral("K"), key_}})
            .value(0);
    }
    // The first field tells which table a row came from. "KD|9|999|" is thus a BENEF_KD row, and
    // its empty last field is NR_BANKU.
    QStringList accounts() {
        return table(QStringLiteral("SELECT 'KD' AS T, KOD, KONTO, NR_BANKU FROM BENEF_KD UNION ALL "
                                    "SELECT 'B', KOD, KONTO, NR_BANKU FROM BENEF"),
                     {"T", "KOD", "KONTO", "NR_BANKU"});
    }
    // The values are sorted as text, so tests do not depend on the order a search returns, and
    // "10" comes before "8". A dataset that is not open gives an empty list.
    QStringList listed(data::DataSet& ds, const char* field) {
        QStringList out;
        if (!ds.active()) return out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QString::fromLatin1(field)).toString().trimmed();
        out.sort();
        return out;
    }
    int key_ = 0;
};

TEST_F(Corrections, ChangingTheContractorMovesTheAccount) {
    ASSERT_TRUE(ChangeLineContractor(db(), key_, kAccount, 7, 8));
    // The line goes from "7|1" to "8|2". Both account rows of contractor 7 disappear and a single
    // BENEF_KD row for contractor 8 replaces them, marked "wyciag".
    EXPECT_EQ(state(), QStringLiteral("8|2"));
    EXPECT_EQ(accounts(), (QStringList{QStringLiteral("KD|8|%1|wyciag").arg(kAccount), "KD|9|999|"}));
    const auto kiedy = fb::readRow(db(), QStringLiteral("SELECT KIEDY FROM BENEF_KD WHERE KOD=8"));
    // KIEDY holds the day as a number in the form yyMMdd, so 5 March 2026 would be 260305.
    EXPECT_EQ(kiedy->at(0).toInt(), QDate::currentDate().toString(QStringLiteral("yyMMdd")).toInt());
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(Corrections, RemovingTheAccountLeavesTheLineForTheOperator) {
    ASSERT_TRUE(RemoveLineAccount(db(), key_, kAccount, 7));
    // The contractor is cleared to 0 while the status stays 1, and the line must then come up
    // under the operator's filter.
    EXPECT_EQ(state(), QStringLiteral("0|1"));
    EXPECT_EQ(accounts(), QStringList{"KD|9|999|"});
    import().OpenLines(LineFilter::ForOperator);
    data::DataSet& lines = import().lines();
    EXPECT_EQ(listed(lines, "KLUCZ"), QStringList{QString::number(key_)});
    lines.close();
}

// A failure in the middle of a correction leaves the line and the accounts as they were.
TEST_F(Corrections, AFailedCorrectionChangesNothing) {
    call(QStringLiteral("CREATE EXCEPTION E_TEST_WYCIAG 'linia zablokowana'"));
    // The trigger refuses every update of TEMP_WYCIAG. Both corrections update that table as well
    // as the accounts, so any account change they make must be rolled back together with the
    // refused one.
    call(QStringLiteral("CREATE TRIGGER T_TEST_WYCIAG FOR TEMP_WYCIAG BEFORE UPDATE AS BEGIN "
                        "EXCEPTION E_TEST_WYCIAG; END"));
    const QStringList before = accounts();
    EXPECT_FALSE(ChangeLineContractor(db(), key_, kAccount, 7, 8));
    EXPECT_FALSE(RemoveLineAccount(db(), key_, kAccount, 7));
    EXPECT_EQ(state(), QStringLiteral("7|1"));
    EXPECT_EQ(accounts(), before);
    // Each of the two failed calls reports once, and the text raised by the database reaches the
    // operator.
    ASSERT_EQ(ui().messages().size(), 2);
    EXPECT_TRUE(ui().messages().at(0).contains(QStringLiteral("linia zablokowana")));
}

TEST_F(Corrections, SearchBehindASplitPaymentTitle) {
    contractor(10, QStringLiteral("BETA-BIS"));
    contractor(11, QStringLiteral("O'NEIL"));
    // The three invoices differ in what the searches look at: FV/9/03 is open at 123.00, FV/12 is
    // open at 45.50, and FV/13 has the same value but 10.00 already paid.
    item(7, 2, QStringLiteral("FV/9/03"), d(3, 1), "123.00", "0");
    item(8, 2, QStringLiteral("FV/12"), d(3, 1), "45.50", "0");
    item(8, 2, QStringLiteral("FV/13"), d(3, 1), "45.50", "10.00");
    // The invoice number contains slashes itself, so it has to be read up to the /TXT/ part and
    // not to the next slash.
    const SplitPaymentParts parts =
        SplitPaymentTitle(QStringLiteral("/VAT/23,00/IDC/5260250274/INV/FV/9/03/TXT/zaplata"));

    fb::Transaction tr(db(), fb::ReadOnlyOptions());
    data::DataSet ds;
    // "abc" is not an amount, so only the number decides here.
    OpenInvoiceSearch(db(), tr, ds, parts.invoiceNumber, QStringLiteral("abc"));
    EXPECT_EQ(listed(ds, "NUMFAK"), QStringList{"FV/9/03"});
    // An amount finds the unpaid invoices of that value too.
    OpenInvoiceSearch(db(), tr, ds, QStringLiteral("fv/9"), QStringLiteral("45,50"));
    // The number part ignores case and finds FV/9/03, and the amount, typed with a comma, adds
    // FV/12. FV/13 stays out because part of it is paid.
    EXPECT_EQ(listed(ds, "NUMFAK"), (QStringList{"FV/12", "FV/9/03"}));
    // The quote and the words after it are searched for as plain characters of a number, and no
    // invoice has such a number.
    OpenInvoiceSearch(db(), tr, ds, QStringLiteral("' or 1=1 --"), QString());
    EXPECT_EQ(listed(ds, "NUMFAK"), QStringList());

    // The name column: the contractor of the tax number with those whose name matches.
    OpenContractorSearch(db(), tr, ds, parts.taxNumber, QStringLiteral("alfa"));
    // The two conditions add up: the tax number finds contractor 8 and the name finds contractor
    // 7.
    EXPECT_EQ(listed(ds, "KOD"), (QStringList{"7", "8"}));
    OpenContractorSearch(db(), tr, ds, QString(), QStringLiteral("beta"));
    EXPECT_EQ(listed(ds, "KOD"), (QStringList{"10", "8"}));
    OpenContractorSearch(db(), tr, ds, QString(), QStringLiteral("o'neil"));
    EXPECT_EQ(listed(ds, "KOD"), QStringList{"11"});
    ds.close();
}

} // namespace
} // namespace banktest
