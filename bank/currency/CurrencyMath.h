#pragma once
// Exact arithmetic of currency amounts and rates. Amounts keep four places,
// rates six; products of amounts and rates are exact until a named rounding
// (half away from zero) brings them to the scale they are kept or shown in.

#include "base/types/Money.h"

namespace bank {

using core::Decimal;

inline constexpr int AmountScale = 4;  // NUMERIC(15,4) amounts
inline constexpr int RateScale = 6;    // NUMERIC(15,6) rates
inline constexpr int AverageScale = 7; // the average rate before it is stored

// An exact decimal wide enough for products and sums of amounts and rates.
class Exact {
public:
    Exact() = default;
    Exact(const Decimal& d) : value_(d.unscaled()), scale_(d.scale()) {} // NOLINT: exact widening
    static Exact fromInt(long long v) { return Exact(v, 0); }

    friend Exact operator+(const Exact& a, const Exact& b);
    friend Exact operator-(const Exact& a, const Exact& b);
    friend Exact operator*(const Exact& a, const Exact& b);
    Exact operator-() const { return Exact(-value_, scale_); }
    Exact& operator+=(const Exact& b) { return *this = *this + b; }
    Exact& operator-=(const Exact& b) { return *this = *this - b; }

    // a / b rounded to the given places, halves away from zero; 0 when b is 0.
    static Exact quotient(const Exact& a, const Exact& b, int scale);
    // The value rounded to the given places, halves away from zero.
    Exact rounded(int scale) const;
    // The value as a decimal of the given places (rounded as above).
    Decimal toDecimal(int scale) const;

    int sign() const { return value_ < 0 ? -1 : (value_ > 0 ? 1 : 0); }
    bool isZero() const { return value_ == 0; }
    Exact abs() const { return value_ < 0 ? -*this : *this; }

    friend bool operator==(const Exact& a, const Exact& b) { return compare(a, b) == 0; }
    friend bool operator<(const Exact& a, const Exact& b) { return compare(a, b) < 0; }
    friend bool operator>(const Exact& a, const Exact& b) { return compare(a, b) > 0; }
    friend bool operator<=(const Exact& a, const Exact& b) { return compare(a, b) <= 0; }
    friend bool operator>=(const Exact& a, const Exact& b) { return compare(a, b) >= 0; }

private:
    Exact(__int128 v, int scale) : value_(v), scale_(scale) {}
    static int compare(const Exact& a, const Exact& b);
    Exact atScale(int scale) const; // only ever widens
    __int128 value_ = 0;
    int scale_ = 0;
};

// R2 of the rules: a PLN value rounded to the grosz, halves away from zero.
inline Exact R2(const Exact& v) {
    return v.rounded(2);
}
// An amount as kept (four places) and a rate as stored (six places).
inline Decimal AsAmount(const Exact& v) {
    return v.toDecimal(AmountScale);
}
inline Decimal AsRate(const Exact& v) {
    return v.toDecimal(RateScale);
}

} // namespace bank
