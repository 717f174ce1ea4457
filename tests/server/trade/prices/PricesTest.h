#pragma once
// A copy of the template with price numbers 1 and 2 on the product card of
// the year Y, the price procedures made again for them, and items whose
// prices changed in May and June of Y.

#include "server/trade/PriceProcedureTexts.h"
#include "tests/server/trade/discounts/DiscountsTest.h"

namespace pricestest {

class PricesTest : public discountstest::DiscountsTest {
protected:
    void SetUp() override;
    static QString kartas() { return QStringLiteral("KARTAS") + year(); }
    static QString maga() { return QStringLiteral("MAGA") + year(); }
    // Makes the price-list procedures again for the price numbers now named.
    void submitPriceLists();
    // ASORT, NAZWA, GRUPA, JM, CENA_1, OLDCENA_1, DATAZMIA_1 (an SQL literal), CENA_2.
    void item(const char* code, const char* name, const char* group, const char* unit, const char* price,
              const char* oldPrice, const QString& changed, const char* price2);
};

} // namespace pricestest
