#pragma once
// The history windows run each list refresh through this: a database or
// other failure is shown to the user and the window stays as it was.

#include "base/interaction/Interaction.h"
#include "platform/db/Error.h"

#include <QString>

#include <exception>
#include <functional>

namespace ledger_reports {

inline bool ShowingErrors(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace ledger_reports
