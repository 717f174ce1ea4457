#pragma once
// What the transfer windows build alike: the list of our own banks, date
// edits, captioned radio groups and the rows of list options (the extra
// condition on a chosen column, whose transfers, how many on a page).

#include <QDate>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QWidget;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace transfers {

// Our own banks (NASZBANK), as the contractor module keeps them.
data::DataSet& OwnBanks();

// A date edit "dd.MM.yyyy" with a calendar, on date; named when a name is given.
QDateEdit* TransferDateEdit(QWidget* parent, const char* name = nullptr,
                            const QDate& date = QDate::currentDate());

// A named group box of radio buttons numbered from 0, laid into into; the
// button numbered checked is on (none for -1).
QButtonGroup* CaptionedRadioGroup(QWidget* parent, QLayout* into, const QString& caption,
                                  const QStringList& items, const char* name, int checked);

// "Warunek dodatkowy" with the chosen column ("FILTR: "), the comparison and
// the value "edWarunek", laid into row; the value takes textStretch.
void AddConditionRow(QWidget* parent, QHBoxLayout* row, int textStretch, QLabel*& column,
                     QComboBox*& comparison, QLineEdit*& value);

// "Czyje przelewy": all or the operator's, laid into row.
QComboBox* AddWhoseTransfers(QWidget* parent, QHBoxLayout* row);
// "Ile przelewów na stronie": 1, 2 or 4, the combo "rgIlePrzelewow", laid into row.
QComboBox* AddTransfersPerPage(QWidget* parent, QHBoxLayout* row);

// The invoices of the current transfer, "DBGrid2": read-only, the rows of
// ROBR 2 in red; hidden until asked for.
widgets::DBGrid* TransferInvoiceGrid(QWidget* parent, data::DataSet& invoices);

} // namespace transfers
