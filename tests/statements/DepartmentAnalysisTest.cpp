// The department cost analysis: the key bases and the department number
// written into an account text; the departments and result rows found in the
// older program's monthly balances (Paradox files written here); the page
// files of both variants, one compared byte for byte with a reviewed
// reference; a run that cannot write its pages; and the definition window as
// a bookkeeper drives it from its menu row.
#include "base/types/Win1250.h"
#include "core/desktop/LocalTable.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/desktopdb/Paradox.h"
#include "printing/text/StronaWydruku.h"
#include "printing/windows/fViewTxtWydruk.h"
#include "statements/departments/dRWDzial.h"
#include "statements/windows/RegisterWindows.h"
#include "statements/windows/fAKDz.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/MenuRoad.h"
#include "tests/support/typing/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <gtest/gtest.h>

namespace statementtest {
namespace {

using desktopdb::FieldDef;
using desktopdb::FieldType;
using statements::departments::DefinitionRow;
using statements::departments::InsertDepartmentNumber;
using statements::departments::TdmRWDzial;
using statements::departments::TKosztyDzialu;
using statements::departments::TMcAktualna;

// Writes small Paradox tables into the program's folder, runs the analysis module over them and
// checks what comes out: collected sums, page files or the stored definition. The monthly
// balances, the definition and the management cost tables must be on disk before a computation
// starts, since the module opens them by path. The fixtures build on one another: the first
// supplies the module and the table writers, the second a ready set of rows and balances, the
// third the menu and the definition window. Sums come in pairs, cumulative up to the active month
// and for that month alone, compared at two decimals.
core::Decimal dec(const char* text) {
    return core::Decimal::parse(QString::fromLatin1(text))->rescaled(statements::older::kValueScale);
}
// Despite its name, WartoscMc holds the value from the start of the year up to the month, and
// WartoscAktualna the month's own value. The arguments follow that order.
TMcAktualna value(const char* toDate, const char* month) {
    TMcAktualna v;
    v.WartoscMc = dec(toDate);
    v.WartoscAktualna = dec(month);
    return v;
}

// Cutting from the left means that numbers can collide: with a single "$", departments 3 and 123
// both give 531, so the run has to be as wide as the longest department number.
TEST(DepartmentKeys, TheNumberFillsTheLastRunFromTheRight) {
    struct Case {
        const char* text;
        int dzial;
        const char* expected;
    } const cases[] = {
        {"5$$$1", 7, "50071"},     // "$" left over become "0"
        {"5$$1", 12, "5121"},      // a number as long as the run
        {"5$$1", 3, "5031"},       //
        {"4$$-5$$", 4, "400-504"}, // only the last run takes the number
        {"5$1", 123, "531"},       // a number longer than the run keeps its last digits
        {"501", 3, "501"},         // no run: the text as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsertDepartmentNumber(QString::fromLatin1(c.text), c.dzial),
                  QString::fromLatin1(c.expected))
            << c.text << " " << c.dzial;
}

TEST(DepartmentKeys, SharesOfTheDepartmentsAndOfTheSections) {
    TKosztyDzialu k;
    EXPECT_TRUE(k.Empty());
    k.AddToDepartment(3, value("300", "0"));
    k.AddToDepartment(1, value("100", "0"));
    // 0 less -200 gives 200. With 300 and 100 the total is 600, hence the shares 50, 16.67 and
    // 33.33 below.
    k.SubtractFromDepartment(7, value("-200", "0")); // a new department holds 0 less the value
    k.AddToDepartment(3, value("0", "0"));
    k.ComputeShares();
    EXPECT_DOUBLE_EQ(k.DepartmentShare(3, true), 50);
    EXPECT_DOUBLE_EQ(k.DepartmentShare(1, true), 100.0 / 6);
    EXPECT_DOUBLE_EQ(k.DepartmentShare(7, true), 100.0 / 3);
    // Every current value is 0: every current share is 0.
    EXPECT_DOUBLE_EQ(k.DepartmentShare(3, false), 0);
    // Department 9 was not added, and asking for it gives 0 instead of failing.
    EXPECT_DOUBLE_EQ(k.DepartmentShare(9, true), 0);

    TKosztyDzialu s;
    s.AddToSection(value("10", "1"));
    // What was added before this call belongs to the first section. The two sections hold 10 and
    // 30 cumulative and 1 and 3 current, so both kinds of share are 25 and 75.
    s.StartSection();
    s.AddToSection(value("30", "3"));
    s.ComputeShares();
    EXPECT_DOUBLE_EQ(s.SectionShare(true), 0); // no section chosen yet
    // Computing the shares does not choose a section; FirstSection must be called before the first
    // share is read.
    s.FirstSection();
    EXPECT_DOUBLE_EQ(s.SectionShare(true), 25);
    s.NextSection();
    EXPECT_DOUBLE_EQ(s.SectionShare(false), 75);
    s.NextSection(); // past the last one it stays
    EXPECT_DOUBLE_EQ(s.SectionShare(false), 75);
}

// One row of the monthly balances: account, month, debit and credit. Rows with robr other than the
// default 1 are expected to be left out of the sums. The texts are pointers only, so what they
// point to must live until source() has written the table.
struct Balance {
    const char* konto;
    int mc;
    const char* wn;
    const char* ma;
    int robr = 1;
};

// A definition row as its columns are typed: LP, DANE, STR, OPIS, DRUK, Z_A … Z_E, KD.
DefinitionRow def(int lp, const char* dane, const char* str = "", const char* opis = "",
                  const char* druk = "", const char* signs = "     ", const char* kd = "") {
    DefinitionRow d;
    d.lp = lp;
    d.dane = QString::fromUtf8(dane);
    d.str = QString::fromLatin1(str);
    d.opis = QString::fromUtf8(opis);
    d.druk = QString::fromLatin1(druk);
    // Signs must hold five characters, one for each of the sums A to E. A blank becomes an empty
    // string, so "+ +  " marks A and C and leaves B, D and E unset.
    for (size_t i = 0; i < 5; ++i)
        d.z[i] = QString(QLatin1Char(signs[i])).trimmed();
    d.kd = QString::fromLatin1(kd);
    return d;
}

class DepartmentAnalysis : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The year comes from the clock because it is part of both the active month and the folder
        // name of the balances; the two must agree.
        year_ = QString::number(QDate::currentDate().year());
        setMonth(3);
        // The station number becomes part of the page file names: with 4 the first page is
        // AnKoDz4.001.
        core::ParamStore().StationNumber = 4;
        dm_ = std::make_unique<TdmRWDzial>();
        statements::departments::setDmRWDzial(dm_.get());
        // Replaces the lookup of account names and the page header with fixed answers, so that the
        // printed text does not depend on the chart of accounts or on company data.
        dm_->accountName = [](const QString& account) { return QStringLiteral("Nazwa ") + account; };
        dm_->printoutHeader = [] { return QStringLiteral(">> NAGŁÓWEK <<"); };
    }
    void TearDown() override {
        // The global pointer is cleared before the module is destroyed, so that it does not point
        // to a dead object, and the database fixture goes last.
        statements::departments::setDmRWDzial(nullptr);
        dm_.reset();
        DbTest::TearDown();
    }
    void setMonth(int month) {
        // Two digits of the month, then the year: month 3 gives "03" followed by the four digits
        // of year_. collectDepartments cuts the month back out of the first two characters.
        core::g().ActiveMonth = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + year_;
    }
    static void write(const QString& path, const std::vector<FieldDef>& fields,
                      const std::vector<std::vector<QByteArray>>& rows) {
        // Creates the missing folders, so that callers can name a path inside a year that has none
        // yet. A failed ASSERT in here leaves this helper only; the calling test goes on with the
        // failure recorded.
        QDir().mkpath(QFileInfo(path).absolutePath());
        desktopdb::ParadoxWriter w;
        ASSERT_TRUE(w.create(path, fields, 1250)) << w.error().toStdString();
        for (const auto& r : rows)
            ASSERT_TRUE(w.append(r));
        ASSERT_TRUE(w.finish());
    }
    void source(const std::vector<Balance>& rows) {
        // Replaces the whole table: a test that calls this twice works on the second set of rows
        // alone. The order of the values must match the field list below.
        std::vector<std::vector<QByteArray>> values;
        values.reserve(rows.size());
        for (const Balance& b : rows)
            values.push_back({b.konto, QByteArray::number(b.mc), QByteArray::number(b.robr), b.wn, b.ma});
        write(folder() + QStringLiteral("ROK") + year_ + QStringLiteral("/FKMIES.DB"),
              {{"KONTO", FieldType::Alpha, 20},
               {"MC", FieldType::Short, 2},
               {"ROBR", FieldType::Short, 2},
               {"KWOTA_WN", FieldType::Currency, 8},
               {"KWOTA_MA", FieldType::Currency, 8}},
              values);
    }
    void definition(const std::vector<DefinitionRow>& rows) {
        std::vector<std::vector<QByteArray>> values;
        for (const DefinitionRow& d : rows) {
            // The values are appended by position: LP, DANE, STR, OPIS, DRUK, the five signs, then
            // KD. DANE and OPIS may hold Polish letters and are encoded as Windows-1250, the code
            // page the table is created with.
            std::vector<QByteArray> v{QByteArray::number(d.lp), core::encodeWin1250(d.dane), d.str.toLatin1(),
                                      core::encodeWin1250(d.opis), d.druk.toLatin1()};
            for (const QString& z : d.z)
                v.push_back(z.toLatin1());
            v.push_back(d.kd.toLatin1());
            values.push_back(v);
        }
        std::vector<FieldDef> fields{{"LP", FieldType::Long, 4},
                                     {"DANE", FieldType::Alpha, 40},
                                     {"STR", FieldType::Alpha, 2},
                                     {"OPIS", FieldType::Alpha, 40},
                                     {"DRUK", FieldType::Alpha, 1}};
        for (const char* z : {"Z_A", "Z_B", "Z_C", "Z_D", "Z_E", "KD"})
            fields.push_back({z, FieldType::Alpha, 1});
        write(TdmRWDzial::DefinitionFile(), fields, values);
        // The module is opened on the new table here, so a test can change the definition halfway
        // and compute again.
        ASSERT_TRUE(dm_->OpenDefinition());
    }
    void managementCosts(const QStringList& accounts, const std::vector<std::pair<int, const char*>>& keys) {
        std::vector<std::vector<QByteArray>> a, k;
        for (const QString& konto : accounts)
            a.push_back({konto.toLatin1()});
        // The account column of the key rows stays blank; a key is just a department and its
        // percentage. Empty lists still write both tables, without rows.
        for (const auto& [dzial, procent] : keys)
            k.push_back({"", QByteArray::number(dzial), procent});
        write(TdmRWDzial::AccountsFile(), {{"KONTO", FieldType::Alpha, 20}}, a);
        write(TdmRWDzial::KeysFile(),
              {{"KONTO", FieldType::Alpha, 20},
               {"DZIAL", FieldType::Long, 4},
               {"PROCENT", FieldType::Number, 8}},
              k);
    }
    // The results of the automatic variant as "DZIAL|KONTO|POCZ|KONC|LP".
    QStringList collectDepartments() {
        statements::departments::SourceBalances s;
        s.open(TdmRWDzial::SourceFile());
        // Starts a computation before the collecting. Tests call this helper twice in a row, and
        // the second list must hold nothing from the first.
        dm_->BeginComputation();
        dm_->CollectDepartmentSums(s, core::g().ActiveMonth.left(2).toInt());
        QStringList out;
        for (const auto& r : dm_->results())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r.dzial)
                       .arg(r.konto, r.value.WartoscMc.rescaled(2).toString(),
                            r.value.WartoscAktualna.rescaled(2).toString())
                       .arg(r.lp);
        return out;
    }
    QString pagePath(int page) const {
        return printing::TStronaWydruku::PageFileName(TdmRWDzial::PageFileBase(), page);
    }
    QByteArray page(int page) const {
        QFile f(pagePath(page));
        // A page that is missing or cannot be opened reads as empty, so a comparison with expected
        // text fails instead of the helper.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList lines(int p) const {
        QStringList l = core::decodeWin1250(page(p)).split(QStringLiteral("\r\n"));
        // The last line also ends with a line break, which leaves one empty piece after the split.
        // Just that piece is removed; blank lines inside the page stay and keep the line positions
        // right.
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // The lines of every page file.
    QStringList allLines() const {
        QStringList all;
        // Pages are numbered from 1 without gaps, so the first missing number ends the walk.
        for (int p = 1; QFile::exists(pagePath(p)); ++p)
            all << lines(p);
        return all;
    }
    QStringList pageFiles() const {
        // Lists plain files of the whole folder, sorted by name. Unfinished files left by a failed
        // run would show up here too, while a directory that bears a page's name would not.
        return QDir(folder() + QStringLiteral("Wydruki")).entryList(QDir::Files);
    }

    QString year_;
    std::unique_ptr<TdmRWDzial> dm_;
};

TEST_F(DepartmentAnalysis, EveryAccountUnderThePrefixNamesADepartment) {
    definition({def(1, "5$$1", "WN", "Koszty")});
    // 5011 gives 100 + 50 = 150 cumulative and 50 for month 3; its credit of 10 does not count on
    // the WN side. 5031 loses the 1000 of month 4, 5011 the 999 of the row with robr 2, and 6011
    // does not start with 5.
    source({{"5011", 1, "100", "0"},
            {"5011", 3, "50", "10"},
            {"5021", 2, "20", "0"},
            {"5031", 3, "7", "0"},
            {"5031", 4, "1000", "0"},
            {"5011", 3, "999", "0", 2},
            {"6011", 3, "5", "0"}});
    // The turnover rows of months 1 … 3 alone, on the debit side.
    EXPECT_EQ(collectDepartments(),
              (QStringList{QStringLiteral("1|5011|150.00|50.00|1"), QStringLiteral("2|5021|20.00|0.00|1"),
                           QStringLiteral("3|5031|7.00|7.00|1")}));
    EXPECT_EQ(dm_->departments(), (std::vector<int>{1, 2, 3}));

    // 5120 names department 12 through its second and third digits, but the row asks for 5121. The
    // department is therefore listed although it has no result.
    source({{"5011", 3, "40", "0"}, {"5120", 3, "60", "0"}});
    EXPECT_EQ(collectDepartments(), QStringList{QStringLiteral("1|5011|40.00|40.00|1")});
    EXPECT_EQ(dm_->departments(), (std::vector<int>{1, 12}));
}

TEST_F(DepartmentAnalysis, PatternsAndSidesOfTheRows) {
    definition(
        {def(1, "4$$?", "MA", "Wzorzec"), def(2, "7$$#", "", "Reszta"), def(3, "4$$1", "XX", "Saldo")});
    // "?" stands for one character and gives each matching account a line of its own, whereas "#"
    // gathers what follows into one line: 7010 and 7011-2 become 701# with 8 + 6 = 14. An empty
    // side and "XX" both take debit less credit.
    source({{"4011", 3, "100", "30"},
            {"4012", 2, "0", "5"},
            {"7010", 1, "9", "1"},
            {"7011-2", 3, "10", "4"},
            {"4021", 3, "1", "0"}});
    setMonth(1);
    // The first month: month 1 alone, its cumulative value the current one.
    EXPECT_EQ(collectDepartments(), QStringList{QStringLiteral("1|701#|8.00|8.00|2")});
    // Department 2 is known from 4021 alone, whose balance is of month 3. Departments are thus
    // found regardless of the month, while the results need a balance up to the active one.
    EXPECT_EQ(dm_->departments(), (std::vector<int>{1, 2}));
    setMonth(3);
    // On the credit side 4021 still gets a line with 0.00, because the account has a balance in
    // the period. 4012 has 5.00 cumulative and 0.00 current, as its balance is of month 2.
    EXPECT_EQ(collectDepartments(),
              (QStringList{QStringLiteral("1|4011|30.00|30.00|1"), QStringLiteral("1|4012|5.00|0.00|1"),
                           QStringLiteral("2|4021|0.00|0.00|1"), QStringLiteral("1|701#|14.00|6.00|2"),
                           QStringLiteral("1|4011|70.00|70.00|3"), QStringLiteral("2|4021|1.00|1.00|3")}));
}

TEST_F(DepartmentAnalysis, ManagementCostsOfAccountsAndMasks) {
    // The definition has no rows: these costs depend on the list of accounts and the balances
    // alone.
    definition({});
    managementCosts(
        {QStringLiteral("4000"), QStringLiteral("41##"), QStringLiteral("42?"), QStringLiteral("4000")}, {});
    // Each sum is debit less credit. 4210 is left out because "?" in 42? takes exactly one
    // character, 429 because of its robr 2, and the 999 because month 4 is past the month asked
    // for. That leaves 106 + 70 + 7 = 183 and 6 + 20 + 7 = 33.
    source({{"4000", 1, "100", "0"},
            {"4000", 3, "10", "4"},
            {"4000", 4, "999", "0"},
            {"4100", 2, "50", "0"},
            {"4111-1", 3, "20", "0"},
            {"421", 3, "7", "0"},
            {"4210", 3, "1000", "0"},
            {"429", 3, "5", "0", 2}});
    statements::departments::SourceBalances s;
    s.open(TdmRWDzial::SourceFile());
    dm_->ComputeManagementCosts(s, 3);
    // 4000 once (106 and 6), every account under 41 (70 and 20), 421 alone (7 and 7).
    EXPECT_EQ(dm_->ManagementCosts().WartoscMc.rescaled(2).toString(), QStringLiteral("183.00"));
    EXPECT_EQ(dm_->ManagementCosts().WartoscAktualna.rescaled(2).toString(), QStringLiteral("33.00"));
}

// Two departments of costs and revenues with running sums, a row not
// printed, the management costs by the keys, a closing row of the sums.
class DepartmentPrintout : public DepartmentAnalysis {
protected:
    void SetUp() override {
        DepartmentAnalysis::SetUp();
        // The signs tell which sums a row adds to: costs go to A and C, revenues to B, and the
        // unprinted row to C, so that a row can be hidden and still count. The rows marked R come
        // after the departments. None of these rows has "+" in KD, so the management costs here
        // follow the percentages of the key table.
        definition({def(1, "--"), def(2, "5$$1", "WN", "Koszty", "", "+ +  "),
                    def(3, "7$$1", "MA", "Przychody", "", " +   "), def(4, "ZA+ZB", "", "Razem"),
                    def(5, "5$$2", "WN", "Ukryte", "N", "  +  "), def(6, "ZC*2", "", "Ukryte podwójnie"),
                    def(7, "KZ"), def(8, "", "", "Koniec działu"), def(9, "ZA-ZB+", "", "Błędne wyrażenie"),
                    def(10, "--", "", "", "R"), def(11, "ZA", "", "Koszty wszystkich działów", "R")});
        // The later tests reckon with these figures: 5011 has 600 cumulative and 300 in month 3,
        // 5021 has 1000 in both, and the management account 4000 has 600 and 200.
        source({{"5011", 1, "100", "0"},
                {"5011", 2, "200", "0"},
                {"5011", 3, "300", "0"},
                {"7011", 1, "0", "50"},
                {"7011", 2, "0", "50"},
                {"7011", 3, "0", "50"},
                {"5012", 3, "10", "0"},
                {"5021", 3, "1000", "0"},
                {"4000", 1, "400", "0"},
                {"4000", 3, "200", "0"}});
        managementCosts({QStringLiteral("4000")}, {{1, "10"}, {2, "30"}});
    }
};

TEST_F(DepartmentPrintout, TheAutomaticVariantMatchesTheReviewedPage) {
    ASSERT_TRUE(dm_->PrepareCostAnalysis());
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    const QByteArray actual = page(1);
    // The page produced is saved before the reference is opened, so that it is there to be looked
    // at after a mismatch or when the reference is missing.
    QDir().mkpath(QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
    QFile out(QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/department-analysis.001"));
    if (out.open(QIODevice::WriteOnly)) out.write(actual);
    QFile reference(QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/department-analysis.001"));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << "missing reference";
    EXPECT_EQ(actual, reference.readAll());
    EXPECT_FALSE(QFile::exists(pagePath(2)));
    EXPECT_EQ(pageFiles(), QStringList{QStringLiteral("AnKoDz4.001")});
}

TEST_F(DepartmentPrintout, TheManagementCostsFollowTheKeyBasesOnceRowsFeedThem) {
    // The rows of costs feed the key bases: department 2 holds 1000 of 1600.
    DefinitionRow costs = def(2, "5$$1", "WN", "Koszty", "", "+ +  ", "+");
    definition({costs, def(7, "KZ")});
    ASSERT_TRUE(dm_->PrepareCostAnalysis());
    const QStringList l = allLines();
    const auto kz = l.filter(QStringLiteral("% Kosztów zarządu"));
    ASSERT_EQ(kz.size(), 2);
    // Department 1: 600 of 1600 and 300 of 1300; the costs are 600 and 200.
    EXPECT_TRUE(kz[0].startsWith(QString(21, u' ') + QStringLiteral("37.50/23.08% Kosztów zarządu")));
    EXPECT_TRUE(kz[0].contains(QStringLiteral("225.00"))) << kz[0].toStdString();
    // The amount is reckoned with the unrounded share: 200 * 300 / 1300 is 46.15, whereas 200
    // times the printed 23.08% would round to 46.16.
    EXPECT_TRUE(kz[0].contains(QStringLiteral("46.15"))) << kz[0].toStdString();
    EXPECT_TRUE(kz[1].startsWith(QString(21, u' ') + QStringLiteral("62.50/76.92% Kosztów zarządu")));
    EXPECT_TRUE(kz[1].contains(QStringLiteral("375.00"))) << kz[1].toStdString();
    EXPECT_TRUE(kz[1].contains(QStringLiteral("153.85"))) << kz[1].toStdString();
}

TEST_F(DepartmentPrintout, JanuaryComparesWithNothing) {
    setMonth(1);
    ASSERT_TRUE(dm_->PrepareCostAnalysis());
    const QStringList l = allLines();
    ASSERT_TRUE(l.contains(QStringLiteral("DZIAŁ 1")));
    int valueLines = 0;
    // Value lines are told from the others by their length of 124 characters; the rules of "=" are
    // 125 long. A change of column widths has to be carried over here.
    for (const QString& line : l)
        if (line.size() == 124) {
            ++valueLines;
            EXPECT_TRUE(line.endsWith(QStringLiteral("                0.00"))) << line.toStdString();
        }
    // Without this count the loop would also pass on a printout with no value line at all.
    EXPECT_GT(valueLines, 4);
    EXPECT_TRUE(l[5].contains(QStringLiteral("|   Wartość MC 1-1    |"))) << l[5].toStdString();
}

TEST_F(DepartmentPrintout, TheManualVariantSpreadsBySections) {
    // Has to be set before the run, which reads it to choose the variant.
    dm_->AKiPAutomatycznie = false;
    definition({def(1, "5011", "WN", "Koszty A", "", "+    ", "+"), def(2, "KZ"),
                def(3, "", "", "", "", "     ", "S"), def(4, "50??", "WN", "Koszty B", "", "+    ", "+"),
                def(5, "KZ"), def(6, "ZA", "", "Razem")});
    ASSERT_TRUE(dm_->PrepareCostAnalysis());
    const QStringList l = allLines();
    // The first section holds 600 of 2210 cumulative and 300 of 1610 current.
    const auto kz = l.filter(QStringLiteral("% Kosztów zarządu"));
    ASSERT_EQ(kz.size(), 2);
    EXPECT_TRUE(kz[0].contains(QStringLiteral("27.15/18.63% Kosztów zarządu"))) << kz[0].toStdString();
    EXPECT_TRUE(kz[1].contains(QStringLiteral("72.85/81.37% Kosztów zarządu"))) << kz[1].toStdString();
    // Every account of the pattern is a line with the pattern's name.
    EXPECT_EQ(l.filter(QStringLiteral("Nazwa 50??")).size(), 3);
    // The manual variant prints no department headings.
    for (const QString& line : l)
        EXPECT_FALSE(line.startsWith(QStringLiteral("DZIAŁ "))) << line.toStdString();
    const auto total = l.filter(QStringLiteral("Razem"));
    ASSERT_EQ(total.size(), 1);
    // The description ends at position 62 and the two amounts take the next 41 characters. Blanks
    // and commas are stripped, which joins them into one text.
    EXPECT_EQ(total[0].mid(62, 41).remove(u' ').remove(u','), QStringLiteral("2210.001610.00"))
        << total[0].toStdString();
}

TEST_F(DepartmentPrintout, PagesOfSixtyEightLinesRepeatTheColumnTitles) {
    std::vector<QByteArray> accounts;
    accounts.reserve(30);
    // Builds 5011 to 5301, one account for each of 30 departments, enough to fill more than two
    // pages.
    for (int d = 1; d <= 30; ++d)
        accounts.push_back("5" + QByteArray::number(d).rightJustified(2, '0') + "1");
    std::vector<Balance> rows;
    rows.reserve(accounts.size());
    // The rows point into the texts in accounts, so that list must stay alive and unchanged until
    // source() has written them.
    for (const QByteArray& a : accounts)
        rows.push_back({a.constData(), 3, "1", "0"});
    source(rows);
    ASSERT_TRUE(dm_->PrepareCostAnalysis());
    ASSERT_TRUE(QFile::exists(pagePath(3)));
    // Looks one page ahead and so leaves out the last page.
    for (int p = 1; QFile::exists(pagePath(p + 1)); ++p) {
        const QStringList l = lines(p);
        EXPECT_LE(l.size(), 68);
        // The whole line must equal "Strona: " and the page number. If it is missing, indexOf
        // gives -1 and the check below stops the test before l is read at a wrong place.
        const int at = static_cast<int>(l.indexOf(QStringLiteral("Strona: ") + QString::number(p)));
        ASSERT_GE(at, 0);
        EXPECT_EQ(l[at + 1], QString(125, u'='));
        EXPECT_TRUE(l[at + 2].startsWith(QStringLiteral(" Konto              | Opis")));
        EXPECT_EQ(l[at + 3], QString(125, u'='));
    }
    // A department's heading never stands alone at the foot of a page.
    EXPECT_FALSE(lines(1).last().startsWith(QStringLiteral("DZIAŁ")));
}

TEST_F(DepartmentPrintout, ARunThatCannotWriteLeavesNoPageFile) {
    // Pages of an earlier run go when a run starts.
    ASSERT_TRUE(dm_->PrepareCostAnalysis());
    ASSERT_TRUE(QFile::exists(pagePath(1)));
    // Moving the balances away makes the second run fail. The page of the first run must be gone
    // all the same, or an old printout could be taken for the new one.
    QFile::rename(folder() + QStringLiteral("ROK") + year_ + QStringLiteral("/FKMIES.DB"),
                  folder() + QStringLiteral("FKMIES.DB"));
    EXPECT_FALSE(dm_->PrepareCostAnalysis());
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(pageFiles().isEmpty()) << pageFiles().join(u' ').toStdString();

    // A page that cannot take its name once all are written: none is left.
    QFile::rename(folder() + QStringLiteral("FKMIES.DB"),
                  folder() + QStringLiteral("ROK") + year_ + QStringLiteral("/FKMIES.DB"));
    // A directory with the page's name blocks the final naming of the file. pageFiles lists files
    // only, so the directory itself does not disturb the check that nothing is left.
    ASSERT_TRUE(QDir().mkpath(pagePath(1)));
    ui().clear();
    EXPECT_FALSE(dm_->PrepareCostAnalysis());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Błąd zapisu pliku ") + pagePath(1)});
    EXPECT_TRUE(pageFiles().isEmpty()) << pageFiles().join(u' ').toStdString();
    QDir(pagePath(1)).removeRecursively();

    // "Wydruki" a file where the folder should be.
    QDir(folder() + QStringLiteral("Wydruki")).removeRecursively();
    // The folder must be gone before a file can take its name. The run reports the folder and
    // leaves this file in place.
    QFile blocker(folder() + QStringLiteral("Wydruki"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui().clear();
    EXPECT_FALSE(dm_->PrepareCostAnalysis());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie można utworzyć folderu ") + folder() +
                                           QStringLiteral("Wydruki")});
    EXPECT_FALSE(QFile::exists(pagePath(1)));
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("Wydruki")).isFile());
}

class DepartmentWindow : public DepartmentAnalysis {
protected:
    void SetUp() override {
        DepartmentAnalysis::SetUp();
        road_ = std::make_unique<testsupport::MenuRoad>(dm(), core::g().ActiveMonth);
        // The list of menu windows is reset both here and in TearDown, so that registrations do
        // not carry over between tests.
        core::ResetMenuWindows();
        statements::RegisterWindows();
    }
    void TearDown() override {
        // Closed windows are deleted when pending events are handled. That has to happen on both
        // sides of dropping the menu, while the module they work on still exists; the base
        // TearDown destroys it.
        typing::settle();
        road_.reset();
        typing::settle();
        core::ResetMenuWindows();
        DepartmentAnalysis::TearDown();
    }
    // The definition file's rows as "LP|DANE|STR|OPIS|KD".
    static QStringList stored() {
        // Reads the file through a table of its own, not through the window's data set, so a row
        // counts as stored once it has been posted. If the file cannot be opened, the error text
        // is returned as the single row and shows in the failed comparison.
        core::LocalTable t;
        if (!t.open(TdmRWDzial::DefinitionFile())) return {t.error()};
        t.orderBy(QStringLiteral("LP"));
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(t.integer(r, QStringLiteral("LP")))
                       .arg(t.text(r, QStringLiteral("DANE")).trimmed(),
                            t.text(r, QStringLiteral("STR")).trimmed(),
                            t.text(r, QStringLiteral("OPIS")).trimmed(),
                            t.text(r, QStringLiteral("KD")).trimmed());
        return out;
    }
    std::unique_ptr<testsupport::MenuRoad> road_;
};

TEST_F(DepartmentWindow, RowsTypedIntoTheGridAreKeptInTheDefinitionFile) {
    ASSERT_TRUE(
        road_->choose({QStringLiteral("DANE"), QStringLiteral("Analiza kosztów i przychodów dla działu")}));
    // The pointer turns null when the window is destroyed, which is how the test later sees that
    // closing also deletes it. The cast relies on the name under which the window was opened.
    QPointer<statements::TfmAKDz> w =
        static_cast<statements::TfmAKDz*>(road_->open(QStringLiteral("TfmAKDz")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowTitle().endsWith(
        QStringLiteral("Definiowanie wydruku analizy kosztów i przychodów dla działów")));
    QTableView* grid = typing::gridOf(w);
    ASSERT_TRUE(grid);
    grid->setFocus();
    // Insert gives the next LP at once, posted.
    ASSERT_TRUE(typing::insert(grid));
    ASSERT_TRUE(typing::insert(grid));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1||||"), QStringLiteral("2||||")}));

    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("DANE")));
    ASSERT_TRUE(typing::type(QStringLiteral("5$$1"), grid));
    ASSERT_TRUE(typing::enter(grid));
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("OPIS")));
    ASSERT_TRUE(typing::type(QStringLiteral("Koszty działu"), grid));
    ASSERT_TRUE(typing::enter(grid));
    EXPECT_EQ(stored().value(0), QStringLiteral("1|5$$1||Koszty działu|"));

    // An LP of 0 and an LP another row holds are refused; the file keeps its rows.
    struct Case {
        const char* lp;
        QString message;
    } const refused[] = {
        {"0", QStringLiteral("LP musi być większy od zera")},
        {"1", QStringLiteral("Nie można zatwierdzić rekordu!\rJuż istnieje rekord z podanym LP")},
    };
    for (const Case& c : refused) {
        ui().clear();
        // Grid row 1 holds LP 2, so typing 1 collides with the row above it.
        ASSERT_TRUE(typing::clickCell(grid, 1, QStringLiteral("LP")));
        ASSERT_TRUE(typing::type(QString::fromLatin1(c.lp), grid));
        ASSERT_TRUE(typing::enter(grid));
        EXPECT_EQ(ui().messages(), QStringList{c.message});
        EXPECT_EQ(stored().size(), 2);
        // Discards the refused edit; otherwise the row would stay in editing and the next case
        // would not start from the stored LP.
        dm_->tblAKDzial().cancel();
    }
    ui().clear();

    // "&Kopiuj aktualny rekord" appends a copy in editing; closing keeps it.
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("DANE")));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Kopiuj aktualny rekord"), w));
    EXPECT_EQ(dm_->tblAKDzial().state(), data::DataSet::State::Edit);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
    typing::settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1|5$$1||Koszty działu|"), QStringLiteral("2||||"),
                                     QStringLiteral("3|5$$1||Koszty działu|")}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();

    // Opened again: Ctrl+Delete removes the empty row after the question,
    // "&Renumeracja" closes the gap.
    w = statements::TfmAKDz::Pokaz();
    typing::activate(w);
    grid = typing::gridOf(w);
    ASSERT_TRUE(typing::clickCell(grid, 1, QStringLiteral("OPIS")));
    // The answer is queued before the key press, because the question is asked while the key is
    // being handled.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::press(Qt::Key_Delete, Qt::ControlModifier, grid));
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasować ten rekord?")));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1|5$$1||Koszty działu|"),
                                     QStringLiteral("3|5$$1||Koszty działu|")}));
    // After the deletion the rows are 1 and 3; renumbering makes the 3 a 2, in the file and in the
    // open grid alike.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Renumeracja"), w));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1|5$$1||Koszty działu|"),
                                     QStringLiteral("2|5$$1||Koszty działu|")}));
    EXPECT_EQ(typing::cellText(grid, 1, QStringLiteral("LP")), QStringLiteral("2"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
}

TEST_F(DepartmentWindow, ManagementCostsTypedInAreSpreadByTheKeysAndTheVariantIsKept) {
    // Neither row has "+" in KD, so the percentage typed in below decides the share.
    definition({def(1, "5$$1", "WN", "Koszty"), def(2, "KZ")});
    source({{"5031", 3, "10", "0"}, {"4000", 1, "300", "0"}, {"4000", 3, "100", "0"}});
    auto* w = statements::TfmAKDz::Pokaz();
    typing::activate(w);

    // The accounts and the keys are typed into the editor of "Koszty &zarządu".
    ui().answerModal(typing::inDialog([](QDialog& d) {
        // Adds one row to the named grid and fills it cell by cell, pairing columns and texts by
        // index. A failed ASSERT leaves just this lambda, and the dialog script goes on.
        const auto typeRow = [&](const char* gridName, const QStringList& columns, const QStringList& texts) {
            QTableView* grid = typing::gridOf(&d, QString::fromLatin1(gridName));
            ASSERT_TRUE(grid);
            grid->setFocus();
            ASSERT_TRUE(typing::insert(grid));
            for (int c = 0; c < columns.size(); ++c) {
                ASSERT_TRUE(typing::clickCell(grid, 0, columns[c]));
                ASSERT_TRUE(typing::type(texts[c], grid));
                ASSERT_TRUE(typing::enter(grid));
            }
        };
        typeRow("dbgKonta", {QStringLiteral("KONTO")}, {QStringLiteral("4000")});
        typeRow("dbgKlucze", {QStringLiteral("DZIAL"), QStringLiteral("PROCENT")},
                {QStringLiteral("3"), QStringLiteral("25")});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), &d));
    }));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Koszty &zarządu"), w));
    // No reply left over means that the dialog really opened and its script was used up.
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(dm_->ManagementAccounts(), QStringList{QStringLiteral("4000")});
    const auto keys = dm_->ManagementKeys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].dzial, 3);
    EXPECT_DOUBLE_EQ(keys[0].procent, 25);

    // No row feeds the key bases: the key's 25% of 400 and of 100. The pages
    // written are shown in the text preview, which is left by its own button.
    QStringList previewed;
    QString firstPage;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        auto& preview = static_cast<ui::TfmViewTxtWydruk&>(d);
        ASSERT_TRUE(typing::activate(&d));
        for (const QString& p : preview.pages())
            previewed << QFileInfo(p).fileName();
        firstPage = preview.memo()->toPlainText();
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), &d));
    }));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Przygotowanie danych "), w));
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(ui().log().back().caption, QStringLiteral("Podgląd wydruku"));
    // The preview was given exactly the files in the folder, in page order.
    EXPECT_EQ(previewed, pageFiles());
    EXPECT_TRUE(firstPage.contains(QStringLiteral("ANLIZA KOSZTÓW I PRZYCHODÓW DLA DZIAŁÓW")))
        << firstPage.toStdString();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    const auto kz = allLines().filter(QStringLiteral("% Kosztów zarządu"));
    ASSERT_EQ(kz.size(), 1);
    // The description takes 41 characters after the account column: 40 for the text, padded with
    // blanks, and one more blank. The amounts start at 62.
    EXPECT_EQ(kz[0].mid(21, 41), QStringLiteral("25.00/25.00% Kosztów zarządu").leftJustified(40) + u' ');
    EXPECT_EQ(kz[0].mid(62, 41).simplified(), QStringLiteral("100.00 25.00"));
    EXPECT_TRUE(typing::buttonOf(QStringLiteral("Przygotowanie danych "), w)->isEnabled());
    EXPECT_TRUE(typing::buttonOf(QStringLiteral("&Kopiuj aktualny rekord"), w)->isEnabled());

    // The variant is kept in firma.ini for the next start.
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("cbAutomatycznie"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isChecked());
    typing::click(box);
    EXPECT_FALSE(dm_->AKiPAutomatycznie);
    // A newly built module already has the box unticked, so the choice was stored at the click and
    // not merely kept in dm_.
    EXPECT_FALSE(TdmRWDzial().AKiPAutomatycznie);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
}

} // namespace
} // namespace statementtest
