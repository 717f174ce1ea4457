// "Wybór pracownika" as the account editor's person buttons show it: the
// persons of the year's cost accounts filtered by a typed code or name, and
// the employees of a personnel database of the test's own.
#include "masterdata/PersonPicker.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "masterdata/windows/fSzukPracWbazieSQL.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/masterdata/MasterDataFixture.h"
#include "tests/support/typing/Typing.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <gtest/gtest.h>

namespace mdtest {
namespace {

using masterdata::TfmSzukPracWbazieSQL;

// Each test starts from four cost account rows whose persons sit in slot 2, with code 8 already
// chosen. The dialog's part is queued with answerModal first, then Pokaz opens the window and the
// queued lambda drives it. What the lambda saw is copied into locals and compared after Pokaz
// returns.
class PersonPick : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        core::Globals& g = core::g();
        g.ActiveYear = QString::number(QDate::currentDate().year());
        // The table name carries the year, so ActiveYear has to be set before any statement on it
        // is built.
        const QString table = QStringLiteral("KONTA") + g.ActiveYear;
        // The first arg fills %1 with the table and the second fills both %2 places, so i = 2 adds
        // OSOBA2 and KOD2.
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("ALTER TABLE %1 ADD OSOBA%2 VARCHAR(55), ADD KOD%2 INTEGER")
                     .arg(table)
                     .arg(i));
        // Account 201 holds code 5 just as 501 does, yet Nowicki Adam is in no expected list, not
        // even the unfiltered one. He is there to show that the list does not take in every
        // account with a person.
        const char* rows[][3] = {{"501", "Nowak Anna", "5"},
                                 {"502", "Kowalski Jan", "8"},
                                 {"503", "Nowakowski Piotr", "15"},
                                 {"201", "Nowicki Adam", "5"}};
        for (const auto& r : rows)
            exec(QStringLiteral("INSERT INTO %1 (KONTO, NAZWA, OSOBA2, KOD2) VALUES ('%2', 'x', '%3', %4)")
                     .arg(table, QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2])));
        // Matches the 2 in OSOBA2 and KOD2, the only slot the rows above fill.
        g.SharedNumber = 2;
        // Kowalski's code serves twice: the list must open on it, and leaving without a choice
        // must keep it.
        g.ChosenContractorCode = 8;
        // No person has this name, so a PickResult written by mistake shows up at once.
        g.PickResult = QStringLiteral("przed");
        // Starts the tests without a personnel database. A test that needs one stores its path
        // over this empty value or enters it through the popup.
        core::ParamStore().WriteGlobalValue(QStringLiteral("BazaKADROWA"), QStringLiteral("KADRY"), QString(),
                                            core::KindString);
    }
    // A personnel database of the test's own, made by its owner.
    QString personnelDatabase(const QStringList& statements) {
        // The file lies in the fixture's folder. The Database object is local and ends with this
        // function, so a caller is left with the path alone.
        QString path = folder() + QStringLiteral("KADRY.FDB");
        fb::Database hr;
        fb::CreateParams p;
        p.user = QStringLiteral("SYSDBA");
        hr.create(path, p);
        // Run in list order, so a table has to come before its view and its rows.
        for (const QString& sql : statements)
            fb::execute(hr, sql);
        return path;
    }
    // Gives one string per grid row, such as "5 Nowak Anna", in the order displayed, so a
    // comparison checks the order too. It reads KOD, which suits the account list; the personnel
    // list is numbered by NR_AKT and is read by its own loops.
    static QStringList shown(QDialog& d) {
        QTableView* grid = typing::gridOf(&d);
        QStringList l;
        for (int r = 0; r < typing::rowCount(grid); ++r)
            l << typing::cellText(grid, r, QStringLiteral("KOD")) + u' ' +
                     typing::cellText(grid, r, QStringLiteral("NAZWISKO"));
        return l;
    }
};

TEST_F(PersonPick, TheFilterSelectsTheSlotsCodeOrAPartOfItsName) {
    struct Case {
        const char* typed;
        QStringList rows;
    };
    // A number is compared with the whole code: 5 finds Nowak but not Nowakowski, whose code is
    // 15. Letters match a part of the name in either case, so nowak finds both of them but not
    // Kowalski.
    const Case cases[] = {
        {"", {"5 Nowak Anna", "8 Kowalski Jan", "15 Nowakowski Piotr"}},
        {"5", {"5 Nowak Anna"}},
        {"nowak", {"5 Nowak Anna", "15 Nowakowski Piotr"}},
        // Typed text is a value, never a part of the statement.
        {"x' OR 1=1 --", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList rows;
        // The reply must be queued before Pokaz, because the dialog takes control until it is
        // closed. F2 leads to the filter field and Enter applies what was typed.
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            typing::activate(&d);
            typing::press(Qt::Key_F2, {}, &d);
            typing::type(QString::fromUtf8(c.typed));
            typing::enter(&d);
            rows = shown(d);
            typing::pressButton(QStringLiteral("&Wyjscie"), &d);
        }));
        TfmSzukPracWbazieSQL::Pokaz();
        EXPECT_EQ(rows, c.rows);
        // A filter that finds nobody gives an empty list without any message.
        EXPECT_EQ(ui().messages(), QStringList());
        // Leaving with the exit keeps what the caller set.
        EXPECT_EQ(core::g().ChosenContractorCode, 8);
        EXPECT_EQ(core::g().PickResult, QStringLiteral("przed"));
    }
}

TEST_F(PersonPick, TheListOpensOnTheSlotsPersonAndEnterChoosesIt) {
    int openedOn = 0;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        // Read before any key is pressed, so it shows where the list opened by itself: on code 8
        // from SetUp, the second row and not the first.
        openedOn =
            static_cast<TfmSzukPracWbazieSQL&>(d).picker().accounts().value(QStringLiteral("KOD")).toInt();
        // Focus has to be in the grid for Down to move from row 8 to row 15 and for Enter to
        // choose there instead of applying the filter.
        typing::gridOf(&d)->setFocus();
        typing::press(Qt::Key_Down, {}, &d);
        typing::enter(&d);
    }));
    TfmSzukPracWbazieSQL::Pokaz();
    EXPECT_EQ(openedOn, 8);
    EXPECT_EQ(core::g().ChosenContractorCode, 15);
    EXPECT_EQ(core::g().PickResult, QStringLiteral("Nowakowski Piotr"));
}

// SetUp stored an empty path, so ticking the box has no database to turn to: the account list
// stays and no message appears.
TEST_F(PersonPick, WithoutAPathShowingAllChangesNothing) {
    QStringList before, after;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        before = shown(d);
        static_cast<TfmSzukPracWbazieSQL&>(d).cbAll()->click();
        after = shown(d);
        typing::pressButton(QStringLiteral("&Wyjscie"), &d);
    }));
    TfmSzukPracWbazieSQL::Pokaz();
    EXPECT_EQ(after, before);
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(PersonPick, OnlyAnAdministratorSetsThePathOfThePersonnelDatabase) {
    // The ordinary user goes first and the administrator second, so the path checked after the
    // loop can only come from the administrator's pass.
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin);
        core::g().IsAdministrator = admin;
        bool offered = false;
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            typing::activate(&d);
            QMenu* popup = static_cast<TfmSzukPracWbazieSQL&>(d).popup();
            offered = popup != nullptr;
            // The first action asks for the path and so uses up the input reply queued below.
            if (popup) popup->actions().first()->trigger();
            typing::pressButton(QStringLiteral("&Wyjscie"), &d);
        }));
        // Queued in both passes on purpose. The administrator's pass consumes it and leaves 0
        // pending; the other pass never asks and leaves 1.
        ui().answerInput(QStringLiteral("srv:/kadry/KADRY.FDB"));
        TfmSzukPracWbazieSQL::Pokaz();
        EXPECT_EQ(offered, admin);
        EXPECT_EQ(ui().pendingReplies(), admin ? 0 : 1);
        // Drops the reply the first pass left over. Otherwise the second pass would begin with
        // two, use one and end with 1 pending instead of 0.
        ui().clear();
    }
    EXPECT_EQ(masterdata::PersonnelDatabasePath(), QStringLiteral("srv:/kadry/KADRY.FDB"));
}

TEST_F(PersonPick, ShowingAllListsThePersonnelDatabase) {
    // The doubled quote in the last INSERT is SQL's way of writing one, so the stored surname is
    // O'Brien.
    const QString path =
        personnelDatabase({"CREATE TABLE PRAC (NR_AKT INTEGER, NAZWISKO VARCHAR(40), IMIE VARCHAR(30))",
                           "CREATE VIEW VKIP_PRAC AS SELECT NR_AKT, NAZWISKO, IMIE FROM PRAC",
                           "INSERT INTO PRAC VALUES (40, 'Wiśniewska', 'Ola')",
                           "INSERT INTO PRAC VALUES (41, 'Kowalczyk', 'Piotr')",
                           "INSERT INTO PRAC VALUES (42, 'O''Brien', 'Sean')"});
    // Replaces the empty path from SetUp before the dialog opens.
    core::ParamStore().WriteGlobalValue(QStringLiteral("BazaKADROWA"), QStringLiteral("KADRY"), path,
                                        core::KindString);
    QStringList all, filtered, quoted;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        static_cast<TfmSzukPracWbazieSQL&>(d).cbAll()->click();
        QTableView* grid = typing::gridOf(&d);
        for (int r = 0; r < typing::rowCount(grid); ++r)
            all << typing::cellText(grid, r, QStringLiteral("NR_AKT")) + u' ' +
                       typing::cellText(grid, r, QStringLiteral("NAZWISKO"));
        typing::press(Qt::Key_F2, {}, &d);
        // Written in small letters and with a Polish one, so it finds Wiśniewska only if case is
        // ignored and the ś reaches the database intact.
        typing::type(QStringLiteral("wiś"));
        typing::enter(&d);
        for (int r = 0; r < typing::rowCount(grid); ++r)
            filtered << typing::cellText(grid, r, QStringLiteral("NAZWISKO"));
        // A quote typed into the filter is a letter of the name like any other.
        typing::press(Qt::Key_F2, {}, &d);
        // The field still holds the previous filter, hence retype and not type.
        typing::retype(QStringLiteral("O'Brien"));
        typing::enter(&d);
        for (int r = 0; r < typing::rowCount(grid); ++r)
            quoted << typing::cellText(grid, r, QStringLiteral("NAZWISKO"));
        // Narrows the list to Wiśniewska again, so that the button below has only her row to
        // choose.
        typing::press(Qt::Key_F2, {}, &d);
        typing::retype(QStringLiteral("wiś"));
        typing::enter(&d);
        typing::pressButton(QStringLiteral("wybór &Pracownika"), &d);
    }));
    TfmSzukPracWbazieSQL::Pokaz();
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(all, (QStringList{"40 Wiśniewska", "41 Kowalczyk", "42 O'Brien"}));
    EXPECT_EQ(filtered, QStringList{"Wiśniewska"});
    EXPECT_EQ(quoted, QStringList{"O'Brien"});
    // For an employee the NR_AKT takes the place of the account's code, and the result joins
    // surname and first name with a space.
    EXPECT_EQ(core::g().ChosenContractorCode, 40);
    EXPECT_EQ(core::g().PickResult, QStringLiteral("Wiśniewska Ola"));
}

// Under HrDatabaseAsAdministrator every login opens the personnel database
// with the account the administrator set for it; its password is kept sealed
// among the secrets, never in the settings or in anything shown.
TEST_F(PersonPick, UnderTheOptionEveryLoginUsesThePersonnelAccountSetForIt) {
    // The name column shows who is connected.
    const QString path = personnelDatabase({"CREATE TABLE PRAC (NR_AKT INTEGER, NAZWISKO VARCHAR(40))",
                                            "CREATE VIEW VKIP_PRAC AS SELECT NR_AKT, NAZWISKO, "
                                            "CAST(CURRENT_USER AS VARCHAR(31)) AS IMIE FROM PRAC",
                                            "INSERT INTO PRAC VALUES (40, 'Wiśniewska')",
                                            "GRANT SELECT ON VKIP_PRAC TO PUBLIC"});
    // Held in one variable because the same text is entered, expected back in the connection
    // parameters, and then searched for in the places where it must not appear.
    const QString secret = QStringLiteral("Kadry#2024x");
    // Has to be on before the popup is used: the action then asks for three things, where a single
    // reply was enough in the path test above.
    core::setProfileOption(QStringLiteral("HrDatabaseAsAdministrator"), true);
    // The administrator sets the path, the account and its password from the list's popup.
    core::g().IsAdministrator = true;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        static_cast<TfmSzukPracWbazieSQL&>(d).popup()->actions().first()->trigger();
        typing::pressButton(QStringLiteral("&Wyjscie"), &d);
    }));
    // Replies are handed out in the order queued, so these three must follow the order of the
    // questions: path, account, password.
    ui().answerInput(path);
    ui().answerInput(QStringLiteral("KADRY_ADM"));
    ui().answerInput(secret);
    TfmSzukPracWbazieSQL::Pokaz();
    // If a question was not asked, the account or password was never stored and the rest would
    // prove nothing.
    ASSERT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(masterdata::PersonnelAccount(), QStringLiteral("KADRY_ADM"));

    struct Case {
        bool option;
        const char* connectedAs;
    };
    for (const Case& c : {Case{true, "KADRY_ADM"}, Case{false, "JAN"}}) {
        SCOPED_TRACE(c.option);
        core::setProfileOption(QStringLiteral("HrDatabaseAsAdministrator"), c.option);
        // Back to an ordinary login, since the stored account must serve people who could not have
        // set it.
        core::g().IsAdministrator = false;
        core::g().DbUserName = QStringLiteral("JAN");
        core::g().LoginPassword = QStringLiteral("haslo-jana");
        // The list can only reveal the user name, so the password is compared here on the
        // parameters themselves.
        const fb::ConnectParams params = masterdata::PersonnelConnectParams(dm());
        EXPECT_EQ(params.password, c.option ? secret : QStringLiteral("haslo-jana"));
        QString shownUser;
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            typing::activate(&d);
            static_cast<TfmSzukPracWbazieSQL&>(d).cbAll()->click();
            shownUser = typing::cellText(typing::gridOf(&d), 0, QStringLiteral("IMIE"));
            typing::pressButton(QStringLiteral("&Wyjscie"), &d);
        }));
        TfmSzukPracWbazieSQL::Pokaz();
        EXPECT_EQ(shownUser, QString::fromLatin1(c.connectedAs));
    }

    // Sealed where it is kept, and nowhere else.
    const QList<fb::Value> sealed = fb::readColumn(
        dm().IBDatabaseZORV(), QStringLiteral("SELECT WARTOSC FROM SEKRETY WHERE TABELA = 'KADRY'"));
    // front() below needs a row, and exactly one shows that the password was stored once.
    ASSERT_EQ(sealed.size(), 1);
    EXPECT_TRUE(sealed.front().toString().startsWith(QStringLiteral("S1:")));
    EXPECT_FALSE(sealed.front().toString().contains(secret));
    // CONTAINING finds the text anywhere in a value and ignores case, so a password embedded in a
    // longer setting would be counted as well.
    EXPECT_EQ(fb::readColumn(dm().IBDatabaseZORV(),
                             QStringLiteral("SELECT COUNT(*) FROM PARAMETRY WHERE PSTRING CONTAINING :S"),
                             {{QStringLiteral("S"), secret}})
                  .front()
                  .toInt(),
              0);
    // The log holds what the dialogs displayed, so both the text and the caption of each entry are
    // searched.
    for (const auto& entry : ui().log())
        EXPECT_FALSE(entry.text.contains(secret) || entry.caption.contains(secret));
    core::setProfileOption(QStringLiteral("HrDatabaseAsAdministrator"), false);
}

} // namespace
} // namespace mdtest
