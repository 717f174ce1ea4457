#pragma once
// A test database with the ledger datasets and the master-data module, an
// operator's identity and an active month.

#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "masterdata/dFBKartoteki.h"
#include "tests/support/TestDb.h"

#include <memory>

namespace paramstest {

class ParamsTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs an operator in without the login window: his id, login and administrator flag.
    void actAs(int userId, const QString& login, bool administrator);
    // A new parameter store over the same folder and a cold parameter cache, as after a restart.
    void restart();
    void addRegister(int rej, const QString& name, const QString& mozeBlok);
    // The stored row of a parameter: its text, integer or float column by the kind.
    fb::Value stored(const QString& location, const QString& section, const QString& name,
                     const char* column);
    int count(const QString& sql) { return static_cast<int>(scalar(sql).toInt()); }

    std::unique_ptr<core::TdmFBDane> dane_;
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

} // namespace paramstest
