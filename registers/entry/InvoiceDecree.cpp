/*
 * Recomputes the amounts of an invoice's decree rows from their formulas, on a copy in memory.
 * ReadFrom copies the rows of a data set; a pass then stores each amount it meets in values under
 * the row's LP, and the formulas of later rows take their references from there, so rows must
 * stand in ascending LP order. WriteAmountsTo pairs rows by position, so the data set must keep
 * its order and filter between the two calls. A pass does not empty values first; ClearRowValues
 * does that.
 */
#include "registers/entry/InvoiceDecree.h"

#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"

namespace registers::entry {

namespace {

bool isKind(const DecreeRow& row, const char* field) {
    return row.poleRej.trimmed().compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
}

core::Money half(core::Money m) {
    return m.mulDiv(1, 2);
}

} // namespace

// The second column of a pair is the first code plus one (401, 911, 913, 915); pairGuardAllows
// relies on that.
bool IsPairFirstColumn(int code) {
    return code == 400 || code == 910 || code == 912 || code == 914;
}

void InvoiceDecree::ReadFrom(data::DataSet& ds) {
    rows.clear();
    for (ds.first(); !ds.eof(); ds.next()) {
        DecreeRow r;
        r.klucz = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
        r.lp = static_cast<int>(ds.value(QStringLiteral("LP")).toInt());
        r.kolRej = static_cast<int>(ds.value(QStringLiteral("KOL_REJ")).toInt());
        r.opis = ds.value(QStringLiteral("OPIS")).toString();
        r.wzor = ds.value(QStringLiteral("WZOR")).toString();
        r.poleRej = ds.value(QStringLiteral("POLE_REJ")).toString();
        r.kontoWn = ds.value(QStringLiteral("KONTO_WN")).toString();
        r.kontoMa = ds.value(QStringLiteral("KONTO_MA")).toString();
        r.kwota = ds.value(QStringLiteral("KWOTA")).toDecimal();
        rows.push_back(r);
    }
    ds.first();
}

void InvoiceDecree::WriteAmountsTo(data::DataSet& ds) const {
    const int keep = ds.recNo();
    size_t i = 0;
    for (ds.first(); !ds.eof() && i < rows.size(); ds.next(), ++i) {
        // Rows whose amount did not change are not edited or posted, so a pass touches the data
        // set only where it made a difference.
        if (ds.value(QStringLiteral("KWOTA")).toDecimal() == rows[i].kwota) continue;
        ds.edit();
        ds.setValue(QStringLiteral("KWOTA"), rows[i].kwota);
        ds.post();
    }
    if (keep >= 0) ds.moveTo(keep);
}

void InvoiceDecree::ClearRowValues() {
    values.fill(core::Decimal());
}

void InvoiceDecree::record(const DecreeRow& row) {
    // An LP outside the range has no slot in values, so its amount is not recorded and no index
    // runs past the array.
    if (row.lp >= FirstRowNumber && row.lp <= LastRowNumber) values[static_cast<size_t>(row.lp)] = row.kwota;
}

// Records the rows from the first up to the first whose LP is greater than
// lp; answers the index of that row.
int InvoiceDecree::recordUpTo(int lp) {
    int i = 0;
    for (; i < static_cast<int>(rows.size()) && rows[static_cast<size_t>(i)].lp <= lp; ++i)
        record(rows[static_cast<size_t>(i)]);
    return i;
}

// With the guard on, a pair is recalculated only from its own first column: a start in 400 lets
// rows 400 and 401 through and refuses 910 and 911. Rows outside the pairs pass from any start.
bool InvoiceDecree::pairGuardAllows(int startCode, int rowCode) const {
    if (!core::GuardsPairedColumns()) return true;
    if (IsPairFirstColumn(rowCode)) return startCode == rowCode;
    if (IsPairFirstColumn(rowCode - 1)) return startCode == rowCode - 1;
    return true;
}

void InvoiceDecree::RecalculateFollowingRows(int start) {
    if (start < 0 || start >= static_cast<int>(rows.size())) return;
    const int startCode = rows[static_cast<size_t>(start)].kolRej;
    const int startLp = rows[static_cast<size_t>(start)].lp;
    // A currency row at the top lies before the loop's range when a later row was typed into, so
    // its amount is fetched here.
    if (!rows.empty() && rows.front().opis.contains(QLatin1String("WALUTA")))
        foreignCurrencyAmount = rows.front().kwota;
    core::Money halfVat, halfBase, reference;
    for (size_t i = static_cast<size_t>(recordUpTo(startLp)); i < rows.size(); ++i) {
        DecreeRow& row = rows[i];
        if (row.opis.contains(QLatin1String("WALUTA"))) foreignCurrencyAmount = row.kwota;
        if (row.lp <= 0) continue;
        // A row without a formula keeps its amount and only records it for later formulas. The
        // extra line goes on without one, because its amount can come from the comparison below.
        if (row.wzor.trimmed().isEmpty() && row.kolRej != ExtraLineColumn) {
            record(row);
            continue;
        }
        // The old amount is in values while the row's own formula is substituted; the new one
        // replaces it after the guard.
        record(row);
        core::Money value = EvaluateFormula(SubstituteRowReferences(row.wzor, values, row.lp), row.lp);
        if (halfDeductible) {
            if (isKind(row, "VAT_POTR_BEZPO")) {
                // The half is kept for the matching VAT_BEZ_POTRAC row, which must come later in
                // LP order: a VAT of 230 gives 115 here and 115 there.
                value = halfVat = half(value);
            } else if (isKind(row, "WAR_POTR_BEZPO")) {
                value = halfBase = half(value);
            } else if (isKind(row, "VAT_BEZ_POTRAC")) {
                value = halfVat;
            } else if (isKind(row, "WAR_BEZ_POTRAC")) {
                value = halfBase;
            } else if (isKind(row, "VAT_DO_ROZLICZ") || isKind(row, "WAR_DO_ROZLICZ") ||
                       isKind(row, "VAT_WNMCU") || isKind(row, "WAR_WNMCU")) {
                value = {};
            }
        }
        if (!pairGuardAllows(startCode, row.kolRej)) continue;
        row.kwota = value.toDecimal();
        record(row);
        if (row.kolRej == ReferenceAmountColumn) reference = value;
        // The reference comes from a 906 row met earlier in this same pass. With 1000 there and
        // 900 in linked receipts the extra line becomes 100; when both are equal the formula's
        // value stays.
        if (row.kolRej == ExtraLineColumn && linkedReceiptsNet != reference) {
            row.kwota = (reference - linkedReceiptsNet).toDecimal();
            record(row);
        }
    }
}

void InvoiceDecree::RecalculateRowPair(int current) {
    if (current < 0 || current >= static_cast<int>(rows.size())) return;
    const DecreeRow& at = rows[static_cast<size_t>(current)];
    // An amount already present is never overwritten: the pair is filled only while its first
    // column is zero.
    if (!IsPairFirstColumn(at.kolRej) || at.kwota != core::Decimal()) return;
    recordUpTo(at.lp);
    for (size_t i = static_cast<size_t>(current); i < rows.size() && i <= static_cast<size_t>(current) + 1;
         ++i) {
        DecreeRow& row = rows[i];
        if (row.lp <= 0 || row.wzor.trimmed().isEmpty()) continue;
        record(row);
        core::Money value = EvaluateFormula(SubstituteRowReferences(row.wzor, values, row.lp), row.lp);
        if (halfDeductible) {
            if (isKind(row, "VAT_POTR_BEZPO") || isKind(row, "WAR_POTR_BEZPO") ||
                isKind(row, "VAT_BEZ_POTRAC") || isKind(row, "WAR_BEZ_POTRAC"))
                value = half(value);
            else if (isKind(row, "VAT_DO_ROZLICZ") || isKind(row, "WAR_DO_ROZLICZ") ||
                     isKind(row, "VAT_WNMCU") || isKind(row, "WAR_WNMCU"))
                value = {};
        }
        // A WARTOSC row whose formula gives zero keeps the amount it had.
        if (!isKind(row, "WARTOSC") || !value.isZero()) row.kwota = value.toDecimal();
        record(row);
    }
}

QString InvoiceDecree::AmountText(const QString& opis, const core::Decimal& amount) {
    return amount.rescaled(opis.toUpper().contains(QLatin1String("KURS")) ? 5 : 2).toString();
}

} // namespace registers::entry
