#pragma once
// Locks of data entry into a register for a month: one REJ_BLOK row per
// period ("RRRR.MM") and register.

#include <QDate>
#include <QString>
#include <map>

namespace fb {
class Database;
}

namespace core {

struct RegisterLock {
    bool locked = false;  // BLOKADA 1
    QString operatorName; // who changed it last
    QDate when;
};

// The lock rows of a period by register.
std::map<int, RegisterLock> RegisterLocksOfPeriod(fb::Database& db, const QString& period);
// Locks an unlocked register and unlocks a locked one (a register without a
// row gets a locked one), with the current user and time; its own transaction.
void ToggleRegisterLock(fb::Database& db, const QString& period, int reg);

} // namespace core
