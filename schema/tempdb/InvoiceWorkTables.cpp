/*
 * Builds in-memory definitions of two work tables and touches no database. Each function starts
 * from an empty definition and hands groups of column names that share a type and size to the add
 * helper, which adds them one at a time in call order. Only the invoice header depends on the
 * installation, through the length of its document-number columns.
 */
#include "schema/tempdb/InvoiceWorkTables.h"

namespace schema {

namespace {
// Types without a length use the default size 0.
void add(TDefinicjaTabeli& t, std::initializer_list<const char*> names, quint8 type, quint16 size = 0) {
    for (const char* n : names)
        t.AddField(QString::fromLatin1(n), type, size, 0);
}
} // namespace

TDefinicjaTabeli TempRzakDefinition(int invoiceNumberLength) {
    // Zero or a negative length falls back to 33, so 0 gives 33 and 40 stays 40. All four
    // document-number columns share the result.
    const auto numberLength = static_cast<quint16>(invoiceNumberLength > 0 ? invoiceNumberLength : 33);
    TDefinicjaTabeli t;
    add(t, {"REJ", "LP_REJ"}, ftInteger);
    add(t, {"KOD"}, ftString, 20);
    add(t, {"NUMFAK", "NR_PZ", "NR_DOK", "NUMPOFAK"}, ftString, numberLength);
    add(t, {"DATA_FAKTURY", "DATA_WPLYWU", "DATA_DWP", "DATA_WPISU", "DATA_FAKOR", "DATA_POP", "TERM_ZAPL"},
        ftDate);
    add(t, {"TRESC", "KTO_POTW"}, ftString, 50);
    add(t, {"NR_PACZKI", "FV", "FANO", "JAKPLACI"}, ftInteger);
    add(t, {"FORMA_ZAPLATY"}, ftString, 20);
    add(t, {"RODZAJ_OPERACJI"}, ftString, 5);
    add(t, {"NAZWA1", "NAZWA2"}, ftString, 50);
    add(t, {"MIASTO"}, ftString, 30);
    add(t, {"ULICA"}, ftString, 40);
    add(t, {"KOD_POCZTA"}, ftString, 10);
    add(t, {"NIP"}, ftString, 20);
    add(t, {"REGON"}, ftString, 15);
    // Amounts and the rate are exact numbers here, never binary floating point.
    add(t, {"WART_WALUTA", "NETTO_WALUTA", "KWOTA_DOSTAWCY", "KURS"}, ftCurrency);
    add(t, {"SYM_WAL"}, ftString, 3);
    add(t, {"split"}, ftInteger);
    return t;
}

TDefinicjaTabeli TempDekr5Definition() {
    TDefinicjaTabeli t;
    add(t, {"KWOTA"}, ftCurrency);
    add(t, {"KONTO"}, ftString, 20);
    add(t, {"Nazwa"}, ftString, 30);
    add(t, {"KONTO4"}, ftString, 20);
    add(t, {"KWOTA4"}, ftCurrency);
    add(t, {"LP"}, ftFloat);
    return t;
}

} // namespace schema
