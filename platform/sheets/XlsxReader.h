#pragma once
// Reads the first sheet of an Office Open XML workbook into a grid of cells:
// a zip reader for the parts and Qt's XML stream reader. Shared strings,
// inline texts, numbers (with the stored digits kept, so that amounts are
// read exactly) and date serials of the 1900 date system.

#include <QDate>
#include <QMap>
#include <QString>
#include <optional>

namespace sheets {

struct Cell {
    enum Kind { Text, Number } kind = Text;
    QString text;
    double number = 0;
    QString value;        // a number as stored in the file ("123.45", "1E-3")
    int style = 0;        // the cell's format index (dates have their own)
    QString numberFormat; // the format code of that style ("General", "0.00", "dd.mm.yyyy"...)
    // The cell as a date of the 1900 date system.
    QDate date() const { return QDate(1899, 12, 30).addDays(static_cast<qint64>(number)); }
};

struct Workbook {
    QMap<std::pair<int, int>, Cell> cells; // (row, column), 0-based
    QMap<int, double> widths;              // column -> width set
    QString sheetName;
    std::optional<Cell> at(int row, int col) const;
    QString text(int row, int col) const; // empty when absent or a number
    // The highest row that holds a cell, 0-based; -1 for an empty sheet.
    int lastRow() const;
};

// nullopt when the file is no readable workbook.
std::optional<Workbook> ReadXlsx(const QString& path);
// The sheet at sheetIndex (0-based) in the workbook's order, its part named
// "sheet" + (index + 1) as the spreadsheet writers name them; nullopt when
// there is no such sheet. A file beyond what a sheet holds (a cell past
// column XFD, a part unpacking to more than 256 MB, more than two million
// cells) is refused with the reason in error; column widths past XFD end there.
std::optional<Workbook> ReadXlsx(const QString& path, int sheetIndex, QString* error = nullptr);

} // namespace sheets
