/*
 * Closes a currency register's month into the next one by turning each tranche with a remaining
 * amount into a single opening row of the following month. Inside one save it refuses a closed
 * target month, locks the register, rebuilds the tranche states, deletes the old openings, and
 * only then reads the source rows and inserts the new ones. SourceRows delivers the rows sorted so
 * that a tranche's rows lie together, and CarryOverBalances relies on that order to fold them.
 * After the commit a separate transaction rebuilds the states of the next month.
 */
#include "bank/currency/CarryOver.h"

#include "bank/currency/CurrencyRows.h"
#include "base/interaction/Interaction.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <map>

namespace bank {

namespace {
constexpr const char* TrancheStateFailedText = "Nie udało się przeliczyć stanu transz miesiąca.";
}

QString NextPeriod(const QString& period) {
    const int year = period.left(4).toInt();
    const int month = period.mid(5, 2).toInt();
    if (month >= 12) return QString::number(year + 1) + QStringLiteral(".01");
    return QString::number(year) + u'.' + QString::number(month + 1).rightJustified(2, u'0');
}

namespace {

// The register month's rows that describe its open tranches: inflows and
// opening tranches, and the outflows' shares of them, tranche by tranche,
// each tranche's inflow rows first in ascending amount.
std::vector<BankRow> SourceRows(fb::Database& db, fb::Transaction& tr, const QString& period, int reg,
                                std::map<int, Decimal>& remaining) {
    const std::vector<BankRow> month = ReadRegisterMonth(db, tr, period, reg);
    // The tranche state rows supply the remaining amounts, so they must be up to date before this
    // read. A tranche whose WAL_SK is zero or less gets no entry, and the count test below then
    // drops all its rows.
    for (const BankRow& r : month)
        if (r.REJ == reg && r.TYP == TypeTrancheState && r.WAL_SK > Decimal())
            remaining[r.NPARTIA] = r.WAL_SK;
    std::vector<BankRow> rows;
    for (const BankRow& r : month) {
        if (r.REJ != reg) continue;
        const bool inflow = r.ROBR == 1 && (r.TYP == TypeOpening || r.TYP == TypeEntry);
        const bool share = r.ROBR == 2 && r.TYP == TypeAllocation;
        if ((inflow || share) && remaining.count(r.NPARTIA)) rows.push_back(r);
    }
    // The caller depends on this order: account and tranche keep a group together, and ROBR 1
    // before 2 with rising amounts makes the largest inflow the last one. Inflows of 250 and 100
    // with an outflow share of 80 come out as 100, 250, 80. The stable sort leaves equal amounts
    // in the order read.
    std::stable_sort(rows.begin(), rows.end(), [](const BankRow& a, const BankRow& b) {
        if (a.KONTO_WAL != b.KONTO_WAL) return a.KONTO_WAL < b.KONTO_WAL;
        if (a.NPARTIA != b.NPARTIA) return a.NPARTIA < b.NPARTIA;
        if (a.ROBR != b.ROBR) return a.ROBR < b.ROBR;
        return a.WART_WALUTA < b.WART_WALUTA;
    });
    return rows;
}

} // namespace

CarryOverOutcome CarryOverBalances(core::TdmZapis& zapis, const QString& period, int reg,
                                   const QString& login) {
    const QString next = NextPeriod(period);
    bool closed = false, insertFailed = false;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        // Reset inside the lambda so that the flags describe the run that has just been made.
        closed = insertFailed = false;
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The seam refuses the closed month (and tells the operator); the
        // outcome still has to say why nothing was carried.
        try {
            // Checked before the first write, and for the target month, where the new openings go.
            save.refuseClosed(next);
        } catch (const core::ClosedMonthError&) {
            closed = true;
            // Thrown on so that the save fails; the flag only keeps the reason for the outcome.
            throw;
        }
        // The next month's lines are emptied and renumbered: no other save may
        // number lines of the register meanwhile.
        save.lockRegister(reg);
        // Must precede SourceRows, which takes the remaining amounts from the rows rebuilt here.
        if (!RebuildTrancheState(db, tr, period, reg)) throw std::runtime_error(TrancheStateFailedText);
        // Deleted before the month is read, so SourceRows does not meet these rows.
        fb::execute(
            db, tr,
            QStringLiteral("DELETE FROM BANKWAL WHERE ROKMC=:ROKMC AND REJ=:REJ AND (TYP=5 OR TYP=-5)"),
            {{QStringLiteral("ROKMC"), period}, {QStringLiteral("REJ"), reg}});
        // Removes the openings of an earlier run, so that carrying over again replaces them
        // instead of adding a second set.
        fb::execute(db, tr, QStringLiteral("DELETE FROM BANKWAL WHERE ROKMC=:ROKMC AND REJ=:REJ AND TYP=1"),
                    {{QStringLiteral("ROKMC"), next}, {QStringLiteral("REJ"), reg}});

        std::map<int, Decimal> remaining;
        const std::vector<BankRow> source = SourceRows(db, tr, period, reg, remaining);
        std::vector<BankRow> carried;
        int line = 0;
        // The header has no increment because the inner loop moves i past the whole tranche; it
        // accepts at least the row at i, so the loop always advances.
        for (size_t i = 0; i < source.size();) {
            const BankRow& first = source[i];
            BankRow row;
            row.ROKMC = next;
            row.REJ = first.REJ;
            row.NPARTIA = first.NPARTIA;
            row.KONTO_WAL = first.KONTO_WAL;
            row.SYM_WAL = first.SYM_WAL;
            row.DATA = first.DATA;
            row.NR_FAKTURY = first.NR_FAKTURY;
            row.NR_DOWODU = first.NR_DOWODU;
            row.KOD = first.KOD;
            row.KURS_BANKU = first.KURS_BANKU;
            row.KURS_NBP = first.KURS_NBP;
            row.KURS_FA = first.KURS_FA;
            row.NR_TABELI = first.NR_TABELI;
            row.NR_PACZKI = 0;
            // The tranche's last inflow (the largest) gives the carried attributes.
            for (; i < source.size() && source[i].KONTO_WAL == first.KONTO_WAL &&
                   source[i].NPARTIA == first.NPARTIA;
                 ++i) {
                const BankRow& r = source[i];
                // Outflow shares are stepped over without giving any attributes. A tranche that
                // has only shares keeps the values copied from its first row, with NR_PACZKI 0.
                if (r.ROBR != 1) continue;
                row.NR_PACZKI = r.NR_PACZKI;
                row.DATA = r.DATA;
                row.NR_FAKTURY = r.NR_FAKTURY;
                row.KOD = r.KOD;
                row.KURS_BANKU = r.KURS_BANKU;
                row.KURS_NBP = r.KURS_NBP;
                row.KURS_FA = r.KURS_FA;
                row.NR_DOWODU = r.NR_DOWODU;
                row.NR_TABELI = r.NR_TABELI;
            }
            const Decimal amount = remaining[row.NPARTIA];
            // Computed after the inner loop because the rate is that of the last inflow. 250.00
            // remaining at a KURS_NBP of 4.0000 gives 1000.00 PLN.
            const Decimal pln = AsAmount(R2(Exact(amount) * Exact(row.KURS_NBP)));
            if (amount == Decimal() && pln == Decimal()) continue;
            ++line;
            if (!(amount > Decimal())) continue;
            // The openings are numbered from 1 in the order of account and tranche.
            row.LP = line;
            row.WART_WALUTA = amount;
            row.WART_PLN = pln;
            row.ROBR = 1;
            row.TYP = TypeOpening;
            row.OPERATOR = login;
            row.DATA_FAKTURY = row.DATA;
            carried.push_back(row);
        }
        try {
            InsertBankRows(db, tr, carried);
        } catch (...) {
            // Only failures of the insert set this flag; throwing on also takes back the deletions
            // made above.
            insertFailed = true;
            throw;
        }
    });
    if (!saved) {
        // The operator has already been told of the closed month, so only the insert failure shows
        // a message here.
        if (closed) return CarryOverOutcome::ClosedMonth;
        if (insertFailed) {
            core::interaction().message(QString::fromLatin1(CarryOverFailedText));
            return CarryOverOutcome::InsertFailed;
        }
        return CarryOverOutcome::OtherFailure;
    }
    // The next month's tranche states follow its new opening tranches.
    fb::tryInOwnTransaction(
        zapis.database(), [&](fb::Transaction& tr) { RebuildTrancheState(zapis.database(), tr, next, reg); });
    // Reports the committed save; the outcome does not depend on the rebuild above.
    return CarryOverOutcome::Done;
}

} // namespace bank
