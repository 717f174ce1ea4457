// The sales blocks of one evaluation date: customers whose settlement items
// leave a positive balance get a block row for each sales invoice overdue by
// at least the given days; earlier blocks of invoices paid since are lifted.
#include "server/trade/DiscountProcedureTexts.h"

namespace server::trade {

namespace {

// The collected overdue invoices of the contractor just finished (the work
// rows after FIRSTKLUCZ up to KLUCZ) become his block rows when his balance
// over all his items is positive. Both bounds keep the index search to his
// own keys: the deleted rows of earlier runs stay in the index while an
// older transaction of any workstation is open.
QString blockFinishedContractor() {
    return QStringLiteral(
        "    IF (SALDO > 0 AND XKOD > 0) THEN\n"
        "    BEGIN\n"
        "      XGRUPA = '';\n"
        "      SELECT FIRST 1 GRUPA FROM KARTOD WHERE KOD = :XKOD INTO :XGRUPA;\n"
        "      INSERT INTO BLOKADY (DATA, KOD, DATA_FAKTURY, NR_FAKTURY, TERM_ZAPL, DNI_ZWLOKI, SALDO_FA,\n"
        "          STATUS, STATUS2, DATA_ZDJECIA, GRUPA)\n"
        "        SELECT :PDATA, :XKOD, DATA_FAKTURY, NUMFAK, TERM_ZAPL, DNI_ZWLOKI, SALDO, 1, 0, :PDATA0, "
        ":XGRUPA\n"
        "        FROM TEMP_BLFA WHERE KOMPUTER = :PKOMP AND KLUCZ > :FIRSTKLUCZ AND KLUCZ <= :KLUCZ\n"
        "        ORDER BY KLUCZ;\n"
        "    END\n");
}

} // namespace

QString P_BLFA(const Context& c) {
    Statement s(QStringLiteral("P_BLFA"));
    s.param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDNI"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("SALDO"), QStringLiteral("NUMERIC(18,2)"))
        .declare(QStringLiteral("KLUCZ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("FIRSTKLUCZ"), QStringLiteral("INTEGER"))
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
        .line(QStringLiteral("  XKOD = 0;"))
        .line(QStringLiteral("  SALDO = 0;"))
        .line(QStringLiteral("  KLUCZ = 0;"))
        .line(QStringLiteral("  FIRSTKLUCZ = 0;"))
        // Rows an interrupted earlier run of this caller left behind.
        .line(QStringLiteral("  DELETE FROM TEMP_BLFA WHERE KOMPUTER = :PKOMP;"))
        // The groups of one contractor come together: the loop relies on the order.
        .line(QStringLiteral("  FOR SELECT KOD, ROBR, DATA_FAKTURY, NUMFAK, MAX(TERM_ZAPL), SUM(WARTOSC), "
                             "SUM(ZAPLATA)"))
        .line(QStringLiteral("      FROM ZAPLATY"))
        .line(QStringLiteral("      WHERE WSK_ARCH <> 9 AND KOD > 0 AND DATA_FAKTURY <= :PDATA AND "
                             "DATA_ZAPL <= :PDATA"))
        .line(QStringLiteral("      GROUP BY KOD, ROBR, DATA_FAKTURY, NUMFAK"))
        .line(QStringLiteral("      ORDER BY KOD, ROBR, DATA_FAKTURY, NUMFAK"))
        .line(
            QStringLiteral("      INTO :KOD, :ROBR, :DATA_FAKTURY, :NUMFAK, :TERM_ZAPL, :WARTOSC, :ZAPLATA"))
        .line(QStringLiteral("  DO BEGIN"))
        .line(QStringLiteral("    DNI = PDATA - TERM_ZAPL;"))
        .line(QStringLiteral("    SALDOFA = COALESCE(WARTOSC, 0) - COALESCE(ZAPLATA, 0);"))
        .line(QStringLiteral("    IF (KOD <> XKOD) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(blockFinishedContractor().chopped(1))
        // The finished contractor's rows stay until the end: deleting them
        // here would leave each next delete to step over all the rows deleted
        // before it in this transaction, a cost growing with the square of
        // the contractors.
        .line(QStringLiteral("      FIRSTKLUCZ = KLUCZ;"))
        .line(QStringLiteral("      XKOD = KOD;"))
        .line(QStringLiteral("      SALDO = 0;"))
        .line(QStringLiteral("    END"))
        // Every item counts in the balance, paid and overpaid ones too.
        .line(QStringLiteral("    SALDO = SALDO + SALDOFA;"))
        .line(QStringLiteral("    IF (ROBR = 2 AND WARTOSC > 0) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      IF (SALDOFA > 0 AND DNI >= PDNI) THEN"))
        .line(QStringLiteral("      BEGIN"))
        .line(QStringLiteral("        KLUCZ = KLUCZ + 1;"))
        .line(QStringLiteral(
            "        INSERT INTO TEMP_BLFA (KOMPUTER, KLUCZ, KOD, DATA_FAKTURY, TERM_ZAPL, NUMFAK, "
            "SALDO, DNI_ZWLOKI)"))
        .line(QStringLiteral(
            "          VALUES (:PKOMP, :KLUCZ, :KOD, :DATA_FAKTURY, :TERM_ZAPL, :NUMFAK, :SALDOFA, "
            ":DNI);"))
        .line(QStringLiteral("      END"))
        .line(QStringLiteral("      IF (SALDOFA <= 0) THEN"))
        .line(QStringLiteral("        UPDATE BLOKADY SET STATUS = 2, DATA_ZDJECIA = :PDATA"))
        .line(QStringLiteral("          WHERE KOD = :KOD AND DATA_FAKTURY = :DATA_FAKTURY AND NR_FAKTURY = "
                             ":NUMFAK;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("  END"))
        .line(blockFinishedContractor().chopped(1))
        // The work rows are this caller's alone: none is left behind.
        .line(QStringLiteral("  DELETE FROM TEMP_BLFA WHERE KOMPUTER = :PKOMP;"));
    return s.text();
}

} // namespace server::trade
