#pragma once
// How a typed text is taken as a contractor: the check of a typed code
// against the database, and which search of the contractor list a text that
// is no code asks for. Every window that takes a contractor from a typed text
// goes through these, so that all of them behave alike.

#include <QString>
#include <functional>
#include <optional>

namespace core {
class TdmBazaFB;
}

namespace masterdata {

// What P_DANEKARTODA answers of a code: kod 0 when there is no such contractor.
struct ContractorFound {
    int kod = 0;
    QString nazwa;
    int nieaktywny = 0;
};
using ContractorLookup = std::function<ContractorFound(int code)>;

// Runs P_DANEKARTODA with the code bound, in a read-only transaction of its own.
ContractorFound LookUpContractor(core::TdmBazaFB& dm, int code);

// The contractor code of a typed text (above 0), or -1 (no code, or the user
// wants to search the list), or -2 (refused or declined: the caller keeps the
// focus in the field). Mode "5" also refuses inactive contractors (not while
// ListModeCode is "WYCIAG_BANK"); mode "9" never asks. Texts that cannot be a
// code of at most six digits are answered without asking the database.
int CheckContractorCode(const QString& text, const QString& mode);
// The same with the look-up given (the central module's by default).
int CheckContractorCode(const QString& text, const QString& mode, const ContractorLookup& lookup);

// The search of the contractor list a typed text asks for.
struct ContractorListRequest {
    QString searchValue;
    QString searchField; // "", "NIP", "NAZWA" or "KOD"
    QString mode;
};
// Nothing when the text asks for no search (digits and blanks, say).
std::optional<ContractorListRequest> FindContractorRequest(const QString& text, const QString& mode);

} // namespace masterdata
