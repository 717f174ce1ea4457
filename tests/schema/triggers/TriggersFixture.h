#pragma once
// A template copy with the trigger stage already run (the template holds it),
// and small helpers for the trigger cases.

#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QDate>

namespace triggertest {

class TriggerDb : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    QStringList rows(const QString& sql) { return schematest::rows(db(), sql); }
    static QString year() { return QString::number(QDate::currentDate().year()); }
    // Runs a statement and answers the server's refusal text (empty when it ran).
    QString refusal(const QString& sql) {
        try {
            exec(sql);
        } catch (const fb::Error& e) {
            return e.text();
        }
        return {};
    }
};

} // namespace triggertest
