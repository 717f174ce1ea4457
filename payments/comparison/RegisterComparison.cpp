/*
 * Both sides of the comparison go into TEMP_PORRZWIND as rows of one shape: a register row fills
 * the RZ_ columns, a settlement row the WIND_ ones, and the half it does not own gets neutral
 * values. One grouped query then brings the sides together per contractor, register and number and
 * keeps the groups that disagree. Inserts, final read and rollback share one transaction, so the
 * result must be loaded before the rollback.
 */
#include "payments/comparison/RegisterComparison.h"

#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <QHash>

namespace payments::comparison {

// Only a reference to db is kept, so the database has to outlive the comparison.
RegisterComparison::RegisterComparison(fb::Database& db)
    : db_(db), result_(std::make_unique<data::DataSet>()) {}

// Defined here, where DataSet is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
RegisterComparison::~RegisterComparison() = default;

void RegisterComparison::Run() {
    // A repeated run starts clean: the old rows and field definitions go, and the result is tied
    // to no database, as it is still used after this transaction has ended.
    result_->close();
    result_->setDatabase(nullptr, nullptr);
    result_->clearFieldDefs();
    fb::Transaction tr(db_);
    tr.start();
    const QString period = core::ActivePeriod();
    // Fills the dates of the side a row does not come from. A null would make the <> of the final
    // HAVING unknown, and a one-sided invoice of value 0 would drop out.
    const fb::Value zero = core::ZeroDate();

    // Register number to register type, read once so that the settlement loop needs no query per
    // row.
    QHash<qint64, QString> kinds;
    {
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("SELECT REJ, TYP FROM REJESTRY ORDER BY REJ"));
        for (q.open(); !q.eof(); q.next())
            kinds.insert(q.field(0).toInt(), q.field(1).toString());
        q.close();
        q.unprepare();
    }

    fb::Query insert(db_, tr);
    insert.setSql(QStringLiteral(
        "INSERT INTO "
        "TEMP_PORRZWIND(KOD,NAZWA,REJ,NUMFAK,RZ_D_WPLYWU,RZ_D_FAKT,WIND_D_WPLYWU,WIND_D_FAKT,RZ_WART,"
        "RZ_NETTO,WIND_WART,WIND_NETTO) VALUES(:KOD,'',:REJ,:NUMFAK,:RZ_D_WPLYWU,:RZ_D_FAKT,:WIND_D_WPLYWU,"
        ":WIND_D_FAKT,:RZ_WART,:RZ_NETTO,:WIND_WART,:WIND_NETTO)"));
    const auto add = [&](const fb::Query& src, bool registerSide) {
        const auto side = [&](bool own, const char* field) {
            return own ? src.field(QString::fromLatin1(field)) : zero;
        };
        // Zero and not null: with nulls alone on one side the SUM would be null, and so would the
        // difference tested in HAVING.
        const auto amount = [&](bool own, const char* field) {
            return own ? src.field(QString::fromLatin1(field)) : fb::Value(0);
        };
        fb::bind(insert, {{QStringLiteral("KOD"), src.field(QStringLiteral("KOD"))},
                          {QStringLiteral("REJ"), src.field(QStringLiteral("REJ"))},
                          {QStringLiteral("NUMFAK"), src.field(QStringLiteral("NUMFAK"))},
                          {QStringLiteral("RZ_D_WPLYWU"), side(registerSide, "DATA_WPLYWU")},
                          {QStringLiteral("RZ_D_FAKT"), side(registerSide, "DATA_FAKTURY")},
                          {QStringLiteral("WIND_D_WPLYWU"), side(!registerSide, "DATA_WPLYWU")},
                          {QStringLiteral("WIND_D_FAKT"), side(!registerSide, "DATA_FAKTURY")},
                          {QStringLiteral("RZ_WART"), amount(registerSide, "WARTOSC")},
                          {QStringLiteral("RZ_NETTO"), amount(registerSide, "NETTO")},
                          {QStringLiteral("WIND_WART"), amount(!registerSide, "WARTOSC")},
                          {QStringLiteral("WIND_NETTO"), amount(!registerSide, "NETTO")}});
        insert.execute();
    };
    {
        fb::Query q(db_, tr);
        q.setSql(
            QStringLiteral("SELECT KOD,REJ,NUMFAK,DATA_WPLYWU,DATA_FAKTURY,WARTOSC,NETTO FROM REJZAK WHERE "
                           "ROKMC = :ROKMC"));
        q.setParam(QStringLiteral("ROKMC"), period);
        for (q.open(); !q.eof(); q.next())
            add(q, true);
        q.close();
        q.unprepare();
    }
    {
        fb::Query q(db_, tr);
        // An invoice with several receipt or invoice dates gives several rows here; the final
        // query adds their values and takes the latest dates.
        q.setSql(QStringLiteral(
            "SELECT KOD,REJ,NUMFAK,DATA_WPLYWU,DATA_FAKTURY,SUM(WARTOSC) AS WARTOSC,SUM(NETTO) "
            "AS NETTO FROM ZAPLATY WHERE ROKMC = :ROKMC AND ROBR = 1 GROUP BY KOD,REJ,NUMFAK,"
            "DATA_WPLYWU,DATA_FAKTURY ORDER BY REJ"));
        q.setParam(QStringLiteral("ROKMC"), period);
        for (q.open(); !q.eof(); q.next()) {
            // A register missing from REJESTRY is left out as well; that test comes first because
            // the end iterator must not be dereferenced.
            const auto kind = kinds.constFind(q.field(QStringLiteral("REJ")).toInt());
            // Only items of purchase registers.
            if (kind != kinds.constEnd() && core::RegisterType(*kind).purchase()) add(q, false);
        }
        q.close();
        q.unprepare();
    }
    insert.unprepare();

    // Reads through the same transaction, since no other one could see the uncommitted work rows.
    data::DataSet rows;
    rows.setDatabase(&db_, &tr);
    // Register 100.00 against settlements of 60.00 and 40.00 differs by 0, so the invoice is
    // listed only if its dates differ; against 99.99 the difference of 0.01 lists it. Net sums are
    // shown but not compared. The left join keeps contractors without a KARTOD row, with a null
    // name.
    rows.setSql(QStringLiteral(
        "SELECT R.KOD,K.NAZWA,R.REJ,R.NUMFAK,MAX(R.RZ_D_WPLYWU) AS RZ_D_WPLYWU,MAX(R.WIND_D_WPLYWU) AS "
        "WIND_D_WPLYWU,MAX(R.RZ_D_FAKT) AS RZ_D_FAKT,MAX(R.WIND_D_FAKT) AS WIND_D_FAKT,SUM(R.RZ_WART) AS "
        "RZ_WART,"
        "SUM(R.WIND_WART) AS WIND_WART,SUM(R.RZ_NETTO) AS RZ_NETTO,SUM(R.WIND_NETTO) AS WIND_NETTO "
        "FROM TEMP_PORRZWIND R LEFT JOIN KARTOD K ON R.KOD=K.KOD GROUP BY R.KOD,K.NAZWA,R.REJ,R.NUMFAK "
        "HAVING (NOT (SUM(R.RZ_WART)-SUM(R.WIND_WART) BETWEEN -0.001 AND 0.001)) OR "
        "MAX(R.RZ_D_WPLYWU)<>MAX(R.WIND_D_WPLYWU) OR MAX(R.RZ_D_FAKT)<>MAX(R.WIND_D_FAKT) "
        "ORDER BY R.REJ,R.KOD,R.NUMFAK"));
    rows.open();
    result_->loadFrom(rows);
    rows.close();
    // The work rows are never committed.
    tr.rollback();
    core::FormatFields(*result_);
    result_->first();
}

} // namespace payments::comparison
