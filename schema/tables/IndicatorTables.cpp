// Definition group: ledger indicators: groups, definitions, report
// definitions and lines, computed values per period, the accounts of an
// indicator and the work table of the computation.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

void TdmStartBazy::DefineIndicatorTables() {
    ModuleTables t(*this);

    // Indicator groups.
    t.table("GRWFK", "GRUPA 1(3), OPIS 1(80)");

    // Indicator definitions.
    t.table("LWFK", "KLUCZ 3!, GRUPA 1(3), LP 3, ID 1(5), OPIS 1(80), TYP 3, METODA 3, KOLEJNOSC 3, Okres 3, "
                    "FORMULA 16, WARUNEK 16, UWAGI 16, TXT_PROC 16")
        .key("KLUCZ")
        .index("Idx_LWFK1", "GRUPA;LP");

    // Indicator report definitions.
    t.table("DWWFK", "KLUCZ 3!, NR 3, OPIS 1(80), TYP 1(1), Uprawnieni 1(250), TYTUL 16, TRESC 16")
        .key("KLUCZ");

    // Lines of indicator reports.
    t.table("TDWWFK", "NR 3, LP 3, OPIS 1(80), STYL 1(5), NIE0 1(1), FORMULA 16");

    // Computed indicator values per period.
    t.table("WSK_FK", "KLUCZ 3!, ROKMC 1(7), TYP 3, GRUPA 1(3), LP 3, ID 1(5), KONTO 1(AccountLength), "
                      "OPIS 1(80), KWOTA 6, KWOTA_WN 6, KWOTA_MA 6, DRUK 3")
        .key("KLUCZ")
        .index("idx_WSK_FK1", "ROKMC;GRUPA;LP;ID;KONTO");

    // Accounts of indicators.
    t.table("KWFK", "GRUPA 1(3), ID 1(5), KONTO 1(AccountLength), STR 1(3)").key("GRUPA;ID;KONTO");

    // Work table of indicator computation.
    t.table("TEMP_R_WSKFK",
            "KOMPUTER 3!, KONTO 1(AccountLength), OPIS 1(50), KWOTA 6, KWOTA_WN 6, KWOTA_MA 6, "
            "METODA 3!");
}

} // namespace schema
