// The export run for the VTEL, mBank, CSV and user-defined files: the bank
// names VTEL fills in, the package number of mBank, the DPBANK layout checked
// before anything is written.

#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "tests/support/OpenTransactions.h"
#include "tests/transfers/printing/PrintingFixture.h"
#include "transfers/export/BankExport.h"
#include "transfers/export/DefinedLayout.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace transfers::bankexport;

class FurtherExportRun : public printingtest::PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        QDir(folder()).mkpath(QStringLiteral("c"));
        core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("C:\\"),
                                          folder() + QStringLiteral("/c"));
        transfer(1, QStringLiteral("P24/00001"), 110, "100.00");
        transfer(2, QStringLiteral("P24/00002"), 110, "1234.50");
    }
    // The date is fixed so that names such as P1410.IMP can be written out in the tests. The order
    // of keys matters, since it is also the order of the lines in the file.
    ExportRequest request(const QString& code, QList<int> keys) {
        ExportRequest r;
        r.code = code;
        r.bank.nr = 1;
        r.bank.name = QStringLiteral("Bank Własny");
        r.bank.account = QStringLiteral("11102010260000190201234567");
        r.bank.folder = QStringLiteral("C:\\BANK");
        r.settings = RecordSettings::Current(QDate(2024, 10, 14));
        r.fileName = DefaultFileName(code, QDate(2024, 10, 14), FilePli, false);
        r.keys = std::move(keys);
        r.userName = QStringLiteral("ANNA");
        return r;
    }
    // In "2|1|P1410.txt" the parts are the key, the EXPORT mark and the stored file name. Sorting
    // by key keeps the expected lists independent of the order of export.
    QStringList marks() {
        return rows(QStringLiteral("SELECT KLUCZ, EXPORT, PLIK FROM PRZELEWY ORDER BY KLUCZ"));
    }
    // The lines of a file, each of which must end with CR LF.
    static QList<QByteArray> fileLines(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray all = f.readAll();
        QList<QByteArray> lines;
        // at is the start of a line and end the place of its CR LF. For "a\r\nb\r\n" the starts
        // are 0 and 3, and then at reaches 6, the size, so no empty line is added after the last
        // CR LF.
        for (qsizetype at = 0; at < all.size();) {
            const qsizetype end = all.indexOf("\r\n", at);
            EXPECT_GE(end, 0) << "a line without CR LF in " << path.toStdString();
            // Without this break end + 2 would be 1, and the loop would search from there again
            // and again.
            if (end < 0) break;
            lines << all.mid(at, end - at);
            at = end + 2;
        }
        return lines;
    }
    void layout(const QList<DefinedRow>& pieces) {
        run(QStringLiteral("DELETE FROM DPBANK"));
        for (const DefinedRow& p : pieces)
            insert(QStringLiteral("DPBANK"), {{QStringLiteral("LP"), p.lp},
                                              {QStringLiteral("POLE"), p.field},
                                              {QStringLiteral("TEKST"), p.text},
                                              {QStringLiteral("SZER"), p.width},
                                              {QStringLiteral("TYP"), p.type}});
    }
    const QStringList unmarked{"1|0|", "2|0|"};
};

TEST_F(FurtherExportRun, VtelFillsTheBankNameAndSkipsAPayeeWithoutOne) {
    insert(QStringLiteral("BANKI"), {{QStringLiteral("NR_BANKU"), QStringLiteral("10901014")},
                                     {QStringLiteral("NAZWA"), QStringLiteral("Bank Zachodni")}});
    // Both names are cleared. Bank 10901014 has the name inserted above, while the test expects
    // none for 99999999, so one transfer is filled in and the other left out.
    run(QStringLiteral("UPDATE PRZELEWY SET BANK_W='', NR_BANKU='10901014' WHERE KLUCZ=1"));
    run(QStringLiteral("UPDATE PRZELEWY SET BANK_W='', NR_BANKU='99999999' WHERE KLUCZ=2"));
    const ExportResult result = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("2"), {1, 2}));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.notes, QStringList{QStringLiteral("Nie ma nazwy banku dla Hurtownia Łódź\r"
                                                       "Przelew zostanie opuszczony ")});
    EXPECT_EQ(marks(), (QStringList{"1|1|P1410.IMP", "2|0|"}));
    // The name found is also stored in PRZELEWY, and the skipped transfer keeps its empty one.
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, BANK_W FROM PRZELEWY ORDER BY KLUCZ")),
              (QStringList{"1|Bank Zachodni", "2|"}));
    const QList<QByteArray> lines = fileLines(result.path);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).startsWith("\"Bank Zachodni\" ")) << lines.at(0).toStdString();
}

TEST_F(FurtherExportRun, TheVtelMarkerFileIsLookedForInTheWorkingFolder) {
    const QString marker = core::ParamStore().ProgramDir() + QStringLiteral("/VTel10p.dat");
    EXPECT_FALSE(RecordSettings::Current(QDate(2024, 10, 14)).vtelMarkerFile);
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(RecordSettings::Current(QDate(2024, 10, 14)).vtelMarkerFile);
    const ExportResult result = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("2"), {1}));
    // Removed before the assertions, since a failed ASSERT leaves the test at once and the marker
    // would change the VTEL lines of later tests.
    QFile::remove(marker);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(result.lines.size(), 1);
    EXPECT_TRUE(result.lines.at(0).endsWith("\"PLN\" ")) << result.lines.at(0).toStdString();
}

TEST_F(FurtherExportRun, MbankNumbersTheTransfersAndKeepsThePackage) {
    ExportRequest r = request(QStringLiteral("4"), {2, 1});
    r.fileName = MbankFileName(QDate(2002, 10, 14), false);
    r.packageNumber = QStringLiteral("14102002");
    const ExportResult result = RunExport(dm().IBDatabaseZORV(), r);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QList<QByteArray> lines = fileLines(folder() + QStringLiteral("/c/BANK/MB14102002.txt"));
    ASSERT_EQ(lines.size(), 2);
    // Numbers follow the order of keys, so transfer 2 is number 1 here. 10201026 is the sort code,
    // digits 3 to 10 of the own account 11102010260000190201234567.
    EXPECT_TRUE(lines.at(0).startsWith("14102002,1,|10201026|,")) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith("14102002,2,")) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(0).contains(",1234.50,|PLN|,")) << lines.at(0).toStdString();
    // PLIK keeps the first 12 characters of the file name, so MB14102002.txt is stored as
    // MB14102002.t; REFERENCJE gets the package number.
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, EXPORT, PLIK, REFERENCJE FROM PRZELEWY ORDER BY KLUCZ")),
              (QStringList{"1|1|MB14102002.t|14102002", "2|1|MB14102002.t|14102002"}));
}

TEST_F(FurtherExportRun, CsvFilesHoldExactlyTheWrittenLines) {
    for (const char* code : {"P", "V"}) {
        const ExportResult result =
            RunExport(dm().IBDatabaseZORV(), request(QString::fromLatin1(code), {1, 2}));
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(fileLines(result.path), result.lines) << code;
        EXPECT_EQ(result.lines.size(), 2);
    }
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/c/BANK/P1410.csv")));
}

TEST_F(FurtherExportRun, DefinedLayoutWritesItsPieces) {
    // COPY counts from 1, so 8 characters from the third give 10901014; KWOTA gives 1234.50; and
    // the width of 5 cuts the name to Hurto. Each piece is followed by its text, and a column name
    // in small letters is accepted.
    layout({{1, QStringLiteral("COPY(KONTO_W,3,8)"), QStringLiteral(";"), 0, {}},
            {2, QStringLiteral("KWOTA"), QStringLiteral(";"), 0, QStringLiteral("N")},
            {3, QStringLiteral("nazwa_1w"), QStringLiteral("|"), 5, {}}});
    const ExportResult result = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("3"), {2}));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(fileLines(result.path), QList<QByteArray>{"10901014;1234.50;Hurto|"});
    EXPECT_EQ(marks(), (QStringList{"1|0|", "2|1|P1410.txt"}));
}

TEST_F(FurtherExportRun, ARefusedOrEmptyLayoutWritesAndMarksNothing) {
    const QString stored[] = {QStringLiteral("NOSUCH"), QStringLiteral("COPY(KONTO_W,x,8)")};
    for (const QString& field : stored) {
        // LP 1 is a valid row, so the message must name LP 4, and one bad row is enough to stop
        // the whole run.
        layout({{1, QStringLiteral("KWOTA"), {}, 0, QStringLiteral("N")}, {4, field, {}, 0, {}}});
        const ExportResult result = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("3"), {1, 2}));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QStringLiteral("LP 4"))) << result.error.toStdString();
    }
    // Even the bank folder is not created, so the layout is checked before the path is made.
    EXPECT_FALSE(QDir(folder() + QStringLiteral("/c/BANK")).exists());
    EXPECT_EQ(marks(), unmarked);

    layout({});
    const ExportResult empty = RunExport(dm().IBDatabaseZORV(), request(QStringLiteral("3"), {1, 2}));
    ASSERT_TRUE(empty.ok) << empty.error.toStdString();
    EXPECT_TRUE(empty.written.isEmpty());
    EXPECT_TRUE(fileLines(empty.path).isEmpty());
    EXPECT_EQ(marks(), unmarked);
}

TEST_F(FurtherExportRun, TheDefinitionSetRefusesABadRowWhenItIsPosted) {
    DefinedLayoutSet set(dm().IBDatabaseZORV());
    set.Open();
    data::DataSet& ds = set.dataSet();
    ds.append();
    ds.setValue(QStringLiteral("LP"), 3);
    ds.setValue(QStringLiteral("POLE"), QStringLiteral("NOSUCH"));
    EXPECT_FALSE(set.PostRow(ds));
    // A refused row stays current and can be edited, so it is corrected in place without another
    // append().
    ds.setValue(QStringLiteral("POLE"), QStringLiteral("COPY(KONTO_W,x,8)"));
    EXPECT_FALSE(set.PostRow(ds));
    EXPECT_EQ(ui().messages().filter(QStringLiteral("LP 3")).size(), 2);
    EXPECT_TRUE(ui().messages().join(u'\n').contains(QStringLiteral("LP 3")))
        << ui().messages().join(u'\n').toStdString();
    ds.setValue(QStringLiteral("POLE"), QStringLiteral("COPY(KONTO_W,3,8)"));
    EXPECT_TRUE(set.PostRow(ds));
    ASSERT_TRUE(set.Commit());
    set.Rollback();
    EXPECT_EQ(rows(QStringLiteral("SELECT LP, POLE FROM DPBANK")), QStringList{"3|COPY(KONTO_W,3,8)"});
}

TEST_F(FurtherExportRun, EachPostedOrDeletedDefinitionRowIsCommittedAtOnce) {
    const auto openWriteTransactions = [this] {
        return testsupport::openWritingTransactions(dm().IBDatabaseZORV());
    };
    DefinedLayoutSet set(dm().IBDatabaseZORV());
    set.Open();
    data::DataSet& ds = set.dataSet();
    for (int lp : {1, 2}) {
        ds.append();
        ds.setValue(QStringLiteral("LP"), lp);
        ds.setValue(QStringLiteral("POLE"), QStringLiteral("KWOTA"));
        ASSERT_TRUE(set.PostRow(ds));
    }
    // Commit() is not called in this test: PostRow has to make the rows visible to another query
    // by itself and leave no writing transaction open.
    EXPECT_EQ(rows(QStringLiteral("SELECT LP FROM DPBANK ORDER BY LP")), (QStringList{"1", "2"}));
    EXPECT_EQ(openWriteTransactions(), 0);
    ASSERT_TRUE(ds.locate(QStringLiteral("LP"), {1}));
    ds.remove();
    EXPECT_EQ(rows(QStringLiteral("SELECT LP FROM DPBANK ORDER BY LP")), QStringList{"2"});
    EXPECT_EQ(openWriteTransactions(), 0);
    // Closing without a commit keeps what was written.
    set.Rollback();
    EXPECT_EQ(rows(QStringLiteral("SELECT LP FROM DPBANK ORDER BY LP")), QStringList{"2"});
}

} // namespace
