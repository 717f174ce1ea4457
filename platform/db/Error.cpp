/*
 * Holds a database error's text and codes and sorts lock timeouts from update conflicts by them.
 */
#include "platform/db/Error.h"

#include <algorithm>
#include <ibase.h>

namespace fb {

Error::Error(ErrorCategory category, const QString& text, long gdsCode, int sqlCode)
    : std::runtime_error(text.toStdString()), category_(category), text_(text), gdsCode_(gdsCode),
      sqlCode_(sqlCode) {}

// Text ending right after its first line break gives an empty string, which shownText() replaces
// with the whole text.
QString Error::textFromSecondLine() const {
    qsizetype nl = text_.indexOf(u'\n');
    if (nl < 0) return text_;
    return text_.mid(nl + 1);
}

QString Error::shownText() const {
    const QString rest = textFromSecondLine();
    return rest.isEmpty() ? text_ : rest;
}

bool Error::hasCode(long gds) const {
    return gdsCode_ == gds || std::find(codes.begin(), codes.end(), gds) != codes.end();
}

bool Error::isLockTimeout() const {
    return hasCode(isc_lock_timeout);
}

// A status listing both isc_lock_timeout and isc_deadlock counts as a timeout.
bool Error::isUpdateConflict() const {
    return !isLockTimeout() &&
           (hasCode(isc_update_conflict) || hasCode(isc_deadlock) || hasCode(isc_lock_conflict));
}

} // namespace fb
