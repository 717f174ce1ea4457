// Periods and dates: month 13, fiscal years from LATA, closed months, the
// year of the per-year tables, date parsing and formatting.
#include "core/helpers/Periods.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "tests/core/params/ParamsFixture.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Puts process-wide state back to its defaults around the tests that declare one: the globals
// before and after, the format settings and profile overrides only after. The period functions
// take much of their input from g().ActiveMonth, a text in the form MMyyyy, and mostly answer with
// periods written yyyy.MM, so a month left behind would change later results. The plain tests
// cover date arithmetic, formatting, parsing and folder names. The PeriodsDb tests add the LATA
// and ENDMCAFK tables, from which fiscal years and closed months are read.
struct ResetGlobals {
    ResetGlobals() { g() = Globals{}; }
    ~ResetGlobals() {
        g() = Globals{};
        formatSettings() = FormatSettings{};
        clearProfileOverrides();
    }
};

// Month 13 is a period of one day: "132023" begins and ends on 31 December 2023, so 30 December is
// already outside it.
TEST(Periods, MonthThirteenIsTheLastDayOfTheYear) {
    ResetGlobals reset;
    g().ActiveMonth = QStringLiteral("132023");
    EXPECT_EQ(ActivePeriod(), QStringLiteral("2023.13"));
    EXPECT_EQ(PeriodFirstDate(g().ActiveMonth), QDate(2023, 12, 31));
    EXPECT_EQ(PeriodLastDate(g().ActiveMonth), QDate(2023, 12, 31));
    EXPECT_TRUE(IsDateInActiveMonth(QDate(2023, 12, 31)));
    EXPECT_FALSE(IsDateInActiveMonth(QDate(2023, 12, 30)));
    EXPECT_EQ(ActiveMonthNumber(), 13);
    EXPECT_EQ(MonthName(13), QStringLiteral("13 MC DODATEK"));
    EXPECT_EQ(MonthName(0), QStringLiteral("Bilans otwarcia"));
    // Names exist for 0 to 13; a number past that gives an empty text, not an error.
    EXPECT_EQ(MonthName(14), QString());
}

TEST(Periods, DatesOfOrdinaryMonths) {
    ResetGlobals reset;
    EXPECT_EQ(PeriodLastDate(QStringLiteral("022024")), QDate(2024, 2, 29));
    // 1900 divides by 100 but not by 400, so it is no leap year.
    EXPECT_EQ(PeriodLastDate(QStringLiteral("021900")), QDate(1900, 2, 28));
    EXPECT_EQ(PeriodFirstDate(QStringLiteral("xx2024")), ZeroDate()); // no month in it
    EXPECT_EQ(PeriodFirstDate(QStringLiteral("142024")), ZeroDate());
    // Both ends count: November, December, January and February make 4. A reversed range gives 0,
    // never a negative number.
    EXPECT_EQ(MonthsInPeriodRange(QStringLiteral("2023.11"), QStringLiteral("2024.02")), 4);
    EXPECT_EQ(MonthsInPeriodRange(QStringLiteral("2024.02"), QStringLiteral("2023.11")), 0);
    EXPECT_EQ(MonthsInPeriodRange(QStringLiteral("2024.02"), QStringLiteral("bzdura")), 0);
    EXPECT_EQ(PeriodStartDate(QStringLiteral("2024.03")), QDate(2024, 3, 1));

    g().ActiveMonth = QStringLiteral("022024");
    EXPECT_EQ(DaysInActiveMonth(), 29);
    // A day past the end of the month is pulled back to its last day, so 31 becomes 29 in February
    // 2024.
    EXPECT_EQ(DateInActiveMonth(31), QDate(2024, 2, 29));
    EXPECT_TRUE(IsDateInActiveMonth(QDateTime(QDate(2024, 2, 29), QTime(0, 0))));
    // The upper limit is midnight at the start of the last day, so 10:00 on 29 February already
    // lies beyond it. A caller holding a time must pass only the date if the whole last day is to
    // count.
    EXPECT_FALSE(IsDateInActiveMonth(QDateTime(QDate(2024, 2, 29), QTime(10, 0)))); // a time on the last day
    EXPECT_TRUE(IsNewVatRatesPeriod());

    // Declared before the check because it collects the message that the check shows.
    core::ScopedScriptedInteraction ui;
    EXPECT_FALSE(CheckDateInActiveMonth(QDate(2024, 3, 1)));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Data poza zakresem aktualnego miesiąca (2024.02)")});
}

TEST(Periods, CalendarHelpers) {
    // October opens the fourth quarter and March closes the first, so both dates sit on a border.
    EXPECT_EQ(QuarterOfDate(QDate(2024, 10, 31)), 4);
    EXPECT_EQ(QuarterOfDate(QDate(2024, 3, 1)), 1);
    EXPECT_EQ(DatePartOf(2, QDate(2024, 7, 9)), 7);
    // An unknown part number is answered with -1, which no real date part can be.
    EXPECT_EQ(DatePartOf(9, QDate(2024, 7, 9)), -1);
    EXPECT_TRUE(LeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInMonthOfYear(2024, 2), 29);
    // The arguments run the other way round than in DaysInMonthOfYear: month first, then year.
    // Month 13 has 0 days here, although as a period it has one.
    EXPECT_EQ(DaysInMonth(13, 2024), 0);
    EXPECT_EQ(LastDayOfMonth(QDate(2023, 4, 10)), QDate(2023, 4, 30));
}

TEST(Periods, FormattingPrintsNoDateAsBlanks) {
    ResetGlobals reset;
    const QDate d(2024, 3, 5);
    EXPECT_EQ(FormatDateDMY(ZeroDate()), QString(10, u' '));
    // An invalid QDate and ZeroDate both count as no date, and both print as many blanks as a real
    // date takes up.
    EXPECT_EQ(FormatDateDMY(QDate()), QString(10, u' '));
    EXPECT_EQ(FormatDateDMY(d), QStringLiteral("05.03.2024"));
    // Changes the global setting that FormatDateDMY and DateTimeOrBlank read. FormatDateShort
    // keeps its dots regardless.
    formatSettings().DateSeparator = u'-';
    EXPECT_EQ(FormatDateDMY(d), QStringLiteral("05-03-2024"));
    EXPECT_EQ(FormatDateShort(ZeroDate()), QString(8, u' '));
    EXPECT_EQ(FormatDateShort(d), QStringLiteral("05.03.24"));
    EXPECT_EQ(FormatDateCompact(d), QStringLiteral("20240305"));
    EXPECT_EQ(FormatDateYMD(QStringLiteral("/"), d), QStringLiteral("2024/03/05"));
    EXPECT_EQ(FormatDateYMD(QStringLiteral("/"), ZeroDate()), QStringLiteral("    /  /  "));
    // Despite the similar name, this one does not blank the zero date but prints it as the day it
    // is, 30 December 1899.
    EXPECT_EQ(FormatYmdDate(QStringLiteral("-"), ZeroDate()), QStringLiteral("1899-12-30"));
    EXPECT_EQ(YearMonthText(d), QStringLiteral("2024.03"));
    // A missing date and time gives a single blank, not a field of full width.
    EXPECT_EQ(DateTimeOrBlank(QDateTime(ZeroDate(), QTime(0, 0))), QStringLiteral(" "));
    EXPECT_EQ(DateTimeOrBlank(QDateTime(d, QTime(8, 5, 0))), QStringLiteral("05-03-2024 08:05:00"));
}

TEST(Periods, ParsingAtFixedPositions) {
    EXPECT_EQ(ParseDateText(QStringLiteral("2024-03-05")).date(), QDate(2024, 3, 5));
    EXPECT_EQ(ParseDateText(QStringLiteral("05.03.2024")).date(), QDate(2024, 3, 5));
    EXPECT_EQ(ParseDateText(QStringLiteral("20240305")).date(), QDate(2024, 3, 5));
    EXPECT_EQ(ParseDateText(QStringLiteral("05.03.2024 13:45:10")),
              QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10)));
    // Besides the empty forms, leading blanks push a date off its fixed positions and "5/3/24" is
    // too short for them. Such texts answer with the zero date instead of throwing.
    for (const char* none : {"0", "", "   ", "  05.03.2024", "5/3/24"})
        EXPECT_EQ(ParseDateText(QString::fromLatin1(none)).date(), ZeroDate()) << none;
    EXPECT_EQ(ParseDmyShortYearDate(QStringLiteral("05.03.24")), QDate(2024, 3, 5));
    EXPECT_EQ(DateFromYyyymmdd(QStringLiteral("20221102")), QDate(2022, 11, 2));
    // A field that is no number, or a date that does not exist, is an error for the caller...
    EXPECT_THROW(ParseDateText(QStringLiteral("ab.03.2024")), ConversionError);
    EXPECT_THROW(ParseDmyDate(QStringLiteral("31.02.2024")), ConversionError);
    EXPECT_THROW(ParseCompactDate(QStringLiteral("2024x305")), ConversionError);
    // Looks only at the message. The EXPECT_THROW on the same text above is what proves the throw,
    // since this block would pass silently without one.
    try {
        ParseDmyDate(QStringLiteral("31.02.2024"));
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'31.02.2024' nie jest poprawną datą");
    }
    // A reader's own message is its whole text, not taken for a date.
    EXPECT_STREQ(ConversionError(QStringLiteral("Błędny miesiąc pliku")).what(), "Błędny miesiąc pliku");
    // ...except for the two readers that answer no date instead.
    EXPECT_EQ(ParseDmyText(QStringLiteral("31.02.2024")), ZeroDate());
    // Unlike the fixed-position readers, this one accepts a day and month of one digit.
    EXPECT_EQ(ParseDmyText(QStringLiteral("5.3.2024")), QDate(2024, 3, 5));
    EXPECT_EQ(PeriodStartDate(QStringLiteral("2024.xx")), ZeroDate());
}

TEST(Periods, LegacyDataFoldersLieUnderTheProgramFolder) {
    ResetGlobals reset;
    testsupport::WorkingFolder wf;
    g().ActiveMonth = QStringLiteral("032024");
    EXPECT_EQ(YearDirectory(), wf.path() + QStringLiteral("ROK2024"));
    EXPECT_EQ(MonthDataDirectory(), wf.path() + QStringLiteral("ROK2024/DANE03"));
    EXPECT_EQ(DataYearText(), QStringLiteral("2024"));
    EXPECT_EQ(PreviousDataYearText(), QStringLiteral("2023"));
    // The previous year is represented by its December folder, whatever the active month is; here
    // that month is March.
    EXPECT_EQ(PreviousYearLegacyDataFolder(), wf.path() + QStringLiteral("ROK2023/DANE12"));
}

class PeriodsDb : public paramstest::ParamsDbTest {
protected:
    // These tests make their own tables: they start without the schema's tables.
    QString templatePath() override { return testsupport::bareDatabase(); }

protected:
    // The base class comes first, because creating the tables needs the database it opens.
    void SetUp() override {
        ParamsDbTest::SetUp();
        createCalendarTables();
    }
};

TEST_F(PeriodsDb, AFiscalYearStartingInJulyComesFromTheCalendarTable) {
    // July 2023 to June 2024 is the fiscal year 2024.
    for (int i = 0; i < 12; ++i) {
        // Turns the position in the fiscal year into a calendar month: i = 0 gives 7, i = 5 gives
        // 12, i = 6 gives 1 and i = 11 gives 6. Months from 7 up then belong to 2023, the rest to
        // 2024.
        const int month = (6 + i) % 12 + 1;
        const int year = month >= 7 ? 2023 : 2024;
        exec(QStringLiteral("INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (%1, %2, 2024, %3)")
                 .arg(year)
                 .arg(month)
                 .arg(i + 1));
    }
    g().ActiveMonth = QStringLiteral("072023");
    // The calendar is read only while the firm says its fiscal year differs.
    EXPECT_EQ(FinancialYearOf(g().ActiveMonth), QStringLiteral("2023"));
    ParamStore().WriteValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), true, KindBoolean, ScopeGlobal);
    EXPECT_EQ(FinancialYearOf(g().ActiveMonth), QStringLiteral("2024"));
    EXPECT_EQ(FinancialYearOf(QStringLiteral("032024")), QStringLiteral("2024"));
    EXPECT_EQ(FinancialYearOf(QStringLiteral("072024")), QStringLiteral("2024")); // no row: the calendar year

    // The active year is not derived from the active month by itself here: it is set by hand
    // before GetActiveYear is asked.
    g().ActiveYear = FinancialYearOf(g().ActiveMonth);
    EXPECT_EQ(GetActiveYear(), QStringLiteral("2024")); // the suffix of the per-year tables: FK_2024
    EXPECT_EQ(FinancialYearFirstMonth(), QStringLiteral("2023.07"));
    // Document numbers keep the calendar year of 07.2023 until the profile option switches them to
    // the fiscal year.
    EXPECT_EQ(NumberingFiscalYear(), QStringLiteral("2023"));
    setProfileOption(QStringLiteral("UsesFiscalYearInNumbers"), true);
    EXPECT_EQ(NumberingFiscalYear(), QStringLiteral("2024"));

    // The old program's folders follow the user's fiscal year.
    ParamStore().WriteValue(QStringLiteral("ROK_OBRACHUNKOWY"), 2024, KindInteger, ScopeUser);
    // The active month is still 07.2023, so 2024 can only come from the user's parameter.
    EXPECT_EQ(DataYearText(), QStringLiteral("2024"));

    // A row of fiscal year 0 is taken as no row.
    exec(QStringLiteral("UPDATE LATA SET ROK_OBRACH = 0 WHERE ROK = 2023 AND MC = 8"));
    EXPECT_EQ(FinancialYearOf(QStringLiteral("082023")), QStringLiteral("2023"));
}

TEST_F(PeriodsDb, AMonthIsClosedWhenItsRowSaysOne) {
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('2024.01', 1)"));
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('2024.02', 0)"));
    EXPECT_TRUE(IsMonthClosed(QStringLiteral("2024.01")));
    EXPECT_FALSE(IsMonthClosed(QStringLiteral("2024.02"))); // reopened
    EXPECT_FALSE(IsMonthClosed(QStringLiteral("2024.03"))); // never closed
    // The argument is compared as one value, quotes included, so it matches no row.
    EXPECT_FALSE(IsMonthClosed(QStringLiteral("2024.01' OR '1'='1")));
    exec(QStringLiteral("DROP TABLE ENDMCAFK"));
    // The caller cannot tell this false from that of an open month.
    EXPECT_FALSE(IsMonthClosed(QStringLiteral("2024.01"))); // a failing query answers false
}

TEST_F(PeriodsDb, TheActiveMonthIsTheUsersOwn) {
    LoadActiveMonth();
    // No month has been saved yet, so the current one is used.
    EXPECT_EQ(g().ActiveMonth, QDate::currentDate().toString(QStringLiteral("MMyyyy")));
    ParamStore().SaveActiveMonth(QStringLiteral("112023"));
    // Loaded again so that the global holds the saved month and not the one from the first load.
    LoadActiveMonth();
    EXPECT_EQ(g().ActiveMonth, QStringLiteral("112023"));
    EXPECT_EQ(ActivePeriod(), QStringLiteral("2023.11"));
}

} // namespace
