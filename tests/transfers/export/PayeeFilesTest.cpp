// The payees written as the banks' address books: the layout a typed code
// chooses, the account forms, the three line layouts and the file itself.

#include "transfers/export/PayeeFiles.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/transfers/printing/PrintingFixture.h"
#include "transfers/windows/fPrzelWK.h"
#include "ui/fNewWybZlisty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using namespace transfers::bankexport;

TEST(PayeeFileLayout, ChosenByTheTypedCode) {
    struct Case {
        const char* typed;
        bool tab;
        PayeeLayout layout;
    };
    // The cases fit one rule: the code has to be a non-empty, unbroken part of "124", so "14"
    // gives None although both digits occur. A 2 in it chooses Blank, 1 or 4 alone chooses Comma,
    // and the tab flag changes "4" but not "1".
    const Case cases[] = {
        {"", false, PayeeLayout::None},     {"3", false, PayeeLayout::None},
        {"5", false, PayeeLayout::None},    {"14", false, PayeeLayout::None},
        {"1", false, PayeeLayout::Comma},   {"4", false, PayeeLayout::Comma},
        {"4", true, PayeeLayout::Tab},      {"1", true, PayeeLayout::Comma},
        {"2", false, PayeeLayout::Blank},   {"24", true, PayeeLayout::Blank},
        {"124", false, PayeeLayout::Blank}, {"12", false, PayeeLayout::Blank},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PayeeLayoutOf(QString::fromLatin1(c.typed), c.tab), c.layout) << c.typed << c.tab;
}

TEST(PayeeFileLayout, AccountForms) {
    struct Case {
        QString account, full, code, shortAccount;
    };
    // In the first form the part before the dash is the sort code and the part after it the short
    // account; the full account is PL and the 24 digits, with no check digits added. The 26-digit
    // forms lose blanks, their short account has no PL, and their sort code is digits 3 to 10.
    const Case cases[] = {
        {QStringLiteral("10901014-0000071219812874"), QStringLiteral("PL109010140000071219812874"),
         QStringLiteral("10901014"), QStringLiteral("0000071219812874")},
        {QStringLiteral("61109010140000071219812874"), QStringLiteral("PL61109010140000071219812874"),
         QStringLiteral("10901014"), QStringLiteral("61109010140000071219812874")},
        {QStringLiteral("61 1090 1014 0000 0712 1981 2874"), QStringLiteral("PL61109010140000071219812874"),
         QStringLiteral("10901014"), QStringLiteral("61109010140000071219812874")},
        {QStringLiteral("PL61109010140000071219812874"), QStringLiteral("PL61109010140000071219812874"),
         QStringLiteral("10901014"), QStringLiteral("61109010140000071219812874")},
        {QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"), QStringLiteral("PL61109010140000071219812874"),
         QStringLiteral("10901014"), QStringLiteral("61109010140000071219812874")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PayeeFullAccount(c.account), c.full) << c.account.toStdString();
        EXPECT_EQ(PayeeShortAccount(c.account), c.shortAccount) << c.account.toStdString();
        EXPECT_EQ(PayeeBankCode(c.account), c.code) << c.account.toStdString();
    }
}

PayeeRow payee() {
    PayeeRow p;
    p.code = QStringLiteral("7");
    p.name = QStringLiteral("Hurtownia Łódź");
    p.name2 = QStringLiteral("Oddział");
    p.address = QStringLiteral("Piotrkowska 10");
    p.address2 = QStringLiteral("90-001 Łódź");
    p.account = QStringLiteral("61109010140000071219812874");
    // The comma matters for the comma layout, where it would split the field if it were kept.
    p.bankName = QStringLiteral("Bank, Zachodni");
    p.nip = QStringLiteral("7250001234");
    return p;
}

TEST(PayeeFileLayout, Lines) {
    const PayeeRow p = payee();
    // The quote is an argument: it goes around the text fields, while the 1 at each end stays
    // bare. The account is written whole and then as PL, 61, the sort code and the remaining 16
    // digits.
    EXPECT_EQ(
        PayeeTabLine(p, QStringLiteral("\""), false),
        QByteArray("1\t\"7\"\t\"Hurtownia Lodz\"\t\"Hurtownia Lodz Oddzial Piotrkowska 10 90-001 Lodz\"\t"
                   "\"PL61109010140000071219812874\"\t\"PL\"\t\"61\"\t\"10901014\"\t\"0000071219812874\"\t"
                   "\"7250001234\"\t1"));
    EXPECT_EQ(PayeeTabLine(p, QString(), false),
              QByteArray("1\t7\tHurtownia Lodz\tHurtownia Lodz Oddzial Piotrkowska 10 90-001 Lodz\t"
                         "PL61109010140000071219812874\tPL\t61\t10901014\t0000071219812874\t7250001234\t1"));

    // The names and the second address are padded to 30; the first address is not, and comes after
    // the second. The comma in the bank name becomes a blank, hence the two blanks before
    // Zachodni.
    const QByteArray comma = PayeeCommaLine(p, QStringLiteral("1"), false);
    EXPECT_EQ(comma, QByteArray("\"7\",\"Hurtownia Lodz                \",\"Oddzial                       \","
                                "\"90-001 Lodz                   \",\"Piotrkowska 10\",\"10901014\","
                                "\"61109010140000071219812874\",\"Bank  Zachodni\""));
    PayeeRow longName = p;
    longName.name = QString(40, u'N');
    longName.account = QStringLiteral("10901014-0000071219812874");
    const QList<QByteArray> f = PayeeCommaLine(longName, QStringLiteral("4"), false).split(',');
    EXPECT_EQ(f.value(1), QByteArray("\"") + QByteArray(30, 'N') + '"');
    EXPECT_EQ(f.value(5), QByteArray("\"10901014\""));
    EXPECT_EQ(f.value(6), QByteArray("\"10901014-0000071219812874\""));

    EXPECT_EQ(PayeeBlankLine(p, false),
              ("\"" + QByteArray("Hurtownia Lodz").leftJustified(35) + "\" \"" +
               QByteArray("Piotrkowska 10 90-001 Lodz").leftJustified(34) + "\" \"" +
               QByteArray("Piotrkowska 10").leftJustified(34) + "\" \" \" \"" +
               QByteArray("7250001234").leftJustified(34) + "\" \" \" \" \" \"" +
               QByteArray("Hurtownia Lodz").leftJustified(35) + "???" +
               QByteArray("Piotrkowska 10").leftJustified(35) + "???" +
               QByteArray("90-001 Lodz").leftJustified(35) + "\" \"N\""));
}

class PayeeFile : public printingtest::PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        QDir(folder()).mkpath(QStringLiteral("c"));
        core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("C:\\"),
                                          folder() + QStringLiteral("/c"));
        // Stored as 12 and then 7, so a file that starts with 7 shows a sort by number: the order
        // of insertion and a sort by text would both put 12 first.
        for (int kod : {12, 7})
            insert(QStringLiteral("BENEF"),
                   {{QStringLiteral("KOD"), kod},
                    {QStringLiteral("NAZWA"), QStringLiteral("Odbiorca %1").arg(kod)},
                    {QStringLiteral("ADRES"), QStringLiteral("Prosta 1")},
                    {QStringLiteral("KONTO"), QStringLiteral("61109010140000071219812874")},
                    {QStringLiteral("NIP"), QStringLiteral("7250001234")}});
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(PayeeFile, BlankLayoutWritesEveryPayee) {
    QString error;
    const std::optional<QString> path = PayeeFilePath(QStringLiteral("24"), {}, &error);
    ASSERT_TRUE(path) << error.toStdString();
    EXPECT_EQ(
        QFileInfo(*path).absoluteFilePath(),
        QFileInfo(core::ParamStore().ProgramDir() + QStringLiteral("/kartotek.adr")).absoluteFilePath());
    const PayeeFileResult result =
        WritePayeeFile(dm().IBDatabaseZORV(), QStringLiteral("24"), *path, nullptr);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QList<QByteArray> lines = read(*path).split('\n');
    // Each line ends in CR LF, so splitting at LF gives two lines with a CR left at the end and an
    // empty third part.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith("\"Odbiorca 7 ")) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(0).endsWith("\"N\"\r"));
    EXPECT_TRUE(lines.at(1).startsWith("\"Odbiorca 12 "));
    EXPECT_TRUE(lines.at(2).isEmpty());
    QFile::remove(*path);

    // Codes outside "124" write nothing.
    for (const char* code : {"3", "5"})
        EXPECT_FALSE(WritePayeeFile(dm().IBDatabaseZORV(), QString::fromLatin1(code), *path, nullptr).ok);
    EXPECT_FALSE(QFile::exists(*path));
}

TEST_F(PayeeFile, VtelFolderGoesThroughTheWorkstationMapping) {
    core::ParamStore().WriteValue(QStringLiteral("SciezkaVTEL"), QStringLiteral("C:\\VTEL"), core::KindString,
                                  core::ScopeGlobal);
    const std::optional<QString> path = PayeeFilePath(QStringLiteral("2"), {}, nullptr);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, folder() + QStringLiteral("/c/VTEL/kartotek.adr"));
    // SetUp makes just the folder c, so the export has to create VTEL in it.
    ASSERT_TRUE(WritePayeeFile(dm().IBDatabaseZORV(), QStringLiteral("2"), *path, nullptr).ok);
    EXPECT_TRUE(QFile::exists(*path));
}

TEST_F(PayeeFile, ChosenPayeesInTheTabLayout) {
    data::FieldFilter chosen;
    chosen.condition = QStringLiteral("KOD=:K1");
    chosen.params.append({QStringLiteral("K1"), fb::Value(12)});
    const QString path = folder() + QStringLiteral("/kartotek.txt");
    // This switch turns code "4" from the comma to the tab layout; the empty ApostrofKontrahenci
    // set below leaves the fields without quotes.
    core::setProfileValue(QStringLiteral("ExportsTabSeparatedPayeeFile"), 1);
    core::ParamStore().WriteValue(QStringLiteral("ApostrofKontrahenci"), QString(), core::KindString,
                                  core::ScopeGlobal);
    const PayeeFileResult result = WritePayeeFile(dm().IBDatabaseZORV(), QStringLiteral("4"), path, &chosen);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.payees, 1);
    // The tab file starts with an empty line. The payee has no second name, which leaves two
    // blanks before Prosta, while the missing second address leaves none at the end.
    EXPECT_EQ(read(path),
              QByteArray("\r\n1\t12\tOdbiorca 12\tOdbiorca 12  Prosta 1\tPL61109010140000071219812874\t"
                         "PL\t61\t10901014\t0000071219812874\t7250001234\t1\r\n"));
}

TEST_F(PayeeFile, AFileInTheFolderPathFailsCleanly) {
    QFile blocker(folder() + QStringLiteral("/c/VTEL"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder() + QStringLiteral("/c/VTEL/kartotek.adr");
    const PayeeFileResult result = WritePayeeFile(dm().IBDatabaseZORV(), QStringLiteral("2"), path, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // The blocker is the one entry left, so the failed export leaves no partial file beside it.
    EXPECT_EQ(QDir(folder() + QStringLiteral("/c")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"VTEL"});
}

TEST_F(PayeeFile, TheListWindowWritesTheChosenPayees) {
    // All choices start at 0, so the check near the end can tell if the window wrote one to the
    // table.
    run(QStringLiteral("UPDATE BENEF SET WYBOR=0"));
    transfers::TfmPrzelWK w(przelewy());
    // The answers are queued before the call, because ExportPayeeFile waits for its dialogs and
    // returns after they close.
    ui().answerInput(QStringLiteral("kontrah.txt"));
    ui().answerModal([](QDialog& d) {
        auto& list = static_cast<ui::TfmNewWybZlisty&>(d);
        data::DataSet& ds = *list.DBGrid11()->dataSet();
        // setMarked() works on the current row, so payee 12 has to be found first.
        EXPECT_TRUE(ds.locate(QStringLiteral("KOD"), {fb::Value(12)}));
        ds.setMarked(true);
        list.Wybierz();
        return static_cast<int>(QDialog::Accepted);
    });
    w.ExportPayeeFile(QStringLiteral("1"));
    // Both queued answers were used, so the name and the list were really asked for.
    EXPECT_EQ(ui().pendingReplies(), 0);
    const QString path = QDir::cleanPath(core::ParamStore().ProgramDir() + QStringLiteral("/kontrah.txt"));
    const QByteArray content = read(path);
    EXPECT_TRUE(content.startsWith("\"12\",\"Odbiorca 12")) << content.toStdString();
    EXPECT_EQ(content.count("\r\n"), 1);
    EXPECT_TRUE(ui().messages().contains(QStringLiteral("Utworzony został plik:") + path))
        << ui().messages().join(u'\n').toStdString();
    // The choice was kept in the dialog, not in the shared table.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT WYBOR FROM BENEF")), QStringList{"0"});
    EXPECT_EQ(transfers::bankexport::PayeeFileSetting(QStringLiteral("PlikDoBanku")),
              QStringLiteral("kontrah.txt"));
    // The file has to go, or the check after the cancelled export would find the one written here.
    QFile::remove(path);

    // Cancelling the name writes nothing.
    ui().answerInput(std::nullopt);
    w.ExportPayeeFile(QStringLiteral("4"));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
