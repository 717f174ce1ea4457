// "&Zapamiętaj przelew" of the entry window without the window: the account
// checks, ZUS and tax transfers with their special accounts, the messages
// after the save, the account learned by the payee, the transfer semaphore
// and the remembered titles.

#include "tests/transfers/TransferModuleFixture.h"

#include "core/db/dBazaFB.h"
#include "core/helpers/TaxNumbers.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

namespace testsupport {
namespace {

using transfers::EnteredTransfer;
using transfers::EntrySaveResult;

// Passes the account checksum, which SetUp confirms. The failing account used below differs from
// it only in the last digit.
const QString kValid = QStringLiteral("61109010140000071219812874");

// A test prepares the record with newTransfer(), describes what the user entered with typed(), and
// passes both through save(). The payee code and amounts travel in the tblPrzelewy1() record and
// the rest in EnteredTransfer, so newTransfer() has to come before the first save.
class EntrySaveTest : public TransferModuleTest {
protected:
    void SetUp() override {
        TransferModuleTest::SetUp();
        // If this account failed the checksum, the save would stop to ask a question for which
        // most tests have no answer queued.
        ASSERT_TRUE(core::IsValidBankAccount(kValid));
        dm().SemaphoreSleep = [](int) {};
        // The company's NIP ends up in the tax title, as /TI/N5260250274 without dashes.
        core::ParamStore().SetCompanyNip(QStringLiteral("526-025-02-74"));
        contractor(7, QStringLiteral("Dostawca"));
    }
    // Gives a complete ordinary entry, of which tests change single fields. An empty account is
    // passed for ZUS and tax types, whose account is looked up or asked for during the save.
    EnteredTransfer typed(const QString& type, const QString& account = kValid) {
        EnteredTransfer in;
        in.typeText = type;
        in.chosenAccount = account;
        in.issueDate = d(3, 10);
        in.executionDate = d(3, 11);
        in.title = {QStringLiteral("Za f-rę 1"), QString(), QString(), QString()};
        in.nipShown = QStringLiteral("5260250274");
        return in;
    }
    // Starts a new record and fills the fields the window would have bound. The code is 0 for ZUS
    // and tax transfers, which have no contractor.
    void newTransfer(int kod, const char* sum = "100.00") {
        przelewy().NewIssuedTransfer();
        // Cleared so that an account chosen for an earlier transfer of the same test doesn't carry
        // over.
        przelewy().ChosenPayingAccount.clear();
        data::DataSet& t = przelewy().tblPrzelewy1();
        t.edit();
        t.setValue(QStringLiteral("KOD"), kod);
        t.setValue(QStringLiteral("KWOTA"), amount(sum));
        t.setValue(QStringLiteral("KWOTA_VAT"), amount("0"));
        t.setValue(QStringLiteral("NAZWA_1W"), QStringLiteral("Dostawca"));
        t.setValue(QStringLiteral("NASZBANK"), 1);
        t.post();
    }
    // Hands back the number whatever the result, so a test can also check that it is empty after a
    // failed save.
    EntrySaveResult save(const EnteredTransfer& in, QString* number = nullptr) {
        QString n;
        const EntrySaveResult r = przelewy().SaveEnteredTransfer(zapis(), in, n);
        if (number) *number = n;
        return r;
    }
    // GEN_ID with step 0 reads the generator without moving it. Tests expect 0 after a save, which
    // means the semaphore was given back.
    qint64 semaphore() {
        return scalar(QStringLiteral("SELECT GEN_ID(GEN_SEMAFK, 0) FROM RDB$DATABASE")).toInt();
    }
};

TEST_F(EntrySaveTest, SavedTransferIsReportedAndItsAccountLearnedOnce) {
    newTransfer(7);
    QString number;
    EXPECT_EQ(save(typed(QStringLiteral("110 Polecenie przelewu")), &number), EntrySaveResult::Saved);
    EXPECT_EQ(number, TransferModuleTest::number(1));
    ASSERT_FALSE(ui().log().empty());
    EXPECT_EQ(ui().log().back().text, QStringLiteral("Przelew zapamiętany "));
    EXPECT_EQ(ui().log().back().caption, QStringLiteral("Przelew zapamiętany:") + number);
    EXPECT_EQ(rows(QStringLiteral("select NPRZEL, KOD, KONTO_W, TYP_TRAN, DATA, DATATRAN, TYTULEM1, KWOTA "
                                  "from PRZELEWY")),
              QStringList{number + "|7|" + kValid + "|110|10.03|11.03|Za f-rę 1|100.00"});
    EXPECT_EQ(semaphore(), 0);

    // A second transfer to the same account. BENEF_KD must still hold one row, so the account is
    // learned only when it isn't there yet.
    newTransfer(7, "50.00");
    EXPECT_EQ(save(typed(QStringLiteral("110 Polecenie przelewu"))), EntrySaveResult::Saved);
    EXPECT_EQ(rows(QStringLiteral("select KOD, NIP, KONTO, RACHUNEK, PRIORYTET from BENEF_KD")),
              QStringList{"7|5260250274|" + kValid + "|" + kValid + "|1"});
    EXPECT_EQ(semaphore(), 0);

    // A split payment says so.
    newTransfer(7, "50.00");
    EnteredTransfer split = typed(QStringLiteral("110 Polecenie przelewu"));
    split.split = true;
    // The amount counts ten-thousandths, so 93000 / 10000 = 9.30. It replaces the zero KWOTA_VAT
    // that newTransfer() wrote.
    split.splitVat = 93000; // 9.30
    EXPECT_EQ(save(split, &number), EntrySaveResult::Saved);
    EXPECT_EQ(ui().log().back().text, QStringLiteral("SPLIT-Przelew zapamiętany "));
    EXPECT_EQ(rows(QStringLiteral("select SPLIT, KWOTA_VAT from PRZELEWY where NPRZEL='") + number + "'"),
              QStringList{"1|9.30"});
}

TEST_F(EntrySaveTest, FailingChecksumIsAskedAndNoSavesNothing) {
    const QString wrong = QStringLiteral("61109010140000071219812875");
    newTransfer(7);
    // Answers are queued before the save, because the question is asked inside it.
    ui().answer(core::Answer::No);
    EXPECT_EQ(save(typed(QStringLiteral("110 Polecenie przelewu"), wrong)), EntrySaveResult::Cancelled);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{wrong + ": Niepoprawny rachunek bankowy\nCzy zapamiętać dane ?"});
    EXPECT_TRUE(rows(QStringLiteral("select NPRZEL from PRZELEWY")).isEmpty());
    EXPECT_EQ(semaphore(), 0);

    // No newTransfer() is needed here: the refused save left the record as it was, and the same
    // entry goes through once the answer is yes. The account is then stored as typed.
    ui().answer(core::Answer::Yes);
    EXPECT_EQ(save(typed(QStringLiteral("110 Polecenie przelewu"), wrong)), EntrySaveResult::Saved);
    EXPECT_EQ(rows(QStringLiteral("select KONTO_W from PRZELEWY")), QStringList{wrong});
}

// The first save asks for the tax account and stores it, the second finds it. Both run with code 0
// and no chosen account.
TEST_F(EntrySaveTest, TaxTransferAsksForTheTaxAccountOnceAndBuildsTheTitle) {
    const QString taxAccount = QStringLiteral("10101010100000012345678901");
    EnteredTransfer in = typed(QStringLiteral("300 Przelew-PODATEK"), QString());
    in.tax.year = QStringLiteral("24");
    in.tax.periodType = transfers::TaxPeriodTypes().at(0);
    in.tax.periodNumber = QStringLiteral("05");
    in.tax.symbol = QStringLiteral("VAT7");
    // The full title has 43 characters, so the stored line is cut to 40 and ends in "/TXT/V".
    const QString title = QStringLiteral("/TI/N5260250274/OKR/24M05/SFP/VAT7/TXT/VAT7");

    newTransfer(0);
    ui().answerInput(taxAccount);
    QString number;
    EXPECT_EQ(save(in, &number), EntrySaveResult::Saved);
    ASSERT_FALSE(ui().log().empty());
    EXPECT_EQ(ui().log().front().caption, QStringLiteral("Podaj rachunek bankowy dla PODATEK"));
    EXPECT_EQ(ui().log().front().text, QStringLiteral("PODATEK"));
    // The account is kept as typed, under code 0 with the word PODATEK in place of a NIP. The PL
    // prefix is added only in the transfer itself.
    EXPECT_EQ(rows(QStringLiteral("select KOD, NIP, NAZWABANKU, KONTO from BENEF_KD")),
              QStringList{"0|PODATEK|Urząd Skarbowy|" + taxAccount});
    // The title line holds 40 characters, as its column.
    EXPECT_EQ(rows(QStringLiteral("select KONTO_W, TYTULEM1, TYP_TRAN, ROK, TYP_OKRESU, NR_OKRES1, SYMBOL "
                                  "from PRZELEWY")),
              QStringList{"PL" + taxAccount + "|" + title.left(40) + "|300|24|M|05|VAT7"});

    // The stored account is used without a question.
    ui().clear();
    newTransfer(0);
    // No input is queued this time, so the account has to come from BENEF_KD, where the count
    // stays at one.
    EXPECT_EQ(save(in), EntrySaveResult::Saved);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Input).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from BENEF_KD")), QStringList{"1"});
    EXPECT_EQ(semaphore(), 0);
}

TEST_F(EntrySaveTest, ZusTransferTakesTheZusAccountAndAnUngivenOneSavesNothing) {
    const QString zusAccount = QStringLiteral("83101010230000261395100000");
    const EnteredTransfer in = typed(QStringLiteral("110 Płatność ZUS"), QString());
    newTransfer(0);
    // No value stands for an input dialog that was cancelled. The save then ends as Cancelled and
    // writes no transfer.
    ui().answerInput(std::nullopt);
    EXPECT_EQ(save(in), EntrySaveResult::Cancelled);
    EXPECT_TRUE(rows(QStringLiteral("select NPRZEL from PRZELEWY")).isEmpty());

    // A typed account a bank file could not carry is neither stored nor used.
    ui().clear();
    // The digits are right, but the semicolon and line break are not among the characters the
    // message allows. The account is refused instead of being trimmed.
    ui().answerInput(zusAccount + QStringLiteral(";\r\n"));
    EXPECT_EQ(save(in), EntrySaveResult::Cancelled);
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(
                                   "Numer rachunku może zawierać tylko litery, cyfry, spacje i znak -")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from BENEF_KD")), QStringList{"0"});
    EXPECT_TRUE(rows(QStringLiteral("select NPRZEL from PRZELEWY")).isEmpty());

    // Empties the log of the refused attempts, so that front() below is the question of this save.
    // The record from the single newTransfer() is still in use.
    ui().clear();
    ui().answerInput(zusAccount);
    EXPECT_EQ(save(in), EntrySaveResult::Saved);
    EXPECT_EQ(ui().log().front().caption, QStringLiteral("Podaj rachunek bankowy dla ZUS"));
    EXPECT_EQ(ui().log().front().text, QStringLiteral("ZUS"));
    EXPECT_EQ(rows(QStringLiteral("select KOD, NIP, NAZWABANKU, KONTO from BENEF_KD")),
              QStringList{"0|ZUS|Zakład ubezpieczeń Społecznych|" + zusAccount});
    // The payee name comes from the record, so only the account is replaced by the ZUS one.
    EXPECT_EQ(rows(QStringLiteral("select KONTO_W, NAZWA_1W from PRZELEWY")),
              QStringList{zusAccount + "|Dostawca"});
}

TEST_F(EntrySaveTest, NumberNotFoundAndNoNumberAreReported) {
    // A transfer stored under another number than the one drawn.
    exec(QStringLiteral(
        "CREATE TRIGGER T_ZMIEN_NR FOR PRZELEWY BEFORE INSERT AS BEGIN NEW.NPRZEL = 'X'; END"));
    // The trigger stores the row as 'X', so the search for the drawn number after the save finds
    // nothing. The row itself stays in PRZELEWY.
    newTransfer(7);
    QString number;
    EXPECT_EQ(save(typed(QStringLiteral("110 Polecenie przelewu")), &number), EntrySaveResult::NotFound);
    EXPECT_EQ(ui().messages().last(), QStringLiteral("Nie udało się"));
    // The mismatch is also logged in COROBIL: the drawn number, then "<>", then nothing, since no
    // stored number was found.
    EXPECT_EQ(rows(QStringLiteral("select OPERACJA, OPIS from COROBIL where PROGRAM='FKp'")),
              QStringList{"PRZELEWY|" + number + "<>"});
    EXPECT_EQ(semaphore(), 0);

    // A save that fails gives no number.
    exec(QStringLiteral("DROP TRIGGER T_ZMIEN_NR"));
    // Division by zero makes the insert itself fail. The renaming trigger is dropped first so that
    // the two cases don't mix.
    exec(QStringLiteral("CREATE TRIGGER T_BLAD FOR PRZELEWY BEFORE INSERT AS BEGIN NEW.KWOTA = 1/0; END"));
    ui().clear();
    newTransfer(7);
    EXPECT_EQ(save(typed(QStringLiteral("110 Polecenie przelewu")), &number), EntrySaveResult::NotSaved);
    // `number` still held the value of the previous save, so this shows that a failed save
    // overwrites it with an empty one.
    EXPECT_TRUE(number.isEmpty());
    ASSERT_FALSE(ui().log().empty());
    EXPECT_EQ(ui().log().back().text, QStringLiteral("Przelew nie został zapamiętany"));
    EXPECT_EQ(ui().log().back().caption, QStringLiteral("Przelew nie został zapamiętany:"));
    // The one row is the 'X' transfer of the first half; the failed save added none.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from PRZELEWY")), QStringList{"1"});
    EXPECT_EQ(semaphore(), 0);
}

TEST_F(EntrySaveTest, SpecificationKeepsTheChosenInvoicesUnderANewNumber) {
    core::setProfileOption(QStringLiteral("UsesTransferSpecifications"), true);
    offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "100.00", "100.00");
    // Offered with 50.00 but nothing chosen to pay, so this invoice must be missing from the saved
    // list.
    offered(2, 7, 1, QStringLiteral("FZ/2"), d(3, 2), "50.00", "0");
    offered(3, 7, 2, QStringLiteral("FS/9"), d(3, 3), "20.00", "20.00");
    loadChoice();
    newTransfer(7);
    EnteredTransfer in = typed(QStringLiteral("110 Polecenie przelewu"));
    in.specificationOffered = true;
    ui().answerChoice(1);
    // The save only reports the choice and stores no transfer. Writing the list is a second step,
    // which the caller makes with SaveAsSpecification().
    EXPECT_EQ(save(in), EntrySaveResult::Specification);
    EXPECT_EQ(ui().log().back().text, QStringLiteral("Co zrobić z przelewem ?"));
    const qint64 number = przelewy().SaveAsSpecification(zapis(), 7);
    ASSERT_GT(number, 0);
    // Both rows share the new number and have kind 99. The offset FS/9 keeps a positive 20.00,
    // with ROBR 2 marking it, and sorts before FZ/1.
    EXPECT_EQ(rows(QStringLiteral(
                  "select NPRZEL, NUMFAK, ROBR, KOD, KWOTA, RO_PRZELEWU from FADOPRZEL order by NUMFAK")),
              (QStringList{QString::number(number) + "|FS/9|2|7|20.00|99",
                           QString::number(number) + "|FZ/1|1|7|100.00|99"}));
    EXPECT_TRUE(rows(QStringLiteral("select NPRZEL from PRZELEWY")).isEmpty());
    EXPECT_EQ(semaphore(), 0);
    // The option is a process-wide override, so it is taken back to keep later tests on the normal
    // profile.
    core::clearProfileOverrides();
}

TEST_F(EntrySaveTest, RememberedTitlesAreSavedAndListedForThePayee) {
    newTransfer(7);
    EnteredTransfer in = typed(QStringLiteral("110 Polecenie przelewu"));
    in.rememberTitle = true;
    in.title = {QStringLiteral("Czynsz"), QStringLiteral("za marzec"), QStringLiteral("lokal 2"), QString()};
    EXPECT_EQ(save(in), EntrySaveResult::Saved);
    // A title of another payee, stored directly. It must not show up when the titles of payee 7
    // are opened, hence the count of one.
    EXPECT_TRUE(przelewy().RememberTitle(8, {QStringLiteral("Inny"), QString(), QString(), QString()}));
    przelewy().OpenTitles(7);
    data::DataSet& titles = przelewy().tblTytulem();
    ASSERT_EQ(titles.recordCount(), 1);
    EXPECT_EQ(titles.value(QStringLiteral("TYTULEM2")).toString(), QStringLiteral("za marzec"));
    EXPECT_EQ(titles.value(QStringLiteral("TYTULEM3")).toString(), QStringLiteral("lokal 2"));
}

} // namespace
} // namespace testsupport
