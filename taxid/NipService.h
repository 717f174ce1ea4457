#pragma once
// The calls of the master-data, register, transfer, statement and VAT
// windows to the tax-identification service and to the e-invoice exchange,
// and what the system does with their answers.

#include <QStringList>
#include <stdexcept>

namespace taxid {

// A failed domestic look-up; text() is the identifier + "-Błąd: " + the reason.
class ServiceError : public std::runtime_error {
public:
    explicit ServiceError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Asks the tax-identification service about a NIP (or a foreign VAT number):
// a foreign number (first character not "P" or a digit) gets its EU VAT
// status ("statusUE"); a domestic one is asked by functionName: "S" asks
// nothing, "iCZYNNY", "iNIP" and "iKONTO" ask that function, any other name
// the registry ("zRegon"). Answers the service's text, or the messages
// "Brak …", "Błąd …", "Błędny NIP: …". Answers come in Windows-1250's
// characters (any other becomes "?"). A failure of a domestic call throws
// ServiceError: callers must catch it.
QString CallNipService(const QString& identifier, const QString& functionName);

// The e-invoice exchange: the next document or status ("dajF") and the
// confirmation of a document ("dajOK"); the fetched text comes in
// Windows-1250's characters, the confirmation as sent. Never throw: a failed call answers
// "!!!" + the reason, which the e-invoice window treats as an error.
QString CallPefFetch(int number, const QString& textA, const QString& textB);
QString CallPefConfirm(int number, const QString& textA, const QString& textB, const QString& textC);

// Splits a service's answer into the lines its readers take.
QStringList AnswerLines(const QString& answer);

// Stores the accounts of an "iNIP" answer for the contractor in BENEF_KD
// (added, or updated when known): the NIP of the line "NIP:", every line of
// exactly 26 characters after the line "KONTA:", and today as the number
// YYMMDD in KIEDY, the day the accounts were confirmed. One transaction;
// a failure throws fb::Error and stores nothing.
void StoreContractorBankAccounts(const QStringList& lines, int contractorCode);

// The condition "KOD=a OR KOD=b ..." of the contractors whose NIP matches
// (P_SZUKNIP compares digits only); "kod=-9999", matching nothing, when none does.
QString ContractorsByNipFilter(const QString& nip);

} // namespace taxid
