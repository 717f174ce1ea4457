#pragma once
// The central database module: the workstation's connection to the shared
// database, the script runners, the shared single-value and list queries,
// keys, record semaphores, the parameter cache, text templates and logs.
//
// Every family of shared operations has its own transaction, ends it before
// it starts it and never commits another family's work.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace schema {
class TDefinicjaTabeli;
}

class QObject;
namespace fb {
class Catalogue;
}
namespace data {
class DataSet;
}

namespace core {

struct CatalogueSnapshot;

// What the user reads when the database refuses a connection: the server's
// text from its second line on, or, for a database that another copy of the
// program holds open through its embedded engine, a Polish sentence saying so.
QString AttachRefusalText(const fb::Error& e, const QString& database);

class TdmBazaFB {
public:
    TdmBazaFB();  // creates the shared lists
    ~TdmBazaFB(); // work-row clean-up and disconnection

    TdmBazaFB(const TdmBazaFB&) = delete;
    TdmBazaFB& operator=(const TdmBazaFB&) = delete;

    // ---- connection and creation ----
    fb::Database& IBDatabaseZORV() { return db_; }
    fb::Transaction& IBTransactionZORV() { return *trDefault_; }
    bool connected() const { return db_.isAttached(); }
    // Connects the main connection, creating a new database first when asked.
    bool OpenDatabase(const QString& server, const QString& path, const QString& role, bool showProgress);
    // Filled by the schema engine: declares the external functions on a new database.
    std::function<void(TdmBazaFB&, bool)> DeclareStandardUdfsHook;
    void CleanUpWorkRows();
    void Disconnect();
    // Ends the session's kept read-only transactions (the default one, the
    // look-ups') and starts the default one again. The engine collects the old
    // versions of this connection's work rows (global temporary tables) only
    // behind the oldest transaction the connection holds, read-only ones
    // included: called before a work table is emptied and filled again, so
    // that the rows the last fill deleted are collected instead of piling up
    // from run to run. A cursor still open on the default transaction ends.
    void RenewKeptReads();

    // ---- central database (read-only balances of a contractor) ----
    void ShowCentralBalance(const QString& contractorCode);
    void OpenCentralBalance(const QString& contractorCode);
    fb::Database& IBDbCentrala() { return central_; }
    // Shows the open invoices of the central database (the window "Saldo zadłużenia w centrali").
    std::function<void(fb::Query& invoices)> ShowCentralBalanceWindow;

    // ---- script runners ----
    void RunScript(const QString& script);
    void RunCreateOrAlterScript(const QString& script);
    bool RunScriptStepwise(const QString& script);
    void DropProcedure(const QString& name);

    // ---- object stages (dBazaFB_Stage.cpp) ----
    // RunScript and RunCreateOrAlterScript sign every procedure and trigger
    // they create with a hash of its statement, kept as a comment at the end
    // of its text. While a stage is open (the structure check and the
    // procedure builders open one; nested stages count as one), they skip a
    // statement whose object already carries that signature and compiles: a repeated check then re-creates
    // only what a changed builder changed. The names of those objects, created or found unchanged, are
    // collected for the object registry.
    struct StageObject {
        QString kind; // "PR" procedure, "TR" trigger
        QString name; // upper case
    };
    void BeginObjectStage();
    // Closes one level; the outermost answers the collected objects.
    std::vector<StageObject> EndObjectStage();
    bool InObjectStage() const { return stageDepth_ > 0; }
    // Adds an object a builder found in the catalogue and left alone.
    void NoteStageObject(const QString& kind, const QString& name);
    // Procedures and triggers of the current (or last) stage sent to the
    // server, and skipped as unchanged.
    int StageObjectsRun() const { return stageRun_; }
    int StageObjectsSkipped() const { return stageSkipped_; }
    // The transaction for catalogue reads: inside a stage, one read-only
    // read-committed transaction shared by every read of the check (each
    // read still sees every commit made before it), so that a check that
    // changes nothing does not start a transaction per table and object,
    // each a synchronous write of the database header once forced writes are
    // on; outside a stage, a transaction of the reader's own.
    //
    // Inside a stage the reader also answers the questions the check asks of
    // every table and object (whether a table or sequence exists, a table's
    // columns...) from one copy of the catalogue read at the first of them,
    // for as long as no statement has run since; after that, each is asked
    // of the server again.
    class CatalogueReader {
    public:
        explicit CatalogueReader(TdmBazaFB& dm);
        fb::Transaction& transaction() { return shared_ ? *shared_ : *own_; }
        fb::Database& database() { return db_; }
        fb::Catalogue catalogue();          // reads in transaction()
        bool table(const QString& name);    // a table or a view
        bool sequence(const QString& name); // by the name as the catalogue keeps it
        // The stage's copy, or null when there is none to trust.
        const CatalogueSnapshot* snapshot();

    private:
        TdmBazaFB& dm_;
        fb::Database& db_;
        fb::Transaction* shared_ = nullptr;
        std::unique_ptr<fb::Transaction> own_; // rolled back at the end: it only reads
    };

    // Switches forced writes on for this database (a reconnection) when they
    // are off; false when this login may not change them.
    bool SwitchOnForcedWrites();

    // ---- statements and single values ----
    void ExecSQL(const QString& sql);
    bool ExecSQLConfirmed(const QString& sql, const QString& description);
    void DeleteOwnRows(const QString& table);
    void DeleteCurrentUserRows(const QString& table);
    void DeleteAllRows(const QString& table);
    void QueryString(const QString& sql, const QString& field, QString& out);
    QString QueryString(const QString& sql, const QString& field);
    qint64 QueryInteger(const QString& sql, const QString& field);
    double QueryFloat(const QString& sql, const QString& field);
    QDate QueryDate(const QString& sql, const QString& field);
    bool QueryExists(const QString& sql);
    // Opens the shared list query; it stays open for the caller.
    fb::Query& OpenList(const QString& sql);
    fb::Query& IBQueryLista() { return *qLista_; }

    // ---- keys and semaphores ----
    qint64 NextGeneratorValue(const QString& sequence);
    // A new key from PNEWKLUCZYK in a transaction of its own, committed.
    qint64 NewKey();
    bool InvoiceNumberExists(int kind, const QString& contractorCode, const QString& invoiceNumber);
    bool Semaphore(int kind, int operation);
    // The pause between two tries to take a semaphore (tests make it instant).
    std::function<void(int ms)> SemaphoreSleep;
    double StockLevel(int kind, const QString& warehouse, const QString& contractor, const QString& batch,
                      const QString& item);
    void ShowText(const QString& text);

    // ---- logs ----
    void LogOperation(const QString& program, const QString& operation, const QString& description);
    // ---- error log, invoice-change log and change-history triggers (dBazaFB_Logs.cpp) ----
    void LogError(const QString& operation, const QString& description);
    void LogInvoiceChange(const QString& table, const QString& description, const QDate& invoiceDate,
                          int registerNo, int contractor, const QString& transferNumber,
                          const QString& invoiceNumber);
    // Deletes the interest calculations of one day (ODSETKI; of purchases
    // ODSETKI_ZAK) and writes the change-log line "Skasowano dzien " + the
    // day's text in the same transaction: both or neither. Throws fb::Error
    // when the server refuses.
    void DeleteInterestDay(bool purchases, const QDate& day, const QString& dayText);
    // Creates the update and delete triggers that write a table's changes to
    // LOG_TBL, keyed by the given column; false when nothing was run. Without
    // a key column the administrator ticks the columns to follow and then
    // picks the key column in the pick windows; a cancel in either ends it.
    bool CreateChangeLogTriggers(const QString& table, const QString& keyColumn);
    // The pick windows: the multi-select list over a dataset (its choice in
    // ChosenValues) and the record picker (the dataset stays on the chosen
    // row); set by the start-up. True when the user chose.
    std::function<bool(data::DataSet&)> ChooseManyHook;
    std::function<bool(data::DataSet&, const QString& caption)> PickRecordHook;
    // ---- parameter cache and text templates ----
    void OpenParameterCache();
    bool parameterCacheOpen() const { return paramCacheLoaded_; }
    void CloseParameterCache() {
        paramCacheLoaded_ = false;
        paramRows_.clear();
    }
    bool ReadParam(const QString& location, const QString& section, const QString& name, int column,
                   fb::Value& out);
    QString ReadParamString(const QString& location, const QString& section, const QString& name,
                            const QString& def);
    qint64 ReadParamInteger(const QString& location, const QString& section, const QString& name, qint64 def);
    double ReadParamFloat(const QString& location, const QString& section, const QString& name, double def);
    QDate ReadParamDate(const QString& location, const QString& section, const QString& name,
                        const QDate& def);
    void WriteParamString(const QString& location, const QString& section, const QString& name,
                          const QString& value);
    void WriteParamInteger(const QString& location, const QString& section, const QString& name,
                           qint64 value);
    void WriteParamFloat(const QString& location, const QString& section, const QString& name, double value);
    void WriteParamDate(const QString& location, const QString& section, const QString& name,
                        const QDate& value);
    void SaveTextToRtfFile(int number, const QString& variant);
    void SaveUserTextToRtfFile(int number, const QString& variant);
    void ReadText(int number, QString& out);
    void LoadTextLines(int number, QStringList& lines);
    QString StationTemplateFile() const;
    QString UserTemplateFile() const;

    // ---- create-or-alter table engine ----
    // Creates the table from its definition, or adds the columns, indexes and
    // primary key it lacks; then runs the key script (all of it for a new
    // table, its CREATE OR ALTER statements for an existing one) and registers
    // the table in LPROC. Nothing is ever dropped.
    void CreateOrAlterTable(const QString& name, const schema::TDefinicjaTabeli& definition,
                            const QString& extraScript);
    void DropProceduresByPrefix(const QString& prefix);
    // Adds the table's row to the registry (LPROC, "MA"/"TB") when missing;
    // inside an object stage the rows are written together, when the stage
    // ends or WritePendingRegistrations is called (before the registry is read).
    void RegisterTable(const QString& name);
    void WritePendingRegistrations();

    // ---- an operator's own password and names (dBazaFB_Password.cpp) ----
    // Proves the old password with a fresh attachment as that login, then
    // sets the account's names and, when newPassword is not empty, its
    // password: on that attachment (ALTER CURRENT USER) for the logged
    // login, through the administrator's ALTER USER for another login.
    // A wrong old password or an unreachable server throws fb::Error and
    // changes nothing.
    void ChangeServerAccount(const QString& login, const QString& oldPassword, const QString& newPassword,
                             const QString& firstName, const QString& middleName, const QString& lastName);

    // ---- idle shutdown, broadcast messages, server accounts, rights and locks (dBazaFB_Users.cpp) ----
    // Starts the 180-second timer whose event is Timer1Timer.
    void StartTimer1();
    // Ends the program after the workstation's idle limit ("CZAS_DO_WYLACZENIA",
    // GLOBAL, section "KOMPUTER", seconds, 0 = never) and shows the
    // administrator's broadcast message once to a flagged user.
    void Timer1Timer();
    // Seconds since the last input (IdleSeconds unless replaced), the end of
    // the program, and the message window; tests replace them.
    std::function<int()> IdleSecondsSource;
    std::function<void()> TerminateApplication;
    std::function<void(const QString& text)> ShowBroadcastMessage;
    // The table grants run after an account was added (the schema's GrantTableRights).
    std::function<void(TdmBazaFB&)> GrantTableRightsHook;
    // Server accounts. The server administrator's login is asked through the
    // interaction layer for every call (unless SYSDBA is logged in) and kept
    // nowhere. AddServerUser answers 1 created, 2 already there (SharedText
    // then describes it); errors reach the caller after the role grants ran.
    int AddServerUser(const QString& login, const QString& firstName, const QString& middleName,
                      const QString& lastName, const QString& password);
    bool UpdateServerUser(const QString& login, const QString& firstName, const QString& middleName,
                          const QString& lastName, const QString& password);
    bool DeleteServerUser(const QString& login);
    // Grants an account "ROLA_STARTOWA" and its working role, and the
    // administrator role exactly when its MYUSERS row has USRADMIN 1.
    void SyncOperatorRoles(const QString& login);
    // The same after an edit of the operator's row: the working role he had
    // before (previousRole, empty for "ROLA_SELECT") is revoked when his row
    // now names another one.
    void ChangeOperatorRole(const QString& login, const QString& previousRole);
    bool HasExtendedRight(const QString& item, const QString& kinds);
    bool HasExtendedRightById(int item, const QString& kinds);
    // Month locks of the active period; a missing row is no lock.
    bool IsWarehouseLocked(const QString& warehouse);
    bool IsRegisterLocked(int registerNo);
    // ---- single-row look-ups with bound values (dBazaFB_Lookups.cpp) ----
    // The first row of the statement, its fields keyed by upper-case name;
    // false (and an empty row) when there is none or the statement fails.
    bool QueryRow(const QString& sql, const QList<std::pair<QString, fb::Value>>& params,
                  QHash<QString, fb::Value>& row);
    // The read-only, read-committed transaction these look-ups run in, kept
    // started: for reads repeated at every line a window saves.
    fb::Transaction& LookupTransaction();

    // ---- structure check (dBazaFB_Structure.cpp) ----
    // The unattended full structure check the main window runs when the
    // start-up check set UpgradeMarker to 7777: clears the marker, runs the
    // check through StructureCheckHook, then reconnects with the same
    // parameters and reopens the parameter cache. Errors end it silently.
    void ReinitializeTables();
    // The full check itself; set by the start-up (the schema side makes it).
    std::function<void(TdmBazaFB&)> StructureCheckHook;

    // ---- shared lists ----
    QStringList SelectedItems;
    QStringList ChosenValues;
    QStringList PickedList;
    QStringList ReportList;
    QStringList MessageLines;

    // The program file name, for the unattended-mode test ("LACZ_ZAM.EXE").
    QString ProgramFileName;

private:
    // The pick windows of the change-history triggers: the ticked columns and the key.
    bool chooseLoggedColumns(const QString& table, QStringList& columns, QString& key);
    void writeParam(const QString& location, const QString& section, const QString& name, const char* column,
                    const fb::Value& value);
    void showDbError(const fb::Error& e);
    bool monthLocked(const QString& sql, const fb::Value& id); // MAG_BLOK, REJ_BLOK of the active period
    void saveTemplate(int number, const QString& variant, const QString& file, bool userVariant);
    // What a runner does with one statement inside a stage: run it (the
    // signed text in *toRun) or skip it as unchanged.
    bool stageSkips(const QString& statement, QString* toRun);
    // A statement ran: the stage's copy of the catalogue no longer stands.
    void catalogueChanged();
    void stageStatementDone(const QString& statement);
    void reattach(int forcedWrites);

    fb::Database db_;
    fb::Database central_;                          // IBDbCentrala
    std::unique_ptr<fb::Transaction> trDefault_;    // IBTransactionZORV
    std::unique_ptr<fb::Transaction> trCreate_;     // IBTRCreate
    std::unique_ptr<fb::Transaction> trDelete_;     // IBTransactionDelete
    std::unique_ptr<fb::Transaction> trWynik_;      // IBTRWynik
    std::unique_ptr<fb::Transaction> trTemp_;       // ibTTemp
    std::unique_ptr<fb::Transaction> trLista_;      // IBTrLista
    std::unique_ptr<fb::Transaction> trParam_;      // IBTRParam
    std::unique_ptr<fb::Transaction> trParamWrite_; // IBTRParamWrite
    std::unique_ptr<fb::Transaction> trLog_;        // IBTransaction2
    std::unique_ptr<fb::Transaction> trKeys_;       // IBTR1
    std::unique_ptr<fb::Transaction> trRtf_;        // IBTR_Rtf / IBTRTekst
    std::unique_ptr<fb::Transaction> trStageRead_;  // the catalogue reads of a stage
    // Read-only, read-committed and kept started: one-row look-ups and the
    // semaphores' generators. Neither needs a commit (a read-committed read
    // sees every commit, a generator stands outside transactions), and under
    // forced writes each transaction started and committed costs synchronous
    // writes of the header and transaction pages.
    std::unique_ptr<fb::Transaction> trKept_;
    std::unique_ptr<fb::Query> qLista_;
    std::shared_ptr<QObject> timer1_; // Timer1
    // The parameter cache: every row of PARAMETRY, keyed case-insensitively.
    struct ParamRow {
        fb::Value pstring, pinteger, pfloat, pdata;
    };
    std::map<QString, ParamRow> paramRows_;
    bool paramCacheLoaded_ = false;
    int stageDepth_ = 0;
    int stageRun_ = 0;
    int stageSkipped_ = 0;
    std::vector<StageObject> stageObjects_;
    std::unique_ptr<CatalogueSnapshot> snapshot_; // of the current stage, read on first use
    bool snapshotGone_ = false;                   // dropped in this stage: not read again
    QStringList pendingRegistrations_;            // tables of the stage not yet in LPROC, upper case
};

// The single instance (dmBazaFB); created by the start-up.
TdmBazaFB& dmBazaFB();
bool hasDmBazaFB();

// A new key from PNEWKLUCZYK drawn in the caller's transaction (a save's own:
// the generator needs no commit of its own).
qint64 DrawKey(fb::Database& db, fb::Transaction& tr);
void setDmBazaFB(TdmBazaFB* instance);

} // namespace core
