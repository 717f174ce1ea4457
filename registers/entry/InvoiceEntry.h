#pragma once
// The state of invoice entry without its window: the header of the invoice,
// its decree rows (TdmFBDane::TblRzVat) with their formulas, the mode (new,
// shown, being corrected), the loading of an invoice already in the
// register, the correction gate, the one-off contractor record and the
// settings the window reads when it is shown.

#include "platform/db/Value.h"
#include "registers/entry/InvoiceDecree.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace core {
class TdmFBDane;
}
namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace fb {
class Database;
}

namespace registers::entry {

// The one header row of the invoice (the columns of TEMP_RZAK), by name.
class InvoiceHeader {
public:
    fb::Value value(const QString& name) const { return fields_.value(name.toUpper()); }
    QString text(const QString& name) const { return value(name).toString(); }
    void set(const QString& name, const fb::Value& v) { fields_.insert(name.toUpper(), v); }
    void clear() { fields_.clear(); }

private:
    QHash<QString, fb::Value> fields_;
};

// The one-off contractor's fields of the header.
extern const char* const OneOffHeaderFields[7];

struct ContractorLabels {
    QString name, address, nip;
    bool eu = false;
    int vat = 0;
    int termDays = 0;
    QString jakPlaci;
    bool inactive = false; // NIEAKTYWNY 1
    bool split = false;    // the split-payment box
    bool related = false;  // powiazanie 1: a related party
};

// What a text typed into the contractor field asks for.
struct ContractorText {
    enum Kind { OneOff, NipSearch, PeselSearch, Code } kind = Code;
    QString search; // the search text (NIP or PESEL), the code's text
};
// oneOffAllowed: "Mozna0KodDoRejzak" (an empty field or "0" is a one-off contractor).
ContractorText ClassifyContractorText(const QString& text, bool oneOffAllowed);

// Where the focus goes after the contractor field.
enum class ContractorFocus { Contractor, KindBox };

class InvoiceEntry {
public:
    enum Mode { NewInvoice = 0, Shown = 1, Correcting = 2 };

    explicit InvoiceEntry(fb::Database& db);
    ~InvoiceEntry();

    Mode mode = NewInvoice; // the window Tag
    bool IsNewInvoice = true;
    int InvoiceKindCode = 0;
    int InvoiceCorrectionKind = 0;
    int InvoiceContractorCode = 0;
    QString RegisterKindCopy;
    int LoadedPackage = 0, LoadedPackage2 = 0;
    int DocumentTemplateNumber = 0;
    int InternalNumberMethod = 0;
    int DecreesFromPreviousInvoice = 0;
    QString Account25Plus, Account25Minus; // "Konto25proc+", "Konto25proc-"
    bool TransferFlag = false;
    bool HandlesPopDate = true;
    bool SkipActivation = false;
    QList<int> ChosenReceiptDocuments;
    QString receiptInfo;             // lbInfoPzty: the numbers of several chosen receipts
    QString bookingOrderDescription; // the last chosen booking order: period, "_", register, ":", date
    // Set while the header was cleared for this invoice (a fresh window too),
    // cleared when the previous invoice's data was kept: the data is offered
    // for the next invoice only once in a row.
    bool MayOfferCarryOver = true;

    InvoiceHeader header;
    InvoiceDecree decree;
    QDate purchaseDate;          // edDataZakupu
    QString registerPeriod;      // ROKMC of the register row
    QString booked;              // KSIEGOWANE of the register row
    QString vatStatus;           // the last VAT status logged for the document (purchases)
    QString decreeInfo;          // "Dekrety w m-cu:..."
    QString status;              // STATUS of the register row
    QString bankAccount;         // KONTO_BANK of the invoice's settlement row
    int kindItem = -1;           // the item of the kind box
    QStringList kindItems;       // the kind box
    ContractorLabels contractor; // the labels of the contractor

    bool purchase() const { return RegisterKindCopy.trimmed() == u"Z"; }
    // REJZAK or REJSPRZ.
    QString RegisterTable() const;

    // The settings read when the window is shown (parameters and options);
    // the register kind copied from the globals.
    void ReadSettings();
    // "MetodaRz" of the logged-in user: 2 the other entry method, else 1.
    static int StoredDataEntryMethod();
    static void StoreDataEntryMethod(int method);

    // A new invoice: the header blanked and the decree amounts cleared.
    void ResetHeaderForNewInvoice(const QDateTime& now);
    // A new invoice opened from a cash report line: contractor
    // (ChosenContractorCode), invoice number (HandoverText) and receipt date
    // (RangeDateFrom) handed over.
    void FillFromCashReport(const QDateTime& now);
    // Reads the contractor's labels, kind, VAT and terms; false when there is no such card.
    bool ReadContractor(int kod);

    // An invoice already in the register: its row (by package), header,
    // template, decree rows from the register columns and ledger lines, and
    // the kind item and contractor labels. False when the row is missing.
    bool LoadInvoiceDocument(int package);
    // Reopens the decree rows of a template number (the register's own when 0).
    void OpenDocumentTemplate(int templateNo);
    // Fills the decree rows of the loaded package from its register row and ledger lines.
    void RefillDecreeRows(const QHash<QString, fb::Value>& registerRow);

    // The decree amounts as shown: five decimals on an exchange-rate row, else two.
    static void InstallAmountText(data::DataSet& rows);

    // Every row's amount 0, and unless decrees are kept from the previous
    // invoice, accounts of 18 blanks and no text.
    void ClearDecreeAmounts();

    // The correction gate: the refusal shown, or the mode becomes Correcting.
    bool BeginCorrection();
    // False, with the message, when the typed invoice number is longer than
    // the register's number field: a number is never stored cut.
    static bool CheckInvoiceNumberFits(const QString& number);

    // Typed amount committed on a row (index): the pass over the following
    // rows; a formula that fails is shown and stops the pass. Works on
    // TblRzVat and writes the amounts back.
    bool RecalculateFollowingRows(int row);
    bool RecalculateRowPair(int row);

    // The one-off contractor: the ORAZ row of the package into the header;
    // false when there is none.
    bool ReadOneOffContractor(int package);
    // Writes the ORAZ row of the package being saved from the header.
    void StoreOneOffContractor(int package, const QDate& invoiceDate, const QDate& receiptDate);

    // ---- the contractor (InvoiceContractor.cpp) ----
    // Dialogs the window supplies: the contractor search of FormCommand
    // "SZUKNIP"/"SZUKPESEL" on SharedText (true on a choice, the code in
    // PickedCode), the contractor list on a text and mode, the one-off
    // contractor (true when confirmed, its fields in the header).
    std::function<bool()> SearchContractorList;
    std::function<void(const QString& text, const QString& mode)> FindContractorList;
    std::function<bool()> EditOneOffContractor;
    // KOD of the register row being corrected.
    QString LoadedContractorCode;

    // Enter in the contractor field.
    ContractorFocus EnterContractor(const QString& text);
    // The contractor of a code taken into the invoice (kind, payment form,
    // settlement account), with the inactivity block.
    ContractorFocus ApplyContractor(int code);
    // The register column whose row takes the contractor's settlement account.
    QString SettlementField() const;
    // The contractor's settlement account written into the decree rows.
    void InicjujKontoKontrahenta(int code);
    // The contractor's bank accounts for the box, the payee account first.
    QStringList LoadContractorBankAccounts(int code);
    // The bank box checked against the tax office's list: a 26-character
    // account by "iKONTO", anything else by the NIP with "iNIP"; the listed
    // accounts stored for the contractor. Answers the service's text when it
    // brought no account to store (the service missing or failing), else nothing.
    QString CheckWhiteList(const QString& boxText, const QString& nip, int code);

    // ---- balance (the decree checks of DecreeChecks.h) ----
    bool CheckDecreeBalance(bool askedByButton);

    // ---- cost texts (CostTexts.cpp) ----
    // The cost texts to pick from (TRESC, ID_SZABLON), reopened.
    data::DataSet& OpenCostTexts();
    // A cost text picked: its template (SharedNumber := idSzablon, when above 0) and the description.
    void CostTextChosen(const QString& text, int idSzablon);
    // The rows of the template of the text in SharedNumber.
    void SwitchToTextTemplate();
    // "Zapamiętaj w słowniku": stored unless the dictionary holds the text in
    // any letter case; true when stored.
    bool RememberCostText(const QString& text);
    // The name of the contractor of RO_KO2; empty for 0 or less.
    QString CostContractorName(int code);
    // F2 in the decree grid: the contractor search, started at the current
    // row's RO_KO2, gives that column its code; true when one was chosen.
    bool ChooseCostContractor(data::DataSet& rows);
    // "Podstaw dekrety": the accounts of the register's own template into the
    // rows of the same register column.
    void SubstituteTemplateAccounts();

    // The due date of a new invoice by the parameters and the contractor.
    QDate PaymentDueDate(const QString& kindText, const QDate& invoiceDate, const QDate& receiptDate,
                         const QDate& purchaseDate, const QDate& current);

private:
    // Reads the rows, runs the pass from row, shows a formula refusal and writes the amounts back.
    bool recalculate(int row, const std::function<void(int)>& pass);
    fb::Database& db_;
    std::unique_ptr<data::OwnedList> costTexts_;
};

} // namespace registers::entry
