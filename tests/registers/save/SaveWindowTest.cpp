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
};

TEST_F(SaveWindow, SavesTheTypedInvoiceAndClearsTheHeader) {
    registers::TfmWprFaktura* w = registers::TfmWprFaktura::pokaz(0);
    ASSERT_TRUE(w);
    w->show();
    w->contractorEdit()->setText(QStringLiteral("1"));
    w->invoiceNumberEdit()->setText(QStringLiteral("FV/77"));
    w->invoiceDateEdit()->setDate(day(10));
    w->receiptDateEdit()->setDate(day(12));
    w->purchaseDateEdit()->setDate(day(9));
    w->dueDateEdit()->setDate(day(24));
    data::DataSet& rows = dane_->TblRzVat();
    const struct { const char *wn, *ma; } accounts[] = {{"", "202-1"}, {"401", ""}};
    rows.first();
    for (const auto& a : accounts) {
        rows.edit();
        rows.setValue(QStringLiteral("KONTO_WN"), QString::fromLatin1(a.wn));
        rows.setValue(QStringLiteral("KONTO_MA"), QString::fromLatin1(a.ma));
        rows.setValue(QStringLiteral("KWOTA"), 100);
        rows.post();
        rows.next();
    }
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
    registers::TfmWprFaktura* w = registers::TfmWprFaktura::pokaz(0);
    ASSERT_TRUE(w);
    w->show();
    w->contractorEdit()->setText(QStringLiteral("1"));
    w->invoiceNumberEdit()->setText(QStringLiteral("FV/78"));
    w->invoiceDateEdit()->setDate(day(10));
    w->receiptDateEdit()->setDate(day(12));
    w->purchaseDateEdit()->setDate(day(9));
    w->dueDateEdit()->setDate(day(24));
    w->vatMonthEdit()->setText(year + QStringLiteral(".04"));
    w->vatStatusEdit()->setText(QStringLiteral("Czynny(R-9)"));
    data::DataSet& rows = dane_->TblRzVat();
    rows.first();
    const struct { const char *column, *account; } accounts[] = {{"KONTO_MA", "202-1"}, {"KONTO_WN", "401"}};
    for (const auto& a : accounts) {
        rows.edit();
        rows.setValue(QLatin1String(a.column), QString::fromLatin1(a.account));
        rows.setValue(QStringLiteral("KWOTA"), 100);
        rows.post();
        rows.next();
    }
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
    registers::TfmWprFaktura* w = registers::TfmWprFaktura::pokaz(0);
    ASSERT_TRUE(w);
    w->show();
    w->contractorEdit()->setText(QStringLiteral("1"));
    w->invoiceNumberEdit()->setText(QStringLiteral("FV/79"));
    w->invoiceDateEdit()->setDate(day(10));
    w->receiptDateEdit()->setDate(day(12));
    w->purchaseDateEdit()->setDate(day(9));
    w->dueDateEdit()->setDate(day(24));
    w->descriptionEdit()->setText(QStringLiteral("Towar X"));
    data::DataSet& rows = dane_->TblRzVat();
    rows.first();
    const struct { const char *column, *account; } accounts[] = {{"KONTO_MA", "202-1"}, {"KONTO_WN", "401"}};
    for (const auto& a : accounts) {
        rows.edit();
        rows.setValue(QLatin1String(a.column), QString::fromLatin1(a.account));
        rows.setValue(QStringLiteral("KWOTA"), 100);
        rows.post();
        rows.next();
    }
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
