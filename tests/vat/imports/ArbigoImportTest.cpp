// ARBIGO export files: contractors, documents of the active month and their
// lines, the files renamed after their import, the yearly log, and the
// failures that stop a run.

#include "tests/vat/imports/ImportFixture.h"

#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "vat/imports/ArbigoImport.h"
#include "vat/windows/fArbigo.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace vattest {
namespace {

using namespace vat::imports;

// The expected codes show how a contractor number becomes unique per source: "W1" with "123" gives
// 1 * 100000000 + 123 = 100000123, and "72" with "5" gives 200000005. A contractor number that is
// not all digits, such as "12a", gives 0 instead of a partly read number.
TEST(ArbigoFields, ContractorCodeAndFields) {
    EXPECT_EQ(ArbigoContractorCode(QStringLiteral("W1"), QStringLiteral("123")), 100000123);
    EXPECT_EQ(ArbigoContractorCode(QStringLiteral("72"), QStringLiteral("5")), 200000005);
    EXPECT_EQ(ArbigoContractorCode(QStringLiteral("W1"), QStringLiteral("12a")), 0);
    // Only the quotes go. The tabs stay, also the two adjacent ones around the empty third value,
    // so the later fields keep their positions.
    const QString line = StripQuotes(QStringLiteral("\"a\"\t\"b c\"\t\t\"d\""));
    EXPECT_EQ(line, QStringLiteral("a\tb c\t\td"));
    // Fields are counted from 1. An empty field (3) and one past the end (9) both compare equal to
    // an empty string, so a caller cannot tell a short line from an empty value.
    EXPECT_EQ(TabField(line, 2), QStringLiteral("b c"));
    EXPECT_EQ(TabField(line, 3), QString());
    EXPECT_EQ(TabField(line, 4), QStringLiteral("d"));
    EXPECT_EQ(TabField(line, 9), QString());
}

// Works on the W1 files in the test's working folder, which the base fixture also makes the
// program folder. The tests judge a run by the database rows, the file names left behind and the
// text of the yearly log.
class ArbigoTest : public ImportTest {
protected:
    void copyAll() {
        for (const char* f : {"W1_KTRH_1.csv", "W1_KTRH_2.csv", "W1_TRNS_1.csv", "W1_OBRT_1.csv"})
            copyData(QString::fromLatin1(f));
    }
    // The mask has no extension, so it matches waiting .csv files and renamed .BAK files alike.
    // Sorting by name keeps the list comparable.
    QStringList filesLeft() {
        return QDir(folder()).entryList({QStringLiteral("W1_*")}, QDir::Files, QDir::Name);
    }
    // The log is named after today's year, not the template's year used for the documents. A log
    // that cannot be opened gives an empty string, so a check for its text fails instead of
    // passing unnoticed.
    QString logText() {
        QFile f(ArbigoLogPath(QDate::currentDate().year()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Runs the whole import through the window: the two contractor files, the documents and their
// stock lines. The row for FS/3 is put in beforehand, so one run covers both an inserted and an
// updated document.
TEST_F(ArbigoTest, WindowImportsContractorsDocumentsAndLines) {
    const QString y = writertest::year();
    copyAll();
    // A document read before: updated, keeping its package and position.
    exec(QStringLiteral("INSERT INTO REJSPRZ (NR_PACZKI, LP_REJ, ROKMC, REJ, KOD, NUMFAK, WARTOSC) "
                        "VALUES (777, 9, '%1', 1, 100000123, 'FS/3', 1)")
             .arg(march()));
    vat::TfmArbigo w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Import z ARBIGO"));
    EXPECT_EQ(w.edRs(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(w.edRz(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(w.edMag(2)->text(), QStringLiteral("M3"));
    w.edSc(0)->setText(folder());
    w.edSc(1)->setText(folder());
    w.btnPokaz()->click();
    ASSERT_EQ(w.lbPliki()->count(), 4); // two sources with one folder list it once
    w.bImport()->click();
    // The empty file is W1_KTRH_2.csv, since W1_KTRH_1.csv logs two rows. It is reported but does
    // not stop the run, and it is renamed like the others.
    EXPECT_EQ(ui().messages(), QStringList{"pusty plik"});

    // The lower bound is the first code that source 1 receives here, which keeps the template's
    // own contractors out of the result. HURT has no second or third name, hence the empty
    // columns.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT KOD, NAZWA_SKR, NAZWA, NAZWA2, NAZWA3, ULICA, K_POCZTY, MIEJSCE, NIP FROM "
                  "KARTOD WHERE KOD >= 100000123 ORDER BY KOD")),
              (QStringList{"100000123|SKLEP ŁĄKA|Sklep Łąka|spółka|jawna|Polna 1|00-950|Warszawa|5260250274",
                           "100000124|HURT|Hurtownia Zbyt|||Leśna 2|60-001|Poznań|7792433421"}));
    // FS/3 was seeded with WARTOSC 1 and now holds 24.60 = 20.00 + 4.60, so the amounts of a known
    // document are overwritten from the file.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT NUMFAK, REJ, KOD, ROKMC, MAGAZYN, WARTOSC, PODATEK, NETTO, WAR_08, VAT_08, "
            "DATA_FAKTURY, DATA_DWP, DATA_POP, OPERATOR FROM REJSPRZ ORDER BY NUMFAK")),
        (QStringList{"FS/1|1|100000123|" + march() + "|W1|123.0000|23.0000|100.0000|100.0000|23.0000|04.03." +
                         y + "|05.03." + y + "|05.03." + y + "|ARBI",
                     "FS/3|1|100000123|" + march() + "|W1|24.6000|4.6000|20.0000|20.0000|4.6000|05.03." + y +
                         "|05.03." + y + "|05.03." + y + "|ARBI"}));
    // Package 777 and position 9 come from the seeded row. They would be lost if the import
    // deleted the document and inserted it again.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, LP_REJ FROM REJSPRZ WHERE NUMFAK='FS/3'")),
              QStringList{"777|9"});
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, REJ, KOD, WARTOSC, PODATEK, NETTO, ROBR FROM REJZAK")),
              QStringList{"FZ/1|1|100000124|50.0000|10.0000|40.0000|1"});
    // Package numbers are given out during the run, so the query prints P when a line carries the
    // number of its document. FS/9 has no sales document: the join gives null, the comparison is
    // not true, and the line shows its own package 0 and the zero date 30.12.1899. For AS0001 the
    // amounts are 2 * 61.50 = 123.00 gross and 123.00 - 23.00 = 100.00 net.
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT M.NUMFAK, M.ASORT, M.MAGAZYN, M.ILOSC, M.PARTIA, M.CENA_BRUTTO, M.PODATEK, "
                 "M.WART_BRUTTO, M.WARTOSC, M.KOD_VAT, M.STAWKA_VAT, M.DATA_DWP, M.DATA_FAKTURY, "
                 "IIF(M.NR_PACZKI = R.NR_PACZKI, 'P', M.NR_PACZKI) FROM MAGA%1 M LEFT JOIN REJSPRZ R ON "
                 "R.NUMFAK = M.NUMFAK ORDER BY M.ASORT")
                 .arg(y)),
        (QStringList{"FS/1|AS0001|M1|2.0000|05.03." + y +
                         "|61.5000|23.0000|123.0000|100.0000|23|23.00|05.03." + y + "|04.03." + y + "|P",
                     "FS/1|AS0002|M1|1.0000|05.03." + y + "|24.6000|1.8200|24.6000|22.7800|8|8.00|05.03." +
                         y + "|04.03." + y + "|P",
                     "FS/9|AS0003|M1|1.0000|07.03." + y +
                         "|10.0000|0.0000|10.0000|10.0000||0.00|30.12.1899|30.12.1899|0"}));
    EXPECT_EQ(filesLeft(), (QStringList{"W1_KTRH_1.BAK", "W1_KTRH_2.BAK", "W1_OBRT_1.BAK", "W1_TRNS_1.BAK"}));
    EXPECT_EQ(w.lbPliki()->count(), 0);
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("  KTRH: W1_KTRH_1.csv 2/2\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  TRNS: W1_TRNS_1.csv 5/5\n"))) << log.toStdString();
    // The totals are those of the three stock lines above: 123.00 + 24.60 + 10.00 = 157.60 gross
    // and 23.00 + 1.82 + 0.00 = 24.82 tax.
    EXPECT_TRUE(log.contains(QStringLiteral(" brutto: 157.60  vat: 24.82\n"))) << log.toStdString();
}

// Contractors do not depend on a month, so both KTRH files are still read and renamed. The first
// file with documents of the closed month ends the run. The closed-month text therefore comes
// once, and both remaining files keep .csv and can be imported later.
TEST_F(ArbigoTest, ClosedMonthStopsTheRunAndKeepsTheFile) {
    copyAll();
    closeMonth(march());
    ArbigoImport run(LoadArbigoSources(), march());
    EXPECT_FALSE(run.ImportAll(ListArbigoFiles(LoadArbigoSources())));
    EXPECT_EQ(ui().messages(), (QStringList{"pusty plik", core::ClosedMonthText()}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJZAK")), QStringList{"0"});
    EXPECT_EQ(filesLeft(), (QStringList{"W1_KTRH_1.BAK", "W1_KTRH_2.BAK", "W1_OBRT_1.csv", "W1_TRNS_1.csv"}));
    // The log also gets its entries when the run as a whole returns false.
    EXPECT_TRUE(logText().contains(QStringLiteral("KTRH: W1_KTRH_1.csv 2/2")));
}

// Coming back from another window empties the list of files waiting; coming
// back from a dialog of the window keeps it, so the messages of an import do not
// lose the list it shows after the run.
TEST_F(ArbigoTest, ListEmptiedWhenComingBackFromAnotherWindowOnly) {
    copyData(QStringLiteral("W1_KTRH_1.csv"));
    vat::TfmArbigo::Pokaz();
    vat::TfmArbigo* w = nullptr;
    // Pokaz returns no pointer, so the window is looked up among the top-level widgets. Each
    // widget of another class sets w back to null, so w is null after the loop if none matched.
    for (QWidget* top : QApplication::topLevelWidgets())
        if ((w = qobject_cast<vat::TfmArbigo*>(top))) break;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const QRect free = w->screen()->availableGeometry();
    // Centred within the screen area left free by panels; two pixels allow for the rounding of odd
    // sizes.
    EXPECT_LE(std::abs(w->geometry().center().x() - free.center().x()), 2);
    EXPECT_LE(std::abs(w->geometry().center().y() - free.center().y()), 2);
    w->edSc(0)->setText(folder());
    QTest::mouseClick(w->btnPokaz(), Qt::LeftButton);
    ASSERT_EQ(w->lbPliki()->count(), 1);

    // The window is the dialog's parent, and this is what sets the dialog apart from the
    // parentless widget used further down. Each change of activation is waited for, because the
    // window system delivers it later.
    QDialog dialog(w);
    dialog.setModal(true);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.close();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->lbPliki()->count(), 1);

    // Without a parent this counts as another window, so coming back from it must empty the list.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->lbPliki()->count(), 0);
    QTest::mouseClick(w->BtnClose(), Qt::LeftButton);
}

// The contractors are written before the log, so a log failure makes the run return false while
// the imported rows stay in the database.
TEST_F(ArbigoTest, LogThatCannotBeWrittenIsReported) {
    const QString files = folder();
    copyData(QStringLiteral("W1_KTRH_1.csv"));
    // An ordinary file named plik makes the path plik/sub impossible to create, so the log cannot
    // be written below it on any platform.
    QFile blocker(QDir(folder()).filePath(QStringLiteral("plik")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QList<ArbigoSource> sources = LoadArbigoSources();
    // The source folder is set explicitly because the program folder is about to point to the
    // unusable path. Only the log must fail, not the search for files.
    sources[0].folder = files;
    core::ParamStore().SetProgramDir(QDir(folder()).filePath(QStringLiteral("plik/sub")));
    ArbigoImport run(sources, march());
    EXPECT_FALSE(run.ImportAll(ListArbigoFiles(sources)));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Nie można zapisać pliku ")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD=100000123")), QStringList{"1"});
}

} // namespace
} // namespace vattest
