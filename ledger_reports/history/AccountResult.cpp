/*
 * Turns monthly balance rows into a six-row balance grid and a list of monthly sums.
 * ComputeBalanceTable drives it: it zeroes the totals once, then for each run of rows of one
 * account zeroes the account's fields, feeds the rows to AddPeriod, calls ComputeClosing and then
 * AddToTotals. That order matters, since the closing reads what AddPeriod gathered and the totals
 * read the closing. The grid is formatted at the end from the totals.
 */
#include "ledger_reports/history/AccountResult.h"

#include "base/types/NumberMask.h"
#include "core/helpers/Periods.h"

namespace ledger_reports {

namespace {

// The helpers below add and compare raw unscaled integers, so both operands must first be brought
// to this scale: 12.5 is held as 125000.
constexpr int kScale = 4;

core::Decimal zero() {
    return core::Decimal(0, kScale);
}
core::Decimal at4(const core::Decimal& d) {
    return d.rescaled(kScale);
}
core::Decimal plus(const core::Decimal& a, const core::Decimal& b) {
    // For example 1.5 + 0.25 is 15000 + 2500 = 17500, which reads back as 1.7500.
    return core::Decimal(at4(a).unscaled() + at4(b).unscaled(), kScale);
}
core::Decimal minus(const core::Decimal& a, const core::Decimal& b) {
    return core::Decimal(at4(a).unscaled() - at4(b).unscaled(), kScale);
}
core::Decimal negated(const core::Decimal& a) {
    return core::Decimal(-at4(a).unscaled(), kScale);
}
core::Decimal absolute(const core::Decimal& a) {
    const std::int64_t v = at4(a).unscaled();
    return core::Decimal(v < 0 ? -v : v, kScale);
}
int sign(const core::Decimal& a) {
    const std::int64_t v = a.unscaled();
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
void addAccountResult(core::Decimal& target, const core::Decimal& amount) {
    target = plus(target, amount);
}
// Both sides non-zero: only their difference stays, on its own side.
void net(core::Decimal& wn, core::Decimal& ma) {
    // A one-sided amount stays as it is, even a negative one. Otherwise 100 and 30 become 70 and
    // 0, and 30 and 100 become 0 and 70.
    if (sign(wn) == 0 || sign(ma) == 0) return;
    const core::Decimal d = minus(wn, ma);
    if (sign(d) >= 0) {
        wn = d;
        ma = zero();
    } else {
        wn = zero();
        ma = negated(d);
    }
}

} // namespace

TWynikKonta::TWynikKonta(const QString& activeMonth) {
    // "032024" gives month 3 and year 2024.
    activeMonth_ = activeMonth.left(2).toInt();
    activeYear_ = activeMonth.mid(2, 4).toInt();
    Clear(1);
    Clear(2);
}

void TWynikKonta::Clear(int kind) {
    if (kind == 1) {
        for (core::Decimal* d : {&BoWn, &BoMa, &ObrWn, &ObrMa, &McWn, &McMa, &BoMcaWn, &BoMcaMa, &StkWn,
                                 &StkMa, &SaldoWn, &SaldoMa})
            *d = zero();
    } else if (kind == 2) {
        for (core::Decimal* d :
             {&SumaBoWn, &SumaBoMa, &SumaObrWn, &SumaObrMa, &SumaMcWn, &SumaMcMa, &SumaBoMcaWn, &SumaBoMcaMa,
              &SumaStkWn, &SumaStkMa, &SumaSaldoWn, &SumaSaldoMa})
            *d = zero();
    }
}

void TWynikKonta::AddPeriod(const PeriodAmounts& p) {
    if (p.FirstPeriod && p.Kind == 0) {
        addAccountResult(BoWn, p.Wn);
        addAccountResult(BoMa, p.Ma);
        net(BoWn, BoMa);
    }
    // Turnovers of a month 0 row are left out of the turnovers since the start of the year.
    if (p.Month > 0 && p.Kind == 1) {
        addAccountResult(ObrWn, p.Wn);
        addAccountResult(ObrMa, p.Ma);
    }
    if (p.Month == activeMonth_ && p.Year == activeYear_) {
        if (p.Kind == 1) {
            addAccountResult(McWn, p.Wn);
            addAccountResult(McMa, p.Ma);
        } else if (p.Kind == 0) {
            addAccountResult(BoMcaWn, p.Wn);
            addAccountResult(BoMcaMa, p.Ma);
            // When the active month is also the first period, its opening is netted just as BoWn
            // and BoMa are, so the two lines agree.
            if (p.FirstPeriod) net(BoMcaWn, BoMcaMa);
        }
    }
}

void TWynikKonta::ComputeClosing() {
    StkWn = plus(BoMcaWn, McWn);
    StkMa = plus(BoMcaMa, McMa);
    SaldoWn = zero();
    SaldoMa = zero();
    // A single side is carried over with its sign: a credit of -20 stays -20 on the credit side,
    // where the subtraction below would show it as a debit of 20.
    if (sign(StkWn) == 0) {
        SaldoMa = StkMa;
    } else if (sign(StkMa) == 0) {
        SaldoWn = StkWn;
    } else if (sign(StkWn) >= 0 || sign(StkMa) >= 0) {
        // Here at least one side is positive: 100 and 30 give a debit of 70, 50 and -20 also a
        // debit of 70.
        const core::Decimal d = minus(StkWn, StkMa);
        if (sign(d) > 0)
            SaldoWn = d;
        else
            SaldoMa = negated(d);
    } else {
        // Both sides negative (reversing entries): the balance stays, negative,
        // on the side with the larger amount.
        const core::Decimal u = minus(absolute(StkWn), absolute(StkMa));
        // -100 and -30 give u = 70 and a debit balance of -70; -30 and -100 give u = -70, kept on
        // the credit side.
        if (sign(u) > 0)
            SaldoWn = negated(u);
        else
            SaldoMa = u;
    }
}

// Balances are summed per side and not netted between accounts: a debit of 70 on one and a credit
// of 50 on another total 70 and 50, not 20. Call it once per account, after ComputeClosing.
void TWynikKonta::AddToTotals() {
    addAccountResult(SumaBoWn, BoWn);
    addAccountResult(SumaBoMa, BoMa);
    addAccountResult(SumaObrWn, ObrWn);
    addAccountResult(SumaObrMa, ObrMa);
    addAccountResult(SumaMcWn, McWn);
    addAccountResult(SumaMcMa, McMa);
    addAccountResult(SumaBoMcaWn, BoMcaWn);
    addAccountResult(SumaBoMcaMa, BoMcaMa);
    addAccountResult(SumaStkWn, StkWn);
    addAccountResult(SumaStkMa, StkMa);
    addAccountResult(SumaSaldoWn, SaldoWn);
    addAccountResult(SumaSaldoMa, SaldoMa);
}

QString GridAmount(const core::Decimal& amount) {
    static const QString mask = QStringLiteral("# ### ### ##0.00");
    const core::Decimal cents = amount.rescaled(2);
    // The minus is put in front by hand, so the mask is given a non-negative number.
    QString s = cents.unscaled() < 0
                    ? QStringLiteral("-") +
                          core::FormatNumberMask(core::Decimal(-cents.unscaled(), 2), mask).trimmed()
                    : core::FormatNumberMask(cents, mask).trimmed();
    while (s.size() < 15)
        s.prepend(u' ');
    return s;
}

namespace {

// As wide as the padding in GridAmount, so blank cells line up with filled ones.
const QString kBlank = QString(15, u' ');

QStringList gridRow(const QString& title, const core::Decimal& wn, const core::Decimal& ma) {
    const core::Decimal d = minus(wn, ma);
    return {title, GridAmount(wn), GridAmount(ma), sign(d) > 0 ? GridAmount(d) : kBlank,
            sign(d) < 0 ? GridAmount(negated(d)) : kBlank};
}

void addMonth(std::vector<MonthRow>& months, const QString& nr, const QString& caption,
              const core::Decimal& wn, const core::Decimal& ma) {
    for (MonthRow& m : months)
        if (m.NrMca == nr) {
            addAccountResult(m.Wn, wn);
            addAccountResult(m.Ma, ma);
            return;
        }
    // Adding to zero brings the first amounts to four places like the later sums.
    months.push_back({nr, caption, plus(zero(), wn), plus(zero(), ma)});
}

} // namespace

BalanceTable ComputeBalanceTable(const std::vector<MonthBalance>& rows, const QString& activeMonth,
                                 int firstPeriod, bool openingInTurnovers) {
    BalanceTable t(activeMonth);
    // Year * 100 + month makes periods comparable as integers: "032024" becomes 202403, which is
    // above 202312.
    const int active = activeMonth.mid(2, 4).toInt() * 100 + activeMonth.left(2).toInt();
    TWynikKonta& w = t.result;
    w.Clear(2);
    size_t i = 0;
    while (i < rows.size()) {
        // Rows of an account must be adjacent; a second run of the same account would be closed
        // and totalled as a separate one.
        const QString account = rows[i].Konto.trimmed();
        w.Clear(1);
        for (; i < rows.size() && rows[i].Konto.trimmed() == account; ++i) {
            const MonthBalance& r = rows[i];
            const int year = r.RokMc.left(4).toInt();
            const int month = r.RokMc.mid(5, 2).toInt();
            const int p = year * 100 + month;
            if (p > active) continue;
            const bool first = p == firstPeriod;
            // The "0" row takes the raw amounts, while AddPeriod nets them per account: 100 and 30
            // are listed here as such but enter BoWn as 70.
            if (first) addMonth(t.months, QStringLiteral("0"), core::MonthName(0), r.Wn0, r.Ma0);
            w.AddPeriod({r.Wn0, r.Ma0, month, year, 0, first});
            if (month > 0)
                addMonth(t.months, QString::number(p),
                         core::MonthName(month) + QLatin1Char(' ') + QString::number(year), r.Wn, r.Ma);
            w.AddPeriod({r.Wn, r.Ma, month, year, 1, false});
        }
        w.ComputeClosing();
        // Must come before AddToTotals so that the totals include the opening; ComputeClosing does
        // not read these fields.
        if (openingInTurnovers) {
            addAccountResult(w.ObrWn, w.BoWn);
            addAccountResult(w.ObrMa, w.BoMa);
        }
        w.AddToTotals();
    }
    // BalanceFiguresOf finds rows by these titles, so a title changed here must be changed there
    // too.
    t.cells = {
        {QString(), QStringLiteral("  Winien  "), QStringLiteral("   Ma     "), QStringLiteral("  Winien  "),
         QStringLiteral("   Ma")},
        gridRow(QStringLiteral("Bilans otwarcia"), w.SumaBoWn, w.SumaBoMa),
        gridRow(QStringLiteral("Obroty od początku roku"), w.SumaObrWn, w.SumaObrMa),
        gridRow(QStringLiteral("Stan na początek miesiąca"), w.SumaBoMcaWn, w.SumaBoMcaMa),
        gridRow(QStringLiteral("Obroty w miesiącu"), w.SumaMcWn, w.SumaMcMa),
        {QStringLiteral("Stan na koniec miesiąca"), GridAmount(w.SumaStkWn), GridAmount(w.SumaStkMa),
         sign(w.SumaSaldoWn) != 0 ? GridAmount(w.SumaSaldoWn) : kBlank,
         sign(w.SumaSaldoMa) != 0 ? GridAmount(w.SumaSaldoMa) : kBlank},
    };
    return t;
}

} // namespace ledger_reports
