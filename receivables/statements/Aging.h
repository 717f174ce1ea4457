#pragma once
// Aging of receivables (mode "S", sales) and payables (mode "Z", purchases):
// each open invoice's balance as of an analysis day, put into "current" or
// into the overdue periods the operator defines in SOKRESY / ZOKRESY.
//
// The computation is one EXECUTE BLOCK over ZAPLATY that refills the
// operator's rows (KOMPUTER = UserId) of TEMP_ANAL / TEMP_AZOB; every choice
// reaches it as a bound value. The views group those rows per contractor
// and per invoice.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace data {
class DataSet;
}
namespace core {
class TdmBazaFB;
}

namespace receivables {

// One overdue period (TOkresy): days overdue from and to, inclusive.
struct AgingPeriod {
    int fromDay = 0;
    int toDay = 0;
    QString description;
    // A period with both days 0 is neither a column nor a total.
    bool shown() const { return fromDay != 0 || toDay != 0; }
};

// "ZOKRESY" for payables, "SOKRESY" for receivables.
QString PeriodTable(bool payables);
// "TEMP_AZOB" for payables, "TEMP_ANAL" for receivables.
QString ResultTable(bool payables);
// The five periods an empty period table gets.
std::vector<AgingPeriod> DefaultAgingPeriods();

// The period table as an editable dataset ordered by LP, in the caller's
// transaction; an empty table first gets the default periods (committed).
void OpenPeriodTable(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, bool payables);
// Drops the rows without LP, which no period can use.
void DeletePeriodsWithoutNumber(fb::Database& db);

// The period table as the definition panel edits it: ordered by LP, in a
// list of its own; each row posted or deleted is written at once in a save
// of its own, so nothing typed waits for the panel to close. An empty table
// first gets the default periods, in one save.
class AgingPeriodTable {
public:
    explicit AgingPeriodTable(fb::Database& db) : db_(db), list_(db) {}
    // The server's refusal is thrown.
    void Open(bool payables);
    void Close() { list_.close(); }
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    fb::Database& db_;
    data::OwnedList list_;
};
// The periods in LP order: as many as the table has rows (at most nine),
// each row in the entry of its LP.
std::vector<AgingPeriod> LoadPeriods(fb::Database& db, bool payables);

// The choices of one computation.
struct AgingChoices {
    bool payables = false;    // mode "Z"
    QDate firstDate;          // DFIRST: first invoice date taken
    QDate analysisDay;        // D1
    QDate grossFrom, grossTo; // D3, D4: the period of BRUTTO and ZAPLATA
    int contractors = 0;      // 0 all, 1 chosen from the table (TEMP_KOD), 2 chosen groups, 3 code range
    QString codeFrom = QStringLiteral("0"), codeTo = QStringLiteral("99999");
    QStringList groups;         // contractors == 2
    QList<int> registers;       // empty: every register
    bool byInvoiceDate = false; // days counted from the invoice date, not from the due date
    bool onlyOverdue = false;
    bool byReceiptDate = false; // payables: DATA_WPLYWU limits the selection
    bool archive = false;       // also archived settlement rows
    bool all = false;           // settled invoices too, payments spread by payment date
    bool gross = false;         // BRUTTO and ZAPLATA per contractor
    bool agentsShown = false;   // AKWIZYTOR is written and may be chosen
    QStringList agents;         // empty: every agent
    bool routesShown = false;   // TRASA is written and may be chosen (receivables)
    QList<int> routes;          // empty: every route
};

// The block of a computation and its values, in the order of its parameters.
struct AgingBlock {
    QString sql;
    QList<fb::Value> params;
};
AgingBlock AgingComputationBlock(const AgingChoices& c, const std::vector<AgingPeriod>& periods, int userId);

// Replaces the operator's result with a new computation, in one transaction.
// Answers an empty text, or the message that refused the choices (a code
// range that is not a whole number); database errors are thrown and leave the
// previous result.
QString ComputeAging(fb::Database& db, const AgingChoices& c, int userId);

// The statements of the two views.
struct AgingViewOptions {
    bool payables = false;
    bool omitZeroBalance = true; // "Opuścić kontrahentów z 0 saldem"
    bool agents = false;         // grouped by AKWIZYTOR too
    bool routes = false;         // TRASA shown
    bool routeInDetail = true;   // TRASA in the per-invoice view too
    QString condition;           // typed by the operator; empty: none
};
QString ContractorViewSql(const AgingViewOptions& o, const std::vector<AgingPeriod>& periods, int userId);
// Parameter KOD (and AKWIZYTOR when grouped by agents).
QString InvoiceViewSql(const AgingViewOptions& o, const std::vector<AgingPeriod>& periods, int userId);

// The two views over the operator's result, each in a read-only transaction
// of its own (a typed condition can change nothing) that lives with it.
class AgingViews {
public:
    AgingViews(core::TdmBazaFB& dm);

    data::DataSet& Contractors() { return contractors_.dataSet(); }
    data::DataSet& Invoices() { return invoices_.dataSet(); }
    const std::vector<AgingPeriod>& Periods() const { return periods_; }
    // The statement of the per-invoice view as last opened.
    const QString& InvoiceSql() const { return invoiceSql_; }

    // Loads the periods and opens both views. A typed condition goes first
    // through the typed-condition helper: a refusal is shown with the
    // server's text and the views keep their last state (answers false).
    bool OpenAnalysis(const AgingViewOptions& o, int userId);
    // The per-invoice view of the current contractor line.
    void OpenInvoicesOfCurrent();
    void Close();

private:
    core::TdmBazaFB& dm_;
    data::OwnedList contractors_;
    data::OwnedList invoices_;
    std::vector<AgingPeriod> periods_;
    AgingViewOptions options_;
    QString invoiceSql_;
};

// The totals panel: the sums of RAZEM_NAL, BIEZACE and every OKRESn field
// over the rows the per-contractor view shows.
struct AgingTotals {
    core::Money total;
    core::Money current;
    std::vector<std::pair<int, core::Money>> periods; // by LP, in field order
};
AgingTotals SumContractorLines(data::DataSet& ds);
// The rows of the totals grid: caption and amount padded to
// "## ### ### ##0.00".
QList<std::pair<QString, QString>> TotalsRows(const AgingTotals& t, const std::vector<AgingPeriod>& periods);

// The remembered options "Anal_ALL" (take all) and "Anal_Brut" (gross sums).
bool RememberedOption(const QString& name);
void RememberOption(const QString& name, bool on);

} // namespace receivables
