// Definition group: accrued costs and their posting lines (the loader runs
// the group only under UsesCostAccruals).
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

void TdmStartBazy::DefineCostAccrualTables() {
    ModuleTables t(*this);

    // Accrued costs.
    t.table("RMK_KOSZTY",
            "KLUCZ 3!, ROKMC 1(7), Typ 3, Nr_Paczki 3, KOD 3, Data_Faktury 9, "
            "NR_Faktury 1(InvoiceNumberWidth), Data_1raty 9, Data_Lraty 9, ILE_DNI 3, WART_POCZ 6, "
            "DZIEN_RATA 6, WART_BO 6, POTRACENIE 6, WART_KON 6, Konto 1(20), STRONA 1(2), NR_PK 1(20), "
            "Operator 1(4), UWAGI 1(50), STATUS 1(3), METODA_UM 3")
        .key("KLUCZ")
        .index("idx_Rmk_KOSZTY1", "ROKMC;NR_PACZKI")
        .index("idx_Rmk_KOSZTY2", "NR_PACZKI;TYP");

    // Posting lines of accrued costs.
    t.table("RMK_DKOSZTY", "KLUCZ 3!, Nr_Paczki 3, Konto 1(20), STRONA 1(2), PROCENT 6, KWOTA 6, NR_PK 1(10)")
        .key("KLUCZ")
        .index("idx_RmkDekr1", "NR_PACZKI;KONTO");
}

} // namespace schema
