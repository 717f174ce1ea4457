/*
 * Reads settlement rows from ZAPLATY, gathers them into runs of one invoice, works out the
 * invoice's balance and delay, and writes the listed invoices to TEMP_WALR3. PrepareOverdue drives
 * this: its ORDER BY makes the rows of an invoice adjacent, and WalkInvoice turns a finished run
 * into one InvoiceBalance and decides whether it is listed. The choices act in two places, partly
 * as SQL conditions and partly in WalkInvoice, where the computed balance and days are known.
 * OverdueTitleLines describes the same choices in words and has to be kept in step with both.
 */
#include "payments/currency/OverdueInvoices.h"

#include "bank/currency/CurrencyMath.h"
#include "base/model/DefinicjaTabeli.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QHash>
#include <algorithm>

namespace payments {

namespace {

// The INSERT in PrepareOverdue names the table literally, so both have to change together.
const QString kTableOverdueInvoices = QStringLiteral("TEMP_WALR3");

// The widths set here are repeated as cuts in PrepareOverdue: 50 for NAZWA, 4 for KOD_KRAJU and 20
// for NIP. Narrowing a field without its cut would make the insert fail on a longer text.
schema::TDefinicjaTabeli walr3Definition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("REJ"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("SYM_WAL"), schema::ftString, 6, 0);
    t.AddField(QStringLiteral("KOD"), schema::ftInteger, 0, 0);
    // As wide as the contractor's name and the settlements' invoice numbers.
    t.AddField(QStringLiteral("NAZWA"), schema::ftString, 50, 0);
    t.AddField(QStringLiteral("NR_FAKTURY"), schema::ftString,
               std::max(15, core::ParamStore().InvoiceNumberLength()), 0);
    t.AddField(QStringLiteral("DATA_FAKTURY"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("DATA_WPLYWU"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("TERMIN_ZAPL"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("WART_WALUTA"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("ZAPLATA_WALUTA"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("DATA_ZAPL"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("SALDO_WAL"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("SALDO_PLN"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("DNI_ZWLOKI"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("KURS_FAKTURY"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("ROKMC"), schema::ftString, 7, 0);
    t.AddField(QStringLiteral("IDENT"), schema::ftString, 3, 0);
    t.AddField(QStringLiteral("KOD_KRAJU"), schema::ftString, 4, 0);
    t.AddField(QStringLiteral("NIP"), schema::ftString, 20, 0);
    return t;
}

// Sums stay exact until this point and are brought to two decimals once, so rounding errors of
// single rows do not add up.
core::Money cents(const bank::Exact& e) {
    return core::Money::fromDecimal(e.toDecimal(2));
}

// "(column=:P0 OR column=:P1 ...)" with the values bound.
template <class T>
QString orListOverdueInvoices(fb::Params& params, const QString& column, const QString& prefix,
                              const QList<T>& values) {
    // Currencies EUR and USD with prefix W give "(SYM_WAL=:W0 OR SYM_WAL=:W1)". An empty list
    // would give "()", which is not valid SQL, so values must hold at least one item. Lists used
    // in one statement need different prefixes, or their parameter names would collide.
    QStringList terms;
    for (const T& v : values) {
        const QString name = prefix + QString::number(terms.size());
        terms << column + QStringLiteral("=:") + name;
        params << std::make_pair(name, fb::Value(v));
    }
    return u'(' + terms.join(QStringLiteral(" OR ")) + u')';
}

} // namespace

// Expects the rows of a single invoice in order of payment date. The identifying fields and dates
// come from the first row, the sums from the whole run, and the last payment date from the last
// row. An empty run returns a default balance.
InvoiceBalance WalkInvoice(const std::vector<SettlementRow>& rows, const OverdueChoices& c) {
    InvoiceBalance b;
    if (rows.empty()) return b;
    const QDate d = c.balanceDate;
    const SettlementRow& first = rows.front();
    b.rej = first.rej;
    b.currency = first.currency.trimmed();
    b.invoiceDate = first.invoiceDate;
    b.receiptDate = first.receiptDate;
    b.due = first.due;
    // A payable counts from the day it was received, other sides from the invoice date. A row
    // without that date is not known on any day and adds nothing to the value.
    const auto knownBy = [&](const SettlementRow& r) {
        const QDate known = c.side == 1 ? r.receiptDate : r.invoiceDate;
        return known.isValid() && known <= d;
    };
    bank::Exact value, paid, balance, balancePln;
    core::Decimal invoiceRate, paymentRate;
    // The value and the payment of a row are tested against the balance date separately. A row of
    // 1000 in currency and 4300 in PLN, then a payment of 400 with 1800 PLN and a difference of
    // -80, leaves 600 in currency and 4300 - (1800 - 80) = 2580 in PLN. A payment dated after the
    // balance date leaves both balances untouched.
    for (const SettlementRow& r : rows) {
        if (knownBy(r)) {
            value += r.value;
            balance += r.value;
            balancePln += r.valuePln;
        }
        // Rates are taken whatever the dates are, and a later row with a nonzero amount replaces
        // the rate of an earlier one.
        if (r.value.unscaled() != 0) invoiceRate = r.rate;
        if (r.paidCurrency.unscaled() != 0) paymentRate = r.rate;
        // The zero date (or none) counts as paid on or before any date.
        if (!r.paidOn.isValid() || r.paidOn <= d) {
            balancePln -= bank::Exact(r.paid) + bank::Exact(r.difference);
            balance -= r.paidCurrency;
            paid += r.paidCurrency;
        }
    }
    // Not limited by the balance date: a payment made later shows here although it is missing from
    // the paid sum.
    b.lastPaidOn = rows.back().paidOn;
    // An invoice whose rows carry no rate of their own borrows the rate of its payment; if neither
    // exists, the rate stays 0.
    if (invoiceRate.unscaled() == 0 && paymentRate.unscaled() != 0) invoiceRate = paymentRate;
    b.rate = invoiceRate.rescaled(4);
    b.value = cents(value);
    b.paidCurrency = cents(paid);
    b.balance = cents(balance);
    b.balancePln = cents(balancePln);

    // Due on 10 March and paid on 25 March gives 15 days; paid on 5 March gives 0, not -5. A
    // missing date also gives 0.
    const auto days = [](const QDate& from, const QDate& to) {
        if (!from.isValid() || !to.isValid()) return 0;
        return static_cast<int>(std::max<qint64>(0, from.daysTo(to)));
    };
    // For issued invoices the delay runs to the last payment, or to the end of the period if there
    // is none. A last payment dated before the invoice counts as none. The other kinds measure the
    // delay to the balance date.
    if (c.kind == OverdueKind::Issued) {
        const bool paidSince = b.lastPaidOn.isValid() && b.lastPaidOn >= b.invoiceDate;
        b.daysOverdue = days(b.due, paidSince ? b.lastPaidOn : c.periodTo);
    } else {
        b.daysOverdue = days(b.due, d);
    }

    bool listed = c.kind == OverdueKind::Issued;
    // An overpaid invoice has a nonzero balance too and is therefore listed. Both ends of the day
    // range are included, and because the days never fall below 0, a range starting at 0 also
    // takes in invoices that are not due yet.
    if (!listed) {
        listed =
            !b.balance.isZero() && knownBy(first) &&
            (c.kind == OverdueKind::Unsettled || (c.daysFrom <= b.daysOverdue && b.daysOverdue <= c.daysTo));
    }
    // Narrows all kinds, issued invoices included, but takes effect just when both ends are given.
    // An invoice without a due date then drops out.
    if (c.dueFrom.isValid() && c.dueTo.isValid())
        listed = listed && b.due.isValid() && b.due >= c.dueFrom && b.due <= c.dueTo;
    b.listed = listed;
    return b;
}

// An empty result can mean that no group was given or that the groups have no contractors; the
// caller has to tell these cases apart.
QList<int> ContractorsOfGroups(fb::Database& db, const QStringList& groups) {
    QList<int> out;
    if (groups.isEmpty()) return out;
    QStringList trimmed;
    for (const QString& g : groups)
        trimmed << g.trimmed();
    fb::Params params;
    const QString where =
        orListOverdueInvoices(params, QStringLiteral("GRUPA"), QStringLiteral("G"), trimmed);
    for (const fb::Value& v : fb::readColumn(
             db, QStringLiteral("SELECT KOD FROM KARTOD WHERE ") + where + QStringLiteral(" ORDER BY KOD"),
             params))
        out << static_cast<int>(v.toInt());
    return out;
}

// Builds one statement from the choices, reads and evaluates the invoices in a read-only
// transaction, then fills the work table in a second one. Returns the number of invoices written,
// 0 for an empty table. When anyContractor is false, contractors must not be empty, as its list
// goes straight into the condition.
int PrepareOverdue(fb::Database& db, schema::TdmBazaFBTemp& temp, const OverdueChoices& c) {
    fb::Params params;
    QString sql =
        QStringLiteral("SELECT REJ, KOD, DATA_FAKTURY, DATA_WPLYWU, NUMFAK, TERM_ZAPL, SYM_WAL, WART_WALUTA, "
                       "WARTOSC, ZAPLATA, "
                       "ZAPLATA_WALUTA, DATA_ZAPL, ROZNICA_KURS, KURS FROM ZAPLATY WHERE ROBR=:ROBR");
    params << std::make_pair(QStringLiteral("ROBR"), fb::Value(c.side));
    if (c.kind == OverdueKind::Issued) {
        // Archived rows belong to the statement of issued invoices too.
        sql += c.side == 1 ? QStringLiteral(" AND DATA_WPLYWU>=:DFA1 AND DATA_WPLYWU<=:DFA2")
                           : QStringLiteral(" AND DATA_FAKTURY>=:DFA1 AND DATA_FAKTURY<=:DFA2");
        // The period is bound under the same two names for either side; just the column compared
        // with them differs.
        params << std::make_pair(QStringLiteral("DFA1"), fb::Value(c.periodFrom))
               << std::make_pair(QStringLiteral("DFA2"), fb::Value(c.periodTo));
    } else {
        sql += QStringLiteral(" AND WSK_ARCH=0");
        // Payables of every contractor leave out the codes below 1; receivables keep them.
        if (c.anyContractor && c.side == 1) sql += QStringLiteral(" AND KOD>0");
    }
    if (!c.anyContractor)
        sql += QStringLiteral(" AND ") +
               orListOverdueInvoices(params, QStringLiteral("KOD"), QStringLiteral("K"), c.contractors);
    sql += QStringLiteral(" AND (WART_WALUTA<>0 OR ZAPLATA_WALUTA<>0)");
    // A copy, so that the caller's choices stay as they were. Registers 2 and 5 with prepayments
    // become 2, 5 and 0. Without chosen registers there is no condition on REJ, so register 0 is
    // not shut out and needs no adding.
    QList<int> registers = c.registers;
    if (!registers.isEmpty() && c.prepayments) registers << 0;
    if (!registers.isEmpty())
        sql += QStringLiteral(" AND ") +
               orListOverdueInvoices(params, QStringLiteral("REJ"), QStringLiteral("R"), registers);
    if (!c.currencies.isEmpty())
        sql += QStringLiteral(" AND ") +
               orListOverdueInvoices(params, QStringLiteral("SYM_WAL"), QStringLiteral("W"), c.currencies);
    // The first three columns must match the comparison that splits the runs below, or one invoice
    // would be broken into several. DATA_ZAPL decides which row WalkInvoice sees last, and KLUCZ
    // settles the order of equal dates.
    sql += QStringLiteral(" ORDER BY KOD, DATA_FAKTURY, NUMFAK, DATA_ZAPL, KLUCZ");

    struct Out {
        int kod;
        QString number;
        InvoiceBalance b;
    };
    std::vector<Out> out;
    struct Contractor {
        QString name, country, nip;
    };
    QHash<int, Contractor> contractors;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            fb::bind(q, params);
            fb::Query k(db, tr);
            k.setSql(QStringLiteral("SELECT NAZWA, KOD_KRAJU, NIP FROM KARTOD WHERE KOD=:KOD"));
            std::vector<SettlementRow> run;
            int kod = 0;
            fb::Value date, number;
            // Closes the current run. It reads kod and number, so it has to be called before they
            // are set to the next invoice's values.
            const auto flush = [&] {
                if (run.empty()) return;
                InvoiceBalance b = WalkInvoice(run, c);
                run.clear();
                if (!b.listed) return;
                // A contractor is looked up once, on its first listed invoice. One missing from
                // KARTOD is stored with empty texts, which also spares repeating the search.
                if (!contractors.contains(kod)) {
                    Contractor found;
                    k.setParam(QStringLiteral("KOD"), kod);
                    k.open();
                    if (!k.eof())
                        found = {k.field(0).toString().trimmed(), k.field(1).toString().trimmed(),
                                 k.field(2).toString().trimmed()};
                    k.close();
                    contractors.insert(kod, found);
                }
                out.push_back({kod, number.toString().trimmed(), b});
            };
            for (q.open(); !q.eof(); q.next()) {
                const int rowKod = static_cast<int>(q.field(1).toInt());
                // An empty run stands for the first row, when kod, date and number hold nothing to
                // compare with yet.
                if (run.empty() || rowKod != kod || q.field(2) != date || q.field(4) != number) {
                    flush();
                    kod = rowKod;
                    date = q.field(2);
                    number = q.field(4);
                }
                SettlementRow r;
                r.rej = static_cast<int>(q.field(0).toInt());
                r.invoiceDate = q.field(2).toDate();
                r.receiptDate = q.field(3).toDate();
                r.due = q.field(5).toDate();
                r.currency = q.field(6).toString();
                r.value = q.field(7).toDecimal();
                r.valuePln = q.field(8).toDecimal();
                r.paid = q.field(9).toDecimal();
                r.paidCurrency = q.field(10).toDecimal();
                r.paidOn = q.field(11).toDate();
                r.difference = q.field(12).toDecimal();
                r.rate = q.field(13).toDecimal();
                run.push_back(r);
            }
            // The loop closes a run when the next invoice begins, so the last one has to be closed
            // here or it would be lost.
            flush();
            q.close();
        },
        fb::ReadOnlyOptions());

    // Made anew each time, so that a table of an older, narrower shape is replaced.
    temp.RecreateKeyedTable(kTableOverdueInvoices, walr3Definition());
    fb::Database& tdb = temp.IBDatabaseTemp();
    fb::inOwnTransaction(tdb, [&](fb::Transaction& tr) {
        fb::Query ins(tdb, tr);
        ins.setSql(QStringLiteral("INSERT INTO TEMP_WALR3 (REJ, SYM_WAL, KOD, NAZWA, NR_FAKTURY, "
                                  "DATA_FAKTURY, DATA_WPLYWU, TERMIN_ZAPL, "
                                  "WART_WALUTA, ZAPLATA_WALUTA, DATA_ZAPL, SALDO_WAL, SALDO_PLN, DNI_ZWLOKI, "
                                  "KURS_FAKTURY, ROKMC, IDENT, "
                                  "KOD_KRAJU, NIP) VALUES (:REJ, :SW, :KOD, :NAZWA, :NR, :DF, :DW, :TZ, :WW, "
                                  ":ZW, :DZ, :SWAL, :SPLN, :DNI, "
                                  ":KURS, :ROKMC, '', :KRAJ, :NIP)"));
        // A missing date is written as null.
        const auto date = [](const QDate& d) { return d.isValid() ? fb::Value(d) : fb::Value(); };
        for (const Out& o : out) {
            const InvoiceBalance& b = o.b;
            // The entry exists for every collected invoice, because flush adds it before the
            // invoice.
            const Contractor& k = contractors.value(o.kod);
            ins.setParam(QStringLiteral("REJ"), b.rej);
            ins.setParam(QStringLiteral("SW"), b.currency);
            ins.setParam(QStringLiteral("KOD"), o.kod);
            ins.setParam(QStringLiteral("NAZWA"), k.name.left(50));
            ins.setParam(QStringLiteral("NR"), o.number);
            ins.setParam(QStringLiteral("DF"), date(b.invoiceDate));
            ins.setParam(QStringLiteral("DW"), date(b.receiptDate));
            ins.setParam(QStringLiteral("TZ"), date(b.due));
            ins.setParam(QStringLiteral("WW"), b.value);
            ins.setParam(QStringLiteral("ZW"), b.paidCurrency);
            ins.setParam(QStringLiteral("DZ"), date(b.lastPaidOn));
            ins.setParam(QStringLiteral("SWAL"), b.balance);
            ins.setParam(QStringLiteral("SPLN"), b.balancePln);
            ins.setParam(QStringLiteral("DNI"), b.daysOverdue);
            ins.setParam(QStringLiteral("KURS"), b.rate);
            // A due date in March 2024 gives "2024.03". The leading zero makes text order agree
            // with the order of months.
            ins.setParam(
                QStringLiteral("ROKMC"),
                b.due.isValid()
                    ? QStringLiteral("%1.%2").arg(b.due.year()).arg(b.due.month(), 2, 10, QLatin1Char('0'))
                    : QString());
            ins.setParam(QStringLiteral("KRAJ"), k.country.left(4));
            ins.setParam(QStringLiteral("NIP"), k.nip.left(20));
            ins.execute();
        }
    });
    return static_cast<int>(out.size());
}

// The first four lines are present in all cases, with an empty text or a space where a choice does
// not apply, so their positions are fixed; the registers make a fifth line when some are chosen.
// The group names serve as text here and select nothing.
QStringList OverdueTitleLines(const OverdueChoices& c, const QStringList& groups) {
    const auto dmy = [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    QStringList lines;
    lines << (c.side == 1 ? QStringLiteral("ZOBOWIĄZANIA") : QStringLiteral("NALEŻNOŚCI"));
    const bool dueRange = c.dueFrom.isValid() && c.dueTo.isValid();
    const QString dueText = dmy(c.dueFrom) + QStringLiteral(" - ") + dmy(c.dueTo);
    if (c.kind == OverdueKind::Issued) {
        QString l = QStringLiteral("ZESTAWIENIE FAKTUR ZA OKRES: ") + dmy(c.periodFrom) +
                    QStringLiteral(" - ") + dmy(c.periodTo);
        if (dueRange) l += QStringLiteral("       (Termin zapłaty za okres: ") + dueText + u')';
        // With a due range, the other two kinds print that range in place of the balance date,
        // while issued invoices show it after their period.
        lines << l;
    } else if (dueRange) {
        lines << (c.kind == OverdueKind::Overdue
                      ? QStringLiteral(
                            "ZESTAWIENIE FAKTUR NIEUREGULOWANYCH PO TERMINIE PŁATNOŚCI - Termin zapłaty "
                            "za okres: ")
                      : QStringLiteral("ZESTAWIENIE FAKTUR NIEUREGULOWANYCH  - Termin zapłaty za okres: ")) +
                     dueText;
    } else {
        lines << (c.kind == OverdueKind::Overdue
                      ? QStringLiteral(
                            "ZESTAWIENIE FAKTUR NIEUREGULOWANYCH PO TERMINIE PŁATNOŚCI WG STANU NA DZIEŃ ")
                      : QStringLiteral("ZESTAWIENIE FAKTUR NIEUREGULOWANYCH WG STANU NA DZIEŃ ")) +
                     dmy(c.balanceDate);
    }
    lines << (c.kind == OverdueKind::Overdue
                  ? QStringLiteral("Zakres dni zwłoki:") + QString::number(c.daysFrom) +
                        QStringLiteral(" - ") + QString::number(c.daysTo)
                  : QString());
    lines << (groups.isEmpty() ? QStringLiteral(" ") : QStringLiteral("GRUPY KONTRAH: ") + groups.join(u','));
    if (!c.registers.isEmpty()) {
        QStringList r;
        for (int rej : c.registers)
            r << QString::number(rej);
        // Repeats the rule of PrepareOverdue: register 0 is added when prepayments are wanted and
        // registers were chosen.
        if (c.prepayments) r << QStringLiteral("0");
        lines << QStringLiteral("REJESTRY:") + r.join(u',');
    }
    return lines;
}

} // namespace payments
