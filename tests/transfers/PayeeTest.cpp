// Payees of transfers: made from the contractor's card once, copied into the
// transfer being issued with one of their accounts; further accounts and the
// account of an invoice's settlement rows.

#include "tests/transfers/TransferModuleFixture.h"

#include "core/globals/Globals.h"
#include "platform/db/Statements.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/OpenTransactions.h"
#include "transfers/windows/fPrzelWK.h"
#include "ui/FDoWyboru.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace testsupport {
namespace {

// The helpers insert straight into BENEF, which has a payee's main account, and BENEF_KD, which
// has the further ones. What the module makes of them is read from the transfer being issued or
// from the tables.
class PayeeTest : public TransferModuleTest {
protected:
    // The name and address are fixed and unlike those on the contractor cards, so a test can tell
    // whether a value came from the payee book or from the card.
    void payee(int kod, const QString& account, const QString& bank, const QString& bankNo) {
        insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), kod},
                                         {QStringLiteral("NAZWA"), QStringLiteral("Odbiorca")},
                                         {QStringLiteral("NAZWA_CD"), QStringLiteral("i syn")},
                                         {QStringLiteral("ADRES"), QStringLiteral("00-950 Warszawa")},
                                         {QStringLiteral("ADRES_CD"), QStringLiteral("Długa 1")},
                                         {QStringLiteral("KONTO"), account},
                                         {QStringLiteral("NAZWABANKU"), bank},
                                         {QStringLiteral("NR_BANKU"), bankNo}});
    }
    void furtherAccount(int kod, const QString& account, const QString& bank, int priority) {
        insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), kod},
                                            {QStringLiteral("KONTO"), account},
                                            {QStringLiteral("NAZWABANKU"), bank},
                                            {QStringLiteral("NR_BANKU"), QStringLiteral("1020")},
                                            {QStringLiteral("PRIORYTET"), priority}});
    }
    // `FurtherAccountIsPickedFromTheList` reads this list by position (2 is the name, 6 the bank,
    // 7 the account), so the order of the fields must stay.
    QStringList issuedPayee() {
        data::DataSet& t = przelewy().tblPrzelewy1();
        QStringList out;
        for (const char* f :
             {"KOD", "NIP", "NAZWA_1W", "NAZWA_2W", "ADRES_1W", "ADRES_2W", "BANK_W", "KONTO_W", "NR_BANKU"})
            out << t.value(QString::fromLatin1(f)).toString();
        return out;
    }
};

TEST_F(PayeeTest, PayeeIsMadeOnceFromTheContractorsCard) {
    // The apostrophe would end a text literal if the name were pasted into an SQL statement, so
    // this name checks that it gets through intact.
    contractor(8, QStringLiteral("O'Brien"),
               {{QStringLiteral("NAZWA2"), QStringLiteral("Sp. z o.o.")},
                {QStringLiteral("NIP"), QStringLiteral("123-456-78-90")},
                {QStringLiteral("K_POCZTY"), QStringLiteral("00-001")},
                {QStringLiteral("MIEJSCE"), QStringLiteral("Warszawa")},
                {QStringLiteral("ULICA"), QStringLiteral("Długa")},
                {QStringLiteral("NR_DOMU"), QStringLiteral("5")}});
    const QString payees =
        QStringLiteral("select KOD, NAZWA, NIP, NAZWA_CD, ADRES, ADRES_CD from BENEF order by KOD");
    const QStringList expected{QStringLiteral("8|O'Brien|123-456-78-90|Sp. z o.o.|00-001 Warszawa|Długa 5")};
    przelewy().OpenBeneficiary(8);
    EXPECT_EQ(rows(payees), expected);
    EXPECT_EQ(przelewy().IBTblBenef().value(QStringLiteral("NAZWA")).toString(), QStringLiteral("O'Brien"));
    // The payee exists by now, so opening it again must neither add a second row nor change the
    // first.
    przelewy().OpenBeneficiary(8);
    EXPECT_EQ(rows(payees), expected);
    // Code 0 lists every payee and makes none.
    payee(3, QStringLiteral("PL1"), QStringLiteral("Bank"), QStringLiteral("1"));
    przelewy().OpenBeneficiary(0);
    EXPECT_EQ(przelewy().IBTblBenef().recordCount(), 2);
    // The list stands on payee 3 although payee 8 was stored first.
    EXPECT_EQ(przelewy().IBTblBenef().value(QStringLiteral("KOD")).toInt(), 3);
    EXPECT_TRUE(ui().log().empty());
}

// "Wybierz kontrahenta": the payee's postal code and town go to the first
// address line and the street with the house number to the second, where the
// bank files read them; the payee book's address wins over the card's.
TEST_F(PayeeTest, ChosenContractorBringsTheWholeAddress) {
    // Contractor 8 has only a card, so the address is put together from its fields. Contractor 9
    // has a card and a payee record with different addresses, which shows which of them wins.
    contractor(8, QStringLiteral("Odbiorca"),
               {{QStringLiteral("K_POCZTY"), QStringLiteral("00-001")},
                {QStringLiteral("MIEJSCE"), QStringLiteral("Warszawa")},
                {QStringLiteral("ULICA"), QStringLiteral("Świętokrzyska")},
                {QStringLiteral("NR_DOMU"), QStringLiteral("12")}});
    contractor(9, QStringLiteral("Drugi"),
               {{QStringLiteral("K_POCZTY"), QStringLiteral("11-111")},
                {QStringLiteral("MIEJSCE"), QStringLiteral("Kartowo")},
                {QStringLiteral("ULICA"), QStringLiteral("Kartowa")},
                {QStringLiteral("NR_DOMU"), QStringLiteral("1")}});
    payee(9, QStringLiteral("61109010140000071219812874"), QStringLiteral("Bank"), QStringLiteral("1090"));
    // `ApplyContractor` fills the transfer being issued, so that row must be there first.
    przelewy().NewIssuedTransfer();
    przelewy().ApplyContractor(8, QString());
    data::DataSet& t = przelewy().tblPrzelewy1();
    EXPECT_EQ(t.value(QStringLiteral("ADRES_1W")).toString(), QStringLiteral("00-001 Warszawa"));
    EXPECT_EQ(t.value(QStringLiteral("ADRES_2W")).toString(), QStringLiteral("Świętokrzyska 12"));
    // The same transfer is filled a second time, so both address lines of the first contractor
    // have to be overwritten; `t` refers to the data set itself and sees the new values.
    przelewy().ApplyContractor(9, QString());
    EXPECT_EQ(t.value(QStringLiteral("ADRES_1W")).toString(), QStringLiteral("00-950 Warszawa"));
    EXPECT_EQ(t.value(QStringLiteral("ADRES_2W")).toString(), QStringLiteral("Długa 1"));
}

// The payee record is inserted without a NIP, so the one copied is the card's, reduced to its
// digits: "PL 123-456-78-90" becomes "1234567890". With no rows in BENEF_KD there is nothing to
// choose, and the main account is taken without a dialog.
TEST_F(PayeeTest, PayeeWithoutFurtherAccountsIsCopiedWithoutAQuestion) {
    contractor(8, QStringLiteral("Odbiorca"), {{QStringLiteral("NIP"), QStringLiteral("PL 123-456-78-90")}});
    payee(8, QStringLiteral("11 1020 0000"), QStringLiteral("PKO"), QStringLiteral("1020"));
    // The order matters here: the contractor's code is set, the transfer row made, and the payee
    // and the further accounts opened before `ApplyBeneficiary`, which copies from those open
    // sets.
    core::g().ChosenContractorCode = 8;
    przelewy().NewIssuedTransfer();
    przelewy().OpenBeneficiary(8);
    przelewy().OpenBeneficiaryAccounts(8);
    przelewy().ApplyBeneficiary();
    EXPECT_TRUE(ui().log().empty());
    EXPECT_EQ(issuedPayee(), (QStringList{"8", "1234567890", "Odbiorca", "i syn", "00-950 Warszawa",
                                          "Długa 1", "PKO", "11 1020 0000", "1020"}));
}

TEST_F(PayeeTest, FurtherAccountIsPickedFromTheList) {
    contractor(8, QStringLiteral("Odbiorca"));
    payee(8, QStringLiteral("11 1020 0000"), QStringLiteral("PKO"), QStringLiteral("1020"));
    furtherAccount(8, QStringLiteral("22 1140 0000"), QStringLiteral("mBank"), 5);
    core::g().ChosenContractorCode = 8;
    // Makes the reply for the account list: a negative row cancels, any other is selected and
    // accepted. The row must be set before returning, because the caller reads the selection once
    // the dialog has closed.
    const auto pick = [](int row) {
        return [row](QDialog& d) {
            auto& list = static_cast<ui::TFmDoWyboru&>(d);
            if (row < 0) return static_cast<int>(QDialog::Rejected);
            list.Lista()->setCurrentRow(row);
            return static_cast<int>(QDialog::Accepted);
        };
    };
    // Row 0 would be the main account, so row 1 is the further one; its bank and account arrive
    // with blanks around them. After a cancel the bank and account stay empty, yet the name is
    // copied all the same.
    for (const auto& [row, bank, account] :
         {std::tuple{1, " mBank ", "22 1140 0000 "}, std::tuple{-1, "", ""}}) {
        SCOPED_TRACE(row);
        // Queued before `ApplyBeneficiary`, which opens the list and waits for it; the zero
        // pending replies below prove that it did open.
        ui().answerModal(pick(row));
        przelewy().NewIssuedTransfer();
        przelewy().OpenBeneficiary(8);
        przelewy().OpenBeneficiaryAccounts(8);
        przelewy().ApplyBeneficiary();
        EXPECT_EQ(ui().pendingReplies(), 0);
        const QStringList p = issuedPayee();
        EXPECT_EQ(p[2], QStringLiteral("Odbiorca"));
        EXPECT_EQ(p[6], QString::fromUtf8(bank));
        EXPECT_EQ(p[7], QString::fromUtf8(account));
    }
}

// The test sets neither KOD nor RACHUNEK: KOD is the code of the opened payee, and RACHUNEK is the
// account with all its blanks removed.
TEST_F(PayeeTest, FurtherAccountIsStoredWithoutBlanks) {
    payee(8, QStringLiteral("11 1020 0000"), QStringLiteral("PKO"), QStringLiteral("1020"));
    przelewy().OpenBeneficiary(8);
    przelewy().OpenBeneficiaryAccounts(8);
    data::DataSet& accounts = przelewy().IBtblDodKonta();
    accounts.append();
    accounts.setValue(QStringLiteral("KONTO"), QStringLiteral(" 22 1140 2004 0000 3002 0000 0001 "));
    accounts.setValue(QStringLiteral("PRIORYTET"), 1);
    przelewy().PostBeneficiaryAccount();
    // The new account reaches the database here, not with the post above, so the query must come
    // after it.
    przelewy().ClosePayeeList();
    EXPECT_EQ(rows(QStringLiteral("select KOD, KONTO, RACHUNEK from BENEF_KD")),
              QStringList{QStringLiteral("8|22 1140 2004 0000 3002 0000 0001|22114020040000300200000001")});
    // The main account comes first, as stored; the further one is returned with a blank on either
    // side, which code comparing account texts has to allow for.
    EXPECT_EQ(przelewy().BeneficiaryAccounts(8),
              (QStringList{"11 1020 0000", " 22 1140 2004 0000 3002 0000 0001 "}));
}

// The first three rows share contractor and invoice number, one of them being of side 3, and all
// three must change. The same contractor's FZ/2 and the same number under contractor 9 must not.
TEST_F(PayeeTest, AccountOfAnInvoiceChangesOnEverySettlementRow) {
    settlement(8, 1, QStringLiteral("FZ/1"), d(3, 1), "100.00");
    settlement(8, 1, QStringLiteral("FZ/1"), d(3, 1), "0.00");
    settlement(8, 3, QStringLiteral("FZ/1"), d(3, 9), "0.00");
    settlement(8, 1, QStringLiteral("FZ/2"), d(3, 2), "100.00");
    settlement(9, 1, QStringLiteral("FZ/1"), d(3, 1), "100.00");
    // An account never set is null, and `coalesce` turns it into an empty text so that the rows
    // can be compared.
    const QString accounts =
        QStringLiteral("select KOD, NUMFAK, coalesce(KONTO_BANK, '') from ZAPLATY order by KLUCZ");
    const QStringList before = rows(accounts);
    // The 14 digits here are too few, and the refused call must leave every row as it was; the
    // accepted account below has 24.
    EXPECT_FALSE(
        przelewy().ChangeInvoiceAccount(8, QStringLiteral("FZ/1"), QStringLiteral("11 1020 0000 0000")));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Błędne konto")});
    EXPECT_EQ(rows(accounts), before);
    const QString account = QStringLiteral("11 1020 0000 0000 0000 0000 01");
    EXPECT_TRUE(przelewy().ChangeInvoiceAccount(8, QStringLiteral("FZ/1"), account));
    EXPECT_EQ(rows(accounts), (QStringList{"8|FZ/1|" + account, "8|FZ/1|" + account, "8|FZ/1|" + account,
                                           "8|FZ/2|", "9|FZ/1|"}));
}

// Payee and further-account edits wait, holding no writing transaction, until
// the payee list closes, and are written then as one unit of work; opening a
// payee or the list again forgets them.
class PayeeEditsTest : public PayeeTest {
protected:
    // Starts from one payee with two further accounts, enough for an edit to add one, change one
    // and delete one. `before` lists exactly this state.
    void SetUp() override {
        PayeeTest::SetUp();
        contractor(8, QStringLiteral("Odbiorca"));
        payee(8, QStringLiteral("11 1020 0000"), QStringLiteral("PKO"), QStringLiteral("1020"));
        furtherAccount(8, QStringLiteral("33 1050 0000"), QStringLiteral("ING"), 3);
        furtherAccount(8, QStringLiteral("44 1160 0000"), QStringLiteral("Millennium"), 2);
    }
    // The payee's name and further accounts as another station reads them.
    QStringList stored() {
        // A separate connection sees only what has been committed, so edits still waiting in the
        // module do not show up here.
        const auto other = secondConnection();
        QStringList out = datatest::queryRows(*other, QStringLiteral("select NAZWA from BENEF where KOD=8"));
        out += datatest::queryRows(
            *other,
            QStringLiteral("select KONTO, NAZWABANKU, PRIORYTET from BENEF_KD where KOD=8 order by KONTO"));
        return out;
    }
    // A payee opened and edited as the entry window edits it: its name, a new
    // further account, another renamed and a third deleted.
    void edit() {
        przelewy().OpenBeneficiary(8);
        przelewy().OpenBeneficiaryAccounts(8);
        data::DataSet& payees = przelewy().IBTblBenef();
        payees.edit();
        payees.setValue(QStringLiteral("NAZWA"), QStringLiteral("Odbiorca S.A."));
        payees.post();
        data::DataSet& accounts = przelewy().IBtblDodKonta();
        accounts.append();
        accounts.setValue(QStringLiteral("KONTO"), QStringLiteral("22 1140 0000"));
        accounts.setValue(QStringLiteral("NAZWABANKU"), QStringLiteral("mBank"));
        accounts.setValue(QStringLiteral("PRIORYTET"), 5);
        // Further accounts go through `PostBeneficiaryAccount`, the payee's own record through a
        // plain `post()`. A failed check in this helper leaves just the helper, and the calling
        // test goes on.
        ASSERT_TRUE(przelewy().PostBeneficiaryAccount());
        // Edits and deletions act on the current row, so each is preceded by a `locate` on the
        // account.
        ASSERT_TRUE(accounts.locate(QStringLiteral("KONTO"), {fb::Value(QStringLiteral("33 1050 0000"))}));
        accounts.edit();
        accounts.setValue(QStringLiteral("KONTO"), QStringLiteral("35 1050 0000"));
        ASSERT_TRUE(przelewy().PostBeneficiaryAccount());
        ASSERT_TRUE(accounts.locate(QStringLiteral("KONTO"), {fb::Value(QStringLiteral("44 1160 0000"))}));
        accounts.remove();
    }
    // The name changes, 22 is added, 33 becomes 35 with its bank and priority kept, and 44 is
    // gone. Accounts are listed in the order of their text.
    const QStringList before{"Odbiorca", "33 1050 0000|ING|3", "44 1160 0000|Millennium|2"};
    const QStringList after{"Odbiorca S.A.", "22 1140 0000|mBank|5", "35 1050 0000|ING|3"};
};

TEST_F(PayeeEditsTest, EditsWaitForTheListToCloseAndAreWrittenTogether) {
    edit();
    // Nothing is written yet and nothing holds a writing transaction.
    EXPECT_EQ(stored(), before);
    // A writing transaction left open while the user edits could block other stations, so none may
    // exist until the list closes.
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
    przelewy().ClosePayeeList();
    EXPECT_EQ(stored(), after);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // Closing again writes nothing more.
    przelewy().ClosePayeeList();
    EXPECT_EQ(stored(), after);
}

// The three ways of opening run one after another on the same rows. This works only because each
// round leaves the database untouched: had one written its edits, account 33 would be gone and the
// next `edit()` could not find it.
TEST_F(PayeeEditsTest, OpeningAPayeeOrTheListAgainForgetsTheEdits) {
    const std::function<void()> reopen[] = {[this] { przelewy().OpenBeneficiary(8); },
                                            [this] { przelewy().OpenBeneficiary(0); },
                                            [this] { przelewy().OpenPayeeList(); }};
    for (size_t i = 0; i < std::size(reopen); ++i) {
        SCOPED_TRACE(i);
        edit();
        reopen[i]();
        // Closing is what writes, so it is called after the reopening to show that nothing was
        // left to write.
        przelewy().ClosePayeeList();
        EXPECT_EQ(stored(), before);
    }
}

// The window is up before the edits are made, since opening the list forgets those already
// waiting. The `QPointer` turns null if the window is destroyed on closing, and the `delete` at
// the end then does nothing.
TEST_F(PayeeEditsTest, TheListWindowWritesTheEditsWhenItsOwnButtonClosesIt) {
    QPointer<transfers::TfmPrzelWK> w = new transfers::TfmPrzelWK(przelewy());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    edit();
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
    EXPECT_EQ(stored(), before);
    // Clicks the real button, found by its object name, so the path from the button to the writing
    // is tested and not just the module's method.
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnWyjscie")), Qt::LeftButton);
    EXPECT_EQ(stored(), after);
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
    delete w.data();
}

// The edits are made first and the clashing row is stored afterwards, so the module cannot know of
// it until it writes. The user gets a single message for the whole failure.
TEST_F(PayeeEditsTest, AFailedWriteIsToldAndWritesNothing) {
    edit();
    // Another station stores the account the edit adds: the whole unit of
    // work is refused, the rename and the deletion with it.
    insert(QStringLiteral("BENEF_KD"),
           {{QStringLiteral("KOD"), 8}, {QStringLiteral("KONTO"), QStringLiteral("22 1140 0000")}});
    przelewy().ClosePayeeList();
    EXPECT_EQ(ui().messages().size(), 1);
    // The other station's row stays with no bank and priority 0, and the name, 33 and 44 are as
    // they were: neither the payee's change nor those to the accounts were kept.
    EXPECT_EQ(stored(), (QStringList{"Odbiorca", "22 1140 0000||0", "33 1050 0000|ING|3",
                                     "44 1160 0000|Millennium|2"}));
}

} // namespace
} // namespace testsupport
