// The rights window: how a toggle spreads through the tree, the copy of
// another holder's rights, the letter rights and the rights catalogue
// stored on closing.
#include "core/globals/Globals.h"
#include "core/users/dDM.h"
#include "core/windows/MenuRights.h"
#include "core/windows/fUserPrawa.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/support/Catalogue.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using schematest::rows;

// Fixture that holds the rights module and the window over it, and compares three views of the
// same rights: the tree, the rows the module keeps in memory, and the rows in PRAWA_USER. Tests
// add holders and rights first, then call open, which loads them.
class RightsWindow : public testsupport::DbTest {
protected:
    // The window works on the module and the module on the database, so they are taken down in
    // that order, before the base closes the database.
    void TearDown() override {
        window_.reset();
        rights_.reset();
        DbTest::TearDown();
    }
    // The given name goes to LOGUZ for an operator (typ 0) and to PROFIL for a profile (typ 1);
    // the other column stays empty.
    int addHolder(const QString& login, int typ = 0) {
        exec(QStringLiteral(
                 "INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, NAZUZ, PROFIL) VALUES (GEN_ID(GEN_IDUZ, 1), %1, "
                 "'%2', 'Nowak Jan', '%3')")
                 .arg(typ)
                 .arg(typ == 0 ? login : QString())
                 .arg(typ == 1 ? login : QString()));
        // The generator's numbers rise, so the highest id is that of the row just inserted.
        return static_cast<int>(scalar(QStringLiteral("SELECT MAX(IDUZ) FROM MYUSERS")).toInt());
    }
    // Writes directly to the table, so the window sees the right only if open is called
    // afterwards. The program number is fixed at 2, and the letters default to the "*" that a
    // toggled right also gets.
    void addRight(int holder, const QString& id, int level, const QString& letters = QStringLiteral("*")) {
        exec(QStringLiteral(
                 "INSERT INTO PRAWA_USER (IDUZ, NR_PROGRAMU, KLUCZ, IDPRAWA, NPRAWO, CPRAWO) VALUES (%1, 2, "
                 "GEN_ID(GNKL_PRAWA_USER, 1), '%2', %3, '%4')")
                 .arg(holder)
                 .arg(id)
                 .arg(level)
                 .arg(letters));
    }
    // The window over the holder's rights, as the operator list opens it.
    admin::TfmUserPrawa& open(int holder, int kind = 1) {
        // The previous window goes first, before the globals and the loaded rights change
        // underneath it.
        window_.reset();
        // The globals carry the choice of holder to the module and the window. Kind 1 stands for
        // an operator and 2 for a profile.
        core::g().UserId = holder;
        core::g().RightsHolderKind = kind;
        // One module serves the whole test, so reopening replaces the window but keeps the module,
        // which then reads the rights again.
        if (!rights_) {
            rights_ = std::make_unique<core::TDM>(dm());
            core::setDM(rights_.get());
        }
        // The rights must be loaded before the window is shown, as its tree displays what the
        // module holds. FormShow is called by hand because the test never shows the window.
        rights_->LoadUserRights();
        window_ = std::make_unique<admin::TfmUserPrawa>(&menu_);
        window_->FormShow();
        return *window_;
    }
    // Calls the toggle directly, without a key event; toggleByKey takes the operator's route
    // through the tree's key handling.
    void press(int number) {
        window_->tvPrawa->setCurrentItem(window_->node(number));
        window_->ToggleSelectedRight();
    }
    // The holder's rights as the module holds them: "ID=level", by id.
    QStringList held() const {
        // Sorted, so a test does not depend on the order in which toggles added their rows.
        QStringList out;
        for (const core::TRightRow& r : rights_->Rights())
            out << r.idPrawa + u'=' + QString::number(r.nPrawo);
        out.sort();
        return out;
    }
    QStringList stored(int holder) { return storedOn(dm().IBDatabaseZORV(), holder); }
    // Takes the connection as an argument, so a test can also read what another station sees. A
    // row reads like "P_7200=1:*", that is id, level and letters, with null letters shown as empty
    // text.
    static QStringList storedOn(fb::Database& db, int holder) {
        return rows(
            db,
            QStringLiteral("SELECT TRIM(IDPRAWA) || '=' || NPRAWO || ':' || COALESCE(CPRAWO, '') FROM "
                           "PRAWA_USER WHERE IDUZ = CAST(:N AS INTEGER) ORDER BY IDPRAWA"),
            QString::number(holder));
    }

    // The tree's item chosen and toggled as the operator does it: Space.
    void toggleByKey(int number) {
        // The key acts on the current item, so the item has to be chosen first.
        window_->tvPrawa->setCurrentItem(window_->node(number));
        QTest::keyClick(window_->tvPrawa, Qt::Key_Space);
    }

    // Members are destroyed in reverse order, so the menu, which the window receives by pointer,
    // outlives it.
    QMenuBar menu_;
    std::unique_ptr<core::TDM> rights_;
    std::unique_ptr<admin::TfmUserPrawa> window_;
};

TEST_F(RightsWindow, AToggleChangesTheNodeAndOnlyThenItsParent) {
    // The numbers show the tree: 1000 is a group, 1100 is under it, and 1110 is under 1100.
    // Granting 1110 raises 1100 but not 1000. Withdrawing 2910 also withdraws 2900, unless 2920 is
    // still granted. A withdrawn right keeps its row with level 0.
    struct Case {
        const char* name;
        QStringList before; // granted rights before
        int pressed;
        QStringList after; // the holder's rows after
    } cases[] = {
        {"a third-level item raises its parent, not the group", {}, 1110, {"P_1100=1", "P_1110=1"}},
        {"a second-level node with children does nothing", {}, 1100, {}},
        {"a group toggles alone", {}, 1000, {"P_1000=1"}},
        {"a group is withdrawn alone",
         {"P_1000", "P_1100", "P_1110"},
         1000,
         {"P_1000=0", "P_1100=1", "P_1110=1"}},
        {"an item under a group raises the group", {}, 1200, {"P_1000=1", "P_1200=1"}},
        {"the last child withdrawn withdraws its second-level parent",
         {"P_2000", "P_2900", "P_2910"},
         2910,
         {"P_2000=1", "P_2900=0", "P_2910=0"}},
        {"a parent with another granted child stays",
         {"P_2900", "P_2910", "P_2920"},
         2910,
         {"P_2900=1", "P_2910=0", "P_2920=1"}},
        {"the last child directly under a group leaves the group",
         {"P_2000", "P_2400"},
         2400,
         {"P_2000=1", "P_2400=0"}},
        {"a further action has no parent to follow", {}, 101, {"P_101=1"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new holder for each case, so the rows of one case cannot reach the next.
        const int holder = addHolder(QStringLiteral("OP%1").arg(++n));
        for (const QString& id : c.before)
            addRight(holder, id, 1);
        admin::TfmUserPrawa& w = open(holder);
        // Checks that the tree shows the starting rights before anything is pressed. The node's
        // number is the id without "P_", so P_1110 is node 1110.
        for (const QString& id : c.before)
            EXPECT_TRUE(w.granted(w.node(id.mid(2).toInt()))) << id.toStdString();
        press(c.pressed);
        EXPECT_EQ(held(), c.after);
        // The module is reused by the next case, so the unsaved toggles are dropped here.
        rights_->RollbackRights();
    }
}

TEST_F(RightsWindow, EnterAndSpaceToggleTheSelectedItem) {
    admin::TfmUserPrawa& w = open(addHolder(QStringLiteral("JAN")));
    w.tvPrawa->setCurrentItem(w.node(7100));
    // Three toggles take the right on, off and on again. If just one of the keys did nothing, the
    // right would end up withdrawn.
    for (int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w.tvPrawa, &e);
    }
    EXPECT_TRUE(w.granted(w.node(7100)));
    // The group was raised by the first toggle and stays granted when its child is withdrawn in
    // between.
    EXPECT_TRUE(w.granted(w.node(7000)));
}

TEST_F(RightsWindow, CopyingGivesTheSameRowsAndKeepsThemThroughTheClosing) {
    const int source = addHolder(QStringLiteral("WZOR")), empty = addHolder(QStringLiteral("PUSTY"));
    const int holder = addHolder(QStringLiteral("JAN"));
    // The source mixes a granted right, one with level 0 and one that carries letters, so the copy
    // has to keep level and letters and not only the granted ids.
    addRight(source, QStringLiteral("P_7100"), 1);
    addRight(source, QStringLiteral("P_101"), 0, QStringLiteral("*"));
    addRight(source, QStringLiteral("P_DKARTOD"), 0, QStringLiteral("DP"));
    addRight(holder, QStringLiteral("P_7200"), 1);

    admin::TfmUserPrawa& w = open(holder);
    // The answer must be registered before the button is clicked, because the click opens the
    // dialog and waits for its result.
    ui().answerModal([&](QDialog& d) {
        auto& choice = static_cast<admin::TfmWyborUser&>(d);
        QStringList listed;
        // Three holders exist, so a list of two means that the one being edited was left out.
        for (choice.holders().first(); !choice.holders().eof(); choice.holders().next())
            listed << choice.holders().value(QStringLiteral("LOGUZ")).toString();
        EXPECT_EQ(listed.size(), 2) << listed.join(',').toStdString(); // not the holder himself
        EXPECT_TRUE(choice.holders().locate(QStringLiteral("IDUZ"), {source}));
        // The click closes the dialog, and its own result is then handed back, so the test does
        // not decide for the dialog whether the copy was accepted.
        choice.btnSkopiuj->click();
        return choice.result();
    });
    w.btnKopiuj->click();
    EXPECT_TRUE(w.granted(w.node(7100)));
    // The holder had this right before, so its absence shows that a copy replaces the rights and
    // does not add to them.
    EXPECT_FALSE(w.granted(w.node(7200)));
    w.accept();
    const QStringList copied = stored(holder);
    // Only checks that the source's rows are among the copied ones, since the closing adds rows
    // for the letter rights as well.
    for (const QString& row : stored(source))
        EXPECT_TRUE(copied.contains(row)) << row.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("P_7200=1:*")));

    // Copying from a holder without rows leaves none.
    open(holder);
    rights_->CopyRightsFrom(empty);
    EXPECT_TRUE(rights_->Rights().empty());
    // Drops the emptied set, so nothing is written by this part of the test.
    rights_->RollbackRights();
}

TEST_F(RightsWindow, ClosingStoresEveryLetterRightAndTheCatalogue) {
    // Longer than a catalogue line can hold and with an accelerator mark, so both the cutting and
    // the removal of "&" are tested. The stored text is 4 spaces of indentation and the 41
    // characters after the mark, 45 in all.
    const QString longCaption =
        QStringLiteral("&Wykaz kontrahentów z adresami, kontami i wszystkimi danymi dodatkowymi");
    QMenu* config = menu_.addMenu(QStringLiteral("KONFI&GURACJA"));
    // The tag ties a menu entry to its right: 1000 becomes P_1000 in the catalogue and 1110
    // becomes P_1110.
    core::SetMenuTag(config->menuAction(), 1000);
    core::SetMenuTag(config->addAction(longCaption), 1110);
    const int holder = addHolder(QStringLiteral("JAN"));
    // An outdated description that the closing must replace with the one from the catalogue.
    exec(QStringLiteral(
        "INSERT INTO PRAWA_ID (NR_PROGRAMU, IDPRAWA, OPIS) VALUES (2, 'P_101', 'stary opis')"));
    // Any non-empty value will do; it lets the test see that the closing clears the command.
    core::g().FormCommand = QStringLiteral("X");
    admin::TfmUserPrawa& w = open(holder);
    EXPECT_EQ(w.lbTytul->text(), QStringLiteral("JAN Nowak Jan"));
    EXPECT_FALSE(core::g().IsAdministrator); // the holder's own rights are shown
    // Only one letter right is edited. The others must be stored too, with level 0 and no letters,
    // so the expected list below is made from all the stored letter rights.
    w.letterEdits.value(QStringLiteral("P_DKONTA"))->setText(QStringLiteral("DPK"));
    w.accept();
    // The flag is false while the holder's rights are on show and has to be true again once the
    // window closes.
    EXPECT_TRUE(core::g().IsAdministrator);
    EXPECT_TRUE(core::g().FormCommand.isEmpty());

    QStringList expected;
    for (const QString& id : admin::TfmUserPrawa::StoredLetterRights())
        expected << id + (id == u"P_DKONTA" ? QStringLiteral("=0:DPK") : QStringLiteral("=0:"));
    expected.sort();
    EXPECT_EQ(stored(holder), expected);

    // Descriptions are the catalogue line's 45 characters (the test's rows come back trimmed).
    EXPECT_EQ(rows(dm().IBDatabaseZORV(),
                   QStringLiteral(
                       "SELECT IDPRAWA || '|' || OPIS FROM PRAWA_ID WHERE IDPRAWA IN ('P_1000', 'P_1110', "
                       "'P_101') ORDER BY IDPRAWA")),
              (QStringList{QStringLiteral("P_1000|KONFIGURACJA"),
                           QStringLiteral("P_101|KASOWANIE W RAPORCIE KASOWYM"),
                           QStringLiteral("P_1110|    ") + longCaption.mid(1, 41).trimmed()}));
}

// The toggles, a copy and the letters wait in memory while the window is
// open (another station sees none of them and no writing transaction stays
// open), and its own button writes them all.
TEST_F(RightsWindow, EditsWaitForTheClosingWhichWritesThemAll) {
    const int source = addHolder(QStringLiteral("WZOR")), holder = addHolder(QStringLiteral("JAN"));
    addRight(source, QStringLiteral("P_2000"), 1);
    addRight(source, QStringLiteral("P_2910"), 1, QStringLiteral("O"));
    addRight(holder, QStringLiteral("P_7000"), 1);
    addRight(holder, QStringLiteral("P_7200"), 1);
    const QStringList before = stored(holder);
    // A connection of its own plays the other station and sees only what has been committed.
    const auto station = secondConnection();

    admin::TfmUserPrawa& w = open(holder);
    // The holder has no row for 7100, so this toggle adds one with level 1 and letters "*". The
    // next withdraws 7200, which keeps its row with level 0, while the group 7000 stays granted.
    toggleByKey(7100);
    toggleByKey(7200);
    // Typed in lower case, yet "DP" is expected in the database, so the field must turn the
    // letters into capitals.
    QTest::keyClicks(w.letterEdits.value(QStringLiteral("P_DKONTA")), QStringLiteral("dp"));
    EXPECT_EQ(storedOn(*station, holder), before);
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
    QTest::mouseClick(w.btnWyjscie, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    QStringList expected{"P_7000=1:*", "P_7100=1:*", "P_7200=0:*"};
    for (const QString& id : admin::TfmUserPrawa::StoredLetterRights())
        expected << id + (id == u"P_DKONTA" ? QStringLiteral("=0:DP") : QStringLiteral("=0:"));
    expected.sort();
    EXPECT_EQ(storedOn(*station, holder), expected);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();

    // A copy replaces the rows, first in memory, then in the database.
    open(holder);
    ui().answerModal([&](QDialog& d) {
        auto& choice = static_cast<admin::TfmWyborUser&>(d);
        EXPECT_TRUE(choice.holders().locate(QStringLiteral("IDUZ"), {source}));
        QTest::mouseClick(choice.btnSkopiuj, Qt::LeftButton);
        return choice.result();
    });
    // The handler registered above answers the dialog that this click opens. The rows of the 7000
    // group must be gone afterwards, as the source has none.
    QTest::mouseClick(window_->btnKopiuj, Qt::LeftButton);
    // A toggle on top of the unsaved copy: 2920 is granted and raises 2900, which the source did
    // not have. The letters "O" on 2910 must come through unchanged.
    toggleByKey(2920);
    // The other station still sees the rows of the first closing, so neither the copy nor the
    // toggle has been written yet.
    EXPECT_EQ(storedOn(*station, holder), expected);
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
    QTest::mouseClick(window_->btnWyjscie, Qt::LeftButton);
    expected = QStringList{"P_2000=1:*", "P_2900=1:*", "P_2910=1:O", "P_2920=1:*"};
    for (const QString& id : admin::TfmUserPrawa::StoredLetterRights())
        expected << id + QStringLiteral("=0:");
    expected.sort();
    EXPECT_EQ(storedOn(*station, holder), expected);
    // What the module holds is what was written, keys included.
    open(holder);
    EXPECT_EQ(held().size(), expected.size());
}

// The closing writes every change in one save: when another station holds
// one of the rows past the lock timeout, none is written and the operator
// is told why.
TEST_F(RightsWindow, AClosingThatCannotWriteEveryChangeWritesNone) {
    const int holder = addHolder(QStringLiteral("JAN"));
    // The rows exist beforehand, so both toggles below become updates of stored rows: 7100 from 0
    // to 1 and 7200 from 1 to 0.
    addRight(holder, QStringLiteral("P_7000"), 1);
    addRight(holder, QStringLiteral("P_7100"), 0);
    addRight(holder, QStringLiteral("P_7200"), 1);
    const QStringList before = stored(holder);

    admin::TfmUserPrawa& w = open(holder);
    toggleByKey(7100);
    toggleByKey(7200);
    const auto station = secondConnection();
    fb::Transaction lock(*station);
    lock.start();
    // The uncommitted update locks the row of P_7200 alone. The change to P_7100 could be written
    // by itself, so finding it unwritten shows that the whole save was undone.
    fb::execute(
        *station, lock,
        QStringLiteral("UPDATE PRAWA_USER SET OPERATOR = 'INNY' WHERE IDUZ = :H AND IDPRAWA = 'P_7200'"),
        {{QStringLiteral("H"), holder}});
    // The click returns only after the wait for the locked row has failed, as the lock is still
    // held at this point.
    QTest::mouseClick(w.btnWyjscie, Qt::LeftButton);
    // Ends the other station's own change, so that the read below shows the committed rows and not
    // its "INNY" edit.
    lock.rollback();
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(storedOn(*station, holder), before);
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
}

TEST_F(RightsWindow, AProfileIsNamedInTheTitleAndCopiesFromProfiles) {
    const int profile = addHolder(QStringLiteral("KASJER"), 1);
    addHolder(QStringLiteral("MAGAZYN"), 1);
    addHolder(QStringLiteral("JAN"));
    // Kind 2 makes the window treat the holder as a profile, so the title carries PROFIL and its
    // name instead of a login and a person's name.
    admin::TfmUserPrawa& w = open(profile, 2);
    EXPECT_EQ(w.lbTytul->text(), QStringLiteral("PROFIL:KASJER"));
    ui().answerModal([&](QDialog& d) {
        auto& choice = static_cast<admin::TfmWyborUser&>(d);
        // Of the two profiles and one operator, only MAGAZYN may be offered: the edited profile is
        // left out, and so is the operator JAN.
        EXPECT_EQ(choice.holders().recordCount(), 1);
        EXPECT_EQ(choice.holders().value(QStringLiteral("PROFIL")).toString(), QStringLiteral("MAGAZYN"));
        // Leaves the dialog without copying, since only the list matters here.
        return static_cast<int>(QDialog::Rejected);
    });
    w.btnKopiuj->click();
}

} // namespace
