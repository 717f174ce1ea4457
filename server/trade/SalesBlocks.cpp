// The sales blocks of one evaluation date: customers whose settlement items
// leave a positive balance get a block row for each sales invoice overdue by
// at least the given days; earlier blocks of invoices paid since are lifted.
#include "server/trade/DiscountProcedureTexts.h"

namespace server::trade {

namespace {

// The finished contractor's blocks of this run go again when his balance
// over all his items is not positive.
QString unblockFinishedContractor() {
    return QStringLiteral("    IF (BLOCKED = 1 AND SALDO <= 0) THEN\n"
                          "      DELETE FROM BLOKADY WHERE DATA = :PDATA AND KOD = :XKOD;");
}

} // namespace

QString P_BLFA(const Context& c) {
    Statement s(QStringLiteral("P_BLFA"));
    s.param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDNI"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("GKOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("BLOCKED"), QStringLiteral("INTEGER"))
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
        .line(QStringLiteral("  GKOD = 0;"))
        .line(QStringLiteral("  SALDO = 0;"))
        .line(QStringLiteral("  BLOCKED = 0;"))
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
        .line(QStringLiteral("  ") + unblockFinishedContractor().replace(u'\n', QStringLiteral("\n  ")))
        .line(QStringLiteral("      XKOD = KOD;"))
        .line(QStringLiteral("      SALDO = 0;"))
        .line(QStringLiteral("      BLOCKED = 0;"))
        .line(QStringLiteral("    END"))
        // Every item counts in the balance, paid and overpaid ones too.
        .line(QStringLiteral("    SALDO = SALDO + SALDOFA;"))
        .line(QStringLiteral("    IF (ROBR = 2 AND WARTOSC > 0) THEN"))
        .line(QStringLiteral("    BEGIN"))
        // An overdue invoice is blocked as it is met, in the order of the
        // invoices: most customers with one keep it, and no work rows are
        // written to hold it until the balance is known.
        .line(QStringLiteral("      IF (SALDOFA > 0 AND DNI >= PDNI) THEN"))
        .line(QStringLiteral("      BEGIN"))
        .line(QStringLiteral("        IF (KOD <> GKOD) THEN"))
        .line(QStringLiteral("        BEGIN"))
        .line(QStringLiteral("          XGRUPA = '';"))
        .line(QStringLiteral("          SELECT FIRST 1 GRUPA FROM KARTOD WHERE KOD = :KOD INTO :XGRUPA;"))
        .line(QStringLiteral("          GKOD = KOD;"))
        .line(QStringLiteral("        END"))
        .line(QStringLiteral("        INSERT INTO BLOKADY (DATA, KOD, DATA_FAKTURY, NR_FAKTURY, TERM_ZAPL, "
                             "DNI_ZWLOKI, SALDO_FA,"))
        .line(QStringLiteral("            STATUS, STATUS2, DATA_ZDJECIA, GRUPA)"))
        .line(QStringLiteral("          VALUES (:PDATA, :KOD, :DATA_FAKTURY, :NUMFAK, :TERM_ZAPL, :DNI, "
                             ":SALDOFA, 1, 0, :PDATA0, :XGRUPA);"))
        .line(QStringLiteral("        BLOCKED = 1;"))
        .line(QStringLiteral("      END"))
        // A paid invoice lifts its earlier blocks; never one blocked in this
        // run, which is an unpaid group of the same key.
        .line(QStringLiteral("      IF (SALDOFA <= 0) THEN"))
        .line(QStringLiteral("        UPDATE BLOKADY SET STATUS = 2, DATA_ZDJECIA = :PDATA"))
        .line(QStringLiteral("          WHERE KOD = :KOD AND DATA_FAKTURY = :DATA_FAKTURY AND NR_FAKTURY = "
                             ":NUMFAK;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("  END"))
        .line(unblockFinishedContractor());
    return s.text();
}

} // namespace server::trade
