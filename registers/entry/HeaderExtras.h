#pragma once
// The smaller duties of the invoice header: the JPK marks (GTU codes,
// procedure marks, the split-payment mark "MPP," and the marks that follow
// from the document kind), the month of the VAT register and the date of the
// tax obligation derived from the other dates, the due date counted from the
// date the user names, the hiding of the decree rows of the VAT rates that do
// not apply, and the instalments of an invoice paid in instalments.

#include "base/types/Money.h"

#include <QDate>
#include <QString>

namespace core {
class Interaction;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace registers::entry {

class InvoiceEntry;

// ---- marks ----
// A marks text holds codes each followed by a comma ("05,12,", "TP,MPP,").
// The code of a GTU dictionary row: "GTU_05" gives "05,".
QString GtuCodeOf(const QString& rodzaj);
// The code of a procedure dictionary row: "TP" gives "TP,".
QString ProcedureCodeOf(const QString& rodzaj);
// The dictionary rows of one kind (RODZAJ, OPIS) opened in tr: 1 GTU codes,
// 2 procedure marks of sales, 3 of purchases.
void OpenMarkCodes(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int typ);
// The text with the code appended, unless it holds it already.
QString AppendMarkCode(const QString& text, const QString& code);
// The split-payment box changed: ticked keeps exactly one "MPP," (appended
// when missing, later copies dropped), unticked removes every "MPP,".
QString SplitMarks(const QString& jpk, bool split);

// What leaving the kind box does to the procedure marks and the correction kind.
struct KindMarks {
    QString jpk;
    int correctionKind = 0; // 2 for a kind with "KOREKTA"
    bool showsCorrectedInvoice() const { return correctionKind == 2; }
};
KindMarks ApplyKindMarks(const QString& kindText, const QString& jpk);

// ---- dates ----
struct HeaderDates {
    QDate invoice;  // edDataFaktury
    QDate receipt;  // edDataWplywu (the sale date on sales)
    QDate purchase; // edDataZakupu
    QDate pop;      // edDataPOP, the tax obligation
};
// "MCREJVAT_ZAKUP" for purchases, "MCREJVAT_SPRZ" for sales.
int VatMonthRule(bool purchase);
// The period "yyyy.MM" of a date.
QString VatPeriodOf(const QDate& date);
// The VAT-register month; empty leaves the field as it is.
QString VatRegisterMonth(bool purchase, bool handlesPopDate, int rule, const HeaderDates& d,
                         const QString& activePeriod);
// The tax-obligation date; invalid leaves the field as it is.
QDate TaxObligationDate(bool purchase, int rule, const HeaderDates& d);

// The due date for the answer to "Od jakiej daty liczyć termin zapłaty ?"
// (purchases: 0 invoice, 1 receipt, 2 purchase date, else invalid; sales: 1
// the sale date, anything else the invoice date).
QDate DueDateForAnswer(bool purchase, int answer, int days, const HeaderDates& d);
// Enter in the days field: asks from which date to count, the parameter's
// answer first; invalid when the answer leaves the due date.
QDate AskDueDate(core::Interaction& ui, bool purchase, const QString& kindText, int days,
                 const HeaderDates& d);

// ---- rate rows ----
// "STERUJ_VISIBLE_REJ" of the user.
bool ControlsRateRows();
// The date whose year decides which rates apply: the purchase date of a
// purchase, the sale date of a sale. Under "STERUJ_VISIBLE_REJ" the rows of
// the old rates are hidden (after 2010, not on a correction) or shown, and
// the decree rows are rebuilt from the template with each row's amount and
// accounts kept. False when the option is off (nothing done).
bool ApplyRateRowFilter(InvoiceEntry& entry, const QDate& decidingDate);

// ---- instalments (ZAPLATY_RATY) ----
// The instalments of an invoice belong to it by contractor code and invoice
// number; rows typed before the number are kept with an empty number.
struct InvoiceInstalments {
    int kod = 0;
    QString numfak;  // trimmed; empty while not yet typed
    int package = 0; // CurrentInvoicePackage: an invoice in the register being corrected

    // "Dopisz": one row, the amount exact; errors reach the caller.
    void Add(fb::Database& db, const QDate& termin, core::Money kwota) const;
    // Rows typed before the number take it; on an invoice being corrected,
    // rows without a package take its package when none has it yet.
    void Adopt(fb::Database& db) const;
    // "Usuń": the row of the key.
    static void Remove(fb::Database& db, qint64 klucz);
    // The rows (TERMIN, KWOTA, KLUCZ) by due date, opened in tr.
    void Open(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) const;
    core::Money Total(fb::Database& db) const;
};

} // namespace registers::entry
