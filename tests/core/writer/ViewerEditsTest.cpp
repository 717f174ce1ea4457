// The changes the query viewer offers, without the viewer.
#include "core/writer/ViewerEdits.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class ViewerEdits : public testsupport::DbTest {
protected:
    QString year() const { return QString::number(QDate::currentDate().year()); }
    QString ledgerRows() {
        return scalar(QStringLiteral("SELECT LIST(KOD || ':' || NUMFAK || ':' || DATA_FAKTURY, ',') FROM "
                                     "(SELECT * FROM FK_%1 ORDER BY KLUCZ)")
                          .arg(year()))
            .toString();
    }
};

TEST_F(ViewerEdits, AnOpeningInvoiceGoesOnlyWithItsNumberDateAndContractor) {
    const QString y = year();
    for (const char* row :
         {"7, 'FV/1', '-01-10'", "7, 'FV/1', '-01-11'", "8, 'FV/1', '-01-10'", "7, 'FV/2', '-01-10'"}) {
        QString r = QString::fromLatin1(row);
        r.replace(QStringLiteral("'-"), QStringLiteral("'") + y + u'-');
        exec(QStringLiteral("INSERT INTO FK_%1 (KOD, NUMFAK, DATA_FAKTURY) VALUES (%2)").arg(y, r));
    }
    core::DeleteOpeningInvoice(dm().IBDatabaseZORV(), y, QStringLiteral("FV/1"), QDate(y.toInt(), 1, 10), 7);
    EXPECT_EQ(ledgerRows(), QStringLiteral("7:FV/1:%1-01-11,8:FV/1:%1-01-10,7:FV/2:%1-01-10").arg(y));
    // A year without its ledger, or one that is no year, deletes nothing.
    for (const char* bad : {"1901", "2024 OR 1=1", ""})
        EXPECT_THROW(core::DeleteOpeningInvoice(dm().IBDatabaseZORV(), QString::fromLatin1(bad),
                                                QStringLiteral("FV/2"), QDate(y.toInt(), 1, 10), 7),
                     std::invalid_argument)
            << bad;
    EXPECT_EQ(ledgerRows(), QStringLiteral("7:FV/1:%1-01-11,8:FV/1:%1-01-10,7:FV/2:%1-01-10").arg(y));
}

TEST_F(ViewerEdits, OnlyAUserTableIsEmptiedAndOnlyAnExistingObjectDropped) {
    exec(QStringLiteral("CREATE TABLE VE_ROWS (ID INTEGER)"));
    exec(QStringLiteral("INSERT INTO VE_ROWS (ID) VALUES (1)"));
    exec(QStringLiteral("CREATE VIEW VE_VIEW AS SELECT ID FROM VE_ROWS"));
    struct Case {
        const char* name;
        bool emptied;
    } cases[] = {{"VE_VIEW", false}, {"RDB$ROLES", false}, {"NO_SUCH_TABLE", false}, {"VE_ROWS", true}};
    for (const Case& c : cases)
        EXPECT_EQ(core::EmptyUserTable(dm().IBDatabaseZORV(), QString::fromLatin1(c.name)), c.emptied)
            << c.name;
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VE_ROWS")).toInt(), 0);
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$ROLES")).toInt(), 0);

    exec(QStringLiteral("CREATE PROCEDURE VE_PROC AS BEGIN END"));
    EXPECT_FALSE(core::DropTriggerOrProcedure(dm().IBDatabaseZORV(), QStringLiteral("VE_NONE")));
    EXPECT_TRUE(core::DropTriggerOrProcedure(dm().IBDatabaseZORV(), QStringLiteral("VE_PROC")));
    EXPECT_FALSE(fb::Catalogue(dm().IBDatabaseZORV()).procedure(QStringLiteral("VE_PROC")));
}

} // namespace
