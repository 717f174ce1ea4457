#pragma once
// The master-data fixture with the writer module, an administrator, and a
// contractor list window that is closed after each test.

#include "core/writer/dZapis.h"
#include "tests/support/masterdata/MasterDataFixture.h"

#include <memory>

namespace masterdata {
class TfmKontrahent;
}

namespace cltest {

class ContractorListTest : public mdtest::MasterDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The list window opened as the main menu opens it.
    masterdata::TfmKontrahent& openList(const QString& value = {}, const QString& field = {},
                                        const QString& mode = QStringLiteral("1"));
    // The codes of the list's rows, in order.
    static QList<int> codes(data::DataSet& ds);
    // The code of the row the list stands on.
    static int current(data::DataSet& ds);
    core::TdmZapis& writer() { return *writer_; }

    std::unique_ptr<core::TdmZapis> writer_;
};

} // namespace cltest
