#pragma once
// New keys (PNEWKLUCZYK, the generator GEN_KLUCZYK) drawn in the caller's
// transaction through one statement prepared once: for a loop that draws a
// key per document or package, where preparing a statement per key would cost
// more than the rows it writes.

#include "platform/db/Query.h"

namespace core {

class KeyDrawer {
public:
    KeyDrawer(fb::Database& db, fb::Transaction& tr);
    KeyDrawer(const KeyDrawer&) = delete;
    KeyDrawer& operator=(const KeyDrawer&) = delete;

    // The next key; a generator needs no commit of its own.
    qint64 next();

private:
    fb::Query query_;
};

} // namespace core
