// The operator dialog and list on a real Firebird server: a new operator's
// account and row, his role grants as his row changes, and his deletion.
#include "core/users/Secrets.h"
#include "core/users/dDM.h"
#include "core/windows/fNowUzyt.h"
#include "core/windows/fUserLista.h"
#include "platform/data/DataSet.h"
#include "tests/support/login/ServerFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace logintest;

namespace {

// Drives the operator dialog and the operator list against accounts on a live server. Each test
// opens the dialog through save() or editRow(), then reads the results back with SQL: row() for
// the MYUSERS row, account() for the server account, storedPef() for the e-invoice password and
// rolesOf() for the grants. The dialog takes its mode from the global FormCommand and, when
// editing, its operator from the current record of tblFirUz, so both must be set before it is
// built. The windows reach the data through the global TDM, which has to outlive them.
class OperatorAccounts : public ServerDb {
protected:
    void SetUp() override {
        ServerDb::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the next line could dereference a dm_ that was never made.
        if (HasFatalFailure()) return;
        rights_ = std::make_unique<core::TDM>(*dm_);
        core::setDM(rights_.get());
    }
    // Order matters: the list closes first, its pending deferred delete is then run by hand
    // because no event loop is running here, and only then does the TDM it reads from go. The base
    // teardown comes last, as rights_ was built on *dm_.
    void TearDown() override {
        if (admin::TfmUserLista* w = admin::TfmUserLista::instance()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rights_.reset();
        ServerDb::TearDown();
    }
    // The operator dialog in the given mode, filled by fill, saved.
    int save(const char* mode, const std::function<void(admin::TfmNowUzyt&)>& fill) {
        // Set before the dialog is constructed and cleared after the save, so that the mode does
        // not carry over to the next window.
        core::g().FormCommand = QString::fromLatin1(mode);
        admin::TfmNowUzyt d;
        d.FormShow();
        fill(d);
        d.btnZapiszClick();
        core::g().FormCommand.clear();
        return d.result();
    }
    // Reopens the operators unfiltered and moves the cursor to who, the record that POPRAW mode
    // edits. A failed locate leaves only this helper, not the calling test, which goes on with its
    // own checks.
    void editRow(const QString& who, const std::function<void(admin::TfmNowUzyt&)>& fill) {
        rights_->OpenOperators({});
        ASSERT_TRUE(rights_->tblFirUz().locate(QStringLiteral("LOGUZ"), {who}));
        EXPECT_EQ(save("POPRAW", fill), QDialog::Accepted) << ui_->messages().join('\n').toStdString();
    }
    // Gives name, administrator flag and role as one text, such as "Nowak Jan|1|ADMINISTRATOR". A
    // missing row gives an empty string and two rows would show up joined by a semicolon. COALESCE
    // is needed because concatenating a NULL role would make the whole text NULL.
    QString row(const QString& who) {
        return rows(dm_->IBDatabaseZORV(),
                    QStringLiteral(
                        "SELECT NAZUZ || '|' || USRADMIN || '|' || COALESCE(ROLA, '') FROM MYUSERS WHERE "
                        "TYP = 0 AND LOGUZ = :N"),
                    who)
            .join(u';');
    }
    // The name as the server account holds it, first name first, while NAZUZ in row() puts the
    // surname first. An empty string means there is no such account.
    QString account(const QString& who) {
        return rows(dm_->IBDatabaseZORV(),
                    QStringLiteral(
                        "SELECT TRIM(SEC$FIRST_NAME) || ' ' || TRIM(SEC$LAST_NAME) FROM SEC$USERS WHERE "
                        "SEC$USER_NAME = :N"),
                    who)
            .join(u';');
    }
    // The operator's e-invoice password as the server keeps it (the owner of
    // the database reads the table; the operator himself reads it through
    // P_MOJ_SEKRET, see tests/core/users/ServerSecurityTest.cpp).
    QString storedPef(const QString& who) {
        // WARTOSC is not compared as it stands: it goes through OpenSecret, so the tests can match
        // it with the text typed into the dialog. value(0) keeps a missing row from being an
        // out-of-range access.
        return core::OpenSecret(
            rows(dm_->IBDatabaseZORV(),
                 QStringLiteral("SELECT WARTOSC FROM SEKRETY WHERE TABELA = 'MYUSERS' AND KLUCZ = :N"), who)
                .value(0));
    }
    // Held by pointer because it can be built only once dm_ exists and must be destroyed before
    // the base fixture is torn down.
    std::unique_ptr<core::TDM> rights_;
};

TEST_F(OperatorAccounts, AnOperatorsAccountAndRolesFollowHisRowUntilHeIsDeleted) {
    const QString op = login("OP");
    const QString pw = password("Nowe#1"), pef = password("Pef#1");
    EXPECT_EQ(save("NOWYUZYT",
                   [&](admin::TfmNowUzyt& d) {
                       d.edNazwisko->setText(QStringLiteral("Kowalski"));
                       d.edImie->setText(QStringLiteral("Jan"));
                       d.edLogin->setText(op);
                       d.edHaslo->setText(pw);
                       d.edHaslo2->setText(pw);
                       d.cbFK->setChecked(true);
                       d.edPefLogin->setText(QStringLiteral("jan.pef"));
                       d.edPefHaslo->setText(pef);
                   }),
              QDialog::Accepted)
        << ui_->messages().join('\n').toStdString();
    // The surname and first name are joined into NAZUZ, the flag is 0, and the part after the last
    // bar is empty because no role was chosen.
    EXPECT_EQ(row(op), QStringLiteral("Kowalski Jan|0|"));
    // The e-invoice login is in his row; the password only he reads, through the server's procedure.
    EXPECT_EQ(
        rows(dm_->IBDatabaseZORV(),
             QStringLiteral(
                 "SELECT TRIM(PEF_LOGIN) || '|' || COALESCE(PEF_HASLO, '') FROM MYUSERS WHERE LOGUZ = :N"),
             op),
        QStringList{"jan.pef|"});
    EXPECT_EQ(storedPef(op), pef);
    EXPECT_EQ(account(op), QStringLiteral("Jan Kowalski"));
    // With no role in his row the account still gets ROLA_SELECT, next to ROLA_STARTOWA, which
    // stays through all the role changes below.
    EXPECT_EQ(rolesOf(op), (QStringList{"ROLA_SELECT:0", "ROLA_STARTOWA:0"}));
    // Saving a new operator also leaves the global UserId on the id his row was given.
    EXPECT_EQ(core::g().UserId,
              rows(dm_->IBDatabaseZORV(), QStringLiteral("SELECT IDUZ FROM MYUSERS WHERE LOGUZ = :N"), op)
                  .value(0)
                  .toInt());

    // Another role: granted, and the one he worked under before revoked.
    adminExec(QStringLiteral("CREATE ROLE KSIEGOWA"));
    editRow(op, [](admin::TfmNowUzyt& d) {
        d.edNazwisko->setText(QStringLiteral("Nowak"));
        d.cbRola->setCurrentText(QStringLiteral("KSIEGOWA"));
    });
    EXPECT_EQ(row(op), QStringLiteral("Nowak Jan|0|KSIEGOWA"));
    EXPECT_EQ(account(op), QStringLiteral("Jan Nowak"));
    // KSIEGOWA has taken the place of ROLA_SELECT, so the earlier grant was withdrawn and not
    // merely added to.
    EXPECT_EQ(rolesOf(op), (QStringList{"KSIEGOWA:0", "ROLA_STARTOWA:0"}));

    // The administrator role comes with the flag and goes with it.
    editRow(op, [](admin::TfmNowUzyt& d) {
        d.cbAdmin->setChecked(true);
        d.cbRola->setCurrentText(QStringLiteral("ADMINISTRATOR"));
    });
    EXPECT_EQ(row(op), QStringLiteral("Nowak Jan|1|ADMINISTRATOR"));
    EXPECT_EQ(rolesOf(op), (QStringList{"ADMINISTRATOR:0", "ROLA_STARTOWA:0"}));
    // Only the flag is unticked, the role box is not touched, yet ROLA goes from ADMINISTRATOR to
    // empty and the grant falls back to ROLA_SELECT.
    editRow(op, [](admin::TfmNowUzyt& d) { d.cbAdmin->setChecked(false); });
    EXPECT_EQ(row(op), QStringLiteral("Nowak Jan|0|"));
    EXPECT_EQ(rolesOf(op), (QStringList{"ROLA_SELECT:0", "ROLA_STARTOWA:0"}));
    // Edits with an empty e-invoice password box kept the stored one; a typed one replaces it.
    EXPECT_EQ(storedPef(op), pef);
    const QString newPef = password("PefNowe#2");
    editRow(op, [&](admin::TfmNowUzyt& d) {
        // The box is blank although a password is stored, so the dialog does not show the old one.
        EXPECT_EQ(d.edPefHaslo->text(), QString());
        d.edPefHaslo->setText(newPef);
    });
    EXPECT_EQ(storedPef(op), newPef);

    // Deleting from the list drops the row and the account.
    admin::TfmUserLista* list = admin::TfmUserLista::pokaz();
    // The delete button acts on the current record, so the cursor has to be on this operator
    // first.
    ASSERT_TRUE(rights_->tblFirUz().locate(QStringLiteral("LOGUZ"), {op}));
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    ui_->answer(core::Answer::Yes);
    list->btnKasuj->click();
    EXPECT_EQ(row(op), QString());
    EXPECT_EQ(account(op), QString());
    // No message was shown in the whole test, the three role edits and the password edit included.
    EXPECT_EQ(ui_->messages(), QStringList());
}

TEST_F(OperatorAccounts, AnExistingAccountIsTakenOverOnlyWhenItIsTheSamePerson) {
    const QString op = login("JEST");
    // Makes an account with no MYUSERS row behind it, the state that leads the dialog to ask. The
    // test stops here if that fails, since the question would never come.
    ASSERT_EQ(dm_->AddServerUser(op, QStringLiteral("Jan"), QString(), QStringLiteral("Stary"),
                                 password("Stare#1")),
              1);
    const QString pw = password("Inne#2");
    // The first name is left out, which is why NAZUZ ends in a space below: "Kowalski |0|".
    auto fill = [&](admin::TfmNowUzyt& d) {
        d.edNazwisko->setText(QStringLiteral("Kowalski"));
        d.edLogin->setText(op);
        d.edHaslo->setText(pw);
        d.edHaslo2->setText(pw);
    };
    ui_->answer(core::Answer::No);
    EXPECT_EQ(save("NOWYUZYT", fill), QDialog::Rejected);
    EXPECT_EQ(ui_->messages(), QStringList{"Zmien identyfikator użytkownika"});
    // Only the start of the question is compared, up to and including the login.
    EXPECT_TRUE(ui_->texts(core::ScriptedInteraction::Kind::Question)
                    .value(0)
                    .startsWith(QStringLiteral(
                                    "W bazie SQL na serwerze jest zarejestrowany użytkownik:\rUser Name : ") +
                                op));
    // Answering No must leave nothing behind in MYUSERS.
    EXPECT_EQ(row(op), QString());

    ui_->answer(core::Answer::Yes);
    // The same entries with Yes: the row is written with the surname from the form, while the
    // account keeps its own name.
    EXPECT_EQ(save("NOWYUZYT", fill), QDialog::Accepted);
    EXPECT_EQ(row(op), QStringLiteral("Kowalski |0|"));
    EXPECT_EQ(account(op), QStringLiteral("Jan Stary")); // the account is left as it was
}

TEST_F(OperatorAccounts, TheLoginAdminIsStoredAsAdmi) {
    const QString pw = password("Admi#1");
    const int result = save("NOWYUZYT", [&](admin::TfmNowUzyt& d) {
        d.edNazwisko->setText(QStringLiteral("Adminowski"));
        d.edLogin->setText(QStringLiteral("ADMIN"));
        d.edHaslo->setText(pw);
        d.edHaslo2->setText(pw);
    });
    // The row and the account are read before the cleanup below and checked after it, as the
    // account would be gone by then.
    const QString stored = row(QStringLiteral("ADMI"));
    const QStringList made =
        rows(dm_->IBDatabaseZORV(),
             QStringLiteral("SELECT TRIM(SEC$LAST_NAME) FROM SEC$USERS WHERE SEC$USER_NAME = :N"),
             QStringLiteral("ADMI"));
    // This login is a fixed one and does not come from login(), so the test removes the account
    // itself; left on the server, it would be met by the next run as an existing account.
    dm_->DeleteServerUser(QStringLiteral("ADMI"));
    EXPECT_EQ(result, QDialog::Accepted) << ui_->messages().join('\n').toStdString();
    EXPECT_EQ(stored, QStringLiteral("Adminowski |0|"));
    EXPECT_EQ(made, QStringList{"Adminowski"});
    // Nothing may be stored under the login as it was typed.
    EXPECT_EQ(row(QStringLiteral("ADMIN")), QString());
}

} // namespace
