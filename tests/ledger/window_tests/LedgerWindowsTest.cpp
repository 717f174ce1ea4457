// The booking-order windows: the menu item, the closed month, the decree
// dialog filling the work lines and the entry window's save.
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "ledger/dAutoKsiegowanie.h"
#include "ledger/windows/fWprPk.h"
#include "ledger/windows/fWprPkPages.h"
#include "platform/widgets/Edits.h"
#include "tests/ledger/LedgerFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace ledgertest {
namespace {

// Runs the booking-order windows without a user and follows the amounts from the entry fields
// through the work lines to the ledger rows. The decree dialog is given the list of work lines and
// an index, and its save methods change that list, which the tests then read back. Questions and
// nested dialogs take answers queued beforehand. Modules registered through global pointers are
// local to a test, so the windows using them must be gone before the pointer is cleared.
class LedgerWindows : public LedgerTest {
protected:
    // Stores a text parameter in the global scope. It has to be called before the window or dialog
    // that reads the parameter does its work.
    static void setGlobalText(const QString& name, const QString& value) {
        core::ParamStore().WriteValue(name, value, core::KindString, core::ScopeGlobal);
    }
};

TEST_F(LedgerWindows, TheEntryItemOfTheAdditionalRegistersIsEnabled) {
    core::ParamStore().StationNumber = 1;
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::TDM rights(dm());
    core::setDM(&rights);
    {
        // The menu is built only after the login and the rights module are set, and the inner
        // block destroys it before that module is unregistered.
        core::TfmGlMenu w;
        w.show();
        QAction* a = w.itemAt({"&DANE", "&3 Rejestry dodatkowe", "Wprowadzanie danych"});
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
    }
    core::setDM(nullptr);
    EXPECT_TRUE(core::MenuWindowExists(QStringLiteral("TfmXY")));
}

TEST_F(LedgerWindows, AClosedMonthKeepsTheWindowShut) {
    core::g().ActiveMonthClosed = true;
    // Refusal means three things together: a false return, exactly one message and no modal window
    // opened.
    EXPECT_FALSE(ledger::EnterLedgerDocument());
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Modal).isEmpty());
}

TEST_F(LedgerWindows, LinesTypedInTheDecreeDialogAreSavedAndTheOrderStartsAgain) {
    for (const char* account : {"402", "300"})
        exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('%2', 'konto %2')")
                 .arg(year(), QString::fromLatin1(account)));
    ledger::TfmWprPk w;
    // A new order already holds one blank line. The dialog fills that line and adds another, so
    // the count later is 2 and not 3.
    ASSERT_EQ(w.lines().size(), 1);
    const QDate day(year().toInt(), 5, 12);
    int current = w.currentLine();
    {
        // "Metoda2": one amount, a debit and a credit account.
        ledger::TfmWprPkPages d(w.lines(), current, 1);
        d.pages()->setCurrentIndex(1);
        d.edData2->setDate(day);
        d.edDataDok2->setDate(day);
        d.edNumer2->setText(QStringLiteral("PK/9"));
        // zl() takes hundredths: 15000 is the 150.00 found in the ledger rows below.
        d.edKwota->setValue(zl(15000));
        d.edKontoWn->setText(QStringLiteral("402"));
        d.edKontoMa->setText(QStringLiteral("300"));
        d.Zapisz2();
    }
    // The dialog changed the lines and not the window's labels, so the totals are recomputed
    // before they are compared.
    w.RecomputeTotals();
    ASSERT_EQ(w.lines().size(), 2);
    EXPECT_EQ(w.lbSumaWn->text(), w.lbSumaMa->text());
    EXPECT_EQ(w.lines().difference(), core::Money());

    ui().answer(core::Answer::Yes);
    w.Save();
    // One amount became two rows under the same number, 402 with 150.00 on the debit side and 300
    // with 150.00 on the credit side, so the order balances.
    EXPECT_EQ(ledgerRows(), (QStringList{"7|1|402|150.00|0.00|PK/9", "7|2|300|0.00|150.00|PK/9"}));
    // After the commit the next order starts with one blank line.
    ASSERT_EQ(w.lines().size(), 1);
    EXPECT_TRUE(w.lines().at(0).KONTO.isEmpty());
    // The number of the order just saved is left in the global register filter.
    EXPECT_EQ(core::g().RegisterFilter, QStringLiteral("PK/9"));
}

TEST_F(LedgerWindows, AClass4CostOfTheFirstLineIsSplitIntoClass5Lines) {
    ledger::TdmAutoKsiegowanie module(dm());
    ledger::setDmAutoKsiegowanie(&module);
    // The module, the parameters and the accounts must be in place before Zapisz1, which does the
    // splitting.
    setGlobalText(QStringLiteral("PolozenieRodzajuKosztu"), QStringLiteral("3;2"));
    setGlobalText(QStringLiteral("Konto490DlaZespolu5"), QStringLiteral("490"));
    for (const char* account : {"4011", "5011", "490"})
        exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('%2', 'konto %2')")
                 .arg(year(), QString::fromLatin1(account)));
    ledger::TWorkLines lines;
    lines.append(ledger::TWorkLines::blankLine(QDateTime(QDate(year().toInt(), 5, 12), QTime())));
    int current = 0;
    {
        ledger::TfmWprPkPages d(lines, current, 1);
        d.pages()->setCurrentIndex(0);
        d.edData1->setDate(QDate(year().toInt(), 5, 12));
        d.edDataDok1->setDate(QDate(year().toInt(), 5, 12));
        d.edKonto1->setText(QStringLiteral("4011"));
        d.edWn->setValue(zl(8000));
        // The class-5 dialog is accepted as proposed: the only match takes the whole amount.
        ui().answerModal([](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("DEKRETOWANIE ZESPOŁU 5"));
            return int(QDialog::Accepted);
        });
        d.Zapisz1();
    }
    QStringList got;
    for (const ledger::WorkLine& l : lines.rows())
        got << l.KONTO + u'|' + l.KWOTA_WN.toString() + u'|' + l.KWOTA_MA.toString();
    // The class-5 debit of 80.00 on 5011 is balanced by the 80.00 credit on 490, so the two added
    // lines cancel out and the 4011 line keeps its own amount. The blank line at index 0 was
    // overwritten, hence three lines and not four.
    EXPECT_EQ(got, (QStringList{"4011|80.00|0.00", "5011|80.00|0.00", "490|0.00|80.00"}));
    ledger::setDmAutoKsiegowanie(nullptr);
}

TEST_F(LedgerWindows, ASettlementLineTakesTheInvoiceDataOfThePanel) {
    core::g().CustomerAccountPrefix = QStringLiteral("201-???");
    exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('201-5', 'Odbiorca')").arg(year()));
    // Contractor 6 has 5 as its payer, while 9 has none. That makes 9 the wrong contractor for
    // payer 5 and 6 the one to be offered instead.
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK) VALUES (5, 'Płatnik', 0)"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK) VALUES (6, 'Oddział', 5)"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK) VALUES (9, 'Obcy', 0)"));
    const QDate day(year().toInt(), 5, 12);
    ledger::TWorkLines lines;
    // The list starts empty here, so there is no current line and the index is -1.
    int current = -1;
    ledger::TfmWprPkPages d(lines, current, 1);
    d.pages()->setCurrentIndex(0);
    d.edData1->setDate(day);
    d.edDataDok1->setDate(day);
    d.edFaktura1->setText(QStringLiteral("FV/3"));
    d.edKonto1->setText(QStringLiteral("201-5"));
    d.edWn->setValue(zl(24600));
    ui().answer(core::Answer::Yes); // "Czy korygować dane też w windykacjach"
    d.Zapisz1();
    // Zapisz1 only opens the panel for a settlement account and adds no line; the line comes from
    // ZapiszPanel. The check uses isHidden because the test never shows the dialog, and isVisible
    // would be false in either case.
    ASSERT_FALSE(d.panel->isHidden());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(d.cbKierunek->currentIndex(), 1); // a sale: the value is the debit
    EXPECT_EQ(d.edWartosc->value(), zl(24600));

    // A contractor of another payer: one of the payer's own is chosen.
    d.edPlatnik->setText(QStringLiteral("5"));
    d.edKod->setText(QStringLiteral("9"));
    ui().answerChoice(0);
    d.ZapiszPanel();
    ASSERT_EQ(lines.size(), 1);
    const ledger::WorkLine& l = lines.at(0);
    EXPECT_EQ(l.RODZ_REK, 20);
    // The payer goes to KOD and the contractor chosen from the list to KOD2; the typed 9 is kept
    // in neither.
    EXPECT_EQ(std::pair(l.KOD, l.KOD2), std::pair(5, 6));
    EXPECT_EQ(l.ROBR, 2);
    EXPECT_EQ(l.WARTOSC, zl(24600));
    EXPECT_EQ(l.NUMFAK, QStringLiteral("FV/3"));
    EXPECT_TRUE(d.panel->isHidden());
}

TEST_F(LedgerWindows, AnUnsavedOrderAsksBeforeTheWindowCloses) {
    ledger::TfmWprPk w;
    ledger::WorkLine l = line("402", 100, 0);
    // The blank line is replaced by one with an account and an amount, which gives the order
    // something to lose.
    w.lines().replace(0, l);
    w.show();
    ui().answer(core::Answer::No);
    // Each attempt to close asks anew, so No and Yes are queued separately, one before each call.
    w.reject();
    EXPECT_TRUE(w.isVisible());
    ui().answer(core::Answer::Yes);
    w.reject();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
} // namespace ledgertest
