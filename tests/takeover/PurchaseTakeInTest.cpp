// The take-in of the DOS program's purchase registers: a rereading that
// follows the DOS file (unchanged rows left alone, changed ones rewritten
// under their key, cancelled ones emptied), the columns a row brings, the
// settlement rows of neighbouring months, the inactive-contractor log, and
// the failures that stop one register and let the next follow.
#include "core/helpers/Periods.h"
#include "takeover/exchange/DosPurchases.h"
#include "tests/takeover/ExchangeFixture.h"

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

class PurchaseTakeIn : public ExchangeTest {
protected:
    // Register 3 has to be known as a purchase register (type Z) before a run can offer it in its
    // list.
    void SetUp() override {
        ExchangeTest::SetUp();
        flagRegister(3, QStringLiteral("Zakupy DOS"), QStringLiteral("Z"));
    }
    // The casts fix two decimals, so that amounts can be compared as text whatever scale the
    // columns have. The order of the fields is number, cancel mark, gross, net, tax, then net and
    // tax at 23 %.
    QStringList registerRows() {
        return rows(QStringLiteral(
            "SELECT NUMFAK, ANUL, CAST(WARTOSC AS NUMERIC(15,2)), CAST(NETTO AS NUMERIC(15,2)), "
            "CAST(PODATEK AS NUMERIC(15,2)), CAST(WAR_23 AS NUMERIC(15,2)), CAST(VAT_23 AS NUMERIC(15,2)) "
            "FROM REJZAK WHERE REJ=3 ORDER BY NUMFAK"));
    }
    // The last field tells whether the settlement carries the package number of its register row,
    // without the test knowing the generated number. MAX keeps the subquery to one value; with no
    // register row it is NULL and the field reads 'other'. KLUCZ as second sort key gives
    // instalments of one invoice a fixed order.
    QStringList settlementRows() {
        return rows(QStringLiteral(
            "SELECT NUMFAK, ROKMC, CAST(WARTOSC AS NUMERIC(15,2)), CAST(NETTO AS NUMERIC(15,2)), "
            "CAST(PODATEK AS NUMERIC(15,2)), IIF(NR_PACZKI = (SELECT MAX(R.NR_PACZKI) FROM REJZAK R "
            "WHERE R.NUMFAK = Z.NUMFAK AND R.REJ = 3), 'key', 'other') FROM ZAPLATY Z WHERE REJ=3 "
            "ORDER BY NUMFAK, KLUCZ"));
    }
    // Runs the whole take-in as a user would: the Yes is queued first for the question, then the
    // callback ticks the wanted registers and returns true to go on.
    void runAll(const QList<int>& tick) {
        ui().answer(core::Answer::Yes);
        takeover::exchange::RunPurchaseTakeIn(dm(), zapis(), dos(),
                                              [&](const QStringList& items, QStringList& ticked) {
                                                  // The register number is read from the first five
                                                  // characters of the item's text. Text that is no
                                                  // number gives 0 and so ticks nothing, as long as 0
                                                  // is not in the list.
                                                  for (const QString& item : items)
                                                      if (tick.contains(item.left(5).trimmed().toInt()))
                                                          ticked << item;
                                                  return true;
                                              });
    }
};

// Three readings of one invoice: new, unchanged, and changed after an instalment was added by
// hand. The steps build on each other, so their order matters.
TEST_F(PurchaseTakeIn, RereadingChangesOnlyWhatChangedInTheDosProgram) {
    // One row with no cells overridden, that is, the fixture's default invoice FZ/1 of 123.00 for
    // contractor 12.
    purchaseFile(3, {{}});
    ASSERT_TRUE(readPurchases(3));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ROKMC, ROKMCFK, LP_REJ, KOD, NR_DOK, NR_PZ, ROBR, OPERATOR, KOMPUTER, "
                            "TRESC FROM REJZAK WHERE REJ=3")),
        QStringList{period(5) + u'|' + period(5) + QStringLiteral("|1|12|PZ/1|PZ/1|1|DOS|3|")});
    EXPECT_EQ(registerRows(), QStringList{QStringLiteral("FZ/1|0|123.00|100.00|23.00|100.00|23.00")});
    // The first reading also creates the settlement, under the same package number as the register
    // row.
    EXPECT_EQ(settlementRows(),
              QStringList{QStringLiteral("FZ/1|") + period(5) + QStringLiteral("|123.00|100.00|23.00|key")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ROBR, KOD2, NUMPOFAK, FANO, JAKPLACI, KOMPUTER, FV FROM ZAPLATY "
                                  "WHERE REJ=3")),
              QStringList{QStringLiteral("1|0||1|2|3|1")});

    // The same file again writes nothing.
    const QStringList registerBefore = versions(QStringLiteral("REJZAK"));
    // Both snapshots must be taken between the two readings; taken after the second they would
    // compare its result with itself.
    const QStringList settlementsBefore = versions(QStringLiteral("ZAPLATY"));
    ASSERT_TRUE(readPurchases(3));
    EXPECT_EQ(versions(QStringLiteral("REJZAK")), registerBefore);
    EXPECT_EQ(versions(QStringLiteral("ZAPLATY")), settlementsBefore);

    // A second instalment of the invoice; then its amount changes in the DOS program.
    exec(QStringLiteral("INSERT INTO ZAPLATY (REJ, KOD, NUMFAK, ROKMC, ROBR, WARTOSC, NETTO, PODATEK) "
                        "VALUES (3, 12, 'FZ/1', '%1', 1, 10, 8, 2)")
             .arg(period(5)));
    // Remembered before the change, to show that the register row is updated in place. A new
    // number would cut the settlements off from their invoice.
    const QString key = scalar(QStringLiteral("SELECT NR_PACZKI FROM REJZAK WHERE REJ=3")).toString();
    // The changed figures agree with each other: 200.00 + 46.00 = 246.00, in the totals as well as
    // at 23 %. TRESC changes too, which shows that texts are followed and not only amounts.
    purchaseFile(3, {{{"WARTOSC", "246.00"},
                      {"BEZ_VATU", "200.00"},
                      {"PODATEK", "46.00"},
                      {"WAR_23", "200.00"},
                      {"VAT_23", "46.00"},
                      {"TRESC", "zmiana"}}});
    ASSERT_TRUE(readPurchases(3));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NR_PACZKI FROM REJZAK WHERE REJ=3")).toString(), key);
    EXPECT_EQ(registerRows(), QStringList{QStringLiteral("FZ/1|0|246.00|200.00|46.00|200.00|46.00")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT TRESC FROM REJZAK WHERE REJ=3")).toString(),
              QStringLiteral("zmiana"));
    // The new amount goes whole to the first settlement, and the instalment of 10.00 is set to
    // zero and tied to the same key. The rows of the invoice thus add up to 246.00; had the
    // instalment kept its amount, they would give 256.00.
    EXPECT_EQ(settlementRows(),
              (QStringList{QStringLiteral("FZ/1|") + period(5) + QStringLiteral("|246.00|200.00|46.00|key"),
                           QStringLiteral("FZ/1|") + period(5) + QStringLiteral("|0.00|0.00|0.00|key")}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

// What a cancelled invoice leaves behind depends on when it was first seen cancelled, so FZ/2 and
// FZ/1 end differently although both end with ANUL 1.
TEST_F(PurchaseTakeIn, CancelledInvoicesKeepTheirRowsEmptied) {
    purchaseFile(
        3, {{{"NUMFAK", "FZ/1"}}, {{"NUMFAK", "FZ/2"}, {"ANUL", "1"}}, {{"NUMFAK", "FZ/3"}, {"ANUL", "2"}}});
    ASSERT_TRUE(readPurchases(3));
    // First seen cancelled: its totals, no rates, no settlement; other marks are stored as they come.
    EXPECT_EQ(registerRows(), (QStringList{QStringLiteral("FZ/1|0|123.00|100.00|23.00|100.00|23.00"),
                                           QStringLiteral("FZ/2|1|123.00|100.00|23.00|0.00|0.00"),
                                           QStringLiteral("FZ/3|2|123.00|100.00|23.00|100.00|23.00")}));
    // Only FZ/1 has a settlement. FZ/3 has none either, although its mark 2 leaves its rates in
    // the register.
    EXPECT_EQ(settlementRows(),
              QStringList{QStringLiteral("FZ/1|") + period(5) + QStringLiteral("|123.00|100.00|23.00|key")});

    // Cancelled after it was read: emptied, and so is its settlement.
    purchaseFile(3, {{{"NUMFAK", "FZ/1"}, {"ANUL", "1"}},
                     {{"NUMFAK", "FZ/2"}, {"ANUL", "1"}},
                     {{"NUMFAK", "FZ/3"}, {"ANUL", "2"}}});
    ASSERT_TRUE(readPurchases(3));
    // FZ/1 was live before, so its amounts go to zero although the file still says 123.00. FZ/2
    // was cancelled at the first reading and has not changed since, so it keeps the totals it was
    // stored with.
    EXPECT_EQ(registerRows(), (QStringList{QStringLiteral("FZ/1|1|0.00|0.00|0.00|0.00|0.00"),
                                           QStringLiteral("FZ/2|1|123.00|100.00|23.00|0.00|0.00"),
                                           QStringLiteral("FZ/3|2|123.00|100.00|23.00|100.00|23.00")}));
    // The settlement is emptied and not deleted, and it stays tied to the register row by its key.
    EXPECT_EQ(settlementRows(),
              QStringList{QStringLiteral("FZ/1|") + period(5) + QStringLiteral("|0.00|0.00|0.00|key")});

    // The emptied FZ/1 now differs from the file, which still holds 123.00. A plain comparison of
    // amounts would find a change at every reading; this pins that a cancelled row, once emptied,
    // is left alone.
    const QStringList registerBefore = versions(QStringLiteral("REJZAK"));
    const QStringList settlementsBefore = versions(QStringLiteral("ZAPLATY"));
    ASSERT_TRUE(readPurchases(3));
    EXPECT_EQ(versions(QStringLiteral("REJZAK")), registerBefore);
    EXPECT_EQ(versions(QStringLiteral("ZAPLATY")), settlementsBefore);
}

// The invoice is of month 5. A settlement with the same register, contractor and number is taken
// over when it lies one month before or after: it keeps its own month, but its 99.00 becomes
// 123.00 and it gets the key. At two months' distance it is left as it was and a new one is added.
TEST_F(PurchaseTakeIn, FindsTheSettlementOfANeighbouringMonth) {
    struct Case {
        int month;
        QStringList expected;
    };
    const Case cases[] = {
        {4, {QStringLiteral("FZ/1|") + period(4) + QStringLiteral("|123.00|100.00|23.00|key")}},
        {6, {QStringLiteral("FZ/1|") + period(6) + QStringLiteral("|123.00|100.00|23.00|key")}},
        // Two months away is another invoice's.
        {3,
         {QStringLiteral("FZ/1|") + period(3) + QStringLiteral("|99.00|80.00|19.00|other"),
          QStringLiteral("FZ/1|") + period(5) + QStringLiteral("|123.00|100.00|23.00|key")}},
    };
    // Written once, since the cases differ only in the settlement that is already there.
    purchaseFile(3, {{}});
    for (const Case& c : cases) {
        // Both tables are emptied so that each case is a first reading; a register row left from
        // the case before would make the invoice look unchanged.
        exec(QStringLiteral("DELETE FROM REJZAK"));
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        // Package number 0 means the row is not yet tied to an invoice, so 'key' in the result can
        // only come from the take-in.
        exec(QStringLiteral(
                 "INSERT INTO ZAPLATY (REJ, KOD, NUMFAK, ROKMC, ROBR, WARTOSC, NETTO, PODATEK, NR_PACZKI) "
                 "VALUES (3, 12, 'FZ/1', '%1', 1, 99, 80, 19, 0)")
                 .arg(period(c.month)));
        ASSERT_TRUE(readPurchases(3));
        EXPECT_EQ(settlementRows(), c.expected) << c.month;
    }
}

// The default row is dated 08.05, with 10.05 as receipt date, 07.05 as purchase date and a term of
// 14 days. Rule 0 counts from the invoice (22.05), rule 1 from receipt (24.05), rule 2 from
// purchase (21.05).
TEST_F(PurchaseTakeIn, TakesTheColumnsAndTheDueDateAsTheSettingsSay) {
    struct Case {
        const char* name;
        Cells cells;
        // Columns left out of the file altogether, which is not the same as a column with an empty
        // cell.
        QByteArrayList without;
        int term = 0;     // TermZaplZakup
        int termRr = 0;   // TermZaplZakupRR
        QString expected; // RF|FV|DATA_DWP|TERM_ZAPL|PLATNIK|STATUS_UE
    };
    const QString y = year();
    // Builds a date of May as the database text shows it: day(7) is "07.05." and the fixture's
    // year. The zero padding matters because the comparison is on text.
    const auto day = [&](int d) { return QStringLiteral("%1.05.").arg(d, 2, 10, QChar(u'0')) + y; };
    // Besides the rules: without a purchase date, receipt takes its place, so rule 2 gives 10.05 +
    // 14 = 24.05. A rule with no meaning, 3, leaves the zero date. A due date in the row wins over
    // the rule: 30.05, not 24.05. For FV 6 the RR setting decides, hence 24.05 where the ordinary
    // setting of 0 would give 22.05. WSK alone moves RF, and with WSK 0 FV becomes 111 too.
    const Case cases[] = {
        {"marked 7", {}, {}, 0, 0, QStringLiteral("2|1|%1|%2|0|0").arg(day(7), day(22))},
        {"marked 0", {{"WSK", "0"}}, {}, 0, 0, QStringLiteral("1|111|%1|%2|0|0").arg(day(7), day(22))},
        {"marked 3", {{"WSK", "3"}}, {}, 0, 0, QStringLiteral("0|1|%1|%2|0|0").arg(day(7), day(22))},
        {"no purchase date", {}, {"DATAZKP"}, 0, 0, QStringLiteral("2|1|%1|%2|0|0").arg(day(10), day(22))},
        {"from receipt", {}, {}, 1, 0, QStringLiteral("2|1|%1|%2|0|0").arg(day(7), day(24))},
        {"from purchase", {}, {}, 2, 0, QStringLiteral("2|1|%1|%2|0|0").arg(day(7), day(21))},
        {"purchase date missing",
         {},
         {"DATAZKP"},
         2,
         0,
         QStringLiteral("2|1|%1|%2|0|0").arg(day(10), day(24))},
        {"unknown rule", {}, {}, 3, 0, QStringLiteral("2|1|%1|30.12.1899|0|0").arg(day(7))},
        {"due date given",
         {{"DTER_ZAP", may(30)}},
         {},
         1,
         0,
         QStringLiteral("2|1|%1|%2|0|0").arg(day(7), day(30))},
        {"VAT RR", {{"FV", "6"}}, {}, 0, 1, QStringLiteral("2|6|%1|%2|0|0").arg(day(7), day(24))},
        {"payer and EU mark",
         {{"PLATNIK", "44"}, {"UNIA", "2"}},
         {},
         0,
         0,
         QStringLiteral("2|1|%1|%2|44|2").arg(day(7), day(22))},
        {"without optional columns",
         {},
         {"PLATNIK", "UNIA", "DTER_ZAP", "WAR_06", "VAT_06", "WDOWNM", "VDOWNM"},
         0,
         0,
         QStringLiteral("2|1|%1|%2|0|0").arg(day(7), day(22))},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM REJZAK"));
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        // Both settings are written for every case, zeros included, or a rule from the case before
        // would still apply.
        setGlobal(QStringLiteral("TermZaplZakup"), QStringLiteral("FK"), c.term);
        setGlobal(QStringLiteral("TermZaplZakupRR"), QStringLiteral("FK"), c.termRr);
        purchaseFile(3, {c.cells}, c.without);
        ASSERT_TRUE(readPurchases(3)) << c.name;
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT RF, FV, DATA_DWP, TERM_ZAPL, PLATNIK, STATUS_UE FROM REJZAK WHERE REJ=3")),
                  QStringList{c.expected})
            << c.name;
        // Fields 1 to 3 of the expected text are FV, DATA_DWP and TERM_ZAPL:
        // "2|1|07.05...|22.05...|0|0" is cut down to the middle three. The settlement must carry
        // the same dates as the register row.
        EXPECT_EQ(rows(QStringLiteral("SELECT FV, DATA_DWP, TERM_ZAPL FROM ZAPLATY WHERE REJ=3")),
                  QStringList{c.expected.section(u'|', 1, 3)})
            << c.name;
    }
}

TEST_F(PurchaseTakeIn, LogsAnInactiveContractorOnlyWhenTheRowIsInserted) {
    // Contractor 12, the default row's, is marked inactive; 13 is not, and serves as the
    // counter-example in the same file.
    exec(QStringLiteral(
        "UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, NIEAKTYWNY) VALUES (12, 'Hurtownia', 1) MATCHING (KOD)"));
    purchaseFile(3, {{}, {{"NUMFAK", "FZ/2"}, {"KOD", "13"}}});
    ASSERT_TRUE(readPurchases(3));
    const QString expected = QStringLiteral("REJZAK|") + period(5) + QStringLiteral("|3|12|08.05.") + year() +
                             QStringLiteral("|FZ/1|Kontrahent nieaktywny|1");
    const QString sql =
        QStringLiteral("SELECT TABELA, ROKMC, REJ, KOD, DATA_FAKTURY, NUMFAK, OPIS, STATUS FROM LOG_NAKT");
    // One entry for two inserted rows: FZ/2 of contractor 13 is not logged.
    EXPECT_EQ(rows(sql), QStringList{expected});

    // The new amount forces an update of FZ/1, still under the inactive contractor.
    purchaseFile(3, {{{"WARTOSC", "150.00"}}, {{"NUMFAK", "FZ/2"}, {"KOD", "13"}}});
    ASSERT_TRUE(readPurchases(3));
    // Proves that the row really was rewritten. Without this check the unchanged log could simply
    // mean that the row had been skipped.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(WARTOSC AS NUMERIC(15,2)) FROM REJZAK WHERE NUMFAK='FZ/1'"))
                  .toString(),
              QStringLiteral("150.00"));
    EXPECT_EQ(rows(sql), QStringList{expected});
}

// Each register stands or falls alone: 3 is good, 4 has no file, and 5 has a good row followed by
// a refused one.
TEST_F(PurchaseTakeIn, AFailedRegisterIsRolledBackAndTheNextOneRead) {
    flagRegister(4, QStringLiteral("Zakupy bez pliku"), QStringLiteral("Z"));
    flagRegister(5, QStringLiteral("Zakupy oddziału"), QStringLiteral("Z"));
    purchaseFile(5, {{{"NUMFAK", "FZ/5"}}});
    // Register 5 is read once beforehand, so that a rollback has an earlier state to return to; on
    // an empty register it could not be told from a run that had written nothing.
    ASSERT_TRUE(readPurchases(5));
    const QStringList before =
        rows(QStringLiteral("SELECT NUMFAK, CAST(WARTOSC AS NUMERIC(15,2)) FROM REJZAK WHERE REJ=5"));

    struct Case {
        const char* name;
        Cells refused;
        QString reason;
    };
    // 36 characters, more than the invoice number's column takes. The row can be read, and the
    // refusal comes only from the database on writing.
    const QByteArray tooLong = QByteArray(36, 'X');
    const Case cases[] = {
        {"refused by the server", {{"NUMFAK", tooLong}}, {}},
        {"no amount",
         {{"NUMFAK", "FZ/7"}, {"WARTOSC", "12a.00"}},
         QStringLiteral("Nieczytelna wartość w kolumnie WARTOSC")},
    };
    for (const Case& c : cases) {
        // Register 3 is emptied so that its row must come from this run. Register 5 is left alone,
        // being the state to compare with.
        exec(QStringLiteral("DELETE FROM REJZAK WHERE REJ=3"));
        exec(QStringLiteral("DELETE FROM ZAPLATY WHERE REJ=3"));
        // The messages are checked by position further down, so those of the case before must go.
        ui().clear();
        purchaseFile(3, {{}});
        // The good row of register 5 changes; the refused one follows it.
        purchaseFile(5, {{{"NUMFAK", "FZ/5"}, {"WARTOSC", "500.00"}}, c.refused});
        runAll({3, 4, 5});
        EXPECT_EQ(registerRows(), QStringList{QStringLiteral("FZ/1|0|123.00|100.00|23.00|100.00|23.00")})
            << c.name;
        // The 500.00 of the good row was due to be written before the refused row came, and it is
        // gone again.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT NUMFAK, CAST(WARTOSC AS NUMERIC(15,2)) FROM REJZAK WHERE REJ=5")),
            before)
            << c.name;
        const QStringList messages = ui().messages();
        // An assertion that stops the test, since the lines below index into the list. The three
        // are the missing file of register 4, the failed row of register 5 and the closing
        // message, which comes despite the failures.
        ASSERT_EQ(messages.size(), 3) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("Brak pliku "))) << c.name;
        EXPECT_TRUE(messages.at(0).endsWith(QStringLiteral("ZEZAK4.DBF"))) << c.name;
        const QString invoice = c.refused.value("NUMFAK");
        const QString head = QStringLiteral("Błąd w tabeli źródłowej: Doczytywanie anulowanie !\n(Faktura:") +
                             invoice + QStringLiteral("  KOD:12)");
        // The message names the invoice and contractor of the refused row. Its reason is compared
        // in full only where the take-in words it itself; for a refusal by the server the reason
        // is left empty in the case and only the start is checked.
        EXPECT_TRUE(messages.at(1).startsWith(head)) << messages.at(1).toStdString();
        if (!c.reason.isEmpty()) EXPECT_EQ(messages.at(1), head + u'\n' + c.reason);
        EXPECT_EQ(messages.at(2), QStringLiteral("Koniec doczytywania"));
    }
}

// The file is good and would be read in an open month, so only the closing can be the cause. The
// refusal gives one message and leaves neither register nor settlement rows.
TEST_F(PurchaseTakeIn, AClosedMonthIsLeftAsItWas) {
    purchaseFile(3, {{}});
    closeMonth(period(5));
    EXPECT_FALSE(readPurchases(3));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_TRUE(registerRows().isEmpty());
    EXPECT_TRUE(settlementRows().isEmpty());
}

} // namespace
} // namespace takeovertest
