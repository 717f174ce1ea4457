#pragma once
// The persons of an account's three person slots: those already written in
// the year's cost accounts, or the employees of the personnel database (a
// second database at the GLOBAL parameter "BazaKADROWA", section "KADRY",
// whose view VKIP_PRAC lists NR_AKT, NAZWISKO and IMIE). What is typed into
// the filter is always bound as a value; only the slot picks a column.

#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"

#include "platform/db/Database.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace core {
class TdmBazaFB;
}

namespace masterdata {

// The condition of a typed filter: a text beginning with a digit is a code,
// any other a part of the name, case aside. The accounts list takes the
// columns of the slot (1, 2 or 3; another slot gives no condition).
data::FieldFilter PersonCondition(const QString& typed, bool personnel, int slot);
// The statements of the two lists (an empty list for a slot outside 1..3).
QStringList AccountPersonsSql(const QString& year, int slot, const data::FieldFilter& condition);
QStringList PersonnelSql(const data::FieldFilter& condition);

QString PersonnelDatabasePath();
void StorePersonnelDatabasePath(const QString& path);

// The account of the personnel database under HrDatabaseAsAdministrator
// (GLOBAL parameter "KontoKADRY", section "KADRY"; "SYSDBA" when none is set).
// Its password is a secret of the kind core::kSecretHrDatabase.
QString PersonnelAccount();
// Sets the account and, when password is given, its password (an empty one
// removes it); only an administrator may. Errors are thrown (fb::Error).
void StorePersonnelAccount(core::TdmBazaFB& dm, const QString& account,
                           const std::optional<QString>& password);
// How the personnel database is attached: with the login's own account, or
// under HrDatabaseAsAdministrator with the account above and its stored password.
fb::ConnectParams PersonnelConnectParams(core::TdmBazaFB& dm);

class TPersonPicker {
public:
    explicit TPersonPicker(fb::Database& main);
    ~TPersonPicker();
    TPersonPicker(const TPersonPicker&) = delete;
    TPersonPicker& operator=(const TPersonPicker&) = delete;

    data::DataSet& accounts() { return accounts_.dataSet(); }
    data::DataSet& personnel() { return personnel_.dataSet(); }

    // The persons of the slot in the accounts of the year (ActiveYear).
    void OpenAccounts(int slot, const QString& typed);
    // Connects to the personnel database (PersonnelConnectParams) and opens its list; false when no path is
    // set (nothing changes). Errors are thrown (fb::Error) and leave the picker as it was.
    bool ConnectPersonnel();
    void OpenPersonnel(const QString& typed);
    bool connected() const;
    void Disconnect();

private:
    fb::Database& main_;
    data::OwnedList accounts_;
    // Reads the personnel database while it is attached, the main one (and
    // nothing) when it is not, so that it never points at a detached one.
    data::OwnedList personnel_;
    std::unique_ptr<fb::Database> hr_;
};

} // namespace masterdata
