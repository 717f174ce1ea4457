#include "core/writer/ViewerEdits.h"

#include "core/db/SqlNames.h"
#include "platform/db/Statements.h"

namespace core {

namespace {

// A name of the catalogue as a quoted identifier.
QString quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

void SetEuSummaryValue(fb::Database& db, const fb::Value& period, const fb::Value& contractor,
                       const fb::Value& line, const fb::Value& group, const Decimal& value) {
    fb::execute(
        db,
        QStringLiteral("UPDATE TEMP_VAT_UE SET WARTOSC=:WARTOSC WHERE ROBR=:ROBR AND KOD=:KOD AND LP=:LP "
                       "AND NGRUPA=:NGRUPA"),
        {{QStringLiteral("WARTOSC"), fb::Value(value)},
         {QStringLiteral("ROBR"), period},
         {QStringLiteral("KOD"), contractor},
         {QStringLiteral("LP"), line},
         {QStringLiteral("NGRUPA"), group}});
}

void SkipInvoiceAtNextAnalysis(fb::Database& db, const fb::Value& contractor, const fb::Value& period,
                               const fb::Value& invoiceNumber) {
    const fb::Params params{{QStringLiteral("KOD"), contractor},
                            {QStringLiteral("ROBR"), period},
                            {QStringLiteral("NUMFAK"), invoiceNumber}};
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        if (fb::exists(
                db, tr,
                QStringLiteral("SELECT 1 FROM TEMP_OFPSFW WHERE KOD=:KOD AND ROBR=:ROBR AND NUMFAK=:NUMFAK"),
                params))
            return;
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO TEMP_OFPSFW (KOD, ROBR, NUMFAK) VALUES (:KOD, :ROBR, :NUMFAK)"),
            params);
    });
}

void DeleteOpeningInvoice(fb::Database& db, const QString& year, const fb::Value& invoiceNumber,
                          const fb::Value& invoiceDate, const fb::Value& contractor) {
    const QString table = QStringLiteral("FK_") + checkedYear(db, year);
    fb::execute(db,
                QStringLiteral("DELETE FROM ") + table +
                    QStringLiteral(" WHERE NUMFAK=:NUMFAK AND DATA_FAKTURY=:DATA_FAKTURY AND KOD=:KOD"),
                {{QStringLiteral("NUMFAK"), invoiceNumber},
                 {QStringLiteral("DATA_FAKTURY"), invoiceDate},
                 {QStringLiteral("KOD"), contractor}});
}

bool DropTriggerOrProcedure(fb::Database& db, const QString& name) {
    const bool trigger = name.startsWith(QStringLiteral("TR"));
    fb::Catalogue catalogue(db);
    if (!(trigger ? catalogue.trigger(name) : catalogue.procedure(name))) return false;
    fb::execute(db, (trigger ? QStringLiteral("DROP TRIGGER ") : QStringLiteral("DROP PROCEDURE ")) +
                        quoted(name));
    return true;
}

bool IsUserTable(fb::Database& db, const QString& name) {
    return fb::exists(db,
                      QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:NAME AND "
                                     "COALESCE(RDB$SYSTEM_FLAG,0)=0 AND RDB$VIEW_BLR IS NULL"),
                      {{QStringLiteral("NAME"), name}});
}

bool EmptyUserTable(fb::Database& db, const QString& name) {
    if (!IsUserTable(db, name)) return false;
    fb::execute(db, QStringLiteral("DELETE FROM ") + quoted(name));
    return true;
}

} // namespace core
