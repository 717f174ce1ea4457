#pragma once
// The promotion-fund deduction of one farm-purchase invoice: the invoice as
// the deduction dialog shows it, the debit account of its supplier, the nets
// per fund from the invoice's warehouse lines, the deduction of a fund and
// the save that records it (transfers/proposals/Deductions.h books it).
//
// A save is one unit of work of the writer: an earlier deduction of the
// invoice is undone and the new one booked in the same transaction, so a
// failed booking leaves the earlier deduction as it was. A closed month is
// refused by the booking routines and nothing changes.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace core {
class TdmZapis;
}
namespace fb {
class Database;
}

namespace payments::deductions {

// The fund settings of the parameter store.
struct FundSettings {
    std::array<double, 3> percent{}; // ProcentPotrRR1..3
    std::array<QString, 3> account;  // KontoPotrRR1..3: each fund's credit account
    int digits = 2;                  // 0 under FunduszFP_Round
    QString debitTemplate;           // KontoDlaVatRR
    static FundSettings Load();
};

// Whether a deduction needs the invoice booked in the ledger (the profile option).
bool RequiresBookedInvoice();

// percent of net, rounded to digits (0: whole units, 2: cents), halves away from zero.
core::Money FundDeduction(double percent, core::Money net, int digits);

// The invoice a deduction is entered for (REJZAK with the supplier's name).
struct DeductedInvoice {
    int package = 0; // NR_PACZKI
    int kod = 0;
    QString name;
    int position = 0;                                  // LP_REJ
    QString invoiceNumber, formNumber, documentNumber; // NUMFAK, NR_PZ, NR_DOK
    QDate invoiceDate, receiptDate, purchaseDate, dueDate;
    core::Money value, net, deduction; // WARTOSC, NETTO, POTRACENIE
    int fund = 0;                      // RO_POTRAC
    QDate deductionDate;               // DATA_POTR
    int fv = 0;
    QString ledgerPeriod, period; // ROKMCFK, ROKMC
};

std::optional<DeductedInvoice> ReadDeductedInvoice(fb::Database& db, int package);
// "Już zapłacono": every payment of the invoice; "Już potrącono": its deduction payments.
core::Money PaidSoFar(fb::Database& db, int package);
core::Money DeductedSoFar(fb::Database& db, int package);

// The nets of funds 1 to 3: the warehouse lines of the package in the
// calendar year of the purchase date whose goods carry that fund number.
std::array<core::Money, 3> FundNets(fb::Database& db, int package, const QDate& purchaseDate);

// The supplier's account the invoice was booked on (an account beginning
// "20" among its ledger lines of the register). Not booked: the supplier's
// account from the suppliers' template, or, when a booked invoice is
// required, the ledger year of ROKMCFK (else ROKMC) is searched too and
// failing that "Faktura niezaksięgowana!" is shown and nothing is answered.
std::optional<QString> FindSupplierAccount(fb::Database& db, const DeductedInvoice& inv, int registerNo);
// The account debited: KontoDlaVatRR with the supplier's code in its "?",
// when set, else the account found.
QString DebitAccount(const QString& found, int kod, const FundSettings& s);

// What the dialog saves.
struct DeductionRequest {
    int registerNo = 0;
    QString debitAccount;
    QDate date;
    core::Money total;
    int fund = 0;                                    // 1 to 3
    std::optional<std::array<core::Money, 3>> parts; // the fund page's three deductions
    bool replacesEarlier = false;                    // undo the invoice's deduction first
};

// Books the deduction in one writer save; false when it was refused or
// failed (already shown, nothing changed).
bool SaveDeduction(core::TdmZapis& zapis, const DeductedInvoice& inv, const DeductionRequest& r);

} // namespace payments::deductions
