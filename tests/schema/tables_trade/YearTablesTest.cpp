// The stock documents (MAGA) and stock cards (KAMA) of a year: two years side
// by side, each with the key and indexes named after its year; documents of
// every year draw their keys from one sequence, the cards of each year from
// a sequence and trigger of their own.
#include "schema/checks/dStartBazy.h"
#include "tests/schema/tables_trade/TradeSchema.h"
#include "tests/support/Catalogue.h"

using namespace schematest;

namespace {

class TradeYearTables : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
};

TEST_F(TradeYearTables, TwoYearsOfStockDocumentsAndCardsStandSideBySide) {
    const QStringList years = {QStringLiteral("2041"), QStringLiteral("2042")};
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    for (const QString& y : years) {
        start.EnsureTable(dm(), QStringLiteral("MAGA") + y);
        start.EnsureTable(dm(), QStringLiteral("KAMA") + y);
    }

    // Columns, key and the indexes of each year under their own names.
    const testsupport::Catalogue catalogue = testsupport::Catalogue::read(db());
    QStringList diffs;
    for (const QString& y : years)
        for (const char* family : {"MAGA<YYYY>", "KAMA<YYYY>"}) {
            const QString written = QString::fromLatin1(family);
            diffs << testsupport::compareTable(catalogue, testsupport::fillPlaceholder(written, y),
                                               tablestrade::expectedColumns(written),
                                               tablestrade::expectedIndexes(written), y);
        }
    EXPECT_EQ(diffs, QStringList());

    // Documents: one sequence for all years, and a new line is never marked as read.
    const qint64 base = sequenceValue(db(), QStringLiteral("GNKL_MAGA"));
    exec(QStringLiteral("INSERT INTO MAGA2041 (KLUCZ, WCZYTANO) VALUES (1, 5)"));
    exec(QStringLiteral("INSERT INTO MAGA2042 (KLUCZ, WCZYTANO) VALUES (1, 5)"));
    exec(QStringLiteral("INSERT INTO MAGA2041 (KLUCZ, WCZYTANO) VALUES (1, 5)"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KLUCZ - ") + QString::number(base) +
                             QStringLiteral(", WCZYTANO FROM MAGA2041 UNION ALL SELECT KLUCZ - ") +
                             QString::number(base) + QStringLiteral(", WCZYTANO FROM MAGA2042 ORDER BY 1")),
              (QStringList{"1|0", "2|0", "3|0"}));
    // Cards: each year counts from its own sequence.
    for (const QString& y : years) {
        exec(QStringLiteral("INSERT INTO KAMA") + y +
             QStringLiteral(" (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT) VALUES (77, '01") + y +
             QStringLiteral("', 1, 'M1', 'A')"));
        EXPECT_EQ(rows(db(), QStringLiteral("SELECT KLUCZ FROM KAMA") + y), QStringList{"1"})
            << y.toStdString();
        const QStringList trg = triggers(db(), QStringLiteral("KAMA") + y);
        ASSERT_EQ(trg.size(), 1) << y.toStdString();
        EXPECT_TRUE(trg.first().startsWith(QStringLiteral("TR_INSKM") + y + u'|')) << y.toStdString();
        EXPECT_TRUE(trg.first().contains(QStringLiteral("GNKL_KM") + y)) << y.toStdString();
        ASSERT_EQ(triggers(db(), QStringLiteral("MAGA") + y).size(), 1) << y.toStdString();
        EXPECT_TRUE(
            triggers(db(), QStringLiteral("MAGA") + y).first().startsWith(QStringLiteral("TR_INSMG") + y))
            << y.toStdString();
    }

    // Ensuring the years again changes nothing and restarts no sequence.
    QStringList tables;
    for (const QString& y : years)
        tables << QStringLiteral("MAGA") + y << QStringLiteral("KAMA") + y;
    const QStringList before = tablestrade::snapshot(db(), tables);
    schema::TdmStartBazy again;
    again.LoadDefinitions();
    for (const QString& t : tables)
        again.EnsureTable(dm(), t);
    EXPECT_EQ(tablestrade::snapshot(db(), tables), before);
    exec(
        QStringLiteral("INSERT INTO KAMA2041 (ROKMC, TYPM, MAGAZYN, ASORT) VALUES ('022041', 1, 'M1', 'B')"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KLUCZ FROM KAMA2041 ORDER BY 1")), (QStringList{"1", "2"}));
    EXPECT_EQ(ui().messages(), QStringList());
}

} // namespace
