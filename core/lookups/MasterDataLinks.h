#pragma once
// What the look-ups need from the master-data module. The module sets these
// when it is created; until then an account keeps the text it was built with,
// no settlement account has a required length, and cash-document symbols are
// read from their table directly.

#include <QString>
#include <functional>

namespace core {

struct MasterDataLinks {
    // Inserts the separators of the account's template.
    std::function<QString(const QString& account)> formatAccountByTemplate;
    // The required length of a settlement account, 0 for none.
    std::function<int(const QString& account)> settlementAccountLength;
    // The number pattern ("Wzor") of a cash-document symbol, empty when unknown.
    std::function<QString(const QString& symbol)> cashDocumentPattern;
};

MasterDataLinks& masterDataLinks();

QString FormatAccountByTemplate(const QString& account);
int SettlementAccountLength(const QString& account);
QString CashDocumentPattern(const QString& symbol);

} // namespace core
