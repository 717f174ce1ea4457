/*
 * Turns the chosen page, balance and filter into a query on the year's P_FKOBROTY procedure and
 * opens the list with it. The statement builders all end in select, which adds the balance
 * condition, the grouping, the order and the periods; the loading and filter methods hand the
 * result to open. Each filter starts from scratch, so it replaces the previous one instead of
 * narrowing it. RunDefinition goes another way: a stored definition brings its own statement, and
 * the page and balance members play no part. Search and Sums work on whatever list is open.
 */
#include "ledger_reports/browsers/TurnoverBrowser.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/writer/dFBDane.h"

#include <QHash>

namespace ledger_reports {

namespace {

const QString kAnalyticSelect =
    QStringLiteral("SELECT KONTO,NAZWA,SALDO_WN,SALDO_MA,KWOTA_WN,KWOTA_MA,OBROTY_WN,OBROTY_MA,BO_WN,BO_MA ");
// K_SYNT is selected twice, so NAZWA holds the account number until showChartNames changes the
// text shown. The other aliases repeat the analytic column names, which lets Sums read either page
// by the same names.
const QString kSyntheticSelect = QStringLiteral(
    "SELECT K_SYNT As KONTO,K_SYNT AS NAZWA,Sum(SALDO_WN) As Saldo_Wn, Sum(SALDO_MA) As Saldo_Ma, "
    "Sum(KWOTA_WN) As KWOTA_WN,Sum(KWOTA_MA) As KWOTA_MA, Sum(OBROTY_WN) As OBROTY_WN,Sum(OBROTY_MA) As "
    "OBROTY_MA,Sum(BO_WN) As BO_WN,Sum(BO_MA) As BO_MA ");

// Chosen values go one parameter each, in lists the server takes (at most
// 1500 values in one IN).
constexpr int kValuesPerList = 1000;

QString wildcards(QString mask, bool plusToo) {
    // With plusToo set, "20?-+" becomes "20_-_"; without it the plus stays as typed. A "%" in the
    // mask passes through and keeps its LIKE meaning.
    mask.replace(u'?', u'_');
    if (plusToo) mask.replace(u'+', u'_');
    return mask;
}

// The synthetic account's own name from the chart, looked up once per account.
void showChartNames(data::Field& name) {
    // The handler outlives this function, so it shares ownership of the cache. Each call starts an
    // empty cache.
    auto names = std::make_shared<QHash<QString, QString>>();
    name.onGetText = [names](const fb::Value& v) {
        const QString account = v.toString().trimmed();
        auto it = names->find(account);
        if (it == names->end()) it = names->insert(account, core::AccountName(account));
        return *it;
    };
}

} // namespace

const QStringList& TurnoverSumsRows() {
    // The order must match the column pairs in Sums, because row i here labels wn[i] and ma[i]
    // there.
    static const QStringList rows = {
        QStringLiteral("Bilans otwarcia   "), QStringLiteral("Obroty od pocz. roku"),
        QStringLiteral("Obroty w miesiacu "), QStringLiteral("Stan na koniec M-CA")};
    return rows;
}

TurnoverBrowser::TurnoverBrowser(fb::Database& db)
    : list_(db), year_(core::checkedYear(db, core::GetActiveYear())),
      firstPeriod_(core::dmFBDane().FiscalYearStartPeriod()) {}

QString TurnoverBrowser::balanceCondition() const {
    switch (balance) {
    case BalanceChoice::Balance:
        return QStringLiteral("TYP<>'P'");
    case BalanceChoice::OffBalance:
        return QStringLiteral("TYP='P'");
    case BalanceChoice::All:
        break;
    }
    // An empty condition tells select to add no balance term.
    return {};
}

// PMASKA has to be bound exactly once: here by default, or by the caller in extra when withMask is
// true.
BrowserStatement TurnoverBrowser::select(const QString& term, const fb::Params& extra, bool withMask) const {
    const bool synthetic = page == TurnoverPage::Synthetic;
    BrowserStatement s;
    s.sql = (synthetic ? kSyntheticSelect : kAnalyticSelect) + QStringLiteral("FROM P_FKOBROTY") + year_ +
            QStringLiteral("(:PROKMC,:PROKMC1,:PMASKA)");
    const QString b = balanceCondition();
    // The balance condition gets its parentheses here, but a term must bring its own. AND binds
    // tighter than OR, so a bare "a OR b" would let rows matching b past the balance choice.
    QString where;
    if (term.isEmpty())
        where = b;
    else if (b.isEmpty())
        where = term;
    else
        where = u'(' + b + QStringLiteral(") and ") + term;
    if (!where.isEmpty()) s.sql += QStringLiteral(" WHERE ") + where;
    // WHERE acts before GROUP BY, so on the synthetic page a term picks the procedure rows that go
    // into the sums, not finished sums.
    s.sql +=
        synthetic ? QStringLiteral(" GROUP BY K_SYNT ORDER BY K_SYNT") : QStringLiteral(" ORDER BY KONTO");
    s.params = {{QStringLiteral("PROKMC"), core::ActivePeriod()}, {QStringLiteral("PROKMC1"), firstPeriod_}};
    if (!withMask) s.params.append({QStringLiteral("PMASKA"), QString()});
    s.params += extra;
    return s;
}

BrowserStatement TurnoverBrowser::LoadStatement() const {
    return select({}, {});
}

BrowserStatement TurnoverBrowser::RangeStatement(const QString& from, const QString& to) const {
    // An empty lower bound drops the whole range, even when an upper bound is given.
    if (from.trimmed().isEmpty()) return select({}, {});
    // The suffix stretches the upper bound over sub-accounts. On the analytic page a range of 201
    // to 203 ends at "203X", which takes in 203-5 because digits sort before X; on the synthetic
    // page it ends at "2039".
    const QString top = page == TurnoverPage::Synthetic ? QStringLiteral("9") : QStringLiteral("X");
    return select(
        QStringLiteral("(KONTO>=:OD_KONTA and KONTO<=:DO_KONTA)"),
        {{QStringLiteral("OD_KONTA"), from.trimmed()}, {QStringLiteral("DO_KONTA"), to.trimmed() + top}});
}

std::optional<BrowserStatement> TurnoverBrowser::MaskStatement(const QString& mask) const {
    const QString typed = mask.trimmed();
    if (typed.isEmpty()) return std::nullopt;
    // No "%" is added here, so "20?" becomes "20_" and matches exactly three characters. The
    // analytic mask below does get one: "201-?" becomes "201-_%".
    if (page == TurnoverPage::Synthetic)
        return select(QStringLiteral("( KONTO LIKE :MASKA)"),
                      {{QStringLiteral("MASKA"), wildcards(typed, false)}});
    // The procedure filters the analytic accounts itself, sub-accounts included.
    return select({}, {{QStringLiteral("PMASKA"), wildcards(typed, true) + u'%'}}, true);
}

BrowserStatement TurnoverBrowser::ExpressionStatement(const QString& first, const QString& second) const {
    // The two parts are joined with nothing between them, so "KWOTA_WN>" and "100" become
    // "KWOTA_WN>100".
    const QString expression = (first.trimmed() + second.trimmed()).trimmed();
    if (expression.isEmpty()) return select({}, {});
    return select(u'(' + wildcards(expression, false) + u')', {});
}

std::optional<BrowserStatement> TurnoverBrowser::TickedStatement(const QStringList& accounts) const {
    if (accounts.isEmpty()) return std::nullopt;
    const QString column =
        page == TurnoverPage::Synthetic ? QStringLiteral("k_Synt") : QStringLiteral("konto");
    QStringList lists;
    fb::Params values;
    // Numbering runs on across the lists, which keeps parameter names unique. For 2500 accounts
    // there are three lists, K0 to K999, K1000 to K1999 and K2000 to K2499, joined by OR.
    for (int at = 0; at < accounts.size(); at += kValuesPerList) {
        QStringList names;
        for (int i = at; i < std::min<int>(accounts.size(), at + kValuesPerList); ++i) {
            const QString name = QStringLiteral("K%1").arg(i);
            names << u':' + name;
            values.append({name, accounts.at(i).trimmed()});
        }
        lists << column + QStringLiteral(" IN (") + names.join(u',') + u')';
    }
    return select(u'(' + lists.join(QStringLiteral(" OR ")) + u')', values);
}

bool TurnoverBrowser::open(const BrowserStatement& s, const QString& typedOperation) {
    if (!list_.Open(s.sql, s.params, typedOperation)) return false;
    data::DataSet& ds = list_.dataSet();
    if (data::Field* name = ds.findField(QStringLiteral("NAZWA"))) {
        name->displayWidth = 20;
        if (page == TurnoverPage::Synthetic) {
            showChartNames(*name);
        }
    }
    return true;
}

bool TurnoverBrowser::Load() {
    return open(LoadStatement());
}

bool TurnoverBrowser::FilterRange(const QString& from, const QString& to) {
    return open(RangeStatement(from, to));
}

bool TurnoverBrowser::FilterMask(const QString& mask) {
    const auto s = MaskStatement(mask);
    // The refusal comes before anything is opened, so the current list stays in place.
    if (!s) {
        core::interaction().message(QStringLiteral("Nie wybrano żadnego konta"));
        return false;
    }
    return open(*s);
}

bool TurnoverBrowser::FilterExpression(const QString& first, const QString& second) {
    // The operation name is passed only when there is an expression; blank input gives the plain
    // loading statement and opens like one.
    const bool typed = !(first.trimmed() + second.trimmed()).isEmpty();
    return open(ExpressionStatement(first, second), typed ? QStringLiteral("KARTOTEKA SQL") : QString());
}

bool TurnoverBrowser::FilterTicked(const QStringList& accounts) {
    const auto s = TickedStatement(accounts);
    if (!s) {
        core::interaction().message(QStringLiteral("Nie wybrano KONT"));
        return false;
    }
    return open(*s);
}

bool TurnoverBrowser::FilterNone() {
    return open(LoadStatement());
}

bool TurnoverBrowser::RunDefinition(const TurnoverDefinition& def) {
    if (!RunTurnoverDefinition(list_, def)) return false;
    // The definition's own kind decides here, not the page member, since a synthetic definition
    // can run while the analytic page is chosen.
    if (def.rodzaj == u"S")
        if (data::Field* name = list_.dataSet().findField(QStringLiteral("NAZWA"))) {
            showChartNames(*name);
        }
    return true;
}

bool TurnoverBrowser::Search(const QString& text) {
    // isDigit also accepts digits of other scripts, so the second test limits the first character
    // to 0 to 9.
    if (text.isEmpty() || !text.at(0).isDigit() || text.at(0).unicode() > '9') return false;
    data::DataSet& ds = list_.dataSet();
    if (!ds.active()) return false;
    data::LocateOptions o;
    o.partialKey = true;
    return ds.locate(QStringLiteral("KONTO"), {fb::Value(text)}, o);
}

TurnoverSums TurnoverBrowser::Sums() {
    TurnoverSums sums;
    data::DataSet& ds = list_.dataSet();
    if (!ds.active()) return sums;
    static const std::array<std::pair<const char*, const char*>, 4> columns = {
        {{"BO_WN", "BO_MA"}, {"OBROTY_WN", "OBROTY_MA"}, {"KWOTA_WN", "KWOTA_MA"}, {"SALDO_WN", "SALDO_MA"}}};
    // All rows must be fetched first, because the loop only goes up to fetchedCount and would
    // otherwise add up just the part already read.
    ds.fetchAll();
    for (int row = 0; row < ds.fetchedCount(); ++row)
        for (size_t i = 0; i < columns.size(); ++i) {
            const fb::Value& wn = ds.valueAt(row, ds.fieldIndex(QString::fromLatin1(columns[i].first)));
            const fb::Value& ma = ds.valueAt(row, ds.fieldIndex(QString::fromLatin1(columns[i].second)));
            // Null amounts are skipped, so amounts of 100, null and 50 add up to 150. With no open
            // list the sums stay as initialised.
            if (!wn.isNull()) sums.wn[i] += wn.toMoney();
            if (!ma.isNull()) sums.ma[i] += ma.toMoney();
        }
    return sums;
}

QString TurnoverBrowser::DefaultTitle() {
    // The month and year are read at the time of the call, not taken from the list that is open.
    return QStringLiteral("Zestawienie  sald i obrotów za miesiąc ") +
           core::MonthName(core::ActiveMonthNumber()) + u' ' + core::ActivePeriod().left(4);
}

} // namespace ledger_reports
