/*
 * Prepares a database for bad-debt tests and fills it with registers, one contractor, invoices and
 * payments. The template is built with the tables of the chosen years, and each test's setup then
 * writes the register settings and the rows they refer to. Tests pick the active month and add
 * invoices and payments, which share the contractor and the side's ROBR value. Results are read
 * back from the register table of the same side.
 */
#include "tests/vat/baddebt/BadDebtFixture.h"

#include "admin/windows/fInicjujTabele.h"
#include "core/globals/Globals.h"

namespace baddebttest {

namespace {

// Two calls keep the range to the years wanted: 2018 to 2019, then 2024 alone, so 2020 to 2023 are
// not requested.
void buildBadDebtYears(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        admin::TfmInicjujTabele::CheckYearRange(dm, 2018, 2019);
        admin::TfmInicjujTabele::CheckYearRange(dm, 2024, 2024);
    });
}

} // namespace

// The file name spells out the years that buildBadDebtYears asks for, so change the two together.
QString BadDebtTest::templatePath() {
    return testsupport::databaseBuiltOnce(QStringLiteral("vat_baddebt_2018_2019_2024.fdb"),
                                          buildBadDebtYears);
}

// The base setup runs first, before any setting or row is written. The four settings hold register
// numbers that must also exist in REJESTRY, which the loop below takes care of.
void BadDebtTest::SetUp() {
    VatRegTest::SetUp();
    fkSetting(QStringLiteral("ZLEDLUGI_REJ_MINUS_Z"), kMinusPurchase);
    fkSetting(QStringLiteral("ZLEDLUGI_REJ_PLUS_Z"), kPlusPurchase);
    fkSetting(QStringLiteral("ZLEDLUGI_REJ_MINUS_S"), kMinusSales);
    fkSetting(QStringLiteral("ZLEDLUGI_REJ_PLUS_S"), kPlusSales);
    // TYP is Z for the purchase registers and S for the sales ones. The names hold Polish letters,
    // hence fromUtf8.
    for (const auto& [rej, name, kind] :
         {std::tuple{kOwnPurchase, "Zakupy", "Z"}, std::tuple{kOwnSales, "Sprzedaż", "S"},
          std::tuple{kMinusPurchase, "Złe długi zakup minus", "Z"},
          std::tuple{kPlusPurchase, "Złe długi zakup plus", "Z"},
          std::tuple{kMinusSales, "Złe długi sprzedaż minus", "S"},
          std::tuple{kPlusSales, "Złe długi sprzedaż plus", "S"}})
        insert(QStringLiteral("REJESTRY"), {{QStringLiteral("REJ"), rej},
                                            {QStringLiteral("NAZWA"), QString::fromUtf8(name)},
                                            {QStringLiteral("TYP"), QString::fromLatin1(kind)},
                                            {QStringLiteral("KONTO"), QString()}});
    insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), kContractor},
                                      {QStringLiteral("NAZWA"), QStringLiteral("Hurtownia Nowak")},
                                      {QStringLiteral("NIP"), QStringLiteral("5260250274")}});
}

// The month comes first and is padded to two digits: year 2019, month 3 gives "032019", unlike
// periodOf, which gives "2019.03".
void BadDebtTest::activeMonth(int year, int month) {
    core::g().ActiveYear = QString::number(year);
    core::g().ActiveMonth = QStringLiteral("%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

void BadDebtTest::invoice(Side side, int package, const QString& numfak, const QDate& date, const QDate& term,
                          const char* gross, const char* net, const char* vat) {
    // The same ROBR goes into the settlement row, the register row and any later payment.
    const int robr = vat::baddebt::SideRobr(side);
    item(kContractor, robr, numfak, date, gross, "0",
         {{QStringLiteral("TERM_ZAPL"), term},
          {QStringLiteral("FV"), 1},
          {QStringLiteral("NR_PACZKI"), package},
          {QStringLiteral("REJ"), side == Side::Purchase ? kOwnPurchase : kOwnSales}});
    // Package 0 leaves an invoice with a settlement row only.
    if (package == 0) return;
    // The whole net and tax go to the 23 % columns as well as the totals, so pass amounts that
    // agree, such as 123, 100 and 23.
    registerRow(vat::baddebt::RegisterTable(side), package,
                {{QStringLiteral("REJ"), side == Side::Purchase ? kOwnPurchase : kOwnSales},
                 {QStringLiteral("ROKMC"), periodOf(date)},
                 {QStringLiteral("LP_REJ"), 7},
                 {QStringLiteral("KOD"), kContractor},
                 {QStringLiteral("ROBR"), robr},
                 {QStringLiteral("FV"), 1},
                 {QStringLiteral("NUMFAK"), numfak},
                 {QStringLiteral("NR_DOK"), QStringLiteral("PZ/") + numfak},
                 {QStringLiteral("DATA_FAKTURY"), date},
                 {QStringLiteral("DATA_WPLYWU"), date},
                 {QStringLiteral("DATA_DWP"), date},
                 {QStringLiteral("TERM_ZAPL"), term},
                 {QStringLiteral("WARTOSC"), testsupport::dec(gross)},
                 {QStringLiteral("NETTO"), testsupport::dec(net)},
                 {QStringLiteral("PODATEK"), testsupport::dec(vat)},
                 {QStringLiteral("WAR_23"), testsupport::dec(net)},
                 {QStringLiteral("VAT_23"), testsupport::dec(vat)},
                 {QStringLiteral("ANUL"), 0},
                 {QStringLiteral("KOMPUTER"), 0}});
}

void BadDebtTest::payment(Side side, const QString& numfak, const QDate& date, const QDate& term,
                          const QDate& paidOn, const char* amount) {
    // The amounts swap places compared with invoice: zero first, then the sum paid. Pass the
    // invoice's own number, date and term.
    item(kContractor, vat::baddebt::SideRobr(side), numfak, date, "0", amount,
         {{QStringLiteral("TERM_ZAPL"), term},
          {QStringLiteral("DATA_ZAPL"), paidOn},
          {QStringLiteral("FV"), 1}});
}

QStringList BadDebtTest::registerRows(Side side, int rej, const QStringList& names) {
    // The table name is joined into the text because SQL cannot bind an identifier; the register
    // number is bound.
    return columns(QStringLiteral("SELECT * FROM ") + vat::baddebt::RegisterTable(side) +
                       QStringLiteral(" WHERE REJ = :R"),
                   names, {{QStringLiteral("R"), rej}});
}

// Pass the period in the form periodOf gives, "2019.03", as in the ROKMC of register rows.
void BadDebtTest::closeMonth(const QString& period) {
    insert(QStringLiteral("ENDMCAFK"), {{QStringLiteral("ROKMC"), period}, {QStringLiteral("ZAMKNIETY"), 1}});
}

} // namespace baddebttest
