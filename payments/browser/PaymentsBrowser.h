#pragma once
// The payments browser: the settlement items of invoices (ZAPLATY) chosen by
// ticked conditions and a condition the operator types, and the corrections
// an operator with the right P_105 makes to them (a row corrected, a free
// invoice row added, a row of zero value and payment deleted).
//
// Every value the operator types into a ticked condition is bound, LIKE
// patterns included. The typed condition is the feature: it runs as typed in
// the list's read-only transaction, logged whole, and only as one closed
// expression in parentheses of the list's own statement.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace data {
class DataSet;
}

namespace payments::browser {

// The selection panel of the window.
struct BrowserChoice {
    int kind = 0; // "Rodzaj faktur": 0 "Wszystko", 1 "Zakup", 2 "Sprzedaż"
    bool archive = false;
    bool byInvoiceDate = true;
    QDate dateFrom, dateTo;
    bool byCode = false;
    QString code;
    bool byRegister = false;
    QString registerNo;
    bool byNumber = false;
    QString number;
    bool byName = false;
    QString name;
    bool byCity = false;
    QString city;
    bool byStreet = false;
    QString street;
    bool byOther = false;
    QString other; // "Inny warunek", as typed
    bool emptyRows = false;
    // Codes 10000 to 14999 left out (RestrictsContractorRange()).
    bool restrictedRange = false;
};

// The columns the installation shows.
struct BrowserColumns {
    bool currencies = true;
    bool agents = false;
    bool deductions = false;
    static BrowserColumns current();
};

// Whether this login sees only codes outside 10000 to 14999: under
// HasRestrictedContractorRange, a holder of P_215 who is not an administrator.
bool RestrictsContractorRange();

// "Inny warunek" as it reaches the statement: Latin letters in upper case,
// every MKOD as Z.KOD, and the first NAZWA, MIEJSCE, ULICA (K.) and
// AKWIZYTOR, TERM_ZAPL, WARTOSC, ZAPLATA, DATA_FAKTURY, DATA_WPLYWU (Z.) with
// the alias of their table.
QString RewriteOtherCondition(const QString& typed);

struct BrowserStatement {
    QString sql;
    QString where; // the conditions after "Where ", empty for none
    fb::Params params;
    bool typed = false;
    QString typedCondition; // the rewritten "Inny warunek"
};
BrowserStatement BuildSelection(const BrowserChoice& c, const BrowserColumns& columns);

// The list of the window, in a read-only transaction restarted at each selection.
class PaymentsList {
public:
    explicit PaymentsList(fb::Database& db);

    data::DataSet& dataSet() { return list_.dataSet(); }
    // Runs the selection; a typed condition is logged and checked first. A
    // failure is shown with the server's text and leaves the list closed.
    bool Open(const BrowserStatement& st);
    void Close() { list_.close(); }
    bool LocateKey(qint64 key);
    // The first row whose invoice number is number, case ignored.
    bool LocateNumber(const QString& number);
    // The key of the current row, 0 without one.
    qint64 CurrentKey() const;

private:
    data::OwnedList list_;
};

// One settlement row as the correction panels show and write it.
struct InvoiceRow {
    qint64 key = 0;
    int code = 0;
    int code2 = 0;
    int kind = 2; // ROBR: 1 "Zakup", 2 "Sprzedaż"; 0 none chosen
    int registerNo = 0;
    int route = 0;
    int paymentForm = 1;
    QString number, refersTo, interestNote, account, paymentDocument, transferNumber, currency;
    QDate invoiceDate, receiptDate, paymentDate, dueDate;
    core::Decimal value, payment, valueCurrency, paymentCurrency, rate, paymentRate, difference;
};

// The row of a key, nothing when there is none.
std::optional<InvoiceRow> ReadInvoiceRow(fb::Database& db, qint64 key);

// The change-log texts of the corrections (each cut to 100 characters).
QString CorrectionLogText(const InvoiceRow& old);
QString CodeChangeLogText(const InvoiceRow& old, int newCode, const QString& paymentText);
QString NewInvoiceLogText(const InvoiceRow& r);
QString DeletionLogText(const InvoiceRow& r);

// "Popraw" saved: the change log first, then the row and, when the due date
// or the payment form changed, the register document, in one save of the
// writer. paymentText: the payment field as typed (for the log). Refused
// without P_105. Answers whether it committed; failures have been shown.
bool SaveCorrection(const InvoiceRow& old, const InvoiceRow& edited, const QString& paymentText,
                    bool currencies);
// The first of the checks of a new row that fails, in words; empty when it passes.
QString NewInvoiceRefusal(const InvoiceRow& r);
// "Dopisz nową fakturę" saved. Answers the new key, 0 when nothing was saved.
qint64 SaveNewInvoice(const InvoiceRow& r, bool currencies);
// Whether a row's value and payment count as zero (rounded to the cent).
bool IsZeroRow(const core::Decimal& value, const core::Decimal& payment);
// "Wykasuj rekord z zerami" for the row of key: refused without P_105 and
// for a row that is not zero, asked, logged, deleted. Answers whether it was.
bool DeleteZeroRow(qint64 key);

} // namespace payments::browser
