#pragma once
// Repair and diagnostic statements the administrator defines (RAPDOWOLNY
// rows of type "X9"), run on demand with a period or register put in.

#include "platform/data/OwnedList.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace admin {

// The period answer put for ":PROKMC": four digits, a point and one or two
// digits, padded with blanks to seven characters; nothing for any other
// answer (so that an answer cannot add to the statement).
std::optional<QString> PeriodForScript(const QString& answer);
// The first occurrence of placeholder replaced by value.
QString PutFirst(const QString& text, const QString& placeholder, const QString& value);
// The register number put for ":PREJ", padded with blanks to five characters.
QString RegisterForScript(qint64 reg);
// Whether the text is a list to show rather than a script to run.
bool IsListStatement(const QString& text);
// A script's text as the stepwise runner takes it: ending in "#".
QString AsStepwiseScript(const QString& text);

class RepairScripts {
public:
    explicit RepairScripts(core::TdmBazaFB& dm);

    // Klucz, TYTUL and the first 100 characters of TRESC of the "X9" rows.
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Reloads the list, positioned on key when it is there.
    void Load(qint64 key = 0);
    // The whole statement of a row.
    QString Statement(qint64 key);
    // Each in a transaction of its own; the server's error reaches the caller.
    qint64 Add(const QString& title, const QString& text);
    void Change(qint64 key, const QString& title, const QString& text);
    void Remove(qint64 key);

private:
    core::TdmBazaFB& dm_;
    data::OwnedList list_;
};

} // namespace admin
