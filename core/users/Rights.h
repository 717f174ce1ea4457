#pragma once
// Small checks the entry windows make before a change: the user's letter
// rights, the locks of cash entry and registers for the active month, the
// closed-month and posted-entry warnings; the invoice history row; the
// password rule and the salted hashes kept of passwords.

#include "platform/db/Value.h"

#include <QString>

namespace data {
class DataSet;
}

namespace core {

// An administrator has every right; else the row's letters decide: kind "O"
// needs "O", any other kind needs its letter or "*". No row: false.
bool UserHasRight(const QString& rightId, const QString& kind);
// "*" for an administrator, else the row's trimmed letters (empty when none).
QString UserRightLetters(const QString& rightId);

// Cash entry is locked by the month's cash lock, a closed month or a locked
// active register.
bool IsCashEntryLocked();
// The same tests in the order closed month, cash lock, register lock; the
// first that holds is shown and answers true.
bool ReportCashEntryLock();
// "T": the entry is posted; shown and true.
bool PostedEntryWarning(const QString& flag);
// The active month is closed; shown and true.
bool ClosedMonthWarning();
// Three short beeps before the two warnings (tests count them).
extern void (*WarningBeep)();

// One HISTFA row for the invoice on the dataset's current row, committed on
// its own; a failure leaves no row and is not reported.
void AddInvoiceHistory(const QString& operation, const QString& description, const data::DataSet& invoice);

// At least one letter (or one of "~!@#$%^&*()") and at least one digit.
bool PasswordHasLettersAndDigits(const QString& text);
// A salted slow hash of a password, for the password history; two hashes of
// one password differ. Empty when the hash could not be made.
QString HashPassword(const QString& password);
// Whether the password is the one the stored hash was made of.
bool PasswordMatchesHash(const QString& password, const QString& storedHash);

} // namespace core
