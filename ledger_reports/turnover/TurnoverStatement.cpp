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
    QString add(const QString& name, const QString& type, const fb::Value& v) {
        decl_ << name + u' ' + type + QStringLiteral(" = ?");
        values_ << v;
        return u':' + name;
    }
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
    return core::checkedIdentifier(prefix + year);
}

// "?" stands for one character; a mask without "%" matches every continuation.
QString likePattern(QString line) {
    line.replace(u'?', u'_');
    if (!line.contains(u'%')) line += u'%';
    return line;
}

// The condition on the ledger lines of the statement (empty: none).
QString ledgerFilter(const StatementChoices& c, BlockParams& p, bool questionMarks,
                     const QStringList& typedAccounts) {
    QStringList parts;
    if (c.scope == AccountScope::Masks) {
        QStringList alternatives;
        bool typed = false;
        for (const QString& line : c.maskLines) {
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
            alternatives << (accounts.isEmpty() ? QStringLiteral("1 = 0")
                                                : accounts.join(QStringLiteral(" OR ")));
        }
        parts << u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
    }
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
    return c.offBalance ? QStringLiteral("    IF (TYP IS DISTINCT FROM 'P') THEN BRAC = 0;\n")
                        : QStringLiteral("    IF (TYP = 'P') THEN BRAC = 0;\n");
}

// The range, list and kind tests of selectionSql and kindFilterSql as one
// condition on an account column and its type column.
QString selectedAccountsCondition(const StatementChoices& c, BlockParams& p, const QString& konto,
                                  const QString& typ) {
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
    terms << typ + (c.offBalance ? QStringLiteral(" = 'P'") : QStringLiteral(" <> 'P'"));
    return terms.join(QStringLiteral(" AND "));
}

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
    s += QStringLiteral("BEGIN\n  DELETE FROM TEMP_WYDRFK1 WHERE KOMPUTER = :PKOMP;\n  KLUCZYK = 1;\n");
    return s;
}

} // namespace

StatementPeriod CurrentStatementPeriod(core::TdmFBDane& dane) {
    return {core::GetActiveYear(), core::ActivePeriod(), dane.FiscalYearStartPeriod(),
            core::g().SessionNumber};
}

bool IsTypedCondition(const QString& line) {
    return line.toUpper().contains(QStringLiteral("SELECT"));
}

QStringList MaskLines(const QString& memoText) {
    QStringList out;
    for (const QString& l : memoText.split(u'\n')) {
        const QString t = l.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

QString RefusalOf(const StatementChoices& c) {
    if (c.scope == AccountScope::Masks && c.maskLines.isEmpty()) return kNoAccount;
    return {};
}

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
    const QString selected =
        selectedAccountsCondition(c, p, QStringLiteral("A.KONTO"), QStringLiteral("A.T"));

    // Each pass gives one contribution per ledger account it selects: the
    // year's opening balance (register 0 of the first period) and the active
    // month (carried amounts of register 0, turnovers of the others). The
    // contributions are summed per printed account, so that every row is
    // written once, in the order its first contribution was met.
    const QString printedAccount = [&] {
        QString t;
        if (mode != 2)
            t = QStringLiteral("SUBSTRING(A.KONTO FROM 1 FOR 3)");
        else if (together)
            t = QStringLiteral("IIF(A.T = 'R' AND (A.KONTO STARTING WITH '20' OR EXISTS (SELECT 1 FROM TKR "
                               "WHERE TKR.KONTO LIKE SUBSTRING(A.KONTO FROM 1 FOR 3) || '%')), "
                               "SUBSTRING(A.KONTO FROM 1 FOR 3), A.KONTO)");
        else
            t = QStringLiteral("A.KONTO");
        return QStringLiteral("COALESCE(") + t + QStringLiteral(", ' ')");
    }();
    // The ledger accounts of a pass (grouped: KONTO, W, M, W0, M0) with their
    // sums to whole cents, their type in the pass's period and their printed
    // account.
    const auto passAccounts = [&](const QString& grouped, const QString& period) {
        return QStringLiteral("SELECT A.KONTO, A.W, A.M, A.W0, A.M0, A.T, %1 MK FROM (\n"
                              "      SELECT G.KONTO, G.W, G.M, G.W0, G.M0,\n"
                              "        IIF(F.KONTO IS NULL, 'X', COALESCE(F.TYP, 'B')) T\n"
                              "      FROM (%2) G\n"
                              "      LEFT JOIN %3 F ON F.KONTO = G.KONTO AND F.ROKMC = %4) A\n"
                              "    WHERE %5")
            .arg(printedAccount, grouped, fkmies, period, selected);
    };
    // The sums are taken to whole cents where they are grouped, once a row.
    const QString openingLines =
        QStringLiteral("SELECT KONTO, %1 W, %2 M, 0 W0, 0 M0 FROM %3\n"
                       "        WHERE ROKMC = :PFIRST AND REJ = 0 AND TYP_FK = '1'%4 GROUP BY KONTO")
            .arg(cents(QStringLiteral("COALESCE(SUM(KWOTA_WN), 0)")),
                 cents(QStringLiteral("COALESCE(SUM(KWOTA_MA), 0)")), fk, filter);
    // The month's lines summed by account and the sign of the register first:
    // register 0 carries amounts into the month, the others are its
    // turnovers. Two plain sums a line cost less than four products.
    const QString monthLines =
        QStringLiteral(
            "SELECT L.KONTO, %1 W, %2 M, %3 W0, %4 M0 FROM (SELECT KONTO, SIGN(REJ) S,\n"
            "        SUM(KWOTA_WN) W, SUM(KWOTA_MA) M FROM %5 WHERE ROKMC = :PROKMC AND TYP_FK = '1'%6\n"
            "        GROUP BY KONTO, SIGN(REJ)) L GROUP BY L.KONTO")
            .arg(cents(QStringLiteral("COALESCE(SUM(L.S * L.W), 0)")),
                 cents(QStringLiteral("COALESCE(SUM(L.S * L.M), 0)")),
                 cents(QStringLiteral("COALESCE(SUM((1 - L.S) * L.W), 0)")),
                 cents(QStringLiteral("COALESCE(SUM((1 - L.S) * L.M), 0)")), fk, filter);
    const SplitExpressions opening = SplitBalanceExpressions(QStringLiteral("B.W"), QStringLiteral("B.M"));
    const SplitExpressions closing =
        SplitBalanceExpressions(QStringLiteral("B.W0 + B.W"), QStringLiteral("B.M0 + B.M"));
    // A contribution of the month is a settlement line of its own when its
    // account is one or its printed account begins "20" or "222".
    const QString settlement =
        QStringLiteral("(B.T = 'R' OR B.MK STARTING WITH '20' OR B.MK STARTING WITH '222')");
    const QString contributions =
        QStringLiteral(
            "    SELECT 1 P, B.KONTO, B.MK, %1 BOYWN, %2 BOYMA, B.W XWN, B.M XMA, 0 BWN, 0 BMA, 0 KWN, 0 "
            "KMA,\n"
            "      0 SWN, 0 SMA FROM (%3) B\n"
            "    UNION ALL\n"
            "    SELECT 2, B.KONTO, B.MK, 0, 0, 0, 0, B.W0, B.M0, B.W, B.M, IIF(%4, %5, 0), IIF(%4, %6, 0)\n"
            "      FROM (%7) B\n")
            .arg(opening.debit, opening.credit, passAccounts(openingLines, QStringLiteral(":PFIRST")),
                 settlement, closing.debit, closing.credit,
                 passAccounts(monthLines, QStringLiteral(":PROKMC")));

    QString s = QStringLiteral("EXECUTE BLOCK ") + p.header() + QStringLiteral(" AS\n");
    s += declare(QStringLiteral("KONTO MKONTO MK KONTO1 KONTO2"), accountType());
    s += declare(
        QStringLiteral("KWOTA_WN KWOTA_MA OBROTY_WN OBROTY_MA BO_WN BO_MA BO_Y_WN BO_Y_MA STK_WN STK_MA"),
        QStringLiteral("NUMERIC(16,4)"));
    s += declare(QStringLiteral("XBO_Y_WN XBO_Y_MA"), QStringLiteral("NUMERIC(16,2)"));
    s += declare(QStringLiteral("PASS"), QStringLiteral("INTEGER"));
    s += statementBlockStartSql();
    s += QStringLiteral(
             "  FOR SELECT R.MK, R.FP, R.K1, R.K2, R.BOYWN, R.BOYMA, R.XWN, R.XMA, R.BWN, R.BMA, R.KWN, "
             "R.KMA,\n"
             "      R.SWN, R.SMA FROM (\n"
             "    SELECT C.MK, MIN(C.P) FP, MIN(IIF(C.P = 1, C.KONTO, NULL)) K1, MIN(IIF(C.P = 2, C.KONTO, "
             "NULL)) K2,\n"
             "      SUM(C.BOYWN) BOYWN, SUM(C.BOYMA) BOYMA, SUM(C.XWN) XWN, SUM(C.XMA) XMA, SUM(C.BWN) BWN,\n"
             "      SUM(C.BMA) BMA, SUM(C.KWN) KWN, SUM(C.KMA) KMA, SUM(C.SWN) SWN, SUM(C.SMA) SMA FROM (\n"
             "%1    ) C GROUP BY C.MK) R\n"
             "    ORDER BY R.FP, IIF(R.FP = 1, R.K1, R.K2)\n"
             "    INTO :MKONTO, :PASS, :KONTO1, :KONTO2, :BO_Y_WN, :BO_Y_MA, :XBO_Y_WN, :XBO_Y_MA, :BO_WN, "
             ":BO_MA,\n"
             "      :KWOTA_WN, :KWOTA_MA, :STK_WN, :STK_MA DO\n  BEGIN\n")
             .arg(contributions);

    // The name and type of a row are those of its first contribution. A
    // printed account of settlements ("20", in the month also "222") is of
    // kind "R" whatever its monthly balance says, so the balance is read only
    // where its kind or its name still counts; a name that is replaced is
    // not read.
    const QString fromChart =
        QStringLiteral("SELECT NAZWA FROM %1 WHERE KONTO = :MKONTO INTO :NAZWAKONTA;").arg(konta);
    const QString ifNoName = QStringLiteral("IF (COALESCE(TRIM(NAZWAKONTA), '') = '') THEN ");
    const auto kindOnly = [&](const QString& period) {
        return QStringLiteral("      ELSE BEGIN\n"
                              "        TYP = 'X'; SELECT TYP FROM %1 WHERE KONTO = :KONTO AND ROKMC = %2 "
                              "INTO :TYP;\n"
                              "        IF (TYP IS NULL) THEN TYP = 'B';\n"
                              "      END\n")
            .arg(fkmies, period);
    };
    const QString openingNameAndKind =
        QStringLiteral(
            "NAZWAKONTA = KONTO; TYP = 'X';\n"
            "        SELECT NAZWA, TYP FROM %1 WHERE KONTO = :KONTO AND ROKMC = :PFIRST INTO "
            ":NAZWAKONTA, :TYP;\n"
            "        IF (TYP IS NULL) THEN TYP = 'B';\n"
            "        IF (COALESCE(TRIM(NAZWAKONTA), '') = '') THEN SELECT NAZWA FROM %2 WHERE KONTO "
            "= :KONTO INTO :NAZWAKONTA;\n")
            .arg(fkmies, konta);
    s += QStringLiteral("    IF (PASS = 1) THEN BEGIN\n      KONTO = KONTO1;\n");
    if (mode == 2 && !together) {
        // The name of the monthly balance stays even on a settlement account.
        s += QStringLiteral("      ") + openingNameAndKind +
             QStringLiteral("      IF (MKONTO STARTING WITH '20') THEN TYP = 'R';\n      ") + ifNoName +
             fromChart + u'\n';
    } else if (mode == 2) {
        s += QStringLiteral("      IF (MKONTO STARTING WITH '20') THEN TYP = 'R';\n"
                            "      ELSE BEGIN\n        ") +
             openingNameAndKind +
             QStringLiteral("      END\n"
                            "      IF (TYP = 'R') THEN BEGIN NAZWAKONTA = ''; ") +
             fromChart + QStringLiteral(" END\n      ELSE ") + ifNoName + fromChart + u'\n';
    } else {
        // The synthetic row is named from the chart, by its account or its
        // first three characters.
        s += QStringLiteral("      IF (MKONTO STARTING WITH '20') THEN TYP = 'R';\n") +
             kindOnly(QStringLiteral(":PFIRST")) + QStringLiteral("      NAZWAKONTA = ''; ") + fromChart +
             QStringLiteral("\n      IF (COALESCE(TRIM(NAZWAKONTA), '') = '') THEN BEGIN\n"
                            "        MK = IIF(CHAR_LENGTH(TRIM(MKONTO)) = 3, TRIM(MKONTO) || '-', "
                            "SUBSTRING(MKONTO FROM 1 FOR 3));\n"
                            "        SELECT NAZWA FROM %1 WHERE KONTO = :MK INTO :NAZWAKONTA;\n"
                            "      END\n      ")
                 .arg(konta) +
             ifNoName + fromChart + u'\n';
    }
    s += QStringLiteral(
             "    END ELSE BEGIN\n"
             "      KONTO = KONTO2; NAZWAKONTA = '';\n"
             "      IF (MKONTO STARTING WITH '20' OR MKONTO STARTING WITH '222') THEN TYP = 'R';\n") +
         kindOnly(QStringLiteral(":PROKMC"));
    if (mode != 2) {
        s += QStringLiteral("      ") + fromChart + u'\n';
    } else {
        const QString fromBalance =
            QStringLiteral(
                "SELECT NAZWA FROM %1 WHERE KONTO = :MKONTO AND ROKMC = :PROKMC INTO :NAZWAKONTA;\n")
                .arg(fkmies) +
            QStringLiteral("      ") + ifNoName + fromChart + u'\n';
        s += together ? QStringLiteral("      IF (TYP = 'R') THEN ") + fromChart +
                            QStringLiteral("\n      ELSE BEGIN\n      ") + fromBalance +
                            QStringLiteral("      END\n")
                      : QStringLiteral("      ") + fromBalance;
    }
    // Closing balances of the rows other than settlement lines, which keep
    // the sum of their accounts' own balances; unless the opening balance
    // belongs to them, the year's turnovers leave it out.
    s += QStringLiteral("    END\n    IF (TYP <> 'R') THEN BEGIN\n");
    if (mode != 2)
        s += SplitBalanceSql(QStringLiteral("BO_Y_WN"), QStringLiteral("BO_Y_MA"), QStringLiteral("BO_Y_WN"),
                             QStringLiteral("BO_Y_MA"));
    s += SplitBalanceSql(QStringLiteral("BO_WN + KWOTA_WN"), QStringLiteral("BO_MA + KWOTA_MA"),
                         QStringLiteral("STK_WN"), QStringLiteral("STK_MA"));
    s += QStringLiteral("    END\n    OBROTY_WN = BO_WN + KWOTA_WN; OBROTY_MA = BO_MA + KWOTA_MA;\n");
    if (!c.openingInTurnovers)
        s += QStringLiteral("    OBROTY_WN = OBROTY_WN - XBO_Y_WN; OBROTY_MA = OBROTY_MA - XBO_Y_MA;\n");
    s += QStringLiteral(
        "    KLUCZYK = KLUCZYK + 1;\n"
        "    INSERT INTO TEMP_WYDRFK1 (KOMPUTER, KLUCZYK, KONTO, NAZWA, BO_Y_WN, BO_Y_MA, XBO_Y_WN, "
        "XBO_Y_MA,\n"
        "      BO_WN, BO_MA, KWOTA_WN, KWOTA_MA, OBROTY_WN, OBROTY_MA, STK_WN, STK_MA, TYP)\n"
        "    VALUES (:PKOMP, :KLUCZYK, :MKONTO, SUBSTRING(:NAZWAKONTA FROM 1 FOR 130), :BO_Y_WN, :BO_Y_MA,\n"
        "      :XBO_Y_WN, :XBO_Y_MA, :BO_WN, :BO_MA, :KWOTA_WN, :KWOTA_MA, :OBROTY_WN, :OBROTY_MA, :STK_WN,\n"
        "      :STK_MA, :TYP);\n"
        "  END\nEND");
    return {s, p.values()};
}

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
    if (synthetic)
        s += QStringLiteral("    MKONTO = K_SYNT;\n");
    else if (c.settlementsTogether)
        s += QStringLiteral("    MKONTO = IIF(TYP = 'R', K_SYNT, KONTO);\n");
    else
        s += QStringLiteral("    MKONTO = KONTO;\n");
    s += QStringLiteral("    IF (:PROKMC = :PFIRST) THEN BEGIN\n");
    s += SplitBalanceSql(QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("WN"),
                         QStringLiteral("MA"));
    s += QStringLiteral("    KWOTA_WN = WN; KWOTA_MA = MA;\n    END\n"
                        "    WN = KWOTA_WN; MA = KWOTA_MA; STK_WN = 0; STK_MA = 0;\n"
                        "    IF (TYP = 'R') THEN BEGIN\n");
    s += SplitBalanceSql(QStringLiteral("WN"), QStringLiteral("MA"), QStringLiteral("STK_WN"),
                         QStringLiteral("STK_MA"));
    s += QStringLiteral("    END\n");
    s += kBlankNull;
    s += QStringLiteral(
        "    IF (EXISTS (SELECT 1 FROM TEMP_WYDRFK1 WHERE KOMPUTER = :PKOMP AND KONTO = :MKONTO)) THEN\n"
        "      UPDATE TEMP_WYDRFK1 SET KWOTA_WN = KWOTA_WN + :WN, KWOTA_MA = KWOTA_MA + :MA,\n"
        "        STK_WN = STK_WN + :STK_WN, STK_MA = STK_MA + :STK_MA\n"
        "        WHERE KOMPUTER = :PKOMP AND KONTO = :MKONTO;\n"
        "    ELSE BEGIN\n");
    const QString fromChart =
        QStringLiteral("SELECT NAZWA FROM %1 WHERE KONTO = :MKONTO INTO :NAZWAKONTA;").arg(konta);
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
    s += QStringLiteral(
        "  FOR SELECT KONTO, KWOTA_WN, KWOTA_MA FROM TEMP_WYDRFK1 WHERE KOMPUTER = :PKOMP AND TYP <> 'R'\n"
        "    INTO :MKONTO, :KWOTA_WN, :KWOTA_MA DO\n  BEGIN\n");
    s += SplitBalanceSql(QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("STK_WN"),
                         QStringLiteral("STK_MA"));
    s += QStringLiteral("    UPDATE TEMP_WYDRFK1 SET STK_WN = :STK_WN, STK_MA = :STK_MA\n"
                        "      WHERE KOMPUTER = :PKOMP AND KONTO = :MKONTO;\n  END\n"
                        "  DELETE FROM TEMP_WYDRFK1 WHERE KOMPUTER = :PKOMP AND STK_WN = 0 AND STK_MA = 0;\n"
                        "END");
    return {s, p.values()};
}

Block MonthlySumsBlock(const StatementChoices& c, int method, const StatementPeriod& per) {
    const QString fkmies = yearTable(QStringLiteral("FKMIES"), per.year);
    const QString konta = yearTable(QStringLiteral("KONTA"), per.year);
    BlockParams p;
    p.add(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"), per.active);
    p.add(QStringLiteral("PROKMC0"), QStringLiteral("VARCHAR(7)"), per.first);
    p.add(QStringLiteral("PMETODA"), QStringLiteral("INTEGER"), method);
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
    s += QStringLiteral(
        "      IF (COALESCE(TRIM(K_SYNT), '') = '') THEN K_SYNT = SUBSTRING(KONTO FROM 1 FOR 3);\n");
    s += c.offBalance ? QStringLiteral("      IF (TYP <> 'P') THEN CONTINUE;\n")
                      : QStringLiteral("      IF (TYP = 'P') THEN CONTINUE;\n");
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
    s += SplitBalanceSql(QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("SALDO_WN"),
                         QStringLiteral("SALDO_MA"), SplitRule::Month);
    s += QStringLiteral(
        "      PERSALDO_WN = 0; PERSALDO_MA = 0;\n"
        "      DALEJ = 1; LROKMC = ROKMC; LKONTO = KONTO; LNAZWA = NAZWA; LTYP = TYP; LK_SYNT = K_SYNT;\n"
        "      SUSPEND;\n    END\n"
        // The account's cumulative balance, on a row of its last month.
        "    IF (DALEJ = 1) THEN BEGIN\n"
        "      ROKMC = LROKMC; KONTO = LKONTO; NAZWA = LNAZWA; TYP = LTYP; K_SYNT = LK_SYNT;\n"
        "      KWOTA_WN0 = 0; KWOTA_MA0 = 0; KWOTA_WN = 0; KWOTA_MA = 0; SALDO_WN = 0; SALDO_MA = 0;\n");
    s += SplitBalanceSql(QStringLiteral("SWN"), QStringLiteral("SMA"), QStringLiteral("PERSALDO_WN"),
                         QStringLiteral("PERSALDO_MA"));
    s += QStringLiteral("      SUSPEND;\n    END\n  END\nEND");
    return {s, p.values()};
}

namespace {

void bindBlock(fb::Query& q, const Block& b) {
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
        for (const char* prefix : {"FK_", "FKMIES", "KONTA"})
            core::checkedYear(dm.IBDatabaseZORV(), year, QString::fromLatin1(prefix));
        return true;
    } catch (const std::invalid_argument&) {
        core::interaction().message(QStringLiteral("Brak tabel roku ") + year);
        return false;
    }
}

bool refused(const StatementChoices& c) {
    const QString why = RefusalOf(c);
    if (why.isEmpty()) return false;
    core::interaction().message(why);
    return true;
}

} // namespace

bool PrepareTurnoverTable(core::TdmBazaFB& dm, const StatementChoices& c, int mode,
                          const StatementPeriod& p) {
    if (refused(c) || !checkYear(dm, p.year)) return false;
    QStringList typed;
    if (c.scope == AccountScope::Masks)
        for (const QString& line : c.maskLines)
            if (IsTypedCondition(line)) {
                const std::optional<QStringList> accounts = AccountsOfTypedLine(dm, p.year, line);
                if (!accounts) return false;
                typed << *accounts;
            }
    typed.removeDuplicates();
    return runBlock(dm, [&] { return TurnoverBlock(c, mode, p, typed); });
}

bool PrepareBalanceTable(core::TdmBazaFB& dm, const StatementChoices& c, int mode, const StatementPeriod& p) {
    if (refused(c) || !checkYear(dm, p.year)) return false;
    return runBlock(dm, [&] { return BalanceBlock(c, mode, p); });
}

std::optional<RowTable> ReadMonthlySums(core::TdmBazaFB& dm, const StatementChoices& c, int method,
                                        const StatementPeriod& p) {
    if (!checkYear(dm, p.year)) return std::nullopt;
    RowTable rows;
    const bool ok = runBlock(
        dm, [&] { return MonthlySumsBlock(c, method, p); },
        [&](fb::Query& q) {
            rows.columns.clear();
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
    RowTable t =
        GroupRows(rows, {{QStringLiteral("KONTO"), QStringLiteral("ROKMC"), QStringLiteral("NAZWA")},
                         {QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("KWOTA_WN0"),
                          QStringLiteral("KWOTA_MA0"), QStringLiteral("SALDO_WN"), QStringLiteral("SALDO_MA"),
                          QStringLiteral("PERSALDO_WN"), QStringLiteral("PERSALDO_MA")},
                         {QStringLiteral("KONTO"), QStringLiteral("ROKMC")}});
    // The select list of the reading: ROKMC, KONTO, NAZWA, then the sums.
    t.columns.swapItemsAt(0, 1);
    for (auto& r : t.rows)
        r.swapItemsAt(0, 1);
    return t;
}

RowTable MonthlySumsByMonth(const RowTable& rows) {
    return GroupRows(rows,
                     {{QStringLiteral("ROKMC")},
                      {QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("KWOTA_WN0"),
                       QStringLiteral("KWOTA_MA0"), QStringLiteral("SALDO_WN"), QStringLiteral("SALDO_MA")},
                      {QStringLiteral("ROKMC")}});
}

namespace {

void openOn(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QStringList& sql,
            const QList<std::pair<QString, fb::Value>>& params = {}) {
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
    if (limited) params = {{QStringLiteral("K_OD"), from}, {QStringLiteral("K_DO"), to.trimmed() + u'9'}};
    QString sql;
    if (fromTurnovers) {
        sql = QStringLiteral("Select KONTO,Nazwa from ") + yearTable(QStringLiteral("FKMIES"), p.year) +
              QStringLiteral(" WHERE ROKMC=:ROKMC") + (limited ? QStringLiteral(" AND ") + range : QString());
        params.append({QStringLiteral("ROKMC"), p.active});
    } else {
        sql = QStringLiteral("Select KONTO,Nazwa from ") + yearTable(QStringLiteral("KONTA"), p.year) +
              (limited ? QStringLiteral(" WHERE ") + range : QString());
    }
    openOn(ds, db, tr, {sql, QStringLiteral("ORDER BY KONTO")}, params);
}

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
