#include "masterdata/PersonPicker.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/users/Secrets.h"
#include "masterdata/MasterDataOptions.h"
#include "platform/db/Database.h"

namespace masterdata {

data::FieldFilter PersonCondition(const QString& typed, bool personnel, int slot) {
    const QString t = typed.trimmed();
    data::FieldFilter f;
    if (t.isEmpty()) return f;
    if (!personnel && (slot < 1 || slot > 3)) return f;
    const QString n = QString::number(slot);
    if (t.at(0).isDigit()) {
        f.condition = personnel ? QStringLiteral("NR_AKT=:FLT_KOD")
                                : QStringLiteral("KOD") + n + QStringLiteral("=:FLT_KOD");
        f.params.append({QStringLiteral("FLT_KOD"), fb::Value(t)});
    } else {
        f.condition = personnel ? QStringLiteral("UPPER(NAZWISKO) LIKE :FLT_NAZWA")
                                : QStringLiteral("UPPER(OSOBA") + n + QStringLiteral(") LIKE :FLT_NAZWA");
        f.params.append({QStringLiteral("FLT_NAZWA"), fb::Value(u'%' + t.toUpper() + u'%')});
    }
    return f;
}

QStringList AccountPersonsSql(const QString& year, int slot, const data::FieldFilter& condition) {
    if (slot < 1 || slot > 3) return {};
    const QString n = QString::number(slot);
    QStringList sql{QStringLiteral("select distinct KOD") + n + QStringLiteral(" AS KOD, OSOBA") + n +
                        QStringLiteral(" AS NAZWISKO"),
                    QStringLiteral("from ") + core::checkedIdentifier(QStringLiteral("KONTA") + year),
                    QStringLiteral("where KONTO LIKE '5%'")};
    if (!condition.isEmpty()) sql << QStringLiteral(" AND ") + condition.condition;
    sql << QStringLiteral("ORDER BY 1 ");
    return sql;
}

QStringList PersonnelSql(const data::FieldFilter& condition) {
    QStringList sql{QStringLiteral("select NR_AKT,NAZWISKO,Imie FROM VKIP_PRAC")};
    if (!condition.isEmpty()) sql << QStringLiteral("Where ") + condition.condition;
    sql << QStringLiteral("ORDER BY 1 ");
    return sql;
}

QString PersonnelDatabasePath() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("BazaKADROWA"), QStringLiteral("KADRY"), QString(),
                                       core::KindString, v);
    return v.toString().trimmed();
}

void StorePersonnelDatabasePath(const QString& path) {
    core::ParamStore().WriteGlobalValue(QStringLiteral("BazaKADROWA"), QStringLiteral("KADRY"), path,
                                        core::KindString);
}

QString PersonnelAccount() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("KontoKADRY"), QStringLiteral("KADRY"),
                                       QStringLiteral("SYSDBA"), core::KindString, v);
    const QString account = v.toString().trimmed();
    return account.isEmpty() ? QStringLiteral("SYSDBA") : account;
}

void StorePersonnelAccount(core::TdmBazaFB& dm, const QString& account,
                           const std::optional<QString>& password) {
    core::ParamStore().WriteGlobalValue(QStringLiteral("KontoKADRY"), QStringLiteral("KADRY"),
                                        account.trimmed(), core::KindString);
    if (password) core::StoreSecret(dm, core::kSecretHrDatabase, core::kSecretHrDatabase, *password);
}

fb::ConnectParams PersonnelConnectParams(core::TdmBazaFB& dm) {
    fb::ConnectParams p;
    // The personnel database's server converts its texts to the connection's UTF8.
    if (opt::HrDatabaseAsAdministrator()) {
        p.user = PersonnelAccount();
        p.password = core::ReadOwnSecret(dm, core::kSecretHrDatabase);
    } else {
        // The login's own account: the personnel database grants its readers.
        p.user = core::g().DbUserName;
        p.password = core::g().LoginPassword;
    }
    return p;
}

TPersonPicker::TPersonPicker(fb::Database& main) : main_(main) {
    trKonta_ = std::make_unique<fb::Transaction>(main_, fb::ReadOnlyOptions());
    accounts_ = std::make_unique<data::DataSet>();
    accounts_->setObjectName(QStringLiteral("IBQueryKonta"));
    accounts_->setDatabase(&main_, trKonta_.get());
    personnel_ = std::make_unique<data::DataSet>();
    personnel_->setObjectName(QStringLiteral("IBQuery1"));
}

TPersonPicker::~TPersonPicker() {
    accounts_.reset();
    Disconnect();
    personnel_.reset();
}

void TPersonPicker::OpenAccounts(int slot, const QString& typed) {
    accounts_->close();
    trKonta_->end();
    const QStringList sql =
        AccountPersonsSql(core::g().ActiveYear, slot, PersonCondition(typed, false, slot));
    if (sql.isEmpty()) return;
    trKonta_->start();
    accounts_->setSql(sql);
    data::bind(*accounts_, PersonCondition(typed, false, slot).params);
    accounts_->open();
}

bool TPersonPicker::ConnectPersonnel() {
    const QString path = PersonnelDatabasePath();
    if (path.isEmpty()) return false;
    auto db = std::make_unique<fb::Database>();
    db->attach(path, PersonnelConnectParams(core::dmBazaFB()));
    Disconnect();
    hr_ = std::move(db);
    trHr_ = std::make_unique<fb::Transaction>(*hr_, fb::ReadOnlyOptions());
    try {
        trHr_->start();
        personnel_->setDatabase(hr_.get(), trHr_.get());
        personnel_->setSql(PersonnelSql({}));
        personnel_->open();
    } catch (...) {
        Disconnect();
        throw;
    }
    return true;
}

void TPersonPicker::OpenPersonnel(const QString& typed) {
    if (!connected()) return;
    const data::FieldFilter c = PersonCondition(typed, true, 0);
    personnel_->close();
    personnel_->setSql(PersonnelSql(c));
    data::bind(*personnel_, c.params);
    personnel_->open();
}

bool TPersonPicker::connected() const {
    return hr_ && hr_->isAttached();
}

void TPersonPicker::Disconnect() {
    if (personnel_) {
        personnel_->close();
        personnel_->setDatabase(nullptr, nullptr);
    }
    if (trHr_) trHr_->end();
    trHr_.reset();
    if (hr_) hr_->detach();
    hr_.reset();
}

} // namespace masterdata
