/*
 * Completes register rows that are already stored. FillSalesRegisterVatColumns runs the package
 * procedure of a month and, for sales, sums the stock rows of each package and writes the results
 * into the VAT columns of REJSPRZ. The other two entry points read a dBase file, keep the rows
 * dated within the month and find the sales rows by invoice number, date and contractor, so
 * REJSPRZ has to be filled before they run.
 */
#include "takeover/stock/RegisterAdditions.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/detail/SaveRoutines.h"
#include "takeover/stock/StockDocuments.h"
#include "takeover/window/Packages.h"
#include "takeover/window/TakeOver.h"
#include "takeover/window/Writing.h"

#include <map>

namespace takeover {

namespace {

using core::Decimal;
using core::LocalTable;
using core::Money;

// One VAT rate as the stock rows and the register know it: symbol is compared with the trimmed
// KOD_VAT, net and vat name the REJSPRZ columns. newRate marks the rates used only in a period
// with the new ones.
struct Bucket {
    const char* symbol;
    const char* net;
    const char* vat; // nullptr: no VAT column
    int rate;
    bool newRate;
};

constexpr Bucket kBuckets[] = {
    {"22", "WAR_22", "VAT_22", 22, false}, {"07", "WAR_07", "VAT_07", 7, false},
    {"03", "WAR_03", "VAT_03", 3, false},  {"06", "WAR_06", "VAT_06", 6, false},
    {"05", "WAR_05", "VAT_05", 5, false},  {"ZW", "WAR_ZW", nullptr, 0, false},
    {"00", "WAR_00", nullptr, 0, false},   {"23", "WAR_23", "VAT_23", 23, true},
    {"08", "WAR_08", "VAT_08", 8, true},
};

// The rows of a month's dBase file between the first and the last day of the month.
bool openMonthRows(TakeOver& t, const QString& relative, int month, LocalTable& source) {
    if (!t.OpenSourceTable(relative, QStringLiteral("KOD,DATA"), source)) return false;
    // The month padded to two digits, then the last four characters of ActiveMonth: month 3 with
    // an ActiveMonth ending in 2015 gives 032015.
    const QString monthText =
        QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')) + core::g().ActiveMonth.right(4);
    const QDate from = core::PeriodFirstDate(monthText);
    const QDate to = core::PeriodLastDate(monthText);
    // Rows whose DATA is missing or invalid are dropped too, not only those outside the month.
    source.filter([&](const LocalTable& s, int r) {
        const auto d = s.date(r, QStringLiteral("DATA"));
        return d && d->isValid() && *d >= from && *d <= to;
    });
    return true;
}

} // namespace

// The columns come from kBuckets, not from groups, so their names and order are the same for each
// package and even for an empty list; the UPDATE text is built from such an empty call. A rate
// without stock rows gives 0, which replaces what the column held.
std::vector<std::pair<QString, Money>> PackageVatColumns(const std::vector<StockVatGroup>& groups,
                                                         bool newVatRates) {
    std::map<QString, Money> amounts;
    // The flag of the first group decides for the whole package whether gross or net amounts are
    // summed.
    const bool gross = !groups.empty() && groups.front().grossFlag == 1;
    for (const StockVatGroup& g : groups)
        amounts[g.symbol] += Money::fromDecimal(gross ? g.gross : g.net);
    std::vector<std::pair<QString, Money>> out;
    for (const Bucket& b : kBuckets) {
        if (b.newRate && !newVatRates) continue;
        const Money a =
            amounts.count(QString::fromLatin1(b.symbol)) ? amounts[QString::fromLatin1(b.symbol)] : Money();
        if (!b.vat) {
            out.emplace_back(QString::fromLatin1(b.net), a);
            continue;
        }
        // Example at rate 23: a net 200.00 gives VAT 46.00 and stays 200.00; a gross 123.00 with
        // 23.00 of VAT in it leaves a net of 100.00, so net and VAT add up to the gross again.
        const Money vat = gross ? core::VatFromGross(Decimal::fromInt(b.rate), a) : a.mulDiv(b.rate, 100);
        out.emplace_back(QString::fromLatin1(b.net), gross ? a - vat : a);
        out.emplace_back(QString::fromLatin1(b.vat), vat);
    }
    return out;
}

bool FillSalesRegisterVatColumns(TakeOver& t, int kind, int month) {
    t.CurrentPeriod = MonthPeriod(month);
    const QString period = t.CurrentPeriod;
    if (!RunPackageProcedure(t, kind == 2 ? package::SalesToStock : package::PurchaseToStock, month))
        return false;
    // Purchases end here, after their package procedure; only kind 2 goes on to fill the VAT
    // columns.
    if (kind != 2) return true;
    const QString year = EnsureYearTables(t, core::g().ActiveMonth.right(4), {QStringLiteral("MAGA")});
    const bool newRates = core::IsNewVatRatesPeriod();
    QStringList columns;
    for (const auto& [name, amount] : PackageVatColumns({}, newRates))
        columns << name + QStringLiteral("=:") + name;
    const QString update = QStringLiteral("UPDATE REJSPRZ SET ") + columns.join(u',') +
                           QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI");
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        core::EnsureMonthOpen(db, tr, period);
        fb::Query groups(db, tr);
        // The order by NR_PACZKI is needed because the loop below sees the end of a package by the
        // change of key. If the groups of one package were not adjacent, a later update would
        // overwrite the earlier one.
        groups.setSql(
            QStringLiteral("Select NR_PACZKI,CZYZVAT,KOD_VAT,SUM(WARTOSC) As Wartosc,"
                           "Sum(Wart_Brutto) As Wart_Brutto from MAGA") +
            year +
            QStringLiteral(" WHERE ROKMC=:ROKMC AND TYPS=1 AND WARTOSC<>0 "
                           "GROUP BY NR_PACZKI,CZYZVAT,KOD_VAT ORDER BY NR_PACZKI,KOD_VAT,CZYZVAT"));
        groups.setParam(QStringLiteral("ROKMC"), period);
        groups.open();
        fb::Query write(db, tr);
        write.setSql(update);
        write.prepare();
        std::vector<StockVatGroup> package;
        qint64 current = 0;
        // Writes the collected package and empties it. The test for an empty list covers the first
        // row, where current is still 0 and nothing has been collected, and a month without stock
        // rows.
        const auto flush = [&] {
            if (package.empty()) return;
            fb::Params values{{"NR_PACZKI", current}};
            for (const auto& [name, amount] : PackageVatColumns(package, newRates))
                values << std::pair{name, fb::Value(amount)};
            ExecuteRow(write, values, QStringLiteral("REJSPRZ:") + QString::number(current) + u'\n');
            package.clear();
        };
        for (; !groups.eof(); groups.next()) {
            const qint64 key = groups.field(0).toInt();
            if (key != current) flush();
            current = key;
            package.push_back({static_cast<int>(groups.field(1).toInt()),
                               groups.field(2).toString().trimmed(), groups.field(3).toDecimal(),
                               groups.field(4).toDecimal()});
        }
        // No further key follows the last package, so it has to be written here.
        flush();
    });
}

// Without ZE_EXP.DBF there is nothing to do and the answer is true. A source row whose number,
// date and contractor match no REJSPRZ row changes nothing; if several match, all of them get its
// data.
bool TakeOverTransportData(TakeOver& t, int month) {
    t.CurrentPeriod = MonthPeriod(month);
    const QString period = t.CurrentPeriod;
    const QString relative = QStringLiteral("ZE_EXP.DBF");
    if (!t.SourceExists(relative)) return true;
    LocalTable source;
    if (!openMonthRows(t, relative, month, source)) {
        t.WriteFailed = true;
        return false;
    }
    const auto amount4 = [&](int r, const char* c) {
        return AmountOrZero(source, r, QString::fromLatin1(c)).rescaled(4);
    };
    const auto text = [&](int r, const char* c) {
        return TakeOver::AsRead(source, r, QString::fromLatin1(c));
    };
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        core::EnsureMonthOpen(db, tr, period);
        fb::Query update(db, tr);
        update.setSql(QStringLiteral(
            "UPDATE REJSPRZ SET ROTRA=:ROTRA,AUTO_NRREJ=:AUTO_NRREJ,PALETY=:PALETY,KTO_PLACI=:KTO_PLACI,"
            "TRANSP_K=:TRANSP_K,TRANSP_Z=:TRANSP_Z,WAGA_NETTO=:WAGA_NETTO,WAGA_BRUTTO=:WAGA_BRUTTO,TEKST=:"
            "TEKST "
            "WHERE NUMFAK=:NUMFAK AND DATA_FAKTURY=:DATA AND KOD=:KOD"));
        update.prepare();
        for (int r = 0; r < source.rowCount(); ++r) {
            ExecuteRow(update,
                       {{"ROTRA", source.integer(r, QStringLiteral("ROTRA"))},
                        {"AUTO_NRREJ", text(r, "AUTO_NRREJ")},
                        {"PALETY", source.integer(r, QStringLiteral("PALETY"))},
                        {"KTO_PLACI", text(r, "KTO_PLACI")},
                        {"TRANSP_K", amount4(r, "TRANSP_K")},
                        {"TRANSP_Z", amount4(r, "TRANSP_Z")},
                        {"WAGA_NETTO", amount4(r, "WAGA_NETTO")},
                        {"WAGA_BRUTTO", amount4(r, "WAGA_BRUT")},
                        {"TEKST", text(r, "TRESC1") + u' ' + text(r, "TRESC2") + u' ' + text(r, "TRESC3")},
                        {"NUMFAK", text(r, "NUMFAK").left(20)},
                        {"DATA", DateOrZero(source, r, QStringLiteral("DATA"))},
                        {"KOD", source.integer(r, QStringLiteral("KOD"))}},
                       QStringLiteral("REJSPRZ:") + text(r, "NUMFAK") + u'\n');
        }
    });
}

// Rebuilds the month's rows of NR_WZFA. Each source row leads to two packages, that of the invoice
// and that of the delivery note, both looked up in REJSPRZ with the same query.
bool TakeOverDeliveryNoteLinks(TakeOver& t, int month) {
    t.CurrentPeriod = MonthPeriod(month);
    const QString period = t.CurrentPeriod;
    const QString relative = t.MonthFolder(month) + QStringLiteral("\\FA_NRWZ.DBF");
    if (!t.SourceExists(relative)) return true;
    LocalTable source;
    if (!openMonthRows(t, relative, month, source)) {
        t.WriteFailed = true;
        return false;
    }
    const auto text = [&](int r, const char* c) {
        return TakeOver::AsRead(source, r, QString::fromLatin1(c));
    };
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        // Deletes by the same ROKMC that the insert writes, so a repeated run replaces its own
        // links and does not double them.
        fb::execute(db, tr, QStringLiteral("Delete from NR_WZFA where ROKMC=:ROKMC"), {{"ROKMC", period}});
        fb::Query find(db, tr);
        find.setSql(QStringLiteral("Select NR_PACZKI from REJSPRZ WHERE NUMFAK=:NUMFAK AND "
                                   "DATA_FAKTURY=:DATA_FAKTURY AND KOD=:KOD"));
        find.prepare();
        // Gives 0 when no sales row matches; the link is stored all the same, with 0 as that
        // package. The result is closed before returning because the prepared query is opened
        // again, twice for each source row.
        const auto package = [&](const QString& number, const QDate& date, qint64 contractor) -> qint64 {
            fb::bind(find, {{"NUMFAK", number}, {"DATA_FAKTURY", date}, {"KOD", contractor}});
            find.open();
            const qint64 key = find.eof() ? 0 : find.field(0).toInt();
            find.close();
            return key;
        };
        fb::Query insert(db, tr);
        insert.setSql(
            QStringLiteral("INSERT INTO NR_WZFA(NR_PACZKI,NR_WZ,Data_WZ,PACZKA_WZ,WARTOSC,ROBR,ROKMC)"
                           "VALUES(:NR_PACZKI,:NR_WZ,:DATA_WZ,:PACZKA_WZ,0,2,:ROKMC)"));
        insert.prepare();
        for (int r = 0; r < source.rowCount(); ++r) {
            const QDate noteDate = DateOrZero(source, r, QStringLiteral("DATA_WZ"));
            ExecuteRow(
                insert,
                {{"NR_PACZKI", package(text(r, "NUMFAK"), DateOrZero(source, r, QStringLiteral("DATA")),
                                       source.integer(r, QStringLiteral("KOD")))},
                 {"NR_WZ", text(r, "NR_WZ")},
                 {"DATA_WZ", noteDate},
                 {"PACZKA_WZ",
                  package(text(r, "NR_WZ"), noteDate, source.integer(r, QStringLiteral("KOD_WZ")))},
                 {"ROKMC", period}},
                QStringLiteral("NR_WZFA:") + text(r, "NUMFAK") + u'\n');
        }
    });
}

} // namespace takeover
