#pragma once
// Correction of a saved transfer order ("Poprawianie przelewu"): the fields
// shown, read from the transfer's own table (the issued transfers or their
// archive), rewritten in one unit of work of the writer together with the
// additional transfer for the part of the amount that was taken off.
//
// Approval gates the bank: a correction that raises the amount or puts
// another payee or account on an approved transfer withdraws its approval
// (logged); lowering the amount keeps it. For an operator without the
// approval right the server withdraws it also when titles, dates or the
// split-payment fields change, and that is logged the same way. The
// additional transfer is born approved only when the transfer stays approved
// and payee and account are those it had.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace fb {
class Database;
}

namespace transfers {

class TdmPrzelewy;

// The table of a browse mode: PRZELEWY (1) or ARCHPRZEL (2).
QString TransferTable(int mode);

// The fields the correction dialog shows and writes.
struct TransferFields {
    QDate issueDate, executionDate; // DATA, DATATRAN
    int kod = 0;
    core::Money amount, vat; // KWOTA, KWOTA_VAT
    QString name1, name2, address1, address2, bank, account;
    int ownBank = 0; // NASZBANK
    QString title1, title2;
    bool exported = false; // EXPORT 1
    bool split = false;
    QString nip, invoiceNumber;
};

// A transfer as stored, with what the correction keeps.
struct StoredTransfer {
    int key = 0;
    int mode = 1;
    QString number;        // NPRZEL
    bool approved = false; // ZATW "T"
    int type = 0;          // TYP_TRAN
    QString bankNumber;    // NR_BANKU
    int kind = 1;          // RO_PRZELEWU
    TransferFields fields;
};

// The additional transfer for the part of the amount taken off.
struct AdditionalTransfer {
    bool issue = false; // "Wystaw też ten przelew"
    QDate issueDate, executionDate;
    core::Money amount;
    QString title1, title2;
};

// The transfer of the key in the table of the mode; nothing when there is no
// such row. A stored NIP shorter than 10 characters gives way to the
// contractor's NIP.
std::optional<StoredTransfer> ReadTransferForCorrection(fb::Database& db, int mode, int key);

// The own-bank list: "NR : Nazwa" in the order of the numbers.
QStringList OwnBankEntries(fb::Database& db);
// The bank number of an entry: its first two characters, trailing blanks
// removed; 0 when they are not a number.
int OwnBankNumberOfEntry(const QString& entry);

// Leaving the amount: when it is now below the former amount, the additional
// group is prefilled with the difference, the two dates and the two title
// lines; otherwise nothing changes in it.
std::optional<AdditionalTransfer> AdditionalForLowerAmount(core::Money formerAmount,
                                                           const TransferFields& now);

// Whether the correction withdraws the approval of an approved transfer.
bool CorrectionWithdrawsApproval(const StoredTransfer& before, const TransferFields& after);
// Whether payee and account are those the transfer had.
bool SamePayeeAndAccount(const TransferFields& before, const TransferFields& after);

// "Zapamiętaj przelew": the row rewritten in its own table and, when asked
// for with an amount above 0, the additional transfer inserted into the
// issued transfers under a number of its own, all in one save of the writer.
// False when nothing was saved (the failure has been shown). newNumber gets
// the additional transfer's number.
bool SaveTransferCorrection(core::TdmZapis& zapis, core::TdmBazaFB& dm, TdmPrzelewy& module,
                            const StoredTransfer& before, const TransferFields& after,
                            const AdditionalTransfer& additional, QString* newNumber = nullptr);

} // namespace transfers
