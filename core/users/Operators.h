#pragma once
// The operators and profiles of MYUSERS as the operator windows read and
// write them, the rights catalogue (PRAWA_ID) and the history of rights.

#include "platform/data/OwnedList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class DataSet;
}

namespace core {

// The working roles offered for an operator: none, the administrator's, the
// ordinary users', then the other roles of the database; the server's own
// roles (RDB$...) and the start-up role are never offered.
QStringList OperatorRoleChoices();
// The names of the profiles (MYUSERS rows of TYP 1), sorted.
QStringList ProfileNames();
// Whether an operator (TYP 0) of that login exists, whatever the list shows.
bool OperatorLoginTaken(const QString& login);

// A new operator's row (TYP 0); NAZUZ is surname and first name, DATAHAS today.
struct NewOperatorRow {
    QString surname, firstName, login, profile, status, email, notes;
    int trade = 0, ledger = 0, administrator = 0, registers = 0; // HANDEL, FK, USRADMIN, REJESTRY
    QString plant, salesRegisterOperator, goodsCondition, role,
        pefLogin; // ZAKLAD, OP_SWR, WARUN_ASORT, ROLA, PEF_LOGIN
};
void InsertOperatorRow(const NewOperatorRow& row);

// A profile's row: a new one (TYP 1) or the renaming and access flags of
// every row of the old profile name (its members too).
void SaveProfile(bool isNew, const QString& name, const QString& oldName, bool warehouse, bool ledger);
// The members of a profile (parameter PROFIL), by surname.
void SetUpProfileMembers(data::DataSet& ds);
// The history of rights changes (VPRAWA_USER) of this program: 0 of
// operators, 1 of profiles, 2 of both. The dataset keeps its connection.
void SetUpRightsHistory(data::DataSet& ds, int which);

// The login, name and profile of a holder of rights.
struct HolderNames {
    QString login, name, profile;
};
std::optional<HolderNames> ReadHolderNames(int iduz);
// The other holders of rights that may be copied from: the profiles (by
// name) or the operators (by surname), without the holder himself.
void SetUpOtherHolders(data::DataSet& ds, bool profiles, int exceptIduz);
// Those holders as the copy dialog lists them (IDUZ hidden), read in a
// read-only transaction of the list's own; throws the server's error.
class OtherHolders {
public:
    OtherHolders(bool profiles, int exceptIduz);
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    data::OwnedList list_;
};
// Writes every right line of the menu's list ("P_..." with its id in the
// first 15 characters and its description from the 26th) into PRAWA_ID.
void RefreshRightsCatalogue(const QStringList& lines);

// The operators (TYP 0) for the assignment list, sorted: 0 by login, 1 by
// name, 2 by profile and name.
struct OperatorListRow {
    int iduz = 0;
    QString login, profile, name;
};
QList<OperatorListRow> OperatorsSorted(int order);

} // namespace core
