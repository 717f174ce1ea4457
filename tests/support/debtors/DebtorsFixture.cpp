/*
 * Extends the common template with the tables and procedures for statement booking, kept as
 * debtors.fdb, and gives tests a copy of it. The same two profile options are set while the
 * database is built and again for the test, so that program and tables agree.
 */
#include "tests/support/debtors/DebtorsFixture.h"

#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "schema/checks/dStartBazy.h"
#include "server/accounting/DebtorProcedures.h"
#include "tests/support/StructureCheck.h"

#include <QFile>

namespace testsupport {

namespace {

// Statement batches and the card-settlement import, as the bookings need them.
void bookingOptions() {
    core::setProfileValue(QStringLiteral("StatementBatchMode"), 1);
    core::setProfileOption(QStringLiteral("UsesPolcardImport"), true);
}

void buildDebtorsTemplate(const QString& path) {
    buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        // Has to precede the structure check, which creates tables according to the options in
        // force.
        bookingOptions();
        schema::TdmStartBazy start;
        const int year = QDate::currentDate().year();
        ensureStructureTables(dm, start, year);
        start.EnsureAuxiliaryTables(dm);
        server::CreateProceduresStatementBooking(dm, QString::number(year));
    });
}

} // namespace

QString DebtorsTest::templatePath() {
    return databaseBuiltOnce(QStringLiteral("debtors.fdb"), buildDebtorsTemplate);
}

void DebtorsTest::SetUp() {
    TransfersTest::SetUp();
    // Set after the base SetUp, so that a reset made there cannot undo them.
    bookingOptions();
}

QStringList DebtorsTest::table(const QString& sql, const QStringList& columns, const Columns& params) {
    return rows(
        sql,
        [&columns](const fb::Query& q) {
            QStringList cells;
            for (const QString& c : columns) {
                const fb::Value v = q.field(c);
                // Tested before the type, so a null amount or date gives an empty cell instead of
                // a converted value.
                if (v.isNull())
                    cells << QString();
                else if (v.type() == fb::Value::Type::Decimal)
                    cells << money(v);
                else if (v.type() == fb::Value::Type::Date)
                    cells << v.toDate().toString(Qt::ISODate);
                else
                    cells << v.toString();
            }
            return cells.join(u'|');
        },
        params);
}

QDate DebtorsTest::weekday(QDate from, int day) {
    // A from already on the day is returned as it is; from a Wednesday, day 1 takes five steps.
    // from must be valid and day within 1 to 7, or the loop does not end.
    while (from.dayOfWeek() != day)
        from = from.addDays(1);
    return from;
}

} // namespace testsupport
