// The printouts of the turnover-and-balance statements: subtotals per
// synthetic account and their split balances, page sums carried from page
// to page, the vertical blocks with ledger lines, balances and monthly sums.

#include "ledger_reports/printouts/TurnoverPrintouts.h"
#include "platform/report/Render.h"
#include "tests/ledger_reports/printouts/JournalFixture.h"

#include <gtest/gtest.h>

namespace journaltest {
namespace {

using namespace ledger_reports::printouts;

// A statement row: account, amounts in cents (the eight columns), the
// opening balance of the month and the kind.
struct Acc {
    QString account;
    // Filled by position: opening balance of the year, month's amounts, turnover and closing
    // balance, each as a debit and credit pair. The order has to stay that of the columns BO_Y_WN
    // to STK_MA in statement().
    std::array<qint64, 8> eight{};
    qint64 boWn = 0, boMa = 0;
    // "B" nets the debit and credit balances of a synthetic group against each other, while the
    // tests use "R" for settlement accounts, whose two sides stay apart.
    QString typ = QStringLiteral("B");
};

// Builds the rows in memory, so the layouts can be tested without a database. Values are appended
// by position: account, name, the eight amounts, the month's opening pair and the kind, thirteen
// in all. A column added to the names needs its value at the same place in the loop.
Rows statement(const QList<Acc>& accounts) {
    Rows r;
    r.names =
        QStringList{QStringLiteral("KONTO"),     QStringLiteral("NAZWA"),     QStringLiteral("BO_Y_WN"),
                    QStringLiteral("BO_Y_MA"),   QStringLiteral("KWOTA_WN"),  QStringLiteral("KWOTA_MA"),
                    QStringLiteral("OBROTY_WN"), QStringLiteral("OBROTY_MA"), QStringLiteral("STK_WN"),
                    QStringLiteral("STK_MA"),    QStringLiteral("BO_WN"),     QStringLiteral("BO_MA"),
                    QStringLiteral("TYP")};
    r.types.assign(static_cast<size_t>(r.names.size()), report::FieldType::Number);
    for (const Acc& a : accounts) {
        // The name is made from the account, as in "Konto 201-1", so it can't be mistaken for the
        // account standing alone in a line of the page text.
        std::vector<fb::Value> row{fb::Value(a.account), fb::Value(QStringLiteral("Konto ") + a.account)};
        for (qint64 c : a.eight)
            row.emplace_back(core::Money::fromCents(c));
        row.emplace_back(core::Money::fromCents(a.boWn));
        row.emplace_back(core::Money::fromCents(a.boMa));
        row.emplace_back(a.typ);
        r.rows.push_back(std::move(row));
    }
    return r;
}

QStringList pagesOf(report::CompositeReport& doc) {
    QStringList out;
    // The print time is fixed before the pages are prepared, so that their texts don't depend on
    // when the test runs.
    for (report::Report* r : doc.reports)
        r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
    // One string comes out per page, with a text to each line. This is why the tests search for
    // "\n201\n" when they mean a whole text and not a part of a longer one.
    for (const report::Page& p : report::preparePages(doc))
        out << p.texts().join(u'\n');
    return out;
}

// The n texts after the first line equal to label at or after line from, joined by "|".
QString after(const QString& page, const QString& label, int n, int skip = 0) {
    const QStringList lines = page.split(u'\n');
    // The bound leaves room for the skipped texts and the n wanted ones: with n = 8 and no skip, a
    // label at index 5 needs at least 14 texts. A label too close to the end counts as not found.
    for (qsizetype i = 0; i + n + skip < lines.size(); ++i)
        if (lines[i] == label) return lines.mid(i + 1 + skip, n).join(u'|');
    // A missing label yields a text no expected value equals, so the comparison fails and its
    // message names the label.
    return QStringLiteral("<no ") + label + u'>';
}

core::Money money(const QString& text) {
    // Spaces are dropped first because they may group the digits of printed amounts. The text has
    // to be a valid amount, as the parsed result is dereferenced directly.
    return *core::Money::parse(QString(text).remove(u' '));
}

TEST(TurnoverPrintouts, SyntheticGroupsSplitTheirBalancesUnlessTheyAreSettlementGroups) {
    const struct {
        QString typ;
        QString split; // "Sumy syntetycznie"
    } cases[] = {
        {QStringLiteral("B"), QStringLiteral("0.00|0.00|300.00|100.00|300.00|100.00|200.00|0.00")},
        {QStringLiteral("R"), QStringLiteral("0.00|0.00|300.00|100.00|300.00|100.00|300.00|100.00")}};
    // Both kinds print the same "Razem 201", the plain sums of the columns. They differ in the
    // last pair of "Sumy syntetycznie": for "B" 300.00 debit less 100.00 credit leaves
    // 200.00|0.00, for "R" 300.00|100.00 stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typ.toStdString());
        // 201-1 has a debit balance and 201-2 a credit one, without which netting and keeping both
        // sides would print the same. 402 stands alone to show what a group of one account leaves
        // out.
        const Rows rows =
            statement({{QStringLiteral("201-1"), {0, 0, 30000, 0, 30000, 0, 30000, 0}, 0, 0, c.typ},
                       {QStringLiteral("201-2"), {0, 0, 0, 10000, 0, 10000, 0, 10000}, 0, 0, c.typ},
                       {QStringLiteral("402"), {0, 0, 5000, 0, 5000, 0, 5000, 0}}});
        HorizontalSettings s;
        s.title = QStringLiteral("Zestawienie");
        TfmQrWSynt layout(s, rows, {{QStringLiteral("201"), QStringLiteral("Rozrachunki")}});
        const QString page = pagesOf(layout.composite()).join(u'\n');
        EXPECT_EQ(after(page, QStringLiteral("Razem 201"), 8),
                  QStringLiteral("0.00|0.00|300.00|100.00|300.00|100.00|300.00|100.00"));
        // 402 is a group of one account: no subtotal.
        EXPECT_FALSE(page.contains(QStringLiteral("Razem 402")));
        // One occurrence belongs to 201; a second would mean that the single-account group 402 had
        // printed its line as well.
        EXPECT_EQ(page.count(QStringLiteral("\nSumy syntetycznie\n")), 1);
        EXPECT_TRUE(page.contains(QStringLiteral("\n201 Rozrachunki\n")));
        // The month columns are summed; the balances split (or kept for settlements).
        EXPECT_EQ(after(page, QStringLiteral("Sumy syntetycznie"), 8), c.split);
    }
}

TEST(TurnoverPrintouts, SyntheticStatementPrintsNeitherSplitLineNorSyntheticSummary) {
    const Rows rows = statement({{QStringLiteral("201-1"), {0, 0, 100, 0, 100, 0, 100, 0}},
                                 {QStringLiteral("201-2"), {0, 0, 0, 100, 0, 100, 0, 100}}});
    HorizontalSettings s;
    // Type 1 is the setting under test: the same kind of two-account group that prints "Sumy
    // syntetycznie" under the default settings must print without it here.
    s.type = 1;
    // No names are passed for the synthetic accounts, so the group header has nothing to put after
    // 201.
    TfmQrWSynt layout(s, rows, {});
    const QString page = pagesOf(layout.composite()).join(u'\n');
    EXPECT_FALSE(page.contains(QStringLiteral("Sumy syntetycznie")));
    EXPECT_FALSE(page.contains(QStringLiteral("OGOŁEM ZESTAWIENIE SYNTETYCZNIE")));
    EXPECT_TRUE(page.contains(QStringLiteral("\nKoniec wydruku")));
    EXPECT_TRUE(page.contains(QStringLiteral("\n201\n"))) << "the value alone in the group header";
}

TEST(TurnoverPrintouts, HorizontalPagesCarryTheirRunningTotals) {
    QList<Acc> accounts;
    // Gives accounts 400-0 to 414-9, ten to a synthetic account, enough to fill at least three
    // pages. The third and fifth amounts grow with i, so pages differ in their sums and a carry
    // taken from the wrong page shows up.
    for (int i = 0; i < 150; ++i)
        accounts << Acc{QStringLiteral("%1-%2").arg(400 + i / 10).arg(i % 10),
                        {100, 0, 100 * i, 50, 100 * i, 50, 0, 0}};
    HorizontalSettings s;
    s.title = QStringLiteral("Zestawienie");
    TfmQrWSynt layout(s, statement(accounts), {});
    const QStringList pages = pagesOf(layout.composite());
    ASSERT_GE(pages.size(), 3);
    // The loop stops before the last page, which has no footer and so no running total to read.
    // For each page in between, its running total must reappear as the carry of the next.
    for (qsizetype p = 1; p + 1 < pages.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(after(pages[p + 1], QStringLiteral("Z przeniesienia"), 8),
                  after(pages[p], QStringLiteral("Razem narastająco"), 8));
        const QStringList carried = after(pages[p], QStringLiteral("Z przeniesienia"), 8).split(u'|');
        const QStringList sum = after(pages[p], QStringLiteral("Suma strony"), 8).split(u'|');
        const QStringList running = after(pages[p], QStringLiteral("Razem narastająco"), 8).split(u'|');
        // Checked column by column: what was carried in plus the page's own sum must give the
        // running total.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(money(carried[i]) + money(sum[i]), money(running[i])) << i;
    }
    // Nothing precedes the first page, so its carry starts at zero.
    EXPECT_EQ(after(pages[0], QStringLiteral("Z przeniesienia"), 1), QStringLiteral("0.00"));
    EXPECT_FALSE(pages.last().contains(QStringLiteral("Razem narastająco")))
        << "the last page has no page footer";
    // Each of the 150 accounts has 1.00 in the first column and nothing in the second, hence
    // 150.00|0.00.
    EXPECT_EQ(after(pages.last(), QStringLiteral("OGÓŁEM ZESTAWIENIE"), 2), QStringLiteral("150.00|0.00"));
}

TEST(TurnoverPrintouts, ExtraGroupsSubtotalByTheLengthOfTheirPattern) {
    const Rows rows = statement({{QStringLiteral("201-001-1"), {0, 0, 100, 0, 0, 0, 0, 0}},
                                 {QStringLiteral("201-001-2"), {0, 0, 200, 0, 0, 0, 0, 0}},
                                 {QStringLiteral("201-002-1"), {0, 0, 400, 0, 0, 0, 0, 0}}});
    HorizontalSettings s;
    // What counts is the length of the pattern, seven characters here, which cuts 201-001-1 to
    // 201-001.
    s.extra2 = QStringLiteral("XXX-XXX");
    TfmQrWSynt layout(s, rows, {});
    const QString page = pagesOf(layout.composite()).join(u'\n');
    // The third figure is the month's debit: 1.00 of 201-001-1 plus 2.00 of 201-001-2 makes 3.00,
    // while the 4.00 of 201-002-1 stays out.
    EXPECT_EQ(after(page, QStringLiteral("Suma 201-001"), 3), QStringLiteral("0.00|0.00|3.00"));
    EXPECT_FALSE(page.contains(QStringLiteral("Suma 201-002"))) << "it holds one account";
    EXPECT_EQ(TfmQrWSynt::NameWidthPixels(200), 160);
    // The synthetic part ends at the dash, so its length isn't fixed: four characters for 2010-01,
    // three for 201-01.
    EXPECT_EQ(SyntheticLength(QStringLiteral("2010-01")), 4);
    EXPECT_EQ(SyntheticLength(QStringLiteral("201-01")), 3);
}

TEST(TurnoverPrintouts, VerticalGroupOfOneAccountStillPrintsItsTotal) {
    // The four debit amounts differ, 1.00 to 4.00, so a figure taken from the wrong column can't
    // pass unnoticed.
    const Rows rows = statement({{QStringLiteral("402"), {100, 0, 200, 0, 300, 0, 400, 0}}});
    VerticalSettings s;
    s.title = QStringLiteral("Zestawienie");
    TfmQRwanal2 layout(s, rows, {{QStringLiteral("402"), QStringLiteral("Usługi obce")}});
    const QString page = pagesOf(layout.composite()).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("\nRAZEM 402\n")));
    // One text stands between the label and its amounts, so it is skipped. The third text read is
    // the caption of the next line, which shows that the opening line ends after its two amounts.
    EXPECT_EQ(after(page, QStringLiteral("RAZEM 402"), 3, 1), QStringLiteral("1.00|0.00|OBROTY W MIESIĄCU"));
    EXPECT_EQ(after(page, QStringLiteral("SALDO KOŃCOWE"), 2), QStringLiteral("4.00|0.00"));
    EXPECT_TRUE(page.contains(QStringLiteral("PODSUMOWANIE WYDRUKU")));
}

// Each tuple gives account, register, day of May 2024, document and debit in cents; the credit is
// zero throughout. As in statement(), the values follow the order of the column names.
Rows ledgerLines(const QList<std::tuple<QString, int, int, QString, qint64>>& lines) {
    Rows r;
    r.names = QStringList{QStringLiteral("KONTO"),   QStringLiteral("REJ"),       QStringLiteral("LP_REJ"),
                          QStringLiteral("DATA"),    QStringLiteral("NR_DOWODU"), QStringLiteral("NUMFAK"),
                          QStringLiteral("NR_DOK"),  QStringLiteral("TRESC"),     QStringLiteral("KWOTA_WN"),
                          QStringLiteral("KWOTA_MA")};
    r.types.assign(static_cast<size_t>(r.names.size()), report::FieldType::Text);
    // Numbers the lines from 1 in the order given, across registers and accounts, so that each
    // line has its own LP_REJ.
    int lp = 0;
    for (const auto& [account, reg, day, document, cents] : lines)
        r.rows.push_back({fb::Value(account), fb::Value(static_cast<qint64>(reg)),
                          fb::Value(static_cast<qint64>(++lp)), fb::Value(QDate(2024, 5, day)),
                          fb::Value(document), fb::Value(QStringLiteral("FV")), fb::Value(QString()),
                          fb::Value(QStringLiteral("Op")), fb::Value(core::Money::fromCents(cents)),
                          fb::Value(core::Money())});
    return r;
}

TEST(TurnoverPrintouts, LedgerLinesAreSubtotalledByTheChosenOrder) {
    const Rows rows = statement({{QStringLiteral("100"), {0, 0, 600, 0, 600, 0, 600, 0}},
                                 {QStringLiteral("300"), {500, 0, 0, 0, 0, 0, 500, 0}}});
    // Three lines of one register, two on the 4th and one on the 6th: grouped by day they make two
    // subtotals, grouped by register one.
    const Rows lines = ledgerLines({{QStringLiteral("100"), 3, 4, QStringLiteral("KP/1"), 100},
                                    {QStringLiteral("100"), 3, 4, QStringLiteral("KP/2"), 200},
                                    {QStringLiteral("100"), 3, 6, QStringLiteral("KP/3"), 300}});
    const struct {
        int sort;
        QString label;
        int subtotals;
    } cases[] = {{1, QStringLiteral("Razem dzień"), 2},
                 {0, QStringLiteral("RAZEM REJESTR"), 1},
                 {2, QStringLiteral("Razem dzień"), 0},
                 {4, QStringLiteral("RAZEM REJESTR"), 0}};
    // Sort 1 subtotals by day and sort 0 by register. Sorts 2 and 4 must print no such line, which
    // the expected count of 0 checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        VerticalSettings s;
        s.withLedgerLines = true;
        s.sort = c.sort;
        TfmQrWAnal11 layout(s, rows, lines);
        const QString page = pagesOf(layout.composite()).join(u'\n');
        EXPECT_EQ(page.count(u'\n' + c.label + u'\n'), c.subtotals);
        // The first day subtotal is that of the 4th: 1.00 and 2.00 make 3.00, with no credit.
        if (c.sort == 1) EXPECT_EQ(after(page, c.label, 2), QStringLiteral("3.00|0.00"));
        // 300 has no ledger lines: its line and its block only.
        const QString tail = page.mid(page.indexOf(QStringLiteral("\n300\n")));
        EXPECT_FALSE(tail.contains(QStringLiteral("KP/"))) << tail.toStdString();
        EXPECT_EQ(after(tail, QStringLiteral("STAN NA POCZĄTEK ROKU"), 2), QStringLiteral("5.00|0.00"));
    }
}

TEST(TurnoverPrintouts, BalancesSplitSyntheticGroupsAndCarryTheClass4Total) {
    const struct {
        QString typ;
        QString synthetic;
    } cases[] = {{QStringLiteral("B"), QStringLiteral("300.00|0.00")},
                 {QStringLiteral("R"), QStringLiteral("500.00|200.00")}};
    // The group has 500.00 debit on one account and 200.00 credit on the other. "RAZEM 201" shows
    // both for either kind; the synthetic line nets them to 300.00|0.00 for "B" and keeps
    // 500.00|200.00 for "R".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typ.toStdString());
        Rows rows = statement({{QStringLiteral("201-1"), {}, 0, 0, c.typ},
                               {QStringLiteral("201-2"), {}, 0, 0, c.typ},
                               {QStringLiteral("490"), {}}});
        // The closing balances are set by column name after the rows are built, which leaves every
        // other amount at zero.
        const int wn = rows.index(QStringLiteral("STK_WN")), ma = rows.index(QStringLiteral("STK_MA"));
        rows.rows[0][static_cast<size_t>(wn)] = fb::Value(core::Money::fromCents(50000));
        rows.rows[1][static_cast<size_t>(ma)] = fb::Value(core::Money::fromCents(20000));
        // The two amounts passed last are the class 4 total, 12.34 debit and 0.99 credit. They
        // come from the caller and not from the rows, where 490 itself has zeros.
        TfmQrWSalda layout({7, 3, false}, rows, {}, core::Money::fromCents(1234), core::Money::fromCents(99));
        const QString page = pagesOf(layout.composite()).join(u'\n');
        EXPECT_EQ(after(page, QStringLiteral("RAZEM 201"), 4), QStringLiteral("0.00|0.00|500.00|200.00"));
        EXPECT_EQ(after(page, QStringLiteral("RAZEM syntetycznie"), 2), c.synthetic);
        // The line of 490 carries the passed total: its caption and amounts stand where the
        // account's own name and zeros would be expected.
        EXPECT_EQ(after(page, QStringLiteral("490"), 3), QStringLiteral("SUMA KONT 4|12.34|0.99"));
        EXPECT_FALSE(page.contains(QStringLiteral("Wydruk bilansu otwarcia")));
    }
    // The titles are static and depend on the settings alone. With {5, 1, false} the heading of
    // the opening balance appears, with {7, 3, false} it is empty, which is why the pages above
    // must not contain it.
    EXPECT_EQ(TfmQrWSalda::Title({5, 1, false}), QStringLiteral("Wydruk bilansu otwarcia"));
    EXPECT_EQ(TfmQrWSalda::Title({7, 3, false}), QString());
    EXPECT_EQ(TfmQrWSalda::Title2({7, 4, true}),
              QStringLiteral("Wydruk syntetyczny >>> KONTA POZABILANSOWE <<<"));
}

TEST(TurnoverPrintouts, MonthlySumsOpenWithTheOpeningBalanceOnlyFromTheFirstPeriod) {
    ledger_reports::RowTable t;
    t.columns =
        QStringList{QStringLiteral("KONTO"),       QStringLiteral("ROKMC"),      QStringLiteral("NAZWA"),
                    QStringLiteral("KWOTA_WN"),    QStringLiteral("KWOTA_MA"),   QStringLiteral("KWOTA_WN0"),
                    QStringLiteral("KWOTA_MA0"),   QStringLiteral("SALDO_WN"),   QStringLiteral("SALDO_MA"),
                    QStringLiteral("PERSALDO_WN"), QStringLiteral("PERSALDO_MA")};
    const auto m = [](qint64 c) { return fb::Value(core::Money::fromCents(c)); };
    // January of account 100 holds the opening 50.00 in KWOTA_WN0 apart from the month's 1.00, and
    // SALDO_WN has both, 51.00. PERSALDO stays zero until the account's last month.
    t.rows.push_back({fb::Value(QStringLiteral("100")), fb::Value(QStringLiteral("2024.01")),
                      fb::Value(QStringLiteral("Kasa")), m(100), m(0), m(5000), m(0), m(5100), m(0), m(0),
                      m(0)});
    // February adds 2.00 to the 51.00 and gives 53.00. As the account's last row it also fills
    // PERSALDO_WN.
    t.rows.push_back({fb::Value(QStringLiteral("100")), fb::Value(QStringLiteral("2024.02")),
                      fb::Value(QStringLiteral("Kasa")), m(200), m(0), m(0), m(0), m(5300), m(0), m(5300),
                      m(0)});
    // Account 402 starts in February, after the first period passed to the layout, so its block
    // must begin with the month and have no opening line.
    t.rows.push_back({fb::Value(QStringLiteral("402")), fb::Value(QStringLiteral("2024.02")),
                      fb::Value(QStringLiteral("Usługi")), m(700), m(0), m(0), m(0), m(700), m(0), m(700),
                      m(0)});
    TfmQRmszk layout(QStringLiteral("Zestawienie"), QStringLiteral("2024.01"), t, {});
    const QString page = pagesOf(layout.composite()).join(u'\n');
    EXPECT_EQ(page.count(QStringLiteral("Bilans otwarcia 2024")), 1) << page.toStdString();
    EXPECT_EQ(after(page, QStringLiteral("100"), 3), QStringLiteral("Kasa|Bilans otwarcia 2024|50.00"));
    // The caption comes from MonthCaption() itself, so this checks where the month stands and not
    // how it is worded.
    EXPECT_EQ(after(page, QStringLiteral("402"), 2),
              QStringLiteral("Usługi|") + TfmQRmszk::MonthCaption(QStringLiteral("2024.02")));
    // The first total found is that of account 100: the opening 50.00 with 1.00 and 2.00 of
    // turnover gives 53.00, equal to its final balance.
    EXPECT_EQ(after(page, QStringLiteral("RAZEM"), 4), QStringLiteral("53.00|0.00|53.00|0.00"));
}

TEST_F(JournalTest, VerticalLedgerLinesKeepTheChosenRegistersOnly) {
    // One line in each of three registers, with amounts that differ by register: 3.00, 7.00 and
    // 8.00.
    for (int reg : {3, 7, 8})
        journalLine({.reg = reg, .account = QStringLiteral("100"), .debit = 100 * reg});
    // An empty list of registers means no restriction, so the three lines come back; with {3, 8}
    // the one of register 7 drops out.
    const Rows all = VerticalLedgerLines(dm().IBDatabaseZORV(), year(), period(5), 0, {});
    const Rows chosen = VerticalLedgerLines(dm().IBDatabaseZORV(), year(), period(5), 0, {3, 8});
    EXPECT_EQ(all.rows.size(), 3u);
    // Asserted and not just expected, because the lines below read rows 0 and 1.
    ASSERT_EQ(chosen.rows.size(), 2u);
    EXPECT_EQ(chosen.integer(0, QStringLiteral("REJ")), 3);
    EXPECT_EQ(chosen.integer(1, QStringLiteral("REJ")), 8);
}

} // namespace
} // namespace journaltest

namespace journaltest {
namespace {

using namespace ledger_reports::printouts;

class StatementPrintout : public JournalTest {
protected:
    // A row of the login's statement (session 7): the eight amounts in cents.
    void row(const QString& account, const std::array<qint64, 8>& a,
             const QString& typ = QStringLiteral("B")) {
        // The parameter names must match the placeholders of the INSERT below, with A0 to A7
        // standing for the eight amounts in order.
        fb::Params p{{QStringLiteral("K"), account},
                     {QStringLiteral("N"), QStringLiteral("Konto ") + account},
                     {QStringLiteral("T"), typ}};
        const QStringList names{QStringLiteral("A0"), QStringLiteral("A1"), QStringLiteral("A2"),
                                QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("A5"),
                                QStringLiteral("A6"), QStringLiteral("A7")};
        for (int i = 0; i < 8; ++i)
            p.push_back({names[i], core::Money::fromCents(a[static_cast<size_t>(i)])});
        // :A0 and :A1 are used twice, so the month's opening balance equals the year's in these
        // rows. The 7 written as KOMPUTER must be the session number given to the print calls, or
        // they would not find the rows.
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral(
                        "INSERT INTO TEMP_WYDRFK1 (KOMPUTER, KONTO, NAZWA, BO_Y_WN, BO_Y_MA, KWOTA_WN, "
                        "KWOTA_MA, OBROTY_WN, OBROTY_MA, STK_WN, STK_MA, BO_WN, BO_MA, TYP) VALUES (7, :K, "
                        ":N, :A0, :A1, :A2, :A3, :A4, :A5, :A6, :A7, :A0, :A1, :T)"),
                    p);
    }
};

TEST_F(StatementPrintout, HorizontalAndBalancePrintoutsMatchTheirReferences) {
    chart(QStringLiteral("201"), QStringLiteral("Rozrachunki z odbiorcami"));
    row(QStringLiteral("201-1"), {10000, 0, 30000, 0, 30000, 0, 40000, 0});
    row(QStringLiteral("201-2"), {0, 5000, 0, 10000, 0, 10000, 0, 15000});
    // The month's amounts of 402 are zero though its turnover and closing balance are 20.00. That
    // is the case the horizontal printout has to leave out.
    row(QStringLiteral("402"), {0, 0, 0, 0, 2000, 0, 2000, 0});
    row(QStringLiteral("490"), {0, 0, 0, 0, 0, 0, 0, 0});

    HorizontalSettings h;
    h.title = QStringLiteral("Zestawienie analityczne obrotów i sald");
    // The printout is compared with its reference before the next one is made, since last() refers
    // to the most recent.
    ASSERT_TRUE(PrintHorizontal(dm().IBDatabaseZORV(), year(), 7, true, h));
    EXPECT_FALSE(last().pages.join(u'\n').contains(QStringLiteral("\n402\n"))) << "no month turnover";
    EXPECT_TRUE(matches(QStringLiteral("horizontal-statement.txt")));

    // Reads the same session's rows again, so the horizontal printout must have left them in
    // place. The settings {5, 1, false} are those that bear the title of the opening balance.
    ASSERT_TRUE(PrintBalances(dm().IBDatabaseZORV(), year(), 7, {5, 1, false}));
    EXPECT_TRUE(matches(QStringLiteral("balances.txt")));
}

} // namespace
} // namespace journaltest
