#pragma once
// The login log database ("LBAZA.GDB" in the database folder of the
// configured server): the log of logins (LOGINY) and the blocked accounts
// (BLOKADA) the login keeps, with the unblocking of an account and the
// deletion of old log entries.
//
// The log is reached under the login-log account of the ini file
// ("LBazaUzytkownik", default "LBAZA"; "LBazaHaslo"), as the login writes it;
// no other password is replayed. Typed conditions run as typed (that is the
// feature) after the one check of typed conditions, and go whole to the
// change log of the main database.

#include "platform/data/OwnedList.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace admin {

class LoginHistory {
public:
    explicit LoginHistory(core::TdmBazaFB& dm);
    ~LoginHistory();

    // The log database's name on the configured server.
    static QString LogDatabaseName();
    // Connects; false with the server's text in error() when it cannot.
    bool Connect();
    bool connected() const;
    const QString& error() const { return error_; }

    data::DataSet& dataSet() { return list_.dataSet(); }
    // "Historia logowań" (LOGINY by time) or "Zablokowane konta" (BLOKADA by
    // login), narrowed by a typed condition when one is given. A refused
    // condition is shown; a failure leaves the list empty with error() set.
    bool Load(bool blockedAccounts, const QString& condition);

    // Unblocks login and notes who did it (byUser, from computer) in the log,
    // in one transaction; false and nothing written when the account is not
    // blocked. Throws the server's error.
    bool Unblock(const QString& login, const QString& byUser, const QString& computer);

    // The condition of the Delete key: the row's Windows user (bound as :D4)
    // and its time (:D3).
    static QString RowCondition();
    // "Delete from LOGINY Where " + condition, upper-cased, with D1, D2, D3 and
    // D4 bound where the condition names them; the whole statement goes to
    // the change log. False (nothing deleted) when the condition is refused or
    // the server fails; answers the rows deleted through deleted.
    bool Delete(const QString& condition, QDate d1, QDate d2, const QDateTime& d3, const QString& d4,
                qint64* deleted = nullptr);

private:
    core::TdmBazaFB& dm_;
    std::unique_ptr<fb::Database> db_;
    // Declared after the database it reads, so that it ends first.
    data::OwnedList list_;
    QString error_;
};

} // namespace admin
