// The BANKWAL rows of a currency entry and the save that writes the entry
// whole: settlement, ledger lines and register rows in one transaction.
#include "bank/currency/CurrencyEntry.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "server/accounting/CurrencyRepair.h"

namespace bank {

namespace {

// What every row of the entry carries, with the invoice's values in modes 2 and 3.
BankRow commonRow(const CurrencyEntry& e, int mode, const InvoiceChoiceRow* invoice,
                  const CurrencyOptions& o) {
    const BankRow& r = e.record;
    BankRow row;
    row.ROKMC = core::ActivePeriod();
    row.REJ = r.REJ;
    row.KOD = r.KOD;
    row.NR_TABELI = r.NR_TABELI;
    row.NR_DOWODU = r.NR_DOWODU;
    row.SYM_WAL = r.SYM_WAL;
    row.PW = r.PW;
    row.OB = r.OB;
    row.PP = r.PP;
    row.NR_PACZKI = r.NR_PACZKI;
    row.LP = r.LP;
    row.KONTO_WAL = r.KONTO_WAL;
    row.OPERATOR = core::g().DbUserName.left(12);
    row.NRGLFAKTURY = e.MainInvoiceNumber;
    const bool fromInvoice = mode != 1 && invoice;
    row.NR_FAKTURY = fromInvoice ? invoice->NR_FAKTURY : r.NR_FAKTURY;
    row.DATA_FAKTURY = fromInvoice ? invoice->DATA_FAKTURY : r.DATA_FAKTURY;
    row.KURS_FA = fromInvoice ? invoice->KURS_FA : r.KURS_FA;
    row.KONTO_WNRK = fromInvoice ? invoice->KONTO_WNRK : r.KONTO_WNRK;
    row.KONTO_MARK = fromInvoice ? invoice->KONTO_MARK : r.KONTO_MARK;
    row.ROZNICA_KURS = fromInvoice ? invoice->ROZNICA_KURS : r.ROZNICA_KURS;
    row.WART_WALUTA = fromInvoice ? invoice->ZPL_WAL : r.WART_WALUTA;
    row.WART_PLN = fromInvoice ? invoice->ZPL_PLN : r.WART_PLN;
    // With the option set, rows of register 34 start with no bank difference, whatever the entry
    // holds.
    row.ROZNICA_BKURS = o.noDifferencesOnRegister34 && r.REJ == 34 ? Decimal() : r.ROZNICA_BKURS;
    row.DATA = r.DATA;
    row.KONTO = r.KONTO;
    row.KURS_NBP = r.KURS_NBP;
    row.KURS_BANKU = r.KURS_BANKU;
    return row;
}

// Adds one text of type, invoice number, tranche and currency amount. A null log switches this
// off; further only drops the space after the type.
void logRow(QStringList* log, const BankRow& row, bool further) {
    if (!log) return;
    *log << QString::number(row.TYP) + (further ? QStringLiteral(":") : QStringLiteral(": ")) +
                row.NR_FAKTURY + QStringLiteral(": ") + QString::number(row.NPARTIA) + u'/' +
                row.WART_WALUTA.rescaled(AmountScale).toString();
}

} // namespace

// An inflow gives one row in any mode. An outflow in mode 1 or 2 gives an entry row followed by
// one allocation row per tranche used, and in mode 3 an entry row alone.
std::vector<BankRow> RegisterRows(const CurrencyEntry& e, int mode, const InvoiceChoiceRow* invoice,
                                  const CurrencyOptions& o, QStringList* log) {
    const BankRow& r = e.record;
    std::vector<BankRow> rows;
    BankRow base = commonRow(e, mode, invoice, o);
    if (!e.outflow()) {
        BankRow row = base;
        row.ROBR = static_cast<int>(Turnover::Inflow);
        row.TYP = TypeEntry;
        row.KURS_SREDNI = r.KURS_SREDNI;
        // An inflow opens the tranche numbered by its package.
        row.NPARTIA = r.NPARTIA != 0 ? r.NPARTIA : r.NR_PACZKI;
        row.NREKFA = r.NREKFA;
        row.KONTO_WNBRK.clear();
        row.KONTO_MABRK.clear();
        logRow(log, row, mode == 3);
        rows.push_back(row);
        return rows;
    }
    base.ROBR = static_cast<int>(Turnover::Outflow);
    // The tranches belong to the whole entry, and the mode 2 call has already listed them.
    // Repeating them for a further invoice would count the same currency twice, so this row only
    // names the last tranche and carries no bank difference.
    if (mode == 3) {
        BankRow row = base;
        row.TYP = TypeEntry;
        row.ROZNICA_BKURS = Decimal();
        row.KURS_SREDNI = Decimal();
        if (!e.tranches.empty()) {
            row.NPARTIA = e.tranches.back().NPARTIA;
            row.NREKFA = e.tranches.back().NREKFA;
        }
        logRow(log, row, true);
        rows.push_back(row);
        return rows;
    }
    const Exact B(r.KURS_BANKU);
    // R serves only the differences below and falls back to the NBP rate when the entry has no
    // bank rate. PB is built with B itself.
    const Exact R = B.isZero() ? Exact(r.KURS_NBP) : B;
    Exact T, PB, weighted;
    std::vector<const Tranche*> shares;
    for (const Tranche& t : e.tranches) {
        const Exact a(t.ZAPLATA_WAL);
        if (a.isZero()) continue;
        shares.push_back(&t);
        T += a;
        PB += R2(B * a);
        // The average rate is weighted by the amount taken: 100 at 4.00 and 300 at 4.20 give (400
        // + 1260) / 400 = 4.1500.
        weighted += Exact(t.KURS_BANKU) * a;
    }
    BankRow head = base;
    head.TYP = TypeEntry;
    head.KONTO_WNBRK = r.KONTO_WNBRK;
    head.KONTO_MABRK = r.KONTO_MABRK;
    // A zero total is tested first, because the quotient has no value without any currency taken.
    head.KURS_SREDNI = T.isZero() ? Decimal() : Exact::quotient(weighted, T, 4).toDecimal(4);
    head.WART_PLN = AsAmount(PB);
    // The later assignment wins: the sum over tranches gives way to the entry's PLN value under
    // difference accounts, that to the invoice's payment in mode 2, and a PW, PP or OB flag of 1
    // brings back the entry's value over all of them.
    if (o.differenceAccounts) head.WART_PLN = r.WART_PLN;
    if (mode == 2 && invoice) head.WART_PLN = invoice->ZPL_PLN;
    if (r.PW == 1 || r.PP == 1 || r.OB == 1) head.WART_PLN = r.WART_PLN;
    if (shares.empty()) {
        // An outflow the tranches could not cover keeps its entry row, without allocation rows.
        logRow(log, head, false);
        rows.push_back(head);
        return rows;
    }
    // The entry row names the first tranche used; tranches with a zero amount were skipped and
    // cannot appear here.
    head.NPARTIA = shares.front()->NPARTIA;
    head.NREKFA = shares.front()->NREKFA;
    logRow(log, head, false);
    rows.push_back(head);
    for (const Tranche* t : shares) {
        const Exact a(t->ZAPLATA_WAL), nbp(t->KURS_NBP);
        BankRow row = base;
        row.TYP = TypeAllocation;
        // The allocation row takes its date, rates and amount from the tranche, not from the
        // payment.
        row.DATA = t->DATA;
        row.KURS_NBP = t->KURS_NBP;
        row.KURS_BANKU = Exact(t->KURS_BANKU).isZero() ? t->KURS_NBP : t->KURS_BANKU;
        row.KURS_SREDNI = Decimal();
        row.WART_WALUTA = t->ZAPLATA_WAL;
        // KURS_BANKU was set just above and may be the NBP rate, so a tranche without a bank rate
        // still gets a PLN value under fixed conversion accounts.
        row.WART_PLN =
            o.fixedConversionAccounts ? AsAmount(a * Exact(row.KURS_BANKU)) : AsAmount(R2(a * nbp));
        row.NPARTIA = t->NPARTIA;
        row.NREKFA = t->NREKFA;
        row.KONTO_WNBRK = r.KONTO_WNBRK;
        row.KONTO_MABRK = r.KONTO_MABRK;
        if (o.differenceAccounts) {
            // For 100 taken at an NBP rate of 4.00 and paid at 4.10 the row carries 10.00. The
            // sign of the result then picks the account and the debit and credit sides.
            const Exact d = R2(R2(R * a) - R2(nbp * a));
            row.ROZNICA_KURS = Decimal();
            row.ROZNICA_BKURS = AsAmount(d);
            const QString A = ChooseDifferenceAccount(o, Turnover::Outflow, AsAmount(d), e.accounts);
            const Placement p = PlaceBankDifference(AsAmount(d), e.accounts.RegisterLedgerAccount, A);
            row.KONTO_WNBRK = p.debit;
            row.KONTO_MABRK = p.credit;
        } else {
            // Without difference accounts the row records only the use of the tranche; the
            // exchange differences and their accounts stay on the entry row.
            row.KONTO.clear();
            row.KONTO_WNRK.clear();
            row.KONTO_MARK.clear();
            row.ROZNICA_KURS = Decimal();
            row.ROZNICA_BKURS = Decimal();
        }
        logRow(log, row, false);
        rows.push_back(row);
    }
    return rows;
}

// One call with mode 1 covers an entry without several invoices. Otherwise the first invoice with
// a payment gets mode 2 and the rest mode 3, so the tranches are listed once.
std::vector<BankRow> RowsForSelection(const CurrencyEntry& e, const CurrencyOptions& o, QStringList* log) {
    if (!e.MultiInvoiceMode) return RegisterRows(e, 1, nullptr, o, log);
    std::vector<BankRow> rows;
    bool first = true;
    for (int i : e.marked) {
        const InvoiceChoiceRow& row = e.invoices.at(static_cast<size_t>(i));
        // An invoice with nothing paid gets no row and does not use up the first place: payments
        // of 0, 300 and 50 give no row, mode 2 and mode 3.
        if (row.ZPL_WAL == Decimal()) continue;
        for (BankRow& b : RegisterRows(e, first ? 2 : 3, &row, o, log))
            rows.push_back(std::move(b));
        first = false;
    }
    return rows;
}

// Line numbers are counted separately for each period and register, from the highest LP already in
// BANKWAL.
core::PositionSource CurrencyLinePositions(const QString& period, int registerNo) {
    core::PositionSource s;
    s.statements.append({QStringLiteral("SELECT MAX(LP) FROM BANKWAL WHERE ROKMC=:ROKMC AND REJ=:REJ"),
                         {{QStringLiteral("ROKMC"), period}, {QStringLiteral("REJ"), registerNo}}});
    return s;
}

namespace {

SaveResult refuse(const QString& text, const QString& focus) {
    core::interaction().message(text);
    return {SaveOutcome::Refused, focus};
}

} // namespace

// The checks run before the save is started, so a refusal writes nothing; its focus text names the
// field to return to. Opening entries are exempt from the month and account checks, but not from
// the statement number.
SaveResult WriteEntry(core::TdmBazaFB& dm, core::TdmZapis& zapis, CurrencyEntry& e, const CurrencyOptions& o,
                      QStringList& log) {
    const BankRow& r = e.record;
    if (!e.opening() && !core::IsDateInActiveMonth(r.DATA))
        return refuse(QStringLiteral("Data zapłaty nie jest z aktywnego miesiąca"), QStringLiteral("DATA"));
    if (!e.opening() && r.KONTO.trimmed().isEmpty())
        return refuse(QStringLiteral("Nie wprowadzono konta FK "), QStringLiteral("KONTO"));
    if (r.NR_DOWODU.trimmed().isEmpty())
        return refuse(QStringLiteral("Nie wprowadzono numeru wyciągu "), QStringLiteral("KONTO"));
    if (o.differenceAccounts && (e.accounts.PositiveDifferenceAccount.trimmed().isEmpty() ||
                                 e.accounts.NegativeDifferenceAccount.trimmed().isEmpty()))
        return refuse(QStringLiteral("Nie wprowadzono konta różnic kursowych w parametrach "), QString());

    const QString period = core::ActivePeriod();
    CurrencyEntry saved;
    QStringList rowsLog;
    core::SaveOptions options;
    options.semaphore = core::RecordSemaphore::Ledger;
    options.dm = &dm;
    core::Save save(zapis, options);
    const bool committed = save.run([&] {
        // A repeated attempt starts again from the entry as typed.
        saved = e;
        rowsLog.clear();
        fb::Database& db = zapis.database();
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(period);
        saved.record.ROKMC = period;
        // An entry typed again keeps its former line number, with the register locked first; a new
        // one gets the next free position.
        if (e.reenteredLine > 0) {
            save.lockRegister(r.REJ);
            saved.record.LP = e.reenteredLine;
        } else {
            saved.record.LP = save.nextPosition(r.REJ, CurrencyLinePositions(period, r.REJ));
        }
        SettleEntryInvoices(zapis, saved, o);
        // Posting has to come before the rows are built, because it may set the main invoice
        // number that each BANKWAL row stores in NRGLFAKTURY.
        PostEntryLines(zapis, saved, o);
        InsertBankRows(db, tr, RowsForSelection(saved, o, &rowsLog));
    });
    // On failure the caller's entry and log are left untouched, so the user can try again with the
    // same data.
    if (!committed) return {SaveOutcome::Failed, QString()};
    e = saved;
    // The confirmed choice is used up by this save; left set, it would be applied to the next save
    // of the same entry.
    e.SelectionConfirmed = false;
    e.MultiInvoiceMode = false;
    log << rowsLog;
    return {SaveOutcome::Saved, QString()};
}

// The entry is already committed by WriteEntry when the re-allocation and the log file follow. A
// refused or failed write returns before either of them.
SaveResult SaveEntry(core::TdmBazaFB& dm, core::TdmZapis& zapis, CurrencyEntry& e, const CurrencyOptions& o,
                     QStringList& log) {
    SaveResult written = WriteEntry(dm, zapis, e, o, log);
    if (written.outcome != SaveOutcome::Saved) return written;
    // The month is re-allocated from its first day with the rows now present.
    const QString period = core::ActivePeriod();
    const QDate from(period.left(4).toInt(), period.mid(5, 2).toInt(), 1);
    server::RepairCurrencyRegister(dm, period, e.record.REJ, from);
    // The log serves no other part of the system: a failure to write it is only reported.
    QString error;
    // The file is written from the whole log passed in by the caller, not only from the rows of
    // this entry.
    if (!core::writeFileAtomically(core::ParamStore().ProgramDir() + QStringLiteral("wal.txt"),
                                   (log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
                                   &error))
        core::interaction().message(error);
    return {SaveOutcome::Saved, QString()};
}

// Fills the four accounts kept as global parameters, with an empty default for a missing one;
// WriteEntry refuses a blank positive or negative account when difference accounts are in use.
// RegisterLedgerAccount is not a parameter and is not set here.
DifferenceAccounts ReadDifferenceAccounts() {
    DifferenceAccounts a;
    core::TParam& p = core::ParamStore();
    a.ReceiptDifferenceAccount =
        p.ReadString(QString::fromLatin1(ReceiptDifferenceParam), {}, core::ScopeGlobal);
    a.PaymentDifferenceAccount =
        p.ReadString(QString::fromLatin1(PaymentDifferenceParam), {}, core::ScopeGlobal);
    a.PositiveDifferenceAccount =
        p.ReadString(QString::fromLatin1(PositiveDifferenceParam), {}, core::ScopeGlobal);
    a.NegativeDifferenceAccount =
        p.ReadString(QString::fromLatin1(NegativeDifferenceParam), {}, core::ScopeGlobal);
    return a;
}

// Writes in the same global scope that ReadDifferenceAccounts reads; a value stored in another
// scope would not be asked for there.
void WriteDifferenceParam(const char* name, const QString& value) {
    core::ParamStore().WriteValue(QString::fromLatin1(name), value, core::KindString, core::ScopeGlobal);
}

} // namespace bank
