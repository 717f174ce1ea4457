/*
 * Takes a semicolon-separated file of order sums into WYKO_LIM and shows from it how much of each
 * customer's credit limit is left. ImportOrders reads the whole file first, then empties and
 * refills the table in one save, looking each code up in KARTOD. LimitLists reads back through its
 * own read-only transaction: showAbsent lists the codes KARTOD lacks, while showLimits runs a
 * procedure for the given day and then selects from P_V_WYKOLIM. Each list shown replaces the one
 * before.
 */
#include "takeover/exchange/CreditLimits.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/PathMapping.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <QFileInfo>

namespace takeover::exchange {

namespace {

const QString kFailed = QStringLiteral("Błąd : Doczytywanie anulowanie !");

core::Decimal at4(const core::Decimal& d) {
    return d.rescaled(kAmountScale);
}

core::Decimal minus4(const core::Decimal& a, const core::Decimal& b) {
    return core::Decimal(at4(a).unscaled() - at4(b).unscaled(), kAmountScale);
}

// A KARTOD column that this installation may lack, read as 0 then.
QString optionalColumn(fb::Catalogue& cat, const char* column) {
    // The alias keeps the field name the same either way: without NR_KONTR the select holds 0 As
    // NR_KONTR, and the later field lookup still finds it.
    const QString c = QString::fromLatin1(column);
    return cat.column(QStringLiteral("KARTOD"), c) ? c : QStringLiteral("0 As ") + c;
}

} // namespace

// Of each line only fields 1 (name), 2 (code) and 4 (sum) count, numbered from zero:
// 1;Sklep;105;x;250 gives code 105, Sklep and 250.0000. One bad line refuses the whole file.
std::optional<std::vector<OrderLine>> ReadOrderLines(const QByteArray& text, int* badLine) {
    std::vector<OrderLine> out;
    const QStringList lines = core::decodeWin1250(text).split(u'\n');
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        QStringList fields = line.split(u';');
        // The split makes an empty last field after a closing semicolon. Dropping it turns
        // 1;A;105;x; into four fields, a bad line, while 1;A;105;x;; keeps five and has an empty
        // sum, read as 0.
        if (line.endsWith(u';')) fields.removeLast();
        const auto bad = [&] {
            if (badLine) *badLine = i + 1;
            return std::nullopt;
        };
        if (fields.size() < 5) return bad();
        bool ok = false;
        const qint64 code = fields.at(2).trimmed().toLongLong(&ok);
        // A code that is no positive number skips its line without refusing the file, unlike an
        // unreadable sum.
        if (!ok || code <= 0) continue;
        const QString sumText = fields.at(4).trimmed();
        core::Decimal sum(0, kAmountScale);
        if (!sumText.isEmpty()) {
            const std::optional<core::Decimal> d = core::Decimal::parse(sumText);
            if (!d) return bad();
            sum = at4(*d);
        }
        out.push_back({code, fields.at(1).trimmed(), sum});
    }
    return out;
}

core::Decimal LimitLeft(const core::Decimal& limit, const core::Decimal& balance,
                        const core::Decimal& orders) {
    // Goes below zero once balance and orders exceed the limit: 1000 - 300 - 250.5 leaves 449.5,
    // but 1000 - 900 - 250.5 leaves -150.5.
    return minus4(minus4(limit, balance), orders);
}

core::Decimal LimitLeftPercent(const core::Decimal& left, const core::Decimal& limit) {
    const std::int64_t l = at4(limit).unscaled();
    if (l == 0) return core::Decimal(0, kAmountScale);
    // left / limit * 100 at four decimals.
    return core::Decimal(core::divRoundHalfAway(__int128(at4(left).unscaled()) * 100 * 10000, l),
                         kAmountScale);
}

bool ImportOrders(core::TdmZapis& zapis, const QString& storedFile, const TakeInProgress& progress) {
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć import "))) return false;
    const QString name = storedFile.trimmed();
    const std::optional<QString> path = name.isEmpty() ? std::nullopt : core::MapStoredPath(name);
    QFile f(path.value_or(QString()));
    if (!path || !QFileInfo(*path).isFile() || !f.open(QIODevice::ReadOnly)) {
        core::interaction().message(QStringLiteral("Nie ma zbioru:") + name);
        return false;
    }
    // Read and checked in full before the save starts, so a bad file leaves the present list
    // untouched.
    const std::optional<std::vector<OrderLine>> lines = ReadOrderLines(f.readAll());
    if (!lines) {
        core::interaction().message(kFailed);
        return false;
    }
    core::SaveOptions options;
    options.report = [](const std::exception&) { core::interaction().message(kFailed); };
    core::Save save(zapis, options);
    const bool committed = save.run([&] {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // In the same transaction as the inserts: a failure at a later line brings the old list
        // back.
        fb::execute(db, tr, QStringLiteral("DELETE FROM WYKO_LIM"));
        fb::Catalogue cat(db, tr);
        fb::Query find(db, tr);
        find.setSql(QStringLiteral("select KOD,") + optionalColumn(cat, "NR_KONTR") +
                    QStringLiteral(",NAZWA,LIMIT_NAL,") + optionalColumn(cat, "LIM_WNIOSK") + u',' +
                    optionalColumn(cat, "LIM_UBEZP") +
                    QStringLiteral(",GRUPA,SALDO_KTH from KARTOD WHERE KOD=:KOD"));
        fb::Query insert(db, tr);
        insert.setSql(QStringLiteral(
            "INSERT INTO "
            "WYKO_LIM(KOD,NR_KONTR,NAZWA,GRUPA,SUMA_ZAM,LIMIT_NAL,LIM_WNIOSK,LIM_UBEZP,LIM_DOWYKO,"
            "PROCENT,WSK,SALDO_KTH,UWAGI) VALUES "
            "(:KOD,:NR_KONTR,:NAZWA,:GRUPA,:SUMA_ZAM,:LIMIT_NAL,:LIM_WNIOSK,"
            ":LIM_UBEZP,:LIM_DOWYKO,:PROCENT,:WSK,:SALDO_KTH,:UWAGI)"));
        // Counted inside the body, so a repeated attempt starts again from the first line.
        int done = 0;
        for (const OrderLine& line : *lines) {
            if (progress.row)
                progress.row(QString::number(line.code), ++done, static_cast<int>(lines->size()));
            core::interaction().processEvents();
            find.close();
            fb::bind(find, {{QStringLiteral("KOD"), line.code}});
            find.open();
            const bool known = !find.eof();
            // For a code KARTOD lacks every amount is 0: an order sum of 250 then gives LIM_DOWYKO
            // -250, PROCENT 0 and WSK 1, the mark showAbsent selects by.
            const auto amount = [&](const char* n) {
                return known ? at4(find.field(QLatin1String(n)).toDecimal()) : core::Decimal(0, kAmountScale);
            };
            const core::Decimal limit = amount("LIMIT_NAL");
            const core::Decimal balance = amount("SALDO_KTH");
            const core::Decimal left = LimitLeft(limit, balance, line.sum);
            const fb::Params p{
                {QStringLiteral("KOD"), line.code},
                {QStringLiteral("NR_KONTR"), known ? find.field(QStringLiteral("NR_KONTR")).toInt() : 0},
                {QStringLiteral("NAZWA"), known ? find.field(QStringLiteral("NAZWA")).toString() : line.name},
                {QStringLiteral("GRUPA"), known ? find.field(QStringLiteral("GRUPA")).toString() : QString()},
                {QStringLiteral("SUMA_ZAM"), line.sum},
                {QStringLiteral("LIMIT_NAL"), limit},
                {QStringLiteral("LIM_WNIOSK"), amount("LIM_WNIOSK")},
                {QStringLiteral("LIM_UBEZP"), amount("LIM_UBEZP")},
                {QStringLiteral("LIM_DOWYKO"), left},
                {QStringLiteral("PROCENT"), LimitLeftPercent(left, limit)},
                {QStringLiteral("WSK"), known ? 0 : 1},
                {QStringLiteral("SALDO_KTH"), balance},
                {QStringLiteral("UWAGI"), known ? QString() : QStringLiteral("Brak w kartotece")}};
            // Closed only now, since the parameters above read from its current row.
            find.close();
            fb::bind(insert, p);
            insert.execute();
        }
    });
    if (!committed) return false;
    if (progress.done) progress.done(QString());
    core::interaction().message(QStringLiteral("Doczytano"));
    return true;
}

LimitLists::LimitLists(core::TdmBazaFB& dm)
    : dm_(dm), tr_(std::make_unique<fb::Transaction>(dm.IBDatabaseZORV(), fb::ReadOnlyOptions())),
      rows_(std::make_unique<data::DataSet>()) {}

LimitLists::~LimitLists() {
    rows_->close();
    if (tr_->active()) tr_->rollback();
}

namespace {

// A new transaction also sees what was committed before it began; the old rows are closed first
// because they read through the transaction that ends here.
void restart(fb::Database& db, fb::Transaction& tr, data::DataSet& ds) {
    ds.close();
    if (tr.active()) tr.rollback();
    tr.start();
    ds.setDatabase(&db, &tr);
}

} // namespace

void LimitLists::showAbsent() {
    mode_ = 1;
    restart(dm_.IBDatabaseZORV(), *tr_, *rows_);
    rows_->setSql(QStringList{QStringLiteral("Select KOD,NR_KONTR,NAZWA,SUMA_ZAM FROM WYKO_LIM WHERE WSK=1"),
                              QStringLiteral("ORDER BY KOD")});
    rows_->open();
}

// False means only that the typed condition was refused; after a database error the answer is
// still true, with an empty list and the message shown.
bool LimitLists::showLimits(const QDate& day, const CustomerChoice& choice, const QString& condition) {
    mode_ = 2;
    fb::Database& db = dm_.IBDatabaseZORV();
    restart(db, *tr_, *rows_);
    rows_->close();
    // The customer choice, its codes bound as whole numbers.
    QString chosen;
    fb::Params params;
    switch (choice.kind) {
    case CustomerChoice::Kind::Chosen: {
        // Two codes give KOD=:K0 OR KOD=:K1; no codes give 1=0, because an empty filter would list
        // all customers.
        QStringList parts;
        for (int i = 0; i < choice.codes.size(); ++i) {
            const QString n = QStringLiteral("K") + QString::number(i);
            parts << QStringLiteral("KOD=:") + n;
            params.append({n, choice.codes.at(i)});
        }
        chosen = parts.isEmpty() ? QStringLiteral("1=0") : parts.join(QStringLiteral(" OR "));
        break;
    }
    case CustomerChoice::Kind::Range:
        chosen = QStringLiteral("KOD>=:ODKOD AND KOD<=:DOKOD");
        params.append({{QStringLiteral("ODKOD"), choice.from}, {QStringLiteral("DOKOD"), choice.to}});
        break;
    case CustomerChoice::Kind::All:
        break;
    }
    const QString typed = condition.trimmed();
    // Both parts are bracketed before AND joins them, otherwise the AND would bind only to the
    // last code of the OR chain. The line break closes a trailing -- comment in the typed text.
    QString filter;
    if (!chosen.isEmpty() && !typed.isEmpty())
        filter = u'(' + chosen + QStringLiteral(") AND (") + typed + QStringLiteral("\n)");
    else if (!chosen.isEmpty())
        filter = chosen;
    else if (!typed.isEmpty())
        filter = u'(' + typed + QStringLiteral("\n)");
    const QString sql =
        QStringLiteral(
            "Select KOD,NR_KONTR,NAZWA,SALDO,SUMA_ZAM,LIMIT_NAL,LIM_WNIOSK,LIM_UBEZP,LIM_DOWYKO,PROCENT"
            " FROM P_V_WYKOLIM ") +
        (filter.isEmpty() ? QString() : QStringLiteral("WHERE ") + filter + u' ') +
        QStringLiteral("ORDER BY KOD");
    const QString operation = QStringLiteral("WYKO_LIM");
    if (!typed.isEmpty() && core::RefusedTypedCondition(dm_, operation, sql, typed)) return false;
    if (!typed.isEmpty()) {
        core::LogStatementToRead(dm_, operation, sql);
    }
    // The balances of the day, computed by the installation's own procedure.
    try {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr, QStringLiteral("EXECUTE PROCEDURE P_UPDATE_WYKOLIM(:D1)"),
                        {{QStringLiteral("D1"), day}});
        });
    } catch (const fb::Error& e) {
        core::interaction().message(core::ErrorText(e));
        return true;
    }
    rows_->setSql(sql);
    data::bind(*rows_, params);
    try {
        rows_->open();
    } catch (const fb::Error& e) {
        // The list stays empty; the server's refusal of a typed condition is told.
        rows_->close();
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
    }
    return true;
}

// Follows the last list asked for, even if it could not be opened.
QString LimitLists::title() const {
    return mode_ == 1 ? QStringLiteral("Kontrahenci, których nie ma w kartotece")
                      : QStringLiteral("Wykorzystanie limitów kredytowych");
}

} // namespace takeover::exchange
