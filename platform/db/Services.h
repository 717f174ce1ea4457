#pragma once
// The server's services: a backup of a database into a backup file and a
// restore of a backup file into a database, embedded (no server) or on a
// Firebird server reached over TCP. Each line of the service's verbose
// output is handed to the caller as it arrives.
//
// The password is handed to the client library only: it is never part of
// any text this layer returns or throws.

#include <QString>
#include <functional>

namespace fb {

struct ServiceLogin {
    QString server; // empty: the embedded engine
    QString user;
    QString password;
};

struct BackupOptions {
    bool ignoreLimbo = true;      // transactions in limbo are left out
    bool nonTransportable = true; // the server's own format
    bool verbose = true;
};

struct RestoreOptions {
    bool replace = true;     // an existing database is overwritten
    bool useAllSpace = true; // pages filled to the last byte
    int pageBuffers = 3000;
    int pageSize = 4096;
    bool verbose = true;
};

using ServiceLine = std::function<void(const QString& line)>;

// Backs the database up into backupFile. Throws fb::Error with the service's
// message when the service refuses or fails; the lines up to the failure have
// been handed over.
void backupDatabase(const ServiceLogin& login, const QString& database, const QString& backupFile,
                    const BackupOptions& options, const ServiceLine& line);

// Restores backupFile into database. Throws as backupDatabase does.
void restoreDatabase(const ServiceLogin& login, const QString& backupFile, const QString& database,
                     const RestoreOptions& options, const ServiceLine& line);

// Whether the server keeps one page cache per database shared by all its
// attachments (SuperServer, and the embedded engine) rather than one per
// attachment (Classic). Asks the service manager for its capabilities; throws
// fb::Error when the server cannot be asked.
bool serverSharesPageCache(const ServiceLogin& login);

} // namespace fb
