/*
 * Builds the SQL of the settlement list, opens it in a dataset and sets how its fields are shown.
 * ResultList::open passes the dataset of its OwnedList to OpenResults, which closes it, takes the
 * statement from ResultsSql, binds the values, opens it and then formats the fields. Statement and
 * bindings must agree: ROK and MC are bound just for the scopes whose WHERE clause names them.
 */
#include "vat/settlement/SettlementResults.h"

#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

namespace vat::settlement {

QString IssueDateCaption(Side side) {
    return side == Side::Purchase ? QStringLiteral("DATA WPLYWU") : QStringLiteral("DATA WYDANIA");
}

QString ResultsSql(Side side, Scope scope, const Month& month, bool newRates, const QString& condition) {
    QString sql =
        QStringLiteral("Select ROK,MC,REJ,KOD,NIP,NR_FAKTURY,DATA_FAKTURY,DATA_DWP,DATA_POP,WARTOSC,"
                       "NETTO,PODATEK,DATA_ZAPL,DOW_ZAPL,ZAPLATA,");
    sql += newRates ? QStringLiteral("WAR_23,VAT_23,WAR_22,VAT_22,WAR_08,VAT_08,WAR_07,VAT_07,WAR_06,VAT_06,"
                                     "WAR_05,VAT_05,WAR_04,VAT_04,WAR_03,VAT_03,")
                    : QStringLiteral("WAR_22,VAT_22,WAR_07,VAT_07,WAR_06,VAT_06,WAR_03,VAT_03,");
    sql += QStringLiteral("VAT_ROZL,NETTO_ROZL,VAT_B_POTR from ") + SettlementTable(side);
    switch (scope) {
    case Scope::Month:
        sql += QStringLiteral(" Where ROK=:ROK and MC=:MC");
        break;
    case Scope::Year:
        sql += QStringLiteral(" Where ROK=:ROK");
        break;
    // The condition on ROK gives this scope a WHERE clause too, so that the filter can be appended
    // with AND in each case.
    case Scope::All:
        sql += QStringLiteral(" Where ROK>0");
        break;
    }
    // Without the parentheses an OR inside the filter would reach past the scope and bring in rows
    // of other months.
    if (!condition.isEmpty()) sql += QStringLiteral(" AND (") + condition + u')';
    return sql + QStringLiteral(" ORDER BY ROK,MC,DATA_FAKTURY,KOD");
}

void OpenResults(data::DataSet& ds, Side side, Scope scope, const Month& month,
                 const data::FieldFilter& filter) {
    ds.close();
    ds.setSql(ResultsSql(side, scope, month, month.year >= 2011, filter.condition));
    if (scope != Scope::All) ds.setParam(QStringLiteral("ROK"), month.year);
    if (scope == Scope::Month) ds.setParam(QStringLiteral("MC"), month.month);
    data::bind(ds, filter.params);
    ds.open();
    core::FormatFields(ds);
    // This loop follows FormatFields, so for the fields it touches the settings made here stand
    // last.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        data::Field& f = ds.field(i);
        const QString name = f.name.toUpper();
        if (f.kind == data::FieldKind::Float || f.kind == data::FieldKind::Fixed)
            f.displayFormat = QStringLiteral("0.00 ");
        // Open rows hold the zero date in these columns; it is shown as a blank.
        if (name == u"DATA_ZAPL" || name == u"DATA_POP")
            f.onGetText = [](const fb::Value& v) {
                const QDate d = v.toDate();
                return (!d.isValid() || d == core::ZeroDate()) ? QStringLiteral(" ") : core::FormatDateDMY(d);
            };
        if (name == u"DATA_DWP") f.displayLabel = IssueDateCaption(side);
        if (name == u"VAT_B_POTR" && side == Side::Sales) f.visible = false;
    }
}

ResultList::ResultList() : list_(core::dmBazaFB().IBDatabaseZORV()) {}

void ResultList::open(Side side, Scope scope, const Month& month, const data::FieldFilter& filter) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        OpenResults(ds, side, scope, month, filter);
    });
}

} // namespace vat::settlement
