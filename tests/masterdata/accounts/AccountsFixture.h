#pragma once
// A master-data database whose chart of accounts exists for this year and
// the year before, with the ledger module's chart dataset, for the chart,
// edit, search and check of accounts.

#include "core/writer/dFBDane.h"
#include "tests/support/masterdata/MasterDataFixture.h"

#include <memory>

namespace accounttest {

class AccountsTest : public mdtest::MasterDataTest {
protected:
    QString templatePath() override;
    void SetUp() override;
    void TearDown() override;

    core::TdmFBDane& dane() { return *dane_; }
    // An account of the chart of the given year (this year when 0).
    void account(const QString& konto, const QString& nazwa, const QString& typ = QStringLiteral("A"),
                 const QString& synt = {}, int year = 0);
    // The row of an account, by column, "" when the account is missing.
    QString column(const QString& konto, const QString& col, int year = 0);
    int accountCount(int year = 0);
    // Account templates (SZABLONY).
    void accountTemplate(const QString& prefix, const QString& tmpl);
    // The server's account rules answering for settlement accounts as given:
    // a prefix, the kind (JEST), code position, code width and pattern.
    struct Rule {
        const char* prefix;
        int jest;
        int pkwk;
        int szer;
        const char* pattern;
    };
    void accountRules(const QList<Rule>& rules);

    int year = 0;
    std::unique_ptr<core::TdmFBDane> dane_;
};

} // namespace accounttest
