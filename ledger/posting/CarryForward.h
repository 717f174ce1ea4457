#pragma once
// Carrying the balances of the active period into the opening lines
// (register 0, "STAN POCZ") of the next period: gross within a fiscal year,
// netted to one side when the next period opens a new one, and, at the year
// end, invoice by invoice for the accounts of a list.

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

namespace ledger::posting {

struct CarryTarget {
    QString nextPeriod; // YYYY.MM
    QString nextYear;   // fiscal year of the next period's tables
    bool opensYear = false;
    QDate lineDate;      // first day of the next period (31 December for period 13)
    QString firstOfYear; // first period of the active fiscal year
};

// Where the active period (monthText "MMYYYY" of the active fiscal year) is carried.
CarryTarget TargetOf(const QString& monthText, bool toThirteenth);

// Which options the window shows for the active month.
struct CarryControls {
    bool yearEndChoice = false; // "Gdzie przenieść stany" and the class boxes
    bool accountList = false;   // the invoice-wise account list
};
CarryControls ControlsFor(const QString& monthText, const QString& activeYear);

// The listed prefixes: the first three characters of each non-empty trimmed line.
QStringList ListedPrefixes(const QString& memo);

struct CarryRequest {
    QString monthText;  // active month MMYYYY
    QString activeYear; // its fiscal year
    bool toThirteenth = false;
    bool carry47 = false;
    bool carry5 = false;
    QStringList listedPrefixes; // used only while the account list is shown
    bool compensateCorrections = true;
    QString prefix; // typed account beginning, empty for all
    int station = 0;
    QString login;
};

struct CarrySums {
    core::Money debit, credit;                     // balance accounts
    core::Money offBalanceDebit, offBalanceCredit; // off-balance accounts
};

// The whole carry in one transaction, refused when the next period is
// closed; the next period's monthly balances are rebuilt after the commit and
// the run is logged. A failure is shown; nothing is answered then.
std::optional<CarrySums> CarryForward(core::TdmBazaFB& dm, core::TdmZapis& zapis,
                                      const CarryRequest& request);

// The account list kept as text template 75.
QString LoadAccountList(fb::Database& db);
void StoreAccountList(fb::Database& db, const QString& text);

} // namespace ledger::posting
