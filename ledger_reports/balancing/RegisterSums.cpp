/*
 * Compares a register's monthly sums on three sets of accounts, S4, S5 and S490, by account and by
 * invoice. Both views send Firebird an EXECUTE BLOCK that does the summing on the server. The
 * account view leaves its detail rows in TEMP_S4I5 under the session number and returns the three
 * totals, so computeAccounts must run before openAccounts can show current rows. The invoice view
 * stores nothing on the server: its rows are copied into a dataset in memory.
 */
#include "ledger_reports/balancing/RegisterSums.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "ledger_reports/turnover/RowGrouping.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace ledger_reports::balancing {

namespace {

QString fkTable(const QString& prefix, const QString& year) {
    return core::checkedIdentifier(prefix + year);
}

// Adds a line's sums to S4, S5 and S490 (the accumulators of NUMERIC(18,4)).
QString accumulateSql() {
    // Both blocks paste this into their loops and must declare KONTO, WN, MA, X4, X5 and X490
    // under these names. COALESCE comes first because adding one NULL would turn a running sum
    // into NULL. The account sets don't overlap: with WN 100, account 401 adds 100 to X4, 501 or
    // 769 adds 100 to X5, and 480 adds nothing; 490 adds its MA to X490.
    return QStringLiteral(
        "    WN = COALESCE(WN, 0);\n"
        "    MA = COALESCE(MA, 0);\n"
        "    IF (SUBSTRING(KONTO FROM 1 FOR 3) BETWEEN '400' AND '479') THEN X4 = X4 + WN;\n"
        "    IF (SUBSTRING(KONTO FROM 1 FOR 3) = '769' OR SUBSTRING(KONTO FROM 1 FOR 1) IN ('5', '6')) THEN\n"
        "      X5 = X5 + WN;\n"
        "    IF (SUBSTRING(KONTO FROM 1 FOR 3) = '490') THEN X490 = X490 + MA;\n");
}

void bindAndRun(fb::Query& q, const BalancingBlock& b) {
    // Must come before setSql: the block uses :NAME for its own variables, which are not
    // parameters for the client to bind. The real ones are the "?" marks in the header, filled by
    // position.
    q.setParamCheck(false);
    q.setSql(b.sql);
    for (int i = 0; i < b.params.size(); ++i)
        q.setParam(i, b.params[i]);
    q.open();
}

} // namespace

// The block writes as well as reads, so it needs a transaction that isn't read-only. It first
// deletes the session's earlier rows, then fills in new ones, and its single SUSPEND after the
// loops returns one row even for a month without lines.
BalancingBlock AccountViewBlock(const QString& year, const QString& period, int registerNo, int session,
                                bool byPatterns) {
    const QString fk = fkTable(QStringLiteral("FK_"), year);
    const QString fkmies = fkTable(QStringLiteral("FKMIES"), year);
    const QString account = core::g().AccountNumberType;
    // Shared by the pattern loop and the main loop, so both sum the same ledger lines.
    const QString lines = QStringLiteral(" FROM ") + fk +
                          QStringLiteral(" WHERE ROKMC = :PROKMC AND TYP_FK = '1' AND REJ = :PREJ");
    // With PALG = 1 a "+" at position Q of a group's pattern stores its accounts cut to Q
    // characters plus "x". For group 4 and pattern "+-+", Q = 1 uses mask "4%" and files account
    // 40112 as "4x"; Q = 3 uses "4_%" and files it as "401x", so one account may count in several
    // rows. With PALG = 0 an account is filed under its K_SYNT, or under itself when that is
    // blank. X4, X5 and X490 are summed in the main loop either way and rounded once: three times
    // 0.004 gives 0.01, not 0.
    QString s =
        QStringLiteral(
            "EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PREJ INTEGER = ?, PKOMP INTEGER = ?, PALG INTEGER = ?)\n"
            "RETURNS (S4 NUMERIC(12,2), S5 NUMERIC(12,2), S490 NUMERIC(12,2))\nAS\n"
            "DECLARE VARIABLE KONTO ") +
        account + QStringLiteral(";\nDECLARE VARIABLE K_SYNT ") + account +
        QStringLiteral(";\n"
                       "DECLARE VARIABLE WN NUMERIC(18,4);\n"
                       "DECLARE VARIABLE MA NUMERIC(18,4);\n"
                       "DECLARE VARIABLE X4 NUMERIC(18,4);\n"
                       "DECLARE VARIABLE X5 NUMERIC(18,4);\n"
                       "DECLARE VARIABLE X490 NUMERIC(18,4);\n"
                       "DECLARE VARIABLE GRUPA VARCHAR(1);\n"
                       "DECLARE VARIABLE WZOR VARCHAR(16);\n"
                       "DECLARE VARIABLE MASKA VARCHAR(40);\n"
                       "DECLARE VARIABLE Q INTEGER;\n"
                       "BEGIN\n"
                       "  DELETE FROM TEMP_S4I5 WHERE KOMPUTER = :PKOMP;\n"
                       "  X4 = 0; X5 = 0; X490 = 0;\n"
                       "  IF (PALG = 1) THEN\n"
                       "    FOR SELECT ZESPOL_KONT, TRIM(JAK_SUMOWAC) FROM ALGSUM ORDER BY ZESPOL_KONT\n"
                       "      INTO :GRUPA, :WZOR DO\n"
                       "    BEGIN\n"
                       "      Q = 1;\n"
                       "      WHILE (Q <= CHAR_LENGTH(COALESCE(WZOR, ''))) DO\n"
                       "      BEGIN\n"
                       "        IF (SUBSTRING(WZOR FROM Q FOR 1) = '+') THEN\n"
                       "        BEGIN\n"
                       "          MASKA = GRUPA || (CASE WHEN Q > 2 THEN LPAD('', Q - 2, '_') ELSE '' "
                       "END) || '%';\n"
                       "          FOR SELECT KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA)") +
        lines +
        QStringLiteral(" AND KONTO LIKE :MASKA\n"
                       "            GROUP BY KONTO INTO :KONTO, :WN, :MA DO\n"
                       "            INSERT INTO TEMP_S4I5 (KOMPUTER, KONTO, KWOTA_WN, KWOTA_MA)\n"
                       "              VALUES (:PKOMP, LEFT(SUBSTRING(:KONTO FROM 1 FOR :Q) || 'x', 20), "
                       ":WN, :MA);\n"
                       "        END\n"
                       "        Q = Q + 1;\n"
                       "      END\n"
                       "    END\n"
                       "  FOR SELECT KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA)") +
        lines + QStringLiteral(" GROUP BY KONTO\n    INTO :KONTO, :WN, :MA DO\n  BEGIN\n") + accumulateSql() +
        QStringLiteral("    IF (PALG = 0) THEN\n"
                       "    BEGIN\n"
                       "      K_SYNT = NULL;\n"
                       "      SELECT FIRST 1 K_SYNT FROM ") +
        fkmies +
        QStringLiteral(" WHERE KONTO = :KONTO AND ROKMC = :PROKMC INTO :K_SYNT;\n"
                       "      IF (TRIM(COALESCE(K_SYNT, '')) = '') THEN K_SYNT = KONTO;\n"
                       "      INSERT INTO TEMP_S4I5 (KOMPUTER, KONTO, KWOTA_WN, KWOTA_MA)\n"
                       "        VALUES (:PKOMP, :K_SYNT, :WN, :MA);\n"
                       "    END\n"
                       "  END\n"
                       "  S4 = ROUND(X4, 2); S5 = ROUND(X5, 2); S490 = ROUND(X490, 2);\n"
                       "  SUSPEND;\n"
                       "END");
    // The order must follow the "?" marks in the header: PROKMC, PREJ, PKOMP, PALG.
    return {s, {period, registerNo, session, byPatterns ? 1 : 0}};
}

BalancingBlock InvoiceViewBlock(const QString& year, const QString& period, int registerNo,
                                bool onlyDifferences) {
    const QString fk = fkTable(QStringLiteral("FK_"), year);
    const QString account = core::g().AccountNumberType;
    const QString invoice = core::g().InvoiceNumberType;
    // An invoice is returned when the number changes and after the last group;
    // a month without lines returns nothing.
    const QString put = QStringLiteral("      S4 = ROUND(X4, 2); S5 = ROUND(X5, 2); S490 = ROUND(X490, 2);\n"
                                       "      S4_490 = S4 - S490; S5_490 = S5 - S490;\n"
                                       "      IF (PTYLKO = 0 OR S4_490 <> 0 OR S5_490 <> 0) THEN SUSPEND;\n");
    // Each line is fetched into the X variables while the output fields still hold the invoice
    // before it, so on a change of number the old invoice is returned first, and then the sums are
    // cleared. BYLO stops the first line from returning an empty invoice. NULL and blank numbers
    // count as equal. With PTYLKO = 1 an invoice is left out when both differences are zero: S4,
    // S5 and S490 of 100 each are skipped, but S4 = 100, S5 = 0, S490 = 100 is returned, as S5_490
    // is -100.
    QString s =
        QStringLiteral("EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PREJ INTEGER = ?, PTYLKO INTEGER = ?)\n"
                       "RETURNS (KOD INTEGER, DATA_FAKTURY DATE, NUMFAK ") +
        invoice +
        QStringLiteral(", S4 NUMERIC(12,2), S5 NUMERIC(12,2), S490 NUMERIC(12,2), "
                       "S4_490 NUMERIC(12,2), S5_490 NUMERIC(12,2))\nAS\n"
                       "DECLARE VARIABLE KONTO ") +
        account + QStringLiteral(";\nDECLARE VARIABLE XNUMFAK ") + invoice +
        QStringLiteral(";\nDECLARE VARIABLE XKOD INTEGER;\n"
                       "DECLARE VARIABLE XDATA DATE;\n"
                       "DECLARE VARIABLE WN NUMERIC(18,4);\n"
                       "DECLARE VARIABLE MA NUMERIC(18,4);\n"
                       "DECLARE VARIABLE X4 NUMERIC(18,4);\n"
                       "DECLARE VARIABLE X5 NUMERIC(18,4);\n"
                       "DECLARE VARIABLE X490 NUMERIC(18,4);\n"
                       "DECLARE VARIABLE BYLO INTEGER;\n"
                       "BEGIN\n"
                       "  BYLO = 0; X4 = 0; X5 = 0; X490 = 0;\n"
                       "  FOR SELECT KOD, DATA_FAKTURY, NUMFAK, KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM ") +
        fk +
        QStringLiteral(" WHERE ROKMC = :PROKMC AND TYP_FK = '1' AND REJ = :PREJ\n"
                       "    GROUP BY KOD, DATA_FAKTURY, NUMFAK, KONTO ORDER BY DATA_FAKTURY, NUMFAK, KOD\n"
                       "    INTO :XKOD, :XDATA, :XNUMFAK, :KONTO, :WN, :MA DO\n"
                       "  BEGIN\n"
                       "    IF (BYLO = 1 AND TRIM(COALESCE(XNUMFAK, '')) IS DISTINCT FROM "
                       "TRIM(COALESCE(NUMFAK, ''))) THEN\n"
                       "    BEGIN\n") +
        put +
        QStringLiteral("      X4 = 0; X5 = 0; X490 = 0;\n"
                       "    END\n"
                       "    KOD = XKOD; DATA_FAKTURY = XDATA; NUMFAK = XNUMFAK; BYLO = 1;\n") +
        accumulateSql() +
        QStringLiteral("  END\n"
                       "  IF (BYLO = 1) THEN\n"
                       "  BEGIN\n") +
        put + QStringLiteral("  END\nEND");
    return {s, {period, registerNo, onlyDifferences ? 1 : 0}};
}

Sums4i5 ComputeAccountView(fb::Database& db, const QString& year, const QString& period, int registerNo,
                           int session, bool byPatterns) {
    Sums4i5 out;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // Both tables are checked before the block is built, since it names them in its text. No
        // read-only options are passed here because the block fills TEMP_S4I5.
        core::checkedYear(db, tr, year);
        core::checkedYear(db, tr, year, QStringLiteral("FKMIES"));
        fb::Query q(db, tr);
        bindAndRun(q, AccountViewBlock(year, period, registerNo, session, byPatterns));
        if (!q.eof()) {
            out.s4 = q.field(0).isNull() ? core::Money() : q.field(0).toMoney();
            out.s5 = q.field(1).isNull() ? core::Money() : q.field(1).toMoney();
            out.s490 = q.field(2).isNull() ? core::Money() : q.field(2).toMoney();
        }
        q.close();
    });
    return out;
}

void SetUpAccountRows(data::DataSet& ds, int session) {
    // One account can have several rows in the table, as when 40112 and 40115 are both cut to
    // "401x", so they are summed again here. The session must be the one given to
    // ComputeAccountView. Opening the dataset is left to the caller.
    ds.setSql(
        QStringLiteral("Select Konto,Sum(kwota_wn) As Kwota_wn,Sum(kwota_ma) As Kwota_Ma from TEMP_S4I5 "
                       "WHERE KOMPUTER=:KOMPUTER Group by konto Order by konto"));
    ds.setParam(QStringLiteral("KOMPUTER"), session);
}

void FillInvoiceRows(fb::Database& db, data::DataSet& ds, const QString& year, const QString& period,
                     int registerNo, bool onlyDifferences) {
    RowTable t;
    // Fields are read by position below, so this list must keep the order and number of the
    // block's RETURNS fields.
    t.columns = {QStringLiteral("KOD"),    QStringLiteral("DATA_FAKTURY"), QStringLiteral("NUMFAK"),
                 QStringLiteral("S4"),     QStringLiteral("S5"),           QStringLiteral("S490"),
                 QStringLiteral("S4_490"), QStringLiteral("S5_490")};
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            core::checkedYear(db, tr, year);
            fb::Query q(db, tr);
            bindAndRun(q, InvoiceViewBlock(year, period, registerNo, onlyDifferences));
            for (; !q.eof(); q.next()) {
                QList<fb::Value> row;
                for (int i = 0; i < t.columns.size(); ++i)
                    row << q.field(i);
                t.rows.push_back(row);
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    // Filled from the copied rows after the transaction is over, so the dataset doesn't depend on
    // it.
    FillDataSet(ds, t);
}

// Register 7, name "Zakup " and period P give "7 Zakup za miesiąc:P".
QString PrintoutTitle(int registerNo, const QString& registerName, const QString& period) {
    return QString::number(registerNo) + u' ' + registerName.trimmed() + QStringLiteral(" za miesiąc:") +
           period;
}

RegisterSumsView::RegisterSumsView()
    : accounts_(core::dmBazaFB().IBDatabaseZORV()), invoices_(std::make_unique<data::DataSet>()) {}

RegisterSumsView::~RegisterSumsView() = default;

// Year, period and session come from the program's current state at the time of the call.
// openAccounts reads by the same session number, which is how it finds the rows stored here.
Sums4i5 RegisterSumsView::computeAccounts(int registerNo, bool byPatterns) {
    return ComputeAccountView(core::dmBazaFB().IBDatabaseZORV(), core::GetActiveYear(), core::ActivePeriod(),
                              registerNo, core::g().SessionNumber, byPatterns);
}

void RegisterSumsView::openAccounts() {
    // A fresh snapshot shows the rows just committed.
    accounts_.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpAccountRows(ds, core::g().SessionNumber);
        ds.open();
    });
}

void RegisterSumsView::openInvoices(int registerNo, bool onlyDifferences) {
    // The old rows are closed before the refill. Nothing has to be computed beforehand, as each
    // call runs the invoice block anew.
    invoices_->close();
    FillInvoiceRows(core::dmBazaFB().IBDatabaseZORV(), *invoices_, core::GetActiveYear(),
                    core::ActivePeriod(), registerNo, onlyDifferences);
}

} // namespace ledger_reports::balancing
