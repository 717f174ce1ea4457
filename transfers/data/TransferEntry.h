#pragma once
// The rules of the transfer entry window that need no window: the type lists
// by the own bank's export format, ZUS and tax types, the title line length,
// the tax title, when saving is allowed and the white-list result lines.

#include <QString>
#include <QStringList>

namespace transfers {

// The type list before the own bank is known, and the list for an export format code.
QStringList InitialTransferTypes();
QStringList TransferTypes(const QString& exportCode);
// TYP_TRAN of a type text: the number in its first three characters, 110 when they are not one.
int TransferTypeNumber(const QString& typeText);
bool IsZusType(const QString& typeText);
bool IsTaxType(const QString& typeText);
// Whether a transfer of that type may be saved: a ZUS type always, any
// other with both the payee and the own bank chosen.
bool SaveAllowed(const QString& typeText, bool payeeChosen, bool ownBankChosen);
// Longest title line: 40 characters for export format code "6", else 35.
int TitleLineLength(const QString& exportCode);

// The further lists of the window.
QStringList ZusPaymentKinds();
QStringList PaymentTitles();
QStringList TaxPeriodTypes();
// The value of a period type entry ("M - miesiąc" gives "M").
QString TaxPeriodValue(const QString& entry);

// The fields of a tax transfer.
struct TaxFields {
    QString firmNip;    // the firm's NIP as stored
    QString year;       // two digits
    QString periodType; // the chosen entry of TaxPeriodTypes
    QString periodNumber;
    QString symbol;      // the payment symbol
    QString description; // empty takes the symbol
};
// "/TI/N" + NIP without "-" + "/OKR/" + year + period letter + period number
// + "/SFP/" + symbol + "/TXT/" + description.
QString TaxTitle(const TaxFields& fields);
// A tax account as it goes on the transfer: "PL" in front unless it holds "PL".
QString TaxAccount(const QString& account);

// Whether an account holds only letters, digits, blanks and "-": anything
// else (a quote, a separator, a line break) would break a bank file's record.
bool AccountCharactersAllowed(const QString& account);
// The refusal of an account that holds anything else.
QString AccountCharactersRefusal();

// Names the special payees (code 0 in BENEF_KD) are stored under.
struct SpecialPayee {
    QString nip;  // "ZUS" or "PODATEK"
    QString name; // the name stored with a new account
};
SpecialPayee ZusPayee();
SpecialPayee TaxPayee();

// The result line of the white-list check of a transfer account.
struct WhiteListLine {
    bool checked = false; // accounts of 25 characters or less are not checked
    bool ok = false;      // green when true, red otherwise
    QString text;
};
// The line for an account and the answer of "iKONTO" for it.
WhiteListLine AccountCheckLine(const QString& account, const QString& answer);
// Whether the check runs at all for the account.
inline bool AccountIsChecked(const QString& account) {
    return account.size() > 25;
}

// The number of accounts a white-list answer lists: the lines after the last
// line holding "KONTA:", -2 when there is none.
int WhiteListAccountCount(const QString& answer);

} // namespace transfers
