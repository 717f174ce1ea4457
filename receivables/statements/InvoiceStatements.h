#pragma once
// Statements of invoices kept in the settlements (ZAPLATY): issued invoices
// (kind 0) and farmers' VAT RR invoices not paid in a period (kind 4),
// unsettled invoices (kind 1), invoices paid after their due date (kind 2),
// unsettled overdue invoices as of a day (kind 3) and invoices paid within
// their due date (kind 5).
//
// Each statement is a text with named parameters and the values bound to
// them: every code, group, register, payment form, route, operator, invoice
// number, date and day bound chosen or typed by the operator is a value,
// never a part of the text.

#include "platform/db/Value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace receivables {

// The choices of the statements window, by the index of each choice.
struct InvoiceStatementChoices {
    int kind = 0;        // RGRodzajWydruku 0..5
    int side = 1;        // RGTF: 0 "Zakup" (ROBR 1), 1 "Sprzedaż" (ROBR 2)
    int contractors = 0; // RG2: 0 all, 1 code range, 2 chosen, 3 chosen groups
    QString codeFrom = QStringLiteral("1"), codeTo = QStringLiteral("9999999"); // edK1, edK2 as typed
    QList<int> contractorList;
    QStringList groupList;
    int registers = 0; // RG3: 0 all, 1 chosen, 2 register 0
    QList<int> registerList;
    int paymentForms = 0; // RG4: 0 all, 1 chosen
    QList<int> paymentFormList;
    int sort = 0;       // RGSort: 0 code, 1 invoice date, 2 due date, 3 short name
    QDate date1, date2; // DateEdit1, DateEdit2
    QString daysFrom = QStringLiteral("1"), daysTo = QStringLiteral("999999"); // DniZwloki1, 2 as typed
    int invoiceKind = 0;           // RgJakieFa: 0 all, 1 domestic, 2 import/export
    bool byDueDate = false;        // cbWgTerminu (kind 1)
    bool byReceiptDate = false;    // RgWgDaty "Data wpływu" (kinds 0, 4)
    QDate term1, term2;            // edTerm1, edTerm2
    bool approvedOnly = false;     // RG7 "Zatwierdzone" (kind 1)
    bool withoutRegisters = false; // CBrej (kinds 1, 3)
    int overdueSides = 0;          // RGTFZakSprz: 0 "Zak", 1 "Sprz", 2 "Zak+Sprz"
    bool onlyUnsettled = false;    // cbNie (kind 0 printout)
    bool spreadsheet = false;      // CbXLS
    QString operatorLogin;         // one operator's invoices (kind 0), else empty
    QList<int> routes;             // chosen routes; empty: no route filter
    int routeKind = 0;             // 0 TRASA, 1 TRASA_LOG
    bool sortByRoute = false;
    // Kinds 0 and 4.
    bool perInvoice = true;     // "Czy drukować w rozbiciu na faktury ?"
    QStringList invoiceNumbers; // picked invoices; empty: all
    QDate unpaidFrom, unpaidTo; // kind 4: the unpaid period
    // Kind 3 under the transfer-aware overdue list.
    bool transferAware = false; // the profile option OverdueListTransferAware
    bool skipTransferred = false;
    // Kind 2 and 5 purchase printouts under promotion-fund deductions.
    bool deductions = false;
};

// A statement ready for a dataset: its text and its values.
struct InvoiceStatement {
    QString sql;
    QList<std::pair<QString, fb::Value>> params;
    // Binds the values to a dataset whose statement this is.
    void applyTo(data::DataSet& ds) const;
};

// The side (ROBR) the choices ask for: 1 purchase, 2 sales; kind 3 under the
// transfer-aware option also 3, both sides.
int StatementSide(const InvoiceStatementChoices& c);

// The message naming the field whose number does not read (codes of a range,
// day bounds of kinds 2 and 3), or an empty text when every one reads.
QString CheckNumberFields(const InvoiceStatementChoices& c);

// The common condition of every statement, its values appended to params.
// Mode 1 (kinds 0 and 4) starts with the period, the side and the code
// range; mode 2 holds only the chosen lists. On a procedure's rows that
// carry neither payment form nor document form (ZAPLATY as an alias of
// P_ZAPLATY_ZAPLACONE), those two choices test the invoice's own rows.
QString BuildFilter(const InvoiceStatementChoices& c, int mode, QList<std::pair<QString, fb::Value>>& params,
                    bool rowsWithoutForms = false);
// The route condition without its parentheses; empty when no route was chosen.
QString RouteFilter(const InvoiceStatementChoices& c, QList<std::pair<QString, fb::Value>>& params);
// "ZAPLATY.TRASA" or "ZAPLATY.TRASA_LOG".
QString RouteColumn(const InvoiceStatementChoices& c);

// Kinds 0 and 4: the rows of the chosen shape (perInvoice), and the list the
// invoice pick offers.
InvoiceStatement IssuedInvoicesStatement(const InvoiceStatementChoices& c);
InvoiceStatement InvoicePickStatement(const InvoiceStatementChoices& c);
// Kind 1.
InvoiceStatement UnsettledInvoicesStatement(const InvoiceStatementChoices& c);
// Kind 3.
InvoiceStatement OverdueInvoicesStatement(const InvoiceStatementChoices& c);
// Kinds 2 (mode 1) and 5 (mode 2). The printout of mode 1 on the sales side
// reads the rows directly; the others read P_ZAPLATY_ZAPLACONE.
InvoiceStatement PaidInvoicesStatement(const InvoiceStatementChoices& c, int mode);
bool PaidPrintoutThroughProcedure(const InvoiceStatementChoices& c, int mode);
// The whole invoice's value and balance beside a payment line (mode 1 printout
// on the direct path): parameters KOD, ROBR, DATA_FAKTURY, NUMFAK.
QString PaidInvoiceTotalsSql();

// Captions of the statements and their printouts.
QString SideLabel(const InvoiceStatementChoices& c); // "ZOBOWIĄZANIA" or "NALEŻNOŚCI"
// The message of a kind whose result is empty, or an empty text when an empty
// result is shown as such.
QString EmptyResultMessage(const InvoiceStatementChoices& c);

// The operators of the one-operator printout (LOGUZ as ID), in the caller's transaction.
void OpenOperatorChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
// The same in the list's own fresh read-only transaction; the server's refusal is thrown.
void OpenOperatorChoice(data::OwnedList& list);

// The register header lines of the printouts, one per chosen register.
QStringList RegisterHeaderLines(const QList<std::pair<int, QString>>& registers);

} // namespace receivables
