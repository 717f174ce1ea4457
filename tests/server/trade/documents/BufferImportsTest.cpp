// Invoices of the XML and KSeF buffers made into documents, and two
// workstations taking positions in one register at once.
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/detail/SaveRoutines.h"
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/TradeDocumentTexts.h"
#include "tests/server/trade/TradeTest.h"

#include <atomic>
#include <chrono>
#include <thread>

using tradetest::TradeTest;

namespace {

// Fills the buffer tables FA_XML and FA_KSEF, runs the import procedures on the server and
// compares the registers, stock lines, payment items and ledger rows they leave. The fixture seeds
// registers and contractors, writes buffer rows with xml() and ksef(), and reads results back as
// joined text. Rows must be in the buffer before an import names their invoice or package. Steps
// within a test build on one another, so moving one changes the positions and counts expected
// later. RegisterRace adds a second connection on its own thread, so that two writers compete for
// one register.
class BufferImports : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // inserts would run on a database that was not set up.
        if (HasFatalFailure()) return;
        // Contractor 100 is a plain buyer whose JAKPLACI 3 and TRASA 4 come back in the payment
        // item, 200 points to payer 15, and 300 has VAT 3. Only A1 gets an item card; B1, N1 and
        // K2 stay unknown.
        for (const QString& sql : {
                 QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (5, 'Sprzedaż', 'SV')"),
                 QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (6, 'Zakupy', 'ZV')"),
                 QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (3, 'Kasa', 'K')"),
                 QStringLiteral(
                     "INSERT INTO KARTOD (KOD, NAZWA, PLATNIK, TRASA, NRCENY, JAKPLACI, STATUS_UE, VAT) "
                     "VALUES (100, 'Odbiorca', 0, 4, '2', 3, 0, 1)"),
                 QStringLiteral(
                     "INSERT INTO KARTOD (KOD, NAZWA, PLATNIK, VAT) VALUES (200, 'Oddział', 15, NULL)"),
                 QStringLiteral(
                     "INSERT INTO KARTOD (KOD, NAZWA, PLATNIK, VAT) VALUES (15, 'Centrala', 0, 1)"),
                 QStringLiteral(
                     "INSERT INTO KARTOD (KOD, NAZWA, PLATNIK, VAT) VALUES (300, 'Paragonowy', 0, 3)"),
                 QStringLiteral("INSERT INTO KARTAS") + year() +
                     QStringLiteral(
                         " (ASORT, NAZWA, JM, GRUPA, TYPASORT) VALUES ('A1', 'Znany', 'kg', 'G1', 2)"),
             })
            exec(sql);
    }
    QString period() const { return year() + QStringLiteral(".03"); }
    // The quotes are part of the result, so the SQL templates place these dates without quotes of
    // their own.
    QString march(int d) const {
        return QStringLiteral("'%1-03-%2'").arg(year()).arg(d, 2, 10, QLatin1Char('0'));
    }
    // A buffer row: invoice, contractor, item, price, quantity, rate, VAT code; the rest fixed.
    void xml(const QString& invoice, int kod, const QString& item, const QString& price,
             const QString& quantity, int line, int reg = 0, int paymentDays = 14) {
        // Each arg() fills the lowest markers left, so the calls must keep this order, from kod as
        // %1 to the line number as %11, which goes into both BYLO and LP. TERM_ZAPL stays at 19
        // March whatever paymentDays is; only TZ_DNI changes.
        exec(QStringLiteral(
                 "INSERT INTO FA_XML (KLUCZ, KOD, NUMFAK, DATA_FAKTURY, DATA_DWP, TERM_ZAPL, TZ_DNI, "
                 "NR_ZAMOW, "
                 "ASORT, JM, NAZWA, PKWIU, REJ, CENA, ILOSC, STAWKA_VAT, KOD_VAT, NUMPOFAK, FANO, BYLO, LP, "
                 "DOSTAWA) VALUES (0, %1, '%2', %3, %4, %5, %6, 'ZAM/1', '%7', 'op', 'Nowy %7', "
                 "'10.11.12.0-PKWIU', %8, %9, %10, 23, '23', '', 0, %11, %11, 'dostawa 1')")
                 .arg(kod)
                 .arg(invoice, march(5), march(6), march(19))
                 .arg(paymentDays)
                 .arg(item)
                 .arg(reg)
                 .arg(price, quantity)
                 .arg(line));
    }
    // Calls with the same package build one invoice, as number and DOKID come from it: 77 gives
    // K/77 and KSEF-77. The VAT rate is fixed at 8 %.
    void ksef(int package, const QString& item, const QString& price, const QString& quantity, int line,
              int fano = 0) {
        exec(
            QStringLiteral(
                "INSERT INTO FA_KSEF (KLUCZ, PACZKA, KOD, NUMFAK, DATA_FAKTURY, DATA_DWP, TERM_ZAPL, TZ_DNI, "
                "ASORT, JM, NAZWA, PKWIU, CENA, ILOSC, STAWKA_VAT, KOD_VAT, NUMPOFAK, FANO, BYLO, LP, DOKID) "
                "VALUES (0, %1, 100, 'K/%1', %2, %2, %3, 14, '%4', 'szt', 'Nowy %4', '', %5, %6, 8, '08', "
                "'', %7, %8, %8, 'KSEF-%1')")
                .arg(package)
                .arg(march(5), march(19), item, price, quantity)
                .arg(fano)
                .arg(line));
    }
    // The block turns the two values the procedure returns into a row, read as N|I. The '200'
    // among the arguments is the account that the cash invoice test finds in KONTO. With reg 0 the
    // register comes from the buffer line.
    QStringList importXml(int reg, const QString& invoice) {
        return rows(QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER, I INTEGER) AS BEGIN EXECUTE PROCEDURE "
                                   "P_CREATEFAXML") +
                    year() + QStringLiteral(" ('") + period() +
                    QStringLiteral("', %1, 'M1', 'K1', '200', '%2') RETURNING_VALUES :N, :I; SUSPEND; END")
                        .arg(reg)
                        .arg(invoice));
    }
    // Leaves the commit to the caller, so a test can keep the transaction open and with it the
    // hold on register 6.
    void importKsef(fb::Database& db, fb::Transaction& tr, int package) {
        fb::execute(db, tr,
                    QStringLiteral("EXECUTE PROCEDURE P_CREATEFAKSEF") + year() +
                        QStringLiteral(" (:PROKMC, 6, 'M1', 'K1', :PACZKA)"),
                    {{QStringLiteral("PROKMC"), period()}, {QStringLiteral("PACZKA"), package}});
    }
    void importKsef(int package) {
        fb::Database& db = dm().IBDatabaseZORV();
        fb::Transaction tr(db);
        importKsef(db, tr, package);
        tr.commit();
    }
    // A1:441:2:0:1:50.00:G1 is one stock line. In SQL a null operand makes the whole concatenation
    // null, hence the COALESCE on the group; an item without a group shows as a trailing colon.
    QString lines(const QString& invoice) {
        return rows(
                   QStringLiteral(
                       "SELECT TRIM(ASORT) || ':' || KOMPUTER || ':' || ROBR || ':' || TYPM || ':' || RF || "
                       "':' "
                       "|| CAST(WARTOSC AS NUMERIC(15,2)) || ':' || COALESCE(TRIM(GRUPA_AS), '') FROM MAGA") +
                   year() + QStringLiteral(" WHERE NUMFAK = '") + invoice +
                   QStringLiteral("' ORDER BY KLUCZ"))
            .join(u' ');
    }
    QString count(const QString& sql) { return rows(QStringLiteral("SELECT COUNT(*) FROM ") + sql).value(0); }
};

// The steps share one database state: FZ/1 is sold, then bought, then removed by the import into
// register 0, which leaves position 1 to FZ/3 and position 2 to the KSeF package.
TEST_F(BufferImports, XmlAndKsefInvoicesBecomeDocuments) {
    const QString y = year();
    // FZ/1: a known item, an item bought and returned at one price, an unknown item.
    xml(QStringLiteral("FZ/1"), 100, QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("5"), 1);
    // B1 cancels out, 2 x 5 against 2 x -5, so neither row may reach the stock lines; 50.00 for A1
    // and 100.00 for N1 remain.
    xml(QStringLiteral("FZ/1"), 100, QStringLiteral("B1"), QStringLiteral("2"), QStringLiteral("5"), 2);
    xml(QStringLiteral("FZ/1"), 100, QStringLiteral("B1"), QStringLiteral("2"), QStringLiteral("-5"), 3);
    xml(QStringLiteral("FZ/1"), 100, QStringLiteral("N1"), QStringLiteral("100"), QStringLiteral("1"), 4);
    xml(QStringLiteral("FZ/2"), 200, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), 1);
    xml(QStringLiteral("PA/1"), 300, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), 1);
    // FZ/3 goes to the line's own register 6 when the whole buffer is imported again.
    xml(QStringLiteral("FZ/3"), 100, QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("1"), 1, 6);

    // The casts fix two decimals so that amounts compare as text. For FZ/1 the net is 150.00, the
    // tax 23 % of it = 34.50 and the gross 184.50.
    const QString header = QStringLiteral("SELECT REJ, LP_REJ, KOD, ROBR, KOMPUTER, FV, RF, CAST(WARTOSC AS "
                                          "NUMERIC(15,2)), CAST(NETTO AS NUMERIC(15,2)), "
                                          "CAST(PODATEK AS NUMERIC(15,2)), CAST(WAR_23 AS NUMERIC(15,2)), "
                                          "CAST(VAT_23 AS NUMERIC(15,2)), NR_DOK FROM ");

    // Sales: register 5 holds "S".
    EXPECT_EQ(importXml(5, QStringLiteral("FZ/1")).value(0).section(u'|', 1), QStringLiteral("2"));
    EXPECT_EQ(lines(QStringLiteral("FZ/1")), QStringLiteral("A1:441:2:0:1:50.00:G1 N1:441:2:0:1:100.00:"));
    EXPECT_EQ(rows(header + QStringLiteral("REJSPRZ WHERE NUMFAK = 'FZ/1'")),
              QStringList{QStringLiteral("5|1|100|2|441|1|1|184.50|150.00|34.50|150.00|34.50|ZAM/1")});
    // The unknown item is entered with the buffer's values and no group.
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT NAZWA, JM, TYPASORT, STAWKA_VAT, KOD_VAT, PKWIU, COALESCE(GRUPA, '') FROM KARTAS") +
             y + QStringLiteral(" WHERE ASORT = 'N1'")),
        QStringList{QStringLiteral("Nowy N1|op|0|23.00|23|10.11.12.0-PKWI|")});
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT RO, KOD, REJ, CAST(WARTOSC AS NUMERIC(15,2)), KOMPUTER FROM HISTFA WHERE NUMFAK = "
                  "'FZ/1'")),
              QStringList{QStringLiteral("FS|100|5|184.50|441")});
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT KOD, KOD2, REJ, ROBR, CAST(WARTOSC AS NUMERIC(15,2)), CAST(ZAPLATA AS "
                  "NUMERIC(15,2)), NR_KASY, KOMPUTER, JAKPLACI, FV, TRASA FROM ZAPLATY WHERE NUMFAK = "
                  "'FZ/1'")),
              QStringList{QStringLiteral("100|0|5|2|184.50|0.00|0|441|3|1|4")});

    // A buyer with a payer: the item is the payer's.
    importXml(5, QStringLiteral("FZ/2"));
    // Contractor 200 has PLATNIK 15, so KOD holds 15 and the buyer is kept in KOD2; without a
    // payer, as for FZ/1, KOD2 is 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, KOD2 FROM ZAPLATY WHERE NUMFAK = 'FZ/2'")),
              QStringList{QStringLiteral("15|200")});
    // A contractor whose kind is 3 gets a receipt.
    importXml(5, QStringLiteral("PA/1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ROBR, RF, FV FROM REJSPRZ WHERE NUMFAK = 'PA/1'")),
              QStringList{QStringLiteral("8|8|3")});

    // Purchase: any other register; a line already present is not written again.
    importXml(6, QStringLiteral("FZ/1"));
    // The header carries the full 184.50 although no stock line is written with it, so its totals
    // do not depend on which lines were new.
    EXPECT_EQ(rows(header + QStringLiteral("REJZAK WHERE NUMFAK = 'FZ/1'")),
              QStringList{QStringLiteral("6|1|100|1|442|1|0|184.50|150.00|34.50|150.00|34.50|ZAM/1")});
    EXPECT_EQ(count(QStringLiteral("MAGA") + y + QStringLiteral(" WHERE NUMFAK = 'FZ/1' AND KOMPUTER = 442")),
              QStringLiteral("0"))
        << "the sales lines of the same number, item and line count as present";
    importXml(6, QStringLiteral("FZ/3"));
    EXPECT_EQ(lines(QStringLiteral("FZ/3")), QStringLiteral("A1:442:1:0:0:3.00:G1"));

    // Register 0: the earlier purchase documents of every buffered invoice go
    // first; the invoice comes in again with its line's register and moves stock.
    importXml(0, QStringLiteral("FZ/3"));
    // Position 1 belonged to FZ/1 and is free after the deletion: numbering goes by what the
    // register still holds.
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ, LP_REJ FROM REJZAK WHERE KOMPUTER = 442 ORDER BY NUMFAK")),
              QStringList{QStringLiteral("6|1")})
        << "FZ/1 and the first FZ/3 are gone, the new FZ/3 is the register's only one";
    EXPECT_EQ(lines(QStringLiteral("FZ/3")), QStringLiteral("A1:442:1:1:0:3.00:G1"));

    // An invoice not in the buffer writes nothing.
    EXPECT_EQ(importXml(5, QStringLiteral("NIEMA")), QStringList{QStringLiteral("0|0")});
    // The null test catches a header written from an empty selection, which would have no number
    // to search for.
    EXPECT_EQ(count(QStringLiteral("REJSPRZ WHERE NUMFAK = 'NIEMA' OR NUMFAK IS NULL")), QStringLiteral("0"));

    // KSeF: purchase lines carrying the package; a FANO 2 line marks the document.
    ksef(77, QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("2"), 1);
    // Net is 20.00 + 5.00 = 25.00, tax at 8 % 2.00, gross 27.00. FANO 2 gives RF 2 to its own line
    // and to the header, while A1 with FANO 0 has RF 1.
    ksef(77, QStringLiteral("K2"), QStringLiteral("5"), QStringLiteral("1"), 2, 2);
    importKsef(77);
    const QString ksefHeader = QStringLiteral(
        "SELECT REJ, LP_REJ, ROBR, RF, FV, KOMPUTER, PEF_ID, PEF_PACZKA, CAST(WARTOSC AS NUMERIC(15,2)), "
        "CAST(VAT_08 AS NUMERIC(15,2)) FROM REJZAK WHERE PEF_PACZKA = 77");
    const QStringList oneHeader{QStringLiteral("6|2|1|2|1|442|KSEF-77|77|27.00|2.00")};
    EXPECT_EQ(rows(ksefHeader), oneHeader);
    EXPECT_EQ(lines(QStringLiteral("K/77")), QStringLiteral("A1:442:1:1:1:20.00:G1 K2:442:1:1:2:5.00:"));

    // Made again, the package leaves one document.
    importKsef(77);
    EXPECT_EQ(rows(ksefHeader), oneHeader);
    EXPECT_EQ(count(QStringLiteral("HISTFA WHERE NUMFAK = 'K/77'")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("ZAPLATY WHERE NUMFAK = 'K/77'")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("MAGA") + y + QStringLiteral(" WHERE PEF_PACZKA = 77")),
              QStringLiteral("2"));

    // Once its item is paid the package is refused and nothing changes.
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA = 5 WHERE NUMFAK = 'K/77'"));
    // NR_PACZKI tells a header left alone from one deleted and made again under a new number,
    // which a count of one would not.
    const QString before =
        rows(QStringLiteral("SELECT NR_PACZKI FROM REJZAK WHERE PEF_PACZKA = 77")).join(u',');
    try {
        importKsef(77);
        ADD_FAILURE() << "a paid package was made again";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Niepoprawne dane!"))) << e.what();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI FROM REJZAK WHERE PEF_PACZKA = 77")).join(u','), before);
    EXPECT_EQ(count(QStringLiteral("MAGA") + y + QStringLiteral(" WHERE PEF_PACZKA = 77")),
              QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("HISTFA WHERE NUMFAK = 'K/77'")), QStringLiteral("1"));
}

// The two invoices differ only in number, with the same amount, contractor and 0 payment days;
// LD042/1 is the one booked as paid, and importing it twice must not book it twice.
TEST_F(BufferImports, CashInvoiceIsPaidAndCreditedOnce) {
    // The option is set before the procedure is built and submitted again, because importXml runs
    // whatever body the server already holds.
    core::setProfileOption(QStringLiteral("UsesXmlCashInvoiceBooking"), true);
    server::trade::Submit(dm(), server::trade::P_CREATEFAXML(server::trade::Context::forYear(year())));
    ASSERT_EQ(ui().messages(), QStringList());
    xml(QStringLiteral("LD042/1"), 100, QStringLiteral("A1"), QStringLiteral("100"), QStringLiteral("1"), 1,
        0, 0);
    xml(QStringLiteral("FV/2"), 100, QStringLiteral("A1"), QStringLiteral("100"), QStringLiteral("1"), 1, 0,
        0);
    importXml(5, QStringLiteral("LD042/1"));
    importXml(5, QStringLiteral("LD042/1"));
    importXml(5, QStringLiteral("FV/2"));
    const QString y = year();
    // 100 net and 23 % tax make 123.00. LD042/1 is paid in full on the invoice date, 5 March;
    // 0503/3 agrees with that day and with register 3, the one of type K. FV/2 stays open, with an
    // empty DOW_ZAPL and 30.12.1899 as its date.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT TRIM(NUMFAK), CAST(WARTOSC AS NUMERIC(15,2)), CAST(ZAPLATA AS NUMERIC(15,2)), "
            "DOW_ZAPL, DATA_ZAPL, NR_KASY, KOMPUTER FROM ZAPLATY ORDER BY KLUCZ")),
        (QStringList{QStringLiteral("LD042/1|123.00|123.00|0503/3|05.03.") + y + QStringLiteral("|3|442"),
                     QStringLiteral("FV/2|123.00|0.00||30.12.1899|0|441")}));
    // The query has no condition, so a single row shows both that the second import of LD042/1
    // posted nothing more and that FV/2 posted nothing.
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT ROKMC, REJ, LP_REJ, KONTO, CAST(KWOTA_WN AS NUMERIC(15,2)), CAST(KWOTA_MA AS "
                       "NUMERIC(15,2)), NR_DOWODU, TRIM(NUMFAK), SYMBOL_DOK, KOMPUTER FROM FK_") +
                   y),
              QStringList{period() + QStringLiteral("|3|1|200|0.00|123.00|0503/3|LD042/1|KP|442")});
    // Contractor 100 has JAKPLACI 3, so the 1 comes from the cash booking.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT JAKPLACI FROM REJSPRZ WHERE NUMFAK = 'LD042/1'")),
              QStringList{QStringLiteral("1")});
}

// While one workstation holds register 6 in its save, another makes a KSeF
// invoice into the same register and period: the procedure waits for the
// register's row and, once the first save is committed, takes the next
// position. A wait that ends in an update conflict is repeated by the caller.
class RegisterRace : public BufferImports {
protected:
    // Runs P_CREATEFAKSEF for package on a second connection while holder is
    // open, then commits holder: the run must still be waiting at that moment.
    void importWhileHeld(fb::Transaction& holder, int package) {
        auto second = secondConnection();
        // Both threads use these flags without a lock, hence atomic; failure can be a plain string
        // because it is read only after join().
        std::atomic<bool> started = false, done = false;
        std::string failure;
        // An exception leaving a thread function ends the program, so errors are kept as text in
        // failure and checked on the test's own thread.
        std::thread other([&] {
            try {
                for (int attempt = 0; attempt < 5; ++attempt) {
                    fb::Transaction tr(*second);
                    started = true;
                    try {
                        importKsef(*second, tr, package);
                        tr.commit();
                        done = true;
                        return;
                    } catch (const fb::Error& e) {
                        // Only a conflict over the counter is worth another try, in a new
                        // transaction; other errors go to the outer handler and fail the test.
                        if (!schema::IsCounterConflict(e)) throw;
                        tr.rollback();
                    }
                }
                failure = "no position after five tries";
            } catch (const std::exception& e) {
                failure = e.what();
            }
        });
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Gives the procedure time to reach the held row, as started only says that the
        // transaction is open. A run that did not wait should have set done by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // Has to stay a non-fatal check: returning here would skip the commit and the join, and
        // destroying a thread that is still joinable ends the program.
        EXPECT_FALSE(done) << "the second writer did not wait for the register";
        // Must come before join(), as the other thread waits for this commit.
        holder.commit();
        other.join();
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(done);
    }
    QStringList positions() {
        return rows(QStringLiteral("SELECT NUMFAK, LP_REJ FROM REJZAK WHERE REJ = 6 ORDER BY LP_REJ"));
    }
};

TEST_F(RegisterRace, WritersOfOneRegisterNeverShareAPosition) {
    ksef(78, QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("1"), 1);
    ksef(79, QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("1"), 1);
    ksef(80, QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("1"), 1);
    fb::Database& db = dm().IBDatabaseZORV();

    // Against the writer's position routine.
    fb::Transaction save(db);
    // Register 6 is empty, so the answer is 1. It is taken inside save, and the commit of save in
    // importWhileHeld ends the hold.
    const int position = core::NextRegisterPosition(
        db, save, 6, core::RegisterFilePositions(QStringLiteral("REJZAK"), period(), 6));
    EXPECT_EQ(position, 1);
    fb::execute(db, save,
                QStringLiteral("INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, ROBR, NUMFAK) "
                               "VALUES (9001, :ROKMC, 6, :LP, 100, 1, 'R/1')"),
                {{QStringLiteral("ROKMC"), period()}, {QStringLiteral("LP"), position}});
    importWhileHeld(save, 78);
    EXPECT_EQ(positions(), (QStringList{QStringLiteral("R/1|1"), QStringLiteral("K/78|2")}));

    // Against a second run of the procedure.
    fb::Transaction run(db);
    // Position 3 is taken but not committed, so the other connection cannot see it; package 80 has
    // to wait and then gets 4.
    importKsef(db, run, 79);
    importWhileHeld(run, 80);
    EXPECT_EQ(positions(), (QStringList{QStringLiteral("R/1|1"), QStringLiteral("K/78|2"),
                                        QStringLiteral("K/79|3"), QStringLiteral("K/80|4")}));
}

} // namespace
