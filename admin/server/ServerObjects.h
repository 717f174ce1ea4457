#pragma once
// The administrator's view of the server objects ("ADMINISTRATOR SERWERA
// SQL"): the lists of tables, fields, indexes, procedures, triggers,
// generators and connected users, the server information lines, and the
// actions on single objects (drops, grants, change tracking, log-offs, the
// ownership registration, the refresh of procedures and triggers).
//
// Object names come from the catalogue and go into statements quoted.
// Administrator powers are the operator's administrator flag, never his name.

#include "platform/data/OwnedList.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace admin {

// A catalogue name between double quotes, inner quotes doubled.
QString QuotedName(const QString& name);

// The dependency listing of one object: statement and its bound name.
struct DependencyQuery {
    QStringList sql;
    QString name;
};
enum class ObjectKind { Table, Index, Procedure, Trigger };
DependencyQuery DependenciesOf(ObjectKind kind, const QString& name);

// The four-digit year of a year text, or nothing when it is no integer
// between 2000 and 2050.
std::optional<int> OwnershipYear(const QString& text);

// text written as the file name in the workstation's temporary folder; the
// file's path, or empty after the error was shown.
QString WriteTempTextFile(const QString& name, const QString& text);

class ServerObjects {
public:
    explicit ServerObjects(core::TdmBazaFB& dm);

    data::DataSet& tables() { return tables_.dataSet(); }
    data::DataSet& fields() { return fields_.dataSet(); }
    data::DataSet& indexes() { return indexes_.dataSet(); }
    data::DataSet& procedures() { return procedures_.dataSet(); }
    data::DataSet& triggers() { return triggers_.dataSet(); }
    data::DataSet& generators() { return generators_.dataSet(); }
    data::DataSet& users() { return users_.dataSet(); }
    const QStringList& serverInformation() const { return info_; }

    // Every list again, in the window's order; the generator step makes sure
    // of GEN_IDUZ and GNKL_LOG_PRAWAUSR (with its insert trigger).
    void Refresh();
    // After a metadata change: the default transaction and the parameter
    // cache afresh, then every list.
    void Reconnect();
    void OpenFields(const QString& table);
    // The trimmed names of the list as it stands.
    static QStringList Names(data::DataSet& list);

    // Creates the two sequences the rights log and the operators need when missing.
    void EnsureAdminSequences();

    void DropIndex(const QString& name);
    void DropIndexes(const QStringList& names);
    void DropProcedure(const QString& name);
    void DropProcedures(const QStringList& names);
    // Only a trigger the registry lists as the program's own; else
    // "Triggera " + name + " nie można skasować". Answers whether it went.
    bool DropTrigger(const QString& name);
    void DropTriggers(const QStringList& names);
    // Ends every attachment of the login (never SYSDBA's, never this one)
    // after the question; answers whether any was ended.
    bool LogOff(const QString& login);
    // "Grant execute" for every listed procedure; status shows each name.
    void GrantExecuteToAdministrators(const std::function<void(const QString&)>& status = {});
    // "Odswież procedury": the procedure stage for the active month's year,
    // then the operators' roles and the table grants; "Procedury wczytane".
    void RefreshProcedures();
    // "Odswież trigery", after its question.
    void RefreshTriggers();
    // F11: the year asked, "Zły rok" when refused; the stage registers the
    // objects it guards. Answers whether it ran.
    bool RegisterOwnership();

    // The definition of one object as statements, read from the catalogue.
    QStringList Definition(ObjectKind kind, const QString& name);
    // The definition written to "TSP.txt" in the workstation's temporary
    // folder; the file's path, or empty after the error was shown.
    QString WriteDefinition(ObjectKind kind, const QString& name);

private:
    void readServerInformation();

    core::TdmBazaFB& dm_;
    // Each list in a read-only transaction of its own, started afresh at
    // every open: the monitoring tables show the attachments of now.
    data::OwnedList tables_, fields_, indexes_, procedures_, triggers_, generators_, users_;
    QStringList info_;
};

} // namespace admin
