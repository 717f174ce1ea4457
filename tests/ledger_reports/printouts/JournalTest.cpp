// The register journal and the general-ledger journal: their work rows,
// the lines and accounts they take, the carried and running totals across
// pages.

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "ledger_reports/windows/RegisterWindows.h"
#include "ledger_reports/windows/fDziennik.h"
#include "masterdata/dFBKartoteki.h"
#include "tests/ledger_reports/printouts/JournalFixture.h"
#include "tests/support/DataTestSupport.h"

#include <QPushButton>
#include <QRadioButton>

namespace journaltest {
namespace {

using namespace ledger_reports::printouts;

// The two amounts printed after the first line equal to label at or after from.
QString amountsAfter(const QString& page, const QString& label, qsizetype from = 0) {
    // The fixture puts each text item of a page on a line of its own, so the label must equal a
    // whole item and its amounts are the next two.
    const QStringList lines = page.split(u'\n');
    // Stops two lines before the end, so both amounts exist. A missing label comes back as "<no
    // label>", which names it in the failure message.
    for (qsizetype i = from; i + 2 < lines.size(); ++i)
        if (lines[i] == label) return lines[i + 1] + u'|' + lines[i + 2];
    return QStringLiteral("<no ") + label + u'>';
}

// Searches from the end, for labels that occur more than once on a page. With fewer than three
// lines the start index is negative and the loop does not run.
QString lastAmountsAfter(const QString& page, const QString& label) {
    const QStringList lines = page.split(u'\n');
    for (qsizetype i = lines.size() - 3; i >= 0; --i)
        if (lines[i] == label) return lines[i + 1] + u'|' + lines[i + 2];
    return QStringLiteral("<no ") + label + u'>';
}

// Printed amounts have spaces between the thousands, "11 425.00", which are removed before
// parsing.
core::Money amount(const QString& text) {
    return *core::Money::parse(QString(text).remove(u' '));
}

TEST_F(JournalTest, RegisterJournalCarriesEarlierMonthsInAndKeepsLinesWithoutMonthlyBalance) {
    registerRow(7, QStringLiteral("Polecenia księgowania"), QStringLiteral("D"));
    // February and April add up to 120.00 debit and 50.00 credit, the amounts carried into May.
    // June lies after the active month and would show at once with its 999.00.
    registerSums(2, 7, 10000, 5000);
    registerSums(4, 7, 2000, 0);
    registerSums(6, 7, 99900, 99900); // after the active month
    balance(QStringLiteral("201-1"), 5);
    // The mark "P" keeps account 990 out of the journal: neither its number nor its 50.00 may
    // appear.
    balance(QStringLiteral("990"), 5, QStringLiteral("P"));
    journalLine({.account = QStringLiteral("201-1"), .debit = 30000, .journalNo = 1});
    journalLine({.account = QStringLiteral("990"), .debit = 5000, .position = 2, .journalNo = 2});
    // No monthly-balance row: a balance-account line, printed and counted.
    journalLine({.account = QStringLiteral("402"), .credit = 30000, .position = 3, .journalNo = 3});

    ASSERT_TRUE(PrintRegisterJournal(dm().IBDatabaseZORV(), *temp_, 7, false));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(workRows(QStringLiteral("SELECT REJ, NAZWA, KWOTA_WN, KWOTA_MA, SUMA_WN, SUMA_MA, IDREJ FROM "
                                      "TEMP_WYDRDZ1")),
              QStringList{QStringLiteral("7|Polecenia księgowania|120.00|50.00|120.00|50.00|D")});
    const QString page = last().pages.value(0);
    EXPECT_EQ(last().title,
              QStringLiteral("DZIENNIK ZAPISÓW W KSIĘDZE POMOCNICZEJ ZA MIESIĄC Maj ") + year());
    EXPECT_EQ(amountsAfter(page, QStringLiteral("Suma obrotów z poprzednich miesięcy")),
              QStringLiteral("120.00|50.00"));
    EXPECT_TRUE(page.contains(QStringLiteral("201-1 Konto 201-1\n"))) << page.toStdString();
    // Without a balance row 402 has no name to print, so its number stands alone on the line.
    EXPECT_TRUE(page.contains(QStringLiteral("\n402\n"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("990"))) << page.toStdString();
    EXPECT_EQ(amountsAfter(page, QStringLiteral("RAZEM REJESTR 7")), QStringLiteral("300.00|300.00"));
    // Carried plus May: 120.00 + 300.00 and 50.00 + 300.00.
    EXPECT_EQ(amountsAfter(page, QStringLiteral("Razem narastająco od początku roku")),
              QStringLiteral("420.00|350.00"));
    EXPECT_TRUE(matches(QStringLiteral("register-journal.txt")));
}

TEST_F(JournalTest, RegisterJournalCarriesPageTotalsFromPageToPage) {
    registerRow(7, QStringLiteral("Polecenia księgowania"), QStringLiteral("D"));
    registerSums(3, 7, 10000, 0);
    // Line i is worth i.00, so pages have different sums and a total carried from the wrong page
    // would be noticed.
    for (int i = 1; i <= 150; ++i)
        journalLine({.account = QStringLiteral("402"), .debit = 100 * i, .position = i, .journalNo = i});

    ASSERT_TRUE(PrintRegisterJournal(dm().IBDatabaseZORV(), *temp_, 7, false));
    const QStringList& pages = last().pages;
    // At least three pages, so that one in the middle both takes a total in and hands one on.
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Strona nr.1\n z %1").arg(pages.size())))
        << pages[0].toStdString();
    for (qsizetype p = 1; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const QString before =
            lastAmountsAfter(pages[p - 1], QStringLiteral("Razem narastająco od początku roku"));
        // The last running total of a page has to reappear unchanged, in both columns, at the top
        // of the next.
        EXPECT_EQ(amountsAfter(pages[p], QStringLiteral("Z przeniesienia")), before);
        // What a page carries in plus its own sum is what it carries on.
        const QString carried =
            p == 1 ? amountsAfter(pages[0], QStringLiteral("Suma obrotów z poprzednich miesięcy"))
                   : amountsAfter(pages[p - 1], QStringLiteral("Z przeniesienia"));
        const QString sum = lastAmountsAfter(pages[p - 1], QStringLiteral("Suma strony"));
        // Checks the debit column; the credit stays zero here. The first page has no page before
        // it, so its opening amount is the sum of the earlier months.
        EXPECT_EQ(amount(carried.section(u'|', 0, 0)) + amount(sum.section(u'|', 0, 0)),
                  amount(before.section(u'|', 0, 0)));
    }
    // 100.00 earlier and 1.00 + ... + 150.00 of May.
    EXPECT_EQ(lastAmountsAfter(pages.last(), QStringLiteral("Razem narastająco od początku roku")),
              QStringLiteral("11 425.00|0.00"));
}

TEST_F(JournalTest, RegisterJournalFromTheStartOfTheYearShowsNoCarriedLineOnItsFirstPage) {
    registerRow(8, QStringLiteral("Zakupy"), QStringLiteral("Z"));
    // March has both a register sum and a line of 500.00. Over the whole year the line itself is
    // printed, so adding the sum as well would count March twice.
    registerSums(3, 8, 50000, 0);
    balance(QStringLiteral("402"), 3);
    journalLine({.month = 3, .reg = 8, .account = QStringLiteral("402"), .debit = 50000, .journalNo = 1});
    // Seventy lines of 1.00 push the journal onto a second page. Numbering goes on from 2, after
    // March's line.
    for (int i = 1; i <= 70; ++i)
        journalLine({.reg = 8,
                     .account = QStringLiteral("402"),
                     .debit = 100,
                     .position = i + 1,
                     .journalNo = i + 1});

    ASSERT_TRUE(PrintRegisterJournal(dm().IBDatabaseZORV(), *temp_, 8, true));
    const QStringList& pages = last().pages;
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(last().title, QStringLiteral("DZIENNIK ZAPISÓW W KSIĘDZE POMOCNICZEJ ZA MIESIĄCE :") +
                                period(1) + QStringLiteral(" - ") + period(5));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Suma obrotów z poprzednich miesięcy")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Z przeniesienia")));
    for (const QString& page : pages)
        EXPECT_FALSE(page.contains(QStringLiteral("Razem narastająco od początku roku")));
    // The second page does carry a total, so the checks above concern the first page and not the
    // label in general.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Z przeniesienia")));
    // March's line is printed, not carried in as an earlier sum.
    EXPECT_EQ(amountsAfter(pages.last(), QStringLiteral("RAZEM REJESTR 8")), QStringLiteral("570.00|0.00"));
}

TEST_F(JournalTest, RegisterWithoutLinesPrintsItsPageAndItsNameCutToThirty) {
    // The thirtieth character of this name is the space after "przy", so the cut name also has to
    // lose its trailing blank, which leaves 29 characters.
    const QString longName = QStringLiteral("Kasa oddziału w Krakowie przy ulicy Długiej").left(40);
    registerRow(9, longName, QStringLiteral("K"));
    registerSums(4, 9, 1234, 0);

    ASSERT_TRUE(PrintRegisterJournal(dm().IBDatabaseZORV(), *temp_, 9, false));
    ASSERT_EQ(last().pages.size(), 1);
    const QString page = last().pages[0];
    EXPECT_TRUE(page.contains(QStringLiteral("Rejestr: 9 ") + longName.left(30).trimmed() + u'\n'))
        << page.toStdString();
    // A register without lines in May still shows what it brings in, 1234 cents as 12.34, next to
    // a May total of zero.
    EXPECT_EQ(amountsAfter(page, QStringLiteral("Suma obrotów z poprzednich miesięcy")),
              QStringLiteral("12.34|0.00"));
    EXPECT_EQ(amountsAfter(page, QStringLiteral("RAZEM REJESTR 9")), QStringLiteral("0.00|0.00"));
    EXPECT_EQ(workRows(QStringLiteral("SELECT NAZWA FROM TEMP_WYDRDZ1")),
              QStringList{longName.left(30).trimmed()});
}

TEST_F(JournalTest, InvoiceDatePrintsForPurchaseAndSalesRegistersAndCashOnGroup20) {
    // Z and S print the date whatever the account; K does so on 201-1 and 202 but not on 100. "KD"
    // shows that one fitting letter among several is enough, and D alone does not print it even on
    // 201-1.
    const struct {
        const char* letters;
        const char* account;
        bool prints;
    } cases[] = {{"Z", "402", true},    {"S", "700", true},  {"K", "201-1", true}, {"K", "100", false},
                 {"D", "201-1", false}, {"KD", "202", true}, {"D", "402", false}};
    for (const auto& c : cases)
        EXPECT_EQ(PrintsInvoiceDate(QString::fromLatin1(c.letters), QString::fromLatin1(c.account)), c.prints)
            << c.letters << ' ' << c.account;

    registerRow(3, QStringLiteral("Kasa"), QStringLiteral("K"));
    journalLine({.reg = 3,
                 .account = QStringLiteral("201-1"),
                 .debit = 100,
                 .invoice = QStringLiteral("FV/1"),
                 .invoiceDay = 4});
    // The same cash register but an account outside group 20. Its invoice day 7 differs from the 4
    // above, so the page shows which of the two dates was printed.
    journalLine({.reg = 3, .account = QStringLiteral("100"), .credit = 100, .position = 2, .invoiceDay = 7});
    ASSERT_TRUE(PrintRegisterJournal(dm().IBDatabaseZORV(), *temp_, 3, false));
    const QString page = last().pages.value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("04.05.") + year()));
    EXPECT_FALSE(page.contains(QStringLiteral("07.05.") + year()));
}

TEST_F(JournalTest, EarlierMonthsBeginAtTheFiscalYearsFirstMonth) {
    registerRow(7, QStringLiteral("PK"), QStringLiteral("D"));
    // The months are written year first, as in "2023.07", so their text order stays right across
    // the turn of the year.
    const QString previous = QString::number(year().toInt() - 1);
    for (const auto& [p, cents] :
         {std::pair{previous + QStringLiteral(".06"), 70000},
          std::pair{previous + QStringLiteral(".07"), 100}, std::pair{previous + QStringLiteral(".12"), 200},
          std::pair{period(4), 300}})
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral(
                        "INSERT INTO FKSUREJ (ROKMC, REJ, LP, KWOTA_WN, KWOTA_MA) VALUES (:P, 7, 0, :W, 0)"),
                    {{QStringLiteral("P"), p}, {QStringLiteral("W"), core::Money::fromCents(cents)}});
    JournalRange july = range(false);
    EXPECT_EQ(july.firstMonth, period(1)); // a calendar year
    // The range is changed by hand to a fiscal year from July, which is why the journal is
    // prepared directly here and not printed.
    july.firstMonth = previous + QStringLiteral(".07");
    const RegisterJournal j = PrepareRegisterJournal(dm().IBDatabaseZORV(), *temp_, 7, july);
    // 1.00 + 2.00 + 3.00 from July, December and April. The 700.00 of June belongs to the year
    // before and would stand out if it were added.
    EXPECT_EQ(j.earlierDebit, core::Money::fromCents(600));
}

TEST_F(JournalTest, LedgerJournalRollsAnalyticAccountsUpToTheirSyntheticAccount) {
    registerRow(7, QStringLiteral("Polecenia księgowania"), QStringLiteral("D"));
    registerRow(8, QStringLiteral("Zakupy"), QStringLiteral("Z"));
    // A register name of 40 characters goes into the work table's 30.
    const QString longName = QStringLiteral("Sprzedaż towarów i usług w oddziale Kraków").left(40);
    registerRow(9, longName, QStringLiteral("S"));
    chart(QStringLiteral("201"), QStringLiteral("Rozrachunki z odbiorcami"));
    chart(QStringLiteral("402"), QStringLiteral("Usługi obce"));
    balance(QStringLiteral("990"), 5, QStringLiteral("P"));
    // 201-1 and 201-2 have no row of their own in the result: 100.00 + 50.00 appear as 150.00
    // under 201, with the name from the chart of accounts.
    journalLine({.account = QStringLiteral("201-1"), .debit = 10000});
    journalLine({.account = QStringLiteral("201-2"), .debit = 5000, .position = 2});
    journalLine({.account = QStringLiteral("402"), .credit = 15000, .position = 3});
    journalLine({.account = QStringLiteral("990"), .debit = 7000, .position = 4});
    // Register 9 is kept for its earlier sums though it has no accounts in May. Register 8 has
    // neither lines nor sums and is left out.
    registerSums(2, 9, 4000, 1000); // earlier sums, no turnover in May

    const GeneralLedgerJournal j = PrepareGeneralLedgerJournal(dm().IBDatabaseZORV(), *temp_, range(false));
    // Registers and their accounts are flattened into one list, accounts indented, so a single
    // comparison covers order, nesting, names and amounts.
    QStringList got;
    for (const LedgerJournalRegister& r : j.registers) {
        got << QStringLiteral("%1 %2 %3/%4")
                   .arg(r.registerNo)
                   .arg(r.name, r.earlierDebit.toString(), r.earlierCredit.toString());
        for (const LedgerJournalAccount& a : r.accounts)
            got << QStringLiteral("  %1 %2 %3/%4")
                       .arg(a.account, a.name, a.debit.toString(), a.credit.toString());
    }
    EXPECT_EQ(got, (QStringList{QStringLiteral("7 Polecenia księgowania 0.00/0.00"),
                                QStringLiteral("  201 Rozrachunki z odbiorcami 150.00/0.00"),
                                QStringLiteral("  402 Usługi obce 0.00/150.00"),
                                QStringLiteral("9 %1 40.00/10.00").arg(longName.left(30).trimmed())}));

    ASSERT_TRUE(WydrKsiegaGlowna(dm().IBDatabaseZORV(), *temp_, false));
    const QString page = last().pages.value(0);
    EXPECT_EQ(amountsAfter(page, QStringLiteral("RAZEM OBROTY REJESTRU")), QStringLiteral("150.00|150.00"));
    EXPECT_EQ(amountsAfter(page, QStringLiteral("RAZEM OBROTY KSIĘGI GŁÓWNEJ")),
              QStringLiteral("150.00|150.00"));
    // The turnover of May plus the earlier sums of register 9: 150.00 + 40.00 and 150.00 + 10.00.
    // Labels are compared as whole items, so the blank at the end of this one matters.
    EXPECT_EQ(lastAmountsAfter(page, QStringLiteral("Razem narastająco ")), QStringLiteral("190.00|160.00"));
    EXPECT_TRUE(matches(QStringLiteral("general-ledger-journal.txt")));
}

TEST_F(JournalTest, LedgerJournalPageFootersRunOverAccountRowsOnly) {
    for (int reg = 1; reg <= 24; ++reg) {
        registerRow(reg, QStringLiteral("Rejestr %1").arg(reg), QStringLiteral("D"));
        // Earlier sums of 1000.00 per register are there to be ignored: the page footers below
        // start from zero.
        registerSums(2, reg, 100000, 100000);
        journalLine({.reg = reg, .account = QStringLiteral("201-1"), .debit = 1000});
        journalLine({.reg = reg, .account = QStringLiteral("402"), .credit = 1000, .position = 2});
    }
    ASSERT_TRUE(WydrKsiegaGlowna(dm().IBDatabaseZORV(), *temp_, false));
    const QStringList& pages = last().pages;
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Str. 1\n z %1").arg(pages.size())))
        << pages[0].toStdString();
    // Recomputed from the page sums, so each footer is checked against the pages before it and not
    // against fixed page breaks.
    core::Money running;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const QString sum = lastAmountsAfter(pages[p], QStringLiteral("Suma strony"));
        // The first page also has this label, with zeros. The debit figure is expected in both
        // columns, so the check holds as long as each page ends with as many 201 rows as 402 rows.
        EXPECT_EQ(lastAmountsAfter(pages[p], QStringLiteral("Z przeniesienia")),
                  running.toString() + u'|' + running.toString());
        running += amount(sum.section(u'|', 0, 0));
        EXPECT_EQ(lastAmountsAfter(pages[p], QStringLiteral("Narastająco")),
                  running.toString() + u'|' + running.toString());
    }
    // 24 registers with 10.00 on each side give 240.00.
    EXPECT_EQ(running, core::Money::fromCents(24 * 1000));
    EXPECT_TRUE(
        pages.last().contains(QStringLiteral("Koniec wydruku. Wydrukowano stron:%1").arg(pages.size())));
}

TEST_F(JournalTest, WindowPrintsNothingWhenTheRegisterChoiceIsCancelled) {
    ledger_reports::RegisterWindows();
    EXPECT_TRUE(core::MenuWindowExists(QStringLiteral("TfmDziennik")));
    registerRow(7, QStringLiteral("PK"), QStringLiteral("D"));
    // One journal is printed first, to have a document count and work rows that a cancelled choice
    // must leave as they were.
    ASSERT_TRUE(PrintRegisterJournal(dm().IBDatabaseZORV(), *temp_, 7, false));
    const QStringList before = workRows(QStringLiteral("SELECT REJ, NAZWA FROM TEMP_WYDRDZ1"));

    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    // Clears the global pointer on each way out, also when ASSERT_NE returns early. It is declared
    // after md and so is destroyed before it, while the pointer is still valid.
    struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    ledger_reports::TfmDziennik::pokaz();
    ledger_reports::TfmDziennik* w = ledger_reports::TfmDziennik::instance();
    ASSERT_NE(w, nullptr);
    // The answer has to be in place before the click, because the click does not return until the
    // modal dialog is closed.
    ui().answerModal([](QDialog& d) { return datatest::press(d, "btnRezygnacja"); });
    w->btnPrzygotuj()->click();
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(workRows(QStringLiteral("SELECT REJ, NAZWA FROM TEMP_WYDRDZ1")), before);

    // The general ledger journal covers the registers together, so this second click prints
    // without a register being chosen.
    w->rbKsiegaGlowna()->setChecked(true);
    w->btnPrzygotuj()->click();
    EXPECT_EQ(printed.size(), 2u);
    w->close();
}

} // namespace
} // namespace journaltest
