#pragma once
// A copy of the template with the pricing group's procedures, dates of the
// template's year Y, and short ways to submit a procedure text and read rows.

#include "core/globals/Globals.h"
#include "server/trade/DiscountProcedureTexts.h"
#include "tests/support/ProcTest.h"

namespace discountstest {

class DiscountsTest : public proctest::ProcDbTest {
protected:
    void SetUp() override {
        ProcDbTest::SetUp();
        core::g().ActiveMonth = QStringLiteral("05") + year();
        core::g().ActiveYear = year();
    }
    // A date of Y as an SQL literal: d(3, 31) is 'Y-03-31'.
    static QString d(int month, int day) {
        return QStringLiteral("'%1-%2-%3'")
            .arg(year())
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(day, 2, 10, QLatin1Char('0'));
    }
    static server::trade::Context context() { return server::trade::Context::forYear(year()); }
    // Submits a procedure text; the runner's refusal fails the test.
    void submit(const QString& text) {
        ui().clear();
        server::trade::Submit(dm(), text);
        EXPECT_EQ(ui().messages(), QStringList()) << text.section(u'\n', 0, 0).toStdString();
    }
};

} // namespace discountstest
