// Alt-key letters: the main window's menus, and the windows of a new
// contractor's road (the contractor list, the new-code dialog, the card, the
// payee dialog and the transfer window), each on the main window's menu bar
// where it is an MDI child, have no letter used twice.
#include "tests/support/Mnemonics.h"
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "core/writer/dZapis.h"
#include "masterdata/ContractorList.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fEkranKontrFB.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fNowyKod.h"
#include "tests/support/TestDb.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/windows/fPrzelNK.h"
#include "transfers/windows/fPrzelWyst.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using core::g;

class Mnemonics : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::ParamStore().StationNumber = 1;
        g().ActiveMonth = QStringLiteral("012023");
        g().UserLogin = g().DbUserName = QStringLiteral("SYSDBA");
        g().IsAdministrator = true;
        rights_ = std::make_unique<core::TDM>(dm());
        core::setDM(rights_.get());
        writer_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        core::setDmZapis(writer_.get());
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        transfers_ = std::make_unique<transfers::TdmPrzelewy>(dm());
        transfers::setDmPrzelewy(transfers_.get());
        masterdata::ContractorList() = {};
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NIP) VALUES (7, 'Dostawca', '526-025-02-74')"));
        main_ = std::make_unique<core::TfmGlMenu>();
        main_->show();
    }
    void TearDown() override {
        if (auto* card = masterdata::TfmEkranKontrFB::instance()) card->Cancel();
        delete masterdata::TfmKontrahent::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main_.reset();
        transfers::setDmPrzelewy(nullptr);
        transfers_.reset();
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        core::setDmZapis(nullptr);
        writer_.reset();
        core::setDM(nullptr);
        rights_.reset();
        DbTest::TearDown();
    }
    testsupport::MnemonicUse menuBar() const { return testsupport::menuBarMnemonics(main_->menuGl()); }

    std::unique_ptr<core::TDM> rights_;
    std::unique_ptr<core::TdmZapis> writer_;
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
    std::unique_ptr<transfers::TdmPrzelewy> transfers_;
    std::unique_ptr<core::TfmGlMenu> main_;
};

TEST(MnemonicLetter, IsTheLetterAfterASingleAmpersand) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Zatwierdź", "Z"},   {"Wy&jście", "J"}, {"Znajdź Pierwszy wolny z za&kresu", "K"},
        {"Dane && adres", ""}, {"A && &b", "B"},  {"bez litery", ""},
        {"za&ładuj", "Ł"},
    };
    for (const auto& [caption, letter] : cases)
        EXPECT_EQ(testsupport::mnemonicOf(QString::fromUtf8(caption)), QString::fromUtf8(letter)) << caption;
}

TEST_F(Mnemonics, NoLetterServesTwoCaptionsOfOneWindow) {
    QStringList clashes;
    // The main window: its bar and every menu under it.
    clashes << testsupport::mnemonicClashes(main_.get(), {});
    for (const QAction* a : main_->menuGl()->actions())
        if (a->menu()) clashes << testsupport::menuClashes(a->menu());

    // The contractor list, an MDI child.
    auto* list = masterdata::TfmKontrahent::Pokaz(QString(), QString(), QStringLiteral("1"));
    ASSERT_NE(list, nullptr);
    clashes << testsupport::mnemonicClashes(list, menuBar());
    // With its configuration and printout panels open.
    for (const char* panel : {"btnKonfiguracja", "btnDruk"}) {
        auto* b = list->findChild<QPushButton*>(QString::fromLatin1(panel));
        ASSERT_NE(b, nullptr) << panel;
        b->click();
    }
    clashes << testsupport::mnemonicClashes(list, menuBar());

    // The new-code dialog and the payee dialog, windows of their own.
    masterdata::TfmNowyKod newCode;
    clashes << testsupport::mnemonicClashes(&newCode);
    transfers::TfmPrzelNK payee(*transfers_, 7);
    clashes << testsupport::mnemonicClashes(&payee);
    transfers::TfmPrzelNK newPayee(*transfers_, 0);
    clashes << testsupport::mnemonicClashes(&newPayee);

    // The contractor card, an MDI child.
    md_->OpenContractorEdit({QStringLiteral("KOD=7"), {}});
    auto* card = masterdata::TfmEkranKontrFB::Pokaz(masterdata::CardEdit);
    ASSERT_NE(card, nullptr);
    clashes << testsupport::mnemonicClashes(card, menuBar());

    // The transfer window, an MDI child.
    auto* transfer = new transfers::TfmPrzelWyst(*transfers_);
    clashes << testsupport::mnemonicClashes(transfer, menuBar());
    transfer->close();
    delete transfer;

    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(u'\n').toStdString();
}

} // namespace
