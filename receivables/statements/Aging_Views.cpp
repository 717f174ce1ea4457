// The per-contractor and per-invoice views of the result and the totals.
#include "receivables/statements/Aging.h"

#include "base/interaction/WaitCursor.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Conversions.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace receivables {

namespace {

// Builds the two linked views of an aging analysis, one line per contractor and the invoices
// behind the current line, and adds up the contractor lines for the totals panel. OpenAnalysis
// composes both SELECT texts from the same options and periods, opens the contractors and then the
// invoices, whose parameters come from the current contractor row. Both queries read only the rows
// stored under the given user id. Period columns keep the period's position in their name, and the
// totals use that number to find the caption again.
const QString kOperation = QStringLiteral("ANALIZA OKRESOW");

// Hidden periods are skipped without renumbering: with periods 1 and 3 shown the columns are
// Okres1 and Okres3. SumContractorLines reads that digit back, so the alias must stay "Okres" plus
// the position.
QStringList shownPeriodSums(const std::vector<AgingPeriod>& periods) {
    QStringList sums;
    for (size_t k = 1; k <= periods.size(); ++k)
        if (periods[k - 1].shown()) sums << QStringLiteral("Sum(Okres%1) As Okres%1").arg(k);
    return sums;
}

// Both name parts; a contractor without a second name keeps the first.
const QString kNameAgingViews = QStringLiteral("(NAZWA||' '||COALESCE(NAZWA2,''))");

} // namespace

QString ContractorViewSql(const AgingViewOptions& o, const std::vector<AgingPeriod>& periods, int userId) {
    // The analysis group and the receivables limit are the contractor's, the
    // same on each of his rows: the printout's "GR" and "LIMIT_NAL" read them.
    QStringList cols{QStringLiteral("KOD"),
                     kNameAgingViews + QStringLiteral(" AS NAZWA"),
                     QStringLiteral("MIEJSCE"),
                     QStringLiteral("ULICA"),
                     QStringLiteral("NIP"),
                     QStringLiteral("MAX(GRUPA_AN) AS GRUPA_AN"),
                     QStringLiteral("TZ"),
                     QStringLiteral("DATA_ANAL"),
                     QStringLiteral("MAX(LIMIT_NAL) AS LIMIT_NAL")};
    // The agent is also added to GROUP BY below, so a contractor served by two agents gets two
    // lines. The route is taken with MAX instead and does not split the line.
    if (o.agents) cols << QStringLiteral("AKWIZYTOR");
    if (o.routes) cols << QStringLiteral("MAX(TRASA) AS TRASA");
    cols << QStringLiteral("Sum(Razem_nal) As RAZEM_NAL") << QStringLiteral("Sum(Biezace) As BIEZACE");
    cols << shownPeriodSums(periods);
    cols << QStringLiteral("Sum(Brutto) As Brutto") << QStringLiteral("Sum(Zaplata) As Zaplata")
         << QStringLiteral("D1") << QStringLiteral("D2");
    QString s = QStringLiteral("SELECT ") + cols.join(u',') + QStringLiteral(" FROM ") +
                ResultTable(o.payables) + QStringLiteral(" where KOMPUTER=") + QString::number(userId);
    // In parentheses, so that an OR of the typed condition stays within the operator's rows.
    if (!o.condition.trimmed().isEmpty()) s += QStringLiteral(" AND (") + o.condition + u')';
    s += QStringLiteral(" GROUP BY KOD,") + kNameAgingViews +
         QStringLiteral(",NIP,DATA_ANAL,MIEJSCE,ULICA,TZ,D1,D2");
    if (o.agents) s += QStringLiteral(",AKWIZYTOR");
    // Drops a line whose rows cancel out: an invoice of 100.00 and a correction of -100.00 sum to
    // 0. The test is on the sum, so it has to be in HAVING, not in WHERE.
    if (o.omitZeroBalance) s += QStringLiteral(" Having not ( Sum(RAZEM_NAL) BETWEEN -0.001 and 0.001)");
    s += QStringLiteral(" ORDER BY KOD");
    return s;
}

QString InvoiceViewSql(const AgingViewOptions& o, const std::vector<AgingPeriod>& periods, int userId) {
    QStringList cols{QStringLiteral("DATA_FAKTURY"), QStringLiteral("NR_FAKTURY")};
    if (o.agents) cols << QStringLiteral("AKWIZYTOR");
    if (o.routes && o.routeInDetail) cols << QStringLiteral("MAX(TRASA) As TRASA");
    cols << QStringLiteral("MAX(TERM_ZAPL) AS TERM_ZAPL") << QStringLiteral("Sum(RAZEM_NAL) As RAZEM_NAL")
         << QStringLiteral("SUM(BIEZACE) As BIEZACE");
    cols << shownPeriodSums(periods);
    // An invoice stays when its current amount or at least one shown period is not zero. With
    // 50.00 in Okres1 and -50.00 in Okres2 the total is 0, yet the invoice is listed. Amounts that
    // lie only in a hidden period do not keep it.
    QString having = QStringLiteral("(NOT Sum(BIEZACE) BETWEEN -0.001 and 0.001)");
    for (size_t k = 1; k <= periods.size(); ++k)
        if (periods[k - 1].shown())
            having += QStringLiteral(" OR ( NOT Sum(OKRES%1) BETWEEN -0.001 and 0.001)").arg(k);
    QString s = QStringLiteral("SELECT ") + cols.join(u',') + QStringLiteral(" FROM ") +
                ResultTable(o.payables) + QStringLiteral(" WHERE KOMPUTER=") + QString::number(userId) +
                QStringLiteral(" And KOD=:KOD");
    if (o.agents) s += QStringLiteral(" AND AKWIZYTOR=:AKWIZYTOR");
    s += QStringLiteral(" GROUP BY DATA_FAKTURY,NR_FAKTURY");
    if (o.agents) s += QStringLiteral(",AKWIZYTOR");
    s += QStringLiteral(" Having ") + having + QStringLiteral(" ORDER BY DATA_FAKTURY");
    return s;
}

AgingViews::AgingViews(core::TdmBazaFB& dm)
    : dm_(dm), contractors_(dm.IBDatabaseZORV()), invoices_(dm.IBDatabaseZORV()) {}

// Returns false when the typed condition is refused or fails, and in that case the views, periods
// and options of the previous analysis are still in place. They are replaced only after the check
// has passed.
bool AgingViews::OpenAnalysis(const AgingViewOptions& o, int userId) {
    core::WaitCursor cursor;
    fb::Database& db = dm_.IBDatabaseZORV();
    const std::vector<AgingPeriod> periods = LoadPeriods(db, o.payables);
    const QString contractorSql = ContractorViewSql(o, periods, userId);
    // A typed condition is the operator's own statement: logged whole, run
    // read-only, a refusal shown with the server's text.
    if (!o.condition.trimmed().isEmpty() &&
        (core::RefusedTypedCondition(dm_, kOperation, contractorSql, o.condition) ||
         !core::RunTypedStatement(dm_, kOperation, contractorSql, {}, nullptr)))
        return false;
    periods_ = periods;
    options_ = o;
    invoiceSql_ = InvoiceViewSql(o, periods, userId);
    invoices_.close();
    // The contractors must be open first, because the invoice parameters are read from their
    // current row.
    try {
        contractors_.openOrThrow(contractorSql);
        OpenInvoicesOfCurrent();
    } catch (const fb::Error&) {
        // The grids stay empty; the cursor returns.
        return false;
    }
    return true;
}

// Relies on the options and the SQL text stored by OpenAnalysis. Without a current contractor it
// binds code 0 and an empty agent, so that the statement can still be opened. The agent is bound
// under the same option that puts :AKWIZYTOR into the text.
void AgingViews::OpenInvoicesOfCurrent() {
    const data::DataSet& contractors = contractors_.dataSet();
    const bool any = contractors.active() && !contractors.eof();
    data::OwnedList::Params params{
        {QStringLiteral("KOD"), any ? contractors.value(QStringLiteral("KOD")) : fb::Value(0)}};
    if (options_.agents)
        params.append({QStringLiteral("AKWIZYTOR"),
                       any ? contractors.value(QStringLiteral("AKWIZYTOR")) : fb::Value(QString())});
    invoices_.openOrThrow(invoiceSql_, params);
}

void AgingViews::Close() {
    invoices_.close();
    contractors_.close();
}

// Walks the whole dataset and then returns to the bookmarked row, so the caller's position is
// kept. An inactive dataset gives zero totals and no period entries.
AgingTotals SumContractorLines(data::DataSet& ds) {
    AgingTotals t;
    if (!ds.active()) return t;
    std::vector<int> periodFields;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const QString n = ds.field(i).name.toUpper();
        if (n.contains(QStringLiteral("OKRES"))) {
            // The column index and the period number are stored in step, so entry k of both lists
            // belongs together. For "OKRES3" the character at index 5 gives period 3.
            periodFields.push_back(i);
            t.periods.emplace_back(n.mid(5, 1).toInt(), core::Money());
        }
    }
    const data::DataSet::Bookmark at = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next()) {
        t.total += ds.value(QStringLiteral("RAZEM_NAL")).toMoney();
        t.current += ds.value(QStringLiteral("BIEZACE")).toMoney();
        for (size_t k = 0; k < periodFields.size(); ++k)
            t.periods[k].second += ds.value(periodFields[k]).toMoney();
    }
    ds.gotoBookmark(at);
    return t;
}

QList<std::pair<QString, QString>> TotalsRows(const AgingTotals& t, const std::vector<AgingPeriod>& periods) {
    const QString mask = QStringLiteral("## ### ### ##0.00");
    auto amount = [&](const core::Money& m) { return core::FormatAmountPadded(mask, false, m.toDouble()); };
    QList<std::pair<QString, QString>> rows{{QStringLiteral("Razem należności  "), amount(t.total)},
                                            {QStringLiteral("Należności bieżące"), amount(t.current)}};
    // The number is 1-based, so period 3 takes its caption from periods[2]. A number outside the
    // list gives an empty caption instead of an access past the end.
    for (const auto& [lp, sum] : t.periods) {
        const QString caption = lp >= 1 && lp <= static_cast<int>(periods.size())
                                    ? periods[static_cast<size_t>(lp - 1)].description
                                    : QString();
        rows.append({caption, amount(sum)});
    }
    return rows;
}

} // namespace receivables
