/*
 * Prepares the database for tests of the VAT declarations and turns their results into comparable
 * text. Setup fixes the active period and creates two tables if they are absent; the helpers then
 * insert registers, contractors and register rows. A test fills in this data first, then runs the
 * EU summary through computeEu() and reads TEMP_VAT_UE back with euRows(), or reads VAT-27 rows
 * from a table it names. Sales and purchases share one document counter, which keeps their numbers
 * apart.
 */
#include "tests/vat/declarations/DeclarationsFixture.h"

#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"

namespace declarationstest {

void DeclarationsTest::SetUp() {
    VatRegTest::SetUp();
    core::g().ActiveYear = QString::number(year());
    // The active month is text with the month before the year, so a year() of 2024 gives "032024".
    // This differs from the period stored in ROKMC.
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
    // The EU table is made only where the profile keeps the taxpayer's data.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='TEMP_VAT_UE'"))
            .toInt() == 0) {
        // The system catalogue is asked first, because creating a table that exists would fail.
        // The four key columns are NOT NULL, as a primary key requires.
        exec(QStringLiteral(
            "CREATE TABLE TEMP_VAT_UE (ROBR INTEGER NOT NULL, KOD INTEGER NOT NULL, LP INTEGER NOT "
            "NULL, NGRUPA INTEGER NOT NULL, NIP_UE VARCHAR(15), KOD_KRAJU VARCHAR(4), WARTOSC "
            "NUMERIC(15,4), PRIMARY KEY (ROBR, KOD, LP, NGRUPA))"));
    }
    // So is the taxpayer's table.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='PLATNIK'"))
            .toInt() == 0) {
        exec(QStringLiteral(
            "CREATE TABLE PLATNIK (RODZAJ INTEGER, NAZWA VARCHAR(70), KRAJ VARCHAR(20), WOJEWODZTWO "
            "VARCHAR(20), POWIAT VARCHAR(20), GMINA VARCHAR(20), ULICA VARCHAR(40), NR_DOMU "
            "VARCHAR(20), NR_LOKALU VARCHAR(20), MIEJSCOWOSC VARCHAR(20), KOD_POCZTA VARCHAR(20), "
            "POCZTA VARCHAR(20), NIP VARCHAR(15), USKARBOWY VARCHAR(50), NAZWISKO VARCHAR(20), IMIE "
            "VARCHAR(20), TELEFON VARCHAR(20), EMAIL VARCHAR(25))"));
    }
}

void DeclarationsTest::TearDown() {
    // Profile overrides are global, so they are cleared here to keep one test's profile from
    // reaching the next.
    core::clearProfileOverrides();
    VatRegTest::TearDown();
}

void DeclarationsTest::registerOf(int rej, const QString& typ, int reverseCharge) {
    insert(QStringLiteral("REJESTRY"), {{QStringLiteral("REJ"), rej},
                                        {QStringLiteral("NAZWA"), QStringLiteral("Rejestr %1").arg(rej)},
                                        {QStringLiteral("TYP"), typ},
                                        {QStringLiteral("KONTO"), QString()},
                                        {QStringLiteral("CZY_ZLOM"), reverseCharge}});
}

void DeclarationsTest::contractor(int kod, const QString& nip, const QString& country, int statusUe,
                                  const QString& name) {
    // An empty name is replaced by one built from the code, such as "Kontrahent 12" for 12, so
    // tests that do not care about names still get distinct ones.
    insert(QStringLiteral("KARTOD"),
           {{QStringLiteral("KOD"), kod},
            {QStringLiteral("NAZWA"), name.isEmpty() ? QStringLiteral("Kontrahent %1").arg(kod) : name},
            {QStringLiteral("NIP"), nip},
            {QStringLiteral("KOD_KRAJU"), country},
            {QStringLiteral("STATUS_UE"), statusUe}});
}

void DeclarationsTest::sale(int rej, int kod, int month, const char* net, Columns extra) {
    // The counter goes up twice for each sale, first for the invoice number and then for the
    // package number. Starting from 0, the first sale is FS/1 in package 2 and the next is FS/3 in
    // package 4.
    Columns c = {{QStringLiteral("ROKMC"), period(month)},
                 {QStringLiteral("REJ"), rej},
                 {QStringLiteral("KOD"), kod},
                 {QStringLiteral("ROBR"), 2},
                 {QStringLiteral("NUMFAK"), QStringLiteral("FS/%1").arg(++documents_)},
                 {QStringLiteral("DATA_FAKTURY"), d(month, 10)},
                 {QStringLiteral("NETTO"), testsupport::dec(net)},
                 {QStringLiteral("STATUS_UE"), 1},
                 {QStringLiteral("FV"), 1},
                 {QStringLiteral("FANO"), 0}};
    // The columns in extra are combined with the defaults here, so a test states only what differs
    // from a plain sale.
    registerRow(QStringLiteral("REJSPRZ"), ++documents_, testsupport::withColumns(c, extra));
}

void DeclarationsTest::purchase(int rej, int kod, int month, const char* net, Columns extra) {
    // Differs from sale() in the FZ prefix, ROBR 1 instead of 2 and the table. The invoice date is
    // again the 10th, inside any range of whole months.
    Columns c = {{QStringLiteral("ROKMC"), period(month)},
                 {QStringLiteral("REJ"), rej},
                 {QStringLiteral("KOD"), kod},
                 {QStringLiteral("ROBR"), 1},
                 {QStringLiteral("NUMFAK"), QStringLiteral("FZ/%1").arg(++documents_)},
                 {QStringLiteral("DATA_FAKTURY"), d(month, 10)},
                 {QStringLiteral("NETTO"), testsupport::dec(net)},
                 {QStringLiteral("STATUS_UE"), 1},
                 {QStringLiteral("FV"), 1},
                 {QStringLiteral("FANO"), 0}};
    registerRow(QStringLiteral("REJZAK"), ++documents_, testsupport::withColumns(c, extra));
}

vat::declarations::Outcome DeclarationsTest::computeEu(const QList<std::pair<int, QString>>& registers,
                                                       int fromMonth, int toMonth, const QString& services,
                                                       bool strip) {
    vat::declarations::EuSummaryRequest r;
    r.from = d(fromMonth, 1);
    // The last day is found by going to the first of the following month and one day back, which
    // handles months of any length: 2 gives 28 or 29 February, and 12 gives 31 December through 1
    // January.
    r.to = QDate(year(), toMonth, 1).addMonths(1).addDays(-1);
    r.servicesRegister = services;
    r.stripCountryPrefix = strip;
    // Only the registers listed by the test enter the request, each with the type given there; the
    // types stored by registerOf() are not looked up here.
    for (const auto& [rej, typ] : registers)
        r.registers.push_back({rej, typ});
    return vat::declarations::ComputeEuSummary(dm().IBDatabaseZORV(), r);
}

QStringList DeclarationsTest::euRows() {
    // The rows are ordered by ROBR first, so the expected lists must group them that way. NGRUPA
    // is part of the key but is not shown.
    return columns(QStringLiteral("SELECT * FROM TEMP_VAT_UE ORDER BY ROBR, LP, KOD"),
                   {QStringLiteral("ROBR"), QStringLiteral("KOD"), QStringLiteral("LP"),
                    QStringLiteral("NIP_UE"), QStringLiteral("KOD_KRAJU"), QStringLiteral("WARTOSC")});
}

QStringList DeclarationsTest::vat27Rows(const QString& table, const QString& where) {
    // The condition is appended directly to the table name, so it must be empty or start with a
    // space and WHERE.
    return columns(QStringLiteral("SELECT * FROM ") + table + where + QStringLiteral(" ORDER BY ZESTAW, LP"),
                   {QStringLiteral("ZESTAW"), QStringLiteral("LP"), QStringLiteral("KOD"),
                    QStringLiteral("STR"), QStringLiteral("WARTOSC")});
}

} // namespace declarationstest
