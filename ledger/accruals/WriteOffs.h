#pragma once
// The monthly write-off of the accrual items: each item's amount, daily rate
// and remaining value, the amount spread over its splits, and the note lines
// (NOTA_FK kind 55) of the accruals register that the note reader brings into
// the ledger. The arithmetic is exact: rates at 4 places, amounts in cents,
// halves away from zero.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace fb {
class Database;
}

namespace ledger::accruals {

// What the computation reads of an item's row of the month.
struct ItemState {
    QDate first, last;  // DATA_1RATY, DATA_LRATY
    core::Money value;  // WART_POCZ
    core::Money before; // WART_BO
    int method = 0;     // METODA_UM
};

struct WriteOff {
    bool started = true;
    core::Decimal rate; // DZIEN_RATA, 4 places
    int days = 0;       // ILE_DNI
    core::Money amount; // POTRACENIE
    core::Money left;   // WART_KON
};

// The write-off of one item in the month from monthFirst to monthLast.
WriteOff ComputeWriteOff(const ItemState& item, const QDate& monthFirst, const QDate& monthLast);

struct Split {
    int key = 0;
    QString account;
    QString side;
    core::Decimal percent;
};
struct SplitShare {
    int key = 0;
    QString account;
    QString side;
    core::Money amount;
};
struct SplitResult {
    std::vector<core::Money> amounts; // per split, in the order given (account order)
    bool corrected = false;           // the first split takes the difference
    SplitShare correction;
};
// Spreads the amount over the splits by their percentages; when the splits all
// lie on one side and do not make up the amount, the first takes the rest.
SplitResult SpreadOverSplits(core::Money amount, const std::vector<Split>& splits);

// The whole computation for the period ("YYYY.MM") into the register, in one
// transaction: refused in a closed month; any failure rolls it back and is
// shown ("Tabela NOTA_FK -> " and the error for a note line). Answers whether
// it committed.
bool ComputeWriteOffs(fb::Database& db, const QString& period, int registerNo);

// "&Obliczanie potrąceń": the accruals register must be set; after the
// question the computation runs.
bool StartWriteOffs(fb::Database& db, const QString& period);

} // namespace ledger::accruals
