/*
 * Builds and runs the statements that mark idle goods and contractors, change a warehouse's
 * valuation and start its batches. Goods and stock live in tables with the year in their name, and
 * a table name cannot be a bound parameter, so the year passes through checkedYear before it is
 * joined into the SQL; the other values are bound. Periods are handled as "YYYY.MM" text
 * throughout. GoodsCheckSpans cuts the months into years for MarkInactiveGoods, and the codes from
 * BatchWarehouses are those InitialiseBatches takes.
 */
#include "admin/repairs/StockMaintenance.h"

#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "schema/procedures/BaseProcedures.h"

namespace admin::repairs {

namespace {

// Both parts are padded with zeros, so that text order is also date order. The BETWEEN on ROKMC
// depends on it: "2024.9" would sort after "2024.10".
QString periodOf(QDate d) {
    return QStringLiteral("%1.%2")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'));
}

fb::Value textValue(const QString& s) {
    return fb::Value(s);
}

// A NUMERIC column with a scale written in its shortest form: "12.5000" as
// "12.5", "12.0000" as "12".
QString shortNumberSql(const QString& column) {
    // The zeros must go before the point. "100.0000" first becomes "100." and then "100"; the
    // point is what stops the zeros of the whole number from being trimmed, so a column without
    // decimals must not be passed.
    return QStringLiteral("TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM CAST(") + column +
           QStringLiteral(" AS VARCHAR(30))))");
}

} // namespace

// Walks backwards from the active month. For February 2024 and 4 months it gives 2024 from
// "2024.01" to "2024.02", then 2023 from "2023.11" to "2023.12". With months at 0 or below the
// result is empty.
std::vector<YearSpan> GoodsCheckSpans(QDate activeMonthFirst, int months) {
    std::vector<YearSpan> spans;
    QDate month(activeMonthFirst.year(), activeMonthFirst.month(), 1);
    for (int i = 0; i < months; ++i, month = month.addMonths(-1)) {
        const QString year = QString::number(month.year()).rightJustified(4, u'0');
        // The first month met in a year is its latest, so it sets both ends; the earlier ones then
        // move only fromPeriod.
        if (spans.empty() || spans.back().year != year)
            spans.push_back({year, periodOf(month), periodOf(month)});
        else
            spans.back().fromPeriod = periodOf(month);
    }
    return spans;
}

// Composes one UPDATE out of tests that depend on which tables exist. activeBy collects reasons to
// keep an item, joined by OR under a NOT; conditions collects what must hold as well, joined by
// AND. Each parameter is appended in the same branch as the text that names it, so the two lists
// have to be changed together.
QStringList MarkInactiveGoods(fb::Database& db, const QString& activePeriod, int months, QDate today) {
    QStringList leftOut;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Catalogue catalogue(db, tr);
        const QString year = activePeriod.left(4);
        const QString kartas =
            QStringLiteral("KARTAS") + core::checkedYear(db, tr, year, QStringLiteral("KARTAS"));
        fb::Params params{{QStringLiteral("PDATA"), fb::Value(today)}};
        // An item is active by an opening stock on the card of the active
        // period or by a receipt in one of the months.
        QStringList activeBy;
        // Without the year's KAMA table this test is dropped. That is not reported in leftOut,
        // which names only years lacking a MAGA table.
        if (catalogue.table(QStringLiteral("KAMA") + year)) {
            activeBy << QStringLiteral("EXISTS (SELECT 1 FROM KAMA") +
                            core::checkedYear(db, tr, year, QStringLiteral("KAMA")) +
                            QStringLiteral(" C WHERE C.ASORT = K.ASORT AND C.ROKMC = :PROKMC AND C.TYPM = 1 "
                                           "AND C.SP <> 0)");
            params.append({QStringLiteral("PROKMC"), textValue(activePeriod)});
        }
        int n = 0;
        for (const YearSpan& span : GoodsCheckSpans(core::PeriodStartDate(activePeriod), months)) {
            if (!catalogue.table(QStringLiteral("MAGA") + span.year)) {
                leftOut << span.year;
                continue;
            }
            // Every span needs its own pair of names, F0 and T0, then F1 and T1. n advances only
            // for spans that are used, so a skipped year leaves no gap.
            const QString from = QStringLiteral("F%1").arg(n), to = QStringLiteral("T%1").arg(n);
            activeBy << QStringLiteral("EXISTS (SELECT 1 FROM MAGA") +
                            core::checkedYear(db, tr, span.year, QStringLiteral("MAGA")) +
                            QStringLiteral(
                                " M WHERE M.ASORT = K.ASORT AND M.TYPM = 1 AND M.ROKMC BETWEEN :") +
                            from + QStringLiteral(" AND :") + to + u')';
            params.append({from, textValue(span.fromPeriod)});
            params.append({to, textValue(span.toPeriod)});
            ++n;
        }
        // Where production runs, what an unfinished order makes or uses is
        // still wanted; four-character codes and EAN codes with the Polish
        // prefix 590 stay active whatever their turnover.
        QStringList conditions;
        if (core::UsesProductionAwareInactiveGoods()) {
            activeBy << QStringLiteral("EXISTS (SELECT 1 FROM ZLEC_WG Z WHERE Z.ASORT_WG = K.ASORT "
                                       "AND Z.RODZAJ = :PRODZAJ AND Z.WSK_END = 0)")
                     << QStringLiteral("EXISTS (SELECT 1 FROM ZLEC_OBR Z WHERE Z.ASORT = K.ASORT "
                                       "AND Z.RODZAJ = :PRODZAJ AND Z.WSK_END = 0)");
            // PRODZAJ stands in both order tests but is appended once, since parameters are
            // matched by name.
            params.append({QStringLiteral("PRODZAJ"), textValue(QStringLiteral("ZP"))});
            // The trailing blanks are trimmed first, so that padding does not count towards the
            // four characters.
            conditions << QStringLiteral("CHAR_LENGTH(TRIM(TRAILING FROM K.ASORT)) <> 4")
                       << QStringLiteral("K.ASORT NOT STARTING WITH :PKRAJ");
            params.append({QStringLiteral("PKRAJ"), textValue(QStringLiteral("590"))});
        }
        // An empty list would produce "NOT ()", which is not valid SQL.
        if (!activeBy.isEmpty())
            conditions << QStringLiteral("NOT (") + activeBy.join(QStringLiteral(" OR ")) + u')';
        QString sql =
            QStringLiteral("UPDATE ") + kartas + QStringLiteral(" K SET NIEAKTYWNY = 1, DATA_BLOK = :PDATA");
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        fb::execute(db, tr, sql, params);
    });
    return leftOut;
}

QStringList InactiveGoodsSql(fb::Database& db, const QString& year) {
    return {QStringLiteral("SELECT ASORT, NAZWA, DATA_BLOK AS OD_KIEDY FROM KARTAS") +
                core::checkedYear(db, year, QStringLiteral("KARTAS")),
            QStringLiteral("WHERE NIEAKTYWNY = 1 ORDER BY ASORT")};
}

// Starting from the first of the month keeps addMonths from shortening a day such as the 31st.
// March 2024 and 3 months give 1 December 2023, so the active month comes on top of the three
// before it, whereas GoodsCheckSpans counts it among them.
QDate ContractorsStartDate(QDate activeMonthFirst, int months) {
    return QDate(activeMonthFirst.year(), activeMonthFirst.month(), 1).addMonths(-months);
}

// An invoice dated exactly on from keeps the contractor active, and there is no upper limit. The
// statement only sets marks: contractors with invoices are left as they are, and those already
// inactive get today's date again.
void MarkInactiveContractors(fb::Database& db, QDate from, QDate today) {
    fb::execute(db,
                QStringLiteral("UPDATE KARTOD K SET NIEAKTYWNY = 1, N_ODKIEDY = :PDATA2 "
                               "WHERE NOT EXISTS (SELECT 1 FROM REJSPRZ R WHERE R.KOD = K.KOD AND "
                               "R.DATA_FAKTURY >= :PDATA) "
                               "AND NOT EXISTS (SELECT 1 FROM REJZAK R WHERE R.KOD = K.KOD AND "
                               "R.DATA_FAKTURY >= :PDATA)"),
                {{QStringLiteral("PDATA"), fb::Value(from)}, {QStringLiteral("PDATA2"), fb::Value(today)}});
}

QStringList InactiveContractorsSql() {
    return {QStringLiteral("SELECT KOD, NAZWA, MIEJSCE, ULICA, N_ODKIEDY AS OD_KIEDY FROM KARTOD"),
            QStringLiteral("WHERE NIEAKTYWNY = 1 ORDER BY KOD")};
}

// A warehouse that is not in KIERUNKI answers false.
bool UsesFirstMethod(fb::Database& db, const QString& warehouse) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT METODA FROM KIERUNKI WHERE KIERUNEK = :W"),
                                 {{QStringLiteral("W"), textValue(warehouse)}});
    return row && row->at(0).toInt() == 1;
}

// The order of the two transactions matters, because the second names the receipts' batches from
// the CENA_ZAKUPU that the first fills in. If the second fails, the first stays committed. The
// table names are kept outside the lambdas so that both can use them.
void SwitchToSecondMethod(fb::Database& db, const QString& warehouse, const QString& period) {
    const fb::Params params{{QStringLiteral("PROKMC"), textValue(period)},
                            {QStringLiteral("PMAG"), textValue(warehouse)}};
    QString kama, maga;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const QString year = period.left(4);
        kama = QStringLiteral("KAMA") + core::checkedYear(db, tr, year, QStringLiteral("KAMA"));
        maga = QStringLiteral("MAGA") + core::checkedYear(db, tr, year, QStringLiteral("MAGA"));
        // Batch rows with no stock go first, so none of them is given a batch name later.
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM ") + kama +
                        QStringLiteral(" WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 2 AND SP = 0"),
                    params);
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + maga +
                        QStringLiteral(" SET CENA_ZAKUPU = CENA WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG "
                                       "AND ROBR = 1"),
                    params);
        // The value is selected times 100, so a price of 2.345 and a quantity of 3 arrive in XW as
        // 703.5. The rounding text from AppendRoundToCentsSql then works on XW in place, before
        // the UPDATE stores it in WART_ZAK.
        fb::execute(db, tr,
                    QStringLiteral("EXECUTE BLOCK (PROKMC VARCHAR(7) = :PROKMC, PMAG VARCHAR(3) = :PMAG) AS\n"
                                   "DECLARE VARIABLE K INTEGER;\n"
                                   "DECLARE VARIABLE XW NUMERIC(18,6);\n"
                                   "BEGIN\n"
                                   "  FOR SELECT KLUCZ, CENA * ILOSC * 100 FROM ") +
                        maga +
                        QStringLiteral(" WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND ROBR = 1\n"
                                       "      INTO :K, :XW DO BEGIN\n") +
                        schema::AppendRoundToCentsSql(QStringLiteral("XW"), QStringLiteral("XW")) +
                        QStringLiteral("\n    UPDATE ") + maga +
                        QStringLiteral(" SET WART_ZAK = :XW WHERE KLUCZ = :K AND ROKMC = :PROKMC "
                                       "AND MAGAZYN = :PMAG;\n"
                                       "  END\n"
                                       "END"),
                    params);
    });
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // Only the first statement here names PDATA, so the date is added to a copy and the shared
        // params keep just the period and the warehouse.
        fb::Params withDate = params;
        withDate.append({QStringLiteral("PDATA"), fb::Value(core::PeriodStartDate(period))});
        // A stock card priced 12.5000 gets the batch name "P12.5". The receipts below are named by
        // the same rule, so equal prices lead to equal names on both sides.
        fb::execute(
            db, tr,
            QStringLiteral("UPDATE ") + kama + QStringLiteral(" SET PARTIA = 'P' || ") +
                shortNumberSql(QStringLiteral("CENA")) +
                QStringLiteral(" WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 2 AND DATA >= :PDATA"),
            withDate);
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + maga + QStringLiteral(" SET PARTIA = 'P' || ") +
                        shortNumberSql(QStringLiteral("CENA_ZAKUPU")) +
                        QStringLiteral(" WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1"),
                    params);
        // This one has no period or warehouse condition and covers the whole table of the year.
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + kama + QStringLiteral(" SET CENA2 = 0 WHERE CENA2 IS NULL"));
    });
}

std::vector<std::pair<QString, QString>> BatchWarehouses(fb::Database& db) {
    std::vector<std::pair<QString, QString>> out;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    q.setSql(QStringLiteral(
        "SELECT KIERUNEK, NAZWA FROM KIERUNKI WHERE VPARTIE = 2 AND WSK = 'M' ORDER BY KIERUNEK"));
    for (q.open(); !q.eof(); q.next())
        out.emplace_back(q.field(0).toString().trimmed(), q.field(1).toString().trimmed());
    q.unprepare();
    tr.commit();
    return out;
}

// The procedure exists per year, and its suffix is the year checked against the KAMA table.
// progress is called inside the transaction, before the warehouse is processed, so a warehouse
// already announced is not committed until the whole list is done.
void InitialiseBatches(fb::Database& db, const QStringList& warehouses, const QString& period,
                       const std::function<void(const QString&)>& progress) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const QString procedure = QStringLiteral("P_KAMPARTNAPRAWA") +
                                  core::checkedYear(db, tr, period.left(4), QStringLiteral("KAMA"));
        for (const QString& w : warehouses) {
            if (progress) progress(QStringLiteral("MAGAZYN:") + w);
            fb::execute(db, tr,
                        QStringLiteral("EXECUTE PROCEDURE ") + procedure +
                            QStringLiteral(" (:PROKMC, :PMAG, :PMETODA, :PDATA)"),
                        {{QStringLiteral("PROKMC"), textValue(period)},
                         {QStringLiteral("PMAG"), textValue(w)},
                         {QStringLiteral("PMETODA"), fb::Value(33)},
                         {QStringLiteral("PDATA"), fb::Value(core::PeriodStartDate(period))}});
        }
    });
}

} // namespace admin::repairs
