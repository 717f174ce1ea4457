#pragma once
// Pieces of the statements that manage server accounts (DDL takes no
// parameters, so the texts are quoted here and nowhere else).

#include <QString>

namespace fb {
class Database;
}

namespace core {

// Runs one statement in a transaction of its own and commits it.
void RunServerAccountStatement(fb::Database& db, const QString& sql);
// A text as an SQL string literal.
QString ServerAccountLiteral(const QString& text);
// An account name as a quoted identifier; only plain names are accepted, so
// that a name can never change what the statement does. Throws fb::Error.
QString ServerAccountIdentifier(const QString& login);
// " FIRSTNAME '..' MIDDLENAME '..' LASTNAME '..'", without Polish letters.
QString ServerAccountNameClauses(const QString& first, const QString& middle, const QString& last);

} // namespace core
