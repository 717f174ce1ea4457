/*
 * Blocks or unblocks a contractor, lists its open sales invoices for factoring, and loads the
 * points of the debt and sales charts. The factoring lists share their amount columns, source and
 * open-amount test, and the versions taking an owned list pass its data set and transaction to the
 * versions that build the SQL. The package list supplies the numbers by which the invoice list is
 * then narrowed. The chart code picks a query by kind, clears the shared chart record and fills it
 * in a read-only transaction.
 */
#include "receivables/balance/DebtorActions.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <cmath>

namespace receivables::debtors {

namespace {

// The open amount of a package lies outside a grosz either side.
const QString kOpenAmount =
    QStringLiteral(" having not ((sum(Z.wartosc)-sum(Z.zaplata)) between -0.00999999 and 0.0099999)");
// KWOTA is an aggregate and must stay out of GROUP BY, which goes by position. After six columns
// it is the 7th, hence "1,2,3,4,5,6,8"; after four it is the 5th, hence "1,2,3,4,6".
const QString kAmountColumns =
    QStringLiteral(",Sum(Z.WARTOSC-Z.ZAPLATA) As KWOTA,Z.NUMPOFAK As Numer_faktury_korygowanej");
const QString kFrom = QStringLiteral(" FROM ZAPLATY Z LEFT JOIN KARTOD K ON Z.KOD=K.KOD");

} // namespace

bool ToggleBlock(fb::Database& db, int kod, int blocked) {
    // The argument is the present state, so 0 means block now and any other value means unblock.
    const bool block = blocked == 0;
    const QString question = block ? QStringLiteral("Zawiesić kontrahenta do czasu wyjaśnienia ?")
                                   : QStringLiteral("Odwołać zawieszenie kontrahenta ?");
    if (!core::interaction().confirm(question)) return false;
    int payers = 0;
    // For code 0 the setting is not read and payers stays 0. Otherwise PLATNIK=:KOD could match
    // every contractor whose payer field holds 0.
    if (kod != 0) {
        QVariant v;
        core::ParamStore().ReadGlobalValue(QStringLiteral("JakWindykowacFaktury"),
                                           QStringLiteral("Windykacje"), 0, core::KindInteger, v);
        payers = v.toInt();
    }
    QString sql = QStringLiteral("UPDATE KARTOD SET WCZYTANO=0,BLOKADA=:BLOKADA WHERE KOD=:KOD");
    // The name KOD appears twice in the statement but is bound once.
    if (payers == 1) sql += QStringLiteral(" OR PLATNIK=:KOD");
    // Both conditions sit in one UPDATE, so the contractor and those it pays for change together
    // or not at all.
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, sql, {{QStringLiteral("BLOKADA"), block ? 1 : 0}, {QStringLiteral("KOD"), kod}});
    });
    if (!done) {
        core::interaction().message(done.error, QString(), core::MsgIcon::Error);
        return false;
    }
    return true;
}

void OpenFactoringPackages(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("Select Z.NR_PACZKI,K.KOD,K.NIP,Z.Numfak As Nr_faktury,Z.Data_faktury As "
                             "Data_wystawienia,Z.Term_zapl As Termin_platnosci") +
              kAmountColumns + kFrom +
              QStringLiteral(" WHERE Z.KOD=:KOD AND Z.ROBR=2 GROUP BY 1,2,3,4,5,6,8") + kOpenAmount +
              QStringLiteral(" ORDER BY 1,2"));
    ds.setParam(QStringLiteral("KOD"), kod);
    ds.open();
}

void OpenFactoringInvoices(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod,
                           const QList<int>& packages) {
    ds.close();
    ds.setDatabase(&db, &tr);
    QStringList chosen;
    for (int i = 0; i < packages.size(); ++i)
        chosen << QStringLiteral("Z.NR_PACZKI=:P%1").arg(i);
    // With no package chosen the condition becomes 1=0: the parentheses stay valid SQL and the
    // list opens empty.
    if (chosen.isEmpty()) chosen << QStringLiteral("1=0");
    // Like the original list, without the side condition: the packages chosen decide.
    ds.setSql(
        QStringLiteral("Select K.NIP,Z.Numfak As Nr_faktury,Z.Data_faktury As Data_wystawienia,Z.Term_zapl "
                       "As Termin_platnosci") +
        kAmountColumns + kFrom + QStringLiteral(" WHERE Z.KOD=:KOD AND (") +
        chosen.join(QStringLiteral(" OR ")) + QStringLiteral(") GROUP BY 1,2,3,4,6") + kOpenAmount +
        QStringLiteral(" ORDER BY 1,2"));
    ds.setParam(QStringLiteral("KOD"), kod);
    // Repeats the numbering of the placeholder loop above, P0 for the first package, so both loops
    // must count alike.
    for (int i = 0; i < packages.size(); ++i)
        ds.setParam(QStringLiteral("P%1").arg(i), packages[i]);
    ds.open();
}

void OpenFactoringPackages(data::OwnedList& list, int kod) {
    list.openOrThrow([kod](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenFactoringPackages(ds, db, tr, kod);
    });
}

void OpenFactoringInvoices(data::OwnedList& list, int kod, const QList<int>& packages) {
    list.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenFactoringInvoices(ds, db, tr, kod, packages);
    });
}

QString FactoringFileName(int kod) {
    return QStringLiteral("FAKTORING_") + QString::number(kod) + QStringLiteral(".XLS");
}

int PrepareDebtorChart(fb::Database& db, ChartKind kind, int kod, const QString& name, int side,
                       const QString& activeMonth) {
    QString sql;
    fb::Params params;
    QString title = QStringLiteral("SPRZEDAŻ :") + name;
    // Kept without an order because the yearly chart wraps it as a subquery and sums it by the
    // first four characters of ROKMC.
    const QString monthlySales =
        QStringLiteral("select ROKMC,SUM(NETTO) AS WARTOSC FROM REJSPRZ Where KOD=:KOD "
                       "AND (Robr=2 OR ROBR=8) GROUP BY 1");
    switch (kind) {
    case ChartKind::DebtByMonth: {
        QDate date = core::PeriodLastDate(activeMonth);
        QStringList months;
        params << std::pair{QStringLiteral("PROBR"), fb::Value(side)};
        for (int i = 0; i < 12; ++i) {
            months << QStringLiteral("select ROKMC,SALDO AS WARTOSC FROM P_SALDOMCA(:D%1,:PROBR)").arg(i);
            params << std::pair{QStringLiteral("D%1").arg(i), fb::Value(date)};
            // Stepping to the day before the first of the month gives true month ends whatever
            // their length: 31 March, 29 or 28 February, 31 January.
            date = core::FirstDayOfMonth(date).addDays(-1);
        }
        // The order applies to the whole union, newest month first.
        sql = months.join(QStringLiteral(" UNION ")) + QStringLiteral(" order by 1 DESC");
        title = QStringLiteral("SALDO ZADŁUŻENIA");
        break;
    }
    case ChartKind::SalesByMonth:
        sql = monthlySales + QStringLiteral(" ORDER BY 1 DESC");
        params << std::pair{QStringLiteral("KOD"), fb::Value(kod)};
        break;
    case ChartKind::SalesByYear:
        sql = QStringLiteral("select SUBSTRING(ROKMC FROM 1 FOR 4) As ROK,SUM(WARTOSC) AS WARTOSC FROM (") +
              monthlySales + QStringLiteral(") M GROUP BY 1 ORDER BY 1");
        params << std::pair{QStringLiteral("KOD"), fb::Value(kod)};
        break;
    }
    core::Globals& g = core::g();
    // Points left from an earlier chart would otherwise remain behind a shorter one. All 50 slots
    // are emptied, though at most 31 are filled below.
    auto clear = [](core::Globals::TDane1Grafiki& d) {
        d.Count = 0;
        for (int i = 0; i < 50; ++i) {
            d.Values[i] = 0;
            d.Labels[i].clear();
            d.Labels2[i].clear();
        }
    };
    clear(g.ChartData1);
    if (g.ChartSource == 2) clear(g.ChartData2);
    g.ChartData1.Title = title;
    g.ChartData1.Foot = kind == ChartKind::SalesByYear ? QStringLiteral("Lata") : QStringLiteral("Miesiące");
    // Must match the column name of the chosen query, as the rows are read by name.
    const QString label = kind == ChartKind::SalesByYear ? QStringLiteral("ROK") : QStringLiteral("ROKMC");
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            fb::bind(q, params);
            q.open();
            // Count is tested before it grows, so the last row admitted finds 30, fills index 30
            // and leaves 31. For monthly sales, ordered newest first, the older months are the
            // ones cut off.
            for (; !q.eof() && g.ChartData1.Count <= 30; q.next()) {
                const int i = g.ChartData1.Count++;
                g.ChartData1.Values[i] = q.field(QStringLiteral("WARTOSC")).toMoney().toDouble();
                g.ChartData1.Labels[i] = g.ChartData1.Labels2[i] = q.field(label).toString().trimmed();
            }
        },
        fb::ReadOnlyOptions());
    return g.ChartData1.Count;
}

} // namespace receivables::debtors
