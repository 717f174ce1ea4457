#pragma once
// The installation-profile options only the master data read: switches of
// single installations, off unless the profile selects them (tests set them
// with core::setProfileOption by the same names).

#include "core/params/InstallationProfile.h"

namespace masterdata::opt {

// Every login opens the personnel database with the account that the
// administrator set for it (and its stored password) instead of his own.
inline bool HrDatabaseAsAdministrator() {
    return core::overrideOption(QStringLiteral("HrDatabaseAsAdministrator"), false);
}

} // namespace masterdata::opt
