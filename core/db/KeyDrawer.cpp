/*
 * Draws keys by opening, reading and closing one prepared query per call.
 */
#include "core/db/KeyDrawer.h"

#include "platform/db/StatementCache.h"

namespace core {

// own_ is declared before query_, so it exists when statementFor receives it.
KeyDrawer::KeyDrawer(fb::Database& db, fb::Transaction& tr)
    : query_(fb::statementFor(db, tr, QStringLiteral("SELECT NEWID FROM PNEWKLUCZYK"), own_)) {
    query_.prepare();
}

qint64 KeyDrawer::next() {
    query_.open();
    const qint64 key = query_.field(0).toInt();
    query_.close();
    return key;
}

} // namespace core
