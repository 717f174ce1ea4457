#pragma once
// Positions, registers and two amount fixes of register documents after
// their entry: renumbering of a register month by a chosen order, the
// change of one document's position, the move of a document to another
// register of its kind, and the purchase-row fixes of VAT_NP and NETTO.
// Each runs in one save of the writer, refused in a closed month; the
// position changes lock the register's row first, as new positions do.

#include "registers/removal/DocumentRemoval.h"

#include <QString>

namespace data {
class DataSet;
}
namespace core {
class TdmZapis;
}

namespace registers::removal {

// The orders of "Jak renumerować", in the order of its choices.
enum class RenumberOrder { InvoiceDate, IssueDate, EntryDate, InternalNumber, CloseGaps };

struct RenumberRequest {
    QString kind = QStringLiteral("Z");
    int registerNo = 0;
    QString period; // "YYYY.MM"
    QString year;   // of the ledger table
    RenumberOrder order = RenumberOrder::InvoiceDate;
    // "Odzielne lp dla faktur,korekt,paragonów": invoices, receipts, bills,
    // corrections, internal invoices and stock receipts each from 1.
    bool separate = true;
    // "PztyDoFk": stock receipts of a purchase register are numbered too.
    bool pzToFk = false;
};

// The ORDER BY of a choice for the register kind.
QString RenumberOrderBy(const QString& kind, RenumberOrder order);
// The block that renumbers: parameters the register (0) and the period (1).
QString RenumberBlock(const RenumberRequest& request);
// Asks "Czy wykonać renumerację ..." and renumbers. Answers whether committed.
bool Renumber(core::TdmZapis& zapis, const RenumberRequest& request);

// The right "P_103" and an unlocked register of the active month, which the
// position change and the row fixes need as renumbering does; a refusal is
// shown.
bool MayChangeRows(int registerNo);

// "Zmiana nr LP": asks the position (again while it is not a number) and
// writes it to the register row and the document's decree lines.
bool ChangePosition(core::TdmZapis& zapis, const RegisterDocument& doc);
bool SetPosition(core::TdmZapis& zapis, const RegisterDocument& doc, int lp);

// Moves the document, with its partner row of the VAT month, its settlement
// rows and its decree lines, to register newRegister; asks first. After the
// commit an invoice-history row "Był rejestr:" + the old register is written
// for the list's current row (row). Answers whether committed.
bool MoveDocument(core::TdmZapis& zapis, const RegisterDocument& doc, int newRegister, data::DataSet& row);

// "VAT_NP inny niż 23%": asks the amount ("," or "." as the decimal point);
// a text that is not a number is refused with a message.
bool FixVatNp(core::TdmZapis& zapis, const RegisterDocument& doc);
bool SetVatNp(core::TdmZapis& zapis, const RegisterDocument& doc, const QString& amount);
// "NETTO=BRUTTO" on the purchase row.
bool SetNetToGross(core::TdmZapis& zapis, const RegisterDocument& doc);

} // namespace registers::removal
