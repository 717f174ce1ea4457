/*
 * Puts sales entries, payments and stock rows for tax-point tests into the settlement database and
 * reads the results back as lines of text. SetUp builds the writer over the open database,
 * publishes it through a global and adds the register and customer that the entries refer to;
 * TearDown undoes the writer part before the base cleans up. Entries and payments go through the
 * base class with the sales side fixed.
 */
#include "tests/vat/taxpoint/TaxPointFixture.h"

#include "core/globals/Globals.h"

namespace taxpointtest {

void TaxPointTest::SetUp() {
    SettlementTest::SetUp();
    if (HasFatalFailure()) return;
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    // The global gets a bare pointer; zapis_ stays the owner.
    core::setDmZapis(zapis_.get());
    exec(
        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (22, 'Sprzedaż POP', 'S', '')"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, MIEJSCE, ULICA, NR_DOMU, NIP) "
                        "VALUES (1, 'Hurtownia Nowak', 'Kraków', 'Długa', '5', '1234563218')"));
    core::g().ActiveRegister = QString::number(kRegister);
    core::g().RegisterKind = QStringLiteral("S");
}

void TaxPointTest::TearDown() {
    // Cleared before the writer is destroyed, so the global does not point at a dead object.
    core::setDmZapis(nullptr);
    zapis_.reset();
    SettlementTest::TearDown();
}

void TaxPointTest::sale(int package, int kod, const QString& numfak, const QDate& invoiceDate,
                        const QDate& pop, const char* gross, const char* net, const char* vat,
                        Columns extra) {
    // Defaults come first and extra second, so a caller can replace one, such as REJ with 23.
    Columns c = {{QStringLiteral("REJ"), kRegister},
                 {QStringLiteral("DATA_POP"), pop},
                 {QStringLiteral("LP_REJ"), package}};
    entry(Side::Sales, package, kod, numfak, invoiceDate, invoiceDate, gross, net, vat,
          testsupport::withColumns(c, extra));
}

void TaxPointTest::paid(int kod, const QString& numfak, const QDate& invoiceDate, const QDate& on,
                        const char* amount) {
    payment(Side::Sales, kod, numfak, invoiceDate, on, amount);
}

void TaxPointTest::stockRow(int package, const QDate& invoiceDate, int typs, int rej) {
    insert(stockTable(), {{QStringLiteral("NR_PACZKI"), package},
                          {QStringLiteral("ROKMC"), period(invoiceDate.month())},
                          {QStringLiteral("TYPS"), typs},
                          {QStringLiteral("REJ"), rej},
                          {QStringLiteral("NUMFAK"), QStringLiteral("FS/%1").arg(package)},
                          {QStringLiteral("ASORT"), QStringLiteral("X")},
                          {QStringLiteral("ILOSC"), testsupport::dec("1")},
                          {QStringLiteral("DATA_FAKTURY"), invoiceDate}});
}

QStringList TaxPointTest::approvals() {
    // Nulls become visible marks: -1 for no approval, '-' for a null or blank operator. The stamp
    // is reduced to T or N because its time would differ between runs.
    return columns(QStringLiteral("SELECT NR_PACZKI, COALESCE(ZATW_POP, -1) AS ZATW_POP, DATA_POP, "
                                  "COALESCE(NULLIF(TRIM(OPER_POP), ''), '-') AS OPER_POP, "
                                  "IIF(D_ZATWPOP IS NULL, 'N', 'T') AS STAMPED FROM REJSPRZ"),
                   {QStringLiteral("NR_PACZKI"), QStringLiteral("ZATW_POP"), QStringLiteral("DATA_POP"),
                    QStringLiteral("OPER_POP"), QStringLiteral("STAMPED")});
}

QStringList TaxPointTest::stockDates() {
    return columns(QStringLiteral("SELECT NR_PACZKI, TYPS, REJ, DATA_POP FROM ") + stockTable(),
                   {QStringLiteral("NR_PACZKI"), QStringLiteral("TYPS"), QStringLiteral("REJ"),
                    QStringLiteral("DATA_POP")});
}

} // namespace taxpointtest
