// Payees and their accounts: the white list's accounts and confirmation
// numbers, the repair of stored accounts, the payee dialog's codes and
// accounts, the payee search and the white-list answer file.

#include "tests/transfers/TransferModuleFixture.h"

#include "core/params/Param.h"
#include "taxid/Library.h"
#include "taxid/NipService.h"

#include <QDir>
#include <QFile>

namespace testsupport {
namespace {

// The NIP as ten bare digits, the form used for the answer files. The tests also pass it with
// dashes or spaces to show that the separators do not matter.
const QString kNip = QStringLiteral("5260250274");
// Two different 26-digit accounts. The repair test writes the same two with spaces and with dashes
// and expects these bare forms back.
const QString kFirst = QStringLiteral("61109010140000071219812874");
const QString kSecond = QStringLiteral("83101010100001234567890123");

// Works on the transfer module directly, without windows: a test stores payees and accounts, lays
// out white-list answers as files, calls one operation and compares whole query results. BENEF
// holds the payee with its main account and BENEF_KD one row for each account, so many tests look
// at both tables. The library is published through a global pointer and owned here.
class PayeeAccountsTest : public TransferModuleTest {
protected:
    void SetUp() override {
        TransferModuleTest::SetUp();
        answers_ = folder() + QStringLiteral("/biala");
        library_ = std::make_unique<taxid::FileAnswerLibrary>(QStringLiteral("qvNip.dll"), answers_);
        QDir().mkpath(answers_ + QStringLiteral("/iKONTO"));
        taxid::setNipLibrary(library_.get());
    }
    // The global pointer is cleared first; the library is destroyed later, together with the
    // fixture, when nothing refers to it.
    void TearDown() override {
        taxid::setNipLibrary(nullptr);
        TransferModuleTest::TearDown();
    }
    // The white list's answer (or, as ".err", its failure) for a call.
    void answer(const QString& function, const QString& key, const QString& text, bool failure = false) {
        QDir().mkpath(answers_ + u'/' + function);
        QFile f(answers_ + u'/' + function + u'/' + key +
                (failure ? QStringLiteral(".err") : QStringLiteral(".txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Adds a row to BENEF_KD alone. No payee is created in BENEF, so a test that needs one calls
    // payee() as well.
    void account(int kod, const QString& konto, const Values& extra = {}) {
        Values v{{QStringLiteral("KOD"), kod}, {QStringLiteral("KONTO"), konto}};
        v.insert(v.end(), extra.begin(), extra.end());
        insert(QStringLiteral("BENEF_KD"), v);
    }
    // Adds a payee with just a code and a name, so an account or NIP found in its row later was
    // put there by the operation under test.
    void payee(int kod, const QString& name) {
        insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), kod}, {QStringLiteral("NAZWA"), name}});
    }

    QString answers_;
    std::unique_ptr<taxid::FileAnswerLibrary> library_;
};

TEST_F(PayeeAccountsTest, WhiteListAccountsAreAddedOnceWithTheirConfirmation) {
    // KIEDY holds a day as yymmdd, here 1 January 2020. The account is already known, so this
    // value has to survive the call.
    account(7, kFirst, {{QStringLiteral("KIEDY"), 200101}});
    answer(QStringLiteral("iNIP"), kNip,
           "NAZWA:Firma\nSTATUSVAT:Czynny\nKONTA:\n" + kFirst + "\n" + kSecond + "\n");
    // The NIP comes with both dashes and a space and is still found under its bare digits, which
    // are also what the new row stores.
    const QStringList added =
        przelewy().AddWhiteListAccounts(7, QStringLiteral("526-025-02 74"), QDate(2026, 5, 5));
    EXPECT_EQ(added, QStringList{kSecond});
    // The known account keeps its empty NIP and its old day. The new one gets the day of the call,
    // 5 May 2026, as 260505.
    EXPECT_EQ(rows(QStringLiteral("select KOD, KONTO, NIP, KIEDY from BENEF_KD order by KONTO")),
              (QStringList{"7|" + kFirst + "||200101", "7|" + kSecond + "|" + kNip + "|260505"}));

    // A payer the white list does not report as active gets the negative.
    answer(QStringLiteral("iNIP"), QStringLiteral("1234563218"),
           "NAZWA:Inna\nSTATUSVAT:Zwolniony\nKONTA:\n" + kFirst + "\n");
    // Payee 7 already has this account, yet it is added for payee 8: an account counts as known
    // within one payee. The status is not "Czynny", so the same day is stored as -260505.
    EXPECT_EQ(przelewy().AddWhiteListAccounts(8, QStringLiteral("1234563218"), QDate(2026, 5, 5)),
              QStringList{kFirst});
    EXPECT_EQ(rows(QStringLiteral("select KIEDY from BENEF_KD where KOD=8")), QStringList{"-260505"});

    // A failed call is an answer without accounts: nothing is added.
    answer(QStringLiteral("iNIP"), QStringLiteral("9999999999"), QStringLiteral("Przekroczony czas"), true);
    EXPECT_TRUE(
        przelewy().AddWhiteListAccounts(9, QStringLiteral("9999999999"), QDate(2026, 5, 5)).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select KONTO from BENEF_KD where KOD=9")).isEmpty());
}

TEST_F(PayeeAccountsTest, RepairStoresTheBareAccountAndTheWhiteListsWord) {
    const QString spaced = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
    const QString dashed = QStringLiteral("83-1010-1010-0001-2345-6789-0123");
    const QString shortOne = QStringLiteral("12 3456");
    account(1, spaced, {{QStringLiteral("NIP"), QStringLiteral("526-025-02-74")}});
    account(2, dashed, {{QStringLiteral("NIP"), QStringLiteral("1234563218")}});
    // This number has six digits, so it cannot be asked about. Its RACHUNEK is filled beforehand
    // to show that the repair leaves it alone in BENEF_KD.
    account(3, shortOne, {{QStringLiteral("RACHUNEK"), QStringLiteral("stary")}});
    for (int kod : {1, 2, 3})
        payee(kod, QStringLiteral("P%1").arg(kod));
    answer(QStringLiteral("iNIP"), kNip, "STATUSVAT:Czynny\nKONTA:\n" + kFirst + "\n");
    // The payer is active but the answer names no accounts. This is the case of an account the
    // white list does not know, and it is told apart from a call that was never made.
    answer(QStringLiteral("iNIP"), QStringLiteral("1234563218"),
           QStringLiteral("STATUSVAT:Czynny\nKONTA:\n"));

    przelewy().RepairPayeeAccounts(QDate(2026, 5, 5));
    // The 26 digits are left once spaces and dashes are taken out, and they go to RACHUNEK. The
    // short account of payee 3 changes nothing here, while in BENEF below it appears as its bare
    // digits 123456.
    EXPECT_EQ(rows(QStringLiteral("select KOD, RACHUNEK from BENEF_KD order by KOD")),
              (QStringList{"1|" + kFirst, "2|" + kSecond, "3|stary"}));
    // Known and active: the day; not listed: 19; not asked (no 26 characters): -19.
    EXPECT_EQ(rows(QStringLiteral("select KOD, RACHUNEK, KIEDY from BENEF order by KOD")),
              (QStringList{"1|" + kFirst + "|260505", "2|" + kSecond + "|19", "3|123456|-19"}));
}

TEST_F(PayeeAccountsTest, PayeesAreMadeForActiveNamedContractors) {
    contractor(3, QStringLiteral("O'Neil"),
               {{QStringLiteral("NIP"), QStringLiteral("526-025-02-74")},
                {QStringLiteral("MIEJSCE"), QStringLiteral("Łódź")}});
    contractor(4, QStringLiteral("Nieczynny"), {{QStringLiteral("NIEAKTYWNY"), 1}});
    contractor(5, QString());
    contractor(6, QStringLiteral("Stary"));
    payee(6, QStringLiteral("Dawna nazwa"));
    // Of the four contractors, 4 is inactive and 5 has no name, so neither becomes a payee.
    // Contractor 3 gets a new row, with its town as the address. Payee 6 exists already and is
    // renamed from "Dawna nazwa" to the contractor's current name.
    przelewy().FillPayeesFromContractors();
    EXPECT_EQ(rows(QStringLiteral("select KOD, NAZWA, NIP, ADRES from BENEF order by KOD")),
              (QStringList{"3|O'Neil|526-025-02-74|Łódź", "6|Stary||"}));
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(PayeeAccountsTest, FirstFreeCodeTakesTheFirstGap) {
    // An empty table gives 1.
    EXPECT_EQ(przelewy().FirstFreePayeeCode(), 1);
    struct Case {
        std::vector<int> codes;
        // The search for a gap starts at the lowest code in use, not at 1. Codes 1, 2, 5, 6, 9
        // give 3, the first number missing after 2; without a gap it is the highest plus one, so
        // 1, 2, 3 give 4; and a lone 4 gives 5, although 1 to 3 are free.
        int free;
    } cases[] = {{{1, 2, 3}, 4}, {{1, 2, 5, 6, 9}, 3}, {{4}, 5}};
    for (const Case& c : cases) {
        exec(QStringLiteral("delete from BENEF"));
        for (int kod : c.codes)
            payee(kod, QStringLiteral("P"));
        EXPECT_EQ(przelewy().FirstFreePayeeCode(), c.free);
    }
}

TEST_F(PayeeAccountsTest, ConfirmChecksTheCodeAndStoresTheMainAccount) {
    using C = transfers::TdmPrzelewy::PayeeConfirm;
    payee(4, QStringLiteral("Stary"));
    const QDate day(2026, 5, 5);
    // The flag true marks a new payee. Code 4 is taken, so nothing is stored and the dialog has to
    // stay open.
    EXPECT_EQ(przelewy().ConfirmPayee(QStringLiteral("4"), true, kNip, kFirst, QStringLiteral("Nowy"), day),
              C::Stay);
    EXPECT_EQ(przelewy().ConfirmPayee(QString(), true, kNip, kFirst, QStringLiteral("Nowy"), day), C::Stay);
    EXPECT_EQ(ui().messages(),
              (QStringList{"Już istnieje taki kod kontrahenta", "Nie podano kodu kontrahenta"}));
    EXPECT_EQ(ui().log().back().caption, QStringLiteral("Brak kodu"));

    // Empties the recorded log, so that the question checked below is the only one on record.
    ui().clear();
    ui().answer(core::Answer::No);
    // "123" fails the checksum, which raises a question and not a plain refusal. The answer No
    // sends the user back to the account and stores nothing, which is why code 5 can still be
    // saved as new afterwards.
    EXPECT_EQ(przelewy().ConfirmPayee(QStringLiteral("5"), true, kNip, QStringLiteral("123"),
                                      QStringLiteral("Nowy"), day),
              C::FocusAccount);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Suma kontrolna rachunku bankowego jest nieprawidłowa\nCzy zapamiętać dane ?"});

    const QString name = QStringLiteral("O'Brien & Syn");
    EXPECT_EQ(przelewy().ConfirmPayee(QStringLiteral("5"), true, kNip, kFirst, name, day), C::Saved);
    // With the flag false the existing code is accepted. The payee's own row keeps its name and
    // its empty account, while the account goes to BENEF_KD with the given name as the bank's
    // name.
    EXPECT_EQ(przelewy().ConfirmPayee(QStringLiteral("4"), false, kNip, kSecond, QStringLiteral("Bank"), day),
              C::Saved);
    EXPECT_EQ(rows(QStringLiteral("select KOD, NAZWA, KONTO from BENEF order by KOD")),
              (QStringList{"4|Stary|", "5|" + name + "|" + kFirst}));
    EXPECT_EQ(rows(QStringLiteral("select KOD, KONTO, NAZWABANKU, KIEDY from BENEF_KD order by KOD")),
              (QStringList{"4|" + kSecond + "|Bank|260505", "5|" + kFirst + "|" + name + "|260505"}));
}

TEST_F(PayeeAccountsTest, MainAccountGetsTheTopPriorityAndOthersCanGo) {
    account(4, kFirst, {{QStringLiteral("PRIORYTET"), 3}});
    account(4, kSecond, {{QStringLiteral("PRIORYTET"), 1}});
    account(5, kSecond, {{QStringLiteral("PRIORYTET"), 1}});
    // Payee 4 has priorities 3 and 1, so the chosen account rises from 1 to 4, one above the
    // highest. Payee 5 has the same account number and must keep its priority of 1, so the change
    // has to be limited by code too. The main account is also written to BENEF, where no row
    // existed before.
    EXPECT_TRUE(przelewy().MakeMainAccount(4, kSecond, kNip, QStringLiteral("Odbiorca")));
    EXPECT_EQ(rows(QStringLiteral("select KOD, KONTO, PRIORYTET from BENEF_KD order by KOD, PRIORYTET desc")),
              (QStringList{"4|" + kSecond + "|4", "4|" + kFirst + "|3", "5|" + kSecond + "|1"}));
    EXPECT_EQ(rows(QStringLiteral("select KOD, KONTO from BENEF")), QStringList{"4|" + kSecond});
    // The list opens on the main account, so the highest priority has to come first.
    przelewy().OpenPayeeAccountList(4);
    EXPECT_EQ(przelewy().IBQueryKonta().value(QStringLiteral("KONTO")).toString(), kSecond);

    EXPECT_TRUE(przelewy().DeleteOtherPayeeAccounts(4, kSecond));
    EXPECT_EQ(rows(QStringLiteral("select KOD, KONTO from BENEF_KD order by KOD")),
              (QStringList{"4|" + kSecond, "5|" + kSecond}));
    // The account removed is the last one of payee 4 and its main one. The row in BENEF goes with
    // it, so no payee is left pointing to a deleted account.
    EXPECT_TRUE(przelewy().DeletePayeeAccount(4, kSecond));
    EXPECT_EQ(rows(QStringLiteral("select KOD from BENEF_KD")), QStringList{"5"});
    EXPECT_TRUE(rows(QStringLiteral("select KOD from BENEF")).isEmpty());
}

TEST_F(PayeeAccountsTest, SearchListsContractorsPayeesAndTheSpecialPayees) {
    contractor(3, QStringLiteral("O'Neil Trade"), {{QStringLiteral("NIP"), QStringLiteral("526-025-02-74")}});
    contractor(4, QStringLiteral("Nieczynny"), {{QStringLiteral("NIEAKTYWNY"), 1}});
    contractor(12, QStringLiteral("Beta"), {{QStringLiteral("NIP"), QStringLiteral("1234563218")}});
    payee(3, QStringLiteral("O'Neil Trade"));
    payee(4, QStringLiteral("Nieczynny"));
    payee(12, QStringLiteral("Beta"));
    // The special payees live under code 0 in BENEF_KD with a word in the NIP column and their
    // name in NAZWABANKU. They have no row in BENEF, so a search for "0" has to take them from
    // here.
    account(0, QStringLiteral("PL1"),
            {{QStringLiteral("NIP"), QStringLiteral("ZUS")},
             {QStringLiteral("NAZWABANKU"), QStringLiteral("ZUS")}});
    account(0, QStringLiteral("PL2"),
            {{QStringLiteral("NIP"), QStringLiteral("PODATEK")},
             {QStringLiteral("NAZWABANKU"), QStringLiteral("Urząd")}});
    // An ordinary payee's account, present so that the searches for "0" can show it is left out.
    account(3, QStringLiteral("PL3"));

    data::DataSet ds;
    const auto codes = [&] {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("KOD")).toString() + u'/' +
                       ds.value(QStringLiteral("NAZWA")).toString();
        return out;
    };
    // Covers each kind of text with contractors on and off. The name matches in any letter case
    // and with its apostrophe, "526" matches the beginning of a stored NIP with dashes, and an
    // empty text lists the payees but not number 4, whose contractor is inactive. For "0" the
    // special payees come sorted by name.
    struct Case {
        QString text;
        bool contractors;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("o'neil"), true, {"3/O'Neil Trade"}},
        {QStringLiteral("o'neil"), false, {"3/O'Neil Trade"}},
        {QStringLiteral("12"), true, {"12/Beta"}},
        {QStringLiteral("526"), true, {"3/O'Neil Trade"}},
        {QStringLiteral("12"), false, {"12/Beta"}},
        {QString(), false, {"3/O'Neil Trade", "12/Beta"}},
        {QStringLiteral("0"), true, {"0/Urząd", "0/ZUS"}},
        {QStringLiteral("0"), false, {"0/Urząd", "0/ZUS"}},
    };
    for (const Case& c : cases) {
        transfers::PayeeSearch s;
        s.text = c.text;
        s.contractors = c.contractors;
        // The same data set is opened again for each case, so a search must replace the rows of
        // the one before.
        przelewy().OpenPayeeSearch(ds, s);
        EXPECT_EQ(codes(), c.expected) << c.text.toStdString() << c.contractors;
    }

    // The NIP is asked for with dashes while the contractor has it stored as bare digits, so the
    // two have to be compared without separators.
    przelewy().OpenPayeeNipSearch(ds, QStringLiteral("123-456-32-18"));
    EXPECT_EQ(codes(), QStringList{"12/Beta"});
    // No active contractor has it: nothing is listed.
    przelewy().OpenPayeeNipSearch(ds, QStringLiteral("999-999-99-99"));
    EXPECT_TRUE(codes().isEmpty());
    ds.close();
}

TEST_F(PayeeAccountsTest, AnswerFileIsWrittenWholeOrReported) {
    EXPECT_TRUE(transfers::TdmPrzelewy::WriteNipFile(QStringLiteral("NAZWA:Firma\nKONTA:\n")));
    QFile written(QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("nip.txt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The bytes are compared as they lie on the disk, so the text has to be written without added
    // marks or changed line ends.
    EXPECT_EQ(written.readAll(), QByteArray("NAZWA:Firma\nKONTA:\n"));

    // A working folder one of whose path parts is a regular file.
    const QString blocker = folder() + QStringLiteral("/plik");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString before = core::ParamStore().ProgramDir();
    core::ParamStore().SetProgramDir(blocker + QStringLiteral("/praca"));
    EXPECT_FALSE(transfers::TdmPrzelewy::WriteNipFile(QStringLiteral("tekst")));
    // The program folder is shared state. It is put back right after the call, before the ASSERT
    // below could end the test and leave the broken path to later ones.
    core::ParamStore().SetProgramDir(before);
    ASSERT_EQ(ui().messages().size(), 1);
    // Just the beginning is compared, since what follows it depends on the test's folder.
    EXPECT_TRUE(ui().messages().front().startsWith(QStringLiteral("Nie można zapisać pliku ")));
    EXPECT_FALSE(QFile::exists(blocker + QStringLiteral("/praca/nip.txt")));
}

TEST_F(PayeeAccountsTest, WhiteListAnswerAsksByAccountForAShortNip) {
    answer(QStringLiteral("iKONTO"), kFirst, QStringLiteral("po koncie"));
    answer(QStringLiteral("iNIP"), kNip, QStringLiteral("po NIP"));
    // The two answers differ in text, so the result shows which call was made. "123" is too short
    // to be a NIP, so the account is asked about; a full NIP goes first even though an account is
    // given too, and its dashes do not count against it.
    EXPECT_EQ(transfers::TdmPrzelewy::WhiteListAnswer(QStringLiteral("123"), kFirst),
              QStringLiteral("po koncie"));
    EXPECT_EQ(transfers::TdmPrzelewy::WhiteListAnswer(QStringLiteral("526-025-02-74"), kFirst),
              QStringLiteral("po NIP"));
}

} // namespace
} // namespace testsupport
