#pragma once
// What the ledger printouts share: the rows of a statement held in memory,
// the preview every printout ends in, the stored texts printed as rich
// text, the page header and the fonts.

#include "base/types/Money.h"
#include "platform/db/Statements.h"
#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "platform/report/Style.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace core {
class TdmBazaFB;
}
namespace fb {
class Database;
}

namespace ledger::printouts {

// Runs a printout; a database or layout error is shown and prints nothing.
bool Shielded(const std::function<bool()>& work);

// The rows of a statement with its field names and kinds.
struct Rows {
    QStringList names;
    std::vector<report::FieldType> types;
    std::vector<std::vector<fb::Value>> rows;

    int index(const QString& name) const; // -1 when absent; names compare without regard to case
    // The value of a row's field; NULL when the field is absent.
    const fb::Value& at(size_t row, const QString& name) const;
    QString text(size_t row, const QString& name) const; // trimmed
    core::Money money(size_t row, const QString& name) const;
    int integer(size_t row, const QString& name) const;
    // Adds a field (NULL in every row) unless it is there; answers its index.
    int addField(const QString& name, report::FieldType type);
};

// Every row of a statement read in a read-only transaction of its own.
Rows ReadRows(fb::Database& db, const QString& sql, const fb::Params& params = {});
// The rows as a report's data.
void FillSource(report::MemoryDataSource& source, const Rows& rows);

// A stored text (MTEKSTY) as HTML for a rich-text element; empty when there is none.
QString TemplateHtml(core::TdmBazaFB& dm, int number);

// "Druk dn." with the print date and time, the firm line and "Strona nr"
// with the page number across the printable width, the program's signature
// under them.
void AddPageHeader(report::Report& r, const QString& firmLine);
// The program's signature in small print at the right edge of a band of
// width pw, from height y.
void AddProgramSignature(report::Band& band, qreal pw, qreal y);
// The fiscal-year caption (in its mode) centred across a band of width pw
// at height y, one line of 11 units.
void AddFinancialYearCaption(report::Band& band, qreal pw, qreal y, int mode = 1);

inline const QString kAmountMask = QStringLiteral("### ### ##0.00");

inline report::Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

// An amount through a mask; a NULL or zero prints as the mask gives it.
QString Amount(const core::Money& m, const QString& mask = kAmountMask);
// A date "dd.mm.yyyy"; empty for no date (NULL or the zero date).
QString Dmy(const fb::Value& v);

} // namespace ledger::printouts
