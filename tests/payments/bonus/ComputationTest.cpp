// The computation over the database: the work files written and read back,
// the workbook, a typed condition on stock items, and the report's folders.

#include "base/types/Win1250.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/dbase/Dbase.h"
#include "tests/payments/bonus/Top30Fixture.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/export/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace bonustest {
namespace {

using payments::bonus::BonusError;

// Keeps the names in the file's column order, so a comparison with a QStringList checks the order
// and number of columns as well as their names.
QStringList fieldNames(const dbase::Table& t) {
    QStringList out;
    for (const dbase::FieldDef& f : t.fields())
        out << QString::fromLatin1(f.name);
    return out;
}

// Every record as "field=value" joined by blanks, values as stored.
QStringList records(const dbase::Table& t) {
    // Used to compare a whole file at once, so a surplus or missing record fails as well as a
    // wrong value.
    QStringList out;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList cells;
        // Bytes are decoded from Win1250 before trimming, so Polish letters compare as text and
        // the blanks that pad fixed-width fields drop out on both sides.
        for (int f = 0; f < static_cast<int>(t.fields().size()); ++f)
            cells << QString::fromLatin1(t.fields()[static_cast<size_t>(f)].name) + u'=' +
                         core::decodeWin1250(t.value(r, f)).trimmed();
        out << cells.join(u' ');
    }
    return out;
}

class BonusComputation : public Top30Test {};

// Customer 10 has one invoice paid early and one paid late, customer 20 has none. The file is
// followed from its creation through two ways of reading to its removal by a second run.
TEST_F(BonusComputation, WritesAWorkFilePerCustomerWithInvoices) {
    contractor(10, QStringLiteral("Łąka sp. z o.o."));
    contractor(20, QStringLiteral("Bez faktur"));
    report(1, QStringLiteral("ZESTAWIENIE TOP30"));
    customer(1, 10, QStringLiteral("Łąka sp. z o.o."));
    customer(1, 20, QStringLiteral("Bez faktur"));
    // The number has 25 characters and ends in a Polish letter, so it shows both a cut column and
    // a wrong encoding when read back.
    const QString longNumber = QStringLiteral("FV/2024/03/000123/ODDZIAŁ");
    // Due on the 15th and paid on the 14th: DNI_PRZED is 15 - 14 = 1, DNI_ZWLOKI is 0, and the
    // full net of 100.00 counts as KWOTA_BON.
    invoice(10, longNumber, "123.00", "100.00", "123.00", 14);
    // Paid on the 20th, 20 - 15 = 5 days late. That exceeds the tolerance of 2 set below, so this
    // invoice's KWOTA_BON is 0.00 while ZAPLATA still shows 246.00.
    invoice(10, QStringLiteral("FV/2"), "246.00", "200.00", "246.00", 20);
    // A further settlement row of FV/2 without amounts or a payment date. The expected records
    // hold FV/2 once, so this row must not become a line of its own.
    item(10, 2, QStringLiteral("FV/2"), d(3, 1), "0", "0", {{"TERM_ZAPL", d(3, 15)}});
    // Outside the period and a purchase invoice: not listed.
    item(10, 2, QStringLiteral("FV/9"), d(4, 1), "50.00", "50.00", {{"NETTO", dec("40.00")}});
    item(10, 1, QStringLiteral("Z/1"), d(3, 2), "50.00", "50.00", {{"NETTO", dec("40.00")}});
    payments::bonus::Run r = run(1);
    r.settings.toleranceDays = 2;

    ASSERT_TRUE(payments::bonus::ComputeAll(dm(), r));

    dbase::Table t;
    ASSERT_TRUE(t.open(workFile(1, 10))) << t.error().toStdString();
    // The plain layout: without r.extended there is no NR_KONTR and no VAT column, unlike the file
    // of the next test.
    EXPECT_EQ(fieldNames(t), (QStringList{"KOD", "NAZWA", "NR_FAKTURY", "NETTO", "DATA_FA", "TERM_ZAPL",
                                          "DATA_ZAPL", "DNI_PRZED", "DNI_ZWLOKI", "ZAPLATA", "KWOTA_BON"}));
    // The fixture's year comes from the template, so the expected dates are written with YYYY and
    // filled in here. The 2024 inside the invoice number is plain text and stays.
    const QString y = QString::number(year());
    // In the order of the settlement rows: date, then number.
    EXPECT_EQ(records(t),
              (QStringList{
                  QStringLiteral("KOD=10 NAZWA=Łąka sp. z o.o. NR_FAKTURY=FV/2 NETTO=200.00 DATA_FA=YYYY0301 "
                                 "TERM_ZAPL=YYYY0315 DATA_ZAPL=YYYY0320 DNI_PRZED=0 DNI_ZWLOKI=5 "
                                 "ZAPLATA=246.00 KWOTA_BON=0.00")
                      .replace(QStringLiteral("YYYY"), y),
                  QStringLiteral("KOD=10 NAZWA=Łąka sp. z o.o. NR_FAKTURY=") + longNumber +
                      QStringLiteral(" NETTO=100.00 DATA_FA=YYYY0301 TERM_ZAPL=YYYY0315 DATA_ZAPL=YYYY0314 "
                                     "DNI_PRZED=1 DNI_ZWLOKI=0 ZAPLATA=123.00 KWOTA_BON=100.00")
                          .replace(QStringLiteral("YYYY"), y)}));
    EXPECT_FALSE(QFileInfo::exists(workFile(1, 20)));

    // The window's reading gives the same rows back.
    const auto rows = payments::bonus::ReadWorkFile(workFile(1, 10), payments::bonus::WorkOrder::Number);
    ASSERT_EQ(rows.size(), 2U);
    // FV/2 is a prefix of the longer number and therefore sorts before it, here as in the file,
    // where the equal dates leave the number to decide.
    EXPECT_EQ(rows[0].number, QStringLiteral("FV/2"));
    EXPECT_EQ(rows[0].daysLate, 5);
    EXPECT_EQ(rows[1].number, longNumber);
    EXPECT_EQ(rows[1].paidOn, d(3, 14));

    // A new computation replaces the old files: a customer without invoices now has none.
    exec(QStringLiteral("DELETE FROM ZAPLATY WHERE KOD=10"));
    // Uses the same Run and hence the same folder, so the first call's file is still there at the
    // start and must go although nothing replaces it.
    ASSERT_TRUE(payments::bonus::ComputeAll(dm(), r));
    EXPECT_FALSE(QFileInfo::exists(workFile(1, 10)));
}

// Chosen products from an input file: rates kept as the report lists them,
// a line per rate, and the workbook grouped by rate.
TEST_F(BonusComputation, ChosenProductsByRateIntoTheWorkbook) {
    core::setProfileOption(QStringLiteral("UsesExtendedSalesAnalyses"), true);
    // This TERM_ZAPL is the contractor's term in days, read back as 14 under "Termin płatności" in
    // the workbook; on an invoice the same field name holds the due date.
    contractor(10, QStringLiteral("Alfa"), {{"TERM_ZAPL", 14}});
    contractor(30, QStringLiteral("Gamma"), {{"TERM_ZAPL", 30}});
    report(2, QStringLiteral("Bonus wg stawek"), QStringLiteral("18;23;"), 1, 1);
    customer(2, 10, QStringLiteral("Alfa"));
    customer(2, 30, QStringLiteral("Gamma"));
    // The net of 130.00 equals all four input lines of A/1. Dropping the 30.00 at rate 8 leaves
    // 60.00 + 15.00 + 25.00 = 100.00 as the base for sharing the payment of 150.00.
    invoice(10, QStringLiteral("A/1"), "150.00", "130.00", "150.00", 10);
    invoice(30, QStringLiteral("G/1"), "61.50", "50.00", "61.50", 15);

    const QString input = folder() + QStringLiteral("wybrane.dbf");
    {
        dbase::Writer w;
        ASSERT_TRUE(w.create(input, {},
                             {{"PLATNIK", 'N', 10, 0},
                              {"DATA", 'D', 8, 0},
                              {"NUMFAK", 'C', 20, 0},
                              {"VAT", 'C', 3, 0},
                              {"NETTO", 'N', 12, 2}}));
        const QByteArray date = d(3, 1).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        // Values follow the column order of create. The two lines at 23 must merge into one record
        // of 75.00, and 8 must be compared as a whole rate, not searched as text in "18;23;".
        for (const auto& [payer, number, rate, net] :
             std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
                 {"10", "A/1", "23", "60.00"},
                 {"10", "A/1", "8", "30.00"}, // 8 is not listed: 18; must not keep it
                 {"10", "A/1", "18", "25.00"},
                 {"10", "A/1", "23", "15.00"},
                 {"30", "G/1", "23", "50.00"}})
            ASSERT_TRUE(w.append({payer, date, number, rate, net}));
        ASSERT_TRUE(w.finish());
    }
    payments::bonus::Run r = run(2);
    r.extended = true;
    r.chosenProducts = true;
    r.inputFile = input;
    ASSERT_TRUE(payments::bonus::ComputeAll(dm(), r));

    dbase::Table t;
    ASSERT_TRUE(t.open(workFile(2, 10)));
    EXPECT_EQ(fieldNames(t),
              (QStringList{"KOD", "NR_KONTR", "NAZWA", "NR_FAKTURY", "NETTO", "DATA_FA", "TERM_ZAPL",
                           "DATA_ZAPL", "DNI_PRZED", "DNI_ZWLOKI", "ZAPLATA", "VAT", "KWOTA_BON"}));
    ASSERT_EQ(t.recordCount(), 2);
    // The counting base is 100.00: 25.00 at 18 and 75.00 at 23 share the payment.
    EXPECT_EQ(t.value(0, "VAT"), "18");
    // Payments are split by net share: 150.00 * 25 / 100 = 37.50 here and 150.00 * 75 / 100 =
    // 112.50 in the next record, together again 150.00.
    EXPECT_EQ(t.value(0, "NETTO").trimmed(), "25.00");
    EXPECT_EQ(t.value(0, "ZAPLATA").trimmed(), "37.50");
    EXPECT_EQ(t.value(1, "VAT"), "23");
    EXPECT_EQ(t.value(1, "NETTO").trimmed(), "75.00");
    EXPECT_EQ(t.value(1, "ZAPLATA").trimmed(), "112.50");
    EXPECT_EQ(t.value(1, "KWOTA_BON").trimmed(), "75.00");

    payments::bonus::WorkbookRequest w;
    w.report = r.report;
    w.folder = r.folder;
    w.extended = true;
    w.wholeMonth = true;
    w.activePeriod = QString::number(year()) + QStringLiteral(".03");
    w.companyCode = QStringLiteral("SP01");
    w.systemLabel = QStringLiteral("System");
    const QString path = payments::bonus::ExportBonusWorkbook(dm().IBDatabaseZORV(), w);
    EXPECT_EQ(path, QDir(r.folder).filePath(QStringLiteral("Bonus wg stawek.xls")));

    // Each customer has a sheet named after the code, in the order 10, 30.
    const auto first = exporttest::ReadXlsx(path, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->sheetName, QStringLiteral("10"));
    EXPECT_EQ(first->text(0, 0), QStringLiteral("Spółka"));
    EXPECT_EQ(first->text(0, 1), QStringLiteral("SP01"));
    EXPECT_EQ(first->text(1, 0), QStringLiteral("System"));
    EXPECT_EQ(first->text(2, 0), QStringLiteral("Dystrybutor"));
    EXPECT_EQ(first->text(2, 1), QStringLiteral("Alfa"));
    EXPECT_EQ(first->text(3, 0), QStringLiteral("Termin płatności"));
    EXPECT_EQ(first->at(3, 1)->number, 14);
    EXPECT_EQ(first->text(4, 0), QStringLiteral("Rozliczenie sprzedaży za miesiąc:") + w.activePeriod);
    QStringList headings;
    for (int c = 0; c < 9; ++c)
        headings << first->text(5, c);
    EXPECT_EQ(headings, (QStringList{"Nr faktury", "Wartość", "Data wyst.faktury", "Termin płatności na Fa",
                                     "Data zapłaty", "Przed terminem", "Po terminie", "Fa do bonusu",
                                     "Spr.Terminu płatności"}));
    // Ordered by rate: the group of 18 first, each opened by its own row.
    EXPECT_EQ(first->text(6, 0), QStringLiteral("VAT:18"));
    EXPECT_EQ(first->text(7, 0), QStringLiteral("A/1"));
    EXPECT_EQ(first->at(7, 1)->value, QStringLiteral("25"));
    EXPECT_EQ(first->at(7, 2)->date(), d(3, 1));
    EXPECT_EQ(first->at(7, 4)->date(), d(3, 10));
    EXPECT_EQ(first->at(7, 5)->number, 5);
    EXPECT_EQ(first->at(7, 8)->number, 14);
    EXPECT_EQ(first->text(8, 0), QStringLiteral("VAT:23"));
    EXPECT_EQ(first->at(9, 7)->value, QStringLiteral("75"));
    // Rows 6 to 9 are two rate rows with one invoice line each; a last row of 9 shows that no
    // total follows.
    EXPECT_EQ(first->lastRow(), 9);

    const auto second = exporttest::ReadXlsx(path, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sheetName, QStringLiteral("30"));
    EXPECT_EQ(second->text(2, 1), QStringLiteral("Gamma"));
    EXPECT_FALSE(exporttest::ReadXlsx(path, 2));
}

// The condition becomes part of a query, where even a SELECT can write through a procedure. After
// the refusal the same Run is used with a reading condition, to show that nothing was left
// blocking.
TEST_F(BonusComputation, AStockConditionThatWouldWriteIsRefused) {
    core::setProfileOption(QStringLiteral("UsesExtendedSalesAnalyses"), true);
    contractor(10, QStringLiteral("Alfa"));
    report(1, QStringLiteral("TOP"), QString(), 1);
    customer(1, 10, QStringLiteral("Alfa"));
    invoice(10, QStringLiteral("A/1"), "123.00", "100.00", "123.00", 10);
    // The invoice's warehouse lines, one of them of the stock item the condition names.
    const QString maga = QStringLiteral("MAGA") + QString::number(year());
    const QString kartas = QStringLiteral("KARTAS") + QString::number(year());
    insert(kartas, {{"ASORT", "A1"}});
    insert(kartas, {{"ASORT", "B1"}});
    // The two lines add up to the invoice's net of 100.00, so the 70.00 expected at the end can
    // only come from the line of A1.
    for (const auto& [key, asort, rate, value] :
         std::vector<std::tuple<int, const char*, const char*, const char*>>{{1, "A1", "08", "70.00"},
                                                                             {2, "B1", "23", "30.00"}})
        insert(maga, {{"KLUCZ", key},
                      {"ROKMC", period(3)},
                      {"TYPZ", 0},
                      {"TYPS", 1},
                      {"KOD", 10},
                      {"DATA_FAKTURY", d(3, 1)},
                      {"NUMFAK", "A/1"},
                      {"WPW", "1"},
                      {"ASORT", asort},
                      {"KOD_VAT", rate},
                      {"WARTOSC", dec(value)}});
    // The procedure inserts report 99 and then returns 1, which makes the condition true. If it
    // ran and was kept, the count of KODGRAP=99 would be 1.
    exec(QStringLiteral("CREATE PROCEDURE P_TOP30_PISZE RETURNS (X INTEGER) AS BEGIN "
                        "INSERT INTO GRUPYRAP (KODGRAP, NAZWA) VALUES (99, 'X'); X = 1; SUSPEND; END"));
    payments::bonus::Run r = run(1);
    r.extended = true;
    r.chosenProducts = true;
    r.fromWarehouse = true;
    r.stockCondition = QStringLiteral("1=(SELECT X FROM P_TOP30_PISZE)");

    EXPECT_FALSE(payments::bonus::ComputeAll(dm(), r));
    EXPECT_FALSE(ui().messages().isEmpty());
    EXPECT_TRUE(allLogged().contains(r.stockCondition)) << allLogged().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GRUPYRAP WHERE KODGRAP=99")), 0);
    EXPECT_FALSE(QFileInfo::exists(workFile(1, 10)));

    // A condition that only reads keeps the lines it selects.
    r.stockCondition = QStringLiteral("K.ASORT='A1'");
    ui().clear();
    EXPECT_TRUE(payments::bonus::ComputeAll(dm(), r));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
    dbase::Table t;
    ASSERT_TRUE(t.open(workFile(1, 10)));
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.value(0, "NETTO").trimmed(), "70.00");
    // The warehouse line holds the rate as 08; the work file has it without the leading zero.
    EXPECT_EQ(t.value(0, "VAT"), "8");
}

TEST_F(BonusComputation, FilesStayInsideTheWorkingFolder) {
    contractor(10, QStringLiteral("Alfa"));
    report(1, QStringLiteral("../x"));
    customer(1, 10, QStringLiteral("Alfa"));
    invoice(10, QStringLiteral("A/1"), "123.00", "100.00", "123.00", 10);
    payments::bonus::Run r = run(1);
    ASSERT_TRUE(payments::bonus::ComputeAll(dm(), r));
    payments::bonus::WorkbookRequest w;
    w.report = r.report;
    w.folder = r.folder;
    const QString path = payments::bonus::ExportBonusWorkbook(dm().IBDatabaseZORV(), w);
    // Taken literally, ../x would lead one level above r.folder; the workbook must still land
    // directly in it.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(r.folder).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("x.xls")));
    EXPECT_TRUE(payments::bonus::WorkbookPath(r.folder, QStringLiteral("..")).startsWith(r.folder + u'/'));
    // The name .. plus the extension would read ...xls; WorkbookPath has to return something else.
    EXPECT_NE(QFileInfo(payments::bonus::WorkbookPath(r.folder, QStringLiteral(".."))).fileName(),
              QStringLiteral("...xls"));
}

TEST_F(BonusComputation, AFolderThatCannotBeMadeStopsTheComputation) {
    contractor(10, QStringLiteral("Alfa"));
    report(1, QStringLiteral("TOP"));
    customer(1, 10, QStringLiteral("Alfa"));
    invoice(10, QStringLiteral("A/1"), "123.00", "100.00", "123.00", 10);
    // A plain file takes the name that the path below needs as a folder, so TOP30_1 cannot be
    // created under it.
    QFile plain(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    payments::bonus::Run r = run(1);
    r.folder = folder() + QStringLiteral("plik/TOP30_1");
    try {
        payments::bonus::ComputeAll(dm(), r);
        // Reached only when nothing was thrown; without it the test would pass silently. An
        // exception of another type is not caught here and fails the test.
        ADD_FAILURE() << "the computation went on";
    } catch (const BonusError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Wystąpił błąd:"))) << e.text().toStdString();
    }
    QStringList left;
    for (const QFileInfo& f : QDir(folder()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        left << f.fileName();
    EXPECT_FALSE(left.join(u' ').contains(QStringLiteral(".dbf"), Qt::CaseInsensitive))
        << left.join(u' ').toStdString();
}

// A report number taken already is refused with its message, as the
// server's refusal reaches the list through the row's own save: the row keeps
// its edits and no writing transaction is left behind.
TEST_F(BonusComputation, AReportNumberTakenAlreadyIsRefused) {
    fb::Database& db = dm().IBDatabaseZORV();
    // Creates report 1, so the append below with the same KODGRAP is the duplicate.
    payments::bonus::EnsureFirstReport(db);
    payments::bonus::Top30Lists lists(db);
    lists.openReports();
    data::DataSet& reports = lists.reports();
    reports.append();
    reports.setValue(QStringLiteral("KODGRAP"), 1);
    reports.setValue(QStringLiteral("NAZWA"), QStringLiteral("Drugi"));
    EXPECT_FALSE(lists.postReport(reports));
    EXPECT_EQ(ui().messages(), QStringList{"Taki rekord już istnieje "});
    // Still inserting: the user can correct the number and post again without retyping the name.
    EXPECT_EQ(reports.state(), data::DataSet::State::Insert);
    EXPECT_EQ(testsupport::openWritingTransactions(db), 0);
}

TEST_F(BonusComputation, TheFirstReportTakesTheOlderList) {
    // LTOP30 without the underscore is the older table; the fixture's lists go to LTOP_30. It has
    // to exist before the first EnsureFirstReport call, which takes its customers over.
    exec(QStringLiteral("CREATE TABLE LTOP30 (KOD INTEGER, NAZWA VARCHAR(50))"));
    exec(QStringLiteral("INSERT INTO LTOP30 VALUES (20, 'Beta')"));
    exec(QStringLiteral("INSERT INTO LTOP30 VALUES (10, 'Alfa')"));
    EXPECT_TRUE(payments::bonus::EnsureFirstReport(dm().IBDatabaseZORV()));
    // The second call finds a report already there and reports that it created nothing.
    EXPECT_FALSE(payments::bonus::EnsureFirstReport(dm().IBDatabaseZORV()));
    const auto reports = payments::bonus::Reports(dm().IBDatabaseZORV());
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports.front().name, QStringLiteral("ZESTAWIENIE TOP30"));
    const auto customers = payments::bonus::Customers(dm().IBDatabaseZORV(), 1);
    ASSERT_EQ(customers.size(), 2U);
    EXPECT_EQ(customers[0].code, 10);
    EXPECT_EQ(customers[1].name, QStringLiteral("Beta"));
}

} // namespace
} // namespace bonustest
