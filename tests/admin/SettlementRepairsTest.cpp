// "Diagnostyka" of the administrator window: the items that open the data
// diagnostics, the payment-term alignment, the packet marking, the route
// filling and the list of payments entered twice.
#include "admin/repairs/SettlementRepairs.h"
#include "admin/windows/fAdminSQLa.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/Typing.h"
#include "ui/fGetDaty.h"
#include "ui/fViewQuery.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using admin::repairs::TermRow;
using admin::repairs::TermUpdate;

// Builds a row from plain values so that a case in the table below fits on a line. The value is
// given in cents, and the last three numbers are the second contractor, the route and the
// register.
TermRow termRow(qint64 key, bool sales, qint64 cents, const char* referred, QDate term, int kod2, int route,
                int reg) {
    TermRow r;
    r.key = key;
    r.salesRegister = sales;
    r.value = core::Money::fromCents(cents);
    r.referredNumber = QString::fromLatin1(referred);
    r.term = term;
    r.secondContractor = kod2;
    r.route = route;
    r.reg = reg;
    return r;
}

// Checks the rule on rows in memory, without a database. A row with a value in the sales register
// becomes the reference, and the other rows of the invoice take over its referred number, term,
// second contractor, route and register.
TEST(PaymentTermAlignment, RowsTakeTheValuesOfTheInvoicesSalesRow) {
    const QDate t1(2024, 5, 10), t2(2024, 6, 10);
    // The expected list holds only the rows to be written, in the order of the group. An empty
    // list means the invoice is left alone.
    struct Case {
        const char* name;
        std::vector<TermRow> group;
        std::vector<TermUpdate> expected;
    };
    // An update lists key, referred number, term, second contractor, route and register. Route 9
    // against the reference's 4 is no reason to write, but once the term differs the whole set is
    // taken and 9 becomes 4. In the last case row 2 is the reference because it comes after row 1,
    // so row 1 is rewritten although it is a sales row with a value.
    const Case cases[] = {
        {"only rows of other registers",
         {termRow(1, false, 10000, "A", t1, 3, 4, 2), termRow(2, false, 500, "B", t2, 0, 0, 0)},
         {}},
        {"sales rows whose value rounds to nothing",
         {termRow(1, true, 0, "A", t1, 3, 4, 1), termRow(2, false, 500, "B", t2, 0, 0, 0)},
         {}},
        {"a row equal in all five values",
         {termRow(1, true, 10000, "A", t1, 3, 4, 1), termRow(2, false, -500, "A", t1, 3, 4, 1)},
         {}},
        {"a row without a route takes the reference's",
         {termRow(1, true, 10000, "A", t1, 3, 4, 1), termRow(2, false, -500, "A", t1, 3, 0, 1)},
         {{2, "A", t1, 3, 4, 1}}},
        {"a row with a route of its own keeps it",
         {termRow(1, true, 10000, "A", t1, 3, 4, 1), termRow(2, false, -500, "A", t1, 3, 9, 1)},
         {}},
        {"unless its term differs",
         {termRow(1, true, 10000, "A", t1, 3, 4, 1), termRow(2, false, -500, "A", t2, 3, 9, 1)},
         {{2, "A", t1, 3, 4, 1}}},
        {"missing second contractor and register, other referred invoice",
         {termRow(1, true, 10000, "A", t1, 3, 4, 1), termRow(2, false, -500, "A", t1, 0, 4, 1),
          termRow(3, false, -500, "A", t1, 3, 4, 0), termRow(4, false, -500, "X", t1, 3, 4, 1)},
         {{2, "A", t1, 3, 4, 1}, {3, "A", t1, 3, 4, 1}, {4, "A", t1, 3, 4, 1}}},
        {"a second contractor of its own is kept",
         {termRow(1, true, 10000, "A", t1, 3, 4, 1), termRow(2, false, -500, "A", t1, 8, 4, 1)},
         {}},
        {"the last sales row with a value is the reference",
         {termRow(1, true, 10000, "A", t1, 3, 4, 1), termRow(2, true, 20000, "B", t2, 5, 6, 7),
          termRow(3, false, 0, "A", t1, 3, 4, 1)},
         {{1, "B", t2, 5, 6, 7}, {3, "B", t2, 5, 6, 7}}},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the case name tells which one
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(admin::repairs::AlignInvoiceTerms(c.group), c.expected) << c.name;
}

// Sets up a current-year period, a sales and a purchase register, and helpers that write and read
// settlement rows, so that each test can state its data and the result as short texts.
class SettlementRepairs : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        year_ = QString::number(QDate::currentDate().year());
        // The active period is March of the current year, written as month and year, for example
        // "032024". The rows in the tests are dated 2 March to fall into it.
        core::g().ActiveMonth = QStringLiteral("03") + year_;
        // Register 901 is of the sales type and 902 of the purchase type. The term alignment
        // depends on this difference.
        exec(QStringLiteral("INSERT INTO REJESTRY (REJ, TYP) VALUES (901, 'S')"));
        exec(QStringLiteral("INSERT INTO REJESTRY (REJ, TYP) VALUES (902, 'Z')"));
    }
    // The menu handlers refer to local variables of the test, so they are removed first. The
    // viewer is reached through a shared instance and may still be open; it is closed, and its
    // pending events run, before the base class tears the database down.
    void TearDown() override {
        core::ResetMenuWindows();
        if (auto* v = ui::TfmViewQuery::instance()) {
            v->close();
            QCoreApplication::processEvents();
        }
        DbTest::TearDown();
    }
    // The tables write a period as year and month: period(3) gives "2024.03" in 2024, unlike the
    // active month's "032024". The month is padded to two digits.
    QString period(int month) const {
        return year_ + QStringLiteral(".%1").arg(month, 2, 10, QLatin1Char('0'));
    }
    // A settlement row; null texts and numbers leave the column empty.
    void settlement(int key, int robr, int kod, const QString& numfak, QDate date, qint64 valueCents, int reg,
                    int route, const QString& referred = {}, QDate term = {}, int packet = 0) {
        // The term's placeholder has no quotes of its own, because it receives either a quoted
        // date or the word NULL. A referred number left out is stored as an empty text. The value
        // goes in as cents divided by 100, so 12300 becomes 123.00.
        exec(QStringLiteral(
                 "INSERT INTO ZAPLATY (KLUCZ, ROBR, WSK_ARCH, KOD, KOD2, NUMFAK, DATA_FAKTURY, "
                 "NUMPOFAK, TERM_ZAPL, WARTOSC, REJ, TRASA, NR_PACZKI, ZAPLATA) VALUES (%1, %2, 0, %3, "
                 "0, '%4', '%5', '%6', %7, %8, %9, %10, %11, 0)")
                 .arg(key)
                 .arg(robr)
                 .arg(kod)
                 .arg(numfak, date.toString(Qt::ISODate), referred,
                      term.isValid() ? u'\'' + term.toString(Qt::ISODate) + u'\'' : QStringLiteral("NULL"))
                 .arg(double(valueCents) / 100.0, 0, 'f', 2)
                 .arg(reg)
                 .arg(route)
                 .arg(packet));
    }
    // If the key is not there, value(0) gives an empty string, so a missing row shows up as a
    // failed comparison and not as a crash.
    QString row(int key, const char* columns) {
        return rows(QStringLiteral("SELECT ") + QString::fromLatin1(columns) +
                    QStringLiteral(" FROM ZAPLATY WHERE KLUCZ = %1").arg(key))
            .value(0);
    }
    // Rows as "a|b|c", an empty column as nothing.
    QStringList rows(const QString& sql) {
        // A row such as "Q|<null>|0|902" becomes "Q||0|902". NULL and an empty text therefore look
        // the same in these comparisons.
        return schematest::rows(dm().IBDatabaseZORV(), sql)
            .replaceInStrings(QStringLiteral("<null>"), QString());
    }
    // Finds the menu item by its object name. An unknown name is reported with that name in the
    // message, and null is returned.
    QAction* item(admin::TfmAdminSQLa& w, const char* name) {
        auto* a = w.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    QString year_;
};

TEST_F(SettlementRepairs, DiagnosticsItemsOpenTheDataDiagnosticsInTheirModes) {
    QStringList modes;
    // The four items open one and the same window and differ only in the global FormCommand, so
    // the handler records its value at the moment of opening.
    core::SetMenuWindow(QStringLiteral("TfmDiagKasa"),
                        [&](const QVariantList&) { modes << core::g().FormCommand; });
    // Set before the window is built, because the payer check among the items below is shown only
    // with this option.
    core::setProfileOption(QStringLiteral("AdminShowsLoginHistory"), true);
    admin::TfmAdminSQLa w;
    for (const char* name : {"mBrakujaceFaktury", "mZdublowaneFaktury", "mWplatyKasaBank", "mTestPlatnika"}) {
        QAction* a = item(w, name);
        // The check in item() does not stop the test, so this one does, before the pointer is
        // used.
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // The modes must come in the order in which the loop triggers the items.
    EXPECT_EQ(modes, (QStringList{QStringLiteral("VREJSPRZ"), QStringLiteral("ZDUBLFA"),
                                  QStringLiteral("VKASA"), QStringLiteral("TESTPLATNIKA")}));
}

TEST_F(SettlementRepairs, ThePayerCheckIsOfferedOnlyWithTheLoginHistory) {
    // A new window is built in each pass, after the option is set, so both items start from the
    // value under test.
    for (bool on : {false, true}) {
        core::setProfileOption(QStringLiteral("AdminShowsLoginHistory"), on);
        admin::TfmAdminSQLa w;
        EXPECT_EQ(item(w, "mTestPlatnika")->isVisible(), on);
        EXPECT_EQ(w.mHistoriaLogowan->isVisible(), on);
    }
}

TEST_F(SettlementRepairs, TermAlignmentWritesOnlyTheRowsThatDifferAndTakesAnyGroup) {
    // The invoice date lies in the active month and the term a month later, in the same year.
    const QDate day(year_.toInt(), 3, 2), term(year_.toInt(), 4, 1);
    // Invoice FV/1: sales row 1 with value, an equal row 2, a row 3 without route.
    settlement(1, 2, 10, QStringLiteral("FV/1"), day, 12300, 901, 4, QStringLiteral("R/1"), term);
    // Rows 2 and 3 have the same negative value. Row 2 already matches the sales row, while row 3
    // lacks the route and sits in the other register.
    settlement(2, 2, 10, QStringLiteral("FV/1"), day, -2000, 901, 4, QStringLiteral("R/1"), term);
    settlement(3, 2, 10, QStringLiteral("FV/1"), day, -2000, 902, 0, QStringLiteral("R/1"), term);
    // Invoice FV/2 only from a purchase register: left alone.
    settlement(4, 2, 10, QStringLiteral("FV/2"), day, 5000, 902, 0, QStringLiteral("X"), term);
    // The two FV/2 rows differ from each other in referred number, term and route. If either were
    // wrongly taken as a reference, the other would change.
    settlement(5, 2, 10, QStringLiteral("FV/2"), day, 5000, 902, 3, QStringLiteral("Y"), term.addDays(3));
    // Payable rows of the same invoice number are not receivables.
    settlement(6, 1, 10, QStringLiteral("FV/1"), day, 100, 902, 0, QStringLiteral("Q"));
    // Invoice FV/3 with 200 rows after its sales row (the keys of these the
    // key trigger draws).
    settlement(1000, 2, 11, QStringLiteral("FV/3"), day, 99900, 901, 7, QStringLiteral("R/3"), term);
    // Keys 1001 to 1200 make 200 rows. They differ from the sales row in referred number, term,
    // route and register, so all four columns have to be written.
    for (int k = 1001; k <= 1200; ++k)
        settlement(k, 2, 11, QStringLiteral("FV/3"), day, -100, 902, 0, QString(), term.addDays(-5));

    // The item asks before it starts, and the question is answered while trigger() runs, so the
    // answer is queued beforehand.
    ui().answer(core::Answer::Yes);
    admin::TfmAdminSQLa w;
    item(w, "mTerminZaplaty")->trigger();
    EXPECT_TRUE(ui().shown(QStringLiteral("KONIEC OBLICZEŃ")));

    const char* cols = "NUMPOFAK, TERM_ZAPL, TRASA, REJ";
    // Dates read back through rows() come as day.month.year, while those put into SQL text use the
    // ISO form.
    const QString termText = term.toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(row(2, cols), QStringLiteral("R/1|") + termText + QStringLiteral("|4|901"));
    // Row 3 takes route 4 and register 901 from row 1, where it had 0 and 902.
    EXPECT_EQ(row(3, cols), QStringLiteral("R/1|") + termText + QStringLiteral("|4|901"));
    // FV/2 has no sales row to serve as a reference, so row 4 keeps its own referred number, its
    // empty route and register 902.
    EXPECT_EQ(row(4, cols), QStringLiteral("X|") + termText + QStringLiteral("|0|902"));
    // Row 6 shares the number FV/1 but is a payable row, so even its missing term is not filled
    // in.
    EXPECT_EQ(row(6, cols), QStringLiteral("Q||0|902"));
    // The rows are counted by contractor 11 and a negative value, because their keys are not known
    // here. The sign leaves out the sales row, whose value is 999.00.
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT COUNT(*) FROM ZAPLATY WHERE KOD = 11 AND WARTOSC < 0 AND NUMPOFAK = 'R/3' "
                       "AND TERM_ZAPL = '%1' AND TRASA = 7 AND REJ = 901")
                       .arg(term.toString(Qt::ISODate))),
              QStringList{QStringLiteral("200")});
}

TEST_F(SettlementRepairs, RefusedRowsAreSkippedAndTheEqualOnesNeverWritten) {
    const QDate day(year_.toInt(), 3, 2), term(year_.toInt(), 4, 1);
    settlement(1, 2, 10, QStringLiteral("FV/1"), day, 12300, 901, 4, QStringLiteral("R/1"), term);
    settlement(2, 2, 10, QStringLiteral("FV/1"), day, -2000, 901, 4, QStringLiteral("R/1"), term);
    settlement(3, 2, 10, QStringLiteral("FV/1"), day, -2000, 902, 0, QStringLiteral("R/1"), term);
    // Row 4 equals row 3 in everything but the key, so only the trigger below can make their
    // results differ.
    settlement(4, 2, 10, QStringLiteral("FV/1"), day, -2000, 902, 0, QStringLiteral("R/1"), term);
    // Any write of row 2 or 3 is refused; row 4 still gets its route.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_REFUSED 'refused'"));
    // It comes after the exception it names. It fires on updates only, and its refusal turns a
    // write of row 2 into a counted failure, which is how a needless write would be noticed.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_REFUSE FOR ZAPLATY BEFORE UPDATE AS BEGIN "
                        "IF (OLD.KLUCZ IN (2, 3)) THEN EXCEPTION E_TEST_REFUSED; END"));
    // Called directly and not through the menu, because the counts it returns are what this test
    // compares.
    const auto result = admin::repairs::AlignPaymentTerms(dm().IBDatabaseZORV());
    EXPECT_EQ(result.invoices, 1);
    // Row 4 is the one row written. Row 1 is the reference itself.
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.failed, 1); // row 3; row 2 equals the reference and is not written
    EXPECT_EQ(row(3, "TRASA"), QStringLiteral("0"));
    // Row 4 received its route although row 3 was refused, so one refused row does not undo the
    // others.
    EXPECT_EQ(row(4, "TRASA"), QStringLiteral("4"));
}

TEST_F(SettlementRepairs, PacketsGoOnlyToPayableRowsOfRegisterRowsWithAValue) {
    const QDate day(year_.toInt(), 3, 2);
    // The register row for FZ/1 has a value of 100, so its packet 71 may be passed on to a
    // matching settlement.
    exec(
        QStringLiteral("INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY, WARTOSC, ROBR) "
                       "VALUES (71, '%1', 902, 10, 'FZ/1', '%2', 100, 1)")
            .arg(period(3), day.toString(Qt::ISODate)));
    // The FZ/2 row has a value of 0 and must not hand out packet 72, even though settlement 3
    // matches its number and contractor.
    exec(
        QStringLiteral("INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY, WARTOSC, ROBR) "
                       "VALUES (72, '%1', 902, 10, 'FZ/2', '%2', 0, 1)")
            .arg(period(11), day.toString(Qt::ISODate)));
    settlement(1, 1, 10, QStringLiteral("FZ/1"), day, 100, 902, 0);
    // Rows 2 to 4 each miss in one respect: row 2 is not payable, row 3 belongs to the register
    // row without a value, and row 4 has another contractor.
    settlement(2, 2, 10, QStringLiteral("FZ/1"), day, 100, 902, 0);
    settlement(3, 1, 10, QStringLiteral("FZ/2"), day, 100, 902, 0);
    settlement(4, 1, 11, QStringLiteral("FZ/1"), day, 100, 902, 0);
    // The marker X makes an untouched row recognisable, since the period is written together with
    // the packet number.
    exec(QStringLiteral("UPDATE ZAPLATY SET ROKMC = 'X'"));

    ui().answer(core::Answer::Yes);
    admin::TfmAdminSQLa w;
    item(w, "mNrPaczki")->trigger();
    EXPECT_TRUE(ui().shown(QStringLiteral("Koniec sprawdzania")));
    // The progress text for month 12 shows that the run goes on to the end of the year and does
    // not stop at the active month.
    EXPECT_TRUE(ui().shown(QStringLiteral("Zaczekaj chwilę.") + period(12)));
    // Row 1 alone gets packet 71 and the register's period; the others still show 0 and X.
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, NR_PACZKI, ROKMC FROM ZAPLATY ORDER BY KLUCZ")),
              (QStringList{QStringLiteral("1|71|") + period(3), QStringLiteral("2|0|X"),
                           QStringLiteral("3|0|X"), QStringLiteral("4|0|X")}));
}

TEST_F(SettlementRepairs, RoutesFillOnlyEmptyRoutesOfTheActivePeriod) {
    const QDate day(year_.toInt(), 3, 2);
    // Packet 9 has route 4 in the active March. Packet 8 has a route but lies in April, and packet
    // 7 lies in March but has no route to give, so only packet 9 can fill anything.
    for (const auto& [packet, numfak, route, rokmc] :
         {std::tuple{9, "FV/9", 4, 3}, std::tuple{8, "FV/8", 5, 4}, std::tuple{7, "FV/7", 0, 3}})
        exec(QStringLiteral("INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, NUMFAK, ROBR, TRASA, KOD, DATA_FAKTURY) "
                            "VALUES (%1, '%2', '%3', 2, %4, 10, '%5')")
                 .arg(packet)
                 .arg(period(rokmc), QString::fromLatin1(numfak))
                 .arg(route)
                 .arg(day.toString(Qt::ISODate)));
    settlement(1, 2, 10, QStringLiteral("FV/9"), day, 100, 901, 0, {}, {}, 9);
    // This row already has route 2, which the filling must not replace with the register's 4.
    settlement(2, 2, 10, QStringLiteral("FV/9"), day, 100, 901, 2, {}, {}, 9);
    settlement(3, 2, 10, QStringLiteral("FV/9"), day, 100, 901, 0, {}, {}, 9);
    // The helper takes the route as a number and cannot write NULL, so it is set afterwards. Both
    // 0 and NULL have to count as an empty route.
    exec(QStringLiteral("UPDATE ZAPLATY SET TRASA = NULL WHERE KLUCZ = 3"));
    settlement(4, 2, 10, QStringLiteral("FV/8"), day, 100, 901, 0, {}, {}, 8);
    settlement(5, 2, 10, QStringLiteral("FV/7"), day, 100, 901, 0, {}, {}, 7);

    ui().answer(core::Answer::Yes);
    admin::TfmAdminSQLa w;
    item(w, "mTrasa")->trigger();
    EXPECT_TRUE(ui().shown(QStringLiteral("Koniec sprawdzania")));
    // Rows 1 and 3 receive route 4 and row 2 keeps its own. Row 4 stays at 0 because of its
    // period, row 5 because its register row has no route.
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, TRASA FROM ZAPLATY ORDER BY KLUCZ")),
              (QStringList{QStringLiteral("1|4"), QStringLiteral("2|2"), QStringLiteral("3|4"),
                           QStringLiteral("4|0"), QStringLiteral("5|0")}));
}

TEST_F(SettlementRepairs, PaymentsEnteredTwiceAreListedForRemoval) {
    const QDate day(year_.toInt(), 3, 2);
    // Three rows of one invoice share the payment date and the document KP/1. Rows 1 and 2 both
    // pay 50 and row 3 pays 40, so only the first two are a repeated entry.
    for (int key : {1, 2, 3}) {
        settlement(key, 2, 10, QStringLiteral("FV/1"), day, 100, 901, 0);
        // The helper always stores a payment of 0, so the payment, its date and its document are
        // added here.
        exec(QStringLiteral(
                 "UPDATE ZAPLATY SET ZAPLATA = %1, DATA_ZAPL = '%2', DOW_ZAPL = 'KP/1' WHERE KLUCZ = %3")
                 .arg(key == 3 ? 40 : 50)
                 .arg(day.toString(Qt::ISODate))
                 .arg(key));
    }
    // The period dialog is modal and holds up trigger() until it is closed, so what is typed into
    // it has to be prepared beforehand.
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Za jaki okres"));
        typing::activate(&d);
        // Typing starts in the first date field. Enter carries the focus on, so the second date
        // lands in the next field. The range covers March, where the payments are dated.
        typing::focusOn(QStringLiteral("edOdDnia"), &d);
        typing::retype(QStringLiteral("01.03.") + year_, &d);
        typing::enter(&d);
        typing::retype(QStringLiteral("31.03.") + year_, &d);
        typing::enter(&d);
    }));
    ui().answer(core::Answer::Yes);
    admin::TfmAdminSQLa w;
    item(w, "mZdublowanaZaplata")->trigger();
    auto* viewer = ui::TfmViewQuery::instance();
    // An ASSERT, because the viewer is used through this pointer in the lines that follow.
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("KILKAZAPL"));
    EXPECT_EQ(viewer->LabelTytul()->text(), QStringLiteral("Wielokrotny wpis w kolumnie ZAPLATA"));
    data::DataSet& list = viewer->query();
    // The list is grouped: the two payments of 50 make one line with IlePoz 2, and the single
    // payment of 40 does not appear.
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.value(QStringLiteral("IlePoz")).toInt(), 2);
    EXPECT_EQ(list.value(QStringLiteral("ZAPLATA")).toInt(), 50);
}

} // namespace
