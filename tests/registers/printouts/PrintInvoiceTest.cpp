// Printing the invoice of a register packet: the header and lines read
// through the server's procedures, the contractor and payment form, and as
// many previews as copies asked for.
#include "registers/printouts/PrintInvoice.h"

#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "server/trade/PriceProcedureTexts.h"
#include "server/trade/TradeFrame.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/procs/ProcFixture.h"

namespace {

using namespace registers::printouts;

// Every test starts with a sale in packet 501 and a purchase in packet 502, both of contractor 40.
// The print port hands each report to a callback that notes its name, so previews_ tells how many
// reports were opened and with which layout.
class PrintInvoiceTest : public accprocs::ProcTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        ProcTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before the database is used.
        if (HasFatalFailure()) return;
        core::g().ActiveYear = year;
        // The active month is written month first, as "03" and the year, while ROKMC in the rows
        // below has the year first.
        core::g().ActiveMonth = QStringLiteral("03") + year;
        ui().clear();
        // The procedure is installed before any test gathers an invoice. Messages were cleared
        // just above, so the check that follows sees those of this step alone.
        server::trade::Submit(dm(), server::trade::P_FKBODYFA(server::trade::Context::forYear(year)));
        ASSERT_EQ(ui().messages(), QStringList());
        // ILEKOPII of 2 is the number of copies printed when no other answer is given.
        run(QStringLiteral(
            "INSERT INTO KARTOD (KOD, NAZWA, NIP, ILEKOPII, MIEJSCE, K_POCZTY, ULICA, NR_DOMU) "
            "VALUES (40, 'Hurtownia Świt', '1234567890', 2, 'Kraków', '30-001', 'Długa', '7')"));
        // Payment form 1 is the one form this fixture adds; packet 502 refers to form 9 to have
        // one without a description.
        run(QStringLiteral("INSERT INTO FZAPL (JAKPLACI, OPIS, SZ) VALUES (1, 'GOTÓWKA', 0)"));
        run(QStringLiteral(
            "INSERT INTO REJSPRZ (NR_PACZKI, KOD, REJ, NUMFAK, ROKMC, DATA_FAKTURY, JAKPLACI, FANO, "
            "WAR_23, VAT_23, WAR_08, VAT_08) VALUES (501, 40, 1, 'FV/501', '{Y}.03', '{Y}-03-10', 1, 0, "
            "100, 23, 50, 4)"));
        run(QStringLiteral(
            "INSERT INTO REJZAK (NR_PACZKI, KOD, REJ, NUMFAK, NR_DOK, ROKMC, DATA_FAKTURY, JAKPLACI, "
            "WARTOSC, WAR_05, VAT_05) VALUES (502, 40, 2, 'INV-7', 'WNT/1', '{Y}.03', '{Y}-03-11', "
            "9, 105, 100, 5)"));
        previews_.clear();
        printPort_.onReport = [this](report::Report& r) { previews_ << r.name; };
    }
    void TearDown() override { ProcTest::TearDown(); }
    QStringList previews_;
};

TEST_F(PrintInvoiceTest, ASalesInvoiceIsGatheredFromItsPacket) {
    // Reset first, so that the 40 found afterwards shows that gathering the invoice also sets the
    // chosen contractor.
    core::g().ChosenContractorCode = 0;
    const auto d = GatherInvoice(dm().IBDatabaseZORV(), 501, QStringLiteral("S"));
    ASSERT_TRUE(d);
    EXPECT_EQ(core::g().ChosenContractorCode, 40);
    EXPECT_EQ(d->numfak, QStringLiteral("FV/501"));
    EXPECT_EQ(d->name, QStringLiteral("Hurtownia Świt"));
    EXPECT_EQ(d->paymentForm, QStringLiteral("GOTÓWKA"));
    EXPECT_TRUE(d->address2.contains(QStringLiteral("Kraków"))) << d->address2.toStdString();
    // The packet holds its amounts in one column pair per rate, and each filled pair becomes a
    // line: 100 + 23 and 50 + 4, together 177.00.
    ASSERT_EQ(d->lines.size(), 2u);
    const InvoiceTotals t = ComputeInvoiceTotals(*d);
    EXPECT_EQ(t[RateGroup::R23].gross, *core::Money::parse(QStringLiteral("123.00")));
    EXPECT_EQ(t[RateGroup::R8].gross, *core::Money::parse(QStringLiteral("54.00")));
    EXPECT_EQ(t.amountDue, *core::Money::parse(QStringLiteral("177.00")));
}

TEST_F(PrintInvoiceTest, AnUnknownPaymentFormPrintsTransfer) {
    const auto d = GatherInvoice(dm().IBDatabaseZORV(), 502, QStringLiteral("Z"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->paymentForm, QStringLiteral("PRZELEW"));
    EXPECT_EQ(d->nrDok, QStringLiteral("WNT/1"));
    EXPECT_EQ(ComputeInvoiceTotals(*d).amountDue, *core::Money::parse(QStringLiteral("105.00")));
}

TEST_F(PrintInvoiceTest, EachCopyOpensAPreview) {
    struct Case {
        const char* what;
        std::optional<QString> answer;
        bool answered;
        int previews;
    };
    // An unanswered question accepts the contractor's two copies, whereas an answer without a
    // value means the question was cancelled and nothing prints.
    const Case cases[] = {
        {"the contractor's two copies taken", std::nullopt, false, 2},
        {"three asked for", QStringLiteral("3"), true, 3},
        {"none", QStringLiteral("0"), true, 0},
        {"cancelled", std::nullopt, true, 0},
    };
    for (const Case& c : cases) {
        ui().clear();
        previews_.clear();
        if (c.answered) ui().answerInput(c.answer);
        EXPECT_EQ(PrintInvoice(501, QStringLiteral("S")), c.previews) << c.what;
        EXPECT_EQ(previews_.size(), c.previews) << c.what;
        // The question is asked exactly once per call, also when no copy follows.
        EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input),
                  QStringList{QStringLiteral("Ile kopii faktury ")})
            << c.what;
        // The packet number is set even when the printing was declined.
        EXPECT_EQ(CurrentPacketNumber(), 501);
    }
    ui().clear();
    // One copy is requested so that last() has a report to name; kind "Z" selects the purchase
    // layout.
    ui().answerInput(QStringLiteral("1"));
    PrintInvoice(502, QStringLiteral("Z"));
    EXPECT_EQ(previews_.last(), QStringLiteral("TfmQrWydrFaFK2"));
}

} // namespace
