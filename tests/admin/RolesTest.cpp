// The roles window as the administrator drives it: the listed roles, the
// rights per table read back from the server, grants and revokes for one
// table and for the marked ones, refused role names; and a grant made by a
// member of the administrator role who is not the server administrator.
#include "admin/roles/Roles.h"
#include "admin/windows/fROLE.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using Kind = core::ScriptedInteraction::Kind;

namespace {

// Compares two views of the same rights: the ticks the roles window shows and the letters the
// server keeps in RDB$USER_PRIVILEGES. The helpers work the window through real mouse and key
// events, in a fixed order: chooseRole() loads the tables, enterOn() opens the panel for one of
// them, then boxes or marks are set and a button pressed. ROLA_KSIEGOWA starts without rights on
// the tables tested, so what privileges() finds there comes from the test.
class RolesTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE ROLE ROLA_KSIEGOWA"));
    }
    // The letters and grant options the server holds for the role on the table.
    QString privileges(const QString& role, const QString& table, bool withOption = false) {
        QStringList letters = fb::readNames(
            dm().IBDatabaseZORV(),
            QStringLiteral("SELECT TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES WHERE TRIM(RDB$USER) = :R "
                           "AND TRIM(RDB$RELATION_NAME) = :T AND RDB$USER_TYPE = 13 ") +
                (withOption ? QStringLiteral("AND RDB$GRANT_OPTION = 1 ") : QString()) +
                QStringLiteral("ORDER BY 1"),
            {{QStringLiteral("R"), fb::Value(role)}, {QStringLiteral("T"), fb::Value(table)}});
        return letters.join(QString());
    }
    // An ASSERT in a helper leaves just the helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    static void chooseRole(admin::TfmROLE& w, const QString& role) {
        const auto found = w.DBGrid2->findItems(role, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << role.toStdString();
        w.DBGrid2->setCurrentItem(found.first());
        // The item is scrolled into view and the events are handled first, since the click needs
        // its place as drawn now. Item views take mouse events on their viewport, in its
        // coordinates.
        w.DBGrid2->scrollToItem(found.first());
        QCoreApplication::processEvents();
        const QRect r = w.DBGrid2->visualItemRect(found.first());
        ASSERT_TRUE(r.isValid()) << role.toStdString();
        QTest::mouseClick(w.DBGrid2->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w.DBGrid2->viewport(), Qt::LeftButton, {}, r.center());
        // Rows in the table list show that the double click took effect.
        ASSERT_GT(w.DBGrid1->rowCount(), 0) << role.toStdString();
    }
    // The column is a parameter because the lists differ: the name stands in column 0 of DBGrid1
    // and in column 1 of GridLista, after the mark. Returns -1 when the table is not listed.
    static int rowOf(QTableWidget* grid, int column, const QString& table) {
        for (int i = 0; i < grid->rowCount(); ++i)
            if (grid->item(i, column)->text() == table) return i;
        return -1;
    }
    // Enter on the table's row of the list.
    static void enterOn(admin::TfmROLE& w, const QString& table) {
        const int row = rowOf(w.DBGrid1, 0, table);
        ASSERT_GE(row, 0) << table.toStdString();
        // Enter acts on the current row, so that is set first.
        w.DBGrid1->setCurrentCell(row, 0);
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    }
    // A click on the table's mark in the panel's list.
    static void clickMark(admin::TfmROLE& w, const QString& table) {
        const int row = rowOf(w.GridLista, 1, table);
        ASSERT_GE(row, 0) << table.toStdString();
        QTableWidgetItem* mark = w.GridLista->item(row, 0);
        w.GridLista->scrollToItem(mark);
        QCoreApplication::processEvents();
        QTest::mouseClick(w.GridLista->viewport(), Qt::LeftButton, {},
                          w.GridLista->visualItemRect(mark).center());
    }
    // One digit for each of the four right columns, 1 for a tick: "1010" after SELECT and INSERT
    // were granted. An absent table gives "brak", which no row of digits can equal.
    static QString ticks(admin::TfmROLE& w, const QString& table) {
        const int row = rowOf(w.DBGrid1, 0, table);
        if (row < 0) return QStringLiteral("brak");
        QString t;
        for (int c = 1; c <= 4; ++c)
            t += w.DBGrid1->item(row, c)->checkState() == Qt::Checked ? u'1' : u'0';
        return t;
    }
    // Sets all four boxes, so nothing the panel took over from the table's row is left in them.
    static void setBoxes(admin::TfmROLE& w, bool sel, bool upd, bool ins, bool del) {
        w.cbSel->setChecked(sel);
        w.cbUpd->setChecked(upd);
        w.cbIns->setChecked(ins);
        w.cbDel->setChecked(del);
    }
};

TEST_F(RolesTest, GrantsStartWithARevokeAndShowWhatTheServerHolds) {
    admin::TfmROLE w;
    w.show();
    QStringList roles;
    for (int i = 0; i < w.DBGrid2->count(); ++i)
        roles << w.DBGrid2->item(i)->text();
    // Of the two fixed roles the starting one is left out of the list, while ADMINISTRATOR is
    // listed but cannot be edited.
    EXPECT_FALSE(roles.contains(QStringLiteral("ROLA_STARTOWA")));
    EXPECT_TRUE(roles.contains(QStringLiteral("ADMINISTRATOR")));
    EXPECT_TRUE(roles.contains(QStringLiteral("ROLA_KSIEGOWA")));

    // The administrator role's rights are not edited here.
    ASSERT_NO_FATAL_FAILURE(chooseRole(w, QStringLiteral("ADMINISTRATOR")));
    ASSERT_NO_FATAL_FAILURE(enterOn(w, QStringLiteral("KARTOD")));
    // isVisibleTo() asks whether the panel would show within the window, whatever the state of the
    // window itself.
    EXPECT_FALSE(w.PanelWybor->isVisibleTo(&w));

    ASSERT_NO_FATAL_FAILURE(chooseRole(w, QStringLiteral("ROLA_KSIEGOWA")));
    EXPECT_EQ(ticks(w, QStringLiteral("KARTOD")), QStringLiteral("0000"));
    // Work tables show every right for a role of the users' own.
    EXPECT_EQ(ticks(w, QStringLiteral("TEMP_TRAWYN")), QStringLiteral("1111"));
    // The server holds nothing here although the row shows "1111": for work tables the ticks
    // follow a rule and are not read from the privileges.
    EXPECT_EQ(privileges(QStringLiteral("ROLA_KSIEGOWA"), QStringLiteral("TEMP_TRAWYN")), QString());

    ASSERT_NO_FATAL_FAILURE(enterOn(w, QStringLiteral("KARTOD")));
    ASSERT_TRUE(w.PanelWybor->isVisibleTo(&w));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("KARTOD"));
    setBoxes(w, true, false, true, false);
    QTest::mouseClick(w.btnGrantTabela, Qt::LeftButton);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(privileges(QStringLiteral("ROLA_KSIEGOWA"), QStringLiteral("KARTOD")), QStringLiteral("IS"));
    // The same question limited to rights with the grant option. An empty answer means the role
    // may use its rights but not pass them on.
    EXPECT_EQ(privileges(QStringLiteral("ROLA_KSIEGOWA"), QStringLiteral("KARTOD"), true), QString())
        << "no grant option";
    EXPECT_EQ(ticks(w, QStringLiteral("KARTOD")), QStringLiteral("1010"));
    EXPECT_FALSE(w.PanelWybor->isVisibleTo(&w));

    // The boxes come from the row; an unchecked box is taken away.
    ASSERT_NO_FATAL_FAILURE(enterOn(w, QStringLiteral("KARTOD")));
    EXPECT_TRUE(w.cbSel->isChecked());
    EXPECT_TRUE(w.cbIns->isChecked());
    // The panel grants the whole set anew: the old rights are revoked, then the checked ones
    // given. "IS" with INSERT unchecked therefore becomes "S"; a bare GRANT SELECT would have left
    // INSERT in place.
    w.cbIns->setChecked(false);
    QTest::mouseClick(w.btnGrantTabela, Qt::LeftButton);
    EXPECT_EQ(privileges(QStringLiteral("ROLA_KSIEGOWA"), QStringLiteral("KARTOD")), QStringLiteral("S"));

    // No box checked only revokes.
    ASSERT_NO_FATAL_FAILURE(enterOn(w, QStringLiteral("KARTOD")));
    setBoxes(w, false, false, false, false);
    QTest::mouseClick(w.btnGrantTabela, Qt::LeftButton);
    EXPECT_EQ(privileges(QStringLiteral("ROLA_KSIEGOWA"), QStringLiteral("KARTOD")), QString());

    // The marked tables of the list, then a revoke of one right from them.
    ASSERT_NO_FATAL_FAILURE(enterOn(w, QStringLiteral("KARTOD")));
    // SELECT, UPDATE and DELETE, which privileges() returns sorted as "DSU".
    setBoxes(w, true, true, false, true);
    clickMark(w, QStringLiteral("KARTOD"));
    clickMark(w, QStringLiteral("BENEF"));
    ui().answer(core::Answer::Yes);
    QTest::mouseClick(w.btnGrantLista, Qt::LeftButton);
    for (const QString& t : {QStringLiteral("KARTOD"), QStringLiteral("BENEF")})
        EXPECT_EQ(privileges(QStringLiteral("ROLA_KSIEGOWA"), t), QStringLiteral("DSU")) << t.toStdString();
    // A table that was not marked gets nothing, though it is in the same list.
    EXPECT_EQ(privileges(QStringLiteral("ROLA_KSIEGOWA"), QStringLiteral("ZAPLATY")), QString());

    ASSERT_NO_FATAL_FAILURE(enterOn(w, QStringLiteral("KARTOD")));
    // For the revoke the checked boxes name what is taken away, and the other rights stay: "DSU"
    // less UPDATE leaves "DS".
    setBoxes(w, false, true, false, false);
    QTest::mouseClick(w.btnPlus, Qt::LeftButton);
    // No mark is left after this, so the next click marks BENEF alone. KARTOD keeping "DSU" below
    // confirms it.
    QTest::mouseClick(w.btnMinus, Qt::LeftButton);
    clickMark(w, QStringLiteral("BENEF"));
    ui().answer(core::Answer::Yes);
    QTest::mouseClick(w.btnRevokeLista, Qt::LeftButton);
    EXPECT_EQ(privileges(QStringLiteral("ROLA_KSIEGOWA"), QStringLiteral("BENEF")), QStringLiteral("DS"));
    EXPECT_EQ(privileges(QStringLiteral("ROLA_KSIEGOWA"), QStringLiteral("KARTOD")), QStringLiteral("DSU"));
    // Two questions, one for the grant and one for the revoke on the marked tables. The button for
    // a single table asks nothing.
    EXPECT_EQ(ui().texts(Kind::Question),
              (QStringList{QStringLiteral("Przypisać ustawienia do zaznaczonych tabel"),
                           QStringLiteral("Przypisać ustawienia do zaznaczonych tabel")}));
}

TEST_F(RolesTest, NewRoleNamesAreIdentifiersOnly) {
    admin::TfmROLE w;
    // Counts on the server at each call, so a role that was created but not listed would still be
    // noticed.
    const auto roleCount = [this] {
        return fb::readRow(dm().IBDatabaseZORV(), QStringLiteral("SELECT COUNT(*) FROM RDB$ROLES"))
            ->at(0)
            .toInt();
    };
    const qint64 before = roleCount();
    // A blank, a double quote and a whole statement in the name. Each is refused with one message
    // and leaves the count of roles as it was.
    for (const char* name : {"ZLA ROLA", "ZLA\"ROLA", "X'; DROP TABLE KARTOD; --"}) {
        ui().clear();
        ui().answerInput(QString::fromLatin1(name));
        QTest::mouseClick(w.btnNowaRola, Qt::LeftButton);
        EXPECT_EQ(ui().messages().size(), 1) << name;
        EXPECT_EQ(roleCount(), before) << name;
    }
    ui().clear();
    // An empty optional stands for a cancelled input box, unlike an empty name that was confirmed.
    ui().answerInput(std::nullopt);
    QTest::mouseClick(w.btnNowaRola, Qt::LeftButton);
    EXPECT_EQ(roleCount(), before);

    ui().answerInput(QStringLiteral("rola_magazyn"));
    QTest::mouseClick(w.btnNowaRola, Qt::LeftButton);
    EXPECT_TRUE(ui().messages().isEmpty());
    // The name typed in small letters is stored in capitals, and the open window lists the new
    // role without being reopened.
    EXPECT_EQ(w.DBGrid2->findItems(QStringLiteral("ROLA_MAGAZYN"), Qt::MatchExactly).size(), 1);
    EXPECT_EQ(ui().texts(Kind::Input).first(), QStringLiteral("Nazwa nowej roli"));
}

// Firebird 3 does not let a member use his role's grant option: a grant by an
// administrator who is not the server administrator is refused, although the
// role holds every right on the table with the grant option. The window then
// shows the server's text and grants nothing.
TEST_F(RolesTest, MemberOfTheAdministratorRoleIsRefusedWithTheServersText) {
    // Makes sure the role does hold the five rights with the grant option. Otherwise the refusal
    // below could come from a missing right.
    EXPECT_EQ(privileges(QStringLiteral("ADMINISTRATOR"), QStringLiteral("KARTOD"), true),
              QStringLiteral("DIRSU"));
    exec(QStringLiteral("GRANT ADMINISTRATOR TO KIEROWNIK"));
    fb::Database db;
    // A second connection, opened as the member with the role named at login. The fixture's own
    // connection stays as it is and is used for the final check.
    db.attach(dbPath(),
              fb::ConnectParams{QStringLiteral("KIEROWNIK"), QString(), QStringLiteral("ADMINISTRATOR")});
    // Confirms that the role is active on the new connection; without that the refusal would say
    // nothing about the role.
    EXPECT_EQ(fb::readNames(db, QStringLiteral("SELECT TRIM(CURRENT_ROLE) FROM RDB$DATABASE")),
              QStringList{QStringLiteral("ADMINISTRATOR")});
    // Stays empty if the grant goes through, and then the check for the server's text fails.
    QString refusal;
    try {
        // The statement goes straight to the server over the member's connection, with no window
        // in between.
        fb::execute(db, QStringLiteral("GRANT SELECT,INSERT ON \"KARTOD\" TO \"ROLA_KSIEGOWA\""));
    } catch (const fb::Error& e) {
        refusal = e.text();
    }
    EXPECT_TRUE(refusal.contains(QStringLiteral("GRANT privileges"))) << refusal.toStdString();
    EXPECT_EQ(privileges(QStringLiteral("ROLA_KSIEGOWA"), QStringLiteral("KARTOD")), QString());
}

TEST(RoleRules, WorkTablesFixedRolesAndNames) {
    // The underscore belongs to the prefix: T_PIZZW and TEMP_TRAWYN are work tables, TEMPO is not.
    // TSTANMAG1 counts but TSTANMAG2 does not, so there the last digit matters.
    for (const auto& [table, work] :
         {std::pair{"TEMP_TRAWYN", true}, std::pair{"T_PIZZW", true}, std::pair{"TSTANMAG1", true},
          std::pair{"TFIFOMAG", true}, std::pair{"KARTOD", false}, std::pair{"TSTANMAG2", false},
          std::pair{"TEMPO", false}})
        EXPECT_EQ(admin::IsWorkTable(QString::fromLatin1(table)), work) << table;
    // Letter case and a trailing blank are ignored when a fixed role is recognised.
    EXPECT_TRUE(admin::IsFixedRole(QStringLiteral("administrator")));
    EXPECT_TRUE(admin::IsFixedRole(QStringLiteral("ROLA_STARTOWA ")));
    EXPECT_FALSE(admin::IsFixedRole(QStringLiteral("ROLA_SELECT")));
    // The fields run select, update, insert, delete. The one that is false drops out together with
    // its comma.
    EXPECT_EQ((admin::RightsChoice{true, false, true, true}.text()), QStringLiteral("SELECT,INSERT,DELETE"));
    // An empty text means the name is accepted. A digit is allowed inside the name but not as its
    // first character.
    EXPECT_TRUE(admin::RoleNameRefusal(QStringLiteral("ROLA_1")).isEmpty());
    EXPECT_FALSE(admin::RoleNameRefusal(QStringLiteral("1ROLA")).isEmpty());
}

} // namespace
