#include "core/db/KeyDrawer.h"

namespace core {

KeyDrawer::KeyDrawer(fb::Database& db, fb::Transaction& tr) : query_(db, tr) {
    query_.setSql(QStringLiteral("SELECT NEWID FROM PNEWKLUCZYK"));
    query_.prepare();
}

qint64 KeyDrawer::next() {
    query_.open();
    const qint64 key = query_.field(0).toInt();
    query_.close();
    return key;
}

} // namespace core
