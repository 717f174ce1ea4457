#pragma once
// The update and delete triggers that write a table's changes to LOG_TBL.

#include <QList>
#include <QString>
#include <QStringList>

namespace core {

// A column of the table as the catalogue describes it.
struct LoggedColumn {
    QString name;
    int fieldType = 0;  // RDB$FIELD_TYPE
    int subType = 0;    // RDB$FIELD_SUB_TYPE
    int charLength = 0; // RDB$CHARACTER_LENGTH of text columns
};
// Widths of LOG_TBL's text columns: logged values are cut to them.
struct LogTableWidths {
    int table = 20, keyField = 25, key = 25, field = 20, value = 200;
};
// The script those triggers are made from, for the given columns.
// chosen: the columns the administrator ticked (only those are followed,
// and fewer names are skipped); empty follows every column of the table.
QString ChangeLogTriggersScript(const QString& table, const QString& keyColumn,
                                const QList<LoggedColumn>& columns, bool ledgerTable,
                                const LogTableWidths& widths, const QStringList& chosen = {});

} // namespace core
