#pragma once
// Rows read from a computation block, grouped and summed as a GROUP BY query
// would do it. In-memory datasets do not group, so the rows a block returns
// are grouped here before they fill one: the keys in the order of the select
// list, then the sums, ordered by the given columns (NULLs first, texts
// compared without their trailing blanks, as the server compares them).

#include "platform/db/Value.h"

#include <QList>
#include <QStringList>
#include <vector>

namespace data {
class DataSet;
}

namespace ledger_reports {

struct RowTable {
    QStringList columns;
    std::vector<QList<fb::Value>> rows;

    int column(const QString& name) const; // -1 when absent
    const fb::Value& value(size_t row, const QString& name) const;
};

struct Grouping {
    QStringList keys;    // the group's columns, in the order they are given back
    QStringList sums;    // summed columns (exact decimals), given back after the keys
    QStringList orderBy; // among the keys
};

// One row per distinct key, with the sums of its rows. Sums of NULL only stay NULL.
RowTable GroupRows(const RowTable& rows, const Grouping& grouping);

// Fills an in-memory dataset with the table's rows: the kinds of the fields
// follow the first non-NULL value of each column (decimals with two places).
void FillDataSet(data::DataSet& ds, const RowTable& rows);

} // namespace ledger_reports
