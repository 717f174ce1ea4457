// The register view of the ledger, the invoices without a posting note, the
// carry-over of cost accruals and the revaluation of open currency invoices.

#include "tests/support/vatreg/VatRegFixture.h"

#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/VatRegisterProcedures.h"

namespace testsupport {
namespace {

using RegisterViewTest = VatRegTest;

TEST_F(RegisterViewTest, RegisterLinesByKindOfAccount) {
    // Every line goes into register 60 of March with the same amounts, so the rows differ only in
    // their number and account. The register number must agree with the one written into the query
    // below.
    const auto line = [&](int lp, const char* konto) {
        insert(yearly("FK_"), {{QStringLiteral("ROKMC"), period(3)},
                               {QStringLiteral("REJ"), 60},
                               {QStringLiteral("LP_REJ"), lp},
                               {QStringLiteral("KONTO"), konto},
                               {QStringLiteral("TYP_FK"), "1"},
                               {QStringLiteral("KWOTA_WN"), dec("10.00")},
                               {QStringLiteral("KWOTA_MA"), dec("0")}});
    };
    // The view takes the name and kind of an account from this monthly balance row, not from the
    // ledger line. Kind P is the one the choice separates from the rest.
    const auto balance = [&](const char* konto, const char* name, const char* kind) {
        insert(yearly("FKMIES"), {{QStringLiteral("KONTO"), konto},
                                  {QStringLiteral("ROKMC"), period(3)},
                                  {QStringLiteral("NAZWA"), name},
                                  {QStringLiteral("TYP"), kind}});
    };
    balance("201", "Odbiorcy", "B");
    balance("990", "Pozabilansowe", "P");
    // Account 999 has no balance row: it shows no name and no kind of an earlier line.
    line(1, "201");
    line(2, "990");
    // This line comes after one of kind P on purpose: if values were kept from the row read
    // before, account 999 would show the name and kind of 990.
    line(3, "999");
    struct Case {
        int choice;
        QStringList rows;
    };
    // Choice 0 lists all lines, 1 leaves out kind P and 2 lists only kind P. An account without a
    // known kind goes with choice 1, so together 1 and 2 give every line exactly once.
    const Case cases[] = {
        {0, {"1 201 Odbiorcy B", "2 990 Pozabilansowe P", "3 999 null null"}},
        {1, {"1 201 Odbiorcy B", "3 999 null null"}},
        {2, {"2 990 Pozabilansowe P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(columns(QStringLiteral("SELECT * FROM %1(:P, 60, :K)").arg(yearly("P_VIEWREJFK")),
                          {"LP_REJ", "KONTO", "NAZWA", "TYP"},
                          {{QStringLiteral("P"), period(3)}, {QStringLiteral("K"), c.choice}}),
                  c.rows);
    }
}

TEST_F(RegisterViewTest, SalesInvoicesWithoutPostingNote) {
    // The two invoices agree in period, register, contractor and date. Only the number tells them
    // apart when the posting note is looked up.
    for (const auto& [package, numfak] : {std::pair{1, "FS 1"}, std::pair{2, "FS 2"}})
        registerRow(QStringLiteral("REJSPRZ"), package,
                    {{QStringLiteral("ROKMC"), period(3)},
                     {QStringLiteral("REJ"), 61},
                     {QStringLiteral("KOD"), 3},
                     {QStringLiteral("NUMFAK"), numfak},
                     {QStringLiteral("DATA_FAKTURY"), d(3, 1)}});
    // The note repeats the type, period, register and number that the query asks about, so FS 1
    // counts as posted and only FS 2 is returned.
    insert(QStringLiteral("NOTA_FK"), {{QStringLiteral("TYP"), 2},
                                       {QStringLiteral("ROKMC"), period(3)},
                                       {QStringLiteral("REJ"), 61},
                                       {QStringLiteral("NUMFAK"), "FS 1"}});
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM P_CzyAllFakturySaZadekr(2, :P, 61)"), {"KOD", "NUMFAK"},
                      {{QStringLiteral("P"), period(3)}}),
              QStringList{"3 FS 2"});
}

TEST_F(RegisterViewTest, AccrualsCarriedIntoTheNextPeriod) {
    // The accruals table and its procedure exist where cost accruals are kept.
    core::setProfileOption(QStringLiteral("UsesCostAccruals"), true);
    // The option above is set before the definitions are loaded and the procedure text is built,
    // because both depend on it. The table has to exist before the procedure that uses it is
    // created.
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("RMK_KOSZTY"));
    ui().clear();
    create(server::vatreg::P_PRZENIESRMK(server::ProcContext::current(QString())));
    // Entered rows have TYP 0, while the carried rows read back below have TYP 1. The period is a
    // plain text such as 2024.02, and inside this lambda the parameter hides the fixture's
    // period().
    const auto accrual = [&](const char* period, int package, const char* left, int method,
                             const QDate& last) {
        insert(QStringLiteral("RMK_KOSZTY"), {{QStringLiteral("ROKMC"), period},
                                              {QStringLiteral("TYP"), 0},
                                              {QStringLiteral("NR_PACZKI"), package},
                                              {QStringLiteral("WART_POCZ"), dec("1200.00")},
                                              {QStringLiteral("WART_KON"), dec(left)},
                                              {QStringLiteral("POTRACENIE"), dec("100.00")},
                                              {QStringLiteral("METODA_UM"), method},
                                              {QStringLiteral("DATA_LRATY"), last},
                                              {QStringLiteral("KONTO"), "640"}});
    };
    // Instalments end in March 2024; one accrual is settled; one has no instalment plan.
    accrual("2024.02", 1, "300.00", 1, QDate(2024, 3, 15));
    // Nothing is left of this accrual, so it is not carried over even though its instalments run
    // until December.
    accrual("2024.02", 2, "0.00", 1, QDate(2024, 12, 31));
    // The last instalment date is already past in February, but without an instalment plan
    // (METODA_UM 0) it does not stop the carry-over.
    accrual("2024.02", 3, "500.00", 0, QDate(2024, 1, 31));
    // Runs the carry-over and returns the rows it wrote into the target period, so calling it
    // again with the same periods checks the repeated run as well.
    const auto carry = [&](const char* from, const char* to) {
        call(QStringLiteral("EXECUTE PROCEDURE P_PRZENIESRMK(:A, :B)"),
             {{QStringLiteral("A"), from}, {QStringLiteral("B"), to}});
        return columns(QStringLiteral("SELECT * FROM RMK_KOSZTY WHERE ROKMC = :B AND TYP = 1"),
                       {"NR_PACZKI", "KOD", "WART_BO", "POTRACENIE", "WART_KON", "KONTO"},
                       {{QStringLiteral("B"), to}});
    };
    // WART_BO is the part already settled, 1200.00 - 300.00 = 900.00 and 1200.00 - 500.00 =
    // 700.00. The deduction starts again at 0.00 and the remaining value is taken over unchanged.
    const QStringList march{"1 0 900.00 0.00 300.00 640", "3 0 700.00 0.00 500.00 640"};
    EXPECT_EQ(carry("2024.02", "2024.03"), march);
    // A repeated run must leave the same two rows and not double them. These March rows are then
    // the source for April, so a carried row must be able to be carried on in its turn.
    EXPECT_EQ(carry("2024.02", "2024.03"), march);
    // Into April only the accrual without an instalment plan goes on.
    EXPECT_EQ(carry("2024.03", "2024.04"), QStringList{"3 0 700.00 0.00 500.00 640"});
}

TEST_F(RegisterViewTest, OpenCurrencyInvoicesRevaluedAtTheRateOfTheDay) {
    const QDate day = d(12, 31);
    insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), 11}, {QStringLiteral("NAZWA"), "KLIENT"}});
    // Each rate is entered for the revaluation day itself. A currency without such a row gets no
    // revaluation, whatever rate its invoice was booked at.
    const auto rate = [&](const char* currency, const char* value) {
        insert(QStringLiteral("KURSY"), {{QStringLiteral("SYM_WAL"), currency},
                                         {QStringLiteral("DATA"), day},
                                         {QStringLiteral("KURS"), dec(value)},
                                         {QStringLiteral("TABELA"), "250/A/NBP"}});
    };
    // The amount in PLN is passed separately and must match the currency amount times the booked
    // rate, as in 1000.00 x 4.3000 = 4300.00.
    const auto invoice = [&](const char* numfak, const QDate& date, const char* currency, const char* amount,
                             const char* pln, const char* bookedAt) {
        item(11, 2, QLatin1String(numfak), date, pln, "0",
             {{QStringLiteral("SYM_WAL"), currency},
              {QStringLiteral("WART_WALUTA"), dec(amount)},
              {QStringLiteral("KURS"), dec(bookedAt)}});
    };
    rate("EUR", "4.5000");
    rate("CHF", "4.3050");
    // The invoices with a rate on the day are read first; the last one, in USD, has none.
    invoice("FE 1", d(11, 10), "EUR", "1000.00", "4300.00", "4.3000");
    invoice("FC 1", d(11, 12), "CHF", "1.00", "4.30", "4.3000");
    // Without a rate the new rate and the new value must be null and both differences 0.00. Values
    // left from a row read earlier would show up here.
    invoice("FU 1", d(11, 14), "USD", "100.00", "400.00", "4.0000");
    // Paid after the day: still open in full. Dated after the day: adds nothing.
    item(11, 2, QStringLiteral("FE 1"), d(11, 10), "0", "4400.00",
         {{QStringLiteral("SYM_WAL"), "EUR"},
          {QStringLiteral("ZAPLATA_WALUTA"), dec("1000.00")},
          {QStringLiteral("DATA_ZAPL"), d(12, 31).addDays(1)},
          {QStringLiteral("KURS"), dec("4.3000")}});
    // This invoice has a usable EUR rate, so only its date, one day after the revaluation day,
    // keeps it out of the result.
    invoice("FE 3", d(12, 31).addDays(1), "EUR", "50.00", "225.00", "4.5000");
    const QStringList cols{"NUMFAK", "SALDO_WAL",  "SALDO_PLN",    "KURS",
                           "PKURS",  "PLN_POKURS", "ROZNICA_PLUS", "ROZNICA_MINUS"};
    // The literal 2 in the query is the same side under which the invoices are entered above.
    const auto revalue = [&](const char* currency) {
        return columns(QStringLiteral("SELECT * FROM P_RKURS_ENDROKU(:D, :W, 2)"), cols,
                       {{QStringLiteral("D"), day}, {QStringLiteral("W"), currency}});
    };
    // For FE 1 the difference is (4.3000 - 4.5000) x 1000.00 = -200.00. A negative result goes
    // into ROZNICA_MINUS without its sign, and ROZNICA_PLUS stays 0.00. Rates are printed with two
    // decimals, so 4.3050 reads as 4.31.
    EXPECT_EQ(revalue(""),
              (QStringList{// (4.3000 - 4.3050) x 1.00 = -0.005: a difference of 0.01, away from zero.
                           "FC 1 1.00 4.30 4.30 4.31 4.31 0.00 0.01",
                           "FE 1 1000.00 4300.00 4.30 4.50 4500.00 0.00 200.00",
                           "FU 1 100.00 400.00 4.00 null null 0.00 0.00"}));
    // Asked for alone, the USD invoice gives the same row as it did after the others, so its
    // result does not depend on what was read before it.
    EXPECT_EQ(revalue("USD"), QStringList{"FU 1 100.00 400.00 4.00 null null 0.00 0.00"});
}

} // namespace
} // namespace testsupport
