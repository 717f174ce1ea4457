#pragma once
// The per-user temporary database: a private database file per user id
// ("tempik" + user id + ".gdb") in which reports build their large work
// tables. It is opened by the embedded engine, created when missing; a
// second program of the same user that finds it taken says so.

#include "base/model/DefinicjaTabeli.h"
#include "platform/db/Database.h"

#include <QString>
#include <memory>

namespace schema {

class TdmBazaFBTemp {
public:
    TdmBazaFBTemp();
    ~TdmBazaFBTemp();
    TdmBazaFBTemp(const TdmBazaFBTemp&) = delete;
    TdmBazaFBTemp& operator=(const TdmBazaFBTemp&) = delete;

    // The module's start: opens (or creates) the logged user's file and
    // ensures WERSJA (emptied) and TEMP_WPRZPOJ (made anew). False when the
    // database could not be opened.
    bool Start();
    // The file of the logged user: "SciezkaDoBazyTemp" (default the program
    // folder) + "tempik" + UserId + ".gdb".
    static QString TempDatabasePath();
    // Connects to the file at path, creating it when missing (page size 4096,
    // WIN1250, dialect 3). The server setting is not used: the file is
    // always opened by the embedded engine.
    bool OpenTempDatabase(const QString& server, const QString& path);
    bool connected() const { return db_.isAttached(); }
    fb::Database& IBDatabaseTemp() { return db_; }

    // Creates a work table from a definition; an existing one is dropped and
    // made anew (dropExisting), or only emptied. Errors are ignored.
    void CreateTable(const QString& name, bool dropExisting, const TDefinicjaTabeli& definition);
    // The table always new and empty.
    void RecreateKeyedTable(const QString& name, const TDefinicjaTabeli& definition);
    // An existing table keeps its columns and is emptied; a missing one is made.
    void PrepareTempTable(const QString& name, const TDefinicjaTabeli& definition);
    void ClearTempTable(const QString& name);
    // Drops the table when one of exactly that (upper-case) name exists; a
    // failure is written to the change log.
    void DropTempTable(const QString& name);
    // A "#"-separated script, each statement committed; the first failure stops it.
    void RunScript(const QString& script);
    bool TableExists(const QString& name);
    // The keep-alive query of the 180-second timer.
    void KeepAlive();

    // CREATE TABLE and its indexes for a definition.
    static QString CreateTableScript(const QString& name, const TDefinicjaTabeli& definition);
    // The message of a file another program of the same user holds.
    static QString TakenMessage(const QString& path);

private:
    fb::Database db_;
    std::shared_ptr<void> timer_;
};

TdmBazaFBTemp& dmBazaFBTemp();
bool hasDmBazaFBTemp();
void setDmBazaFBTemp(TdmBazaFBTemp* instance);

} // namespace schema
