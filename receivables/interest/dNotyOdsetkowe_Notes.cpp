// The notes window's reads: the calculation dates and the per-contractor sums.
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "receivables/interest/NotePrintouts.h"

namespace receivables {

// Two nested groupings: the inner one makes one row per invoice, the outer one adds the invoices
// up per contractor and note number. An invoice of 1000 paid as 400 and 600 counts 1000 in
// Wartosc, not 2000. The condition is spliced in straight after the table name, so it must bring
// its own "where", and the caller binds its parameters.
QString PerContractorSumsSql(InterestSide side, const QString& rowCondition) {
    // The inner grouping takes each invoice's value once: every charged
    // payment row of an invoice repeats it.
    return QStringLiteral("select Data,Kod,Nazwa,Grupa,Nr_noty,Sum(Wartosc) As Wartosc,"
                          "Sum(Zaplata) As Zaplata,Sum(Odsetki) As Odsetki from "
                          "(select Data,Kod,Nazwa,Grupa,Nr_noty,NUMFAK,MAX(WARTOSC) As WARTOSC,"
                          "SUM(ZAPLATA) As ZAPLATA,SUM(ODSETKI) As ODSETKI from ") +
           InterestTable(side) + u' ' + rowCondition +
           QStringLiteral(" group by Data,Kod,Nazwa,Grupa,Nr_noty,NUMFAK) "
                          "GROUP BY Data,Kod,Nazwa,Grupa,Nr_Noty ORDER by kod,NR_NOTY");
}

QList<QDate> TdmNotyOdsetkowe::CalculationDates() {
    QList<QDate> dates;
    // Rows without a date are left out, so the list holds no invalid QDate made from a null.
    for (const fb::Value& v :
         fb::readColumn(dm_.IBDatabaseZORV(),
                        QStringLiteral("Select DISTINCT DATA from ") + InterestTable(CurrentInterestSide()) +
                            QStringLiteral(" WHERE DATA IS NOT NULL ORDER BY DATA DESC")))
        dates << v.toDate();
    return dates;
}

void TdmNotyOdsetkowe::OpenSums() {
    // The condition names :xData, so the same name is bound here.
    sumy_.openOrThrow(PerContractorSumsSql(CurrentInterestSide(), QStringLiteral("where DATA=:xData")),
                      {{QStringLiteral("xData"), InterestDateOrZero()}});
    core::FormatFields(sumy_.dataSet());
}

void TdmNotyOdsetkowe::CloseSums() {
    sumy_.close();
}

} // namespace receivables
