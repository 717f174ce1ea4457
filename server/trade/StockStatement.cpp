// The stock statement of a warehouse: opening stock, the movements and the
// closing stock of the FIFO layers, written for a workstation into TSTANMAG1.
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

// Builds the text of a procedure that fills TSTANMAG1 for one workstation, keyed by KOMPUTER and a
// running KLUCZYK. TYP tells the rows apart: 5 is an item with its NAZWA, JM and GRUPA, 3 closing
// stock per item and price, 1 opening stock and 2 movements. The procedure clears or keeps the old
// rows, runs P_WYCFIFO1XM, then adds items, closing, opening and movement rows in that order, with
// XK as the next key throughout. Closing stock is read from TFIFOMAG, so that call must stay ahead
// of the read. Movements need PMETODA 1 or 11; PFIFO 3 ends with a new valuation.
QString P_STKAMA1(const Context& c) {
    const Types& t = c.types;
    // The blocks run in the order of the s.line calls and share the X variables, so a loop must
    // set whatever it inserts. In Firebird a SELECT INTO that finds no row leaves its variables as
    // they were; that is why XNAZWA, XJM, XGRUPA and later XCENA are set to NULL before their
    // lookups. Without this an item with no card would take the name of the item before it.
    Statement s(c.yearName(QStringLiteral("P_STKAMA1")));
    // A call may leave out PDATA1 and PROKMC1. With PROKMC1 at its blank default the opening stock
    // matches only rows whose ROKMC is blank, and a NULL PDATA1 makes the date comparisons fail,
    // so PMETODA 1 then finds no movements. PMETODA 11 still does, as it picks them by ROKMC =
    // PROKMC up to PLASTDATA. PFIFO picks the branch of the opening union: 2 merges the layers of
    // one item and price, another value keeps each layer with its own date. Layers of 4 and 6 at
    // 5.00 give one row of 10 under PFIFO 2, otherwise two rows.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), t.warehouseCode)
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PLASTDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("KASUJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PFIFO"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA1"), QStringLiteral("DATE"), QStringLiteral("NULL"))
        .param(QStringLiteral("PROKMC1"), QStringLiteral("VARCHAR(7)"), QStringLiteral("' '"))
        .declare(QStringLiteral("XK"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XASORT"), t.itemCode)
        .declare(QStringLiteral("XDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(12,4)"))
        .declare(QStringLiteral("XQ"), QStringLiteral("NUMERIC(13,3)"))
        .declare(QStringLiteral("XQ2"), QStringLiteral("NUMERIC(13,3)"))
        .declare(QStringLiteral("XV"), QStringLiteral("NUMERIC(18,6)"))
        .declare(QStringLiteral("XW"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("XW2"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("XWZ"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("XROZN"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("XROBR"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XKIER"), t.warehouseCode)
        .declare(QStringLiteral("XNUMFAK"), t.invoiceNumber)
        .declare(QStringLiteral("XNAZWA"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XJM"), QStringLiteral("VARCHAR(3)"))
        .declare(QStringLiteral("XGRUPA"), Varchar(t.goodsGroupWidth))
        .declare(QStringLiteral("XBEFORE"), QStringLiteral("DATE"));
    // Twenty columns, matched by position in four VALUES lists below, so a column added here needs
    // a value in all four. Item rows have a list of their own because they fill NAZWA, JM and
    // GRUPA. Movements from before PDATA1 go into I_STP and W_STP with a sign, receipts plus and
    // issues minus, so the opening stock of an item is the sum of its TYP 1 rows. A layer of 10
    // and an earlier issue of 4 at cost 5.00 give a row of 10 and a row of -4 worth -20.00,
    // together 6.
    const QString insertHead =
        QStringLiteral("INSERT INTO TSTANMAG1 (KOMPUTER, MAGAZYN, ASORT, TYP, KLUCZYK, DATA, CENA, I_STP, "
                       "W_STP, I_STK, W_STK, "
                       "ILOSC1, WARTOSC1, ILOSC2, WARTOSC2, WART_ZAK, ROZNICA, KIERUNEK, NUMFAK, ROBR)\n");
    // Rows left for the workstation keep their keys: a call that adds to
    // them goes on after the last one.
    s.line(QStringLiteral("  IF (KASUJ = 1) THEN\n"
                          "    DELETE FROM TSTANMAG1 WHERE KOMPUTER = :PKOMP;\n"
                          "  XK = NULL;\n"
                          "  SELECT MAX(KLUCZYK) + 1 FROM TSTANMAG1 WHERE KOMPUTER = :PKOMP INTO :XK;\n"
                          "  XK = COALESCE(XK, 0);\n"
                          "  EXECUTE PROCEDURE ") +
           c.yearName(QStringLiteral("P_WYCFIFO1XM")) +
           QStringLiteral("(:PROKMC, :PMAG, :PKOMP, :PLASTDATA, 0, :KASUJ, :PFIFO);"));
    // The warehouse's items.
    s.line(WithYearTables(
        c, "  FOR SELECT DISTINCT ASORT FROM $KAMA WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM "
           "= 1\n"
           "      INTO :XASORT\n"
           "  DO\n"
           "  BEGIN\n"
           "    XNAZWA = NULL; XJM = NULL; XGRUPA = NULL;\n"
           "    SELECT FIRST 1 NAZWA, JM, GRUPA FROM $KARTAS WHERE ASORT = :XASORT\n"
           "      INTO :XNAZWA, :XJM, :XGRUPA;\n"
           "    INSERT INTO TSTANMAG1 (KOMPUTER, MAGAZYN, ASORT, TYP, KLUCZYK, CENA, NAZWA, JM, "
           "GRUPA)\n"
           "      VALUES (:PKOMP, :PMAG, :XASORT, 5, :XK, 0, :XNAZWA, :XJM, :XGRUPA);\n"
           "    XK = XK + 1;\n"
           "  END"));
    // Closing stock from the layers, per item and price.
    s.line(QStringLiteral(
               "  FOR SELECT ASORT, CENA, MAX(DATA), SUM(ILOSC) FROM TFIFOMAG\n"
               "      WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG AND ILOSC <> 0 GROUP BY ASORT, CENA\n"
               "      INTO :XASORT, :XCENA, :XDATA, :XQ\n"
               "  DO\n"
               "  BEGIN\n"
               "    XQ = COALESCE(I64ROUND(XQ * 1000) / 1000.000, 0);\n"
               "    XCENA = COALESCE(XCENA, 0);\n"
               "    XV = XQ * XCENA * 100;\n") +
           schema::AppendRoundToCentsSql(QStringLiteral("XQ"), QStringLiteral("XV")) +
           QStringLiteral("\n    XW = COALESCE(XV, 0);\n    ") + insertHead +
           QStringLiteral(
               "      VALUES (:PKOMP, :PMAG, :XASORT, 3, :XK, :XDATA, :XCENA, 0, 0, :XQ, :XW, 0, 0, 0, 0, "
               "0, 0, NULL, NULL, NULL);\n"
               "    XK = XK + 1;\n"
               "  END"));
    // Opening stock from the price layers of the first month; per item and
    // price for batch valuations.
    s.line(WithYearTables(
               c, "  FOR SELECT ASORT, DATA, COALESCE(CENA, 0), COALESCE(SP, 0), COALESCE(WART_SP, 0) "
                  "FROM $KAMA\n"
                  "      WHERE ROKMC = :PROKMC1 AND MAGAZYN = :PMAG AND TYPM = 2 AND :PFIFO <> 2\n"
                  "    UNION ALL\n"
                  "    SELECT ASORT, MAX(DATA), COALESCE(CENA, 0), COALESCE(SUM(SP), 0), "
                  "COALESCE(SUM(WART_SP), 0) FROM $KAMA\n"
                  "      WHERE ROKMC = :PROKMC1 AND MAGAZYN = :PMAG AND TYPM = 2 AND :PFIFO = 2 GROUP BY "
                  "ASORT, CENA\n"
                  "      INTO :XASORT, :XDATA, :XCENA, :XQ, :XW\n"
                  "  DO\n"
                  "    IF (XQ <> 0) THEN\n"
                  "    BEGIN\n      ") +
           insertHead +
           QStringLiteral(
               "        VALUES (:PKOMP, :PMAG, :XASORT, 1, :XK, :XDATA, :XCENA, :XQ, :XW, 0, 0, 0, 0, 0, "
               "0, 0, 0, NULL, NULL, NULL);\n"
               "      XK = XK + 1;\n"
               "    END"));
    // Receipts and issues before the first day count into the opening stock,
    // dated the day before it; then the movements of the period.
    s.line(
        WithYearTables(
            c, "  IF (PMETODA IN (1, 11)) THEN\n"
               "  BEGIN\n"
               "    XBEFORE = PDATA1 - 1;\n"
               "    FOR SELECT ASORT, COALESCE(CENA, 0), COALESCE(SUM(ILOSC), 0), COALESCE(SUM(WARTOSC), 0) "
               "FROM "
               "$MAGA\n"
               "        WHERE ROKMC = :PROKMC1 AND MAGAZYN = :PMAG AND TYPM = 1 AND ROBR = 1 AND DATA_DWP < "
               ":PDATA1\n"
               "        GROUP BY ASORT, CENA\n"
               "      UNION ALL\n"
               "      SELECT ASORT, COALESCE(CENA_ZAKUPU, 0), -COALESCE(SUM(ILOSC), 0), "
               "-COALESCE(SUM(WART_ZAK), 0) "
               "FROM $MAGA\n"
               "        WHERE :PFIFO IN (1, 2) AND ROKMC = :PROKMC1 AND MAGAZYN = :PMAG AND TYPM = 1 AND "
               "ROBR = 2\n"
               "          AND DATA_DWP < :PDATA1 GROUP BY ASORT, CENA_ZAKUPU\n"
               "      UNION ALL\n"
               "      SELECT ASORT, COALESCE(CENA_NETTO, 0), -COALESCE(SUM(ILOSC), 0), "
               "-COALESCE(SUM(WARTOSC), 0) "
               "FROM $MAGA\n"
               "        WHERE :PFIFO > 2 AND ROKMC = :PROKMC1 AND MAGAZYN = :PMAG AND TYPM = 1 AND ROBR = 2\n"
               "          AND DATA_DWP < :PDATA1 GROUP BY ASORT, CENA_NETTO\n"
               "        INTO :XASORT, :XCENA, :XQ, :XW\n"
               "    DO\n"
               "    BEGIN\n      ") +
        insertHead +
        WithYearTables(
            c,
            "        VALUES (:PKOMP, :PMAG, :XASORT, 1, :XK, :XBEFORE, :XCENA, :XQ, :XW, 0, 0, 0, 0, 0, 0, "
            "0, 0, "
            "NULL, NULL, NULL);\n"
            "      XK = XK + 1;\n"
            "    END\n"
            "    FOR SELECT ASORT, DATA_FAKTURY, ROBR, KIERUNEK, NUMFAK, COALESCE(CENA_NETTO, 0),\n"
            "        COALESCE(SUM(IIF(ROBR = 1, ILOSC, 0)), 0), COALESCE(SUM(IIF(ROBR = 1, WARTOSC, 0)), "
            "0),\n"
            "        COALESCE(SUM(IIF(ROBR = 2, ILOSC, 0)), 0), COALESCE(SUM(IIF(ROBR = 2, WARTOSC, 0)), "
            "0),\n"
            "        COALESCE(SUM(IIF(ROBR = 2, WART_ZAK, 0)), 0),\n"
            "        COALESCE(SUM(IIF(ROBR = 2, COALESCE(WARTOSC, 0) - COALESCE(WART_ZAK, 0), 0)), 0)\n"
            "        FROM $MAGA WHERE MAGAZYN = :PMAG AND TYPM = 1 AND DATA_DWP <= :PLASTDATA\n"
            "          AND ((:PMETODA = 1 AND DATA_DWP >= :PDATA1) OR (:PMETODA = 11 AND ROKMC = :PROKMC))\n"
            "        GROUP BY ASORT, DATA_FAKTURY, ROBR, KIERUNEK, NUMFAK, CENA_NETTO\n"
            "        INTO :XASORT, :XDATA, :XROBR, :XKIER, :XNUMFAK, :XCENA, :XQ, :XW, :XQ2, :XW2, :XWZ, "
            ":XROZN\n"
            "    DO\n"
            "    BEGIN\n      ") +
        insertHead +
        QStringLiteral(
            "        VALUES (:PKOMP, :PMAG, :XASORT, 2, :XK, :XDATA, :XCENA, 0, 0, 0, 0, :XQ, :XW, :XQ2, "
            ":XW2, :XWZ, :XROZN, :XKIER, :XNUMFAK, :XROBR);\n"
            "      XK = XK + 1;\n"
            "    END\n"
            "  END"));
    // Evidence prices: every row of the workstation valued again.
    s.line(QStringLiteral(
        "  IF (PFIFO = 3) THEN\n"
        "    FOR SELECT DISTINCT ASORT FROM TSTANMAG1 WHERE KOMPUTER = :PKOMP INTO :XASORT\n"
        "    DO\n"
        "    BEGIN\n"
        "      XCENA = NULL;\n"
        "      SELECT FIRST 1 CENA FROM P_LASTCEWID(:XASORT, :PLASTDATA) INTO :XCENA;\n"
        "      XCENA = COALESCE(XCENA, 0);\n"
        "      UPDATE TSTANMAG1 SET CENA = :XCENA, W_STP = ROUND(COALESCE(I_STP, 0) * :XCENA, 2),\n"
        "        W_STK = ROUND(COALESCE(I_STK, 0) * :XCENA, 2), WARTOSC1 = ROUND(COALESCE(ILOSC1, 0) * "
        ":XCENA, 2),\n"
        "        WARTOSC2 = ROUND(COALESCE(ILOSC2, 0) * :XCENA, 2), WART_ZAK = ROUND(COALESCE(ILOSC2, 0) * "
        ":XCENA, 2)\n"
        "        WHERE KOMPUTER = :PKOMP AND ASORT = :XASORT;\n"
        "    END"));
    // The PFIFO 3 pass has to stay last: it updates the rows inserted above, and a row added after
    // it would keep its old price. It works per KOMPUTER, so rows kept from an earlier call with
    // KASUJ other than 1 are valued again too. An item without a price from P_LASTCEWID gets 0,
    // and so do its values. At a price of 2.50 an I_STP of 4 gives a W_STP of 10.00. WARTOSC2 and
    // WART_ZAK both come from ILOSC2 and this price, so they agree afterwards. The result here is
    // only text; nothing has run on the database yet.
    return s.text();
}

} // namespace server::trade
