// The grid tools: the search and filter components with their dialogs, the
// free sort dialog, the grid popup menu and the Enter-navigation edits.
#include "tests/support/DataTestSupport.h"

#include "platform/widgets/DBGrid.h"
#include "ui/DBFiltrowanie.h"
#include "ui/DBSzukanie.h"
#include "ui/Entedit.h"
#include "ui/FSzukaj.h"
#include "ui/IBDBGridPopupMenu.h"
#include "ui/fFiltruj.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using data::DataSet;
using namespace datatest;

namespace {

// Tests that open a dialog queue its answer in script first; the others work on the components or
// dialog objects directly.
class GridTools : public ::testing::Test {
protected:
    void SetUp() override { testsupport::resetGlobals(); }
    core::ScopedScriptedInteraction script;
};

// Ordered by KOD, while names, amounts and dates are not in order and the names mix upper and
// lower case, so a search that takes the wrong row or ignores the case flag shows up.
std::vector<MemRow> sample() {
    return {
        {100, QStringLiteral("Kowalski"), QStringLiteral("1.25"), QDate(2024, 3, 1)},
        {120, QStringLiteral("NOWAK"), QStringLiteral("7.50"), QDate(2024, 3, 15)},
        {200, QStringLiteral("kowal"), QStringLiteral("2.10"), QDate(2024, 1, 31)},
    };
}

// KOD of the row the dataset stands on, used to see where a search left the cursor.
qint64 kod(DataSet& ds) {
    return ds.value(QStringLiteral("KOD")).toInt();
}

} // namespace

TEST_F(GridTools, SearchByNumberStopsOnTheFirstRowAtLeastAsBigOrStaysPut) {
    DataSet ds;
    fillMemory(ds, sample());
    ui::TDBSzukanie search;
    search.setDataSet(&ds);
    struct Case {
        const char* field;
        const char* value;
        bool caseSensitive;
        bool partial;
        bool found;
        qint64 stopsOn;
    } cases[] = {
        {"KOD", "120", false, true, true, 120},        {"KOD", "150", false, true, true, 200},
        {"KOD", "250", false, true, false, 120},       {"KOD", "abc", false, true, false, 120},
        {"KWOTA", "2,1", false, true, true, 200},      {"KWOTA", "2.0", false, true, true, 120},
        {"KWOTA", "7.6", false, true, false, 120},     {"NAZWA", "kow", false, true, true, 100},
        {"NAZWA", "kow", true, true, true, 200},       {"NAZWA", "KOWAL", false, false, true, 200},
        {"NAZWA", "now", true, true, false, 120},      {"DATA", "31.01.2024", false, true, true, 200},
        {"DATA", "1.3.2024", false, true, false, 120}, {"NIEMA", "1", false, true, false, 120},
    };
    for (const Case& c : cases) {
        // Each case starts from 120, so a failed search must still stand there. Some successful
        // ones end on 120 as well, which is why the returned flag is checked too.
        ds.locate(QStringLiteral("KOD"), {qint64(120)}); // the row that is current
        EXPECT_EQ(search.Search(QString::fromLatin1(c.field), QString::fromLatin1(c.value), c.caseSensitive,
                                c.partial),
                  c.found)
            << c.field << " " << c.value;
        EXPECT_EQ(kod(ds), c.stopsOn) << c.field << " " << c.value;
    }
}

TEST_F(GridTools, SearchDialogOffersTheFieldsAndPreselectsTheGridsColumn) {
    DataSet ds;
    fillMemory(ds, sample());
    widgets::DBGrid grid;
    grid.setDataSet(&ds);
    // The columns are fewer than the dataset's fields and in another order; the dialog is expected
    // to list the dataset's four fields in their own order and take just the preselection from the
    // grid.
    grid.setColumns({{QStringLiteral("NAZWA")}, {QStringLiteral("KOD")}});
    grid.setSelectedField(QStringLiteral("KOD"));
    ui::TDBSzukanie search;
    // Only the grid is set, so the search has to reach the dataset through it.
    search.setDBGrid(&grid);
    int before = 0;
    search.setBeforeSearch([&](QObject*) { ++before; });

    script.answerModal([](QDialog& d) {
        auto& dlg = static_cast<ui::TfmSzukaj&>(d);
        QStringList offered;
        for (int i = 0; i < dlg.cbPole->count(); ++i)
            offered << dlg.cbPole->itemText(i);
        EXPECT_EQ(offered, (QStringList{"KOD", "NAZWA", "KWOTA", "DATA"}));
        EXPECT_EQ(dlg.cbPole->currentText(), QStringLiteral("KOD"));
        EXPECT_FALSE(dlg.cbCaseSensitive->isChecked());
        EXPECT_TRUE(dlg.cbPartialKey->isChecked());
        // Sent as key strokes because the comma is turned into a point while typing.
        QTest::keyClicks(dlg.edWartosc, QStringLiteral("1,5"));
        EXPECT_EQ(dlg.edWartosc->text(), QStringLiteral("1.5"));
        // Changing the field after typing keeps the value: 1.5 is then sought in KWOTA, where row
        // 100 has 1.25 and row 120 has 7.50.
        dlg.cbPole->setCurrentText(QStringLiteral("KWOTA"));
        return press(d, "btnSzukaj");
    });
    EXPECT_TRUE(search.Execute());
    EXPECT_EQ(kod(ds), 120); // the first row with at least 1.5
    EXPECT_EQ(before, 1);
    EXPECT_EQ(script.log().back().caption, QStringLiteral("Szukanie rekordu"));

    // The next search shows the value typed last; Cancel changes nothing.
    search.setTitle(QStringLiteral("Szukaj kontrahenta"));
    script.answerModal([](QDialog& d) {
        // The component keeps the last value between dialogs, although each Execute is answered
        // separately.
        EXPECT_EQ(static_cast<ui::TfmSzukaj&>(d).edWartosc->text(), QStringLiteral("1.5"));
        return press(d, "btnAnuluj");
    });
    EXPECT_FALSE(search.Execute());
    EXPECT_EQ(kod(ds), 120);
    // The count stays at 1: the before-search handler does not run for a cancelled dialog.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(script.log().back().caption, QStringLiteral("Szukaj kontrahenta"));
}

// A condition line puts the AND/OR word in front, sets a field name with a space in brackets and
// quotes the value even for a number, doubling any quote inside it. Without the doubling, O'Brien
// would end the text after the O. The blank operator still gets an empty quoted value.
TEST_F(GridTools, FilterLinesQuoteTheirValuesAndSelectExactlyTheMatchingRows) {
    struct Line {
        const char* field;
        const char* op;
        const char* value;
        const char* boolOp;
        const char* text;
    } lines[] = {
        {"NAZWA", "=", "KOWAL", "", "NAZWA = 'KOWAL'"},
        {"KOD", ">", "100", "OR", "OR KOD > '100'"},
        {"NAZWA", "=", "O'Brien", "", "NAZWA = 'O''Brien'"},
        {"KOD KASY", "<>", "x", "AND", "AND [KOD KASY] <> 'x'"},
        {"NAZWA", "blank", "", "", "NAZWA blank ''"},
    };
    for (const Line& l : lines)
        EXPECT_EQ(ui::TfmFiltruj::ConditionLine(QString::fromUtf8(l.field), QString::fromUtf8(l.op),
                                                QString::fromUtf8(l.value), QString::fromUtf8(l.boolOp)),
                  QString::fromUtf8(l.text));

    // Rows 1 to 3 show that the percent sign in "50%" is matched as a plain character and not as a
    // wildcard; rows 4 and 5 differ in case alone.
    DataSet ds;
    fillMemory(ds, {{1, QStringLiteral("50%"), "1.00", {}},
                    {2, QStringLiteral("50"), "2.00", {}},
                    {3, QStringLiteral("5000"), "3.00", {}},
                    {4, QStringLiteral("O'Brien"), "4.00", {}},
                    {5, QStringLiteral("o'brien"), "5.00", {}},
                    {6, QStringLiteral("Kowal"), "6.00", {}}});
    widgets::DBGrid grid;
    grid.setDataSet(&ds);
    grid.setSelectedField(QStringLiteral("NAZWA"));
    ui::TDBFiltrowanie filter;
    filter.setDBGrid(&grid);

    // Each line is added in the dialog as the user does it: field, operator, value, "&Dodaj".
    struct Run {
        // The AND/OR entry is empty for the first condition, which has nothing before it to join.
        std::vector<std::array<const char*, 4>> added; // field, operator, value, AND/OR
        bool caseSensitive;
        bool applied;
        QStringList kody;
        bool filtered;
    } runs[] = {
        {{{"NAZWA", "=", "50%", ""}}, true, true, {"1"}, true},
        {{{"NAZWA", "=", "O'Brien", ""}}, true, true, {"4"}, true},
        {{{"NAZWA", "=", "O'Brien", ""}}, false, true, {"4", "5"}, true},
        {{{"NAZWA", "=", "Kowal", ""}, {"KOD", "<", "3", "OR"}}, true, true, {"1", "2", "6"}, true},
        {{{"KOD", ">=", "2", ""}, {"KWOTA", "<", "4", "AND"}}, true, true, {"2", "3"}, true},
        {{{"NAZWA", "blank", "", ""}}, true, false, {"1", "2", "3", "4", "5", "6"}, false},
        {{{"NAZWA", "not blank", "", ""}}, true, false, {"1", "2", "3", "4", "5", "6"}, false},
        {{}, true, true, {"1", "2", "3", "4", "5", "6"}, true},
    };
    // The runs share one dataset, so their order matters. The blank run comes right after one that
    // left filtering on, and it must return false, switch filtering off and show all six rows. An
    // empty condition is accepted instead: it returns true and leaves filtering on with every row
    // shown.
    for (const Run& r : runs) {
        script.answerModal([&](QDialog& d) {
            auto& dlg = static_cast<ui::TfmFiltruj&>(d);
            EXPECT_EQ(dlg.lsPole->currentText(), QStringLiteral("NAZWA"));
            // The condition starts empty at each opening, whatever the previous run applied.
            EXPECT_TRUE(dlg.memWarunek->toPlainText().isEmpty());
            // AND/OR is disabled until a first condition has been added, since there is nothing to
            // join yet.
            EXPECT_FALSE(dlg.lsBooleanOperator->isEnabled());
            for (const auto& a : r.added) {
                dlg.lsPole->setCurrentText(QString::fromUtf8(a[0]));
                dlg.lsOperator->setCurrentText(QString::fromUtf8(a[1]));
                dlg.edWartosc->setText(QString::fromUtf8(a[2]));
                // The test looks at the first character, so an empty string leaves the operator
                // box as it is.
                if (*a[3]) dlg.lsBooleanOperator->setCurrentText(QString::fromUtf8(a[3]));
                press(d, "btnDodaj");
                EXPECT_TRUE(dlg.lsBooleanOperator->isEnabled());
            }
            dlg.cbCaseSensitive->setChecked(r.caseSensitive);
            return press(d, "btnOK");
        });
        EXPECT_EQ(filter.Execute(), r.applied);
        EXPECT_EQ(ds.filtered(), r.filtered);
        EXPECT_EQ(column(ds, QStringLiteral("KOD")), r.kody) << ds.filterText().toStdString();
    }
    // Cancel leaves the filter in force.
    ds.setFilterText(QStringLiteral("KOD = 3"));
    ds.setFiltered(true);
    // Cancel and a blank condition both make Execute return false, but they differ in effect: here
    // the filter set directly on the dataset stays on and still shows just row 3.
    script.answerModal([](QDialog& d) { return press(d, "btnAnuluj"); });
    EXPECT_FALSE(filter.Execute());
    EXPECT_EQ(column(ds, QStringLiteral("KOD")), QStringList{"3"});
}

// The dialog's methods are called directly, without running it modally, so no scripted answer is
// needed.
TEST_F(GridTools, FreeSortDialogMovesFieldsWithTheirDirection) {
    ui::TfmSortujDowolnieQuery dlg;
    dlg.lsSource->addItems({"KOD", "NAZWA", "KWOTA"});
    dlg.lsSource->setCurrentRow(0);
    // A field takes the direction chosen at the moment it is moved, here the initial ascending
    // one. The next source item becomes current, so repeated moves walk down the list.
    dlg.MoveRight();
    EXPECT_EQ(dlg.lsSource->currentItem()->text(), QStringLiteral("NAZWA"));
    // Applies to later moves; KOD, already on the right, stays ascending.
    dlg.rbDesc->setChecked(true);
    dlg.show();
    QTest::keyClick(dlg.lsSource, Qt::Key_Right);
    EXPECT_EQ(dlg.SortedEntries(), (QStringList{"KOD ASC", "NAZWA DESC"}));
    dlg.lsDest->setCurrentRow(1);
    // NAZWA goes back without its direction and is added at the end, so the source becomes KWOTA,
    // NAZWA and not the original order.
    dlg.MoveLeft();
    EXPECT_EQ(dlg.SortedEntries(), QStringList{"KOD ASC"});
    QStringList source;
    for (int i = 0; i < dlg.lsSource->count(); ++i)
        source << dlg.lsSource->item(i)->text();
    EXPECT_EQ(source, (QStringList{"KWOTA", "NAZWA"}));
    dlg.lsSource->selectAll();
    // Moves both selected fields in source order, giving KOD ASC, KWOTA DESC, NAZWA DESC.
    dlg.MoveRight();
    // The arguments are the old and the new position: the entry at 2, NAZWA, goes to the front and
    // the others shift down.
    dlg.MoveWithin(2, 0);
    EXPECT_EQ(dlg.SortedEntries(), (QStringList{"NAZWA DESC", "KOD ASC", "KWOTA DESC"}));
}

namespace {

// Runs the menu against a real table, because its sort items rewrite the SQL of the query and the
// tests check the order of the rows that come back.
class PopupMenuDb : public testsupport::DbTest {
protected:
    void SetUp() override {
        // The base must be set up first: exec and dm() below work on its database.
        testsupport::DbTest::SetUp();
        // UWAGI is a blob so that the tests can see it left out of sorting.
        exec(QStringLiteral("CREATE TABLE KONTRAH (KOD INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(40), "
                            "UWAGI BLOB SUB_TYPE TEXT)"));
        // The names run against the numbers: by KOD the rows are 1, 2, 3, by NAZWA they are 2, 3,
        // 1, so each sort gives an order of its own.
        exec(QStringLiteral("INSERT INTO KONTRAH VALUES (1, 'Cedro', 'x')"));
        exec(QStringLiteral("INSERT INTO KONTRAH VALUES (2, 'Alfa', NULL)"));
        exec(QStringLiteral("INSERT INTO KONTRAH VALUES (3, 'Beta', NULL)"));
        tr_ = std::make_unique<fb::Transaction>(dm().IBDatabaseZORV());
        ds_ = std::make_unique<DataSet>();
        ds_->setDatabase(&dm().IBDatabaseZORV(), tr_.get());
        // ORDER BY stands on a line of its own at the end; the tests read the last SQL line to see
        // which sort is in force.
        ds_->setSql(QStringList{"SELECT KOD, NAZWA, UWAGI FROM KONTRAH", "ORDER BY KOD"});
        ds_->open();
        grid_ = std::make_unique<widgets::DBGrid>();
        grid_->setDataSet(ds_.get());
    }
    // Released from user to used: the grid points to the dataset, and the dataset to the
    // transaction and the database. All three must be gone before the base takes its database
    // down, which is earlier than the members' own destruction.
    void TearDown() override {
        grid_.reset();
        ds_.reset();
        tr_.reset();
        testsupport::DbTest::TearDown();
    }
    // Separators have no text of their own, so they are written as "-" to make their place visible
    // in the compared list.
    static QStringList captions(const QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<DataSet> ds_;
    std::unique_ptr<widgets::DBGrid> grid_;
};

} // namespace

// The Filtruj submenu joins the main menu when either of its two items is wanted, so
// pmFiltrujAktywnaKomorke alone brings it in. FilterMenu() holds "Filtr aktywny" even when the
// main menu shows no filter entry. The separator appears just in the case where the window has an
// item of its own.
TEST_F(PopupMenuDb, ItemsFollowTheWindowsOwnAfterASeparator) {
    struct Case {
        ui::TPozycjeMenu items;
        bool ownItem;
        QStringList menu;
        QStringList filterMenu;
    } cases[] = {
        {ui::TPozycjeMenu{ui::pmFiltruj, ui::pmFiltrujAktywnaKomorke, ui::pmSortuj,
                          ui::pmSortujAktywnaKolumne, ui::pmSzukaj, ui::pmRozmiarCzcionki},
         false,
         {"Filtruj", "Sortuj", "Sortuj aktywną kolumnę", "Szukaj...", "Rozmiar czcionki"},
         {"Filtr aktywny", "Filtruj...", "Filtruj według aktywnej komórki"}},
        {{ui::pmSzukaj, ui::pmRozmiarCzcionki},
         true,
         {"Drukuj", "-", "Szukaj...", "Rozmiar czcionki"},
         {"Filtr aktywny"}},
        {{ui::pmFiltrujAktywnaKomorke, ui::pmSortujDowolnieQuery, ui::pmSzukajPoIndeksie},
         false,
         {"Filtruj", "Sortuj dowolnie...", "Szukaj po indeksie..."},
         {"Filtr aktywny", "Filtruj według aktywnej komórki"}},
    };
    for (const Case& c : cases) {
        ui::TIBDBGridPopupMenu menu;
        // Added before Prepare, so that the menu finds an item to put its separator after.
        if (c.ownItem) menu.addAction(QStringLiteral("Drukuj"));
        menu.setDBGrid(grid_.get());
        EXPECT_EQ(grid_->popupMenu(), &menu);
        menu.setPozycjeMenu(c.items);
        // The captions are read after Prepare, which brings the menu in line with the chosen
        // items.
        menu.Prepare();
        EXPECT_EQ(captions(&menu), c.menu);
        EXPECT_EQ(captions(menu.FilterMenu()), c.filterMenu);
    }
}

TEST_F(PopupMenuDb, SortAndFilterItemsActOnTheGridsQuery) {
    ui::TIBDBGridPopupMenu menu;
    menu.setDBGrid(grid_.get());
    menu.setPozycjeMenu({ui::pmFiltrujAktywnaKomorke, ui::pmSortuj, ui::pmSortujAktywnaKolumne,
                         ui::pmSortujDowolnieQuery, ui::pmSzukajPoIndeksie, ui::pmRozmiarCzcionki});
    // A blob column is made active first, which must disable sorting by the active column while
    // the other sort items stay enabled.
    grid_->setSelectedField(QStringLiteral("UWAGI"));
    menu.Prepare();
    EXPECT_EQ(captions(menu.SortMenu()), (QStringList{"KOD", "NAZWA"})); // no blob
    EXPECT_FALSE(menu.item(ui::pmSortujAktywnaKolumne)->isEnabled());
    EXPECT_TRUE(menu.item(ui::pmSzukajPoIndeksie)->isEnabled());
    EXPECT_TRUE(menu.item(ui::pmSortujDowolnieQuery)->isEnabled());

    menu.SortMenu()->actions()[1]->trigger(); // NAZWA
    EXPECT_EQ(column(*ds_, QStringLiteral("KOD")), (QStringList{"2", "3", "1"}));

    grid_->setSelectedField(QStringLiteral("KOD"));
    // Prepare is needed again after the column changes, because it works out which items are
    // enabled.
    menu.Prepare();
    ASSERT_TRUE(menu.item(ui::pmSortujAktywnaKolumne)->isEnabled());
    menu.item(ui::pmSortujAktywnaKolumne)->trigger();
    // The old ORDER BY line is replaced and not added to; the new one starts with a space.
    EXPECT_EQ(ds_->sql().last(), QStringLiteral(" ORDER BY KOD"));

    // The answer is queued before the trigger below, which opens the dialog and returns after it
    // has closed.
    ui().answerModal([](QDialog& d) {
        auto& dlg = static_cast<ui::TfmSortujDowolnieQuery&>(d);
        QStringList offered;
        for (int i = 0; i < dlg.lsSource->count(); ++i)
            offered << dlg.lsSource->item(i)->text();
        EXPECT_EQ(offered, (QStringList{"KOD", "NAZWA"}));
        // Descending has to be chosen before MoveRight, since the direction is fixed at the move.
        dlg.rbDesc->setChecked(true);
        dlg.lsSource->setCurrentRow(1);
        dlg.MoveRight();
        return press(d, "btnOK");
    });
    menu.item(ui::pmSortujDowolnieQuery)->trigger();
    EXPECT_EQ(ds_->sql().last(), QStringLiteral(" ORDER BY NAZWA DESC"));
    EXPECT_EQ(column(*ds_, QStringLiteral("KOD")), (QStringList{"1", "3", "2"}));

    // The active cell's value becomes the filter; "Filtr aktywny" switches it.
    ds_->locate(QStringLiteral("KOD"), {qint64(3)});
    // The located row and the selected field together make the active cell: row 3, NAZWA, value
    // Beta.
    grid_->setSelectedField(QStringLiteral("NAZWA"));
    menu.item(ui::pmFiltrujAktywnaKomorke)->trigger();
    EXPECT_EQ(ds_->filterText(), QStringLiteral("NAZWA= 'Beta'"));
    EXPECT_EQ(column(*ds_, QStringLiteral("KOD")), QStringList{"3"});
    // Brings the check mark in line with the dataset's filter state, so the trigger that follows
    // switches filtering off and all three rows return.
    menu.Prepare();
    EXPECT_TRUE(menu.FiltrAktywny()->isChecked());
    menu.FiltrAktywny()->trigger();
    EXPECT_FALSE(ds_->filtered());
    EXPECT_EQ(ds_->recordCount(), 3);

    menu.FontMenu()->actions()[2]->trigger();
    EXPECT_EQ(grid_->fontSize(), 12);
}

TEST(EnterEdits, EnterAndArrowsMoveTheFocusAlongTheTabOrder) {
    QWidget form;
    // The edits are created in the order a, b, c, and Qt's default tab order follows creation.
    auto* lay = new QVBoxLayout(&form);
    auto* a = new ui::TEnterEdit(&form);
    auto* b = new ui::TEnterEdit(&form);
    auto* c = new ui::TEnterEdit(&form);
    for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c)})
        lay->addWidget(w);
    form.show();
    // Return moves forward just with UseEnter, Down and Up just with UseCursors, and Shift with
    // Down does not move. Each switch is also tried with the other's key to show that they work
    // separately.
    struct Case {
        ui::TEnterEdit* from;
        bool useEnter;
        bool useCursors;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        ui::TEnterEdit* to;
    } cases[] = {
        {a, true, false, Qt::Key_Return, Qt::NoModifier, b},
        {c, true, false, Qt::Key_Return, Qt::NoModifier, a}, // wraps as tab order does
        {b, false, true, Qt::Key_Return, Qt::NoModifier, b},
        {b, false, true, Qt::Key_Down, Qt::NoModifier, c},
        {b, false, true, Qt::Key_Up, Qt::NoModifier, a},
        {b, false, true, Qt::Key_Down, Qt::ShiftModifier, b},
        {b, true, false, Qt::Key_Down, Qt::NoModifier, b},
        {b, false, false, Qt::Key_Return, Qt::NoModifier, b},
    };
    for (const Case& k : cases) {
        // The same three edits serve all cases, so both switches are set anew each time.
        k.from->UseEnter = k.useEnter;
        k.from->UseCursors = k.useCursors;
        k.from->setFocus();
        QTest::keyClick(k.from, k.key, k.mods);
        // form.focusWidget() gives the form's own focus child, so the check does not depend on the
        // window being active on the desktop.
        EXPECT_EQ(form.focusWidget(), k.from) << "moves only after the key was handled";
        // The move is posted as an event and takes effect here, after the key handler has
        // returned.
        QApplication::processEvents();
        EXPECT_EQ(form.focusWidget(), k.to) << int(k.key);
    }

    // A data-aware edit does the same and writes what was typed into its field.
    DataSet ds;
    fillMemory(ds, {{1, QStringLiteral("A"), "1.00", {}}});
    // Created after the loop because it joins the end of the tab order; earlier it would have
    // broken the case where c wraps to a. Enter in it now wraps to a.
    auto* d = new ui::TDBEnterEdit(&form);
    lay->addWidget(d);
    d->setDataField(&ds, QStringLiteral("NAZWA"));
    EXPECT_EQ(d->text(), QStringLiteral("A"));
    d->UseEnter = true;
    d->setFocus();
    // With the old text selected, typing replaces "A" instead of adding to it.
    d->selectAll();
    QTest::keyClicks(d, QStringLiteral("Nowak"));
    QTest::keyClick(d, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form.focusWidget(), a);
    EXPECT_EQ(ds.value(QStringLiteral("NAZWA")).toString(), QStringLiteral("Nowak"));
    // Leaving the edit writes the field but does not post the record, so the dataset is still
    // editing.
    EXPECT_EQ(ds.state(), DataSet::State::Edit);

    // An edit that is not on a window posts nothing.
    ui::TEnterEdit alone;
    alone.UseEnter = true;
    // The event is built by hand so that the navigation function can be called directly and its
    // return value checked.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(ui::PostEnterNavigation(&alone, &enter, true, true));
}
