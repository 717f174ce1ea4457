// Which batches an item's stock in one warehouse consists of: at a date from
// the lines of the last 90 days, from the month's batch rows, by date and
// evidence price for a given stock, by best-before date, and the month's
// batch rows with their expiry and production dates.
#include "core/params/InstallationProfile.h"
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

namespace {

// Writes the SQL text of Firebird procedures that show an item's stock in a warehouse by batch or
// receipt date. The two 90-day procedures share ninetyDays for the body and ninetyDaysColumns for
// the variables that body names, so these two must change together. The splits follow one idea:
// walk receipts or batches from the newest, take from the remaining stock until it reaches zero,
// then give the rest a row of its own or add it to the last one. The last procedure splits
// nothing; it works out dates for batch rows already on the month's cards.
const QString kBreakdownQty = QStringLiteral("NUMERIC(12,3)");

Statement& breakdownHead(Statement& s, const Context& c) {
    // PROKMC is a month such as 2024-03: the batch date procedure reads the year from characters 1
    // to 4 and the month from 6 to 7. That form also sorts correctly as text, which comparisons
    // such as ROKMC <= :PROKMC rely on.
    return s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), QStringLiteral("VARCHAR(3)"))
        .param(QStringLiteral("PASORT"), c.types.invoiceNumber)
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"));
}

// Method 2 of the 90-day breakdown. The plain procedure keeps its batch rows
// per warehouse and item, the workstation one under PKOMP as well; the
// internal per-batch sums belong to the caller either way (the connection or
// PKOMP), so that two workstations never empty each other's.
QString ninetyDays(const Context& c, bool workstation) {
    const QString table = workstation ? QStringLiteral("TEMPIK_KAMPART") : QStringLiteral("TEMP_KAMPART");
    const QString mine = workstation ? QStringLiteral(" AND KOMPUTER = :PKOMP") : QString();
    // TEMP_KAMPART1 can hold the sums of several callers at once. The same key must stand in its
    // deletes, its insert and the loop that reads it, or one caller's sums would mix with
    // another's.
    const QString key = workstation ? QStringLiteral(":PKOMP") : QStringLiteral("CURRENT_CONNECTION");
    // The workstation procedure marks a missing batch with one space, the plain one with an empty
    // string. The value goes into the line selects, the negative case and the leftover row alike,
    // so that these meet in one row of the work table.
    const QString blank = workstation ? QStringLiteral("' '") : QStringLiteral("''");
    // placeReceipt matches by warehouse, item and batch, so the workstation table needs its own
    // text with KOMPUTER in both the update and the insert. The step may run twice for one batch:
    // lines without a code may put 4 in the blank row and the leftover then adds 3, which gives 7
    // through the update instead of a second row.
    const QString place =
        workstation
            ? QStringLiteral(
                  "      UPDATE TEMPIK_KAMPART SET PRZYCHOD = COALESCE(PRZYCHOD, 0) + :ILOSC, DATA = :DATA\n"
                  "        WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG AND ASORT = :ASORT AND PARTIA = "
                  ":PARTIA;\n"
                  "      IF (ROW_COUNT = 0) THEN\n"
                  "        INSERT INTO TEMPIK_KAMPART (KOMPUTER, MAGAZYN, ASORT, PARTIA, DATA, PRZYCHOD, "
                  "ROZCHOD)\n"
                  "          VALUES (:PKOMP, :PMAG, :ASORT, :PARTIA, :DATA, :ILOSC, 0);\n")
            : placeReceipt(table);
    const QString batch = QStringLiteral("COALESCE(NULLIF(TRIM(PARTIA), ''), ") + blank + u')';
    const QByteArray newest =
        (QStringLiteral("SELECT ") + batch + QStringLiteral(" AS PARTIA, DATA_DWP AS DATA")).toLatin1();
    const QByteArray lines =
        (QStringLiteral("SELECT ") + batch + QStringLiteral(" AS PARTIA, ROBR, DATA_DWP AS DATA, ILOSC"))
            .toLatin1();
    // The stock at PDATA is the opening SP plus the month's lines, where 3 - 2 * ROBR gives +1 for
    // ROBR 1 and -1 for ROBR 2. With 10 in stock and net batches of 4 (newer) and 8, the first
    // gets 4, the second is cut to 6, and the loop leaves at zero. Batches with a net of zero or
    // less are passed over. If the batches run out, the rest goes to the blank batch under the
    // date last read, or PDATA if there was none. A negative stock goes whole to the newest
    // receipt's batch, or to the blank batch with the card's date.
    return QStringLiteral("  IF (PMETODA = 2) THEN\n  BEGIN\n"
                          "    ASORT = PASORT;\n"
                          "    DATAMIN = PDATA - 90;\n"
                          "    DELETE FROM ") +
           table + QStringLiteral(" WHERE MAGAZYN = :PMAG AND ASORT = :PASORT") + mine +
           WithYearTables(
               c, ";\n"
                  "    FOR SELECT COALESCE(SP, 0), DATA FROM $KAMA\n"
                  "      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :PASORT\n"
                  "      INTO :STAN, :XDATAK\n"
                  "    DO\n    BEGIN\n"
                  "      XS = NULL;\n"
                  "      SELECT SUM((3 - 2 * ROBR) * ILOSC) FROM $MAGA\n"
                  "        WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :PASORT\n"
                  "          AND DATA_DWP <= :PDATA INTO :XS;\n"
                  "      STAN = STAN + COALESCE(XS, 0);\n"
                  "      IF (STAN <> 0) THEN\n      BEGIN\n") +
           QStringLiteral("      DELETE FROM TEMP_KAMPART1 WHERE KOMPUTER = ") + key +
           QStringLiteral(";\n"
                          "      IF (STAN < 0) THEN\n      BEGIN\n"
                          "        PARTIA = ") +
           blank +
           QStringLiteral("; DATA = XDATAK;\n"
                          "        FOR SELECT PARTIA, DATA FROM (\n        ") +
           recentLines(c, newest.constData(), " AND ROBR = 1") +
           QStringLiteral(") R\n          ORDER BY DATA DESC\n          INTO :PARTIA, :DATA\n"
                          "        DO LEAVE;\n"
                          "        ILOSC = STAN;\n") +
           place +
           QStringLiteral(
               "      END\n      ELSE\n      BEGIN\n"
               "        INSERT INTO TEMP_KAMPART1 (KOMPUTER, MAGAZYN, ASORT, PARTIA, ROBR, DATA, ILOSC)\n"
               "          SELECT ") +
           key + QStringLiteral(", :PMAG, :ASORT, PARTIA, ROBR, MIN(DATA), SUM(ILOSC) FROM (\n        ") +
           recentLines(c, lines.constData(), "") +
           QStringLiteral(
               ") R\n          GROUP BY PARTIA, ROBR;\n"
               "        DATA = PDATA;\n"
               "        FOR SELECT PARTIA, MIN(DATA), SUM((3 - 2 * ROBR) * ILOSC) FROM TEMP_KAMPART1\n"
               "          WHERE KOMPUTER = ") +
           key +
           QStringLiteral("\n          GROUP BY PARTIA ORDER BY 2 DESC, 1 DESC\n"
                          "          INTO :PARTIA, :DATA, :ILOSC\n"
                          "        DO\n        BEGIN\n"
                          "          IF (STAN > 0 AND ILOSC > 0) THEN\n          BEGIN\n") +
           QString::fromLatin1(kTakeFromStock) +
           QStringLiteral("            IF (ILOSC <> 0) THEN\n            BEGIN\n") + place +
           QStringLiteral("            END\n          END\n          IF (STAN = 0) THEN LEAVE;\n        END\n"
                          "        IF (STAN > 0) THEN\n        BEGIN\n"
                          "          PARTIA = ") +
           blank + QStringLiteral("; ILOSC = STAN;\n") + place +
           QStringLiteral("        END\n      END\n      DELETE FROM TEMP_KAMPART1 WHERE KOMPUTER = ") + key +
           QStringLiteral(";\n      END\n    END\n"
                          "    FOR SELECT PARTIA, MIN(DATA), SUM(PRZYCHOD) FROM ") +
           table + QStringLiteral(" WHERE MAGAZYN = :PMAG AND ASORT = :PASORT") + mine +
           QStringLiteral(
               "\n      GROUP BY PARTIA\n      INTO :PARTIA, :DATA, :STAN\n    DO SUSPEND;\n  END");
}

// ASORT and DATAMIN are locals here because recentLines and placeReceipt name them in their SQL,
// while the parameter is called PASORT; the body copies it over first. STAN serves as the running
// remainder and later as the returned quantity.
Statement& ninetyDaysColumns(Statement& s, const Context& c) {
    return s.returns(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("STAN"), kBreakdownQty)
        .declare(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .declare(QStringLiteral("DATAMIN"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XDATAK"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XS"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(15,4)"));
}

// The cents of XV (already multiplied by 100), half away from zero.
QString breakdownCents() {
    return schema::AppendRoundToCentsSql(QStringLiteral("XV"), QStringLiteral("XV")) + u'\n';
}

} // namespace

QString P_KAMPART1AS(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_KAMPART1AS")));
    breakdownHead(s, c).param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"));
    ninetyDaysColumns(s, c);
    s.line(ninetyDays(c, false));
    return s.text();
}

// The workstation form, with method 3 beside method 2. PKOMP stands last because Firebird accepts
// defaults on trailing parameters only; callers that leave it out share key 0.
QString P_KAMPART1AS_450(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_KAMPART1AS"), QStringLiteral("_450")));
    breakdownHead(s, c)
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"), QStringLiteral("0"));
    ninetyDaysColumns(s, c);
    s.line(ninetyDays(c, true));
    // Method 3 needs no walk: the month's batch cards already hold opening stock, receipts and
    // issues, so a batch with 5, 3 and 8 nets to zero and HAVING drops it. PDATA plays no part
    // here, and the work tables are left alone.
    s.line(WithYearTables(c, R"(  IF (PMETODA = 3) THEN
    FOR SELECT COALESCE(NULLIF(TRIM(PARTIA), ''), ' '), MIN(DATA),
        SUM(COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0)) FROM $KAMA
      WHERE ROKMC = :PROKMC AND TYPM = 3 AND MAGAZYN = :PMAG AND ASORT = :PASORT
      GROUP BY COALESCE(NULLIF(TRIM(PARTIA), ''), ' ')
      HAVING SUM(COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0)) <> 0
      INTO :PARTIA, :DATA, :STAN
    DO SUSPEND;)"));
    return s.text();
}

QString P_KAMPART1AS_621(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_KAMPART1AS"), QStringLiteral("_621")));
    breakdownHead(s, c)
        .param(QStringLiteral("PSTAN"), kBreakdownQty)
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"), QStringLiteral("0"))
        .returns(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("STAN"), kBreakdownQty)
        .returns(QStringLiteral("WARTOSC"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XV"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XLP"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XJEST"), QStringLiteral("INTEGER"));
    // The common head of three inserts; the VALUES lists that follow it must keep these nine
    // columns in this order.
    const char* const row = "INSERT INTO TEMPIK_KAMPART (KOMPUTER, MAGAZYN, ASORT, PARTIA, DATA, PRZYCHOD, "
                            "ROZCHOD, CENA, WARTOSC)\n";
    // Goes in twice, with %1 replaced by this year's and then last year's table, and has no 90-day
    // limit. A missing price becomes 0, so it groups with receipts priced at 0.
    const char* const receipts =
        "SELECT DATA_DWP, COALESCE(CENA_EWID, 0) AS CENA_EWID, ILOSC FROM %1\n"
        "        WHERE ROBR = 1 AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :PASORT AND "
        "DATA_DWP <= :PDATA";
    // A positive stock reads both years together, while a negative one asks last year's table only
    // when this year's gave no receipt, which XJEST records. KLUCZ DESC settles which of several
    // receipts on the newest date gives the price. The final select groups by date, so two prices
    // of one day come back as one row with quantities and values added.
    const QString maga = c.yearName(QStringLiteral("MAGA")),
                  magap = YearName(QStringLiteral("MAGA"), c.previousYear);
    // A negative stock is valued at the newest receipt's evidence price;
    // that value counts in the result's WARTOSC as well.
    s.line(
        QStringLiteral("  DELETE FROM TEMPIK_KAMPART WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG AND ASORT = "
                       ":PASORT;\n"
                       "  STAN = PSTAN; XLP = 0; XCENA = 0; DATA = PDATA;\n"
                       "  IF (STAN = 0) THEN EXIT;\n"
                       "  DELETE FROM TEMP_KAMPART1 WHERE KOMPUTER = :PKOMP;\n"
                       "  IF (STAN < 0) THEN\n  BEGIN\n"
                       "    XJEST = 0; DATA = NULL;\n") +
        QStringLiteral(
            "    FOR SELECT FIRST 1 DATA_DWP, COALESCE(CENA_EWID, 0) FROM %1\n"
            "      WHERE ROBR = 1 AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :PASORT AND DATA_DWP <= "
            ":PDATA\n"
            "      ORDER BY DATA_DWP DESC, KLUCZ DESC INTO :DATA, :XCENA\n"
            "    DO XJEST = 1;\n")
            .arg(maga) +
        QStringLiteral("    IF (XJEST = 0) THEN\n"
                       "      FOR SELECT FIRST 1 DATA_DWP, COALESCE(CENA_EWID, 0) FROM %1\n"
                       "        WHERE ROBR = 1 AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :PASORT AND "
                       "DATA_DWP <= :PDATA\n"
                       "        ORDER BY DATA_DWP DESC, KLUCZ DESC INTO :DATA, :XCENA\n"
                       "      DO XJEST = 1;\n")
            .arg(magap) +
        QStringLiteral("    IF (XJEST = 0) THEN BEGIN XCENA = 0; DATA = NULL; END\n"
                       "    XLP = 1;\n"
                       "    XV = XCENA * STAN * 100;\n") +
        breakdownCents() + QStringLiteral("    ") + QString::fromLatin1(row) +
        QStringLiteral(
            "      VALUES (:PKOMP, :PMAG, :PASORT, '1', :DATA, :STAN, 0, :XV, :XV);\n"
            "  END\n  ELSE\n  BEGIN\n"
            "    INSERT INTO TEMP_KAMPART1 (KOMPUTER, MAGAZYN, ASORT, PARTIA, ROBR, DATA, ILOSC, CENA)\n"
            "      SELECT :PKOMP, :PMAG, :PASORT, '', 1, DATA_DWP, SUM(ILOSC), CENA_EWID FROM (\n"
            "        ") +
        QString::fromLatin1(receipts).arg(maga) + QStringLiteral("\n        UNION ALL\n        ") +
        QString::fromLatin1(receipts).arg(magap) +
        QStringLiteral(") R\n      GROUP BY DATA_DWP, CENA_EWID;\n"
                       "    FOR SELECT DATA, CENA, ILOSC FROM TEMP_KAMPART1 WHERE KOMPUTER = :PKOMP\n"
                       "      ORDER BY DATA DESC, CENA DESC\n"
                       "      INTO :DATA, :XCENA, :ILOSC\n"
                       "    DO\n    BEGIN\n"
                       "      IF (STAN > 0 AND ILOSC > 0) THEN\n      BEGIN\n") +
        QString::fromLatin1(kTakeFromStock) +
        QStringLiteral("        IF (ILOSC <> 0) THEN\n        BEGIN\n"
                       "          XLP = XLP + 1;\n"
                       "          XV = XCENA * ILOSC * 100;\n") +
        breakdownCents() + QStringLiteral("          ") + QString::fromLatin1(row) +
        QStringLiteral(
            "            VALUES (:PKOMP, :PMAG, :PASORT, CAST(:XLP AS VARCHAR(10)), :DATA, :ILOSC, 0, "
            "0, :XV);\n"
            "        END\n      END\n      IF (STAN = 0) THEN LEAVE;\n    END\n"
            "    IF (STAN > 0) THEN\n    BEGIN\n"
            "      XV = XCENA * STAN * 100;\n") +
        breakdownCents() +
        QStringLiteral(
            "      IF (XLP > 0) THEN\n"
            "        UPDATE TEMPIK_KAMPART SET PRZYCHOD = PRZYCHOD + :STAN, WARTOSC = WARTOSC + :XV, "
            "DATA = :DATA\n"
            "          WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG AND ASORT = :PASORT\n"
            "            AND PARTIA = CAST(:XLP AS VARCHAR(10));\n"
            "      ELSE\n      BEGIN\n"
            "        XLP = 1;\n        ") +
        QString::fromLatin1(row) +
        QStringLiteral("          VALUES (:PKOMP, :PMAG, :PASORT, '1', :DATA, :STAN, 0, 0, :XV);\n"
                       "      END\n    END\n"
                       "    DELETE FROM TEMP_KAMPART1 WHERE KOMPUTER = :PKOMP;\n"
                       "  END\n"
                       "  PARTIA = CAST(XLP AS VARCHAR(10));\n"
                       "  FOR SELECT DATA, SUM(PRZYCHOD), SUM(COALESCE(WARTOSC, 0)) FROM TEMPIK_KAMPART\n"
                       "    WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG AND ASORT = :PASORT\n"
                       "    GROUP BY DATA ORDER BY DATA\n"
                       "    INTO :DATA, :STAN, :WARTOSC\n"
                       "  DO SUSPEND;"));
    return s.text();
}

// Splits PSTAN by best-before date straight from the receipt lines, without a work table. MSTAN
// holds what is still to be placed, and the returned STAN values add up to PSTAN.
QString P_PARTIE1AS_TPDS(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_PARTIE1AS_TPDS")));
    breakdownHead(s, c)
        .param(QStringLiteral("PSTAN"), kBreakdownQty)
        .returns(QStringLiteral("DATA_WAZNOSCI"), QStringLiteral("DATE"))
        .returns(QStringLiteral("STAN"), kBreakdownQty)
        .returns(QStringLiteral("DATA_DWP"), QStringLiteral("DATE"))
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("MSTAN"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(15,4)"));
    // This tail follows two different selects, so both must return the five columns in this INTO
    // order. With 10 to place and groups of 4 and 8, the first returns 4 and the second 6. EXIT
    // ends the whole procedure, so the later stages do not run once the stock is placed. A
    // negative stock is returned whole on the first group with a quantity. A group with a negative
    // sum is returned as it is and raises MSTAN: -2 leaves 2 more to place.
    const char* const walk = R"(
    INTO :DATA_WAZNOSCI, :DATA_DWP, :NUMFAK, :KOD, :ILOSC
  DO
  BEGIN
    IF (COALESCE(ILOSC, 0) <> 0) THEN
    BEGIN
      IF (PSTAN < 0) THEN
      BEGIN
        STAN = PSTAN; SUSPEND; EXIT;
      END
      IF (ILOSC >= MSTAN) THEN
      BEGIN
        STAN = MSTAN; SUSPEND; EXIT;
      END
      STAN = ILOSC; SUSPEND;
      MSTAN = MSTAN - ILOSC;
    END
  END)";
    // Three stages share MSTAN: this year's receipts up to the month, last year's if something is
    // left, then one row dated PDATA for the rest. The last test is <> 0 and not > 0, so that a
    // negative stock that met no receipt this year still gets its row.
    s.line(WithYearTables(c, R"(  MSTAN = PSTAN;
  FOR SELECT DATA_WAZNOSCI, DATA_DWP, NUMFAK, KOD, SUM(ILOSC) FROM $MAGA
    WHERE ROBR = 1 AND TYPM = 1 AND ASORT = :PASORT AND MAGAZYN = :PMAG AND ROKMC <= :PROKMC
    GROUP BY DATA_WAZNOSCI, DATA_DWP, NUMFAK, KOD
    ORDER BY DATA_WAZNOSCI DESC, DATA_DWP DESC)") +
           QString::fromLatin1(walk) + WithYearTables(c, R"(
  IF (MSTAN > 0) THEN
  FOR SELECT DATA_WAZNOSCI, DATA_DWP, NUMFAK, KOD, SUM(ILOSC) FROM $MAGAP
    WHERE ROBR = 1 AND TYPM = 1 AND ASORT = :PASORT AND MAGAZYN = :PMAG
    GROUP BY DATA_WAZNOSCI, DATA_DWP, NUMFAK, KOD
    ORDER BY DATA_WAZNOSCI DESC, DATA_DWP DESC)") +
           QString::fromLatin1(walk) + QStringLiteral(R"(
  IF (MSTAN <> 0) THEN
  BEGIN
    DATA_WAZNOSCI = PDATA; DATA_DWP = PDATA; STAN = MSTAN; NUMFAK = ''; KOD = 0;
    SUSPEND;
  END)"));
    return s.text();
}

// The two dates follow one of three rules. A blank batch takes the card's date for both. In a
// spice warehouse the best-before date is the earliest among this year's receipts of the batch.
// Other batches have both dates read from their code by P_DATAZPARTII, with the shelf life (method
// 1) and without it (method 2); a code that does not begin with three digits yields the card's
// date for both.
QString P_KAMAPART3_(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_KAMAPART3_")));
    // Parameters and outputs share names with table columns, so the colon matters: in ASORT =
    // :ASORT the left side is the column and the right side the variable.
    s.param(QStringLiteral("ROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("MAG"), QStringLiteral("VARCHAR(3)"))
        .param(QStringLiteral("PASORT"), c.types.invoiceNumber)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"));
    for (const char* q : {"SP", "PRZYCHODY", "ROZCHODY"})
        s.returns(QString::fromLatin1(q), kBreakdownQty);
    s.returns(QStringLiteral("DOK_ZAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("MAGAZYN"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("KLUCZ"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("DATA_PART"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DATA_WAZNOSCI"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XPRZYPRAW"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("CPART"), QStringLiteral("VARCHAR(3)"));
    // Every row starts without dates: a spice warehouse's batch has no
    // production date of its own, not the one of the row before.
    s.line(WithYearTables(c, R"(  XPRZYPRAW = 0;
  IF (EXISTS(SELECT 1 FROM KIERUNKI WHERE KIERUNEK = :MAG AND UPPER(NAZWA) LIKE '%PRZYPRAW%')) THEN XPRZYPRAW = 1;
  FOR SELECT ASORT, PARTIA, DATA, SP, PRZYCHODY, ROZCHODY, DOK_ZAK, MAGAZYN, KLUCZ FROM $KAMA
    WHERE ROKMC = :ROKMC AND TYPM = 3 AND MAGAZYN = :MAG AND ASORT = :PASORT
    INTO :ASORT, :PARTIA, :DATA, :SP, :PRZYCHODY, :ROZCHODY, :DOK_ZAK, :MAGAZYN, :KLUCZ
  DO
  BEGIN
    DATA_PART = NULL; DATA_WAZNOSCI = NULL;
    IF (COALESCE(TRIM(PARTIA), '') = '') THEN
    BEGIN
      DATA_WAZNOSCI = DATA; DATA_PART = DATA;
    END
    ELSE IF (XPRZYPRAW = 1) THEN
      SELECT MIN(DATA_WAZNOSCI) FROM $MAGA
        WHERE ROBR = 1 AND ASORT = :ASORT AND MAGAZYN = :MAG AND PARTIA = :PARTIA INTO :DATA_WAZNOSCI;
    ELSE
    BEGIN
      CPART = SUBSTRING(PARTIA FROM 1 FOR 3);
      SELECT DATA FROM P_DATAZPARTII$YEAR(:CPART, :DATA, :ROKMC, :ASORT, 1) INTO :DATA_WAZNOSCI;
      SELECT DATA FROM P_DATAZPARTII$YEAR(:CPART, :DATA, :ROKMC, :ASORT, 2) INTO :DATA_PART;
    END
    SUSPEND;
  END)"));
    return s.text();
}

} // namespace server::trade
