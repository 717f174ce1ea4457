// The proposals window opened from the entry window: computing, paying the
// payees chosen with F6, saving, and the work rows gone afterwards.

#include "tests/transfers/proposals/ProposalFixture.h"

#include "masterdata/dFBKartoteki.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/RecordingPrintPort.h"
#include "transfers/printing/TransferPrint.h"
#include "transfers/windows/fPrzelProObl.h"
#include "transfers/windows/fPrzelProponowane.h"
#include "transfers/windows/fPrzelWyst.h"
#include "transfers/windows/fWybFaDoPrzel.h"
#include "ui/FDoWyboru.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace testsupport {
namespace {

using transfers::TfmPrzelProObl;
using transfers::TfmPrzelProponowane;

// Drives transfer proposals from computing to paying, on data that SetUp fills with payee 7
// (invoice of 100.00) and payee 8 (80.00). Modal windows are answered by handlers queued on ui(),
// so a handler has to be queued before the call that opens its window, and nested windows mean
// nested handlers. The first test works through the windows, the second pays through przelewy()
// with the invoice choice as its one window, and the third reads the grid model and the printed
// report.
class ProposalWindowTest : public ProposalTest {
protected:
    void SetUp() override {
        ProposalTest::SetUp();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        // The global gets a plain pointer while md_ keeps the ownership, so TearDown clears the
        // global before it destroys the module.
        masterdata::setDmFBKartoteki(md_.get());
        insert(QStringLiteral("NASZBANK"),
               {{QStringLiteral("NR"), 1}, {QStringLiteral("NAZWA"), QStringLiteral("Nasz")}});
        payee(7, QStringLiteral("Dostawca A"), QStringLiteral("PL07"));
        payee(8, QStringLiteral("Dostawca B"), QStringLiteral("PL08"));
        invoice(7, QStringLiteral("FZ/7"), d(3, 10), "100.00");
        invoice(8, QStringLiteral("FZ/8"), d(3, 11), "80.00");
    }
    void TearDown() override {
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        ProposalTest::TearDown();
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

TEST_F(ProposalWindowTest, ChosenPayeesArePaidAndSavedFromTheEntryWindow) {
    QString header, sum;
    QStringList offered;
    // Runs later, inside btnProponowaneClick. The window is gone when that call returns, so
    // whatever is checked afterwards is copied into the locals captured here.
    ui().answerModal([&](QDialog& dialog) {
        auto& w = dynamic_cast<TfmPrzelProponowane&>(dialog);
        w.setOwnBank(1);
        w.cbZachowajTermin()->setChecked(false);
        ui().answerModal([&](QDialog& inner) {
            auto& computation = dynamic_cast<TfmPrzelProObl&>(inner);
            // The whole year is asked for, so both March invoices fall inside the range.
            computation.dateFrom(1)->setDate(d(1, 1));
            computation.dateTo(1)->setDate(d(12, 31));
            ui().answerChoice(0); // every register
            computation.btnOKClick();
            return computation.result();
        });
        w.btnLiczenieClick();
        header = w.lblNaglowek()->text();
        ui().answerModal([&](QDialog& inner) {
            auto& list = dynamic_cast<ui::TFmDoWyboru&>(inner);
            for (int i = 0; i < list.CheckLista()->count(); ++i)
                offered << list.CheckLista()->item(i)->text();
            // Item 1 is payee 8. Payee 7 stays unchecked, which is why 80.00 and not 180.00 is
            // expected below.
            list.CheckLista()->item(1)->setCheckState(Qt::Checked);
            return int(QDialog::Accepted);
        });
        // Queued ahead of the clicks, since the question is asked while one of them is still
        // running.
        ui().answer(core::Answer::Yes);
        w.btnF6Click();
        sum = w.edSuma()->text();
        w.btnZapamietajClick();
        return int(QDialog::Accepted);
    });
    auto* entry = new transfers::TfmPrzelWyst(przelewy());
    // Blocks until the handler above has returned, so the saved rows can be read from here on.
    entry->btnProponowaneClick();
    entry->close();
    delete entry;

    EXPECT_EQ(header, QStringLiteral("Faktury płatne od 01.01.%1 do 31.12.%1").arg(year()));
    // Stops the test here on a wrong count, because offered[1] is indexed next.
    ASSERT_EQ(offered.size(), 2);
    // Code in 7 characters, name in 45, two blanks, the amount to pay in 15.
    EXPECT_TRUE(offered[1].startsWith(
        QStringLiteral("8      ") + QStringLiteral("Dostawca B").leftJustified(45) + QStringLiteral("  80")))
        << offered[1].toStdString();
    EXPECT_EQ(offered[1].size(), 7 + 45 + 2 + 15);
    EXPECT_EQ(sum, QStringLiteral("80.00"));
    // The cast fixes two decimals, so the amount compares as text. A single row also shows that
    // payee 7 was not saved.
    EXPECT_EQ(rows(QStringLiteral("select KOD, cast(KWOTA as numeric(15,2)), NASZBANK from PRZELEWY")),
              QStringList{"8|80.00|1"});
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Przelewy zostały zapamiętane")});
    // The work rows of the login are gone with the window.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from TEMP_FAPRZEL1 where KOMPUTER=1")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from TEMP_FAPRZEL3 where KOMPUTER=1")), QStringList{"0"});
    // A reply left over would mean that a window or question the test counted on did not come up.
    EXPECT_EQ(ui().pendingReplies(), 0);
}

// "<-Zmień konto" in the invoice choice of a proposal: the invoice's
// settlement rows and the proposal being paid take the typed account, and
// the accepted choice pays to it.
TEST_F(ProposalWindowTest, ChangedInvoiceAccountGoesToTheProposalBeingPaid) {
    const QString other = QStringLiteral("PL61109010140000071219812874");
    insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 8},
                                        {QStringLiteral("KONTO"), other},
                                        {QStringLiteral("NAZWABANKU"), QStringLiteral("Bank Drugi")},
                                        {QStringLiteral("PRIORYTET"), 1}});
    ASSERT_TRUE(compute(1, d(1, 1), d(12, 31)));
    przelewy().OpenProposals();
    // PayProposal takes no payee code. It works on the current proposal, so the cursor has to
    // stand on payee 8 first.
    ASSERT_TRUE(przelewy().tblProponowanePrzelewy().locate(QStringLiteral("KOD"), {fb::Value(8)}));
    // PayProposal reaches the invoice choice through this callable, so it is set before paying and
    // opens the real window.
    transfers::TdmPrzelewy::InvoiceChooser() = [this] { transfers::TfmWybFaDoPrzel::Run(przelewy()); };
    ui().answerModal([&](QDialog& dialog) {
        auto& w = dynamic_cast<transfers::TfmWybFaDoPrzel&>(dialog);
        QLineEdit* typed = w.cbkonta()->lineEdit();
        // Without clearing, the typed account would be added to the text already in the field.
        typed->clear();
        QTest::keyClicks(typed, other);
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8("<-Zmień konto")) b->click();
        QTest::keyClick(w.gridFaktury()->view(), Qt::Key_Return);
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8("&Zapamiętaj")) b->click();
        // Read after the save click, so the answer is the key that the click left in the globals.
        return core::g().EditedLineKey;
    });
    przelewy().PayProposal(1, d(3, 1), false, 1);
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(rows(QStringLiteral("select KONTO_BANK from ZAPLATY where NUMFAK='FZ/8'")), QStringList{other});
    // Payee 7 serves as the control: its row keeps its own account and 0.00. Payee 8 gets the new
    // account together with the bank name stored beside it in BENEF_KD.
    EXPECT_EQ(rows(QStringLiteral("select KOD, KONTO_W, BANK_W, cast(KWOTA as numeric(15,2)) from "
                                  "TEMP_FAPRZEL3 where KOMPUTER=1 order by KOD")),
              (QStringList{"7|PL07|PL07|0.00", "8|" + other + "|Bank Drugi|80.00"}));
}

// The proposals as the grid shows them: amounts grouped by thousands, the
// mark as "TAK", a proposal without an account to pay to on silver.
TEST_F(ProposalWindowTest, ProposalsShowTheirAmountsMarksAndMissingAccounts) {
    // Added with contractor() and not payee(), so there is no account to pay to and the row turns
    // silver.
    contractor(9, QStringLiteral("Bez konta"));
    invoice(9, QStringLiteral("FZ/9"), d(3, 12), "12345.60");
    ASSERT_TRUE(compute(1, d(1, 1), d(12, 31)));
    TfmPrzelProponowane w(przelewy());
    w.cbZachowajTermin()->setChecked(false);
    widgets::DataSetModel* m = w.gridPropozycje()->model();
    data::DataSet& prop = przelewy().tblProponowanePrzelewy();
    // Finds the row by KOD, so the checks don't depend on the order of the proposals. A dataset
    // row number is used as the model row number.
    const auto cell = [&](int kod, const char* field, int role = Qt::DisplayRole) {
        for (int row = 0; row < prop.recordCount(); ++row)
            if (prop.valueAt(row, prop.fieldIndex(QStringLiteral("KOD"))).toInt() == kod)
                return m->data(m->index(row, m->columnOfField(QString::fromLatin1(field))), role);
        // ASSERT_ macros need a void function, so the missing row is reported this way and an
        // empty value is returned.
        ADD_FAILURE() << "no proposal of " << kod;
        return QVariant();
    };
    EXPECT_EQ(cell(9, "WARTOSC").toString(), QStringLiteral("12 345.60"));
    EXPECT_EQ(cell(9, "ZAPLATA").toString(), QStringLiteral("0.00"));
    // An unmarked row shows three blanks, not an empty text.
    EXPECT_EQ(cell(9, "WYBOR").toString(), QStringLiteral("   "));
    EXPECT_EQ(cell(9, "KOD", Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
    // An invalid value means the model sets no background and the view keeps its default.
    EXPECT_FALSE(cell(7, "KOD", Qt::BackgroundRole).isValid());

    // PayCurrent pays the record under the cursor, and the check on payee 7 below shows that other
    // rows stay unmarked.
    ASSERT_TRUE(prop.locate(QStringLiteral("KOD"), {9}));
    w.PayCurrent(2);
    EXPECT_EQ(cell(9, "KWOTA").toString(), QStringLiteral("12 345.60"));
    EXPECT_EQ(cell(9, "WYBOR").toString(), QStringLiteral("TAK"));
    EXPECT_EQ(cell(7, "WYBOR").toString(), QStringLiteral("   "));

    // "Wydruk": the list of the proposals with their sum.
    QStringList printed;
    testsupport::RecordingPrintPort port;
    // The report is paged inside the callback, and its texts are collected page by page in the
    // order they are drawn.
    port.onDelivered = [&printed](report::Report& r) {
        for (const report::Page& page : report::preparePages(r))
            printed << page.texts();
        return true;
    };
    w.findChild<QPushButton*>(QStringLiteral("btnWydruk"))->click();
    EXPECT_TRUE(printed.contains(QStringLiteral("ZESTAWIENIE PROPONOWANYCH PRZELEWOWÓW")));
    const auto at = printed.indexOf(QStringLiteral("Bez konta"));
    // indexOf gives -1 when the name is missing, so this guards the access to at + 1.
    ASSERT_GT(at, 0) << printed.join(u'|').toStdString();
    EXPECT_EQ(printed.at(at + 1), QStringLiteral("12 345.60"));
    // The sum covers all three proposals, not just the marked one: 100.00 + 80.00 + 12345.60 =
    // 12525.60.
    EXPECT_EQ(printed.mid(printed.size() - 2), (QStringList{"RAZEM", "12 525.60"}));
}

} // namespace
} // namespace testsupport
