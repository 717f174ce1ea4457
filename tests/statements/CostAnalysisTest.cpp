// The cost and revenue analysis: the month values and their running sums,
// the accounts of the chart and of its templates valued by their codes and
// grouped by synthetic account, the totals and the result, the two-part
// printout compared with reviewed reference text, a failure leaving no rows,
// and the window as a bookkeeper drives it from the analyses hub.
#include "statements/older/CostAnalysis.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "statements/engine/AnalysesHub.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/older/Values.h"
#include "statements/older/dWydruki.h"
#include "statements/windows/RegisterWindows.h"
#include "statements/windows/fAKiP.h"
#include "statements/windows/fAnalizyFK.h"
#include "tests/statements/StatementFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <gtest/gtest.h>
#include <stdexcept>

namespace statementtest {
namespace {

using statements::older::TMcAktualna;
using statements::older::TZmienneMcAktualna;

// The text has to be a valid number, as the parsed result is used without a check. Rescaling gives
// the amounts four decimals, which is why the expected texts read like "0.0000".
core::Decimal dec(const char* text) {
    return core::Decimal::parse(QString::fromLatin1(text))->rescaled(statements::older::kValueScale);
}
// The first amount is the sum from the start of the year through the month, the second the month
// alone, so the earlier months are their difference.
TMcAktualna value(const char* toDate, const char* month) {
    TMcAktualna v;
    v.WartoscMc = dec(toDate);
    v.WartoscAktualna = dec(month);
    return v;
}

// The average is the sum to date less the month, divided by n - 1; the percentage is the month's
// distance from that average, relative to it. For 250 and 150 in month 3 the average is (250 -
// 150) / 2 = 50 and the change (150 - 50) * 100 / 50 = 200.
TEST(AnalysisValues, ChangeAgainstTheAverageOfTheEarlierMonths) {
    struct Case {
        const char* toDate;
        const char* month;
        int n;
        double percent;
        const char* average;
    };
    // Where there is no earlier month or the average is zero, the change is 0 and nothing is
    // divided. A negative average keeps its sign as divisor: (10 + 50) * 100 / -50 = -120,
    // although the month is above the average.
    const Case cases[] = {
        {"500.00", "100.00", 1, 0, "0.0000"},    // the first month compares with nothing
        {"300.00", "100.00", 3, 0, "100.0000"},  // a month equal to the average
        {"250.00", "150.00", 3, 200, "50.0000"}, // three times the average
        {"80.00", "80.00", 4, 0, "0.0000"},      // no earlier value
        {"190.00", "60.00", 3, (60.0 - 65.0) * 100 / 65, "65.0000"},
        {"-90.00", "10.00", 3, -120, "-50.0000"}, // a negative average
        // Averages at the fifth place round to the even digit.
        {"0.0003", "0.0000", 3, -100, "0.0002"},   // 0.00015
        {"0.0005", "0.0000", 3, -100, "0.0002"},   // 0.00025
        {"0.0007", "0.0000", 3, -100, "0.0004"},   // 0.00035
        {"0.0002", "0.0000", 3, -100, "0.0001"},   // 0.0001
        {"-0.0003", "0.0000", 3, -100, "-0.0002"}, // -0.00015
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toDate) + " / " + c.month + " n=" + std::to_string(c.n));
        const TMcAktualna v = value(c.toDate, c.month);
        EXPECT_EQ(v.EarlierAverage(c.n).toString(), QString::fromLatin1(c.average));
        EXPECT_NEAR(v.ChangePercent(c.n), c.percent, 1e-9);
    }
}

// Each sign acts on the sum at its own position: plus adds the value, minus subtracts it, and 0
// clears the sum. An empty or unknown sign leaves the sum alone.
TEST(AnalysisValues, SignsFeedTheFiveSumsInOrder) {
    TZmienneMcAktualna sums;
    // The sums start at 10 and 1 rather than zero, so that a cleared sum, an untouched one and a
    // changed one all look different after a single Apply.
    for (TMcAktualna& s : sums.Sums)
        s = value("10.00", "1.00");
    sums.Operacje.signs = {QStringLiteral("+"), QStringLiteral("0"), QStringLiteral("-"), QString(),
                           QStringLiteral("x")};
    sums.Apply(value("2.50", "0.25"));
    const char* const expected[][2] = {{"12.5000", "1.2500"},
                                       {"0.0000", "0.0000"},
                                       {"7.5000", "0.7500"},
                                       {"10.0000", "1.0000"},
                                       {"10.0000", "1.0000"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sums.Sums[i].WartoscMc.toString(), QString::fromLatin1(expected[i][0]));
        EXPECT_EQ(sums.Sums[i].WartoscAktualna.toString(), QString::fromLatin1(expected[i][1]));
    }
    // Assign, Add and Subtract carry both amounts.
    TMcAktualna r;
    // 5 - 7 and 1 - 3 both give -2, and a difference may go below zero.
    r.Assign(value("5.00", "1.00"));
    r.Subtract(value("7.00", "3.00"));
    EXPECT_EQ(r.WartoscMc.toString() + u'/' + r.WartoscAktualna.toString(),
              QStringLiteral("-2.0000/-2.0000"));
}

// Each # of a template becomes an underscore, which stands for exactly one character, and a mask
// has to cover the whole account number. So 401-### takes 401-001 but neither 401-01 nor 401-0011.
TEST(AnalysisTemplates, ATemplateStandsForTheAccountsOfItsForm) {
    EXPECT_EQ(statements::older::TemplateMask(QStringLiteral("401-###")), QStringLiteral("401-___"));
    EXPECT_EQ(statements::older::TemplateMask(QStringLiteral("5##-###-1")), QStringLiteral("5__-___-1"));
    // The last two cases combine both wildcards. 4_% needs at least two characters, so 4 alone
    // fails; in 4_1% the underscore takes the 0 of 4012 and the percent sign the final 2.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"401-001", "401-___", true},  {"401-01", "401-___", false}, {"401-0011", "401-___", false},
        {"402-001", "401-___", false}, {"401-001", "401%", true},    {"4", "4_%", false},
        {"4012", "4_1%", true},
    };
    for (const auto& [account, mask, matches] : cases)
        EXPECT_EQ(statements::older::MatchesMask(QString::fromLatin1(account), QString::fromLatin1(mask)),
                  matches)
            << account << " " << mask;
}

// Fixture for the analysis. Tests fill the chart and the monthly turnovers, run the computation,
// and compare the rows it leaves in TEMP_WFKAKIP1 for the login's session.
class CostAnalysis : public StatementTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        StatementTest::SetUp();
        ensureBalances(year());
        core::ParamStore().SetCompanyName(QStringLiteral("Spółdzielnia Źródło"));
        // The module is built on the fixture's database and then published through the global
        // pointer.
        module_ = std::make_unique<statements::older::TdmWydruki>(dm());
        statements::older::setDmWydruki(module_.get());
        // Another login's rows stay as they are.
        exec(QStringLiteral("INSERT INTO TEMP_WFKAKIP1 (KOMPUTER, KONTO, TYP) VALUES (99, 'obcy', 1)"));
    }
    void TearDown() override {
        // The global pointer is cleared before the module is destroyed, so it never refers to a
        // dead object. The base class comes last because the module was built on its database.
        statements::older::setDmWydruki(nullptr);
        module_.reset();
        StatementTest::TearDown();
    }
    // Adds an account to the active year's chart. kk is its code among the costs and kd among the
    // revenues; 0 stands for no code and is stored as null, which keeps the account out of that
    // part.
    void chart(const QString& konto, const QString& nazwa, const QString& synt, int kk, int kd,
               const QString& ro = QStringLiteral("A")) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO KONTA") + year() +
                        QStringLiteral(" (KONTO, NAZWA, K_SYNT, RO_KONTA, K_K, K_D) VALUES (:K, :N, :S, :R, "
                                       ":KK, :KD)"),
                    {{QStringLiteral("K"), konto},
                     {QStringLiteral("N"), nazwa},
                     {QStringLiteral("S"), synt},
                     {QStringLiteral("R"), ro},
                     {QStringLiteral("KK"), kk ? fb::Value(kk) : fb::Value()},
                     {QStringLiteral("KD"), kd ? fb::Value(kd) : fb::Value()}});
    }
    // Debits and credits of months 1, 2, 3 ...
    void months(const QString& konto, std::initializer_list<std::pair<double, double>> amounts) {
        // The position in the list is the month, so a month without turnover still needs its {0,
        // 0}: {{0, 0}, {30, 0}} puts 30 into February.
        int m = 0;
        for (const auto& [wn, ma] : amounts)
            balance(year(), konto, period(year(), ++m), 0, 0, wn, ma);
    }
    // Costs: 401 by code 3, 402 by debits, the template 403-### by debits;
    // revenues: 701 by credit less debit and the template 702-### by credits.
    void costsAndRevenues() {
        chart(QStringLiteral("401"), QStringLiteral("Zużycie materiałów"), QStringLiteral("401"), 3, 0);
        chart(QStringLiteral("402"), QStringLiteral("Usługi obce"), QStringLiteral("402"), 1, 0);
        chart(QStringLiteral("403-###"), QStringLiteral("Podatki"), QStringLiteral("403"), 1, 0);
        chart(QStringLiteral("403-001"), QStringLiteral("Podatek od nieruchomości"), QStringLiteral("403"), 0,
              0);
        chart(QStringLiteral("403-002"), QStringLiteral("Opłata skarbowa"), QStringLiteral("403"), 0, 0);
        // Account 409 names 402 as its synthetic account, so it is counted in the group of 402 and
        // gets no group row of its own.
        chart(QStringLiteral("409"), QStringLiteral("Pozostałe koszty"), QStringLiteral("402"), 2, 0);
        months(QStringLiteral("401"), {{100, 20}, {50, 0}, {70, 10}});
        months(QStringLiteral("402"), {{0, 0}, {30, 0}});
        months(QStringLiteral("403-001"), {{0, 0}, {0, 0}, {10, 0}});
        months(QStringLiteral("403-002"), {{5, 0}});
        // The mask 403-___ needs three characters after the dash, so these 7 may not turn up in
        // any row or total.
        months(QStringLiteral("403-1"), {{7, 0}}); // not of the template's form
        balance(year(), QStringLiteral("403-003"), period(year(), 4), 0, 0, 99, 0); // after the month
        months(QStringLiteral("701"), {{0, 100}, {0, 0}, {5, 205}});
        chart(QStringLiteral("701"), QStringLiteral("Sprzedaż produktów"), QStringLiteral("701"), 0, 4);
        chart(QStringLiteral("702-###"), QStringLiteral("Sprzedaż usług"), QStringLiteral("702"), 0, 2);
        chart(QStringLiteral("702-001"), QStringLiteral("Usługi transportowe"), QStringLiteral("702"), 0, 0);
        months(QStringLiteral("702-001"), {{0, 0}, {0, 40}});
    }
    // Runs the analysis for the active period and the login's own session, the one rows() reads by
    // default. An empty progress callback is accepted.
    void compute(const statements::older::AnalysisProgress& progress = {}) {
        statements::older::ComputeCostRevenueAnalysis(dm().IBDatabaseZORV(),
                                                      statements::older::ActiveCostAnalysisPeriod(),
                                                      core::g().SessionNumber, progress);
    }
    // "TYP|KONTO|NAZWA_KONTA|K_SYNT|RO_KONTA|WARTOSC_MC|WARTOSC_AKTUALNA|PROCENT" of the login's rows.
    QStringList rows(int session = 11) {
        QStringList out;
        fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(dm().IBDatabaseZORV(), tr);
            q.setSql(QStringLiteral("SELECT TYP, KONTO, NAZWA_KONTA, K_SYNT, RO_KONTA, WARTOSC_MC, "
                                    "WARTOSC_AKTUALNA, PROCENT FROM TEMP_WFKAKIP1 WHERE KOMPUTER = :K "
                                    "ORDER BY TYP, K_SYNT, KONTO"));
            q.setParam(QStringLiteral("K"), session);
            for (q.open(); !q.eof(); q.next()) {
                QStringList r;
                for (int i = 0; i < 5; ++i)
                    r << q.field(i).toString().trimmed();
                // A null percentage is written as "null" to tell one that was not computed from
                // one that came out as 0.00.
                r << amount(q.field(5).toDouble()) << amount(q.field(6).toDouble())
                  << (q.field(7).isNull() ? QStringLiteral("null") : amount(q.field(7).toDouble()));
                out << r.join(u'|');
            }
        });
        return out;
    }
    // Counts the accounts that the templates were matched to for this login, which are kept in a
    // second work table.
    int foundRows() {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WFKAKIP2 WHERE KOMPUTER = 11")).toInt();
    }

    std::unique_ptr<statements::older::TdmWydruki> module_;
};

// Traces the complete result of one run. TYP 0 rows are groups, 1 costs, 2 revenues, 3 and 4 the
// two totals, and 5 the result.
TEST_F(CostAnalysis, AccountsAndTemplatesValuedByTheirCodesGroupedWithTotalsAndTheResult) {
    costsAndRevenues();
    compute();
    // Costs add up to 190 + 30 + 0 + 10 + 5 = 235 and revenues to 300 + 40 = 340, so the result is
    // 105. Its month is 200 - 70 = 130, the earlier average (105 - 130) / 2 = -12.5, and the
    // change 142.5 * 100 / -12.5 = -1140. Accounts found through a template are marked X and form
    // groups of their own.
    EXPECT_EQ(rows(), (QStringList{
                          "0|401|RAZEM|401||190.00|60.00|-7.69",
                          "0|402|RAZEM|402||30.00|0.00|-100.00",
                          // A group holding only its template.
                          "0|403|RAZEM|403||0.00|0.00|0.00",
                          "0|403-001|RAZEM|403-001||10.00|10.00|0.00",
                          "0|403-002|RAZEM|403-002||5.00|0.00|-100.00",
                          "0|701|RAZEM|701||300.00|200.00|300.00",
                          "0|702|RAZEM|702||0.00|0.00|0.00",
                          "0|702-001|RAZEM|702-001||40.00|0.00|-100.00",
                          "1|401|Zużycie materiałów|401|A|190.00|60.00|-7.69",
                          "1|402|Usługi obce|402|A|30.00|0.00|-100.00",
                          // Code 2 of an account with debits only.
                          "1|409|Pozostałe koszty|402|A|0.00|0.00|0.00",
                          "1|403-001|Podatek od nieruchomości|403-001|X|10.00|10.00|0.00",
                          "1|403-002|Opłata skarbowa|403-002|X|5.00|0.00|-100.00",
                          "2|701|Sprzedaż produktów|701|A|300.00|200.00|300.00",
                          "2|702-001|Usługi transportowe|702-001|X|40.00|0.00|-100.00",
                          "3||KOSZTY|||235.00|70.00|-15.15",
                          "4||PRZYCHODY|||340.00|200.00|185.71",
                          "5||WYNIKI|||105.00|130.00|-1140.00",
                      }));
    // The revenues' templates replaced the costs' found accounts.
    EXPECT_EQ(foundRows(), 1);
    // The row of session 99 is still there, so the run clears rows by session and not the whole
    // table.
    EXPECT_EQ(rows(99).size(), 1);
    // A second run replaces the login's rows.
    compute();
    // The count is again 18 and not 36, so the earlier rows were removed before the new ones were
    // written.
    EXPECT_EQ(rows().size(), 18);
}

// With January active there are no earlier months to average, and the percentage is stored as null
// and not as zero. Without revenue accounts the total is still written, as 0, and the result is 0
// - 100 = -100.
TEST_F(CostAnalysis, TheFirstMonthComputesNoPercentAndNoRevenueLeavesMinusTheCosts) {
    activate(1);
    // Code 1 reads debits alone, so the 20 credited in January does not reduce the 100.
    chart(QStringLiteral("401"), QStringLiteral("Zużycie materiałów"), QStringLiteral("401"), 1, 0);
    months(QStringLiteral("401"), {{100, 20}});
    compute();
    EXPECT_EQ(rows(), (QStringList{
                          "0|401|RAZEM|401||100.00|100.00|null",
                          "1|401|Zużycie materiałów|401|A|100.00|100.00|null",
                          "3||KOSZTY|||100.00|100.00|null",
                          "4||PRZYCHODY|||0.00|0.00|null",
                          "5||WYNIKI|||-100.00|-100.00|null",
                      }));
}

// The progress callback is the way in for the failure: it is called during the run, and what it
// throws has to reach the caller after the login's rows are gone.
TEST_F(CostAnalysis, AFailureWhileTheRowsAreWrittenLeavesNoRowsOfTheLogin) {
    costsAndRevenues();
    // A complete first run leaves rows behind, so the final check covers the earlier result as
    // well as the interrupted one.
    compute();
    ASSERT_FALSE(rows().isEmpty());
    int seen = 0;
    EXPECT_THROW(compute([&seen](const QString&, int, int) {
                     if (++seen == 3) throw std::runtime_error("przerwane");
                 }),
                 std::runtime_error);
    // The callback was not called again after it threw, so the computation stopped at that point.
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(foundRows(), 0);
    EXPECT_EQ(rows(99).size(), 1);
}

// Adds the printing. Each composite report sent to the print port is written to a PDF, and its
// text, orientation and row height are kept for the test to compare.
class CostAnalysisPrintout : public CostAnalysis {
protected:
    void SetUp() override {
        CostAnalysis::SetUp();
        // This handler takes the place of a real preview. If the count of parts is wrong, the
        // ASSERT leaves only the handler, so previews_ is not raised and the text of an earlier
        // print stays in place.
        printPort_.onComposite = [this](const report::CompositeReport& doc) {
            ASSERT_EQ(doc.reports.size(), 2u);
            // The print time appears in the output, so it is fixed in both parts before the PDF is
            // written; otherwise the text would differ on every run.
            for (report::Report* r : doc.reports)
                r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
            pdf_ = folder() + QStringLiteral("/akip.pdf");
            QString error;
            EXPECT_TRUE(report::writePdf(doc, pdf_, &error)) << error.toStdString();
            // The active year is replaced by YYYY, so the reference text does not depend on the
            // year the fixture uses.
            text_ = reporttest::pdfText(pdf_).replace(year(), QStringLiteral("YYYY"));
            // The orientation is read from the last part and the row height from the first, so
            // between them the checks touch both parts.
            orientation_ = doc.reports.back()->page.orientation;
            detailHeight_ = doc.reports.front()->detail().height;
            ++previews_;
        };
    }
    QString pdf_, text_;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    qreal detailHeight_ = 0;
    int previews_ = 0;
};

// Prints the full set of data at size 9 in portrait and compares the text of both parts with the
// stored reference.
TEST_F(CostAnalysisPrintout, CostsThenRevenuesWithTheResult) {
    costsAndRevenues();
    ASSERT_TRUE(module_->RunCostRevenueAnalysis(9, false)) << ui().messages().join(u'|').toStdString();
    EXPECT_EQ(orientation_, QPageLayout::Portrait);
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("cost-analysis.txt"), pdf_));
}

TEST_F(CostAnalysisPrintout, ZeroLinesAreLeftOutUnderTheOptionInBothParts) {
    costsAndRevenues();
    // Has a revenue code but no turnover, so it gives the revenue part a zero line to match
    // account 409 in the cost part.
    chart(QStringLiteral("709"), QStringLiteral("Przychody bez obrotu"), QStringLiteral("701"), 0, 1);
    // The same data is printed with the option off and then on, so a name that disappears can only
    // be due to the option.
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        core::setProfileOption(QStringLiteral("HidesZeroCostAnalysisRows"), hide);
        ASSERT_TRUE(module_->RunCostRevenueAnalysis(6, true));
        EXPECT_EQ(orientation_, QPageLayout::Landscape);
        EXPECT_EQ(detailHeight_, 11);
        // One name comes from each part; both have to be present when the option is off and absent
        // when it is on.
        for (const char* name : {"Pozostałe koszty", "Przychody bez obrotu"})
            EXPECT_EQ(text_.contains(QString::fromUtf8(name)), !hide) << name;
        // The groups and totals stay.
        for (const char* shown :
             {"RAZEM 402", "OGÓŁEM KOSZTY", "OGÓŁEM PRZYCHODY", "WYNIK (PRZYCHODY-KOSZTY)"})
            EXPECT_TRUE(text_.contains(QString::fromUtf8(shown))) << shown;
    }
}

// The handler insists on two reports, so the revenue part has to be printed even though it has no
// accounts to list.
TEST_F(CostAnalysisPrintout, NoRevenueGivesAnEmptySecondPart) {
    chart(QStringLiteral("401"), QStringLiteral("Zużycie materiałów"), QStringLiteral("401"), 1, 0);
    months(QStringLiteral("401"), {{100, 0}, {0, 0}, {50, 0}});
    ASSERT_TRUE(module_->RunCostRevenueAnalysis(8, false));
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("cost-analysis-no-revenue.txt"), pdf_));
}

// Adds the real windows. They are registered before each test, since the hub opens the analysis
// window by way of its menu button.
class CostAnalysisWindow : public CostAnalysisPrintout {
protected:
    void SetUp() override {
        CostAnalysisPrintout::SetUp();
        core::ResetMenuWindows();
        statements::RegisterWindows();
    }
    void TearDown() override {
        // The windows are closed and settled while the module and the database they work with
        // still exist; only then are the menu reset and the base fixture taken down.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        typing::settle();
        core::ResetMenuWindows();
        CostAnalysisPrintout::TearDown();
    }
    // The default of -1 shows a parameter that was never stored, since the sizes are kept as small
    // positive numbers.
    int storedFont() {
        return static_cast<int>(
            core::ParamStore().ReadInteger(QStringLiteral("FK_AKIP_Font"), -1, core::ScopeGlobal));
    }
};

// Follows the whole path: the hub button opens the window, the stored size is preselected, another
// size and the landscape orientation are chosen, the report is prepared, and the size is stored
// for the next time.
TEST_F(CostAnalysisWindow, OpenedFromTheHubPreparesInTheChosenSizeAndKeepsIt) {
    costsAndRevenues();
    // The parameter holds a position and not a size: 2 selects the button marked 7, and 3 is the
    // one marked 6.
    core::ParamStore().WriteValue(QStringLiteral("FK_AKIP_Font"), 2, core::KindInteger, core::ScopeGlobal);
    QWidget* hub = statements::TfmAnalizyFK::Pokaz();
    typing::activate(hub);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&5 ANALIZA KOSZTÓW I PRZYCHODÓW"), hub));
    typing::settle();
    // A QPointer turns null when its object is destroyed, which is how the test later sees that
    // the window is really gone and not just hidden.
    QPointer<statements::TfmAKiP> w;
    // The window is searched for by object name among all widgets, because pressing the button
    // gives no pointer to it. The cast relies on that name alone, so no other class may use it.
    for (QWidget* shown : QApplication::allWidgets())
        if (shown->objectName() == u"TfmAKiP" && shown->isVisible())
            w = static_cast<statements::TfmAKiP*>(shown);
    ASSERT_TRUE(w);
    typing::activate(w);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Analiza Kosztow i Przychodów")));
    // The size stored last is the one chosen.
    EXPECT_TRUE(typing::buttonOf(QStringLiteral("7"), w)->isChecked());
    EXPECT_FALSE(w->findChild<QProgressBar*>()->isVisible());

    typing::click(typing::buttonOf(QStringLiteral("6"), w));
    typing::click(typing::buttonOf(QStringLiteral("Pozioma"), w));
    // The caption ends with a space, which belongs to the text the button is looked up by.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Przygotowanie danych "), w));
    EXPECT_EQ(previews_, 1);
    EXPECT_EQ(orientation_, QPageLayout::Landscape);
    EXPECT_EQ(detailHeight_, 11);
    // With March active the printed range runs from month 1 to month 3.
    EXPECT_TRUE(text_.contains(QStringLiteral("MC 1- 3")));
    // The buttons come back and the gauge goes.
    EXPECT_TRUE(typing::buttonOf(QStringLiteral("Przygotowanie danych "), w)->isEnabled());
    EXPECT_FALSE(w->findChild<QProgressBar*>()->isVisible());

    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
    typing::settle();
    EXPECT_TRUE(w.isNull());
    // Size 6 was clicked, so the stored position has moved from 2 to 3.
    EXPECT_EQ(storedFont(), 3);
}

// A year without tables has to end in one message and no print, with the window still usable.
TEST_F(CostAnalysisWindow, AYearWithoutItsChartIsToldAndTheButtonsComeBack) {
    // The active month carries its year as well, so both values are changed together to agree on
    // 1990.
    core::g().ActiveYear = QStringLiteral("1990");
    core::g().ActiveMonth = QStringLiteral("031990");
    auto* w = statements::TfmAKiP::pokaz();
    typing::activate(w);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Przygotowanie danych "), w));
    // The print handler was not reached at all, so the run stopped before any report was handed
    // over.
    EXPECT_EQ(previews_, 0);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak tabel roku 1990")});
    EXPECT_TRUE(typing::buttonOf(QStringLiteral("&Wyjście"), w)->isEnabled());
}

} // namespace
} // namespace statementtest
