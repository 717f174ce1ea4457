/*
 * Writes invoices and payees into the test database, runs the proposal computation with its
 * question already answered, and turns the result tables into strings that tests can compare. A
 * test first enters payees and invoices, then calls compute(), then reads proposals() or titles().
 * The session number decides whose rows are computed, so a test that switches it has to switch
 * back before it works on the first login's rows again.
 */
#pragma once
// Purchase invoices in ZAPLATY for proposals, and the login's proposals and
// waiting invoices read back as text.

#include "core/globals/Globals.h"
#include "tests/transfers/TransferModuleFixture.h"

#include <algorithm>
#include <optional>

namespace testsupport {

// The chooser hooks are static and outlive a test, while the lambdas put there capture the test's
// locals or the fixture itself. TearDown clears them so that no later test calls into an object
// that is gone.
class ProposalTest : public TransferModuleTest {
protected:
    void TearDown() override {
        transfers::TdmPrzelewy::RegisterChooser() = nullptr;
        transfers::TdmPrzelewy::InvoiceChooser() = nullptr;
        TransferModuleTest::TearDown();
    }

    // A purchase invoice of the contractor due on due, with a payment row when paid is given.
    void invoice(int kod, const QString& numfak, const QDate& due, const char* value,
                 const char* paid = nullptr, const Values& extra = {}) {
        // Entries in extra replace a default of the same name or are added. They end up on the
        // payment row as well, so an NPRZEL given there marks both rows. The key columns written
        // below must not be given in extra, since p takes v's entries without checking for
        // duplicates.
        Values v{{QStringLiteral("TERM_ZAPL"), due},
                 {QStringLiteral("DATA_WPLYWU"), due.addDays(-14)},
                 {QStringLiteral("REJ"), 1},
                 {QStringLiteral("WSK_ARCH"), 0}};
        for (const auto& entry : extra) {
            const auto& name = entry.first;
            const auto& value = entry.second;
            auto same = std::find_if(v.begin(), v.end(), [&](const auto& c) { return c.first == name; });
            if (same != v.end())
                same->second = value;
            else
                v.emplace_back(name, value);
        }
        settlement(kod, 1, numfak, due.addDays(-14), value, v);
        if (paid) {
            // A payment is a row of its own with the invoice's key, WARTOSC 0 and the paid amount
            // in ZAPLATA. What is left to pay is the sum over both rows.
            Values p{{QStringLiteral("KOD"), kod},
                     {QStringLiteral("ROBR"), 1},
                     {QStringLiteral("NUMFAK"), numfak},
                     {QStringLiteral("DATA_FAKTURY"), due.addDays(-14)},
                     {QStringLiteral("WARTOSC"), amount("0")},
                     {QStringLiteral("ZAPLATA"), amount(paid)}};
            p.insert(p.end(), v.begin(), v.end());
            insert(QStringLiteral("ZAPLATY"), p);
        }
    }
    // A payee with its account.
    void payee(int kod, const QString& name, const QString& account) {
        contractor(kod, name);
        insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), kod},
                                         {QStringLiteral("NAZWA"), name},
                                         {QStringLiteral("ADRES"), QStringLiteral("00-001 Miasto")},
                                         {QStringLiteral("KONTO"), account}});
    }
    // Runs the computation answering the register question with the first button.
    bool compute(int item, const QDate& first, const QDate& second = {}) {
        ui().answerChoice(0);
        const auto r =
            transfers::TdmPrzelewy::ProposalRangeOf(item, first, second.isValid() ? second : first);
        return przelewy().ComputeProposals(r.method, r.from, r.to);
    }
    // The login's proposals as "KOD|amount to pay|KWOTA|WYBOR".
    QStringList proposals(int login = 1) {
        return rows(
            QStringLiteral("select KOD, cast(DO_ZAPLATY as numeric(15,2)), cast(KWOTA as numeric(15,2)), "
                           "WYBOR from TEMP_FAPRZEL3 where KOMPUTER=%1 order by KOD, KLUCZ")
                .arg(login));
    }
    QStringList titles() {
        return rows(QStringLiteral("select TYTULEM1, TYTULEM2, TYTULEM3, TYTULEM4 from TEMP_FAPRZEL3 "
                                   "where KOMPUTER=1 order by KOD"));
    }
    void login(int number) { core::g().SessionNumber = number; }
};

} // namespace testsupport
