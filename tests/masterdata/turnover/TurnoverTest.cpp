// The turnover of one contractor over the stock lines of two years: the
// years, months, items and documents by direction, the years the window may
// read, and the whole-year export of the items of the month.
#include "masterdata/ContractorTurnover.h"
#include "masterdata/windows/fObrMagaKontr.h"
#include "platform/data/DataSet.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/masterdata/MasterDataFixture.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

using masterdata::ContractorTurnover;
using masterdata::TurnoverSide;

// The fixture rows and the expected texts are counted from the current year, so the tests hold in
// any calendar year; a fixed year in one place would no longer match the other.
int thisYear() {
    return QDate::currentDate().year();
}

// SetUp leaves contractor 10 with five counted sales lines, worth 250.00 last year and 340.00 this
// year, one purchase of 80.00, and one sale of kind 95. Contractor 11 has a single sale and
// contractor 12 has no lines at all. Changing any of these rows shifts the totals that the tests
// spell out.
class ContractorTurnoverTest : public mdtest::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        // The active month is written month first without a separator, for example "032024", while
        // the ROKMC column written by line() holds "2024.03". The two formats are not
        // interchangeable.
        core::g().ActiveMonth = QStringLiteral("03") + QString::number(thisYear());
        core::g().ActiveYear = QString::number(thisYear());
        schema::TdmStartBazy start;
        // The definitions are loaded before EnsureTable is asked for a table. Only last year's
        // pair is ensured here, so the inserts below need this year's MAGA and KARTAS to exist
        // already.
        start.LoadDefinitions();
        const QString last = QString::number(thisYear() - 1);
        start.EnsureTable(dm(), QStringLiteral("MAGA") + last);
        start.EnsureTable(dm(), QStringLiteral("KARTAS") + last);
        addContractor(10, QStringLiteral("Odb"), QStringLiteral("Odbiorca"));
        addContractor(11, QStringLiteral("Inny"), QStringLiteral("Inny odbiorca"));
        addContractor(12, QStringLiteral("Pusty"), QStringLiteral("Bez ruchów"));
        // Each year has its own KARTAS table, so the items go into both; the item grids take NAZWA
        // for the year they show.
        for (int y : {thisYear() - 1, thisYear()}) {
            item(y, QStringLiteral("A1"), QStringLiteral("Śruba"));
            item(y, QStringLiteral("A2"), QStringLiteral("Nakrętka"));
        }
        // Sales of contractor 10: two lines of A1 and one of A2 in March, A1 in
        // April, A1 in last November; a kind-95 sale that never counts.
        line(thisYear(), 3, 10, "A1", 2, "100.00", 2, "FV/1", 5);
        // FV/2 carries two items, 50.00 of A1 here and 40.00 of A2 on the next line. This lets the
        // tests see that the document grid shows the part of the current item and not 90.00.
        line(thisYear(), 3, 10, "A1", 1, "50.00", 2, "FV/2", 9);
        line(thisYear(), 3, 10, "A2", 4, "40.00", 2, "FV/2", 9);
        line(thisYear(), 4, 10, "A1", 3, "150.00", 2, "FV/3", 2);
        line(thisYear() - 1, 11, 10, "A1", 5, "250.00", 2, "FV/9", 20);
        // Were this line counted, the year would show 1040.00 and 17 pieces instead of 340.00 and
        // 10.
        line(thisYear(), 3, 10, "A1", 7, "700.00", 2, "PA/1", 1, 95);
        // A purchase from contractor 10 and a sale to another contractor.
        line(thisYear(), 3, 10, "A2", 10, "80.00", 1, "FZ/1", 4);
        // This line repeats the item and the month of contractor 10, so a query that forgot the
        // contractor's code would give 390.00 for the year.
        line(thisYear(), 3, 11, "A1", 1, "50.00", 2, "FV/4", 6);
    }
    void item(int year, const QString& asort, const QString& name) {
        exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, NAZWA, JM) VALUES ('%2', '%3', 'szt')")
                 .arg(year)
                 .arg(asort, name));
    }
    // Writes one stock line. A robr of 1 is a purchase and sets TYPZ, 2 is a sale and sets TYPS.
    // The net amount is pasted into the SQL as a bare number, and the server derives tax and gross
    // from it: 100.00 gives 23 and 123.
    void line(int year, int month, int kod, const char* asort, int qty, const char* net, int robr,
              const char* numfak, int day, int fano = 0) {
        // The month is padded to two digits, so the text order of ROKMC is also the order in time:
        // ".03" comes before ".11".
        const QString period = QStringLiteral("%1.%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
        // Each arg call fills the lowest marker still left, and every occurrence of it, so the
        // calls must follow the marker numbers. The net amount fills all three uses of %6 at once.
        exec(QStringLiteral(
                 "INSERT INTO MAGA%1 (ROKMC, KOD, ASORT, ILOSC, WARTOSC, PODATEK, WART_BRUTTO, ROBR, "
                 "TYPZ, TYPS, TYPM, FANO, NUMFAK, DATA_FAKTURY, MAGAZYN) VALUES ('%2', %3, '%4', %5, "
                 "%6, %6 * 0.23, %6 * 1.23, %7, %8, %9, 0, %10, '%11', '%12', 'M1')")
                 .arg(year)
                 .arg(period)
                 .arg(kod)
                 .arg(QLatin1String(asort))
                 .arg(qty)
                 .arg(QLatin1String(net))
                 .arg(robr)
                 .arg(robr == 1 ? 1 : 0)
                 .arg(robr == 2 ? 1 : 0)
                 .arg(fano)
                 .arg(QLatin1String(numfak))
                 .arg(QDate(year, month, day).toString(Qt::ISODate)));
    }
    // The parameters are set before Compute, whose answer is kept in result_. The object is
    // returned even when Compute fails, so a test can look at the grids it left behind.
    std::unique_ptr<ContractorTurnover> open(int code, int fromYear, TurnoverSide side = TurnoverSide::Sale) {
        auto t = std::make_unique<ContractorTurnover>(dm().IBDatabaseZORV());
        t->code = code;
        t->name = QStringLiteral("Odbiorca");
        t->fromYear = fromYear;
        t->side = side;
        result_ = t->Compute();
        return t;
    }
    // The rows of a dataset, the named fields joined by "|"; numbers to the cent.
    static QStringList rows(data::DataSet& ds, const QStringList& fields) {
        QStringList out;
        // A closed dataset gives the same empty list as an open one without rows; a test that must
        // tell them apart asks active() itself.
        if (!ds.active()) return out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            for (const QString& f : fields) {
                const fb::Value& v = ds.value(f);
                // Decimal and floating values pass through the money type, so a quantity of 10
                // reads "10.00". Other values are trimmed, which drops the padding of fixed-width
                // text columns.
                r << (v.type() == fb::Value::Type::Decimal || v.type() == fb::Value::Type::Double
                          ? v.toMoney().toString()
                          : v.toString().trimmed());
            }
            out << r.join(u'|');
        }
        // The walk moves the dataset's cursor, and the detail grids depend on the current row.
        // Callers can therefore count on standing on the first row afterwards, whatever row was
        // current before.
        ds.first();
        return out;
    }
    static QString y(int delta = 0) { return QString::number(thisYear() + delta); }
    // Builds the same text as line() stores in ROKMC, with the year given as a distance from the
    // current one.
    static QString period(int delta, int month) {
        return QStringLiteral("%1.%2").arg(thisYear() + delta).arg(month, 2, 10, QLatin1Char('0'));
    }
    bool result_ = false;
};

// The order of the names in these lists is the order of the cells in the joined text, so changing
// it means changing every expected string that uses the list.
const QStringList kYear = {QStringLiteral("ROK"), QStringLiteral("WARTOSC"), QStringLiteral("ILOSC")};
const QStringList kMonth = {QStringLiteral("ROKMC"), QStringLiteral("WARTOSC"), QStringLiteral("ILOSC")};
const QStringList kItem = {QStringLiteral("ASORT"), QStringLiteral("NAZWA"), QStringLiteral("WARTOSC"),
                           QStringLiteral("ILOSC")};
const QStringList kDoc = {QStringLiteral("NUMFAK"), QStringLiteral("WARTOSC")};

TEST_F(ContractorTurnoverTest, FromTheActiveYearEveryGridShowsThatYearOnly) {
    auto t = open(10, thisYear());
    ASSERT_TRUE(result_);
    EXPECT_TRUE(ui().messages().isEmpty());
    // The kind-95 sale and the purchase are not counted.
    EXPECT_EQ(rows(t->Years(), kYear), QStringList{y() + QStringLiteral("|340.00|10.00")});
    // March adds 100.00, 50.00 and 40.00 to 190.00 and 2, 1 and 4 pieces to 7. April has the
    // single line of 150.00 for 3 pieces.
    EXPECT_EQ(rows(t->Months(), kMonth), (QStringList{period(0, 3) + QStringLiteral("|190.00|7.00"),
                                                      period(0, 4) + QStringLiteral("|150.00|3.00")}));
    EXPECT_EQ(rows(t->ItemsOfYear(), kItem), (QStringList{QStringLiteral("A1|Śruba|300.00|6.00"),
                                                          QStringLiteral("A2|Nakrętka|40.00|4.00")}));
    // After Compute the first month is current, so these are the items of March: A1 has 150.00
    // there, against 300.00 in the grid of the whole year above.
    EXPECT_EQ(rows(t->ItemsOfMonth(), kItem), (QStringList{QStringLiteral("A1|Śruba|150.00|3.00"),
                                                           QStringLiteral("A2|Nakrętka|40.00|4.00")}));
    EXPECT_EQ(rows(t->Documents(), kDoc),
              (QStringList{QStringLiteral("FV/1|100.00"), QStringLiteral("FV/2|50.00")}));

    // Moving to April and to A2 of March re-reads the details.
    t->Months().last();
    // This one call re-reads the documents as well: the next lines find FV/3 without a call to
    // RefreshDocuments.
    t->RefreshItemsOfMonth();
    EXPECT_EQ(rows(t->ItemsOfMonth(), kItem), QStringList{QStringLiteral("A1|Śruba|150.00|3.00")});
    EXPECT_EQ(rows(t->Documents(), kDoc), QStringList{QStringLiteral("FV/3|150.00")});
    t->Months().first();
    t->RefreshItemsOfMonth();
    // Moving within the items leaves the month alone, so RefreshDocuments is enough. A2 was sold
    // in March on FV/2 only, for 40.00.
    t->ItemsOfMonth().last();
    t->RefreshDocuments();
    EXPECT_EQ(rows(t->Documents(), kDoc), QStringList{QStringLiteral("FV/2|40.00")});
}

TEST_F(ContractorTurnoverTest, AnEarlierYearJoinsTheYearsAndItsItems) {
    auto t = open(10, thisYear() - 1);
    ASSERT_TRUE(result_);
    EXPECT_EQ(rows(t->Years(), kYear),
              (QStringList{y(-1) + QStringLiteral("|250.00|5.00"), y() + QStringLiteral("|340.00|10.00")}));
    // The periods of both years stand in one grid, oldest first: last November, then this March
    // and April, which makes the three rows counted below.
    EXPECT_EQ(rows(t->Months(), kMonth).first(), period(-1, 11) + QStringLiteral("|250.00|5.00"));
    EXPECT_EQ(rows(t->Months(), kMonth).size(), 3);
    // The items of the first year row, read from that year's tables only.
    EXPECT_EQ(rows(t->ItemsOfYear(), kItem), QStringList{QStringLiteral("A1|Śruba|250.00|5.00")});
    t->Years().last();
    // The current year row decides which tables the item grid reads. Here the row is moved on the
    // object itself, without a window, so the re-read has to be asked for.
    t->RefreshItemsOfYear();
    EXPECT_EQ(rows(t->ItemsOfYear(), kItem), (QStringList{QStringLiteral("A1|Śruba|300.00|6.00"),
                                                          QStringLiteral("A2|Nakrętka|40.00|4.00")}));
}

TEST_F(ContractorTurnoverTest, SwitchingToPurchasesRecomputesEveryGrid) {
    auto t = open(10, thisYear());
    ASSERT_TRUE(result_);
    // The same object is computed again after each change of side. Going back to sales at the end
    // shows that nothing of the purchases remains in the grids.
    t->side = TurnoverSide::Purchase;
    ASSERT_TRUE(t->Compute());
    EXPECT_EQ(rows(t->Years(), kYear), QStringList{y() + QStringLiteral("|80.00|10.00")});
    EXPECT_EQ(rows(t->Months(), kMonth), QStringList{period(0, 3) + QStringLiteral("|80.00|10.00")});
    EXPECT_EQ(rows(t->ItemsOfYear(), kItem), QStringList{QStringLiteral("A2|Nakrętka|80.00|10.00")});
    EXPECT_EQ(rows(t->ItemsOfMonth(), kItem), QStringList{QStringLiteral("A2|Nakrętka|80.00|10.00")});
    EXPECT_EQ(rows(t->Documents(), kDoc), QStringList{QStringLiteral("FZ/1|80.00")});
    t->side = TurnoverSide::Sale;
    ASSERT_TRUE(t->Compute());
    EXPECT_EQ(rows(t->Years(), kYear), QStringList{y() + QStringLiteral("|340.00|10.00")});
}

// Two existing years without a line for the contractor are a success: Compute returns true,
// nothing is reported, and all five grids are open but empty. Missing tables end differently, with
// false, a message and a closed year grid.
TEST_F(ContractorTurnoverTest, AContractorWithoutMovementsShowsEmptyGrids) {
    auto t = open(12, thisYear() - 1);
    ASSERT_TRUE(result_);
    EXPECT_TRUE(ui().messages().isEmpty());
    for (data::DataSet* ds :
         {&t->Years(), &t->Months(), &t->ItemsOfYear(), &t->ItemsOfMonth(), &t->Documents()}) {
        EXPECT_TRUE(ds->active());
        EXPECT_TRUE(ds->isEmpty());
    }
}

TEST_F(ContractorTurnoverTest, YearsWithoutTablesEndInNoData) {
    // A year after the active one gives no year; two years back has no tables.
    for (int from : {thisYear() + 1, thisYear() - 2}) {
        // The message list is compared as a whole, so the message of the previous pass has to go
        // first.
        ui().clear();
        auto t = open(10, from);
        // Starting two years back fails although the tables of the two later years exist: a
        // missing first year is not skipped in favour of a shorter range.
        EXPECT_FALSE(result_) << from;
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak danych z tego roku")}) << from;
        EXPECT_FALSE(t->Years().active());
    }
}

// One window recomputes many times: a year whose tables appear later is
// found then, and lines written in between are seen.
TEST_F(ContractorTurnoverTest, RecomputingSeesNewTablesAndNewLines) {
    auto t = open(10, thisYear() - 2);
    EXPECT_FALSE(result_);
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("MAGA") + y(-2));
    start.EnsureTable(dm(), QStringLiteral("KARTAS") + y(-2));
    item(thisYear() - 2, QStringLiteral("A1"), QStringLiteral("Śruba"));
    line(thisYear() - 2, 6, 10, "A1", 1, "10.00", 2, "FV/0", 3);
    // The failed first computation left its message; it is cleared so that the check below speaks
    // for the second one alone.
    ui().clear();
    ASSERT_TRUE(t->Compute());
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(rows(t->Years(), kYear),
              (QStringList{y(-2) + QStringLiteral("|10.00|1.00"), y(-1) + QStringLiteral("|250.00|5.00"),
                           y() + QStringLiteral("|340.00|10.00")}));

    line(thisYear(), 3, 10, "A1", 1, "5.00", 2, "FV/7", 12);
    ASSERT_TRUE(t->Compute());
    // The new line adds 5.00 and one piece to this year's 340.00 and 10.
    EXPECT_EQ(rows(t->Years(), kYear).last(), y() + QStringLiteral("|345.00|11.00"));
    // Recomputing puts the grids back on their first rows. The oldest month is now June two years
    // ago, so the documents are those of that month and not of the line just added.
    EXPECT_EQ(rows(t->Documents(), kDoc), QStringList{QStringLiteral("FV/0|10.00")});
}

TEST_F(ContractorTurnoverTest, TheWholeYearExportHoldsEveryPeriodOfTheYear) {
    auto t = open(10, thisYear());
    ASSERT_TRUE(result_);
    data::DataSet* ds = t->OpenWholeYearItems();
    ASSERT_TRUE(ds);
    // The rows are ordered by item and then by period, which is why both A1 rows come before A2
    // although A2 was sold in March, before the April row of A1.
    EXPECT_EQ(
        rows(*ds, {QStringLiteral("ROKMC"), QStringLiteral("ASORT"), QStringLiteral("WARTOSC")}),
        (QStringList{period(0, 3) + QStringLiteral("|A1|150.00"), period(0, 4) + QStringLiteral("|A1|150.00"),
                     period(0, 3) + QStringLiteral("|A2|40.00")}));
    // The documents of the year's first item, all periods, by date.
    data::DataSet* docs = t->OpenItemDocuments();
    ASSERT_TRUE(docs);
    // The dates run 5 March, 9 March and 2 April. FV/2 again counts just its A1 part, 50.00.
    EXPECT_EQ(rows(*docs, kDoc), (QStringList{QStringLiteral("FV/1|100.00"), QStringLiteral("FV/2|50.00"),
                                              QStringLiteral("FV/3|150.00")}));
}

TEST_F(ContractorTurnoverTest, TheWindowRecomputesOnDirectionAndYear) {
    masterdata::TfmObrMagaKontr w(10, QStringLiteral("Odbiorca"));
    w.show();
    EXPECT_EQ(w.lbKontrahent()->text(), QStringLiteral("10 Odbiorca"));
    ContractorTurnover& t = w.turnover();
    // No call to Compute is needed: the window has filled the grids by itself, starting from the
    // active year and with sales chosen.
    EXPECT_EQ(rows(t.Years(), kYear), QStringList{y() + QStringLiteral("|340.00|10.00")});
    // The month grid hides the contractor's code.
    EXPECT_FALSE(t.Months().findField(QStringLiteral("KOD"))->visible);
    // Checking the button is enough to recompute, down to the documents, which the next two lines
    // read.
    w.rbZakup()->setChecked(true);
    EXPECT_EQ(rows(t.Years(), kYear), QStringList{y() + QStringLiteral("|80.00|10.00")});
    EXPECT_EQ(rows(t.Documents(), kDoc), QStringList{QStringLiteral("FZ/1|80.00")});
    w.rbSprzedaz()->setChecked(true);
    w.edOdRoku()->setText(y(-1));
    // The year is confirmed with Return, as a user would do it, and the grids then hold two years.
    QTest::keyClick(w.edOdRoku(), Qt::Key_Return);
    EXPECT_EQ(rows(t.Years(), kYear).size(), 2);
    // A month row chosen in the grid re-reads its items and documents.
    t.Months().last();
    // Unlike in the tests on the bare object, no refresh is called after the move to April; the
    // window follows the current row and re-reads the items and documents.
    EXPECT_EQ(rows(t.ItemsOfMonth(), kItem), QStringList{QStringLiteral("A1|Śruba|150.00|3.00")});
    EXPECT_EQ(rows(t.Documents(), kDoc), QStringList{QStringLiteral("FV/3|150.00")});
    w.close();
}

} // namespace
