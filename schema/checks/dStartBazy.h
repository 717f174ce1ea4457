#pragma once
// The schema module: the in-memory definition of every table of the shared
// database, the loader that builds them group by group, and EnsureTable, the
// one road by which a table is made to exist with its key sequence and insert
// trigger.

#include "base/model/DefinicjaTabeli.h"

#include <QStringList>
#include <map>
#include <memory>

namespace core {
class TdmBazaFB;
}

namespace schema {

// Width of invoice-number text columns in the definitions; set to 33 when the
// schema module is created (the width of DOM_NRFA in a new database).
extern int InvoiceNumberWidth;

class TdmStartBazy {
public:
    // The create handler: widths, CheckedTables and the three start-up tables.
    TdmStartBazy();
    ~TdmStartBazy();
    TdmStartBazy(const TdmStartBazy&) = delete;
    TdmStartBazy& operator=(const TdmStartBazy&) = delete;

    // ---- widths the definitions read, fixed when the module is created ----
    int PriceNumberWidth = 2;
    int AccountLength = 20;
    int GoodsCodeLength = 20;
    int GoodsGroupLength = 3;
    int WarehouseCodeLength = 3;
    int AccountNameWidth = 50;
    int DescriptionWidth = 100;
    int ProductGroup2Width = 3;
    int ProductGroup3Width = 3;
    int ProductGroup4Width = 3;
    static constexpr int StreetFieldWidth = 40;
    static constexpr int EarTagNumberWidth = 14;

    // The tables the full structure check ensures by name (used sorted).
    QStringList CheckedTables;

    // ---- definitions ----
    // A fresh, empty definition held under name (replacing the one held);
    // the definition groups fill it. Per-year families are held under their
    // prefix: "FK_", "FKMIES", "KS_GL", "FKSUREJ", "INW", "KONTA", "KARTAS",
    // "RWM_", "KAMA", "MAGA".
    TDefinicjaTabeli& Define(const QString& name);
    // Lets name share the definition held under other (tables of one shape).
    void ShareDefinition(const QString& name, const QString& other);
    void SetDefinition(const QString& name, std::shared_ptr<TDefinicjaTabeli> definition);
    // The definition held under name; nullptr when none.
    std::shared_ptr<const TDefinicjaTabeli> Definition(const QString& name) const;

    // Builds every definition anew, group by group, in the fixed order; the
    // groups of switched-off options are left out.
    void LoadDefinitions();
    // The groups the last LoadDefinitions ran, in order.
    const QStringList& LoadedGroups() const { return loadedGroups_; }

    // The definition groups. Each lives in its own file under schema/tables;
    // LoadDefinitions runs the sub-groups (transport orders, contractors,
    // cost accruals before master data; warehouse work tables and stock
    // movements before ledger and registers) itself, so no group calls another.
    void DefineMasterDataTables();
    void DefineTransportOrderTables();
    void DefineContractorTables();
    void DefineCostAccrualTables();
    void DefineItemTables();
    void DefineLedgerAndRegisterTables();
    void DefineWarehouseWorkTables();
    void DefineStockMovementTables();
    void DefineTransferTables();
    void DefineOrderTables();
    void DefineComplaintAndTransportTables();
    void DefineRecipeTables();
    void DefineProductionTables();
    void DefineApparelTables();
    void DefineLoyaltyCardTables();
    void DefineIndicatorTables();
    void DefineBalanceSheetTables();

    // ---- ensuring tables ----
    // Brings the table of that name up to its definition, with the key
    // sequence and trigger its registry entry gives it. A name with a point,
    // without a registry entry, under a switched-off option or without a
    // definition changes nothing.
    void EnsureTable(const QString& name);
    // The same on a given central module (the start-up, before the module is shared).
    void EnsureTable(core::TdmBazaFB& dm, const QString& name);
    // Whether EnsureTable knows the name: a registry entry (whatever its
    // option) or a per-year prefix.
    static bool IsKnownTable(const QString& name);
    // WERSJA, LPROC and PARAMETRY, and the registry procedure P_MOJETBL.
    void EnsureStartupTables(core::TdmBazaFB& dm);
    // The item definitions again, then KARTAS of the active year.
    void EnsureItemTableOfYear();

    // ---- the auxiliary step ----
    // The last table step of the structure check: the data and work tables it
    // builds itself (not from the loaded definitions), the optional tables of
    // its sub-steps, the first price name and the voivodeship dictionary.
    void EnsureAuxiliaryTables();
    void EnsureAuxiliaryTables(core::TdmBazaFB& dm);
    // Its sub-steps: work tables for documents read from another system's export,
    // the price-column work tables, the sales-line work rows, the mobile tables.
    void EnsureDocumentImportTables(core::TdmBazaFB& dm);
    void EnsurePriceColumnTables(core::TdmBazaFB& dm);
    void EnsureSalesLineWorkTable(core::TdmBazaFB& dm);
    void EnsureMobileTables(core::TdmBazaFB& dm);
    // ---- end of the auxiliary step ----

    // The generic key script of a table: its sequence GNKL_ + name, restarted
    // at 0 (a yearly ledger at inicGenFk), and its insert trigger.
    static QString KeyScript(const QString& name, qint64 inicGenFk = 0);
    // A key script without the statements of its sequences that exist already
    // (the key procedures make some of them first): a sequence is created, and
    // restarted, only when it is missing, so a sequence in use keeps its value.
    static QString WithoutExistingSequences(core::TdmBazaFB& dm, const QString& script);
    // The key trigger of a table, "CREATE OR ALTER TRIGGER TRI_" + name; empty
    // for the tables whose key is not filled by a trigger of their own. The
    // trigger stage uses the same text, so that a table never gets two key
    // triggers and no structure check rewrites one with another.
    static QString KeyTriggerScript(const QString& name);
    // The statement creating P_MOJETBL, the registered tables of an owner and kind.
    static QString MojeTblProcedureScript();

    // ---- the start-up database check (dStartBazy_Check.cpp) ----
    // Logs the user in, checks the version row against the schema this build
    // carries, prepares a new database, schedules the structure check
    // (UpgradeMarker 7777) and draws the login number (SessionNumber).
    // StopStartup tells the program block to end.
    void CheckDatabaseAtStart(core::TdmBazaFB& dm);
    // SYSDBA, or an administrator working under the administrator role: the
    // one who may change the schema and the version row.
    static bool IsSchemaAdministrator(core::TdmBazaFB& dm);
    // An operator who is no administrator changes only his own MYUSERS row
    // (the columns his role may update: message flag, password date, names).
    static void EnsureOperatorRowGuard(core::TdmBazaFB& dm);
    static QString OperatorRowGuardScript();

private:
    std::map<QString, std::shared_ptr<TDefinicjaTabeli>> defs_;
    QStringList loadedGroups_;
    void buildCheckedTables();
    void defineStartupTables();
};

TdmStartBazy& dmStartBazy();
bool hasDmStartBazy();

} // namespace schema
