/*
 * Prepares a statement to read its plan without running it, and holds the trace callback that
 * Query::prepare() calls.
 */
#include "platform/db/Plans.h"

#include "platform/db/FbApi.h"
#include "platform/db/Query.h"

namespace fb {

using detail::call;

namespace detail {
PrepareTrace& prepareTrace() {
    // Created on first use, so it does not depend on the order in which static objects are set up.
    static PrepareTrace trace;
    return trace;
}
} // namespace detail

void setPrepareTrace(PrepareTrace trace) {
    detail::prepareTrace() = std::move(trace);
}

// Starts tr when it is not active and leaves it active afterwards.
QString statementPlan(Database& db, Transaction& tr, const QString& sql, bool detailed, bool namedParams) {
    const QByteArray text = (namedParams ? parseNamedParams(sql).sql : sql).toUtf8();
    Firebird::IAttachment* att = db.handle();
    Firebird::ITransaction* tra = tr.handle();
    Firebird::IStatement* stmt = call([&](detail::StatusT* s) {
        return att->prepare(s, tra, 0, text.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_NONE);
    });
    QString plan;
    try {
        // The plan text is copied into a QString before the statement that supplied it is freed.
        const char* p = call([&](detail::StatusT* s) { return stmt->getPlan(s, detailed); });
        if (p) plan = QString::fromUtf8(p).trimmed();
    } catch (...) {
        call([&](detail::StatusT* s) { stmt->free(s); });
        throw;
    }
    call([&](detail::StatusT* s) { stmt->free(s); });
    return plan;
}

} // namespace fb
