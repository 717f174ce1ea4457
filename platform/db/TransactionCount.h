#pragma once
// How many transactions this process has started, on every database. The
// engine numbers transactions of its own too (its background garbage
// collector), so the database's transaction counter alone cannot tell what
// the program did.

#include <QtGlobal>

namespace fb {

quint64 transactionsStartedInProcess();

} // namespace fb
