// Export of a dataset to every format, read back through the format's own
// reader: the same headings, values, dates and Polish letters.
#include "export/Export.h"
#include "base/types/Win1250.h"
#include "platform/data/DataSet.h"
#include "platform/dbase/Dbase.h"
#include "tests/support/export/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using dataexport::Format;
using dataexport::Letters;
using exporttest::Cell;

namespace {

// "Łódź" in the three pages, written out byte by byte.
const QByteArray kLodzWin1250("\xA3\xF3\x64\x9F", 4);
// Only the plain d, 0x64, is the same byte in all three pages; ó is the same in Mazovia and Latin
// but not in Windows-1250. A file written in the wrong page therefore cannot match.
const QByteArray kLodzMazovia("\x9C\xA2\x64\xA6", 4);
const QByteArray kLodzLatin("\x9D\xA2\x64\xAB", 4);

// Holds a dataset with one field of each kind the exports treat differently and three rows with
// the awkward values, and exports it into a temporary folder that is removed with the fixture.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        using data::FieldKind;
        // The fields have to be defined before open(). The numbers after the kind are the length
        // and the count of decimals, so KWOTA has two decimals.
        ds_.addFieldDef(QStringLiteral("KOD"), FieldKind::Integer);
        ds_.addFieldDef(QStringLiteral("NAZWA"), FieldKind::String, 30);
        ds_.addFieldDef(QStringLiteral("KWOTA"), FieldKind::Fixed, 0, 2);
        ds_.addFieldDef(QStringLiteral("DATA"), FieldKind::Date);
        ds_.addFieldDef(QStringLiteral("KURS"), FieldKind::Float);
        ds_.addFieldDef(QStringLiteral("UWAGI"), FieldKind::Memo);
        ds_.addFieldDef(QStringLiteral("MAGAZYN"), FieldKind::String, 4);
        // A column that OfferedFields leaves out; it is filled in each row so that its absence
        // from the output is not due to empty values.
        ds_.addFieldDef(QStringLiteral("WYBOR"), FieldKind::Integer);
        ds_.open();
        // Row 1 has the CSV separator inside a name, row 2 a negative amount and no date, memo or
        // warehouse, and row 3 a date of 1905, which the spreadsheet formats do not show.
        add(1, QStringLiteral("Łódź; Sp. z o.o."), QStringLiteral("1234.50"), QDate(2024, 1, 31), 4.3215,
            QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("M1"));
        add(2, QStringLiteral("Kraków"), QStringLiteral("-0.05"), QDate(), 1, QString(), QString());
        add(3, QStringLiteral("Stary"), QStringLiteral("0"), QDate(1905, 6, 1), 0.5, QStringLiteral("x"),
            QStringLiteral("M2"));
        // add() leaves the dataset on the last row, so it is moved back to the first.
        ds_.first();
    }
    void add(int kod, const QString& nazwa, const QString& kwota, const QDate& d, double kurs,
             const QString& uwagi, const QString& mag) {
        ds_.append();
        ds_.setValue(QStringLiteral("KOD"), kod);
        ds_.setValue(QStringLiteral("NAZWA"), nazwa);
        ds_.setValue(QStringLiteral("KWOTA"), kwota);
        // An invalid date is stored as an empty value, and so is a null memo text, so the exports
        // meet real missing values and not blanks.
        ds_.setValue(QStringLiteral("DATA"), d.isValid() ? fb::Value(d) : fb::Value());
        ds_.setValue(QStringLiteral("KURS"), kurs);
        ds_.setValue(QStringLiteral("UWAGI"), uwagi.isNull() ? fb::Value() : fb::Value(uwagi));
        ds_.setValue(QStringLiteral("MAGAZYN"), mag);
        ds_.setValue(QStringLiteral("WYBOR"), 1);
        ds_.post();
    }
    // Common options for one export. The "out" folder is not created by the tests, so Export has
    // to make it.
    dataexport::Options options(Format f, const QString& name) {
        dataexport::Options o;
        o.format = f;
        o.folder = dir_.path() + QStringLiteral("/out");
        o.fileName = name;
        o.fields = dataexport::OfferedFields(ds_);
        // Supplies the text for the extra column NAZWAMAG: M1 has a name, while M2 and an empty
        // code give an empty text.
        o.directionName = [](const QString& code) {
            return code == u"M1" ? QStringLiteral("Magazyn główny") : QString();
        };
        return o;
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }
    // Every file of the output folder (temporary ones included).
    QStringList files() {
        return QDir(dir_.path() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir_;
    data::DataSet ds_;
};

TEST_F(ExportTest, OffersVisibleFieldsWithTheLookedUpNamesAndWithoutWybor) {
    // A hidden field is not offered. NAZWAMAG is offered right after MAGAZYN although the dataset
    // has no such field.
    ds_.field(ds_.fieldIndex(QStringLiteral("KURS"))).visible = false;
    EXPECT_EQ(dataexport::OfferedFields(ds_),
              (QStringList{"KOD", "NAZWA", "KWOTA", "DATA", "UWAGI", "MAGAZYN", "NAZWAMAG"}));
}

// CSV writes amounts with a point and no closing zeros, 1234.5, while TXT uses a comma and the
// field's decimals, 1234,50. In both, a semicolon inside a value becomes a blank, so "Łódź; Sp."
// has two blanks and the columns stay aligned. A missing date keeps its separators between blanks.
TEST_F(ExportTest, CsvAndTxtWriteTheRowsWithTheirOwnNumberAndDateShapes) {
    struct Case {
        Format format;
        bool trailing;
        // CSV_FAKTORING changes the separator in dates from points to dashes, but only for CSV;
        // the TXT case uses the same query and keeps its points.
        QString pickListQuery;
        QString name;
        // The name is cut at its first point before the extension is added, so "a.b.csv" is
        // written as "a.CSV".
        QString written;
        // The empty last entry makes the join end with a line break after the final row.
        QStringList lines;
    } cases[] = {
        {Format::Csv,
         false,
         {},
         "a.b.csv",
         "a.CSV",
         {"KOD;NAZWA;KWOTA;DATA;KURS;UWAGI;MAGAZYN;NAZWAMAG",
          "1;Łódź  Sp. z o.o.;1234.5;2024.01.31;4.3215;Zażółć gęślą jaźń;M1;Magazyn główny",
          "2;Kraków;-0.05;    .  .  ;1;;;", "3;Stary;0;1905.06.01;0.5;x;M2;", ""}},
        {Format::Csv,
         true,
         "CSV_FAKTORING",
         "fakt.csv",
         "fakt.CSV",
         {"KOD;NAZWA;KWOTA;DATA;KURS;UWAGI;MAGAZYN;NAZWAMAG;",
          "1;Łódź  Sp. z o.o.;1234.5;2024-01-31;4.3215;Zażółć gęślą jaźń;M1;Magazyn główny;",
          "2;Kraków;-0.05;    -  -  ;1;;;;", "3;Stary;0;1905-06-01;0.5;x;M2;;", ""}},
        {Format::Txt,
         false,
         "CSV_FAKTORING",
         "lista.txt",
         "lista.TXT",
         {"KOD;NAZWA;KWOTA;DATA;KURS;UWAGI;MAGAZYN;NAZWAMAG",
          "1;Łódź  Sp. z o.o.;1234,50;2024.01.31;4,3215;Zażółć gęślą jaźń;M1;Magazyn główny",
          "2;Kraków;-0,05;    .  .  ;1;;;", "3;Stary;0,00;1905.06.01;0,5;x;M2;", ""}},
    };
    for (const Case& c : cases) {
        auto o = options(c.format, c.name);
        o.trailingSemicolon = c.trailing;
        o.pickListQuery = c.pickListQuery;
        int lastRow = 0;
        // The callback receives the row number, so the last value seen equals the three rows of
        // the dataset.
        o.progress = [&](int row) { lastRow = row; };
        const auto r = dataexport::Export(ds_, o);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(QFileInfo(r.path).fileName(), c.written);
        EXPECT_EQ(lastRow, 3);
        const QByteArray bytes = read(r.path);
        // Bytes are compared instead of text, so the code page and the line ends are checked as
        // well.
        EXPECT_EQ(bytes, core::encodeWin1250(c.lines.join(QStringLiteral("\r\n")))) << c.name.toStdString();
        EXPECT_EQ(files(), QStringList{c.written});
        // Removed so that the file list of the next case shows only its own file, or a working
        // file left behind.
        QFile::remove(r.path);
    }
}

TEST_F(ExportTest, FlatFilesAndTablesCarryPolishLettersInTheChosenPage) {
    ds_.first();
    ds_.edit();
    // The plain name has no separator in it, so the second field of the line is exactly the four
    // letters to compare.
    ds_.setValue(QStringLiteral("NAZWA"), QStringLiteral("Łódź"));
    ds_.post();
    struct Case {
        Letters letters;
        QByteArray lodz;
        quint8 codePageMark; // byte 29 of the dBase header; Mazovia has no mark
    } cases[] = {{Letters::Win1250, kLodzWin1250, 0xC8},
                 {Letters::Mazovia, kLodzMazovia, 0},
                 {Letters::Latin, kLodzLatin, 0x64}};
    for (const Case& c : cases) {
        for (Format f : {Format::Csv, Format::Txt}) {
            auto o = options(f, QStringLiteral("p.") + dataexport::FormatName(f));
            o.letters = c.letters;
            const auto r = dataexport::Export(ds_, o);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(read(r.path).split('\n').at(1).split(';').at(1), c.lodz) << r.path.toStdString();
        }
        auto o = options(Format::Dbf, QStringLiteral("p.DBF"));
        o.letters = c.letters;
        const auto r = dataexport::Export(ds_, o);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        dbase::Table t;
        // The table has a memo field, so it is opened together with its .dbt file.
        ASSERT_TRUE(t.open(r.path, dir_.path() + QStringLiteral("/out/p.dbt"))) << t.error().toStdString();
        EXPECT_EQ(t.value(0, "NAZWA"), c.lodz);
        // The header names the code page, so that other programs read the letters without being told.
        EXPECT_EQ(static_cast<quint8>(read(r.path).at(29)), c.codePageMark) << int(c.letters);
    }
}

TEST_F(ExportTest, SpreadsheetKeepsKindsOfValuesAndShowsOldOrMissingDatesAsBlanks) {
    for (Format f : {Format::Xlsx, Format::Xls}) {
        QString name = QStringLiteral("kasa");
        // CheckFileName changes the name in place: "kasa" comes back with the extension of the
        // format, and an empty message means that it was accepted.
        ASSERT_TRUE(dataexport::CheckFileName(f, name).isEmpty());
        const auto r = dataexport::Export(ds_, options(f, name));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(QFileInfo(r.path).fileName(),
                  f == Format::Xlsx ? QStringLiteral("kasa.XLSX") : QStringLiteral("kasa.XLS"));
        EXPECT_EQ(files(), QStringList{QFileInfo(r.path).fileName()});
        // The same reader opens both files, so the one named .XLS has the same inner format as the
        // .XLSX.
        const auto wb = exporttest::ReadXlsx(r.path);
        ASSERT_TRUE(wb.has_value());
        QStringList headings;
        for (int c = 0; c < 8; ++c)
            headings << wb->text(0, c);
        EXPECT_EQ(headings,
                  (QStringList{"KOD", "NAZWA", "KWOTA", "DATA", "KURS", "UWAGI", "MAGAZYN", "NAZWAMAG"}));
        EXPECT_EQ(wb->at(1, 0)->kind, Cell::Number);
        EXPECT_EQ(wb->at(1, 0)->number, 1);
        // The semicolon stays here, as cells need no separator.
        EXPECT_EQ(wb->text(1, 1), QStringLiteral("Łódź; Sp. z o.o."));
        EXPECT_EQ(wb->at(1, 2)->number, 1234.5);
        EXPECT_EQ(wb->at(2, 2)->number, -0.05);
        // Money shows its two decimal places; other numbers keep the general format.
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(wb->at(r, 2)->numberFormat, QStringLiteral("0.00")) << r;
        EXPECT_EQ(wb->at(1, 4)->numberFormat, QStringLiteral("General"));
        EXPECT_EQ(wb->at(1, 0)->numberFormat, QStringLiteral("General"));
        // The kind is asserted first because the date is derived from the cell's number.
        ASSERT_EQ(wb->at(1, 3)->kind, Cell::Number);
        EXPECT_EQ(wb->at(1, 3)->date(), QDate(2024, 1, 31));
        EXPECT_NE(wb->at(1, 3)->style, 0); // shown as a date
        // A missing date and the 1905 date below are both written as ten blanks, the width of a
        // written date, and not as a number.
        EXPECT_EQ(wb->text(2, 3), QString(10, u' '));
        EXPECT_EQ(wb->text(3, 3), QString(10, u' ')); // 1905
        EXPECT_EQ(wb->at(1, 4)->number, 4.3215);
        EXPECT_EQ(wb->text(1, 5), QStringLiteral("Zażółć gęślą jaźń"));
        EXPECT_EQ(wb->text(1, 7), QStringLiteral("Magazyn główny"));
        // Three data rows follow the headings in row 0, so row 4 must not exist.
        EXPECT_FALSE(wb->at(4, 0).has_value());
        // The first four columns are as wide as their longest value.
        EXPECT_EQ(wb->widths.keys(), (QList<int>{0, 1, 2, 3}));
        // The long company name makes column 1 wider than the one-digit codes in column 0.
        EXPECT_GT(wb->widths.value(1), wb->widths.value(0));
        QFile::remove(r.path);
    }
}

TEST_F(ExportTest, DbfTableHoldsTheFieldsByKindWithMemoAndCutNames) {
    // The dataset is closed to add fields. Reopening starts it empty, so the table at the end
    // holds only the two rows added here.
    ds_.close();
    // Both new names begin with the same ten characters, NAZWA_KONT, which is as much as a dBase
    // field name holds. The table must get that column once, filled from the first of the two.
    ds_.addFieldDef(QStringLiteral("NAZWA_KONTRAHENTA"), data::FieldKind::String, 12);
    ds_.addFieldDef(QStringLiteral("NAZWA_KONTA"), data::FieldKind::String, 12);
    ds_.open();
    add(7, QStringLiteral("Gdańsk"), QStringLiteral("12.34"), QDate(2023, 12, 1), 2, QStringLiteral("uwaga"),
        QStringLiteral("M1"));
    ds_.edit();
    ds_.setValue(QStringLiteral("NAZWA_KONTRAHENTA"), QStringLiteral("Żabka"));
    ds_.post();
    ds_.append();
    // Only KOD is set, so the second row checks how empty text, date and memo fields are written.
    ds_.setValue(QStringLiteral("KOD"), 8);
    ds_.post();
    auto o = options(Format::Dbf, QStringLiteral("tab.b.DBF"));
    o.letters = Letters::Mazovia;
    const auto r = dataexport::Export(ds_, o);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The name is cut at its first point as for the other formats, but the extension is in small
    // letters. The memo goes to a second file with the same base name.
    EXPECT_EQ(QFileInfo(r.path).fileName(), QStringLiteral("tab.dbf"));
    EXPECT_EQ(files(), (QStringList{"tab.dbf", "tab.dbt"}));
    dbase::Table t;
    ASSERT_TRUE(t.open(r.path, dir_.path() + QStringLiteral("/out/tab.dbt"))) << t.error().toStdString();
    // 0x83 marks a dBase III table that has a memo file.
    EXPECT_EQ(t.version(), 0x83);
    QStringList defs;
    // Describes each column as name, type letter, length and decimals, so "KWOTA N 19.2" is a
    // number of 19 characters with two decimals.
    for (const auto& f : t.fields())
        defs << QStringLiteral("%1 %2 %3.%4")
                    .arg(QString::fromLatin1(f.name))
                    .arg(QLatin1Char(f.type))
                    .arg(f.length)
                    .arg(f.decimals);
    EXPECT_EQ(defs, (QStringList{"KOD N 11.0", "NAZWA C 30.0", "KWOTA N 19.2", "DATA D 8.0", "KURS N 19.4",
                                 "UWAGI M 10.0", "MAGAZYN C 4.0", "NAZWAMAG C 40.0", "NAZWA_KONT C 12.0"}));
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.value(0, "KOD"), "7");
    EXPECT_EQ(t.value(0, "NAZWA"), QByteArray("Gda\xA4sk"));
    EXPECT_EQ(t.value(0, "KWOTA"), "12.34");
    EXPECT_EQ(t.value(0, "DATA"), "20231201");
    EXPECT_EQ(t.value(0, "KURS"), "2.0000");
    EXPECT_EQ(t.value(0, "UWAGI"), "uwaga");
    EXPECT_EQ(t.value(0, "NAZWAMAG"), QByteArray("Magazyn g\x92\xA2wny"));
    // The literal is split because a hex escape takes in all the hex digits that follow: in one
    // piece, the a and b of "abka" would be read as part of the number.
    EXPECT_EQ(t.value(0, "NAZWA_KONT"), QByteArray("\xA1"
                                                   "abka")); // the first field of the cut name
    EXPECT_EQ(t.value(1, "KOD"), "8");
    EXPECT_EQ(t.value(1, "NAZWA"), "");
    EXPECT_EQ(t.value(1, "DATA"), "");
    EXPECT_EQ(t.value(1, "UWAGI"), "");
}

TEST_F(ExportTest, FileNamesFollowTheFormat) {
    // NameForFormat replaces the extension, so "kasa.xls" becomes "kasa.XLSX". CheckFileName below
    // only adds one, which gives "kasa.xls.XLSX" for the same name.
    EXPECT_EQ(dataexport::NameForFormat(QStringLiteral("kasa.xls"), Format::Xlsx),
              QStringLiteral("kasa.XLSX"));
    EXPECT_EQ(dataexport::NameForFormat(QStringLiteral("kasa"), Format::Csv), QStringLiteral("kasa.CSV"));
    // For the two spreadsheet formats the extension is added when it does not occur in the name,
    // whatever the case of the letters. For DBF, CSV and TXT a wrong or missing extension brings a
    // message and leaves the name as it was.
    struct Case {
        Format format;
        QString name;
        QString checked;
        QString message;
    } cases[] = {
        {Format::Xls, "kasa", "kasa.XLS", ""},
        {Format::Xls, "kasa.xlsx", "kasa.xlsx", ""}, // ".XLS" is in it
        {Format::Xlsx, "kasa.xls", "kasa.xls.XLSX", ""},
        {Format::Xlsx, "  ", "  ", "Brak nazwy pliku docelowego"},
        {Format::Dbf, "kasa.txt", "kasa.txt", "Złe rozszeżenie pliku !!"},
        {Format::Csv, "kasa", "kasa", "Złe rozszeżenie pliku - powino byc CSV!!"},
        {Format::Txt, "kasa.csv", "kasa.csv", "Złe rozszeżenie pliku - powino byc TXT!!"},
        {Format::Csv, "a.b.csv", "a.b.csv", ""},
    };
    for (const Case& c : cases) {
        // A copy, because the call may change the name it is given.
        QString n = c.name;
        EXPECT_EQ(dataexport::CheckFileName(c.format, n), c.message) << c.name.toStdString();
        EXPECT_EQ(n, c.checked) << c.name.toStdString();
    }
}

// Files shorter than the limit are written whole; a longer write fails part
// way with EFBIG (for root too), the signal it raises being ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // The signal is ignored before the limit is lowered, since by default SIGXFSZ ends the
        // process and the write would never return its error.
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // without special rights.
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        // The limit goes back first, while the signal is still ignored, and the old handler
        // follows.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

TEST_F(ExportTest, AFailedWriteIsReportedAndLeavesNoFile) {
    // Three points of failure: the file cannot be opened, the writing breaks off, and the finished
    // file cannot take its final name. Each is tried with all five formats.
    enum class Failure { FolderIsAFile, WriteStopsPartWay, NameTakenByAFolder };
    for (Failure failure :
         {Failure::FolderIsAFile, Failure::WriteStopsPartWay, Failure::NameTakenByAFolder}) {
        for (Format f : {Format::Xlsx, Format::Xls, Format::Dbf, Format::Csv, Format::Txt}) {
            SCOPED_TRACE(static_cast<int>(failure));
            SCOPED_TRACE(dataexport::FormatName(f).toStdString());
            // A fresh folder for each combination, so nothing left by one can hide in the next.
            QTemporaryDir root;
            ASSERT_TRUE(root.isValid());
            auto o = options(f, QStringLiteral("wynik.") + dataexport::FormatName(f));
            o.folder = root.path();
            QStringList before;
            // Optional, so that the limit is set in one case only and can be lifted before the
            // object goes out of scope.
            std::optional<FileSizeLimit> limit;
            switch (failure) {
            case Failure::FolderIsAFile: {
                // A folder one of whose parts is a regular file: nothing can be opened.
                QFile blocker(root.path() + QStringLiteral("/plik"));
                ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
                blocker.close();
                o.folder = blocker.fileName() + QStringLiteral("/sub");
                before = QStringList{"plik"};
                break;
            }
            case Failure::WriteStopsPartWay:
                // 64 bytes is less than the smallest of the outputs needs: the CSV headings take
                // 48 characters and a line break, so writing stops within the first data row.
                limit.emplace(64);
                break;
            case Failure::NameTakenByAFolder: {
                // The whole file is written under its working name; putting it
                // in place fails.
                const QString name = QFileInfo(dataexport::TargetPath(o)).fileName();
                // The folder is given content, which keeps it from being replaced and later shows
                // that it was left untouched.
                ASSERT_TRUE(QDir(root.path()).mkpath(name + QStringLiteral("/zajete")));
                before = QStringList{name};
                break;
            }
            }
            const auto r = dataexport::Export(ds_, o);
            // The limit applies to everything this process writes, including the test's own
            // output, so it is lifted before the checks.
            limit.reset();
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.error.isEmpty());
            // The listing includes hidden files and folders, so a working file left behind would
            // show up here.
            EXPECT_EQ(
                QDir(root.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                before);
            if (failure == Failure::NameTakenByAFolder) {
                EXPECT_TRUE(QFileInfo(dataexport::TargetPath(o) + QStringLiteral("/zajete")).isDir());
            } else {
                EXPECT_FALSE(QFileInfo::exists(dataexport::TargetPath(o)));
            }
        }
    }
}

TEST_F(ExportTest, SpreadsheetListsLedgerLinesOrInvoicesBelowTheirRow) {
    data::DataSet accounts;
    accounts.addFieldDef(QStringLiteral("KONTO"), data::FieldKind::String, 20);
    accounts.addFieldDef(QStringLiteral("OKRES1"), data::FieldKind::Fixed, 0, 2);
    accounts.addFieldDef(QStringLiteral("KOD"), data::FieldKind::Integer);
    accounts.open();
    for (int i : {1, 2}) {
        accounts.append();
        // The two rows have the accounts 201-1 and 201-2 and the codes 101 and 102, so each line
        // found below them can be traced to its row.
        accounts.setValue(QStringLiteral("KONTO"), QStringLiteral("201-%1").arg(i));
        accounts.setValue(QStringLiteral("OKRES1"), QStringLiteral("10.00"));
        accounts.setValue(QStringLiteral("KOD"), 100 + i);
        accounts.post();
    }
    auto o = options(Format::Xlsx, QStringLiteral("pion.XLSX"));
    // options() offers the fields of the fixture's dataset, so the list is replaced by that of
    // accounts.
    o.fields = dataexport::OfferedFields(accounts);
    o.periodHeading = [](const QString& lp) { return QStringLiteral("Okres nr ") + lp; };

    o.formCommand = QStringLiteral("FKPIONOWE");
    o.ledgerLines = [](const QString& account) {
        dataexport::Rows rows;
        // 201-2 has no ledger lines, which checks that a row without lines is followed directly by
        // the next one.
        if (account != u"201-1") return rows;
        rows.push_back({{"REJ", 3},
                        {"LP_REJ", 1},
                        {"DATA", QDate(2024, 1, 5)},
                        {"NR_DOWODU", "WB 1"},
                        {"NUMFAK", "FV/1"},
                        {"TRESC", "Zapłata"},
                        {"KWOTA_WN", 0},
                        {"KWOTA_MA", 12.5}});
        return rows;
    };
    auto r = dataexport::Export(accounts, o);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    auto wb = exporttest::ReadXlsx(r.path);
    ASSERT_TRUE(wb.has_value());
    QStringList head;
    // Three columns of the dataset and eight of the ledger lines. The value keyed NUMFAK stands
    // under the heading NR FAKTURY.
    for (int c = 0; c < 11; ++c)
        head << wb->text(0, c);
    EXPECT_EQ(head, (QStringList{"KONTO", "OKRES1", "KOD", "REJ", "LP_REJ", "DATA", "NR_DOWODU", "NR FAKTURY",
                                 "TRESC", "KWOTA_WN", "KWOTA_MA"}));
    EXPECT_EQ(wb->text(1, 0), QStringLiteral("201-1"));
    // A ledger line repeats its account in the first column and leaves the other columns of the
    // dataset empty.
    EXPECT_EQ(wb->text(2, 0), QStringLiteral("201-1"));
    EXPECT_FALSE(wb->at(2, 1).has_value());
    EXPECT_EQ(wb->at(2, 3)->number, 3);
    EXPECT_EQ(wb->at(2, 5)->date(), QDate(2024, 1, 5));
    EXPECT_EQ(wb->text(2, 8), QStringLiteral("Zapłata"));
    EXPECT_EQ(wb->at(2, 10)->number, 12.5);
    // Row 1 is the first account and row 2 its line, so the second account comes in row 3 and
    // nothing follows it.
    EXPECT_EQ(wb->text(3, 0), QStringLiteral("201-2"));
    EXPECT_FALSE(wb->at(4, 0).has_value());

    // The same options are used again with both callbacks set. The form command now selects the
    // invoices, and the ledger columns disappear.
    o.formCommand = QStringLiteral("ANALIZAFA");
    o.pickListQuery = QStringLiteral("OKRESYNAL");
    // The callback receives the whole current row keyed by field name, so KOD 101 leads to the
    // number FV 101.
    o.invoices = [](const QHash<QString, fb::Value>& line) {
        const fb::Value kod = line.value(QStringLiteral("KOD"));
        dataexport::Rows rows;
        rows.push_back({{"DATA_FAKTURY", QDate(2024, 2, 1)},
                        {"NR_FAKTURY", QString("FV %1").arg(kod.toInt())},
                        {"TERM_ZAPL", QDate(2024, 2, 15)},
                        {"RAZEM_NAL", 100.0},
                        {"BIEZACE", 40.0},
                        {"OKRES1", 60.0}});
        return rows;
    };
    r = dataexport::Export(accounts, o);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    wb = exporttest::ReadXlsx(r.path);
    ASSERT_TRUE(wb.has_value());
    head.clear();
    for (int c = 0; c < 9; ++c)
        head << wb->text(0, c);
    // Three columns of the dataset and six of the invoices. "Okres nr 1" comes twice, once for the
    // row's own OKRES1 and once for the invoice's; in the first export, OKRES1 kept its plain
    // name.
    EXPECT_EQ(head, (QStringList{"KONTO", "Okres nr 1", "KOD", "DATA_FAKTURY", "NR_FAKTURY", "TERM_ZAPL",
                                 "RAZEM_NAL", "BIEZACE", "Okres nr 1"}));
    EXPECT_EQ(wb->at(2, 0)->number, 101); // the contractor's code in the first column
    EXPECT_EQ(wb->at(2, 3)->date(), QDate(2024, 2, 1));
    EXPECT_EQ(wb->text(2, 4), QStringLiteral("FV 101"));
    EXPECT_EQ(wb->at(2, 7)->number, 40);
    EXPECT_EQ(wb->at(2, 8)->number, 60);
    // Each account has one invoice here, so rows 1 and 3 are accounts, rows 2 and 4 are invoices,
    // and row 4 carries the code of the second account.
    EXPECT_EQ(wb->at(4, 0)->number, 102);
}

} // namespace
