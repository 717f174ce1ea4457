// The note window fills a new note from the letterhead and the contractor,
// saves it with its number and then offers the printout and the number fix;
// the list window shows the notes of the month or of the register and sets
// the counter by hand.
#include "platform/data/DataSet.h"
#include "platform/rtf/Rtf.h"
#include "registers/windows/fNotaDavUz.h"
#include "registers/windows/fViewNotaDavUz.h"
#include "tests/registers/removal/RemovalFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

namespace regtest {
namespace {

// The windows are reached through static instances and would outlive a test, so the fixture closes
// them itself before the database behind them goes away.
class NoteWindows : public RemovalTest {
protected:
    void SetUp() override {
        RemovalTest::SetUp();
        // The windows get their saving module through this global setting, while the fixture keeps
        // owning the object.
        core::setDmZapis(zapis_.get());
        core::g().DbUserName = QStringLiteral("SYSDBA");
        QTextDocument letterhead;
        letterhead.setPlainText(QStringLiteral("Spółdzielnia Łan"));
        insert(QStringLiteral("MTEKSTY"),
               {{"NR", 1}, {"TEKST", QString::fromLatin1(rtf::WriteRtf(letterhead))}});
    }
    void TearDown() override {
        // A window that the test did not open has a null instance and is skipped.
        for (QWidget* w : {static_cast<QWidget*>(registers::TfmNotaDavUz::instance()),
                           static_cast<QWidget*>(registers::TfmViewNotaDavUz::instance())})
            if (w) w->close();
        // No event loop runs between tests, so pending deletions are carried out here, while the
        // saving module and the database still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::setDmZapis(nullptr);
        RemovalTest::TearDown();
    }
};

TEST_F(NoteWindows, ANewNoteIsFilledSavedAndNumbered) {
    core::g().RegisterKind = QStringLiteral("S");
    core::g().ActiveRegister = QStringLiteral("8");
    doc("REJSPRZ", 8001, 8, 1, "S/1");
    // The packet must be chosen before the window opens, as the window builds the new note from
    // it.
    core::g().CurrentInvoicePackage = 8001;
    registers::TfmNotaDavUz* w = registers::TfmNotaDavUz::Pokaz();
    ASSERT_NE(w, nullptr);
    // On a sale the company is the seller, so the letterhead appears here and the contractor's
    // number on the buyer's side.
    EXPECT_EQ(w->seller()->toPlainText(), QStringLiteral("Spółdzielnia Łan"));
    EXPECT_EQ(w->buyerNip()->text(), QStringLiteral("5260250274"));
    // Before the first save there is no number, so neither printing nor changing the number is
    // offered.
    EXPECT_FALSE(w->printButton()->isEnabled());
    EXPECT_TRUE(w->numberEdit()->actions().isEmpty());
    w->dateEdit()->setDate(day(15));
    w->correct()->setPlainText(QStringLiteral("Poprawna nazwa"));
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("NKS/00001/03/") + year);
    EXPECT_TRUE(w->printButton()->isEnabled());
    ASSERT_EQ(w->numberEdit()->actions().size(), 1);
    // The answer is queued first because triggering the action asks for the new number straight
    // away.
    ui().answerInput(QStringLiteral("NKS/7"));
    w->numberEdit()->actions().first()->trigger();
    // The second save replaces NKS/00001/03 and the year with NKS/7 in the same row, and the
    // corrected text stays.
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_NOTY, TRESC_POPR FROM NOTA_KOR")),
              QStringList{QStringLiteral("NKS/7|Poprawna nazwa")});
}

TEST_F(NoteWindows, ListByMonthAndCounterByHand) {
    doc("REJZAK", 1, 5, 1, "A");
    doc("REJZAK", 2, 5, 2, "B", {{"ROKMC", year + QStringLiteral(".01")}});
    // The notes are inserted directly with chosen numbers, so the counter table stays empty until
    // the counter is set by hand.
    for (int p : {1, 2})
        insert(QStringLiteral("NOTA_KOR"),
               {{"NR_PACZKI", p}, {"TYP", QStringLiteral("Z")}, {"NR_NOTY", QStringLiteral("N%1").arg(p)}});
    core::g().CurrentInvoicePackage = 0;
    registers::TfmViewNotaDavUz* w = registers::TfmViewNotaDavUz::Pokaz();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(values(w->notes(), "NR_NOTY"), QStringList{"N1"});
    // Ticking this box reloads the list at once and brings in N2, whose packet lies in month 01.
    w->allNotes()->setChecked(true);
    EXPECT_EQ(values(w->notes(), "NR_NOTY"), (QStringList{"N1", "N2"}));
    // The yearly method is picked before setting the counter, which is why the row is named by the
    // year alone and has type "R".
    w->yearly()->setChecked(true);
    ui().answerInput(QStringLiteral("41"));
    w->SetCounter();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NAZWA, LICZNIK, TYPLICZ FROM LICZNIKDOK WHERE NAZWA STARTING 'NKF'")),
        QStringList{QStringLiteral("NKFZ%1|41|R").arg(year)});
    // The deletion applies to the current row, so the list is first moved to N1; the confirmation
    // must then name that note.
    w->notes().first();
    ui().answer(core::Answer::Yes);
    w->DeleteNote();
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasować ten rekord: N1")));
    EXPECT_EQ(values(w->notes(), "NR_NOTY"), QStringList{"N2"});
}

} // namespace
} // namespace regtest
