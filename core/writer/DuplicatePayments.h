#pragma once
// Removing a payment entered twice (ZAPLATY), as the payments view offers it.

#include "platform/db/Value.h"

#include <QString>
#include <map>

namespace fb {
class Database;
}

namespace core {

// The payment a user marked as entered twice: its invoice and payment keys
// (NUMFAK, KOD, DATA_FAKTURY, ROBR, DATA_ZAPL, NR_KASY) and what makes two
// entries the same (the amount to the cent, DOW_ZAPL, NRKPKW).
struct PaymentEntry {
    std::map<QString, fb::Value> keys;
    fb::Value amount;     // ZAPLATA
    QString document;     // DOW_ZAPL
    QString cashDocument; // NRKPKW
};

// Of the same entries of that payment, by key, the first stays; each other
// one loses its payment (ZAPLATA 0, no document, the zero date) when its row
// carries the invoice (WARTOSC not 0), else its row is deleted. One
// transaction; a refusal of the server passes as fb::Error and changes
// nothing. Answers the number of entries removed.
int RemoveDuplicatePayments(fb::Database& db, const PaymentEntry& entry);

} // namespace core
