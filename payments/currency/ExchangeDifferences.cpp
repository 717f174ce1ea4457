/*
 * Reads one side's settlement rows from ZAPLATY, attaches the invoice rate, splits the differences
 * by sign and stores the paid rows in TEMP_WALR1; the other functions build statements, titles and
 * messages. TEMP_WALR1 is the state the month functions share: FillMonthDifferences must fill it
 * before a MonthStatement is run on the temporary database, and that statement knows neither the
 * side nor the month. The revaluation functions need no such step, as they query P_RKURS_ENDROKU
 * directly. A statement is returned as text plus parameters, and the two have to be bound together
 * when it runs.
 */
#include "payments/currency/ExchangeDifferences.h"

#include "base/model/DefinicjaTabeli.h"
#include "base/types/Money.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace payments {

namespace {

// The SQL texts below spell this name out, so a rename has to change them together with the
// constant.
const QString kTable = QStringLiteral("TEMP_WALR1");

// The INSERT in FillMonthDifferences and the columns used in MonthStatement depend on these field
// names; a field renamed here has to be renamed there too.
schema::TDefinicjaTabeli walr1Definition() {
    // Invoice and document numbers as wide as the settlements hold them.
    const int number = std::max(15, core::ParamStore().InvoiceNumberLength());
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("NR_PACZKI"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("DATA_FAKTURY"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("DATA_ZAPLATY"), schema::ftDate, 0, 0);
    // The width is never below 15: a configured length of 10 gives 15, one of 30 gives 30.
    t.AddField(QStringLiteral("NR_FAKTURY"), schema::ftString, number, 0);
    t.AddField(QStringLiteral("NR_DOWODU"), schema::ftString, number, 0);
    t.AddField(QStringLiteral("KOD"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("SYM_WAL"), schema::ftString, 4, 0);
    t.AddField(QStringLiteral("KONTO"), schema::ftString, 15, 0);
    for (const char* f : {"WART_WALUTA", "WART_PLN", "KURS_FA", "KURS", "ZAPLATA_WALUTA", "ZAPLATA_PLN",
                          "ROZNICA_KURS", "ROZNICA_PLUS", "ROZNICA_MINUS"})
        t.AddField(QString::fromLatin1(f), schema::ftCurrency, 0, 0);
    return t;
}

// Null counts as zero, so a row without a payment amount is passed over like one that paid
// nothing. The unscaled number is 0 for a zero of whatever scale, so 0 and 0.00 are treated alike.
bool isZero(const fb::Value& v) {
    return v.isNull() || v.toDecimal().unscaled() == 0;
}

// "(KOD=:K0 OR KOD=:K1 ...)" and " AND SYM_WAL=:SYMWAL", or an empty text.
QString filterText(const DifferenceFilter& f, fb::Params& params) {
    // Contractors 12 and 7 with currency EUR give "(KOD=:K0 OR KOD=:K1) AND SYM_WAL=:SYMWAL", with
    // K0=12, K1=7 and SYMWAL=EUR. The word WHERE or AND in front is left to the caller, because
    // some statements already have a condition of their own.
    QStringList terms;
    for (int kod : f.contractors) {
        // Numbering by the terms collected so far keeps the parameter names distinct, even when a
        // contractor is listed twice.
        const QString name = QStringLiteral("K%1").arg(terms.size());
        terms << QStringLiteral("KOD=:") + name;
        params << std::make_pair(name, fb::Value(kod));
    }
    // AND binds more tightly than OR in SQL; without the brackets the currency would restrict the
    // last contractor alone.
    QString where = terms.isEmpty() ? QString() : u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    if (!f.currency.trimmed().isEmpty()) {
        if (!where.isEmpty()) where += QStringLiteral(" AND ");
        where += QStringLiteral("SYM_WAL=:SYMWAL");
        params << std::make_pair(QStringLiteral("SYMWAL"), fb::Value(f.currency.trimmed()));
    }
    return where;
}

// Side 1 gets the payables heading, and whatever other value comes in is titled as receivables.
QString sideName(int side) {
    return side == 1 ? QStringLiteral("ZOBOWIĄZANIA") : QStringLiteral("NALEŻNOŚCI");
}

} // namespace

// The rows wait in memory between a read-only transaction on the main database and a writing one
// on the temporary database. Rows of all dates are read, not just the month's, because the
// invoice's rate may stand on an earlier row and because anyCurrencyPayment looks beyond the
// month.
MonthDifferences FillMonthDifferences(fb::Database& db, schema::TdmBazaFBTemp& temp, int side,
                                      const QDate& from, const QDate& to) {
    struct Row {
        fb::Value invoiceDate, paidOn, number, document, kod, currency, value, valuePln, rate, payRate, paid,
            paidPln, difference;
    };
    std::vector<Row> rows;
    MonthDifferences result;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral(
                "SELECT KOD, DATA_FAKTURY, NUMFAK, DATA_ZAPL, DOW_ZAPL, SYM_WAL, WART_WALUTA, WARTOSC, KURS, "
                "KURS_ZAPLATA, ZAPLATA_WALUTA, ZAPLATA, ROZNICA_KURS FROM ZAPLATY "
                "WHERE WSK_ARCH=0 AND ROBR=:ROBR AND (WART_WALUTA<>0 OR ZAPLATA_WALUTA<>0) "
                "ORDER BY KOD, DATA_FAKTURY, NUMFAK, KLUCZ"));
            q.setParam(QStringLiteral("ROBR"), side);
            // Keeps the first row from being compared with values that have not been set yet.
            bool started = false;
            fb::Value kod, invoiceDate, number, invoiceRate;
            for (q.open(); !q.eof(); q.next()) {
                // One invoice is the run of rows with equal contractor, date and number;
                // its first row gives the invoice's rate.
                const bool same =
                    started && q.field(0) == kod && q.field(1) == invoiceDate && q.field(2) == number;
                if (!same) {
                    started = true;
                    kod = q.field(0);
                    invoiceDate = q.field(1);
                    number = q.field(2);
                    // Taken before the row can be skipped below, so an invoice row without a
                    // payment still supplies the rate. With 4.25 on that row and a payment row
                    // whose KURS_ZAPLATA is 4.30, the payment is stored with KURS_FA 4.25 and KURS
                    // 4.30.
                    invoiceRate = fb::Value(q.field(8).toDecimal().rescaled(5));
                }
                if (isZero(q.field(10))) continue;
                // Set before the date test: with rows at 0 it lets the caller tell a month without
                // payments from a side that has none at all.
                result.anyCurrencyPayment = true;
                const QDate paidOn = q.field(3).toDate();
                // Both ends of the range belong to it. A payment without a valid date fits no
                // month and is left out.
                if (!paidOn.isValid() || paidOn < from || paidOn > to) continue;
                rows.push_back({q.field(1), q.field(3), fb::Value(q.field(2).toString().trimmed()),
                                fb::Value(q.field(4).toString().trimmed()), q.field(0), q.field(5),
                                fb::Value(q.field(6).toDecimal()), fb::Value(q.field(7).toDecimal()),
                                invoiceRate, fb::Value(q.field(9).toDecimal()),
                                fb::Value(q.field(10).toDecimal()), fb::Value(q.field(11).toDecimal()),
                                fb::Value(q.field(12).toDecimal())});
            }
            q.close();
        },
        fb::ReadOnlyOptions());

    temp.PrepareTempTable(kTable, walr1Definition());
    fb::Database& tdb = temp.IBDatabaseTemp();
    fb::inOwnTransaction(tdb, [&](fb::Transaction& tr) {
        // Rows left from an earlier fill would be summed together with the new ones. Deleting in
        // the same transaction as the inserts keeps the old and the new content from mixing.
        fb::execute(tdb, tr, QStringLiteral("DELETE FROM TEMP_WALR1"));
        fb::Query ins(tdb, tr);
        ins.setSql(QStringLiteral(
            "INSERT INTO TEMP_WALR1 (DATA_FAKTURY, DATA_ZAPLATY, NR_FAKTURY, NR_DOWODU, KOD, SYM_WAL, "
            "WART_WALUTA, WART_PLN, KURS_FA, KURS, ZAPLATA_WALUTA, ZAPLATA_PLN, ROZNICA_KURS, ROZNICA_PLUS, "
            "ROZNICA_MINUS) VALUES (:DF, :DZ, :NF, :ND, :KOD, :SW, :WW, :WP, :KF, :K, :ZW, :ZP, :RK, :RP, "
            ":RM)"));
        for (const Row& r : rows) {
            const core::Decimal difference = r.difference.toDecimal();
            // A difference of 12.40 goes to ROZNICA_PLUS with 0 in ROZNICA_MINUS; one of -12.40
            // goes to ROZNICA_MINUS with its sign kept, and ROZNICA_PLUS gets 0. ROZNICA_KURS
            // holds the signed value in both cases.
            const bool plus = difference.unscaled() > 0;
            ins.setParam(QStringLiteral("DF"), r.invoiceDate);
            ins.setParam(QStringLiteral("DZ"), r.paidOn);
            ins.setParam(QStringLiteral("NF"), r.number);
            ins.setParam(QStringLiteral("ND"), r.document);
            ins.setParam(QStringLiteral("KOD"), r.kod);
            ins.setParam(QStringLiteral("SW"), fb::Value(r.currency.toString().trimmed()));
            ins.setParam(QStringLiteral("WW"), r.value);
            ins.setParam(QStringLiteral("WP"), r.valuePln);
            ins.setParam(QStringLiteral("KF"), r.rate);
            ins.setParam(QStringLiteral("K"), r.payRate);
            ins.setParam(QStringLiteral("ZW"), r.paid);
            ins.setParam(QStringLiteral("ZP"), r.paidPln);
            ins.setParam(QStringLiteral("RK"), r.difference);
            // A zero difference counts among the negative ones, as 0.
            ins.setParam(QStringLiteral("RP"), plus ? r.difference : fb::Value(core::Decimal()));
            ins.setParam(QStringLiteral("RM"), plus ? fb::Value(core::Decimal()) : r.difference);
            ins.execute();
            ++result.rows;
        }
    });
    return result;
}

// The filter is turned into text and parameters once, then fitted into the arrangement's SELECT.
// byContractors has an effect on Payments alone. The sorting puts the currency first throughout,
// so the rows of one currency stay together.
CurrencyStatement MonthStatement(MonthArrangement a, bool byContractors, const DifferenceFilter& f) {
    CurrencyStatement st;
    const QString where = filterText(f, st.params);
    const QString conditions = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    // The paid sum is named ZAPLATA_WAL here but ZAPLATA_WALUTA under CurrencySums, so code
    // reading columns by name has to follow the arrangement.
    const QString sums = QStringLiteral(
        "SUM(WART_WALUTA) AS WART_WALUTA, SUM(WART_PLN) AS WART_PLN, SUM(ZAPLATA_WALUTA) AS ZAPLATA_WAL, "
        "SUM(ZAPLATA_PLN) AS ZAPLATA_PLN, SUM(WART_WALUTA-ZAPLATA_WALUTA) AS SALDO_WAL, "
        "SUM(WART_PLN-ZAPLATA_PLN-ROZNICA_PLUS+ROZNICA_MINUS) AS SALDO_PLN, SUM(ROZNICA_PLUS) AS "
        "ROZNICA_PLUS, "
        "SUM(ROZNICA_MINUS) AS ROZNICA_MINUS FROM TEMP_WALR1");
    switch (a) {
    case MonthArrangement::InvoiceSums:
        st.sql = QStringLiteral("SELECT SYM_WAL, KOD, NR_FAKTURY, DATA_FAKTURY, ") + sums + conditions +
                 QStringLiteral(" GROUP BY SYM_WAL, KOD, DATA_FAKTURY, NR_FAKTURY ORDER BY SYM_WAL, KOD, "
                                "DATA_FAKTURY, NR_FAKTURY");
        break;
    case MonthArrangement::ContractorSums:
        st.sql = QStringLiteral("SELECT SYM_WAL, KOD, ") + sums + conditions +
                 QStringLiteral(" GROUP BY SYM_WAL, KOD ORDER BY SYM_WAL, KOD");
        break;
    // Lists single rows without grouping. The condition is already opened by WHERE, which is why
    // the filter is joined with AND here and not through conditions.
    case MonthArrangement::Payments:
        st.sql =
            QStringLiteral("SELECT * FROM TEMP_WALR1 WHERE ZAPLATA_WALUTA<>0") +
            (where.isEmpty() ? QString() : QStringLiteral(" AND ") + where) +
            (byContractors ? QStringLiteral(" ORDER BY SYM_WAL, KOD, DATA_ZAPLATY, NR_DOWODU, NR_FAKTURY")
                           : QStringLiteral(" ORDER BY SYM_WAL, DATA_ZAPLATY, NR_DOWODU, KOD, NR_FAKTURY"));
        break;
    case MonthArrangement::CurrencySums:
        st.sql =
            QStringLiteral(
                "SELECT SYM_WAL, SUM(WART_WALUTA) AS WART_WALUTA, SUM(WART_PLN) AS WART_PLN, "
                "SUM(ZAPLATA_WALUTA) AS ZAPLATA_WALUTA, SUM(ZAPLATA_PLN) AS ZAPLATA_PLN, "
                "SUM(ROZNICA_PLUS) AS ROZNICA_PLUS, SUM(ROZNICA_MINUS) AS ROZNICA_MINUS FROM TEMP_WALR1") +
            conditions + QStringLiteral(" GROUP BY SYM_WAL ORDER BY SYM_WAL");
        break;
    }
    return st;
}

// The month's name and the year both come from the first day of the period that activeMonth stands
// for.
QString MonthTitle(int side, const QString& activeMonth) {
    const QDate first = core::PeriodFirstDate(activeMonth);
    return sideName(side) + QStringLiteral(" - ZESTAWIENIE RÓŻNIC KURSOWYCH ZA MIESIĄC ") +
           core::MonthName(first.month()) + u' ' + QString::number(first.year());
}

QString RevaluationTitle(int side, const QDate& date) {
    return sideName(side) + QStringLiteral(" - ZESTAWIENIE RÓŻNIC KURSOWYCH WG KURSU NBP NA DZIEŃ ") +
           date.toString(QStringLiteral("dd.MM.yyyy"));
}

namespace {

// The three arguments of P_RKURS_ENDROKU. Their names must stay clear of K0, K1 and SYMWAL, which
// filterText adds to the same parameter list.
void revaluationParams(fb::Params& params, const QDate& date, int side, const DifferenceFilter& f) {
    params << std::make_pair(QStringLiteral("PDATA"), fb::Value(date))
           << std::make_pair(QStringLiteral("PSYM_WAL"), fb::Value(f.currency.trimmed()))
           << std::make_pair(QStringLiteral("PROBR"), fb::Value(side));
}

} // namespace

// A chosen currency is passed twice, as the procedure's argument and as a condition on its result;
// contractors are narrowed by the condition alone.
CurrencyStatement RevaluationStatement(bool perInvoice, const QDate& date, int side,
                                       const DifferenceFilter& f) {
    CurrencyStatement st;
    revaluationParams(st.params, date, side, f);
    const QString where = filterText(f, st.params);
    // Starts with a comma because it is glued to the column list of either variant. Columns put
    // before it must also appear in that variant's GROUP BY, or the database rejects the
    // statement.
    const QString from =
        QStringLiteral(", SUM(SALDO_WAL) AS SALDO_WAL, SUM(SALDO_PLN) AS SALDO_PLN, SUM(PLN_POKURS) AS "
                       "PLN_POKURS, SUM(ROZNICA_PLUS) AS ROZNICA_PLUS, SUM(ROZNICA_MINUS) AS ROZNICA_MINUS "
                       "FROM P_RKURS_ENDROKU(:PDATA, :PSYM_WAL, :PROBR)") +
        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    st.sql =
        perInvoice
            ? QStringLiteral("SELECT SYM_WAL, KOD, NAZWA, NUMFAK, DATA_FAKTURY, KURS, TABELA, PKURS, DZIEN") +
                  from +
                  QStringLiteral(" GROUP BY SYM_WAL, KOD, NAZWA, NUMFAK, DATA_FAKTURY, KURS, TABELA, PKURS, "
                                 "DZIEN ORDER BY SYM_WAL, KOD, DATA_FAKTURY, NUMFAK")
            : QStringLiteral("SELECT SYM_WAL, KOD, NAZWA, TABELA, PKURS, DZIEN") + from +
                  QStringLiteral(" GROUP BY SYM_WAL, KOD, NAZWA, TABELA, PKURS, DZIEN ORDER BY SYM_WAL, KOD");
    return st;
}

// Uses the same arguments and filter as RevaluationStatement, so it reports gaps among the chosen
// contractors and currency and not those elsewhere. An empty list means that no selected row lacks
// PKURS.
QStringList CurrenciesWithoutRate(fb::Database& db, const QDate& date, int side, const DifferenceFilter& f) {
    fb::Params params;
    revaluationParams(params, date, side, f);
    const QString where = filterText(f, params);
    QStringList out;
    for (const fb::Value& v : fb::readColumn(
             db,
             QStringLiteral("SELECT DISTINCT SYM_WAL FROM P_RKURS_ENDROKU(:PDATA, :PSYM_WAL, :PROBR) "
                            "WHERE PKURS IS NULL") +
                 (where.isEmpty() ? QString() : QStringLiteral(" AND ") + where) +
                 QStringLiteral(" ORDER BY 1"),
             params))
        out << v.toString().trimmed();
    return out;
}

// Does not check the list: with no currencies the text would have nothing between the colon and
// the full stop, so call it when CurrenciesWithoutRate has found some.
QString MissingRateMessage(const QDate& date, const QStringList& currencies) {
    return QStringLiteral("Brak kursu walut na dzień ") + date.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(": ") + currencies.join(QStringLiteral(", ")) +
           QStringLiteral(". Faktury w tych walutach nie mają przeszacowania.");
}

} // namespace payments
