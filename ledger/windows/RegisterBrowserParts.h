#pragma once
// Pieces that the two browsers of the additional register (by line and by
// document number) share: the row of read-only edits that describes the
// current ledger line, the two "print also" ticks of the booking-order
// printout kept between sessions, the sort question of that printout and
// the account history of the current line.

#include <optional>

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QString;
class QWidget;

namespace data {
class DataSet;
}

namespace ledger {

// The trimmed text of a field of the current row; empty when there is no
// row or no such field.
QString CurrentLineText(data::DataSet& lines, const char* field);

// The text, entry date, operator and account name of the current line.
struct CurrentLineEdits {
    QLineEdit* text = nullptr;
    QLineEdit* entryDate = nullptr;
    QLineEdit* operatorName = nullptr;
    QLineEdit* accountName = nullptr;

    // Builds the four edits (edTresc, edDataWpisu, edOperator, edNazwaKonta)
    // in one row of the layout.
    static CurrentLineEdits Create(QWidget* parent, QBoxLayout& into);
    void Show(data::DataSet& lines) const;
};

// The ticks "Druk. też nr.wewn " and "Druk. też nr faktury", read from and
// written to the global parameters they are kept in.
void ReadBookingOrderTicks(QCheckBox& internalNo, QCheckBox& invoiceNo);
void WriteBookingOrderTicks(const QCheckBox& internalNo, const QCheckBox& invoiceNo);

// "Jak  posortować wydruk ?": true sorts by account, false by position;
// nothing when the user gives up.
std::optional<bool> AskBookingOrderSortByAccount();

// Opens the history of the account of the current line, if it has one.
void OpenLineAccountHistory(data::DataSet& lines);

} // namespace ledger
