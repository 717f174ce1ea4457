/*
 * Writes rows for the transfer tests through the inherited insert and runs statements against the
 * test database. A statement run by call has a transaction of its own, committed before the call
 * returns.
 */
#include "tests/support/transfers/TransfersFixture.h"

namespace testsupport {

void TransfersTest::item(int kod, int robr, const QString& numfak, const QDate& invoiceDate,
                         const char* value, const char* paid, Columns extra) {
    Columns c{{QStringLiteral("KOD"), kod},
              {QStringLiteral("ROBR"), robr},
              {QStringLiteral("NUMFAK"), numfak},
              {QStringLiteral("DATA_FAKTURY"), invoiceDate},
              {QStringLiteral("WARTOSC"), dec(value)},
              {QStringLiteral("ZAPLATA"), dec(paid)}};
    // Extra columns are appended, not merged: repeating one of the six names above would put it in
    // the list twice. Use withColumns where a value has to be replaced.
    c.insert(c.end(), extra.begin(), extra.end());
    insert(QStringLiteral("ZAPLATY"), c);
}

void TransfersTest::call(const QString& sql, const Columns& params) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(sql);
    for (const auto& [name, value] : params)
        q.setParam(name, value);
    q.execute();
    q.unprepare();
    tr.commit();
}

void TransfersTest::fkSetting(const QString& name, const fb::Value& value) {
    insert(QStringLiteral("PARAMETRY"), {{QStringLiteral("LOKALIZACJA"), "GLOBAL"},
                                         {QStringLiteral("SEKCJA"), "FK"},
                                         {QStringLiteral("NAZWA"), name},
                                         {QStringLiteral("PINTEGER"), value}});
}

} // namespace testsupport
