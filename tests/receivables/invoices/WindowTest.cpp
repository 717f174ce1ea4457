// The invoice statements window: its controls per kind, the pickers of a run,
// the refusal of typed numbers, the spreadsheet export and the printout hand-over.
#include "tests/receivables/invoices/StatementsFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "export/windows/fNowyXLS.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "platform/report/Report.h"
#include "platform/widgets/Edits.h"
#include "receivables/statements/StatementPrintouts.h"
#include "receivables/windows/fWindyWFA.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/export/XlsxReader.h"
#include "ui/fGetDaty.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using receivables::TfmWindyWFA;
using Kind = core::ScriptedInteraction::Kind;

namespace invoicestatements {
namespace {

// Seeds two contractors, one group, two sales registers and two March invoices, then drives the
// statements window through its own widgets. A run asks its dialogs and questions in a fixed
// sequence, so a test queues the scripted replies first, clicks the calculate handler, and
// afterwards checks the messages, the window's collected choices and the reports. Printouts reach
// the recording port, whose callback adds the report's name to a list; spreadsheet runs write a
// real workbook that the test reads back. The window is a single shared instance, which is why it
// is deleted after every test.
class InvoiceStatementsWindow : public StatementsTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        StatementsTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the seeding below would go on against a half-built fixture.
        if (HasFatalFailure()) return;
        // The active month is text, month first and then year, such as "032024". The window
        // derives its starting dates from it, here 1 to 31 March, so it must be set before the
        // window opens.
        core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
        contractor(10, "Alfa", {{"GRUPA", "G1"}});
        contractor(20, "Beta");
        insert("GRUPYK", {{"GRUPA", "G1"}, {"NAZWA", "Grupa 1"}});
        insert("REJESTRY", {{"REJ", 1}, {"NAZWA", "Sprzedaż kraj"}, {"TYP", "S"}});
        insert("REJESTRY", {{"REJ", 2}, {"NAZWA", "Eksport"}, {"TYP", "S"}});
        // F1 is due on 20 March and F2 on 9 March, so by 31 March they are 11 and 22 days late.
        // Both are issued in March, which leaves January empty for the tests that need no data.
        row({10, "F1", d(3, 5), d(3, 20), "100"});
        row({20, "F2", d(3, 7), d(3, 9), "50", "0", {}, 2, 2});
        // The callback captures this fixture, and the port is its member, so the two go away
        // together.
        printPort_.onReport = [this](report::Report& r) { printed << r.name; };
    }
    void TearDown() override {
        // Deleting a null pointer does nothing, so a test that opened no window passes here too.
        // The window goes before the base fixture is torn down, and its choices do not reach the
        // next test.
        delete TfmWindyWFA::instance();
        // An option overridden by one test would otherwise stay in force for the tests after it in
        // the same process.
        core::clearProfileOverrides();
        StatementsTest::TearDown();
    }
    // The reference stays good until TearDown deletes the instance; the test does not own it.
    TfmWindyWFA& window() {
        TfmWindyWFA::pokaz();
        TfmWindyWFA* w = TfmWindyWFA::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // click() acts as a user would and emits the clicked signals, which setChecked() does not. The
    // id must belong to a button of the group.
    static void choose(QButtonGroup* g, int id) { g->button(id)->click(); }
    // Writes the spreadsheet the export window is shown for into folder/xls;
    // the workbook's rows as text (first column numbers, others texts).
    void exportTo(const QString& target) {
        // This queues replies and exports nothing by itself: call it before the click that starts
        // the run, after queueing the replies for earlier dialogs. The target is captured by value
        // because the lambda runs after this helper has returned.
        ui().answerModal([target](QDialog& d) {
            // The cast is unchecked, so this reply must meet the export window and no other
            // dialog.
            auto& x = static_cast<ui::TfmNowyXLS&>(d);
            x.SetFormat(0);
            x.edKat()->setText(target);
            // The export runs while the dialog is still open, so the workbook is on disk before
            // the reply accepts.
            EXPECT_TRUE(x.Start());
            return int(QDialog::Accepted);
        });
        ui().answer(core::Answer::No); // not opened in its program
    }
    QStringList printed;
};

TEST_F(InvoiceStatementsWindow, ControlsShownPerKind) {
    TfmWindyWFA& w = window();
    EXPECT_EQ(w.DateEdit1()->date(), d(3, 1));
    EXPECT_EQ(w.DateEdit2()->date(), d(3, 31));
    EXPECT_EQ(w.RGTF()->checkedId(), 1);
    EXPECT_EQ(w.RG2()->button(3)->text(), QStringLiteral("Lista grup kontrahentów"));
    // The flags are the expected visibility of the controls for one kind. An empty termCaption
    // goes with a hidden term box and is not compared.
    struct Case {
        int kind;
        QString label;
        bool date2, days, byDue, rg7, noRegisters, terms, operatorBox;
        QString termCaption;
    };
    const std::vector<Case> cases{
        {0, "Analiza faktur wystawionych w okresie", true, false, false, false, false, false, true, {}},
        {1, "Analiza faktur wystawionych w okresie", true, false, true, true, true, false, false, {}},
        {2, "Analiza faktur - data zapłaty do dnia", false, true, false, false, false, true, false,
         "Faktury wystawione w okresie"},
        {3, "Analiza faktur według terminu zapłaty na dzień", false, true, false, false, true, true, false,
         "Termin zapłaty z okresu"},
        {4, "Analiza faktur wystawionych w okresie", true, false, false, false, false, false, false, {}},
        {5, "Analiza faktur - data zapłaty do dnia", false, false, false, false, false, true, false,
         "Faktury wystawione w okresie"},
    };
    // All kinds are clicked in the same window, so each row also proves that the controls shown by
    // the kind before it are hidden again.
    for (const Case& c : cases) {
        choose(w.RGRodzajWydruku(), c.kind);
        EXPECT_EQ(w.Label1()->text(), c.label) << c.kind;
        // isVisibleTo() tells whether the control would show if the window did, so the result does
        // not depend on the window being on screen.
        EXPECT_EQ(w.DateEdit2()->isVisibleTo(&w), c.date2) << c.kind;
        EXPECT_EQ(w.PanelDniZwloki()->isVisibleTo(&w), c.days) << c.kind;
        EXPECT_EQ(w.cbWgTerminu()->isVisibleTo(&w), c.byDue) << c.kind;
        EXPECT_EQ(w.box(w.RG7())->isVisibleTo(&w), c.rg7) << c.kind;
        EXPECT_EQ(w.CBrej()->isVisibleTo(&w), c.noRegisters) << c.kind;
        EXPECT_EQ(w.GBTerminZapl()->isVisibleTo(&w), c.terms) << c.kind;
        EXPECT_EQ(w.cbOperator()->isVisibleTo(&w), c.operatorBox) << c.kind;
        EXPECT_EQ(w.cbNie()->isVisibleTo(&w), c.operatorBox) << c.kind;
        // This box stays hidden for all six kinds while the profile option is off; the next test
        // turns the option on and finds it at kind 3.
        EXPECT_FALSE(w.box(w.RGTFZakSprz())->isVisibleTo(&w)) << c.kind;
        if (c.terms) EXPECT_EQ(w.GBTerminZapl()->title(), c.termCaption) << c.kind;
    }
    // Kinds 2 and 3 take the month's last day; kind 2 issues from 1100 days before the term's end.
    choose(w.RGRodzajWydruku(), 2);
    EXPECT_EQ(w.DateEdit1()->date(), d(3, 31));
    // For 2024, for example, 1100 days before 31 March is 27 March 2021.
    EXPECT_EQ(w.edTerm1()->date(), d(3, 31).addDays(-1100));
    // Leaving kind 0 unchecks the one-operator printout.
    choose(w.RGRodzajWydruku(), 0);
    w.cbOperator()->setChecked(true);
    choose(w.RGRodzajWydruku(), 1);
    // The box is hidden for kind 1, so a tick left in it would be one the user can no longer see
    // or remove.
    EXPECT_FALSE(w.cbOperator()->isChecked());
    // The code range shows only with "Wybrani z zakresu".
    choose(w.RG2(), 1);
    EXPECT_TRUE(w.Panel4()->isVisibleTo(&w));
    choose(w.RG2(), 2);
    EXPECT_FALSE(w.Panel4()->isVisibleTo(&w));
    // Checking the due-date analysis changes the label.
    w.cbWgTerminu()->setChecked(true);
    // setChecked() emits toggled but not clicked, so the label has to follow the state of the box
    // and not the mouse click.
    EXPECT_EQ(w.Label1()->text(), QStringLiteral("Analiza faktur z terminem zapłaty w okresie"));
}

TEST_F(InvoiceStatementsWindow, TransferAwareOverdueListStartsWithItsOwnDefaults) {
    // The option is set before the window is created, because the values checked next are the ones
    // a fresh window starts with.
    core::setProfileOption(QStringLiteral("OverdueListTransferAware"), true);
    TfmWindyWFA& w = window();
    EXPECT_EQ(w.DniZwloki1()->text(), QStringLiteral("0"));
    // Without the option the same group starts at 1, as the test above checks.
    EXPECT_EQ(w.RGTF()->checkedId(), 0);
    EXPECT_EQ(w.edTerm1()->date(), QDate(year() - 5, 1, 1));
    choose(w.RGRodzajWydruku(), 3);
    EXPECT_TRUE(w.box(w.RGTFZakSprz())->isVisibleTo(&w));
}

TEST_F(InvoiceStatementsWindow, ReopeningFromTheMenuKeepsEveryChoice) {
    TfmWindyWFA& w = window();
    choose(w.RGRodzajWydruku(), 3);
    choose(w.RG2(), 1);
    w.edK1()->setText("15");
    w.CBrej()->setChecked(true);
    // Opening by name while the window exists must bring back the same object. The address is
    // compared first, then the choices, since a rebuilt window would start from its defaults.
    core::OpenMenuWindow(QStringLiteral("TfmWindyWFA"));
    EXPECT_EQ(TfmWindyWFA::instance(), &w);
    EXPECT_EQ(w.RGRodzajWydruku()->checkedId(), 3);
    EXPECT_EQ(w.RG2()->checkedId(), 1);
    EXPECT_EQ(w.edK1()->text(), QStringLiteral("15"));
    EXPECT_TRUE(w.CBrej()->isChecked());
}

TEST_F(InvoiceStatementsWindow, PickersStopOrFillTheRun) {
    TfmWindyWFA& w = window();
    // Groups confirmed with none marked.
    choose(w.RG2(), 3);
    // Accepting with nothing marked is answered with a message, while cancelling the same dialog,
    // further down, is silent.
    ui().answerModal([this](QDialog&) {
        // The pick dialog hands its result over in ChosenValues, so the reply fills or clears that
        // list in place of a user marking rows.
        dm().ChosenValues.clear();
        return int(QDialog::Accepted);
    });
    w.btnObliczeniaClick();
    EXPECT_EQ(ui().messages(), QStringList{"Nie wybrano grup"});
    EXPECT_TRUE(printed.isEmpty());
    // A cancelled group pick ends the run silently.
    ui().clear();
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    w.btnObliczeniaClick();
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_TRUE(printed.isEmpty());
    // Chosen registers give the header lines; the group choice limits the statement.
    ui().clear();
    choose(w.RG3(), 1);
    // The group choice from the start of the test is still on, so this run opens two pickers:
    // groups first, then registers.
    ui().answerModal([this](QDialog&) {
        dm().ChosenValues = QStringList{"G1"};
        return int(QDialog::Accepted);
    });
    ui().answerModal([this](QDialog&) {
        // The registers are picked as 2, 1 but come out below as 1, 2: the header lines do not
        // follow the order of picking.
        dm().ChosenValues = QStringList{"2", "1"};
        return int(QDialog::Accepted);
    });
    ui().answer(core::Answer::Yes); // per invoice
    ui().answer(core::Answer::No);  // no invoice pick
    w.btnObliczeniaClick();
    // Zero replies left proves that the run really asked for both pickers and both questions.
    EXPECT_EQ(ui().pendingReplies(), 0);
    // The second line is indented by 20 spaces, the length of "Faktury z rejestrów:", so the
    // register numbers stand under one another.
    EXPECT_EQ(w.registerLines(),
              (QStringList{"Faktury z rejestrów:1 Sprzedaż kraj", QString(20, u' ') + "2 Eksport"}));
    EXPECT_EQ(w.choices().groupList, QStringList{"G1"});
    EXPECT_EQ(printed, QStringList{"fmQrWindy1"});
    // A register pick confirmed with nothing marked is a cancel.
    ui().clear();
    // The list of printed reports belongs to the fixture and is not touched by ui().clear(), so it
    // is emptied separately.
    printed.clear();
    // Contractor choice 0 drops the group picker; the register choice is still on, so a single
    // dialog is expected.
    choose(w.RG2(), 0);
    ui().answerModal([this](QDialog&) {
        dm().ChosenValues.clear();
        return int(QDialog::Accepted);
    });
    w.btnObliczeniaClick();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(ui().pendingReplies(), 0);
}

TEST_F(InvoiceStatementsWindow, RrStatementAsksForTheUnpaidPeriodAndTheInvoices) {
    // 30 December 1899 is the zero date and stands for no payment. Both RR rows get FV 6, which F1
    // and F2 are not given.
    row({10, "RR1", d(3, 2), d(3, 20), "40", "0", QDate(1899, 12, 30), 1}, {{"FV", 6}});
    row({10, "RR2", d(3, 3), d(3, 20), "30", "0", QDate(1899, 12, 30), 1}, {{"FV", 6}});
    TfmWindyWFA& w = window();
    choose(w.RGTF(), 0);
    choose(w.RGRodzajWydruku(), 4);
    // Cancelling the unpaid period ends the run without a word.
    ui().answer(core::Answer::Yes);
    ui().answer(core::Answer::No);
    // The period is asked after the two questions, so their answers are used up before the run is
    // cancelled here.
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    w.btnObliczeniaClick();
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_TRUE(printed.isEmpty());

    ui().clear();
    QString caption;
    QStringList offered;
    ui().answer(core::Answer::Yes); // per invoice
    ui().answer(core::Answer::Yes); // pick the invoices
    ui().answerModal([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        auto& dates = static_cast<ui::TfmGetDaty&>(dialog);
        dates.edOdDnia()->setDate(d(3, 1));
        dates.edDoDnia()->setDate(d(4, 30));
        // The reply returns Accepted without pressing the dialog's own button, so it puts the
        // range into the globals itself.
        core::g().RangeDateFrom = dates.edOdDnia()->date();
        core::g().RangeDateTo = dates.edDoDnia()->date();
        return int(QDialog::Accepted);
    });
    ui().answerModal([&](QDialog& dialog) {
        offered << dialog.windowTitle();
        dm().ChosenValues = QStringList{"RR2"};
        return int(QDialog::Accepted);
    });
    w.btnObliczeniaClick();
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(caption, QStringLiteral("Faktury niezapłacone w okresie"));
    EXPECT_EQ(offered, QStringList{"Które faktury wydrukować ?"});
    // The end of the range typed in the dialog must arrive in the choices of the run.
    EXPECT_EQ(w.choices().unpaidTo, d(4, 30));
    // Two RR invoices exist and one is marked, so the statement must be limited to that one.
    EXPECT_EQ(w.choices().invoiceNumbers, QStringList{"RR2"});
    EXPECT_EQ(printed, QStringList{"fmQrWindy1"});
    // The query and the lookup field are shared globals; the run must leave them empty so that a
    // later pick does not start from this one's settings.
    EXPECT_TRUE(core::g().PickListQuery.isEmpty());
    EXPECT_TRUE(core::g().LookupField.isEmpty());
}

TEST_F(InvoiceStatementsWindow, OneOperatorsInvoicesUnderItsLogin) {
    // The surname "Aaaa" sorts first, so accepting the operator picker untouched takes this user.
    insert("MYUSERS", {{"IDUZ", 901}, {"NAZWISKO", "Aaaa"}, {"IMIE", "Anna"}, {"LOGUZ", "ANNA"}, {"TYP", 0}});
    row({10, "OP1", d(3, 6), d(3, 20), "15"});
    // The triggers stamp the connected login, except on rows read from another system.
    fb::Database& db = dm().IBDatabaseZORV();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(
            db, tr, QStringLiteral("UPDATE ZAPLATY SET OPERATOR = :OP, WCZYTANO = 2 WHERE NUMFAK = :NR"),
            {{QStringLiteral("OP"), QStringLiteral("ANNA")}, {QStringLiteral("NR"), QStringLiteral("OP1")}});
    });
    TfmWindyWFA& w = window();
    w.cbOperator()->setChecked(true);
    // With this box checked the run goes to the export window instead of the printout.
    w.CbXLS()->setChecked(true);
    QString caption;
    ui().answerModal([&](QDialog& d) {
        caption = d.windowTitle();
        return int(QDialog::Accepted); // the first operator by name
    });
    ui().answer(core::Answer::Yes); // per invoice
    ui().answer(core::Answer::No);  // no invoice pick
    const QString target = folder() + QStringLiteral("operator");
    // Queued last, because the export window comes after the operator picker and both questions.
    exportTo(target);
    w.btnObliczeniaClick();
    EXPECT_EQ(w.choices().operatorLogin, QStringLiteral("ANNA"));
    const QStringList written = QDir(target).entryList(QDir::Files);
    // A fatal check, since first() below needs a file in the list. On failure it shows the
    // messages the run gave.
    ASSERT_EQ(written.size(), 1) << ui().messages().join(u'|').toStdString();
    const auto book = exporttest::ReadXlsx(target + u'/' + written.first());
    ASSERT_TRUE(book.has_value());
    QStringList heading;
    // Row 0 holds the headings and is read up to the first empty cell. Columns are then found by
    // name, so their order may change without breaking the test.
    for (int col = 0; book->at(0, col).has_value(); ++col)
        heading << book->text(0, col);
    const int numfak = static_cast<int>(heading.indexOf(QStringLiteral("NUMFAK")));
    // indexOf() gives -1 for a missing heading, which must not be used as a column number.
    ASSERT_GE(numfak, 0);
    QStringList numbers;
    // Data starts at row 1 and ends at the first row whose first column is empty.
    for (int r = 1; book->at(r, 0).has_value(); ++r)
        numbers << book->text(r, numfak);
    // F1 and F2 fall in the same month but are not ANNA's, so OP1 alone is left.
    EXPECT_EQ(numbers, QStringList{"OP1"});
    // Nobody chosen: the run stops.
    ui().clear();
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    w.btnObliczeniaClick();
    // The operator is asked before the questions, so a cancelled pick must leave no question
    // behind.
    EXPECT_TRUE(ui().texts(Kind::Question).isEmpty());
}

TEST_F(InvoiceStatementsWindow, TypedNumbersAreCheckedBeforeAnything) {
    TfmWindyWFA& w = window();
    // Each case names the kind and contractor choice that bring the field into use, the caption
    // expected in the message, and the accessor of the edit as a pointer to member.
    struct Case {
        int kind;
        int contractors;
        const char* field;
        QLineEdit* (TfmWindyWFA::*edit)() const;
    } cases[] = {
        {0, 1, "Od kodu", &TfmWindyWFA::edK1},
        {1, 1, "Do kodu", &TfmWindyWFA::edK2},
        {2, 0, "Dni zwłoki od", &TfmWindyWFA::DniZwloki1},
        {3, 0, "Dni zwłoki do", &TfmWindyWFA::DniZwloki2},
    };
    for (const Case& c : cases) {
        ui().clear();
        choose(w.RGRodzajWydruku(), c.kind);
        choose(w.RG2(), c.contractors);
        // The parentheses around w.*c.edit are needed, because a call binds tighter than the .*
        // operator.
        QLineEdit* e = (w.*c.edit)();
        const QString kept = e->text();
        // "1x" begins with a digit, so a check that reads just the leading number would let it
        // through.
        e->setText("1x");
        w.btnObliczeniaClick();
        ASSERT_EQ(ui().messages().size(), 1) << c.kind;
        EXPECT_TRUE(ui().messages().first().contains(QString::fromUtf8(c.field))) << c.kind;
        // No question was asked, so the number is refused before the run starts its dialogs.
        EXPECT_TRUE(ui().texts(Kind::Question).isEmpty()) << c.kind;
        // Putting the old text back keeps the next case on its own field: a "1x" left in "Od kodu"
        // would still be there when "Do kodu" is tested.
        e->setText(kept);
    }
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(InvoiceStatementsWindow, SpreadsheetWritesTheStatementOrTellsItIsEmpty) {
    TfmWindyWFA& w = window();
    choose(w.RGRodzajWydruku(), 1);
    w.CbXLS()->setChecked(true);
    const QString target = folder() + QStringLiteral("xls");
    exportTo(target);
    w.btnObliczeniaClick();
    const QStringList written = QDir(target).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1) << ui().messages().join(u'|').toStdString();
    const auto book = exporttest::ReadXlsx(target + u'/' + written.first());
    ASSERT_TRUE(book.has_value());
    QStringList heading;
    for (int col = 0; book->at(0, col).has_value(); ++col)
        heading << book->text(0, col);
    const int numfak = static_cast<int>(heading.indexOf(QStringLiteral("NUMFAK")));
    const int saldo = static_cast<int>(heading.indexOf(QStringLiteral("SALDO")));
    ASSERT_GE(numfak, 0) << heading.join(u',').toStdString();
    ASSERT_GE(saldo, 0) << heading.join(u',').toStdString();
    QStringList lines;
    // The balance is read as a number, not as cell text, so the cell's format does not matter:
    // 100.0 becomes "100".
    for (int r = 1; book->at(r, 0).has_value(); ++r)
        lines << book->text(r, numfak) + u' ' + QString::number(book->at(r, saldo)->number);
    EXPECT_EQ(lines, (QStringList{"F1 100", "F2 50"}));
    EXPECT_TRUE(printed.isEmpty());

    // Nothing in the period.
    ui().clear();
    // F1 and F2 are issued on 5 and 7 March, so January holds nothing.
    w.DateEdit1()->setDate(d(1, 1));
    w.DateEdit2()->setDate(d(1, 31));
    w.btnObliczeniaClick();
    EXPECT_EQ(ui().messages(), QStringList{"Brak danych do wydruku"});
    // Emptiness is found before the export window would open, and no reply is queued for one.
    EXPECT_TRUE(ui().texts(Kind::Modal).isEmpty());
}

TEST_F(InvoiceStatementsWindow, EmptyPrintoutsOfOverdueAndPaidInvoicesAreTold) {
    TfmWindyWFA& w = window();
    // The texts are compared whole, including the space at the end of the first one.
    const struct {
        int kind;
        const char* message;
    } cases[] = {{3, "Brak faktur przeterminowanych "},
                 {2, "Brak faktur zapłaconych po terminie"},
                 {5, "Brak faktur zapłaconych w terminie"}};
    for (const auto& c : cases) {
        ui().clear();
        choose(w.RGRodzajWydruku(), c.kind);
        // Set after the kind is chosen, because choosing a kind puts its own date in the field. On
        // 31 January neither invoice has been issued yet.
        w.DateEdit1()->setDate(d(1, 31));
        w.btnObliczeniaClick();
        EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(c.message)}) << c.kind;
    }
    EXPECT_TRUE(printed.isEmpty());
    // Kind 3 with the overdue F2 prints.
    choose(w.RGRodzajWydruku(), 3);
    w.btnObliczeniaClick();
    // Choosing kind 3 again brought the date back to the end of March, when F2 is 22 days late.
    EXPECT_EQ(printed, QStringList{"fmQRWindy3"});
}

} // namespace
} // namespace invoicestatements
