#pragma once
// Small helpers of the dataset and dialog tests.

#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDialog>
#include <QPushButton>

namespace datatest {

// Every row of a statement as "cell|cell|...": null as "null", decimals as
// money text, dates as "dd.MM", other values trimmed. Read in a transaction of
// its own, so rows committed by the code under test are seen.
inline QStringList queryRows(fb::Database& db, const QString& sql) {
    QStringList out;
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    q.setSql(sql);
    for (q.open(); !q.eof(); q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const fb::Value& v = q.field(i);
            if (v.isNull())
                cells << QStringLiteral("null");
            else if (v.type() == fb::Value::Type::Decimal)
                cells << v.toMoney().toString();
            else if (v.type() == fb::Value::Type::Date)
                cells << v.toDate().toString(QStringLiteral("dd.MM"));
            else
                cells << v.toString().trimmed();
        }
        out << cells.join(u'|');
    }
    q.close();
    tr.end();
    return out;
}

// An in-memory table KOD (integer), NAZWA (text), KWOTA (numeric(12,2)), DATA (date), filled with the rows.
struct MemRow {
    qint64 kod;
    QString nazwa;
    QString kwota;
    QDate data;
};
inline void fillMemory(data::DataSet& ds, const std::vector<MemRow>& rows) {
    ds.close();
    ds.clearFieldDefs();
    ds.addFieldDef(QStringLiteral("KOD"), data::FieldKind::Integer);
    ds.addFieldDef(QStringLiteral("NAZWA"), data::FieldKind::String, 40);
    ds.addFieldDef(QStringLiteral("KWOTA"), data::FieldKind::Fixed, 0, 2);
    ds.addFieldDef(QStringLiteral("DATA"), data::FieldKind::Date);
    ds.open();
    for (const MemRow& r : rows) {
        ds.append();
        ds.setValue(QStringLiteral("KOD"), r.kod);
        ds.setValue(QStringLiteral("NAZWA"), r.nazwa);
        ds.setValue(QStringLiteral("KWOTA"), r.kwota.isEmpty() ? fb::Value() : fb::Value(r.kwota));
        ds.setValue(QStringLiteral("DATA"), r.data.isValid() ? fb::Value(r.data) : fb::Value());
        ds.post();
    }
    ds.first();
}

// The values of one field over every row, in order (the cursor ends after the last row).
inline QStringList column(data::DataSet& ds, const QString& field) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(field).toString();
    return out;
}

// Presses a dialog's button (found by its object name) as the user would,
// and answers the dialog's result, for scripts of the scripted interaction.
inline int press(QDialog& d, const char* objectName) {
    auto* b = d.findChild<QPushButton*>(QString::fromLatin1(objectName));
    if (!b) {
        ADD_FAILURE() << "no button " << objectName << " in " << d.objectName().toStdString();
        return QDialog::Rejected;
    }
    b->click();
    return d.result();
}

} // namespace datatest
