// The register list: the fields and buttons a user gets, the number check,
// posting and deleting, the users of a register and the rights report.
#include "masterdata/RegisterDefinitions.h"
#include "core/db/dBazaFB.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "masterdata/windows/fWykazRejestrow.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "tests/support/masterdata/MasterDataFixture.h"
#include "ui/fWyborL.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

namespace mdtest {
namespace {

// The tests share two registers of kind Z: 5 is active, 7 is inactive. Some tests call the
// window's methods directly on a window they own; others put it into an MDI area and press real
// keys. Replies to questions are queued before the step that asks them, and the outcome is read
// back from the tables.
class RegisterList : public MasterDataTest {
protected:
    using TfmWykazRejestrowPtr = std::unique_ptr<masterdata::TfmWykazRejestrow>;
    void SetUp() override {
        MasterDataTest::SetUp();
        core::g().IsAdministrator = true;
        addRegister(5, QStringLiteral("Zakupy"), QStringLiteral("Z"));
        // The final 1 makes this register inactive. It has the same kind as register 5, so only
        // that flag tells them apart where a chooser filters by kind.
        addRegister(7, QStringLiteral("Stary"), QStringLiteral("Z"), {}, 1);
    }
    void TearDown() override {
        // The global pointer is cleared before the object it points to is destroyed, and both go
        // before the base class takes down the database that object was built on.
        core::setDM(nullptr);
        rights_.reset();
        MasterDataTest::TearDown();
    }
    void pattern(const char* name, const char* value) {
        core::ParamStore().WriteValue(QLatin1String(name), QString::fromLatin1(value), core::KindString,
                                      core::ScopeGlobal);
    }
    // The row is inserted without a number and IDUZ is then set by login, so the test knows the id
    // whatever the insert gave it. Each login may therefore be used only once in a test.
    void user(int id, const char* login, const char* surname) {
        exec(QStringLiteral(
                 "INSERT INTO MYUSERS (TYP, LOGUZ, NAZWISKO, IMIE, PROFIL) VALUES (0, '%1', '%2', 'Jan', '')")
                 .arg(QLatin1String(login), QLatin1String(surname)));
        exec(QStringLiteral("UPDATE MYUSERS SET IDUZ = %1 WHERE LOGUZ = '%2'")
                 .arg(id)
                 .arg(QLatin1String(login)));
    }
    // Yields one string per record, which is why the queries join their columns with ||. In SQL a
    // single null makes the whole joined text null, hence the COALESCE around columns that may be
    // empty.
    QStringList rows(const QString& sql) { return fb::readNames(dm().IBDatabaseZORV(), sql); }
    // Types into the panel's edit of a column.
    static void type(TfmWykazRejestrowPtr& w, const char* column, const QString& text) {
        // Sets the text in one go, without key events; the tests that care about typing send keys
        // instead. A failed ASSERT leaves only this helper, not the test that called it.
        widgets::DBEdit* e = w->edit(QLatin1String(column));
        ASSERT_NE(e, nullptr) << column;
        e->setText(text);
    }
    TfmWykazRejestrowPtr open() { return std::make_unique<masterdata::TfmWykazRejestrow>(md()); }
    // Kept in the fixture so that it outlives the test body, as the global pointer refers to it
    // until TearDown.
    std::unique_ptr<core::TDM> rights_;
};

TEST_F(RegisterList, PrefixXXIsOfferedWhenAContractorPatternHoldsIt) {
    // One pattern with XX is enough, whichever it is: 200-XX with 201- offers the field, and so
    // does 200- with 201-XX-. Only when neither holds it does the field go.
    const struct {
        const char *customers, *suppliers;
        bool offered;
    } cases[] = {{"200-XX", "201-", true}, {"200-", "201-XX-", true}, {"200-", "201-", false}};
    for (const auto& c : cases) {
        pattern("KontoOdbiorcy", c.customers);
        pattern("KontoDostawcy", c.suppliers);
        EXPECT_EQ(masterdata::OffersRegisterPrefixXX(), c.offered) << c.customers << " " << c.suppliers;
        // A new window is opened for each case after the patterns are written. edit returns null
        // for a column that has no field in the panel.
        EXPECT_EQ(open()->edit(QStringLiteral("XX")) != nullptr, c.offered)
            << c.customers << " " << c.suppliers;
    }
}

TEST_F(RegisterList, AnEditOnlyUserEditsButNeitherAddsNorDeletes) {
    core::g().IsAdministrator = false;
    // The same number as IDUZ in the rights row below, which ties that row to the current user.
    core::g().UserId = 7;
    exec(QStringLiteral("INSERT INTO PRAWA_USER (IDUZ, NR_PROGRAMU, KLUCZ, IDPRAWA, NPRAWO, CPRAWO) "
                        "VALUES (7, 2, GEN_ID(GNKL_PRAWA_USER, 1), 'P_DREJESTRY', 1, 'P')"));
    rights_ = std::make_unique<core::TDM>(dm());
    // Installed before the window is opened, because the state of the buttons is checked right
    // after that.
    core::setDM(rights_.get());
    auto w = open();
    EXPECT_FALSE(w->newButton()->isEnabled());
    EXPECT_TRUE(w->editButton()->isEnabled());
    EXPECT_FALSE(w->deleteButton()->isEnabled());
    // These three are hidden altogether, while the add and delete buttons stay visible but
    // disabled.
    for (QPushButton* b : {w->operatorsButton(), w->lockersButton(), w->reportButton()})
        EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
    // The keys of the grid follow the buttons.
    QTest::keyClick(w->grid()->view(), Qt::Key_Insert);
    EXPECT_TRUE(w->editPanel()->isHidden());
    QTest::keyClick(w->grid()->view(), Qt::Key_Delete);
    // A delete that got through would have asked for confirmation first, so an empty list of
    // questions shows that the key did nothing.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
    QTest::keyClick(w->grid()->view(), Qt::Key_Return);
    // Return opens the panel, as the enabled edit button would, so the keys are not simply all
    // switched off.
    EXPECT_FALSE(w->editPanel()->isHidden());
}

TEST_F(RegisterList, AnInactiveRegisterIsRedAndNoChooserOffersIt) {
    auto w = open();
    data::DataSet& ds = w->list();
    // Row 1 is register 7 and row 0 is register 5. The colour is taken from the model, so nothing
    // has to be painted.
    EXPECT_EQ(w->grid()->model()->data(w->grid()->model()->index(1, 0), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    EXPECT_NE(w->grid()->model()->data(w->grid()->model()->index(0, 0), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    EXPECT_EQ(ds.recordCount(), 2);
    ui::TfmWyborZlisty chooser(QString{});
    // The chooser is filled by kind, and both registers are Z. Register 7 is therefore missing
    // because it is inactive and not because of its kind.
    core::g().RegisterKind = QStringLiteral("Z");
    ASSERT_TRUE(chooser.Fill());
    // Must stop the test on an empty list, since item(0) is dereferenced next.
    ASSERT_EQ(chooser.ListBox1()->count(), 1);
    EXPECT_TRUE(chooser.ListBox1()->item(0)->text().contains(QStringLiteral("Zakupy")));
}

TEST_F(RegisterList, TheNumberMustBeAboveZeroAndUnique) {
    auto w = open();
    w->New();
    ASSERT_FALSE(w->editPanel()->isHidden());
    EXPECT_TRUE(w->buttonPanel()->isHidden());
    type(w, "NAZWA", QStringLiteral("Nowy"));
    type(w, "TYP", QStringLiteral("S"));
    // Empty text and a letter are refused with the same message as 0 and -3, which makes four
    // messages for four tries. The panel stays open each time, so the next number goes into the
    // same new record.
    for (const char* number : {"", "0", "-3", "x"}) {
        type(w, "REJ", QLatin1String(number));
        EXPECT_FALSE(w->Confirm()) << number;
        EXPECT_FALSE(w->editPanel()->isHidden()) << number;
    }
    EXPECT_EQ(ui().messages(), QStringList(4, QStringLiteral("Numer rejestru musi byc > 0")));
    // Removes the four messages so that the next comparison sees only the one about the duplicate.
    ui().clear();
    // Register 5 exists from SetUp, so this number passes the check for being above zero and fails
    // on uniqueness.
    type(w, "REJ", QStringLiteral("5"));
    EXPECT_FALSE(w->Confirm());
    EXPECT_EQ(ui().messages(), QStringList{"Taki rekord już istnieje "});
    EXPECT_FALSE(w->editPanel()->isHidden());
    type(w, "REJ", QStringLiteral("9"));
    EXPECT_TRUE(w->Confirm());
    EXPECT_TRUE(w->editPanel()->isHidden());
    w->close();
    // A null would come out as n. The expected 0000 thus proves that WYBOR, NIEAKTYWNY, IMPDOS and
    // SRC_REJ were stored as zeros although nobody filled them in.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT REJ || '|' || COALESCE(NAZWA, 'n') || '|' || COALESCE(TYP, 'n') || '|' "
                            "|| COALESCE(WYBOR, 'n') || "
                            "COALESCE(NIEAKTYWNY, 'n') || COALESCE(IMPDOS, 'n') || COALESCE(SRC_REJ, 'n') "
                            "FROM REJESTRY WHERE REJ=9")),
        QStringList{"9|Nowy|S|0000"});
}

// Typed key by key in the main window's area of a 1280x800 screen: the panel
// opens readable, and the codes the window puts in upper case as they are
// typed are stored as shown.
TEST_F(RegisterList, ARegisterTypedByTheUserIsStoredAsShown) {
    QMdiArea area;
    area.resize(1280, 700);
    area.show();
    core::SetMainMdiArea(&area);
    // Qt gives keyboard focus only to widgets of the active window, so without this setFocus would
    // have no effect on the edits.
    QApplication::setActiveWindow(&area);
    // Not held by a smart pointer: once opened in the area the window is destroyed together with
    // its frame when the user leaves it.
    auto* w = new masterdata::TfmWykazRejestrow(md());
    core::OpenSingleWindow(w, {});
    QTest::keyClick(w->grid()->view(), Qt::Key_Insert);
    ASSERT_FALSE(w->editPanel()->isHidden());
    // A panel lower than its minimum size hint would squeeze its fields. The next check takes the
    // parent widget, which is the frame in the area, and wants it wholly visible.
    EXPECT_GE(w->editPanel()->height(), w->editPanel()->minimumSizeHint().height());
    EXPECT_TRUE(area.viewport()->rect().contains(w->parentWidget()->geometry()));

    // TYP and PNW are typed in small letters and expected as Z and FZ, while the name must keep
    // its mixed case.
    const struct {
        const char* column;
        const char* typed;
    } fields[] = {{"REJ", "9"}, {"NAZWA", "Zakupy krajowe"}, {"TYP", "z"}, {"KONTO", "300"}, {"PNW", "fz"}};
    for (const auto& f : fields) {
        widgets::DBEdit* e = w->edit(QLatin1String(f.column));
        ASSERT_NE(e, nullptr) << f.column;
        e->setFocus();
        QTest::keyClicks(e, QString::fromUtf8(f.typed));
        QTest::keyClick(e, Qt::Key_Tab);
    }
    EXPECT_EQ(w->edit(QStringLiteral("TYP"))->text(), QStringLiteral("Z"));
    w->findChild<QPushButton*>(QStringLiteral("btnZatwierdz"))->click();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // Left by its own button, it takes its frame along.
    w->findChild<QPushButton*>(QStringLiteral("btnWyjscie"))->click();
    // Deferred deletions wait for an event loop, and none is running here. They are delivered by
    // hand so that the frame is gone before the area's list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ || '|' || NAZWA || '|' || COALESCE(TYP, 'n') || '|' || "
                                  "COALESCE(PNW, 'n') FROM REJESTRY WHERE REJ=9")),
              QStringList{"9|Zakupy krajowe|Z|FZ"});
    // The area is a local variable, so the global pointer to it must be cleared before the test
    // ends.
    core::SetMainMdiArea(nullptr);
}

// A cash or bank register is kept only with its account (its lines' money
// side); a cash book, which books both sides itself, needs none.
TEST_F(RegisterList, ACashRegisterIsKeptOnlyWithItsAccount) {
    QMdiArea area;
    area.resize(1280, 700);
    area.show();
    core::SetMainMdiArea(&area);
    QApplication::setActiveWindow(&area);
    auto* w = new masterdata::TfmWykazRejestrow(md());
    core::OpenSingleWindow(w, {});
    // Sends real keys and leaves the field with Tab, so the edit goes through the same events as
    // under a user's hands.
    const auto typeInto = [w](const char* column, const char* text) {
        widgets::DBEdit* e = w->edit(QLatin1String(column));
        ASSERT_NE(e, nullptr) << column;
        e->setFocus();
        QTest::keyClicks(e, QString::fromUtf8(text));
        QTest::keyClick(e, Qt::Key_Tab);
    };
    auto* confirm = w->findChild<QPushButton*>(QStringLiteral("btnZatwierdz"));
    ASSERT_NE(confirm, nullptr);
    // Typed as k and kk but stored as K and KK. The first is refused until it has an account, the
    // second is accepted straight away.
    const struct {
        const char *number, *name, *kind;
    } registers[] = {{"8", "Kasa", "k"}, {"9", "Ksiazka kasowa", "kk"}};
    for (const auto& r : registers) {
        SCOPED_TRACE(r.kind);
        // The refusal of the first register would otherwise still be listed when the second is
        // expected to give no message.
        ui().clear();
        QTest::keyClick(w->grid()->view(), Qt::Key_Insert);
        ASSERT_FALSE(w->editPanel()->isHidden());
        typeInto("REJ", r.number);
        typeInto("NAZWA", r.name);
        typeInto("TYP", r.kind);
        confirm->click();
        // The cash book is done at this point; the steps below belong to the refused register
        // only.
        if (QLatin1String(r.kind) == QLatin1String("kk")) {
            EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
            continue;
        }
        EXPECT_EQ(ui().messages(),
                  QStringList{QString::fromUtf8(
                      "Rejestr kasowy/bankowy musi mieć konto rejestru. Wpisz konto w polu KONTO.")});
        EXPECT_FALSE(w->editPanel()->isHidden());
        // The refusal puts the cursor where the missing value belongs, and the same open panel is
        // then confirmed again with account 100.
        EXPECT_EQ(QApplication::focusWidget(), w->edit(QStringLiteral("KONTO")));
        typeInto("KONTO", "100");
        confirm->click();
        EXPECT_TRUE(w->editPanel()->isHidden());
    }
    w->findChild<QPushButton*>(QStringLiteral("btnWyjscie"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An absent account becomes empty text here, so the cash book reads 9|KK| with nothing after
    // the last bar.
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ || '|' || COALESCE(TYP, 'n') || '|' || COALESCE(KONTO, '') "
                                  "FROM REJESTRY WHERE REJ IN (8, 9) ORDER BY REJ")),
              (QStringList{"8|K|100", "9|KK|"}));
    core::SetMainMdiArea(nullptr);
}

TEST_F(RegisterList, ADeleteIsLoggedAndLeavesTheDocumentsOfTheNumber) {
    // A document entered under register 5, which must survive the deletion of that register.
    exec(QStringLiteral("INSERT INTO REJZAK (NR_PACZKI, REJ, ROKMC, KOD) VALUES (1, 5, '2011.03', 1)"));
    // Emptied first, so that the single row expected below can come only from the deletion.
    exec(QStringLiteral("DELETE FROM COROBIL"));
    auto w = open();
    // Delete asks before it acts, so the answer has to be waiting. It then removes the current
    // record, which is register 5, the first in the list.
    ui().answer(core::Answer::Yes);
    w->Delete();
    w->close();
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ FROM REJESTRY")), QStringList{"7"});
    EXPECT_EQ(rows(QStringLiteral("SELECT OPIS FROM COROBIL")),
              QStringList{"Skasowanie rekordu w tabeli REJESTRY : 5 Zakupy"});
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ FROM REJZAK")), QStringList{"5"});
}

TEST_F(RegisterList, ANameChangeIsLoggedColumnByColumnAndTheUsersAreNot) {
    user(12, "ANNA", "Nowak");
    user(15, "PIOTR", "Lis");
    // Adding registers and users comes before this line, so whatever the log holds afterwards
    // stems from the window.
    exec(QStringLiteral("DELETE FROM LOG_TBL"));
    auto w = open();
    w->Edit();
    type(w, "NAZWA", QStringLiteral("Zakupy krajowe"));
    ASSERT_TRUE(w->Confirm());
    // "&Operatorzy": the sort order, then 12 and 15 ticked.
    ui().answerChoice(0);
    // The button first asks for a choice and then opens the list of users, so two replies of
    // different kinds are prepared.
    ui().answerModal([](QDialog& d) {
        auto* list = d.findChild<QListWidget*>();
        for (QCheckBox* box : d.findChildren<QCheckBox*>())
            box->setChecked(false);
        for (int i = 0; i < list->count(); ++i) {
            const QString line = list->item(i)->text();
            // The colon belongs to the comparison: a line ending in :112 ends in 12 as well, but
            // not in :12.
            if (line.endsWith(QStringLiteral(":12")) || line.endsWith(QStringLiteral(":15")))
                list->item(i)->setCheckState(Qt::Checked);
        }
        d.findChild<QPushButton*>(QStringLiteral("btnWyjscie"))->click();
        return d.result();
    });
    w->operatorsButton()->click();
    w->close();
    // The ticked users are stored as their numbers with a semicolon before, between and after
    // them.
    EXPECT_EQ(rows(QStringLiteral("SELECT NAZWA || '|' || UPRAWNIENI FROM REJESTRY WHERE REJ=5")),
              QStringList{"Zakupy krajowe|;12;15;"});
    // UPRAWNIENI was changed in the same register, yet the name is the only column logged.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT TRIM(POLE) || '|' || TRIM(WARTOSC) FROM LOG_TBL WHERE TABELA='REJESTRY'")),
              QStringList{"NAZWA|Zakupy krajowe"});
}

TEST_F(RegisterList, TheRightsReportGivesARowPerRegisterAndUser) {
    // An empty list gives the single piece 0. Semicolons at the ends produce no empty pieces, and
    // the order of the text is kept, so a star may come first or last.
    EXPECT_EQ(masterdata::RegisterUserPieces(QString()), QStringList{"0"});
    EXPECT_EQ(masterdata::RegisterUserPieces(QStringLiteral(";3;7;")), (QStringList{"3", "7"}));
    EXPECT_EQ(masterdata::RegisterUserPieces(QStringLiteral(";3;*;")), (QStringList{"3", "*"}));
    EXPECT_EQ(masterdata::RegisterUserPieces(QStringLiteral("*;12;")), (QStringList{"*", "12"}));
    user(3, "ANNA", "Nowak");
    user(7, "PIOTR", "Lis");
    exec(QStringLiteral("UPDATE REJESTRY SET UPRAWNIENI=';3;7;' WHERE REJ=7"));
    addRegister(8, QStringLiteral("Kasa"), QStringLiteral("K"), QStringLiteral(";3;*;"));
    // A leftover row of an earlier report, which must be gone from the new one.
    exec(QStringLiteral("INSERT INTO TEMP_RUR (REJ, NAZWA) VALUES (99, 'stary wiersz')"));
    auto w = open();
    ui().answer(core::Answer::Yes);
    w->reportButton()->click();
    EXPECT_EQ(ui().messages(), QStringList{"Raport wykonany do tabeli TEMP_RUR"});
    // Five rows: register 5 names no users and gets one row with WSZYSCY, register 7 gets a row
    // for each of users 3 and 7, and register 8 gets one for user 3 and one for the star, which
    // sorts before ANNA.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT REJ || '|' || TRIM(NAZWA) || '|' || TRIM(TYP) || '|' || TRIM(LOGIN) || '|' "
                  "|| TRIM(NAZWISKO) || '|' || TRIM(IMIE) FROM TEMP_RUR ORDER BY REJ, LOGIN")),
              (QStringList{"5|Zakupy|Z|WSZYSCY|WSZYSCY|WSZYSCY", "7|Stary|Z|ANNA|Nowak|Jan",
                           "7|Stary|Z|PIOTR|Lis|Jan", "8|Kasa|K|*|*|*", "8|Kasa|K|ANNA|Nowak|Jan"}));
    ui().answer(core::Answer::No);
    // With the table emptied beforehand, finding it still empty shows that answering No built
    // nothing.
    exec(QStringLiteral("DELETE FROM TEMP_RUR"));
    w->reportButton()->click();
    EXPECT_TRUE(rows(QStringLiteral("SELECT REJ FROM TEMP_RUR")).isEmpty());
}

TEST_F(RegisterList, ASecondWorkstationWaitsForTheRightsReportAndIsToldWhenItRunsOut) {
    // Makes sure that row 1 exists to be locked. MATCHING updates it if it is already there
    // instead of adding a second one.
    exec(
        QStringLiteral("UPDATE OR INSERT INTO WERSJA (LP, WERSJABAZY, DATA) VALUES (1, 'test', CURRENT_DATE) "
                       "MATCHING (LP)"));
    exec(QStringLiteral("INSERT INTO TEMP_RUR (REJ, NAZWA) VALUES (99, 'wiersz drugiego')"));
    // The lock must be held by another connection, as it stands for the second workstation.
    auto other = secondConnection();
    fb::Transaction tr(*other);
    tr.start();
    // WITH LOCK keeps the row locked until tr ends, so the report below meets a lock it cannot
    // get.
    ASSERT_TRUE(fb::exists(*other, tr, QStringLiteral("SELECT LP FROM WERSJA WHERE LP=1 WITH LOCK")));
    try {
        masterdata::BuildRegisterRightsReport(dm(), 1);
        ADD_FAILURE() << "the report ran while another one held the lock";
    } catch (const fb::Error& e) {
        // The database may report the failed wait either as a lock conflict or as a lock timeout,
        // and both are accepted.
        EXPECT_TRUE(e.category() == fb::ErrorCategory::LockConflict || e.isLockTimeout())
            << e.text().toStdString();
    }
    // The other workstation's row 99 is still there, so the lock has to be obtained before the
    // table is emptied.
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ FROM TEMP_RUR")), QStringList{"99"}) << "nothing emptied";
    // Ending the transaction frees the row. The same call then succeeds and replaces row 99 with
    // one row each for registers 5 and 7.
    tr.commit();
    masterdata::BuildRegisterRightsReport(dm(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ FROM TEMP_RUR ORDER BY REJ")), (QStringList{"5", "7"}));
}

} // namespace
} // namespace mdtest
