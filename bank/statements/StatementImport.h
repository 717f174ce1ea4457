#pragma once
// The import of one bank statement file into lines of a bank report: the
// batch of lines read from a file into TEMP_WYCIAG, the contractor of each
// line, the allocations of the lines to the open invoices they pay
// (TEMP_FADOWYCIAGU), and the batch's views, totals and edits that the
// import window shows.
//
// One object carries the state of one import window: the report's number,
// date and register, the file's type and path, and the batch number (0
// until known). Messages and questions go through the interaction layer.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace core {
class Save;
class TdmBazaFB;
class TdmZapis;
class WaitNote;
} // namespace core
namespace bank::statements {

// A line's STATUS.
enum LineStatus : int { Unmatched = 0, ReadyToPost = 1, Located = 2, Posted = 3 };
// The contractor of lines booked straight to an account.
constexpr int kAccountContractor = 999999;

// The filter of the line view ("Wszystko", "Zlokalizowany kontrahent",
// "Gotowe do zaksięgowania", "Do decyzji operatora", "Zaksięgowane").
enum class LineFilter { All, Located, Ready, ForOperator, Posted };

// The sums of one side of a batch: "Suma wyciągu", "Zadysponowano", "Różnica".
struct SideTotals {
    core::Money amount, allocated, difference;
};
struct BatchTotals {
    SideTotals in, out; // "Przychód" (111), "Rozchód" (222)
};

// A posting definition as the readers go through them.
struct PostingDefinition {
    int type = 0;
    QString text, account;
};

// The open invoices of contractor :PKOD that a line may pay, one row per
// invoice (FANO, ROBR, NUMFAK, DATA_FAKTURY, KONTO, WARTOSC, ZAPLATA), the
// newest kind first: the list the invoice-list procedure leaves in
// TEMP_KILKAFA, read straight from ZAPLATY. A statement of thousands of lines
// would otherwise delete and refill that table once per line inside one
// transaction, and every refill would have to walk past all the rows the
// earlier ones left behind.
QString OpenInvoicesOfContractorSql();

class StatementImport {
public:
    explicit StatementImport(core::TdmBazaFB& dm);
    ~StatementImport();

    fb::Database& database();

    // ---- inputs, as the cash report hands them over ----
    QString reportNumber;
    QDate reportDate;
    int registerNo = 0;
    int fileType = 0;
    QString path;
    int batch = 0;
    // The code page the user chose for the file (-1: detected from its
    // bytes), and the page the last MT940 or text-layout read used (-1: none).
    int codePage = -1;
    int readCodePage = -1;
    // The register's VAT account (for split-payment lines).
    QString vatAccount;

    // Takes the inputs from the globals the cash report sets
    // (RegisterFilter, ImportReportDate, ActiveRegister, SharedNumber,
    // ImportFileFilter, StatementPackageNumber).
    void TakeInputs();

    // Opening: the VAT account, the definitions, the batch of the file's key
    // when none was given, reading the file when there is no batch, else
    // matching the batch again (not under direct statement booking).
    void Open();

    // ---- readers: true when a reading was committed ----
    // The reader of the file type (1 Elixir; other types are not read here).
    bool ReadFile();
    bool ReadElixirFile();
    // MT940, type 2 or 3 (Mt940Text.h); under KeysMt940ImportsByPath the
    // file's lines are joined first into the work file "xx.txt" of the
    // workstation's temporary folder.
    bool ReadMt940File(int type);
    // The text layouts (file type 31): each operation committed on its own.
    bool ReadCsvFile();
    // "Przeczytaj plik TXT": refuses a batch with a posted line
    // ("Ten wyciąg był już zaksięgowany!"), otherwise reads the file again.
    // A batch opened without its file asks for the file first (the chooser
    // "TfmKtoryPlikWybrac" with the filter of the file type): a file never
    // read becomes a new batch of the same report, one read before replaces
    // its own batch unless that is posted.
    bool Reread();
    bool ReadChosenFile();

    // ---- the batch ----
    // One batch of the file: an MT940 file with several statement accounts
    // keeps one batch for each, the first under the file's key, the next
    // ones under the key's first 26 characters + "/2", "/3", ...
    struct FileBatch {
        QString key;
        int number = 0;
    };
    // The batches of the file of the batch in view, the first account's first.
    QList<FileBatch> FileBatches();
    bool BatchHasPostedLine();
    // "Usuń wczytane dane": the lines and allocations of the batch of that
    // file key, in one transaction; a batch with a posted line is refused.
    bool DeleteReadData(const QString& fileKey);
    // Delete on an allocation: the row goes; when the line has no
    // allocated sum left it returns to status 2 with SUMA_WPL 0.
    void DeleteAllocation(int allocationKey, int lineKey);
    // Totals of the whole batch, whatever the view shows.
    BatchTotals Totals();
    // The line view of the batch under the filter, ordered by LP (lines()).
    void OpenLines(LineFilter filter);
    data::DataSet& lines() { return lines_.dataSet(); }
    // The allocations of one line (allocations()).
    void OpenAllocations(int lineKey);
    data::DataSet& allocations() { return allocations_.dataSet(); }
    // The search panel's list (ContractorCorrections.h): found invoices or contractors (found()).
    void OpenInvoiceSearch(const QString& text, const QString& amountText);
    void OpenContractorSearch(const QString& taxNumber, const QString& name);
    data::DataSet& found() { return found_.dataSet(); }
    // Each open reads in a fresh read-only transaction of its list and
    // throws the server's refusal on.

    // ---- contractors and definitions ----
    // The contractor of the invoice a title names, 0 when none.
    int ContractorOfInvoiceInTitle(fb::Transaction& tr, const QString& title);
    // The contractor of a counterparty account: BENEF, then BENEF_KD, of
    // active contractors, the last row read deciding; else the taxpayer the
    // tax service names for the account ("iKONTO"), unless inactive.
    int ContractorOfAccount(fb::Transaction& tr, const QString& account);
    // The account of the first definition (in TYP order) that fits the
    // line's texts, empty when none.
    QString FindPostingDefinition(const QString& account, const QString& title, const QString& taxNumber,
                                  const QString& name) const;
    void LoadDefinitions();
    const std::vector<PostingDefinition>& definitions() const { return definitions_; }

    // The account of a line booked straight to an account (contractor
    // 999999): the first fitting definition's, else under
    // UsesKeywordBankAccounts the keywords' (the title may be rewritten),
    // else "139-001-000" without that option.
    QString AccountOfDirectLine(const QString& account, QString& title, const QString& taxNumber,
                                const QString& name);

    // ---- invoice matching ----
    // Drops the batch's empty allocations and allocates each line that has a
    // contractor and is not posted, in LP order.
    void MatchBatchInvoices();

    // ---- posting ----
    // "Zaksięguj": asks the statement number ("Wprowadź nr wyciągu", by
    // default currentStatement trimmed, else the report number), then in one
    // unit of work of the writer: the closed-month check of the active
    // period, under DirectStatementBooking the register's lock, the lines
    // renumbered by payment date (StatementLinesDatedByPayment), the internal
    // documents confirmed (lines of fileKey) and the year's posting procedure.
    // A failure is shown and rolled back; a posted batch's accounts are then
    // learned from the lines of the view. Answers whether it was posted.
    bool Post(core::TdmZapis& zapis, const QString& currentStatement, const QString& fileKey,
              LineFilter view = LineFilter::All);
    // What a posting of the batch under that statement number wrote: its
    // lines, money received and paid out (told after "Zaksięguj").
    QString PostedStatementText(const QString& statement);
    // "Zatwierdź dok. wewn." on its own: lines of contractor 999999 of the
    // file ready, each with one allocation of its whole amount to its account.
    void ConfirmInternalDocuments(const QString& fileKey);
    // "Usuń wyciąg z obrotów FK": after Yes to the question, the posting of
    // the batch taken back under the closed-month check; a failure is shown.
    bool Unpost(core::TdmZapis& zapis);
    // The counterparty accounts of the lines in view learned for their
    // contractors (BENEF_KD, "wyciag"): an account leaves every other
    // contractor. One transaction; a failure is shown and nothing is kept.
    bool LearnAccounts(LineFilter view);

private:
    struct Lookups;
    // Finds or makes the batch of the file key in tr: an earlier batch's
    // lines and allocations are deleted, unless a line is posted (then the
    // operator is told and 0 answered).
    int prepareBatch(fb::Transaction& tr, const QString& key, core::WaitNote& wait);
    // Whether the operator stops at a date outside the active month (asked once).
    bool stopsAtDate(const QDate& date, const QString& file, bool mt940Wording, bool& declined);
    int contractorOfTaxNumber(Lookups& q, const QString& nip);
    void confirmInternalDocuments(fb::Transaction& tr, const QString& fileKey);
    void runPosting(core::TdmZapis& zapis, core::Save& save, int takeBack, const QString& statement,
                    const QString& fileKey);
    // After a batch is taken back from a register month already posted to
    // the general ledger: the report's counter line and the ledger's sums of
    // the register (KS_GL<year>, FKSUREJ) as the lines still posted make them.
    void restoreLedgerSums(fb::Transaction& tr, const QString& period);
    QString filterCondition(LineFilter filter) const;
    void findVatAccount();
    QString lookupKey() const;
    int batchOfKey(fb::Transaction& tr, const QString& key);
    bool batchHasPostedLine(fb::Transaction& tr, int number);
    void allocateLine(Lookups& q, int lineKey, int contractor, const QString& side, core::Money amount,
                      const QString& title);
    void recomputeLine(Lookups& q, int lineKey);
    int contractorOfInvoiceInTitle(Lookups& q, const QString& title);
    // Asked once per account in q's transaction.
    int contractorOfAccount(Lookups& q, const QString& account);
    int findContractorOfAccount(Lookups& q, const QString& account);

    core::TdmBazaFB& dm_;
    std::vector<PostingDefinition> definitions_;
    data::OwnedList lines_, allocations_, found_;
};

} // namespace bank::statements
