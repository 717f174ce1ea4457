#pragma once
// The invoices one payment covers, printed for the payee or the bank: the
// one-page order "POLECENIE PRZELEWU" of a saved list of chosen invoices
// (TfmQrSpecyfikPrzel, printed by the entry window) and "SPECYFIKACJA DO
// PRZELEWU", the invoices tied to an issued transfer (TfmQrWydrSpecyfikPrzel,
// printed by the browse window). Both end in the transfer preview.

#include "base/types/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}
namespace transfers {
class TdmPrzelewy;
}

namespace transfers::printing {

// One invoice of a list.
struct InvoiceLine {
    QString invoiceNumber; // NUMFAK
    QDate invoiceDate;     // DATA_FAKTURY
    core::Money amount;    // KWOTA as stored
    int robr = 1;          // 2: a sales invoice offset against the payment
};

// The invoices of a transfer (RO_PRZELEWU and NPRZEL of FADOPRZEL), by invoice date.
QList<InvoiceLine> ReadTransferInvoices(fb::Database& db, const QString& number, int kind);
// What the lines add up to: offset invoices (ROBR 2) are taken off, so that
// a complete list sums to the transfer's amount.
core::Money InvoiceListSum(const QList<InvoiceLine>& lines);

// ---- TfmQrWydrSpecyfikPrzel ----
struct TransferInvoiceList {
    QString number;                 // NPRZEL
    QDate issueDate, executionDate; // DATA, DATATRAN
    core::Money amount;             // KWOTA
    int kod = 0;
    QString name, address1, address2, account, bank; // NAZWA_1W, ADRES_1W, ADRES_2W, KONTO_W, BANK_W
    QString company;                                 // the ordering party: the firm's name
    QString ownAccount, ownBankName;                 // of NASZBANK
    QList<InvoiceLine> lines;
};
// The invoice list of the current transfer of a set over PRZELEWY or ARCHPRZEL.
TransferInvoiceList ReadTransferInvoiceList(fb::Database& db, const data::DataSet& transfer);

class TfmQrWydrSpecyfikPrzel : public report::Report {
public:
    explicit TfmQrWydrSpecyfikPrzel(const TransferInvoiceList& s);

private:
    report::MemoryDataSource rows_;
};

// "Wydruk specyfikacji do przelewu": the layout of the current transfer shown in the preview.
bool PrintTransferInvoiceList(fb::Database& db, const data::DataSet& transfer);

// ---- TfmQrSpecyfikPrzel ----
struct InvoiceListOrder {
    int kod = 0;
    QString name, name2;             // the contractor's NAZWA and NAZWA2
    QString address1, address2;      // the contractor's address lines
    QDate date;                      // the transfer date of the entry window
    QString payeeBank, payeeAccount; // BANK_W, KONTO_W of the transfer being issued
    QString ownBankName, ownAccount; // of its NASZBANK
    core::Money amount;              // the amount of the transfer being issued
    QString letterheadHtml;          // text template 1
    QList<InvoiceLine> lines;
};
// The saved list of chosen invoices (FADOPRZEL rows of the number) with the
// transfer being issued of the module (tblPrzelewy1).
InvoiceListOrder ReadInvoiceListOrder(fb::Database& db, TdmPrzelewy& module, qint64 number);

class TfmQrSpecyfikPrzel : public report::Report {
public:
    explicit TfmQrSpecyfikPrzel(const InvoiceListOrder& s);

private:
    report::MemoryDataSource rows_;
    int titledPage_ = 0;
};

// After "Zapisz jako specyfikację przelewu": the order of the number shown in the preview.
bool PrintInvoiceListOrder(fb::Database& db, TdmPrzelewy& module, qint64 number);

} // namespace transfers::printing
