// The invoice window's contractor field, account fields and balance button,
// the cost-type columns of the decree, and the window of sums.
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/DBGrid.h"
#include "registers/windows/fSumy4i5Fa.h"
#include "registers/windows/fWprFaktura.h"
#include "tests/registers/entry/EntryFixture.h"
#include "tests/support/typing/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace regtest {
namespace {

// Opens a real invoice window on register 5 with two decree rows, and lets the tests drive it
// through its widgets, its handlers or the data set behind the grid. The messages and modal
// dialogs it raises go through ui(), where a test queues its answer before the action that opens
// the dialog.
class DecreeWindow : public EntryTest {
protected:
    // All data has to be in place before the window is built. Account 12 on the register is what
    // the F5 test expects in place of "##", and contractor 3 is the inactive one. The two template
    // rows become the decree rows that the grid tests edit.
    void SetUp() override {
        EntryTest::SetUp();
        fb::execute(dm().IBDatabaseZORV(), QStringLiteral("UPDATE REJESTRY SET KONTO='12' WHERE REJ=5"));
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski i syn"),
                      QStringLiteral("5260250274"));
        addContractor(3, QStringLiteral("STARY"), QStringLiteral("Zamknięta firma"), {}, 1);
        fb::execute(dm().IBDatabaseZORV(), QStringLiteral("UPDATE KARTOD SET VAT=1"));
        templateRow(QStringLiteral("RZVAT"), 5, 1, 1, "WARTOSC", "T", "", "202-", "Wartość");
        templateRow(QStringLiteral("RZVAT"), 5, 2, 2, "WAR_23", "T", "401", "", "Netto");
        registers::PrepareRegister(2);
        core::SetMenuWindow(QStringLiteral("TfmXY"), {});
        w_ = std::make_unique<registers::TfmWprFaktura>(0);
        w_->show();
        QApplication::setActiveWindow(w_.get());
    }
    // The window goes first, while the database and data modules it works on still exist. The menu
    // windows are reset because SetUp replaced the TfmXY entry.
    void TearDown() override {
        w_.reset();
        core::ResetMenuWindows();
        EntryTest::TearDown();
    }
    // The text is set directly and Return is what makes the window act on it. For a field that is
    // not a line edit only the focus and the key are applied, and the text is ignored.
    void enter(QWidget* field, const QString& text) {
        if (auto* e = qobject_cast<QLineEdit*>(field)) e->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
    }
    std::unique_ptr<registers::TfmWprFaktura> w_;
};

TEST_F(DecreeWindow, TheContractorFieldTakesACodeOrRefusesAnInactiveOne) {
    // After a refusal the focus has to stay in the field, so that the user can correct the code at
    // once.
    enter(w_->contractorEdit(), QStringLiteral("3"));
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral("Ten kontrahent jest nieaktywny !\rNie można wprowadzać faktury ")});
    EXPECT_TRUE(w_->contractorEdit()->hasFocus());

    // Cleared so that the check for no messages covers only the second entry. An accepted code
    // fills in the name and moves the focus on to the document kind.
    ui().clear();
    enter(w_->contractorEdit(), QStringLiteral("1"));
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(w_->contractorName()->text(), QStringLiteral("Kowalski i syn"));
    EXPECT_EQ(w_->kindBox()->currentText(), QStringLiteral("FAKTURA VAT"));
    EXPECT_TRUE(w_->kindBox()->hasFocus());
}

TEST_F(DecreeWindow, PanelAccountsAreRefusedCompletedAndSuggested) {
    QLineEdit* wn = w_->debitAccountEdit();
    QLineEdit* ma = w_->creditAccountEdit();
    // A hidden widget cannot take the focus, so the panel is shown before the focus checks. In
    // PanelAccountEnter false stands for the debit field and true for the credit field.
    w_->editPanel()->show();
    wn->setText(QStringLiteral("401--1"));
    w_->PanelAccountEnter(false);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nieprawidłowo wpisane konto !!")});
    EXPECT_TRUE(wn->hasFocus());

    // X that the dialog does not resolve: the typed text comes back.
    ui().clear();
    ma->setText(QStringLiteral("202-X"));
    w_->PanelAccountEnter(true);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Zle wpisane konto")});
    EXPECT_EQ(ma->text(), QStringLiteral("202-X"));
    EXPECT_TRUE(ma->hasFocus());

    // F5: the suggestion's "#" takes the register's account.
    ui().clear();
    // The dialog ends as Rejected and the suggestion is still used, because the choice travels
    // through the global ChosenAccount and not through the dialog's result. "731-##" with the
    // register's account 12 becomes "731-12".
    ui().answerModal([](QDialog&) {
        core::g().ChosenAccount = QStringLiteral("731-##");
        return int(QDialog::Rejected);
    });
    wn->setText(QStringLiteral("731"));
    w_->PanelAccountSuggest(wn);
    EXPECT_EQ(wn->text(), QStringLiteral("731-12"));
}

TEST_F(DecreeWindow, AShortCreditAccountIsRefused) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO SZABLONY (KONTO, SZABLON) VALUES ('202', '202-99999')"));
    // Opened after the insert so that the data set holds the new pattern. Against 202-99999 the
    // account 202-1 has one digit where five are expected.
    masterdata::dmFBKartoteki().Open(QStringLiteral("tblSzablony"));
    w_->editPanel()->show();
    w_->creditAccountEdit()->setText(QStringLiteral("202-1"));
    w_->PanelAccountEnter(true);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Za krótkie konto !")});
    EXPECT_TRUE(w_->creditAccountEdit()->hasFocus());
}

TEST_F(DecreeWindow, AGridAccountWithAnUnresolvedXIsNamed) {
    data::DataSet& rows = dane_->TblRzVat();
    rows.moveTo(1);
    rows.edit();
    rows.setValue(QStringLiteral("KONTO_WN"), QStringLiteral("4X1"));
    rows.post();
    // Here 2 selects the debit account, as the message quotes the value of KONTO_WN. The bad
    // account is reported but stays in the row for the user to correct.
    w_->GridAccountEnter(2);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Zle konto:4X1")});
    EXPECT_EQ(rows.value(QStringLiteral("KONTO_WN")).toString().trimmed(), QStringLiteral("4X1"));
}

TEST_F(DecreeWindow, TheWindowOfSumsShowsAnUnmirroredClass4AndStillStores) {
    // With BILANS490 on, class 4 has to be mirrored on 490. Credit 202-1 and debit 401 both carry
    // 123.00, so the difference is 0.00, but the class 4 sum is 123.00 against 0.00 on 490. That
    // alone produces the verdict, and the user may still store.
    core::ParamStore().WriteValue(QStringLiteral("BILANS490"), true, core::KindBoolean, core::ScopeGlobal);
    data::DataSet& rows = dane_->TblRzVat();
    rows.first();
    rows.edit();
    rows.setValue(QStringLiteral("KONTO_MA"), QStringLiteral("202-1"));
    rows.setValue(QStringLiteral("KWOTA"), core::Money::fromCents(12300));
    rows.post();
    rows.next();
    rows.edit();
    rows.setValue(QStringLiteral("KONTO_WN"), QStringLiteral("401"));
    rows.setValue(QStringLiteral("KWOTA"), core::Money::fromCents(12300));
    rows.post();
    QString verdict;
    bool storeShown = false;
    // This runs inside CheckDecreeBalance while the window of sums is open, so the values are
    // copied out for the checks after it closes. Another kind of dialog is rejected, which leaves
    // the verdict empty and fails the test. Clicking the store button is what makes the call
    // return true.
    ui().answerModal([&](QDialog& d) {
        auto* s = qobject_cast<registers::TfmSumy4i5Fa*>(&d);
        if (!s) return int(QDialog::Rejected);
        verdict = s->verdict()->text();
        storeShown = !s->storeButton()->isHidden();
        EXPECT_EQ(s->field("edS4")->text(), QStringLiteral("123.00"));
        EXPECT_EQ(s->field("edS490")->text(), QStringLiteral("0.00"));
        EXPECT_EQ(s->field("edRoznica")->text(), QStringLiteral("0.00"));
        EXPECT_TRUE(s->panel300()->isHidden());
        s->storeButton()->click();
        return d.result();
    });
    EXPECT_TRUE(w_->model().CheckDecreeBalance(false));
    EXPECT_EQ(verdict, QStringLiteral("!!! FAKTURA NIE BILANSUJE SIĘ !!!"));
    EXPECT_TRUE(storeShown);

    // Asked by the button there is nothing to store.
    ui().answerModal([&](QDialog& d) {
        auto* s = qobject_cast<registers::TfmSumy4i5Fa*>(&d);
        storeShown = s && !s->storeButton()->isHidden();
        if (s) s->exitButton()->click();
        return d.result();
    });
    EXPECT_FALSE(w_->btnSprBilansClick());
    EXPECT_FALSE(storeShown);
}

// The cost types stand in the decree where the installation keeps them; Enter
// in their columns picks a code from the dictionary.
TEST_F(DecreeWindow, TheCostTypeColumnsPickTheirCodes) {
    // Without the option the three cost-type columns exist in the grid but are hidden, so the
    // column numbers are the same in both cases.
    for (int c = 4; c <= 6; ++c)
        EXPECT_TRUE(w_->grid()->view()->isColumnHidden(c)) << c;
    w_.reset();

    // The option and the dictionary codes are set while no window exists, so the new window is
    // built with them.
    core::setProfileOption(QStringLiteral("UsesExtraCostTypes"), true);
    for (const char* code : {"K1", "K2"})
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO SLOW_ROKO1 (RO_KO1, OPIS) VALUES (:K, 'x')"),
                    {{QStringLiteral("K"), QString::fromLatin1(code)}});
    w_ = std::make_unique<registers::TfmWprFaktura>(0);
    typing::activate(w_.get());
    QTableView* grid = w_->grid()->view();
    for (int c = 4; c <= 6; ++c)
        EXPECT_FALSE(grid->isColumnHidden(c)) << c;
    ASSERT_TRUE(typing::clickCell(grid, 1, QStringLiteral("RK1")));
    // The list opens on K1, so one Down followed by Enter picks K2. Expecting K2 below proves that
    // the choice made in the dialog was stored, and not merely the first entry.
    ui().answerModal(typing::inDialog([](QDialog& d) {
        typing::activate(&d);
        typing::press(Qt::Key_Down, {}, &d);
        typing::enter(&d);
    }));
    typing::enter(w_.get());
    // An answer still pending would mean that Enter opened no dialog.
    EXPECT_EQ(ui().pendingReplies(), 0);
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    rows.moveTo(1);
    EXPECT_EQ(rows.value(QStringLiteral("RO_KO1")).toString().trimmed(), QStringLiteral("K2"));
    EXPECT_EQ(w_->focusWidget(), grid);
}

// F2 in the decree grid searches the contractor of RO_KO2 from the row's
// own code; the invoice's contractor is current again afterwards.
TEST_F(DecreeWindow, F2PutsTheChosenContractorIntoTheSecondCostColumn) {
    w_.reset();
    core::setProfileOption(QStringLiteral("UsesExtraCostTypes"), true);
    addContractor(7, QStringLiteral("NOWAK"), QStringLiteral("Nowak sp. j."));
    w_ = std::make_unique<registers::TfmWprFaktura>(0);
    typing::activate(w_.get());
    enter(w_->contractorEdit(), QStringLiteral("1"));
    ui().clear();
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    rows.moveTo(1);
    rows.edit();
    rows.setValue(QStringLiteral("RO_KO2"), 1);
    rows.post();
    QTableView* grid = w_->grid()->view();
    ASSERT_TRUE(typing::clickCell(grid, 1, QStringLiteral("RO_KO2")));
    // Starts at -1, a value no contractor has here, so a search that never opened cannot pass for
    // one that started at code 1.
    int startedAt = -1;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        // The search list is the same IBQueryKartod that holds the invoice's contractor, so
        // choosing 7 moves shared data. That is why the window has to bring contractor 1 back
        // afterwards.
        data::DataSet& list = masterdata::dmFBKartoteki().IBQueryKartod();
        startedAt = static_cast<int>(list.value(QStringLiteral("KOD")).toInt());
        ASSERT_TRUE(list.locate(QStringLiteral("KOD"), {fb::Value(7)}));
        typing::enter(&d);
    }));
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(startedAt, 1);
    rows.moveTo(1);
    EXPECT_EQ(rows.value(QStringLiteral("RO_KO2")).toInt(), 7);
    EXPECT_EQ(w_->findChild<QLabel*>(QStringLiteral("lbRoKO2"))->text(), QStringLiteral("Nowak sp. j."));
    data::DataSet& contractors = masterdata::dmFBKartoteki().IBQueryKartod();
    // One record with code 1 shows that the data set was narrowed to the invoice's contractor
    // again, not left on the full search list.
    EXPECT_EQ(contractors.recordCount(), 1);
    EXPECT_EQ(contractors.value(QStringLiteral("KOD")).toInt(), 1);

    // Nothing chosen leaves the code.
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    QTest::keyClick(grid, Qt::Key_F2);
    rows.moveTo(1);
    EXPECT_EQ(rows.value(QStringLiteral("RO_KO2")).toInt(), 7);
    // The messages were last cleared before the first F2, so this covers both the accepted and the
    // abandoned search.
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
}

} // namespace
} // namespace regtest
