#pragma once
// The register definitions (REJESTRY) as the register list edits them: which
// fields and buttons a user gets, the check of a typed register number, the
// bank account of a register, and the report of who may use each register
// (TEMP_RUR).

#include <QString>
#include <QStringList>
#include <optional>

namespace core {
class TdmBazaFB;
}

namespace masterdata {

class TdmFBKartoteki;

// The register list: the module's dictionary table switched to REJESTRY, in
// register order. Closing it commits the table and reopens the shared
// register dataset, so every other window sees the new definitions.
void OpenRegisterDefinitions(TdmFBKartoteki& md);
void CloseRegisterDefinitions(TdmFBKartoteki& md);
// The plant codes offered for a register; empty when they cannot be read.
QStringList PlantCodes(core::TdmBazaFB& dm);

// "Prefix XX" is offered when a contractor account pattern ("KontoOdbiorcy",
// then "KontoDostawcy") holds "XX".
bool OffersRegisterPrefixXX();

// The register number typed in the edit panel: a whole number above 0.
std::optional<int> RegisterNumberFromText(const QString& text);
inline const QString& RegisterNumberMessage() {
    static const QString m = QStringLiteral("Numer rejestru musi byc > 0");
    return m;
}

// What the register list lets the logged user do: administrators everything;
// others add, edit and delete by the letters D, P and K of "P_DREJESTRY" and
// never see the three administration buttons.
struct RegisterListRights {
    bool add = false;
    bool edit = false;
    bool remove = false;
    bool administration = false;
};
RegisterListRights CurrentRegisterListRights();

// The own bank account (NASZBANK) of a register; empty when there is none or the read fails.
QString RegisterBankAccount(core::TdmBazaFB& dm, int registerNo);

// The pieces of a register's user list as the rights report reads them:
// "0" for an empty list (every user), "*" for the mark of the users not
// named, else the user ids in their order.
QStringList RegisterUserPieces(const QString& list);

// The rights report: TEMP_RUR emptied and filled with one row per register
// and user piece, in one transaction that first locks the version row, so
// two workstations never fill it at once: a second one waits lockTimeout
// seconds and then gets a lock conflict. Errors reach the caller.
void BuildRegisterRightsReport(core::TdmBazaFB& dm, int lockTimeout = 10);
// What the register list says when another workstation holds the report.
inline QString RightsReportBusyMessage() {
    return QStringLiteral("Raport uprawnień do rejestrów wykonuje inne stanowisko. Spróbuj ponownie.");
}

} // namespace masterdata
