// The deduction dialog of one invoice driven as a person drives it: the
// single-fund page (computed and typed deductions, rounding, the checks that
// keep it open, the booked-invoice requirement) and the fund page (nets from
// the goods, the third fund, filling an empty net, replacing a deduction),
// with what a booking writes and a closed month that refuses it.
#include "tests/payments/deductions/DeductionFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "payments/windows/fWprPotrac1Fa.h"
#include "platform/widgets/Edits.h"
#include "tests/support/typing/Typing.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using payments::TfmWprPotrac1Fa;
using Kind = core::ScriptedInteraction::Kind;

namespace deductionstest {
namespace {

// Builds the dialog directly with a package and register, then works it through focus, keys and
// button captions so that its own handlers run.
class DeductionDialog : public DeductionTest {
protected:
    // The caller owns the dialog. A test that writes open(500)->... destroys it at the end of that
    // statement, so the next open starts from a new one.
    std::unique_ptr<TfmWprPotrac1Fa> open(int package) {
        auto d = std::make_unique<TfmWprPotrac1Fa>(package, kRegister);
        typing::activate(d.get());
        return d;
    }
    // A failed assertion leaves only this helper; the calling test carries on and fails at its
    // next comparison.
    static void retypeInto(QWidget* edit, const QString& text, QWidget* within) {
        ASSERT_NE(typing::focusOn(edit->objectName(), within), nullptr);
        typing::retype(text, within);
    }
    static QString amount(QLineEdit* e) { return e->text().trimmed(); }
    QString year4() const { return QString::number(year()); }
};

// One loop runs every case against the same database, so each case gets its own package number and
// the parameters an earlier case may have changed are put back first.
TEST_F(DeductionDialog, SingleFundPageComputesOrTakesTheTypedAmountAndKeepsItselfOpenOnAFault) {
    struct Case {
        const char* name;
        // Runs before the invoice is inserted as well, so it can only prepare parameters or rows
        // that do not need the register entry.
        std::function<void(int package)> setUp; // before the dialog opens
        const char* net;
        const char* item;     // caption of "Jakie potrącenie"
        const char* proposed; // the deduction computed on the click
        const char* typed;    // typed over it; nullptr keeps it
        const char* message;  // shown on "&Zapisz", the dialog staying open; nullptr: saved and closed
        const char* saved;    // the register entry afterwards
    };
    // Fund 1 takes 12.5% of 1234.56, which is 154.32, or 154.00 with the rounding flag on. Fund 2
    // takes 10% of 1000.00, which is 100.00. An invoice with a deduction payment of 10.00 already
    // recorded is offered 0.00, yet a typed 20 is still accepted.
    const std::vector<Case> cases{
        {"cents", {}, "1234.56", "1", "154.32", nullptr, nullptr, "1|154.32"},
        {"whole units", [this](int) { setFlag(QStringLiteral("FunduszFP_Round"), true); }, "1234.56", "1",
         "154.00", nullptr, nullptr, "1|154.00"},
        {"already deducted",
         [this](int package) {
             item(kSupplier, 1, QStringLiteral("RR/%1").arg(package), d(3, 5), "0", "10.00",
                  {{"NR_PACZKI", package}, {"RP", 1}, {"REJ", kRegister}});
         },
         "1234.56", "1", "0.00", "20", nullptr, "1|20.00"},
        {"second fund", {}, "1000.00", "2", "100.00", nullptr, nullptr, "2|100.00"},
        {"no credit account",
         [](int) {
             core::ParamStore().WriteValue(QStringLiteral("KontoPotrRR2"), QString(), core::KindString,
                                           core::ScopeGlobal);
         },
         "1000.00", "2", "100.00", nullptr, "Brak w parametrach konta MA", "0|0.00"},
        {"no net",
         {},
         "0.00",
         "1",
         "0.00",
         "5",
         "Nie można wprowadzić potrącenia,gdy wartość netto=0",
         "0|0.00"},
        {"nothing to deduct", {}, "1000.00", "0", "0.00", nullptr, nullptr, "0|0.00"},
    };
    // Raised before use, so the first case works on package 501.
    int package = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++package;
        // Forgets the messages of the previous case, since the checks below compare the complete
        // list.
        ui().clear();
        // Undoes what "whole units" and "no credit account" change. It has to come before the
        // case's own setUp, which would otherwise be overwritten.
        setFlag(QStringLiteral("FunduszFP_Round"), false);
        core::ParamStore().WriteValue(QStringLiteral("KontoPotrRR2"), QStringLiteral("845-02"),
                                      core::KindString, core::ScopeGlobal);
        if (c.setUp) c.setUp(package);
        invoice(package, QStringLiteral("RR/%1").arg(package), c.net);
        auto d = open(package);
        // FunduszFP_JL is not set in this class, so the single-fund page is expected; FundPage
        // sets it to reach the other one.
        ASSERT_FALSE(d->twoFunds());
        ASSERT_TRUE(d->hasInvoice());
        EXPECT_EQ(d->edKontoWn()->text(), supplierAccount());
        // Item 0 is the button without a deduction. Funds count from 1 but their descriptions from
        // 0, so fund 2 takes its caption from index 1.
        const int item = QString::fromLatin1(c.item).toInt();
        const QString caption = item == 0 ? QStringLiteral("Bez potrącenia ")
                                          : QStringLiteral("Potrącenie na ") +
                                                core::g().InputParams.FundDescription.value(item - 1);
        ASSERT_TRUE(typing::pressButton(caption, d.get()));
        // An empty field counts as 0.00 here, so the cases need not tell an unfilled amount from a
        // zero one.
        EXPECT_EQ(d->edPotracenie()->value().value_or(core::Money()).toString(),
                  QString::fromLatin1(c.proposed));
        // Typing comes after the click because the click writes the computed amount into the field
        // and would replace a typed one.
        if (c.typed) retypeInto(d->edPotracenie(), QString::fromLatin1(c.typed), d.get());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), d.get()));
        // Visibility shows the outcome: a fault leaves the dialog on screen with exactly one
        // message, a save closes it without any.
        if (c.message) {
            EXPECT_EQ(ui().texts(Kind::Message), QStringList{QString::fromUtf8(c.message)});
            EXPECT_TRUE(d->isVisible());
        } else {
            EXPECT_EQ(ui().texts(Kind::Message), QStringList());
            EXPECT_FALSE(d->isVisible());
        }
        // Only the marker and the amount are compared, because the date after them is null or
        // filled depending on the case.
        EXPECT_TRUE(registerEntry(package).startsWith(QString::fromLatin1(c.saved)))
            << registerEntry(package).toStdString();
    }
}

// Follows one deduction through each place it is written: 12.5% of 1000.00 is 125.00 in the
// register entry, on both sides of the ledger, in the payment and in the monthly balances.
TEST_F(DeductionDialog, ABookingMarksTheInvoiceBooksTheFundAndRecordsThePayment) {
    invoice(500, QStringLiteral("RR/1"), "1000.00");
    auto d = open(500);
    EXPECT_EQ(amount(d->edNettoFa()), QStringLiteral("1 000.00"));
    ASSERT_TRUE(typing::pressButton(
        QStringLiteral("Potrącenie na ") + core::g().InputParams.FundDescription.value(0), d.get()));
    EXPECT_EQ(d->edKontoMa()->text(), QStringLiteral("845-01"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), d.get()));
    // The deduction is dated 4 March, the purchase date, not the invoice date of 5 March or the
    // receipt on the 6th.
    EXPECT_EQ(registerEntry(500), QStringLiteral("1|125.00|04.03.%1").arg(year()));
    // The supplier's account is debited and the fund's account credited with the same amount, so
    // the booking balances.
    EXPECT_EQ(deductionLines(year()), (QStringList{supplierAccount() + QStringLiteral("|125.00|0.00"),
                                                   QStringLiteral("845-01|0.00|125.00")}));
    const QStringList pays = deductionPayments(500);
    ASSERT_EQ(pays.size(), 1);
    // The payment's RP repeats the RO_POTRAC of the register entry. Its date is left out of the
    // comparison.
    EXPECT_TRUE(pays.first().startsWith(QStringLiteral("125.00|1|"))) << pays.first().toStdString();
    expectTurnoversRebuildTheSame();
}

// Two lines are booked for the same invoice, and 201-00007 is taken although 300-1 was inserted
// first.
TEST_F(DeductionDialog, TheDebitAccountIsTheBookedOneOrTheParameterTemplate) {
    invoice(500, QStringLiteral("RR/1"), "1000.00");
    bookedOn(QStringLiteral("RR/1"), QStringLiteral("300-1"), year());
    bookedOn(QStringLiteral("RR/1"), QStringLiteral("201-00007"), year());
    EXPECT_EQ(open(500)->edKontoWn()->text(), QStringLiteral("201-00007"));
    // The booked lines are still there, so this also shows that a filled KontoDlaVatRR goes before
    // them. Its question marks are replaced with the supplier number.
    core::ParamStore().WriteValue(QStringLiteral("KontoDlaVatRR"), QStringLiteral("204-???"),
                                  core::KindString, core::ScopeGlobal);
    EXPECT_EQ(open(500)->edKontoWn()->text(), core::FillQuestionMarks(QStringLiteral("204-???"), kSupplier));
}

TEST_F(DeductionDialog, ARequiredBookingIsLookedForInTheLedgerYearOfTheEntry) {
    core::setProfileOption(QStringLiteral("RequiresBookedInvoiceForDeduction"), true);
    invoice(500, QStringLiteral("RR/1"), "1000.00");
    // The refusal comes while the dialog opens, before any button is pressed. The dialog then
    // holds no invoice, so pressing save below writes nothing.
    auto unbooked = open(500);
    EXPECT_EQ(
        ui().texts(Kind::Message),
        QStringList{QStringLiteral("Faktura niezaksięgowana!\nniemożliwe wykonanie zapłaty i potrącenia")});
    EXPECT_FALSE(unbooked->hasInvoice());
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), unbooked.get()));
    EXPECT_EQ(registerEntry(500), QStringLiteral("0|0.00|null"));

    ui().clear();
    // A single line for the invoice in that year's ledger meets the requirement, even with zero
    // amounts, and its account becomes the debit account.
    bookedOn(QStringLiteral("RR/1"), QStringLiteral("201-9"), year());
    EXPECT_EQ(open(500)->edKontoWn()->text(), QStringLiteral("201-9"));
    EXPECT_EQ(ui().texts(Kind::Message), QStringList());
}

// The fund can still be chosen in a closed month; the refusal comes on saving. Entry, ledger,
// payments and balances are each read afterwards, so a partly written booking would show.
TEST_F(DeductionDialog, AClosedMonthRefusesTheBookingAndChangesNothing) {
    invoice(500, QStringLiteral("RR/1"), "1000.00");
    closeMonth(3);
    auto d = open(500);
    ASSERT_TRUE(typing::pressButton(
        QStringLiteral("Potrącenie na ") + core::g().InputParams.FundDescription.value(0), d.get()));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), d.get()));
    EXPECT_EQ(ui().texts(Kind::Message), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(registerEntry(500), QStringLiteral("0|0.00|null"));
    EXPECT_EQ(deductionLines(year()), QStringList());
    EXPECT_EQ(deductionPayments(500), QStringList());
    EXPECT_EQ(turnovers(), QStringList());
}

// Turns on FunduszFP_JL so that the dialog opens on the page with a net, a deduction and an
// account for each fund.
class FundPage : public DeductionDialog {
protected:
    void SetUp() override {
        DeductionDialog::SetUp();
        if (HasFatalFailure()) return;
        core::ParamStore().WriteValue(QStringLiteral("FunduszFP_JL"), 1, core::KindInteger,
                                      core::ScopeGlobal);
    }
    // An empty field is shown as "-", because on this page an unfilled net and a net of 0.00 are
    // different states.
    static QString shown(widgets::CurrencyEdit* e) {
        return e->text().trimmed().isEmpty() ? QStringLiteral("-")
                                             : e->value().value_or(core::Money()).toString();
    }
    // Gives one string per fund, "net deduction account", followed by the total. Fund 3 is read
    // even while its fields are hidden, so a value left in them would be noticed.
    static QStringList page(TfmWprPotrac1Fa& d) {
        QStringList out;
        for (int f = 1; f <= 3; ++f)
            out << shown(d.edNetto(f)) + u' ' + shown(d.edPotr(f)) + u' ' +
                       (d.edKontoMaFund(f)->text().isEmpty() ? QStringLiteral("-")
                                                             : d.edKontoMaFund(f)->text());
        out << shown(d.edRazem());
        return out;
    }
};

// The two ZBOZE lines add up to 800.40, and 12.5% of that is 100.05; with 20.00 for fund 2 the
// total is 120.05. The goods without a fund count nowhere.
TEST_F(FundPage, NetsComeFromTheGoodsOfEachFund) {
    invoice(500, QStringLiteral("RR/1"), "1150.00");
    goods(500, QStringLiteral("ZBOZE"), 1, "800.00");
    goods(500, QStringLiteral("MLEKO"), 2, "200.00");
    goods(500, QStringLiteral("NAWOZ"), 0, "100.00");
    goods(500, QStringLiteral("JAJA"), 3, "50.00");
    goods(500, QStringLiteral("ZBOZE"), 1, "0.40");
    {
        auto d = open(500);
        ASSERT_TRUE(d->twoFunds());
        // The package does hold goods of fund 3, but without the profile option their 50.00 is
        // neither shown nor added.
        EXPECT_FALSE(d->edNetto(3)->isVisible());
        EXPECT_EQ(page(*d), (QStringList{"800.40 100.05 845-01", "200.00 20.00 845-02", "- - -", "120.05"}));
    }
    // The first dialog is gone before the option changes, and a new one is opened to pick it up.
    // Fund 3 then adds 5% of 50.00, so the total grows by 2.50 to 122.55.
    core::setProfileOption(QStringLiteral("UsesFundDeductionCoverPage"), true);
    auto d = open(500);
    EXPECT_TRUE(d->edNetto(3)->isVisible());
    EXPECT_EQ(page(*d),
              (QStringList{"800.40 100.05 845-01", "200.00 20.00 845-02", "50.00 2.50 845-03", "122.55"}));
}

// The only goods carry no fund, so every net starts empty and the total is 0.00.
TEST_F(FundPage, AnEmptyNetIsFilledByADoubleClickAndEnterRecomputesAFund) {
    invoice(500, QStringLiteral("RR/1"), "1000.00");
    goods(500, QStringLiteral("NAWOZ"), 0, "1000.00");
    auto d = open(500);
    EXPECT_EQ(page(*d), (QStringList{"- - -", "- - -", "- - -", "0.00"}));
    // The double click fills the net with 1000.00 and computes the deduction in the same step, 10%
    // for fund 2.
    QTest::mouseDClick(d->edNetto(2), Qt::LeftButton);
    EXPECT_EQ(page(*d), (QStringList{"- - -", "1000.00 100.00 845-02", "- - -", "100.00"}));
    // Fund 1 gets 12.5% of 400.00, which is 50.00, and the total becomes 150.00. The nets now add
    // up to 1400.00, so the page does not hold them to the invoice's 1000.00.
    retypeInto(d->edNetto(1), QStringLiteral("400"), d.get());
    typing::enter(d.get());
    EXPECT_EQ(page(*d), (QStringList{"400.00 50.00 845-01", "1000.00 100.00 845-02", "- - -", "150.00"}));
    // A double click on a net already there changes nothing.
    QTest::mouseDClick(d->edNetto(1), Qt::LeftButton);
    EXPECT_EQ(shown(d->edNetto(1)), QStringLiteral("400.00"));
}

TEST_F(FundPage, ChecksKeepThePageOpen) {
    invoice(500, QStringLiteral("RR/1"), "1000.00");
    goods(500, QStringLiteral("ZBOZE"), 1, "1000.00");
    auto d = open(500);
    // Fund 1 still has its computed 125.00, so it is the total field that this check looks at.
    retypeInto(d->edRazem(), QStringLiteral("0"), d.get());
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), d.get()));
    EXPECT_EQ(ui().texts(Kind::Message), QStringList{QStringLiteral("Nie wprowadzono potrącenia ")});
    EXPECT_TRUE(d->isVisible());

    ui().clear();
    // The total is put back first, so that the account is the one thing left to complain about.
    retypeInto(d->edRazem(), QStringLiteral("125"), d.get());
    retypeInto(d->edKontoMaFund(1), QString(), d.get());
    // Clearing the field directly leaves it empty however retyping an empty text turned out.
    d->edKontoMaFund(1)->clear();
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), d.get()));
    EXPECT_EQ(ui().texts(Kind::Message), QStringList{QStringLiteral("Brak w parametrach konta MA")});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(registerEntry(500), QStringLiteral("0|0.00|null"));
}

// Saves the same invoice three times: a first deduction, a replacement after a percentage change,
// and a replacement that fails halfway and must leave the second one as it was.
TEST_F(FundPage, SavingADeductedInvoiceReplacesItsDeductionInOneSave) {
    invoice(500, QStringLiteral("RR/1"), "1000.00");
    goods(500, QStringLiteral("ZBOZE"), 1, "800.00");
    goods(500, QStringLiteral("MLEKO"), 2, "200.00");
    {
        auto d = open(500);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), d.get()));
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_EQ(registerEntry(500), QStringLiteral("2|120.00|04.03.%1").arg(year()));
    // One debit carries the sum of 120.00, with a separate credit for each fund: 12.5% of 800.00
    // and 10% of 200.00.
    EXPECT_EQ(deductionLines(year()),
              (QStringList{supplierAccount() + QStringLiteral("|120.00|0.00"),
                           QStringLiteral("845-01|0.00|100.00"), QStringLiteral("845-02|0.00|20.00")}));
    expectTurnoversRebuildTheSame();

    // The reopened dialog computes again from the goods, now 80.00 and 20.00, so the new total of
    // 100.00 can be told from the earlier 120.00.
    setPercent(1, 10);
    {
        auto d = open(500);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), d.get()));
    }
    EXPECT_EQ(registerEntry(500), QStringLiteral("2|100.00|04.03.%1").arg(year()));
    // Comparing the complete list also proves that the three lines of the first deduction are
    // gone.
    EXPECT_EQ(deductionLines(year()),
              (QStringList{supplierAccount() + QStringLiteral("|100.00|0.00"),
                           QStringLiteral("845-01|0.00|80.00"), QStringLiteral("845-02|0.00|20.00")}));
    // The undone deduction's payment stays with nothing paid; one deduction payment is live.
    const QStringList pays = deductionPayments(500);
    ASSERT_EQ(pays.size(), 2);
    // The earlier payment row is kept but emptied, and sorts first because its KLUCZ is lower.
    EXPECT_EQ(pays.first(), QStringLiteral("0.00|0|"));
    EXPECT_TRUE(pays.last().startsWith(QStringLiteral("100.00|2|"))) << pays.last().toStdString();
    expectTurnoversRebuildTheSame();

    // A replacement that fails leaves the earlier deduction.
    const QStringList lines = deductionLines(year());
    const QStringList balances = turnovers();
    // The division by zero strikes just the credit line of fund 2, so the save breaks after the
    // replacement is under way.
    exec(QStringLiteral(
             "CREATE TRIGGER T_FAIL_FUND FOR FK_%1 BEFORE INSERT AS BEGIN IF (NEW.KONTO = '845-02') "
             "THEN NEW.KWOTA_MA = 1 / 0; END")
             .arg(year()));
    // A successful save would now book 160.00 and 20.00, so any part of it that survived would
    // differ from the amounts kept above.
    setPercent(1, 20);
    {
        auto d = open(500);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), d.get()));
    }
    // Messages were not cleared in this test, so a count of one also shows that the two earlier
    // saves raised none. The text itself comes from the database error and is not compared.
    EXPECT_EQ(ui().texts(Kind::Message).size(), 1);
    EXPECT_EQ(registerEntry(500), QStringLiteral("2|100.00|04.03.%1").arg(year()));
    EXPECT_EQ(deductionLines(year()), lines);
    EXPECT_EQ(turnovers(), balances);
}

// Here the package and register reach the dialog through the globals instead of constructor
// arguments, the way it is opened from a menu name.
TEST_F(DeductionDialog, TheInvoiceSaveOpensTheDialogByItsName) {
    invoice(500, QStringLiteral("RR/1"), "1000.00");
    core::g().CurrentInvoicePackage = 500;
    core::g().ActiveRegister = QString::number(kRegister);
    // The answer has to be queued before the window is opened, because opening a modal dialog does
    // not return until it is closed.
    ui().answerModal(typing::inDialog([](QDialog& dialog) {
        ASSERT_TRUE(typing::pressButton(
            QStringLiteral("Potrącenie na ") + core::g().InputParams.FundDescription.value(0), &dialog));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), &dialog));
    }));
    ASSERT_TRUE(core::MenuWindowExists(QStringLiteral("TfmWprPotrac1Fa")));
    core::OpenMenuWindow(QStringLiteral("TfmWprPotrac1Fa"));
    EXPECT_EQ(registerEntry(500), QStringLiteral("1|125.00|04.03.%1").arg(year()));
}

} // namespace
} // namespace deductionstest
