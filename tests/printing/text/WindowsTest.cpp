/*
 * Opens the printing windows against a test database and checks what they show, the bytes they
 * print, the rows they store and the parameters they save. The windows take much of their input
 * from the shared state in core::g(), so a test fills those fields before it constructs the
 * window. Data modules are registered as plain pointers to objects owned by the fixture or the
 * test body, and are unregistered before those objects are destroyed at the normal end. Tests that
 * check printed bytes first call spoolToFile, which routes jobs into a file that readFile then
 * compares byte for byte.
 */
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/rtf/Rtf.h"
#include "platform/widgets/DBGrid.h"
#include "printing/text/StronaWydruku.h"
#include "printing/text/TextPrinter.h"
#include "printing/windows/Faktdruk.h"
#include "printing/windows/fEdytorRTF.h"
#include "printing/windows/fPodglad.h"
#include "printing/windows/fProperty.h"
#include "printing/windows/fUstDruk.h"
#include "printing/windows/fViewMemoTxt.h"
#include "printing/windows/fViewTxtWydruk.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/TestDb.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so a comparison fails as a plain mismatch. It
// cannot tell a missing file from an empty one; a test that expects no job at all has to ask
// QFile::exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TextWindows : public testsupport::DbTest {
protected:
    // The base set-up runs first because the module is built on the database it provides. The
    // active printer is shared by the whole process, so it is cleared here as well as in TearDown.
    void SetUp() override {
        DbTest::SetUp();
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        core::setDmZapis(zapis_.get());
        printing::ResetActivePrinter();
    }
    // Undoes SetUp in reverse: the registered pointer is cleared before its module is destroyed,
    // and the module goes before the base class takes down the database it was built on. The
    // spooler program is replaced too, so that a later test does not print through this test's
    // script.
    void TearDown() override {
        printing::ResetActivePrinter();
        printing::SetSpoolerProgram({});
        core::setDmZapis(nullptr);
        zapis_.reset();
        DbTest::TearDown();
    }
    // A port road whose queue is a stand-in for lp appending every job to one file.
    QString spoolToFile() {
        const QString script = folder() + QStringLiteral("lp.sh");
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Appending keeps several jobs in the order they were sent. The file comes into being with
        // the first job, so until then the returned path names nothing. The quotes keep a folder
        // name with spaces in one piece.
        f.write(("#!/bin/sh\ncat >> '" + folder() + "jobs'\n").toUtf8());
        f.close();
        // The script is started as a program, so it needs the execute bit, which a newly written
        // file does not have.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        printing::SetSpoolerProgram(script);
        exec(QStringLiteral(
            "INSERT INTO DRUKARKA (NAZWA_DR, TYP_DR, PORT, KONIEC_STRONY, ILOSC_LINI_SP_NORMAL, "
            "POLSKIE_ZN) VALUES ('IGLA', 'TEXT', 'LPT1', '#12', 60, 'BRAK')"));
        // Two station parameters complete the road: one names the active printer row, the other
        // gives the queue behind its LPT1 port. Both, like the row, must be in place before
        // LoadActivePrinter runs.
        core::ParamStore().WriteValue(QStringLiteral("AKTYWNA_DRUKARKA"), QStringLiteral("IGLA"),
                                      core::KindString, core::ScopeStation);
        core::ParamStore().WriteValue(QStringLiteral("PORT_LPT1"), QStringLiteral("igla"), core::KindString,
                                      core::ScopeStation);
        EXPECT_EQ(printing::LoadActivePrinter(), 1);
        return folder() + QStringLiteral("jobs");
    }
    std::unique_ptr<core::TdmZapis> zapis_;
};

// With three lines to a page and one of them taken by the header, six lines make three pages of
// two: 1-2, 3-4 and 5-6.
TEST_F(TextWindows, TextPreviewPagesAndPrintsARange) {
    printing::TStronaWydruku w;
    w.NazwaPliku = folder() + QStringLiteral("wRZ");
    w.DlStr1 = w.DlStr2 = 3;
    w.BeginPrint();
    w.WriteHeader();
    for (int i = 1; i <= 6; ++i)
        w.WriteLine(QStringLiteral("wiersz %1").arg(i));
    w.EndPrint();
    const QString jobs = spoolToFile();

    // The window gets a folder and a file mask, not a list of pages. SharedInteger goes in as 1,
    // with condensed print expected to be ticked, and is expected back at 0 once the window has
    // opened.
    core::g().PrintoutFiles = QStringList{folder(), QStringLiteral("wRZ*.*")};
    core::g().SharedInteger = 1;
    ui::TfmViewTxtWydruk preview;
    preview.show();
    ASSERT_EQ(preview.pages().size(), 3);
    EXPECT_EQ(preview.rangeTo()->value(), 3);
    EXPECT_TRUE(preview.condensed()->isChecked());
    EXPECT_EQ(core::g().SharedInteger, 0);
    EXPECT_EQ(preview.memo()->toPlainText(), QStringLiteral("Strona: 1\nwiersz 1\nwiersz 2\n"));
    // Three steps from page 1 go 2, 3, 3. The page box counts from 1 while currentPage counts from
    // 0, so typing 2 below has to give index 1.
    preview.nextPage();
    preview.nextPage();
    preview.nextPage(); // not past the last
    EXPECT_EQ(preview.pageNumber()->text(), QStringLiteral("3"));
    preview.pageNumber()->setText(QStringLiteral("2"));
    preview.goToTypedPage();
    EXPECT_EQ(preview.currentPage(), 1);
    preview.firstPage();
    preview.priorPage(); // not before the first
    EXPECT_EQ(preview.currentPage(), 0);

    preview.condensed()->setChecked(false);
    // Only the lower end is set; the upper end still holds 3, the page count it got on opening.
    // The job is therefore pages 2 and 3, each closed by the printer's own page end: '#12' in its
    // row is character 12, the \x0c in the expected bytes.
    preview.range()->setChecked(true);
    preview.rangeFrom()->setValue(2);
    preview.PrintClick();
    EXPECT_EQ(readFile(jobs), QByteArray("Strona: 2\r\nwiersz 3\r\nwiersz 4\r\n\x0c\r\n"
                                         "Strona: 3\r\nwiersz 5\r\nwiersz 6\r\n\x0c\r\n"));
    EXPECT_TRUE(ui().messages().isEmpty());
    preview.close();
}

// The mask matches no file, so there is nothing to page through. Both the default choice and the
// current page are printed, and since the spooler script creates its file with the first job, a
// missing file shows that neither click sent one.
TEST_F(TextWindows, TextPreviewOverNoPages) {
    const QString jobs = spoolToFile();
    core::g().PrintoutFiles = QStringList{folder(), QStringLiteral("brak*.*")};
    ui::TfmViewTxtWydruk preview;
    preview.show();
    EXPECT_TRUE(preview.pages().isEmpty());
    EXPECT_TRUE(preview.memo()->toPlainText().isEmpty());
    preview.PrintClick();
    preview.current()->setChecked(true);
    preview.PrintClick();
    EXPECT_FALSE(QFile::exists(jobs));
}

// The type code is the tail of the pick list name: XXPODP_FV gives FV. An FA text with the same
// number 80 is stored beforehand; the FV editor must open empty in spite of it, and saving must
// leave it alone, so number and type together pick the row.
TEST_F(TextWindows, SignatureTemplateEditor) {
    exec(QStringLiteral("INSERT INTO MTEKSTY (NR, TYP, TEKST) VALUES (80, 'FA', 'podpis FA')"));
    core::g().TemplateNumber = 80;
    core::g().PickListQuery = QStringLiteral("XXPODP_FV");
    {
        // The editor lives in its own block, so the second one has to get the text from the
        // database and not from a window still open.
        ui::TfmEdytorRTF editor;
        editor.show();
        EXPECT_EQ(editor.typeCode(), QStringLiteral("FV"));
        EXPECT_TRUE(editor.Editor()->toPlainText().isEmpty());
        editor.Editor()->setPlainText(QStringLiteral("Wystawił: Łucja"));
        editor.SaveClick();
        EXPECT_TRUE(editor.isVisible()); // the window stays open
    }
    {
        ui::TfmEdytorRTF editor;
        editor.show();
        EXPECT_EQ(editor.Editor()->toPlainText(), QStringLiteral("Wystawił: Łucja"));
        // Filling the editor from the stored text must not count as an edit by the user.
        EXPECT_FALSE(editor.Editor()->document()->isModified());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT TEKST FROM MTEKSTY WHERE NR=80 AND TYP='FA'")).toString(),
              QStringLiteral("podpis FA"));
}

// TemplateNumber is the contractor's KOD here, while the default text comes from row 24. On first
// opening %01 becomes the starting date, 01.02.2024, and %03 becomes NAZWA and NAZWA2 joined, Jan
// Kowalski.
TEST_F(TextWindows, ContractStartsFromTheDefaultTextAndIsStoredPerContractor) {
    QTextDocument tpl;
    QTextCursor(&tpl).insertText(QStringLiteral("Umowa z dnia %01 z %03"));
    // A single arg call does not search the text it has just inserted, so the %01 and %03 inside
    // the RTF reach the table untouched.
    exec(QStringLiteral("INSERT INTO MTEKSTY (NR, TEKST) VALUES (24, '%1')")
             .arg(QString::fromLatin1(rtf::WriteRtf(tpl))));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NAZWA2) VALUES (5, 'Jan', 'Kowalski')"));
    core::g().PickListQuery = QStringLiteral("UMOWY_RR");
    core::g().TemplateNumber = 5;
    core::g().RangeDateFrom = QDate(2024, 2, 1);
    {
        ui::TfmEdytorRTF editor;
        editor.show();
        EXPECT_TRUE(editor.contractMode());
        EXPECT_EQ(editor.Editor()->toPlainText(), QStringLiteral("Umowa z dnia 01.02.2024 z Jan Kowalski"));
        // The answer is queued before the click because SaveClick asks its question while it runs.
        // No declines the printing only: the contract is stored all the same, as the second editor
        // shows, and the window stays open.
        ui().answer(core::Answer::No);
        editor.SaveClick();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
                  QStringList{QStringLiteral("Wydrukować na drukarce ?")});
    }
    // The template changes; the contractor's own contract is shown as saved.
    exec(QStringLiteral("UPDATE MTEKSTY SET TEKST='inny' WHERE NR=24"));
    // The date changes along with the template, so a contract filled in afresh would differ in its
    // wording or its date.
    core::g().RangeDateFrom = QDate(2025, 1, 1);
    ui::TfmEdytorRTF editor;
    editor.show();
    EXPECT_EQ(editor.Editor()->toPlainText(), QStringLiteral("Umowa z dnia 01.02.2024 z Jan Kowalski"));
    // Yes previews the contract and closes the editor.
    ui().answer(core::Answer::Yes);
    bool previewed = false;
    // Stands in for the user at the preview window: it records that the window came up and
    // dismisses it, without which the modal call would have nobody to end it.
    ui().answerModal([&previewed](QDialog&) {
        previewed = true;
        return int(QDialog::Rejected);
    });
    editor.SaveClick();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(previewed);
    // The preview works from an RTF file in the temporary folder, named after the station: ST, the
    // station number, then .RTF.
    const QString file = core::ParamStore().TempDir() + QStringLiteral("ST") +
                         core::ParamStore().StationNoText() + QStringLiteral(".RTF");
    EXPECT_EQ(rtf::RtfToPlainText(readFile(file)), QStringLiteral("Umowa z dnia 01.02.2024 z Jan Kowalski"));
}

// Closing the window is what stores the text; no save is called anywhere. The second window is
// left through reject with the text unchanged, and the count of 1 shows that this way out adds no
// second row for number 402.
TEST_F(TextWindows, PlainTemplateIsStoredEvenWhenOnlyLookedAt) {
    core::g().TemplateNumber = 402;
    {
        ui::TfmParRtf par;
        par.show();
        par.Memo1()->setPlainText(QStringLiteral("NAZWA\nMIEJSCE"));
        par.close();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT TEKST FROM MTEKSTY WHERE NR=402")).toString(),
              QStringLiteral("NAZWA\nMIEJSCE"));
    ui::TfmParRtf again;
    again.show();
    EXPECT_EQ(again.Memo1()->toPlainText(), QStringLiteral("NAZWA\nMIEJSCE"));
    again.reject();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MTEKSTY WHERE NR=402")).toInt(), 1);
}

// Printing and saving use different sources. PrintClick sends the file on disk, so the job still
// reads "linia 1" after the memo was changed, while SaveClick writes the memo's text to the path
// the user enters. ExitClick writes the memo back over the original file.
TEST_F(TextWindows, MemoViewerPrintsTheStoredFileAndSavesTheEdits) {
    const QString jobs = spoolToFile();
    const QString file = folder() + QStringLiteral("proc.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("linia 1\r\n");
    }
    core::g().ExportFileName = file;
    core::g().SharedText = QStringLiteral("Procedura");
    ui::TfmViewMemoTxt viewer;
    viewer.show();
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Procedura"));
    EXPECT_TRUE(viewer.lpt()->isChecked());
    viewer.memo()->setPlainText(QStringLiteral("zmieniona"));
    viewer.PrintClick(); // the file as stored, without condensed print or form feed
    EXPECT_EQ(readFile(jobs), QByteArray("linia 1\r\n"));
    ui().answerInput(folder() + QStringLiteral("kopia.sql"));
    viewer.SaveClick();
    EXPECT_EQ(readFile(folder() + QStringLiteral("kopia.sql")), QByteArray("zmieniona"));
    // The road is switched just before leaving, so the value 1 read at the end comes from this
    // choice and not from the LPT setting the window opened with.
    viewer.usb()->setChecked(true);
    viewer.ExitClick();
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(readFile(file), QByteArray("zmieniona"));
    EXPECT_EQ(printing::StationPrinterRoad(), 1);
}

TEST_F(TextWindows, PrintoutDefinitionsShowTheFieldsOfTheCurrentOne) {
    core::TdmFBDane dane(dm().IBDatabaseZORV());
    core::setDmFBDane(&dane);
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    // The window lists definitions of this kind only: of the three inserted below, the two with K
    // are shown and the one with F is left out.
    core::g().PrintoutKind = QStringLiteral("K");
    // Keys come from the tables' sequences; the fields name their definition by its description.
    for (const char* def : {"'K', 1, 'Adresy'", "'K', 2, 'Telefony'", "'F', 1, 'Inny rodzaj'"})
        exec(QStringLiteral("INSERT INTO LWYDRUKI (RODZAJ, LP, OPIS) VALUES (%1)")
                 .arg(QString::fromLatin1(def)));
    // Each entry finishes an INSERT ... SELECT, so the new field takes the KLUCZ of the definition
    // its WHERE finds. The first one becomes SELECT KLUCZ, 1, 'NAZWA' FROM LWYDRUKI WHERE
    // OPIS='Adresy'.
    for (const char* field :
         {"'NAZWA' FROM LWYDRUKI WHERE OPIS='Adresy'", "'MIEJSCE' FROM LWYDRUKI WHERE OPIS='Adresy'",
          "'TELEFON' FROM LWYDRUKI WHERE OPIS='Telefony'"})
        exec(QStringLiteral("INSERT INTO DWYDRUKI (ID, NR_WIERSZA, EXPRESSION) SELECT KLUCZ, 1, ") +
             QString::fromLatin1(field));
    const qint64 telefony =
        scalar(QStringLiteral("SELECT KLUCZ FROM LWYDRUKI WHERE OPIS='Telefony'")).toInt();
    {
        // The window works on the datasets of both modules, so its block ends before they are
        // unregistered.
        ui::TfmProperty w;
        w.show();
        data::DataSet& defs = dane.tblLWydruki();
        data::DataSet& fields = dane.tblDWydruki();
        // Reads the fetched rows by index instead of stepping through them, so looking does not
        // move the current field, which the add and delete clicks depend on.
        auto expressions = [&fields] {
            QStringList out;
            for (int r = 0; r < fields.fetchedCount(); ++r)
                out << fields.textAt(r, fields.fieldIndex(QStringLiteral("EXPRESSION")));
            return out;
        };
        EXPECT_EQ(defs.recordCount(), 2);
        EXPECT_EQ(expressions(), QStringList({"NAZWA", "MIEJSCE"}));
        // Moving the definition is enough to change the fields: the detail list follows without
        // being reopened.
        defs.next();
        EXPECT_EQ(expressions(), QStringList{"TELEFON"});
        EXPECT_TRUE(w.expressionNames().contains(QStringLiteral("NAZWA")));
        EXPECT_TRUE(w.expressionNames().contains(QStringLiteral("TERM_ZAPL")));

        // A new field of the definition, and the recompute with a gap that is no number.
        w.AddFieldClick();
        // The added row belongs to the definition that is current, Telefony, and starts with a
        // width of 90.
        EXPECT_EQ(fields.value(QStringLiteral("ID")).toInt(), telefony);
        EXPECT_EQ(fields.value(QStringLiteral("WIDTH")).toInt(), 90);
        // A gap that cannot be read as a number must give one message, and the fields must still
        // be browsable afterwards.
        w.gap()->setText(QStringLiteral("x"));
        w.RecomputeClick();
        EXPECT_EQ(ui().messages().size(), 1);
        defs.first();
        EXPECT_EQ(expressions(), QStringList({"NAZWA", "MIEJSCE"}));
        // Deleting asks first; No keeps the row.
        ui().answer(core::Answer::No);
        w.DeleteFieldClick();
        EXPECT_EQ(fields.fetchedCount(), 2);
    }
    masterdata::setDmFBKartoteki(nullptr);
    core::setDmFBDane(nullptr);
}

// What the definition window posts is written at once, for every station,
// and the window holds no read-write transaction while it is open.
TEST_F(TextWindows, PrintoutDefinitionEditsAreWrittenAsTheyArePosted) {
    core::TdmFBDane dane(dm().IBDatabaseZORV());
    core::setDmFBDane(&dane);
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    core::g().PrintoutKind = QStringLiteral("K");
    exec(QStringLiteral("INSERT INTO LWYDRUKI (RODZAJ, LP, OPIS) VALUES ('K', 1, 'Adresy')"));
    // Reads through a second connection, which cannot see uncommitted work of the first, so a
    // value found here has really been committed. The result is dereferenced unchecked: the query
    // must return a row.
    const auto committed = [&](const QString& sql) {
        return fb::readRow(*secondConnection(), sql)->at(0).toString();
    };
    // Counts read-write transactions still open on the connection the window uses. It has to be 0
    // both after opening and after the edits.
    const auto writing = [&] { return testsupport::openWritingTransactions(dm().IBDatabaseZORV()); };
    {
        ui::TfmProperty w;
        w.show();
        EXPECT_EQ(writing(), 0);
        // The controls are found by object name, so renaming one in the window breaks this test at
        // run time, not at compile time.
        auto* header = w.findChild<QAbstractButton*>(QStringLiteral("btnNaglowek"));
        header->click(); // shows the heading
        auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("NAGLOWEK"));
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("Wykaz adresow"));
        header->click(); // stores and posts it
        EXPECT_EQ(committed(QStringLiteral("SELECT NAGLOWEK FROM LWYDRUKI WHERE OPIS='Adresy'")),
                  QStringLiteral("Wykaz adresow"));
        w.findChild<QAbstractButton*>(QStringLiteral("btnDodajPole"))->click();
        EXPECT_EQ(
            committed(QStringLiteral("SELECT COUNT(*) FROM DWYDRUKI D JOIN LWYDRUKI L ON L.KLUCZ = D.ID "
                                     "WHERE L.OPIS='Adresy'")),
            QStringLiteral("1"));
        EXPECT_EQ(writing(), 0);
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
        w.close();
    }
    masterdata::setDmFBKartoteki(nullptr);
    core::setDmFBDane(nullptr);
}

// Both windows act on the current row of the shared printer dataset, so the test picks a printer
// with locate and then activates it. Accepting saves the choice in the station's parameters, and
// the second window starts from what the first one saved.
TEST_F(TextWindows, PrinterSetupWindowsChooseTheActivePrinter) {
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    exec(QStringLiteral("INSERT INTO DRUKARKA (NAZWA_DR, TYP_DR, PORT) VALUES ('IGLA', 'TEXT', 'LPT1')"));
    exec(QStringLiteral("INSERT INTO DRUKARKA (NAZWA_DR, TYP_DR, PORT) VALUES ('LASER', 'GRAPH', 'LPT2')"));
    data::DataSet& printers = md.dataset(QStringLiteral("TblDrukarka"));
    {
        ui::TfmUstDruk setup;
        // The window is not shown here; its constructor alone already fills in the name, or the
        // notice that no printer is active.
        EXPECT_EQ(setup.activeName()->text(), QStringLiteral("Brak aktywnej drukarki!"));
        ASSERT_TRUE(printers.locate(QStringLiteral("NAZWA_DR"), {fb::Value(QStringLiteral("LASER"))}));
        setup.ActivateClick();
        EXPECT_EQ(setup.activeType()->text(), QStringLiteral("GRAPH"));
        setup.accept();
    }
    EXPECT_EQ(core::ParamStore().ReadString(QStringLiteral("AKTYWNA_DRUKARKA"), {}, core::ScopeStation),
              QStringLiteral("LASER"));
    EXPECT_EQ(core::ParamStore().ReadString(QStringLiteral("TYP_DRUKARKI"), {}, core::ScopeStation),
              QStringLiteral("GRAPH"));

    md.Open(QStringLiteral("TblDrukarka"));
    {
        ui::TFaktdruk choice;
        choice.show();
        EXPECT_EQ(choice.activeName()->text(), QStringLiteral("LASER"));
        EXPECT_TRUE(choice.lpt()->isChecked());
        ASSERT_TRUE(printers.locate(QStringLiteral("NAZWA_DR"), {fb::Value(QStringLiteral("IGLA"))}));
        choice.ActivateClick();
        // Printer and road are separate choices: IGLA has LPT1 in its row, yet ticking USB makes
        // the station's road 1.
        choice.usb()->setChecked(true);
        choice.accept();
    }
    EXPECT_EQ(core::ParamStore().ReadString(QStringLiteral("AKTYWNA_DRUKARKA"), {}, core::ScopeStation),
              QStringLiteral("IGLA"));
    EXPECT_EQ(printing::StationPrinterRoad(), 1);
    masterdata::setDmFBKartoteki(nullptr);
}

} // namespace
