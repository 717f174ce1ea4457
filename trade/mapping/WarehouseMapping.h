#pragma once
// The partner firm's data warehouse: its cost centres (HDMPK), its chart of
// accounts per period (HDKON) and the map of each ledger account of a period
// onto a warehouse account and cost centre (KONTHD), edited in one
// transaction until a filter or the close commits them; and the invoice
// corrections taken over from the sibling trade program (KORFAMK), read only.

#include <QString>
#include <memory>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace data {
class DataSet;
}

namespace trade::mapping {

enum class Tab { CostCentres = 0, Accounts = 1, Map = 2, Corrections = 3 };

class MappingTables {
public:
    explicit MappingTables(fb::Database& db);
    ~MappingTables();
    MappingTables(const MappingTables&) = delete;
    MappingTables& operator=(const MappingTables&) = delete;

    data::DataSet& list(Tab tab);
    data::DataSet& CostCentres() { return list(Tab::CostCentres); }
    data::DataSet& Accounts() { return list(Tab::Accounts); }
    data::DataSet& Map() { return list(Tab::Map); }
    data::DataSet& Corrections() { return list(Tab::Corrections); }
    // The list a picker shows (in the corrections' transaction).
    data::DataSet& PickList() { return *pick_; }
    const QString& period() const { return period_; }

    // Starts the edit transaction afresh and opens the three tables, those
    // of accounts and of the map for the period ("YYYY.MM").
    void Open(const QString& period);
    // Posts the rows still being edited, commits and closes the tables.
    void Close();
    // The corrections with their contractors' names, in a transaction of their own.
    void OpenCorrections();

    // Reopens the tab's list with the typed value as a condition on the
    // field, in the field's order; the edits so far are committed first. An
    // empty text gives the whole list. On the corrections a rejected
    // condition leaves the list closed with the unfiltered statement;
    // elsewhere the error reaches the caller with the list closed.
    void ReopenFiltered(Tab tab, const QString& field, const QString& text);
    // The corrections in the order of a field, alternating the direction.
    void SortCorrections(const QString& field);

    // The picker lists, positioned on the typed text.
    void OpenLedgerAccountPick(const QString& year, const QString& typed);
    void OpenWarehouseAccountPick(const QString& typed);
    void OpenCostCentrePick(const QString& typed);

private:
    void openEdited(Tab tab, const QString& condition = {}, const QString& order = {});
    void restartReading();

    fb::Database& db_;
    std::unique_ptr<fb::Transaction> edits_, reading_;
    std::unique_ptr<data::DataSet> lists_[4];
    std::unique_ptr<data::DataSet> pick_;
    QString period_;
    QString sortField_;
    bool descending_ = false;
};

// A condition on a field of the corrections made to name its table in the
// join: the contractor's name is KARTOD's (K.), any other field the
// correction's own (M.).
QString QualifiedCorrectionCondition(const QString& condition, const QString& field);

} // namespace trade::mapping
