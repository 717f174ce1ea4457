/*
 * Supplies the account choices for paying a contractor, sorted by the database and cleaned here,
 * and reads one global yes/no setting.
 */
#include "masterdata/ContractorBankAccounts.h"

#include "core/params/Param.h"
#include "platform/db/Statements.h"

namespace masterdata {

QStringList OfferedBankAccounts(fb::Database& db, int code) {
    QStringList out;
    // The constant 100000 sorts the BENEF account above BENEF_KD rows of lower PRIORYTET; when an
    // account repeats, its first and highest place is the one kept.
    const QStringList found = fb::readNames(
        db,
        QStringLiteral("select KONTO, 100000 as PRIORYTET from BENEF where KOD=:KOD "
                       "union select KONTO, PRIORYTET from BENEF_KD where KOD=:KOD2 order by 2 desc"),
        {{QStringLiteral("KOD"), code}, {QStringLiteral("KOD2"), code}});
    for (const QString& account : found) {
        const QString trimmed = account.trimmed();
        if (!trimmed.isEmpty() && !out.contains(trimmed)) out << trimmed;
    }
    return out;
}

bool AlwaysAsksOwnBank() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("CzyPytacOBank"), QStringLiteral("SPRZEDAZ"), false,
                                       core::KindBoolean, v);
    return v.toBool();
}

} // namespace masterdata
