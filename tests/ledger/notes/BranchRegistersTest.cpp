// The take-over of a branch's sales and purchase registers: which rows are
// copied, the register columns by the invoice's kind, which invoices are
// settled and on whom, the due dates of purchases, a repeated run that keeps
// the payments, a refused row and a closed month.
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "ledger/notes/BranchTakeOver.h"
#include "tests/ledger/notes/BranchTakeOverFixture.h"

#include <QMap>
#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using Cells = QMap<QByteArray, QByteArray>;

// Every column either file may hold, each with its value in a usual invoice.
const std::vector<std::pair<dbase::FieldDef, QByteArray>>& invoiceColumns() {
    // Built once and used for both the fields and the values, which keeps the two in the same
    // order. The four date columns are left empty because file() fills them in from the template
    // year.
    static const std::vector<std::pair<dbase::FieldDef, QByteArray>> c = {
        {{"KOD", 'N', 6, 0}, "12"},
        {{"PLATNIK", 'N', 6, 0}, "0"},
        {{"TRASA", 'N', 4, 0}, "3"},
        {{"ROBR", 'N', 2, 0}, "2"},
        {{"FV", 'N', 2, 0}, "1"},
        {{"FANO", 'N', 2, 0}, "1"},
        {{"NUMFAK", 'C', 20, 0}, "FV/1"},
        {{"NUMPOFAK", 'C', 20, 0}, ""},
        {{"DATA", 'D', 8, 0}, {}},
        {{"DATADWP", 'D', 8, 0}, {}},
        {{"DATAF", 'D', 8, 0}, {}},
        {{"DATA_POP", 'D', 8, 0}, {}},
        {{"TERM_ZAP", 'N', 4, 0}, "14"},
        {{"WARTOSC", 'N', 12, 2}, "123.00"},
        {{"PODATEK", 'N', 12, 2}, "23.00"},
        {{"BEZ_VATU", 'N', 12, 2}, "100.00"},
        {{"WAR_22", 'N', 12, 2}, "0"},
        {{"VAT_22", 'N', 12, 2}, "0"},
        {{"WAR_07", 'N', 12, 2}, "0"},
        {{"VAT_07", 'N', 12, 2}, "0"},
        {{"WAR_03", 'N', 12, 2}, "0"},
        {{"VAT_03", 'N', 12, 2}, "0"},
        {{"WAR_00", 'N', 12, 2}, "0"},
        {{"WAR_ZW", 'N', 12, 2}, "0"},
        {{"WAR_23", 'N', 12, 2}, "100.00"},
        {{"VAT_23", 'N', 12, 2}, "23.00"},
        {{"WAR_08", 'N', 12, 2}, "0"},
        {{"VAT_08", 'N', 12, 2}, "0"},
        {{"WAR_05", 'N', 12, 2}, "0"},
        {{"VAT_05", 'N', 12, 2}, "0"},
        {{"WAR_06", 'N', 12, 2}, "0"},
        {{"VAT_06", 'N', 12, 2}, "0"},
        {{"KO_TRANSP", 'N', 12, 2}, "1.00"},
        {{"VAT_TRANSP", 'N', 12, 2}, "0.23"},
        {{"WARPRO", 'N', 12, 2}, "2.00"},
        {{"OPERATOR", 'C', 12, 0}, "ODDZ"},
        {{"JAKPLACI", 'N', 2, 0}, "2"},
        {{"UNIA", 'N', 2, 0}, "0"},
        {{"WSK", 'N', 2, 0}, "0"},
        {{"INFO", 'C', 30, 0}, "info"},
        {{"TRESC", 'C', 30, 0}, "tresc"},
        {{"ANUL", 'N', 1, 0}, "0"},
        {{"REJ", 'C', 4, 0}, "3"},
        {{"WAR_BEZPO", 'N', 12, 2}, "0"},
        {{"POTR_BEZP", 'N', 12, 2}, "0"},
        {{"WAR_ROZL", 'N', 12, 2}, "0"},
        {{"V_DO_ROZL", 'N', 12, 2}, "0"},
        {{"WAR_B_POTR", 'N', 12, 2}, "0"},
        {{"VAT_B_POTR", 'N', 12, 2}, "0"},
        {{"KWOTA_DOST", 'N', 12, 2}, "0"},
        {{"CLO", 'N', 12, 2}, "0"},
        {{"AKCYZA", 'N', 12, 2}, "0"},
        {{"POD_IMP", 'N', 12, 2}, "0"},
        {{"KOMANIPUL", 'N', 12, 2}, "0"}};
    return c;
}

class BranchRegisters : public BranchTest {
protected:
    // The invoices, each a usual one dated 10 May (receipt 8 May) with its own cells.
    QString file(const QString& name, const std::vector<Cells>& invoices) {
        // Sales and purchases files get the same full set of columns, so a column that one kind
        // does not use is present all the same.
        BranchFields fields;
        for (const auto& [f, v] : invoiceColumns())
            fields.push_back(f);
        BranchRows out;
        for (const Cells& cells : invoices) {
            std::vector<QByteArray> r;
            // A value is settled in three steps: the default of the column, then the fixed day for
            // a date column, then the cell given by the test, which wins. A cell whose name
            // matches no column is silently dropped, so a misspelt name leaves the usual invoice
            // unchanged.
            for (const auto& [f, v] : invoiceColumns()) {
                QByteArray value = v;
                if (f.name == "DATA" || f.name == "DATA_POP") value = dbfDate(5, 10);
                // The two days are kept apart, 10 and 8 May, so that the expected rows show which
                // date went into DATA_FAKTURY and which into DATA_WPLYWU, and from which one the
                // due date was counted.
                if (f.name == "DATADWP" || f.name == "DATAF") value = dbfDate(5, 8);
                r.push_back(cells.value(f.name, value));
            }
            out.push_back(r);
        }
        return writeFile(name, fields, out);
    }
    // Register 3 is also the default REJ of the rows, so an invoice is taken unless a test changes
    // its REJ or its date. The file name stays the same, and a repeated call replaces the branch's
    // earlier file.
    bool sales(const std::vector<Cells>& invoices, int reg = 3) {
        return takeOver(ledger::notes::kBranchSales, reg, file(QStringLiteral("ZEFA_05"), invoices));
    }
    // The rows still say REJ 3 while the entry says 4. The purchases are expected in spite of
    // this, and settled under register 4, so the REJ in the file does not select them as it does
    // for sales.
    bool purchases(const std::vector<Cells>& invoices, int reg = 4) {
        return takeOver(ledger::notes::kBranchPurchases, reg, file(QStringLiteral("ZEZAK05"), invoices));
    }
    // KOD is the one who settles and KOD2 the customer of the invoice; they differ when the
    // invoice names a payer. KLUCZ order lists the rows as they were added.
    QStringList settlements() {
        return rows(
            QStringLiteral("SELECT KOD, KOD2, ROBR, NUMFAK, CAST(DATA_FAKTURY AS VARCHAR(10)), "
                           "CAST(DATA_WPLYWU AS VARCHAR(10)), CAST(TERM_ZAPL AS VARCHAR(10)), WARTOSC, "
                           "NETTO, PODATEK, ZAPLATA, KOMPUTER, WCZYTANO, REJ FROM ZAPLATY ORDER BY KLUCZ"));
    }
    static QString iso(int month, int d) { return day(month, d).toString(Qt::ISODate); }
};

// FV/2 and FV/3 drop out by register and FV/4 by its April date. PAR/5, with FV 3, is stored with
// ROBR and RF 8 and FANO 0 but settled with ROBR 1. FV/6 has ROBR 1 as well and is copied but not
// settled. The settlement of PAR/5 has its two dates the other way round from FV/1: 8 May as
// DATA_FAKTURY and 10 May as DATA_WPLYWU.
TEST_F(BranchRegisters, SalesOfTheRegisterAndMonthAreCopiedWithTheirKind) {
    ASSERT_TRUE(sales({{{"NUMFAK", "FV/1"}},
                       {{"NUMFAK", "FV/2"}, {"REJ", "4"}},
                       {{"NUMFAK", "FV/3"}, {"REJ", "X"}},
                       {{"NUMFAK", "FV/4"}, {"DATA", dbfDate(4, 30)}},
                       {{"NUMFAK", "PAR/5"}, {"FV", "3"}, {"FANO", "4"}, {"ROBR", "1"}},
                       {{"NUMFAK", "FV/6"}, {"ROBR", "1"}}}));
    // BEZ_VATU arrives as NETTO, WARPRO as KWOTA_UPUSTU and INFO as TRESC. The due date is 14 days
    // after DATA_FAKTURY, 10 May, which gives 24 May.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT NUMFAK, ROKMC, LP_REJ, KOMPUTER, ROBR, RF, FANO, KOD, PLATNIK, TRASA, KOD2, "
                  "WARTOSC, NETTO, "
                  "PODATEK, WAR_23, VAT_23, TRANSPORT, VAT_TRANSPORT, KWOTA_UPUSTU, CAST(DATA_FAKTURY AS "
                  "VARCHAR(10)), "
                  "CAST(DATA_WPLYWU AS VARCHAR(10)), CAST(TERM_ZAPL AS VARCHAR(10)), TRESC, OPERATOR, WSK "
                  "FROM REJSPRZ WHERE REJ = 3 ORDER BY NUMFAK")),
              (QStringList{
                  QStringLiteral(
                      "FV/1|%1|0|666|2|0|1|12|0|3|0|123.00|100.00|23.00|100.00|23.00|1.00|0.23|2.00|%2|%3|%4|"
                      "info|ODDZ|0")
                      .arg(period(5), iso(5, 10), iso(5, 8), iso(5, 24)),
                  QStringLiteral(
                      "FV/6|%1|0|666|1|0|1|12|0|3|0|123.00|100.00|23.00|100.00|23.00|1.00|0.23|2.00|%2|%3|%4|"
                      "info|ODDZ|0")
                      .arg(period(5), iso(5, 10), iso(5, 8), iso(5, 24)),
                  QStringLiteral(
                      "PAR/5|%1|0|666|8|8|0|12|0|3|0|123.00|100.00|23.00|100.00|23.00|1.00|0.23|2.00|%2|%3|"
                      "%4|info|ODDZ|0")
                      .arg(period(5), iso(5, 10), iso(5, 8), iso(5, 24))}));
    // A register of sale and a receipt settle; a cash sale does not.
    EXPECT_EQ(settlements(),
              (QStringList{QStringLiteral("12|12|2|FV/1|%1|%2|%3|123.00|100.00|23.00|0.00|666|0|3")
                               .arg(iso(5, 10), iso(5, 8), iso(5, 24)),
                           QStringLiteral("12|12|1|PAR/5|%1|%2|%3|123.00|100.00|23.00|0.00|666|0|3")
                               .arg(iso(5, 8), iso(5, 10), iso(5, 24))}));
    // Invoices outside register 3 are left out altogether, not copied under their own number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ WHERE REJ <> 3")), 0);
    // A register that is no number counts as register 0.
    ledger::notes::NoteEntry none;
    // This entry is never saved; it just carries the kind and the register to the call below.
    none.ROBR = ledger::notes::kBranchSales;
    none.REJ = 0;
    // Reads the file that the sales() call above left on disk. The function is called directly, so
    // it gets the real path in the test's folder and not the stored name on drive C:.
    ASSERT_TRUE(
        ledger::notes::TakeOverSales(dm(), zapis(), none, folder() + QStringLiteral("c/ODDZ/ZEFA_05.dbf")));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM REJSPRZ WHERE REJ = 0")), QStringList{"FV/3"});
}

// With PLATNIK 77 the settlement goes to KOD 77 and keeps customer 12 in KOD2; with the usual
// PLATNIK 0 both are 12. The second run has to find the row under the payer, otherwise a second
// settlement would appear.
TEST_F(BranchRegisters, APayerSettlesTheCustomersInvoice) {
    ASSERT_TRUE(sales({{{"PLATNIK", "77"}}}));
    ASSERT_TRUE(sales({{{"PLATNIK", "77"}}}));
    EXPECT_EQ(settlements(),
              QStringList{QStringLiteral("77|12|2|FV/1|%1|%2|%3|123.00|100.00|23.00|0.00|666|0|3")
                              .arg(iso(5, 10), iso(5, 8), iso(5, 24))});
}

TEST_F(BranchRegisters, ARepeatedTakeOverKeepsThePaymentsAndRestoresTheValues) {
    ASSERT_TRUE(sales({{{"NUMFAK", "FV/1"}}, {{"NUMFAK", "FV/2"}}}));
    // Stands for a payment booked between the two runs; it is written straight to the table
    // because the registers' file carries none.
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA = 50 WHERE NUMFAK = 'FV/1'"));
    // A compensation row of the settlement run shares the mark and the register.
    exec(QStringLiteral(
             "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, WARTOSC, ZAPLATA, DOW_ZAPL, REJ, "
             "KOMPUTER) VALUES (12, 2, 'FV/K', '%1', 0, 0, 'KOMPENSATA', 3, 666)")
             .arg(iso(5, 10)));
    // The branch corrected FV/1 meanwhile.
    ASSERT_TRUE(
        sales({{{"NUMFAK", "FV/1"}, {"WARTOSC", "246.00"}, {"BEZ_VATU", "200.00"}}, {{"NUMFAK", "FV/2"}}}));
    // Still two invoices after two runs of two, so the register rows are replaced and not added
    // again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")), 2);
    // FV/1 takes the new value and net amount but keeps its 50.00 paid. Its PODATEK is 46.00,
    // although the file still says 23.00: the tax of a settlement is the value less the net
    // amount, 246.00 - 200.00. FV/K has the same KOMPUTER and REJ as the take-over's rows and must
    // not be removed with them.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NUMFAK, WARTOSC, NETTO, PODATEK, ZAPLATA FROM ZAPLATY ORDER BY NUMFAK")),
        (QStringList{"FV/1|246.00|200.00|46.00|50.00", "FV/2|123.00|100.00|23.00|0.00",
                     "FV/K|0.00|0.00|0.00|0.00"}));
}

// TermZaplZakup decides the due date of an invoice with FV 1, and TermZaplZakupRR that of one with
// FV 6. Setting 0 counts the 14 days from 8 May, giving 22 May; 1 and 2 count from 10 May, giving
// 24 May; 3, tried for FV 1, leaves no due date.
TEST_F(BranchRegisters, PurchasesSettleWhenMarkedAndFallDueByTheSettings) {
    // Each case sets both parameters and gives the due day of two invoices, so the FV 6 cases show
    // the two settings at work side by side. With 1 and 0, the FV 6 invoice falls due on 22 May
    // and the FV 1 invoice on 24 May.
    struct Case {
        int termZakup, termZakupRR;
        const char* fv;
        int dueDay;      // of May, of the marked invoice; 0 for no due date
        int otherDueDay; // of the other invoice, of FV 1
    };
    // Receipt (DATA) 10 May, invoice (DATADWP) 8 May, 14 days.
    for (const Case& c : {Case{0, 1, "1", 22, 22}, Case{1, 0, "1", 24, 24}, Case{2, 0, "1", 24, 24},
                          Case{3, 0, "1", 0, 0}, Case{1, 0, "6", 22, 24}, Case{0, 2, "6", 24, 22}}) {
        SCOPED_TRACE(testing::Message() << c.termZakup << " " << c.termZakupRR << " FV " << c.fv);
        // REJZAK is not emptied here, so finding exactly two invoices in each pass also shows that
        // a repeated run replaces its purchases.
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        core::ParamStore().WriteValue(QStringLiteral("TermZaplZakup"), c.termZakup, core::KindInteger,
                                      core::ScopeGlobal);
        core::ParamStore().WriteValue(QStringLiteral("TermZaplZakupRR"), c.termZakupRR, core::KindInteger,
                                      core::ScopeGlobal);
        // The first invoice differs from the second by WSK 9 and ROBR 9, and it alone is settled.
        // In REJZAK both get ROBR 1 and WSK 7, and the marked one is told apart by RF 2 against 1.
        ASSERT_TRUE(purchases({{{"WSK", "9"}, {"ROBR", "9"}, {"FV", c.fv}}, {{"NUMFAK", "Z/2"}}}));
        // A missing due date reads back as 1899-12-30, the zero day of the date type, and not as
        // an empty text.
        const QString due = c.dueDay ? iso(5, c.dueDay) : QStringLiteral("1899-12-30");
        const QString otherDue = c.otherDueDay ? iso(5, c.otherDueDay) : QStringLiteral("1899-12-30");
        // The dates are crossed between the two tables: REJZAK has 8 May as DATA_FAKTURY and 10
        // May as DATA_WPLYWU, the settlement the reverse. TRESC comes from the column of the same
        // name, unlike in sales, and INFO goes to SR_TRANS.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT NUMFAK, ROBR, RF, WSK, CAST(DATA_FAKTURY AS VARCHAR(10)), "
                                "CAST(DATA_WPLYWU AS VARCHAR(10)), CAST(TERM_ZAPL AS VARCHAR(10)), TRESC, "
                                "SR_TRANS FROM REJZAK ORDER BY NUMFAK")),
            (QStringList{
                QStringLiteral("FV/1|1|2|7|%1|%2|%3|tresc|info").arg(iso(5, 8), iso(5, 10), due),
                QStringLiteral("Z/2|1|1|7|%1|%2|%3|tresc|info").arg(iso(5, 8), iso(5, 10), otherDue)}));
        // Only the marked invoice is settled, as a purchase of ROBR 2.
        EXPECT_EQ(settlements(),
                  QStringList{QStringLiteral("12|12|2|FV/1|%1|%2|%3|123.00|100.00|23.00|0.00|666|0|4")
                                  .arg(iso(5, 10), iso(5, 8), due)});
    }
}

TEST_F(BranchRegisters, ARefusedRowOrAClosedMonthChangesNothing) {
    ASSERT_TRUE(sales({{{"NUMFAK", "FV/1"}}}));
    // Taken after a successful run, so the comparisons below check that the earlier data comes
    // back, not merely that the tables are empty.
    const QStringList before = settlements();
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_REJ 'row refused'"));
    exec(QStringLiteral(
        "CREATE TRIGGER T_TEST_REJ FOR REJSPRZ BEFORE INSERT AS BEGIN IF (NEW.NUMFAK = 'FV/2') THEN "
        "EXCEPTION E_TEST_REJ; END"));
    // FV/1 comes first with a value of 1.00 and FV/2 is refused after it. If the run were not
    // undone as a whole, FV/1 would show the new value or be gone.
    ASSERT_FALSE(sales({{{"NUMFAK", "FV/1"}, {"WARTOSC", "1.00"}}, {{"NUMFAK", "FV/2"}}}));
    ASSERT_EQ(ui().messages().size(), 1);
    // The message closes with the number of the refused invoice, which tells the user which row of
    // the file to look at.
    EXPECT_TRUE(ui().messages().constFirst().endsWith(QStringLiteral("\nBlad INSERT do REJSPRZ:FV/2")))
        << ui().messages().constFirst().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM REJSPRZ")), QStringList{"FV/1"});
    EXPECT_EQ(settlements(), before);

    ui().clear();
    closeMonth();
    // The trigger still exists but reacts to FV/2 alone, so FV/9 can be stopped here by the closed
    // month and by nothing else.
    EXPECT_FALSE(sales({{{"NUMFAK", "FV/9"}}}));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM REJSPRZ")), QStringList{"FV/1"});
    EXPECT_EQ(settlements(), before);
}

} // namespace
} // namespace ledgertest
