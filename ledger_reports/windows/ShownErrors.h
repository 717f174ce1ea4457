#pragma once
// The history windows run each list refresh through this: a database or
// other failure is shown to the user and the window stays as it was.

#include "base/interaction/Interaction.h"
#include "core/helpers/ErrorTexts.h"

#include <QString>

#include <exception>
#include <functional>

namespace ledger_reports {

inline bool ShowingErrors(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        // The server's message of a database failure, what() of any other.
        core::interaction().message(core::ErrorText(e));
    }
    return false;
}

} // namespace ledger_reports
