#pragma once
// The printouts of the account history: the operations of the month or of a
// period ("TfmQrvKonto", with page carry-overs and the balance figures), the
// sums per register ("TfmQRvKontoS") and the monthly sums ("TfmQRvkontoM").
// The flows ask their questions through the interaction layer and end in
// the preview hook, which the windows set to the report preview and tests
// replace.

#include "ledger_reports/history/AccountHistoryModule.h"
#include "platform/report/Report.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ledger_reports {

// The column names of a statement's first select list, upper-cased (the
// alias where a column has one).
QStringList SelectListNames(const QString& sql);
// The answer to "Jak posortować wydruk?" as an ORDER BY list: upper-cased
// names, or their positions in the select list when positions is set.
// Nothing when an item is empty or names no column of the list.
std::optional<QString> PrintOrder(const QString& answer, const QStringList& columns, bool positions);

// The balance figures of the printouts from the balance table's cells: the
// debit and credit texts of "STAN NA POCZĄTEK ROKU", "STAN NA POCZĄTEK MCA",
// "OBROTY W MIESIĄCU", "OBROTY OD POCZĄTKU ROKU" and "SALDO KOŃCOWE".
struct BalanceFigures {
    QString label;
    QString debit, credit;
};
std::vector<BalanceFigures> BalanceFiguresOf(const BalanceTable& table, bool withMonthStart);

// The framed balance under the summary of the operations: the debit total
// less the credit total under the debit column when not negative, the
// reverse under the credit column; "0.00" on the other side.
std::pair<QString, QString> FramedBalance(const core::Money& debit, const core::Money& credit);

// What one printout of the operations shows.
struct OperationsLayout {
    QString title1, title2;
    QString yearCaption;
    enum class Grouping { Register, Date, Document, None } grouping = Grouping::Register;
    bool accountColumn = false; // "Wiele kont": "KONTO" in place of "NR PZ"
    bool contraColumn = false;  // "KONTO P"
    bool hidesDifference = false;
    std::vector<BalanceFigures> figures; // empty: none printed
};

// The flows of the three "Wy&druk" buttons; false when nothing was printed
// (a question cancelled, a refused sort list, a failure shown).
// registerSumsShown: the month tab shows "Sumy".
bool PrintMonth(AccountHistory& h, bool registerSumsShown);
bool PrintPeriod(AccountHistory& h, const PeriodSettings& s);
bool PrintMonthlySums(AccountHistory& h);

} // namespace ledger_reports
