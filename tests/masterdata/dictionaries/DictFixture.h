#pragma once
// A test database for the dictionary windows: the template with the
// minimum-stock table and the web-shop permission tables made by the
// structure check under their options, the master-data module, and a
// contractor or two.

#include "tests/support/masterdata/MasterDataFixture.h"

namespace dicttest {

class DictTest : public mdtest::MasterDataTest {
protected:
    QString templatePath() override;
    void SetUp() override;
    void TearDown() override;
    // The values of one column over the rows of a statement, as text.
    QStringList column(const QString& sql);
};

// The options under which the fixture's database was built.
void dictionaryOptions();

} // namespace dicttest
