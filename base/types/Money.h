#pragma once
// Exact decimal numbers. Money never travels as a double: it is a count of
// cents in a 64-bit integer; other NUMERIC values keep their own scale.

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace core {

// An exact decimal: value * 10^-scale, as Firebird keeps NUMERIC(p, s).
class Decimal {
public:
    constexpr Decimal() = default;
    constexpr Decimal(std::int64_t unscaled, int scale) : value_(unscaled), scale_(scale) {}

    static Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }
    // Parses "-1234.5678" (a "," is taken as the decimal point too).
    static std::optional<Decimal> parse(const QString& text);
    // The nearest decimal of the given scale, halves away from zero.
    static Decimal fromDouble(double v, int scale);

    std::int64_t unscaled() const { return value_; }
    int scale() const { return scale_; }

    // The same number at another scale; when digits are dropped, halves round away from zero.
    Decimal rescaled(int scale) const;
    double toDouble() const;
    QString toString() const; // "-12.3400" keeps all digits of the scale; "." as the point

    friend bool operator==(const Decimal& a, const Decimal& b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        int c = a.compare(b);
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

private:
    int compare(const Decimal& other) const;
    std::int64_t value_ = 0;
    int scale_ = 0;
};

// Money: cents in a 64-bit integer.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents); }
    static Money fromDecimal(const Decimal& d) { return Money(d.rescaled(2).unscaled()); }
    // Rounds a floating value to the cent with halves away from zero (the
    // 0.00001 guard absorbs binary representation errors such as 2.675).
    static Money fromDouble(double v);
    static std::optional<Money> parse(const QString& text);

    std::int64_t cents() const { return cents_; }
    Decimal toDecimal() const { return Decimal(cents_, 2); }
    double toDouble() const { return static_cast<double>(cents_) / 100.0; }
    QString toString() const { return toDecimal().toString(); }
    bool isZero() const { return cents_ == 0; }

    // this * num / den rounded to the cent, halves away from zero.
    Money mulDiv(std::int64_t num, std::int64_t den) const;
    // this * rate rounded to the cent, halves away from zero.
    Money times(const Decimal& rate) const;

    Money operator-() const { return Money(-cents_); }
    Money& operator+=(Money o) {
        cents_ += o.cents_;
        return *this;
    }
    Money& operator-=(Money o) {
        cents_ -= o.cents_;
        return *this;
    }
    friend Money operator+(Money a, Money b) { return Money(a.cents_ + b.cents_); }
    friend Money operator-(Money a, Money b) { return Money(a.cents_ - b.cents_); }
    friend Money operator*(Money a, std::int64_t k) { return Money(a.cents_ * k); }
    // clang-tidy 14 takes the 0 a defaulted <=> compares with for a null pointer.
    friend auto operator<=>(const Money&, const Money&) = default; // NOLINT(modernize-use-nullptr)

private:
    constexpr explicit Money(std::int64_t c) : cents_(c) {}
    std::int64_t cents_ = 0;
};

// Divides with halves rounded away from zero. The wide form keeps the whole
// 128-bit quotient for callers that carry more digits than an amount has.
__int128 divRoundHalfAwayWide(__int128 num, __int128 den);
std::int64_t divRoundHalfAway(__int128 num, __int128 den);
std::int64_t pow10i(int n);

} // namespace core
