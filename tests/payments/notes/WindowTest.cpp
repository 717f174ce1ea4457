// The notes windows as an operator drives them: the entry window typed into
// and its buttons pressed, the list opened by name after the register
// chooser, and the note's printout compared with its reviewed text.

#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/dFBKartoteki.h"
#include "payments/notes/NotePrintout.h"
#include "payments/windows/fTransfer1.h"
#include "payments/windows/fTransfer2.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/widgets/DBGrid.h"
#include "tests/payments/notes/NotesFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "ui/fWyborL.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace notestest {
namespace {

namespace nt = payments::notes;
using Kind = core::ScriptedInteraction::Kind;
using payments::TfmTransfer1;
using payments::TfmTransfer2;

// Adds to the notes fixture what the windows themselves need: a print port, the contractor
// master-data module published through a global pointer, an active month, and four sales invoices
// of contractor 1. The helpers below find controls by object name and drive them with key and
// button events, so the tests run through the windows' own handlers.
class NoteWindows : public NotesTest {
protected:
    // PrintsTheNote sets its onReport hook to get hold of the report. Being a member, the port
    // exists before SetUp runs and lasts until after TearDown.
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        NotesTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would work on a half-built fixture.
        if (HasFatalFailure()) return;
        // md_ owns the module while the global holds only a raw pointer to it; TearDown depends on
        // that split.
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        // Month first, then year: for 2024 this gives "032024". Dates made with d(3, ...) fall
        // inside it, and d(4, 1) is the first day outside it.
        core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
        // The last two arguments are the value and what is already paid; their difference is the
        // amount the entry window proposes: 100.00 for FV/1, 200.00 - 50.00 = 150.00 for FV/2 and
        // 0.00 for the settled FV/9. FV/9 and FV/99 share the digit 9, so typing "9" is not an
        // exact number.
        item(1, 2, QStringLiteral("FV/1"), d(2, 1), "100.00", "0.00");
        item(1, 2, QStringLiteral("FV/2"), d(2, 2), "200.00", "50.00");
        item(1, 2, QStringLiteral("FV/9"), d(2, 9), "40.00", "40.00");
        item(1, 2, QStringLiteral("FV/99"), d(2, 10), "60.00", "0.00");
    }

    static QLineEdit* edit(QWidget& w, const char* name) {
        auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        // EXPECT and not ASSERT, because a function that returns a value cannot use gtest's fatal
        // assertions.
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // Clears the field first, so the text replaces what was there. With enter false the field is
    // filled but not confirmed, which leaves out whatever Return sets off, such as a search.
    static void type(QWidget& w, const char* name, const QString& text, bool enter = true) {
        QLineEdit* e = edit(w, name);
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, text);
        if (enter) QTest::keyClick(e, Qt::Key_Return);
    }
    // A date field takes the whole date, as the mask shows it.
    static void typeDate(QWidget& w, const char* name, const QDate& date) {
        // The text is set whole, for example "08.03.2024", and not key by key; the End key then
        // sends the field a real key event with the cursor behind the text.
        QLineEdit* e = edit(w, name);
        e->setFocus();
        e->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
        QTest::keyClick(e, Qt::Key_End);
    }
    static void press(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        // A failed ASSERT leaves only this helper, and the calling test goes on. click() does
        // nothing on a disabled button, so such a press shows only in the expectations that
        // follow.
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // Types the note's header: report, partner (Enter finds him), note number and amount.
    void typeHeader(TfmTransfer2& w, const QString& partner, const QString& amount) {
        // Only the partner is confirmed with Enter. Both dates lie in the active March, so a test
        // that wants a refused date must overwrite it after this call.
        type(w, "edNrRaportu", QStringLiteral("R/1"), false);
        typeDate(w, "edDataRaportu", d(3, 10));
        type(w, "edPartner", partner);
        type(w, "edNrNoty", QStringLiteral("N/1"), false);
        typeDate(w, "edDataNoty", d(3, 8));
        type(w, "edKwotaNoty", amount, false);
    }
    // Answers the invoice pick list with the row of numfak and records its caption.
    void pickInvoice(const QString& numfak) {
        // Only queues the answer, so it must be called before the key press that opens the list.
        // The handler runs later, which is why numfak is captured by value.
        ui().answerModal([numfak, this](QDialog& d) {
            pickCaption = d.windowTitle();
            // The cast is unchecked: the next modal dialog has to be the record chooser.
            auto& pick = static_cast<ui::TfmWyborRekordu&>(d);
            // locate() moves the list's cursor to the invoice, and accepting takes the row under
            // the cursor. A missing invoice rejects the dialog, so the test fails on its later
            // expectations and no other row is taken.
            if (!pick.DBGrid1()->dataSet()->locate(QStringLiteral("NUMFAK"), {fb::Value(numfak)}))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        });
    }
    // The reverse of SetUp: the global is cleared before the module is destroyed, so it never
    // points to a deleted object, and the base fixture goes last because the module was built on
    // its dm().
    void TearDown() override {
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        NotesTest::TearDown();
    }
    // Written only by the handler of pickInvoice; empty after a reset means that no list was
    // answered.
    QString pickCaption;
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

// Each case types one invoice into a fresh window and follows it from the search, through the
// proposed amount, to the saved line. In the third case "9" opens the list, FV/9 is picked with
// 0.00 left to pay, the warning appears, and the typed 5 still makes a line.
TEST_F(NoteWindows, EnteringLines) {
    struct Case {
        const char* name;
        const char* typed;    // invoice number typed
        bool settledToo;      // "Pokazuj też uregulowane"
        const char* pick;     // the pick list's choice; none when no list is expected
        const char* amount;   // typed over the proposed amount; none keeps it
        QString proposed;     // the amount proposed
        QStringList messages; // shown while the line was entered
        int lines;            // lines of the note afterwards
    };
    const QString warned = QString::fromUtf8("UWAGA!!\nFaktura jest już uregulowna.");
    const Case cases[] = {
        {"an exact number is taken at once", "FV/1", false, nullptr, nullptr, "100.00", {}, 1},
        {"a part of a number shows the list", "FV/", false, "FV/2", nullptr, "150.00", {}, 1},
        {"a settled invoice warns and is taken", "9", true, "FV/9", "5", "0.00", {warned}, 1},
        {"an amount of 0 adds no line", "FV/1", false, nullptr, "0", "100.00", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines of an earlier case would otherwise be counted with this one.
        exec(QStringLiteral("DELETE FROM TRANSFER"));
        ui().clear();
        TfmTransfer2 w(0, kRegister);
        typeHeader(w, QStringLiteral("100"), QStringLiteral("10"));
        // The partner's transfer account is filled in by the Enter in typeHeader, before a line is
        // begun.
        EXPECT_EQ(edit(w, "edKonto_P")->text(), QStringLiteral("203-100"));
        type(w, "edKod", QStringLiteral("1"));
        // The checkbox and the queued pick must be in place before the invoice number is typed,
        // since its Enter starts the search at once.
        w.findChild<QCheckBox*>(QStringLiteral("cbUregulowane"))->setChecked(c.settledToo);
        pickCaption.clear();
        if (c.pick) pickInvoice(QString::fromLatin1(c.pick));
        type(w, "edNumfak", QString::fromLatin1(c.typed));
        // Counts the dialogs, so a list that opens for an exact number fails even if the right
        // invoice ends up in the field.
        EXPECT_EQ(ui().texts(Kind::Modal).size(), c.pick ? 1 : 0);
        EXPECT_EQ(pickCaption, c.pick ? QString::fromUtf8("Którą fakturę wybrać ?") : QString());
        EXPECT_EQ(edit(w, "edNumfak")->text(),
                  c.pick ? QString::fromLatin1(c.pick) : QString::fromLatin1(c.typed));
        // Blanks are removed so that the comparison does not depend on how the field spaces its
        // digits.
        EXPECT_EQ(edit(w, "edZaplata")->text().remove(u' '), c.proposed);
        if (c.amount) type(w, "edZaplata", QString::fromLatin1(c.amount), false);
        press(w, "btnZapisz");
        EXPECT_EQ(ui().messages(), c.messages);
        EXPECT_EQ(w.lines().size(), c.lines);
        // A saved line carries the receivables account of contractor 1, and the invoice number is
        // emptied for the next line. With no line added there is no first() to look at.
        if (c.lines > 0) {
            EXPECT_EQ(w.lines().first().account, nt::InvoiceAccount(1));
            EXPECT_TRUE(edit(w, "edNumfak")->text().isEmpty());
        }
        exec(QStringLiteral("DELETE FROM TRANSFER"));
    }
}

// Leaving the invoice account completes it as Enter does: a template that
// stays a template is refused on the way out.
TEST_F(NoteWindows, LeavingTheInvoiceAccountCompletesIt) {
    TfmTransfer2 w(0, kRegister);
    w.show();
    w.activateWindow();
    // Qt gives a widget real keyboard focus only in an active window; without this wait neither
    // leaving the field nor hasFocus() below would mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QLineEdit* account = edit(w, "edKonto");
    account->setFocus();
    QTest::keyClicks(account, QStringLiteral("201-XX"));
    // Typing alone checks nothing; the message may come only when Tab leaves the field, and the
    // focus then has to be back in it.
    EXPECT_TRUE(ui().messages().isEmpty());
    QTest::keyClick(account, Qt::Key_Tab);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Zle konto:201-XX")});
    EXPECT_TRUE(account->hasFocus());
    w.reject();
}

// Three blocks, each with its own window: a report date that stops the line, a partner code that
// stops the booking, and a missing transfer account that is reported but stops neither.
TEST_F(NoteWindows, HeaderChecksOnTheWayToBooking) {
    // A report date outside the active month adds no line.
    {
        TfmTransfer2 w(0, kRegister);
        typeHeader(w, QStringLiteral("100"), QStringLiteral("100"));
        // Overwrites the 10 March that typeHeader entered; 1 April is one day past the active
        // month.
        typeDate(w, "edDataRaportu", d(4, 1));
        type(w, "edKod", QStringLiteral("1"));
        type(w, "edNumfak", QStringLiteral("FV/1"));
        press(w, "btnZapisz");
        EXPECT_EQ(ui().messages(),
                  QStringList{QString::fromUtf8("Data raportu nie jest z aktywnego miesiąca")});
        EXPECT_TRUE(w.lines().isEmpty());
    }
    // A partner code that is no number writes nothing.
    {
        // The message lists are compared whole, so those of the block before must go first.
        ui().clear();
        TfmTransfer2 w(0, kRegister);
        typeHeader(w, QStringLiteral("100"), QStringLiteral("100"));
        type(w, "edKod", QStringLiteral("1"));
        type(w, "edNumfak", QStringLiteral("FV/1"));
        press(w, "btnZapisz");
        // Without a line the booking below could fail for another reason than the partner code.
        ASSERT_EQ(w.lines().size(), 1);
        // Not confirmed with Enter, so the wrong code is first met by the booking itself.
        type(w, "edPartner", QStringLiteral("12a"), false);
        press(w, "btnZaksieguj");
        EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("Kod partnera nie jest liczbą: 12a")});
        // Booked packages have numbers above 0, and so the condition counts only what a booking
        // would have written. The ledger table must stay empty as well.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANSFER WHERE NR_PACZKI>0")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + fk()), 0);
        // What was typed stays for another try.
        EXPECT_EQ(edit(w, "edNrNoty")->text(), QStringLiteral("N/1"));
        // Clears the line that was entered but not booked, so the next block finds only its own
        // rows.
        exec(QStringLiteral("DELETE FROM TRANSFER"));
    }
    // A partner without transfer account is told so and booked with an empty account.
    {
        ui().clear();
        contractor(101, QStringLiteral("Bez konta"), {{"TERM_ZAPL", 0}});
        TfmTransfer2 w(0, kRegister);
        typeHeader(w, QStringLiteral("101"), QStringLiteral("100"));
        // The message is there as soon as the partner is entered, before any line or booking.
        EXPECT_EQ(ui().messages(),
                  QStringList{QString::fromUtf8("Brak konta transferu środków pieniężnych")});
        type(w, "edKod", QStringLiteral("1"));
        type(w, "edNumfak", QStringLiteral("FV/1"));
        press(w, "btnZapisz");
        press(w, "btnZaksieguj");
        // The table was emptied before this block, so the highest number is the package just
        // booked.
        const int package = int(scalar(QStringLiteral("SELECT MAX(NR_PACZKI) FROM TRANSFER")).toInt());
        ASSERT_GT(package, 0);
        // The entry starts with a blank because the account, the first of the joined columns, is
        // empty. Then come 100.00 debit, 0.00 credit, ROBR 2, partner 101, the note number and the
        // month.
        EXPECT_TRUE(ledger(package).contains(" 100.00 0.00 2 101 N/1 " + period(3)))
            << ledger(package).join(u'\n').toStdString();
        // Booked: the window is ready for the partner's next note.
        EXPECT_TRUE(edit(w, "edNrNoty")->text().isEmpty());
        EXPECT_EQ(edit(w, "edPartner")->text(), QStringLiteral("101"));
        EXPECT_TRUE(w.lines().isEmpty());
    }
}

// Leaving is handled in two ways: a new note gets a question whose No throws it away, while a
// booked note with an unbooked line gets only a message and the window stays.
TEST_F(NoteWindows, ClosingAskedAboutWhatIsNotBooked) {
    // Leaving a new note: declining to book deletes it and the window closes.
    {
        TfmTransfer2 w(0, kRegister);
        w.show();
        typeHeader(w, QStringLiteral("100"), QStringLiteral("100"));
        type(w, "edKod", QStringLiteral("1"));
        type(w, "edNumfak", QStringLiteral("FV/1"));
        press(w, "btnZapisz");
        ui().clear();
        // The question is asked while the click is still running, so its answer has to be queued
        // beforehand.
        ui().answer(core::Answer::No);
        press(w, "btnWyjscie");
        EXPECT_EQ(ui().texts(Kind::Question),
                  QStringList{QString::fromUtf8("Nota nie została zaksięgowana !\nCzy zaksięgować notę ?")});
        EXPECT_FALSE(w.isVisible());
        // No condition on the package number here: the unbooked lines must be gone too.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANSFER")), 0);
    }
    // A booked note given a new line stays open until the line is booked.
    nt::NoteHeader note = newNote(QStringLiteral("N/2"), "100.00");
    addLine(note, 1, QStringLiteral("FV/1"), "100.00");
    // The one line of 100.00 equals the note's amount, so the booking needs no queued answer about
    // a difference.
    const int package = book(note);
    ASSERT_GT(package, 0);
    TfmTransfer2 w(package, kRegister);
    w.show();
    // Opening by package number loads the booked note: its number can no longer be edited, and the
    // partner's account is shown without typing the partner.
    EXPECT_TRUE(edit(w, "edNrNoty")->isReadOnly());
    EXPECT_EQ(edit(w, "edKonto_P")->text(), QStringLiteral("203-100"));
    type(w, "edKod", QStringLiteral("1"));
    type(w, "edNumfak", QStringLiteral("FV/99"));
    press(w, "btnZapisz");
    // The booked line on FV/1 and the new one on FV/99.
    ASSERT_EQ(w.lines().size(), 2);
    ui().clear();
    press(w, "btnWyjscie");
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("Nie sa zaksięgowane wszystkie faktury !")});
    EXPECT_TRUE(w.isVisible());
    ui().answer(core::Answer::Yes); // the sum differs from the amount
    press(w, "btnZaksieguj");
    // Value 60.00, paid 60.00, document N/2, TP 1, the package and FANO 0. The lines now add up to
    // 160.00 against a note of 100.00, which is why the booking had to be confirmed.
    EXPECT_EQ(settlement(1, QStringLiteral("FV/99")),
              QStringList{"60.00 60.00 N/2 1 " + QString::number(package) + " 0"});
    press(w, "btnWyjscie");
    EXPECT_FALSE(w.isVisible());
}

// Changes made in the grid of a booked note reach the settlement rows at once; btnZaksieguj is not
// pressed after either of them.
TEST_F(NoteWindows, TheGridCorrectsAndDeletesLines) {
    nt::NoteHeader note = newNote(QStringLiteral("N/1"), "150.00");
    addLine(note, 1, QStringLiteral("FV/1"), "100.00");
    addLine(note, 1, QStringLiteral("FV/99"), "50.00");
    const int package = book(note);
    ASSERT_GT(package, 0);
    TfmTransfer2 w(package, kRegister);
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Tak"));
    grid->setCurrentCell(0, 0);
    // The first answer is no number, so the window asks again; the second uses a decimal comma and
    // is stored as 80.50. Two recorded inputs prove the repeat.
    ui().answerInput(QStringLiteral("abc"));
    ui().answerInput(QStringLiteral("80,5"));
    QTest::keyClick(grid->viewport(), Qt::Key_Return);
    EXPECT_EQ(ui().texts(Kind::Input).size(), 2);
    EXPECT_EQ(settlement(1, QStringLiteral("FV/1")),
              QStringList{"100.00 80.50 N/1 1 " + QString::number(package) + " 0"});
    // Row 1 is still FV/99, since correcting an amount does not change the order of the lines.
    grid->setCurrentCell(1, 0);
    ui().answer(core::Answer::Yes);
    QTest::keyClick(grid->viewport(), Qt::Key_Delete);
    EXPECT_EQ(ui().texts(Kind::Question).last(), QString::fromUtf8("Skasować ten rekord ?"));
    EXPECT_EQ(grid->rowCount(), 1);
    // Deleting the line undoes its payment: paid returns to 0.00 and TP and the package to 0. The
    // two blanks in a row surround the emptied document number.
    EXPECT_EQ(settlement(1, QStringLiteral("FV/99")), QStringList{"60.00 0.00  0 0 0"});
}

// Two modal dialogs follow each other inside one OpenMenuWindow call, the register chooser and
// then the list, so their handlers are queued in that order beforehand. The list's handler
// collects what it sees and the test compares it afterwards.
TEST_F(NoteWindows, TheListFiltersOnTheReportDateAndOpensNotes) {
    for (int i : {1, 2}) {
        nt::NoteHeader note = newNote(QStringLiteral("N/%1").arg(i), "100.00");
        // The report dates fall apart, the note dates the other way round.
        note.reportDate = d(3, i == 1 ? 5 : 25);
        // With the limit of 15 March the report date keeps N/1 (5 March), whereas the note date
        // would keep N/2. The crossed dates show which one the filter uses.
        note.noteDate = d(3, i == 1 ? 25 : 5);
        addLine(note, 1, i == 1 ? QStringLiteral("FV/1") : QStringLiteral("FV/99"), "60.00");
        // The single line of 60.00 differs from the amount of 100.00, so booking asks and needs a
        // Yes.
        ui().answer(core::Answer::Yes);
        ASSERT_GT(book(note), 0);
    }
    // Operator 7's leftover scratch line goes when the list opens.
    addLine(newNote(QStringLiteral("N/3"), "1.00"), 1, QStringLiteral("FV/2"), "1.00");

    TfmTransfer1* list = nullptr;
    ui().answerModal([](QDialog& d) {
        auto& chooser = static_cast<ui::TfmWyborZlisty&>(d);
        chooser.JumpTo(QString::number(kRegister));
        chooser.Choose();
        return d.result();
    });
    QStringList listed;
    // Capturing by reference works because the handler runs before OpenMenuWindow returns, while
    // these locals still exist.
    ui().answerModal([&](QDialog& dialog) {
        list = static_cast<TfmTransfer1*>(&dialog);
        const auto notes = [&] {
            QStringList out;
            // Walking the rows leaves the cursor behind the last one, hence the return to the
            // first row before the grid is used.
            data::DataSet& ds = list->notes();
            for (ds.first(); !ds.eof(); ds.next())
                out << ds.value(QStringLiteral("NR_NOTY")).toString().trimmed();
            return out;
        };
        // The lines follow the note under the cursor.
        const auto firstLine = [&] {
            list->lines().first();
            return list->lines().value(QStringLiteral("NUMFAK")).toString().trimmed();
        };
        // Read before the cursor is moved, so it shows the line of the note the list opens on.
        listed << firstLine();
        listed << notes().join(u',');
        listed << (dialog.windowState().testFlag(Qt::WindowMaximized) ? QStringLiteral("max") : QString());
        list->notes().first();
        QTableView* view = list->notesGrid()->view();
        // Selecting the second grid row must move the dataset's cursor to N/2, which changes the
        // line shown from FV/1 to FV/99.
        view->setCurrentIndex(view->model()->index(1, 0));
        listed << firstLine();
        typeDate(dialog, "edDo", d(3, 15));
        listed << notes().join(u',');
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmTransfer1")));
    // In the order collected: the line of the first note, all notes, the window state, the line of
    // the second note, and the notes left by the date filter.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("FV/1"), QStringLiteral("N/1,N/2"), QStringLiteral("max"),
                                   QStringLiteral("FV/99"), QStringLiteral("N/1")}));
    EXPECT_EQ(transferRows(nt::ScratchPackage(7)), 0);
    EXPECT_EQ(core::g().ActiveRegister, QString::number(kRegister));

    // An installation that keeps windows at their design size does not maximise it.
    core::setProfileOption(QStringLiteral("ShowsWindowsAtDesignSize"), true);
    // Starts as true so that the check below fails if the handler never runs.
    bool maximised = true;
    ui().answerModal([](QDialog& d) {
        auto& chooser = static_cast<ui::TfmWyborZlisty&>(d);
        chooser.JumpTo(QString::number(kRegister));
        chooser.Choose();
        return d.result();
    });
    ui().answerModal([&](QDialog& dialog) {
        maximised = dialog.windowState().testFlag(Qt::WindowMaximized);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmTransfer1")));
    EXPECT_FALSE(maximised);

    // A cancelled register choice opens nothing.
    ui().clear();
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    core::OpenMenuWindow(QStringLiteral("TfmTransfer1"));
    // The one dialog is the chooser; an opened list would have been the second.
    EXPECT_EQ(ui().texts(Kind::Modal).size(), 1);
}

// Every date is fixed, so the printed text is the same in each run and can be compared with a
// stored reference.
TEST_F(NoteWindows, PrintsTheNote) {
    // A note of a fixed year, written as the booking leaves it.
    const QDate report(2024, 3, 12), noted(2024, 3, 11);
    // Writes header and lines alike: typ 1 carries the note's amount with code 0 and no account,
    // typ 2 carries an invoice and its payment. Invoices of contractor 1 are dated 3 February, the
    // others 20 February.
    const auto row = [&](int typ, int kod, const char* numfak, const char* amount, const char* paid) {
        insert(QStringLiteral("TRANSFER"),
               {{"NR_PACZKI", 5000},
                {"TYP", typ},
                {"NR_RAPORTU", QStringLiteral("RB/03/12")},
                {"DATA", report},
                {"REJ", kRegister},
                {"KODP", kPartner},
                {"NR_NOTY", QStringLiteral("NT/7/2024")},
                {"DATA_NOTY", noted},
                {"KWOTA", dec(amount)},
                {"KOD", kod},
                {"NUMFAK", QString::fromLatin1(numfak)},
                {"DATA_FAKTURY", QDate(2024, 2, kod == 1 ? 3 : 20)},
                {"ZAPLATA", dec(paid)},
                {"KONTO", kod == 0 ? QString() : QStringLiteral("201-%1").arg(kod)},
                {"KS", 1}});
    };
    // The lines add up to the header: 1000.00 + 34.25 = 1034.25 for contractor 1, plus 200.25 for
    // contractor 2, gives 1234.50. The printed subtotals and total are checked against these sums.
    row(1, 0, "", "1234.50", "0");
    row(2, 1, "FV/1/2024", "0", "1000.00");
    row(2, 1, "FV/2/2024", "0", "34.25");
    row(2, 2, "FZ/8/2024", "0", "200.25");
    QStringList printed;
    printPort_.onReport = [&](report::Report& r) {
        const QString pdf = folder() + u'/' + r.name + QStringLiteral(".pdf");
        // Pinned, because the time of printing would otherwise change from run to run.
        r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        QString error;
        EXPECT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
        printed << reporttest::pdfText(pdf);
    };
    // The header values are handed over by the caller, so they must repeat those of the rows
    // above.
    nt::ListedNote note;
    note.package = 5000;
    note.partner = kPartner;
    note.partnerName = QStringLiteral("Partner");
    note.reportDate = report;
    note.reportNo = QStringLiteral("RB/03/12");
    note.noteNo = QStringLiteral("NT/7/2024");
    note.noteDate = noted;
    note.amount = dec("1234.50").toMoney();
    nt::PrintNote(dm().IBDatabaseZORV(), note, QStringLiteral("Firma Testowa"));
    // The hook refers to local variables of this test, while the port outlives them.
    printPort_.onReport = nullptr;
    ASSERT_EQ(printed.size(), 1);
    const QString& text = printed.first();
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("notes/transfer_note.txt")));
    // The key figures are also searched for one by one, so a failure names the piece that is
    // missing.
    for (const char* piece :
         {"NOTA - TRANSFER PŁATNOŚCI", "Suma kontrahenta 1 034.25", "Suma kontrahenta 200.25",
          "OGÓŁEM NOTA 1 234.50", "1 000 ", "34.25", "1 234.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
}

} // namespace
} // namespace notestest
