// Definition group: contractors with their further data, texts, addresses
// and notes, delivery places, wholesale cards, credit-limit use, information
// notes, invoice mailing, loyalty offers, surveys, contracts, commission rates
// by route, the queue of changed records for another database, and the
// company shops with their documents and revaluations.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

// Declares the tables around contractors and company shops as definitions: each t.table() call
// names a table and chains its column text, then its key and indexes. The core::Uses... switches
// decide which optional column groups enter a table, so the same function yields different column
// lists for different installations. KARTOD is the largest and is built in several steps, because
// part of its columns comes from a loop. Most of the others are independent of one another and are
// written as a single chain. The four shop tables at the end are filled or emptied as a whole by
// two switches.
void TdmStartBazy::DefineContractorTables() {
    // Every t.table() call below starts from this one object, which is bound to the current
    // TdmStartBazy. In the column text a width is either a number, as in Nip 1(20), or a name, as
    // in Ulica 1(StreetFieldWidth). The named form ties columns of several tables together: the
    // street in KARTOD, ADRESY, MDOSTAWY, KART_HURT and LSKLEPY uses the same name, so the five
    // stay equally wide. Writing a number in one of them would break that link, and a street that
    // fits one table might no longer fit another.
    ModuleTables t(*this);

    // Contractors.
    TableBuilder kartod =
        t.table("KARTOD", "Kod 3!")
            .fieldsIf(core::UsesWholesaleCards(), "HKod 3")
            .fields(
                "Platnik 3, Status 3, TYP 1(3), Nazwa_skr 1(15), Nazwa 1(50)!, Nazwa2 1(50), Nazwa3 1(30), "
                "Nip 1(20), REGON 1(15), K_Poczty 1(10), Miejsce 1(30), Ulica 1(StreetFieldWidth), "
                "Poczta 1(30), NR_DOMU 1(10), NR_LOKALU 1(10), GMINA 1(8), POWIAT 1(4), KOD_WOJ 1(3), "
                "KWOJ 1(2), KOD_KRAJU 1(4), KRAJ 1(25), MAODBIORCE 3, KTO_PLACI 3, TO_SKLEP 3, "
                "BEZ_PARTII 3")
            .fieldsIf(core::UsesContractorTradeTerms(), "CZY_DOSTAWCA 3, CZY_RYNEK 3")
            .fields(
                "EAN 1(13), KAN_DYSTR 3, REGION 3, PLATFORMA 3, RODZ_KTH 3, STATUS1 3, K5 3, K7_EDI 3, "
                "K8_SORTFAK 3, CASOR 3, DOST_ZYW 3, TRAVIK 1(1), KOD_SIECI 1(4), LIMIT_NAL 6, IDGRC 1(4), "
                "SALDO_KTH 6, GRUPA_AN 1(3), MAKAUCJE 1(1), MA_WZ 1(2), HDI 3, SORT_FA 3, SORT_WZ 3, "
                "SORT_ZAM 3, FA1ZAM 3, FAKILKAWZ 3, LOFERTA 3, Jakplaci 3, Vat 3, WyrKonta 1(2), "
                "Status_UE 3, Grupa 1(3), Trasa 3, CZYPARFISK 5, Term_Zapl 3, TZ_OdDATY 3, DNI_POP 3, "
                "NrCeny 1(PriceNumberWidth), Uwagi 1(50), Telefon 1(50), Odbiera 1(30), Jezyk 2, "
                "KIER 1(3), KIER_ZWR 1(3), EMAIL 1(40), BLOKADA 5, ILEKOPII 2, ILEKOPIIZ 2, ILEKOPII_WZ 2, "
                "NASZBANK 2, OSWVAT 5, WYBOR 3, REZERWA1 1(25), REZERWA2 1(25), REZERWA3 1(40), "
                "PESEL 1(11), NR_DOWODU 1(10), WYDANY 1(40), DATA_WYDANIA 9, SYM_WAL 1(3), KREDYT 6, "
                "DATA_WPR 11, KTO_WPR 1(12), DATA_AKT 11, KTO_AKT 1(12), NASZKOD 1(10), GODZ_DOST1 1(5), "
                "GODZ_DOST2 1(5), NAZWASWR 1(50), NAZ_ETYK 1(30), MDOSTAWY 1(60), MDOSTAWY1 1(50), "
                "TRASA_LOG 3, NR_KOL_TRA 3, ODLEGLOSC 6, ODL_PKT 6, MIN_LOG 6, WYCNASZT 3, UPUST_MARK 6, "
                "NR_GOSP 1(15), UMOWA 1(1), CZYUMOWA07 1(1), NR_UMOWY 1(8), DATA_UMOWY 9, POTR_WAGA 6, "
                "DOPLATA 6, Nieaktywny 2, N_ODKIEDY 9, NA_FTP 1(4), GR_PROD 3, FDRUK_FA 3, FDRUK_WZ 3, "
                "PEF 3")
            .fieldsIf(core::UsesContractorTradeTerms(),
                      "NR_GRP 3, BEZ_UPFA 3, WSK_WIND 1(3), WART_UMOWY 6, UBEZP 6")
            .fieldsIf(core::UsesContractorOverweightFlag(), "CZYNADWAGA 3")
            .fields("BEZ_NADWAZKI 3")
            .fieldsIf(core::UsesContractorRevisionCode(), "KODREW 3")
            .fields("PROG1MARK 6, PROG2MARK 6, PROC1MARK 6, PROC2MARK 6, KOD_OPAK 1(10)")
            .fieldsIf(core::UsesCollectionBlockFlag(), "BLOK_WIND 3")
            .fieldsIf(core::UsesBrandClientFlags(),
                      "KL_JUTRZEN 1(1), KL_NESTLE 1(1), GLN_KLI 1(25), ID_GLN_TYP 1(25), KL_WAWEL 1(1)")
            .fieldsIf(core::UsesSalesAgents(), "AKWIZYTOR 1(4)")
            .fieldsIf(core::UsesContractorOwnerData(),
                      "WLASCICIEL 1(40), DURODZWLF 9, DPFIRMY 9, OSOBA 1(40), Tel 1(40), Fax 1(40), "
                      "Email2 1(40), WWW2 1(40), DURODZ_ODK 9, OPIEKUN 1(40), WARUNKI 1(80), NAZ_SKL 1(10), "
                      "KOMIS 3")
            .fieldsIf(core::MobileSalesMode() > 0 || core::UsesContractorOwnerData(),
                      "ZAKWI 1(4), UPUST 6, DO_DNIA 9")
            .fieldsIf(core::UsesWebShopColumns(), "log_www 1(150), pas_www 1(50), status_www 2, lupdat 3")
            .fields("GLN 1(15)")
            .fieldsIf(core::UsesEdiXml(), "XML 3, GLN_DOST 1(15), GLN_PLAT 1(15)")
            .fields("FAPDF 3")
            .fieldsIf(core::UsesCatalogueNumbers(), "Czy_NRKAT 3")
            .fieldsIf(core::UsesContractorLedgerAccount(), "KONTO_FK 1(AccountLength)")
            .fieldsIf(core::UsesContractorPaymentAccount(), "VKONTO 1(35)")
            .fields("FORMA_P 3, ZABEZP 3, Wczytano 3, STATUS_VAT 1(35), split 3, powiazanie 3")
            .fieldsIf(core::UsesContracts(), "NIE_KONTRAKT 3");
    // Fetch marks of the programs that take contractors over: Wczyt1 .. WczytN.
    for (int n = 1; n <= core::LoadedFlagCount(); ++n)
        kartod.field(QStringLiteral("Wczyt") + QString::number(n), ftInteger, 1);
    // The regional manager whose cost account takes a customer's marketing lines.
    kartod.fieldsIf(core::UsesExtraCostTypes(), "KIER_REGIONU 1(4)");
    // The key and indexes come last, once the loop and the final conditional group have completed
    // the column list. With a LoadedFlagCount() of 3, for example, the loop has added Wczyt1,
    // Wczyt2 and Wczyt3. The columns named here all belong to the unconditional part of the list,
    // so the indexes are valid under any combination of switches; an index on a fieldsIf column
    // would need the same condition as the column. Letter case differs from the column text (kod
    // for Kod, Nazwa_SKR for Nazwa_skr), which relies on names being compared without regard to
    // case, as for unquoted SQL names.
    kartod.key("kod")
        .index("idx_KartNazwa", "Nazwa_SKR")
        .index("idx_KartNip", "Nip")
        .index("idx_KartPlatnik", "PLATNIK");

    // Further contractor data.
    t.table("KARTOD_DOD", "kod 3!, scXML 1(100)").key("kod");

    // Further contractor texts by kind.
    t.table("KARTOD_PLUS", "kod 3!, typ 3!, tekst 1(100), mem 16(1)").key("kod;typ");

    // Further addresses of a contractor.
    t.table("ADRESY", "Kod 3!, Lp 3!, Opis 1(20), ADRES 16(1), Nazwa 1(50), Nazwa2 1(50), "
                      "Ulica 1(StreetFieldWidth), K_Poczty 1(10), Poczta 1(40), Miejsce 1(40)")
        .key("kod;Lp");

    // Contractor notes.
    t.table("KART_NOTATKA", "Kod 3!, NOTATKA 16(10)").key("KOD");

    // Dated information notes on a contractor.
    t.table("INFO_OK", "KLUCZ 3!, Kod 3, DATA 9, INFO_OK 16(10), OPERATOR 1(12), DATA_WPISU 11, STATUS 3")
        .key("KLUCZ")
        .index("idx_InfoOK1", "KOD;DATA");

    // Invoices selected for mailing.
    t.table("DPOCZTA",
            "NR_PACZKI 3!, DATA 9, PLATNIK 3, Kod 3, DATA_FAKTURY 9, NUMFAK 1(InvoiceNumberWidth), "
            "TERM_ZAPL 9, WARTOSC 6, Status 3")
        .key("NR_PACZKI")
        .index("idx_DPoczta1", "DATA;PLATNIK")
        .index("idx_DPoczta2", "PLATNIK;DATA");

    // Mailing log of documents.
    // NR_DOK is declared without a width: the column takes the invoice-number domain.
    t.table("POCZTA", "KLUCZ 3!, Status 3, NR_PACZKI 3, Kod 3, DATA_DOK 9")
        .field(QStringLiteral("NR_DOK"), ftString, 0)
        .fields("OPERATOR 1(12), DATA_WYDR 9, KTO_WYDR 1(12), DATA_WPISU 11")
        .key("KLUCZ")
        .index("idx_Poczta1", "STATUS;NR_PACZKI");

    // Delivery places of a contractor.
    t.table("MDOSTAWY",
            "KLUCZ 3!, Kod 3, Nazwa 1(70), K_Poczty 1(10), Miejsce 1(30), Ulica 1(StreetFieldWidth), "
            "NR_DOMU 1(10), NR_LOKALU 1(10), KOD_KRAJU 1(4), KRAJ 1(20), Nip 1(20), Telefon 1(50), "
            "EMAIL 1(50), NR 3")
        .key("KLUCZ")
        .index("idx_KARTMDOSTAWY1", "KOD");

    // Wholesale cards of contractors.
    t.table("KART_HURT",
            "HKod 3!, Kod 3!, Nazwa 1(50), Nazwa2 1(50), Nip 1(20), K_Poczty 1(10), Miejsce 1(30), "
            "Ulica 1(StreetFieldWidth), Poczta 1(30), NR_DOMU 1(10), NR_LOKALU 1(10), MARZA 6, "
            "Telefon 1(50), FAX 1(50), EMAIL 1(40), KANAL 3, TRASA 3, FLAGA 1(1)")
        .key("HKOD;KOD")
        .index("idx_KART_HURT1", "KOD");

    // Use of contractors' credit limits.
    t.table("WYKO_LIM", "Kod 3!, NR_KONTR 3, Nazwa 1(50), GRUPA 1(3), SALDO 6, SALDO_KTH 6, SUMA_ZAM 6, "
                        "LIMIT_NAL 6, LIM_WNIOSK 6, LIM_UBEZP 6, LIM_DOWYKO 6, PROCENT 6, WSK 3, UWAGI 1(20)")
        .key("Kod");

    // Commission rates by route and value.
    t.table("HAPROW", "TRASA 3!, WARTOSC 6!, PROCENT 6").key("TRASA;WARTOSC");

    // Commission computation work table.
    t.table("HAPROWIZJA",
            "KLUCZ 3!, KOMPUTER 3, Trasa 3, Kod 3, Data_faktury 9, Numfak 1(InvoiceNumberLength), "
            "TERM_DNI 3, TERM_ZAPL 9, WARTOSC 6, NETTO 6, ZAPLATA 6, Data_ZAPL 9, PROCENT 6, "
            "PROWIZJA 6, BRUTTO1 6, NETTO1 6")
        .key("Klucz")
        .index("idx_HaProw1", "KOMPUTER;TRASA;KOD;DATA_FAKTURY;NUMFAK");

    // Loyalty offers.
    t.table("LOFERTA", "ID 1(5)!, NAZWA 1(40), OD_KIEDY 9, DO_KIEDY 9, AKTYWNA 3").key("ID");

    // Contractors taking part in a loyalty offer.
    t.table("LOFERTAK", "ID 1(5)!, KOD 3!, PUNKTY 6, PUNKTY_KOR 6, PUNKTY_ZREAL 6, OD_KIEDY 9, DO_KIEDY 9, "
                        "DATA_ODBIORU 9")
        .key("ID;KOD");

    // Loyalty points redeemed.
    t.table("LOFERTAK_R", "ID 1(5)!, KOD 3!, DATA_ODBIORU 9!, PUNKTY 6, OPIS 1(20)")
        .key("ID;KOD;DATA_ODBIORU");

    // Goods of a loyalty offer with their points.
    t.table("LOFERTAAS", "ID 1(5)!, ASORT 1(GoodsCodeLength)!, OD_DNIA 9, ILOSC 6, JM_PRZEL 1(3), PUNKTY 6")
        .key("ID;ASORT;OD_DNIA");

    // Queue of changed records for another database.
    t.table("ZMIANY_ELSE", "KLUCZ 3!, TABELA 1(20), ID 1(20), STATUS 3, CZAS 11").key("KLUCZ");

    // Survey questions.
    t.table("PYTANIA", "NR 3!, PYTANIE 1(100), AKTYWNY 3").key("NR");

    // Survey answers per contractor.
    t.table("ANKIETY", "NR 3!, KOD 3!, TRASA 3!, DATA 9, WYNIK 3")
        .key("NR;KOD;TRASA")
        .index("idx_AnkietyKod1", "KOD");

    // Contracts with contractors.
    t.table("KONTRAKTY",
            "KLUCZ 3!, TYP 3, NR_PACZKI 3, Kod 3, NR_UMOWY 1(20), DATA 9, OD_DNIA 9, DO_DNIA 9, "
            "ASORT 1(GoodsCodeLength), ILOSC 6, ILOSC_1RAZ 6, CENA 6, WARTOSC 6, CENA_WAL 6, "
            "UWAGI 16(10), ILOSC_ZAM 6, ILOSC_ZREAL 6, DATA_WPISU 11, NUMFAK 1(InvoiceNumberWidth), "
            "Data_faktury 9, PACZKA_MAGA 3, OPERATOR 1(12)")
        .key("KLUCZ")
        .index("idx_Kontrakty1", "NR_PACZKI;TYP")
        .index("idx_Kontrakty2", "TYP;KOD;DATA;NR_UMOWY")
        .index("idx_Kontrakty3", "NR_PACZKI;ASORT;TYP")
        .index("idx_Kontrakty4", "PACZKA_MAGA");

    // Company shops and their revaluations, documents and document kinds; a
    // switched-off option leaves the definitions empty.
    if (core::UsesShopTables()) {
        // Company shops.
        t.table("LSKLEPY",
                "NR 3!, NAZWA 1(50), Miejsce 1(30), Ulica 1(StreetFieldWidth), K_Poczty 1(10), "
                "Telefon 1(30), Kod 3, REJ_ZAK 3, REJ_SPRZ 3, REJ_KASA 3, REJ_RW 3, "
                "MAGAZYN 1(WarehouseCodeLength), NrCeny 1(PriceNumberWidth), NrCeny2 1(PriceNumberWidth), "
                "NrCeny_Z 1(PriceNumberWidth), KONTO_KP 1(AccountLength), KONTO_KW 1(AccountLength), "
                "UWAGI 16(10), FTP_ADRES 1(40), FTP_KAT 1(40), KAT_LOKALNY 1(40)")
            .key("NR")
            .index("idx_Sklepy1", "TELEFON");

        // Shop revaluations.
        t.table("PRZECMAG",
                "KLUCZ 3!, MAGAZYN 1(WarehouseCodeLength), DATA 9, Asort 1(GoodsCodeLength), Ilosc 6, "
                "Cena_old 6, Wart_old 6, Cena 6, Wartosc 6, Cena_old2 6, Wart_old2 6, Cena2 6, Wartosc2 6, "
                "Roznica 6, Roznica2 6, Wsk 3, MAG_WYD 1(WarehouseCodeLength), PARTIA 1(22), "
                "DOK_ZAK 1(20), DATA_ZAK 9")
            .key("Klucz")
            .index("idx_PrzecMagMag", "Magazyn;Data;Asort");
    } else {
        // Define gets the name alone, without columns, key or indexes. The call is needed even
        // though there is nothing to describe: if an earlier run had the switch on, its full
        // LSKLEPY definition would otherwise stay in place after the switch went off. Each table
        // added to the branch above therefore needs its own line here.
        Define(QStringLiteral("LSKLEPY"));
        // The name has to match the one given to t.table() above, since it is the only link
        // between the two branches. With the switch on, PRZECMAG has twenty columns and one index;
        // a later run with it off reaches this line and replaces them with nothing.
        Define(QStringLiteral("PRZECMAG"));
    }
    // This switch is tested apart from UsesShopTables(), so the two pairs of tables vary
    // independently: with the first on and this one off, LSKLEPY and PRZECMAG are full while
    // SKL_OBR and SKL_DOK are empty. In SKL_OBR the WAR_ and VAT_ columns come in pairs by suffix,
    // such as WAR_23 with VAT_23, except WAR_ZW and WAR_00, which have no VAT_ partner. The first
    // index leads with ROKMC, so a search by shop and date without a month cannot start from it;
    // the indexes beginning with NR_SKL serve that case.
    if (core::UsesShops()) {
        // Documents of shops.
        t.table("SKL_OBR",
                "KLUCZ 3!, NR_PACZKI 3, NR_SKL 3, KOD 3, ROKMC 1(7), TYP 1(3), DATA 9, KOP 1(3), "
                "NR_DOK 1(20), UWAGI 1(30), KWOTA 6, MARZA 6, BRUTTO 6, NETTO 6, PODATEK 6, WAR_23 6, "
                "VAT_23 6, WAR_08 6, VAT_08 6, WAR_05 6, VAT_05 6, WAR_22 6, VAT_22 6, WAR_07 6, VAT_07 6, "
                "WAR_03 6, VAT_03 6, WAR_ZW 6, WAR_00 6, UPUST 6")
            .key("KLUCZ")
            .index("idx_ObrSkl1", "ROKMC;NR_SKL;TYP;KOP;DATA")
            .index("idx_ObrSkl2", "NR_PACZKI")
            .index("idx_ObrSkl3", "NR_SKL;TYP;KOP;DATA")
            .index("idx_ObrSkl4", "NR_SKL;DATA");

        // Document kinds of shops.
        t.table("SKL_DOK", "TYP 1(3), KOP 1(3)!, Nazwa 1(30), OPISDOK 1(30), VAT 1(1)").key("KOP;TYP");
    } else {
        // As with the shop tables above, an explicit empty definition stands in for simply
        // skipping the table. It drops the columns and the four indexes that a run with
        // UsesShops() on would have left for SKL_OBR.
        Define(QStringLiteral("SKL_OBR"));
        // SKL_DOK follows the same switch as SKL_OBR, so the documents and their kinds, which
        // share the columns TYP and KOP, are present or absent together. Moving one of them under
        // another condition would separate them.
        Define(QStringLiteral("SKL_DOK"));
    }
}

} // namespace schema
