// The journal browser: the account filter, a re-sort that keeps the column
// order and the line, and the correction under the installation option
// (turnover moved with the account, refusals of closed months, posted lines
// and an empty account).
#include "ledger_reports/browsers/JournalBrowser.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "ledger_reports/windows/fVDziennikFk.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "tests/ledger_reports/browsers/BrowserFixture.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace browsertest {
namespace {

using ledger_reports::JournalBrowser;
using ledger_reports::JournalCorrection;

// Drives JournalBrowser directly for the filter, the re-sort and the corrections, and
// TfmVDziennikFk for the keyboard. SetUp writes three lines to register 21 together with matching
// balance rows, so a correction can be checked on both sides: lineRow reads the ledger line back
// and the balance readers show the monthly turnover. Load fills the list, while Correct finds its
// line by key and also runs without a loaded list. The profile option is shared by the whole
// program, so TearDown clears it.
class JournalBrowserTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        registerRow(21, QStringLiteral("Wyciągi"));
        // The keys are kept because locate, CurrentKey and Correct identify a line by KLUCZ and
        // not by its place in the list.
        k130_ = line(
            {5, 21, QStringLiteral("130-1"), 10000, 0, QStringLiteral("W1"), QStringLiteral("Wpłata"), 1});
        k221a_ =
            line({5, 21, QStringLiteral("221-1"), 0, 6000, QStringLiteral("W1"), QStringLiteral("VAT"), 2});
        k221b_ = line(
            {5, 21, QStringLiteral("2211-7"), 0, 4000, QStringLiteral("W1"), QStringLiteral("VAT 2"), 3});
        // This account begins with 221 too but belongs to register 22, so it would turn up in the
        // filter test if the register condition were lost.
        line({5, 22, QStringLiteral("221-9"), 0, 500, QStringLiteral("X")});
        balance(QStringLiteral("130-1"), 5, 10000, 0);
        balance(QStringLiteral("221-1"), 5, 0, 6000);
        balance(QStringLiteral("2211-7"), 5, 0, 4000);
        // Account 300-1 starts with zero turnover and is the target for the line moved away from
        // 130-1.
        balance(QStringLiteral("300-1"), 5, 0, 0);
        browser_ = std::make_unique<JournalBrowser>(dm().IBDatabaseZORV());
        browser_->setRegister(21);
    }
    void TearDown() override {
        browser_.reset();
        if (auto* w = ledger_reports::TfmVDziennikFk::instance()) {
            w->close();
            delete w;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::clearProfileOverrides();
        BrowserTest::TearDown();
    }
    // Reads the line straight from the year's ledger table, so the checks do not depend on what
    // the browser's own list shows.
    QStringList lineRow(int key) {
        return datatestRows(QStringLiteral("SELECT KONTO, LP_REJ, TRESC, KWOTA_WN, KWOTA_MA FROM FK_") +
                            year() + QStringLiteral(" WHERE KLUCZ = ") + QString::number(key));
    }
    std::unique_ptr<JournalBrowser> browser_;
    int k130_ = 0, k221a_ = 0, k221b_ = 0;
};

TEST_F(JournalBrowserTest, FilterListsTheAccountsBeginningWithIt) {
    browser_->filter = QStringLiteral("221");
    ASSERT_TRUE(browser_->Load());
    // The filter is a plain prefix: 2211-7 passes for 221 although its first part is 2211.
    EXPECT_EQ(rowsOf(browser_->list(), {"KONTO", "NAZWA", "KWOTA_MA"}),
              QStringList({"221-1|Konto 221-1|60.00", "2211-7|Konto 2211-7|40.00"}));
    // A quote in the filter is text, not statement.
    browser_->filter = QStringLiteral("221' OR '1'='1");
    ASSERT_TRUE(browser_->Load());
    EXPECT_EQ(browser_->list().recordCount(), 0);
    // The typed text travels as a parameter, so it does not appear in the statement. Pasted in,
    // the filter above would have ended the literal and let its own OR decide which lines match.
    EXPECT_FALSE(browser_->ListStatement().contains(QStringLiteral("221")));
}

TEST_F(JournalBrowserTest, ResortKeepsTheColumnOrderAndTheLine) {
    ASSERT_TRUE(browser_->Load());
    ASSERT_TRUE(browser_->list().locate(QStringLiteral("KLUCZ"), {fb::Value(k221a_)}));
    // The first argument gives the column order, the second the sort column. By credit the lines
    // run 0.00, 40.00, 60.00, so 221-1 comes last, and the cursor must still stand on it after the
    // reload.
    ASSERT_TRUE(browser_->Resort({"TRESC", "KWOTA_MA", "KONTO", "KLUCZ"}, QStringLiteral("KWOTA_MA")));
    EXPECT_EQ(browser_->selectList(), QStringLiteral("TRESC,KWOTA_MA,KONTO,KLUCZ"));
    QStringList fields;
    for (int i = 0; i < browser_->list().fieldCount(); ++i)
        fields << browser_->list().field(i).name.toUpper();
    EXPECT_EQ(fields, QStringList({"TRESC", "KWOTA_MA", "KONTO", "KLUCZ"}));
    EXPECT_EQ(browser_->CurrentKey(), k221a_);
    EXPECT_EQ(rowsOf(browser_->list(), {"KONTO"}), QStringList({"130-1", "2211-7", "221-1"}));
    // A name that is no column of the list changes nothing.
    EXPECT_FALSE(browser_->Resort({"KONTO", "KLUCZ FROM RDB$DATABASE --"}, QStringLiteral("KONTO")));
    EXPECT_EQ(browser_->selectList(), QStringLiteral("TRESC,KWOTA_MA,KONTO,KLUCZ"));
}

TEST_F(JournalBrowserTest, CorrectionKeepingTheAccountChangesOnlyTextAndPosition) {
    ASSERT_TRUE(browser_->Load());
    // Turnover depends on the account and the amounts. Moving the line from position 2 to 7 and
    // changing its text must therefore leave May's balance rows as they were.
    const auto before = balanceRows(period(5));
    ASSERT_TRUE(browser_->Correct({k221a_, QStringLiteral("221-1"), 7, QStringLiteral("VAT poprawiony")}));
    EXPECT_EQ(lineRow(k221a_), QStringList({"221-1|7|VAT poprawiony|0.00|60.00"}));
    EXPECT_EQ(balanceRows(period(5)), before);
    EXPECT_EQ(browser_->CurrentKey(), k221a_) << "the list reloads at the line";
}

TEST_F(JournalBrowserTest, CorrectionMovesTheTurnoverToTheNewAccount) {
    ASSERT_TRUE(browser_->Load());
    ASSERT_TRUE(browser_->Correct({k130_, QStringLiteral("300-1"), 1, QStringLiteral("Wpłata")}));
    EXPECT_EQ(lineRow(k130_), QStringList({"300-1|1|Wpłata|100.00|0.00"}));
    // The qualified name is needed because BrowserTest::balance, which writes a row, hides the
    // reading function of WriterTest. The third figure is May's debit in cents: 10000 leaves 130-1
    // and arrives at 300-1.
    EXPECT_EQ(WriterTest::balance(QStringLiteral("130-1"), period(5)), (std::vector<qint64>{0, 0, 0, 0}));
    EXPECT_EQ(WriterTest::balance(QStringLiteral("300-1"), period(5)), (std::vector<qint64>{0, 0, 10000, 0}));
}

TEST_F(JournalBrowserTest, CorrectionsAreRefusedAndChangeNothing) {
    // The T goes into KSIEGOWANE and marks the line as posted.
    const int posted = line({5, 21, QStringLiteral("130-1"), 2500, 0, QStringLiteral("W2"),
                             QStringLiteral("Stara"), 4, QStringLiteral("T")});
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES (:P, '1')"),
                {{QStringLiteral("P"), period(4)}});
    const int april =
        line({4, 21, QStringLiteral("130-1"), 300, 0, QStringLiteral("W0"), QStringLiteral("Kwiecień")});
    // Both snapshots are taken after the extra lines are in place, so a difference at the end
    // points to the refused corrections.
    const auto before = balanceRows(period(5));
    const auto aprilBefore = balanceRows(period(4));

    const struct {
        int month;
        int key;
        const char* account;
        QString message;
    } cases[] = {
        {5, k130_, "", QStringLiteral("Nie wpisano konta !!")},
        {5, posted, "300-1", QStringLiteral("POZYCJA ZAKSIĘGOWANA !!")},
        {4, april, "300-1", core::ClosedMonthText()},
    };
    for (const auto& c : cases) {
        // The active month follows the line under test, so that the April case meets the closed
        // month as its reason for refusal.
        setActiveMonth(c.month);
        ui().clear();
        const QStringList row = lineRow(c.key);
        // Position 9 and the text "Nowa" differ from what the three lines hold, so even a partly
        // written correction would show in lineRow.
        EXPECT_FALSE(browser_->Correct({c.key, QString::fromLatin1(c.account), 9, QStringLiteral("Nowa")}))
            << c.message.toStdString();
        EXPECT_TRUE(ui().shown(c.message)) << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(lineRow(c.key), row);
    }
    EXPECT_EQ(balanceRows(period(5)), before);
    EXPECT_EQ(balanceRows(period(4)), aprilBefore);
}

TEST_F(JournalBrowserTest, EnterInTheListEditsOnlyUnderTheOption) {
    for (const bool option : {false, true}) {
        // The option is set before the window is created, and the window is deleted at the end of
        // the round. The second round therefore gets a new window under the changed setting.
        core::setProfileOption(QStringLiteral("EditsJournalBrowserLines"), option);
        auto* w = ledger_reports::TfmVDziennikFk::pokaz();
        w->show();
        w->activateWindow();
        // A Qt widget reports hasFocus only while its window is active, so without this wait the
        // focus check below could fail at random.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->ShowRegister(21);
        EXPECT_EQ(w->browser().list().recordCount(), 3);
        EXPECT_EQ(w->pnPoprawa->isVisible(), option);
        w->DBGrid1->view()->setFocus();
        QTest::keyClick(w->DBGrid1->view(), Qt::Key_Return);
        EXPECT_EQ(w->edKonto->hasFocus(), option) << option;
        // Hiding the panel is not enough: ConfirmChanges can still be called from code and must
        // refuse by itself when the option is off.
        if (!option) EXPECT_FALSE(w->ConfirmChanges());
        w->close();
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(JournalAccountText, EnterAndLeavingChecks) {
    // Outer spaces go first, then a single dash at the end. A second dash stays, so "201--"
    // becomes "201-".
    EXPECT_EQ(ledger_reports::JournalAccountEntered(QStringLiteral(" 201-01- ")), QStringLiteral("201-01"));
    EXPECT_EQ(ledger_reports::JournalAccountEntered(QStringLiteral("201--")), QStringLiteral("201-"));
    EXPECT_EQ(ledger_reports::JournalAccountEntered(QStringLiteral("")), QString());
    // In these cases a letter at the start or right after a dash is malformed, and so is a doubled
    // dash. A letter after a digit passes, as in 4x0, and so does an empty text, which Correct
    // refuses with its own message.
    for (const char* bad : {"201-X", "Y", "201--1"})
        EXPECT_TRUE(ledger_reports::JournalAccountMalformed(QString::fromLatin1(bad))) << bad;
    for (const char* good : {"201-01", "", "4x0"})
        EXPECT_FALSE(ledger_reports::JournalAccountMalformed(QString::fromLatin1(good))) << good;
}

} // namespace
} // namespace browsertest
