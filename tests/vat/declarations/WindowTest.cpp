// "INFORMACJA VAT-UE" and "Vat 27" as the operator uses them: the period
// and parameters they open with, the computation from their buttons with
// the registers chosen in the list, the viewer's edit, the taxpayer's data,
// and the messages of a refusal or an empty result.

#include "tests/support/DataTestSupport.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/typing/Typing.h"
#include "tests/vat/declarations/DeclarationsFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"
#include "vat/windows/fVat27.h"
#include "vat/windows/fVatUE.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace declarationstest {
namespace {

// Works the two declaration windows through typed keys, pressed buttons and prepared answers to
// dialogs, then checks the messages, the tables and the number of previews. An answer to a modal
// dialog or an input question has to be given before the key or button that opens it, because that
// call does not return until the dialog is answered. The windows are held in QPointer: they are
// deleted after closing, and the pointer turning null once events have settled is how a test sees
// that. What a window keeps for its next opening is checked by opening it again.
class DeclarationWindows : public DeclarationsTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        DeclarationsTest::SetUp();
        // Counts the printouts without rendering them, as the look of the forms does not matter
        // here.
        printPort_.onComposite = [this](const report::CompositeReport&) { ++previews_; };
    }
    void TearDown() override {
        // A viewer left open still shows rows of the test's database, so it is closed, and the
        // closing allowed to finish, before the base class takes the data away.
        if (ui::TfmViewQuery* v = ui::TfmViewQuery::instance()) v->close();
        typing::settle();
        DeclarationsTest::TearDown();
    }
    // The list chooser's answer: these registers marked, then "&Wybierz".
    void chooseRegisters(const QList<int>& registers) {
        // Captures by value: the handler runs later, when the dialog opens, and the caller's list
        // may be gone by then.
        ui().answerModal([=](QDialog& d) {
            data::DataSet* ds = static_cast<ui::TfmNewWybZlisty&>(d).DBGrid11()->dataSet();
            for (int rej : registers) {
                // Marking works on the current row, so the register has to be located first.
                EXPECT_TRUE(ds->locate(QStringLiteral("REJ"), {fb::Value(rej)}));
                ds->setMarked(true);
            }
            return datatest::press(d, "btnWybierz");
        });
    }
    int previews_ = 0;
};

TEST_F(DeclarationWindows, EuSummaryIsComputedViewedEditedAndItsRegisterKept) {
    registerOf(1, QStringLiteral("S"));
    registerOf(2, QStringLiteral("K")); // neither kind: not offered
    contractor(1, QStringLiteral("123-456-78-90"), QStringLiteral("DE"));
    sale(1, 1, 3, "100.40");
    // Written before the window opens, because the services register shown in it is read from this
    // parameter.
    core::ParamStore().WriteValue(QStringLiteral("RejUslugVATUE"), QStringLiteral("9"), core::KindString,
                                  core::ScopeGlobal);

    QPointer<vat::TfmVatUE> w = vat::TfmVatUE::pokaz();
    ASSERT_TRUE(w);
    typing::activate(w);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("INFORMACJA VAT-UE")));
    // The period opens on the whole of March of the data's year, so the sale above falls into it
    // without any date being typed.
    EXPECT_EQ(w->d1Fa()->date(), d(3, 1));
    EXPECT_EQ(w->d2Fa()->date(), d(3, 31));
    EXPECT_EQ(w->Edit1()->text(), QStringLiteral("9"));
    // Neither printing nor viewing is offered until a computation has succeeded in this window.
    EXPECT_FALSE(w->btnWydruk()->isEnabled());
    EXPECT_FALSE(w->btnPrzeglad()->isEnabled());

    // A services register that is no number: told before any choice, the rows stay.
    exec(QStringLiteral(
        "INSERT INTO TEMP_VAT_UE (ROBR, KOD, LP, NGRUPA, NIP_UE, WARTOSC) VALUES (10, 5, 1, 0, 'X', 7)"));
    ASSERT_TRUE(typing::focusOn(QStringLiteral("Rejestr usług"), w));
    ASSERT_TRUE(typing::retype(QStringLiteral("1a"), w));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), w));
    // No answer for the register chooser was prepared: the refusal has to come before that dialog
    // would open.
    EXPECT_EQ(ui().messages(), QStringList{vat::declarations::BadServicesRegisterText()});
    // The row inserted by hand is unchanged; its country reads "null" because the insert left that
    // column out.
    EXPECT_EQ(euRows(), QStringList{QStringLiteral("10 5 1 X null 7.00")});
    EXPECT_FALSE(w->btnWydruk()->isEnabled());

    // Drops the refusal message, so that the check for no messages below speaks of the second
    // attempt alone.
    ui().clear();
    ASSERT_TRUE(typing::focusOn(QStringLiteral("Rejestr usług"), w));
    ASSERT_TRUE(typing::retype(QString(), w));
    // The field is emptied with Delete after the empty retyping. An empty services register is
    // accepted, unlike "1a".
    ASSERT_TRUE(typing::press(Qt::Key_Delete));
    chooseRegisters({1});
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), w));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // The value 100.40 is rounded to 100.00, the dashes have left the number, and the row inserted
    // by hand is gone.
    EXPECT_EQ(euRows(), QStringList{QStringLiteral("10 1 1 1234567890 DE 100.00")});
    EXPECT_TRUE(w->btnWydruk()->isEnabled());
    ASSERT_TRUE(w->btnPrzeglad()->isEnabled());

    // The viewer in its EU mode: Enter on a row asks for the value and writes it.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Przeglądanie danych"), w));
    // Held in QPointer as well, to see further down that closing the main window takes the viewer
    // with it.
    QPointer<ui::TfmViewQuery> viewer = ui::TfmViewQuery::instance();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->LabelTytul()->text(), vat::declarations::EuSummaryViewerTitle());
    QTableView* grid = typing::gridOf(viewer);
    ASSERT_TRUE(grid);
    ASSERT_EQ(typing::rowCount(grid), 1);
    EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("NAZWA")), QStringLiteral("Kontrahent 1"));
    // Puts the grid on the value column, so that Enter acts on this row.
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("WARTOSC")));
    ui().answerInput(QStringLiteral("150"));
    ASSERT_TRUE(typing::enter(grid));
    // Read from the table and not from the grid: the typed 150 replaces the computed 100.00 in the
    // database itself.
    EXPECT_EQ(euRows(), QStringList{QStringLiteral("10 1 1 1234567890 DE 150.00")});

    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk deklaracji"), w));
    // Printing goes straight to the preview; no chooser answer is prepared, so the registers are
    // not asked for again.
    EXPECT_EQ(previews_, 1);

    // Closing takes the viewer over its rows along and keeps the typed register.
    ASSERT_TRUE(typing::focusOn(QStringLiteral("Rejestr usług"), w));
    ASSERT_TRUE(typing::retype(QStringLiteral("4"), w));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), w));
    typing::settle();
    EXPECT_FALSE(w);
    EXPECT_FALSE(viewer);
    QPointer<vat::TfmVatUE> again = vat::TfmVatUE::pokaz();
    ASSERT_TRUE(again);
    // The typed 4 replaced the 9 kept at the start, though no computation was run with it: closing
    // the window is enough to keep it.
    EXPECT_EQ(again->Edit1()->text(), QStringLiteral("4"));
    again->close();
    typing::settle();
}

TEST_F(DeclarationWindows, EscapeInAnyFieldClosesTheEuSummaryWindow) {
    // One plain text field, found by its caption, and one date field, found by its name, since a
    // date editor could keep Escape for itself.
    for (const char* field : {"Rejestr usług", "d1Fa"}) {
        QPointer<vat::TfmVatUE> w = vat::TfmVatUE::pokaz();
        ASSERT_TRUE(w);
        typing::activate(w);
        ASSERT_TRUE(typing::focusOn(QString::fromUtf8(field), w)) << field;
        ASSERT_TRUE(typing::press(Qt::Key_Escape));
        typing::settle();
        EXPECT_FALSE(w) << field;
        // If Escape did not close the window, it is closed here, so that the next field starts
        // from a new one.
        if (w) w->close();
    }
}

TEST_F(DeclarationWindows, TaxpayersDataAreTypedIntoTheirWindow) {
    // Without a stored row the name in the dialog can come only from the company name set next.
    exec(QStringLiteral("DELETE FROM PLATNIK"));
    core::ParamStore().SetCompanyName(QStringLiteral("Firma Testowa"));
    QPointer<vat::TfmVatUE> w = vat::TfmVatUE::pokaz();
    ASSERT_TRUE(w);
    typing::activate(w);
    QString shownName;
    // inDialog takes a handler that returns nothing, which the ASSERT macros inside it need: a
    // failing one returns from the handler only. Capturing by reference is fine, as the handler
    // runs while the button press below is still in progress.
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("DANE PŁATNIKA"));
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("NAZWA"));
        ASSERT_TRUE(name);
        shownName = name->text();
        ASSERT_TRUE(typing::focusOn(QStringLiteral("NIP"), &d));
        ASSERT_TRUE(typing::retype(QStringLiteral("5260001246"), &d));
        ASSERT_TRUE(typing::focusOn(QStringLiteral("Nazwisko"), &d));
        ASSERT_TRUE(typing::retype(QStringLiteral("Kowalska"), &d));
        // The choice of a natural person is stored as RODZAJ 2.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("2 osoba fizyczna"), &d));
        // No separate saving step is taken: leaving through this button is enough for the typed
        // values to be found in PLATNIK.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &d));
    }));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Dane platnika"), w));
    // The name was read before anything was typed, so it is the one the window opened with.
    EXPECT_EQ(shownName, QStringLiteral("Firma Testowa"));
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM PLATNIK"),
                      {QStringLiteral("NAZWA"), QStringLiteral("NIP"), QStringLiteral("NAZWISKO"),
                       QStringLiteral("RODZAJ")}),
              QStringList{QStringLiteral("Firma Testowa 5260001246 Kowalska 2")});
    w->close();
    typing::settle();
}

TEST_F(DeclarationWindows, Vat27PreparesTheTablesAndKeepsThePerson) {
    // The third argument flags the register for reverse charge, which makes the VAT-27 window
    // offer it.
    registerOf(1, QStringLiteral("S"), 1);
    registerOf(2, QStringLiteral("S"), 0); // not flagged for reverse charge: not offered
    contractor(1, QStringLiteral("1111111111"));
    sale(1, 1, 3, "500.00", {{QStringLiteral("WAR_NP"), testsupport::dec("400.00")}});

    QPointer<vat::TfmVat27> w = vat::TfmVat27::Pokaz();
    ASSERT_TRUE(w);
    typing::activate(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vat 27"));
    EXPECT_EQ(w->d1Fa()->date(), d(3, 1));
    EXPECT_EQ(w->d2Fa()->date(), d(3, 31));
    EXPECT_EQ(w->edDataInfo()->date(), QDate::currentDate());

    // The list offers only the flagged sales registers.
    QStringList offered;
    // Does not use chooseRegisters, because the whole offered list has to be read before a row is
    // marked.
    ui().answerModal([&](QDialog& d) {
        data::DataSet* ds = static_cast<ui::TfmNewWybZlisty&>(d).DBGrid11()->dataSet();
        offered = datatest::column(*ds, QStringLiteral("REJ"));
        ds->first();
        ds->setMarked(true);
        return datatest::press(d, "btnWybierz");
    });
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Przygotuj do XML"), w));
    EXPECT_EQ(offered, QStringList{QStringLiteral("1")});
    EXPECT_EQ(ui().messages(), QStringList{vat::declarations::TablesMadeText()});
    EXPECT_EQ(vat27Rows(QStringLiteral("TEMP_VAT27"), QStringLiteral(" WHERE KOD<>0")),
              QStringList{QStringLiteral("1 1 1 1 400.00")});
    // This button fills the work tables and reports it, without a preview.
    EXPECT_EQ(previews_, 0);

    // Nothing in another month: the operator is told, nothing printed.
    ui().clear();
    // Both ends are moved to May, where the data has no sale.
    w->d1Fa()->setDate(d(5, 1));
    w->d2Fa()->setDate(d(5, 31));
    // The registers are asked for before it is known that the period is empty, so an answer is
    // needed here too.
    chooseRegisters({1});
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk deklaracji"), w));
    EXPECT_EQ(ui().messages(), QStringList{vat::declarations::NoDataText()});
    EXPECT_EQ(previews_, 0);

    // The person filling it in comes back at the next opening.
    for (const auto& [caption, text] : {std::pair{"Imię", "Anna"},
                                        {"Nazwisko", "Nowak"},
                                        {"Telefon", "123456789"},
                                        {"Urząd skarbowy", "US Kraków"}}) {
        // Fields are found by the captions the operator sees, so a changed caption makes this
        // fail.
        ASSERT_TRUE(typing::focusOn(QString::fromUtf8(caption), w));
        ASSERT_TRUE(typing::retype(QString::fromUtf8(text), w));
    }
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), w));
    typing::settle();
    EXPECT_FALSE(w);
    // Read from the stored parameters first and through a newly opened window afterwards, which
    // tells a fault in keeping the data from one in showing it.
    const vat::declarations::Vat27Person p = vat::declarations::ReadVat27Person();
    EXPECT_EQ(QStringList({p.imie, p.nazwisko, p.telefon, p.urzad}),
              QStringList({QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("123456789"),
                           QStringLiteral("US Kraków")}));
    QPointer<vat::TfmVat27> again = vat::TfmVat27::Pokaz();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("edUS"))->text(), QStringLiteral("US Kraków"));
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("edit1"))->text(), QStringLiteral("Anna"));
    again->close();
    typing::settle();
}

} // namespace
} // namespace declarationstest
