/*
 * Passes account formatting and master-data reads to functions held in one shared MasterDataLinks
 * object. A link that is set decides the answer alone, even when it returns nothing; the fallback
 * runs only when the link is unset. Fallbacks are the unchanged account, length 0, or a direct
 * query that gives an empty result without a connection.
 */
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
    // Both sides are upper-cased by the server, so the symbol is found in any case.
    if (!dmBazaFB().QueryRow(QStringLiteral("SELECT WZOR FROM DOK_KASY WHERE UPPER(SYMBOL)=UPPER(:S)"),
                             {{QStringLiteral("S"), symbol.trimmed()}}, row))
        return {};
    return row.value(QStringLiteral("WZOR")).toString().trimmed();
}

QString RegisterFieldOf(int registerNo, const QString& field) {
    const auto& f = masterDataLinks().registerField;
    if (f) return f(registerNo, field);
    QHash<QString, fb::Value> row;
    if (!hasDmBazaFB() || !dmBazaFB().QueryRow(QStringLiteral("SELECT * FROM REJESTRY WHERE REJ=:REJ"),
                                               {{QStringLiteral("REJ"), registerNo}}, row))
        return {};
    // Keys of the row are upper-case names, so the requested field is brought to that form first.
    // The link above gets the name exactly as the caller wrote it.
    return row.value(field.trimmed().toUpper()).toString();
}

QHash<QString, fb::Value> ContractorRowOf(int code) {
    const auto& f = masterDataLinks().contractorRow;
    if (f) return f(code);
    QHash<QString, fb::Value> row;
    if (hasDmBazaFB())
        dmBazaFB().QueryRow(QStringLiteral("SELECT * FROM KARTOD WHERE KOD=:KOD"),
                            {{QStringLiteral("KOD"), code}}, row);
    return row;
}

} // namespace core
