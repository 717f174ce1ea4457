// Warehouse lists and stock levels: which warehouses a login may work in and
// how much of an item is in stock.
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

namespace {

// Builds the PSQL assignment that fills KIERSORT, so that codes kept as text sort by value. With a
// width of 3, '7' becomes '007' and '12' becomes '012', and plain text order then puts 7 before
// 12. A longer code is cut from the right, '1234' to '123', so two long codes can share one key.
// The line reads the variable KIERUNEK and must therefore stand after the fetch that sets it and
// before SUSPEND.
QString sortCode(const Context& c) {
    const QString w = QString::number(c.types.warehouseSortWidth);
    return QStringLiteral("    KIERSORT = LPAD(SUBSTRING(TRIM(TRAILING FROM KIERUNEK) FROM 1 FOR ") + w +
           QStringLiteral("), ") + w + QStringLiteral(", '0');");
}

// Both warehouse lists declare their output here, which keeps their columns the same. KIERSORT has
// no source column: the loop body has to add sortCode, or it goes out empty. Returns the same
// statement so that calls can be chained.
Statement& warehouseColumns(Statement& s, const Context& c) {
    return s.returns(QStringLiteral("KIERUNEK"), c.types.warehouseCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(60)"))
        .returns(QStringLiteral("WSK"), QStringLiteral("VARCHAR(1)"))
        .returns(QStringLiteral("METODA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("PARTIE"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("RN"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KIERSORT"), c.types.warehouseCode);
}

// Stock of the year's item rows (TYPM 1) of one period and item.
QString itemStockSelect(const Context& c, const QString& item) {
    // The item argument is the name of a PSQL variable, not an item code: "PASORT" yields ASORT =
    // :PASORT. The procedure that embeds this loop must declare PROKMC, MAG, STAN and that
    // variable. A warehouse whose movements cancel out, such as 5 + 0 - 5, gives no row, and
    // neither does a NULL sum.
    return QStringLiteral("    FOR SELECT MAGAZYN, SUM(SP + PRZYCHODY - ROZCHODY) FROM ") +
           c.yearName(QStringLiteral("KAMA")) +
           QStringLiteral("\n      WHERE ROKMC = :PROKMC AND TYPM = 1 AND ASORT = :") + item +
           QStringLiteral("\n      GROUP BY MAGAZYN\n      INTO :MAG, :STAN\n    DO\n      IF (STAN <> 0) "
                          "THEN SUSPEND;");
}

} // namespace

// Lists the active warehouses for everyone, without a login check. A NULL in NIEAKTYWNY fails the
// = 0 test and hides the warehouse. The query has no ORDER BY, so a reader who needs an order must
// sort by KIERSORT.
QString P_LWYBKIERUNKI(const Context& c) {
    Statement s(QStringLiteral("P_LWYBKIERUNKI"));
    warehouseColumns(s, c)
        .line(QStringLiteral(
            "  FOR SELECT KIERUNEK, NAZWA, WSK, METODA, PARTIE, RN FROM KIERUNKI WHERE NIEAKTYWNY = 0"))
        .line(QStringLiteral("    INTO :KIERUNEK, :NAZWA, :WSK, :METODA, :PARTIE, :RN"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(sortCode(c))
        .line(QStringLiteral("    SUSPEND;"))
        .line(QStringLiteral("  END"));
    return s.text();
}

// Same list as P_LWYBKIERUNKI, cut down to what one login may see. UPRAWNIENI holds user numbers
// with a semicolon on both sides of each: user 12 gives ';12;', which is found in ';11;12;' but
// not in ';11;12', so the closing semicolon matters.
QString P_LWYBKIERUNKI_PRAWA(const Context& c) {
    Statement s(QStringLiteral("P_LWYBKIERUNKI_PRAWA"));
    s.param(QStringLiteral("PUSER"), QStringLiteral("VARCHAR(12)"));
    // XIDUZ and XADMIN are preset because a SELECT INTO that finds no row leaves its variables as
    // they were. For an unknown login XZNAK then becomes NULL, as joining text with NULL gives
    // NULL, and no warehouse matches. SYSDBA passes by name alone and needs no row in MYUSERS.
    warehouseColumns(s, c)
        .declare(QStringLiteral("XIDUZ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XADMIN"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XZNAK"), QStringLiteral("VARCHAR(14)"))
        .declare(QStringLiteral("XUPRAWNIENI"), QStringLiteral("VARCHAR(250)"))
        .line(QStringLiteral("  XIDUZ = NULL;"))
        .line(QStringLiteral("  XADMIN = 0;"))
        .line(
            QStringLiteral("  SELECT FIRST 1 IDUZ, COALESCE(USRADMIN, 0) FROM MYUSERS WHERE LOGUZ = :PUSER"))
        .line(QStringLiteral("    INTO :XIDUZ, :XADMIN;"))
        // Both semicolons belong to the marker: user 1 is not one of ";11;12;".
        .line(QStringLiteral("  XZNAK = ';' || XIDUZ || ';';"))
        .line(
            QStringLiteral("  FOR SELECT KIERUNEK, NAZWA, WSK, METODA, PARTIE, RN, UPRAWNIENI FROM KIERUNKI"))
        .line(QStringLiteral("    WHERE NIEAKTYWNY = 0"))
        .line(QStringLiteral("    INTO :KIERUNEK, :NAZWA, :WSK, :METODA, :PARTIE, :RN, :XUPRAWNIENI"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(sortCode(c))
        // The sibling program's rule: the database administrator's login sees every warehouse.
        .line(QStringLiteral(
            "    IF ((XZNAK IS NOT NULL AND POSITION(XZNAK IN COALESCE(XUPRAWNIENI, '')) > 0)"))
        .line(QStringLiteral("        OR XADMIN = 1 OR UPPER(PUSER) = 'SYSDBA') THEN"))
        .line(QStringLiteral("      SUSPEND;"))
        .line(QStringLiteral("  END"));
    return s.text();
}

// Free stock of one item in one warehouse. With 10 + 5 - 3 and 4 reserved the result is 8; if
// customer PKOD holds 3 of those 4, he gets 11. A PKOD of 0 or NULL skips the second step. The
// NULL test on XREZ keeps a customer without reservations from turning STAN into NULL. Without
// matching item rows STAN is NULL, not 0, and adding XREZ leaves it NULL.
QString P_STANKAMA(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_STANKAMA")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("CHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("STAN"), QStringLiteral("NUMERIC(9,3)"))
        .declare(QStringLiteral("XREZ"), QStringLiteral("NUMERIC(15,4)"))
        .line(QStringLiteral("  SELECT SUM(SP + PRZYCHODY - ROZCHODY - REZERWACJA) FROM ") +
              c.yearName(QStringLiteral("KAMA")))
        .line(
            QStringLiteral("    WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :PASORT"))
        .line(QStringLiteral("    INTO :STAN;"))
        // A customer sees what he reserved himself as available.
        .line(QStringLiteral("  IF (PKOD > 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    SELECT SUM(ILOSC) FROM REZERWACJA"))
        .line(
            QStringLiteral("      WHERE KOD = :PKOD AND STATUS = 0 AND MAGAZYN = :PMAG AND ASORT = :PASORT"))
        .line(QStringLiteral("      INTO :XREZ;"))
        .line(QStringLiteral("    IF (XREZ IS NOT NULL) THEN STAN = STAN + XREZ;"))
        .line(QStringLiteral("  END"));
    return s.text();
}

// Stock of a single batch, taken from the TYPM 2 rows, where the other stock queries read TYPM 1.
// Reservations are not subtracted, unlike in P_STANKAMA. An unknown or NULL batch gives NULL
// rather than 0.
QString P_STANKAMAP(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_STANKAMAP")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PPARTIA"), c.types.invoiceNumber)
        .returns(QStringLiteral("STAN"), QStringLiteral("NUMERIC(9,3)"))
        .line(QStringLiteral("  SELECT SUM(SP + PRZYCHODY - ROZCHODY) FROM ") +
              c.yearName(QStringLiteral("KAMA")))
        .line(
            QStringLiteral("    WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :PASORT"))
        .line(QStringLiteral("      AND PARTIA = :PPARTIA"))
        .line(QStringLiteral("    INTO :STAN;"));
    return s.text();
}

// Sums the table REZERWAS, not the REZERWACJA that P_STANKAMA reads, and filters by neither
// customer, status nor period. Without rows the result is NULL.
QString P_STANREZERWAS(const Context& c) {
    Statement s(QStringLiteral("P_STANREZERWAS"));
    s.param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .returns(QStringLiteral("STAN"), QStringLiteral("NUMERIC(9,3)"))
        .line(QStringLiteral("  SELECT SUM(ILOSC) FROM REZERWAS WHERE MAGAZYN = :PMAG AND ASORT = :PASORT"))
        .line(QStringLiteral("    INTO :STAN;"));
    return s.text();
}

// Stock per warehouse for an item and its substitutes. If A and B share a key, A has 5 in
// warehouse 1 and B has 2 in warehouse 2, the rows are 1/A/5 and 2/B/2.
QString P_STANASOP(const Context& c) {
    const QString kartas = c.yearName(QStringLiteral("KARTAS"));
    Statement s(c.yearName(QStringLiteral("P_STANASOP")));
    // The outer query sets ASORT, NAZWA, JM and UWAGI, and the inner loop repeats them on each
    // warehouse row. An item without a key sets ASORT by hand, since its lookup does not fetch it.
    // EXIT must end that branch: with a blank key the second loop would return every item whose
    // key is blank too.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .returns(QStringLiteral("MAG"), c.types.warehouseCode)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("STAN"), QStringLiteral("NUMERIC(13,3)"))
        .returns(QStringLiteral("UWAGI"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XASORTP"), c.types.itemCode)
        .line(QStringLiteral("  XASORTP = NULL;"))
        .line(QStringLiteral("  SELECT FIRST 1 ASORTP, NAZWA, JM, ATEST FROM ") + kartas +
              QStringLiteral(" WHERE ASORT = :PASORT"))
        .line(QStringLiteral("    INTO :XASORTP, :NAZWA, :JM, :UWAGI;"))
        .line(QStringLiteral("  IF (COALESCE(TRIM(XASORTP), '') = '') THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    ASORT = PASORT;"))
        .line(itemStockSelect(c, QStringLiteral("PASORT")))
        .line(QStringLiteral("    EXIT;"))
        .line(QStringLiteral("  END"))
        // The item and its substitutes: every item of the same substitute key.
        .line(QStringLiteral("  FOR SELECT ASORT, NAZWA, JM, ATEST FROM ") + kartas +
              QStringLiteral(" WHERE ASORTP = :XASORTP"))
        .line(QStringLiteral("    INTO :ASORT, :NAZWA, :JM, :UWAGI"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(itemStockSelect(c, QStringLiteral("ASORT")))
        .line(QStringLiteral("  END"));
    return s.text();
}

// Stock of one item per warehouse, only for those with WSK 'M' and CZY_RAZEM 1. It returns no
// grand total, so the caller adds up the rows. NIEAKTYWNY is not tested, so a warehouse missing
// from the lists above can still appear.
QString P_RAZEMMAG(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_RAZEMMAG")));
    // EXISTS only tests for a matching warehouse; a join would multiply the sums if KIERUNKI held
    // a code twice.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .returns(QStringLiteral("MAG"), c.types.warehouseCode)
        .returns(QStringLiteral("STAN"), QStringLiteral("NUMERIC(13,3)"))
        .line(QStringLiteral("  FOR SELECT K.MAGAZYN, SUM(K.SP + K.PRZYCHODY - K.ROZCHODY) FROM ") +
              c.yearName(QStringLiteral("KAMA")) + QStringLiteral(" K"))
        .line(QStringLiteral("    WHERE K.ROKMC = :PROKMC AND K.TYPM = 1 AND K.ASORT = :PASORT"))
        .line(QStringLiteral(
            "      AND EXISTS (SELECT 1 FROM KIERUNKI R WHERE R.KIERUNEK = K.MAGAZYN AND R.WSK = 'M'"))
        .line(QStringLiteral("                  AND R.CZY_RAZEM = 1)"))
        .line(QStringLiteral("    GROUP BY K.MAGAZYN"))
        .line(QStringLiteral("    INTO :MAG, :STAN"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    IF (STAN <> 0) THEN SUSPEND;"));
    return s.text();
}

} // namespace server::trade
