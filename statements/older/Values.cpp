/*
 * Does the arithmetic of the month comparison on whole ten-thousandths, so that sums and
 * differences stay exact. Each operation takes both amounts to integers with units, calculates,
 * and goes back through amount; only ChangePercent ends in floating point.
 */
#include "statements/older/Values.h"

namespace statements::older {

namespace {

std::int64_t units(const core::Decimal& d) {
    return d.rescaled(kValueScale).unscaled();
}
core::Decimal amount(std::int64_t u) {
    return core::Decimal(u, kValueScale);
}

// num / den rounded to a whole unit, a half going to the even neighbour.
std::int64_t divideToEven(std::int64_t num, std::int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // C++ division truncates toward zero, so a negative remainder is moved to the floor first. For
    // -7 / 2, q = -3 and r = -1 become -4 and 1; that is a tie and -4 is even, so it stays.
    std::int64_t q = num / den;
    std::int64_t r = num % den;
    if (r < 0) {
        --q;
        r += den;
    }
    // q <= num/den < q + 1; r / den is the fraction above q.
    if (2 * r > den || (2 * r == den && (q % 2) != 0)) ++q;
    return q;
}

} // namespace

void TMcAktualna::Clear() {
    WartoscMc = amount(0);
    WartoscAktualna = amount(0);
}

void TMcAktualna::Assign(const TMcAktualna& other) {
    WartoscMc = other.WartoscMc;
    WartoscAktualna = other.WartoscAktualna;
}

void TMcAktualna::Add(const TMcAktualna& other) {
    WartoscMc = amount(units(WartoscMc) + units(other.WartoscMc));
    WartoscAktualna = amount(units(WartoscAktualna) + units(other.WartoscAktualna));
}

void TMcAktualna::Subtract(const TMcAktualna& other) {
    WartoscMc = amount(units(WartoscMc) - units(other.WartoscMc));
    WartoscAktualna = amount(units(WartoscAktualna) - units(other.WartoscAktualna));
}

core::Decimal TMcAktualna::EarlierAverage(int month) const {
    if (month <= 1) return amount(0);
    return amount(divideToEven(units(WartoscMc) - units(WartoscAktualna), month - 1));
}

// With 10.0000 for months 1 to 4 and 4.0000 for month 4, the earlier average is 6.0000 / 3 =
// 2.0000 and the change is 100 percent.
double TMcAktualna::ChangePercent(int month) const {
    if (month <= 1) return 0;
    const std::int64_t average = units(EarlierAverage(month));
    if (average == 0) return 0;
    return static_cast<double>(units(WartoscAktualna) - average) * 100.0 / static_cast<double>(average);
}

void TZmienneMcAktualna::Apply(const TMcAktualna& operand) {
    for (size_t i = 0; i < Sums.size(); ++i) {
        const QString& sign = Operacje.signs[i];
        if (sign == u"0")
            Sums[i].Clear();
        else if (sign == u"+")
            Sums[i].Add(operand);
        else if (sign == u"-")
            Sums[i].Subtract(operand);
    }
}

} // namespace statements::older
