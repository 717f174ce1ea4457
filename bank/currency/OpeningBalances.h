#pragma once
// The opening tranches of a currency register month (BANKWAL rows of TYP 1)
// and the month's tranche states ("Bilans kasy"): the lists and their
// totals, a new or changed tranche saved in one save of the writer module
// (its LP drawn under the register's lock, a closed month refused), and the
// deletion of a tranche.

#include "bank/currency/CurrencyRows.h"
#include "platform/data/OwnedList.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace bank {

struct OpeningTotals {
    Decimal currency, pln;
};

class OpeningBalances {
public:
    OpeningBalances(core::TdmBazaFB& dm, core::TdmZapis& zapis);
    ~OpeningBalances();
    OpeningBalances(const OpeningBalances&) = delete;
    OpeningBalances& operator=(const OpeningBalances&) = delete;

    // The register of the currency account (ActiveRegister set); false when none has it.
    bool SelectRegister(const QString& currencyAccount);
    int registerNo() const { return registerNo_; }
    const QString& currencyAccount() const { return account_; }
    const QString& registerName() const { return name_; }

    // The list the window shows, in a read-only transaction of its own,
    // started afresh at each opening.
    data::DataSet& dataSet() { return list_.dataSet(); }
    // The opening tranches of the active month of the account, by LP.
    void OpenTranches();
    // The month's tranche states (TYP -9 rows of the register), detailed or
    // by day and rate, with the typed condition added (logged and checked in a
    // read-only transaction first). A refused condition is shown and leaves
    // the list closed: answers false.
    bool OpenTrancheStates(bool daily, const QString& condition);
    // The totals under the list: of the TYP 1 rows, or with the tranche
    // states the opening amounts of PWM_WAL mode 1.
    OpeningTotals Totals(bool trancheStates);

    // A new tranche of the account: its own package as tranche number, the
    // next LP proposed, the date, currency and rates of the row under the
    // cursor (none: the empty date and zero rates).
    BankRow NewTranche(const BankRow* current);
    // The stored row of the key.
    std::optional<BankRow> Tranche(int key);
    // WART_PLN of a typed amount at the bank rate: rounded to the grosz.
    static Decimal PlnValue(const Decimal& amount, const Decimal& bankRate);
    // Inserts (adding) or updates the row by its KLUCZ in one save; a new
    // row's LP is drawn there. Answers whether it committed.
    bool Save(BankRow& row, bool adding);
    // The standard delete question, then the row of the key goes. Answers
    // whether it was deleted.
    bool Delete(int key);
    // The currency symbols of the dictionary (SYMWAL), in order.
    QStringList Currencies();
    // The rates of a currency for the table-number choice, newest first, in
    // rates().
    void OpenRates(const QString& currency);
    data::DataSet& rates() { return rates_.dataSet(); }

private:
    core::TdmBazaFB& dm_;
    core::TdmZapis& zapis_;
    data::OwnedList list_, rates_;
    int registerNo_ = 0;
    QString account_, name_;
};

} // namespace bank
