// The account turnover browser: the balance choice across pages, ranges,
// masks (bound, never pasted), typed expressions, ticked accounts, the
// search, the sums, the two printouts and the history of an account.
#include "ledger_reports/browsers/TurnoverBrowser.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "ledger_reports/browsers/BrowserPrintouts.h"
#include "ledger_reports/history/HistoryPrintouts.h"
#include "ledger_reports/windows/fKartoteka.h"
#include "ledger_reports/windows/fWybDSQL.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "platform/widgets/DBGrid.h"
#include "tests/ledger_reports/browsers/BrowserFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace browsertest {
namespace {

using ledger_reports::BalanceChoice;
using ledger_reports::TurnoverBrowser;
using ledger_reports::TurnoverPage;

// Checks the filters, search, sums, printouts and window of the account turnover list on seven May
// balance rows, five of type B and two off-balance rows of type P. The page and balance fields of
// the browser are settings that the next Load or Filter call reads, so a test sets them first, and
// they hold until changed. A successful filter replaces the list, and Search, Sums and the report
// then work on the rows it left. The last two tests go through TfmKartoteka, which owns a browser
// of its own.
class TurnoverBrowserTest : public BrowserTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        BrowserTest::SetUp();
        // account, synthetic, type, month debit, month credit, opening debit
        balance(QStringLiteral("201-01"), 5, 10000, 2000, QStringLiteral("201"), QStringLiteral("B"), 5000);
        balance(QStringLiteral("201-02"), 5, 3000, 0, QStringLiteral("201"));
        balance(QStringLiteral("209-01"), 5, 0, 4000, QStringLiteral("209"));
        balance(QStringLiteral("210-01"), 5, 100, 0, QStringLiteral("210"));
        balance(QStringLiteral("990-01"), 5, 700, 0, QStringLiteral("990"), QStringLiteral("P"));
        balance(QStringLiteral("990-02"), 5, 0, 300, QStringLiteral("990"), QStringLiteral("P"));
        // The apostrophe would end a text literal early if the account were pasted into a
        // statement. It also sorts before the digits, so this account heads the lists below.
        balance(QStringLiteral("20'X1"), 5, 55, 0, QStringLiteral("20'"));
        // This row repeats an account in another month. The list covers the active month, so
        // 201-01 must appear once and the full list must have 7 rows.
        balance(QStringLiteral("201-01"), 1, 0, 0, QStringLiteral("201"), QStringLiteral("B"), 5000);
        browser_ = std::make_unique<TurnoverBrowser>(dm().IBDatabaseZORV());
    }
    void TearDown() override {
        browser_.reset();
        if (auto* w = ledger_reports::TfmKartoteka::instance()) {
            w->close();
            delete w;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrowserTest::TearDown();
    }
    // Gives the accounts in list order for either page; on the synthetic page KONTO holds the
    // synthetic account.
    QStringList accounts() { return rowsOf(browser_->list(), {"KONTO"}); }
    std::unique_ptr<TurnoverBrowser> browser_;
};

TEST_F(TurnoverBrowserTest, OffBalanceChoiceHoldsAcrossPages) {
    browser_->balance = BalanceChoice::OffBalance;
    ASSERT_TRUE(browser_->Load());
    EXPECT_EQ(accounts(), QStringList({"990-01", "990-02"}));
    browser_->page = TurnoverPage::Synthetic;
    ASSERT_TRUE(browser_->Load());
    // Debit and credit are added separately and not netted: 7.00 comes from 990-01 and 3.00 from
    // 990-02.
    EXPECT_EQ(rowsOf(browser_->list(), {"KONTO", "KWOTA_WN", "KWOTA_MA"}), QStringList({"990|7.00|3.00"}));
    browser_->balance = BalanceChoice::Balance;
    ASSERT_TRUE(browser_->Load());
    // The page is still Synthetic, since changing the balance choice leaves it alone.
    EXPECT_EQ(accounts(), QStringList({"20'", "201", "209", "210"}));
}

TEST_F(TurnoverBrowserTest, RangesIncludeTheSubAccountsOfTheUpperBound) {
    // As text, 209-01 sorts after 209, so a bare comparison with the upper bound would lose it.
    // Account 210-01 must still stay out.
    ASSERT_TRUE(browser_->FilterRange(QStringLiteral("201-01"), QStringLiteral("209")));
    EXPECT_EQ(accounts(), QStringList({"201-01", "201-02", "209-01"}));
    // The synthetic page compares the analytic accounts and appends "9".
    browser_->page = TurnoverPage::Synthetic;
    ASSERT_TRUE(browser_->FilterRange(QStringLiteral("201"), QStringLiteral("209")));
    EXPECT_EQ(rowsOf(browser_->list(), {"KONTO", "KWOTA_WN"}), QStringList({"201|130.00", "209|0.00"}));
    // The upper bound is sent as 2099. In character order 209-01 lies below it, because the dash
    // comes before 9, while 210-01 already lies above it at the second character.
    EXPECT_EQ(browser_->RangeStatement(QStringLiteral("201"), QStringLiteral("209"))
                  .params.back()
                  .second.toString(),
              QStringLiteral("2099"));
    // No lower bound: no range at all.
    ASSERT_TRUE(browser_->FilterRange({}, QStringLiteral("201")));
    // The upper bound alone has no effect, so the page shows its five synthetic accounts: 20',
    // 201, 209, 210 and 990.
    EXPECT_EQ(browser_->list().recordCount(), 5);
}

TEST_F(TurnoverBrowserTest, MasksAreBoundAndMatchLongerAccountsOnlyWhenAnalytic) {
    const struct {
        TurnoverPage page;
        const char* mask;
        QStringList accounts;
    } cases[] = {
        {TurnoverPage::Analytic, "201", {"201-01", "201-02"}},
        {TurnoverPage::Analytic, "2?1-0+", {"201-01", "201-02"}},
        {TurnoverPage::Analytic, "20'", {"20'X1"}},
        {TurnoverPage::Analytic, "20'%", {"20'X1"}},
        {TurnoverPage::Synthetic, "201", {}},
        {TurnoverPage::Synthetic, "201-0?", {"201"}},
        {TurnoverPage::Synthetic, "20'%", {"20'"}},
    };
    // On the analytic page a mask also matches as a beginning, so 201 finds 201-01. On the
    // synthetic page it is compared with the analytic accounts and must fit in full: 201 finds
    // nothing, while 201-0? fits 201-01 and 201-02 and lists their synthetic account once.
    for (const auto& c : cases) {
        browser_->page = c.page;
        ui().clear();
        ASSERT_TRUE(browser_->FilterMask(QString::fromUtf8(c.mask))) << c.mask;
        EXPECT_EQ(accounts(), c.accounts) << c.mask;
        // An empty result is a valid answer, as for 201 on the synthetic page, and must not raise
        // a message; nor may an apostrophe in the mask.
        EXPECT_TRUE(ui().messages().isEmpty()) << c.mask;
    }
}

TEST_F(TurnoverBrowserTest, EmptyMaskAndNoTickedAccountAreRefused) {
    ASSERT_TRUE(browser_->Load());
    // Spaces alone count as an empty mask. The two refused calls keep the loaded rows, unlike an
    // expression the server rejects, which leaves the list closed.
    EXPECT_FALSE(browser_->FilterMask(QStringLiteral("  ")));
    EXPECT_FALSE(browser_->FilterTicked({}));
    EXPECT_EQ(ui().messages(), QStringList({"Nie wybrano żadnego konta", "Nie wybrano KONT"}));
    EXPECT_EQ(browser_->list().recordCount(), 7) << "the list stays as it was";
}

TEST_F(TurnoverBrowserTest, TickedAccountsAreBoundUnderTheBalanceChoice) {
    browser_->balance = BalanceChoice::Balance;
    // Account 990-01 is ticked but off balance, so it drops out: ticks narrow the list within the
    // balance choice and do not override it.
    ASSERT_TRUE(browser_->FilterTicked(
        {QStringLiteral("201-02"), QStringLiteral("990-01"), QStringLiteral("20'X1")}));
    EXPECT_EQ(accounts(), QStringList({"20'X1", "201-02"}));
    browser_->page = TurnoverPage::Synthetic;
    // On the synthetic page the ticked values are synthetic accounts, not analytic ones as in the
    // call above.
    ASSERT_TRUE(browser_->FilterTicked({QStringLiteral("201"), QStringLiteral("210")}));
    EXPECT_EQ(accounts(), QStringList({"201", "210"}));
}

TEST_F(TurnoverBrowserTest, TypedExpressionRunsReadOnlyAndIsLogged) {
    // The two parts are trimmed and joined, and ? becomes _. The pattern 2_1% fits 201-01 and
    // 201-02 but not 210-01, whose third character is 0, so that account shows that the second
    // part took effect.
    ASSERT_TRUE(browser_->FilterExpression(QStringLiteral("KONTO LIKE '2?1%' "),
                                           QStringLiteral(" OR KONTO = '210-01'")));
    EXPECT_EQ(accounts(), QStringList({"201-01", "201-02", "210-01"}));
    // The brackets hold the typed OR together. Without them AND would bind tighter, and the second
    // part would escape any condition joined to the expression.
    EXPECT_TRUE(loggedText(QStringLiteral("KARTOTEKA SQL"))
                    .contains(QStringLiteral("(KONTO LIKE '2_1%'OR KONTO = '210-01')")));

    ui().clear();
    EXPECT_FALSE(browser_->FilterExpression(QStringLiteral("KONTO LIKE"), {}));
    EXPECT_FALSE(ui().messages().isEmpty());
    EXPECT_FALSE(browser_->list().active());
    // Nothing typed: the whole list.
    ASSERT_TRUE(browser_->FilterExpression({}, {}));
    EXPECT_EQ(browser_->list().recordCount(), 7);
}

TEST_F(TurnoverBrowserTest, SearchMovesOnlyForTextsBeginningWithADigit) {
    ASSERT_TRUE(browser_->Load());
    const struct {
        const char* text;
        bool moves;
        const char* account;
    } cases[] = {{"209", true, "209-01"}, {"A2", false, "209-01"}, {"", false, "209-01"},
                 {"98", false, "209-01"}, {"990", true, "990-01"}, {"-2", false, "990-01"}};
    // The cases share one cursor, so after a miss the expected account is the one left by the last
    // hit. The text 98 starts with a digit, but no account begins with it, and the search does not
    // settle for the next one, 990-01.
    for (const auto& c : cases) {
        EXPECT_EQ(browser_->Search(QString::fromLatin1(c.text)), c.moves) << c.text;
        EXPECT_EQ(browser_->list().value(QStringLiteral("KONTO")).toString().trimmed(),
                  QString::fromLatin1(c.account))
            << c.text;
    }
}

TEST_F(TurnoverBrowserTest, SumsAddEveryRowOfTheFilteredList) {
    ASSERT_TRUE(browser_->FilterMask(QStringLiteral("201")));
    const auto sums = browser_->Sums();
    // BO, turnover from the start of the year, month, closing balance
    EXPECT_EQ(sums.wn[0].toString(), QStringLiteral("50.00"));
    EXPECT_EQ(sums.wn[2].toString(), QStringLiteral("130.00"));
    EXPECT_EQ(sums.ma[2].toString(), QStringLiteral("20.00"));
    // The mask leaves two accounts. 201-01 closes at 50.00 + 100.00 - 20.00 = 130.00 and 201-02 at
    // 30.00, which makes 160.00 on the debit side and nothing on the credit side.
    EXPECT_EQ(sums.wn[3].toString(), QStringLiteral("160.00"));
    EXPECT_EQ(sums.ma[3].toString(), QStringLiteral("0.00"));
    // The whole part is grouped in threes and the text is padded on the left to 17 characters.
    EXPECT_EQ(ledger_reports::TurnoverSumText(core::Money::fromCents(123456789)),
              QStringLiteral("     1 234 567.89"));
}

TEST_F(TurnoverBrowserTest, BothLayoutsPrintTheColumnSumsUnderOgolem) {
    chart(QStringLiteral("201"), QStringLiteral("Rozrachunki z odbiorcami"));
    // The company data are stored before the reports are built, because the printed text is
    // compared with stored reference files; changing a printed value here means renewing those
    // files.
    core::ParamStore().SetCompanyName(QStringLiteral("Firma Testowa"));
    core::ParamStore().SetCompanyCity(QStringLiteral("Kraków"));
    core::ParamStore().SetCompanyStreet(QStringLiteral("Długa 1"));
    // An ASSERT inside the lambda leaves just the lambda, so the second layout is still printed
    // and compared when the first one fails.
    const auto print = [&](ledger_reports::TurnoverListLayout layout, bool synthetic, const QString& name) {
        browser_->page = synthetic ? TurnoverPage::Synthetic : TurnoverPage::Analytic;
        browser_->balance = BalanceChoice::Balance;
        ASSERT_TRUE(browser_->Load());
        auto p = ledger_reports::TurnoverListReport(browser_->list(), layout, synthetic,
                                                    QStringLiteral("Zestawienie testowe"));
        // The fixed print time, and the year replaced by YYYY further down, keep the text equal to
        // the reference whatever the day of the run or the template's year.
        p->report.printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
        const QString pdf = folder() + u'/' + name + QStringLiteral(".pdf");
        QString error;
        ASSERT_TRUE(report::writePdf(**p, pdf, &error)) << error.toStdString();
        const QString text = reporttest::pdfText(pdf).replace(year(), QStringLiteral("YYYY"));
        EXPECT_TRUE(
            reporttest::matchesReferenceIn(text, name + QStringLiteral(".txt"), pdf,
                                           QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/browsers/reference"),
                                           QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/browsers")));
    };
    print(ledger_reports::TurnoverListLayout::Full, false, QStringLiteral("turnover-list-full"));
    print(ledger_reports::TurnoverListLayout::MonthTurnover, true, QStringLiteral("turnover-list-narrow"));
}

TEST_F(TurnoverBrowserTest, WindowKeepsTheWidthAndOpensTheAccountHistory) {
    QStringList opened;
    // A recorder takes the place of the history window. It notes the global HistoryAccount at the
    // moment of opening, so the window under test must have set that value beforehand.
    core::SetMenuWindow(QStringLiteral("TfmKontoV"),
                        [&](const QVariantList&) { opened << core::g().HistoryAccount; });
    auto* w = ledger_reports::TfmKartoteka::Pokaz();
    // The default column width is a global value. The window sets it to 12 while it is open and
    // must put back 10 on closing, or fields elsewhere would take over the wider default.
    EXPECT_EQ(core::g().DefaultFieldDisplayWidth, 12);
    EXPECT_EQ(w->browser().list().recordCount(), 7);
    w->SetBalance(BalanceChoice::OffBalance);
    w->SetPage(TurnoverPage::Synthetic);
    EXPECT_EQ(rowsOf(w->browser().list(), {"KONTO"}), QStringList({"990"}));
    w->edSzukaj->setText(QStringLiteral("990"));
    w->ShowAccountHistory();
    EXPECT_EQ(opened, QStringList({"990"}));
    // A second show keeps the list.
    EXPECT_EQ(ledger_reports::TfmKartoteka::Pokaz(), w);
    EXPECT_EQ(rowsOf(w->browser().list(), {"KONTO"}), QStringList({"990"}));
    w->close();
    EXPECT_EQ(core::g().DefaultFieldDisplayWidth, 10);
    // The recorder holds a reference to the local list "opened", so it has to be removed before
    // the test returns.
    core::ResetMenuWindows();
}

TEST_F(TurnoverBrowserTest, DefinitionChosenFromTheListRunsUnderItsTitle) {
    // The condition is bound, so its quotes need no doubling. 20?-% fits 201-01, 201-02 and 209-01
    // but not 20'X1, whose fourth character is X instead of a dash.
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO DEFSQLFK (KLUCZ, LP, OPIS, WARUNEK, POLA, AKTYWNY_MC, RODZAJ) VALUES "
                       "(NEXT VALUE FOR GNKL_DEFSQLFK, 1, 'Rozrachunki', :W, 'SALDO_WN,SALDO_MA', 1, 'S')"),
        {{QStringLiteral("W"), QStringLiteral("KONTO LIKE '20?-%'")}});
    auto* w = ledger_reports::TfmKartoteka::Pokaz();
    const auto choose = [](bool take) {
        return [take](QDialog& d) {
            auto& chooser = dynamic_cast<ledger_reports::TfmWybDSQL&>(d);
            // The key is 0 until Take is called, so a dialog that is left reports no choice. For
            // the other answer first() puts the cursor on the one stored definition before Take.
            EXPECT_EQ(chooser.chosenKey(), 0);
            if (!take) return static_cast<int>(QDialog::Rejected);
            chooser.grid()->dataSet()->first();
            chooser.Take();
            return static_cast<int>(QDialog::Accepted);
        };
    };
    // Left with "&Wyjscie": the list stays.
    ui().answerModal(choose(false));
    EXPECT_FALSE(w->RunDefinitionFromList());
    EXPECT_EQ(w->browser().list().recordCount(), 7);

    // The answer is queued before the call because the dialog is modal and RunDefinitionFromList
    // does not return until it has been closed.
    ui().answerModal(choose(true));
    ASSERT_TRUE(w->RunDefinitionFromList());
    EXPECT_EQ(w->edTytul->text(), QStringLiteral("Rozrachunki"));
    // A definition of type S sums by synthetic account: 201 closes at 130.00 + 30.00 = 160.00
    // debit and 209 at 40.00 credit.
    EXPECT_EQ(rowsOf(w->browser().list(), {"KONTO", "SALDO_WN", "SALDO_MA"}),
              QStringList({"201|160.00|0.00", "209|0.00|40.00"}));
    // POLA names just the two balance columns, so the other amounts are hidden; KONTO and NAZWA
    // are shown without being named.
    EXPECT_EQ(visibleFields(w->browser().list()), QStringList({"KONTO", "NAZWA", "SALDO_WN", "SALDO_MA"}));
    // The shared definitions table must be closed again once the chosen definition has run.
    EXPECT_FALSE(dane_->tblDefSQL().active());
}

} // namespace
} // namespace browsertest
