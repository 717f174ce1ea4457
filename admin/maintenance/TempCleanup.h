#pragma once
// "Usuń bazy tymczasowe": the per-user temporary databases of chosen users
// are emptied down to their table WERSJA, each dropped table written to the
// change log; an administrator also empties the shared work tables of the
// main database. Afterwards the temporary-database module serves the
// logged user's own database again.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace core {
class TdmBazaFB;
}

namespace admin {

struct CleanupUser {
    qint64 id = 0;
    QString surname;
    QString firstName;
};

// The check-list line: surname and first name, each padded or cut to 20,
// then the id with leading zeros to five digits (longer ids whole).
QString CleanupLine(const CleanupUser& user);
// The shared work tables an administrator's cleanup empties.
const QStringList& SharedWorkTables();
// The file of a user's temporary database.
QString TempDatabaseOf(qint64 userId);

class TempCleanup {
public:
    explicit TempCleanup(core::TdmBazaFB& dm);

    // Whom the logged user may clear: an administrator the server
    // administrator's line (id 0) and every user, anyone else only himself.
    std::vector<CleanupUser> Candidates();
    // Clears the chosen users' databases (and, for an administrator, the
    // shared tables, then "Tabele tymczasowe usunięte"); a database another
    // program holds is skipped, as its opening says. Answers the ids cleared.
    std::vector<qint64> Clear(const std::vector<CleanupUser>& chosen);
    // The whole action: the check list through the pick, then Clear.
    // pick answers the chosen lines (false when cancelled).
    void Run(const std::function<bool(const QStringList& lines, QStringList& chosen)>& pick);

private:
    bool clearOne(qint64 id);
    core::TdmBazaFB& dm_;
};

} // namespace admin
