#pragma once
// Named sets of chosen values (contractor codes, groups...) kept in
// RAPDOWOLNY under a type ("YK" contractors, "YG" groups), so that a choice
// made once can be marked again.

#include <QString>
#include <QStringList>

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace core {

// The saved sets of one type: save (overwriting a set of the same name in
// any case) and read back. Save answers false when the server refused it.
bool SaveChoiceSet(const QString& type, const QString& name, const QStringList& values);
QStringList LoadChoiceSet(const QString& type, const QString& name);
// Opens the sets of one type (TYTUL, KLUCZ, TRESC by title) in the given
// transaction, for the record picker.
void OpenChoiceSets(data::DataSet& ds, fb::Transaction& tr, const QString& type);
// The same in the list's own transaction; the server's refusal is thrown.
void OpenChoiceSets(data::OwnedList& sets, const QString& type);
// Deletes the set of that key; a refusal passes as fb::Error.
void DeleteChoiceSet(fb::Database& db, qint64 key);

} // namespace core
