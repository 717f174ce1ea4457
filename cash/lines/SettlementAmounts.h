#pragma once
// Settlement amounts of a report line are kept at four places while they are
// added up and compared, as whole ten-thousandths.

#include "base/types/Money.h"
#include "platform/db/Value.h"

#include <cstdint>

namespace cash::amounts {

inline constexpr int kScale = 4;

inline std::int64_t four(const fb::Value& v) {
    return v.isNull() ? 0 : v.toDecimal().rescaled(kScale).unscaled();
}

inline std::int64_t four(core::Money m) {
    return m.toDecimal().rescaled(kScale).unscaled();
}

inline core::Decimal decimal(std::int64_t tenThousandths) {
    return core::Decimal(tenThousandths, kScale);
}

} // namespace cash::amounts
