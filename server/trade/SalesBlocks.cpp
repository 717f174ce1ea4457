// The sales blocks of one evaluation date: customers whose settlement items
// leave a positive balance get a block row for each sales invoice overdue by
// at least the given days; earlier blocks of invoices paid since are lifted.
#include "server/trade/DiscountProcedureTexts.h"

namespace server::trade {

QString P_BLFA(const Context& c) {
    Statement s(QStringLiteral("P_BLFA"));
    s.param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDNI"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("SALDO"), QStringLiteral("NUMERIC(18,2)"))
        .declare(QStringLiteral("DNI"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("SALDOFA"), QStringLiteral("NUMERIC(18,2)"))
        .declare(QStringLiteral("KOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("ROBR"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATE"))
        .declare(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .declare(QStringLiteral("TERM_ZAPL"), QStringLiteral("DATE"))
        .declare(QStringLiteral("WARTOSC"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("ZAPLATA"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XGRUPA"), QStringLiteral("VARCHAR(3)"))
        // A rerun for the same date replaces that date's blocks.
        .line(QStringLiteral("  DELETE FROM BLOKADY WHERE DATA = :PDATA;"))
        // Work rows an interrupted run of this caller left behind in older databases.
        .line(QStringLiteral("  DELETE FROM TEMP_BLFA WHERE KOMPUTER = :PKOMP;"))
        .line(QStringLiteral("  XKOD = 0;"))
        // Each invoice's row brings its customer's balance over all his items
        // (paid and overpaid ones too, each rounded to the cent as it is
        // summed), so that his overdue invoices are blocked as they are met:
        // no work rows are written to collect them until the balance is known.
        .line(QStringLiteral("  FOR SELECT KOD, ROBR, DATA_FAKTURY, NUMFAK, TERM_ZAPL, WARTOSC, ZAPLATA,"))
        .line(QStringLiteral("        SUM(SALDOFA) OVER (PARTITION BY KOD)"))
        .line(QStringLiteral(
            "      FROM (SELECT KOD, ROBR, DATA_FAKTURY, NUMFAK, MAX(TERM_ZAPL) AS TERM_ZAPL,"))
        .line(QStringLiteral("          SUM(WARTOSC) AS WARTOSC, SUM(ZAPLATA) AS ZAPLATA,"))
        .line(QStringLiteral(
            "          CAST(COALESCE(SUM(WARTOSC), 0) - COALESCE(SUM(ZAPLATA), 0) AS NUMERIC(18,2)) "
            "AS SALDOFA"))
        .line(QStringLiteral("        FROM ZAPLATY"))
        .line(QStringLiteral("        WHERE WSK_ARCH <> 9 AND KOD > 0 AND DATA_FAKTURY <= :PDATA AND "
                             "DATA_ZAPL <= :PDATA"))
        .line(QStringLiteral("        GROUP BY KOD, ROBR, DATA_FAKTURY, NUMFAK)"))
        // The blocks of one customer are written in the order of his invoices.
        .line(QStringLiteral("      ORDER BY KOD, ROBR, DATA_FAKTURY, NUMFAK"))
        .line(QStringLiteral(
            "      INTO :KOD, :ROBR, :DATA_FAKTURY, :NUMFAK, :TERM_ZAPL, :WARTOSC, :ZAPLATA, :SALDO"))
        .line(QStringLiteral("  DO BEGIN"))
        .line(QStringLiteral("    IF (ROBR = 2 AND WARTOSC > 0) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      DNI = PDATA - TERM_ZAPL;"))
        .line(QStringLiteral("      SALDOFA = COALESCE(WARTOSC, 0) - COALESCE(ZAPLATA, 0);"))
        .line(QStringLiteral("      IF (SALDOFA > 0 AND DNI >= PDNI AND SALDO > 0) THEN"))
        .line(QStringLiteral("      BEGIN"))
        // The customer's group, read once for his first block.
        .line(QStringLiteral("        IF (KOD <> XKOD) THEN"))
        .line(QStringLiteral("        BEGIN"))
        .line(QStringLiteral("          XGRUPA = '';"))
        .line(QStringLiteral("          SELECT FIRST 1 GRUPA FROM KARTOD WHERE KOD = :KOD INTO :XGRUPA;"))
        .line(QStringLiteral("          XKOD = KOD;"))
        .line(QStringLiteral("        END"))
        .line(QStringLiteral("        INSERT INTO BLOKADY (DATA, KOD, DATA_FAKTURY, NR_FAKTURY, TERM_ZAPL, "
                             "DNI_ZWLOKI, SALDO_FA,"))
        .line(QStringLiteral("            STATUS, STATUS2, DATA_ZDJECIA, GRUPA)"))
        .line(QStringLiteral("          VALUES (:PDATA, :KOD, :DATA_FAKTURY, :NUMFAK, :TERM_ZAPL, :DNI, "
                             ":SALDOFA, 1, 0, :PDATA0, :XGRUPA);"))
        .line(QStringLiteral("      END"))
        // A paid invoice lifts its earlier blocks; it is never one blocked in this run.
        .line(QStringLiteral("      IF (SALDOFA <= 0) THEN"))
        .line(QStringLiteral("        UPDATE BLOKADY SET STATUS = 2, DATA_ZDJECIA = :PDATA"))
        .line(QStringLiteral("          WHERE KOD = :KOD AND DATA_FAKTURY = :DATA_FAKTURY AND NR_FAKTURY = "
                             ":NUMFAK;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("  END"));
    return s.text();
}

} // namespace server::trade
