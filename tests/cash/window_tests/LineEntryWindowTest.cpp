// The line entry window started from the reports window, offscreen with
// scripted dialogs.

#include "cash/lines/dRap1Poz.h"
#include "cash/reports/dRaportKasa.h"
#include "cash/windows/RegisterWindows.h"
#include "cash/windows/fDokKasy.h"
#include "cash/windows/fRap1poz.h"
#include "cash/windows/fRapKasa.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/cash/lines/ReportLineFixture.h"
#include "tests/cash/window_tests/LineWindowSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace cashtest {
namespace {

class LineEntryWindow : public ReportLineTest {
protected:
    void SetUp() override {
        ReportLineTest::SetUp();
        openOnCashRegister3();
    }
    void TearDown() override {
        closeLineWindows();
        core::clearProfileOverrides();
        ReportLineTest::TearDown();
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(LineEntryWindow, ANewLineIsEnteredSavedAndHandedBack) {
    core::setProfileOption("ShowsTransferKeyLabel", true);
    cash::TfmRaportKasa* reports = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->module().AddNewReport(QStringLiteral("R1"), day(10)));
    reports->module().NewLineButton();
    cash::TfmRap1Poz* w = cash::TfmRap1Poz::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wprowadzanie danych"));
    // No current row: the first symbol is proposed; the next line of the new report is 1.
    EXPECT_EQ(w->cbSymbol()->currentText(), QStringLiteral("BO"));
    EXPECT_EQ(w->edPozycja()->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->lblTransfer()->isHidden());
    // A second start while it is open opens no other window.
    reports->module().NewLineButton();
    EXPECT_EQ(cash::TfmRap1Poz::instance(), w);

    // A refusal keeps the window open.
    w->cbSymbol()->setCurrentText(QStringLiteral("KP"));
    w->edPrzychod()->setValue(money("100.00"));
    w->btnZapisz()->click();
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("Nie wprowadzono konta !!")});
    EXPECT_EQ(cash::TfmRap1Poz::instance(), w);

    ui().clear();
    w->edKonto()->setText(QStringLiteral("740"));
    w->edTresc()->setText(QString::fromUtf8("Wpłata"));
    w->btnZapisz()->click();
    settle();
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(cash::TfmRap1Poz::instance(), nullptr);
    EXPECT_EQ(ledgerRows(), QStringList{"3|1|KP|KP/0001|740|0.00|100.00|0|1"});

    // The reports window took the saved line back as the entry closed.
    EXPECT_EQ(core::g().FormCommand, QString());
    EXPECT_EQ(reports->module().Lines().recordCount(), 1);
    EXPECT_EQ(reports->module().Lines().value(QStringLiteral("NR_DOK")).toString(),
              QStringLiteral("KP/0001"));
}

// Driven as a user does: "D" in the lines grid opens the new-report panel,
// the number and date are typed and accepted, Insert starts the line entry,
// the fields are typed and "&Zapisz" pressed, by the mouse and then by Enter
// at the end of the fields' Enter road. A line with nothing to book
// says why and the window stays open; the saved line is in the report's grid
// as soon as the entry closes, without the reports window being activated.
TEST_F(LineEntryWindow, ATypedLineSavedWithZapiszIsShownInItsReportAtOnce) {
    run("INSERT INTO KONTA{Y} (KONTO, NAZWA) VALUES ('740', 'Przychody')");
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    const struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    cash::TfmRaportKasa* reports = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(reports, nullptr);
    reports->show();
    QApplication::setActiveWindow(reports);
    QTableView* lines = reports->gridLines()->view();
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_D);
    ASSERT_FALSE(reports->pnlNowyRaport()->isHidden());
    reports->edNowyNumer()->selectAll();
    QTest::keyClicks(reports->edNowyNumer(), QStringLiteral("R7"));
    reports->edNowaData()->setFocus();
    QTest::keyClick(reports->edNowaData(), Qt::Key_Home);
    QTest::keyClicks(reports->edNowaData(), day(12).toString(QStringLiteral("ddMMyyyy")));
    QTest::mouseClick(reports->findChild<QPushButton*>(QStringLiteral("BtnZatwierdzRaport")), Qt::LeftButton);
    ASSERT_TRUE(reports->pnlNowyRaport()->isHidden()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(reports->module().ReportNumber, QStringLiteral("R7"));

    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_Insert);
    cash::TfmRap1Poz* w = cash::TfmRap1Poz::instance();
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w->window());
    EXPECT_EQ(w->cbSymbol()->currentText(), QStringLiteral("BO"));
    // Each field clicked into and typed, as a person does with the mouse.
    const auto clickAndType = [](QWidget* field, const QString& text) {
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClicks(field, text);
    };
    clickAndType(w->edNumerDok(), QStringLiteral("BO/1"));
    clickAndType(w->edTresc(), QStringLiteral("Wplata wlasna"));
    clickAndType(w->edKonto(), QStringLiteral("740"));
    QTest::mouseClick(w->btnZapisz(), Qt::LeftButton);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie wprowadzono kwoty !!")});
    ASSERT_EQ(cash::TfmRap1Poz::instance(), w);
    EXPECT_EQ(ledgerRows(), QStringList());

    ui().clear();
    // A click into the receipt showing 0.00, then the amount typed over it.
    clickAndType(w->edPrzychod(), QStringLiteral("250,50"));
    EXPECT_EQ(w->edPrzychod()->value(), money("250.50")) << w->edPrzychod()->text().toStdString();
    // Enter leads on through the account and the payment date to "&Zapisz",
    // and Enter there presses it.
    const auto enterInFocus = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    enterInFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->edKonto());
    enterInFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->edDataZaplaty()) << ui().messages().join(u'|').toStdString();
    enterInFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->btnZapisz());
    enterInFocus();
    settle();
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(cash::TfmRap1Poz::instance(), nullptr);
    EXPECT_EQ(ledgerRows(), QStringList{"3|1|BO|BO/1|740|0.00|250.50|0|1"});
    data::DataSet& shown = reports->module().Lines();
    ASSERT_EQ(shown.recordCount(), 1);
    EXPECT_EQ(shown.value(QStringLiteral("NR_DOK")).toString().trimmed(), QStringLiteral("BO/1"));
    EXPECT_EQ(reports->gridLines()->model()->rowCount(), 1);
}

// Keys of the line window: Enter in the symbol, the document number prefilled
// on entering it, the function keys hidden while the text is typed, and the
// exchange difference's accounts filled from the line's account.
TEST_F(LineEntryWindow, TheFieldsLeadOnByEnterAndFillWhatTheyMay) {
    core::setProfileOption("PrefillsCashDocumentNumber", true);
    run("INSERT INTO KONTA{Y} (KONTO, NAZWA) VALUES ('740', 'Przychody')");
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    const struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    cash::TfmRaportKasa* reports = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->module().AddNewReport(QStringLiteral("R1"), day(10)));
    reports->module().NewLineButton();
    // The number of the line saved last.
    core::g().RegisterFilter = QStringLiteral("BO/7");
    cash::TfmRap1Poz* w = cash::TfmRap1Poz::instance();
    ASSERT_NE(w, nullptr);
    const auto focusIn = [](QWidget* field) {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(field, &in);
    };

    // A numbered symbol with contractors: on to the contractor.
    w->cbSymbol()->setCurrentText(QStringLiteral("KP"));
    QTest::keyClick(w->cbSymbol()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(w->edNumerDok()->isReadOnly());
    EXPECT_TRUE(w->edKontrahent()->isEnabled());
    EXPECT_EQ(w->focusWidget(), w->edKontrahent());
    // A symbol without contractors or pattern: the number is typed, and it
    // takes the last saved number on entering it.
    w->cbSymbol()->setCurrentText(QStringLiteral("BO"));
    QTest::keyClick(w->cbSymbol()->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(w->edKontrahent()->isEnabled());
    EXPECT_EQ(w->focusWidget(), w->edNumerDok());
    w->edNumerDok()->clear();
    focusIn(w->edNumerDok());
    EXPECT_EQ(w->edNumerDok()->text(), QStringLiteral("BO/7"));
    QTest::keyClick(w->edNumerDok(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->edNumerFaktury());

    // The function keys show for a new line and hide while the text is typed.
    focusIn(w->edNumerFaktury());
    EXPECT_FALSE(w->PanelF3()->isHidden());
    EXPECT_FALSE(w->btnF4()->isEnabled());
    focusIn(w->edTresc());
    EXPECT_TRUE(w->PanelF3()->isHidden());
    // Enter in the text goes to the receipt; a receipt of 0 goes on to the payment.
    QTest::keyClick(w->edTresc(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->edPrzychod());
    QTest::keyClick(w->edPrzychod(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->edRozchod());
    QTest::keyClick(w->edRozchod(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->edKonto());

    // The payment symbol takes a receipt over on entering the receipt.
    w->cbSymbol()->setCurrentText(QStringLiteral("KW"));
    w->edPrzychod()->setValue(money("100.00"));
    w->edRozchod()->setValue(core::Money());
    focusIn(w->edPrzychod());
    EXPECT_EQ(w->edRozchod()->value(), money("100.00"));
    EXPECT_EQ(w->edPrzychod()->value(), core::Money());
    EXPECT_EQ(w->focusWidget(), w->edRozchod());

    // An empty account of the exchange difference takes the line's account.
    w->edKonto()->setText(QStringLiteral("740"));
    QTest::keyClick(w->edRoznica(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->edKontoWnRK());
    QTest::keyClick(w->edKontoWnRK(), Qt::Key_Return);
    EXPECT_EQ(w->edKontoWnRK()->text(), QStringLiteral("740"));
    EXPECT_EQ(w->focusWidget(), w->edKontoMaRK());
}

// In a register booking by budget paragraphs a typed synthetic part opens
// the classification dialog by name, and the line takes the account composed
// there; a cancelled dialog keeps the cursor in the account, and an account
// typed whole opens no dialog.
TEST_F(LineEntryWindow, ABudgetParagraphRegisterComposesTheAccountInItsDialog) {
    run("INSERT INTO KONTA{Y} (KONTO, NAZWA) VALUES ('130-75011-4010', 'Rachunek budżetu')");
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    QStringList handed;
    QString composed;
    core::SetMenuWindow(QStringLiteral("TfmKontoParagraf"), [&](const QVariantList&) {
        handed << core::g().ChosenAccount;
        core::g().ChosenAccount = composed;
    });
    const struct Unset {
        ~Unset() {
            masterdata::setDmFBKartoteki(nullptr);
            core::ResetMenuWindows();
            core::g().ParagraphRegister = false;
        }
    } unset;
    // The register chooser's line ended with ":P".
    core::g().ParagraphRegister = true;
    cash::TfmRaportKasa* reports = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->module().AddNewReport(QStringLiteral("R1"), day(10)));
    core::g().ParagraphRegister = false;
    reports->module().NewLineButton();
    cash::TfmRap1Poz* w = cash::TfmRap1Poz::instance();
    ASSERT_NE(w, nullptr);
    const auto typeAndLeave = [w](const QString& text) {
        w->edKonto()->clear();
        w->edKonto()->setFocus();
        QTest::keyClicks(w->edKonto(), text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w->edKonto(), &out);
    };

    typeAndLeave(QStringLiteral("130"));
    EXPECT_EQ(handed, QStringList{QStringLiteral("130")});
    EXPECT_EQ(w->edKonto()->text(), QStringLiteral("130"));
    EXPECT_EQ(w->focusWidget(), w->edKonto());

    composed = QStringLiteral("130-75011-4010");
    typeAndLeave(QStringLiteral("130"));
    EXPECT_EQ(handed.size(), 2);
    EXPECT_EQ(w->edKonto()->text(), composed);
    EXPECT_EQ(w->module().F.account, composed);
    EXPECT_EQ(ui().messages(), QStringList());

    typeAndLeave(composed);
    EXPECT_EQ(handed.size(), 2);
    EXPECT_EQ(w->edKonto()->text(), composed);
}

// The symbols window edits DOK_KASY and sets the last number of a symbol's
// counters for one register.
TEST_F(LineEntryWindow, TheSymbolsWindowKeepsSymbolsAndTheirLastNumbers) {
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    const struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    run(QStringLiteral("INSERT INTO LICZNIKDOK (KLUCZ, ROK, NAZWA, RDOK, REJ, MAG, LICZNIK) "
                       "VALUES (1, {Y}, 'KP3_{Y}', 'KP', 3, '_', 4)"));
    cash::TfmDok_kasy* w = cash::TfmDok_kasy::Pokaz();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(cash::TfmDok_kasy::Pokaz(), w);
    EXPECT_TRUE(w->editGroup()->isHidden());

    QTest::keyClick(w->grid()->view(), Qt::Key_Insert);
    ASSERT_FALSE(w->editGroup()->isHidden());
    w->edSymbol()->setText(QStringLiteral("KZ"));
    w->edOpis()->setText(QStringLiteral("Zaliczka"));
    // Without a numbering pattern its documents would get no number: refused
    // with a word, the symbol stays in editing and nothing is stored.
    QPushButton* save = w->findChild<QPushButton*>(QStringLiteral("BtnZapisz"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(
        ui().messages()[0].startsWith(QString::fromUtf8("Wpisz sposób numerowania dokumentów symbolu KZ")))
        << ui().messages()[0].toStdString();
    EXPECT_FALSE(w->editGroup()->isHidden());
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT SYMBOL FROM DOK_KASY WHERE SYMBOL='KZ'")), QStringList());
    ui().clear();
    w->edWzor()->setText(QStringLiteral("KZ/[LICZ4]"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(w->editGroup()->isHidden());
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT SYMBOL, OPIS, WZOR FROM DOK_KASY WHERE SYMBOL='KZ'")),
              QStringList{"KZ|Zaliczka|KZ/[LICZ4]"});

    ASSERT_TRUE(
        md.dataset(QStringLiteral("IBTblWykazy")).locate(QStringLiteral("SYMBOL"), {fb::Value("KP")}));
    w->Edycja();
    EXPECT_EQ(w->edSymbol()->text(), QStringLiteral("KP"));
    EXPECT_EQ(w->edOstatniNumer()->text(), QStringLiteral("4"));
    w->edRejestr()->setText(QStringLiteral("3"));
    w->edOstatniNumer()->setText(QStringLiteral("10"));
    w->Zapisz();
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(counterRows(), QStringList{"KP3_" + year + "|10"});

    w->close();
    settle();
}

} // namespace
} // namespace cashtest
