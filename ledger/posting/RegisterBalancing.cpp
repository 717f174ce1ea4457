/*
 * Builds the query that finds registers out of balance, as a list of SQL lines, and supplies the
 * title shown with it; nothing is executed here.
 */
#include "ledger/posting/RegisterBalancing.h"

#include "core/db/SqlNames.h"

namespace ledger::posting {

QStringList RegisterBalancingSql(const QString& year) {
    // A table name cannot be a bound parameter, so the year becomes part of the name and passes
    // checkedIdentifier first: 2024 gives FK_2024 and FKMIES2024.
    const QString ledger = core::checkedIdentifier(QStringLiteral("FK_") + year);
    const QString balances = core::checkedIdentifier(QStringLiteral("FKMIES") + year);
    // The inner select drops accounts that have a 'P' row for the month. HAVING compares the
    // rounded difference: 0.004 becomes 0.00 and is left out, 0.01 is reported.
    return {
        QStringLiteral("Select F.REJ,R.NAZWA,Sum(F.Kwota_wn) As Kwota_WN,Sum(F.Kwota_ma) As Kwota_MA,"
                       "Sum(F.Kwota_wn-F.Kwota_ma) As Roznica"),
        QStringLiteral("FROM ("),
        QStringLiteral("  Select FF.REJ,FF.KONTO,Sum(COALESCE(FF.Kwota_wn,0)) As Kwota_WN,"
                       "Sum(COALESCE(FF.Kwota_ma,0)) As Kwota_MA"),
        // The type test sits in the join, so that an account without a row counts.
        QStringLiteral("  FROM ") + ledger + QStringLiteral(" FF LEFT JOIN ") + balances +
            QStringLiteral(" M ON FF.ROKMC=M.ROKMC AND FF.KONTO=M.KONTO AND M.TYP='P'"),
        QStringLiteral("  WHERE FF.ROKMC=:ROKMC AND FF.TYP_FK='1' AND M.KONTO IS NULL"),
        QStringLiteral("  GROUP BY 1,2"),
        QStringLiteral(") F LEFT JOIN REJESTRY R ON F.REJ=R.REJ"),
        QStringLiteral("GROUP BY 1,2"),
        QStringLiteral("HAVING ROUND(Sum(F.Kwota_wn-F.Kwota_ma),2) NOT BETWEEN -0.001 AND 0.001"),
        QStringLiteral("ORDER BY 1"),
    };
}

QString RegisterBalancingTitle() {
    return QStringLiteral("RAPORT BILANSOWANIA REJESTRÓW");
}

} // namespace ledger::posting
