// Definition group: sales and purchase orders, their side tables and the orders and invoices
// received electronically.
#include "schema/checks/SchemaOptions.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

// Declares the order side of the database, from reminders and order remarks through sales and
// purchase orders to invoices received electronically. One ModuleTables object starts each table,
// and the chained calls add columns, a key and indexes to that table. Sales and purchase orders
// are split into line tables (ZAMSPRZ, ZAMZAK) and header tables (ZZAMSPRZ, ZZAMZAK). NR_PACZKI
// ties them together: it is the key of a header and an indexed column of its lines. Installation
// switches add columns at fixed places in a chain, so the shape of ZAMSPRZ and ZZAMSPRZ differs
// between installations, and code that uses those columns must test the same switch.
void TdmStartBazy::DefineOrderTables() {
    // Each t.table call below starts a separate chain, so columns and indexes must stay in the
    // chain of their own table. An index on a switched column needs that column's switch:
    // idx_ZamSpTYDZ names Tydzien, which ZAMSPRZ has only under UsesWeeklyOrderPlanning. Adjacent
    // literals join with nothing between them, so a fragment that continues must end in a comma
    // and space. Size names such as InvoiceNumberWidth are text inside the literals, so the
    // compiler does not catch a misspelt one. Order numbers use both InvoiceNumberWidth (ZAMSPRZ)
    // and InvoiceNumberLength (ZZAMSPRZ); consider both when changing their size.
    ModuleTables t(*this);

    // Reminders.
    t.table("MOB_PRZYPOMNI", "KLUCZ 3!, KIEDY 9, NA_KIEDY 9, TEKST 1(200), STATUS 3")
        .key("KLUCZ")
        .index("Idx_MOB_PRZYPOMNI1", "NA_KIEDY");

    // Order kinds dictionary.
    t.table("ZAM_ROPO", "ID 3!, Opis 1(15)");

    // Order lines with shipment type and confirmation.
    t.table("ZAM_INT", "KLUCZ 3!, KOD 3, DATA 9, TERMIN_DOSTAWY 9, Asort 1(20), ILOSC 6, UWAGI1 1(40), "
                       "UWAGI2 1(40), TYP_WYSYL 1(1), RPOTW 1(1), WSK 3, NR_ZAMOW 1(20), CENA 6, UPUST 6, "
                       "NRCENY 1(2), AKWIZYTOR 1(4)")
        .key("KLUCZ")
        .index("Idx_ZamInt1", "WSK;KOD;DATA")
        .index("Idx_ZamInt2", "NR_ZAMOW");

    // Remarks noted with orders.
    t.table("ZAM_UWAGI",
            "KLUCZ 3!, KOD 3, DATA 9, KATEGORIA 1(20), TRESC 16, Asort 1(20), PARTIA 1(20), ZWROT 3, "
            "ILOSC 6, TERMIN_P 9, TRASA_LOG 3, OPERATOR 1(12), DATA_WPISU 11, TRASA 3, MOB 3, "
            "KLUCZ_SRC 3")
        .key("KLUCZ")
        .index("Idx_ZamUwagi1", "KOD;DATA")
        .index("Idx_ZamUwagi2", "TRASA;KLUCZ_SRC")
        .index("Idx_ZamUwagi3", "TRASA;DATA;KOD;ASORT;MOB");

    // Categories of order remarks.
    t.table("ZAM_KATEG", "KATEGORIA 1(20)").key("KATEGORIA");

    // Recommended items.
    t.table("ZAM_POLEC",
            "KLUCZ 3!, WSK 3, ID 3, OD_DNIA 9, DO_DNIA 9, TYP 3, TRASA 3, STAT1 1(7), STAT2 1(7), "
            "Asort 1(20), PLAN_MARZA 6, OPERATOR 1(12), DATA_WPISU 11")
        .key("KLUCZ")
        .index("Idx_Polecane1", "WSK;OD_DNIA")
        .index("Idx_Polecane2", "ID");

    // Order promotions.
    t.table("ZAM_PROM", "KLUCZ 3!, WSK 3, ID 3, TYP 3, OD_DNIA 9, DO_DNIA 9, Asort 1(20), ILOSC 6, CENA 6, "
                        "UWAGI 1(40), AKTYWNA 3, OPERATOR 1(12), DATA_WPISU 11")
        .key("KLUCZ")
        .index("Idx_PromZam1", "WSK;OD_DNIA")
        .index("Idx_PromZam2", "ID");

    // Package codes and piece counts per contractor and item.
    t.table("ZAM_KARTON", "KOD 3!, KOD_OPAK 1(10)!, Asort 1(20)!, SZT 3")
        .key("KOD;KOD_OPAK;ASORT")
        .index("idx_zamKarton1", "KOD;ASORT");

    // Sales-order lines.
    t.table("ZAMSPRZ", "KLUCZ 3!, ROKMC 1(7), NR_PACZKI 3, Typ 2, Kod 3, KodP 3, Platnik 3, "
                       "Asort 1(GoodsCodeLength), Jm 1(3), Grupa_As 1(GoodsGroupLength), "
                       "Magazyn 1(WarehouseCodeLength), Nr_zamow 1(InvoiceNumberWidth), Data 9, "
                       "Termin_dostawy 9, Proc_Nadw 6, Ilosc 6, Ilosc2jm 6, Kwant 6, Ilosc_zam 6, "
                       "Ilosc_zreal 6, PLU 1(5)")
        .fieldsIf(core::UsesOrderIssueApproval(), "Ilosc_wyd 6, Zatw 2")
        .fieldsIf(core::UsesWeeklyOrderPlanning(), "Ilosc_Skan 6")
        .fields("Suma_ZREAL 6, Ilosc_ZD 6, Ilosc_ZDP 6, Suma_IZDP 6, Ilosc_REZMAG 6, Gratis 6, "
                "Nrceny 1(PriceNumberWidth), Cena 6")
        .fieldsIf(core::UsesOrderLineDimensions(), "dlugosc 6, szerokosc 6, bigi 1(40)")
        .fields("Procent_upustu 6, Kwota_upustu 6, Cena_UPUST 6, Wartosc 6, SYM_WAL 1(3), Cena_WAL 6, "
                "KURS 6, NUMFAK 1(InvoiceNumberWidth), Data_faktury 9, NR_DOK 1(InvoiceNumberWidth), "
                "NRZAMDOST 1(InvoiceNumberWidth), NR_PZ 1(InvoiceNumberWidth), Kod_dost 3, Term_zapl 9, "
                "Jakplaci 2, KOD_VAT 1(2), STAWKA_VAT 2, CzyZVat 5, Trasa 3, Trasa_Log 3, Komputer 3, "
                "Wsk 2, Anul 2, Wsk_zlp 2, Lp 2, Operator 1(4), Akwizytor 1(4), Awizacja 1(25), "
                "Data_wpisu 11, CzyRezerwowac 5, Obcy_asort 1(15), SR_NAWOJU 1(5), ZAKLAD 1(3), "
                "ID_AKCJI 1(12), Wyslane 5, NR_PAKIETU 3, BLOKADA 3, sektor 3")
        .fieldsIf(core::UsesWeeklyOrderPlanning(), "BN 2, Tydzien 2, KOLEKCJA 1(20), ZATWIERDZONE 2")
        .fields("WYPRZEDAZ 1(1), RC 2")
        .fieldsIf(core::UsesOrderIssueApproval(), "MAGAZYNIER 1(12)")
        .fields("INFO1 1(40), Opis 16")
        .key("KLUCZ")
        .index("idx_ZamSpKodDataNrFa", "kod;data;nr_zamow;Lp;asort")
        .index("idx_ZamSpPaczka", "NR_PACZKI")
        .index("idx_ZamSpMagAsort", "MAGAZYN;Asort;Data")
        .index("idx_ZamSpMagAsortKod", "MAGAZYN;Asort;Kod")
        .index("idx_ZamSpKodDost", "Kod_dost;Asort;kod")
        .index("idx_ZamSpNrZamDost", "NrZamDost;Kod_dost;Asort;DATA;KOD;TYP")
        .index("idx_ZamSpNrZamow", "nr_zamow;kod;asort")
        .index("idx_ZamSpTZ", "Termin_Dostawy;Kod")
        .index("idx_ZamSpMagAsortWsk", "MAGAZYN;Asort;WSK;Kod")
        .index("idx_ZamSpWsk0", "WSK;TYP;Asort")
        .index("idx_ZamWskzLP", "WSK_zlp;kod;Asort")
        .index("idx_ZamSpTZAS", "Termin_Dostawy;ASORT")
        .indexIf(core::UsesWeeklyOrderPlanning(), "idx_ZamSpTYDZ", "Termin_Dostawy;Tydzien;ASORT")
        .index("idx_ZamSpASTZ1", "ASORT;WSK;Termin_Dostawy");

    // Change log of sales-order lines.
    t.table("LOG_ZAMSPRZ",
            "ID 3, NR_PACZKI 3, ROKMC 1(7), OPERATOR 1(12), KIEDY 11, "
            "NR_ZAMOW 1(InvoiceNumberWidth), DATA 9, TERMIN_DOSTAWY 9, KOD 3, ASORT 1(20), ILOSC 6, "
            "CENA 6, PROCENT_UPUSTU 6, UWAGI 1(20), INFO1 1(40), ID_AKCJI 1(15)");

    // Orders received as XML.
    t.table("ZAM_XML", "KLUCZ 3!, WSK 2, Data 9, Termin_Dostawy 9, GODZ_DOST 1(5), "
                       "Nr_zamow 1(InvoiceNumberLength), Kod 3, LP 3, Asort 1(GoodsCodeLength), "
                       "OBCY_ASORT 1(13), EAN 1(14), NAZWA 1(40), JM 1(3), Ilosc 6, Ilosc2 6, Cena 6, "
                       "Buyer_ILN 1(15), MDOST_ILN 1(15), INFO1 1(100)")
        .key("klucz")
        .index("idx_zamXML1", "Wsk;NR_ZAMOW")
        .index("idx_zamXML2", "NR_ZAMOW;DATA");

    // Invoices received as XML.
    t.table("FA_XML", "KLUCZ 3!, KOD 3, NUMFAK 1(InvoiceNumberLength), DATA_FAKTURY 9, DATA_DWP 9, "
                      "TERM_ZAPL 9, TZ_DNI 3, NR_ZAMOW 1(InvoiceNumberLength), "
                      "NUMPOFAK 1(InvoiceNumberLength), DATA_FAKOR 9, DATA_ZAMOW 9, LP 3, "
                      "Asort 1(GoodsCodeLength), EAN 1(20), NAZWA 1(40), JM 1(3), PKWIU 1(20), Ilosc 6, "
                      "Ilosc2 6, STAWKA_VAT 6, KOD_VAT 1(2), Cena 6, WARTOSC 6, PODATEK 6, NIP 1(15), "
                      "Buyer_ILN 1(15), MDOST_ILN 1(15), FV 3, FANO 3, BYLO 3, RODZ_DOK 1(4), SIlosc 6, "
                      "SWARTOSC 6, SPODATEK 6, dostawa 1(80), Asort_klienta 1(GoodsCodeLength), opis 1(100), "
                      "mesID 1(50), dokID 1(50), rej 3, status 3")
        .key("KLUCZ")
        .index("i_FaXML1", "NUMFAK;NIP;DATA_FAKTURY");

    // Invoices received from the national e-invoice system.
    t.table("FA_KSEF",
            "KLUCZ 3!, KOD 3, PACZKA 3, NUMFAK 1(InvoiceNumberLength), DATA_FAKTURY 9, DATA_DWP 9, "
            "TERM_ZAPL 9, TZ_DNI 3, NR_ZAMOW 1(InvoiceNumberLength), "
            "NUMPOFAK 1(InvoiceNumberLength), DATA_FAKOR 9, DATA_ZAMOW 9, LP 3, "
            "Asort 1(GoodsCodeLength), EAN 1(20), NAZWA 1(40), JM 1(3), PKWIU 1(20), Ilosc 6, "
            "Ilosc2 6, STAWKA_VAT 6, KOD_VAT 1(2), Cena 6, WARTOSC 6, PODATEK 6, NIP 1(15), FV 3, "
            "FANO 3, BYLO 3, RODZ_DOK 1(4), SIlosc 6, SWARTOSC 6, SPODATEK 6, dostawa 1(80), "
            "Asort_klienta 1(GoodsCodeLength), opis 1(100), mesID 1(50), dokID 1(50), rej 3, "
            "status 3, arch 3, maga 1(4), statu 1(10), konto 1(30), jakPlaci 1(20)")
        .key("KLUCZ")
        .index("i_Fa_KSEF", "NUMFAK;NIP;DATA_FAKTURY")
        .index("i_FakPa", "PACZKA");

    // Purchase-order lines.
    t.table("ZAMZAK", "KLUCZ 3!, ROKMC 1(7), NR_PACZKI 3, Typ 2, Kod 3, Platnik 3, Asort 1(GoodsCodeLength), "
                      "Jm 1(3), Grupa_As 1(GoodsGroupLength), Magazyn 1(WarehouseCodeLength), "
                      "Nr_zamow 1(InvoiceNumberWidth), Data 9, Termin_dostawy 9, Ilosc 6, Ilosc2jm 6, "
                      "Ilosc_zam 6, Ilosc_zreal 6, Suma_ZREAL 6, Ilosc_ZDP 6, Suma_IZDP 6, Ilosc_REZMAG 6, "
                      "ILOSC_PRZYJ 6, Nrceny 1(PriceNumberWidth), Cena 6, Procent_upustu 6, Kwota_upustu 6, "
                      "Cena_UPUST 6, Wartosc 6, NUMFAK 1(InvoiceNumberWidth), Data_faktury 9, "
                      "NR_DOK 1(InvoiceNumberWidth), Term_zapl 9, Jakplaci 2, KOD_VAT 1(2), STAWKA_VAT 2, "
                      "CzyZVat 5, Trasa 3, Trasa_Log 3, Komputer 3, Wsk 2, Anul 2, Lp 2, Operator 1(4), "
                      "Akwizytor 1(4), Data_wpisu 11, CzyRezerwowac 5, Obcy_asort 1(13), SR_NAWOJU 1(5), "
                      "ZAKLAD 1(3), Wyslane 5, KOLEKCJA 1(20), ZATWIERDZONE 5, SYM_WAL 1(3), Opis 16, "
                      "Termin_P 9")
        .key("klucz")
        .index("idx_ZamZakKodDataNrFa", "kod;data;nr_zamow;Lp;asort")
        .index("idx_ZamZakPaczka", "NR_PACZKI")
        .index("idx_ZamZakMagAsort", "MAGAZYN;Asort;Data")
        .index("idx_ZamZaknrZamow", "nr_zamow;kod;asort")
        .index("idx_ZamZakASTZ", "ASORT;TERMIN_DOSTAWY");

    // Daily ordered, reserved and collected quantities per warehouse and item.
    t.table("KZAMSPRZ", "Data 9!, magazyn 1(WarehouseCodeLength)!, Asort 1(GoodsCodeLength)!, JM 1(3), "
                        "Zamowiono 6, Rezerwa 6, Odebrano 6, Stan 6, Stan_mag 6, Produkcja 6")
        .key("Data;Magazyn;asort")
        .index("Idx_KZamSprz1", "Magazyn;asort");

    // Contractor schedule.
    t.table("TERMINARZ", "ID 1(5)!, Kod 3!, PACZKA 1(20)!, Data 9, Godz 1(8), Uwagi 1(200), NR_ZAMOW 1(20), "
                         "ANUL 3, Trasa 3, GPS_X 6, GPS_Y 6, STATUS 3")
        .key("ID;KOD;PACZKA");

    // Ordered quantities per route, contractor, item and delivery date.
    t.table("ILE_ZAMASO", "KLUCZ 3!, TRASA 3, KOD 3, ASORT 1(GoodsCodeLength), TERMIN_DOSTAWY 9, ILOSC 6")
        .key("KLUCZ")
        .index("idx_ILE_ZAMASO1", "TRASA;KOD;ASORT;TERMIN_DOSTAWY");

    // Sales-order headers.
    t.table("ZZAMSPRZ",
            "NR_PACZKI 3!, WSK_ARCH 3, ROKMC 1(7), Typ 2, Kod 3, KodP 3, Trasa 3, Trasa_Log 3, "
            "Platnik 3, Nr_zamow 1(InvoiceNumberLength), Magazyn 1(WarehouseCodeLength), "
            "NR_DOK 1(InvoiceNumberLength), Nr_ZLEC 1(InvoiceNumberLength), Data 9, "
            "Termin_dostawy 9, Term_Zapl 9, Term_Dni 3, JakPlaci 3, Data_faktury 9, "
            "NUMFAK 1(InvoiceNumberLength), Wartosc 6, Netto 6, Podatek 6, ILOSC 6, ILOSC2 6, "
            "INFO1 1(100), INFO2 1(40), INFO3 1(40), AWIZACJA 1(25), Operator 1(4), Akwizytor 1(4), "
            "Komputer 3, Wybor 5, Wyslane 5, KANAL 5")
        .fieldsIf(core::UsesWeeklyOrderPlanning(), "DataWYSL 9")
        .fields("Wsk 2, Wsk_ZLP 2, ZAKLAD 1(3), PRIORYTET 2, Zatw 2, STATUS_ZAM 2, GODZ_DOST1 1(5), "
                "GODZ_DOST2 1(5), ANUL 2, DATA_WPISU 11")
        .fieldsIf(core::MobileSalesMode() == 2, "GPS_X 6, GPS_Y 6")
        .fieldsIf(core::UsesOrderLineAddresses(), "NAZWA 1(50), ADRES 1(80)")
        .fieldsIf(core::UsesWeeklyOrderPlanning(), "BN 2, ROPO 2")
        .fieldsIf(core::UsesOrderSourceCode(), "ZRODLO 1(3)")
        .fields("Opis 16")
        .fieldsIf(core::UsesOrderDeliveryNote(), "Opis_WZ 16")
        .key("Nr_paczki")
        .index("idx_ZZamSprzkod", "KOD;data;Nr_Zamow")
        .index("idx_ZZamSprzNrZamow", "NR_ZAMOW")
        .index("idx_ZZamSprzTZ", "Termin_Dostawy;Nr_Zamow")
        .index("idx_ZZamSprzMag", "MAGAZYN;Termin_Dostawy;Nr_Zamow")
        .index("idx_ZZamSprzTZ1", "WSK_ARCH;Termin_Dostawy;Nr_Zamow")
        .index("idx_ZZamSprzDZam", "WSK_ARCH;data;Nr_Zamow")
        .index("idx_ZZamSprzDZam2", "KOD;data_Faktury;Numfak")
        .indexIf(core::UsesOrderDeliveryNote(), "idx_ZZamSprzZam3", "KOD;NR_ZAMOW");

    // Purchase-order headers.
    t.table("ZZAMZAK",
            "NR_PACZKI 3!, WSK_ARCH 3, ROKMC 1(7), Typ 2, Kod 3, Trasa 3, Platnik 3, "
            "NR_DOK 1(InvoiceNumberWidth), Nr_zamow 1(InvoiceNumberWidth), Termin_dostawy 9, "
            "Term_Zapl 9, Term_Dni 3, JakPlaci 3, Data 9, Data_faktury 9, "
            "NUMFAK 1(InvoiceNumberWidth), ILOSC 6, ILOSC2 6, Wartosc 6, Netto 6, Podatek 6, "
            "INFO1 1(40), INFO2 1(40), INFO3 1(40), Operator 1(4), Akwizytor 1(4), AWIZACJA 1(25), "
            "GODZ_DOST1 1(5), GODZ_DOST2 1(5), Komputer 3, Wybor 5, Wyslane 5, KOLEKCJA 1(20), "
            "ZATWIERDZONE 5, Wsk 2, STATUS 2, ANUL 2, ZAKLAD 1(3), DATA_WPISU 11, Opis 16")
        .key("Nr_paczki")
        .index("idx_ZZamZakkod", "KOD;data;Nr_Zamow")
        .index("idx_ZZamZakNrZamow", "NR_ZAMOW")
        .index("idx_ZZamZakDZam", "WSK_ARCH;data;Nr_Zamow");
}

} // namespace schema
