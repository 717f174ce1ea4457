// Order summaries of the ordering side: the per-item summary of a warehouse,
// the ordered quantities of a delivery day against the stock, ordered against
// invoiced quantities, and the general discount of a group's customers.
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/OrderProcedureTexts.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

namespace {

// The ordering method of the parameter store, 0 when it is not stored.
const char* const kReadMethod =
    "  XMETODA = NULL;\n"
    "  SELECT FIRST 1 PINTEGER FROM PARAMETRY\n"
    "    WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'ZAMOWIENIA' AND NAZWA = 'METODAZAMOWIEN'\n"
    "    INTO :XMETODA;\n"
    "  XMETODA = COALESCE(XMETODA, 0);";

// One summary row: the reservation never falls below zero, however much of
// the order was collected beyond what was reserved for it.
const char* const kSummaryValues = "      XREZ = XREZ - XODE;\n"
                                   "      IF (XREZ < 0) THEN XREZ = 0;";

// One method's rebuild: the summary rows (of the day, rowKey) zeroed, then
// each item of the order lines that count (lines) summed into its row or a new one.
QString summaryBranch(const QString& rowKey, const QString& lines) {
    // Zeroing before the loop matters because rows are never deleted here: an item whose last
    // counted order line is gone keeps its row, but with zeros instead of old totals. rowKey goes
    // into the zeroing, the EXISTS test and the UPDATE alike, so all three address the same rows.
    // Lines without an item are left out since ASORT = NULL never matches, and each run would
    // insert another row for them. For example, with ILOSC_ZDP 30, ILOSC_REZMAG 20 and 15
    // collected, REZERWA becomes 35; with 60 collected it would be -10 and is stored as 0.
    return QStringLiteral("  BEGIN\n"
                          "    UPDATE KZAMSPRZ SET REZERWA = 0, ZAMOWIONO = 0, ODEBRANO = 0, STAN = 0\n"
                          "      WHERE MAGAZYN = :PMAG") +
           rowKey +
           QStringLiteral(";\n"
                          "    FOR SELECT ASORT, SUM(COALESCE(ILOSC, 0)), SUM(COALESCE(ILOSC_ZREAL, 0)),\n"
                          "               SUM(COALESCE(ILOSC_ZDP, 0)) + SUM(COALESCE(ILOSC_REZMAG, 0))\n"
                          "        FROM ZAMSPRZ WHERE MAGAZYN = :PMAG AND ") +
           lines +
           QStringLiteral(" AND COALESCE(ANUL, 0) = 0 AND ASORT IS NOT NULL\n"
                          "        GROUP BY ASORT\n"
                          "        INTO :XASORT, :XZAM, :XODE, :XREZ\n"
                          "    DO\n"
                          "    BEGIN\n") +
           QString::fromLatin1(kSummaryValues) +
           QStringLiteral(
               "\n      IF (EXISTS (SELECT 1 FROM KZAMSPRZ WHERE MAGAZYN = :PMAG AND ASORT = :XASORT") +
           rowKey +
           QStringLiteral(
               ")) THEN\n"
               "        UPDATE KZAMSPRZ SET REZERWA = :XREZ, ZAMOWIONO = :XZAM, ODEBRANO = :XODE, STAN = 0\n"
               "          WHERE MAGAZYN = :PMAG AND ASORT = :XASORT") +
           rowKey +
           QStringLiteral(
               ";\n"
               "      ELSE\n"
               "        INSERT INTO KZAMSPRZ (DATA, MAGAZYN, ASORT, JM, ZAMOWIONO, REZERWA, ODEBRANO, STAN,\n"
               "                              STAN_MAG, PRODUKCJA)\n"
               "          VALUES (:PDATA, :PMAG, :XASORT, '', :XZAM, :XREZ, :XODE, 0, 0, 0);\n"
               "    END\n"
               "  END");
}

} // namespace

// Method 1 keeps one running summary per warehouse and item: its row key is empty, so PDATA only
// dates newly inserted rows, and the lines counted are those with WSK = 0. Method 2 keeps a
// summary per day: both the rows it touches and the order lines it sums are tied to PDATA, the
// latter through TERMIN_DOSTAWY, and WSK is not looked at. With another stored method, or none,
// XMETODA matches neither branch and KZAMSPRZ stays as it was. The procedure returns no rows; its
// result is the changed table.
QString P_AUTOKZAMSPRZ(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_AUTOKZAMSPRZ")));
    // The two branches form one IF ... ELSE IF chain, so summaryBranch has to yield exactly one
    // BEGIN ... END block; a second statement beside that block would cut the ELSE off from its
    // IF. The method is read from PARAMETRY on every call, so a changed setting takes effect with
    // the next rebuild and needs no new procedure text.
    s.param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XMETODA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XZAM"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XODE"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XREZ"), QStringLiteral("NUMERIC(18,4)"))
        .line(QString::fromLatin1(kReadMethod))
        .line(QStringLiteral("  IF (XMETODA = 1) THEN\n"))
        .line(summaryBranch(QString(), QStringLiteral("WSK = 0")))
        .line(QStringLiteral("  ELSE IF (XMETODA = 2) THEN\n"))
        .line(summaryBranch(QStringLiteral(" AND DATA = :PDATA"), QStringLiteral("TERMIN_DOSTAWY = :PDATA")));
    return s.text();
}

// Sums the order lines of the day per item in an outer loop, then looks up stock and card for each
// item and returns the difference. ROZNICA is stock minus ordered, so a shortage is negative:
// stock 80 against 100 ordered gives -20. Stock is SP + PRZYCHODY - ROZCHODY of the month PROKMC,
// which the caller passes itself; it is not derived from PDATA, so the two have to be chosen to
// fit each other. An item without a stock row counts as stock 0 and is still listed, with its
// whole ordered quantity missing.
QString P_WYSTARCZYSTANU(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_WYSTARCZYSTANU")));
    // PMETODA 1 takes the lines of all routes, 2 only those whose TRASA_LOG is marked with WYBOR =
    // 1 in TRASY_LOG; any other value, NULL included, ends the procedure without a row. With OPCJA
    // = 1 items whose card has a nonzero KOD_DOST are left out; IS DISTINCT FROM makes a NULL
    // OPCJA behave like 0. NAZWA, JM and XKOD_DOST are cleared for each item because a SELECT ...
    // INTO that finds no row leaves its variables untouched, and an item without a card would
    // otherwise show the data of the item before it.
    s.param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("OPCJA"), QStringLiteral("DOM_INT"), QStringLiteral("0"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("ILOSC_ZAM"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("STAN_MAG"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("ROZNICA"), QStringLiteral("NUMERIC(12,3)"))
        .declare(QStringLiteral("XKOD_DOST"), QStringLiteral("INTEGER"))
        .line(WithYearTables(
            c, "  IF (PMETODA IS NULL OR PMETODA NOT IN (1, 2)) THEN EXIT;\n"
               "  FOR SELECT Z.ASORT, SUM(COALESCE(Z.ILOSC, 0)) FROM ZAMSPRZ Z\n"
               "      WHERE Z.TERMIN_DOSTAWY = :PDATA AND COALESCE(Z.WSK, 0) <> 1 AND Z.TYP < 4\n"
               "        AND Z.MAGAZYN = :PMAG AND Z.ASORT IS NOT NULL\n"
               "        AND (:PMETODA = 1 OR EXISTS (SELECT 1 FROM TRASY_LOG T WHERE T.TRASA = Z.TRASA_LOG\n"
               "                                       AND T.WYBOR = 1))\n"
               "      GROUP BY Z.ASORT\n"
               "      INTO :ASORT, :ILOSC_ZAM\n"
               "  DO\n"
               "  BEGIN\n"
               "    STAN_MAG = NULL;\n"
               "    SELECT SUM(SP + PRZYCHODY - ROZCHODY) FROM $KAMA\n"
               "      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT\n"
               "      INTO :STAN_MAG;\n"
               "    STAN_MAG = COALESCE(STAN_MAG, 0);\n"
               "    NAZWA = ''; JM = ''; XKOD_DOST = 0;\n"
               "    SELECT FIRST 1 SUBSTRING(NAZWA FROM 1 FOR 40), JM, COALESCE(KOD_DOST, 0) FROM $KARTAS\n"
               "      WHERE ASORT = :ASORT\n"
               "      INTO :NAZWA, :JM, :XKOD_DOST;\n"
               "    ROZNICA = STAN_MAG - ILOSC_ZAM;\n"
               "    IF (OPCJA IS DISTINCT FROM 1 OR XKOD_DOST = 0) THEN SUSPEND;\n"
               "  END"));
    return s.text();
}

// Works in two nested loops: the outer one takes each item ordered for the delivery days once and
// reads its card, unit and group, the inner one sums its lines per customer, invoice number and
// invoice date. Groups whose ordered sum is zero or NULL give no row. The invoiced quantity is
// looked up in MAGA by the same customer, number, date and item, so lines with a NULL invoice
// number form a group of their own that matches nothing and shows 0 invoiced. ILZ is 1 in every
// returned row, as it is set before the only SUSPEND.
QString P_ANAL_ZAM1439_(const Context& c) {
    // An invoice may be booked on the payer instead of the customer who ordered. ILM1 therefore
    // holds what MAGA has under the customer and ILM2 what it has under his payer, and IL2 is
    // their sum. The payer is only asked when he is set and differs from the customer; without
    // that test a customer who is his own payer would have his quantity counted twice, 40 kg
    // becoming 80.
    Statement s(c.yearName(QStringLiteral("P_ANAL_ZAM1439_")));
    // Units with CZY_KG = 1 fill only the kilogram columns. Other units fill the piece columns,
    // and kilograms follow as pieces times KWANT when the card has one: 20 pieces at 2.5 give 50
    // kg. Both percentages are taken from kilograms, so a piece item with KWANT 0 shows 0 for
    // both. PROCENT1 compares invoiced with ordered, while PROCENT2 first caps the invoiced amount
    // at the ordered one: 60 kg against 50 give 120 and 100. Amounts go into AppendRoundToCentsSql
    // in hundredths, hence the factors 100 and 10000: 40 of 50 kg enter as 8000.
    s.param(QStringLiteral("PDATA1"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA2"), QStringLiteral("DATE"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("GRUPA"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("KWANT"), QStringLiteral("NUMERIC(10,4)"))
        .returns(QStringLiteral("ILOSC_ZKG"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("ILOSC_ZSZT"), QStringLiteral("NUMERIC(8,1)"))
        .returns(QStringLiteral("ILOSC_RKG"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("ILOSC_RSZT"), QStringLiteral("NUMERIC(8,1)"))
        .returns(QStringLiteral("ILZ"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ROZNICA_KG"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("ROZNICA_SZT"), QStringLiteral("NUMERIC(8,1)"))
        .returns(QStringLiteral("PROCENT1"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("PROCENT2"), QStringLiteral("NUMERIC(15,2)"))
        .returns(QStringLiteral("ILOSC_BNKG"), QStringLiteral("NUMERIC(15,2)"))
        .returns(QStringLiteral("NAZWAGRUPY"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("TYP"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("IL2"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("ILM1"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("ILM2"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("CZY_KG"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .declare(QStringLiteral("XDATAF"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XIL1"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XM"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XR"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XPLATNIK"), QStringLiteral("INTEGER"))
        .line(WithYearTables(
                  c,
                  "  FOR SELECT DISTINCT ASORT FROM ZAMSPRZ\n"
                  "      WHERE TERMIN_DOSTAWY BETWEEN :PDATA1 AND :PDATA2 AND TYP < 4 AND COALESCE(ANUL, 0) "
                  "= 0\n"
                  "        AND ASORT IS NOT NULL\n"
                  "      INTO :ASORT\n"
                  "  DO\n"
                  "  BEGIN\n"
                  "    NAZWA = ''; JM = ''; GRUPA = ''; KWANT = 0; CZY_KG = 0; TYP = NULL; NAZWAGRUPY = '';\n"
                  "    SELECT FIRST 1 SUBSTRING(NAZWA FROM 1 FOR 40), JM, GRUPA, COALESCE(KWANT, 0) FROM "
                  "$KARTAS\n"
                  "      WHERE ASORT = :ASORT INTO :NAZWA, :JM, :GRUPA, :KWANT;\n"
                  "    SELECT FIRST 1 COALESCE(CZY_KG, 0) FROM JM WHERE KOD = :JM INTO :CZY_KG;\n"
                  "    SELECT FIRST 1 TYP, NAZWA FROM GRUPYAS WHERE GRUPA = :GRUPA INTO :TYP, :NAZWAGRUPY;\n"
                  "    IF (COALESCE(TRIM(TYP), '') = '') THEN TYP = 'P';\n"
                  "    ILZ = 0;\n"
                  "    FOR SELECT KOD, NUMFAK, DATA_FAKTURY, SUM(ILOSC) FROM ZAMSPRZ\n"
                  "        WHERE ASORT = :ASORT AND TERMIN_DOSTAWY BETWEEN :PDATA1 AND :PDATA2 AND TYP < 4\n"
                  "          AND COALESCE(ANUL, 0) = 0\n"
                  "        GROUP BY KOD, NUMFAK, DATA_FAKTURY\n"
                  "        INTO :KOD, :NUMFAK, :XDATAF, :XIL1\n"
                  "    DO\n"
                  "    BEGIN\n"
                  "      IF (COALESCE(XIL1, 0) <> 0) THEN\n"
                  "      BEGIN\n"
                  "        ILM1 = NULL;\n"
                  "        SELECT SUM(ILOSC) FROM $MAGA\n"
                  "          WHERE KOD = :KOD AND NUMFAK = :NUMFAK AND ASORT = :ASORT AND DATA_FAKTURY = "
                  ":XDATAF\n"
                  "          INTO :ILM1;\n"
                  "        ILM1 = COALESCE(ILM1, 0);\n"
                  "        ILM2 = 0;\n"
                  "        XPLATNIK = NULL;\n"
                  "        SELECT FIRST 1 PLATNIK FROM KARTOD WHERE KOD = :KOD INTO :XPLATNIK;\n"
                  "        IF (COALESCE(XPLATNIK, 0) <> 0 AND XPLATNIK <> KOD) THEN\n"
                  "        BEGIN\n"
                  "          SELECT SUM(ILOSC) FROM $MAGA\n"
                  "            WHERE KOD = :XPLATNIK AND NUMFAK = :NUMFAK AND ASORT = :ASORT\n"
                  "              AND DATA_FAKTURY = :XDATAF\n"
                  "            INTO :ILM2;\n"
                  "          ILM2 = COALESCE(ILM2, 0);\n"
                  "        END\n"
                  "        IL2 = ILM1 + ILM2;\n"
                  "        ILZ = 1;\n"
                  "        ILOSC_ZSZT = 0; ILOSC_RSZT = 0; ILOSC_ZKG = 0; ILOSC_RKG = 0;\n"
                  "        IF (CZY_KG = 1) THEN\n"
                  "        BEGIN\n"
                  "          ILOSC_ZKG = XIL1;\n"
                  "          ILOSC_RKG = IL2;\n"
                  "        END\n"
                  "        ELSE\n"
                  "        BEGIN\n"
                  "          ILOSC_ZSZT = XIL1;\n"
                  "          ILOSC_RSZT = IL2;\n"
                  "          IF (KWANT <> 0) THEN\n"
                  "          BEGIN\n"
                  "            XM = XIL1 * KWANT * 100;\n") +
              schema::AppendRoundToCentsSql(QStringLiteral("XM"), QStringLiteral("XM")) +
              QStringLiteral("\n"
                             "            ILOSC_ZKG = XM;\n"
                             "            XM = IL2 * KWANT * 100;\n") +
              schema::AppendRoundToCentsSql(QStringLiteral("XM"), QStringLiteral("XM")) +
              QStringLiteral("\n"
                             "            ILOSC_RKG = XM;\n"
                             "          END\n"
                             "        END\n"
                             "        ROZNICA_KG = ILOSC_RKG - ILOSC_ZKG;\n"
                             "        ROZNICA_SZT = ILOSC_RSZT - ILOSC_ZSZT;\n"
                             "        ILOSC_BNKG = ILOSC_RKG;\n"
                             "        IF (ILOSC_BNKG > ILOSC_ZKG) THEN ILOSC_BNKG = ILOSC_ZKG;\n"
                             "        PROCENT1 = 0; PROCENT2 = 0;\n"
                             "        IF (ILOSC_ZKG <> 0) THEN\n"
                             "        BEGIN\n"
                             "          XR = ILOSC_RKG * 10000 / ILOSC_ZKG;\n") +
              schema::AppendRoundToCentsSql(QStringLiteral("XR"), QStringLiteral("XR")) +
              QStringLiteral("\n"
                             "          PROCENT1 = XR;\n"
                             "          XR = ILOSC_BNKG * 10000 / ILOSC_ZKG;\n") +
              schema::AppendRoundToCentsSql(QStringLiteral("XR"), QStringLiteral("XR")) +
              QStringLiteral("\n"
                             "          PROCENT2 = XR;\n"
                             "        END\n"
                             "        SUSPEND;\n"
                             "      END\n"
                             "    END\n"
                             "  END"));
    return s.text();
}

// Returns one row for each KGRUPY entry of the group, whether or not a discount is found: UPUST
// starts at 0 and the address fields start blank, so a customer without a rule or without a card
// still appears. The discounts are read in the order of their start date and a later match
// replaces an earlier one, so the rule that began last wins. The context is not used, because the
// procedure name and the tables it reads are the same for every year.
QString P_KONTR_DOGRM(const Context&) {
    Statement s(QStringLiteral("P_KONTR_DOGRM"));
    // The date 1899-12-30 stands for an unset date. With both ends unset the rule holds on any
    // day; as it sorts before later start dates, a dated rule that fits replaces it. With only the
    // end unset, XDO is set to PDATA, so just the start is tested. For example, 5 percent from 1
    // January without an end and 8 percent from 1 to 31 March give 8 on 15 March and 5 again on 10
    // April. A NULL start date makes both comparisons unknown, and such a rule never applies.
    s.param(QStringLiteral("GRP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(5,2)"))
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(50)"))
        .returns(QStringLiteral("MIEJSCE"), QStringLiteral("VARCHAR(50)"))
        .returns(QStringLiteral("ULICA"), QStringLiteral("VARCHAR(50)"))
        .declare(QStringLiteral("XOD"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XDO"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XUPUST"), QStringLiteral("NUMERIC(18,4)"))
        .line(QStringLiteral(
            "  FOR SELECT KOD FROM KGRUPY WHERE NR = :GRP ORDER BY KOD INTO :KOD\n"
            "  DO\n"
            "  BEGIN\n"
            "    NAZWA = ''; MIEJSCE = ''; ULICA = '';\n"
            "    SELECT FIRST 1 SUBSTRING(NAZWA FROM 1 FOR 50), SUBSTRING(MIEJSCE FROM 1 FOR 50),\n"
            "                   SUBSTRING(ULICA FROM 1 FOR 50) FROM KARTOD WHERE KOD = :KOD\n"
            "      INTO :NAZWA, :MIEJSCE, :ULICA;\n"
            "    UPUST = 0;\n"
            // A discount on everything: both the item and the group are "*".
            "    FOR SELECT OD_DNIA, COALESCE(DO_DNIA, DATE '1899-12-30'), COALESCE(UPUST, 0) FROM RABATY\n"
            "        WHERE KOD = :KOD AND TRIM(ASORT) = '*' AND TRIM(GRUPA) = '*'\n"
            "        ORDER BY OD_DNIA\n"
            "        INTO :XOD, :XDO, :XUPUST\n"
            "    DO\n"
            "    BEGIN\n"
            "      IF (XOD = DATE '1899-12-30' AND XDO = DATE '1899-12-30') THEN\n"
            "        UPUST = XUPUST;\n"
            "      ELSE\n"
            "      BEGIN\n"
            "        IF (XDO = DATE '1899-12-30') THEN XDO = PDATA;\n"
            "        IF (XOD <= PDATA AND PDATA <= XDO) THEN UPUST = XUPUST;\n"
            "      END\n"
            "    END\n"
            "    SUSPEND;\n"
            "  END"));
    return s.text();
}

} // namespace server::trade
