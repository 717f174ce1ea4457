// The window of notes from other systems: the menu item, the read button of
// a closed month, the list kept on its page, the register check, the pages
// that offer only existing files, the reading of ticked lines and of a CSV
// note, and the TAK/NIE question.
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "ledger/notes/OtherSystemNotes.h"
#include "ledger/windows/fCzytajInneNoty.h"
#include "ledger/windows/fPTN.h"
#include "platform/data/DataSet.h"
#include "platform/dbase/Dbase.h"
#include "tests/ledger/LedgerFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

// Exercises the notes window against real files in a temporary directory tree and the list of
// entries in the database. An entry holds a DOS-style path with a pattern; the window turns it
// into a file name, offers it if the file exists and, once it is ticked, reads its records into
// the ledger. Entries, files and closed months must be prepared before Pokaz, because the tests
// look at the window as soon as it is returned. That window is a single shared instance, so it has
// to be deleted after the test.
class OtherNotesWindow : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        core::clearProfileOverrides();
        QDir(folder()).mkpath(QStringLiteral("c/DANE"));
        // Maps the drive in the stored paths to a directory of the test. An entry such as
        // C:\DANE\NK## is therefore looked for under c/DANE in the test's own folder.
        core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("C:\\"),
                                          folder() + QStringLiteral("c"));
    }
    void TearDown() override {
        // Pokaz returns a plain pointer that the tests do not delete. The window goes before the
        // base tear-down because its data sets use the database set up there.
        delete ledger::TfmCzytajInneNoty::instance();
        core::clearProfileOverrides();
        LedgerTest::TearDown();
    }
    // The ASSERT macros need a function returning void, and a failure leaves only this helper, not
    // the calling test.
    void writeNote(const QString& name) {
        dbase::Writer w;
        ASSERT_TRUE(w.create(folder() + QStringLiteral("c/DANE/") + name + QStringLiteral(".dbf"), {},
                             {{"KONTO", 'C', 20, 0},
                              {"KWOTA_WN", 'N', 12, 2},
                              {"KWOTA_MA", 'N', 12, 2},
                              {"TRESC", 'C', 40, 0}}));
        // 700 is written before 201, so a page that shows 201 first must have sorted by account.
        // Debit and credit are both 25.00, which gives a difference of 0.00.
        ASSERT_TRUE(w.append({"700", "0", "25.00", "b"}));
        ASSERT_TRUE(w.append({"201", "25.00", "0", "a"}));
        ASSERT_TRUE(w.finish());
    }
    // Writes the entry straight to the database, past the window's edit panel. The file argument
    // is only the last part of the path and may contain ## and lack an extension.
    void addEntry(int key, int reg, const QString& file) {
        ledger::notes::NoteEntry e;
        e.KLUCZ = key;
        e.OPIS = QStringLiteral("Nota ") + QString::number(key);
        e.REJ = reg;
        e.SCIEZKA = QStringLiteral("C:\\DANE\\") + file;
        ledger::notes::SaveEntry(dm().IBDatabaseZORV(), e, std::nullopt);
    }
    // Returns the item texts in display order, so that comparisons cover the order and the padding
    // too.
    static QStringList lines(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

TEST_F(OtherNotesWindow, TheMenuItemIsEnabled) {
    core::ParamStore().StationNumber = 1;
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::TDM rights(dm());
    core::setDM(&rights);
    {
        // The menu sits in its own block so that it is destroyed before the rights module is
        // unregistered.
        core::TfmGlMenu menu;
        menu.show();
        QAction* a = menu.itemAt({"D&ODATEK", "Doczytywanie not księgowych", "Noty z innych systemów (DOS)"});
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
    }
    core::setDM(nullptr);
}

TEST_F(OtherNotesWindow, AClosedMonthHidesTheReadButtonButNotTheList) {
    // The closing row must be there before the window opens, as the button's state is checked
    // without any further step.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(period(5)));
    ledger::TfmCzytajInneNoty* w = ledger::TfmCzytajInneNoty::Pokaz();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Doczytywanie not do FK"));
    // isVisibleTo(w) asks whether the button would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(w->btnDoczytaj()->isVisibleTo(w));
    w->btnNowyClick();
    w->edit(QStringLiteral("OPIS"))->setText(QStringLiteral("Kasa"));
    // Saving still works with only a description filled in: the closed month blocks reading notes,
    // not keeping the list.
    EXPECT_TRUE(w->SaveEdit());
    EXPECT_EQ(w->tblL_NOTA().recordCount(), 1);
}

TEST_F(OtherNotesWindow, TheListIsKeptOnItsPage) {
    ledger::TfmCzytajInneNoty* w = ledger::TfmCzytajInneNoty::Pokaz();
    EXPECT_TRUE(w->btnDoczytaj()->isVisibleTo(w));
    w->PageControl1()->setCurrentIndex(1);
    // The first entry of an empty list is 1, the next the highest plus one.
    w->btnNowyClick();
    EXPECT_EQ(w->NextEntryKey, 1);
    EXPECT_EQ(w->edit(QStringLiteral("KLUCZ"))->text(), QStringLiteral("1"));
    EXPECT_EQ(w->edit(QStringLiteral("ROBR"))->text(), QStringLiteral("0"));
    w->edit(QStringLiteral("OPIS"))->setText(QStringLiteral("Płace"));
    w->edit(QStringLiteral("REJ"))->setText(QStringLiteral("30"));
    w->edit(QStringLiteral("SCIEZKA"))->setText(QStringLiteral("C:\\DANE\\PL##"));
    // Enter in the sort field saves the entry and hides the panel. That it was stored, and not
    // just hidden, shows in the next key being 2.
    QTest::keyClick(w->edit(QStringLiteral("SORTOWANIE")), Qt::Key_Return);
    EXPECT_FALSE(w->PanelEdycja()->isVisibleTo(w));
    w->btnNowyClick();
    EXPECT_EQ(w->NextEntryKey, 2);
    // Esc in "Opis" drops the new entry.
    QTest::keyClick(w->edit(QStringLiteral("OPIS")), Qt::Key_Escape);
    EXPECT_FALSE(w->PanelEdycja()->isVisibleTo(w));
    EXPECT_EQ(w->tblL_NOTA().recordCount(), 1);
    // An edit keeps the key unless it is changed.
    w->btnEdycjaClick();
    EXPECT_EQ(w->edit(QStringLiteral("OPIS"))->text(), QStringLiteral("Płace"));
    w->edit(QStringLiteral("REJ"))->setText(QStringLiteral("31"));
    EXPECT_TRUE(w->SaveEdit());
    // The register is read back with SQL under key 1, so the change from 30 to 31 is confirmed in
    // the table and not only in the window.
    EXPECT_EQ(scalar(QStringLiteral("SELECT REJ FROM L_NOTA WHERE KLUCZ = 1")).toInt(), 31);
    // The same question is answered twice: No leaves the record, Yes removes it. The log below
    // must hold both questions.
    ui().answer(core::Answer::No);
    w->btnKasujClick();
    EXPECT_EQ(w->tblL_NOTA().recordCount(), 1);
    ui().answer(core::Answer::Yes);
    w->btnKasujClick();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{"Skasowac ten rekord: ", "Skasowac ten rekord: "}));
    EXPECT_EQ(w->tblL_NOTA().recordCount(), 0);
}

TEST_F(OtherNotesWindow, TheRegisterCheckReportsNothingTheSecondTime) {
    addEntry(1, 30, QStringLiteral("A"));
    ledger::TfmCzytajInneNoty* w = ledger::TfmCzytajInneNoty::Pokaz();
    w->BitBtn2Click();
    w->BitBtn2Click();
    // The single entry is counted on the first press and not on the second, so the check must
    // recognise what it has already dealt with.
    EXPECT_EQ(ui().messages(), (QStringList{"ILOŚĆ DOCZYTANYCH REKORDÓW:1", "ILOŚĆ DOCZYTANYCH REKORDÓW:0"}));
}

TEST_F(OtherNotesWindow, OnlyExistingFilesAreOfferedAndTickedLinesAreRead) {
    writeNote(QStringLiteral("NK05"));
    // Only the first pattern has a file: NK## becomes NK05.dbf, with the two signs replaced by the
    // month and the extension added. BRAK## matches nothing, so it stays in the list of entries
    // but is never offered for reading.
    addEntry(1, 30, QStringLiteral("NK##"));
    addEntry(2, 31, QStringLiteral("BRAK##"));
    ledger::TfmCzytajInneNoty* w = ledger::TfmCzytajInneNoty::Pokaz();
    const QStringList offered{QStringLiteral("  1 Nota 1                         C:\\DANE\\NK05.dbf")};
    EXPECT_EQ(lines(w->CLB1()), offered);
    w->PageControl1()->setCurrentIndex(1);
    EXPECT_EQ(w->tblL_NOTA().recordCount(), 2);
    w->PageControl1()->setCurrentIndex(2);
    EXPECT_EQ(lines(w->ListBox1()), offered);
    // The browsing page shows the note by account with its totals.
    EXPECT_EQ(w->QueryNota().recordCount(), 2);
    w->QueryNota().first();
    EXPECT_EQ(w->QueryNota().value(QStringLiteral("KONTO")).toString().trimmed(), QStringLiteral("201"));
    EXPECT_EQ(w->edSumaWn()->text(), QStringLiteral("25.00"));
    EXPECT_EQ(w->edRoznica()->text(), QStringLiteral("0.00"));

    w->PageControl1()->setCurrentIndex(0);
    w->CLB1()->item(0)->setCheckState(Qt::Checked);
    ui().answer(core::Answer::Yes);
    w->btnDoczytajClick();
    // A line that has been read loses its tick, so pressing the button again would not take the
    // same note a second time.
    EXPECT_EQ(w->CLB1()->item(0)->checkState(), Qt::Unchecked);
    // The two records of the file give two ledger rows, both under register 30 taken from the
    // entry.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() + QStringLiteral(" WHERE REJ = 30")),
              2);

    // A CSV note of a heading alone.
    QFile csv(folder() + QStringLiteral("pusta.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("KONTO;WN;MA\n");
    // The file is closed before the import so that its contents are written out when the window
    // reads it.
    csv.close();
    ui().answerModal([&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(csv.fileName());
        return QDialog::Accepted;
    });
    w->zcsv1Click();
    // The heading is not counted as an item, so a file without data lines ends in 0 and not in 1
    // or an error.
    EXPECT_EQ(w->Label15()->text(), QStringLiteral("Doczytane 0 poz."));
}

TEST_F(OtherNotesWindow, TheQuestionAnswersNieToEscapeAndClosing) {
    // Four ways of leaving the question, of which only the TAK button may give true. The first
    // field only labels a failed check.
    struct Case {
        const char* how;
        std::function<void(ledger::TfmPTN&)> act;
        bool yes;
    };
    const std::vector<Case> cases{
        {"TAK", [](ledger::TfmPTN& d) { d.TAK()->click(); }, true},
        {"NIE", [](ledger::TfmPTN& d) { d.NIE()->click(); }, false},
        {"Esc", [](ledger::TfmPTN& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"closing", [](ledger::TfmPTN& d) { d.close(); }, false},
    };
    for (const Case& c : cases) {
        QString shown;
        ui().answerModal([&](QDialog& d) {
            auto& dialog = static_cast<ledger::TfmPTN&>(d);
            shown = dialog.Pytanie()->text();
            // The scripted handler stands in for the modal loop, so the dialog is shown here
            // first; the Esc key and close() are meant to act on a visible window.
            dialog.show();
            c.act(dialog);
            return dialog.result();
        });
        // The handler runs inside this call, which is why it may fill the local text by reference.
        // That text is compared afterwards to prove the dialog really appeared with the question
        // passed in.
        EXPECT_EQ(ledger::AskQuestion(QStringLiteral("Ta nota była już doczytana")), c.yes) << c.how;
        EXPECT_EQ(shown, QStringLiteral("Ta nota była już doczytana")) << c.how;
    }
}

} // namespace
} // namespace ledgertest
