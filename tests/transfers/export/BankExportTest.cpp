// The export run over the database: the list, the file with its folder, the
// marks of what was written, and the deletion from the list.

#include "transfers/export/BankExport.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "tests/transfers/printing/PrintingFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using namespace transfers::bankexport;

TEST(BankFileNames, DefaultsAndTheMbankName) {
    // Day, month and year differ in their digits, so a swapped order shows: 1410 in the default
    // name, 141002 in the .unl name and 14102002 in the .txt name.
    const QDate day(2002, 10, 14);
    struct Case {
        const char* code;
        int kind;
        bool unl;
        const char* name;
    };
    const Case cases[] = {
        {"7", FilePli, false, "P1410.PLI"}, {"1", FilePld, false, "P1410.PLD"},
        {"1", FilePle, false, "P1410.PLE"}, {"8", FilePld, false, "P1410.PLD"},
        {"M", FilePld, false, "P1410.PLI"}, {"2", FilePli, false, "P1410.IMP"},
        {"3", FilePli, false, "P1410.txt"}, {"P", FilePli, false, "P1410.csv"},
        {"V", FilePli, false, "P1410.txt"}, {"4", FilePli, true, "MB141002.unl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultFileName(QString::fromLatin1(c.code), day, c.kind, c.unl),
                  QString::fromLatin1(c.name))
            << c.code;
    EXPECT_EQ(MbankFileName(day, false), QStringLiteral("MB14102002.txt"));
    EXPECT_EQ(MbankFileName(day, true), QStringLiteral("MB141002.unl"));
    // The name kept with a transfer is cut to twelve characters: "MB14102002.txt" has fourteen and
    // loses its last two. The database marks further down hold this short form, while the file
    // itself goes by the full name.
    EXPECT_EQ(StoredFileName(MbankFileName(day, false)), QStringLiteral("MB14102002.t"));
    EXPECT_EQ(NameAfterBankChange(QStringLiteral("7"), day), QStringLiteral("P1410.PLI"));
    EXPECT_EQ(NameAfterBankChange(QStringLiteral("P"), day), QStringLiteral("P1410.csv"));
    // No file kind is passed here, and the suffix of code "1" depends on it, so the name stays
    // without one. Codes "7" and "P" get theirs at once.
    EXPECT_EQ(NameAfterBankChange(QStringLiteral("1"), day), QStringLiteral("P1410"));
}

// The answer goes in as plain text, so its reading is tested without asking the service. A good
// result needs the account itself among the lines after "KONTA:"; the VAT status alone is not
// enough.
TEST(BankAccountCheck, AnswerOfTheService) {
    const QString account = QStringLiteral("61109010140000071219812874");
    struct Case {
        QString answer;
        QString text;
        bool ok;
    };
    // The first two answers carry the same status and differ in the account listed: the match
    // gives "Konto O.K.", the other names the account that was not found. An answer without those
    // fields is passed on unchanged as the text, with ok false.
    const Case cases[] = {
        {QStringLiteral("NAZWA:Hurt\nSTATUSVAT:Czynny\nKONTA:\n") + account,
         QStringLiteral("Konto O.K. STATUSVAT:Czynny"), true},
        {QStringLiteral("NAZWA:Hurt\nSTATUSVAT:Czynny\nKONTA:\n11102010260000190201234567"),
         QStringLiteral("STATUSVAT:Czynny Brak konta ") + account, false},
        {QStringLiteral("Brak podmiotu"), QStringLiteral("Brak podmiotu"), false},
    };
    for (const Case& c : cases) {
        const AccountCheck check = AccountCheckFromAnswer(account, c.answer);
        EXPECT_EQ(check.text, c.text);
        EXPECT_EQ(check.ok, c.ok);
    }
    // An account of nothing but blanks counts as no account and gets its own text.
    EXPECT_EQ(CheckBeneficiaryAccount(QStringLiteral("  ")).text, QStringLiteral("Brak rachunku bankowego"));
}

// A transfer to the own bank's bank keeps route 0, whether either account is
// kept with "PL", blanks or dashes; another bank gets the default route.
TEST(BankExportRoute, SameBankWhateverTheFormOfTheAccounts) {
    const QString own = QStringLiteral("11 1020 1026 0000 1902 0123 4567");
    struct Case {
        const char* payee;
        const char* own;
        int route;
    };
    // The bank is read from the digits behind the two check digits. The first three payees have
    // 1020 there like the own account, although the check digits differ (55 and 11); the last has
    // 1090 and so takes the default route 2.
    const Case cases[] = {
        {"55 1020 1026 0000 0000 0000 0001", "11 1020 1026 0000 1902 0123 4567", 0},
        {"PL55 1020 1026 0000 0000 0000 0001", "11 1020 1026 0000 1902 0123 4567", 0},
        {"55102010260000000000000001", "PL11-1020-1026-0000-1902-0123-4567", 0},
        {"PL61109010140000071219812874", "11 1020 1026 0000 1902 0123 4567", 2},
    };
    // The first argument is the route the transfer already has; 0 leaves it open to be worked out
    // from the two accounts.
    for (const Case& c : cases)
        EXPECT_EQ(ListedRoute(0, QString::fromLatin1(c.payee), QString::fromLatin1(c.own), 2), c.route)
            << c.payee;
    // A route already set wins over both rules: 1 stays 1, though the payee is at another bank and
    // the default is 2.
    EXPECT_EQ(ListedRoute(1, QStringLiteral("PL61109010140000071219812874"), own, 2), 1);
}

// DomesticAccount has three outcomes: the bare digits of a Polish account, an empty optional with
// the country filled in for a foreign IBAN, or the text as typed when it is no IBAN.
TEST(BankAccounts, TheNrbOfEveryStoredForm) {
    struct Case {
        const char* stored;
        const char* nrb; // nullptr: refused
        const char* country;
    };
    // "PL" is dropped in either letter case together with blanks and dashes, and it leaves the
    // country empty. A country is thus reported just with a refusal, and in capitals even when
    // stored as "gb".
    const Case cases[] = {
        {"61109010140000071219812874", "61109010140000071219812874", ""},
        {" PL61 1090 1014 0000 0712 1981 2874 ", "61109010140000071219812874", ""},
        {"pl61-1090-1014-0000-0712-1981-2874", "61109010140000071219812874", ""},
        {"DE89 3704 0044 0532 0130 00", nullptr, "DE"},
        {"gb29nwbk60161331926819", nullptr, "GB"},
        {"", "", ""},
        // Text that is no IBAN is not refused: it stays as typed.
        {"brak", "brak", ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a country reported for one case cannot carry over into the
        // next.
        QString country;
        const std::optional<QString> nrb = DomesticAccount(QString::fromLatin1(c.stored), &country);
        if (c.nrb) {
            // Has to be an ASSERT: the next line dereferences the optional, which is undefined
            // when it is empty.
            ASSERT_TRUE(nrb) << c.stored;
            EXPECT_EQ(*nrb, QString::fromLatin1(c.nrb)) << c.stored;
        } else {
            EXPECT_FALSE(nrb) << c.stored;
        }
        EXPECT_EQ(country, QString::fromLatin1(c.country)) << c.stored;
    }
    // The sort code is the eight digits after the two check digits: 61, then 10901014, then the
    // rest.
    EXPECT_EQ(SortCode(QStringLiteral("61109010140000071219812874")), QStringLiteral("10901014"));
}

// Gives the export tests a mapped drive "C:\" inside the test folder, two own banks and three
// transfers of bank 1. Tests build a request(), change what they are about, call RunExport and
// compare marks() and the files on disk.
class BankExportRun : public printingtest::PrintingTest {
protected:
    // The base set-up comes first, since the lines after it use its database and its test folder.
    void SetUp() override {
        PrintingTest::SetUp();
        core::ParamStore().SetCompanyNip(QStringLiteral("5260001234"));
        // Just the root of the mapped drive is made here. The export has to create BANK and the
        // user's folder by itself, and several tests take a missing c/BANK as proof that a run
        // stopped before touching the disk.
        QDir(folder()).mkpath(QStringLiteral("c"));
        // Maps the stored Windows path into the test folder: "C:\BANK\%" for the user ANNA becomes
        // c/BANK/ANNA under folder().
        core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("C:\\"),
                                          folder() + QStringLiteral("/c"));
        run(QStringLiteral("UPDATE NASZBANK SET ID_EXP='7', SC_EXP='C:\\BANK\\%' WHERE NR=1"));
        // A second own bank, so that transfers can belong to a bank other than the one being
        // exported.
        insert(QStringLiteral("NASZBANK"),
               {{QStringLiteral("NR"), 2},
                {QStringLiteral("NAZWA"), QStringLiteral("Drugi")},
                {QStringLiteral("KONTO"), QStringLiteral("21109010140000000123456789")},
                {QStringLiteral("ID_EXP"), QStringLiteral("8")}});
        // The third argument comes back as the first field of a line in format "8"; transfer 3 has
        // 120 and the others 110, which lets a test tell the lines apart.
        transfer(1, QStringLiteral("P24/00001"), 110, "100.00");
        transfer(2, QStringLiteral("P24/00002"), 110, "0.05",
                 {{QStringLiteral("TYTULEM1"), QStringLiteral("Faktura 2")}});
        transfer(3, QStringLiteral("P24/00003"), 120, "25.00", {{QStringLiteral("TP"), QStringLiteral("S")}});
    }
    // A request that succeeds as it stands, for bank 1 and the mapped folder. The order of the
    // keys is kept, because it decides the order of the lines in the file.
    ExportRequest request(const QString& code, QList<int> keys,
                          const QString& user = QStringLiteral("ANNA")) {
        ExportRequest r;
        r.code = code;
        r.bank.nr = 1;
        r.bank.account = QStringLiteral("11102010260000190201234567");
        r.bank.folder = QStringLiteral("C:\\BANK\\%");
        // A fixed date instead of today keeps the file comparable with a stored reference. It is a
        // different day from the one in the file name below, so the two cannot be mistaken for
        // each other.
        r.settings = RecordSettings::Current(QDate(2024, 5, 14));
        r.fileName = DefaultFileName(code, QDate(2024, 10, 14), FilePli, false);
        r.keys = std::move(keys);
        r.userName = user;
        return r;
    }
    // One text per transfer: key, selected, exported, file name, own bank. "2|0|1|P1410.PLI|1" is
    // transfer 2, no longer selected, exported to P1410.PLI from bank 1. The ORDER BY makes the
    // lists comparable whatever order the export went in.
    QStringList marks() {
        return rows(
            QStringLiteral("SELECT KLUCZ, WYBOR, EXPORT, PLIK, NASZBANK FROM PRZELEWY ORDER BY KLUCZ"));
    }
    // A file that cannot be opened reads the same as an empty one. Where the difference matters,
    // the caller has to check for it, as the test against the hand-written files does for its
    // expected bytes.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The state after SetUp: selected, not exported, no file name. A run that fails or has nothing
    // to write must leave exactly this.
    const QStringList unmarked{"1|1|0||1", "2|1|0||1", "3|1|0||1"};
};

// The whole way of a good run: folder created, file written, then the selection cleared, the
// export flag set and the file name stored with each of the three transfers.
TEST_F(BankExportRun, WritesTheFileAndMarksTheTransfers) {
    const ExportResult result = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("7"), {1, 2, 3}));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QString path = folder() + QStringLiteral("/c/BANK/ANNA/P1410.PLI");
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(read(path), read(QStringLiteral(ZORV_BANK_FILE_REFERENCE_DIR "/elixir-pli-run.PLI")));
    EXPECT_EQ(result.lines.size(), 3);
    EXPECT_EQ(marks(), (QStringList{"1|0|1|P1410.PLI|1", "2|0|1|P1410.PLI|1", "3|0|1|P1410.PLI|1"}));
    // The listing shows that the export file is alone in its folder, with no working file left
    // beside it.
    EXPECT_EQ(QDir(folder() + QStringLiteral("/c/BANK/ANNA")).entryList(QDir::Files),
              QStringList{"P1410.PLI"});

    // A second export writes the marks again with the new name.
    ExportRequest again = request(QStringLiteral("8"), {2});
    again.fileName = MbankFileName(QDate(2002, 10, 14), false);
    // Transfer 2 is already exported and no longer selected, yet it is written again: the keys of
    // the request decide, not the marks in the database.
    ASSERT_TRUE(RunExport(dm().IBDatabaseZORV(), again).ok);
    // Transfers 1 and 3 keep their first file name, since the second run touched key 2 alone. The
    // new name is stored in its twelve-character form.
    EXPECT_EQ(marks(), (QStringList{"1|0|1|P1410.PLI|1", "2|0|1|MB14102002.t|1", "3|0|1|P1410.PLI|1"}));
}

// Transfer 2 is selected in the database as well but missing from the keys, so it is neither
// written nor marked. Asking for 3 before 1 shows that the order comes from the request and not
// from the key.
TEST_F(BankExportRun, AScatteredSelectionWritesAndMarksOnlyTheChosenInItsOrder) {
    const ExportResult result = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("8"), {3, 1}));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.written, (QList<int>{3, 1}));
    ASSERT_EQ(result.lines.size(), 2);
    EXPECT_TRUE(result.lines.at(0).startsWith("120,")) << result.lines.at(0).toStdString();
    EXPECT_TRUE(result.lines.at(1).startsWith("110,")) << result.lines.at(1).toStdString();
    EXPECT_EQ(marks(), (QStringList{"1|0|1|P1410.PLI|1", "2|1|0||1", "3|0|1|P1410.PLI|1"}));
}

// Split payments take the NIP of the contractor's card, looked up while the
// rows are read; a contractor without a card gets the warning and is written.
TEST_F(BankExportRun, SplitPaymentsTakeTheCardsNipInTheSelectionsOrder) {
    // The card holds the NIP with dashes; the file must carry it as 7250001234.
    contractor(601, QStringLiteral("Dostawca"), {{QStringLiteral("NIP"), QStringLiteral("725-000-12-34")}});
    const testsupport::Values split{{QStringLiteral("SPLIT"), 1},
                                    {QStringLiteral("KWOTA_VAT"), testsupport::amount("18.70")}};
    // Copies the common split-payment values and adds the contractor, so the shared list stays
    // unchanged between the three transfers.
    auto of = [&](int kod) {
        testsupport::Values v = split;
        v.push_back({QStringLiteral("KOD"), kod});
        return v;
    };
    transfer(4, QStringLiteral("P24/00004"), 110, "100.00", of(601));
    transfer(5, QStringLiteral("P24/00005"), 110, "200.00", of(602));
    transfer(6, QStringLiteral("P24/00006"), 110, "300.00", of(601));
    // The order 6, 4, 5, 1 puts two transfers of the carded contractor first, then contractor 602
    // without a card, then an ordinary transfer. A lookup that disturbed the reading of the rows
    // would show as a wrong order or a wrong NIP.
    const ExportResult result = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("8"), {6, 4, 5, 1}));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.written, (QList<int>{6, 4, 5, 1}));
    ASSERT_EQ(result.lines.size(), 4);
    // The third field is the amount in grosze.
    const QByteArrayList amounts{"30000", "10000", "20000", "10000"};
    // The amounts prove the order: 300.00, 100.00, 200.00, 100.00. Transfers 4 and 1 share an
    // amount and are told apart by the /IDC/ checks below.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(result.lines.at(i).split(',').at(2), amounts.at(i)) << result.lines.at(i).toStdString();
    EXPECT_TRUE(result.lines.at(0).contains("/IDC/7250001234/INV/"));
    EXPECT_TRUE(result.lines.at(1).contains("/IDC/7250001234/INV/"));
    // Without a card the NIP field stays in the line but empty, and the line is still written.
    EXPECT_TRUE(result.lines.at(2).contains("/IDC//INV/"));
    EXPECT_FALSE(result.lines.at(3).contains("/IDC/"));
    // One note for four transfers: it comes from contractor 602, as the ordinary transfer needs no
    // NIP.
    EXPECT_EQ(result.notes, QStringList{QStringLiteral("-Niepoprawny NIP")});
}

TEST_F(BankExportRun, NothingSelectedAndEmptyRecordsMarkNothing) {
    // With no keys the result is not ok but carries no error text, which lets a caller tell
    // "nothing to do" from a failure.
    const ExportResult none = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("7"), {}));
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_FALSE(QDir(folder() + QStringLiteral("/c/BANK")).exists());
    // Empty records (a user-defined layout without rows): an empty file, nothing marked.
    run(QStringLiteral("DELETE FROM DPBANK"));
    // Format "3" takes its record layout from DPBANK, so without rows there it has nothing to
    // write for either transfer.
    const ExportResult empty = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("3"), {1, 2}));
    ASSERT_TRUE(empty.ok);
    // Here ok is true while written is empty. The marks follow written, so a caller must not take
    // ok alone to mean that the transfers were exported.
    EXPECT_TRUE(empty.written.isEmpty());
    EXPECT_EQ(read(empty.path), QByteArray());
    EXPECT_EQ(marks(), unmarked);
}

// Transfers 1 and 2 are moved to bank 2 and the run is made for bank 1. With anyBank set, the
// exported transfer 1 takes over bank 1; transfer 2, not among the keys, stays with bank 2.
TEST_F(BankExportRun, AnyBankMovesTheTransfersToTheCurrentOne) {
    run(QStringLiteral("UPDATE PRZELEWY SET NASZBANK=2 WHERE KLUCZ IN (1, 2)"));
    ExportRequest r = request(QStringLiteral("8"), {1});
    r.anyBank = true;
    ASSERT_TRUE(RunExport(dm().IBDatabaseZORV(), r).ok);
    EXPECT_EQ(marks(), (QStringList{"1|0|1|P1410.PLI|1", "2|1|0||2", "3|1|0||1"}));
}

// A user name put in place of "%" must be a single folder name, so either kind of slash and ".."
// are refused. The last case has an ordinary user but ".." parts in the stored folder itself.
TEST_F(BankExportRun, RefusedFoldersWriteAndMarkNothing) {
    struct Case {
        QString stored;
        QString user;
    };
    const Case cases[] = {
        {QStringLiteral("C:\\BANK\\%"), QStringLiteral("AN/NA")},
        {QStringLiteral("C:\\BANK\\%"), QStringLiteral("AN\\NA")},
        {QStringLiteral("C:\\BANK\\%"), QStringLiteral("..")},
        {QStringLiteral("C:\\BANK\\..\\..\\ETC"), QStringLiteral("ANNA")},
    };
    for (const Case& c : cases) {
        ExportRequest r = request(QStringLiteral("7"), {1, 2});
        r.bank.folder = c.stored;
        r.userName = c.user;
        const ExportResult result = RunExport(dm().IBDatabaseZORV(), r);
        EXPECT_FALSE(result.ok) << c.user.toStdString();
        // Unlike an empty selection, a refused folder gives the user a reason.
        EXPECT_FALSE(result.error.isEmpty());
    }
    EXPECT_EQ(marks(), unmarked);
    // Looks both beside and inside the mapped drive: the refusal must come before any folder is
    // made.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"c"});
    EXPECT_TRUE(QDir(folder() + QStringLiteral("/c")).isEmpty());
}

TEST_F(BankExportRun, EmptyFolderWritesIntoTheWorkingFolder) {
    ExportRequest r = request(QStringLiteral("7"), {1});
    // Blanks count as an empty folder.
    r.bank.folder = QStringLiteral("  ");
    const ExportResult result = RunExport(dm().IBDatabaseZORV(), r);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // "x" is a made-up file name: absolutePath() gives the folder a file lies in, so both sides
    // are reduced to a folder in the same way.
    EXPECT_EQ(QFileInfo(result.path).absolutePath(),
              QFileInfo(core::ParamStore().ProgramDir() + QStringLiteral("/x")).absolutePath());
    EXPECT_TRUE(QFile::exists(result.path));
    // This file lies in the working folder and not on the mapped drive, so the test removes it
    // itself.
    QFile::remove(result.path);
}

TEST_F(BankExportRun, AFileInTheFolderPathFailsCleanly) {
    // A plain file named BANK stands where the export needs a folder, so the folder cannot be
    // created. The run must report this and leave the transfers unmarked.
    QFile blocker(folder() + QStringLiteral("/c/BANK"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ExportResult result = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("7"), {1, 2}));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(marks(), unmarked);
    // AllEntries covers files and folders alike: the blocking file is still there and nothing has
    // been added next to it.
    EXPECT_EQ(QDir(folder() + QStringLiteral("/c")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"BANK"});
}

// An absolute folder of this machine is used as it is; a relative one lies
// under the working folder.
TEST_F(BankExportRun, AbsoluteAndRelativeFoldersGiveTheFileWhereTheUserSaid) {
    const QString absolute = folder() + QStringLiteral("/eksport/bank");
    const QString working = core::ParamStore().ProgramDir();
    struct Case {
        QString stored;
        QString expected;
    };
    // "%" is replaced in absolute and relative folders too, after a forward slash as well as after
    // a backslash.
    const Case cases[] = {
        {absolute, absolute + QStringLiteral("/P1410.PLI")},
        {absolute + QStringLiteral("/%"), absolute + QStringLiteral("/ANNA/P1410.PLI")},
        {QStringLiteral("wyciagi_test_eksport\\%"),
         QDir(working).filePath(QStringLiteral("wyciagi_test_eksport/ANNA/P1410.PLI"))},
    };
    for (const Case& c : cases) {
        // The same transfer goes out in each round, so the export flag of the round before is
        // cleared first.
        run(QStringLiteral("UPDATE PRZELEWY SET EXPORT=0"));
        ExportRequest r = request(QStringLiteral("8"), {1});
        r.bank.folder = c.stored;
        const ExportResult result = RunExport(dm().IBDatabaseZORV(), r);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        // Both paths are made absolute before comparing, so the way the working folder is written
        // makes no difference.
        EXPECT_EQ(QFileInfo(result.path).absoluteFilePath(), QFileInfo(c.expected).absoluteFilePath())
            << c.stored.toStdString();
        EXPECT_TRUE(QFile::exists(c.expected)) << c.expected.toStdString();
    }
    // The relative case leaves its folder under the working folder, so it is deleted by hand.
    QDir(QDir(working).filePath(QStringLiteral("wyciagi_test_eksport"))).removeRecursively();
    // A ".." part is refused in an absolute folder as well.
    ExportRequest up = request(QStringLiteral("8"), {1});
    // The path would resolve to "x" directly under the test folder, still inside it. It is the
    // ".." part that is refused, not the place it leads to.
    up.bank.folder = absolute + QStringLiteral("/../../x");
    EXPECT_FALSE(RunExport(dm().IBDatabaseZORV(), up).ok);
}

// One transfer, its payee's account and the own account each stored in
// several forms, written in every Elixir-O and CSV format: the file is the
// same for every form and equals the record written by hand.
TEST_F(BankExportRun, EveryFormOfTheAccountsGivesTheHandWrittenFile) {
    // The names, address and title hold Polish letters, and the files are compared byte by byte,
    // so the encoding is checked along with the layout.
    const int key = transfer(7, QStringLiteral("P24/00007"), 110, "1234.50",
                             {{QStringLiteral("DATATRAN"), QDate(2024, 10, 14)},
                              {QStringLiteral("NAZWA_1W"), QStringLiteral("Hurtownia Papieru")},
                              {QStringLiteral("NAZWA_2W"), QStringLiteral("Sp. z o.o.")},
                              {QStringLiteral("ADRES_1W"), QStringLiteral("00-950 Warszawa")},
                              {QStringLiteral("ADRES_2W"), QStringLiteral("Świętokrzyska 12")},
                              {QStringLiteral("TYTULEM1"), QStringLiteral("Zapłata za FV/7/2024")}});
    const QStringList payeeAccounts{QStringLiteral("61109010140000071219812874"),
                                    QStringLiteral("PL61109010140000071219812874"),
                                    QStringLiteral("PL 61 1090 1014 0000 0712 1981 2874"),
                                    QStringLiteral("pl61-1090-1014-0000-0712-1981-2874")};
    const QStringList ownAccounts{QStringLiteral("11102010260000190201234567"),
                                  QStringLiteral("PL11102010260000190201234567"),
                                  QStringLiteral("PL 11 1020 1026 0000 1902 0123 4567")};
    const std::pair<const char*, const char*> formats[] = {{"1", "multicash.PLI"},  {"M", "multicash-m.PLI"},
                                                           {"7", "elixir-pli.PLI"}, {"8", "elixir-0.PLI"},
                                                           {"P", "paribas.csv"},    {"V", "v-csv.txt"}};
    // Filled in by hand instead of by RecordSettings::Current, so the expected files do not depend
    // on the parameters of the installation.
    RecordSettings settings;
    settings.accountName = QStringLiteral("Firma Testowa");
    settings.street = QStringLiteral("Prosta 1");
    settings.postCode = QStringLiteral("00-001");
    settings.city = QStringLiteral("Łódź");
    settings.dateField = QDate(2024, 10, 14);
    settings.today = QDate(2024, 10, 14);
    for (const auto& [code, name] : formats) {
        const QByteArray expected = read(QStringLiteral(ZORV_BANK_FILES_DATA_DIR "/") + QLatin1String(name));
        // A missing reference file would read as empty; stopping here reports that instead of a
        // puzzling difference later.
        ASSERT_FALSE(expected.isEmpty()) << name;
        for (qsizetype i = 0; i < payeeAccounts.size(); ++i) {
            // Puts the next form of the account straight into the row and clears the mark left by
            // the previous round.
            run(QStringLiteral("UPDATE PRZELEWY SET KONTO_W='%1', EXPORT=0 WHERE KLUCZ=%2")
                    .arg(payeeAccounts[i])
                    .arg(key));
            ExportRequest r = request(QString::fromLatin1(code), {key});
            // Four payee forms run against three own forms, so the fourth payee form meets the
            // first own form again (3 % 3 = 0). Not every pairing is tried, but each form is used
            // in each format.
            r.bank.account = ownAccounts[i % ownAccounts.size()];
            r.settings = settings;
            // Format and round are both in the name, as in F7_2.txt, so a file left by an earlier
            // round cannot be read as the result of this one.
            r.fileName = QStringLiteral("F%1_%2.txt").arg(QString::fromLatin1(code)).arg(i);
            const ExportResult result = RunExport(dm().IBDatabaseZORV(), r);
            ASSERT_TRUE(result.ok) << code << " " << result.error.toStdString();
            ASSERT_EQ(result.written, QList<int>{key}) << code;
            EXPECT_EQ(read(result.path), expected) << code << " " << payeeAccounts[i].toStdString() << "\n"
                                                   << read(result.path).toStdString();
        }
    }
}

// A stored IBAN of another country cannot go through a domestic file: the run
// names the transfer, its payee and the reason, writes no file and marks nothing.
TEST_F(BankExportRun, AForeignAccountRefusesTheWholeFile) {
    run(QStringLiteral("UPDATE PRZELEWY SET KONTO_W='DE89 3704 0044 0532 0130 00' WHERE KLUCZ=2"));
    for (const char* code : {"1", "M", "7", "8", "2", "4", "P", "V"}) {
        // Transfer 1 has a Polish account and would pass alone. It is refused together with
        // transfer 2, because a file is written whole or not at all.
        const ExportResult result =
            RunExport(dm().IBDatabaseZORV(), request(QString::fromLatin1(code), {1, 2}));
        EXPECT_FALSE(result.ok) << code;
        // The account is quoted as it is stored, blanks included, so the user can find it on the
        // transfer.
        EXPECT_EQ(
            result.error,
            QStringLiteral("Przelew nr 2 dla \"Hurtownia Łódź\": rachunek odbiorcy DE89 3704 0044 0532 0130 "
                           "00 jest rachunkiem zagranicznym (kraj DE). Przelew krajowy wymaga polskiego "
                           "rachunku (NRB). Plik nie został utworzony."))
            << code;
        EXPECT_TRUE(result.written.isEmpty());
        EXPECT_EQ(marks(), unmarked) << code;
    }
    run(QStringLiteral("UPDATE PRZELEWY SET KONTO_W='61109010140000071219812874' WHERE KLUCZ=2"));
    // Now the payee is fine and the own account is foreign. The message names the bank instead of
    // a transfer, since the cause is not in any one of them.
    ExportRequest own = request(QStringLiteral("8"), {1});
    own.bank.name = QStringLiteral("Bank Własny");
    own.bank.account = QStringLiteral("GB29NWBK60161331926819");
    const ExportResult refused = RunExport(dm().IBDatabaseZORV(), own);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error,
              QStringLiteral("Rachunek banku \"Bank Własny\" GB29NWBK60161331926819 jest rachunkiem "
                             "zagranicznym (kraj GB). Przelew krajowy wymaga polskiego rachunku "
                             "(NRB). Plik nie został utworzony."));
    EXPECT_EQ(marks(), unmarked);
    // After nine refused runs the folder still does not exist, so the accounts are checked before
    // anything is created on disk.
    EXPECT_FALSE(QDir(folder() + QStringLiteral("/c/BANK")).exists());
}

TEST_F(BankExportRun, ListingGatesApprovalAndFillsTheRoute) {
    // A blank in ZATW means not approved, which makes transfer 3 the one that the approval
    // condition hides.
    run(QStringLiteral("UPDATE PRZELEWY SET ZATW=' ' WHERE KLUCZ=3"));
    // Transfer 1 goes to another bank, 2 to the own bank's (1020), 3 keeps its route.
    run(QStringLiteral("UPDATE PRZELEWY SET RO_PRZEKAZ=0, DATA='2024-05-10'"));
    run(QStringLiteral("UPDATE PRZELEWY SET KONTO_W='55 1020 1026 0000 0000 0000 0001' WHERE KLUCZ=2"));
    run(QStringLiteral("UPDATE PRZELEWY SET RO_PRZEKAZ=1 WHERE KLUCZ=3"));
    // The default route, given to transfers whose route is still 0 and whose payee is at another
    // bank.
    core::ParamStore().WriteValue(QStringLiteral("DomyslnyTypTransferu"), 2, core::KindInteger,
                                  core::ScopeGlobal);

    ListRequest l;
    l.dateKind = ByIssueDate;
    l.which = AllTransfers;
    l.date = QDate(2024, 5, 10);
    l.bank = 1;
    l.approvalRequired = true;
    // The lambda holds the request by reference, so changes made to it between the calls take
    // effect in the next listing. The keys are sorted because the test is about which transfers
    // are listed, not in what order.
    const auto listed = [&] {
        const auto [sql, params] = ListStatement(l);
        QStringList keys;
        for (const fb::Value& v : fb::readColumn(dm().IBDatabaseZORV(), sql, params))
            keys << v.toString();
        keys.sort();
        return keys;
    };
    EXPECT_EQ(listed(), (QStringList{"1", "2"}));
    l.approvalRequired = false;
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
    globalFlag(QStringLiteral("BEZ_ZATW_PRZEL"), true);
    // ApprovalRequired() reads the setting, while the statement goes by the approvalRequired field
    // of the request; whoever builds a request has to carry the one over to the other.
    EXPECT_FALSE(ListRequest::ApprovalRequired());

    QString error;
    ASSERT_TRUE(PrepareListedTransfers(dm().IBDatabaseZORV(), l,
                                       QStringLiteral("11 1020 1026 0000 1902 0123 4567"), &error))
        << error.toStdString();
    // Preparing the list clears the selection of the three transfers and fills the routes: 1 gets
    // the default 2, 2 keeps 0 as its payee is at the own bank, and 3 keeps the 1 it already had.
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, WYBOR, RO_PRZEKAZ FROM PRZELEWY ORDER BY KLUCZ")),
              (QStringList{"1|0|2", "2|0|0", "3|0|1"}));

    // Exported ones by the operator only.
    run(QStringLiteral("UPDATE PRZELEWY SET EXPORT=1, OPERATOR='ANNA' WHERE KLUCZ=1"));
    l.which = Exported;
    EXPECT_EQ(listed(), QStringList{"1"});
    // Transfer 1 was exported by ANNA, so with the operator condition on it disappears from
    // JANEK's list.
    l.operatorOnly = true;
    l.operatorName = QStringLiteral("JANEK");
    EXPECT_TRUE(listed().isEmpty());
    l.which = NotExported;
    // The name JANEK stays in the request but no longer counts once operatorOnly is off.
    l.operatorOnly = false;
    l.dateKind = WholeSet;
    EXPECT_EQ(listed(), (QStringList{"2", "3"}));
}

TEST_F(BankExportRun, DeletingFromTheListFreesTheInvoices) {
    contractor(501, QStringLiteral("Hurtownia"));
    // The invoice carries the number of transfer 1, and the FADOPRZEL row below ties the same
    // invoice to that transfer; deleting the transfer must undo both.
    settlement(501, 1, QStringLiteral("FV/1"), QDate(2024, 5, 1), "100.00",
               {{QStringLiteral("NPRZEL"), QStringLiteral("P24/00001")},
                {QStringLiteral("DRUK_PRZEL"), QStringLiteral("T")}});
    insert(QStringLiteral("FADOPRZEL"), {{QStringLiteral("KLUCZ"), 1},
                                         {QStringLiteral("NPRZEL"), QStringLiteral("P24/00001")},
                                         {QStringLiteral("RO_PRZELEWU"), 1},
                                         {QStringLiteral("KOD"), 501},
                                         {QStringLiteral("ROBR"), 1},
                                         {QStringLiteral("NUMFAK"), QStringLiteral("FV/1")},
                                         {QStringLiteral("KWOTA"), testsupport::amount("100.00")}});
    ASSERT_TRUE(DeleteTransfer(dm().IBDatabaseZORV(), 1));
    // The invoice itself stays and just loses the transfer number, while its FADOPRZEL row goes
    // away completely.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, NPRZEL FROM ZAPLATY")), QStringList{"FV/1|"});
    EXPECT_TRUE(rows(QStringLiteral("SELECT NPRZEL FROM FADOPRZEL")).isEmpty());
    // The other two transfers are untouched.
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ FROM PRZELEWY ORDER BY KLUCZ")), (QStringList{"2", "3"}));
}

} // namespace
