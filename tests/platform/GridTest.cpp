// The grid over a dataset: rows read as the view needs them, totals from the
// server, tick columns bound to row marks, date and currency editors.
#include "tests/support/DataTestSupport.h"

#include "platform/data/DateMask.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridNewRows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using data::DataSet;
using namespace datatest;

namespace {

class GridDb : public testsupport::DbTest {
protected:
    void TearDown() override {
        ds_.reset();
        tr_.reset();
        testsupport::DbTest::TearDown();
    }
    DataSet& dataSet(const QString& sql) {
        tr_ = std::make_unique<fb::Transaction>(dm().IBDatabaseZORV());
        ds_ = std::make_unique<DataSet>();
        ds_->setDatabase(&dm().IBDatabaseZORV(), tr_.get());
        ds_->setSql(sql);
        return *ds_;
    }
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<DataSet> ds_;
};

} // namespace

TEST_F(GridDb, AGridOverALongQueryReadsOnePageAndTakesItsTotalFromTheServer) {
    exec(QStringLiteral(
        "CREATE TABLE DUZA (ID INTEGER NOT NULL PRIMARY KEY, KWOTA NUMERIC(12,2), NAZWA VARCHAR(20))"));
    exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100000) DO BEGIN "
        "INSERT INTO DUZA VALUES (:I, MOD(:I, 997) * 1.01 - 250.37, 'W' || :I); I = I + 1; END END"));
    DataSet& ds = dataSet(QStringLiteral("SELECT ID, NAZWA, KWOTA FROM DUZA ORDER BY ID"));
    ds.setPageSize(100);
    widgets::DBGrid grid;
    grid.setDataSet(&ds);
    widgets::GridColumn kwota(QStringLiteral("KWOTA"), QStringLiteral("Kwota"));
    kwota.summed = true;
    grid.setColumns({{QStringLiteral("ID")}, {QStringLiteral("NAZWA")}, kwota});
    grid.resize(500, 400);
    grid.show();
    ds.open();
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_LE(ds.fetchCounter(), ds.pageSize());
    EXPECT_GT(ds.fetchCounter(), 0);
    EXPECT_EQ(grid.model()->rowCount(), ds.fetchedCount());
    const fb::Value serverSum = scalar(QStringLiteral("SELECT SUM(KWOTA) FROM DUZA"));
    EXPECT_EQ(grid.total(2).toDecimal(), serverSum.toDecimal());
    EXPECT_EQ(grid.total(0), fb::Value()); // not a summed column
    EXPECT_LE(ds.fetchCounter(), ds.pageSize());

    // Scrolling to the end lets the view ask for more.
    grid.view()->scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(grid.model()->rowCount(), 100);
    EXPECT_EQ(grid.model()->rowCount(), ds.fetchedCount());
}

TEST_F(GridDb, TickColumnsMarkRowsAndEditedCellsReachTheTotal) {
    exec(
        QStringLiteral("CREATE TABLE POZ (ID INTEGER NOT NULL PRIMARY KEY, KWOTA NUMERIC(12,2), DATA DATE)"));
    exec(QStringLiteral("INSERT INTO POZ VALUES (1, 10.10, '2024-01-01')"));
    exec(QStringLiteral("INSERT INTO POZ VALUES (2, 20.20, '2024-01-02')"));
    exec(QStringLiteral("INSERT INTO POZ VALUES (3, 30.30, NULL)"));
    DataSet& ds = dataSet(QStringLiteral("SELECT ID, KWOTA, DATA FROM POZ ORDER BY ID"));
    ds.setModifySql(QStringLiteral("UPDATE POZ SET KWOTA = :KWOTA, DATA = :DATA WHERE ID = :OLD_ID"));
    widgets::DBGrid grid;
    grid.setDataSet(&ds);
    widgets::GridColumn tick;
    tick.tick = true;
    widgets::GridColumn kwota(QStringLiteral("KWOTA"));
    kwota.summed = true;
    grid.setColumns({tick, {QStringLiteral("ID")}, kwota, {QStringLiteral("DATA")}});
    ds.open();
    widgets::DataSetModel* m = grid.model();
    EXPECT_EQ(grid.footerText(2), QStringLiteral("60.60"));
    // The central module's display formats: amounts grouped, no date shown as a blank.
    EXPECT_EQ(m->data(m->index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("01.01.2024"));
    EXPECT_EQ(m->data(m->index(2, 3), Qt::DisplayRole).toString(), QStringLiteral(" "));
    EXPECT_EQ(ds.field(0).displayWidth, 8);

    ASSERT_TRUE(m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(ds.isMarkedAt(1));
    EXPECT_EQ(m->data(m->index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);

    // The grid's editors: the currency edit reads "1 234,5" and the date edit its fixed shape.
    const QModelIndex cell = m->index(2, 2);
    QStyleOptionViewItem opt;
    std::unique_ptr<QWidget> editor(
        grid.view()->itemDelegate()->createEditor(grid.view()->viewport(), opt, cell));
    auto* money = qobject_cast<widgets::CurrencyEdit*>(editor.get());
    ASSERT_NE(money, nullptr);
    grid.view()->itemDelegate()->setEditorData(money, cell);
    EXPECT_EQ(money->text(), QStringLiteral("30.30"));
    money->setText(QStringLiteral("1 234,5"));
    grid.view()->itemDelegate()->setModelData(money, m, cell);
    tr_->commitRetaining();
    EXPECT_EQ(scalar(QStringLiteral("SELECT KWOTA FROM POZ WHERE ID = 3")).toString(),
              QStringLiteral("1234.50"));
    EXPECT_EQ(grid.footerText(2), QStringLiteral("1 264.80"));
    EXPECT_EQ(m->data(cell, Qt::DisplayRole).toString(), QStringLiteral("1 234.50"));

    const QModelIndex dateCell = m->index(2, 3);
    std::unique_ptr<QWidget> dateEditor(
        grid.view()->itemDelegate()->createEditor(grid.view()->viewport(), opt, dateCell));
    auto* date = qobject_cast<widgets::DateEdit*>(dateEditor.get());
    ASSERT_NE(date, nullptr);
    date->setText(QStringLiteral("29.02.2024"));
    grid.view()->itemDelegate()->setModelData(date, m, dateCell);
    tr_->commitRetaining();
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA FROM POZ WHERE ID = 3")).toDate(), QDate(2024, 2, 29));

    // A date that is not one is refused with a message and changes nothing.
    date->setText(QStringLiteral("31.02.2024"));
    grid.view()->itemDelegate()->setModelData(date, m, dateCell);
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(ds.valueAt(2, 2).toDate(), QDate(2024, 2, 29));
}

// A field's own mask shapes what is typed, in the grid's editor and in an
// edit bound to it; a masked edit cleared to its separators stores no value.
TEST_F(GridDb, AFieldsMaskShapesItsGridEditorAndItsBoundEdit) {
    exec(QStringLiteral("CREATE TABLE ADR (ID INTEGER NOT NULL PRIMARY KEY, KODP VARCHAR(6), DATA DATE)"));
    exec(QStringLiteral("INSERT INTO ADR VALUES (1, '00-950', '2024-01-01')"));
    DataSet& ds = dataSet(QStringLiteral("SELECT ID, KODP, DATA FROM ADR"));
    ds.setModifySql(QStringLiteral("UPDATE ADR SET KODP = :KODP, DATA = :DATA WHERE ID = :OLD_ID"));
    ds.open();
    ds.fieldByName(QStringLiteral("KODP")).editMask = QStringLiteral("99-999;_");
    ds.fieldByName(QStringLiteral("DATA")).editMask = data::dateTypingMask();
    widgets::DBGrid grid;
    grid.setDataSet(&ds);
    widgets::DataSetModel* m = grid.model();
    QStyleOptionViewItem opt;
    for (int column : {1, 2}) {
        std::unique_ptr<QWidget> editor(
            grid.view()->itemDelegate()->createEditor(grid.view()->viewport(), opt, m->index(0, column)));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(line, nullptr) << column;
        EXPECT_EQ(line->inputMask(), ds.field(column).editMask) << column;
    }

    widgets::DBEdit date;
    date.setDataField(&ds, QStringLiteral("DATA"));
    EXPECT_EQ(date.inputMask(), QStringLiteral("99.99.9999;_"));
    EXPECT_EQ(date.text(), QStringLiteral("01.01.2024"));
    date.setText(QString());
    ASSERT_TRUE(date.updateRecord());
    ds.post();
    tr_->commitRetaining();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT DATA FROM ADR WHERE ID = 1")).isNull());
    EXPECT_TRUE(ui().messages().isEmpty());
}

// New rows as a user makes them in a grid that takes them: Down on the last
// row and Insert start one, the first typed cell writes it, one left
// untouched (Escape, or moved off) leaves nothing behind; a read-only grid,
// or one that takes no new rows, starts none.
TEST_F(GridDb, InsertAndDownPastTheLastRowStartANewRowThatTypingWrites) {
    exec(QStringLiteral("CREATE TABLE NB (NR INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(20))"));
    exec(QStringLiteral("INSERT INTO NB VALUES (1, 'Pierwszy')"));
    DataSet& ds = dataSet(QStringLiteral("SELECT NR, NAZWA FROM NB ORDER BY NR"));
    ds.setInsertSql(QStringLiteral("INSERT INTO NB (NR, NAZWA) VALUES (:NR, :NAZWA)"));
    ds.setModifySql(QStringLiteral("UPDATE NB SET NR = :NR, NAZWA = :NAZWA WHERE NR = :OLD_NR"));
    widgets::DBGrid grid;
    grid.setDataSet(&ds);
    grid.setColumns({{QStringLiteral("NR")}, {QStringLiteral("NAZWA")}});
    grid.setReadOnly(false);
    widgets::TakeNewRows(grid);
    ds.open();
    grid.resize(400, 300);
    grid.show();
    QApplication::setActiveWindow(&grid);
    QTableView* view = grid.view();
    view->setFocus();
    view->setCurrentIndex(grid.model()->index(0, 0));
    const auto typeInCell = [&](const QString& text) {
        QTest::keyClicks(view, text.left(1)); // the first key opens the cell's editor
        QWidget* editor = view->indexWidget(view->currentIndex());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits Enter's value queued
    };
    const auto stored = [&] {
        tr_->commitRetaining();
        QStringList out;
        fb::Transaction tr(dm().IBDatabaseZORV());
        tr.start();
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT NR, NAZWA FROM NB ORDER BY NR"));
        q.open();
        for (; !q.eof(); q.next())
            out << q.field(0).toString() + u'|' + q.field(1).toString().trimmed();
        return out;
    };

    // Down on the last row: a new row; Escape drops it untouched.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    EXPECT_EQ(view->currentIndex().row(), 1);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(ds.state(), DataSet::State::Browse);

    // Typed into: the number writes the row, the name goes to the same row.
    QTest::keyClick(view, Qt::Key_Down);
    typeInCell(QStringLiteral("2"));
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    QTest::keyClick(view, Qt::Key_Right);
    typeInCell(QStringLiteral("Drugi"));
    EXPECT_EQ(stored(), (QStringList{"1|Pierwszy", "2|Drugi"}));
    EXPECT_TRUE(ui().messages().isEmpty());

    // Insert on the first row puts a row before it; moving off it untouched drops it.
    view->setCurrentIndex(grid.model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(ds.value(QStringLiteral("NR")).toInt(), 1);
    EXPECT_EQ(view->currentIndex().row(), ds.recNo());
    EXPECT_EQ(stored(), (QStringList{"1|Pierwszy", "2|Drugi"}));

    // A row the server refuses says why and leaves nothing.
    view->setCurrentIndex(grid.model()->index(1, 1));
    QTest::keyClick(view, Qt::Key_Down);
    typeInCell(QStringLiteral("Bez numeru"));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(stored(), (QStringList{"1|Pierwszy", "2|Drugi"}));

    // No new rows in a read-only grid, nor in one that takes none.
    grid.setReadOnly(true);
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    widgets::DBGrid plain;
    plain.setDataSet(&ds);
    plain.setReadOnly(false);
    QTest::keyClick(plain.view(), Qt::Key_Insert);
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(plain.model()->rowCount(), 2);
}

TEST(CurrencyEdit, ReadsAmountsAsTyped) {
    struct Case {
        const char* typed;
        std::optional<qint64> cents;
    } cases[] = {
        {"1 234,56", 123456}, {"-12.3", -1230}, {"0", 0},
        {"", std::nullopt},   {"12,345", 1235}, {"abc", std::nullopt},
    };
    widgets::CurrencyEdit e;
    for (const Case& c : cases) {
        e.setText(QString::fromUtf8(c.typed));
        auto v = e.value();
        ASSERT_EQ(v.has_value(), c.cents.has_value()) << c.typed;
        if (v) {
            EXPECT_EQ(v->cents(), *c.cents) << c.typed;
        }
    }
    e.setValue(core::Money::fromCents(-123456789));
    EXPECT_EQ(e.text(), QStringLiteral("-1 234 567.89"));
}

// The window puts the cursor into an amount that shows 0.00 (as the invoice's
// amount panel does): the amount typed replaces it, the validator refusing
// nothing; a click into it selects what is shown, as Tab does.
TEST(CurrencyEdit, AnAmountTypedReplacesTheOneShownWhenTheWindowGivesTheFocus) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* amount = new widgets::CurrencyEdit(&window);
    amount->move(0, 40);
    amount->setValue(core::Money());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    amount->setFocus();
    QTest::keyClicks(amount, QStringLiteral("1000.00"));
    ASSERT_TRUE(amount->value().has_value());
    EXPECT_EQ(amount->value()->cents(), 100000);
    other->setFocus();
    EXPECT_EQ(amount->text(), QStringLiteral("1 000.00"));
    QTest::mouseClick(amount, Qt::LeftButton, Qt::NoModifier, QPoint(2, amount->height() / 2));
    EXPECT_EQ(amount->selectedText(), QStringLiteral("1 000.00"));
}

// A column that holds a one-letter code stores what is typed in upper case;
// without the mark a column stores the text as typed.
TEST(GridColumns, AnUpperCaseColumnStoresWhatIsTypedInUpperCase) {
    for (const bool upper : {true, false}) {
        DataSet ds;
        fillMemory(ds, {{1, QStringLiteral("N"), "10.00", {}}});
        widgets::DataSetModel m;
        m.setDataSet(&ds);
        widgets::GridColumn code(QStringLiteral("NAZWA"));
        code.upperCase = upper;
        m.setColumns({{QStringLiteral("KOD")}, code});
        ASSERT_TRUE(m.setData(m.index(0, 1), QStringLiteral("t"), Qt::EditRole));
        EXPECT_EQ(ds.valueAt(0, ds.fieldIndex(QStringLiteral("NAZWA"))).toString(),
                  upper ? QStringLiteral("T") : QStringLiteral("t"));
    }
}

// A row's background takes the place of its columns' colours on that row;
// other rows keep them. Text colour and background are rules of their own.
TEST(GridColours, RowBackgroundOverColumnColours) {
    DataSet ds;
    fillMemory(ds, {{1, QStringLiteral("ma konto"), "10.00", {}}, {2, QString(), "20.00", {}}});
    widgets::DataSetModel m;
    m.setDataSet(&ds);
    widgets::GridColumn kod(QStringLiteral("KOD"));
    kod.color = Qt::yellow;
    m.setColumns({kod, {QStringLiteral("NAZWA")}});
    m.setRowBackground([](const DataSet& d, int row) {
        return d.valueAt(row, d.fieldIndex(QStringLiteral("NAZWA"))).toString().isEmpty()
                   ? QColor(Qt::lightGray)
                   : QColor();
    });
    m.setRowTextColor([](const DataSet&, int row) { return row == 0 ? QColor(Qt::red) : QColor(); });
    const auto background = [&](int row, int col) { return m.data(m.index(row, col), Qt::BackgroundRole); };
    EXPECT_EQ(background(0, 0).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(background(0, 1).isValid());
    EXPECT_EQ(background(1, 0).value<QColor>(), QColor(Qt::lightGray));
    EXPECT_EQ(background(1, 1).value<QColor>(), QColor(Qt::lightGray));
    EXPECT_EQ(m.data(m.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m.data(m.index(1, 1), Qt::ForegroundRole).isValid());
}

// A grid without explicit columns shows the dataset's visible fields. A field
// hidden once the dataset is open (as the windows format their lists after
// opening them) leaves the grid when the grid is told; the columns that stay
// keep what was set on them, the current row stays where it was, and a field
// shown again comes back.
TEST(GridColumns, FieldsHiddenAfterOpeningLeaveAGridWithoutExplicitColumns) {
    DataSet ds;
    fillMemory(ds, {{1, QStringLiteral("A"), "10.00", {}}, {2, QStringLiteral("B"), "20.00", {}}});
    widgets::DBGrid grid;
    grid.setDataSet(&ds);
    const auto titles = [&grid] {
        QStringList out;
        for (int c = 0; c < grid.columnCount(); ++c)
            if (!grid.view()->isColumnHidden(c))
                out << grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return out;
    };
    ASSERT_EQ(titles(), (QStringList{"KOD", "NAZWA", "KWOTA", "DATA"}));
    grid.column(1).title = QStringLiteral("Nazwa kontrahenta");
    ds.moveTo(1);
    grid.setSelectedField(QStringLiteral("NAZWA"));

    ds.fieldByName(QStringLiteral("KOD")).visible = false;
    ds.fieldByName(QStringLiteral("DATA")).visible = false;
    grid.columnsChanged();
    EXPECT_EQ(titles(), (QStringList{"Nazwa kontrahenta", "KWOTA"}));
    EXPECT_EQ(grid.view()->currentIndex().row(), 1);
    EXPECT_EQ(grid.selectedField(), QStringLiteral("NAZWA"));

    ds.fieldByName(QStringLiteral("KOD")).visible = true;
    grid.columnsChanged();
    EXPECT_EQ(titles(), (QStringList{"KOD", "Nazwa kontrahenta", "KWOTA"}));
    EXPECT_EQ(grid.selectedField(), QStringLiteral("NAZWA")) << "the current cell keeps its field";
}
