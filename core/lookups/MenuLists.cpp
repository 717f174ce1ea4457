#include "core/lookups/MenuLists.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"

namespace core {

void SetUpIndicatorGroups(data::DataSet& ds) {
    ds.setSql(QStringLiteral("Select * from GRWFK ORDER BY GRUPA"));
}

QStringList DeductionNotesSql() {
    return {QStringLiteral("select KOD,NAZWA,ZAPLATA,DATA_ZAPL,NUMFAK As Nr_NOTY,NR_KASY,DOW_ZAPL"),
            QStringLiteral("from P_NOTYPOTRAC(:PROBR,:PDATA1,:PDATA2)"), QStringLiteral("Order by kod")};
}

QStringList RegisterBalancingSql(const QString& year) {
    const QString ledger = checkedIdentifier(QStringLiteral("FK_") + year);
    const QString balances = checkedIdentifier(QStringLiteral("FKMIES") + year);
    return {
        QStringLiteral("Select F.REJ,R.NAZWA,Sum(F.Kwota_wn) As Kwota_WN,Sum(F.Kwota_ma) As Kwota_MA,"
                       "Sum(F.Kwota_wn-F.Kwota_ma) As Roznica"),
        QStringLiteral("FROM ("),
        QStringLiteral("  Select FF.REJ,FF.KONTO,Sum(FF.Kwota_wn) As Kwota_WN,Sum(FF.Kwota_ma) As Kwota_MA"),
        QStringLiteral("  FROM ") + ledger + QStringLiteral(" FF LEFT JOIN ") + balances +
            QStringLiteral(" M  ON FF.ROKMC=M.ROKMC AND FF.KONTO=M.KONTO"),
        // A line without a monthly-balance row counts as a balance account's.
        QStringLiteral("  WHERE FF.ROKMC=:ROKMC AND FF.TYP_FK='1' AND COALESCE(M.TYP,'B')<>'P'"),
        QStringLiteral("  GROUP BY 1,2"),
        QStringLiteral(") F LEFT JOIN REJESTRY R ON F.REJ=R.REJ"),
        QStringLiteral("GROUP BY 1,2"),
        QStringLiteral("ORDER BY 1"),
    };
}

void SetUpInterestNoteDays(data::DataSet& ds, bool purchases) {
    ds.setSql(purchases ? QStringLiteral("Select DISTINCT DATA from ODSETKI_ZAK")
                        : QStringLiteral("Select DISTINCT DATA from ODSETKI"));
}

std::optional<int> FiscalMonthNumber(int year, int month) {
    QHash<QString, fb::Value> row;
    if (!dmBazaFB().QueryRow(QStringLiteral("select NR_MC from LATA Where ROK=:ROK AND MC=:MC"),
                             {{QStringLiteral("ROK"), year}, {QStringLiteral("MC"), month}}, row))
        return std::nullopt;
    return static_cast<int>(row.value(QStringLiteral("NR_MC")).toInt());
}

QDate StoredVersionDate() {
    return dmBazaFB().QueryDate(QStringLiteral("select data from wersja"), QStringLiteral("DATA"));
}

} // namespace core
