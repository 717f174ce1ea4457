/*
 * Writes the title lines and amount of a transfer from the invoices chosen for it. Installation
 * settings are read by the two Current functions and TitlePrefix and reach BuildTransferTitle
 * through the request. It sums the invoices in one pass, collecting each number with and without
 * its date suffix, then lays out the lines by the count of invoices. Later steps overwrite lines
 * set by earlier ones, so their order matters. With no invoices the lines stay empty and the
 * amount is the negated offset total.
 */
#include "transfers/data/TransferTitle.h"

#include "base/types/NumberMask.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

namespace transfers {

DateSuffixRule DateSuffixRule::Current() {
    DateSuffixRule r;
    core::TParam& p = core::ParamStore();
    r.dateKind = static_cast<int>(p.ReadInteger(QStringLiteral("DATAWTRESCIPRZEL"), 0, core::ScopeGlobal));
    r.rrDateKind =
        static_cast<int>(p.ReadInteger(QStringLiteral("DATAWTRESCIPRZEL_VATRR"), 0, core::ScopeGlobal));
    r.withAmount = core::UsesTransferSpecifications();
    // The comma option also feeds TitleForms::commaSeparated, so an installation that joins
    // numbers by commas drops the date suffixes as well.
    r.none = core::OmitsInvoiceDatesInTransferTitles() || core::SeparatesTitleInvoicesByComma();
    return r;
}

TitleForms TitleForms::Current() {
    TitleForms f;
    f.bareInvoiceNumbers = core::ShowsBareInvoiceNumbersInTitle();
    f.bareRrNumber = core::ShowsBareRrInvoiceNumberInTitle();
    f.commaSeparated = core::SeparatesTitleInvoicesByComma();
    return f;
}

QString TitlePrefix(int code) {
    const QString sections =
        core::ParamStore().ReadString(QStringLiteral("ODCINKI"), QStringLiteral(" "), core::ScopeGlobal);
    return sections.contains(u'X') ? QStringLiteral("KOD:") + QString::number(code) + u' ' : QString();
}

QString InvoiceDateSuffix(const TitleInvoice& invoice, const DateSuffixRule& rule) {
    if (rule.none) return {};
    const bool rr = invoice.fv == 6;
    QString s = QStringLiteral(" z dn.");
    switch (rr ? rule.rrDateKind : rule.dateKind) {
    case 0:
        s += core::FormatDateShort(invoice.receiptDate);
        break;
    case 1:
        s += core::FormatDateShort(invoice.invoiceDate);
        break;
    case 2:
        s += core::FormatDateShort(invoice.purchaseDate);
        break;
    default:
        break;
    }
    // RR invoices get no amount even under the specifications. Amounts are ten-thousandths:
    // 1234500 enters the mask as 123.4500.
    if (rule.withAmount && !rr) {
        const core::FormatSettings& fs = core::formatSettings();
        s += QStringLiteral(": ") +
             core::FormatNumberMask(core::Decimal(invoice.amount, 4), QStringLiteral("#####0.#0"),
                                    core::NumberMaskSeparators{fs.DecimalSeparator, fs.ThousandSeparator})
                 .trimmed();
    }
    return s;
}

TitleResult BuildTransferTitle(const TitleRequest& rq) {
    TitleResult r;
    auto& L = r.lines;
    const QString P = rq.prefix;
    const QString offsets =
        rq.offsetNumbers.isEmpty() ? QString() : QStringLiteral("Potrąc. z:") + rq.offsetNumbers.join(u',');
    const qsizetype n = rq.invoices.size();
    // Starting from the negated offsets leaves the loop only to add; the result is negative when
    // the offsets exceed the invoices.
    r.amount = -rq.offsetTotal;
    QStringList numbers, withSuffix;
    for (const TitleInvoice& inv : rq.invoices) {
        r.amount += inv.amount;
        r.vat += inv.vat;
        numbers << inv.number.trimmed();
        withSuffix << inv.number.trimmed() + InvoiceDateSuffix(inv, rq.suffix);
    }
    if (n > 4) {
        const QChar sep = rq.forms.commaSeparated ? u',' : u';';
        const QString all = P + QStringLiteral(" f-ry:") + numbers.join(sep);
        // Cuts at fixed width, even inside a number, and drops what lies past 4 * 35 = 140
        // characters. A short text leaves the later lines empty, since mid past the end returns
        // nothing.
        for (int i = 0; i < 4; ++i)
            L[static_cast<size_t>(i)] = all.mid(i * kTitleCutWidth, kTitleCutWidth);
    } else if (n == 1) {
        const TitleInvoice& inv = rq.invoices.front();
        if (inv.fv == 6) {
            if (rq.forms.bareRrNumber) {
                L[0] = numbers[0];
            } else {
                L[0] = QStringLiteral("Kod dostawcy:") + QString::number(rq.code);
                L[1] = QStringLiteral("Za dostawę wg faktury VAT RR");
                L[2] = withSuffix[0];
            }
            L[3] = offsets;
        } else {
            L[0] = P + QStringLiteral("f-ra:") + numbers[0];
            const QString suffix = InvoiceDateSuffix(inv, rq.suffix);
            // Measured before the suffix is added: without a prefix, "f-ra:" takes 5 characters,
            // so a number of up to 14 keeps its date on the first line. A longer one moves the
            // date down, and the offsets with it.
            if (L[0].size() < 20) {
                L[0] += suffix;
                L[1] = offsets;
            } else {
                L[1] = suffix;
                L[2] = offsets;
            }
        }
        // Runs after both branches above, so for a VAT invoice the bare number replaces the
        // prefix, date and offsets already laid out.
        if (r.vat > 0) {
            L = {numbers[0], QString(), QString(), QString()};
            r.typeSetTo110 = true;
        }
    } else if (n == 2) {
        L[0] = P + QStringLiteral("f-ra:") + withSuffix[0];
        L[1] = QStringLiteral("f-ra:") + withSuffix[1];
        L[2] = offsets;
    } else if (n == 3) {
        // Three invoices and the offsets fill all four lines, so the prefix gets a line to itself
        // only when there are no offsets.
        if (!offsets.isEmpty() || P.isEmpty()) {
            L = {P + withSuffix[0], withSuffix[1], withSuffix[2], offsets};
        } else {
            L = {P, withSuffix[0], withSuffix[1], withSuffix[2]};
        }
    } else if (n == 4) {
        L = {P + u' ' + withSuffix[0], withSuffix[1], withSuffix[2], withSuffix[3]};
    }
    // Only the first n lines are replaced; with two invoices the offsets on the third line remain.
    if (rq.forms.bareInvoiceNumbers && n >= 2 && n <= 4) {
        for (qsizetype i = 0; i < n; ++i)
            L[static_cast<size_t>(i)] = numbers[i];
        // Three invoices under a prefix put the numbers on lines 2 to 4: with
        // the bare numbers on lines 1 to 3, line 4 would repeat the third.
        if (n == 3 && !P.isEmpty() && offsets.isEmpty()) L[3].clear();
    }
    return r;
}

} // namespace transfers
