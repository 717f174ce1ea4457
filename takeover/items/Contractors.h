#pragma once
// The contractors of the older program ("KONTRAHENCI") with, from a dBase
// source, their payee book entries and identity data; their discounts
// ("RABATY") and their own codes of our items ("Doczytaj AOBCE").
//
// The contractors are emptied and refilled in one transaction that tells
// the deletion guard of KARTOD, through a context variable of that
// transaction alone, that the take-over replaces them: the guard stays
// armed for every other transaction. Kept contractors (STATUS -1) stay.

#include <QString>

namespace takeover {

class TakeOver;

// NR_GOSP of the identity data from its INFO1: only a text holding "GOSP" or
// "SIEDZIBY STADA" gives one, the 15 characters from its first "PL" on, or
// without "PL" all its digits in order.
QString FarmNumber(const QString& info1);
// KWOJ of a Paradox KOD_WOJ: the two-digit code of the voivodeship whose
// name entry starts with it; empty when none does.
QString VoivodeshipCode(const QString& kodWoj);

// "KONTRAHENCI": false when nothing was written.
bool TakeOverContractors(TakeOver& t);
// "RABATY" (dBase): the discount files of the database's contractors and the
// contractor-wide discounts of the contractor file, replaced.
bool TakeOverDiscounts(TakeOver& t);
// "Doczytaj AOBCE": asks first; ends with "Koniec doczytywania OBCYAS".
bool TakeOverForeignItemCodes(TakeOver& t);

} // namespace takeover
