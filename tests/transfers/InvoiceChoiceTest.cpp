// "Wybór &Faktur" of the issuing window: the payee's open invoices, the
// questions on the way, the amount, VAT, account and title the choice gives
// the transfer being issued; and the main-menu entries of the transfer set.

#include "tests/transfers/TransferModuleFixture.h"

#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "transfers/data/InvoiceAllocation.h"

namespace testsupport {
namespace {

using transfers::InvoiceChoice;
using transfers::TdmPrzelewy;

// A test issues a transfer with `issue()`, then `ChooseTransferInvoices` loads the payee's open
// invoices, runs the chooser and writes the outcome into the current row of `tblPrzelewy1` and
// into an `InvoiceChoice`. The chooser is a replaceable function, so no real window opens here.
class InvoiceChoiceTest : public TransferModuleTest {
protected:
    void SetUp() override {
        TransferModuleTest::SetUp();
        // `InvoiceChooser()` hands out a reference to a function shared by the whole program, so
        // the original is kept and put back in `TearDown`.
        saved_ = TdmPrzelewy::InvoiceChooser();
        contractor(7, QStringLiteral("Dostawca"));
    }
    void TearDown() override {
        TdmPrzelewy::InvoiceChooser() = saved_;
        // The menu test registers handlers that refer to a list local to it; they must be gone
        // before a later test could open a menu window.
        core::ResetMenuWindows();
        TransferModuleTest::TearDown();
    }
    // A chooser that takes everything still to pay (with split VAT when asked)
    // and accepts with the given account.
    void chooseAll(const QString& account = {}, bool withVat = false) {
        // Does what the window would do: it writes KWOTA into the loaded rows, then sets the
        // account and the result 9, on which the caller applies the choice. The arguments are
        // captured by value because the function runs after `chooseAll` has returned.
        TdmPrzelewy::InvoiceChooser() = [this, account, withVat] {
            ++chooserRuns_;
            transfers::DistributeTotal(przelewy().xTblFaktury(), nullptr, withVat,
                                       transfers::kAllocateAllTotal);
            core::g().PickResult = account;
            core::g().EditedLineKey = 9;
        };
    }
    // The four title lines of the transfer being issued, with empty ones kept so that positions
    // match.
    QStringList title() {
        data::DataSet& t = przelewy().tblPrzelewy1();
        QStringList out;
        for (int i = 1; i <= 4; ++i)
            out << t.value(QStringLiteral("TYTULEM%1").arg(i)).toString();
        return out;
    }
    // Gives the field as the data set holds it, so amounts come with four decimals, such as
    // "500.0000".
    QString value(const char* field) {
        return przelewy().tblPrzelewy1().value(QString::fromLatin1(field)).toString();
    }

    std::function<void()> saved_;
    int chooserRuns_ = 0;
};

// Two invoices of side 1 give 300 + 200 = 500. FS/1 has side 2 and lands among the offsets, and
// FZ/9 belongs to contractor 8 and must not be loaded. The chooser returns just an account number;
// the bank's name and number are looked up for it in BENEF_KD.
TEST_F(InvoiceChoiceTest, ChosenInvoicesGiveAmountAccountAndTitle) {
    insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 7},
                                        {QStringLiteral("KONTO"), QStringLiteral("22 1140 0000")},
                                        {QStringLiteral("NAZWABANKU"), QStringLiteral("mBank")},
                                        {QStringLiteral("NR_BANKU"), QStringLiteral("1140")},
                                        {QStringLiteral("PRIORYTET"), 1}});
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "300.00",
               {{QStringLiteral("TERM_ZAPL"), d(3, 20)}, {QStringLiteral("DATA_WPLYWU"), d(4, 1)}});
    settlement(7, 1, QStringLiteral("FZ/2"), d(3, 2), "200.00",
               {{QStringLiteral("TERM_ZAPL"), d(3, 21)}, {QStringLiteral("DATA_WPLYWU"), d(4, 2)}});
    settlement(7, 2, QStringLiteral("FS/1"), d(3, 3), "50.00", {{QStringLiteral("TERM_ZAPL"), d(3, 22)}});
    settlement(8, 1, QStringLiteral("FZ/9"), d(3, 3), "999.00");
    chooseAll(QStringLiteral("22 1140 0000"));
    issue(7, d(3, 10), d(3, 12));
    InvoiceChoice choice;
    przelewy().ChooseTransferInvoices(choice);
    ASSERT_TRUE(choice.applied);
    EXPECT_EQ(chooserRuns_, 1);
    EXPECT_EQ(core::g().ChosenContractorCode, 7);
    EXPECT_EQ(core::g().SplitPaymentText, QString());
    EXPECT_EQ(przelewy().xTblFaktury().recordCount(), 2);
    EXPECT_EQ(przelewy().xtblPotracFaktury().recordCount(), 1);
    EXPECT_EQ(value("KWOTA"), QStringLiteral("500.0000"));
    EXPECT_EQ(choice.accountBox, QStringLiteral("22 1140 0000"));
    EXPECT_EQ((QStringList{value("BANK_W"), value("KONTO_W"), value("NR_BANKU")}),
              (QStringList{"mBank", "22 1140 0000", "1140"}));
    // Receipt dates follow the numbers.
    const QString yy = QString::number(year() % 100).rightJustified(2, u'0');
    // The title carries DATA_WPLYWU, 2 April for FZ/2, and neither the invoice date nor the
    // payment term set above.
    EXPECT_EQ(title()[1], QStringLiteral("f-ra:FZ/2 z dn.02.04.") + yy);
    EXPECT_EQ(title()[0], QStringLiteral("f-ra:FZ/1 z dn.01.04.") + yy);
    EXPECT_EQ(title()[2], QString());

    // Saved, the transfer keeps them.
    QString saved;
    // The choice set is passed on to the saving, so it must still hold the chosen amounts at this
    // point.
    ASSERT_TRUE(przelewy().SaveTransfers(zapis(), QString(), QString(), saved, 0, 0, QString(), choice.split,
                                         &przelewy().xTblFaktury()));
    EXPECT_EQ(rows(QStringLiteral("select NPRZEL, KWOTA, KONTO_W, TYTULEM1 from PRZELEWY")),
              QStringList{number(1) + QStringLiteral("|500.00|22 1140 0000|") + title()[0]});
}

TEST_F(InvoiceChoiceTest, NothingToPayLeavesTheTransferAsItWas) {
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "300.00");
    // With ZAPLATA equal to WARTOSC nothing is left to pay, so the choice ends with a message
    // before the chooser runs. The amount and title typed earlier must survive.
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=WARTOSC"));
    chooseAll();
    issue(7, d(3, 10), d(3, 12),
          {{QStringLiteral("KWOTA"), amount("12.00")}, {QStringLiteral("TYTULEM1"), "typed"}});
    InvoiceChoice choice;
    przelewy().ChooseTransferInvoices(choice);
    EXPECT_FALSE(choice.applied);
    EXPECT_EQ(chooserRuns_, 0);
    // This check is fatal because the next lines index the first log entry.
    ASSERT_EQ(ui().log().size(), 1u);
    EXPECT_EQ(ui().log()[0].text, QStringLiteral("Kontrahent nie ma faktur do zapłaty "));
    EXPECT_EQ(ui().log()[0].caption, QStringLiteral("Brak faktur"));
    EXPECT_EQ(value("KWOTA"), QStringLiteral("12.0000"));
    EXPECT_EQ(title()[0], QStringLiteral("typed"));
}

// The question comes before the chooser: after No it is not run at all, so the two rounds together
// count one run. `InactiveContractorAccepted` follows the answer in each round.
TEST_F(InvoiceChoiceTest, InactiveContractorIsAskedAbout) {
    exec(QStringLiteral("UPDATE KARTOD SET NIEAKTYWNY=1 WHERE KOD=7"));
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "300.00");
    chooseAll();
    const QString question =
        QStringLiteral("Kontrahent:7 Dostawca\nJest nieaktywny!.Czy dalej chcesz wystawić przelew ?");
    for (const auto answer : {core::Answer::No, core::Answer::Yes}) {
        ui().clear();
        ui().answer(answer);
        // Each round issues a new transfer, so the second does not build on what the first left.
        issue(7, d(3, 10), d(3, 12));
        InvoiceChoice choice;
        przelewy().ChooseTransferInvoices(choice);
        EXPECT_TRUE(ui().shown(question));
        EXPECT_EQ(choice.applied, answer == core::Answer::Yes);
        EXPECT_EQ(przelewy().InactiveContractorAccepted, answer == core::Answer::Yes);
    }
    EXPECT_EQ(chooserRuns_, 1);
}

// `choice.split` starts out false. VAT written by the chooser raises the question, and Yes
// switches the transfer to split payment. The invoice is taken whole, so its VAT is the full
// 23.00.
TEST_F(InvoiceChoiceTest, ChosenVatAsksForSplitPayment) {
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "123.00",
               {{QStringLiteral("PODATEK"), amount("23.00")}});
    chooseAll(QString(), true);
    issue(7, d(3, 10), d(3, 12));
    ui().answer(core::Answer::Yes);
    InvoiceChoice choice;
    przelewy().ChooseTransferInvoices(choice);
    EXPECT_TRUE(choice.split);
    EXPECT_TRUE(ui().shown(QStringLiteral(
        "Przy wyborze faktur wpisano też KWOTĘ VAT.\nCzy zaznaczyć ,że bedzie to przelew SPLIT PAYMENT ?")));
    // One invoice with VAT: the bare number and the type "110".
    EXPECT_EQ(title(), (QStringList{"FZ/1", "", "", ""}));
    EXPECT_EQ(choice.typeText, QStringLiteral("110"));
    EXPECT_EQ(value("KWOTA_VAT"), QStringLiteral("23.0000"));
}

// With `split` already true no question is expected, so no answer is queued. Nine invoices with
// 23.00 of VAT each give 207.00.
TEST_F(InvoiceChoiceTest, SplitPaymentTitleOfManyInvoicesFitsItsLines) {
    for (int i = 1; i <= 9; ++i)
        settlement(7, 1, QStringLiteral("FZ/%1/2026/LONG").arg(i), d(3, i), "123.00",
                   {{QStringLiteral("PODATEK"), amount("23.00")}});
    chooseAll(QString(), true);
    issue(7, d(3, 10), d(3, 12));
    InvoiceChoice choice;
    choice.split = true;
    przelewy().ChooseTransferInvoices(choice);
    ASSERT_TRUE(choice.applied);
    const QStringList lines = title();
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 35) << line.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(" f-ry:FZ/1/2026/LONG;")));
    // Four lines of at most 35 characters hold 140, so this total means that each line is filled
    // completely and numbers run on across the line ends.
    EXPECT_EQ(lines.join(QString()).size(), 140);
    EXPECT_EQ(value("KWOTA_VAT"), QStringLiteral("207.0000"));
}

// Both settings are stored before the choice runs, since the title is built during it. The title
// then opens with the contractor's code and ends after "z dn." with no date; the settlement row is
// given no DATA_WPLYWU here.
TEST_F(InvoiceChoiceTest, SettingsChooseThePrefixAndTheDate) {
    core::ParamStore().WriteValue(QStringLiteral("DATAWTRESCIPRZEL"), 3, core::KindInteger,
                                  core::ScopeGlobal);
    core::ParamStore().WriteValue(QStringLiteral("ODCINKI"), QStringLiteral(" X"), core::KindString,
                                  core::ScopeGlobal);
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "300.00");
    chooseAll();
    issue(7, d(3, 10), d(3, 12));
    InvoiceChoice choice;
    przelewy().ChooseTransferInvoices(choice);
    EXPECT_EQ(title(), (QStringList{"KOD:7 f-ra:FZ/1 z dn.", "", "", ""}));
}

// Issued transfers are read from PRZELEWY and archived ones from ARCHPRZEL, so one row in each,
// with different numbers, shows which table was opened.
TEST_F(InvoiceChoiceTest, MenuEntriesOpenTheTransferSetAndItsWindows) {
    QList<std::pair<QString, QVariantList>> opened;
    // The name is captured by value because the loop variable ends with each pass; the list is
    // shared, so it records the order of the calls across both windows.
    for (const QString& name : {QStringLiteral("TfmPrzelPrzeg"), QStringLiteral("TfmPrzelDruk")})
        core::SetMenuWindow(name, [&opened, name](const QVariantList& args) { opened.append({name, args}); });
    insert(QStringLiteral("PRZELEWY"), {{QStringLiteral("NPRZEL"), number(1)}, {QStringLiteral("KOD"), 7}});
    insert(QStringLiteral("ARCHPRZEL"),
           {{QStringLiteral("KLUCZ"), 500}, {QStringLiteral("NPRZEL"), number(2)}});
    przelewy().ShowIssuedTransfers();
    EXPECT_EQ(przelewy().tblPrzelewy().value(QStringLiteral("NPRZEL")).toString(), number(1));
    przelewy().ShowArchivedTransfers();
    EXPECT_EQ(przelewy().tblPrzelewy().value(QStringLiteral("KLUCZ")).toInt(), 500);
    przelewy().ShowArchiveTransfers();
    // Issued and archived transfers open the same window and differ in its argument, 1 or 2; the
    // archive entry opens the other window with 2.
    EXPECT_EQ(opened, (QList<std::pair<QString, QVariantList>>{
                          {"TfmPrzelPrzeg", {1}}, {"TfmPrzelPrzeg", {2}}, {"TfmPrzelDruk", {2}}}));
}

} // namespace
} // namespace testsupport
