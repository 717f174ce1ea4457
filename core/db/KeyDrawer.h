#pragma once
// New keys (PNEWKLUCZYK, the generator GEN_KLUCZYK) drawn in the caller's
// transaction through one statement prepared once: for a loop that draws a
// key per document or package, where preparing a statement per key would cost
// more than the rows it writes. Where the caller keeps its statements
// prepared (fb::UseStatementCache), the drawer takes the kept one.

#include "platform/db/Query.h"

#include <optional>

namespace core {

class KeyDrawer {
public:
    KeyDrawer(fb::Database& db, fb::Transaction& tr);
    KeyDrawer(const KeyDrawer&) = delete;
    KeyDrawer& operator=(const KeyDrawer&) = delete;

    // The next key; a generator needs no commit of its own.
    qint64 next();

private:
    std::optional<fb::Query> own_;
    fb::Query& query_;
};

} // namespace core
