// Definition group: norms with their activities and lines, and the recipes of production.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

// Registers the definitions of LNORMY, NORMY_CZYN and NORMY on this module, then those of LRECEPT
// and RECEPTUR if production orders or costed recipes are in use. Without either, the method
// returns early, so production planning or recipe cost prices alone do not bring the recipe tables
// in. Within those two tables, the cost fields need planning or costed recipes, while SCP and NCP,
// and WSK_ZC, NCE and SCE, need recipe cost prices. In each chain the primary key is set before
// the indexes, because the builder rejects a key that follows an index.
void TdmStartBazy::DefineRecipeTables() {
    // The builder takes its copy of the module's widths here, so the module's width members must
    // have their final values before this line; a later change would not reach the listings below.
    // For example, with GoodsCodeLength at 20 now, "Asort 1(GoodsCodeLength)" becomes a field of
    // size 20. A plain number such as the 2 in "RODZAJ 1(2)" is the same for every installation.
    ModuleTables t(*this);

    // Norm headers.
    t.table("LNORMY", "NR_NORMY 3!, RODZAJ 1(2), MAGAZYN 1(WarehouseCodeLength), Asort 1(GoodsCodeLength), "
                      "Lokalizacja 1(6), KIERUNEK 1(WarehouseCodeLength), ROBR 2, Ilosc 6, Ilosc_m3 6, "
                      "IMPREGNAT 6, WARTOSC 6, NAZWA 1(1), NAZWALOK 1(2), RODZ_DOK 1(4), ILE_PRAC 3, "
                      "WSPOL_PLACA 6, SZT_NA_GD 6, Metkowanie 5, FSC 5, WYMIAR1 3, WYMIAR2 3, WYMIAR3 3, "
                      "ILE_SZT_PAL 3, CENA_EWID 6, DATA_EWID 9, CENA_KALK 6, DATA_KALK 9")
        .key("NR_NORMY")
        .index("idx_LNMagAsort", "RODZAJ;MAGAZYN;Asort;Kierunek;Robr;RODZ_DOK")
        .index("idx_LNAsortLokalizacja", "RODZAJ;Asort;Lokalizacja");

    // Norm activities.
    t.table("NORMY_CZYN", "KLUCZ 3!, RODZAJ 1(2), NR_NORMY 3, LP 3, ID 1(3), OPIS 1(40), TYP 1(1)")
        .key("KLUCZ")
        .index("idx_NormyCzyn1", "RODZAJ;NR_NORMY")
        .index("idx_NormyCzyn2", "RODZAJ;NR_NORMY;LP");

    // Norm lines.
    t.table("NORMY", "KLUCZ 3!, RODZAJ 1(2), NR_NORMY 3, LP 3, ASORT 1(GoodsCodeLength), "
                     "MAGAZYN 1(WarehouseCodeLength), ILOSC 6, ILOSC_M3 6, Cena 6, WARTOSC 6, NAZWA 1(1), "
                     "ROBR 2, TYP 1(1), ETAP 1(2), KOLEJNOSC 2, CENA_EWID 6, DATA_EWID 9, CENA_KALK 6, "
                     "DATA_KALK 9, UWAGI 1(20)")
        .key("KLUCZ")
        .index("idx_NormyNr", "RODZAJ;NR_NORMY;LP;KOLEJNOSC")
        .index("idx_NormyAso", "RODZAJ;NR_NORMY;Asort");

    // Recipes, for the installations that produce by orders or cost their recipes.
    if (!core::UsesProductionOrders() && !core::UsesCostedRecipes()) return;

    // Recipe headers.
    t.table("LRECEPT",
            "NR_PACZKI 3!, RODZAJ 1(2)!, ID_RECEPT 1(16), OPIS 1(50), "
            "MAGAZYN 1(WarehouseCodeLength), FAZA 1(WarehouseCodeLength), ASORT 1(GoodsCodeLength), "
            "TYP_SKL 3, ILOSC 6, IL_WSAD 6, IL_SUR 6, JWSAD 6, Wydajnosc 6, Strata 6, CENA_EWID 6, "
            "DATA_EWID 9, CENA_KALK 6, DATA_KALK 9")
        .fieldsIf(core::UsesProductionPlanning() || core::UsesCostedRecipes(),
                  "CENA_TKW 6, KOSZT_SUR 6, KOSZT_ROBO 6, KOSZT_WYDZ 6, KOSZT_STALY 6")
        .fields("AKTYWNA 3, CYKL 6, KROTNOSC 6")
        .fieldsIf(core::UsesRecipeCostPrices(), "SCP 6, NCP 6")
        .fields("OPIS_TECH 16, UDZIAL 6")
        .key("NR_PACZKI")
        .index("idx_LRecept1", "RODZAJ;ID_RECEPT;Asort")
        .index("idx_LRecept2", "RODZAJ;Asort");

    // Recipe lines.
    t.table("RECEPTUR", "KLUCZ 3!, NR_PACZKI 3, RODZAJ 1(2), ID_RECEPT 1(16), ASORT 1(GoodsCodeLength), "
                        "FAZA 1(WarehouseCodeLength), SKAD 1(WarehouseCodeLength), ILOSC 6, Cena_ewid 6, "
                        "Data_ewid 9, Cena_Kalk 6, Data_Kalk 9, TYP_SKL 3, SUB_RECEPT 1(15), WSK_KP 6, "
                        "WARTOSC 6")
        .fieldsIf(core::UsesRecipeCostPrices(), "WSK_ZC 6, NCE 6, SCE 6")
        .fieldsIf(core::UsesProductionPlanning() || core::UsesCostedRecipes(),
                  "CENA_TKW 6, KOSZT_SUR 6, KOSZT_ROBO 6, KOSZT_WYDZ 6, KOSZT_STALY 6")
        .key("KLUCZ")
        .index("idx_Recept1", "NR_PACZKI;Asort")
        .index("idx_Recept2", "RODZAJ;ID_RECEPT")
        .index("idx_Recept3", "RODZAJ;NR_PACZKI");
}

} // namespace schema
