// The posting, carry-forward and active-month windows over their logic: the
// register balancing of the carry window and of the menu row, the month
// steps and confirmation of the active month, and the posting window's
// guards.
#include "app/fGlMenu.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "ledger/posting/ActiveMonth.h"
#include "ledger/posting/RegisterBalancing.h"
#include "ledger/windows/fAktMc.h"
#include "ledger/windows/fDokKs.h"
#include "ledger/windows/fEndMca.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/ledger/posting/PostingFixture.h"
#include "ui/fNewWybZlisty.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

// Drives the windows through their buttons and slots, with the queued answers and recorded
// messages of ui() in place of a user.
class PostingWindows : public PostingTest {
protected:
    // The menu handlers may hold references to a test's local variables, and the global rights
    // module points to rights_. Both are dropped before the base class takes the database down.
    void TearDown() override {
        core::ResetMenuWindows();
        core::setDM(nullptr);
        PostingTest::TearDown();
    }
    // Runs the balancing statement directly and joins the fields of each row with "|", so its
    // result can be checked apart from the windows that hand it on.
    QStringList balancing() {
        data::DataSet ds;
        fb::Transaction tr(dm().IBDatabaseZORV());
        ds.setDatabase(&dm().IBDatabaseZORV(), &tr);
        ds.setSql(ledger::posting::RegisterBalancingSql(year()));
        ds.setParam(QStringLiteral("ROKMC"), period(5));
        tr.start();
        ds.open();
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList f;
            for (int i = 0; i < ds.fieldCount(); ++i)
                f << ds.value(i).toString().trimmed();
            out << f.join(u'|');
        }
        return out;
    }
    // The rights module is installed before the window is built. setDM() gets a raw pointer and
    // rights_ keeps the ownership, so the module outlives the window held by the test.
    std::unique_ptr<core::TfmGlMenu> mainWindow() {
        core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
        rights_ = std::make_unique<core::TDM>(dm());
        core::setDM(rights_.get());
        auto w = std::make_unique<core::TfmGlMenu>();
        w->show();
        return w;
    }
    std::unique_ptr<core::TDM> rights_;
};

// Register 2 balances at 100.00 and must not be listed. Register 5 has 100.00 against 99.99, a
// difference of 0.01; with the 50.00 of the off-balance account 490 the credit side would be
// 149.99.
TEST_F(PostingWindows, RegisterBalancingListsOnlyUnbalancedRegistersAndTheMenuUsesTheSameStatement) {
    addRegister(2, QStringLiteral("Z"), QStringLiteral("Zakupy"));
    addRegister(5, QStringLiteral("K"), QStringLiteral("Kasa"));
    addBalanceRow(QStringLiteral("201"), period(5), QStringLiteral("B"));
    addBalanceRow(QStringLiteral("490"), period(5), QStringLiteral("P"));
    auto line = [&](int reg, const char* account, qint64 wn, qint64 ma) {
        Line l;
        l.period = period(5);
        l.reg = reg;
        l.account = QString::fromLatin1(account);
        l.debit = wn;
        l.credit = ma;
        add(l);
    };
    line(2, "201", 10000, 0);
    line(2, "300", 0, 10000);
    line(5, "201", 10000, 0);
    line(5, "300", 0, 9999); // no monthly-balance row: a balance account
    line(5, "490", 0, 5000); // off-balance: left out
    EXPECT_EQ(balancing(), QStringList{"5|Kasa|100.0000|99.9900|0.0100"});

    core::g().ActiveMonth = QStringLiteral("05") + year();
    core::g().ActiveYear = year();
    QList<QVariantList> handed;
    // The handler stands in for the query window and records the arguments, so both callers can be
    // compared without opening it.
    core::SetMenuWindow(QStringLiteral("TfmViewQuery"), [&](const QVariantList& args) { handed << args; });
    {
        ledger::TfmEndMca carry;
        carry.btnRozniceClick();
    }
    {
        std::unique_ptr<core::TfmGlMenu> w = mainWindow();
        QAction* item = w->itemAt({"D&ODATEK", "Raport z bilansowania rejestrów"});
        ASSERT_NE(item, nullptr);
        item->trigger();
    }
    ASSERT_EQ(handed.size(), 2);
    // Equal arguments show that the carry window and the menu row hand over the same statement,
    // parameters and title, and cannot drift apart unnoticed.
    EXPECT_EQ(handed.at(0), handed.at(1));
    EXPECT_EQ(handed.at(0).at(0).toStringList(), ledger::posting::RegisterBalancingSql(year()));
    EXPECT_EQ(handed.at(0).at(2).toString(), QStringLiteral("RAPORT BILANSOWANIA REJESTRÓW"));
}

// The texts are two digits of the month and the year. December and the thirteenth period both step
// forward to January of the next year; stepping back from January gives December, not the
// thirteenth period.
TEST_F(PostingWindows, MonthStepsOfTheActiveMonthDialog) {
    using namespace ledger::posting;
    const QString y = year(), before = QString::number(year().toInt() - 1);
    EXPECT_EQ(NextMonthText(QStringLiteral("12") + before), QStringLiteral("01") + y);
    EXPECT_EQ(NextMonthText(QStringLiteral("13") + before), QStringLiteral("01") + y);
    EXPECT_EQ(NextMonthText(QStringLiteral("05") + y), QStringLiteral("06") + y);
    EXPECT_EQ(PriorMonthText(QStringLiteral("13") + before), QStringLiteral("12") + before);
    EXPECT_EQ(PriorMonthText(QStringLiteral("01") + y), QStringLiteral("12") + before);
    EXPECT_EQ(DecemberBeforeText(QStringLiteral("05") + y), QStringLiteral("12") + before);
}

TEST_F(PostingWindows, TheActiveMonthDialogStoresTheMonthAndTheMainWindowFollows) {
    core::g().IsAdministrator = true;
    // Closes the thirteenth period in advance, so that choosing it must turn ActiveMonthClosed on.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(period(13)));
    std::unique_ptr<core::TfmGlMenu> w = mainWindow();
    EXPECT_TRUE(w->btnAktywnyMiesiac()->isEnabled());
    // Queued before the click, because the button runs the dialog modally and does not return
    // until it is answered.
    ui().answerModal([](QDialog& d) {
        auto& dialog = static_cast<ledger::TfmAktMc&>(d);
        // The list is indexed from zero, so 12 is the thirteenth period.
        dialog.cbxMC()->setCurrentIndex(12);
        dialog.btnZatwierdz()->click();
        return dialog.result();
    });
    w->btnAktywnyMiesiac()->click();
    EXPECT_EQ(core::g().ActiveMonth, QStringLiteral("13") + year());
    EXPECT_EQ(core::ActivePeriod(), period(13));
    // The choice is also stored as a parameter in the user's scope, apart from the globals checked
    // above.
    EXPECT_EQ(core::ParamStore().ReadString(QStringLiteral("AktywnyMiesiac"), QString(), core::ScopeUser),
              QStringLiteral("13") + year());
    EXPECT_TRUE(core::g().ActiveMonthClosed);
    EXPECT_FALSE(w->item(QStringLiteral("Wprowadzanie bilansu otwarcia"))->isVisible());
    EXPECT_EQ(w->btnAktywnyMiesiac()->text(), core::MonthName(13) + u' ' + year());

    // "<-" steps from the thirteenth period to December and confirms at once.
    ui().answerModal([](QDialog& d) {
        static_cast<ledger::TfmAktMc&>(d).btnPrior()->click();
        return d.result();
    });
    w->btnAktywnyMiesiac()->click();
    EXPECT_EQ(core::g().ActiveMonth, QStringLiteral("12") + year());
    // December has no ENDMCAFK row, so the flag must go back to false and not keep the value of
    // the thirteenth period.
    EXPECT_FALSE(core::g().ActiveMonthClosed);
}

TEST_F(PostingWindows, AYearWithoutItsTablesKeepsThePreviousMonth) {
    core::g().IsAdministrator = false;
    // Five years ahead is a year for which the working database has no tables.
    const QString later = QString::number(year().toInt() + 5);
    core::ParamStore().WriteValue(QStringLiteral("START_ROK") + later, 0, core::KindInteger,
                                  core::ScopeGlobal);
    EXPECT_FALSE(ledger::posting::ConfirmActiveMonth(QStringLiteral("03") + later));
    EXPECT_EQ(ui().messages().constLast(),
              QStringLiteral("Nie ma jeszcze przygotowanych tabel na rok ") + later +
                  QStringLiteral("\rSkontaktuj się z administratorem systemu !!"));
    // The refused month must not reach the globals: the active month stays May, as it was before
    // the call.
    EXPECT_EQ(core::g().ActiveMonth, QStringLiteral("05") + year());
}

// Checks the guard first, with no register ticked, and then the same two buttons with the register
// ticked.
TEST_F(PostingWindows, PostingWindowNeedsACheckedRegisterAndPostsTheCheckedOnes) {
    addRegister(20, QStringLiteral("K"), QStringLiteral("Kasa"));
    Line l;
    l.period = period(5);
    l.reg = 20;
    l.account = QStringLiteral("100");
    l.debit = 100;
    add(l);
    // The same Line becomes the credit side of D1, the default document number, so the two lines
    // balance at 1.00.
    l.account = QStringLiteral("200");
    l.debit = 0;
    l.credit = 100;
    add(l);
    core::g().ActiveMonth = QStringLiteral("05") + year();
    core::g().ActiveYear = year();

    ledger::TfmDokKs w;
    w.ChooseKind(QStringLiteral("K"));
    ASSERT_EQ(w.registers()->count(), 1);
    w.btnPokazNiezaksiegowaneClick();
    w.RGwszystko(2)->setChecked(true);
    w.btnZaksiegujClick();
    // Listing and posting each give the warning once, so it appears twice.
    EXPECT_EQ(ui().messages(), (QStringList{QStringLiteral("Nie wybrano żadnego rejestru !"),
                                            QStringLiteral("Nie wybrano żadnego rejestru !")}));

    // Goes back from the choice of single documents to the whole register; with option 2 the
    // posting would open the choice dialog.
    w.RGwszystko(0)->setChecked(true);
    w.registers()->item(0)->setCheckState(Qt::Checked);
    w.btnPokazNiezaksiegowaneClick();
    // The list counts documents, not lines: the two lines of D1 make one record.
    EXPECT_EQ(w.documents().recordCount(), 1);
    w.btnZaksiegujClick();
    EXPECT_EQ(marks(20, period(5)), (QStringList{"D1|100|T", "D1|200|T"}));
}

// Driven as a user does: the cash registers' button, the register checked
// with the space bar, "Zaksięguj" pressed. The run says what it posted and
// what it left, the register stays checked, and the list of the documents
// left unposted follows at once.
TEST_F(PostingWindows, PostingTellsWhatItPostedAndKeepsTheRegistersForTheList) {
    addRegister(20, QStringLiteral("K"), QStringLiteral("Kasa"));
    auto line = [&](const char* doc, const char* account, qint64 wn, qint64 ma) {
        Line l;
        l.period = period(5);
        l.reg = 20;
        l.document = QString::fromLatin1(doc);
        l.account = QString::fromLatin1(account);
        l.debit = wn;
        l.credit = ma;
        add(l);
    };
    line("KP1", "100", 12300, 0);
    line("KP1", "200", 0, 12300);
    line("KP2", "100", 5000, 0);
    line("KP2", "200", 0, 4000); // does not balance
    core::g().ActiveMonth = QStringLiteral("05") + year();
    core::g().ActiveYear = year();

    ledger::TfmDokKs w;
    w.show();
    w.findChild<QPushButton*>(QStringLiteral("btnRK"))->click();
    ASSERT_EQ(w.registers()->count(), 1);
    w.registers()->setFocus();
    // The space bar acts on the current row, so the list needs both the focus and a current row
    // before the key is sent.
    w.registers()->setCurrentRow(0);
    QTest::keyClick(w.registers(), Qt::Key_Space);
    ASSERT_EQ(w.registers()->item(0)->checkState(), Qt::Checked);

    QTest::mouseClick(w.btnZaksieguj(), Qt::LeftButton);
    EXPECT_EQ(marks(20, period(5)), (QStringList{"KP1|100|T", "KP1|200|T", "KP2|100|-", "KP2|200|-"}));
    // One message for the whole run: KP1 is counted as posted and KP2, 50.00 against 40.00, as
    // left over.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(ui().messages().constFirst(),
              QStringLiteral("Księgowanie zakończone.\rRejestr 20 Kasa: zaksięgowano dokumentów 1, "
                             "niezaksięgowanych zostało 1\rDokumenty niezaksięgowane nie bilansują się "
                             "(suma WN różna od sumy MA) albo nie zostały wybrane: pokaże je \"Pokaz "
                             "dokumenty niezaksięgowane\"."));
    // The tick must survive the posting, or the list button below would answer with the warning
    // about no chosen register.
    EXPECT_EQ(w.registers()->item(0)->checkState(), Qt::Checked);

    // Drops the report of the run, so the next check sees only what the list button says.
    ui().clear();
    QTest::mouseClick(w.btnPokazNiezaksiegowane(), Qt::LeftButton);
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_TRUE(w.DBGrid1()->isVisible());
    ASSERT_EQ(w.documents().recordCount(), 1);
    EXPECT_EQ(w.documents().value(QStringLiteral("NR_DOWODU")).toString().trimmed(), QStringLiteral("KP2"));

    // Taking the postings back says how many it took; the list shown follows.
    ui().answer(core::Answer::Yes);
    w.cbxOdksieguj()->setFocus();
    QTest::keyClick(w.cbxOdksieguj(), Qt::Key_Space);
    ASSERT_TRUE(w.cbxOdksieguj()->isChecked());
    ui().clear();
    QTest::mouseClick(w.btnZaksieguj(), Qt::LeftButton);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral(
                                   "Odksięgowanie zakończone.\rRejestr 20 Kasa: odksięgowano dokumentów 1")});
    EXPECT_EQ(marks(20, period(5)), (QStringList{"KP1|100|-", "KP1|200|-", "KP2|100|-", "KP2|200|-"}));
    // Both documents are unposted now, so a list of unposted ones would hold two records. Zero
    // fits a list of posted documents, none of which is left.
    EXPECT_EQ(w.documents().recordCount(), 0);
}

// KP1 and KP2 both balance, so only the mark set in the choice dialog decides which one is posted.
TEST_F(PostingWindows, ChosenDocumentsOfALineRegisterAreTheRowsMarkedInTheChoice) {
    addRegister(20, QStringLiteral("K"), QStringLiteral("Kasa"));
    for (const char* doc : {"KP1", "KP2"}) {
        Line l;
        l.period = period(5);
        l.reg = 20;
        l.document = QString::fromLatin1(doc);
        l.account = QStringLiteral("100");
        l.debit = 100;
        add(l);
        l.account = QStringLiteral("200");
        l.debit = 0;
        l.credit = 100;
        add(l);
    }
    core::g().ActiveMonth = QStringLiteral("05") + year();
    core::g().ActiveYear = year();
    ledger::TfmDokKs w;
    w.ChooseKind(QStringLiteral("K"));
    w.registers()->item(0)->setCheckState(Qt::Checked);
    // Option 2 posts single documents, and the button then opens the choice dialog answered below.
    w.RGwszystko(2)->setChecked(true);
    ui().answerModal([](QDialog& d) {
        auto& choice = static_cast<ui::TfmNewWybZlisty&>(d);
        // Rows count from zero, so this marks the second one, KP2; Wybierz() then confirms the
        // choice as the user would.
        choice.DBGrid11()->dataSet()->setMarkedAt(1, true);
        choice.Wybierz();
        return choice.result();
    });
    w.btnZaksiegujClick();
    EXPECT_EQ(marks(20, period(5)), (QStringList{"KP1|100|-", "KP1|200|-", "KP2|100|T", "KP2|200|T"}));
}

} // namespace
} // namespace ledgertest
