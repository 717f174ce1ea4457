#pragma once
// Accrual items (RMK_KOSZTY, one row per item and month sharing NR_PACZKI)
// and their splits (RMK_DKOSZTY, shared by the item's months): loading and
// saving them for the card's dialogs, the guards of correction and deletion,
// the carry into the next month and the card's lists.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QString>
#include <optional>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace ledger::accruals {

// Typ of a row: entered in its month, or carried from the previous one.
constexpr int kEntered = 2;
constexpr int kCarried = 1;
// METODA_UM
constexpr int kDailyRate = 0;
constexpr int kFixedAmount = 1;

struct ItemEntry {
    int package = 0; // 0: a new item
    QDate documentDate;
    QString number;
    QDate first, last;
    core::Money value;   // "Wartość" (WART_POCZ)
    core::Money present; // "Wartość obecna" (WART_KON)
    QString account;
    QString side = QStringLiteral("MA");
    QString pk;
    QString remarks;
    int method = kDailyRate;
};

// A new item's defaults: today as document and first date, the month's last day, side MA.
ItemEntry NewItem(const QDate& today);
// The first row of the item; nothing when it has none.
std::optional<ItemEntry> LoadItem(fb::Database& db, int package);
// Days of the write-off, both ends included, never below 0.
int DaysOf(const QDate& first, const QDate& last);
// Whether the last date may stand ("Zle wprowadzona data ostatniej raty!!" otherwise).
bool LastDateValid(const ItemEntry& e);

// Saves the item: a new one is drawn a number and inserted in the period as
// entered; then every monthly row of the item takes the values. Answers the
// item's number, 0 when the save failed (the error has been shown).
int SaveItem(core::TdmBazaFB& dm, const ItemEntry& e, const QString& activePeriod);

struct SplitEntry {
    int key = 0; // 0: a new split
    int package = 0;
    QString account;
    QString side = QStringLiteral("WN");
    core::Decimal percent = core::Decimal(100, 0);
};
std::optional<SplitEntry> LoadSplit(fb::Database& db, int key);
bool SaveSplit(fb::Database& db, const SplitEntry& e);

// A row of the card's list as the guards need it.
struct ItemRow {
    int key = 0;
    int package = 0;
    int type = kEntered;
    int method = kDailyRate;
    QString period;
};
// The text refusing the correction of a carried daily-rate row; empty when it may be corrected.
QString CorrectionRefusal(fb::Database& db, const ItemRow& row);
// Deletes an entered item after the confirmation: its row, the rows carried
// from it into later months and its splits, in one transaction. A carried row
// is refused. Answers whether it was deleted.
bool DeleteItem(fb::Database& db, const ItemRow& row);
// Deletes a split after the confirmation.
bool DeleteSplit(fb::Database& db, int key);

// "YYYY.MM" of the month after the period.
QString NextPeriod(const QString& period);
// Carries the items of the period into the next one (P_PRZENIESRMK) after
// the question; "Salda RMK przeniesione", or the error after a rollback.
bool CarryForward(fb::Database& db, const QString& activePeriod);

// The card's lists: the items of the period (:ROKMC) and the splits of an item (:NR_PACZKI).
void SetUpItems(data::DataSet& ds, const QString& period, const QString& year);
void SetUpSplits(data::DataSet& ds, int package, const QString& year);

// The items of the month and the splits of one item as the RMK window shows
// them, each read in a read-only transaction of its own, started afresh at
// each opening; a refusal is thrown with the list closed.
class AccrualLists {
public:
    explicit AccrualLists(fb::Database& db);
    data::DataSet& items() { return items_.dataSet(); }
    data::DataSet& splits() { return splits_.dataSet(); }
    void openItems(const QString& period, const QString& year);
    void openSplits(int package, const QString& year);
    void close();

private:
    data::OwnedList items_, splits_;
};
// "Sumy kont": the items of the period (:ROKMC) summed per account.
QString AccountSumsSql(const QString& year);

// GLOBAL "RejFk_RMK".
void StoreAccrualsRegister(int reg);

} // namespace ledger::accruals
