// Settling one statement line by hand: what the line has allocated, the
// invoice list and its sums, the invoice search by number, the payments the
// commands put into the list, the overpayment row and its number, and the
// two confirmations with the status, side and account they leave behind.
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/LineConfirmation.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/lookups/AccountMasks.h"
#include "core/writer/dFBDane.h"
#include "platform/db/Statements.h"

namespace banktest {
namespace {

using bank::statements::Confirmed;
using bank::statements::InvoiceRow;
using bank::statements::LineConfirmation;
using core::Money;

const QString kAccount = QStringLiteral("11112222333344445555666677");

// The text has to be a valid amount, because the parse result is dereferenced directly.
Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

class LineConfirm : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        if (HasFatalFailure()) return;
        // The two prefixes live in the globals and are set before any LineConfirmation exists.
        // TearDown clears them so that they do not reach other tests.
        core::g().CustomerAccountPrefix = QStringLiteral("201-");
        core::g().SupplierAccountPrefix = QStringLiteral("202-");
        import().batch = 5;
        contractor(7, QStringLiteral("ALFA"));
        dane_ = std::make_unique<core::TdmFBDane>(db());
    }
    void TearDown() override {
        // The confirmation was built on *dane_, so it is released first, and both go before the
        // base fixture is torn down.
        lc_.reset();
        dane_.reset();
        core::g().CustomerAccountPrefix.clear();
        core::g().SupplierAccountPrefix.clear();
        StatementTest::TearDown();
    }
    // A line of batch 5; answers its key.
    int line(int lp, const char* side, const char* amount, int kod, const QString& title = {},
             const QString& account = kAccount, int batch = 5, int status = 2) {
        return addLine(batch, lp, side, amount, kod, title, account, status);
    }
    // Adds an invoice of 1 March in package 40, for contractor 7 unless told otherwise. The tests
    // use robr 2 for sales invoices (FV) and 1 for purchase invoices (FZ).
    void invoice(int robr, const char* number, const char* value, const char* paid = "0", int kod = 7) {
        item(kod, robr, QString::fromUtf8(number), d(3, 1), value, paid, {{QStringLiteral("NR_PACZKI"), 40}});
    }
    // Writes the allocation row alone. The line's SUMA_WPL is left as it was, so a test can see a
    // confirmation work the sum out anew.
    void allocation(int key, int robr, const char* numfak, const char* amount) {
        insert(QStringLiteral("TEMP_FADOWYCIAGU"), {{QStringLiteral("KLUCZP"), key},
                                                    {QStringLiteral("NR_PACZKI"), 5},
                                                    {QStringLiteral("KOD"), 7},
                                                    {QStringLiteral("ROBR"), robr},
                                                    {QStringLiteral("NUMFAK"), numfak},
                                                    {QStringLiteral("KWOTA_PRZEL"), dec(amount)}});
    }
    // Replaces the previous confirmation, so a reference kept from an earlier call is no longer
    // valid. A kod of 0 loads the line without an invoice list.
    LineConfirmation& open(int key, int kod = 7) {
        lc_ = std::make_unique<LineConfirmation>(dm(), *dane_);
        EXPECT_TRUE(lc_->Load(key));
        if (kod) lc_->LoadInvoices(kod);
        return *lc_;
    }
    // Gives the row key (kluczyk) that SetPayment expects. An unknown number fails the test and
    // returns 0.
    int row(const char* numfak) {
        for (const InvoiceRow& r : lc_->Rows())
            if (r.numfak == QString::fromUtf8(numfak)) return r.kluczyk;
        ADD_FAILURE() << numfak;
        return 0;
    }
    // The list's payments as "NUMFAK=WPLATA", in grid order.
    QStringList payments() {
        QStringList out;
        for (const InvoiceRow& r : lc_->Rows())
            out << r.numfak + u'=' + r.payment.toString();
        return out;
    }
    // Gives "KOD|STATUS|SUMA_WPL|STRONA". In "7|1|100.00|111" the line of contractor 7 is fully
    // allocated; in these tests a confirmation leaves status 2 while the sum differs from the
    // line's amount.
    QString lineState(int key) {
        return table(QStringLiteral("SELECT * FROM TEMP_WYCIAG WHERE KLUCZ=:K"),
                     {"KOD", "STATUS", "SUMA_WPL", "STRONA"}, {{QStringLiteral("K"), key}})
            .value(0);
    }
    // The last field, FANO, is 0 for a payment of an invoice and 5 for an overpayment.
    QStringList allocationsOf(int key) {
        return table(QStringLiteral("SELECT * FROM TEMP_FADOWYCIAGU WHERE KLUCZP=:K"),
                     {"NUMFAK", "ROBR", "KWOTA_PRZEL", "KONTO", "STRONA", "TRESC", "FANO"},
                     {{QStringLiteral("K"), key}});
    }
    void SinglePaymentEqualToTheLineIsConfirmed();
    QStringList learned() {
        return table(QStringLiteral("SELECT * FROM BENEF_KD"), {"KOD", "KONTO", "RACHUNEK"});
    }

    std::unique_ptr<core::TdmFBDane> dane_;
    std::unique_ptr<LineConfirmation> lc_;
};

TEST(LineConfirmationRules, WeightsSignsAndTypedCodes) {
    using namespace bank::statements;
    // Side 222 counts kind 1 as plus and kind 2 as minus, and side 111 the other way round. Kind 0
    // weighs three times with the sign of the side, while its payment sign stays 1 on both sides.
    struct Weight {
        const char* side;
        int robr, weight, sign;
    } weights[] = {{"222", 1, 1, 1},   {"222", 2, -1, -1}, {"222", 0, 3, 1},
                   {"111", 1, -1, -1}, {"111", 2, 1, 1},   {"111", 0, -3, 1}};
    for (const Weight& w : weights) {
        EXPECT_EQ(AllocationWeight(QString::fromLatin1(w.side), w.robr), w.weight) << w.side << w.robr;
        EXPECT_EQ(PaymentSign(QString::fromLatin1(w.side), w.robr), w.sign) << w.side << w.robr;
    }

    // Length and separators decide here, not just the first character: "12a" and "1 2" are
    // malformed, while "12-34" and "123456789x" are searched as tax numbers. A plain "12" is
    // neither.
    struct Typed {
        const char* text;
        ContractorText kind;
        bool byTaxNumber;
    } typed[] = {{"", ContractorText::Empty, false},        {"  ", ContractorText::Empty, false},
                 {"12", ContractorText::Other, false},      {"12a", ContractorText::Malformed, false},
                 {"1 2", ContractorText::Malformed, false}, {"123456789x", ContractorText::Other, true},
                 {"12-34", ContractorText::Other, true},    {"+5260250274", ContractorText::Other, true},
                 {"ALFA", ContractorText::Other, false}};
    for (const Typed& t : typed) {
        EXPECT_EQ(KindOfContractorText(QString::fromLatin1(t.text)), t.kind) << t.text;
        EXPECT_EQ(SearchesByTaxNumber(QString::fromLatin1(t.text)), t.byTaxNumber) << t.text;
    }

    const SplitPaymentParts split =
        SplitPaymentTitle(QStringLiteral("/VAT/23,00/IDC/5260250274/INV/FV/9/03/TXT/zapłata"));
    EXPECT_EQ(split.invoiceNumber, QStringLiteral("FV/9/03"));
    EXPECT_EQ(split.taxNumber, QStringLiteral("5260250274"));
    // The title does contain FV/9, but without the /INV/ part no invoice number is taken from it.
    EXPECT_TRUE(SplitPaymentTitle(QStringLiteral("/IDC/5260250274 FV/9")).invoiceNumber.isEmpty());

    // A line booked straight to an account without the keyword option.
    EXPECT_EQ(DirectLineAccount(QStringLiteral("PROWIZJA"), QString()), QStringLiteral("139-001-000"));
    EXPECT_EQ(DirectLineAccount(QStringLiteral("PROWIZJA"), QStringLiteral("402-1")),
              QStringLiteral("402-1"));
}

// "Już rozdysponowano" weighs each allocation by its kind and the line's side.
TEST_F(LineConfirm, AllocatedSumWeighsKindsBySide) {
    const int out = line(1, "222", "500.00", 7);
    const int in = line(2, "111", "500.00", 7);
    for (int key : {out, in}) {
        allocation(key, 1, "FZ/1", "10.00");
        allocation(key, 2, "FV/1", "1.00");
        allocation(key, 0, "", "100.00");
    }
    // On side 222 the sum is 10.00 - 1.00 + 3 * 100.00 = 309.00, which leaves 191.00 of the line's
    // 500.00. On side 111 each sign turns round and the same rows give -309.00.
    EXPECT_EQ(open(out, 0).Allocated(), m("309.00"));
    EXPECT_EQ(lc_->Remaining(), m("191.00"));
    EXPECT_EQ(open(in, 0).Allocated(), m("-309.00"));
}

// The list of the contractor's open invoices holds what the line already pays;
// a purchase invoice paid from a money-in line counts against the sum.
TEST_F(LineConfirm, ListSumsAndTheInvoiceTheTitleNames) {
    invoice(2, "FV/1", "100.00");
    invoice(1, "FZ/1", "30.00");
    invoice(2, "FV/2", "40.00");
    invoice(2, "FV/3", "25.00");
    const int key = line(1, "111", "70.00", 7, QStringLiteral("/VAT/1,00/IDC/1/INV/FV/3/TXT/x"));
    allocation(key, 2, "FV/1", "100.00");
    allocation(key, 1, "FZ/1", "30.00");
    open(key);
    // Loading the list carries the stored allocations over as payments, so FV/1 and FZ/1 start
    // paid and the other two at zero.
    EXPECT_EQ(payments(), (QStringList{"FV/1=100.00", "FV/2=0.00", "FV/3=0.00", "FZ/1=30.00"}));
    bank::statements::ListSums s = lc_->Sums();
    // On side 111 the sales payment adds and the purchase payment subtracts: 100.00 - 30.00 =
    // 70.00. Two rows are paid, so there is no only paid row and its key is 0. The cursor is meant
    // for FV/3, which the title names.
    EXPECT_EQ(s.sum, m("70.00"));
    EXPECT_EQ(s.paidRows, 2);
    EXPECT_EQ(s.onlyPaidRow, 0);
    EXPECT_EQ(s.placeOn, row("FV/3"));

    // One paid row: the payment field shows it, signed.
    ASSERT_TRUE(lc_->SetPayment(row("FV/1"), Money()));
    s = lc_->Sums();
    EXPECT_EQ(s.onlyPaidRow, row("FZ/1"));
    EXPECT_EQ(s.onlyNumber, QStringLiteral("FZ/1"));
    EXPECT_EQ(s.onlyPayment, m("-30.00"));
}

TEST_F(LineConfirm, TitleAllocationPaysTheInvoicesItNames) {
    invoice(2, "FV/1", "100.00", "20.00");
    invoice(2, "FV/2", "50.00");
    invoice(2, "FV/3", "20.00");
    // The title writes the numbers as "FV-1" and "FV 2", so the match must not depend on the
    // separator.
    const int key = line(1, "111", "60.00", 7, QStringLiteral("Zapłata za FV-1 oraz FV 2"));
    open(key);
    // Each named invoice takes its whole open balance, whatever the line holds.
    EXPECT_EQ(lc_->AllocateByTitle(), row("FV/2"));
    EXPECT_EQ(payments(), (QStringList{"FV/1=80.00", "FV/2=50.00", "FV/3=0.00"}));
    // Both paid rows must carry the contractor's settlement account for kind 2, hence a list of
    // two equal values.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_KILKAFA WHERE KOMPUTER=:K AND WPLATA<>0"), {"KONTO"},
                    {{QStringLiteral("K"), kSession}}),
              QStringList(2, core::ContractorSettlementAccount(2, 7)));
    // Nothing is left once the list pays the line.
    ASSERT_TRUE(lc_->SetPayment(row("FV/1"), m("60.00")));
    ASSERT_TRUE(lc_->SetPayment(row("FV/2"), Money()));
    EXPECT_EQ(lc_->AllocateByTitle(), 0);
}

TEST_F(LineConfirm, InvoicesFoundByNumberAndChosen) {
    contractor(8, QStringLiteral("BETA"));
    invoice(2, "FV/10/A", "100.00", "30.00");
    invoice(2, "FV/10/B", "20.00", "20.00"); // settled
    invoice(2, "fv/11", "15.00", "0", 8);
    const int key = line(1, "111", "70.00", 0);
    open(key, 0);
    EXPECT_TRUE(lc_->FindInvoices(QStringLiteral("nic takiego")).empty());
    // The match ignores case in both directions: "fv/1" finds FV/10/A and fv/11. FV/10/B matches
    // as well but is settled, so two are left.
    EXPECT_EQ(lc_->FindInvoices(QStringLiteral("fv/1")).size(), 2u);
    // A typed quote stays a character of the number.
    EXPECT_TRUE(lc_->FindInvoices(QStringLiteral("FV'/10")).empty());
    // Spaces around the typed number are ignored. The balance offered is 100.00 - 30.00 = 70.00.
    const auto found = lc_->FindInvoices(QStringLiteral(" fv/10 "));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].code, 7);
    EXPECT_EQ(found[0].name, QStringLiteral("ALFA"));
    EXPECT_EQ(found[0].open, m("70.00"));

    lc_->LoadInvoices(found[0].code);
    // Choosing enters the whole open balance as the payment, returns the settlement account for
    // the invoice's kind and remembers the choice in chosen.
    EXPECT_EQ(lc_->ChooseInvoice(found[0]), core::ContractorSettlementAccount(2, 7));
    EXPECT_EQ(payments(), QStringList{"FV/10/A=70.00"});
    ASSERT_TRUE(lc_->chosen);
}

TEST_F(LineConfirm, PaymentsOfOneDateAndTheDefaultOfARow) {
    invoice(2, "FV/1", "100.00", "40.00");
    invoice(2, "FV/2", "50.00");
    item(7, 2, QStringLiteral("FV/3"), d(3, 2), "30.00", "0");
    const int key = line(1, "111", "70.00", 7);
    open(key);
    // Two of the three invoices are dated 1 March, and the count of paid rows is returned. FV/1
    // gets 100.00 - 40.00 = 60.00; FV/3 of 2 March is left at zero.
    EXPECT_EQ(lc_->PayInvoicesOfDate(d(3, 1)), 2);
    EXPECT_EQ(payments(), (QStringList{"FV/1=60.00", "FV/2=50.00", "FV/3=0.00"}));

    // The row is open at 60.00. A remaining 25.00 is offered as it is, a negative remainder gives
    // the whole 60.00, and a payment already entered, here 12.00, comes before both.
    InvoiceRow r;
    r.value = m("100.00");
    r.paid = m("40.00");
    EXPECT_EQ(lc_->DefaultPayment(r, m("25.00")), m("25.00"));
    EXPECT_EQ(lc_->DefaultPayment(r, m("60.00")), m("60.00"));
    EXPECT_EQ(lc_->DefaultPayment(r, m("-5.00")), m("60.00"));
    r.payment = m("12.00");
    EXPECT_EQ(lc_->DefaultPayment(r, m("25.00")), m("12.00"));
}

TEST_F(LineConfirm, SpreadingTheDifference) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> invoices; // number, open balance
        QStringList expected;
    } cases[] = {
        {"two invoices", {{"FV/1", "60.00"}, {"FV/2", "70.00"}}, {"FV/1=60.00", "FV/2=40.00"}},
        // A correction is taken whole and raises what is left to spread.
        {"a correction first",
         {{"FV/1", "-20.00"}, {"FV/2", "60.00"}, {"FV/3", "70.00"}},
         {"FV/1=-20.00", "FV/2=60.00", "FV/3=60.00"}},
    };
    int lp = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own contractor, so its list holds none of the invoices of the case
        // before.
        const int kod = 20 + lp;
        contractor(kod, QStringLiteral("K"));
        for (const auto& [number, balance] : c.invoices)
            invoice(2, number, balance, "0", kod);
        open(line(++lp, "111", "100.00", kod), kod);
        ASSERT_TRUE(lc_->SpreadDifference(m("100.00")));
        EXPECT_EQ(payments(), c.expected);
    }
    // A purchase invoice does not take a money-in line's difference; a paid row keeps its payment.
    contractor(30, QStringLiteral("K"));
    invoice(1, "FZ/1", "50.00", "0", 30);
    invoice(2, "FV/1", "50.00", "0", 30);
    invoice(2, "FV/2", "50.00", "0", 30);
    open(line(++lp, "111", "100.00", 30), 30);
    ASSERT_TRUE(lc_->SetPayment(row("FV/1"), m("5.00")));
    // FV/1 already has a payment and FZ/1 is of the wrong kind, so the whole 30.00 goes to FV/2.
    ASSERT_TRUE(lc_->SpreadDifference(m("30.00")));
    EXPECT_EQ(payments(), (QStringList{"FV/1=5.00", "FV/2=30.00", "FZ/1=0.00"}));
    // With nothing to spread the call returns false.
    EXPECT_FALSE(lc_->SpreadDifference(Money()));
}

TEST_F(LineConfirm, SinglePaymentEqualToTheLine) {
    SinglePaymentEqualToTheLineIsConfirmed();
}

// The counterparty's account already typed on the contractor's card (its
// BENEF_KD row without RACHUNEK) is completed by the payment, not doubled.
TEST_F(LineConfirm, SinglePaymentCompletesTheAccountOfTheCard) {
    insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), kAccount}});
    SinglePaymentEqualToTheLineIsConfirmed();
}

// Shared by the two tests above, which differ only in whether the contractor's card already holds
// the account.
void LineConfirm::SinglePaymentEqualToTheLineIsConfirmed() {
    invoice(2, "FV/1", "100.00");
    const int key = line(1, "111", "100.00", 7);
    open(key);
    // The invoice is put into chosen by hand, as if it had been picked from the search.
    lc_->chosen = lc_->FindInvoices(QStringLiteral("FV/1")).at(0);
    EXPECT_EQ(lc_->ConfirmOne({m("100.00"), QStringLiteral("FV/1"), QStringLiteral("201-1"),
                               QStringLiteral("F-ra:ALFA")}),
              Confirmed::Closed);
    EXPECT_EQ(lineState(key), QStringLiteral("7|1|100.00|111"));
    EXPECT_EQ(allocationsOf(key), QStringList{"FV/1|2|100.00|201-1|111|F-ra:ALFA|0"});
    // Exactly one row is expected for both callers: without a card entry the payment adds it, and
    // with one it only fills in RACHUNEK.
    EXPECT_EQ(learned(), QStringList{QStringLiteral("7|") + kAccount + u'|' + kAccount});
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(LineConfirm, SmallerSinglePaymentAsksFirst) {
    invoice(2, "FV/1", "40.00");
    item(7, 2, QStringLiteral("FV/2"), d(3, 4), "60.00", "0", {{QStringLiteral("NR_PACZKI"), 41}});
    const int key = line(1, "111", "100.00", 7);
    open(key);
    const LineConfirmation::SinglePayment first{m("40.00"), QStringLiteral("FV/1"), QStringLiteral("201-1"),
                                                QStringLiteral("opis")};

    ui().answerChoice(0); // " &1 NIE"
    EXPECT_EQ(lc_->ConfirmOne(first), Confirmed::Not);
    EXPECT_EQ(ui().log().back().text,
              QStringLiteral("Wpisana kwota nie zgadza sie z przelewem !!!\nCzy napewno zaksiegować ?"));
    EXPECT_TRUE(allocationsOf(key).isEmpty());
    EXPECT_EQ(lineState(key), QStringLiteral("7|2|0.00|111"));

    // " &2 TAK-będą dopisane kolejne faktury": written, the window stays for the next invoice.
    ui().answerChoice(1);
    EXPECT_EQ(lc_->ConfirmOne(first), Confirmed::KeepOpen);
    // 40.00 of 100.00 is allocated, so the status stays 2.
    EXPECT_EQ(lineState(key), QStringLiteral("7|2|40.00|111"));
    // The invoice came from the settlements by its number.
    EXPECT_EQ(allocationsOf(key), QStringList{"FV/1|2|40.00|201-1|111|opis|0"});

    ui().answerChoice(1);
    EXPECT_EQ(lc_->ConfirmOne({m("60.00"), QStringLiteral("FV/2"), QStringLiteral("201-1"), QString()}),
              Confirmed::KeepOpen);
    // 40.00 + 60.00 now covers the line and the status becomes 1. The window still stays open,
    // because this single payment of 60.00 differs from the line's 100.00.
    EXPECT_EQ(lineState(key), QStringLiteral("7|1|100.00|111"));

    // Confirming the same invoice again replaces its allocation.
    ui().answerChoice(1);
    EXPECT_EQ(lc_->ConfirmOne({m("50.00"), QStringLiteral("FV/2"), QStringLiteral("201-1"), QString()}),
              Confirmed::KeepOpen);
    // The 60.00 is replaced, not added to: 40.00 + 50.00 = 90.00, and the line falls back from
    // status 1 to 2.
    EXPECT_EQ(lineState(key), QStringLiteral("7|2|90.00|111"));

    // Without an account nothing is written.
    ui().clear();
    // An account of spaces counts as none. The amount equals the line's, so no question comes
    // first, and the two earlier allocations stay.
    EXPECT_EQ(lc_->ConfirmOne({m("100.00"), QStringLiteral("FV/3"), QStringLiteral("  "), QString()}),
              Confirmed::Not);
    EXPECT_EQ(ui().messages(), QStringList{"Nie wprowadzono konta"});
    EXPECT_EQ(allocationsOf(key).size(), 2);
}

// A switched side reaches the line only through a single payment that
// differs from the line amount.
TEST_F(LineConfirm, SwitchedSideReachesTheLineOnlyThroughAPartPayment) {
    invoice(2, "FV/1", "100.00");
    const int whole = line(1, "111", "100.00", 7);
    // Switching changes the side shown. The three parts of this test check when the line itself
    // takes it over.
    open(whole).SwitchSide();
    EXPECT_EQ(lc_->shownSide, QStringLiteral("222"));
    EXPECT_EQ(lc_->ConfirmOne({m("100.00"), QStringLiteral("FV/1"), QStringLiteral("201-1"), QString()}),
              Confirmed::Closed);
    EXPECT_EQ(lineState(whole), QStringLiteral("7|1|100.00|111"));

    const int several = line(2, "111", "100.00", 7);
    open(several).SwitchSide();
    ASSERT_TRUE(lc_->SetPayment(row("FV/1"), m("100.00")));
    EXPECT_EQ(lc_->ConfirmSeveral(QStringLiteral("ALFA")), Confirmed::Closed);
    EXPECT_EQ(lineState(several), QStringLiteral("7|1|100.00|111"));

    const int part = line(3, "111", "100.00", 7);
    open(part).SwitchSide();
    ui().answerChoice(1);
    // 30.00 differs from 100.00, so this is the path that changes the line to 222. The allocation
    // keeps 111, and the sum stays 30.00; weighed by side 222, a kind 2 invoice would have counted
    // as -30.00.
    EXPECT_EQ(lc_->ConfirmOne({m("30.00"), QStringLiteral("FV/1"), QStringLiteral("201-1"), QString()}),
              Confirmed::KeepOpen);
    EXPECT_EQ(allocationsOf(part), QStringList{"FV/1|2|30.00|201-1|111||0"});
    // The allocated sum is weighed by the side the line had.
    EXPECT_EQ(lineState(part), QStringLiteral("7|2|30.00|222"));
}

TEST_F(LineConfirm, SeveralInvoicesAndTheLinesOtherAllocations) {
    invoice(2, "FV/1", "60.00");
    invoice(2, "FV/2", "40.00");
    invoice(1, "FZ/1", "10.00");
    const int adding = line(1, "111", "90.00", 7);
    open(adding);
    ASSERT_TRUE(lc_->SetPayment(row("FV/1"), m("60.00")));
    ASSERT_TRUE(lc_->SetPayment(row("FV/2"), m("40.00")));
    ASSERT_TRUE(lc_->SetPayment(row("FZ/1"), m("10.00")));
    // The list gives 60.00 + 40.00 - 10.00 = 90.00, the whole line, so no question is asked and no
    // reply is queued.
    EXPECT_EQ(lc_->ConfirmSeveral(QStringLiteral("ALFA")), Confirmed::Closed);
    EXPECT_EQ(lineState(adding), QStringLiteral("7|1|90.00|111"));
    const QString konto = core::ContractorSettlementAccount(2, 7);
    // Each allocation is booked to the account of its own invoice kind, so FZ/1 gets a different
    // account from the two sales invoices.
    EXPECT_EQ(
        allocationsOf(adding),
        (QStringList{
            QStringLiteral("FV/1|2|60.00|%1|111|F-ra:ALFA|0").arg(konto),
            QStringLiteral("FV/2|2|40.00|%1|111|F-ra:ALFA|0").arg(konto),
            QStringLiteral("FZ/1|1|10.00|%1|111|F-ra:ALFA|0").arg(core::ContractorSettlementAccount(1, 7))}));
    // Three invoices are confirmed, but the account is learned once.
    EXPECT_EQ(learned().size(), 1);

    // The list pays 60.00 of 100.00; what the line holds besides decides.
    struct Case {
        const char* other;
        QString state;
    } cases[] = {{"40.00", QStringLiteral("7|1|100.00|111")}, {"30.00", QStringLiteral("7|2|90.00|111")}};
    int lp = 1;
    for (const Case& c : cases) {
        const int key = line(++lp, "111", "100.00", 7);
        allocation(key, 2, "INNA", c.other);
        // Left in the sum beside the new payment, this row would add another 99.00 and neither
        // expected total would come out.
        allocation(key, 2, "FV/1", "99.00"); // replaced by the list's payment
        open(key);
        ASSERT_TRUE(lc_->SetPayment(row("FV/1"), m("60.00")));
        ui().answerChoice(1);
        // The list pays 60.00 of 100.00, so a choice has to be queued. With 40.00 held elsewhere
        // the line is covered, with 30.00 it reaches only 90.00. The window closes in both cases,
        // unlike after a part payment through ConfirmOne.
        EXPECT_EQ(lc_->ConfirmSeveral(QStringLiteral("ALFA")), Confirmed::Closed);
        EXPECT_EQ(lineState(key), c.state) << c.other;
    }
    // " &1 NIE" writes nothing.
    const int refused = line(9, "111", "100.00", 7);
    open(refused);
    ASSERT_TRUE(lc_->SetPayment(row("FV/1"), m("60.00")));
    ui().answerChoice(0);
    EXPECT_EQ(lc_->ConfirmSeveral(QStringLiteral("ALFA")), Confirmed::Not);
    EXPECT_TRUE(allocationsOf(refused).isEmpty());
}

TEST_F(LineConfirm, OverpaymentBecomesAnAllocationWithItsNumber) {
    invoice(2, "FV/1", "60.00");
    const int key = line(1, "111", "100.00", 7);
    open(key);
    ASSERT_TRUE(lc_->SetPayment(row("FV/1"), m("60.00")));
    // The two replies are taken in the order of the questions: first the kind of the overpayment,
    // then its description.
    ui().answerInput(QStringLiteral("2"));
    ui().answerInput(QStringLiteral("nadpłata za marzec"));
    ASSERT_TRUE(lc_->AddOverpayment(m("40.00")));
    // The number ends in the two digits of the year, padded with a zero, so 2005 gives "05" and
    // 2026 gives "26". The 3 before it is the month, March.
    const QString yy = QString::number(year() % 100).rightJustified(2, u'0');
    const QString number = QStringLiteral("PP/0001/3/") + yy;
    // The overpayment sits in the same work table as the invoices, under the fixed key 123000.
    // That key is how this query finds it and how the next test singles it out.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_KILKAFA WHERE KOMPUTER=:K AND KLUCZYK=123000"),
                    {"NUMFAK", "ROBR", "WPLATA", "RODZAJ", "KONTO", "TRESC", "FANO", "DATA_FAKTURY", "LP"},
                    {{QStringLiteral("K"), kSession}}),
              QStringList{
                  QStringLiteral("%1|2|40.00|#PP|%2|nadpłata za marzec|5|%3|1")
                      .arg(number, core::ContractorSettlementAccount(2, 7), d(3, 20).toString(Qt::ISODate))});

    // One overpayment per list.
    EXPECT_FALSE(lc_->AddOverpayment(m("40.00")));
    EXPECT_EQ(ui().messages(), QStringList{"Nadpłata tej pozycji wyciągu jest już założona."});

    // The overpayment closes the gap, 60.00 + 40.00 = 100.00, so the confirmation has nothing to
    // ask.
    EXPECT_EQ(lc_->ConfirmSeveral(QStringLiteral("ALFA")), Confirmed::Closed);
    EXPECT_EQ(
        allocationsOf(key),
        (QStringList{
            QStringLiteral("FV/1|2|60.00|%1|111|F-ra:ALFA|0").arg(core::ContractorSettlementAccount(2, 7)),
            QStringLiteral("%1|2|40.00|%2|111|nadpłata za marzec|5")
                .arg(number, core::ContractorSettlementAccount(2, 7))}));
    EXPECT_EQ(lineState(key), QStringLiteral("7|1|100.00|111"));

    // A kind that is neither 1 nor 2, or a cancel, makes nothing.
    for (const std::optional<QString>& kind :
         {std::optional<QString>(QStringLiteral("12")), std::optional<QString>()}) {
        open(key);
        // Only the kind is answered, since the call has to end before it asks for a description.
        // An empty optional is a cancel.
        ui().answerInput(kind);
        EXPECT_FALSE(lc_->AddOverpayment(m("40.00")));
    }
}

TEST_F(LineConfirm, OverpaymentThatCannotBeWrittenGivesItsNumberBack) {
    const int key = line(1, "222", "100.00", 7);
    open(key);
    call(QStringLiteral("CREATE EXCEPTION E_TEST_KILKAFA 'odmowa zapisu'"));
    // The trigger refuses only the overpayment row, so other inserts into the work table still
    // pass.
    call(QStringLiteral("CREATE TRIGGER T_TEST_KILKAFA FOR TEMP_KILKAFA BEFORE INSERT AS BEGIN "
                        "IF (NEW.KLUCZYK = 123000) THEN EXCEPTION E_TEST_KILKAFA; END"));
    // Reads the counter behind the overpayment numbers, which is kept per year under a name such
    // as NRPP2026. The whole result is compared, so the check also holds if no counter row exists
    // yet.
    const auto counter = [&] {
        return table(QStringLiteral("SELECT * FROM LICZNIKDOK WHERE NAZWA=:N"), {"LICZNIK"},
                     {{QStringLiteral("N"), QStringLiteral("NRPP") + QString::number(year())}});
    };
    const QStringList before = counter();
    ui().answerInput(QStringLiteral("1"));
    ui().answerInput(QStringLiteral("uwaga"));
    EXPECT_FALSE(lc_->AddOverpayment(m("10.00")));
    // A number used up by the refused row would leave a gap in the numbering, so the counter has
    // to stand where it stood.
    EXPECT_EQ(counter(), before);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().at(0).contains(QStringLiteral("odmowa zapisu")));
    EXPECT_TRUE(lc_->Rows().empty());
}

TEST_F(LineConfirm, LearningAndAssigningTheLinesAccount) {
    contractor(8, QStringLiteral("BETA"));
    invoice(2, "FV/1", "100.00");
    // The account belongs to contractor 8 through BENEF, and BENEF_KD stays empty, so learned()
    // can show whether anything was added.
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 8}, {QStringLiteral("RACHUNEK"), kAccount}});
    const int key = line(1, "111", "100.00", 7);
    open(key);
    // Another contractor knows the account already: nothing is learned.
    EXPECT_EQ(lc_->ConfirmOne({m("100.00"), QStringLiteral("FV/1"), QStringLiteral("201-1"), QString()}),
              Confirmed::Closed);
    EXPECT_TRUE(learned().isEmpty());

    // Three lines in batch 6, each with one difference: the first is open and has the same
    // account, the second has status 3, the third has another account.
    const int other = line(1, "111", "5.00", 0, {}, kAccount, 6, 0);
    const int posted = line(2, "111", "5.00", 9, {}, kAccount, 6, 3);
    const int foreign = line(3, "111", "5.00", 0, {}, QStringLiteral("999"), 6, 0);
    open(key, 0);
    // An explicit assignment learns the account for contractor 7, although contractor 8 has it
    // too.
    ASSERT_TRUE(lc_->AssignAccountToContractor(7));
    EXPECT_EQ(learned(), QStringList{QStringLiteral("7|") + kAccount + u'|' + kAccount});
    // The assignment reaches across batches: both lines of this account get contractor 7 and
    // status 2, even the one closed before. The status 3 line and the one with account 999 keep
    // their values.
    EXPECT_EQ(lineState(key), QStringLiteral("7|2|100.00|111"));
    EXPECT_EQ(lineState(other), QStringLiteral("7|2|0.00|111"));
    EXPECT_EQ(lineState(posted), QStringLiteral("9|3|0.00|111"));
    EXPECT_EQ(lineState(foreign), QStringLiteral("0|0|0.00|111"));
}

} // namespace
} // namespace banktest
