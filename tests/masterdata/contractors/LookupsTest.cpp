// What the card takes from the tax-identification service (answered from
// files here) and the collection account generated from the code.
#include "core/params/Param.h"
#include "masterdata/ContractorLookups.h"
#include "platform/db/Statements.h"
#include "taxid/Library.h"
#include "tests/support/masterdata/MasterDataFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace masterdata;

namespace {

const QString Nip = QStringLiteral("1234563218");

// Answers the service calls from text files in a temporary folder and keeps contractor 10 open for
// editing, so a test can check both what an answer puts in the row and what reaches the database.
class Lookups : public mdtest::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        addContractor(10, QStringLiteral("ALFA"), QStringLiteral("Alfa"), Nip);
        // Known old values, so a case can show that an answer left a column alone. The row is
        // opened after this update and therefore carries them.
        exec(QStringLiteral("UPDATE KARTOD SET NAZWA3='stara', K_POCZTY='31-000' WHERE KOD=10"));
        library_ = std::make_unique<taxid::FileAnswerLibrary>(QStringLiteral("qvNIP.dll"), answers_.path());
        taxid::setNipLibrary(library_.get());
        md().OpenContractorEdit({QStringLiteral("KOD=10"), {}});
    }
    void TearDown() override {
        taxid::setNipLibrary(nullptr);
        MasterDataTest::TearDown();
    }
    // Stores the lines, joined by CRLF, in a file named after Nip inside a folder named after the
    // function. Opening for writing truncates, so a second answer for the same function replaces
    // the first, as happens with zRegon below.
    void answer(const char* function, const QStringList& lines) {
        QDir(answers_.path()).mkpath(QString::fromLatin1(function));
        QFile f(answers_.path() + u'/' + QString::fromLatin1(function) + u'/' + Nip + QStringLiteral(".txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    data::DataSet& row() { return md().IBTblKartod(); }
    QString value(const char* column) { return row().value(QString::fromLatin1(column)).toString(); }
    QStringList file(const QString& name) {
        QFile f(core::ParamStore().TempDir() + name);
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // Declared before library_ so that it is destroyed after it: the library was given this
    // folder's path.
    QTemporaryDir answers_;
    std::unique_ptr<taxid::FileAnswerLibrary> library_;
};

TEST_F(Lookups, AnswerLinesFillTheRow) {
    // Blocks of different letters show which slice lands where: characters 1 to 15 in NAZWA_SKR, 1
    // to 50 in NAZWA and 51 to 100 in NAZWA2.
    const QString longName = QString(50, u'A') + QString(50, u'B') + QString(20, u'C');
    struct Case {
        QStringList lines;
        std::vector<std::pair<const char*, QString>> expected;
        QString status;
    } cases[] = {
        {{QStringLiteral("NAZWA:") + longName},
         {{"NAZWA_SKR", QString(15, u'A')}, {"NAZWA", QString(50, u'A')}, {"NAZWA2", QString(50, u'B')}},
         {}},
        {{QStringLiteral("REGON:123456785")}, {{"REGON", QStringLiteral("123456785")}}, {}},
        {{QStringLiteral("ADRES:ul. Polna 5, 00-950 Warszawa")},
         {{"ULICA", QStringLiteral("ul. Polna 5")},
          {"K_POCZTY", QStringLiteral("00-950")},
          {"MIEJSCE", QStringLiteral("Warszawa")}},
         {}},
        {{QStringLiteral("SIEDZIBA:Rynek 1, 30-001 Kraków")},
         {{"ULICA", QStringLiteral("Rynek 1")},
          {"K_POCZTY", QStringLiteral("30-001")},
          {"MIEJSCE", QStringLiteral("Kraków")}},
         {}},
        // No postal code after the comma: the whole trimmed text is the town, the code stays.
        {{QStringLiteral("ADRES:Zielona 2,   Nowa Wieś  ")},
         {{"ULICA", QStringLiteral("Zielona 2")},
          {"K_POCZTY", QStringLiteral("31-000")},
          {"MIEJSCE", QStringLiteral("Nowa Wieś")}},
         {}},
        {{QStringLiteral("ADRES:Bez przecinka")},
         {{"MIEJSCE", QStringLiteral("Bez przecinka")}, {"ULICA", QStringLiteral("Długa")}},
         {}},
        {{QStringLiteral("DATAEND:null"), QStringLiteral("STATUSVAT:Czynny")},
         {{"NAZWA3", QStringLiteral("stara")}},
         QStringLiteral("STATUSVAT:Czynny")},
        {{QStringLiteral("DATAEND:2020-01-31"), QStringLiteral("DATAREJ:2001-05-02")},
         {{"NAZWA3", QStringLiteral("DATAEND:2020-01-31")}, {"UWAGI", QStringLiteral("DATAREJ:2001-05-02")}},
         {}},
    };
    for (const Case& c : cases) {
        // Drops the previous case's changes so that each case starts from the stored row;
        // TakeOverAnswer has to bring the data set into edit state itself.
        row().cancel();
        EXPECT_EQ(TakeOverAnswer(row(), c.lines), c.status) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(row().state(), data::DataSet::State::Edit);
        // An end date of null leaves NAZWA3 at "stara", whereas 2020-01-31 puts the whole DATAEND
        // line there.
        for (const auto& [column, expected] : c.expected)
            EXPECT_EQ(value(column), expected) << column << " of " << c.lines.join(u'|').toStdString();
    }
}

TEST_F(Lookups, TheRegistryFallsBackToTheWhiteListAndListsSeveralFirms) {
    answer("iNIP", {QStringLiteral("NAZWA:Z Białej Listy Sp. z o.o.")});
    // So short a registry answer is treated as a failure: the message is shown and the lines come
    // from iNIP instead.
    answer("zRegon", {QStringLiteral("NAZWA:krótko")});
    LookupAnswer a = FetchContractorData(Nip, QStringLiteral("GUS"));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Błąd, pobieram z Białej Listy")});
    EXPECT_EQ(a.lines, QStringList{QStringLiteral("NAZWA:Z Białej Listy Sp. z o.o.")});
    EXPECT_EQ(file(QStringLiteral("zGus.txt")).size(), 1);

    const QStringList two = {QStringLiteral("F1:Pierwsza firma z bardzo długą nazwą w rejestrze"),
                             QStringLiteral("NAZWA:Pierwsza"), QStringLiteral("requestId:GUS"),
                             QStringLiteral("F2:Druga firma z bardzo długą nazwą w rejestrze"),
                             QStringLiteral("NAZWA:Druga")};
    answer("zRegon", two);
    ui().clear();
    a = FetchContractorData(Nip, QStringLiteral("GUS"));
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(a.firms, (QStringList{QStringLiteral("Pierwsza firma z bardzo długą nazwą w rejestrze"),
                                    QStringLiteral("Druga firma z bardzo długą nazwą w rejestrze")}));
    EXPECT_EQ(LinesOfFirm(a.lines, 0), two.mid(0, 2));
    EXPECT_EQ(LinesOfFirm(a.lines, 1), two.mid(3));
    EXPECT_EQ(LinesOfFirm(a.lines, 2), two);

    // Other sources have no fall-back; an empty NIP asks nothing.
    ui().clear();
    a = FetchContractorData(Nip, QStringLiteral("CEIDG"));
    EXPECT_EQ(a.lines, two); // CEIDG is served by the registry, without a choice of firms
    EXPECT_TRUE(a.firms.isEmpty());
    EXPECT_FALSE(FetchContractorData(QString(), QStringLiteral("VIES")).ok);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Proszę wpisać NIP kontrahenta")});
}

TEST_F(Lookups, TheVatStatusIsAskedForForeignNumbersOnly) {
    QDir(answers_.path()).mkpath(QStringLiteral("statusUE"));
    // Written by hand because answer() names its file after Nip, and this case needs a number with
    // a country prefix.
    QFile f(answers_.path() + QStringLiteral("/statusUE/DE123456789.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("STATUSVAT:aktywny w VIES");
    f.close();
    EXPECT_EQ(VatStatus(QStringLiteral("DE123456789")), QStringLiteral("STATUSVAT:aktywny w VIES"));
    EXPECT_EQ(VatStatus(Nip), QString());
}

TEST_F(Lookups, WhiteListAccountsOfTwentySixCharactersAreStored) {
    // Of the accounts with 25, 26, 27 and 26 characters, the two with 26 are stored. The file
    // nip.txt still gets the answer in full: two heading lines and four accounts make six lines.
    answer("iNIP", {QStringLiteral("NIP:1234563218"), QStringLiteral("KONTA:"), QString(25, u'1'),
                    QString(26, u'2'), QString(27, u'3'), QString(26, u'4')});
    FetchWhiteListAccounts(10, Nip);
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(
        fb::readNames(dm().IBDatabaseZORV(), QStringLiteral("SELECT KONTO FROM BENEF_KD WHERE KOD=10 AND "
                                                            "NIP='1234563218' ORDER BY KONTO")),
        (QStringList{QString(26, u'2'), QString(26, u'4')}));
    EXPECT_EQ(file(QStringLiteral("nip.txt")).size(), 6);
}

TEST_F(Lookups, AnAnswerFileThatCannotBeWrittenIsReportedAndTheAccountsStillStored) {
    answer("iNIP", {QStringLiteral("NIP:1234563218"), QStringLiteral("KONTA:"), QString(26, u'2')});
    // A plain file stands where the temp folder's parent would be, so plik/temp cannot be created
    // and writing nip.txt fails.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    core::ParamStore().SetTempDir(folder() + QStringLiteral("plik/temp"));
    FetchWhiteListAccounts(10, Nip);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Nie można zapisać pliku ")));
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("nip.txt")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BENEF_KD WHERE KOD=10")).toInt(), 1);
}

TEST_F(Lookups, TheCollectionAccountIsMadeOnce) {
    // Spaces are dropped, the code is padded to 12 digits and two check digits go in front. They
    // agree with the IBAN rule for Poland: the 24 digits followed by 252100 leave 22 modulo 97,
    // and 98 - 22 = 76.
    EXPECT_EQ(CollectionAccount(QStringLiteral("1234 5678 0000"), 1234),
              QStringLiteral("76123456780000000000001234"));
    row().close();
    // The row is closed before the column is added and opened again after it, because a data set
    // opened earlier does not have VKONTO.
    exec(QStringLiteral("ALTER TABLE KARTOD ADD VKONTO VARCHAR(35)"));
    md().OpenContractorEdit({QStringLiteral("KOD=10"), {}});
    EXPECT_TRUE(GenerateCollectionAccount(row(), QStringLiteral("123456780000")));
    const QString made = value("VKONTO");
    EXPECT_EQ(made.mid(2), QStringLiteral("123456780000000000000010"));
    // An account already in the row is kept even when another bank number is passed; false says
    // that nothing was generated.
    EXPECT_FALSE(GenerateCollectionAccount(row(), QStringLiteral("999999990000")));
    EXPECT_EQ(value("VKONTO"), made);
}

} // namespace
