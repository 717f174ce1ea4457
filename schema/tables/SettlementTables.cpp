// Definitions: the settlement file of invoices with its instalments, the
// second settlement file and the transfer payments, ageing periods, interest
// rates, holidays and computed interest, the histories of invoices, invoice
// lines, warehouse-document lines and cash entries, the foreign-currency bank
// register, transport and discount amounts of an invoice.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/AccountingTables.h"
#include "schema/tables/TableBuilder.h"

namespace schema::tables {

// Registers the settlement, interest, history, currency and transport definitions on the given
// module; it builds descriptions and leaves the creation of tables to others. Optional ZAPLATY
// columns and their indexes are switched separately, so an index condition must imply the
// condition of the columns it uses. AKWIZYTOR, for example, exists with sales agents or the agent
// index, which covers both idx_ZAPL10 and idx_ZAPLAKWI, and KLUCZ_CENTR and PACZKA_WB repeat the
// same test for column and index. Fields may follow indexes, as TP and PACZKA_TP do, but a key may
// not.
void defineSettlementTables(TdmStartBazy& module) {
    // This object fixes the named widths for all listings below and must stay alive while their
    // chains run, since the builders read the widths from it. Two invoice number widths are in
    // play: the three ODSETKI tables use InvoiceNumberLength for NUMFAK, and the other tables here
    // use InvoiceNumberWidth. They differ when the parameter store reports a length other than the
    // schema's own: with a reported 25 and a schema width of 30, NUMFAK gets 25 in ODSETKI but 30
    // in ZAPLATY. Keep this in mind when invoice numbers are copied or compared between these
    // tables.
    ModuleTables t(module);

    // Settlement items of invoices with their payments.
    t.table("ZAPLATY",
            "KLUCZ 3!, WSK_ARCH 3, ROKMC 1(7), ROKMCFK 1(7), NR_PACZKI 3, NR_PACZKI2 3, REJ 3, KOD 3, "
            "KOD2 3, Trasa 3, Trasa_LOG 3, ROBR 3, NUMFAK 1(InvoiceNumberWidth), "
            "NUMPOFAK 1(InvoiceNumberWidth), NR_NOTY 1(InvoiceNumberWidth), DATA_FAKTURY 9, "
            "DATA_WPLYWU 9, Data_DWP 9, TERM_ZAPL 9, TERM_ZAPL2 9, WARTOSC 6, NETTO 6, PODATEK 6, "
            "KAUCJA 6, ZAPLATA 6, DATA_ZAPL 9, DOW_ZAPL 1(InvoiceNumberWidth), NRKPKW 1(18), "
            "TRESC 1(DescriptionWidth), OPERATOR 1(4), DATA_WPISU 11, JAKPLACI 3, FV 3, STATUS_UE 3, "
            "NR_KASY 3, FANO 3, RP 3, WSK_RATA 3, KOMP_ZAPL 3, KONTO 1(AccountLength), STATUS 1(3), "
            "ZAKLAD 1(3), DO_KASY 1(1), D_KASY 9, DO_PRZEL 1(1), D_PRZEL 9, NPRZEL 1(10), "
            "DRUK_PRZEL 1(1), KURS 6, WART_WALUTA 6, ZAPLATA_WALUTA 6, KURS_ZAPLATA 6, ROZNICA_KURS 6, "
            "SYM_WAL 1(3), IMPORTMK 1(8), PLIKBANK 1(30), WCZYTANO 3, KOMPUTER 3")
        .fieldsIf(core::UsesMultiPlantMode() || core::UsesPlantIds(), "KLUCZ_CENTR 3")
        .fields("KONTO_BANK 1(35)")
        .fieldsIf(core::UsesSalesAgents() || core::UsesSalesAgentIndex(), "AKWIZYTOR 1(4), PROCENT 6")
        .fieldsIf(core::StatementBatchMode() > 0, "PACZKA_WB 3")
        .key("Klucz")
        .index("idx_ZAPLATYPaczka", "NR_PACZKI")
        .index("idx_ZAPLATYKodRobrDataNumfak", "KOD;ROBR;DATA_FAKTURY;NUMFAK")
        .index("idx_ZAPLATYNumfakKodData", "NUMFAK;KOD;DATA_FAKTURY")
        .index("idx_ZAPLATYDataRobrNumfak", "DATA_FAKTURY;ROBR;NUMFAK")
        .index("idx_ZAPLATYWSK", "WSK_ARCH;KOD;DATA_FAKTURY")
        .index("idx_ZAPLATYWSKROBR", "ROBR;KOD;WSK_ARCH")
        .index("idx_ZAPL1", "WSK_ARCH;ROBR;DATA_FAKTURY")
        .index("idx_ZAPL2", "NPRZEL")
        .index("idx_ZAPL4", "REJ;KOD;NUMFAK")
        .index("idx_ZAPL5", "NUMPOFAK;KOD")
        .index("idx_ZAPL9", "ROBR;DATA_ZAPL")
        .index("idx_ZAPL11", "NR_KASY;DATA_ZAPL")
        .index("idx_ZAPL_art", "WSK_ARCH;ROBR;term_zapl")
        .indexIf(core::UsesSalesAgents(), "idx_ZAPL10", "AKWIZYTOR;ROBR;DATA_ZAPL")
        .index("idx_ZAPLATYPaczka2", "NR_PACZKI2")
        .index("idx_ZAPL12", "ROKMCFK")
        .indexIf(core::UsesMultiPlantMode() || core::UsesPlantIds(), "idx_ZAPL13", "KLUCZ_CENTR")
        .indexIf(core::UsesSalesAgentIndex(), "idx_ZAPLAKWI", "AKWIZYTOR")
        .indexIf(core::MobileSalesMode() == 2, "idx_ZAPLTrasa", "TRASA;DATA_FAKTURY")
        .indexIf(core::StatementBatchMode() > 0, "idx_ZaplPaczkaWycBanku", "PACZKA_WB")
        .indexIf(core::UsesPolcardImport(), "idx_ZaplPlikBank", "PLIKBANK")
        // Rows written or changed by a transfer-payment note carry the note's package.
        .fields("TP 3, PACZKA_TP 3");

    // Instalment dates and amounts of a settlement item.
    t.table("ZAPLATY_RATY", "KLUCZ 3!, NR_PACZKI 3, TERMIN 9, KWOTA 6, kod 3, numfak 1(InvoiceNumberWidth)")
        .key("Klucz")
        .index("idx_ZA_ra", "NR_PACZKI;termin");

    // Second settlement file.
    t.table("ZAPL_BIS",
            "KLUCZ 3!, WSK_ARCH 3, NR_PACZKI 3, REJ 3, KOD 3, KOD2 3, TRASA 3, ROBR 3, "
            "NUMFAK 1(InvoiceNumberWidth), NUMPOFAK 1(InvoiceNumberWidth), "
            "NR_NOTY 1(InvoiceNumberWidth), DATA_FAKTURY 9, DATA_WPLYWU 9, DATA_DWP 9, TERM_ZAPL 9, "
            "WARTOSC 6, NETTO 6, PODATEK 6, ZAPLATA 6, DATA_ZAPL 9, DOW_ZAPL 1(InvoiceNumberWidth), "
            "OPERATOR 1(4), DATA_WPISU 11, JAKPLACI 3, FANO 3, FV 3, IDENT 1(3), IMPORTMK 1(8), "
            "NR_KASY 3")
        .key("Klucz")
        .index("idx_ZAPLATYBisPaczka", "NR_PACZKI")
        .index("idx_ZAPLATYBisKodRobrDataNumfak", "KOD;DATA_FAKTURY;NUMFAK")
        .index("idx_ZAPLBis1", "DATA_FAKTURY")
        .index("idx_ZAPLBis2", "IDENT;KOD")
        .index("idx_ZAPLBis3", "WSK_ARCH;ROBR;KOD")
        .index("idx_ZAPLBis4", "NUMFAK");

    // Transfer payments settling invoices.
    t.table("TRANSFER",
            "KLUCZ 3!, NR_PACZKI 3!, TYP 3!, NR_RAPORTU 1(InvoiceNumberWidth), DATA 9, REJ 3, KODP 3, "
            "NR_NOTY 1(InvoiceNumberWidth), DATA_NOTY 9, KWOTA 6, KOD 3, KOD2 3, ROBR 3, "
            "NUMFAK 1(InvoiceNumberWidth), DATA_FAKTURY 9, ZAPLATA 6, OPERATOR 1(4), DATA_WPISU 11, "
            "KLUCZ_ZAPL 3, KONTO 1(AccountLength), KONTO_P 1(AccountLength), STRONA 1(2), KS 3")
        .key("Klucz")
        .index("idx_Transfer1", "NR_PACZKI")
        .index("idx_Transfer2", "DATA;TYP;NR_RAPORTU;KODP;NR_NOTY");

    // Ageing periods of receivables; ZOKRESY, those of payables, has the same shape.
    t.table("SOKRESY", "LP 3, OD_DNI 3, DO_DNI 3, OPIS_POLA 1(15)");
    // The new name comes first and the name of the existing definition second. The call stands
    // after the SOKRESY listing because that definition has to be registered before it can be
    // referred to by name. Both tables thus take their four fields, LP, OD_DNI, DO_DNI and
    // OPIS_POLA, from one listing, so a column added there is meant for receivables and payables
    // alike. Neither gets a key or an index here.
    module.ShareDefinition(QStringLiteral("ZOKRESY"), QStringLiteral("SOKRESY"));

    // Statutory interest rates from a date.
    t.table("STOPY", "Data 9!, Procent 6").key("Data");

    // Public holidays.
    t.table("DNIWOLNE", "Data 9!").key("Data");

    // Interest computed on overdue invoices.
    t.table("ODSETKI", "KLUCZ 3!, DATA 9, KOD 3, NAZWA 1(50), GRUPA 1(3), NUMFAK 1(InvoiceNumberLength), "
                       "DATA_FAKTURY 9, WARTOSC 7, TERMIN 9, ZAPLATA 7, DATA_ZAPL 9, ODSETKI 7, D_ZAPISU 9, "
                       "NR_NOTY 1(9), DNI_ZWLOKI 3, WART_ORG 7, ZAPL_ORG 7, WART_KOR 7, ZAPL_KOR 7, "
                       "ILDNI_BEZ_ODS 3, ILDNI_OPOZN_DOD 3, Wybor 3")
        .key("Klucz")
        .index("idx_KODOdsetki", "DATA;KOD");

    // Interest computed per calculation date and contractor.
    t.table("ODSETKI_F",
            "KLUCZ 3!, DATA 9, KOD 3, NAZWA 1(50), GRUPA 1(3), NUMFAK 1(InvoiceNumberLength), "
            "DATA_FAKTURY 9, WARTOSC 7, TERMIN 9, ZAPLATA 7, DATA_ZAPL 9, ODSETKI 7, D_ZAPISU 9, "
            "NR_NOTY 1(9), DNI_ZWLOKI 3, WART_ORG 7, ZAPL_ORG 7, WART_KOR 7, ZAPL_KOR 7, Wybor 3")
        .key("Klucz")
        .index("idx_KODOdsetkiF", "DATA;KOD");

    // Interest computed on overdue purchase invoices.
    t.table("ODSETKI_ZAK",
            "KLUCZ 3!, DATA 9, KOD 3, NAZWA 1(50), GRUPA 1(3), NUMFAK 1(InvoiceNumberLength), "
            "DATA_FAKTURY 9, WARTOSC 7, TERMIN 9, ZAPLATA 7, DATA_ZAPL 9, ODSETKI 7, D_ZAPISU 9, "
            "NR_NOTY 1(9), DNI_ZWLOKI 3, WART_ORG 7, ZAPL_ORG 7, WART_KOR 7, ZAPL_KOR 7, Wybor 3")
        .key("Klucz")
        .index("idx_KODOdsetkiZak", "DATA;KOD");

    // History of invoice changes.
    t.table("HISTFA",
            "KLUCZ 3!, RO 1(4), DATA_WPISU 11, REJ 3, KOD 3, NUMFAK 1(InvoiceNumberWidth), "
            "DATA_FAKTURY 9, WARTOSC 6, NETTO 6, PODATEK 6, TRESC 1(100), KOMPUTER 3, OPERATOR 1(12), "
            "ZAKLAD 1(3)")
        .key("Klucz")
        .index("idx_HistFaRO", "RO");

    // History of changed invoice lines.
    t.table("HISTFAP", "KLUCZ 3!, NR_PACZKI 3, DATA_WPISU 11, OPERATOR 1(12), KOD 3, "
                       "NUMFAK 1(InvoiceNumberWidth), DATA_FAKTURY 9, ASORT 1(20), ASORT_BYLO 1(20), CENA 6, "
                       "CENA_BYLO 6, ILOSC 6, ILOSC_BYLO 6, PRUP 6, PRUP_BYLO 6, TRESC 1(DescriptionWidth)")
        .key("Klucz");

    // History of changed warehouse-document lines.
    t.table("HISTDM", "KLUCZ 3!, NR_PACZKI 3, DATA_WPISU 11, OPERATOR 1(12), MAGAZYN 1(WarehouseCodeLength), "
                      "KIERUNEK 1(WarehouseCodeLength), KIERPOB 1(WarehouseCodeLength), "
                      "NUMFAK 1(InvoiceNumberWidth), DATA_DWP 9, ASORT 1(20), ASORT_BYLO 1(20), CENA 6, "
                      "CENA_BYLO 6, ILOSC 6, ILOSC_BYLO 6, TRESC 1(100)")
        .key("Klucz");

    // History of changed cash entries.
    t.table("HISTKASA",
            "KLUCZ 3!, ROKMC 1(7), RO 1(4), DATA 9, DATA_WPISU 11, REJ 3, KONTO 1(AccountLength), "
            "KWOTA_WN 6, KWOTA_MA 6, NR_DOWODU 1(InvoiceNumberWidth), NR_DOK 1(InvoiceNumberWidth), "
            "NUMFAK 1(InvoiceNumberWidth), TRESC 1(100), KOMPUTER 3, OPERATOR 1(12), CO_ROBIL 1(50)")
        .key("Klucz");

    // Foreign-currency bank register lines with batches.
    t.table("BANKWAL",
            "KLUCZ 3!, ROKMC 1(7)!, REJ 3, Nr_Paczki 3, DATA 9, KOD 3, KONTO 1(AccountLength), "
            "Nr_dowodu 1(InvoiceNumberWidth), LP 3, Nr_faktury 1(InvoiceNumberWidth), Wart_waluta 6, "
            "SYM_WAL 1(4), KURS_NBP 6, KURS_BANKU 6, KURS_SREDNI 6, Wart_PLN 6, "
            "KONTO_WAL 1(AccountLength), KONTO_WNRK 1(AccountLength), KONTO_MARK 1(AccountLength), "
            "ROBR 3, typ 3, NPARTIA 3, OPERATOR 1(12), NR_TABELI 1(15), PW 3, PP 3, OB 3, ODS 3, "
            "KURS_FA 6, wal_SK 6, wal_SP 6, wal_P 6, wal_R 6, DATA_FAKTURY 9, NREKFA 3, "
            "ROZNICA_KURS 6, ROZNICA_BKURS 6, KONTO_WNBRK 1(AccountLength), "
            "KONTO_MABRK 1(AccountLength), DATA_WPISU 11, ZNAK_RK 3, ZNAK_RKB 3, "
            "NRGLFAKTURY 1(InvoiceNumberWidth)")
        .key("KLUCZ")
        .index("idx_BankTypKontoDataRobrDowod", "TYP;KONTO_WAL;DATA;ROBR;NR_DOWODU")
        .index("idx_BankNRPaczki", "NR_PACZKI;TYP")
        .index("idx_BankPARTIA", "NPARTIA;ROBR")
        .index("idx_BankKontoPartia", "KONTO_WAL;NPARTIA;ROBR")
        .index("idx_BankWalROKREJROBR", "ROKMC;REJ;ROBR;TYP")
        .index("idx_BankWalROKREJpar", "ROKMC;REJ;NPARTIA");

    // Transport and discount amounts of an invoice.
    t.table("TRANSP", "NR_PACZKI 3!, ROKMC 1(7), Kod 3, Data_Faktury 9, NUMFAK 1(InvoiceNumberWidth), "
                      "SKONTO_PROC 6, SKONTO 6, TRANSPORT 6, TRANSP_VAT 6, TRANSP_PROCVAT 6, TRANSP_WAL 6, "
                      "SKONTO_WAL 6, SYM_WAL 1(3), sr_trans 1(30), Tresc 1(DescriptionWidth), KOMPUTER 3, "
                      "OPERATOR 1(4)")
        .key("Nr_Paczki");
}

} // namespace schema::tables
