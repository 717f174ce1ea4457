#pragma once
// A copy of the template with the tables of sales agents, mobile sales and
// the delivery analysis made under their options, and short ways to write
// rows with dates of the template's year Y.

#include "tests/server/trade/TradeTest.h"

#include <initializer_list>

namespace agentstest {

class AgentsTest : public tradetest::TradeTest {
protected:
    // Switches the options on (a name with "=n" sets a value) and brings the
    // named tables up to their definitions under them.
    void useOptions(std::initializer_list<const char*> options, std::initializer_list<const char*> tables);
    // The auxiliary step's work tables under the options now on.
    void ensureWorkTables();
    // "DATE 'Y-MM-DD'" of the year Y (delta years later).
    static QString day(int month, int d, int delta = 0);
    static QString noDate() { return QStringLiteral("DATE '1899-12-30'"); }
    static QString kartas() { return QStringLiteral("KARTAS") + year(); }
};

} // namespace agentstest
