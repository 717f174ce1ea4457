// Reading card settlement files into TEMP_POLCARD: each layout, reading a
// file again, the other-month questions, failed reads and the plan learnt
// from a file.

#include "tests/bank/cards/CardFixture.h"

#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace banktest {
namespace {

using core::Answer;

// The order of the fields in the expected rows below; they are joined with "|", and an empty text
// field leaves nothing between two bars.
const QStringList kColumns{"TYP",   "TYP_REK",  "REJ",    "NR_PUNKTU", "DATA",     "KWOTA", "KWOTA_NALEZ",
                           "OBROT", "PROWIZJA", "MIASTO", "ADRES",     "NR_KARTY", "STATUS"};

TEST_F(CardTest, Mt940LinesOfKnownPointsTakeTheReportDate) {
    plan(QStringLiteral("123456789"), QStringLiteral("NETTO"), "", "131-01");
    plan(QStringLiteral("987654321"), QStringLiteral("NETTO"), "", "131-02");
    // In mode 1 the rows carry the report's register, 3, and the kind MT.
    cards().mode = 1;
    const QString path = copyFile(QStringLiteral("karty.MT940"));
    // A row of the same key that no MT940 line wrote survives the read.
    insert(QStringLiteral("TEMP_POLCARD"), {{QStringLiteral("PLIK"), QStringLiteral("karty_") + yy() + "_MT"},
                                            {QStringLiteral("TYP"), "TRANS"},
                                            {QStringLiteral("NR_PUNKTU"), "X"}});
    ASSERT_TRUE(cards().ReadMt940File(file(path))) << ui().messages().join('\n').toStdString();
    // The row inserted above used this key written out by hand. If the reader made another key,
    // the survival of that row would prove nothing.
    EXPECT_EQ(cards().key, QStringLiteral("karty_") + yy() + "_MT");
    const QString date = d(3, 12).toString(Qt::ISODate);
    // The point 555555555 is not in the plan: its line and amounts are left out.
    const QStringList expected{
        "MT|MT|3|123456789|" + date + "|125.30|125.30|123.45|1.85||||0",
        "MT|MT|3|987654321|" + date + "|0.00|0.00|49.00|1.00||||0",
        "TRANS||0|X||0.00|0.00|0.00|0.00||||0",
    };
    EXPECT_EQ(cardRows(kColumns), expected);
    EXPECT_EQ(ui().messages(), QStringList{"Wczytano"});
    // The key of the file last read is also kept in a global parameter, outside the settlement
    // object.
    EXPECT_EQ(core::ParamStore().ReadString(QStringLiteral("POLCARD_MT_PLIK3"), QString(), core::ScopeGlobal),
              cards().key);
    EXPECT_FALSE(QFile::exists(path));
    const QString marked = folder() + QStringLiteral("karty.MT94X");
    ASSERT_TRUE(QFile::exists(marked));
    // The plan learns the missing kinds of the points read; what it had stays.
    EXPECT_EQ(planRows(),
              (QStringList{"123456789|BRUT|||", "123456789|NETTO||131-01|Długa 1", "123456789|PROW|||",
                           "987654321|BRUT|||", "987654321|NETTO||131-02|Długa 1", "987654321|PROW|||"}));

    // The marked file read again replaces its rows and keeps its name.
    ASSERT_TRUE(cards().ReadMt940File(file(QLatin1Char('"') + marked + QLatin1Char('"'))));
    EXPECT_EQ(cardRows(kColumns), expected);
    EXPECT_TRUE(QFile::exists(marked));
}

TEST_F(CardTest, PerTransactionFileGivesTransactionSaleAndTotalsRows) {
    const QString path = copyFile(QStringLiteral("transakcje.txt"));
    ASSERT_TRUE(cards().ReadCsvFile(file(path))) << ui().messages().join('\n').toStdString();
    // The folder is part of the key here, since the last 27 characters are taken from the whole
    // path.
    EXPECT_EQ(cards().key, path.right(27) + u'_' + yy());
    const QString date = d(3, 5).toString(Qt::ISODate);
    const QString street = QStringLiteral("Sklep ul. Długa 1 00-001 Warszawa");
    // Without the BLIK profile KWOTA carries the net and OBROT the gross.
    EXPECT_EQ(cardRows(kColumns),
              (QStringList{
                  "PRZEL|PR||P100|" + date + "|98.50|98.50|100.00|1.50||" + street + "||0",
                  "TRANS|DK||P100|" + date + "|98.50|98.50|100.00|1.50||" + street + "|************1111|0",
                  "TRANS|TR||P100|" + date + "|98.50|98.50|100.00|1.50||" + street + "|************1111|0"}));
    // The count is of transactions, not of the three rows written for them.
    EXPECT_EQ(ui().messages(), QStringList{"Wczytano 1"});
    EXPECT_TRUE(QFile::exists(path.left(path.size() - 1) + u'X'));
    // The point is new, so five kinds are learnt, each with the street but without accounts. PR,
    // the kind of the totals row, is not among them.
    EXPECT_EQ(planRows(),
              (QStringList{"P100|BRUT|||" + street, "P100|DK|||" + street, "P100|NETTO|||" + street,
                           "P100|PROW|||" + street, "P100|TR|||" + street}));

    // The same file again: its rows are replaced, the plan keeps its rows.
    ui().clear();
    // The account is set by hand so that a plan row written anew by the second read would show.
    exec(QStringLiteral("UPDATE POLCARD_PUNKTY SET KONTO_MA = '131-05' WHERE TYP_REK = 'NETTO'"));
    // The first read renamed the file, so it has to be copied again. The path is the same, and so
    // is the key.
    copyFile(QStringLiteral("transakcje.txt"));
    ASSERT_TRUE(cards().ReadCsvFile(file(path)));
    // Three rows and not six: the rows of this key are deleted before the new ones go in.
    EXPECT_EQ(cardRows({"TYP_REK"}), (QStringList{"DK", "PR", "TR"}));
    EXPECT_EQ(planRows().filter(QStringLiteral("|NETTO|")), QStringList{"P100|NETTO||131-05|" + street});
    // A file of the marked name stays; the new one takes the next free name.
    EXPECT_TRUE(QFile::exists(path.left(path.size() - 1) + u'X'));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("transakcje_1.txX")));
}

TEST_F(CardTest, HeaderOnlyFileCommitsNothingAndIsMarked) {
    QFile f(folder() + QStringLiteral("pusty.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Data;Punkt;Nazwa\r\n");
    // Closed before the read, so that the bytes are on disk and the reader can rename the file;
    // fileName() still works afterwards.
    f.close();
    ASSERT_TRUE(cards().ReadCsvFile(file(f.fileName())));
    // A file without data lines counts as read: the result is true, the file is marked and its key
    // is stored, and only the count of 0 tells the difference.
    EXPECT_EQ(ui().messages(), QStringList{"Wczytano 0"});
    EXPECT_TRUE(cardRows({"TYP"}).isEmpty());
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("pusty.txX")));
    EXPECT_EQ(core::ParamStore().ReadString(QStringLiteral("POLCARD_PLIK3"), QString(), core::ScopeGlobal),
              cards().key);
}

TEST_F(CardTest, OtherMonthQuestionStopsOrGoesOnWithoutAskingAgain) {
    struct Case {
        const char* file;
        const char* question;
        Answer answer;
        QStringList points; // TYP_REK|DATA of the rows read; empty: nothing read
    };
    // The question asks whether to stop, so Yes ends the read and No goes on. For each file Yes
    // comes first: after a No its rows would stay in the table under the same key, and the check
    // for an empty result would fail. The days are sorted as text, which puts TR|28 before TR|5.
    const Case cases[] = {
        {"transakcje-inny-miesiac.txt", "zawiera dane z innego miesiąca (", Answer::Yes, {}},
        {"transakcje-inny-miesiac.txt",
         "zawiera dane z innego miesiąca (",
         Answer::No,
         {"DK|2", "DK|3", "DK|5", "PR|3", "TR|2", "TR|3", "TR|5"}},
        {"punkty.csv", "zawiera dane z nieaktywnego miesiąca (", Answer::Yes, {}},
        {"punkty.csv", "zawiera dane z nieaktywnego miesiąca (", Answer::No, {"TR|28", "TR|5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.answer == Answer::Yes ? " Yes" : " No"));
        ui().clear();
        const QString path = copyFile(QString::fromLatin1(c.file));
        // The answer is queued before the read, because the question comes up in the middle of it.
        ui().answer(c.answer);
        const bool read = cards().ReadCsvFile(file(path));
        EXPECT_EQ(read, !c.points.isEmpty());
        const QStringList questions = ui().texts(core::ScriptedInteraction::Kind::Question);
        // One question for the whole file: after No the read goes on to the end without asking
        // again.
        ASSERT_EQ(questions.size(), 1);
        // The date in the question is the one outside March: 28 February in punkty.csv and 2 April
        // in the transaction file.
        const QDate other = QString::fromLatin1(c.file).startsWith(u'p') ? d(2, 28) : d(4, 2);
        EXPECT_EQ(questions.first(), QStringLiteral("Plik ") + QString::fromLatin1(c.file) + u'\n' +
                                         QString::fromUtf8(c.question) +
                                         other.toString(QStringLiteral("dd.MM.yy")) +
                                         QStringLiteral(")\nCzy przerwać doczytywanie ?"));
        if (c.answer == Answer::Yes) {
            // Stopped: nothing kept, nothing said, the file not marked.
            EXPECT_TRUE(ui().messages().isEmpty());
            EXPECT_TRUE(QFile::exists(path));
            // The key is worked out from the path, so this check doesn't depend on what the
            // stopped read left in cards().key.
            EXPECT_TRUE(fb::readColumn(db(), QStringLiteral("SELECT PLIK FROM TEMP_POLCARD WHERE PLIK = :P"),
                                       {{QStringLiteral("P"), path.right(27) + u'_' + yy()}})
                            .isEmpty());
        } else {
            // The rows of the other month are kept too once the user goes on, so the 28th or the
            // 2nd is among them.
            EXPECT_EQ(table(QStringLiteral("SELECT TYP_REK, EXTRACT(DAY FROM DATA) AS D FROM TEMP_POLCARD "
                                           "WHERE PLIK = :P"),
                            {"TYP_REK", "D"}, {{QStringLiteral("P"), cards().key}}),
                      c.points);
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

TEST_F(CardTest, MidOutletRowsOfTheActiveMonthAndYearOnly) {
    const QString path = copyFile(QStringLiteral("mid.txt"));
    ASSERT_TRUE(cards().ReadCsvFile(file(path)));
    // Of the whole file one row is left: 1000.00 gross less 15.00 commission is 985.00. No city,
    // street or card number is filled in for this layout.
    EXPECT_EQ(cardRows(kColumns), QStringList{"TRANS|TR||P300|" + d(3, 5).toString(Qt::ISODate) +
                                              "|985.00|985.00|1000.00|15.00||||0"});
    // The short line is named in the summary and skipped; what was read is kept on Yes.
    EXPECT_EQ(ui().messages(), (QStringList{"Plik mid.txt\nNie wczytano wierszy: 1\n"
                                            "Wiersz 7 (Za mało pól w wierszu): a b c krótki wiersz",
                                            "Wczytano 1"}));
    // No answer is scripted here, yet the read succeeds and keeps its row, so an unscripted
    // question counts as Yes.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Plik mid.txt\nWczytano wierszy: 1\nCzy zachować wczytane wiersze ?"});
}

// A file of many bad lines gives one summary (the first 20 and the count)
// and one question, whatever its size; No keeps nothing.
TEST_F(CardTest, ABadFileGivesOneSummaryAndOneQuestion) {
    // Two heading lines come first, so bad line i stands on line i + 3 of the file.
    QStringList lines{QStringLiteral("Zestawienie"), QStringLiteral("Nr sieci MID Outlet Nazwa Adres")};
    for (int i = 0; i < 50; ++i)
        lines << QStringLiteral("zły wiersz %1").arg(i);
    const QString path = folder() + QStringLiteral("zly.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    ui().answer(Answer::No);
    EXPECT_FALSE(cards().ReadCsvFile(file(path)));
    ASSERT_EQ(ui().messages().size(), 1);
    ASSERT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).size(), 1);
    const QStringList summary = ui().messages().first().split(u'\n');
    ASSERT_EQ(summary.size(), 23);
    EXPECT_EQ(summary.at(0), QStringLiteral("Plik zly.txt"));
    EXPECT_EQ(summary.at(1), QStringLiteral("Nie wczytano wierszy: 50"));
    EXPECT_EQ(summary.at(2), QStringLiteral("Wiersz 3 (Za mało pól w wierszu): zły wiersz 0"));
    EXPECT_EQ(summary.at(21), QStringLiteral("Wiersz 22 (Za mało pól w wierszu): zły wiersz 19"));
    EXPECT_EQ(summary.at(22), QStringLiteral("... i 30 dalszych"));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).first(),
              QStringLiteral("Plik zly.txt\nWczytano wierszy: 0\nCzy zachować wczytane wiersze ?"));
    // After No the read counts as failed: the flag is up, the file keeps its name and the table
    // stays empty.
    EXPECT_TRUE(cards().errorFlag);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_POLCARD")).toInt(), 0);
}

// Rows the database refuses are collected like bad lines: one summary, and
// Yes keeps the rows it took.
TEST_F(CardTest, RefusedRowsJoinTheSummaryAndYesKeepsTheRest) {
    // The February date is moved into March, so the other-month question doesn't come up and the
    // only question left is whether to keep the rows.
    QString text = fixtureText(QStringLiteral("punkty.csv"));
    // A city longer than its column is cut; a point number longer than its column is refused.
    text.replace(QStringLiteral("28.02."), QStringLiteral("05.03."));
    // The whole line is matched, so only this one gets the point number of 45 letters. Should the
    // fixture's line change, the replacement would do nothing and no row would be refused.
    text.replace(
        QStringLiteral("05.03.%1;P200;Sklep 2;Rynek 1;Kraków;50,00").arg(year()),
        QStringLiteral("05.03.%1;%2;Sklep 2;Rynek 1;Kraków;50,00").arg(year()).arg(QString(45, u'P')));
    const QString path = folder() + QStringLiteral("odrzucone.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    ui().answer(Answer::Yes);
    ASSERT_TRUE(cards().ReadCsvFile(file(path))) << ui().messages().join('\n').toStdString();
    ASSERT_EQ(ui().messages().size(), 2);
    // A refused row is named by its line number and then its text, without the reason in brackets
    // that unreadable lines get. Only the start is compared, since the rest of the line isn't
    // fixed here.
    EXPECT_TRUE(ui().messages().first().startsWith(
        QStringLiteral("Plik odrzucone.csv\nNie wczytano wierszy: 1\nWiersz 3: Kraków ")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(ui().messages().last(), QStringLiteral("Wczytano 1"));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).size(), 1);
    // The refused row doesn't undo the others: the row of 200.00 is kept, the one of 50,00 is not.
    EXPECT_EQ(cardRows({"NR_PUNKTU", "OBROT"}), QStringList{"P200|200.00"});
}

TEST_F(CardTest, WorkbookSheetsWriteTheirCompleteRows) {
    // P500 already has its DK row with another street, so the test can tell whether learning from
    // the file overwrites it.
    plan(QStringLiteral("P500"), QStringLiteral("DK"), "130-01", "700-01", QStringLiteral("Stara 9"));
    const std::pair<const char*, QByteArray> encodings[] = {
        {"UTF-8", fixtureText(QStringLiteral("rozliczenie.xml")).toUtf8()},
        {"UTF-16",
         [] {
             QString text = fixtureText(QStringLiteral("rozliczenie.xml"));
             // The declaration has to name the encoding the bytes really have, or the XML would
             // contradict itself. The encoder adds the byte order mark that XML asks for in
             // UTF-16.
             text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
             QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
             return QByteArray(utf16.encode(text));
         }()},
    };
    // Both rounds use the same file name and therefore the same key. The second must give the same
    // three rows, not six, whatever the encoding.
    for (const auto& [name, bytes] : encodings) {
        SCOPED_TRACE(name);
        ui().clear();
        const QString path = folder() + QStringLiteral("rozliczenie.xml");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(cards().ReadXmlFile(file(path))) << ui().messages().join('\n').toStdString();
        EXPECT_EQ(cards().key, QStringLiteral("rozliczenie_") + yy());
        EXPECT_EQ(ui().messages(), QStringList{"Wczytano"});
        const QString date = d(3, 10).toString(Qt::ISODate);
        // One row for each kind of record: a transfer, a transaction and a collective sale. In the
        // transfer and the sale KWOTA_NALEZ is OBROT less the commission, 500.00 - 10.00 = 490.00.
        // In the transaction it is the sum, 98.50 + 1.50 = 100.00, and KWOTA stays 0.00.
        EXPECT_EQ(
            table(QStringLiteral("SELECT * FROM TEMP_POLCARD WHERE PLIK = :P"),
                  {"TYP", "TYP_REK", "NR_PRZEL", "NR_ZBIORCZY", "DATA", "KWOTA", "OBROT", "PROWIZJA",
                   "KWOTA_NALEZ", "NR_PUNKTU", "NR_PUNKTU_OLD", "MIASTO", "ADRES", "NR_KARTY", "NR_DOK",
                   "SYSTEM_KARTY", "REJ"},
                  {{QStringLiteral("P"), cards().key}}),
            (QStringList{"PRZEL|PR|PRZ-001||" + date + "|1000.00|1000.00|15.00|985.00||||||||0",
                         "TRANS|TR|||" + date + "|0.00|98.50|1.50|100.00|P500||||************1111|D-1|VISA|0",
                         "ZB|DK||ZB-1|" + date +
                             "|500.00|500.00|10.00|490.00|P500|P499|Poznań|ul. Polna 2||||0"}));
        EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("rozliczenie.xmx")));
        // Removed so that the check for the marked file in the second round can't be met by the
        // one from the first.
        QFile::remove(folder() + QStringLiteral("rozliczenie.xmx"));
        // The point's missing record type is learnt with the street of its sales row.
        EXPECT_EQ(planRows(),
                  (QStringList{"P500|DK|130-01|700-01|Stara 9", "P500|TR|202-22082||ul. Polna 2"}));
    }
}

TEST_F(CardTest, WorkbookInsertErrorEndsItsSheetAndRollsTheReadBack) {
    QString text = fixtureText(QStringLiteral("rozliczenie.xml"));
    // A transfer number longer than its column.
    text.replace(QStringLiteral("PRZ-001"), QStringLiteral("PRZ-0000000000000000000001"));
    const QString path = folder() + QStringLiteral("zly.xml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    // One row refused by the database fails the whole workbook, whereas the text reader asks
    // whether to keep the rest.
    EXPECT_FALSE(cards().ReadXmlFile(file(path)));
    EXPECT_TRUE(cards().errorFlag);
    ASSERT_EQ(ui().messages().size(), 1);
    // The database's own error text is passed on, and the word for a value too long for its column
    // is looked for in it.
    EXPECT_NE(ui().messages().first().indexOf(QStringLiteral("truncation")), -1)
        << ui().messages().first().toStdString();
    // The whole table is counted, so rows of the other sheets would show here too. The plan and
    // the file name are left alone as well.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_POLCARD")).toInt(), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(planRows().isEmpty());

    // The next good read of the same window succeeds.
    ui().clear();
    const QString good = copyFile(QStringLiteral("rozliczenie.xml"));
    EXPECT_TRUE(cards().ReadXmlFile(file(good)));
    // The flag belongs to one read: the next one has to clear it, or a good file would still look
    // failed.
    EXPECT_FALSE(cards().errorFlag);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_POLCARD")).toInt(), 3);
}

TEST_F(CardTest, Utf16TextIsReadThroughItsCopy) {
    const QString path = folder() + QStringLiteral("u16.txt");
    {
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The word with "ó" is taken out because the copy only drops zero bytes. In UTF-16 that
        // letter is F3 00, and the lone F3 left behind is not valid UTF-8.
        f.write(utf16.encode(fixtureText(QStringLiteral("mid.txt")).remove(QStringLiteral("krótki "))));
    }
    bank::cards::CardReadOptions options = file(path);
    // With this option the reader first writes a copy without zero bytes, named after the file
    // with an x added, and reads that copy.
    options.replace = true;
    ASSERT_TRUE(cards().ReadCsvFile(options)) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(cardRows({"NR_PUNKTU", "OBROT"}), QStringList{"P300|1000.00"});
    // The copy stays in the folder after the read.
    EXPECT_TRUE(QFile::exists(path + u'x'));

    // A folder where the copy should be: the failure is told and nothing is read.
    ui().clear();
    const QString other = copyFile(QStringLiteral("mid.txt"), QStringLiteral("inny.txt"));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("inny.txtx")));
    options.path = other;
    EXPECT_FALSE(cards().ReadCsvFile(options));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(
        ui().messages().first().startsWith(QStringLiteral("Nie można zapisać pliku ") + other + u'x'));
    // The one row is that of the first file; the failed read neither added to it nor removed it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_POLCARD")).toInt(), 1);
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(BlikCardTest, BlikLinesForTheReportOrTheAdditionalRegister) {
    const QString date6 = d(3, 6).toString(Qt::ISODate), date7 = d(3, 7).toString(Qt::ISODate);
    struct Case {
        int mode;
        QStringList rows;
    };
    // The mode changes only the kind and the register of a row, not its amounts: 99.00 and 1.00
    // make 100.00, 19.60 and 0.40 make 20.00. Where the point is an address, the part before the
    // comma is also the city. The rows are sorted as text, so 7 March comes before 6 March.
    const Case cases[] = {
        // For the cash report: the report's register and kind MT; KWOTA carries the gross.
        {1,
         {"TRANS|MT|3|0001234567|" + date7 + "|100.00|100.00|99.00|1.00||||0",
          "TRANS|MT|3|Gdańsk, Morska 5|" + date6 + "|20.00|20.00|19.60|0.40|Gdańsk|||0"}},
        {2,
         {"TRANS|TR||0001234567|" + date7 + "|100.00|100.00|99.00|1.00||||0",
          "TRANS|TR||Gdańsk, Morska 5|" + date6 + "|20.00|20.00|19.60|0.40|Gdańsk|||0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ui().clear();
        // Set before the read, since the kind and register are written into the rows as they are
        // read. Both rounds share one key, so the second replaces the rows of the first.
        cards().mode = c.mode;
        bank::cards::CardReadOptions options = file(copyFile(QStringLiteral("blik.csv")));
        options.blik = true;
        ASSERT_TRUE(cards().ReadCsvFile(options));
        EXPECT_EQ(cardRows(kColumns), c.rows);
        // The line whose date does not convert is named in the summary and skipped.
        ASSERT_EQ(ui().messages().size(), 2);
        EXPECT_TRUE(ui().messages().at(0).startsWith(QStringLiteral(
            "Plik blik.csv\nNie wczytano wierszy: 1\nWiersz 4 (Błędna data: zla data): 3;x;BLIK;abc;")))
            << ui().messages().at(0).toStdString();
        EXPECT_EQ(ui().messages().at(1), QStringLiteral("Wczytano 2"));
    }
}

// Amounts no row can hold: each line is named as unreadable, nothing is
// thrown, and only the good line is written.
TEST_F(BlikCardTest, AmountsNoRowCanHoldMakeTheLineUnreadable) {
    const struct {
        const char* what;
        QString amount;
    } cases[] = {
        {"19 digits", QStringLiteral("1234567890123456789")},
        {"beyond 64 bits", QStringLiteral("99999999999999999999")},
        {"full-width digits", QStringLiteral("\uFF11\uFF12\uFF13,\uFF14\uFF15")},
        {"Arabic-Indic digits", QStringLiteral("\u0661\u0662\u0663")},
        {"empty amount", QString()},
        {"no number", QStringLiteral("abc")},
    };
    // The heading line is taken from the fixture, so the lines built here follow the same layout
    // as blik.csv.
    const QString header = fixtureText(QStringLiteral("blik.csv")).section(QStringLiteral("\r\n"), 0, 0);
    // Only the fourth field varies. The good line has 20,00, which agrees with its 0,40 and 19,60.
    // The address in the brackets becomes the point: "Sklep (Gdańsk, Morska 5)" gives "Gdańsk,
    // Morska 5".
    const auto line = [](int lp, const QString& amount) {
        return QStringLiteral("\"%1\";\"x\";\"BLIK\";\"%2\";\"%3-03-05\";\"5\";\"6\";\"0,40\";\"19,60\";"
                              "\"Sklep (Gdańsk, Morska 5)\";\"%3-03-06\";\"11\";\"opis\";\"opis\"")
            .arg(lp)
            .arg(amount)
            .arg(year());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui().clear();
        const QString path = folder() + QStringLiteral("kwoty.csv");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write((QStringList{header, line(1, c.amount), line(2, QStringLiteral("20,00"))}.join(
                         QStringLiteral("\r\n")))
                        .toUtf8());
        }
        bank::cards::CardReadOptions options = file(path);
        options.blik = true;
        ui().answer(Answer::Yes);
        bool read = false;
        // An exception would be reported for this case alone, and the loop would go on to the next
        // one with read still false.
        EXPECT_NO_THROW(read = cards().ReadCsvFile(options));
        EXPECT_TRUE(read);
        ASSERT_EQ(ui().messages().size(), 2);
        EXPECT_TRUE(ui().messages().first().startsWith(
            QStringLiteral("Plik kwoty.csv\nNie wczytano wierszy: 1\nWiersz 2 (Błędna kwota: ")))
            << ui().messages().first().toStdString();
        EXPECT_EQ(ui().messages().last(), QStringLiteral("Wczytano 1"));
        EXPECT_EQ(cardRows({"NR_PUNKTU", "KWOTA"}), QStringList{"Gdańsk, Morska 5|20.00"});
        // The marked file is removed so that each round can use the same name again. The rows need
        // no clearing, as each read replaces those of its key.
        QFile::remove(folder() + QStringLiteral("kwoty.csX"));
    }
}

TEST_F(AnyFileCardTest, ChosenFileGoesToItsReader) {
    for (const char* name : {"rozliczenie.xml", "mid.txt"}) {
        SCOPED_TRACE(name);
        ui().clear();
        ASSERT_TRUE(cards().ReadChosenFile(file(copyFile(QString::fromLatin1(name)))));
        // The last message is taken because mid.txt first gives a summary of its short line. Eight
        // letters cover both "Wczytano" from the workbook and "Wczytano 1" from the text reader.
        EXPECT_EQ(ui().messages().last().left(8), QStringLiteral("Wczytano"));
    }
    // The key of the last file has the text form, path and extension included, which shows that
    // mid.txt went to the text reader.
    EXPECT_EQ(cards().key, (folder() + QStringLiteral("mid.txt")).right(27) + u'_' + yy());
    // Without the option a text file is read by none.
    core::setProfileOption(QStringLiteral("UsesPolcardAnyFile"), false);
    // The file is the same kind that was read above, so the refusal comes from the option alone.
    EXPECT_FALSE(cards().ReadChosenFile(file(copyFile(QStringLiteral("mid.txt"), QStringLiteral("b.txt")))));
}

} // namespace
} // namespace banktest
