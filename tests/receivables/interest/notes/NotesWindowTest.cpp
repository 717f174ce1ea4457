// The notes window offscreen: the date it asks for, the heading after a
// calculation, the sums per contractor, the export, the column filter, the
// red rows of issued notes, and the menu rows that open it and the
// parameters.
#include "tests/receivables/interest/notes/NotesFixture.h"

#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "receivables/windows/fNotyNaliczanie.h"
#include "receivables/windows/fNotyWystawianie.h"
#include "receivables/windows/fNotyZestawienie.h"
#include "tests/support/typing/Typing.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace interesttest {
namespace {

using receivables::TfmNotyData;
using receivables::TfmNotyWystawianie;

// Drives the real window with scripted dialog answers. An answer is registered before the call
// that opens the dialog, because that call returns once the dialog has closed.
class NotesWindow : public NoteFixture {
protected:
    // Answers the date dialog with the date at row (or cancels it, row -1),
    // recording the dates it offered.
    void chooseDate(int row) {
        // The row is captured by value: the lambda runs later, when chooseDate has already
        // returned.
        ui().answerModal([this, row](QDialog& d) {
            auto& dialog = static_cast<TfmNotyData&>(d);
            // Cleared here, so the list holds the dates of the latest answered dialog and not a
            // sum over several.
            offered.clear();
            for (int i = 0; i < dialog.list()->count(); ++i)
                offered << dialog.list()->item(i)->text();
            if (row < 0) return static_cast<int>(QDialog::Rejected);
            dialog.list()->setCurrentRow(row);
            return static_cast<int>(QDialog::Accepted);
        });
    }
    // Reads the data set behind the grid, in row order, so sorting and filtering show in the
    // result. It covers the fetched rows; values are trimmed because fixed-width columns come
    // padded.
    QStringList shownColumn(TfmNotyWystawianie& w, const QString& field) {
        QStringList values;
        data::DataSet* ds = w.DBGrid1()->dataSet();
        const int f = ds->fieldIndex(field);
        for (int r = 0; r < ds->fetchedCount(); ++r)
            values << ds->valueAt(r, f).toString().trimmed();
        return values;
    }
    // Gives null when there is no button of that name.
    QPushButton* button(QWidget& w, const char* name) {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QStringList offered;
};

TEST_F(NotesWindow, WithoutACalculationItAsksAgainAtEachActivation) {
    TfmNotyWystawianie w(*module);
    EXPECT_EQ(w.lblTytul()->text(), QStringLiteral("NOTY ODSETKOWE SPRZEDAŻ"));
    w.show();
    chooseDate(-1);
    // Called directly, so the test does not depend on the platform delivering an activation
    // offscreen.
    w.FormActivate();
    EXPECT_EQ(ui().messages(), QStringList{"Brak obliczonych odsetek"});
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(w.DBGrid1()->model()->rowCount(), 0);
    // Cancelling leaves the global date invalid, and that is why the next activation asks again.
    EXPECT_FALSE(core::g().InterestCalculationDate.isValid());
    ui().clear();
    // The log was cleared, so the one entry found below belongs to this second activation.
    w.FormActivate();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Modal), QStringList{"fmNotyData"});

    // The kind is set before the window is built, as the title is checked straight after
    // construction.
    core::g().RegisterKind = QStringLiteral("Z");
    TfmNotyWystawianie purchases(*module);
    EXPECT_EQ(purchases.lblTytul()->text(), QStringLiteral("Noty odsetkowe - ZAKUP"));
}

TEST_F(NotesWindow, TheChosenDateAndAfterACalculationTheNewOne) {
    row({"A", d(3, 1), d(3, 15), "1000", "1000", d(3, 17)});
    // B belongs to contractor 2 and is unpaid, with no payment date. It is missing from the rows
    // of C and appears in the June calculation below.
    row({"B", d(3, 1), d(3, 15), "500", "0", {}, 0, 2});
    run(options());
    receivables::InterestOptions later = options();
    // A second calculation date gives the dialog two dates to offer.
    later.calculationDate = d(5, 31);
    run(later);
    TfmNotyWystawianie w(*module);
    w.show();
    // The newest date comes first: row 0 is 31 May and row 1 is C, so this picks the older
    // calculation.
    chooseDate(1);
    w.FormActivate();
    EXPECT_EQ(offered, (QStringList{d(5, 31).toString(QStringLiteral("dd.MM.yyyy")),
                                    C.toString(QStringLiteral("dd.MM.yyyy"))}));
    EXPECT_EQ(w.lblNaglowek()->text(), QStringLiteral("PROPONOWANE NOTY ODSETKOWE NA DZIEŃ ") +
                                           C.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(shownColumn(w, QStringLiteral("NUMFAK")), QStringList{"A"});
    // A chosen date is not asked for again.
    ui().clear();
    // The date picked before is still valid in the globals, so this activation opens no dialog and
    // logs nothing.
    w.FormActivate();
    EXPECT_TRUE(ui().log().empty());

    // "Obliczanie odsetek" for 20 June: the heading and rows follow it.
    const QDate june = d(6, 20);
    // Inside this lambda d is the dialog and hides the date helper d(month, day). That is why june
    // is built outside and the first of January is spelled out with QDate.
    ui().answerModal([&](QDialog& d) {
        auto& calc = static_cast<receivables::TfmNotyNaliczanie&>(d);
        calc.edData()->setDate(june);
        calc.edTerminZapl()->setDate(june);
        calc.edDataPoczatkowaFaktur()->setDate(QDate(year(), 1, 1));
        calc.RG1()->button(1)->click();
        // The calculation runs while its dialog is still open; the value returned afterwards is
        // how the dialog ends.
        calc.findChild<QPushButton*>(QStringLiteral("btnOblicz"))->click();
        return static_cast<int>(QDialog::Accepted);
    });
    button(w, "btnObliczanie")->click();
    EXPECT_EQ(w.lblNaglowek()->text(), QStringLiteral("PROPONOWANE NOTY ODSETKOWE NA DZIEŃ ") +
                                           june.toString(QStringLiteral("dd.MM.yyyy")));
    // The calculation moves the global date from C to 20 June, and the window reopens its rows for
    // it without asking.
    EXPECT_EQ(core::g().InterestCalculationDate, june);
    EXPECT_EQ(shownColumn(w, QStringLiteral("NUMFAK")), (QStringList{"A", "B"}));
}

TEST_F(NotesWindow, SumsPerContractorAndTheExport) {
    // A is charged on two payments: its value counts once.
    row({"A", d(3, 1), d(3, 15), "1000", "400", d(3, 17)});
    // The two payments of 400 and 600 add up to the 1000.00 expected in ZAPLATA further down.
    row({"A", d(3, 1), d(3, 15), "0", "600", d(3, 20)});
    row({"C", d(3, 1), d(3, 15), "300", "300", d(3, 25), 0, 2});
    run(options());
    TfmNotyWystawianie w(*module);
    w.show();
    // Setting the date and opening the notes directly goes round FormActivate and its date dialog.
    core::g().InterestCalculationDate = C;
    module->OpenNotes(0);
    ASSERT_EQ(shownColumn(w, QStringLiteral("NUMFAK")), (QStringList{"A", "A", "C"}));

    // The second choice swaps the rows for one line per contractor, where posting and cancelling a
    // note are switched off.
    w.RG1()->button(1)->click();
    EXPECT_FALSE(w.btnZaksieguj()->isEnabled());
    EXPECT_FALSE(w.btnAnuluj()->isEnabled());
    EXPECT_EQ(shownColumn(w, QStringLiteral("KOD")), (QStringList{"1", "2"}));
    const QStringList values = shownColumn(w, QStringLiteral("WARTOSC"));
    ASSERT_EQ(values.size(), 2);
    // Compared in hundredths, so 1000 and 1000.00 both give 100000 and the number of decimals in
    // the text does not matter.
    EXPECT_EQ(core::Decimal::parse(values[0])->rescaled(2).unscaled(), 100000);
    EXPECT_EQ(core::Decimal::parse(values[1])->rescaled(2).unscaled(), 30000);
    EXPECT_EQ(core::Decimal::parse(shownColumn(w, QStringLiteral("ZAPLATA"))[0])->rescaled(2).unscaled(),
              100000);

    // The export takes the row list although the sums are shown.
    QStringList exported;
    // The field names are read while the export dialog exists. Rejecting it then ends the export
    // without a file being chosen.
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        for (int i = 0; i < x.CLBListaPol()->count(); ++i)
            exported << x.CLBListaPol()->item(i)->text();
        return static_cast<int>(QDialog::Rejected);
    });
    button(w, "btnEksport")->click();
    // The order counts too. D_ZAPISU, WART_KOR and WYBOR are columns of the table but are not
    // offered.
    EXPECT_EQ(exported, (QStringList{"DATA", "KOD", "NAZWA", "GRUPA", "NUMFAK", "DATA_FAKTURY", "WARTOSC",
                                     "TERMIN", "ZAPLATA", "DATA_ZAPL", "ODSETKI", "DNI_ZWLOKI", "NR_NOTY"}));

    w.RG1()->button(0)->click();
    // Going back to the rows has to undo both effects of the sums: the disabled buttons and the
    // grouped data.
    EXPECT_TRUE(w.btnZaksieguj()->isEnabled());
    EXPECT_TRUE(w.btnAnuluj()->isEnabled());
    EXPECT_EQ(shownColumn(w, QStringLiteral("NUMFAK")), (QStringList{"A", "A", "C"}));
}

TEST_F(NotesWindow, TheColumnFilter) {
    // The two names differ by the apostrophe alone. Finding just contractor 3 below shows that the
    // quote reaches the comparison intact, neither dropped nor ending the quoted text early.
    contractor(3, QStringLiteral("O'Hara"));
    contractor(4, QStringLiteral("OHara"));
    for (int kod : {1, 3, 4})
        row({"F", d(3, 1), d(3, 15), "1000", "1000", d(3, 20), 0, kod});
    run(options());
    TfmNotyWystawianie w(*module);
    w.show();
    core::g().InterestCalculationDate = C;
    module->OpenNotes(0);
    ASSERT_EQ(shownColumn(w, QStringLiteral("KOD")), (QStringList{"1", "3", "4"}));

    // The selected column decides which field the typed text is compared with; the label follows
    // it.
    ASSERT_TRUE(w.DBGrid1()->setSelectedField(QStringLiteral("NAZWA")));
    EXPECT_EQ(w.lbFiltr()->text(), QStringLiteral("FILTR: NAZWA"));
    w.edFiltr()->setText(QStringLiteral("O'Hara"));
    w.ApplyFilter();
    EXPECT_EQ(shownColumn(w, QStringLiteral("KOD")), QStringList{"3"});
    // The condition is kept in the module and not in the window, and the summaries printed from
    // the module obey it as well.
    EXPECT_FALSE(module->NotesFilter.isEmpty());

    // Another column: the text goes, the rows stay filtered until the next Enter.
    ASSERT_TRUE(w.DBGrid1()->setSelectedField(QStringLiteral("KOD")));
    EXPECT_EQ(w.lbFiltr()->text(), QStringLiteral("FILTR: KOD"));
    EXPECT_TRUE(w.edFiltr()->text().isEmpty());
    EXPECT_EQ(shownColumn(w, QStringLiteral("KOD")), QStringList{"3"});
    w.cbZnak()->setCurrentText(QStringLiteral(">="));
    w.edFiltr()->setText(QStringLiteral("3"));
    // The new condition replaces the one on the name. Were they combined, contractor 4 would still
    // be hidden and the result would be 3 alone.
    w.ApplyFilter();
    EXPECT_EQ(shownColumn(w, QStringLiteral("KOD")), (QStringList{"3", "4"}));
}

TEST_F(NotesWindow, RowsOfIssuedNotesAreRed) {
    row({"A", d(3, 1), d(3, 15), "1000", "1000", d(3, 17)});
    row({"C", d(3, 1), d(3, 15), "1000", "1000", d(3, 25), 0, 2});
    run(options());
    // Issues for contractor 1, so that one of the two rows carries a note number and the other
    // stays proposed.
    ASSERT_EQ(issueFor(1), receivables::TdmNotyOdsetkowe::IssueResult::Issued);
    TfmNotyWystawianie w(*module);
    w.show();
    core::g().InterestCalculationDate = C;
    module->OpenNotes(0);
    widgets::DataSetModel* m = w.DBGrid1()->model();
    // Checked before the indexes are made, because an index past the end would give an invalid
    // value and the last check would pass for the wrong reason.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // A proposed row gives no colour at all, which leaves the choice to the view's own palette.
    EXPECT_FALSE(m->data(m->index(1, 0), Qt::ForegroundRole).isValid());
}

TEST_F(NotesWindow, ThePrintedNoteIsSentByTheCompanyToTheContractorsAddress) {
    // No sender text of its own: the company of the parameters sends it.
    core::TParam& p = core::ParamStore();
    p.SetCompanyName(QStringLiteral("Biuro Rachunkowe Bilans"));
    p.SetCompanyStreet(QStringLiteral("ul. Długa 5"));
    p.SetCompanyPostCode(QStringLiteral("00-238"));
    p.SetCompanyCity(QStringLiteral("Warszawa"));
    p.SetCompanyNip(QStringLiteral("5260250274"));
    // The street already says "ul.": printed once.
    exec(QStringLiteral("UPDATE KARTOD SET ULICA='ul. Piotrkowska', NR_DOMU='12', NR_LOKALU='', "
                        "K_POCZTY='90-001', MIEJSCE='Łódź', POCZTA='' WHERE KOD=1"));
    // Written with its note number already set, so no calculation or issuing is needed before
    // printing.
    result({1, "FV/1", d(3, 1), "1000", d(3, 15), "1000", d(3, 20), 5, "2.00", "N_0007/00"});
    TfmNotyWystawianie w(*module);
    w.show();
    // The single row above makes C the one date on offer, at row 0.
    chooseDate(0);
    w.FormActivate();
    QTableView* grid = w.DBGrid1()->view();
    // Printing works on the grid's current row, so the row has to be selected before the button is
    // pressed.
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("NUMFAK")));
    QTest::mouseClick(button(w, "btnWydrukNoty"), Qt::LeftButton);
    // Stops here when nothing was printed, since the checks below would then search an empty text.
    ASSERT_EQ(previews(), 1);
    const QString t = printed();
    // The number follows "Nr" without a space in the text read from the PDF. The empty NR_LOKALU
    // leaves "12" alone as the house number.
    for (const char* part : {"NADAWCA", "Biuro Rachunkowe Bilans", "ul. Długa 5", "00-238 Warszawa",
                             "NIP: 5260250274", "ul. Piotrkowska 12", "NOTA ODSETKOWA NrN_0007/00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(part))) << part << " not in:\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("ul.ul."))) << t.toStdString();
}

TEST_F(NotesWindow, TheMenuRowsAndTheSummaryOpenTheirWindows) {
    // SYSDBA is Firebird's administrator account. Both names are set before the data module and
    // the menu are built, and the rows must then be enabled.
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::TDM rights(dm());
    // The global pointer refers to a local object. The inner block destroys the menu first, and
    // the pointer is reset before rights goes out of scope.
    core::setDM(&rights);
    {
        core::TfmGlMenu menu;
        menu.show();
        for (const auto& [caption, kind, title] :
             {std::tuple{"Wystawianie not odsetkowych - SPRZEDAŻ", "S", "NOTY ODSETKOWE SPRZEDAŻ"},
              std::tuple{"Wystawianie not odsetkowych - ZAKUP", "Z", "Noty odsetkowe - ZAKUP"}}) {
            // The path is matched against the captions as written, including the ampersand that
            // marks the shortcut letter.
            QAction* item = menu.itemAt({"W&INDYKACJE", "Noty odsetkowe", QString::fromUtf8(caption)});
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isEnabled());
            // Triggering the row sets the register kind, builds the window and activates it, all
            // before the call returns.
            item->trigger();
            TfmNotyWystawianie* w = TfmNotyWystawianie::instance();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(core::g().RegisterKind, QString::fromLatin1(kind));
            EXPECT_EQ(w->lblTytul()->text(), QString::fromUtf8(title));
            // Opened without a date: it asked for one.
            EXPECT_TRUE(
                ui().texts(core::ScriptedInteraction::Kind::Modal).contains(QStringLiteral("fmNotyData")));
            // The summary window is opened from the sales window alone; one pass is enough to
            // cover the button.
            if (QString::fromLatin1(kind) == u"S") {
                button(*w, "btnZestawienie")->click();
                ASSERT_NE(receivables::TfmNotyZestawienie::instance(), nullptr);
                receivables::TfmNotyZestawienie::instance()->close();
            }
            w->close();
            // Closing leaves the deletion to a posted event. Without delivering it here,
            // instance() would still return the sales window when the purchases row is tried.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(TfmNotyWystawianie::instance(), nullptr);
            // Otherwise the date dialog logged for sales would satisfy the check for purchases.
            ui().clear();
        }
        QAction* parameters = menu.itemAt({"W&INDYKACJE", "Noty odsetkowe", "Parametry"});
        ASSERT_NE(parameters, nullptr);
        EXPECT_TRUE(parameters->isEnabled());
        QString shown;
        // The title is copied out while the dialog exists, then the dialog is cancelled so that no
        // parameters are written.
        ui().answerModal([&](QDialog& d) {
            shown = d.windowTitle();
            return static_cast<int>(QDialog::Rejected);
        });
        parameters->trigger();
        EXPECT_EQ(shown, QStringLiteral("Noty odsetkowe - Parametry"));
    }
    // No global pointer to rights may remain once the test returns.
    core::setDM(nullptr);
}

} // namespace
} // namespace interesttest
