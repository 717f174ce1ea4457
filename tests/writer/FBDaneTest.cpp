/*
 * Checks a ledger data module against a real database. Each test sets core globals or inserts
 * rows, calls the module or appends to one of its datasets, and compares the result with values
 * worked out by hand. The active month and year come from the base fixture, so rows stored under
 * year() and ".03" fall in the active period. Replies to questions are queued before the call that
 * asks them, and the recorded questions are read back afterwards.
 */
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "tests/writer/WriterFixture.h"

#include <gtest/gtest.h>

namespace {

class LedgerDatasets : public writertest::WriterTest {
protected:
    // The base goes first, because it sets the active period before the module is built on the
    // fixture's database.
    void SetUp() override {
        WriterTest::SetUp();
        dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
    }
    // Reverse order of SetUp: the module goes before the base takes down what it was built on.
    void TearDown() override {
        dane_.reset();
        WriterTest::TearDown();
    }
    std::unique_ptr<core::TdmFBDane> dane_;
};

TEST_F(LedgerDatasets, FiscalYearStart) {
    // A fiscal year from July 2023 to June 2024.
    for (int i = 0; i < 12; ++i) {
        const QDate m = QDate(2023, 7, 1).addMonths(i);
        // Rows run from i = 0, July 2023 with NR_MC 1, to i = 11, June 2024 with NR_MC 12;
        // February 2024 gets NR_MC 8. ROK_OBRACH is 2024 on all of them.
        exec(QStringLiteral("INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (%1, %2, 2024, %3)")
                 .arg(m.year())
                 .arg(m.month())
                 .arg(i + 1));
    }
    // ActiveMonth is written month first, while the periods returned are year first, as in
    // "2024.01".
    core::g().ActiveMonth = QStringLiteral("022024");
    core::g().ActiveYear = QStringLiteral("2024");
    EXPECT_EQ(dane_->FiscalYearStartPeriod(), QStringLiteral("2024.01"));
    // With the parameter on, the start moves from January of the active year to the LATA row with
    // NR_MC 1. The module is not rebuilt in between, so it has to notice the change.
    core::ParamStore().WriteValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), true, core::KindBoolean, core::ScopeGlobal);
    EXPECT_EQ(dane_->FiscalYearStartPeriod(), QStringLiteral("2023.07"));
}

TEST_F(LedgerDatasets, NextCurrencyLine) {
    core::g().BankAccountCurrency = QStringLiteral("131-2");
    EXPECT_EQ(dane_->NextCurrencyLineNumber(1), 1);
    // Lines are numbered within a TYP: 4 for TYP 1 makes the next one 5, although TYP 2 already
    // reached 9. TYP 3 has no lines and starts at 1.
    exec(QStringLiteral("INSERT INTO BANKWAL (KLUCZ, ROKMC, KONTO_WAL, TYP, LP) VALUES (0, '%1.03', '131-2', 1, 4)")
             .arg(writertest::year()));
    exec(QStringLiteral("INSERT INTO BANKWAL (KLUCZ, ROKMC, KONTO_WAL, TYP, LP) VALUES (0, '%1.03', '131-2', 2, 9)")
             .arg(writertest::year()));
    EXPECT_EQ(dane_->NextCurrencyLineNumber(1), 5);
    EXPECT_EQ(dane_->NextCurrencyLineNumber(3), 1);
}

TEST_F(LedgerDatasets, DuplicateAccountOffersToDropTheNewRecord) {
    exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('100', 'Kasa')").arg(writertest::year()));
    dane_->OpenAccounts(QString(), QStringLiteral("KONTO"));
    data::DataSet& ds = dane_->IBtblKonta();
    ds.append();
    ds.setValue(QStringLiteral("KONTO"), QStringLiteral("100"));
    ds.setValue(QStringLiteral("NAZWA"), QStringLiteral("Druga kasa"));
    ui().answer(core::Answer::No);
    EXPECT_FALSE(dane_->PostAccount());
    // The global keeps the reply for the caller: 7 after No here, 6 after Yes below.
    EXPECT_EQ(core::g().AccountPostAnswer, 7);
    // After No the record stays in insert state, so the same record can be corrected to 101 and
    // posted.
    EXPECT_EQ(ds.state(), data::DataSet::State::Insert);
    ASSERT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).size(), 1);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).first().contains(
        QStringLiteral("Już istnieje takie konto !")));

    // Corrected, the record posts.
    ds.setValue(QStringLiteral("KONTO"), QStringLiteral("101"));
    EXPECT_TRUE(dane_->PostAccount());
    ds.append();
    ds.setValue(QStringLiteral("KONTO"), QStringLiteral("101"));
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(dane_->PostAccount());
    EXPECT_EQ(core::g().AccountPostAnswer, 6);
    // After Yes the duplicate is dropped, which leaves accounts 100 and 101 for the count of 2.
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    dane_->IBTRKonta().commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KONTA") + writertest::year()).toInt(), 2);

    // Deleting asks first.
    dane_->OpenAccounts(QStringLiteral("KONTO STARTING WITH '10'"), QStringLiteral("KONTO"));
    // The filter matches both 100 and 101. No keeps them, Yes deletes one, and the count falls
    // from 2 to 1.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(dane_->DeleteAccount());
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(dane_->DeleteAccount());
    dane_->IBTRKonta().commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KONTA") + writertest::year()).toInt(), 1);
}

TEST_F(LedgerDatasets, NewRowDefaults) {
    // Set before the append, since the new definition takes its RODZAJ from this global.
    core::g().PrintoutKind = QStringLiteral("ZS");
    dane_->OpenPrintoutDefinitions();
    data::DataSet& defs = dane_->tblLWydruki();
    defs.append();
    EXPECT_EQ(defs.value(QStringLiteral("RODZAJ")).toString().trimmed(), QStringLiteral("ZS"));
    defs.setValue(QStringLiteral("OPIS"), QStringLiteral("Zestawienie"));
    defs.post();
    const qint64 key = defs.value(QStringLiteral("KLUCZ")).toInt();
    dane_->OpenPrintoutLines();
    data::DataSet& lines = dane_->tblDWydruki();
    lines.append();
    EXPECT_EQ(lines.value(QStringLiteral("ID")).toInt(), key);
    EXPECT_EQ(lines.value(QStringLiteral("WIDTH")).toInt(), 90);
    EXPECT_EQ(lines.value(QStringLiteral("ALIGNMENT")).toString().trimmed(), QStringLiteral("L"));
    lines.post();
    ui().answer(core::Answer::No);
    EXPECT_FALSE(dane_->DeletePrintoutRow(lines));
    // Comparing the whole list also proves that nothing else was asked earlier in this test.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{QStringLiteral("Skasowac ten rekord: ")});
    EXPECT_EQ(lines.recordCount(), 1);

    dane_->CurrentPacket = 314;
    data::DataSet& fk = dane_->IBtblFk();
    fk.setSql(QStringLiteral("SELECT * FROM FK_") + writertest::year());
    fk.open();
    fk.append();
    EXPECT_EQ(fk.value(QStringLiteral("NR_PACZKI")).toInt(), 314);
    EXPECT_EQ(fk.value(QStringLiteral("ROKMC")).toString(), writertest::year() + QStringLiteral(".03"));
    EXPECT_EQ(fk.value(QStringLiteral("KWOTA_WN")).toMoney(), core::Money());
    // Only the defaults matter here, so the ledger row is never posted.
    fk.cancel();
}

} // namespace
