#pragma once
// Worksheets written to an Office Open XML workbook: texts, numbers and
// dates by row and column of the current sheet, the widths of chosen columns
// fitted to what was written, and a file that appears under its name only
// when it is complete.

#include <QDate>
#include <QString>
#include <memory>

namespace dataexport {

class Sheet {
public:
    Sheet();
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // Starts the workbook that save() writes to path, with one sheet, named
    // firstSheet when one is given.
    bool start(const QString& path, const QString& firstSheet = {});
    // Adds a named sheet that the following cells go to; false, with the
    // reason in error(), when the name is taken or not allowed.
    bool addSheet(const QString& name);
    // The width, in characters, of the current sheet's columns that no fit sets.
    void setDefaultWidth(double chars);
    void text(int row, int col, const QString& value);
    void number(int row, int col, double value);
    void money(int row, int col, double value);      // shown with two decimal places
    void date(int row, int col, const QDate& value); // shown as dd.mm.yyyy
    // Columns from..to get the width of their longest value.
    void fitColumns(int from, int to);
    // Writes the workbook under a temporary name and renames it; false, with
    // the reason in error(), when anything failed (no file is left then).
    bool save();
    const QString& error() const { return error_; }

private:
    void note(int col, int chars);
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString error_;
};

} // namespace dataexport
