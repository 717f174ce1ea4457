// The invoice-choice window: spreading a typed sum, refusing a negative sum,
// invoices on different accounts, and the account change of an invoice.

#include "tests/transfers/TransferModuleFixture.h"

#include "core/globals/Globals.h"
#include "transfers/windows/fWybFaDoPrzel.h"
#include "ui/FDoWyboru.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace testsupport {
namespace {

using transfers::TfmWybFaDoPrzel;

// Each test fills the choice tables through `offered()`, copies them into the module's data sets
// with `loadChoice()`, and only then builds the window over the same `przelewy()` module. Results
// are read back from three places: the data sets, the window's own widgets, and the globals
// `EditedLineKey` and `PickResult`.
class ChoiceWindowTest : public TransferModuleTest {
protected:
    // Contractor 7 gets a main account PL11 in BENEF and a further one PL22 in BENEF_KD, so the
    // account box has two entries and the account list has a second row to pick.
    void SetUp() override {
        TransferModuleTest::SetUp();
        contractor(7, QStringLiteral("Dostawca"));
        insert(QStringLiteral("BENEF"),
               {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), QStringLiteral("PL11")}});
        insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 7},
                                            {QStringLiteral("KONTO"), QStringLiteral("PL22")},
                                            {QStringLiteral("PRIORYTET"), 1}});
        core::g().ChosenContractorCode = 7;
        // The window reports its outcome here, so it starts at 0; a refused window is recognised
        // by the 0 still being there.
        core::g().EditedLineKey = 0;
    }
    // Walks the whole set and leaves it past its last row, so a test that needs a current row must
    // position it again. Money text has two decimals, which gives entries such as "50.00/PL11".
    QStringList amounts() {
        QStringList out;
        data::DataSet& ds = przelewy().xTblFaktury();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("KWOTA")).toMoney().toString() + u'/' +
                       ds.value(QStringLiteral("KONTO_BANK")).toString();
        return out;
    }
};

TEST_F(ChoiceWindowTest, TypedSumIsSpreadAndShown) {
    // Each invoice has 100.00 to pay and nothing chosen yet; 250.00 then gives 100, 100 and 50,
    // and the fourth gets 0.00.
    for (int i = 1; i <= 4; ++i)
        offered(i, 7, 1, QStringLiteral("FZ/%1").arg(i), d(3, i), "100.00", "0", "0",
                {{QStringLiteral("KONTO_BANK"), QStringLiteral("PL11")}});
    loadChoice();
    TfmWybFaDoPrzel w(przelewy());
    // The window is never shown here, so plain `isVisible()` would be false whatever the panel's
    // state; `isVisibleTo` asks whether it would appear together with the window. No row of side 2
    // was offered, so it would not.
    EXPECT_FALSE(w.pnlPotracenia()->isVisibleTo(&w));
    EXPECT_EQ(w.cbkonta()->count(), 2);
    // The sum is typed with a comma; after the spreading the box is rewritten from the rows with a
    // dot.
    w.edSuma()->setText(QStringLiteral("250,00"));
    w.btnRozdzielClick();
    EXPECT_EQ(amounts(), (QStringList{"100.00/PL11", "100.00/PL11", "50.00/PL11", "0.00/PL11"}));
    EXPECT_EQ(w.edSuma()->text(), QStringLiteral("250.00"));
    EXPECT_EQ(w.lblLiczba()->text(), QStringLiteral("Wybrano 3 faktur"));
    // The count and the title cover just the rows that hold an amount, so FZ/4 with 0.00 appears
    // in neither.
    EXPECT_EQ(w.lblTytul()->text(), QStringLiteral("Za f-ry:FZ/1,FZ/2,FZ/3"));
    w.btnZapamietajClick();
    EXPECT_EQ(core::g().EditedLineKey, TfmWybFaDoPrzel::ResultAccepted);
    EXPECT_EQ(core::g().PickResult, QStringLiteral("PL11"));
    EXPECT_TRUE(ui().log().empty());
}

// Side 2 makes FS/1 an offset, which is subtracted: 40.00 - 100.00 = -60.00. The box shows this as
// soon as the window is built, before any click.
TEST_F(ChoiceWindowTest, NegativeSumIsRefused) {
    offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "100.00", "40.00");
    offered(2, 7, 2, QStringLiteral("FS/1"), d(3, 2), "100.00", "100.00");
    loadChoice();
    TfmWybFaDoPrzel w(przelewy());
    EXPECT_TRUE(w.pnlPotracenia()->isVisibleTo(&w));
    EXPECT_EQ(w.edSuma()->text(), QStringLiteral("-60.00"));
    w.btnZapamietajClick();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Suma przelewu nie może być ujemna")});
    EXPECT_EQ(core::g().EditedLineKey, 0);
}

TEST_F(ChoiceWindowTest, InvoicesOnDifferentAccounts) {
    // `button` is the position of the answer given to the mixed-accounts question, and
    // `expectedResult` is what `EditedLineKey` must hold afterwards.
    struct Case {
        const char* name;
        int button;
        int expectedResult;
        QString pickResult;
        QStringList expectedRows;
    };
    // FZ/3 has no amount, so its PL33 takes no part in the choice and stays even when the chosen
    // rows move to PL22. `PickResult` is not reset between the cases, so PL11 in the last one,
    // after PL22 in the second, shows that it is set anew.
    const Case cases[] = {
        {"back to the invoices", 0, 0, "PL11", {"10.00/PL11", "20.00/PL22", "0.00/PL33"}},
        {"all onto one account", 1, 9, "PL22", {"10.00/PL22", "20.00/PL22", "0.00/PL33"}},
        {"given up", 2, 10, "PL11", {"10.00/PL11", "20.00/PL22", "0.00/PL33"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases run within one test on one database, so the rows of the previous case must go
        // before keys 1 to 3 are inserted again.
        exec(QStringLiteral("DELETE FROM TEMP_FAPRZEL1"));
        offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "100.00", "10.00", "0",
                {{QStringLiteral("KONTO_BANK"), QStringLiteral("PL11")}});
        offered(2, 7, 1, QStringLiteral("FZ/2"), d(3, 2), "100.00", "20.00", "0",
                {{QStringLiteral("KONTO_BANK"), QStringLiteral("PL22")}});
        offered(3, 7, 1, QStringLiteral("FZ/3"), d(3, 3), "100.00", "0", "0",
                {{QStringLiteral("KONTO_BANK"), QStringLiteral("PL33")}});
        loadChoice();
        core::g().EditedLineKey = 0;
        ui().clear();
        ui().answerChoice(c.button);
        // Replies are queued before the click because the click runs the dialogs to their end.
        // Just the second case opens the account list; a reply queued for the others would stay
        // unused and fail the `pendingReplies()` check.
        if (c.button == 1)
            ui().answerModal([](QDialog& d) {
                auto& list = static_cast<ui::TFmDoWyboru&>(d);
                list.Lista()->setCurrentRow(1); // the further account after the main one
                return static_cast<int>(QDialog::Accepted);
            });
        TfmWybFaDoPrzel w(przelewy());
        w.btnZapamietajClick();
        EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Choice),
                  QStringList{QStringLiteral("Wybrano faktury z różnych kont bankowych?")});
        EXPECT_EQ(ui().pendingReplies(), 0);
        EXPECT_EQ(core::g().EditedLineKey, c.expectedResult);
        EXPECT_EQ(core::g().PickResult, c.pickResult);
        EXPECT_EQ(amounts(), c.expectedRows);
    }
}

// The account is written to ZAPLATY, so the invoice needs a `settlement()` row there besides its
// `offered()` copy in the choice set. The 10 digits of the first try are refused; the second, with
// 24 digits, is accepted and stored with its spaces as typed.
TEST_F(ChoiceWindowTest, ShortAccountIsRefused) {
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "100.00");
    offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "100.00", "0");
    loadChoice();
    TfmWybFaDoPrzel w(przelewy());
    // The invoice carries no account of its own, and the box says so although the contractor has
    // two.
    EXPECT_EQ(w.cbkonta()->currentText(), QStringLiteral("Brak konta !!!"));
    w.cbkonta()->setEditText(QStringLiteral("11 2222 3333"));
    w.btnZmienKontoClick();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Błędne konto")});
    const QString account = QStringLiteral("11 2222 3333 4444 5555 6666 77");
    w.cbkonta()->setEditText(account);
    w.btnZmienKontoClick();
    EXPECT_EQ(rows(QStringLiteral("select KONTO_BANK from ZAPLATY")), QStringList{account});
}

TEST_F(ChoiceWindowTest, EditingARowTakesWhatIsDue) {
    offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "1230.00", "0", "0",
            {{QStringLiteral("PODATEK"), amount("230.00")}});
    loadChoice();
    core::g().SplitPaymentText = QStringLiteral("SPLIT PAYMENT");
    TfmWybFaDoPrzel w(przelewy());
    w.EditInvoiceRow();
    data::DataSet& ds = przelewy().xTblFaktury();
    // The amount columns have four decimals, so 12300000 at scale 4 is 1230.0000: the full sum
    // due, taken because nothing had been chosen. The VAT follows in full, and WYBOR marks the row
    // as chosen.
    EXPECT_EQ(ds.value(QStringLiteral("KWOTA")).toDecimal(), core::Decimal(12300000, 4));
    EXPECT_EQ(ds.value(QStringLiteral("KWOTA_VAT")).toDecimal(), core::Decimal(2300000, 4));
    EXPECT_EQ(ds.value(QStringLiteral("WYBOR")).toInt(), 1);
    EXPECT_EQ(w.lblSplit()->text(), QString());
    EXPECT_EQ(w.edSuma()->text(), QStringLiteral("1230.00"));
}

// The invoice is already chosen in full and the offset not at all. Editing the offset row takes
// its whole 100.00 with the 18.70 of VAT, and the sum falls from 500.00 to 400.00.
TEST_F(ChoiceWindowTest, EnterOnAnOffsetTakesWhatIsDue) {
    offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "500.00", "500.00");
    offered(2, 7, 2, QStringLiteral("FS/1"), d(3, 2), "100.00", "0", "0",
            {{QStringLiteral("PODATEK"), amount("18.70")}});
    loadChoice();
    TfmWybFaDoPrzel w(przelewy());
    w.EditOffsetRow();
    data::DataSet& ds = przelewy().xtblPotracFaktury();
    EXPECT_EQ(ds.value(QStringLiteral("KWOTA")).toMoney().toString(), QStringLiteral("100.00"));
    EXPECT_EQ(ds.value(QStringLiteral("KWOTA_VAT")).toMoney().toString(), QStringLiteral("18.70"));
    EXPECT_EQ(w.edSuma()->text(), QStringLiteral("400.00"));
}

} // namespace
} // namespace testsupport
