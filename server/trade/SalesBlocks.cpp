// The sales blocks of one evaluation date: customers whose settlement items
// leave a positive balance get a block row for each sales invoice overdue by
// at least the given days; earlier blocks of invoices paid since are lifted.
//
// The date's rows already in BLOKADY are walked beside the computed blocks,
// both in the order of customer, invoice date and number: a row equal to its
// block is left as it is, one that differs is updated, a missing one is
// inserted and a row without a block goes. A rerun for the same date thus
// leaves the rows a fresh run would, and writes only what changed.
#include "server/trade/DiscountProcedureTexts.h"

namespace server::trade {

namespace {

const QString kOldColumns = QStringLiteral(
    "KOD, DATA_FAKTURY, NR_FAKTURY, TERM_ZAPL, DNI_ZWLOKI, SALDO_FA, STATUS, STATUS2, DATA_ZDJECIA, GRUPA");

// The next of the date's earlier rows, or OLD_END 1 past the last.
QString fetchOldRow(const QString& indent) {
    QStringList into{QStringLiteral(":OLD_KEY")};
    for (const QString& column : kOldColumns.split(QStringLiteral(", ")))
        into << QStringLiteral(":OLD_") + column;
    return indent + QStringLiteral("FETCH OLD_ROWS INTO ") + into.join(QStringLiteral(", ")) + u';' + u'\n' +
           indent + QStringLiteral("OLD_END = IIF(ROW_COUNT = 0, 1, 0);");
}

// Deletes the earlier rows, in their order, as long as the condition holds.
QString dropOldRowsWhile(const QString& condition, const QString& indent) {
    return indent + QStringLiteral("WHILE (OLD_END = 0 AND (") + condition + QStringLiteral(")) DO\n") +
           indent + QStringLiteral("BEGIN\n") + indent +
           QStringLiteral("  DELETE FROM BLOKADY WHERE RDB$DB_KEY = :OLD_KEY;\n") +
           fetchOldRow(indent + QStringLiteral("  ")) + u'\n' + indent + QStringLiteral("END");
}

// The finished contractor's blocks of this run go again when his balance
// over all his items is not positive.
QString unblockFinishedContractor(const QString& indent) {
    return indent + QStringLiteral("IF (BLOCKED = 1 AND SALDO <= 0) THEN\n") + indent +
           QStringLiteral("  DELETE FROM BLOKADY WHERE DATA = :PDATA AND KOD = :XKOD;");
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
        .declare(QStringLiteral("OLD_END"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("OLD_KEY"), QStringLiteral("CHAR(8) CHARACTER SET OCTETS"));
    for (const QString& column : kOldColumns.split(QStringLiteral(", ")))
        s.declare(QStringLiteral("OLD_") + column, QStringLiteral("TYPE OF COLUMN BLOKADY.") + column);
    // Sorted when opened (KOD + 0 keeps an index from giving the order), so
    // the rows this run inserts are never met again; "<" below compares as
    // this order does, empty values first.
    s.cursor(
         QStringLiteral("OLD_ROWS"),
         QStringLiteral("SELECT RDB$DB_KEY AS ROW_KEY, ") + kOldColumns +
             QStringLiteral(" FROM BLOKADY WHERE DATA = :PDATA ORDER BY KOD + 0 NULLS FIRST, DATA_FAKTURY "
                            "NULLS FIRST, NR_FAKTURY NULLS FIRST, KLUCZ"))
        // Work rows an interrupted run of this caller left behind in older databases.
        .line(QStringLiteral("  DELETE FROM TEMP_BLFA WHERE KOMPUTER = :PKOMP;"))
        .line(QStringLiteral("  XKOD = 0;"))
        .line(QStringLiteral("  GKOD = 0;"))
        .line(QStringLiteral("  SALDO = 0;"))
        .line(QStringLiteral("  BLOCKED = 0;"))
        .line(QStringLiteral("  OPEN OLD_ROWS;"))
        .line(fetchOldRow(QStringLiteral("  ")))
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
        // Earlier rows of the finished contractor left without a block, and
        // of contractors without items, go.
        .line(dropOldRowsWhile(QStringLiteral("OLD_KOD IS NULL OR OLD_KOD < KOD"), QStringLiteral("      ")))
        .line(unblockFinishedContractor(QStringLiteral("      ")))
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
        .line(dropOldRowsWhile(
            QStringLiteral(
                "OLD_KOD IS NULL OR OLD_KOD < KOD OR (OLD_KOD = KOD AND (OLD_DATA_FAKTURY IS NULL "
                "OR OLD_DATA_FAKTURY < DATA_FAKTURY OR (OLD_DATA_FAKTURY = DATA_FAKTURY AND NUMFAK "
                "IS NOT NULL AND (OLD_NR_FAKTURY IS NULL OR OLD_NR_FAKTURY < NUMFAK))))"),
            QStringLiteral("        ")))
        .line(QStringLiteral(
            "        IF (OLD_END = 0 AND OLD_KOD = KOD AND OLD_DATA_FAKTURY = DATA_FAKTURY AND "
            "OLD_NR_FAKTURY IS NOT DISTINCT FROM NUMFAK) THEN"))
        .line(QStringLiteral("        BEGIN"))
        // Texts compare equal with trailing blanks: their lengths tell them apart.
        .line(QStringLiteral("          IF (OLD_TERM_ZAPL IS DISTINCT FROM TERM_ZAPL OR OLD_DNI_ZWLOKI IS "
                             "DISTINCT FROM DNI OR OLD_SALDO_FA IS DISTINCT FROM SALDOFA"))
        .line(
            QStringLiteral("              OR OLD_STATUS IS DISTINCT FROM 1 OR OLD_STATUS2 IS DISTINCT FROM 0 "
                           "OR OLD_DATA_ZDJECIA IS DISTINCT FROM PDATA0"))
        .line(
            QStringLiteral("              OR OLD_GRUPA IS DISTINCT FROM XGRUPA OR OCTET_LENGTH(OLD_GRUPA) IS "
                           "DISTINCT FROM OCTET_LENGTH(XGRUPA)"))
        .line(QStringLiteral("              OR OCTET_LENGTH(OLD_NR_FAKTURY) IS DISTINCT FROM "
                             "OCTET_LENGTH(NUMFAK)) THEN"))
        .line(QStringLiteral("            UPDATE BLOKADY SET NR_FAKTURY = :NUMFAK, TERM_ZAPL = :TERM_ZAPL, "
                             "DNI_ZWLOKI = :DNI, SALDO_FA = :SALDOFA,"))
        .line(QStringLiteral(
            "                STATUS = 1, STATUS2 = 0, DATA_ZDJECIA = :PDATA0, GRUPA = :XGRUPA"))
        .line(QStringLiteral("              WHERE RDB$DB_KEY = :OLD_KEY;"))
        .line(fetchOldRow(QStringLiteral("          ")))
        .line(QStringLiteral("        END"))
        .line(QStringLiteral("        ELSE"))
        .line(QStringLiteral("          INSERT INTO BLOKADY (DATA, KOD, DATA_FAKTURY, NR_FAKTURY, TERM_ZAPL, "
                             "DNI_ZWLOKI, SALDO_FA,"))
        .line(QStringLiteral("              STATUS, STATUS2, DATA_ZDJECIA, GRUPA)"))
        .line(QStringLiteral("            VALUES (:PDATA, :KOD, :DATA_FAKTURY, :NUMFAK, :TERM_ZAPL, :DNI, "
                             ":SALDOFA, 1, 0, :PDATA0, :XGRUPA);"))
        .line(QStringLiteral("        BLOCKED = 1;"))
        .line(QStringLiteral("      END"))
        // A paid invoice lifts its blocks of other dates; never one blocked in
        // this run, which is an unpaid group of the same key. Its row of
        // this date, if any, goes as the earlier rows are walked.
        .line(QStringLiteral("      IF (SALDOFA <= 0) THEN"))
        .line(QStringLiteral("        UPDATE BLOKADY SET STATUS = 2, DATA_ZDJECIA = :PDATA"))
        .line(QStringLiteral("          WHERE KOD = :KOD AND DATA_FAKTURY = :DATA_FAKTURY AND NR_FAKTURY = "
                             ":NUMFAK AND DATA IS DISTINCT FROM :PDATA;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("  END"))
        .line(dropOldRowsWhile(QStringLiteral("1 = 1"), QStringLiteral("  ")))
        .line(QStringLiteral("  CLOSE OLD_ROWS;"))
        .line(unblockFinishedContractor(QStringLiteral("  ")));
    return s.text();
}

} // namespace server::trade
