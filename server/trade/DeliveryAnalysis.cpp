// Marketing bonuses of customers with turnover thresholds, and the order
// proposal for a supplier's items: stock, sales speed, days of cover and the
// quantity to buy.
#include "server/trade/AgentPriceTexts.h"

#include "core/params/InstallationProfile.h"
#include "schema/procedures/BaseProcedures.h"

namespace server::trade {

// The context is not used because every table in this text has a name without a year; the
// parameter stays so that the function fits the member list with the others. The procedure empties
// TEMP_DDFM and writes one row per customer with turnover, holding two separate sums: the month of
// PDATA2 and the whole span PDATA1 to PDATA2. Only customers with a nonzero PROG1MARK are visited,
// so one that has just the second threshold gets no row.
QString P_DaneDoKorMark(const Context&) {
    // Sales rows of the customer that no marketing correction covered yet;
    // rows marked 618 never count.
    const QString sales =
        QStringLiteral("      WHERE KOD = :XKOD AND ROBR = 2 AND COALESCE(KOMPUTER, 0) <> 618");
    // The condition is shared by both turnover sums, so a change to it moves the month and the
    // period together. It ends without a semicolon because each query adds its own dates and
    // package test after it.
    Statement s(QStringLiteral("P_DaneDoKorMark"));
    // XD1 becomes the first day of PDATA2's month. For 2024-01-01 to 2024-03-31 it is 2024-03-01,
    // so XWMC sums March and XWKW January to March; when PDATA1 is itself that first day, the
    // period part is skipped and stays 0. A customer's rate of 0 means the default from PARAMETRY,
    // so an explicit zero rate cannot be set. A turnover equal to its threshold already earns the
    // bonus, which is counted on the whole turnover and not on the excess. Below the threshold the
    // row is still written, with a bonus of 0.
    s.param(QStringLiteral("PDATA1"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA2"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XD1"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XPROC1D"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XPROC2D"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XPROG1"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XPROG2"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XPROC1"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XPROC2"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XWMC"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XWKW"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XPMC"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XPKW"), QStringLiteral("NUMERIC(18,4)"))
        .line(QStringLiteral("  XPROC1D = NULL; XPROC2D = NULL;"))
        .line(
            QStringLiteral("  SELECT FIRST 1 PFLOAT FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = "
                           "'PROGI_MARK'"))
        .line(QStringLiteral("    AND NAZWA = 'PROG1PROCENT' INTO :XPROC1D;"))
        .line(
            QStringLiteral("  SELECT FIRST 1 PFLOAT FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = "
                           "'PROGI_MARK'"))
        .line(QStringLiteral("    AND NAZWA = 'PROG2PROCENT' INTO :XPROC2D;"))
        .line(QStringLiteral("  XPROC1D = COALESCE(XPROC1D, 0); XPROC2D = COALESCE(XPROC2D, 0);"))
        .line(QStringLiteral("  DELETE FROM TEMP_DDFM;"))
        .line(
            QStringLiteral("  SELECT RESULT FROM P_ENCODEDATE(EXTRACT(YEAR FROM :PDATA2), EXTRACT(MONTH FROM "
                           ":PDATA2), 1)"))
        .line(QStringLiteral("    INTO :XD1;"))
        .line(QStringLiteral(
            "  FOR SELECT KOD, COALESCE(PROG1MARK, 0), COALESCE(PROG2MARK, 0), COALESCE(PROC1MARK, "
            "0),"))
        .line(QStringLiteral("      COALESCE(PROC2MARK, 0)"))
        .line(QStringLiteral("    FROM KARTOD WHERE PROG1MARK <> 0 ORDER BY KOD"))
        .line(QStringLiteral("    INTO :XKOD, :XPROG1, :XPROG2, :XPROC1, :XPROC2"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    IF (XPROC1 = 0) THEN XPROC1 = XPROC1D;"))
        .line(QStringLiteral("    IF (XPROC2 = 0) THEN XPROC2 = XPROC2D;"))
        // The month's rows leave out those marked -1 in the period package.
        .line(QStringLiteral("    SELECT COALESCE(SUM(NETTO), 0) FROM REJSPRZ"))
        .line(sales)
        .line(QStringLiteral(
            "        AND DATA_FAKTURY BETWEEN :XD1 AND :PDATA2 AND COALESCE(PACZKA_FM1, 0) = 0"))
        .line(QStringLiteral("        AND PACZKA_FM2 IS NOT NULL AND PACZKA_FM2 <> -1"))
        .line(QStringLiteral("      INTO :XWMC;"))
        .line(QStringLiteral("    XWKW = 0;"))
        .line(QStringLiteral("    IF (XD1 <> PDATA1) THEN"))
        .line(QStringLiteral("      SELECT COALESCE(SUM(NETTO), 0) FROM REJSPRZ"))
        .line(QStringLiteral("  ") + sales)
        .line(QStringLiteral(
            "          AND DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2 AND COALESCE(PACZKA_FM2, 0) = "
            "0"))
        .line(QStringLiteral("        INTO :XWKW;"))
        .line(QStringLiteral("    XPMC = 0; XPKW = 0;"))
        .line(QStringLiteral("    IF (XWMC >= XPROG1) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      XPMC = XWMC * XPROC1;"))
        .line(schema::AppendRoundToCentsSql(QStringLiteral("XPMC"), QStringLiteral("XPMC")))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    IF (XD1 <> PDATA1 AND XWKW >= XPROG2) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      XPKW = XWKW * XPROC2;"))
        .line(schema::AppendRoundToCentsSql(QStringLiteral("XPKW"), QStringLiteral("XPKW")))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    IF (XWMC <> 0 OR XWKW <> 0) THEN"))
        .line(
            QStringLiteral("      INSERT INTO TEMP_DDFM (KOD, WART_MC, WART_KW, PROG1, PROG2, PROC1, PROC2, "
                           "PROWIZJA_MC, PROWIZJA_KW)"))
        .line(
            QStringLiteral("        VALUES (:XKOD, :XWMC, :XWKW, :XPROG1, :XPROG2, :XPROC1, :XPROC2, :XPMC, "
                           ":XPKW);"))
        .line(QStringLiteral("  END"));
    return s.text();
}

namespace {

// The order proposal of one item XASORT. With `all` (the supplier's whole
// list) an inactive item is skipped and the goods in transit are read.
QString proposalOfItem(const Context& c, bool all) {
    // Stock, sales and item cards come from the year's tables; the previous year's MAGA serves
    // only as the second place to look for a purchase price.
    const QString kartas = c.yearName(QStringLiteral("KARTAS"));
    const QString kama = c.yearName(QStringLiteral("KAMA"));
    const QString maga = c.yearName(QStringLiteral("MAGA"));
    const QString magaBefore = YearName(QStringLiteral("MAGA"), c.previousYear);
    QString t;
    // Each call ends its line with a line feed, so the result is one block of text that the caller
    // passes on as a single line of the procedure.
    const auto add = [&t](const QString& line) { t += line + u'\n'; };
    // Nothing of a previous item is kept: an item without a card, a group
    // row or a unit row gets empty values.
    add(QStringLiteral("    XNIEAKT = 0; XGRUPA = NULL; XJMKOD = NULL; XKG = 0; XDNI = 0;"));
    // A singleton SELECT that finds no row leaves its INTO variables as they were, which is why
    // they are reset just before. An item without a card therefore keeps XNIEAKT = 0, counts as
    // active and still gets a row.
    add(QStringLiteral("    SELECT FIRST 1 GRUPA, JM, COALESCE(NIEAKTYWNY, 0), COALESCE(KG_KARTON, 0), "
                       "COALESCE(DNIPRZYDAT, 0)"));
    add(QStringLiteral("      FROM ") + kartas + QStringLiteral(" WHERE ASORT = :XASORT"));
    add(QStringLiteral("      INTO :XGRUPA, :XJMKOD, :XNIEAKT, :XKG, :XDNI;"));
    // The condition governs the whole BEGIN block that follows. Without it the same block stands
    // on its own and runs for an inactive item too.
    if (all) add(QStringLiteral("    IF (XNIEAKT = 0) THEN"));
    add(QStringLiteral("    BEGIN"));
    add(QStringLiteral("      XJM = NULL;"));
    // The symbol is cut to 5 characters because XJM is declared as VARCHAR(5), and a longer value
    // would stop the procedure with a truncation error.
    add(QStringLiteral("      SELECT FIRST 1 SUBSTRING(SYMBOL FROM 1 FOR 5) FROM JM WHERE KOD = :XJMKOD INTO "
                       ":XJM;"));
    // These stay NULL when the item has no group or the group has no row. The later tests and
    // COALESCE calls rely on that: a NULL XRD or XRK skips its sales query, and a NULL XMAX counts
    // as 0.
    add(QStringLiteral("      XMIN = NULL; XMAX = NULL; XRD = NULL; XRK = NULL;"));
    add(QStringLiteral("      SELECT FIRST 1 MINIMUM, MAXIMUM, RD, RK FROM GRUPYAS WHERE GRUPA = :XGRUPA"));
    add(QStringLiteral("        INTO :XMIN, :XMAX, :XRD, :XRK;"));
    // Stock of the warehouse's month up to the day.
    add(QStringLiteral("      SELECT COALESCE(SUM(SP), 0), COALESCE(SUM(WART_SP), 0) FROM ") + kama);
    add(QStringLiteral("        WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :XASORT"));
    add(QStringLiteral("        INTO :XZAPAS, :XZWART;"));
    // Rows with ROBR 1 add to the opening stock and rows with ROBR 2 take from it. Receipts are
    // valued by WARTOSC but issues by WART_ZAK, so the stock value stays at purchase cost. An
    // opening 100 pieces worth 250, with 20 received for 60 and 50 issued at a cost of 130, leaves
    // 70 pieces worth 180.
    add(QStringLiteral("      SELECT COALESCE(SUM(IIF(ROBR = 1, ILOSC, -ILOSC)), 0),"));
    add(QStringLiteral(
        "          COALESCE(SUM(IIF(ROBR = 1, COALESCE(WARTOSC, 0), -COALESCE(WART_ZAK, 0))), 0)"));
    add(QStringLiteral("        FROM ") + maga);
    add(QStringLiteral("        WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :XASORT"));
    add(QStringLiteral("          AND ROBR IN (1, 2) AND DATA_FAKTURY <= :PDATA"));
    add(QStringLiteral("        INTO :XQ, :XV;"));
    add(QStringLiteral("      XZAPAS = XZAPAS + XQ; XZWART = XZWART + XV;"));
    add(QStringLiteral("      XCENA = 0;"));
    // The test guards the division; with no stock the unit price stays 0. A negative stock still
    // passes and is divided.
    add(QStringLiteral("      IF (XZAPAS <> 0) THEN"));
    add(QStringLiteral("      BEGIN"));
    // The factor 100 goes in before the rounding helper, as it does for XWART below. With 70
    // pieces worth 180 the helper receives about 257.14.
    add(QStringLiteral("        XCENA = CAST(XZWART AS DOUBLE PRECISION) * 100 / XZAPAS;"));
    add(schema::AppendRoundToCentsSql(QStringLiteral("XCENA"), QStringLiteral("XCENA")));
    add(QStringLiteral("      END"));
    // Sales of every warehouse in the last RD and RK days.
    add(QStringLiteral("      XSPRD = 0; XWSNRD = 0; XSPRK = 0; XWSNRK = 0;"));
    // Both spans get the same text, with RD or RK put in place of %1, so the names XRD, XSPRD and
    // XWSNRD and their RK twins must keep this pattern.
    for (const char* span : {"RD", "RK"}) {
        const QString n = QString::fromLatin1(span);
        // This is also the guard of the division by the span below: for NULL, zero or a negative
        // number the block is skipped and the daily averages stay 0.
        add(QStringLiteral("      IF (X%1 > 0) THEN").arg(n));
        add(QStringLiteral("      BEGIN"));
        add(QStringLiteral("        SELECT COALESCE(SUM(ILOSC), 0), COALESCE(SUM(WART_ZAK), 0) FROM ") +
            maga);
        add(QStringLiteral(
                "          WHERE ASORT = :XASORT AND TYPS = 1 AND DATA_FAKTURY BETWEEN :PDATA - :X%1 "
                "AND :PDATA")
                .arg(n));
        add(QStringLiteral("          INTO :XQ, :XV;"));
        // One arg() call replaces every %1 in the line. XQ and XV are reused from the stock query,
        // so the stock must have been added up before this point.
        add(QStringLiteral("        XSP%1 = XQ / X%1; XWSN%1 = XV / X%1;").arg(n));
        add(QStringLiteral("      END"));
    }
    add(QStringLiteral("      XZRD = 0; XZRK = 0; XPORD = 0; XPORK = 0;"));
    // The target is XMAX days of sales at the RD speed, less the stock. Selling 4 a day with XMAX
    // 30 and 50 in stock gives 4 * 30 - 50 = 70. The result can be negative when there is too much
    // stock, and it is stored that way. XMIN, the goods in transit and the customers' orders do
    // not enter into it.
    add(QStringLiteral("      XKUPIC = XSPRD * COALESCE(XMAX, 0) - XZAPAS;"));
    add(QStringLiteral("      XKUPICW = XWSNRD * COALESCE(XMAX, 0) - XZWART;"));
    // XZRD is the cover of the present stock in days and XPORD the cover once XKUPIC is bought. In
    // the same example they are 50 / 4 = 12.5 and 120 / 4 = 30. An item without sales keeps 0 in
    // both instead of dividing by zero.
    add(QStringLiteral("      IF (XSPRD <> 0) THEN BEGIN XZRD = XZAPAS / XSPRD; XPORD = (XKUPIC + XZAPAS) / "
                       "XSPRD; END"));
    // The same purchase is measured here against the RK speed: at 5 a day, 120 pieces last 24
    // days.
    add(QStringLiteral("      IF (XSPRK <> 0) THEN BEGIN XZRK = XZAPAS / XSPRK; XPORK = (XKUPIC + XZAPAS) / "
                       "XSPRK; END"));
    // The order price: the latest purchase from the supplier, this year or the year before.
    add(QStringLiteral("      XCENAZAM = NULL;"));
    // KLUCZ decides between purchases of the same date, so the price does not depend on the order
    // in which rows are read.
    add(QStringLiteral("      SELECT FIRST 1 CENA FROM ") + maga);
    add(QStringLiteral("        WHERE ASORT = :XASORT AND TYPS = 0 AND KOD = :PKOD"));
    add(QStringLiteral("        ORDER BY DATA_FAKTURY DESC, KLUCZ DESC INTO :XCENAZAM;"));
    // The price was set to NULL beforehand so that this test can tell a missing purchase from a
    // found one. Only when both years give nothing does the price become 0.
    add(QStringLiteral("      IF (XCENAZAM IS NULL) THEN"));
    add(QStringLiteral("        SELECT FIRST 1 CENA FROM ") + magaBefore);
    add(QStringLiteral("          WHERE ASORT = :XASORT AND TYPS = 0 AND KOD = :PKOD"));
    add(QStringLiteral("          ORDER BY DATA_FAKTURY DESC, KLUCZ DESC INTO :XCENAZAM;"));
    add(QStringLiteral("      XCENAZAM = COALESCE(XCENAZAM, 0);"));
    add(QStringLiteral("      XILZAM = 0;"));
    // Only a positive need is ordered. A surplus leaves XILZAM, and with it the order value, at 0,
    // while XKUPIC keeps its negative sign in the row.
    add(QStringLiteral("      IF (XKUPIC > 0) THEN XILZAM = I64ROUND(CAST(XKUPIC AS NUMERIC(18,4)));"));
    add(QStringLiteral("      XWART = XILZAM * XCENAZAM * 100;"));
    add(schema::AppendRoundToCentsSql(QStringLiteral("XWART"), QStringLiteral("XWART")));
    add(QStringLiteral("      XZAMODB = 0;"));
    // Customers' orders due on PDATA or later are summed without regard to the warehouse. The sum
    // is stored for information and does not raise XKUPIC.
    add(QStringLiteral("      SELECT COALESCE(SUM(ILOSC), 0) FROM ZAMSPRZ"));
    add(QStringLiteral(
        "        WHERE ASORT = :XASORT AND TYP = 1 AND COALESCE(WSK, 0) <> 1 AND TERMIN_DOSTAWY "
        ">= :PDATA"));
    add(QStringLiteral("        INTO :XZAMODB;"));
    add(QStringLiteral("      XPROM = '';"));
    // The date 1899-12-30 is the zero of Delphi's date type, so it counts as no end date, the same
    // as NULL. EXISTS is enough because only the presence of a discount matters.
    add(QStringLiteral("      IF (EXISTS(SELECT 1 FROM RABATY WHERE ASORT = :XASORT"));
    add(QStringLiteral(
        "          AND (DO_DNIA >= :PDATA OR DO_DNIA = CAST('1899-12-30' AS DATE) OR DO_DNIA IS "
        "NULL))) THEN"));
    add(QStringLiteral("        XPROM = 'PROMOCJA';"));
    add(QStringLiteral("      XDRODZE = 0;"));
    if (all) {
        // Ordered less delivered is summed over the supplier's open orders. SUM gives NULL when no
        // row matches, and more delivered than ordered can make the total negative; both become 0.
        // The limit applies to the total and not to each line: 10 ordered with 12 delivered, plus
        // 5 with none, gives 3.
        add(QStringLiteral("      SELECT SUM(L.ILOSC_ZAM - L.ILOSC_ZREAL) FROM ZZAMZAK H"));
        add(QStringLiteral("        JOIN ZAMZAK L ON L.NR_ZAMOW = H.NR_ZAMOW"));
        add(QStringLiteral(
            "        WHERE H.KOD = :PKOD AND COALESCE(H.WSK, 0) = 0 AND H.TERMIN_DOSTAWY >= :PDATA "
            "AND L.ASORT = :XASORT"));
        add(QStringLiteral("        INTO :XDRODZE;"));
        add(QStringLiteral("      IF (XDRODZE IS NULL OR XDRODZE < 0) THEN XDRODZE = 0;"));
    }
    // The number grows only for an item that is really written, so skipped inactive items leave no
    // gaps in the list.
    add(QStringLiteral("      XLP = XLP + 1;"));
    // Columns and values are matched by position over several lines, so a new column needs its
    // value at the same place. XJM fills both JM and JM_ZAM, JMZ takes the unit code XJMKOD, and
    // WART_SPU is written as 0.
    add(QStringLiteral(
        "      INSERT INTO TEMP_ZADOST (KOD, LP, ASORT, wDrodze, JM, ZAPAS, ZAPAS_WART, CENA, RD, "
        "SP_RD, WSN_RD,"));
    add(QStringLiteral("          RK, SP_RK, WSN_RK, JMZ, ZAPAS_RD, ZAPAS_RK, Z_MIN, Z_MAX, KUPIC, JM_ZAM, "
                       "KUPIC_WART, ZRD_POZAM,"));
    add(QStringLiteral(
        "          ZRK_POZAM, WART_SPU, ILOSC_ZAM, CENA_ZAM, WARTOSC, ILE_ZAMODB, PROM, kg_karton, "
        "termin_p)"));
    add(QStringLiteral(
        "        VALUES (:PKOD, :XLP, :XASORT, :XDRODZE, :XJM, :XZAPAS, :XZWART, :XCENA, :XRD, "
        ":XSPRD, :XWSNRD,"));
    add(QStringLiteral("          :XRK, :XSPRK, :XWSNRK, :XJMKOD, :XZRD, :XZRK, :XMIN, :XMAX, :XKUPIC, :XJM, "
                       ":XKUPICW, :XPORD,"));
    add(QStringLiteral("          :XPORK, 0, :XILZAM, :XCENAZAM, :XWART, :XZAMODB, :XPROM, :XKG, :XDNI);"));
    add(QStringLiteral("    END"));
    return t;
}

} // namespace

// A blank or NULL PASORT rebuilds the supplier's whole proposal from the items in ASO_ZAMDOST.
// Otherwise the one item is added after the supplier's existing rows and then recorded in
// ASO_ZAMDOST, so that the next full rebuild includes it. The item block is written into the text
// twice, once for each branch.
QString P_ANALIZADOSTAWY(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_ANALIZADOSTAWY")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PMAG"), QStringLiteral("VARCHAR(4)"))
        .param(QStringLiteral("PASORT"), c.types.invoiceNumber);
    // The item block refers to these variables by name without declaring them, so a variable added
    // there must be declared here as well, or the procedure will not compile.
    for (const char* v : {"XLP", "XNIEAKT", "XDNI", "XMIN", "XMAX", "XRD", "XRK"})
        s.declare(QString::fromLatin1(v), QStringLiteral("INTEGER"));
    // Floating point keeps the fractions of the daily averages and the days of cover, since
    // quantities are divided here by whole numbers of days.
    for (const char* v : {"XZAPAS", "XZWART", "XQ", "XV", "XSPRD", "XWSNRD", "XSPRK", "XWSNRK", "XZRD",
                          "XZRK", "XPORD", "XPORK", "XKUPIC", "XKUPICW", "XZAMODB", "XDRODZE", "XKG"})
        s.declare(QString::fromLatin1(v), QStringLiteral("DOUBLE PRECISION"));
    // In the full branch XLP starts at 0 after the supplier's old rows are deleted; in the other
    // it continues from the highest LP. Recording the single item sets CZY_RYNEK to 0, also on a
    // pair that already exists.
    s.declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XCENAZAM"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XILZAM"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XWART"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XGRUPA"), Varchar(c.types.goodsGroupWidth))
        .declare(QStringLiteral("XJMKOD"), QStringLiteral("VARCHAR(5)"))
        .declare(QStringLiteral("XJM"), QStringLiteral("VARCHAR(5)"))
        .declare(QStringLiteral("XPROM"), QStringLiteral("VARCHAR(10)"))
        .line(QStringLiteral("  IF (TRIM(COALESCE(PASORT, '')) = '') THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    DELETE FROM TEMP_ZADOST WHERE KOD = :PKOD;"))
        .line(QStringLiteral("    XLP = 0;"))
        .line(QStringLiteral(
            "    FOR SELECT ASORT FROM ASO_ZAMDOST WHERE KOD = :PKOD ORDER BY ASORT INTO :XASORT"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("    BEGIN"))
        .line(proposalOfItem(c, true))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("  END"))
        .line(QStringLiteral("  ELSE"))
        .line(QStringLiteral("  BEGIN"))
        // A supplier without rows yet starts at 1.
        .line(QStringLiteral("    SELECT COALESCE(MAX(LP), 0) FROM TEMP_ZADOST WHERE KOD = :PKOD INTO :XLP;"))
        .line(QStringLiteral("    XASORT = PASORT;"))
        .line(proposalOfItem(c, false))
        .line(QStringLiteral(
            "    UPDATE OR INSERT INTO ASO_ZAMDOST (KOD, ASORT, CZY_RYNEK) VALUES (:PKOD, :XASORT, "
            "0)"))
        .line(QStringLiteral("      MATCHING (KOD, ASORT);"))
        .line(QStringLiteral("  END"));
    return s.text();
}

// Fills ASO_ZAMDOST with the supplier and item pairs from the year's cards, which the full branch
// of P_ANALIZADOSTAWY then walks through. Cards whose KOD_DOST is 0 or NULL are left out.
QString P_INICUJ_ASORTY_DOST(const Context& c) {
    Statement s(QStringLiteral("P_INICUJ_ASORTY_DOST"));
    // MATCHING on the pair makes the procedure repeatable: an existing pair gets CZY_RYNEK from
    // the card again instead of a second row. Pairs that no card names are not deleted, so items
    // added by hand for a supplier remain.
    s.declare(QStringLiteral("XKOD"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XRYNEK"), QStringLiteral("DOM_INT"))
        .line(QStringLiteral("  FOR SELECT KOD_DOST, ASORT, COALESCE(CZY_RYNEK, 0) FROM ") +
              c.yearName(QStringLiteral("KARTAS")))
        .line(QStringLiteral("    WHERE KOD_DOST <> 0 INTO :XKOD, :XASORT, :XRYNEK"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral(
            "    UPDATE OR INSERT INTO ASO_ZAMDOST (KOD, ASORT, CZY_RYNEK) VALUES (:XKOD, :XASORT, "
            ":XRYNEK)"))
        .line(QStringLiteral("      MATCHING (KOD, ASORT);"));
    return s.text();
}

} // namespace server::trade

namespace server {

void CreateProceduresDeliveryAnalysis(core::TdmBazaFB& dm, const QString& year) {
    // An invalid year ends the call quietly, before any table or procedure name is built from it.
    if (!trade::IsYear(year)) return;
    using namespace trade;
    const Context c = Context::forYear(year);
    // The installation profile decides on the two proposal procedures; P_DaneDoKorMark is
    // submitted either way.
    const bool analysis = core::HasDeliveryAnalysis();
    // Each entry pairs a procedure name with the function that builds its text. The names are
    // given without a year, although P_ANALIZADOSTAWY puts the year into the name within its own
    // text.
    SubmitMembers(dm, c,
                  {{"P_DaneDoKorMark", P_DaneDoKorMark},
                   {"P_ANALIZADOSTAWY", analysis ? P_ANALIZADOSTAWY : nullptr},
                   {"P_INICUJ_ASORTY_DOST", analysis ? P_INICUJ_ASORTY_DOST : nullptr}});
}

} // namespace server
