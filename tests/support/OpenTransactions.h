#pragma once
// What an editing list leaves open on the test's attachment: the monitoring
// tables count the transactions of one kind open now, besides the one asking.

#include "platform/db/Database.h"
#include "platform/db/Statements.h"

namespace testsupport {

inline int openTransactions(fb::Database& db, bool readOnly) {
    return fb::readRow(db,
                       QStringLiteral("select count(*) from MON$TRANSACTIONS "
                                      "where MON$ATTACHMENT_ID = CURRENT_CONNECTION and MON$READ_ONLY = :RO "
                                      "and MON$TRANSACTION_ID <> CURRENT_TRANSACTION"),
                       {{QStringLiteral("RO"), readOnly ? 1 : 0}})
        ->at(0)
        .toInt();
}

// Read-write transactions: none may stay open after a row is written.
inline int openWritingTransactions(fb::Database& db) {
    return openTransactions(db, false);
}

} // namespace testsupport
