#pragma once
// The sales blocks kept in BLOKADY as the blocks window shows and changes
// them: the list of blocks (one row per customer and block date) over the
// invoices of the current customer, the days of delay as shown, the group
// text of a row, the days setting of a new computation, and the lift, the
// "told" mark and the deletions, each one save of the writer.

#include "platform/data/OwnedList.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace data {
class DataSet;
}
namespace core {
class TdmZapis;
}

namespace trade::blocks {

// Which blocks are listed: those set (STATUS 1) or those lifted (STATUS 2).
enum class BlockView { Set = 0, Lifted = 1 };
// "DATA+KOD", "KOD+DATA", "NAZWA KONTRAHENTA", "MIEJSCOWOŚĆ".
enum class BlockOrder { DateCode = 0, CodeDate = 1, Name = 2, Place = 3 };

// The statement of the list, one line a piece.
QStringList BlockListSql(BlockView view, BlockOrder order);
// The invoices of one customer (:KOD), every date and status.
QStringList BlockRowsSql();

// Days from the due date to today as the invoice list shows them: a row due
// yesterday shows 1, one due today or later 0.
int ShownDelayDays(const QDate& due, const QDate& today);
// Days as the printout and the group files count them: a row due today is 1.
int PrintedDelayDays(const QDate& due, const QDate& today);

// The names of the contractor groups by code (upper case, trimmed).
using GroupNames = QHash<QString, QString>;
GroupNames GroupNamesOf(data::DataSet& groups);
// The group's name, nothing when the group is not known.
std::optional<QString> GroupName(const GroupNames& names, const QString& code);
// The code padded on the left to 3 characters, then " : " and the name when
// the group is known.
QString GroupText(const QString& code, const GroupNames& names);

// The list of the window and the invoices of its current customer, read in
// one transaction restarted at each rebuild.
class BlockList {
public:
    explicit BlockList(fb::Database& db);

    data::DataSet& Blocks() { return blocks_.dataSet(); }
    data::DataSet& Rows() { return rows_.dataSet(); }

    // Rebuilds both lists; a database failure is shown and leaves them closed.
    bool Open(BlockView view, BlockOrder order);
    // The invoices of the current customer (none without a row).
    void OpenRowsOfCurrent();
    void Close();

    struct Current {
        QDate date;
        int kod = 0;
        QString name;
    };
    // The block the cursor stands on.
    std::optional<Current> current() const;
    // The block after the current one (where the cursor goes after a lift).
    std::optional<Current> next();
    bool Locate(const QDate& date, int kod);
    bool LocateName(const QString& name);

private:
    data::OwnedList blocks_, rows_;
};

// ---- the days of a new computation ----
// The last days value entered ("DniZwlokiBlokady" of "SPRZEDAZ"), 7 before any.
int ReadDelayDaysSetting();
void StoreDelayDaysSetting(int days);
// A typed days value: a whole number, else nothing.
std::optional<int> ParseDelayDays(const QString& text);

// ---- changes, each one save of the writer (failures shown, rolled back) ----
// Lifts every invoice row of the customer's block of that date, on today.
bool LiftBlock(core::TdmZapis& writer, const QDate& date, int kod, const QDate& today);
// Marks the customer's block of that date as told.
bool MarkTold(core::TdmZapis& writer, const QDate& date, int kod);
// Deletes the customer's block of that date, whatever its status.
bool DeleteBlock(core::TdmZapis& writer, const QDate& date, int kod);
// Deletes the rows lifted on or before the date; set blocks stay.
bool DeleteLiftedUpTo(core::TdmZapis& writer, const QDate& upTo);

} // namespace trade::blocks
