/*
 * Lists persons to choose from, taken either from the KONTA table of the active year or from a
 * personnel database attached as a second connection. Free functions build the filter condition,
 * the statements and the connection settings; TPersonPicker runs them through two lists and owns
 * the second connection. ConnectPersonnel has to succeed before OpenPersonnel does anything. Path
 * and account come from global parameters, the password from a stored secret or from the login.
 */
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
    // The slot matters for the accounts list alone; OpenPersonnel passes 0.
    if (!personnel && (slot < 1 || slot > 3)) return f;
    const QString n = QString::number(slot);
    // The first character decides: "12" becomes a test for an equal code, "kow" a search for %KOW%
    // in the name. The code is bound as the text typed, not converted to a number.
    if (t.at(0).isDigit()) {
        f.condition = personnel ? QStringLiteral("NR_AKT=:FLT_KOD")
                                : QStringLiteral("KOD") + n + QStringLiteral("=:FLT_KOD");
        f.params.append({QStringLiteral("FLT_KOD"), fb::Value(t)});
    } else {
        f.condition = personnel ? QStringLiteral("UPPER(NAZWISKO) LIKE :FLT_NAZWA")
                                : QStringLiteral("UPPER(OSOBA") + n + QStringLiteral(") LIKE :FLT_NAZWA");
        // The upper case here pairs with UPPER in the condition; without both, case would matter.
        // A typed % or _ acts as a LIKE wildcard.
        f.params.append({QStringLiteral("FLT_NAZWA"), fb::Value(u'%' + t.toUpper() + u'%')});
    }
    return f;
}

QStringList AccountPersonsSql(const QString& year, int slot, const data::FieldFilter& condition) {
    // The slot becomes part of the column names, which cannot be bound, so it is limited before
    // the text is built.
    if (slot < 1 || slot > 3) return {};
    const QString n = QString::number(slot);
    // The aliases give the three slots the same column names, KOD and NAZWISKO. One person may
    // stand on many accounts, hence the distinct. The year "2024" reads KONTA2024.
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
    // A parameter stored as blanks also falls back, not just a missing one.
    return account.isEmpty() ? QStringLiteral("SYSDBA") : account;
}

void StorePersonnelAccount(core::TdmBazaFB& dm, const QString& account,
                           const std::optional<QString>& password) {
    core::ParamStore().WriteGlobalValue(QStringLiteral("KontoKADRY"), QStringLiteral("KADRY"),
                                        account.trimmed(), core::KindString);
    // Without a value the stored password stays; an empty text is a value and is passed on.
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

// personnel_ starts on the main database because there is no second one yet.
TPersonPicker::TPersonPicker(fb::Database& main) : main_(main), accounts_(main), personnel_(main) {
    accounts_.dataSet().setObjectName(QStringLiteral("IBQueryKonta"));
    personnel_.dataSet().setObjectName(QStringLiteral("IBQuery1"));
}

TPersonPicker::~TPersonPicker() {
    accounts_.close();
    // hr_ is declared after personnel_ and would be destroyed before it, so the list is moved off
    // that database here first.
    Disconnect();
}

void TPersonPicker::OpenAccounts(int slot, const QString& typed) {
    // Closing first means that a slot outside 1 to 3 leaves an empty list instead of the persons
    // of the previous slot.
    accounts_.close();
    const data::FieldFilter condition = PersonCondition(typed, false, slot);
    const QStringList sql = AccountPersonsSql(core::g().ActiveYear, slot, condition);
    if (sql.isEmpty()) return;
    accounts_.openOrThrow(sql.join(u'\n'), condition.params);
}

bool TPersonPicker::ConnectPersonnel() {
    const QString path = PersonnelDatabasePath();
    if (path.isEmpty()) return false;
    auto db = std::make_unique<fb::Database>();
    // The new connection is attached while the old one still stands, so an error thrown here
    // leaves the old one in use.
    db->attach(path, PersonnelConnectParams(core::dmBazaFB()));
    Disconnect();
    hr_ = std::move(db);
    personnel_.setDatabase(*hr_);
    if (!personnel_.open(PersonnelSql({}).join(u'\n'))) {
        // The failure is copied before Disconnect, which moves personnel_ to another database, and
        // is thrown once the connection is gone.
        const data::ListFailure failure = personnel_.failure();
        Disconnect();
        failure.rethrow();
    }
    return true;
}

void TPersonPicker::OpenPersonnel(const QString& typed) {
    if (!connected()) return;
    const data::FieldFilter c = PersonCondition(typed, true, 0);
    personnel_.openOrThrow(PersonnelSql(c).join(u'\n'), c.params);
}

bool TPersonPicker::connected() const {
    return hr_ && hr_->isAttached();
}

void TPersonPicker::Disconnect() {
    // The list must leave the second database before that is detached and destroyed. Without a
    // connection this merely sets the main database again.
    personnel_.setDatabase(main_);
    if (hr_) hr_->detach();
    hr_.reset();
}

} // namespace masterdata
