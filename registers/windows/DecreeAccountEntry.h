#pragma once
// Accounts typed into the decree of invoice entry, in the edit panel and in
// the grid's account columns: completion of X and Y, the check against the
// chart, the suggestion with the register's account in "#".

#include <QString>

namespace data {
class DataSet;
}

namespace registers {

// The answer to Enter in a panel account field.
struct PanelAccount {
    bool accepted = false; // the focus moves on
    QString text;          // what the field shows
    QString name;          // the account's name under the field
};
// Enter in the panel's debit (credit false) or credit field.
PanelAccount EnterPanelAccount(const QString& typed, bool credit);

// F5 in an account field or column: the suggestion, "#" filled with the
// register's account.
QString SuggestDecreeAccount(const QString& typed);

// Enter in or leaving the account column (2 debit, 3 credit) of the current
// decree row: X and Y completed, an account outside the contractor pattern
// checked against the chart; the result written into the row.
void ResolveGridAccount(data::DataSet& rows, int column);

} // namespace registers
