/*
 * Supplies statements for main-menu lists and reads two single values from the database. The SetUp
 * functions only put the SQL into the dataset, so the caller still has to open it.
 */
#include "core/lookups/MenuLists.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"

namespace core {

void SetUpIndicatorGroups(data::DataSet& ds) {
    ds.setSql(QStringLiteral("Select * from GRWFK ORDER BY GRUPA"));
}

QStringList DeductionNotesSql() {
    // The parts are lines of one statement. Its three parameters stay unbound here and must be set
    // by whoever runs it.
    return {QStringLiteral("select KOD,NAZWA,ZAPLATA,DATA_ZAPL,NUMFAK As Nr_NOTY,NR_KASY,DOW_ZAPL"),
            QStringLiteral("from P_NOTYPOTRAC(:PROBR,:PDATA1,:PDATA2)"), QStringLiteral("Order by kod")};
}

void SetUpInterestNoteDays(data::DataSet& ds, bool purchases) {
    ds.setSql(purchases ? QStringLiteral("Select DISTINCT DATA from ODSETKI_ZAK")
                        : QStringLiteral("Select DISTINCT DATA from ODSETKI"));
}

std::optional<int> FiscalMonthNumber(int year, int month) {
    QHash<QString, fb::Value> row;
    // An absent row gives nullopt rather than 0, so a caller can tell a missing calendar month
    // from a stored number.
    if (!dmBazaFB().QueryRow(QStringLiteral("select NR_MC from LATA Where ROK=:ROK AND MC=:MC"),
                             {{QStringLiteral("ROK"), year}, {QStringLiteral("MC"), month}}, row))
        return std::nullopt;
    return static_cast<int>(row.value(QStringLiteral("NR_MC")).toInt());
}

QDate StoredVersionDate() {
    return dmBazaFB().QueryDate(QStringLiteral("select data from wersja"), QStringLiteral("DATA"));
}

} // namespace core
