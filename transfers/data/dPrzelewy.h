#pragma once
// The transfer data module: the datasets all transfer windows share (the
// transfers and their archive, the transfer being issued, the payees and
// their further accounts, the invoice choice sets), the payee of the
// moment, the numbering and the saving of transfers from invoices, the
// invoice choice of the issuing window and the main-menu entries of the
// transfer browsers.

#include "base/types/Money.h"
#include "core/writer/Save.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "transfers/data/TransferEntry.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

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

// What the entry window hands to "&Zapamiętaj przelew".
struct EnteredTransfer {
    QString typeText;      // the chosen type entry
    QString chosenAccount; // the account box; empty when it holds none
    QString zusKind;       // the chosen ZUS payment kind entry
    TaxFields tax;         // the tax fields, read for a tax type
    QDate issueDate, executionDate;
    std::array<QString, 4> title;      // the four title lines as typed
    bool rememberTitle = false;        // "Czy zapamiętać tytułem" is "TAK"
    bool split = false;                // "SPLIT PAYMENT"
    bool oneTransfer = false;          // "Jeden przelew"
    qint64 splitVat = 0;               // the VAT amount of a split payment, ten-thousandths
    QString invoiceNumber;             // "Nr faktury" of a split payment
    QString nipShown;                  // the NIP the window shows
    bool specificationOffered = false; // UsesTransferSpecifications: ask what to save
    int paymentTitleIndex = -1;        // the chosen entry of PaymentTitles (type 210)
};
enum class EntrySaveResult {
    Cancelled,     // a question was answered No or an account was not given
    Saved,         // "Przelew zapamiętany "
    NotFound,      // a number came back that PRZELEWY does not hold: "Nie udało się"
    NotSaved,      // no number: "Przelew nie został zapamiętany"
    Specification, // the user chose to save the list of chosen invoices instead
};

// One search of the payee search dialog.
struct PayeeSearch {
    QString text;
    bool contractors = true;           // "W wykazie kontrahentów"
    bool approvedInvoicesOnly = false; // PickListQuery "BENEF_FAKTURY"
    QDate from, to;                    // the range of the approved invoices
};

// A payee as the payee dialog shows it.
struct PayeeCard {
    bool found = false;
    QString nip, name, name2, address, address2;
    QString mainAccount, bankName;
};

namespace bankexport {
class DefinedLayoutSet;
}
class PendingRowEdits;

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
    // Transfers of PRZELEWY, or of ARCHPRZEL in mode 2; one transfer when key
    // > 0. Each open reads what is committed at that moment.
    void RestartTransferSet(int mode, int key);
    // The transfer set of PRZELEWY over a statement of the print window's list.
    void OpenTransferQuery(const QString& sql, const fb::Params& params);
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
    // blanks go into RACHUNEK first. An account holding anything but letters,
    // digits, blanks and "-" is refused (shown) and the edit cancelled: false.
    bool PostBeneficiaryAccount();
    // Copies the current payee and one of its accounts into the transfer being issued.
    void ApplyBeneficiary();
    // The payee's accounts, main account first, then the further ones by
    // priority (main account counted as 100000).
    QStringList BeneficiaryAccounts(int kod);
    // "<-Zmień konto": the account of every settlement row of the payee's
    // invoice and, while the proposals are open, KONTO_W of the current
    // proposal (the one being paid); false with "Błędne konto" when the
    // account is too short.
    bool ChangeInvoiceAccount(int kod, const QString& invoiceNumber, const QString& account);

    // ---- the entry window (dPrzelewy_Entry.cpp) ----
    // The beneficiary and account the payee list hands to the entry window
    // ("Wystaw przelew"); 0 and empty when none. The window does not clear them.
    int PresetBeneficiaryCode = 0;
    QString PresetAccount;
    // The own-bank list of the master-data module: only the active banks
    // while the entry window is open, every bank otherwise.
    void OpenOwnBanks(bool activeOnly);
    // A contractor chosen in the search as the payee of the transfer being
    // issued (no payee row is needed): code 0 takes the name of contractor 0
    // and the NIP shown. Answers the contractor's NIP.
    QString ApplyContractor(int kod, const QString& nipShown);
    // SPLIT of the contractor's card is 1.
    bool ContractorSplitPayment(int kod);
    // The own bank's export format code of the entry window's bank.
    QString OwnBankExportCode() const;
    // The payee's accounts for the account box: the main account first, then
    // the further ones by falling priority, each once.
    QStringList AccountBoxEntries(int kod);
    // The stored account of a special payee (code 0), empty when none.
    QString SpecialAccount(const SpecialPayee& payee);
    // The same, asked for ("Podaj rachunek bankowy dla " + nip) and stored
    // when missing; empty when none was given or it could not be stored.
    QString SpecialAccountAsked(const SpecialPayee& payee);
    // "&Zapamiętaj przelew": checks, the title, the save under the transfer
    // semaphore and the messages after it. Number is the transfer's number.
    EntrySaveResult SaveEnteredTransfer(core::TdmZapis& zapis, const EnteredTransfer& in, QString& number);
    // "Zapamietaj i wyDrukuj": the transfer saved marked printed and
    // approved, to be printed at once; "Przelew został zapamiętany" with its
    // number. A wrong account checksum asks whether to save.
    EntrySaveResult SaveEnteredTransferToPrint(core::TdmZapis& zapis, const EnteredTransfer& in,
                                               QString& number);
    // The list of chosen invoices instead of a transfer: the invoices and offsets
    // as FADOPRZEL rows of a new number (RO_PRZELEWU 99), under the transfer
    // semaphore. 0 when nothing was saved (the error has been shown).
    qint64 SaveAsSpecification(core::TdmZapis& zapis, int kod);
    // Remembered titles of a payee: one more row of TYTULEM; the rows for the
    // picker in tblTytulem.
    bool RememberTitle(int kod, const std::array<QString, 4>& lines);
    data::DataSet& tblTytulem() { return *titles_; }
    void OpenTitles(int kod);
    // The firm's NIP without "-".
    static QString FirmNip();

    // ---- payees (dPrzelewy_Payees.cpp) ----
    // The payee list: one row per further account with the contractor's name.
    void OpenPayeeList();
    // Writes, in one save, the payee and further-account edits posted since
    // a payee or the list was last opened (opening either forgets them),
    // and closes the list.
    void ClosePayeeList();
    // The NIP of a contractor (KARTOD), empty when there is none.
    QString ContractorNip(int kod);
    // Deletes the payee's BENEF row; its further accounts stay.
    bool DeletePayee(int kod);
    // "Popraw konta": RACHUNEK of every further account whose digits make 26
    // characters; KIEDY and RACHUNEK of the payees by the white list on day.
    void RepairPayeeAccounts(const QDate& day);
    // "Uzupełnij kontrahentów": a payee for every active named contractor.
    void FillPayeesFromContractors();
    PayeeCard ReadPayeeCard(int kod);
    // A special payee (code 0) by its account: name and NIP.
    PayeeCard ReadSpecialPayee(const QString& account);
    // The further accounts of the payee dialog (konto, kiedy, priorytet).
    data::DataSet& IBQueryKonta() { return *accountList_; }
    void OpenPayeeAccountList(int kod);
    // "Znajdź pierwszy wolny": the first code after which BENEF has a gap, or after the last; 1 when empty.
    int FirstFreePayeeCode();
    bool PayeeCodeExists(int kod);
    // "&Zatwierdź" of the payee dialog: the checksum question, the code
    // checks, then the main account among the payee's accounts with day's
    // date (a new payee gets its own row too).
    enum class PayeeConfirm {
        Saved,        // the dialog closes with OK
        FocusAccount, // the checksum question was answered No
        Stay          // the code is missing or taken; the message has been shown
    };
    PayeeConfirm ConfirmPayee(const QString& codeText, bool newPayee, const QString& nip,
                              const QString& account, const QString& name, const QDate& day);
    bool DeletePayeeAccount(int kod, const QString& account);
    // "<<--": the account becomes the main one and gets the highest priority.
    bool MakeMainAccount(int kod, const QString& account, const QString& nip, const QString& name);
    // Every account of the payee but keep goes.
    bool DeleteOtherPayeeAccounts(int kod, const QString& keep);
    // "Dopisz konta z Białej listy": the accounts the white list gives for the
    // NIP that the payee has not stored yet, added; answers them.
    QStringList AddWhiteListAccounts(int kod, const QString& nip, const QDate& day);
    // The white list's answer about a payee: by account when the NIP is
    // shorter than 10 characters, else by NIP. A failed call answers its text.
    static QString WhiteListAnswer(const QString& nip, const QString& account);
    static QString ServiceAnswer(const QString& identifier, const QString& function);
    // Writes the answer as "nip.txt" in the working folder; false (reported) when it cannot.
    static bool WriteNipFile(const QString& answer);
    static QString NipFilePath();
    // The search dialog's list: contractors, payees, the special payees ("0").
    void OpenPayeeSearch(data::DataSet& ds, const PayeeSearch& search);
    // The payees whose contractors (active, code above 0) have the NIP.
    void OpenPayeeNipSearch(data::DataSet& ds, const QString& nip);
    // Orders the open search list by one of its columns, keeping its rows.
    // False, with the list untouched, for a column it is not ordered by.
    bool SortPayeeSearch(data::DataSet& ds, const QString& field, bool descending);
    // The open purchase invoices of all payees (TfmWykazFa), with a column filter.
    void OpenInvoiceList(data::DataSet& ds, const data::FieldFilter& filter = {});
    // The filter of the invoice list: the typed value on a column of it.
    static data::FieldFilter InvoiceListFilter(const QString& column, data::FieldKind kind,
                                               const QString& value, const QString& op);

    // ---- numbers and saving ----
    // The next transfer number for the issue date, drawn in the writer's save:
    // "P" + the fiscal year's last two digits + "/" + five digits. Empty when
    // none could be drawn; the writer has then abandoned the save.
    QString NextTransferNumber(core::TdmZapis& zapis, const QDate& issueDate);
    // Saves the transfer being issued with the chosen invoices (rows of the
    // set with an amount) and the chosen offsets, as one unit of work. Number
    // is the (last) transfer number written; empty and false when nothing was
    // written (the failure has been reported). The save holds the given
    // record semaphore (the transfer window's issue takes the ledger's).
    bool SaveTransfers(core::TdmZapis& zapis, const QString& druk, const QString& zatw, QString& number,
                       int oneTransfer, qint64 vatAmount, const QString& invoiceText, bool split,
                       data::DataSet* invoices,
                       core::RecordSemaphore semaphore = core::RecordSemaphore::None);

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

    // ---- proposed transfers (transfers/proposals) ----
    // "Które faktury wybrać": 0 due on a day, 1 due in a range, 2 approved for
    // payment in a range, 3 issued in a range.
    enum ProposalMethod { DueOn = 0, DueBetween = 1, ApprovedBetween = 2, IssuedBetween = 3 };
    // The split filter of the proposals window: 0 all, 1 split payments only, 2 the others.
    int ProposalSplitFilter = 0;
    // "Opuścić kontrahentów, gdy saldo<0".
    bool SkipNegativeBalances = true;
    // The registers the proposals are limited to; empty means every register.
    QList<int> ProposalRegisters;
    // The multi-choice of purchase registers ("Dokonaj wyboru rejestrów") over
    // the rows OpenProposalRegisterChoice gives; nothing when it was left.
    // Set by the transfer windows at start.
    static std::function<std::optional<QList<int>>(data::DataSet& registers)>& RegisterChooser();
    static void OpenProposalRegisterChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
    // Collects the login's open purchase invoices (P_FAPRZELPROP) and groups
    // them by payee and account into the login's proposals; false when the
    // operator gave up at the register question or a failure was shown.
    bool ComputeProposals(int method, const QDate& date1, const QDate& date2);
    // The login's proposals (ordered by a column of theirs, KOD at first) and
    // the items of the current one's payee.
    data::DataSet& tblProponowanePrzelewy() { return *proposals_; }
    data::DataSet& IBQueryPropFa() { return *proposalItems_; }
    void OpenProposals(const QString& orderBy = QStringLiteral("KOD"));
    // How the proposals show: the amounts as "### ### ##0.00", the mark as
    // "TAK" or three blanks.
    static void FormatProposalColumns(data::DataSet& proposals);
    void OpenProposalItems();
    // The payee data a proposal of the contractor carries: from its payee row,
    // else from its contractor card.
    struct ProposalPayee {
        QString name1, name2, address1, address2, account;
    };
    ProposalPayee FillProposalPayee(int kod);
    // The payee's invoices to pay (side 1, on the account when one is given)
    // and to offset (side 2) into the choice sets.
    void LoadProposalInvoices(int kod, const QString& account);
    // Pays the current proposal: mode 1 with the invoice choice, mode 2 all its
    // invoices. The proposal gets its amount, its title and its mark. With
    // keepDueDates its payee's invoices wait in TEMP_FAPRZEL2 for a transfer each.
    void PayProposal(int mode, const QDate& issueDate, bool keepDueDates, int ownBank);
    // F6: one line per proposal (code, name and amount to pay) and the code a line names.
    QStringList ProposalPickLines();
    static int CodeOfProposalLine(const QString& line);
    // The method and range of an item of "Które faktury wybrać" (0 to 4) with
    // its one or two dates; "Nieuregulowane o terminie zapłaty do dnia" (4)
    // reaches 5000 days back.
    struct ProposalRange {
        int method = DueBetween;
        QDate from, to;
    };
    static ProposalRange ProposalRangeOf(int item, const QDate& first, const QDate& second);
    // A title line (1 to 4) of the current proposal as typed.
    void SetProposalTitleLine(int line, const QString& text);
    // The proposal of the contractor becomes current; false when there is none.
    bool LocateProposal(int kod);
    // The sum of the marked proposals.
    core::Money MarkedProposalSum();
    // The account a proposal's payee chose in the payee dialog: on the
    // payee's invoices and proposals of this login.
    void SetProposalAccount(int kod, const QString& account);
    // After the proposals window: its sets closed, the login's invoice items
    // and proposals deleted.
    void EndProposals();
    enum class ProposalSave { NoBank, Saved, NothingMarked, Failed };
    // "Zapamiętaj zaznaczone": the marked proposals as transfers from own bank
    // ownBank, or with keepDueDates one transfer per waiting invoice, due on
    // its due date and tied to it. The outcome has been shown.
    ProposalSave SaveProposals(core::TdmZapis& zapis, int ownBank, const QDate& issueDate, bool keepDueDates);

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

    // The user-defined bank file layout (DPBANK) in its own transaction.
    bankexport::DefinedLayoutSet& DefinPBank();
    data::DataSet& tblDefinPBank();

private:
    // The write statements of the transfer set over PRZELEWY, or ARCHPRZEL in mode 2.
    void setTransferStatements(int mode);
    void restartChoice();
    void writeTitleFromChoice(InvoiceChoice& choice, int kod);

    core::TdmBazaFB& dm_;
    fb::Database& db_;
    std::unique_ptr<bankexport::DefinedLayoutSet> definPBank_;
    // The payee and further-account edits waiting for the payee list to
    // close; declared before the lists whose rows it records.
    std::unique_ptr<PendingRowEdits> payeeEdits_;
    // The lists read in their own read-only transactions; the short names
    // below are their datasets.
    data::OwnedList transferList_{db_};
    data::OwnedList payeeList_{db_};
    data::OwnedList accountsList_{db_};
    data::OwnedList titlesList_{db_};
    data::OwnedList payeeAccountList_{db_};
    data::OwnedList proposalList_{db_};
    data::OwnedList proposalItemList_{db_};
    data::DataSet* const transfers_ = &transferList_.dataSet();
    data::DataSet* const payees_ = &payeeList_.dataSet();
    data::DataSet* const accounts_ = &accountsList_.dataSet();
    data::DataSet* const titles_ = &titlesList_.dataSet();
    data::DataSet* const accountList_ = &payeeAccountList_.dataSet();
    data::DataSet* const proposals_ = &proposalList_.dataSet();
    data::DataSet* const proposalItems_ = &proposalItemList_.dataSet();
    // In-memory sets: the transfer being issued and the invoice choice.
    std::unique_ptr<data::DataSet> issued_;
    std::unique_ptr<data::DataSet> invoices_;
    std::unique_ptr<data::DataSet> offsets_;
    QString proposalOrder_ = QStringLiteral("KOD");
    fb::Params registerParams() const;
    QString registerCondition() const;
    QString splitCondition() const;
    void locateProposalKey(int klucz);
    bool saveDueDateTransfers(core::TdmZapis& zapis, int ownBank, const QDate& issueDate);
};

// The single instance (dmPrzelewy), created at start-up after the master-data module.
TdmPrzelewy& dmPrzelewy();
bool hasDmPrzelewy();
void setDmPrzelewy(TdmPrzelewy* instance);

} // namespace transfers
