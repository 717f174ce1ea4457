/*
 * Gives the import tests their surroundings on top of the writer database: a program folder inside
 * the working folder, copies of the data files, and selects returned as plain text. A test copies
 * its files, runs an import and compares the result of rows. The previous program folder is kept
 * in SetUp and put back in TearDown, since that setting is shared by the whole process.
 */
#include "tests/vat/imports/ImportFixture.h"

#include "core/params/Param.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vattest {

void ImportTest::SetUp() {
    WriterTest::SetUp();
    if (HasFatalFailure()) return;
    oldProgramDir_ = core::ParamStore().ProgramDir();
    core::ParamStore().SetProgramDir(folder());
}

void ImportTest::TearDown() {
    core::ParamStore().SetProgramDir(oldProgramDir_);
    WriterTest::TearDown();
}

QString ImportTest::march() {
    return writertest::year() + QStringLiteral(".03");
}

QString ImportTest::copyData(const QString& name, const QString& as) {
    const QString target = QDir(folder()).filePath(as.isEmpty() ? name : as);
    QFile in(QStringLiteral(ZORV_VAT_IMPORT_DATA_DIR "/") + name);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name.toStdString();
    QByteArray data = in.readAll();
    // A workbook is a zip archive, and replacing bytes of different length would damage it, so
    // only text files follow the template's year.
    if (!name.endsWith(QLatin1String(".xlsx"))) data.replace("{YYYY}", writertest::year().toLatin1());
    QFile out(target);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
    return target;
}

QStringList ImportTest::rows(const QString& sql) {
    QStringList out;
    // A new transaction for each call, so the select sees what the import has committed.
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(sql);
    for (q.open(); !q.eof(); q.next()) {
        QStringList cols;
        for (int i = 0; i < q.fieldCount(); ++i)
            cols << q.field(i).toString();
        out << cols.join(u'|');
    }
    q.close();
    tr.commit();
    return out;
}

void ImportTest::closeMonth(const QString& period) {
    // Works whether or not the month already has a row, so a test may close it at any point.
    exec(QStringLiteral("UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1) MATCHING (ROKMC)")
             .arg(period));
}

} // namespace vattest
