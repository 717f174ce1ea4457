#pragma once
// A copy of the template (every table and procedure of the current year) and
// short ways to read what a procedure gives.

#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QDate>

namespace proctest {

class ProcDbTest : public testsupport::DbTest {
protected:
    // The year the template's tables and procedures are made for.
    static QString year() { return QString::number(QDate::currentDate().year()); }
    // Every row of a query, fields joined by "|" (NULL as "<null>").
    QStringList rows(const QString& sql) { return schematest::rows(dm().IBDatabaseZORV(), sql); }
    // The first field of the first row ("<none>" without a row).
    QString one(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QStringLiteral("<none>") : r.first().section(u'|', 0, 0);
    }
};

} // namespace proctest
