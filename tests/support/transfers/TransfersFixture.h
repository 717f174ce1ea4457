#pragma once
// A copy of the template database (which holds every procedure of the
// transfer and currency groups) with helpers to write settlement rows and
// run procedures with bound parameters.

#include "tests/support/settlements/SettlementsFixture.h"

namespace testsupport {

class TransfersTest : public SettlementsTest {
protected:
    // The template already holds the procedures: nothing is re-created, so
    // the settlements' own set-up is skipped on purpose.
    void SetUp() override {
        DbTest::SetUp(); // NOLINT(bugprone-parent-virtual-call)
    }

    // One current settlement row of contractor kod on side robr.
    void item(int kod, int robr, const QString& numfak, const QDate& invoiceDate, const char* value,
              const char* paid, Columns extra = {});
    // Runs one statement with bound parameters and commits.
    void call(const QString& sql, const Columns& params = {});
    // Sets a GLOBAL integer setting of section "FK".
    void fkSetting(const QString& name, const fb::Value& value);
};

} // namespace testsupport
