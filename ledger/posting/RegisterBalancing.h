#pragma once
// The registers of a period whose ledger lines do not balance: lines of
// TYP_FK '1' on balance accounts (an account without a monthly-balance row
// counts as one), summed per register and account, then per register; only
// registers whose difference rounded to the cent is not zero, by register.

#include <QString>
#include <QStringList>

namespace ledger::posting {

// The statement for the query viewer, ":ROKMC" bound to the period.
QStringList RegisterBalancingSql(const QString& year);

// The viewer's title.
QString RegisterBalancingTitle();

} // namespace ledger::posting
