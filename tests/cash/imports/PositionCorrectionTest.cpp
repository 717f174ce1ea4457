// Viewing and correcting one report position: what may be corrected, and the
// monthly account turnovers kept equal to the ledger.

#include "cash/imports/PositionCorrection.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "tests/cash/imports/ImportsFixture.h"

namespace cashtest {
namespace {

// Adds to the import fixture the user rights module and one booked receipt to correct. The tests
// compare the ledger row and the month's turnovers after a save.
class PositionCorrectionTest : public CashImportsTest {
protected:
    void SetUp() override {
        CashImportsTest::SetUp();
        if (HasFatalFailure()) return;
        rights_ = std::make_unique<core::TDM>(dm());
        // The global keeps a plain pointer; rights_ remains the owner.
        core::setDM(rights_.get());
        // The tests run with full rights unless they lower them, so a refused save has to come
        // from the rule being tested.
        core::g().IsAdministrator = true;
        core::g().DbUserName = QStringLiteral("SYSDBA");
    }
    void TearDown() override {
        // The global pointer is cleared first so that it does not point at a destroyed module.
        core::setDM(nullptr);
        rights_.reset();
        CashImportsTest::TearDown();
    }
    // A receipt of 50.00 on the account, booked with its month turnover, and
    // the correction opened on it.
    cash::PositionCorrection& receipt(const char* account) {
        // line() writes the ledger row without touching FKMIES, which is why the turnover is added
        // separately below. Both then stand at 50.00 before the correction starts.
        line(3, 1, QStringLiteral("RK 1"), 10, account, "0", "50");
        // There is no WHERE, so this relies on the ledger holding this one row. WCZYTANO = 1 is
        // the import mark that a successful save must turn to 0.
        run("UPDATE FK_{Y} SET WCZYTANO = 1, NUMFAK = 'F/1', TRESC = ''");
        addToTurnover(QString::fromLatin1(account), core::Money(), *core::Money::parse(QStringLiteral("50")));
        cash::TdmRaportKasa& m = open(3);
        // The correction is given no key of its own, so it depends on the editor being opened on
        // this row first.
        m.OpenLedgerRowEditor(m.Lines().value(QStringLiteral("KLUCZ")).toInt());
        // Replaces the correction of an earlier call, so a reference returned before is no longer
        // valid after this.
        correction_ = std::make_unique<cash::PositionCorrection>(*dane_);
        correction_->Show();
        return *correction_;
    }
    // The parse result is used unchecked, so the text must be a valid amount.
    static core::Money money(const char* amount) { return *core::Money::parse(QString::fromLatin1(amount)); }
    // Limited to the active month and sorted by account, which gives the expected lists a fixed
    // order, such as "740|0.00|50.00".
    QStringList turnovers() {
        return rowsOf(QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA FROM FKMIES{Y} WHERE ROKMC = '") +
                      core::ActivePeriod() + QStringLiteral("' ORDER BY KONTO"));
    }
    // Reads the table without a condition; the last field of the result is the import mark.
    QStringList row() {
        return rowsOf(
            QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, TRESC, WCZYTANO FROM FK_{Y}"));
    }

    std::unique_ptr<core::TDM> rights_;
    std::unique_ptr<cash::PositionCorrection> correction_;
};

TEST_F(PositionCorrectionTest, MovingTheAccountMovesItsTurnover) {
    cash::PositionCorrection& c = receipt("740");
    ASSERT_TRUE(c.CanCorrect);
    // Save takes the full set of values, so the test starts from a copy of those shown and changes
    // a single one.
    cash::PositionValues v = c.Shown;
    v.account = QStringLiteral("741");
    ASSERT_TRUE(c.Save(v)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(row(), QStringList{"741|0.00|50.00|F/1||0"});
    // The old account's row stays at 0.00 instead of being deleted, and 741 gets a row it did not
    // have before.
    EXPECT_EQ(turnovers(), (QStringList{"740|0.00|0.00", "741|0.00|50.00"}));
}

// On the same account the turnover grows by 60 - 50 = 10 and ends at 60.00. With the account
// changed as well, 740 loses the old 50.00 and 741 receives the whole 60.00, not the difference.
TEST_F(PositionCorrectionTest, ChangingTheAmountAddsTheDifference) {
    const struct {
        const char* name;
        const char* account;
        QStringList turnovers;
    } cases[] = {
        {"same account", "740", {"740|0.00|60.00"}},
        {"and another account", "741", {"740|0.00|0.00", "741|0.00|60.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("DELETE FROM FK_{Y}");
        // Without this, 740 would enter the second case at 60 + 50 = 110, because receipt() adds
        // to the turnover already there.
        run("DELETE FROM FKMIES{Y}");
        cash::PositionCorrection& p = receipt("740");
        cash::PositionValues v = p.Shown;
        v.credit = money("60");
        v.account = QString::fromLatin1(c.account);
        ASSERT_TRUE(p.Save(v)) << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(turnovers(), c.turnovers);
    }
}

// A settlement account locks the amounts, and also the invoice number unless the KP login has its
// option. The text can be changed wherever correcting is allowed at all.
TEST_F(PositionCorrectionTest, WhatMayBeCorrected) {
    const struct {
        const char* name;
        const char* account;
        bool administrator, kpLogin;
        bool correct, amounts, invoice;
    } cases[] = {
        {"cost account", "740", true, false, true, true, true},
        {"settlement account", "201-00007", true, false, true, false, false},
        {"settlement account, operator KP", "201-00007", true, true, true, false, true},
        {"without the right", "740", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("DELETE FROM FK_{Y}");
        run("DELETE FROM FKMIES{Y}");
        core::g().IsAdministrator = c.administrator;
        core::g().UserLogin = c.kpLogin ? QStringLiteral("KP") : QStringLiteral("SYSDBA");
        // The login and the option are switched together, so the table covers both on and both
        // off.
        core::setProfileOption(QStringLiteral("LetsKpLoginFixInvoiceNumber"), c.kpLogin);
        cash::PositionCorrection& p = receipt(c.account);
        EXPECT_EQ(p.CanCorrect, c.correct);
        EXPECT_EQ(p.AmountsEditable, c.amounts);
        EXPECT_EQ(p.InvoiceEditable, c.invoice);
        // Changes the amount, invoice and text even where they are locked: Save has to leave out
        // the locked values and still succeed.
        cash::PositionValues v = p.Shown;
        v.credit = money("70");
        v.invoice = QStringLiteral("F/2");
        v.text = QStringLiteral("Poprawione");
        EXPECT_EQ(p.Save(v), c.correct);
        const QString account = QString::fromLatin1(c.account);
        // A refused save keeps the old values and the import mark 1. For 201-00007 without the KP
        // login, the amount stays 50.00 and the invoice F/1, while the text becomes Poprawione and
        // the mark 0.
        const QStringList expected = !c.correct  ? QStringList{account + "|0.00|50.00|F/1||1"}
                                     : c.amounts ? QStringList{account + "|0.00|70.00|F/2|Poprawione|0"}
                                     : c.invoice ? QStringList{account + "|0.00|50.00|F/2|Poprawione|0"}
                                                 : QStringList{account + "|0.00|50.00|F/1|Poprawione|0"};
        EXPECT_EQ(row(), expected);
        p.Close();
    }
}

// The turnover must stay at 50.00, which shows that an unchanged amount is not added a second
// time.
TEST_F(PositionCorrectionTest, ASaveWithoutChangesStillResetsTheImportMark) {
    cash::PositionCorrection& c = receipt("740");
    ASSERT_TRUE(c.Save(c.Shown));
    EXPECT_EQ(row(), QStringList{"740|0.00|50.00|F/1||0"});
    EXPECT_EQ(turnovers(), QStringList{"740|0.00|50.00"});
}

TEST_F(PositionCorrectionTest, AMonthClosedMeanwhileRefusesTheSave) {
    cash::PositionCorrection& c = receipt("740");
    // The month is still open when the correction is shown, so Save has to check it again itself.
    closeMonthElsewhere(core::ActivePeriod());
    cash::PositionValues v = c.Shown;
    v.account = QStringLiteral("741");
    v.credit = money("60");
    EXPECT_FALSE(c.Save(v));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    // The import mark is still 1, so the refusal came without even the reset that a save with no
    // changes makes.
    EXPECT_EQ(row(), QStringList{"740|0.00|50.00|F/1||1"});
    EXPECT_EQ(turnovers(), QStringList{"740|0.00|50.00"});
}

} // namespace
} // namespace cashtest
