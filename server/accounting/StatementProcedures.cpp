/*
 * Builds one EXECUTE BLOCK that computes a financial statement inside the database, and returns
 * its text with the values for its parameters. The block works in two tables: amounts are first
 * worked out row by row in DEFBILRA, then copied to the statement rows in BILRAWYN. Pass 1 takes
 * amounts from accounts, procedures and other rows, passes 2 to 6 repeat the calculated rows so
 * that references to later rows settle, and a last loop rounds and stores. The small functions
 * before BuildStatementBlock each return a piece of PSQL; the pieces share the block's variables,
 * so their order and the names they overwrite matter.
 */
#include "server/accounting/StatementProcedures.h"

#include "server/accounting/VatRegisterProcedures.h"

#include <QStringList>

namespace server::statements {

namespace {

// The block's parameters, declared in its header in the order of their values.
class Params {
public:
    // Declaration and value are appended together, which keeps the n-th question mark in the
    // header paired with the n-th value. Adding to one list alone would shift every later value.
    void add(const QString& name, const QString& type, const fb::Value& v) {
        decl_ << name + u' ' + type + QStringLiteral(" = ?");
        values_ << v;
    }
    // The block reads its parameters by name after this, so only the header depends on their
    // order.
    QString header() const { return u'(' + decl_.join(QStringLiteral(",\n  ")) + u')'; }
    const QList<fb::Value>& values() const { return values_; }

private:
    QStringList decl_;
    QList<fb::Value> values_;
};

// Takes names separated by spaces and gives each its own declaration of the same type: "R1 R2"
// with INTEGER becomes two DECLARE VARIABLE lines.
QString declare(const QString& names, const QString& type) {
    QString s;
    for (const QString& n : names.split(u' ', Qt::SkipEmptyParts))
        s += QStringLiteral("DECLARE VARIABLE %1 %2;\n").arg(n, type);
    return s;
}

// Where the amounts of one account come from.
struct Source {
    // With an empty name accountLoop returns no text at all, so the result it would add to stays
    // as it was.
    QString table;        // empty: the source holds nothing
    // Joined to the account condition with AND, so it is written without a leading AND.
    QString periodCond;   // a condition on ROKMC, or empty for every period
    // Decides whether the opening columns KWOTA_WN0 and KWOTA_MA0 are added to the turnovers or
    // ignored.
    bool balance = false; // totals to the end of the period (else turnovers)
};

// Adds sign * the amount of every account matching accountCond, taken by
// side, into target. The other reports' own side codes read the month's
// turnovers and the opening of the year.
QString accountLoop(const Source& src, const QString& accountCond, const QString& side, const QString& sign,
                    const QString& target, const QString& openingTable) {
    // The text overwrites KONTO, KWOTA and the turnover variables, so a caller must not keep
    // values in them across it.
    if (src.table.isEmpty()) return {};
    QString s = QStringLiteral(
                    "      FOR SELECT KONTO, SUM(KWOTA_WN0), SUM(KWOTA_MA0), SUM(KWOTA_WN), SUM(KWOTA_MA)\n"
                    "        FROM %1 WHERE %2%3 GROUP BY KONTO\n"
                    "        INTO :KONTO, :WN0, :MA0, :OBROTY_WN, :OBROTY_MA DO\n      BEGIN\n")
                    .arg(src.table, accountCond,
                         src.periodCond.isEmpty() ? QString() : QStringLiteral(" AND ") + src.periodCond);
    // SUM gives null when every amount it meets is null, and a null would spread through the
    // additions below.
    s += QStringLiteral("        WN0 = COALESCE(WN0, 0); MA0 = COALESCE(MA0, 0);\n"
                        "        OBROTY_WN = COALESCE(OBROTY_WN, 0); OBROTY_MA = COALESCE(OBROTY_MA, 0);\n");
    // With an opening of 100 and turnovers of 50 on the debit side, a balance source gives
    // KWOTA_WN = 150 and a turnover source 50.
    s += src.balance ? QStringLiteral("        KWOTA_WN = WN0 + OBROTY_WN; KWOTA_MA = MA0 + OBROTY_MA;\n")
                     : QStringLiteral("        KWOTA_WN = OBROTY_WN; KWOTA_MA = OBROTY_MA;\n");
    // KWOTA is cleared for each account because a SELECT INTO that finds no row leaves the
    // variable unchanged, and the previous account's amount would be added again.
    s += QStringLiteral("        KWOTA = 0;\n"
                        "        SELECT KWOTA FROM P_FKSALDOLICZB(:%1, :KWOTA_WN, :KWOTA_MA) INTO :KWOTA;\n")
             .arg(side);
    // These codes replace what P_FKSALDOLICZB returned. OWN and OMA are the total less the opening
    // of the year: with KWOTA_WN = 300 and BO_WN = 100, OWN gives 200 and BWN gives 100. BO_WN and
    // BO_MA are cleared first, so an account without a row for PBO counts as opened at 0.
    if (!openingTable.isEmpty())
        s +=
            QStringLiteral("        IF (%1 = 'WN') THEN KWOTA = OBROTY_WN;\n"
                           "        ELSE IF (%1 = 'MA') THEN KWOTA = OBROTY_MA;\n"
                           "        ELSE IF (%1 IN ('OWN', 'OMA', 'BWN', 'BMA')) THEN\n        BEGIN\n"
                           "          BO_WN = 0; BO_MA = 0;\n"
                           "          SELECT FIRST 1 COALESCE(KWOTA_WN0, 0), COALESCE(KWOTA_MA0, 0) FROM %2\n"
                           "            WHERE KONTO = :KONTO AND ROKMC = :PBO INTO :BO_WN, :BO_MA;\n"
                           "          IF (%1 = 'OWN') THEN KWOTA = KWOTA_WN - BO_WN;\n"
                           "          ELSE IF (%1 = 'OMA') THEN KWOTA = KWOTA_MA - BO_MA;\n"
                           "          ELSE IF (%1 = 'BWN') THEN KWOTA = BO_WN;\n"
                           "          ELSE KWOTA = BO_MA;\n        END\n")
                .arg(side, openingTable);
    // Adds to the target instead of setting it, so several terms of one formula build up in the
    // same result.
    s += QStringLiteral("        %1 = %1 + %2 * COALESCE(KWOTA, 0);\n      END\n").arg(target, sign);
    // The sides that are linear in the totals give the same sum taken once
    // over all the accounts: one grouped read and one call instead of one per
    // account. Debit and credit balances ("SW", "SM") are taken account by
    // account, as are the other reports' own side codes.
    const QString perAccount = openingTable.isEmpty()
                                   ? QStringLiteral("('SW', 'SM')")
                                   : QStringLiteral("('SW', 'SM', 'WN', 'MA', 'OWN', 'OMA', 'BWN', 'BMA')");
    // The same reading without GROUP BY: one row of totals for all matching accounts, even when
    // none matches, in which case the nulls become 0 below.
    QString once =
        QStringLiteral("      WN0 = 0; MA0 = 0; OBROTY_WN = 0; OBROTY_MA = 0;\n"
                       "      SELECT SUM(KWOTA_WN0), SUM(KWOTA_MA0), SUM(KWOTA_WN), SUM(KWOTA_MA)\n"
                       "        FROM %1 WHERE %2%3\n"
                       "        INTO :WN0, :MA0, :OBROTY_WN, :OBROTY_MA;\n")
            .arg(src.table, accountCond,
                 src.periodCond.isEmpty() ? QString() : QStringLiteral(" AND ") + src.periodCond);
    once += QStringLiteral("      WN0 = COALESCE(WN0, 0); MA0 = COALESCE(MA0, 0);\n"
                           "      OBROTY_WN = COALESCE(OBROTY_WN, 0); OBROTY_MA = COALESCE(OBROTY_MA, 0);\n");
    once += src.balance ? QStringLiteral("      KWOTA_WN = WN0 + OBROTY_WN; KWOTA_MA = MA0 + OBROTY_MA;\n")
                        : QStringLiteral("      KWOTA_WN = OBROTY_WN; KWOTA_MA = OBROTY_MA;\n");
    once += QStringLiteral("      KWOTA = 0;\n"
                           "      SELECT KWOTA FROM P_FKSALDOLICZB(:%1, :KWOTA_WN, :KWOTA_MA) INTO :KWOTA;\n"
                           "      %2 = %2 + %3 * COALESCE(KWOTA, 0);\n")
                .arg(side, target, sign);
    // The side is a value in the tables, known only while the block runs, so both variants go into
    // the text and the block chooses. One sum over accounts with balances of +100 and -100 would
    // give 0, while account by account the debit side keeps its 100.
    return QStringLiteral("    IF (%1 IN %2) THEN\n    BEGIN\n").arg(side, perAccount) + s +
           QStringLiteral("    END\n    ELSE\n    BEGIN\n") + once + QStringLiteral("    END\n");
}

// The accounts of a mask (PKONTOSZUK, already in LIKE form) with the prefix
// before its first wildcard, so that the account index serves the search.
const QString kMaskCond = QStringLiteral("KONTO STARTING WITH :PREFIKS AND KONTO LIKE :PKONTOSZUK");

// Leaves in PREFIKS the part of the mask before its first "_" or "%". For "201_5%" N is 4 and I2
// is 6, so the prefix is "201"; for "4%" N is 0 and takes I2 = 2, which gives "4". A mask that
// begins with a wildcard has an empty prefix, and STARTING WITH then lets every account through to
// LIKE.
QString prefixOfMask() {
    return QStringLiteral("      N = POSITION('_' IN PKONTOSZUK); I2 = POSITION('%' IN PKONTOSZUK);\n"
                          "      IF (N = 0 OR (I2 > 0 AND I2 < N)) THEN N = I2;\n"
                          "      IF (N > 0) THEN PREFIKS = SUBSTRING(PKONTOSZUK FROM 1 FOR N - 1); ELSE "
                          "PREFIKS = PKONTOSZUK;\n");
}

// A row reference in CKLUCZ combined into the results by the pending operator;
// the character behind "]" sets the next one. A row that does not exist reads 0.
QString rowReference() {
    // Terms combine strictly from left to right, without precedence: "[1]+[2]*[3]" over 10, 20 and
    // 3 gives (10 + 20) * 3 = 90. The row is looked up in the same KOLUMNA as the row being
    // computed. A divisor of 0 leaves the result as it was. Text that is not a whole number makes
    // the CAST fail and with it the block.
    return QStringLiteral(
        "      N = CAST(TRIM(CKLUCZ) AS INTEGER);\n"
        "      R1 = 0; R2 = 0;\n"
        "      SELECT FIRST 1 COALESCE(KWOTA1, 0), COALESCE(KWOTA2, 0) FROM DEFBILRA\n"
        "        WHERE TYPRAP = :TYPRAP AND KOLUMNA = :KOLUMNA AND LP = :N INTO :R1, :R2;\n"
        "      IF (OPER = '*') THEN BEGIN WYNIK1 = WYNIK1 * R1; WYNIK2 = WYNIK2 * R2; END\n"
        "      ELSE IF (OPER = '/') THEN\n      BEGIN\n"
        "        IF (R1 <> 0) THEN WYNIK1 = WYNIK1 / R1;\n"
        "        IF (R2 <> 0) THEN WYNIK2 = WYNIK2 / R2;\n      END\n"
        "      ELSE IF (OPER = '-') THEN BEGIN WYNIK1 = WYNIK1 - R1; WYNIK2 = WYNIK2 - R2; END\n"
        "      ELSE BEGIN WYNIK1 = WYNIK1 + R1; WYNIK2 = WYNIK2 + R2; END\n"
        "      IF (I < DL) THEN\n      BEGIN\n"
        "        C = SUBSTRING(WZOR FROM I + 1 FOR 1);\n"
        "        IF (C = '-') THEN OPER = '-';\n"
        "        ELSE IF (C = '/') THEN OPER = '/';\n"
        "        ELSE IF (C = '*') THEN OPER = '*';\n"
        "        ELSE OPER = '+';\n      END\n");
}

// Walks the formula in WZOR; onTerm handles a finished term in CKLUCZ.
QString formulaWalk(const QString& onTerm) {
    return QStringLiteral(
               "    WYNIK1 = 0; WYNIK2 = 0; MAWYNIK = 0; OPER = '+'; ZNAK = ''; CKLUCZ = ''; WTERMIE = 0;\n"
               "    WZOR = REPLACE(COALESCE(FORMULA, ''), ' ', '');\n"
               "    DL = CHAR_LENGTH(WZOR); I = 1;\n"
               "    WHILE (I <= DL) DO\n    BEGIN\n"
               "      C = SUBSTRING(WZOR FROM I FOR 1);\n"
               "      IF (C = '[') THEN\n      BEGIN\n"
               "        ZNAK = ''; IF (I > 1) THEN ZNAK = SUBSTRING(WZOR FROM I - 1 FOR 1);\n"
               "        CKLUCZ = ''; WTERMIE = 1;\n      END\n"
               "      ELSE IF (C = ']' AND WTERMIE = 1) THEN\n      BEGIN\n"
               "        WTERMIE = 0; MAWYNIK = 1;\n") +
           onTerm +
           QStringLiteral("      END\n"
                          "      ELSE IF (WTERMIE = 1) THEN CKLUCZ = CKLUCZ || C;\n"
                          "      I = I + 1;\n    END\n");
}

// BRAC0 = 1 keeps only positive amounts and 2 only negative ones, for each result on its own: -50
// and 30 become 0 and 30 under 1, and -50 and 0 under 2. Other values change nothing.
QString takeWhen() {
    return QStringLiteral(
        "    IF (BRAC0 = 1) THEN\n    BEGIN\n"
        "      IF (WYNIK1 < 0) THEN WYNIK1 = 0; IF (WYNIK2 < 0) THEN WYNIK2 = 0;\n    END\n"
        "    ELSE IF (BRAC0 = 2) THEN\n    BEGIN\n"
        "      IF (WYNIK1 > 0) THEN WYNIK1 = 0; IF (WYNIK2 > 0) THEN WYNIK2 = 0;\n    END\n");
}

// Turns the floating-point result into a decimal with four places, null becoming 0, before it is
// brought to cents.
QString rounded(const QString& var) {
    return server::vatreg::cents(QStringLiteral("CAST(COALESCE(%1, 0) AS NUMERIC(18,4))").arg(var));
}

} // namespace

// The test is case-sensitive, and an empty type is not such a report.
bool IsOtherReportType(const QString& type) {
    return type.startsWith(u'X');
}

// Table names and the formula length are written into the text, as neither can be a parameter in
// these places; the periods, the type and the flag are bound as values. The returned values must
// be bound in the order given.
StatementBlock BuildStatementBlock(const StatementBlockInput& in) {
    // The kind decides three things further on: whether openings count, which rows pass 1 reads
    // and whether a bare formula may name an account.
    const bool balance = in.kind == StatementKind::Balance;
    // The X types count only within the balance sheet; for other kinds the prefix has no effect
    // here.
    const bool other = balance && IsOtherReportType(in.type);
    // Characters 5 and 6 of the period are the month, as in "2024.03". January itself is left out,
    // since it is the month whose stored amounts the rule reads.
    const bool januaryRule = in.kind == StatementKind::Income && in.type == QStringLiteral("RW1M") &&
                             in.activePeriod.mid(5, 2) != QStringLiteral("01");
    Params p;
    p.add(QStringLiteral("TYPRAP"), QStringLiteral("VARCHAR(4)"), in.type);
    p.add(QStringLiteral("ROKMC"), QStringLiteral("VARCHAR(7)"), in.activePeriod);
    // LROKMC and NRRAP get the same value because BILRAWYN is keyed by both columns. ROKMC above
    // is the period whose accounts are read and may differ from them.
    p.add(QStringLiteral("LROKMC"), QStringLiteral("VARCHAR(7)"), in.reportNumber);
    p.add(QStringLiteral("NRRAP"), QStringLiteral("VARCHAR(9)"), in.reportNumber);
    p.add(QStringLiteral("LPMROKMC"), QStringLiteral("VARCHAR(7)"), in.comparisonMonth);
    p.add(QStringLiteral("PPOP"), QStringLiteral("VARCHAR(7)"), in.previousPeriod);
    p.add(QStringLiteral("PBO"), QStringLiteral("VARCHAR(7)"), in.openingPeriod);
    // The January of the report's year: "2024.07" gives "2024.01".
    p.add(QStringLiteral("PSTY"), QStringLiteral("VARCHAR(7)"),
          in.reportNumber.left(4) + QStringLiteral(".01"));
    // Sent as 1 or 0 because the block compares it with 1.
    p.add(QStringLiteral("BO"), QStringLiteral("INTEGER"), in.recomputeOpening ? 1 : 0);

    // The sources of the current and the previous amounts.
    Source current{in.currentTable, QString(), balance};
    // The current source always feeds WYNIK2 and the previous one WYNIK1; swapping them would swap
    // the two amounts of the statement.
    Source previous{in.previousTable, QString(), balance};
    switch (in.kind) {
    case StatementKind::Balance:
        // One period is enough for a balance, since the opening columns of its rows are added to
        // the turnovers.
        current.periodCond = QStringLiteral("ROKMC = :ROKMC");
        previous.periodCond = QStringLiteral("ROKMC = :PPOP");
        break;
    case StatementKind::Income:
        // Periods are compared as text, which follows the calendar because the year comes first
        // and the month has two digits. RW1M takes its single month, the other income types
        // everything up to it.
        current.periodCond = in.type == QStringLiteral("RW1M") ? QStringLiteral("ROKMC = :ROKMC")
                                                               : QStringLiteral("ROKMC <= :ROKMC");
        // Without this condition every period in the previous table is summed.
        if (in.sameMonthComparison) previous.periodCond = QStringLiteral("ROKMC <= :LPMROKMC");
        break;
    case StatementKind::Cumulative:
        current.periodCond = QStringLiteral("ROKMC <= :ROKMC");
        // Both amounts come from the current table here: WYNIK2 runs up to the period and WYNIK1
        // holds that month alone. The previous table of the input is not used.
        previous.table = in.currentTable;
        previous.periodCond = QStringLiteral("ROKMC = :ROKMC");
        break;
    }
    // An empty name makes accountLoop leave out the additional side codes.
    const QString opening = other ? in.currentTable : QString();
    // The same length cuts the formula where it is read, so a longer stored formula is shortened
    // instead of failing on assignment.
    const QString formulaType = QStringLiteral("VARCHAR(%1)").arg(in.formulaLength);

    QString s = QStringLiteral("EXECUTE BLOCK ") + p.header() + QStringLiteral("\nAS\n");
    // Floating point keeps the fractions from divisions through all passes; rounding comes only
    // when the results are stored.
    s += declare(
        QStringLiteral("KWOTA WYNIK1 WYNIK2 R1 R2 WN0 MA0 OBROTY_WN OBROTY_MA KWOTA_WN KWOTA_MA BO_WN "
                       "BO_MA K1 K2"),
        QStringLiteral("DOUBLE PRECISION"));
    // KKONTO holds the account from the row's list. It has to be separate from KONTO, which
    // accountLoop overwrites before the list entry is used a second time for the previous amounts.
    s += declare(QStringLiteral("KONTO KKONTO"), QStringLiteral("VARCHAR(50)"));
    s += declare(QStringLiteral("PKONTO PREFIKS"), QStringLiteral("VARCHAR(25)"));
    // One character wider than PKONTO, to leave room for the "%" that may be appended.
    s += declare(QStringLiteral("PKONTOSZUK"), QStringLiteral("VARCHAR(26)"));
    s += declare(QStringLiteral("FORMULA WZOR"), formulaType);
    // CKLUCZ limits a term, prefix included, to 40 characters; a longer one stops the block with
    // an error.
    s += declare(QStringLiteral("CKLUCZ PNAZWA"), QStringLiteral("VARCHAR(40)"));
    s += declare(QStringLiteral("ZNAK OPER C"), QStringLiteral("VARCHAR(1)"));
    s += declare(QStringLiteral("STRONA FSTRONA KSTRONA"), QStringLiteral("VARCHAR(3)"));
    s += declare(QStringLiteral("ID"), QStringLiteral("VARCHAR(5)"));
    s += declare(QStringLiteral("OPIS"), QStringLiteral("VARCHAR(100)"));
    s += declare(QStringLiteral("E_SPR"), QStringLiteral("VARCHAR(20)"));
    s += declare(
        QStringLiteral("KLUCZ KOLUMNA LP MNOZNIK KMNOZNIK BRAC0 I I2 DL N MAWYNIK WTERMIE SGN JESTK PASS "
                       "LASTLP NOWY BOLD CIEN DRUK"),
        QStringLiteral("INTEGER"));
    // Clearing the amounts first makes a reference to a row not yet computed read 0 rather than
    // the amount of an earlier run. With BO = 1 the stored statement is removed, so all of its
    // rows are made anew, previous amounts included.
    s += QStringLiteral(
        "BEGIN\n"
        "  IF (BO = 1) THEN\n"
        "    DELETE FROM BILRAWYN WHERE TYPRAP = :TYPRAP AND ROKMC = :LROKMC AND NRRAP = :NRRAP;\n"
        "  UPDATE DEFBILRA SET KWOTA1 = 0, KWOTA2 = 0 WHERE TYPRAP = :TYPRAP;\n");

    // Pass 1: every row (the balance sheet: rows with a side) from its terms,
    // its account list or, in the balance sheet, its formula as an account.
    const QString accountTerm =
        QStringLiteral(
            "        JESTK = 0; FSTRONA = STRONA;\n"
            "        IF (POSITION('KONTO:' IN CKLUCZ) > 0) THEN BEGIN JESTK = 1; PKONTO = "
            "SUBSTRING(CKLUCZ FROM 7); END\n"
            "        ELSE IF (POSITION('K:' IN CKLUCZ) > 0) THEN BEGIN JESTK = 1; PKONTO = "
            "SUBSTRING(CKLUCZ FROM 3); END\n"
            "        ELSE IF (POSITION('SW:' IN CKLUCZ) > 0) THEN BEGIN JESTK = 1; FSTRONA = 'SW'; "
            "PKONTO = SUBSTRING(CKLUCZ FROM 4); END\n"
            "        ELSE IF (POSITION('SM:' IN CKLUCZ) > 0) THEN BEGIN JESTK = 1; FSTRONA = 'SM'; "
            "PKONTO = SUBSTRING(CKLUCZ FROM 4); END\n"
            "        ELSE IF (POSITION('SA:' IN CKLUCZ) > 0) THEN BEGIN JESTK = 1; FSTRONA = 'SA'; "
            "PKONTO = SUBSTRING(CKLUCZ FROM 4); END\n"
            "        IF (JESTK = 1) THEN\n        BEGIN\n"
            "      PKONTOSZUK = REPLACE(PKONTO, '?', '_');\n"
            "      IF (POSITION('%' IN PKONTOSZUK) = 0) THEN PKONTOSZUK = PKONTOSZUK || '%';\n") +
        prefixOfMask() +
        QStringLiteral("      SGN = 1; IF (OPER = '-') THEN SGN = -SGN; IF (ZNAK = '-') THEN SGN = -SGN;\n") +
        accountLoop(current, kMaskCond, QStringLiteral("FSTRONA"), QStringLiteral("SGN"),
                    QStringLiteral("WYNIK2"), opening) +
        accountLoop(previous, kMaskCond, QStringLiteral("FSTRONA"), QStringLiteral("SGN"),
                    QStringLiteral("WYNIK1"), opening) +
        QStringLiteral("        END\n"
                       "        ELSE IF (POSITION('PROCEDURA:' IN CKLUCZ) > 0) THEN\n        BEGIN\n"
                       "      PNAZWA = UPPER(TRIM(SUBSTRING(CKLUCZ FROM 11)));\n"
                       "      K1 = 0; K2 = 0;\n"
                       "      EXECUTE STATEMENT ('SELECT KWOTA1, KWOTA2 FROM \"' || REPLACE(PNAZWA, '\"', "
                       "'\"\"') || '\"(?)') (:ROKMC)\n"
                       "        INTO :K1, :K2;\n"
                       "      WYNIK1 = WYNIK1 + COALESCE(K1, 0); WYNIK2 = WYNIK2 + COALESCE(K2, 0);\n"
                       "        END\n"
                       "        ELSE\n        BEGIN\n") +
        rowReference() + QStringLiteral("        END\n");

    // In the balance sheet, rows with a blank side are skipped and stay at 0 until the later
    // passes. The order by KOLUMNA and LP lets a row use the rows above it in its column already
    // in this pass.
    s += QStringLiteral("  FOR SELECT KLUCZ, KOLUMNA, LP, TRIM(COALESCE(STRONA, '')), COALESCE(MNOZNIK, 1), "
                        "COALESCE(BRAC0, 0),\n"
                        "      SUBSTRING(COALESCE(FORMULA, '') FROM 1 FOR %1)\n"
                        "    FROM DEFBILRA WHERE TYPRAP = :TYPRAP%2 ORDER BY KOLUMNA, LP\n"
                        "    INTO :KLUCZ, :KOLUMNA, :LP, :STRONA, :MNOZNIK, :BRAC0, :FORMULA DO\n  BEGIN\n")
             .arg(QString::number(in.formulaLength),
                  balance ? QStringLiteral(" AND TRIM(COALESCE(STRONA, '')) <> ''") : QString());
    // A term beginning with KONTO: or K: is an account mask read by the row's own side, while SW:,
    // SM: and SA: set the side for that term alone. "%" is appended where missing, so "[K:201]"
    // covers every account beginning with 201. PROCEDURA: runs the named procedure for ROKMC and
    // adds its two amounts. Whatever remains is taken as a row number.
    s += formulaWalk(accountTerm);
    // The account list of a row without a formula: exact accounts, each by its own side.
    s += QStringLiteral(
        "    IF (MAWYNIK = 0 AND WZOR = '') THEN\n"
        "      FOR SELECT KONTO, TRIM(COALESCE(STRONA, '')), COALESCE(MNOZNIK, 1) FROM KBILRA\n"
        "        WHERE TYPRAP = :TYPRAP AND KOLUMNA = :KOLUMNA AND LP = :LP\n"
        "        INTO :KKONTO, :KSTRONA, :KMNOZNIK DO\n    BEGIN\n"
        "      SGN = 1; IF (KMNOZNIK = -1) THEN SGN = -1;\n");
    // The list entry is matched exactly, without subaccounts, and is read once from each source.
    s += accountLoop(current, QStringLiteral("KONTO = :KKONTO"), QStringLiteral("KSTRONA"),
                     QStringLiteral("SGN"), QStringLiteral("WYNIK2"), QString());
    s += accountLoop(previous, QStringLiteral("KONTO = :KKONTO"), QStringLiteral("KSTRONA"),
                     QStringLiteral("SGN"), QStringLiteral("WYNIK1"), QString());
    s += QStringLiteral("    END\n");
    // Reached only when the formula is not empty and held no bracketed term. Unlike a term in
    // brackets, a plain "201" gets no "%" and matches that one account; "201?" becomes "201_%" and
    // takes accounts of at least four characters.
    if (balance) {
        // The whole formula as one account, or as a mask when it holds a wildcard.
        s += QStringLiteral(
            "    IF (MAWYNIK = 0 AND WZOR <> '') THEN\n    BEGIN\n"
            "      PKONTO = WZOR;\n"
            "      PKONTOSZUK = PKONTO;\n"
            "      IF (POSITION('?' IN PKONTO) > 0 OR POSITION('%' IN PKONTO) > 0 OR POSITION('_' IN PKONTO) "
            "> 0) "
            "THEN\n      BEGIN\n"
            "        PKONTOSZUK = REPLACE(PKONTO, '?', '_');\n"
            "        IF (POSITION('%' IN PKONTOSZUK) = 0) THEN PKONTOSZUK = PKONTOSZUK || '%';\n      END\n");
        // Needed without a wildcard too: PREFIKS then takes the whole account number, where it
        // would otherwise keep the prefix of an earlier row.
        s += prefixOfMask();
        // A row multiplier of -1 negates; 2 is how earlier editors stored "-1".
        s += QStringLiteral("      SGN = 1; IF (MNOZNIK = -1 OR MNOZNIK = 2) THEN SGN = -1;\n");
        // The sign comes from the row's multiplier here, as there is no operator in front of a
        // bare account.
        s += accountLoop(current, kMaskCond, QStringLiteral("STRONA"), QStringLiteral("SGN"),
                         QStringLiteral("WYNIK2"), QString());
        s += accountLoop(previous, kMaskCond, QStringLiteral("STRONA"), QStringLiteral("SGN"),
                         QStringLiteral("WYNIK1"), QString());
        s += QStringLiteral("    END\n");
    }
    // Applied before the row is stored, so rows that refer to it see the limited amount.
    s += takeWhen();
    // The previous amount comes from the stored January statement when it has a row with this LP;
    // otherwise the computed one stays. It follows takeWhen, so the stored amount is taken over
    // without being limited again.
    if (januaryRule)
        s += QStringLiteral(
            "    IF (EXISTS(SELECT 1 FROM BILRAWYN WHERE TYPRAP = :TYPRAP AND ROKMC = :PSTY AND "
            "NRRAP = :PSTY AND LP = :LP)) THEN\n"
            "      SELECT FIRST 1 COALESCE(KWOTA1_1, 0) FROM BILRAWYN WHERE TYPRAP = :TYPRAP AND "
            "ROKMC = :PSTY AND NRRAP = :PSTY AND LP = :LP INTO :WYNIK1;\n");
    // Stored at once, row by row, because rowReference reads DEFBILRA and not variables.
    s += QStringLiteral(
        "    UPDATE DEFBILRA SET KWOTA1 = :WYNIK1, KWOTA2 = :WYNIK2 WHERE KLUCZ = :KLUCZ;\n  END\n");

    // Passes 2 to 6: the calculated rows again, from row references only.
    s += QStringLiteral(
             "  PASS = 2;\n  WHILE (PASS <= 6) DO\n  BEGIN\n"
             "  FOR SELECT KLUCZ, KOLUMNA, COALESCE(BRAC0, 0), SUBSTRING(COALESCE(FORMULA, '') FROM 1 "
             "FOR %1)\n"
             "    FROM DEFBILRA WHERE TYPRAP = :TYPRAP AND TYPWIERSZA = 1 ORDER BY KOLUMNA, LP\n"
             "    INTO :KLUCZ, :KOLUMNA, :BRAC0, :FORMULA DO\n  BEGIN\n")
             .arg(in.formulaLength);
    // Any term counts as a row number here, so rows with TYPWIERSZA = 1 may hold nothing but row
    // references. If row 1 is "[2]" and row 2 is "[3]", pass 2 can read row 2 before it is
    // computed and pass 3 then brings the right amount to row 1. Five passes settle a chain of
    // five such forward references. A row of this type without a term ends at 0.
    s += formulaWalk(rowReference());
    // Limited again in every pass, since the walk has just computed the amounts afresh.
    s += takeWhen();
    s += QStringLiteral("    UPDATE DEFBILRA SET KWOTA1 = :WYNIK1, KWOTA2 = :WYNIK2 WHERE KLUCZ = :KLUCZ;\n"
                        "  END\n  PASS = PASS + 1;\n  END\n");

    // The results, in whole cents, into the statement rows: row n of both
    // columns side by side. A statement row this run made takes the previous
    // amounts of both columns.
    const QString where =
        QStringLiteral("TYPRAP = :TYPRAP AND ROKMC = :LROKMC AND NRRAP = :NRRAP AND LP = :LP");
    // Sorting by LP first puts the two columns of a statement row next to each other, which the
    // LASTLP test below relies on.
    s += QStringLiteral(
        "  LASTLP = NULL;\n"
        "  FOR SELECT KLUCZ, COALESCE(KOLUMNA, 1), LP, COALESCE(ID, ''), COALESCE(OPIS, ''), "
        "KWOTA1, KWOTA2, BOLD, CIEN, DRUK, E_SPR\n"
        "    FROM DEFBILRA WHERE TYPRAP = :TYPRAP ORDER BY LP, KOLUMNA\n"
        "    INTO :KLUCZ, :KOLUMNA, :LP, :ID, :OPIS, :WYNIK1, :WYNIK2, :BOLD, :CIEN, :DRUK, :E_SPR "
        "DO\n  BEGIN\n");
    // Done after the last pass, so the formulas have worked with unrounded amounts. A total can
    // therefore differ by a cent from the sum of its rounded parts.
    s += QStringLiteral("    WYNIK1 = %1;\n    WYNIK2 = %2;\n")
             .arg(rounded(QStringLiteral("WYNIK1")), rounded(QStringLiteral("WYNIK2")));
    // NOWY is decided once for each LP, before anything is inserted. When column 1 has just
    // created the row, column 2 finds it existing but still sees NOWY = 1 and stores its previous
    // amount as well. IS DISTINCT FROM makes the first row count as a change although LASTLP is
    // still null.
    s += QStringLiteral("    IF (LASTLP IS DISTINCT FROM LP) THEN\n    BEGIN\n"
                        "      NOWY = 1;\n"
                        "      IF (EXISTS(SELECT 1 FROM BILRAWYN WHERE %1)) THEN NOWY = 0;\n"
                        "      LASTLP = LP;\n    END\n")
             .arg(where);
    // The order is fixed: "2" writes the IF branch and "1" the ELSE that belongs to it. Rows with
    // any KOLUMNA other than 2 therefore go to column 1.
    for (const QString& col : {QStringLiteral("2"), QStringLiteral("1")}) {
        const QString other2 = col == QStringLiteral("1") ? QStringLiteral("2") : QStringLiteral("1");
        // The current amount and the descriptions are refreshed on each run, but the previous
        // amount of an existing statement row is kept unless BO = 1 or this run made the row. A
        // KWOTA1_1 already in the statement thus survives a plain recalculation.
        const QString upd =
            QStringLiteral(
                "        UPDATE BILRAWYN SET ID%1 = :ID, OPIS%1 = :OPIS, KWOTA%1_2 = :WYNIK2, BOLD%1 = "
                ":BOLD, CIEN%1 = :CIEN,\n"
                "          BLOK%1 = 0, DRUK%1 = :DRUK, E_SPR%1 = :E_SPR,\n"
                "          KWOTA%1_1 = IIF(:BO = 1 OR :NOWY = 1, :WYNIK1, KWOTA%1_1)\n"
                "          WHERE %2;\n")
                .arg(col, where);
        // The other column starts with empty texts and zeros, so a row defined in one column only
        // is still complete; if the other column has a definition, its update fills these in.
        // KLUCZDEF keeps the key of the definition row that created the statement row.
        const QString ins =
            QStringLiteral(
                "        INSERT INTO BILRAWYN (WERSJA, TYPRAP, ROKMC, NRRAP, LP, ID%1, OPIS%1, KWOTA%1_1, "
                "KWOTA%1_2, BOLD%1, CIEN%1, DRUK%1, E_SPR%1, BLOK%1,\n"
                "          ID%2, OPIS%2, KWOTA%2_1, KWOTA%2_2, KLUCZDEF)\n"
                "          VALUES ('', :TYPRAP, :LROKMC, :NRRAP, :LP, :ID, :OPIS, :WYNIK1, :WYNIK2, :BOLD, "
                ":CIEN, :DRUK, :E_SPR, 0,\n"
                "          '', '', 0, 0, :KLUCZ);\n")
                .arg(col, other2);
        // The update and the insert are one statement each, so they can stand on either side of
        // ELSE without a BEGIN and END of their own.
        if (col == QStringLiteral("2"))
            s += QStringLiteral(
                     "    IF (KOLUMNA = 2) THEN\n    BEGIN\n      IF (EXISTS(SELECT 1 FROM BILRAWYN "
                     "WHERE %1)) THEN\n")
                     .arg(where) +
                 upd + QStringLiteral("      ELSE\n") + ins + QStringLiteral("    END\n");
        else
            s += QStringLiteral(
                     "    ELSE\n    BEGIN\n      IF (EXISTS(SELECT 1 FROM BILRAWYN WHERE %1)) THEN\n")
                     .arg(where) +
                 upd + QStringLiteral("      ELSE\n") + ins + QStringLiteral("    END\n");
    }
    s += QStringLiteral("  END\nEND");
    // The values go back in the order of the question marks in the header.
    return {s, p.values()};
}

} // namespace server::statements
