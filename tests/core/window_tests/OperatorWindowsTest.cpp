// The operator list and the operator dialog without the server: the lists
// and their filters, the profile panel, the rights button's refusals, the
// rights history, and the dialog's checks before any account is touched.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/users/dDM.h"
#include "core/windows/fNowUzyt.h"
#include "core/windows/fUserLista.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Catalogue.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/TestDb.h"
#include "ui/fViewQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

using schematest::rows;

// Exercises the operator list, its profile tab and the operator dialog on a test database, with no
// server accounts involved. SetUp seeds three operators and one profile whose FK and HANDEL flags
// differ, so each filter gives its own result. The windows share the datasets of the global TDM: a
// test moves the cursor of tblFirUz or tblProfile, queues the answers for the coming questions and
// dialogs, and then clicks. Results are read from those datasets, from the recorded messages or
// directly from MYUSERS.
class OperatorWindows : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The last two numbers are FK and HANDEL: JAN has only FK, ADAM only HANDEL, EWA both and
        // the profile KASJER besides.
        addUser(QStringLiteral("JAN"), QStringLiteral("Nowak"), 1, 0);
        addUser(QStringLiteral("ADAM"), QStringLiteral("Zieliński"), 0, 1);
        addUser(QStringLiteral("EWA"), QStringLiteral("Adamska"), 1, 1, QStringLiteral("KASJER"));
        // The profile's own row: TYP 1, no login, HANDEL set and FK not, so it passes one filter
        // and fails the other.
        exec(QStringLiteral(
            "INSERT INTO MYUSERS (IDUZ, TYP, PROFIL, FK, HANDEL, ST) VALUES (GEN_ID(GEN_IDUZ, 1), 1, "
            "'KASJER', 0, 1, 0)"));
        rights_ = std::make_unique<core::TDM>(dm());
        core::setDM(rights_.get());
    }
    // Both windows are closed and their deferred deletes run before rights_ goes, because they use
    // its datasets. The base teardown follows, as rights_ was built on dm().
    void TearDown() override {
        if (admin::TfmUserLista* w = admin::TfmUserLista::instance()) w->close();
        if (ui::TfmViewQuery* v = ui::TfmViewQuery::instance()) v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rights_.reset();
        DbTest::TearDown();
    }
    // Adds an operator, TYP 0, with the first name Jan and NAZUZ made of surname and first name.
    // Both password columns are filled.
    void addUser(const QString& login, const QString& surname, int fk, int handel,
                 const QString& profile = {}) {
        // The two-argument arg() fills %1 and %2 in one pass; the chained calls then take the
        // lowest place left, so they must stay in the order fk, handel, profile.
        exec(QStringLiteral(
                 "INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, NAZWISKO, IMIE, NAZUZ, FK, HANDEL, PROFIL, "
                 "PEF_HASLO, HASUZ) VALUES (GEN_ID(GEN_IDUZ, 1), 0, '%1', '%2', 'Jan', '%2 Jan', %3, %4, "
                 "'%5', 'tajne-pef', 'stare')")
                 .arg(login, surname)
                 .arg(fk)
                 .arg(handel)
                 .arg(profile));
    }
    // Returns the logins in the dataset's own order, so the tests check sorting too. It leaves the
    // cursor at the end: locate again before using the current record.
    static QStringList logins(data::DataSet& ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("LOGUZ")).toString();
        return out;
    }
    std::unique_ptr<core::TDM> rights_;
};

TEST_F(OperatorWindows, TheListsFollowTheFilterAndAColumnTitleShowsAllAgain) {
    // The main menu's item opens the window.
    const core::MenuWindowOpener* opener = core::MenuWindow(QStringLiteral("TfmUserLista"));
    ASSERT_NE(opener, nullptr);
    (*opener)({});
    admin::TfmUserLista* w = admin::TfmUserLista::instance();
    ASSERT_NE(w, nullptr);
    data::DataSet& users = rights_->tblFirUz();
    // The order is by surname: Adamska, Nowak, Zieliński.
    EXPECT_EQ(logins(users), (QStringList{"EWA", "JAN", "ADAM"}));
    // The grids show no password and name the login "Login".
    for (const char* hidden : {"HASUZ", "NAZUZ", "KONTAKTY", "PEF_HASLO"})
        EXPECT_FALSE(users.fieldByName(QLatin1String(hidden)).visible) << hidden;
    EXPECT_EQ(users.fieldByName(QStringLiteral("LOGUZ")).title(), QStringLiteral("Login"));
    // logins() has moved the cursor to the end, so JAN must be found again.
    users.locate(QStringLiteral("LOGUZ"), {QStringLiteral("JAN")});
    // text() gives the displayed form, not the stored number: 1 shows as "Tak" and 0 as two
    // spaces.
    EXPECT_EQ(users.text(QStringLiteral("FK")), QStringLiteral("Tak"));
    EXPECT_EQ(users.text(QStringLiteral("HANDEL")), QStringLiteral("  "));

    // Keeps the rows with HANDEL set, which leaves out JAN. The same filter applies to the
    // profiles, and KASJER passes it.
    w->rbMAG->setChecked(true);
    EXPECT_EQ(logins(users), (QStringList{"EWA", "ADAM"}));
    EXPECT_EQ(rights_->tblProfile().recordCount(), 1);
    // Now FK decides: ADAM drops out and so does the profile, whose FK is 0.
    w->rbFK->setChecked(true);
    EXPECT_EQ(logins(users), (QStringList{"EWA", "JAN"}));
    EXPECT_EQ(rights_->tblProfile().recordCount(), 0);
    // Sorting by a column also drops the filter: ADAM is back although FK is still the chosen
    // button, and the order is now by login.
    w->TitleClick(0); // "Login"
    EXPECT_EQ(logins(users), (QStringList{"ADAM", "EWA", "JAN"}));
    // A sort column that is not a plain field name is refused with an exception.
    EXPECT_THROW(rights_->OpenOperatorsSortedBy(QStringLiteral("LOGUZ; DROP TABLE X"), {}),
                 std::invalid_argument);
}

TEST_F(OperatorWindows, RenamingAProfileMovesItsUsers) {
    admin::TfmUserLista* w = admin::TfmUserLista::pokaz();
    // Tab 1 holds the profiles. The edit, new and delete buttons work on the tab that is showing.
    w->pcZakladki->setCurrentIndex(1);
    // The members' grid follows the current profile, and only EWA belongs to KASJER.
    EXPECT_EQ(logins(*w->dbgCzlonkowie->dataSet()), QStringList{"EWA"});
    w->btnEdycjaClick();
    EXPECT_EQ(w->edProfil->text(), QStringLiteral("KASJER"));
    w->edProfil->setText(QStringLiteral("KASA"));
    // Changes the profile's FK from 0 to 1 in the same save as the name.
    w->cbProfilFK->setChecked(true);
    w->btnZapiszProfil->click();
    EXPECT_TRUE(w->panelProfil->isHidden());
    // Two rows now carry the new name. "0:EWA:1" is the operator, moved along with the profile,
    // and "1::1" is the profile itself, with an empty place for the login it lacks.
    EXPECT_EQ(rows(dm().IBDatabaseZORV(),
                   QStringLiteral(
                       "SELECT TYP || ':' || COALESCE(LOGUZ, '') || ':' || FK FROM MYUSERS WHERE PROFIL = "
                       "'KASA' ORDER BY TYP")),
              (QStringList{"0:EWA:1", "1::1"}));

    // A new profile with the panel's boxes.
    w->btnNowyClick();
    w->edProfil->setText(QStringLiteral("MAGAZYN"));
    w->cbProfilMAG->setChecked(true);
    w->btnZapiszProfil->click();
    // The MAG box goes to HANDEL. FK is 0, so the tick from the profile edited before has not
    // stayed in the panel.
    EXPECT_EQ(rows(dm().IBDatabaseZORV(),
                   QStringLiteral(
                       "SELECT TYP || ':' || HANDEL || ':' || FK || ':' || ST FROM MYUSERS WHERE PROFIL = "
                       "'MAGAZYN'")),
              QStringList{"1:1:0:0"});
    // After the save the cursor stands on the new profile.
    EXPECT_EQ(rights_->tblProfile().value(QStringLiteral("PROFIL")).toString(), QStringLiteral("MAGAZYN"));
}

TEST_F(OperatorWindows, TheRightsButtonRefusesUsersOfAProfileAndAdministrators) {
    // Done before the list opens, so that the list reads ADAM as an administrator.
    exec(QStringLiteral("UPDATE MYUSERS SET USRADMIN = 1 WHERE LOGUZ = 'ADAM'"));
    admin::TfmUserLista* w = admin::TfmUserLista::pokaz();
    // Kept for comparison, because the rights window works through the global UserId.
    const int logged = core::g().UserId;
    struct Case {
        const char* login;
        const char* message;
    } cases[] = {
        {"EWA", "UWAGA !!\rTen użytkownik ma uprawnienia z profilu:KASJER"},
        {"ADAM", "UWAGA !!\rADMINISTRATOR NIE MUSI MIEC NADANYCH PRAW !"},
    };
    for (const auto& c : cases) {
        // Messages add up over a test; clearing them makes the comparison below cover this case
        // alone.
        ui().clear();
        rights_->tblFirUz().locate(QStringLiteral("LOGUZ"), {QString::fromLatin1(c.login)});
        w->btnPrawa->click();
        EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Modal).isEmpty());
    }
    // Any other user: the rights window opens on him, and the list takes the logged user back.
    ui().clear();
    // JAN has no profile and is no administrator, so neither refusal applies.
    rights_->tblFirUz().locate(QStringLiteral("LOGUZ"), {QStringLiteral("JAN")});
    const int jan = static_cast<int>(rights_->tblFirUz().value(QStringLiteral("IDUZ")).toInt());
    // No operator has this id, so the check below also fails if the window never opens.
    int shownHolder = -1;
    // Reads UserId while the window is open, when it must hold JAN's id, and then cancels the
    // window.
    ui().answerModal([&](QDialog& d) {
        shownHolder = core::g().UserId;
        d.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    w->btnPrawa->click();
    EXPECT_EQ(shownHolder, jan);
    // The id of the logged user is put back once the window has closed, even though it was
    // cancelled.
    EXPECT_EQ(core::g().UserId, logged);
    EXPECT_EQ(core::g().RightsHolderKind, 1);
}

TEST_F(OperatorWindows, DeletingAnsweredNoKeepsTheOperator) {
    admin::TfmUserLista* w = admin::TfmUserLista::pokaz();
    rights_->tblFirUz().locate(QStringLiteral("LOGUZ"), {QStringLiteral("JAN")});
    ui().answer(core::Answer::No);
    w->btnKasuj->click();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Skasować tego operatora ? "});
    // All three operators are still there, in the same order.
    EXPECT_EQ(logins(rights_->tblFirUz()), (QStringList{"EWA", "JAN", "ADAM"}));
}

// The lists read in read-only transactions of their own; an operator's row
// saved in the dialog and a deleted profile are written at once, as another
// station sees, and leave no writing transaction open.
TEST_F(OperatorWindows, TheListKeepsNoWritingTransactionAndWritesEachChangeAtOnce) {
    admin::TfmUserLista* w = admin::TfmUserLista::pokaz();
    fb::Database& db = dm().IBDatabaseZORV();
    // Merely opening the list must not start a transaction that can write.
    EXPECT_EQ(testsupport::openWritingTransactions(db), 0);
    // Another connection sees only committed data, so what it reads proves that the change was
    // committed and not just made.
    const auto station = secondConnection();

    ASSERT_TRUE(rights_->tblFirUz().locate(QStringLiteral("LOGUZ"), {QStringLiteral("JAN")}));
    // Queued before the click, because the edit button does not return until the dialog has
    // closed.
    ui().answerModal([&](QDialog& d) {
        auto& dialog = static_cast<admin::TfmNowUzyt&>(d);
        // Typed keys are added to the text already in the box, so it is emptied first.
        dialog.edEmail->clear();
        QTest::keyClicks(dialog.edEmail, QStringLiteral("jan@firma.pl"));
        QTest::mouseClick(dialog.btnZapisz, Qt::LeftButton);
        return dialog.result();
    });
    QTest::mouseClick(w->btnEdycja, Qt::LeftButton);
    EXPECT_EQ(rows(*station, QStringLiteral("SELECT EMAIL FROM MYUSERS WHERE LOGUZ = 'JAN'")),
              QStringList{"jan@firma.pl"});
    EXPECT_EQ(testsupport::openWritingTransactions(db), 0);
    // The list must show the saved address as well, so the operator is found again and his value
    // read from the dataset.
    ASSERT_TRUE(rights_->tblFirUz().locate(QStringLiteral("LOGUZ"), {QStringLiteral("JAN")}));
    EXPECT_EQ(rights_->tblFirUz().value(QStringLiteral("EMAIL")).toString(), QStringLiteral("jan@firma.pl"));

    w->pcZakladki->setCurrentIndex(1);
    ASSERT_TRUE(rights_->tblProfile().locate(QStringLiteral("PROFIL"), {QStringLiteral("KASJER")}));
    // Removes what the first half recorded, so the question below is the only one compared.
    ui().clear();
    ui().answer(core::Answer::Yes);
    QTest::mouseClick(w->btnKasuj, Qt::LeftButton);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{"Skasować ten profil ? "});
    // Seen from the other connection, the profile's row is gone; it was the only one with TYP 1.
    EXPECT_EQ(rows(*station, QStringLiteral("SELECT COUNT(*) FROM MYUSERS WHERE TYP = 1")), QStringList{"0"});
    EXPECT_EQ(rights_->tblProfile().recordCount(), 0);
    EXPECT_EQ(testsupport::openWritingTransactions(db), 0);
}

TEST_F(OperatorWindows, TheRightsHistoryOpensInTheQueryViewer) {
    admin::TfmUserLista* w = admin::TfmUserLista::pokaz();
    // The choice decides the condition: 0 shows operators, 1 profiles, and 2 leaves the TYP
    // condition out and shows both.
    struct Case {
        int answer;
        const char* where;
    } cases[] = {{0, "WHERE TYP=0 AND NR_PROGRAMU=:NR_PROGRAMU"},
                 {1, "WHERE TYP=1 AND NR_PROGRAMU=:NR_PROGRAMU"},
                 {2, "WHERE NR_PROGRAMU=:NR_PROGRAMU"}};
    for (const auto& c : cases) {
        ui().answerChoice(c.answer);
        w->btnHistoria->click();
        ui::TfmViewQuery* viewer = ui::TfmViewQuery::instance();
        ASSERT_NE(viewer, nullptr);
        // The query text is compared line by line; only the WHERE line changes between the cases.
        EXPECT_EQ(viewer->query().sql(),
                  (QStringList{"select * from VPRAWA_USER", QString::fromLatin1(c.where), "ORDER BY IDUZ"}));
        EXPECT_EQ(viewer->query().param(QStringLiteral("NR_PROGRAMU")).toInt(), 2);
        EXPECT_EQ(viewer->LabelTytul()->text(), QStringLiteral("Historia zmian uprawnień !"));
        EXPECT_FALSE(viewer->PanelFiltr()->isHidden());
        // Closing only schedules the deletion, so it is run here; otherwise the next round could
        // find the old viewer through instance().
        viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The recorded texts were not cleared between the rounds, so the question appears three times,
    // once per click.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Choice),
              QStringList(3, "Jakie uprawnienia pokazać ? "));
}

TEST_F(OperatorWindows, TheDialogChecksTheEntriesBeforeAnyAccountIsMade) {
    // The mode for a new operator; the dialogs built in the loop all read it.
    core::g().FormCommand = QStringLiteral("NOWYUZYT");
    // Each case breaks one rule. The second has an empty password and a filled verification, yet
    // expects the message about missing entries, so completeness is checked before the two
    // passwords are compared. The last uses JAN, a login that SetUp has already taken.
    struct Case {
        const char* surname;
        const char* login;
        const char* password;
        const char* verification;
        const char* message;
    } cases[] = {
        {"", "NOWY", "a1", "a1", "Wpisz pełne informacje!"},
        {"Nowy", "NOWY", "", "a1", "Wpisz pełne informacje!"},
        {"Nowy", "NOWY", "a1", "b1", "Błąd przy weryfikacji hasła!\rWpisz jeszcze raz poprawnie hasło."},
        {"Nowy", "1NOWY", "a1", "a1", "Pierwszym znakiem LOGIN nie może być cyfra"},
        {"Nowy", "NO WY", "a1", "a1", "Identyfikator nie może zawierać SPACJI"},
        {"Nowy", "JAN", "a1", "a1", "Wpisz niepowtarzalny identyfikator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh dialog for each case, so no entry or result is left from the one before.
        admin::TfmNowUzyt d;
        d.FormShow();
        d.edNazwisko->setText(QString::fromUtf8(c.surname));
        d.edLogin->setText(QString::fromLatin1(c.login));
        d.edHaslo->setText(QString::fromLatin1(c.password));
        d.edHaslo2->setText(QString::fromLatin1(c.verification));
        // Cleared just before the save, so that the save alone accounts for the message.
        ui().clear();
        d.btnZapiszClick();
        EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(c.message)});
        // The result is still 0, the starting value: the refused save did not accept the dialog.
        EXPECT_EQ(d.result(), 0);
    }
    // Still the three operators from SetUp, so no refused entry was written.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MYUSERS WHERE TYP = 0")).toInt(), 3);
}

TEST_F(OperatorWindows, TheDialogOffersPlainRolesAndMasksTheServicePassword) {
    exec(QStringLiteral("CREATE ROLE KSIEGOWA"));
    // The empty entry stands for no role. KSIEGOWA was created a moment ago and is already
    // offered, so the list comes from the database and is not fixed.
    EXPECT_EQ(admin::TfmNowUzyt::RoleChoices(),
              (QStringList{"", "ADMINISTRATOR", "ROLA_SELECT", "KSIEGOWA"}));

    // Any administrator may set the flag; an operator without the flag does not see it.
    core::g().UserLogin = QStringLiteral("SZEF");
    core::g().FormCommand = QStringLiteral("POPRAW");
    rights_->OpenOperators({});
    // POPRAW mode edits the current record, so the cursor is put on JAN before the dialog is
    // built.
    rights_->tblFirUz().locate(QStringLiteral("LOGUZ"), {QStringLiteral("JAN")});
    {
        admin::TfmNowUzyt d;
        d.FormShow();
        // The dialog is not on screen in this test, so isHidden() is asked: it reports only what
        // the dialog itself has hidden.
        EXPECT_FALSE(d.cbAdmin->isHidden());
        EXPECT_EQ(d.edPefHaslo->echoMode(), QLineEdit::Password);
        // The stored e-invoice password is its operator's alone: the box starts empty, and empty keeps it.
        EXPECT_EQ(d.edPefHaslo->text(), QString());
        EXPECT_EQ(d.edPefHaslo->placeholderText(), QStringLiteral("(bez zmian)"));
        // For an existing operator the login can be read but not changed, and the login password
        // box is not offered at all.
        EXPECT_TRUE(d.edLogin->isReadOnly());
        EXPECT_TRUE(d.edHaslo->isHidden());
    }
    // Must be cleared before the next dialog is built. That dialog gets no FormShow(), so the two
    // controls have to be hidden by its constructor already.
    core::g().IsAdministrator = false;
    admin::TfmNowUzyt d;
    EXPECT_TRUE(d.cbAdmin->isHidden());
    EXPECT_TRUE(d.btnZapomnial->isHidden());
}

} // namespace
