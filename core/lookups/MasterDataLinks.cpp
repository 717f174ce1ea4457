#include "core/lookups/MasterDataLinks.h"

#include "core/db/dBazaFB.h"

namespace core {

MasterDataLinks& masterDataLinks() {
    static MasterDataLinks links;
    return links;
}

QString FormatAccountByTemplate(const QString& account) {
    const auto& f = masterDataLinks().formatAccountByTemplate;
    return f ? f(account) : account;
}

int SettlementAccountLength(const QString& account) {
    const auto& f = masterDataLinks().settlementAccountLength;
    return f ? f(account) : 0;
}

QString CashDocumentPattern(const QString& symbol) {
    const auto& f = masterDataLinks().cashDocumentPattern;
    if (f) return f(symbol);
    if (!hasDmBazaFB()) return {};
    QHash<QString, fb::Value> row;
    if (!dmBazaFB().QueryRow(QStringLiteral("SELECT WZOR FROM DOK_KASY WHERE UPPER(SYMBOL)=UPPER(:S)"),
                             {{QStringLiteral("S"), symbol.trimmed()}}, row))
        return {};
    return row.value(QStringLiteral("WZOR")).toString().trimmed();
}

} // namespace core
