#pragma once
// The database's own page cache size, kept in its header: the engine takes it
// when it opens the file, in place of its default.

#include "platform/db/Database.h"

namespace fb {

// Writes the cache size (in pages; 0: the engine's default) into the header
// through an attachment of its own; it takes effect when the engine next opens
// the file. Only the owner or an administrator may change it.
void setHeaderPageBuffers(const QString& name, const ConnectParams& params, int buffers);

} // namespace fb
