// "Zapamietaj i wyDrukuj" of the entry window: shown under its setting, the
// typed transfer saved printed and approved and its form previewed at once,
// a wrong account checksum asked about first.

#include "tests/transfers/printing/PrintingFixture.h"

#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Edits.h"
#include "transfers/windows/fPrzelWyst.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace printingtest {
namespace {

using transfers::TfmPrzelWyst;

const QString kValid = QStringLiteral("61109010140000071219812874");

class SaveAndPrint : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        if (HasFatalFailure()) return;
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        dm().SemaphoreSleep = [](int) {};
        contractor(501, QStringLiteral("Hurtownia Łódź"));
        globalFlag(QStringLiteral("DRUKPRZEL_NATYCHMIAST"), true);
    }
    void TearDown() override {
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        PrintingTest::TearDown();
    }
    // The window on the payee, the own bank chosen from its list, the amount
    // and the first title line typed.
    TfmPrzelWyst* typed(const QString& account) {
        insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 501}, {QStringLiteral("KONTO"), account}});
        przelewy().PresetBeneficiaryCode = 501;
        auto* w = new TfmPrzelWyst(przelewy());
        w->show();
        ui().answerModal([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnWybierzBank")), Qt::LeftButton);
        QTest::keyClicks(w->edKwota(), QStringLiteral("250,40"));
        QTest::keyClicks(w->tytul(0), QStringLiteral("Za FV/77"));
        return w;
    }
    static void closeNow(QWidget* w) {
        w->close();
        delete w;
    }
    QStringList saved() {
        return rows(QStringLiteral("select KOD, KWOTA, DRUK, ZATW, KONTO_W, TYTULEM1 from PRZELEWY"));
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

TEST_F(SaveAndPrint, SavesThePrintedApprovedTransferAndPreviewsItsForm) {
    TfmPrzelWyst* w = typed(kValid);
    ASSERT_TRUE(w->btnZapamietajDrukuj()->isVisibleTo(w));
    ASSERT_TRUE(w->btnZapamietajDrukuj()->isEnabled());
    QTest::mouseClick(w->btnZapamietajDrukuj(), Qt::LeftButton);
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("Przelew został zapamiętany")});
    EXPECT_EQ(saved(), QStringList{"501|250.40|T|T|" + kValid + "|Za FV/77"});
    ASSERT_EQ(shown.size(), 1u);
    const QString page = shown[0].pages.join(u'\n');
    // The amount stands one character a box.
    EXPECT_TRUE(QString(page).remove(u'\n').contains(QStringLiteral("**250,40**"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Za FV/77"))) << page.toStdString();
    // A new, empty transfer follows.
    EXPECT_TRUE(w->tytul(0)->text().isEmpty());
    closeNow(w);
}

TEST_F(SaveAndPrint, AWrongChecksumIsAskedAboutAndNoKeepsNothing) {
    const QString wrong = QStringLiteral("61109010140000071219812875");
    TfmPrzelWyst* w = typed(wrong);
    ui().answer(core::Answer::No);
    QTest::mouseClick(w->btnZapamietajDrukuj(), Qt::LeftButton);
    EXPECT_TRUE(ui().shown(QString::fromUtf8("Suma kontrolna rachunku bankowego jest nieprawidłowa\n"
                                             "Czy zapamiętać dane ?")));
    EXPECT_EQ(saved(), QStringList());
    EXPECT_TRUE(shown.empty());
    // The typed transfer stays for a correction.
    EXPECT_EQ(w->tytul(0)->text(), QStringLiteral("Za FV/77"));
    closeNow(w);
}

// An account holding anything but letters, digits, blanks and "-" would
// break the bank file's record: both save buttons refuse it before any
// question, and the typed transfer stays for a correction.
TEST_F(SaveAndPrint, AnAccountWithOtherCharactersIsRefusedByBothSaveButtons) {
    const QString refusal =
        QString::fromUtf8("Numer rachunku może zawierać tylko litery, cyfry, spacje i znak -");
    const QString bad[] = {kValid + QStringLiteral("\";;99999.00"), kValid + QStringLiteral("\r\n110"),
                           QStringLiteral("61.1090.1014.0000.0712.1981.2874")};
    for (const QString& account : bad) {
        for (const char* button : {"btnZapamietajPrzelew", "btnZapamietajDrukuj"}) {
            SCOPED_TRACE(account.toStdString() + " " + button);
            run(QStringLiteral("DELETE FROM BENEF"));
            TfmPrzelWyst* w = typed(account);
            QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
            EXPECT_EQ(ui().messages(), QStringList{refusal});
            EXPECT_EQ(ui().pendingReplies(), 0);
            EXPECT_EQ(saved(), QStringList());
            EXPECT_EQ(w->tytul(0)->text(), QStringLiteral("Za FV/77"));
            closeNow(w);
            ui().clear();
        }
    }
    // Blanks, dashes and the country letters are an account's own.
    run(QStringLiteral("DELETE FROM BENEF"));
    const QString grouped = QStringLiteral("PL61 1090-1014-0000 0712 1981 2874");
    TfmPrzelWyst* w = typed(grouped);
    QTest::mouseClick(w->btnZapamietajDrukuj(), Qt::LeftButton);
    EXPECT_EQ(saved(), QStringList{"501|250.40|T|T|" + grouped + "|Za FV/77"});
    closeNow(w);
}

TEST_F(SaveAndPrint, TheButtonIsHiddenWithoutItsSetting) {
    globalFlag(QStringLiteral("DRUKPRZEL_NATYCHMIAST"), false);
    TfmPrzelWyst* w = typed(kValid);
    EXPECT_FALSE(w->btnZapamietajDrukuj()->isVisibleTo(w));
    closeNow(w);
}

} // namespace
} // namespace printingtest
