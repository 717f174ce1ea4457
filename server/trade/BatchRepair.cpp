// Batch repair and batch dates: a warehouse's stock spread over the batches
// it came in with, newest receipt first, and the date a batch code tells.
#include "core/params/InstallationProfile.h"
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

// Writes the SQL of two procedures: one turns a batch code into a date, the other spreads a
// warehouse's stock over batches by a method number. The second is put together from text
// builders, some of which also serve the breakdown procedures. These pieces work through shared
// PSQL variables: a receipt loop fills PARTIA, DATA and ILOSC, kTakeFromStock cuts ILOSC to what
// is left in STAN, and placeReceipt stores the result. A procedure that uses them must declare
// those names and set STAN and ASORT before the loop. Where the profile asks for it, the second
// calls the first for dates.
QString P_DATAZPARTII(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_DATAZPARTII")));
    // A code that is not three digits returns PDATA and exits before the CAST, which would raise
    // an error on letters. For 2024 and code 045 the date is 1 January + 45 - 1, or 14 February;
    // method 1 adds the label's TERMIN, so 30 days make it 15 March. With a period ending in
    // March, code 300 lies past the end, so D1 goes back a year and the result is 27 October 2023.
    // FIRST 1 keeps several label rows from raising an error, and TP stays 0 when there is none.
    // Both paths return one row.
    s.param(QStringLiteral("CPART"), QStringLiteral("VARCHAR(3)"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("TP"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("DNI"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("II"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("D1"), QStringLiteral("DATE"))
        .declare(QStringLiteral("DEOM"), QStringLiteral("DATE"))
        .line(WithYearTables(
            c, "  DATA = PDATA;\n"
               // The first three characters are the day of the year the batch was made on.
               "  IF (COALESCE(TRIM(CPART), '') = '' OR CPART NOT SIMILAR TO '[0-9]{3}') THEN\n"
               "  BEGIN\n"
               "    SUSPEND;\n"
               "    EXIT;\n"
               "  END\n"
               "  TP = 0;\n"
               "  IF (PMETODA = 1) THEN\n"
               "    SELECT FIRST 1 COALESCE(TERMIN, 0) FROM ETYKIETY WHERE ASORT = :ASORT INTO :TP;\n"
               "  TP = COALESCE(TP, 0);\n"
               "  DNI = CAST(CPART AS INTEGER);\n"
               "  D1 = CAST('$YEAR-01-01' AS DATE);\n"
               "  SELECT DATA FROM P_EOM(CAST(SUBSTRING(:PROKMC FROM 1 FOR 4) AS INTEGER),\n"
               "      CAST(SUBSTRING(:PROKMC FROM 6 FOR 2) AS INTEGER)) INTO :DEOM;\n"
               "  SELECT DNI FROM P_DNID1D2(:D1, :DEOM) INTO :II;\n"
               "  II = II + 1;\n"
               // A day after the end of the period was a day of the year before.
               "  IF (DNI > II) THEN D1 = DATEADD(-1 YEAR TO D1);\n"
               "  DATA = D1 + DNI + TP - 1;\n"
               "  SUSPEND;"));
    return s.text();
}

namespace {

// DATA from the first three characters of the batch code (methods 222 and 333).
QString dateFromCode(const Context& c) {
    // The profile is read while the text is built, so an installation without this setting has no
    // date step in its procedure at all. A change of the setting takes effect when the procedure
    // is created again.
    if (!core::DatesBatchesFromBatchNumber()) return {};
    // DATA goes in as the fallback and comes back unchanged for a code that is not three digits.
    // Method 1 adds the shelf life, so the stored date is not the day the batch was made but that
    // day plus TERMIN. The step has to stand before placeReceipt, which writes DATA.
    return QStringLiteral("      IF (DPART = 1) THEN\n        SELECT DATA FROM ") +
           c.yearName(QStringLiteral("P_DATAZPARTII")) +
           QStringLiteral("(SUBSTRING(:PARTIA FROM 1 FOR 3), :DATA, :PROKMC, :ASORT, 1) INTO :DATA;\n");
}

} // namespace

// ILOSC of batch PARTIA dated DATA added to the receipts of table's row, or a row made with it.
QString placeReceipt(const QString& table) {
    // Placing 4 and then 3 on one batch gives 7 with the later DATA, since the update adds the
    // quantity but replaces the date. ROW_COUNT belongs to the statement just run, so nothing may
    // come between the update and the test. PARTIA must not be null: an equality with null matches
    // no row, so each call would insert a new one. The selects that feed this step replace null
    // with a blank.
    return QStringLiteral("      UPDATE ") + table +
           QStringLiteral(" SET PRZYCHOD = COALESCE(PRZYCHOD, 0) + :ILOSC, DATA = :DATA\n"
                          "        WHERE MAGAZYN = :PMAG AND ASORT = :ASORT AND PARTIA = :PARTIA;\n"
                          "      IF (ROW_COUNT = 0) THEN\n"
                          "        INSERT INTO ") +
           table +
           QStringLiteral(" (MAGAZYN, ASORT, PARTIA, DATA, PRZYCHOD, ROZCHOD)\n"
                          "          VALUES (:PMAG, :ASORT, :PARTIA, :DATA, :ILOSC, 0);\n");
}

// The common step: ILOSC of the next batch taken from what is left of STAN.
const char* const kTakeFromStock = "        IF (ILOSC <= STAN) THEN STAN = STAN - ILOSC;\n"
                                   "        ELSE\n"
                                   "        BEGIN\n"
                                   "          ILOSC = STAN;\n"
                                   "          STAN = 0;\n"
                                   "        END\n";

namespace {

// The month's (item, batch, direction) groups added to the rows of table;
// a row whose receipts equal its issues is used up.
QString movements(const Context& c, const QString& table, const char* where, const char* order) {
    // The where text completes the condition after AND, and order, if given, must end with its own
    // line break because INTO follows. ROBR 1 adds to PRZYCHOD, another direction to ROZCHOD. An
    // issue that meets no row inserts one without naming PRZYCHOD, and COALESCE lets a later
    // receipt be added to it. The used-up test runs after each group: receipts of 12 followed by
    // issues of 12 set WSK_END at the second group.
    return WithYearTables(
               c, "  FOR SELECT ASORT, COALESCE(PARTIA, ''), ROBR, MIN(DATA_DWP), SUM(ILOSC) FROM $MAGA\n"
                  "    WHERE MAGAZYN = :PMAG AND TYPM = 1 AND ILOSC <> 0 AND ") +
           QString::fromLatin1(where) + QStringLiteral("\n    GROUP BY ASORT, COALESCE(PARTIA, ''), ROBR\n") +
           QString::fromLatin1(order) +
           QStringLiteral("    INTO :ASORT, :PARTIA, :ROBR, :DATA, :ILOSC\n"
                          "  DO\n"
                          "  BEGIN\n"
                          "    IF (ROBR = 1) THEN\n    BEGIN\n") +
           placeReceipt(table) + QStringLiteral("    END\n    ELSE\n    BEGIN\n      UPDATE ") + table +
           QStringLiteral(" SET ROZCHOD = COALESCE(ROZCHOD, 0) + :ILOSC\n"
                          "        WHERE MAGAZYN = :PMAG AND ASORT = :ASORT AND PARTIA = :PARTIA;\n"
                          "      IF (ROW_COUNT = 0) THEN\n        INSERT INTO ") +
           table +
           QStringLiteral(" (MAGAZYN, ASORT, PARTIA, DATA, ROZCHOD)\n"
                          "          VALUES (:PMAG, :ASORT, :PARTIA, :DATA, :ILOSC);\n"
                          "    END\n    UPDATE ") +
           table +
           QStringLiteral(
               " SET WSK_END = 1\n      WHERE MAGAZYN = :PMAG AND ASORT = :ASORT AND PARTIA = :PARTIA "
               "AND PRZYCHOD = ROZCHOD;\n  END\n");
}

// Receipt batches of the item in the warehouse before the period, from this
// year's and last year's lines, each table grouped by batch.
QString receiptBatches(const Context& c, const char* columns) {
    const QString cols = QString::fromLatin1(columns);
    // The columns text goes in twice and must yield DATA, CENA, NUMFAK and ILOSC as aggregates,
    // since both halves group by batch. The halves are grouped apart, so a batch received in both
    // years comes as two rows, walked separately. Method 1 passes MAX(DATA_DWP) and method 33
    // MIN(DATA_DWP), so the first orders batches by their last receipt and the second by their
    // first. The text ends at INTO; the caller adds DO and the loop body.
    return WithYearTables(
               c,
               "    FOR SELECT PARTIA, DATA, CENA, NUMFAK, ILOSC FROM (\n      SELECT COALESCE(PARTIA, '') "
               "AS PARTIA, ") +
           cols +
           WithYearTables(
               c, " FROM $MAGA\n"
                  "        WHERE TYPM = 1 AND ROBR = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT AND ROKMC < "
                  ":PROKMC\n"
                  "        GROUP BY COALESCE(PARTIA, '')\n"
                  "      UNION ALL\n"
                  "      SELECT COALESCE(PARTIA, '') AS PARTIA, ") +
           cols +
           WithYearTables(c, " FROM $MAGAP\n"
                             "        WHERE TYPM = 1 AND ROBR = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT\n"
                             "        GROUP BY COALESCE(PARTIA, '')) R\n"
                             "      ORDER BY DATA DESC, PARTIA DESC\n"
                             "      INTO :PARTIA, :DATA, :CENA, :DOK_ZAK, :ILOSC\n");
}

} // namespace

// The item's lines in the warehouse dated from DATAMIN to PDATA, this year's and last year's.
QString recentLines(const Context& c, const char* select, const char* rest) {
    const QString sel = QString::fromLatin1(select), r = QString::fromLatin1(rest);
    // UNION ALL matters: a plain UNION would merge two lines with the same batch, date and
    // quantity and lose one of them. Last year's table is needed because 90 days may cross New
    // Year: from 15 February the window reaches back to 17 November. The rest text is added to
    // both halves, so a condition such as ROBR = 1 holds for both years. DATAMIN must be set
    // beforehand.
    return sel +
           WithYearTables(c, " FROM $MAGA WHERE TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT\n"
                             "          AND DATA_DWP BETWEEN :DATAMIN AND :PDATA") +
           r + QStringLiteral("\n        UNION ALL\n        ") + sel +
           WithYearTables(c, " FROM $MAGAP WHERE TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT\n"
                             "          AND DATA_DWP BETWEEN :DATAMIN AND :PDATA") +
           r;
}

namespace {

// A batch row of the stock cards from the opening stock; WART_SP is brought to cents.
QString batchCardRow() {
    // Has to run once CENA and ILOSC are final and before the insert that reads WARTOSC. A price
    // of 2.35 and a quantity of 1.5 give 352.5 in XW, which is then rounded to whole cents. A
    // negative ILOSC gives a negative value.
    return QStringLiteral("      XW = CENA * ILOSC * 100;\n") +
           schema::AppendRoundToCentsSql(QStringLiteral("XW"), QStringLiteral("XW")) +
           QStringLiteral("\n      WARTOSC = XW;\n");
}

} // namespace

// Rebuilds batch rows and returns none. Method 1 fills KAMPART from the opening stock and the
// movements that follow. Methods 2 and 3 fill TEMP_KAMPART with the stock at PDATA, 2 by walking
// the last 90 days and 3 by netting the month's batch cards and lines. Method 2222 adds movements
// to what TEMP_KAMPART holds, and 33 rewrites the batch cards. The blocks test METODA one after
// another and none of them changes it, so a call runs at most one, and an unknown number changes
// nothing.
QString P_KAMPARTNAPRAWA(const Context& c) {
    // The same table holds the item rows (TYPM 1) and the batch rows (TYPM 3). Method 33 loops
    // over the first while inserting the second, and the TYPM filter keeps its new rows out of its
    // own loop.
    const QString kama = c.yearName(QStringLiteral("KAMA"));
    // Methods 2 and 3 collect sums per batch in TEMP_KAMPART1, cleared between items so that one
    // item's batches do not count for the next. Method 2 caps them by the stock: 10 against net
    // batches of 4 (newer) and 8 stores 4 and 6. Method 3 has no cap: an opening 5, receipts of 3
    // and issues of 6 store 2, and a negative result is stored too, since the test is <> 0.
    Statement s(c.yearName(QStringLiteral("P_KAMPARTNAPRAWA")));
    // 222 and 333 are methods 2 and 3 with DPART set, so they share the same blocks and differ in
    // the date step alone. Rows of an earlier run must go before placeReceipt adds to them, or
    // quantities would pile up; method 3 deletes in its own block, and 2222 deletes nothing
    // because it builds on the rows present.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), QStringLiteral("VARCHAR(3)"))
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("METODA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("DPART"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("DATAMIN"), QStringLiteral("DATE"))
        .declare(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .declare(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .declare(QStringLiteral("DOK_ZAK"), c.types.invoiceNumber)
        .declare(QStringLiteral("ROBR"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("STAN"), QStringLiteral("NUMERIC(10,3)"))
        .declare(QStringLiteral("STAN_BO"), QStringLiteral("NUMERIC(10,3)"))
        .declare(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .declare(QStringLiteral("WARTOSC"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("XW"), QStringLiteral("NUMERIC(18,6)"))
        .declare(QStringLiteral("XJEST"), QStringLiteral("INTEGER"))
        .line(QStringLiteral("  METODA = PMETODA;\n"
                             "  DPART = 0;\n"
                             "  IF (PMETODA = 333) THEN BEGIN METODA = 3; DPART = 1; END\n"
                             "  IF (PMETODA = 222) THEN BEGIN METODA = 2; DPART = 1; END\n"
                             "  DATAMIN = PDATA - 90;\n"
                             "  IF (METODA = 1) THEN DELETE FROM KAMPART WHERE MAGAZYN = :PMAG;\n"
                             "  IF (METODA = 2) THEN DELETE FROM TEMP_KAMPART WHERE MAGAZYN = :PMAG;"));

    // Method 1: the opening stock spread over the receipt batches, newest
    // first, then the movements from the period on.
    s.line(QStringLiteral("  IF (METODA = 1) THEN\n  BEGIN\n    FOR SELECT ASORT, SP, DATA FROM ") + kama +
           QStringLiteral("\n      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND SP <> 0\n"
                          "      INTO :ASORT, :STAN, :STAN_BO_DATA\n"
                          "    DO\n    BEGIN\n"
                          "      IF (STAN < 0) THEN\n      BEGIN\n"
                          "        PARTIA = ''; ILOSC = STAN; DATA = STAN_BO_DATA;\n") +
           placeReceipt(QStringLiteral("KAMPART")) + QStringLiteral("      END\n      ELSE\n      BEGIN\n") +
           receiptBatches(
               c, "MAX(DATA_DWP) AS DATA, MAX(CENA) AS CENA, MAX(NUMFAK) AS NUMFAK, SUM(ILOSC) AS ILOSC") +
           QStringLiteral("      DO\n      BEGIN\n        IF (STAN > 0) THEN\n        BEGIN\n") +
           QString::fromLatin1(kTakeFromStock) +
           QStringLiteral("          IF (ILOSC <> 0) THEN\n          BEGIN\n") +
           placeReceipt(QStringLiteral("KAMPART")) +
           QStringLiteral("          END\n        END\n        IF (STAN = 0) THEN LEAVE;\n      END\n"
                          "      IF (STAN > 0) THEN\n      BEGIN\n"
                          "        PARTIA = ''; ILOSC = STAN; DATA = STAN_BO_DATA;\n") +
           placeReceipt(QStringLiteral("KAMPART")) + QStringLiteral("      END\n      END\n    END\n") +
           movements(c, QStringLiteral("KAMPART"), "ROKMC >= :PROKMC", "") + QStringLiteral("  END"));
    // The receipt loop overwrites DATA, so the card's own date is kept here and put back for a
    // negative stock or a rest that no batch covers. Methods 1 and 33 both use it.
    s.declare(QStringLiteral("STAN_BO_DATA"), QStringLiteral("DATE"));

    // Method 2222: the month's movements up to the date, added to what is there.
    s.line(QStringLiteral("  IF (METODA = 2222) THEN\n  BEGIN\n") +
           movements(c, QStringLiteral("TEMP_KAMPART"), "ROKMC = :PROKMC AND DATA_DWP <= :PDATA",
                     "    ORDER BY ASORT, ROBR, MIN(DATA_DWP), COALESCE(PARTIA, '')\n") +
           QStringLiteral(
               "    UPDATE TEMP_KAMPART SET WSK_END = 1 WHERE MAGAZYN = :PMAG AND PRZYCHOD = ROZCHOD;\n"
               "  END"));

    // Method 2: the stock at the date spread over the batches of the last 90
    // days. The internal batch rows are this connection's own.
    s.line(QStringLiteral("  IF (METODA = 2) THEN\n  BEGIN\n    FOR SELECT ASORT, SP FROM ") + kama +
           QStringLiteral("\n      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG\n"
                          "      INTO :ASORT, :STAN_BO\n"
                          "    DO\n    BEGIN\n"
                          "      STAN = NULL;\n") +
           WithYearTables(
               c, "      SELECT SUM((3 - 2 * ROBR) * ILOSC) FROM $MAGA\n"
                  "        WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT\n"
                  "          AND DATA_DWP <= :PDATA INTO :STAN;\n") +
           QStringLiteral("      STAN = COALESCE(STAN_BO, 0) + COALESCE(STAN, 0);\n"
                          "      IF (STAN <> 0) THEN\n      BEGIN\n"
                          "      DELETE FROM TEMP_KAMPART1 WHERE KOMPUTER = CURRENT_CONNECTION;\n"
                          "      IF (STAN < 0) THEN\n      BEGIN\n"
                          // No receipt in the 90 days: a blank batch, not one of another item.
                          "        PARTIA = ' '; DATA = PDATA; XJEST = 0;\n"
                          "        FOR SELECT PARTIA, DATA FROM (\n        ") +
           recentLines(c, "SELECT COALESCE(PARTIA, ' ') AS PARTIA, DATA_DWP AS DATA", " AND ROBR = 1") +
           QStringLiteral(") R\n          ORDER BY DATA DESC\n          INTO :PARTIA, :DATA\n"
                          "        DO\n        BEGIN\n          XJEST = 1;\n          LEAVE;\n        END\n"
                          "        IF (XJEST = 0) THEN BEGIN PARTIA = ' '; DATA = PDATA; END\n") +
           dateFromCode(c) + QStringLiteral("        ILOSC = STAN;\n") +
           placeReceipt(QStringLiteral("TEMP_KAMPART")) +
           QStringLiteral(
               "      END\n      ELSE\n      BEGIN\n"
               "        INSERT INTO TEMP_KAMPART1 (KOMPUTER, MAGAZYN, ASORT, PARTIA, ROBR, DATA, ILOSC)\n"
               "          SELECT CURRENT_CONNECTION, :PMAG, :ASORT, PARTIA, ROBR, MIN(DATA), SUM(ILOSC) FROM "
               "(\n        ") +
           recentLines(
               c, "SELECT COALESCE(NULLIF(TRIM(PARTIA), ''), ' ') AS PARTIA, ROBR, DATA_DWP AS DATA, ILOSC",
               "") +
           QStringLiteral(
               ") R\n          GROUP BY PARTIA, ROBR;\n"
               "        DATA = PDATA;\n"
               "        FOR SELECT PARTIA, MIN(DATA), SUM((3 - 2 * ROBR) * ILOSC) FROM TEMP_KAMPART1\n"
               "          WHERE KOMPUTER = CURRENT_CONNECTION\n"
               "          GROUP BY PARTIA ORDER BY 2 DESC, 1 DESC\n"
               "          INTO :PARTIA, :DATA, :ILOSC\n"
               "        DO\n        BEGIN\n"
               "          IF (STAN > 0 AND ILOSC > 0) THEN\n          BEGIN\n") +
           QString::fromLatin1(kTakeFromStock) +
           QStringLiteral("            IF (ILOSC <> 0) THEN\n            BEGIN\n") + dateFromCode(c) +
           placeReceipt(QStringLiteral("TEMP_KAMPART")) +
           QStringLiteral("            END\n          END\n          IF (STAN = 0) THEN LEAVE;\n        END\n"
                          "        IF (STAN > 0) THEN\n        BEGIN\n"
                          "          PARTIA = ''; ILOSC = STAN;\n") +
           placeReceipt(QStringLiteral("TEMP_KAMPART")) +
           QStringLiteral("        END\n      END\n      END\n    END\n"
                          "    DELETE FROM TEMP_KAMPART1 WHERE KOMPUTER = CURRENT_CONNECTION;\n  END"));

    // Method 3: the stock at the date by batch, from the batch rows and the month's lines.
    s.line(
        QStringLiteral("  IF (METODA = 3) THEN\n  BEGIN\n"
                       "    DELETE FROM TEMP_KAMPART WHERE MAGAZYN = :PMAG;\n"
                       "    FOR SELECT ASORT FROM ") +
        kama +
        QStringLiteral(
            "\n      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG\n"
            "      INTO :ASORT\n"
            "    DO\n    BEGIN\n"
            "      DELETE FROM TEMP_KAMPART1 WHERE KOMPUTER = CURRENT_CONNECTION;\n"
            "      INSERT INTO TEMP_KAMPART1 (KOMPUTER, MAGAZYN, ASORT, PARTIA, ROBR, DATA, ILOSC)\n"
            "        SELECT CURRENT_CONNECTION, :PMAG, :ASORT, COALESCE(NULLIF(TRIM(PARTIA), ''), ' '), 1, "
            "DATA, SP FROM ") +
        kama +
        QStringLiteral(
            "\n        WHERE ROKMC = :PROKMC AND TYPM = 3 AND MAGAZYN = :PMAG AND ASORT = :ASORT AND SP <> "
            "0;\n"
            "      INSERT INTO TEMP_KAMPART1 (KOMPUTER, MAGAZYN, ASORT, PARTIA, ROBR, DATA, ILOSC)\n"
            "        SELECT CURRENT_CONNECTION, :PMAG, :ASORT, COALESCE(NULLIF(TRIM(PARTIA), ''), ' '), "
            "ROBR,\n"
            "            MIN(DATA_DWP), SUM(ILOSC) FROM ") +
        c.yearName(QStringLiteral("MAGA")) +
        QStringLiteral("\n        WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT\n"
                       "          AND DATA_DWP <= :PDATA\n"
                       "        GROUP BY COALESCE(NULLIF(TRIM(PARTIA), ''), ' '), ROBR;\n"
                       "      FOR SELECT PARTIA, MIN(DATA), SUM((3 - 2 * ROBR) * ILOSC) FROM TEMP_KAMPART1\n"
                       "        WHERE KOMPUTER = CURRENT_CONNECTION\n"
                       "        GROUP BY PARTIA ORDER BY 2, 1\n"
                       "        INTO :PARTIA, :DATA, :ILOSC\n"
                       "      DO\n      BEGIN\n"
                       "        ILOSC = ROUND(ILOSC, 3);\n"
                       "        IF (ILOSC <> 0) THEN\n        BEGIN\n") +
        dateFromCode(c) + placeReceipt(QStringLiteral("TEMP_KAMPART")) +
        QStringLiteral("        END\n      END\n    END\n"
                       "    DELETE FROM TEMP_KAMPART1 WHERE KOMPUTER = CURRENT_CONNECTION;\n  END"));

    // Method 33: the batch rows of the stock cards from the opening stock,
    // then the month's movements through the rebuild.
    const QString batchRow =
        QStringLiteral("      INSERT INTO ") + kama +
        QStringLiteral(
            " (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DOK_ZAK, DATA, CENA, SP, WART_SP, JM, GRUPA_AS,\n"
            "          SP2, SP3, PRZYCHODY, ROZCHODY, PILOSC2, RILOSC2, WART_SP2, WART_PRZ, WART_ROZCH, "
            "CENA_SR,\n"
            "          PILOSC3, RILOSC3)\n"
            "        VALUES (:PROKMC, 3, :PMAG, :ASORT, :PARTIA, :DOK_ZAK, :DATA, :CENA, :ILOSC, :WARTOSC, "
            "'', '',\n"
            "          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);\n");
    // The month's old batch rows go first, or the new ones would stand beside them. With an
    // opening stock of 10 and batches of 6 at 2.50 and 1 at 2.40, the rows are 6 worth 15.00, 1
    // worth 2.40 and a blank batch of 3 worth 7.20: the loop reads into CENA, so the rest takes
    // the price last read, or the card's price if no batch was found. The rows start with zero
    // receipts and issues, so P_AUTOKAMA has to come after the last insert.
    s.line(QStringLiteral("  IF (METODA = 33) THEN\n  BEGIN\n    DELETE FROM ") + kama +
           QStringLiteral(" WHERE ROKMC = :PROKMC AND TYPM = 3 AND MAGAZYN = :PMAG;\n"
                          "    FOR SELECT ASORT, SP, DATA, CENA FROM ") +
           kama +
           QStringLiteral("\n      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND SP <> 0\n"
                          "      INTO :ASORT, :STAN, :STAN_BO_DATA, :CENA\n"
                          "    DO\n    BEGIN\n"
                          "      DATA = STAN_BO_DATA;\n"
                          // The empty batch and a negative stock name no purchase document.
                          "      IF (STAN < 0) THEN\n      BEGIN\n"
                          "        PARTIA = ''; DOK_ZAK = ''; ILOSC = STAN;\n") +
           batchCardRow() + batchRow + QStringLiteral("      END\n      ELSE\n      BEGIN\n") +
           receiptBatches(
               c, "MIN(DATA_DWP) AS DATA, MAX(CENA) AS CENA, MAX(NUMFAK) AS NUMFAK, SUM(ILOSC) AS ILOSC") +
           QStringLiteral("      DO\n      BEGIN\n        IF (STAN > 0) THEN\n        BEGIN\n") +
           QString::fromLatin1(kTakeFromStock) +
           QStringLiteral("          IF (ILOSC <> 0) THEN\n          BEGIN\n") + batchCardRow() + batchRow +
           QStringLiteral("          END\n        END\n        IF (STAN = 0) THEN LEAVE;\n      END\n"
                          "      IF (STAN > 0) THEN\n      BEGIN\n"
                          "        PARTIA = ''; DOK_ZAK = ''; ILOSC = STAN; DATA = STAN_BO_DATA;\n") +
           batchCardRow() + batchRow +
           QStringLiteral("      END\n      END\n    END\n    EXECUTE PROCEDURE ") +
           c.yearName(QStringLiteral("P_AUTOKAMA")) + QStringLiteral("(1, :PROKMC, :PMAG);\n  END"));
    return s.text();
}

} // namespace server::trade
