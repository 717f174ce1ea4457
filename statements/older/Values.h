#pragma once
// The amounts of the analyses that compare a month with the months before
// it: TMcAktualna holds the two amounts of one line (months 1 … n of the year
// and month n alone), TZmienneMcAktualna the five running sums A … E fed by
// the signs Z_A … Z_E of the definition rows. Amounts are exact decimals at
// four places.

#include "base/types/Money.h"

#include <QString>
#include <array>

namespace statements::older {

// The scale of the amounts: ten-thousandths.
constexpr int kValueScale = 4;

class TMcAktualna {
public:
    core::Decimal WartoscMc{0, kValueScale};       // months 1 … n
    core::Decimal WartoscAktualna{0, kValueScale}; // month n

    void Clear();
    void Assign(const TMcAktualna& other);
    void Add(const TMcAktualna& other);
    void Subtract(const TMcAktualna& other);
    // "% zmiany": month n against the average of the months before it (the
    // average rounded to 0.0001, ties to the even digit); 0 for the first
    // month and for an average of 0.
    double ChangePercent(int month) const;
    // The average of the months before month n, at four places.
    core::Decimal EarlierAverage(int month) const;
};

// The signs of one definition row for A … E: "0" clears, "+" adds, "-"
// subtracts, anything else leaves the sum.
struct TOperacje {
    std::array<QString, 5> signs;
};

class TZmienneMcAktualna {
public:
    TOperacje Operacje;
    std::array<TMcAktualna, 5> Sums; // A … E

    // Each sum by its sign, A to E in order.
    void Apply(const TMcAktualna& operand);
};

} // namespace statements::older
