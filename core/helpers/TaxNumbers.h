#pragma once
// The checks the system makes itself on tax numbers (NIP) and on bank
// accounts in the Polish IBAN form.

#include <QString>

namespace core {

// Only the digits of nip count (a "PL" prefix, blanks and dashes are
// dropped). Valid are exactly 10 digits whose weighted sum modulo 11 is the
// tenth digit (a remainder of 10 never matches). allowEmpty accepts a text
// without any digit. When the number is invalid and askOnError is set, the
// user is asked whether to go on anyway; going on answers true.
bool CheckNip(const QString& nip, bool askOnError, bool allowEmpty);

// The buyer's NIP on a sales document: leading blanks removed and, when the
// GLOBAL setting "CzyDodacKrajDoNipu" (section "SPRZEDAZ") is on, mode is 1
// or 2 and the NIP does not begin with the country code already, prefixed by
// the country code and a blank.
QString NipWithCountryCode(const QString& countryCode, const QString& nip, int mode);
// The same with the setting given (the rule itself).
QString NipWithCountryCode(const QString& countryCode, const QString& nip, int mode, bool addCountry);

// ISO 13616 check (MOD 97-10) of a Polish account, bare or with "PL".
// Accounts of other countries (beginning with a letter other than "PL") pass
// unchecked; an empty text, or one holding letters after the country code,
// is invalid.
bool IsValidBankAccount(const QString& account);

// The two check digits of a Polish account ("PL" and two places, or two
// places, followed by the account's digits), as two digits. Empty when the
// account's digits hold anything but digits.
QString BankAccountCheckDigits(const QString& account);

} // namespace core
