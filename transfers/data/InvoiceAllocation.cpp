/*
 * Spreads a payment over invoice rows and reads back what was chosen, counting money in whole
 * ten-thousandths. The spreading gives rows their DOZAPLATY in data set order until the total runs
 * out and writes KWOTA and KWOTA_VAT, with SplitVat working out the tax of a part payment. A
 * nonzero KWOTA is what marks a row as chosen for the sums, the invoice numbers and the account
 * functions. Functions that only collect put the caller's position back, while those that write
 * rows move it.
 */
#include "transfers/data/InvoiceAllocation.h"

#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"

namespace transfers {

namespace {

constexpr qint64 kScale = 10000;

bool hasField(const data::DataSet& set, const QString& name) {
    return set.fieldIndex(name) >= 0;
}

// A missing column counts as 0, like a null value, so the same code serves data sets with
// different columns.
qint64 unitsOf(const data::DataSet& set, const QString& name) {
    return hasField(set, name) ? Units(set.value(name)) : 0;
}

void setAmounts(data::DataSet& set, qint64 amount, qint64 vat) {
    set.edit();
    set.setValue(QStringLiteral("KWOTA"), FromUnits(amount));
    set.setValue(QStringLiteral("KWOTA_VAT"), FromUnits(vat));
    set.post();
}

// A row held by a deduction is left to the deduction dialogs.
bool visited(const data::DataSet& set) {
    if (!core::UsesPromotionFundDeductions() || !hasField(set, QStringLiteral("CZY_POTR"))) return true;
    const qint64 kind = set.value(QStringLiteral("CZY_POTR")).toInt();
    // Rows of any other kind are passed over by the spreading and keep the amounts they have.
    return kind == 0 || kind == 2;
}

qint64 deductionOf(const data::DataSet& set) {
    return core::UsesPromotionFundDeductions() ? unitsOf(set, QStringLiteral("POTRACENIE")) : 0;
}

// The one spreading routine: vatOf gives the KWOTA_VAT of a row for its share.
template <class VatOf> void spread(data::DataSet& set, qint64 total, VatOf vatOf) {
    // With 150.00 to spread over rows due 100.00, 80.00 and 50.00, the first gets 100.00, the
    // second the remaining 50.00, and the walk stops there. The third row is not written, so old
    // amounts must be cleared beforehand. A row due nothing or less gets 0.
    if (!set.active()) return;
    qint64 running = 0;
    bool open = true;
    for (set.first(); !set.eof(); set.next()) {
        if (!visited(set)) continue;
        const qint64 due = unitsOf(set, QStringLiteral("DOZAPLATY"));
        qint64 share = 0;
        bool closing = false;
        if (due > 0 && open) {
            if (total >= running + due) {
                running += due;
                share = due;
            } else {
                share = total - running;
                open = false;
                closing = true;
            }
        }
        setAmounts(set, share, vatOf(share));
        // The set stays on the row where the total ran out. It returns to the first row only when
        // the total covered all the rows visited.
        if (closing) return;
    }
    set.first();
}

} // namespace

qint64 Units(const fb::Value& v) {
    if (v.isNull()) return 0;
    // Four decimal places become an integer, so 12.5 gives 125000.
    return v.toDecimal().rescaled(4).unscaled();
}

fb::Value FromUnits(qint64 units) {
    return core::Decimal(units, 4);
}

qint64 RoundUnitsToCents(qint64 units) {
    // Halves go away from zero: 123450, or 12.345, becomes 123500.
    return core::divRoundHalfAway(units, 100) * 100;
}

qint64 SplitVat(qint64 share, qint64 value, qint64 vat, qint64 deduction, bool round) {
    qint64 part = deduction;
    // A part payment carries a proportional part of the deduction, in whole cents. The product
    // needs 128 bits because two amounts of about 304,000.00 already multiply past 64 bits in
    // these units.
    if (share + deduction != value && value != 0)
        part = RoundUnitsToCents(core::divRoundHalfAway(static_cast<__int128>(share) * deduction, value));
    // A row settled in full takes its whole VAT, so no rounding difference is left. Otherwise the
    // VAT is proportional: value 123.00, VAT 23.00, deduction 12.30 and share 49.20 give a part of
    // 4.92, and 54.12 * 23 / 123 is 10.12.
    qint64 result;
    if (share == value || share + part == value)
        result = vat;
    else if (value == 0)
        result = 0; // nothing to take a proportion of
    else
        result = core::divRoundHalfAway(static_cast<__int128>(share + part) * vat, value);
    return round ? RoundUnitsToCents(result) : result;
}

qint64 SplitVatOfRow(const data::DataSet& set, qint64 share, bool round) {
    return SplitVat(share, unitsOf(set, QStringLiteral("WARTOSC")), unitsOf(set, QStringLiteral("PODATEK")),
                    deductionOf(set), round);
}

void AllocateAmountWithVat(data::DataSet& set, bool split, qint64 total) {
    // Without split the rows still get their shares, but with a KWOTA_VAT of 0.
    spread(set, total, [&](qint64 share) { return split ? SplitVatOfRow(set, share) : 0; });
}

void AllocateAmount(data::DataSet& set, qint64 total) {
    // KWOTA_VAT takes the row's whole PODATEK whatever its share is.
    spread(set, total, [&](qint64) { return unitsOf(set, QStringLiteral("PODATEK")); });
}

void ClearChosenAmounts(data::DataSet& payable) {
    if (!payable.active()) return;
    for (payable.first(); !payable.eof(); payable.next())
        setAmounts(payable, 0, 0);
    payable.first();
}

void DistributeTotal(data::DataSet& payable, data::DataSet* offsets, bool split, qint64 total) {
    // Clearing comes first because the spreading leaves rows beyond its stopping point untouched.
    // It also resets the rows that the spreading passes over.
    ClearChosenAmounts(payable);
    AllocateAmountWithVat(payable, split, total);
    if (offsets) AllocateAmount(*offsets, 0);
}

bool OffsetPanelShown(data::DataSet* offsets) {
    if (!offsets || !offsets->active() || offsets->isEmpty() || offsets->recNo() < 0) return false;
    // The answer depends on the current row of the offsets alone, so it can change as that set is
    // scrolled.
    return offsets->value(QStringLiteral("ROBR")).toInt() == 2;
}

namespace {
qint64 chosenTotal(data::DataSet& set) {
    qint64 sum = 0;
    if (!set.active()) return 0;
    const auto keep = set.bookmark();
    for (set.first(); !set.eof(); set.next())
        sum += unitsOf(set, QStringLiteral("KWOTA"));
    set.gotoBookmark(keep);
    return sum;
}

void chosenNumbers(data::DataSet& set, QStringList& out) {
    if (!set.active()) return;
    const auto keep = set.bookmark();
    for (set.first(); !set.eof(); set.next())
        if (unitsOf(set, QStringLiteral("KWOTA")) != 0)
            out << set.value(QStringLiteral("NUMFAK")).toString().trimmed();
    set.gotoBookmark(keep);
}
} // namespace

qint64 ChoiceSum(data::DataSet& payable, data::DataSet* offsets, bool offsetPanelShown) {
    qint64 sum = chosenTotal(payable);
    // Offsets reduce the sum only while their panel is shown: 500.00 chosen against 120.00 of
    // offsets gives 380.00.
    if (offsets && offsetPanelShown) sum -= chosenTotal(*offsets);
    return sum;
}

QStringList ChosenNumbers(data::DataSet& payable, data::DataSet* offsets) {
    QStringList numbers;
    chosenNumbers(payable, numbers);
    if (offsets) chosenNumbers(*offsets, numbers);
    return numbers;
}

QString ChoiceTitlePreview(const QStringList& numbers) {
    if (numbers.isEmpty()) return {};
    // One number gives "F-ra:12/5", two give "Za f-ry:12/5,13/5".
    return (numbers.size() == 1 ? QStringLiteral("F-ra:") : QStringLiteral("Za f-ry:")) + numbers.join(u',');
}

ChosenAccount ChosenAccountOf(data::DataSet& payable) {
    ChosenAccount result;
    if (!payable.active()) return result;
    bool first = true;
    const auto keep = payable.bookmark();
    for (payable.first(); !payable.eof(); payable.next()) {
        if (unitsOf(payable, QStringLiteral("KWOTA")) == 0) continue;
        QString account = payable.value(QStringLiteral("KONTO_BANK")).toString();
        // Trailing blanks are cut so that a padded account compares equal to the same one without
        // padding. Blanks inside the number still count as a difference.
        while (account.endsWith(u' '))
            account.chop(1);
        // The first chosen row sets the account, and a later chosen row with another one only
        // raises mixed. With nothing chosen the result keeps its defaults.
        if (first) {
            result.account = account;
            first = false;
        } else if (account != result.account) {
            result.mixed = true;
        }
    }
    payable.gotoBookmark(keep);
    return result;
}

void SetAccountOfChosen(data::DataSet& payable, const QString& account) {
    if (!payable.active()) return;
    for (payable.first(); !payable.eof(); payable.next()) {
        // Rows without an amount keep their own account, so the amounts have to be allocated
        // before this is called.
        if (unitsOf(payable, QStringLiteral("KWOTA")) == 0) continue;
        payable.edit();
        payable.setValue(QStringLiteral("KONTO_BANK"), account);
        payable.post();
    }
    payable.first();
}

QString PayeeName(fb::Database& db, int kod) {
    const auto name = fb::readRow(db, QStringLiteral("select NAZWA from KARTOD where KOD=:KOD"),
                                  {{QStringLiteral("KOD"), kod}});
    // A code with no matching row gives an empty name.
    return name ? name->at(0).toString() : QString();
}

} // namespace transfers
