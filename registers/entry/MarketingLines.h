#pragma once
// "Wczyt.R.mark/Gazetka" of invoice entry: a supplier's marketing discounts
// for the company's customers (PROW_MAR) or the cost of a promotion leaflet
// (RABATY, spread over the customers the promotion sold to, read from the
// stock documents of this and the previous year) become one decree row per
// customer above row 113 of the template rows, on the cost account of the
// customer's regional manager, with the customer in RO_KO2. Only the rows in
// memory and the row values change; the save writes them.

#include "base/types/Money.h"
#include "registers/entry/DecreeFormulas.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace registers::entry {

// The account prefix of the customer's regional manager (KARTOD.KIER_REGIONU
// to the KONTO of SLOW_KART type 13); empty when there is none or it cannot
// be read.
QString MarketingAccountOf(fb::Database& db, int kod);

// The amount of each of count customers: the share rounded to the cent, the
// first customer taking the rounding remainder.
QList<core::Money> SpreadCost(core::Money cost, int count);

// The dialogs the branches need, supplied by the window (tests script them).
struct MarketingDialogs {
    // The period of the discounts, proposed as the active month; false when cancelled.
    std::function<bool(QDate& from, QDate& to)> choosePeriod;
    // Several values of lookupField from list (opened) under caption;
    // false or nothing chosen ends the branch.
    std::function<bool(data::DataSet& list, const QString& lookupField, const QString& caption,
                       QStringList& chosen)>
        chooseMany;
};

class MarketingLines {
public:
    // rows: the template rows (LP, KWOTA, KONTO_WN, KONTO_MA, RO_KO2);
    // values: the row values by LP; period "YYYY.MM", year its fiscal year.
    MarketingLines(fb::Database& db, data::DataSet& rows, RowValues& values, const QString& period,
                   const QString& year, MarketingDialogs dialogs);

    // The button: asks which data, then the branch for the supplier.
    void Run(int supplier);
    // The branches themselves.
    void LoadDiscounts(int supplier);
    void LoadPromotion(int supplier);

    // The customers whose amounts found no free row, as "code amount".
    const QStringList& leftOut() const { return leftOut_; }

private:
    bool place(int kod, core::Money amount, const QString& account, int above, bool addToOwnRow);
    void clearRowsAbove(int lp);
    void finish();
    QList<int> chooseGroups(const QList<int>& groups, const QString& caption);

    fb::Database& db_;
    data::DataSet& rows_;
    RowValues& values_;
    QString period_;
    QString year_;
    MarketingDialogs dialogs_;
    QStringList leftOut_;
    int groupType_ = 0;  // the SLOW_KART type of the groups offered
    int groupOwner_ = 0; // and their supplier
};

} // namespace registers::entry
