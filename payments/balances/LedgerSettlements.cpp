/*
 * Compares contractor balances in the ledger table FK_ of a year with those of the settlements in
 * ZAPLATY. AnalysisBlock and DetailBlock build Firebird EXECUTE BLOCK texts that fill TEMP_PSFW,
 * with ledger amounts in SALDO_FK and settlement amounts in SALDO_WIND; RO is 1 for the analysis
 * and 2 for the detail of one contractor. RunAnalysis and RunDetail execute them, and only then
 * can DifferencesStatement and DetailStatement, opened through ComparisonViews, read the rows. The
 * rows belong to a user through KOMPUTER, so writing and reading must use the same user number.
 */
#include "payments/balances/LedgerSettlements.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/RegisterType.h"
#include "ledger_reports/history/AccountHistory.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace payments::balances {

namespace {

// In LIKE an underscore matches exactly one character, so "20X" becomes "20_" and matches 201 as
// well as 202. Only the capital letters are replaced.
QString placeholdersAsAnyCharacter(QString s) {
    for (QChar c : {u'X', u'Y', u'Z'})
        s.replace(c, u'_');
    return s;
}

bool purchases(const ComparisonChoice& c) {
    return c.side == 1;
}

// The ledger amount of a line on the contractor's side: debit for
// customers, credit for suppliers.
QString ledgerAmount(const ComparisonChoice& c) {
    return purchases(c) ? QStringLiteral("COALESCE(F.KWOTA_MA, 0) - COALESCE(F.KWOTA_WN, 0)")
                        : QStringLiteral("COALESCE(F.KWOTA_WN, 0) - COALESCE(F.KWOTA_MA, 0)");
}

// Which ledger lines make the balance at PDATA: the opening balance of the
// fiscal year and the entries dated up to PDATA (for purchases, those of a
// purchase register by the invoice's date); with the booking period of
// purchases, every line up to the active period.
QString ledgerLines(const ComparisonChoice& c) {
    // ROKMC is compared as text, which follows the calendar only because the month always has two
    // digits.
    if (purchases(c) && c.bookingPeriod) return QStringLiteral("F.ROKMC >= :PFIRST AND F.ROKMC <= :PACT");
    // The type of the register decides line by line which date counts. A line whose register is
    // not found gets an empty type through COALESCE, and FIRST 1 keeps the subquery to a single
    // value.
    const QString dated =
        purchases(c)
            ? QStringLiteral("IIF(") +
                  core::RegisterTypeCondition(
                      core::RegisterKind::Purchase,
                      QStringLiteral(
                          "COALESCE((SELECT FIRST 1 R.TYP FROM REJESTRY R WHERE R.REJ = F.REJ), '')")) +
                  QStringLiteral(", F.DATA_FAKTURY, F.DATA) <= :PDATA")
            : QStringLiteral("F.DATA <= :PDATA");
    // A line of the first period without a register counts whatever its date. A line without a
    // register in a later period falls into neither group and is left out.
    return QStringLiteral(
               "((F.ROKMC = :PFIRST AND COALESCE(F.REJ, 0) = 0) OR (F.ROKMC >= :PFIRST AND F.REJ > 0 AND ") +
           dated + QStringLiteral("))");
}

// The settlement balance of an item at PDATA: its value unless invoiced
// after PDATA (booked after the active period), less what was paid by PDATA.
QString settlementBalance(const ComparisonChoice& c) {
    const QString late = purchases(c) && c.bookingPeriod ? QStringLiteral("Z.ROKMC > :PACT")
                                                         : QStringLiteral("Z.DATA_FAKTURY > :PDATA");
    // An item of 1000 with 400 paid and a difference of 10 by PDATA gives 590, and 1000 if that
    // payment came later. One invoiced after PDATA but paid before it gives -410. A null payment
    // date makes the comparison unknown, so IIF takes its last branch and the payment counts.
    return QStringLiteral("IIF(") + late +
           QStringLiteral(
               ", 0, COALESCE(Z.WARTOSC, 0)) - IIF(Z.DATA_ZAPL > :PDATA, 0, COALESCE(Z.ZAPLATA, 0) + "
               "COALESCE(Z.ROZNICA_KURS, 0))");
}

// Each declaration starts with a comma, so the text must follow at least one other parameter. The
// numbers start at 1 and match the :PK names in accountCondition.
QString patternParams(int count) {
    QString s;
    for (int i = 1; i <= count; ++i)
        s += QStringLiteral(", PK%1 VARCHAR(60) = ?").arg(i);
    return s;
}

// The account condition: any of the patterns, or with chosen contractors
// any pattern followed by one of this login's chosen codes.
QString accountCondition(int count, bool chosenCodes) {
    QStringList terms;
    // With chosen codes the pattern is a prefix to which the padded code is added: "201-" with
    // code 15 and PLEN 5 gives "201-00015%".
    for (int i = 1; i <= count; ++i)
        terms << (chosenCodes
                      ? QStringLiteral(
                            "F.KONTO LIKE :PK%1 || LPAD(CAST(T.KOD AS VARCHAR(11)), :PLEN, '0') || '%'")
                      : QStringLiteral("F.KONTO LIKE :PK%1"))
                     .arg(i);
    // Without patterns the condition is false for every line, which keeps the SQL valid and the
    // ledger side empty.
    if (terms.isEmpty()) terms << QStringLiteral("1 = 0");
    QString any = u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    if (!chosenCodes) return any;
    // EXISTS lets a ledger line count once even if several chosen codes match it; a join would add
    // its amount once per match.
    return QStringLiteral("EXISTS(SELECT 1 FROM TEMP_KOD T WHERE T.KLUCZ = :TEMP_KOD_KLUCZ AND ") + any +
           u')';
}

// VSALDO holds two decimals, so a sum of 0.004 is stored as 0.00 and the later test VSALDO <> 0
// skips it. The types of the number and account variables come from the globals.
QString declarations() {
    const core::Globals& g = core::g();
    return QStringLiteral("AS\n"
                          "DECLARE VARIABLE KLUCZ INTEGER;\n"
                          "DECLARE VARIABLE VKOD INTEGER;\n"
                          "DECLARE VARIABLE VPL INTEGER;\n"
                          "DECLARE VARIABLE VNUMFAK ") +
           g.InvoiceNumberType + QStringLiteral(";\nDECLARE VARIABLE VNUMPOFAK ") + g.InvoiceNumberType +
           QStringLiteral(";\nDECLARE VARIABLE VKONTO ") + g.AccountNumberType +
           QStringLiteral(";\n"
                          "DECLARE VARIABLE VDATAF DATE;\n"
                          "DECLARE VARIABLE VSALDO NUMERIC(18,2);\n");
}

// VKOD replaced by the contractor's payer when he has one.
QString payerOf() {
    // A SELECT INTO that finds no row leaves its variable unchanged, so VPL is cleared first;
    // otherwise the payer of the previous row would be used. A null or zero payer leaves VKOD as
    // it is. Only one step is taken: a payer's own payer is not looked up.
    return QStringLiteral("      VPL = NULL;\n"
                          "      SELECT PLATNIK FROM KARTOD WHERE KOD = :VKOD INTO :VPL;\n"
                          "      IF (VPL > 0) THEN VKOD = VPL;\n");
}

// The contractor of a ledger account, replaced by his payer when asked.
QString contractorOfAccount(bool payer) {
    // VKOD is cleared for the same reason as VPL in payerOf, and stays null when the account
    // belongs to no contractor; the insert then stores 0.
    QString s = QStringLiteral("      VKOD = NULL;\n"
                               "      SELECT FIRST 1 KOD FROM P_DANEOKONCIE(:VKONTO) INTO :VKOD;\n");
    if (payer) s += payerOf();
    return s;
}

// The values every block starts with, in the order of its parameters.
QList<fb::Value> placeParams(const ComparisonChoice& c, const ComparisonPlace& p) {
    // The values are bound by position, so their order must stay that of kPlaceParams: date, user,
    // side, first period, active period.
    return {fb::Value(p.date), fb::Value(p.user), fb::Value(c.side), fb::Value(p.firstPeriod),
            fb::Value(p.activePeriod)};
}

const QString kPlaceParams = QStringLiteral(
    "PDATA DATE = ?, PKOMP INTEGER = ?, PROBR INTEGER = ?, PFIRST VARCHAR(7) = ?, PACT VARCHAR(7) = ?");

void runBlock(fb::Database& db, const BlockText& b) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        // The block uses :NAME for its own variables and inputs, so the query must not take these
        // for parameters. The check is switched off before the text is set, and the question marks
        // are filled by index.
        q.setParamCheck(false);
        q.setSql(b.sql);
        for (int i = 0; i < b.params.size(); ++i)
            q.setParam(i, b.params[i]);
        q.execute();
        q.unprepare();
    });
}

} // namespace

QDate ComparisonDate(const QString& activeMonth, bool yearStart) {
    // For a month starting with "01" and yearStart the balance is taken on the first day of
    // January; in every other case on the last day of the active month.
    if (yearStart && activeMonth.left(2) == u"01") return core::PeriodFirstDate(activeMonth);
    return core::PeriodLastDate(activeMonth);
}

ComparisonPlace CurrentPlace(fb::Database& db, bool yearStart) {
    const core::Globals& g = core::g();
    ComparisonPlace p;
    p.activePeriod = core::ActivePeriod();
    p.year = g.ActiveYear;
    const int first = ledger_reports::FirstPeriodOf(db, g.ActiveYear);
    // The period number 202403 becomes "2024.03". The zero before a one-digit month is needed
    // because periods are compared as text.
    p.firstPeriod = QStringLiteral("%1.%2").arg(first / 100).arg(first % 100, 2, 10, QLatin1Char('0'));
    p.date = ComparisonDate(g.ActiveMonth, yearStart);
    p.user = g.UserId;
    p.codeLength = g.ContractorCodeDigits;
    return p;
}

QStringList AnalysisPatterns(const ComparisonChoice& c) {
    QStringList out;
    // Grouping by payer or taking all contractors needs only the first three characters: "201-1"
    // and "201-2" both become "201%" and are kept once. With chosen contractors and no payer the
    // whole account stays as a prefix, and accountCondition adds the code and the closing percent
    // sign.
    const bool byAccount = c.payer || !c.chosenContractors;
    for (const QString& a : c.accounts) {
        const QString account = a.trimmed();
        if (account.isEmpty()) continue;
        QString pattern = byAccount ? account.left(3) + u'%' : account;
        if (!c.payer) pattern = placeholdersAsAnyCharacter(pattern);
        if (!out.contains(pattern)) out << pattern;
    }
    return out;
}

// Lays each account of the choice over the start of each settlement account and keeps the rest of
// the latter: "20X" over "201-00015" gives "20X-00015%", then "20_-00015%". An account at least as
// long as the settlement account leaves nothing to add but the percent sign.
QStringList DetailPatterns(const QStringList& accounts, const QStringList& settlementAccounts) {
    QStringList out;
    for (const QString& own : settlementAccounts)
        for (const QString& a : accounts) {
            const QString account = a.trimmed();
            if (account.isEmpty()) continue;
            const QString pattern =
                placeholdersAsAnyCharacter(account + own.mid(account.size()).trimmed() + u'%');
            if (!out.contains(pattern)) out << pattern;
        }
    return out;
}

BlockText AnalysisBlock(const ComparisonChoice& c, const ComparisonPlace& p) {
    const QStringList patterns = AnalysisPatterns(c);
    // This must remain the opposite of byAccount in AnalysisPatterns, because it decides whether
    // accountCondition completes the patterns with codes. With payers the settlement side is still
    // limited to the chosen contractors, while the ledger side goes by account alone.
    const bool chosen = c.chosenContractors && !c.payer;
    const bool chosenItems = c.chosenContractors;
    BlockText b;
    b.params = placeParams(c, p);
    QString s = QStringLiteral("EXECUTE BLOCK (") + kPlaceParams;
    // Header and values grow together: whatever is declared here must be appended to b.params at
    // the same point, before the patterns.
    if (chosenItems) {
        s += QStringLiteral(", TEMP_KOD_KLUCZ INTEGER = ?, PLEN INTEGER = ?");
        b.params << fb::Value(masterdata::TdmFBKartoteki::ChosenContractorsKey()) << fb::Value(p.codeLength);
    }
    s += patternParams(patterns.size()) + QStringLiteral(")\n");
    for (const QString& pattern : patterns)
        b.params << fb::Value(pattern);
    s += declarations();
    // The delete removes all rows of this user, those of an earlier detail included, so a detail
    // has to be run again after a new analysis. KLUCZ counts on through both loops, which gives
    // every row of the run its own number.
    s += QStringLiteral("BEGIN\n"
                        "  DELETE FROM TEMP_PSFW WHERE KOMPUTER = :PKOMP;\n"
                        "  KLUCZ = 0;\n"
                        "  FOR SELECT Z.KOD, SUM(") +
         settlementBalance(c) +
         QStringLiteral(")\n"
                        "      FROM ZAPLATY Z WHERE Z.ROBR = :PROBR");
    if (chosenItems)
        s += QStringLiteral(" AND Z.KOD IN (SELECT KOD FROM TEMP_KOD WHERE KLUCZ = :TEMP_KOD_KLUCZ)");
    s += QStringLiteral("\n      GROUP BY Z.KOD\n"
                        "      INTO :VKOD, :VSALDO\n"
                        "  DO\n"
                        "    IF (VSALDO <> 0) THEN\n"
                        "    BEGIN\n");
    // The payer replaces the code after the grouping, so contractors 12 and 15 with payer 7 leave
    // two rows with KOD 7; DifferencesStatement adds them up.
    if (c.payer) s += payerOf();
    // The first insert ends the settlement side, with zero in SALDO_FK; the second loop writes the
    // ledger side per account, with zero in SALDO_WIND. Neither loop matches the other's rows, as
    // the difference is formed only when they are read.
    s +=
        QStringLiteral("      KLUCZ = KLUCZ + 1;\n"
                       "      INSERT INTO TEMP_PSFW (KOMPUTER, RO, KLUCZ, KOD, SALDO_FK, SALDO_WIND)\n"
                       "        VALUES (:PKOMP, 1, :KLUCZ, :VKOD, 0, :VSALDO);\n"
                       "    END\n"
                       "  FOR SELECT TRIM(TRAILING FROM F.KONTO), SUM(") +
        ledgerAmount(c) + QStringLiteral(")\n      FROM FK_") + p.year +
        QStringLiteral(" F WHERE F.TYP_FK = '1' AND ") + accountCondition(patterns.size(), chosen) +
        QStringLiteral("\n        AND ") + ledgerLines(c) +
        QStringLiteral("\n      GROUP BY 1\n"
                       "      INTO :VKONTO, :VSALDO\n"
                       "  DO\n"
                       "    IF (VSALDO <> 0) THEN\n"
                       "    BEGIN\n") +
        contractorOfAccount(c.payer) +
        QStringLiteral("      KLUCZ = KLUCZ + 1;\n"
                       "      INSERT INTO TEMP_PSFW (KOMPUTER, RO, KLUCZ, KOD, SALDO_FK, SALDO_WIND, KONTO)\n"
                       "        VALUES (:PKOMP, 1, :KLUCZ, COALESCE(:VKOD, 0), :VSALDO, 0, :VKONTO);\n"
                       "    END\n"
                       "END");
    b.sql = s;
    return b;
}

BlockText DetailBlock(const ComparisonChoice& c, const ComparisonPlace& p, int kod,
                      const QStringList& patterns) {
    BlockText b;
    b.params = placeParams(c, p);
    // PKOD stands between the place parameters and the patterns, in the header as well as here.
    b.params << fb::Value(kod);
    for (const QString& pattern : patterns)
        b.params << fb::Value(pattern);
    QString s = QStringLiteral("EXECUTE BLOCK (") + kPlaceParams + QStringLiteral(", PKOD INTEGER = ?") +
                patternParams(patterns.size()) + QStringLiteral(")\n") + declarations();
    // Only the rows with RO 2 go, so the result of the analysis stays readable while details are
    // opened one after another.
    s += QStringLiteral("BEGIN\n"
                        "  DELETE FROM TEMP_PSFW WHERE KOMPUTER = :PKOMP AND RO = 2;\n"
                        "  KLUCZ = 0;\n"
                        "  FOR SELECT Z.KOD, Z.NUMFAK, Z.NUMPOFAK, Z.DATA_FAKTURY, Z.KONTO, ") +
         settlementBalance(c) + QStringLiteral("\n      FROM ZAPLATY Z WHERE Z.ROBR = :PROBR AND ");
    // With payers the contractor stands for his group: himself and everyone who names him as
    // PLATNIK. The items keep their own codes here.
    s += c.payer ? QStringLiteral("Z.KOD IN (SELECT KOD FROM KARTOD WHERE KOD = :PKOD OR PLATNIK = :PKOD)")
                 : QStringLiteral("Z.KOD = :PKOD");
    // The ledger side is grouped by account, invoice number and date. It passes false to
    // accountCondition because the patterns from DetailPatterns already contain the code, and this
    // block declares neither TEMP_KOD_KLUCZ nor PLEN.
    s +=
        QStringLiteral("\n      INTO :VKOD, :VNUMFAK, :VNUMPOFAK, :VDATAF, :VKONTO, :VSALDO\n"
                       "  DO\n"
                       "    IF (VSALDO <> 0) THEN\n"
                       "    BEGIN\n"
                       "      KLUCZ = KLUCZ + 1;\n"
                       "      INSERT INTO TEMP_PSFW (KOMPUTER, RO, KLUCZ, KOD, NUMFAK, NUMPOFAK, SALDO_FK, "
                       "SALDO_WIND, DATA_FAKTURY, KONTO)\n"
                       "        VALUES (:PKOMP, 2, :KLUCZ, :VKOD, :VNUMFAK, :VNUMPOFAK, 0, :VSALDO, :VDATAF, "
                       ":VKONTO);\n"
                       "    END\n"
                       "  FOR SELECT TRIM(TRAILING FROM F.KONTO), F.NUMFAK, F.DATA_FAKTURY, SUM(") +
        ledgerAmount(c) + QStringLiteral(")\n      FROM FK_") + p.year +
        QStringLiteral(" F WHERE F.TYP_FK = '1' AND ") + accountCondition(patterns.size(), false) +
        QStringLiteral("\n        AND ") + ledgerLines(c) +
        QStringLiteral("\n      GROUP BY 1, 2, 3\n"
                       "      INTO :VKONTO, :VNUMFAK, :VDATAF, :VSALDO\n"
                       "  DO\n"
                       "    IF (VSALDO <> 0) THEN\n"
                       "    BEGIN\n");
    // Without payers the patterns were built from this contractor's own account, so his code is
    // taken over without a lookup.
    if (c.payer)
        s += contractorOfAccount(true);
    else
        s += QStringLiteral("      VKOD = :PKOD;\n");
    s += QStringLiteral(
        "      KLUCZ = KLUCZ + 1;\n"
        "      INSERT INTO TEMP_PSFW (KOMPUTER, RO, KLUCZ, KOD, NUMFAK, NUMPOFAK, SALDO_FK, "
        "SALDO_WIND, DATA_FAKTURY, KONTO)\n"
        "        VALUES (:PKOMP, 2, :KLUCZ, COALESCE(:VKOD, 0), :VNUMFAK, '', :VSALDO, 0, :VDATAF, "
        ":VKONTO);\n"
        "    END\n"
        "END");
    b.sql = s;
    return b;
}

void RunAnalysis(fb::Database& db, const ComparisonChoice& c, const ComparisonPlace& p) {
    ComparisonPlace checked = p;
    // The year becomes part of the table name, which cannot be a parameter, so it goes through
    // checkedYear before the text is built. The caller's place is left unchanged.
    checked.year = core::checkedYear(db, p.year);
    runBlock(db, AnalysisBlock(c, checked));
}

void RunDetail(fb::Database& db, const ComparisonChoice& c, const ComparisonPlace& p, int kod) {
    ComparisonPlace checked = p;
    checked.year = core::checkedYear(db, p.year);
    // The accounts of the contractor or his payer group are read first, since the patterns of the
    // block are derived from them.
    runBlock(db, DetailBlock(c, checked, kod, DetailPatterns(c.accounts, SettlementAccounts(db, c, kod))));
}

Statement DifferencesStatement(int user) {
    Statement st;
    // HAVING repeats the cast of the ROZNICA column, so a difference that rounds to 0.00 is not
    // listed. KOD > 0 leaves out ledger accounts without a contractor, and the left join keeps a
    // code missing from KARTOD, with an empty name.
    st.sql = QStringLiteral(
        "SELECT T.KOD, MAX(K.NAZWA) AS NAZWA, CAST(SUM(T.SALDO_FK) AS NUMERIC(12,2)) AS SALDO_FK, "
        "CAST(SUM(T.SALDO_WIND) AS NUMERIC(12,2)) AS SALDO_WIND, "
        "CAST(SUM(T.SALDO_FK) - SUM(T.SALDO_WIND) AS NUMERIC(12,2)) AS ROZNICA "
        "FROM TEMP_PSFW T LEFT JOIN KARTOD K ON K.KOD = T.KOD "
        "WHERE T.KOMPUTER = :KOMPUTER AND T.RO = 1 AND T.KOD > 0 GROUP BY T.KOD "
        "HAVING CAST(SUM(T.SALDO_FK) - SUM(T.SALDO_WIND) AS NUMERIC(12,2)) <> 0 ORDER BY T.KOD");
    st.params = {{QStringLiteral("KOMPUTER"), fb::Value(user)}};
    return st;
}

Statement DetailStatement(const ComparisonChoice& c, const ComparisonPlace& p, int kod, bool summed) {
    Statement st;
    QString inner = QStringLiteral(
        "SELECT NUMFAK, MAX(NUMPOFAK) AS NUMPOFAK, MAX(DATA_FAKTURY) AS DATA_FAKTURY, SUM(SALDO_FK) AS "
        "SALDO_FK, "
        "SUM(SALDO_WIND) AS SALDO_WIND, SUM(SALDO_FK) - SUM(SALDO_WIND) AS ROZNICA, MAX(KONTO) AS KONTO "
        "FROM TEMP_PSFW WHERE KOMPUTER = :KOMPUTER AND RO = 2");
    // With payers there is no filter by code: the rows with RO 2 are already those of the group
    // and may carry several codes.
    if (!c.payer) inner += QStringLiteral(" AND KOD = :KOD");
    // Differences up to 0.001 either way count as none, while one of 0.01 is shown.
    inner += QStringLiteral(
        " GROUP BY NUMFAK HAVING NOT (SUM(SALDO_FK) - SUM(SALDO_WIND) BETWEEN -0.001 AND 0.001)");
    if (c.yearStart) {
        // The opening balance of the contractor (of his payer group) in the year.
        inner +=
            QStringLiteral(
                " UNION ALL SELECT NUMFAK, MAX(NR_DOWODU), MAX(DATA_FAKTURY), SUM(COALESCE(KWOTA_WN, 0) - "
                "COALESCE(KWOTA_MA, 0)), 0, SUM(COALESCE(KWOTA_WN, 0) - COALESCE(KWOTA_MA, 0)), MAX(KONTO) "
                "FROM FK_") +
            p.year + QStringLiteral(" WHERE ROKMC = :PFIRST AND NR_DOWODU = 'STAN POCZ' AND ");
        inner += c.payer
                     ? QStringLiteral("KOD IN (SELECT KOD FROM KARTOD WHERE KOD = :KOD OR PLATNIK = :KOD)")
                     : QStringLiteral("KOD = :KOD");
        inner += QStringLiteral(" GROUP BY NUMFAK, NR_DOWODU");
        st.params.append({QStringLiteral("PFIRST"), fb::Value(p.firstPeriod)});
    }
    // The test looks at D, the outer query, so it applies to opening balance rows too. A row
    // without an invoice number equals no agreed one and stays in the list.
    const QString skip =
        c.skipAgreed ? QStringLiteral(" WHERE NOT EXISTS(SELECT 1 FROM TEMP_OFPSFW O WHERE O.KOD = :KOD AND "
                                      "O.ROBR = :ROBR AND O.NUMFAK = D.NUMFAK)")
                     : QString();
    if (c.skipAgreed) st.params.append({QStringLiteral("ROBR"), fb::Value(c.side)});
    // Summing matters only with the opening balance, where a number may come from both halves of
    // the union: 100 and 50 with the same date become one row of 150. This form names the
    // settlement column Saldo_WIN and has no NUMPOFAK, unlike the other.
    if (summed && c.yearStart)
        st.sql = QStringLiteral("SELECT NUMFAK, DATA_FAKTURY, SUM(SALDO_FK) AS Saldo_FK, SUM(SALDO_WIND) AS "
                                "Saldo_WIN, SUM(ROZNICA) AS Roznica, MAX(KONTO) AS KONTO FROM (") +
                 inner + QStringLiteral(") D") + skip +
                 QStringLiteral(" GROUP BY NUMFAK, DATA_FAKTURY ORDER BY 1");
    else
        st.sql = QStringLiteral("SELECT * FROM (") + inner + QStringLiteral(") D") + skip +
                 QStringLiteral(" ORDER BY 1");
    st.params.append({QStringLiteral("KOMPUTER"), fb::Value(p.user)});
    st.params.append({QStringLiteral("KOD"), fb::Value(kod)});
    return st;
}

Statement MonthDifferencesStatement(const ComparisonChoice& c, const ComparisonPlace& p, int kod) {
    Statement st;
    st.sql = QStringLiteral("Select * from P_MC_FKWIND(:PROKMC, :PKONTO, :PKOD, :PROBR)");
    // The procedure gets the active period rather than the date of the comparison, and the
    // contractor's own settlement account even when payers are grouped.
    st.params = {{QStringLiteral("PROKMC"), fb::Value(p.activePeriod)},
                 {QStringLiteral("PKONTO"), fb::Value(core::ContractorSettlementAccount(c.side, kod))},
                 {QStringLiteral("PKOD"), fb::Value(kod)},
                 {QStringLiteral("PROBR"), fb::Value(c.side)}};
    return st;
}

QStringList SettlementAccounts(fb::Database& db, const ComparisonChoice& c, int kod) {
    QStringList out{core::ContractorSettlementAccount(c.side, kod)};
    if (!c.payer) return out;
    // The contractor's own account is already first in the list; KOD <> :K keeps one who is his
    // own payer from appearing twice.
    for (const fb::Value& v : fb::readColumn(
             db, QStringLiteral("SELECT KOD FROM KARTOD WHERE PLATNIK = :K AND KOD <> :K ORDER BY KOD"),
             {{QStringLiteral("K"), fb::Value(kod)}}))
        out << core::ContractorSettlementAccount(c.side, static_cast<int>(v.toInt()));
    return out;
}

QString FirstLedgerAccount(fb::Database& db, const QString& year, int kod) {
    const auto row =
        fb::readRow(db,
                    QStringLiteral("SELECT FIRST 1 KONTO FROM FK_") + core::checkedYear(db, year) +
                        QStringLiteral(" WHERE KOD = :K AND KONTO <> ''"),
                    {{QStringLiteral("K"), fb::Value(kod)}});
    // No ledger line with an account gives an empty text, not an error.
    return row ? row->at(0).toString().trimmed() : QString();
}

ComparisonViews::ComparisonViews(fb::Database& db) : differences_(db), detail_(db) {}

// Shows what the last RunAnalysis left for this user, so the user must be the one in its
// ComparisonPlace.
void ComparisonViews::openDifferences(int user) {
    const Statement s = DifferencesStatement(user);
    differences_.openOrThrow(s.sql, s.params);
}

void ComparisonViews::openDetail(const Statement& s) {
    detail_.openOrThrow(s.sql, s.params);
}

void ComparisonViews::close() {
    differences_.close();
    detail_.close();
}

} // namespace payments::balances
