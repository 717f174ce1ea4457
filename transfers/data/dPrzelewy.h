#pragma once
// The transfer data module: the datasets all transfer windows share (the
// transfers and their archive, the transfer being issued, the payees and
// their further accounts, the invoice choice sets), the payee of the
// moment, the numbering and the saving of transfers from invoices, the
// invoice choice of the issuing window and the main-menu entries of the
// transfer browsers.

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace report {
class Band;
class Element;
class TextElement;
} // namespace report
namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace transfers {

// The transfer set's tables: the issued transfers and their archive.
enum TransferSetMode { IssuedTransfers = 1, ArchivedTransfers = 2 };

// What the issuing window hands to the invoice choice and gets back.
struct InvoiceChoice {
    int mode = 1;                     // TransferMode: 1 the firm pays, 2 on behalf of the payee
    bool transferPaymentOnly = false; // "Sposób zapłaty - PRZELEW": only invoices paid by transfer
    bool split = false;               // "SPLIT PAYMENT" ticked; the choice may tick it
    // Answers of the choice.
    bool applied = false; // amount and title were written into the transfer being issued
    QString accountBox;   // the account the chooser handed back, when it is one of the payee's
    QString typeText;     // "110" when the title rules set the transfer type
};

class TdmPrzelewy {
public:
    explicit TdmPrzelewy(core::TdmBazaFB& dm);
    ~TdmPrzelewy();
    TdmPrzelewy(const TdmPrzelewy&) = delete;
    TdmPrzelewy& operator=(const TdmPrzelewy&) = delete;

    fb::Database& database() { return db_; }

    // ---- module state ----
    // The columns the transfer set selects; empty means all.
    QString ColumnList;
    // The paying account chosen by the issuing window; empty = the account of the transfer being issued.
    QString ChosenPayingAccount;
    // The payee is an inactive contractor and the user chose to go on.
    bool InactiveContractorAccepted = false;

    // ---- datasets ----
    data::DataSet& tblPrzelewy() { return *transfers_; }
    data::DataSet& tblPrzelewy1() { return *issued_; }
    data::DataSet& IBTblBenef() { return *payees_; }
    data::DataSet& IBtblDodKonta() { return *accounts_; }
    data::DataSet& xTblFaktury() { return *invoices_; }
    data::DataSet& xtblPotracFaktury() { return *offsets_; }

    // ---- the transfer set ----
    // Transfers of PRZELEWY, or of ARCHPRZEL in mode 2; one transfer when key > 0.
    void OpenTransferSet(int mode, int key);
    // Ends the set's transaction first, so that the set shows what is committed.
    void RestartTransferSet(int mode, int key);
    // Main-menu entries: the browse window over the issued or the archived
    // transfers, the print window in its archiving mode.
    void ShowIssuedTransfers();
    void ShowArchivedTransfers();
    void ShowArchiveTransfers();

    // ---- the transfer being issued ----
    // Empties the one-row set and gives it a new row with the columns of PRZELEWY.
    void NewIssuedTransfer();
    // The own bank account to pay from: the current row of the own-bank list.
    void ApplyOwnBank();

    // ---- payees ----
    // Opens the payee of the contractor (all payees by code for 0); a
    // contractor without a payee row gets one from its card.
    void OpenBeneficiary(int kod);
    // The further accounts of a payee, in their order of preference.
    void OpenBeneficiaryAccounts(int kod);
    // Posts the further account being edited; the account's digits without
    // blanks go into RACHUNEK first.
    void PostBeneficiaryAccount();
    // Copies the current payee and one of its accounts into the transfer being issued.
    void ApplyBeneficiary();
    // The payee's accounts, main account first, then the further ones by
    // priority (main account counted as 100000).
    QStringList BeneficiaryAccounts(int kod);
    // "<-Zmień konto": the account of every settlement row of the payee's
    // invoice; false with "Błędne konto" when the account is too short.
    bool ChangeInvoiceAccount(int kod, const QString& invoiceNumber, const QString& account);

    // ---- numbers and saving ----
    // The next transfer number for the issue date, drawn in the writer's save:
    // "P" + the fiscal year's last two digits + "/" + five digits. Empty when
    // none could be drawn; the writer has then abandoned the save.
    QString NextTransferNumber(core::TdmZapis& zapis, const QDate& issueDate);
    // Saves the transfer being issued with the chosen invoices (rows of the
    // set with an amount) and the chosen offsets, as one unit of work. Number
    // is the (last) transfer number written; empty and false when nothing was
    // written (the failure has been reported).
    bool SaveTransfers(core::TdmZapis& zapis, const QString& druk, const QString& zatw, QString& number,
                       int oneTransfer, qint64 vatAmount, const QString& invoiceText, bool split,
                       data::DataSet* invoices);

    // ---- the invoice choice ----
    // The payee's invoices to pay and to offset (the login's rows of
    // TEMP_FAPRZEL1), read into the two in-memory choice sets.
    void OpenInvoiceSelection(const QString& sql, const fb::Params& params);
    void OpenDeductionInvoices(const QString& sql, const fb::Params& params);
    // "Wybór &Faktur" of the issuing window: collects the payee's open
    // invoices, lets the user choose (InvoiceChooser), and writes amount, VAT
    // and title into the transfer being issued.
    void ChooseTransferInvoices(InvoiceChoice& choice);
    // Runs the invoice-choice window modally; it leaves its answer in
    // core::g().EditedLineKey. Set by the transfer windows at start.
    static std::function<void()>& InvoiceChooser();
    // The list a user picks one text from (the shared list window, set by the
    // transfer windows at start); empty when the list was left.
    static std::function<QString(const QStringList& items, const QString& caption)>& ListPicker();
    static QString PickFromList(const QStringList& items, const QString& caption);

    // ---- layout routines of the transfer printouts ----
    // A vertical line in the band: position, height and width in report units.
    static report::Element& AddBandLine(report::Band& band, int tag, qreal penWidth, qreal width,
                                        qreal height, qreal left, qreal top);
    // A text bound to a field of the band's rows: left-aligned, size 10,
    // transparent, bold for style "B".
    static report::TextElement& AddBandField(report::Band& band, const QString& fieldName,
                                             const QString& style, int tag, qreal width, qreal height,
                                             qreal left, qreal top);
    // Whether a transfer may be printed: every one may.
    static bool CanPrintRecord(const data::DataSet&) { return true; }

private:
    void restartChoice();
    void writeTitleFromChoice(InvoiceChoice& choice, int kod);

    core::TdmBazaFB& dm_;
    fb::Database& db_;
    std::unique_ptr<fb::Transaction> transfersTr_;
    std::unique_ptr<fb::Transaction> payeesTr_;
    std::unique_ptr<fb::Transaction> choiceTr_;
    std::unique_ptr<fb::Transaction> issuedTr_;
    std::unique_ptr<data::DataSet> transfers_;
    std::unique_ptr<data::DataSet> issued_;
    std::unique_ptr<data::DataSet> payees_;
    std::unique_ptr<data::DataSet> accounts_;
    std::unique_ptr<data::DataSet> invoices_;
    std::unique_ptr<data::DataSet> offsets_;
};

// The single instance (dmPrzelewy), created at start-up after the master-data module.
TdmPrzelewy& dmPrzelewy();
bool hasDmPrzelewy();
void setDmPrzelewy(TdmPrzelewy* instance);

} // namespace transfers
