// The next number of a sales document of a kind, drawn from the document
// counters of LICZNIKDOK and written by the kind's number pattern of the
// "SPRZEDAZ" section, so that documents numbered by procedures and by the
// programs share their counters.
#include "server/trade/DiscountProcedureTexts.h"

namespace server::trade {

namespace {

QString parameter(const NumberSource& n, const QString& column, const QString& prefix, const QString& into) {
    return QStringLiteral("  SELECT FIRST 1 ") + column +
           QStringLiteral(" FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = '") + n.section +
           QStringLiteral("'\n    AND NAZWA = '") + prefix + QStringLiteral("' || TRIM(TRAILING FROM :") +
           n.kind + QStringLiteral(") INTO :") + into + u';';
}

// Looks the counter up by its key. A found counter is advanced in place and
// the number is the row's own new value, so that a draw never reuses what a
// concurrent transaction committed in between.
QString findCounter(const NumberSource& n, const QString& month) {
    const QString select = QStringLiteral("    SELECT FIRST 1 KLUCZ FROM LICZNIKDOK\n"
                                          "      WHERE ROK = :XROK AND NAZWA = :XNAZWA AND RDOK = :") +
                           n.kind + month;
    return QStringLiteral("    IF (XPOMAG = 1) THEN\n") + select +
           QStringLiteral(" AND MAG = :XMAG\n      ORDER BY KLUCZ INTO :XKLUCZ;\n    ELSE\n") + select +
           QStringLiteral(" AND REJ = :XREJ\n      ORDER BY KLUCZ INTO :XKLUCZ;\n");
}

} // namespace

void DeclareDocumentNumber(Statement& s, const Context& c) {
    s.declare(QStringLiteral("XROK"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XMC"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XNAZWA"), QStringLiteral("VARCHAR(15)"))
        .declare(QStringLiteral("XWZOR"), QStringLiteral("VARCHAR(50)"))
        .declare(QStringLiteral("XRN"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XP"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XREJ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XMAG"), c.types.warehouseCode)
        .declare(QStringLiteral("XPOMAG"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XKLUCZ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XLICZ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XCLICZ"), c.types.accountNumber)
        .declare(QStringLiteral("XNUMER"), QStringLiteral("VARCHAR(50)"))
        .declare(QStringLiteral("XWERSJA"), QStringLiteral("INTEGER"));
}

QString DocumentNumberSql(const NumberSource& n) {
    // The counter of the year, or of the month under monthly numbering.
    const QString lookup = QStringLiteral("  IF (XRN = 0) THEN\n  BEGIN\n") + findCounter(n, QString()) +
                           QStringLiteral("  END\n  ELSE\n  BEGIN\n") +
                           findCounter(n, QStringLiteral(" AND MC = :XMC")) + QStringLiteral("  END");
    QStringList l;
    l << QStringLiteral("  XMC = EXTRACT(MONTH FROM ") + n.date + QStringLiteral(");")
      << QStringLiteral("  XROK = EXTRACT(YEAR FROM ") + n.date + QStringLiteral(");")
      << QStringLiteral("  XNAZWA = TRIM(TRAILING FROM ") + n.kind + QStringLiteral(") || ") + n.counterYear +
             u';'
      << QStringLiteral("  XWZOR = NULL;")
      << parameter(n, QStringLiteral("PSTRING"), QStringLiteral("WZOR_"), QStringLiteral("XWZOR"))
      // A counter per register or per warehouse when the pattern names one.
      << QStringLiteral("  XREJ = 0; XMAG = ''; XPOMAG = 0;")
      << QStringLiteral("  EXECUTE PROCEDURE P_POS :XWZOR, 'REJ' RETURNING_VALUES :XP;")
      << QStringLiteral("  IF (XP > 0) THEN XREJ = COALESCE(") + n.reg + QStringLiteral(", 0);");
    if (n.perWarehouse)
        l << QStringLiteral("  EXECUTE PROCEDURE P_POS :XWZOR, 'MAG' RETURNING_VALUES :XP;")
          << QStringLiteral("  IF (XP > 0) THEN") << QStringLiteral("  BEGIN")
          << QStringLiteral("    XMAG = COALESCE(") + n.warehouse + QStringLiteral(", ''); XPOMAG = 1;")
          << QStringLiteral("  END");
    // Numbering through the year (0), else restarted every month.
    l << QStringLiteral("  XRN = NULL;")
      << parameter(n, QStringLiteral("PINTEGER"), QStringLiteral("RN_"), QStringLiteral("XRN"))
      << QStringLiteral("  XRN = COALESCE(XRN, 1);") << QStringLiteral("  XKLUCZ = NULL;") << lookup
      << QStringLiteral("  IF (XKLUCZ IS NULL) THEN")
      << QStringLiteral("  BEGIN")
      // A new counter is made only while the version row is locked, as the
      // programs make theirs: a second first draw waits for this one and
      // then meets an update conflict, so that its caller repeats the draw,
      // or finds the counter committed before it took the lock.
      << QStringLiteral("    FOR SELECT LP FROM WERSJA WHERE LP = 1 WITH LOCK INTO :XWERSJA DO XWERSJA = 1;")
      << lookup << QStringLiteral("  END") << QStringLiteral("  IF (XKLUCZ IS NOT NULL) THEN")
      << QStringLiteral("    UPDATE LICZNIKDOK SET LICZNIK = COALESCE(LICZNIK, 0) + 1 WHERE KLUCZ = :XKLUCZ")
      << QStringLiteral("      RETURNING LICZNIK INTO :XLICZ;") << QStringLiteral("  ELSE")
      << QStringLiteral("  BEGIN");
    // A new counter of a warehouse's own numbering carries the warehouse.
    l << (n.perWarehouse ? QStringLiteral("    IF (XRN <> 0) THEN XMAG = COALESCE(") + n.warehouse +
                               QStringLiteral(", '');")
                         : QStringLiteral("    XMAG = COALESCE(") + n.warehouse + QStringLiteral(", '');"))
      << QStringLiteral(
             "    INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, MC, DATA, LICZNIK, TYP, TYPLICZ)")
      << QStringLiteral("      VALUES (:XROK, :XNAZWA, :") + n.kind +
             QStringLiteral(", :XREJ, :XMAG, :XMC, :") + n.date + QStringLiteral(", 1, 'S', 'R');")
      << QStringLiteral("    XLICZ = 1;")
      << QStringLiteral("  END")
      // Five digits with leading zeros; a counter past 99999 keeps all its digits.
      << QStringLiteral("  IF (XLICZ > 99999) THEN") << QStringLiteral("    XCLICZ = XLICZ;")
      << QStringLiteral("  ELSE")
      << QStringLiteral("    EXECUTE PROCEDURE P_KODDOKONTA '?????', :XLICZ, '?' RETURNING_VALUES :XCLICZ;")
      << QStringLiteral("  XNUMER = XWZOR;")
      << QStringLiteral("  EXECUTE PROCEDURE P_STUFF :XNUMER, '[LICZ5]', :XCLICZ RETURNING_VALUES :XNUMER;")
      << QStringLiteral("  EXECUTE PROCEDURE P_STUFF :XNUMER, '[MC]', LPAD(CAST(XMC AS VARCHAR(2)), 2, '0')")
      << QStringLiteral("    RETURNING_VALUES :XNUMER;")
      << QStringLiteral("  EXECUTE PROCEDURE P_STUFF :XNUMER, '[ROK2]',")
      << QStringLiteral(
             "    SUBSTRING(LPAD(CAST(XROK AS VARCHAR(4)), 4, '0') FROM 3 FOR 2) RETURNING_VALUES :XNUMER;")
      << QStringLiteral("  EXECUTE PROCEDURE P_STUFF :XNUMER, '[REJ]', TRIM(COALESCE(CAST(") + n.reg +
             QStringLiteral(" AS VARCHAR(11)), ''))")
      << QStringLiteral("    RETURNING_VALUES :XNUMER;");
    if (n.perWarehouse)
        l << QStringLiteral("  EXECUTE PROCEDURE P_STUFF :XNUMER, '[MAG]', TRIM(TRAILING FROM COALESCE(") +
                 n.warehouse + QStringLiteral(", ''))")
          << QStringLiteral("    RETURNING_VALUES :XNUMER;");
    l << QStringLiteral("  ") + n.out + QStringLiteral(" = TRIM(TRAILING FROM XNUMER);");
    return l.join(u'\n');
}

QString P_USTALNUMFAK(const Context& c) {
    Statement s(QStringLiteral("P_USTALNUMFAK"));
    s.param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("RDOK"), QStringLiteral("VARCHAR(4)"))
        .param(QStringLiteral("PREJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber);
    DeclareDocumentNumber(s, c);
    NumberSource n;
    n.section = QStringLiteral("SPRZEDAZ");
    n.date = QStringLiteral("PDATA");
    n.kind = QStringLiteral("RDOK");
    n.reg = QStringLiteral("PREJ");
    n.warehouse = QStringLiteral("PMAG");
    n.counterYear = QStringLiteral("LPAD(CAST(XROK AS VARCHAR(4)), 4, '0')");
    n.perWarehouse = true;
    n.out = QStringLiteral("NUMFAK");
    s.line(DocumentNumberSql(n)).line(QStringLiteral("  SUSPEND;"));
    return s.text();
}

} // namespace server::trade
