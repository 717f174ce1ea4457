// The definition window over AUTO_FK (a register's rules saved under the
// register chosen with its button, a global automat that disappears with its
// last rule, the refusals of a save), the run window, and the menu items.
#include "app/fGlMenu.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/users/dDM.h"
#include "ledger/dAutoKsiegowanie.h"
#include "ledger/windows/fAutoDef.h"
#include "ledger/windows/fKsAuto.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Edits.h"
#include "tests/ledger/automat/AutomatFixture.h"
#include "ui/fWyborL.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

// Drives the definition window, the run window and the menu through their widgets, then checks the
// tables, lists and messages they leave behind. SetUp builds two data modules on the fixture's
// connection and publishes them through global setters, so the windows reach them without being
// handed them. TearDown deletes any window still open before it clears those globals. Modal
// choosers and questions are answered by handlers registered on ui() before the call that opens
// them.
class AutomatWindows : public AutomatTest {
protected:
    void SetUp() override {
        AutomatTest::SetUp();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        module_ = std::make_unique<ledger::TdmAutoKsiegowanie>(dm());
        ledger::setDmAutoKsiegowanie(module_.get());
    }
    void TearDown() override {
        if (auto* w = ledger::TfmAutoDef::instance()) delete w;
        if (auto* w = ledger::TfmKsAuto::instance()) delete w;
        ledger::setDmAutoKsiegowanie(nullptr);
        masterdata::setDmFBKartoteki(nullptr);
        // The menu test publishes a TDM living on its own stack, so the global must not keep that
        // pointer for the next test.
        core::setDM(nullptr);
        AutomatTest::TearDown();
    }
    QStringList stored() {
        // Each row comes back as its columns joined with |. The cast fixes the percentage at two
        // decimals, so a typed 12,5 reads as 12.50, and KLUCZ gives the rows a stable order to
        // compare.
        return rows(
            QStringLiteral("SELECT TYP, ID, REJ, SKAD, CO, CAST(PROCENT AS NUMERIC(9,2)), DOKAD, STRONA "
                           "FROM AUTO_FK ORDER BY KLUCZ"));
    }
    static QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // A new rule typed into the panel and saved.
    static void typeRule(ledger::TfmAutoDef* w, const QString& skad, const QString& procent,
                         const QString& dokad, int co, int strona) {
        w->Dopisz();
        w->edSkad()->setText(skad);
        w->edProcent()->setText(procent);
        w->edDokad()->setText(dokad);
        // The indexes choose the codes that reach the table: co 0 is stored as WN and 2 as SA,
        // while strona 1 is stored as MA and 2 as SA.
        w->rbCo(co)->setChecked(true);
        w->rbStrona(strona)->setChecked(true);
        // The helper does not look at the outcome, so it serves for refused rules too; the caller
        // checks the rows, the panel or the messages.
        w->Zapisz();
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
    std::unique_ptr<ledger::TdmAutoKsiegowanie> module_;
};

TEST_F(AutomatWindows, ARegistersRulesAreSavedUnderTheRegisterChosenWithItsButton) {
    // Set before the window opens, because the window takes its starting register from here.
    core::g().ActiveRegister = QStringLiteral("2");
    ledger::TfmAutoDef* w = ledger::TfmAutoDef::pokaz(QStringLiteral("Z"));
    EXPECT_EQ(w->btnRej()->text(), QStringLiteral("2"));
    EXPECT_EQ(module_->AutomatId, QStringLiteral("2"));
    typeRule(w, QStringLiteral("40$"), QStringLiteral("12,5"), QStringLiteral("50$"), 0, 1);

    // The answer has to be in place before ZmienRejestr opens the chooser, which would otherwise
    // wait for a user.
    ui().answerModal([](QDialog& d) {
        auto& chooser = static_cast<ui::TfmWyborZlisty&>(d);
        chooser.JumpTo(QStringLiteral("3"));
        chooser.Choose();
        return chooser.result();
    });
    w->ZmienRejestr();
    EXPECT_EQ(w->btnRej()->text(), QStringLiteral("3"));
    EXPECT_EQ(w->lbNazwa()->text(), QStringLiteral("Zakupy B"));
    EXPECT_EQ(module_->AutomatId, QStringLiteral("3"));
    // Register 3 has no rules yet, so an empty list shows that the rule just saved for register 2
    // is not carried over.
    EXPECT_EQ(w->rules().recordCount(), 0);
    typeRule(w, QStringLiteral("4"), QStringLiteral("100"), QStringLiteral("7"), 2, 2);
    EXPECT_EQ(stored(), (QStringList{"Z|2|2|40$|WN|12.50|50$|MA", "Z|3|3|4|SA|100.00|7|SA"}));

    // A correction keeps the row; the copy joins the register's rules.
    w->Popraw();
    // The percentage is held as Money, so 100 percent equals 10000 cents.
    EXPECT_EQ(w->edProcent()->value(), core::Money::fromCents(10000));
    EXPECT_TRUE(w->rbCo(2)->isChecked());
    w->edDokad()->setText(QStringLiteral("8"));
    w->Zapisz();
    // The copy is stored at once, with no Zapisz after it, and it includes the target 8 just
    // corrected.
    w->Skopiuj();
    EXPECT_EQ(stored(),
              (QStringList{"Z|2|2|40$|WN|12.50|50$|MA", "Z|3|3|4|SA|100.00|8|SA", "Z|3|3|4|SA|100.00|8|SA"}));
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(AutomatWindows, TheLastRuleOfAGlobalAutomatTakesItOffEveryListAndBadRulesAreRefused) {
    addGlobalRule(QStringLiteral("A1"), QStringLiteral("402 WN 100 502 WN"));
    addGlobalRule(QStringLiteral("B2"), QStringLiteral("403 WN 100 503 WN"));
    ledger::TfmKsAuto* run = ledger::TfmKsAuto::Pokaz();
    EXPECT_EQ(items(run->cbAutomat()), (QStringList{"A1", "B2"}));
    run->DefinicjaGlobalna();
    ledger::TfmAutoDef* w = ledger::TfmAutoDef::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->btnRej()->isVisibleTo(w));
    EXPECT_EQ(w->lbNazwa()->text(), QStringLiteral("AUTOMAT"));
    // The definition opens on A1, the first entry of the run window's list.
    EXPECT_EQ(w->owner().ID, QStringLiteral("A1"));
    EXPECT_EQ(w->rules().recordCount(), 1);

    // A target pattern with a $ its source lacks, and an ID the column cannot hold.
    typeRule(w, QStringLiteral("40"), QStringLiteral("100"), QStringLiteral("5$"), 0, 0);
    // The panel stays open after a refusal, so the typed rule is still there to correct.
    EXPECT_TRUE(w->panel()->isVisibleTo(w));
    w->TakeAutomat(QStringLiteral("ABCDEF"));
    typeRule(w, QStringLiteral("40"), QStringLiteral("100"), QStringLiteral("50"), 0, 0);
    const QStringList shown = ui().messages();
    // One message for each refused rule; asserted because the lines below index into the list.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("\"Na konto\"")));
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("truncation"), Qt::CaseInsensitive))
        << shown.at(1).toStdString();
    // Only the two rules added at the start remain, so neither refused rule left a row.
    EXPECT_EQ(stored().size(), 2);

    // A new automat is started by typing its ID and adding a rule.
    w->TakeAutomat(QStringLiteral("C3"));
    typeRule(w, QStringLiteral("5"), QStringLiteral("100"), QStringLiteral("6"), 0, 0);
    EXPECT_EQ(items(w->cbAutomat()), (QStringList{"A1", "B2", "C3"}));

    w->TakeAutomat(QStringLiteral("A1"));
    ui().answer(core::Answer::Yes);
    // A1 has a single rule, so this deletion empties the automat and its ID drops out of the list
    // without reopening the window.
    w->Kasuj();
    EXPECT_EQ(items(w->cbAutomat()), (QStringList{"B2", "C3"}));
    // The run window is built anew so that its list is read after the deletion.
    delete run;
    run = ledger::TfmKsAuto::Pokaz();
    EXPECT_EQ(items(run->cbAutomat()), (QStringList{"B2", "C3"}));
}

TEST_F(AutomatWindows, TheRunWindowPostsIntoTheChosenResultRegister) {
    addGlobalRule(QStringLiteral("G"), QStringLiteral("402 WN 100 502 WN"));
    source(2, QStringLiteral("402"), 10000, 0);
    // Replaces the choice of source registers, so the run reads register 2 without showing a
    // dialog.
    ledger::TdmAutoKsiegowanie::RegisterChoice() = [](data::DataSet&, QList<int>& chosen) {
        chosen = {2};
        return true;
    };
    ledger::TfmKsAuto* w = ledger::TfmKsAuto::Pokaz();
    EXPECT_EQ(w->edData()->date(), core::PeriodLastDate(core::g().ActiveMonth));
    w->RgJaki(1)->setChecked(true);
    EXPECT_FALSE(w->panelWaluta()->isVisibleTo(w));
    w->RgJaki(0)->setChecked(true);
    EXPECT_TRUE(w->panelWaluta()->isVisibleTo(w));
    w->RG1(1)->setChecked(true);
    w->rbKurs(1)->setChecked(true);
    w->edKurs()->setText(QStringLiteral("2,5"));

    // The result-register chooser cancelled: nothing is written.
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    w->Zaksieguj();
    EXPECT_EQ(written(30), QStringList());
    // A cancelled choice must leave the button usable, since the same window is run again below.
    EXPECT_TRUE(w->btnZaksieguj()->isEnabled());

    ui().answerModal([](QDialog& d) {
        auto& chooser = static_cast<ui::TfmWyborZlisty&>(d);
        EXPECT_EQ(chooser.label()->text(),
                  QStringLiteral("Do jakiego rejestru zaksięgować wyniki obliczeń ?"));
        chooser.JumpTo(QStringLiteral("30"));
        chooser.Choose();
        return chooser.result();
    });
    w->Zaksieguj();
    // The rule takes 100 percent of the 100.00 on account 402 and the rate 2,5 multiplies it:
    // 100.00 x 2.5 = 250.00, on the WN side of 502.
    EXPECT_EQ(written(30), QStringList{"502|250.00|0.00"});
    EXPECT_EQ(core::g().RegisterKind, QStringLiteral("A"));
    // A single message over both runs: the cancelled one reported nothing.
    EXPECT_EQ(ui().messages(), QStringList{"Księgowanie według definicji automatu zostało wykonane"});
    EXPECT_TRUE(w->btnGlobalny()->isEnabled());
}

TEST_F(AutomatWindows, TheFourMenuItemsAreEnabled) {
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::TDM rights(dm());
    core::setDM(&rights);
    // Built after the rights object is published, and destroyed before it because it is declared
    // later.
    core::TfmGlMenu menu;
    menu.show();
    for (const char* registers : {"&1 Rejestry Zakupu", "&2 Rejestry sprzedaży", "&3 Rejestry dodatkowe"}) {
        QAction* item =
            menu.itemAt({"&DANE", QString::fromUtf8(registers), "Definicja automatu księgującego"});
        // Asserted rather than expected, because the next line dereferences the item.
        ASSERT_NE(item, nullptr) << registers;
        EXPECT_TRUE(item->isEnabled()) << registers;
    }
    QAction* run = menu.itemAt({"D&ODATEK", "Księgowanie według definicji automatu"});
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->isEnabled());
}

} // namespace
} // namespace ledgertest
