// The new-code dialog and the contractor card as the contractor list opens
// them: a new contractor from its code to its card, the card's choices,
// closing with unsaved changes, moving along the list, the masked password.
#include "core/params/InstallationProfile.h"
#include "masterdata/windows/fEkranKontrFB.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fNowyKod.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/masterdata/contractors/ContractorListFixture.h"
#include "tests/support/OpenTransactions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace cltest;
using masterdata::TfmEkranKontrFB;
using mdtest::press;

namespace {

// Drives the real windows the way a user does: openList() shows the contractor list, editCard()
// opens the card from it, and the test types, presses buttons or calls the card's actions. There
// is one card at a time, reached through TfmEkranKontrFB::instance(), which is null once it has
// closed. Dialog handlers and answers must be queued on ui() before the action that needs them,
// because a modal dialog runs inside that call. Profile options and extra columns are set before
// the list and the card open. Outcomes are checked on the widgets and with SELECTs on the stored
// rows.
class CardWindow : public ContractorListTest {
protected:
    // The codes matter: 101 and 102 are adjacent and 250 stands apart, which leaves free codes
    // from 103 on and gives Next and Prior three rows to move along. Contractor 101 is the first
    // row, the one editCard() opens.
    void SetUp() override {
        ContractorListTest::SetUp();
        addContractor(101, QStringLiteral("ALFA"), QStringLiteral("Alfa"), QStringLiteral("1234563218"));
        addContractor(102, QStringLiteral("BETA"), QStringLiteral("Beta"));
        addContractor(250, QStringLiteral("GAMMA"), QStringLiteral("Gamma"));
    }
    void TearDown() override {
        // A test that failed halfway may leave the card open; cancelling ends its edit before the
        // data module goes.
        if (TfmEkranKontrFB* w = TfmEkranKontrFB::instance()) w->Cancel();
        // A closed card is deleted later: before the module and the database go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ContractorListTest::TearDown();
    }
    data::DataSet& list() { return md().IBQueryKartod(); }
    // The card of the list's current contractor, as "Edycja" opens it.
    TfmEkranKontrFB& editCard(masterdata::TfmKontrahent& l) {
        l.Choose(); // the list stands on its first row
        TfmEkranKontrFB* w = TfmEkranKontrFB::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Imitates typing into a bound field. setText() clears the modified mark of a line edit, so
    // the mark is set again before updateRecord() passes the text to the row.
    static void type(widgets::DBEdit* e, const QString& text) {
        ASSERT_NE(e, nullptr);
        e->setText(text);
        e->setModified(true);
        e->updateRecord();
    }
    // Reads the stored value and not the one in the widget, so it shows whether a save has really
    // happened.
    QString column(int code, const char* name) {
        return text(QStringLiteral("SELECT %1 FROM KARTOD WHERE KOD=%2").arg(QLatin1String(name)).arg(code));
    }
};

// Follows a new contractor from the code dialog to the card and back out. The dialog inserts the
// row, so cancelling the card has to delete it again.
TEST_F(CardWindow, ANewContractorGetsItsCodeThenItsCardAndCancellingRemovesIt) {
    masterdata::TfmKontrahent& l = openList();
    // The handler runs while NewContractor() waits in the dialog, so it has to be registered
    // before that call.
    ui().answerModal([](QDialog& d) {
        auto& dlg = static_cast<masterdata::TfmNowyKod&>(d);
        // Codes 101, 102 and 250: the free codes from 101 are 103 onwards.
        dlg.fromEdit()->setText(QStringLiteral("101"));
        press(d, "btnWolne");
        EXPECT_EQ(dlg.freeList()->item(0)->text(), QStringLiteral("103"));
        dlg.codeEdit()->setText(QStringLiteral("250"));
        press(d, "btnZatwierdz"); // in use: the dialog stays
        // Result 0 means that the dialog has been neither accepted nor replaced: the refused code
        // only produced the message checked below.
        EXPECT_EQ(d.result(), 0);
        dlg.codeEdit()->setText(QStringLiteral("120"));
        dlg.nipEdit()->setText(QStringLiteral("123-456-32-18"));
        press(d, "btnZatwierdz");
        // Returns the dialog's own result, so the caller goes on exactly as if the user had
        // pressed the button.
        return d.result();
    });
    l.NewContractor();
    // This one message comes from the attempt with 250; the code 120 went through without any.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Już istnieje kontrahent o takim kodzie")});
    EXPECT_EQ(core::g().CurrentContractorCode, 120);
    TfmEkranKontrFB* card = TfmEkranKontrFB::instance();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mode(), masterdata::CardNew);
    // The NIP arrives on the card with its dashes, as it was typed in the dialog.
    EXPECT_EQ(card->edit(QStringLiteral("NIP"))->text(), QStringLiteral("123-456-32-18"));
    // The code is fixed once the row exists; the card shows it but does not let it be changed.
    EXPECT_FALSE(card->edit(QStringLiteral("KOD"))->isEnabled());

    // The dialog keeps the typed lower bound for the next new contractor.
    ui().answerModal([](QDialog& d) {
        EXPECT_EQ(static_cast<masterdata::TfmNowyKod&>(d).fromEdit()->text(), QStringLiteral("101"));
        EXPECT_EQ(static_cast<masterdata::TfmNowyKod&>(d).toEdit()->text(), QStringLiteral("250"));
        return 0;
    });
    masterdata::TfmNowyKod::Run();

    card->Cancel();
    EXPECT_EQ(TfmEkranKontrFB::instance(), nullptr);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD=120")).toInt(), 0);
}

// Once a new contractor is saved and the card stays, "Rezygnuj" no longer deletes it.
TEST_F(CardWindow, ANewContractorSavedOnTheCardSurvivesALaterCancel) {
    // The row is added directly in place of the code dialog, and the card is then opened in the
    // same mode that dialog would give it.
    addContractor(130, QStringLiteral("NOWY"), QStringLiteral("Nowy"));
    // The row has to be open before Pokaz, since the card shows the shared edit row.
    md().OpenContractorEdit({QStringLiteral("KOD=130"), {}});
    TfmEkranKontrFB* card = TfmEkranKontrFB::Pokaz(masterdata::CardNew);
    type(card->edit(QStringLiteral("MIEJSCE")), QStringLiteral("Opole"));
    card->SaveAndStay();
    EXPECT_EQ(TfmEkranKontrFB::instance(), card);
    // The change of mode is what protects the row, because cancelling deletes a contractor only
    // while the card is in the mode for a new one.
    EXPECT_EQ(card->mode(), masterdata::CardEdit);
    EXPECT_EQ(card->edit(QStringLiteral("MIEJSCE"))->text(), QStringLiteral("Opole"));
    card->Cancel();
    // The contractor is still there, with the value written by the first save.
    EXPECT_EQ(column(130, "MIEJSCE"), QStringLiteral("Opole"));
}

// On a 1280x800 screen the main window leaves the card about 1260x700: it
// fits there with its buttons in sight, its tall pages scrolling.
TEST_F(CardWindow, TheCardFitsASmallScreenWithItsButtonsInSight) {
    TfmEkranKontrFB& card = editCard(openList());
    const QSize least = card.minimumSizeHint();
    EXPECT_LE(least.height(), 700) << least.width() << "x" << least.height();
    EXPECT_LE(least.width(), 1260) << least.width() << "x" << least.height();
    // Takes 900x600, enlarges it where the card needs more and caps it at 1260x700, each dimension
    // on its own. A least size of 950x500 would give 950x600.
    card.resize(least.expandedTo(QSize(900, 600)).boundedTo(QSize(1260, 700)));
    card.show();
    // The layout places the button only when the pending events are handled; before that its
    // position would mean nothing.
    QCoreApplication::processEvents();
    auto* save = card.findChild<QPushButton*>(QStringLiteral("btnZatwierdzIWyjdz"));
    ASSERT_NE(save, nullptr);
    // The button may sit inside nested widgets, so its corner is first mapped to the card's
    // coordinates and then its whole rectangle is checked.
    EXPECT_TRUE(card.rect().contains(QRect(save->mapTo(&card, QPoint(0, 0)), save->size())));
}

// The window's counterpart of the save test: values outside the lists are shown by their
// fallbacks, and the save keeps or replaces them by the same rules.
TEST_F(CardWindow, TheCardShowsItsChoicesAndSavesThem) {
    // VAT 5 has no item, X and 12 fall back to the first entries, and only one of the two logins
    // gets a user below.
    exec(QStringLiteral("UPDATE KARTOD SET VAT=5, MAKAUCJE='X', JEZYK=12, KTO_WPR='anowak', KTO_AKT='gosc' "
                        "WHERE KOD=101"));
    exec(
        QStringLiteral("INSERT INTO MYUSERS (IDUZ,NAZWISKO,IMIE,LOGUZ) VALUES (71,'Nowak','Anna','anowak')"));
    masterdata::TfmKontrahent& l = openList();
    TfmEkranKontrFB& card = editCard(l);
    EXPECT_TRUE(card.entryDate()->text().startsWith(QStringLiteral("Kto wpr: anowak")));
    // The label keeps the stored login and the tooltip shows the user's name. The other login has
    // no user, so its tooltip repeats the login.
    EXPECT_EQ(card.entryDate()->toolTip(), QStringLiteral("Nowak Anna"));
    EXPECT_TRUE(card.updateDate()->text().startsWith(QStringLiteral("Kto akt: gosc")));
    EXPECT_EQ(card.updateDate()->toolTip(), QStringLiteral("gosc"));
    EXPECT_EQ(card.windowTitle(), QStringLiteral("KARTOTEKA KONTRAHENTA"));
    EXPECT_EQ(card.mode(), masterdata::CardEdit);
    // The captions follow the stored VAT kind 5, even though the VAT list itself shows no
    // selection.
    EXPECT_EQ(card.nameCaption()->text(), QStringLiteral("Nazwisko"));
    EXPECT_EQ(card.name2Caption()->text(), QStringLiteral("Imię"));
    EXPECT_EQ(card.vatKind()->currentIndex(), -1);
    EXPECT_EQ(card.container()->currentText(), QStringLiteral("0 Pojemniki bez ceny"));
    EXPECT_EQ(card.language()->currentIndex(), 0);
    EXPECT_EQ(card.voivodeship()->currentIndex(), 0);

    // A second opening brings the same card forward.
    EXPECT_EQ(TfmEkranKontrFB::Pokaz(1), &card);
    EXPECT_EQ(card.mode(), masterdata::CardEdit);

    type(card.edit(QStringLiteral("MIEJSCE")), QStringLiteral("Gdańsk"));
    // The address field is set directly, without type(): its text is taken at the save and not
    // through the contractor's row.
    card.address("ULICA")->setText(QStringLiteral("Boczna 1"));
    card.SaveAndClose();
    EXPECT_EQ(TfmEkranKontrFB::instance(), nullptr);
    // The list stood at -1, so the save left the kind as it was.
    EXPECT_EQ(column(101, "VAT"), QStringLiteral("5"));
    // X and 12 are replaced by the codes of the entries shown, both 0.
    EXPECT_EQ(column(101, "MAKAUCJE"), QStringLiteral("0"));
    EXPECT_EQ(column(101, "JEZYK"), QStringLiteral("0"));
    EXPECT_EQ(column(101, "MIEJSCE"), QStringLiteral("Gdańsk"));
    EXPECT_EQ(text(QStringLiteral("SELECT ULICA FROM ADRESY WHERE KOD=101 AND LP=1")),
              QStringLiteral("Boczna 1"));
    EXPECT_EQ(core::g().ChosenContractorCode, 101);
    EXPECT_TRUE(core::g().ContractorListStale);
}

// Closing with unsaved changes asks whether to save. Yes runs the full save with its checks, and
// when one of them refuses, the window has to stay open.
TEST_F(CardWindow, ClosingAnEditedCardAsksAndARefusedSaveKeepsTheTypedData) {
    masterdata::TfmKontrahent& l = openList();
    TfmEkranKontrFB& card = editCard(l);
    type(card.edit(QStringLiteral("MIEJSCE")), QStringLiteral("Opole"));
    type(card.edit(QStringLiteral("PLATNIK")), QStringLiteral("777")); // no such payer
    // One answer is enough, as the refusal of the payer is a message and not a question.
    ui().answer(core::Answer::Yes);
    card.close();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral(
                  "Ta pozycja nie została jeszcze zatwierdzona ?\rCzy chcesz zatwierdzić tę pozycję ?")});
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie ma takiego płatnika:777")});
    // The same object has to be there, not a card opened anew, or the typed town would be lost.
    ASSERT_EQ(TfmEkranKontrFB::instance(), &card);
    EXPECT_EQ(card.edit(QStringLiteral("MIEJSCE"))->text(), QStringLiteral("Opole"));
    // Nothing reached the table, because the payer was checked before the write.
    EXPECT_EQ(column(101, "MIEJSCE"), QStringLiteral("Kraków"));

    // No: the changes are dropped and the card closes.
    ui().clear();
    // The card still counts as edited after the refusal, so the second close() asks again.
    ui().answer(core::Answer::No);
    card.close();
    EXPECT_EQ(TfmEkranKontrFB::instance(), nullptr);
    EXPECT_EQ(column(101, "MIEJSCE"), QStringLiteral("Kraków"));
    EXPECT_NE(column(101, "PLATNIK"), QStringLiteral("777"));
}

// While the card is open nothing of it holds a writing transaction: what
// was typed is written with its address and payee book in one save at
// "Zatwierdź zmiany i wyjdź", and "Rezygnuj" writes none of it.
TEST_F(CardWindow, TheCardWritesItsEditsInOneSaveAtOkAndNoneAtCancel) {
    core::setProfileOption(QStringLiteral("OffersPayeeBookUpdate"), true);
    exec(QStringLiteral("INSERT INTO BENEF (KOD, NAZWA) VALUES (101, 'Stara')"));
    fb::Database& db = dm().IBDatabaseZORV();
    // A separate connection sees committed data only, so what it reads is what other users would
    // see.
    const auto other = secondConnection();
    // Each call reads again, so a value from before the save cannot be taken for a later one.
    auto seen = [&](const char* sql) { return fb::readRow(*other, QString::fromLatin1(sql))->at(0); };
    // Presses the real button, so the test also covers its connection to the action.
    auto click = [](TfmEkranKontrFB& card, const char* button) {
        auto* b = card.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    masterdata::TfmKontrahent& l = openList();

    TfmEkranKontrFB* card = &editCard(l);
    type(card->edit(QStringLiteral("MIEJSCE")), QStringLiteral("Opole"));
    type(card->edit(QStringLiteral("NAZWA")), QStringLiteral("Alfa nowa"));
    // Two fields have been typed and no writing transaction is open: the edits live in the data
    // set until the save.
    EXPECT_EQ(testsupport::openWritingTransactions(db), 0);
    click(*card, "btnRezygnuj");
    EXPECT_EQ(TfmEkranKontrFB::instance(), nullptr);
    // "Rezygnuj" drops the edits without a question, unlike closing the window, which asks.
    EXPECT_TRUE(ui().log().empty());
    EXPECT_EQ(seen("SELECT MIEJSCE FROM KARTOD WHERE KOD=101").toString(), QStringLiteral("Kraków"));
    EXPECT_EQ(seen("SELECT NAZWA FROM BENEF WHERE KOD=101").toString(), QStringLiteral("Stara"));
    // A closed card is deleted later by a posted event; it is handled here so that the first card
    // is gone before the next one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    card = &editCard(l);
    type(card->edit(QStringLiteral("MIEJSCE")), QStringLiteral("Opole"));
    type(card->edit(QStringLiteral("NAZWA")), QStringLiteral("Alfa nowa"));
    EXPECT_EQ(testsupport::openWritingTransactions(db), 0);
    // Meant for the payee question. The save button itself does not ask whether to save.
    ui().answer(core::Answer::Yes);
    click(*card, "btnZatwierdzIWyjdz");
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Czy aktualizowac też dane do przelewów ?")});
    EXPECT_EQ(TfmEkranKontrFB::instance(), nullptr);
    EXPECT_EQ(seen("SELECT MIEJSCE FROM KARTOD WHERE KOD=101").toString(), QStringLiteral("Opole"));
    EXPECT_EQ(seen("SELECT NAZWA FROM BENEF WHERE KOD=101").toString(), QStringLiteral("Alfa nowa"));
    // The address row was created by this save, together with the other two tables.
    EXPECT_EQ(seen("SELECT COUNT(*) FROM ADRESY WHERE KOD=101").toInt(), 1);
    // The save also closes its writing transaction and does not leave it open behind the closed
    // card.
    EXPECT_EQ(testsupport::openWritingTransactions(db), 0);
}

// Walks along codes 101, 102 and 250. An untouched row is left silently; an edited one is saved on
// Yes and restored on No, and the move takes place in both cases.
TEST_F(CardWindow, MovingAlongTheListAsksAboutAnEditedRow) {
    masterdata::TfmKontrahent& l = openList();
    TfmEkranKontrFB& card = editCard(l);
    card.Next();
    EXPECT_TRUE(ui().log().empty()); // nothing typed: nothing asked
    EXPECT_EQ(core::g().CurrentContractorCode, 102);
    EXPECT_EQ(card.edit(QStringLiteral("NAZWA"))->text(), QStringLiteral("Beta"));

    type(card.edit(QStringLiteral("MIEJSCE")), QStringLiteral("Opole"));
    // Yes stores the town for 102 before the card moves on to 250.
    ui().answer(core::Answer::Yes);
    card.Next();
    EXPECT_EQ(column(102, "MIEJSCE"), QStringLiteral("Opole"));
    EXPECT_EQ(core::g().CurrentContractorCode, 250);

    type(card.edit(QStringLiteral("MIEJSCE")), QStringLiteral("Nysa"));
    ui().answer(core::Answer::No);
    card.Prior();
    EXPECT_EQ(column(250, "MIEJSCE"), QStringLiteral("Kraków"));
    // Prior went back from 250 to 102, so the card shows the name of that contractor again.
    EXPECT_EQ(card.edit(QStringLiteral("NAZWA"))->text(), QStringLiteral("Beta"));
}

TEST_F(CardWindow, TheWebPasswordIsMaskedAndSavedWithTheCard) {
    // The web-shop columns must exist and the option must be on before the card is created, as the
    // card has the password field only then.
    exec(QStringLiteral("ALTER TABLE KARTOD ADD LOG_WWW VARCHAR(150), ADD PAS_WWW VARCHAR(50), "
                        "ADD STATUS_WWW SMALLINT, ADD LUPDAT INTEGER"));
    exec(QStringLiteral("UPDATE KARTOD SET PAS_WWW='stare', LOG_WWW='a@b.pl' WHERE KOD=101"));
    core::setProfileOption(QStringLiteral("UsesWebShopColumns"), true);
    masterdata::TfmKontrahent& l = openList();
    TfmEkranKontrFB& card = editCard(l);
    ASSERT_NE(card.webPassword(), nullptr);
    EXPECT_EQ(card.webPassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(card.webPassword()->text(), QStringLiteral("stare"));
    EXPECT_EQ(card.findChild<QPushButton*>(QStringLiteral("btnZmienWWW"))->text(), QStringLiteral("Zmień"));
    // The login fields are locked until ChangeWebLogin() is called, so the password cannot be
    // altered by accident.
    EXPECT_TRUE(card.webPassword()->isReadOnly());
    card.ChangeWebLogin();
    card.webPassword()->setText(QStringLiteral("nowe hasło"));
    // Ends the change of the login fields; the value is looked up in the table only after the card
    // itself has been saved.
    card.SaveWebLogin();
    card.SaveAndClose();
    EXPECT_EQ(column(101, "PAS_WWW"), QStringLiteral("nowe hasło"));
}

// A route is typed or chosen from its list: the list shows the stored
// value, a choice fills the edit, a typed code moves the list, and the
// chosen code is saved.
TEST_F(CardWindow, ALookUpListAndItsEditShowAndSaveTheSameCode) {
    exec(QStringLiteral("INSERT INTO TRASY (TRASA,NAZWA) VALUES (1,'Sud')"));
    exec(QStringLiteral("INSERT INTO TRASY (TRASA,NAZWA) VALUES (2,'Północ')"));
    exec(QStringLiteral("UPDATE KARTOD SET TRASA=2 WHERE KOD=101"));
    masterdata::TfmKontrahent& l = openList();
    TfmEkranKontrFB& card = editCard(l);
    QComboBox* routes = card.list(QStringLiteral("TRASA"));
    ASSERT_NE(routes, nullptr);
    EXPECT_EQ(routes->currentText(), QStringLiteral("2 Północ"));

    routes->setCurrentIndex(0);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test emits it itself.
    emit routes->activated(0);
    EXPECT_EQ(card.edit(QStringLiteral("TRASA"))->text(), QStringLiteral("1"));

    widgets::DBEdit* e = card.edit(QStringLiteral("TRASA"));
    e->setText(QStringLiteral("2"));
    e->setModified(true);
    // Like activated() above, editingFinished() does not follow from setText() and has to be
    // emitted by hand. The modified mark is set first because setText() cleared it.
    emit e->editingFinished();
    EXPECT_EQ(routes->currentIndex(), 1);
    e->setText(QStringLiteral("7")); // typed outside the list
    e->setModified(true);
    emit e->editingFinished();
    // A code outside the dictionary may be typed; the list then shows no selection instead of a
    // wrong one.
    EXPECT_EQ(routes->currentIndex(), -1);

    // The list still stands at -1 here, so the entry is taken from the index the signal carries,
    // and route 1 replaces the typed 7.
    emit routes->activated(0);
    card.SaveAndClose();
    EXPECT_EQ(column(101, "TRASA"), QStringLiteral("1"));
}

// A note is typed in the memo under the list: the card's buttons hide
// meanwhile, "Rezygnuj" drops the typing, "Zatwierdź" writes it.
TEST_F(CardWindow, ANoteIsTypedInTheMemoAndWrittenOnlyWhenConfirmed) {
    masterdata::TfmKontrahent& l = openList();
    TfmEkranKontrFB& card = editCard(l);
    card.pages()->setCurrentIndex(3);
    auto* saveClose = card.findChild<QPushButton*>(QStringLiteral("btnZatwierdzIWyjdz"));
    ASSERT_NE(saveClose, nullptr);
    QPlainTextEdit* memo = card.noteText();
    EXPECT_TRUE(memo->isReadOnly());

    card.NewNote();
    EXPECT_FALSE(memo->isReadOnly());
    // isHidden() reports that the button was hidden on purpose, so it does not depend on the
    // window being visible on the screen.
    EXPECT_TRUE(saveClose->isHidden());
    memo->setPlainText(QStringLiteral("Płaci w terminie"));
    card.SaveNote();
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_FALSE(saveClose->isHidden());
    EXPECT_EQ(text(QStringLiteral("SELECT INFO_OK FROM INFO_OK WHERE KOD=101")),
              QStringLiteral("Płaci w terminie"));

    card.EditNote();
    memo->setPlainText(QStringLiteral("porzucone"));
    card.CancelNote();
    // Cancelling puts the stored text back into the memo as well as leaving the table alone.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Płaci w terminie"));
    EXPECT_EQ(text(QStringLiteral("SELECT INFO_OK FROM INFO_OK WHERE KOD=101")),
              QStringLiteral("Płaci w terminie"));

    card.EditNote();
    memo->setPlainText(QStringLiteral("Spóźnia się"));
    card.SaveNote();
    EXPECT_EQ(text(QStringLiteral("SELECT INFO_OK FROM INFO_OK WHERE KOD=101")),
              QStringLiteral("Spóźnia się"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Spóźnia się"));
    // Editing changed the existing note in place and did not add a second one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM INFO_OK WHERE KOD=101")).toInt(), 1);
}

// Farmer contracts typed in the card's grid are committed with the card's
// save; Delete asks first and takes effect when the card closes.
TEST_F(CardWindow, FarmerContractsAreKeptWithTheCardsSaveAndDeletedOnlyWhenConfirmed) {
    // The option has to be on before the card opens, because the contracts grid belongs to this
    // profile.
    core::setProfileOption(QStringLiteral("IsAgriProcessingProfile"), true);
    masterdata::TfmKontrahent& l = openList();
    TfmEkranKontrFB& card = editCard(l);
    widgets::DBGrid* grid = card.farmerContracts();
    ASSERT_NE(grid, nullptr);
    data::DataSet* contracts = grid->dataSet();
    ASSERT_NE(contracts, nullptr);
    for (const char* name : {"DATA_UMOWY", "DATA_KONCA"})
        EXPECT_EQ(contracts->fieldByName(QString::fromLatin1(name)).editMask, QStringLiteral("99.99.9999;_"));
    // The new row is neither posted nor given a contractor code here. The card's save does both,
    // as the SELECT by KOD=101 shows.
    contracts->append();
    contracts->setValue(QStringLiteral("DATA_UMOWY"), fb::Value(QDate(2025, 5, 6)));
    contracts->setValue(QStringLiteral("NR_UMOWY"), fb::Value(QStringLiteral("R/7")));
    card.SaveAndStay();
    const QString stored = QStringLiteral("SELECT NR_UMOWY FROM UMOWY_RR WHERE KOD=101");
    EXPECT_EQ(text(stored), QStringLiteral("R/7")); // seen from outside: committed

    // The same key event is sent twice, once for each answer.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    ui().answer(core::Answer::No);
    QCoreApplication::sendEvent(grid, &del);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Skasować ten rekord ?")});
    EXPECT_FALSE(contracts->isEmpty());
    ui().answer(core::Answer::Yes);
    QCoreApplication::sendEvent(grid, &del);
    EXPECT_TRUE(contracts->isEmpty());
    card.Cancel();
    // The contract was already confirmed for deletion, so it is gone although the card was closed
    // with Cancel.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM UMOWY_RR WHERE KOD=101")).toInt(), 0);
    // The option is global and is put back so that it does not affect later tests.
    testsupport::resetGlobals();
}

// With our bank following the currency, the currency is picked from the
// known symbols (an empty entry first); the pick offers the banks kept in
// it, and both are saved with the card.
TEST_F(CardWindow, TheCurrencyIsPickedFromItsSymbolsAndOffersItsBanks) {
    core::setProfileOption(QStringLiteral("ChoosesOurBankByCurrency"), true);
    exec(QStringLiteral("INSERT INTO SYMWAL (SYM_WAL,OPIS) VALUES ('USD','Dolar')"));
    exec(QStringLiteral("INSERT INTO SYMWAL (SYM_WAL,OPIS) VALUES ('EUR','Euro')"));
    exec(QStringLiteral("INSERT INTO NASZBANK (NR,NAZWA,SYM_WAL) VALUES (1,'Krajowy','PLN')"));
    exec(QStringLiteral("INSERT INTO NASZBANK (NR,NAZWA,SYM_WAL) VALUES (2,'Euro A','EUR')"));
    // The stored bank 1 is kept in PLN and is not the first EUR bank, so picking EUR has something
    // to offer.
    exec(QStringLiteral("UPDATE KARTOD SET NASZBANK=1, SYM_WAL='USD' WHERE KOD=101"));
    masterdata::TfmKontrahent& l = openList();
    TfmEkranKontrFB& card = editCard(l);
    QComboBox* currencies = card.list(QStringLiteral("SYM_WAL"));
    ASSERT_NE(currencies, nullptr);
    QStringList items;
    for (int i = 0; i < currencies->count(); ++i)
        items << currencies->itemText(i);
    // USD was inserted first and still comes last, so the symbols are sorted. EUR therefore stands
    // at index 1, the one picked below.
    EXPECT_EQ(items, (QStringList{QString(), QStringLiteral("EUR"), QStringLiteral("USD")}));
    EXPECT_EQ(currencies->currentText(), QStringLiteral("USD"));

    QStringList offered;
    // Accepts without moving the selection, which takes the first bank of the currency, number 2.
    ui().answerModal([&](QDialog& d) {
        offered << d.windowTitle();
        return int(QDialog::Accepted); // the first bank of the currency
    });
    currencies->setCurrentIndex(1);
    // The bank question is raised by the user's choice, so the signal is emitted by hand; the
    // handler above is already queued for it.
    emit currencies->activated(1);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Który bank przypisać kontrahentowi ?")});
    card.SaveAndClose();
    // Both the currency and the bank reach the table only with the card's save.
    EXPECT_EQ(column(101, "SYM_WAL"), QStringLiteral("EUR"));
    EXPECT_EQ(column(101, "NASZBANK"), QStringLiteral("2"));
    testsupport::resetGlobals();
}

// The button beside "Windykacja" edits the collection statuses and the
// list beside the column shows what was added there.
TEST_F(CardWindow, TheCollectionStatusButtonEditsTheDictionaryAndRereadsTheList) {
    core::setProfileOption(QStringLiteral("UsesContractorTradeTerms"), true);
    // The column is added before the card opens, since its list exists only for a column the card
    // has.
    exec(QStringLiteral("ALTER TABLE KARTOD ADD WSK_WIND VARCHAR(3)"));
    exec(QStringLiteral("INSERT INTO STAT_WIND (WSK_WIND,OPIS) VALUES ('W1','Wezwanie')"));
    masterdata::TfmKontrahent& l = openList();
    TfmEkranKontrFB& card = editCard(l);
    QComboBox* statuses = card.list(QStringLiteral("WSK_WIND"));
    ASSERT_NE(statuses, nullptr);
    EXPECT_EQ(statuses->count(), 1);
    auto* button = card.findChild<QPushButton*>(QStringLiteral("btnSTAT_WIND"));
    ASSERT_NE(button, nullptr);

    QString caption;
    // Stands in for the dictionary window: a second status is added while the dialog is open, so
    // the list can show it only if the card reads the dictionary again afterwards.
    ui().answerModal([&](QDialog& d) {
        caption = d.windowTitle();
        exec(QStringLiteral("INSERT INTO STAT_WIND (WSK_WIND,OPIS) VALUES ('W2','Sąd')"));
        return int(QDialog::Accepted);
    });
    button->click();
    EXPECT_EQ(caption, QStringLiteral("Status klienta-windykacje"));
    // An ASSERT, because the next line reads the second entry. The pointer to the list is still
    // valid: the card refilled it rather than creating a new one.
    ASSERT_EQ(statuses->count(), 2);
    EXPECT_EQ(statuses->itemText(1), QStringLiteral("W2 Sąd"));
    // The global command must not stay set after the dictionary closes, where another window could
    // pick it up.
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
    testsupport::resetGlobals();
}

// The contract date is typed through the date mask; a cleared date is no date.
TEST_F(CardWindow, TheContractDateIsTypedThroughTheDateMask) {
    masterdata::TfmKontrahent& l = openList();
    TfmEkranKontrFB& card = editCard(l);
    widgets::DBEdit* date = card.edit(QStringLiteral("DATA_UMOWY"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->inputMask(), QStringLiteral("99.99.9999;_"));
    // The mask is day, month, year, so this is 6 May 2025. The two numbers differ, and a swapped
    // order would read 5 June.
    type(date, QStringLiteral("06.05.2025"));
    card.SaveAndStay();
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA_UMOWY FROM KARTOD WHERE KOD=101")).toDate(),
              QDate(2025, 5, 6));
    // The card stayed open after the save, so the same edit is cleared. The empty text is stored
    // as null.
    type(date, QString());
    card.SaveAndClose();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT DATA_UMOWY FROM KARTOD WHERE KOD=101")).isNull());
}

} // namespace
