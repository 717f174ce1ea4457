// The sales-blocks window as the debt-collection user drives it: what a user
// without the blocking right may do, the view of lifted blocks, the days box
// of a new computation, lifting one block date, deleting lifted rows, the
// days and groups the lists show, and the windows it opens by name.
#include "tests/trade/blocks/BlocksFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/support/typing/Typing.h"
#include "trade/blocks/SalesBlocks.h"
#include "trade/windows/fBlokadySprz.h"
#include "ui/fGetDaty.h"

#include <QAction>
#include <QButtonGroup>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace blockstest {
namespace {

using trade::TfmBlokadySprz;

// Opens the real window on a seeded database and works it through its buttons, menu items and
// grids, with dialogs answered by handlers set beforehand. Results are checked in two places: in
// the grids, and in the rows of the block table read back. Windows that would open by name are
// replaced by recorders, so a test sees which one was asked for and with what arguments. An answer
// has to be set before the click that needs it, because the dialog runs inside that click.
class BlocksWindow : public BlocksTest {
protected:
    void SetUp() override {
        BlocksTest::SetUp();
        if (HasFatalFailure()) return;
        group(QStringLiteral("H1"), QStringLiteral("Hurtownie"));
        contractor(1, QStringLiteral("Alfa"), QStringLiteral("H1"), QStringLiteral("Kraków"));
        contractor(2, QStringLiteral("Beta"), QStringLiteral("ZZ"), QStringLiteral("Tarnów"));
        // The name is captured by value and points to a string literal, so it outlives the loop.
        // The handlers also hold this fixture, which is why TearDown resets them.
        for (const char* name : {"TfmBP1Kontr", "TfmTrescFa"})
            core::SetMenuWindow(QString::fromLatin1(name), [this, name](const QVariantList& args) {
                opened_ << QString::fromLatin1(name);
                arguments_ = args;
            });
    }
    void TearDown() override {
        // The window can be destroyed while closing, so it is held by a guarded pointer. It has to
        // go before the base TearDown takes down what it works on.
        if (QPointer<TfmBlokadySprz> w = TfmBlokadySprz::instance()) {
            w->close();
            typing::settle();
        }
        core::ResetMenuWindows();
        BlocksTest::TearDown();
    }
    // A window that did not open is recorded as a failure and returned as null, so each test
    // asserts the result before using it.
    TfmBlokadySprz* open() {
        TfmBlokadySprz::Pokaz();
        TfmBlokadySprz* w = TfmBlokadySprz::instance();
        EXPECT_NE(w, nullptr);
        if (w) typing::activate(w);
        return w;
    }
    QAction* item(TfmBlokadySprz* w, const char* caption) {
        // Captions are compared whole, including a trailing blank such as the one in "Usuń pozycje
        // zdjętych blokad ".
        for (QAction* a : w->findChild<QMenu*>(QStringLiteral("IBPM1"))->actions())
            if (a->text() == QString::fromUtf8(caption)) return a;
        ADD_FAILURE() << caption;
        return nullptr;
    }
    QPushButton* button(TfmBlokadySprz* w, const char* name) {
        return w->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QTableView* grid(TfmBlokadySprz* w, const char* name) {
        return typing::gridOf(w, QString::fromLatin1(name));
    }
    // The date dialog answered with a date.
    void answerDate(const QDate& date) {
        ui().answerModal([this, date](QDialog& d) {
            // The proposed date is kept before it is overwritten, so a test can check what the
            // dialog offered.
            offered_ = static_cast<ui::TfmGetData&>(d).edData()->date();
            static_cast<ui::TfmGetData&>(d).edData()->setDate(date);
            // The button ends the dialog, and its own result is then handed back as the answer.
            typing::pressButton(QStringLiteral("Zatwierdź"), &d);
            return d.result();
        });
    }
    // Adds a payable item whose due date lies daysLate days back and whose invoice is 14 days
    // older: 9 days late means due 9 days ago and invoiced 23 days ago. Dates count from the real
    // today because the window proposes that day.
    void dueItem(int kod, const char* number, int daysLate) {
        const QDate today = QDate::currentDate();
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, "
                           "ZAPLATA, DATA_ZAPL, WSK_ARCH) VALUES (:KOD, 2, :N, :DF, :TZ, 100, 0, :DZ, 0)"),
            {{QStringLiteral("KOD"), kod},
             {QStringLiteral("N"), QString::fromLatin1(number)},
             {QStringLiteral("DF"), today.addDays(-daysLate - 14)},
             {QStringLiteral("TZ"), today.addDays(-daysLate)},
             {QStringLiteral("DZ"), core::ZeroDate()}});
    }
    // Whether the grid shows a column of that title.
    static bool shows(QTableView* grid, const QString& title) {
        // A hidden column counts as not shown, even though the model still has it.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c) &&
                grid->model()->headerData(c, Qt::Horizontal).toString().compare(title, Qt::CaseInsensitive) ==
                    0)
                return true;
        return false;
    }
    // A cell's text as the grid draws it, blanks kept.
    static QString shown(QTableView* grid, int row, const QString& title) {
        return grid->model()->index(row, typing::columnOf(grid, title)).data().toString();
    }
    // Gives -1 for a closed list, so an expected 0 also proves that the list is open and merely
    // empty.
    int listed(TfmBlokadySprz* w) {
        return w->list().Blocks().active() ? w->list().Blocks().recordCount() : -1;
    }

    QStringList opened_;
    // Holds the arguments of the latest call only, while opened_ grows with each call. Check them
    // before opening the next window.
    QVariantList arguments_;
    QDate offered_;
};

TEST_F(BlocksWindow, WithoutTheRightAUserViewsMarksAndPrintsOnly) {
    block({QDate(2024, 3, 1), 1, "FS/1", QDate(2024, 2, 1), QDate(2024, 2, 10), "100.00"});
    struct Case {
        const char* login;
        bool changes;
    };
    // Both rounds use the same block, so the mark set by the first user is still there for the
    // second, who is asked all the same.
    for (const Case c : {Case{"OLA", false}, Case{"SYSDBA", true}}) {
        // The login and the right are set before the window opens, and each round opens a new
        // window.
        core::g().UserLogin = QString::fromLatin1(c.login);
        core::g().IsAdministrator = c.changes;
        TfmBlokadySprz* w = open();
        ASSERT_TRUE(w);
        EXPECT_EQ(button(w, "btnBlokuj")->isEnabled(), c.changes) << c.login;
        EXPECT_EQ(button(w, "btnOdwolaj")->isEnabled(), c.changes) << c.login;
        EXPECT_EQ(item(w, "Usuń pozycje zdjętych blokad ")->isEnabled(), c.changes) << c.login;
        EXPECT_EQ(item(w, "Kasuj rekord")->isEnabled(), c.changes) << c.login;
        for (const char* name : {"btnWydruk", "BitBtn1", "BBtnClose"})
            EXPECT_TRUE(button(w, name)->isEnabled()) << c.login << name;
        for (const char* caption : {"Kontrahent został poinformowany", "Bilans płatniczy kontrahenta"})
            EXPECT_TRUE(item(w, caption)->isEnabled()) << c.login << caption;
        // The "told" mark is anyone's.
        ui().answer(core::Answer::Yes);
        item(w, "Kontrahent został poinformowany")->trigger();
        EXPECT_EQ(
            ui().texts(core::ScriptedInteraction::Kind::Question).value(0),
            QStringLiteral("Zaznaczyć, że kontrahent został poinformowany o założonej blokadzie ?\rAlfa"));
        // Empties the record, so that value(0) in the next round is that round's question.
        ui().clear();
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
        // The closed window is gone only after pending events have run; the next round needs
        // instance() to start from null.
        typing::settle();
        EXPECT_EQ(TfmBlokadySprz::instance(), nullptr);
    }
    // The fields are block date, customer, invoice, status, told mark and lift date. Status 1 is a
    // set block, and 1899-12-30 stands for no lift date. Only the told mark has changed, from 0 to
    // 1.
    EXPECT_EQ(blockRows(), QStringList{"2024-03-01|1|FS/1|1|1|1899-12-30"});
}

TEST_F(BlocksWindow, TheLiftedViewShowsTheLiftDateAndOffersNoLift) {
    block({QDate(2024, 3, 1), 1, "FS/1", QDate(2024, 2, 1), QDate(2024, 2, 10), "100.00"});
    block({QDate(2024, 3, 1), 2, "FS/2", QDate(2024, 2, 1), QDate(2024, 2, 10), "30.00", 2, 0,
           QDate(2024, 3, 18)});
    TfmBlokadySprz* w = open();
    ASSERT_TRUE(w);
    QTableView* list = grid(w, "DBGrid1");
    EXPECT_FALSE(shows(list, QStringLiteral("DATA_ZDJECIA")));
    EXPECT_FALSE(shows(list, QStringLiteral("STATUS")));
    EXPECT_FALSE(shows(list, QStringLiteral("STATUS2")));
    // A group found in the dictionary is drawn as the padded code, a colon and the name.
    EXPECT_EQ(shown(list, 0, QStringLiteral("GRUPA")), QStringLiteral(" H1 : Hurtownie"));
    EXPECT_TRUE(button(w, "btnOdwolaj")->isEnabled());
    // Button 1 of the group switches the list to the lifted blocks, which leaves FS/2 alone in it.
    typing::click(w->findChild<QButtonGroup*>(QStringLiteral("RG2"))->button(1));
    EXPECT_FALSE(button(w, "btnOdwolaj")->isEnabled());
    ASSERT_EQ(typing::rowCount(list), 1);
    EXPECT_TRUE(shows(list, QStringLiteral("DATA_ZDJECIA")));
    EXPECT_EQ(typing::cellText(list, 0, QStringLiteral("DATA_ZDJECIA")), QStringLiteral("18.03.2024"));
    // A group the dictionary does not know: the padded code alone.
    EXPECT_EQ(shown(list, 0, QStringLiteral("GRUPA")), QStringLiteral(" ZZ"));
    EXPECT_EQ(typing::cellText(list, 0, QStringLiteral("SALDO_FA")), QStringLiteral("30.00"));
}

TEST_F(BlocksWindow, TheDaysBoxProposesSevenThenTheLastValue) {
    dueItem(1, "FS/1", 9);
    const QDate today = QDate::currentDate();
    TfmBlokadySprz* w = open();
    ASSERT_TRUE(w);
    // Opening the window computes nothing: the item 9 days late is not a block until the button is
    // pressed.
    EXPECT_EQ(listed(w), 0);
    // The proposal taken as it stands: 7 days, so 9 days late blocks.
    answerDate(today);
    // No answer is set for the input box, so its proposal is accepted unchanged.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Ustal nowe blokady"), w));
    EXPECT_EQ(offered_, today);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input),
              QStringList{QStringLiteral("Dni zwłoki > niż ")});
    // An accepted proposal is stored as well, not only a typed number.
    EXPECT_EQ(trade::blocks::ReadDelayDaysSetting(), 7);
    EXPECT_EQ(listed(w), 1);
    // 10 days: the date's blocks are made again, without this one.
    answerDate(today);
    ui().answerInput(QStringLiteral("10"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Ustal nowe blokady"), w));
    EXPECT_EQ(trade::blocks::ReadDelayDaysSetting(), 10);
    // The test is "more than", and 9 is not more than 10. The block made a moment ago for the same
    // date is gone too.
    EXPECT_EQ(listed(w), 0);
    // The last value is proposed: nothing blocks with it either.
    answerDate(today);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Ustal nowe blokady"), w));
    // Tells the two possible proposals apart: with 7 the item would be blocked again, with the
    // stored 10 it is not.
    EXPECT_EQ(listed(w), 0);
    // Letters store nothing and compute nothing; a cancel neither, and both rebuild the list.
    block({today.addDays(-1), 2, "FS/2", today.addDays(-30), today.addDays(-20), "5.00"});
    answerDate(today);
    ui().answerInput(QStringLiteral("abc"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Ustal nowe blokady"), w));
    // FS/2 was inserted behind the window's back, so seeing it proves that the list was read anew.
    // A computed block for FS/1 would make the count 2.
    EXPECT_EQ(listed(w), 1);
    exec(QStringLiteral("DELETE FROM BLOKADY"));
    answerDate(today);
    // No value stands for the cancelled box.
    ui().answerInput(std::nullopt);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Ustal nowe blokady"), w));
    // The row deleted directly in the table has left the list, so a cancel rebuilds it as well.
    EXPECT_EQ(listed(w), 0);
    EXPECT_EQ(trade::blocks::ReadDelayDaysSetting(), 10);
    EXPECT_EQ(blockRows(), QStringList());
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(BlocksWindow, LiftingACustomerBlockedTwiceLiftsTheChosenDate) {
    block({QDate(2024, 3, 1), 1, "FS/1", QDate(2024, 2, 1), QDate(2024, 2, 10), "100.00"});
    // The same customer and invoice as above, so only the block date tells the two rows apart. A
    // lift that ignored the date would change both.
    block({QDate(2024, 3, 8), 1, "FS/1", QDate(2024, 2, 1), QDate(2024, 2, 10), "100.00"});
    TfmBlokadySprz* w = open();
    ASSERT_TRUE(w);
    QTableView* list = grid(w, "DBGrid1");
    ASSERT_EQ(typing::rowCount(list), 2);
    // The second row is the block of 8 March, as the date in the question confirms.
    ASSERT_TRUE(typing::clickCell(list, 1, QStringLiteral("NAZWA")));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Odwołaj blokadę"), w));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{
                  QStringLiteral("Czy odwołać blokadę sprzedaży dla \rAlfa\r dokonanej w dniu 08.03.2024")});
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The chosen row gets status 2 and today as its lift date; the row of 1 March keeps status 1
    // and the empty date.
    EXPECT_EQ(blockRows(), (QStringList{"2024-03-01|1|FS/1|1|0|1899-12-30",
                                        QStringLiteral("2024-03-08|1|FS/1|2|0|") + today}));
    EXPECT_EQ(typing::rowCount(list), 1);
}

TEST_F(BlocksWindow, DeletingLiftedRowsBeforeEveryLiftDateDeletesNothing) {
    block({QDate(2024, 3, 1), 1, "FS/1", QDate(2024, 2, 1), QDate(2024, 2, 10), "100.00"});
    block({QDate(2024, 3, 1), 2, "FS/2", QDate(2024, 2, 1), QDate(2024, 2, 10), "30.00", 2, 0,
           QDate(2024, 3, 18)});
    TfmBlokadySprz* w = open();
    ASSERT_TRUE(w);
    const QStringList before = blockRows();
    // One day before the only lift date, so no row qualifies.
    answerDate(QDate(2024, 3, 17));
    item(w, "Usuń pozycje zdjętych blokad ")->trigger();
    EXPECT_EQ(blockRows(), before);
    // The global dialog mode must be empty again after the date dialog, or it would carry over to
    // the next one.
    EXPECT_EQ(core::g().FormCommand, QString());
    // The lift date itself is included. The set block stays although its empty date, 1899-12-30,
    // is far earlier, so the deletion cannot go by date alone.
    answerDate(QDate(2024, 3, 18));
    item(w, "Usuń pozycje zdjętych blokad ")->trigger();
    EXPECT_EQ(blockRows(), QStringList{"2024-03-01|1|FS/1|1|0|1899-12-30"});
}

TEST_F(BlocksWindow, TheInvoicesShowDaysFromTheDueDateAndOpenByName) {
    const QDate today = QDate::currentDate();
    // The three due dates lie one day back, on today and five days ahead, around the point where
    // delay begins.
    block({today.addDays(-3), 1, "FS/1", today.addDays(-30), today.addDays(-1), "10.00"});
    block({today.addDays(-3), 1, "FS/2", today.addDays(-29), today, "20.00"});
    block({today.addDays(-3), 1, "FS/3", today.addDays(-28), today.addDays(5), "30.00"});
    TfmBlokadySprz* w = open();
    ASSERT_TRUE(w);
    QTableView* invoices = grid(w, "DBGrid2");
    ASSERT_EQ(typing::rowCount(invoices), 3);
    QStringList days;
    for (int row = 0; row < 3; ++row)
        days << typing::cellText(invoices, row, QStringLiteral("DNI_ZWLOKI"));
    // Delay counts from the due date and never goes below zero: the invoice due in five days shows
    // 0, not -5.
    EXPECT_EQ(days, (QStringList{"1", "0", "0"}));
    ASSERT_TRUE(typing::clickCell(invoices, 1, QStringLiteral("NR_FAKTURY")));
    ASSERT_TRUE(typing::enter(invoices));
    EXPECT_EQ(opened_, QStringList{"TfmTrescFa"});
    // The invoice window gets the customer code, the invoice number and the invoice date of the
    // clicked row. The date matches the 29 days set for FS/2.
    EXPECT_EQ(arguments_, (QVariantList{1, QStringLiteral("FS/2"), today.addDays(-29)}));
    item(w, "Bilans płatniczy kontrahenta")->trigger();
    EXPECT_EQ(opened_, (QStringList{"TfmTrescFa", "TfmBP1Kontr"}));
    EXPECT_EQ(arguments_, (QVariantList{1, 2, 0}));
}

} // namespace
} // namespace blockstest
