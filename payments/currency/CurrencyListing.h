#pragma once
// A banded listing of the currency printouts: the rows of one statement read
// into memory (with computed columns), columns with captions on one or two
// lines, nested groups with a header text and a footer of sums, and a
// summary of sums. Each printout of this folder is one configuration.

#include "platform/db/Statements.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace payments::listing {

enum class Kind { Text, Amount, Rate, Date, Integer };

struct Column {
    QString caption;
    QString field;
    qreal width;
    Kind kind = Kind::Text;
    bool sum = false;
    QString caption2 = {};
    // The footers show the sums of these two fields one above the other
    // instead of the column's own sum.
    QString upperSum = {}, lowerSum = {};
};

using Text = std::function<QString(const report::PrintContext&)>;

struct GroupLayout {
    QStringList keys;
    Text header;             // none when empty
    Text footer;             // the footer's label; no footer when empty
    QString countField = {}; // the footer is left out when this count is below 2
    bool plainSums = false;  // upper/lower sums replaced by the column's own
};

struct ListingLayout {
    QString name;
    QString title;
    QStringList titleLines; // further title lines
    QString companyName;
    bool landscape = true;
    bool pageNumbers = true;
    QString summary;
    // The summary lists one line of sums per value of this field (amounts of
    // different currencies are never added together).
    QString summaryPerValue = {};
    QList<Column> columns;
    QList<GroupLayout> groups;
    QString rateMask = QStringLiteral("0.0000");
};

// A computed column: its name and the value of a row (the row's fields by name).
struct Computed {
    QString field;
    report::FieldType type;
    std::function<fb::Value(const std::function<fb::Value(const QString&)>&)> value;
};
// A count column: the number of rows sharing the values of the key fields.
struct Count {
    QString field;
    QStringList keys;
};

class Listing : public report::Report {
public:
    Listing(fb::Database& db, const QString& sql, const fb::Params& params, const ListingLayout& layout,
            const QList<Computed>& computed = {}, const QList<Count>& counts = {});
    int rowCount() const { return source_.rowCount(); }

private:
    void fill(fb::Database& db, const QString& sql, const fb::Params& params, const QList<Computed>& computed,
              const QList<Count>& counts);
    void layOut();
    void summaryPerValue(qreal labelWidth, const QList<qreal>& xs, qreal scale, const report::Style& bold,
                         const report::Style& boldRight);

    ListingLayout layout_;
    report::MemoryDataSource source_;
};

QString Dmy(const fb::Value& v); // "dd.mm.yyyy", empty for a null or zero date

} // namespace payments::listing
