/*
 * Gives each contractor test a writer module, administrator rights and a reset list state, and
 * deletes a list window left open before that writer goes away. The static helpers only read a
 * data set: codes walks the rows and returns to where it stood, and current gives 0 when there is
 * no current row.
 */
#include "tests/masterdata/contractors/ContractorListFixture.h"

#include "core/writer/dZapis.h"
#include "masterdata/ContractorList.h"
#include "masterdata/windows/fKontrahent.h"

namespace cltest {

void ContractorListTest::SetUp() {
    MasterDataTest::SetUp();
    writer_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(writer_.get());
    core::g().IsAdministrator = true;
    masterdata::ContractorList() = {};
}

void ContractorListTest::TearDown() {
    if (masterdata::TfmKontrahent* w = masterdata::TfmKontrahent::instance()) delete w;
    // The global pointer is cleared before the writer it points to is destroyed.
    core::setDmZapis(nullptr);
    writer_.reset();
    MasterDataTest::TearDown();
}

masterdata::TfmKontrahent& ContractorListTest::openList(const QString& value, const QString& field,
                                                        const QString& mode) {
    return *masterdata::TfmKontrahent::Pokaz(value, field, mode);
}

QList<int> ContractorListTest::codes(data::DataSet& ds) {
    QList<int> out;
    const int at = ds.recNo();
    for (ds.first(); !ds.eof(); ds.next())
        out << int(ds.value(QStringLiteral("KOD")).toInt());
    if (at >= 0) ds.moveTo(at);
    return out;
}

int ContractorListTest::current(data::DataSet& ds) {
    return ds.recNo() < 0 ? 0 : int(ds.value(QStringLiteral("KOD")).toInt());
}

} // namespace cltest
