// Definitions: the ledger lines and monthly balances of a year, register
// totals, user-defined monthly statements, decree templates of register
// columns, closed months, posting notes and their imports, automatic decrees
// and postings, customs documents, the work tables of the VAT settlement by
// payments and of corrections, user-defined printouts and queries, statement
// definitions, budget dictionaries, employees, tax offices, contractor group
// membership, stocktaking sheets and scans, stock reservations.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/AccountingTables.h"
#include "schema/tables/TableBuilder.h"

namespace schema::tables {

void defineLedgerTables(TdmStartBazy& module) {
    ModuleTables t(module);

    // The ledger lines of a year (FK_ and the year). The ensure step gives
    // each year its key and its own index names.
    t.table("FK_", "KLUCZ 3!, ROKMC 1(7), REJ 3, LP_REJ 3, KONTO 1(AccountLength), KWOTA_WN 6, KWOTA_MA 6, "
                   "KWOTA_WALUTA 6, KURS 6, SYM_WAL 1(3), TYP_FK 1(1), NR_DOWODU 1(InvoiceNumberWidth), "
                   "NUMFAK 1(InvoiceNumberWidth), NUMPOFAK 1(InvoiceNumberWidth), "
                   "NR_DOK 1(InvoiceNumberWidth), ZLECENIE 1(InvoiceNumberWidth), DATA 9, DATA_FAKTURY 9, "
                   "DATA_WPLYWU 9, DATA_FAKOR 9, DATA_ZAPL 9, TERM_ZAPL 9, DATA_WPISU 11, "
                   "TRESC 1(DescriptionWidth), INFO 1(40), KOMPENSATA 1(5), KOD 3, KOD2 3, LP_DZIENNIK 3, "
                   "RODZ_REK 3, KOMPUTER 3, OPERATOR 1(12), KTO_AKT 1(12), DATA_AKT 11, KOL_REJ 3, "
                   "RO_KO 1(6)")
        .fieldsIf(core::UsesExtraCostTypes(), "RO_KO1 1(10), RO_KO2 3")
        .fields("RODZAJ_OPERACJI 1(5), NR_PACZKI 3, NR_PACZKI2 3, WSK 3, ROBR 3, SYMBOL_DOK 1(5), "
                "KSIEGOWANE 1(1), KG 1(1), PLIKBANK 1(30), ZAKLAD 1(3), Wczytano 3")
        .fieldsIf(core::StatementBatchMode() > 0 || core::UsesPolcardImport(), "PACZKA_WB 3")
        // The invoice a booking order is paired with (its number; empty when
        // none); last, where the structure check adds it to an older ledger.
        .fields("NR_PKFA 1(InvoiceNumberWidth)");

    // Monthly balances of accounts, one table per year.
    t.table("FKMIES",
            "KONTO 1(AccountLength)!, ROKMC 1(7)!, KWOTA_WN0 6, KWOTA_MA0 6, KWOTA_WN 6, KWOTA_MA 6, "
            "NAZWA 1(AccountNameWidth), K_SYNT 1(AccountLength), TYP 1(1)")
        .key("KONTO;ROKMC");

    // Monthly totals per register.
    t.table("FKSUREJ", "ROKMC 1(7)!, REJ 3!, LP 3, KWOTA_WN 6, KWOTA_MA 6").key("ROKMC;REJ");

    // User-defined monthly statements, one table per statement (RWM_ and four
    // characters); the ensure step names the key and the index after it.
    t.table("RWM_",
            "KLUCZ 3!, WIERSZ 3, ID 1(5), OPIS 1(80), FORMULA 16(10), STRONA 1(3), RAZEM 6, MC_01 6, "
            "MC_02 6, MC_03 6, MC_04 6, MC_05 6, MC_06 6, MC_07 6, MC_08 6, MC_09 6, MC_10 6, MC_11 6, "
            "MC_12 6, BOLD 3, TYPWIERSZA 3, TXT_PROC 16(10)");

    // Decree templates of VAT register columns; RZVATI and RSVAT have the same shape.
    t.table("RZVAT",
            "KLUCZ 3!, REJ 3, LP 2, OPIS 1(40), KWOTA 6, KONTO_WN 1(AccountLength), "
            "KONTO_MA 1(AccountLength), WZOR 1(50), KOL_REJ 2, EDYCJA 1(1), POLE_REJ 1(20), REK_WN 3, "
            "REK_MA 3, RO_KO 1(6), RO_KO1 1(10), RO_KO2 3, TRESC 1(50)")
        .key("KLUCZ");
    module.ShareDefinition(QStringLiteral("RZVATI"), QStringLiteral("RZVAT"));
    module.ShareDefinition(QStringLiteral("RSVAT"), QStringLiteral("RZVAT"));

    // Closed months of the ledger.
    t.table("ENDMCAFK", "ROKMC 1(7)!, OPERATOR 1(6), DATA 9, ZAMKNIETY 3, OPER_ODWOLAJ 1(6), DATA_ODWOLAJ 9")
        .key("ROKMC");

    // Correction invoices of the sibling trade program against the invoices
    // they correct, one row per corrected invoice of a correction.
    t.table("KORFAMK", "KLUCZ 3!, KOD 3, PLATNIK 3, KOREKTA 1(20), FAKTURA 1(20), DATAK 9, DATAF 9, "
                       "NETTOK 6, BRUTTOK 6, NETTOF 6, BRUTTOF 6, OPERATOR 1(30)")
        .key("KLUCZ")
        .index("idx_davuzMk1", "DATAK;KOREKTA;FAKTURA")
        .index("idx_davuzMk2", "FAKTURA;DATAF");

    // Definitions of posting-note imports.
    t.table("L_NOTA", "KLUCZ 3!, OPIS 1(30), ROBR 3, REJ 3, SCIEZKA 1(40), TRESC 1(DescriptionWidth), "
                      "NR_DOWODU 1(InvoiceNumberLength), SORTOWANIE 1(40)")
        .key("KLUCZ");

    // Posting notes read from other systems.
    t.table("NOTA_FK",
            "KLUCZ 3!, TYP 3, ROKMC 1(7), REJ 3, LP_REJ 3, KONTO 1(25), KWOTA_WN 6, KWOTA_MA 6, "
            "NUMFAK 1(InvoiceNumberLength), NUMPOFAK 1(InvoiceNumberLength), "
            "NR_DOK 1(InvoiceNumberLength), NR_DOWODU 1(InvoiceNumberLength), "
            "TRESC 1(DescriptionWidth), DATA 9, KOD 3, K_SYNT 1(3), MAGAZYN 1(WarehouseCodeLength), "
            "FLAGA 3, RO_KO2 3, NR_PACZKI 3, n23 6, n8 6, n5 6, n0 6, v23 6, v8 6, v5 6, n 6, v 6")
        .key("KLUCZ")
        .index("idx_NotaFk", "TYP;ROKMC;REJ;LP_REJ")
        .index("idx_NotaFk1", "TYP;ROKMC;REJ;NUMFAK");

    // Posting notes of warehouse documents.
    t.table("NOTA_FKGM", "KLUCZ 3!, ROKMC 1(7), REJ 3, LP_REJ 3, KONTO 1(15), KWOTA_WN 6, KWOTA_MA 6, "
                         "MAGAZYN 1(WarehouseCodeLength), DATA 9, NUMFAK 1(InvoiceNumberLength), "
                         "NR_DOWODU 1(InvoiceNumberLength), TRESC 1(DescriptionWidth), K_SYNT 1(3), FLAGA 3, "
                         "RO_KO2 3, RO_KO 1(6), RO_KO1 1(10), KOD 3")
        .key("KLUCZ")
        .index("idx_NotaGMFk", "ROKMC;MAGAZYN;KONTO");

    // Automatic-decree sums per register.
    t.table("FKDEKR", "KLUCZ 3!, REJ 3, LP 3, NAZWASUMY 1(30), ZAKRES 1(240), CO_LICZYC 1(240), "
                      "KONTO_WN 1(AccountLength), KONTO_MA 1(AccountLength), Robr 3, WSK 3, AKTYWNY 3, "
                      "RO_KO 1(6), RO_KO1 1(10), ROKMC 1(7)")
        .key("KLUCZ")
        .index("idx_FkDekrRej", "REJ;ROBR;LP")
        .index("idx_FkDekrRej1", "REJ;LP;NAZWASUMY");

    // Automatic decrees of warehouse documents.
    t.table("FKMDEKR", "KLUCZ 3!, MAGAZYN 1(WarehouseCodeLength), RODZ_DOK 1(4), ROBR 3, "
                       "KIERUNEK 1(WarehouseCodeLength), GRUPA 1(GoodsGroupLength), WARUN_GRUPY 1(240), "
                       "WARUN_KIER 1(240), WARUN_KOD 1(240), CO_LICZYC 1(200), KONTO_WN 1(AccountLength), "
                       "KONTO_MA 1(AccountLength), MNOZNIK 3, AKTYWNY 3, RO_KO 1(6), RO_KO1 1(10), REJ 3")
        .key("KLUCZ")
        .index("idx_FkMDekrMag", "MAGAZYN;RODZ_DOK;ROBR;KIERUNEK;GRUPA")
        .index("idx_FkMDekrMag1", "MAGAZYN;KIERUNEK;ROBR;RODZ_DOK;GRUPA")
        .index("idx_FkMDekrMag2", "MAGAZYN;ROBR;RODZ_DOK;KIERUNEK");

    // Second level of warehouse-document decrees.
    t.table("FKMDEKR1", "KLUCZ 3!, KLUCZ1 3!, MAGAZYN 1(WarehouseCodeLength), RODZ_DOK 1(4), ROBR 3, "
                        "KIERUNEK 1(WarehouseCodeLength), GRUPA 1(GoodsGroupLength), WARUN_GRUPY 1(240), "
                        "WARUN_KIER 1(240), WARUN_KOD 1(240), CO_LICZYC 1(200), KONTO_WN 1(AccountLength), "
                        "KONTO_MA 1(AccountLength), MNOZNIK 3, AKTYWNY 3, RO_KO 1(6), RO_KO1 1(10), REJ 3")
        .key("KLUCZ")
        .index("idx_FkMDekr1Mag1", "MAGAZYN;KIERUNEK;ROBR;RODZ_DOK;GRUPA");

    // Kinds of automatic posting definitions.
    t.table("TYP_AUTO_FK", "ID 1(5)!, Opis 1(40), Rej 3").key("ID");

    // Automatic posting definitions, current form.
    t.table("AUTO_FKNEW",
            "KLUCZ 3!, TYP 1(1), ID 1(5), REJ 3, LP 3, SKAD 1(AccountLength), CO 1(2), PROCENT 6, "
            "DOKAD 1(AccountLength), STRONA 1(2), SBK 1(1), WAR 3")
        .key("KLUCZ")
        .index("idx_AutoFkAK", "TYP;ID;REJ;SKAD;KLUCZ");

    // Import customs documents with their goods lines.
    t.table("IMPORT",
            "KLUCZ 3!, ROKMC 1(7), KOD 3, NR_PACZKI 3, TYP 3, LP_SAD 3, DATA_FAKTURY 9, DATA_WPLYWU 9, "
            "DATA_SAD 9, NR_SAD 1(InvoiceNumberWidth), NR_FAKTURY 1(InvoiceNumberWidth), "
            "NR_ZAMOW 1(InvoiceNumberWidth), Asort 1(GoodsCodeLength), NAZWA 1(40), SYM_WAL 1(4), "
            "MAGAZYN 1(WarehouseCodeLength), CENA_WAL 6, KURS_SAD 6, WART_WAL 6, TRANSPORT 6, "
            "RAZEM1 6, WART_PLN 6, CLO 6, POD_IMP 6, AKCYZA 6, KOSZT_MANIPUL 6, RAZEM2 6, ILOSC 6, "
            "CENA_PLN 6, WARTOSC 6, ODCHYL_SAD 6")
        .key("klucz")
        .index("idx_ImportTyp", "NR_PACZKI;Typ;LP_SAD;ASORT");

    // Purchase invoices of the VAT settlement by payments; RFSPRZ, the sales
    // invoices, has the same shape.
    t.table("RFZAKU",
            "KLUCZ 3!, ROK 3, MC 3, REJ 3, KOD 3, NIP 1(20), NR_FAKTURY 1(InvoiceNumberWidth), "
            "DATA_FAKTURY 9, DATA_DWP 9, DATA_POP 9, TERM_ZAPL 9, WARTOSC 6, NETTO 6, PODATEK 6, "
            "DATA_ZAPL 9, DOW_ZAPL 1(InvoiceNumberWidth), ZAPLATA 6, WAR_23 6, WAR_08 6, WAR_04 6, "
            "VAT_23 6, VAT_08 6, VAT_04 6, WAR_22 6, WAR_07 6, WAR_05 6, WAR_06 6, WAR_03 6, WAR_00 6, "
            "WAR_ZW 6, VAT_22 6, VAT_05 6, VAT_06 6, VAT_07 6, VAT_03 6, VAT_ROZL 6, NETTO_ROZL 6, "
            "VAT_B_POTR 6, PROCENT 6, FV 3, STATUS_UE 3, FANO 3, KOMPUTER 3, RG 3, RG2 3, RF 3, "
            "NUMPOFAK 1(InvoiceNumberWidth), NR_PACZKI 3, ZAKLAD 1(3)")
        .key("KLUCZ");
    module.ShareDefinition(QStringLiteral("RFSPRZ"), QStringLiteral("RFZAKU"));

    // Work table of cost corrections per invoice.
    t.table("RFZAKU_KK",
            "KLUCZ 3!, ROKMC_OBL 1(7), ROKMC 1(7), TYP 3, REJ 3, KOD 3, NAZWA 1(50), NIP 1(20), "
            "NR_FAKTURY 1(InvoiceNumberWidth), DATA_FAKTURY 9, DATA_WPLYWU 9, WARTOSC 6, NETTO 6, "
            "PODATEK 6, TERM_ZAPL 9, TZ_DNI 3, ZAPLATA 6, ZAPL_MCA 6, KW_KKPLUS 6, KW_KKMINUS 6, "
            "WART_KOR 6, WART_KORPM 6, WART_KORFK 6, DATA_POP 9, ROKMC_KK 1(7), PROCENT 6, FV 3, "
            "STATUS_UE 3, FANO 3, NUMPOFAK 1(InvoiceNumberWidth), ASORT 1(20), STAN 6, NR_PACZKI 3, "
            "NR_PACZKIM 3")
        .key("KLUCZ")
        .index("idx_RFZaku_KK1", "ROKMC;REJ")
        .index("idx_RFZaku_KK2", "TYP;NR_PACZKI")
        .index("idx_RFZaku_KK3", "ROKMC_OBL;REJ")
        .index("idx_RFZaku_KK4", "ROKMC_OBL;NR_PACZKI");

    // Work table of cost corrections per warehouse line.
    t.table("RFZAKU_KKM",
            "KLUCZ 3!, ROKMC_OBL 1(7), NR_PACZKI 3, TYP 3!, ROKMC 1(7), REJ 3, KOD 3, "
            "NUMFAK 1(InvoiceNumberWidth), NR_DOK 1(InvoiceNumberWidth), NR_PZ 1(InvoiceNumberWidth), "
            "DATA_FAKTURY 9, DATA_WPLYWU 9, DATA_DWP 9, ASORT 1(20), ILOSC 6, CENA 6, WARTOSC 6, "
            "NETTO 6, MAGAZYN 1(4), PACZKA_RZ 3, WART_KOR 6, WART_KORPM 6, WART_KORFK 6, ILOSC_SPRZ 6, "
            "WART_SPRZ 6, ILOSC_ROZN 6, WART_ROZN 6, ILOSC_SM 6, WART_SM 6, KOR_ZAPLMCA 6")
        .key("KLUCZ")
        .index("idx_RFZakuKKM_1", "ROKMC_OBL;TYP;NR_PACZKI;ASORT")
        .index("idx_RFZakuKKM_2", "ROKMC_OBL;TYP;ASORT");

    // Work table of VAT corrections per invoice.
    t.table("RFZAKU_KVAT",
            "KLUCZ 3!, ROKMC 1(7), REJ 3, KOD 3, NAZWA 1(50), NIP 1(20), "
            "NR_FAKTURY 1(InvoiceNumberWidth), DATA_FAKTURY 9, DATA_WPLYWU 9, WARTOSC 6, NETTO 6, "
            "PODATEK 6, WAR_23 6, WAR_08 6, WAR_07 6, WAR_05 6, VAT_23 6, VAT_08 6, VAT_07 6, "
            "VAT_05 6, TERM_ZAPL 9, TZ_DNI 3, ZAPLATA 6, KVAT_MINUS 6, KVAT_PLUS 6, V23_MINUS 6, "
            "V23_PLUS 6, V08_MINUS 6, V08_PLUS 6, V07_MINUS 6, V07_PLUS 6, V05_MINUS 6, V05_PLUS 6, "
            "DATA_POP 9, ROKMC_KVAT 1(7), PROCENT 6, FV 3, STATUS_UE 3, FANO 3, "
            "NUMPOFAK 1(InvoiceNumberWidth), NR_PACZKI 3")
        .key("KLUCZ")
        .index("idx_RFZaku_KVAT1", "ROKMC;REJ");

    // User-defined printout definitions.
    t.table("LWYDRUKI",
            "KLUCZ 3!, RODZAJ 1(3), LP 3, OPIS 1(30), KOLOR 3, NAGLOWEK 16(1), WYR_SQL 16(1), P1 5, "
            "P2 5, P3 5, E1 1(80), E11 1(200), E111 1(80), E2 1(80), E22 1(200), E222 1(80), E9 1(80), "
            "Uklad 5, TYTUL 1(150)")
        .key("Klucz");

    // Lines and fields of user-defined printouts.
    t.table("DWYDRUKI",
            "KLUCZ 3!, ID 3, NR_WIERSZA 3, LP 3, TOP 3, LEWY 3, WIDTH 3, HEIGHT 3, ALIGNMENT 1(1), "
            "MASK 1(30), EXPRESSION 1(100), KOLOR 3, FONT_STYLE 1(4), FONT_SIZE 3, CZY_SUMOWAC 5")
        .key("Klucz")
        .index("idx_DWydrukiID", "ID;NR_WIERSZA;LP");

    // User-defined ledger queries.
    t.table("DEFSQLFK", "KLUCZ 3!, LP 3, OPIS 1(30), POLA 16(10), WARUNEK 16(10), GRUPOWANIE 1(250), "
                        "KLUCZ_ORDER 1(250), PLIKDBF 1(100), AKTYWNY_MC 3, RODZAJ 1(1)")
        .key("KLUCZ")
        .index("idx_DefSqlLp", "LP");

    // List of statement definitions.
    t.table("FKDEFOB", "NR 3!, NAZWA 1(100), TYP 1(1)").key("NR");

    // Lines of turnover statement definitions.
    t.table("FKDEFOBR", "KLUCZ 3!, NR 3, LP 6, DANE 1(20), STR 1(2), OPIS 1(50), DRUK 1(1), CZY_SUMA 1(1), "
                        "Z_A 1(1), Z_B 1(1), Z_C 1(1), Z_D 1(1), Z_E 1(1)")
        .key("KLUCZ");

    // Lines of profit-and-loss definitions.
    t.table("FKDEFRAWY", "KLUCZ 3!, NR 3, LP 6, DANE 1(AccountLength), STR 1(2), OPIS 1(50), DRUK 1(1), "
                         "CZY_SUMA 1(1), Z_A 1(1), Z_B 1(1), Z_C 1(1), Z_D 1(1), Z_E 1(1)")
        .key("KLUCZ");

    // Lines of balance-sheet definitions.
    t.table("FKDEFBIL", "KLUCZ 3!, NR 3, LP 6, DANE 1(16), STR 1(2), OPIS 1(50), DRUK 1(1), CZY_SUMA 1(1), "
                        "Z_A 1(1), Z_B 1(1), Z_C 1(1), Z_D 1(1), Z_E 1(1)")
        .key("KLUCZ");

    // List of balance-sheet and profit-and-loss reports.
    t.table("LRBIL", "LP 3!, NAZWA 1(50), TYP 1(1), TYPRAP 1(3), TYTUL 1(150), TYT_WART 1(20)").key("LP");

    // Budget paragraphs.
    t.table("PARAGRAF", "Paragraf 1(4)!, Opis 1(25)").key("Paragraf");

    // Accounts with the number of paragraph segments.
    t.table("PARAG_KONTA", "KONTO 1(10)!, CZLONY 1(3)").key("KONTO");

    // Budget chapters.
    t.table("ROZDZIAL", "Rozdzial 1(6)!, Opis 1(25)").key("Rozdzial");

    // Budget tasks.
    t.table("ZADANIA", "NR 1(3)!, Opis 1(25)").key("Nr");

    // Employees.
    t.table("PRACOW", "KOD 3!, NAZWISKO 1(20), IMIE 1(15), WYROZNIK 1(2), RACHPRAC 1(7)")
        .key("KOD")
        .index("idx_NazwiskoPrac", "Nazwisko");

    // Tax offices.
    t.table("URZEDY", "KOD 3!, NAZWA 1(40), ADRES 1(60)").key("KOD");

    // Contractor membership in groups.
    t.table("KGRUPY", "KLUCZ 3!, KOD 3, NR 3, WCZYT1 3")
        .key("KLUCZ")
        .index("idx_Kgrupy1", "KOD;NR")
        .index("idx_Kgrupy2", "NR;KOD");

    // Contractor membership in groups with validity dates.
    t.table("KGRUPYM", "KLUCZ 3!, TYP 3, KOD 3, NR 3, OD_DNIA 9, DO_DNIA 9")
        .key("KLUCZ")
        .index("idx_KgrupyM1", "TYP;KOD;NR")
        .index("idx_KgrupyM2", "TYP;NR;KOD")
        .index("idx_KgrupyM3", "KOD;NR;TYP");

    // Stocktaking sheets of a year (INW and the year); INW_KOP takes the same
    // columns. The ensure step names the key and indexes after the year and
    // leaves INW_KOP without any.
    t.table("INW", "KLUCZ 3!, ROKMC 1(7), Magazyn 1(WarehouseCodeLength), Asort 1(GoodsCodeLength), "
                   "Lokalizacja 1(4), Nazwa 1(40), Jm 1(3), Grupa 1(GoodsGroupLength), Il_we 6, Il_we2 6, "
                   "Il_wy 6, Il_wy2 6, Ubytek 6, Nadwyzka 6, Cena 6, Cena2 6, WARTOSC 6, DOK_ZAK 1(20), "
                   "PARTIA 1(InvoiceNumberWidth+2), Data_Part 9, Data_Inw 9, LP 3, NR_ARK 1(10), WSK 2, "
                   "WSK2 2, MWM 2, PRZELICZ 6, MPART 2");

    // Stocktaking scans.
    t.table("INW_SKAN",
            "KLUCZ 3!, LP 3, Magazyn 1(WarehouseCodeLength), Data_Inw 9, ROBR 3, EAN 1(20), "
            "Asort 1(GoodsCodeLength), Ilosc 6, Ilosc2 6, NR_ARK 1(10), Data_Wpisu 11, OPERATOR 1(12)")
        .key("KLUCZ")
        .index("idx_INWSKANMagAsort", "Magazyn;Data_Inw;Asort")
        .index("idx_INWSKANEAN", "EAN")
        .index("idx_InwSkan3", "Magazyn;Data_Inw;ROBR;NR_ARK;Asort");

    // Stock reservations.
    t.table("REZERWAS", "Magazyn 1(WarehouseCodeLength)!, Asort 1(GoodsCodeLength)!, "
                        "Partia 1(InvoiceNumberWidth+2)!, Komputer 3!, Ilosc 6")
        .key("Magazyn;Asort;Partia;Komputer");
}

} // namespace schema::tables
