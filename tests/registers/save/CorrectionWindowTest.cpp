// An invoice typed into the entry window by keys and then corrected there:
// what the header holds beyond the amounts (status, remarks, payment form,
// bank account, split and JPK marks) stays the invoice's; the payment form
// paid in instalments opens their panel; a related party's sales invoice
// carries its JPK mark.
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/windows/fWprFaktura.h"
#include "tests/registers/save/SaveFixture.h"
#include "tests/support/typing/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace regtest {
namespace {

const QString kFirstAccount = QStringLiteral("11102000000000000000000001");
const QString kSecondAccount = QStringLiteral("22102000000000000000000002");

class CorrectionWindow : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        core::setDmZapis(zapis_.get());
        // An installation that keeps remarks with its invoices.
        core::setProfileOption(QStringLiteral("StoresInvoiceRemarks"), true);
        core::setProfileOption(QStringLiteral("WritesRegisterDocumentText"), true);
        exec(QStringLiteral("DELETE FROM FZAPL"));
        const struct {
            int code;
            const char* opis;
        } forms[] = {{2, "Przelew 7 dni"}, {4, "Przelew 30 dni"}, {12, "Raty"}};
        for (const auto& f : forms)
            insert(QStringLiteral("FZAPL"),
                   {{"JAKPLACI", f.code}, {"OPIS", QString::fromUtf8(f.opis)}, {"SZ", 2}});
        const struct {
            const char *code, *opis;
        } statuses[] = {{"A", "Do zapłaty"}, {"W", "Wstrzymana"}, {"Z", "Zapłacona"}};
        for (const auto& s : statuses)
            insert(QStringLiteral("STAT_FA"),
                   {{"STATUS", QString::fromLatin1(s.code)}, {"OPIS", QString::fromUtf8(s.opis)}});
        exec(QStringLiteral("UPDATE KARTOD SET VAT=1, JAKPLACI=2, SPLIT=0, POWIAZANIE=0"));
        // Contractor 1 names two bank accounts, the first one offered first.
        insert(QStringLiteral("BENEF_KD"), {{"KOD", 1}, {"KONTO", kFirstAccount}, {"PRIORYTET", 2}});
        insert(QStringLiteral("BENEF_KD"), {{"KOD", 1}, {"KONTO", kSecondAccount}, {"PRIORYTET", 1}});
        chartAccount(QStringLiteral("401"));
        chartAccount(QStringLiteral("701"));
        for (int kod : {1, 2})
            chartAccount(core::BuildContractorAccount(kod, QStringLiteral("202-")), QStringLiteral("R"));
        // The template's accounts stay from one invoice to the next.
        core::ParamStore().WriteValue(QStringLiteral("DekretyZPoprzFaktury"), 1, core::KindInteger,
                                      core::ScopeGlobal);
        templateRow(QStringLiteral("RZVAT"), 5, 1, 1, "WARTOSC", "T", "", "", "Wartość", "");
        templateRow(QStringLiteral("RZVAT"), 5, 2, 2, "WAR_23", "T", "401", "", "Netto", "");
        templateRow(QStringLiteral("RSVAT"), 6, 1, 1, "WARTOSC", "T", "", "", "Wartość", "");
        templateRow(QStringLiteral("RSVAT"), 6, 2, 2, "WAR_23", "T", "", "701", "Netto", "");
    }
    void TearDown() override {
        delete registers::TfmWprFaktura::instance();
        core::setDmZapis(nullptr);
        SaveTest::TearDown();
    }
    void exec(const QString& sql) { fb::execute(dm().IBDatabaseZORV(), sql); }

    // The register of the kind made active and prepared as its browser prepares it.
    void useRegister(bool purchase) {
        core::g().RegisterKind = purchase ? QStringLiteral("Z") : QStringLiteral("S");
        core::g().ActiveRegister = purchase ? QStringLiteral("5") : QStringLiteral("6");
        registers::PrepareRegister(2);
        registers::ContractorAccountPattern() = QStringLiteral("202-");
    }
    registers::TfmWprFaktura* openNew() {
        registers::TfmWprFaktura* w = registers::TfmWprFaktura::pokaz(0);
        if (w) typing::activate(w);
        return w;
    }
    // The invoice of the register list's row, as Enter on the row opens it.
    registers::TfmWprFaktura* openSaved(int package) {
        registers::RegisterListRequest r = registers::RegisterListRequest::current();
        if (!registers::OpenRegisterList(*dane_, r, package)) return nullptr;
        registers::TfmWprFaktura* w = registers::TfmWprFaktura::pokaz(1);
        if (w) typing::activate(w);
        return w;
    }
    // The contractor typed and confirmed, the dates and number set.
    void typeContractorAndNumber(registers::TfmWprFaktura& w, const QString& kod, const QString& number) {
        w.contractorEdit()->setFocus();
        typing::type(kod, &w);
        typing::enter(&w);
        w.invoiceDateEdit()->setDate(day(10));
        w.receiptDateEdit()->setDate(day(12));
        w.purchaseDateEdit()->setDate(day(9));
        w.invoiceNumberEdit()->setText(number);
        w.dueDateEdit()->setDate(day(24));
    }
    // The amount typed into a decree row's amount cell and confirmed with Enter.
    void typeAmount(registers::TfmWprFaktura& w, int row, const QString& amount) {
        QTableView* grid = w.grid()->view();
        ASSERT_TRUE(typing::clickCell(grid, row, grid->model()->headerData(1, Qt::Horizontal).toString()));
        typing::type(amount, &w);
        typing::enter(&w);
    }
    int savedPackage(bool purchase, const QString& number) {
        return one(QStringLiteral("SELECT NR_PACZKI FROM ") +
                   (purchase ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ")) +
                   QStringLiteral(" WHERE NUMFAK='") + number + QStringLiteral("' AND WSK_DEKR=0"))
            .toInt();
    }
    // What a correction must keep, as the register row and the settlement row hold it.
    QString kept(bool purchase, int package) {
        const QString table = purchase ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ");
        const QString p = QString::number(package);
        return one(QStringLiteral("SELECT STATUS, TEKST, JAKPLACI, SPLIT, PROC_JPK FROM ") + table +
                   QStringLiteral(" WHERE NR_PACZKI=") + p) +
               u'/' +
               one(QStringLiteral("SELECT KONTO_BANK, STATUS, JAKPLACI FROM ZAPLATY WHERE NR_PACZKI=") + p);
    }
};

TEST_F(CorrectionWindow, ACorrectedInvoiceKeepsItsStatusRemarksPaymentFormAndBankAccount) {
    struct Case {
        bool purchase;
        bool statusLeftTheDictionary; // the status was removed from the statuses meanwhile
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.purchase ? "purchase" : "sales");
        ui().clear();
        exec(QStringLiteral("DELETE FROM STAT_FA WHERE STATUS='W'"));
        insert(QStringLiteral("STAT_FA"),
               {{"STATUS", QStringLiteral("W")}, {"OPIS", QStringLiteral("Wstrzymana")}});
        useRegister(c.purchase);
        const QString number = c.purchase ? QStringLiteral("FZ/1") : QStringLiteral("FS/1");

        // The invoice as typed.
        registers::TfmWprFaktura* w = openNew();
        ASSERT_TRUE(w);
        typeContractorAndNumber(*w, QStringLiteral("1"), number);
        EXPECT_EQ(w->paymentCodeEdit()->text(), QStringLiteral("2"));
        EXPECT_EQ(w->paymentFormBox()->currentText(), QStringLiteral("Przelew 7 dni"));
        // The due date leads to the payment form and on to the description.
        w->dueDateEdit()->setFocus();
        typing::enter(w);
        ASSERT_TRUE(w->paymentFormBox()->hasFocus());
        typing::press(Qt::Key_Down, {}, w);
        EXPECT_EQ(w->paymentCodeEdit()->text(), QStringLiteral("4"));
        typing::enter(w);
        EXPECT_TRUE(w->descriptionEdit()->hasFocus());
        typing::type(QStringLiteral("Towar"), w);
        // The status and the remarks.
        typing::focusOn(QStringLiteral("cbStatus"), w);
        typing::press(Qt::Key_Down, {}, w);
        typing::press(Qt::Key_Down, {}, w);
        EXPECT_EQ(w->statusBox()->currentText(), QStringLiteral("W:Wstrzymana"));
        ASSERT_FALSE(w->remarksGroup()->isHidden());
        typing::focusOn(QStringLiteral("MemoUwagi"), w);
        typing::type(QStringLiteral("Zapłata po odbiorze"), w);
        EXPECT_EQ(w->remarksMemo()->toPlainText(), QStringLiteral("Zapłata po odbiorze"));
        // The second bank account of the contractor, and payment split.
        EXPECT_EQ(w->bankAccountBox()->currentText(), kFirstAccount);
        w->bankAccountBox()->setFocus();
        typing::press(Qt::Key_Down, {}, w);
        EXPECT_EQ(w->bankAccountBox()->currentText(), kSecondAccount);
        typing::click(w->splitBox());
        EXPECT_EQ(w->jpkEdit()->text(), QStringLiteral("MPP,"));
        typeAmount(*w, 0, QStringLiteral("100"));
        typeAmount(*w, 1, QStringLiteral("100"));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapamiętaj"), w));
        const int package = savedPackage(c.purchase, number);
        ASSERT_GT(package, 0) << ui().messages().join(u'\n').toStdString();
        const QString typed =
            QStringLiteral("W|Zapłata po odbiorze|4|1|MPP,/") + kSecondAccount + QStringLiteral("|W|4");
        EXPECT_EQ(kept(c.purchase, package), typed);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
        typing::settle();
        ASSERT_FALSE(registers::TfmWprFaktura::instance());

        // Opened again, shown as saved, and corrected: one amount changed.
        if (c.statusLeftTheDictionary) exec(QStringLiteral("DELETE FROM STAT_FA WHERE STATUS='W'"));
        ui().clear();
        w = openSaved(package);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->paymentCodeEdit()->text(), QStringLiteral("4"));
        EXPECT_EQ(w->paymentFormBox()->currentText(), QStringLiteral("Przelew 30 dni"));
        EXPECT_EQ(w->statusBox()->currentText(),
                  c.statusLeftTheDictionary ? QString() : QStringLiteral("W:Wstrzymana"));
        EXPECT_EQ(w->remarksMemo()->toPlainText(), QStringLiteral("Zapłata po odbiorze"));
        EXPECT_EQ(w->bankAccountBox()->currentText(), kSecondAccount);
        EXPECT_TRUE(w->splitBox()->isChecked());
        EXPECT_EQ(w->jpkEdit()->text(), QStringLiteral("MPP,"));
        EXPECT_FALSE(w->positionEdit()->isHidden());
        EXPECT_EQ(w->positionEdit()->text(), QStringLiteral("1"));
        EXPECT_FALSE(w->paymentFormBox()->isEnabled());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Popraw"), w));
        EXPECT_TRUE(w->paymentFormBox()->isEnabled());
        typeAmount(*w, 0, QStringLiteral("200"));
        typeAmount(*w, 1, QStringLiteral("200"));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapamiętaj"), w));
        EXPECT_EQ(one(QStringLiteral("SELECT CAST(WARTOSC AS NUMERIC(15,2)) FROM ZAPLATY WHERE NR_PACZKI=") +
                      QString::number(package)),
                  QStringLiteral("200.00"))
            << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(kept(c.purchase, package), typed);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
        typing::settle();
    }
}

TEST_F(CorrectionWindow, ThePaymentFormPaidInInstalmentsOpensTheirPanel) {
    useRegister(true);
    registers::TfmWprFaktura* w = openNew();
    ASSERT_TRUE(w);
    typeContractorAndNumber(*w, QStringLiteral("1"), QStringLiteral("FZ/7"));
    EXPECT_TRUE(w->instalmentPanel()->isHidden());
    // The code typed beside the box names the form; Enter confirms it.
    typing::focusOn(QStringLiteral("dbJakPlaci"), w);
    typing::retype(QStringLiteral("12"), w);
    typing::enter(w);
    EXPECT_EQ(w->paymentFormBox()->currentText(), QStringLiteral("Raty"));
    ASSERT_FALSE(w->instalmentPanel()->isHidden());
    ASSERT_TRUE(w->instalmentDateEdit()->hasFocus());
    w->instalmentDateEdit()->setDate(day(31));
    typing::enter(w);
    ASSERT_TRUE(w->instalmentAmountEdit()->hasFocus());
    typing::type(QStringLiteral("150,50"), w);
    typing::enter(w);
    EXPECT_TRUE(w->instalmentDateEdit()->hasFocus());
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NUMFAK, CAST(KWOTA AS NUMERIC(15,2)) FROM ZAPLATY_RATY")),
              QStringList{QStringLiteral("1|FZ/7|150.50")});
    EXPECT_EQ(amounts(w->instalments()), QStringList{QStringLiteral("150.50")});
    // Escape closes the panel and the header goes on.
    typing::escape(w);
    EXPECT_TRUE(w->instalmentPanel()->isHidden());
    EXPECT_TRUE(w->descriptionEdit()->hasFocus());

    // Another form goes straight on.
    w->paymentFormBox()->setFocus();
    typing::press(Qt::Key_Up, {}, w);
    typing::enter(w);
    EXPECT_TRUE(w->instalmentPanel()->isHidden());
    EXPECT_TRUE(w->descriptionEdit()->hasFocus());
}

TEST_F(CorrectionWindow, ARelatedPartysSalesInvoiceCarriesItsMark) {
    // Entered while the contractor was not yet known as a related party.
    useRegister(false);
    registers::TfmWprFaktura* w = openNew();
    ASSERT_TRUE(w);
    typeContractorAndNumber(*w, QStringLiteral("2"), QStringLiteral("FS/9"));
    EXPECT_EQ(w->jpkEdit()->text(), QString());
    typeAmount(*w, 0, QStringLiteral("100"));
    typeAmount(*w, 1, QStringLiteral("100"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapamiętaj"), w));
    const int package = savedPackage(false, QStringLiteral("FS/9"));
    ASSERT_GT(package, 0) << ui().messages().join(u'\n').toStdString();
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
    typing::settle();

    // Corrected once it is: confirming the contractor again marks the invoice.
    exec(QStringLiteral("UPDATE KARTOD SET POWIAZANIE=1 WHERE KOD=2"));
    w = openSaved(package);
    ASSERT_TRUE(w);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Popraw"), w));
    w->contractorEdit()->setFocus();
    typing::enter(w);
    EXPECT_EQ(w->jpkEdit()->text(), QStringLiteral("TP,"));
    typeAmount(*w, 0, QStringLiteral("150"));
    typeAmount(*w, 1, QStringLiteral("150"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapamiętaj"), w));
    EXPECT_EQ(
        one(QStringLiteral("SELECT PROC_JPK, CAST(WARTOSC AS NUMERIC(15,2)) FROM REJSPRZ WHERE NR_PACZKI=") +
            QString::number(package)),
        QStringLiteral("TP,|150.00"))
        << ui().messages().join(u'\n').toStdString();
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
    typing::settle();

    // A purchase from a related party has no such mark; a sale to it has it at once.
    for (const bool purchase : {true, false}) {
        useRegister(purchase);
        w = openNew();
        ASSERT_TRUE(w);
        typeContractorAndNumber(*w, QStringLiteral("2"), QStringLiteral("F/10"));
        EXPECT_EQ(w->jpkEdit()->text(), purchase ? QString() : QStringLiteral("TP,"));
        // Leaving the contractor field again does not double it.
        w->contractorEdit()->setFocus();
        typing::tab(w);
        EXPECT_EQ(w->jpkEdit()->text(), purchase ? QString() : QStringLiteral("TP,"));
        delete w;
    }
}

} // namespace
} // namespace regtest
