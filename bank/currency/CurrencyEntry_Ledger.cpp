// The ledger lines of a currency entry: a bank-statement document of the
// register in FK_ of the fiscal year, every line added to its account's month.
#include "bank/currency/CurrencyEntry.h"

#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"

#include <QDateTime>

namespace bank {

namespace {

// One line of the year's ledger table; dates left empty are "no date".
struct FkLine {
    int LP_REJ = 0;
    QString KONTO;
    // Debit and credit amounts, stored in KWOTA_WN and KWOTA_MA and added to the account's month
    // as the same pair.
    Exact WN, MA;
    Decimal KWOTA_WALUTA, KURS;
    QString SYM_WAL, NR_DOWODU, NUMFAK, TRESC;
    QDate DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL, TERM_ZAPL;
    // WSK decides whether RebalanceRegisterLine counts the line: it sums lines with 0 or 5 and
    // passes over the 1 that the currency and difference lines carry.
    int KOD = 0, NR_PACZKI = 0, NR_PACZKI2 = 0, WSK = 0, ROBR = 0;
    QString KG;
};

// Writes into the transaction of the save already running on zapis, so the lines and month
// balances belong to that save. It keeps a reference to the entry and reads the register number
// from it on each write; the entry must outlive the writer.
class LedgerWriter {
public:
    LedgerWriter(core::TdmZapis& zapis, const CurrencyEntry& e)
        : save_(core::Save::running(zapis)), e_(e), period_(core::ActivePeriod()),
          table_(QStringLiteral("FK_") +
                 core::checkedYear(save_.database(), save_.transaction(), core::GetActiveYear())) {}

    // Writes the line and adds it to its account's month; false once the writer failed.
    bool write(const FkLine& l) {
        // A date that was never set goes in as core::ZeroDate(), not as null. Lines made here
        // leave DATA_FAKOR unset, so it takes this path.
        const auto date = [](const QDate& d) { return fb::Value(d.isValid() ? d : core::ZeroDate()); };
        fb::execute(
            save_.database(), save_.transaction(),
            QStringLiteral("INSERT INTO ") + table_ +
                QStringLiteral(
                    " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK, "
                    "NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, "
                    "DATA_FAKOR, "
                    "DATA_ZAPL, TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, KOL_REJ, NR_PACZKI, "
                    "NR_PACZKI2, WSK, ROBR, SYMBOL_DOK, KG, RODZ_REK) VALUES (:ROKMC, :REJ, :LP_REJ, :KONTO, "
                    ":WN, :MA, :KWOTA_WALUTA, :KURS, :SYM_WAL, '1', :NR_DOWODU, :NUMFAK, '', '', '', :DATA, "
                    ":DATA_FAKTURY, :DATA_WPLYWU, :DATA_FAKOR, :DATA_ZAPL, :TERM_ZAPL, CURRENT_TIMESTAMP, "
                    ":TRESC, :KOD, :KOMPUTER, :OPERATOR, 0, :NR_PACZKI, :NR_PACZKI2, :WSK, :ROBR, 'WB', :KG, "
                    "0)"),
            {{QStringLiteral("ROKMC"), period_},
             {QStringLiteral("REJ"), e_.record.REJ},
             {QStringLiteral("LP_REJ"), l.LP_REJ},
             {QStringLiteral("KONTO"), l.KONTO},
             {QStringLiteral("WN"), AsAmount(l.WN)},
             {QStringLiteral("MA"), AsAmount(l.MA)},
             {QStringLiteral("KWOTA_WALUTA"), AsAmount(Exact(l.KWOTA_WALUTA))},
             {QStringLiteral("KURS"), AsRate(Exact(l.KURS))},
             {QStringLiteral("SYM_WAL"), l.SYM_WAL},
             {QStringLiteral("NR_DOWODU"), l.NR_DOWODU},
             {QStringLiteral("NUMFAK"), l.NUMFAK},
             {QStringLiteral("DATA"), date(l.DATA)},
             {QStringLiteral("DATA_FAKTURY"), date(l.DATA_FAKTURY)},
             {QStringLiteral("DATA_WPLYWU"), date(l.DATA_WPLYWU)},
             {QStringLiteral("DATA_FAKOR"), date(l.DATA_FAKOR)},
             {QStringLiteral("DATA_ZAPL"), date(l.DATA_ZAPL)},
             {QStringLiteral("TERM_ZAPL"), date(l.TERM_ZAPL)},
             {QStringLiteral("TRESC"), l.TRESC},
             {QStringLiteral("KOD"), l.KOD},
             {QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber},
             {QStringLiteral("OPERATOR"), core::g().UserLogin.left(12)},
             {QStringLiteral("NR_PACZKI"), l.NR_PACZKI},
             {QStringLiteral("NR_PACZKI2"), l.NR_PACZKI2},
             {QStringLiteral("WSK"), l.WSK},
             {QStringLiteral("ROBR"), l.ROBR},
             {QStringLiteral("KG"), l.KG}});
        // The month balance is changed together with the insert. Code that updates or deletes
        // ledger lines directly has to call addToMonth itself, as RebalanceRegisterLine does.
        return addToMonth(l.KONTO, l.WN, l.MA);
    }

    // Adds amounts to the account's month turnover (negative amounts take off).
    bool addToMonth(const QString& account, const Exact& debit, const Exact& credit) {
        // The period text holds a four-digit year, one separator character and a two-digit month,
        // hence the jump from index 4 to 5.
        save_.addToMonthBalance(period_.left(4).toInt(), period_.mid(5, 2).toInt(), 1, 0, account,
                                core::Money::fromDecimal(AsAmount(R2(debit))),
                                core::Money::fromDecimal(AsAmount(R2(credit))), true);
        return true;
    }

    const QString& table() const { return table_; }
    const QString& period() const { return period_; }

private:
    core::Save& save_;
    const CurrencyEntry& e_;
    // table_ and period_ are set from the constructor's initializers in declaration order; table_
    // reads save_, so save_ has to stay declared above it.
    QString period_;
    QString table_;
};

// A contractor decides first: with KOD above 0 the lines are written unless the entry is an
// opening one, whatever PW and OB say. Without a contractor, PW or OB equal to 1 is enough, and
// otherwise the option decides.
bool getsInvoiceLines(const CurrencyEntry& e, const CurrencyOptions& o) {
    const BankRow& r = e.record;
    if (r.KOD > 0) return !e.opening();
    if (r.PW == 1 || r.OB == 1) return true;
    return o.postsWithoutContractor;
}

// The lines of one invoice; answers the last line written (the base of the
// bank difference lines), or nothing when the writer failed.
std::optional<FkLine> postInvoiceLines(LedgerWriter& w, const CurrencyEntry& e, const QString& number,
                                       int side, const Decimal& p, const Decimal& x, const Decimal& k,
                                       const Decimal& D, const QDate& d, const QString& debitAccount,
                                       const QString& creditAccount) {
    const BankRow& r = e.record;
    FkLine line;
    line.LP_REJ = r.LP;
    line.KONTO = r.KONTO;
    const Exact pln(p);
    const bool positive = pln > Exact();
    // A negative amount moves to the opposite column with its sign dropped. An outflow of 200 is
    // debited as 200, while an outflow of -50 is credited as 50; an inflow mirrors this.
    if (e.outflow())
        (positive ? line.WN : line.MA) = positive ? pln : -pln;
    else
        (positive ? line.MA : line.WN) = positive ? pln : -pln;
    line.KWOTA_WALUTA = r.WART_WALUTA;
    line.KURS = k;
    line.SYM_WAL = r.SYM_WAL;
    line.NR_DOWODU = r.NR_DOWODU;
    line.NUMFAK = number;
    line.DATA = r.DATA;
    line.DATA_FAKTURY = line.DATA_WPLYWU = line.TERM_ZAPL = d;
    line.DATA_ZAPL = r.DATA;
    line.TRESC = QStringLiteral("Fa-ra:") + number;
    line.KOD = r.KOD;
    line.NR_PACZKI = line.NR_PACZKI2 = r.NR_PACZKI;
    line.WSK = 0;
    line.ROBR = side;
    line.KG = QStringLiteral("T");
    if (!w.write(line)) return std::nullopt;

    // The second line puts the currency amount x on the register's currency account, in the column
    // opposite to a positive first line. Its sign is kept as given.
    line.KONTO = r.KONTO_WAL;
    line.WN = line.MA = Exact();
    (e.outflow() ? line.MA : line.WN) = Exact(x);
    line.KWOTA_WALUTA = Decimal();
    line.NR_PACZKI2 = 0;
    // WSK 1 keeps this line out of the sums in RebalanceRegisterLine, which would otherwise add
    // currency amounts to PLN ones. The difference lines below inherit it.
    line.WSK = 1;
    if (!w.write(line)) return std::nullopt;

    // The difference goes as a debit on one account and an equal credit on the other, so the pair
    // does not change the document's balance.
    if (D != Decimal()) {
        Exact amount(D);
        if (e.contractorSigns.debit == u'-') amount = -amount;
        line.KONTO = debitAccount;
        line.WN = amount.abs();
        line.MA = Exact();
        if (!w.write(line)) return std::nullopt;
        line.KONTO = creditAccount;
        line.WN = Exact();
        line.MA = amount.abs();
        if (!w.write(line)) return std::nullopt;
    }
    return line;
}

// The entry's own values, for bank difference lines of an entry that wrote no invoice line.
FkLine entryBase(const CurrencyEntry& e) {
    const BankRow& r = e.record;
    FkLine line;
    line.LP_REJ = r.LP;
    line.SYM_WAL = r.SYM_WAL;
    line.KURS = e.outflow() ? r.KURS_BANKU : r.KURS_NBP;
    line.NR_DOWODU = r.NR_DOWODU;
    line.DATA = line.DATA_ZAPL = r.DATA;
    line.DATA_FAKTURY = line.DATA_WPLYWU = line.TERM_ZAPL = r.DATA_FAKTURY;
    line.KOD = r.KOD;
    line.NR_PACZKI = r.NR_PACZKI;
    line.ROBR = e.outflow() ? 2 : 1;
    line.KG = QStringLiteral("T");
    return line;
}

// With difference accounts an outflow is worked out again tranche by tranche; otherwise the
// entry's stored difference is written as one pair. The entry is not const because a negative
// tranche difference changes its bankSigns.
bool postBankDifference(LedgerWriter& w, CurrencyEntry& e, FkLine base, const CurrencyOptions& o) {
    const BankRow& r = e.record;
    base.WSK = 1;
    // The base may come from the last of several invoices, so its number and text are replaced by
    // those of the main invoice.
    base.NUMFAK = e.MainInvoiceNumber;
    base.TRESC = QStringLiteral("Fa-ra:") + e.MainInvoiceNumber;
    base.KWOTA_WALUTA = Decimal();
    const auto pair = [&](const QString& debitAccount, const Exact& debit, const QString& creditAccount,
                          const Exact& credit) {
        FkLine l = base;
        l.KONTO = debitAccount;
        l.WN = debit;
        l.MA = Exact();
        if (!w.write(l)) return false;
        l.KONTO = creditAccount;
        l.WN = Exact();
        l.MA = credit;
        return w.write(l);
    };
    const QString& L = e.accounts.RegisterLedgerAccount;
    // The sign selects the sides and the amount is written without it: 10 debits the register's
    // ledger account and credits A, while -10 debits A and credits the ledger account. Zero takes
    // the second way and writes a pair of zero lines.
    const auto placed = [&](const Exact& d, const QString& A) {
        if (d > Exact()) return pair(L, d.abs(), A, d.abs());
        return pair(A, d.abs(), L, d.abs());
    };
    if (o.differenceAccounts && e.outflow()) {
        const Exact B(r.KURS_BANKU);
        // Two different accounts need one pair per tranche, as each tranche may fall on either of
        // them. With one shared account the differences are summed and written as a single pair.
        const bool separate = e.accounts.PositiveDifferenceAccount != e.accounts.NegativeDifferenceAccount;
        Exact sum;
        for (const Tranche& t : e.tranches) {
            const Exact a(t.ZAPLATA_WAL);
            if (a.isZero()) continue;
            // Each product is rounded before the subtraction, as RegisterRows does for its
            // allocation rows. For 100 at a bank rate of 4.10 and an NBP rate of 4.00 this is
            // 410.00 - 400.00 = 10.00.
            const Exact d = R2(R2(B * a) - R2(Exact(t.KURS_NBP) * a));
            if (!separate) {
                sum += d;
                continue;
            }
            // With OB equal to 1 the tranche still gets its pair of lines, but with zero amounts
            // on the positive difference account.
            const Exact dt = r.OB == 1 ? Exact() : d;
            if (dt < Exact()) e.bankSigns.setNegative();
            const QString A =
                dt >= Exact() ? e.accounts.PositiveDifferenceAccount : e.accounts.NegativeDifferenceAccount;
            if (!placed(dt, A)) return false;
        }
        if (!separate) return placed(sum, e.accounts.PositiveDifferenceAccount);
        return true;
    }
    // Each side has its own sign: a stored difference of -12 with a minus on both sides is written
    // as 12 in debit and 12 in credit.
    Exact debit(r.ROZNICA_BKURS), credit(r.ROZNICA_BKURS);
    if (e.bankSigns.debit == u'-') debit = -debit;
    if (e.bankSigns.credit == u'-') credit = -credit;
    return pair(r.KONTO_WNBRK, debit, r.KONTO_MABRK, credit);
}

} // namespace

// Invoice lines come first because the last of them is the base for the bank difference lines.
// Rebalancing comes last, as it sums the document's lines from the table, including those just
// written.
void PostEntryLines(core::TdmZapis& zapis, CurrencyEntry& e, const CurrencyOptions& options) {
    LedgerWriter w(zapis, e);
    const BankRow& r = e.record;
    std::optional<FkLine> last;
    if (getsInvoiceLines(e, options)) {
        if (e.SelectionConfirmed && !e.marked.empty()) {
            for (int i : e.marked) {
                const InvoiceChoiceRow& row = e.invoices.at(static_cast<size_t>(i));
                // A single marked invoice takes the exchange difference of the entry itself; with
                // several, each uses the one held in its own row.
                const Decimal D = e.marked.size() == 1 ? r.ROZNICA_KURS : row.ROZNICA_KURS;
                last = postInvoiceLines(w, e, row.NR_FAKTURY, row.ROBR, row.ZPL_PLN, row.ZPL_WAL,
                                        row.ZPL_KURS, D, row.DATA_FAKTURY, row.KONTO_WNRK, row.KONTO_MARK);
                if (!last) return;
            }
        } else {
            // Without a confirmed choice the invoice number typed in the entry becomes the main
            // one. The bank difference lines use it, and so do the register rows built afterwards
            // from the same entry.
            e.MainInvoiceNumber = r.NR_FAKTURY;
            last = postInvoiceLines(w, e, r.NR_FAKTURY, e.outflow() ? 2 : 1, r.WART_PLN, r.WART_WALUTA,
                                    e.outflow() ? r.KURS_BANKU : r.KURS_NBP, Decimal(), r.DATA_FAKTURY,
                                    r.KONTO_WNRK, r.KONTO_MARK);
            if (!last) return;
        }
    }
    if (r.ROZNICA_BKURS != Decimal() && !postBankDifference(w, e, last ? *last : entryBase(e), options))
        return;
    if (r.KOD > 0 && !e.opening()) RebalanceRegisterLine(zapis, e);
}

// Keeps one line with LP_REJ 0 on the register's ledger account that mirrors the other lines of
// the document, meaning the same period, register, statement number and date. The old line's
// amounts are taken off the month before the new ones are added.
void RebalanceRegisterLine(core::TdmZapis& zapis, const CurrencyEntry& e) {
    LedgerWriter w(zapis, e);
    core::Save& save = core::Save::running(zapis);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const BankRow& r = e.record;
    const QString L = RegisterLedgerAccount(db, r.KONTO_WAL);
    const fb::Params doc{{QStringLiteral("ROKMC"), w.period()},
                         {QStringLiteral("REJ"), r.REJ},
                         {QStringLiteral("NR_DOWODU"), r.NR_DOWODU},
                         {QStringLiteral("DATA"), r.DATA},
                         {QStringLiteral("KONTO"), L}};
    // The account is left out of the shared condition because the queries need it in opposite
    // ways: equal for the balancing line, different for the lines being summed.
    const QString where =
        QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ AND NR_DOWODU=:NR_DOWODU AND DATA=:DATA");
    const auto balancing =
        fb::readRow(db, tr,
                    QStringLiteral("SELECT COUNT(*), SUM(KWOTA_WN), SUM(KWOTA_MA), MAX(KLUCZ) FROM ") +
                        w.table() + where + QStringLiteral(" AND KONTO=:KONTO AND LP_REJ=0"),
                    doc);
    // An aggregate query without grouping answers one row even when nothing matches, with null
    // sums; these count as zero.
    const auto dec = [](const fb::Value& v) { return v.isNull() ? Exact() : Exact(v.toDecimal()); };
    int count = static_cast<int>(balancing->at(0).toInt());
    // The stored amounts leave the month here for both later paths. If the old line was 100/400
    // and the new one is 120/500, the month ends 20 and 100 higher.
    if (count > 0 && !w.addToMonth(L, -R2(dec(balancing->at(1))), -R2(dec(balancing->at(2))))) return;
    // Several balancing lines are all deleted and the count is reset, so that the code below
    // inserts one new line in their place.
    if (count > 1) {
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM ") + w.table() + where +
                        QStringLiteral(" AND KONTO=:KONTO AND LP_REJ=0"),
                    doc);
        count = 0;
    }
    const auto sums = fb::readRow(db, tr,
                                  QStringLiteral("SELECT SUM(KWOTA_WN), SUM(KWOTA_MA) FROM ") + w.table() +
                                      where + QStringLiteral(" AND (WSK=0 OR WSK=5) AND KONTO<>:KONTO"),
                                  doc);
    const Exact W = R2(dec(sums->at(0))), M = R2(dec(sums->at(1)));
    // The totals are swapped to balance the document: other lines with 500 in debit and 120 in
    // credit give 120 in debit and 500 in credit here. With a count of 1, MAX(KLUCZ) is the key of
    // that very line.
    if (count == 1) {
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + w.table() +
                        QStringLiteral(" SET KWOTA_WN=:WN, KWOTA_MA=:MA WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("WN"), AsAmount(M)},
                     {QStringLiteral("MA"), AsAmount(W)},
                     {QStringLiteral("KLUCZ"), balancing->at(3)}});
        w.addToMonth(L, M, W);
        return;
    }
    FkLine line;
    // LP_REJ 0 is the mark by which the next rebalancing finds this line. No addToMonth follows,
    // as write() already adds the amounts.
    line.LP_REJ = 0;
    line.KONTO = L;
    line.WN = M;
    line.MA = W;
    line.NR_DOWODU = r.NR_DOWODU;
    line.DATA = r.DATA;
    line.WSK = 0;
    line.ROBR = 0;
    w.write(line);
}

// An account that belongs to no register gives an empty string, not an error.
QString RegisterLedgerAccount(fb::Database& db, const QString& currencyAccount) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT KONTO FROM REJESTRY WHERE KONTO_WAL=:KONTO_WAL"),
                                 {{QStringLiteral("KONTO_WAL"), currencyAccount}});
    return row ? row->at(0).toString().trimmed() : QString();
}

} // namespace bank
