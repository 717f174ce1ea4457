/*
 * Runs the ledger's data module against a test database and checks what its datasets do beyond
 * plain SQL. The fixture builds a new module for each test on the database opened by its base
 * class, and the tests steer it through the shared globals, the stored parameters and the profile
 * options. Questions to the operator are answered by a scripted interaction, whose answer has to
 * be queued before the call that asks. The tests then look at the dataset's state, its values and
 * its display texts, and where rows are posted they count them in the tables after a commit.
 */
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/writer/WriterFixture.h"

#include <gtest/gtest.h>

namespace {

class LedgerDatasets : public writertest::WriterTest {
protected:
    // The base class comes first because the module is built on the database that dm() hands out.
    void SetUp() override {
        WriterTest::SetUp();
        dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
    }
    // The module goes before the base class takes down the fixture it was built on.
    void TearDown() override {
        dane_.reset();
        WriterTest::TearDown();
    }
    std::unique_ptr<core::TdmFBDane> dane_;
};

TEST_F(LedgerDatasets, FiscalYearStart) {
    // A fiscal year from July 2023 to June 2024.
    for (int i = 0; i < 12; ++i) {
        // Month numbers run from the start of the fiscal year: i = 0 gives 2023-07 as number 1, i
        // = 7 gives 2024-02 as number 8 and i = 11 gives 2024-06 as number 12, all in fiscal year
        // 2024.
        const QDate m = QDate(2023, 7, 1).addMonths(i);
        exec(QStringLiteral("INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (%1, %2, 2024, %3)")
                 .arg(m.year())
                 .arg(m.month())
                 .arg(i + 1));
    }
    core::g().ActiveMonth = QStringLiteral("022024");
    core::g().ActiveYear = QStringLiteral("2024");
    // Until the parameter is set the rows of LATA make no difference and the year starts in
    // January.
    EXPECT_EQ(dane_->FiscalYearStartPeriod(), QStringLiteral("2024.01"));
    core::ParamStore().WriteValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), true, core::KindBoolean,
                                  core::ScopeGlobal);
    // With the parameter on, the start is the row of fiscal year 2024 whose number is 1, which
    // lies in the previous calendar year.
    EXPECT_EQ(dane_->FiscalYearStartPeriod(), QStringLiteral("2023.07"));
    // Asked before every statement: the calendar's read keeps nothing open.
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
}

TEST_F(LedgerDatasets, NextCurrencyLine) {
    core::g().BankAccountCurrency = QStringLiteral("131-2");
    EXPECT_EQ(dane_->NextCurrencyLineNumber(1), 1);
    exec(QStringLiteral(
             "INSERT INTO BANKWAL (KLUCZ, ROKMC, KONTO_WAL, TYP, LP) VALUES (0, '%1.03', '131-2', 1, 4)")
             .arg(writertest::year()));
    exec(QStringLiteral(
             "INSERT INTO BANKWAL (KLUCZ, ROKMC, KONTO_WAL, TYP, LP) VALUES (0, '%1.03', '131-2', 2, 9)")
             .arg(writertest::year()));
    // Numbers run separately for each type: the highest of type 1 is 4, so the next is 5, and the
    // 9 of type 2 has no influence. Type 3 has no lines and starts at 1.
    EXPECT_EQ(dane_->NextCurrencyLineNumber(1), 5);
    EXPECT_EQ(dane_->NextCurrencyLineNumber(3), 1);
}

TEST_F(LedgerDatasets, DuplicateAccountOffersToDropTheNewRecord) {
    exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('100', 'Kasa')").arg(writertest::year()));
    dane_->OpenAccounts({}, QStringLiteral("KONTO"));
    data::DataSet& ds = dane_->IBtblKonta();
    ds.append();
    ds.setValue(QStringLiteral("KONTO"), QStringLiteral("100"));
    ds.setValue(QStringLiteral("NAZWA"), QStringLiteral("Druga kasa"));
    // Answering No means keeping the record for correction: the post fails, 7 is left in the
    // global answer and the dataset stays in Insert with what was typed.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(dane_->PostAccount());
    EXPECT_EQ(core::g().AccountPostAnswer, 7);
    EXPECT_EQ(ds.state(), data::DataSet::State::Insert);
    ASSERT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).size(), 1);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question)
                    .first()
                    .contains(QStringLiteral("Już istnieje takie konto !")));

    // Corrected, the record posts.
    ds.setValue(QStringLiteral("KONTO"), QStringLiteral("101"));
    EXPECT_TRUE(dane_->PostAccount());
    // The same clash again, now with the account 101 just posted. Answering Yes drops the new
    // record, so the dataset returns to Browse and the global answer is 6, yet the post still
    // reports false.
    ds.append();
    ds.setValue(QStringLiteral("KONTO"), QStringLiteral("101"));
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(dane_->PostAccount());
    EXPECT_EQ(core::g().AccountPostAnswer, 6);
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    dane_->IBTRKonta().commit();
    // Accounts 100 and 101 remain; neither refused post has left a row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KONTA") + writertest::year()).toInt(), 2);

    // Deleting asks first.
    dane_->OpenAccounts(
        {QStringLiteral("KONTO STARTING WITH :P"), {{QStringLiteral("P"), fb::Value(QStringLiteral("10"))}}},
        QStringLiteral("KONTO"));
    // The prefix 10 matches both accounts. A No leaves the record and returns false, a Yes deletes
    // the current one, so the count falls from 2 to 1.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(dane_->DeleteAccount());
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(dane_->DeleteAccount());
    dane_->IBTRKonta().commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KONTA") + writertest::year()).toInt(), 1);
    // An order that is not a list of columns never reaches the statement.
    for (const char* order : {"KONTO; DELETE FROM KONTA", "(SELECT HASUZ FROM MYUSERS)", "KONTO DESC,"})
        EXPECT_THROW(dane_->OpenAccounts({}, QString::fromLatin1(order)), std::invalid_argument) << order;
}

TEST_F(LedgerDatasets, NewRowDefaults) {
    // The kind has to be set before the append, since the new definition takes its RODZAJ from
    // this global.
    core::g().PrintoutKind = QStringLiteral("ZS");
    dane_->OpenPrintoutDefinitions();
    data::DataSet& defs = dane_->tblLWydruki();
    defs.append();
    EXPECT_EQ(defs.value(QStringLiteral("RODZAJ")).toString().trimmed(), QStringLiteral("ZS"));
    defs.setValue(QStringLiteral("OPIS"), QStringLiteral("Zestawienie"));
    defs.post();
    // The key is read after the post and must turn up as the ID of a new line: the lines belong to
    // the definition that is current when they are opened and appended.
    const qint64 key = defs.value(QStringLiteral("KLUCZ")).toInt();
    dane_->OpenPrintoutLines();
    data::DataSet& lines = dane_->tblDWydruki();
    lines.append();
    EXPECT_EQ(lines.value(QStringLiteral("ID")).toInt(), key);
    EXPECT_EQ(lines.value(QStringLiteral("WIDTH")).toInt(), 90);
    EXPECT_EQ(lines.value(QStringLiteral("ALIGNMENT")).toString().trimmed(), QStringLiteral("L"));
    lines.post();
    // Refusing the question keeps the line, so the record count is still 1.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(dane_->DeletePrintoutRow(lines));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Skasowac ten rekord: ")});
    EXPECT_EQ(lines.recordCount(), 1);

    // The packet number is read when a row is appended, so it is set first. The statement is
    // supplied by the test, which shows that the defaults of the ledger lines do not depend on a
    // fixed SQL text.
    dane_->CurrentPacket = 314;
    data::DataSet& fk = dane_->IBtblFk();
    fk.setSql(QStringLiteral("SELECT * FROM FK_") + writertest::year());
    fk.open();
    fk.append();
    EXPECT_EQ(fk.value(QStringLiteral("NR_PACZKI")).toInt(), 314);
    EXPECT_EQ(fk.value(QStringLiteral("ROKMC")).toString(), writertest::year() + QStringLiteral(".03"));
    EXPECT_EQ(fk.value(QStringLiteral("KWOTA_WN")).toMoney(), core::Money());
    // The row served only to show its defaults and is never posted.
    fk.cancel();
}

// One statement row per VAT line: its register column and amount.
QStringList vatLinesSql(const QStringList& columns) {
    // Each column becomes one SELECT from the one-row table RDB$DATABASE. There is no ORDER BY, so
    // the tests rely on the branches of the UNION ALL being returned in the order of the list.
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral(
                     "SELECT CAST('%1' AS VARCHAR(10)) AS POLE_REJ, CAST(12.5 AS NUMERIC(12,2)) AS KWOTA "
                     "FROM RDB$DATABASE")
                     .arg(c);
    return {parts.join(QStringLiteral(" UNION ALL "))};
}

// Visits only the rows the current filter lets through and leaves the dataset at its end, so a
// caller that then reads the current row must move first.
QStringList columnValues(data::DataSet& ds, const QString& field) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(field).toString().trimmed();
    return out;
}

TEST_F(LedgerDatasets, VatLinesHideTheOldRatesUnderTheirTagAndTakeNoTypedRows) {
    // The lower-case vat_22 is there to show that the rate is recognised whatever the case of the
    // column name.
    const QStringList all = {"WAR_23", "VAT_23", "WAR_22", "vat_22", "WAR_07", "VAT_07",
                             "WAR_03", "VAT_03", "WAR_06", "VAT_06", "WAR_08", "WAR_ZW"};
    dane_->LoadVatLines(vatLinesSql(all), {});
    data::DataSet& ds = dane_->TblRzVat();
    EXPECT_EQ(columnValues(ds, QStringLiteral("POLE_REJ")), all);
    ds.first();
    EXPECT_EQ(ds.text(QStringLiteral("KWOTA")), QStringLiteral("12.50"));

    // Only the hidden-rates tag leaves rows out: those of 22, 07, 03 and 06 go, while 23, 08 and
    // ZW stay. Tag 12 stands for a tag without a meaning here and shows the same rows as 0.
    struct Case {
        int tag;
        QStringList shown;
    } cases[] = {
        {core::TdmFBDane::OldRatesHiddenTag, {"WAR_23", "VAT_23", "WAR_08", "WAR_ZW"}},
        {0, all},
        {12, all},
    };
    for (const Case& c : cases) {
        ds.setTag(c.tag);
        // The filter looks at the tag, so the rows have to be filtered again after each change of
        // it.
        ds.refilter();
        EXPECT_EQ(columnValues(ds, QStringLiteral("POLE_REJ")), c.shown) << c.tag;
    }

    // A row typed in is dropped at once, unless the installation keeps the fund deductions.
    ds.setTag(0);
    ds.refilter();
    core::setProfileOption(QStringLiteral("UsesPromotionFundDeductions"), false);
    // With the option off the append itself ends back in Browse, and the count stays at the 12
    // loaded rows.
    ds.append();
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    EXPECT_EQ(ds.recordCount(), all.size());
    core::setProfileOption(QStringLiteral("UsesPromotionFundDeductions"), true);
    ds.append();
    EXPECT_EQ(ds.state(), data::DataSet::State::Insert);
    ds.setValue(QStringLiteral("POLE_REJ"), QStringLiteral("FUND1"));
    ds.post();
    EXPECT_EQ(ds.recordCount(), all.size() + 1);
    // The option was overridden through a global function, so it is reset here to keep it from
    // reaching later tests.
    core::clearProfileOverrides();
}

TEST_F(LedgerDatasets, BankAndCashReportTablesShowRatesAndAmountsInTheirFormats) {
    // The filter has no condition text, only a value for :W, which shows that parameters reach the
    // statement even when nothing is added to its WHERE.
    dane_->LoadBankLines(
        {QStringLiteral("SELECT CAST(4.12345 AS NUMERIC(15,5)) AS KURS_NBP, CAST(4 AS NUMERIC(15,4)) "
                        "AS KURS_BANKU, CAST(3.9 AS NUMERIC(15,4)) AS KURS_FA, "
                        "CAST(:W AS NUMERIC(12,2)) AS WART_PLN FROM RDB$DATABASE")},
        data::FieldFilter{QString(), {{QStringLiteral("W"), fb::Value(1234.5)}}});
    data::DataSet& bank = dane_->tblBank();
    ASSERT_EQ(bank.recordCount(), 1);
    // Rates are shown with four decimals whatever the scale of the column: 4.12345 is rounded to
    // 4.1235 and a plain 4 is filled up to 4.0000.
    EXPECT_EQ(bank.text(QStringLiteral("KURS_NBP")), QStringLiteral("4.1235"));
    EXPECT_EQ(bank.text(QStringLiteral("KURS_BANKU")), QStringLiteral("4.0000"));
    EXPECT_EQ(bank.text(QStringLiteral("KURS_FA")), QStringLiteral("3.9000"));
    EXPECT_EQ(bank.value(QStringLiteral("WART_PLN")).toMoney(), core::Money::fromCents(123450));

    dane_->LoadCashReportTotals(
        dm().IBDatabaseZORV(),
        {QStringLiteral("SELECT CAST(100 AS NUMERIC(12,2)) AS PRZYCHOD, CAST(0.5 AS "
                        "NUMERIC(12,2)) AS ROZCHOD, CAST(-7 AS NUMERIC(12,2)) AS SALDO_RAPORTU, "
                        "CAST(92.5 AS NUMERIC(12,2)) AS SALDO_NARA FROM RDB$DATABASE")},
        {});
    data::DataSet& totals = dane_->tblRaporty();
    // Amounts get two decimals, a negative balance included.
    EXPECT_EQ(totals.text(QStringLiteral("PRZYCHOD")), QStringLiteral("100.00"));
    EXPECT_EQ(totals.text(QStringLiteral("ROZCHOD")), QStringLiteral("0.50"));
    EXPECT_EQ(totals.text(QStringLiteral("SALDO_RAPORTU")), QStringLiteral("-7.00"));
    // New rows of the totals start at 0.
    totals.append();
    EXPECT_EQ(totals.value(QStringLiteral("SALDO_NARA")).toDecimal(), core::Decimal());
    totals.cancel();
}

TEST_F(LedgerDatasets, RegisterBrowsingShowsTheStreetWithHouseAndFlat) {
    // A flat number made only of spaces counts as none. An empty house number still contributes
    // its separating space, which is why the last text has two spaces before the m.
    struct Case {
        const char* street;
        const char* house;
        const char* flat;
        QString shown;
    } cases[] = {
        {"Lipowa", "5", "", QStringLiteral("Lipowa 5")},
        {"Lipowa", "5", "12", QStringLiteral("Lipowa 5 m 12")},
        {"Lipowa", "5", "  ", QStringLiteral("Lipowa 5")},
        {"Długa", "", "3", QStringLiteral("Długa  m 3")},
    };
    QStringList parts;
    for (const Case& c : cases)
        parts << QStringLiteral(
                     "SELECT CAST('%1' AS VARCHAR(30)) AS ULICA, CAST('%2' AS VARCHAR(10)) AS NR_DOMU, "
                     "CAST('%3' AS VARCHAR(10)) AS NR_LOKALU FROM RDB$DATABASE")
                     .arg(QString::fromUtf8(c.street), QString::fromLatin1(c.house),
                          QString::fromLatin1(c.flat));
    data::DataSet& ds = dane_->QueryRejZak();
    ds.setSql(parts.join(QStringLiteral(" UNION ALL ")));
    ds.open();
    // Called once the dataset is open, as in the second half of this test, when the columns of the
    // statement are known.
    dane_->SetUpRegisterBrowsing();
    ds.fetchAll();
    const int street = ds.fieldIndex(QStringLiteral("ULICA"));
    // Row numbers are used as indexes into the cases, so the rows must come back in the order the
    // statement was put together.
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row)
        EXPECT_EQ(ds.textAt(row, street), cases[row].shown) << row;
    // The text of the current record must agree with the text asked for by row number; row 1 is
    // the second case, with house and flat.
    ds.moveTo(1);
    EXPECT_EQ(ds.text(QStringLiteral("ULICA")), cases[1].shown);

    // Without a house-number column the street stays as it is.
    ds.close();
    // The same dataset is opened again with other columns, so the setup must cope with a missing
    // NR_DOMU even after an earlier run that had it.
    ds.setSql(QStringLiteral("SELECT CAST('Lipowa' AS VARCHAR(30)) AS ULICA FROM RDB$DATABASE"));
    ds.open();
    dane_->SetUpRegisterBrowsing();
    EXPECT_EQ(ds.text(QStringLiteral("ULICA")), QStringLiteral("Lipowa"));
}

} // namespace
