// The chart of accounts of the year: the class filter, moving through it,
// copying an account and another year's chart, the copy panel's rule, the
// structure of synthetic accounts, the class-7 list and the chart window.
#include "tests/masterdata/accounts/AccountsFixture.h"

#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "masterdata/ChartOfAccounts.h"
#include "masterdata/windows/fKonta7.h"
#include "masterdata/windows/fPlanKont.h"
#include "masterdata/windows/fStruPlaKont.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/typing/Typing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

using accounttest::AccountsTest;
using core::ScriptedInteraction;
using masterdata::TChartOfAccounts;

namespace {

// Walks the whole dataset and leaves it on the first row, so a caller loses its position. Numbers
// are trimmed to compare without padding.
QStringList numbers(data::DataSet& ds) {
    QStringList out;
    ds.first();
    while (!ds.eof()) {
        out << ds.value(QStringLiteral("KONTO")).toString().trimmed();
        ds.next();
    }
    ds.first();
    return out;
}

// Four accounts that the expected counts and lists build on: 100 and 200 are synthetic, 201-1
// hangs under 200, and 401-1 names a synthetic account 999 that has no row in the chart.
class Chart : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        account(QStringLiteral("100"), QStringLiteral("Kasa"), QStringLiteral("S"));
        account(QStringLiteral("200"), QStringLiteral("Rozrachunki"), QStringLiteral("S"));
        account(QStringLiteral("201-1"), QStringLiteral("Odbiorcy"), QStringLiteral("A"),
                QStringLiteral("200"));
        account(QStringLiteral("401-1"), QStringLiteral("Materiały"), QStringLiteral("A"),
                QStringLiteral("999"));
    }
};

// The box replaces the class filter instead of narrowing it: class 2 with the box set still lists
// 100. Class X lets every account through.
TEST_F(Chart, TheSyntheticOnlyBoxOverridesTheClassFilter) {
    TChartOfAccounts chart(dane());
    struct Case {
        const char* accountClass;
        bool syntheticOnly;
        const char* shown;
    } cases[] = {
        {"X", false, "100 200 201-1 401-1"},
        {"2", false, "200 201-1"},
        {"2", true, "100 200"},
        {"X", true, "100 200"},
        {"7", false, ""},
    };
    for (const Case& c : cases) {
        chart.AccountClass = QString::fromLatin1(c.accountClass);
        chart.SyntheticOnly = c.syntheticOnly;
        // The two fields are plain settings; the rows change with the reload.
        chart.ReloadChart();
        EXPECT_EQ(numbers(chart.chart()).join(u' '), QString::fromLatin1(c.shown)) << c.accountClass;
    }
}

TEST_F(Chart, SortingSearchingAndMovingStayWithinTheChart) {
    TChartOfAccounts chart(dane());
    chart.ReloadChart();
    data::DataSet& ds = chart.chart();
    ds.last();
    // Moving past either end counts as success and leaves the row where it was.
    EXPECT_TRUE(chart.NextAccount());
    EXPECT_EQ(ds.value(QStringLiteral("KONTO")).toString(), QStringLiteral("401-1"));
    ds.first();
    EXPECT_TRUE(chart.PriorAccount());
    EXPECT_EQ(ds.value(QStringLiteral("KONTO")).toString(), QStringLiteral("100"));

    // Sorted by name, the search goes by name; by number, by number.
    EXPECT_EQ(chart.SortByColumn(QStringLiteral("NAZWA")), QStringLiteral("Szukane NAZWA"));
    // By name the order is Kasa, Materiały, Odbiorcy, Rozrachunki, hence 100, 401-1, 201-1, 200.
    // SortByColumn has already reloaded the chart, so no ReloadChart is needed here.
    EXPECT_EQ(numbers(ds).join(u' '), QStringLiteral("100 401-1 201-1 200"));
    EXPECT_TRUE(chart.FindPrefix(QStringLiteral("Od")));
    EXPECT_EQ(ds.value(QStringLiteral("KONTO")).toString(), QStringLiteral("201-1"));
    // The prefix search respects case: "Od" found Odbiorcy, "od" finds nothing.
    EXPECT_FALSE(chart.FindPrefix(QStringLiteral("od")));
    // Setting the order directly takes a reload, after which the same search call looks in KONTO
    // instead of NAZWA.
    chart.SortOrder = QStringLiteral("KONTO");
    chart.ReloadChart();
    EXPECT_TRUE(chart.FindPrefix(QStringLiteral("40")));
    EXPECT_EQ(ds.value(QStringLiteral("KONTO")).toString(), QStringLiteral("401-1"));
    // A text that is not a plain column name raises an exception, and the chart stays usable for
    // the filters below.
    EXPECT_THROW(chart.SortByColumn(QStringLiteral("NAZWA) --")), std::invalid_argument);

    // The name filter respects case too and applies at once, without a separate reload.
    chart.FilterByName(QStringLiteral("ROZ"));
    EXPECT_EQ(numbers(ds).join(u' '), QString());
    chart.FilterByName(QStringLiteral("Roz"));
    EXPECT_EQ(numbers(ds).join(u' '), QStringLiteral("200"));
    chart.FilterByName(QString());
    EXPECT_EQ(ds.recordCount(), 4);
}

// The account helper writes K_D and K_K as 0 and leaves SYM_SKL and NAZWAA out, so the source row
// first gets distinct values. Otherwise a copy that dropped them could look the same as a correct
// one.
TEST_F(Chart, CopyingAnAccountKeepsItsFlagsAndNeverOverwritesANumber) {
    core::setProfileOption(QStringLiteral("WritesAccountComponentSymbol"), true);
    exec(QStringLiteral(
             "UPDATE KONTA%1 SET K_D=1, K_K=3, SYM_SKL='AB', NAZWAA='MATERIALS' WHERE KONTO='401-1'")
             .arg(year));
    TChartOfAccounts chart(dane());
    chart.ReloadChart();
    // CopyAccount takes the current row as its source, so the chart must stand on 401-1 first.
    ASSERT_TRUE(chart.LocateAccount(QStringLiteral("401-1")));
    // Replies are queued before the call that asks, because the call does not return until it has
    // its answer.
    ui().answerInput(QStringLiteral("401-2"));
    ASSERT_TRUE(chart.CopyAccount());
    const auto input = std::find_if(ui().log().begin(), ui().log().end(),
                                    [](const auto& e) { return e.kind == ScriptedInteraction::Kind::Input; });
    ASSERT_NE(input, ui().log().end());
    EXPECT_EQ(input->caption, QStringLiteral("Materiały"));
    EXPECT_EQ(input->text, QStringLiteral("Wpisz nowe konto"));
    // After the copy the chart stands on the new account, not on the source.
    EXPECT_EQ(chart.chart().value(QStringLiteral("KONTO")).toString(), QStringLiteral("401-2"));
    for (const char* col : {"NAZWA", "NAZWAA", "K_D", "K_K", "SYM_SKL", "K_SYNT"})
        EXPECT_EQ(column(QStringLiteral("401-2"), QString::fromLatin1(col)),
                  column(QStringLiteral("401-1"), QString::fromLatin1(col)))
            << col;

    // An existing number, also typed with a trailing blank, is refused.
    ui().clear();
    EXPECT_FALSE(chart.CopyAccountTo(QStringLiteral("401-1"), QStringLiteral("200 ")));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Takie konto już występuje !!! ")});
    EXPECT_EQ(column(QStringLiteral("200"), QStringLiteral("NAZWA")), QStringLiteral("Rozrachunki"));
    // Four accounts from SetUp plus the 401-2 copied above; the refused copy added none.
    EXPECT_EQ(accountCount(), 5);

    // Cancelled: nothing.
    ui().answerInput(std::nullopt);
    EXPECT_FALSE(chart.CopyAccount());
    EXPECT_EQ(accountCount(), 5);
}

// Last year's chart holds three accounts: 100, which this year already has under another name, 130
// with a trailing blank, and 402-1. The first copy therefore adds two, taking this year from 4 to
// 6, and the second adds none.
TEST_F(Chart, AChartCopiedTwiceAddsNothingTheSecondTime) {
    core::setProfileOption(QStringLiteral("WritesAccountComponentSymbol"), true);
    const int before = year - 1;
    account(QStringLiteral("100"), QStringLiteral("Kasa główna"), QStringLiteral("S"), {}, before);
    account(QStringLiteral("130 "), QStringLiteral("Bank"), QStringLiteral("S"), {}, before);
    account(QStringLiteral("402-1"), QStringLiteral("Usługi"), QStringLiteral("A"), QStringLiteral("402"),
            before);
    exec(QStringLiteral("UPDATE KONTA%1 SET K_D=2, K_K=4, SYM_SKL='XY' WHERE KONTO='402-1'").arg(before));

    TChartOfAccounts chart(dane());
    chart.ReloadChart();
    ui().answer(core::Answer::No);
    // A declined question returns -1, which keeps it apart from 0, the result of a copy that found
    // nothing new.
    EXPECT_EQ(chart.CopyChartFromYear(before), -1);
    EXPECT_EQ(accountCount(), 4);

    ui().answer(core::Answer::Yes);
    EXPECT_EQ(chart.CopyChartFromYear(before), 2);
    EXPECT_EQ(ui().texts(ScriptedInteraction::Kind::Question).last(),
              QStringLiteral("Czy przekopiować plan kont z roku ") + QString::number(before));
    // The existing account is not changed; the number is trimmed; the flags go along.
    EXPECT_EQ(column(QStringLiteral("100"), QStringLiteral("NAZWA")), QStringLiteral("Kasa"));
    // The length is measured because SQL comparison ignores trailing blanks: KONTO='130' would
    // also match a stored "130 ". Three octets show that the blank is gone.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT OCTET_LENGTH(KONTO) FROM KONTA%1 WHERE KONTO='130'").arg(year)).toInt(),
        3);
    EXPECT_EQ(column(QStringLiteral("402-1"), QStringLiteral("K_D")), QStringLiteral("2"));
    EXPECT_EQ(column(QStringLiteral("402-1"), QStringLiteral("K_K")), QStringLiteral("4"));
    EXPECT_EQ(column(QStringLiteral("402-1"), QStringLiteral("SYM_SKL")), QStringLiteral("XY"));
    EXPECT_EQ(column(QStringLiteral("402-1"), QStringLiteral("K_SYNT")), QStringLiteral("402"));
    // The chart is open again on every account, and the copy is committed.
    EXPECT_EQ(chart.chart().recordCount(), 6);
    // Another connection sees committed rows only, so finding 6 there shows that the copy was
    // committed and not just visible to its own transaction.
    auto other = secondConnection();
    EXPECT_EQ(fb::readRow(*other, QStringLiteral("SELECT COUNT(*) FROM KONTA%1").arg(year))->at(0).toInt(),
              6);
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);

    ui().answer(core::Answer::Yes);
    EXPECT_EQ(chart.CopyChartFromYear(before), 0);
    EXPECT_EQ(accountCount(), 6);
}

TEST_F(Chart, AYearWithoutAChartIsToldInPolishAndNothingIsAsked) {
    const int missing = year - 7;
    TChartOfAccounts chart(dane());
    chart.ReloadChart();
    // The same -1 as for a declined question, but here a message is shown and no question is put.
    // Leaving out the scripted answer is deliberate, and the chart stays open on its four
    // accounts.
    EXPECT_EQ(chart.CopyChartFromYear(missing), -1);
    EXPECT_EQ(
        ui().messages(),
        QStringList{QStringLiteral("Brak planu kont z roku %1. Nie ma z czego kopiować.").arg(missing)});
    EXPECT_TRUE(ui().texts(ScriptedInteraction::Kind::Question).isEmpty());
    EXPECT_EQ(accountCount(), 4);
    EXPECT_TRUE(chart.chart().active());
}

TEST_F(Chart, TheCopyPanelShowsInTheFirstMonthOfTheFiscalYear) {
    // Fiscal years from July to June around this year.
    for (int i = 0; i < 48; ++i) {
        // Month i runs from July two years back. For i = 18 this is January of this year, the
        // seventh month of fiscal year 1 + (year - 1), and for i = 24 it is July, the first month
        // of the next fiscal year.
        const QDate m = QDate(year - 2, 7, 1).addMonths(i);
        exec(QStringLiteral("INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (%1, %2, %3, %4)")
                 .arg(m.year())
                 .arg(m.month())
                 .arg(year - 1 + i / 12)
                 .arg(i % 12 + 1));
    }
    struct Case {
        bool julyYear;
        int month;
        bool visible;
    } cases[] = {
        {false, 1, true}, {false, 7, false}, {true, 7, true}, {true, 1, false}, {true, 8, false},
    };
    // Without the fiscal-year setting January is the first month and shows the panel. With it,
    // July takes that role, while January is month 7 and August month 2, so both hide it.
    for (const Case& c : cases) {
        core::ParamStore().WriteValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), c.julyYear, core::KindBoolean,
                                      core::ScopeGlobal);
        const QString month = QStringLiteral("%1%2").arg(c.month, 2, 10, QLatin1Char('0')).arg(year);
        EXPECT_EQ(masterdata::ChartCopyPanelVisible(dm().IBDatabaseZORV(), month), c.visible)
            << c.julyYear << " " << c.month;
    }
    // The setting is still on from the last case, yet the year to copy from is simply the year in
    // the month text less one.
    EXPECT_EQ(masterdata::ChartCopyYear(QStringLiteral("07") + QString::number(year)), year - 1);
}

TEST_F(Chart, TheStructureShowsSyntheticAccountsMissingFromTheChartWithoutName) {
    std::vector<masterdata::ChartStructureNode> nodes = masterdata::ReadChartStructure(dm().IBDatabaseZORV());
    QStringList shown;
    for (const auto& n : nodes)
        if (!n.text.trimmed().isEmpty())
            shown << n.text + QStringLiteral(" [") + n.accounts.join(u',') + u']';
    // The order of the nodes is not under test, so the lines are sorted before comparing. The two
    // blanks after 999 are the one following the number, with an empty name, and the one before
    // the bracket. Account 100, which has nothing under it, does not appear.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("200 Rozrachunki [201-1 Odbiorcy]"),
                                  QStringLiteral("999  [401-1 Materiały]")}));
}

// Moving on has to post the changed row, and the duplicate number stops it. "No" leaves the row in
// edit with the typed number for correction; "Yes" drops the edit. NextAccount returns false both
// times.
TEST_F(Chart, ADuplicateNumberAsksAndNoKeepsTheRow) {
    TChartOfAccounts chart(dane());
    chart.ReloadChart();
    data::DataSet& ds = chart.chart();
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("KONTO"), QStringLiteral("200"));
    ui().answer(core::Answer::No);
    EXPECT_FALSE(chart.NextAccount());
    EXPECT_EQ(ui().texts(ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Nie można zatwierdzić rekordu!\rJuż istnieje takie konto !\n\r"
                                         "Czy usunć zły rekord ?")});
    EXPECT_EQ(ui().log().back().caption, QStringLiteral("UWAGA!"));
    EXPECT_EQ(ds.state(), data::DataSet::State::Edit);
    EXPECT_EQ(ds.value(QStringLiteral("KONTO")).toString(), QStringLiteral("200"));
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(chart.NextAccount());
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    // Despite the wording of the question, "Yes" discards the pending change and does not delete
    // the stored account 100.
    EXPECT_EQ(column(QStringLiteral("100"), QStringLiteral("NAZWA")), QStringLiteral("Kasa"));
}

// The KONTA7 table does not exist at first. An ordinary user gets an explanation, no window and no
// table; an administrator's first opening creates the table.
TEST_F(Chart, ClassSevenListIsMadeByAnAdministratorAndExplainedToOthers) {
    core::setProfileOption(QStringLiteral("UsesClassSevenAccounts"), true);
    ASSERT_FALSE(fb::Catalogue(dm().IBDatabaseZORV()).table(QStringLiteral("KONTA7")));
    core::g().DbUserName = QStringLiteral("JANEK");
    core::g().IsAdministrator = false;
    masterdata::TfmKonta7::Run();
    EXPECT_EQ(ui().messages(), QStringList{masterdata::ClassSevenTableMissingText()});
    EXPECT_TRUE(ui().texts(ScriptedInteraction::Kind::Modal).isEmpty());
    EXPECT_FALSE(fb::Catalogue(dm().IBDatabaseZORV()).table(QStringLiteral("KONTA7")));

    ui().clear();
    // IsAdministrator is still false, so the SYSDBA name alone is enough to be allowed to create
    // the table.
    core::g().DbUserName = QStringLiteral("SYSDBA");
    ui().answerModal([](QDialog& d) {
        auto& w = static_cast<masterdata::TfmKonta7&>(d);
        w.list().append();
        w.list().setValue(QStringLiteral("KONTO_7"), QStringLiteral("701-1"));
        w.list().setValue(QStringLiteral("NAZWA"), QStringLiteral("Przychody"));
        // The script closes the window without posting the appended row; the read below shows that
        // it is stored all the same.
        return int(QDialog::Accepted);
    });
    masterdata::TfmKonta7::Run();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT NAZWA FROM KONTA7 WHERE KONTO_7='701-1'")),
              QStringLiteral("Przychody"));
}

// Each row of the class-7 list is committed as it is posted or deleted, seen
// by a fresh read while the window is still open, and no writing transaction
// is left behind by the window.
TEST_F(Chart, TheClassSevenListCommitsEachRowAsItIsPostedOrDeleted) {
    core::setProfileOption(QStringLiteral("UsesClassSevenAccounts"), true);
    core::g().DbUserName = QStringLiteral("SYSDBA");
    // Gives the whole table as one line, such as "701-1:Przychody 701-2:Przychody", so each step
    // can be checked with a single comparison.
    const QString stored = QStringLiteral(
        "SELECT LIST(K, ' ') FROM (SELECT KONTO_7 || ':' || NAZWA AS K FROM KONTA7 ORDER BY KONTO_7)");
    // Later counts are compared with this starting value, not with zero, so transactions already
    // open before the window do not matter.
    const int writingBefore = writingTransactions();
    QStringList afterPost, afterDelete;
    // No count can be -1, so the comparisons after Run fail if the script never reached its
    // measurements.
    int writingAfterPost = -1, writingAfterDelete = -1;
    // This script returns nothing, unlike the other modal scripts, because ASSERT macros need a
    // void function; inDialog adapts it.
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        data::DataSet& list = static_cast<masterdata::TfmKonta7&>(d).list();
        for (const char* konto : {"701-1", "701-2"}) {
            list.append();
            list.setValue(QStringLiteral("KONTO_7"), QString::fromLatin1(konto));
            list.setValue(QStringLiteral("NAZWA"), QStringLiteral("Przychody"));
            list.post();
        }
        afterPost << text(stored);
        writingAfterPost = writingTransactions();
        // A changed name typed into the grid is written when Enter leaves the cell.
        QTableView* grid = typing::gridOf(&d);
        grid->setFocus();
        ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("NAZWA")));
        // The first key goes to the grid and opens the cell editor; the rest must go to that
        // editor. Together they make "Koszty", replacing the old name.
        QTest::keyClicks(grid, QStringLiteral("K"));
        QWidget* editor = grid->indexWidget(grid->currentIndex());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("oszty"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets queued events run before the table is read again.
        QCoreApplication::processEvents();
        afterPost << text(stored);
        // The last row is 701-2, so 701-1 with its changed name is what remains.
        list.last();
        list.remove();
        afterDelete << text(stored);
        writingAfterDelete = writingTransactions();
        typing::pressButton(QStringLiteral("&Wyjście"), &d);
    }));
    masterdata::TfmKonta7::Run();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(afterPost, (QStringList{QStringLiteral("701-1:Przychody 701-2:Przychody"),
                                      QStringLiteral("701-1:Koszty 701-2:Przychody")}));
    EXPECT_EQ(afterDelete, QStringList{QStringLiteral("701-1:Koszty")});
    EXPECT_EQ(writingAfterPost, writingBefore);
    EXPECT_EQ(writingAfterDelete, writingBefore);
    // Counted once more after the window has closed, as closing must not leave a transaction
    // behind either.
    EXPECT_EQ(writingTransactions(), writingBefore);
}

// One window goes through all steps, so each depends on the filter and row left by the step
// before. From the synthetic box onwards the chart holds 100 and 200, which is why 200 is the last
// account below.
TEST_F(Chart, TheMenuOpensTheChartWindowOnce) {
    core::setProfileOption(QStringLiteral("UsesClassSevenAccounts"), true);
    ASSERT_TRUE(core::MenuWindowExists(QStringLiteral("TfmPlanKont")));
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmPlanKont"), {2, QString()}));
    masterdata::TfmPlanKont* w = masterdata::TfmPlanKont::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("PLAN KONT NA ROK ") + QString::number(year));
    EXPECT_EQ(w->chart().chart().recordCount(), 4);
    EXPECT_TRUE(w->copyPanel()->isVisibleTo(w)); // January
    EXPECT_EQ(w->copyYear()->value(), year - 1);
    EXPECT_NE(w->btn("btnKonta7"), nullptr);
    // A second opening must bring back the same window instead of creating another.
    core::OpenMenuWindow(QStringLiteral("TfmPlanKont"), {2, QString()});
    EXPECT_EQ(masterdata::TfmPlanKont::instance(), w);

    // The class filter and the synthetic box reload the chart.
    w->classFilter()->button(2)->click();
    // Class 2 holds 200 and 201-1.
    EXPECT_EQ(w->chart().chart().recordCount(), 2);
    w->cbSyntetyka()->click();
    // Class 2 is still chosen, and as in the chart itself the box overrides it, so 100 appears.
    EXPECT_EQ(numbers(w->chart().chart()).join(u' '), QStringLiteral("100 200"));

    // The structure: a node per synthetic account, its accounts under it.
    QStringList tree;
    // Reads the first child of every node with a text, so each such node must have at least one
    // account under it. The tree shows 401-1 although the chart is filtered to synthetic accounts.
    ui().answerModal([&tree](QDialog& d) {
        QTreeWidget* t = static_cast<masterdata::TfmStruPlaKont&>(d).tree();
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (!t->topLevelItem(i)->text(0).trimmed().isEmpty())
                tree << t->topLevelItem(i)->text(0) + u'/' + t->topLevelItem(i)->child(0)->text(0);
        return int(QDialog::Accepted);
    });
    w->btn("btnStruktura")->click();
    tree.sort();
    EXPECT_EQ(tree, (QStringList{QStringLiteral("200 Rozrachunki/201-1 Odbiorcy"),
                                 QStringLiteral("999 /401-1 Materiały")}));
    // The grid shows the chart's own dataset, so moving or editing through either affects both.
    EXPECT_EQ(w->grid()->dataSet(), &w->chart().chart());

    // "N&Astepny" on the last account stays there.
    w->chart().chart().last();
    w->btn("btnNastepny")->click();
    EXPECT_EQ(w->chart().chart().value(QStringLiteral("KONTO")).toString(), QStringLiteral("200"));

    // The navigator: a step posts the pending change first; refreshing shows
    // an account saved elsewhere and stays on the account.
    data::DataSet& ds = w->chart().chart();
    // Clicks a navigator button and returns the account the chart then stands on. A button that is
    // not found fails the test but does not crash it.
    const auto nav = [w](const char* name) {
        auto* b = w->findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        if (b) b->click();
        return w->chart().chart().value(QStringLiteral("KONTO")).toString().trimmed();
    };
    EXPECT_EQ(nav("navPierwsze"), QStringLiteral("100"));
    ds.edit();
    ds.setValue(QStringLiteral("NAZWA"), QStringLiteral("Kasa główna"));
    // The edit is still pending when the step is taken; the Browse state afterwards shows that it
    // was posted and not carried along.
    EXPECT_EQ(nav("navNastepne"), QStringLiteral("200"));
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    EXPECT_EQ(nav("navPoprzednie"), QStringLiteral("100"));
    ds.edit();
    ds.setValue(QStringLiteral("NAZWA"), QStringLiteral("Kasa złotowa"));
    // Saving posts the change without leaving the account.
    EXPECT_EQ(nav("navZapisz"), QStringLiteral("100"));
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    EXPECT_EQ(nav("navOstatnie"), QStringLiteral("200"));
    // Inserted with SQL behind the dataset's back, and as synthetic, so that the box still set
    // lets it through.
    account(QStringLiteral("150"), QStringLiteral("Kasa walutowa"), QStringLiteral("S"));
    // 150 sorts before 200, so the row's position shifts; staying on 200 means that refreshing
    // finds the account again by its number.
    EXPECT_EQ(nav("navOdswiez"), QStringLiteral("200"));
    EXPECT_EQ(numbers(ds).join(u' '), QStringLiteral("100 150 200"));
    auto other = secondConnection();
    EXPECT_EQ(fb::readRow(*other, QStringLiteral("SELECT NAZWA FROM KONTA%1 WHERE KONTO='100'").arg(year))
                  ->at(0)
                  .toString(),
              QStringLiteral("Kasa złotowa"));
    // The chart stays open for browsing, but no read-write transaction with it.
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
    w->close();
    // close() leaves the window's deletion to a posted event. No event loop runs here, so the
    // deferred deletes are sent by hand; without this the instance would still be there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(masterdata::TfmPlanKont::instance(), nullptr);
    // Closing the window also closes the chart table in the shared data module.
    EXPECT_FALSE(dane().IBtblKonta().active());
}

} // namespace
