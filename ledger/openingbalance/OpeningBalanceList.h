#pragma once
// The start-of-month lines of the active month as the opening-balance window
// lists them, with their totals, the operator's own order and condition, the
// deletion of a line (and of its invoice in the settlements), the removal of
// accounts or invoices whose opening lines net to zero, and the list of
// contractor invoices of the opening balance missing from the settlements.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace ledger::openingbalance {

// The change-log operation under which typed orders and conditions are written.
QString TypedTextOperation();

// DeleteSettledLines: accounts ("Wykasuj pozycje gdy saldo konta=0") or
// invoices ("Wykasuj faktury gdy saldo=0 bez względu na datę").
enum class SettledBy { Account = 1, Invoice = 2 };

class OpeningBalanceList {
public:
    explicit OpeningBalanceList(core::TdmBazaFB& dm);

    data::DataSet& dataSet() { return list_.dataSet(); }

    // The list statement: the lines of REJ 0 of the active month, the typed
    // condition in brackets after them, then the ORDER BY line.
    QStringList ListSql() const;
    // Reopens the list and stands on the line of locateKey, or on the last
    // line. Typed text is logged and tried read-only first; a refusal is shown
    // and answered false with the list closed.
    bool LoadLines(qint64 locateKey = 0);
    // "Suma WINIEN" and "Suma MA" of the listed lines.
    core::Money debitTotal() const { return debit_; }
    core::Money creditTotal() const { return credit_; }
    qint64 CurrentKey() const;

    // "Sortowanie dowolne": the typed order in place of the ORDER BY line; a
    // refused one is shown and the list reopened "ORDER BY KONTO".
    bool SortBy(const QString& typed);
    // "Filtrowanie": the typed condition (empty: none) in the previous order;
    // a refused one is shown and the list reopened without a condition.
    bool FilterBy(const QString& typed);
    const QString& orderLine() const { return orderLine_; }
    // Keeps the ORDER BY line a title click put in the list's statement.
    void RememberOrder();

    // "&Kasuj": asks "Czy wykasować ten rekord ?", and for a line of a
    // contractor's invoice whether its invoice goes from the settlements too;
    // then in one save refused in a closed month: the line out of the monthly
    // balance and deleted, the invoice's settlement rows zeroed and those not
    // paid through a cash report deleted. A failure is rolled back and shown.
    // The list stands on the following line, or the last one.
    bool DeleteCurrentLine(core::TdmZapis& zapis);

    // Removes the TYP_FK '1' start-of-month lines of each account beginning
    // with prefix (or each account and invoice) whose debit and credit net to
    // zero, taking them out of the monthly balances in the same save, refused
    // in a closed month. Answers the number of accounts or invoices removed,
    // -1 when the save failed (shown).
    int DeleteSettledLines(core::TdmZapis& zapis, SettledBy by, const QString& prefix);
    // "Czy wszystkie faktury sa w windykacjach": the heading lines, then one
    // line per listed line of an account beginning "20" with a contractor
    // whose invoice the settlements do not hold. The list keeps its position.
    QStringList MissingInvoices();

private:
    bool open(const QStringList& sql, qint64 locateKey, bool typed);
    void sumLines();

    core::TdmBazaFB& dm_;
    data::OwnedList list_;
    QString condition_;
    QString orderLine_;
    core::Money debit_, credit_;
};

// The layout of a titled text list (A4 portrait): the firm and the printing
// time in the page header, the title, then the lines one a row.
class TfmQrWydrTSL : public report::Report {
public:
    TfmQrWydrTSL(const QString& heading, const QStringList& lines);

private:
    report::MemoryDataSource source_;
};

} // namespace ledger::openingbalance
