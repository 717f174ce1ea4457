// The ledger parameters window: settings of unusual scopes and kinds kept
// across a restart, the parameter cache while the window is open, the
// fiscal-year calendar, the field-size check and the logged date-check switch.
#include "core/db/dBazaFB.h"
#include "core/params/Param.h"
#include "core/windows/fParamFK.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "tests/core/window_tests/ParamsFixture.h"
#include "tests/support/OpenTransactions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using admin::TFmParamFK;
using namespace paramstest;

namespace {

// Drives the ledger parameters window from its construction to its OK or Cancel button and checks
// what reaches the database. The tests share one fixture, which signs in user 7, JANEK, as an
// administrator before each test; a test that needs another person calls actAs again before it
// builds the window. Values go in through setControlValue, the edit boxes or simulated keys and
// are then read back by SQL, by a second connection or by a new window. Two ways of writing show
// up in the results: plain settings reach the database with OK, while calendar, counter, pattern
// and bank rows survive even a Cancel. The parameter cache is global state, so opening and closing
// a window changes what later reads return.
class LedgerParams : public ParamsTest {
protected:
    void SetUp() override {
        ParamsTest::SetUp();
        // The base SetUp has to run first, because actAs changes the signed-in person on top of
        // what it prepared. The number 7 and the name JANEK matter: some settings are stored under
        // USER_7 and others under JANEK.
        actAs(7, QStringLiteral("JANEK"), true);
    }
};

// Each case names the control, the value given to it and the exact row and column where it must
// land. The same table then serves for the check after the restart, so a value has to survive both
// the conversion to its column and the way back.
TEST_F(LedgerParams, SettingsOfEveryScopeAreReadBackAfterARestart) {
    struct Case {
        const char* key;
        QVariant value;
        // One of GLOBAL, KOMP_1 or USER_7 here. A setting saved under the wrong one would still
        // read back for the same user on the same machine, so the place is checked apart from the
        // value.
        const char* location; // where the row must be
        const char* section;
        const char* column;
        fb::Value expected;
    };
    // The date is stored as a day number counted from 30 December 1899: 1 January 2025 is 45658,
    // and 181 days later 1 July 2025 is 45839, the integer expected in the first case.
    const QDate mp(2025, 7, 1);
    // The column does not simply follow the type of the value: the two numbers kept for KOMP_1
    // land in PSTRING as the texts 12 and 160, while a date, a tick and a list position land in
    // PINTEGER.
    const Case cases[] = {
        {"OdKiedyFakturaMP", mp, "GLOBAL", "SPRZEDAZ", "PINTEGER", fb::Value(qint64(45839))},
        {"MPGORA", qint64(12), "KOMP_1", "FK", "PSTRING", fb::Value(QStringLiteral("12"))},
        {"MPLEWYPRAWEGO", qint64(160), "KOMP_1", "FK", "PSTRING", fb::Value(QStringLiteral("160"))},
        {"STERUJ_VISIBLE_REJ", true, "USER_7", "FK", "PINTEGER", fb::Value(1)},
        {"JakWindykowacFaktury", 1, "GLOBAL", "Windykacje", "PINTEGER", fb::Value(1)},
        {"KopieKpKw", 0, "GLOBAL", "FK", "PINTEGER", fb::Value(0)},
        {"ProcentPotrRR1", 2.5, "GLOBAL", "FK", "PFLOAT", fb::Value(2.5)},
        {"KontoRoznic", QStringLiteral("845-01"), "GLOBAL", "FK", "PSTRING",
         fb::Value(QStringLiteral("845-01"))},
    };
    // As a decimal number this is 32896. It differs from the default 8421376, which is 0x808000,
    // so a colour that was not saved cannot pass for the saved one.
    const qint64 olive = 0x008080;
    {
        // The inner block destroys the window before the rows are read and before restart() is
        // called.
        TFmParamFK w;
        w.FormShow();
        for (const Case& c : cases)
            w.setControlValue(QLatin1String(c.key), c.value);
        w.setBackgroundColour(olive);
        w.BBtnOKClick();
        // The collected messages are added to the failure text, because a refused save shows its
        // reason there.
        EXPECT_EQ(w.result(), QDialog::Accepted) << ui().messages().join('\n').toStdString();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const fb::Value v =
            stored(QLatin1String(c.location), QLatin1String(c.section), QLatin1String(c.key), c.column);
        // Floating-point values are compared as numbers with a small tolerance. The others are
        // compared as text, so an integer 1 matches whatever integer width the column returns.
        if (c.expected.type() == fb::Value(2.5).type())
            EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble());
        else
            EXPECT_EQ(v.toString(), c.expected.toString());
    }
    // The colour is filed under the login name and the section Ustawienia, not under USER_7 like
    // the tick above, so it is checked outside the table.
    EXPECT_EQ(
        stored(QStringLiteral("JANEK"), QStringLiteral("Ustawienia"), QStringLiteral("KolorTla"), "PINTEGER")
            .toInt(),
        olive);

    // The restart comes before the new window is built, so that the values come from the database
    // rather than from what the first window left in memory.
    restart();
    TFmParamFK again;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The comparison is between QVariants, so the control must give back the kind of value it
        // was given: the text 12 from the database has to return as the number 12.
        EXPECT_EQ(again.controlValue(QLatin1String(c.key)), c.value);
    }
    EXPECT_EQ(again.backgroundColour(), olive);

    // The user's and the login's settings are their own.
    again.BBtnAnulujClick();
    // Both the number and the login change, since the tick depends on the number and the colour on
    // the login. Changing one of them would leave the other setting shared with JANEK.
    actAs(8, QStringLiteral("EWA"), true);
    restart();
    TFmParamFK other;
    // User 8 has no row of her own and gets the default, although USER_7 holds 1 for the same key.
    EXPECT_EQ(other.controlValue(QStringLiteral("STERUJ_VISIBLE_REJ")), QVariant(false));
    EXPECT_EQ(other.backgroundColour(), 8421376);
}

// The values are read without FormShow, so they must be in place as soon as the window is
// constructed.
TEST_F(LedgerParams, DefaultsOfAFreshDatabase) {
    TFmParamFK w;
    EXPECT_EQ(w.controlValue(QStringLiteral("OdKiedyFakturaMP")), QVariant(QDate(2120, 1, 1)));
    EXPECT_EQ(w.controlValue(QStringLiteral("KopieKpKw")), QVariant(1)); // the second item, "2"
    EXPECT_EQ(w.controlValue(QStringLiteral("ObslugaDatyPOP")), QVariant(false));
    EXPECT_EQ(w.controlValue(QStringLiteral("Mozna0KodDoRejzak")), QVariant(true));
    // Cancelling ends the window's hold on the parameter cache. Otherwise the DniDoPOP value
    // written next could stay unseen by the second window.
    w.BBtnAnulujClick();

    // A database that kept the older day count has the POP date on.
    core::ParamStore().WriteGlobalValue(QStringLiteral("DniDoPOP"), QStringLiteral("FK"), 30,
                                        core::KindInteger);
    TFmParamFK withDays;
    EXPECT_EQ(withDays.controlValue(QStringLiteral("ObslugaDatyPOP")), QVariant(true));
}

// The test follows one key through three stages: read into the cache, overwritten in the database
// behind an open window, and read again once the window has closed.
TEST_F(LedgerParams, CacheIsNotReloadedWhileTheWindowIsOpenAndOnceWhenItCloses) {
    core::TParam& p = core::ParamStore();
    const QString key = QStringLiteral("TestowyKlucz");
    // Reads through the parameter store and hence through its cache, unlike stored(), which is
    // used below to see the row itself.
    auto read = [&] {
        QVariant v = QString();
        p.ReadGlobalValue(key, QStringLiteral("FK"), QString(), core::KindString, v);
        return v.toString();
    };
    p.WriteGlobalValue(key, QStringLiteral("FK"), QStringLiteral("stary"), core::KindString);
    // This read is more than a check: it brings the old value into the cache, and without it there
    // would be nothing stale to hold on to while the window is open.
    ASSERT_EQ(read(), QStringLiteral("stary"));
    {
        TFmParamFK w;
        w.FormShow();
        // Mode 2 holds while the window is open and mode 1 returns when it closes. A closing path
        // that left 2 behind would keep later reads on old values.
        EXPECT_EQ(core::g().ParamCacheMode, 2);
        p.WriteGlobalValue(key, QStringLiteral("FK"), QStringLiteral("nowy"), core::KindString);
        w.setControlValue(QStringLiteral("KontoRoznic"), QStringLiteral("111"));
        w.BBtnOKClick();
        // Written, but the cache still answers what it read before.
        EXPECT_EQ(stored(QStringLiteral("GLOBAL"), QStringLiteral("FK"), key, "PSTRING").toString(),
                  QStringLiteral("nowy"));
        EXPECT_EQ(core::g().ParamCacheMode, 1);
    }
    // The same call that gave the old text before now gives the new one, so the cache was
    // refreshed at the close. The key is not one of the window's controls, which shows that the
    // refresh reaches beyond the window's own settings.
    EXPECT_EQ(read(), QStringLiteral("nowy"));
    EXPECT_EQ(p.ReadString(QStringLiteral("KontoRoznic"), QString(), core::ScopeGlobal),
              QStringLiteral("111"));
}

// The counterpart of the OK case: Cancel saves no setting, yet it must still release the cache,
// because other code may have written parameters meanwhile.
TEST_F(LedgerParams, CacheStaysWhileOpenAndReloadsOnCancel) {
    core::TParam& p = core::ParamStore();
    p.WriteGlobalValue(QStringLiteral("KontoRoznic"), QStringLiteral("FK"), QStringLiteral("1"),
                       core::KindString);
    TFmParamFK w;
    w.FormShow();
    p.WriteGlobalValue(QStringLiteral("KontoRoznic"), QStringLiteral("FK"), QStringLiteral("2"),
                       core::KindString);
    // The database already holds 2 at this point; the answer 1 comes from the cache as it was when
    // the window opened.
    EXPECT_EQ(p.ReadString(QStringLiteral("KontoRoznic"), QString(), core::ScopeGlobal), QStringLiteral("1"));
    w.BBtnAnulujClick();
    EXPECT_EQ(core::g().ParamCacheMode, 1);
    // The window object still exists here, so the refresh belongs to the Cancel click and does not
    // wait for the destructor.
    EXPECT_EQ(p.ReadString(QStringLiteral("KontoRoznic"), QString(), core::ScopeGlobal), QStringLiteral("2"));
}

TEST_F(LedgerParams, EmptyCalendarGetsSixYearsAndKeepsItsRows) {
    // The years are filled in only when the table is empty, so it is cleared before the window is
    // built.
    exec(QStringLiteral("DELETE FROM LATA"));
    {
        TFmParamFK w;
        w.FormShow();
        data::DataSet& lata = w.Lata();
        // Six years of twelve months, 2026 to 2031, make 72 rows. The assertion stops the test
        // here, since the positions checked below mean nothing with another number of rows.
        ASSERT_EQ(lata.recordCount(), 72);
        lata.first();
        EXPECT_EQ(lata.value(QStringLiteral("ROK")).toInt(), 2026);
        EXPECT_EQ(lata.value(QStringLiteral("MC")).toInt(), 1);
        lata.last();
        EXPECT_EQ(lata.value(QStringLiteral("ROK")).toInt(), 2031);
        EXPECT_EQ(lata.value(QStringLiteral("MC")).toInt(), 12);
        // Year and month together form the key; the values must come in the order of the field
        // names. July 2028 starts out as month 7 of fiscal year 2028, so a generated calendar has
        // the fiscal year equal to the calendar year.
        ASSERT_TRUE(lata.locate(QStringLiteral("ROK;MC"), {fb::Value(2028), fb::Value(7)}));
        EXPECT_EQ(lata.value(QStringLiteral("ROK_OBRACH")).toInt(), 2028);
        EXPECT_EQ(lata.value(QStringLiteral("NR_MC")).toInt(), 7);

        // Deleting from the calendar is refused with one message and the row count stays the same.
        w.CalendarDelete();
        EXPECT_EQ(ui().messages().size(), 1);
        EXPECT_EQ(lata.recordCount(), 72);
        w.BBtnAnulujClick();
    }
    // The generated rows are still in the table after Cancel, so filling the calendar does not
    // depend on the OK button.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LATA")), 72);
    // A filled calendar is left as it is.
    TFmParamFK again;
    EXPECT_EQ(again.Lata().recordCount(), 72);
}

// July 2026 is turned into the first month of fiscal year 2027. The calendar year and month stay
// as the key; only ROK_OBRACH and NR_MC change.
TEST_F(LedgerParams, CalendarPanelEditsAMonth) {
    exec(QStringLiteral("DELETE FROM LATA"));
    TFmParamFK w;
    w.FormShow();
    ASSERT_TRUE(w.Lata().locate(QStringLiteral("ROK;MC"), {fb::Value(2026), fb::Value(7)}));
    // CalendarEdit comes before the boxes are filled and CalendarStore after; the boxes act on the
    // row that locate has just made current.
    w.CalendarEdit();
    w.edRokObrach->setText(QStringLiteral("2027"));
    w.edNrMc->setText(QStringLiteral("1"));
    w.CalendarStore();
    // Storing must leave the list on July, otherwise the next edit would hit another month without
    // the user noticing.
    EXPECT_EQ(w.Lata().value(QStringLiteral("MC")).toInt(), 7);
    EXPECT_EQ(w.Lata().value(QStringLiteral("ROK_OBRACH")).toInt(), 2027);
    // Written as it is stored: another workstation sees the month at once.
    EXPECT_EQ(fb::readRow(*secondConnection(),
                          QStringLiteral("SELECT ROK_OBRACH FROM LATA WHERE ROK=2026 AND MC=7"))
                  ->at(0)
                  .toInt(),
              2027);
    // Cancel does not take the month back, because CalendarStore has already committed it.
    w.BBtnAnulujClick();
    // count() returns the first column of the first row as a number, so it serves here to read a
    // field and not to count rows.
    EXPECT_EQ(count(QStringLiteral("SELECT NR_MC FROM LATA WHERE ROK=2026 AND MC=7")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT ROK_OBRACH FROM LATA WHERE ROK=2026 AND MC=7")), 2027);
}

// Two valid changes are entered next to the bad size. If the check ran after the writing had
// begun, one of them would already be in the database when the message appears.
TEST_F(LedgerParams, FieldSizesThatAreNoWholeNumbersStopTheSaveBeforeAnyWrite) {
    TFmParamFK w;
    w.FormShow();
    w.setControlValue(QStringLiteral("KontoRoznic"), QStringLiteral("777"));
    w.edNazwaFirmy->setText(QStringLiteral("Nowa firma"));
    // The text 5a starts with a digit on purpose: a conversion that stops at the first letter
    // would take it as 5 and let it through.
    w.edDlKoduKontrahenta->setText(QStringLiteral("5a"));
    w.BBtnOKClick();
    ASSERT_EQ(ui().log().size(), 1u);
    EXPECT_EQ(
        ui().log()[0].text,
        QStringLiteral("Ustaw poprawnie rozmiary pól w tabelach !\rMuszą być one liczbami całkowitymi."));
    EXPECT_EQ(ui().log()[0].caption, QStringLiteral("Błąd !!!"));
    // The window also turns to the page with the field sizes, so the user lands where the
    // correction has to be made.
    EXPECT_EQ(w.PageControl->currentWidget(), w.page(QStringLiteral("RozmiaryPol")));
    // A null means that there is no stored value for the account, not merely an empty one.
    EXPECT_TRUE(
        stored(QStringLiteral("GLOBAL"), QStringLiteral("FK"), QStringLiteral("KontoRoznic"), "PSTRING")
            .isNull());
    EXPECT_TRUE(core::ParamStore().CompanyName().isEmpty());

    // The same window is still open and keeps what was typed, so correcting the size is enough:
    // 777 and the company name are saved without being entered again.
    w.edDlKoduKontrahenta->setText(QStringLiteral("6"));
    w.BBtnOKClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stored(QStringLiteral("GLOBAL"), QStringLiteral("FK"), QStringLiteral("KontoRoznic"), "PSTRING")
                  .toString(),
              QStringLiteral("777"));
    EXPECT_EQ(core::ParamStore().ContractorCodeLength(), 6);
    EXPECT_EQ(core::ParamStore().CompanyName(), QStringLiteral("Nowa firma"));
}

TEST_F(LedgerParams, SwitchingTheDateCheckIsLoggedOnlyWhenItChanges) {
    // The %1 is filled with TAK or NIE for the new state. The query compares the whole
    // description, so any change to the logged wording, down to a letter, makes the count 0.
    const QString logged =
        QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE PROGRAM='FK' AND OPERACJA='PARAMETR' "
                       "AND OPIS='Zmiana paramteru:Bez kontroli daty w rejzak: %1'");
    // A new window is made for each save, so the old state it compares with comes from the stored
    // parameter and not from an earlier click in the same window.
    auto save = [&](bool on) {
        TFmParamFK w;
        w.FormShow();
        w.setControlValue(QStringLiteral("FaBezKontroliDaty"), on);
        w.BBtnOKClick();
    };
    save(true);
    EXPECT_EQ(count(logged.arg(QStringLiteral("TAK"))), 1);
    // The switch is already on, so the second save must add nothing and the count stays at 1.
    save(true);
    EXPECT_EQ(count(logged.arg(QStringLiteral("TAK"))), 1);
    save(false);
    EXPECT_EQ(count(logged.arg(QStringLiteral("NIE"))), 1);
}

TEST_F(LedgerParams, MonthlyCashCounterIsListedAndNamedForItsMonth) {
    // Two rows that must not be listed: a monthly counter of another month, and a yearly one,
    // marked R with month 0. Both belong to register 3, so only the period and the kind keep them
    // apart from the new row.
    exec(QStringLiteral("INSERT INTO LICZNIKDOK(ROK,NAZWA,RDOK,REJ,MAG,MC,LICZNIK,TYP,TYPLICZ) "
                        "VALUES(2026,'KP3_202602','KP',3,'_',2,40,'RK','M')"));
    exec(QStringLiteral("INSERT INTO LICZNIKDOK(ROK,NAZWA,RDOK,REJ,MAG,MC,LICZNIK,TYP,TYPLICZ) "
                        "VALUES(2026,'KP3_2026','KP',3,'_',0,90,'RK','R')"));
    TFmParamFK w;
    w.FormShow();
    // Value 1 selects monthly numbering. It is set before the counters are opened, because the
    // list and the names of new rows depend on it.
    w.setControlValue(QStringLiteral("MetodaNrKpKw"), 1);
    w.CounterButtonClick(admin::CounterButton::CashKpKw);
    EXPECT_EQ(w.Counters().rows().recordCount(), 0); // February's and the yearly counter are not March's
    w.Counters().AppendRow();
    // The name is built from the row's own data: KP, register 3, then year 2026 and month 03 give
    // KP3_202603. Nobody types it, so it must follow the register number entered here.
    w.Counters().rows().setValue(QStringLiteral("REJ"), 3);
    w.Counters().rows().setValue(QStringLiteral("LICZNIK"), 15);
    EXPECT_EQ(w.Counters().rows().value(QStringLiteral("NAZWA")).toString(), QStringLiteral("KP3_202603"));
    // The row was not posted explicitly; closing the counters stores it. The Cancel that follows
    // does not remove it.
    w.CloseCounters();
    w.BBtnAnulujClick();
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT LICZNIK FROM LICZNIKDOK WHERE NAZWA='KP3_202603' AND TYPLICZ='M' AND MC=3 "
                         "AND TYP='RK' AND MAG='_'"))
                  .toInt(),
              15);
}

TEST_F(LedgerParams, OrdinaryUsersSeeTheCompanyPageOnly) {
    actAs(9, QStringLiteral("OLA"), false);
    TFmParamFK w;
    w.FormShow();
    w.show();
    QCoreApplication::processEvents();
    // Each tab's visibility is compared with whether it is the company page, so the loop catches a
    // hidden company page as well as another page left visible.
    for (int i = 0; i < w.PageControl->count(); ++i)
        EXPECT_EQ(w.PageControl->isTabVisible(i),
                  w.PageControl->widget(i) == w.page(QStringLiteral("DaneOFirmie")))
            << w.PageControl->tabText(i).toStdString();
    // Even on the visible page the rights differ by field: the company name may be edited, the tax
    // number and the program directory may not.
    EXPECT_FALSE(w.edNazwaFirmy->isReadOnly());
    EXPECT_TRUE(w.edNip->isReadOnly());
    EXPECT_TRUE(w.edKatalogProgramu->isReadOnly());
}

} // namespace

namespace {

TEST_F(LedgerParams, SubtotalPatternsAreEditedInTheirGridAndStoredAtClose) {
    exec(QStringLiteral("DELETE FROM ALGSUM"));
    // The existing group 4 is there to be collided with later.
    exec(QStringLiteral("INSERT INTO ALGSUM (ZESPOL_KONT, JAK_SUMOWAC) VALUES ('4', 'xx+')"));
    {
        TFmParamFK w;
        w.FormShow();
        auto* button = w.findChild<QPushButton*>(QStringLiteral("btnAlgSum"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("&Algorytm sumowania kont"));
        button->click();
        data::DataSet& ds = w.AlgSum();
        ASSERT_TRUE(ds.active());
        ds.append();
        ds.setValue(QStringLiteral("ZESPOL_KONT"), QStringLiteral("2"));
        ds.setValue(QStringLiteral("JAK_SUMOWAC"), QStringLiteral("xx+xx+"));
        ds.post();
        // One row per group: a second "4" is refused and the first stays.
        ds.append();
        ds.setValue(QStringLiteral("ZESPOL_KONT"), QStringLiteral("4"));
        ds.setValue(QStringLiteral("JAK_SUMOWAC"), QStringLiteral("+"));
        // The duplicate is refused at post, not when the field is set.
        EXPECT_ANY_THROW(ds.post());
        // The refused row is still being inserted, so it has to be dropped before the window
        // closes; otherwise the close would meet the same unposted duplicate.
        ds.cancel();
        w.BBtnAnulujClick();
    }
    // Two rows: the seeded 4 with its old pattern and the new 2. The window was cancelled, so the
    // posted row did not wait for OK.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ALGSUM")), 2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ALGSUM WHERE ZESPOL_KONT='4' AND JAK_SUMOWAC='xx+'")), 1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ALGSUM WHERE ZESPOL_KONT='2' AND JAK_SUMOWAC='xx+xx+'")),
        1);
}

// Delete in the patterns' grid asks first; No keeps the row, Yes removes it.
TEST_F(LedgerParams, ASubtotalPatternIsDeletedAfterTheQuestion) {
    exec(QStringLiteral("DELETE FROM ALGSUM"));
    exec(QStringLiteral("INSERT INTO ALGSUM (ZESPOL_KONT, JAK_SUMOWAC) VALUES ('4', 'xx+')"));
    {
        TFmParamFK w;
        w.FormShow();
        // The window must be shown and the grid focused, because the deletion is tested through a
        // real key press.
        w.show();
        w.findChild<QPushButton*>(QStringLiteral("btnAlgSum"))->click();
        auto* grid = w.findChild<widgets::DBGrid*>(QStringLiteral("GridPanel"));
        ASSERT_NE(grid, nullptr);
        grid->view()->setFocus();
        // The answer is set before the key press, since the question is asked and answered while
        // the key is being handled.
        ui().answer(core::Answer::No);
        QTest::keyClick(grid->view(), Qt::Key_Delete);
        EXPECT_EQ(w.AlgSum().recordCount(), 1);
        ui().answer(core::Answer::Yes);
        QTest::keyClick(grid->view(), Qt::Key_Delete);
        // Two identical questions prove that the first press was asked about and declined, and did
        // not simply go unnoticed.
        EXPECT_EQ(
            ui().texts(core::ScriptedInteraction::Kind::Question),
            (QStringList{QStringLiteral("Skasować ten rekord?"), QStringLiteral("Skasować ten rekord?")}));
        w.BBtnAnulujClick();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ALGSUM")), 0);
}

// The own banks typed on the "Banki" page as a user does: Down in the empty
// grid starts a row, each typed cell lands in it, the window's button keeps
// them; the navigator's delete asks first and removes the bank.
TEST_F(LedgerParams, AnOwnBankIsTypedOnTheBanksPageAndDeletedByTheNavigator) {
    exec(QStringLiteral("DELETE FROM NASZBANK"));
    // Reads the table in a transaction of its own, apart from the window's data set. Text is
    // trimmed so that column padding does not count, and each bank becomes one line such as 1|Bank
    // Polski|account|8.
    const auto banks = [&] {
        QStringList out;
        fb::Transaction tr(dm().IBDatabaseZORV());
        tr.start();
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT NR, NAZWA, KONTO, ID_EXP FROM NASZBANK ORDER BY NR"));
        q.open();
        for (; !q.eof(); q.next())
            out << QStringList{q.field(0).toString(), q.field(1).toString().trimmed(),
                               q.field(2).toString().trimmed(), q.field(3).toString().trimmed()}
                       .join(u'|');
        return out;
    };
    {
        TFmParamFK w;
        w.FormShow();
        w.show();
        QApplication::setActiveWindow(&w);
        w.PageControl->setCurrentWidget(w.page(QStringLiteral("banki")));
        QTableView* view = w.DBCtrlGridBanki->view();
        view->setFocus();
        const auto typeInCell = [&](const QString& text) {
            // The first character goes to the grid and opens the cell editor; the rest must go to
            // that editor, which is the widget placed over the current cell.
            QTest::keyClicks(view, text.left(1));
            QWidget* editor = view->indexWidget(view->currentIndex());
            // A failed assertion inside a lambda leaves the lambda only, so the test would go on
            // with the next cell; the text in the message tells which one failed.
            ASSERT_NE(editor, nullptr) << text.toStdString();
            QTest::keyClicks(editor, text.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the delegate commits Enter's value queued
        };
        QTest::keyClick(view, Qt::Key_Down);
        ASSERT_EQ(w.NaszeBanki().state(), data::DataSet::State::Insert);
        typeInCell(QStringLiteral("1"));
        QTest::keyClick(view, Qt::Key_Right);
        typeInCell(QStringLiteral("Bank Polski"));
        QTest::keyClick(view, Qt::Key_Right);
        typeInCell(QStringLiteral("61109010140000071219812874"));
        // Two steps to the right, because another column lies between the account and ID_EXP.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(view, Qt::Key_Right);
        typeInCell(QStringLiteral("8"));
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
        // A second row started and left untouched leaves nothing.
        QTest::keyClick(view, Qt::Key_Down);
        EXPECT_EQ(w.NaszeBanki().state(), data::DataSet::State::Insert);
        w.findChild<QPushButton*>(QStringLiteral("BBtnOK"))->click();
    }
    EXPECT_EQ(banks(), QStringList{"1|Bank Polski|61109010140000071219812874|8"});
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    {
        TFmParamFK w;
        w.FormShow();
        // The buttons are reached by position, counted from zero. The size and the tooltip are
        // checked first so that a changed order is noticed before button 5 is clicked as the
        // delete button.
        ASSERT_EQ(w.bankNavigator.size(), 10);
        EXPECT_EQ(w.bankNavigator.at(5)->toolTip(), QStringLiteral("Usuń rekord"));
        ui().answer(core::Answer::No);
        static_cast<QAbstractButton*>(w.bankNavigator.at(5))->click();
        EXPECT_EQ(w.NaszeBanki().recordCount(), 1);
        ui().answer(core::Answer::Yes);
        static_cast<QAbstractButton*>(w.bankNavigator.at(5))->click();
        EXPECT_EQ(w.NaszeBanki().recordCount(), 0);
        w.findChild<QPushButton*>(QStringLiteral("BBtnAnuluj"))->click();
    }
    // The bank is gone although the window was left with Cancel.
    EXPECT_EQ(banks(), QStringList());
}

// The banks and the counters are written row by row while the window stays
// open: another workstation sees a typed bank and a counter as soon as they
// are posted and loses the bank as soon as it is deleted, and no read-write
// transaction of this connection is open while the window shows its lists
// (the calendar among them) or outlives the row it wrote.
TEST_F(LedgerParams, EditedRowsAreCommittedAsTheyArePostedAndNoWritingTransactionStaysOpen) {
    exec(QStringLiteral("DELETE FROM NASZBANK"));
    // A separate connection sees committed rows only, so a row still held in the window's
    // transaction would count as 0. A new connection is made for every check and no older snapshot
    // is reused.
    const auto committed = [&](const char* sql) {
        auto other = secondConnection();
        return fb::readRow(*other, QString::fromLatin1(sql))->at(0).toInt();
    };
    const auto writing = [&] { return testsupport::openWritingTransactions(dm().IBDatabaseZORV()); };
    const char* const bankTyped = "SELECT COUNT(*) FROM NASZBANK WHERE NR = 1 AND NAZWA = 'Bank Polski'";
    const char* const counterTyped =
        "SELECT COUNT(*) FROM LICZNIKDOK WHERE NAZWA = 'KP3_202603' AND LICZNIK = 15 AND TYPLICZ = 'M'";
    TFmParamFK w;
    w.FormShow();
    w.show();
    QApplication::setActiveWindow(&w);
    // This is checked after the lists have been opened, so merely showing them must not need a
    // writing transaction.
    EXPECT_EQ(writing(), 0);
    w.PageControl->setCurrentWidget(w.page(QStringLiteral("banki")));
    QTableView* view = w.DBCtrlGridBanki->view();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    // Number and name are enough for this row; after each cell a Right key moves on to the next.
    for (const QString& text : {QStringLiteral("1"), QStringLiteral("Bank Polski")}) {
        QTest::keyClicks(view, text.left(1));
        QWidget* editor = view->indexWidget(view->currentIndex());
        ASSERT_NE(editor, nullptr) << text.toStdString();
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QTest::keyClick(view, Qt::Key_Right);
    }
    // Button 7 posts the row without leaving it, so the commit cannot be owed to a move to another
    // row or to the closing of the window.
    static_cast<QAbstractButton*>(w.bankNavigator.at(7))->click(); // post
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(committed(bankTyped), 1);
    EXPECT_EQ(writing(), 0);
    ui().answer(core::Answer::Yes);
    static_cast<QAbstractButton*>(w.bankNavigator.at(5))->click(); // delete
    EXPECT_EQ(committed("SELECT COUNT(*) FROM NASZBANK"), 0);
    EXPECT_EQ(writing(), 0);

    w.setControlValue(QStringLiteral("MetodaNrKpKw"), 1);
    w.CounterButtonClick(admin::CounterButton::CashKpKw);
    w.Counters().AppendRow();
    w.Counters().rows().setValue(QStringLiteral("REJ"), 3);
    w.Counters().rows().setValue(QStringLiteral("LICZNIK"), 15);
    // PostRow stores the counter while the list stays open, in contrast to relying on
    // CloseCounters.
    w.Counters().PostRow();
    EXPECT_EQ(committed(counterTyped), 1);
    EXPECT_EQ(writing(), 0);
    w.findChild<QPushButton*>(QStringLiteral("BBtnAnuluj"))->click();
    // Cancel changes nothing that was already committed: the deleted bank does not come back and
    // the counter remains.
    EXPECT_EQ(committed(bankTyped), 0);
    EXPECT_EQ(committed(counterTyped), 1);
}

} // namespace
