// The price lists of sales agents, delivery routes and wholesale cards: the
// special prices and discounts of an agent's customers, the agent stamped on
// customers from their settlements, and a customer's promotions for printing.
#include "server/trade/AgentPriceTexts.h"

#include "core/params/InstallationProfile.h"

namespace server::trade {

namespace {

// A discount row applies on PDATA when both its dates are the no-date value
// PDATA0, or when PDATA lies from its start to its end (an open end being
// PDATA itself).
QString applies() {
    // The outer brackets belong to the condition, because PSQL wants an IF test in brackets. With
    // PDATA on 10 May, a row from 1 May whose end is PDATA0 is tested as 10 May <= 10 May and
    // applies, while a row ending on 9 May does not. A null start or end makes the test unknown,
    // so the row is passed over unless the rest of the test settles it.
    return QStringLiteral("((XOD = PDATA0 AND XDO = PDATA0) OR "
                          "(XOD <= PDATA AND PDATA <= IIF(XDO = PDATA0, PDATA, XDO)))");
}

// Reads the discount rows that match `where`; the last applying one read
// gives CENA and UPUST (0 when none applies).
QString winningRow(const QString& where) {
    // The two zeros come first because a FOR SELECT that finds nothing leaves its variables as
    // they were, and the previous item's price would be returned again. Price and discount are
    // taken together from one row: after (12.50, null) a later applying row (null, 5) gives CENA 0
    // and UPUST 5, not 12.50 and 5. The fragment is several statements, so after a DO it must
    // stand inside BEGIN and END, and the procedure using it must declare XCENA, XUPUST, XOD and
    // XDO.
    return QStringLiteral("      CENA = 0; UPUST = 0;\n"
                          "      FOR SELECT CENA, UPUST, OD_DNIA, DO_DNIA FROM RABATY\n"
                          "        WHERE ") +
           where +
           QStringLiteral("\n        INTO :XCENA, :XUPUST, :XOD, :XDO\n"
                          "      DO\n"
                          "        IF ") +
           applies() +
           QStringLiteral(" THEN\n"
                          "        BEGIN\n"
                          "          CENA = COALESCE(XCENA, 0);\n"
                          "          UPUST = COALESCE(XUPUST, 0);\n"
                          "        END");
}

// Matches the customer's rows and its payer's rows alike, with no precedence between them.
// XPLATNIK has to be filled before use: the customer loop replaces a missing payer with KOD
// itself, since a 0 left in the list would also match RABATY rows whose KOD is 0.
const char* const kOwnRows = "KOD IN (:KOD, :XPLATNIK)";

} // namespace

// For each chosen customer the rows come out in a fixed order: own items, first item groups,
// second item groups, then items priced through customer groups. The form of ASORT tells them
// apart: a plain code is an item, '*' plus text a first group, '**' plus text a second group. One
// item can appear more than once, from the customer's own rows and from a group. Selecting from
// the procedure also updates KARTOD, and SUSPEND halts it between fetches, so a caller that stops
// early leaves the later customers without their general discount.
QString P_CENYAKWI(const Context& c) {
    // The choice is made while the text is built, so the stored procedure holds only one of the
    // two customer filters and must be created again after a settings change. In the route form
    // PAKWI is cast to a number only when CZYALL is 0; with CZYALL at 1 it may hold any text, as
    // the filter no longer depends on it.
    const bool byRoute = core::ListsAgentPricesByRoute() || core::MobileSalesMode() == 2;
    const QString own = QString::fromLatin1(kOwnRows);
    // XBEZ is cleared before each GRUPYAS lookup because a SELECT INTO that finds no row keeps the
    // old value, and one group's ban would pass to the next. The ban removes the discount but not
    // the price: a group with CENA 0 and UPUST 5 under BEZ_UPUSTU 1 returns nothing, while one
    // with CENA 8 is still returned with UPUST 0.
    Statement s(c.yearName(QStringLiteral("P_CENYAKWI")));
    // PDATA0 must be the same no-date value that RABATY stores. With any other value an open end
    // is compared as a real, long past date and the row stops applying.
    s.param(QStringLiteral("PAKWI"), QStringLiteral("VARCHAR(4)"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .param(QStringLiteral("CZYALL"), QStringLiteral("DOM_INT"), QStringLiteral("0"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("WSK_PROM"), QStringLiteral("VARCHAR(1)"))
        .declare(QStringLiteral("XPLATNIK"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XTRASA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XNR"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XGRUPA"), Varchar(c.types.goodsGroupWidth))
        .declare(QStringLiteral("XGRUPA2"), Varchar(c.types.productGroup2Width))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XUPUST"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XBEZ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XOD"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XDO"), QStringLiteral("DATE"))
        .line(QStringLiteral("  WSK_PROM = 'P';"))
        .lineIf(byRoute, QStringLiteral("  IF (CZYALL = 0) THEN XTRASA = CAST(TRIM(PAKWI) AS INTEGER);"))
        .line(QStringLiteral("  FOR SELECT KOD, COALESCE(PLATNIK, 0) FROM KARTOD"))
        .either(byRoute, QStringLiteral("    WHERE KOD > 0 AND (:CZYALL = 1 OR TRASA = :XTRASA)"),
                QStringLiteral("    WHERE KOD > 0 AND (:CZYALL = 1 OR AKWIZYTOR = :PAKWI)"))
        .line(QStringLiteral("    INTO :KOD, :XPLATNIK"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    IF (XPLATNIK = 0) THEN XPLATNIK = KOD;"))
        // Items.
        .line(QStringLiteral("    FOR SELECT DISTINCT ASORT FROM RABATY"))
        .line(QStringLiteral("      WHERE ") + own + QStringLiteral(" AND ASORT NOT STARTING WITH '*'"))
        .line(QStringLiteral("      INTO :XASORT"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("    BEGIN"))
        .line(winningRow(own + QStringLiteral(" AND ASORT = :XASORT")))
        .line(QStringLiteral("      ASORT = XASORT;"))
        .line(QStringLiteral("      IF (CENA > 0 OR UPUST > 0) THEN SUSPEND;"))
        .line(QStringLiteral("    END"))
        // The general discount goes onto the customer and the payer.
        .line(winningRow(own + QStringLiteral(" AND ASORT STARTING WITH '*' AND GRUPA STARTING WITH '*'")))
        .line(QStringLiteral("    IF (UPUST > 0) THEN"))
        .line(QStringLiteral("      UPDATE KARTOD SET UPUST = :UPUST WHERE KOD IN (:KOD, :XPLATNIK);"))
        // First item groups.
        .line(QStringLiteral("    FOR SELECT DISTINCT GRUPA FROM RABATY"))
        .line(QStringLiteral("      WHERE ") + own +
              QStringLiteral(" AND TRIM(COALESCE(GRUPA, '')) <> '' AND GRUPA NOT STARTING WITH '*'"))
        .line(QStringLiteral("      INTO :XGRUPA"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("    BEGIN"))
        .line(winningRow(own + QStringLiteral(" AND GRUPA = :XGRUPA")))
        .line(QStringLiteral("      XBEZ = 0;"))
        .line(
            QStringLiteral("      SELECT FIRST 1 COALESCE(BEZ_UPUSTU, 0) FROM GRUPYAS WHERE GRUPA = :XGRUPA "
                           "INTO :XBEZ;"))
        .line(QStringLiteral("      IF (XBEZ = 1) THEN UPUST = 0;"))
        .line(QStringLiteral("      ASORT = '*' || TRIM(XGRUPA);"))
        .line(QStringLiteral("      IF (CENA > 0 OR UPUST > 0) THEN SUSPEND;"))
        .line(QStringLiteral("    END"))
        // Second item groups: a discount only.
        .line(QStringLiteral("    FOR SELECT DISTINCT GRUPA2 FROM RABATY"))
        .line(QStringLiteral("      WHERE ") + own +
              QStringLiteral(" AND TRIM(COALESCE(GRUPA2, '')) <> '' AND GRUPA2 NOT STARTING WITH '*'"))
        .line(QStringLiteral("      INTO :XGRUPA2"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("    BEGIN"))
        .line(winningRow(own + QStringLiteral(" AND GRUPA2 = :XGRUPA2")))
        .line(QStringLiteral("      CENA = 0;"))
        .line(QStringLiteral("      ASORT = '**' || TRIM(XGRUPA2);"))
        .line(QStringLiteral("      IF (UPUST > 0) THEN SUSPEND;"))
        .line(QStringLiteral("    END"))
        // Customer groups: special prices only.
        .line(QStringLiteral("    FOR SELECT DISTINCT NR FROM KGRUPY"))
        .either(core::LimitsCustomerGroupsToCustomer(),
                QStringLiteral("      WHERE KOD = :KOD OR (:CZYALL = 1 AND KOD = :XPLATNIK)"),
                QStringLiteral("      WHERE KOD IN (:KOD, :XPLATNIK)"))
        .line(QStringLiteral("      INTO :XNR"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("      FOR SELECT DISTINCT ASORT FROM RABATY"))
        .line(QStringLiteral("        WHERE NR_GRP = :XNR AND ASORT NOT STARTING WITH '*'"))
        .line(QStringLiteral("        INTO :XASORT"))
        .line(QStringLiteral("      DO"))
        .line(QStringLiteral("      BEGIN"))
        .line(winningRow(QStringLiteral("NR_GRP = :XNR AND ASORT = :XASORT")))
        .line(QStringLiteral("        UPUST = 0;"))
        .line(QStringLiteral("        ASORT = XASORT;"))
        .line(QStringLiteral("        IF (CENA > 0) THEN SUSPEND;"))
        .line(QStringLiteral("      END"))
        .line(QStringLiteral("  END"));
    return s.text();
}

// The procedure name carries no year, so creating it for another year replaces the same object.
// Customers with no settlement under the given agent or route keep their ZAKWI, and where two
// agents share a customer the later call overwrites the earlier one.
QString P_ZAKWIDOKARTODA(const Context&) {
    Statement s(QStringLiteral("P_ZAKWIDOKARTODA"));
    // Only mode 1 compares PAKWI as text; in every other mode it must be a number, or the cast
    // raises an error. The cast trims, but ZAKWI receives the parameter exactly as passed.
    s.param(QStringLiteral("PAKWI"), QStringLiteral("VARCHAR(4)"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("DOM_INT"))
        .line(QStringLiteral("  FOR SELECT DISTINCT KOD FROM ZAPLATY"))
        .either(core::MobileSalesMode() == 1, QStringLiteral("    WHERE KOD > 0 AND AKWIZYTOR = :PAKWI"),
                QStringLiteral("    WHERE KOD > 0 AND TRASA = CAST(TRIM(:PAKWI) AS INTEGER)"))
        .line(QStringLiteral("    INTO :XKOD"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    UPDATE KARTOD SET ZAKWI = :PAKWI WHERE KOD = :XKOD;"));
    return s.text();
}

namespace {

// The promotion rows of one scope (`where`) for P_VIEWPROM, ordered by start
// date and item: still valid on PDATA, with a price or the mark "PA", and
// with their item on the card. `onNewDate` runs before the first row of each
// start date; every row returned counts KLUCZ on.
QString promotionRows(const Context& c, const QString& where, const QString& onNewDate) {
    // XPIERWSZY is set again for each scope, so a new group gets its heading even if its first
    // start date equals the last one of the group before. It is cleared only after `onNewDate`,
    // which may therefore test it. A null start counts as XDATA0, which keeps undated rows under
    // one heading. Heading rows are sent after the fetch and so already carry the item, price and
    // dates of the row below them. The start date is not compared with PDATA, so promotions still
    // to come are listed too. SUBSTRING keeps a long code and name within the 60 characters of
    // TYTUL.
    return QStringLiteral(
               "    XPIERWSZY = 1;\n"
               "    FOR SELECT R.ASORT, K.NAZWA, R.CENA, R.ZNACZNIK, R.OD_DNIA, R.DO_DNIA, R.NR_GRP\n"
               "      FROM RABATY R JOIN ") +
           c.yearName(QStringLiteral("KARTAS")) +
           QStringLiteral(" K ON K.ASORT = R.ASORT\n"
                          "      WHERE ") +
           where +
           QStringLiteral("\n        AND (R.DO_DNIA >= :PDATA OR R.DO_DNIA = :XDATA0 OR R.DO_DNIA IS NULL)\n"
                          "        AND (COALESCE(R.CENA, 0) <> 0 OR R.ZNACZNIK = 'PA')\n"
                          "      ORDER BY R.OD_DNIA, R.ASORT\n"
                          "      INTO :ASORT, :NAZWA, :CENA, :WSK_PROM, :OD_DNIA, :DO_DNIA, :NR_GRP\n"
                          "    DO\n"
                          "    BEGIN\n"
                          "      XOD = COALESCE(OD_DNIA, XDATA0);\n"
                          "      IF (XPIERWSZY = 1 OR XOD <> XPOPRZ) THEN\n"
                          "      BEGIN\n") +
           onNewDate +
           QStringLiteral(
               "\n"
               "      END\n"
               "      XPIERWSZY = 0;\n"
               "      XPOPRZ = XOD;\n"
               "      TYTUL = SUBSTRING(TRIM(ASORT) || ' ' || COALESCE(NAZWA, '') FROM 1 FOR 60);\n"
               "      RR = 3; KLUCZ = KLUCZ + 1; SUSPEND;\n"
               "    END");
}

} // namespace

// RR gives the row kind: 1 a title, 2 a date row, 3 an item. KLUCZ is zeroed once, so it numbers
// the whole list across the customer and its groups. Own items B and C starting on 1 May give RR
// 1, 2, 3, 3 with KLUCZ 1 to 4. If an undated item A precedes them, the list is 2, 3, 2, 3, 3 and
// has no 'PROMOCJE' title. A group's name is repeated at each of its start dates, and a group
// without matching rows adds nothing.
QString P_VIEWPROM(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_VIEWPROM")));
    // Any PMETODA other than 2, null included, gives an empty result, as IS DISTINCT FROM treats
    // null as a different value. The LEFT JOIN keeps a group that has no SLOW_KART entry, and its
    // title is then blank.
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("TYTUL"), QStringLiteral("VARCHAR(60)"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("WSK_PROM"), QStringLiteral("VARCHAR(2)"))
        .returns(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("OD_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DO_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("NR_GRP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NAZWA_GRP"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("KLUCZ"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("RR"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XDATA0"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XOD"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XPOPRZ"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XPIERWSZY"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XNR"), QStringLiteral("DOM_INT"))
        .line(QStringLiteral("  IF (PMETODA IS DISTINCT FROM 2) THEN EXIT;"))
        .line(QStringLiteral("  XDATA0 = CAST('1899-12-30' AS DATE);"))
        .line(QStringLiteral("  KLUCZ = 0;"))
        .line(QStringLiteral("  NAZWA_GRP = '';"))
        // The customer's own rows: a title when the list does not start with
        // open-dated rows, then a date row at each start date.
        .line(
            promotionRows(c, QStringLiteral("R.KOD = :PKOD"),
                          QStringLiteral("        IF (XPIERWSZY = 1 AND XOD <> XDATA0) THEN\n"
                                         "        BEGIN\n"
                                         "          TYTUL = 'PROMOCJE'; RR = 1; KLUCZ = KLUCZ + 1; SUSPEND;\n"
                                         "        END\n"
                                         "        TYTUL = ' '; RR = 2; KLUCZ = KLUCZ + 1; SUSPEND;")))
        // Then the rows of each of the customer's groups under the group's name.
        .line(QStringLiteral("  FOR SELECT G.NR, S.NAZWA FROM KGRUPY G"))
        .line(QStringLiteral("    LEFT JOIN SLOW_KART S ON S.TYP = 10 AND S.KOD = G.NR"))
        .line(QStringLiteral("    WHERE G.KOD = :PKOD ORDER BY G.NR"))
        .line(QStringLiteral("    INTO :XNR, :NAZWA_GRP"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    NAZWA_GRP = COALESCE(NAZWA_GRP, '');"))
        .line(promotionRows(c, QStringLiteral("R.NR_GRP = :XNR"),
                            QStringLiteral("        TYTUL = NAZWA_GRP; RR = 1; KLUCZ = KLUCZ + 1; SUSPEND;\n"
                                           "        RR = 2; KLUCZ = KLUCZ + 1; SUSPEND;")))
        .line(QStringLiteral("  END"));
    return s.text();
}

} // namespace server::trade
