#pragma once
// A working database with the writer and the operator's temporary database,
// for the user-defined SQL reports.

#include "core/tempdb/dBazaFBTemp.h"
#include "sqlreports/Definitions.h"
#include "tests/support/writer/WriterFixture.h"

#include <memory>

namespace sqlreportstest {

class SqlReportsTest : public writertest::WriterTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Inserts a definition of a kind; answers its key.
    int addDefinition(const QString& kind, int lp, const QString& title, const QString& sql,
                      const QString& rights = {});
    // Sets one column of a definition.
    void setColumn(int key, const QString& column, const QString& value);
    schema::TdmBazaFBTemp& temp() { return *temp_; }
    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
};

// Rows of a statement as "A|B|C" texts, trimmed.
QStringList rowsOf(data::DataSet& ds);

} // namespace sqlreportstest
