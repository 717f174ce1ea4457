/*
 * Sets up what the report tests share on top of WriterTest: a fixed user number, a temporary
 * database started in the test's folder, and helpers that write report definitions and read a
 * dataset as text. The fixture owns the temporary database and lends it to the program through a
 * global pointer for the length of one test. Definitions go straight into RAPDOWOLNY by SQL.
 */
#include "tests/sqlreports/SqlReportsFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <gtest/gtest.h>

namespace sqlreportstest {

void SqlReportsTest::SetUp() {
    WriterTest::SetUp();
    core::g().UserId = 1;
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    temp_ = std::make_unique<schema::TdmBazaFBTemp>();
    ASSERT_TRUE(temp_->Start()) << ui().messages().join('\n').toStdString();
    schema::setDmBazaFBTemp(temp_.get());
    ui().clear();
}

void SqlReportsTest::TearDown() {
    // The global pointer is cleared before the object it points to is destroyed, and the base
    // class is torn down last.
    schema::setDmBazaFBTemp(nullptr);
    temp_.reset();
    WriterTest::TearDown();
}

int SqlReportsTest::addDefinition(const QString& kind, int lp, const QString& title, const QString& sql,
                                  const QString& rights) {
    fb::Database& db = dm().IBDatabaseZORV();
    int key = 0;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO RAPDOWOLNY(TYP,LP,TYTUL,TRESC,UPRAWNIENI) "
                                   "VALUES(:TYP,:LP,:TYTUL,:TRESC,:UPR)"),
                    {{QStringLiteral("TYP"), kind},
                     {QStringLiteral("LP"), lp},
                     {QStringLiteral("TYTUL"), title},
                     {QStringLiteral("TRESC"), sql},
                     {QStringLiteral("UPR"), rights.isNull() ? fb::Value() : fb::Value(rights)}});
        // Read in the inserting transaction, which sees its own new row. The highest key is the
        // new one only while keys keep rising.
        const auto row = fb::readRow(db, tr, QStringLiteral("SELECT MAX(KLUCZ) FROM RAPDOWOLNY"));
        key = int(row->at(0).toInt());
    });
    return key;
}

void SqlReportsTest::setColumn(int key, const QString& column, const QString& value) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("UPDATE RAPDOWOLNY SET ") + column + QStringLiteral("=:V WHERE KLUCZ=:K"),
                {{QStringLiteral("V"), value}, {QStringLiteral("K"), key}});
}

QStringList rowsOf(data::DataSet& ds) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells;
        for (int i = 0; i < ds.fieldCount(); ++i)
            cells << ds.value(i).toString().trimmed();
        out << cells.join(u'|');
    }
    // Goes back to the first row, so a caller can read on from the start.
    ds.first();
    return out;
}

} // namespace sqlreportstest
