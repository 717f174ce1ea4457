// The class-5 work set: the candidate accounts of a class-4 cost, the amounts
// proposed, the check of the totals and the dialog over them.
#include "core/globals/Globals.h"
#include "ledger/dAutoKsiegowanie.h"
#include "ledger/windows/fDekrety5.h"
#include "platform/data/DataSet.h"
#include "tests/ledger/LedgerFixture.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace ledgertest {
namespace {

// Fills the module's class-5 work set from a small chart of accounts and checks the amounts
// through the module and through the dialog. OpenClass5Set() comes before each
// FillClass5Decrees(), which adds one row per matching account. The dialog works on the same
// module, so amounts posted to mTblDekrety5() count in its check against core::g().Class4Total.
class Class5 : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        module_ = std::make_unique<ledger::TdmAutoKsiegowanie>(dm());
        // For the pattern 5_11 the accounts 5011, 5111 and 5211 match. 5012 differs in its last
        // character, 50110 is one character too long and 4011 belongs to class 4.
        for (const char* account : {"5011", "5211", "5012", "50110", "5111", "4011"})
            exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('%2', 'konto %2')")
                     .arg(year(), QString::fromLatin1(account)));
    }
    QStringList rows() {
        QStringList out;
        data::DataSet& ds = module_->mTblDekrety5();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("KONTO")).toString().trimmed() + u'|' +
                       ds.value(QStringLiteral("KWOTA")).toMoney().toString() + u'|' +
                       ds.value(QStringLiteral("KONTO4")).toString().trimmed() + u'|' +
                       ds.value(QStringLiteral("KWOTA4")).toMoney().toString();
        // The loop ends past the last row; going back gives later edits a current row.
        ds.first();
        return out;
    }
    std::unique_ptr<ledger::TdmAutoKsiegowanie> module_;
};

TEST_F(Class5, CandidatesShareTheCostKindSegment) {
    // Position 3, length 2: four characters, the third and fourth those of the class-4 account.
    EXPECT_EQ(ledger::TdmAutoKsiegowanie::Class5Pattern(QStringLiteral("3;2"), QStringLiteral("4011")),
              QStringLiteral("5_11"));
    EXPECT_EQ(ledger::TdmAutoKsiegowanie::Class5Pattern(QString(), QStringLiteral("4011")), QString());

    module_->OpenClass5Set();
    EXPECT_EQ(module_->FillClass5Decrees(QStringLiteral("5_11"), QStringLiteral("4011"), zl(10000)), 3);
    // Several matches: each starts at 0.
    EXPECT_EQ(rows(),
              (QStringList{"5011|0.00|4011|100.00", "5111|0.00|4011|100.00", "5211|0.00|4011|100.00"}));

    // Opening again empties the set: the three rows from above are missing from the next expected
    // list.
    module_->OpenClass5Set();
    EXPECT_EQ(module_->FillClass5Decrees(QStringLiteral("5_12"), QStringLiteral("4012"), zl(2500)), 1);
    // The only match takes the whole debit.
    EXPECT_EQ(rows(), QStringList{"5012|25.00|4012|25.00"});
}

TEST_F(Class5, EnterCopiesTheClass4AmountOnlyIntoAnEmptyRow) {
    module_->OpenClass5Set();
    module_->FillClass5Decrees(QStringLiteral("5_11"), QStringLiteral("4011"), zl(10000));
    // The current row still holds 0.00, so it may take the 100.00 of its class-4 account.
    EXPECT_TRUE(module_->CopyClass4Amount());
    data::DataSet& ds = module_->mTblDekrety5();
    ds.edit();
    ds.setValue(QStringLiteral("KWOTA"), zl(3000));
    ds.post();
    EXPECT_FALSE(module_->CopyClass4Amount());
    // 30.00 + 0.00 + 0.00: the refused copy changed nothing, and the other two candidates still
    // hold 0.00.
    EXPECT_EQ(module_->Class5Sum(), zl(3000));
}

TEST_F(Class5, ADifferenceIsShownAndCancelKeepsTheAmounts) {
    EXPECT_EQ(ledger::TdmAutoKsiegowanie::DifferenceText(zl(10000), zl(10000)), QString());
    // The text is compared character by character, so padding and the length of the dashed lines
    // count too.
    EXPECT_EQ(ledger::TdmAutoKsiegowanie::DifferenceText(zl(10000), zl(6000)),
              QStringLiteral("-------------------------------------------\n"
                             "(Suma 4 ) =         100.00\n"
                             "(Suma 5 ) =          60.00\n"
                             " Roznica  =          40.00\n"
                             "------------------------------------------"));

    module_->OpenClass5Set();
    module_->FillClass5Decrees(QStringLiteral("5_11"), QStringLiteral("4011"), zl(10000));
    module_->mTblDekrety5().edit();
    module_->mTblDekrety5().setValue(QStringLiteral("KWOTA"), zl(6000));
    module_->mTblDekrety5().post();
    // The dialog takes the class-4 side from this global: 100.00 against the 60.00 just posted.
    core::g().Class4Total = zl(10000);
    ledger::TFmDekrety5 d(*module_);
    d.show();
    // The answer is set before the click, because the question comes up while the click is being
    // handled.
    ui().answer(core::Answer::Cancel);
    d.btnZapamietaj()->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(module_->Class5Sum(), zl(6000));
    ASSERT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).size(), 1);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question)
                    .first()
                    .contains(QStringLiteral("(Suma 5 ) =          60.00")));

    // Ok accepts the dialog although the difference of 40.00 is still there.
    ui().answer(core::Answer::Ok);
    d.btnZapamietaj()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(Class5, MatchingTotalsCloseWithoutAWarning) {
    module_->OpenClass5Set();
    module_->FillClass5Decrees(QStringLiteral("5_12"), QStringLiteral("4012"), zl(2500));
    // The single match 5012 was given the whole 25.00, so both totals agree without any edit.
    core::g().Class4Total = zl(2500);
    ledger::TFmDekrety5 d(*module_);
    d.show();
    d.btnZapamietaj()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
}

} // namespace
} // namespace ledgertest
