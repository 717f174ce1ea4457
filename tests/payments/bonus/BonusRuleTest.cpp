// The on-time bonus of one invoice, as a table of invoices, settings and the
// statement rows they must give.

#include "payments/bonus/BonusRule.h"

#include <gtest/gtest.h>

namespace {

using core::Money;
using payments::bonus::Invoice;
using payments::bonus::NetLine;
using payments::bonus::Settings;
using payments::bonus::SettlementRow;

// Feeds invoices built from short texts through the grouping and bonus functions and compares the
// resulting statement rows as strings. The helpers turn amounts and day counts into settlement
// rows, group them into an invoice and print each row in a fixed order of fields. All dates hang
// on the two constants here: payments and the report date are counted in days from the due date.
// The later tests check the steps on their own, namely the split by rate, the choice of rates and
// the grouping of rows.
const QDate kInvoiced(2024, 3, 1);
const QDate kDue(2024, 3, 15);

// The parsed value is used without a check, so the text must be a valid amount.
Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

struct Paid {
    const char* amount;
    // Negative values mean a payment before the due date: -3 gives 12 March.
    int daysAfterDue;
};

// The invoice row with the first payment, then a row per further payment.
Invoice invoice(const char* gross, const char* net, const std::vector<Paid>& paid) {
    std::vector<SettlementRow> rows;
    SettlementRow head;
    head.invoiceDate = kInvoiced;
    head.due = kDue;
    head.number = QStringLiteral("FV/1 ");
    head.gross = m(gross);
    head.net = m(net);
    rows.push_back(head);
    for (size_t i = 0; i < paid.size(); ++i) {
        // The first payment goes into the invoice row itself. Later ones are copies of the head
        // with gross and net set to zero, so the invoice amounts are counted once when the rows
        // are grouped.
        SettlementRow& r = i == 0 ? rows.front() : rows.emplace_back(head);
        if (i > 0) r.gross = r.net = Money();
        r.paid = m(paid[i].amount);
        r.paidOn = kDue.addDays(paid[i].daysAfterDue);
    }
    return payments::bonus::GroupInvoices(rows).front();
}

// "net paid bonus before late paid-on rate" of each row.
QStringList shown(const std::vector<payments::bonus::StatementRow>& rows) {
    QStringList out;
    for (const auto& r : rows)
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(r.net.toString(), r.paid.toString(), r.bonus.toString())
                   .arg(r.daysBefore)
                   .arg(r.daysLate)
                   .arg(r.paidOn.isValid() ? r.paidOn.toString(QStringLiteral("dd.MM")) : QStringLiteral("-"),
                        r.rate.isEmpty() ? QStringLiteral("-") : r.rate);
    return out;
}

// By default the report date is 30 days after the due date, which is 14 April.
Settings settings(int tolerance = 0, bool partly = false, bool every = false, int reportAfterDue = 30) {
    Settings s;
    s.toleranceDays = tolerance;
    s.partlyPaid = partly;
    s.everyInvoice = every;
    s.reportDate = kDue.addDays(reportAfterDue);
    return s;
}

struct Case {
    const char* name;
    Invoice invoice;
    Settings settings;
    QStringList rows;
};

TEST(BonusRule, StatementRowsOfOneInvoice) {
    // With partly paid invoices allowed, 600 of 1000 paid on time gives 0.6 of the net 813.01,
    // rounded to 487.81; without that setting the bonus is zero. An overpayment of 120 on 100 is
    // held to a share of one, so the bonus is 80 and not 96. The tolerance decides about the bonus
    // but does not change the days late shown: 5 days within a tolerance of 5 still print as 5.
    // For an unpaid invoice the days late run to the report date.
    const Case cases[] = {
        {"paid on the due date",
         invoice("123.00", "100.00", {{"123.00", 0}}),
         settings(),
         {"100.00 123.00 100.00 0 0 15.03 -"}},
        {"paid a day early",
         invoice("123.00", "100.00", {{"123.00", -1}}),
         settings(),
         {"100.00 123.00 100.00 1 0 14.03 -"}},
        {"five days late within a tolerance of five",
         invoice("123.00", "100.00", {{"123.00", 5}}),
         settings(5),
         {"100.00 123.00 100.00 0 5 20.03 -"}},
        {"six days late beyond the tolerance",
         invoice("123.00", "100.00", {{"123.00", 6}}),
         settings(5),
         {"100.00 123.00 0.00 0 6 21.03 -"}},
        {"two payments: net and bonus on the first only",
         invoice("123.00", "100.00", {{"100.00", -3}, {"23.00", 0}}),
         settings(),
         {"100.00 100.00 100.00 3 0 12.03 -", "0.00 23.00 0.00 0 0 15.03 -"}},
        {"partly on time without partly paid invoices",
         invoice("1000.00", "813.01", {{"600.00", 0}, {"400.00", 10}}),
         settings(),
         {"813.01 600.00 0.00 0 0 15.03 -", "0.00 400.00 0.00 0 10 25.03 -"}},
        {"partly on time with partly paid invoices",
         invoice("1000.00", "813.01", {{"600.00", 0}, {"400.00", 10}}),
         settings(0, true),
         {"813.01 600.00 487.81 0 0 15.03 -", "0.00 400.00 0.00 0 10 25.03 -"}},
        {"unpaid, due after the report date",
         invoice("123.00", "100.00", {}),
         settings(0, false, true, -1),
         {}},
        {"unpaid, due before the report date",
         invoice("123.00", "100.00", {}),
         settings(0, false, false, 9),
         {}},
        {"unpaid, due before the report date, every invoice",
         invoice("123.00", "100.00", {}),
         settings(0, false, true, 9),
         {"100.00 0.00 0.00 0 9 - -"}},
        {"a correction paid late still counts and shows no days",
         invoice("-123.00", "-100.00", {{"-123.00", 30}}),
         settings(),
         {"-100.00 -123.00 -100.00 0 0 14.04 -"}},
        {"overpaid: the share stops at one",
         invoice("100.00", "80.00", {{"120.00", 0}}),
         settings(),
         {"80.00 120.00 80.00 0 0 15.03 -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The net found from the payments goes in as a single line without a rate, so these cases
        // test the bonus apart from any split.
        const Money net = payments::bonus::PaymentsOf(c.invoice, c.settings).net;
        EXPECT_EQ(shown(payments::bonus::StatementRows(c.invoice, {{QString(), net}}, c.settings, false)),
                  c.rows);
    }
}

TEST(BonusRule, LinesPerRateShareThePaymentsAndTheBonus) {
    const Invoice inv = invoice("171.00", "150.00", {{"171.00", 0}});
    // Lines of the same rate are added up in order of first appearance: 90 + 10 = 100 for 23, then
    // 50 for 8. The payment of 171 is shared by net, not by tax: 171 x 100 / 150 = 114 and 171 x
    // 50 / 150 = 57.
    const std::vector<NetLine> lines = payments::bonus::CountingLines({{QStringLiteral("23"), m("90.00")},
                                                                       {QStringLiteral("8"), m("50.00")},
                                                                       {QStringLiteral("23"), m("10.00")}},
                                                                      QString(), true);
    EXPECT_EQ(shown(payments::bonus::StatementRows(inv, lines, settings(), true)),
              (QStringList{"100.00 114.00 100.00 0 0 15.03 23", "50.00 57.00 50.00 0 0 15.03 8"}));
    // Chosen products that add up to nothing leave the invoice out.
    EXPECT_TRUE(payments::bonus::StatementRows(inv, {{QString(), Money()}}, settings(), true).empty());
}

TEST(BonusRule, RateCodesCountOnlyWhenListed) {
    struct RateCase {
        const char* list;
        const char* code;
        bool counts;
    } cases[] = {
        {"18;", "18", true}, {"18;", "8", false},    {"8;", "18", false},      {"8;", "8", true},
        {"", "23", true},    {"5;8;23;", "8", true}, {" 5; 23 ;", "23", true}, {"5;23;", "ZW", false},
    };
    for (const RateCase& c : cases)
        EXPECT_EQ(payments::bonus::RateCounts(QString::fromLatin1(c.list), QString::fromLatin1(c.code)),
                  c.counts)
            << c.list << " / " << c.code;
    const std::vector<NetLine> rated{{QStringLiteral("18"), m("10.00")}, {QStringLiteral("8"), m("1.00")}};
    // With the last argument false the line carries no rate, though the list still picks the 10.00
    // of rate 18. With true, as below, the rate is kept.
    const auto one = payments::bonus::CountingLines(rated, QStringLiteral("18;"), false);
    ASSERT_EQ(one.size(), 1U);
    EXPECT_EQ(one.front().net, m("10.00"));
    EXPECT_TRUE(one.front().rate.isEmpty());
    const auto eight = payments::bonus::CountingLines(rated, QStringLiteral("8;"), true);
    ASSERT_EQ(eight.size(), 1U);
    EXPECT_EQ(eight.front().rate, QStringLiteral("8"));

    // A leading zero or blank is dropped, while letter codes and an empty code stay as they are.
    const std::pair<const char*, const char*> codes[] = {{"08", "8"},  {"23", "23"}, {" 5", "5"},
                                                         {"ZW", "ZW"}, {"NP", "NP"}, {"", ""}};
    for (const auto& [code, normal] : codes)
        EXPECT_EQ(payments::bonus::NormalisedRateCode(QString::fromLatin1(code)),
                  QString::fromLatin1(normal));
}

TEST(BonusRule, InvoicesAreRunsOfDateAndTrimmedNumber) {
    auto row = [](const char* number, int day, int second) {
        SettlementRow r;
        r.number = QString::fromLatin1(number);
        r.invoiceDate = QDate(2024, 3, day);
        r.secondCode = second;
        return r;
    };
    // The first two rows share a date and, once trailing blanks are trimmed, a number, so they
    // form one invoice. The same number on the next day starts another, and F2 a third.
    const auto invoices = payments::bonus::GroupInvoices(
        {row("F1", 1, 0), row("F1  ", 1, 7), row("F1", 2, 0), row("F2", 2, 0)});
    ASSERT_EQ(invoices.size(), 3U);
    EXPECT_EQ(invoices[0].rows.size(), 2U);
    // The first row has 0 as its second code and the next one 7, so the invoice takes its code
    // from the later row.
    EXPECT_EQ(invoices[0].secondCode, 7);
    EXPECT_EQ(invoices[1].date, QDate(2024, 3, 2));
    EXPECT_EQ(invoices[2].number, QStringLiteral("F2"));
}

} // namespace
