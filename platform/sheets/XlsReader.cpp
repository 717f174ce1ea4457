/*
 * Turns one sheet of an .xls workbook into the same Workbook grid that ReadXlsx yields, and picks
 * between the two readers by the ending of the path. ReadXls opens the file, checks the sheet
 * index against the workbook's sheet count, selects that sheet and walks its cells row by row. The
 * cell calls name no sheet and work on the selected one, so the selection has to come first. A
 * freexl failure along the way ends the whole read with nullopt, except for the sheet's name,
 * which then stays empty.
 */
#include "platform/sheets/XlsReader.h"

#include <QFile>
#include <freexl.h>

namespace sheets {

namespace {

// Closes the workbook however the reading ends.
struct Handle {
    const void* h = nullptr;
    ~Handle() {
        if (h) freexl_close(h);
    }
};

// Fifteen significant digits keep binary rounding noise out of the text: 0.1 + 0.2 gives "0.3".
QString numberText(double v) {
    return QString::number(v, 'g', 15);
}

} // namespace

std::optional<Workbook> ReadXls(const QString& path, int sheetIndex) {
    if (sheetIndex < 0 || !QFile::exists(path)) return std::nullopt;
    Handle wb;
    if (freexl_open(QFile::encodeName(path).constData(), &wb.h) != FREEXL_OK) return std::nullopt;
    unsigned int sheets = 0;
    if (freexl_get_info(wb.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK ||
        static_cast<unsigned int>(sheetIndex) >= sheets)
        return std::nullopt;
    const auto index = static_cast<unsigned short>(sheetIndex);
    if (freexl_select_active_worksheet(wb.h, index) != FREEXL_OK) return std::nullopt;
    Workbook out;
    const char* name = nullptr;
    if (freexl_get_worksheet_name(wb.h, index, &name) == FREEXL_OK && name)
        out.sheetName = QString::fromUtf8(name);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(wb.h, &rows, &cols) != FREEXL_OK) return std::nullopt;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(wb.h, r, c, &v) != FREEXL_OK) return std::nullopt;
            Cell cell;
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell.kind = Cell::Number;
                cell.number = v.value.int_value;
                cell.value = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell.kind = Cell::Number;
                cell.number = v.value.double_value;
                cell.value = numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                // The kind needs no setting here, since a new Cell starts as Text.
                cell.text = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                // "YYYY-MM-DD" with a time after it: the serial of the day.
                const QDate d =
                    QDate::fromString(QString::fromUtf8(v.value.text_value).left(10), Qt::ISODate);
                // This continues the column loop, not the switch, so a date that cannot be read
                // leaves no cell in the grid.
                if (!d.isValid()) continue;
                cell.kind = Cell::Number;
                // Day 0 is 30 December 1899, the same base Cell::date() counts from, so 1 March
                // 1900 is stored as 61.
                cell.number = static_cast<double>(QDate(1899, 12, 30).daysTo(d));
                cell.value = numberText(cell.number);
                cell.numberFormat = QStringLiteral("dd.mm.yyyy");
                break;
            }
            default:
                continue; // empty cells and times of day
            }
            out.cells.insert({static_cast<int>(r), static_cast<int>(c)}, cell);
        }
    }
    return out;
}

std::optional<Workbook> ReadWorkbook(const QString& path, int sheetIndex, QString* error) {
    if (error) error->clear();
    if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) return ReadXls(path, sheetIndex);
    return ReadXlsx(path, sheetIndex, error);
}

} // namespace sheets
