#pragma once
// A test database with the settlements group of procedures and small helpers
// to write settlement rows and read procedure results as sorted text rows.

#include "tests/support/TestDb.h"

#include <QDate>
#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

using Columns = std::vector<std::pair<QString, fb::Value>>;

class SettlementsTest : public DbTest {
protected:
    void SetUp() override;

    // Inserts one row with the given columns, values bound as parameters.
    void insert(const QString& table, const Columns& values);
    // The rows of a select, each turned into text, sorted.
    QStringList rows(const QString& sql, const std::function<QString(const fb::Query&)>& text,
                     const Columns& params = {});
    // The first value of an EXECUTE BLOCK (PSQL text, no bound parameters).
    fb::Value block(const QString& psql);
    // Re-creates one procedure from its text (after an option was switched).
    void recreate(const QString& procedureText);

    // A date of the year the template holds its stock tables for.
    static int year() { return QDate::currentDate().year(); }
    static QDate d(int month, int day) { return QDate(year(), month, day); }
    static QString period(int month) {
        return QStringLiteral("%1.%2").arg(year()).arg(month, 2, 10, QLatin1Char('0'));
    }
};

// Inserts one row with the given columns, values bound as parameters, in the
// query's transaction.
void insertRow(fb::Query& q, const QString& table, const Columns& values);
// The columns with each of extra in place of the column of its name, or added at the end.
Columns withColumns(Columns columns, const Columns& extra);

// An exact amount from its text ("-30.00").
fb::Value dec(const char* text);
// A money field as text ("-30.00"), "null" for a null.
QString money(const fb::Value& v);

} // namespace testsupport
