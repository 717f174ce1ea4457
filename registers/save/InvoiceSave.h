#pragma once
// The save of invoice entry: the checks of the header, the register row with
// its VAT-month copy, the decree lines with the monthly balances and the
// settlement rows, all in one save of the writer; then the payment at entry
// and the transfer order, each in a transaction of its own, and the VAT
// status log row, committed apart before the register row.

#include "base/types/Money.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace core {
class Interaction;
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace registers::entry {
class InvoiceEntry;
}

namespace registers::save {

// FV and FANO of a document kind text.
struct KindCodes {
    int fv = 1;
    int fano = 0;
};
KindCodes KindCodesOf(const QString& kindText);

// A date whose year lies at most 15 years from the year of the active month's first day.
bool DatePlausible(const QDate& date, const QDate& activeFirstDay);

// The VAT status text split for the log: the part before the first "(" and
// the request id after it (at most 20 characters). A text without "(" is all status.
struct VatStatusParts {
    QString status, requestId;
};
VatStatusParts SplitVatStatus(const QString& text);

// One row of the decree grid as the save reads it.
struct SaveRow {
    int kolRej = 0;
    QString opis, poleRej, kontoWn, kontoMa, tresc, roKo, roKo1;
    int roKo2 = 0;
    qint64 rekWn = 0, rekMa = 0;
    core::Money kwota; // rounded to the cent, halves away from zero
};
std::vector<SaveRow> RowsOf(data::DataSet& decreeRows);

// The firm's active bank accounts a transfer is paid from (NR, NAZWA, KONTO), opened in tr.
void OpenOwnBanks(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
// The same in the list's own fresh read-only transaction; the server's refusal is thrown.
void OpenOwnBanks(data::OwnedList& list);

// The dialogs of the steps after the save, supplied by the window.
struct SaveDialogs {
    // The cash register chosen for a payment at entry (kind "K"); 0 or less: none.
    std::function<int()> chooseCashRegister;
    // The cash payment dialog on a register (0: none) with the amount
    // proposed; false when cancelled. The date may be left invalid.
    std::function<bool(int cashRegister, core::Money& amount, QDate& date)> cashPayment;
    // "Z którego banku przelew ?": the chosen bank's Nr; 0 or less: none.
    std::function<int()> chooseBank;
    // A row picked from a list under a caption (the list stays on it); false when none.
    std::function<bool(data::DataSet& rows, const QString& caption)> pickRecord;
};

struct SaveResult {
    enum Outcome { Stopped, Saved, RolledBack };
    Outcome outcome = Stopped;
    QString message; // the result message shown, empty after a stop
    int package = 0;
    int position = 0;
    QString internalNumber;
    // A new invoice whose header stays for the next one ("x" appended to its
    // number); otherwise the window clears the header.
    bool keepHeader = false;
};

class InvoiceSave {
public:
    InvoiceSave(core::TdmBazaFB& dm, core::TdmZapis& zapis, entry::InvoiceEntry& entry);

    // ---- what the window hands over besides the entry's header ----
    QString kindText;  // the kind box
    int kindItem = -1; // its item (7: "FAKTURA IMPORTOWA")
    std::vector<SaveRow> rows;
    QString vatMonth;      // "MC REJ.VAT", yyyy.mm; empty: the active period
    QString vatStatusText; // the result of the contractor's VAT status check
    QString bankAccountText;
    QString nip;
    SaveDialogs dialogs;
    // The decree checks of the window (accounts, then balance); false stops
    // the save. Without one the decree passes.
    std::function<bool()> checkAccounts;
    std::function<bool()> checkBalance;
    // The status label: each numbered step's text.
    std::function<void(const QString&)> showStep;
    // Where messages and questions go (the process-wide interaction when null).
    core::Interaction* ui = nullptr;

    // "&Zapamiętaj": the whole save with its questions and final messages.
    SaveResult Save();

    // ---- steps, public for the window and tests ----
    // Stops (false) a date too far from the active year, or asks under "FaBezKontroliDaty".
    bool CheckDateYear(const QDate& date);
    // The same invoice number of the contractor and side: false stops.
    bool CheckDuplicateInvoice();
    // The contractor's advance payments offered to pair with the invoice
    // (under PairsInvoicesWithAdvances): false stops.
    bool PairAdvance();
    // The contractor's open cost orders offered to link with the invoice
    // (under LinksInvoicesToCostOrders): false stops.
    bool ChooseCostOrder();
    // The settlement rows of the document being saved, in the writer's transaction.
    void WriteSettlement(const QString& settlementAccount);
    // After the commit: the payment at entry in its own transaction.
    void PayAtEntry();
    // "Wystawić przelew ?" answered Yes: the transfer order; false when none was written.
    bool IssueTransferOrder();

    // Written by the save.
    int package() const { return package_; }
    int position() const { return position_; }
    // The amount recorded as paid at the save itself (RecordsCashPaymentOnSave).
    core::Money paidAtSave() const { return paidAtSave_; }

private:
    struct Contractor {
        bool found = false;
        int statusUe = 0, inactive = 0, trasa = 0, platnik = 0, toSklep = 0;
        QString symWal, nazwa;
    };
    core::Interaction& say() const;
    void step(const QString& text) const;
    QString headerText(const QString& name) const;
    QDate headerDate(const QString& name) const;
    int paymentKind() const; // SZ of the header's payment form, -1 when none
    void readContractor();
    bool correcting() const;
    bool sales() const;
    int robr() const { return sales() ? 2 : 1; }

    // The writes of the save, in the writer's transaction; false when a step failed.
    bool writeRegisterDocument();
    void writeVatStatusLog();
    void setRegisterColumns(data::DataSet& row);
    void reverseOldDecree();
    bool writeDecreeLine(const SaveRow& row, const QString& account, int side);
    void fixTotals(data::DataSet& row);
    void splitVatMonth();
    void writeCashDocument(int cashRegister, core::Money amount);
    void recordCashPayment(int cashRegister, core::Money amount);
    void writeReceiptLinks();
    // The steps after a commit that the installation offers.
    void offerPromotionFundDeduction(int reg);
    void offerPrintouts(int reg);
    bool offerTransfer();
    bool offerCarryOver();

    core::TdmBazaFB& dm_;
    core::TdmZapis& zapis_;
    entry::InvoiceEntry& entry_;
    Contractor contractor_;
    KindCodes codes_;
    int package_ = 0;
    int position_ = 0;
    QString internalNumber_;
    QString settlementAccount_;
    core::Money net_, gross_, tax_, supplier_;
    QHash<QString, fb::Value> columns_; // register columns set from the template rows
    core::Decimal wartWaluta_, kurs_, nettoWaluta_;
    int cashRegister_ = 0;
    qint64 advanceKey_ = 0; // KLUCZ of the paired advance's settlement row
    qint64 advancePackage2_ = 0;
    QString advanceYear_; // the fiscal year of its ledger lines
    int costOrder_ = 0;   // NR_PACZKI of the linked cost order
    core::Money paidAtSave_;
};

} // namespace registers::save
