/*
 * Calculates on a 128-bit integer paired with a count of decimal places. Sums and comparisons
 * first widen both sides to the larger scale, while products add their scales and are rounded only
 * beyond 30 places. Digits are otherwise dropped only in quotient, rounded and toDecimal, the last
 * of which returns to 64 bits and throws when the value does not fit.
 */
#include "bank/currency/CurrencyMath.h"

#include <stdexcept>

namespace bank {

namespace {

// Products of a few amounts and rates stay far below 10^36.
constexpr int kMaxScale = 30;

__int128 pow10w(int n) {
    if (n < 0 || n > 36) throw std::out_of_range("decimal scale out of range");
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

Exact Exact::atScale(int scale) const {
    if (scale <= scale_) return *this;
    return Exact(value_ * pow10w(scale - scale_), scale);
}

Exact operator+(const Exact& a, const Exact& b) {
    const int s = std::max(a.scale_, b.scale_);
    return Exact(a.atScale(s).value_ + b.atScale(s).value_, s);
}

Exact operator-(const Exact& a, const Exact& b) {
    return a + (-b);
}

Exact operator*(const Exact& a, const Exact& b) {
    Exact p(a.value_ * b.value_, a.scale_ + b.scale_);
    return p.scale_ > kMaxScale ? p.rounded(kMaxScale) : p;
}

Exact Exact::quotient(const Exact& a, const Exact& b, int scale) {
    if (b.value_ == 0) return Exact(0, scale);
    // a/b * 10^scale = a.v * 10^(scale - a.s + b.s) / b.v
    const int shift = scale - a.scale_ + b.scale_;
    // For 10 / 3 to two places the shift is 2, so 1000 / 3 rounds to 333, read as 3.33.
    if (shift >= 0) return Exact(core::divRoundHalfAwayWide(a.value_ * pow10w(shift), b.value_), scale);
    return Exact(core::divRoundHalfAwayWide(a.value_, b.value_ * pow10w(-shift)), scale);
}

Exact Exact::rounded(int scale) const {
    if (scale >= scale_) return *this;
    return Exact(core::divRoundHalfAwayWide(value_, pow10w(scale_ - scale)), scale);
}

Decimal Exact::toDecimal(int scale) const {
    // rounded leaves a shorter value as it is, so atScale must pad it: 1.5 at four places becomes
    // 15000.
    const Exact r = rounded(scale).atScale(scale);
    if (r.value_ > INT64_MAX || r.value_ < INT64_MIN) throw std::overflow_error("amount out of range");
    return Decimal(static_cast<std::int64_t>(r.value_), scale);
}

int Exact::compare(const Exact& a, const Exact& b) {
    const int s = std::max(a.scale_, b.scale_);
    const __int128 x = a.atScale(s).value_, y = b.atScale(s).value_;
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace bank
