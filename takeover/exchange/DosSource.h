#pragma once
// What the take-ins of the DOS program's registers share: a source row read
// by column name (a cell that holds no number or date it should fails the
// register, naming the row), the choice of the registers flagged for the
// take-in, the failure text that names a row, the inactive-contractor log
// written once a register is committed, and the log's list and its clearing.

#include "base/types/Money.h"
#include "core/desktop/LocalTable.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace takeover::exchange {

// Amounts of the DOS files keep up to four decimals, as the register columns do.
constexpr int kAmountScale = 4;

// A cell or a statement that stops the reading of a register.
class RowFailure : public std::runtime_error {
public:
    explicit RowFailure(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// One row of a DOS file; texts that the DOS program wrote in its code page
// are read through codePage (numbers of core/helpers/CodePages.h).
class SourceRow {
public:
    SourceRow(const core::LocalTable& t, int row, int codePage) : t_(t), r_(row), page_(codePage) {}

    bool has(const QString& column) const { return t_.hasColumn(column); }
    // A whole number; a blank cell is 0, a cell that is no number throws RowFailure.
    qint64 integer(const QString& column) const;
    // The same, 0 when the file has no such column.
    qint64 optionalInteger(const QString& column) const;
    // A text cell read as a number, 0 when blank or no number.
    qint64 looseInteger(const QString& column) const;
    // An amount at kAmountScale; blank is 0, no number throws RowFailure.
    core::Decimal amount(const QString& column) const;
    core::Decimal optionalAmount(const QString& column) const;
    // A date; the zero date when blank; a malformed date throws RowFailure.
    QDate date(const QString& column) const;
    // A text written by the DOS program, its trailing blanks dropped.
    QString dosText(const QString& column) const;
    // A text kept as it is (codes, operators), trimmed.
    QString plainText(const QString& column) const;

private:
    const core::LocalTable& t_;
    int r_;
    int page_;
};

// a - b at kAmountScale.
core::Decimal Minus(const core::Decimal& a, const core::Decimal& b);
// The amount at kAmountScale (the form the comparisons use).
core::Decimal AtAmountScale(const core::Decimal& d);

// "Błąd w tabeli źródłowej: Doczytywanie anulowanie !" with the row named,
// and the reason on a line of its own when there is one.
QString SourceFailureText(const QString& invoice, const QString& code, const QString& reason);

// ---- the register choice ----
// The registers flagged IMPDOS whose TYP holds the letter ("Z", "S"), as
// the items of the choice: the number right-aligned to five, a blank, the name.
QStringList DosRegisterItems(fb::Database& db, const QString& letter);
// Ticks several items; answers false when the choice was left.
using RegisterPicker = std::function<bool(const QStringList& items, QStringList& ticked)>;
// The registers to read: none flagged and none ticked are told and give
// nothing; one flagged is taken without asking.
std::optional<QList<int>> ChooseDosRegisters(fb::Database& db, const QString& letter,
                                             const RegisterPicker& pick);

// ---- the inactive-contractor log ----
// The log sources of the take-ins.
inline const QString kPurchaseLog = QStringLiteral("REJZAK");
inline const QString kSalesLog = QStringLiteral("ZEFA");
inline const QString kTradeLog = QStringLiteral("MKSOFT");

// Invoices inserted for inactive contractors during one register's reading,
// written to LOG_NAKT only after the register was committed.
class InactiveLog {
public:
    InactiveLog(fb::Database& db, fb::Transaction& tr, QString source, QString description);
    // Notes the invoice when the contractor's NIEAKTYWNY is 1.
    void noteInsert(int contractor, const QDate& invoiceDate, int registerNo, const QString& invoice);
    void clear() { pending_.clear(); }
    // Writes the noted rows through the program's invoice-change log.
    void write(core::TdmBazaFB& dm);

private:
    struct Entry {
        int contractor;
        QDate date;
        int reg;
        QString invoice;
    };
    bool inactive(int contractor);
    fb::Database& db_;
    fb::Transaction& tr_;
    QString source_;
    QString description_;
    std::vector<Entry> pending_;
    QHash<int, bool> known_;
};

// The one list of the log that the window's three panels share, read in a
// fresh read-only transaction of the list at each show.
class InactiveLogList {
public:
    explicit InactiveLogList(fb::Database& db);
    ~InactiveLogList();
    data::DataSet& dataSet() { return rows_.dataSet(); }
    // Shows the source's log of the active period still open (STATUS 1)
    // (the shared title set); the server's refusal is thrown on.
    void show(const QString& source);
    const QString& source() const { return source_; }

private:
    data::OwnedList rows_;
    QString source_;
};
// Closes (STATUS 0) the source's rows of contractors no longer inactive.
void ClearActiveContractorLog(fb::Database& db, const QString& source);

} // namespace takeover::exchange
