#pragma once
// The printouts of the register note dialog ("NOTA Z REJESTRU") for the
// register in use and a date range: the register note (sums per account,
// optionally with each account's lines), the posting report of a purchase
// or sales register (each invoice with the ledger lines it was posted to,
// optionally in stripes), the posting report of an additional register
// (lines per document and invoice) and, in note mode, the accounting note.
// Every value reaches the statements bound; chosen invoices are picked from
// the rows read, never pasted into a statement.

#include "ledger/printouts/PrintoutSupport.h"

#include <QDate>
#include <QList>
#include <functional>
#include <memory>

namespace data {
class DataSet;
}

namespace ledger::printouts {

enum class AccountKinds { All, Balance, OffBalance }; // "Wszystkie" / "Bilansowe" / "Pozabilansowe"

// The dialog's fields.
struct RegisterNoteSettings {
    QDate from, to;          // "Wydruk za okres"
    bool detailed = false;   // "Wydruk szczegółowy" (else "Sumy konta ")
    bool byInvoices = false; // "Fakturami" (else "Kontami")
    bool stripes = false;    // "Czy druk w formie pasków"
    bool byPosition = false; // "Wg LP w rejestrze" (else "Wg kodu kontrahenta")
    AccountKinds accounts = AccountKinds::All;
    bool wholeMonth = false;      // "Wydruk z całego miesiąca"
    bool severalMonths = false;   // "Wydruk z kilku mcy"
    bool group20 = false;         // "Konta grupy 20"
    bool withoutAccounts = false; // "Wydruk bez kont"
    bool currency = false;        // "WALUTA"
};

// What the dialog prints for: the register in use, its kind and the mode.
struct RegisterNoteContext {
    QString year;   // fiscal year of the per-year tables and procedures
    QString period; // "YYYY.MM"
    int registerNo = 0;
    QString registerName;
    QString kind;           // RegisterKind: "D", "K", "Z", "S"
    QString command;        // FormCommand: "WREJFK", "WNKS" or empty
    QString documentNumber; // note mode: the document of the browser's current row
    QString firmLine;

    // The active month, register, kind and mode of the globals.
    static RegisterNoteContext Current();
};

// Which of the dialog's groups show for the chosen scope and sort.
struct RegisterNoteVisibility {
    bool sortGroup = false;
    bool stripes = false;
    bool wholeMonth = false;
    bool invoiceOrder = false;
    bool accountGroup = true;
    bool severalMonths = false;
    bool notePanel = false;
};
RegisterNoteVisibility VisibilityFor(const RegisterNoteContext& c, const RegisterNoteSettings& s);

enum class RegisterPrintout { RegisterNote, PostingReport, DocumentPostingReport, AccountingNote };
// What "WYDRUK" prints.
RegisterPrintout ChosenPrintout(const RegisterNoteContext& c, const RegisterNoteSettings& s);

// ---- the register note ----
// The accounts with their sums (KONTO, NAZWAKONTA, KWOTA_WN, KWOTA_MA) and,
// when detailed, the lines of every account (P_WYDRRK's columns), ordered
// by account, date and position; lines marked WSK 5 are left out.
Rows RegisterNoteAccounts(fb::Database& db, const RegisterNoteContext& c, const RegisterNoteSettings& s);
Rows RegisterNoteLines(fb::Database& db, const RegisterNoteContext& c, const RegisterNoteSettings& s);
QString RegisterNoteTitle(const RegisterNoteSettings& s);

class TfmQRWydrRejNota {
public:
    TfmQRWydrRejNota(const RegisterNoteContext& c, const RegisterNoteSettings& s, const Rows& accounts,
                     const Rows& lines);
    const report::CompositeReport& composite() const { return composite_; }

private:
    report::MemoryDataSource source_;
    report::Report report_;
    report::CompositeReport composite_;
};

// ---- the posting report of a purchase or sales register ----
struct PostedInvoice {
    int package = 0;
    int code = 0;
    QString name;
    int position = 0;
    fb::Value entryDate, invoiceDate;
    QString invoice, document;
    Rows lines; // the package's ledger lines by account, with NAZWA_KONTA
};
// The invoices of the register (all, or those of chosen packages for the
// whole period) with their ledger lines.
QList<PostedInvoice> LoadPostingReport(fb::Database& db, const RegisterNoteContext& c,
                                       const RegisterNoteSettings& s, const QList<int>* chosen);
// The invoices offered for a choice: Rej, Lp_rej, Kod, Data_faktury,
// Data_wplywu, Numfak, Wartosc, Netto, Podatek, Nr_Paczki of the period and
// register, by invoice number.
QString InvoiceChoiceSql(const RegisterNoteContext& c);
QString PostingReportTitle(const RegisterNoteSettings& s);

// In stripes mode a page holds this many counted lines: 43 on the first
// page, 48 on the others.
int StripeCapacity(int page);

class TfmQRRapDekr {
public:
    // The purchase or sales layout.
    TfmQRRapDekr(const RegisterNoteContext& c, const RegisterNoteSettings& s,
                 const QList<PostedInvoice>& invoices);
    // The additional-register layout over the grouped lines.
    TfmQRRapDekr(const RegisterNoteContext& c, const RegisterNoteSettings& s, const Rows& documentLines);
    const report::CompositeReport& composite() const { return composite_; }

private:
    void addHeader(const RegisterNoteContext& c, const RegisterNoteSettings& s);

    report::MemoryDataSource source_;
    report::Report report_;
    report::CompositeReport composite_;
    std::vector<int> lineCounts_; // stripes: ledger lines of each invoice
    int counter_ = 0;
    int page_ = 0;
};

// ---- the posting report of an additional register ----
// Lines of TYP_FK "1" summed per date, document, invoice, contractor,
// account and text, with the account's name from the monthly balances.
Rows LoadDocumentPostingReport(fb::Database& db, const RegisterNoteContext& c, const RegisterNoteSettings& s);

// The dialog's printouts over one connection.
class RegisterNotePrintouts {
public:
    explicit RegisterNotePrintouts(core::TdmBazaFB& dm);

    RegisterNoteContext context;
    RegisterNoteSettings settings;
    // The option of which invoices to print ("Jaki wariant wydruku ?"); the
    // window shows the multi-select over the list and answers the chosen
    // packages; false when nothing was chosen.
    std::function<bool(data::DataSet& list, QList<int>& packages)> chooseInvoices;

    // The dates of the active month.
    void ResetDates();
    bool Print(); // "WYDRUK"
    bool PrintRegisterNote();
    bool PrintPostingReport();
    bool PrintDocumentPostingReport();
    bool PrintAccountingNote();

private:
    core::TdmBazaFB& dm_;
};

} // namespace ledger::printouts
