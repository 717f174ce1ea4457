// One report line over several invoices of a contractor: spreading a total,
// the prepayment row that takes the rest, rows added by number and as notes,
// and the save with its row kinds, sum row and settlements.

#include "tests/cash/several/SeveralInvoicesFixture.h"

#include "cash/reports/dRaportKasa.h"
#include "core/globals/Globals.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/Param.h"

#include <QRegularExpression>
#include <functional>

namespace cashtest {

using cash::TdmRap1Poz;

// The same list is spread three times, with 250, 400 and 250 again. Each call replaces the amounts
// of the one before it, including a prepayment row it had added.
TEST_F(SeveralInvoicesTest, SpreadingPaysInOrderAndOffersTheRestAsPrepayment) {
    // The two invoices come to 300, so 250 fits within them and 400 leaves 100 over.
    invoice(2, "FS/1", 1, "100");
    invoice(2, "FS/2", 2, "200");
    TdmRap1Poz& e = listed();
    e.F.symbol = QStringLiteral("KP");

    // FS/1 is filled with its 100 first and FS/2 gets the remaining 150 of its 200. Nothing is
    // left over, so no question is asked and the blank row stays at 0.00.
    e.DistributePayment(money("250.00"));
    EXPECT_EQ(ui().messages(), QStringList());
    QStringList rows = listRows(e);
    ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("FS/1|100.00|"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("FS/2|150.00|"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("|0.00|"))) << rows[2].toStdString();
    EXPECT_EQ(e.SeveralReceipts, money("250.00"));
    EXPECT_EQ(e.Invoices().tag(), 2);

    ui().clear();
    // The Yes answers the offer to book the leftover, 400 - 100 - 200 = 100, as a prepayment.
    ui().answer(core::Answer::Yes);
    e.DistributePayment(money("400.00"));
    EXPECT_EQ(e.Invoices().value(QStringLiteral("RODZAJ")).toString().trimmed(), QStringLiteral("#PP"))
        << "the cursor stays on the prepayment";
    const QStringList asked = ui().texts(core::ScriptedInteraction::Kind::Question);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QString::fromUtf8("Zabrakło faktur.Czy chcesz dokonac przedpłaty na kwotę:100 ?"));
    rows = listRows(e);
    ASSERT_EQ(rows.size(), 4) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("FS/1|100.00|")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("FS/2|200.00|")));
    const QStringList prepayment = rows[2].split(u'|');
    // The generated number is PP/, four digits, /3/ and the last two digits of the year. The
    // digits are matched only by pattern, and the counter itself is checked further down.
    const QRegularExpression number(QStringLiteral("^PP/\\d{4}/3/") + year.right(2) + u'$');
    EXPECT_TRUE(number.match(prepayment[0]).hasMatch()) << prepayment[0].toStdString();
    EXPECT_EQ(prepayment[1], QStringLiteral("100.00"));
    EXPECT_EQ(prepayment[2], QStringLiteral("#PP"));
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("|")));
    // The blank row stays last after the prepayment is inserted. It has the fixed key 123000, and
    // its LP is one above the prepayment's.
    EXPECT_EQ(rows[3].split(u'|')[3], QStringLiteral("123000"));
    EXPECT_EQ(rows[3].split(u'|')[4].toInt(), prepayment[4].toInt() + 1);
    // The number was drawn from the register's prepayment counter and kept.
    EXPECT_EQ(
        rowsOf(QStringLiteral("SELECT NAZWA, LICZNIK FROM LICZNIKDOK WHERE NAZWA STARTING WITH 'NRPP'")),
        QStringList{QStringLiteral("NRPP") + year + QStringLiteral("|1")});

    // With 250 the invoices are enough again, so the prepayment row disappears, nothing is asked
    // and the list is back to three rows.
    ui().clear();
    e.DistributePayment(money("250.00"));
    rows = listRows(e);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList());
    ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
    for (const QString& r : rows)
        EXPECT_FALSE(r.contains(QStringLiteral("#PP"))) << r.toStdString();
    EXPECT_EQ(e.SeveralReceipts, money("250.00"));
}

// Rows are added to a loaded list in two ways, by invoice number and as a note. Each takes the
// next key and LP, 5 and then 6, and a number already in the list is refused.
TEST_F(SeveralInvoicesTest, RowsAddedByNumberAndAsNotesContinueTheKeys) {
    invoice(2, "FS/1", 1, "100");
    invoice(2, "FS/2", 2, "200");
    invoice(2, "FS/3", 3, "300");
    // FS/9 is paid in full, 50 of 50, so the list of open invoices leaves it out and it can be
    // added by number later.
    invoice(2, "FS/9", 4, "50", "50");
    TdmRap1Poz& e = entry();
    e.F.contractor = QStringLiteral("5");
    e.F.symbol = QStringLiteral("KP");
    ASSERT_TRUE(e.BtnF6Click());
    QStringList keys;
    for (const QString& r : listRows(e))
        keys << r.section(u'|', 3, 3);
    EXPECT_EQ(keys, (QStringList{"1", "2", "3", "4"}));

    // FS/9 has nothing left to pay, so settled invoices are switched on before it is looked up by
    // number.
    e.ShowSettled = true;
    ASSERT_TRUE(e.Wybierz2FaktureDoZaplaty(1, QStringLiteral("FS/9")));
    EXPECT_EQ(listRows(e).last(), QStringLiteral("FS/9|0.00|SPRZ|5|5"));
    EXPECT_EQ(e.Invoices().value(QStringLiteral("KOLEJNOSC")).toInt(), 5);
    EXPECT_EQ(e.ChosenInvoice.NUMFAK, QStringLiteral("FS/9"));

    // The answers are consumed in the order they are queued: Yes to the question, then 2 for the
    // side, then the note's number.
    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("2"));
    ui().answerInput(QStringLiteral("N/1"));
    ASSERT_TRUE(e.Wybierz2FaktureDoZaplaty(4, QString()));
    EXPECT_EQ(listRows(e).last(), QStringLiteral("N/1|0.00|#PP|6|6"));
    // A note has the same RODZAJ, #PP, as a prepayment. TONOTA is what marks the row as a note.
    EXPECT_EQ(e.Invoices().value(QStringLiteral("TONOTA")).toInt(), 1);

    ui().clear();
    // FS/2 is in the list from the start. The refusal gives a message and adds no row, so the
    // count stays at 6.
    EXPECT_FALSE(e.Wybierz2FaktureDoZaplaty(1, QStringLiteral("FS/2")));
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("TA FAKTURA BYŁA JUŻ WYBRANA DO ZAPŁATY !!")});
    EXPECT_EQ(listRows(e).size(), 6);

    // The search by part of a number binds its text: a quote finds nothing and breaks nothing.
    EXPECT_TRUE(e.FindInvoiceRow(QStringLiteral("S/3")));
    EXPECT_EQ(e.Invoices().value(QStringLiteral("NUMFAK")).toString().trimmed(), QStringLiteral("FS/3"));
    EXPECT_FALSE(e.FindInvoiceRow(QStringLiteral("x' OR ''='")));
}

// Each case sets up invoices, pays rows and compares the ledger, the items and the report totals.
// With more than one paid row, the rows are written with WSK 3 and closed by a sum row with WSK 5.
// A single paid row is written with WSK 0 and has no sum row.
TEST_F(SeveralInvoicesTest, SavingWritesOneRowPerPaidInvoiceAndTheSumRow) {
    struct Case {
        const char* name;
        std::function<void()> invoices;
        std::function<void(TdmRap1Poz&)> pay;
        const char* symbol;
        QStringList ledger;   // LP_REJ|NUMFAK|TRESC|KONTO|KWOTA_WN|KWOTA_MA|WSK|TYP_FK
        QStringList payments; // the settlement rows (columns below) in key order
        const char* reportReceipts;
        const char* reportPayments;
        // This default serves the cases that don't name their columns. The last one overrides it
        // to show NETTO as well.
        QString columns = QStringLiteral("NUMFAK, WARTOSC, COALESCE(ZAPLATA, 0), FANO");
    };
    const QString name = QStringLiteral("Hurtownia Alfa");
    const Case cases[] = {
        {"two sales",
         [&] {
             invoice(2, "FS/1", 1, "100");
             invoice(2, "FS/2", 2, "50");
         },
         [&](TdmRap1Poz& e) {
             payRow(e, "FS/1", "100");
             payRow(e, "FS/2", "50");
         },
         "KP",
         {"1|FS/1|Fa-ra:" + name + "|201-5|0.00|100.00|3|1", "1|FS/2|Fa-ra:" + name + "|201-5|0.00|50.00|3|1",
          QString::fromUtf8("1|SUMA WPL:|Suma wpłat||0.00|150.00|5|0")},
         {"FS/1|100.00|100.00|0", "FS/2|50.00|50.00|0"},
         "150.00",
         "0.00"},
        {"a compensation of a sale against a purchase",
         [&] {
             // The sale brings in 300 and the purchase takes 200 out. Each row keeps its full
             // amount on its own side of the ledger, while the sum row and the report receive only
             // the difference, 100.
             invoice(2, "FS/1", 1, "300");
             invoice(1, "FZ/1", 2, "200");
         },
         [&](TdmRap1Poz& e) {
             payRow(e, "FS/1", "300");
             payRow(e, "FZ/1", "200", "202-5");
         },
         "KP",
         {"1|FS/1|Fa-ra:" + name + "|201-5|0.00|300.00|3|1",
          "1|FZ/1|Fa-ra:" + name + "|202-5|200.00|0.00|3|1",
          QString::fromUtf8("1|SUMA WPL:|Suma wpłat||0.00|100.00|5|0")},
         {"FS/1|300.00|300.00|0", "FZ/1|200.00|200.00|0"},
         "100.00",
         "0.00"},
        {"a compensation that leaves nothing",
         [&] {
             // Equal amounts cancel out, but the line is still written: both invoices are settled
             // and the sum row is there with 0.00.
             invoice(2, "FS/1", 1, "200");
             invoice(1, "FZ/1", 2, "200");
         },
         [&](TdmRap1Poz& e) {
             payRow(e, "FS/1", "200");
             payRow(e, "FZ/1", "200", "202-5");
         },
         "KP",
         {"1|FS/1|Fa-ra:" + name + "|201-5|0.00|200.00|3|1",
          "1|FZ/1|Fa-ra:" + name + "|202-5|200.00|0.00|3|1",
          QString::fromUtf8("1|SUMA WPL:|Suma wpłat||0.00|0.00|5|0")},
         {"FS/1|200.00|200.00|0", "FZ/1|200.00|200.00|0"},
         "0.00",
         "0.00"},
        {"one paid row and one left at 0",
         [&] {
             // Only FS/2 is paid. FS/1 gets no ledger row and its item stays unpaid, and since one
             // paid row is left, the line is written in the single form without a sum row.
             invoice(2, "FS/1", 1, "100");
             invoice(2, "FS/2", 2, "50");
         },
         [&](TdmRap1Poz& e) { payRow(e, "FS/2", "50"); },
         "KP",
         {"1|FS/2|Fa-ra:" + name + "|201-5|0.00|50.00|0|1"},
         {"FS/1|100.00|0.00|0", "FS/2|50.00|50.00|0"},
         "50.00",
         "0.00"},
        {"a refund on a sale",
         [&] { invoice(2, "FS/1", 1, "100", "100"); },
         [&](TdmRap1Poz& e) {
             // The invoice is already settled, so it has to be added by number before it can be
             // refunded. The -50 becomes a debit of 50.00 and a separate item of -50.00, and the
             // original item keeps its 100.00 paid.
             e.ShowSettled = true;
             ASSERT_TRUE(e.Wybierz2FaktureDoZaplaty(1, QStringLiteral("FS/1")));
             payRow(e, "FS/1", "-50");
         },
         "KW",
         {"1|FS/1|Fa-ra:" + name + "|201-5|50.00|0.00|0|1"},
         {"FS/1|100.00|100.00|0", "FS/1|0.00|-50.00|0"},
         "0.00",
         "50.00"},
        {"a new invoice typed into the blank row",
         [] {},
         [&](TdmRap1Poz& e) {
             // StoreNewInvoiceRow works on the blank row, so the cursor goes there first. Saving
             // writes two items for FN/1: the invoice itself with 400, and the payment of 150 with
             // no value of its own.
             e.Invoices().last();
             ui().answer(core::Answer::Yes);
             ASSERT_TRUE(e.StoreNewInvoiceRow(QStringLiteral("FN/1"), day(5), day(6), money("400"), 2));
             payRow(e, "FN/1", "150");
         },
         "KP",
         {"1|FN/1|Fa-ra:" + name + "|201-5|0.00|150.00|0|1"},
         {"FN/1|400.00|400.00|0.00|0", "FN/1|0.00|0.00|150.00|0"},
         "150.00",
         "0.00",
         QStringLiteral("NUMFAK, WARTOSC, NETTO, COALESCE(ZAPLATA, 0), FANO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied so that one case's rows don't show up in the next, since the
        // comparisons read them whole. The case's invoices must then be in place before listed()
        // is called, because it loads the list from them.
        run("DELETE FROM ZAPLATY");
        run(y("DELETE FROM FK_{Y}"));
        ui().clear();
        c.invoices();
        TdmRap1Poz& e = listed();
        c.pay(e);
        ASSERT_TRUE(save(e, c.symbol)) << ui().messages().join('\n').toStdString();
        EXPECT_EQ(ui().messages(), QStringList());
        // Rows are compared in key order, so the order in which they were written is checked too:
        // the invoices as they stand in the list, then the sum row.
        EXPECT_EQ(
            rowsOf(QStringLiteral("SELECT LP_REJ, NUMFAK, TRESC, KONTO, KWOTA_WN, KWOTA_MA, WSK, TYP_FK "
                                  "FROM FK_{Y} ORDER BY KLUCZ")),
            c.ledger);
        EXPECT_EQ(
            rowsOf(QStringLiteral("SELECT ") + c.columns + QStringLiteral(" FROM ZAPLATY ORDER BY KLUCZ")),
            c.payments);
        EXPECT_EQ(module_->ReportList().value(QStringLiteral("PRZYCHOD")).toMoney(), money(c.reportReceipts));
        EXPECT_EQ(module_->ReportList().value(QStringLiteral("ROZCHOD")).toMoney(), money(c.reportPayments));
        // Every row of the line carries its package; each invoice row has a
        // package of its own that its settlement row carries too.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI) FROM FK_{Y}")), QStringList{"1"});
        // The query counts the rows that break the rule, so 0 is the good result. A row counts
        // when its NR_PACZKI2 is 0, is shared with another ledger row, or is found on no
        // settlement item. The sum row, with WSK 5, is left out.
        EXPECT_EQ(rowsOf(QStringLiteral(
                      "SELECT COUNT(*) FROM FK_{Y} F WHERE F.WSK IN (0, 3) AND (F.NR_PACZKI2 = 0 "
                      "OR (SELECT COUNT(*) FROM FK_{Y} G WHERE G.NR_PACZKI2 = F.NR_PACZKI2) <> 1 "
                      "OR NOT EXISTS (SELECT 1 FROM ZAPLATY Z WHERE Z.NR_PACZKI2 = F.NR_PACZKI2))")),
                  QStringList{"0"});
        EXPECT_EQ(e.Invoices().isEmpty(), true) << "the save consumes the list";
    }
}

// The first line records a transfer received in register 3, which opens an item. The second, in
// register 5, lists that item and pays it out, which closes it.
TEST_F(SeveralInvoicesTest, AnOutgoingTransferClosesTheIncomingItemOfAnotherRegister) {
    // The other register is a bank with its account: a line is never written without one.
    run("UPDATE REJESTRY SET KONTO = '131' WHERE REJ = 5");
    TdmRap1Poz& in = entry(3);
    // Transfers go under a symbol of either side.
    in.F.symbol = QStringLiteral("BO");
    in.F.contractor = QStringLiteral("5");
    in.F.invoiceNumber = QStringLiteral("TR/1");
    in.F.account = QStringLiteral("149-5");
    in.F.text = QStringLiteral("Transfer");
    in.F.receipt = money("1000");
    // This kind makes the save open an item for the transfer. It is written with ROBR 3 and FANO
    // 72 and without a document value, only the 1000.00 paid.
    in.LineKind = cash::LineTransferIn;
    ASSERT_EQ(in.ValidateAndSave(), TdmRap1Poz::Outcome::Written) << ui().messages().join('\n').toStdString();
    ASSERT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(
        rowsOf(QStringLiteral("SELECT NUMFAK, ROBR, FANO, REJ, NR_KASY, WARTOSC, ZAPLATA FROM ZAPLATY")),
        QStringList{"TR/1|3|72|0|3|0.00|1000.00"});

    TdmRap1Poz& out = entry(5);
    out.F.contractor = QStringLiteral("5");
    out.LineKind = cash::LineTransferOut;
    // The kind and this flag are set before the list is loaded, and the list must then contain
    // TR/1, because payRow looks it up by number.
    out.SingleLinePage = false;
    out.ZapakujFakturyKontrahenta(5);
    payRow(out, "TR/1", "1000", "149-5");
    ASSERT_TRUE(save(out, "BO")) << ui().messages().join('\n').toStdString();
    // The amount is typed as a positive 1000 but stored as -1000.00 with FANO 71 under register 5.
    // Together with the incoming 1000.00 the transfer comes to zero, and the first item itself is
    // left unchanged.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT NUMFAK, FANO, NR_KASY, ZAPLATA FROM ZAPLATY ORDER BY KLUCZ")),
              (QStringList{"TR/1|72|3|1000.00", "TR/1|71|5|-1000.00"}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT KWOTA_WN, KWOTA_MA, WSK FROM FK_{Y} WHERE REJ=5")),
              QStringList{"1000.00|0.00|0"});
}

// The insert of one item is made to fail in the middle of a line, and the ledger, the items and
// the month's balances must all be as they were before the save.
TEST_F(SeveralInvoicesTest, AFailedItemRollsTheWholeLineBack) {
    invoice(2, "FS/1", 1, "100");
    run("CREATE EXCEPTION E_TEST_REFUSAL 'odmowa'");
    // Only items with FANO 5, the prepayments, are refused. The payment of FS/1 goes through the
    // trigger untouched, so there is something to roll back.
    run("CREATE TRIGGER T_TEST_REFUSAL FOR ZAPLATY BEFORE INSERT AS BEGIN IF (NEW.FANO = 5) THEN EXCEPTION "
        "E_TEST_REFUSAL; END");
    TdmRap1Poz& e = listed();
    e.F.symbol = QStringLiteral("KP");
    ui().answer(core::Answer::Yes);
    // Of the 150, FS/1 takes 100 and the other 50 becomes the prepayment that the trigger will
    // refuse. With the blank row that makes three rows.
    e.DistributePayment(money("150"));
    ASSERT_EQ(listRows(e).size(), 3);
    // The snapshot is taken after spreading and before the save, so it also shows that the payment
    // of FS/1 was undone.
    const QStringList before = rowsOf(QStringLiteral("SELECT NUMFAK, ZAPLATA FROM ZAPLATY ORDER BY KLUCZ"));
    ui().clear();
    EXPECT_TRUE(save(e, "KP"));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Zapis przerwany (DD)")});
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM FK_{Y}")), QStringList{"0"});
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT NUMFAK, ZAPLATA FROM ZAPLATY ORDER BY KLUCZ")), before);
    EXPECT_EQ(monthRows(), QStringList());
}

// Choosing a transfer order loads its invoices as rows already paid with the order's amounts, each
// on the contractor's settlement account for its side.
TEST_F(SeveralInvoicesTest, ATransferOrderListsItsInvoicesWithOneAccountPerSide) {
    invoice(1, "FZ/1", 1, "80");
    invoice(1, "FZ/2", 2, "50");
    invoice(2, "FS/1", 3, "30");
    run(y("INSERT INTO PRZELEWY (NPRZEL, KOD, KWOTA, DATATRAN, NASZBANK, WCZYT_KASA) "
          "VALUES ('P1', 5, 100, '{Y}-03-12', 1, 0)"));
    int key = 0;
    // FZ/2 and FS/1 are ordered for less than their value, 40 of 50 and 20 of 30, so the expected
    // rows show that the amount comes from the order and not from the invoice. The order's 100 is
    // 80 + 40 - 20, the sale being set off.
    for (const char* row :
         {"1, 'FZ/1', '{Y}-03-01', 80", "1, 'FZ/2', '{Y}-03-02', 40", "2, 'FS/1', '{Y}-03-03', 20"})
        run(y(QStringLiteral(
                  "INSERT INTO FADOPRZEL (KLUCZ, NPRZEL, KOD, ROBR, NUMFAK, DATA_FAKTURY, KWOTA, ZREAL) "
                  "VALUES (%1, 'P1', 5, %2, 0)")
                  .arg(++key)
                  .arg(QString::fromLatin1(row))));
    TdmRap1Poz& e = entry();
    e.F.contractor = QStringLiteral("5");
    QString caption;
    // The callback plays the part of the selection window: it keeps the caption for the check
    // below and accepts only if the row offered is order P1.
    e.PickRecord = [&caption](data::DataSet& rows, const QString& c) {
        caption = c;
        return rows.value(QStringLiteral("NPRZEL")).toString().trimmed() == u"P1";
    };
    ASSERT_TRUE(e.BtnF5Click());
    EXPECT_EQ(caption, QString::fromUtf8("Który przelew zaksięgować ?"));
    EXPECT_EQ(e.LineKind, cash::LineSeveralInvoices);
    // The expected accounts come from the same lookup the program offers, so the test doesn't
    // depend on how account numbers are built, only on the right side being used.
    const QString purchase = core::ContractorSettlementAccount(1, 5);
    const QString sales = core::ContractorSettlementAccount(2, 5);
    QStringList rows;
    data::DataSet& list = e.Invoices();
    // The blank row has no number and is skipped. The rest is sorted afterwards, so the order of
    // the list doesn't matter here.
    for (int i = 0; list.moveTo(i); ++i)
        if (!list.value(QStringLiteral("NUMFAK")).toString().trimmed().isEmpty())
            rows << list.value(QStringLiteral("NUMFAK")).toString().trimmed() + u'|' +
                        list.value(QStringLiteral("WPLATA")).toDecimal().rescaled(2).toString() + u'|' +
                        list.value(QStringLiteral("KONTO")).toString().trimmed();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"FS/1|20.00|" + sales, "FZ/1|80.00|" + purchase, "FZ/2|40.00|" + purchase}));
}

} // namespace cashtest

namespace cashtest {

// The box gives one of three results. A settlement account is Accepted or Refused, and a refusal
// keeps the box from using it. Any other account is Checked, whether or not the check knows it. An
// incomplete or malformed account is refused with a message and never reaches the chart check.
TEST_F(SeveralInvoicesTest, ThePaymentBoxAccountIsCompletedCheckedOrRefused) {
    // These prefixes decide what counts as a settlement account: 201-9 falls under one of them,
    // and 740 under neither.
    core::g().CustomerAccountPrefix = QStringLiteral("201-");
    core::g().SupplierAccountPrefix = QStringLiteral("202-");
    run("INSERT INTO KONTA{Y} (KONTO, NAZWA) VALUES ('201-5', 'Hurtownia Alfa')");
    const QString bad = QString::fromUtf8("Nieprawidłowo wpisane konto !!");
    using R = cash::TdmRap1Poz::BoxAccount;
    struct Case {
        const char* name;
        const char* typed;
        const char* fromXY;  // nullptr: no X/Y dialog
        const char* checked; // the chart check's answer; "" refuses
        R result;
        const char* account;
        bool told;
        bool checkAsked;
    };
    const Case cases[] = {
        {"a settlement account the chart names", "201-5", "", "", R::Accepted, "201-5", false, false},
        {"an unknown settlement account the check gives", "201-9", "", "201-9", R::Accepted, "201-9", false,
         true},
        {"an unknown settlement account the check refuses", "201-9", "", "", R::Refused, "201-9", false,
         true},
        {"another account takes the check's answer and stays", "740", "", "740-01", R::Checked, "740-01",
         false, true},
        {"another account the check refuses stays as typed", "740", "", "", R::Checked, "740", false, true},
        {"a double dash", "201--5", "", "201--5", R::Refused, "201--5", true, false},
        {"completed in the X/Y dialog", "201-X", "201-5", "", R::Accepted, "201-5", false, false},
        {"left incomplete in the X/Y dialog", "201-X", "201-X", "", R::Refused, "201-X", true, false},
        {"no X/Y dialog to complete it", "201-Y", nullptr, "", R::Refused, "201-Y", true, false},
    };
    cash::TdmRap1Poz& e = listed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().clear();
        // All cases share one line object, so the remembered Y and the dialog of the previous case
        // are cleared before the next.
        e.RememberedY.clear();
        e.Dialogs.xy = nullptr;
        // With nullptr no dialog is installed, and an account with an unfilled Y is then refused.
        // An empty string does install one, for cases where it is not expected to open.
        if (c.fromXY)
            e.Dialogs.xy = [&c](const QString&, QString& y) {
                y = QStringLiteral("7");
                return QString::fromLatin1(c.fromXY);
            };
        bool asked = false;
        // The check's answer replaces the typed account, as 740 becomes 740-01, and an empty
        // answer is a refusal. The flag records whether the check was consulted at all.
        e.Dialogs.checkAccount = [&c, &asked](const QString&) {
            asked = true;
            return QString::fromLatin1(c.checked);
        };
        QString account = QString::fromLatin1(c.typed);
        // The account is passed by reference and may be rewritten, so both the result and the text
        // are compared. When the check refuses, the typed text stays, as with 201-9 and 740.
        EXPECT_EQ(e.PaymentBoxAccountEnter(account), c.result);
        EXPECT_EQ(account, QString::fromLatin1(c.account));
        EXPECT_EQ(ui().messages(), c.told ? QStringList{bad} : QStringList());
        EXPECT_EQ(asked, c.checkAsked);
        // Only the X/Y dialog supplies the 7, so an empty value also proves that the dialog was
        // not opened. The value is remembered even when the account comes back incomplete.
        EXPECT_EQ(e.RememberedY, c.fromXY && *c.fromXY ? QStringLiteral("7") : QString());
    }
}

} // namespace cashtest
