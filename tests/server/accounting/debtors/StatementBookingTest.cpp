// Booking of bank statement batches into the bank report, booking again and
// taking back.

#include "tests/support/debtors/DebtorsFixture.h"

#include "core/params/InstallationProfile.h"
#include "server/accounting/DebtorProcedures.h"

#include <map>

namespace testsupport {
namespace {

// Books bank statement batch 5 into register 3 and compares the ledger, settlements, monthly
// turnover and statement lines with what the booking should leave. SetUp writes the document
// patterns, three invoices, three statement lines and the assignments of lines to invoices;
// book(1) then books the batch and book(2) takes it back. The small readers return each table as
// text rows, and wholeTable() serves where nothing at all may differ. Tests that change an
// installation setting must create the procedure again before they book.
class StatementBookingTest : public DebtorsTest {
protected:
    void SetUp() override {
        DebtorsTest::SetUp();
        if (HasFatalFailure()) return;
        // The patterns give the document numbers: KP[LICZ4] becomes KP0001, a four-digit counter,
        // and KW[LICZ4][REJ] becomes KW0001/3, with the register added.
        insert(QStringLiteral("DOK_KASY"),
               {{QStringLiteral("SYMBOL"), "KP"}, {QStringLiteral("WZOR"), "KP[LICZ4]"}});
        insert(QStringLiteral("DOK_KASY"),
               {{QStringLiteral("SYMBOL"), "KW"}, {QStringLiteral("WZOR"), "KW[LICZ4][REJ]"}});
        insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("NAZWA"), "ALFA SA"}});
        // Two sales invoices with their rows free for a payment, a purchase
        // invoice partly paid (no free row: the payment is a row of its own).
        for (const auto& [numfak, robr, value, paid] :
             {std::tuple{"F1", 2, "100.00", "0"}, std::tuple{"F2", 2, "50.00", "0"},
              std::tuple{"P1", 1, "300.00", "100.00"}})
            item(7, robr, QString::fromLatin1(numfak), d(3, 1), value, paid,
                 {{QStringLiteral("ROKMC"), period(3)}, {QStringLiteral("TERM_ZAPL"), d(3, 15)}});
        insert(QStringLiteral("DEFWYCIAGI"),
               {{QStringLiteral("TRESC"), "PROWIZJA"}, {QStringLiteral("KONTO"), "202-7;402WN;202-7MA;"}});
        line(1, "111", "150.00");
        line(2, "222", "200.00");
        line(3, "111", "10.00"); // nothing assigned: not booked
        assign(1, "F1", 2, "100.00", "201-00007", "Zaplata F1");
        assign(1, "F2", 2, "50.00", "201-00007", "Zaplata F2");
        assign(2, "P1", 1, "200.00", "202-7", "PROWIZJA i zaplata P1");
    }
    // Side 111 is money coming in, booked as KP, and 222 money going out, booked as KW. STATUS 1
    // marks a line still to be booked; a booked one has 3.
    void line(int lp, const char* side, const char* amount) {
        insert(QStringLiteral("TEMP_WYCIAG"), {{QStringLiteral("NR_PACZKI"), 5},
                                               {QStringLiteral("LP"), lp},
                                               {QStringLiteral("STRONA"), side},
                                               {QStringLiteral("DATA"), d(3, 20)},
                                               {QStringLiteral("DATA_WPLATY"), d(3, 20)},
                                               {QStringLiteral("KOD"), 7},
                                               {QStringLiteral("KWOTA"), dec(amount)},
                                               {QStringLiteral("STATUS"), 1}});
    }
    void assign(int lp, const char* numfak, int robr, const char* amount, const char* account,
                const char* text) {
        // line() leaves KLUCZ to the database, so the key is looked up by LP. The statement line
        // must therefore be inserted before anything is assigned to it, and LP must stay unique in
        // the table.
        const int key = scalar(QStringLiteral("SELECT KLUCZ FROM TEMP_WYCIAG WHERE LP = %1").arg(lp)).toInt();
        insert(QStringLiteral("TEMP_FADOWYCIAGU"), {{QStringLiteral("KLUCZP"), key},
                                                    {QStringLiteral("NR_PACZKI"), 5},
                                                    {QStringLiteral("KOD"), 7},
                                                    {QStringLiteral("NUMFAK"), numfak},
                                                    {QStringLiteral("DATA_FAKTURY"), d(3, 1)},
                                                    {QStringLiteral("KWOTA_PRZEL"), dec(amount)},
                                                    {QStringLiteral("ROBR"), robr},
                                                    {QStringLiteral("KONTO"), account},
                                                    {QStringLiteral("TRESC"), text},
                                                    {QStringLiteral("FANO"), 0}});
    }
    // 1 books the batch, also when it is booked already, and 2 takes it back. The year is part of
    // the procedure's name, as it is of the ledger tables it writes.
    void book(int takeBack) {
        call(QStringLiteral("EXECUTE PROCEDURE P_KSIEGUJWYCIAG%1(:P, 3, 5, 'WB 1', :K, '1899-12-30', 'W/1')")
                 .arg(year()),
             {{QStringLiteral("P"), period(3)}, {QStringLiteral("K"), takeBack}});
    }
    QStringList ledger() {
        return table(
            QStringLiteral("SELECT * FROM FK_%1").arg(year()),
            {"LP_REJ", "NR_DOK", "KONTO", "KWOTA_WN", "KWOTA_MA", "WSK", "NUMFAK", "TYP_FK", "SYMBOL_DOK"});
    }
    QStringList settlements() {
        return table(QStringLiteral("SELECT * FROM ZAPLATY"),
                     {"NUMFAK", "WARTOSC", "ZAPLATA", "DATA_ZAPL", "DOW_ZAPL", "KOMP_ZAPL", "PACZKA_WB"});
    }
    QStringList turnover() {
        return table(QStringLiteral("SELECT * FROM FKMIES%1").arg(year()), {"KONTO", "KWOTA_WN", "KWOTA_MA"});
    }
    QStringList lines() {
        return table(QStringLiteral("SELECT * FROM TEMP_WYCIAG"), {"LP", "STATUS", "WYCIAG"});
    }
    // Every column of every row of a table, in a stable order.
    QStringList wholeTable(const QString& name) {
        // The columns are read from the system catalogue, so one added to the table later is
        // compared too. The names there are padded with blanks, hence TRIM, and the table name
        // must be given in capitals.
        QStringList columns =
            table(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS F FROM RDB$RELATION_FIELDS "
                                 "WHERE RDB$RELATION_NAME = :T"),
                  {"F"}, {{QStringLiteral("T"), name}});
        QStringList all = table(QStringLiteral("SELECT * FROM ") + name, columns);
        all.sort();
        return all;
    }
};

TEST_F(StatementBookingTest, BookingAgainEqualsOneBooking) {
    book(1);
    const QStringList firstLedger = ledger();
    EXPECT_EQ(firstLedger,
              (QStringList{
                  "1|KP0001|201-00007|0.00|100.00|3|F1|1|KP", "1|KP0001|201-00007|0.00|50.00|3|F2|1|KP",
                  "1|KP0001||0.00|150.00|5|SUMA WPL:|0|KP", "2|KW0001/3|202-7|0.00|200.00|1|PP/KW000|1|KW",
                  "2|KW0001/3|202-7|200.00|0.00|0|P1|1|KW", "2|KW0001/3|402|200.00|0.00|1|PP/KW000|1|KW"}));
    const QString paidOn = d(3, 20).toString(Qt::ISODate);
    const QStringList firstSettlements = settlements();
    // Each payment is a row of its own beside the invoice's rows.
    EXPECT_EQ(firstSettlements,
              (QStringList{"F1|0.00|100.00|" + paidOn + "|3-WB 1|441|5", "F1|100.00|0.00|||0|0",
                           "F2|0.00|50.00|" + paidOn + "|3-WB 1|441|5", "F2|50.00|0.00|||0|0",
                           "P1|0.00|200.00|" + paidOn + "|3-WB 1|441|5", "P1|300.00|100.00|||0|0"}));
    // Turnover adds up by account: 100.00 + 50.00 = 150.00 on 201-00007. The total line, having no
    // account, does not count.
    const QStringList firstTurnover = turnover();
    EXPECT_EQ(firstTurnover,
              (QStringList{"201-00007|0.00|150.00", "202-7|200.00|200.00", "402|200.00|0.00"}));
    EXPECT_EQ(lines(), (QStringList{"1|3|W/1", "2|3|W/1", "3|1|"}));

    // The batch booked again: the same, but for the counter numbers drawn anew.
    book(1);
    // Booking again first has to undo the earlier booking, or the amounts would double, but the
    // counters go on. The text PP/KW000 is cut before the counter's last digit, so it is the same
    // in both runs and needs no replacing.
    QStringList renumbered = firstLedger;
    for (QString& l : renumbered)
        l.replace(QStringLiteral("KP0001"), QStringLiteral("KP0002"))
            .replace(QStringLiteral("KW0001/3"), QStringLiteral("KW0002/3"));
    EXPECT_EQ(ledger(), renumbered);
    EXPECT_EQ(settlements(), firstSettlements);
    EXPECT_EQ(turnover(), firstTurnover);
    EXPECT_EQ(lines(), (QStringList{"1|3|W/1", "2|3|W/1", "3|1|"}));
}

// Taking a batch back leaves the ledger, its monthly totals, the general
// ledger's sums of a register already posted, and the settlements exactly as
// they were before the booking, and the lines ready to be booked again.
TEST_F(StatementBookingTest, TakingBackLeavesEveryTableAsBefore) {
    const QString y = QString::number(year());
    // The chart's monthly rows, and sums of the general ledger of this and of
    // another register that the batch has nothing to do with.
    for (const char* account : {"201-00007", "202-7", "402"})
        insert(QStringLiteral("FKMIES") + y, {{QStringLiteral("KONTO"), account},
                                              {QStringLiteral("ROKMC"), period(3)},
                                              {QStringLiteral("KWOTA_WN"), dec("10.00")},
                                              {QStringLiteral("KWOTA_MA"), dec("0")},
                                              {QStringLiteral("TYP"), "B"}});
    // This sum belongs to the batch's register and account: posting raises it by 200.00 to 210.00,
    // and taking back must subtract down to 10.00, not delete the row.
    insert(QStringLiteral("KS_GL") + y, {{QStringLiteral("ROKMC"), period(3)},
                                         {QStringLiteral("REJ"), 3},
                                         {QStringLiteral("KONTO"), "402"},
                                         {QStringLiteral("KWOTA_WN"), dec("10.00")},
                                         {QStringLiteral("KWOTA_MA"), dec("0")}});
    // The same account and month in register 1: its 25.00 must not move when register 3 is taken
    // back.
    insert(QStringLiteral("KS_GL") + y, {{QStringLiteral("ROKMC"), period(3)},
                                         {QStringLiteral("REJ"), 1},
                                         {QStringLiteral("KONTO"), "402"},
                                         {QStringLiteral("KWOTA_WN"), dec("25.00")},
                                         {QStringLiteral("KWOTA_MA"), dec("0")}});
    // The posting below only updates FKSUREJ, so the row must exist beforehand. It goes from 10.00
    // and 0.00 to 410.00 and 350.00, and has to come back.
    insert(QStringLiteral("FKSUREJ"), {{QStringLiteral("ROKMC"), period(3)},
                                       {QStringLiteral("REJ"), 3},
                                       {QStringLiteral("LP"), 0},
                                       {QStringLiteral("KWOTA_WN"), dec("10.00")},
                                       {QStringLiteral("KWOTA_MA"), dec("0")}});
    // TEMP_WYCIAG is left out because its lines do change: they keep the statement number after
    // the batch is taken back.
    const QStringList touched = {QStringLiteral("FK_") + y, QStringLiteral("FKMIES") + y,
                                 QStringLiteral("KS_GL") + y, QStringLiteral("FKSUREJ"),
                                 QStringLiteral("ZAPLATY")};
    // The snapshot is taken after the starting rows are in and before the first booking; any later
    // and it would already hold part of the batch.
    std::map<QString, QStringList> before;
    for (const QString& t : touched)
        before[t] = wholeTable(t);

    book(1);
    // The register's month posted to the general ledger, as its posting
    // marks the lines and adds them to the sums.
    call(QStringLiteral("UPDATE FK_%1 SET KSIEGOWANE = 'T' WHERE REJ = 3").arg(y));
    // TYP_FK = '1' leaves out the total line of 150.00, which would otherwise be added to the
    // register's sums a second time.
    call(QStringLiteral("EXECUTE BLOCK AS DECLARE K VARCHAR(20); DECLARE WN NUMERIC(15,4); "
                        "DECLARE MA NUMERIC(15,4); BEGIN FOR SELECT KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) "
                        "FROM FK_%1 WHERE REJ = 3 AND TYP_FK = '1' GROUP BY KONTO INTO :K, :WN, :MA DO BEGIN "
                        "EXECUTE PROCEDURE P_AKTKS_GL%1 ('%2', 3, :K, :WN, :MA, 1); "
                        "UPDATE FKSUREJ SET KWOTA_WN = KWOTA_WN + :WN, KWOTA_MA = KWOTA_MA + :MA "
                        "WHERE ROKMC = '%2' AND REJ = 3; END END")
             .arg(y, period(3)));
    // Makes sure the posting really changed the sums; if it had done nothing, the comparison after
    // taking back would prove nothing about them.
    ASSERT_NE(wholeTable(QStringLiteral("KS_GL") + y), before[QStringLiteral("KS_GL") + y]);

    book(2);
    for (const QString& t : touched)
        EXPECT_EQ(wholeTable(t), before[t]) << t.toStdString();
    EXPECT_EQ(lines(), (QStringList{"1|1|W/1", "2|1|W/1", "3|1|"}));
}

TEST_F(StatementBookingTest, SymbolsAndNumberingFollowTheInstallation) {
    struct Case {
        const char* name;
        int symbols;
        int numbering;
        QStringList documents; // "LP NR_DOK SYMBOL" of the posting lines of invoices
    };
    const Case cases[] = {
        {"WP/WY numbered by the statement", 1, 1, {"1|W/1|WP", "1|W/1|WP", "2|W/1|WY"}},
        {"WB without numbers", 2, 2, {"1||WB", "1||WB", "2||WB"}},
        {"BP/BW are never numbered", 3, 0, {"1||BP", "1||BP", "2||BW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings act through the procedure text, so they come before recreate(). The
        // booking of the previous case needs no clearing, as book(1) replaces it.
        core::setProfileValue(QStringLiteral("StatementDocumentSymbols"), c.symbols);
        core::setProfileValue(QStringLiteral("StatementDocumentNumbering"), c.numbering);
        recreate(server::debtors::P_KSIEGUJWYCIAG(QString::number(year())));
        book(1);
        EXPECT_EQ(table(QStringLiteral("SELECT * FROM FK_%1 WHERE TYP_FK = '1' AND WSK <> 1").arg(year()),
                        {"LP_REJ", "NR_DOK", "SYMBOL_DOK"}),
                  c.documents);
    }
}

TEST_F(StatementBookingTest, DirectBookingPostsEachLineOnTheContractorAccount) {
    core::setProfileOption(QStringLiteral("DirectStatementBooking"), true);
    recreate(server::debtors::P_KSIEGUJWYCIAG(QString::number(year())));
    book(1);
    EXPECT_EQ(ledger(), (QStringList{"1|W/1|200-000-007|0.00|150.00|0|PP/W/1|1|WB",
                                     "2|W/1|200-000-007|200.00|0.00|0|PP/W/1|1|WB",
                                     "3|W/1|200-000-007|0.00|10.00|0|PP/W/1|1|WB"}));
    EXPECT_EQ(lines(), (QStringList{"1|3|W/1", "2|3|W/1", "3|3|W/1"}));
    book(2);
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE PACZKA_WB = 5")).toInt(), 0);
}

TEST_F(StatementBookingTest, LinesDatedByTheirPayment) {
    core::setProfileOption(QStringLiteral("StatementLinesDatedByPayment"), true);
    recreate(server::debtors::P_KSIEGUJWYCIAG(QString::number(year())));
    call(QStringLiteral("UPDATE TEMP_WYCIAG SET DATA_WPLATY = :D WHERE LP = 2"),
         {{QStringLiteral("D"), d(3, 22)}});
    book(1);
    EXPECT_EQ(
        table(QStringLiteral("SELECT DISTINCT LP_REJ, DATA FROM FK_%1").arg(year()), {"LP_REJ", "DATA"}),
        (QStringList{"1|" + d(3, 20).toString(Qt::ISODate), "2|" + d(3, 22).toString(Qt::ISODate)}));
}

TEST_F(StatementBookingTest, OpenInvoicesOfAContractorForALine) {
    call(QStringLiteral("EXECUTE PROCEDURE P_WPAKUJFAKTURYWYCIAGU(2, 5, 7, :K, 11)"),
         {{QStringLiteral("K"), scalar(QStringLiteral("SELECT KLUCZ FROM TEMP_WYCIAG WHERE LP = 1"))}});
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_KILKAFA WHERE KOMPUTER = 11"),
                    {"NUMFAK", "RODZAJ", "WARTOSC", "ZAPLATA", "ROZNICA", "WPLATA"}),
              (QStringList{"F1|SPRZ|100.00|0.00|100.00|100.00", "F2|SPRZ|50.00|0.00|50.00|50.00",
                           "P1|ZAKUP|300.00|100.00|200.00|0.00"}));
}

} // namespace
} // namespace testsupport
