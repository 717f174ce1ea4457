// "ROZLICZENIE VATU" as the operator uses it: opened from the menus, the
// month computed from its button, the list filtered by a typed value, the
// control list, the month deleted.

#include "tests/support/typing/MenuRoad.h"
#include "tests/support/typing/Typing.h"
#include "tests/vat/settlement/SettlementFixture.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/db/Database.h"
#include "vat/windows/fRozlVatu.h"

#include <QDialog>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace vattest {
namespace {

// The steps build on each other: the grid filtered in one step is still filtered in the next, and
// the deletion needs the rows computed earlier. A step moved or removed changes the row counts
// expected further down.
TEST_F(SettlementTest, WindowComputesFiltersAndDeletesTheMonth) {
    core::g().RegisterKind = QStringLiteral("S");
    // This invoice is paid in full and the next one not at all, which later separates them in the
    // control list. The apostrophe in its number serves the filter step.
    entry(Side::Sales, 10, 1, QStringLiteral("O'BRIEN/1"), d(3, 1), d(3, 1), "100.00", "81.30", "18.70");
    entry(Side::Sales, 11, 2, QStringLiteral("FS/2"), d(3, 2), d(3, 2), "200.00", "162.60", "37.40");
    payment(Side::Sales, 1, QStringLiteral("O'BRIEN/1"), d(3, 1), d(3, 5), "100.00");

    // QPointer turns null by itself when the window is destroyed, and the last check of the test
    // relies on that.
    QPointer<vat::TfmRozlVatu> w = vat::TfmRozlVatu::pokaz();
    ASSERT_TRUE(w);
    typing::activate(w);
    QTableView* grid = typing::gridOf(w);
    ASSERT_TRUE(grid);
    EXPECT_EQ(typing::rowCount(grid), 0);
    EXPECT_GE(typing::columnOf(grid, QStringLiteral("DATA WYDANIA")), 0);

    // Another workstation computing: the operator is told so and nothing is added.
    {
        auto other = secondConnection();
        fb::Transaction holding(*other);
        holding.start();
        vat::settlement::LockSettlementTable(*other, holding, Side::Sales);
        // Replies are prepared before the button is pressed, because the question is asked and
        // answered inside the press.
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), w));
        EXPECT_TRUE(ui().messages().contains(vat::settlement::BusyText()));
        EXPECT_EQ(typing::rowCount(grid), 0);
        // Ends the transaction that holds the table lock. Without it the computations below would
        // meet the same busy table.
        holding.rollback();
    }

    // No to the question computes nothing.
    ui().answer(core::Answer::No);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), w));
    // The count would also be 0 if the lock were still held, so this step alone does not show that
    // the refusal was obeyed. The successful run that follows shows that the table is free by now.
    EXPECT_EQ(typing::rowCount(grid), 0);

    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), w));
    EXPECT_TRUE(ui().shown(QStringLiteral("Rozpocząć obliczenia ?")));
    EXPECT_TRUE(ui().shown(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !")));
    // A depth of 0 means that each wait message opened during the computation was closed again.
    EXPECT_EQ(ui().waitDepth(), 0);
    ASSERT_EQ(typing::rowCount(grid), 2);
    // The invoice of 100.00 is paid in full, so its whole VAT of 18.70 is settled.
    EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("VAT_ROZL")), QStringLiteral("18.70"));
    // A click on a column's title sorts by it.
    QHeaderView* header = grid->horizontalHeader();
    // The point is in the coordinates of the header's viewport, where the mouse event is sent. It
    // lies 4 pixels inside the left edge of the section and half-way down.
    const QPoint title(header->sectionViewportPosition(typing::columnOf(grid, QStringLiteral("NR_FAKTURY"))) +
                           4,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    // Before the click the first row was O'BRIEN/1. In ascending order "FS/2" comes ahead of it,
    // so the change of the first row shows that the sort took place.
    EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("NR_FAKTURY")), QStringLiteral("FS/2"));

    // A typed value holding a quote is bound, not pasted into the statement.
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("NR_FAKTURY")));
    typing::focusOn(QStringLiteral("edFiltr"), w);
    // Typed in lower case although the stored number is in capitals, so the match must ignore case
    // as well as accept the quote.
    typing::type(QStringLiteral("o'b"), w);
    typing::enter(w);
    ASSERT_EQ(typing::rowCount(grid), 1);
    EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("NR_FAKTURY")), QStringLiteral("O'BRIEN/1"));

    // The control list: the unpaid invoice's VAT is not settled yet.
    QString caption;
    // The handler has to be in place before the press, since the modal dialog opens and closes
    // within it. Capturing by reference is sound because caption outlives that press.
    ui().answerModal([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk kontrolny"), w));
    EXPECT_EQ(caption, QStringLiteral("Za jaki okres"));
    ASSERT_TRUE(w->controlPanel()->isVisible());
    QTableView* control = typing::gridOf(w, QStringLiteral("DBGrid2"));
    ASSERT_TRUE(control);
    // The upper grid is still filtered to O'BRIEN/1, yet the control list shows FS/2, so the typed
    // filter does not carry over to it. O'BRIEN/1 is absent because nothing of its VAT remains
    // open.
    ASSERT_EQ(typing::rowCount(control), 1);
    EXPECT_EQ(typing::cellText(control, 0, QStringLiteral("NR_FAKTURY")), QStringLiteral("FS/2"));
    // No payment exists for FS/2, so the difference is its full VAT of 37.40. The latest date is
    // 90 days after 2 March, which is 31 May.
    EXPECT_EQ(typing::cellText(control, 0, QStringLiteral("ROZNICA")), QStringLiteral("37.40"));
    EXPECT_EQ(typing::cellText(control, 0, QStringLiteral("DATA_POPMAX")),
              core::FormatDateDMY(d(3, 2).addDays(90)));
    // Back in the upper grid the panel goes.
    typing::clickCell(grid, 0, QStringLiteral("NR_FAKTURY"));
    EXPECT_FALSE(w->controlPanel()->isVisible());

    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wykasuj dane z aktywnego miesiaca"), w));
    EXPECT_TRUE(ui().shown(QStringLiteral("Wykasować dane z aktywnego miesiąca ?")));
    EXPECT_EQ(typing::rowCount(grid), 0);
    // Read straight from the table and without a number, so it also covers the row that the filter
    // was hiding. An empty grid alone would not prove that FS/2 was deleted.
    EXPECT_EQ(settled(Side::Sales), QStringList());

    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
    typing::settle();
    EXPECT_FALSE(w);
}

// Each register menu's row opens the window for its own side.
TEST_F(SettlementTest, TheMenuRowsComputeTheirOwnSide) {
    // One entry on each side, and RegisterKind is not set here as it is in the test above, so the
    // side has to come from the menu row that was chosen.
    entry(Side::Sales, 10, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 1), "100.00", "81.30", "18.70");
    entry(Side::Purchase, 20, 5, QStringLiteral("FZ/1"), d(3, 2), d(3, 3), "123.00", "100.00", "23.00");
    testsupport::MenuRoad road(dm(), QStringLiteral("03") + QString::number(year()));
    struct Row {
        const char* menu;
        const char* caption; // the column DATA_DWP's caption
        Side side;
    };
    // The caption of the DATA_DWP column tells the two windows apart before anything is computed.
    // Captions and menu texts pass through fromUtf8 because some hold Polish letters.
    for (const Row& r : {Row{"&1 Rejestry Zakupu", "DATA WPLYWU", Side::Purchase},
                         Row{"&2 Rejestry sprzedaży", "DATA WYDANIA", Side::Sales}}) {
        SCOPED_TRACE(r.menu);
        ASSERT_TRUE(road.choose({QStringLiteral("&DANE"), QString::fromUtf8(r.menu),
                                 QStringLiteral("Wydruk rozliczeniowy VATU")}));
        QPointer<vat::TfmRozlVatu> w = road.open<vat::TfmRozlVatu>(QStringLiteral("TfmRozlVatu"));
        ASSERT_TRUE(w);
        typing::activate(w);
        QTableView* grid = typing::gridOf(w, QStringLiteral("DBGrid1"));
        EXPECT_GE(typing::columnOf(grid, QString::fromUtf8(r.caption)), 0);
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), w));
        // A window working on the wrong side would leave this side's table empty in the first
        // round, so the size would be 0 and not 1.
        EXPECT_EQ(settled(r.side).size(), 1);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
        typing::settle();
        EXPECT_FALSE(w);
    }
}

} // namespace
} // namespace vattest
