#pragma once
// The export of transfers to a bank file: the list of transfers that may go,
// the default file names, the export folder of an own bank, and the run that
// writes the file and marks what it wrote. The file appears only when it is
// complete; the marks are committed in one transaction after it appears.

#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"
#include "transfers/export/BankRecords.h"

#include <QByteArrayList>
#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

namespace fb {
class Database;
}

namespace transfers::bankexport {

// The label beside the file name: the format's display name.
QString FormatDisplayName(const QString& code);

// "Format pliku": 0 PLI, 1 PLD, 2 PLE.
enum FileKind { FilePli = 0, FilePld = 1, FilePle = 2 };

// "P" + day + month, then the extension of the format ("MB" + DDMMYY +
// ".unl" for code "4" under the UNL layout).
QString DefaultFileName(const QString& code, const QDate& date, int fileKind, bool unlLayout);
// The name after another own bank was chosen: "P" + day + month, with ".PLI"
// for "M" and "7", ".csv" for "P".
QString NameAfterBankChange(const QString& code, const QDate& date);
// The name that code "4" always writes: "MB" + DDMMYYYY + ".txt", or "MB" + DDMMYY + ".unl".
QString MbankFileName(const QDate& date, bool unlLayout);
// PLIK keeps twelve characters.
QString StoredFileName(const QString& fileName);

// "Z jakiego dnia export do banku".
enum DateKind { ByExecutionDate = 0, ByIssueDate = 1, WholeSet = 2 };
// "Jakie przelewy pokazać".
enum WhichTransfers { AllTransfers = 0, NotExported = 1, Exported = 2 };

struct ListRequest {
    int dateKind = ByIssueDate;
    int which = NotExported;
    bool anyBank = false; // "Pokazuj bez względu na bank"
    bool operatorOnly = false;
    QString operatorName;
    QDate date;
    int bank = 0;
    // Unless BEZ_ZATW_PRZEL is on, only approved transfers may go to the bank.
    bool approvalRequired = true;

    // The approval setting of this installation.
    static bool ApprovalRequired();
};

std::pair<QString, fb::Params> ListStatement(const ListRequest& request);

// The route of a listed transfer: a route of 0 becomes defaultRoute when
// characters 3 to 6 of the two accounts (without blanks) differ.
int ListedRoute(int route, const QString& beneficiaryAccount, const QString& ownAccount, int defaultRoute);
// Clears the selection mark of every listed transfer and fills its route, in
// one transaction; false when it failed (error says why).
bool PrepareListedTransfers(fb::Database& db, const ListRequest& request, const QString& ownAccount,
                            QString* error);

// The local folder of an own bank's stored export folder: its first "%"
// becomes the user name, refused when that holds a separator or "..". An
// absolute folder of this machine is used as it is; any other stored path
// goes through the workstation's mapping (a relative one lies under the
// working folder); an empty one is the working folder. A ".." part is
// refused. Nothing when refused (error says why).
std::optional<QString> ExportFolder(const QString& stored, const QString& userName, QString* error);

// Reads transfers by key, in the order of the keys, with their contractor's
// NIP; allColumns keeps every column by name as well (the defined layout).
QList<TransferRow> ReadTransfers(fb::Database& db, const QList<int>& keys, bool allColumns = false);

struct ExportRequest {
    QString code;
    OwnBank bank;
    RecordSettings settings;
    QString fileName;
    QList<int> keys;      // the selected transfers in the order of the selection
    bool anyBank = false; // "Pokazuj bez względu na bank": the transfers move to this bank
    QString userName;     // the database user, for "%" in the folder
    QString packageNumber;
};

struct ExportResult {
    bool ok = false;
    QString path;      // the written file
    QString error;     // why nothing was written
    QStringList notes; // warnings of the records (shown by the caller)
    QList<int> written;
    QByteArrayList lines;
};

// Writes the file and marks the written transfers (WYBOR 0, EXPORT 1, PLIK,
// for code "4" REFERENCJE the package number);
// with anyBank the selected transfers move to the own bank. A failure writes
// no file and marks nothing; so does a transfer or an own bank whose account
// belongs to another country (the error names it). No keys: nothing happens (ok false, no error).
ExportResult RunExport(fb::Database& db, const ExportRequest& request);

// "Usuń pozycję": deletes the transfer and frees its invoices in one
// transaction, as every deletion of a transfer does; a failure is shown.
bool DeleteTransfer(fb::Database& db, int key);

// The distinct dates of the own bank's transfers, newest first: DATATRAN for
// execution dates, else DATA.
QList<QDate> TransferDates(fb::Database& db, int bank, int dateKind);

// The account check's answer: its text and whether it is good.
struct AccountCheck {
    QString text;
    bool ok = false;
};
// Checks a payee account through the white-list service ("iKONTO").
AccountCheck CheckBeneficiaryAccount(const QString& account);
// The label of an answer of the service for the account.
AccountCheck AccountCheckFromAnswer(const QString& account, const QString& answer);

} // namespace transfers::bankexport

namespace data {
class DataSet;
}

namespace transfers::bankexport {

// The own banks that have an export format, active ones only, by NR.
QList<OwnBank> ExportBanks(fb::Database& db);

// The export window's list: a read-only view of the listed transfers, its
// selection and the sum of the selection.
class ExportList {
public:
    explicit ExportList(fb::Database& db);
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Prepares the listed rows (selection mark, route) and shows them; false when it failed (shown).
    bool Open(const ListRequest& request, const QString& ownAccount);
    void Close() { list_.close(); }
    // The selected transfers in the order of the rows.
    QList<int> SelectedKeys();
    core::Money SelectedSum();
    int CurrentKey() const;
    QString CurrentAccount() const;

private:
    fb::Database& db_;
    data::OwnedList list_;
};

} // namespace transfers::bankexport
