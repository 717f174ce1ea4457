// The block rows one evaluation date leaves in BLOKADY: which customers are
// blocked and for which invoices, the dates and kinds of item left out, the
// days threshold, reruns, lifting by payment, and the work rows of TEMP_BLFA
// kept apart by caller and never left behind.
#include "base/types/Money.h"
#include "platform/db/Statements.h"
#include "tests/server/trade/discounts/DiscountsTest.h"

using discountstest::DiscountsTest;

namespace {

// Writes settlement items to ZAPLATY, runs P_BLFA for one date and reads back what it leaves in
// BLOKADY and TEMP_BLFA. Each test enters its items before the run, because a block row shows the
// state of the settlements at the time of the run.
class SalesBlocksProcedure : public DiscountsTest {
protected:
    // One settlement item; a payment date of "" is the empty date.
    void item(int kod, int robr, const char* numfak, const char* invoiceDate, const char* due,
              const char* value, const char* paid = "0", const char* paidOn = "1899-12-30",
              int archived = 0) {
        // Dates and amounts are bound as typed values, so neither depends on how the database
        // reads text. The amounts must be valid decimal texts, as the parsed result is used
        // without a check.
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, "
                           "ZAPLATA, DATA_ZAPL, WSK_ARCH) VALUES (:KOD, :ROBR, :NUMFAK, :DF, :TZ, "
                           ":W, :Z, :DZ, :A)"),
            {{QStringLiteral("KOD"), kod},
             {QStringLiteral("ROBR"), robr},
             {QStringLiteral("NUMFAK"), numfak},
             {QStringLiteral("DF"), QDate::fromString(QLatin1String(invoiceDate), Qt::ISODate)},
             {QStringLiteral("TZ"), QDate::fromString(QLatin1String(due), Qt::ISODate)},
             {QStringLiteral("W"), *core::Decimal::parse(QString::fromLatin1(value))},
             {QStringLiteral("Z"), *core::Decimal::parse(QString::fromLatin1(paid))},
             {QStringLiteral("DZ"), QDate::fromString(QLatin1String(paidOn), Qt::ISODate)},
             {QStringLiteral("A"), archived}});
        // Items are born live: archiving is a change of its own.
        if (archived != 0)
            fb::execute(dm().IBDatabaseZORV(),
                        QStringLiteral("UPDATE ZAPLATY SET WSK_ARCH = :A WHERE NUMFAK = :N"),
                        {{QStringLiteral("A"), archived}, {QStringLiteral("N"), numfak}});
    }
    // An invoice blocks when it is at least this many days late on the date. The caller is the
    // workstation number that marks the run's rows in TEMP_BLFA; tests that do not care about it
    // run as 7.
    void run(const char* date, int days, int caller = 7) {
        fb::execute(dm().IBDatabaseZORV(), QStringLiteral("EXECUTE PROCEDURE P_BLFA(:D, :N, :Z, :K)"),
                    {{QStringLiteral("D"), QDate::fromString(QLatin1String(date), Qt::ISODate)},
                     {QStringLiteral("N"), days},
                     {QStringLiteral("Z"), QDate(1899, 12, 30)},
                     {QStringLiteral("K"), caller}});
    }
    // DATA|KOD|GRUPA|NR_FAKTURY|TERM_ZAPL|DNI|SALDO_FA|STATUS|STATUS2|DATA_ZDJECIA
    QStringList blocks() {
        // The casts fix the text of dates and amounts, so that rows can be compared as plain
        // strings. A block not yet lifted shows 1899-12-30 in its last column.
        return rows(QStringLiteral(
            "SELECT CAST(DATA AS VARCHAR(10)), KOD, GRUPA, NR_FAKTURY, CAST(TERM_ZAPL AS VARCHAR(10)), "
            "DNI_ZWLOKI, CAST(SALDO_FA AS NUMERIC(15,2)), STATUS, STATUS2, CAST(DATA_ZDJECIA AS VARCHAR(10)) "
            "FROM BLOKADY ORDER BY DATA, KOD, NR_FAKTURY"));
    }
    QStringList workRows() {
        return rows(QStringLiteral("SELECT KOMPUTER, KLUCZ, KOD FROM TEMP_BLFA ORDER BY KOMPUTER, KLUCZ"));
    }
};

TEST_F(SalesBlocksProcedure, BlocksOverdueInvoicesOfCustomersWithAPositiveBalance) {
    // Only customer 1 gets a card with a group here; the rows of customers 3 and 9 are expected
    // with an empty group.
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, GRUPA) VALUES (1, 'Alfa', 'H1')"));
    struct Case {
        const char* what;
        std::function<void()> items;
    };
    // Evaluated on 20 March with 7 days of delay.
    const Case cases[] = {
        {"10 days late; a purchase item of 50.00 adds to the balance",
         [&] {
             // Due on 10 March and evaluated on the 20th, the invoice is 10 days late. The row
             // shows its own balance of 100.00, not the customer's 150.00.
             item(1, 2, "FS/1", "2024-02-20", "2024-03-10", "100.00");
             item(1, 1, "FZ/1", "2024-02-21", "2024-03-30", "50.00");
         }},
        {"outweighed by an overpayment: no row",
         [&] {
             item(2, 2, "FS/2", "2024-02-20", "2024-03-10", "100.00");
             // The overpayment brings the customer to 100.00 - 150.00 = -50.00, and without a
             // positive balance even an overdue invoice does not block.
             item(2, 2, "WPL/2", "2024-03-01", "2024-03-01", "0", "150.00", "2024-03-01");
         }},
        {"exactly 7 days late blocks", [&] { item(3, 2, "FS/3", "2024-03-01", "2024-03-13", "30.00"); }},
        {"6 days late does not", [&] { item(4, 2, "FS/4", "2024-03-01", "2024-03-14", "40.00"); }},
        {"an invoice dated after the date is left out",
         [&] { item(5, 2, "FS/5", "2024-03-21", "2024-01-10", "50.00"); }},
        {"an item paid after the date does not count at all",
         [&] { item(6, 2, "FS/6", "2024-02-01", "2024-02-10", "60.00", "10.00", "2024-03-25"); }},
        {"archived items are left out",
         [&] { item(7, 2, "FS/7", "2024-02-01", "2024-02-10", "70.00", "0", "1899-12-30", 9); }},
        {"items without a contractor are left out",
         [&] { item(0, 2, "FS/0", "2024-02-01", "2024-02-10", "80.00"); }},
        {"a partly paid invoice blocks with its rest; a paid one of the same customer does not",
         [&] {
             // The row carries what is left, 90.00 - 40.00 = 50.00, and 39 days: 19 to the end of
             // February 2024, a leap year, and 20 in March.
             item(9, 2, "FS/9A", "2024-02-01", "2024-02-10", "90.00", "40.00", "2024-02-15");
             item(9, 2, "FS/9B", "2024-02-02", "2024-02-11", "20.00", "20.00", "2024-02-15");
         }},
        {"the last customer's overdue invoice outweighed by an overpayment: no row",
         [&] {
             // The figures are those of customer 2, but no customer with a higher number follows
             // in these cases, so the balance check must also hold for the last one handled.
             item(99, 2, "FS/99", "2024-02-20", "2024-03-10", "100.00");
             item(99, 2, "WPL/99", "2024-03-01", "2024-03-01", "0", "150.00", "2024-03-01");
         }},
    };
    // The items of all cases go in before a single run. Every case has its own customer number, so
    // one run tells them apart and also shows that balances do not mix between customers.
    for (const Case& c : cases)
        c.items();
    run("2024-03-20", 7);
    const QStringList expected = {
        "2024-03-20|1|H1|FS/1|2024-03-10|10|100.00|1|0|1899-12-30",
        "2024-03-20|3||FS/3|2024-03-13|7|30.00|1|0|1899-12-30",
        "2024-03-20|9||FS/9A|2024-02-10|39|50.00|1|0|1899-12-30",
    };
    EXPECT_EQ(blocks(), expected);
    // A rerun for the same date leaves the same rows, and no work rows.
    run("2024-03-20", 7);
    EXPECT_EQ(blocks(), expected);
    // The work rows belong to the run alone and must be gone after it, also when the run repeats a
    // date.
    EXPECT_EQ(workRows(), QStringList());
}

// A rerun brings the date's earlier rows, whatever became of them, to what a
// fresh run writes, and leaves the rows that already are so as they are.
TEST_F(SalesBlocksProcedure, ARerunMakesTheDatesRowsThoseOfAFreshRun) {
    // Only customer 2 has a group, which gives one of the changes below a value to spoil.
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, GRUPA) VALUES (2, 'Beta', 'H2')"));
    item(1, 2, "FS/1", "2024-02-01", "2024-02-10", "100.00");
    item(1, 2, "FS/2", "2024-02-05", "2024-02-12", "50.00");
    item(2, 2, "FS/3", "2024-02-01", "2024-02-10", "30.00");
    item(3, 2, "FS/4", "2024-02-01", "2024-02-10", "40.00");
    run("2024-03-01", 7);
    const QStringList fresh = blocks();
    ASSERT_EQ(fresh, (QStringList{
                         "2024-03-01|1||FS/1|2024-02-10|20|100.00|1|0|1899-12-30",
                         "2024-03-01|1||FS/2|2024-02-12|18|50.00|1|0|1899-12-30",
                         "2024-03-01|2|H2|FS/3|2024-02-10|20|30.00|1|0|1899-12-30",
                         "2024-03-01|3||FS/4|2024-02-10|20|40.00|1|0|1899-12-30",
                     }));
    // The row deleted below comes back with a new key; updated rows keep theirs.
    const QString keys = QStringLiteral(
        "SELECT NR_FAKTURY, KLUCZ FROM BLOKADY WHERE NR_FAKTURY <> 'FS/3' ORDER BY NR_FAKTURY");
    // Taken before any change, so that the end of the loop can show whether rows were updated in
    // place or deleted and written anew.
    const QStringList freshKeys = rows(keys);
    // The changes are applied one at a time with a rerun after each. As every rerun must bring
    // back the fresh rows, each change starts from the same state.
    const char* changes[] = {
        // lifted and marked in the window
        "UPDATE BLOKADY SET STATUS = 2, STATUS2 = 1, DATA_ZDJECIA = '2024-03-05' WHERE NR_FAKTURY = 'FS/2'",
        "UPDATE BLOKADY SET SALDO_FA = 1, DNI_ZWLOKI = 1, TERM_ZAPL = '2024-01-01' WHERE NR_FAKTURY = 'FS/1'",
        "UPDATE BLOKADY SET GRUPA = 'H2 ' WHERE KOD = 2",
        "UPDATE BLOKADY SET NR_FAKTURY = 'FS/4 ' WHERE KOD = 3",
        "DELETE FROM BLOKADY WHERE NR_FAKTURY = 'FS/3'",
        // a second row of one invoice, and rows no block of the date matches
        "INSERT INTO BLOKADY (DATA, KOD, DATA_FAKTURY, NR_FAKTURY, STATUS) "
        "VALUES ('2024-03-01', 1, '2024-02-01', 'FS/1', 1)",
        "INSERT INTO BLOKADY (DATA, KOD, DATA_FAKTURY, NR_FAKTURY, STATUS) "
        "VALUES ('2024-03-01', 1, '2024-02-01', 'FS/0', 1)",
        "INSERT INTO BLOKADY (DATA, KOD, DATA_FAKTURY, NR_FAKTURY, STATUS) "
        "VALUES ('2024-03-01', 1, '2024-02-03', NULL, 1)",
        "INSERT INTO BLOKADY (DATA, KOD, NR_FAKTURY, STATUS) VALUES ('2024-03-01', 1, 'FS/1', 1)",
        "INSERT INTO BLOKADY (DATA, NR_FAKTURY, STATUS) VALUES ('2024-03-01', 'FS/1', 1)",
        "INSERT INTO BLOKADY (DATA, KOD, NR_FAKTURY, STATUS) VALUES ('2024-03-01', 2, 'FS/9', 1)",
        "INSERT INTO BLOKADY (DATA, KOD, NR_FAKTURY, STATUS) VALUES ('2024-03-01', 4, 'FS/9', 1)",
        "INSERT INTO BLOKADY (DATA, KOD, NR_FAKTURY, STATUS) VALUES ('2024-03-01', 9, 'FS/9', 1)",
    };
    for (const char* change : changes) {
        // Names the statement at fault when a check in the loop fails.
        SCOPED_TRACE(change);
        exec(QString::fromLatin1(change));
        run("2024-03-01", 7);
        EXPECT_EQ(blocks(), fresh);
        // SQL comparison ignores trailing spaces, so 'H2 ' would pass for 'H2'. The length in
        // bytes gives the leftover away: 3 instead of 2 for the group, 5 instead of 4 for the
        // invoice number.
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BLOKADY WHERE OCTET_LENGTH(GRUPA) = 3 OR "
                                      "OCTET_LENGTH(NR_FAKTURY) = 5")),
                  QStringList{"0"});
    }
    // Unchanged keys mean that the reruns corrected the existing rows. For the doubled FS/1 they
    // also show that the first row was kept and the added one removed.
    EXPECT_EQ(rows(keys), freshKeys);
    // A paid invoice's row of the date goes; its rows of other dates are lifted.
    run("2024-02-28", 7);
    // The payment is entered after the run for 28 February, so that date already has a block of
    // FS/1 to lift, although the payment is dated before it.
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA = 100, DATA_ZAPL = '2024-02-20' WHERE NUMFAK = 'FS/1'"));
    run("2024-03-01", 7);
    // The lifted row gets status 2 and the date of the run, 1 March, not the payment date of 20
    // February. Its days and balance stay as they were: 10 to 28 February is 18 days.
    EXPECT_EQ(blocks(), (QStringList{
                            "2024-02-28|1||FS/1|2024-02-10|18|100.00|2|0|2024-03-01",
                            "2024-02-28|1||FS/2|2024-02-12|16|50.00|1|0|1899-12-30",
                            "2024-02-28|2|H2|FS/3|2024-02-10|18|30.00|1|0|1899-12-30",
                            "2024-02-28|3||FS/4|2024-02-10|18|40.00|1|0|1899-12-30",
                            "2024-03-01|1||FS/2|2024-02-12|18|50.00|1|0|1899-12-30",
                            "2024-03-01|2|H2|FS/3|2024-02-10|20|30.00|1|0|1899-12-30",
                            "2024-03-01|3||FS/4|2024-02-10|20|40.00|1|0|1899-12-30",
                        }));
}

TEST_F(SalesBlocksProcedure, APaidInvoiceLiftsItsEarlierBlocks) {
    item(1, 2, "FS/1", "2024-02-01", "2024-02-10", "100.00");
    item(1, 2, "FS/2", "2024-02-05", "2024-02-12", "50.00");
    run("2024-03-01", 7);
    // Both invoices must be blocked first, or the lifting below would prove nothing.
    ASSERT_EQ(blocks().size(), 2);
    // FS/1 is paid on 10 March.
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA = 100, DATA_ZAPL = '2024-03-10' WHERE NUMFAK = 'FS/1'"));
    run("2024-03-15", 7);
    // FS/2 is still open, so its row of 1 March stays in force and the later date adds a second
    // one, now 32 days late. FS/1 gets no row for 15 March and its earlier one is lifted on that
    // day.
    EXPECT_EQ(blocks(), (QStringList{
                            "2024-03-01|1||FS/1|2024-02-10|20|100.00|2|0|2024-03-15",
                            "2024-03-01|1||FS/2|2024-02-12|18|50.00|1|0|1899-12-30",
                            "2024-03-15|1||FS/2|2024-02-12|32|50.00|1|0|1899-12-30",
                        }));
}

TEST_F(SalesBlocksProcedure, WithoutItemsOnlyTheDatesRowsGo) {
    // Both dates get the same marked row, so only the date can decide which of them goes.
    for (const char* date : {"2024-03-01", "2024-03-15"})
        exec(QStringLiteral("INSERT INTO BLOKADY (DATA, KOD, NR_FAKTURY, STATUS, STATUS2) VALUES ('%1', 4, "
                            "'FS/4', 1, 1)")
                 .arg(QLatin1String(date)));
    // Removes the settlements that came with the database copy as well, so the run finds no item
    // at all.
    exec(QStringLiteral("DELETE FROM ZAPLATY"));
    run("2024-03-15", 7);
    // The row of 15 March, the date of the run, is gone, while the one of 1 March keeps its mark.
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(DATA AS VARCHAR(10)), STATUS2 FROM BLOKADY")),
              QStringList{"2024-03-01|1"});
}

TEST_F(SalesBlocksProcedure, CallersKeepTheirWorkRowsApartAndLeaveNone) {
    // Another workstation's run is half way: its rows stay as they are.
    exec(QStringLiteral(
        "INSERT INTO TEMP_BLFA (KOMPUTER, KLUCZ, KOD, NUMFAK, SALDO) VALUES (8, 1, 5, 'X', 1)"));
    // A row this caller's interrupted run left behind neither blocks nor stops the next run.
    exec(QStringLiteral(
        "INSERT INTO TEMP_BLFA (KOMPUTER, KLUCZ, KOD, NUMFAK, SALDO) VALUES (7, 1, 1, 'OLD', 1)"));
    item(1, 2, "FS/1", "2024-02-01", "2024-02-10", "100.00");
    item(2, 2, "FS/2", "2024-02-01", "2024-02-10", "100.00");
    // Runs as caller 7, the owner of the row 'OLD' but not of the row of workstation 8.
    run("2024-03-01", 7, 7);
    EXPECT_EQ(workRows(), QStringList{"8|1|5"});
    // Now the planted row belongs to the caller itself, so this run clears it as a leftover and
    // the table ends up empty.
    run("2024-03-02", 7, 8);
    EXPECT_EQ(workRows(), QStringList());
    // Two customers with one overdue invoice each, on two dates, make four rows; a work row taken
    // for a block would raise the count.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BLOKADY")), QStringList{"4"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BLOKADY WHERE NR_FAKTURY = 'OLD'")),
              QStringList{"0"});
}

} // namespace
