/*
 * Prepares a working database that keeps cost accruals and lets the tests enter, split and carry
 * items through the ledger's own functions, so that they start from rows the program itself would
 * write. An item is entered first, and the number it gets is what splits and row lookups refer to.
 * The items live in the database and not in the fixture, so a test can also change or read them by
 * plain SQL. Messages and prepared answers pass through the shared scripted interaction.
 */
#include "tests/ledger/accruals/AccrualsFixture.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/VatRegisterProcedures.h"
#include "tests/support/DataTestSupport.h"

#include <gtest/gtest.h>

namespace ledgertest {

void AccrualsTest::SetUp() {
    LedgerTest::SetUp();
    core::clearProfileOverrides();
    // The option is set before the definitions are loaded, as the tables and the procedure are to
    // be made for a database with accruals. The tables precede the procedure script, since
    // Firebird compiles a procedure when it is created and needs the tables it names.
    core::setProfileOption(QStringLiteral("UsesCostAccruals"), true);
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("RMK_KOSZTY"));
    start.EnsureTable(dm(), QStringLiteral("RMK_DKOSZTY"));
    dm().RunScript(server::vatreg::P_PRZENIESRMK(server::ProcContext::current(QString())));
    // A message here means that the setup failed. A fatal failure in SetUp keeps the test body
    // from running.
    ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    ui().clear();
}

void AccrualsTest::TearDown() {
    core::clearProfileOverrides();
    LedgerTest::TearDown();
}

fb::Database& AccrualsTest::db() {
    return dm().IBDatabaseZORV();
}

int AccrualsTest::enter(const QString& period, const QDate& first, const QDate& last, qint64 valueCents,
                        qint64 presentCents, int method, const QString& number) {
    ledger::accruals::ItemEntry e;
    e.documentDate = first;
    e.number = number;
    e.first = first;
    e.last = last;
    e.value = core::Money::fromCents(valueCents);
    e.present = core::Money::fromCents(presentCents);
    e.account = QStringLiteral("640");
    e.side = QStringLiteral("MA");
    e.pk = QStringLiteral("PK/RMK/") + number;
    e.remarks = QStringLiteral("ubezpieczenie");
    e.method = method;
    const int package = ledger::accruals::SaveItem(dm(), e, period);
    // EXPECT is used because ASSERT cannot return from a function with a result. After a refused
    // save the test goes on with a number that is not positive.
    EXPECT_GT(package, 0) << ui().messages().join(u'\n').toStdString();
    return package;
}

void AccrualsTest::addSplit(int package, const QString& account, const QString& side,
                            const core::Decimal& percent) {
    ledger::accruals::SplitEntry s;
    s.package = package;
    s.account = account;
    s.side = side;
    s.percent = percent;
    ASSERT_TRUE(ledger::accruals::SaveSplit(db(), s));
}

void AccrualsTest::carry(const QString& period) {
    // The answer must be waiting before the call, which asks its question while it runs.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(ledger::accruals::CarryForward(db(), period)) << ui().messages().join(u'\n').toStdString();
}

ledger::accruals::ItemRow AccrualsTest::row(int package, const QString& period) {
    const auto r =
        fb::readRow(db(),
                    QStringLiteral("SELECT KLUCZ, TYP, METODA_UM FROM RMK_KOSZTY WHERE NR_PACZKI = :P AND "
                                   "ROKMC = :R"),
                    {{QStringLiteral("P"), package}, {QStringLiteral("R"), period}});
    ledger::accruals::ItemRow out;
    // With no row in that month the caller gets a default ItemRow, and no failure is reported
    // here.
    if (!r) return out;
    out.key = static_cast<int>(r->at(0).toInt());
    out.package = package;
    out.type = static_cast<int>(r->at(1).toInt());
    out.method = static_cast<int>(r->at(2).toInt());
    out.period = period;
    return out;
}

QStringList AccrualsTest::rows(const QString& sql) {
    return datatest::queryRows(db(), sql);
}

} // namespace ledgertest
