// Definitions of price names, discounts and price lists, commissions, foreign goods codes,
// warehouses, document kinds and sales blocks. The master-data group builds them.
#include "schema/tables/TradeTables.h"

#include "core/params/InstallationProfile.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

// Declares pricing, commission, warehouse and sales-block tables through the caller's
// ModuleTables, so the definitions join whatever group the caller is building. Each chain stands
// alone and shares only the size names inside its literals. Switches change two tables: RABATY may
// gain KOSZT_PROM, and KIERUNKI several columns, with VPARTIE and ODKIEDY_VP2 present when either
// batch switch is on. Keys and indexes here name only unswitched columns, so they hold in every
// installation. The LOG_ tables declare no key, which lets one code have many history rows.
// LOG_RABATY pairs values with OLD_ columns, so a newly logged discount column needs both.
void definePriceAndWarehouseTables(ModuleTables& t) {
    // Price names.
    t.table("NAZCENY",
            "ID 1(2)!, LP 2, Nazwa 1(20), Nazwa_Cennik 1(12), Sym_Waluty 1(5), CzyVat 5, Promocja 5, "
            "CGrupa 5, PROCENT 6, Wzor 1(150), Operator 1(150), Uprawnieni 1(250), CenaDOS 3, "
            "CenaBDG 3, CenaBDGI 3, BLOK_DATA 9, IMPP 3")
        .key("ID")
        .index("idx_NazcenyLP", "LP");

    // Price changes.
    t.table("ACENY", "LOGUZ 1(20)!, ID 1(2)!, Zak 5, Sprz 5, Mag 5").key("LOGUZ;ID");

    // Change history of price names.
    t.table("LOG_NAZCENY", "ID 1(3), OPERATOR 1(12), KIEDY 11, Opis 1(20), Pole 1(15), WARTOSC 1(100), "
                           "OLD_WART 1(100)");

    // Discounts.
    t.table("RABATY", "KLUCZ 3!, KOD 3, ASORT 1(GoodsCodeLength), GRUPA 1(GoodsGroupLength), "
                      "GRUPA2 1(ProductGroup2Width), CENA 6, CENA_WAL 6, UPUST 6, OD_DNIA 9, DO_DNIA 9, "
                      "ILOSC 6, NR_GRP 3, OPERATOR 1(12), DATA_WPISU 11, ID_AKCJI 1(12), EMARZA 6, EILOSC 6, "
                      "STATUS 3, BRAC_UPUST 3, ZNACZNIK 1(2), NrCeny 1(PriceNumberWidth), limitD 6, limitM 6")
        // What a promotion leaflet cost: spread over its customers on a supplier's invoice.
        .fieldsIf(core::UsesExtraCostTypes(), "KOSZT_PROM 6")
        .key("KLUCZ")
        .index("idx_RabatykodAsortGrupa", "KOD;ASORT;GRUPA")
        .index("idx_RabatyGRP", "NR_GRP;ASORT;OD_DNIA")
        .index("idx_RabatyDoDnia", "ASORT;DO_DNIA");

    // Promotion settlements.
    t.table("ROZL_PROM",
            "KLUCZ 3!, KTO_WNOSI 1(20), ID_AKCJI 1(12), ASORT 1(20), ASORTP 1(20), TRASA 3, "
            "NR_GRP 3, KOD 3, PLATNIK 3, OD_DNIA 9, DO_DNIA 9, STATUS 3, ILOSC_PLAN 6, ILOSC_ZREA 6, "
            "PROCENT 6, ILOSC_PRZE 6, WARS_PRZED 6, ILOSC_SPRZ 6, WART_SPRZ 6, M2_PRZED 6, "
            "M2_OKRES 6, KOSZT_PROM 6, EFEKT_SPRZ 6, WSK_END 3")
        .key("KLUCZ")
        .index("idx_RozlProm1", "ID_AKCJI");

    // Marketing discounts.
    t.table("RABATY_MAR",
            "KLUCZ 3!, RP 3, KOD 3, TYPKODU 3, ASORT 1(GoodsCodeLength), GRUPA 1(GoodsGroupLength), "
            "GRUPA2 1(ProductGroup2Width), GR_RETRO 1(2), CENA 6, CENA_WAL 6, UPUST 6, OD_DNIA 9, "
            "DO_DNIA 9, UPUST1 6, UPUST2 6, UPUST3 6, UPUST4 6, UPUST5 6, PROG1 6, PROG2 6, PROG3 6, "
            "PROG4 6, PROG5 6, METODA 3, ILOSC 6, NR_GRP 3, NR_PRZ 3, OPERATOR 1(12), DATA_WPISU 11, "
            "ID_AKCJI 1(12), EMARZA 6, EILOSC 6, STATUS 3, KOSZT_PROM 6, RILOSC 6, ZNACZNIK 1(2)")
        .key("KLUCZ")
        .index("idx_RabatyMarkodAsortGrupa", "KOD;ASORT;GRUPA")
        .index("idx_RabatyMarDoDnia", "ASORT;DO_DNIA")
        .index("idx_RabatyMarTypKodu", "TYPKODU;KOD;ASORT;GRUPA")
        .index("idx_RabatyMarTypKoduRp", "TYPKODU;RP;KOD");

    // Second price list.
    t.table("CENNIK2", "KLUCZ 3!, NR_GRP 3, DATA 9, OD_DNIA 9, DO_DNIA 9, KOD 3, ASORT 1(GoodsCodeLength), "
                       "GRUPA 1(GoodsGroupLength), CENA 6, UPUST_FA 6, UPUST_M 6, UPUST_TR 6, UPUST_TRI 6, "
                       "UPUST_T 6, UPUST_P 6, UPUST_MAR 6, ID_AKCJI 1(12), KOSZT_PROM 6")
        .key("KLUCZ")
        .index("idx_Cennik2_1", "KOD;ASORT;GRUPA");

    // Third price list.
    t.table("CENNIK3", "KLUCZ 3!, TYP 1(4), NR_GRP 3, DATA 9, OD_DNIA 9, DO_DNIA 9, KOD 3, PLATNIK 3, "
                       "ASORT 1(GoodsCodeLength), GRUPA 1(GoodsGroupLength), UPUST_M 6, UPUST_TR 6, "
                       "UPUST_TRKG 6, UPUST_T 6, UPUST_P 6")
        .key("KLUCZ")
        .index("idx_Cennik3_1", "KOD;ASORT;GRUPA");

    // Marketing commissions.
    t.table("PROW_MAR", "KLUCZ 3!, ROKMC 1(7), TYPKODU 3, KOD 3, PLATNIK 3, NR_GRP 3, RP 3, "
                        "ASORT 1(GoodsCodeLength), GRUPA 1(GoodsGroupLength), GRUPA4 1(4), GR_RETRO 1(2), "
                        "ILOSC 6, WARTOSC 6, PROWIZJA 6, PROWIZJA_KG 6, PROCENT 6, TYP_REKORDU 3, METODA 3, "
                        "OD_DNIA 9, DO_DNIA 9")
        .key("KLUCZ")
        .index("idx_ProwMarkKodRP", "ROKMC;TYPKODU;KOD;RP;ASORT")
        .index("idx_ProwMarkodAsortGrupa", "KOD;ASORT;GRUPA")
        .index("idx_ProwMarTRkodAsortGrupa", "TYP_REKORDU;KOD;ASORT;GRUPA")
        .index("idx_ProwMarkRokMc_1", "ROKMC;KOD;TYP_REKORDU;RP;GRUPA")
        .index("idx_ProwMarkRokMc_2", "ROKMC;TYP_REKORDU;TYPKODU;RP;NR_GRP;KOD");

    // Change history of discounts.
    t.table("LOG_RABATY",
            "KOD 3, OPERATOR 1(12), KIEDY 11, Opis 1(20), ID_AKCJI 1(15), ASORT 1(GoodsCodeLength), "
            "GRUPA 1(GoodsGroupLength), OLD_GRUPA 1(GoodsGroupLength), OLD_ASORT 1(GoodsCodeLength), "
            "UPUST 6, OLD_UPUST 6, CENA 6, OLD_CENA 6, OD_DNIA 9, OLD_OD_DNIA 9, DO_DNIA 9, "
            "OLD_DO_DNIA 9, NR_GRP 3, OLD_NR_GRP 3, MARZA 6, OLD_MARZA 6, KOSZT 6, OLD_KOSZT 6");

    // Foreign goods codes of contractors.
    t.table("OBCYAS", "KOD 3!, ASORT 1(GoodsCodeLength)!, KOD_ODB 1(15), Nazwa_ODB 1(60), Nazwa_ODB2 1(40), "
                      "KOD_EAN 1(14), NAKG 1(1), MDLS 1(15)")
        .key("KOD;ASORT")
        .index("idx_ObcyAs1", "KOD;KOD_ODB")
        .index("idx_ObcyAsE", "KOD_EAN;asort");

    // Change history of foreign goods codes.
    t.table("LOG_OBCYAS", "ID 3, OPERATOR 1(12), KIEDY 11, KOD 3!, ASORT 1(GoodsCodeLength)!, KOD_ODB 1(15), "
                          "Nazwa_ODB 1(60), KOD_EAN 1(14), UWAGI 1(20)");

    // Warehouses.
    t.table("KIERUNKI", "Kierunek 1(WarehouseCodeLength)!, Nazwa 1(60), WSK 1(1), rej 3, Operator 1(12), "
                        "ZAKLAD 1(3), Wzor 1(50), Metoda 2, PARTIE 2, OD_KIEDYPARTIE 9")
        .fieldsIf(core::UsesBatchDescriptions() || core::UsesWarehouseBatches(), "VPARTIE 2, ODKIEDY_VP2 9")
        .fieldsIf(core::UsesProductionOrderNumbers(), "ZLEC 3")
        .fields("ODKIEDY_FIFO2 9, RN 2, Czy_razem 2, Wybor 5, MASKA_ASOR 1(30), LOKALIZACJA 1(4), "
                "CZY_MWG 3, MAG_PRZYPRAW 3, WARTRWCZAK 5, Uprawnieni 1(250), CZY_MINUS 5, KOD 3, "
                "SWRPZ_PART 5, TYPKIER 1(1), MozeBlok 1(250), WARUN_ASORT 1(30), MAG_T 1(6), "
                "Nieaktywny 2, MPK 3, NR_STEMPLA 3, rejS 3")
        .fieldsIf(core::UsesCartonWarehouses(), "MAG_KARTON 3")
        .fieldsIf(core::UsesWarehouseFtpFlag(), "FTP 3")
        .fields("NR_WETER 1(20)")
        .key("KIERUNEK");

    // Warehouse goods in currency.
    t.table("KIERASWAL", "MAGAZYN 1(WarehouseCodeLength)!, KJ 1(1)!, Nazwa 1(20)").key("MAGAZYN;KJ");

    // Warehouses of issue.
    t.table("KIERPOB", "KIERPOB 1(WarehouseCodeLength)!, Nazwa 1(30)").key("KIERPOB");

    // Warehouse locks.
    t.table("MAG_BLOK",
            "ROKMC 1(7)!, MAGAZYN 1(WarehouseCodeLength)!, OPERATOR 1(30), BLOKADA 3, KIEDY 11(30)")
        .key("ROKMC;MAGAZYN");

    // Kinds of warehouse documents.
    t.table("RODZDOK", "Rodz_dok 1(4)!, Nazwa 1(40), Robr 3, TYP 1(6), REJ 3, AGREGDOK 3, DRBEZCEN 3, "
                       "Zuzycie 1(1), RC 1(1), Ksieg 2, PlikDruk 1(8), Operator 1(150), HDI 3")
        .key("RODZ_DOK");

    // Sales blocks of contractors.
    t.table("BLOKADY",
            "KLUCZ 3!, DATA 9, Kod 3, Grupa 1(3), DATA_FAKTURY 9, NR_FAKTURY 1(InvoiceNumberWidth), "
            "TERM_ZAPL 9, DNI_ZWLOKI 3, SALDO_FA 6, Status 3, Status2 3, DATA_ZDJECIA 9")
        .key("KLUCZ")
        .index("idx_BlokadyKodDataNrFa", "KOD;DATA_FAKTURY;NR_FAKTURY;STATUS")
        .index("idx_BlokadyKod", "DATA;KOD")
        .index("idx_BlokadyKodData", "KOD;Status;Data;DATA_ZDJECIA");
}

} // namespace schema
