#pragma once
// The statements of the shared pickers: registers, warehouses (through this
// login's TEMP_KIER rows), employees and the account and cost-centre lists.

#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace core {

// ---- registers ----
// Sets the registers' statement for a kind ("S", "Z", "K", "D", "DN", "W",
// or any kind letter, bound) on the dataset; extra is a condition of the
// calling code, added with AND.
void SetUpRegisterChoice(data::DataSet& ds, const QString& kind, const QString& extra);
// Whether a user may work in a register whose UPRAWNIENI is the given text.
bool RegisterAllowed(const QString& uprawnieni, int userId, bool isAdministrator);

// ---- warehouses ----
// The warehouses offered: the active ones, only goods and services
// warehouses (WSK "M" or "U") when asked.
data::FieldFilter OfferedWarehouses(bool goodsAndServicesOnly);
// One offered warehouse: its code, name and the code right-aligned for sorting.
struct WarehouseChoiceRow {
    QString code;
    fb::Value name;
    QString sortKey;
};
// Writes the rows into TEMP_KIER in the caller's transaction (they live as
// long as it does).
void WriteWarehouseChoice(fb::Transaction& tr, const QList<WarehouseChoiceRow>& rows);
// Opens the TEMP_KIER rows by sort key, narrowed by the filter.
void OpenWarehouseChoice(data::DataSet& ds, const data::FieldFilter& filter);
// The warehouses whose code begins with the text, in any case.
data::FieldFilter WarehouseCodeStartsWith(const QString& text);

// The list of the warehouse chooser. TEMP_KIER keeps its rows only as long
// as the transaction that wrote them (so no two users see each other's), and
// a temporary table may be written in a read-only transaction: every open
// writes the offered rows again in the list's fresh transaction and reads
// them there; nothing is left behind when the list closes.
class WarehouseChoice {
public:
    explicit WarehouseChoice(fb::Database& db) : list_(db) {}
    void setRows(const QList<WarehouseChoiceRow>& rows) { rows_ = rows; }
    const QList<WarehouseChoiceRow>& rows() const { return rows_; }
    // The rows narrowed by the filter, by sort key; the server's refusal is thrown.
    void open(const data::FieldFilter& filter);
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    QList<WarehouseChoiceRow> rows_;
    data::OwnedList list_;
};

// ---- employees, accounts and cost centres ----
// The employees (PRACOW) by code; with a fragment, those whose surname holds it.
void OpenEmployeePick(data::DataSet& ds, const QString& surnameFragment);
// The list of a code picker: "KONTA1" the accounts of the year (KONTA +
// year), "KONTA2" the account headings (HDKON), "KONTA3" the cost centres
// (HDMPK). Typed digits look for the code (exactly for cost centres, else
// from the start), other text for the name anywhere; nothing typed lists all.
// False for another kind; std::invalid_argument for a year that is not one.
bool OpenCodePick(data::DataSet& ds, const QString& kind, const QString& year, const QString& typed,
                  bool digits);

} // namespace core
