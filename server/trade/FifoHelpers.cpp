// Two helpers of the FIFO valuation: the purchase value behind a sales
// correction, and evidence prices written onto a month's stock lines.
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

// Builds two year-bound Firebird procedures around the stock lines in $MAGA, neither of which uses
// SUSPEND, so both are meant for EXECUTE PROCEDURE. The first returns the purchase value and
// quantity behind a customer's invoice and item, following a correction back to the document it
// corrects. The second goes through one month's lines and writes an evidence price onto each. They
// do not call each other.
QString P_FIFOKOR(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_FIFOKOR")));
    // Both outputs are 0 when no line matches. For a correction of -2 pieces to an invoice of 10
    // pieces worth 100.00, the result is 100.00 and 10, not the correction's own figures. The
    // search in $MAGAP starts when the value is 0, even if a quantity was found, and replaces both
    // outputs, so value and quantity come from the same table.
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PNUMFAK"), c.types.invoiceNumber)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .returns(QStringLiteral("MWART"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("SILOSC"), QStringLiteral("NUMERIC(12,3)"))
        .declare(QStringLiteral("XTYPM"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XNUMPOFAK"), c.types.invoiceNumber)
        .declare(QStringLiteral("XWART"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("XILOSC"), QStringLiteral("NUMERIC(12,3)"));
    // A correction line (TYPM 0) is worth what the lines of the document it
    // corrects were, this year or, when they carry no value here, last year.
    s.line(WithYearTables(c,
                          "  MWART = 0;\n"
                          "  SILOSC = 0;\n"
                          "  FOR SELECT TYPM, NUMPOFAK, SUM(WART_ZAK), SUM(ILOSC) FROM $MAGA\n"
                          "      WHERE TYPS = 1 AND KOD = :PKOD AND NUMFAK = :PNUMFAK AND ASORT = :PASORT\n"
                          "      GROUP BY TYPM, NUMPOFAK\n"
                          "      INTO :XTYPM, :XNUMPOFAK, :XWART, :XILOSC\n"
                          "  DO\n"
                          "  BEGIN\n"
                          "    MWART = COALESCE(XWART, 0);\n"
                          "    SILOSC = COALESCE(XILOSC, 0);\n"
                          "    IF (XTYPM = 0) THEN\n"
                          "    BEGIN\n"
                          "      SELECT COALESCE(SUM(WART_ZAK), 0), COALESCE(SUM(ILOSC), 0) FROM $MAGA\n"
                          "        WHERE NUMFAK = :XNUMPOFAK AND KOD = :PKOD AND ASORT = :PASORT\n"
                          "        INTO :MWART, :SILOSC;\n"
                          "      IF (MWART = 0) THEN\n"
                          "        SELECT COALESCE(SUM(WART_ZAK), 0), COALESCE(SUM(ILOSC), 0) FROM $MAGAP\n"
                          "          WHERE NUMFAK = :XNUMPOFAK AND KOD = :PKOD AND ASORT = :PASORT\n"
                          "          INTO :MWART, :SILOSC;\n"
                          "    END\n"
                          "  END"));
    return s.text();
}

// Overwrites CENA_EWID on every line of the month PROKMC, including prices already there, and
// returns nothing.
QString P_WYCMAGA_CEWID(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_WYCMAGA_CEWID")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XKLUCZ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(12,4)"));
    // XCENA is cleared for each line because a SELECT INTO that finds no row leaves the variable
    // as it was; without this the line would get the previous item's price. A line without a price
    // is written as 0, not NULL. The update goes by KLUCZ, taken from the line being read.
    s.line(WithYearTables(c, "  FOR SELECT KLUCZ, ASORT, DATA_DWP FROM $MAGA WHERE ROKMC = :PROKMC\n"
                             "      INTO :XKLUCZ, :XASORT, :XDATA\n"
                             "  DO\n"
                             "  BEGIN\n"
                             "    XCENA = NULL;\n"
                             "    SELECT FIRST 1 CENA FROM P_LASTCEWID(:XASORT, :XDATA) INTO :XCENA;\n"
                             "    UPDATE $MAGA SET CENA_EWID = COALESCE(:XCENA, 0) WHERE KLUCZ = :XKLUCZ;\n"
                             "  END"));
    return s.text();
}

} // namespace server::trade
