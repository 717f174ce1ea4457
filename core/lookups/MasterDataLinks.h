#pragma once
// What the look-ups and the writer need from the master-data module. The
// module sets these when it is created (and clears them when it goes);
// without it an account keeps the text it was built with, no settlement
// account has a required length, and cash-document symbols, registers and
// contractors are read from their tables directly.

#include "platform/db/Value.h"

#include <QHash>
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
    // A field of a register's row as text, empty when the register is not found.
    std::function<QString(int registerNo, const QString& field)> registerField;
    // The contractor's row of KARTOD by upper-case column name, empty when not found.
    std::function<QHash<QString, fb::Value>(int code)> contractorRow;
};

MasterDataLinks& masterDataLinks();

QString FormatAccountByTemplate(const QString& account);
int SettlementAccountLength(const QString& account);
QString CashDocumentPattern(const QString& symbol);
QString RegisterFieldOf(int registerNo, const QString& field);
QHash<QString, fb::Value> ContractorRowOf(int code);

} // namespace core
