#pragma once
// Automatic-posting rules and source lines written into a working database
// in May of the template's year, and the lines a run wrote.

#include "ledger/automat/AutomatRules.h"
#include "ledger/dAutoKsiegowanie.h"
#include "tests/ledger/posting/PostingFixture.h"

namespace ledgertest {

class AutomatTest : public PostingTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A rule: "SKAD CO PROCENT DOKAD STRONA" separated by blanks.
    static ledger::automat::Rule rule(const QString& text);
    // Stored straight, without the window's checks.
    void addRule(const ledger::automat::RuleOwner& owner, const QString& text);
    void addGlobalRule(const QString& id, const QString& text);
    // A source line of May: amounts in cents.
    void source(int reg, const QString& account, qint64 debit, qint64 credit);
    // The run's lines of a register: "KONTO|WN|MA" in cents as 0.00, by account.
    QStringList written(int reg);
    // "KONTO|WN|MA|NR_DOWODU|DATA (dd.MM)|NR_PACZKI|SYMBOL_DOK" of every line of kind 8 of a register.
    QStringList writtenDetail(int reg);
    // Runs through the posting module with the registers the choice answers.
    ledger::automat::RunOutcome run(const ledger::TdmAutoKsiegowanie::RunRequest& request,
                                    const QList<int>& registers, int resultRegister);
    ledger::TdmAutoKsiegowanie::RunRequest request(const QString& automatId = QString());
    QDate may(int day) const;
};

} // namespace ledgertest
