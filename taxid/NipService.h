#pragma once
// The calls of the master-data, register, transfer, statement and VAT
// windows to the tax-identification service and to the e-invoice exchange,
// and what the system does with their answers.

#include <QDate>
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

// KIEDY of a payee's account, the white list's word on it: the day it was
// confirmed as the number YYMMDD (year x 10000 + month x 100 + day - 20000000);
// 19 when the answer does not list the account or holds "Brak "; either one
// negative when the answer does not report an active VAT payer
// ("STATUSVAT:Czynny"). A failed call's text counts as an answer that lists
// nothing: -19.
int ConfirmationDay(const QDate& day);
int WhiteListConfirmation(const QString& answer, const QString& account, const QDate& day);

// The accounts a payee's "iNIP" answer lists: every account after the last
// line holding "KONTA:", the lines joined with "," and split again at ",".
QStringList WhiteListAccounts(const QStringList& lines);

// How StoreContractorBankAccounts reads an answer.
struct AccountStore {
    // Off (the contractor card): every line of exactly 26 characters after
    // the line "KONTA:", added or updated, with the NIP of the line "NIP:"
    // and the day as KIEDY. On (the payee dialog): the accounts of
    // WhiteListAccounts that the contractor has not stored yet are added with
    // nip and the KIEDY of WhiteListConfirmation; stored ones stay as they are.
    bool payeeAccounts = false;
    QString nip;
    QDate day; // the day of the confirmation; today when null
};

// Stores the accounts of an "iNIP" answer for the contractor in BENEF_KD.
// One transaction; a failure throws fb::Error and stores nothing. Answers the
// accounts written.
QStringList StoreContractorBankAccounts(const QStringList& lines, int contractorCode,
                                        const AccountStore& how = {});

// The condition "KOD=a OR KOD=b ..." of the contractors whose NIP matches
// (P_SZUKNIP compares digits only); "kod=-9999", matching nothing, when none does.
QString ContractorsByNipFilter(const QString& nip);

} // namespace taxid
