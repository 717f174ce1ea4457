// The installation's options acting on the history window (the compensation
// boxes, the date basis, the cost-type columns, the filter laid into the
// account template or completed while typed) and the confirmation tab:
// computation, deletion and the letter handed to the receivables' layout.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "ledger_reports/windows/fVHistKonta.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "printing/windows/fPodglad.h"
#include "receivables/confirmations/BalanceConfirmation.h"
#include "schema/checks/dStartBazy.h"
#include "tests/ledger_reports/history/HistoryFixture.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/typing/Typing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace historytest {
namespace {

using ledger_reports::TfmVHistKonta;

// Account 201-00012 has three open invoices, FV1 to FV3, of 100.00, 200.00 and 5.00 dated in
// February, March and May. The second account has a zero balance and makes the filter matter.
class HistoryOptions : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        const QString may = period(Y(), 5);
        balance(QStringLiteral("201-00012"), may, "0", "0", "300.00", "0", QStringLiteral("Odbiorca 12"));
        balance(QStringLiteral("201-00013"), may, "0", "0", "0", "0", QStringLiteral("Odbiorca 13"));
        line({Y(), period(Y(), 2), 3, QStringLiteral("201-00012"), "100.00", "0", QDate(Y(), 2, 3),
              QStringLiteral("FV1")});
        line({Y(), period(Y(), 3), 3, QStringLiteral("201-00012"), "200.00", "0", QDate(Y(), 3, 3),
              QStringLiteral("FV2")});
        line(
            {Y(), may, 3, QStringLiteral("201-00012"), "5.00", "0", QDate(Y(), 5, 3), QStringLiteral("FV3")});
    }
    // A test that stops at a failed assertion leaves its window open, so the window is closed here
    // while the database still exists.
    void TearDown() override {
        if (TfmVHistKonta* w = TfmVHistKonta::instance()) {
            w->close();
            delete w;
        }
        // Deletions that Qt has put off are carried out now, before the database goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Tests register functions that write into their own local variables; these must not
        // outlive the test.
        core::ResetMenuWindows();
        HistoryTest::TearDown();
    }
};

// The two options work apart from each other: one shows or hides both boxes, the other alone picks
// the checked button, 2 with it and 0 without.
TEST_F(HistoryOptions, TheProfileShowsTheCompensationBoxesAndChoosesTheDateBasis) {
    struct Case {
        bool offers, bookingMonths;
        int basis;
    } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 2}, {true, true, 2}};
    for (const Case& c : cases) {
        // The options are set before the window is opened, and each case opens a new one, so that
        // its starting state follows from them.
        core::setProfileOption(QStringLiteral("OffersHistoryCompensation"), c.offers);
        core::setProfileOption(QStringLiteral("DefaultsHistoryToBookingMonths"), c.bookingMonths);
        TfmVHistKonta* w = TfmVHistKonta::Pokaz();
        // isHidden() tells the state of the box itself; isVisible() would also be false for a box
        // on a tab that is not in front.
        EXPECT_EQ(!w->cbKompensujMc->isHidden(), c.offers);
        EXPECT_EQ(!w->cbKompensujOkres->isHidden(), c.offers);
        EXPECT_EQ(w->rgData->checkedId(), c.basis);
        w->close();
        // There is one window instance at a time, so it has to be gone before the next case asks
        // for its own.
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(HistoryOptions, CostTypeColumnsComeWithTheirOptionAndRegistersStayNarrow) {
    // The template's ledger table has no RO_KO1/RO_KO2: the history's option alone adds nothing.
    core::setProfileOption(QStringLiteral("ShowsCostTypesInAccountHistory"), true);
    EXPECT_FALSE(ledger_reports::HistoryOptions::current().showsCostTypes);
    // This option has to be on before the definitions are loaded, as EnsureTable then adds the two
    // columns to the ledger table of year Y.
    core::setProfileOption(QStringLiteral("UsesExtraCostTypes"), true);
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("FK_") + QString::number(Y()));
    // The columns exist in both rounds, so the round with false shows that their presence in the
    // table alone does not bring them into the list.
    for (bool on : {false, true}) {
        core::setProfileOption(QStringLiteral("ShowsCostTypesInAccountHistory"), on);
        ledger_reports::AccountHistory h(dm().IBDatabaseZORV());
        h.Show({});
        h.ApplyFilter(QStringLiteral("201-00012"));
        h.Refresh(true);
        ASSERT_TRUE(h.operations().active());
        EXPECT_EQ(h.operations().findField(QStringLiteral("RO_KO1")) != nullptr, on);
        for (const char* f : {"REJ", "LP_REJ"})
            EXPECT_EQ(h.operations().findField(QString::fromLatin1(f))->displayWidth, 5) << f;
        ledger_reports::PeriodSettings s;
        s.from = QDate(Y(), 1, 1);
        s.to = QDate(Y(), 5, 31);
        // The list of a period is built apart from the list of operations, so the option and the
        // narrow register column are checked on it again.
        h.ShowPeriodTurnovers(s);
        EXPECT_EQ(h.periodList().findField(QStringLiteral("RO_KO2")) != nullptr, on);
        EXPECT_EQ(h.periodList().findField(QStringLiteral("LP_REJ"))->displayWidth, 5);
    }
}

// With formatting, Enter lays 2010001 into 201-XXXXX: 201 before the dash, then 0001 from the
// left, with the place left over filled by 0, giving 201-00010. With completion only the dash is
// put in while typing, giving 201-0001, and Enter leaves that as it is.
TEST_F(HistoryOptions, TheFilterIsLaidIntoTheTemplateAndCompletedOnlyUnderTheirOptions) {
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("INSERT INTO SZABLONY (KONTO, SZABLON) VALUES ('201', "
                                                      "'201-XXXXX')"));
    masterdata::TdmFBKartoteki md(dm());
    // The global points to a local object, so it is cleared at the end of the test before that
    // object goes.
    masterdata::setDmFBKartoteki(&md);
    struct Case {
        bool formats, completes;
        const char* typed;
        const char* afterTyping;
        const char* afterEnter;
    } cases[] = {
        {false, false, "2010001", "2010001", "2010001"},
        {true, false, "2010001", "2010001", "201-00010"},
        {false, true, "2010001", "201-0001", "201-0001"},
        // A letter starts a name fragment: nothing is completed.
        {false, true, "Odb", "Odb", "Odb"},
    };
    for (const Case& c : cases) {
        core::setProfileOption(QStringLiteral("FormatsAccountFilterByTemplate"), c.formats);
        core::setProfileOption(QStringLiteral("CompletesAccountFilterWhileTyping"), c.completes);
        TfmVHistKonta* w = TfmVHistKonta::Pokaz();
        // The field is emptied first, so that the typed characters are its whole text.
        w->edFiltr->clear();
        // The keys are sent one by one because the completion acts on the text as it grows.
        QTest::keyClicks(w->edFiltr, QString::fromLatin1(c.typed));
        EXPECT_EQ(w->edFiltr->text(), QString::fromLatin1(c.afterTyping)) << c.typed;
        // Called directly in place of the Enter key.
        w->ApplyFilter();
        EXPECT_EQ(w->edFiltr->text(), QString::fromLatin1(c.afterEnter)) << c.typed;
        w->close();
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    masterdata::setDmFBKartoteki(nullptr);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

// Follows the tab from its starting state through computing and deleting to printing. Printing is
// possible only after a computation, so its button is checked before and after.
TEST_F(HistoryOptions, TheConfirmationTabComputesDeletesAndHandsTheLetterOver) {
    // A value other than the 10 used as default further down, so that 25 in the box can only come
    // from the parameter.
    core::ParamStore().WriteValue(QStringLiteral("GM_POTWSALDA"), 25, core::KindInteger, core::ScopeStation);
    QVariantList letter;
    // The function stands in for the letter's window and keeps the arguments it would be opened
    // with.
    core::SetMenuWindow(QStringLiteral("TfmQrPotwSalda"), [&](const QVariantList& args) { letter = args; });
    TfmVHistKonta* w = TfmVHistKonta::Pokaz();
    w->edFiltr->setText(QStringLiteral("201-00012"));
    w->ApplyFilter();
    w->tabs->setCurrentIndex(TfmVHistKonta::TabSaldo);
    // The date starts as the last day of the active month.
    EXPECT_EQ(w->edStanNaDzien->date(), QDate(Y(), 5, 31));
    EXPECT_EQ(w->seMargines->value(), 25);
    EXPECT_TRUE(w->btnObliczenia->isEnabled());
    EXPECT_FALSE(w->btnDrukPotw->isEnabled());
    w->ComputeBreakdown();
    ASSERT_TRUE(w->btnDrukPotw->isEnabled()) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(columnOf(w->history().breakdown(), QStringLiteral("NUMFAK")),
              (QStringList{"FV1", "FV2", "FV3"}));
    // The session number is part of the rows but is not shown to the operator.
    EXPECT_FALSE(w->history().breakdown().findField(QStringLiteral("KOMPUTER"))->visible);

    // Delete asks; "No" keeps the row.
    w->history().breakdown().moveTo(1);
    // The answer is set before the call, as the question is asked while the row is being deleted.
    ui().answer(core::Answer::No);
    w->DeleteBreakdownRow();
    // The refusal left the cursor on FV2, so the second call asks about the same row and removes
    // it.
    ui().answer(core::Answer::Yes);
    w->DeleteBreakdownRow();
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasowac ten rekord: ")));

    w->rgJakiWydruk->button(0)->click();
    w->seMargines->setValue(12);
    w->PrintConfirmation();
    // The arguments have no names, so their order is part of the agreement with the letter's
    // window. The fourth is the id of the layout button clicked above.
    ASSERT_EQ(letter.size(), 5);
    EXPECT_EQ(letter[0].toInt(), 12);
    EXPECT_EQ(letter[1].toDate(), QDate(Y(), 5, 31));
    EXPECT_EQ(letter[2].toString(), QStringLiteral("Konto:201-00012"));
    EXPECT_EQ(letter[3].toInt(), 0); // "Poziomy"
    EXPECT_EQ(letter[4].toDouble(), 12.0);
    EXPECT_EQ(core::g().ChosenContractorCode, 12);
    // The rows kept for the letter: the deleted one stays deleted.
    const auto kept =
        fb::readColumn(dm().IBDatabaseZORV(),
                       QStringLiteral("SELECT NUMFAK FROM TEMP_PSALDO WHERE KOMPUTER=1 ORDER BY KLUCZ"));
    // FV1 and FV3 remain, in the order of their keys.
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1].toString().trimmed(), QStringLiteral("FV3"));

    w->close();
    // The 10 is only the default for a missing value; 12 shows that the changed margin has
    // replaced the stored 25.
    EXPECT_EQ(core::ParamStore().ReadInteger(QStringLiteral("GM_POTWSALDA"), 10, core::ScopeStation), 12);
}

// The login's committed rows (the table keeps each attachment's rows apart),
// read in a fresh transaction: number and balance.
QStringList keptRows(fb::Database& db) {
    QStringList out;
    // Session 1 is the number that HistoryTest::SetUp gives the login.
    for (const auto& item : receivables::confirmations::ReadConfirmationItems(db, 1))
        out << item.numfak + u'|' + item.saldo.toString();
    return out;
}

// Works the window by mouse and keyboard and looks at two things after each step: the stored rows
// and the number of open writing transactions. Both may change only through the letter, and the
// transactions must be back at their starting number afterwards.
TEST_F(HistoryOptions, TheBreakdownIsWrittenInOneSaveByTheLetterAndClosingTheWindowWritesNothing) {
    QVariantList letter;
    core::SetMenuWindow(QStringLiteral("TfmQrPotwSalda"), [&](const QVariantList& args) { letter = args; });
    fb::Database& own = dm().IBDatabaseZORV();
    // Later counts are compared with this one, so transactions that are open anyway do not matter.
    const int writingBefore = testsupport::openWritingTransactions(own);
    TfmVHistKonta* w = TfmVHistKonta::Pokaz();
    // Keys go to the active window and the focused field, so the test stops here if either is
    // missing.
    ASSERT_TRUE(typing::activate(w));
    ASSERT_TRUE(typing::focusOn(QStringLiteral("edFiltr"), w));
    typing::retype(QStringLiteral("201-00012"), w);
    typing::enter(w);
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("potwierdzenie &Salda"), w));
    typing::click(w->btnObliczenia);
    QTableView* grid = typing::gridOf(w, QStringLiteral("gridSaldo"));
    ASSERT_NE(grid, nullptr);
    // Positions 0 to 2 hold FV1, FV2 and FV3.
    ASSERT_EQ(typing::rowCount(grid), 3) << ui().messages().join('\n').toStdString();
    // Nothing is written while the operator works on the rows, and no
    // writing transaction stays open waiting for the letter.
    EXPECT_EQ(testsupport::openWritingTransactions(own), writingBefore);
    EXPECT_EQ(keptRows(own), QStringList{});

    // FV2 struck out, FV3's balance corrected.
    ASSERT_TRUE(typing::clickCell(grid, 1, QStringLiteral("NUMFAK")));
    // The answer has to be ready before the key is pressed, since the question comes up within the
    // key press.
    ui().answer(core::Answer::Yes);
    typing::press(Qt::Key_Delete, Qt::NoModifier, w);
    ASSERT_EQ(typing::rowCount(grid), 2);
    // With FV2 gone, FV3 has moved up to position 1.
    ASSERT_TRUE(typing::clickCell(grid, 1, QStringLiteral("SALDO")));
    typing::type(QStringLiteral("7,50"), w);
    typing::enter(w);
    // The amount is typed with a comma and shown with a point.
    EXPECT_EQ(typing::cellText(grid, 1, QStringLiteral("SALDO")), QStringLiteral("7.50"));
    EXPECT_EQ(testsupport::openWritingTransactions(own), writingBefore);
    EXPECT_EQ(keptRows(own), QStringList{});

    // The letter: every change is written at once, and nothing stays open.
    typing::click(w->btnDrukPotw);
    ASSERT_EQ(letter.size(), 5);
    // FV2 is missing and FV3 has the typed 7.50 instead of its ledger amount of 5.00.
    EXPECT_EQ(keptRows(own), (QStringList{"FV1|100.00", "FV3|7.50"}));
    EXPECT_EQ(testsupport::openWritingTransactions(own), writingBefore);

    // A new computation worked on, then left by closing the window, writes nothing.
    typing::click(w->btnObliczenia);
    // The three rows are back because the computation reads the ledger again, not the two rows
    // stored for the letter.
    ASSERT_EQ(typing::rowCount(grid), 3);
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("NUMFAK")));
    ui().answer(core::Answer::Yes);
    typing::press(Qt::Key_Delete, Qt::NoModifier, w);
    ASSERT_EQ(typing::rowCount(grid), 2);
    w->close();
    // The rows stored by the letter are untouched, by the new computation as well as by the
    // deletion of FV1 in it.
    EXPECT_EQ(keptRows(own), (QStringList{"FV1|100.00", "FV3|7.50"}));
    EXPECT_EQ(testsupport::openWritingTransactions(own), writingBefore);
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasowac ten rekord: ")));
}

// No function is registered for the letter's window here, so printing goes through to the real
// preview, whose texts are then counted.
TEST_F(HistoryOptions, BothLayoutsOfTheLetterCarryTheDateTheAccountAndTheContractorInEachHalf) {
    // The letter takes the contractor's name, tax number and town from this row, found by the code
    // 12 at the end of the account.
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, NIP, STATUS, MIEJSCE, ULICA, NR_DOMU, "
                       "K_POCZTY) VALUES (12, 'Hurtownia Żuraw', 'Sp. j.', '5260250274', 0, 'Łódź', "
                       "'Piotrkowska', '12', '90-001')"));
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    TfmVHistKonta* w = TfmVHistKonta::Pokaz();
    w->edFiltr->setText(QStringLiteral("201-00012"));
    w->ApplyFilter();
    w->tabs->setCurrentIndex(TfmVHistKonta::TabSaldo);
    // A day before the May invoice, so FV3 has to be missing from both layouts.
    w->edStanNaDzien->setDate(QDate(Y(), 4, 30));
    // Printing ends the breakdown, so each layout needs a computation of its own.
    for (int layout : {0, 1}) {
        w->ComputeBreakdown();
        ASSERT_TRUE(w->btnDrukPotw->isEnabled()) << ui().messages().join('\n').toStdString();
        w->rgJakiWydruk->button(layout)->click();
        QStringList page;
        // The preview is modal and holds up PrintConfirmation until it is answered, so the
        // function that reads it is set beforehand. It keeps the texts of the first page and ends
        // the dialog with 0.
        ui().answerModal([&](QDialog& d) {
            auto& p = dynamic_cast<printing::TfmPodglad&>(d);
            // A preview without pages gives an empty list, and the counts below then fail with a
            // clear message.
            page = p.pages().empty() ? QStringList{} : p.pages().front().texts();
            return 0;
        });
        w->PrintConfirmation();
        const QString all = page.join(u'\n');
        const QString title = QStringLiteral("SPECYFIKACJA SALDA NA DZIEŃ 30.04.") + QString::number(Y());
        // The page holds the letter twice, one copy in each half, so the title and each detail
        // must occur exactly two times.
        EXPECT_EQ(all.count(title), 2) << layout << all.toStdString();
        EXPECT_EQ(all.count(QStringLiteral("Konto:201-00012")), 2) << layout;
        EXPECT_EQ(all.count(QStringLiteral("Hurtownia Żuraw")), 2) << layout;
        EXPECT_EQ(all.count(QStringLiteral("5260250274")), 2) << layout;
        EXPECT_EQ(all.count(QStringLiteral("Łódź")), 2) << layout;
        // The items as of the date: FV1 and FV2, not the May invoice.
        EXPECT_TRUE(all.contains(QStringLiteral("FV2")));
        EXPECT_FALSE(all.contains(QStringLiteral("FV3")));
        // After printing the list is put away until the next computation.
        EXPECT_FALSE(w->gridSaldo->isVisibleTo(w));
    }
    w->close();
    masterdata::setDmFBKartoteki(nullptr);
}

} // namespace
} // namespace historytest
