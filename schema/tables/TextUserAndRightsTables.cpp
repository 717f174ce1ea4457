// Definitions: text templates and dictionaries, change logs and the error
// log, users, rights and rights of roles, territorial dictionaries and
// countries, dictionaries by kind, languages, EAN codes and prefixes, goods
// names in further languages, warehouse sectors, label definitions.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/AccountingTables.h"
#include "schema/tables/TableBuilder.h"

namespace schema::tables {

void defineTextUserAndRightsTables(TdmStartBazy& module) {
    ModuleTables t(module);

    // Texts by kind.
    t.table("TEKSTYM1M2", "TYP 3, TEKST 1(40)").key("TYP;TEKST");

    // Text templates.
    t.table("MTEKSTY", "NR 3!, TYP 1(4), TEKST 16(1), LP 3, wsk 3");

    // Printout texts by kind and number.
    t.table("MTEKSTY_QR",
            "TYP 1(3)!, NR 3!, TAG 3!, Opis 1(15)!, TEKST0 16(10), TEKST1 16(10), TEKST2 16(10), "
            "TEKST3 16(10), TEKST4 16(10), TEKST5 16(10), TEKST6 16(10), TEKST7 16(10)")
        .key("TYP;NR;TAG;OPIS");

    // Dictionary of entry descriptions.
    t.table("SLWTRESC", "TRESC 1(DescriptionWidth)");

    // Dictionary of invoice-line descriptions.
    t.table("SLFVTRESC", "TRESC 1(DescriptionWidth), ID_SZABLON 3");

    t.table("SLOW_UZAM", "UWAGI 1(40)");

    // Dictionary of composition texts.
    t.table("SL_SKLSUR", "OPIS 1(250), OPIS_ROS 1(150)");

    // Change history of parameters.
    t.table("LOG_PARAMETRY",
            "OPERATOR 1(12), KIEDY 11, LOKALIZACJA 1(12), SEKCJA 1(15), NAZWA 1(25), Pole 1(15), "
            "WARTOSC 1(100), OLD_WART 1(100)");

    // Change history of table rows.
    t.table("LOG_TBL", "ID 3, TABELA 1(20), TYP 3, OPERATOR 1(12), KIEDY 11, POLE_KLUCZ 1(25), KLUCZ 1(25), "
                       "Pole 1(20), OLD_WARTOSC 1(200), WARTOSC 1(200)");

    // Table rights of roles.
    t.table("TBL_ROLE", "ROLA 1(30), TABELA 1(20), SEL 3, UPD 3, DEL 3, INS 3, REF 3").key("ROLA;TABELA");

    // Change log of operations.
    t.table("COROBIL", "OPERATOR 1(12), KIEDY 11, PROGRAM 1(8), OPERACJA 1(20), Opis 1(150)");

    // Error log.
    t.table("T_ERROR", "OPERATOR 1(12), KIEDY 11, PROGRAM 1(15), OPERACJA 1(100), Opis 16(10)");

    // Change history of contractors.
    t.table("LOG_KARTOD",
            "KOD 3, OPERATOR 1(12), KIEDY 11, Opis 1(20), Pole 1(15), WARTOSC 1(50), OLD_WART 1(50)");

    // Change history of accounts.
    t.table("LOG_KONTA",
            "ROK 3, KONTO 1(25), OPERATOR 1(12), KIEDY 11, Opis 1(20), Pole 1(15), WARTOSC 1(50), "
            "OLD_WART 1(50)");

    // Change history of ledger lines.
    t.table("LOG_FK",
            "ROKMC 1(7), ID 3, KLUCZ_FK 3, OPERATOR 1(12), KIEDY 11, REJ 3, LP_REJ 3, "
            "NR_DOWODU 1(InvoiceNumberWidth), NR_DOK 1(InvoiceNumberWidth), SYMBOL_DOK 1(5), DATA 9, "
            "KONTO 1(AccountLength), KWOTA_WN 6, KWOTA_MA 6, NUMFAK 1(InvoiceNumberWidth), "
            "DATA_FAKTURY 9, DATA_WPLYWU 9, DATA_ZAPL 9, TERM_ZAPL 9, TRESC 1(DescriptionWidth), "
            "Uwagi 1(20), KOD 3, NR_PACZKI 3, ROBR 3, WSK 3, RODZ_REK 3, KOL_REJ 3, TYP_FK 1(1), "
            "RO_KO 1(6), Wczytano 3");

    // Log of invoice changes.
    t.table("LOG_NAKT", "OPERATOR 1(12), KIEDY 11, TABELA 1(10), REJ 3, KOD 3, DATA_FAKTURY 9, "
                        "NUMFAK 1(InvoiceNumberWidth), NPRZEL 1(10), OPIS 1(100), ROKMC 1(7), Status 3");

    // Password history. HASLO keeps a salted slow hash of an earlier password,
    // never the password: wide enough for the encoded form of the password-hash
    // library (at most 127 characters).
    t.table("LOG_HASLA", "IDUZ 3!, LOGUZ 1(20), DATAHAS 11, HASLO 1(128)");

    // Users and rights profiles.
    t.table("MYUSERS",
            "IDUZ 3!, NAZWISKO 1(25), IMIE 1(25), LOGUZ 1(20), STATUS 1(15), TYP 3, PROFIL 1(20), "
            "USRADMIN 3(1), OP_SWR 1(4), HANDEL 3, FK 3, KONTAKTY 3, ST 3, FSK 3, EMAIL 1(50), "
            "UWAGI 1(50), NAZUZ 1(60), HASUZ 1(40), DATAHAS 9, ROLA 1(20), ROLA_ST 1(20), "
            "ROLA_KONTAKTY 1(20), ZAKLAD 1(3), Komunikat 3, LOG_HA 3, LOG_FK 3, LOG_ST 3, LOG_KO 3, "
            "Ceny 3, Rejestry 3, Kierunki 3, WARUN_ASORT 1(30), ID_OBCE 1(20), AKWIZYTOR 1(4), "
            "PEF_login 1(60), PEF_haslo 1(40)")
        .key("IDUZ")
        .index("ID_NAZUSR", "NAZUZ;IDUZ")
        .index("IDX_TYPUSR", "TYP");

    // Rights of users.
    t.table("PRAWA_USER",
            "IDUZ 3!, Nr_Programu 3!, KLUCZ 3!, IDPRAWA 1(15)!, NPRAWO 3, CPRAWO 1(10), DATA_WPISU 11, "
            "OPERATOR 1(12)")
        .key("IDUZ;Nr_Programu;KLUCZ");

    // Extended rights.
    t.table("PRAWA_EXT", "TYP 3!, LOGUZ 1(12)!, ID 1(10)!, P1 3, P2 3, P3 3, P4 3, P5 3").key("TYP;LOGUZ;ID");

    // List of rights by program.
    t.table("PRAWA_ID", "Nr_Programu 3!, IDPRAWA 1(15), OPIS 1(50)").key("Nr_Programu;IDPRAWA");

    // Change history of rights.
    t.table("LOG_PRAWAUSR", "IDUZ 3!, NR_PROGRAMU 3!, IDPRAWA 1(15)!, KLUCZ 3!, OPERATOR 1(12), KIEDY 11, "
                            "NPRAWO_BYLO 3, NPRAWO_JEST 3, CPRAWO_BYLO 1(10), CPRAWO_JEST 1(10)")
        .key("IDUZ;Nr_Programu;IDPRAWA;KLUCZ");

    // Provinces.
    t.table("WOJEW", "KOD_WOJ 1(3)!, NAZWA 1(25), NR 3, KWOJ 1(2), Wybor 3").key("KOD_WOJ");

    // Districts and communes.
    t.table("GMINY", "KLUCZ 3!, TYP 3, WOJ 1(2), POW 1(2), GM 1(4), KOD_POW 1(4), KOD_GM 1(8), NAZWA 1(30), "
                     "NAZWA_CD 1(30)")
        .key("KLUCZ")
        .index("idx_gminy1", "TYP;WOJ")
        .index("idx_gminy2", "TYP;KOD_POW")
        .index("idx_gminy3", "TYP;KOD_GM")
        .index("idx_gminy4", "TYP;NAZWA");

    // Countries.
    t.table("KRAJ", "KOD_KRAJU 1(4)!, NAZWA 1(40)").key("KOD_KRAJU");

    // Contractor dictionaries by kind.
    t.table("SLOW_KART", "Typ 3!, KOD 3!, KOD2 3, ID 1(4), NAZWA 1(40), KOD_ADRES 3, OD_DNIA 9, DO_DNIA 9, "
                         "KONTO 1(15), W1 6, W2 6, KOD_WLAS 1(7), WSK_EFEKT 6, Wybor 3")
        .key("Typ;KOD");

    t.table("SLOW_STAT", "Typ 3!, KOD 1(7), NAZWA 1(40)").key("Typ;KOD");

    t.table("SLOW_IH", "Typ 3!, KOD 3, OPIS 1(50)").key("Typ;KOD");

    // Languages.
    t.table("JEZYKI", "KJ 3!, Opis 1(20), Aktywny 3").key("KJ");

    // EAN codes.
    t.table("EAN_KODY", "KOD_EAN 1(14)!, Nazwa 1(40), Cena 6, EAN_KARTON 1(14)").key("KOD_EAN");

    // EAN prefixes with masks.
    t.table("EAN_PREF", "PREFIX 1(2)!, MASKA 1(14), IDEC 3").key("PREFIX");

    // Goods names in further languages.
    t.table("ASORTWAL", "Asort 1(20)!, KJ 3!, NAZWA 1(40)").key("ASORT;KJ");

    // Warehouse sectors.
    t.table("SEKTORY", "MAGAZYN 1(WarehouseCodeLength)!, NR 3!, Nazwa 1(30)").key("MAGAZYN;NR");

    // Label definitions of goods per contractor.
    TableBuilder etykiety =
        t.table("ETYKIETY",
                "Asort 1(20)!, Kod 3!, EAN 1(13), EAN_TYP 3, RO_OPAK 3, IMPP 3, Opis 1(26), Norma 1(15), "
                "Termin 3, Termin_MIN 3, CENA_ODB 6, Proc_Nadw 6, Nadwazka 6, Linia1 1(60), Linia2 1(60), "
                "Linia3 1(60), Linia4 1(60), Linia5 1(60), Linia6 1(60), Linia7 1(60), Linia8 1(60)");
    // Labels printed by scales carry 32 further, shorter lines.
    if (core::UsesScaleLabels()) {
        etykiety.fields("Linia9 1(25)");
        for (int n = 10; n <= 40; ++n)
            etykiety.field(QStringLiteral("Linia") + QString::number(n), ftString, 25);
    }
    etykiety.fields("Sztuki 3, ILOSC 6, TARA_FOLIA 6, TARA_POJ 6, SZT_KARTON 3, CZY_ETS 3, TYPETYK 3, KODM 3")
        .key("ASORT;KOD;EAN")
        .index("idx_Etyk1", "EAN");
}

} // namespace schema::tables
