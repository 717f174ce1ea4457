#pragma once
// Invoices of March of the template's year with ledger lines as invoice
// entry writes them (invoice number, date, contractor, register position,
// TYP_FK "1"), their monthly balances kept in step.

#include "core/menu/MenuWindows.h"
#include "tests/registers/removal/RemovalFixture.h"

namespace regtest {

class DecreeTest : public RemovalTest {
protected:
    // Windows opened by name are the registered ones, whatever an earlier test put in place.
    void SetUp() override {
        RemovalTest::SetUp();
        core::ResetMenuWindows();
    }
    // A ledger line of an invoice; its amounts are added to the month's balance too.
    void fkLine(int package, int reg, int lp, const QString& konto, qint64 wnCents, qint64 maCents,
                const QString& number, int kod = 1) {
        insert(fk(), {{"ROKMC", period()},
                      {"REJ", reg},
                      {"LP_REJ", lp},
                      {"KONTO", konto},
                      {"KWOTA_WN", core::Money::fromCents(wnCents)},
                      {"KWOTA_MA", core::Money::fromCents(maCents)},
                      {"NUMFAK", number},
                      {"NR_PACZKI", package},
                      {"KOD", kod},
                      {"DATA", day(12)},
                      {"DATA_FAKTURY", day(10)},
                      {"DATA_WPLYWU", day(12)},
                      {"TYP_FK", QStringLiteral("1")}});
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("EXECUTE PROCEDURE P_AKTUFKMIES") + year +
                        QStringLiteral("(:K, :R, 1, :WN, :MA, 1)"),
                    {{QStringLiteral("K"), konto},
                     {QStringLiteral("R"), period()},
                     {QStringLiteral("WN"), core::Money::fromCents(wnCents)},
                     {QStringLiteral("MA"), core::Money::fromCents(maCents)}});
    }
    // A purchase invoice in register 5 with three balanced lines 401, 221 and 202-1.
    void balancedPurchase(int package, const QString& number, int kod = 1, const Columns& extra = {}) {
        Columns c = extra;
        c.emplace_back("KOD", kod);
        doc(QStringLiteral("REJZAK"), package, 5, package % 100, number, c);
        fkLine(package, 5, package % 100, QStringLiteral("401"), 10000, 0, number, kod);
        fkLine(package, 5, package % 100, QStringLiteral("221"), 2300, 0, number, kod);
        fkLine(package, 5, package % 100, QStringLiteral("202-1"), 0, 12300, number, kod);
    }
};

} // namespace regtest
