// The optional sub-steps of the auxiliary step: work tables for documents
// read from another system's export, the price-column work tables (one
// column per price name), the work rows of sales document lines and the
// tables exchanged with mobile sales devices.
#include "schema/checks/dStartBazy.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "schema/checks/SchemaOptions.h"
#include "schema/tables/AuxiliaryStep.h"
#include "schema/tables/TradeTables.h"

namespace schema {

void TdmStartBazy::EnsureDocumentImportTables(core::TdmBazaFB& dm) {
    // The import window reads shop files into them under either of its menu options.
    if (!core::ImportsSubiektData() && !core::OffersShopDataImport() && !core::OffersEppImport()) return;
    AuxiliaryStep s(*this, dm);
    // Contractors read from the export; KOMPUTER is the login that read them.
    s.ensure(s.table(
        "TEMP_SUBIEKT1",
        "KOMPUTER 3!, OLDKOD 1(10), SKROT 1(15), NAZWA 1(50), NAZWA2 1(50), MIASTO 1(30), ULICA 1(30), "
        "K_POCZTY 1(10), NIP 1(15), TELEFON 1(50), BANK 1(50), KKONTO 1(40)"));

    // Documents read from the export, by login (KOMPUTER) as above.
    s.ensure(
        s.table(
             "TEMP_SUBIEKT2",
             "KOMPUTER 3!, KLUCZ 3!, TYP 1(3), SKROT 1(15), OLDKOD 1(10), NKOD 3, KKONTO 1(20), NAZWA 1(50), "
             "NAZWA2 1(50), MIASTO 1(30), ULICA 1(30), K_POCZTY 1(10), NIP 1(15), NIP_BK 1(15), "
             "KOD 3, ROBR 3, NUMFAK 1(33), NUMPOFAK 1(20), NRDOK 1(20), DATA 9, DATADWP 9, "
             "DATA_WPLYWU 9, DATA_FAKOR 9, NETTO 6, PODATEK 6, WARTOSC 6, DO_ZAPLATY 6, WAR_23 6, "
             "WAR_08 6, WAR_05 6, VAT_23 6, VAT_08 6, VAT_05 6, WAR_22 6, WAR_07 6, WAR_06 6, "
             "WAR_03 6, WAR_23B 6, WAR_08B 6, WAR_05B 6, WAR_22B 6, WAR_07B 6, WAR_03B 6, WAR_ZW 6, "
             "WAR_00 6, WAR_NP 6, VAT_22 6, VAT_07 6, VAT_06 6, VAT_03 6, TERM_ZAP 3, TERM_ZAPL 9, "
             "JAKPLACI 3, FV 3, WSK 3, FANO 3, REJ 3, SYMBOL_DOK 1(2), WAR_POTR_BEZPO 6, "
             "VAT_POTR_BEZPO 6, WAR_DO_ROZLICZ 6, VAT_DO_ROZLICZ 6, WAR_BEZ_POTRAC 6, "
             "VAT_BEZ_POTRAC 6, DO_OPODAT 6, TRESC 1(DescriptionWidth)")
            .key("KLUCZ"),
        AuxiliaryStep::keyScript(QStringLiteral("TEMP_SUBIEKT2"), QStringLiteral("GNKL_TEMP_SUBIEKT2"),
                                 QStringLiteral("TRI_TEMP_SUBIEKT2")));

    // Raw text lines of the export.
    s.ensure(s.table("TEMP_SUBIEKT0", "TRESC 1(250), TRESC1 1(250), TRESC2 1(250), LP 3"));
}

void TdmStartBazy::EnsurePriceColumnTables(core::TdmBazaFB& dm) {
    AuxiliaryStep s(*this, dm);
    // A price column for every price name; an existing table gains those of
    // names added since, and keeps the columns of names removed.
    TableBuilder prices = s.table("TEMP_TBLC2", "MARZA 6, VAT 6");
    for (const QString& id : readPriceIds(&dm))
        prices.field(QStringLiteral("CENA_") + id, ftFloat);
    s.ensure(prices);

    s.ensure(
        s.table("TEMP_TBLC",
                "ID 1(2), NAZWA 1(20), CENA 7, OLDCENA 7, DATAZMIA 9, WZOR 1(100), ORGCENA 7, CGRUPA 5"));
}

void TdmStartBazy::EnsureSalesLineWorkTable(core::TdmBazaFB& dm) {
    AuxiliaryStep s(*this, dm);
    // KOMPUTER holds the workstation's key and Klucz numbers its lines.
    s.ensure(
        s.table("TEMP_SPRZ",
                "KOMPUTER 3!, Klucz 3!, Kluczyk 3, TypZ 2, TypS 2, TypM 2, TypP 2, LP 3, "
                "Asort 1(GoodsCodeLength), DrukAsort 1(GoodsCodeLength), OLDAsort 1(GoodsCodeLength), "
                "Nazwa 1(40), Nazwa2 1(40), Grupa_As 1(GoodsGroupLength), Jm 1(3), PN 3, Ilosc 6, "
                "Ilosc2JM 6, Ilosc3JM 6, Kwant 6, IL_DEPOZYT 6, Cena2 6, Cena 6, Procent_upustu 6, "
                "Cena_UPUST 6, Cena_Netto 6, Wartosc 6, Cena_Brutto 6, Wart_brutto 6, Podatek 6, "
                "Kwota_upustu 6, Cena_Ewid 6, Cena_Zak 6, Wart_Zak 6, Cena_Zak2 6, C_ZAKUPU2 6, "
                "Stawka_Vat 3, Kod_Vat 1(2), Magazyn 1(WarehouseCodeLength), "
                "Kierunek 1(WarehouseCodeLength), KierPob 1(WarehouseCodeLength), Bylo 3, Status 1(6), "
                "Stan 6, Jm2 1(3), Rabat2 6, Partia 1(InvoiceNumberLength+2), TXT_Partie 1(50), "
                "WYPRZEDAZ 1(1)")
            .fieldsIf(core::UsesCatalogueNumbers(),
                      "NR_KAT 1(25), NR_SERYJNY 1(40), NR_SILNIKA 1(20), KOLOR 1(20), MASA 1(10), "
                      "POJEMNOSC 1(10)")
            .fields("DOK_ZAK 1(InvoiceNumberLength), DATA_PART 9, NrDokumentu 1(InvoiceNumberLength), "
                    "Numpofak 1(InvoiceNumberLength), Data_FAKOR 9, FV 3, CzyzVat 5, ILMPP 3, Opis 16, "
                    "INFO1 1(100), TypAsort 2, WskPartii 5, CzyRezerwowac 5, "
                    "NR_ZAMOW 1(InvoiceNumberLength), NR_ZAMOBCE 1(InvoiceNumberLength), KluczWyb 3, "
                    "NR_PACZKI 3, PLATNIK 3, ROBR 2, KONTO 1(AccountLength), LOKALIZACJA 1(4), StanTemp 6, "
                    "UWAGI 1(6), DEALER 1(4), Proc_prowizji 6, IloscOrg 6, trasa 3, SR_NAWOJU 1(5), "
                    "Cena_wal 6, Cena_waluta 6, Kurs 6, Netto_waluta 6, Wart_waluta 6, NR_SAD 1(20), "
                    "SYM_WAL 1(3), CMR 1(10), PL_AUTO 1(10), DK_TRAIL 1(10), RC 2, OBCY_ASORT 1(13), "
                    "Ilosc_zam 6, Ilosc_REZMAG 6, Ilosc_ZD 6, Ilosc_zreal 6, KOD_DOST 3, Termin_dostawy 9, "
                    "Data_Waznosci 9, Data_uboju 9, Data_prod 9, Data_Rozb 9, RF 2, FANO 2, NrCeny 1(2), "
                    "KOD_OPAK 1(20), IL_OPAK 3, NR_TATU 1(EarTagNumberWidth), WBZ 1(1), WPW 1(1), K_TYG_N 6, "
                    "K_TYG_B 6, CENA_QR 6, PUNKTACJA 6, KOD 3, ID_AKCJI 1(12), DEAL 3, split 3, GTU 1(40), "
                    "proc_jpk 1(40)")
            .fieldsIf(opt::UsesDimensionedProduction(), "bigi 1(40), dlugosc 6, szerokosc 6, anul 3")
            .fieldsIf(opt::UsesSlaughterPlantTables(),
                      "MIEJSCE1 1(20), MIEJSCE2 1(20), NR_UBOJNI_WE 1(20), NR_ROZBIORU_WE 1(20)")
            .key("KOMPUTER;Klucz"));
}

void TdmStartBazy::EnsureMobileTables(core::TdmBazaFB& dm) {
    AuxiliaryStep s(*this, dm);
    auto stock = [&s] {
        // Stock offered to the devices.
        s.ensure(s.table("MOB_KAMA", "ASORT 1(20), STAN 6, IL_ZLEC 6, WSK_PLAN 1(1), ILE_ZAMOW 6, WSK 3")
                     .key("ASORT"));
    };
    if (core::UsesMobileStockTable()) stock();
    if (core::MobileSalesMode() <= 0) return;

    // Prices by item and price name.
    s.ensure(s.table("MOB_CENY", "ASORT 1(20)!, ID 1(20)!, CENA 6, OLDCENA 6, DATAZMIA 9, WSK_PROM 1(1)")
                 .key("ASORT;ID"));

    // Prices by contractor and item.
    s.ensure(s.table("MOB_KCENY", "KOD 3!, ASORT 1(20)!, CENA 6, UPUST 6, WSK_PROM 1(1), WSK 3")
                 .key("KOD;ASORT")
                 .index("Idx_MOB_KCENY1", "WSK"));

    stock();

    // Stock by item and location, exchanged by file transfer.
    s.ensure(s.table("STANY_FTP", "ID 3!, ASORT 1(20)!, GRUPA 1(4), STAN 6, IL_ZLEC 6, WSK_PLAN 1(1), WSK 3")
                 .key("ID;ASORT")
                 .index("Idx_STANY_FTP1", "WSK"));

    // Planned visits.
    s.ensure(s.table("MOB_WIZYTY", "KOD 3!, DATA 9!, GODZ 1(10), STATUS 3").key("KOD;DATA"));

    // Order lines being prepared for a device.
    s.ensure(s.table("MOB_TEMPZAM",
                     "TYPAS 3!, ASORT 1(20)!, NAZWA 1(40), ROZMIAR 1(20), CENA 6, PR_UP 6, CENA_UPUST 6, "
                     "STAN 6, IL_ZLEC 6, WSK_PLAN 1(1), ILOSC 6, GRUPA 1(4), PROM 1(1), WARTOSC 6, "
                     "KWOTA_UPUSTU 6, KOD_VAT 1(2), STAWKA_VAT 6, NETTO 6, BRUTTO 6, PODATEK 6, JM 1(5), "
                     "STAN_C 6")
                 .key("TYPAS;ASORT"));
}

} // namespace schema
