// The decree dialog of a booking order as it is typed into: Enter leads from
// field to field on both pages, the cost-type fields offer their lists, and
// the popups of the account fields and of "RK1" open the account's history
// and the vehicles.
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "ledger/windows/fWprPk.h"
#include "ledger/windows/fWprPkPages.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fWykazPrac.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/typing/Typing.h"
#include "ui/fWyborRekordu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace ledgertest {
namespace {

using ledger::TfmWprPkPages;

// Types into the real dialog and reads the result from the window's work lines. SetUp() switches
// on the cost-type option and adds the accounts 402, 501 and 300 that the cases enter. Profile
// options are overrides that would outlast the test, so TearDown() clears them, including those a
// single case sets.
class DecreeDialogWindow : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        core::setProfileOption(QStringLiteral("EntersCostTypes"), true);
        for (const char* account : {"402", "501", "300"})
            exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('%2', 'konto %2')")
                     .arg(year(), QString::fromLatin1(account)));
    }
    void TearDown() override {
        core::clearProfileOverrides();
        LedgerTest::TearDown();
    }
    // Opens the booking-order window and presses "&Dodaj nowy"; drive types
    // into the decree dialog, which is left by "&Wyjście".
    void addLines(ledger::TfmWprPk& w, const std::function<void(TfmWprPkPages&)>& drive) {
        w.show();
        // The script is queued before the button is pressed, because the press opens a modal
        // dialog that the script has to operate and leave.
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            // The cast is not checked, so the first modal window opened by "&Dodaj nowy" has to be
            // the decree dialog.
            auto& pages = static_cast<TfmWprPkPages&>(d);
            // A failed ASSERT here returns from the lambda only: drive and the closing button are
            // then skipped, while the code after addLines() still runs.
            ASSERT_TRUE(typing::activate(&pages));
            drive(pages);
            typing::pressButton(QStringLiteral("&Wyjście"), &pages);
        }));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Dodaj nowy"), &w));
    }
    // The right mouse button over the field, then the popup's item.
    static void choosePopupItem(QLineEdit* field, QMenu* menu, const QString& item) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5));
        QCoreApplication::sendEvent(field, &click);
        // The menu need not be visible as soon as the event has been sent, so this runs the event
        // loop until it is.
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == item) action = a;
        ASSERT_NE(action, nullptr) << item.toStdString();
        ASSERT_TRUE(action->isEnabled());
        // Clicks in the middle of the item inside the menu instead of triggering the action
        // directly, so the choice takes the same way as a user's.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        typing::settle();
    }
};

// Follows Enter through both pages, typing only where a value is needed, and then compares the
// lines that were saved. One code each for the cost types and one contractor are enough to tell a
// picked value from a typed one.
TEST_F(DecreeDialogWindow, EnterLeadsThroughTheFieldsOfBothPagesAndOffersTheCostTypes) {
    exec(QStringLiteral("INSERT INTO SLOW_ROKO (RO_KO, OPIS) VALUES ('A1', 'Alfa')"));
    exec(QStringLiteral("INSERT INTO SLOW_ROKO (RO_KO, OPIS) VALUES ('B2', 'Beta')"));
    exec(QStringLiteral("INSERT INTO SLOW_ROKO1 (RO_KO1, OPIS) VALUES ('K1', 'Koszt')"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK) VALUES (5, 'Odbiorca', 0)"));
    ledger::TfmWprPk w;
    QStringList pickers;
    addLines(w, [&](TfmWprPkPages& d) {
        // Each Enter and the field it leads to.
        const auto enterTo = [&](QWidget* expected, const char* step) {
            // Each step starts where the last one ended and a mismatch does not stop the test, so
            // after a failure the first step reported is the one to look at.
            typing::enter(&d);
            EXPECT_EQ(typing::focused(&d), expected) << step;
        };
        EXPECT_EQ(typing::focused(&d), d.edData1);
        enterTo(d.edDataDok1, "data operacji");
        enterTo(d.edNumer1, "data dokumentu");
        typing::type(QStringLiteral("PK/5"), &d);
        enterTo(d.edFaktura1, "numer dowodu");
        enterTo(d.edTresc1, "numer faktury");
        typing::type(QStringLiteral("Usługa"), &d);
        enterTo(d.edKonto1, "treść");
        // The F5 hint belongs to the account field: it shows once the focus arrives there and is
        // gone after the next Enter.
        EXPECT_TRUE(d.lbF5Konta->isVisible());
        typing::type(QStringLiteral("402"), &d);
        enterTo(d.edWn, "konto");
        EXPECT_FALSE(d.lbF5Konta->isVisible());
        typing::type(QStringLiteral("150"), &d);
        enterTo(d.edMa, "kwota wn");
        enterTo(d.edRK1, "kwota ma");
        // "RK": the list stands on the typed code and the choice replaces it.
        typing::type(QStringLiteral("b"), &d);
        // Queued before the Enter that leaves "RK", since that key press opens the list. The typed
        // "b" is in lower case, yet the list must stand on B2 and not on its first code, A1.
        ui().answerModal([&](QDialog& picker) {
            pickers << picker.windowTitle();
            data::DataSet* ds = static_cast<ui::TfmWyborRekordu&>(picker).DBGrid1()->dataSet();
            EXPECT_EQ(ds->value(QStringLiteral("RO_KO")).toString().trimmed(), QStringLiteral("B2"));
            return int(QDialog::Accepted);
        });
        enterTo(d.edRK11, "rk");
        EXPECT_EQ(d.edRK1->text(), QStringLiteral("B2"));
        // "RK1": nothing chosen leaves what was typed.
        typing::type(QStringLiteral("X9"), &d);
        // X9 is not among the codes in SLOW_ROKO1, which holds only K1. Closing the list without a
        // choice keeps it all the same and lets the focus move on.
        ui().answerModal([&](QDialog& picker) {
            pickers << picker.windowTitle();
            return int(QDialog::Rejected);
        });
        enterTo(d.edRK21, "rk1");
        EXPECT_EQ(d.edRK11->text(), QStringLiteral("X9"));
        enterTo(d.edKurs, "rk2");
        enterTo(d.edWal, "kurs");
        enterTo(d.btnZapisz1, "s.wal");
        // Enter on the save button stores the line and goes back to the document number, not to
        // the dates, ready for the next line.
        enterTo(d.edNumer1, "zapisz");

        // "Metoda2": a class-5 debit goes on to its cost type.
        ASSERT_TRUE(typing::chooseTab(QStringLiteral("Metoda2"), &d));
        typing::click(d.edData2);
        enterTo(d.edDataDok2, "data operacji 2");
        enterTo(d.edNumer2, "data dokumentu 2");
        typing::type(QStringLiteral("PK/6"), &d);
        enterTo(d.edFaktura2, "numer dowodu 2");
        enterTo(d.edTresc2, "numer faktury 2");
        enterTo(d.edKwota, "treść 2");
        typing::type(QStringLiteral("80"), &d);
        enterTo(d.edKontoWn, "kwota");
        typing::type(QStringLiteral("501"), &d);
        // Account 501 begins with 5, so its cost type comes before the credit account. Account
        // 300, entered next on the credit side, leads straight to the save button.
        enterTo(d.edRK2Wn, "konto wn");
        typing::type(QStringLiteral("7"), &d);
        enterTo(d.edKontoMa, "rk2 wn");
        typing::type(QStringLiteral("300"), &d);
        enterTo(d.btnZapisz2, "konto ma");
        // A contractor's code is looked up once and the page's "&Zapisz" follows.
        typing::click(d.edKontrahent);
        typing::type(QStringLiteral("5"), &d);
        enterTo(d.btnZapisz2, "kontrahent");
        EXPECT_EQ(d.lbKontrahent->text(), QStringLiteral("Odbiorca"));
        // This Enter saves the second page; its two lines below carry the contractor's code 5.
        enterTo(d.edNumer2, "zapisz 2");
    });
    EXPECT_EQ(pickers, (QStringList{"Które RO_KO?", "Twój wybór ?"}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
    QStringList got;
    // The first page yields one line, the second page two for its single amount: 80.00 as a debit
    // on 501 and as a credit on 300. The cost type 7 stays with the debit line, while the credit
    // line has 0 there.
    for (const ledger::WorkLine& l : w.lines().rows())
        got << QStringList{l.KONTO,  l.KWOTA_WN.toString(),     l.KWOTA_MA.toString(), l.NR_DOWODU, l.RO_KO,
                           l.RO_KO1, QString::number(l.RO_KO2), QString::number(l.KOD)}
                   .join(u'|');
    EXPECT_EQ(got, (QStringList{"402|150.00|0.00|PK/5|B2|X9|0|0", "501|80.00|0.00|PK/6|||7|5",
                                "300|0.00|80.00|PK/6|||0|5"}));
    // The dialog and the two lists, no contractor list.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Modal).size(), 3);
}

// The width of 23 counts the line break as two characters. "Zakup paliwa" takes 12 and the break
// 2, which leaves 9, exactly "dla biura"; the rest is cut. "Opłata" with its break and "za marzec"
// comes to 17 and stays whole.
TEST_F(DecreeDialogWindow, TheDescriptionMemoKeepsItsLinesCutToTheDescriptionWidth) {
    core::setProfileOption(QStringLiteral("UsesMultilineDescription"), true);
    core::setProfileValue(QStringLiteral("DescriptionWidth"), 23);
    ledger::TfmWprPk w;
    addLines(w, [&](TfmWprPkPages& d) {
        ASSERT_NE(d.mmTresc1, nullptr);
        EXPECT_FALSE(d.edTresc1->isVisibleTo(&d));
        // "Metoda 1": Enter breaks the memo's line, Tab leaves it.
        typing::click(d.edFaktura1);
        // With the multiline option Enter leads from the invoice number into the memo, which takes
        // the place of the single-line field.
        typing::enter(&d);
        EXPECT_EQ(typing::focused(&d), static_cast<QWidget*>(d.mmTresc1));
        typing::type(QStringLiteral("Zakup paliwa"), &d);
        typing::enter(&d);
        typing::type(QStringLiteral("dla biura i magazynu"), &d);
        typing::tab(&d);
        typing::click(d.edKonto1);
        typing::type(QStringLiteral("402"), &d);
        typing::click(d.edWn);
        typing::type(QStringLiteral("10"), &d);
        typing::click(d.btnZapisz1);

        ASSERT_TRUE(typing::chooseTab(QStringLiteral("Metoda2"), &d));
        typing::click(d.edFaktura2);
        typing::enter(&d);
        EXPECT_EQ(typing::focused(&d), static_cast<QWidget*>(d.mmTresc2));
        typing::type(QStringLiteral("Opłata"), &d);
        typing::enter(&d);
        typing::type(QStringLiteral("za marzec"), &d);
        // On this page the memo is left by a click on the amount instead of by Tab; the text must
        // reach the lines either way.
        typing::click(d.edKwota);
        typing::type(QStringLiteral("5"), &d);
        typing::click(d.edKontoWn);
        typing::type(QStringLiteral("402"), &d);
        typing::click(d.edKontoMa);
        typing::type(QStringLiteral("300"), &d);
        typing::click(d.btnZapisz2);
    });
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
    QStringList got;
    for (const ledger::WorkLine& l : w.lines().rows())
        got << l.KONTO + u'|' + l.TRESC;
    // The second page writes the same description on both its debit and its credit line.
    EXPECT_EQ(got, (QStringList{"402|Zakup paliwa\r\ndla biura", "402|Opłata\r\nza marzec",
                                "300|Opłata\r\nza marzec"}));
}

// F5 on the beginning of an employee's settlement account offers the
// employees; the chosen one's account goes into the field.
TEST_F(DecreeDialogWindow, F5OnAnEmployeeAccountOffersTheEmployeesAndWritesTheAccount) {
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    // The global pointer refers to the local md and must be cleared before md is destroyed. Being
    // declared later, this guard is destroyed earlier, also when an ASSERT leaves the test
    // halfway.
    const struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    // The server's account rules: 234-, 240- and 235-XX- hold employees' codes.
    fb::Database& db = dm().IBDatabaseZORV();
    {
        // The procedure is created in a transaction of its own and committed at once, so that the
        // dialog's later calls can see it.
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        q.setParamCheck(false);
        // PKWK is the position, counted from 1, at which the employee's code begins, and SZER is
        // its width. After "240-" the code starts at 5; after "234-" and two characters for the
        // mark with their dash it starts at 8.
        q.setSql(QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_DANEOKONCIE (PKONTO VARCHAR(20))\n"
            "RETURNS (JEST INTEGER, NAZWA VARCHAR(130), TYP CHAR(1), K_SYNT VARCHAR(20), "
            "KOD INTEGER, SZER INTEGER, PKWK INTEGER, PREFIX VARCHAR(15))\nAS\nBEGIN\n"
            "  JEST = 0; KOD = 0; SZER = 0; PKWK = 0; PREFIX = ''; K_SYNT = ''; TYP = 'R'; NAZWA = '';\n"
            "  IF (PKONTO STARTING WITH '234') THEN BEGIN JEST = 2; PKWK = 8; SZER = 3; PREFIX = '234-'; "
            "END\n"
            "  IF (PKONTO STARTING WITH '240') THEN BEGIN JEST = 2; PKWK = 5; SZER = 3; PREFIX = '240-'; "
            "END\n"
            "  IF (PKONTO STARTING WITH '235') THEN BEGIN JEST = 2; PKWK = 8; SZER = 3; PREFIX = '235-XX-'; "
            "END\n  SUSPEND;\nEND"));
        q.execute();
        tr.commit();
    }
    exec(QStringLiteral(
        "INSERT INTO PRACOW (KOD, NAZWISKO, IMIE, WYROZNIK) VALUES (3, 'Adamski', 'Jan', '04')"));
    exec(QStringLiteral(
        "INSERT INTO PRACOW (KOD, NAZWISKO, IMIE, WYROZNIK) VALUES (7, 'Nowak', 'Ewa', '15')"));
    // The XX in this pattern is where the employee's mark goes, 15 for employee 7. With three
    // digits the code 7 is written 007.
    core::ParamStore().WriteValue(QStringLiteral("KontoZaliczkiPracownika"), QStringLiteral("234-XX-"),
                                  core::KindString, core::ScopeGlobal);
    core::g().ContractorCodeDigits = 3;
    // Employee 7 has the mark 15, which gives 234-15-007 and 235-15-007. Employee 3 has the mark
    // 04, but the pattern for 240 has no place for one, so the result is just 240-003.
    struct Case {
        const char* typed;
        int employee; // 0: the list left without a choice
        const char* result;
    } cases[] = {
        // The employee-advance account shares the beginning: the code and the employee's mark.
        {"234-", 7, "234-15-007"},
        // Another beginning: the typed part up to the code position and the code.
        {"240-", 3, "240-003"},
        // A pattern with the mark: the typed beginning extended by it.
        {"235", 7, "235-15-007"},
        // No choice: the account search of the beginning, left as well.
        {"240-", 0, "240-"},
    };
    ledger::TfmWprPk w;
    addLines(w, [&](TfmWprPkPages& d) {
        for (const Case& c : cases) {
            // One dialog serves all the cases, so the field is emptied before the next beginning
            // is typed.
            typing::click(d.edKonto1);
            d.edKonto1->clear();
            typing::type(QString::fromLatin1(c.typed), &d);
            // Stays at -1 unless the employee list opens and its reply runs, which is checked
            // after F5.
            int startedOn = -1;
            ui().answerModal([&](QDialog& list) {
                data::DataSet& employees = *static_cast<masterdata::TfmWykazPrac&>(list).grid()->dataSet();
                startedOn = static_cast<int>(employees.value(QStringLiteral("KOD")).toInt());
                if (c.employee == 0) return int(QDialog::Rejected);
                EXPECT_TRUE(employees.locate(QStringLiteral("KOD"), {fb::Value(c.employee)}));
                // The button closes the list itself; the script passes its result on, so the
                // dialog sees the same outcome as from a user's choice.
                typing::pressButton(QStringLiteral("&Wybór pracownika"), &list);
                return list.result();
            });
            // Leaving the employee list opens a second window, the account search. Replies are
            // used in the order queued, so this one follows the list's.
            if (c.employee == 0) ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
            typing::press(Qt::Key_F5, Qt::NoModifier, &d);
            // No reply left over means that every expected window did open, in the last case both
            // of them.
            EXPECT_EQ(ui().pendingReplies(), 0) << c.typed;
            EXPECT_GE(startedOn, 0) << c.typed;
            EXPECT_EQ(d.edKonto1->text(), QString::fromLatin1(c.result)) << c.typed;
        }
    });
}

// An account still containing X is refused: the message appears, the focus stays in the field for
// correction, and the first work line has no account yet.
TEST_F(DecreeDialogWindow, AnAccountWithPlaceholdersKeepsTheFocus) {
    ledger::TfmWprPk w;
    addLines(w, [&](TfmWprPkPages& d) {
        ASSERT_TRUE(typing::chooseTab(QStringLiteral("Metoda2"), &d));
        typing::click(d.edKontoWn);
        typing::type(QStringLiteral("4XX"), &d);
        typing::enter(&d);
        EXPECT_EQ(typing::focused(&d), d.edKontoWn);
        EXPECT_EQ(ui().messages(), QStringList{"Nieprawidłowo wpisane konto !!"});
        // Nothing was saved by the Enter.
        EXPECT_TRUE(w.lines().at(0).KONTO.isEmpty());
    });
}

TEST_F(DecreeDialogWindow, ThePopupsOpenTheAccountHistoryAndTheVehicles) {
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    // Clears the global pointer before the local md goes away, whichever way the test ends.
    const struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    ledger::TfmWprPk w;
    QStringList opened;
    // Notes the title of the opened window together with the account the globals hold at that
    // moment, then closes the window without a choice.
    const auto record = [&](QDialog& window) {
        opened << window.windowTitle() + u'|' + core::g().HistoryAccount;
        return int(QDialog::Rejected);
    };
    addLines(w, [&](TfmWprPkPages& d) {
        typing::click(d.edKonto1);
        // Two characters are no account to look at.
        typing::type(QStringLiteral("40"), &d);
        // No reply is queued for this click, because with "40" in the field no window may open.
        // The next key completes it to 402, and only then is a reply needed.
        choosePopupItem(d.edKonto1, d.accountPopup, QStringLiteral("Historia konta"));
        EXPECT_TRUE(opened.isEmpty());
        typing::type(QStringLiteral("2"), &d);
        ui().answerModal(record);
        choosePopupItem(d.edKonto1, d.accountPopup, QStringLiteral("Historia konta"));

        ASSERT_TRUE(typing::chooseTab(QStringLiteral("Metoda2"), &d));
        typing::click(d.edKontoMa);
        typing::type(QStringLiteral("300"), &d);
        // A queued reply serves one window, so each of the three popups that open something gets
        // its own.
        ui().answerModal(record);
        choosePopupItem(d.edKontoMa, d.accountPopup, QStringLiteral("Historia konta"));

        ASSERT_TRUE(typing::chooseTab(QStringLiteral("Metoda 1"), &d));
        ui().answerModal(record);
        choosePopupItem(d.edRK11, d.rk1Popup, QStringLiteral("Wykaz samochodów"));
    });
    // The first two entries show that the history takes the account of the field clicked. The
    // vehicles window leaves that global alone, so the 300 of the previous click is still there.
    EXPECT_EQ(opened, (QStringList{"Historia konta|402", "Historia konta|300", "POJAZDY|300"}));
}

} // namespace
} // namespace ledgertest
