// The next number of a sales document of a kind, drawn from the document
// counters of LICZNIKDOK and written by the kind's number pattern of the
// "SPRZEDAZ" section, so that documents numbered by procedures and by the
// programs share their counters.
#include "server/trade/DiscountProcedureTexts.h"

namespace server::trade {

namespace {

QString parameter(const QString& column, const QString& prefix, const QString& into) {
    return QStringLiteral("  SELECT FIRST 1 ") + column +
           QStringLiteral(" FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'SPRZEDAZ'\n"
                          "    AND NAZWA = '") +
           prefix + QStringLiteral("' || TRIM(TRAILING FROM :RDOK) INTO :") + into + u';';
}

// Looks the counter up by its key. A found counter is advanced in place and
// the number is the row's own new value, so that a draw never reuses what a
// concurrent transaction committed in between.
QString findCounter(const QString& month) {
    const QString select = QStringLiteral("    SELECT FIRST 1 KLUCZ FROM LICZNIKDOK\n"
                                          "      WHERE ROK = :XROK AND NAZWA = :XNAZWA AND RDOK = :RDOK") +
                           month;
    return QStringLiteral("    IF (XPOMAG = 1) THEN\n") + select +
           QStringLiteral(" AND MAG = :XMAG\n      ORDER BY KLUCZ INTO :XKLUCZ;\n    ELSE\n") + select +
           QStringLiteral(" AND REJ = :XREJ\n      ORDER BY KLUCZ INTO :XKLUCZ;\n");
}

} // namespace

QString P_USTALNUMFAK(const Context& c) {
    // The counter of the year, or of the month under monthly numbering.
    const QString lookup = QStringLiteral("  IF (XRN = 0) THEN\n  BEGIN\n") + findCounter(QString()) +
                           QStringLiteral("  END\n  ELSE\n  BEGIN\n") +
                           findCounter(QStringLiteral(" AND MC = :XMC")) + QStringLiteral("  END");
    Statement s(QStringLiteral("P_USTALNUMFAK"));
    s.param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("RDOK"), QStringLiteral("VARCHAR(4)"))
        .param(QStringLiteral("PREJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .declare(QStringLiteral("XROK"), QStringLiteral("INTEGER"))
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
        .declare(QStringLiteral("XWERSJA"), QStringLiteral("INTEGER"))
        .line(QStringLiteral("  XMC = EXTRACT(MONTH FROM PDATA);"))
        .line(QStringLiteral("  XROK = EXTRACT(YEAR FROM PDATA);"))
        .line(
            QStringLiteral("  XNAZWA = TRIM(TRAILING FROM RDOK) || LPAD(CAST(XROK AS VARCHAR(4)), 4, '0');"))
        .line(QStringLiteral("  XWZOR = NULL;"))
        .line(parameter(QStringLiteral("PSTRING"), QStringLiteral("WZOR_"), QStringLiteral("XWZOR")))
        // A counter per register or per warehouse when the pattern names one.
        .line(QStringLiteral("  XREJ = 0; XMAG = ''; XPOMAG = 0;"))
        .line(QStringLiteral("  EXECUTE PROCEDURE P_POS :XWZOR, 'REJ' RETURNING_VALUES :XP;"))
        .line(QStringLiteral("  IF (XP > 0) THEN XREJ = COALESCE(PREJ, 0);"))
        .line(QStringLiteral("  EXECUTE PROCEDURE P_POS :XWZOR, 'MAG' RETURNING_VALUES :XP;"))
        .line(QStringLiteral("  IF (XP > 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    XMAG = COALESCE(PMAG, ''); XPOMAG = 1;"))
        .line(QStringLiteral("  END"))
        // Numbering through the year (0), else restarted every month.
        .line(QStringLiteral("  XRN = NULL;"))
        .line(parameter(QStringLiteral("PINTEGER"), QStringLiteral("RN_"), QStringLiteral("XRN")))
        .line(QStringLiteral("  XRN = COALESCE(XRN, 1);"))
        .line(QStringLiteral("  XKLUCZ = NULL;"))
        .line(lookup)
        .line(QStringLiteral("  IF (XKLUCZ IS NULL) THEN"))
        .line(QStringLiteral("  BEGIN"))
        // A new counter is made only while the version row is locked, as the
        // programs make theirs: a second first draw waits for this one and
        // then meets an update conflict, so that its caller repeats the draw,
        // or finds the counter committed before it took the lock.
        .line(QStringLiteral(
            "    FOR SELECT LP FROM WERSJA WHERE LP = 1 WITH LOCK INTO :XWERSJA DO XWERSJA = 1;"))
        .line(lookup)
        .line(QStringLiteral("  END"))
        .line(QStringLiteral("  IF (XKLUCZ IS NOT NULL) THEN"))
        .line(QStringLiteral(
            "    UPDATE LICZNIKDOK SET LICZNIK = COALESCE(LICZNIK, 0) + 1 WHERE KLUCZ = :XKLUCZ"))
        .line(QStringLiteral("      RETURNING LICZNIK INTO :XLICZ;"))
        .line(QStringLiteral("  ELSE"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    IF (XRN <> 0) THEN XMAG = COALESCE(PMAG, '');"))
        .line(QStringLiteral(
            "    INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, MC, DATA, LICZNIK, TYP, TYPLICZ)"))
        .line(
            QStringLiteral("      VALUES (:XROK, :XNAZWA, :RDOK, :XREJ, :XMAG, :XMC, :PDATA, 1, 'S', 'R');"))
        .line(QStringLiteral("    XLICZ = 1;"))
        .line(QStringLiteral("  END"))
        // Five digits with leading zeros; a counter past 99999 keeps all its digits.
        .line(QStringLiteral("  IF (XLICZ > 99999) THEN"))
        .line(QStringLiteral("    XCLICZ = XLICZ;"))
        .line(QStringLiteral("  ELSE"))
        .line(QStringLiteral(
            "    EXECUTE PROCEDURE P_KODDOKONTA '?????', :XLICZ, '?' RETURNING_VALUES :XCLICZ;"))
        .line(QStringLiteral("  XNUMER = XWZOR;"))
        .line(QStringLiteral(
            "  EXECUTE PROCEDURE P_STUFF :XNUMER, '[LICZ5]', :XCLICZ RETURNING_VALUES :XNUMER;"))
        .line(QStringLiteral(
            "  EXECUTE PROCEDURE P_STUFF :XNUMER, '[MC]', LPAD(CAST(XMC AS VARCHAR(2)), 2, '0')"))
        .line(QStringLiteral("    RETURNING_VALUES :XNUMER;"))
        .line(QStringLiteral("  EXECUTE PROCEDURE P_STUFF :XNUMER, '[ROK2]',"))
        .line(QStringLiteral(
            "    SUBSTRING(LPAD(CAST(XROK AS VARCHAR(4)), 4, '0') FROM 3 FOR 2) RETURNING_VALUES :XNUMER;"))
        .line(QStringLiteral(
            "  EXECUTE PROCEDURE P_STUFF :XNUMER, '[REJ]', TRIM(COALESCE(CAST(PREJ AS VARCHAR(11)), ''))"))
        .line(QStringLiteral("    RETURNING_VALUES :XNUMER;"))
        .line(QStringLiteral(
            "  EXECUTE PROCEDURE P_STUFF :XNUMER, '[MAG]', TRIM(TRAILING FROM COALESCE(PMAG, ''))"))
        .line(QStringLiteral("    RETURNING_VALUES :XNUMER;"))
        .line(QStringLiteral("  NUMFAK = TRIM(TRAILING FROM XNUMER);"))
        .line(QStringLiteral("  SUSPEND;"));
    return s.text();
}

} // namespace server::trade
