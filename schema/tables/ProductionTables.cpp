// Definition group: production dictionaries, plans and targets, production orders with their
// materials, finished goods and machine reports, and the carcass-breakdown tables.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

namespace {
// A column name with its number padded to three digits ("POLE007").
QString numbered(const char* prefix, int n) {
    // The width of 3 is a minimum, filled from the left with zeros in base 10: 7 gives "007" and
    // 40 gives "040", so numbered("POLE", 7) returns "POLE007". Equal length makes the names sort
    // in numeric order. A number above 999 is not cut but takes a fourth digit, which would break
    // that order. Both loops below stay far under this limit. Code that reads these columns must
    // build the name with the same padding, since "POLE7" is a different column.
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}
} // namespace

// Works in two stages. The general production tables are declared first in every installation;
// then the method returns early unless UsesCarcassBreakdown is on, so the R_ tables exist only
// with that switch. A new table needed everywhere must go above that return, or installations
// without the breakdown will lack it. NR_PACZKI is the key of ZLEC_PR and an indexed column in the
// tables holding its texts, source orders, finished goods and material movements. Take care with
// similar names: ZLEC_PR, ZLEC_PROD and ZLECPROD are three separate tables with different columns.
void TdmStartBazy::DefineProductionTables() {
    // Switched columns and the indexes on them must change together. In ZLEC_PR, NR_MASZYNY and
    // idx_ZlecPr4 both depend on UsesProductionMachines; in ZLEC_WG, DATA_ZW and idx_ZLPWG9 both
    // depend on UsesModelColourSize. Making such an index unconditional would leave it naming a
    // column that some installations do not declare. DATA_ZW is also a switched column of ZLEC_PR,
    // but no index there uses it. TARGETY, TARGETY2 and TARGETY3 repeat one column list, so a
    // column meant for all three sets has to be added three times, while their index names stay
    // distinct.
    ModuleTables t(*this);

    // Cost types of production orders.
    t.table("ZLEC_ROKO", "RODZAJ 1(2)!, ID 1(3)!, FAZA 1(3), Opis 1(30), Opis_kol 1(12), MASKA_KONTA 1(150), "
                         "KWOTA 6, JKOSZT 6")
        .key("RODZAJ;ID");

    // Production-order descriptions.
    t.table("ZLEC_OPISKPB", "TYP 1(2), OPIS 1(20)");

    // Monthly figures.
    t.table("SNP_KKS", "ROKMC 1(7)!, SNP 6, KKS 6").key("ROKMC");

    // Quality assessments.
    t.table("OCENA_K",
            "KLUCZ 3!, GRUPA 1(GoodsGroupLength), TYP 1(1), KOD 3, DATA 9, OPIS 16, DATA_WPISU 11, "
            "OPERATOR 1(12)")
        .key("Klucz")
        .index("idx_Ocena_k1", "GRUPA;DATA");

    // Production-order kinds.
    t.table("ZLEC_RO", "RODZAJ 1(2)!, OPIS 1(30), NRC_KALK 1(1), NRC_EWID 1(1), MAG_WG 1(3), KIER_PR 1(3), "
                       "PREFIX_NR 1(3), Metoda 3, POTZ 3, EKRAN 3, Uprawnieni 1(250)")
        .key("RODZAJ");

    // Production-order types.
    t.table("ZLEC_TYP", "RODZAJ 1(2)!, TYP 1(5)!, OPIS 1(30)").key("RODZAJ;TYP");

    // Material types.
    t.table("TYP_SUR",
            "RODZAJ 1(2)!, Typ 3!, OPIS 1(40), TO_SUR 5, TO_WSAD 5, TO_WG 5, KOLOR 3, ID_CENY 1(2)")
        .key("RODZAJ;TYP");

    // Production plan per day and item.
    t.table("PLAN_PROD",
            "DATA 9!, MAGAZYN 1(4), Asort 1(GoodsCodeLength), AsortP 1(GoodsCodeLength), "
            "GRUPA 1(GoodsGroupLength), STAN_MAG 6, DNI_BUF 3, SR_SPRZ 6, BUFOR 6, PRO_TOKU 6, "
            "WSK_K 6, IL_EXTRA 6, SPRZ_XDNI 6, IL_PLAN 6, ZAMOW 6, SPRZ_T1 6, SPRZ_T2 6, SPRZ_T3 6, "
            "JWSAD 6, CYKL 6, DATA_PROM 9, WSK_P 3")
        .key("DATA;ASORT")
        .index("Idx_PlanProd1", "DATA;GRUPA;ASORT")
        .index("Idx_PlanProd2", "DATA;ASORTP")
        .index("Idx_PlanProd3", "DATA;MAGAZYN;ASORT");

    // Promotion plans.
    t.table("PLAN_PROM",
            "KLUCZ 3!, DATA 9, AsortP 1(GoodsCodeLength), Asort 1(GoodsCodeLength), NR_GRP 3, KOD 3, "
            "NAZWAODB 1(50), CENA 6, UPUST 6, OD_DNIA 9, DO_DNIA 9, ILOSC 6, ILOSC_SPRZ 6, "
            "POZOSTAJE 6, DATA_GAZETKI 9, DATA_WPISU 11, DATA_PZAT 9, ILOSC_PZAT 6")
        .key("KLUCZ")
        .index("idx_planProm1", "DATA;ASORTP;KOD");

    // Targets.
    t.table("TARGETY",
            "KLUCZ 3!, TYP 3, ID_TARGET 1(12), OPIS 1(30), OD_DNIA 9, DO_DNIA 9, "
            "AsortP 1(GoodsCodeLength), TRASA 3, ILOSC_PLAN 6, M2_PLAN 6, ILOSC_ZAM 6, ILOSC_REAL 6, "
            "M2_REAL 6, ILOSC_808 6, WART_808 6, DATA_WPISU 11, OPERATOR 1(12), STAT1 1(7)")
        .key("KLUCZ")
        .index("Idx_targety1", "TYP;ID_TARGET;TRASA;ASORTP");

    // Targets, second set.
    t.table("TARGETY2",
            "KLUCZ 3!, TYP 3, ID_TARGET 1(12), OPIS 1(30), OD_DNIA 9, DO_DNIA 9, "
            "AsortP 1(GoodsCodeLength), TRASA 3, ILOSC_PLAN 6, M2_PLAN 6, ILOSC_ZAM 6, ILOSC_REAL 6, "
            "M2_REAL 6, ILOSC_808 6, WART_808 6, DATA_WPISU 11, OPERATOR 1(12), STAT1 1(7)")
        .key("KLUCZ")
        .index("Idx_targety2_1", "TYP;ID_TARGET;TRASA;ASORTP");

    // Targets, third set.
    t.table("TARGETY3",
            "KLUCZ 3!, TYP 3, ID_TARGET 1(12), OPIS 1(30), OD_DNIA 9, DO_DNIA 9, "
            "AsortP 1(GoodsCodeLength), TRASA 3, ILOSC_PLAN 6, M2_PLAN 6, ILOSC_ZAM 6, ILOSC_REAL 6, "
            "M2_REAL 6, ILOSC_808 6, WART_808 6, DATA_WPISU 11, OPERATOR 1(12), STAT1 1(7)")
        .key("KLUCZ")
        .index("Idx_targety3_1", "TYP;ID_TARGET;TRASA;ASORTP");

    // Production-order headers by warehouse.
    t.table("ZLEC_PROD", "RODZAJ 1(2)!, MAGAZYN 1(WarehouseCodeLength)!, NR_ZLEC 1(InvoiceNumberLength)!, "
                         "DATA_O 11!, DATA_Z 9, WSK_END 3, OPIS 1(40)")
        .key("RODZAJ;MAGAZYN;NR_ZLEC")
        .index("Idx_ZlecProd_1", "RODZAJ;MAGAZYN;WSK_END;NR_ZLEC");

    // Production orders.
    t.table("ZLEC_PR", "NR_PACZKI 3!, RODZAJ 1(2)!, WSK_ARCH 3, WSK_END 3, NR_ZLEC 1(InvoiceNumberLength)!, "
                       "DATA_O 11!")
        .fieldsIf(core::UsesModelColourSize(), "DATA_ZW 11")
        .fields("TERMIN 11, DATA_Z 9, OPIS 1(40), OPIS2 1(40), OPIS3 1(40), "
                "NR_ZAMOW 1(InvoiceNumberLength), KOD 3")
        .fieldsIf(core::UsesProductionMachines(),
                  "MAGAZYN 1(WarehouseCodeLength), Asort 1(GoodsCodeLength), ID_RECEPT 1(16), "
                  "NR_MASZYNY 1(10), ZMIANA 1(1), NR_BRYGADY 1(4), CYKL 6, KROTNOSC 6, Postoje 6, "
                  "PARTIA 1(InvoiceNumberWidth+2), UWAGI1 1(40), UWAGI2 1(40)")
        .fields("ILOSC 6, WSE 6, WSK 6, WCE 6, WCK 6, WRE 6, WRK 6, BYL_SUR 5, BYL_DOD 5, BYL_Akord 5, "
                "BYL_Etyk 5, BYL_SAMOLEP 5, BYL_WSZYWKA 5, PRZESZYCIE 5, BYL_ZAM_SUR 5, BYL_ZAM_DOD 5, "
                "CZAS_PLAN 6, CZAS_POZ 6, KOLEKCJA 1(20), KOMPUTER 3, OPERATOR 1(12), OPERATOR_Z 1(12), "
                "DATA_WPISU 11, FLAGA1 3, IDZ 1(4), Wybor 3")
        .key("NR_PACZKI")
        .index("idx_ZlecPr", "RODZAJ;NR_ZLEC")
        .index("idx_ZlecPr1", "NR_ZLEC")
        .index("idx_ZlecPr2", "WSK_END;NR_ZLEC")
        .index("idx_ZlecPr3", "DATA_O;NR_ZLEC")
        .indexIf(core::UsesProductionMachines(), "idx_ZlecPr4", "NR_MASZYNY;WSK_END;NR_ZLEC")
        .index("idx_ZlecPr5", "RODZAJ;WSK_ARCH;WSK_END;DATA_O;NR_ZLEC");

    // Production-order texts.
    t.table("ZLEC_TXT", "KLUCZ 3!, NR_PACZKI 3, RODZAJ 1(2)!, NR_ZLEC 1(InvoiceNumberLength)!, OPIS 1(40)")
        .key("KLUCZ")
        .index("idx_ZlecTxt1", "NR_PACZKI")
        .index("idx_ZlecTxt2", "RODZAJ;NR_ZLEC");

    // Orders behind a production order.
    t.table("ZLEC_ZAM",
            "KLUCZ 3!, NR_PACZKI 3, RODZAJ 1(2), WSK_END 3, NR_ZLEC 1(InvoiceNumberLength), "
            "DATA_O 9, DATA_Z 9, NR_ZAMOW 1(InvoiceNumberLength), KOD 3, DATA 9, Termin_Dostawy 9, "
            "KOMPUTER 3, OPERATOR 1(4)")
        .key("KLUCZ")
        .index("idx_ZLPZAM1", "RODZAJ;NR_ZLEC;DATA_O")
        .index("idx_ZLPZAM2", "RODZAJ;NR_ZAMOW")
        .index("idx_ZLPZAM3", "NR_PACZKI");

    // Finished goods of production orders.
    t.table("ZLEC_WG",
            "KLUCZ 3!, NR_PACZKI 3, WSK_ARCH 3, RODZAJ 1(2), WSK_END 3, "
            "NR_ZLEC 1(InvoiceNumberLength), Asort_WG 1(GoodsCodeLength), ID_RECEPT 1(16), ROBR 3, "
            "DATA_O 9")
        .fieldsIf(core::UsesModelColourSize(), "DATA_ZW 11, ZMIANA 1(1)")
        .fields("TERMIN 9, DATA_Z 9, ILOSC 6, ILOSC_ZDANA 6, MAGAZYN 1(WarehouseCodeLength), DATA 9, "
                "NR_DOK 1(InvoiceNumberLength), TYP_SKL 3, KOMPUTER 3, OPERATOR 1(4), NR_PACZKI2 3, "
                "DATA_WPISU 11, WSE 6, WSK 6, WCE 6, WCK 6, WRE 6, WRK 6")
        .key("KLUCZ")
        .index("idx_ZLPWG1", "RODZAJ;NR_ZLEC;ASORT_WG;ROBR")
        .index("idx_ZLPWG2", "RODZAJ;ASORT_WG;ROBR")
        .index("idx_ZLPWG3", "NR_PACZKI")
        .index("idx_ZLPWG4", "RODZAJ;WSK_END;ASORT_WG")
        .index("idx_ZLPWG6", "RODZAJ;WSK_END;DATA_O;NR_ZLEC")
        .index("idx_ZLPWG7", "ASORT_WG")
        .index("idx_ZLPWG8", "WSK_ARCH")
        .indexIf(core::UsesModelColourSize(), "idx_ZLPWG9", "RODZAJ;ASORT_WG;DATA_ZW;NR_ZLEC");

    // Material movements and operations of production orders.
    t.table("ZLEC_OBR",
            "KLUCZ 3!, NR_PACZKI 3, RODZAJ 1(2), WSK_ARCH 3, TYPAS 3, WSK_END 3, "
            "NR_ZLEC 1(InvoiceNumberLength), ROBR 2, DATA_O 9, TERMIN 9, DATA_Z 9, ID_RECEPT 1(16), "
            "Asort_WG 1(GoodsCodeLength), Asort 1(GoodsCodeLength)")
        .fieldsIf(core::UsesModelColourSize(), "Asort_Mag 1(GoodsCodeLength)")
        .fields("ILOSC 6, ILOSC_ZDANA 6, ILOSC_Jedn 6, ILOSC_NORMA 6, CENA 6, NR_Z 3, TYP_SKL 3, DATA 9, "
                "NR_DOK 1(InvoiceNumberLength), RODZ_DOK 1(4), MAGAZYN 1(WarehouseCodeLength), "
                "FAZA 1(WarehouseCodeLength), KOMPUTER 3, NR_PACZKI2 3, OPERATOR 1(12), LP 3, ETAP 1(2), "
                "PARTIA 1(InvoiceNumberWidth+2)")
        .key("Klucz")
        .index("idx_ZLPOBR", "RODZAJ;TYPAS;NR_ZLEC;Robr;Asort")
        .index("idx_ZLPOBR1", "RODZAJ;TYPAS;Asort;DATA_Z;NR_ZLEC")
        .index("idx_ZLPOBR2", "NR_PACZKI;TYPAS;ROBR;")
        .index("idx_ZLPOBR3", "RODZAJ;TYPAS;WSK_END;DATA_O;NR_ZLEC")
        .index("idx_ZLPOBR4", "RODZAJ;NR_ZLEC;Asort;ROBR")
        .index("idx_ZLPOBR5", "NR_PACZKI;ASORT_WG;ROBR")
        .index("idx_ZLPOBR6", "ASORT_WG")
        .index("idx_ZLPOBR7", "RODZAJ;Asort;DATA_Z")
        .index("idx_ZLPOBR8", "RODZAJ;WSK_END;Asort")
        .index("idx_ZLPOBR9", "MAGAZYN;WSK_END;TYPAS;NR_ZLEC;Asort")
        .index("idx_ZLPOBR10", "NR_PACZKI2")
        .index("idx_ZLPOBR11", "WSK_ARCH")
        .index("idx_ZLPOBR12", "RODZAJ;TYPAS;TYP_SKL;DATA")
        .index("idx_ZLPOBR13", "RODZAJ;FAZA;TYPAS;DATA;TYP_SKL")
        .index("idx_ZLPOBR14", "RODZAJ;MAGAZYN;TYPAS;NR_ZLEC;Asort");

    // Production-order table with masses, yield and losses.
    t.table("ZLECPROD",
            "NRZLEC 1(8), Asort 1(6), MASA_WSAD 6, MASA_SUR 6, MASA_DOD 6, IL_PLAN 6, IL_ZREAL 6, "
            "DATA_OPEN 9, TERMIN 9, DATA_CLOSE 9, M_SUR_R 6, M_WSAD_R 6, WYDAJ 6, STRATY 6, "
            "RECEPT 1(9), WYDAJ_PL 6, STRATY_PL 6, TYP_PROD 3, KOJEDN 6");

    // Production stock movements.
    t.table("ZLEC_MAGP", "KLUCZ 3!, NR_PACZKI 3, RODZAJ 1(2), WSK_ARCH 3, TYP 1(1), NR_ZLEC 1(20), "
                         "Asort 1(GoodsCodeLength), Data 9, Przychod 6, Rozchod 6, NR_DOK 1(20)!, "
                         "OPERATOR 1(10)!")
        .key("KLUCZ")
        .index("idx_ZLPMP", "Rodzaj;TYP;Asort;Data")
        .index("idx_ZLPMP1", "NR_PACZKI;Asort;TYP")
        .index("idx_ZLPMP2", "Rodzaj;NR_ZLEC;Asort;TYP")
        .index("idx_ZLPMP3", "WSK_ARCH")
        .index("idx_ZLPMP4", "Rodzaj;DATA;NR_ZLEC")
        .index("idx_ZLPMP5", "Rodzaj;NR_ZLEC;TYP");

    // Production activities.
    t.table("ZLEC_LCZYN", "RODZAJ 1(2)!, ID 1(3)!, OPIS 1(40), TYP 1(1)").key("RODZAJ;ID");

    // Machines.
    t.table("NMASZYNY", "RODZAJ 1(2)!, NR_MASZYNY 1(10)!, Nazwa 1(30)").key("RODZAJ;NR_MASZYNY");

    // Machine work reports.
    t.table("PMASZYNY",
            "KLUCZ 3!, ROKMC 1(7), RODZAJ 1(2), TYP 1(1), LP 3, NR_PACZKI 3, "
            "MAGAZYN 1(WarehouseCodeLength), KIERUNEK 1(WarehouseCodeLength), RODZ_DOK 1(4), "
            "NR_RAPORTU 1(InvoiceNumberLength), NR_DOK 1(InvoiceNumberLength), "
            "NR_ZLEC 1(InvoiceNumberLength), LOKALIZACJA 1(6), DATA 9, ZMIANA 1(1), "
            "NR_MASZYNY 1(10), NR_BRYGADY 1(4), Czas_pracy 6, Postoje 6, KOMPUTER 3, ZAKLAD 1(3), "
            "OPERATOR 1(4)")
        .key("KLUCZ")
        .index("idx_ZLPPDM1", "ROKMC;Rodzaj;TYP;NR_RAPORTU;NR_DOK");

    // The carcass-breakdown tables.
    if (!core::UsesCarcassBreakdown()) return;

    // Breakdown types.
    t.table("R_TYPY", "TYP 1(3)!, NAZWA 1(40)").key("TYP");

    // Breakdown types per phase.
    t.table("R_TYPFAZ", "FAZA 1(3)!, TYP 1(3)!, IND 3, IND1 3").key("FAZA;TYP");

    // Items per breakdown type.
    t.table("R_ASTYP", "FAZA 1(3)!, TYP 1(3)!, ASORT 1(20)")
        .key("FAZA;TYP;ASORT")
        .index("idx_R_ASTYP1", "FAZA;ASORT");

    // Breakdown kinds.
    t.table("R_RODZAJE", "RODZAJ 1(3)!, NAZWA 1(40)").key("RODZAJ");

    // Breakdown kinds per phase.
    t.table("R_RODZFAZ", "FAZA 1(3)!, RODZAJ 1(3)").key("FAZA;RODZAJ");

    // Items per breakdown kind.
    t.table("R_ASRODZ", "FAZA 1(3)!, RODZAJ 1(3)!, ASORT 1(20), ILOSC_RBG 6")
        .key("FAZA;RODZAJ;ASORT")
        .index("R_ASRODZ1", "FAZA;ASORT");

    // Breakdown groups.
    t.table("R_GRUPY", "GRUPA 1(3)!, NAZWA 1(40)").key("GRUPA");

    // Breakdown groups per kind.
    t.table("R_GRUPRODZ", "FAZA 1(3)!, RODZAJ 1(3)!, GRUPA 1(3)!, ILOSC_RBG 6")
        .key("FAZA;RODZAJ;GRUPA")
        .index("idx_R_GRUPYRODZ1", "FAZA;GRUPA");

    // Items per breakdown group.
    t.table("R_ASGRUP", "FAZA 1(3)!, RODZAJ 1(3)!, GRUPA 1(3)!, ASORT 1(20)!")
        .key("FAZA;RODZAJ;GRUPA;ASORT")
        .index("idx_R_ASGRUP1", "FAZA;ASORT");

    // Breakdown percentage table.
    t.table("R_TABELA", "FAZA 1(3)!, RODZAJ 1(3)!, GRUPA 1(3)!, TYP 1(3)!, PROCTYP 6, WSK_WART 6, WARTOSC 6")
        .key("FAZA;RODZAJ;GRUPA;TYP");

    // Breakdown calculation.
    t.table("R_KALKUL",
            "KLUCZ 3!, FAZA 1(3), RODZAJ 1(3), RO 3, GRUPA 1(3), ASORT 1(20), TYP 1(3), PROCTYP 6, "
            "WSK_WART 6, ILOSC 6, CENA 6, WARTOSC 6, CENA_TKW 6, KOSZT_ROBO 6, KOSZT_WYDZ 6, "
            "KOSZT_STALY 6")
        .key("KLUCZ")
        .index("idx_RKalkul1", "FAZA;RO;RODZAJ;GRUPA;TYP;ASORT");

    // Labour analysis by group, with the numbered value columns POLE000 to POLE040.
    TableBuilder labour = t.table("R_ROBO", "GRUPA 1(3)!, NAZWA 1(40), RAZEM 6");
    // The columns are added in a loop because their names are computed, and the builder is kept in
    // a variable so that each pass extends the same table. The upper bound is inclusive: 0 to 40
    // gives 41 columns, which with GRUPA, NAZWA and RAZEM makes 44. Changing the bound changes the
    // table's definition, so code that walks the POLE columns must use the same range.
    for (int i = 0; i <= 40; ++i)
        labour.field(numbered("POLE", i), ftFloat);
    // The key rests on GRUPA alone, so a group has a single row and its values spread sideways
    // over the POLE columns. Another value for a group therefore needs another column, not another
    // row.
    labour.key("GRUPA");

    // Labour analysis by group and item: a pair WSKnnn, POLEnnn for each number 000 to 030.
    TableBuilder analysis = t.table("R_ROBANAL", "RO 3!, GRUPA 1(3)!, ASORT 1(20), NAZWA 1(40), RAZEM 6");
    // This range ends at 30, not at 40 as in R_ROBO, so the 31 passes add 62 columns. POLE031 to
    // POLE040 have no counterpart here, and code that carries values between the two tables by
    // column number must stop at 030.
    for (int i = 0; i <= 30; ++i) {
        // The shared counter is what ties a pair together: pass 7 adds WSK007 and then POLE007.
        // Nothing else in the definition links the two, so both calls must keep using the same
        // number.
        analysis.field(numbered("WSK", i), ftFloat);
        // Adding this column in the same pass keeps each pair side by side, giving WSK000,
        // POLE000, WSK001, POLE001 and so on. Two separate loops would declare the same names but
        // in a different column order.
        analysis.field(numbered("POLE", i), ftFloat);
    }
    // The plain WSK carries no number and is a column of its own, distinct from WSK000 to WSK030;
    // a search by the prefix WSK finds it as well. Declared after the loop, it follows POLE030 and
    // brings the table to 68 columns: 5 at the start, 62 from the loop and this one. The key has
    // three parts, so a group can hold many items, and the same group and item can appear again
    // under another RO.
    analysis.fields("WSK 3").key("RO;GRUPA;ASORT");
}

} // namespace schema
