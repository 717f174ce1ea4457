// Reading an Elixir statement file into a batch: which lines become
// operations and how their fields are read, split-payment lines, the
// semicolon layout of direct booking, the other-month question, reading a
// file again, a posted batch and a broken line.
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/StatementText.h"
#include "core/params/InstallationProfile.h"

using core::Answer;

namespace banktest {
namespace {

// Both accounts are written the way the reader stores them: 26 digits, with no PL and no blanks.
// They can therefore stand unchanged in expected rows and in the tables that a read looks up.
const QString kAccount = QStringLiteral("12345678901234567890123456");
const QString kVatAccount = QStringLiteral("99888877776666555544443333");

// The header, the 333 line and the 999 line are passed over without a message, and the two
// operations are still numbered 1 and 2 without a gap. The first account comes with blanks and the
// second with PL, and both end as the same 26 digits. A comma inside the quoted title stays, while
// the | marks in names and titles vanish.
TEST_F(StatementTest, ElixirLinesAreReadFieldByField) {
    const QString path =
        writeFile(QStringLiteral("Elixir_01.txt"),
                  {QStringLiteral("NAGLOWEK,20240101,0"),
                   elixir("111", d(3, 5), "12345", QStringLiteral("12 3456 7890 1234 5678 9012 3456"),
                          QStringLiteral("ALFA|SPÓŁKA"), QStringLiteral("ZAPŁATA, ZA|FAKTURĘ")),
                   QStringLiteral("333,20240101,100,1,0,\"\",\"\",\"\",\"\",0,0,\"\""),
                   elixir("222", d(3, 6), "100", QStringLiteral("PL") + kAccount, QStringLiteral("BETA"),
                          QStringLiteral("CZYNSZ")),
                   QStringLiteral("999,KONIEC")});
    ASSERT_TRUE(readElixir(path));
    // A batch number above 0 means that a batch exists; 0 is what an opening without one leaves.
    EXPECT_GT(import().batch, 0);
    EXPECT_EQ(lines(),
              (QStringList{"1|111|0|123.45|0.00|0|12345678901234567890123456|ALFASPÓŁKA|ZAPŁATA, ZAFAKTURĘ",
                           "2|222|0|1.00|0.00|0|12345678901234567890123456|BETA|CZYNSZ"}));
    // PLIKBANK holds the key of the file rather than its path. For Elixir_01.txt, 13 characters
    // long, the last 12 give lixir_01.txt. DATA is the statement's own date, 20 March, and
    // DATA_WPLATY the date in the line, 5 March.
    EXPECT_EQ(table(QStringLiteral("SELECT DISTINCT PLIKBANK, NR_WYCIAGU, DATA, DATA_WPLATY FROM TEMP_WYCIAG "
                                   "WHERE LP = 1"),
                    {"PLIKBANK", "NR_WYCIAGU", "DATA", "DATA_WPLATY"}),
              QStringList{path.right(12) + u'|' + QStringLiteral("WB 7|") + d(3, 20).toString(Qt::ISODate) +
                          u'|' + d(3, 5).toString(Qt::ISODate)});
    EXPECT_TRUE(ui().messages().isEmpty());
}

// Both lines carry the same title and the same 123.45, so only the account can tell them apart. On
// the register's VAT account the amount becomes the 23,45 taken from /VAT/ and the title is
// replaced; the supplier's line keeps its full amount and its title.
TEST_F(StatementTest, SplitPaymentToTheRegistersVatAccountBecomesAVatTransfer) {
    // The VAT account is reached in two steps: the register's row names register 9 in REJ_VAT, and
    // the NASZBANK row of register 9 holds the account. Both rows must exist before Open() below,
    // which looks the account up.
    insert(QStringLiteral("REJESTRY"), {{QStringLiteral("REJ"), kRegister}, {QStringLiteral("REJ_VAT"), 9}});
    insert(
        QStringLiteral("NASZBANK"),
        {{QStringLiteral("NR"), 1}, {QStringLiteral("REJESTR"), 9}, {QStringLiteral("KONTO"), kVatAccount}});
    const QString title = QStringLiteral("/VAT/23,45/IDC/1234567890/INV/FV 1/TXT/MPP");
    const QString path =
        writeFile(QStringLiteral("Elixir_02.txt"),
                  {elixir("222", d(3, 5), "12345", kVatAccount, QStringLiteral("URZĄD"), title),
                   elixir("222", d(3, 5), "12345", kAccount, QStringLiteral("DOSTAWCA"), title)});
    import().Open(); // finds the VAT account; no batch yet, the path is not set
    ASSERT_TRUE(readElixir(path));
    EXPECT_EQ(lines(), (QStringList{"1|222|0|23.45|0.00|0|" + kVatAccount + "|URZĄD|Przeksięgowanie VAT MPP",
                                    "2|222|0|123.45|0.00|0|" + kAccount + "|DOSTAWCA|" + title}));
}

// Direct booking switches the same read call to the semicolon layout. MA becomes side 111 and WN
// side 222, the name is joined from two neighbouring fields, and the amount is in złoty with a
// decimal comma, so 1 234,56 gives 1234.56 once its blank is dropped.
TEST_F(StatementTest, SemicolonLayoutUnderDirectBooking) {
    // The option has to be set before the read, because it decides both the line layout and the
    // length of the file key.
    core::setProfileOption(QStringLiteral("DirectStatementBooking"), true);
    contractor(5, QStringLiteral("GAMMA"));
    // The individual collection accounts, which this template's profile leaves out.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'KARTOD' "
                              "AND RDB$FIELD_NAME = 'VKONTO'"))
            .toInt() == 0)
        exec(QStringLiteral("ALTER TABLE KARTOD ADD VKONTO VARCHAR(35)"));
    // Both lines of the file carry this account, yet only the MA line is expected to get
    // contractor 5. The WN line keeps 0, which shows that the collection account is looked up for
    // money in alone.
    exec(QStringLiteral("UPDATE KARTOD SET VKONTO = '") + kAccount + QStringLiteral("' WHERE KOD = 5"));
    const QString date = d(3, 7).toString(QStringLiteral("yyyy-MM-dd"));
    // The apostrophe before GAMMA has no partner. It must not hold the following semicolons
    // together as a quoted field would, and it is dropped from the name.
    const QString path =
        writeFile(QStringLiteral("wyciag_marzec.csv"),
                  {QStringLiteral("x;%1;;;;'%2';1 234,56;MA;;'GAMMA;SP;;;Wpłata czynszu").arg(date, kAccount),
                   QStringLiteral("x;%1;;;;%2;10,00;WN;;DELTA;SA;;;Opłata").arg(date, kAccount)});
    ASSERT_TRUE(readElixir(path));
    // Money in finds the contractor by the collection account; every line is ready.
    EXPECT_EQ(lines(), (QStringList{"1|111|5|1234.56|0.00|1|" + kAccount + "|GAMMA SP|Wpłata czynszu",
                                    "2|222|0|10.00|0.00|1|" + kAccount + "|DELTA SA|Opłata"}));
    // Under direct booking the key may be 30 characters long, so this 17-character name is stored
    // whole. The 12 characters of the ordinary Elixir key would have left g_marzec.csv.
    EXPECT_EQ(scalar(QStringLiteral("SELECT FIRST 1 PLIKBANK FROM TEMP_WYCIAG")).toString(),
              QStringLiteral("wyciag_marzec.csv"));
}

// March is the active month here, and 31 March still belongs to it. The answer is given before
// each read that needs it: Yes means stop and makes the read return false, No means go on.
TEST_F(StatementTest, OtherMonthQuestionStopsOrGoesOnWithoutAskingAgain) {
    const QString path =
        writeFile(QStringLiteral("Elixir_03.txt"),
                  {elixir("111", d(3, 5), "100", kAccount, QStringLiteral("A"), QStringLiteral("T1")),
                   elixir("111", d(3, 6), "200", kAccount, QStringLiteral("B"), QStringLiteral("T2")),
                   elixir("111", d(3, 31), "300", kAccount, QStringLiteral("C"), QStringLiteral("T3"))});
    ASSERT_TRUE(readElixir(path));
    const int batch = import().batch;
    // This snapshot is what the refused read is measured against, so its size is asserted first;
    // two empty lists would also compare equal.
    const QStringList before = lines();
    ASSERT_EQ(before.size(), 3);
    ui().clear();
    // A second file of the same key: Yes leaves the earlier batch as it was.
    ui().answer(Answer::Yes);
    // The file is overwritten under the same name, so its key leads to the batch already read.
    // That makes this a replacement which is stopped, not a first read.
    writeFile(QStringLiteral("Elixir_03.txt"),
              {elixir("111", d(2, 27), "900", kAccount, QStringLiteral("X"), QStringLiteral("T9"))});
    EXPECT_FALSE(readElixir(path));
    import().batch = batch;
    // The three old lines are still there, so stopping at the question must not leave the batch
    // emptied or half replaced.
    EXPECT_EQ(lines(), before);
    // The question names the full path and the date that lies outside the month, written as
    // dd.MM.yyyy.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Plik ") + path +
                          QStringLiteral("\nzawiera dane nie z aktywnego miesiąca (") +
                          d(2, 27).toString(QStringLiteral("dd.MM.yyyy")) +
                          QStringLiteral(")\nCzy przerwać doczytywanie ?")});

    // No keeps every line and asks no more.
    ui().clear();
    // Two lines lie outside March, one before and one after it, so a question asked per line would
    // show up as a count of 2 below.
    writeFile(QStringLiteral("Elixir_03.txt"),
              {elixir("111", d(2, 27), "100", kAccount, QStringLiteral("A"), QStringLiteral("T1")),
               elixir("111", d(4, 1), "200", kAccount, QStringLiteral("B"), QStringLiteral("T2"))});
    ui().answer(Answer::No);
    ASSERT_TRUE(readElixir(path));
    EXPECT_EQ(import().batch, batch);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).size(), 1);
    // Two lines instead of the former three, under an unchanged batch number: the accepted read
    // replaced the old content and did not add to it.
    EXPECT_EQ(lines().size(), 2);
}

// The invoice is open for 100.00. The first read allocates all of it and leaves 0.00; the second
// file pays only 40.00, so 60.00 must remain. That result is possible only if the first allocation
// is given back before the new lines are matched.
TEST_F(StatementTest, ReadingAgainReplacesLinesAndAllocationsUnderTheSameBatch) {
    contractor(7, QStringLiteral("ALFA"));
    // This row ties the sender's account to contractor 7. Without it the lines would have no
    // contractor whose open items could be searched.
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("RACHUNEK"), kAccount}});
    item(7, 2, QStringLiteral("F0123456789"), d(3, 1), "100.00", "0", {{QStringLiteral("KONTO"), "201-7"}});
    const QString path = writeFile(QStringLiteral("Elixir_04.txt"),
                                   {elixir("111", d(3, 5), "10000", kAccount, QStringLiteral("ALFA"),
                                           QStringLiteral("FV F0123456789"))});
    ASSERT_TRUE(readElixir(path));
    const int batch = import().batch;
    EXPECT_EQ(allocations(), QStringList{"1|F0123456789|100.00|0.00|201-7"});

    writeFile(
        QStringLiteral("Elixir_04.txt"),
        {elixir("111", d(3, 5), "500", kAccount, QStringLiteral("ALFA"), QStringLiteral("ZALICZKA")),
         elixir("111", d(3, 6), "4000", kAccount, QStringLiteral("ALFA"), QStringLiteral("F0123456789"))});
    ASSERT_TRUE(readElixir(path));
    EXPECT_EQ(import().batch, batch);
    // The advance of 5.00 names no invoice, so it has nothing allocated and status 2. The second
    // line is covered in full, 40.00 of 40.00, and has status 1.
    EXPECT_EQ(lines(), (QStringList{"1|111|7|5.00|0.00|2|" + kAccount + "|ALFA|ZALICZKA",
                                    "2|111|7|40.00|40.00|1|" + kAccount + "|ALFA|F0123456789"}));
    EXPECT_EQ(allocations(), QStringList{"2|F0123456789|40.00|60.00|201-7"});
    // The count is taken over the whole table, not one batch, so an allocation left behind by the
    // first read would be seen here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_FADOWYCIAGU")).toInt(), 1);
}

// Reading the file, rereading the batch and deleting by file key must each refuse a posted batch
// with the same message and leave its lines alone.
TEST_F(StatementTest, APostedBatchIsNeitherReadAgainNorDeleted) {
    const QString path =
        writeFile(QStringLiteral("Elixir_05.txt"),
                  {elixir("111", d(3, 5), "100", kAccount, QStringLiteral("A"), QStringLiteral("T1")),
                   elixir("111", d(3, 5), "200", kAccount, QStringLiteral("B"), QStringLiteral("T2"))});
    ASSERT_TRUE(readElixir(path));
    const int batch = import().batch;
    // Status 3 marks a line as posted. Only the second of two lines gets it, so a single posted
    // line is enough to lock the whole batch.
    exec(QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS = 3 WHERE LP = 2"));
    const QStringList before = lines();
    ui().clear();
    EXPECT_FALSE(readElixir(path));
    import().batch = batch;
    EXPECT_FALSE(import().Reread());
    EXPECT_FALSE(import().DeleteReadData(path.right(12)));
    // The list holds three copies of the message, one for each refused call, which also rules out
    // a second message from one of them.
    EXPECT_EQ(ui().messages(), QStringList(3, QStringLiteral("Ten wyciąg był już zaksięgowany!")));
    EXPECT_EQ(lines(), before);
}

// Each broken line has a letter O where a zero belongs, once in the date and once in the amount.
// The second uses a date within the month, so that the amount is what fails.
TEST_F(StatementTest, ABrokenDateOrAmountStopsTheReadingNamingTheLine) {
    for (const QString& broken : {QStringLiteral("111,2024O305,100,1,0,\"\",\"\",\"\",\"\",0,0,\"\""),
                                  QStringLiteral("111,%1,1O0,1,0,\"\",\"\",\"\",\"\",0,0,\"\"")
                                      .arg(d(3, 5).toString(QStringLiteral("yyyyMMdd")))}) {
        SCOPED_TRACE(broken.toStdString());
        ui().clear();
        const QString path = writeFile(
            QStringLiteral("Elixir_06.txt"),
            {elixir("111", d(3, 5), "100", kAccount, QStringLiteral("A"), QStringLiteral("T1")), broken});
        EXPECT_FALSE(readElixir(path));
        ASSERT_EQ(ui().messages().size(), 1);
        EXPECT_TRUE(
            ui().messages().first().startsWith(QStringLiteral("Błędne dane w wierszu 2 pliku ") + path));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WYCIAG")).toInt(), 0);
    }
}

// Amounts no reader can hold: each line is Bad, nothing is thrown, and a file
// holding one is read into nothing. Digits of other scripts cannot come from
// a Windows-1250 file, so they are tried on the line alone.
TEST_F(StatementTest, AmountsNoReaderCanHoldMakeTheLineBad) {
    using bank::statements::LineRead;
    // An empty string skips a layout, whereas a single blank is a real case, the amount field with
    // nothing in it.
    struct Case {
        const char* what;
        QString elixir;    // the grosze of an Elixir money-in line; empty: not tried
        QString semicolon; // the amount of a semicolon line; empty: not tried
        bool inFile;       // Windows-1250 can carry it
    };
    // The two 19-digit values overflow differently. The Elixir one is already above the signed
    // 64-bit limit of 9223372036854775807. The semicolon one is below it, but passes it when złoty
    // are turned into grosze by multiplying by 100. The digits of other scripts count as digits
    // for QChar::isDigit, so a check built on that alone would let them through.
    const Case cases[] = {
        {"19 digits", QStringLiteral("9999999999999999999"), QStringLiteral("1234567890123456789"), true},
        {"full-width digits", QStringLiteral("\uFF11\uFF12\uFF13\uFF14\uFF15"),
         QStringLiteral("\uFF11\uFF12\uFF13,\uFF14\uFF15"), false},
        {"Arabic-Indic digits", QStringLiteral("\u0661\u0662\u0663"), QStringLiteral("\u0661\u0662,\u0663"),
         false},
        {"signed money in", QStringLiteral("-12345"), QString(), true},
        {"plus sign", QStringLiteral("+12345"), QString(), true},
        {"empty amount", QStringLiteral(" "), QStringLiteral(" "), true},
        {"quotes inside", QStringLiteral("1\"2\"3"), QStringLiteral("1\"2\"3,00"), true},
    };
    const QString date = d(3, 7).toString(QStringLiteral("yyyy-MM-dd"));
    const auto semicolonLine = [&](const QString& amount) {
        return QStringLiteral("x;%1;;;;%2;%3;MA;;GAMMA;SP;;;Wpłata").arg(date, kAccount, amount);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool direct : {false, true}) {
            const QString amount = direct ? c.semicolon : c.elixir;
            if (amount.isEmpty()) continue;
            SCOPED_TRACE(direct ? "semicolon" : "Elixir");
            // The helper is given the amount 0 only as a mark. The text ,0,1,0, is then found and
            // its first field exchanged for the raw amount, so the rest of the line stays well
            // formed.
            const QString bad =
                direct ? semicolonLine(amount)
                       : elixir("111", d(3, 5), "0", kAccount, QStringLiteral("A"), QStringLiteral("T"))
                             .replace(QStringLiteral(",0,1,0,"), u',' + amount + QStringLiteral(",1,0,"));
            LineRead r;
            EXPECT_NO_THROW(r = direct ? bank::statements::ReadSemicolonLine(bad)
                                       : bank::statements::ReadElixirLine(bad));
            EXPECT_EQ(r.kind, LineRead::Kind::Bad) << bad.toStdString();
            if (!c.inFile) continue;
            // The option is set on each pass, to false as well as true, because the previous pass
            // may have left the other layout switched on.
            core::setProfileOption(QStringLiteral("DirectStatementBooking"), direct);
            ui().clear();
            const QString good =
                direct ? semicolonLine(QStringLiteral("10,00"))
                       : elixir("111", d(3, 5), "100", kAccount, QStringLiteral("A"), QStringLiteral("T1"));
            const QString path = writeFile(QStringLiteral("Elixir_08.txt"), {good, bad});
            // Starting from true means that a read which throws also fails the check for false
            // below.
            bool read = true;
            EXPECT_NO_THROW(read = readElixir(path));
            EXPECT_FALSE(read);
            ASSERT_EQ(ui().messages().size(), 1);
            EXPECT_TRUE(
                ui().messages().first().startsWith(QStringLiteral("Błędne dane w wierszu 2 pliku ") + path))
                << ui().messages().first().toStdString();
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WYCIAG")).toInt(), 0);
        }
    }
    // Money out keeps its plain amount; a sign is refused there too.
    EXPECT_EQ(bank::statements::ReadElixirLine(
                  elixir("222", d(3, 5), "100", kAccount, QStringLiteral("B"), QStringLiteral("T")))
                  .kind,
              LineRead::Kind::Operation);
    // This line differs from the accepted one above only in the minus sign, so the sign alone
    // makes it Bad.
    EXPECT_EQ(bank::statements::ReadElixirLine(
                  elixir("222", d(3, 5), "-100", kAccount, QStringLiteral("B"), QStringLiteral("T")))
                  .kind,
              LineRead::Kind::Bad);
}

// Open() reads a file only when its key has no batch yet and its type has a reader. The line count
// stays at 1 throughout, which shows that neither of the later openings stored anything.
TEST_F(StatementTest, OpeningReadsOnlyWhatHasAReaderAndFindsAnEarlierBatchByItsKey) {
    const QString path =
        writeFile(QStringLiteral("Elixir_07.txt"),
                  {elixir("111", d(3, 5), "100", kAccount, QStringLiteral("A"), QStringLiteral("T"))});
    import().path = path;
    import().Open();
    const int batch = import().batch;
    // This has to stop the test on failure: with a batch of 0 the comparison with the second
    // opening would prove nothing.
    ASSERT_GT(batch, 0);
    // Opened again with no batch given: the key finds it, nothing is read.
    bank::statements::StatementImport again(dm());
    again.fileType = bank::statements::ElixirFile;
    again.path = path;
    again.Open();
    EXPECT_EQ(again.batch, batch);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WYCIAG")).toInt(), 1);

    // A recognised layout without a reader opens an empty batch.
    bank::statements::StatementImport unread(dm());
    unread.fileType = bank::statements::UnreadLayoutFile;
    unread.path = writeFile(QStringLiteral("konto.csv"), {QStringLiteral("Rachunek kontrahenta,")});
    unread.Open();
    // Batch 0 must also give zero totals, and not those of the Elixir batch still lying in the
    // same table.
    EXPECT_EQ(unread.batch, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WYCIAG")).toInt(), 1);
    const bank::statements::BatchTotals t = unread.Totals();
    EXPECT_EQ(t.in.amount, core::Money());
    EXPECT_EQ(t.out.amount, core::Money());
}

} // namespace
} // namespace banktest
