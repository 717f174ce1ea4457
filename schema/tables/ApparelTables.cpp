// Definition group of the model catalogue (loaded only for apparel production): the order work
// table, production-order lists, material norms of orders, cartons, and the dictionaries of colours,
// sizes, constructions and models.
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

void TdmStartBazy::DefineApparelTables() {
    ModuleTables t(*this);

    // Work table of ordered and invoiced quantities.
    t.table("TEMP_ZAM_RK", "KLUCZ 3!, ASORT 1(20), NUMFAK 1(20), NR_ZAMOW 1(20), ILOSC_ZAM 6, CENA_ZAM 6, "
                           "ILOSC_FA 6, CENA_FA 6")
        .key("KLUCZ")
        .index("idx_TempRK1", "ASORT");

    // Production-order list.
    t.table("LISTA_ZLEC", "KLUCZ 3!, NR_ZLEC 1(20)").key("KLUCZ").index("idx_ListaZlec1", "NR_ZLEC");

    // Material norms of production orders.
    t.table("NORMY_ZAM", "KLUCZ 3!, NR_ZLEC 1(20), LP 3, TYP 1(4), ASORT_WG 1(20), ILOSC_WG 6, ASORT 1(20), "
                         "JM 1(5), ILOSC 6, ILOSC_ZAM 6, MAG 1(4), ETAP 1(4), STAN_MAG 6, STAN_MAGP 6, "
                         "KOD_DOST 3, WALUTA 1(4), CENA_ZAM 6, WARTOSC 6")
        .key("KLUCZ")
        .index("idx_NormyZam1", "KOD_DOST;ASORT");

    // Material norms on the order side.
    t.table("ZAMOW_ZLEC", "KLUCZ 3!, NR_ZLEC 1(20), LP 3, TYP 1(4), ASORT_WG 1(20), ILOSC_WG 6, ASORT 1(20), "
                          "JM 1(5), ILOSC 6, ILOSC_ZAM 6, MAG 1(4), ETAP 1(4), STAN_MAG 6, STAN_MAGP 6, "
                          "KOD_DOST 3, WALUTA 1(4), CENA_ZAM 6, WARTOSC 6, TERMIN_DOSTAWY 9, KOLEKCJA 1(20)")
        .key("KLUCZ")
        .index("idx_NormyZamow1", "KOD_DOST;ASORT");

    // Cartons of shipped goods.
    t.table("KARTONY", "KLUCZ 3!, NR_PACZKI 3!, ROKMC 1(7)!, KOD 3!, DATA 9, NUMFAK 1(InvoiceNumberWidth), "
                       "DATA_FA 9, ASORT 1(20), MAGAZYN 1(WarehouseCodeLength), NUMER 3, ILOSC 6, "
                       "OPERATOR 1(12), DATA_WPISU 11, PACZKA_FA 3, NR_ZAMOW 1(InvoiceNumberWidth), CENA 6, "
                       "UPUST 6")
        .key("KLUCZ")
        .index("idx_Karton1", "KOD;DATA;NUMER;ASORT")
        .index("idx_Karton2", "KOD;DATA;NUMFAK;MAGAZYN;ASORT")
        .index("idx_Karton3", "KOD;DATA;NUMFAK;ASORT")
        .index("idx_Karton4", "PACZKA_FA")
        .index("idx_Karton5", "NR_PACZKI")
        .index("idx_Karton6", "DATA;KOD");

    // Colours.
    t.table("KOLORY", "KOD_KOLOR 1(20)!, SKROT 1(8), KOLOR_ANG 1(40), KOLOR_ROS 16, KOLOR_UKR 16, "
                      "KOLOR_DOD 1(40)")
        .key("KOD_KOLOR");

    // Sizes.
    t.table("ROZMIARY", "ROZMIAR 1(10)!, ROZMIAR_UK 1(10), ROZMIAR_FR 1(10), ROZMIAR_US 1(10)")
        .key("ROZMIAR");

    // Constructions.
    t.table("KONSTRUK", "KONSTRUK 1(10)!, OPIS 1(40), SKROT 1(8), KONSTRUK_ANG 1(40), KONSTRUK_ROS 1(40), "
                        "KONSTRUK_UKR 1(40), KONSTRUK_DOD 1(40)")
        .key("KONSTRUK");

    // Models.
    t.table("MODEL", "MODEL 1(10)!, OPIS 1(40), SKROT 1(8), MODEL_ANG 1(40), MODEL_ROS 1(40), "
                     "MODEL_UKR 1(40), MODEL_DOD 1(40)")
        .key("MODEL");
}

} // namespace schema
