// The entry, payee and bank windows over a test database: the type list of
// the own bank and saving a ZUS transfer without a payee, remembered titles
// picked back by F2, the payee search's ordering and "Szukaj", the bank
// list's edit panel, its delete question and its navigator.

#include "tests/transfers/TransferModuleFixture.h"

#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fEkranKontrFB.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "taxid/Library.h"
#include "transfers/windows/fBank.h"
#include "transfers/windows/fPrzelNK.h"
#include "transfers/windows/fPrzelWyst.h"
#include "transfers/windows/fSzukBenef.h"
#include "ui/FSzukaj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace testsupport {
namespace {

using transfers::TfmPrzelWyst;

// An account number as bare digits, 26 of them without spaces. The tests use it in three roles: as
// the stored account of a payee, as the name of a white-list answer file, and as text inside such
// an answer, so its spelling has to match in all three.
const QString kValid = QStringLiteral("61109010140000071219812874");

// Runs the windows without an event loop of their own: a test stores rows, queues the replies that
// modal dialogs and questions will get, builds a window, drives its widgets and then reads the
// tables back. The windows reach the bank and contractor module and the white list through global
// pointers, so this fixture owns both objects and publishes them for the length of one test. The
// white list is a folder of text files that answer() fills.
class EntryWindowsTest : public TransferModuleTest {
protected:
    // The base set-up has to come first, because the module is built over dm() and the answer
    // folder lies under folder(). Each object is created before its global pointer is set.
    void SetUp() override {
        TransferModuleTest::SetUp();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        // Waits that go through this hook return at once, so they cost the tests no time.
        dm().SemaphoreSleep = [](int) {};
        answers_ = folder() + QStringLiteral("/biala");
        library_ = std::make_unique<taxid::FileAnswerLibrary>(QStringLiteral("qvNip.dll"), answers_);
        taxid::setNipLibrary(library_.get());
    }
    // Takes things down in the reverse direction: the global pointers are cleared while their
    // objects still exist, then the module goes before the base closes the database it was built
    // over. The library itself lives until the fixture is destroyed, when nothing points to it any
    // more.
    void TearDown() override {
        taxid::setNipLibrary(nullptr);
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        TransferModuleTest::TearDown();
    }
    // Stores the own bank under number 1. The tests call it before they build the window, and the
    // code in ID_EXP is what they vary: "1" is expected to give the list of TransferTypes("1"),
    // "6" to give title lines of 40 characters.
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
        // The window must come from new and must not be touched afterwards. Closing first lets its
        // close handling run, which the bank list needs to commit its changes, and deleting at
        // once avoids waiting for an event loop. A deletion already posted for the window is
        // dropped by Qt when the object dies.
        w->close();
        delete w;
    }
    // The white list's answer for one call.
    void answer(const QString& function, const QString& key, const QString& text) {
        // The call and its argument become the path: function "iNIP" with key "5260250274" is read
        // from biala/iNIP/5260250274.txt. The key has to be the bare number, even where the
        // contractor's NIP is stored with dashes. The file is closed when f goes out of scope, so
        // the text is complete on return. A failed ASSERT here leaves this helper, not the calling
        // test.
        QDir().mkpath(answers_ + u'/' + function);
        QFile f(answers_ + u'/' + function + u'/' + key + QStringLiteral(".txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Owns the module whose raw pointer is published in SetUp, so it may be reset only after that
    // pointer has been cleared.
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
    // Going back to the first type has to disable the button again: the state follows the current
    // choice and is not just switched on once.
    w->cbTyp()->setCurrentIndex(0);
    EXPECT_FALSE(w->btnZapamietaj()->isEnabled());
    closeNow(w);
}

TEST_F(EntryWindowsTest, ExportFormatSixAllowsFortyCharactersATitleLine) {
    ownBank(QStringLiteral("6"));
    contractor(7, QStringLiteral("Dostawca"));
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), kValid}});
    // The preset has to be set before the window is built, since the constructor is what picks the
    // payee up. That is why payeeChosen() holds below without a click.
    przelewy().PresetBeneficiaryCode = 7;
    auto* w = new TfmPrzelWyst(przelewy());
    EXPECT_TRUE(w->payeeChosen());
    // The account was stored in BENEF and not in BENEF_KD, so a payee with just a main account
    // still gets a one-entry list.
    EXPECT_EQ(items(w->cbKonta()), QStringList{kValid});
    EXPECT_EQ(w->tytul(0)->maxLength(), 40);
    closeNow(w);
}

// Choosing the payee shows its panel and makes the window taller than the
// frame it opened in: the four title lines keep their height, inside the
// frame, and take what is typed.
TEST_F(EntryWindowsTest, TitleLinesStayToTypeInOnceThePayeeIsChosen) {
    ownBank(QStringLiteral("2"));
    contractor(7, QStringLiteral("Dostawca"));
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), kValid}});
    QMdiArea area;
    area.resize(1280, 760);
    area.show();
    auto* w = new TfmPrzelWyst(przelewy());
    // The area wraps the window in a frame and owns it from here on, so this test must not delete
    // w itself, unlike the tests that use closeNow().
    QMdiSubWindow* frame = area.addSubWindow(w);
    frame->show();
    // Queued before the click, because the click runs the search dialog modally and returns after
    // it has been answered. The handler plays the search: it leaves the chosen code in the shared
    // globals and returns 1, the accepted result.
    ui().answerModal([](QDialog&) {
        core::g().ChosenContractorCode = 7; // the payee found by the search
        return 1;
    });
    auto* choose = w->findChild<QPushButton*>(QStringLiteral("btnWybierzWierzyciela"));
    ASSERT_NE(choose, nullptr);
    choose->click();
    ASSERT_TRUE(w->payeeChosen());
    // Showing the panel changes the layout through posted events. Without handling them here the
    // heights and positions below would be those from before the payee was chosen.
    QCoreApplication::processEvents();
    const QStringList lines{"Za f-ry: FV/1", "FV/2", "FV/3", "FV/4"};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* line = w->tytul(i);
        EXPECT_TRUE(line->isEnabled()) << i;
        // A frame that is too small would squeeze the lines, so each one has to keep at least the
        // height Qt needs to show its text.
        EXPECT_GE(line->height(), line->minimumSizeHint().height()) << i;
        // The line sits inside nested panels, so its corner is mapped to the frame's coordinates
        // before the comparison with the frame's rectangle.
        const QRect inFrame(line->mapTo(frame, QPoint(0, 0)), line->size());
        EXPECT_TRUE(frame->rect().contains(inFrame)) << i;
        line->setFocus();
        // Key events are used and not setText(), because a disabled or read-only line ignores keys
        // but would still accept setText(). The comparison also shows that the line was empty
        // before.
        QTest::keyClicks(line, lines[i]);
        EXPECT_EQ(line->text(), lines[i]);
    }
    frame->close();
    // The deletion that follows the close is deferred, and no event loop runs here to carry it
    // out. It is forced now, while the modules the window uses still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EntryWindowsTest, TitleSavedWithTakIsPickedBackByF2) {
    ownBank(QStringLiteral("2"));
    contractor(7, QStringLiteral("Dostawca"));
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), kValid}});
    przelewy().PresetBeneficiaryCode = 7;
    const QStringList lines{"Czynsz", "za marzec", "lokal 2", "budynek A"};

    auto* w = new TfmPrzelWyst(przelewy());
    // The amount is typed with a decimal comma and comes back from the table as 120.50.
    w->edKwota()->setText(QStringLiteral("120,50"));
    for (int i = 0; i < 4; ++i)
        w->tytul(i)->setText(lines.at(i));
    // "TAK" makes the save keep the four titles for the payee in TYTULEM, besides the transfer
    // itself in PRZELEWY. Both tables are checked below.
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
    // A second window is used so that the titles can come from the table alone and not from
    // anything the first window still held.
    auto* again = new TfmPrzelWyst(przelewy());
    ui().answerModal([](QDialog&) { return int(QDialog::Accepted); });
    // F2 is pressed in the third line, yet all four lines are expected to be filled: a remembered
    // title is picked as a whole, in its original order. The dialog is accepted without moving, so
    // the row it opens on is taken.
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
    // This has to be stored before the window is built, because the check runs while the
    // constructor chooses the payee. The contractor has no NIP here, and the answer is filed under
    // the account number.
    answer(QStringLiteral("iKONTO"), kValid, "NAZWA:Dostawca\nSTATUSVAT:Czynny\nKONTA:\n" + kValid);
    przelewy().PresetBeneficiaryCode = 7;
    auto* w = new TfmPrzelWyst(przelewy());
    // The label shortens the account to its first six and last four digits. The status part is 18
    // characters of the answer counted from "STATUSVAT:": 16 for "STATUSVAT:Czynny", the line
    // break, and the "K" that begins "KONTA:".
    EXPECT_EQ(w->lblWynik()->text(), QStringLiteral("Konto 611090...2874 O.K. STATUSVAT:Czynny\nK"));
    EXPECT_TRUE(w->lblWynik()->styleSheet().contains(QStringLiteral("green")));
    closeNow(w);

    // Without a payee there is no NIP to ask about.
    przelewy().PresetBeneficiaryCode = 0;
    auto* empty = new TfmPrzelWyst(przelewy());
    empty->btnDaneBialaListaClick();
    // The whole message list is compared, so this also shows that the first window, with its payee
    // found, raised no message.
    EXPECT_EQ(ui().messages(), QStringList{"Nip? "});
    closeNow(empty);
}

// "Edycja kont bankowych" of the contractor card: the payee dialog shows the
// name typed on the card, not yet saved, under "Nazwa", and the payee's bank
// name (none yet) under "Nazwa banku".
TEST_F(EntryWindowsTest, TheCardsBankAccountsShowTheContractorsNameAndTheBanks) {
    contractor(130, QString(), {{QStringLiteral("NIP"), QStringLiteral("526-025-02-74")}});
    // The card opens the payee dialog by this registered name and passes the contractor's code and
    // the title. The handler captures the fixture, so the registration must not outlive the test;
    // it is reset at the end.
    core::SetMenuWindow(QStringLiteral("TfmPrzelNK"), [this](const QVariantList& args) {
        transfers::TfmPrzelNK dialog(przelewy(), args.at(0).toInt());
        dialog.setWindowTitle(args.at(1).toString());
        core::interaction().execModal(dialog);
    });
    md_->OpenContractorEdit({QStringLiteral("KOD=130"), {}});
    auto* card = masterdata::TfmEkranKontrFB::Pokaz(masterdata::CardNew);
    ASSERT_NE(card, nullptr);
    widgets::DBEdit* name = card->edit(QStringLiteral("NAZWA"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Hurtownia Opal"));
    // Tab leaves the field as a user would, which ends the editing of the name. The card itself is
    // not saved before the dialog opens.
    QTest::keyClick(name, Qt::Key_Tab);

    QStringList shown;
    // The cast holds because the handler registered above opens no other kind of dialog. The texts
    // are copied out here, since the dialog is a local of that handler and is gone once the click
    // returns. The result 0 closes it without confirming.
    const auto readDialog = [&shown](QDialog& d) {
        auto& dialog = static_cast<transfers::TfmPrzelNK&>(d);
        shown << d.windowTitle() << dialog.eNazwa()->text() << dialog.eBank()->text()
              << dialog.eNip()->text();
        return 0;
    };
    ui().answerModal(readDialog);
    auto* edit = card->findChild<QPushButton*>(QStringLiteral("btnEdycjaKont"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());
    edit->click();
    EXPECT_EQ(shown, (QStringList{"Edycja danych kontrahenta", "Hurtownia Opal", "", "526-025-02-74"}));

    // A bank name stored for the payee is what "Nazwa banku" shows.
    exec(QStringLiteral("UPDATE BENEF SET NAZWABANKU='Bank Spółdzielczy' WHERE KOD=130"));
    // The reader appends its four texts, so the list is emptied for index 2 to be the bank name of
    // the second opening.
    shown.clear();
    ui().answerModal(readDialog);
    edit->click();
    EXPECT_EQ(shown.value(2), QStringLiteral("Bank Spółdzielczy"));
    // Cancel drops the card's unsaved name. The deferred deletion is then carried out by hand,
    // because the card has to be gone before the fixture takes its module away.
    card->Cancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::ResetMenuWindows();
}

TEST_F(EntryWindowsTest, PayeeDialogAddsTheWhiteListsNewAccounts) {
    const QString second = QStringLiteral("83101010100001234567890123");
    contractor(7, QStringLiteral("Dostawca"), {{QStringLiteral("NIP"), QStringLiteral("526-025-02-74")}});
    insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), kValid}});
    // The contractor's NIP has dashes while the file name has none, so the answer is found only if
    // the dialog strips them before asking.
    answer(QStringLiteral("iNIP"), QStringLiteral("5260250274"),
           "STATUSVAT:Czynny\nKONTA:\n" + kValid + "\n" + second + "\n");
    transfers::TfmPrzelNK dialog(przelewy(), 7);
    EXPECT_FALSE(dialog.newPayee());
    EXPECT_EQ(dialog.eNazwa()->text(), QStringLiteral("Dostawca"));
    // The answer lists two accounts and the payee already has the first, so one is added: the
    // label says "1 poz." and the account list grows from one row to two.
    dialog.btnDopiszKontaClick();
    EXPECT_EQ(dialog.lblIlosc()->text(), QStringLiteral("1 poz."));
    EXPECT_EQ(dialog.eKonto()->text(), second); // the main account was empty
    EXPECT_EQ(przelewy().IBQueryKonta().recordCount(), 2);

    // A new payee: the first free code, and a code already taken is refused.
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 1}});
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 3}});
    // Code 0 opens the dialog for a payee that does not exist yet. With 1 and 3 taken, the first
    // free code is 2.
    transfers::TfmPrzelNK fresh(przelewy(), 0);
    EXPECT_TRUE(fresh.newPayee());
    fresh.btnPierwszyWolnyClick();
    EXPECT_EQ(fresh.ekod()->text(), QStringLiteral("2"));
    fresh.ekod()->setText(QStringLiteral("3"));
    fresh.eKonto()->setText(kValid);
    fresh.btnZatwierdzClick();
    EXPECT_EQ(ui().messages(), QStringList{"Już istnieje taki kod kontrahenta"});
    // Rejected is also the result of a dialog that was never finished, so this shows that the
    // refusal did not accept it.
    EXPECT_EQ(fresh.result(), QDialog::Rejected);
    // The account entered in the dialog is found in the shared globals even though the code was
    // refused. It is cleared afterwards so that no later test starts with it.
    EXPECT_EQ(core::g().PickListQuery, kValid);
    core::g().PickListQuery.clear();
}

// The payee dialog stores no account a bank file could not carry: it says
// why and goes back to the account.
TEST_F(EntryWindowsTest, PayeeDialogRefusesAnAccountWithOtherCharacters) {
    transfers::TfmPrzelNK dialog(przelewy(), 0);
    // The dialog is shown because the test works it with real key and mouse events, from typing
    // the fields to clicking the button.
    dialog.show();
    QTest::keyClicks(dialog.ekod(), QStringLiteral("4"));
    QTest::keyClicks(dialog.eNazwa(), QStringLiteral("Nowy"));
    // A quote and a comma follow the valid digits. The field itself takes them, so the refusal has
    // to come from the confirmation.
    QTest::keyClicks(dialog.eKonto(), kValid + QStringLiteral("\","));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnZatwierdz")), Qt::LeftButton);
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(
                                   "Numer rachunku może zawierać tylko litery, cyfry, spacje i znak -")});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Neither the payee nor the account may be stored, so the check has to come before the first
    // write.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BENEF")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BENEF_KD")), QStringList{"0"});
}

TEST_F(EntryWindowsTest, BankListEscapeAndNoLeaveTheBanksAsTheyWere) {
    insert(QStringLiteral("BANKI"), {{QStringLiteral("NR_BANKU"), QStringLiteral("1020")},
                                     {QStringLiteral("NAZWA"), QStringLiteral("PKO")}});
    const QString banks = QStringLiteral("select NR_BANKU, NAZWA, ADRES from BANKI order by NR_BANKU");

    auto* w = new transfers::TfmBank;
    w->btnNowyClick();
    // The window is never shown, so isVisible() would be false in any case. isVisibleTo(w) asks
    // whether the panel would appear if the window did.
    EXPECT_TRUE(w->editPanel()->isVisibleTo(w));
    w->edNumer()->setText(QStringLiteral("9999"));
    QTest::keyClick(w->edNumer(), Qt::Key_Escape);
    EXPECT_FALSE(w->editPanel()->isVisibleTo(w));
    // The answer is queued before the click, which asks its question and returns with the reply
    // already applied.
    ui().answer(core::Answer::No);
    w->btnKasujClick();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{"Skasować ten rekord: "});
    closeNow(w);
    // The last field is empty because no address was stored. The row 9999 typed before Escape must
    // not appear either.
    EXPECT_EQ(rows(banks), QStringList{"1020|PKO|"});

    // Enter walks the panel and posts in "Adres"; closing commits.
    auto* again = new transfers::TfmBank;
    again->btnNowyClick();
    again->edNumer()->setText(QStringLiteral("1090"));
    QTest::keyClick(again->edNumer(), Qt::Key_Return);
    // The apostrophe would end a text literal in SQL, so the name has to reach the table in a way
    // that keeps it whole.
    again->edNazwa()->setText(QStringLiteral("O'Bank"));
    QTest::keyClick(again->edNazwa(), Qt::Key_Return);
    again->edAdres()->setText(QStringLiteral("Warszawa"));
    QTest::keyClick(again->edAdres(), Qt::Key_Return);
    closeNow(again);
    EXPECT_EQ(rows(banks), (QStringList{"1020|PKO|", "1090|O'Bank|Warszawa"}));
}

TEST_F(EntryWindowsTest, PayeeSearchOrdersByTheClickedTitleAndSearchesTheSelectedColumn) {
    contractor(3, QStringLiteral("O'Neil Trade"), {{QStringLiteral("NIP"), QStringLiteral("526-025-02-74")}});
    contractor(7, QStringLiteral("Alfa"));
    contractor(12, QStringLiteral("Beta"), {{QStringLiteral("NIP"), QStringLiteral("1234563218")}});
    // The payees are stored without a NIP. The two NIPs exist on the contractors alone, so the
    // search by NIP at the end has to go through them.
    for (const auto& [kod, name] : {std::pair{3, "O'Neil Trade"}, {7, "Alfa"}, {12, "Beta"}})
        insert(QStringLiteral("BENEF"),
               {{QStringLiteral("KOD"), kod}, {QStringLiteral("NAZWA"), QString::fromUtf8(name)}});

    transfers::TfmSzukBenef dialog(przelewy());
    data::DataSet& list = dialog.list();
    widgets::DBGrid* grid = dialog.grid();
    // Reading the names walks the list to its end, so the current row is lost; a test that cares
    // about the position has to look at it before calling this.
    const auto names = [&] {
        QStringList out;
        for (list.first(); !list.eof(); list.next())
            out << list.value(QStringLiteral("NAZWA")).toString();
        return out;
    };
    const auto column = [&](const QString& field) {
        for (int i = 0; i < grid->columnCount(); ++i)
            if (grid->column(i).fieldName.compare(field, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    const auto clickTitle = [&](const QString& field) {
        // The header's signal is emitted directly, which spares the test from working out where
        // the title lies on the screen.
        emit grid->view()->horizontalHeader()->sectionClicked(column(field));
    };

    // Payees whose name holds "E", in the search's own order (by code).
    dialog.cbKontrahenci()->setChecked(false);
    dialog.edSzukaj()->setText(QStringLiteral("e"));
    dialog.Search();
    ASSERT_EQ(names(), (QStringList{"O'Neil Trade", "Beta"}));
    // The order changes, the search's condition stays.
    clickTitle(QStringLiteral("NAZWA"));
    EXPECT_EQ(names(), (QStringList{"Beta", "O'Neil Trade"}));
    EXPECT_EQ(grid->column(column(QStringLiteral("NAZWA"))).title, QStringLiteral("+NAZWA"));
    clickTitle(QStringLiteral("NAZWA"));
    EXPECT_EQ(names(), (QStringList{"O'Neil Trade", "Beta"}));
    EXPECT_EQ(grid->column(column(QStringLiteral("NAZWA"))).title, QStringLiteral("-NAZWA"));
    clickTitle(QStringLiteral("KOD"));
    EXPECT_EQ(grid->column(column(QStringLiteral("NAZWA"))).title, QStringLiteral("NAZWA"));
    // Only a column of the list orders it; anything else leaves it as it is.
    EXPECT_FALSE(przelewy().SortPayeeSearch(list, QStringLiteral("NAZWA DESC, 1"), false));
    EXPECT_EQ(names(), (QStringList{"O'Neil Trade", "Beta"}));
    EXPECT_TRUE(ui().messages().isEmpty());

    // A new search starts in its own order with plain titles.
    dialog.edSzukaj()->clear();
    dialog.Search();
    EXPECT_EQ(names(), (QStringList{"O'Neil Trade", "Alfa", "Beta"}));
    // An empty title is the grid's state before any sorting. After another column was clicked it
    // was the bare field name instead.
    EXPECT_TRUE(grid->column(column(QStringLiteral("NAZWA"))).title.isEmpty());

    // "Szukaj" on the name column looks for a row, preset to that column.
    grid->setSelectedField(QStringLiteral("NAZWA"));
    ui().answerModal([](QDialog& d) {
        auto& dlg = static_cast<ui::TfmSzukaj&>(d);
        EXPECT_EQ(dlg.cbPole->currentText(), QStringLiteral("NAZWA"));
        dlg.edWartosc->setText(QStringLiteral("Alfa"));
        return int(QDialog::Accepted);
    });
    dialog.btnSzukaj()->click();
    // Finding moves the current row to payee 7 and filters nothing, so all three rows are still
    // listed.
    EXPECT_EQ(list.value(QStringLiteral("KOD")).toInt(), 7);
    EXPECT_EQ(list.recordCount(), 3);

    // On the NIP column it asks for a NIP and lists that contractor's payee.
    grid->setSelectedField(QStringLiteral("NIP"));
    ui().answerInput(QStringLiteral("526-025-02-74"));
    dialog.btnSzukaj()->click();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input), QStringList{"Jaki NIP chcesz wyszukać ?"});
    EXPECT_EQ(names(), QStringList{"O'Neil Trade"});
}

TEST_F(EntryWindowsTest, BankListNavigatorMovesAndKeepsOrDropsThePanelsChanges) {
    for (const auto& [number, name] : {std::pair{"1010", "Alfa"}, {"1020", "Beta"}, {"1030", "Gamma"}})
        insert(QStringLiteral("BANKI"), {{QStringLiteral("NR_BANKU"), QString::fromUtf8(number)},
                                         {QStringLiteral("NAZWA"), QString::fromUtf8(name)}});
    auto* w = new transfers::TfmBank;
    using B = transfers::TfmBank;
    // The same data set the window works on, fetched from the published module. The test can
    // follow the window's current row without asking the window.
    data::DataSet& ds = masterdata::dmFBKartoteki().dataset(QStringLiteral("IBTblBanki"));
    // Gives one digit for each button in enum order, 1 for enabled, so a whole navigator state can
    // be compared as a single text.
    const auto enabled = [&] {
        QString out;
        for (int i = B::nbFirst; i <= B::nbRefresh; ++i)
            out += w->navButton(static_cast<B::NavButton>(i))->isEnabled() ? u'1' : u'0';
        return out;
    };
    const auto current = [&] { return ds.value(QStringLiteral("NR_BANKU")).toString(); };

    // first prior next last insert delete edit post cancel refresh
    EXPECT_EQ(enabled(), QStringLiteral("0011111001"));
    w->navButton(B::nbLast)->click();
    EXPECT_EQ(current(), QStringLiteral("1030"));
    // On the last row next and last are off, and first and prior are on. Post and cancel stay off
    // while nothing is being edited.
    EXPECT_EQ(enabled(), QStringLiteral("1100111001"));
    w->navButton(B::nbPrior)->click();
    EXPECT_EQ(current(), QStringLiteral("1020"));

    // Cancel drops the panel's change.
    w->navButton(B::nbEdit)->click();
    EXPECT_TRUE(w->editPanel()->isVisibleTo(w));
    EXPECT_EQ(w->edNazwa()->text(), QStringLiteral("Beta"));
    // From position 6 on the digits stand for edit, post, cancel and refresh: during an edit just
    // post and cancel of these four are on.
    EXPECT_EQ(enabled().mid(6), QStringLiteral("0110"));
    w->edNazwa()->setText(QStringLiteral("Zmiana"));
    w->navButton(B::nbCancel)->click();
    EXPECT_FALSE(w->editPanel()->isVisibleTo(w));
    EXPECT_EQ(ds.value(QStringLiteral("NAZWA")).toString(), QStringLiteral("Beta"));

    // Moving away from an edited row keeps the change.
    w->navButton(B::nbEdit)->click();
    w->edNazwa()->setText(QStringLiteral("Beta Bank"));
    // No post is clicked: the move itself has to save the open edit. The kept name is seen in the
    // final query, where 1020 reads "Beta Bank".
    w->navButton(B::nbFirst)->click();
    EXPECT_EQ(current(), QStringLiteral("1010"));
    EXPECT_FALSE(w->editPanel()->isVisibleTo(w));

    // A row added and posted from the navigator stays current after a refresh.
    w->navButton(B::nbInsert)->click();
    w->edNumer()->setText(QStringLiteral("1040"));
    w->edNazwa()->setText(QStringLiteral("Delta"));
    w->navButton(B::nbPost)->click();
    // The refresh reads the list again, and the new row has to be current afterwards, not the
    // first one.
    w->navButton(B::nbRefresh)->click();
    EXPECT_EQ(current(), QStringLiteral("1040"));

    // Its delete asks, and No keeps the row.
    ui().answer(core::Answer::No);
    w->navButton(B::nbDelete)->click();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{"Skasować ten rekord: "});
    // Closing commits, so the table is read after it.
    closeNow(w);
    EXPECT_EQ(rows(QStringLiteral("select NR_BANKU, NAZWA from BANKI order by NR_BANKU")),
              (QStringList{"1010|Alfa", "1020|Beta Bank", "1030|Gamma", "1040|Delta"}));
}

} // namespace
} // namespace testsupport
