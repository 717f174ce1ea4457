// The DKV workbook into the sales register: rate columns, contractors, a file
// read twice, the GTU_02 / split-payment marks, the stock lines and their
// removal, a closed month and the failures told to the operator.

#include "tests/vat/imports/ImportFixture.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "vat/imports/FuelCardImport.h"
#include "vat/windows/fimpDKV.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vattest {
namespace {

using vat::imports::FuelCardImport;

// The placeholder takes the bare file name kept in SR_TRANS, so the select shows just the rows
// written from that workbook.
const char* kRegisterColumns = "SELECT NUMFAK, KOD, REJ, NETTO, PODATEK, WARTOSC, WAR_23, VAT_23, WAR_08, "
                               "VAT_08, WAR_05, VAT_05, TRESC, "
                               "TEKST FROM REJSPRZ WHERE SR_TRANS = '%1' ORDER BY NUMFAK";

// Most tests drive the importer directly; only the first goes through the window. They share one
// workbook with four invoices, FV/1 to FV/4, so expected counts and amounts can be compared
// between tests.
class DkvImportTest : public ImportTest {
protected:
    // Gives an importer ready to run: workbook copied to the working folder, period March, sales
    // register 2. The importer gets the full path, while the rows later carry only the file name.
    std::unique_ptr<FuelCardImport> importOf(const QString& file) {
        auto imp = std::make_unique<FuelCardImport>(dm().IBDatabaseZORV());
        imp->setFile(copyData(file));
        imp->setPeriod(march());
        imp->setRegister(2);
        return imp;
    }
    // New contractors receive the codes that follow the highest one, so a test reads this before
    // the import and expects last + 1, last + 2. An empty table gives null, which becomes 0.
    int maxCode() { return static_cast<int>(scalar(QStringLiteral("SELECT MAX(KOD) FROM KARTOD")).toInt()); }
};

// The second reading of the same file must leave the same four rows and add no contractors, and
// the label then tells how many items had been read before.
TEST_F(DkvImportTest, WindowReadsTheFileTwiceIntoOneSetOfRows) {
    const int last = maxCode();
    vat::TfimpDKV w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Import DKV"));
    EXPECT_EQ(w.Edit4()->text(), core::ActivePeriod());
    EXPECT_EQ(w.Edit1()->text(), QStringLiteral("2"));
    const QString path = copyData(QStringLiteral("dkv.xlsx"));
    // The reply is queued before the click, because the file dialog is modal and the click returns
    // only after the dialog is answered.
    ui().answerModal([&](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(path);
        return QDialog::Accepted;
    });
    w.btnWskaz()->click();
    EXPECT_EQ(w.Edit3()->text(), QStringLiteral("dkv.xlsx"));
    w.btnWczytaj()->click();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    EXPECT_TRUE(w.Label4()->text().isEmpty());
    // Sums of the four invoices below: net 180.50 + 0 + 12195.12 + 10.00 = 12385.62, tax 28.00 +
    // 2804.88 = 2832.88, together 15218.50.
    EXPECT_EQ(w.Label3()->text(), QStringLiteral("Wartość: 15218.5, Netto: 12385.62, VAT: 2832.88"));
    EXPECT_EQ(w.Memo2()->toPlainText(), QStringLiteral("29 1\n2D 2\n2B 3\n26 4\n2O 7\n27 8"));

    const QString n1 = QString::number(last + 1), n2 = QString::number(last + 2);
    // In FV/1 the rate columns hold 100 + 50 + 20 = 170 of the net 180.50; the other 10.50 bears
    // no tax and goes to none of them. ON1 stands once in TRESC although the invoice has two ON1
    // lines. FV/2 is written even though all its amounts are zero.
    const QStringList expected{
        "FV/1|" + n1 +
            "|2|180.5000|28.0000|208.5000|100.0000|23.0000|50.0000|4.0000|20.0000|1.0000|;ON1;ON2;AD|"
            ";29;2D;2B;26",
        "FV/2|0|2|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000||",
        "FV/3|0|2|12195.1200|2804.8800|15000.0000|0.0000|0.0000|0.0000|0.0000|12195.1200|2804.8800|;GAZ1|;2O",
        "FV/4|" + n2 + "|2|10.0000|0.0000|10.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|;OLEJ|;27"};
    const QString sql = QString::fromLatin1(kRegisterColumns).arg(QStringLiteral("dkv.xlsx"));
    EXPECT_EQ(rows(sql), expected);
    // A new card of a Polish contractor and one of a German: VAT and EU status by country.
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT KOD, NIP, NAZWA, MIEJSCE, KOD_KRAJU, VAT, STATUS_UE FROM KARTOD WHERE KOD > %1 "
                 "ORDER BY KOD")
                 .arg(last)),
        (QStringList{n1 + "|5260250274|Stacja Północ|Gdańsk|PL|0|0",
                     n2 + "|DE987654321|Deutsche Tank|Berlin|DE|7|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT DATA_POP FROM REJSPRZ WHERE SR_TRANS='dkv.xlsx'")),
              QStringList{QStringLiteral("31.03.") + writertest::year()});
    // The invoice date has a fixed year because copyData leaves workbooks unchanged, while ROKMC
    // follows the period set for the import and so the template's year.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT DATA_FAKTURY, ROKMC, FV, RF, ROBR FROM REJSPRZ WHERE NUMFAK='FV/1'")),
        QStringList{QStringLiteral("05.03.2026|") + march() + QStringLiteral("|1|2|2")});

    // The file is recognised by its name in SR_TRANS. Equal rows and an unchanged highest code
    // show that nothing was doubled.
    w.btnWczytaj()->click();
    EXPECT_EQ(w.Label4()->text(), QStringLiteral("Był doczytany plik dkv.xlsx (4 poz.)"));
    EXPECT_EQ(rows(sql), expected);
    EXPECT_EQ(maxCode(), last + 2);

    // The listed codes typed into the window mark the rows the grid then shows.
    w.Memo1()->setPlainText(QStringLiteral("GAZ1"));
    w.btnWeryfikuj()->click();
    data::DataSet* shown = w.XDBGrid1()->dataSet();
    // Without an open data set the loop below would have nothing to walk through, so the test
    // stops here.
    ASSERT_TRUE(shown->active());
    QStringList marks;
    for (shown->first(); !shown->eof(); shown->next())
        marks << shown->value(QStringLiteral("NUMFAK")).toString() + '|' +
                     shown->value(QStringLiteral("GTU")).toString() + '|' +
                     shown->value(QStringLiteral("PROC_JPK")).toString();
    // The order of rows in the grid is not under test, so the marks are sorted before the
    // comparison.
    marks.sort();
    // Only FV/3 contains GAZ1. Its gross value of 15000.00 also reaches the split-payment limit,
    // so it gets both marks. The check saves the typed codes too, as the next line shows.
    EXPECT_EQ(marks, (QStringList{"FV/1||", "FV/2||", "FV/3|02,|MPP,", "FV/4||"}));
    EXPECT_EQ(FuelCardImport::LoadCodes(), QStringLiteral("GAZ1"));
}

// In the window test the contractor with this NIP got a new card with code last + 1. Here card
// 345678 exists before the reading, and FV/1 takes that code.
TEST_F(DkvImportTest, CustomerNumberGivesTheFirstGuessOfTheCode) {
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NIP) VALUES (345678, 'Stacja', '5260250274')"));
    auto imp = importOf(QStringLiteral("dkv.xlsx"));
    const auto out = imp->ImportDkv();
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.invoices, 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD FROM REJSPRZ WHERE NUMFAK='FV/1'")), QStringList{"345678"});
}

// The trigger makes the server refuse the card of the German contractor. The run still ends as
// done with the server's text shown, but FV/4 is left out, so no register row is written for a
// contractor whose card could not be made.
TEST_F(DkvImportTest, RefusedNewContractorIsToldAndItsInvoiceNotWritten) {
    // The exception has to exist before the trigger that names it can be created.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_KARTOD 'karta odrzucona'"));
    exec(QStringLiteral("CREATE TRIGGER T_TEST_KARTOD FOR KARTOD BEFORE INSERT AS BEGIN "
                        "IF (NEW.NIP = 'DE987654321') THEN EXCEPTION E_TEST_KARTOD; END"));
    auto imp = importOf(QStringLiteral("dkv.xlsx"));
    const auto out = imp->ImportDkv();
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.invoices, 3);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("karta odrzucona")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM REJSPRZ ORDER BY NUMFAK")),
              (QStringList{"FV/1", "FV/2", "FV/3"}));
}

// Both products are listed, so FV/1 and FV/3 get the GTU mark, but the split-payment mark depends
// on the gross value as well: 208.50 is too little, while exactly 15000.00 is enough.
TEST_F(DkvImportTest, ListedProductsMarkGtuAndSplitPaymentFrom15000) {
    auto imp = importOf(QStringLiteral("dkv.xlsx"));
    imp->ImportDkv();
    // A mark set earlier on an invoice below the limit. Verify has to take it away, not merely
    // leave it unset.
    exec(QStringLiteral("UPDATE REJSPRZ SET PROC_JPK='MPP,' WHERE NUMFAK='FV/1'"));
    EXPECT_TRUE(imp->Verify(QStringLiteral("GAZ1\nON1")));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, GTU, PROC_JPK FROM REJSPRZ ORDER BY NUMFAK")),
              (QStringList{"FV/1|02,|", "FV/2||", "FV/3|02,|MPP,", "FV/4||"}));
    EXPECT_EQ(FuelCardImport::LoadCodes(), QStringLiteral("GAZ1\nON1"));
    // The list of codes is kept in the program folder, which the fixture points to the working
    // folder, so LoadCodes reads it from there.
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(QStringLiteral("kodyDKV.dat"))));
}

// Follows the stock lines from writing to removal. Removal needs an administrator and then a
// confirmed question; a refusal at either step returns -1 and changes nothing, while a removal
// that is carried out returns the number of lines deleted.
TEST_F(DkvImportTest, StockLinesAndTheirRemovalForTheFileOnly) {
    const QString y = writertest::year();
    // A product card that exists already. Its name and its unit SZT must survive the import, and
    // the unit goes into the stock lines; products without a card get one with the name ON and the
    // unit L.
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, NAZWA, JM) VALUES ('ON1', 'Olej napędowy', 'SZT')")
             .arg(y));
    auto imp = importOf(QStringLiteral("dkv.xlsx"));
    imp->ImportDkv();
    // Four lines of FV/1 and one each of FV/3 and FV/4. FV/2 has no amounts and gives no line.
    EXPECT_EQ(imp->WriteStockLines(), 6);
    // The package number is known only at run time, so P stands for a line that shares it with its
    // invoice. The price is part of the order because FV/1 has two lines of ON1.
    const QString lines =
        QStringLiteral(
            "SELECT M.NUMFAK, M.ASORT, M.JM, M.ILOSC, M.CENA_NETTO, M.CENA_BRUTTO, M.PODATEK, "
            "M.REJ, M.KOD, CASE WHEN M.NR_PACZKI = R.NR_PACZKI THEN 'P' ELSE '-' END FROM MAGA%1 M "
            "LEFT JOIN REJSPRZ R ON R.NUMFAK = M.NUMFAK ORDER BY M.NUMFAK, M.ASORT, M.CENA_NETTO")
            .arg(y);
    EXPECT_EQ(rows(lines), (QStringList{"FV/1|AD|L|1.0000|10.5000|10.5000|0.0000|2|0|P",
                                        "FV/1|ON1|SZT|1.0000|20.0000|21.0000|1.0000|2|0|P",
                                        "FV/1|ON1|SZT|1.0000|100.0000|123.0000|23.0000|2|0|P",
                                        "FV/1|ON2|L|1.0000|50.0000|54.0000|4.0000|2|0|P",
                                        "FV/3|GAZ1|L|1.0000|12195.1200|15000.0000|2804.8800|2|0|P",
                                        "FV/4|OLEJ|L|1.0000|10.0000|10.0000|0.0000|2|0|P"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ASORT, NAZWA, JM FROM KARTAS%1 ORDER BY ASORT").arg(y)),
              (QStringList{"AD|ON|L", "GAZ1|ON|L", "OLEJ|ON|L", "ON1|Olej napędowy|SZT", "ON2|ON|L"}));

    // A line of another document of the month.
    exec(QStringLiteral(
             "INSERT INTO MAGA%1 (NR_PACZKI, ROKMC, NUMFAK, ASORT, ILOSC) VALUES (0, '%2', 'WZ/7', 'X', 1)")
             .arg(y, march()));
    // The right is checked before the question is asked: no answer is queued here, and the only
    // message is the refusal. The count of 7 is the six imported lines plus WZ/7.
    core::g().IsAdministrator = false;
    EXPECT_EQ(imp->DeleteStockLines(), -1);
    EXPECT_EQ(ui().messages(), QStringList{"Usuwać pozycje może tylko administrator."});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM MAGA%1").arg(y)), QStringList{"7"});

    core::g().IsAdministrator = true;
    ui().answer(core::Answer::No);
    EXPECT_EQ(imp->DeleteStockLines(), -1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM MAGA%1").arg(y)), QStringList{"7"});
    ui().answer(core::Answer::Yes);
    EXPECT_EQ(imp->DeleteStockLines(), 6);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).last(),
              QStringLiteral("Usunąć pozycje faktur pliku dkv.xlsx z miesiąca %1 ?").arg(march()));
    // WZ/7 belongs to the same month but not to the file, so it must remain.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM MAGA%1").arg(y)), QStringList{"WZ/7"});
    // The one entry names the table, the month, the file and the number of lines. The two refused
    // attempts left no entry.
    EXPECT_EQ(rows(QStringLiteral("SELECT OPERACJA, OPIS FROM COROBIL WHERE PROGRAM='IMPDKV'")),
              QStringList{QStringLiteral("Usuń poz. w mc|MAGA%1 %2 dkv.xlsx: 6 poz.").arg(y, march())});
}

// The month is closed after a complete import, so there are rows to lose: re-reading, removal and
// marking must each be refused and leave the 4 invoices, 6 stock lines and empty marks as they
// were.
TEST_F(DkvImportTest, ClosedMonthRefusesImportAndRemoval) {
    auto imp = importOf(QStringLiteral("dkv.xlsx"));
    imp->ImportDkv();
    EXPECT_EQ(imp->WriteStockLines(), 6);
    closeMonth(march());
    ui().clear();
    const auto out = imp->ImportDkv();
    EXPECT_FALSE(out.done);
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")), QStringList{"4"});
    ui().clear();
    // The confirmation is queued in advance, so a result of -1 comes from the closed month and not
    // from a declined question.
    ui().answer(core::Answer::Yes);
    EXPECT_EQ(imp->DeleteStockLines(), -1);
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM MAGA%1").arg(writertest::year())), QStringList{"6"});
    ui().clear();
    EXPECT_FALSE(imp->Verify(QStringLiteral("ON1")));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ WHERE GTU <> ''")), QStringList{"0"});
}

// The contractor check matters here: the period has to be tested before the first card is created,
// otherwise new contractors would stay behind without invoices.
TEST_F(DkvImportTest, ClosedMonthBeforeTheFirstReadingWritesNothing) {
    closeMonth(march());
    auto imp = importOf(QStringLiteral("dkv.xlsx"));
    EXPECT_FALSE(imp->ImportDkv().done);
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE NIP='DE987654321'")), QStringList{"0"});
}

// A cell that cannot be read is told by its row and column and does not end the run. The invoice
// is still written with the amounts read, net 10.00 and tax 2.30, and with contractor code 0.
TEST_F(DkvImportTest, UnreadableCellIsNamedAndTheInvoiceKeepsWhatWasRead) {
    auto imp = importOf(QStringLiteral("dkv_bad.xlsx"));
    const auto out = imp->ImportDkv();
    EXPECT_TRUE(out.done);
    EXPECT_EQ(ui().messages(), QStringList{"wiersz 2 kolumna 18"});
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, KOD, NETTO, PODATEK FROM REJSPRZ")),
              QStringList{"FV/9|0|10.0000|2.3000"});
}

// As with the import log, an ordinary file stands where a folder is needed. SaveCodes has to
// return false and show one message.
TEST_F(DkvImportTest, CodesFileThatCannotBeWrittenIsReported) {
    QFile blocker(QDir(folder()).filePath(QStringLiteral("plik")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    core::ParamStore().SetProgramDir(QDir(folder()).filePath(QStringLiteral("plik/sub")));
    EXPECT_FALSE(FuelCardImport::SaveCodes(QStringLiteral("ON1")));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Nie można zapisać pliku ")))
        << ui().messages().first().toStdString();
}

} // namespace
} // namespace vattest
