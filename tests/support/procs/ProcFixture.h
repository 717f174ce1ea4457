#pragma once
// Test databases holding the accounting procedures of the template's year,
// and small helpers to call them and read their rows.

#include "tests/support/TestDb.h"

#include <QMap>
#include <QStringList>

namespace accprocs {

// The template's fiscal year ("2026" for a run in 2026).
QString templateYear();

// The test template with the accounting procedures of templateYear(), made
// once per test run.
QString procedureTemplate();

// A row of a result: every column as text ("<null>" for no value).
using Row = QMap<QString, QString>;
// A value as rows() shows it: "<null>", dates as dd.MM.yyyy, decimals with
// their trailing zeros beyond two places cut (100.0000 as 100.00).
QString text(const fb::Value& v);

class ProcTest : public testsupport::DbTest {
protected:
    QString templatePath() override;
    void SetUp() override;

    // Every row of a select, columns by their names.
    QList<Row> rows(const QString& sql);
    // The first row (an empty row when there is none).
    Row row(const QString& sql);
    // Replaces {Y} by the year, then runs and commits the statement.
    void run(const QString& sql);
    QString y(QString sql) const { return sql.replace(QStringLiteral("{Y}"), year); }

    QString year;
};

} // namespace accprocs
