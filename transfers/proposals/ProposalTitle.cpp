/*
 * Turns the invoices paid by a proposal into four title lines. Current reads the installation's
 * settings into a request; the caller then adds the invoices and hands it to BuildProposalTitle,
 * which picks a layout by their count. Up to four invoices are laid out one by one, while more are
 * joined into one text and cut by width. With no invoices the four lines stay empty.
 */
#include "transfers/proposals/ProposalTitle.h"

#include "core/params/InstallationProfile.h"

#include <QStringList>

namespace transfers {

ProposalTitleRequest ProposalTitleRequest::Current(int code) {
    ProposalTitleRequest r;
    r.code = code;
    r.prefix = TitlePrefix(code);
    r.suffix = DateSuffixRule::Current();
    // Proposals drop the dates only where titles carry none at all.
    r.suffix.none = core::OmitsInvoiceDatesInTransferTitles();
    r.prefixesInvoiceNumbers = core::PrefixesTitleInvoiceNumbers();
    r.bareRrNumber = core::ShowsBareRrInvoiceNumberInTitle();
    r.commaSeparated = core::SeparatesTitleInvoicesByComma();
    return r;
}

std::array<QString, 4> BuildProposalTitle(const ProposalTitleRequest& rq) {
    std::array<QString, 4> L;
    const QString& P = rq.prefix;
    const qsizetype n = rq.invoices.size();
    QStringList numbers, withSuffix;
    for (const TitleInvoice& inv : rq.invoices) {
        numbers << inv.number.trimmed();
        withSuffix << inv.number.trimmed() + InvoiceDateSuffix(inv, rq.suffix);
    }
    const auto invoiceForm = [&](qsizetype k) { return QStringLiteral("f-ra:") + withSuffix[k]; };
    if (n == 1) {
        const TitleInvoice& inv = rq.invoices.front();
        if (inv.fv == 6) {
            if (rq.bareRrNumber) {
                L[0] = numbers[0];
            } else {
                L[0] = QStringLiteral("Kod dostawcy:") + QString::number(rq.code);
                L[1] = QStringLiteral("Za dostawę wg faktury VAT RR");
                L[2] = withSuffix[0];
            }
        } else {
            L[0] = P + QStringLiteral("f-ra:") + numbers[0];
            const QString suffix = InvoiceDateSuffix(inv, rq.suffix);
            // With an empty prefix "f-ra:" takes 5 characters, so a 14-character number (19 in
            // total) keeps the suffix beside it and a 15-character one (20) sends it to the second
            // line.
            if (L[0].size() >= 20)
                L[1] = suffix;
            else
                L[0] += suffix;
        }
    } else if (n == 2) {
        L[0] = P + u' ' + invoiceForm(0);
        L[1] = invoiceForm(1);
    } else if (n == 3) {
        if (rq.prefixesInvoiceNumbers)
            L = {P + invoiceForm(0), invoiceForm(1), invoiceForm(2), QString()};
        else if (P.isEmpty())
            L = {withSuffix[0], withSuffix[1], withSuffix[2], QString()};
        else
            L = {P, withSuffix[0], withSuffix[1], withSuffix[2]};
    } else if (n == 4) {
        if (rq.prefixesInvoiceNumbers)
            L = {P + invoiceForm(0), invoiceForm(1), invoiceForm(2), invoiceForm(3)};
        else
            L = {P + u' ' + withSuffix[0], withSuffix[1], withSuffix[2], withSuffix[3]};
    } else if (n > 4) {
        // This form leaves out the date suffixes to save room.
        const QString all = P + QStringLiteral(" f-ry:") + numbers.join(rq.commaSeparated ? u',' : u';');
        // The cut ignores separators, so a number may run over two lines. mid past the end gives
        // an empty string; text beyond four widths is dropped.
        for (int i = 0; i < 4; ++i)
            L[static_cast<size_t>(i)] = all.mid(i * kTitleCutWidth, kTitleCutWidth);
    }
    return L;
}

} // namespace transfers
