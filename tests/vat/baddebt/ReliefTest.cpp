// The bad-debt relief: which invoices qualify, the MINUS rows written for the
// marked ones, the PLUS rows after payment, closed months, and the contractors'
// VAT status.

#include "tests/vat/baddebt/BadDebtFixture.h"

#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "taxid/Library.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace baddebttest {
namespace {

using vat::baddebt::Qualification;

// Calls the pick list and the two writers directly on the test database, with no window. Each
// check reads the outcome back as lines of text through offered() or registerRows(), so a change
// in the order or format of those columns breaks the comparisons.
class ReliefTest : public BadDebtTest {
protected:
    // What the pick list offers for side in d1..d2: "NUMFAK PACZKA_REJ SALDO".
    QStringList offered(Side side, const QDate& d1, const QDate& d2, int days) {
        // The rows are walked from the first one, so the result keeps the order of the data set.
        // The number is trimmed so that padding in the column cannot make a comparison fail.
        vat::baddebt::QualifyingList list(dm().IBDatabaseZORV());
        list.open(side, d1, d2, days);
        QStringList out;
        data::DataSet& ds = list.dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("NUMFAK")).toString().trimmed() + u' ' +
                       ds.value(QStringLiteral("PACZKA_REJ")).toString() + u' ' +
                       ds.value(QStringLiteral("SALDO")).toMoney().toString();
        return out;
    }
    Qualification qualification(Side side, int year, int month, int days, QStringList packages) {
        // A qualification covers one whole calendar month: d2 and the period are both derived from
        // d1, so 2024 and 5 give 1 to 31 May. The MINUS register follows the side, and packages
        // are NR_PACZKI values as text, not invoice numbers.
        Qualification q;
        q.side = side;
        q.d1 = QDate(year, month, 1);
        q.d2 = core::LastDayOfMonth(q.d1);
        q.days = days;
        q.period = periodOf(q.d1);
        q.registerNo = side == Side::Purchase ? kMinusPurchase : kMinusSales;
        q.packages = std::move(packages);
        return q;
    }
    // Returns the number of rows written, which the tests assert before they look at the register.
    // An exception from the writer passes straight through, as the closed-month test needs.
    int qualify(const Qualification& q) { return vat::baddebt::WriteMinusRows(dm().IBDatabaseZORV(), q); }
};

TEST_F(ReliefTest, InvoicesQualifyByTheirTermAndTheDays) {
    // The first date is the invoice date and the second is the payment term, from which the relief
    // is counted. The two invoices of 2018 have terms on either side of 3 October 2018, where the
    // counting changes.
    invoice(Side::Purchase, 301, QStringLiteral("FZ/24"), QDate(2024, 2, 1), QDate(2024, 3, 1), "100.00",
            "81.30", "18.70");
    invoice(Side::Purchase, 302, QStringLiteral("FZ/18A"), QDate(2018, 8, 1), QDate(2018, 9, 1), "100.00",
            "81.30", "18.70");
    invoice(Side::Purchase, 303, QStringLiteral("FZ/18B"), QDate(2018, 10, 1), QDate(2018, 11, 1), "100.00",
            "81.30", "18.70");
    struct Case {
        int year, month, days;
        QStringList listed;
    };
    // FZ/18A follows the typed count in January 2019: 150 days bring it into the month and 90
    // leave it out. FZ/18B stays in both January lists, because the typed count does not move it.
    const Case cases[] = {
        // 1 March 2024 + 90 days is 30 May 2024.
        {2024, 5, 90, {"FZ/24 301 100.00"}},
        {2024, 6, 90, {}},
        // 1 September 2018 + 150 is 29 January 2019; 1 November 2018 + 90 is 30 January 2019.
        {2019, 1, 150, {"FZ/18A 302 100.00", "FZ/18B 303 100.00"}},
        {2019, 1, 90, {"FZ/18B 303 100.00"}},
        // 1 September 2018 + 90 is 30 November 2018, for either day count.
        {2018, 11, 150, {"FZ/18A 302 100.00"}},
    };
    for (const Case& c : cases) {
        // A mismatch does not stop the loop, so the trace names the case, such as "2019.1 150", in
        // each failure.
        SCOPED_TRACE(QStringLiteral("%1.%2 %3").arg(c.year).arg(c.month).arg(c.days).toStdString());
        const QDate d1(c.year, c.month, 1);
        EXPECT_EQ(offered(Side::Purchase, d1, core::LastDayOfMonth(d1), c.days), c.listed);
    }
    // The relief date: term + the days before 3 October 2018, else term + 90.
    ASSERT_EQ(qualify(qualification(Side::Purchase, 2019, 1, 150, {"302", "303"})), 2);
    // One run with 150 days dates its two invoices by different counts: 302 gets 150 days and 29
    // January, while 303 gets 90 days and 30 January. TERM_ZAPL still holds the term from which
    // DATA_POP was counted.
    EXPECT_EQ(registerRows(Side::Purchase, kMinusPurchase, {"NUMFAK", "DATA_POP", "TERM_ZAPL"}),
              (QStringList{"FZ/18A 2019-01-29 2018-09-01", "FZ/18B 2019-01-30 2018-11-01"}));
}

TEST_F(ReliefTest, MinusRowsCarryTheUnpaidShareWithTheSignChanged) {
    invoice(Side::Purchase, 301, QStringLiteral("FZ/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), "1230.00",
            "1000.00", "230.00");
    // Half of the gross amount is paid, so the unpaid share is 615.00 / 1230.00 = 0.5. Applied to
    // the net 1000.00 and the VAT 230.00, it gives the 500.00 and 115.00 expected below.
    payment(Side::Purchase, QStringLiteral("FZ/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), QDate(2024, 3, 5),
            "615.00");
    invoice(Side::Purchase, 302, QStringLiteral("FZ/2"), QDate(2024, 2, 2), QDate(2024, 3, 1), "123.00",
            "100.00", "23.00");
    // Without a register row the invoice is not offered.
    invoice(Side::Purchase, 0, QStringLiteral("FZ/3"), QDate(2024, 2, 3), QDate(2024, 3, 1), "50.00", "40.65",
            "9.35");
    // SALDO is the gross amount less the payments: 1230.00 - 615.00 for FZ/1, and the full 123.00
    // for FZ/2, which has no payment.
    EXPECT_EQ(offered(Side::Purchase, QDate(2024, 5, 1), QDate(2024, 5, 31), 90),
              (QStringList{"FZ/1 301 615.00", "FZ/2 302 123.00"}));

    ASSERT_EQ(qualify(qualification(Side::Purchase, 2024, 5, 90, {"301", "302"})), 2);
    // KOMPUTER 654 marks a row as written by the MINUS run, and LP_REJ numbers the rows of the
    // register from 1. The amounts appear twice, as totals and in the columns of the 23 rate, and
    // both sets must carry the changed sign.
    const QStringList names{"NUMFAK", "ROKMC",   "KOMPUTER", "PLATNIK", "KOD",    "ROBR",  "LP_REJ",
                            "NR_DOK", "WARTOSC", "NETTO",    "PODATEK", "WAR_23", "VAT_23"};
    EXPECT_EQ(registerRows(Side::Purchase, kMinusPurchase, names),
              (QStringList{"FZ/1 2024.05 654 9 9 1 1 PZ/FZ/1 -615.00 -500.00 -115.00 -500.00 -115.00",
                           "FZ/2 2024.05 654 9 9 1 2 PZ/FZ/2 -123.00 -100.00 -23.00 -100.00 -23.00"}));
    // A second run rebuilds the month from the invoices marked then.
    ASSERT_EQ(qualify(qualification(Side::Purchase, 2024, 5, 90, {"302"})), 1);
    // The first run's two rows are gone, and FZ/2 has moved from LP_REJ 2 to 1, so the numbering
    // starts afresh with each rebuild.
    EXPECT_EQ(registerRows(Side::Purchase, kMinusPurchase, {"NUMFAK", "WARTOSC", "LP_REJ"}),
              QStringList{"FZ/2 -123.00 1"});
    // The invoices' own rows are untouched and MINUS rows are never read as them.
    EXPECT_EQ(registerRows(Side::Purchase, kOwnPurchase, {"NUMFAK", "WARTOSC"}),
              (QStringList{"FZ/1 1230.00", "FZ/2 123.00"}));
    // FZ/2 has a MINUS row for May at this point and is still offered with its full 123.00. The
    // relief therefore does not count as a payment, and a month can be qualified again.
    EXPECT_EQ(offered(Side::Purchase, QDate(2024, 5, 1), QDate(2024, 5, 31), 90),
              (QStringList{"FZ/1 301 615.00", "FZ/2 302 123.00"}));
}

TEST_F(ReliefTest, SalesMinusRowsKeepTheSalesColumns) {
    invoice(Side::Sales, 401, QStringLiteral("FS/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), "246.00",
            "200.00", "46.00");
    // Both values are put on the invoice's own row before the run, so they can reach the MINUS row
    // only by being copied from it.
    exec(QStringLiteral("UPDATE REJSPRZ SET NR_ZAMOW='ZAM/7', VAT_WALUTA=3.5 WHERE NR_PACZKI=401"));
    ASSERT_EQ(qualify(qualification(Side::Sales, 2024, 5, 90, {"401"})), 1);
    // VAT_WALUTA keeps its sign, 3.5 giving 3.50, while WARTOSC and VAT_23 are negated. DATA_POP
    // is 1 March plus 90 days, 30 May.
    EXPECT_EQ(registerRows(Side::Sales, kMinusSales,
                           {"NUMFAK", "KOMPUTER", "NR_ZAMOW", "VAT_WALUTA", "WARTOSC", "VAT_23", "DATA_POP"}),
              QStringList{"FS/1 654 ZAM/7 3.50 -246.00 -46.00 2024-05-30"});
}

TEST_F(ReliefTest, PaidRestComesBackAsAPlusRow) {
    invoice(Side::Purchase, 301, QStringLiteral("FZ/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), "1230.00",
            "1000.00", "230.00");
    // This payment comes before the relief, so it lowers the MINUS row to -615.00 and must not
    // come back as a PLUS row in June.
    payment(Side::Purchase, QStringLiteral("FZ/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), QDate(2024, 3, 5),
            "615.00");
    ASSERT_EQ(qualify(qualification(Side::Purchase, 2024, 5, 90, {"301"})), 1);
    payment(Side::Purchase, QStringLiteral("FZ/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), QDate(2024, 6, 10),
            "615.00");
    // The correction looks for payments from d1 up to an end date held separately for each side;
    // here both sides end on 30 June. The register numbers come from the stored parameters through
    // ReadRegisters(), so the plus registers must be set there.
    vat::baddebt::Correction c;
    c.d1 = QDate(2024, 6, 1);
    c.d2Purchase = c.d2Sales = QDate(2024, 6, 30);
    c.period = QStringLiteral("2024.06");
    c.registers = vat::baddebt::ReadRegisters();
    vat::baddebt::WritePlusRows(dm().IBDatabaseZORV(), c);
    // Only the June payment counts: 615.00 of 1230.00 restores half of the net and the VAT, 500.00
    // and 115.00, with a positive sign. KOMPUTER 655 tells PLUS rows from the MINUS rows, which
    // have 654.
    EXPECT_EQ(
        registerRows(Side::Purchase, kPlusPurchase,
                     {"NUMFAK", "ROKMC", "KOMPUTER", "WARTOSC", "NETTO", "PODATEK", "WAR_23", "VAT_23"}),
        QStringList{"FZ/1 2024.06 655 615.00 500.00 115.00 500.00 115.00"});

    // A failure of the sales run takes the purchase rows back with it.
    exec(QStringLiteral("CREATE EXCEPTION E_ZLE_DLUGI_TEST 'odmowa zapisu'"));
    // The trigger refuses only rows with KOMPUTER 655, so the sales invoice and its MINUS row can
    // still be inserted into REJSPRZ below.
    exec(QStringLiteral("CREATE TRIGGER T_ZLE_DLUGI_TEST FOR REJSPRZ BEFORE INSERT AS BEGIN "
                        "IF (NEW.KOMPUTER = 655) THEN EXCEPTION E_ZLE_DLUGI_TEST; END"));
    invoice(Side::Sales, 401, QStringLiteral("FS/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), "246.00",
            "200.00", "46.00");
    ASSERT_EQ(qualify(qualification(Side::Sales, 2024, 5, 90, {"401"})), 1);
    payment(Side::Sales, QStringLiteral("FS/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), QDate(2024, 6, 11),
            "246.00");
    // The PLUS row of the first run is removed so that an empty register can prove the rollback.
    // Otherwise that earlier row would still be there after the failure.
    exec(QStringLiteral("DELETE FROM REJZAK WHERE KOMPUTER = 655"));
    EXPECT_THROW(vat::baddebt::WritePlusRows(dm().IBDatabaseZORV(), c), fb::Error);
    // The June payment of FZ/1 still gives the purchase side a row to write in this run. An empty
    // purchase register thus shows that both sides share one transaction.
    EXPECT_TRUE(registerRows(Side::Purchase, kPlusPurchase, {"NUMFAK"}).isEmpty());
    EXPECT_TRUE(registerRows(Side::Sales, kPlusSales, {"NUMFAK"}).isEmpty());
}

TEST_F(ReliefTest, ClosedMonthRefusesBothRunsAndWritesNothing) {
    invoice(Side::Purchase, 301, QStringLiteral("FZ/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), "123.00",
            "100.00", "23.00");
    invoice(Side::Purchase, 302, QStringLiteral("FZ/2"), QDate(2024, 2, 2), QDate(2024, 3, 1), "123.00",
            "100.00", "23.00");
    // This row is written while May is open. It gives the refused run below something to lose.
    ASSERT_EQ(qualify(qualification(Side::Purchase, 2024, 5, 90, {"301"})), 1);
    closeMonth(QStringLiteral("2024.05"));
    EXPECT_THROW(qualify(qualification(Side::Purchase, 2024, 5, 90, {"302"})), core::ClosedMonthError);
    // The refused run asked for FZ/2 only, yet FZ/1 remains: the refusal leaves the month's old
    // rows in place as well as adding none.
    EXPECT_EQ(registerRows(Side::Purchase, kMinusPurchase, {"NUMFAK"}), QStringList{"FZ/1"});
    // The payment gives the June correction a row to write; without it, the empty PLUS register at
    // the end would prove nothing.
    payment(Side::Purchase, QStringLiteral("FZ/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), QDate(2024, 6, 3),
            "123.00");
    closeMonth(QStringLiteral("2024.06"));
    vat::baddebt::Correction c;
    c.d1 = QDate(2024, 6, 1);
    c.d2Purchase = c.d2Sales = QDate(2024, 6, 30);
    c.period = QStringLiteral("2024.06");
    c.registers = vat::baddebt::ReadRegisters();
    EXPECT_THROW(vat::baddebt::WritePlusRows(dm().IBDatabaseZORV(), c), core::ClosedMonthError);
    EXPECT_TRUE(registerRows(Side::Purchase, kPlusPurchase, {"NUMFAK"}).isEmpty());
}

TEST(BadDebtDays, TypedDayCounts) {
    struct Case {
        const char* typed;
        std::optional<int> days;
    };
    // Spaces around the number are accepted, but a space inside it, a letter or an empty text
    // gives no value. An empty field is thus not read as zero days.
    const Case cases[] = {
        {"90", 90}, {" 150 ", 150}, {"x90", std::nullopt}, {"", std::nullopt}, {"9 0", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(vat::baddebt::DaysOf(QString::fromLatin1(c.typed)), c.days) << c.typed;
}

// "Aktywni?" over prepared answers of the tax-identification service.
class VatStatusTest : public BadDebtTest {
protected:
    // The service is replaced by files named after the NIP: a .txt file holds an answer, and an
    // .err file makes the query fail with its text. The files are written before the library is
    // installed.
    void SetUp() override {
        BadDebtTest::SetUp();
        answers_ = dir_.path() + QStringLiteral("/answers");
        write(QStringLiteral("iCZYNNY/5260250274.txt"), "Czynny podatnik VAT 'tak' od dawna");
        write(QStringLiteral("iCZYNNY/1111111111.err"), "Przekroczony czas");
        write(QStringLiteral("iCZYNNY/7770001112.txt"), "Zwolniony");
        library_ = std::make_unique<taxid::FileAnswerLibrary>(QStringLiteral("qvNip.dll"), answers_);
        taxid::setNipLibrary(library_.get());
    }
    void TearDown() override {
        // The library is installed as a raw pointer and owned by this fixture, so it is withdrawn
        // before library_ is destroyed. A pointer left behind would dangle in later tests.
        taxid::setNipLibrary(nullptr);
        BadDebtTest::TearDown();
    }
    void write(const QString& name, const char* text) {
        const QString path = answers_ + u'/' + name;
        // Opening a file for writing does not create its folder, so the folder is made first.
        // Opening also truncates, so a second write for the same NIP replaces the earlier answer.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The status starts as "stary", so a contractor that was not asked about, or whose query
    // failed, can be told from one that was updated.
    void contractor(int kod, const QString& nip) {
        insert(QStringLiteral("KARTOD"),
               {{QStringLiteral("KOD"), kod},
                {QStringLiteral("NAZWA"), QStringLiteral("K") + QString::number(kod)},
                {QStringLiteral("NIP"), nip},
                {QStringLiteral("STATUS_VAT"), QStringLiteral("stary")}});
    }
    void rowOf(const QString& table, int package, int kod, const QString& nip, const QString& period) {
        registerRow(table, package,
                    {{QStringLiteral("REJ"), kOwnSales},
                     {QStringLiteral("ROKMC"), period},
                     {QStringLiteral("KOD"), kod},
                     {QStringLiteral("NIP"), nip},
                     {QStringLiteral("NUMFAK"), QStringLiteral("F/") + QString::number(package)}});
    }
    QTemporaryDir dir_;
    QString answers_;
    std::unique_ptr<taxid::FileAnswerLibrary> library_;
};

TEST_F(VatStatusTest, AnswersAreStoredPerContractorAndFailuresGoOn) {
    contractor(11, QStringLiteral("1111111111"));
    contractor(12, QStringLiteral("7770001112"));
    contractor(13, QStringLiteral("123456789"));
    // The rows are spread over REJSPRZ and REJZAK, so the refresh has to collect its contractors
    // from both registers.
    rowOf(QStringLiteral("REJSPRZ"), 1, kContractor, QStringLiteral("5260250274"), QStringLiteral("2024.05"));
    rowOf(QStringLiteral("REJZAK"), 2, 11, QStringLiteral("1111111111"), QStringLiteral("2024.05"));
    rowOf(QStringLiteral("REJZAK"), 3, 12, QStringLiteral("7770001112"), QStringLiteral("2024.05"));
    // A short NIP and another month are not asked.
    rowOf(QStringLiteral("REJZAK"), 4, 13, QStringLiteral("123456789"), QStringLiteral("2024.05"));
    rowOf(QStringLiteral("REJZAK"), 5, 12, QStringLiteral("7770001112"), QStringLiteral("2024.04"));

    QStringList shown, failed;
    QList<int> pauses;
    // The hooks collect what the run reports, and the pause hook only records the requested time,
    // so the test does not wait.
    vat::baddebt::StatusHooks hooks;
    hooks.shown = [&](const QString& t) { shown << t; };
    hooks.failed = [&](const QString& t) { failed << t; };
    hooks.pause = [&](int ms) { pauses << ms; };
    vat::baddebt::RefreshVatStatus(dm().IBDatabaseZORV(), QStringLiteral("2024.05"), hooks);
    // Three NIPs are asked and each brings one pause of 300 ms, the failed one included.
    // 7770001112 counts once, because its second row is in April.
    EXPECT_EQ(pauses, (QList<int>{300, 300, 300}));
    EXPECT_EQ(failed, QStringList{QStringLiteral("1111111111-Błąd: Przekroczony czas")});
    EXPECT_TRUE(shown.contains(QStringLiteral("7770001112: Zwolniony")));
    // The expected lines are in text order, so 9 comes after 13. The first 21 characters of
    // "Czynny podatnik VAT 'tak' od dawna" end at the opening quote, which is kept.
    EXPECT_EQ(columns(QStringLiteral("SELECT KOD, STATUS_VAT FROM KARTOD WHERE KOD IN (9, 11, 12, 13)"),
                      {"KOD", "STATUS_VAT"}),
              (QStringList{"11 stary", "12 Zwolniony", "13 stary", "9 Czynny podatnik VAT '"}));
    // An answer holding a quote is stored as it came, cut to 21 characters.
    write(QStringLiteral("iCZYNNY/5260250274.txt"), "O'Neil' czynny");
    // Runs with no hooks set, so the callbacks are optional. The new answer has 14 characters,
    // below the limit of 21, and is stored whole with both quotes.
    vat::baddebt::RefreshVatStatus(dm().IBDatabaseZORV(), QStringLiteral("2024.05"), {});
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS_VAT FROM KARTOD WHERE KOD = 9")).toString(),
              QStringLiteral("O'Neil' czynny"));
}

} // namespace
} // namespace baddebttest
