/*
 * Calculates the month's write-off of the accrual items, stores it in their rows and splits, and
 * posts it as note lines. StartWriteOffs checks the register and asks the user, then
 * ComputeWriteOffs does the work in a single save. For each item, ComputeWriteOff gives the amount
 * and SpreadOverSplits divides it by percent; these two touch no database and can be checked
 * alone. Earlier note lines of the same period and register are deleted first, so a repeated
 * calculation replaces them.
 */
#include "ledger/accruals/WriteOffs.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/Periods.h"
#include "core/writer/Save.h"
#include "ledger/accruals/Accruals.h"
#include "ledger/notes/NoteReading.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <cstdlib>

namespace ledger::accruals {

namespace {

// A remainder below ten grosze (in units of 1/10000) goes at once.
constexpr qint64 kSmallRest = 1000;

qint64 cents(core::Money m) {
    return m.cents();
}

// Turns units of 1/10000 into whole grosze, halves away from zero: 271612 units become 27.16, and
// 250 units become 0.03.
core::Money fromUnits4(qint64 units) {
    return core::Money::fromCents(core::divRoundHalfAway(units, 100));
}

// The state is the input of ComputeWriteOff; the other fields go to the note lines, and the
// package number finds the rows to update.
struct ItemRowData {
    int package = 0;
    QString number, account, side, pk, remarks;
    ItemState state;
};

void addNoteLine(fb::Database& db, fb::Transaction& tr, const QString& period, int reg, const QDate& date,
                 const ItemRowData& item, const QString& account, const QString& side, core::Money amount) {
    // The amount goes to one side and zero to the other; a side that is neither WN nor MA would
    // post a line with zero on both.
    const QString s = side.trimmed().toUpper();
    const core::Money zero;
    try {
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO NOTA_FK(KLUCZ,TYP,ROKMC,REJ,LP_REJ,KOD,DATA,NUMFAK,NUMPOFAK,KWOTA_WN,"
                           "KWOTA_MA,KONTO,K_SYNT,NR_DOWODU,FLAGA,TRESC) VALUES (0,55,:ROKMC,:REJ,0,0,:DATA,"
                           ":NUMFAK,'',:WN,:MA,:KONTO,:KSYNT,:NRDOW,0,:TRESC)"),
            {{QStringLiteral("ROKMC"), period},
             {QStringLiteral("REJ"), reg},
             {QStringLiteral("DATA"), date},
             {QStringLiteral("NUMFAK"), item.number},
             {QStringLiteral("WN"), s == QLatin1String("WN") ? amount : zero},
             {QStringLiteral("MA"), s == QLatin1String("MA") ? amount : zero},
             {QStringLiteral("KONTO"), account},
             {QStringLiteral("KSYNT"), account.left(3)},
             {QStringLiteral("NRDOW"), item.pk.left(10)},
             {QStringLiteral("TRESC"), item.remarks}});
    } catch (const fb::Error& e) {
        // A conflict repeats the save; another failure names the table.
        if (e.isUpdateConflict() || e.isLockTimeout()) throw;
        throw core::SaveRefused(QStringLiteral("Tabela NOTA_FK -> ") + e.text());
    }
}

std::vector<ItemRowData> readItems(fb::Database& db, fb::Transaction& tr, const QString& period) {
    // The rows are collected before anything is written, so the updates of RMK_KOSZTY do not run
    // under an open query on the same table. Their order is also the order in which the note lines
    // are inserted.
    std::vector<ItemRowData> out;
    fb::Query q(db, tr);
    q.setSql(
        QStringLiteral("SELECT NR_PACZKI, NR_FAKTURY, KONTO, STRONA, NR_PK, UWAGI, DATA_1RATY, DATA_LRATY, "
                       "WART_POCZ, WART_BO, METODA_UM FROM RMK_KOSZTY WHERE ROKMC = :ROKMC "
                       "ORDER BY DATA_FAKTURY, KLUCZ"));
    q.setParam(QStringLiteral("ROKMC"), period);
    for (q.open(); !q.eof(); q.next()) {
        ItemRowData r;
        // Fields are read by position, so a change in the SELECT list must be followed here.
        r.package = static_cast<int>(q.field(0).toInt());
        r.number = q.field(1).toString().trimmed();
        r.account = q.field(2).toString().trimmed();
        r.side = q.field(3).toString().trimmed();
        r.pk = q.field(4).toString().trimmed();
        r.remarks = q.field(5).toString();
        r.state.first = q.field(6).toDate();
        r.state.last = q.field(7).toDate();
        r.state.value = q.field(8).toMoney();
        r.state.before = q.field(9).toMoney();
        r.state.method = static_cast<int>(q.field(10).toInt());
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<Split> readSplits(fb::Database& db, fb::Transaction& tr, int package) {
    std::vector<Split> out;
    fb::Query q(db, tr);
    // The order matters beyond display: the first split takes the rounding difference, so the sort
    // decides which account receives it.
    q.setSql(QStringLiteral("SELECT KLUCZ, KONTO, STRONA, PROCENT FROM RMK_DKOSZTY WHERE NR_PACZKI = :P "
                            "ORDER BY KONTO, KLUCZ"));
    q.setParam(QStringLiteral("P"), package);
    for (q.open(); !q.eof(); q.next())
        out.push_back({static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed(),
                       q.field(2).toString().trimmed(), q.field(3).toDecimal()});
    return out;
}

} // namespace

WriteOff ComputeWriteOff(const ItemState& item, const QDate& monthFirst, const QDate& monthLast) {
    WriteOff w;
    // A period without days (no dates) still divides by one day.
    w.days = DaysOf(item.first, item.last);
    // An item that starts after this month keeps its full value, and its amount and rate are not
    // calculated. The caller tells this case by the started flag.
    if (item.first > monthLast) {
        w.started = false;
        w.left = item.value;
        return w;
    }
    const bool startsThisMonth = item.first >= monthFirst && item.first <= monthLast;
    const QDate from = startsThisMonth ? item.first : monthFirst;
    // In the starting month the count runs to the month's end even if the item ends sooner; the
    // limit below corrects this. For 300.00 from the 10th to the 15th of May the rate is 50.00, 22
    // days make 1100.00, and the limit brings it back to 300.00.
    const QDate to = startsThisMonth ? monthLast : std::min(monthLast, item.last);
    // Works in units of 1/10000 so that the daily rate keeps four decimals; grosze times 100 gives
    // this scale.
    const qint64 value4 = cents(item.value) * 100;
    // WART_BO is ignored in the starting month and subtracted in later ones, so the rest is what
    // earlier months left unwritten.
    const qint64 rest4 = startsThisMonth ? value4 : (cents(item.value) - cents(item.before)) * 100;
    qint64 rate4 = core::divRoundHalfAway(value4, std::max(1, w.days));
    // For 100.00 over 81 days from 10 January, the rate is 1000000 / 81 = 12346 units, or 1.2346.
    // January's 22 days make 271612 units, so 27.16 is written off and 72.84 left.
    qint64 amount4 = static_cast<qint64>(to.day() - from.day() + 1) * rate4;
    // The days play no part for this method: the value itself serves as rate and amount, and the
    // limits below still apply.
    if (item.method == kFixedAmount) {
        rate4 = value4;
        amount4 = value4;
    }
    // The limit stops rounded rates from taking more than is left: with 38.27 left, 31 days at
    // 1.2346 make 38.2726, cut to 38.27. A rest of 0.09 is taken along, while exactly 0.10 stays.
    if (item.value >= core::Money()) {
        if (amount4 > rest4) amount4 = rest4;
        if (rest4 - amount4 < kSmallRest) amount4 = rest4;
    } else {
        // For a negative value the same limits compare magnitudes, since a plain comparison would
        // work the wrong way round.
        if (std::llabs(amount4) > std::llabs(rest4)) amount4 = rest4;
        if (std::llabs(rest4) - std::llabs(amount4) < kSmallRest) amount4 = rest4;
    }
    w.rate = core::Decimal(rate4, 4);
    // Rounding to grosze comes after the limits. A limited amount is already whole grosze, so a
    // daily-rate item ends at exactly zero.
    w.amount = fromUnits4(amount4);
    if (item.method == kFixedAmount)
        w.left = item.value;
    else if (startsThisMonth)
        w.left = item.value - w.amount;
    else
        w.left = item.value - item.before - w.amount;
    return w;
}

SplitResult SpreadOverSplits(core::Money amount, const std::vector<Split>& splits) {
    SplitResult r;
    core::Money debit, credit;
    for (const Split& s : splits) {
        // amount * percent / 100, the percent at its own scale.
        __int128 den = 100;
        // The divisor follows the percent's scale: 33.33 is 3333 at scale 2, so the divisor is
        // 10000 and 100.00 gives 33.33. The 128-bit product keeps large amounts from overflowing.
        for (int i = 0; i < s.percent.scale(); ++i)
            den *= 10;
        const core::Money k = core::Money::fromCents(
            core::divRoundHalfAway(static_cast<__int128>(cents(amount)) * s.percent.unscaled(), den));
        // One amount is kept per split in the same order, as the caller pairs them by index.
        r.amounts.push_back(k);
        if (s.side.trimmed().toUpper() == QLatin1String("WN"))
            debit += k;
        else
            credit += k;
    }
    if (splits.empty()) return r;
    core::Money diff;
    // The sum is checked only when one side holds everything; with amounts on both sides there is
    // no correction. Three WN splits of 33.33% of 100.00 give 99.99, so 0.01 goes to the first.
    // Percentages that do not reach 100 are made up the same way: 60 and 30 leave 10.00 for it.
    if (debit != amount && credit == core::Money())
        diff = amount - debit;
    else if (credit != amount && debit == core::Money())
        diff = amount - credit;
    if (diff != core::Money()) {
        r.corrected = true;
        r.correction = {splits.front().key, splits.front().account, splits.front().side, diff};
    }
    return r;
}

bool ComputeWriteOffs(fb::Database& db, const QString& period, int registerNo) {
    core::Interaction& ui = core::interaction();
    // The period helpers are given month before year: "2024.05" becomes "052024".
    const QString monthText = period.mid(5, 2) + period.left(4);
    const QDate monthFirst = core::PeriodFirstDate(monthText), monthLast = core::PeriodLastDate(monthText);
    fb::Transaction tr(db);
    core::SaveOptions options;
    options.periods = {period};
    options.report = [&ui](const std::exception& e) { ui.message(core::SaveFailureText(e)); };
    core::Save save(db, tr, options);
    // The body may run again after a conflict, so it begins with the delete, reads its data afresh
    // and keeps no results outside.
    return save.run([&] {
        fb::execute(db, tr, QStringLiteral("DELETE FROM NOTA_FK WHERE TYP=55 AND ROKMC=:ROKMC AND REJ=:REJ"),
                    {{QStringLiteral("ROKMC"), period}, {QStringLiteral("REJ"), registerNo}});
        for (const ItemRowData& item : readItems(db, tr, period)) {
            const WriteOff w = ComputeWriteOff(item.state, monthFirst, monthLast);
            // The stored amounts are reset in case an earlier calculation filled them; no note
            // line is posted and the splits are not touched.
            if (!w.started) {
                fb::execute(db, tr,
                            QStringLiteral("UPDATE RMK_KOSZTY SET POTRACENIE=0,WART_BO=0,WART_KON=WART_POCZ "
                                           "WHERE NR_PACZKI=:NR_PACZKI and rokmc=:rokmc"),
                            {{QStringLiteral("NR_PACZKI"), item.package}, {QStringLiteral("rokmc"), period}});
                continue;
            }
            addNoteLine(db, tr, period, registerNo, monthLast, item, item.account, item.side, w.amount);
            fb::execute(
                db, tr,
                QStringLiteral(
                    "UPDATE RMK_KOSZTY SET POTRACENIE=:POTRACENIE,DZIEN_RATA=:DZIEN_RATA,"
                    "ILE_DNI=:ILE_DNI,WART_KON=:WART_KON WHERE NR_PACZKI=:NR_PACZKI AND ROKMC=:ROKMC"),
                {{QStringLiteral("POTRACENIE"), w.amount},
                 {QStringLiteral("DZIEN_RATA"), w.rate},
                 {QStringLiteral("ILE_DNI"), w.days},
                 {QStringLiteral("WART_KON"), w.left},
                 {QStringLiteral("NR_PACZKI"), item.package},
                 {QStringLiteral("ROKMC"), period}});
            const std::vector<Split> splits = readSplits(db, tr, item.package);
            const SplitResult spread = SpreadOverSplits(w.amount, splits);
            // Each split is posted with its amount before correction. The update overwrites KWOTA,
            // which the correction below relies on.
            for (size_t i = 0; i < splits.size(); ++i) {
                fb::execute(
                    db, tr, QStringLiteral("UPDATE RMK_DKOSZTY SET KWOTA=:KWOTA WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KWOTA"), spread.amounts[i]}, {QStringLiteral("KLUCZ"), splits[i].key}});
                addNoteLine(db, tr, period, registerNo, monthLast, item, splits[i].account, splits[i].side,
                            spread.amounts[i]);
            }
            // The difference is added to the KWOTA just set and posted as a note line of its own:
            // the first split then holds 33.34, while the notes show 33.33 and 0.01.
            if (spread.corrected) {
                fb::execute(db, tr,
                            QStringLiteral("UPDATE RMK_DKOSZTY SET KWOTA=KWOTA+:KWOTA WHERE KLUCZ=:KLUCZ"),
                            {{QStringLiteral("KWOTA"), spread.correction.amount},
                             {QStringLiteral("KLUCZ"), spread.correction.key}});
                addNoteLine(db, tr, period, registerNo, monthLast, item, spread.correction.account,
                            spread.correction.side, spread.correction.amount);
            }
        }
    });
}

bool StartWriteOffs(fb::Database& db, const QString& period) {
    core::Interaction& ui = core::interaction();
    // The register is checked before the question, so the user is not asked to confirm a
    // calculation that cannot be posted.
    const int reg = notes::AccrualsRegister();
    if (reg == 0) {
        ui.message(QStringLiteral("Nie jest określony rejestr dla obliczeń RMK"));
        return false;
    }
    if (!ui.confirm(QStringLiteral("Czy dokonać obliczeń potrąceń ? "))) return false;
    return ComputeWriteOffs(db, period, reg);
}

} // namespace ledger::accruals
