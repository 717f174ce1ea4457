// Account templates: formatting, completion while typing (the caret, the
// keys that complete in an edit field and in a grid) and template lengths.
#include "tests/masterdata/accounts/AccountsFixture.h"

#include "core/params/InstallationProfile.h"
#include "masterdata/AccountCompletion.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/widgets/DBGrid.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

using accounttest::AccountsTest;

namespace {

// Checks how account numbers are fitted to templates, from the plain functions up to typing in
// widgets. The two templates of SetUp serve all the tests: the beginning of a number selects the
// template, and the template supplies the separator and the length. Formatting and completion are
// tested first as functions on whole texts, then the caret rule, and last the handlers installed
// on an edit field and on a grid, which apply completion key by key.
class TypedAccounts : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        // 201, a separator and five positions; "21" has a template too.
        accountTemplate(QStringLiteral("201"), QStringLiteral("201-XXXXX"));
        accountTemplate(QStringLiteral("21"), QStringLiteral("21-XXX"));
    }
};

TEST_F(TypedAccounts, AccountsAreLaidIntoTheTemplateOfTheirPrefix) {
    struct Case {
        const char* account;
        bool noPadding; // NoAccountPadding: formatting inserts separators only
        bool pads;      // PadsAccountsWhileTyping: completion pads with "0"
        const char* formatted;
        const char* completed;
    } cases[] = {
        {"20112", false, false, "201-12000", "201-12"},
        {"20112", true, true, "201-12", "201-12000"},
        {"2011", false, false, "201-10000", "201-1"},
        // The typed separator falls on the template's: kept once, nothing changes.
        {"201-1", true, false, "201-1", "201-1"},
        {"201-12", false, false, "201-12000", "201-12"},
        // No template for any prefix (and none for the empty prefix): trimmed only.
        {"4001 ", false, false, "4001", "4001 "},
        // Longer than its template: left as it is with padding, else cut and separated.
        {"2010123456789", false, false, "2010123456789", "201-012345"},
        {"2010123456789", true, false, "201-012345", "201-012345"},
        {"", false, false, "", ""},
    };
    // For "20112" the prefix 201 selects 201-XXXXX and leaves "12", which gives 201-12, or
    // 201-12000 when the five positions are padded. Formatting and completion obey separate
    // switches, so one case can pad in the one and not in the other.
    for (const Case& c : cases) {
        // Both switches are set anew in each round because they are global and would otherwise
        // carry over from the case before.
        core::g().NoAccountPadding = c.noPadding;
        core::setProfileOption(QStringLiteral("PadsAccountsWhileTyping"), c.pads);
        const QString account = QString::fromLatin1(c.account);
        EXPECT_EQ(md().FormatAccountByTemplate(account), QString::fromLatin1(c.formatted)) << c.account;
        EXPECT_EQ(md().CompleteAccountByTemplate(account), QString::fromLatin1(c.completed)) << c.account;
    }
}

// The length counts the separator: 201-XXXXX gives 9 and 21-XXX gives 6. "20" is shorter than
// either prefix, so it has no template and gives 0.
TEST_F(TypedAccounts, TemplateLengthsAndSettlementLengths) {
    struct Case {
        const char* account;
        int templateLength;
        int settlementLength;
    } cases[] = {
        {"20112", 9, 9},
        {"21001", 6, 0}, // a template, but no settlement account
        {"4001", 0, 0},
        {"20", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(md().AccountTemplateLength(QString::fromLatin1(c.account)), c.templateLength) << c.account;
        EXPECT_EQ(md().SettlementAccountLength(QString::fromLatin1(c.account)), c.settlementLength)
            << c.account;
    }
}

// A caret at the end follows the text, from 4 to 5 when "2011" becomes "201-1". A caret at 2 stays
// at 2, as the separator goes in behind it.
TEST_F(TypedAccounts, TheCaretStaysAtTheEndOrWhereItWas) {
    struct Case {
        const char* typed;
        int caret;
        const char* text;
        int newCaret;
    } cases[] = {
        {"2011", 4, "201-1", 5},
        {"2011", 2, "201-1", 2},
        {"201-1", 5, "201-1", 5},
    };
    for (const Case& c : cases) {
        const auto done = masterdata::CompleteTypedAccount(md(), QString::fromLatin1(c.typed), c.caret);
        EXPECT_EQ(done.text, QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(done.caret, c.newCaret) << c.typed << " " << c.caret;
    }
}

TEST_F(TypedAccounts, AnEditCompletesAsItIsTypedButNotOnTheAKey) {
    QLineEdit edit;
    masterdata::InstallAccountCompletion(&edit);
    QTest::keyClicks(&edit, QStringLiteral("2011"));
    EXPECT_EQ(edit.text(), QStringLiteral("201-1"));
    EXPECT_EQ(edit.cursorPosition(), 5);

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("201"));
    // The A key only types its letter here. The next key completes the whole text, so the
    // separator missing from "201a" appears with the b.
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(edit.text(), QStringLiteral("201a"));
    QTest::keyClick(&edit, Qt::Key_B);
    EXPECT_EQ(edit.text(), QStringLiteral("201-ab"));

    // A caret inside the text keeps its place.
    edit.setText(QStringLiteral("2012"));
    // Typing 1 after "201" makes "20112" with the caret at 4. The inserted separator does not push
    // it on, so it ends up just behind the separator in "201-12".
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_1);
    EXPECT_EQ(edit.text(), QStringLiteral("201-12"));
    EXPECT_EQ(edit.cursorPosition(), 4);
}

TEST_F(TypedAccounts, AGridCompletesItsAccountColumnsOnTheAKeyToo) {
    // A set in memory with one posted row, which gives the grid a cell to edit. It is declared
    // before the grid and so outlives it.
    data::DataSet ds;
    ds.addFieldDef(QStringLiteral("KONTO_WN"), data::FieldKind::String, 20);
    ds.addFieldDef(QStringLiteral("OPIS"), data::FieldKind::String, 20);
    ds.open();
    ds.append();
    ds.post();
    widgets::DBGrid grid;
    grid.setDataSet(&ds);
    masterdata::InstallAccountCompletion(&grid);
    grid.show();
    // Types into a cell of the first row and returns the text the editor showed before Return
    // closed it.
    const auto typeInto = [&](int column, const QString& text) {
        grid.view()->setCurrentIndex(grid.model()->index(0, column));
        grid.view()->edit(grid.view()->currentIndex());
        auto* editor = grid.view()->viewport()->findChild<QLineEdit*>();
        EXPECT_NE(editor, nullptr);
        // EXPECT_NE reports a missing editor but does not stop, so the lambda has to leave before
        // using it.
        if (!editor) return QString();
        editor->clear();
        QTest::keyClicks(editor, text);
        const QString typed = editor->text();
        QTest::keyClick(editor, Qt::Key_Return);
        // Carries out the deferred deletion of the closed editor now; otherwise the next call
        // could find the old one in the viewport.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return typed;
    };
    // Unlike the edit field, the grid completes at once on the A key.
    EXPECT_EQ(typeInto(0, QStringLiteral("201A")), QStringLiteral("201-A"));
    EXPECT_EQ(core::g().LastCompletedAccount, QStringLiteral("201-A"));
    // Other columns are not accounts.
    EXPECT_EQ(typeInto(1, QStringLiteral("2011")), QStringLiteral("2011"));
}

} // namespace
