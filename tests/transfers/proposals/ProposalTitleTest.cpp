// The title lines of a proposed transfer by the number of paid invoices,
// their kind, the code prefix and the installation's title forms.

#include "transfers/proposals/ProposalTitle.h"

#include <gtest/gtest.h>

namespace {

using transfers::BuildProposalTitle;
using transfers::ProposalTitleRequest;
using transfers::TitleInvoice;
using Lines = std::array<QString, 4>;

// The three dates share the day but lie in different months: March for receipt, February for the
// invoice and January for purchase. The month in a title therefore shows which date was used.
TitleInvoice invoice(const QString& number, int day, int fv = 0) {
    TitleInvoice inv;
    inv.number = number;
    inv.fv = fv;
    inv.receiptDate = QDate(2024, 3, day);
    inv.invoiceDate = QDate(2024, 2, day);
    inv.purchaseDate = QDate(2024, 1, day);
    return inv;
}

// Days are counted up from 5, so the first invoice is received on 05.03, the second on 06.03 and
// so on. A swapped pair would show in the dates as well as in the numbers.
ProposalTitleRequest request(const QStringList& numbers, const QString& prefix = {}) {
    ProposalTitleRequest rq;
    rq.code = 123;
    rq.prefix = prefix;
    int day = 5;
    for (const QString& n : numbers)
        rq.invoices << invoice(n, day++);
    return rq;
}

// All four lines are compared, so lines a title doesn't need have to be empty.
TEST(ProposalTitle, LinesFollowTheNumberOfInvoicesAndThePrefix) {
    struct Case {
        const char* name;
        ProposalTitleRequest rq;
        Lines expected;
    };
    // An fv of 6 is what makes the invoice a VAT RR one. It has to be set before rr is copied, so
    // that bareRr differs only in its bareRrNumber flag.
    ProposalTitleRequest rr = request({QStringLiteral("RR/7")});
    rr.invoices[0].fv = 6;
    ProposalTitleRequest bareRr = rr;
    bareRr.bareRrNumber = true;
    ProposalTitleRequest invoiceDate = request({QStringLiteral("FV/12/2024")});
    // Date kind 1 takes the invoice date, while the untouched default takes the receipt date.
    invoiceDate.suffix.dateKind = 1;
    ProposalTitleRequest noDates = request({QStringLiteral("FV/12/2024")});
    noDates.suffix.none = true;
    // The prefix ends with a blank of its own. For two and four invoices the builder adds another,
    // so those first lines have two blanks after the code.
    const QString K = QStringLiteral("KOD:123 ");
    const Case cases[] = {
        {"one invoice received 05.03.2024",
         request({QStringLiteral("FV/12/2024")}),
         {QStringLiteral("f-ra:FV/12/2024 z dn.05.03.24"), {}, {}, {}}},
        {"one invoice by its invoice date",
         invoiceDate,
         {QStringLiteral("f-ra:FV/12/2024 z dn.05.02.24"), {}, {}, {}}},
        {"one invoice without dates", noDates, {QStringLiteral("f-ra:FV/12/2024"), {}, {}, {}}},
        {"a long number puts the date on line 2",
         request({QStringLiteral("FAKTURA/2024/000123")}),
         {QStringLiteral("f-ra:FAKTURA/2024/000123"), QStringLiteral(" z dn.05.03.24"), {}, {}}},
        {"one VAT RR invoice",
         rr,
         {QStringLiteral("Kod dostawcy:123"),
          QStringLiteral("Za dostawę wg faktury VAT RR"),
          QStringLiteral("RR/7 z dn.05.03.24"),
          {}}},
        {"one VAT RR invoice, bare number", bareRr, {QStringLiteral("RR/7"), {}, {}, {}}},
        {"two invoices with a prefix",
         request({QStringLiteral("A"), QStringLiteral("B")}, K),
         {K + QStringLiteral(" f-ra:A z dn.05.03.24"), QStringLiteral("f-ra:B z dn.06.03.24"), {}, {}}},
        {"three invoices",
         request({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
         {QStringLiteral("A z dn.05.03.24"),
          QStringLiteral("B z dn.06.03.24"),
          QStringLiteral("C z dn.07.03.24"),
          {}}},
        {"three invoices with a prefix",
         request({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, K),
         {K, QStringLiteral("A z dn.05.03.24"), QStringLiteral("B z dn.06.03.24"),
          QStringLiteral("C z dn.07.03.24")}},
        {"four invoices with a prefix",
         request({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, K),
         {K + QStringLiteral(" A z dn.05.03.24"), QStringLiteral("B z dn.06.03.24"),
          QStringLiteral("C z dn.07.03.24"), QStringLiteral("D z dn.08.03.24")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildProposalTitle(c.rq), c.expected);
    }
}

TEST(ProposalTitle, PrefixedInvoiceNumbersForThreeAndFour) {
    const QString K = QStringLiteral("KOD:123 ");
    ProposalTitleRequest three = request({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, K);
    three.prefixesInvoiceNumbers = true;
    EXPECT_EQ(BuildProposalTitle(three),
              (Lines{K + QStringLiteral("f-ra:A z dn.05.03.24"), QStringLiteral("f-ra:B z dn.06.03.24"),
                     QStringLiteral("f-ra:C z dn.07.03.24"), QString()}));
    ProposalTitleRequest four = three;
    // Day 8 continues the count that request() began at 5, so D gets the date it would have had
    // there.
    four.invoices << invoice(QStringLiteral("D"), 8);
    EXPECT_EQ(BuildProposalTitle(four),
              (Lines{K + QStringLiteral("f-ra:A z dn.05.03.24"), QStringLiteral("f-ra:B z dn.06.03.24"),
                     QStringLiteral("f-ra:C z dn.07.03.24"), QStringLiteral("f-ra:D z dn.08.03.24")}));
}

// Six invoices are listed by number only, without dates, after one common \" f-ry:\" that begins
// with a blank.
TEST(ProposalTitle, ManyInvoicesAreOneTextCutIntoLines) {
    ProposalTitleRequest six = request({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                        QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")});
    EXPECT_EQ(BuildProposalTitle(six), (Lines{QStringLiteral(" f-ry:A;B;C;D;E;F"), {}, {}, {}}));
    six.commaSeparated = true;
    EXPECT_EQ(BuildProposalTitle(six)[0], QStringLiteral(" f-ry:A,B,C,D,E,F"));

    QStringList numbers;
    for (int i = 1; i <= 12; ++i)
        numbers << QStringLiteral("FV/%1/2024").arg(i, 3, 10, QLatin1Char('0'));
    // Each number is padded to 11 characters, so twelve of them with 11 separators and the 6
    // characters in front make 149. The four lines take 4 x 35 = 140 and the last 9 characters are
    // dropped. The cuts fall at fixed positions, even in the middle of a number.
    const QString all = QStringLiteral(" f-ry:") + numbers.join(u';');
    // Makes sure the text really is longer than four full lines; a shorter one would not test the
    // cut at the end.
    ASSERT_GT(all.size(), 140);
    EXPECT_EQ(BuildProposalTitle(request(numbers)),
              (Lines{all.mid(0, 35), all.mid(35, 35), all.mid(70, 35), all.mid(105, 35)}));
}

} // namespace
