// The card settlement window: what it shows for each profile and mode, the
// questions of posting and removal, the plan's gaps, the parameters window,
// and the plan's edits in the grid.

#include "tests/bank/cards/CardFixture.h"

#include "bank/windows/fParPolcard.h"
#include "bank/windows/fPolcard.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "ui/fViewQuery.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>

namespace banktest {
namespace {

using bank::TfmPolcard;
using bank::cards::CardTab;
using core::Answer;

// The text colour of each row of the window's grid.
QStringList rowColours(TfmPolcard& w) {
    QStringList colours;
    auto* model = w.DBGrid1()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        // Only column 0 is asked. A row whose model gives no colour becomes "-", which keeps a
        // plain row apart from a coloured one; red reads as "#ff0000".
        const QVariant c = model->data(model->index(r, 0), Qt::ForegroundRole);
        colours << (c.isValid() ? c.value<QColor>().name() : QStringLiteral("-"));
    }
    return colours;
}
// The event goes straight to the target, so the widget needs no focus. sendEvent delivers before
// it returns and takes no ownership, which is why the event can live on the stack.
void key(QWidget* target, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

class CardWindowTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it has to be looked for
        // here before the set-up goes on.
        if (HasFatalFailure()) return;
        // Both globals are in place before a test builds its window. Mode 2 is the additional
        // register mode, as the label read in the BLIK tests below shows.
        core::g().CardImportMode = 2;
        core::g().CardReportDate = d(3, 12);
    }
    // The workbook read through the window, with accounts on the plan rows it learns.
    void readWorkbook(TfmPolcard& w) {
        w.edFileXml()->setText(copyFile(QStringLiteral("rozliczenie.xml")));
        w.btnCzytaj()->click();
        // A failure here leaves the helper before the accounts are set; the calling test still
        // runs on, with the failure recorded.
        ASSERT_EQ(ui().messages(), QStringList{"Wczytano"});
        // These accounts come back in the ledger lines: for TR 402-01 on the debit side and 131-01
        // on the credit side, for DK 131-02 and 730-01.
        exec(QStringLiteral(
            "UPDATE POLCARD_PUNKTY SET KONTO_WN = '402-01', KONTO_MA = '131-01' WHERE TYP_REK = 'TR'"));
        exec(QStringLiteral(
            "UPDATE POLCARD_PUNKTY SET KONTO_WN = '131-02', KONTO_MA = '730-01' WHERE TYP_REK = 'DK'"));
        // Drops "Wczytano", so that a test can afterwards expect no messages at all, or count just
        // those of the posting.
        ui().clear();
    }
    QStringList ledger() {
        return table(QStringLiteral("SELECT * FROM FK_%1").arg(year()),
                     {"REJ", "NR_DOWODU", "KONTO", "KWOTA_WN", "KWOTA_MA"});
    }
};

// Goes through a whole posting and its removal in one window. Closing the parameters window
// unconfirmed does not cancel the posting; it only leaves the typed values out.
TEST_F(CardWindowTest, PostingWithParametersClosedUnconfirmedThenRemoval) {
    TfmPolcard w(QStringLiteral("RK 7"));
    EXPECT_FALSE(w.cbBlik()->isVisibleTo(&w));
    EXPECT_EQ(w.ChooserFilter(), QStringLiteral("(*.xml)|*.xml"));
    readWorkbook(w);
    EXPECT_EQ(w.DBText1()->text(), QStringLiteral("rozliczenie_") + yy());

    // The replies are queued before the click because the question, the register input and the
    // parameters window all come up inside it.
    ui().answer(Answer::Yes);
    ui().answerInput(QStringLiteral("4"));
    QStringList shown;
    ui().answerModal([&](QDialog& d) {
        // The cast is to a reference, so any other dialog throws std::bad_cast instead of being
        // read as the parameters window.
        auto& par = dynamic_cast<bank::TfmParPolcard&>(d);
        shown << par.GB1()->title() << par.GB2()->title() << par.edDowod1()->text() << par.edDok1()->text()
              << par.edDowod2()->text();
        par.edDowod2()->setText(QStringLiteral("typed, not confirmed"));
        return QDialog::Rejected;
    });
    w.btnZaksieguj()->click();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Zaksięgować wyciąg do obrotów FK ?"});
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input),
              QStringList{"W którym rejestrze dodatkowym zaksięgować SPRZEDAŻ ?"});
    // The group titles carry the two registers: 3 for the settlement and 4 as typed into the
    // input. The first document number is the one given to the window's constructor.
    EXPECT_EQ(shown, (QStringList{"3 ", "4 ", "RK 7", "", ""}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    // The TR lines go to register 3, 98.50 credit and 1.50 debit, together 100.00. The DK sale of
    // 500.00 goes to register 4 on both sides, with an empty document number: the text typed and
    // not confirmed is not taken.
    EXPECT_EQ(ledger(), (QStringList{"3|RK 7|131-01|0.00|98.50", "3|RK 7|402-01|1.50|0.00",
                                     "4||131-02|500.00|0.00", "4||730-01|0.00|500.00"}));
    // The register typed is remembered although the parameters window was rejected. The default 0
    // would show that nothing was stored.
    EXPECT_EQ(core::ParamStore().ReadInteger(QStringLiteral("POLCARD_REJ2"), 0, core::ScopeGlobal), 4);

    // Posted rows in red; after the removal plain again.
    w.showTab(CardTab::Transactions);
    EXPECT_EQ(rowColours(w), QStringList{QColor(Qt::red).name()});
    ui().answer(Answer::Yes);
    w.BitBtn2()->click();
    // The posting's question is still in the list, as nothing has been cleared since, so the
    // removal's question is the last one.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).last(),
              QStringLiteral("Usunąć wyciąg z obrotów FK ?"));
    EXPECT_TRUE(ledger().isEmpty());
    // Removal takes away the ledger lines but keeps the three imported rows, back at status 0.
    EXPECT_EQ(table(QStringLiteral("SELECT STATUS FROM TEMP_POLCARD"), {"STATUS"}),
              (QStringList{"0", "0", "0"}));
    // The tab is not shown again in between, so the removal itself has to refresh the grid.
    EXPECT_EQ(rowColours(w), QStringList{"-"});
}

// A plan row that exists but lacks an account stops the posting early: the gaps are listed and the
// register is never asked for.
TEST_F(CardWindowTest, AccountSavedEmptyListsThePointsAndPostsNothing) {
    TfmPolcard w(QStringLiteral("RK 7"));
    readWorkbook(w);
    exec(QStringLiteral("UPDATE POLCARD_PUNKTY SET KONTO_MA = '' WHERE TYP_REK = 'DK'"));
    ui().answer(Answer::Yes);
    QString title;
    int rows = 0;
    ui().answerModal([&](QDialog& d) {
        auto& list = dynamic_cast<ui::TfmViewQueryModal&>(d);
        // The title and the row count are copied out while the list is open, for the checks after
        // the click.
        title = list.LabelTytul()->text();
        rows = list.DBGrid1()->dataSet()->recordCount();
        return QDialog::Rejected;
    });
    w.btnZaksieguj()->click();
    EXPECT_EQ(title, QStringLiteral("Brak dekretów dla sklepów"));
    // Just the DK row was emptied; the TR row keeps both accounts and must not be listed.
    EXPECT_EQ(rows, 1);
    // No reply is left over, so both the question and the list really came up.
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Input).isEmpty());
    EXPECT_TRUE(ledger().isEmpty());
}

// Here the plan row is missing altogether, not just its account. The replies cover the register
// input and a confirmed parameters window, and the posting is then refused with a message naming
// the point and the type.
TEST_F(CardWindowTest, PointMissingFromThePlanShowsTheRefusal) {
    TfmPolcard w(QStringLiteral("RK 7"));
    readWorkbook(w);
    exec(QStringLiteral("DELETE FROM POLCARD_PUNKTY WHERE TYP_REK = 'TR'"));
    ui().answer(Answer::Yes);
    ui().answerInput(QStringLiteral("4"));
    ui().answerModal([](QDialog& d) {
        dynamic_cast<bank::TfmParPolcard&>(d).btnZatwierdz()->click();
        return QDialog::Accepted;
    });
    w.btnZaksieguj()->click();
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_NE(
        ui().messages().first().indexOf(QStringLiteral("Punkt P500 nie ma w planie księgowania pozycji TR")),
        -1)
        << ui().messages().first().toStdString();
    // The DK row still has its accounts, yet no line of it stays either: the posting goes in whole
    // or not at all.
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(table(QStringLiteral("SELECT STATUS FROM TEMP_POLCARD"), {"STATUS"}),
              (QStringList{"0", "0", "0"}));
}

// The first F5 remembers a point, and F5 on another point moves all of that point's rows to the
// remembered one. The remembered point is read through a static method, so it is not tied to one
// window.
TEST_F(CardWindowTest, F5MergesOnePointsPlanIntoAnotherUnlessTypesClash) {
    plan(QStringLiteral("A"), QStringLiteral("BRUT"), "1", "2");
    plan(QStringLiteral("B"), QStringLiteral("NETTO"), "3", "4");
    plan(QStringLiteral("B"), QStringLiteral("PROW"), "5", "6");
    plan(QStringLiteral("C"), QStringLiteral("BRUT"), "7", "8");
    TfmPolcard w(QStringLiteral("RK 7"));
    w.showTab(CardTab::Plan);
    data::DataSet& ds = w.query();
    const auto pressOn = [&](const char* point, const char* type) {
        // Both fields are needed to find a row, since a point such as B has one row for each type.
        // The key then acts on the row made current here.
        ASSERT_TRUE(ds.locate(QStringLiteral("NR_PUNKTU;TYP_REK"),
                              {QString::fromLatin1(point), QString::fromLatin1(type)}));
        key(w.DBGrid1()->view(), Qt::Key_F5);
    };
    pressOn("A", "BRUT");
    EXPECT_EQ(TfmPolcard::rememberedPoint(), QStringLiteral("A"));
    pressOn("B", "PROW");
    EXPECT_EQ(ui().messages(), QStringList{"zmieniony A"});
    // F5 was pressed on B's PROW row, but NETTO has moved to A as well, each row with its own
    // accounts.
    EXPECT_EQ(planRows(), (QStringList{"A|BRUT|1|2|Długa 1", "A|NETTO|3|4|Długa 1", "A|PROW|5|6|Długa 1",
                                       "C|BRUT|7|8|Długa 1"}));
    // C's type BRUT clashes with A's: both stay and the clash is told.
    ui().clear();
    pressOn("A", "BRUT");
    pressOn("C", "BRUT");
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(ui().messages().first().startsWith(QStringLiteral("zmieniony")));
    // Three rows of A and one of C: the refused merge has moved and dropped nothing, and it has
    // also forgotten the remembered point.
    EXPECT_EQ(planRows().size(), 4);
    EXPECT_TRUE(planRows().contains(QStringLiteral("C|BRUT|7|8|Długa 1")));
    EXPECT_TRUE(TfmPolcard::rememberedPoint().isEmpty());
}

// Return opens the panel on the current row, and Return in the last account field saves and closes
// it. Insert opens the same panel for a new row.
TEST_F(CardWindowTest, PlanRowsEditedAndAddedInThePanel) {
    plan(QStringLiteral("A"), QStringLiteral("BRUT"), "1", "2");
    TfmPolcard w(QStringLiteral("RK 7"));
    w.showTab(CardTab::Plan);
    key(w.DBGrid1()->view(), Qt::Key_Return);
    ASSERT_TRUE(w.Panel3()->isVisibleTo(&w));
    EXPECT_TRUE(w.edNr()->isReadOnly());
    w.edMa()->setText(QStringLiteral("131-99"));
    key(w.edMa(), Qt::Key_Return);
    EXPECT_FALSE(w.Panel3()->isVisibleTo(&w));
    // A new row starts from the last clicked number and type and the current row's accounts.
    w.DBGrid1CellClick();
    key(w.DBGrid1()->view(), Qt::Key_Insert);
    EXPECT_EQ(w.edNr()->text(), QStringLiteral("A"));
    EXPECT_EQ(w.edMa()->text(), QStringLiteral("131-99"));
    // The type is changed because the prefilled number and type are those of the existing row A,
    // BRUT.
    w.edTyp()->setText(QStringLiteral("PROW"));
    key(w.edMa(), Qt::Key_Return);
    EXPECT_EQ(planRows(), (QStringList{"A|BRUT|1|131-99|Długa 1", "A|PROW|1|131-99|Długa 1"}));
    // The new row has become the current one, which is why the Delete below removes PROW and
    // leaves BRUT.
    EXPECT_EQ(w.query().value(QStringLiteral("TYP_REK")).toString(), QStringLiteral("PROW"));
    ui().answer(Answer::Yes);
    key(w.DBGrid1()->view(), Qt::Key_Delete);
    EXPECT_EQ(planRows(), QStringList{"A|BRUT|1|131-99|Długa 1"});
}

// GoogleTest wants one fixture class for a whole suite, so the tests on the other base fixture get
// a class of their own.
class BlikCardWindowTest : public BlikCardTest {};

TEST_F(BlikCardWindowTest, AdditionalRegisterAsksTheDocumentNumber) {
    core::g().CardImportMode = 2;
    core::g().CardReportDate = d(3, 12);
    TfmPolcard w{QString()};
    EXPECT_EQ(w.ModeLabel()->text(), QStringLiteral("DO REJESTRU DODATKOWEGO"));
    EXPECT_EQ(w.RG1Item(0)->text(), QStringLiteral("TXT"));
    EXPECT_EQ(w.RG1Item(1)->text(), QStringLiteral("TXX"));
    EXPECT_EQ(w.currentTab(), CardTab::TransactionSums);
    EXPECT_FALSE(w.PageControl1()->isTabVisible(0));
    EXPECT_TRUE(w.cbBlik()->isVisibleTo(&w));
    w.cbBlik()->click();
    EXPECT_EQ(w.RG1Item(0)->text(), QStringLiteral("CSV"));
    // The filter follows both the check box and the chosen item: the second item read TXX before
    // the box was ticked and gives CSX now.
    w.RG1Item(1)->setChecked(true);
    EXPECT_EQ(w.ChooserFilter(), QStringLiteral("(*.CSX)|*.CSX"));

    ui().answer(Answer::Yes);
    // The first input reply is the register, the second an empty document number. The window was
    // built without a number, so it has to ask for one.
    ui().answerInput(QStringLiteral("4"));
    ui().answerInput(QString());
    w.btnZaksieguj()->click();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input),
              (QStringList{"W którym rejestrze dodatkowym zaksięgować SPRZEDAŻ ?", "Nr dowodu księgowego"}));
    EXPECT_EQ(ui().messages(), QStringList{"Nie jest wpisany numer dowodu w rejestrze dodatkowym"});
    // The refusal comes before the wait window opens.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::WaitOpen).isEmpty());
}

// In mode 1 the single confirmation is enough: no register or number is asked for. The lines go to
// register 3 under the window's own document number.
TEST_F(BlikCardWindowTest, CashReportModeReadsMt940AndPostsWithoutQuestions) {
    // The debit account is empty on both points, and the posting still goes through, with a credit
    // line for each.
    plan(QStringLiteral("123456789"), QStringLiteral("NETTO"), "", "131-01");
    plan(QStringLiteral("987654321"), QStringLiteral("NETTO"), "", "131-02");
    core::g().CardImportMode = 1;
    core::g().CardReportDate = d(3, 12);
    // This text ends up as NR_DOK in the ledger lines.
    core::g().ImportAccountText = QStringLiteral("KP/9");
    TfmPolcard w(QStringLiteral("RK 7"));
    EXPECT_EQ(w.RG1Item(0)->text(), QStringLiteral("MT940"));
    w.edFileXml()->setText(copyFile(QStringLiteral("karty.MT940")));
    w.btnCzytaj()->click();
    ASSERT_EQ(ui().messages(), QStringList{"Wczytano"});
    EXPECT_EQ(w.DBGrid1()->model()->rowCount(), 2);
    ui().clear();
    ui().answer(Answer::Yes);
    w.btnZaksieguj()->click();
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Input).isEmpty());
    const auto ledger = [this] {
        return table(QStringLiteral("SELECT * FROM FK_%1").arg(year()),
                     {"REJ", "NR_DOWODU", "NR_DOK", "KONTO", "KWOTA_MA"});
    };
    const QStringList posted{"3|RK 7|KP/9|131-01|123.45", "3|RK 7|KP/9|131-02|49.00"};
    EXPECT_EQ(ledger(), posted);
    EXPECT_EQ(rowColours(w), (QStringList{QColor(Qt::red).name(), QColor(Qt::red).name()}));
    // Posted again for the report: the earlier lines give way.
    ui().answer(Answer::Yes);
    w.btnZaksieguj()->click();
    // The same two lines, not four, so posting the report twice does not double it.
    EXPECT_EQ(ledger(), posted);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

} // namespace
} // namespace banktest
