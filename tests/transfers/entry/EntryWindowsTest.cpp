// The entry, payee and bank windows over a test database: the type list of
// the own bank and saving a ZUS transfer without a payee, remembered titles
// picked back by F2, the bank list's edit panel and its delete question.

#include "tests/transfers/TransferModuleFixture.h"

#include "core/globals/Globals.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Edits.h"
#include "taxid/Library.h"
#include "transfers/windows/fBank.h"
#include "transfers/windows/fPrzelNK.h"
#include "transfers/windows/fPrzelWyst.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testsupport {
namespace {

using transfers::TfmPrzelWyst;

const QString kValid = QStringLiteral("61109010140000071219812874");

class EntryWindowsTest : public TransferModuleTest {
protected:
    void SetUp() override {
        TransferModuleTest::SetUp();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        dm().SemaphoreSleep = [](int) {};
        answers_ = folder() + QStringLiteral("/biala");
        library_ = std::make_unique<taxid::FileAnswerLibrary>(QStringLiteral("qvNip.dll"), answers_);
        taxid::setNipLibrary(library_.get());
    }
    void TearDown() override {
        taxid::setNipLibrary(nullptr);
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        TransferModuleTest::TearDown();
    }
    void ownBank(const QString& exportCode) {
        insert(QStringLiteral("NASZBANK"), {{QStringLiteral("NR"), 1},
                                            {QStringLiteral("NAZWA"), QStringLiteral("Nasz bank")},
                                            {QStringLiteral("KONTO"), kValid},
                                            {QStringLiteral("ID_EXP"), exportCode}});
    }
    QStringList items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Closes the window as the user does, then frees it before the modules go.
    static void closeNow(QWidget* w) {
        w->close();
        delete w;
    }
    // The white list's answer for one call.
    void answer(const QString& function, const QString& key, const QString& text) {
        QDir().mkpath(answers_ + u'/' + function);
        QFile f(answers_ + u'/' + function + u'/' + key + QStringLiteral(".txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
    QString answers_;
    std::unique_ptr<taxid::FileAnswerLibrary> library_;
};

TEST_F(EntryWindowsTest, ZusTypeOfTheOwnBanksListSavesWithoutAPayee) {
    ownBank(QStringLiteral("1"));
    auto* w = new TfmPrzelWyst(przelewy());
    EXPECT_EQ(items(w->cbTyp()), transfers::TransferTypes(QStringLiteral("1")));
    EXPECT_FALSE(w->btnZapamietaj()->isEnabled());
    w->cbTyp()->setCurrentIndex(1); // "110 Płatność ZUS"
    EXPECT_TRUE(w->btnZapamietaj()->isEnabled());
    w->cbTyp()->setCurrentIndex(0);
    EXPECT_FALSE(w->btnZapamietaj()->isEnabled());
    closeNow(w);
}

TEST_F(EntryWindowsTest, ExportFormatSixAllowsFortyCharactersATitleLine) {
    ownBank(QStringLiteral("6"));
    contractor(7, QStringLiteral("Dostawca"));
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), kValid}});
    przelewy().PresetBeneficiaryCode = 7;
    auto* w = new TfmPrzelWyst(przelewy());
    EXPECT_TRUE(w->payeeChosen());
    EXPECT_EQ(items(w->cbKonta()), QStringList{kValid});
    EXPECT_EQ(w->tytul(0)->maxLength(), 40);
    closeNow(w);
}

TEST_F(EntryWindowsTest, TitleSavedWithTakIsPickedBackByF2) {
    ownBank(QStringLiteral("2"));
    contractor(7, QStringLiteral("Dostawca"));
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), kValid}});
    przelewy().PresetBeneficiaryCode = 7;
    const QStringList lines{"Czynsz", "za marzec", "lokal 2", "budynek A"};

    auto* w = new TfmPrzelWyst(przelewy());
    w->edKwota()->setText(QStringLiteral("120,50"));
    for (int i = 0; i < 4; ++i)
        w->tytul(i)->setText(lines.at(i));
    w->cbZapamietaj()->setCurrentText(QStringLiteral("TAK"));
    w->btnZapamietajPrzelewClick();
    EXPECT_EQ(ui().messages().last(), QStringLiteral("Przelew zapamiętany "));
    EXPECT_EQ(rows(QStringLiteral("select KOD, KWOTA, TYTULEM4 from PRZELEWY")),
              QStringList{"7|120.50|budynek A"});
    EXPECT_EQ(rows(QStringLiteral("select KOD, TYTULEM1, TYTULEM2, TYTULEM3, TYTULEM4 from TYTULEM")),
              QStringList{"7|Czynsz|za marzec|lokal 2|budynek A"});
    // The save starts a new, empty transfer.
    EXPECT_TRUE(w->tytul(0)->text().isEmpty());
    closeNow(w);

    // Without further accounts the payee's account is taken without a question.
    exec(QStringLiteral("delete from BENEF_KD"));
    auto* again = new TfmPrzelWyst(przelewy());
    ui().answerModal([](QDialog&) { return int(QDialog::Accepted); });
    QTest::keyClick(again->tytul(2), Qt::Key_F2);
    QStringList picked;
    for (int i = 0; i < 4; ++i)
        picked << again->tytul(i)->text();
    EXPECT_EQ(picked, lines);
    closeNow(again);
}

TEST_F(EntryWindowsTest, AccountIsCheckedOnTheWhiteListWhenThePayeeIsChosen) {
    ownBank(QStringLiteral("2"));
    contractor(7, QStringLiteral("Dostawca"));
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), kValid}});
    answer(QStringLiteral("iKONTO"), kValid, "NAZWA:Dostawca\nSTATUSVAT:Czynny\nKONTA:\n" + kValid);
    przelewy().PresetBeneficiaryCode = 7;
    auto* w = new TfmPrzelWyst(przelewy());
    EXPECT_EQ(w->lblWynik()->text(), QStringLiteral("Konto 611090...2874 O.K. STATUSVAT:Czynny\nK"));
    EXPECT_TRUE(w->lblWynik()->styleSheet().contains(QStringLiteral("green")));
    closeNow(w);

    // Without a payee there is no NIP to ask about.
    przelewy().PresetBeneficiaryCode = 0;
    auto* empty = new TfmPrzelWyst(przelewy());
    empty->btnDaneBialaListaClick();
    EXPECT_EQ(ui().messages(), QStringList{"Nip? "});
    closeNow(empty);
}

TEST_F(EntryWindowsTest, PayeeDialogAddsTheWhiteListsNewAccounts) {
    const QString second = QStringLiteral("83101010100001234567890123");
    contractor(7, QStringLiteral("Dostawca"), {{QStringLiteral("NIP"), QStringLiteral("526-025-02-74")}});
    insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), kValid}});
    answer(QStringLiteral("iNIP"), QStringLiteral("5260250274"),
           "STATUSVAT:Czynny\nKONTA:\n" + kValid + "\n" + second + "\n");
    transfers::TfmPrzelNK dialog(przelewy(), 7);
    EXPECT_FALSE(dialog.newPayee());
    EXPECT_EQ(dialog.eNazwa()->text(), QStringLiteral("Dostawca"));
    dialog.btnDopiszKontaClick();
    EXPECT_EQ(dialog.lblIlosc()->text(), QStringLiteral("1 poz."));
    EXPECT_EQ(dialog.eKonto()->text(), second); // the main account was empty
    EXPECT_EQ(przelewy().IBQueryKonta().recordCount(), 2);

    // A new payee: the first free code, and a code already taken is refused.
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 1}});
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 3}});
    transfers::TfmPrzelNK fresh(przelewy(), 0);
    EXPECT_TRUE(fresh.newPayee());
    fresh.btnPierwszyWolnyClick();
    EXPECT_EQ(fresh.ekod()->text(), QStringLiteral("2"));
    fresh.ekod()->setText(QStringLiteral("3"));
    fresh.eKonto()->setText(kValid);
    fresh.btnZatwierdzClick();
    EXPECT_EQ(ui().messages(), QStringList{"Już istnieje taki kod kontrahenta"});
    EXPECT_EQ(fresh.result(), QDialog::Rejected);
    EXPECT_EQ(core::g().PickListQuery, kValid);
    core::g().PickListQuery.clear();
}

TEST_F(EntryWindowsTest, BankListEscapeAndNoLeaveTheBanksAsTheyWere) {
    insert(QStringLiteral("BANKI"), {{QStringLiteral("NR_BANKU"), QStringLiteral("1020")},
                                     {QStringLiteral("NAZWA"), QStringLiteral("PKO")}});
    const QString banks = QStringLiteral("select NR_BANKU, NAZWA, ADRES from BANKI order by NR_BANKU");

    auto* w = new transfers::TfmBank;
    w->btnNowyClick();
    EXPECT_TRUE(w->editPanel()->isVisibleTo(w));
    w->edNumer()->setText(QStringLiteral("9999"));
    QTest::keyClick(w->edNumer(), Qt::Key_Escape);
    EXPECT_FALSE(w->editPanel()->isVisibleTo(w));
    ui().answer(core::Answer::No);
    w->btnKasujClick();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{"Skasować ten rekord: "});
    closeNow(w);
    EXPECT_EQ(rows(banks), QStringList{"1020|PKO|"});

    // Enter walks the panel and posts in "Adres"; closing commits.
    auto* again = new transfers::TfmBank;
    again->btnNowyClick();
    again->edNumer()->setText(QStringLiteral("1090"));
    QTest::keyClick(again->edNumer(), Qt::Key_Return);
    again->edNazwa()->setText(QStringLiteral("O'Bank"));
    QTest::keyClick(again->edNazwa(), Qt::Key_Return);
    again->edAdres()->setText(QStringLiteral("Warszawa"));
    QTest::keyClick(again->edAdres(), Qt::Key_Return);
    closeNow(again);
    EXPECT_EQ(rows(banks), (QStringList{"1020|PKO|", "1090|O'Bank|Warszawa"}));
}

} // namespace
} // namespace testsupport
