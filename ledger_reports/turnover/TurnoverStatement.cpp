/*
 * Computes the account statements on the server and reads them back. The Prepare functions check
 * the choices and the year's tables, let a builder compose an EXECUTE BLOCK with its parameter
 * values and run it through runBlock; the block replaces this session's rows in TEMP_WYDRFK1.
 * OpenTurnoverRows and OpenBalanceRows read that table, so a successful prepare with the same
 * session number comes first; both statements share the table, and preparing one removes the rows
 * of the other. ReadMonthlySums takes its rows straight from a block, and the MonthlySumsBy
 * functions group them in memory.
 */
#include "ledger_reports/turnover/TurnoverStatement.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dFBDane.h"
#include "ledger_reports/turnover/BalanceSplit.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "server/accounting/VatRegisterProcedures.h"

#include <QHash>
#include <functional>
#include <stdexcept>

namespace ledger_reports {

namespace {

using server::vatreg::cents;

const QString kNoAccount = QStringLiteral("Nie wybrano żadnego konta");
// Typed texts compared with accounts: wide enough for anything sensible typed.
const QString kTextType = QStringLiteral("VARCHAR(100)");

// The block's parameters: declared in the header, their values in order.
class BlockParams {
public:
    // Gives back the reference to use in the block's body, ":M0" for the name "M0". Declarations
    // and values grow together, which keeps the positional "?" of the header in step with the
    // values bindBlock sets. A name may be added once per block.
    QString add(const QString& name, const QString& type, const fb::Value& v) {
        decl_ << name + u' ' + type + QStringLiteral(" = ?");
        values_ << v;
        return u':' + name;
    }
    // To be called after the last add, since a parameter added later would be missing from the
    // text but present in the values. The builders therefore compose their conditions before they
    // start the block's text.
    QString header() const {
        return decl_.isEmpty() ? QString() : u'(' + decl_.join(QStringLiteral(",\n  ")) + u')';
    }
    const QList<fb::Value>& values() const { return values_; }

private:
    QStringList decl_;
    QList<fb::Value> values_;
};

QString accountType() {
    return core::g().AccountNumberType;
}

QString yearTable(const QString& prefix, const QString& year) {
    // A table name cannot be bound as a parameter, so it is checked here before it is put into the
    // text of a statement.
    return core::checkedIdentifier(prefix + year);
}

// "?" stands for one character; a mask without "%" matches every continuation.
QString likePattern(QString line) {
    // "2?1" becomes "2_1%" and matches "201" as well as "2310-5"; "40%1" already has a "%" and
    // gets none at its end.
    line.replace(u'?', u'_');
    if (!line.contains(u'%')) line += u'%';
    return line;
}

// The condition on the ledger lines of the statement (empty: none).
QString ledgerFilter(const StatementChoices& c, BlockParams& p, bool questionMarks,
                     const QStringList& typedAccounts) {
    // The result starts with " AND ", ready to follow an existing WHERE condition. Masks "201" and
    // "40?" with register 3 give " AND (KONTO LIKE :M0 OR KONTO LIKE :M1) AND (REJ = :R0)", with
    // the values "201%", "40_%" and 3. The mask scope needs at least one line, otherwise the
    // parentheses would be empty; RefusalOf turns that choice away beforehand.
    QStringList parts;
    if (c.scope == AccountScope::Masks) {
        QStringList alternatives;
        bool typed = false;
        for (const QString& line : c.maskLines) {
            // A typed condition is not a pattern: its accounts were read beforehand and arrive in
            // typedAccounts. Without questionMarks, such a line is compared as a mask like the
            // others.
            if (questionMarks && IsTypedCondition(line)) {
                typed = true;
                continue;
            }
            alternatives << QStringLiteral("KONTO LIKE ") +
                                p.add(QStringLiteral("M%1").arg(alternatives.size()), kTextType,
                                      questionMarks ? likePattern(line) : line);
        }
        if (typed) {
            // The accounts the typed conditions selected, one parameter each.
            QStringList accounts;
            for (const QString& a : typedAccounts)
                accounts << QStringLiteral("KONTO = ") +
                                p.add(QStringLiteral("S%1").arg(accounts.size()), accountType(), a);
            // Typed conditions that selected no account add a false alternative. Leaving them out
            // would make the parentheses empty when there is no mask beside them.
            alternatives << (accounts.isEmpty() ? QStringLiteral("1 = 0")
                                                : accounts.join(QStringLiteral(" OR ")));
        }
        parts << u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
    }
    // Opening amounts are lines of register 0, so they pass this condition only when 0 is among
    // the chosen registers.
    if (!c.chosenRegisters.isEmpty()) {
        QStringList regs;
        for (int r : c.chosenRegisters)
            regs << QStringLiteral("REJ = ") +
                        p.add(QStringLiteral("R%1").arg(regs.size()), QStringLiteral("INTEGER"), r);
        parts << u'(' + regs.join(QStringLiteral(" OR ")) + u')';
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" AND ") + parts.join(QStringLiteral(" AND "));
}

// BRAC and K_SYNT of the account in KONTO: the range and list tests.
QString selectionSql(const StatementChoices& c, BlockParams& p) {
    // BRAC starts at 1 and the tests that follow decide whether it stays so. The range is compared
    // as text: from "20" to "30" takes "201-1" but not "301", which sorts after "30".
    QString s = QStringLiteral("    BRAC = 1; K_SYNT = SUBSTRING(KONTO FROM 1 FOR 3);\n");
    if (c.scope == AccountScope::Range) {
        const QString from = p.add(QStringLiteral("POD"), kTextType, c.fromAccount);
        const QString to = p.add(QStringLiteral("PDO"), kTextType, c.toAccount);
        s += QStringLiteral("    BRAC = 0; IF (KONTO >= %1 AND KONTO <= %2) THEN BRAC = 1;\n").arg(from, to);
    } else if (c.scope == AccountScope::Chosen) {
        s += QStringLiteral("    BRAC = 0;\n");
        int i = 0;
        for (const QString& a : c.chosenAccounts)
            s += QStringLiteral("    IF (RTRIM(KONTO) = %1) THEN BRAC = 1;\n")
                     .arg(p.add(QStringLiteral("K%1").arg(i++), kTextType, a.trimmed()));
    }
    return s;
}

// Drops the account by its type: "P" off balance.
QString kindFilterSql(const StatementChoices& c) {
    // An account without a type counts as on balance: IS DISTINCT FROM drops it from the
    // off-balance statement, while the plain comparison with NULL is not true and leaves it in the
    // other one.
    return c.offBalance ? QStringLiteral("    IF (TYP IS DISTINCT FROM 'P') THEN BRAC = 0;\n")
                        : QStringLiteral("    IF (TYP = 'P') THEN BRAC = 0;\n");
}

// The range, list and kind tests of selectionSql and kindFilterSql as one
// condition on an account column and its type column.
QString selectedAccountsCondition(const StatementChoices& c, BlockParams& p, const QString& konto,
                                  const QString& typ) {
    // Gives a bare condition such as "A >= :POD AND A <= :PDO AND T1 <> 'P'" for use inside an IF.
    // Masks need no term here, because ledgerFilter has already applied them to the lines that are
    // read.
    QStringList terms;
    if (c.scope == AccountScope::Range) {
        const QString from = p.add(QStringLiteral("POD"), kTextType, c.fromAccount);
        const QString to = p.add(QStringLiteral("PDO"), kTextType, c.toAccount);
        terms << QStringLiteral("%1 >= %2 AND %1 <= %3").arg(konto, from, to);
    } else if (c.scope == AccountScope::Chosen) {
        QStringList chosen;
        for (const QString& a : c.chosenAccounts)
            chosen << QStringLiteral("RTRIM(%1) = ").arg(konto) +
                          p.add(QStringLiteral("K%1").arg(chosen.size()), kTextType, a.trimmed());
        terms << u'(' + (chosen.isEmpty() ? QStringLiteral("1 = 0") : chosen.join(QStringLiteral(" OR "))) +
                     u')';
    }
    // A plain comparison is enough as long as the type is not NULL. TurnoverBlock sees to that: a
    // NULL type is read as 'B', and an account without a monthly balance keeps 'X' and so counts
    // as on balance.
    terms << typ + (c.offBalance ? QStringLiteral(" = 'P'") : QStringLiteral(" <> 'P'"));
    return terms.join(QStringLiteral(" AND "));
}

// PSQL declares one variable per statement, so a list of names separated by blanks becomes one
// line per name.
QString declare(const QString& names, const QString& type) {
    QString s;
    for (const QString& n : names.split(u' ', Qt::SkipEmptyParts))
        s += QStringLiteral("DECLARE VARIABLE %1 %2;\n").arg(n, type);
    return s;
}

// MKONTO given a null printed account: a single blank.
const QString kBlankNull = QStringLiteral("    IF (MKONTO IS NULL) THEN MKONTO = ' ';\n");

// The rest of the declarations both statement blocks share (the split of
// balances, the account's name and type, the counters), then their start:
// this workstation's earlier rows cleared and the first key.
QString statementBlockStartSql() {
    QString s = SplitVariablesSql();
    s += declare(QStringLiteral("NAZWAKONTA"), QStringLiteral("VARCHAR(250)"));
    s += declare(QStringLiteral("TYP"), QStringLiteral("CHAR(1)"));
    s += declare(QStringLiteral("BRAC KLUCZYK"), QStringLiteral("INTEGER"));
    // BEGIN ends the declarations, so a block adds its own variables and cursors before this text.
    // Both blocks raise KLUCZYK before they insert, which gives the first row the key 2.
    s += QStringLiteral("BEGIN\n  DELETE FROM TEMP_WYDRFK1 WHERE KOMPUTER = :PKOMP;\n  KLUCZYK = 1;\n");
    return s;
}

} // namespace

StatementPeriod CurrentStatementPeriod(core::TdmFBDane& dane) {
    return {core::GetActiveYear(), core::ActivePeriod(), dane.FiscalYearStartPeriod(),
            core::g().SessionNumber};
}

bool IsTypedCondition(const QString& line) {
    // PrepareTurnoverTable and ledgerFilter both sort the lines by this test. They have to agree,
    // or a line would be neither run nor used as a mask.
    return line.toUpper().contains(QStringLiteral("SELECT"));
}

QStringList MaskLines(const QString& memoText) {
    QStringList out;
    for (const QString& l : memoText.split(u'\n')) {
        // Trimming also removes the carriage return left by a Windows line end: "201\r\n\r\n 40?"
        // gives "201" and "40?".
        const QString t = l.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

QString RefusalOf(const StatementChoices& c) {
    if (c.scope == AccountScope::Masks && c.maskLines.isEmpty()) return kNoAccount;
    return {};
}

// No value means that the condition did not run, an empty list that it ran and selected nothing.
// The caller gives up on the first and carries on with the second. The accounts come from the
// first column of the query.
std::optional<QStringList> AccountsOfTypedLine(core::TdmBazaFB& dm, const QString& year,
                                               const QString& line) {
    QStringList accounts;
    const bool ran = core::RunTypedCondition(dm, QStringLiteral("OBROTY_SALDA"),
                                             QStringLiteral("SELECT DISTINCT KONTO FROM ") +
                                                 yearTable(QStringLiteral("FK_"), year),
                                             line, {}, [&](fb::Query& q) {
                                                 for (; !q.eof(); q.next())
                                                     accounts << q.field(0).toString().trimmed();
                                             });
    if (!ran) return std::nullopt;
    return accounts;
}

// Mode 2 prints accounts under their own numbers, except that settlementsTogether folds settlement
// accounts into the row of their first three characters. Any other mode prints nothing but those
// three-character rows. The block leaves its rows in the work table and returns none.
Block TurnoverBlock(const StatementChoices& c, int mode, const StatementPeriod& per,
                    const QStringList& typedAccounts) {
    const QString fk = yearTable(QStringLiteral("FK_"), per.year);
    const QString fkmies = yearTable(QStringLiteral("FKMIES"), per.year);
    const QString konta = yearTable(QStringLiteral("KONTA"), per.year);
    BlockParams p;
    p.add(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"), per.active);
    p.add(QStringLiteral("PFIRST"), QStringLiteral("VARCHAR(7)"), per.first);
    p.add(QStringLiteral("PKOMP"), QStringLiteral("INTEGER"), per.session);
    const QString filter = ledgerFilter(c, p, true, typedAccounts);
    const bool together = mode == 2 && c.settlementsTogether;
    // The condition is built once with a slot for the type and filled in twice below, for T1 and
    // T2. Building it twice would add its parameters twice under the same names.
    const QString selected = selectedAccountsCondition(c, p, QStringLiteral("A"), QStringLiteral("$TYPE"));

    // One walk over the ledger accounts in their order, merging two grouped
    // readings of the lines: the year's opening balance (register 0 of the
    // first period) and the active month (register 0 carries amounts into the
    // month, the others are its turnovers). Each account gives a contribution
    // per reading that selects it, to its own row or, when it is folded, to
    // the row of its first three characters; the accounts of one such row
    // follow each other in the walk, so every row is written once, as soon as
    // its last contribution is met. Lines without an account are walked as
    // the blank account: a walk that met a null could never step past it.
    QString s = QStringLiteral("EXECUTE BLOCK ") + p.header() + QStringLiteral(" AS\n");
    // KO, KM and A take the type of the ledger column itself, so that comparing them follows the
    // same order as the ORDER BY of the cursors. The merge depends on this: with another order it
    // could pass an account by.
    s +=
        declare(QStringLiteral("KO KM A"), QStringLiteral("TYPE OF COLUMN ") + fk + QStringLiteral(".KONTO"));
    s += declare(QStringLiteral("MKONTO MK P3 CP MK2 R_MK R_K1 R_K2"), accountType());
    // The raw sums keep four places until they are rounded to cents. With 100.00 in register 0 and
    // 40.00 in register 3, the month's cursor gives TW 140 and SW 40, so VW0 is 100, carried in,
    // and VW is 40, the month's turnover.
    s += declare(QStringLiteral("OW OM TW TM SW SM"), QStringLiteral("NUMERIC(18,4)"));
    s += declare(QStringLiteral("XW XM BYW BYM VW VM VW0 VM0 STW STM OBROTY_WN OBROTY_MA "
                                "R_BYW R_BYM R_XW R_XM R_BW R_BM R_KW R_KM R_SW R_SM"),
                 QStringLiteral("NUMERIC(16,2)"));
    s += declare(QStringLiteral("T1 T2 R_T1 R_T2"), QStringLiteral("CHAR(1)"));
    s += declare(QStringLiteral("N1 N2 R_N1 R_N2"), QStringLiteral("VARCHAR(250)"));
    // OE and ME mark a cursor that has run out. O_FP and R_FP tell where a row's name and type
    // come from: 0 for a row that got nothing, 1 for the opening reading, 2 for the month. R_FP
    // goes from 2 back to 1 when an opening contribution arrives later, so the opening reading
    // wins within a summed row.
    s += declare(QStringLiteral("OE ME SEL1 SEL2 TK O_FP R_FP"), QStringLiteral("INTEGER"));
    // The opening reading. Lines are grouped and ordered by account, as in the month's cursor
    // below; the walk merges the two and would fail to pair the same account if either order
    // changed.
    s += QStringLiteral(
             "DECLARE CO CURSOR FOR (SELECT COALESCE(KONTO, '') K, SUM(KWOTA_WN) W, SUM(KWOTA_MA) M FROM %1\n"
             "  WHERE ROKMC = :PFIRST AND REJ = 0 AND TYP_FK = '1'%2 GROUP BY KONTO ORDER BY KONTO);\n")
             .arg(fk, filter);
    // The month's sums: all lines, and signed by the register (turnovers
    // positive); the carried amounts are their difference.
    s += QStringLiteral("DECLARE CM CURSOR FOR (SELECT COALESCE(KONTO, '') K, SUM(KWOTA_WN) TW, "
                        "SUM(KWOTA_MA) TM, SUM(SIGN(REJ) * "
                        "KWOTA_WN) SW,\n"
                        "  SUM(SIGN(REJ) * KWOTA_MA) SM FROM %1 WHERE ROKMC = :PROKMC AND TYP_FK = '1'%2\n"
                        "  GROUP BY KONTO ORDER BY KONTO);\n")
             .arg(fk, filter);
    // Nothing can be declared after this point, so the cursors have to stand above it.
    s += statementBlockStartSql();

    // Blanks count for nothing in a comparison: a name of blanks is empty.
    const QString isEmpty = QStringLiteral("(NAZWAKONTA IS NULL OR NAZWAKONTA = '')");
    const QString fromChart =
        QStringLiteral("SELECT NAZWA FROM %1 WHERE KONTO = :MKONTO INTO :NAZWAKONTA;").arg(konta);
    // The row of variables v (O: an account's own row, R: the row of the
    // first three characters) written: its name and kind are those of its
    // first contribution, read by the mode. A printed account of settlements
    // ("20", in the month also "222") is of kind "R" whatever its monthly
    // balance says.
    const auto writeRow = [&](const std::function<QString(const QString&)>& name, const QString& after = {}) {
        // The text is a template: a name after "$" is a slot that the end of this function
        // replaces with the variable of the row being written, so $BW becomes R_BW in a summed row
        // and VW0 in an account's own row. A row without contributions has 0 in $FP and is not
        // written.
        QString w =
            QStringLiteral("  IF ($FP > 0) THEN BEGIN\n    MKONTO = $MK;\n    IF ($FP = 1) THEN BEGIN\n");
        // The name is looked for in steps: the monthly balance of the first period, the chart
        // under the account that gave the contribution, then the chart under the printed account.
        // A SELECT INTO that finds no row leaves the variable as it was, so a name found earlier
        // survives a failed step.
        if (mode == 2 && !together) {
            // The name of the monthly balance stays even on a settlement account.
            w += QStringLiteral(
                     "      NAZWAKONTA = $N1; TYP = $T1;\n"
                     "      IF (%1) THEN SELECT NAZWA FROM %2 WHERE KONTO = :$K1 INTO :NAZWAKONTA;\n"
                     "      IF (MKONTO STARTING WITH '20') THEN TYP = 'R';\n"
                     "      IF (%1) THEN %3\n")
                     .arg(isEmpty, konta, fromChart);
        } else if (mode == 2) {
            // A settlement row may stand for several accounts, so the name of the first one would
            // mislead: it is cleared and read from the chart under the printed account. Clearing
            // matters, because a SELECT without a row would otherwise leave the name of an earlier
            // row in place.
            w += QStringLiteral(
                     "      IF (MKONTO STARTING WITH '20') THEN TYP = 'R';\n"
                     "      ELSE BEGIN\n"
                     "        NAZWAKONTA = $N1; TYP = $T1;\n"
                     "        IF (%1) THEN SELECT NAZWA FROM %2 WHERE KONTO = :$K1 INTO :NAZWAKONTA;\n"
                     "      END\n"
                     "      IF (TYP = 'R') THEN BEGIN NAZWAKONTA = ''; %3 END\n"
                     "      ELSE IF (%1) THEN %3\n")
                     .arg(isEmpty, konta, fromChart);
        } else {
            // The synthetic row is named from the chart, by its account or its
            // first three characters.
            w += QStringLiteral("      IF (MKONTO STARTING WITH '20') THEN TYP = 'R'; ELSE TYP = $T1;\n"
                                "      NAZWAKONTA = ''; %1\n"
                                "      IF (%2) THEN BEGIN\n"
                                "        MK = IIF(CHAR_LENGTH(TRIM(MKONTO)) = 3, TRIM(MKONTO) || '-', "
                                "SUBSTRING(MKONTO FROM 1 FOR 3));\n"
                                "        SELECT NAZWA FROM %3 WHERE KONTO = :MK INTO :NAZWAKONTA;\n"
                                "      END\n")
                     .arg(fromChart, isEmpty, konta);
        }
        // The row got nothing from the opening reading, so its type and name come from the active
        // month. Accounts beginning "222" count as settlements here but not in the branch above.
        w += QStringLiteral(
            "    END ELSE BEGIN\n"
            "      NAZWAKONTA = '';\n"
            "      IF (MKONTO STARTING WITH '20' OR MKONTO STARTING WITH '222') THEN TYP = 'R'; "
            "ELSE TYP = $T2;\n");
        // When the printed account is the one that gave the contribution, its name has already
        // been read into $N2 and no second query is needed. The chart is the last resort for a
        // name that is still empty.
        const QString fromBalance =
            QStringLiteral("IF (MKONTO = $K2) THEN NAZWAKONTA = $N2;\n"
                           "        ELSE SELECT NAZWA FROM %1 WHERE KONTO = :MKONTO AND ROKMC = :PROKMC INTO "
                           ":NAZWAKONTA;\n"
                           "        IF (%2) THEN %3\n")
                .arg(fkmies, isEmpty, fromChart);
        // Synthetic rows are named from the chart alone. With settlements together, only the rows
        // of type 'R' are; the others try the monthly balance first.
        if (mode != 2)
            w += QStringLiteral("      ") + fromChart + u'\n';
        else if (together)
            w += QStringLiteral("      IF (TYP = 'R') THEN ") + fromChart +
                 QStringLiteral("\n      ELSE BEGIN\n        ") + fromBalance + QStringLiteral("      END\n");
        else
            w += QStringLiteral("        ") + fromBalance;
        // Closing balances of the rows other than settlement lines, which keep
        // the sum of their accounts' own balances; unless the opening balance
        // belongs to them, the year's turnovers leave it out.
        w += QStringLiteral("    END\n    IF (TYP <> 'R') THEN BEGIN\n");
        // A synthetic row adds up opening balances that were split account by account, so it can
        // hold both sides. Accounts 401-1 with debit 100 and 401-2 with credit 30 give 100 and 30,
        // which this step nets to debit 70. In mode 2 a row outside settlements keeps the balance
        // split for its account.
        if (mode != 2)
            w += SplitBalanceSql(QStringLiteral("$BYW"), QStringLiteral("$BYM"), QStringLiteral("$BYW"),
                                 QStringLiteral("$BYM"));
        // The closing balance comes from the amounts carried into the month plus the month's
        // turnover, with debit and credit totalled first and netted afterwards.
        w += SplitBalanceSql(QStringLiteral("$BW + $KW"), QStringLiteral("$BM + $KM"), QStringLiteral("$SW"),
                             QStringLiteral("$SM"));
        // With 100 carried into the month, 40 turned over in it and an opening balance of 30, the
        // year's turnovers are 140 with the opening and 110 without it.
        w += c.openingInTurnovers
                 ? QStringLiteral("    END\n    OBROTY_WN = $BW + $KW; OBROTY_MA = $BM + $KM;\n")
                 : QStringLiteral("    END\n    OBROTY_WN = $BW + $KW - $XW; OBROTY_MA = $BM + $KM - $XM;\n");
        w += QStringLiteral(
            "    KLUCZYK = KLUCZYK + 1;\n"
            "    INSERT INTO TEMP_WYDRFK1 (KOMPUTER, KLUCZYK, KONTO, NAZWA, BO_Y_WN, BO_Y_MA, XBO_Y_WN, "
            "XBO_Y_MA,\n"
            "      BO_WN, BO_MA, KWOTA_WN, KWOTA_MA, OBROTY_WN, OBROTY_MA, STK_WN, STK_MA, TYP)\n"
            "    VALUES (:PKOMP, :KLUCZYK, :MKONTO, SUBSTRING(:NAZWAKONTA FROM 1 FOR 130), :$BYW, :$BYM, "
            ":$XW, "
            ":$XM,\n"
            "      :$BW, :$BM, :$KW, :$KM, :OBROTY_WN, :OBROTY_MA, :$SW, :$SM, :TYP);\n");
        w += after + QStringLiteral("  END\n");
        QString out;
        qsizetype at = 0;
        // A slot name runs over capital letters and digits, so "$BYW" is taken whole and a name
        // with an underscore would be cut short. The search goes on behind the slot in the
        // template, so text put in for a slot is not searched again.
        for (qsizetype d = w.indexOf(u'$'); d >= 0; d = w.indexOf(u'$', at)) {
            qsizetype e = d + 1;
            while (e < w.size() && (w[e].isUpper() || w[e].isDigit()))
                ++e;
            out += w.mid(at, d - at) + name(w.mid(d + 1, e - d - 1));
            at = e;
        }
        return out + w.mid(at);
    };
    const auto summedRow = [](const QString& n) { return QStringLiteral("R_") + n; };
    // An account's own row takes its values straight from the account.
    const auto ownRow = [](const QString& n) {
        // Names missing from this table stand for themselves: $BYW, $XW, $T1 and $N1 are the
        // account's own variables already. A new slot needs an entry here unless a variable of
        // that name exists, and an R_ variable for the summed row.
        static const QHash<QString, QString> names{
            {QStringLiteral("FP"), QStringLiteral("O_FP")}, {QStringLiteral("MK"), QStringLiteral("A")},
            {QStringLiteral("K1"), QStringLiteral("A")},    {QStringLiteral("K2"), QStringLiteral("A")},
            {QStringLiteral("BW"), QStringLiteral("VW0")},  {QStringLiteral("BM"), QStringLiteral("VM0")},
            {QStringLiteral("KW"), QStringLiteral("VW")},   {QStringLiteral("KM"), QStringLiteral("VM")},
            {QStringLiteral("SW"), QStringLiteral("STW")},  {QStringLiteral("SM"), QStringLiteral("STM")}};
        return names.value(n, n);
    };
    // R_K1, R_T1 and R_N1 need no clearing, as they are set anew when R_FP becomes 1. R_K2 does:
    // its NULL tells that no month's contribution has come yet, which R_FP cannot tell once it is
    // 1.
    const auto clearRow = QStringLiteral(
        "  R_FP = 0; R_K2 = NULL; R_BYW = 0; R_BYM = 0; R_XW = 0; R_XM = 0; R_BW = 0; R_BM = 0;\n"
        "  R_KW = 0; R_KM = 0; R_SW = 0; R_SM = 0;\n");
    // The printed account of a pass by the account's type in its month.
    const auto printedAccount = [&](const QString& type) {
        // A contribution whose printed account equals P3 goes to the summed row, any other to the
        // account's own row.
        if (mode != 2) return QStringLiteral("P3");
        if (together) return QStringLiteral("IIF(%1 = 'R' AND TK = 1, P3, A)").arg(type);
        // An account of three characters equals its own P3, so even here it passes through the
        // summed row, which is then written under that same number.
        return QStringLiteral("A");
    };

    // CP starts as NULL, so the first account differs from it and opens its group. The write that
    // a change of group brings does nothing then, because R_FP is still 0.
    s += QStringLiteral("  OE = 0; ME = 0; CP = NULL;\n") + clearRow;
    // Each pass takes the smaller of the two waiting accounts and later fetches from the cursors
    // that stand on it. With 201-1 and 201-3 in CO and 201-1 and 401-2 in CM, the passes are 201-1
    // from both, 201-3, then 401-2, where the change of P3 writes the row 201. ROW_COUNT speaks of
    // the last statement, so its test has to follow the FETCH directly.
    s += QStringLiteral("  OPEN CO; FETCH CO INTO :KO, :OW, :OM; IF (ROW_COUNT = 0) THEN OE = 1;\n"
                        "  OPEN CM; FETCH CM INTO :KM, :TW, :TM, :SW, :SM; IF (ROW_COUNT = 0) THEN ME = 1;\n"
                        "  WHILE (OE = 0 OR ME = 0) DO BEGIN\n"
                        "    IF (ME = 1 OR (OE = 0 AND KO <= KM)) THEN A = KO; ELSE A = KM;\n"
                        "    P3 = SUBSTRING(A FROM 1 FOR 3);\n"
                        "    IF (P3 IS DISTINCT FROM CP) THEN BEGIN\n");
    // The summed row is cleared once written; one that got nothing stays clear.
    s += writeRow(summedRow, clearRow) + QStringLiteral("      CP = P3; R_MK = P3;\n    END\n");
    // The account's sums to whole cents, and its type (and the name its row
    // would take) in the pass's month: "X" when it has no monthly balance.
    // SEL1 and SEL2: the pass selects the account.
    s += QStringLiteral(
             "    SEL1 = 0; SEL2 = 0;\n"
             "    IF (OE = 0 AND KO = A) THEN BEGIN\n"
             "      XW = ROUND(COALESCE(OW, 0), 2); XM = ROUND(COALESCE(OM, 0), 2); T1 = 'X'; N1 = A;\n"
             "      SELECT COALESCE(TYP, 'B'), NAZWA FROM %1 WHERE KONTO = :A AND ROKMC = :PFIRST "
             "INTO :T1, :N1;\n"
             "      FETCH CO INTO :KO, :OW, :OM; IF (ROW_COUNT = 0) THEN OE = 1;\n"
             "      IF (%2) THEN SEL1 = 1;\n"
             "    END\n"
             "    IF (ME = 0 AND KM = A) THEN BEGIN\n"
             "      VW = ROUND(COALESCE(SW, 0), 2); VM = ROUND(COALESCE(SM, 0), 2);\n"
             "      VW0 = ROUND(COALESCE(TW, 0) - COALESCE(SW, 0), 2);\n"
             "      VM0 = ROUND(COALESCE(TM, 0) - COALESCE(SM, 0), 2); T2 = 'X'; N2 = '';\n"
             "      SELECT COALESCE(TYP, 'B'), NAZWA FROM %1 WHERE KONTO = :A AND ROKMC = :PROKMC "
             "INTO :T2, :N2;\n"
             "      FETCH CM INTO :KM, :TW, :TM, :SW, :SM; IF (ROW_COUNT = 0) THEN ME = 1;\n"
             "      IF (%3) THEN SEL2 = 1;\n"
             "    END\n")
             .arg(fkmies, QString(selected).replace(QStringLiteral("$TYPE"), QStringLiteral("T1")),
                  QString(selected).replace(QStringLiteral("$TYPE"), QStringLiteral("T2")));
    // TK tells whether a settlement account may be folded: it begins "20", or TKR holds an account
    // with the same first three characters. TKR is searched only when a reading selected the
    // account with type 'R' and the number does not decide it.
    if (together)
        s += QStringLiteral("    TK = 0;\n"
                            "    IF ((SEL1 = 1 AND T1 = 'R') OR (SEL2 = 1 AND T2 = 'R')) THEN\n"
                            "      IF (A STARTING WITH '20' OR EXISTS (SELECT 1 FROM TKR WHERE TKR.KONTO "
                            "LIKE :P3 || '%')) THEN TK = 1;\n");
    // A contribution folded into the row of the first three characters is
    // added to it and taken out of the account's own row.
    s += QStringLiteral("    O_FP = 0;\n    IF (SEL1 = 1) THEN BEGIN\n") +
         SplitBalanceSql(QStringLiteral("XW"), QStringLiteral("XM"), QStringLiteral("BYW"),
                         QStringLiteral("BYM")) +
         QStringLiteral(
             "      IF (%1 = P3) THEN BEGIN\n"
             "        IF (R_FP <> 1) THEN BEGIN R_FP = 1; R_K1 = A; R_T1 = T1; R_N1 = N1; END\n"
             "        R_BYW = R_BYW + BYW; R_BYM = R_BYM + BYM; R_XW = R_XW + XW; R_XM = R_XM + XM;\n"
             "        SEL1 = 0;\n"
             "      END ELSE O_FP = 1;\n    END\n")
             .arg(printedAccount(QStringLiteral("T1")));
    // A month's contribution is a settlement line of its own when its
    // account is one or its printed account begins "20" or "222".
    s += QStringLiteral(
             "    IF (SEL2 = 1) THEN BEGIN\n      MK2 = %1; STW = 0; STM = 0;\n"
             "      IF (T2 = 'R' OR MK2 STARTING WITH '20' OR MK2 STARTING WITH '222') THEN BEGIN\n")
             .arg(printedAccount(QStringLiteral("T2"))) +
         SplitBalanceSql(QStringLiteral("VW0 + VW"), QStringLiteral("VM0 + VM"), QStringLiteral("STW"),
                         QStringLiteral("STM")) +
         QStringLiteral("      END\n"
                        "      IF (MK2 = P3) THEN BEGIN\n"
                        "        IF (R_FP = 0) THEN R_FP = 2;\n"
                        "        IF (R_K2 IS NULL) THEN BEGIN R_K2 = A; R_T2 = T2; R_N2 = N2; END\n"
                        "        R_BW = R_BW + VW0; R_BM = R_BM + VM0; R_KW = R_KW + VW; R_KM = R_KM + VM;\n"
                        "        R_SW = R_SW + STW; R_SM = R_SM + STM; SEL2 = 0;\n"
                        "      END ELSE IF (O_FP = 0) THEN O_FP = 2;\n    END\n");
    // The own row takes its values straight from these variables. A reading that was not selected,
    // or was folded into the summed row, has SEL1 or SEL2 at 0 and is zeroed here; otherwise its
    // amounts, or those left by an earlier account, would be printed in this row too.
    s += QStringLiteral(
        "    IF (O_FP > 0) THEN BEGIN\n"
        "      IF (SEL1 = 0) THEN BEGIN BYW = 0; BYM = 0; XW = 0; XM = 0; END\n"
        "      IF (SEL2 = 0) THEN BEGIN VW0 = 0; VM0 = 0; VW = 0; VM = 0; STW = 0; STM = 0; END\n"
        "    END\n");
    s += writeRow(ownRow);
    // A summed row is written when the next group begins. The last group has none after it, so its
    // row is written once the loop has ended.
    s += QStringLiteral("  END\n  CLOSE CO; CLOSE CM;\n") + writeRow(summedRow) + QStringLiteral("END");
    return {s, p.values()};
}

// Modes 1 and 2 read register 0 alone, modes 2 and 4 print synthetic accounts. Unlike the turnover
// walk, this block adds accounts to rows already in the work table, nets the rows outside
// settlements in a second pass and finally drops the rows without a balance.
Block BalanceBlock(const StatementChoices& c, int mode, const StatementPeriod& per) {
    const QString fk = yearTable(QStringLiteral("FK_"), per.year);
    const QString fkmies = yearTable(QStringLiteral("FKMIES"), per.year);
    const QString konta = yearTable(QStringLiteral("KONTA"), per.year);
    const bool opening = mode == 1 || mode == 2;
    const bool synthetic = mode == 2 || mode == 4;
    BlockParams p;
    p.add(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"), per.active);
    p.add(QStringLiteral("PFIRST"), QStringLiteral("VARCHAR(7)"), per.first);
    p.add(QStringLiteral("PKOMP"), QStringLiteral("INTEGER"), per.session);
    // Masks are used as typed here: "?" is no wildcard.
    const QString filter = ledgerFilter(c, p, false, {});
    const QString selection = selectionSql(c, p);

    QString s = QStringLiteral("EXECUTE BLOCK ") + p.header() + QStringLiteral(" AS\n");
    s += declare(QStringLiteral("KONTO MKONTO MK K_SYNT"), accountType());
    s += declare(QStringLiteral("KWOTA_WN KWOTA_MA WN MA STK_WN STK_MA"), QStringLiteral("NUMERIC(12,2)"));
    s += statementBlockStartSql();
    s += QStringLiteral("  FOR SELECT KONTO, %1, %2 FROM %3\n"
                        "    WHERE ROKMC = :PROKMC%4 AND TYP_FK = '1'%5 GROUP BY KONTO\n"
                        "    INTO :KONTO, :KWOTA_WN, :KWOTA_MA DO\n  BEGIN\n")
             .arg(cents(QStringLiteral("COALESCE(SUM(KWOTA_WN), 0)")),
                  cents(QStringLiteral("COALESCE(SUM(KWOTA_MA), 0)")), fk,
                  opening ? QStringLiteral(" AND REJ = 0") : QString(), filter);
    // The tests run for each account read, and their order counts: selectionSql sets BRAC and a
    // provisional K_SYNT, the monthly balance then supplies the type and the synthetic account,
    // and the test of the type comes after that.
    s += selection;
    // A monthly-balance row without a synthetic account keeps the account's
    // first three characters, so that it is not printed under a blank line.
    s += QStringLiteral("    TYP = 'B'; NAZWAKONTA = '';\n"
                        "    SELECT NAZWA, TYP, COALESCE(NULLIF(TRIM(K_SYNT), ''), :K_SYNT) FROM %1\n"
                        "      WHERE KONTO = :KONTO AND ROKMC = :PROKMC INTO :NAZWAKONTA, :TYP, :K_SYNT;\n"
                        "    IF (TYP IS NULL) THEN TYP = 'B';\n")
             .arg(fkmies);
    s += kindFilterSql(c);
    s += QStringLiteral("    IF (BRAC = 1) THEN BEGIN\n");
    // For account 201-5 of type 'R' with the synthetic account 201, the row is 201 in synthetic
    // modes and with settlements together, and 201-5 otherwise. An account of another type keeps
    // its own number outside the synthetic modes.
    if (synthetic)
        s += QStringLiteral("    MKONTO = K_SYNT;\n");
    else if (c.settlementsTogether)
        s += QStringLiteral("    MKONTO = IIF(TYP = 'R', K_SYNT, KONTO);\n");
    else
        s += QStringLiteral("    MKONTO = KONTO;\n");
    // In the year's first period the amounts themselves are netted account by account: 100 and 30
    // are stored as 70 and 0. In later periods the two sums go into the row as they are.
    s += QStringLiteral("    IF (:PROKMC = :PFIRST) THEN BEGIN\n");
    s += SplitBalanceSql(QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("WN"),
                         QStringLiteral("MA"));
    s += QStringLiteral("    KWOTA_WN = WN; KWOTA_MA = MA;\n    END\n"
                        "    WN = KWOTA_WN; MA = KWOTA_MA; STK_WN = 0; STK_MA = 0;\n"
                        "    IF (TYP = 'R') THEN BEGIN\n");
    // Settlement accounts are netted one by one before they are added to their row. Accounts 201-1
    // with debit 100 and 201-2 with credit 30 leave both 100 and 30 in the row, so receivables and
    // payables do not cancel out.
    s += SplitBalanceSql(QStringLiteral("WN"), QStringLiteral("MA"), QStringLiteral("STK_WN"),
                         QStringLiteral("STK_MA"));
    s += QStringLiteral("    END\n");
    // Comparing with NULL is not true, so without this blank the search below would miss the row
    // of such accounts and insert a new one for each.
    s += kBlankNull;
    // The first account of a row inserts it and fixes its name and type; later ones add their
    // amounts and leave both alone.
    s += QStringLiteral(
        "    IF (EXISTS (SELECT 1 FROM TEMP_WYDRFK1 WHERE KOMPUTER = :PKOMP AND KONTO = :MKONTO)) THEN\n"
        "      UPDATE TEMP_WYDRFK1 SET KWOTA_WN = KWOTA_WN + :WN, KWOTA_MA = KWOTA_MA + :MA,\n"
        "        STK_WN = STK_WN + :STK_WN, STK_MA = STK_MA + :STK_MA\n"
        "        WHERE KOMPUTER = :PKOMP AND KONTO = :MKONTO;\n"
        "    ELSE BEGIN\n");
    const QString fromChart =
        QStringLiteral("SELECT NAZWA FROM %1 WHERE KONTO = :MKONTO INTO :NAZWAKONTA;").arg(konta);
    // The name read so far belongs to the single account, so a row that stands for several takes
    // its name from the chart. It is emptied first, because a SELECT that finds nothing would keep
    // the account's name. In synthetic modes, "201" without a name is looked up again as "201-",
    // and a longer number by its first three characters.
    if (synthetic)
        s += QStringLiteral("      NAZWAKONTA = ''; ") + fromChart +
             QStringLiteral("\n      IF (COALESCE(TRIM(NAZWAKONTA), '') = '') THEN BEGIN\n"
                            "        MK = IIF(CHAR_LENGTH(TRIM(MKONTO)) = 3, TRIM(MKONTO) || '-', "
                            "SUBSTRING(MKONTO FROM 1 FOR 3));\n"
                            "        SELECT NAZWA FROM %1 WHERE KONTO = :MK INTO :NAZWAKONTA;\n"
                            "      END\n")
                 .arg(konta);
    else if (c.settlementsTogether)
        s += QStringLiteral("      IF (TYP = 'R') THEN BEGIN NAZWAKONTA = ''; ") + fromChart +
             QStringLiteral(" END\n");
    s += QStringLiteral(
        "      KLUCZYK = KLUCZYK + 1;\n"
        "      INSERT INTO TEMP_WYDRFK1 (KOMPUTER, KLUCZYK, KONTO, NAZWA, KWOTA_WN, KWOTA_MA, STK_WN, "
        "STK_MA, TYP)\n"
        "      VALUES (:PKOMP, :KLUCZYK, :MKONTO, SUBSTRING(:NAZWAKONTA FROM 1 FOR 130), :WN, :MA, :STK_WN,\n"
        "        :STK_MA, :TYP);\n"
        "    END\n    END\n  END\n");
    // Rows outside settlements are netted over all their accounts, which is possible only now that
    // the first loop has completed their sums. Until this pass their STK_WN and STK_MA are 0.
    s += QStringLiteral(
        "  FOR SELECT KONTO, KWOTA_WN, KWOTA_MA FROM TEMP_WYDRFK1 WHERE KOMPUTER = :PKOMP AND TYP <> 'R'\n"
        "    INTO :MKONTO, :KWOTA_WN, :KWOTA_MA DO\n  BEGIN\n");
    s += SplitBalanceSql(QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("STK_WN"),
                         QStringLiteral("STK_MA"));
    // The deletion has to come last: before the second pass it would also remove rows outside
    // settlements that do have a balance. A row with debit 50 and credit 50 nets to nothing and
    // goes, although it had turnover.
    s += QStringLiteral("    UPDATE TEMP_WYDRFK1 SET STK_WN = :STK_WN, STK_MA = :STK_MA\n"
                        "      WHERE KOMPUTER = :PKOMP AND KONTO = :MKONTO;\n  END\n"
                        "  DELETE FROM TEMP_WYDRFK1 WHERE KOMPUTER = :PKOMP AND STK_WN = 0 AND STK_MA = 0;\n"
                        "END");
    return {s, p.values()};
}

// Gives a row per account and month up to the active one, then a further row with the account's
// cumulative balance. Method 1 puts settlement accounts under their synthetic account, method 2
// puts all accounts there, and other values keep the account's number. Of the scopes, the range
// and the chosen list take effect here; masks and registers do not.
Block MonthlySumsBlock(const StatementChoices& c, int method, const StatementPeriod& per) {
    const QString fkmies = yearTable(QStringLiteral("FKMIES"), per.year);
    const QString konta = yearTable(QStringLiteral("KONTA"), per.year);
    BlockParams p;
    p.add(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"), per.active);
    p.add(QStringLiteral("PROKMC0"), QStringLiteral("VARCHAR(7)"), per.first);
    p.add(QStringLiteral("PMETODA"), QStringLiteral("INTEGER"), method);
    // The condition goes into the outer query, which picks the accounts. The inner one reads the
    // months of an account already picked and does not need it.
    QString filter;
    if (c.scope == AccountScope::Range) {
        filter = QStringLiteral(" AND (RTRIM(KONTO) >= %1 AND RTRIM(KONTO) <= %2)")
                     .arg(p.add(QStringLiteral("POD"), kTextType, c.fromAccount.trimmed()),
                          p.add(QStringLiteral("PDO"), kTextType, c.toAccount.trimmed()));
    } else if (c.scope == AccountScope::Chosen) {
        QStringList terms;
        for (const QString& a : c.chosenAccounts)
            terms << QStringLiteral("KONTO = ") +
                         p.add(QStringLiteral("K%1").arg(terms.size()), kTextType, a.trimmed());
        // An empty list of chosen accounts selects nothing instead of everything.
        filter = QStringLiteral(" AND (") +
                 (terms.isEmpty() ? QStringLiteral("1 = 0") : terms.join(QStringLiteral(" OR "))) + u')';
    }
    const QString type = accountType();
    const QString money = QStringLiteral("NUMERIC(12,2)");
    QString s = QStringLiteral("EXECUTE BLOCK ") + p.header() +
                QStringLiteral(
                    "\nRETURNS (ROKMC VARCHAR(7), KONTO %1, NAZWA VARCHAR(130), KWOTA_WN0 %2, KWOTA_MA0 %2,\n"
                    "  KWOTA_WN %2, KWOTA_MA %2, SALDO_WN %2, SALDO_MA %2, PERSALDO_WN %2, PERSALDO_MA %2,\n"
                    "  TYP CHAR(1), K_SYNT %1) AS\n")
                    .arg(type, money);
    s += declare(QStringLiteral("VKONTO"), type);
    s += declare(QStringLiteral("SWN SMA"), QStringLiteral("NUMERIC(14,2)"));
    s += SplitVariablesSql();
    s += declare(QStringLiteral("DALEJ"), QStringLiteral("INTEGER"));
    s += declare(QStringLiteral("LROKMC"), QStringLiteral("VARCHAR(7)"));
    s += declare(QStringLiteral("LKONTO LK_SYNT"), type);
    s += declare(QStringLiteral("LNAZWA"), QStringLiteral("VARCHAR(130)"));
    s += declare(QStringLiteral("LTYP"), QStringLiteral("CHAR(1)"));
    // SWN and SMA start again at zero for each account, and the months come in ascending order, so
    // the values kept from the last pass are those of the latest month.
    s += QStringLiteral(
             "BEGIN\n  FOR SELECT DISTINCT KONTO FROM %1 WHERE ROKMC <= :PROKMC%2 INTO :VKONTO DO\n  BEGIN\n"
             "    SWN = 0; SMA = 0; DALEJ = 0;\n"
             "    FOR SELECT ROKMC, KONTO, SUBSTRING(NAZWA FROM 1 FOR 130), %3, %4, %5, %6, TYP, K_SYNT\n"
             "      FROM %1 WHERE KONTO = :VKONTO AND ROKMC <= :PROKMC ORDER BY ROKMC\n"
             "      INTO :ROKMC, :KONTO, :NAZWA, :KWOTA_WN0, :KWOTA_MA0, :KWOTA_WN, :KWOTA_MA, :TYP, :K_SYNT "
             "DO\n"
             "    BEGIN\n")
             .arg(fkmies, filter, cents(QStringLiteral("COALESCE(KWOTA_WN0, 0)")),
                  cents(QStringLiteral("COALESCE(KWOTA_MA0, 0)")),
                  cents(QStringLiteral("COALESCE(KWOTA_WN, 0)")),
                  cents(QStringLiteral("COALESCE(KWOTA_MA, 0)")));
    // KONTO may be replaced by K_SYNT further down, so a blank synthetic account is filled first
    // with the account's first three characters.
    s += QStringLiteral(
        "      IF (COALESCE(TRIM(K_SYNT), '') = '') THEN K_SYNT = SUBSTRING(KONTO FROM 1 FOR 3);\n");
    // A skipped month adds nothing to the cumulative sums either, since CONTINUE leaves before
    // they are raised.
    s += c.offBalance ? QStringLiteral("      IF (TYP <> 'P') THEN CONTINUE;\n")
                      : QStringLiteral("      IF (TYP = 'P') THEN CONTINUE;\n");
    // Opening amounts count in the first period only. With an opening of 100 and months of 40 and
    // 20, SWN ends at 160; keeping KWOTA_WN0 of the later month would add to it once more.
    s +=
        QStringLiteral(
            "      IF (ROKMC <> :PROKMC0) THEN BEGIN KWOTA_WN0 = 0; KWOTA_MA0 = 0; END\n"
            "      IF (:PMETODA = 1 AND TYP = 'R') THEN BEGIN\n"
            "        NAZWA = ''; SELECT SUBSTRING(NAZWA FROM 1 FOR 130) FROM %1 WHERE KONTO = :K_SYNT INTO "
            ":NAZWA;\n"
            "        KONTO = K_SYNT;\n      END\n"
            "      IF (:PMETODA = 2) THEN BEGIN\n        KONTO = K_SYNT;\n"
            "        IF (TYP = 'R') THEN NAZWA = '';\n"
            "        ELSE SELECT SUBSTRING(NAZWA FROM 1 FOR 130) FROM %1 WHERE KONTO = :K_SYNT INTO :NAZWA;\n"
            "      END\n"
            "      SWN = SWN + KWOTA_WN + KWOTA_WN0; SMA = SMA + KWOTA_MA + KWOTA_MA0;\n")
            .arg(konta);
    // The month's balance leaves the opening amounts out, while the cumulative balance below
    // includes them through SWN and SMA.
    s += SplitBalanceSql(QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("SALDO_WN"),
                         QStringLiteral("SALDO_MA"), SplitRule::Month);
    // DALEJ tells that at least one month was given back, so an account whose months were all
    // skipped gets no closing row. The L variables keep the values of the last month given back;
    // the output variables themselves may by then hold a later month that was skipped.
    s += QStringLiteral(
        "      PERSALDO_WN = 0; PERSALDO_MA = 0;\n"
        "      DALEJ = 1; LROKMC = ROKMC; LKONTO = KONTO; LNAZWA = NAZWA; LTYP = TYP; LK_SYNT = K_SYNT;\n"
        "      SUSPEND;\n    END\n"
        // The account's cumulative balance, on a row of its last month.
        "    IF (DALEJ = 1) THEN BEGIN\n"
        "      ROKMC = LROKMC; KONTO = LKONTO; NAZWA = LNAZWA; TYP = LTYP; K_SYNT = LK_SYNT;\n"
        "      KWOTA_WN0 = 0; KWOTA_MA0 = 0; KWOTA_WN = 0; KWOTA_MA = 0; SALDO_WN = 0; SALDO_MA = 0;\n");
    // The closing row carries zeros in its amounts and monthly balances, so adding it to the
    // month's rows changes none of those sums. Its own values are the two cumulative ones.
    s += SplitBalanceSql(QStringLiteral("SWN"), QStringLiteral("SMA"), QStringLiteral("PERSALDO_WN"),
                         QStringLiteral("PERSALDO_MA"));
    s += QStringLiteral("      SUSPEND;\n    END\n  END\nEND");
    return {s, p.values()};
}

namespace {

void bindBlock(fb::Query& q, const Block& b) {
    // Names such as :PKOMP in the text belong to the block and are resolved by the server, so the
    // search for client parameters is switched off before the text is set. What remains to bind
    // are the "?" of the header, by position.
    q.setParamCheck(false);
    q.setSql(b.sql);
    for (int i = 0; i < b.params.size(); ++i)
        q.setParam(i, b.params[i]);
}

// Runs a block in a transaction of its own; a refusal of the server is shown
// and nothing of the block stays.
bool runBlock(core::TdmBazaFB& dm, const std::function<Block()>& build,
              const std::function<void(fb::Query&)>& read = {}) {
    fb::Database& db = dm.IBDatabaseZORV();
    // The block deletes the rows of the last run: they are collected only
    // when no transaction of this connection is older than that run.
    dm.RenewKeptReads();
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        const Block b = build();
        fb::Query q(db, tr);
        bindBlock(q, b);
        // A block that returns rows is opened and read, any other is executed. The reader has to
        // copy what it needs, because the query ends together with this transaction.
        if (read) {
            q.open();
            read(q);
        } else {
            q.execute();
        }
        q.unprepare();
    });
    if (!done.ok) core::interaction().message(done.error);
    return done.ok;
}

// The year's tables must exist before their names go into a block.
bool checkYear(core::TdmBazaFB& dm, const QString& year) {
    try {
        // These are the prefixes the three builders use; a builder that reads another table of the
        // year needs its prefix added. Errors other than an invalid argument are passed on to the
        // caller.
        for (const char* prefix : {"FK_", "FKMIES", "KONTA"})
            core::checkedYear(dm.IBDatabaseZORV(), year, QString::fromLatin1(prefix));
        return true;
    } catch (const std::invalid_argument&) {
        core::interaction().message(QStringLiteral("Brak tabel roku ") + year);
        return false;
    }
}

// Returns true when the statement must not be run, and has then already shown the reason.
bool refused(const StatementChoices& c) {
    const QString why = RefusalOf(c);
    if (why.isEmpty()) return false;
    core::interaction().message(why);
    return true;
}

} // namespace

bool PrepareTurnoverTable(core::TdmBazaFB& dm, const StatementChoices& c, int mode,
                          const StatementPeriod& p) {
    // The typed conditions are run after these checks and before the block. If one of them fails,
    // the function ends before the block has cleared the work table, and the rows of the last run
    // remain.
    if (refused(c) || !checkYear(dm, p.year)) return false;
    QStringList typed;
    if (c.scope == AccountScope::Masks)
        for (const QString& line : c.maskLines)
            if (IsTypedCondition(line)) {
                const std::optional<QStringList> accounts = AccountsOfTypedLine(dm, p.year, line);
                if (!accounts) return false;
                typed << *accounts;
            }
    // Each account becomes a parameter of its own in ledgerFilter, so one selected by two
    // conditions would otherwise be bound twice.
    typed.removeDuplicates();
    return runBlock(dm, [&] { return TurnoverBlock(c, mode, p, typed); });
}

bool PrepareBalanceTable(core::TdmBazaFB& dm, const StatementChoices& c, int mode, const StatementPeriod& p) {
    if (refused(c) || !checkYear(dm, p.year)) return false;
    // Typed conditions are not run for this statement; the block compares all lines as masks.
    return runBlock(dm, [&] { return BalanceBlock(c, mode, p); });
}

std::optional<RowTable> ReadMonthlySums(core::TdmBazaFB& dm, const StatementChoices& c, int method,
                                        const StatementPeriod& p) {
    // An empty mask list is no reason to refuse here, because the monthly sums do not use masks.
    // No value means a failed check or run, whereas a table without rows means that nothing was
    // selected.
    if (!checkYear(dm, p.year)) return std::nullopt;
    RowTable rows;
    const bool ok = runBlock(
        dm, [&] { return MonthlySumsBlock(c, method, p); },
        [&](fb::Query& q) {
            rows.columns.clear();
            // The column names come from the RETURNS list of the block, and the grouping functions
            // find their columns by these names.
            for (int i = 0; i < q.fieldCount(); ++i)
                rows.columns << q.fieldInfo(i).name.toUpper();
            for (; !q.eof(); q.next()) {
                QList<fb::Value> row;
                for (int i = 0; i < q.fieldCount(); ++i)
                    row << q.field(i);
                rows.rows.push_back(row);
            }
        });
    if (!ok) return std::nullopt;
    return rows;
}

RowTable MonthlySumsByAccount(const RowTable& rows) {
    // The closing row carries the account, month and name of the last month, so grouping merges it
    // there: the month's amounts gain zeros and the cumulative balance lands on the same line.
    // Accounts placed under one synthetic account with the same name are added up as well,
    // including their cumulative balances.
    RowTable t =
        GroupRows(rows, {{QStringLiteral("KONTO"), QStringLiteral("ROKMC"), QStringLiteral("NAZWA")},
                         {QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("KWOTA_WN0"),
                          QStringLiteral("KWOTA_MA0"), QStringLiteral("SALDO_WN"), QStringLiteral("SALDO_MA"),
                          QStringLiteral("PERSALDO_WN"), QStringLiteral("PERSALDO_MA")},
                         {QStringLiteral("KONTO"), QStringLiteral("ROKMC")}});
    // The select list of the reading: ROKMC, KONTO, NAZWA, then the sums.
    t.columns.swapItemsAt(0, 1);
    // The values move together with the column names; swapping one without the other would put
    // months under KONTO.
    for (auto& r : t.rows)
        r.swapItemsAt(0, 1);
    return t;
}

RowTable MonthlySumsByMonth(const RowTable& rows) {
    // The cumulative balances are left out, since each stands in a single month's row and would
    // not give a balance of that month. The closing rows still take part but add zeros.
    return GroupRows(rows,
                     {{QStringLiteral("ROKMC")},
                      {QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("KWOTA_WN0"),
                       QStringLiteral("KWOTA_MA0"), QStringLiteral("SALDO_WN"), QStringLiteral("SALDO_MA")},
                      {QStringLiteral("ROKMC")}});
}

namespace {

void openOn(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QStringList& sql,
            const QList<std::pair<QString, fb::Value>>& params = {}) {
    // The dataset is closed before its transaction ends, and the new transaction starts before the
    // query opens, so that it can see the rows a block has just committed. The transaction stays
    // active while the rows are read, so it has to outlive the open dataset.
    ds.close();
    if (tr.active()) tr.commit();
    tr.start();
    ds.setDatabase(&db, &tr);
    ds.setSql(sql);
    data::bind(ds, params);
    ds.open();
}

} // namespace

void OpenTurnoverRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const StatementPeriod& p,
                      bool onlyWithTurnover) {
    const bool marker = core::WritesAccountComponentSymbol();
    // The join with the chart is a left one, so a printed row whose number is not in the chart
    // stays in the list with an empty symbol. The filter on turnover looks at the month's amounts
    // alone and hides a row that has nothing but amounts carried in. Sorting by the first column
    // restores the order of accounts, which the order of insertion does not follow.
    QStringList sql{
        QStringLiteral("SELECT K.KONTO,K.NAZWA,K.BO_Y_WN,K.BO_Y_MA,K.BO_WN,K.BO_MA,K.KWOTA_WN,K.KWOTA_MA,"
                       "K.OBROTY_WN,K.OBROTY_MA,K.STK_WN,K.STK_MA,K.TYP") +
            (marker ? QStringLiteral(",SS.SYM_SKL") : QString()),
        QStringLiteral("FROM TEMP_WYDRFK1 K") +
            (marker ? QStringLiteral(" LEFT JOIN ") + yearTable(QStringLiteral("KONTA"), p.year) +
                          QStringLiteral(" SS ON K.KONTO=SS.KONTO")
                    : QString()),
        QStringLiteral("Where K.KOMPUTER=:KOMPUTER") +
            (onlyWithTurnover ? QStringLiteral(" and (K.Kwota_wn<>0 or K.Kwota_ma<>0)") : QString()),
        QStringLiteral("ORDER BY 1")};
    openOn(ds, db, tr, sql, {{QStringLiteral("KOMPUTER"), p.session}});
}

void OpenBalanceRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const StatementPeriod& p) {
    openOn(ds, db, tr,
           {QStringLiteral("SELECT KONTO,NAZWA,KWOTA_WN,KWOTA_MA,STK_WN,STK_MA,TYP FROM TEMP_WYDRFK1"),
            QStringLiteral("WHERE KOMPUTER=:KOMPUTER"), QStringLiteral("ORDER BY KONTO")},
           {{QStringLiteral("KOMPUTER"), p.session}});
}

void OpenRegisterList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    openOn(ds, db, tr, {QStringLiteral("Select Rej,Nazwa from REJESTRY "), QStringLiteral("ORDER BY REJ")});
}

void OpenAccountList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const StatementPeriod& p,
                     bool fromTurnovers, bool limited, const QString& from, const QString& to) {
    // The upper bound gets a "9", so that "20" reaches "209...".
    const QString range = QStringLiteral("konto>=:K_OD AND konto<=:K_DO");
    QList<std::pair<QString, fb::Value>> params;
    // Trailing blanks are removed before the "9" is added; "20 " would otherwise end as "20 9",
    // which sorts before "201".
    if (limited) params = {{QStringLiteral("K_OD"), from}, {QStringLiteral("K_DO"), to.trimmed() + u'9'}};
    QString sql;
    if (fromTurnovers) {
        // The monthly balances hold an account once per month, so the list is limited to the
        // active period and shows each account once. The chart has no such condition.
        sql = QStringLiteral("Select KONTO,Nazwa from ") + yearTable(QStringLiteral("FKMIES"), p.year) +
              QStringLiteral(" WHERE ROKMC=:ROKMC") + (limited ? QStringLiteral(" AND ") + range : QString());
        params.append({QStringLiteral("ROKMC"), p.active});
    } else {
        sql = QStringLiteral("Select KONTO,Nazwa from ") + yearTable(QStringLiteral("KONTA"), p.year) +
              (limited ? QStringLiteral(" WHERE ") + range : QString());
    }
    openOn(ds, db, tr, {sql, QStringLiteral("ORDER BY KONTO")}, params);
}

// The list works on the main database connection, the same one on which runBlock commits the rows.
// The open functions below hand their query to openOrThrow, which supplies the dataset, database
// and transaction.
StatementRowsList::StatementRowsList() : list_(core::dmBazaFB().IBDatabaseZORV()) {}

void StatementRowsList::openBalanceRows(const StatementPeriod& p) {
    list_.openOrThrow(
        [&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) { OpenBalanceRows(ds, db, tr, p); });
}

void StatementRowsList::openTurnoverRows(const StatementPeriod& p, bool onlyWithTurnover) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenTurnoverRows(ds, db, tr, p, onlyWithTurnover);
    });
}

void StatementRowsList::openRegisters() {
    list_.openOrThrow(
        [](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) { OpenRegisterList(ds, db, tr); });
}

void StatementRowsList::openAccounts(const StatementPeriod& p, bool fromTurnovers, bool limited,
                                     const QString& from, const QString& to) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenAccountList(ds, db, tr, p, fromTurnovers, limited, from, to);
    });
}

} // namespace ledger_reports
