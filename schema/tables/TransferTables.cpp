// Definition group: bank-statement text rules, payers, payees of transfers
// with their bank accounts and change log, transfer orders and their archive,
// invoices assigned to transfers, transfer templates and standing titles, the
// field layout of bank forms, invoice and debt-collection statuses, report
// groups and their members.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

void TdmStartBazy::DefineTransferTables() {
    ModuleTables t(*this);

    // Bank-statement text rules.
    t.table("DEFWYCIAGI", "Klucz 3!, TYP 3, TRESC 1(160), KONTO 1(100)")
        .key("Klucz")
        .index("idx_DEFwYCIAGI1", "TYP")
        .index("idx_DEFwYCIAGI2", "tresc");

    // Payer data.
    t.table("PLATNIK",
            "RODZAJ 3, NAZWA 1(70), KRAJ 1(20), WOJEWODZTWO 1(20), POWIAT 1(20), GMINA 1(20), "
            "ULICA 1(StreetFieldWidth), NR_DOMU 1(20), NR_LOKALU 1(20), MIEJSCOWOSC 1(20), "
            "KOD_POCZTA 1(20), POCZTA 1(20), NIP 1(15), USKARBOWY 1(50), Nazwisko 1(20), IMie 1(20), "
            "telefon 1(20), Email 1(25)");

    // Payees of transfers.
    t.table("BENEF",
            "KOD 3!, NAZWA 1(50), TYP 1(2), NAZWA_CD 1(50), NIP 1(15), ADRES 1(40), ADRES_CD 1(40), "
            "NR_BANKU 1(10), NAZWABANKU 1(50), KONTO 1(40), UWAGI 1(20), TYP_TRAN 1(1), TYP_RACH 1(9), "
            "RO_PRZEKAZ 1(1), NUMER_BRE 3, SYM_WALUTY 1(3), NR_BENEFC 3, RACHUNEK 1(40), Wybor 5, "
            "KIEDY 3")
        .key("KOD")
        .index("idx_BenefNazwa", "Nazwa");

    // Bank accounts of payees per contractor.
    t.table("BENEF_KD", "KOD 3!, KONTO 1(40)!, NAZWABANKU 1(50), NR_BANKU 1(10), RACHUNEK 1(40), NIP 1(15), "
                        "KIEDY 3, priorytet 3")
        .key("KOD;KONTO")
        .index("idx_BenefKd1", "RACHUNEK");

    // Payee change log.
    t.table("LOG_BENEF",
            "KOD 3, OPERATOR 1(12), KIEDY 11, Opis 1(20), Pole 1(15), WARTOSC 1(50), OLD_WART 1(50)");

    // Transfer orders and their archive: one set of columns; the ensure step
    // gives each table its own key and index names.
    t.table("PRZELEWY",
            "Klucz 3!, NPRZEL 1(10), BLOK 3, Druk 1(1), LP 3, TYP_TRAN 2, DATA 9, DATATRAN 9, KOD 3, "
            "KWOTA 7, KWOTA_VAT 7, NETTO 7, Info 1(30), NR_FAKTURY 1(InvoiceNumberWidth), NIP 1(15), "
            "NAZWA_1W 1(70), NAZWA_2W 1(70), ADRES_1W 1(40), ADRES_2W 1(40), BANK_W 1(40), "
            "KONTO_W 1(40), NASZBANK 2, TYTULEM1 1(40), TYTULEM2 1(40), TYTULEM3 1(40), "
            "TYTULEM4 1(40), WYBOR 3, EXPORT 3, KOD_IBS90 3, RA_IBS90 1(9), RO_PRZELEWU 2, "
            "RO_PRZEKAZ 2, REFERENCJE 1(16), NR_BANKU 1(10), TP 1(2), PLIK 1(12), TYP_ID 1(1), "
            "ROK 1(2), TYP_OKRESU 1(1), NR_OKRES1 1(2), NR_OKRES2 1(2), SYMBOL 1(6), Zrodlo 1(3), "
            "ZAKLAD 1(3), Zatw 1(1), OPERATOR 1(12), WCZYT_KASA 3, split 3");
    ShareDefinition(QStringLiteral("ARCHPRZEL"), QStringLiteral("PRZELEWY"));

    // Invoices assigned to transfers.
    t.table("FADOPRZEL",
            "Klucz 3!, NPRZEL 1(10), KOD 3, ROBR 3, NUMFAK 1(InvoiceNumberWidth), DATA_FAKTURY 9, "
            "KWOTA 7, KWOTA_VAT 7, NETTO 7, RO_PRZELEWU 2, ZREAL 2, DATA_ZREAL 9")
        .key("Klucz")
        .index("idx_FaDoPrzel1", "RO_PRZELEWU;NPRZEL;ROBR;NUMFAK")
        .index("idx_FaDoPrzel2", "NPRZEL;ROBR;DATA_FAKTURY")
        .index("idx_FaDoPrzel3", "NUMFAK;KOD;ROBR");

    // Transfer templates.
    t.table("DEFPRZEL",
            "KLucz 3!, LP 3, KOMENTARZ 1(20), TYP 1(3), Tytulem 1(70), POLE_KWOTY 1(35), "
            "NR_BANKU 1(10), KONTO 1(35), NAZWA 1(70), NAZWA_CD 1(70), WARUNEK 16, WARUNEK_PRAC 16")
        .key("Klucz")
        .index("idx_DefPrzelLp", "LP");

    // Standing transfer titles per contractor.
    t.table("TYTULEM", "KLUCZ 3!, KOD 3, Uwagi 1(20), Tytulem1 1(35), Tytulem2 1(35), Tytulem3 1(35), "
                       "Tytulem4 1(35)")
        .key("Klucz");

    // Field layout of bank forms.
    t.table("DPBANK", "LP 3!, OPis 1(20), POLE 1(20), Tekst 1(70), SZER 3, TYP 1(2)").key("LP");

    // Invoice statuses.
    t.table("STAT_FA", "STATUS 1(3)!, OPIS 1(20)").key("STATUS");

    // Debt-collection statuses.
    t.table("STAT_WIND", "WSK_WIND 1(3)!, OPIS 1(50)").key("WSK_WIND");

    // Contractors of report groups.
    t.table("LTOP_30", "KODGRAP 3!, KOD 3!, NAZWA 1(50)").key("KODGRAP;KOD");

    // Report groups.
    t.table("GRUPYRAP", "KODGRAP 3!, NAZWA 1(30), VATRAP 1(20), WSKKUMUL 3, WSKRAP 3").key("KODGRAP");
}

} // namespace schema
