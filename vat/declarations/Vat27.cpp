/*
 * Fills the two VAT-27 work tables from the sales registers and reads them back for printing.
 * ComputeVat27 takes the lock, sums the amounts per buyer, lets LayOutVat27 arrange them in full
 * sets and writes the rows, all in one transaction. ReadVat27FormData later reads those tables set
 * by set, so the computation has to be committed before the form is read. The remaining functions
 * format the period and keep the signing person's data in the global parameters.
 */
#include "vat/declarations/Vat27.h"

#include "core/params/Param.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <algorithm>

namespace vat::declarations {

namespace {

const QString kSection = QStringLiteral("VAT27");

// Row 19 is the last on the first page and row 20 the first on the second, so a set splits into 19
// and 11 goods rows.
int strOf(int lp) {
    return lp >= kFirstRowOfPageTwo ? 2 : 1;
}

// Needs at least one register: with none, the condition would end in empty parentheses and the SQL
// would be invalid, which is why ComputeVat27 skips the call in that case. Two registers give
// "M.REJ=:R0 OR M.REJ=:R1", with the numbers bound as parameters. Both ends of the period are
// included.
std::vector<Vat27Buyer> readBuyers(fb::Database& db, fb::Transaction& tr, const Vat27Request& r) {
    const QString date = r.byPopDate ? QStringLiteral("M.DATA_POP") : QStringLiteral("M.DATA_FAKTURY");
    QStringList chosen;
    fb::Params params = {{QStringLiteral("D1"), r.from}, {QStringLiteral("D2"), r.to}};
    for (size_t i = 0; i < r.registers.size(); ++i) {
        const QString name = QStringLiteral("R%1").arg(i);
        chosen << QStringLiteral("M.REJ=:") + name;
        params.append({name, r.registers[i]});
    }
    // The amount is what the buyer owes the tax on: the reverse-charge column, not the row's whole net.
    fb::Query q(db, tr);
    q.setSql(
        QStringLiteral("SELECT M.KOD, SUM(M.WAR_NP) AS WARTOSC FROM REJSPRZ M WHERE (M.ROBR=2 OR M.ROBR=8) "
                       "AND ") +
        date + QStringLiteral(">=:D1 AND ") + date + QStringLiteral("<=:D2 AND (") +
        chosen.join(QStringLiteral(" OR ")) + QStringLiteral(") AND M.WAR_NP<>0 GROUP BY 1 ORDER BY 1"));
    fb::bind(q, params);
    std::vector<Vat27Buyer> out;
    for (q.open(); !q.eof(); q.next()) {
        const core::Money value = q.field(1).toMoney();
        // The query drops single rows with a zero amount, but a buyer's rows can still cancel out,
        // as 100.00 and -100.00 do. Such a buyer is left out here, after the sum.
        if (!value.isZero()) out.push_back({static_cast<int>(q.field(0).toInt()), value});
    }
    q.close();
    return out;
}

// Serves both tables, which have the same columns. The table name is joined into the SQL because a
// name cannot be a bound parameter.
void insertRow(fb::Database& db, fb::Transaction& tr, const QString& table, const Vat27Row& row) {
    fb::execute(db, tr,
                QStringLiteral("INSERT INTO ") + table +
                    QStringLiteral("(LP,KOD,WARTOSC,STR,ZESTAW) VALUES(:LP,:KOD,:WARTOSC,:STR,:ZESTAW)"),
                {{QStringLiteral("LP"), row.lp},
                 {QStringLiteral("KOD"), row.kod},
                 {QStringLiteral("WARTOSC"), row.value},
                 {QStringLiteral("STR"), row.str},
                 {QStringLiteral("ZESTAW"), row.set}});
}

} // namespace

Vat27Layout LayOutVat27(const std::vector<Vat27Buyer>& goods, const std::vector<Vat27Buyer>& services) {
    Vat27Layout out;
    std::vector<Vat27Buyer> written;
    // Buyers without a code are removed before the sets are counted, so they leave no gaps between
    // the rows and cannot cause an extra set.
    for (const Vat27Buyer& b : goods)
        if (b.kod > 0) written.push_back(b);
    // Division rounded up: 30 buyers give (30 + 29) / 30 = 1 set, 31 give 2, and none give 0.
    const int goodsSets = static_cast<int>((written.size() + kGoodsRowsPerSet - 1) / kGoodsRowsPerSet);
    const int serviceSets = static_cast<int>((services.size() + kServiceRowsPerSet - 1) / kServiceRowsPerSet);
    out.sets = std::max(goodsSets, serviceSets);
    for (int set = 1; set <= out.sets; ++set) {
        for (int lp = 1; lp <= kGoodsRowsPerSet; ++lp) {
            // Position of the row in the whole list, counted from 0: row 1 of set 2 is 1 * 30 + 1
            // - 1 = 30, the 31st buyer. Past the end of the list the row keeps code 0 and no value
            // and only fills up the set.
            const size_t i = static_cast<size_t>((set - 1) * kGoodsRowsPerSet + lp - 1);
            Vat27Row row{set, lp, 0, strOf(lp), {}};
            if (i < written.size()) {
                row.kod = written[i].kod;
                row.value = written[i].value;
            }
            out.goods.push_back(row);
        }
        for (int lp = 1; lp <= kServiceRowsPerSet; ++lp) {
            const size_t i = static_cast<size_t>((set - 1) * kServiceRowsPerSet + lp - 1);
            Vat27Row row{set, lp, 0, 1, {}};
            if (i < services.size()) {
                row.kod = services[i].kod;
                row.value = services[i].value;
            }
            out.services.push_back(row);
        }
    }
    return out;
}

Vat27Result ComputeVat27(fb::Database& db, const Vat27Request& r) {
    Vat27Result result;
    fb::Transaction tr(db, NoWaitOptions());
    tr.start();
    // The lock is taken before anything is read or deleted. It is requested on TEMP_VAT27 only and
    // stands for TEMP_VAT27B too, so code that writes either table has to take this same lock
    // first.
    if (!LockWorkTable(db, tr, QStringLiteral("TEMP_VAT27"))) {
        tr.rollback();
        result.outcome = Outcome::Busy;
        return result;
    }
    const std::vector<Vat27Buyer> buyers =
        r.registers.empty() ? std::vector<Vat27Buyer>{} : readBuyers(db, tr, r);
    fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_VAT27"));
    fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_VAT27B"));
    // No service entries are passed, so TEMP_VAT27B receives filler rows only. With 31 coded
    // buyers there are 2 sets: 60 rows in TEMP_VAT27 and 20 in TEMP_VAT27B.
    const Vat27Layout layout = LayOutVat27(buyers);
    for (const Vat27Row& row : layout.goods)
        insertRow(db, tr, QStringLiteral("TEMP_VAT27"), row);
    for (const Vat27Row& row : layout.services)
        insertRow(db, tr, QStringLiteral("TEMP_VAT27B"), row);
    tr.commit();
    result.sets = layout.sets;
    if (buyers.empty()) result.outcome = Outcome::NoData;
    return result;
}

QString NoDataText() {
    return QStringLiteral("Brak danych do wydruku");
}

QString TablesMadeText() {
    return QStringLiteral("Utworzone tabele: TEMP_VAT27 i TEMP_VAT27B");
}

Vat27Person ReadVat27Person() {
    auto read = [](const QString& name) {
        QVariant v;
        core::ParamStore().ReadGlobalValue(name, kSection, QString(), core::KindString, v);
        return v.toString();
    };
    // The values are listed in the order of the fields of Vat27Person; reordering that struct
    // would silently swap them.
    return {read(QStringLiteral("IMIE")), read(QStringLiteral("NAZWISKO")), read(QStringLiteral("TELEFON")),
            read(QStringLiteral("U_SKARBOWY"))};
}

void WriteVat27Person(const Vat27Person& p) {
    auto write = [](const QString& name, const QString& value) {
        core::ParamStore().WriteGlobalValue(name, kSection, value, core::KindString);
    };
    write(QStringLiteral("IMIE"), p.imie);
    write(QStringLiteral("NAZWISKO"), p.nazwisko);
    write(QStringLiteral("TELEFON"), p.telefon);
    write(QStringLiteral("U_SKARBOWY"), p.urzad);
}

// Empty for a quarterly form and for a period that spans more than one calendar month.
QString Vat27Month(const Vat27FormRequest& r) {
    if (r.quarterly) return {};
    if (r.from.year() != r.to.year() || r.from.month() != r.to.month()) return {};
    return QStringLiteral("%1").arg(r.from.month(), 2, 10, QLatin1Char('0'));
}

// Derived from the start date alone: May gives (5 - 1) / 3 + 1 = 2, printed as "02".
QString Vat27Quarter(const Vat27FormRequest& r) {
    if (!r.quarterly) return {};
    return QStringLiteral("%1").arg((r.from.month() - 1) / 3 + 1, 2, 10, QLatin1Char('0'));
}

// Rows and totals are read in one read-only transaction. The number of sets comes from the
// request, not from the tables.
Vat27FormData ReadVat27FormData(fb::Database& db, const Vat27FormRequest& r) {
    Vat27FormData d;
    d.request = r;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            // Field 1, the buyer's code, is selected but not copied; the printed row needs only
            // the number, name, NIP and amount.
            auto rows = [&](const QString& sql, int set, std::vector<Vat27FormRow>& out) {
                fb::Query q(db, tr);
                q.setSql(sql);
                q.setParam(QStringLiteral("ZESTAW"), set);
                for (q.open(); !q.eof(); q.next())
                    out.push_back({static_cast<int>(q.field(0).toInt()), q.field(2).toString().trimmed(),
                                   q.field(3).toString().trimmed(), q.field(4).toMoney()});
                q.close();
            };
            // The LEFT JOIN keeps filler rows, whose code 0 need not exist in KARTOD. An inner
            // join could drop them, and the pages would lose their fixed number of rows.
            const QString goods =
                QStringLiteral("SELECT T.LP,T.KOD,K.NAZWA,K.NIP,T.WARTOSC FROM TEMP_VAT27 T LEFT "
                               "JOIN KARTOD K ON T.KOD=K.KOD WHERE ZESTAW=:ZESTAW AND STR=");
            for (int set = 1; set <= r.sets; ++set) {
                Vat27FormSet s;
                rows(goods + QStringLiteral("1 ORDER BY 1"), set, s.page1);
                rows(goods + QStringLiteral("2 ORDER BY 1"), set, s.page2);
                rows(QStringLiteral(
                         "SELECT T.LP,T.KOD,K.NAZWA,K.NIP,T.WARTOSC FROM TEMP_VAT27B T LEFT JOIN KARTOD "
                         "K ON T.KOD=K.KOD WHERE ZESTAW=:ZESTAW ORDER BY 1"),
                     set, s.services);
                d.sets.push_back(std::move(s));
            }
            // There is no condition on ZESTAW, so both sums cover all sets together.
            const auto goodsTotal =
                fb::readRow(db, tr, QStringLiteral("SELECT SUM(WARTOSC) FROM TEMP_VAT27"));
            const auto servicesTotal =
                fb::readRow(db, tr, QStringLiteral("SELECT SUM(WARTOSC) FROM TEMP_VAT27B"));
            if (goodsTotal) d.goodsTotal = (*goodsTotal)[0].toMoney();
            if (servicesTotal) d.servicesTotal = (*servicesTotal)[0].toMoney();
        },
        fb::ReadOnlyOptions());
    return d;
}

} // namespace vat::declarations
