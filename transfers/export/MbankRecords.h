#pragma once
// Format "4": the mBank lines of 17 fields (16 in the UNL layout), ended by a
// control number made of the bytes of the fields.

#include "transfers/export/BankRecords.h"

#include <QStringList>

namespace transfers::bankexport {

// The sort code of an account as the mBank file gives it: a leading "PL"
// dropped; the first eight characters when a "-" stands within the first
// nine, else characters 3 to 10 without blanks; an account of exactly 26
// characters always gives its characters 3 to 10.
QString BankCodeOfAccount(const QString& account);
// The UNL layout's five account fields: sort code, "PL" + check digits,
// characters 11-22, characters 23-26 and an empty field.
QStringList SplitAccountFields(const QString& account);
// The UNL layout's name cleaner, on the Windows-1250 bytes.
QByteArray CleanMbankText(const QByteArray& text);
// The control number of the sum of the weighted fields: divided by ten while
// over 9999999999, written with at most 15 significant digits (the UNL
// layout keeps the whole part only).
QString MbankControlText(double total, bool unlLayout);

QByteArray WriteMbankRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& settings,
                            int number, const QString& packageNumber);
QByteArray WriteMbankUnlRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& settings,
                               int number, const QString& packageNumber);

} // namespace transfers::bankexport
