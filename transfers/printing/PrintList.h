#pragma once
// The work of the print, approval and archive window over issued transfers:
// the list with its filters, the check of a transfer against the invoices it
// pays, approval and its withdrawal, the archive, deletions, the own bank and
// the payee's account. Every statement binds its values; each operation is
// one unit of work that commits or rolls back as a whole.

#include "base/types/Money.h"
#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace transfers {
class TdmPrzelewy;
}

namespace transfers::printing {

// The window's modes: print (and approval), archive.
enum PrintWindowMode { PrintMode = 1, ArchiveMode = 2 };

// What the list shows.
struct ListRequest {
    int mode = PrintMode;
    QString modeText; // PickListQuery: "DRUKPRZEL" or "ZATWPRZEL"
    QDate from, to;
    bool wholeSet = false;       // "Cały zbiór"
    bool onlyUnapproved = false; // "Pokazuj tylko niezatwierdzone"
    bool onlyUnsent = false;     // "Pokazuj tylko niewysłane do banku"
    bool operatorOnly = false;   // "Czyje przelewy": "Operatora"
    QString operatorName;
    data::FieldFilter extra; // "Warunek dodatkowy"
    QString sortField;       // a column of the list; empty: DataTran, NPRZEL
    // Unless BEZ_ZATW_PRZEL is on, print mode lists only approved transfers.
    bool approvalRequired = true;
};

// The dates the list queries: "Cały zbiór" moves them 3000 days outwards.
std::pair<QDate, QDate> ListDates(const QDate& from, const QDate& to, bool wholeSet);
// The list's statement and its values.
std::pair<QString, fb::Params> ListStatement(const ListRequest& request);
// Opens the module's transfer set on the list; false when the statement failed.
bool OpenList(TdmPrzelewy& module, const ListRequest& request);
// The extra condition on a column of the list (the operator box's choice).
data::FieldFilter ExtraCondition(data::DataSet& list, const QString& column, const QString& value,
                                 const QString& op);

// The invoices of a transfer for the invoice grid.
QString TransferInvoicesSql();

// The check of a transfer against the invoice parts it pays (none under
// SkipsTransferApprovalCheck or for BLOK 9): empty when it passes, else the message to show ("PRZELEW:" +
// number and the reasons).
QString CheckTransferAgainstInvoices(fb::Database& db, fb::Transaction& tr, const QString& nprzel,
                                     core::Money amount, int kod, int blok);
// Approves the transfers of the keys: those that pass get ZATW "T", the
// operator and BLOK 0 (9 when it was 2); the others ZATW " " and BLOK 1 (2
// when it was 9). The messages of refused transfers are shown. One unit of
// work; false when it failed (shown).
bool ApproveTransfers(fb::Database& db, const QList<int>& keys, const QString& operatorName);
// "Wycofaj zatwierdzenie przelewu": logged, ZATW " ", the operator written.
bool WithdrawApproval(core::TdmBazaFB& dm, int key, const QString& operatorName);

// Moves the transfers into ARCHPRZEL with every column the archive has
// (WYBOR and EXPORT written 0) and deletes them from PRZELEWY, all in one
// unit of work. failAfterInsert lets tests break in after the inserts.
bool ArchiveTransfers(fb::Database& db, const QList<int>& keys,
                      const std::function<void()>& failAfterInsert = {});

// Deletes transfers and frees their invoices (NPRZEL and DRUK_PRZEL of the
// settlement rows cleared, their FADOPRZEL rows deleted): one unit of work.
bool DeleteTransfers(fb::Database& db, const QList<int>& keys);
// The same for one transfer inside the caller's transaction (a take-over
// that replaces every transfer and refills them in one unit of work).
void DeleteTransfer(fb::Database& db, fb::Transaction& tr, int key);

// "Przepisz bank": the own bank of the transfers; "Przepisz przelew do
// innego banku" logs the change of the one transfer.
bool ChangeOwnBank(fb::Database& db, const QList<int>& keys, int bank);
bool MoveTransferToBank(core::TdmBazaFB& dm, int key, int bank);

// "Zmiana konta bankowego kontrahenta": the payee's account replaced (the
// bank name emptied) and logged; an approved transfer loses its approval,
// logged too. False when nothing changed (the same account, or none).
bool ChangeBeneficiaryAccount(core::TdmBazaFB& dm, int key, const QString& account,
                              const QString& operatorName);

// The window's own sets: the invoices of the current transfer and the log
// of transfers issued for inactive contractors (shown in the query viewer).
class PrintWindowSets {
public:
    explicit PrintWindowSets(fb::Database& db);
    data::DataSet& invoices() { return invoices_.dataSet(); }
    data::DataSet& inactive() { return inactive_.dataSet(); }
    void OpenInvoices(const QString& nprzel, int roPrzelewu);
    void CloseInvoices();
    // The rows of the period (ActivePeriod) for the viewer.
    void OpenInactiveContractorTransfers(const QString& period);
    void End();

private:
    data::OwnedList invoices_, inactive_;
};

// "Przelewy dla kontrahentów nieaktywnych": the statement of the viewer and its title.
QString InactiveContractorTransfersSql();
QString InactiveContractorTransfersTitle();

} // namespace transfers::printing
