// Definitions: registers and their month locks, cash document symbols,
// account kinds and assignments, automatic postings of the earlier form,
// plants, own bank accounts and banks, monthly register and account totals,
// the months of fiscal years, the chart of accounts of a year with its short
// chart and class-7 accounts, departments, JPK and cost-type dictionaries,
// payment forms, account templates and summing rules, document counters,
// currencies, exchange rates and VAT rates, user analyses and SQL reports with
// their grid settings, invoice printout layouts, text printers and the
// user-defined contractor fields.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/AccountingTables.h"
#include "schema/tables/TableBuilder.h"

namespace schema::tables {

void defineRegisterAndAccountTables(TdmStartBazy& module) {
    ModuleTables t(module);

    // Registers.
    t.table("REJESTRY", "REJ 3!, Nazwa 1(40), TYP 1(5), KONTO 1(AccountLength), NR_KP 3, NR_KW 3, PB 1(1), "
                        "PNW 1(5), XX 1(2), CZY_POTR 3, NR_POTR 3, CZY_Przew 3, NIENUM_KP 3, "
                        "KONTO_WAL 1(AccountLength), SYM_WAL 1(3), OPERATOR 1(250), Uprawnieni 1(250), "
                        "MozeBlok 1(250), WYBOR 5, IMPDOS 3, ZAKLAD 1(3), specjal 1(3), pref_FAKT 1(3), "
                        "Nieaktywny 2, SRC_REJ 3, REJ_VAT 3, NR_STEMPLA 3, KONTO_SALDO 1(AccountLength), "
                        "CZY_ZLOM 3")
        .fieldsIf(core::UsesRegisterDocumentNames(), "NazwaDok 1(25)")
        .key("REJ");

    // Register locks per month.
    t.table("REJ_BLOK", "ROKMC 1(7)!, REJ 3!, OPERATOR 1(30), BLOKADA 3, KIEDY 11(30)").key("ROKMC;REJ");

    // Cash document symbols.
    t.table("DOK_KASY", "SYMBOL 1(5)!, STRONA 1(1), OPIS 1(15), RO_NUMER 3, CZY_KONTR 1(1), "
                        "KONTO 1(AccountLength), WZOR 1(80)")
        .key("SYMBOL");

    // Account kinds with the width and position of the contractor code.
    t.table("TKR", "KONTO 1(10)!, TYP 1(1), SZER_KODU 3, PKWK 3, K_SYNT 1(15)").key("KONTO");

    // Account assignments by kind.
    t.table("TKP", "TYP 1(11)!, KONTO 1(10)!, KONTO_P 1(15)").key("TYP;KONTO");

    // Automatic posting definitions, earlier form.
    t.table("AUTO_FK", "KLUCZ 3!, TYP 1(1), ID 1(5), REJ 3, LP 3, SKAD 1(AccountLength), CO 1(2), PROCENT 6, "
                       "DOKAD 1(AccountLength), STRONA 1(2)")
        .key("KLUCZ")
        .index("idx_AutoFk1", "TYP;ID;REJ;SKAD;KLUCZ");

    // Plants with their database paths.
    t.table("ZAKLADY",
            "ZAKLAD 1(3)!, Nazwa 1(60), SciezkaDoBazy 1(80), LOGIN 1(12), HASLO 1(20), WARUN1 1(150), "
            "WARUN2 1(150), WARUN3 1(150), WARUN3S 1(150), WARUN3R 1(150), WARUN4 1(150), "
            "WARUN5 1(150), WARUN6 1(150), WARUN7 1(150), WARUN8 1(150), WARUN9 1(150), "
            "WARUN10 1(150), WARUN11 1(150), WARUN12 1(150), WARUN13 1(150), WARUN14 1(150), "
            "WARUN15 1(150), WARUN_POJ 1(150), PREFIX_ASO 1(2), OD_KIEDY 11, OD_GODZ 3, DO_GODZ 3")
        .key("ZAKLAD");

    // Own bank accounts.
    t.table("NASZBANK",
            "NR 3!, NAZWA 1(50), KONTO 1(35), NR_BANK 1(10), TEKST 1(20), Id_EXP 1(1), SC_EXP 1(50), "
            "SWIFT 1(20), FAKTOR 3, IDENT 1(3), SYM_WAL 1(3), nieaktywny 3, rejestr 3")
        .key("NR");

    // Banks.
    t.table("BANKI", "NR_banku 1(10)!, NAZWA 1(50), ADRES 1(50)").key("NR_banku");

    // Monthly totals per register and account, one table per year.
    t.table("KS_GL", "ROKMC 1(7)!, REJ 3!, KONTO 1(AccountLength)!, LP 3, KWOTA_WN 6, KWOTA_MA 6")
        .key("ROKMC;REJ;KONTO");

    // Months of fiscal years.
    t.table("LATA", "ROK 3!, MC 3!, ROK_OBRACH 3, NR_MC 2").key("ROK;MC");

    // The chart of accounts of a year (KONTA and the year). The ensure step
    // gives each year its key and an index on the name named after the table.
    t.table("KONTA",
            "KONTO 1(AccountLength)!, NAZWA 1(AccountNameWidth), NAZWAA 1(AccountNameWidth), TYP 1(1), "
            "K_SYNT 1(AccountLength), RO_KONTA 1(1), K_D 2, K_K 2, RO_KO1 1(10), SYM_SKL 1(3), "
            "WYBOR 5")
        .fieldsIf(core::IsAgriProcessingProfile(),
                  "MARZA 3, LP 6, NAZWAMARZY 1(40), NAZWADZIALU 1(60), NAZWA2 1(20), OSOBA1 1(55), "
                  "OSOBA2 1(55), OSOBA3 1(55), KOD1 3, KOD2 3, KOD3 3, WSKAZNIK 3, POZ1 3, POZ2 3, POZ3 3, "
                  "POZ4 3, POZ5 3");

    // Departments.
    t.table("DZIALY", "SYMBOL 1(5)!, NAZWA 1(60)").key("SYMBOL");

    // Accounts of the short chart.
    t.table("KONTAKR", "KONTO 1(AccountLength)!, NAZWA 1(40)").key("KONTO").index("idx_KontaKR1", "Nazwa");

    // Accounts of class 7.
    t.table("KONTA7", "KONTO_7 1(22)!, NAZWA 1(40)").key("KONTO_7");

    // Dictionary of JPK entries.
    t.table("SLOW_JPK", "typ 3, lp 3, rodzaj 1(20), OPIS 16(40)");

    // Cost types.
    t.table("SLOW_ROKO", "RO_KO 1(6), OPIS 1(20)").key("RO_KO");

    // Second cost types.
    t.table("SLOW_ROKO1", "RO_KO1 1(10), OPIS 1(40)").key("RO_KO1");

    // Third cost types.
    t.table("SLOW_ROKO2", "RO_KO2 3, OPIS 1(40)").key("RO_KO2");

    // Payment forms.
    t.table("FZAPL", "JAKPLACI 3!, OPIS 1(40), SZ 3")
        .fieldsIf(core::UsesEdiXml() || core::UsesBrandClientFlags() || core::UsesCourierFlag(),
                  "DOXML 1(10)")
        .fieldsIf(core::UsesCourierFlag(), "GLS 1(2)")
        .fieldsIf(core::UsesForeignCurrencies(), "OPIS_ANG 1(40)")
        .fields("REJ 3, WYBOR 3, PEF 3")
        .key("JAKPLACI");

    // Account templates.
    t.table("SZABLONY", "KONTO 1(3)!, SZABLON 1(AccountLength)").key("KONTO");

    // Summing rules of account groups.
    t.table("ALGSUM", "ZESPOL_KONT 1(1)!, JAK_SUMOWAC 1(16)").key("ZESPOL_KONT");

    // Document counters.
    t.table("LICZNIKDOK",
            "KLUCZ 3!, ROK 3!, NAZWA 1(15)!, RDOK 1(5)!, REJ 3, MAG 1(3), MC 3, DATA 9, Licznik 3, "
            "Typ 1(3), TypLicz 1(1)")
        .key("Klucz");

    // Currencies.
    t.table("SYMWAL", "SYM_WAL 1(6)!, OPIS 1(20)").key("SYM_WAL");

    // Exchange rates.
    t.table("KURSY", "Sym_wal 1(3)!, Data 9!, ILOSC 6, Kurs 6, Kurs_sredni 6, Kurs_UE 6, Tabela 1(15), "
                     "Operator 1(12), Data_wpisu 11")
        .key("Sym_wal;Data")
        .index("idx_kursy1", "Sym_wal;Tabela;Data");

    // VAT rates.
    t.table("STVAT", "KOD 1(2)!, STAWKA 6, AKTYWNA 5, DF 1(1), Prefix 1(2)").key("KOD");

    // User-defined turnover analyses.
    t.table("ANKRYTER", "KLUCZ 3!, LP 3, Typ 1(2), Tytul 1(60), Pola 1(120), Grupowanie 1(120), Sumy 1(120), "
                        "KLucz_Order 1(120), Kryterium 16(10), OPERATOR 1(12)")
        .key("Klucz");

    // User-defined SQL reports.
    t.table("RAPDOWOLNY",
            "KLUCZ 3!, LP 3, Typ 1(2), Tytul 1(60), Uprawnieni 1(250), Grupowanie 1(100), "
            "TRESC 16(10), TXT_PROC 16(10), SZER 1(100), POLA_WYKRESU 1(50), POLA_PRZESTAW 1(50), "
            "POLA_PODSUMY 1(50), POLA_PODSUMY2 1(70), Property 16(10), Prop_Wydr 16(10), Aktywny 3, "
            "JAKIFORMAT 3, ZMIENIL 1(63), ZMIENIONO 11")
        .key("Klucz");

    // Grid settings per user.
    t.table("PGRID", "NR 3!, IDUZ 3!, Property 16(10)").key("NR;IDUZ");

    // Grid column settings per user.
    t.table("WPGRID", "NR 3!, IDUZ 3!, POLE 1(20)!, Wybor 3, LP 2, TYTUL 1(30), SZER 2, MASKA 1(30), "
                      "ALIGNMENT 1(2), Suma 3, RgFont 3")
        .key("NR;IDUZ;POLE");

    // Fields of invoice printout layouts.
    t.table("DWYDRFA", "KLUCZ 3!, Typ 1(1), NR 3, Wiersz 3, LP 3, Dane 1(10), Expr 1(100), Gora 3, Lewy 3, "
                       "Szerokosc 3, Wysokosc 3, Wielkosc 3, Styl 1(1), Align 1(1), Maska 1(20), Sumowac 3, "
                       "NKOL 3")
        .key("KLUCZ");

    // Invoice printout layouts.
    t.table("LWYDRFA",
            "Typ 1(1)!, NR 3!, Kolejnosc 3, Aktywna 1(1), OPis 1(40), Warunek 1(100), Plik 1(8), "
            "R0 1(4), R1 1(4), R2 1(4), R3 1(4), R4 1(4), R5 1(4), R6 1(4), R7 1(4), R8 1(4), R9 1(4), "
            "R10 1(4), H0 1(4), H1 1(4), H2 1(4), H3 1(4), H4 1(4), H5 1(4), H6 1(4), H7 1(4), "
            "H8 1(4), H9 1(4), H10 1(4), TM 3, LM 3, BM 3, RM 3, HLOGO 3, WLOGO 3, Orientacja 1(1), "
            "ILE_POZ 3, TypDrukarki 1(3), TEKST 16(1), Podkreslac 3, CZY_LOGO 3")
        .key("TYP;NR");

    // Text printer definitions.
    t.table("DRUKARKA",
            "NAZWA_DR 1(16)!, TYP_DR 1(16), PORT 1(5), NR_PORTU 3, BOLD_ON 1(16), BOLD_OFF 1(16), "
            "CONDENSED_ON 1(16), CONDENSED_OFF 1(16), ELITE_ON 1(16), ELITE_OFF 1(16), "
            "WYSOKI_ON 1(16), WYSOKI_OFF 1(16), SZEROKI_ON 1(16), SZEROKI_OFF 1(16), "
            "KONIEC_LINI 1(16), ILOSC_LINI_SP_NORMAL 3, ILOSC_LINI_SD_NORMAL 3, ILOSC_LINI_SP_ZAG 3, "
            "ILOSC_LINI_SD_ZAG 3, KONIEC_STRONY 1(16), POLSKIE_ZN 1(16)")
        .key("NAZWA_DR");

    // User-defined contractor fields.
    t.table("FKARTOD", "ID 3!, POLE 1(10), OPIS 1(20)!, TYP 1(1), SZER 3").key("ID");
}

} // namespace schema::tables
