// Numbers typed as a person types them: a click into a field that shows a
// number and the typing replace it, digits never merge into the number shown,
// an empty number cell of a grid is no number, and Enter presses the button
// that has the focus.
#include "tests/support/DataTestSupport.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridNewRows.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using data::DataSet;
using namespace datatest;

namespace {

// A window with a field the focus starts in and the number field under test.
struct NumberForm {
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* number;

    explicit NumberForm(QLineEdit* edit) : number(edit) {
        number->setParent(&window);
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(first);
        lay->addWidget(number);
        window.resize(300, 100);
        window.show();
        QApplication::setActiveWindow(&window);
        first->setFocus();
        QApplication::processEvents();
    }
};

TEST(NumberEntry, AClickIntoAShownNumberAndTypingGiveWhatWasTyped) {
    struct Case {
        const char* kind;
        bool amount; // the amount edit, else a plain edit (quantities, rates, percents)
        const char* shown;
        bool clickAtEnd; // where the mouse falls: after the digits, else the middle of the field
    } cases[] = {
        {"amount", true, "0.00", false},     {"amount", true, "0.00", true},
        {"amount", true, "1 234.50", false}, {"quantity", false, "0.000", false},
        {"rate", false, "0.0000", true},     {"percent", false, "0.00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " showing " + c.shown +
                     (c.clickAtEnd ? ", click at its end" : ""));
        QLineEdit* edit = c.amount ? new widgets::CurrencyEdit : new QLineEdit;
        NumberForm form(edit);
        edit->setText(QString::fromLatin1(c.shown));
        const QPoint at =
            c.clickAtEnd ? QPoint(edit->width() - 4, edit->height() / 2) : edit->rect().center();
        QTest::mouseClick(edit, Qt::LeftButton, {}, at);
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("500.00"));
        EXPECT_EQ(edit->text(), QStringLiteral("500.00"));
        if (c.amount) {
            QTest::keyClick(edit, Qt::Key_Tab);
            auto v = static_cast<widgets::CurrencyEdit*>(edit)->value();
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(v->toString(), QStringLiteral("500.00"));
        }
    }
}

// Whatever puts the cursor among the digits, the first key typed after
// coming in starts a new amount; keys the amount cannot take are refused.
TEST(NumberEntry, AnAmountNeverTakesTypedDigitsIntoTheOneShown) {
    struct Case {
        const char* what;
        std::function<void(widgets::CurrencyEdit&)> bringIn;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"a second click puts the cursor before the digits",
         [](widgets::CurrencyEdit& e) {
             QTest::mouseClick(&e, Qt::LeftButton, {}, e.rect().center());
             QTest::mouseClick(&e, Qt::LeftButton, {}, QPoint(e.width() - 30, e.height() / 2));
         },
         "7", "7.00"},
        {"the window puts the cursor at the start",
         [](widgets::CurrencyEdit& e) {
             e.setFocus(Qt::OtherFocusReason);
             e.setCursorPosition(0);
         },
         "250.00", "250.00"},
        {"a second decimal point", [](widgets::CurrencyEdit& e) { e.setFocus(Qt::TabFocusReason); }, "5..5",
         "5.50"},
        {"a third decimal", [](widgets::CurrencyEdit& e) { e.setFocus(Qt::TabFocusReason); }, "12.345",
         "12.34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* edit = new widgets::CurrencyEdit;
        NumberForm form(edit);
        edit->setValue(core::Money::parse(QStringLiteral("1234.50")).value());
        c.bringIn(*edit);
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_TRUE(edit->value().has_value()) << edit->text().toStdString();
        EXPECT_EQ(edit->value()->toString(), QString::fromLatin1(c.stored));
    }
}

// A new row of a grid whose number column the user tabs over without typing:
// the cell stays empty (null), nothing is reported, and the next cell takes
// what is typed into it.
TEST(NumberEntry, TabbingOverAnEmptyNumberCellOfANewRowKeepsItEmpty) {
    core::ScopedScriptedInteraction ui;
    DataSet ds;
    fillMemory(ds, {{1, QStringLiteral("pierwszy"), "1.00", {}}});
    QWidget window;
    auto* lay = new QVBoxLayout(&window);
    auto* grid = new widgets::DBGrid(&window);
    lay->addWidget(grid);
    grid->setDataSet(&ds);
    grid->setColumns({{QStringLiteral("NAZWA")}, {QStringLiteral("KOD")}, {QStringLiteral("KWOTA")}});
    grid->setReadOnly(false);
    widgets::TakeNewRows(*grid);
    window.resize(500, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    QTableView* view = grid->view();
    view->setFocus();
    view->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Insert);
    ASSERT_EQ(ds.state(), DataSet::State::Insert);

    // Key by key into what has the focus: the first key opens the cell's editor.
    const auto typeKeys = [](const QString& text) {
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    };
    // The name, Tab over the number (its editor opens empty), the amount.
    typeKeys(QStringLiteral("bank"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeKeys(QStringLiteral("12.50"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_EQ(ui.messages(), QStringList());
    const int row = ds.recNo();
    EXPECT_EQ(ds.valueAt(row, ds.fieldIndex(QStringLiteral("NAZWA"))).toString(), QStringLiteral("bank"));
    EXPECT_TRUE(ds.valueAt(row, ds.fieldIndex(QStringLiteral("KOD"))).isNull());
    EXPECT_EQ(ds.valueAt(row, ds.fieldIndex(QStringLiteral("KWOTA"))).toString(), QStringLiteral("12.50"));
}

// Enter on a push button with the focus presses it once, in a window of the
// MDI kind and in dialogs whether or not their buttons are default ones.
TEST(NumberEntry, EnterPressesTheFocusedButtonOnce) {
    struct Case {
        const char* what;
        bool dialog;
        bool autoDefault;
    } cases[] = {{"a plain window", false, false},
                 {"a dialog whose buttons are not default ones", true, false},
                 {"a dialog with default buttons", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> window(c.dialog ? new QDialog : new QWidget);
        auto* edit = new QLineEdit(window.get());
        auto* other = new QPushButton(QStringLiteral("&Inny"), window.get());
        auto* save = new QPushButton(QStringLiteral("&Zapisz"), window.get());
        auto* lay = new QVBoxLayout(window.get());
        lay->addWidget(edit);
        lay->addWidget(other);
        lay->addWidget(save);
        for (QPushButton* b : {other, save})
            b->setAutoDefault(c.autoDefault);
        int saved = 0, others = 0;
        QObject::connect(save, &QPushButton::clicked, [&] { ++saved; });
        QObject::connect(other, &QPushButton::clicked, [&] { ++others; });
        window->show();
        QApplication::setActiveWindow(window.get());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), save);
        QTest::keyClick(save, Qt::Key_Return);
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(others, 0);
        QTest::keyClick(save, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(saved, 2);
    }
}

} // namespace
