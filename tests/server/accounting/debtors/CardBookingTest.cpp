// Booking of card-acquirer settlement files: receipts and commission in the
// bank register, the sales in the additional register, booking again, and a
// point the posting plan does not know.

#include "tests/support/debtors/DebtorsFixture.h"

#include "core/params/InstallationProfile.h"
#include "server/accounting/DebtorProcedures.h"

namespace testsupport {
namespace {

// Books card settlement files and follows the amounts into the ledger, the monthly turnovers, the
// payments and the status of the file's records. SetUp stores a posting plan for point P1 and a
// file of three records; the tests change one or the other and call book. The plan gives the
// accounts for a point and record kind, and the booking marks the records 1, or 0 again when it is
// taken back. Booking a file twice must leave the same amounts as booking it once, so most checks
// compare the state after a repeated call.
class CardBookingTest : public DebtorsTest {
protected:
    void SetUp() override {
        DebtorsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the inserts would run on a half-prepared database.
        if (HasFatalFailure()) return;
        insert(QStringLiteral("DOK_KASY"),
               {{QStringLiteral("SYMBOL"), "WB"}, {QStringLiteral("WZOR"), "WB[LICZ3]"}});
        // For TR records the credit account takes the receipts and the debit account the
        // commission; the DK row holds both sides of the sale.
        plan("P1", "TR", "402-01", "131-01");
        plan("P1", "DK", "131-02", "730-01");
        // The file agrees with itself: receipts of 1000 + 500 match the 1500 of sales, and the
        // commission comes to 15 + 7.50 = 22.50.
        record("F.TXT", "TR", "P1", "D1", "", "1000.00", "15.00");
        record("F.TXT", "TR", "P1", "D2", "", "500.00", "7.50");
        record("F.TXT", "DK", "P1", "", "Z1", "1500.00", "0");
    }
    // The street ends up in the text of the ledger lines, as in "KARTA:Długa 1".
    void plan(const char* point, const char* kind, const char* debit, const char* credit) {
        insert(QStringLiteral("POLCARD_PUNKTY"), {{QStringLiteral("NR_PUNKTU"), point},
                                                  {QStringLiteral("TYP_REK"), kind},
                                                  {QStringLiteral("KONTO_WN"), debit},
                                                  {QStringLiteral("KONTO_MA"), credit},
                                                  {QStringLiteral("ULICA"), "Długa 1"}});
    }
    // Records start with status 0, not yet booked. Amounts are passed as text and converted by
    // dec, which spares them a detour through floating point in the test.
    void record(const char* file, const char* kind, const char* point, const char* document,
                const char* collective, const char* turnover, const char* commission) {
        insert(QStringLiteral("TEMP_POLCARD"), {{QStringLiteral("PLIK"), file},
                                                {QStringLiteral("TYP_REK"), kind},
                                                {QStringLiteral("NR_PUNKTU"), point},
                                                {QStringLiteral("DATA"), d(3, 10)},
                                                {QStringLiteral("NR_DOK"), document},
                                                {QStringLiteral("NR_ZBIORCZY"), collective},
                                                {QStringLiteral("OBROT"), dec(turnover)},
                                                {QStringLiteral("PROWIZJA"), dec(commission)},
                                                {QStringLiteral("STATUS"), 0}});
    }
    // Registers 3 and 4 are the bank register and the additional one. With takeBack 1 the file is
    // booked, replacing an earlier booking of it; with 2 the earlier booking is removed and
    // nothing new is written.
    void book(const char* file, int takeBack) {
        call(QStringLiteral("EXECUTE PROCEDURE P_KSIEGUJ_POLCARD%1(:P, :F, 3, 4, 'WB 1', '', 'S 1', :D, :K)")
                 .arg(year()),
             {{QStringLiteral("P"), period(3)},
              {QStringLiteral("F"), QString::fromLatin1(file)},
              {QStringLiteral("D"), d(3, 12)},
              {QStringLiteral("K"), takeBack}});
    }
    QStringList ledger() {
        return table(QStringLiteral("SELECT * FROM FK_%1").arg(year()),
                     {"REJ", "LP_REJ", "NR_DOWODU", "NR_DOK", "KONTO", "KWOTA_WN", "KWOTA_MA", "NUMFAK",
                      "NUMPOFAK", "TRESC", "KOMPUTER"});
    }
    QStringList turnover() {
        return table(QStringLiteral("SELECT * FROM FKMIES%1").arg(year()), {"KONTO", "KWOTA_WN", "KWOTA_MA"});
    }
    QStringList statuses() { return table(QStringLiteral("SELECT * FROM TEMP_POLCARD"), {"PLIK", "STATUS"}); }
};

TEST_F(CardBookingTest, FileBookedOnceAndAgain) {
    book("F.TXT", 1);
    // Receipts get one line per record, while the commissions are summed into one line without
    // point or document. Line numbers start at 1 again in register 4.
    EXPECT_EQ(ledger(), (QStringList{"3|1|WB 1|WB001/3|131-01|0.00|1000.00|P1|D1|KARTA:Długa 1|447",
                                     "3|2|WB 1|WB002/3|131-01|0.00|500.00|P1|D2|KARTA:Długa 1|447",
                                     "3|3|WB 1|WB003/3|402-01|22.50|0.00|||PROWIZJA|447",
                                     "4|1|S 1|Z1|131-02|1500.00|0.00|P1||SPRZEDAZ:Długa 1|447",
                                     "4|2|S 1|Z1|730-01|0.00|1500.00|P1||SPRZEDAZ:Długa 1|447"}));
    const QStringList once = turnover();
    // The turnover is kept per account, so the two receipts appear as one sum: 1000 + 500 = 1500
    // on 131-01.
    EXPECT_EQ(once, (QStringList{"131-01|0.00|1500.00", "131-02|1500.00|0.00", "402-01|22.50|0.00",
                                 "730-01|0.00|1500.00"}));
    EXPECT_EQ(statuses(), (QStringList{"F.TXT|1", "F.TXT|1", "F.TXT|1"}));
    // Booked again: one set of lines and one turnover; the documents take new numbers.
    book("F.TXT", 1);
    // Five lines and not ten show that the first booking's lines were removed.
    EXPECT_EQ(ledger().size(), 5);
    EXPECT_EQ(turnover(), once);
    // The first booking used WB001 to WB003 and the second WB004 to WB006: numbers are not given
    // back. MAX compares text here, which works because the counter is padded to three digits.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(NR_DOK) FROM FK_%1 WHERE REJ = 3").arg(year())).toString(),
              QStringLiteral("WB006/3"));
    // Taken back: nothing left, the records free again.
    book("F.TXT", 2);
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(statuses(), (QStringList{"F.TXT|0", "F.TXT|0", "F.TXT|0"}));
}

TEST_F(CardBookingTest, CommissionPaysTheAcquirersInvoiceOnce) {
    // Supplier accounts 21X-<code>: the commission account names the acquirer.
    for (const auto& [name, value] :
         {std::pair{"KONTODOSTAWCY", "21X-?????"}, std::pair{"KONTOSYNTDOSTAWCY", "21X"}})
        insert(QStringLiteral("PARAMETRY"), {{QStringLiteral("LOKALIZACJA"), "GLOBAL"},
                                             {QStringLiteral("SEKCJA"), "FK"},
                                             {QStringLiteral("NAZWA"), name},
                                             {QStringLiteral("PSTRING"), value}});
    // From its fifth character on, the account 210-00077 set below reads 00077, which is the
    // contractor code 77 inserted next.
    fkSetting(QStringLiteral("ODKTOREGOZNAKUKOD"), 5);
    insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), 77}, {QStringLiteral("NAZWA"), "AGENT KART"}});
    exec(QStringLiteral("UPDATE POLCARD_PUNKTY SET KONTO_WN = '210-00077' WHERE TYP_REK = 'TR'"));
    // A lambda, so that the payments are read afresh at each check.
    const auto payments = [this] {
        return table(QStringLiteral("SELECT * FROM ZAPLATY"),
                     {"KOD", "NUMFAK", "WARTOSC", "ZAPLATA", "FANO", "KOMP_ZAPL"});
    };
    // Without the acquirer's invoice the commission is a payment on account.
    book("F.TXT", 1);
    // The commission of 15 + 7.50 is paid to contractor 77 under the statement's number, with a
    // value of 0 as there is no invoice to set it against.
    EXPECT_EQ(payments(), QStringList{"77|WB 1|0.00|22.50|5|447"});
    book("F.TXT", 1);
    // Unchanged after the second booking: the payment is replaced and not doubled to 45.00.
    EXPECT_EQ(payments(), QStringList{"77|WB 1|0.00|22.50|5|447"});
    book("F.TXT", 2);
    EXPECT_TRUE(payments().isEmpty());
    // With it, the commission pays it; booking again pays it once.
    item(77, 1, QStringLiteral("WB 1"), d(3, 12), "22.50", "0", {{QStringLiteral("FANO"), 0}});
    book("F.TXT", 1);
    book("F.TXT", 1);
    // The amount goes into the invoice's own row, with no separate payment beside it, and two
    // bookings still pay 22.50 once.
    EXPECT_EQ(payments(), QStringList{"77|WB 1|22.50|22.50|0|447"});
    book("F.TXT", 2);
    // The invoice was there before the booking, so taking back clears the amount paid and keeps
    // the row, unlike the payment on account above, which vanishes.
    EXPECT_EQ(payments(), QStringList{"77|WB 1|22.50|0.00|0|447"});
}

TEST_F(CardBookingTest, PlanRowWithoutAccountSkipsItsLine) {
    exec(QStringLiteral("UPDATE POLCARD_PUNKTY SET KONTO_WN = '' WHERE TYP_REK = 'DK'"));
    book("F.TXT", 1);
    // The debit line is left out and takes no number, so the credit line comes first with LP 1.
    // The file is still booked.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM FK_%1 WHERE REJ = 4").arg(year()),
                    {"LP_REJ", "KONTO", "KWOTA_MA"}),
              QStringList{"1|730-01|1500.00"});
}

TEST_F(CardBookingTest, PointWithoutPlanRowIsRefused) {
    // The first record could be booked by itself; the second names a point that no plan row
    // covers. Having both shows whether the refusal holds for the whole file.
    record("G.TXT", "TR", "P1", "D7", "", "80.00", "1.00");
    record("G.TXT", "TR", "P9", "D8", "", "90.00", "1.00");
    try {
        // Reaching the next line means no error came, and FAIL reports that.
        book("G.TXT", 1);
        FAIL() << "booked a point without a plan row";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Punkt P9 nie ma w planie księgowania pozycji TR")))
            << e.text().toStdString();
    }
    // Nothing may remain from the P1 record either: no ledger line, no turnover, no document
    // number used, and both statuses still 0, so the file can be booked later.
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_TRUE(turnover().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LICZNIKDOK")).toInt(), 0);
    EXPECT_EQ(
        table(QStringLiteral("SELECT * FROM TEMP_POLCARD WHERE PLIK = 'G.TXT'"), {"NR_PUNKTU", "STATUS"}),
        (QStringList{"P1|0", "P9|0"}));
}

TEST_F(CardBookingTest, BlikFileNetTransfersSkipAPointWithoutCreditAccount) {
    // The option is switched on before the two procedure texts are built and created for the year.
    core::setProfileOption(QStringLiteral("UsesPolcardBlikImport"), true);
    recreate(server::debtors::P_KS_POLCARD_DEM(QString::number(year())));
    recreate(server::debtors::P_KSIEGUJ_POLCARD_DEM(QString::number(year())));
    plan("P1", "NETTO", "", "131-01");
    plan("P2", "NETTO", "", "");
    record("B.CSV", "MT", "P1", "B1", "", "120.00", "0");
    record("B.CSV", "MT", "P2", "B2", "", "80.00", "0");
    // WB/7 is handed in as the document number and must appear unchanged in the ledger line below.
    call(QStringLiteral(
             "EXECUTE PROCEDURE P_KS_POLCARD_DEM%1(:P, 'B.CSV', 3, 4, 'WB 1', 'WB/7', 'S 1', :D, 1, 1)")
             .arg(year()),
         {{QStringLiteral("P"), period(3)}, {QStringLiteral("D"), d(3, 12)}});
    // The number chosen by the user: no counter advances.
    EXPECT_EQ(ledger(), QStringList{"3|1|WB 1|WB/7|131-01|0.00|120.00|P1|B1|KARTA:Długa 1|447"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LICZNIKDOK")).toInt(), 0);
    // P2 produced no ledger line for its 80.00, yet its record is marked as booked along with that
    // of P1, so it doesn't stay open.
    EXPECT_EQ(
        table(QStringLiteral("SELECT * FROM TEMP_POLCARD WHERE PLIK = 'B.CSV'"), {"NR_PUNKTU", "STATUS"}),
        (QStringList{"P1|1", "P2|1"}));
}

} // namespace
} // namespace testsupport
