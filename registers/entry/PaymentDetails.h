#pragma once
// The payment and status details of the invoice header: the payment forms
// offered, the invoice statuses of the status box, the bank account the
// invoice names in its settlement row, the related-party procedure mark and
// the cost-type dictionaries of the decree rows.

#include <QList>
#include <QString>
#include <QStringList>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace registers::entry {

// The payment form that pays in instalments: confirming it opens the instalment panel.
inline constexpr int InstalmentPaymentForm = 12;

struct PaymentForm {
    int code = 0; // JAKPLACI
    QString opis;
};
// The payment forms with a description, by code.
QList<PaymentForm> PaymentForms(fb::Database& db);
// The index of a code in the list; -1 when it is not there.
int PaymentFormIndex(const QList<PaymentForm>& forms, int code);

// The items of the status box: STATUS, ":" and OPIS of each status, by STATUS.
QStringList InvoiceStatusItems(fb::Database& db);
// The status code of an item (the text before its first ":"), or a code held alone.
QString StatusCodeOf(const QString& itemOrCode);
// The item of a stored status code; -1 when no item has it (the box then
// shows none, and the stored code stays the invoice's).
int StatusItemFor(const QStringList& items, const QString& code);

// The bank account named by the settlement row of a package (the row with a
// value), trimmed; empty when there is none.
QString InvoiceBankAccount(fb::Database& db, int package);

// The procedure marks with "TP," appended for a related party in a sales
// register, unless they hold it already.
QString RelatedPartyMarks(const QString& jpk, bool sales, bool relatedParty);

// The codes of a cost-type dictionary (CODE, OPIS) opened in tr: 0 SLOW_ROKO,
// 1 SLOW_ROKO1, 2 SLOW_ROKO2.
void OpenCostTypeCodes(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int which);
// The decree row's column of a cost-type dictionary: RO_KO, RO_KO1, RO_KO2.
QString CostTypeColumn(int which);

} // namespace registers::entry
