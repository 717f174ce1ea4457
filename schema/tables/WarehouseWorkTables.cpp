// Definition group: stock report work tables, reservations, identification documents of
// animal-product shipments, the consignment-note layout, stock logs, the stock documents of a year
// (MAGA), batches and first-in-first-out layers.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/AuxiliaryStep.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

// Several work tables are shared by workstations and keep their rows apart by KOMPUTER. It leads
// the key of TSTPOJ, TSTANMAG, TSTMAG_K, TSTANMAG1 and TEMPIK_KAMPART, so workstations 4 and 7 can
// both hold a row for the same warehouse and item. TFIFOMAG is keyed by KLUCZYK alone and has
// KOMPUTER first in its indexes instead. Queries and deletes on these tables therefore need the
// workstation number, or they touch another station's rows. TEMP_KAMPART has no KOMPUTER column,
// and its key allows one row per warehouse, item and batch in the whole table.
void TdmStartBazy::DefineWarehouseWorkTables() {
    // MAGA below takes its order-number column from two branches that exclude each other. With
    // UsesProductionOrders() on, it gets NR_Zlec and ROZLEC, and the machine columns if
    // UsesProductionMachines() is on as well. With it off, UsesProductionOrderNumbers() adds
    // NR_ZLEC alone. When both options are on, only the first branch applies, so the column is not
    // added twice; dropping the negation would define it twice. Key and index lists often spell
    // columns in another letter case than the field list, such as klucz for KLUCZ, so code that
    // compares these names has to ignore case.
    ModuleTables t(*this);

    // Work table of container balances per contractor.
    t.table("TSTPOJ", "KOMPUTER 3!, KOD 3!, Asort 1(GoodsCodeLength)!, NazwaOdb 1(50), NazwaPoj 1(40), SP 6, "
                      "WYDANO 6, ZWROCONO 6, STAN 6, STANOBRPOJ 6, TRASA 3, KOD2 3")
        .key("KOMPUTER;KOD;ASORT");

    // Work table of first-in-first-out stock layers.
    t.table("TFIFOMAG",
            "KLUCZYK 3!, KOMPUTER 3!, Magazyn 1(WarehouseCodeLength)!, Asort 1(GoodsCodeLength)!, "
            "Data 9, WSK8 3, CENA 6, CENA2 6, AsortP 1(GoodsCodeLength), ILOSC 6, ILOSC_WEJ 6, "
            "WARTOSC 6, WSK 3, WSK2 3, ILOSC2 6, TEMP_ILOSC 6, Partia 1(22), NR_DOK 1(20), "
            "NUMFAK 1(InvoiceNumberWidth), KIERUNEK 1(WarehouseCodeLength), WSK3 3, "
            "NR_SERYJNY 1(40), KLUCZMAGA 3")
        .key("KLUCZYK")
        .index("idx_TFIMAG", "KOMPUTER;Magazyn;Asort;DATA;WSK8;CENA")
        .index("idx_TFIMAG1", "KOMPUTER;Magazyn;Asort;CENA")
        .index("idx_TFIMAG2", "KOMPUTER;Magazyn;Asort;NR_DOK");

    // Work table of stock by batch and price.
    t.table("TSTANMAG", "KOMPUTER 3!, Magazyn 1(WarehouseCodeLength)!, Asort 1(GoodsCodeLength)!, Data 9!, "
                        "Partia 1(20)!, CENA 6!, KLUCZYK 3!, AsortP 1(GoodsCodeLength), ILOSC 6, WARTOSC 6, "
                        "ILOSC2 6, JM 1(3), GRUPA 1(GoodsGroupLength), NAZWA 1(40)")
        .key("KOMPUTER;MAGAZYN;ASORT;DATA;PARTIA;CENA;KLUCZYK");

    // Work table of stock per warehouse and item.
    t.table("TSTMAG_K", "KOMPUTER 3!, Magazyn 1(WarehouseCodeLength)!, Asort 1(GoodsCodeLength)!, WSK 3!, "
                        "ILOSC 6, ILOSC2 6, CENA 6, WARTOSC 6, AsortP 1(GoodsCodeLength), PARTIA 1(20)")
        .key("KOMPUTER;MAGAZYN;ASORT;WSK");

    // Work table of the stock movement report.
    t.table("TSTANMAG1",
            "KOMPUTER 3!, Magazyn 1(WarehouseCodeLength)!, Asort 1(GoodsCodeLength)!, TYP 3!, "
            "KLUCZYK 3!, Data 9, Kierunek 1(WarehouseCodeLength), NUMFAK 1(InvoiceNumberWidth), "
            "CENA 6, I_STP 6, W_STP 6, I_STK 6, W_STK 6, ILOSC1 6, WARTOSC1 6, ILOSC2 6, WARTOSC2 6, "
            "WART_ZAK 6, ROZNICA 6, ROBR 3, NAZWA 1(40), JM 1(3), GRUPA 1(GoodsGroupLength), "
            "PARTIA 1(20), KOD 3, I_SK 6, W_SK 6")
        .key("KOMPUTER;MAGAZYN;ASORT;TYP;KLUCZYK")
        .index("idx_TStanMag1", "KLUCZYK");

    // Stock reservations.
    t.table("REZERWACJA", "KLUCZ 3!, NR_REZ 1(10), DATA 9, Kod 3, STATUS 3!, Magazyn 1(WarehouseCodeLength), "
                          "Asort 1(GoodsCodeLength), Ilosc 7, Cena 7, Procent_upustu 7, Wartosc 7, "
                          "NUMFAK 1(InvoiceNumberWidth)")
        .key("KLUCZ")
        .index("idx_RezAs1", "KOD;STATUS;MAGAZYN;ASORT")
        .index("idx_RezAs2", "STATUS;MAGAZYN;ASORT")
        .index("idx_RezAs3", "NR_REZ");

    // Identification documents of animal-product shipments.
    t.table("HDI", "NR_PACZKI 3!, Kod 3, DATA 9, NR_FAKTURY 1(InvoiceNumberWidth), NUMER 1(15), RYNEK 3, "
                   "OPISTOW1 1(70), OPISTOW2 1(70), DATAZAMR 9, DATAZAMR2 9, DATA_UBOJU 9, DATA_ROZB 9, "
                   "WAGA 6, POCHODZ 1(70), POZYSK 1(70), PARTIE 1(150), DATAWYSYL 9, MPRZEZN1 1(100), "
                   "MPRZEZN2 1(100), MDOSTAWY1 1(100), MDOSTAWY2 1(100), SRTRANSP 1(70), NORMY1 1(70), "
                   "NORMY2 1(70), DATA_WYST 9, GODZ 1(5), KOD_MP 3, RO_OPAK 16, NR_WET 1(40), PLOMBA 1(20), "
                   "NIP 1(20), miejsce_uboju 1(70), miejsce_chowu 1(70)")
        .fieldsIf(core::UsesHdiPackageCounts(), "IL_P1 3, IL_P2 3, IL_P3 3, IL_P4 3, IL_P5 3")
        .key("NR_PACZKI");

    // Texts by date and product group.
    t.table("TXT_H", "DATA 9!, GRUPA 1(GoodsGroupLength)!, TEKST1 1(40), TEKST2 1(40)").key("DATA;GRUPA");

    // Veterinary numbers.
    t.table("HDI_NRWET", "NR_WET 1(40), Uwagi 1(40)").key("NR_WET");

    // Dictionary of the identification documents.
    t.table("HDI_ST", "ID 1(2)!, OPIS 1(30)!, Uwagi 1(30), TRASA 3").index("idx_hdi_st", "ID;OPIS");

    // Transport lines of the identification documents.
    t.table("HDI_K1", "NR_PACZKI 3!, ID 1(2)!, NUMER 1(15), SR_TRANSP 1(30), PRZEWOZ1 1(30), PRZEWOZ2 1(30), "
                      "PRZEWOZ3 1(30), PRZEWOZ4 1(30), DATA_WYST 9, GODZ 1(5), D_UMYCIA 9, G_UMYCIA 1(5)")
        .key("NR_PACZKI;ID");

    // Print layout of the consignment note.
    t.table("DEFCMR", "KLUCZ 3!, LP 3, UWAGI 1(20), Tabela 1(20), SQL 1(80), BAND 1(1), LEWY 3, GORA 3, "
                      "SZER 3, WIELKOSC 3, Wyrownanie 1(1), maska 1(20), CZY_BOLD 1(1)")
        .key("KLUCZ")
        .index("idx_DefCMR1", "LP;Klucz");

    // Change log of stock document lines.
    t.table("LOG_TEMPMAGA", "ID 3, ROKMC 1(7), OPERATOR 1(12), KIEDY 11, NUMFAK 1(InvoiceNumberWidth), "
                            "DATA_FAKTURY 9, ASORT 1(20), ILOSC 6, CENA 6, MAGAZYN 1(5), "
                            "KIERUNEK 1(WarehouseCodeLength), RODZ_DOK 1(5), ROBR 3, UWAGI 1(20)");

    // Log of orders fetched from the file-transfer server.
    t.table("LOG_HZAMFTP",
            "PACZKA 3, OPERATOR 1(12), KIEDY 11, HANDLOWIEC 1(5), UWAGI 1(40), "
            "NR_ZAMOW 1(InvoiceNumberWidth), DATA 9, TERMIN_DOSTAWY 9, ILOSC 6, WARTOSC 6, KOD 3");

    // Batch measures per batch, date and contractor.
    t.table("PARTIE_D",
            "PARTIA 1(20)!, DATA 9!, KOD 3!, AKTYWNA 3, ILOSC 6, A 6, AW 6, A1 6, A1W 6, A2 6, "
            "A2W 6, A3 6, A3W 6, A21 6, A21W 6, A22 6, A22W 6, A31 6, A31W 6, A32 6, A32W 6, A321 6, "
            "A321W 6, A322 6, A322W 6, CZAS 11, PROC 6, PROC2 6, PROC32 6, PRO3 6")
        .key("PARTIA;DATA;KOD");

    // Stock document lines of one year (MAGA and the year). The key and the
    // indexes, named after the year, are set for each year when its table is ensured.
    t.table("MAGA", "KLUCZ 3!, NR_PACZKI 3, ROKMC 1(7), TypZ 2, TypS 2, TypM 2, TypP 2, Kod 3, Kod2 3, "
                    "Platnik 3")
        .fieldsIf(core::IsAgriProcessingProfile(), "KODK 3")
        .fields("Rej 3, Robr 2, FV 2, RF 2, Lp 2, Asort 1(GoodsCodeLength), "
                "DrukAsort 1(GoodsCodeLength), Jm 1(3), Grupa_As 1(GoodsGroupLength), "
                "Magazyn 1(WarehouseCodeLength), Kierunek 1(WarehouseCodeLength), "
                "NUMFAK 1(InvoiceNumberWidth), NR_DOK 1(InvoiceNumberWidth), "
                "Nr_zamow 1(InvoiceNumberWidth), Numpofak 1(InvoiceNumberWidth), Data_faktury 9, "
                "Data_wplywu 9, Data_DWP 9, NR_WZ 1(InvoiceNumberWidth)")
        .fieldsIf(core::UsesProductionOrders(), "NR_Zlec 1(InvoiceNumberWidth), ROZLEC 1(2)")
        .fieldsIf(core::UsesProductionOrders() && core::UsesProductionMachines(),
                  "NR_MASZYNY 1(10), KOD_PRAC 3, ZMIANA 1(1), NR_BRYGADY 1(4), NR_PACZKI2 3")
        .fieldsIf(!core::UsesProductionOrders() && core::UsesProductionOrderNumbers(),
                  "NR_ZLEC 1(InvoiceNumberWidth)")
        .fieldsIf(core::UsesProductKits(), "KOMPLET 1(InvoiceNumberWidth)")
        .fields("Ilosc 7, Ilosc2 7, Ilosc3 7")
        .fieldsIf(core::UsesOrderLineDimensions(), "DLUGOSC 7, SZEROKOSC 7")
        .fields("Nrceny 1(PriceNumberWidth), Cena 7, Cena2 7, Cena_Ewid 7, Cena_UPUST 7, Cena_Netto 7, "
                "Cena_brutto 7, Nrprowizji 2, Procent_upustu 7, Kwota_upustu 7, Wartosc 7, "
                "Wart_Brutto 7, Podatek 7, Wartosc2 7, VAT2 7, Cena_zakupu 7, Wart_zak 7, Cena_zak2 7, "
                "PARTIA 1(InvoiceNumberWidth+2), Data_Part 9")
        .fieldsIf(core::UsesBatchDescriptions(), "TXT_PARTIE 1(50)")
        .fields("DOK_ZAK 1(InvoiceNumberWidth), Nr_zamObce 1(InvoiceNumberWidth), "
                "Konto 1(AccountLength), Lokalizacja 1(4), CMR 1(10), PL_AUTO 1(10), DK_TRAIL 1(10), "
                "Cena_Wal 6, Netto_WALUTA 6, Vat_WALUTA 6, RC 2, Cena_Waluta 7, Wart_Waluta 7, Kurs 7, "
                "SYM_WAL 1(3), Nr_sad 1(18), Rodz_dok 1(4), Data_fakor 9, Term_zapl 9, DATA_POP 9, "
                "Fano 2, Jakplaci 2, KOD_VAT 1(2), STAWKA_VAT 2, CzyZVat 5, Trasa 3, Trasa_log 3, "
                "Komputer 3, Wsk 2, Bylo 2, Operator 1(4), Zatwierdz 1(1), Zatw_operator 1(12), PN 2, "
                "Status_UE 3, Data_wpisu 11, StKn 6, TypAsort 2, WskPartii 5, OBCY_ASORT 1(13), "
                "ZAKLAD 1(3), KLUCZYK 3, KOD_OPAK 1(20), IL_OPAK 3, NR_TATU 1(EarTagNumberWidth), "
                "WBZ 1(1), WPW 1(1), RABAT2 6")
        .fieldsIf(core::UsesReceiptAssessment(), "OCENA_PZ 1(30)")
        .fieldsIf(core::UsesLoyaltyCards(), "NR_KSK 1(13)")
        .fields("Data_waznosci 9")
        .fieldsIf(core::UsesMeatOriginData(),
                  "MIEJSCE1 1(20), MIEJSCE2 1(20), NR_UBOJNI_WE 1(20), NR_ROZBIORU_WE 1(20), Data_uboju 9, "
                  "DATA_ROZB 9")
        .fields("Wczytano 3, K_TYG_N 6, K_TYG_B 6, pef_paczka 3")
        .fieldsIf(core::UsesStockCardPrice(), "C_KARTAS 6")
        .fieldsIf(core::UsesAutoPriceColumn(), "C_AUTO 6")
        .fields("PUNKTACJA 6, Opis 16")
        .fieldsIf(core::UsesBatchListMemo(), "RPARTIE 16")
        // The promotion a sale ran under: its customers share the leaflet's cost.
        .fieldsIf(core::UsesExtraCostTypes(), "ID_AKCJI 1(12)");

    // Batch register.
    t.table("PARTIE",
            "KLUCZ 3!, PARTIA 1(20), NPARTIA 3, TYP 3, KOD 3, DATA 9, DATA_UBOJU 9, DATA_WAZNOSCI 9, "
            "DATA_ROZB 9, DATA_MROZENIA 9, KRAJ_CHOWU 1(20), KRAJ_UBOJU 1(20), NR_UBOJNI_WE 1(20), "
            "NR_ROZBIORU_WE 1(20), PARTIA_SRC 1(20), AKTYWNA 3, PD 3, DATA_FAKTURY 9, "
            "NUMFAK 1(InvoiceNumberWidth), PARTIA_DOST 1(20), ILOSC 6, KIEDY_WPR 11, KTO_WPR 1(12), "
            "KIEDY_AKT 11, KTO_AKT 1(12), UWAGI 1(40), ASORT 1(20)")
        .key("KLUCZ")
        .index("idx_PARTIE1", "PARTIA")
        .index("idx_PARTIE2", "TYP;PARTIA")
        .index("idx_PARTIE3", "PARTIA_SRC")
        .index("idx_PARTIE4", "ASORT;PARTIA");

    // First-in-first-out layers of stock document lines.
    t.table("FIFORMAGA",
            "KLUCZ 3!, KLUCZMAGA 3, Asort 1(GoodsCodeLength), Data 9, Ilosc 7, Cena 7, WART_ZAK 7")
        .key("klucz")
        .index("idx_PMagaFifo1", "KLUCZMAGA");

    // Batch balances per warehouse and item.
    t.table("KAMPART",
            "MAGAZYN 1(WarehouseCodeLength), ASORT 1(GoodsCodeLength), PARTIA 1(InvoiceNumberWidth), "
            "DATA 9, PRZYCHOD 7, ROZCHOD 7, WSK_END 7")
        .key("MAGAZYN;ASORT;PARTIA")
        .index("idx_KamPart1", "MAGAZYN;ASORT;WSK_END");

    // Work table of batch movements.
    t.table("TEMP_KAMPART1", "KOMPUTER 3, MAGAZYN 1(WarehouseCodeLength), ASORT 1(GoodsCodeLength), "
                             "PARTIA 1(InvoiceNumberWidth), DATA 9, ROBR 3, ILOSC 7, CENA 7");

    // Work table of batch balances.
    t.table("TEMP_KAMPART",
            "MAGAZYN 1(WarehouseCodeLength)!, ASORT 1(GoodsCodeLength)!, "
            "PARTIA 1(InvoiceNumberWidth), DATA 9, PRZYCHOD 7, ROZCHOD 7, ILOSC 7, WARTOSC 7, "
            "CENA 7, WSK_END 7, WSK_INW 3, DATA_PART 9")
        .key("MAGAZYN;ASORT;PARTIA")
        .index("idx_TKamPart1", "MAGAZYN;ASORT;WSK_END");

    // Work table of batch balances per workstation.
    t.table("TEMPIK_KAMPART",
            "KOMPUTER 3!, MAGAZYN 1(WarehouseCodeLength)!, ASORT 1(GoodsCodeLength)!, "
            "PARTIA 1(InvoiceNumberWidth)!, DATA 9, PRZYCHOD 7, ROZCHOD 7, ILOSC 7, WARTOSC 7, "
            "CENA 7, WSK_END 7, DATA_PART 9")
        .key("KOMPUTER;MAGAZYN;ASORT;PARTIA")
        .index("idx_TKamPart451", "KOMPUTER;MAGAZYN;ASORT;WSK_END");

    // Batches per warehouse and item.
    t.table("MAGPART", "KLUCZ 3!, Magazyn 1(WarehouseCodeLength), PARTIA 1(InvoiceNumberWidth+2), Data 9, "
                       "Asort 1(GoodsCodeLength), ROBR 3, Ilosc 7, Ilosc2 7, NUMFAK 1(InvoiceNumberWidth), "
                       "Cena 7, WSK 2, PN 2, DataKoniec 9, Data_Waznosci 9, WSK_ARCH 3")
        .key("klucz")
        .index("idx_MagPart1", "magazyn;asort;partia")
        .index("idx_MagPart2", "magazyn;asort;WSK;partia;ROBR")
        .index("idx_MagPart3", "WSK_ARCH;magazyn;asort;partia")
        .index("idx_MagPart4", "WSK_ARCH;magazyn;asort;WSK;partia;ROBR")
        .index("idx_MagPart5", "WSK_ARCH;magazyn;asort;DATA");
}

// This table is built and handed to ensure in one statement through the auxiliary step, so it is
// not among the definitions that DefineWarehouseWorkTables registers, and a change there does not
// affect it. No column is marked as required and there is neither a key nor an index, so the table
// itself does not stop repeated rows. That fits a split: an issue of 10 units covered by 6 from
// one batch and 4 from another takes two rows, which may carry the same KLUCZ and differ in PARTIA
// and ILOSC. Code that fills it must avoid unwanted duplicates itself.
void ensureStockIssueWorkTables(AuxiliaryStep& s) {
    // The batches an issue is split over: rows of one posting, read by
    // nothing else, so they live in a global temporary table and two issues
    // posted at once never see each other's batches.
    s.ensure(s.table("TEMP_SPRZ1", "KOMPUTER 3, KLUCZ 3, STAN 6, PARTIA 1(InvoiceNumberWidth), DATA 9, "
                                   "DOK_ZAK 1(InvoiceNumberWidth), CENA 6, ILOSC 6, STAN_WEJ 6"));
}

} // namespace schema
