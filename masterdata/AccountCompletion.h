#pragma once
// Completion of an account while it is typed: which keys complete it and
// where the caret goes once the template's separators (or padding) are in.
// Keys are the system's virtual-key codes: digits 48-57, letters 65-90,
// the numeric pad and function keys 96-122.

#include "platform/data/FieldFilter.h"

#include <QString>

namespace masterdata {

class TdmFBKartoteki;

// Whether a key completes the account: digits, letters other than A (in an
// edit field; in a grid A too) and the codes 96-122.
bool CompletesOnKey(int virtualKey, bool inGrid);

struct CompletedAccount {
    QString text;
    int caret = 0;
    bool changed = false;
};
// The typed text completed by its template (CompleteAccountByTemplate). A
// caret at the end stays at the end; elsewhere it keeps its position.
CompletedAccount CompleteTypedAccount(TdmFBKartoteki& md, const QString& typed, int caret);

// The accounts offered for a typed beginning: KONTO LIKE the text + "%" with
// each "?" standing for one character, bound; no condition for no text.
data::FieldFilter AccountsLikeFilter(const QString& typed);

} // namespace masterdata
