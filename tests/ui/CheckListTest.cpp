// The check list over an editable selection dataset.
#include "tests/support/masterdata/MasterDataFixture.h"

#include "platform/widgets/DBGrid.h"
#include "ui/fWybZListy.h"

#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace mdtest;

// Ticks rows of a dataset whose changes go to the table through its update statement, inside a
// transaction that the caller starts and ends. The first round commits and the ticks stay, the
// second rolls back and the table is as before.
TEST_F(MasterDataTest, CheckListTicksThroughTheUpdateStatementAndLeavesTheCommitToTheCaller) {
    for (const char* g : {"A", "B", "C"})
        exec(QStringLiteral("INSERT INTO GRUPYK(GRUPA, NAZWA, WYBOR) VALUES('%1', 'Grupa', 0)")
                 .arg(QLatin1String(g)));
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    data::DataSet ds;
    ds.setDatabase(&dm().IBDatabaseZORV(), &tr);
    ds.setSql(QStringLiteral("select WYBOR, GRUPA, NAZWA from GRUPYK order by GRUPA"));
    // OLD_GRUPA is the key as it was before the edit, so the update finds its row.
    ds.setModifySql(QStringLiteral("UPDATE GRUPYK SET WYBOR=:WYBOR WHERE GRUPA=:OLD_GRUPA"));
    // Becomes the window title and is emptied again by the time the window is gone.
    core::g().InfoMessage = QStringLiteral("Które grupy ?");
    {
        ui::TfmWybZListy w(ds);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Które grupy ?"));
        QTest::keyClick(w.DBGrid1()->view(), Qt::Key_Return); // A ticked, on to B
        EXPECT_EQ(ds.value(QStringLiteral("GRUPA")).toString(), QStringLiteral("B"));
        ds.last();
        w.Toggle(); // the last row keeps the cursor
        EXPECT_EQ(ds.value(QStringLiteral("GRUPA")).toString(), QStringLiteral("C"));
    }
    EXPECT_EQ(core::g().InfoMessage, QString());
    tr.commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(GRUPA) FROM GRUPYK WHERE WYBOR=1")).toString(),
              QStringLiteral("A,C"));

    // Ticking all and cancelling: the caller rolls back and nothing stays ticked.
    tr.start();
    {
        ui::TfmWybZListy w(ds);
        press(w, "btnOdznacz");
        press(w, "btnZaznacz");
        // Ticking rows doesn't accept the window, and the caller decides by this result.
        EXPECT_EQ(w.result(), 0);
    }
    tr.rollback();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(GRUPA) FROM GRUPYK WHERE WYBOR=1")).toString(),
              QStringLiteral("A,C"));
}
