#include "admin/logs/LoginHistory.h"

#include "base/interaction/Interaction.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/params/Param.h"
#include "core/users/Login.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace admin {

namespace {

const QString kOperation = QStringLiteral("Historia logowań");

bool refused(const QString& condition) {
    const QString why = core::TypedConditionRefusal(condition);
    if (why.isEmpty()) return false;
    core::interaction().message(why, QString(), core::MsgIcon::Error);
    return true;
}

} // namespace

LoginHistory::LoginHistory(core::TdmBazaFB& dm) : dm_(dm) {}

LoginHistory::~LoginHistory() = default;

QString LoginHistory::LogDatabaseName() {
    return fb::Database::joinName(core::DatabaseServer(),
                                  core::DatabaseFolder() + QStringLiteral("LBAZA.GDB"));
}

bool LoginHistory::Connect() {
    error_.clear();
    try {
        auto db = std::make_unique<fb::Database>();
        fb::ConnectParams cp;
        core::TParam& p = core::ParamStore();
        cp.user = p.ReadIniString(QStringLiteral("LBazaUzytkownik"), QStringLiteral("LBAZA"));
        cp.password = p.ReadIniString(QStringLiteral("LBazaHaslo"), QString());
        db->attach(LogDatabaseName(), cp);
        list_.close();
        db_ = std::move(db);
        list_.setDatabase(*db_);
        return true;
    } catch (const fb::Error& e) {
        error_ = e.text();
        return false;
    }
}

bool LoginHistory::connected() const {
    return db_ != nullptr;
}

bool LoginHistory::Load(bool blockedAccounts, const QString& condition) {
    if (!db_) return false;
    error_.clear();
    list_.close();
    const QString table = blockedAccounts ? QStringLiteral("BLOKADA") : QStringLiteral("LOGINY");
    QStringList sql{QStringLiteral("Select * from ") + table};
    const QString typed = condition.trimmed();
    if (!typed.isEmpty()) {
        if (refused(typed)) return false;
        sql << QStringLiteral("WHERE (") + typed + QStringLiteral("\n)");
    }
    sql << (blockedAccounts ? QStringLiteral(" ORDER BY LOGIN") : QStringLiteral(" ORDER BY DATA_WPISU"));
    if (!typed.isEmpty()) core::LogStatementToRead(dm_, kOperation, sql.join(u'\n'));
    if (list_.open(sql.join(u'\n'))) return true;
    error_ = list_.failure().text;
    return false;
}

bool LoginHistory::Unblock(const QString& login, const QString& byUser, const QString& computer) {
    bool done = false;
    fb::inOwnTransaction(*db_, [&](fb::Transaction& tr) {
        const auto row =
            fb::readRow(*db_, tr, QStringLiteral("SELECT BLOKADA_FK FROM BLOKADA WHERE LOGIN = :L"),
                        {{QStringLiteral("L"), fb::Value(login)}});
        if (!row || row->at(0).toInt() == 0) return;
        fb::execute(*db_, tr,
                    QStringLiteral("UPDATE BLOKADA SET BLOKADA_FK=0,DATA_ODBLOK=:DATA_ODBLOK,"
                                   "LOGIN_ODBLOK=:LOGIN_ODBLOK WHERE LOGIN=:L"),
                    {{QStringLiteral("DATA_ODBLOK"), fb::Value(QDate::currentDate())},
                     {QStringLiteral("LOGIN_ODBLOK"), fb::Value(byUser)},
                     {QStringLiteral("L"), fb::Value(login)}});
        fb::execute(*db_, tr,
                    QStringLiteral("INSERT INTO LOGINY (LOG_WIN, LOGIN, DATA_WPISU, KOMENTARZ, NAZWA_KOMP) "
                                   "VALUES (:W, :L, CURRENT_TIMESTAMP, :K, :C)"),
                    {{QStringLiteral("W"), fb::Value(byUser)},
                     {QStringLiteral("L"), fb::Value(login)},
                     {QStringLiteral("K"), fb::Value(QStringLiteral("Odblokowanie konta przez ") + byUser)},
                     {QStringLiteral("C"), fb::Value(computer.trimmed().left(16).trimmed())}});
        done = true;
    });
    return done;
}

QString LoginHistory::RowCondition() {
    return QStringLiteral("UPPER(LOG_WIN) STARTING WITH :D4 AND DATA_WPISU=:D3");
}

bool LoginHistory::Delete(const QString& condition, QDate d1, QDate d2, const QDateTime& d3,
                          const QString& d4, qint64* deleted) {
    const QString typed = condition.trimmed().toUpper();
    if (typed.isEmpty() || !db_ || refused(typed)) return false;
    const QString sql = QStringLiteral("Delete from LOGINY Where (") + typed + QStringLiteral("\n)");
    core::LogLongText(dm_, kOperation, sql);
    fb::Params params;
    if (typed.contains(QStringLiteral(":D1"))) params.append({QStringLiteral("D1"), fb::Value(d1)});
    if (typed.contains(QStringLiteral(":D2"))) params.append({QStringLiteral("D2"), fb::Value(d2)});
    if (typed.contains(QStringLiteral(":D3"))) params.append({QStringLiteral("D3"), fb::Value(d3)});
    if (typed.contains(QStringLiteral(":D4")))
        params.append({QStringLiteral("D4"), fb::Value(d4.trimmed().toUpper())});
    list_.close();
    const fb::Outcome done = fb::tryInOwnTransaction(*db_, [&](fb::Transaction& tr) {
        const qint64 n = fb::execute(*db_, tr, sql, params);
        if (deleted) *deleted = n;
    });
    error_ = done.error;
    return done.ok;
}

} // namespace admin
