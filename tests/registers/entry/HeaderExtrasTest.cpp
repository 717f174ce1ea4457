// The JPK marks of the header, the VAT-register month and the tax-obligation
// date, the due date counted from a chosen date, the rows of the old VAT
// rates hidden with what was typed kept, and the instalments of an invoice.
#include "registers/entry/HeaderExtras.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "tests/registers/entry/EntryFixture.h"
#include "tests/support/Catalogue.h"

using namespace registers::entry;

namespace {

// The mark lists are plain strings in which a comma follows each code, the last one too, so "05,"
// plus the code of "GTU_12" gives "05,12,". The expectations below compare whole strings, so the
// order of the codes and the closing comma count as well.
TEST(HeaderMarks, CodesAreAddedOnceAndTheKindAndSplitBoxKeepTheirMarks) {
    // The GTU row "GTU_05" and a procedure mark, each taken only once.
    EXPECT_EQ(AppendMarkCode(QString(), GtuCodeOf(QStringLiteral("GTU_05"))), QStringLiteral("05,"));
    // A code already in the list leaves it unchanged, so choosing the same row twice does no harm.
    EXPECT_EQ(AppendMarkCode(QStringLiteral("05,"), GtuCodeOf(QStringLiteral("GTU_05"))),
              QStringLiteral("05,"));
    EXPECT_EQ(AppendMarkCode(QStringLiteral("05,"), GtuCodeOf(QStringLiteral("GTU_12"))),
              QStringLiteral("05,12,"));
    EXPECT_EQ(AppendMarkCode(QStringLiteral("TP,"), ProcedureCodeOf(QStringLiteral("TP"))),
              QStringLiteral("TP,"));

    // Each row gives the list before the kind is applied, the list after it and the correction
    // kind that goes with it. "FP," belongs to FAKTURA DO PARAGONU: it is added there once and
    // dropped for FAKTURA VAT, while the other marks stay in their order, as in "FP,MPP," giving
    // "MPP,".
    struct KindCase {
        const char* kind;
        const char* before;
        const char* after;
        int correction;
    } kinds[] = {
        {"FAKTURA VAT", "TP,FP,", "TP,", 0},
        {"FAKTURA VAT", "FP,MPP,", "MPP,", 0},
        {"FAKTURA DO PARAGONU", "", "FP,", 0},
        {"FAKTURA DO PARAGONU", "FP,", "FP,", 0},
        {"FAKTURA VAT - PARAGON (RO)", "TP,", "TP,RO,", 0},
        // A change of kind never takes "RO," away.
        {"FAKTURA VAT", "RO,", "RO,", 0},
        {"FAKTURA VAT KOREKTA", "", "", 2},
    };
    for (const KindCase& c : kinds) {
        // ApplyKindMarks returns a new mark list and the correction kind together, and leaves the
        // string it was given alone.
        const KindMarks m = ApplyKindMarks(QString::fromUtf8(c.kind), QLatin1String(c.before));
        EXPECT_EQ(m.jpk, QLatin1String(c.after)) << c.kind << " " << c.before;
        EXPECT_EQ(m.correctionKind, c.correction) << c.kind;
        // The corrected-invoice fields are wanted just when the correction kind is 2. In this
        // table that is the KOREKTA row.
        EXPECT_EQ(m.showsCorrectedInvoice(), c.correction == 2) << c.kind;
    }

    // With the box off, each "MPP," is taken out, even one entered twice. With the box on, exactly
    // one is left: the first keeps its place, so "MPP,TP,MPP," becomes "MPP,TP,", and a list
    // without the mark gets it at the end.
    struct SplitCase {
        const char* before;
        bool split;
        const char* after;
    } splits[] = {
        {"MPP,TP,MPP,", false, "TP,"},    {"MPP,", true, "MPP,"}, {"TP,", true, "TP,MPP,"},
        {"MPP,TP,MPP,", true, "MPP,TP,"}, {"", false, ""},
    };
    for (const SplitCase& c : splits)
        EXPECT_EQ(SplitMarks(QLatin1String(c.before), c.split), QLatin1String(c.after))
            << c.before << c.split;
}

class HeaderDatesTest : public regtest::EntryTest {
protected:
    // The tests build their dates in the fixture's year, so the months they expect can be written
    // as that year and a suffix.
    QDate d(int month, int day) const { return QDate(year.toInt(), month, day); }
    // The value is written as a global integer, the form in which the rule of the VAT month and
    // the rule of the due date are looked up afterwards. A test must call this before the function
    // that reads the rule.
    void setRule(const char* name, int value) {
        core::ParamStore().WriteValue(QLatin1String(name), value, core::KindInteger, core::ScopeGlobal);
    }
};

TEST_F(HeaderDatesTest, TheVatMonthAndTaxDateFollowTheParameterOfTheSide) {
    // The four dates all differ, so the tax date shows which one a rule chose. The month alone
    // could not tell the invoice from the purchase, since both fall in March.
    HeaderDates dates;
    dates.invoice = d(3, 28);
    dates.purchase = d(3, 31);
    dates.receipt = d(4, 2);
    dates.pop = d(5, 6);
    const QString march = year + QStringLiteral(".03");
    const QString april = year + QStringLiteral(".04");

    // Rule 1 on purchases takes the purchase date, 31 March, for both results: the month is the
    // year with ".03" and the tax date is that day.
    setRule("MCREJVAT_ZAKUP", 1);
    EXPECT_EQ(VatRegisterMonth(true, false, VatMonthRule(true), dates, core::ActivePeriod()), march);
    EXPECT_EQ(TaxObligationDate(true, VatMonthRule(true), dates), dates.purchase);
    // The active month whatever the dates; the tax date is the receipt date.
    setRule("MCREJVAT_ZAKUP", 3);
    // The active month is kept as month then year, "06" before the year, while a register period
    // is written as year, dot, month. ActivePeriod() turns the first form into the second.
    core::g().ActiveMonth = QStringLiteral("06") + year;
    EXPECT_EQ(VatRegisterMonth(true, false, VatMonthRule(true), dates, core::ActivePeriod()),
              year + QStringLiteral(".06"));
    EXPECT_EQ(TaxObligationDate(true, VatMonthRule(true), dates), dates.receipt);

    // The same number means different dates on the two sides: rule 0 is the receipt date on
    // purchases but the invoice date on sales. A number outside the rules, 7 on purchases or 2 on
    // sales, gives an empty month and a null date instead of a default.
    struct Case {
        bool purchase;
        int rule;
        QString month;
        QDate tax;
    } cases[] = {
        {true, 0, april, dates.receipt},  {true, 2, march, dates.invoice},  {true, 7, QString(), QDate()},
        {false, 0, march, dates.invoice}, {false, 1, april, dates.receipt}, {false, 2, QString(), QDate()},
    };
    for (const Case& c : cases) {
        // March is passed as the active period, yet the rows with an unknown rule still expect an
        // empty month, so the active period must not serve as a fallback for them.
        EXPECT_EQ(VatRegisterMonth(c.purchase, false, c.rule, dates, march), c.month) << c.purchase << c.rule;
        EXPECT_EQ(TaxObligationDate(c.purchase, c.rule, dates), c.tax) << c.purchase << c.rule;
    }
    // With the tax-obligation date handled, its month is the register's.
    EXPECT_EQ(VatRegisterMonth(true, true, 1, dates, march), year + QStringLiteral(".05"));
}

TEST_F(HeaderDatesTest, TheDueDateCountsFromTheDateTheAnswerNames) {
    HeaderDates dates;
    dates.invoice = d(3, 1);
    dates.receipt = d(3, 5);
    dates.purchase = d(3, 2);

    // Answers are queued before the call that asks, because the scripted interaction replies at
    // once. Choice 1 is the receipt date: 5 March and 14 days give 19 March.
    ui().answerChoice(1);
    EXPECT_EQ(AskDueDate(ui(), false, QStringLiteral("FAKTURA VAT"), 14, dates), d(3, 19));
    EXPECT_EQ(ui().log().back().text, QStringLiteral("Od jakiej daty liczyć termin zapłaty ?"));
    // Closed without a button: the parameter's answer, the invoice date.
    ui().answer(core::Answer::Cancel);
    EXPECT_EQ(AskDueDate(ui(), false, QStringLiteral("FAKTURA VAT"), 14, dates), d(3, 15));

    // On purchases the VAT RR kind has a parameter of its own.
    setRule("TermZaplZakupRR", 2);
    // Rule 2 is the purchase date, so closing the question gives 2 March plus 10 days, 12 March.
    ui().answer(core::Answer::Cancel);
    EXPECT_EQ(AskDueDate(ui(), true, QStringLiteral("FAKTURA VAT RR"), 10, dates), d(3, 12));
    ui().answer(core::Answer::Cancel);
    // The plain purchase kind does not see the value set for VAT RR and counts from the invoice
    // date: 1 March plus 10 days is 11 March.
    EXPECT_EQ(AskDueDate(ui(), true, QStringLiteral("FAKTURA VAT"), 10, dates), d(3, 11));
    ui().answerChoice(1);
    // An explicit choice goes before the parameter: the receipt date, 5 March, plus 10 days is 15
    // March.
    EXPECT_EQ(AskDueDate(ui(), true, QStringLiteral("FAKTURA VAT"), 10, dates), d(3, 15));
}

class RateRowsTest : public regtest::EntryTest {
protected:
    // Two rows of the 23 % rate come before two of the 22 % rate. The template must be opened
    // after the rows are inserted, since opening it is what fills the decree rows.
    void SetUp() override {
        EntryTest::SetUp();
        const char* fields[] = {"WAR_23", "VAT_23", "WAR_22", "VAT_22"};
        for (int i = 0; i < 4; ++i)
            templateRow(QStringLiteral("RZVAT"), 5, i + 1, i + 1, QLatin1String(fields[i]),
                        QStringLiteral("T"));
        entry().OpenDocumentTemplate(0);
    }
    // Each visible row becomes "field=amount/debit account". The amount is read as display text,
    // so its two decimals are part of the comparison. The walk leaves the cursor past the last
    // row, and a test that edits afterwards has to position it again.
    static QStringList shown() {
        QStringList out;
        data::DataSet& rows = core::dmFBDane().TblRzVat();
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.value(QStringLiteral("POLE_REJ")).toString().trimmed() + u'=' +
                       rows.text(QStringLiteral("KWOTA")) + u'/' +
                       rows.value(QStringLiteral("KONTO_WN")).toString().trimmed();
        return out;
    }
};

TEST_F(RateRowsTest, OldRatesHideAfter2010AndTypedAmountsSurviveTheRebuild) {
    // The first row is WAR_23, which stays visible at both dates tested, so its amount and account
    // can be followed through each rebuild.
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    rows.first();
    rows.edit();
    rows.setValue(QStringLiteral("KWOTA"), *core::Decimal::parse(QStringLiteral("100.00")));
    rows.setValue(QStringLiteral("KONTO_WN"), QStringLiteral("401"));
    rows.post();

    // Off: nothing happens.
    EXPECT_FALSE(ApplyRateRowFilter(entry(), QDate(2011, 1, 5)));
    // The filter works only with this user-scope switch on. Before it is written, the call above
    // returns false.
    core::ParamStore().WriteValue(QStringLiteral("STERUJ_VISIBLE_REJ"), true, core::KindBoolean,
                                  core::ScopeUser);

    ASSERT_TRUE(ApplyRateRowFilter(entry(), QDate(2011, 1, 5)));
    EXPECT_EQ(shown(), (QStringList{"WAR_23=100.00/401", "VAT_23=0.00/"}));
    // The last day of 2010 still shows the old rates. Going back to it brings the 22 % rows into
    // view again, and the typed 100.00 and 401 have now come through two rebuilds.
    ASSERT_TRUE(ApplyRateRowFilter(entry(), QDate(2010, 12, 31)));
    EXPECT_EQ(shown(), (QStringList{"WAR_23=100.00/401", "VAT_23=0.00/", "WAR_22=0.00/", "VAT_22=0.00/"}));
    // A correction hides none.
    entry().InvoiceCorrectionKind = 2;
    // The date is the one that hid two rows above. The correction kind alone makes the difference.
    ASSERT_TRUE(ApplyRateRowFilter(entry(), QDate(2011, 1, 5)));
    EXPECT_EQ(shown().size(), 4);
}

class InstalmentsTest : public regtest::EntryTest {
protected:
    // Each row is joined with bars as number, amount and package, so a row not yet numbered starts
    // with a bar. Sorting by due date makes the order independent of how the rows were inserted,
    // and the tests therefore give each instalment a later date than the one before.
    QStringList stored() {
        return schematest::rows(
            dm().IBDatabaseZORV(),
            QStringLiteral("SELECT NUMFAK, CAST(KWOTA AS NUMERIC(15,2)), NR_PACZKI FROM ZAPLATY_RATY "
                           "ORDER BY TERMIN"));
    }
};

TEST_F(InstalmentsTest, TypedAmountsAreExactAndRowsTakeTheNumberOnceTyped) {
    fb::Database& db = dm().IBDatabaseZORV();
    // The braces hold the contractor's code, the invoice number and the package. Here the number
    // is still empty, so Adopt has none to give and the rows stay unnumbered.
    InvoiceInstalments before{7, QString(), 0};
    // As typed with a decimal comma.
    before.Add(db, QDate(2030, 1, 10), *core::Money::parse(QStringLiteral("150,50")));
    before.Add(db, QDate(2030, 2, 10), *core::Money::parse(QStringLiteral("99,99")));
    before.Adopt(db);
    EXPECT_EQ(stored(), (QStringList{"|150.50|0", "|99.99|0"}));

    // The number has a trailing space, which must not reach the table: the rows are expected with
    // "FV/7".
    InvoiceInstalments after{7, QStringLiteral("FV/7 "), 0};
    after.Add(db, QDate(2030, 3, 10), *core::Money::parse(QStringLiteral("10")));
    // Adopt numbers the contractor's two earlier rows along with the one just added, which is how
    // instalments typed before the number end up on the invoice.
    after.Adopt(db);
    EXPECT_EQ(stored(), (QStringList{"FV/7|150.50|0", "FV/7|99.99|0", "FV/7|10.00|0"}));
    // 150.50, 99.99 and 10.00 make 26049 cents. The sum is exact because the amounts are not held
    // as floating-point numbers.
    EXPECT_EQ(after.Total(db), core::Money::fromCents(26049));

    // Another contractor's rows without a number are left alone.
    InvoiceInstalments other{8, QString(), 0};
    other.Add(db, QDate(2030, 4, 10), core::Money::fromCents(100));
    // Adopt is called for contractor 7 while a row of contractor 8 waits without a number. That
    // row has the latest date, so it is the last one stored.
    after.Adopt(db);
    EXPECT_EQ(stored().last(), QStringLiteral("|1.00|0"));

    // The list reads within the caller's transaction, which has to be started before Open. The key
    // of the chosen row is read from the list before the commit.
    fb::Transaction tr(db);
    tr.start();
    data::DataSet list;
    after.Open(list, db, tr);
    EXPECT_EQ(amounts(list), (QStringList{"150.50", "99.99", "10.00"}));
    // The key column is in the data, because Remove needs it, but it is hidden from the user.
    EXPECT_FALSE(list.fieldByName(QStringLiteral("KLUCZ")).visible);
    // "Usuń" takes the chosen row.
    list.moveTo(1);
    // Rows are counted from 0, so position 1 is the 99.99 instalment. Removal goes by its key and
    // not by its position.
    InvoiceInstalments::Remove(db, list.value(QStringLiteral("KLUCZ")).toInt());
    tr.commit();
    EXPECT_EQ(stored(), (QStringList{"FV/7|150.50|0", "FV/7|10.00|0", "|1.00|0"}));
    // 26049 less 9999 leaves 16050 cents. The 1.00 of contractor 8 is not counted.
    EXPECT_EQ(after.Total(db), core::Money::fromCents(16050));
}

TEST_F(InstalmentsTest, RowsAddedWhileAnInvoiceIsCorrectedTakeItsPackage) {
    fb::Database& db = dm().IBDatabaseZORV();
    // A package other than 0 marks an invoice that is already saved and is now being corrected.
    InvoiceInstalments corrected{7, QStringLiteral("FV/7"), 55};
    corrected.Add(db, QDate(2030, 1, 10), core::Money::fromCents(1000));
    corrected.Adopt(db);
    EXPECT_EQ(stored(), QStringList{"FV/7|10.00|55"});
    // A second round of adding and adopting gives the new row package 55 and leaves the first one
    // as it was.
    corrected.Add(db, QDate(2030, 2, 10), core::Money::fromCents(2000));
    corrected.Adopt(db);
    EXPECT_EQ(stored(), (QStringList{"FV/7|10.00|55", "FV/7|20.00|55"}));
    // A new invoice's rows get no package.
    InvoiceInstalments fresh{7, QStringLiteral("FV/8"), 0};
    fresh.Add(db, QDate(2030, 3, 10), core::Money::fromCents(3000));
    fresh.Adopt(db);
    EXPECT_EQ(stored().last(), QStringLiteral("FV/8|30.00|0"));
}

} // namespace

namespace {

class MarkCodesTest : public regtest::EntryTest {};

TEST_F(MarkCodesTest, EachListHoldsTheCodesOfItsKindInOrder) {
    // The codes are inserted out of order and with the kinds mixed, so both the filter and the
    // sorting have to come from OpenMarkCodes.
    const char* rows[][2] = {{"1", "GTU_12"}, {"1", "GTU_05"}, {"2", "TP"}, {"3", "MPP"}, {"2", "FP"}};
    for (const auto& r : rows)
        insert(QStringLiteral("SLOW_JPK"),
               {{"TYP", QString::fromLatin1(r[0]).toInt()}, {"RODZAJ", QString::fromLatin1(r[1])}});
    fb::Database& db = dm().IBDatabaseZORV();
    fb::Transaction tr(db);
    tr.start();
    data::DataSet ds;
    // The empty list at index 0 is padding that lets the kind, 1 to 3, index the array directly.
    const QStringList expected[] = {{}, {"GTU_05", "GTU_12"}, {"FP", "TP"}, {"MPP"}};
    for (int typ = 1; typ <= 3; ++typ) {
        // One data set and one transaction serve all three lists, so each opening has to replace
        // the rows of the one before.
        OpenMarkCodes(ds, db, tr, typ);
        EXPECT_EQ(values(ds, QStringLiteral("RODZAJ")), expected[typ]) << typ;
    }
    tr.commit();
}

} // namespace
