// The general-ledger browser: the three rows of totals, registers and
// accounts in both sources, the lines of an account, and the window that a
// second menu item only brings forward.
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/users/dDM.h"
#include "core/writer/Save.h"
#include "ledger/posting/Posting.h"
#include "ledger_reports/browsers/GeneralLedgerBrowser.h"
#include "ledger_reports/windows/fViewKG.h"
#include "platform/db/Statements.h"
#include "tests/ledger_reports/browsers/BrowserFixture.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace browsertest {
namespace {

using ledger_reports::GeneralLedgerBrowser;
using ledger_reports::LedgerSource;

// Reads one small ledger through GeneralLedgerBrowser from both sources, the ledger lines and the
// posted figures, and compares totals, registers and accounts. SetUp writes balanced documents but
// posts nothing, so a test that needs figures in the Posted source calls post() first for the
// month and register concerned. Load fills the totals and the registers and opens the accounts of
// the first register; after a move to another register come OpenAccounts and then OpenLines, in
// that order. TearDown removes a window that a test leaves open.
class GeneralLedgerTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        registerRow(11, QStringLiteral("Dziennik bankowy"));
        registerRow(12, QStringLiteral("Noty"));
        // April and May, each document balanced.
        line({4, 11, QStringLiteral("130-1"), 20000, 0, QStringLiteral("WB1")});
        // Amounts are in cents. In May register 11 turns over 50.00 and register 12 turns over
        // 12.50, so the month is 62.50 on both sides; with April's 200.00 the cumulative total is
        // 262.50.
        line({4, 11, QStringLiteral("201-01"), 0, 20000, QStringLiteral("WB1")});
        line({5, 11, QStringLiteral("130-1"), 5000, 0, QStringLiteral("WB2")});
        line({5, 11, QStringLiteral("201-01"), 0, 5000, QStringLiteral("WB2")});
        line({5, 12, QStringLiteral("400-1"), 1250, 0, QStringLiteral("PK1")});
        line({5, 12, QStringLiteral("201-02"), 0, 1250, QStringLiteral("PK1")});
        // The balance rows carry zero amounts. They give the accounts their names, such as "Konto
        // 130-1", without adding turnover, so posted figures have to come from post().
        for (const char* a : {"130-1", "201-01", "201-02", "400-1"}) {
            balance(QString::fromLatin1(a), 4, 0, 0);
            balance(QString::fromLatin1(a), 5, 0, 0);
        }
    }
    void TearDown() override {
        if (auto* w = ledger_reports::TfmViewKG::instance()) {
            w->close();
            delete w;
        }
        // Objects waiting for a deferred delete are destroyed here, before the base class takes
        // its part of the fixture down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrowserTest::TearDown();
    }
    // Posts one register of one month inside a Save with its own transaction. The ASSERT sits in a
    // helper, so a failed save marks the test as failed but ends only post(); the calling test
    // runs on.
    void post(int month, int reg) {
        fb::Transaction tr(dm().IBDatabaseZORV());
        core::Save save(dm().IBDatabaseZORV(), tr);
        ASSERT_TRUE(save.run([&] {
            ledger::posting::RegisterRun run;
            run.period = period(month);
            run.year = year();
            run.registerNo = reg;
            ledger::posting::RunRegister(save, run);
        }));
    }
    // Gives three "debit|credit" texts in a fixed order, earlier months, active month and
    // cumulative, so two browsers can be compared in one step.
    static QStringList figures(GeneralLedgerBrowser& b) {
        return {b.earlier().wn.toString() + u'|' + b.earlier().ma.toString(),
                b.month().wn.toString() + u'|' + b.month().ma.toString(),
                b.cumulative().wn.toString() + u'|' + b.cumulative().ma.toString()};
    }
};

TEST_F(GeneralLedgerTest, BeforePostingReadsTheLedgerLines) {
    GeneralLedgerBrowser b(dm().IBDatabaseZORV(), LedgerSource::BeforePosting);
    EXPECT_EQ(b.Caption(), QStringLiteral("KSIĘGA GŁÓWNA - PRZED ZAMKNIĘCIEM MIESIACA"));
    ASSERT_TRUE(b.Load());
    EXPECT_EQ(figures(b), QStringList({"200.00|200.00", "62.50|62.50", "262.50|262.50"}));
    EXPECT_EQ(rowsOf(b.registers(), {"REJ", "NAZWA", "KWOTA_WN", "KWOTA_MA"}),
              QStringList({"11|Dziennik bankowy|50.00|50.00", "12|Noty|12.50|12.50"}));
    // Load has already opened the accounts of register 11, the first in the list, so OpenAccounts
    // is not called yet.
    EXPECT_EQ(rowsOf(b.accounts(), {"KONTO", "NAZWA", "KWOTA_WN", "KWOTA_MA"}),
              QStringList({"130-1|Konto 130-1|50.00|0.00", "201-01|Konto 201-01|0.00|50.00"}));
    // The lower lists follow the current row above them. After the step to register 12,
    // OpenAccounts fetches its two accounts, and OpenLines takes the first, 201-02, whose one line
    // is PK1 with 12.50 on the credit side.
    b.registers().next();
    ASSERT_TRUE(b.OpenAccounts());
    EXPECT_EQ(rowsOf(b.accounts(), {"KONTO"}), QStringList({"201-02", "400-1"}));
    ASSERT_TRUE(b.OpenLines());
    EXPECT_EQ(rowsOf(b.lines(), {"NR_DOWODU", "KWOTA_MA", "KONTO"}), QStringList({"PK1|12.50|201-02"}));
    EXPECT_EQ(b.RegisterHeading(), QStringLiteral("REJESTR:Noty"));
}

TEST_F(GeneralLedgerTest, FirstMonthOfTheYearHasNoEarlierMonths) {
    line({1, 11, QStringLiteral("130-1"), 700, 0, QStringLiteral("WB0")});
    line({1, 11, QStringLiteral("201-01"), 0, 700, QStringLiteral("WB0")});
    post(1, 11);
    // With January active there is nothing earlier, and the cumulative figure equals the month,
    // 7.00. The April and May lines from SetUp lie after the active month and must not enter the
    // total.
    setActiveMonth(1);
    for (const auto source : {LedgerSource::Posted, LedgerSource::BeforePosting}) {
        GeneralLedgerBrowser b(dm().IBDatabaseZORV(), source);
        ASSERT_TRUE(b.Load());
        EXPECT_EQ(figures(b), QStringList({"0.00|0.00", "7.00|7.00", "7.00|7.00"}));
    }
}

TEST_F(GeneralLedgerTest, BothSourcesAgreeOnAFullyPostedMonth) {
    // April is posted as well as May because it feeds the earlier and cumulative rows. One
    // register left out would make the posted figures fall short of the lines.
    for (int month : {4, 5})
        for (int reg : {11, 12})
            post(month, reg);
    GeneralLedgerBrowser posted(dm().IBDatabaseZORV(), LedgerSource::Posted);
    GeneralLedgerBrowser lines(dm().IBDatabaseZORV(), LedgerSource::BeforePosting);
    ASSERT_TRUE(posted.Load());
    ASSERT_TRUE(lines.Load());
    EXPECT_EQ(posted.Caption(), QStringLiteral("KSIĘGA GŁÓWNA"));
    EXPECT_EQ(figures(posted), figures(lines));
    const QStringList columns = {"REJ", "NAZWA", "KWOTA_WN", "KWOTA_MA"};
    EXPECT_EQ(rowsOf(posted.registers(), columns), rowsOf(lines.registers(), columns));
    // The two browsers are stepped by position, which pairs the same registers because the
    // register lists were compared just above.
    for (int reg = 0; reg < 2; ++reg) {
        posted.registers().moveTo(reg);
        lines.registers().moveTo(reg);
        ASSERT_TRUE(posted.OpenAccounts());
        ASSERT_TRUE(lines.OpenAccounts());
        const QStringList accountColumns = {"KONTO", "NAZWA", "KWOTA_WN", "KWOTA_MA"};
        EXPECT_EQ(rowsOf(posted.accounts(), accountColumns), rowsOf(lines.accounts(), accountColumns));
        // Guards against a false pass, since two empty account lists would also compare equal.
        EXPECT_FALSE(rowsOf(posted.accounts(), accountColumns).isEmpty());
    }
}

// Register 77 has no register row and account 555-5 has no balance row, so neither name can be
// looked up. Both must still be listed with an empty name, or their 9.00 would be missing from the
// lists.
TEST_F(GeneralLedgerTest, UnknownRegisterAndAccountWithoutBalanceRowAreListed) {
    line({5, 77, QStringLiteral("555-5"), 900, 0, QStringLiteral("X1")});
    line({5, 77, QStringLiteral("201-01"), 0, 900, QStringLiteral("X1")});
    post(5, 77);
    for (const auto source : {LedgerSource::Posted, LedgerSource::BeforePosting}) {
        GeneralLedgerBrowser b(dm().IBDatabaseZORV(), source);
        ASSERT_TRUE(b.Load());
        ASSERT_TRUE(b.registers().locate(QStringLiteral("REJ"), {fb::Value(77)}));
        EXPECT_EQ(b.registers().value(QStringLiteral("NAZWA")).toString(), QString());
        ASSERT_TRUE(b.OpenAccounts());
        // Account 201-01 shows 0.00 because its 9.00 stands on the credit side.
        EXPECT_EQ(rowsOf(b.accounts(), {"KONTO", "NAZWA", "KWOTA_WN"}),
                  QStringList({"201-01|Konto 201-01|0.00", "555-5||9.00"}));
    }
}

TEST_F(GeneralLedgerTest, SecondMenuItemOnlyBringsTheOpenWindowForward) {
    // The order of clean-up matters: the menu lives in an inner block and is gone before the
    // global pointer is cleared, and the pointer is cleared before the local rights object goes
    // out of scope.
    core::TDM rights(dm());
    core::setDM(&rights);
    {
        core::TfmGlMenu w;
        w.show();
        for (const char* item :
             {"&5 Przeglądanie danych w dzienniku", "&6 Kartoteka sald i obrotów",
              "&9 Przeglądanie księgi głównej", "Przeglądanie księgi głównej (przed zaksięgowaniem)"}) {
            QAction* a = w.itemAt({"&DANE", QString::fromUtf8(item)});
            ASSERT_NE(a, nullptr) << item;
            EXPECT_TRUE(a->isEnabled()) << item;
        }
    }
    core::setDM(nullptr);

    // WindowVariant chooses the source when the window is created, 1 for the lines before posting
    // and 0 for the posted figures. Pokaz on an open window returns it unchanged, so the new
    // variant shows only after the window has been deleted.
    core::g().WindowVariant = 1;
    auto* w = ledger_reports::TfmViewKG::Pokaz();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("KSIĘGA GŁÓWNA - PRZED ZAMKNIĘCIEM MIESIACA"));
    EXPECT_EQ(w->edWn2->text().trimmed(), QStringLiteral("62.50"));
    core::g().WindowVariant = 0;
    EXPECT_EQ(ledger_reports::TfmViewKG::Pokaz(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("KSIĘGA GŁÓWNA - PRZED ZAMKNIĘCIEM MIESIACA"));
    w->close();
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* again = ledger_reports::TfmViewKG::Pokaz();
    EXPECT_EQ(again->windowTitle(), QStringLiteral("KSIĘGA GŁÓWNA"));
    EXPECT_EQ(again->edWn2->text().trimmed(), QStringLiteral("0.00")) << "nothing posted yet";
}

} // namespace
} // namespace browsertest
