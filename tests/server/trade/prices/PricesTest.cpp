/*
 * Readies the database for the price tests in steps that build on each other: the base fixture's
 * data, then a second price number with its card columns, and last the price procedures, whose
 * texts are built from the price numbers found in the database. Tests add their own cards after
 * that.
 */
#include "tests/server/trade/prices/PricesTest.h"

namespace pricestest {

void PricesTest::SetUp() {
    DiscountsTest::SetUp();
    if (HasFatalFailure()) return;
    exec(QStringLiteral("UPDATE OR INSERT INTO NAZCENY (ID, LP) VALUES ('2', 2) MATCHING (ID)"));
    // ALTER TABLE ADD fails on a column that exists, so the system catalogue is asked first. The
    // name looked up is the text before the first blank: CENA_2 from "CENA_2 NUMERIC(15,4)".
    for (const char* column : {"CENA_2 NUMERIC(15,4)", "OLDCENA_2 NUMERIC(15,4)", "DATAZMIA_2 DATE"}) {
        const QString name = QString::fromLatin1(column).section(u' ', 0, 0);
        if (rows(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '") + kartas() +
                 QStringLiteral("' AND RDB$FIELD_NAME = '") + name + u'\'')
                .isEmpty())
            exec(QStringLiteral("ALTER TABLE ") + kartas() + QStringLiteral(" ADD ") + QLatin1String(column));
    }
    submitPriceLists();
}

void PricesTest::submitPriceLists() {
    const server::trade::Context c = context();
    const QStringList prices = server::trade::LoadAllPriceNumbers(dm());
    submit(server::trade::P_UPUSTKOD(c, prices));
    const QStringList cardPrices = server::trade::CardPriceNumbers(dm(), year(), prices);
    // The year's card must have every named price; otherwise the three procedures below would be
    // made for a different set of numbers than P_UPUSTKOD.
    EXPECT_EQ(cardPrices, prices);
    submit(server::trade::P_CENAKARTAS(c, cardPrices));
    submit(server::trade::P_CENNIK(c, cardPrices, server::trade::PriceListReadsReservations()));
    submit(server::trade::P_CENNIKMAG(c, cardPrices));
}

void PricesTest::item(const char* code, const char* name, const char* group, const char* unit,
                      const char* price, const char* oldPrice, const QString& changed, const char* price2) {
    exec(QStringLiteral("INSERT INTO ") + kartas() +
         QStringLiteral(
             " (ASORT, NAZWA, GRUPA, JM, KOD_VAT, CENA_1, OLDCENA_1, DATAZMIA_1, CENA_2) VALUES ('%1', "
             "'%2', '%3', '%4', '23', %5, %6, ")
             .arg(QLatin1String(code), QString::fromUtf8(name), QLatin1String(group), QLatin1String(unit),
                  QLatin1String(price), QLatin1String(oldPrice)) +
         changed + QStringLiteral(", ") + QLatin1String(price2) + u')');
}

} // namespace pricestest
