#pragma once
// The list of a purchase or sales register in the active month, as the
// register browser shows it: the statement of its two halves (documents of
// contractors and of one-off contractors), the document-kind choice, the
// typed filter, the register totals, and the preparation of a register for
// invoice entry (its template rows, the contractor account pattern and the
// work tables), which needs no window.

#include "platform/data/Field.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Statements.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace core {
class TdmFBDane;
}
namespace data {
class OwnedList;
}

namespace registers {

// ---- the list ----

// The document-kind choice: "Wszystko", "Faktury VAT", "Korekty VAT",
// "Rachunki", the fifth item ("Faktury FW" for sales; "Dok PZ" for
// purchases only under "PztyDoFk"), "Paragony".
QStringList DocumentKindChoices(const QString& kind, bool pzToFk);
// The condition (on the alias R) of a choice; empty for "Wszystko" and unknown texts.
QString DocumentKindCondition(const QString& kind, const QString& choice);

struct RegisterListRequest {
    QString kind = QStringLiteral("Z"); // "Z" purchase (REJZAK), "S" sales (REJSPRZ)
    int registerNo = 0;
    QString period; // "YYYY.MM"
    bool allRegisters = false;
    bool newVatRates = true;
    bool pzToFk = false;
    QString documentKind;
    data::FieldFilter filter; // a filter made by RegisterListFilter
    bool shopStatus = false;
    bool receiptLinks = false;
    bool remarks = false;
    // The kind, register and period of the globals, the options of the installation and "PztyDoFk".
    static RegisterListRequest current();
};

// The statement lines, both halves and the order.
QStringList RegisterListSql(const RegisterListRequest& request);
// Its values: the period, the register (unless all registers are shown) and the filter's.
fb::Params RegisterListParams(const RegisterListRequest& request);

// The condition typed into the filter field for a column of the list: the
// value bound, the column qualified for the joined statement. DO_ZAPLATY
// (gross plus deposit) takes a decimal number. Empty when nothing applies.
data::FieldFilter RegisterListFilter(const QString& field, data::FieldKind kind, const QString& text,
                                     const QString& op);

// Reopens the shared register list (TdmFBDane::QueryRejZak) and moves to the
// row of package when it is not 0. False when the statement fails: the
// server's text is shown.
bool OpenRegisterList(core::TdmFBDane& dm, const RegisterListRequest& request, int package = 0);

// The statement text written to the working folder for administrators
// ("rr.sql", "sumRej.sql"), whole, as a complete file. A failure is answered
// as its reason (empty when written).
QString WriteQueryText(const QString& fileName, const QString& text);

// The decree lines of one document printed by the booking-order printout
// (the window "TfmQRWydrPK", opened by name with the statement lines, the
// period, the package and the closing lines); FormCommand is
// "WPKPODFAKTURA" while it shows and cleared afterwards, also after an error.
QStringList DocumentDecreeSql(const QString& year);
void PrintDocumentDecree(int package);

// ---- linked rows and checks ----

// The receipt documents (PZ) linked to one purchase document, as the second
// grid shows them: NR_PZ, DATA, NETTO by date, bound to :NR_PACZKI.
QString ReceiptLinksSql();
// Opens them in list; false when the server refuses them (the list is then closed).
bool OpenReceiptLinks(data::OwnedList& list, int package);

// "Test DATA_POP->MC.REJ VAT": purchase rows of the period and register
// entered in another ledger month whose DATA_POP lies outside the period's
// month; bound to :ROKMC and :REJ.
QStringList PostingMonthTestSql();

// ---- totals ----
struct TotalsRow {
    QString title;
    QString base; // formatted "# ### ### ##0.00"
    QString tax;  // empty where the row has no tax
};
QString RegisterTotalsSql(const QString& kind);
// "Kwota brutto", "Razem netto" and one row per rate of the period.
QList<TotalsRow> RegisterTotals(fb::Database& db, const QString& kind, int registerNo, const QString& period,
                                bool newVatRates);

// ---- preparation for invoice entry ----

// The condition of the template rows loaded for a period (":REJ" the register).
QString TemplateRowsCondition(const QString& period, bool newVatRates);
// The pattern of the contractor's settlement account for a register: the
// WARTOSC row's credit (purchase) or debit (sales) account without blanks;
// else the register's account + "-" under DerivesContractorAccountFromRegister;
// else the contractor account template of the kind.
QString ContractorAccountPatternOf(const QString& kind, const QString& valueRowAccount,
                                   const QString& registerAccount);
// The pattern set by the last preparation, read by invoice entry.
QString& ContractorAccountPattern();

// mode 1: everything; mode 2: the template rows only. Works on the globals
// RegisterKind and ActiveRegister and on the shared modules.
void PrepareRegister(int mode);

} // namespace registers
