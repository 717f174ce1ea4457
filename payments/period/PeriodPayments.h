#pragma once
// The payments recorded in the settlements (ZAPLATY) whose payment date falls
// in a period: purchase invoices paid, sales invoices paid or both, narrowed
// by contractors, groups, cash and bank registers, invoice registers, payment
// forms, routes and agents, in one currency on request. Every code, group,
// register, form, route, agent and symbol chosen is a bound value, never a
// part of the statement's text.

#include "receivables/statements/InvoiceStatements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace payments {

struct PeriodPaymentChoices {
    QDate date1, date2;  // DateEdit1, DateEdit2: the payment dates
    QString titleText;   // edTytul
    int side = 1;        // RGTF: 0 "Zakup" (ROBR 1), 1 "Sprzedaż" (ROBR 2), 2 "Zak.+Sprz." (both)
    int contractors = 0; // RG2: 0 all, 1 code range, 2 chosen from the list, 3 chosen groups
    QString codeFrom = QStringLiteral("1"), codeTo = QStringLiteral("9999999"); // edK1, edK2 as typed
    QList<int> contractorList;
    QStringList groupList;
    QList<int> cashRegisters;    // NR_KASY; empty: every cash and bank register
    QList<int> invoiceRegisters; // REJ; empty: every invoice register
    QList<int> paymentForms;     // JAKPLACI; empty: any form
    QList<int> routes;           // empty: every route
    bool logisticRoutes = false; // TRASA_LOG instead of TRASA
    bool sortByRoute = false;
    QStringList agents;       // AKWIZYTOR; empty: every agent
    int layout = 0;           // RGRodzajWydruku: 0 by contractors, 1 by payment documents
    int sort = 0;             // rgSort: 0 invoice date, 1 invoice number, 2 due date
    bool bankAccount = false; // cbTezKonto
    bool currency = false;    // RGWaluta "WALUTA"
    QString currencySymbol;   // cbWaluta
    bool spreadsheet = false; // CbXLS
};

// The message naming a code bound that is not a whole number, or an empty
// text when the range reads (or no range was chosen).
QString CheckCodeRange(const PeriodPaymentChoices& c);

// The selection of the chosen layout, for the printout or the spreadsheet
// (which differ in their columns and order). Both kinds are the union of a
// purchase and a sales select; invoices issued to receipts (FV 10) are never
// listed; archived rows are.
receivables::InvoiceStatement PeriodPaymentsStatement(const PeriodPaymentChoices& c);

// "ZOBOWIĄZANIA", "NALEŻNOŚCI" or "ZOBOWIĄZANIA i NALEŻNOŚCI" (a blank for
// both kinds by payment documents).
QString SideHeading(const PeriodPaymentChoices& c);
// "WYKAZ ZAPŁAT W OKRESIE " + from + " - " + to.
QString PeriodTitle(const PeriodPaymentChoices& c);
// The heading lines of chosen registers: caption, then number and name, each
// further register on a line of its own indented by 20 blanks.
QStringList ChosenRegisterLines(const QString& caption, const QList<std::pair<int, QString>>& registers);

// The choice lists of cash and bank registers and of invoice registers of
// the chosen kind, opened in the caller's transaction.
void OpenCashRegisterChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
void OpenInvoiceRegisterChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int side);
// The currency symbols of SYMWAL, and the one offered first: "EUR" when
// the list holds it, else the first.
QStringList CurrencySymbols(fb::Database& db);
QStringList CurrencySymbols(); // of the main database
QString DefaultCurrencySymbol(const QStringList& symbols);

} // namespace payments
