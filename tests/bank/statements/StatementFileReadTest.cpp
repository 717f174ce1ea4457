// Reading MT940 and text-layout statement files into a batch: the
// contractor of each operation, the lines booked straight to an account and
// their accounts, the work file of joined lines, and the text layouts.
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/StatementText.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

#include <QDir>
#include <QFile>

namespace banktest {
namespace {

using namespace bank::statements;

// Runs whole imports and compares the rows left in TEMP_WYCIAG. A test first writes the
// contractors, bank accounts and definitions it needs, then puts a statement file in place and
// calls readFile, which loads the definitions just before reading; a definition inserted later
// would not be seen. The reading sets the batch number, and booked and batchKey use it to find the
// rows again. Some tests switch installation options on, which TearDown takes back.
class StatementFileRead : public StatementTest {
protected:
    // The overrides are set through free functions and not held by the fixture, so left alone they
    // would reach the next test in the same process.
    void TearDown() override {
        core::clearProfileOverrides();
        StatementTest::TearDown();
    }
    // Batch 0 stands for no batch yet, so that one test can read a file without inheriting the
    // number of an earlier reading.
    bool readFile(const QString& path, int type) {
        import().path = path;
        import().fileType = type;
        import().batch = 0;
        import().LoadDefinitions();
        return import().ReadFile();
    }
    void definition(int typ, const char* tresc, const char* konto) {
        insert(QStringLiteral("DEFWYCIAGI"), {{QStringLiteral("TYP"), typ},
                                              {QStringLiteral("TRESC"), QString::fromUtf8(tresc)},
                                              {QStringLiteral("KONTO"), QString::fromUtf8(konto)}});
    }
    // "LP|KOD|STATUS|KONTO|TYTULEM" of the current batch.
    QStringList booked() {
        return table(QStringLiteral("SELECT * FROM TEMP_WYCIAG WHERE NR_PACZKI = :P"),
                     {"LP", "KOD", "STATUS", "KONTO", "TYTULEM"}, {{QStringLiteral("P"), import().batch}});
    }
    // Needs at least one stored line in the batch, because the row is used without asking whether
    // one was found. Call it after a reading that succeeded.
    QString batchKey() {
        return fb::readRow(db(),
                           QStringLiteral("SELECT FIRST 1 PLIKBANK FROM TEMP_WYCIAG WHERE NR_PACZKI = :P"),
                           {{QStringLiteral("P"), import().batch}})
            ->at(0)
            .toString();
    }
};

TEST_F(StatementFileRead, MarksDialectFindsContractorsAndMatchesInvoices) {
    contractor(7, QStringLiteral("ALFA"));
    item(7, 2, QStringLiteral("F0000012026"), d(3, 1), "150.00", "0", {{QStringLiteral("KONTO"), "201-7"}});
    ASSERT_TRUE(readFile(copyStatementFile(QStringLiteral("znaczniki.mt940")), Mt940File));
    EXPECT_EQ(lines(), (QStringList{"1|111|7|150.00|150.00|1|11112222333344445555666677|ALFA SA UL. DLUGA "
                                    "1|>00PRZELEW>20F0/000/012026",
                                    "2|222|0|40.50|0.00|0||BANK|>00OPLATA>20ZA PRZELEW"}));
    // Without the path option switched on, the key is the bare file name.
    EXPECT_EQ(batchKey(), QStringLiteral("znaczniki.mt940"));
}

TEST_F(StatementFileRead, LinesBookedToAnAccountTakeADefinitionsAccountOrTheDefault) {
    // Only "404-01", the part before the first ";", ends up in the line. The text in capitals must
    // match "okresowo" in the title.
    definition(3, "OKRESOWO", "404-01;402WN;");
    ASSERT_TRUE(readFile(copyStatementFile(QStringLiteral("typy.mt940")), Mt940File));
    EXPECT_EQ(booked(), (QStringList{"1|999999|1|404-01|Prowizja pobierana okresowo",
                                     "2|999999|1|139-001-000|Prowizja za dzień", "3|0|0||ZWROT NADPLATY",
                                     "4|999999|1|139-001-000|WYNAGRODZENIE ZA MARZEC",
                                     "5|999999|1|139-001-000|26M03VAT-7 DEKLARACJA"}));
}

TEST_F(StatementFileRead, KeywordAccountsUseTheInstallationsOwnValues) {
    core::setProfileOption(QStringLiteral("UsesKeywordBankAccounts"), true);
    core::ParamStore().SetCompanyNip(QStringLiteral("526-000-11-22"));
    insert(QStringLiteral("NASZBANK"),
           {{QStringLiteral("NR"), 1}, {QStringLiteral("KONTO"), "11 1122 2233"}});
    // The entry line holds a two-digit year; the zero padding keeps it at two digits for a year
    // such as 2005.
    const QString yy = QStringLiteral("%1").arg(year() % 100, 2, 10, QLatin1Char('0'));
    QStringList file = {
        ":61:" + yy + "03200320CN000000000010,00NTRF",
        QStringLiteral(":86:/TYPE/123/BENM/X/ACC/1111222233/OCMT/1,00/REMI/UTARG ZASILENIE"),
        ":61:" + yy + "03200320CN000000000020,00NTRF",
        QStringLiteral(":86:/TYPE/123/BENM/X/ACC/999/OCMT/1,00/REMI/DELEGACJA/IDC/5260001122"),
        ":61:" + yy + "03200320CN000000000030,00NTRF",
        QStringLiteral(":86:/TYPE/123/PROWIZJA/IDC/5260001122//"),
    };
    // On failure the messages shown to the user are printed, since they say why the file was
    // refused.
    ASSERT_TRUE(readFile(writeFile(QStringLiteral("slowa.mt940"), file), Mt940File))
        << ui().messages().join(u'\n').toStdString();
    // The firm's own account or tax number override the fee and give way to later keywords.
    EXPECT_EQ(booked(), (QStringList{"1|999999|1|140-00000|UTARG ZASILENIE",
                                     "2|999999|1|234-80000|DELEGACJA/IDC/5260001122",
                                     "3|999999|1|143-00000|PROWIZJA/IDC/5260001122"}));
}

TEST_F(StatementFileRead, CaretDialectLooksAnAccountWithCountryPrefixUpWithoutIt) {
    contractor(8, QStringLiteral("BETA"), QStringLiteral("2222222222"));
    // The answer is stored under the bare 26 digits while the file has "PL" in front of them.
    // Contractor 8 is found by the tax number only if the prefix is removed before asking.
    nipAnswer(QStringLiteral("22223333444455556666777788"), QStringLiteral("NIP:2222222222"));
    ASSERT_TRUE(readFile(copyStatementFile(QStringLiteral("daszki.mt940")), Mt940File));
    EXPECT_EQ(booked(), (QStringList{"1|8|2||ZAPLATA ZA FAKTURE"}));
}

TEST_F(StatementFileRead, TypeThreeKeyAndText) {
    ASSERT_TRUE(readFile(copyStatementFile(QStringLiteral("iso_1234567890.sta")), Mt940SecondFile));
    // For this type the key is not the file name: it is the digits in that name followed by "DB".
    EXPECT_EQ(batchKey(), QStringLiteral("1234567890DB"));
    // No contractor was written, so the line stays with code 0 and status 0 although its title
    // names an invoice.
    EXPECT_EQ(lines(), QStringList{"1|111|0|321.00|0.00|0|12345678901234567890123456|OMEGA SP|FAKTURA "
                                   "F0000052026"});
}

TEST_F(StatementFileRead, JoinedLinesGoThroughTheWorkstationsWorkFile) {
    // With this option the batch is keyed by the path instead of the bare file name, which the key
    // check below relies on.
    core::setProfileOption(QStringLiteral("KeysMt940ImportsByPath"), true);
    contractor(7, QStringLiteral("ALFA"));
    insert(QStringLiteral("BENEF"),
           {{QStringLiteral("KOD"), 7}, {QStringLiteral("RACHUNEK"), "11112222333344445555666677"}});
    const QString yy = QStringLiteral("%1").arg(year() % 100, 2, 10, QLatin1Char('0'));
    // The ":86:" field is spread over three lines. The blanks before "ZA TOWAR" are dropped when
    // the lines are joined, which gives "ZAPLATAZA TOWAR", while the blank inside the line stays.
    // The digits after ">31" are the account entered in BENEF, so contractor 7 is found.
    const QString path = writeFile(QStringLiteral("zawiniete.mt940"),
                                   {":61:" + yy + "03200320CN000000000150,00NTRF", ":86:020>20ZAPLATA",
                                    "  ZA TOWAR>3111112222333344445555666677", ">32ALFA SA"});
    ASSERT_TRUE(readFile(path, Mt940File));
    EXPECT_EQ(booked(), QStringList{"1|7|2||>20ZAPLATAZA TOWAR"});
    // The batch is the chosen file's, by its path.
    EXPECT_EQ(batchKey(), path.right(25));
    QFile work(QDir(core::ParamStore().TempDir()).filePath(QStringLiteral("xx.txt")));
    ASSERT_TRUE(work.open(QIODevice::ReadOnly));
    // The work file holds joined lines, each closed with CR LF, so four source lines become two.
    EXPECT_EQ(work.readAll(), (":61:" + yy +
                               "03200320CN000000000150,00NTRF\r\n:86:020>20ZAPLATAZA "
                               "TOWAR>3111112222333344445555666677>32ALFA SA\r\n")
                                  .toLatin1());
    // The work file belongs in the temporary folder; nothing may be written beside the user's own
    // file.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/xx.txt")));
}

TEST_F(StatementFileRead, TextLayouts) {
    contractor(7, QStringLiteral("ALFA"));
    contractor(8, QStringLiteral("BETA"));
    insert(QStringLiteral("BENEF"),
           {{QStringLiteral("KOD"), 7}, {QStringLiteral("RACHUNEK"), "22223333444455556666777788"}});
    insert(QStringLiteral("BENEF"),
           {{QStringLiteral("KOD"), 8}, {QStringLiteral("RACHUNEK"), "33334444555566667777888899"}});
    // Matches the name of the last operation. Its account belongs to contractor 8, yet the
    // definition wins and the line is booked to 404-02 with code 999999.
    definition(4, "BANK", "404-02");
    const QString path = writeFile(
        QStringLiteral("eksport.csv"),
        {"#SALDO#\"1000,00\"",
         "#OPERACJA#\"-120,50\" \"ZAPLATA\" \"GAMMA\" \"x\" \"20.03.2026\" \"44445555666677778888999900\"",
         "2026-03-21;PL22223333444455556666777788;250,00;CZYNSZ;BETA;", "linia bez układu",
         "\"22-03-2026\" \"22-03-2026\" \"x\" \"x\" \"x\" \"-15.00\" \"OPLATA\" \"BANK\" \"x\" \"x\" "
         "\"33334444555566667777888899\" \"x\""});
    ASSERT_TRUE(readFile(path, TextLayoutFile));
    // LP counts operations only: the balance line and the line in no known layout take no number,
    // so five source lines give 1 to 3.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_WYCIAG WHERE NR_PACZKI = :P"),
                    {"LP", "STRONA", "KWOTA", "KOD", "STATUS", "RACHUNEK", "KONTO"},
                    {{QStringLiteral("P"), import().batch}}),
              (QStringList{"1|222|120.50|0|0|44445555666677778888999900|",
                           "2|111|250.00|7|2|22223333444455556666777788|",
                           "3|222|15.00|999999|1|33334444555566667777888899|404-02"}));
    EXPECT_EQ(batchKey(), QStringLiteral("eksport.csv"));

    // Read once: neither reading again nor opening the window reads it a second time.
    const QStringList first = booked();
    // False means that nothing was read again.
    EXPECT_FALSE(import().Reread());
    import().batch = 0;
    import().Open();
    // The batch was set to 0 before Open, and booked looks rows up by the current batch. Equal
    // rows therefore show that Open found the earlier batch again and added no lines to it.
    EXPECT_EQ(booked(), first);
}

} // namespace
} // namespace banktest
