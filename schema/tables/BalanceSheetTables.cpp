// Definition group: balance-sheet and profit-and-loss definition rows, the
// accounts summed into them and the computed statement rows (the loader runs
// the group only while financial statements are enabled).
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

void TdmStartBazy::DefineBalanceSheetTables() {
    ModuleTables t(*this);

    // Definition rows of balance sheet and profit-and-loss statements.
    t.table("DEFBILRA", "KLUCZ 3!, TYPRAP 1(4), KOLUMNA 3, LP 3, ID 1(5), OPIS 1(80), FORMULA 16, "
                        "KONTO 1(AccountLength), KWOTA1 6, KWOTA2 6, STRONA 1(3), MNOZNIK 3, DRUK 3, BOLD 3, "
                        "CIEN 3, BRAC0 3, TYPWIERSZA 3, TXT_PROC 16, TEMP_KLUCZ 3, E_SPR 1(20), WERSJA 1(6)")
        .key("KLUCZ")
        .index("idx_DefBilRawyn1", "TYPRAP;KOLUMNA;LP")
        .index("idx_DefBilRawyn2", "TEMP_KLUCZ")
        .index("idx_DefBilRawyn3", "WERSJA;TYPRAP;KOLUMNA;LP");

    // Accounts summed into a statement row.
    t.table("KBILRA", "TYPRAP 1(4)!, KOLUMNA 3!, LP 3!, KONTO 1(AccountLength)!, STRONA 1(3), MNOZNIK 3")
        .key("TYPRAP;KOLUMNA;LP;KONTO");

    // Accounts of statement rows by version.
    t.table("KBILRA_NEW", "KLUCZ 3!, WERSJA 1(6), TYPRAP 1(4), KOLUMNA 3, LP 3, KONTO 1(AccountLength)!, "
                          "STRONA 1(3), MNOZNIK 3")
        .key("KLUCZ")
        .index("idx_DefBilRawynKonta1", "WERSJA;TYPRAP;KOLUMNA;LP;KONTO");

    // Computed statement rows.
    t.table("BILRAWYN",
            "KLUCZ 3!, WERSJA 1(6), TYPRAP 1(4), ROKMC 1(7), NRRAP 1(9), LP 3, ID1 1(5), OPIS1 1(100), "
            "KWOTA1_1 6, KWOTA1_2 6, ID2 1(5), OPIS2 1(100), KWOTA2_1 6, KWOTA2_2 6, BOLD1 3, BOLD2 3, "
            "CIEN1 3, CIEN2 3, KLUCZDEF 3, BLOK1 3, BLOK2 3, DRUK1 3, DRUK2 3, E_SPR 1(20), "
            "E_SPR1 1(20), E_SPR2 1(20), kolumna 3")
        .key("KLUCZ")
        .index("idx_BilRawyn1", "TYPRAP;ROKMC;NRRAP;LP")
        .index("idx_BilRawyn2", "KLUCZDEF")
        .index("idx_BilRawyn3", "WERSJA;TYPRAP;ROKMC;NRRAP;LP");
}

} // namespace schema
