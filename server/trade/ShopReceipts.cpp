// The receipt ("PW") in a company shop's warehouse of a sales invoice to the
// shop: the invoice's stock lines copied as the shop's receipt, an earlier
// receipt of the invoice replaced (it keeps its number), its register rows
// written and the shop warehouse's stock cards rebuilt.
#include "server/trade/ScannerAndShopTexts.h"

namespace server::trade {

namespace {

// The columns the receipt takes over from the invoice line unchanged.
const char* const kCopied =
    "ROKMC, TYPZ, TYPM, TYPP, REJ, TRASA, TRASA_LOG, ASORT, JM, OBCY_ASORT, GRUPA_AS, BYLO, PN, ILOSC, "
    "ILOSC2, ILOSC3, KLUCZYK, KOD_OPAK, IL_OPAK, NRCENY, CENA2, CENA_UPUST, CENA_BRUTTO, CENA_EWID, "
    "CENA_ZAKUPU, CENA_ZAK2, PROCENT_UPUSTU, KWOTA_UPUSTU, WART_BRUTTO, PODATEK, WART_ZAK, CZYZVAT, PARTIA, "
    "NR_ZAMOW, NR_ZAMOBCE, NUMPOFAK, KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, RF, STATUS_UE, WSK, "
    "DATA_FAKTURY, DATA_DWP, DATA_FAKOR, TERM_ZAPL, DATA_WPLYWU, DATA_PART, DATA_WAZNOSCI, DATA_POP, RC, "
    "CENA_WALUTA, CENA_WAL, KURS, WART_WALUTA, NETTO_WALUTA, VAT_WALUTA, SYM_WAL, STAWKA_VAT, KOD_VAT, LP, "
    "TYPASORT, K_TYG_N, K_TYG_B";

// The copy swaps the ends of the movement: the shop becomes MAGAZYN, the invoice's warehouse
// becomes KIERUNEK, and ROBR 1 makes the lines receipts. A group of lines with one warehouse and
// one KIERUNEK gets its own NUMER_PACZKI, while REJSPRZ.PACZKA_PW keeps just the last of them, so
// the replacing step also finds receipts through REJMAG.PACZKA and must do so before those
// register rows go. Purchase prices are filled in before the copy because CENA comes from
// CENA_ZAKUPU and WARTOSC from WART_ZAK: 3 pieces at 12.50 give 37.50 in both. The card rebuild
// comes last because it counts the lines just inserted.
const char* const kBody =
    "  XMAG = NULL;\n"
    "  SELECT FIRST 1 MAGAZYN, COALESCE(PACZKA_PW, 0), NUMFAK, KOD FROM REJSPRZ WHERE NR_PACZKI = :PACZKA\n"
    "    INTO :XMAG, :XPACZKA_PW, :XNUMFAKFA, :XKOD;\n"
    "  XSKLEP = NULL;\n"
    "  SELECT FIRST 1 KIER FROM KARTOD WHERE KOD = :XKOD INTO :XSKLEP;\n"
    "  IF (TRIM(COALESCE(XSKLEP, '')) = '') THEN EXIT;\n"
    // A receipt made before is replaced; the new one keeps its number.
    "  IF (XPACZKA_PW <> 0) THEN\n"
    "  BEGIN\n"
    // Lines of an earlier receipt that carry two numbers cannot say which
    // one the receipt has: the singleton read refuses them, and the invoice with them.
    "    SELECT DISTINCT NUMFAK FROM $MAGA WHERE NR_PACZKI = :XPACZKA_PW INTO :PNUMFAK;\n"
    "    DELETE FROM $MAGA WHERE NR_PACZKI = :XPACZKA_PW;\n"
    "    DELETE FROM $MAGA WHERE NR_PACZKI IN (SELECT NR_PACZKI FROM REJMAG WHERE PACZKA = :PACZKA);\n"
    "    DELETE FROM REJMAG WHERE PACZKA = :PACZKA;\n"
    "  END\n"
    // Lines without a purchase price take the card's first price.
    "  FOR SELECT DISTINCT ASORT FROM $MAGA WHERE NR_PACZKI = :PACZKA AND MAGAZYN <> 'POJ'\n"
    "      AND COALESCE(CENA_ZAKUPU, 0) = 0 INTO :XASORT\n"
    "  DO\n"
    "  BEGIN\n"
    "$PRICE"
    "    UPDATE $MAGA SET CENA_ZAKUPU = :XCENA, WART_ZAK = ROUND(:XCENA * ILOSC, 2)\n"
    "      WHERE NR_PACZKI = :PACZKA AND ASORT = :XASORT AND MAGAZYN <> 'POJ' AND COALESCE(CENA_ZAKUPU, 0) = "
    "0;\n"
    "  END\n"
    "  FOR SELECT DISTINCT MAGAZYN, KIERUNEK FROM $MAGA WHERE NR_PACZKI = :PACZKA AND MAGAZYN <> 'POJ'\n"
    "      INTO :XMAG, :XKIER\n"
    "  DO\n"
    "  BEGIN\n"
    "    XDOKAD = IIF(TRIM(COALESCE(XSKLEP, '')) <> '', XSKLEP, XKIER);\n"
    "    NUMER_PACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
    "    INSERT INTO $MAGA (NR_PACZKI, TYPS, KOD, PLATNIK, ROBR, MAGAZYN, KIERUNEK, CENA, CENA_NETTO, "
    "WARTOSC,\n"
    "        NUMFAK, NR_DOK, RODZ_DOK, DATA_WPISU, $COPIED)\n"
    "      SELECT :NUMER_PACZKI, 0, 0, 0, 1, :XDOKAD, MAGAZYN, CENA_ZAKUPU, CENA_ZAKUPU, WART_ZAK,\n"
    "        :PNUMFAK, :XNUMFAKFA, 'PW', CURRENT_TIMESTAMP, $COPIED\n"
    "      FROM $MAGA WHERE NR_PACZKI = :PACZKA AND MAGAZYN = :XMAG AND KIERUNEK IS NOT DISTINCT FROM "
    ":XKIER;\n"
    "    UPDATE REJSPRZ SET PACZKA_PW = :NUMER_PACZKI, NR_DOK = :PNUMFAK WHERE NR_PACZKI = :PACZKA;\n"
    "    FOR SELECT ROKMC, DATA_DWP, DATA_FAKOR, FANO, NUMFAK, NUMPOFAK, MAGAZYN, KIERUNEK, ROBR, RODZ_DOK,\n"
    "        NR_DOK, LOKALIZACJA, SUM(WARTOSC), SUM(ILOSC) FROM $MAGA WHERE NR_PACZKI = :NUMER_PACZKI\n"
    "        GROUP BY ROKMC, DATA_DWP, DATA_FAKOR, FANO, NUMFAK, NUMPOFAK, MAGAZYN, KIERUNEK, ROBR, "
    "RODZ_DOK,\n"
    "          NR_DOK, LOKALIZACJA\n"
    "        INTO :XROKMC, :XDATA_DWP, :XDATA_FAKOR, :XFANO, :XNUMFAK, :XNUMPOFAK, :XGMAG, :XGKIER, :XROBR,\n"
    "          :XRODZ, :XNR_DOK, :XLOK, :XWARTOSC, :XILOSC\n"
    "    DO\n"
    "    BEGIN\n"
    "      UPDATE OR INSERT INTO REJMAG (NR_PACZKI, NR_PACZKI2, DATA_DWP, DATA_FAKOR, DATA_WPISU, ROKMC, "
    "FANO,\n"
    "          NUMFAK, NUMPOFAK, MAGAZYN, KIERUNEK, ROBR, RODZ_DOK, NR_DOK, LOKALIZACJA, TRESC, WARTOSC, "
    "ILOSC,\n"
    "          OPERATOR, KOMPUTER, WCZYTANO, PACZKA)\n"
    "        VALUES (:NUMER_PACZKI, 0, :XDATA_DWP, :XDATA_FAKOR, CURRENT_TIMESTAMP, :XROKMC, :XFANO,\n"
    "          :PNUMFAK, :XNUMPOFAK, :XGMAG, :XGKIER, :XROBR, :XRODZ, :XNR_DOK, :XLOK, '', :XWARTOSC, "
    ":XILOSC,\n"
    "          SUBSTRING(CURRENT_USER FROM 1 FOR 12), 321, 0, :PACZKA)\n"
    "        MATCHING (NR_PACZKI);\n"
    "      XMETODA = NULL;\n"
    "      SELECT FIRST 1 METODA FROM KIERUNKI WHERE KIERUNEK = :XGMAG INTO :XMETODA;\n"
    "      EXECUTE PROCEDURE P_AUTOKAMA$YEAR(:XMETODA, :XROKMC, :XGMAG);\n"
    "    END\n"
    "  END\n";

} // namespace

// An invoice whose customer has no KIER ends at the first EXIT, before anything is written; an
// unknown PACZKA ends there too, since XKOD stays null and finds no card. On a repeat the old
// receipt's number overwrites PNUMFAK, so it has to be read before the old lines are deleted; if
// none of them are left, the SELECT finds no row and the caller's number stays. With several
// source warehouses NUMER_PACZKI returns the last group's number. There is no SUSPEND, so callers
// get the result through EXECUTE PROCEDURE, not by selecting from it.
QString PWM_PISZ_PW_ZMAGA(const Context& c) {
    // PNUMFAK has a default, so a caller may leave the number out. Variables that are read with a
    // singleton SELECT start as null here, and the body sets some of them back to null before a
    // read, because a SELECT that finds no row leaves its INTO variables as they were.
    QString s = FillTradeText(
        c, "CREATE OR ALTER PROCEDURE PWM_PISZ_PW_ZMAGA$YEAR (PACZKA DOM_INT, PNUMFAK $NR = '')\n"
           "RETURNS (NUMER_PACZKI DOM_INT, ILEPOZFA DOM_INT)\n"
           "AS\n"
           "DECLARE VARIABLE XMAG $WH;\n"
           "DECLARE VARIABLE XKIER $WH;\n"
           "DECLARE VARIABLE XSKLEP VARCHAR(3);\n"
           "DECLARE VARIABLE XDOKAD $WH;\n"
           "DECLARE VARIABLE XGMAG $WH;\n"
           "DECLARE VARIABLE XGKIER $WH;\n"
           "DECLARE VARIABLE XPACZKA_PW INTEGER;\n"
           "DECLARE VARIABLE XNUMFAKFA $NR;\n"
           "DECLARE VARIABLE XNUMFAK $NR;\n"
           "DECLARE VARIABLE XNUMPOFAK $NR;\n"
           "DECLARE VARIABLE XNR_DOK $NR;\n"
           "DECLARE VARIABLE XKOD INTEGER;\n"
           "DECLARE VARIABLE XASORT $ITEM;\n"
           "DECLARE VARIABLE XCENA NUMERIC(12,4);\n"
           "DECLARE VARIABLE XROKMC VARCHAR(7);\n"
           "DECLARE VARIABLE XDATA_DWP DATE;\n"
           "DECLARE VARIABLE XDATA_FAKOR DATE;\n"
           "DECLARE VARIABLE XFANO INTEGER;\n"
           "DECLARE VARIABLE XROBR INTEGER;\n"
           "DECLARE VARIABLE XRODZ VARCHAR(4);\n"
           "DECLARE VARIABLE XLOK VARCHAR(4);\n"
           "DECLARE VARIABLE XWARTOSC NUMERIC(18,2);\n"
           "DECLARE VARIABLE XILOSC NUMERIC(18,3);\n"
           "DECLARE VARIABLE XMETODA INTEGER;\n"
           "BEGIN\n");
    // The general markers are filled first; $PRICE and $COPIED belong to this body alone and are
    // still in the text afterwards.
    QString body = FillTradeText(c, kBody);
    // The price text must be whole statements that leave the price of XASORT in XCENA, because the
    // UPDATE follows straight after the marker. $COPIED stands twice, in the column list and in
    // the SELECT list, and one replacement fills both, so the columns and their values cannot get
    // out of step.
    body.replace(QStringLiteral("$PRICE"),
                 ReadCardPrice(c, 1, QStringLiteral("XASORT"), QStringLiteral("XCENA")))
        .replace(QStringLiteral("$COPIED"), QString::fromLatin1(kCopied));
    // kBody closes its own loops but not the procedure's opening BEGIN, which is closed here.
    return s + body + QStringLiteral("END#\n");
}

} // namespace server::trade
