// The contractor list's tools and the contractor printouts: releasing an
// order block, the tax-number clean-up, the sales chart, the price list's
// group choice, the EU VAT numbers of a month, the client card, the block
// history, the documents of inactive contractors and the insured contractors.
#include "masterdata/ContractorPrintouts.h"
#include "masterdata/ContractorTools.h"

#include "export/Export.h"
#include "ui/fViewQuery.h"

#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/Render.h"
#include "tests/support/masterdata/MasterDataFixture.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace masterdata;

// Runs the contractor list's tools against a test database and checks the printouts by the text of
// the PDF they produce. Most tests insert contractors and documents, open a data set through the
// function under test and compare the rows it returns; the report tests then wrap such a data set,
// or rows held in memory, in a source and render it. The functions also depend on program-wide
// state in core::g(), namely the administrator flag, the active month and the active year, which
// is set anew before each test. Questions to the user are answered from a script, so an answer
// must be queued before the call that asks.
class ContractorToolsTest : public mdtest::MasterDataTest {
protected:
    // An administrator passes the checks of rights, so a test that needs a refusal switches the
    // flag off itself. The active month is written month first, then year, and is March, which
    // makes February the month before it for the EU list.
    void SetUp() override {
        MasterDataTest::SetUp();
        core::g().IsAdministrator = true;
        core::g().ActiveMonth = QStringLiteral("03") + year();
        core::g().ActiveYear = year();
    }
    // Part of the names of objects kept per year, such as P_CENNIK and KARTAS, and of the dates in
    // the tests, so both always fall in the same year.
    static QString year() { return QString::number(QDate::currentDate().year()); }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // Renders the report to a file and returns the text extracted from it. The file is named after
    // the report, so two reports with one name share a path, and the text has to be read before
    // the next one is written, as happens here. The check uses EXPECT because the ASSERT macros
    // only work in functions that return nothing.
    QString pdfText(report::Report& r) {
        const QString pdf = dir_.filePath(r.name + QStringLiteral(".pdf"));
        QString error;
        EXPECT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
        return reporttest::pdfText(pdf);
    }
    // Lists contractors with either of the two columns still set, so a release that cleared only
    // BLOKADA or only WCZYTANO would leave its contractor in the list. Each call reads in a new
    // transaction and therefore sees what the tool committed just before.
    QList<int> blocked() {
        QList<int> codes;
        fb::Transaction tr(db(), fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db(), tr);
        q.setSql(QStringLiteral("SELECT KOD FROM KARTOD WHERE BLOKADA<>0 OR WCZYTANO<>0 ORDER BY KOD"));
        for (q.open(); !q.eof(); q.next())
            codes << static_cast<int>(q.field(QStringLiteral("KOD")).toInt());
        return codes;
    }
    // Holds the PDF and export files of one test and removes them when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(ContractorToolsTest, ReleasingAPayersBlockReleasesEveryContractorItPaysFor) {
    for (int k : {10, 11, 12, 13})
        addContractor(k, QStringLiteral("K%1").arg(k), QStringLiteral("Kontrahent %1").arg(k));
    // 10 pays for itself and for 11; 12 has no payer; 13 another payer.
    exec(QStringLiteral("UPDATE KARTOD SET BLOKADA=1, WCZYTANO=5"));
    // All four contractors are blocked in both columns by now; from here on only the payer tells
    // them apart.
    exec(QStringLiteral("UPDATE KARTOD SET PLATNIK=10 WHERE KOD IN (10, 11)"));
    exec(QStringLiteral("UPDATE KARTOD SET PLATNIK=99 WHERE KOD=13"));

    // Without right P_197 nothing is asked or released.
    core::g().IsAdministrator = false;
    EXPECT_FALSE(ReleaseOrderBlock(db(), 10, 10));
    // An empty log shows that the right is checked before the question: the user is not asked
    // about something that would then be refused.
    EXPECT_TRUE(ui().log().empty());
    EXPECT_EQ(blocked(), (QList<int>{10, 11, 12, 13}));
    core::g().IsAdministrator = true;

    // "No" keeps the block.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(ReleaseOrderBlock(db(), 10, 10));
    EXPECT_EQ(blocked(), (QList<int>{10, 11, 12, 13}));

    ui().answer(core::Answer::Yes);
    // The second argument is the payer. With payer 10 the release covers the rows whose PLATNIK is
    // 10, that is 10 and 11, and leaves 12 and 13 blocked.
    EXPECT_TRUE(ReleaseOrderBlock(db(), 10, 10));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).last(),
              QStringLiteral("Odblokowć przyjmowanie zamówień ?"));
    EXPECT_EQ(blocked(), (QList<int>{12, 13}));

    // A contractor without a payer releases itself only.
    ui().answer(core::Answer::Yes);
    // Payer 0 stands for none, so the release goes by the contractor's own code. Contractor 13,
    // with payer 99, stays blocked.
    EXPECT_TRUE(ReleaseOrderBlock(db(), 12, 0));
    EXPECT_EQ(blocked(), QList<int>{13});
}

TEST_F(ContractorToolsTest, OnlyTaxNumbersLongerThanTenCharactersLoseTheirDashes) {
    // The length is counted with the dashes. "525-000-11" has 8 digits and 2 dashes, 10
    // characters, and is kept. "525-000-11-22" has 13 and shrinks to 10 digits. "PL-525-000-11-22"
    // has 16 and becomes 12 characters, since the letters are not touched.
    const std::pair<const char*, const char*> cases[] = {
        {"525-000-11", "525-000-11"},         // ten characters: kept
        {"525-000-11-22", "5250001122"},      // longer: cleaned
        {"PL-525-000-11-22", "PL5250001122"}, // foreign prefix kept, dashes gone
        {"5250001122", "5250001122"},
    };
    int code = 20;
    // The cases get the codes 20 to 23 in their order, which the check below relies on to find
    // each row again.
    for (const auto& [stored, expected] : cases)
        addContractor(code++, QStringLiteral("N"), QStringLiteral("Nip"), QString::fromLatin1(stored));
    fb::Transaction tr(db(), fb::ReadOnlyOptions());
    data::DataSet list;
    list.setDatabase(&db(), &tr);
    list.setSql(QStringLiteral("SELECT KOD, NIP FROM KARTOD ORDER BY KOD"));
    list.open();
    // The tool takes the contractors from the list the caller has open and writes through the
    // database, not through the list's read-only transaction.
    const NipCleanup r = RemoveNipDashes(db(), list);
    // Only rows really rewritten are counted: two of the four, the ones longer than ten
    // characters.
    EXPECT_EQ(r.changed, 2);
    EXPECT_TRUE(r.failed.isEmpty());
    // Starts again at the first code so that the second loop meets the rows in the order they were
    // inserted.
    code = 20;
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(text(QStringLiteral("SELECT NIP FROM KARTOD WHERE KOD=%1").arg(code++)).trimmed(),
                  QString::fromLatin1(expected))
            << stored;

    // Without the right to change contractors nothing is written.
    exec(QStringLiteral("UPDATE KARTOD SET NIP='111-222-33-44' WHERE KOD=20"));
    // The number just stored has 13 characters, so its length would not protect it from the
    // clean-up; the missing right has to.
    core::g().IsAdministrator = false;
    EXPECT_EQ(RemoveNipDashes(db(), list).changed, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT NIP FROM KARTOD WHERE KOD=20")).trimmed(),
              QStringLiteral("111-222-33-44"));
}

TEST_F(ContractorToolsTest, TheChartShowsTheNewestThirtyOneMonthsAndTheTotalOfAll) {
    addContractor(30, QStringLiteral("S"), QStringLiteral("Sklep"));
    // Has no sales at all and serves the case without data at the end.
    addContractor(31, QStringLiteral("P"), QStringLiteral("Pusty"));
    // 40 months of sales of 10.00, 11.00 ... 49.00, the oldest first.
    QDate month(QDate::currentDate().year() - 4, 1, 1);
    // Row i carries 10 + i, so an amount identifies its month. The 40 months start in January four
    // years back and end in April of last year, touching four calendar years. ROBR alternates
    // between 8 and 2, and the total is right only if both are counted. After the loop the
    // variable stands one month past the newest sale.
    for (int i = 0; i < 40; ++i, month = month.addMonths(1))
        exec(QStringLiteral("INSERT INTO REJSPRZ (NR_PACZKI, KOD, REJ, ROKMC, ROBR, NETTO) VALUES (%1, 30, "
                            "1, '%2', %3, %4)")
                 .arg(900 + i)
                 .arg(month.toString(QStringLiteral("yyyy.MM")))
                 .arg(i % 2 ? 2 : 8)
                 .arg(10 + i));
    // The last argument chooses the grouping: false for months, true for years.
    ASSERT_TRUE(PrepareSalesChart(db(), 30, QStringLiteral("Sklep"), false));
    const auto& c = core::g().ChartData1;
    // Nine of the 40 months do not fit. They are the oldest, with 10 to 18, yet the total in the
    // title includes them: 40 rows averaging 29.5 give 1180.
    EXPECT_EQ(c.Count, 31);
    // 10 + ... + 49 = 1180
    EXPECT_EQ(c.Title, QStringLiteral("SPRZEDAŻ :Sklep   (1 180.00 zł )"));
    // Steps back one month because the loop left the variable one past the last row. The monthly
    // chart puts the newest month at index 0.
    EXPECT_EQ(c.Labels[0], month.addMonths(-1).toString(QStringLiteral("yyyy.MM")));
    EXPECT_DOUBLE_EQ(c.Values[0], 49.0);
    // The newest month has 49, and 30 places further back the value is 49 - 30 = 19.
    EXPECT_DOUBLE_EQ(c.Values[30], 19.0);
    EXPECT_EQ(c.Foot, QStringLiteral("Miesiące"));
    EXPECT_EQ(core::g().ChartSource, 1);

    // By years: oldest first, every year.
    ASSERT_TRUE(PrepareSalesChart(db(), 30, QStringLiteral("Sklep"), true));
    EXPECT_EQ(core::g().ChartData1.Count, 4);
    // The order is the reverse of the monthly chart: index 0 is the oldest year.
    EXPECT_EQ(core::g().ChartData1.Labels[0], QString::number(QDate::currentDate().year() - 4));

    ui().clear();
    // A contractor without sales gives false and one message, so a caller knows not to open a
    // chart. The messages are cleared first so that only this call's are compared.
    EXPECT_FALSE(PrepareSalesChart(db(), 31, QStringLiteral("Pusty"), false));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("BRAK DANYCH")});
}

TEST_F(ContractorToolsTest, APriceListOfChosenGroupsListsOnlyThoseGroups) {
    // A price procedure of the year standing in for the real one: three groups.
    exec(QStringLiteral("CREATE OR ALTER PROCEDURE P_CENNIK") + year() +
         QStringLiteral(
             " (PKOD INTEGER, PDATA DATE, PDATA0 DATE, PID VARCHAR(5), PASORT VARCHAR(20), PMAG VARCHAR(5)) "
             "RETURNS (ASORT VARCHAR(20), NAZWA VARCHAR(40), JM VARCHAR(3), GRUPA VARCHAR(10), KOD_VAT "
             "VARCHAR(3), CENA NUMERIC(15,2), UPUST NUMERIC(15,2), PROM VARCHAR(1), STAN_MAG NUMERIC(15,3)) "
             "AS "
             "BEGIN "
             "ASORT='A1'; GRUPA='G1'; CENA=10; PROM=''; STAN_MAG=1; SUSPEND; "
             "ASORT='B1'; GRUPA='G2'; CENA=0; PROM=''; STAN_MAG=0; SUSPEND; "
             "ASORT='C1'; GRUPA='G3'; CENA=5; PROM='P'; STAN_MAG=0; SUSPEND; "
             "ASORT='A2'; GRUPA='G1'; CENA=7; PROM=''; STAN_MAG=2; SUSPEND; END"));
    // The procedure returns four rows: A1 in G1 at 10 with stock 1, B1 in G2 without price or
    // stock, C1 in G3 at 5 as a promotion without stock, and A2 in G1 at 7 with stock 2. A2 comes
    // last from the procedure but second in the lists, so the statement sorts its rows itself.
    struct Case {
        const char* what;
        PriceListContent content;
        QStringList groups;
        QStringList items;
    };
    // With price and stock in G1 and G3, C1 has a price of 5 but stock 0 and drops out, leaving A1
    // and A2. With a price alone, only B1 at 0 is missing. An empty group list means no
    // restriction.
    const Case cases[] = {
        {"everything", PriceListContent::All, {}, {"A1", "A2", "B1", "C1"}},
        {"all items of chosen groups", PriceListContent::All, {"G1", "G2"}, {"A1", "A2", "B1"}},
        {"with a price", PriceListContent::PriceSet, {}, {"A1", "A2", "C1"}},
        {"with a price and stock in a group", PriceListContent::PriceAndStock, {"G1", "G3"}, {"A1", "A2"}},
        {"promotions", PriceListContent::Promotion, {}, {"C1"}},
        // A value chosen from the list stays a value.
        {"a group holding a quote", PriceListContent::All, {"G'OR'1'='1"}, {}},
    };
    for (const Case& c : cases) {
        fb::Transaction tr(db(), fb::ReadOnlyOptions());
        data::DataSet ds;
        ds.setDatabase(&db(), &tr);
        // The group names are not written into the statement, which only gets a place for each of
        // them. The same list must therefore go to PriceListSql and to BindChoices, or places and
        // values would not match.
        ds.setSql(PriceListSql(year(), c.content, c.groups));
        ds.setParam(QStringLiteral("PKOD"), 1);
        ds.setParam(QStringLiteral("PDATA"), QDate::currentDate());
        ds.setParam(QStringLiteral("PDATA0"), QDate(1899, 12, 30));
        ds.setParam(QStringLiteral("PID"), QStringLiteral("1"));
        ds.setParam(QStringLiteral("PASORT"), QString());
        ds.setParam(QStringLiteral("PMAG"), QString());
        // Fills the places for the chosen groups and has to come after setSql and before open. The
        // name with quotes thus matches no group and gives an empty list, where pasted text could
        // have changed the condition.
        BindChoices(ds, c.groups);
        ds.open();
        QStringList items;
        for (ds.first(); !ds.eof(); ds.next())
            items << ds.value(QStringLiteral("ASORT")).toString().trimmed();
        EXPECT_EQ(items, c.items) << c.what;
    }
    // With true the whole text before the semicolon is the number, so "25;5" gives "25". With
    // false only the first character counts, and the same text gives "2".
    EXPECT_EQ(OfferPriceNumber(QStringLiteral("3;5"), true), QStringLiteral("3"));
    EXPECT_EQ(OfferPriceNumber(QStringLiteral("25;5"), true), QStringLiteral("25"));
    EXPECT_EQ(OfferPriceNumber(QStringLiteral("25;5"), false), QStringLiteral("2"));
}

TEST_F(ContractorToolsTest, TheEuListTakesTheContractorsOfTheMonthsEuDocuments) {
    // Contractor 40 will have a sale and a purchase, 41 only a purchase, and 42 a sale with
    // STATUS_UE 0. The expected result is 40 once, 41 once and 42 not at all.
    addContractor(40, QStringLiteral("D"), QStringLiteral("Deutsch"), QStringLiteral("DE123456789"));
    addContractor(41, QStringLiteral("F"), QStringLiteral("France"), QStringLiteral("FR12345678901"));
    addContractor(42, QStringLiteral("K"), QStringLiteral("Krajowy"), QStringLiteral("5250001122"));
    // Documents carry their month as year, dot, month; February is the month before the active
    // March.
    const QString m = year() + QStringLiteral(".02");
    exec(QStringLiteral(
             "INSERT INTO REJSPRZ (NR_PACZKI, KOD, REJ, ROKMC, STATUS_UE) VALUES (1, 40, 1, '%1', 1)")
             .arg(m));
    exec(QStringLiteral(
             "INSERT INTO REJZAK (NR_PACZKI, KOD, REJ, ROKMC, STATUS_UE) VALUES (2, 41, 2, '%1', 1)")
             .arg(m));
    exec(QStringLiteral(
             "INSERT INTO REJZAK (NR_PACZKI, KOD, REJ, ROKMC, STATUS_UE) VALUES (3, 40, 2, '%1', 1)")
             .arg(m));
    exec(QStringLiteral(
             "INSERT INTO REJSPRZ (NR_PACZKI, KOD, REJ, ROKMC, STATUS_UE) VALUES (4, 42, 1, '%1', 0)")
             .arg(m));
    // The default date is the last day of the month before the active one.
    EXPECT_EQ(EuListDefaultDate(), QDate(year().toInt(), 2, QDate(year().toInt(), 2, 1).daysInMonth()));
    fb::Transaction tr(db(), fb::ReadOnlyOptions());
    tr.start();
    data::DataSet ds;
    // The date picks the month: documents filed under that year and month in either register are
    // taken, and the date itself returns in the DATA column of the list.
    OpenEuVatNumbers(ds, tr, EuListDefaultDate());
    QStringList nips;
    for (ds.first(); !ds.eof(); ds.next())
        nips << ds.value(QStringLiteral("NIP")).toString().trimmed();
    // Sorted here because the test asserts which numbers are listed, not in what order.
    nips.sort();
    EXPECT_EQ(nips, (QStringList{QStringLiteral("DE123456789"), QStringLiteral("FR12345678901")}));
    EXPECT_EQ(ds.value(QStringLiteral("DATA")).toDate(), EuListDefaultDate());

    // Exported into a folder path through a regular file: refused, and no file is left.
    QFile plain(dir_.filePath(QStringLiteral("plik")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    dataexport::Options o;
    o.format = dataexport::Format::Xls;
    o.folder = dir_.filePath(QStringLiteral("plik/UE"));
    o.fileName = QStringLiteral("KONTR_UE.XLS");
    // The columns are taken from the open data set, so the export options can only be completed
    // after the list has been opened.
    o.fields = dataexport::OfferedFields(ds);
    const dataexport::Result r = dataexport::Export(ds, o);
    // The failure is returned as a result with a text, so the caller can show it.
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // The path comes from the same options the export used, so the test looks exactly where the
    // file would have been.
    EXPECT_FALSE(QFile::exists(dataexport::TargetPath(o)));
    // Looks at the whole folder to make sure no temporary or partial file under another name was
    // left either.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("plik")});
}

TEST_F(ContractorToolsTest, TheClientCardPrintsTheFlatOnlyWhenThereIsOne) {
    addContractor(50, QStringLiteral("A"), QStringLiteral("Bez lokalu"));
    addContractor(51, QStringLiteral("B"), QStringLiteral("Z lokalem"));
    exec(QStringLiteral("UPDATE KARTOD SET K_POCZTY='31-100', NR_LOKALU='' WHERE KOD=50"));
    exec(QStringLiteral("UPDATE KARTOD SET K_POCZTY='31-100', NR_LOKALU='12' WHERE KOD=51"));
    const auto without = ReadClientCard(db(), 50);
    // The card is an optional result and is dereferenced in the next line, so the test must stop
    // if the contractor was not found.
    ASSERT_TRUE(without);
    TfmQRWydrKartaKLienta r1(*without);
    const QString t1 = pdfText(r1);
    EXPECT_TRUE(t1.contains(QStringLiteral("KARTA KLIENTA")));
    EXPECT_TRUE(t1.contains(QStringLiteral("Długa 5\n"))) << t1.toStdString();
    // The separator " m " has to go together with the flat number; an empty NR_LOKALU must not
    // leave it hanging after the house number.
    EXPECT_FALSE(t1.contains(QStringLiteral(" m "))) << t1.toStdString();
    EXPECT_TRUE(t1.contains(QStringLiteral("31-100 Kraków")));
    const auto with = ReadClientCard(db(), 51);
    ASSERT_TRUE(with);
    TfmQRWydrKartaKLienta r2(*with);
    EXPECT_TRUE(pdfText(r2).contains(QStringLiteral("Długa 5 m 12")));
    // An unknown code gives no card at all instead of one with empty fields.
    EXPECT_FALSE(ReadClientCard(db(), 999));
}

TEST_F(ContractorToolsTest, TheBlockHistoryPrintsAStoredZeroAsThree) {
    addContractor(60, QStringLiteral("Z"), QStringLiteral("Zablokowany"));
    exec(QStringLiteral("INSERT INTO LOG_KARTOD (KOD, OPERATOR, KIEDY, POLE, WARTOSC) VALUES (60, 'JANEK', "
                        "'2026-03-01 10:00:00', 'BLOKADA', '1')"));
    exec(QStringLiteral("INSERT INTO LOG_KARTOD (KOD, OPERATOR, KIEDY, POLE, WARTOSC) VALUES (60, 'JANEK', "
                        "'2026-03-02 11:00:00', 'BLOKADA', '0')"));
    // A change of another field in the same log. BlockHistorySql has to filter by POLE, or this
    // row would be printed among the blocks.
    exec(QStringLiteral("INSERT INTO LOG_KARTOD (KOD, OPERATOR, KIEDY, POLE, WARTOSC) VALUES (60, 'JANEK', "
                        "'2026-03-03 12:00:00', 'NAZWA', 'Inna')"));
    fb::Transaction tr(db(), fb::ReadOnlyOptions());
    data::DataSet ds;
    ds.setDatabase(&db(), &tr);
    ds.setSql(BlockHistorySql());
    ds.open();
    // Feeds the report from the open data set, which must stay open until the report has been
    // rendered.
    report::DataSetSource rows(ds);
    TfmQRWydrBlokKLienta r(rows, QStringLiteral("Firma Testowa"));
    const QString t = pdfText(r);
    EXPECT_TRUE(t.contains(QStringLiteral("Raport blokowania/odblokowania kontrahentów")));
    EXPECT_TRUE(t.contains(QStringLiteral("3 : Odblokowanie ale sprawdzanie warunków")));
    // The rows of the block only; the stored 0 as 3.
    EXPECT_TRUE(t.contains(QStringLiteral("60 Zablokowany JANEK"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Inna")));
    // Only the stored "0" is replaced, by the number the printed legend gives to an unblocking
    // that still checks the conditions. Other values, such as "2", pass unchanged.
    EXPECT_EQ(BlockActionText(QStringLiteral("0")), QStringLiteral("3"));
    EXPECT_EQ(BlockActionText(QStringLiteral("2")), QStringLiteral("2"));
    // The operator has no surname here: the action ends each detail line.
    QStringList actions;
    // Takes the last word of each detail line. The two lines come in the order of their dates: the
    // block of 1 March as 1, the release of 2 March, stored as 0, as 3.
    for (const QString& line : t.split(u'\n'))
        if (line.startsWith(QStringLiteral("60 Zablokowany JANEK"))) actions << line.section(u' ', -1);
    EXPECT_EQ(actions, (QStringList{QStringLiteral("1"), QStringLiteral("3")})) << t.toStdString();
}

TEST_F(ContractorToolsTest, InactiveContractorsDocumentsOfThePeriodByDirection) {
    // The last argument marks a contractor as inactive with 1 and active with 0.
    addContractor(70, QStringLiteral("N"), QStringLiteral("Nieaktywny Odbiorca"), {}, 1);
    addContractor(71, QStringLiteral("D"), QStringLiteral("Nieaktywny Dostawca"), {}, 1);
    addContractor(72, QStringLiteral("A"), QStringLiteral("Aktywny"), {}, 0);
    const int y = year().toInt();
    int key = 1;
    // Adds one settlement row. The key counts up with each call so that no two rows share a KLUCZ,
    // and ROBR sets the direction, 2 for the invoices named FV and 1 for those named FZ.
    auto settle = [&](int kod, int robr, const char* numfak, const QDate& d) {
        exec(QStringLiteral(
                 "INSERT INTO ZAPLATY (KLUCZ, KOD, ROBR, NUMFAK, DATA_FAKTURY, WARTOSC) VALUES (%1, %2, %3, "
                 "'%4', '%5', 100)")
                 .arg(key++)
                 .arg(kod)
                 .arg(robr)
                 .arg(QLatin1String(numfak))
                 .arg(d.toString(Qt::ISODate)));
    };
    settle(70, 2, "FV/1", QDate(y, 3, 5));
    settle(71, 1, "FZ/1", QDate(y, 3, 6));
    // Lies within the period but belongs to an active contractor, so it must be missing from all
    // three lists.
    settle(72, 2, "FV/2", QDate(y, 3, 7));
    settle(70, 2, "FV/0", QDate(y, 1, 7)); // outside the period
    struct Case {
        int who;
        QStringList numbers;
    };
    // Choice 1 takes both directions, 2 only ROBR 2 and 3 only ROBR 1. The January document FV/0
    // appears in none of them, though its contractor is inactive.
    for (const Case& c : {Case{1, {"FV/1", "FZ/1"}}, Case{2, {"FV/1"}}, Case{3, {"FZ/1"}}}) {
        fb::Transaction tr(db(), fb::ReadOnlyOptions());
        tr.start();
        data::DataSet ds;
        OpenInactiveDocuments(ds, tr, QDate(y, 3, 1), QDate(y, 3, 31), c.who, {});
        QStringList numbers;
        for (ds.first(); !ds.eof(); ds.next())
            numbers << ds.value(QStringLiteral("NUMFAK")).toString().trimmed();
        EXPECT_EQ(numbers, c.numbers) << c.who;
    }
    fb::Transaction tr(db(), fb::ReadOnlyOptions());
    tr.start();
    data::DataSet ds;
    OpenInactiveDocuments(ds, tr, QDate(y, 3, 1), QDate(y, 3, 31), 1, {});
    report::DataSetSource rows(ds);
    // The title is built apart from the report and handed to it, so the same text can be compared
    // here and looked for in the PDF.
    const QString title = InactiveDocumentsTitle(QDate(y, 3, 1), QDate(y, 3, 31));
    EXPECT_EQ(title,
              QStringLiteral("DOKUMENTY DLA NIEAKTYWNYCH KONTRAHENTÓW W OKRESIE 01.03.%1 - 31.03.%1").arg(y));
    TfmQrWydrNieAktKontr r(rows, title, QStringLiteral("Firma Testowa"));
    const QString t = pdfText(r);
    EXPECT_TRUE(t.contains(title)) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Strona nr 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("70 Nieaktywny Odbiorca FV/1")));
}

TEST_F(ContractorToolsTest, InsuredContractorsPrintTheirLimits) {
    // Rows held in memory replace a query, so the test covers the layout of the report and not the
    // selection of the contractors.
    report::MemoryDataSource rows;
    // The order of the fields has to match the order of the values in addRow. Only the limit is a
    // number, so the report formats it; the dates are texts and are printed as they stand.
    for (const char* f : {"KOD", "NAZWA", "LIM_UBEZP", "LIMU_ODKIEDY", "LIMU_DOKIEDY", "DPFIRMY", "TYPUBEZ"})
        rows.addField(QString::fromLatin1(f),
                      QByteArray(f) == "LIM_UBEZP" ? report::FieldType::Number : report::FieldType::Text);
    // The amount is given in cents: 12345050 is 123450.50, printed as "123 450.50" with a space
    // between the thousands.
    rows.addRow({80, QStringLiteral("Ubezpieczony"), fb::Value(core::Money::fromCents(12345050)),
                 QStringLiteral("01.01.2026"), QStringLiteral("31.12.2026"), QStringLiteral("15.05.1999"),
                 QStringLiteral("KUKE")});
    TfmQrWydrKontrUbezp r(rows, QStringLiteral("KONTRAHENCI Z LIMITEM"), QStringLiteral("Firma Testowa"));
    const QString t = pdfText(r);
    EXPECT_TRUE(t.contains(QStringLiteral("KOD Nazwa Kwota limitu Od kiedy Do kiedy Data rozp.dział. Typ")))
        << t.toStdString();
    EXPECT_TRUE(
        t.contains(QStringLiteral("80 Ubezpieczony 123 450.50 01.01.2026 31.12.2026 15.05.1999 KUKE")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Koniec zestawienia")));
}

TEST_F(ContractorToolsTest, PromotionsLeaveOutRowsWithoutPriceAndDiscount) {
    addContractor(90, QStringLiteral("P"), QStringLiteral("Promocyjny"));
    // Only A1 gets a name in the year's article table. B1 is missing there on purpose, to show
    // that a promotion is not lost when its article is not found.
    exec(QStringLiteral("INSERT INTO KARTAS") + year() +
         QStringLiteral(" (ASORT, NAZWA) VALUES ('A1', 'Kawa')"));
    // The promotion check standing in for the real one: a price, a discount, neither.
    exec(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_KONTROLAPROMOCJI2 (PKOD INTEGER, PD1 DATE, PD2 DATE) RETURNS (ASORT "
        "VARCHAR(20), CENA NUMERIC(15,2), UPUST NUMERIC(15,2), GRUPA VARCHAR(10), OD_DNIA DATE, DO_DNIA "
        "DATE, "
        "NR_GRP INTEGER) AS BEGIN "
        "ASORT='A1'; CENA=9.99; UPUST=0; NR_GRP=1; SUSPEND; "
        "ASORT='B1'; CENA=0; UPUST=5; NR_GRP=2; SUSPEND; "
        "ASORT='C1'; CENA=0; UPUST=0; NR_GRP=3; SUSPEND; END"));
    fb::Transaction tr(db(), fb::ReadOnlyOptions());
    tr.start();
    data::DataSet ds;
    // Opens the list and returns its heading, made of the contractor's code and name, so the
    // caller need not read the contractor separately.
    const QString title = OpenContractorPromotions(ds, tr, 90, QDate::currentDate());
    EXPECT_EQ(title, QStringLiteral("Aktywne promocje kontrahenta: 90 Promocyjny"));
    QStringList items;
    for (ds.first(); !ds.eof(); ds.next())
        items << ds.value(QStringLiteral("ASORT")).toString().trimmed() + u'|' +
                     ds.value(QStringLiteral("NAZWA")).toString().trimmed();
    // A1 stays for its price of 9.99 and B1 for its discount of 5, with an empty name. C1 has 0 in
    // both and is left out.
    EXPECT_EQ(items, (QStringList{QStringLiteral("A1|Kawa"), QStringLiteral("B1|")}));
}

TEST_F(ContractorToolsTest, APriceListOfAYearWithoutItsProcedureShowsTheServersText) {
    // Building the statement does not check that the year's procedure exists; that comes out only
    // when the server is asked to run it.
    const QStringList sql = PriceListSql(QStringLiteral("2001"), PriceListContent::All, {});
    // The server's refusal has to end as a message inside this call. An exception leaving it would
    // fail the test before the checks below.
    ui::ShowStatement(sql,
                      {{QStringLiteral("PKOD"), 1},
                       {QStringLiteral("PDATA"), QDate::currentDate()},
                       {QStringLiteral("PDATA0"), QDate(1899, 12, 30)},
                       {QStringLiteral("PID"), QStringLiteral("1")},
                       {QStringLiteral("PASORT"), QString()},
                       {QStringLiteral("PMAG"), QString()}},
                      QStringLiteral("CENNIK"), {});
    // Stops the test when there is no message, since first() needs a list that is not empty.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("P_CENNIK2001")))
        << ui().messages().first().toStdString();
    // No result window may remain after the failure.
    EXPECT_EQ(ui::TfmViewQuery::instance(), nullptr);
}

} // namespace
