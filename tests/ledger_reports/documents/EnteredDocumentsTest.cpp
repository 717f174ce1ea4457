// The entered-documents printouts over a working database of the template's
// year (active month May) and the workstation's temporary database.

#include "ledger_reports/documents/EnteredDocuments.h"
#include "admin/ParamFK.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/ledger_reports/printouts/JournalFixture.h"
#include "tests/support/DataTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace ledger_reports::documents;
using journaltest::period;
using journaltest::year;

// One journal line with defaults for whatever a test does not care about. Tests fill it by
// position, as in {10, "401-01", 10000, 0, "D1", 3}, so the order of the fields matters: moving
// one would shift the values of those calls. Amounts are in hundredths, so 10000 is 100.00.
struct Entry {
    int reg = 10;
    QString account;
    qint64 debit = 0, credit = 0;
    QString voucher = QStringLiteral("D1");
    int day = 10;
    QString op = QStringLiteral("ANNA");
    QString document = QStringLiteral("DOK1");
    QString invoice = QStringLiteral("FV1");
    QString text = QStringLiteral("Opis");
    int position = 1;
};

// Fixture with three registers and the subtotal patterns of two account groups. Lines go into the
// working database, while the tests read the subtotals back from the work tables as well as from
// the printed pages.
class EnteredDocuments : public journaltest::JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        // Registers 10 and 20 differ in their last argument, Z against D, and are laid out
        // differently in print. Register 30 gets no lines in this file, so it shows what an empty
        // register prints.
        registerRow(10, QStringLiteral("Zakupy krajowe"), QStringLiteral("Z"));
        registerRow(20, QStringLiteral("Polecenia księgowania"), QStringLiteral("D"));
        registerRow(30, QStringLiteral("Pusty rejestr"), QStringLiteral("D"));
        // A pattern is laid over the account from its first character, dashes included, and each
        // plus makes a subtotal that keeps the characters up to that place and masks the rest.
        // With "xx+" the account 401-01 goes to 401-xx; with "xx+xx+" the account 201-01-1 goes to
        // both 201-xx-x and 201-01-x. An account no longer than the cut, such as 490, stays whole.
        pattern("4", "xx+");
        pattern("2", "xx+xx+");
    }

    // Writes one line straight into the year's journal table, with the month fixed to May. The
    // invoice date is the same for every line, 2 May, so a test that sorts by it has to change it
    // afterwards. The day must exist in May, or the date would be invalid.
    void entry(const Entry& e) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO FK_") + year() +
                        QStringLiteral(
                            " (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, "
                            "DATA, NUMFAK, DATA_FAKTURY, NR_DOK, TRESC, OPERATOR) VALUES (0, :ROKMC, "
                            ":REJ, :LP, :KONTO, :WN, :MA, '1', :V, :DATA, :NUMFAK, :DF, :DOK, :TRESC, :OP)"),
                    {{QStringLiteral("ROKMC"), period(5)},
                     {QStringLiteral("REJ"), e.reg},
                     {QStringLiteral("LP"), e.position},
                     {QStringLiteral("KONTO"), e.account},
                     {QStringLiteral("WN"), core::Money::fromCents(e.debit)},
                     {QStringLiteral("MA"), core::Money::fromCents(e.credit)},
                     {QStringLiteral("V"), e.voucher},
                     {QStringLiteral("DATA"), QDate(year().toInt(), 5, e.day)},
                     {QStringLiteral("NUMFAK"), e.invoice},
                     {QStringLiteral("DF"), QDate(year().toInt(), 5, 2)},
                     {QStringLiteral("DOK"), e.document},
                     {QStringLiteral("TRESC"), e.text},
                     {QStringLiteral("OP"), e.op}});
    }
    // The group is the account's first character: the pattern stored under 4 is applied to 401-01,
    // 402-01 and 490.
    void pattern(const char* group, const char* text) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO ALGSUM (ZESPOL_KONT, JAK_SUMOWAC) VALUES (:G, :P)"),
                    {{QStringLiteral("G"), QString::fromUtf8(group)},
                     {QStringLiteral("P"), QString::fromUtf8(text)}});
    }
    // A small month: two registers with lines, one account (490) without a monthly-balance row.
    void month() {
        balance(QStringLiteral("401-01"), 5, QStringLiteral("W"));
        balance(QStringLiteral("402-01"), 5, QStringLiteral("W"));
        balance(QStringLiteral("201-01-1"), 5);
        // Both registers balance: register 10 has debits of 100.00 and 25.00 against a credit of
        // 125.00, register 20 has 7.00 on each side. Only the 402-01 line belongs to PIOTR, and
        // only the 201-01-1 line of register 10 falls after the middle of the month, which the
        // operator and day tests rely on.
        entry({10, QStringLiteral("401-01"), 10000, 0, QStringLiteral("D1"), 3});
        entry({10, QStringLiteral("402-01"), 2500, 0, QStringLiteral("D1"), 3, QStringLiteral("PIOTR")});
        entry({10, QStringLiteral("201-01-1"), 0, 12500, QStringLiteral("D2"), 20});
        entry({20, QStringLiteral("401-01"), 700, 0, QStringLiteral("D9"), 15});
        entry({20, QStringLiteral("490"), 0, 700, QStringLiteral("D9"), 15});
    }
    // The sorting is left at its default, which is by voucher. The day limits agree with the
    // whole-month flag, so a test that wants a part of the month must clear the flag as well as
    // set the days.
    Choices choose(std::initializer_list<int> registers) {
        Choices c;
        c.registers = registers;
        c.dayFrom = 1;
        c.dayTo = 31;
        c.wholeMonth = true;
        return c;
    }
    // The marker between pages keeps a search from matching text that runs from the end of one
    // page into the next. The result covers only the latest printout, so read it before starting
    // another.
    QString printedText() const { return last().pages.join(QStringLiteral("\n<PAGE>\n")); }
};

TEST_F(EnteredDocuments, FullPrintoutHasAPagePerRegisterWithLinesTotalsAndSubtotals) {
    month();
    // The opening balance is register 0, for which the fixture stores no name. Its heading
    // therefore has to come from the printing code, and the work table row checked below has an
    // empty name.
    entry({0, QStringLiteral("201-01-1"), 5000, 0, QStringLiteral("BO"), 1});
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, choose({0, 10, 20, 30})));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("0  Bilans otwarcia")));
    EXPECT_TRUE(text.contains(QStringLiteral("10  Zakupy krajowe")));
    EXPECT_TRUE(text.contains(QStringLiteral("30  Pusty rejestr")));
    EXPECT_TRUE(text.contains(QStringLiteral(" WYDRUK WPROWADZONYCH DOKUMENTÓW W MIESIĄCU")));
    // Register 10: lines, totals and the subtotals of its accounts by the patterns.
    EXPECT_TRUE(text.contains(QStringLiteral("SUMA KONT 401-xx")));
    EXPECT_TRUE(text.contains(QStringLiteral("SUMA KONT 402-xx")));
    EXPECT_TRUE(text.contains(QStringLiteral("SUMA KONT 201-01-x")));
    EXPECT_TRUE(text.contains(QStringLiteral("SUMA KONT 201-xx-x")));
    // The debit total of register 10: 100.00 on 401-01 plus 25.00 on 402-01.
    EXPECT_TRUE(text.contains(QStringLiteral("125.00")));
    // The line on 490 has no monthly-balance row and is printed all the same.
    EXPECT_TRUE(text.contains(QStringLiteral("490")));
    EXPECT_TRUE(text.contains(QStringLiteral("7.00")));
    // Every register starts its own page; the empty one still gets its totals.
    EXPECT_EQ(last().pages.size(), 4);
    // Registers are printed in the order 0, 10, 20, 30, so the last page is that of the empty
    // register. With no lines it has totals of zero and no account subtotals.
    EXPECT_TRUE(last().pages.back().contains(QStringLiteral("RAZEM REJ")));
    EXPECT_TRUE(last().pages.back().contains(QStringLiteral("0.00")));
    EXPECT_FALSE(last().pages.back().contains(QStringLiteral("SUMA KONT")));
    // The work tables hold what was printed.
    EXPECT_EQ(workRows(QStringLiteral("SELECT REJ, NAZWA FROM TEMP_WYDRFK12 ORDER BY REJ")),
              (QStringList{"0|", "10|Zakupy krajowe", "20|Polecenia księgowania", "30|Pusty rejestr"}));
}

TEST_F(EnteredDocuments, AdditionalRegistersPrintTheTextInPlaceOfTheDocument) {
    // Lines of both registers carry the same default document, invoice and text, so a difference
    // between the pages can come only from the layout chosen for the register.
    month();
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, choose({10, 20})));
    const QStringList& pages = last().pages;
    // The size is asserted, not just expected, because the pages are indexed next.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("DOK1")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("FV1")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("DOK1")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("FV1")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Opis")));
}

TEST_F(EnteredDocuments, EverySortingPrintsItsGroupFooter) {
    month();
    struct Case {
        Sorting sorting;
        const char* footer;
    };
    // Document and Invoice share one footer text, so this loop does not tell those two apart;
    // their line order is compared with the server's in a later test.
    for (const Case& c : {Case{Sorting::Voucher, "Suma dowodu"}, Case{Sorting::Document, "Suma dok"},
                          Case{Sorting::Account, "Suma konta"}, Case{Sorting::DateDocument, "Razem data"},
                          Case{Sorting::Invoice, "Suma dok"}}) {
        Choices ch = choose({10});
        ch.sorting = c.sorting;
        ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, ch));
        const QString text = printedText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.footer))) << c.footer;
        // By account also the three-character group with its total.
        EXPECT_EQ(text.contains(QStringLiteral("RAZEM 401")), c.sorting == Sorting::Account) << c.footer;
    }
    // By voucher: D1 (125.00 debit) and D2 close as groups of their own.
    Choices ch = choose({10});
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, ch));
    // Three lines give two footers, because the two D1 lines close together and D2 closes alone.
    EXPECT_EQ(printedText().count(QStringLiteral("Suma dowodu")), 2);
}

TEST_F(EnteredDocuments, OperatorAndDaysRestrictLinesAndSubtotals) {
    month();
    Choices c = choose({10});
    c.operatorName = QStringLiteral("PIOTR");
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, c));
    EXPECT_TRUE(printedText().contains(QStringLiteral("Operator:PIOTR")));
    // PIOTR entered only the 25.00 on 402-01, so no subtotal of another account may remain.
    EXPECT_EQ(workRows(QStringLiteral("SELECT TRIM(OPIS), KWOTA_WN FROM TEMP_WYDRFK11 ORDER BY LP")),
              (QStringList{"SUMA KONT 402-xx|25.00"}));

    // Starting from fresh choices drops the operator restriction; otherwise only the 402-01 line
    // would pass the day limits.
    c = choose({10});
    c.wholeMonth = false;
    c.dayFrom = 1;
    c.dayTo = 10;
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, c));
    EXPECT_TRUE(printedText().contains(QStringLiteral("OD DNIA 01.05.") + year()));
    // Both debit lines are of day 3 and stay, while the 201-01-1 line of day 20 drops out. The
    // exact list also shows that rows left by the printout before were cleared from the work
    // table.
    EXPECT_EQ(workRows(QStringLiteral("SELECT TRIM(OPIS) FROM TEMP_WYDRFK11 ORDER BY LP")),
              (QStringList{"SUMA KONT 401-xx", "SUMA KONT 402-xx"}));
}

TEST_F(EnteredDocuments, AccountRangeAndChosenAccountsAreBound) {
    month();
    Choices c = choose({10});
    c.accountMode = AccountMode::Range;
    // The limits compare as text: 401-01 lies between 401 and 401-99, 402-01 comes after the upper
    // limit and 201-01-1 before the lower one.
    c.fromAccount = QStringLiteral("401");
    c.toAccount = QStringLiteral("401-99");
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, c));
    EXPECT_EQ(workRows(QStringLiteral("SELECT TRIM(OPIS) FROM TEMP_WYDRFK11 ORDER BY LP")),
              (QStringList{"SUMA KONT 401-xx"}));
    c = choose({10});
    c.accountMode = AccountMode::Chosen;
    // The second entry contains a quote that would end a literal if it were pasted into the
    // statement, and the OR would then let every line through. Bound as a value it is just an
    // account that no line has, so only 402-01 is found.
    c.chosenAccounts = QStringList{QStringLiteral("402-01"), QStringLiteral("x' OR 1=1 --")};
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, c));
    EXPECT_EQ(workRows(QStringLiteral("SELECT TRIM(OPIS) FROM TEMP_WYDRFK11 ORDER BY LP")),
              (QStringList{"SUMA KONT 402-xx"}));
}

TEST_F(EnteredDocuments, SumsOnlyPoolsEveryChosenRegister) {
    month();
    Choices c = choose({10, 20});
    c.sumsOnly = true;
    c.dayFrom = 5; // ignored with the whole month, also in the title
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, c));
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("SUMY ZBIORCZE KONT ZA OKRES OD DNIA 01.05.") + year() +
                              QStringLiteral(" DO DNIA 31.05.") + year()));
    EXPECT_TRUE(text.contains(QStringLiteral("PODSUMOWANIE ZBIORCZE REJESTROW")));
    // Rows under 999999 pool the chosen registers: 401-xx has 100.00 from register 10 and 7.00
    // from register 20, together 107.00. Within a register the deeper subtotal, 201-01-x, comes
    // before the wider 201-xx-x.
    EXPECT_EQ(workRows(QStringLiteral(
                  "SELECT REJ, TRIM(OPIS), KWOTA_WN, KWOTA_MA FROM TEMP_WYDRFK11 ORDER BY REJ, LP")),
              (QStringList{"10|SUMA KONT 201-01-x|0.00|125.00", "10|SUMA KONT 201-xx-x|0.00|125.00",
                           "10|SUMA KONT 401-xx|100.00|0.00", "10|SUMA KONT 402-xx|25.00|0.00",
                           "20|SUMA KONT 401-xx|7.00|0.00", "20|SUMA KONT 490|0.00|7.00",
                           "999999|SUMA KONT 201-01-x|0.00|125.00", "999999|SUMA KONT 201-xx-x|0.00|125.00",
                           "999999|SUMA KONT 401-xx|107.00|0.00", "999999|SUMA KONT 402-xx|25.00|0.00",
                           "999999|SUMA KONT 490|0.00|7.00"}));
}

// The full printout sums each register's accounts from the lines it reads;
// the sums-only printout has the server group them. Lines whose order
// (by voucher) is not the accounts' order, and accounts with several lines,
// must give the same subtotal rows both ways.
TEST_F(EnteredDocuments, FullPrintoutSubtotalsMatchTheServersAccountSums) {
    month();
    // Vouchers A0 and A1 sort ahead of D1, and Z9 after D2, so the lines of 402-01 and of 201-01-1
    // are not next to each other when read by voucher. Summing that closed an account at each
    // change would give two rows for it.
    entry({10, QStringLiteral("402-01"), 1, 0, QStringLiteral("A0"), 4});
    entry({10, QStringLiteral("201-02-1"), 0, 333, QStringLiteral("A1"), 5});
    entry({10, QStringLiteral("201-01-1"), 0, 44, QStringLiteral("Z9"), 6});
    entry({20, QStringLiteral("490"), 0, 5, QStringLiteral("A0"), 2});
    // The pooled rows are left out because they belong to the sums-only printout and would make
    // the two lists differ.
    const QString rows =
        QStringLiteral("SELECT REJ, TRIM(OPIS), KWOTA_WN, KWOTA_MA FROM TEMP_WYDRFK11 WHERE REJ<>999999 "
                       "ORDER BY REJ, LP");
    Choices c = choose({10, 20});
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, c));
    // The rows are read now, since the next printout replaces the contents of the work table.
    const QStringList full = workRows(rows);
    c.sumsOnly = true;
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, c));
    EXPECT_EQ(full, workRows(rows));
    // For 201-01-1 the credits are 125.00 and 0.44, together 125.44; with the 3.33 of 201-02-1 the
    // wider level reaches 128.77. The added 0.01 and 0.05 show in 25.01 and 7.05.
    EXPECT_EQ(full, (QStringList{"10|SUMA KONT 201-01-x|0.00|125.44", "10|SUMA KONT 201-02-x|0.00|3.33",
                                 "10|SUMA KONT 201-xx-x|0.00|128.77", "10|SUMA KONT 401-xx|100.00|0.00",
                                 "10|SUMA KONT 402-xx|25.01|0.00", "20|SUMA KONT 401-xx|7.00|0.00",
                                 "20|SUMA KONT 490|0.00|7.05"}));
}

// The program puts the lines in order; it must be the server's order of the
// same columns: texts by their bytes in the database's code page (where Ś
// comes before Ą and Ż), trailing blanks not counting, no value first.
// Lines of equal keys follow their position in the register. Each line
// carries its account's name, also where the account has trailing blanks.
TEST_F(EnteredDocuments, LinesFollowTheServersOrderInEverySorting) {
    // Only 401-01 gets a monthly-balance row, so the name check covers lines with a name and lines
    // without one.
    balance(QStringLiteral("401-01"), 5, QStringLiteral("W"));
    const QStringList texts{QStringLiteral("B"), QStringLiteral("A"),   QStringLiteral("Ą"),
                            QStringLiteral("Z"), QStringLiteral("a"),   QStringLiteral("A "),
                            QString(),           QStringLiteral("Ż"),   QStringLiteral("b1"),
                            QStringLiteral("Ś"), QStringLiteral("A\t"), QStringLiteral("AB")};
    const QStringList accounts{QStringLiteral("401-01"), QStringLiteral("201-01-1"),
                               QStringLiteral("401-01 "), QStringLiteral("490"), QStringLiteral("2")};
    const int lines = 40;
    for (int i = 0; i < lines; ++i) {
        Entry e;
        // 17 and 40 have no common factor, so each position from 1 to 40 is used exactly once: 1,
        // 18, 35, 12 and so on. Positions must be unique, as they identify the lines and settle
        // ties in the comparison.
        e.position = (i * 17) % lines + 1; // positions not in the order of entry
        e.account = accounts[(i * 3) % accounts.size()];
        // The steps 5, 7 and 11 have no common factor with the 12 texts, so each column goes
        // through all of them, but in a different order. A sort on the wrong column would then
        // give a visibly different sequence.
        e.voucher = texts[(i * 5) % texts.size()];
        e.document = texts[(i * 7 + 3) % texts.size()];
        e.invoice = texts[(i * 11 + 1) % texts.size()];
        // Four days for forty lines make many equal dates, so the later sort keys and the position
        // have to decide.
        e.day = 1 + (i * 13) % 4;
        e.debit = i;
        entry(e);
    }
    const QString table = QStringLiteral("FK_") + year();
    // Some lines without a voucher, document, invoice, invoice date or date.
    exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET NR_DOWODU=NULL WHERE LP_REJ IN (3, 9)"));
    exec(QStringLiteral("UPDATE ") + table +
         QStringLiteral(" SET NR_DOK=NULL, NUMFAK=NULL WHERE LP_REJ IN (4, 20)"));
    exec(QStringLiteral("UPDATE ") + table +
         QStringLiteral(" SET DATA_FAKTURY=NULL WHERE LP_REJ IN (5, 6, 30)"));
    // Until here the invoice dates are 2 May or missing. Taking over the document date for the
    // last ten positions gives the invoice sorting several dates to order.
    exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET DATA_FAKTURY=DATA WHERE LP_REJ > 30"));
    exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET DATA=NULL WHERE LP_REJ IN (7, 8)"));

    struct Case {
        Sorting sorting;
        const char* columns;
    };
    for (const Case& k :
         {Case{Sorting::Voucher, "NR_DOWODU,DATA,NR_DOK,KONTO"}, Case{Sorting::Document, "NR_DOK,DATA"},
          Case{Sorting::Account, "KONTO,DATA"}, Case{Sorting::DateDocument, "DATA,NR_DOK,KONTO"},
          Case{Sorting::Invoice, "DATA_FAKTURY,NUMFAK"}}) {
        Choices c = choose({10});
        c.sorting = k.sorting;
        // Only the preparation is run, because its result gives the sorted lines directly and no
        // page text has to be taken apart.
        const FullPrintout p = PrepareFullPrintout(dm(), *temp_, c);
        ASSERT_EQ(p.registers.size(), 1u);
        const Rows& l = p.registers[0].lines;
        QStringList printed, names;
        for (size_t i = 0; i < l.rows.size(); ++i) {
            printed << l.text(i, QStringLiteral("LP_REJ"));
            names << l.text(i, QStringLiteral("KONTO")) + u'=' + l.text(i, QStringLiteral("NAZWA"));
        }
        // The server sorts the same table by the same columns, with the position added last;
        // without it the order of equal keys would be undefined and the comparison could fail at
        // random.
        EXPECT_EQ(printed.join(u' '),
                  datatest::queryRows(dm().IBDatabaseZORV(), QStringLiteral("SELECT LP_REJ FROM ") + table +
                                                                 QStringLiteral(" WHERE REJ=10 ORDER BY ") +
                                                                 QString::fromUtf8(k.columns) +
                                                                 QStringLiteral(", LP_REJ"))
                      .join(u' '))
            << k.columns;
        // The left join keeps lines whose account has no balance row, and COALESCE gives them an
        // empty name, as in "490=". Both tables have KONTO, so the sort columns need the alias:
        // "KONTO,DATA" becomes "F.KONTO,F.DATA".
        EXPECT_EQ(names,
                  datatest::queryRows(
                      dm().IBDatabaseZORV(),
                      QStringLiteral("SELECT TRIM(F.KONTO) || '=' || COALESCE(TRIM(M.NAZWA), '') FROM ") +
                          table + QStringLiteral(" F LEFT JOIN FKMIES") + year() +
                          QStringLiteral(" M ON M.KONTO=F.KONTO AND M.ROKMC=F.ROKMC WHERE F.REJ=10 "
                                         "ORDER BY ") +
                          QString::fromUtf8(k.columns)
                              .replace(QStringLiteral(","), QStringLiteral(",F."))
                              .prepend(QStringLiteral("F.")) +
                          QStringLiteral(", F.LP_REJ")))
            << k.columns;
    }
}

TEST_F(EnteredDocuments, RefusedConditionPrintsNothingAndIsLogged) {
    month();
    Choices c = choose({10});
    c.condition = QStringLiteral("NO_SUCH_COLUMN = 'ABC'");
    EXPECT_FALSE(PrintEnteredDocuments(dm(), *temp_, c));
    EXPECT_TRUE(printed.empty());
    // Asserted before back() is called, which is undefined on an empty container.
    ASSERT_FALSE(ui().log().empty());
    EXPECT_EQ(ui().log().back().text, kBadCondition);
    EXPECT_EQ(ui().log().back().caption, kBadConditionCaption);
    const QStringList logged = datatest::queryRows(
        dm().IBDatabaseZORV(),
        QStringLiteral("SELECT TRIM(OPIS) FROM COROBIL WHERE OPERACJA='WYDRUK_DOK' ORDER BY KIEDY"));
    // The log must show the condition as it was put into the statement. The parentheses matter:
    // without them an OR inside the condition would undo the restrictions joined to it by AND. The
    // logged rows are joined in order of time, so the text is found in whichever row holds it.
    EXPECT_TRUE(logged.join(QString()).contains(QStringLiteral("and (NO_SUCH_COLUMN = 'ABC')")));

    // A valid condition restricts the lines.
    c.condition = QStringLiteral("KONTO STARTING WITH '402'");
    // The same choices are used again with only the condition changed, so a refused printout must
    // leave nothing behind that blocks the next one.
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, c));
    EXPECT_EQ(workRows(QStringLiteral("SELECT TRIM(OPIS) FROM TEMP_WYDRFK11")),
              (QStringList{"SUMA KONT 402-xx"}));
}

TEST_F(EnteredDocuments, NoRegistersMeansNoData) {
    EXPECT_FALSE(PrintEnteredDocuments(dm(), *temp_, choose({})));
    // The trailing blank is part of the expected message.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak danych ")});
    EXPECT_TRUE(printed.empty());
}

TEST_F(EnteredDocuments, PatternsEditedInTheirTableAreUsedByTheNextPrintout) {
    month();
    {
        fb::Database& db = dm().IBDatabaseZORV();
        // The transaction is declared before the data set, so the data set is destroyed first and
        // never outlives the transaction it works in.
        fb::Transaction tr(db);
        tr.start();
        data::DataSet ds;
        ds.setDatabase(&db, &tr);
        admin::SetUpSubtotalPatterns(ds);
        ds.open();
        ds.append();
        ds.setValue(QStringLiteral("ZESPOL_KONT"), QStringLiteral("1"));
        // A plus in first place keeps one character, so account 101 is summed under 1xx.
        ds.setValue(QStringLiteral("JAK_SUMOWAC"), QStringLiteral("+"));
        ds.post();
        // The group 4 pattern changes to two levels.
        ASSERT_TRUE(ds.locate(QStringLiteral("ZESPOL_KONT"), {fb::Value(QStringLiteral("4"))}));
        ds.edit();
        // The plus in first place adds 4xx-xx and the one in third place keeps 401-xx and 402-xx
        // as before.
        ds.setValue(QStringLiteral("JAK_SUMOWAC"), QStringLiteral("+x+"));
        ds.post();
        // A second row of a group is refused.
        ds.append();
        ds.setValue(QStringLiteral("ZESPOL_KONT"), QStringLiteral("1"));
        ds.setValue(QStringLiteral("JAK_SUMOWAC"), QStringLiteral("x+"));
        EXPECT_ANY_THROW(ds.post());
        // The refused row is still being edited after the failed post; cancelling drops it, so
        // that the two good changes can be committed.
        ds.cancel();
        ds.close();
        // The commit comes before the printout, which has to see the changed patterns.
        tr.commit();
    }
    entry({10, QStringLiteral("101"), 300, 0});
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, choose({10})));
    // The new wider level sorts last in its group, because the digits of 401 and 402 come before
    // the masking x.
    EXPECT_EQ(workRows(QStringLiteral("SELECT TRIM(OPIS) FROM TEMP_WYDRFK11 ORDER BY LP")),
              (QStringList{"SUMA KONT 1xx", "SUMA KONT 201-01-x", "SUMA KONT 201-xx-x", "SUMA KONT 401-xx",
                           "SUMA KONT 402-xx", "SUMA KONT 4xx-xx"}));
}

} // namespace

namespace {

TEST_F(EnteredDocuments, PrintoutsMatchTheirReviewedText) {
    month();
    Choices c = choose({10, 20});
    c.sorting = Sorting::Account;
    // Restricting to ANNA removes the 402-01 line, so register 10 is printed with 100.00 debit
    // against 125.00 credit, while register 20 stays balanced.
    c.operatorName = QStringLiteral("ANNA");
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, c));
    EXPECT_TRUE(matches(QStringLiteral("entered-documents.txt")));
    // Fresh choices bring back the lines of both operators, so these sums include the 25.00
    // missing from the printout above.
    c = choose({10, 20});
    c.sumsOnly = true;
    ASSERT_TRUE(PrintEnteredDocuments(dm(), *temp_, c));
    EXPECT_TRUE(matches(QStringLiteral("entered-documents-sums.txt")));
}

} // namespace
