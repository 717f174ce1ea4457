// What a user types into data-aware widgets reaches the row it was typed
// for: an edit whose window reshapes the typed text, and a grid cell left
// with Enter.
#include "tests/support/DataTestSupport.h"

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using data::DataSet;
using namespace datatest;

namespace {

// A window with two edits bound to one row; the first upper-cases what is
// typed into it, as the register list does with its codes.
struct UpperCaseForm {
    QWidget window;
    widgets::DBEdit* name = new widgets::DBEdit(&window);
    widgets::DBEdit* code = new widgets::DBEdit(&window);

    explicit UpperCaseForm(DataSet& ds) {
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(name);
        lay->addWidget(code);
        QObject::connect(name, &QLineEdit::textEdited, name, [this](const QString& t) {
            const int pos = name->cursorPosition();
            name->setText(t.toUpper());
            name->setCursorPosition(pos);
        });
        name->setDataField(&ds, QStringLiteral("NAZWA"));
        code->setDataField(&ds, QStringLiteral("KOD"));
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

TEST(TypedEntry, AnEditStoresTheTextItsWindowReshapedFromTheTyping) {
    struct Case {
        const char* what;
        Qt::Key leaveBy;
    } cases[] = {{"left with Tab", Qt::Key_Tab}, {"confirmed with Enter", Qt::Key_Return}};
    for (const Case& c : cases) {
        DataSet ds;
        fillMemory(ds, {{1, QStringLiteral("stary"), "1.00", {}}, {2, QStringLiteral("drugi"), "2.00", {}}});
        UpperCaseForm form(ds);
        form.name->setFocus();
        QTest::keyClick(form.name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.name, QStringLiteral("kasa pln"));
        ASSERT_EQ(form.name->text(), QStringLiteral("KASA PLN")) << c.what;
        QTest::keyClick(form.name, c.leaveBy);
        EXPECT_EQ(ds.value(QStringLiteral("NAZWA")).toString(), QStringLiteral("KASA PLN")) << c.what;

        // Typing on in the next edit of the row keeps what the first one wrote.
        form.code->setFocus();
        QTest::keyClick(form.code, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.code, QStringLiteral("7"));
        QTest::keyClick(form.code, c.leaveBy);
        ds.post();
        EXPECT_EQ(ds.value(QStringLiteral("NAZWA")).toString(), QStringLiteral("KASA PLN")) << c.what;
        EXPECT_EQ(ds.value(QStringLiteral("KOD")).toInt(), 7) << c.what;
        EXPECT_EQ(form.name->text(), QStringLiteral("KASA PLN")) << c.what;
    }
}

TEST(TypedEntry, AnEditOnlyShowingTheRowWritesNothing) {
    DataSet ds;
    fillMemory(ds, {{1, QStringLiteral("stary"), "1.00", {}}, {2, QStringLiteral("drugi"), "2.00", {}}});
    UpperCaseForm form(ds);
    // Shown, moved to another row, entered and left: nothing was typed.
    form.name->setFocus();
    ds.next();
    EXPECT_EQ(form.name->text(), QStringLiteral("drugi"));
    QTest::keyClick(form.name, Qt::Key_Tab);
    QTest::keyClick(form.name, Qt::Key_Return);
    EXPECT_EQ(ds.state(), DataSet::State::Browse);

    // Typed into and then shown afresh (the edit cancelled): leaving writes nothing.
    form.name->setFocus();
    QTest::keyClicks(form.name, QStringLiteral("x"));
    ds.edit();
    ds.cancel();
    EXPECT_EQ(form.name->text(), QStringLiteral("drugi"));
    QTest::keyClick(form.name, Qt::Key_Tab);
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(column(ds, QStringLiteral("NAZWA")),
              (QStringList{QStringLiteral("stary"), QStringLiteral("drugi")}));
}

// What a window that watches the grid sees when Enter reaches it: the row and
// the typed column's value; then it moves on to the next row, as windows that
// take a row with Enter do.
struct EnterWatcher : QObject {
    DataSet* ds = nullptr;
    QString field;
    int row = -1;
    QString value;
    bool editorOpen = true;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* view = static_cast<QTableView*>(o);
        row = ds->recNo();
        value = ds->value(field).toString();
        editorOpen = view->indexWidget(view->currentIndex()) != nullptr;
        ds->next();
        return true;
    }
};

QStringList* qtWarnings = nullptr;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (qtWarnings && type != QtDebugMsg && type != QtInfoMsg) qtWarnings->append(text);
}

TEST(TypedEntry, EnterInAGridCellPutsTheValueInItsRowBeforeTheWindowActs) {
    struct Case {
        const char* field;
        int column;
        const char* typed;
        const char* stored;
    } cases[] = {{"KWOTA", 2, "1230", "1230.00"}, {"NAZWA", 1, "zakup", "zakup"}};
    for (const Case& c : cases) {
        const QString field = QString::fromLatin1(c.field);
        DataSet ds;
        fillMemory(ds, {{1, QStringLiteral("brutto"), "0.00", {}}, {2, QStringLiteral("netto"), "0.00", {}}});
        QWidget window;
        auto* lay = new QVBoxLayout(&window);
        auto* grid = new widgets::DBGrid(&window);
        lay->addWidget(grid);
        grid->setDataSet(&ds);
        grid->setColumns({{QStringLiteral("KOD")}, {QStringLiteral("NAZWA")}, {QStringLiteral("KWOTA")}});
        grid->setReadOnly(false);
        EnterWatcher watcher;
        watcher.ds = &ds;
        watcher.field = field;
        grid->view()->installEventFilter(&watcher);
        window.show();
        QApplication::setActiveWindow(&window);
        grid->view()->setFocus();
        grid->view()->setCurrentIndex(grid->model()->index(0, c.column));

        QStringList warnings;
        qtWarnings = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
        // The first key opens the cell's editor, the rest go into it.
        const QString typed = QString::fromLatin1(c.typed);
        QTest::keyClicks(grid->view(), typed.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid->view()) << c.field;
        ASSERT_TRUE(grid->view()->isAncestorOf(editor)) << c.field;
        QTest::keyClicks(editor, typed.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        qInstallMessageHandler(previous);
        qtWarnings = nullptr;

        EXPECT_EQ(watcher.row, 0) << c.field;
        EXPECT_EQ(watcher.value, QString::fromLatin1(c.stored)) << c.field;
        EXPECT_FALSE(watcher.editorOpen) << c.field;
        EXPECT_EQ(ds.state(), DataSet::State::Browse) << c.field;
        EXPECT_EQ(ds.recNo(), 1) << c.field;
        EXPECT_EQ(ds.valueAt(0, ds.fieldIndex(field)).toString(), QString::fromLatin1(c.stored)) << c.field;
        const QString untouched = field == u"KWOTA" ? QStringLiteral("0.00") : QStringLiteral("netto");
        EXPECT_EQ(ds.valueAt(1, ds.fieldIndex(field)).toString(), untouched) << c.field;
        EXPECT_TRUE(grid->view()->hasFocus()) << c.field;
        EXPECT_TRUE(warnings.isEmpty()) << c.field << " " << warnings.join(u'\n').toStdString();
    }
}

} // namespace
