#pragma once
// The invoice choice of a transfer as plain functions over its two sets: the
// invoices to pay and the invoices offset against them, in-memory tables
// with the columns of TEMP_FAPRZEL1. What the user decides is KWOTA (and
// KWOTA_VAT for split payments) of their rows.

#include "base/types/Money.h"
#include "platform/data/DataSet.h"

#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace transfers {

// Amounts of the choice sets are kept with four decimals, as their columns.
qint64 Units(const fb::Value& v); // null gives 0
fb::Value FromUnits(qint64 units);
// Rounded to the cent, halves away from zero (still in ten-thousandths).
qint64 RoundUnitsToCents(qint64 units);

// The VAT part of a split payment share of an invoice (value, VAT, deduction),
// all in ten-thousandths; rounded to the cent unless round is false.
qint64 SplitVat(qint64 share, qint64 value, qint64 vat, qint64 deduction, bool round = true);
// The split VAT of a share of the current row of a choice set.
qint64 SplitVatOfRow(const data::DataSet& set, qint64 share, bool round = true);

// Spreads total over the rows in set order: each row with something still to
// pay gets it until the total runs out; the row where it runs out gets the
// rest and ends the spreading (later rows keep their amounts). Rows with
// nothing to pay before it get 0. KWOTA_VAT becomes the split VAT of the share
// (0 without split). Rows held by a deduction (CZY_POTR other than 0 and 2)
// are passed by.
void AllocateAmountWithVat(data::DataSet& set, bool split, qint64 total);
// The same spreading without VAT: KWOTA_VAT of each row visited becomes its PODATEK.
void AllocateAmount(data::DataSet& set, qint64 total);

// "&Rozdziel": the invoices to pay are cleared, total is spread over them and
// nothing over the offsets. "&Przydziel wszystko" passes kAllocateAllTotal.
void DistributeTotal(data::DataSet& payable, data::DataSet* offsets, bool split, qint64 total);
inline constexpr qint64 kAllocateAllTotal = 1000000LL * 10000;
// "&Wyzeruj wszystko".
void ClearChosenAmounts(data::DataSet& payable);

// The offsets count only while their panel is shown: when the current row of
// the offset set is a sales invoice (side 2).
bool OffsetPanelShown(data::DataSet* offsets);
// The transfer's sum: the chosen amounts less, with the panel shown, the offsets.
qint64 ChoiceSum(data::DataSet& payable, data::DataSet* offsets, bool offsetPanelShown);
// The numbers of the chosen rows, invoices to pay first, then offsets.
QStringList ChosenNumbers(data::DataSet& payable, data::DataSet* offsets);
// The title preview of the choice: "F-ra:" or "Za f-ry:" and the numbers joined by ",".
QString ChoiceTitlePreview(const QStringList& numbers);

// The account of the chosen invoices: KONTO_BANK of the first invoice to pay
// with an amount; mixed when another chosen invoice names another account.
struct ChosenAccount {
    QString account;
    bool mixed = false;
};
ChosenAccount ChosenAccountOf(data::DataSet& payable);
// Puts the account on every invoice to pay with an amount.
void SetAccountOfChosen(data::DataSet& payable, const QString& account);

// Texts of the choice.
inline QString NegativeSumText() {
    return QStringLiteral("Suma przelewu nie może być ujemna");
}
inline QString MixedAccountsText() {
    return QStringLiteral("Wybrano faktury z różnych kont bankowych?");
}
inline QString WrongAccountText() {
    return QStringLiteral("Błędne konto");
}
inline QString TitleTooLongText() {
    return QStringLiteral("POLE TYTUŁEM PRZEKROCZYLO 140 ZNAKÓW");
}
// An account shorter than this is refused by "<-Zmień konto".
inline constexpr int kMinimumAccountLength = 26;

// The payee's name (KARTOD.NAZWA) shown over the choice; empty when the
// contractor does not exist.
QString PayeeName(fb::Database& db, int kod);

} // namespace transfers
