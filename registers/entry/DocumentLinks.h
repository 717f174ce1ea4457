#pragma once
// Links of an invoice being entered to other documents: receipt documents
// (PZ) of the same supplier, whose values by VAT rate become the proposed
// amounts and whose links the save writes (NR_WZFA); booking orders (PK) of
// the contractor in an additional register, kept under minus the session
// number until the save gives them the invoice's package and marks their
// ledger lines (NR_FAPK, NR_PKFA); and the till numbers of a company shop.

#include "base/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace core {
class Interaction;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace registers::entry {

class InvoiceEntry;

// ---- receipts ----
// The contractor's receipts not yet covered by an invoice, from 1 January
// 2016, newest first (DATA_FAKTURY, NUMFAK, BRUTTO, NETTO, PODATEK, ROKMC, NR_PACZKI).
void OpenReceiptChoices(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod);

// The net values of the chosen receipts by VAT rate.
struct ReceiptTotals {
    core::Money r23, r08, r07, r05, r00, zw;
    core::Money net;     // the receipts' own net total
    QString firstNumber; // NUMFAK of the first chosen
    QString info;        // the numbers joined by " , " when more than one was chosen
};
ReceiptTotals ReadReceiptTotals(fb::Database& db, const QList<int>& packages);

// The receipts chosen (in the order of the choice): they become the entry's
// receipts, the first one's number its NR_PZ, their totals the proposed
// amounts of the rate rows, unless the register column 909 has an amount and
// " &1 NIE" answers the question. Answers whether the amounts were proposed.
bool TakeReceipts(InvoiceEntry& entry, fb::Database& db, const QList<int>& packages, core::Interaction& ui);

// ---- booking orders ----
struct BookingOrder {
    QDate data;
    QString number; // NR_DOWODU
    QString rokmc;
};

// The numbers already linked to the invoice: on an invoice in the register,
// the NR_FAPK rows of its package when the field lists several, else the
// field's text.
QStringList LinkedBookingOrderNumbers(fb::Database& db, bool isNewInvoice, int package,
                                      const QString& fieldText);
// The booking orders of the contractor in register reg, of the active year
// and the year before (when its ledger exists), newest first (DATA,
// NR_DOWODU, ROKMC): those paired with an invoice are left out unless they
// are among the linked numbers (in the year before: always left out).
void OpenBookingOrderChoices(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int reg, int kod,
                             const QStringList& linked);
// The choice replaces the rows kept under minus the session number; answers
// the text of the field (the numbers joined by ",", at most 20 characters)
// and sets description to the description of the last one.
QString StoreBookingOrderChoice(fb::Database& db, int session, int reg, const QList<BookingOrder>& chosen,
                                QString& description);
// Inside the save: the rows kept under minus the session number become the
// invoice's (replacing its earlier links, whose ledger lines lose their
// mark) and the chosen booking orders' lines get the invoice number in NR_PKFA.
void MoveBookingOrderLinks(fb::Database& db, fb::Transaction& tr, int session, int package,
                           const QString& numfak);
// "Usunięcie powiązania PK": after "Czy usunąć powiązania PK ?" the marks on
// the ledger lines and the link rows of the package go, in one save of the
// writer; false when nothing was changed (a failure is shown).
bool RemoveBookingOrderLinks(core::TdmZapis& zapis, int package);

// ---- tills ----
// Whether the contractor is a company shop (KARTOD.TO_SKLEP 1); false when unreadable.
bool IsShopContractor(fb::Database& db, int kod);
// The shop's till numbers of sales since 1 January 2017 without internal
// invoices (NUMFAK, OPIS, KOD), by number.
void OpenTillNumbers(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod);

} // namespace registers::entry
