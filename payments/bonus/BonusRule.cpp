/*
 * Turns a customer's settlement rows into bonus statement rows, using exact amounts and no
 * database. GroupInvoices cuts the ordered rows into invoices. For each invoice StatementRows asks
 * PaymentsOf how much was paid in time, spreads the payments over the net lines it is given and
 * sets the bonus from the on-time share. CountingLines prepares those lines from rated values,
 * with RateCounts as its filter; rate codes in warehouse form go through NormalisedRateCode first.
 */
#include "payments/bonus/BonusRule.h"

#include <QStringList>
#include <map>

namespace payments::bonus {

using core::Money;

// Only the last invoice made is compared, so rows of one invoice must be adjacent; unsorted input
// would split it in two. The due date is taken from the first row of the run.
std::vector<Invoice> GroupInvoices(const std::vector<SettlementRow>& rows) {
    std::vector<Invoice> out;
    for (const SettlementRow& r : rows) {
        const QString number = r.number.trimmed();
        if (out.empty() || out.back().date != r.invoiceDate || out.back().number != number) {
            Invoice inv;
            inv.number = number;
            inv.date = r.invoiceDate;
            inv.due = r.due;
            out.push_back(std::move(inv));
        }
        Invoice& inv = out.back();
        if (inv.secondCode == 0 && r.secondCode != 0) inv.secondCode = r.secondCode;
        inv.rows.push_back(r);
    }
    return out;
}

InvoicePayments PaymentsOf(const Invoice& invoice, const Settings& s) {
    InvoicePayments p;
    // With a due date of 10 March and a tolerance of 3 days, payments up to and including 13 March
    // are in time. Without a valid due date only negative rows add to onTime.
    const QDate lastOnTime = invoice.due.isValid() ? invoice.due.addDays(s.toleranceDays) : QDate();
    for (const SettlementRow& r : invoice.rows) {
        p.net += r.net;
        p.gross += r.gross;
        if (r.paid.isZero()) continue;
        p.payments.push_back({r.paid, r.paidOn});
        p.paid += r.paid;
        // A negative row (a correction) is settled whenever it is paid.
        const bool inTime = r.paidOn.isValid() && lastOnTime.isValid() && r.paidOn <= lastOnTime;
        if (inTime || r.gross < Money()) p.onTime += r.paid;
    }
    return p;
}

namespace {

Money abs(Money m) {
    return m < Money() ? -m : m;
}

// net x on-time share, the share at most 1 and 0 without a gross value.
Money shareOf(Money net, Money onTime, Money gross) {
    if (gross.isZero()) return {};
    // For a correction both amounts are negative, so overpaid means further below zero: gross
    // -123.00 with -130.00 on time gives the whole net.
    const bool aboveOne = gross > Money() ? onTime > gross : onTime < gross;
    if (aboveOne) return net;
    // Net 100.00, gross 123.00 and 61.50 paid on time give 100.00 x 6150 / 12300 = 50.00.
    return net.mulDiv(onTime.cents(), gross.cents());
}

} // namespace

std::vector<StatementRow> StatementRows(const Invoice& invoice, const std::vector<NetLine>& lines,
                                        const Settings& s, bool chosenProducts) {
    InvoicePayments p = PaymentsOf(invoice, s);
    const bool unpaid = p.payments.empty();
    if (unpaid) {
        if (s.reportDate < invoice.due) return {};
        // An empty payment lets the loop below run once for an unpaid invoice. Its part and bonus
        // are zero, so the row survives only with everyInvoice.
        p.payments.push_back({});
    }
    Money base;
    for (const NetLine& l : lines)
        base += l.net;
    if (chosenProducts && base.isZero()) return {};
    const bool partial = base > Money() && !s.partlyPaid && abs(p.onTime) < abs(p.gross);
    const bool earns = !p.onTime.isZero() && !partial;
    const qint64 overdue = invoice.due.daysTo(s.reportDate);

    std::vector<StatementRow> rows;
    for (const NetLine& line : lines) {
        const Money bonus = earns ? shareOf(line.net, p.onTime, p.gross) : Money();
        bool first = true;
        for (const Payment& pay : p.payments) {
            // Each payment is split by the line's weight in base: 61.50 over lines of 60.00 and
            // 40.00 gives 36.90 and 24.60. The zero test also keeps base from being a zero
            // divisor.
            const Money part = line.net.isZero() || base.isZero()
                                   ? Money()
                                   : pay.amount.mulDiv(line.net.cents(), base.cents());
            qint64 days = !part.isZero() && pay.date.isValid() ? invoice.due.daysTo(pay.date) : 0;
            if (unpaid) days = std::max<qint64>(0, overdue);
            if (base < Money()) days = 0;
            if (s.everyInvoice && part.isZero()) days = overdue >= 0 ? overdue : 0;
            const Money rowBonus = first ? bonus : Money();
            if (!s.everyInvoice && part.isZero() && rowBonus.isZero()) return rows;
            StatementRow r;
            r.number = invoice.number;
            r.net = first ? line.net : Money();
            r.invoiceDate = invoice.date;
            r.due = invoice.due;
            r.paidOn = pay.date;
            r.paid = part;
            r.rate = line.rate;
            r.bonus = rowBonus;
            // The sign picks the column: paid three days after the due date gives daysLate 3, two
            // days before it gives daysBefore 2, and on the day both stay 0.
            if (days >= 1)
                r.daysLate = static_cast<int>(days);
            else
                r.daysBefore = static_cast<int>(-days);
            rows.push_back(std::move(r));
            first = false;
        }
    }
    return rows;
}

bool RateCounts(const QString& rateList, const QString& code) {
    // Codes are compared as text after trimming, so "08" does not match "8".
    const QString list = rateList.trimmed();
    if (list.isEmpty()) return true;
    const QString wanted = code.trimmed();
    for (const QString& c : list.split(u';', Qt::SkipEmptyParts))
        if (c.trimmed() == wanted) return true;
    return false;
}

QString NormalisedRateCode(const QString& code) {
    QString t = code.trimmed();
    if (t.isEmpty() || t.compare(u"ZW", Qt::CaseInsensitive) == 0 ||
        t.compare(u"NP", Qt::CaseInsensitive) == 0)
        return t;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? QString::number(v) : t;
}

std::vector<NetLine> CountingLines(const std::vector<NetLine>& rated, const QString& rateList, bool perRate) {
    std::vector<NetLine> out;
    // The single line exists even when no rate counts; its net is then zero, and StatementRows
    // drops the invoice under chosenProducts.
    if (!perRate) out.push_back({});
    for (const NetLine& l : rated) {
        if (!RateCounts(rateList, l.rate)) continue;
        if (!perRate) {
            out.front().net += l.net;
            continue;
        }
        auto it = std::find_if(out.begin(), out.end(), [&](const NetLine& o) { return o.rate == l.rate; });
        if (it == out.end())
            out.push_back(l);
        else
            it->net += l.net;
    }
    return out;
}

} // namespace payments::bonus
