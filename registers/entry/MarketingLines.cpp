/*
 * Fills the decree rows above 113 with one supplier's marketing costs, split by customer. Both
 * branches first settle the supplier's groups, let the user narrow them, read the amounts per
 * customer and hand each one to place, which writes the dataset row and its copy in the row values
 * together. Discounts give each customer the next row, while promotions clear the area first and
 * add up amounts of the same customer. Amounts that find no row gather in leftOut_, which each
 * branch empties at its start and finish reports at its end.
 */
#include "registers/entry/MarketingLines.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <optional>
#include <stdexcept>

namespace registers::entry {

namespace {

constexpr int kLastFixedRow = 113;

// The grid stops repainting while the rows are written, whatever ends the work.
class QuietRows {
public:
    // Copying is deleted because a second object would enable the controls once more than they
    // were disabled.
    explicit QuietRows(data::DataSet& ds) : ds_(ds) { ds_.disableControls(); }
    ~QuietRows() { ds_.enableControls(); }
    QuietRows(const QuietRows&) = delete;
    QuietRows& operator=(const QuietRows&) = delete;

private:
    data::DataSet& ds_;
};

// Year first and a two-digit month make text order the same as date order, which the ROKMC range
// in LoadDiscounts relies on.
QString periodText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy.MM"));
}

// "(NAME=:P0 OR NAME=:P1 ...)" with one bound value per choice.
QString anyOf(const QString& column, const QList<int>& values, fb::Params& params) {
    // Only the column name enters the SQL text; the values are bound as V0, V1 and so on, names
    // that must not clash with the caller's own parameters. An empty list would give "()", so
    // callers return before that when nothing was chosen.
    QStringList parts;
    for (int i = 0; i < values.size(); ++i) {
        const QString p = QStringLiteral("V%1").arg(i);
        parts << column + QStringLiteral("=:") + p;
        params.append({p, values[i]});
    }
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

QList<int> groupsOf(fb::Database& db, int type, int supplier) {
    QList<int> out;
    for (const fb::Value& v : fb::readColumn(
             db, QStringLiteral("SELECT KOD FROM SLOW_KART WHERE TYP=:T AND KOD_ADRES=:K ORDER BY KOD"),
             {{QStringLiteral("T"), type}, {QStringLiteral("K"), supplier}}))
        out << static_cast<int>(v.toInt());
    return out;
}

} // namespace

// Two lookups in a row: the customer's card gives the manager's id, and the dictionary gives that
// id's account. The catalogue is asked first because the SELECT would fail on a database without
// the column. Every miss ends in an empty text, on which callers use their fixed 525-090 account.
QString MarketingAccountOf(fb::Database& db, int kod) {
    try {
        if (!fb::Catalogue(db).column(QStringLiteral("KARTOD"), QStringLiteral("KIER_REGIONU"))) return {};
        const auto manager = fb::readRow(db, QStringLiteral("SELECT KIER_REGIONU FROM KARTOD WHERE KOD=:K"),
                                         {{QStringLiteral("K"), kod}});
        if (!manager || manager->at(0).isNull()) return {};
        const QString id = manager->at(0).toString().trimmed();
        if (id.isEmpty()) return {};
        const auto account =
            fb::readRow(db, QStringLiteral("SELECT KONTO FROM SLOW_KART WHERE TYP=13 AND ID=:ID"),
                        {{QStringLiteral("ID"), id}});
        return account && !account->at(0).isNull() ? account->at(0).toString().trimmed() : QString();
    } catch (const std::exception&) {
        // A read that fails leaves the fixed account in place.
        return {};
    }
}

QList<core::Money> SpreadCost(core::Money cost, int count) {
    QList<core::Money> out;
    if (count <= 0) return out;
    // For 100.00 over 3 customers the share is 33.33, the shares sum to 99.99, and the first
    // customer gets 33.34. When the share rounds up, the remainder is negative and the first gets
    // less: 200.00 over 3 gives 66.66, 66.67 and 66.67. Either way the parts add up to the cost
    // exactly.
    const core::Money share = cost.mulDiv(1, count);
    out << share + (cost - share * count);
    for (int i = 1; i < count; ++i)
        out << share;
    return out;
}

// The database, the rows and the row values are held by reference, so they must outlive this
// object.
MarketingLines::MarketingLines(fb::Database& db, data::DataSet& rows, RowValues& values,
                               const QString& period, const QString& year, MarketingDialogs dialogs)
    : db_(db), rows_(rows), values_(values), period_(period), year_(year), dialogs_(std::move(dialogs)) {}

void MarketingLines::Run(int supplier) {
    const int answer = core::interaction().choice(
        QStringLiteral("Twój wybór ? "), QStringLiteral("Jakie dane doczytać ?"),
        {QStringLiteral("&1 Upusty marketingowe"), QStringLiteral("&2 Akcja promocyjna(gazetka)"),
         QStringLiteral("&3 Rezygnacja ")},
        2);
    if (answer == 2) return;
    if (answer == 0) {
        LoadDiscounts(supplier);
    } else if (answer == 1) {
        LoadPromotion(supplier);
    } else {
        rows_.first();
        core::interaction().message(QStringLiteral("Wczytano"));
    }
}

// A single group is taken without asking. Otherwise groupType_ and groupOwner_ must already be set
// by the caller, since the list is queried again from them and not from the groups passed in. An
// empty answer means cancelled or nothing chosen, and callers stop on it.
QList<int> MarketingLines::chooseGroups(const QList<int>& groups, const QString& caption) {
    if (groups.size() == 1) return groups;
    data::DataSet list;
    fb::Transaction tr(db_, fb::ReadOnlyOptions());
    list.setDatabase(&db_, &tr);
    list.setSql(
        QStringLiteral("SELECT KOD AS NR_GRP, KOD_ADRES FROM SLOW_KART WHERE TYP=:T AND KOD_ADRES=:K"));
    QStringList chosen;
    // The list the groups came from, by its type and supplier.
    list.setParam(QStringLiteral("T"), groupType_);
    list.setParam(QStringLiteral("K"), groupOwner_);
    list.open();
    if (!dialogs_.chooseMany || !dialogs_.chooseMany(list, QStringLiteral("NR_GRP"), caption, chosen))
        return {};
    list.close();
    QList<int> out;
    // Choices come back as text; one that does not convert to a group on offer is dropped.
    for (const QString& v : chosen)
        if (const int g = v.trimmed().toInt(); groups.contains(g)) out << g;
    return out;
}

// Scans from the first row for one with LP greater than above. Without addToOwnRow that row is
// overwritten, whoever holds it. With it, rows of other customers are skipped, and a row with
// RO_KO2 0 or this customer's code takes the amount on top of what it holds. A zero amount uses no
// row and counts as placed.
bool MarketingLines::place(int kod, core::Money amount, const QString& account, int above, bool addToOwnRow) {
    if (amount.isZero()) return true;
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        const int lp = static_cast<int>(rows_.value(QStringLiteral("LP")).toInt());
        if (lp <= above) continue;
        const core::Money held = rows_.value(QStringLiteral("KWOTA")).isNull()
                                     ? core::Money()
                                     : rows_.value(QStringLiteral("KWOTA")).toMoney();
        core::Money total = amount;
        if (addToOwnRow) {
            const int owner = static_cast<int>(rows_.value(QStringLiteral("RO_KO2")).toInt());
            if (owner != 0 && owner != kod) continue;
            total = held + amount;
        }
        rows_.edit();
        rows_.setValue(QStringLiteral("KWOTA"), total.toDecimal());
        rows_.setValue(QStringLiteral("KONTO_WN"), account);
        rows_.setValue(QStringLiteral("KONTO_MA"), QString());
        rows_.setValue(QStringLiteral("RO_KO2"), kod);
        rows_.post();
        // The copy by LP has to follow the dataset row, or the two would disagree on the amount.
        // The range check keeps the index inside the array.
        if (lp >= FirstRowNumber && lp <= LastRowNumber) values_[static_cast<size_t>(lp)] = total.toDecimal();
        return true;
    }
    // Callers ignore the false result, so this list is what carries the unplaced amount to the
    // user.
    leftOut_ << QString::number(kod) + u' ' + amount.toString();
    return false;
}

// Blanks the amount, both accounts and the customer, in the dataset and in the row values alike.
// RO_KO2 0 is what marks a row as free for place.
void MarketingLines::clearRowsAbove(int lp) {
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        const int l = static_cast<int>(rows_.value(QStringLiteral("LP")).toInt());
        if (l <= lp) continue;
        rows_.edit();
        rows_.setValue(QStringLiteral("KWOTA"), core::Decimal());
        rows_.setValue(QStringLiteral("KONTO_WN"), QString());
        rows_.setValue(QStringLiteral("KONTO_MA"), QString());
        rows_.setValue(QStringLiteral("RO_KO2"), 0);
        rows_.post();
        if (l >= FirstRowNumber && l <= LastRowNumber) values_[static_cast<size_t>(l)] = core::Decimal();
    }
}

void MarketingLines::finish() {
    rows_.first();
    if (leftOut_.isEmpty()) {
        core::interaction().message(QStringLiteral("Wczytano"));
        return;
    }
    // Amounts that found no row are named, so that none is lost unnoticed.
    core::interaction().message(QStringLiteral("Brak wolnych wierszy powyżej 113 dla kontrahentów "
                                               "(kod kwota):\r") +
                                leftOut_.join(QStringLiteral("\r")));
}

void MarketingLines::LoadDiscounts(int supplier) {
    if (supplier == 0) return;
    leftOut_.clear();
    core::Interaction& ui = core::interaction();
    const QList<int> groups = groupsOf(db_, 100, supplier);
    if (groups.isEmpty()) {
        ui.message(QStringLiteral("Brak danych"));
        return;
    }
    // Swaps the period's order for the date helpers: "2024.03" becomes "032024".
    const QString month = period_.mid(5, 2) + period_.left(4);
    QDate from = core::PeriodFirstDate(month), to = core::PeriodLastDate(month);
    if (!dialogs_.choosePeriod || !dialogs_.choosePeriod(from, to)) return;
    // These two must be set before chooseGroups, which reads its list by them.
    groupType_ = 100;
    groupOwner_ = supplier;
    const QList<int> chosen = chooseGroups(groups, QString());
    if (chosen.isEmpty()) return;

    fb::Params params{{QStringLiteral("ROKMC1"), periodText(from)},
                      {QStringLiteral("ROKMC2"), periodText(to)},
                      {QStringLiteral("RP"), 1}};
    const QString sql = QStringLiteral("SELECT KOD, SUM(PROWIZJA) AS PROWIZJA FROM PROW_MAR "
                                       "WHERE (ROKMC>=:ROKMC1 AND ROKMC<=:ROKMC2) AND RP=:RP AND ") +
                        anyOf(QStringLiteral("NR_GRP"), chosen, params) +
                        QStringLiteral(" AND TYPKODU=2 AND TYP_REKORDU=1 GROUP BY 1 ORDER BY 1");
    // The customers are read completely and the transaction ended before any row is written, as
    // the account lookups below run their own queries.
    QList<std::pair<int, core::Money>> customers;
    fb::inOwnTransaction(
        db_,
        [&](fb::Transaction& tr) {
            fb::Query q(db_, tr);
            q.setSql(sql);
            fb::bind(q, params);
            for (q.open(); !q.eof(); q.next())
                customers.append({static_cast<int>(q.field(0).toInt()),
                                  q.field(1).isNull() ? core::Money() : q.field(1).toMoney()});
            q.close();
        },
        fb::ReadOnlyOptions());

    {
        // The block ends the quiet state before finish, so the grid is live again when the message
        // appears.
        QuietRows quiet(rows_);
        int above = kLastFixedRow - 1;
        for (const auto& [kod, amount] : customers) {
            // The counter starts at 112 and is raised before use, so the first customer looks
            // above 113 and lands on row 114, the second on 115. It moves on for a zero amount
            // too, which leaves that row untouched.
            ++above;
            const QString prefix = MarketingAccountOf(db_, kod);
            place(kod, amount,
                  prefix.isEmpty() ? QStringLiteral("525-090-304") : prefix + QStringLiteral("-304"), above,
                  false);
        }
    }
    finish();
}

void MarketingLines::LoadPromotion(int supplier) {
    if (supplier == 0) return;
    leftOut_.clear();
    core::Interaction& ui = core::interaction();
    QList<int> groups = groupsOf(db_, 10, supplier);
    bool byOwnRows = false;
    if (groups.isEmpty()) {
        // Without groups the supplier may still have promotion rows under its own code; one with
        // an id and a nonzero cost is enough to go on.
        const auto own = fb::readRow(db_,
                                     QStringLiteral("SELECT KOD, ID_AKCJI FROM RABATY WHERE KOD=:KOD AND "
                                                    "CHAR_LENGTH(TRIM(ID_AKCJI))>0 AND KOSZT_PROM<>0 "
                                                    "ORDER BY 2 DESC"),
                                     {{QStringLiteral("KOD"), supplier}});
        byOwnRows = own && own->at(0).toInt() == supplier;
        if (!byOwnRows) {
            ui.message(QStringLiteral("Brak danych "));
            return;
        }
    }
    // The rows of RABATY the promotion is read from: the chosen groups or the supplier's own.
    fb::Params placeParams;
    // The condition and its parameters are built once and serve both the list of promotions and
    // the cost query, so the costs come from the same rows the user chose from.
    QString where;
    if (byOwnRows) {
        where = QStringLiteral("(KOD=:PKOD)");
        placeParams.append({QStringLiteral("PKOD"), supplier});
    } else {
        groupType_ = 10;
        groupOwner_ = supplier;
        const QList<int> chosen = chooseGroups(groups, QString());
        if (chosen.isEmpty()) return;
        where = anyOf(QStringLiteral("NR_GRP"), chosen, placeParams);
    }

    QStringList ids;
    {
        data::DataSet list;
        fb::Transaction tr(db_, fb::ReadOnlyOptions());
        list.setDatabase(&db_, &tr);
        list.setSql(
            QStringLiteral("SELECT ID_AKCJI, OD_DNIA, DO_DNIA, SUM(KOSZT_PROM) AS KOSZT_PROM FROM RABATY "
                           "WHERE ") +
            where + QStringLiteral(" AND CHAR_LENGTH(TRIM(ID_AKCJI))>0 GROUP BY 1,2,3 ORDER BY 2 DESC"));
        data::bind(list, placeParams);
        list.open();
        if (!dialogs_.chooseMany || !dialogs_.chooseMany(list, QStringLiteral("ID_AKCJI"),
                                                         QStringLiteral("Które ID_AKCJI wybierasz ?"), ids))
            return;
        list.close();
    }
    if (ids.isEmpty()) return;

    // Held in an optional so that it can be ended early, before a message or finish.
    std::optional<QuietRows> quiet(std::in_place, rows_);
    // Clearing waits until the choices are made, so cancelling leaves the rows as they were. It is
    // needed because place adds to the amounts it finds, and loading again would otherwise count
    // them twice.
    clearRowsAbove(kLastFixedRow);
    const QString year = period_.left(4);
    QStringList stockTables;
    // For period "2024.03" these are the stock tables of 2024 and 2023. A table name cannot be a
    // bound parameter, so the year passes checkedYear before it enters the SQL text.
    for (const QString& y : {year, QString::number(year.toInt() - 1)}) {
        try {
            stockTables << QStringLiteral("MAGA") + core::checkedYear(db_, y, QStringLiteral("MAGA"));
        } catch (const std::invalid_argument&) {
            // a year without stock documents sold nothing
        }
    }
    for (const QString& rawId : ids) {
        const QString id = rawId.trimmed();
        // A fresh copy for each promotion, so that the ID parameters do not pile up from one round
        // to the next.
        fb::Params costParams = placeParams;
        costParams.append({QStringLiteral("ID"), id});
        const auto costRow =
            fb::readRow(db_,
                        QStringLiteral("SELECT SUM(KOSZT_PROM) AS KOSZT_GAZETKA FROM RABATY WHERE ") + where +
                            QStringLiteral(" AND (ID_AKCJI=:ID)"),
                        costParams);
        const core::Money cost =
            costRow && !costRow->at(0).isNull() ? costRow->at(0).toMoney() : core::Money();
        // A zero cost ends the whole run, not just this promotion; rows placed for earlier ids
        // stay.
        if (cost.isZero()) {
            quiet.reset();
            ui.message(QStringLiteral("Koszt gazetki=0"));
            return;
        }
        QStringList halves;
        for (const QString& t : stockTables)
            halves << QStringLiteral("SELECT DISTINCT KOD FROM ") + t +
                          QStringLiteral(" WHERE (ID_AKCJI=:ID) AND TYPS=1 AND TYPM=1");
        QList<int> customers;
        // The outer DISTINCT counts a customer who bought in both years once, which matters
        // because the number of customers divides the cost.
        if (!halves.isEmpty())
            for (const fb::Value& v : fb::readColumn(db_,
                                                     QStringLiteral("SELECT DISTINCT KOD FROM (") +
                                                         halves.join(QStringLiteral(" UNION ALL ")) + u')',
                                                     {{QStringLiteral("ID"), id}}))
                customers << static_cast<int>(v.toInt());
        if (customers.isEmpty()) {
            ui.message(QStringLiteral("Dla Id_akcji:") + id +
                       QStringLiteral(" nie ma kontrahentów dla ktorych nastąpiła sprzedaż"));
            continue;
        }
        const QList<core::Money> amounts = SpreadCost(cost, static_cast<int>(customers.size()));
        for (int i = 0; i < customers.size(); ++i) {
            const QString prefix = MarketingAccountOf(db_, customers[i]);
            // The lower bound stays at 113 for everyone, as place finds the customer's own row or
            // the next free one. A customer given 33.34 by one promotion and 20.00 by another ends
            // with one row of 53.34.
            place(customers[i], amounts[i],
                  prefix.isEmpty() ? QStringLiteral("525-090-310") : prefix + QStringLiteral("-310"),
                  kLastFixedRow, true);
        }
    }
    quiet.reset();
    finish();
}

} // namespace registers::entry
