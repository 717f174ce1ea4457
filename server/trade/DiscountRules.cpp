// Discount and promotional-price rules of RABATY: a contractor's rules by
// state, the collision check before a rule is saved, and the promotions that
// touch a date range.
#include "server/trade/DiscountProcedureTexts.h"

#include <algorithm>

namespace server::trade {

namespace {

// Builds the text of four stored procedures that read RABATY, each assembled in a Statement and
// returned as a string. A period end may be missing in two ways, as null or as the empty date
// 1899-12-30, and the generated conditions have to treat both as open. P_RABATY lists rules by
// state, P_XRABATY looks for rules that already cover a start date, and the two P_KONTROLAPROMOCJI
// procedures return rules touching a range, reaching them through KGRUPY. Those two share rangeEnd
// and the promotion column lists, so a change there alters both.
QString emptyDate() {
    return QStringLiteral("CAST('1899-12-30' AS DATE)");
}

// The end of a checked range: PD2, or 01.01.2050 for a date before 1950 (the empty date).
Statement& rangeEnd(Statement& s) {
    // The caller must declare XD2 and have a PD2 parameter, and must place these lines before any
    // condition that reads XD2. An empty date has the year 1899, so XD2 becomes 2050-01-01, while
    // 2024-06-30 passes through unchanged. A null PD2 leaves XD2 null, because the year test is
    // then unknown.
    return s.line(QStringLiteral("  XD2 = PD2;"))
        .line(QStringLiteral("  IF (EXTRACT(YEAR FROM PD2) < 1950) THEN XD2 = CAST('2050-01-01' AS DATE);"));
}

// The rule columns both promotion checks read.
QString promotionColumns() {
    // KOD is left out on purpose of the list: each caller decides how KOD is filled. The order
    // must match promotionTargets name for name, since SELECT and INTO pair up by position.
    return QStringLiteral("ASORT, CENA, UPUST, OD_DNIA, DO_DNIA, NR_GRP");
}
// P_KONTROLAPROMOCJI2 edits this list and promotionColumns by searching for DO_DNIA with its
// comma, so that name must stay in both and must not be the last one.
QString promotionTargets() {
    return QStringLiteral(":ASORT, :CENA, :UPUST, :OD_DNIA, :DO_DNIA, :NR_GRP");
}

} // namespace

// AKT is not a table column; the loop computes it for each rule, 1 for current and 2 for ended.
// PMETODA then picks what is returned: 1 gives current rules, 2 current rules that have also
// started by PDATA, 3 ended rules, and other values give everything. With PDATA 2024-05-10, a rule
// ending 2024-05-31 gets AKT 1 and one ending 2024-05-09 gets AKT 2.
QString P_RABATY(const Context& c) {
    Statement s(QStringLiteral("P_RABATY"));
    // The null end is replaced before AKT is computed, because a comparison with null is unknown
    // and would fall to ELSE, marking an open rule as ended. An open rule then has the end
    // 1899-12-30 and counts as current through DO_DNIA = PDATA0, so the caller has to pass the
    // empty date there. Callers also receive 1899-12-30 instead of null. Under PMETODA 2 a rule
    // with a null OD_DNIA is not returned.
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("GRUPA"), Varchar(c.types.goodsGroupWidth))
        .returns(QStringLiteral("GRUPA2"), Varchar(c.types.productGroup2Width))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("CENA_WAL"), QStringLiteral("NUMERIC(12,4)"))
        .returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("OD_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DO_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("OPERATOR"), QStringLiteral("VARCHAR(12)"))
        .returns(QStringLiteral("DATA_WPISU"), QStringLiteral("TIMESTAMP"))
        .returns(QStringLiteral("NR_GRP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KLUCZ"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("AKT"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ID_AKCJI"), QStringLiteral("VARCHAR(12)"))
        .line(QStringLiteral(
            "  FOR SELECT KOD, ASORT, GRUPA, GRUPA2, CENA, CENA_WAL, UPUST, OD_DNIA, DO_DNIA, ILOSC,"))
        .line(QStringLiteral("      OPERATOR, DATA_WPISU, NR_GRP, KLUCZ, ID_AKCJI"))
        .line(QStringLiteral("    FROM RABATY WHERE KOD = :PKOD"))
        .line(QStringLiteral(
            "    INTO :KOD, :ASORT, :GRUPA, :GRUPA2, :CENA, :CENA_WAL, :UPUST, :OD_DNIA, :DO_DNIA, :ILOSC,"))
        .line(QStringLiteral("      :OPERATOR, :DATA_WPISU, :NR_GRP, :KLUCZ, :ID_AKCJI"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    IF (DO_DNIA IS NULL) THEN DO_DNIA = ") + emptyDate() + u';')
        .line(QStringLiteral("    IF (DO_DNIA >= PDATA OR DO_DNIA = PDATA0) THEN AKT = 1; ELSE AKT = 2;"))
        .line(QStringLiteral("    IF (PMETODA = 1) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      IF (AKT = 1) THEN SUSPEND;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    ELSE IF (PMETODA = 2) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      IF (AKT = 1 AND OD_DNIA <= PDATA) THEN SUSPEND;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    ELSE IF (PMETODA = 3) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      IF (AKT = 2) THEN SUSPEND;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    ELSE"))
        .line(QStringLiteral("      SUSPEND;"))
        .line(QStringLiteral("  END"));
    return s.text();
}

// Returns the periods of existing rules that contain POD_DNIA, so an empty result means no such
// rule was found. A rule from 2024-03-01 to 2024-03-31 matches on both of its end days, as BETWEEN
// is inclusive. With a null end XKONIEC becomes 1899-12-30, its year is not above 1950, and the
// rule matches from 2024-03-01 onwards. Only XKONIEC takes the replacement; DO_DNIA goes out as
// stored.
QString P_XRABATY(const Context& c) {
    Statement s(QStringLiteral("P_XRABATY"));
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PGRUPA"), Varchar(c.types.goodsGroupWidth))
        .param(QStringLiteral("PGRUPA2"), Varchar(c.types.productGroup2Width))
        .param(QStringLiteral("POD_DNIA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDO_DNIA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PKLUCZ"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("OD_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DO_DNIA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XKONIEC"), QStringLiteral("DATE"));
    // A rule contains the date within its period; an open end (null or the
    // empty date) from its start on. The rule being edited never collides
    // with itself, nor does a new one, which has no key yet.
    const QString contains =
        QStringLiteral("    DO\n    BEGIN\n      XKONIEC = COALESCE(DO_DNIA, ") + emptyDate() +
        QStringLiteral(
            ");\n"
            "      IF ((EXTRACT(YEAR FROM XKONIEC) > 1950 AND POD_DNIA BETWEEN OD_DNIA AND XKONIEC)\n"
            "          OR (EXTRACT(YEAR FROM XKONIEC) <= 1950 AND POD_DNIA >= OD_DNIA)) THEN\n"
            "        SUSPEND;\n    END");
    // IS DISTINCT FROM treats null as an ordinary value. With a plain <> a null PKLUCZ would make
    // the condition unknown for every row, and a new rule would be compared with nothing. The
    // leading space matters because the text is glued directly behind another condition.
    const QString other = QStringLiteral(" AND KLUCZ IS DISTINCT FROM :PKLUCZ");
    // An item code that is null, blank or '*' means a group rule. With PGRUPA2 also blank or '*',
    // the goods group alone decides; otherwise both groups must match. EXIT ends the procedure
    // after the group search, since control would otherwise run on into the item search below.
    // Each search ends at its INTO line because the shared block starts with DO.
    s.line(QStringLiteral("  IF (COALESCE(TRIM(PASORT), '') IN ('', '*')) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    IF (COALESCE(TRIM(PGRUPA2), '') IN ('', '*')) THEN"))
        .line(QStringLiteral("      FOR SELECT OD_DNIA, DO_DNIA FROM RABATY"))
        .line(QStringLiteral("        WHERE KOD = :PKOD AND TRIM(GRUPA) = :PGRUPA") + other)
        .line(QStringLiteral("        INTO :OD_DNIA, :DO_DNIA"))
        .line(contains)
        .line(QStringLiteral("    ELSE"))
        .line(QStringLiteral("      FOR SELECT OD_DNIA, DO_DNIA FROM RABATY"))
        .line(QStringLiteral("        WHERE KOD = :PKOD AND GRUPA = :PGRUPA AND GRUPA2 = :PGRUPA2") + other)
        .line(QStringLiteral("        INTO :OD_DNIA, :DO_DNIA"))
        .line(contains)
        .line(QStringLiteral("    EXIT;"))
        .line(QStringLiteral("  END"))
        .line(QStringLiteral("  FOR SELECT OD_DNIA, DO_DNIA FROM RABATY"))
        .line(QStringLiteral("    WHERE KOD = :PKOD AND ASORT = :PASORT") + other)
        .line(QStringLiteral("    INTO :OD_DNIA, :DO_DNIA"))
        .line(contains);
    return s.text();
}

// METODA decides what PNR_GRP means. With 1 it is a group number: the members are read from
// KGRUPY, then each member's own rules for the item or for '*'. With 2 it is a contractor's KOD:
// the groups are read from KGRUPY, then the rules stored under each group number for exactly that
// item. Any other METODA returns no rows.
QString P_KONTROLAPROMOCJI(const Context& c) {
    Statement s(QStringLiteral("P_KONTROLAPROMOCJI"));
    s.param(QStringLiteral("METODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PNR_GRP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PD1"), QStringLiteral("DATE"))
        .param(QStringLiteral("PD2"), QStringLiteral("DATE"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("OD_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DO_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("NR_GRP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XD2"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XNR"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"));
    // A closed rule must start strictly before the range end.
    const QString touches = QStringLiteral(
        "      IF (OD_DNIA IS NOT NULL AND ((DO_DNIA IS NULL AND OD_DNIA <= XD2)\n"
        "          OR (EXTRACT(YEAR FROM DO_DNIA) > 1950 AND DO_DNIA >= PD1 AND OD_DNIA < XD2)\n"
        "          OR (EXTRACT(YEAR FROM DO_DNIA) <= 1950 AND OD_DNIA <= XD2))) THEN\n"
        "        SUSPEND;");
    // XD2 must be set first, because every branch of the period test reads it. For the range
    // 2024-06-01 to 2024-06-30, a closed rule starting on 2024-06-30 is left out, while an open
    // one starting that day is returned. Under METODA 2, KOD is assigned before the loops because
    // the inner SELECT does not read it, so each row carries the contractor that was asked about.
    rangeEnd(s)
        .line(QStringLiteral("  IF (METODA = 1) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    FOR SELECT KOD FROM KGRUPY WHERE NR = :PNR_GRP INTO :XKOD"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("      FOR SELECT KOD, ") + promotionColumns() + QStringLiteral(" FROM RABATY"))
        .line(QStringLiteral("        WHERE KOD = :XKOD AND (ASORT = :PASORT OR TRIM(ASORT) = '*')"))
        .line(QStringLiteral("        INTO :KOD, ") + promotionTargets())
        .line(QStringLiteral("      DO"))
        .line(touches)
        .line(QStringLiteral("  END"))
        .line(QStringLiteral("  ELSE IF (METODA = 2) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    KOD = PNR_GRP;"))
        .line(QStringLiteral("    FOR SELECT NR FROM KGRUPY WHERE KOD = :PNR_GRP INTO :XNR"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("      FOR SELECT ") + promotionColumns() + QStringLiteral(" FROM RABATY"))
        .line(QStringLiteral("        WHERE NR_GRP = :XNR AND ASORT = :PASORT"))
        .line(QStringLiteral("        INTO ") + promotionTargets())
        .line(QStringLiteral("      DO"))
        .line(touches)
        .line(QStringLiteral("  END"));
    return s.text();
}

// Collects in two passes what applies to one contractor over a range: first the contractor's own
// rules, marked by NR_GRP = 0, then the rules of each group found in KGRUPY. No item filter is
// applied. Unlike P_KONTROLAPROMOCJI, a closed rule that starts exactly on the range end counts as
// touching, and so does a rule with neither start nor end.
QString P_KONTROLAPROMOCJI2(const Context& c) {
    Statement s(QStringLiteral("P_KONTROLAPROMOCJI2"));
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PD1"), QStringLiteral("DATE"))
        .param(QStringLiteral("PD2"), QStringLiteral("DATE"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(8,2)"))
        // Four characters hold "***"; a wider goods group must fit too.
        .returns(QStringLiteral("GRUPA"), Varchar(std::max(4, c.types.goodsGroupWidth)))
        .returns(QStringLiteral("OD_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DO_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("NR_GRP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XD2"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XNR"), QStringLiteral("INTEGER"));
    // An open end is null or the empty date; a rule without any period always counts.
    const QString touches =
        QStringLiteral("      IF ((OD_DNIA IS NOT NULL AND (((DO_DNIA IS NULL OR DO_DNIA = ") + emptyDate() +
        QStringLiteral(
            ") AND OD_DNIA <= XD2)\n"
            "            OR (EXTRACT(YEAR FROM DO_DNIA) > 1950 AND DO_DNIA >= PD1 AND OD_DNIA <= XD2)\n"
            "            OR (EXTRACT(YEAR FROM DO_DNIA) <= 1950 AND OD_DNIA <= XD2)))\n"
            "          OR (OD_DNIA IS NULL AND (DO_DNIA IS NULL OR DO_DNIA = ") +
        emptyDate() + QStringLiteral("))) THEN\n        SUSPEND;");
    // GRUPA is slipped in right after DO_DNIA. The comma in the search text keeps the match to a
    // single place, as OD_DNIA does not contain DO_DNIA.
    const QString columns =
        promotionColumns().replace(QStringLiteral("DO_DNIA,"), QStringLiteral("DO_DNIA, GRUPA,"));
    // The same insertion on the INTO side keeps both lists aligned; changing only one would shift
    // NR_GRP and GRUPA into each other's variables.
    const QString targets =
        promotionTargets().replace(QStringLiteral(":DO_DNIA,"), QStringLiteral(":DO_DNIA, :GRUPA,"));
    // KOD is set to null and neither SELECT fills it, so rows from both passes come out with a
    // null KOD and are told apart by NR_GRP.
    rangeEnd(s)
        .line(QStringLiteral("  KOD = NULL;"))
        .line(QStringLiteral("  FOR SELECT ") + columns + QStringLiteral(" FROM RABATY"))
        .line(QStringLiteral("    WHERE KOD = :PKOD AND NR_GRP = 0"))
        .line(QStringLiteral("    INTO ") + targets)
        .line(QStringLiteral("  DO"))
        .line(touches)
        .line(QStringLiteral("  FOR SELECT NR FROM KGRUPY WHERE KOD = :PKOD INTO :XNR"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    FOR SELECT ") + columns + QStringLiteral(" FROM RABATY"))
        .line(QStringLiteral("      WHERE NR_GRP = :XNR"))
        .line(QStringLiteral("      INTO ") + targets)
        .line(QStringLiteral("    DO"))
        .line(touches);
    return s.text();
}

} // namespace server::trade
