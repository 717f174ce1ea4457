#pragma once
// Pieces the workbook imports into the registers share: cells read as the
// imports need them (an unreadable cell named by its row and column), the
// file's source mark, the end of the import month, and the new contractor
// an import makes when no card matches.

#include "platform/sheets/XlsxReader.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace fb {
class Database;
class Transaction;
class Value;
} // namespace fb

namespace vat::imports {

// Columns of a sheet by letter, 0-based.
enum Column { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V };

// Amounts of the imports: ten-thousandths, exact.
using Amount = qint64;
fb::Value AmountValue(Amount a);
// "12.5" for 125000: the amount without the trailing zeros of its decimals.
QString AmountText(Amount a);

// A cell whose value the import cannot use: row is the 0-based sheet row
// (the header row is 0), column the cell's column counted from 1 (A = 1).
class UnreadableCell : public std::runtime_error {
public:
    UnreadableCell(int row, int column);
    int row() const { return row_; }
    int column() const { return column_; }
    // "wiersz " + row + " kolumna " + column
    QString text() const;

private:
    int row_;
    int column_;
};

// The cell as text: a text as it stands, a number as it is stored; empty when absent.
QString CellText(const sheets::Workbook& wb, int row, int col);
// A number cell or a text holding a number; an absent or empty cell is 0.
// Throws UnreadableCell for anything else.
Amount CellAmount(const sheets::Workbook& wb, int row, int col);
// A date cell (a serial of the 1900 system) or a date typed as text; an
// absent or empty cell is today. Throws UnreadableCell for anything else.
QDate CellDate(const sheets::Workbook& wb, int row, int col);

// The source mark of a file (SR_TRANS): its name without folder, the last 30 characters.
QString SourceMark(const QString& path);
// The last day of the month of a period "YYYY.MM"; invalid for another text.
QDate MonthEnd(const QString& period);
// "Był doczytany plik " + mark + " (" + count + " poz.)"
QString ReadBeforeText(const QString& mark, int count);

// The card of a contractor an import makes.
struct NewContractor {
    QString nip, name, city, street, postCode, country, receiver;
};
// Inserts a card under max(KOD) + 1 in tr and answers its code: never over
// an existing card. VAT and STATUS_UE are 7 and 1 for a country other than
// "PL" and empty, else 0 and 0. A refusal of the server is thrown.
int InsertContractor(fb::Database& db, fb::Transaction& tr, const NewContractor& c);

} // namespace vat::imports
