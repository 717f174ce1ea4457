/*
 * Recomputes the 23 % and 8 % VAT of REJZAK and REJSPRZ for the active period and zeroes the 4 %
 * columns of the rows it updates. Each register has its own transaction, in which the rows are
 * first read and computed into memory and then written back by package number. A failure in
 * REJSPRZ therefore leaves REJZAK already committed.
 */
#include "admin/VatRecalculation.h"

#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <vector>

namespace admin {

void RecalculateVat23And8(fb::Database& db) {
    const QString period = core::ActivePeriod();
    const auto recalculate = [&](const QString& table, bool onlyWithFourPercent) {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            struct Row {
                fb::Value package;
                core::Money vat23, vat08;
            };
            std::vector<Row> rows;
            {
                fb::Query q(db, tr);
                q.setSql(QStringLiteral("select NR_PACZKI,WAR_23,WAR_08,WAR_04,VAT_04 from ") + table +
                         QStringLiteral(" where ROKMC=:ROKMC"));
                q.setParam(QStringLiteral("ROKMC"), period);
                for (q.open(); !q.eof(); q.next()) {
                    // REJSPRZ rows with both 4 % columns at zero keep their VAT. The update below
                    // zeroes those columns, so a second run passes over the rows the first one
                    // changed.
                    if (onlyWithFourPercent &&
                        q.field(QStringLiteral("WAR_04")).toDecimal() == core::Decimal() &&
                        q.field(QStringLiteral("VAT_04")).toDecimal() == core::Decimal())
                        continue;
                    // The net amount times the rate, rounded to the cent once.
                    const auto vat = [&](const char* column, int rate) {
                        // Net times percent is already the VAT in cents, so only the scale is
                        // divided out: 100.55 held as 10055 with scale 2, times 23, is 231265;
                        // over 100 that is 2312.65, rounded to 2313 cents, or 23.13.
                        const core::Decimal net = q.field(QLatin1String(column)).toDecimal();
                        return core::Money::fromCents(core::divRoundHalfAway(
                            static_cast<__int128>(net.unscaled()) * rate, core::pow10i(net.scale())));
                    };
                    rows.push_back(
                        {q.field(QStringLiteral("NR_PACZKI")), vat("WAR_23", 23), vat("WAR_08", 8)});
                }
            }
            fb::Query u(db, tr);
            u.setSql(QStringLiteral("UPDATE ") + table +
                     QStringLiteral(
                         " SET VAT_23=:VAT_23,VAT_08=:VAT_08,WAR_04=0,VAT_04=0 WHERE NR_PACZKI=:NR_PACZKI"));
            for (const Row& r : rows) {
                u.setParam(QStringLiteral("VAT_23"), r.vat23);
                u.setParam(QStringLiteral("VAT_08"), r.vat08);
                u.setParam(QStringLiteral("NR_PACZKI"), r.package);
                u.execute();
            }
        });
    };
    recalculate(QStringLiteral("REJZAK"), false);
    recalculate(QStringLiteral("REJSPRZ"), true);
    // Covers the whole ZAPLATY table, not just the active period.
    if (core::ZeroesNullExchangeDifferences())
        fb::execute(db, QStringLiteral("UPDATE ZAPLATY SET ROZNICA_KURS=0 WHERE ROZNICA_KURS IS NULL"));
}

} // namespace admin
