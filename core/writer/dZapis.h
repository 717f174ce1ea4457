#pragma once
// The writer module: the write transaction (IBTRZapis) in which a save of the
// seam (RunSave, core/writer/Save.h) writes a document, and the side effects
// of a document written in it: ledger line positions, stock cards and
// document numbers (monthly balances are the save's own,
// Save::addToMonthBalance). An update conflict of a
// routine is thrown on, so that the seam repeats the whole save, and a closed
// month is refused by Save::refuseClosed. A routine that fails otherwise logs
// its failure and throws WriteError, whose text the seam shows once after the
// rollback.

#include "base/types/Money.h"
#include "net/Outcome.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace data {
class DataSet;
}
namespace net {
class SmtpClient;
struct SmtpAccount;
} // namespace net

namespace core {

class MonthBalances;
class Save;

class TdmZapis {
public:
    // Works on the given connection (the main one for the program's instance).
    explicit TdmZapis(fb::Database& db);
    ~TdmZapis();
    TdmZapis(const TdmZapis&) = delete;
    TdmZapis& operator=(const TdmZapis&) = delete;

    fb::Database& database() { return db_; }
    // The shared write transaction; ending it without commit rolls back.
    fb::Transaction& IBTRZapis() { return *tr_; }

    // ---- a save ----
    // Rolls back whatever is open and starts the transaction (the seam's
    // start of each attempt; tests that write by hand pair it with FinishSave).
    void StartSave();
    // Commits unless the save was rolled back (AbandonSave); answers whether it committed.
    bool FinishSave();
    // The whole save as one unit of work of the save seam (core/writer/Save.h)
    // without a semaphore: repeated on an update conflict, rolled back before
    // the operator is told of a failure, in Polish. Answers whether it committed.
    bool RunSave(const std::function<void()>& write);
    // The same, the body given the save: a closed period is refused inside it
    // by save.refuseClosed(period) (thrown, reported by the seam).
    bool RunSave(const std::function<void(Save&)>& write);
    // Seconds the writer transaction waits for a row another workstation
    // holds (Save::kLockTimeout until changed).
    void SetLockTimeout(int seconds);
    // Rolls the save back (so that no other workstation waits for it) before a
    // failure is shown; the seam then ends the save (a body that returns with
    // its transaction rolled back) without a message of its own.
    void AbandonSave();
    // The monthly balances over IBTRZapis, kept from save to save so that their
    // call is prepared once; saves of the seam read their switch as they begin.
    MonthBalances& LastingBalances();
    // Statements and queries of the callers' saves, in IBTRZapis.
    fb::Query& IBSQLZapis() { return *sql_; }
    fb::Query& IBQueryZapis() { return *query_; }

    // ---- writer routines ----
    // Highest LP_REJ of the document's ledger lines in the active period, 0 when none.
    // Reads without a lock: new positions come from NextLinePosition.
    int MaxLineNumber(int registerNo, const QString& documentNumber, const QDate& date);
    // The next LP_REJ of the document in the active period, drawn in the save
    // with the register's row locked (NextRegisterPosition).
    int NextLinePosition(int registerNo, const QString& documentNumber, const QDate& date);
    // Adds a stock movement to the stock card of the month; a failure is
    // logged (HERRORAktuKama.dat, the error log) and thrown as a WriteError
    // without text (the operator is told nothing more).
    void UpdateStockCard(int method, const QString& warehouse, const QString& item, const QString& batch,
                         const QDate& date, const Decimal& price, const Decimal& receipt,
                         const Decimal& issue, int robr, const QString& document, const Decimal& receipt2,
                         const Decimal& issue2, const Decimal& price2);
    // Opens IBTblRejZak on one document of the purchase or sales register.
    void OpenRegisterDocument(int packet, int secondPacket);
    data::DataSet& IBTblRejZak() { return *rejZak_; }
    // Rebuilds the monthly balances of a period ("YYYY.MM") from the ledger lines of the year.
    // A database error is shown; answers whether the rebuild committed.
    bool RebuildMonthBalances(const QString& period, const QString& year);
    // The sales blocks of a date (P_BLFA: invoices overdue by at least days)
    // in one save under the wait note; a failure is shown with the server's
    // text after the rollback. Answers whether it committed.
    bool ComputeSalesBlocks(int days, const QDate& date);
    // Writes one line of a text template (in its own transaction).
    void SaveTextLine(int nr, int lp, int wsk, const QString& typ, const QString& text);

    // ---- document numbers ----
    // Draws in IBTRZapis; a failure is logged and thrown as a WriteError with
    // the server's text (no number is invented); a busy counter is a BusyError.
    QString NextDocumentNumber(const QString& counterName, const QString& pattern);
    // The register's yearly "PP" counter set by hand.
    void SetRegisterCounterManually(int registerNo);
    // Asks a new value for the counter DocNumberRequest describes and stores it.
    void EditCounterValue();

    // The register's own account (KONTO), empty when the register is not found.
    QString RegisterOwnAccount(int registerNo);

    // ---- e-mail and file transfers (dZapis_Mail.cpp) ----
    // Each routine shows its failures and also answers them to the caller.
    // Sends or prepares a message by the operator's "SposobEMAIL": 2 the
    // built-in SMTP client, 0, 1 and 3 the desktop mail program, 4 Thunderbird
    // composing it. Recipients are separated by ";".
    net::Outcome SendEmail(const QString& recipients, const QString& subject, const QString& body,
                           const QString& attachment);
    // Hands a message (the texts "to=", "subject=", "body=", "attachment0=")
    // to the desktop mail program, which shows it for the operator to send.
    net::Outcome ComposeInMailProgram(const QStringList& message);
    // One SMTP message per recipient over one connection, under a wait note;
    // a failed connection ends the list.
    net::Outcome SendSmtpToRecipients(const QString& recipients, const QString& subject, const QString& body,
                                      const QString& attachment);
    net::Outcome SendSmtpMessage(const QString& recipient, const QString& subject, const QString& body,
                                 const QString& attachment);
    // The mail account of the installation (firma.ini, section "E_MAIL").
    static net::SmtpAccount SmtpAccountSettings();

    // Stores the existing files of the list in startFolder/folderToCreate.
    net::Outcome FtpUploadFiles(const QStringList& files, const QString& folderToCreate, const QString& host,
                                const QString& user, const QString& password, const QString& startFolder);
    // Names of the files of folder/subfolder whose listing line ends with
    // extension (given upper-case with its point).
    net::Outcome FtpListFiles(const QString& host, const QString& user, const QString& password,
                              const QString& folder, const QString& subfolder, const QString& extension,
                              QStringList& names);
    // Downloads folder/subfolder/remoteFile; a failure keeps the old local file.
    net::Outcome FtpDownloadFile(const QString& host, const QString& user, const QString& password,
                                 const QString& folder, const QString& subfolder, const QString& remoteFile,
                                 const QString& localFile);
    // The characters after the last blank of a listing line.
    static QString FileNameFromListing(const QString& line);

private:
    void ensureStarted();
    void applyRegisterDocumentDefaults();
    // An update conflict or a lock timeout: thrown on as it is.
    static bool repeatsSave(const fb::Error& e);
    [[noreturn]] void stockCardFailed(const std::exception& e, const QString& warehouse, const QString& item,
                                      const QDate& date, const QString& document);

    fb::Database& db_;
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<fb::Query> sql_;
    std::unique_ptr<fb::Query> query_;
    std::unique_ptr<fb::Query> registerAccount_;
    std::unique_ptr<fb::StoredProc> sp1_; // IBSP1
    std::unique_ptr<MonthBalances> balances_;
    std::unique_ptr<data::DataSet> rejZak_; // IBTblRejZak
    std::unique_ptr<net::SmtpClient> smtp_; // kept open between messages
};

// The single instance (dmZapis), created at start-up after the ledger datasets module.
TdmZapis& dmZapis();
bool hasDmZapis();
void setDmZapis(TdmZapis* instance);

} // namespace core
