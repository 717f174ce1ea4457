#pragma once
// The sales register entries whose tax point falls in a period, each reduced
// by the part of the invoice paid before that period and split into rates,
// collected into the workstation's TEMP_WFAPOP.

#include "base/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace fb {
class Database;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace vat::taxpoint {

// The part of an invoice that is listed, as an exact fraction num / den.
struct Fraction {
    std::int64_t num = 1;
    std::int64_t den = 1;
    bool whole() const { return num == den; }
    // value × fraction rounded to the cent, halves away from zero.
    core::Money of(core::Money value) const { return whole() ? value : value.mulDiv(num, den); }
};

// One payment of an invoice as P_1FAZAPL gives it.
struct PaymentRow {
    QDate paidOn;
    core::Money paid;
    core::Money exchangeDifference;
};

struct ShareInput {
    QDate periodFrom; // d1
    core::Money gross;
    bool passesApproval = true; // not limited to approved ones, or approved
    QList<PaymentRow> payments; // the payments that count (empty: none, or not looked at)
    bool withExchangeDifference = false;
    bool suspendedVat = false;        // "Faktury z Vatem zawieszonym"
    bool invoiceDateInPeriod = false; // the invoice date lies in d1..d2
};

struct Share {
    bool listed = false;
    Fraction fraction;
    QDate lastPaid; // the last counted payment's date; invalid when none
};

// The listing rule of one entry: the payments dated before d1 (after 2000)
// leave 1 − |paid| / |gross| of it, none when that rounds to 0 at five
// places; an entry of gross 0 keeps its amounts. Under "Faktury z Vatem
// zawieszonym" only invoices issued in the period are listed: a partly paid
// one with the part paid before d1, an unpaid one not at all, and one paid in
// full (or not taken) whole.
Share ShareOf(const ShareInput& in);

enum class DocumentChoice { Invoices, Corrections, Everything, SuspendedVat };

struct CollectRequest {
    QList<int> registers;
    bool vatInvoices = true;       // "(FV=1 OR FV=7)"
    bool plainBills = true;        // "(FV=8)"
    bool receiptInvoices = false;  // "(FV=2)"
    bool internalInvoices = false; // "(FV=9)"
    bool receipts = false;         // "(FV=3)"
    bool issueNotes = false;       // "(FANO>=90)"; cleared: FANO < 90 only
    DocumentChoice documents = DocumentChoice::Everything;
    bool approvedOnly = false; // "Zatwierdzone do daty POP"
    bool withPayments = true;  // "Uwzględniać zapłaty"
    QDate from, to;            // tax-point period d1..d2
    QDate invoiceFrom, invoiceTo;
    bool newRates = true;  // the active month lies in 2011 or later
    bool purchase = false; // the register kind is "Z"
};

// The kinds ticked as one condition; empty when none is.
QString KindCondition(const CollectRequest& r);

// Fills TEMP_WFAPOP (made or emptied first) and answers how many entries it
// stored; progress gets "REJ KOD NUMFAK" of each entry. A database failure
// is thrown after the rows stored so far are committed.
int CollectTaxPointInvoices(fb::Database& db, schema::TdmBazaFBTemp& temp, const CollectRequest& r,
                            const std::function<void(const QString&)>& progress = {});

// The rates offered for printing: the active STVAT codes in code order, on
// the sales side without "06" and "65".
QStringList OfferedRates(fb::Database& db, bool purchase);
// "00" and "ZW" start ticked, and "23", "08", "05" from 2011 on, else "22", "07", "03".
bool RateStartsTicked(const QString& code, bool newRates);

// The statement of the work table in the printout's order.
QString WorkTableSelect();

} // namespace vat::taxpoint
