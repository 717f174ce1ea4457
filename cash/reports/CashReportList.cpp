/*
 * Reads one month of a cash register from the ledger, proposes the next report number and builds
 * the work table behind the report list. ReadReportSummary and RegisterOpeningBalance call the
 * year's ledger procedures, BuildCashReportList writes their results to TEMP_RAPKASA and loads the
 * table into the list, and ComputeRunningBalances then fills the two balance columns there. Until
 * that last step the balances stand at 0. The functions keep no state between calls; the table and
 * its column names connect them.
 */
#include "cash/reports/CashReportList.h"

#include "core/db/SqlNames.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Statements.h"

namespace cash {

// The number is cut into runs of digits, one run is counted on, and the text around it stays. "KP
// 009/2026" has the runs "009" and "2026"; the first is chosen and becomes "010".
QString NextReportNumber(const QString& last) {
    const QString number = last.trimmed();
    if (number.isEmpty()) return QStringLiteral("1");
    struct Run {
        int start;
        int length;
    };
    QList<Run> runs;
    for (int i = 0; i < number.size();) {
        if (!number[i].isDigit() || number[i].unicode() > 127) {
            ++i;
            continue;
        }
        int j = i;
        while (j < number.size() && number[j].isDigit() && number[j].unicode() <= 127)
            ++j;
        runs.append({i, j - i});
        i = j;
    }
    if (runs.isEmpty()) return number + QStringLiteral("/1");
    // With four-digit runs alone the first one is counted on, so "0041" gives "0042". Otherwise
    // the first run of another length wins: "12/2026/3" gives "13/2026/3".
    Run chosen = runs.first();
    for (const Run& r : runs)
        if (r.length != 4) {
            chosen = r;
            break;
        }
    const QString digits = number.mid(chosen.start, chosen.length);
    const QString next = QString::number(digits.toULongLong() + 1);
    // Zeros make up the old width, but a number that outgrows it is not cut: "99" becomes "100".
    const QString padded =
        next.size() < digits.size() ? QString(digits.size() - next.size(), u'0') + next : next;
    return number.left(chosen.start) + padded + number.mid(chosen.start + chosen.length);
}

namespace {
const QString kTable = QStringLiteral("TEMP_RAPKASA");
}

schema::TDefinicjaTabeli ReportListDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("WYB"), schema::ftString, 3, 0);
    t.AddField(QStringLiteral("DATA"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("NR_RAPORTU"), schema::ftString, 15, 0);
    for (const char* n : {"PRZYCHOD", "ROZCHOD", "SALDO_RAPORTU", "SALDO_NARA"})
        t.AddField(QString::fromLatin1(n), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("LP"), schema::ftInteger, 0, 0);
    // The order in which the rows were written: the list is read back in it.
    t.AddField(QStringLiteral("POZ"), schema::ftInteger, 0, 0);
    return t;
}

QList<ReportSummaryRow> ReadReportSummary(fb::Database& db, fb::Transaction& tr, const QString& year,
                                          const QString& period, int registerNo) {
    // A procedure name cannot be bound as a parameter, so the year goes into the SQL text and the
    // finished name is checked first.
    const QString proc = core::checkedIdentifier(QStringLiteral("P_RKASA1REJ") + year);
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT DATA,NR_DOWODU,SUM(KWOTA_MA),SUM(KWOTA_WN),Max(lp_rej) FROM ") + proc +
             QStringLiteral("(:PROKMC,:PREJ) GROUP BY DATA,NR_DOWODU ORDER BY DATA,NR_DOWODU"));
    q.setParam(QStringLiteral("PROKMC"), period);
    q.setParam(QStringLiteral("PREJ"), registerNo);
    QList<ReportSummaryRow> out;
    // Fields are read by position: 2 is the sum of KWOTA_MA (receipts), 3 that of KWOTA_WN
    // (payments). A changed SELECT order would swap them without an error.
    for (q.open(); !q.eof(); q.next()) {
        ReportSummaryRow r;
        r.date = q.field(0).toDate();
        r.number = q.field(1).toString();
        r.receipts = q.field(2).toMoney();
        r.payments = q.field(3).toMoney();
        r.lastLine = static_cast<int>(q.field(4).toInt());
        out << r;
    }
    q.close();
    return out;
}

OpeningBalance RegisterOpeningBalance(fb::Database& db, const QString& year, const QString& account,
                                      const QString& balanceMask, const QString& period) {
    const QString proc = core::checkedIdentifier(QStringLiteral("P_S1KONTA") + year);
    // The mask adds a fourth argument, so the SQL text and the parameter list have to grow
    // together; a blank mask leaves the call with three.
    const bool masked = !balanceMask.trimmed().isEmpty();
    fb::Params params{
        {QStringLiteral("PKONTO"), account}, {QStringLiteral("PREJ"), 0}, {QStringLiteral("PROKMC"), period}};
    QString sql = QStringLiteral("Select * from ") + proc + QStringLiteral("(:PKONTO,:PREJ,:PROKMC");
    if (masked) {
        sql += QStringLiteral(",:PKONTO_SALDO");
        params.append({QStringLiteral("PKONTO_SALDO"), balanceMask.trimmed()});
    }
    sql += u')';
    OpeningBalance out;
    if (const auto row = fb::readRow(db, sql, params)) {
        out.debit = row->at(0).toMoney();
        out.credit = row->at(1).toMoney();
    }
    return out;
}

void BuildCashReportList(core::TdmFBDane& dane, schema::TdmBazaFBTemp& temp,
                         const QList<ReportSummaryRow>& summary, const QString& mode, const QDate& date,
                         const OpeningBalance& opening, const QDate& firstDay) {
    // Comes before the ZK exit, so that the caller finds a fresh table without old rows.
    temp.PrepareTempTable(kTable, ReportListDefinition());
    if (mode == QStringLiteral("ZK")) return;
    fb::Database& db = temp.IBDatabaseTemp();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("INSERT INTO TEMP_RAPKASA (WYB, DATA, NR_RAPORTU, PRZYCHOD, ROZCHOD, "
                                "SALDO_RAPORTU, SALDO_NARA, LP, POZ) VALUES ('', :DATA, :NR, :PRZYCHOD, "
                                ":ROZCHOD, 0, 0, :LP, :POZ)"));
        q.prepare();
        // Dates can repeat, so POZ counts 1, 2, 3 from the opening row on and fixes the order for
        // reading back.
        int position = 0;
        auto add = [&](const QDate& d, const QString& number, core::Money in, core::Money out, int lp) {
            q.setParam(QStringLiteral("DATA"), d);
            q.setParam(QStringLiteral("NR"), number);
            q.setParam(QStringLiteral("PRZYCHOD"), in);
            q.setParam(QStringLiteral("ROZCHOD"), out);
            q.setParam(QStringLiteral("LP"), lp);
            q.setParam(QStringLiteral("POZ"), ++position);
            q.execute();
        };
        add(firstDay.addDays(-1), OpeningReportNumber(), opening.debit, opening.credit, 0);
        if (!mode.isEmpty()) {
            add(date, mode, {}, {}, 0);
            // Leaves the lambda, not the function: the list is still loaded below.
            return;
        }
        for (const ReportSummaryRow& r : summary)
            if (!r.number.trimmed().isEmpty()) add(r.date, r.number, r.receipts, r.payments, r.lastLine);
    });
    dane.LoadCashReportTotals(
        db,
        {QStringLiteral("SELECT WYB, DATA, NR_RAPORTU, PRZYCHOD, ROZCHOD, "
                        "SALDO_RAPORTU, SALDO_NARA, LP FROM TEMP_RAPKASA ORDER BY POZ")},
        {});
}

void ComputeRunningBalances(data::DataSet& list) {
    if (!list.active()) return;
    const int at = list.recNo();
    list.disableControls();
    core::Money running;
    for (list.first(); !list.eof(); list.next()) {
        // With an opening row of 500 in and a report of 200 in and 50 out, the report's balance is
        // 150 and its running balance 650.
        const core::Money balance = list.value(QStringLiteral("PRZYCHOD")).toMoney() -
                                    list.value(QStringLiteral("ROZCHOD")).toMoney();
        running += balance;
        list.edit();
        list.setValue(QStringLiteral("SALDO_RAPORTU"), balance);
        list.setValue(QStringLiteral("SALDO_NARA"), running);
        list.post();
    }
    // The old row is restored before the controls are switched on again, so that a bound view does
    // not show the walk through the list.
    if (at >= 0) list.moveTo(at);
    list.enableControls();
}

} // namespace cash
