/*
 * Serialises computations on the shared work tables through a locked PARAMETRY row, and reads the
 * register choice of a declaration window. A computation opens its transaction with NoWaitOptions,
 * calls LockWorkTable before it touches the work table, and shows BusyText when that returns
 * false. The lock lasts until the transaction ends, so emptying and refilling belong in that same
 * transaction. RegisterList is opened with a condition, such as the two built at the end, and
 * turns the picked keys back into registers with their kinds.
 */
#include "vat/declarations/WorkTables.h"

#include "base/types/DateText.h"
#include "core/lookups/RegisterType.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QSet>

namespace vat::declarations {

namespace {

const QString kLockWhere = QStringLiteral(" WHERE LOKALIZACJA=:LOK AND SEKCJA=:SEK AND NAZWA=:NAZ");

fb::Params lockKey(const QString& table) {
    return {{QStringLiteral("LOK"), QStringLiteral("GLOBAL")},
            {QStringLiteral("SEK"), QStringLiteral("DEKLARACJE_VAT")},
            {QStringLiteral("NAZ"), table}};
}

// The result is dropped unread: the calls below are made for the row locks of WITH LOCK, which
// stay with the transaction after the query is closed.
void select(fb::Database& db, fb::Transaction& tr, const QString& sql, const fb::Params& params) {
    fb::Query q(db, tr);
    q.setSql(sql);
    fb::bind(q, params);
    q.open();
    q.close();
}

bool isLockConflict(const fb::Error& e) {
    return e.category() == fb::ErrorCategory::LockConflict || e.isUpdateConflict() || e.isLockTimeout();
}

} // namespace

QString BusyText() {
    return QStringLiteral("Ta deklaracja jest właśnie liczona na innym stanowisku.\n"
                          "Spróbuj ponownie, gdy tamte obliczenia się skończą.");
}

fb::TransactionOptions NoWaitOptions() {
    fb::TransactionOptions o;
    o.wait = false;
    return o;
}

bool LockWorkTable(fb::Database& db, fb::Transaction& tr, const QString& table) {
    const QString lockSql =
        QStringLiteral("SELECT PINTEGER FROM PARAMETRY") + kLockWhere + QStringLiteral(" WITH LOCK");
    try {
        if (!fb::exists(db, tr, QStringLiteral("SELECT 1 FROM PARAMETRY") + kLockWhere, lockKey(table))) {
            // The first run makes the row, serialised on the version row so
            // that two first runs do not make it twice.
            select(db, tr, QStringLiteral("SELECT LP FROM WERSJA WHERE LP=1 WITH LOCK"), {});
            if (!fb::exists(db, tr, QStringLiteral("SELECT 1 FROM PARAMETRY") + kLockWhere, lockKey(table))) {
                fb::Params values = lockKey(table);
                values.append({QStringLiteral("PDATA"), core::ZeroDate()});
                fb::execute(db, tr,
                            QStringLiteral("INSERT INTO PARAMETRY(LOKALIZACJA,SEKCJA,NAZWA,PSTRING,PINTEGER,"
                                           "PFLOAT,PDATA) VALUES(:LOK,:SEK,:NAZ,'',0,0,:PDATA)"),
                            values);
            }
        }
        select(db, tr, lockSql, lockKey(table));
    } catch (const fb::Error& e) {
        // Only a conflict means busy; other database errors go on to the caller. The WERSJA row is
        // common to all the tables, so first runs for two different tables can also meet here.
        if (isLockConflict(e)) return false;
        throw;
    }
    return true;
}

// The condition is pasted in as SQL text, so it must be complete and not empty.
RegisterList::RegisterList(fb::Database& db, const QString& condition) : list_(db) {
    list_.openOrThrow(QStringLiteral("Select REJ,NAZWA,TYP from REJESTRY Where ") + condition +
                      QStringLiteral(" Order by REJ"));
}

std::vector<ChosenRegister> RegisterList::chosen(const QStringList& keys) {
    // Keys that are not numbers are skipped and repeats collapse: "7", " 7 " and "x" leave just 7.
    QSet<int> wanted;
    for (const QString& k : keys) {
        bool ok = false;
        const int rej = k.trimmed().toInt(&ok);
        if (ok) wanted.insert(rej);
    }
    std::vector<ChosenRegister> out;
    data::DataSet& ds = list_.dataSet();
    // The walk moves the list's own cursor, which ends on the first row and not where it stood.
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        const int rej = ds.value(QStringLiteral("REJ")).toInt();
        if (wanted.contains(rej)) out.push_back({rej, ds.value(QStringLiteral("TYP")).toString()});
    }
    ds.first();
    ds.enableControls();
    return out;
}

QString EuSummaryRegisterCondition() {
    return core::RegisterTypeCondition(core::RegisterKind::Purchase) + QStringLiteral(" OR ") +
           core::RegisterTypeCondition(core::RegisterKind::Sales);
}

QString ReverseChargeRegisterCondition() {
    // The brackets keep an OR inside the kind condition from escaping the AND.
    return u'(' + core::RegisterTypeCondition(core::RegisterKind::Sales) + QStringLiteral(") AND CZY_ZLOM=1");
}

} // namespace vat::declarations
