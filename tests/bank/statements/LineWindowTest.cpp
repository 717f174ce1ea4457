// The line confirmation window: what it opens with, the contractor code
// field, F2, the invoice number field, the confirming buttons; and the
// search panel and contractor corrections of the import window.
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/StatementText.h"
#include "bank/windows/fImportujWyciag.h"
#include "bank/windows/fPotwPozImpWyciag.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/writer/dFBDane.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "ui/fWyborRekordu.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace banktest {
namespace {

using bank::TfmPotwPozImpWyciag;

// Both the statement lines and the BENEF_KD row in the last test use this number, so the account
// link there belongs to the line under test.
const QString kAccount = QStringLiteral("11112222333344445555666677");

// Fixture for one statement line opened in its own window. Tests store contractors, invoices and a
// line, pass the key from line() to show(), then read the result from the widgets, the window's
// logic and the tables.
class LineWindow : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // code below would build on a database that was never prepared.
        if (HasFatalFailure()) return;
        core::g().CustomerAccountPrefix = QStringLiteral("201-");
        core::g().SupplierAccountPrefix = QStringLiteral("202-");
        import().batch = 5;
        // Each data module is created first and then published through its global setter. The
        // fixture keeps ownership; the global holds a plain pointer.
        dane_ = std::make_unique<core::TdmFBDane>(db());
        core::setDmFBDane(dane_.get());
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        contractor(7, QStringLiteral("ALFA"));
        // The tax number here is the one in the /IDC/ part of the split payment titles and the one
        // typed in the code field test, so searches by it lead to contractor 8.
        contractor(8, QStringLiteral("BETA"), QStringLiteral("5260250274"));
    }
    void TearDown() override {
        // The window goes first, while the data modules still exist. The global pointers are then
        // cleared before the modules are destroyed, so they never point at freed objects, and the
        // base TearDown runs last because the modules were built from its db() and dm().
        w_.reset();
        masterdata::setDmFBKartoteki(nullptr);
        core::setDmFBDane(nullptr);
        md_.reset();
        dane_.reset();
        core::g().CustomerAccountPrefix.clear();
        core::g().SupplierAccountPrefix.clear();
        core::g().ListModeCode.clear();
        core::ResetMenuWindows();
        StatementTest::TearDown();
    }
    // Stores a line in batch 5, the batch set in SetUp, and returns its key. With kod 0 the line
    // has no contractor and the argument after the account is 0 as well, otherwise 2.
    int line(int lp, const char* side, const char* amount, int kod, const QString& title,
             const QString& name = QStringLiteral("ALFA SP. Z O.O.")) {
        return addLine(
            5, lp, side, amount, kod, title, kAccount, kod ? 2 : 0,
            {{QStringLiteral("NAZWA_BKONTR"), name}, {QStringLiteral("PLIKBANK"), "Elixir_5.txt"}});
    }
    void invoice(int kod, int robr, const char* number, const char* value) {
        item(kod, robr, QString::fromUtf8(number), d(3, 1), value, "0");
    }
    // Opens the window on a stored line by calling FormShow() directly. The assignment destroys
    // the window of an earlier call, so a reference returned before must not be used afterwards. A
    // fileType of 0 stands for no file read in this run.
    TfmPotwPozImpWyciag& show(int key, int kod, int fileType = bank::statements::ElixirFile) {
        w_ = std::make_unique<TfmPotwPozImpWyciag>(key, kod, fileType);
        w_->FormShow();
        return *w_;
    }
    // Reads from the row the invoice cursor stands on, so a check with it also tests where the
    // window placed the cursor.
    QString current(const char* field) {
        return w_->invoices().value(QString::fromLatin1(field)).toString().trimmed();
    }
    // Lists the logic's rows in their own order as number=payment, for example FV/1=60.00, with
    // unpaid invoices shown as 0.00.
    QStringList payments() {
        QStringList out;
        for (const auto& r : w_->logic().Rows())
            out << r.numfak + u'=' + r.payment.toString();
        return out;
    }
    // The contractor search answers with the code given and records how it was asked.
    void searchAnswers(int code, QString* asked) {
        // The handler runs later, when the window opens the dialog, so it must be set before the
        // action that searches, and the string behind asked must still be alive then. Code 0 plays
        // a cancelled search.
        ui().answerModal([code, asked](QDialog&) {
            const core::Globals& g = core::g();
            *asked = (g.ListModeCode.isEmpty() ? g.FormCommand : g.ListModeCode) + u':' + g.SharedText;
            // The chosen code travels back through this global; the dialog result just tells
            // whether a choice was made.
            core::g().PickedCode = code;
            return code ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }

    std::unique_ptr<core::TdmFBDane> dane_;
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
    std::unique_ptr<TfmPotwPozImpWyciag> w_;
};

TEST_F(LineWindow, OpensWithTheInvoicesTheTitleNames) {
    invoice(7, 2, "FV/1", "60.00");
    invoice(7, 2, "FV/2", "40.00");
    invoice(7, 2, "FV/3", "25.00");
    TfmPotwPozImpWyciag& w = show(line(1, "111", "100.00", 7, QStringLiteral("FV/1 FV/2")), 7);
    // The title names FV/1 and FV/2, whose 60.00 + 40.00 make up the whole 100.00, so the
    // difference is 0.00 and FV/3 gets nothing.
    EXPECT_EQ(payments(), (QStringList{"FV/1=60.00", "FV/2=40.00", "FV/3=0.00"}));
    EXPECT_EQ(w.LbNazwa()->text(), QStringLiteral("ALFA"));
    EXPECT_EQ(w.lbStrona()->text(), QStringLiteral("Strona(PRZYCHÓD)"));
    EXPECT_EQ(w.edSumaWplat()->text(), QStringLiteral("100.00"));
    EXPECT_EQ(w.edRoznica()->text(), QStringLiteral("0.00"));
    // Proposed payments do not lower this amount: nothing is stored for the line yet. The next
    // test has a stored payment and shows a lower figure.
    EXPECT_EQ(w.edPozostalo()->text(), QStringLiteral("100.00"));
    EXPECT_EQ(current("NUMFAK"), QStringLiteral("FV/2"));
    EXPECT_TRUE(w.Btn3()->isEnabled());

    // Confirmed: the line is ready and the window closes.
    w.Btn3Click();
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_WYCIAG"), {"KOD", "STATUS", "SUMA_WPL"}),
              QStringList{"7|1|100.00"});
}

TEST_F(LineWindow, OpensOnTheUnpaidInvoiceOfASplitPaymentTitle) {
    invoice(7, 2, "FV/1", "60.00");
    invoice(7, 2, "FV/7", "40.00");
    invoice(7, 2, "FV/9", "25.00");
    // The invoice number contains a slash itself, so FV/7 has to be read from /INV/ up to /TXT/
    // and not cut at the first separator.
    const int key = line(1, "111", "100.00", 7, QStringLiteral("/VAT/1,00/IDC/5260250274/INV/FV/7/TXT/x"));
    // A payment already stored for this line, tied to it by KLUCZP. It uses 60.00 of the 100.00
    // and leaves 40.00, exactly the value of FV/7.
    insert(QStringLiteral("TEMP_FADOWYCIAGU"), {{QStringLiteral("KLUCZP"), key},
                                                {QStringLiteral("NR_PACZKI"), 5},
                                                {QStringLiteral("KOD"), 7},
                                                {QStringLiteral("ROBR"), 2},
                                                {QStringLiteral("NUMFAK"), "FV/1"},
                                                {QStringLiteral("KWOTA_PRZEL"), dec("60.00")}});
    TfmPotwPozImpWyciag& w = show(key, 7);
    EXPECT_EQ(current("NUMFAK"), QStringLiteral("FV/7"));
    EXPECT_EQ(w.edRozdysponowano()->text(), QStringLiteral("60.00"));
    EXPECT_EQ(w.edPozostalo()->text(), QStringLiteral("40.00"));
    // The one paid row fills the payment and number fields.
    EXPECT_EQ(w.edWplata()->text(), QStringLiteral("60.00"));
    EXPECT_EQ(w.edNumfak()->text(), QStringLiteral("FV/1"));
}

TEST_F(LineWindow, ContractorSearchWhenTheLineHasNone) {
    invoice(8, 2, "FV/8", "30.00");
    const int key = line(1, "111", "30.00", 0, QStringLiteral("FV/8"), QStringLiteral("BE'TA HANDEL SPÓŁKA"));
    QString asked;
    // With contractor 0 the search opens during FormShow(), so the answer has to be ready before
    // show().
    searchAnswers(8, &asked);
    TfmPotwPozImpWyciag& w = show(key, 0);
    // The search text is the start of the sender's name up to the apostrophe: BE'TA HANDEL SPÓŁKA
    // is searched as BE.
    EXPECT_EQ(asked, QStringLiteral("WYCIAG_BANK:BE"));
    EXPECT_EQ(w.edKod()->text(), QStringLiteral("8"));
    EXPECT_EQ(payments(), QStringList{"FV/8=30.00"});

    // F2 without a file read in this run clears the contractor.
    searchAnswers(0, &asked);
    // This replaces the first window, so the checks below go through w_ and no longer through w.
    show(key, 0, 0);
    searchAnswers(7, &asked);
    w_->SearchContractor();
    EXPECT_EQ(w_->edKod()->text(), QStringLiteral("0"));
    EXPECT_TRUE(w_->LbNazwa()->text().isEmpty());
    EXPECT_EQ(w_->logic().code, 0);
}

TEST_F(LineWindow, TheContractorCodeField) {
    invoice(8, 2, "FV/8", "30.00");
    TfmPotwPozImpWyciag& w = show(line(1, "111", "30.00", 7, QStringLiteral("przelew")), 7);

    // A malformed code is refused and keeps the focus.
    w.show();
    w.edKod()->setText(QStringLiteral("12x"));
    // False means the field may not be left, so the wrong text cannot reach the line.
    EXPECT_FALSE(w.edKodExit());
    EXPECT_EQ(ui().messages(), QStringList{"Wpisz poprawnie kod kontrahenta"});
    EXPECT_EQ(w.focusWidget(), w.edKod());

    // "+" and a tax number search by it.
    QString asked;
    searchAnswers(8, &asked);
    w.edKod()->setText(QStringLiteral("+5260250274"));
    w.edKodEnter();
    // The plus sign marks a tax number and is dropped before the search.
    EXPECT_EQ(asked, QStringLiteral("SZUKNIP:5260250274"));
    EXPECT_EQ(w.edKod()->text(), QStringLiteral("8"));
    // The command is a global shared with other windows, so it must be empty again once the search
    // is over.
    EXPECT_EQ(core::g().FormCommand, QString());

    // A tax number typed with dashes is searched by it too; the field keeps the focus.
    searchAnswers(8, &asked);
    w.edKod()->setText(QStringLiteral("526-025-02-74"));
    // Finding the contractor is not yet accepting it: the code is written into the field, and the
    // next exit loads it.
    EXPECT_FALSE(w.edKodExit());
    EXPECT_EQ(asked, QStringLiteral("SZUKNIP:526-025-02-74"));
    EXPECT_EQ(w.edKod()->text(), QStringLiteral("8"));
    // QLineEdit::setText clears the modified flag, so the window has to set it again after writing
    // the code.
    EXPECT_TRUE(w.edKod()->isModified());

    // A good code loads the contractor and clears the entry fields.
    ASSERT_TRUE(w.edKodExit());
    EXPECT_EQ(w.LbNazwa()->text(), QStringLiteral("BETA"));
    // FV/8 equals the line's 30.00, yet gets no payment, because the title przelew names no
    // invoice.
    EXPECT_EQ(payments(), QStringList{"FV/8=0.00"});
    EXPECT_EQ(w.edTresc()->text(), QStringLiteral("przelew"));
    EXPECT_EQ(w.edWplata()->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(w.edKonto()->text().isEmpty());
    w.hide();
}

TEST_F(LineWindow, TheInvoiceNumberField) {
    invoice(7, 2, "FV/1/A", "60.00");
    invoice(8, 2, "FV/2/A", "25.00");
    invoice(8, 2, "FV/2/B", "35.00");
    TfmPotwPozImpWyciag& w = show(line(1, "111", "100.00", 7, QStringLiteral("przelew")), 7);

    // Nothing found changes nothing.
    w.edNumfak()->setText(QStringLiteral("ZZ"));
    w.edNumfakEnter();
    EXPECT_EQ(w.edKod()->text(), QStringLiteral("7"));
    EXPECT_EQ(payments(), QStringList{"FV/1/A=0.00"});

    // One match: its contractor becomes the line's, the invoice is chosen.
    w.edNumfak()->setText(QStringLiteral("2/b"));
    // A fragment is enough and letter case does not matter: 2/b finds FV/2/B but not FV/2/A. The
    // search also crosses contractors, as the line still belongs to 7. The payment is the
    // invoice's full 35.00, which fits in the 100.00.
    w.edNumfakEnter();
    EXPECT_EQ(w.edKod()->text(), QStringLiteral("8"));
    EXPECT_EQ(w.edNumfak()->text(), QStringLiteral("FV/2/B"));
    EXPECT_EQ(w.edWplata()->text(), QStringLiteral("35.00"));
    EXPECT_EQ(w.edTresc()->text(), QStringLiteral("F-ra:BETA"));
    EXPECT_FALSE(w.pnFaktura()->isHidden());
    EXPECT_EQ(payments(), (QStringList{"FV/2/A=0.00", "FV/2/B=35.00"}));
    EXPECT_EQ(current("NUMFAK"), QStringLiteral("FV/2/B"));

    // Several: the operator picks one.
    QString caption;
    ui().answerModal([&caption](QDialog& d) {
        caption = d.windowTitle();
        auto& picker = static_cast<ui::TfmWyborRekordu&>(d);
        data::DataSet& ds = *picker.DBGrid1()->dataSet();
        // The fragment /A fits FV/1/A of contractor 7 and FV/2/A of contractor 8. The picker takes
        // the current row, so moving the cursor before accepting is the choice.
        ds.locate(QStringLiteral("NUMFAK"), {QStringLiteral("FV/1/A")});
        return int(QDialog::Accepted);
    });
    w.edNumfak()->setText(QStringLiteral("/A"));
    w.edNumfakEnter();
    EXPECT_EQ(caption, QStringLiteral("Którą fakturę płacimy ?"));
    EXPECT_EQ(w.edKod()->text(), QStringLiteral("7"));
    EXPECT_EQ(w.edNumfak()->text(), QStringLiteral("FV/1/A"));

    // The single payment of the chosen invoice, smaller than the line, keeps the window open.
    ui().answerChoice(1);
    w.Btn1Click();
    EXPECT_NE(w.result(), int(QDialog::Accepted));
    EXPECT_TRUE(w.edNumfak()->text().isEmpty());
    EXPECT_TRUE(w.pnFaktura()->isHidden());
    // 100.00 less the stored 60.00 leaves 40.00 to distribute, which is why the window stays open
    // with its entry fields emptied.
    EXPECT_EQ(w.edPozostalo()->text(), QStringLiteral("40.00"));
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_FADOWYCIAGU"), {"NUMFAK", "KWOTA_PRZEL", "SALDO_FA"}),
              QStringList{"FV/1/A|60.00|60.00"});
}

// The import window's search panel and its corrections.
class ImportSearch : public LineWindow {
protected:
    void SetUp() override {
        LineWindow::SetUp();
        if (HasFatalFailure()) return;
        setImportGlobals();
    }
    void TearDown() override {
        clearImportGlobals();
        LineWindow::TearDown();
    }
    // Sorted, so the checks do not depend on the query's order. The walk leaves the cursor at the
    // end, and an inactive data set gives an empty list.
    QStringList found(const char* field) {
        QStringList out;
        data::DataSet& ds = window_->searchResults();
        if (!ds.active()) return out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QString::fromLatin1(field)).toString().trimmed();
        out.sort();
        return out;
    }
    std::unique_ptr<bank::TfmImportujWyciag> window_;
};

TEST_F(ImportSearch, SplitPaymentTitleAndTheContractorChange) {
    contractor(9, QStringLiteral("ALFA-BIS"));
    item(7, 2, QStringLiteral("FV/77"), d(3, 1), "10.00", "0");
    // Contractor 8 has no invoice the title could pay: the line keeps its difference.
    line(1, "111", "10.00", 8, QStringLiteral("/VAT/1,00/IDC/5260250274/INV/FV/77/TXT/zaplata"),
         QStringLiteral("alfa"));
    insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 8},
                                        {QStringLiteral("KONTO"), kAccount},
                                        {QStringLiteral("RACHUNEK"), kAccount}});
    window_ = std::make_unique<bank::TfmImportujWyciag>();
    window_->FormShow();
    bank::TfmImportujWyciag& w = *window_;

    // The selected column decides what is searched: the title column looks for invoices, the name
    // column for contractors.
    ASSERT_TRUE(w.DBGrid1()->setSelectedField(QStringLiteral("TYTULEM")));
    w.Szukajkontrahenta1Click();
    EXPECT_FALSE(w.Panel10()->isHidden());
    EXPECT_EQ(w.ekwota()->text(), QStringLiteral("10.00"));
    // The invoice is found although it belongs to contractor 7 and the line to 8.
    EXPECT_EQ(found("NUMFAK"), QStringList{"FV/77"});

    w.HideSearch();
    EXPECT_TRUE(w.Panel10()->isHidden());
    EXPECT_TRUE(w.Edit1()->text().isEmpty());

    // On the name column: the contractor of the tax number with those whose name matches.
    ASSERT_TRUE(w.DBGrid1()->setSelectedField(QStringLiteral("NAZWA_BKONTR")));
    w.Szukajkontrahenta1Click();
    EXPECT_EQ(w.Edit1()->text(), QStringLiteral("ALFA"));
    // 7 and 9 match ALFA by name, while 8 comes from the tax number in the title.
    EXPECT_EQ(found("KOD"), (QStringList{"7", "8", "9"}));
    // Typing searches again with the typed text only.
    w.Edit1()->setText(QStringLiteral("-BIS"));
    // With false the text in the field is kept instead of being filled from the line, and the tax
    // number is left out, so 8 disappears.
    w.Szukajkontrahenta1Click(false);
    EXPECT_EQ(found("KOD"), QStringList{"9"});

    // "Zmień kontrahenta" to the chosen one.
    w.searchResults().first();
    // The change uses the current row, hence the return to the first row after found() ran to the
    // end.
    w.Button2Click();
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_WYCIAG"), {"KOD", "STATUS"}), QStringList{"9|2"});
    // The account link moves from 8 to 9; no second row is added.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM BENEF_KD"), {"KOD", "NR_BANKU"}), QStringList{"9|wyciag"});

    // "Usuń kontrahentowi to konto bankowe": the line waits for the operator.
    w.Usutokontobankowe1Click();
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_WYCIAG"), {"KOD", "STATUS"}), QStringList{"0|2"});
    EXPECT_TRUE(table(QStringLiteral("SELECT * FROM BENEF_KD"), {"KOD"}).isEmpty());
    // Closed before TearDown, which destroys the data modules.
    window_.reset();
}

} // namespace
} // namespace banktest
