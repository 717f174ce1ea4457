// The window that computes and posts an automat type, its definitions
// window, and the menu item that opens it.
#include "app/fGlMenu.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/users/dDM.h"
#include "core/writer/dZapis.h"
#include "ledger/windows/fAutoDefNew.h"
#include "ledger/windows/fAutoFK.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/ledger/automat/AutomatFixture.h"
#include "ui/fWyborRekordu.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

// These tests drive the windows through their own fields, buttons and methods and then check the
// tables. The windows reach the master data through a global pointer, which SetUp installs and
// TearDown removes. The ledger and monthly balances start empty, so positions and document numbers
// come from the lines a test adds itself.
class AutomatTypeWindows : public AutomatTest {
protected:
    // The base SetUp has to run first, because the master data module is built on the database it
    // opens.
    void SetUp() override {
        AutomatTest::SetUp();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        exec(QStringLiteral("DELETE FROM FK_") + year());
        exec(QStringLiteral("DELETE FROM FKMIES") + year());
    }
    // The global pointers are dropped before the base closes the database. The second one matters
    // after the menu test, which points it at an object that lives only inside that test.
    void TearDown() override {
        masterdata::setDmFBKartoteki(nullptr);
        core::setDM(nullptr);
        AutomatTest::TearDown();
    }
    // Returns the id that the database stored and not the 'x' of the insert. RETURNING hands it
    // back, and it is read inside the callback while the query is still open; callers have to use
    // this value.
    QString addType(const QString& opis, int reg) {
        QString id;
        fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(dm().IBDatabaseZORV(), tr);
            q.setSql(
                QStringLiteral("INSERT INTO TYP_AUTO_FK (ID, OPIS, REJ) VALUES ('x', :O, :R) RETURNING ID"));
            q.setParam(QStringLiteral("O"), opis);
            q.setParam(QStringLiteral("R"), reg);
            q.execute();
            id = q.field(0).toString().trimmed();
        });
        return id;
    }
    // Held by pointer because it can be built only after the base SetUp has made the database
    // available.
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

TEST_F(AutomatTypeWindows, ComputeThenPostTheChosenType) {
    // A second type, without a register, makes sure that LocateType really moves to the wanted
    // one.
    addType(QStringLiteral("Inny"), 0);
    const QString id = addType(QStringLiteral("Koszty"), 30);
    Line l;
    l.period = core::ActivePeriod();
    l.reg = 30;
    l.account = QStringLiteral("999");
    // Position 6 with document PK/2 is the last entry of register 30. The window must propose the
    // same document and go on at position 7.
    l.position = 6;
    l.document = QStringLiteral("PK/2");
    add(l);
    source(2, QStringLiteral("401"), 10000, 0);
    source(2, QStringLiteral("402"), 500, 0);
    exec(QStringLiteral(
             "INSERT INTO AUTO_FKNEW (TYP, ID, REJ, LP, SKAD, CO, PROCENT, DOKAD, STRONA, SBK, WAR) "
             "VALUES ('A', '%1', 0, 0, '40?', 'WN', 100, '50?', 'WN', 'R', 0)")
             .arg(id));

    ledger::TfmAutoFK w;
    ASSERT_TRUE(w.LocateType(id));
    EXPECT_EQ(w.edNrPk()->text(), QStringLiteral("PK/2"));
    EXPECT_EQ(w.edOdLp()->text(), QStringLiteral("7"));
    EXPECT_FALSE(w.btnProcedura()->isEnabled());
    EXPECT_EQ(w.rules().value(QStringLiteral("SKAD")).toString().trimmed(), QStringLiteral("40?"));
    // Posting needs a computed result, so its button stays off until Wykonaj has succeeded.
    EXPECT_FALSE(w.btnZaksieguj()->isEnabled());

    w.Wykonaj();
    EXPECT_EQ(ui().messages().last(),
              QStringLiteral("Obliczenia według definicji automatu zostało wykonane"));
    EXPECT_TRUE(w.btnZaksieguj()->isEnabled());
    QStringList shown;
    for (w.result().first(); !w.result().eof(); w.result().next())
        shown << w.result().value(QStringLiteral("KONTO")).toString() + u'|' +
                     w.result().value(QStringLiteral("KWOTA_WN")).toMoney().toString();
    // Each ? of the target takes the character found in the source: 401 gives 501 and 402 gives
    // 502. The existing line on 999 does not match 40? and adds nothing.
    EXPECT_EQ(shown, (QStringList{"501|100.00", "502|5.00"}));

    w.Zaksieguj();
    EXPECT_EQ(ui().messages().last(),
              QStringLiteral("Księgowanie według definicji automatu zostało wykonane"));
    // The lines continue at 7 and 8 and carry the type's id in NUMFAK. The filter on kind 8 leaves
    // out the line that was entered by hand.
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ, LP_REJ, TRIM(KONTO), NR_DOWODU, NUMFAK FROM FK_") + year() +
                   QStringLiteral(" WHERE RODZ_REK = 8 ORDER BY LP_REJ")),
              (QStringList{"30|7|501|PK/2|" + id, "30|8|502|PK/2|" + id}));
}

// A description that begins with P_ names a procedure, which is what turns the button on. Register
// 30 has no lines here, so numbering starts at 1.
TEST_F(AutomatTypeWindows, ATypeNamingAProcedureEnablesItsButton) {
    const QString id = addType(QStringLiteral("P_MOJA - koszty"), 30);
    ledger::TfmAutoFK w;
    ASSERT_TRUE(w.LocateType(id));
    EXPECT_TRUE(w.btnProcedura()->isEnabled());
    EXPECT_EQ(w.edOdLp()->text(), QStringLiteral("1"));
}

TEST_F(AutomatTypeWindows, ANewTypeIsShownUnderItsStoredId) {
    ledger::TfmAutoDefNew w;
    w.DopiszTyp();
    EXPECT_FALSE(w.typeButtons()->isVisible() && w.isVisible());
    w.edID()->setText(QStringLiteral("ABC"));
    w.edOpis()->setText(QStringLiteral("Nowy"));
    w.ZapiszTyp();
    // The new type is the only row in the table, so the first row read is the one that was just
    // saved.
    const QString stored = fb::readRow(dm().IBDatabaseZORV(), QStringLiteral("SELECT ID FROM TYP_AUTO_FK"))
                               ->at(0)
                               .toString()
                               .trimmed();
    EXPECT_NE(stored, QStringLiteral("ABC"));
    EXPECT_EQ(w.edID()->text(), stored);
    // After saving, the list has to stand on the new row; the steps that follow add a rule to the
    // type selected there.
    EXPECT_EQ(w.types().value(QStringLiteral("ID")).toString().trimmed(), stored);

    // A rule of the type, then its source changed so that its code is refused.
    w.Dopisz();
    w.edSkad()->setText(QStringLiteral("401"));
    w.edDokad()->setText(QStringLiteral("700"));
    // BW is a code of the monthly balances, accepted with the third source button, which is stored
    // as S. The rule is therefore valid at first and becomes invalid only when the source changes.
    w.cbCo()->setCurrentText(QStringLiteral("BW"));
    w.rbZrodlo(2)->setChecked(true);
    w.rbWarunek(2)->setChecked(true);
    w.Zapisz();
    EXPECT_FALSE(w.panel()->isVisibleTo(&w));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, TRIM(SKAD), CO, TRIM(DOKAD), SBK, WAR FROM AUTO_FKNEW")),
              QStringList{stored + QStringLiteral("|401|BW|700|S|2")});
    w.Popraw();
    EXPECT_EQ(w.cbCo()->currentText(), QStringLiteral("BW"));
    EXPECT_TRUE(w.rbZrodlo(2)->isChecked());
    w.rbZrodlo(0)->setChecked(true);
    ui().clear();
    w.Zapisz();
    EXPECT_EQ(ui().messages(), QStringList{"Przy opcji Rejestr/Księga dozwolone jest tylko:\r\nWN,MA,SA"});
    // A refused save keeps the panel open so that the entry can be corrected, and the stored rule
    // still has its old source S.
    EXPECT_TRUE(w.panel()->isVisibleTo(&w));
    EXPECT_EQ(rows(QStringLiteral("SELECT SBK FROM AUTO_FKNEW")), QStringList{"S"});

    // Deleting the type takes its rules along.
    ui().answer(core::Answer::Yes);
    w.KasujTyp();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TYP_AUTO_FK")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AUTO_FKNEW")), 0);
}

// Enter serves as the key that moves through the rule panel. On an empty account field it opens
// the account picker instead, and the chosen account moves the focus on as a typed one would.
TEST_F(AutomatTypeWindows, EnterWalksTheRulePanelAndEmptyAccountsOpenThePicker) {
    exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('409-1', 'Koszty')").arg(year()));
    exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('509-1', 'Rozliczenie')").arg(year()));
    const QString id = addType(QStringLiteral("Koszty"), 0);
    ledger::TfmAutoDefNew w;
    // The window has to be shown, since the test follows the keyboard focus from field to field.
    w.show();
    ASSERT_TRUE(w.LocateType(id));
    QStringList pickerCaptions;
    // Prepares the reply to the next modal dialog. It must be called before enter(), because the
    // dialog opens and closes within that one key press.
    const auto picks = [this, &pickerCaptions](const QString& account) {
        ui().answerModal([account, &pickerCaptions](QDialog& d) {
            pickerCaptions << d.windowTitle();
            auto& picker = static_cast<ui::TfmWyborRekordu&>(d);
            EXPECT_TRUE(picker.DBGrid1()->dataSet()->locate(QStringLiteral("KONTO"), {account}));
            d.accept();
            return d.result();
        });
    };
    // Looks up the focused widget at each call, so the same helper presses Enter wherever the
    // previous step has led.
    const auto enter = [&w] { QTest::keyClick(w.focusWidget(), Qt::Key_Return); };

    w.Dopisz();
    EXPECT_TRUE(w.picture()->isVisibleTo(&w));
    EXPECT_FALSE(w.picture()->text().isEmpty());
    ASSERT_EQ(w.focusWidget(), w.edSkad());
    // An empty source opens the picker; its choice fills the field and moves on.
    picks(QStringLiteral("409-1"));
    enter();
    EXPECT_EQ(w.edSkad()->text(), QStringLiteral("409-1"));
    EXPECT_EQ(w.focusWidget(), static_cast<QWidget*>(w.edProcent()));
    enter();
    EXPECT_EQ(w.focusWidget(), w.edDokad());
    // A target that is typed is not picked: Enter only moves on.
    w.edDokad()->setText(QStringLiteral("50?-1"));
    enter();
    EXPECT_EQ(w.focusWidget(), w.cbCo());
    // Checked before the walk reaches them: on a group of radio buttons Enter goes to the checked
    // one, so the focus is expected on button 1 of the side and button 2 of the source.
    w.rbStrona(1)->setChecked(true);
    w.rbZrodlo(2)->setChecked(true);
    enter();
    EXPECT_EQ(w.focusWidget(), w.rbStrona(1));
    enter();
    EXPECT_EQ(w.focusWidget(), w.rbZrodlo(2));
    enter();
    EXPECT_EQ(w.focusWidget(), w.rbWarunek(0));
    enter();
    EXPECT_EQ(w.focusWidget(), w.btnZapisz());
    // One caption for the whole walk proves that the empty source opened the picker and the typed
    // target did not.
    EXPECT_EQ(pickerCaptions, QStringList{"Dokonaj wyboru konta"});
    // Nothing was stored on the way; the save button stores the rule.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AUTO_FKNEW")), 0);
    w.btnZapisz()->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(SKAD), TRIM(DOKAD), STRONA, SBK FROM AUTO_FKNEW")),
              QStringList{"409-1|50?-1|MA|S"});
    EXPECT_FALSE(w.picture()->isVisibleTo(&w));

    // A corrected rule whose target is emptied: Enter there opens the picker.
    w.Popraw();
    EXPECT_TRUE(w.picture()->isVisibleTo(&w));
    w.edDokad()->clear();
    w.edDokad()->setFocus();
    picks(QStringLiteral("509-1"));
    enter();
    EXPECT_EQ(w.edDokad()->text(), QStringLiteral("509-1"));
    EXPECT_EQ(w.focusWidget(), w.cbCo());
    w.Zamknij();
    EXPECT_FALSE(w.picture()->isVisibleTo(&w));
    EXPECT_FALSE(w.panel()->isVisibleTo(&w));
}

TEST_F(AutomatTypeWindows, TheMenuItemIsEnabled) {
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    // The rights object is installed before the menu is built. It is also declared first, so it is
    // destroyed after the menu that uses it.
    core::TDM rights(dm());
    core::setDM(&rights);
    core::TfmGlMenu menu;
    menu.show();
    QAction* item = menu.itemAt({"D&ODATEK", "Księgowanie według definicji automatu (nowe)"});
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
}

} // namespace
} // namespace ledgertest
