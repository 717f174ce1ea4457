#pragma once
// The rate columns a VAT register printout offers, for the register kind and
// the active period, with the marks they start with, and the codes the ticked
// items give.

#include <QList>
#include <QString>
#include <QStringList>

namespace vat {

struct RateItem {
    QString text;
    bool ticked = false;
};

// period: the active period "YYYY.MM". The rates of 2011 are offered after
// 2010 and, for purchases, already in December 2010.
QList<RateItem> RateChecklist(bool sales, const QString& period);

// Whether the sales register offers one row per invoice (rates of 2011 and
// the installation's choice).
bool OffersOneRowLayout(const QString& period);

// One code per ticked item, in list order ("23", "ZW", "VPB"...).
QString RateCodes(const QStringList& tickedItems);

// Whether a rate code is among the codes.
bool HasRate(const QString& codes, const QString& code);

} // namespace vat
