// Stock lines of the year feeding advance invoices, packaging turnover and
// batches; second values of a line; orders; item price histories.
#include "schema/procedures/Triggers.h"
#include "tests/schema/triggers/TriggersFixture.h"

using namespace triggertest;

namespace {

// Each test writes rows with plain SQL and reads the tables that the triggers fill from them, so
// no application code stands between cause and effect. The later steps change or delete the same
// rows to show that the derived ones follow.
class StockTriggers : public TriggerDb {
protected:
    // Stock lines live in one table per fiscal year, so the name is built from the fixture's year.
    QString maga() const { return QStringLiteral("MAGA") + year(); }
    // Inserts a stock line; columns and values as SQL lists.
    void line(const QString& columns, const QString& values) {
        // Columns and values are paired by position, and the texts go into the statement
        // unchanged. Text values bring their own quotes.
        exec(QStringLiteral("INSERT INTO ") + maga() + QStringLiteral(" (") + columns +
             QStringLiteral(") VALUES (") + values + u')');
    }
};

TEST_F(StockTriggers, AnAdvanceInvoiceLineLivesAsLongAsTheLine) {
    // With TYPS 1 and RF 91 the line reaches FAZAL_S under its own invoice number, with its value
    // of 50.
    line(QStringLiteral("NR_PACZKI, TYPS, TYPZ, TYPM, TYPP, RF, PN, KOD, NUMFAK, ASORT, ILOSC, WARTOSC"),
         QStringLiteral("1, 1, 0, 0, 0, 91, 0, 7, 'FZAL/1', 'A1', 2, 50"));
    // Here PN 92 brings the line in, and it is filed under the order number Z/2 instead of F/2.
    // The value left out reads as 0.
    line(QStringLiteral("NR_PACZKI, TYPS, TYPZ, TYPM, TYPP, RF, PN, KOD, NUMFAK, NR_ZAMOW, ASORT, ILOSC"),
         QStringLiteral("2, 1, 0, 0, 0, 1, 92, 7, 'F/2', 'Z/2', 'A1', 1"));
    // TYPZ 1 with RF 4 goes to the purchase side, FAZAL_Z.
    line(QStringLiteral("NR_PACZKI, TYPS, TYPZ, TYPM, TYPP, RF, PN, KOD, NUMFAK, ASORT, ILOSC"),
         QStringLiteral("3, 0, 1, 0, 0, 4, 0, 7, 'FZZ/3', 'A1', 1"));
    // Differs from the second line in PN 0 and the missing order number. It is an ordinary
    // invoice, so F/4 must turn up in neither table.
    line(QStringLiteral("NR_PACZKI, TYPS, TYPZ, TYPM, TYPP, RF, PN, KOD, NUMFAK, ASORT, ILOSC"),
         QStringLiteral("4, 1, 0, 0, 0, 1, 0, 7, 'F/4', 'A1', 1"));
    const QString sales =
        QStringLiteral("SELECT NR_FAKTURY, CAST(WARTOSC AS INTEGER), RF FROM FAZAL_S ORDER BY NR_FAKTURY");
    EXPECT_EQ(rows(sales), (QStringList{QStringLiteral("FZAL/1|50|91"), QStringLiteral("Z/2|0|1")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_FAKTURY FROM FAZAL_Z")), QStringList{QStringLiteral("FZZ/3")});
    // Both derived rows carry the KLUCZ of their stock line, so the join finds exactly two.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FAZAL_S S JOIN ") + maga() +
                     QStringLiteral(" M ON M.KLUCZ = S.KLUCZ"))
                  .toInt(),
              2);

    // Setting TYPS to -1 withdraws the derived row while the stock line itself stays. The row of
    // the other invoice is untouched.
    exec(QStringLiteral("UPDATE ") + maga() + QStringLiteral(" SET TYPS = -1 WHERE NR_PACZKI = 1"));
    EXPECT_EQ(rows(sales), QStringList{QStringLiteral("Z/2|0|1")});
    // One statement deletes all four lines, so the triggers have to clean up both tables row by
    // row.
    exec(QStringLiteral("DELETE FROM ") + maga());
    EXPECT_TRUE(rows(sales).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM FAZAL_Z")).isEmpty());
}

TEST_F(StockTriggers, PackagingLinesFeedThePackagingTurnover) {
    const QString cols =
        QStringLiteral("NR_PACZKI, TYPP, TYPS, TYPZ, TYPM, RF, KOD, RODZ_DOK, NUMFAK, NR_DOK, ASORT, ILOSC, "
                       "DATA_DWP, DATA_FAKTURY");
    line(
        cols,
        QStringLiteral(
            "10, 1, 0, 0, 0, 1, 7, 'WYPO', 'WP/1', 'D/1', 'SKRZ', -3, DATE '2024-05-02', DATE '2024-05-02'"));
    // Same packet and document as the line before, with another item: it adds a second turnover
    // row but no second WYD_POJ row.
    line(cols,
         QStringLiteral(
             "10, 1, 0, 0, 0, 1, 7, 'WYPO', 'WP/1', 'D/1', 'PAL', 2, DATE '2024-05-02', DATE '2024-05-02'"));
    line(cols,
         QStringLiteral(
             "11, 1, 1, 0, 0, 1, 7, 'WZ', 'WZ/1', 'D/2', 'SKRZ', 0, DATE '1900-01-01', DATE '1900-01-01'"));
    // Ordered by KLUCZ, so the SKRZ row comes first and the PAL row can be picked by index 1
    // further down.
    const QString turnover = QStringLiteral(
        "SELECT NR_PACZKI, ASORT, ROBR, CAST(IL_WYD AS INTEGER), CAST(IL_ZWR AS INTEGER), NR_WZ "
        "FROM OBRPOJ ORDER BY KLUCZ");
    // A packaging issue keeps a negative quantity as issued; an empty undated line is no movement.
    EXPECT_EQ(rows(turnover),
              (QStringList{QStringLiteral("10|SKRZ|1|-3|0|WP/1"), QStringLiteral("10|PAL|1|2|0|WP/1")}));
    // NUMFAK of the line becomes NR_DOK of the issue, and the line's NR_DOK becomes DOTYCZY.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, ROBR, KOD, NR_DOK, DOTYCZY FROM WYD_POJ")),
              QStringList{QStringLiteral("10|1|7|WP/1|D/1")});

    // A return turns the direction; zero quantity clears the amount of the old direction.
    exec(QStringLiteral("UPDATE ") + maga() +
         QStringLiteral(" SET RODZ_DOK = 'ZWPO', ILOSC = 4 WHERE ASORT = 'PAL'"));
    // The row is changed in place: the issued 2 stays in IL_WYD and the returned 4 goes to IL_ZWR.
    EXPECT_EQ(rows(turnover)[1], QStringLiteral("10|PAL|1|2|4|WP/1"));
    // Two ways to withdraw a movement, a kind flag of -1 and a deleted line. The first also hits
    // the empty SKRZ line of packet 11, which has no turnover row to lose.
    exec(QStringLiteral("UPDATE ") + maga() + QStringLiteral(" SET TYPP = -1 WHERE ASORT = 'SKRZ'"));
    exec(QStringLiteral("DELETE FROM ") + maga() + QStringLiteral(" WHERE ASORT = 'PAL'"));
    EXPECT_TRUE(rows(turnover).isEmpty());
}

TEST_F(StockTriggers, BatchLinesOfABatchWarehouseKeepBatchRows) {
    // PARTIE 1 makes MP keep batches, and MB below has 0. The lines for both are otherwise alike,
    // so only this flag can tell them apart.
    exec(QStringLiteral(
        "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, PARTIE, ZAKLAD) VALUES ('MP', 'Partie', 1, 'ZP')"));
    exec(QStringLiteral(
        "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, PARTIE, ZAKLAD) VALUES ('MB', 'Bez partii', 0, 'ZB')"));
    const QString cols = QStringLiteral(
        "TYPM, TYPS, TYPZ, TYPP, MAGAZYN, ASORT, PARTIA, ROBR, ILOSC, CENA_NETTO, PN, DATA_DWP");
    line(cols, QStringLiteral("1, 0, 0, 0, 'MP', 'A1', 'P1', 1, 10, 4, 0, DATE '2024-01-10'"));
    line(cols, QStringLiteral("1, 0, 0, 0, 'MB', 'A1', 'P1', 1, 10, 4, 0, DATE '2024-01-10'"));
    // Right warehouse but no batch number, so it must leave no row in MAGPART.
    line(cols, QStringLiteral("1, 0, 0, 0, 'MP', 'A1', '', 1, 10, 4, 0, DATE '2024-01-10'"));
    const QString batch = QStringLiteral(
        "SELECT MAGAZYN, PARTIA, ROBR, CAST(ILOSC AS INTEGER), WSK, DATAKONIEC FROM MAGPART ORDER BY KLUCZ");
    EXPECT_EQ(rows(batch), QStringList{QStringLiteral("MP|P1|1|10|0|10.01.2024")});
    // A closing issue closes the whole batch.
    line(cols, QStringLiteral("1, 0, 0, 0, 'MP', 'A1', 'P1', 2, 10, 4, 4, DATE '2024-02-01'"));
    // Only a line with ROBR 2 was added, yet the ROBR 1 row of the batch also gets WSK 1 and the
    // closing date.
    EXPECT_EQ(rows(batch), (QStringList{QStringLiteral("MP|P1|1|10|1|01.02.2024"),
                                        QStringLiteral("MP|P1|2|10|1|01.02.2024")}));
    // The plant code of a warehouse line comes from its warehouse.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT ZAKLAD FROM ") + maga() +
                   QStringLiteral(" WHERE MAGAZYN = 'MP'")),
              QStringList{QStringLiteral("ZP")});
    // Withdrawing the closing issue removes its row and opens the batch again with WSK 0.
    // DATAKONIEC keeps the date of the issue and does not go back to 10.01.2024.
    exec(QStringLiteral("UPDATE ") + maga() + QStringLiteral(" SET TYPM = -1 WHERE PN = 4"));
    EXPECT_EQ(rows(batch), QStringList{QStringLiteral("MP|P1|1|10|0|01.02.2024")});
}

TEST_F(StockTriggers, SecondValuesAreRoundedHalfAwayFromZero) {
    struct Case {
        const char* price;
        const char* quantity;
        const char* rate;
        // The tax is taken out of the rounded gross value: 10 x 3 at 8 percent gives 30.00 and
        // 30.00 x 8 / 108 = 2.22, where adding tax to a net value would give 2.40. For 2.675 the
        // half goes up to 2.68, and for -2.675 down to -2.68.
        const char* expected; // WARTOSC2|VAT2
    } cases[] = {
        {"2.675", "1", "23", "2.68|0.50"},
        {"2.675", "-1", "23", "-2.68|-0.50"},
        {"10", "3", "8", "30.00|2.22"},
        {"0.005", "-1", "0", "-0.01|0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price + std::string(" x ") + c.quantity);
        // The check reads the whole table, so the line of the previous case has to go first.
        exec(QStringLiteral("DELETE FROM ") + maga());
        // The numbers travel as decimal text, so the server gets exactly 2.675 and not the nearest
        // binary fraction, which lies just below the half.
        line(QStringLiteral("TYPM, TYPS, TYPZ, TYPP, CENA2, ILOSC, STAWKA_VAT"),
             QStringLiteral("0, 0, 0, 0, %1, %2, %3")
                 .arg(QLatin1String(c.price), QLatin1String(c.quantity), QLatin1String(c.rate)));
        EXPECT_EQ(
            rows(QStringLiteral("SELECT CAST(WARTOSC2 AS NUMERIC(15,2)), CAST(VAT2 AS NUMERIC(15,2)) FROM ") +
                 maga()),
            QStringList{QLatin1String(c.expected)});
    }
}

TEST_F(StockTriggers, OrdersGetTheirFlagsAndLogTheirChanges) {
    // The flags are given as 5 on purpose: the insert trigger must reset them to 0, and it fills
    // in the entry date.
    exec(QStringLiteral("INSERT INTO ZZAMSPRZ (NR_PACZKI, WSK_ARCH, WYSLANE) VALUES (40, 5, 5)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT WSK_ARCH, WYSLANE, DATA_WPISU IS NOT NULL FROM ZZAMSPRZ")),
              QStringList{QStringLiteral("0|0|1")});
    exec(QStringLiteral(
        "INSERT INTO ZAMSPRZ (NR_PACZKI, KOD, ASORT, ILOSC, INFO1) VALUES (40, 7, 'A1', 5, 'pilne')"));
    // A change of value alone writes no log row. The quantity change after it writes two, the old
    // state with 5 and the new one with 6.
    exec(QStringLiteral("UPDATE ZAMSPRZ SET WARTOSC = 1"));
    exec(QStringLiteral("UPDATE ZAMSPRZ SET ILOSC = 6"));
    exec(QStringLiteral("DELETE FROM ZAMSPRZ"));
    // UWAGI settles the order if the rows of one change share an ID, as BYLO sorts before TERAZ
    // JEST. The row for the deletion carries the last quantity but no INFO1.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT UWAGI, CAST(ILOSC AS INTEGER), INFO1 FROM LOG_ZAMSPRZ ORDER BY ID, UWAGI")),
              (QStringList{QStringLiteral("BYLO|5|pilne"), QStringLiteral("TERAZ JEST|6|pilne"),
                           QStringLiteral("SKASOWANO|6|")}));
}

TEST_F(StockTriggers, AnItemPriceChangeWritesTheRegisteredAndPurchasePriceOfItsDate) {
    const QString kartas = QStringLiteral("KARTAS") + year();
    // The card has the columns of price number 1, the price name a new
    // database starts with.
    schema::CreateTriggers(dm(), year());
    ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // The first price of a new card writes no history, so the list is still empty when the cases
    // start.
    exec(QStringLiteral("INSERT INTO ") + kartas +
         QStringLiteral(" (ASORT, NAZWA, CENA_1) VALUES ('A1', 'Towar', 5)"));
    const QString history =
        QStringLiteral("SELECT 'E', DATA, CAST(CENA AS NUMERIC(15,2)), OPERATOR FROM CENYEWID UNION ALL "
                       "SELECT 'Z', DATA, CAST(CENA AS NUMERIC(15,2)), '' FROM CENYZAKUPU ORDER BY 1, 2, 3");
    // The cases build on each other, since neither the card nor the history is reset. A price of 6
    // without a date writes nothing, 7 under the date already set rewrites both rows, 0 leaves
    // them at 7.00, and 8 with a new date adds a second pair beside the first.
    struct Case {
        const char* set;
        const char* expected;
    } cases[] = {
        {"CENA_1 = 6", ""}, // no change date
        {"CENA_1 = 6, DATAZMIA_1 = DATE '2024-04-01'", "E|01.04.2024|6.00|SYSDBA;Z|01.04.2024|6.00|"},
        {"CENA_1 = 7", "E|01.04.2024|7.00|SYSDBA;Z|01.04.2024|7.00|"}, // same date: the row follows
        {"CENA_1 = 0", "E|01.04.2024|7.00|SYSDBA;Z|01.04.2024|7.00|"},
        {"CENA_1 = 8, DATAZMIA_1 = DATE '2024-05-01'",
         "E|01.04.2024|7.00|SYSDBA;E|01.05.2024|8.00|SYSDBA;Z|01.04.2024|7.00|;Z|01.05.2024|8.00|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        exec(QStringLiteral("UPDATE ") + kartas + QStringLiteral(" SET ") + QLatin1String(c.set));
        // An empty history joins to an empty text, which is what the first case expects.
        EXPECT_EQ(rows(history).join(u';'), QLatin1String(c.expected));
    }
}

} // namespace
