// Definitions of the trade dictionaries: units, classification codes, goods groups on four levels,
// producers, campaigns, the meat-processing dictionaries, sales agents, returnable containers, routes
// and carrier costs. The master-data group builds them.
#include "schema/tables/TradeTables.h"

#include "core/params/InstallationProfile.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

// Each chain replaces one table definition in the module behind t. The installation options are
// read while this runs, so they decide the columns at that moment. Optional columns sit in the
// middle of a chain and shift the position of those after them, so refer to columns by name.
// Conditions differ per table: with MobileSalesMode() at 1, GRUPYAS gets FTP but JM does not,
// because JM asks for exactly 2. Where two options need the same column, as with CZY_PROM, they
// are joined in one condition. Keep key() ahead of the indexes.
void defineTradeDictionaryTables(ModuleTables& t) {
    // Units of measure.
    t.table("JM", "KOD 1(3)!, SYMBOL 1(10), NAZWA 1(30), ILMPP 3, Czy_Kg 3, Jm_SWR 3")
        .fieldsIf(core::UsesEdiXml() || core::UsesBrandClientFlags(), "Jm_XML 1(10)")
        .fields("JM1 1(5), JM2 1(5), JM3 1(5)")
        .fieldsIf(core::MobileSalesMode() == 2, "FTP 1(1)")
        .fieldsIf(core::UsesWebShopColumns(), "ILMPP_www 2")
        .fields("PEF 1(3)")
        .key("KOD");

    // Classification codes of goods.
    t.table("PKWIU", "Kod 1(18)!, Opis 1(50), STARY_KOD 1(18), STAWKA_VAT 6, GTU 1(10)")
        .key("Kod")
        .index("idx_pkwiu1", "STARY_KOD");

    // Packaging kinds.
    t.table("KBUP", "GRUPA 1(GoodsGroupLength)!, KOD 3!").key("GRUPA;KOD");

    // Price groups.
    t.table("GRUPYCENY", "IDGRC 1(4)!, NAZWA 1(40), NRCENY 1(3), NARZUT 6, UWAGI 1(40)").key("IDGRC");

    // Goods groups.
    t.table("GRUPYAS", "GRUPA 1(GoodsGroupLength)!, NAZWA 1(40), TYP 1(1)")
        .fieldsIf(core::UsesCatalogueNumbers(), "OLDGRUPA 1(GoodsGroupLength)!")
        .fieldsIf(core::UsesGroupStockLimits(), "MINIMUM 3, MAXIMUM 3, RD 3, RK 3")
        .fieldsIf(core::UsesGroupPromotionFlag() || core::UsesProductCollections(), "CZY_PROM 3")
        .fieldsIf(core::UsesProductCollections(),
                  "KOLEKCJA 1(20), NAZWA_ANG 1(40), GR2 1(GoodsGroupLength), DATA_WR 9, SKRO 6, SKON 6, "
                  "LC 6, SKROT 1(8), WWW 1(4), TYP_SP 1(2), KOLOR 1(20), KOLOR_ANG 1(20), OPIS 16(10), "
                  "OPIS_ANG 16(10), NAZWA_ETYK 1(40), ZNAK_1 1(10), ZNAK_2 1(10), ZNAK_3 1(10), "
                  "ZNAK_4 1(10), ZNAK_5 1(10), ZNAK_6 1(10), ZNAK_7 1(10), ZNAK_8 1(10), SKLAD_1 1(250), "
                  "SKLAD_2 1(250), SKLAD_3 1(250), SKLAD_4 1(250), SKLAD_5 1(250), SKLAD_6 1(250), "
                  "SKLAD_7 1(250), SKLAD_8 1(250), SKLAD_1R 1(150), SKLAD_2R 1(150), SKLAD_3R 1(150), "
                  "SKLAD_4R 1(150), SKLAD_5R 1(150), SKLAD_6R 1(150), SKLAD_7R 1(150), SKLAD_8R 1(150), "
                  "PROCENT_1 1(10), PROCENT_2 1(5), PROCENT_3 1(5), PROCENT_4 1(5), PROCENT_5 1(5), "
                  "PROCENT_6 1(5), PROCENT_7 1(5), PROCENT_8 1(5), SKLAD_1u 1(150), SKLAD_2u 1(150), "
                  "SKLAD_3u 1(150), SKLAD_4u 1(150), SKLAD_5u 1(150), SKLAD_6u 1(150), SKLAD_7u 1(150), "
                  "SKLAD_8u 1(150)")
        .fieldsIf(core::MobileSalesMode() > 0, "FTP 1(1)")
        .fieldsIf(core::UsesWebShopColumns(), "grupaGL 2, grupaLP 2, www 2, www_typ 2, www_filtr 2, ikona 16")
        .fieldsIf(core::UsesGroupOverweightPercent(), "PROC_NADW 6")
        .fields("BEZ_UPUSTU 3, WYBOR 5, CZAS_REAL 3")
        .key("GRUPA");

    // Second-level goods groups.
    t.table("GRUPYAS2", "Grupa2 1(ProductGroup2Width)!, Nazwa 1(40)")
        .fieldsIf(core::UsesWebShopColumns(), "www 2, www_typ 2, www_filtr 2, ikona 16")
        .fields("Wybor 5")
        .key("Grupa2");

    // Third-level goods groups.
    t.table("GRUPYAS3", "Grupa3 1(ProductGroup3Width)!, Nazwa 1(40)")
        .fieldsIf(core::UsesWebShopColumns(), "www 2, www_typ 2, www_filtr 2, ikona 16")
        .key("Grupa3");

    // Fourth-level goods groups.
    t.table("GRUPYAS4", "Grupa4 1(ProductGroup4Width)!, Nazwa 1(40)").key("Grupa4");

    // The same option adds the KOLEKCJA column to GRUPYAS above, so the dictionary and the column
    // that carries its codes appear together. Both are 20 characters wide; change one width and
    // the other has to follow, or a code that fits here would not fit in the goods group. With the
    // option off, this function does not touch a KOLEKCJE definition the module may already hold.
    if (core::UsesProductCollections()) {
        // Collections.
        t.table("KOLEKCJE", "KOLEKCJA 1(20)!, OPIS 1(50)").key("KOLEKCJA");
    }

    // Contractor groups.
    t.table("GRUPYK", "Grupa 1(3)!, Nazwa 1(40), Wybor 5")
        .fieldsIf(core::UsesWebShopColumns(),
                  "typG_www 2, typC_www 1(10), srCena_www 1(10), zakupC_www 1(10), pokazC_www 1(10), "
                  "pokazCgdy0_www 1(10), blZakup_www 1(10), blZakZach_www 1(10), blGdy0_www 1(10), "
                  "blCgdy0_www 1(10), blZach_www 2, blpowdost_www 1(10), stanem0_www 1(10), stan_www 2, "
                  "statusG_www 2, lupdat 3")
        .key("Grupa");

    // Producers.
    t.table("LPRODUC", "KOD_PROD 1(5)!, GRUPA_PROD 1(5), NAZWA 1(25), ID_PROD 3, WYBOR 5, NAZWA_WWW 1(25), "
                       "logo 16(10)")
        .key("KOD_PROD");

    // Purchase contracts with farmers.
    t.table("UMOWY_RR", "KOD 3!, DATA_UMOWY 9!, NR_KAT 1(20), NR_UMOWY 1(8), RODZ_DOK 1(1), DATA_KONCA 9, "
                        "OBROT 6, JM 1(5), OKRES 1(10), OPIS 1(50), TEKST 16(10)")
        .key("KOD;DATA_UMOWY");

    // Promotion campaigns.
    t.table("AKCJE_PROM",
            "KLUCZ 3!, Typ 3, OD_DNIA 9, DO_DNIA 9, ID_AKCJI 1(12), ID_SUPER 1(12), NAZWA 1(50), "
            "CEL 3, SPOSOB 3, KOSZT 6, UWAGI 1(50), STATUS 3")
        .key("KLUCZ")
        .index("idx_AKCJE1", "Typ;OD_DNIA;DO_DNIA;ID_AKCJI")
        .index("idx_AKCJE2", "ID_SUPER");

    // Typ and ID_AKCJI have the same types and width as in AKCJE_PROM, so keep them in step when
    // either changes. KOD is the last part of the key, which lets one campaign hold many codes:
    // type 1, campaign "A" can have rows for KOD 7 and KOD 8, but not two for KOD 7.
    t.table("AKCJE_GRK", "Typ 3!, ID_AKCJI 1(12)!, KOD 3").key("Typ;ID_AKCJI;KOD");

    // The key allows one row per KOD and DATA, so a second GODZ for the same day cannot be stored
    // as another row. The index holds the same two columns in reverse order: the key finds the
    // dates of one KOD, while a search by DATA alone needs an index that begins with DATA.
    t.table("KODYHARM", "KOD 3!, DATA 9!, WSK 3, GODZ 1(5)")
        .key("KOD;DATA")
        .index("idx_KODYHARM1", "DATA;KOD");

    // CZY_RYNEK stays outside the key, so each pair of KOD and ASORT has a single value of it.
    // ASORT is five characters wide here, against 20 in KOSZTY_DOD, so longer codes from there do
    // not fit.
    t.table("ASO_ZAMDOST", "KOD 3!, ASORT 1(5)!, CZY_RYNEK 3").key("KOD;ASORT");

    // Additional costs by goods, contractor and route.
    t.table("KOSZTY_DOD",
            "KLUCZ 3!, TYP 3, ASORT 1(20), KOD 3, NAZWA_KOSZTU 1(20), OD_DNIA 9, DO_DNIA 9, ILOSC 6, "
            "WARTOSC 6, KOSZT_NAKG 6, PLATNIK 3, TRASA 3, STAT1 1(7), STAT2 1(7)")
        .key("KLUCZ")
        .index("idx_KOSZTYDOD1", "Typ;OD_DNIA;DO_DNIA");

    // Contractor codes of a partner firm.
    t.table("KDTRAVIK", "KD_TRAVIK 1(5)!, NAZWA 1(40)").key("KD_TRAVIK");

    // The partner firm's data warehouse: its cost centres, its chart of
    // accounts per period, and the map of each ledger account of a period
    // onto a warehouse account and cost centre.
    t.table("HDMPK", "MPKHD 3!, NMPKPL 1(50), NMPKUS 1(50), GRFUN 1(10), GRFUNPL 1(50), GRFUNUS 1(50), "
                     "GRORG 1(10), GRORGPL 1(50), GRORGUS 1(50)")
        .key("MPKHD");
    // The period leads the key, so the chart of one period can be read as one range, and the same
    // account may carry a different description in another period. KONTO is 30 characters wide,
    // the width that KONTOHD has in the map below.
    t.table("HDKON",
            "ROKMC 1(7)!, KONTO 1(30)!, SEG1 1(10), SEG2 1(10), SEG3 1(10), SEG4 1(10), OPIS_PL 1(50), "
            "OPIS_US 1(50), OTW_ANAL 1(1), POZABIL 1(1), TYP_KON 1(1)")
        .key("ROKMC;KONTO");
    // Two account widths meet in this table. KONTO is the ledger account and follows
    // AccountLength, which is 20 by default, while KONTOHD is the warehouse account and has the
    // fixed 30 of HDKON.KONTO. MPKHD has the type of the HDMPK key. Widen an account column in one
    // place and its counterpart must be widened too. The key gives a ledger account one target per
    // period, so splitting an account between two cost centres would need another key column.
    t.table("KONTHD", "ROKMC 1(7)!, KONTO 1(AccountLength)!, KONTOHD 1(30), NAZWAHD 1(50), MPKHD 3, "
                      "NMPKPL 1(50), SUMAN 1(1), DZIEL 1(1), WSK 6")
        .key("ROKMC;KONTO");

    // Slaughterhouses.
    t.table("ZAKL_UBOJNIE", "NR 1(20)!, NAZWA 1(40)").key("NR");

    // Cutting plants.
    t.table("ZAKL_ROZBIOR", "NR 1(20)!, NAZWA 1(40)").key("NR");

    // Places of rearing.
    t.table("M_CHOWU", "NR 1(20)!, NAZWA 1(40)").key("NR");

    // Places of slaughter.
    t.table("M_UBOJU", "NR 1(20)!, NAZWA 1(40)").key("NR");

    // Thread types.
    t.table("TYPGWINTU", "ID 3!, OPIS 1(40)").key("ID");

    // Cutting orders.
    t.table("ZL_CIECIE", "KLUCZ 3!, DATA 9, NUMER 1(12), KOD 3, LASER 3, WODA 3, GILOTYNA 3, GIECIE_P 3, "
                         "GIECIE_K 3, CIECIE_T 3, CIECIE_P 3, WIERCENIE 3, SPAWANIE 3, INNE 3, FORMA_ZAM 3, "
                         "CZY_PLIK 3, OPERATOR 1(12), NUMFAK 1(InvoiceNumberWidth), DATA_FAKTURY 9, WSK 3, "
                         "MATERIAL1 1(100), MATERIAL2 1(100), MATERIAL3 1(100), ZALICZKA 6, TERMIN 9, "
                         "OPIS_SZKIC 16(10), NAZWA 1(50), NAZWA_CD 1(50), MIASTO 1(40), ULICA 1(40), "
                         "TELEFON 1(40), K_POCZTY 1(12)")
        .key("KLUCZ")
        .index("ZLMCIECIA1", "DATA;KLUCZ")
        .index("ZLMCIECIA2", "WSK;DATA");

    // Index groups of goods by level.
    t.table("GRUPYIND", "POZIOM 3!, IDG 1(6)!, KODGR 1(4)!, KODPGR 1(4)!, ASORT 1(20)!, NAZWA 1(50)")
        .key("POZIOM;IDG;KODGR;KODPGR;ASORT")
        .index("ind_GrAsPoziomy1", "ASORT")
        .index("ind_GrAsPoziomy2", "IDG;KODGR;KODPGR");

    // Only KLUCZ is required and unique. Two rows may agree in all the other columns, so code that
    // must avoid duplicates has to compare those columns itself, and no index is declared here to
    // help that search.
    t.table("IMPORTMK",
            "KLUCZ 3!, LOK_WYD 1(4), RODZ_DOK 1(1), NAZDOK 1(20), PRZYCZKOR 3, REJ 3, FANO 3, FV 3, "
            "KOD 3, DO_WIND 3, DO_DAVUZ 3, DO_TOP30 3")
        .key("Klucz");

    // The table and its key column share one name. The first argument names the table, while the
    // listing and key() name the column, so renaming the column means changing both of the latter.
    t.table("RODZDEG", "RODZDEG 3!, OPIS 1(20), KIERPOB 1(3)").key("RODZDEG");

    // Correction reasons.
    t.table("PRZKOR", "ID 3!, Opis 1(40)").key("ID");

    // Kod is text of up to three characters, not a number, so "7" and "007" are two different
    // keys. Code that fills or looks up this column must use one consistent form.
    t.table("KONWOJ", "Kod 1(3)!, Nazwa 1(40), Wybor 5").key("Kod");

    // Sales agents.
    t.table("AKWIZYTOR",
            "ID 1(4)!, Nazwisko 1(30), IMIE 1(20), WARTOSC1 6, PROCENT1 6, WARTOSC2 6, PROCENT2 6, "
            "ID_KIER 1(4), FTP 1(1), E_SKLEP 1(1)")
        .key("ID");

    // Commission percent of a sales agent per sales channel.
    t.table("AKWIKD", "ID 1(4)!, KANAL 3!, PROCENT 6").key("ID;KANAL");

    // Payment-delay bands with commission multipliers.
    t.table("AKWIOKR", "DNI_OD 3, DNI_DO 3, DNI_ZWLOKI 3, MNOZNIK 6").key("DNI_OD;DNI_DO");

    // Returnable containers.
    t.table("KODYPOJ", "Asort 1(GoodsCodeLength)!, Nazwa 1(40), Jm 1(3), Czy_ZWR 2, Kaucja 2, CZY_KARTON 2, "
                       "Druk 2, Wybor 2, Dobre 6, Uszkodzone 6, Cena 6, Waga 6")
        .key("Asort");

    // Container issue documents.
    t.table("WYD_POJ", "NR_PACZKI 3!, ROKMC 1(7)!, ROBR 3!, KOD 3!, TRASA 3, Data 9, NR_DOK 1(20), "
                       "DOTYCZY 1(20), NR_ZAMOW 1(20), FANO 3, PN 3, TYPS 3, ZAKLAD 1(3), WCZYTANO 3")
        .key("Nr_paczki")
        .index("idx_wydPoj1", "ROKMC;ROBR;Data;KOD");

    // Container turnover, issued and returned.
    t.table("OBRPOJ",
            "KLUCZ 3!, NR_PACZKI 3, ROKMC 1(7), KOD 3, TRASA 3, Data_dok 9, NR_WZ 1(20), Data_WZ 9, "
            "NR_ZWR 1(20), ASORT 1(20), IL_WYD 6, IL_ZWR 6, ROBR 3, ROZL 3, NR_ZAMOW 1(20), CENA 6, "
            "KLUCZMAGA 3, PN 3, TYPS 3, ZAKLAD 1(3)")
        .key("KLUCZ")
        .index("idx_ObrPoj1", "NR_PACZKI;ASORT")
        .index("idx_ObrPoj2", "KOD;NR_WZ;ASORT;NR_ZWR")
        .index("idx_ObrPoj3", "KOD;NR_ZWR;ASORT;NR_WZ")
        .index("idx_ObrPoj4", "KOD;Rozl;ASORT;NR_WZ")
        .index("idx_ObrPoj5", "ROKMC")
        .index("idx_ObrPoj6", "KLUCZMAGA")
        .index("idx_ObrPoj7", "TRASA;DATA_DOK;KOD;ASORT")
        .index("idx_ObrPoj10", "KOD;ASORT");

    // Delivery routes.
    t.table("TRASY", "Trasa 3!, Nazwa 1(40), FTP 1(1), Wybor 5").key("Trasa");

    // Route names.
    t.table("NTRASY", "Trasa 3!, Nazwa 1(40)").key("Trasa");

    // Logistics routes with their drivers.
    t.table("TRASY_LOG", "Trasa 3!, Nazwa 1(40), KIEROWCA 1(40), Wybor 5").key("Trasa");

    // Carrier cost definitions.
    t.table("DEFKOPRZEW",
            "KLUCZ 3!, Trasa 3, WSK 3, STAT1 1(7), KOD 3, STAWKA 6, J_M 3, OD_KIEDY 9, DO_KIEDY 9")
        .key("KLUCZ")
        .index("idx_DefKoPrzew", "TRASA;WSK;STAT1;KOD;OD_KIEDY");

    // Carrier costs.
    t.table("KOPRZEW", "KLUCZ 3!, TRASA 3, KOD 3, STAT1 1(7), ILOSC 6, WARTOSC 6, ILE_PAL 6, OD_DNIA 9, "
                       "DO_DNIA 9, WSK 3, J_M 3, STAWKA 6, KOSZT 6")
        .key("KLUCZ")
        .index("idx_KoPrzew1", "TRASA;KOD");
}

} // namespace schema
