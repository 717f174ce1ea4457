#include "ledger_reports/history/BalanceBreakdown.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "ledger_reports/MoneyValue.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <algorithm>
#include <map>

namespace ledger_reports {

namespace {

QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

BreakdownBlock BalanceBreakdownBlock(fb::Database& db, fb::Transaction& tr, const BreakdownRequest& r) {
    const QString fk = QStringLiteral("FK_") + core::checkedYear(db, tr, r.year);
    const QString account = core::g().AccountNumberType;
    const QString invoice = core::g().InvoiceNumberType;
    const bool byDate = r.groupByInvoiceDate;
    const bool dateCondition = r.date != r.monthEnd;
    QString s = QStringLiteral(
                    "EXECUTE BLOCK (PKONTO %1 = ?, PDATA1 DATE = ?, PDATA2 DATE = ?, PMETODA INTEGER = ?,\n"
                    "  PKOD INTEGER = ?, PP0 VARCHAR(7) = ?, PPA VARCHAR(7) = ?)\n"
                    "RETURNS (KOD INTEGER, ROBR INTEGER, NUMFAK %2, NR_DOWODU VARCHAR(20), DATA DATE,\n"
                    "  WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2)) AS\n"
                    "DECLARE NUMPOFAK %2;\n"
                    "BEGIN\n"
                    "  KOD = PKOD;\n")
                    .arg(account, invoice);
    s += QStringLiteral("  FOR SELECT NUMFAK, %1, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM %2\n"
                        "    WHERE RTRIM(KONTO) = RTRIM(:PKONTO) AND TYP_FK = '1'\n"
                        "      AND ((REJ <> 0 AND ROKMC <= :PPA) OR (REJ = 0 AND ROKMC = :PP0))%3\n"
                        "    GROUP BY NUMFAK%4\n"
                        "    HAVING NOT (SUM(KWOTA_WN) - SUM(KWOTA_MA) BETWEEN -0.001 AND 0.001)\n"
                        "    INTO :NUMFAK, :DATA, :WARTOSC, :ZAPLATA DO\n"
                        "  BEGIN\n")
             .arg(byDate ? QStringLiteral("DATA_FAKTURY") : QStringLiteral("MIN(DATA_FAKTURY)"), fk,
                  dateCondition ? QStringLiteral(" AND DATA <= :PDATA2") : QString(),
                  byDate ? QStringLiteral(", DATA_FAKTURY") : QString());
    // A correction joins the invoice it corrects. An invoice may have several
    // settlement groups: the one of a correction naming its invoice decides.
    s += QStringLiteral(
        "    ROBR = NULL;\n"
        "    NUMPOFAK = '';\n"
        "    IF (PMETODA = 2) THEN\n"
        "      SELECT FIRST 1 ROBR, NUMPOFAK FROM ZAPLATY\n"
        "        WHERE NUMFAK = :NUMFAK AND KOD = :PKOD AND DATA_FAKTURY = :DATA AND FANO = 2\n"
        "          AND TRIM(COALESCE(NUMPOFAK, '')) <> ''\n"
        "        INTO :ROBR, :NUMPOFAK;\n"
        "    IF (TRIM(COALESCE(NUMPOFAK, '')) <> '') THEN NUMFAK = NUMPOFAK;\n"
        "    NR_DOWODU = '';\n"
        "    SUSPEND;\n"
        "  END\n"
        "END");
    BreakdownBlock b;
    b.sql = s;
    b.params = {fb::Value(r.account),     fb::Value(core::PeriodStartDate(r.firstPeriod)),
                fb::Value(r.date),        fb::Value(r.compensate ? 2 : 1),
                fb::Value(r.kod),         fb::Value(r.firstPeriod),
                fb::Value(r.activePeriod)};
    return b;
}

std::vector<BreakdownItem> SummariseBreakdown(const RowTable& rows) {
    Grouping g;
    g.keys = {QStringLiteral("NUMFAK")};
    g.sums = {QStringLiteral("WARTOSC"), QStringLiteral("ZAPLATA")};
    g.orderBy = {QStringLiteral("NUMFAK")};
    const RowTable sums = GroupRows(rows, g);
    // MIN(DATA) per invoice number.
    std::map<QString, QDate> earliest;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const fb::Value& d = rows.value(i, QStringLiteral("DATA"));
        if (d.isNull()) continue;
        const QString key = rightTrimmed(rows.value(i, QStringLiteral("NUMFAK")).toString());
        auto [it, added] = earliest.emplace(key, d.toDate());
        if (!added && d.toDate() < it->second) it->second = d.toDate();
    }
    std::vector<BreakdownItem> items;
    for (size_t i = 0; i < sums.rows.size(); ++i) {
        const fb::Value& paid = sums.value(i, QStringLiteral("ZAPLATA"));
        const core::Money value = moneyOf(sums.value(i, QStringLiteral("WARTOSC")));
        const core::Money saldo = value - moneyOf(paid);
        // Open unless debit and credit net out; an item without a credit sum stays.
        if (!paid.isNull() && saldo.isZero()) continue;
        BreakdownItem item;
        item.numfak = rightTrimmed(sums.value(i, QStringLiteral("NUMFAK")).toString());
        const auto d = earliest.find(item.numfak);
        if (d != earliest.end()) item.data = d->second;
        item.saldo = saldo;
        items.push_back(item);
    }
    // By date, no date first (as NULLs sort first); the grouping's order decides ties.
    std::stable_sort(items.begin(), items.end(), [](const BreakdownItem& a, const BreakdownItem& b) {
        if (a.data.isValid() != b.data.isValid()) return !a.data.isValid();
        return a.data < b.data;
    });
    return items;
}

int ComputeBalanceBreakdown(fb::Database& db, fb::Transaction& specTr, const BreakdownRequest& r) {
    // Rows of an earlier computation not yet kept go first, so the removal does not wait on them.
    if (specTr.active()) specTr.rollback();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_PSALDO WHERE KOMPUTER = :K"),
                    {{QStringLiteral("K"), r.session}});
    });
    specTr.start();
    RowTable rows;
    {
        const BreakdownBlock b = BalanceBreakdownBlock(db, specTr, r);
        fb::Query q(db, specTr);
        q.setParamCheck(false);
        q.setSql(b.sql);
        for (int i = 0; i < b.params.size(); ++i)
            q.setParam(i, b.params[i]);
        q.open();
        for (int i = 0; i < q.fieldCount(); ++i)
            rows.columns << q.fieldInfo(i).name.toUpper();
        for (; !q.eof(); q.next()) {
            QList<fb::Value> row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << q.field(i);
            rows.rows.push_back(row);
        }
        q.close();
    }
    const std::vector<BreakdownItem> items = SummariseBreakdown(rows);
    int key = 0;
    for (const BreakdownItem& item : items)
        fb::execute(db, specTr,
                    QStringLiteral("INSERT INTO TEMP_PSALDO (KOMPUTER, KLUCZ, KOD, NUMFAK, DATA, SALDO) "
                                   "VALUES (:KOMPUTER, :KLUCZ, :KOD, :NUMFAK, :DATA, :SALDO)"),
                    {{QStringLiteral("KOMPUTER"), r.session},
                     {QStringLiteral("KLUCZ"), ++key},
                     {QStringLiteral("KOD"), r.kod},
                     {QStringLiteral("NUMFAK"), item.numfak},
                     {QStringLiteral("DATA"), item.data.isValid() ? fb::Value(item.data) : fb::Value()},
                     {QStringLiteral("SALDO"), item.saldo}});
    return key;
}

} // namespace ledger_reports
