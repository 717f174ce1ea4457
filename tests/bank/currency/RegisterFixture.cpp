/*
 * Builds the register under test and turns what a command left behind into short strings that
 * tests can compare. SetUp creates the CurrencyRegister on the base fixture's data and selects the
 * currency account. The listed and lines helpers reopen and read that register's entry list, while
 * paid queries the ZAPLATY table directly. The register object must be released before the base
 * fixture is torn down.
 */
#include "tests/bank/currency/RegisterFixture.h"

#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"

namespace banktest {

using testsupport::money;

void CurrencyRegisterTest::SetUp() {
    CurrencyEntryTest::SetUp();
    // A fatal failure in the base SetUp leaves only that call, so without this check the steps
    // below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    exec(QStringLiteral("UPDATE REJESTRY SET TYP='KW' WHERE REJ=%1").arg(kRegister));
    core::g().UserLogin = QStringLiteral("jan");
    register_ = std::make_unique<bank::CurrencyRegister>(dm(), zapis());
    ASSERT_TRUE(reg().SelectRegister(currencyAccount()));
}

void CurrencyRegisterTest::TearDown() {
    register_.reset();
    CurrencyEntryTest::TearDown();
}

// The entry is taken by value: the package number is read from the local copy after the save, and
// the caller's entry stays unchanged.
int CurrencyRegisterTest::saved(bank::CurrencyEntry e) {
    EXPECT_EQ(save(e).outcome, bank::SaveOutcome::Saved);
    return e.record.NR_PACZKI;
}

bank::BankRow CurrencyRegisterTest::listed(int package) {
    reg().OpenEntries();
    data::DataSet& ds = reg().entries();
    // The list has just been reopened, so a fresh save can be found here. A failed locate is
    // non-fatal, and the function still returns a row.
    EXPECT_TRUE(ds.locate(QStringLiteral("NR_PACZKI"), {fb::Value(package)})) << package;
    return bank::RowFromRecord(ds);
}

QStringList CurrencyRegisterTest::lines() {
    reg().OpenEntries();
    data::DataSet& ds = reg().entries();
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << QStringLiteral("%1:%2")
                   .arg(ds.value(QStringLiteral("NR_PACZKI")).toInt())
                   .arg(ds.value(QStringLiteral("LP")).toInt());
    return out;
}

QStringList CurrencyRegisterTest::paid() {
    return rows(
        QStringLiteral("SELECT NUMFAK, SUM(ZAPLATA), SUM(ZAPLATA_WALUTA) FROM ZAPLATY GROUP BY NUMFAK"),
        [](const fb::Query& q) {
            return q.field(0).toString().trimmed() + u' ' + money(q.field(1)) + u' ' + money(q.field(2));
        });
}

QStringList CurrencyRegisterTest::months() {
    QStringList out;
    for (const char* account : {"131-1", "132-EUR", "201-7", "202-7", "149", "150"})
        out << QString::fromLatin1(account) + u'=' + month(QString::fromLatin1(account));
    return out;
}

void CurrencyRegisterTest::payoutOfThree() {
    invoice(1, "FZ/1", 2, 10, "1000", "4.00");
    invoice(1, "KZ/1", 2, 20, "-200", "4.10");
    invoice(1, "KZ/2", 2, 21, "-100", "4.10");
}

void CurrencyRegisterTest::addRegister(int number, const QString& account, const char* type,
                                       const char* operators) {
    insert(QStringLiteral("REJESTRY"), {{QStringLiteral("REJ"), number},
                                        {QStringLiteral("NAZWA"), QStringLiteral("Rachunek %1").arg(number)},
                                        {QStringLiteral("TYP"), type},
                                        {QStringLiteral("OPERATOR"), operators},
                                        {QStringLiteral("KONTO"), ledgerAccount()},
                                        {QStringLiteral("KONTO_WAL"), account},
                                        {QStringLiteral("SYM_WAL"), "EUR"}});
}

} // namespace banktest
