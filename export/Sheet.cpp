/*
 * Drives libxlsxwriter in three stages. start() opens a workbook under a part name, the cell
 * methods write into the current sheet, and save() closes the book and hands the part file to
 * CommitPart(). The cell methods return nothing: they keep the first library error for save() to
 * report and note the widest value of a column for fitColumns(). start() has to succeed before a
 * cell is written, since the writers use the sheet pointer untested.
 */
#include "export/Sheet.h"

#include "export/Files.h"

#include <QFile>
#include <map>
#include <xlsxwriter.h>

namespace dataexport {

// A non-null book means that the workbook is open and its part file not yet committed; the
// destructor then closes it, which also frees the sheets and formats, and removes the part.
struct Sheet::Impl {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* dateFormat = nullptr;
    lxw_format* moneyFormat = nullptr;
    QString target, part;
    std::map<int, int> widths; // column -> characters
    lxw_error firstError = LXW_NO_ERROR;
    ~Impl() {
        if (book) {
            // Closing writes the file; what it wrote is not wanted any more.
            workbook_close(book);
            QFile::remove(part);
        }
    }
};

Sheet::Sheet() : d_(std::make_unique<Impl>()) {}
Sheet::~Sheet() = default;

bool Sheet::start(const QString& path, const QString& firstSheet) {
    // A fresh Impl destroys the previous one, so an unfinished workbook is dropped together with
    // its part file.
    d_ = std::make_unique<Impl>();
    error_.clear();
    d_->target = path;
    d_->part = PartName(path);
    d_->book = workbook_new(QFile::encodeName(d_->part).constData());
    if (!d_->book) {
        error_ = QStringLiteral("Nie można utworzyć skoroszytu ") + path;
        return false;
    }
    d_->sheet =
        workbook_add_worksheet(d_->book, firstSheet.isEmpty() ? nullptr : firstSheet.toUtf8().constData());
    d_->dateFormat = workbook_add_format(d_->book);
    format_set_num_format(d_->dateFormat, "dd.mm.yyyy");
    d_->moneyFormat = workbook_add_format(d_->book);
    format_set_num_format(d_->moneyFormat, "0.00");
    return d_->sheet != nullptr;
}

bool Sheet::addSheet(const QString& name) {
    if (!d_->book) return false;
    const QByteArray utf8 = name.toUtf8();
    // Checked first because workbook_add_worksheet just answers null, without a reason for the
    // message.
    const lxw_error valid = workbook_validate_sheet_name(d_->book, utf8.constData());
    if (valid != LXW_NO_ERROR) {
        error_ = QStringLiteral("Błędna nazwa arkusza ") + name + QStringLiteral(": ") +
                 QString::fromUtf8(lxw_strerror(valid));
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(d_->book, utf8.constData());
    if (!sheet) {
        error_ = QStringLiteral("Nie można dodać arkusza ") + name;
        return false;
    }
    d_->sheet = sheet;
    // Widths belong to one sheet, so fitColumns() has to run before the next sheet is added.
    d_->widths.clear();
    return true;
}

void Sheet::setDefaultWidth(double chars) {
    worksheet_set_column(d_->sheet, 0, LXW_COL_MAX - 1, chars, nullptr);
}

void Sheet::note(int col, int chars) {
    // A new column starts at 0; lengths 5 and then 3 leave 5.
    int& w = d_->widths[col];
    w = std::max(w, chars);
}

void Sheet::text(int row, int col, const QString& value) {
    const lxw_error e =
        worksheet_write_string(d_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                               value.toUtf8().constData(), nullptr);
    if (e != LXW_NO_ERROR && d_->firstError == LXW_NO_ERROR) d_->firstError = e;
    note(col, static_cast<int>(value.size()));
}

void Sheet::number(int row, int col, double value) {
    const lxw_error e = worksheet_write_number(d_->sheet, static_cast<lxw_row_t>(row),
                                               static_cast<lxw_col_t>(col), value, nullptr);
    if (e != LXW_NO_ERROR && d_->firstError == LXW_NO_ERROR) d_->firstError = e;
    note(col, static_cast<int>(QString::number(value, 'g', 15).size()));
}

void Sheet::money(int row, int col, double value) {
    const lxw_error e = worksheet_write_number(d_->sheet, static_cast<lxw_row_t>(row),
                                               static_cast<lxw_col_t>(col), value, d_->moneyFormat);
    if (e != LXW_NO_ERROR && d_->firstError == LXW_NO_ERROR) d_->firstError = e;
    // Measured as shown: 1234.5 counts as 1234.50, 7 characters, while the cell keeps the
    // unrounded value.
    note(col, static_cast<int>(QString::number(value, 'f', 2).size()));
}

void Sheet::date(int row, int col, const QDate& value) {
    lxw_datetime dt{value.year(), value.month(), value.day(), 0, 0, 0};
    const lxw_error e = worksheet_write_datetime(d_->sheet, static_cast<lxw_row_t>(row),
                                                 static_cast<lxw_col_t>(col), &dt, d_->dateFormat);
    if (e != LXW_NO_ERROR && d_->firstError == LXW_NO_ERROR) d_->firstError = e;
    note(col, 10);
}

// Both ends are included. Two characters are added as a margin, so a column of dates alone gets 10
// + 2 = 12; a column nothing was written to keeps its width.
void Sheet::fitColumns(int from, int to) {
    for (int c = from; c <= to; ++c) {
        const auto it = d_->widths.find(c);
        if (it == d_->widths.end()) continue;
        worksheet_set_column(d_->sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), it->second + 2,
                             nullptr);
    }
}

bool Sheet::save() {
    if (!d_->book) return false;
    if (d_->firstError != LXW_NO_ERROR) {
        error_ = QStringLiteral("Błąd zapisu arkusza: ") + QString::fromUtf8(lxw_strerror(d_->firstError));
        return false; // the destructor removes what was written
    }
    const lxw_error e = workbook_close(d_->book);
    // Cleared whatever the result, because workbook_close frees the book even on an error and the
    // destructor would close it again.
    d_->book = nullptr;
    if (e != LXW_NO_ERROR) {
        error_ = QStringLiteral("Błąd zapisu pliku ") + d_->target + QStringLiteral(": ") +
                 QString::fromUtf8(lxw_strerror(e));
        QFile::remove(d_->part);
        return false;
    }
    return CommitPart(d_->part, d_->target, &error_);
}

} // namespace dataexport
