/*
 * Builds the ledger that the register browsing tests work on and stands in for the user at the
 * symbol picker. Setup adds a register, two document symbols and the numbering method to the
 * printouts database, then installs a hook that answers the picker. The hook looks at the chosen
 * symbol when the picker opens, so a test calls pickSymbol before the command it examines. Ledger
 * and counter rows are written straight to the tables, and counters can be read back to see what a
 * command did.
 */
#include "tests/cash/printouts/RegisterBrowsingFixture.h"

#include "core/db/dBazaFB.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace cashtest {

void RegisterBrowsingTest::SetUp() {
    PrintoutsTest::SetUp();
    // A fatal failure in the base setup ends just that function, so it has to be checked before
    // the database is used here.
    if (HasFatalFailure()) return;
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (1, 'Kasa 1', 'K', '100')");
    run(QString::fromUtf8("INSERT INTO DOK_KASY (SYMBOL, STRONA, OPIS, CZY_KONTR, WZOR) "
                          "VALUES ('KP', 'P', 'Przyjęcie', 'T', 'KP/[LICZ1]')"));
    run(QString::fromUtf8("INSERT INTO DOK_KASY (SYMBOL, STRONA, OPIS, CZY_KONTR, WZOR) "
                          "VALUES ('KW', 'R', 'Wypłata', 'T', 'KW/[LICZ1]')"));
    // Of the methods the tests try, 1 is the one under which renumbering is offered.
    core::ParamStore().WriteValue(QStringLiteral("MetodaNrKpKw"), 1, core::KindInteger, core::ScopeGlobal);
    // The caption is noted before the answer is decided, so a cancelled picker leaves a trace too
    // and an empty pickCaptions means it was not opened. A symbol that is not in the data set
    // gives false, like a cancel.
    dm().PickRecordHook = [this](data::DataSet& ds, const QString& caption) {
        pickCaptions << caption;
        if (picked_.isEmpty()) return false;
        return ds.locate(QStringLiteral("SYMBOL"), {picked_});
    };
}

void RegisterBrowsingTest::TearDown() {
    // The hook captures this fixture, so it is removed before the base takes its own setup down.
    dm().PickRecordHook = nullptr;
    PrintoutsTest::TearDown();
}

void RegisterBrowsingTest::pickSymbol(const QString& symbol) {
    picked_ = symbol;
}

// The period, the document date and the optional dates all use r.month: month 2 and day 2 give
// period .02 and 2 February. The entry time is 9:30 on the document date. Polish letters belong in
// numfak, numpofak or the QString members, as the other texts are read as Latin-1.
void RegisterBrowsingTest::ledger(const LedgerRow& r) {
    const QDate date(yearNo(), r.month, r.day);
    // Day 0 becomes an empty value, so the column is written without a date.
    auto dayOf = [this, &r](int d) { return d == 0 ? fb::Value() : fb::Value(QDate(yearNo(), r.month, d)); };
    fb::execute(
        dm().IBDatabaseZORV(),
        y("INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, TYP_FK, WSK, "
          "KG, "
          "KSIEGOWANE, NUMFAK, NUMPOFAK, TRESC, OPERATOR, SYMBOL_DOK, NR_DOK, KOD, DATA_FAKTURY, TERM_ZAPL, "
          "DATA_ZAPL, DATA_WPISU, ROBR) VALUES (:ROKMC, :REJ, :LP, :KONTO, :WN, :MA, :NR, :DATA, :TYP, :WSK, "
          "'', '', :NUMFAK, :NUMPOFAK, :TRESC, :OP, :SYMBOL, :NRDOK, :KOD, :DF, :TZ, :DZ, :DW, :ROBR)"),
        {{QStringLiteral("ROKMC"), QStringLiteral("%1.%2").arg(year).arg(r.month, 2, 10, QLatin1Char('0'))},
         {QStringLiteral("REJ"), r.reg},
         {QStringLiteral("LP"), r.lp},
         {QStringLiteral("KONTO"), QString::fromLatin1(r.konto)},
         {QStringLiteral("WN"), *core::Decimal::parse(QString::fromLatin1(r.wn))},
         {QStringLiteral("MA"), *core::Decimal::parse(QString::fromLatin1(r.ma))},
         {QStringLiteral("NR"), r.report},
         {QStringLiteral("DATA"), date},
         {QStringLiteral("TYP"), QString::fromLatin1(r.typFk)},
         {QStringLiteral("WSK"), r.wsk},
         {QStringLiteral("NUMFAK"), QString::fromUtf8(r.numfak)},
         {QStringLiteral("NUMPOFAK"), QString::fromUtf8(r.numpofak)},
         {QStringLiteral("TRESC"), r.text},
         {QStringLiteral("OP"), r.op},
         {QStringLiteral("SYMBOL"), QString::fromLatin1(r.symbol)},
         {QStringLiteral("NRDOK"), QString::fromLatin1(r.nrDok)},
         {QStringLiteral("KOD"), r.kod},
         {QStringLiteral("DF"), dayOf(r.invoiceDay)},
         {QStringLiteral("TZ"), dayOf(r.dueDay)},
         {QStringLiteral("DZ"), dayOf(r.paidDay)},
         {QStringLiteral("DW"), QDateTime(date, QTime(9, 30))},
         {QStringLiteral("ROBR"), r.robr}});
}

// The key is one above the highest in the table, or 1 when the table is empty. The month is stored
// apart from the name, so a caller whose name contains a month has to pass the same one here.
void RegisterBrowsingTest::counter(const QString& name, const char* symbol, int reg, int month, int value) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO LICZNIKDOK (KLUCZ, ROK, NAZWA, RDOK, REJ, MAG, MC, LICZNIK, TYP, "
                               "TYPLICZ) VALUES ((SELECT COALESCE(MAX(KLUCZ), 0) + 1 FROM LICZNIKDOK), :ROK, "
                               ":NAZWA, :RDOK, :REJ, '_', :MC, :LICZNIK, 'RK', 'M')"),
                {{QStringLiteral("ROK"), yearNo()},
                 {QStringLiteral("NAZWA"), name},
                 {QStringLiteral("RDOK"), QString::fromLatin1(symbol)},
                 {QStringLiteral("REJ"), reg},
                 {QStringLiteral("MC"), month},
                 {QStringLiteral("LICZNIK"), value}});
}

// Looks up by name and year and not by RDOK, so it suits names that have a single counter row.
int RegisterBrowsingTest::counterValue(const QString& name) {
    const auto row = fb::readRow(dm().IBDatabaseZORV(),
                                 QStringLiteral("SELECT LICZNIK FROM LICZNIKDOK WHERE NAZWA=:N AND ROK=:R"),
                                 {{QStringLiteral("N"), name}, {QStringLiteral("R"), yearNo()}});
    // -1 stands for a missing row, which keeps it apart from a counter that is at 0.
    return row ? static_cast<int>((*row)[0].toInt()) : -1;
}

} // namespace cashtest
