/*
 * Builds a template database with the accounting procedures for the current year and lets tests
 * call them with {Y} standing for that year. Select results come back as text, so tests compare
 * plain strings whatever the column type.
 */
#include "tests/support/procs/ProcFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "server/stage/ProceduresFk.h"

#include <QDate>
#include <QFile>

namespace accprocs {

QString templateYear() {
    return QString::number(QDate::currentDate().year());
}

namespace {
void buildProcedureTemplate(const QString& path) {
    testsupport::buildFromTemplate(
        path, [](core::TdmBazaFB& dm) { server::CreateProceduresFk(dm, templateYear()); });
}
} // namespace

QString text(const fb::Value& v) {
    if (v.isNull()) return QStringLiteral("<null>");
    QString s = v.toString();
    // Decimals of any scale are shown with two places at least: 100.0000 as 100.00.
    if (v.type() == fb::Value::Type::Decimal && s.contains(u'.')) {
        // The length from the point on counts the point itself, so 3 means two decimals: 12.5000
        // is cut to 12.50, while 12.345 stays as it is. A single decimal is then padded, 0.5 to
        // 0.50.
        while (s.size() - s.indexOf(u'.') > 3 && s.endsWith(u'0'))
            s.chop(1);
        if (s.size() - s.indexOf(u'.') == 2) s += u'0';
    }
    return s;
}

QString procedureTemplate() {
    return testsupport::databaseBuiltOnce(QStringLiteral("accounting_procs.fdb"), buildProcedureTemplate);
}

QString ProcTest::templatePath() {
    return procedureTemplate();
}

void ProcTest::SetUp() {
    DbTest::SetUp();
    year = templateYear();
}

QList<Row> ProcTest::rows(const QString& sql) {
    QList<Row> out;
    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(y(sql));
    for (q.open(); !q.eof(); q.next()) {
        Row r;
        // Keys are in upper case; when two columns share a name, the later one replaces the
        // earlier.
        for (int i = 0; i < q.fieldCount(); ++i)
            r.insert(q.fieldInfo(i).name.toUpper(), text(q.field(i)));
        out << r;
    }
    q.close();
    q.unprepare();
    // Committed even after a select, so what a selected procedure wrote is kept.
    tr.commit();
    return out;
}

Row ProcTest::row(const QString& sql) {
    const QList<Row> all = rows(sql);
    return all.isEmpty() ? Row() : all.first();
}

void ProcTest::run(const QString& sql) {
    exec(y(sql));
}

} // namespace accprocs
