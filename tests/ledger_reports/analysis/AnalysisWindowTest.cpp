// "Analiza obrotów FK" as a bookkeeper drives it: fields and levels put
// together with the list buttons, the result with its totals, the printout
// chosen by the levels, the export's file name, the register choice that
// ends a run, and a restored scenario.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "export/windows/fNowyXLS.h"
#include "ledger_reports/windows/fAnalizaObrFk.h"
#include "ledger_reports/windows/fWydr3.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "printing/windows/fQryWydruk.h"
#include "tests/ledger_reports/analysis/AnalysisFixture.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/typing/Typing.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace analysistest {
namespace {

using ledger_reports::TfmAnalizaObrFk;

// Keeps the order of the list, so the comparisons below also check the order in which fields and
// levels were added.
QStringList items(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

class AnalysisWindow : public AnalysisTest {
protected:
    // Closes whatever a test left open, the printout windows before the analysis window, and
    // settles before the database goes. instance() is null for a window already closed, so a test
    // may close its own.
    void TearDown() override {
        if (auto* p = printing::TfmQryWydruk::instance()) p->close();
        if (auto* p = ledger_reports::TfmWydr3::instance()) p->close();
        if (TfmAnalizaObrFk* w = TfmAnalizaObrFk::instance()) w->close();
        typing::settle();
        AnalysisTest::TearDown();
    }
    // Opens the window by its class name, as the menu does. The result may be null, which is why
    // the tests begin with an ASSERT on it.
    TfmAnalizaObrFk* open() {
        core::OpenMenuWindow(QStringLiteral("TfmAnalizaObrFk"), {});
        TfmAnalizaObrFk* w = TfmAnalizaObrFk::instance();
        if (w) typing::activate(w);
        return w;
    }
    // The item clicked in a list, then the button next to it.
    static void move(TfmAnalizaObrFk* w, const char* list, const QString& item, const char* button) {
        // The whole text has to match, so asking for KOD would not also find a longer name that
        // begins with it.
        auto* l = w->findChild<QListWidget*>(QString::fromLatin1(list));
        const QList<QListWidgetItem*> found = l->findItems(item, Qt::MatchExactly);
        // A failed ASSERT leaves only this helper and the test goes on, so the first message in
        // the output is the one to read.
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        typing::focusOn(QString::fromLatin1(list), w);
        l->setCurrentItem(found.first());
        typing::click(w->findChild<QPushButton*>(QString::fromLatin1(button)));
    }
    // Fields go from lbPola to lbWybrane, and levels from lbWybrane to lbPoziomy, so a field must
    // be added before it can become a level.
    static void addField(TfmAnalizaObrFk* w, const QString& f) { move(w, "lbPola", f, "btnDodajPole"); }
    static void addLevel(TfmAnalizaObrFk* w, const QString& f) { move(w, "lbWybrane", f, "btnDodajPoziom"); }
};

TEST_F(AnalysisWindow, FieldsAndLevelsGiveTheGroupedResultItsTotalsAndItsPrintout) {
    TfmAnalizaObrFk* w = open();
    ASSERT_NE(w, nullptr);
    // The period starts as the whole of May, the active month set by the fixture, whatever the
    // date of the run.
    EXPECT_EQ(w->edData1->date(), may(1));
    EXPECT_EQ(w->edData2->date(), may(31));
    EXPECT_FALSE(w->btnWydruk->isEnabled());

    // Takes all registers. Without it the run would first ask for them in a dialog, as the next
    // test shows.
    typing::pressButton(QStringLiteral("Wszystkie"), w);
    addField(w, QStringLiteral("KONTO"));
    // The second KONTO is added on purpose: the field stays in lbPola after the first time, and
    // lbWybrane must still list it once.
    addField(w, QStringLiteral("KONTO"));
    addField(w, QStringLiteral("REJ"));
    addField(w, QStringLiteral("KOD"));
    EXPECT_EQ(items(w->lbWybrane), (QStringList{"KONTO", "REJ", "KOD"}));
    addLevel(w, QStringLiteral("KONTO"));
    addLevel(w, QStringLiteral("REJ"));
    // The third level is refused with a message and the two already set stay as they are.
    addLevel(w, QStringLiteral("KOD"));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Można ustawić dwa poziomy grupowania !")});
    EXPECT_EQ(items(w->lbPoziomy), (QStringList{"KONTO", "REJ"}));

    // Drops the message about the levels, so that the check after the run sees only what the run
    // itself says.
    ui().clear();
    typing::pressButton(QStringLiteral("Pokaz wyniki"), w);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::WaitOpen)
                    .contains(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !")));
    EXPECT_FALSE(w->pnKonfiguracja->isVisible());
    QTableView* grid = typing::gridOf(w);
    // The fixture has ten lines in the period. The two of account 201 in register 3 share
    // contractor 5 and become one row, which leaves nine.
    ASSERT_EQ(typing::rowCount(grid), 9);
    EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("KONTO")), QStringLiteral("201"));
    EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("REJ")), QStringLiteral("3"));
    // The totals cover all nine rows: debits 177.00 from register 3 and 37.00 from register 7,
    // credits 30.00 and 49.99.
    EXPECT_EQ(w->edSumaWN->text(), QStringLiteral("214.00"));
    EXPECT_EQ(w->edSumaMA->text(), QStringLiteral("79.99"));

    // Grouped: the analysis printout, its list made from the result.
    typing::pressButton(QStringLiteral("Wy&druk"), w);
    ASSERT_NE(ledger_reports::TfmWydr3::instance(), nullptr);
    // KOD and the two amounts; KONTO and REJ are levels and so are not offered as columns.
    EXPECT_EQ(ledger_reports::TfmWydr3::instance()->grid->rowCount(), 3);
    ledger_reports::TfmWydr3::instance()->close();

    // Without levels: the grid printout.
    typing::activate(w);
    typing::pressButton(QStringLiteral("&Konfiguracja"), w);
    // Row 0 both times, because removing KONTO moves REJ up into its place.
    for (int i = 0; i < 2; ++i) {
        w->lbPoziomy->setCurrentRow(0);
        typing::click(w->findChild<QPushButton*>(QStringLiteral("btnUsunPoziom")));
    }
    EXPECT_TRUE(items(w->lbPoziomy).isEmpty());
    // The result has to be made again, so that the printout is chosen for a run without levels.
    typing::pressButton(QStringLiteral("Pokaz wyniki"), w);
    typing::pressButton(QStringLiteral("Wy&druk"), w);
    EXPECT_NE(printing::TfmQryWydruk::instance(), nullptr);
    EXPECT_EQ(ledger_reports::TfmWydr3::instance(), nullptr);

    // The export offers its own file name.
    QString offered;
    // The answer is set before the button is pressed, since the modal dialog holds the press until
    // it ends. Rejecting it ends the export after the name has been read, and the global file name
    // must stay empty.
    ui().answerModal([&](QDialog& d) {
        offered = static_cast<ui::TfmNowyXLS&>(d).edPlik()->text();
        return int(QDialog::Rejected);
    });
    typing::activate(w);
    typing::pressButton(QStringLiteral("XLS"), w);
    EXPECT_EQ(offered, QStringLiteral("ObrotyFk.xls"));
    EXPECT_TRUE(core::g().ExportFileName.isEmpty());

    typing::pressButton(QStringLiteral("&Wyjscie"), w);
    typing::settle();
    EXPECT_EQ(TfmAnalizaObrFk::instance(), nullptr);
}

TEST_F(AnalysisWindow, RegistersFromTheTableEndTheRunWhenNoneIsChosen) {
    TfmAnalizaObrFk* w = open();
    ASSERT_NE(w, nullptr);
    // Neither all registers nor a condition is chosen here, so the run has to ask which registers
    // to take.
    addField(w, QStringLiteral("REJ"));
    typing::click(w->cbKwotaMa);
    ASSERT_FALSE(w->cbKwotaMa->isChecked());

    // Confirms the list without marking a row, which counts as choosing none.
    ui().answerModal([](QDialog& d) { return datatest::press(d, "btnWybierz"); });
    typing::pressButton(QStringLiteral("Pokaz wyniki"), w);
    // The run ends quietly: no result, the settings still on screen, no message and no entry in
    // COROBIL.
    EXPECT_FALSE(w->result().has_value());
    EXPECT_TRUE(w->pnKonfiguracja->isVisible());
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE OPERACJA='AnalizaObrFk'")).toInt(),
              0);

    ui().answerModal([](QDialog& d) {
        data::DataSet* ds = static_cast<ui::TfmNewWybZlisty&>(d).DBGrid11()->dataSet();
        // locate() makes register 7 the current row and setMarked() then marks that row, so the
        // order matters. Being current is not enough, as the unmarked try above shows.
        EXPECT_TRUE(ds->locate(QStringLiteral("REJ"), {fb::Value(7)}));
        ds->setMarked(true);
        return datatest::press(d, "btnWybierz");
    });
    typing::pressButton(QStringLiteral("Pokaz wyniki"), w);
    ASSERT_TRUE(w->result().has_value());
    // With REJ as the only field the five lines of register 7 become one row, and its debits
    // 25.00, 11.00 and 1.00 give 37.00.
    EXPECT_EQ(typing::rowCount(typing::gridOf(w)), 1);
    EXPECT_EQ(w->edSumaWN->text(), QStringLiteral("37.00"));
    // The register does have credits of 49.99, but an amount that is not ticked gets no total, not
    // even a zero.
    EXPECT_TRUE(w->edSumaMA->text().isEmpty());
}

TEST_F(AnalysisWindow, ARestoredScenarioSetsTheLayoutAndRemembersItsConditions) {
    // A scenario of ANNA, who is not the logged-in SYSDBA, so it must not be offered below. It
    // differs in fields and amounts, which would show if it were restored by mistake.
    exec(QStringLiteral(
        "INSERT INTO ANKRYTER (LP, TYP, TYTUL, POLA, GRUPOWANIE, SUMY, KLUCZ_ORDER, KRYTERIUM, "
        "OPERATOR) VALUES (0, 'FK', 'Obcy', 'REJ', '', 'Kwota_Ma', '', '', 'ANNA')"));
    exec(QStringLiteral(
        "INSERT INTO ANKRYTER (LP, TYP, TYTUL, POLA, GRUPOWANIE, SUMY, KLUCZ_ORDER, KRYTERIUM, "
        "OPERATOR) VALUES (0, 'FK', 'Konta kasy', 'KONTO,REJ', 'REJ', 'Kwota_WN', 'KONTO', '', "
        "'SYSDBA')"));
    TfmAnalizaObrFk* w = open();
    ASSERT_NE(w, nullptr);
    // No scenario has been restored yet, so there are no conditions to list and a message says so.
    typing::pressButton(QStringLiteral("Lista"), w);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie ma zapamietanych warunkow")});

    QStringList offered;
    ui().answerModal([&](QDialog& d) {
        data::DataSet* ds = static_cast<ui::TfmWyborRekordu&>(d).DBGrid1()->dataSet();
        for (ds->first(); !ds->eof(); ds->next())
            offered << ds->value(QStringLiteral("TYTUL")).toString().trimmed();
        // The loop leaves the cursor behind the last record, so it is put back before the dialog
        // is accepted with the current one.
        ds->first();
        return int(QDialog::Accepted);
    });
    typing::pressButton(QStringLiteral("Przywróć scenariusz"), w);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Konta kasy")});
    // REJ is listed both as a field and as a level: becoming a level does not take it out of the
    // chosen fields.
    EXPECT_EQ(items(w->lbWybrane), (QStringList{"KONTO", "REJ"}));
    EXPECT_EQ(items(w->lbPoziomy), QStringList{"REJ"});
    EXPECT_TRUE(w->cbKwotaWN->isChecked());
    EXPECT_FALSE(w->cbKwotaMa->isChecked());
    EXPECT_EQ(w->edKluczSort->text(), QStringLiteral("KONTO"));

    // A condition used twice with the scenario is kept once, and offered by "Lista".
    typing::pressButton(QStringLiteral("Wszystkie"), w);
    typing::focusOn(QStringLiteral("edKryterium"), w);
    // Typed in small letters, but kept and compared in capitals, as the stored text below shows.
    typing::type(QStringLiteral("konto like '2%'"), w);
    typing::pressButton(QStringLiteral("Pokaz wyniki"), w);
    // A run hides the settings, so they are brought back before the second run with the same
    // condition.
    typing::pressButton(QStringLiteral("&Konfiguracja"), w);
    typing::pressButton(QStringLiteral("Pokaz wyniki"), w);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KRYTERIUM FROM ANKRYTER WHERE TYTUL='Konta kasy'")).toString(),
              QStringLiteral("KONTO LIKE '2%'"));
    EXPECT_EQ(w->conditions(), QStringList{QStringLiteral("KONTO LIKE '2%'")});
    ASSERT_TRUE(w->result().has_value());
    // Accounts 201 and 202 each have lines in registers 3 and 7, which makes four rows of KONTO
    // and REJ.
    EXPECT_EQ(typing::rowCount(typing::gridOf(w)), 4);
}

} // namespace
} // namespace analysistest
