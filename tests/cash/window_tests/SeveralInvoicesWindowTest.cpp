// The several-invoices page, the payment box, the decree panel and the new
// invoice button of the line entry window, offscreen with scripted dialogs.

#include "cash/reports/dRaportKasa.h"
#include "cash/several/Decrees.h"
#include "cash/windows/RegisterWindows.h"
#include "cash/windows/fRap1poz.h"
#include "cash/windows/fRapKasa.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/TransactionCount.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/cash/several/SeveralInvoicesFixture.h"
#include "tests/cash/window_tests/LineWindowSupport.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/typing/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace cashtest {
namespace {

// Opens the line entry window on register 3, works it by key presses, clicks and direct calls, and
// compares its widgets with the rows held by its data module and, for saved decrees, with the
// database. The tests insert their invoices first, then open a line, give the contractor and call
// SeveralKey(), which brings up the page listing them. Payments and decrees are then entered
// against the current row of the grid, so the cursor is placed before each step that depends on
// it. Replies to dialogs are queued through ui() before the action that asks for them.
class SeveralInvoicesWindow : public SeveralInvoicesTest {
protected:
    void SetUp() override {
        SeveralInvoicesTest::SetUp();
        openOnCashRegister3();
    }
    // The windows go first, while the database and the data modules of the base fixture still
    // exist. The menu handlers are dropped after them; some capture locals of a test by reference
    // and must not outlive it for long.
    void TearDown() override {
        closeLineWindows();
        core::ResetMenuWindows();
        SeveralInvoicesTest::TearDown();
    }
    // Gives nullptr when the reports window does not open, so callers assert on the result. A
    // report that cannot be added is recorded as a failure but does not stop the helper. The new
    // line is picked up through instance(), since the button's method is called only for its
    // effect.
    cash::TfmRap1Poz* newLine() {
        cash::TfmRaportKasa* reports = cash::TfmRaportKasa::Pokaz();
        if (!reports) return nullptr;
        EXPECT_TRUE(reports->module().AddNewReport(QStringLiteral("R1"), day(10)));
        reports->module().NewLineButton();
        return cash::TfmRap1Poz::instance();
    }
};

TEST_F(SeveralInvoicesWindow, ATotalIsSpreadOnThePageAndARowOpensThePaymentBox) {
    invoice(2, "FS/1", 1, "100");
    invoice(2, "FS/2", 2, "200");
    // Registering the menu entry with no handler leaves the window without an invoice entry, and
    // the button that would open it has to disappear.
    core::SetMenuWindow(QStringLiteral("TfmWprFaktura"), nullptr);
    cash::TfmRap1Poz* w = newLine();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->btnNowaFa()->isVisibleTo(w)) << "no invoice entry to open";
    // The contractor is given before F3, as the page lists that contractor's invoices; once it is
    // open the contractor field is locked, so the list and the contractor cannot drift apart.
    w->edKontrahent()->setText(QStringLiteral("5"));
    w->SeveralKey(Qt::Key_F3);
    ASSERT_TRUE(w->PanelKilkaFaktur()->isVisibleTo(w));
    EXPECT_FALSE(w->edKontrahent()->isEnabled());
    // Two invoices and the blank row that ends the list.
    EXPECT_EQ(w->DBGrid1()->view()->model()->rowCount(), 3);

    // Enter spreads the 250 down the list: 100 settles FS/1 and the remaining 150 goes to FS/2,
    // which is still short of its 200.
    w->edWplata()->setText(QStringLiteral("250"));
    QTest::keyClick(w->edWplata(), Qt::Key_Return);
    EXPECT_EQ(w->module().SeveralReceipts, money("250"));

    // The payment box works on the current row, so the cursor is put on FS/1; the box then
    // proposes the 100 that the spreading gave it.
    w->module().Invoices().first();
    QTest::keyClick(w->DBGrid1()->view(), Qt::Key_Return);
    ASSERT_TRUE(w->GBox1()->isVisibleTo(w));
    EXPECT_EQ(w->edKwotaWplaty()->value(), money("100"));
    w->edKontoWplaty()->setText(QStringLiteral("201-5"));
    // Lowering the payment of FS/1 from 100 to 80 must replace the old share and not add to it: 80
    // + 150 = 230. The 20 set free is not passed on to FS/2.
    w->edKwotaWplaty()->setText(QStringLiteral("80"));
    w->BtnOkClick();
    EXPECT_FALSE(w->GBox1()->isVisibleTo(w));
    EXPECT_EQ(w->module().SeveralReceipts, money("230"));
}

TEST_F(SeveralInvoicesWindow, TheDecreePanelAndTheNewInvoiceButton) {
    // A handler that does nothing is enough for the menu to count the invoice window as present;
    // visibility then rests on the user's right alone.
    core::SetMenuWindow(QStringLiteral("TfmWprFaktura"), [](const QVariantList&) {});
    cash::TfmRap1Poz* w = newLine();
    ASSERT_NE(w, nullptr);
    // Compared with the right itself and not with a fixed value, so the check holds whichever way
    // the fixture's user is set up.
    EXPECT_EQ(w->btnNowaFa()->isVisibleTo(w), core::UserRightGranted(QStringLiteral("P_113")));
    w->BtnDodDekretClick();
    ASSERT_TRUE(w->PanelDekrety()->isVisibleTo(w));
    // An untouched panel already holds one blank row, the place where the next decree is entered.
    EXPECT_EQ(w->DBGridDD()->view()->model()->rowCount(), 1);
    // A debit of 10 with a zero credit and no invoice number; storing it fills the blank row and
    // appends a new one.
    w->StoreDecree(QStringLiteral("400"), money("10"), core::Money(), QString());
    EXPECT_EQ(w->DBGridDD()->view()->model()->rowCount(), 2) << "a blank row follows the stored one";
    // After one stored decree the count is 2, the same as the grid's rows and not the number of
    // decrees entered.
    EXPECT_EQ(w->module().Decrees().StoredRowCount(), 2);
}

// Decrees typed into the panel wait in the window, with no transaction of
// theirs open on the database; leaving by "&Wyjscie" writes none of them,
// "&Zapisz" writes the line with every decree still in the grid, seen at once
// by another attachment.
TEST_F(SeveralInvoicesWindow, TypedDecreesAreWrittenOnlyWithTheSavedLine) {
    // With the cost kinds hidden, Enter in the credit field leads to the invoice number, which is
    // the path typeDecree follows.
    core::setProfileOption(QStringLiteral("ShowsDecreeCostKinds"), false);
    // A failed ASSERT returns from the test at once; the destructor still clears the override
    // then, so it cannot reach the next test.
    const struct Clear {
        ~Clear() { core::clearProfileOverrides(); }
    } clear;
    cash::TfmRaportKasa* reports = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->module().AddNewReport(QStringLiteral("R1"), day(10)));
    // Called twice on the same report, once for the line that is abandoned and once for the one
    // that is saved. It fills what the line needs of its own: symbol, receipt of 100.00, account
    // and text.
    const auto typeLine = [reports]() -> cash::TfmRap1Poz* {
        reports->module().NewLineButton();
        cash::TfmRap1Poz* w = cash::TfmRap1Poz::instance();
        if (!w) return nullptr;
        w->cbSymbol()->setCurrentText(QStringLiteral("KP"));
        w->edPrzychod()->setValue(money("100.00"));
        w->edKonto()->setText(QStringLiteral("740"));
        w->edTresc()->setText(QString::fromUtf8("Wpłata"));
        return w;
    };
    // Keys are typed into the fields without clearing them, so this relies on the panel emptying
    // them after each stored decree; otherwise the second account would read "400500". An empty
    // amount types nothing but its Enter is still pressed. The Enter in the invoice number stores
    // the decree.
    const auto typeDecree = [](cash::TfmRap1Poz* w, const QString& account, const QString& debit,
                               const QString& credit) {
        auto* edAccount = w->findChild<QLineEdit*>(QStringLiteral("edGkonto"));
        auto* edDebit = w->findChild<QLineEdit*>(QStringLiteral("edGwn"));
        auto* edCredit = w->findChild<QLineEdit*>(QStringLiteral("edGMa"));
        auto* edInvoice = w->findChild<QLineEdit*>(QStringLiteral("edGNrFaktury"));
        QTest::keyClicks(edAccount, account);
        QTest::keyClicks(edDebit, debit);
        QTest::keyClick(edDebit, Qt::Key_Return);
        QTest::keyClicks(edCredit, credit);
        QTest::keyClick(edCredit, Qt::Key_Return);
        QTest::keyClick(edInvoice, Qt::Key_Return);
    };
    // Three decrees typed, the third deleted by "DEL &Kasuj" from the grid.
    const auto typeDecrees = [&](cash::TfmRap1Poz* w) {
        // The assertions in this lambda leave only the lambda when they fail; the calling test
        // goes on with its next statement.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnDekrety")), Qt::LeftButton);
        ASSERT_TRUE(w->PanelDekrety()->isVisibleTo(w));
        typeDecree(w, QStringLiteral("400"), QStringLiteral("10"), QString());
        typeDecree(w, QStringLiteral("500"), QString(), QStringLiteral("10"));
        typeDecree(w, QStringLiteral("600"), QStringLiteral("7"), QString());
        QTableView* grid = w->DBGridDD()->view();
        // Three decrees and the blank row after them.
        ASSERT_EQ(grid->model()->rowCount(), 4);
        grid->setFocus();
        // Storing leaves the cursor on the blank row, so one step up reaches the last decree. Its
        // account is checked before the deletion, because the button removes whichever row is
        // current.
        QTest::keyClick(grid, Qt::Key_Up);
        ASSERT_EQ(w->module().Decrees().Rows().value(QStringLiteral("KONTO")).toString().trimmed(),
                  QStringLiteral("600"));
        // The deletion asks first, so the Yes has to be waiting before the click. Rows 400 and 500
        // and the blank one remain.
        ui().answer(core::Answer::Yes);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnDDdel")), Qt::LeftButton);
        EXPECT_EQ(grid->model()->rowCount(), 3);
    };
    // A new attachment for every query sees committed data only, so rows still held in the
    // window's own uncommitted work could not pass for saved ones.
    const auto fresh = [this](const char* sql) {
        auto other = secondConnection();
        return datatest::queryRows(*other, y(QString::fromLatin1(sql)));
    };

    cash::TfmRap1Poz* w = typeLine();
    ASSERT_NE(w, nullptr);
    // Read after the line window is open, so transactions started by opening it are left out and
    // the difference covers the typing and the deletion alone.
    const quint64 before = fb::transactionsStartedInProcess();
    typeDecrees(w);
    EXPECT_EQ(fb::transactionsStartedInProcess() - before, 0u) << "the decrees took a transaction";
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));
    // Closing leaves the window to a deferred delete. No event loop runs here to carry it out, so
    // it is sent by hand; until then instance() could still return the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cash::TfmRap1Poz::instance(), nullptr);
    // Neither the line nor its decrees were written, although the panel held two finished decrees
    // when the window was left.
    EXPECT_EQ(fresh("SELECT COUNT(*) FROM FK_{Y}"), QStringList{"0"});
    EXPECT_EQ(fresh("SELECT COUNT(*) FROM FKMIES{Y}"), QStringList{"0"});

    w = typeLine();
    ASSERT_NE(w, nullptr);
    typeDecrees(w);
    // Drops the deletion question recorded by typeDecrees, so that what is checked below comes
    // from saving alone.
    ui().clear();
    QTest::mouseClick(w->btnZapisz(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui().messages(), QStringList());
    // The decrees left are 10 in debit on 400 and 10 in credit on 500, so saving has no difference
    // to ask about. The deleted 7 on 600 would have upset that.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList()) << "they balance";
    EXPECT_EQ(cash::TfmRap1Poz::instance(), nullptr);
    // The line itself comes first with WSK 0, then its decrees with WSK 1 in the order they were
    // typed. The deleted account 600 must not appear.
    EXPECT_EQ(fresh("SELECT KONTO, KWOTA_WN, KWOTA_MA, WSK FROM FK_{Y} ORDER BY KLUCZ"),
              (QStringList{"740|0.00|100.00|0", "400|10.00|0.00|1", "500|0.00|10.00|1"}));
    // FKMIES receives the same three postings, sorted here by account because only their content
    // matters.
    EXPECT_EQ(fresh("SELECT KONTO, KWOTA_WN, KWOTA_MA FROM FKMIES{Y} ORDER BY KONTO"),
              (QStringList{"400|10.00|0.00", "500|0.00|10.00", "740|0.00|100.00"}));
}

// The cost kinds of an additional decree are typed into "RK" and "RK1" and
// shown in the grid where the installation shows them; elsewhere neither the
// fields nor the columns are there, and Enter goes on to the invoice number.
TEST_F(SeveralInvoicesWindow, DecreeCostKindsAreEnteredWhereTheInstallationShowsThem) {
    cash::TfmRaportKasa* reports = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->module().AddNewReport(QStringLiteral("R1"), day(10)));
    // Both passes add a line to the same report. Each ends by closing its window, so that
    // instance() gives a new one in the next pass.
    for (bool shows : {false, true}) {
        SCOPED_TRACE(shows ? "shown" : "hidden");
        // Set before the line is opened, so the window is built under the option being tried.
        core::setProfileOption(QStringLiteral("ShowsDecreeCostKinds"), shows);
        reports->module().NewLineButton();
        cash::TfmRap1Poz* w = cash::TfmRap1Poz::instance();
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnDekrety")), Qt::LeftButton);
        ASSERT_TRUE(w->PanelDekrety()->isVisibleTo(w));
        QAbstractItemModel* grid = w->DBGridDD()->view()->model();
        QStringList titles;
        for (int c = 0; c < grid->columnCount(); ++c)
            titles << grid->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles.contains(QStringLiteral("RK")), shows) << titles.join(u' ').toStdString();
        EXPECT_EQ(titles.contains(QStringLiteral("RO_KO1")), shows) << titles.join(u' ').toStdString();
        auto* costKind = w->findChild<QLineEdit*>(QStringLiteral("edGRK"));
        EXPECT_EQ(costKind->isVisibleTo(w), shows);

        // The account is set directly, while the amounts and their Enter keys are sent as typed,
        // since the way Enter leads through the fields depends on the option.
        w->findChild<QLineEdit*>(QStringLiteral("edGkonto"))->setText(QStringLiteral("400"));
        auto* debit = w->findChild<QLineEdit*>(QStringLiteral("edGwn"));
        QTest::keyClicks(debit, QStringLiteral("10"));
        QTest::keyClick(debit, Qt::Key_Return);
        QTest::keyClick(w->findChild<QLineEdit*>(QStringLiteral("edGMa")), Qt::Key_Return);
        // Only the pass that shows the cost kinds goes through these two fields; the other goes
        // from the credit to the invoice number.
        if (shows) {
            QTest::keyClicks(costKind, QStringLiteral("K1"));
            QTest::keyClick(costKind, Qt::Key_Return);
            auto* costKind1 = w->findChild<QLineEdit*>(QStringLiteral("edGRK1"));
            QTest::keyClicks(costKind1, QStringLiteral("K2"));
            QTest::keyClick(costKind1, Qt::Key_Return);
        }
        auto* invoiceNumber = w->findChild<QLineEdit*>(QStringLiteral("edGNrFaktury"));
        QTest::keyClicks(invoiceNumber, QStringLiteral("FV/1"));
        QTest::keyClick(invoiceNumber, Qt::Key_Return);
        data::DataSet& rows = w->module().Decrees().Rows();
        // Storing the decree moved the cursor to the blank row behind it; the stored one is the
        // first.
        rows.first();
        EXPECT_EQ(rows.value(QStringLiteral("KONTO")).toString().trimmed(), QStringLiteral("400"));
        EXPECT_EQ(rows.value(QStringLiteral("NUMFAK")).toString().trimmed(), QStringLiteral("FV/1"));
        // With the fields hidden the columns still exist in the data, and must stay empty.
        EXPECT_EQ(rows.value(QStringLiteral("RO_KO")).toString().trimmed(),
                  shows ? QStringLiteral("K1") : QString());
        EXPECT_EQ(rows.value(QStringLiteral("RO_KO1")).toString().trimmed(),
                  shows ? QStringLiteral("K2") : QString());
        // Leaving discards the decree, so the second pass starts with an empty panel.
        typing::pressButton(QStringLiteral("&Wyjscie"), w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    core::clearProfileOverrides();
}

TEST_F(SeveralInvoicesWindow, ThePaymentBoxAccountIsCheckedOnEnter) {
    // The prefixes tell a settlement account from others: 201-5 and 201-9 both count as customers'
    // accounts, but only 201-5 is in the chart.
    core::g().CustomerAccountPrefix = QStringLiteral("201-");
    core::g().SupplierAccountPrefix = QStringLiteral("202-");
    run("INSERT INTO KONTA{Y} (KONTO, NAZWA) VALUES ('201-5', 'Hurtownia Alfa')");
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    // Declared after md and therefore destroyed before it, so the global pointer is cleared while
    // the module it points to still exists.
    struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    invoice(2, "FS/1", 1, "100");
    cash::TfmRap1Poz* w = newLine();
    ASSERT_NE(w, nullptr);
    w->edKontrahent()->setText(QStringLiteral("5"));
    w->SeveralKey(Qt::Key_F3);
    w->module().Invoices().first();
    QTest::keyClick(w->DBGrid1()->view(), Qt::Key_Return);
    ASSERT_TRUE(w->GBox1()->isVisibleTo(w));
    // The amount is entered once and must survive the two refused accounts, since the last attempt
    // confirms it without typing it again.
    w->edKwotaWplaty()->setText(QStringLiteral("80"));

    ui().clear();
    // A doubled hyphen is rejected as malformed: a message appears, the box stays open and the
    // text is left for the user to correct.
    w->edKontoWplaty()->setText(QStringLiteral("201--5"));
    QTest::keyClick(w->edKontoWplaty(), Qt::Key_Return);
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("Nieprawidłowo wpisane konto !!")});
    EXPECT_TRUE(w->GBox1()->isVisibleTo(w));
    EXPECT_EQ(w->edKontoWplaty()->text(), QStringLiteral("201--5"));

    // An unknown settlement account goes to the chart's check, which is refused.
    ui().clear();
    // The refusal is queued beforehand, and an empty queue afterwards proves that the question was
    // asked. Nothing is booked while the account stays unknown.
    ui().answer(core::Answer::No);
    w->edKontoWplaty()->setText(QStringLiteral("201-9"));
    QTest::keyClick(w->edKontoWplaty(), Qt::Key_Return);
    EXPECT_EQ(ui().pendingReplies(), 0) << "the chart's check asked";
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_TRUE(w->GBox1()->isVisibleTo(w));
    EXPECT_EQ(w->module().SeveralReceipts, core::Money());

    ui().clear();
    // Enter on a known account does the work of the OK button: the box closes, the 80 enters the
    // total and the account is written to the invoice's row.
    w->edKontoWplaty()->setText(QStringLiteral("201-5"));
    QTest::keyClick(w->edKontoWplaty(), Qt::Key_Return);
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_FALSE(w->GBox1()->isVisibleTo(w)) << "a known settlement account confirms the box";
    EXPECT_EQ(w->module().SeveralReceipts, money("80"));
    EXPECT_EQ(w->module().Invoices().value(QStringLiteral("KONTO")).toString().trimmed(),
              QStringLiteral("201-5"));
}

// In a register booking by budget paragraphs the payment box's account is
// composed in the classification dialog when PARAG_KONTA knows its synthetic
// part: at F5 and when the payment is confirmed; another account goes to the
// account list at F5 as anywhere else.
TEST_F(SeveralInvoicesWindow, APaymentInAParagraphRegisterComposesItsAccountInTheDialog) {
    // Only the synthetic part 130 is known here, which makes 400 further down the example of an
    // account outside the table.
    run("INSERT INTO PARAG_KONTA (KONTO, CZLONY) VALUES ('130', '12')");
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    QStringList handed;
    QString composed;
    // Acts as the classification dialog, with the account passed both ways in ChosenAccount. It
    // notes what it was handed and puts back the value of composed; while that is empty, the
    // dialog counts as left without a choice.
    core::SetMenuWindow(QStringLiteral("TfmKontoParagraf"), [&](const QVariantList&) {
        handed << core::g().ChosenAccount;
        core::g().ChosenAccount = composed;
    });
    struct Unset {
        ~Unset() {
            masterdata::setDmFBKartoteki(nullptr);
            core::g().ParagraphRegister = false;
        }
    } unset;
    invoice(2, "FS/1", 1, "100");
    invoice(2, "FS/2", 2, "200");
    // The register chooser's line ended with ":P".
    core::g().ParagraphRegister = true;
    cash::TfmRap1Poz* w = newLine();
    core::g().ParagraphRegister = false;
    ASSERT_NE(w, nullptr);
    w->edKontrahent()->setText(QStringLiteral("5"));
    w->SeveralKey(Qt::Key_F3);
    data::DataSet& rows = w->module().Invoices();
    rows.first();
    QTest::keyClick(w->DBGrid1()->view(), Qt::Key_Return);
    ASSERT_TRUE(w->GBox1()->isVisibleTo(w));

    // F5 on the synthetic part: the dialog left without an account, then composing one.
    w->edKontoWplaty()->setText(QStringLiteral("1305"));
    QTest::keyClick(w->edKontoWplaty(), Qt::Key_F5);
    EXPECT_EQ(w->edKontoWplaty()->text(), QStringLiteral("1305"));
    composed = QStringLiteral("130-75011-4010");
    QTest::keyClick(w->edKontoWplaty(), Qt::Key_F5);
    EXPECT_EQ(w->edKontoWplaty()->text(), composed);
    EXPECT_EQ(handed, (QStringList{"130", "130"}));

    // An account PARAG_KONTA does not know goes to the account list.
    w->edKontoWplaty()->setText(QStringLiteral("400"));
    // The account list is answered by rejecting it. The used-up reply shows that the list was
    // opened, and the count still at 2 shows that the classification dialog was not.
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    QTest::keyClick(w->edKontoWplaty(), Qt::Key_F5);
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(handed.size(), 2);

    // Confirming the payment composes a synthetic part typed alone; a composed account is kept.
    w->edKwotaWplaty()->setText(QStringLiteral("80"));
    w->edKontoWplaty()->setText(QStringLiteral("130"));
    composed = QStringLiteral("130-75011-4210");
    // Confirming hands the dialog 130 for the third time, and the composed account, not the typed
    // one, reaches the row.
    w->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    EXPECT_FALSE(w->GBox1()->isVisibleTo(w));
    EXPECT_EQ(rows.value(QStringLiteral("KONTO")).toString().trimmed(), composed);
    EXPECT_EQ(handed.size(), 3);

    // The second invoice is given an account that already has its parts after 130, so confirming
    // must store it unchanged and leave the count at 3.
    rows.next();
    QTest::keyClick(w->DBGrid1()->view(), Qt::Key_Return);
    ASSERT_TRUE(w->GBox1()->isVisibleTo(w));
    w->edKwotaWplaty()->setText(QStringLiteral("50"));
    w->edKontoWplaty()->setText(QStringLiteral("130-75011-4300"));
    w->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    EXPECT_EQ(rows.value(QStringLiteral("KONTO")).toString().trimmed(), QStringLiteral("130-75011-4300"));
    EXPECT_EQ(handed.size(), 3);
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(SeveralInvoicesWindow, TheBlankRowOpensTheNewInvoiceGroup) {
    invoice(2, "FS/1", 1, "100");
    cash::TfmRap1Poz* w = newLine();
    ASSERT_NE(w, nullptr);
    w->edKontrahent()->setText(QStringLiteral("5"));
    w->SeveralKey(Qt::Key_F3);
    data::DataSet& list = w->module().Invoices();
    ASSERT_EQ(w->DBGrid1()->view()->model()->rowCount(), 2);
    // The last row is the blank one. Enter there raises a choice, and answer 3 leads to the new
    // invoice group; the reply is queued on each call because it is used up by the question.
    const auto openOnBlankRow = [&] {
        list.last();
        ui().answerChoice(3);
        QTest::keyClick(w->DBGrid1()->view(), Qt::Key_Return);
    };

    // Esc leaves the blank row as it was.
    openOnBlankRow();
    ASSERT_TRUE(w->GBoxNowaFa()->isVisibleTo(w));
    EXPECT_EQ(w->edNowaFaDataWyst()->date(), QDate::currentDate());
    EXPECT_EQ(w->edNowaFaDataWpl()->date(), QDate::currentDate());
    // A number is typed before Esc, so the check below shows that the entry is really dropped and
    // not merely that nothing was entered.
    w->edNowaFaNumer()->setText(QStringLiteral("FN/0"));
    QTest::keyClick(w->edNowaFaNumer(), Qt::Key_Escape);
    EXPECT_FALSE(w->GBoxNowaFa()->isVisibleTo(w));
    EXPECT_EQ(list.value(QStringLiteral("NUMFAK")).toString().trimmed(), QString());

    // A value of 0 stores nothing and closes the group.
    openOnBlankRow();
    w->edNowaFaNumer()->setText(QStringLiteral("FN/0"));
    // No reply is queued for this Enter, as a zero value ends the entry before the question about
    // storing the invoice.
    w->edNowaFaWartosc()->setText(QStringLiteral("0"));
    QTest::keyClick(w->edNowaFaWartosc(), Qt::Key_Return);
    EXPECT_FALSE(w->GBoxNowaFa()->isVisibleTo(w));
    EXPECT_EQ(list.value(QStringLiteral("NUMFAK")).toString().trimmed(), QString());

    openOnBlankRow();
    w->edNowaFaNumer()->setText(QStringLiteral("FN/1"));
    w->edNowaFaDataWyst()->setDate(day(5));
    w->edNowaFaDataWpl()->setDate(day(6));
    w->rbNowaFaSprzedaz()->setChecked(true);
    w->edNowaFaWartosc()->setText(QStringLiteral("400"));
    // A value other than zero makes Enter ask whether to keep the invoice, so the Yes is queued
    // first.
    ui().answer(core::Answer::Yes);
    QTest::keyClick(w->edNowaFaWartosc(), Qt::Key_Return);
    EXPECT_TRUE(ui().shown(QString::fromUtf8("Zapamietać fakturę")));
    EXPECT_FALSE(w->GBoxNowaFa()->isVisibleTo(w));
    // The entry fields are emptied for the next invoice, while the row takes the number, the sale
    // kind from the radio button and the whole 400 as still unpaid.
    EXPECT_EQ(w->edNowaFaNumer()->text(), QString());
    EXPECT_EQ(listRows(w->module()).last().section(u'|', 0, 0), QStringLiteral("FN/1"));
    EXPECT_EQ(list.value(QStringLiteral("RODZAJ")).toString().trimmed(), QStringLiteral("#SPRZ"));
    EXPECT_EQ(list.value(QStringLiteral("ROZNICA")).toMoney(), money("400"));
    EXPECT_EQ(list.value(QStringLiteral("DATA_FAKTURY")).toDate(), day(5));
}

TEST_F(SeveralInvoicesWindow, TheCurrencyPageShowsTheCurrencyAmounts) {
    // The currency value and the rate agree with the amount in the books: 100 at 4.3 gives 430.
    invoice(2, "FE/1", 1, "430", "0", {"WART_WALUTA=100", "SYM_WAL='EUR'", "KURS=4.3"});
    cash::TfmRap1Poz* w = newLine();
    ASSERT_NE(w, nullptr);
    w->edKontrahent()->setText(QStringLiteral("5"));
    // F8 opens the same panel as F3 but on its currency grid.
    w->SeveralKey(Qt::Key_F8);
    ASSERT_TRUE(w->PanelKilkaFaktur()->isVisibleTo(w));
    EXPECT_TRUE(w->DBGrid4()->isVisibleTo(w));
    EXPECT_FALSE(w->DBGrid1()->isVisibleTo(w)) << "one page at a time";
    QAbstractItemModel* model = w->DBGrid4()->view()->model();
    EXPECT_EQ(model->rowCount(), 2);
    QStringList titles;
    // Headings are put in upper case, so the comparison does not depend on how a column's title is
    // written.
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString().toUpper();
    for (const char* field : {"WART_WALUTA", "ZAPLATA_WALUTA", "ROZNICA_WALUTA", "KURS", "WPLATA", "KONTO"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(field))) << field;

    w->module().Invoices().first();
    QTest::keyClick(w->DBGrid4()->view(), Qt::Key_Return);
    ASSERT_TRUE(w->GBox1()->isVisibleTo(w));
    EXPECT_EQ(w->GBox1()->title(), QStringLiteral("Wpłata WALUTA"));
    // The box proposes 100 and not 430, and its title says that the payment is counted in the
    // currency.
    EXPECT_EQ(w->edKwotaWplaty()->value(), money("100")) << "the amount in the invoice's currency";
}

} // namespace
} // namespace cashtest
