#pragma once
// The partner firm's data warehouse: its cost centres (HDMPK), its chart of
// accounts per period (HDKON) and the map of each ledger account of a period
// onto a warehouse account and cost centre (KONTHD), each row written by a
// save of its own as it is posted or deleted; and the invoice corrections
// taken over from the sibling trade program (KORFAMK), read only.

#include "platform/data/OwnedList.h"

#include <QString>
#include <QStringList>

namespace trade::mapping {

enum class Tab { CostCentres = 0, Accounts = 1, Map = 2, Corrections = 3 };

class MappingTables {
public:
    explicit MappingTables(fb::Database& db);
    ~MappingTables();
    MappingTables(const MappingTables&) = delete;
    MappingTables& operator=(const MappingTables&) = delete;

    data::DataSet& list(Tab tab) { return lists_[int(tab)].dataSet(); }
    data::DataSet& CostCentres() { return list(Tab::CostCentres); }
    data::DataSet& Accounts() { return list(Tab::Accounts); }
    data::DataSet& Map() { return list(Tab::Map); }
    data::DataSet& Corrections() { return list(Tab::Corrections); }
    // The list a picker shows (opening it closes the corrections, as
    // opening the corrections closes it).
    data::DataSet& PickList() { return pick_.dataSet(); }
    const QString& period() const { return period_; }

    // Opens the three tables afresh, those of accounts and of the map for
    // the period ("YYYY.MM").
    void Open(const QString& period);
    // Posts the rows still being edited and closes the tables.
    void Close();
    // The corrections with their contractors' names.
    void OpenCorrections();

    // Reopens the tab's list with the typed value as a condition on the
    // field, in the field's order; the rows still being edited are posted first. An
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
    void postEdited();
    void openEdited(Tab tab, const QString& condition = {}, const QString& order = {},
                    const data::OwnedList::Params& values = {});
    void openCorrections(const QStringList& sql, const data::OwnedList::Params& values = {});
    void closeReading();

    fb::Database& db_;
    data::OwnedList lists_[4];
    data::OwnedList pick_;
    // The corrections' statement by lines, the order last.
    QStringList corrections_;
    data::OwnedList::Params correctionValues_;
    QString period_;
    QString sortField_;
    bool descending_ = false;
};

// A condition on a field of the corrections made to name its table in the
// join: the contractor's name is KARTOD's (K.), any other field the
// correction's own (M.).
QString QualifiedCorrectionCondition(const QString& condition, const QString& field);

} // namespace trade::mapping
