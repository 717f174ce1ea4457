// Definition group: loyalty cards, their log, discount thresholds and
// turnover lines (the loader runs the group only under UsesLoyaltyCards).
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

void TdmStartBazy::DefineLoyaltyCardTables() {
    ModuleTables t(*this);

    // Loyalty cards.
    t.table("KARTA_SK",
            "NR_KSK 1(13)!, TYP 3, DATA_WYDANIA 9, TERM_DNI 3, DATA_ZAK 9, DATA_WAZNOSCI 9, KWOTA 6, "
            "SALON 1(20), IMIE 1(20), NAZWISKO 1(40), E_MAIL 1(40), TELEFON 1(20), K_POCZTY 1(10), "
            "MIASTO 1(25), ULICA 1(StreetFieldWidth), PLEC 1(1), DATA_URODZ 9, SUMA_BRUTTO 6, "
            "BRUTTO_IN 6, SALDO 6, DATA_WYSYLKI 9, BLOKADA 3, NR_PARAGONU 1(20)")
        .key("NR_KSK");

    // Loyalty card log.
    t.table("LOG_KSK", "KLUCZ 3!, NR_KSK 1(13), TYP 3, OPERATOR 1(12), KIEDY 9, SALDO 6, RABAT 6, OLDRABAT 6")
        .key("KLUCZ");

    // Discount thresholds of loyalty cards.
    t.table("PROGI_KSK", "KWOTA_OD 6!, KWOTA_DO 6!, RABAT 6!").key("KWOTA_OD");

    // Loyalty card turnover lines.
    t.table("OBROTY_KSK",
            "KLUCZ 3!, NR_KSK 1(13), DATA 9, NR_PARAGONU 1(20), SALON 1(20), ASORT 1(20), ILOSC 6, "
            "CENA 6, PROCENT_UPUSTU 6, KWOTA_UPUSTU 6, WARTOSC 6, WART_BRUTTO 6, REJ 3")
        .key("KLUCZ")
        .index("Idx_ObrKSK1", "NR_KSK")
        .index("Idx_ObrKSK2", "SALON");

    // Imported loyalty card turnover lines.
    t.table("OBROTY_KSK_IN",
            "KLUCZ 3!, NR_KSK 1(13), DATA 9, NR_PARAGONU 1(20), SALON 1(20), ASORT 1(20), NAZWA 1(40), "
            "JM 1(4), GRUPA 1(4), ILOSC 6, CENA 6, PROCENT_UPUSTU 6, KWOTA_UPUSTU 6, WARTOSC 6, "
            "WART_BRUTTO 6, REJ 3")
        .key("KLUCZ")
        .index("Idx_ObrKSK_IN1", "NR_KSK");
}

} // namespace schema
