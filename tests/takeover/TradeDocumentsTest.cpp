// The documents of the sibling trade program and the DOS warehouse: invoice
// imports marked and kept aside, the rows they keep up to date, corrections
// into KORFAMK from the trade program and from the monthly warehouse files,
// and the failures that leave the database and the source as they were.
#include "takeover/exchange/TradeDocuments.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "tests/takeover/ExchangeFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using Column = std::pair<dbase::FieldDef, QByteArray>;

// Each column carries the value it takes in a row that does not name it, so a test states only
// what differs. WARTOSC 123.00 less NETTO 100.00 leaves the tax of 23.00 that the tests expect.
// The list is a local static, so the dates from may() are worked out once, at the first call.
const std::vector<Column>& invoiceColumns() {
    static const std::vector<Column> c = {
        {{"DATA", 'D', 8, 0}, may(10)},      {{"NUMFAK", 'C', 20, 0}, "FS/1"},
        {{"KOD", 'N', 6, 0}, "12"},          {{"ROBR", 'N', 2, 0}, "2"},
        {{"WARTOSC", 'N', 12, 2}, "123.00"}, {{"NETTO", 'N', 12, 2}, "100.00"},
        {{"ANUL", 'N', 2, 0}, "0"},          {{"REJ", 'C', 5, 0}, "7"},
        {{"KOD2", 'N', 6, 0}, "0"},          {{"DATADWP", 'D', 8, 0}, may(9)},
        {{"DTER_ZAP", 'D', 8, 0}, may(24)},  {{"JAKPLACI", 'N', 2, 0}, "2"},
        {{"TRASA", 'N', 4, 0}, "3"},         {{"NR_KONTR", 'N', 6, 0}, "0"},
        {{"KONTR_NAD", 'N', 6, 0}, "0"},     {{"FANO", 'N', 2, 0}, "1"},
        {{"KOMPUTER", 'N', 4, 0}, "5"},      {{"FV", 'N', 3, 0}, "1"},
        {{"OPERATOR", 'C', 12, 0}, "MK"},    {{"DWP", 'C', 20, 0}, "WZ/1"},
    };
    return c;
}

// NETTOK and BRUTTOK hold the change made by the correction, -10.00 and -12.30, while NETTOF and
// BRUTTOF hold the corrected invoice, 100.00 and 123.00.
const std::vector<Column>& correctionColumns() {
    static const std::vector<Column> c = {
        {{"DATAK", 'D', 8, 0}, may(12)},     {{"DATAF", 'D', 8, 0}, may(3)},
        {{"KOREKTA", 'C', 20, 0}, "KS/1"},   {{"FAKTURA", 'C', 20, 0}, "FS/1"},
        {{"KOD", 'N', 6, 0}, "12"},          {{"PLATNIK", 'N', 6, 0}, "0"},
        {{"NETTOK", 'N', 12, 2}, "-10.00"},  {{"NETTOF", 'N', 12, 2}, "100.00"},
        {{"BRUTTOK", 'N', 12, 2}, "-12.30"}, {{"BRUTTOF", 'N', 12, 2}, "123.00"},
        {{"OPERATOR", 'C', 12, 0}, "MK"},
    };
    return c;
}

// TYPS 1 with FANO 1 makes a line count as a correction; the warehouse test changes one of them at
// a time to have lines passed over. There is no gross column, so the gross is worked out from
// WARTOSC and PPO: -100.00 at 23 gives -123.00.
const std::vector<Column>& warehouseColumns() {
    static const std::vector<Column> c = {
        {{"TYPS", 'N', 2, 0}, "1"},           {{"FANO", 'N', 2, 0}, "1"},
        {{"KOD", 'N', 6, 0}, "12"},           {{"PLATNIK", 'N', 6, 0}, "0"},
        {{"NUMFAK", 'C', 20, 0}, "KM/1"},     {{"DWP", 'C', 20, 0}, "FS/1"},
        {{"DATA", 'D', 8, 0}, may(14)},       {{"DATAF", 'D', 8, 0}, may(2)},
        {{"PPO", 'N', 5, 2}, "23"},           {{"OPERATOR", 'C', 12, 0}, "DOS"},
        {{"WARTOSC", 'N', 12, 2}, "-100.00"},
    };
    return c;
}

class TradeDocuments : public ExchangeTest {
protected:
    // Turns sparse rows into full ones, taking the column's default for a cell that is not named.
    // So {{}} writes one row of defaults and {} a table without rows; a name that is not among the
    // columns is ignored.
    void write(const QString& relative, const std::vector<Column>& columns, const std::vector<Cells>& rows) {
        std::vector<dbase::FieldDef> fields;
        for (const Column& c : columns)
            fields.push_back(c.first);
        Rows out;
        for (const Cells& cells : rows) {
            std::vector<QByteArray> row;
            for (const Column& c : columns)
                row.push_back(cells.value(c.first.name, c.second));
            out.push_back(row);
        }
        dbf(relative, fields, out);
    }
    QByteArray bytes(const QString& relative) {
        QFile f(dos() + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A table that cannot be opened gives -1, so a missing copy is told apart from an emptied file
    // with 0 rows.
    int fileRows(const QString& relative) {
        dbase::Table t;
        return t.open(dos() + relative) ? t.recordCount() : -1;
    }
    // The day's "YYMMDD" in May of the template's year.
    QString stem(int day) { return QDate(year().toInt(), 5, day).toString(QStringLiteral("yyMMdd")); }

    bool importInvoices() {
        ui().answer(core::Answer::Yes);
        ui().answer(core::Answer::Yes);
        return takeover::exchange::ImportTradeInvoices(dm(), zapis(), QStringLiteral("DOS\\MK\\FAKT.DBF"));
    }
    bool importCorrections() {
        ui().answer(core::Answer::Yes);
        ui().answer(core::Answer::Yes);
        return takeover::exchange::ImportTradeCorrections(zapis(), QStringLiteral("DOS\\MK\\KOR.DBF"));
    }
    // KLUCZ breaks the tie between rows that share an invoice number, so the parts of a split
    // invoice come in a fixed order. Only REJ 7 is read, the value of the default row.
    QStringList settlements() {
        return rows(QStringLiteral(
            "SELECT NUMFAK, KOD, REJ, CAST(WARTOSC AS NUMERIC(15,2)), CAST(NETTO AS NUMERIC(15,2)), "
            "CAST(PODATEK AS NUMERIC(15,2)), IMPORTMK FROM ZAPLATY WHERE REJ=7 ORDER BY NUMFAK, KLUCZ"));
    }
    QStringList corrections() {
        return rows(QStringLiteral(
            "SELECT DATAK, KOREKTA, FAKTURA, DATAF, KOD, CAST(NETTOK AS NUMERIC(15,2)), "
            "CAST(BRUTTOK AS NUMERIC(15,2)), CAST(NETTOF AS NUMERIC(15,2)), CAST(BRUTTOF AS NUMERIC(15,2)), "
            "OPERATOR FROM KORFAMK ORDER BY KOREKTA, FAKTURA"));
    }
};

// The mark is the invoice date as YYMMDD followed by a number of two digits, and the copy of the
// file bears the same name. The second file holds FS/1 unchanged and FS/2, so only FS/2 gets mark
// 02, while copy 02 has both rows. FS/3 then gets 03. The file is written anew each time, because
// a successful import empties it.
TEST_F(TradeDocuments, EachImportOfADateGetsTheNextMarkAndLeavesItsCopy) {
    const QString d = stem(10);
    write(QStringLiteral("MK/FAKT.DBF"), invoiceColumns(), {{}});
    ASSERT_TRUE(importInvoices());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Doczytano")});
    EXPECT_EQ(settlements(), QStringList{QStringLiteral("FS/1|12|7|123.00|100.00|23.00|") + d + "01"});
    // DWP goes to NUMPOFAK and DATADWP to both DATA_WPLYWU and DATA_DWP; DATA_ZAPL has no column
    // in the source and comes out as 30.12.1899.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ROBR, NUMPOFAK, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, TERM_ZAPL, ROKMC, "
                            "TRASA, FANO, JAKPLACI, KOMPUTER, DATA_ZAPL FROM ZAPLATY")),
        QStringList{QStringLiteral("2|WZ/1|10.05.%1|09.05.%1|09.05.%1|24.05.%1|%2|3|1|2|5|30.12.1899")
                        .arg(year(), period(5))});
    // The copy holds the rows; the source keeps its columns and no row.
    EXPECT_EQ(fileRows(QStringLiteral("MK/") + d + QStringLiteral("01.dbf")), 1);
    EXPECT_EQ(fileRows(QStringLiteral("MK/FAKT.DBF")), 0);

    // The next file of that date: the unchanged invoice keeps its mark, the new one gets 02.
    write(QStringLiteral("MK/FAKT.DBF"), invoiceColumns(), {{}, {{"NUMFAK", "FS/2"}}});
    ASSERT_TRUE(importInvoices());
    write(QStringLiteral("MK/FAKT.DBF"), invoiceColumns(), {{{"NUMFAK", "FS/3"}}});
    ASSERT_TRUE(importInvoices());
    EXPECT_EQ(settlements(), (QStringList{QStringLiteral("FS/1|12|7|123.00|100.00|23.00|") + d + "01",
                                          QStringLiteral("FS/2|12|7|123.00|100.00|23.00|") + d + "02",
                                          QStringLiteral("FS/3|12|7|123.00|100.00|23.00|") + d + "03"}));
    for (const char* n : {"01", "02", "03"})
        EXPECT_EQ(fileRows(QStringLiteral("MK/") + d + QLatin1String(n) + QStringLiteral(".dbf")),
                  QByteArray(n) == "02" ? 2 : 1)
            << n;
}

TEST_F(TradeDocuments, ACopyThatCannotBeKeptLeavesTheSourceWhole) {
    // Every name a copy could take is held already.
    const QString d = stem(10) + QStringLiteral("01");
    // Folders take the names, so that no file can be created under them: first the mark itself,
    // YYMMDD01.dbf, then the mark with a further number behind it, YYMMDD0101.dbf to
    // YYMMDD0199.dbf.
    QDir().mkpath(dos() + QStringLiteral("MK/") + d + QStringLiteral(".dbf"));
    for (int n = 1; n <= 99; ++n)
        QDir().mkpath(dos() + QStringLiteral("MK/") + d +
                      QStringLiteral("%1.dbf").arg(n, 2, 10, QChar(u'0')));
    write(QStringLiteral("MK/FAKT.DBF"), invoiceColumns(), {{}});
    const QByteArray before = bytes(QStringLiteral("MK/FAKT.DBF"));
    ASSERT_TRUE(importInvoices());
    // The rows are committed; the failure is told and the source is not emptied.
    EXPECT_EQ(settlements().size(), 1);
    ASSERT_EQ(ui().messages().size(), 2) << ui().messages().join(u'\n').toStdString();
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("nie został opróżniony")));
    EXPECT_EQ(ui().messages().last(), QStringLiteral("Doczytano"));
    EXPECT_EQ(bytes(QStringLiteral("MK/FAKT.DBF")), before);
}

// FS/5 stands at 60 + 63 = 123 and the file says 246, so its first row takes the whole new amount,
// with 246.00 less 200.00 leaving 46.00 of tax, and the second is set to zero; both get the new
// mark. The cancelled FS/6 is set to zero but keeps its row and its old mark.
TEST_F(TradeDocuments, RowsFollowTheTradeProgramsInvoices) {
    // FS/5 is split over two settlement rows; FS/6 is known and gets cancelled.
    const QString insert =
        QStringLiteral("INSERT INTO ZAPLATY (REJ, KOD, NUMFAK, ROBR, DATA_FAKTURY, DATA_WPLYWU, "
                       "TERM_ZAPL, JAKPLACI, KOD2, WARTOSC, NETTO, PODATEK, IMPORTMK) VALUES "
                       "(7, 12, :N, 2, :D, :S, :T, 2, 0, :W, :NET, :TAX, 'OLD')");
    // These days match the defaults of invoiceColumns(), so FS/8 agrees with its line in the file
    // in its dates as well as its amounts.
    const QDate d10(year().toInt(), 5, 10), d9(year().toInt(), 5, 9), d24(year().toInt(), 5, 24);
    const auto known = [&](const char* n, double w, double net, double tax) {
        exec(insert, {{QStringLiteral("N"), QString::fromLatin1(n)},
                      {QStringLiteral("D"), d10},
                      {QStringLiteral("S"), d9},
                      {QStringLiteral("T"), d24},
                      {QStringLiteral("W"), core::Decimal::fromDouble(w, 2)},
                      {QStringLiteral("NET"), core::Decimal::fromDouble(net, 2)},
                      {QStringLiteral("TAX"), core::Decimal::fromDouble(tax, 2)}});
    };
    known("FS/5", 60, 50, 10);
    known("FS/5", 63, 50, 13);
    known("FS/6", 123, 100, 23);
    known("FS/8", 123, 100, 23);
    write(QStringLiteral("MK/FAKT.DBF"), invoiceColumns(),
          {{{"NUMFAK", "FS/5"}, {"WARTOSC", "246.00"}, {"NETTO", "200.00"}},
           {{"NUMFAK", "FS/6"}, {"ANUL", "1"}},
           // A cancelled invoice not yet known creates nothing.
           {{"NUMFAK", "FS/7"}, {"ANUL", "1"}},
           // Unchanged: left alone with its old mark.
           {{"NUMFAK", "FS/8"}}});
    ASSERT_TRUE(importInvoices());
    const QString mark = stem(10) + QStringLiteral("01");
    EXPECT_EQ(settlements(), (QStringList{QStringLiteral("FS/5|12|7|246.00|200.00|46.00|") + mark,
                                          QStringLiteral("FS/5|12|7|0.00|0.00|0.00|") + mark,
                                          QStringLiteral("FS/6|12|7|0.00|0.00|0.00|OLD"),
                                          QStringLiteral("FS/8|12|7|123.00|100.00|23.00|OLD")}));
}

// Each case checks that nothing is left behind: no settlement, no copy, and a source equal byte
// for byte. In the third case the first line is good and the second has the amount 12a.00; the
// message names FS/2, and FS/1 is not stored either, so the lines stand or fall together. A file
// whose only line has no date is told as empty.
TEST_F(TradeDocuments, AFailedImportLeavesDatabaseAndSourceAsTheyWere) {
    struct Case {
        const char* name;
        std::vector<Cells> rows;
        bool closed;
        QString message;
    };
    const QString refused =
        QStringLiteral("Błąd w tabeli źródłowej: Doczytywanie anulowanie !\n(Faktura:FS/2  KOD:12)");
    const Case cases[] = {
        {"empty file", {}, false, QStringLiteral("Zbiór źródłowy jest pusty")},
        {"no first date", {{{"DATA", ""}}}, false, QStringLiteral("Zbiór źródłowy jest pusty")},
        {"an amount that is no number", {{}, {{"NUMFAK", "FS/2"}, {"WARTOSC", "12a.00"}}}, false, refused},
        {"a closed month", {{}}, true, core::ClosedMonthText()},
    };
    for (const Case& c : cases) {
        ui().clear();
        // Opens the month again, so a case that closes it cannot decide the outcome of one added
        // after it.
        exec(QStringLiteral("DELETE FROM ENDMCAFK"));
        if (c.closed) closeMonth(period(5));
        write(QStringLiteral("MK/FAKT.DBF"), invoiceColumns(), c.rows);
        const QByteArray before = bytes(QStringLiteral("MK/FAKT.DBF"));
        EXPECT_FALSE(importInvoices()) << c.name;
        const QStringList shown = ui().messages();
        ASSERT_FALSE(shown.isEmpty()) << c.name;
        EXPECT_TRUE(shown.last().startsWith(c.message)) << c.name << ": " << shown.last().toStdString();
        EXPECT_TRUE(settlements().isEmpty()) << c.name;
        EXPECT_EQ(bytes(QStringLiteral("MK/FAKT.DBF")), before) << c.name;
        // No copy is kept beside the source.
        EXPECT_EQ(QDir(dos() + QStringLiteral("MK")).entryList(QDir::Files),
                  QStringList{QStringLiteral("FAKT.DBF")})
            << c.name;
    }
    ui().clear();
    // One Yes is enough here: a missing file ends the import before its second question.
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(takeover::exchange::ImportTradeInvoices(dm(), zapis(), QStringLiteral("DOS\\MK\\BRAK.DBF")));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie ma zbioru:DOS\\MK\\BRAK.DBF")});
}

// A correction is known by its own number together with that of the invoice: the stored KS/1 for
// FS/1 loses its NETTOK of 1 to the file's -10.00, while KS/1 for FS/2 becomes a row of its own.
// Unlike the invoice copies, the first copy here is named by the date alone, and only the second
// gets 01.
TEST_F(TradeDocuments, CorrectionsReplaceTheirRowAndKeepEveryCopy) {
    exec(QStringLiteral(
             "INSERT INTO KORFAMK (DATAK, KOREKTA, FAKTURA, KOD, NETTOK) VALUES (:D, 'KS/1', 'FS/1', 12, 1)"),
         {{QStringLiteral("D"), QDate(year().toInt(), 5, 12)}});
    write(QStringLiteral("MK/KOR.DBF"), correctionColumns(),
          {{}, {{"FAKTURA", "FS/2"}, {"NETTOK", "-5.00"}}});
    ASSERT_TRUE(importCorrections());
    const QString head = QStringLiteral("12.05.%1|KS/1|").arg(year());
    const QString dataf = QStringLiteral("|03.05.%1|12|").arg(year());
    EXPECT_EQ(corrections(), (QStringList{head + "FS/1" + dataf + "-10.00|-12.30|100.00|123.00|MK",
                                          head + "FS/2" + dataf + "-5.00|-12.30|100.00|123.00|MK"}));
    // A second file of the same date: the first copy stays, the second gets a number.
    write(QStringLiteral("MK/KOR.DBF"), correctionColumns(), {{{"NETTOK", "-7.00"}}});
    ASSERT_TRUE(importCorrections());
    EXPECT_EQ(corrections().first(), head + "FS/1" + dataf + "-7.00|-12.30|100.00|123.00|MK");
    EXPECT_EQ(fileRows(QStringLiteral("MK/") + stem(12) + QStringLiteral(".dbf")), 2);
    EXPECT_EQ(fileRows(QStringLiteral("MK/") + stem(12) + QStringLiteral("01.dbf")), 1);
    EXPECT_EQ(fileRows(QStringLiteral("MK/KOR.DBF")), 0);
}

// The two lines of KM/1 for FS/1 make one row. Tax is worked out per line before the sum, as the
// rates differ: -100.00 at 23 gives -123.00 and -50.00 at 8 gives -54.00, together -150.00 net and
// -177.00 gross. The lines with TYPS 2 and FANO 3 would have added to that same row, so the sum
// also shows that they were left out. NETTOF and BRUTTOF have no source column and come out as
// 0.00.
TEST_F(TradeDocuments, WarehouseLinesAreSummedPerCorrectedInvoice) {
    const QString dane = QStringLiteral("DANE_05.") + year().right(2);
    write(QStringLiteral("W1/") + dane + QStringLiteral("/MAGA.DBF"), warehouseColumns(),
          {{},
           {{"WARTOSC", "-50.00"}, {"PPO", "8"}},
           {{"DWP", "FS/2"}},
           // Not a correction line: another kind of document, another invoice kind.
           {{"TYPS", "2"}},
           {{"FANO", "3"}},
           {{"NUMFAK", "KM/2"}, {"KOD", "13"}, {"WARTOSC", "100.00"}}});
    ui().answer(core::Answer::Yes);
    // May is read; June has no file and is told, the reading goes on.
    ASSERT_TRUE(takeover::exchange::ImportWarehouseCorrections(
        zapis(), {QStringLiteral("DOS\\W1"), QString(), QString(), QString()}, QDate(year().toInt(), 5, 1),
        QDate(year().toInt(), 6, 30)));
    // Only the first of the four folders is filled in, and June's is the only message about a
    // missing file, so blank folders are passed over in silence.
    const QString june = QStringLiteral("DANE_06.") + year().right(2);
    EXPECT_EQ(ui().messages(),
              (QStringList{QStringLiteral("Brak pliku DOS\\W1\\") + june + QStringLiteral("\\MAGA.DBF"),
                           QStringLiteral("Koniec doczytywania !!!")}));
    const QString day = QStringLiteral("14.05.%1|").arg(year());
    const QString dataf = QStringLiteral("|02.05.%1|").arg(year());
    EXPECT_EQ(corrections(), (QStringList{day + "KM/1|FS/1" + dataf + "12|-150.00|-177.00|0.00|0.00|DOS",
                                          day + "KM/1|FS/2" + dataf + "12|-100.00|-123.00|0.00|0.00|DOS",
                                          day + "KM/2|FS/1" + dataf + "13|100.00|123.00|0.00|0.00|DOS"}));
    // A period without its first day reads nothing.
    ui().clear();
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(takeover::exchange::ImportWarehouseCorrections(zapis(), {QStringLiteral("DOS\\W1")}, QDate(),
                                                                QDate(year().toInt(), 6, 30)));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie wpisano okresu")});
}

// The tax is rounded to two decimals and then added. 0.50 at 1 and 0.04 at 12.5 both give a tax of
// 0.005, which becomes 0.01, and -0.50 at 1 gives -0.01, so a correction mirrors its invoice to
// the last digit. The result is written with four decimals.
TEST(GrossOfLine, AddsTheVatRoundedHalfAwayFromZero) {
    struct Case {
        const char* net;
        const char* rate;
        const char* gross;
    } cases[] = {
        {"100.00", "23", "123.0000"}, {"-100.00", "23", "-123.0000"}, {"0.50", "1", "0.5100"},
        {"-0.50", "1", "-0.5100"},    {"10.00", "0", "10.0000"},      {"0.04", "12.5", "0.0500"},
    };
    // The parsed values are dereferenced without a check, so a new case must hold plain numbers
    // with a decimal point.
    for (const Case& c : cases)
        EXPECT_EQ(takeover::exchange::GrossOfLine(*core::Decimal::parse(QString::fromLatin1(c.net)),
                                                  *core::Decimal::parse(QString::fromLatin1(c.rate)))
                      .toString(),
                  QString::fromLatin1(c.gross))
            << c.net << " at " << c.rate;
}

} // namespace
} // namespace takeovertest
