/*
 * Keeps decimals as a 64-bit integer with a scale, and money as a whole number of cents. Products
 * are formed in 128 bits, and rescaling down, mulDiv and times then round through
 * divRoundHalfAwayWide, with halves going away from zero. pow10i supplies the factors and so
 * limits a scale to 0 to 18. Text and doubles become Money by way of Decimal.
 */
#include "base/types/Money.h"

#include <cmath>
#include <stdexcept>

namespace core {

std::int64_t pow10i(int n) {
    static const std::int64_t table[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000LL,
                                         100000000000LL,
                                         1000000000000LL,
                                         10000000000000LL,
                                         100000000000000LL,
                                         1000000000000000LL,
                                         10000000000000000LL,
                                         100000000000000000LL,
                                         1000000000000000000LL};
    // 10 to the 18th is the largest power of ten that fits in 64 signed bits, so the table ends
    // there and a larger scale throws.
    if (n < 0 || n > 18) throw std::out_of_range("decimal scale out of range");
    return table[n];
}

__int128 divRoundHalfAwayWide(__int128 num, __int128 den) {
    if (den == 0) throw std::domain_error("division by zero");
    // With the divisor made positive, the sign of num alone tells which way to round.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) r = -r;
    // Doubling the remainder compares it with half the divisor without a fraction: 5/2 gives 2
    // remainder 1 and becomes 3, while 7/3 stays 2. The sign comes from num because q may be 0, as
    // in -1/2, which becomes -1.
    if (2 * r >= den) q += (num < 0 ? -1 : 1);
    return q;
}

std::int64_t divRoundHalfAway(__int128 num, __int128 den) {
    // The quotient has to fit in 64 bits, since the cast does not test it.
    return static_cast<std::int64_t>(divRoundHalfAwayWide(num, den));
}

// Only the ASCII digits 0-9 count: digits of other scripts (full-width,
// Arabic-Indic) are no amount of a file or a field. A number beyond 64 bits
// is nothing.
std::optional<Decimal> Decimal::parse(const QString& input) {
    QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    int i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        i = 1;
    }
    __int128 value = 0;
    int scale = 0;
    bool seenPoint = false, seenDigit = false;
    for (; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'.' || c == u',') {
            // Point and comma both mark the decimals and only one may occur: "1,234" is 1.234, and
            // "1,234.50" is nothing.
            if (seenPoint) return std::nullopt;
            seenPoint = true;
        } else if (c >= u'0' && c <= u'9') {
            // Extra decimals are cut off without rounding, but the loop goes on, so a stray
            // character after them still rejects the text.
            if (scale >= 18) continue; // digits past 18 places are beyond our precision
            value = value * 10 + (c.unicode() - u'0');
            // Tested after each digit, which also keeps the 128-bit value from overflowing on a
            // long text. The magnitude is what counts, so the lowest 64-bit value is refused as
            // well.
            if (value > INT64_MAX) return std::nullopt;
            seenDigit = true;
            if (seenPoint) ++scale;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or separator is refused, while "5." and ".5" are accepted.
    if (!seenDigit) return std::nullopt;
    return Decimal(static_cast<std::int64_t>(negative ? -value : value), scale);
}

Decimal Decimal::fromDouble(double v, int scale) {
    double f = static_cast<double>(pow10i(scale));
    // The small addition lifts halves that binary storage left just below: 1.005 times 100 comes
    // out slightly under 100.5 and would round to 100, but with it gives 101. Working on the
    // magnitude rounds negative values the same way.
    double a = std::fabs(v) * f + 0.00001;
    auto r = static_cast<std::int64_t>(std::floor(a + 0.5));
    return Decimal(v < 0 ? -r : r, scale);
}

Decimal Decimal::rescaled(int scale) const {
    if (scale == scale_) return *this;
    if (scale > scale_) {
        // Scaling up is exact: 1.5, held as 15 at scale 1, becomes 1500 at scale 3. The product
        // fits in 128 bits, so the range can be tested before narrowing.
        __int128 v = static_cast<__int128>(value_) * pow10i(scale - scale_);
        if (v > INT64_MAX || v < INT64_MIN) throw std::overflow_error("decimal overflow");
        return Decimal(static_cast<std::int64_t>(v), scale);
    }
    // Scaling down rounds: 1.255 at scale 2 is 1255/10, which gives 126, or 1.26.
    return Decimal(divRoundHalfAway(value_, pow10i(scale_ - scale)), scale);
}

double Decimal::toDouble() const {
    return static_cast<double>(value_) / static_cast<double>(pow10i(scale_));
}

QString Decimal::toString() const {
    std::int64_t f = pow10i(scale_);
    // The magnitude is taken in unsigned arithmetic because the lowest 64-bit value has no
    // positive counterpart in the signed type.
    unsigned long long a =
        value_ < 0 ? 0ULL - static_cast<unsigned long long>(value_) : static_cast<unsigned long long>(value_);
    QString s = QString::number(a / static_cast<unsigned long long>(f));
    if (scale_ > 0) {
        s += u'.';
        // Padding keeps the zeros after the point: 105 at scale 2 leaves 5, written "05", for
        // "1.05".
        s += QString::number(a % static_cast<unsigned long long>(f)).rightJustified(scale_, u'0');
    }
    // The sign is added last because the whole part may be 0, as in "-0.05".
    if (value_ < 0) s.prepend(u'-');
    return s;
}

int Decimal::compare(const Decimal& other) const {
    // Both sides are raised to the larger scale, so no digit is lost and 1.5 equals 1.50 (150
    // against 150).
    int s = std::max(scale_, other.scale_);
    __int128 a = static_cast<__int128>(value_) * pow10i(s - scale_);
    __int128 b = static_cast<__int128>(other.value_) * pow10i(s - other.scale_);
    return a < b ? -1 : (a > b ? 1 : 0);
}

Money Money::fromDouble(double v) {
    return Money(Decimal::fromDouble(v, 2).unscaled());
}

std::optional<Money> Money::parse(const QString& text) {
    // A number read from a file or a field that has no amount in cents (19
    // digits and more) is no amount: nothing, never a thrown overflow.
    const auto d = Decimal::parse(text);
    if (!d) return std::nullopt;
    // Only scales 0 and 1 must be multiplied up to reach cents: "12.5" is 125 at scale 1 and
    // becomes 1250.
    if (d->scale() < 2) {
        const __int128 cents = static_cast<__int128>(d->unscaled()) * pow10i(2 - d->scale());
        if (cents > INT64_MAX || cents < INT64_MIN) return std::nullopt;
    }
    return fromDecimal(*d);
}

Money Money::mulDiv(std::int64_t num, std::int64_t den) const {
    // Multiplying before dividing means a single rounding: 1000 cents by 2/3 is 2000/3, giving
    // 667.
    return Money(divRoundHalfAway(static_cast<__int128>(cents_) * num, den));
}

Money Money::times(const Decimal& rate) const {
    // A rate of 0.23 is 23 at scale 2, so 1050 cents give 24150/100, rounded from 241.5 to 242.
    return Money(divRoundHalfAway(static_cast<__int128>(cents_) * rate.unscaled(), pow10i(rate.scale())));
}

} // namespace core
