#include "masterdata/AccountCompletion.h"

#include "masterdata/dFBKartoteki.h"

#include <algorithm>

namespace masterdata {

bool CompletesOnKey(int virtualKey, bool inGrid) {
    if (virtualKey == 65) return inGrid;
    return (virtualKey >= 48 && virtualKey <= 57) || (virtualKey >= 65 && virtualKey <= 90) ||
           (virtualKey >= 96 && virtualKey <= 122);
}

CompletedAccount CompleteTypedAccount(TdmFBKartoteki& md, const QString& typed, int caret) {
    const int position = std::clamp(caret, 0, 255);
    const bool atEnd = caret >= typed.size();
    CompletedAccount out;
    out.text = md.CompleteAccountByTemplate(typed);
    out.changed = out.text != typed;
    if (!out.changed) {
        out.caret = caret;
        return out;
    }
    // Laid into the control again, the text puts the caret at its start; a
    // caret that was at the end follows the characters added.
    const int shift = atEnd && !out.text.isEmpty() ? int(out.text.size() - typed.size()) : 0;
    out.caret = std::clamp(position + shift, 0, int(out.text.size()));
    return out;
}

data::FieldFilter AccountsLikeFilter(const QString& typed) {
    QString text = typed.trimmed();
    if (text.isEmpty()) return {};
    text.replace(u'?', u'_');
    return {QStringLiteral("KONTO LIKE :PKONTO"), {{QStringLiteral("PKONTO"), fb::Value(text + u'%')}}};
}

} // namespace masterdata
