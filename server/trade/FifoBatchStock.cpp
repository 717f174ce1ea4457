// The FIFO stock of a warehouse spread over its batches, and the two
// procedures of order-import installations: a customer's minimum stock of a
// day and the orders waiting in the import tables.
#include "core/params/InstallationProfile.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

// Builds the texts of three Firebird procedures that return rows, and hands them back as strings
// without running them. Each function declares parameters, outputs and variables on a Statement,
// adds the body and returns its text. The first works out a customer's minimum stock of one item
// on one day, the second lists imported order lines with a net price and a warehouse, and the
// third splits a warehouse's FIFO quantities over its batches. They share no state; the third runs
// two other procedures before it reads its work tables TFIFOMAG and TEMP_KAMPART.
QString PWM_STAMI(const Context&) {
    Statement s(QStringLiteral("PWM_STAMI"));
    // The body gives exactly one row, with STAM 0 when STANY_MIN has no row for the customer and
    // item. Firebird counts weekdays from Sunday as 0, so 1 and 6 are Monday and Saturday. With
    // STAN_MIN 10 and STAN_MIN2 15 a Monday gives 15 and a Tuesday 10; with STAN_MIN2 0 both give
    // 10. A STAN_MIN of 0 stays 0 whatever STAN_MIN2 holds.
    s.param(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("ASOR"), QStringLiteral("VARCHAR(20)"))
        .param(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("STAM"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XSTAM2"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XTYP"), QStringLiteral("VARCHAR(5)"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XGRP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XLIMM"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XLIMD"), QStringLiteral("NUMERIC(15,4)"));
    // Mondays and Saturdays have a minimum of their own; customers of types
    // "D" and "M" get the increases of their discount rows, compounded.
    s.line(QStringLiteral(
        "  STAM = 0;\n"
        "  XSTAM2 = 0;\n"
        "  SELECT FIRST 1 COALESCE(STAN_MIN, 0), COALESCE(STAN_MIN2, 0) FROM STANY_MIN\n"
        "    WHERE KOD = :KOD AND ASORT = :ASOR INTO :STAM, :XSTAM2;\n"
        "  IF (STAM <> 0) THEN\n"
        "  BEGIN\n"
        "    IF (XSTAM2 = 0) THEN XSTAM2 = STAM;\n"
        "    IF (EXTRACT(WEEKDAY FROM :DATA) IN (1, 6)) THEN STAM = XSTAM2;\n"
        "  END\n"
        "  XTYP = NULL;\n"
        "  SELECT FIRST 1 TRIM(TYP) FROM KARTOD WHERE KOD = :KOD INTO :XTYP;\n"
        "  IF (XTYP IN ('D', 'M')) THEN\n"
        "    FOR SELECT COALESCE(KOD, 0), NR_GRP, COALESCE(LIMITM, 0), COALESCE(LIMITD, 0) FROM RABATY\n"
        "        WHERE ASORT = :ASOR AND OD_DNIA <= :DATA AND DO_DNIA >= :DATA\n"
        "          AND (COALESCE(LIMITM, 0) <> 0 OR COALESCE(LIMITD, 0) <> 0)\n"
        "        INTO :XKOD, :XGRP, :XLIMM, :XLIMD\n"
        "    DO\n"
        "      IF (XKOD = :KOD OR (XKOD = 0 AND EXISTS (SELECT 1 FROM KGRUPY WHERE NR = :XGRP AND KOD = "
        ":KOD))) "
        "THEN\n"
        "        STAM = STAM + STAM * IIF(XTYP = 'D', XLIMD, XLIMM) / 100;\n"
        "  SUSPEND;"));
    // The day's minimum has to be chosen before the discount loop, because the increases build on
    // it. Type "D" takes LIMITD and type "M" takes LIMITM, from rows valid on DATA that name the
    // customer or, with KOD 0, a group the customer belongs to. Two matching rows of 10 percent
    // turn 10 into 11 and then 12.1.
    return s.text();
}

// Reading does not mark an order as taken over: its lines come back on every call until SYNCH_STAT
// is 1. The NULL test is needed beside the comparison, since NULL <> 1 is not true in SQL and
// would drop orders without a status.
QString PWM_IMP(const Context& c) {
    Statement s(QStringLiteral("PWM_IMP"));
    // NETTO and BRUTTO are totals of the order header and repeat on each of its lines, so they
    // must not be summed over the rows; CENA_N and CENA_B belong to the line. The left join keeps
    // lines whose item has no card, and these get warehouse MWG like any MAGZAM other than MMD.
    // The INTO list is matched by position, so a column added to the SELECT needs its variable at
    // the same place.
    s.returns(QStringLiteral("IDZAM"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("MAG"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("TERMIN"), QStringLiteral("DATE"))
        .returns(QStringLiteral("NR"), QStringLiteral("DOM_NRFA"))
        .returns(QStringLiteral("LP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), QStringLiteral("VARCHAR(20)"))
        .returns(QStringLiteral("CENA_N"), QStringLiteral("NUMERIC(15,2)"))
        .returns(QStringLiteral("CENA_B"), QStringLiteral("NUMERIC(15,2)"))
        .returns(QStringLiteral("NETTO"), QStringLiteral("NUMERIC(15,2)"))
        .returns(QStringLiteral("BRUTTO"), QStringLiteral("NUMERIC(15,2)"))
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(15,2)"))
        .returns(QStringLiteral("ZAMO"), QStringLiteral("DOM_NRFA"))
        .returns(QStringLiteral("INFO"), QStringLiteral("VARCHAR(400)"))
        .returns(QStringLiteral("OPIS"), QStringLiteral("VARCHAR(400)"))
        .declare(QStringLiteral("XVAT"), QStringLiteral("VARCHAR(10)"))
        .declare(QStringLiteral("XMAGZAM"), QStringLiteral("VARCHAR(10)"))
        .declare(QStringLiteral("XR"), QStringLiteral("NUMERIC(5,2)"));
    // Lines of orders not yet taken over. A VAT symbol without a known rate
    // gives the price itself as the net price, never the previous line's.
    s.line(WithYearTables(
        c, "  FOR SELECT DISTINCT P.ID_TRN, P.NR_POZYCJI, P.KOD_TWR, P.CENA_SPRZ_BRUTTO, TRIM(P.SYMBOL_VAT), "
           "P.ILOSC,\n"
           "      P.INFO, K.MAGZAM, T.DATA_DOK, T.DATA_REALIZACJI, T.KONTRAHENT_ID, T.NETTO, T.BRUTTO,\n"
           "      LEFT(T.NR_CALY_DOK, 20), T.NR_DOK_OBCY, T.OPIS\n"
           "      FROM IMP_TRANS_POZ P JOIN IMP_TRANS T ON T.ID = P.ID_TRN\n"
           "      LEFT JOIN $KARTAS K ON K.ASORT = P.ID_TWR\n"
           "      WHERE T.SYNCH_STAT IS NULL OR T.SYNCH_STAT <> 1\n"
           "      INTO :IDZAM, :LP, :ASORT, :CENA_B, :XVAT, :ILOSC, :INFO, :XMAGZAM, :DATA, :TERMIN, :KOD, "
           ":NETTO,\n"
           "        :BRUTTO, :NR, :ZAMO, :OPIS\n"
           "  DO\n"
           "  BEGIN\n"
           "    MAG = IIF(TRIM(COALESCE(XMAGZAM, '')) = 'MMD', 'MMD', 'MWG');\n"
           "    XR = CASE XVAT WHEN '05' THEN 5 WHEN '08' THEN 8 WHEN '23' THEN 23 ELSE NULL END;\n"
           "    IF (XR IS NULL) THEN\n"
           "      CENA_N = CENA_B;\n"
           "    ELSE\n"
           "      CENA_N = I64ROUND(CENA_B * (1.00 - XR / (100 + XR)) * 100.00) / 100.00;\n"
           "    SUSPEND;\n"
           "  END"));
    return s.text();
}

// Three nested loops go through items, then the item's prices, then its batches. The batch query
// is opened anew for each price and so sees what earlier prices have already taken from
// TEMP_KAMPART.
QString P_FIFO_AND_PARTIE3(const Context& c) {
    const Types& t = c.types;
    Statement s(c.yearName(QStringLiteral("P_FIFO_AND_PARTIE3")));
    // METODA is only passed on to the FIFO calculation. DPART defaults to 0 and stays in the
    // signature even on installations where the body never looks at it, so callers can pass the
    // same arguments everywhere.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), t.warehouseCode)
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PLASTDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("METODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("DPART"), QStringLiteral("DOM_INT"), QStringLiteral("0"))
        .returns(QStringLiteral("MAGAZYN"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("ASORT"), t.invoiceNumber)
        .returns(QStringLiteral("PARTIA"), t.invoiceNumber)
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("WARTOSC"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("ILOSC2"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("GRUPA"), QStringLiteral("VARCHAR(4)"))
        .declare(QStringLiteral("XPRZELICZ"), QStringLiteral("NUMERIC(12,4)"))
        .declare(QStringLiteral("XDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XQ"), QStringLiteral("NUMERIC(12,3)"))
        .declare(QStringLiteral("XPARTIA"), t.invoiceNumber)
        .declare(QStringLiteral("XBDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XBQ"), QStringLiteral("NUMERIC(12,3)"));
    // Both calls must stay ahead of the loops, which read TFIFOMAG by the same PKOMP and
    // TEMP_KAMPART by the same PMAG. MAGAZYN is set once and holds for every row returned.
    s.line(QStringLiteral("  MAGAZYN = PMAG;\n  EXECUTE PROCEDURE ") +
           c.yearName(QStringLiteral("P_WYCFIFO1XM")) +
           QStringLiteral("(:PROKMC, :PMAG, :PKOMP, :PLASTDATA, 1, 1, :METODA);\n  EXECUTE PROCEDURE ") +
           c.yearName(QStringLiteral("P_KAMPARTNAPRAWA")) +
           QStringLiteral("(:PROKMC, :PMAG, 3, :PLASTDATA);"));
    // Per item and price, lowest first, the batches in stock are handed out
    // oldest first; a batch's rest goes on to the item's next price.
    s.line(WithYearTables(
        c,
        "  FOR SELECT ASORT FROM TFIFOMAG WHERE KOMPUTER = :PKOMP AND ILOSC <> 0 GROUP BY ASORT ORDER BY "
        "ASORT\n"
        "      INTO :ASORT\n"
        "  DO\n"
        "  BEGIN\n"
        "    GRUPA = NULL;\n"
        "    XPRZELICZ = NULL;\n"
        "    SELECT FIRST 1 GRUPA, PRZELICZ FROM $KARTAS WHERE ASORT = :ASORT INTO :GRUPA, :XPRZELICZ;\n"
        "    XPRZELICZ = COALESCE(XPRZELICZ, 0);\n"
        "    FOR SELECT ROUND(CENA, 2), MAX(DATA), SUM(ILOSC) FROM TFIFOMAG\n"
        "        WHERE KOMPUTER = :PKOMP AND ASORT = :ASORT AND ILOSC <> 0 GROUP BY 1 ORDER BY 1\n"
        "        INTO :CENA, :XDATA, :XQ\n"
        "    DO\n"
        "    BEGIN\n"
        "      FOR SELECT PARTIA, MAX(DATA), SUM(PRZYCHOD) FROM TEMP_KAMPART\n"
        "          WHERE MAGAZYN = :PMAG AND ASORT = :ASORT AND PRZYCHOD <> 0 GROUP BY PARTIA ORDER BY 2, 1\n"
        "          INTO :XPARTIA, :XBDATA, :XBQ\n"
        "      DO\n"
        "      BEGIN\n"
        "        DATA = XDATA;"));
    // DATA already holds the latest FIFO date of this price, set afresh for each batch. With DPART
    // 1 it is replaced by a date looked up from the first three characters of the batch number; if
    // the lookup gives no row, the FIFO date stays. This piece lands inside the open batch loop,
    // so it must remain a complete statement.
    if (core::DatesBatchesFromBatchNumber())
        s.line(QStringLiteral("        IF (DPART = 1) THEN\n          SELECT FIRST 1 DATA FROM ") +
               c.yearName(QStringLiteral("P_DATAZPARTII")) +
               QStringLiteral("(SUBSTRING(:XPARTIA FROM 1 FOR 3), :XBDATA, :PROKMC, :ASORT, 1) INTO :DATA;"));
    // XQ is what the price still has to place and XBQ what the batch offers; the smaller one is
    // taken. Take 10 at 2.00 and 5 at 3.00, with batches A of 6 and B of 7. The first price gives
    // A 6 worth 12.00 and B 4 worth 8.00. The second finds 3 left in B, worth 9.00, and the last 2
    // go out with an empty batch, worth 6.00. Once XQ is 0 the remaining batches give no row.
    // ILOSC2 stays 0 for an item without a conversion factor.
    s.line(QStringLiteral("        ILOSC2 = 0;\n"
                          "        IF (XQ <> 0) THEN\n"
                          "        BEGIN\n"
                          "          IF (XBQ >= XQ) THEN\n"
                          "          BEGIN\n"
                          "            ILOSC = XQ;\n"
                          "            XQ = 0;\n"
                          "          END\n"
                          "          ELSE\n"
                          "          BEGIN\n"
                          "            ILOSC = XBQ;\n"
                          "            XQ = XQ - XBQ;\n"
                          "          END\n"
                          "          IF (XPRZELICZ <> 0) THEN\n"
                          "            ILOSC2 = I64ROUND(ILOSC * XPRZELICZ * 1000) / 1000.000;\n"
                          "          UPDATE TEMP_KAMPART SET PRZYCHOD = PRZYCHOD - :ILOSC\n"
                          "            WHERE MAGAZYN = :PMAG AND ASORT = :ASORT AND PARTIA = :XPARTIA;\n"
                          "          WARTOSC = ROUND(ILOSC * CENA, 2);\n"
                          "          PARTIA = XPARTIA;\n"
                          "          SUSPEND;\n"
                          "        END\n"
                          "      END\n"
                          // What no batch holds: a row of its own, with nothing of the last batch.
                          "      IF (XQ <> 0) THEN\n"
                          "      BEGIN\n"
                          "        PARTIA = '';\n"
                          "        DATA = NULL;\n"
                          "        ILOSC2 = 0;\n"
                          "        ILOSC = XQ;\n"
                          "        WARTOSC = ROUND(XQ * CENA, 2);\n"
                          "        SUSPEND;\n"
                          "      END\n"
                          "    END\n"
                          "  END"));
    return s.text();
}

} // namespace server::trade
