#pragma once
// Promotion-fund deductions on purchase invoices: part of the amount due is
// not paid out but booked to a fund account. A deduction is recorded on the
// register entry (POTRACENIE, RO_POTRAC, DATA_POTR of REJZAK), as ledger lines
// of KOL_REJ 5555 with their monthly turnovers, and as a payment row of the
// invoice in ZAPLATY whose DOW_ZAPL begins "POTR." and whose RP is the fund.
//
// Every routine here works in the caller's open transaction and commits
// nothing: the caller commits when a routine answers true and rolls back when
// it answers false. A false answer has already been shown to the operator;
// the forms taking the writer module abandon its save before they show it.
//
// One fiscal year serves a deduction: that of its date (core::FinancialYearOf
// of its month) for its ledger lines, their positions and their turnovers;
// cancelling reads the year from DATA_POTR of the register entry. A
// deduction is refused in a closed month, and so is cancelling one whose
// lines lie in a closed month.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace core {
class TdmZapis;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace transfers {

// The invoice a deduction is booked on.
struct DeductionInvoice {
    int registerNo = 0;    // REJ
    QString invoiceNumber; // NUMFAK
    int kod = 0;           // the contractor
    QDate invoiceDate;     // DATA
    QDate receiptDate;     // DATA_WPLYWU
    QDate purchaseDate;    // DATA_ZAKUPU
    QDate dueDate;         // TERM_ZAPL
    int package = 0;       // ZPACZKA: NR_PACZKI of the invoice
    QString account;       // KONTO: the account debited
    core::Money deduction; // POTRACENIE: the total
    int fund = 0;          // RO_POTRAC: 1 to 3
    int fv = 0;            // FV
    int fano = 0;          // FANO
    // POTRACENIE1..3 under UsesTwoFundDeductions; absent parts count as 0.
    std::array<std::optional<core::Money>, 3> parts;

    // The current row of a dataset with the columns named above (the invoice
    // choice set of the deduction dialogs); a column the set lacks stays empty.
    static DeductionInvoice FromRow(data::DataSet& row);
};

// A register entry whose deduction is cancelled.
struct DeductedEntry {
    int package = 0;     // NR_PACZKI
    int kod = 0;         // KOD
    QDate deductionDate; // DATA_POTR
    QDate receiptDate;   // DATA_WPLYWU, for an entry without a deduction date
    int fund = 0;        // RO_POTRAC
};

// Adds Wn and Ma to the turnover columns of the account's monthly balance of
// the given fiscal year (P_AKTUFKMIES + year, PDODAJ 1); negative amounts take
// a turnover back. rokMc is "YYYY.MM". Does nothing under "BezAktFkMies".
bool UpdateMonthlyTurnover(fb::Database& db, fb::Transaction& tr, const QString& year, const QString& rokMc,
                           core::Money ma, core::Money wn, const QString& account);

// Books the deduction of the invoice dated date: the register entry, the
// ledger lines (those of an earlier deduction of the invoice replaced, their
// turnovers taken back) and the payment row (updated when the invoice has
// one). A total of 0 changes nothing and answers true.
bool BookDeduction(fb::Database& db, fb::Transaction& tr, const DeductionInvoice& invoice, const QDate& date);
bool BookDeduction(core::TdmZapis& zapis, const DeductionInvoice& invoice, const QDate& date);

// Undoes the deduction of a register entry: the payment row stays with
// ZAPLATA 0 and RP 0, the register entry has no deduction, the ledger lines go
// with their turnovers.
bool CancelDeduction(fb::Database& db, fb::Transaction& tr, const DeductedEntry& entry);
bool CancelDeduction(core::TdmZapis& zapis, const DeductedEntry& entry);

// Undoes the deduction of the register entry with the package number, when it
// has one (an entry without a deduction answers true at once). For the
// removal and change of register documents, inside their own save.
bool CancelInvoiceDeduction(fb::Database& db, fb::Transaction& tr, int package);
bool CancelInvoiceDeduction(core::TdmZapis& zapis, int package);

} // namespace transfers
