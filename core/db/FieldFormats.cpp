/*
 * Derives a field's display width, number mask and text handler from its column name and kind.
 * Rules run from general to special, and a later one overwrites an earlier one, so their order is
 * part of the result. Names are compared in upper case.
 */
#include "core/db/FieldFormats.h"

#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Query.h"

namespace core {

FieldDisplay FieldDisplayFor(const QString& columnName, FieldKind kind) {
    const QString name = columnName.toUpper();
    FieldDisplay d;
    if (name == QStringLiteral("ASORT") || name == QStringLiteral("ASORT_WG") ||
        name == QStringLiteral("ASORTP") || name == QStringLiteral("ASORTG")) {
        d.width = 20;
        d.textHandler = FieldTextHandler::ItemCode;
    }
    // This width, like the 20 of the item codes, lasts only for kinds that set none below; integer
    // and decimal fields replace it.
    if (name == QStringLiteral("KONTO")) d.width = g().AccountNumberLength;

    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
        d.width = name == QStringLiteral("REJ") || name == QStringLiteral("LP_REJ") ? 6 : 8;
        break;
    case FieldKind::Float:
    case FieldKind::Fixed: {
        d.width = g().DefaultFieldDisplayWidth;
        const bool quantity = name == QStringLiteral("ILOSC") || name == QStringLiteral("ILOSC3JM");
        if (quantity) {
            // Quantities have three decimals. ILOSC and ILOSC3JM are matched by their whole name
            // and skip the name-part rules further down.
            d.displayFormat = QStringLiteral("########0.000");
        } else if (name.contains(QStringLiteral("ILOSC_")) || name.contains(QStringLiteral("IL_"))) {
            d.displayFormat = name == QStringLiteral("ILOSC_ZDANA") ? QStringLiteral("########0.000")
                                                                    : QStringLiteral("### ### ##0.000");
        } else if (name == QStringLiteral("KWOTA_WN") || name == QStringLiteral("KWOTA_MA")) {
            d.width = 12;
            d.displayFormat = QStringLiteral("## ### ### ##0.00");
        } else {
            d.displayFormat = QStringLiteral("### ### ##0.00");
        }
        if (!quantity) {
            // These tests look for parts of names, so one column can meet several and the last one
            // wins. ROZNICA_KURS also contains KURS and must therefore be tested after it, to end
            // with two decimals.
            if (name.contains(QStringLiteral("KURS"))) d.displayFormat = ExchangeRateDisplayFormat();
            if (name.contains(QStringLiteral("ROZNICA_KURS"))) d.displayFormat = QStringLiteral("0.00");
            if (name.contains(QStringLiteral("J_TR_WART"))) d.displayFormat = QStringLiteral("0.0000");
            if (name.contains(QStringLiteral("CENA_WAL")))
                d.displayFormat = QStringLiteral("0.") + QString(std::max(0, CurrencyPriceDecimals()), u'0');
        }
        // The last word for these exact names, whatever mask was chosen above.
        if (name == QStringLiteral("STAN_MAG")) d.displayFormat = QStringLiteral("########0.000");
        if (name == QStringLiteral("WART_KM_NORMA") || name == QStringLiteral("WART_RBH_NORMA"))
            d.displayFormat = QStringLiteral("0.0000");
        break;
    }
    case FieldKind::Date:
        d.textHandler = FieldTextHandler::Date;
        break;
    default:
        break;
    }
    return d;
}

} // namespace core
