/*
 * Rewrites amounts and accounts of the invoice's template rows in place, finding rows by LP, by
 * register field or by register column. The car-cost split and the employee advance each finish in
 * one call. The class-5 distribution keeps a work set open in the ledger module between presses:
 * it is filled from the class-4 rows, confirmed in a dialog, checked for room, and written after
 * the earlier lines are cleared. The LP stored in the work set ties each posted line to its
 * template row, which is how a later press finds it again.
 */
#include "registers/entry/ComputedDecrees.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/Param.h"
#include "ledger/dAutoKsiegowanie.h"
#include "platform/data/DataSet.h"

namespace registers::entry {

namespace {

const QString kLp = QStringLiteral("LP");
const QString kKwota = QStringLiteral("KWOTA");
const QString kWn = QStringLiteral("KONTO_WN");
const QString kMa = QStringLiteral("KONTO_MA");

int lpOf(const data::DataSet& ds) {
    return static_cast<int>(ds.value(kLp).toInt());
}

// Normalised here so that callers can compare with upper-case literals.
QString fieldOf(const data::DataSet& ds) {
    return ds.value(QStringLiteral("POLE_REJ")).toString().trimmed().toUpper();
}

core::Money amountOf(const data::DataSet& ds) {
    return ds.value(kKwota).toMoney();
}

// The LP is used directly as the index into values, so numbers outside the allowed range are
// dropped.
void record(RowValues& values, int lp, core::Money m) {
    if (lp >= FirstRowNumber && lp <= LastRowNumber) values[static_cast<size_t>(lp)] = m.toDecimal();
}

core::Money halfComputedDecrees(core::Money m) {
    return m.mulDiv(1, 2);
}

core::Money quarter(core::Money m) {
    return m.mulDiv(1, 4);
}

QString account490() {
    return core::ParamStore()
        .ReadString(QStringLiteral("Konto490DlaZespolu5"), QString(), core::ScopeGlobal)
        .trimmed();
}

// The grid keeps its row while the rows are walked.
struct KeepRow {
    // Holds the data set by reference, so the set must outlive this object. Restoring in the
    // destructor covers early returns as well.
    explicit KeepRow(data::DataSet& ds) : ds(ds), mark(ds.bookmark()) {}
    ~KeepRow() {
        // Falls back to the first row when there was no valid mark or the marked row cannot be
        // reached.
        if (mark < 0 || !ds.gotoBookmark(mark)) ds.first();
    }
    data::DataSet& ds;
    data::DataSet::Bookmark mark;
};

} // namespace

// Tax, base and account are picked up as the rows pass, so PODATEK, DO_OPODAT and WAR_23 must
// stand before the rows that use them. With base 1000 and tax 230, the cost rows get 500, the VAT
// rows 115, and the 25% rows a quarter of 1000 + 115, which is 278.75, negative on the "-" row.
void SplitCarCostVat(data::DataSet& rows, RowValues& values, bool onlyVat) {
    KeepRow keep(rows);
    core::Money tax, base, c, d;
    QString account;
    const auto write = [&](core::Money m) {
        rows.edit();
        rows.setValue(kKwota, m);
        rows.post();
    };
    for (rows.first(); !rows.eof(); rows.next()) {
        const int lp = lpOf(rows);
        if (lp <= 0) continue;
        const QString p = fieldOf(rows);
        if (p == u"PODATEK") tax = amountOf(rows);
        if (p == u"WAR_23") account = rows.value(kWn).toString();
        if (p == u"DO_OPODAT") base = amountOf(rows);
        if (p == u"WAR_POTR_BEZPO" || p == u"WAR_BEZ_POTRAC") {
            write(halfComputedDecrees(base));
            // The row receives half the base, but c keeps the whole of it, since the quarter is
            // taken from the full cost plus half the tax.
            if (!onlyVat) c = base;
        }
        if (p == u"VAT_POTR_BEZPO" || p == u"VAT_BEZ_POTRAC") {
            write(halfComputedDecrees(tax));
            if (!onlyVat) d = halfComputedDecrees(tax);
        }
        if (p == u"VAT_DO_ROZLICZ" || p == u"WAR_DO_ROZLICZ" || p == u"VAT_WNMCU" || p == u"WAR_WNMCU")
            write(core::Money());
        const QString opis = rows.value(QStringLiteral("OPIS")).toString();
        if (!onlyVat && opis.contains(QLatin1String("25%"))) {
            if (opis.contains(u'-')) {
                write(-quarter(c + d));
                rows.edit();
                rows.setValue(kWn, account);
                rows.post();
            }
            if (opis.contains(u'+')) write(quarter(c + d));
        }
        // Recorded after the writes above, so values receives the new amount, or the existing one
        // for a row that no case touched.
        record(values, lp, amountOf(rows));
    }
    if (onlyVat) return;
    const core::Money e = c + d;
    // DO_OPODAT is rewritten in a second pass because the first one needs its original amount as
    // the base. In the example it becomes 1115 - 278.75 = 836.25.
    for (rows.first(); !rows.eof(); rows.next()) {
        if (lpOf(rows) <= 0 || fieldOf(rows) != u"DO_OPODAT") continue;
        write(e - quarter(e));
        record(values, lpOf(rows), amountOf(rows));
    }
}

// Nothing is written to the template rows until the dialog is confirmed and MissingRows finds
// enough room; clearing must then come before posting, so that the old lines free their rows.
Team5Distribution::Outcome Team5Distribution::Run() {
    const QString position =
        core::ParamStore()
            .ReadString(QStringLiteral("PolozenieRodzajuKosztu"), QString(), core::ScopeGlobal)
            .trimmed();
    if (position.isEmpty()) return Outcome::NoParameter;
    KeepRow keep(rows_);
    // An open work set means an earlier press filled it; it is reused, so the class-4 rows are not
    // read again.
    if (!module_.Class5SetOpen()) {
        module_.OpenClass5Set();
        core::Money class4;
        bool any = false;
        for (rows_.first(); !rows_.eof(); rows_.next()) {
            const QString wn = rows_.value(kWn).toString().trimmed();
            if (!wn.startsWith(u'4')) continue;
            any = true;
            const core::Money amount = amountOf(rows_);
            const QString pattern = ledger::TdmAutoKsiegowanie::Class5Pattern(position, wn);
            if (!pattern.isEmpty()) module_.FillClass5Decrees(pattern, wn, amount);
            // The amount counts towards the total even when no class-5 pattern was found for the
            // account.
            class4 += amount;
        }
        if (!any) {
            core::interaction().message(QStringLiteral("Nie ma księgowań na zespole 4"));
            // Closed again so that the next press repeats the search for class-4 rows.
            module_.CloseClass5Set();
            return Outcome::NoClass4Rows;
        }
        // Kept in the globals because later presses skip this block but still show the total in
        // the dialog.
        core::g().Class4Total = class4;
    }
    if (!module_.ShowClass5Dialog(core::g().Class4Total)) return Outcome::Cancelled;
    if (const int missing = MissingRows(); missing > 0) {
        core::interaction().message(
            QStringLiteral(
                "Za mało wolnych wierszy szablonu (powyżej 32) na dekrety zespołu 5.\rBrakuje wierszy: ") +
            QString::number(missing));
        return Outcome::TooFewRows;
    }
    clearOwnLines();
    post();
    return Outcome::Posted;
}

// LP 0 marks a work row that has no template row.
QList<int> Team5Distribution::ownRows() {
    QList<int> out;
    data::DataSet& set = module_.mTblDekrety5();
    for (set.first(); !set.eof(); set.next())
        if (const int lp = lpOf(set); lp != 0) out.append(lp);
    return out;
}

bool Team5Distribution::clearsRow(int lp, const QString& kontoMa, const QList<int>& own,
                                  const QString& account) const {
    // The test for an empty account matters: without it every row with a blank KONTO_MA would
    // match and be cleared.
    return own.contains(lp) || (!account.isEmpty() && kontoMa.trimmed() == account);
}

// Three non-zero work rows with a 490 account set need four template rows; if two are free, the
// result is 2. It must run before clearOwnLines, as it relies on the LPs still held in the work
// set.
int Team5Distribution::MissingRows() {
    const QString account = account490();
    const QList<int> own = ownRows();
    int needed = 0;
    core::Money sum;
    data::DataSet& set = module_.mTblDekrety5();
    for (set.first(); !set.eof(); set.next()) {
        const core::Money m = set.value(kKwota).toMoney();
        if (m.isZero()) continue;
        ++needed;
        sum += m;
    }
    // The counter-entry takes one more row, under the same conditions that post applies.
    if (!sum.isZero() && !account.isEmpty()) ++needed;
    int free = 0;
    const auto mark = rows_.bookmark();
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        if (lpOf(rows_) < FirstFreeComputedRow) continue;
        // Rows that clearOwnLines is about to empty count as free already.
        if (amountOf(rows_).isZero() || clearsRow(lpOf(rows_), rows_.value(kMa).toString(), own, account))
            ++free;
    }
    rows_.gotoBookmark(mark);
    return std::max(0, needed - free);
}

void Team5Distribution::clearOwnLines() {
    const QString account = account490();
    const QList<int> own = ownRows();
    for (rows_.first(); !rows_.eof(); rows_.next()) {
        if (!clearsRow(lpOf(rows_), rows_.value(kMa).toString(), own, account)) continue;
        rows_.edit();
        rows_.setValue(kKwota, core::Money());
        rows_.setValue(kWn, QStringLiteral("  "));
        rows_.setValue(kMa, QStringLiteral("  "));
        rows_.setValue(QStringLiteral("TRESC"), QString());
        rows_.post();
    }
    // The rows are free again: no work row keeps a claim on one.
    data::DataSet& set = module_.mTblDekrety5();
    for (set.first(); !set.eof(); set.next()) {
        if (lpOf(set) == 0) continue;
        set.edit();
        set.setValue(kLp, 0);
        set.post();
    }
}

// Each non-zero work row goes to the Wn side of its own template row, and their sum to the Ma side
// of one more: lines of 300 and 700 give 1000 on the 490 account.
void Team5Distribution::post() {
    // The first row above 32 without an amount.
    const auto freeRow = [&]() {
        // A filled row has a non-zero amount, so the next search passes over it. On success the
        // cursor stays on the row found, and the writes that follow depend on that.
        for (rows_.first(); !rows_.eof(); rows_.next())
            if (lpOf(rows_) >= FirstFreeComputedRow && amountOf(rows_).isZero()) return true;
        return false;
    };
    core::Money sum;
    data::DataSet& set = module_.mTblDekrety5();
    for (set.first(); !set.eof(); set.next()) {
        const core::Money m = set.value(kKwota).toMoney();
        if (m.isZero()) continue;
        sum += m;
        if (!freeRow()) continue;
        rows_.edit();
        rows_.setValue(kWn, set.value(QStringLiteral("KONTO")).toString().trimmed());
        rows_.setValue(kKwota, m);
        rows_.post();
        set.edit();
        // This claim lets the next press recognise the row as its own.
        set.setValue(kLp, lpOf(rows_));
        set.post();
    }
    const QString account = account490();
    if (sum.isZero() || account.isEmpty() || !freeRow()) return;
    rows_.edit();
    // No work row records this line; clearsRow recognises it later by its Ma account.
    rows_.setValue(kMa, account);
    rows_.setValue(kKwota, sum);
    rows_.post();
}

void OpenEmployees(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("Select KOD,NAZWISKO,IMIE,WYROZNIK from PRACOW ORDER BY KOD"));
    ds.open();
}

namespace {
QString car25Name(bool plus) {
    return plus ? QStringLiteral("Konto25proc+") : QStringLiteral("Konto25proc-");
}
} // namespace

QString Car25Account(bool plus) {
    return core::ParamStore().ReadString(car25Name(plus), QString(), core::ScopeGlobal);
}

bool EditCar25Account(core::Interaction& ui, bool plus, QString& kept) {
    const std::optional<QString> typed =
        ui.inputBox(plus ? QStringLiteral("Konto dla 25%+") : QStringLiteral("Konto dla 25%-"),
                    QStringLiteral("Konto"), kept);
    // Cancelling and confirming an unchanged text both store nothing. A confirmed empty text is
    // stored if kept was not empty.
    if (!typed || *typed == kept) return false;
    core::ParamStore().WriteValue(car25Name(plus), *typed, core::KindString, core::ScopeGlobal);
    kept = *typed;
    return true;
}

QString EmployeeAdvanceAccount(int employeeCode) {
    // "234" serves as the pattern when the parameter is not set.
    const QString pattern = core::ParamStore().ReadString(QStringLiteral("KontoZaliczkiPracownika"),
                                                          QStringLiteral("234"), core::ScopeGlobal);
    return core::ApplyEmployeeMark(core::ContractorAccountWithCode(pattern, employeeCode), employeeCode);
}

// The amount and account come from the last WARTOSC row met by the time column 17 is reached, so
// the template must list WARTOSC first. The cursor ends on the first row whether or not a row was
// found.
bool ApplyEmployeeAdvance(data::DataSet& rows, const QString& employeeAccount) {
    core::Money amount;
    QString wn;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (fieldOf(rows) == u"WARTOSC") {
            amount = amountOf(rows);
            wn = rows.value(kMa).toString();
        }
        if (rows.value(QStringLiteral("KOL_REJ")).toInt() != 17) continue;
        rows.edit();
        rows.setValue(kKwota, amount);
        rows.setValue(kWn, wn);
        rows.setValue(kMa, employeeAccount);
        rows.post();
        rows.first();
        return true;
    }
    rows.first();
    return false;
}

} // namespace registers::entry
