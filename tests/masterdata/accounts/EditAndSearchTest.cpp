// The account edit window (EditAccount) and the account search window.
#include "tests/masterdata/accounts/AccountsFixture.h"

#include "core/params/InstallationProfile.h"
#include "masterdata/windows/AccountEntry.h"
#include "masterdata/windows/fEdycjaKonta.h"
#include "masterdata/windows/fSzukKonta.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using accounttest::AccountsTest;
using masterdata::EditAccount;
using masterdata::TfmEdycjaKonta;
using masterdata::TfmSzukKonta;

namespace {

// Works the account edit and search windows through their widgets and checks what reaches the
// database. A test first queues a script with answerModal, then calls the function that opens the
// window; the script clicks and types while that call is still waiting, and returns the dialog's
// result. Afterwards the test reads the account table, the recorded messages and the globals. The
// edit tests share the chart's data set, whose current row decides which account is edited, while
// the search window takes its start and hands back its choice through ChosenAccount.
class AccountWindows : public AccountsTest {
protected:
    // The base set-up runs first because account() works on what it prepares. The tests count on
    // these six rows: 100 is synthetic ("S") and must stay out of the search, 401-2 must follow
    // 401-1, and both "Odbiorcy" names share a beginning. A seventh row here would change the
    // expected counts and lists.
    void SetUp() override {
        AccountsTest::SetUp();
        account(QStringLiteral("100"), QStringLiteral("Kasa"), QStringLiteral("S"));
        account(QStringLiteral("101-1"), QStringLiteral("Kasa złotowa"));
        account(QStringLiteral("201-1"), QStringLiteral("Odbiorcy krajowi"));
        account(QStringLiteral("201-2"), QStringLiteral("Odbiorcy zagraniczni"));
        account(QStringLiteral("401-1"), QStringLiteral("Materiały"));
        account(QStringLiteral("401-2"), QStringLiteral("Paliwo"));
    }
    // Runs script on the edit window EditAccount shows.
    bool edit(int mode, const QString& number, std::function<void(TfmEdycjaKonta&)> script) {
        // Queued before EditAccount, which does not return until its modal window closes. The
        // script is captured by value, so the queued function holds its own copy.
        ui().answerModal([script](QDialog& d) {
            // The cast is not checked at run time, so the next modal window to open must be the
            // edit window.
            script(static_cast<TfmEdycjaKonta&>(d));
            // Passes on whatever result the script's clicks have set instead of forcing one, so
            // the value of EditAccount reflects the button used.
            return d.result();
        });
        return EditAccount(mode, number);
    }
    // Counts over a second connection, which does not see uncommitted rows of the first. A row
    // that was only posted would therefore not be counted.
    int committedCount() {
        auto other = secondConnection();
        return int(
            fb::readRow(*other, QStringLiteral("SELECT COUNT(*) FROM KONTA%1").arg(year))->at(0).toInt());
    }
    // Puts the shared data set on konto, because edit(0, {}) names no account and edits the
    // current row. A failed ASSERT here leaves only this helper, not the calling test.
    void openChartOn(const QString& konto) {
        dane().OpenAccounts({}, QStringLiteral("KONTO"));
        data::LocateOptions o;
        ASSERT_TRUE(dane().IBtblKonta().locate(QStringLiteral("KONTO"), {fb::Value(konto)}, o));
    }
};

// Mode 1 with a blank number starts a new row. The first half saves it, the second leaves out the
// number and must end with a message, a false result and no row.
TEST_F(AccountWindows, ANewAccountIsSavedWithZatwierdzAndAnEmptyNumberIsNot) {
    EXPECT_TRUE(edit(1, QStringLiteral("  "), [](TfmEdycjaKonta& w) {
        EXPECT_EQ(w.radio(QStringLiteral("TYP"))->checkedId(), 0); // analytic
        w.edit(QStringLiteral("KONTO"))->setText(QStringLiteral("501"));
        w.edit(QStringLiteral("NAZWA"))->setText(QStringLiteral("KOSZTY"));
        w.btn("btnZatwierdz")->click();
    }));
    EXPECT_EQ(column(QStringLiteral("501"), QStringLiteral("NAZWA")), QStringLiteral("KOSZTY"));
    EXPECT_EQ(column(QStringLiteral("501"), QStringLiteral("TYP")), QStringLiteral("A"));
    // Six accounts from SetUp and 501 make seven; seen from the other connection, this also shows
    // that the save was committed.
    EXPECT_EQ(committedCount(), 7);

    EXPECT_FALSE(edit(1, QStringLiteral("  "), [](TfmEdycjaKonta& w) {
        w.edit(QStringLiteral("NAZWA"))->setText(QStringLiteral("BEZ NUMERU"));
        w.btn("btnZatwierdz")->click();
    }));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie moze byc puste konto")});
    EXPECT_EQ(committedCount(), 7);
    // Back in Browse, the data set holds no half-finished insert that a later post could still
    // write.
    EXPECT_EQ(dane().IBtblKonta().state(), data::DataSet::State::Browse);
}

// Mode 0 edits the current account. Leaving by btnWyjscie gives up the change, while Escape
// pressed on btnNastepny saves it; EditAccount returns true both times, so only the stored name
// tells them apart.
TEST_F(AccountWindows, WyjscieDropsAChangedNameAndEscapeOnNastepnyKeepsIt) {
    openChartOn(QStringLiteral("401-1"));
    EXPECT_TRUE(edit(0, {}, [](TfmEdycjaKonta& w) {
        EXPECT_EQ(w.edit(QStringLiteral("NAZWA"))->text(), QStringLiteral("Materiały"));
        w.edit(QStringLiteral("NAZWA"))->setText(QStringLiteral("ZMIANA"));
        // Setting the text changes the widget alone; this call hands it to the data set, so
        // btnWyjscie has a really modified row to undo.
        w.edit(QStringLiteral("NAZWA"))->updateRecord(); // the field left
        w.btn("btnWyjscie")->click();
    }));
    EXPECT_EQ(column(QStringLiteral("401-1"), QStringLiteral("NAZWA")), QStringLiteral("Materiały"));

    // No new locate is needed: the data set still stands on 401-1 after the first window closed.
    EXPECT_TRUE(edit(0, {}, [](TfmEdycjaKonta& w) {
        w.edit(QStringLiteral("NAZWA"))->setText(QStringLiteral("MATERIAŁY BIUROWE"));
        // The key goes to the button on purpose, since Escape in the number field of a new account
        // drops the row instead.
        QTest::keyClick(w.btn("btnNastepny"), Qt::Key_Escape);
    }));
    EXPECT_EQ(column(QStringLiteral("401-1"), QStringLiteral("NAZWA")), QStringLiteral("MATERIAŁY BIUROWE"));
    // Read over another connection to show that the name was committed and not just held in the
    // first one's transaction.
    auto other = secondConnection();
    EXPECT_EQ(fb::readRow(*other, QStringLiteral("SELECT NAZWA FROM KONTA%1 WHERE KONTO='401-1'").arg(year))
                  ->at(0)
                  .toString(),
              QStringLiteral("MATERIAŁY BIUROWE"));

    // "&Nastepny" keeps the typed name and moves on.
    openChartOn(QStringLiteral("201-1"));
    // btnNastepny posts 201-1 and shows 201-2 in the same window. The btnWyjscie that follows
    // concerns 201-2 only, so KRAJ must survive it.
    EXPECT_TRUE(edit(0, {}, [](TfmEdycjaKonta& w) {
        w.edit(QStringLiteral("NAZWA"))->setText(QStringLiteral("KRAJ"));
        w.btn("btnNastepny")->click();
        EXPECT_EQ(w.edit(QStringLiteral("KONTO"))->text(), QStringLiteral("201-2"));
        w.btn("btnWyjscie")->click();
    }));
    EXPECT_EQ(column(QStringLiteral("201-1"), QStringLiteral("NAZWA")), QStringLiteral("KRAJ"));
}

// Uses key clicks because completion reacts to typing. The same four keys are typed twice, once
// for each account type, and only the analytic one may gain the separator.
TEST_F(AccountWindows, OnlyAnAnalyticNumberCompletesWhileTyped) {
    accountTemplate(QStringLiteral("201"), QStringLiteral("201-XXXXX"));
    EXPECT_FALSE(edit(1, QStringLiteral("  "), [](TfmEdycjaKonta& w) {
        QLineEdit* number = w.edit(QStringLiteral("KONTO"));
        number->clear();
        // After "201" the template has a separator, so the fourth key turns "2011" into "201-1".
        QTest::keyClicks(number, QStringLiteral("2011"));
        EXPECT_EQ(number->text(), QStringLiteral("201-1"));
        // Button 1 makes the account synthetic, which switches completion off; the number is then
        // typed afresh, since the text already completed would prove nothing.
        w.radio(QStringLiteral("TYP"))->button(1)->click(); // SYNTETYCZNE
        number->clear();
        QTest::keyClicks(number, QStringLiteral("2011"));
        EXPECT_EQ(number->text(), QStringLiteral("2011"));
        // Escape in the number drops the new row.
        QTest::keyClick(number, Qt::Key_Escape);
    }));
    // Still the six accounts of SetUp, so the abandoned insert left no row.
    EXPECT_EQ(accountCount(), 6);
}

// Answering No to the duplicate question must neither save nor lose the typed row: the same window
// then takes a corrected number and saves it.
TEST_F(AccountWindows, ADuplicateNumberAnsweredNoStaysOnScreenForCorrection) {
    EXPECT_TRUE(edit(1, QStringLiteral("  "), [this](TfmEdycjaKonta& w) {
        // The answer is queued before the click, because the question comes up while the click is
        // being handled.
        ui().answer(core::Answer::No);
        w.edit(QStringLiteral("KONTO"))->setText(QStringLiteral("201-1"));
        w.edit(QStringLiteral("NAZWA"))->setText(QStringLiteral("DRUGI"));
        w.btn("btnZatwierdz")->click();
        // Zero means that the dialog has not been accepted, so the first click did not finish the
        // edit.
        EXPECT_EQ(w.result(), 0);
        data::DataSet& ds = dane().IBtblKonta();
        // The row is still being inserted and keeps its values, which is why only the number has
        // to be typed again and DRUGI is saved with 201-3.
        EXPECT_EQ(ds.state(), data::DataSet::State::Insert);
        EXPECT_EQ(ds.value(QStringLiteral("KONTO")).toString(), QStringLiteral("201-1"));
        // Corrected, it is saved.
        w.edit(QStringLiteral("KONTO"))->setText(QStringLiteral("201-3"));
        w.btn("btnZatwierdz")->click();
    }));
    // One question in all: 201-3 is free, so the second click asks nothing.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).size(), 1);
    EXPECT_EQ(column(QStringLiteral("201-1"), QStringLiteral("NAZWA")), QStringLiteral("Odbiorcy krajowi"));
    EXPECT_EQ(column(QStringLiteral("201-3"), QStringLiteral("NAZWA")), QStringLiteral("DRUGI"));
}

// Collects the KONTO values in the order of the set. It walks the window's own cursor, so the
// bookmark is taken first and restored at the end; otherwise later checks of the current account
// would find the set at its end.
QStringList listed(data::DataSet& ds) {
    QStringList out;
    const auto at = ds.bookmark();
    ds.first();
    for (; !ds.eof(); ds.next())
        out << ds.value(QStringLiteral("KONTO")).toString();
    ds.gotoBookmark(at);
    return out;
}

// ChosenAccount has to be set before the window is constructed, as the constructor positions the
// list by it and then empties it. "201" is no full number here, so the list stands on the first
// account beginning with it, 201-1.
TEST_F(AccountWindows, TheSearchStartsOnTheGivenBeginningAndFindsNumbersOrNames) {
    md().OpenAccounts();
    core::g().ChosenAccount = QStringLiteral("201");
    TfmSzukKonta w;
    EXPECT_EQ(w.list().value(QStringLiteral("KONTO")).toString(), QStringLiteral("201-1"));
    EXPECT_TRUE(core::g().ChosenAccount.isEmpty());
    // Synthetic accounts are not offered.
    EXPECT_EQ(listed(w.list()).join(u' '), QStringLiteral("101-1 201-1 201-2 401-1 401-2"));

    struct Case {
        const char* typed;
        const char* found;
    } cases[] = {
        {"40", "401-1"},
        {"Odbiorcy z", "201-2"},
        {"Kasa", "101-1"},
        {"Paliwo", "401-2"}, // a "P" is typed like any letter
    };
    // The one field finds by number or by name. "Odbiorcy z" has to pass over "Odbiorcy krajowi"
    // to reach 201-2, and "Kasa" gives 101-1 because the synthetic 100 of that name is not in the
    // list.
    for (const Case& c : cases) {
        // Without this the keys would be added to the text of the previous case.
        w.edSzukane()->clear();
        QTest::keyClicks(w.edSzukane(), QString::fromUtf8(c.typed));
        EXPECT_EQ(w.edSzukane()->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(w.list().value(QStringLiteral("KONTO")).toString(), QString::fromLatin1(c.found))
            << c.typed;
    }

    // Unlike the search text, which only moves the current row, a beginning confirmed with Return
    // narrows the list itself, here from five accounts to two.
    w.edPoczatek()->setText(QStringLiteral("40"));
    QTest::keyClick(w.edPoczatek(), Qt::Key_Return);
    EXPECT_EQ(listed(w.list()).join(u' '), QStringLiteral("401-1 401-2"));
}

// Run() gives its answer only through ChosenAccount. Both cases start from "201", so the empty
// text after a cancel shows that the old value is not left there to be taken for a choice.
TEST_F(AccountWindows, TheSearchHandsBackTheConfirmedAccountOrNothing) {
    md().OpenAccounts();
    struct Case {
        bool confirm;
        const char* chosen;
    } cases[] = {{false, ""}, {true, "201-2"}};
    for (const Case& c : cases) {
        core::g().ChosenAccount = QStringLiteral("201");
        ui().answerModal([&](QDialog& d) {
            auto& s = static_cast<TfmSzukKonta&>(d);
            // Moves from 201-1 to 201-2, so that a confirmed answer differs from the account the
            // window opened on.
            s.list().next();
            if (c.confirm)
                QTest::keyClick(s.grid()->view(), Qt::Key_Return);
            else
                s.findChild<QPushButton*>(QStringLiteral("btnWyjscie"))->click();
            return d.result();
        });
        TfmSzukKonta::Run();
        EXPECT_EQ(core::g().ChosenAccount, QString::fromLatin1(c.chosen)) << c.confirm;
    }
}

// F5 in an account field offers the accounts of the typed beginning ("?" for
// any one character), from the nearest one; the choice replaces the text,
// a cancel leaves it.
TEST_F(AccountWindows, F5OffersTheAccountsOfTheTypedBeginning) {
    // In "20?-" the mark stands for the third character, which gives 201-1 and 201-2. For "5" no
    // account fits: the window still opens, but even an accepted answer changes nothing.
    struct Case {
        const char* typed;
        bool accept;
        QStringList offered;
        const char* current; // where the offer stands
        const char* after;
    } cases[] = {
        {"20?-", true, {"201-1", "201-2"}, "201-1", "201-1"},
        {"401-2", true, {"401-2"}, "401-2", "401-2"},
        {"", false, {"101-1", "201-1", "201-2", "401-1", "401-2"}, "101-1", ""},
        {"5", true, {}, "", "5"}, // nothing to choose from
    };
    for (const Case& c : cases) {
        QLineEdit edit;
        edit.setText(QString::fromLatin1(c.typed));
        QStringList offered;
        QString caption, current;
        ui().answerModal([&](QDialog& d) {
            caption = d.windowTitle();
            data::DataSet& ds = md().dataset(QStringLiteral("IBQueryKonta"));
            // Read before the loop below moves the cursor. A negative record number means an empty
            // list with no row to read, as for "5".
            current = ds.recNo() >= 0 ? ds.value(QStringLiteral("KONTO")).toString().trimmed() : QString();
            const auto mark = ds.bookmark();
            for (ds.first(); !ds.eof(); ds.next())
                offered << ds.value(QStringLiteral("KONTO")).toString().trimmed();
            // Accepting takes the account the set stands on, so the cursor must return from the
            // end of the list to where it was offered.
            if (mark >= 0) ds.gotoBookmark(mark);
            return int(c.accept ? QDialog::Accepted : QDialog::Rejected);
        });
        // True needs both an accepted window and at least one account offered.
        EXPECT_EQ(masterdata::ChooseAccountInEdit(&edit), c.accept && !c.offered.isEmpty()) << c.typed;
        EXPECT_EQ(caption, QStringLiteral("Dokonaj wyboru konta")) << c.typed;
        EXPECT_EQ(offered, c.offered) << c.typed;
        EXPECT_EQ(current, QString::fromLatin1(c.current)) << c.typed;
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.after)) << c.typed;
    }
}

// In the list the P key is a command that moves the focus to the beginning field. That field must
// stay empty, which shows the key was used up and not typed as well.
TEST_F(AccountWindows, PInTheListGoesToTheBeginningField) {
    md().OpenAccounts();
    TfmSzukKonta w;
    w.show();
    // Qt reports keyboard focus only in an active window, so hasFocus below would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.grid()->view()->setFocus();
    QTest::keyClick(w.grid()->view(), Qt::Key_P);
    EXPECT_TRUE(w.edPoczatek()->hasFocus());
    EXPECT_TRUE(w.edPoczatek()->text().isEmpty());
}

// btnDodaj opens the edit window from within the search window, so its script must be queued
// before the click. The new account was not in the list when it was opened, yet the list must end
// up on it.
TEST_F(AccountWindows, AnAccountAddedFromTheSearchIsTheOneItStandsOn) {
    md().OpenAccounts();
    TfmSzukKonta w;
    ui().answerModal([](QDialog& d) {
        auto& e = static_cast<TfmEdycjaKonta&>(d);
        e.edit(QStringLiteral("KONTO"))->setText(QStringLiteral("301"));
        e.edit(QStringLiteral("NAZWA"))->setText(QStringLiteral("ZAKUP"));
        e.btn("btnZatwierdz")->click();
        return d.result();
    });
    w.findChild<QPushButton*>(QStringLiteral("btnDodaj"))->click();
    EXPECT_EQ(w.list().value(QStringLiteral("KONTO")).toString(), QStringLiteral("301"));
    EXPECT_TRUE(core::g().PickListQuery.isEmpty());
}

// With this profile on, the edit window has extra lists. The test checks how each is filled, that
// a choice reaches the row, and that the lists follow when the window moves to the next account.
TEST_F(AccountWindows, TheAgriculturalListsFillFromTheirTablesAndWriteTheRow) {
    core::setProfileOption(QStringLiteral("IsAgriProcessingProfile"), true);
    // The columns are added before openChartOn opens the table, so that the opened rows include
    // them.
    exec(QStringLiteral("ALTER TABLE KONTA%1 ADD MARZA INTEGER, ADD LP DOUBLE PRECISION, "
                        "ADD NAZWAMARZY VARCHAR(40), ADD NAZWADZIALU VARCHAR(60), ADD NAZWA2 VARCHAR(20), "
                        "ADD OSOBA1 VARCHAR(55), ADD OSOBA2 VARCHAR(55), ADD OSOBA3 VARCHAR(55), "
                        "ADD KOD1 INTEGER, ADD KOD2 INTEGER, ADD KOD3 INTEGER, ADD WSKAZNIK INTEGER, "
                        "ADD POZ1 INTEGER, ADD POZ2 INTEGER, ADD POZ3 INTEGER, ADD POZ4 INTEGER, "
                        "ADD POZ5 INTEGER")
             .arg(year));
    // Code 7 goes in before code 3, so a list in order of insertion would fail the check below;
    // the type 12 row must not appear at all.
    exec(QStringLiteral("INSERT INTO SLOW_IH (TYP, KOD, OPIS) VALUES (99, 7, "
                        "'Udział kosztów produkcji zbóż w przychodach')"));
    exec(QStringLiteral("INSERT INTO SLOW_IH (TYP, KOD, OPIS) VALUES (99, 3, 'Zbiory')"));
    exec(QStringLiteral("INSERT INTO SLOW_IH (TYP, KOD, OPIS) VALUES (12, 5, 'Inny słownik')"));
    exec(QStringLiteral("INSERT INTO DZIALY (SYMBOL, NAZWA) VALUES ('D1', 'PRODUKCJA')"));
    exec(QStringLiteral("INSERT INTO DZIALY (SYMBOL, NAZWA) VALUES ('D2', 'HANDEL')"));
    // Only 401-1 gets an indicator. 401-2 stays without one, which gives the empty selection after
    // moving on.
    exec(QStringLiteral("UPDATE KONTA%1 SET NAZWA2='ZBOŻA', WSKAZNIK=3 WHERE KONTO='401-1'").arg(year));
    exec(QStringLiteral("UPDATE KONTA%1 SET NAZWA2='PASZE' WHERE KONTO='401-2'").arg(year));
    openChartOn(QStringLiteral("401-1"));

    QString dictionaryCaption;
    EXPECT_TRUE(edit(0, {}, [&](TfmEdycjaKonta& w) {
        QComboBox* indicator = w.indicator();
        ASSERT_NE(indicator, nullptr);
        // Only type 99, by code, the description cut to 25 characters.
        ASSERT_EQ(indicator->count(), 2);
        EXPECT_EQ(indicator->itemData(0).toInt(), 3);
        // "Udział kosztów produkcji " is exactly 25 characters with its last space; the separator
        // and the code follow.
        EXPECT_EQ(indicator->itemText(1), QStringLiteral("Udział kosztów produkcji ;7"));
        EXPECT_EQ(indicator->currentIndex(), 0);
        // Sorted before comparing, so the test does not depend on the order of the departments.
        QStringList departments;
        for (int i = 0; i < w.combo(QStringLiteral("NAZWADZIALU"))->count(); ++i)
            departments << w.combo(QStringLiteral("NAZWADZIALU"))->itemText(i);
        departments.sort();
        EXPECT_EQ(departments, (QStringList{QStringLiteral("HANDEL"), QStringLiteral("PRODUKCJA")}));
        QComboBox* second = w.combo(QStringLiteral("NAZWA2"));
        // The entries come from the NAZWA2 values in the chart itself: ZBOŻA and PASZE, with
        // nothing for the four accounts that have none.
        EXPECT_EQ(second->count(), 2);
        EXPECT_EQ(second->currentText(), QStringLiteral("ZBOŻA"));
        EXPECT_EQ(second->maxVisibleItems(), 15);

        // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the signal
        // is sent by hand. Sending it does not move the box's own index.
        emit indicator->activated(1);
        EXPECT_EQ(w.edit(QStringLiteral("WSKAZNIK"))->text(), QStringLiteral("7"));
        emit w.combo(QStringLiteral("NAZWADZIALU"))->textActivated(QStringLiteral("HANDEL"));

        // The dictionary button edits the indicators; the list is read again after it.
        ui().answerModal([&](QDialog& d) {
            dictionaryCaption = d.windowTitle();
            // Added while the dictionary window is open, so the count of 3 below is reached only
            // if the list is read again.
            exec(QStringLiteral("INSERT INTO SLOW_IH (TYP, KOD, OPIS) VALUES (99, 9, 'Nowy')"));
            return int(QDialog::Accepted);
        });
        w.btn("btnWskazniki")->click();
        EXPECT_EQ(indicator->count(), 3);
        // The codes are now 3, 7 and 9, so the chosen 7 is again at index 1.
        EXPECT_EQ(indicator->currentIndex(), 1); // the chosen indicator stays

        // Moving on posts the row; the lists follow the next account.
        w.btn("btnNastepny")->click();
        EXPECT_EQ(second->currentText(), QStringLiteral("PASZE"));
        EXPECT_EQ(indicator->currentIndex(), -1);
        w.btn("btnWyjscie")->click();
    }));
    EXPECT_EQ(dictionaryCaption, QStringLiteral("Wskazniki"));
    EXPECT_EQ(column(QStringLiteral("401-1"), QStringLiteral("WSKAZNIK")), QStringLiteral("7"));
    EXPECT_EQ(column(QStringLiteral("401-1"), QStringLiteral("NAZWADZIALU")), QStringLiteral("HANDEL"));
    EXPECT_EQ(column(QStringLiteral("401-1"), QStringLiteral("NAZWA2")), QStringLiteral("ZBOŻA"));
}

} // namespace
