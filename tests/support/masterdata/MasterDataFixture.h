#pragma once
// A test database with the master-data module and a few contractors,
// registers and warehouses.

#include "core/globals/Globals.h"
#include "masterdata/dFBKartoteki.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/TestDb.h"

#include <QDialog>
#include <QPushButton>

namespace mdtest {

class MasterDataTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    masterdata::TdmFBKartoteki& md() { return *md_; }

    // KOD, NAZWA_SKR, NAZWA, NIP, NIEAKTYWNY, STATUS
    void addContractor(int kod, const QString& shortName, const QString& name, const QString& nip = {},
                       int inactive = 0, int status = 0);
    void addRegister(int rej, const QString& name, const QString& typ, const QString& uprawnieni = {},
                     int inactive = 0);
    void addWarehouse(const QString& code, const QString& name, const QString& wsk,
                      const QString& uprawnieni = {}, int inactive = 0);
    QString text(const QString& sql) { return scalar(sql).toString(); }
    // The read-write transactions of the test's attachment open now, besides
    // the one that counts them.
    int writingTransactions();

    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

using datatest::press;

} // namespace mdtest
