#pragma once
// What the two account-history windows (the full one and the modal one opened
// from other windows) build alike: their radio groups and read-only edits,
// the balance table, the register-sums panel, the date range of the period
// tab and the line of totals under a list.

#include "platform/data/DataSet.h"

#include <QString>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QObject;
class QPushButton;
class QTableWidget;
class QWidget;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace ledger_reports {

// Radio buttons with the captions, numbered from 0, laid into layout; the
// one numbered checked is on.
QButtonGroup* HistoryRadioGroup(QWidget* parent, QLayout* layout, const QStringList& captions,
                                int checked = 0);

QLineEdit* HistoryReadOnlyEdit(QWidget* parent);

// The balance table "sgBilans": six rows of five cells, no headers, not editable.
QTableWidget* HistoryBalanceTable(QWidget* parent);
// The cells into the table; the amounts (all but the first column) to the right.
void ShowBalanceCells(QTableWidget* table, const std::vector<QStringList>& cells);

// The panel of the month's sums by register with its "Zamknij okno" button; hidden.
struct RegisterSumsPanel {
    QGroupBox* panel = nullptr;
    widgets::DBGrid* grid = nullptr;
    QPushButton* close = nullptr;
};
RegisterSumsPanel HistoryRegisterSumsPanel(QWidget* parent, data::DataSet& sums);

// "Od dnia" and "Do dnia" with their date edits, laid into row.
void AddHistoryDateRange(QWidget* parent, QHBoxLayout* row, widgets::DateEdit*& from, widgets::DateEdit*& to);

// Under a list: the current line's TRESC, then "Razem" with the debit and the
// credit totals and, when difference is asked for, "Różnica" with its edit.
struct TotalsLine {
    QLineEdit* text = nullptr;
    QLineEdit* debit = nullptr;
    QLineEdit* credit = nullptr;
    QLineEdit* difference = nullptr;
};
QHBoxLayout* HistoryTotalsLine(QWidget* parent, TotalsLine& line, bool withDifference);

// Keeps edit showing the TRESC of the dataset's current line (empty without one).
void FollowDescription(data::DataSet& ds, QLineEdit* edit, QObject* context);

// An amount as the totals' edits show it; NULL shows as zero.
QString HistoryAmountText(const fb::Value& v);

} // namespace ledger_reports
