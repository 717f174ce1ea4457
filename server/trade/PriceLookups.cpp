// Single prices and lists of prices: an item's card price of one price
// number on a date, promotion-table prices, the goods groups, and the prices
// of a contractor group (its own rules, or searched up its hierarchy).
#include "core/params/InstallationProfile.h"
#include "server/trade/PriceProcedureTexts.h"

namespace server::trade {

namespace {

// This is a piece of SQL, not a date value: P_CENNIK_GRP and P_CENNIKGRUPY_MARK paste it into a
// COALESCE so that a null end date becomes 1899-12-30. The comparisons after it are then true or
// false instead of unknown. Those comparisons spell the same date out again as a literal, so the
// two must be changed together.
const QString kEmptyDate = QStringLiteral("CAST('1899-12-30' AS DATE)");

} // namespace

// Writes one chain of IF and ELSE IF, with a branch for each number in priceNumbers. The number is
// pasted into the literal and into three column names, so the year's KARTAS must have CENA_n,
// OLDCENA_n and DATAZMIA_n for each one, or the procedure does not compile. Trailing blanks of
// NRCENY are cut first, so '1 ' finds the branch of '1'. A null or blank number matches the first
// IF and gives 0.
QString P_CENAKARTAS(const Context& c, const QStringList& priceNumbers) {
    Statement s(c.yearName(QStringLiteral("P_CENAKARTAS")));
    s.param(QStringLiteral("ASORT"), c.types.itemCode)
        .param(QStringLiteral("NRCENY"), QStringLiteral("VARCHAR(2)"))
        .param(QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATE"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(8,2)"))
        .declare(QStringLiteral("XNR"), QStringLiteral("VARCHAR(2)"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XOLDCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XZMIANA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XJEST"), QStringLiteral("INTEGER"))
        .line(QStringLiteral("  CENA = NULL; XJEST = 0;"))
        .line(QStringLiteral("  XNR = TRIM(TRAILING FROM COALESCE(NRCENY, ''));"))
        .line(QStringLiteral("  IF (XNR = '') THEN CENA = 0;"));
    // A number without a branch leaves the price null.
    for (const QString& n : priceNumbers)
        s.line(QStringLiteral("  ELSE IF (XNR = '") + n + QStringLiteral("') THEN"))
            .line(QStringLiteral("  BEGIN"))
            .line(QStringLiteral("    SELECT CENA_") + n + QStringLiteral(", OLDCENA_") + n +
                  QStringLiteral(", DATAZMIA_") + n + QStringLiteral(" FROM ") +
                  c.yearName(QStringLiteral("KARTAS")) + QStringLiteral(" WHERE ASORT = :ASORT"))
            .line(QStringLiteral("      INTO :XCENA, :XOLDCENA, :XZMIANA;"))
            .line(QStringLiteral("    XJEST = 1;"))
            .line(QStringLiteral("  END"));
    // XJEST is 1 only after a branch has run, so the 0 of a blank number is not overwritten here.
    // With a change date of 10 March, an invoice of 9 March gets the old price and one of 10 March
    // the current price. A null change date makes the comparison unknown, which takes the ELSE and
    // gives the current price. SUSPEND stands outside both IFs, so the caller gets one row even
    // when the price is null.
    s.line(QStringLiteral("  IF (XJEST = 1) THEN"))
        .line(QStringLiteral("    IF (XZMIANA > DATA_FAKTURY) THEN CENA = XOLDCENA; ELSE CENA = XCENA;"))
        .line(QStringLiteral("  SUSPEND;"));
    return s.text();
}

// The loop overwrites CENA with each row, and the ascending order by OD_DNIA leaves the latest
// start as the last one written. With 10.00 from 1 March and 8.00 from 10 March, both still
// running on 15 March, CENA goes 0, 10.00, 8.00. Both ends of the period count as inside it. No
// matching row gives 0, and so does a null price in the last row, even if an earlier row had a
// price.
QString P_CENAPROM(const Context& c) {
    Statement s(QStringLiteral("P_CENAPROM"));
    // Of several rows in force the one with the latest start counts.
    s.param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PID"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .line(QStringLiteral("  CENA = 0;"))
        .line(QStringLiteral("  FOR SELECT CENA FROM PROMOCJE"))
        .line(QStringLiteral(
            "    WHERE ASORT = :PASORT AND ID = :PID AND OD_DNIA <= :PDATA AND DO_DNIA >= :PDATA"))
        .line(QStringLiteral("    ORDER BY OD_DNIA"))
        .line(QStringLiteral("    INTO :XCENA"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    CENA = COALESCE(XCENA, 0);"))
        .line(QStringLiteral("  SUSPEND;"));
    return s.text();
}

// Returns a row for each promotion entry in force, so an item with two overlapping periods appears
// twice. The LEFT JOIN keeps an item that has no card in the year's KARTAS, with null name, unit
// and group. The procedure's name carries no year although its text reads one year's table, so
// building it for another year replaces it.
QString P_CPROMOCJA(const Context& c) {
    Statement s(QStringLiteral("P_CPROMOCJA"));
    s.param(QStringLiteral("PID"), QStringLiteral("VARCHAR(2)"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("GRUPA"), Varchar(c.types.goodsGroupWidth))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("OD_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DO_DNIA"), QStringLiteral("DATE"))
        .line(QStringLiteral("  FOR SELECT P.ASORT, K.NAZWA, K.JM, K.GRUPA, P.CENA, P.OD_DNIA, P.DO_DNIA"))
        .line(QStringLiteral("    FROM PROMOCJE P LEFT JOIN ") + c.yearName(QStringLiteral("KARTAS")) +
              QStringLiteral(" K ON K.ASORT = P.ASORT"))
        .line(QStringLiteral("    WHERE P.ID = :PID AND P.OD_DNIA <= :PDATA AND P.DO_DNIA >= :PDATA"))
        .line(QStringLiteral("    INTO :ASORT, :NAZWA, :JM, :GRUPA, :CENA, :OD_DNIA, :DO_DNIA"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    SUSPEND;"));
    return s.text();
}

// The first SUSPEND sends the row of four blanks with 'Wszystkie' before the loop starts, which
// puts it ahead of the real groups. The same two output variables are then refilled for each
// group.
QString P_VIEWGRUPY(const Context&) {
    Statement s(QStringLiteral("P_VIEWGRUPY"));
    s.returns(QStringLiteral("GRUPA"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .line(QStringLiteral("  GRUPA = '    '; NAZWA = 'Wszystkie';"))
        .line(QStringLiteral("  SUSPEND;"))
        .line(QStringLiteral("  FOR SELECT GRUPA, NAZWA FROM GRUPYAS INTO :GRUPA, :NAZWA"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    SUSPEND;"));
    return s.text();
}

// The outer loop takes each item of the group once, and the inner loop folds its rules into one
// CENA and one UPUST. XJEST records whether a rule has counted yet: it lets the first dated rule
// set the price, which would otherwise be compared with the starting 0, and it drops items without
// a valid rule from the result. Rules with a zero or null price are filtered out, so a discount
// without a price has no effect.
QString P_CENNIK_GRP(const Context& c) {
    // Price and discount are lowered separately and may come from different rules: 10.00 with 5,
    // then 9.00 with 0, gives 9.00 with 5, because a zero discount never replaces one already
    // found. An empty end date means no end, since IIF then compares PDATA with itself. A rule
    // with a null start fails both tests and is skipped.
    Statement s(QStringLiteral("P_CENNIK_GRP"));
    // A rule without a period sets the price and discount outright; a rule
    // in force on PDATA sets the lower price and the lower discount.
    s.param(QStringLiteral("PNR_GRP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(8,2)"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XUPUST"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XOD"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XDO"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XJEST"), QStringLiteral("INTEGER"))
        .line(QStringLiteral("  FOR SELECT DISTINCT ASORT FROM RABATY WHERE NR_GRP = :PNR_GRP INTO :ASORT"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    CENA = 0; UPUST = 0; XJEST = 0;"))
        .line(QStringLiteral("    FOR SELECT CENA, UPUST, OD_DNIA, DO_DNIA FROM RABATY"))
        .line(QStringLiteral("      WHERE NR_GRP = :PNR_GRP AND ASORT = :ASORT AND CENA <> 0"))
        .line(QStringLiteral("      INTO :XCENA, :XUPUST, :XOD, :XDO"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      XDO = COALESCE(XDO, ") + kEmptyDate + QStringLiteral(");"))
        .line(QStringLiteral("      XUPUST = COALESCE(XUPUST, 0);"))
        .line(QStringLiteral("      IF (XOD = '1899-12-30' AND XDO = '1899-12-30') THEN"))
        .line(QStringLiteral("      BEGIN"))
        .line(QStringLiteral("        CENA = XCENA; UPUST = XUPUST; XJEST = 1;"))
        .line(QStringLiteral("      END"))
        .line(QStringLiteral(
            "      ELSE IF (PDATA >= XOD AND PDATA <= IIF(XDO = '1899-12-30', PDATA, XDO)) THEN"))
        .line(QStringLiteral("      BEGIN"))
        .line(QStringLiteral("        IF (XJEST = 0 OR XCENA < CENA) THEN CENA = XCENA;"))
        .line(
            QStringLiteral("        IF (XUPUST <> 0 AND (UPUST = 0 OR XUPUST < UPUST)) THEN UPUST = XUPUST;"))
        .line(QStringLiteral("        XJEST = 1;"))
        .line(QStringLiteral("      END"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    IF (XJEST = 1) THEN SUSPEND;"))
        .line(QStringLiteral("  END"));
    return s.text();
}

// Takes the items that have a rule in the group itself, and looks for a price level by level: the
// group, its parents, then the group of every contractor. An item priced only in a parent is
// therefore not listed. XGRP tells the search which group to read and XPROM carries back the price
// found, with 0 meaning none.
QString P_CENNIKGRUPY_MARK(const Context& c) {
    // The setting changes only the body. CENA_2 is declared as a result column either way and
    // stays null when the setting is off, so callers see the same columns.
    const bool secondPrice = core::UsesGroupPriceListSecondPrice();
    const QString kartas = c.yearName(QStringLiteral("KARTAS"));
    Statement s(QStringLiteral("P_CENNIKGRUPY_MARK"));
    s.param(QStringLiteral("PNR_GRP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATAK"), QStringLiteral("DATE"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("CENA_2"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("OD_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DO_DNIA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XPROM"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XOD"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XDO"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XGRP"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XPOZIOM"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XNADRZEDNA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XKONIEC"), QStringLiteral("DATE"));
    // The rules of group XGRP for the item, in order of their start: every
    // rule that holds for the range and has a price sets the promotional
    // price, with its own period (the period returned is that of the rule
    // that gave the price, not of the last rule read).
    auto searchLevel = [&](const QString& indent) {
        // Writes into the statement at the point where it is called, so the calls below must stay
        // in the order of the SQL. The last matching rule wins: 10.00 from 1 January and 9.00 from
        // 1 March, both without an end, give 9.00 on 15 March. A rule without a period starts on
        // 1899-12-30, sorts before later starts and so gives way to them. An open end comes back
        // in DO_DNIA as 1899-12-30, not as null.
        s.line(indent + QStringLiteral("FOR SELECT CENA, OD_DNIA, DO_DNIA FROM RABATY"))
            .line(indent + QStringLiteral("  WHERE NR_GRP = :XGRP AND ASORT = :ASORT ORDER BY OD_DNIA"))
            .line(indent + QStringLiteral("  INTO :XCENA, :XOD, :XDO"))
            .line(indent + QStringLiteral("DO"))
            .line(indent + QStringLiteral("BEGIN"))
            .line(indent + QStringLiteral("  XDO = COALESCE(XDO, ") + kEmptyDate + QStringLiteral(");"))
            .line(indent + QStringLiteral("  XKONIEC = IIF(XDO = '1899-12-30', PDATA, XDO);"))
            .line(indent + QStringLiteral("  IF (COALESCE(XCENA, 0) <> 0 AND ((XOD = '1899-12-30' AND XDO = "
                                          "'1899-12-30')"))
            .line(indent +
                  QStringLiteral("      OR (PDATA >= XOD AND PDATA <= XKONIEC) OR (PDATAK >= XOD AND "
                                 "PDATAK <= XKONIEC))) THEN"))
            .line(indent + QStringLiteral("  BEGIN"))
            .line(indent + QStringLiteral("    XPROM = XCENA; OD_DNIA = XOD; DO_DNIA = XDO;"))
            .line(indent + QStringLiteral("  END"))
            .line(indent + QStringLiteral("END"));
        // Setting XPROM back to 0 after the row keeps the WHILE loop climbing and stops the
        // closing block from sending the same price again. CENA_2 is cleared first because a
        // SELECT that finds no row leaves its variable unchanged.
        if (secondPrice)
            // Over a range each level that gives a price gives its own row,
            // and the search goes on above it.
            s.line(indent + QStringLiteral("IF (PDATA <> PDATAK AND XPROM <> 0) THEN"))
                .line(indent + QStringLiteral("BEGIN"))
                .line(indent + QStringLiteral("  CENA = XPROM; CENA_2 = NULL;"))
                .line(indent + QStringLiteral("  SELECT CENA_2 FROM ") + kartas +
                      QStringLiteral(" WHERE ASORT = :ASORT INTO :CENA_2;"))
                .line(indent + QStringLiteral("  SUSPEND;"))
                .line(indent + QStringLiteral("  XPROM = 0;"))
                .line(indent + QStringLiteral("END"));
    };
    // Output variables keep their values from one pass to the next, so they are cleared for each
    // item. Otherwise an item could show the previous one's period or second price.
    s.line(QStringLiteral("  FOR SELECT DISTINCT ASORT FROM RABATY WHERE NR_GRP = :PNR_GRP INTO :ASORT"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    XPROM = 0; CENA = NULL; CENA_2 = NULL; OD_DNIA = NULL; DO_DNIA = NULL;"))
        // The group itself, then up to three levels of its parents.
        .line(QStringLiteral("    XGRP = PNR_GRP; XPOZIOM = 0;"))
        .line(QStringLiteral("    WHILE (XPOZIOM <= 3 AND XPROM = 0 AND COALESCE(XGRP, 0) <> 0) DO"))
        .line(QStringLiteral("    BEGIN"));
    searchLevel(QStringLiteral("      "));
    // XPOZIOM runs from 0 to 3, which also ends the climb if the parent links form a circle.
    // XNADRZEDNA is cleared before the SELECT so that a group without a parent gives XGRP 0 and
    // ends the loop, instead of reusing the last parent.
    s.line(QStringLiteral("      XPOZIOM = XPOZIOM + 1;"))
        .line(QStringLiteral("      IF (XPROM = 0) THEN"))
        .line(QStringLiteral("      BEGIN"))
        .line(QStringLiteral("        XNADRZEDNA = NULL;"))
        .line(QStringLiteral(
            "        SELECT FIRST 1 KOD2 FROM SLOW_KART WHERE TYP = 10 AND KOD = :XGRP INTO :XNADRZEDNA;"))
        .line(QStringLiteral("        XGRP = COALESCE(XNADRZEDNA, 0);"))
        .line(QStringLiteral("      END"))
        .line(QStringLiteral("    END"))
        // Then the group of every contractor.
        .line(QStringLiteral("    IF (XPROM = 0) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      XGRP = 111111;"));
    // After a range search with the second price, XPROM is 0 here even if lower levels have sent
    // rows, so this group is searched as well.
    searchLevel(QStringLiteral("      "));
    // Sends the single row of the ordinary search, which stopped at the first level with a price.
    // An item with no price at any level gets no row.
    s.line(QStringLiteral("    END"))
        .line(QStringLiteral("    IF (XPROM <> 0) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      CENA = XPROM;"))
        .lineIf(secondPrice, QStringLiteral("      SELECT CENA_2 FROM ") + kartas +
                                 QStringLiteral(" WHERE ASORT = :ASORT INTO :CENA_2;"))
        .line(QStringLiteral("      SUSPEND;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("  END"));
    return s.text();
}

} // namespace server::trade
