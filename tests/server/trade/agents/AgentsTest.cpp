/*
 * Turns option texts into profile settings, lets the schema definitions make the tables, and
 * writes date literals for the template's year. Options are set before the definitions are loaded,
 * so that the tables follow them. Both table steps end in a fatal check, which callers must ask
 * for with HasFatalFailure.
 */
#include "tests/server/trade/agents/AgentsTest.h"

#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"

#include <QDate>

namespace agentstest {

void AgentsTest::useOptions(std::initializer_list<const char*> options,
                            std::initializer_list<const char*> tables) {
    for (const char* o : options) {
        const QString text = QString::fromLatin1(o);
        if (text.contains(u'='))
            core::setProfileValue(text.section(u'=', 0, 0), text.section(u'=', 1).toInt());
        else
            core::setProfileOption(text, true);
    }
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    for (const char* t : tables)
        start.EnsureTable(dm(), QString::fromLatin1(t));
    ASSERT_EQ(ui().messages(), QStringList());
}

void AgentsTest::ensureWorkTables() {
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureAuxiliaryTables(dm());
    ASSERT_EQ(ui().messages(), QStringList());
}

QString AgentsTest::day(int month, int d, int delta) {
    // Month and day must form a real date.
    return QStringLiteral("DATE '") + QDate(y() + delta, month, d).toString(Qt::ISODate) + u'\'';
}

} // namespace agentstest
