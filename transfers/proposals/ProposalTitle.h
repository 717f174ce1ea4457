#pragma once
// The four title lines of a proposed transfer, built from the invoices it
// pays by their number, their kind and the installation's title forms.

#include "transfers/data/TransferTitle.h"

#include <QList>
#include <QString>
#include <array>

namespace transfers {

struct ProposalTitleRequest {
    int code = 0;                 // the payee's contractor code
    QString prefix;               // "KOD:" + code + " " when "ODCINKI" holds an "X", else empty
    QList<TitleInvoice> invoices; // the paid invoices (a non-zero amount), in set order
    DateSuffixRule suffix;
    bool prefixesInvoiceNumbers = false; // PrefixesTitleInvoiceNumbers
    bool bareRrNumber = false;           // ShowsBareRrInvoiceNumberInTitle
    bool commaSeparated = false;         // SeparatesTitleInvoicesByComma

    // The rule and forms of this installation (settings and profile options).
    static ProposalTitleRequest Current(int code);
};

std::array<QString, 4> BuildProposalTitle(const ProposalTitleRequest& request);

} // namespace transfers
