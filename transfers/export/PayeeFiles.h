#pragma once
// The payees (BENEF) written as a bank's address book of beneficiaries: a
// tab-separated, a comma-separated or a blank-separated layout, chosen by the
// bank code typed. The file is written whole or not at all.

#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace data {
class DataSet;
}

namespace transfers::bankexport {

// One payee as the files read it.
struct PayeeRow {
    QString code; // KOD
    QString name, name2, address, address2;
    QString account; // KONTO as stored
    QString bankName;
    QString nip;
};

enum class PayeeLayout { None, Tab, Comma, Blank };

// The layout of a typed bank code: nothing unless it is a non-empty piece
// of "124"; "4" under the tab option and "1" or "4" write the chosen payees,
// the other codes every payee.
PayeeLayout PayeeLayoutOf(const QString& typed, bool tabSeparated);

// The account forms of a payee's KONTO.
QString PayeeFullAccount(const QString& account);
QString PayeeBankCode(const QString& account);
QString PayeeShortAccount(const QString& account);

// The lines of one payee, without the line end.
QByteArray PayeeTabLine(const PayeeRow& payee, const QString& quote, bool keepPolishLetters);
QByteArray PayeeCommaLine(const PayeeRow& payee, const QString& typed, bool keepPolishLetters);
QByteArray PayeeBlankLine(const PayeeRow& payee, bool keepPolishLetters);

// The GLOBAL settings of the files with their defaults.
QString PayeeFileSetting(const QString& name);
void StorePayeeFileSetting(const QString& name, const QString& value);

// The local path of the file a layout writes: the typed or stored Windows
// text through the workstation's mapping, a relative name in the working
// folder; "2" the VTEL folder's "kartotek.adr", "12", "24", "124" the working
// folder's. Nothing when refused (error says why).
std::optional<QString> PayeeFilePath(const QString& typed, const QString& fileName, QString* error);

struct PayeeFileResult {
    bool ok = false;
    QString path;
    QString error;
    int payees = 0;
};

// Writes the file: the chosen payees (the condition over BENEF's KOD with
// its values bound) or, without a condition, every payee, ordered by KOD.
PayeeFileResult WritePayeeFile(fb::Database& db, const QString& typed, const QString& path,
                               const data::FieldFilter* chosen);

// The payees offered for the choice, in a read-only transaction of their own.
class PayeeChoiceSet {
public:
    explicit PayeeChoiceSet(fb::Database& db);
    data::DataSet& dataSet() { return list_.dataSet(); }
    // False when it failed (shown).
    bool Open();

private:
    data::OwnedList list_;
};

} // namespace transfers::bankexport
