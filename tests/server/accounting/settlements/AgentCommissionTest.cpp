// Sales agents' invoices with their payments, the percent each agent earns
// over a period, and the commission due on the payments of a period.

#include "tests/support/settlements/SettlementsFixture.h"

#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/AgentCommission.h"
#include "server/accounting/SettlementProcedures.h"

#include <QRegularExpression>

namespace testsupport {
namespace {

// Null becomes "-" while an empty string stays empty, so the joined lines in the tests tell the
// two apart: a missing DATA_ZAPL prints "-", an empty DOW_ZAPL leaves two spaces in a row. Dates
// are taken before the general toString() so that they come out as month and day, and trimming
// drops the padding of fixed-width character columns.
QString text(const fb::Value& v) {
    if (v.isNull()) return QStringLiteral("-");
    if (v.type() == fb::Value::Type::Date) return v.toDate().toString(QStringLiteral("MM-dd"));
    return v.toString().trimmed();
}

class AgentCommission : public SettlementsTest {
protected:
    void SetUp() override {
        SettlementsTest::SetUp();
        // A fatal assertion inside the base SetUp() ends only that function, so without this check
        // the code below would carry on with a half-prepared database.
        if (HasFatalFailure()) return;
        core::setProfileValue(QStringLiteral("UsesSalesAgents"), 1);
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        // The tables must exist before the procedures are created, because Firebird looks up the
        // tables a procedure body names when it compiles it.
        for (const char* t : {"AKWIZYTOR", "AKWIOKR", "KARTOD", "ZAPLATY", "REJSPRZ"})
            start.EnsureTable(dm(), QString::fromLatin1(t));
        server::CreateProceduresAgentCommission(dm());
        // A message reported during set-up stops the test here with its own text, instead of
        // showing up later as an unexplained difference in rows.
        ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    }
    // Stores two value and percent pairs for one agent. The amounts are passed as text and go
    // through dec(), so a percent such as 2.5 never passes through a binary float in this code.
    void agent(const char* id, const char* w1, const char* p1, const char* w2, const char* p2) {
        insert(QStringLiteral("AKWIZYTOR"), {{"ID", id},
                                             {"WARTOSC1", dec(w1)},
                                             {"PROCENT1", dec(p1)},
                                             {"WARTOSC2", dec(w2)},
                                             {"PROCENT2", dec(p2)}});
    }
    // A sales-register row of an agent's invoice.
    void invoice(int package, const char* agent, int kod, const char* number, const QDate& date,
                 const QDate& term, const char* gross, const char* net, int fano = 0) {
        // The parameter agent hides the method of that name here. This writes the register row
        // alone; an invoice that should also have settlement items needs separate item() calls
        // with the same KOD, NUMFAK and dates, and nothing checks that the two sides agree.
        insert(QStringLiteral("REJSPRZ"), {{"NR_PACZKI", package},
                                           {"AKWIZYTOR", agent},
                                           {"KOD", kod},
                                           {"ROBR", 2},
                                           {"NUMFAK", number},
                                           {"DATA_FAKTURY", date},
                                           {"TERM_ZAPL", term},
                                           {"WARTOSC", dec(gross)},
                                           {"NETTO", dec(net)},
                                           {"FANO", fano}});
    }
    // A receivable settlement item: the invoice's own (a gross value) or a payment.
    void item(const char* agent, int kod, const char* number, const QDate& date, const QDate& term,
              const Columns& more) {
        // The columns in more take precedence over these defaults, which is how a test turns the
        // row into a payable with ROBR 1 or sets KOD2. DATA_ZAPL has no default, so an item
        // without a payment date keeps a null there, while DOW_ZAPL is an empty string.
        insert(QStringLiteral("ZAPLATY"), withColumns({{"AKWIZYTOR", agent},
                                                       {"KOD", kod},
                                                       {"KOD2", 0},
                                                       {"ROBR", 2},
                                                       {"NUMFAK", number},
                                                       {"DATA_FAKTURY", date},
                                                       {"TERM_ZAPL", term},
                                                       {"WARTOSC", dec("0")},
                                                       {"ZAPLATA", dec("0")},
                                                       {"DOW_ZAPL", ""}},
                                                      more));
    }
};

// The commission is net x percent x paid / gross, with net and gross from the register. KP/2 pays
// 40.00 of FV/11: 80.00 x 10% x 40/100 = 3.20, and KP/3 with 60.00 gives 4.80. For FK/10 both paid
// and gross are negative, so the share is 1 and the sign comes from the net.
TEST_F(AgentCommission, PaymentsEarnNetTimesPercentInProportionUnlessPaidTooLate) {
    // The agent's own percents are zero, so the commissions expected below can come only from
    // PROCENT on the settlement items.
    agent("B1", "0", "0", "0", "0");
    // The rule spans terms of 0 to 30 days and a delay of 5. MNOZNIK leaves no trace in the
    // expected amounts: FV/10 has a 14-day term and still earns 5.03, not twice that.
    insert(QStringLiteral("AKWIOKR"),
           {{"DNI_OD", 0}, {"DNI_DO", 30}, {"DNI_ZWLOKI", 5}, {"MNOZNIK", dec("2")}});
    const QDate first = d(4, 1), term = d(4, 15);
    invoice(101, "B1", 21, "FV/10", first, term, "246.00", "201.00");
    invoice(102, "B1", 21, "FK/10", d(4, 2), d(4, 16), "-246.00", "-201.00");
    invoice(103, "B1", 21, "FV/11", first, term, "100.00", "80.00");
    invoice(104, "B1", 23, "FV/12", first, term, "50.00", "40.00"); // registered under the payer 23
    invoice(105, "B1", 21, "FV/13", first, d(4, 11), "10.00", "8.00");
    invoice(106, "B1", 21, "FV/14", first, d(5, 31), "20.00", "16.00");
    // The percent is stored on the invoice's own item. The payment lambda below sets none, so the
    // procedure has to find the percent of a payment through the item that carries the value.
    const auto invoiceItem = [&](int kod, const char* number, const QDate& date, const QDate& due,
                                 const char* gross, const char* percent, int payer = 0) {
        item("B1", kod, number, date, due,
             {{"WARTOSC", dec(gross)}, {"PROCENT", dec(percent)}, {"KOD2", payer}});
    };
    const auto payment = [&](int kod, const char* number, const QDate& date, const QDate& due,
                             const char* paid, const QDate& on, const char* doc, int payer = 0) {
        item("B1", kod, number, date, due,
             {{"ZAPLATA", dec(paid)}, {"DATA_ZAPL", on}, {"DOW_ZAPL", doc}, {"KOD2", payer}});
    };
    // The whole gross: 201.00 x 2.5% = 5.025, and a credit note's -5.025, half away from zero.
    invoiceItem(21, "FV/10", first, term, "246.00", "2.5");
    payment(21, "FV/10", first, term, "246.00", d(4, 10), "KP/1");
    invoiceItem(21, "FK/10", d(4, 2), d(4, 16), "-246.00", "2.5");
    payment(21, "FK/10", d(4, 2), d(4, 16), "-246.00", d(4, 12), "KW/1");
    // Two payments of one invoice, each its share and each once although the invoice has two
    // items of a value; a third outside the period.
    invoiceItem(21, "FV/11", first, term, "100.00", "10");
    // This second value item must neither double the payments nor change the divisor: the share of
    // KP/2 stays 40/100. Measured against 95.00 it would be 3.37 instead of 3.20.
    invoiceItem(21, "FV/11", first, term, "-5.00", "10");
    payment(21, "FV/11", first, term, "40.00", d(4, 5), "KP/2");
    payment(21, "FV/11", first, term, "60.00", d(4, 6), "KP/3");
    // The period queried ends on 30 June, so this payment of 1 July is left out although its
    // invoice is dated in April.
    payment(21, "FV/11", first, term, "1.00", d(7, 1), "KP/9");
    // The payer's register row gives the invoice's values; the row shows the customer's (none).
    invoiceItem(22, "FV/12", first, term, "50.00", "10", 23);
    // KOD2 23 leads to the register row, so the commission is 40.00 x 10% = 4.00, yet the result
    // line shows customer 22 with 0.00 for net and gross, as no register row exists under 22.
    payment(22, "FV/12", first, term, "50.00", d(4, 8), "KP/4", 23);
    // 9 days late on a 10-day term: no commission. 10 days late on a 60-day term: outside the rules.
    invoiceItem(21, "FV/13", first, d(4, 11), "10.00", "10");
    // A delay of 9 days exceeds the 5 allowed, and the payment is then absent from the result; it
    // does not appear as a line with zero commission.
    payment(21, "FV/13", first, d(4, 11), "10.00", d(4, 20), "KP/5");
    invoiceItem(21, "FV/14", first, d(5, 31), "20.00", "10");
    payment(21, "FV/14", first, d(5, 31), "20.00", d(6, 10), "KP/6");

    const QStringList due = rows(QStringLiteral("SELECT * FROM P_AKWIROZLICZ(:D1, :D2)"),
                                 [](const fb::Query& q) {
                                     QStringList f;
                                     for (const char* n : {"ID", "KOD", "NUMFAK", "NETTO", "BRUTTO",
                                                           "ZAPLATA", "DOW_ZAPL", "DNI", "PROWIZJA"})
                                         f << text(q.field(QString::fromLatin1(n)));
                                     return f.join(u' ');
                                 },
                                 {{"D1", d(4, 1)}, {"D2", d(6, 30)}});
    // DNI counts days after the due date and does not go below zero: KP/1 was paid five days early
    // and shows 0, while KP/6 was paid on 10 June against 31 May and shows 10.
    EXPECT_EQ(due, (QStringList{"B1 21 FK/10 -201.00 -246.00 -246.00 KW/1 0 -5.03",
                                "B1 21 FV/10 201.00 246.00 246.00 KP/1 0 5.03",
                                "B1 21 FV/11 80.00 100.00 40.00 KP/2 0 3.20",
                                "B1 21 FV/11 80.00 100.00 60.00 KP/3 0 4.80",
                                "B1 21 FV/14 16.00 20.00 20.00 KP/6 10 1.60",
                                "B1 22 FV/12 0.00 0.00 50.00 KP/4 0 4.00"}));
}

TEST_F(AgentCommission, EachAgentsPercentGoesOnTheSettlementItemsOfItsInvoices) {
    agent("A1", "1000", "2", "1000", "3");
    agent("A2", "0", "5", "0", "5");
    agent("A3", "100", "10", "200", "5");
    const QDate term = d(3, 31);
    invoice(1, "A1", 11, "FV/1", d(3, 1), term, "123.00", "100.00");
    invoice(2, "A1", 11, "FV/2", d(3, 2), term, "1230.00", "1000.00");
    // Counting this invoice would raise the net to 1600.00 and the percent to 38.00 / 1600 =
    // 2.375, so the expected 2.0909 also proves that a nonzero FANO is kept out of the sum.
    invoice(3, "A1", 12, "FV/3", d(3, 5), term, "615.00", "500.00", 1); // not an ordinary invoice
    invoice(4, "A1", 11, "FV/9", d(4, 2), term, "12.30", "10.00");      // after the period
    invoice(5, "A2", 13, "FV/4", d(3, 3), term, "61.50", "50.00");
    // The net of zero is the edge case of the average, which divides by the net sold. The agent is
    // still written on the item of FV/4, with percent 0.
    invoice(6, "A2", 13, "FK/4", d(3, 4), term, "-61.50", "-50.00"); // net 0 over the period
    // The first percent applies to the whole 150.00, not just to the part above 100: 15.00 /
    // 150.00 gives the expected 10.0000.
    invoice(7, "A3", 14, "FV/5", d(3, 6), term, "184.50", "150.00");
    // The items start with an empty agent, so an AKWIZYTOR found afterwards was put there by
    // P_AKWIPROW. The payment row of FV/1 is marked as well as the row with the value.
    item("", 11, "FV/1", d(3, 1), term, {{"WARTOSC", dec("123.00")}});
    item("", 11, "FV/1", d(3, 1), term, {{"ZAPLATA", dec("123.00")}, {"DATA_ZAPL", d(3, 10)}});
    item("", 12, "FV/3", d(3, 5), term, {{"WARTOSC", dec("615.00")}});
    item("", 13, "FV/4", d(3, 3), term, {{"WARTOSC", dec("61.50")}});
    item("", 14, "FV/5", d(3, 6), term, {{"WARTOSC", dec("184.50")}});
    item("", 11, "FV/9", d(4, 2), term, {{"WARTOSC", dec("12.30")}});
    // Shares number, contractor and dates with the receivable FV/1 and differs in ROBR, so it
    // would pick up agent A1 if the procedure matched without looking at ROBR.
    item("", 11, "FV/1", d(3, 1), term, {{"ROBR", 1}, {"WARTOSC", dec("5.00")}}); // a payable of that number

    exec(QStringLiteral("EXECUTE PROCEDURE P_AKWIPROW('%1', '%2')")
             .arg(d(3, 1).toString(Qt::ISODate), d(3, 31).toString(Qt::ISODate)));
    // A1: 2% of 1000 + 3% of the 100 above = 23.00 on 1100, 2.0909%; A2 sold nothing net: 0;
    // A3: 10% of 150 below its second threshold.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, ROBR, AKWIZYTOR, PROCENT, ZAPLATA FROM ZAPLATY"),
                   [](const fb::Query& q) {
                       QStringList f;
                       for (const char* n : {"NUMFAK", "ROBR", "AKWIZYTOR", "PROCENT", "ZAPLATA"})
                           f << text(q.field(QString::fromLatin1(n)));
                       return f.join(u' ');
                   }),
              (QStringList{"FV/1 1  0.0000 0.0000", "FV/1 2 A1 2.0909 0.0000", "FV/1 2 A1 2.0909 123.0000",
                           "FV/3 2  0.0000 0.0000", "FV/4 2 A2 0.0000 0.0000", "FV/5 2 A3 10.0000 0.0000",
                           "FV/9 2  0.0000 0.0000"}));
}

TEST_F(AgentCommission, AnAgentsInvoicesListEachInvoiceOnceWithItsPayments) {
    insert(QStringLiteral("KARTOD"), {{"KOD", 31}, {"NAZWA", "Alfa"}});
    invoice(1, "C1", 31, "FV/20", d(5, 1), d(5, 15), "100.00", "80.00");
    // With no item to read, the line is still produced from the register: values as registered,
    // payment 0.00, and null for both payment date and percent.
    invoice(2, "C1", 31, "FV/21", d(5, 2), d(5, 16), "10.00", "8.00"); // no settlement items
    invoice(3, "C2", 31, "FV/22", d(5, 3), d(5, 17), "10.00", "8.00"); // another agent
    invoice(4, "C1", 31, "FV/23", d(6, 1), d(6, 15), "10.00", "8.00"); // after the period
    item("C1", 31, "FV/20", d(5, 1), d(5, 15), {{"WARTOSC", dec("100.00")}, {"PROCENT", dec("12.5")}});
    item(
        "C1", 31, "FV/20", d(5, 1), d(5, 15),
        {{"ZAPLATA", dec("30.00")}, {"DATA_ZAPL", d(5, 10)}, {"DOW_ZAPL", "KP/1"}, {"PROCENT", dec("12.5")}});
    item(
        "C1", 31, "FV/20", d(5, 1), d(5, 15),
        {{"ZAPLATA", dec("70.00")}, {"DATA_ZAPL", d(5, 20)}, {"DOW_ZAPL", "KP/2"}, {"PROCENT", dec("12.5")}});

    const QStringList list = rows(QStringLiteral("SELECT * FROM P_AKWI1FA('C1', :D1, :D2)"),
                                  [](const fb::Query& q) {
                                      QStringList f;
                                      for (const char* n : {"NUMFAK", "NAZWA", "WARTOSC", "NETTO", "ZAPLATA",
                                                            "DATA_ZAPL", "DOW_ZAPL", "PROCENT"})
                                          f << text(q.field(QString::fromLatin1(n)));
                                      return f.join(u' ');
                                  },
                                  {{"D1", d(5, 1)}, {"D2", d(5, 31)}});
    // The invoice's own item (no payment date) comes first and carries its values.
    EXPECT_EQ(list,
              (QStringList{"FV/20 Alfa 0.00 0.00 30.00 05-10 KP/1 12.5000",
                           "FV/20 Alfa 0.00 0.00 70.00 05-20 KP/2 12.5000",
                           "FV/20 Alfa 100.00 80.00 0.00 -  12.5000", "FV/21 Alfa 10.00 8.00 0.00 -  -"}));
}

// Derives from the plain settlements fixture so that no agent tables, procedures or profile value
// are prepared beforehand; the test sets the profile itself.
class AgentCommissionSlot : public SettlementsTest {};

TEST_F(AgentCommissionSlot, TheSettlementsGroupMakesTheAgentProceduresOnlyForAgents) {
    static const QRegularExpression name(QStringLiteral(R"(PROCEDURE\s+(\w+))"));
    for (const bool agents : {false, true}) {
        core::setProfileValue(QStringLiteral("UsesSalesAgents"), agents ? 1 : 0);
        // A fresh list for each pass, otherwise the names recorded without agents would shift the
        // positions checked with agents.
        QStringList heads;
        {
            // The recorder is confined to this block, so it is gone before the checks run. A
            // script in which the pattern finds no procedure adds an empty name and still takes up
            // a position in the list.
            schema::ScopedScriptRecorder recorder(
                [&heads](const QString& script) { heads << name.match(script).captured(1).toUpper(); });
            server::CreateProceduresSettlements(dm(), QString::number(year()));
        }
        // The agent procedures come after the invoice-payment view and before the unsettled lists.
        const qsizetype at = heads.indexOf(QStringLiteral("P_1FAZAPL")) + 1;
        // indexOf() gives -1 when the view was not created, which the added 1 turns into 0, so
        // this stops the test before a wrong position is used.
        ASSERT_GT(at, 0);
        const QStringList group = {"P_AKWI1FA", "P_AKWIPROW", "P_AKWIROZLICZ"};
        if (agents)
            EXPECT_EQ(heads.mid(at, 4), group + QStringList{"P_FANIEUR"});
        else
            EXPECT_EQ(heads.value(at), QStringLiteral("P_FANIEUR"));
        // Counts over the whole list, so an agent procedure made a second time or somewhere else
        // in the group also fails the test.
        EXPECT_EQ(heads.filter(QStringLiteral("P_AKWI")).size(), agents ? 3 : 0);
    }
}

} // namespace
} // namespace testsupport
