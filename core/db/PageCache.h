#pragma once
// The page cache of a large database. The engine's default cache (2,048 pages)
// is far smaller than the indexes of a ledger with a few years of history;
// once they outgrow it, every dirty page pushed out of the cache is a
// synchronous write and bulk writes slow down with the size of the ledger.
// A database that has grown large keeps a cache of its own in its header,
// fitted whenever the program opens it and at the end of the structure check.

#include <QString>

namespace fb {
class Database;
}

namespace core {

// Databases of more pages than this get kLargeDatabaseBuffers (128 MiB at 4 KiB pages).
constexpr qint64 kLargeDatabasePages = 32768;
// 65,536 pages of 4 KiB: the indexes of a million ledger lines fit in it.
constexpr int kLargeDatabaseBuffers = 65536;

// The cache a database of `pages` pages should keep while the engine gives it
// `buffers`; 0 when it is to be left as it is (small, or a cache at least as
// large was chosen already).
int WantedPageBuffers(qint64 pages, qint64 buffers);

// The server part of a database name ("host:path", "host/port:path"); empty
// for a local file, which the embedded engine opens.
QString ServerOfDatabase(const QString& name);

enum class PageCacheFit {
    Kept,    // nothing written: small, fitted already, or not ours to change
    Written, // the header now holds the large cache
    Reset,   // the header's large cache was given back to the engine's default
};

// Reads the database's size and cache and writes the wanted cache into its
// header. The engine takes the header's size only when it next opens the file
// (a cache asked for by an attachment is not honoured), so the attachment that
// wrote it still works with the cache it had. Only where the engine shares one
// cache per database among all attachments (embedded, SuperServer): on a
// Classic server each attachment would take a cache of that size, so there the
// header keeps the engine's default. A login that may not change the header
// leaves it as it is.
PageCacheFit FitPageCache(fb::Database& db);

// Whether db is the only user attachment to its database: the engine then
// closes the file when it detaches, and the next attachment opens it afresh.
bool OnlyAttachment(fb::Database& db);

} // namespace core
