/*
 * Sorts a caught exception by a dynamic cast to fb::Error, which lets callers work with
 * std::exception alone. An exception of another type is neither a database nor a busy error, and
 * its what() is read as UTF-8.
 */
#include "core/helpers/ErrorTexts.h"

#include "platform/db/Error.h"

namespace core {

bool IsDatabaseError(const std::exception& e) noexcept {
    return dynamic_cast<const fb::Error*>(&e) != nullptr;
}

bool IsBusyError(const std::exception& e) noexcept {
    const auto* fe = dynamic_cast<const fb::Error*>(&e);
    return fe && (fe->category() == fb::ErrorCategory::LockConflict || fe->isLockTimeout());
}

QString ErrorText(const std::exception& e) {
    if (const auto* fe = dynamic_cast<const fb::Error*>(&e)) return fe->text();
    return QString::fromUtf8(e.what());
}

QString ErrorTextFromSecondLine(const std::exception& e) {
    if (const auto* fe = dynamic_cast<const fb::Error*>(&e)) return fe->textFromSecondLine();
    return QString::fromUtf8(e.what());
}

} // namespace core
