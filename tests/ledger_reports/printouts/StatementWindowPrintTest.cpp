// The statement window prints: with "Wydruk do XLS" left unticked each of its
// statements goes to the preview (the page texts compared with reviewed
// references), and the lengths of the extra subtotals are offered again once
// the window was closed and opened anew.
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "ledger_reports/windows/fWSaldaObroty.h"
#include "tests/ledger_reports/printouts/JournalFixture.h"
#include "tests/support/typing/Typing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace journaltest {
namespace {

using ledger_reports::TfmWSaldaObroty;

// The window under test is reached through TfmWSaldaObroty::instance(), one shared pointer that
// open() reads back after the menu call and TearDown() deletes. Tests in this class therefore work
// on one window at a time and have to close it before a fresh one can be opened.
class StatementWindowPrint : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        chart(QStringLiteral("100"), QStringLiteral("Kasa"));
        chart(QStringLiteral("201"), QStringLiteral("Rozrachunki z odbiorcami"));
        chart(QStringLiteral("402"), QStringLiteral("Usługi obce"));
        // Cash: the year's opening balance and January's turnover carried into May.
        line(1, 0, QStringLiteral("100"), 400000, 0);
        line(1, 7, QStringLiteral("100"), 100000, 0);
        balance(QStringLiteral("100"), 1, QStringLiteral("B"), 400000, 0, 100000, 0);
        // May opens with what January left: 400000 of opening balance plus 100000 of turnover
        // gives 500000. Changing a January amount means changing this line and the May balance
        // below it too.
        line(5, 0, QStringLiteral("100"), 500000, 0);
        line(5, 7, QStringLiteral("100"), 200000, 50000);
        balance(QStringLiteral("100"), 5, QStringLiteral("B"), 500000, 0, 200000, 50000);
        // May's settlements and costs.
        const struct {
            const char* account;
            const char* type;
            int reg;
            qint64 debit, credit;
        } may[] = {{"201-001-1", "R", 7, 30000, 0},
                   {"201-001-2", "R", 3, 0, 10000},
                   {"201-002-1", "R", 7, 0, 170000},
                   {"402-01", "B", 7, 30000, 0},
                   {"402-02", "B", 3, 0, 10000}};
        // Each entry feeds both a ledger line and a balance with the same amounts, so printouts
        // built from either source agree. The opening amounts are zero, which leaves May's
        // turnover as the whole balance of these accounts.
        for (const auto& m : may) {
            line(5, m.reg, QString::fromLatin1(m.account), m.debit, m.credit);
            balance(QString::fromLatin1(m.account), 5, QString::fromLatin1(m.type), 0, 0, m.debit, m.credit);
        }
    }
    void TearDown() override {
        // A test stopped by a failed ASSERT leaves its window open, so it is removed here, before
        // the base fixture is taken down. After a normal close instance() is null and the delete
        // does nothing.
        delete TfmWSaldaObroty::instance();
        JournalTest::TearDown();
    }
    // Goes through the menu entry, with kind as its argument, instead of constructing the window.
    // A failed menu call is recorded without stopping, so the result can be null and callers
    // assert on it before use.
    TfmWSaldaObroty* open(int kind) {
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("ShowTurnoverStatement"), {kind}));
        TfmWSaldaObroty* w = TfmWSaldaObroty::instance();
        if (w) typing::activate(w);
        return w;
    }
    // Types over the text of the edit named so.
    static void retype(TfmWSaldaObroty* w, const QString& edit, const QString& text) {
        // An ASSERT in a helper returns from the helper alone: if the edit can't be focused, the
        // failure is recorded, nothing is typed and the calling test carries on.
        ASSERT_NE(typing::focusOn(edit, w), nullptr);
        typing::retype(text, w);
    }
};

TEST_F(StatementWindowPrint, EachStatementPrintsWithTheSpreadsheetBoxUnticked) {
    const struct Case {
        const char* name;
        int kind;
        std::function<void(TfmWSaldaObroty*)> options;
        QStringList answers;
        QString reference;
    } cases[] = {
        {"poziomy",
         1,
         [](TfmWSaldaObroty* w) {
             typing::pressButton(QStringLiteral("ODDZIELNIE"), w);
             // Seven characters of pattern group by the first seven of the account, so 201-001-1
             // and 201-001-2 fall together under 201-001.
             retype(w, QStringLiteral("edSuma2"), QStringLiteral("XXX-XXX"));
             retype(w, QStringLiteral("edSuma3"), QString());
         },
         {"1"},
         QStringLiteral("window-horizontal.txt")},
        {"pionowy",
         1,
         [](TfmWSaldaObroty* w) {
             typing::pressButton(QStringLiteral("PIONOWY"), w);
             typing::pressButton(QStringLiteral("TAK"), w);
             typing::pressButton(QStringLiteral("DATA"), w);
         },
         {"1"},
         QStringLiteral("window-vertical.txt")},
        {"salda", 7, [](TfmWSaldaObroty*) {}, {}, QStringLiteral("window-balances.txt")},
        {"sumy", 3, [](TfmWSaldaObroty*) {}, {}, QStringLiteral("window-monthly-sums.txt")},
    };
    // The cases run in one test on the same data, so each must close its window before the next
    // opens. A failed ASSERT ends the whole loop, not just its own case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmWSaldaObroty* w = open(c.kind);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->CbXLS()->isEnabled());
        EXPECT_FALSE(w->CbXLS()->isChecked());
        c.options(w);
        // Cleared once the options are set, so that the checks on messages and dialogs below see
        // just what the print run raises. The answers are queued after this.
        ui().clear();
        for (const QString& a : c.answers)
            ui().answerInput(a);
        // The list of printouts keeps growing from case to case, hence the comparison with the
        // size before the button was pressed.
        const size_t before = printed.size();
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Przygotowanie danych"), w));
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
        ASSERT_EQ(printed.size(), before + 1) << "one printout previewed";
        EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Modal).isEmpty()) << "no export dialog";
        EXPECT_TRUE(matches(c.reference));
        EXPECT_TRUE(w->btnPrzygotuj()->isEnabled());
        typing::pressButton(QStringLiteral("&Wyjście"), w);
        typing::settle();
        EXPECT_EQ(TfmWSaldaObroty::instance(), nullptr);
    }
}

TEST_F(StatementWindowPrint, TheSubtotalLengthsOfAPrintedStatementSurviveClosingTheWindow) {
    TfmWSaldaObroty* w = open(1);
    ASSERT_NE(w, nullptr);
    // Nothing stored yet: no extra subtotals are proposed.
    EXPECT_EQ(w->edSuma2()->text(), QString());
    EXPECT_EQ(w->edSuma3()->text(), QString());
    typing::pressButton(QStringLiteral("ODDZIELNIE"), w);
    retype(w, QStringLiteral("edSuma2"), QStringLiteral("XXX"));
    retype(w, QStringLiteral("edSuma3"), QStringLiteral("XXX-XXX"));
    // The answer has to be waiting before the button is pressed, because the press runs the whole
    // printout, its question included.
    ui().answerInput(QStringLiteral("1"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Przygotowanie danych"), w));
    ASSERT_EQ(printed.size(), 1u);
    // Subtotals by the first three and the first seven characters.
    const QString text = last().pages.join(u'\n');
    // 201-001 holds two accounts, 201-001-1 and 201-001-2, which makes it a group that gets its
    // subtotal line.
    EXPECT_TRUE(text.contains(QStringLiteral("\nSuma 201-001\n"))) << text.toStdString();
    typing::pressButton(QStringLiteral("&Wyjście"), w);
    typing::settle();

    // The old pointer belongs to the closed window, so w is taken anew before anything is read
    // from it.
    w = open(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edSuma2()->text(), QStringLiteral("XXX"));
    EXPECT_EQ(w->edSuma3()->text(), QStringLiteral("XXX-XXX"));

    // Texts only typed, with nothing printed, are not kept.
    retype(w, QStringLiteral("edSuma2"), QStringLiteral("XX"));
    typing::pressButton(QStringLiteral("&Wyjście"), w);
    typing::settle();
    w = open(1);
    ASSERT_NE(w, nullptr);
    // The value of the last printed statement comes back, not the XX typed into the window that
    // was closed without printing.
    EXPECT_EQ(w->edSuma2()->text(), QStringLiteral("XXX"));
}

} // namespace
} // namespace journaltest
