// The statement builder and the year names of the trade procedure frame.
#include "server/trade/TradeFrame.h"

#include <gtest/gtest.h>
#include <stdexcept>

using server::trade::Statement;

namespace {

// Checks how Statement assembles a procedure text and how years are validated and put into object
// names. Calls on a Statement are chained and only collect parts; text() puts them in their fixed
// order and checks the ending. No database is used, so the tests compare plain strings and thrown
// errors.
TEST(TradeFrame, StatementIsWrittenLineByLineWithDefaultsAndChosenVariants) {
    Statement s(QStringLiteral("P_PROBA2024"));
    // The type is given with a leading space, yet a single one is expected before DOM_MAG. The
    // cursor is added between X and Y on purpose: in the text it follows both variables, whatever
    // the order of the calls.
    s.param(QStringLiteral("PMAG"), QStringLiteral(" DOM_MAG"))
        .param(QStringLiteral("PROBR"), QStringLiteral("DOM_INT"), QStringLiteral("1"))
        .returns(QStringLiteral("STAN"), QStringLiteral("NUMERIC(9,3)"))
        .declare(QStringLiteral("X"), QStringLiteral("INTEGER"))
        .cursor(QStringLiteral("C"), QStringLiteral("SELECT 1 FROM RDB$DATABASE"))
        .declare(QStringLiteral("Y"), QStringLiteral("INTEGER"))
        .line(QStringLiteral("  X = 1;"))
        .lineIf(false, QStringLiteral("  X = 2;"))
        .lineIf(true, QStringLiteral("  X = 3;"))
        .either(false, QStringLiteral("  STAN = 4;"), QStringLiteral("  STAN = 5;"));
    EXPECT_EQ(s.text(), QStringLiteral("CREATE OR ALTER PROCEDURE P_PROBA2024 (\n"
                                       "  PMAG DOM_MAG,\n"
                                       "  PROBR DOM_INT=1)\n"
                                       "RETURNS (\n"
                                       "  STAN NUMERIC(9,3))\n"
                                       "AS\n"
                                       "DECLARE VARIABLE X INTEGER;\n"
                                       "DECLARE VARIABLE Y INTEGER;\n"
                                       "DECLARE C CURSOR FOR (SELECT 1 FROM RDB$DATABASE);\n"
                                       "BEGIN\n"
                                       "  X = 1;\n"
                                       "  X = 3;\n"
                                       "  STAN = 5;\n"
                                       "END;#"));
    // Without parameters or returned columns the head is the name alone; the
    // last line may vary as long as "#" ends it.
    EXPECT_EQ(Statement(QStringLiteral("P_X")).line(QStringLiteral("  EXIT;")).text(QStringLiteral(" END;#")),
              QStringLiteral("CREATE OR ALTER PROCEDURE P_X\nAS\nBEGIN\n  EXIT;\n END;#"));
}

TEST(TradeFrame, HashOnlyEndsAStatement) {
    // The runner cuts a script at every "#": one inside a text would cut the procedure.
    EXPECT_THROW(Statement(QStringLiteral("P_X")).line(QStringLiteral("  X = '#';")).text(),
                 std::logic_error);
    // An ending without "#" is refused, since the runner would not see where the procedure stops.
    EXPECT_THROW(Statement(QStringLiteral("P_X")).text(QStringLiteral("END;")), std::logic_error);
    // The ending itself may hold just one "#", at its very end; a second one would split the
    // script.
    EXPECT_THROW(Statement(QStringLiteral("P_X")).text(QStringLiteral("END;#END;#")), std::logic_error);
}

TEST(TradeFrame, YearsAndTheirNames) {
    using namespace server::trade;
    // The last entry has four full-width digits, which are digits in Unicode but not in the plain
    // 0 to 9 range, so a general digit test would let them through. The year becomes part of
    // object names, which is why "2024;" and a leading space must fail too.
    for (const char* bad : {"", "24", "20245", "20x4", "2024;", " 2024", "２０２４"})
        EXPECT_FALSE(IsYear(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(IsYear(QStringLiteral("2024")));
    EXPECT_EQ(YearName(QStringLiteral("P_VIEWKAMA"), QStringLiteral("2024")),
              QStringLiteral("P_VIEWKAMA2024"));
    // The optional third argument goes behind the year, giving P_KAPOJ2024A.
    EXPECT_EQ(YearName(QStringLiteral("P_KAPOJ"), QStringLiteral("2024"), QStringLiteral("A")),
              QStringLiteral("P_KAPOJ2024A"));
    // Counting back from 2000 changes all four digits, which shows that the year is handled as a
    // number and not digit by digit.
    EXPECT_EQ(YearBefore(QStringLiteral("2000"), 1), QStringLiteral("1999"));
    EXPECT_EQ(YearBefore(QStringLiteral("2024"), 3), QStringLiteral("2021"));
}

} // namespace
