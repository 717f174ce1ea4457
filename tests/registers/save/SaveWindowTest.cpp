// "&Zapamiętaj" of the invoice entry window, offscreen: the header as typed
// is saved and the window is ready for the next invoice.
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Edits.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/windows/fWprFaktura.h"
#include "tests/registers/save/SaveFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace regtest {
namespace {

class SaveWindow : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        core::setDmZapis(zapis_.get());
        chartAccount(QStringLiteral("401"));
        chartAccount(QStringLiteral("202-1"), QStringLiteral("R"));
        templateRow(QStringLiteral("RZVAT"), 5, 1, 1, "WARTOSC", "T", "", "", "Wartość", "");
        templateRow(QStringLiteral("RZVAT"), 5, 2, 2, "WAR_23", "T", "", "", "Netto", "");
        registers::PrepareRegister(2);
    }
    void TearDown() override {
        if (auto* w = registers::TfmWprFaktura::instance()) delete w;
        core::setDmZapis(nullptr);
        SaveTest::TearDown();
    }
    // Opens the entry window on contractor 1 with the invoice number and the dates of every case.
    registers::TfmWprFaktura* openWithHeader(const QString& number) {
        registers::TfmWprFaktura* w = registers::TfmWprFaktura::pokaz(0);
        if (!w) return nullptr;
        w->show();
        w->contractorEdit()->setText(QStringLiteral("1"));
        w->invoiceNumberEdit()->setText(number);
        w->invoiceDateEdit()->setDate(day(10));
        w->receiptDateEdit()->setDate(day(12));
        w->purchaseDateEdit()->setDate(day(9));
        w->dueDateEdit()->setDate(day(24));
        return w;
    }
    // Books 100 to 202-1 on the credit side of the first template row and to 401 on the debit side of
    // the second.
    void bookHundred() {
        data::DataSet& rows = dane_->TblRzVat();
        rows.first();
        const struct {
            const char *column, *account;
        } accounts[] = {{"KONTO_MA", "202-1"}, {"KONTO_WN", "401"}};
        for (const auto& a : accounts) {
            rows.edit();
            rows.setValue(QLatin1String(a.column), QString::fromLatin1(a.account));
            rows.setValue(QStringLiteral("KWOTA"), 100);
            rows.post();
            rows.next();
        }
    }
};

TEST_F(SaveWindow, SavesTheTypedInvoiceAndClearsTheHeader) {
    registers::TfmWprFaktura* w = openWithHeader(QStringLiteral("FV/77"));
    ASSERT_TRUE(w);
    bookHundred();
    w->saveButton()->click();
    EXPECT_TRUE(ui().shown(QStringLiteral("FAKTURA ZOSTAŁA ZAPAMIĘTANA w REJESTRZE\n POD POZYCJĄ: 1\nNumer "
                                          "wewnetrzny:")))
        << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(one(QStringLiteral(
                  "SELECT NUMFAK, KOD, LP_REJ, CAST(WARTOSC AS NUMERIC(15,2)), DATA_DWP FROM REJZAK")),
              QStringLiteral("FV/77|1|1|100.00|") + day(9).toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ") + fk()), QStringLiteral("2"));
    EXPECT_EQ(w->invoiceNumberEdit()->text(), QString());
    EXPECT_EQ(w->saveStepLabel()->text(), QString());
}

// The VAT register month and the VAT status typed in the window reach the save.
TEST_F(SaveWindow, VatMonthAndVatStatusGoWithTheInvoice) {
    registers::TfmWprFaktura* w = openWithHeader(QStringLiteral("FV/78"));
    ASSERT_TRUE(w);
    w->vatMonthEdit()->setText(year + QStringLiteral(".04"));
    w->vatStatusEdit()->setText(QStringLiteral("Czynny(R-9)"));
    bookHundred();
    w->saveButton()->click();
    EXPECT_EQ(this->rows(QStringLiteral("SELECT ROKMC, WSK_DEKR, CAST(WARTOSC AS NUMERIC(15,2)) FROM REJZAK "
                                        "ORDER BY WSK_DEKR")),
              (QStringList{period() + QStringLiteral("|1|0.00"), year + QStringLiteral(".04|2|100.00")}))
        << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT STATUS_VAT, REQUESTID FROM SPLIT_HIST")),
              QStringLiteral("Czynny|R-9)"));
    EXPECT_EQ(w->vatStatusEdit()->text(), QString());
}

// What stays in the window for the next invoice: the whole header once when
// the operator takes it over, the description where the installation keeps it.
TEST_F(SaveWindow, NextInvoiceStartsFromWhatTheInstallationKeeps) {
    core::setProfileOption(QStringLiteral("OffersInvoiceDataCarryOver"), true);
    core::setProfileOption(QStringLiteral("KeepsDescriptionForNextInvoice"), true);
    registers::TfmWprFaktura* w = openWithHeader(QStringLiteral("FV/79"));
    ASSERT_TRUE(w);
    w->descriptionEdit()->setText(QStringLiteral("Towar X"));
    bookHundred();
    const QString question = QStringLiteral("Czy zaproponować dane tej faktury do następnej faktury ?");
    ui().answer(core::Answer::Yes);
    w->saveButton()->click();
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).contains(question));
    EXPECT_EQ(w->invoiceNumberEdit()->text(), QStringLiteral("FV/79x"));
    EXPECT_EQ(w->contractorEdit()->text(), QStringLiteral("1"));

    ui().clear();
    w->saveButton()->click();
    EXPECT_FALSE(ui().texts(core::ScriptedInteraction::Kind::Question).contains(question));
    EXPECT_EQ(this->rows(QStringLiteral("SELECT NUMFAK FROM REJZAK ORDER BY NUMFAK")),
              (QStringList{"FV/79", "FV/79x"}));
    EXPECT_EQ(w->invoiceNumberEdit()->text(), QString());
    EXPECT_EQ(w->descriptionEdit()->text(), QStringLiteral("Towar X"));
}

} // namespace
} // namespace regtest
