// The budget-classification account dialog: the account composed from the
// synthetic part and the codes chosen or typed, the task only for synthetic
// parts that have one, and the missing account.
#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "ledger/budget/BudgetAccounts.h"
#include "ledger/windows/fKontoParagraf.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fEdycjaKonta.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/ledger/LedgerFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using ledger::TfmKontoParagraf;
using ledger::TfmWybParagraf;

// Drives the account dialog with scripted answers against a small chart of accounts and checks the
// code it hands back. The synthetic part goes in through the global ChosenAccount and the composed
// account comes out of the same global, so it is both input and result. Answers must be queued
// before the call that opens the choosers, because that call runs through chapter, paragraph and,
// where it applies, task without returning in between. The checks then read the dialog's result,
// its focus and the log of captions and questions.
class KontoParagraf : public LedgerTest {
protected:
    // The base set-up has to run first, since dm() and exec() are used right after it. The codes
    // inserted here decide what counts as known: 9999, for instance, is in no row of PARAGRAF.
    void SetUp() override {
        LedgerTest::SetUp();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        exec(QStringLiteral("INSERT INTO ROZDZIAL (ROZDZIAL, OPIS) VALUES ('75023', 'Urzędy gmin')"));
        exec(QStringLiteral("INSERT INTO ROZDZIAL (ROZDZIAL, OPIS) VALUES ('80101', 'Szkoły')"));
        exec(QStringLiteral("INSERT INTO PARAGRAF (PARAGRAF, OPIS) VALUES ('4210', 'Materiały')"));
        exec(QStringLiteral("INSERT INTO PARAGRAF (PARAGRAF, OPIS) VALUES ('4300', 'Usługi')"));
        exec(QStringLiteral("INSERT INTO ZADANIA (NR, OPIS) VALUES ('7', 'Drogi')"));
        // CZLONY decides whether a task belongs to the account: '123' for 401 brings one, '12' for
        // 402 does not, and 400 has no row at all.
        exec(QStringLiteral("INSERT INTO PARAG_KONTA (KONTO, CZLONY) VALUES ('401', '123')"));
        exec(QStringLiteral("INSERT INTO PARAG_KONTA (KONTO, CZLONY) VALUES ('402', '12')"));
        // Only these two full accounts are put into the chart. 400-80101-4300 is made of known
        // codes but is not there, which the tests of the question about adding an account depend
        // on.
        for (const char* a : {"400-75023-4210", "401-75023-4210-7"})
            exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('%2', 'konto %2')")
                     .arg(year(), a));
    }
    // ChosenAccount and the module pointer are globals that outlive the fixture, so both are reset
    // here; otherwise the next test would start with this one's account and a pointer to a
    // destroyed module.
    void TearDown() override {
        core::g().ChosenAccount.clear();
        masterdata::setDmFBKartoteki(nullptr);
        LedgerTest::TearDown();
    }
    // The chooser's answer: the row of the code confirmed.
    void chooserPicks(const QString& column, const QString& code) {
        // The column and code are captured by value because the handler runs later, when this
        // function has already returned. The cast is unchecked, so answers must be queued in the
        // order the windows open, with a TfmWybParagraf next in turn.
        ui().answerModal([column, code](QDialog& d) {
            auto& chooser = static_cast<TfmWybParagraf&>(d);
            chooser.grid()->dataSet()->locate(column, {code});
            chooser.Zatwierdz();
            return chooser.result();
        });
    }
    // ChosenAccount is set before the dialog is constructed, which is how the synthetic part
    // reaches its edit field. EnterSynthetic is left to the caller, so that answers can still be
    // queued in between.
    std::unique_ptr<TfmKontoParagraf> open(const QString& synthetic) {
        core::g().ChosenAccount = synthetic;
        auto d = std::make_unique<TfmKontoParagraf>();
        d->show();
        return d;
    }
    // Filters the interaction log by kind alone, so a modal window other than a chooser would be
    // listed too. The log is not cleared here; a later call also returns the earlier captions.
    QStringList chooserCaptions() {
        QStringList out;
        for (const auto& e : ui().log())
            if (e.kind == core::ScriptedInteraction::Kind::Modal) out << e.caption;
        return out;
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

// Task "7" is passed in all four cases, yet it may appear only where tasks is true: 401 gives
// 401-75023-4210-7, while 402 gives 402-75023-4210. The case "40" shows that the lookup takes the
// whole synthetic part and not a prefix, as 401 and 402 both begin with it.
TEST_F(KontoParagraf, TasksBelongOnlyToSyntheticPartsWhoseMembersIncludeThem) {
    struct Case {
        const char* synthetic;
        bool tasks;
        const char* account;
    };
    const Case cases[] = {{"400", false, "400-75023-4210"},
                          {"402", false, "402-75023-4210"},
                          {"401", true, "401-75023-4210-7"},
                          {"40", false, "40-75023-4210"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ledger::budget::HasTasks(dm().IBDatabaseZORV(), c.synthetic), c.tasks) << c.synthetic;
        EXPECT_EQ(ledger::budget::ComposeAccount(c.synthetic, "75023", "4210", "7", c.tasks),
                  QString(c.account));
    }
}

TEST_F(KontoParagraf, ThreeSegmentsWithoutTasks) {
    auto d = open(QStringLiteral("400"));
    EXPECT_EQ(d->edSynt()->text(), QStringLiteral("400"));
    chooserPicks(QStringLiteral("ROZDZIAL"), QStringLiteral("75023"));
    chooserPicks(QStringLiteral("PARAGRAF"), QStringLiteral("4210"));
    d->EnterSynthetic();
    EXPECT_FALSE(d->edZadanie()->isVisible());
    EXPECT_FALSE(d->lbZadanie()->isVisible());
    EXPECT_EQ(chooserCaptions(), (QStringList{"Który rozdział wybierasz ?", "Który paragraf wybierasz ?"}));
    EXPECT_EQ(d->lbKonto()->text(), QStringLiteral("konto 400-75023-4210"));
    // With the account found in the chart nothing is left to enter, so the focus is already on the
    // confirming button.
    EXPECT_EQ(d->focusWidget(), d->btnZatwierdz());
    d->Zatwierdz();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(core::g().ChosenAccount, QStringLiteral("400-75023-4210"));
}

TEST_F(KontoParagraf, FourSegmentsWithATask) {
    auto d = open(QStringLiteral("401"));
    chooserPicks(QStringLiteral("ROZDZIAL"), QStringLiteral("75023"));
    chooserPicks(QStringLiteral("PARAGRAF"), QStringLiteral("4210"));
    // The third answer is used only because 401 has a task; it must stay behind the chapter and
    // paragraph answers.
    chooserPicks(QStringLiteral("NR"), QStringLiteral("7"));
    d->EnterSynthetic();
    EXPECT_TRUE(d->edZadanie()->isVisible());
    EXPECT_EQ(d->edZadanie()->text(), QStringLiteral("7"));
    EXPECT_EQ(chooserCaptions().last(), QStringLiteral("Które zadanie wybierasz ?"));
    d->Zatwierdz();
    EXPECT_EQ(core::g().ChosenAccount, QStringLiteral("401-75023-4210-7"));
}

TEST_F(KontoParagraf, CancelledChapterChooserLeavesTheCodesEmpty) {
    auto d = open(QStringLiteral("401"));
    d->EnterSynthetic(); // no answer: the chooser is cancelled
    EXPECT_EQ(d->edRozdzial()->text(), QString());
    EXPECT_EQ(d->edParagraf()->text(), QString());
    EXPECT_EQ(d->edZadanie()->text(), QString());
    EXPECT_EQ(d->focusWidget(), d->edSynt());
    // A single caption proves that the cancelled chapter ended the sequence: neither the paragraph
    // nor the task chooser was opened after it.
    EXPECT_EQ(chooserCaptions(), QStringList{"Który rozdział wybierasz ?"});
}

TEST_F(KontoParagraf, TypedCodesAreCheckedOnLeaving) {
    auto d = open(QStringLiteral("400"));
    d->edRozdzial()->setText(QStringLiteral("75023"));
    d->LeaveField(d->edRozdzial());
    // 75023 is in ROZDZIAL, so leaving the field opens no chooser. The next code, 9999, is unknown
    // and must open one.
    EXPECT_TRUE(chooserCaptions().isEmpty());
    d->edParagraf()->setText(QStringLiteral("9999"));
    chooserPicks(QStringLiteral("PARAGRAF"), QStringLiteral("4210"));
    d->LeaveField(d->edParagraf());
    EXPECT_EQ(chooserCaptions(), QStringList{"Który paragraf wybierasz ?"});
    EXPECT_EQ(d->edParagraf()->text(), QStringLiteral("4210"));
    // Cancelled: the typed code stays and so does the focus.
    d->edParagraf()->setText(QStringLiteral("9998"));
    d->LeaveField(d->edParagraf());
    EXPECT_EQ(d->edParagraf()->text(), QStringLiteral("9998"));
    EXPECT_EQ(d->focusWidget(), d->edParagraf());
}

TEST_F(KontoParagraf, DecliningAMissingAccountKeepsTheDialogOpen) {
    auto d = open(QStringLiteral("400"));
    chooserPicks(QStringLiteral("ROZDZIAL"), QStringLiteral("80101"));
    chooserPicks(QStringLiteral("PARAGRAF"), QStringLiteral("4300"));
    ui().answer(core::Answer::No);
    d->EnterSynthetic();
    // Both codes exist, so the choosers accept them; it is the composed account that the chart
    // lacks, and the question names it in full.
    EXPECT_EQ(
        ui().texts(core::ScriptedInteraction::Kind::Question),
        QStringList{
            "Konta 400-80101-4300 Nie ma w planie kont !\rCzy chcesz dopisac to konto do planu kont ?"});
    // Visibility is the check that counts here, because QDialog::Rejected is also 0 and the result
    // alone could not tell a rejected dialog from one still open.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
    EXPECT_EQ(d->focusWidget(), d->edSynt());
}

TEST_F(KontoParagraf, AMissingAccountAddedToTheChartIsTaken) {
    // The module lives on the stack of this test, so its global pointer has to be cleared again
    // before the test ends.
    core::TdmFBDane dane(dm().IBDatabaseZORV());
    core::setDmFBDane(&dane);
    struct Case {
        const char* button; // how the account window is left
        bool added;
    };
    const Case cases[] = {{"btnZatwierdz", true}, {"btnWyjscie", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The first case adds the account, so it is deleted at the start of each round; without
        // that the second case would find it and ask nothing. The table is closed as well, so that
        // it does not stay open on rows read before the delete.
        exec(QStringLiteral("DELETE FROM KONTA%1 WHERE KONTO = '400-80101-4300'").arg(year()));
        if (dane.IBtblKonta().active()) dane.IBtblKonta().close();
        auto d = open(QStringLiteral("400"));
        chooserPicks(QStringLiteral("ROZDZIAL"), QStringLiteral("80101"));
        chooserPicks(QStringLiteral("PARAGRAF"), QStringLiteral("4300"));
        ui().answer(core::Answer::Yes);
        QString offered;
        const char* button = c.button;
        // The offered text is captured by reference, which holds because EnterSynthetic runs the
        // handler within the same round. A name is typed in both cases, so leaving by btnWyjscie
        // also shows that typed data is not stored.
        ui().answerModal([&offered, button](QDialog& w) {
            auto& edit = static_cast<masterdata::TfmEdycjaKonta&>(w);
            offered = edit.edit(QStringLiteral("KONTO"))->text().trimmed();
            edit.edit(QStringLiteral("NAZWA"))->setText(QStringLiteral("Usługi szkół"));
            edit.btn(button)->click();
            return w.result();
        });
        d->EnterSynthetic();
        EXPECT_EQ(offered, QStringLiteral("400-80101-4300"));
        // The chart is counted directly in the database, apart from what the dialog reports, so
        // that a result of Accepted without a stored row would be noticed.
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM KONTA%1 WHERE KONTO = '400-80101-4300'").arg(year())),
            c.added ? 1 : 0);
        if (c.added) {
            EXPECT_EQ(d->result(), QDialog::Accepted);
            EXPECT_EQ(core::g().ChosenAccount, QStringLiteral("400-80101-4300"));
        } else {
            EXPECT_EQ(d->result(), 0);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->focusWidget(), d->edSynt());
        }
        core::g().ChosenAccount.clear();
    }
    dane.IBtblKonta().close();
    core::setDmFBDane(nullptr);
}

TEST_F(KontoParagraf, CancellingLeavesNoAccount) {
    auto d = open(QStringLiteral("400"));
    d->edRozdzial()->setText(QStringLiteral("75023"));
    d->edParagraf()->setText(QStringLiteral("4210"));
    d->Rezygnuj();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // Opening put "400" into the global, so an empty value here shows that cancelling clears it
    // and does not leave the synthetic part behind as if it were an account.
    EXPECT_EQ(core::g().ChosenAccount, QString());
}

} // namespace
} // namespace ledgertest
