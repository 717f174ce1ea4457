#pragma once
// Reads the first sheet of an Office Open XML workbook back into a grid of
// cells (tests): a zip reader for the parts and Qt's XML stream reader.

#include <QDate>
#include <QMap>
#include <QString>
#include <optional>

namespace exporttest {

struct Cell {
    enum Kind { Text, Number } kind = Text;
    QString text;
    double number = 0;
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
};

// nullopt when the file is no readable workbook.
std::optional<Workbook> ReadXlsx(const QString& path);

} // namespace exporttest
