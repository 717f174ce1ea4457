// The records of other tables that the contractor card edits: the
// correspondence address, notes, e-mail list, XML path, web-portal login and
// rights, and the bank accounts of the payee book.
#include "masterdata/ContractorSatellites.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"
#include "tests/support/masterdata/MasterDataFixture.h"

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

// Checks the reads and writes around one contractor against a test database in which contractor 10
// is entered before each test. A test prepares rows with plain SQL or through the function it
// tests, then reads them back by a second route, such as a direct query or the matching read
// function. Functions that work from the card, such as AddressFromRow and EnsurePayee, take the
// open edit data set, so OpenContractorEdit has to run before them. The tests share no rows: what
// one needs beyond contractor 10 it inserts or creates itself.
class Satellites : public mdtest::MasterDataTest {
protected:
    // The base set-up comes first because addContractor belongs to it and writes to its database.
    // Without contractor 10 the many "UPDATE KARTOD ... WHERE KOD=10" statements would match no
    // row and raise no error, and the tests would fail later for an unclear reason.
    void SetUp() override {
        MasterDataTest::SetUp();
        addContractor(10, QStringLiteral("ALFA"), QStringLiteral("Alfa"));
    }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    int count(const QString& sql) { return int(scalar(sql).toInt()); }
};

TEST_F(Satellites, InitialAddressTakesTheTownAsThePostOffice) {
    // POCZTA gets a value of its own, different from the town Kraków, so the result shows which of
    // the two ends up as the post office. The update must run before the card is opened, or the
    // edit row would hold the old values.
    exec(QStringLiteral(
        "UPDATE KARTOD SET NAZWA2='cd', K_POCZTY='30-001', POCZTA='Poczta Główna' WHERE KOD=10"));
    md().OpenContractorEdit({QStringLiteral("KOD=10"), {}});
    // Two fields are filled beforehand to show how the row merges into an existing address:
    // "stara" gives way to the town, while "notatka" survives in adres, because AddressFromRow
    // leaves that field as the user had it.
    CorrespondenceAddress current;
    current.adres = QStringLiteral("notatka");
    current.poczta = QStringLiteral("stara");
    const CorrespondenceAddress a = AddressFromRow(md().IBTblKartod(), current);
    EXPECT_EQ(a,
              (CorrespondenceAddress{QStringLiteral("Alfa"), QStringLiteral("cd"), QStringLiteral("30-001"),
                                     QStringLiteral("Kraków"), QStringLiteral("Kraków"),
                                     QStringLiteral("Długa"), QStringLiteral("notatka")}));
}

TEST_F(Satellites, TheAddressIsInsertedOnceThenUpdated) {
    // A contractor without a row in ADRESY reads as a default address, not as an error, so a
    // caller can compare or show it directly.
    EXPECT_EQ(ReadCorrespondenceAddress(db(), 10), CorrespondenceAddress{});
    // The second field stays empty, so the round trip also covers a blank value, which has to
    // compare equal after being read back.
    CorrespondenceAddress a{QStringLiteral("Alfa"),     {},
                            QStringLiteral("00-950"),   QStringLiteral("Warszawa"),
                            QStringLiteral("Warszawa"), QStringLiteral("Polna 5"),
                            QStringLiteral("piętro 2")};
    // The first pass meets no row and inserts, the second meets the row of the first and updates
    // it. A store that inserted each time would leave two rows and fail the count below.
    for (const char* town : {"Warszawa", "Radom"}) {
        a.miejsce = QString::fromLatin1(town);
        // StoreCorrespondenceAddress works inside a transaction given by the caller. It gets one
        // of its own here, finished before the read in the next line, which receives only the
        // database and not this transaction.
        fb::inOwnTransaction(db(), [&](fb::Transaction& tr) { StoreCorrespondenceAddress(db(), tr, 10, a); });
        EXPECT_EQ(ReadCorrespondenceAddress(db(), 10), a);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ADRESY WHERE KOD=10")), 1);
}

TEST_F(Satellites, NotesAreAddedChangedAndMarkedForInvoices) {
    ASSERT_TRUE(AddCustomerNote(db(), 10, QStringLiteral("Dzwonić przed dostawą")));
    // Changes to a note go by its own key, not by the contractor's code, since one contractor may
    // have several notes. Looking the key up by KOD is enough here because the test has added a
    // single note.
    const qint64 key = scalar(QStringLiteral("SELECT KLUCZ FROM INFO_OK WHERE KOD=10")).toInt();
    ASSERT_TRUE(ChangeCustomerNote(db(), key, QStringLiteral("Nie dzwonić")));
    ASSERT_TRUE(SetCustomerNoteShown(db(), key, true));
    const auto r =
        fb::readRow(db(), QStringLiteral("SELECT DATA, INFO_OK, OPERATOR, STATUS FROM INFO_OK WHERE KOD=10"));
    // The row is dereferenced below, so the test has to stop here if none was found.
    ASSERT_TRUE(r);
    // The test passes neither date nor operator to AddCustomerNote; both are filled in when the
    // note is stored.
    EXPECT_EQ((*r)[0].toDate(), QDate::currentDate());
    EXPECT_EQ((*r)[1].toString(), QStringLiteral("Nie dzwonić"));
    EXPECT_EQ((*r)[2].toString(), QStringLiteral("SYSDBA"));
    EXPECT_EQ((*r)[3].toInt(), 1);
}

TEST_F(Satellites, EmailListAndXmlPathAreStoredAsTypedAndFailuresReported) {
    // The apostrophe would end a quoted SQL literal, so this value passes only if it reaches the
    // server intact. The semicolon does not split it either: the read gives one string holding
    // both addresses.
    const QString list = QStringLiteral("biuro@alfa.pl;o'brien@alfa.pl");
    ASSERT_TRUE(StoreInvoiceEmails(db(), 10, list));
    EXPECT_EQ(ReadInvoiceEmails(db(), 10), QStringList{list});

    // Blanks at both ends are dropped, while backslashes and the apostrophe inside are kept.
    ASSERT_TRUE(StoreXmlPath(db(), 10, QStringLiteral("  C:\\XML\\O'Neil  ")));
    EXPECT_EQ(ReadXmlPath(db(), 10), QStringLiteral("C:\\XML\\O'Neil"));
    // A path of blanks is empty once trimmed, and it removes the row stored just before instead of
    // leaving one with an empty path.
    ASSERT_TRUE(StoreXmlPath(db(), 10, QStringLiteral("  ")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KARTOD_DOD WHERE KOD=10")), 0);

    // A path longer than its column is refused by the server, and the user is told.
    EXPECT_FALSE(StoreXmlPath(db(), 10, QString(120, u'x')));
    // Exactly one message also proves that the successful stores above reported nothing, since the
    // messages are not cleared in between.
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KARTOD_DOD WHERE KOD=10")), 0);
}

TEST_F(Satellites, AWebLoginMustBeAnAddressThatNoContractorsEmailHolds) {
    // WebLoginAcceptable is given no contractor code, so an e-mail in any contractor row can
    // refuse a login, even that of the contractor who asks for it.
    exec(QStringLiteral("UPDATE KARTOD SET EMAIL='zamowienia@beta.com.pl' WHERE KOD=10"));
    struct Case {
        const char* login;
        const char* password;
        bool ok;
    } cases[] = {
        {"jan@alfa.pl", "x", true},
        {"jan@alfa.pl", " ", false}, // no password
        {"jan.alfa.pl", "x", false}, // no "@"
        {"jan.k@alfa", "x", false},  // no "." after the "@"
        {"jan.k@alfa.pl", "x", true},
        {"jan@alfa.", "x", false},             // the first "." is the last character
        {"wienia@beta.com", "x", false},       // inside a contractor's e-mail
        {"ZAMOWIENIA@beta.com.pl", "x", true}, // letters of another case are another login
        {"%@beta.com.pl", "x", true},          // "%" is a character, not a pattern
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebLoginAcceptable(db(), QString::fromLatin1(c.login), QString::fromLatin1(c.password)),
                  c.ok)
            << c.login;
}

TEST_F(Satellites, WebRightsAreAddedForAGroupAndStoredAsChosen) {
    exec(QStringLiteral(
        "CREATE TABLE LIBUPR (ID_LIBUPR SMALLINT NOT NULL PRIMARY KEY, NAZWA_LIBUPR VARCHAR(60) NOT "
        "NULL, OPIS_LIBUPR VARCHAR(100) NOT NULL, TYPG_LIBUPR SMALLINT, TYPP_LIBUPR SMALLINT, "
        "COLG_LIBUPR VARCHAR(60) NOT NULL, LP_LIBUPR SMALLINT)"));
    // Holds the values offered for a right, tied to LIBUPR by POWLIB_INSELUPR.
    exec(QStringLiteral(
        "CREATE TABLE INSELUPR (ID_INSELUPR INTEGER NOT NULL PRIMARY KEY, POWLIB_INSELUPR INTEGER "
        "NOT NULL, OPIS_INSELUPR VARCHAR(200), VAL_INSELUPR SMALLINT, LP_INSELUPR SMALLINT)"));
    // VAL_KTODGK is text because one column has to hold "true" and "false" as well as numbers such
    // as "5".
    exec(QStringLiteral(
        "CREATE TABLE UPR_KTODGK (ID_KTODGK INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
        "POWUSGK_KTODGK INTEGER, POWLIB_KTODGK INTEGER, VAL_KTODGK VARCHAR(10) NOT NULL)"));
    // Rights 1 and 2 are the ones a contractor should receive. Their LP_LIBUPR values run against
    // their keys, 2 for right 1 and 1 for right 2, so the order of the list shows which column
    // sorts it.
    exec(QStringLiteral("INSERT INTO LIBUPR VALUES (1, 'Ceny', 'Widzi ceny', 2, 1, 'CENY', 2)"));
    exec(QStringLiteral("INSERT INTO LIBUPR VALUES (2, 'Rabat', 'Poziom rabatu', 2, 2, 'RABAT', 1)"));
    // Has the same types as right 1 but a blank COLG_LIBUPR, which is enough to leave it out.
    exec(QStringLiteral("INSERT INTO LIBUPR VALUES (3, 'Bez kolumny', 'x', 2, 1, ' ', 3)"));
    // Left out because of TYPG_LIBUPR 1, where the granted rights have 2.
    exec(QStringLiteral("INSERT INTO LIBUPR VALUES (4, 'Operatora', 'x', 1, 1, 'OP', 4)"));
    exec(QStringLiteral("INSERT INTO INSELUPR VALUES (1, 2, 'Brak', 0, 1)"));
    exec(QStringLiteral("INSERT INTO INSELUPR VALUES (2, 2, 'Pięć', 5, 2)"));
    exec(QStringLiteral("INSERT INTO INSELUPR VALUES (3, 2, 'Dziesięć', 10, 3)"));

    // A contractor outside any group gets none.
    exec(QStringLiteral("UPDATE KARTOD SET GRUPA='0' WHERE KOD=10"));
    AddMissingWebRights(db(), 10, QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UPR_KTODGK")), 0);

    // KARTOD still holds group "0" for this contractor, so the rights added here show that the
    // group passed in decides, not the stored one.
    AddMissingWebRights(db(), 10, QStringLiteral("G1"));
    AddMissingWebRights(db(), 10, QStringLiteral("G1")); // the second run adds nothing
    fb::Transaction tr(db(), fb::ReadOnlyOptions());
    data::DataSet rights;
    OpenWebRights(rights, tr, 10);
    QStringList listed;
    for (rights.first(); !rights.eof(); rights.next())
        listed << rights.value(QStringLiteral("NAZWA_LIBUPR")).toString() + u'=' +
                      rights.value(QStringLiteral("PARAMETRY")).toString();
    // Rabat comes first by its LP_LIBUPR of 1. It starts at 5, neither the 0 of the first offered
    // value nor the 10 of the last, and the yes/no right starts at "false". A second copy from the
    // repeated call would show up here as well.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Rabat=5"), QStringLiteral("Ceny=false")}));

    EXPECT_EQ(RightDescriptions(db(), 2),
              (QStringList{QStringLiteral("Brak"), QStringLiteral("Pięć"), QStringLiteral("Dziesięć")}));
    EXPECT_EQ(RightValueByDescription(db(), 2, QStringLiteral("Dziesięć")), QStringLiteral("10"));
    // Only the two words are flipped. Any other value comes back unchanged, so a numeric right
    // such as "5" survives a toggle.
    EXPECT_EQ(ToggledRightValue(QStringLiteral("false")), QStringLiteral("true"));
    EXPECT_EQ(ToggledRightValue(QStringLiteral("true")), QStringLiteral("false"));
    EXPECT_EQ(ToggledRightValue(QStringLiteral("5")), QStringLiteral("5"));

    const qint64 key =
        scalar(QStringLiteral("SELECT ID_KTODGK FROM UPR_KTODGK WHERE POWLIB_KTODGK=1")).toInt();
    // The text is stored as given, without comparing it with the values offered for the right; the
    // apostrophe shows that it is not pasted into the statement.
    ASSERT_TRUE(StoreWebRight(db(), key, QStringLiteral("d'Artagnan")));
    EXPECT_EQ(text(QStringLiteral("SELECT VAL_KTODGK FROM UPR_KTODGK WHERE POWLIB_KTODGK=1")),
              QStringLiteral("d'Artagnan"));
}

TEST_F(Satellites, BankAccountsAreListedOnceAndTheMainOneCanChange) {
    exec(QStringLiteral(
        "INSERT INTO BENEF (KOD, NAZWA, KONTO, NAZWABANKU) VALUES (10, 'Alfa', '111', 'Bank A')"));
    // Account 111 stands in both BENEF and BENEF_KD, so contractor 10 has three rows for two
    // accounts, and the list has to merge them.
    exec(QStringLiteral("INSERT INTO BENEF_KD (KOD, KONTO, NAZWABANKU) VALUES (10, '111', 'Bank A')"));
    exec(QStringLiteral("INSERT INTO BENEF_KD (KOD, KONTO, NAZWABANKU) VALUES (10, '222', 'Bank B')"));
    // Belongs to contractor 11 and must not appear in the list of 10.
    exec(QStringLiteral("INSERT INTO BENEF_KD (KOD, KONTO, NAZWABANKU) VALUES (11, '333', 'Bank C')"));
    QStringList accounts;
    for (const BankAccount& a : ContractorBankAccounts(db(), 10))
        accounts << a.account + u' ' + a.bank;
    EXPECT_EQ(accounts, (QStringList{QStringLiteral("111 Bank A"), QStringLiteral("222 Bank B")}));

    ASSERT_TRUE(SetMainBankAccount(db(), 10, QStringLiteral("222")));
    EXPECT_EQ(MainBankAccount(db(), 10).account, QStringLiteral("222"));
    // Contractor 11 has an account in BENEF_KD but no row in BENEF. The main account is read from
    // BENEF alone, so the answer is empty rather than 333.
    EXPECT_EQ(MainBankAccount(db(), 11).account, QString());
}

TEST_F(Satellites, ThePayeeRowIsMadeFromTheCardOnlyWhenMissing) {
    md().OpenContractorEdit({QStringLiteral("KOD=10"), {}});
    EnsurePayee(db(), md().IBTblKartod());
    const auto r = fb::readRow(db(), QStringLiteral("SELECT NAZWA, ADRES_CD FROM BENEF WHERE KOD=10"));
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0].toString(), QStringLiteral("Alfa"));
    // The payee's address is one column joined from the card's street and house number.
    EXPECT_EQ((*r)[1].toString(), QStringLiteral("Długa 5"));
    // The changed name makes an overwrite visible: if the second EnsurePayee wrote the row again,
    // the name would return to "Alfa".
    exec(QStringLiteral("UPDATE BENEF SET NAZWA='Inna' WHERE KOD=10"));
    EnsurePayee(db(), md().IBTblKartod());
    EXPECT_EQ(text(QStringLiteral("SELECT NAZWA FROM BENEF WHERE KOD=10")), QStringLiteral("Inna"));
}

// Farmer contracts: a new row goes under the contractor's code, a change of
// the contract date finds the row by its old date, a deletion touches no other
// contractor's contract of the same date.
TEST_F(Satellites, FarmerContractsAreWrittenUnderTheContractorsCodeAndOldDate) {
    addContractor(11, QStringLiteral("BETA"), QStringLiteral("Beta"));
    // Has the same date as the contract added below, so a search by date without the contractor's
    // code would hit this row too.
    exec(QStringLiteral("INSERT INTO UMOWY_RR (KOD,DATA_UMOWY,NR_UMOWY) VALUES (11,'2024-03-01','OBCA')"));
    data::DataSet ds;
    fb::Transaction tr(db());
    OpenFarmerContracts(ds, tr, 10);
    EXPECT_TRUE(ds.isEmpty());
    // The test never sets KOD on the new row. The query by KOD=10 further down finds it only
    // because OpenFarmerContracts supplies the code.
    ds.append();
    ds.setValue(QStringLiteral("DATA_UMOWY"), fb::Value(QDate(2024, 3, 1)));
    ds.setValue(QStringLiteral("NR_UMOWY"), fb::Value(QStringLiteral("U/1")));
    ds.post();
    // In the table the row still has 2024-03-01 while the edited row is to hold 2024-04-02. The
    // update has to search by the first, since no row has the second yet.
    ds.edit();
    ds.setValue(QStringLiteral("DATA_UMOWY"), fb::Value(QDate(2024, 4, 2)));
    ds.post();
    // Makes the rows visible to the check below but keeps the transaction usable, so the list can
    // be opened in it again.
    tr.commitRetaining();
    EXPECT_EQ(text(QStringLiteral("SELECT NR_UMOWY FROM UMOWY_RR WHERE KOD=10 AND DATA_UMOWY='2024-04-02'")),
              QStringLiteral("U/1"));
    OpenFarmerContracts(ds, tr, 10);
    ASSERT_FALSE(ds.isEmpty());
    ds.remove();
    tr.commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM UMOWY_RR WHERE KOD=10")).toInt(), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT NR_UMOWY FROM UMOWY_RR WHERE KOD=11")), QStringLiteral("OBCA"));
}

// The card's contract grid writes each row as it is posted or deleted: no
// commit of the caller's, and no writing transaction left open.
TEST_F(Satellites, FarmerContractsInTheirOwnListCommitEachRowAtOnce) {
    // The number is compared with a starting value instead of zero, because the fixture may hold
    // writing transactions of its own.
    const int writingBefore = writingTransactions();
    data::OwnedList list(db());
    OpenFarmerContracts(list, 10);
    // A reference into the list, valid only as long as the list itself lives.
    data::DataSet& ds = list.dataSet();
    ds.append();
    ds.setValue(QStringLiteral("DATA_UMOWY"), fb::Value(QDate(2024, 3, 1)));
    ds.setValue(QStringLiteral("NR_UMOWY"), fb::Value(QStringLiteral("U/2")));
    ds.post();
    // Nothing has been committed by the test at this point, so the row is found only if post() has
    // already done so.
    EXPECT_EQ(text(QStringLiteral("SELECT NR_UMOWY FROM UMOWY_RR WHERE KOD=10")), QStringLiteral("U/2"));
    EXPECT_EQ(writingTransactions(), writingBefore);
    // The row just posted is still the current one, so it can be deleted without being searched
    // for.
    ds.remove();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM UMOWY_RR WHERE KOD=10")).toInt(), 0);
    EXPECT_EQ(writingTransactions(), writingBefore);
}

} // namespace
