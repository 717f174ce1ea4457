/*
 * Offers the VAT rate items for a register printout and turns the ticked ones into a compact
 * string of codes. RateChecklist picks the list by register kind and period and sets the starting
 * ticks; RateCodes joins the ticked texts into one string; HasRate then looks a code up in it as
 * plain text. The texts offered and the texts RateCodes recognises must therefore stay in step.
 */
#include "vat/printout/RateChecklist.h"

#include "core/params/InstallationProfile.h"

namespace vat {

namespace {

// Only the year counts: "2011.01" gives true, "2010.12" gives false. A text without a number at
// its start reads as 0 and falls to the older rates.
bool NewRates(const QString& period) {
    return period.left(4).toInt() > 2010;
}

} // namespace

QList<RateItem> RateChecklist(bool sales, const QString& period) {
    const bool fresh = NewRates(period);
    QStringList items;
    if (sales) {
        items = fresh ? QStringList{QStringLiteral("23"), QStringLiteral("08"), QStringLiteral("07"),
                                    QStringLiteral("05"), QStringLiteral("04"), QStringLiteral("22"),
                                    QStringLiteral("03")}
                      : QStringList{QStringLiteral("22"), QStringLiteral("07"), QStringLiteral("03")};
        items << QStringLiteral("00") << QStringLiteral("ZW") << QStringLiteral("NP")
              << QStringLiteral("Odwrotne obciążenie") << QStringLiteral("KAUCJA");
    } else {
        // December 2010 purchases get the longer list, yet fresh stays false, so 22, 07 and 03
        // start ticked while 23, 08 and 05 are offered unticked.
        items = fresh || period == QLatin1String("2010.12")
                    ? QStringList{QStringLiteral("23"), QStringLiteral("22"), QStringLiteral("08"),
                                  QStringLiteral("07"), QStringLiteral("06"), QStringLiteral("05"),
                                  QStringLiteral("04"), QStringLiteral("03")}
                    : QStringList{QStringLiteral("22"), QStringLiteral("07"), QStringLiteral("06"),
                                  QStringLiteral("03")};
        items << QStringLiteral("00") << QStringLiteral("ZW") << QStringLiteral("NP")
              << QStringLiteral("Odwrotne obciążenie") << QStringLiteral("VAT POTRĄCANY BEZPOŚREDNIO")
              << QStringLiteral("VAT DO ROZLICZENIA") << QStringLiteral("VAT BEZ POTRĄCENIA")
              << QStringLiteral("VAT_DO ROZLICZENIA W NAST.MIESIĄCU");
    }
    const QStringList ticked =
        fresh ? QStringList{QStringLiteral("23"), QStringLiteral("08"), QStringLiteral("05")}
              : QStringList{QStringLiteral("22"), QStringLiteral("07"), QStringLiteral("03")};
    QList<RateItem> out;
    for (const QString& t : items) {
        RateItem i;
        i.text = t;
        // The next-month item is spelt "VAT_DO" with an underscore, so the test for "VAT DO
        // ROZLICZENIA" misses it and it starts unticked.
        i.ticked = t == QLatin1String("00") || t == QLatin1String("ZW") || ticked.contains(t) ||
                   (!sales && (t.contains(QStringLiteral("VAT POTRĄCANY")) ||
                               t.contains(QLatin1String("VAT DO ROZLICZENIA")) ||
                               t.contains(QStringLiteral("VAT BEZ POTRĄCENIA"))));
        out << i;
    }
    return out;
}

bool OffersOneRowLayout(const QString& period) {
    return NewRates(period) && core::OffersOneRowSalesRegister();
}

QString RateCodes(const QStringList& tickedItems) {
    QString codes;
    for (const QString& item : tickedItems) {
        // A rate text is its own code: "23", "08" and "ZW" give "2308ZW", with no separator
        // between them.
        if (!item.isEmpty() && item.at(0).isDigit()) {
            codes += item;
            continue;
        }
        // In this order: "VAT DO ROZLICZENIA" also holds "NP"-free text, "BEZ POTR" holds no "NAST".
        if (item.contains(QLatin1String("ZW")))
            codes += QStringLiteral("ZW");
        else if (item.contains(QLatin1String("KAUCJA")))
            codes += QStringLiteral("KAUCJA");
        else if (item.contains(QLatin1String("BEZPO")))
            codes += QStringLiteral("VPB");
        else if (item.contains(QLatin1String("NAST")))
            codes += QStringLiteral("VNM");
        else if (item.contains(QLatin1String("VAT DO ROZLICZ")))
            codes += QStringLiteral("VDR");
        else if (item.contains(QLatin1String("BEZ POTR")))
            codes += QStringLiteral("VBP");
        else if (item == QLatin1String("NP"))
            codes += QStringLiteral("NP");
        else if (item.contains(QStringLiteral("Odwrotne obciążenie")))
            codes += QStringLiteral("oo");
    }
    return codes;
}

// A substring search, so a new code must not be able to appear inside another or across the join
// of two neighbours.
bool HasRate(const QString& codes, const QString& code) {
    return codes.contains(code);
}

} // namespace vat
