#pragma once
// Format "3": the line a user defines in DPBANK, one piece per row in LP
// order. Every row is checked before it is stored and again before a run:
// a field must be a column of PRZELEWY, and a COPY must give whole numbers
// for its start and count.

#include "platform/data/OwnedList.h"
#include "transfers/export/BankRecords.h"

#include <QList>
#include <functional>
#include <optional>

namespace transfers::bankexport {

// One DPBANK row as stored.
struct DefinedRow {
    int lp = 0;
    QString field; // POLE
    QString text;  // TEKST
    int width = 0; // SZER
    QString type;  // TYP
};

// One checked piece of the line.
struct DefinedPiece {
    enum Kind { Literal, Column, Copy, BankId };
    int lp = 0;
    Kind kind = Literal;
    QString column;
    int start = 0, count = 0;
    QString type;
    int width = 0;
    QString text; // TEKST trimmed, written after the value
};

// A row made a piece; refused (error names the row's LP) when its field is
// no column (isColumn answers for an upper-case name) or a COPY's start or
// count is not a whole number.
std::optional<DefinedPiece>
ParseDefinedRow(const DefinedRow& row, const std::function<bool(const QString&)>& isColumn, QString* error);

// DPBANK in LP order, every row checked against the catalogue; nothing when
// a row is refused (error says which).
std::optional<QList<DefinedPiece>> ReadDefinedLayout(fb::Database& db, QString* error);

// The characters the layout's texts put between its values (all but
// letters, digits and blanks): every value is cleaned of them as of the
// cleaner's own characters, so a value cannot add a field.
QString DefinedLayoutSeparators(const QList<DefinedPiece>& layout);

// The line of one transfer; the transfer's columns by name are in row.columns.
QByteArray WriteDefinedRecord(const QList<DefinedPiece>& layout, const TransferRow& row,
                              const RecordSettings& settings);

// The layout as the definition window edits it: a list over DPBANK whose
// rows are checked when they are posted, each row posted or deleted written
// by a save of its own.
class DefinedLayoutSet {
public:
    explicit DefinedLayoutSet(fb::Database& db);
    ~DefinedLayoutSet();
    data::DataSet& dataSet() { return set_.dataSet(); }
    // Opens the set afresh; the server's refusal is thrown on.
    void Open();
    // The edits stay, the set kept open: every posted row is written already,
    // so there is nothing left to fail.
    bool Commit(QString* error = nullptr);
    // The set is closed; a row still being edited is dropped.
    void Rollback();
    // Posts the row being edited when it passes the check; a refusal is shown
    // and leaves the row in editing.
    bool PostRow(data::DataSet& ds);

private:
    fb::Database& db_;
    data::OwnedList set_;
};

} // namespace transfers::bankexport
