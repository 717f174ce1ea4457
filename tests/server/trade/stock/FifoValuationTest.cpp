// The FIFO valuation of a warehouse's month: the layers it leaves for a
// workstation, the purchase values it writes onto the lines, the links of
// issues to layers and the card totals.
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "schema/procedures/BaseProcedures.h"
#include "schema/procedures/ObjectRegistry.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::StockTest;

namespace {

// An opening layer of warehouse M1 in March 2024: item, date, price, quantity, value.
#define OPEN(item, date, price, qty, value)                                                                  \
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, DATA, CENA, SP, WART_SP) VALUES ('2024.03', 2, "     \
    "'M1', '" item "', '" date "', " price ", " qty ", " value ")"
// The item's card of the month, with totals that show whether they were written.
#define CARD(item)                                                                                           \
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY, WART_PRZ, WART_ROZCH) "     \
    "VALUES ('2024.03', 1, 'M1', '" item "', 0, 99, 99, 99, 99)"
// A line of M1 in March 2024 of contractor 5, known by its number (the key is
// drawn by the table): number, direction, item, date, quantity, net price.
#define LINE(key, robr, item, date, qty, price)                                                              \
    "INSERT INTO MAGA2024 (NUMFAK, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, DATA_DWP, ILOSC, CENA_NETTO, CENA, "   \
    "WARTOSC, TYPS, KOD, FANO, WART_ZAK, CENA_ZAKUPU) VALUES ('" key "', '2024.03', 1, " robr                \
    ", 'M1', '" item "', '" date "', " qty ", " price ", " price ", " qty " * " price ", 1, 5, 0, 0, 0)"
// The update finds its row by NUMFAK, so it has to follow the LINE of the same key in a setup
// list; before it, no row matches and nothing changes. It is the way to give a line what LINE
// fixes or leaves out, such as FANO, MAGAZYN, PARTIA or NR_PACZKI.
#define SET(key, assignments) "UPDATE MAGA2024 SET " assignments " WHERE NUMFAK = '" key "'"
// A link of line key to a layer: date, quantity, price, value.
#define LINK(key, date, qty, price, value)                                                                   \
    "INSERT INTO FIFORMAGA (KLUCZMAGA, ASORT, DATA, ILOSC, CENA, WART_ZAK) SELECT KLUCZ, ASORT, '" date      \
    "', " qty ", " price ", " value " FROM MAGA2024 WHERE NUMFAK = '" key "'"

// March up to its last day for workstation 7: TOINW, KASUJ, mode.
#define VALUE(last, toinw)                                                                                   \
    "EXECUTE PROCEDURE P_WYCFIFO1XM2024('2024.03', 'M1', 7, '" last "', " toinw ", 1, 1)"
// The valuation most cases run: warehouse M1, workstation 7, the whole month, TOINW 0, KASUJ 1 and
// mode 1. A case that needs an earlier last date or TOINW 1 uses VALUE itself, and the other modes
// go through MODE.
const char* const kMarch = VALUE("2024-03-31", "0");

// NUMFAK is text, so it is cast for sorting: as text "11" would come before "2". Every line in a
// case read by this query therefore needs a number as its key. The casts of the amounts fix the
// decimals, so that expected rows such as "1|15.00|3.0000" can be compared as plain strings.
const char* const kLines =
    "SELECT NUMFAK, CAST(WART_ZAK AS NUMERIC(12,2)), CAST(CENA_ZAKUPU AS NUMERIC(12,4)) "
    "FROM MAGA2024 ORDER BY CAST(NUMFAK AS INTEGER)";
// Sorted by key, so the expected rows also state the order in which the layers were made: opening
// layers first, then receipts and returned goods as the valuation reaches them. Only workstation 7
// is read; layers of another workstation would go unnoticed here.
const char* const kLayers =
    "SELECT ASORT, PARTIA, DATA, CAST(CENA AS NUMERIC(12,4)), CAST(ILOSC AS NUMERIC(12,3)), "
    "CAST(WARTOSC AS NUMERIC(12,2)) FROM TFIFOMAG WHERE KOMPUTER = 7 ORDER BY KLUCZYK";
// FIFORMAGA knows a line only by KLUCZ, which the table draws, so the join turns it back into the
// number the case gave the line. Links of one line follow in the order of their own key, which
// shows the order in which the layers were used.
const char* const kLinks =
    "SELECT M.NUMFAK, F.DATA, CAST(F.ILOSC AS NUMERIC(12,3)), CAST(F.CENA AS NUMERIC(12,4)), "
    "CAST(F.WART_ZAK AS NUMERIC(12,2)) FROM FIFORMAGA F JOIN MAGA2024 M ON M.KLUCZ = F.KLUCZMAGA "
    "ORDER BY CAST(M.NUMFAK AS INTEGER), F.KLUCZ";
// KAMA2024 holds both cards (TYPM 1) and opening layers (TYPM 2), hence the filter. CARD starts
// the totals at 99, so "99.000|99.000|99.00|99.00" means that the valuation did not write them,
// while zeros would mean it wrote totals of nothing.
const char* const kCards = "SELECT ASORT, CAST(PRZYCHODY AS NUMERIC(12,3)), CAST(ROZCHODY AS NUMERIC(12,3)), "
                           "CAST(WART_PRZ AS NUMERIC(12,2)), CAST(WART_ROZCH AS NUMERIC(12,2)) FROM KAMA2024 "
                           "WHERE TYPM = 1 ORDER BY ASORT";

// One query run after the calls of a case, with the exact rows it must return in that order.
struct Check {
    const char* query;
    // Each string is one row, its columns joined by "|", dates as day.month.year and null as
    // "<null>". An empty list demands that the query finds no row at all.
    QStringList expected;
};

// Unlike stocktest::Case, which the helper tests use with one query per case, this one carries a
// list of checks, because one valuation changes lines, links, layers and cards together. Only
// StockTest is brought in by a using declaration, so the two names do not clash.
struct Case {
    const char* what;
    std::vector<const char*> setup;
    // May be empty when the query of a check is itself the call, as with a procedure that returns
    // rows.
    std::vector<const char*> calls;
    std::vector<Check> checks;
};

// SetUp prepares what the valuation procedures lean on, makeValuation creates the procedures
// themselves, and run plays the cases one after another in the same database. Tests that need
// special options or their own tables skip run and do these steps by hand, so they also do without
// its clearing of the tables.
class FifoValuation : public StockTest {
protected:
    // Runs before each test. The order matters: the table, then the sequence, then the two
    // correction helpers, and the valuations only later in makeValuation.
    void SetUp() override {
        StockTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, not this one. Without the
        // return the steps below would run on a fixture that is only half set up and bury the
        // first failure under others.
        if (HasFatalFailure()) return;
        // Last year's correction helper reads the year before it too.
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        // Firebird looks up the tables of a procedure when the procedure is created. P_FIFOKOR for
        // 2023 reads MAGA2023 and MAGA2022, so the older table must exist before that helper is
        // submitted below.
        start.EnsureTable(dm(), QStringLiteral("MAGA2022"));
        // CREATE SEQUENCE fails if the name is taken, hence the check. One of the cases restarts
        // this sequence at 2000000000 to see the layer keys begin again at 1.
        if (!schema::GeneratorExists(dm(), QStringLiteral("GEN_FIFO")))
            exec(QStringLiteral("CREATE SEQUENCE GEN_FIFO"));
        // Both years are needed: a correction of an invoice from 2023 is priced from the lines of
        // that year. The year is part of the procedure name, so P_FIFOKOR2024 and P_FIFOKOR2023
        // stand side by side.
        server::trade::Submit(dm(), server::trade::P_FIFOKOR(year2024()));
        server::trade::Submit(
            dm(), server::trade::P_FIFOKOR(server::trade::Context::forYear(QStringLiteral("2023"))));
        // A procedure that cannot be created is reported as a message, so an empty list is the
        // sign that both helpers were made. As a fatal assertion in SetUp it also keeps the test
        // body from running.
        ASSERT_EQ(ui().messages(), QStringList());
    }

    // Creates the valuation procedures for 2024 from their generated text. The text is fixed once
    // submitted, so profile options have to be set before this call; changing one later has no
    // effect until the procedures are made again. It may be called repeatedly, as run does for
    // each case.
    void makeValuation() {
        const QString one = QStringLiteral("1");
        for (const QString& text :
             {server::trade::P_WYCFIFO1XM(year2024(), one), server::trade::P_WYCFIFO1ASXM(year2024(), one),
              server::trade::P_WYCENAFIFO1AS(year2024(), one), server::trade::P_WYCFIFO1DOK(year2024()),
              server::trade::P_WYCFIFO1M(year2024(), one), server::trade::P_STKAMA1(year2024())})
            server::trade::Submit(dm(), text);
    }

    // Plays each case from a known state: options cleared, procedures made anew, tables emptied,
    // then setup, calls and checks. This overload hides the run of StockTest that takes a function
    // and a table list, so a test of this class that wants that one has to name the base class.
    void run(const std::vector<Case>& cases) {
        for (const Case& k : cases) {
            // Overrides outlive the test that set them. InstallationVariants clears its own at its
            // end, but a fatal assertion there would leave them standing, and the procedures made
            // on the next line would then follow the wrong variant.
            core::clearProfileOverrides();
            makeValuation();
            // Fatal, because without the procedures the calls below could only add failures of
            // their own. It leaves run at once, so the remaining cases of the list are not played.
            ASSERT_EQ(ui().messages(), QStringList()) << k.what;
            // Cases share one database, so rows of the case before must go. A case that fills a
            // table not named here has to add it, or its rows reach the next case. GEN_FIFO is not
            // reset: layer keys go on rising from case to case, which is why checks use them for
            // sorting and compare their values only after a restart or for a key the setup gave.
            for (const char* t : {"MAGA2024", "MAGA2023", "KAMA2024", "KARTAS2024", "TFIFOMAG", "FIFORMAGA",
                                  "CENYZAKUPU", "CENYEWID", "KIERUNKI", "TSTANMAG1"})
                exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
            // Strictly in the order listed, since SET and LINK look up a line that an earlier LINE
            // must have inserted.
            for (const char* sql : k.setup)
                exec(QString::fromUtf8(sql));
            for (const char* sql : k.calls)
                exec(QString::fromUtf8(sql));
            // The checks run in order and may have effects: a query on a valuing procedure changes
            // the layers that the next check reads. A mismatch does not stop the case, so one run
            // shows all the differences, each with its query.
            for (const Check& c : k.checks)
                EXPECT_EQ(rows(QString::fromUtf8(c.query)), c.expected) << k.what << "\n" << c.query;
            // Catches a message raised during the case even when all the rows came out as
            // expected.
            EXPECT_EQ(ui().messages(), QStringList()) << k.what;
        }
    }
};

// Mode 1 of P_WYCFIFO1XM, the first in, first out valuation of a whole warehouse. For the shortage
// case: 5 are issued from a layer of 2 at 3, so 2 * 3 + 3 * 3 = 15.00 and a layer of -3 stays. The
// next issue of 1 takes that layer back (-3, -9.00) and puts 4 for 12.00 in its place, which nets
// to 3.00 for the line and leaves -4.
TEST_F(FifoValuation, MonthOfOneWarehouse) {
    // The returns case in numbers: the receipt holds 3 at 5. The first return of 2 comes back at
    // 5, so -10.00. The second finds 1 left at 5 and takes 1 from the opening layer at 2, so -7.00
    // or 3.5000 each. The third finds the receipt used up (WSK2 is 1) and gets 2. TEMP_ILOSC
    // counts what returns have claimed: 3 of the receipt and 2 of the opening layer, whose own
    // quantities stay as they were.
    const std::vector<Case> cases = {
        {"a month without movements keeps its opening layers, values filled in half a cent away from "
         "zero; card totals only for items with lines, whatever their date",
         {OPEN("A", "2024-02-01", "2", "5", "0"), OPEN("A", "2024-02-02", "3", "1", "7"),
          OPEN("A", "2024-02-03", "4", "0", "0"), OPEN("B", "2024-02-01", "0.005", "1", "0"),
          OPEN("B", "2024-02-02", "0.005", "-1", "0"), CARD("A"), CARD("B"),
          LINE("1", "1", "B", "2024-04-02", "3", "2")},
         {kMarch},
         {{kLayers,
           {"A|P|01.02.2024|2.0000|5.000|10.00", "A|P|02.02.2024|3.0000|1.000|7.00",
            "A|P|03.02.2024|4.0000|0.000|0.00", "B|P|01.02.2024|0.0050|1.000|0.01",
            "B|P|02.02.2024|0.0050|-1.000|-0.01"}},
          {kCards, {"A|99.000|99.000|99.00|99.00", "B|3.000|0.000|6.00|0.00"}}}},
        {"an issue beyond the layers is priced at the last layer's price, the rest left as a negative "
         "layer that the next issue meets and grows",
         {OPEN("A", "2024-02-01", "3", "2", "6"), CARD("A"), LINE("1", "2", "A", "2024-03-10", "5", "9"),
          LINE("2", "2", "A", "2024-03-20", "1", "9")},
         {kMarch},
         {{kLines, {"1|15.00|3.0000", "2|3.00|3.0000"}},
          {kLinks,
           {"1|01.02.2024|2.000|3.0000|6.00", "1|31.03.2024|3.000|3.0000|9.00",
            "2|31.03.2024|-3.000|3.0000|-9.00", "2|31.03.2024|4.000|3.0000|12.00"}},
          {kLayers,
           {"A|P|01.02.2024|3.0000|0.000|0.00", "A|PC3|31.03.2024|3.0000|0.000|0.00",
            "A|PC3|31.03.2024|3.0000|-4.000|-12.00"}},
          {kCards, {"A|0.000|6.000|0.00|18.00"}}}},
        {"an issue without any layer takes the last purchase price, else the card's purchase price",
         {"INSERT INTO CENYZAKUPU (ASORT, DATA, CENA) VALUES ('A', '2024-03-01', 2.5)",
          "INSERT INTO KARTAS2024 (ASORT, CENA_1) VALUES ('B', 4)",
          LINE("1", "2", "A", "2024-03-10", "2", "9"), LINE("2", "2", "B", "2024-03-10", "2", "9")},
         {kMarch},
         {{kLines, {"1|5.00|2.5000", "2|8.00|4.0000"}}}},
        {"a correction of last year's invoice is priced by last year's lines; one corrected in its own "
         "month by the receipt layers",
         {OPEN("A", "2024-02-01", "7", "10", "70"), LINE("1", "1", "A", "2024-03-01", "10", "4"),
          "INSERT INTO MAGA2023 (ROKMC, TYPS, TYPM, KOD, ASORT, NUMFAK, ILOSC, WART_ZAK) "
          "VALUES ('2023.12', 1, 1, 5, 'A', 'FS/9', 4, 10)",
          LINE("2", "2", "A", "2024-03-05", "-2", "9"),
          SET("2", "FANO = 2, NUMPOFAK = 'FS/9', DATA_FAKOR = '2023-12-10'"),
          LINE("3", "2", "A", "2024-03-06", "-1", "9"),
          SET("3", "FANO = 2, NUMPOFAK = 'FS/12', DATA_FAKOR = '2024-03-02'")},
         {kMarch},
         {{kLines, {"1|0.00|0.0000", "2|-5.00|2.5000", "3|-4.00|4.0000"}},
          {kLayers,
           {"A|P|01.02.2024|7.0000|10.000|70.00", "A|P|01.03.2024|4.0000|10.000|40.00",
            "A|P2|05.03.2024|2.5000|2.000|5.00", "A|P2|01.03.2024|4.0000|1.000|4.00"}}}},
        {"returns against one receipt layer take only what earlier returns left, a used-up layer is "
         "skipped; a return of 0.4 kg matches a layer of 0.4 kg",
         {OPEN("A", "2024-02-01", "2", "10", "20"), LINE("1", "1", "A", "2024-03-02", "3", "5"),
          LINE("11", "2", "A", "2024-03-05", "-2", "9"), LINE("12", "2", "A", "2024-03-06", "-2", "9"),
          LINE("13", "2", "A", "2024-03-07", "-1", "9"), LINE("2", "1", "B", "2024-03-03", "0.4", "10"),
          LINE("21", "2", "B", "2024-03-05", "-0.4", "9")},
         {kMarch},
         {{kLines,
           {"1|0.00|0.0000", "2|0.00|0.0000", "11|-10.00|5.0000", "12|-7.00|3.5000", "13|-2.00|2.0000",
            "21|-4.00|10.0000"}},
          {"SELECT ASORT, PARTIA, DATA, CAST(CENA AS NUMERIC(12,4)), CAST(ILOSC AS NUMERIC(12,3)), WSK2, "
           "CAST(TEMP_ILOSC AS NUMERIC(12,3)) FROM TFIFOMAG WHERE KOMPUTER = 7 ORDER BY KLUCZYK",
           {"A|P|01.02.2024|2.0000|10.000|0|2.000", "A|P|02.03.2024|5.0000|3.000|1|3.000",
            "B|P|03.03.2024|10.0000|0.400|0|0.400", "A|P2|02.03.2024|5.0000|2.000|2|0.000",
            "B|P2|03.03.2024|10.0000|0.400|2|0.000", "A|P2|02.03.2024|5.0000|1.000|2|0.000",
            "A|P2|01.02.2024|2.0000|1.000|2|0.000", "A|P2|01.02.2024|2.0000|1.000|2|0.000"}}}},
        {"a line after the last date keeps its value and links; a line of no quantity is worth 0 and "
         "keeps its price",
         {OPEN("A", "2024-02-01", "2", "10", "20"), LINE("1", "2", "A", "2024-03-25", "1", "9"),
          SET("1", "WART_ZAK = 77, CENA_ZAKUPU = 7.7"), LINK("1", "2024-02-01", "1", "77", "77"),
          LINE("2", "2", "A", "2024-03-10", "0", "9"), SET("2", "WART_ZAK = 5, CENA_ZAKUPU = 4.5")},
         {VALUE("2024-03-20", "0")},
         {{kLines, {"1|77.00|7.7000", "2|0.00|4.5000"}}, {kLinks, {"1|01.02.2024|1.000|77.0000|77.00"}}}},
        {"up to a stock count, its issue line on the last date loses its links and keeps its value",
         {OPEN("A", "2024-02-01", "2", "10", "20"), LINE("1", "2", "A", "2024-03-20", "3", "2"),
          SET("1", "FANO = 888, WART_ZAK = 6.5, CENA_ZAKUPU = 2"), LINK("1", "2024-02-01", "3", "2", "6")},
         {VALUE("2024-03-20", "1")},
         {{kLines, {"1|6.50|2.0000"}}, {kLinks, {}}, {kLayers, {"A|P|01.02.2024|2.0000|10.000|20.00"}}}},
        {"an internal issue of a warehouse that re-prices them takes the purchase value as its own",
         {"INSERT INTO KIERUNKI (KIERUNEK, WARTRWCZAK) VALUES ('M1', 1)",
          OPEN("A", "2024-02-01", "2", "10", "20"), LINE("1", "2", "A", "2024-03-20", "3", "9"),
          SET("1", "TYPS = 0, KOD = 0"), LINE("2", "2", "A", "2024-03-21", "1", "9")},
         {kMarch},
         {{"SELECT NUMFAK, CAST(WART_ZAK AS NUMERIC(12,2)), CAST(WARTOSC AS NUMERIC(12,2)), "
           "CAST(CENA_NETTO AS NUMERIC(12,4)) FROM MAGA2024 ORDER BY NUMFAK",
           {"1|6.00|6.00|2.0000", "2|2.00|9.00|9.0000"}}}},
        {"valued again after the opening price changed: the line takes the new value, a line of another "
         "item keeps its own",
         {OPEN("A", "2024-02-01", "3", "2", "6"), OPEN("B", "2024-02-01", "2", "2", "4"),
          LINE("1", "2", "A", "2024-03-10", "1", "9"), LINE("2", "2", "B", "2024-03-10", "1", "9")},
         {kMarch, "UPDATE KAMA2024 SET CENA = 5, WART_SP = 10 WHERE TYPM = 2 AND ASORT = 'A'", kMarch},
         {{kLines, {"1|5.00|5.0000", "2|2.00|2.0000"}},
          {kLinks, {"1|01.02.2024|1.000|5.0000|5.00", "2|01.02.2024|1.000|2.0000|2.00"}}}},
        {"past 2000000000 the layer keys start again from 1",
         {"ALTER SEQUENCE GEN_FIFO RESTART WITH 2000000000", OPEN("A", "2024-02-01", "2", "1", "2"),
          OPEN("A", "2024-02-02", "2", "1", "2"), OPEN("A", "2024-02-03", "2", "1", "2")},
         {kMarch},
         {{"SELECT KLUCZYK FROM TFIFOMAG ORDER BY KLUCZYK", {"1", "2", "3"}}}},
        {"two workstations keep their layers apart",
         {OPEN("A", "2024-02-01", "2", "1", "2")},
         {kMarch, "EXECUTE PROCEDURE P_WYCFIFO1XM2024('2024.03', 'M1', 8, '2024-03-31', 0, 1, 1)"},
         {{"SELECT KOMPUTER, COUNT(*) FROM TFIFOMAG GROUP BY KOMPUTER ORDER BY KOMPUTER", {"7|1", "8|1"}}}},
    };
    // The correction case in numbers: last year's FS/9 sold 4 for 10.00, that is 2.50 each, so the
    // return of 2 is worth -5.00 and makes a layer of 2 at 2.50. FS/12 is dated in March itself,
    // so its return of 1 takes the price 4 of the receipt of 1 March and its layer carries that
    // receipt's date.
    run(cases);
}

// The item's card of the month with its opening quantities in both units.
#define CARDSP(item, sp, sp2)                                                                                \
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, SP2, PRZYCHODY, ROZCHODY, WART_PRZ, "            \
    "WART_ROZCH) VALUES ('2024.03', 1, 'M1', '" item "', " sp ", " sp2 ", 99, 99, 99, 99)"
// An opening layer of one batch: item, batch, date, price, quantity, second-unit quantity.
#define BATCH(item, batch, date, price, qty, qty2)                                                           \
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, SP, SP2) VALUES ('2024.03', 2, " \
    "'M1', '" item "', '" batch "', '" date "', " price ", " qty ", " qty2 ")"
// A price holds from its date until the next one. With 1 from 1 February, 2.5 from 1 March and 9
// from 25 March, a valuation up to 20 March uses 2.5. An item without any price is valued at 0.
#define EVIDENCE(item, date, price)                                                                          \
    "INSERT INTO CENYEWID (ASORT, DATA, CENA) VALUES ('" item "', '" date "', " price ")"
// March up to the 20th for workstation 7 in a mode other than first in, first out.
#define MODE(pfifo) "EXECUTE PROCEDURE P_WYCFIFO1XM2024('2024.03', 'M1', 7, '2024-03-20', 0, 1, " pfifo ")"

// The modes that do not follow the layers: batches, and the evidence prices
// put into layers, onto the lines or onto a stock statement.
TEST_F(FifoValuation, BatchAndEvidenceModes) {
    // Sorted by item and batch instead of by key, as these modes sum up rows and the order of
    // creation says little. It gives a fixed order only while an item has one layer per batch,
    // which holds for the cases below.
    const char* const layers =
        "SELECT ASORT, PARTIA, DATA, CAST(CENA AS NUMERIC(12,4)), CAST(ILOSC AS NUMERIC(12,3)), "
        "CAST(ILOSC_WEJ AS NUMERIC(12,3)), CAST(ILOSC2 AS NUMERIC(12,3)), CAST(WARTOSC AS NUMERIC(12,2)), "
        "CAST(CENA2 AS NUMERIC(12,4)) FROM TFIFOMAG WHERE KOMPUTER = 7 ORDER BY ASORT, PARTIA";
    // The batch case in numbers: L1 is 3 + 1 = 4 at 2, so 8.00; L4 is 5 - 2 = 3 at 3, so 9.00, the
    // issue of 25 March being past the 20th; L5 and B's L3 cancel out and vanish. The card totals
    // do not stop at the 20th: issues are 2 + 1 + 1 = 4, the late one included, and receipts are 5
    // * 3 + 1 * 7 = 22.00.
    const std::vector<Case> cases = {
        {"batches: opening layers summed per batch, price and date, the month's lines per batch up to the "
         "last date, both signed by direction; batches that add up to nothing leave no layer; card totals "
         "written",
         {BATCH("A", "L1", "2024-02-01", "2", "3", "6"), BATCH("A", "L1", "2024-02-01", "2", "1", "2"),
          BATCH("A", "L2", "2024-02-05", "0.005", "-1", "NULL"),
          BATCH("B", "L3", "2024-02-01", "4", "2", "0"), BATCH("B", "L3", "2024-02-01", "4", "-2", "0"),
          CARD("A"), LINE("1", "1", "A", "2024-03-02", "5", "3"),
          SET("1", "PARTIA = 'L4', DATA_PART = '2024-03-02', CENA_ZAKUPU = 3, ILOSC2 = 10"),
          LINE("2", "2", "A", "2024-03-10", "2", "9"),
          SET("2", "PARTIA = 'L4', DATA_PART = '2024-03-02', CENA_ZAKUPU = 3, ILOSC2 = 4, WART_ZAK = 6"),
          LINE("3", "2", "A", "2024-03-25", "1", "9"),
          SET("3", "PARTIA = 'L4', DATA_PART = '2024-03-02', CENA_ZAKUPU = 3"),
          LINE("4", "1", "A", "2024-03-05", "1", "7"),
          SET("4", "PARTIA = 'L5', DATA_PART = '2024-03-05', CENA_ZAKUPU = 7"),
          LINE("5", "2", "A", "2024-03-06", "1", "9"),
          SET("5", "PARTIA = 'L5', DATA_PART = '2024-03-05', CENA_ZAKUPU = 7")},
         {MODE("2")},
         {{layers,
           {"A|L1|01.02.2024|2.0000|4.000|4.000|8.000|8.00|0.0000",
            "A|L2|05.02.2024|0.0050|-1.000|-1.000|0.000|-0.01|0.0000",
            "A|L4|02.03.2024|3.0000|3.000|3.000|6.000|9.00|0.0000"}},
          {kCards, {"A|6.000|4.000|22.00|6.00"}}}},
        {"evidence prices into layers: one layer per item on the last date, of the card's opening stock and "
         "the lines up to that date, at the latest evidence price not after it; the workstation's statement "
         "rows of the warehouse go, no card totals",
         {CARDSP("A", "5", "1"), CARDSP("B", "1", "0"), LINE("1", "1", "A", "2024-03-02", "3", "2"),
          SET("1", "ILOSC2 = 2"), LINE("2", "2", "A", "2024-03-10", "1", "9"),
          LINE("3", "1", "A", "2024-03-25", "50", "2"), LINE("4", "2", "C", "2024-03-05", "1", "9"),
          EVIDENCE("A", "2024-02-01", "1"), EVIDENCE("A", "2024-03-01", "2.5"),
          EVIDENCE("A", "2024-03-25", "9"), EVIDENCE("C", "2024-01-01", "0.005"),
          "INSERT INTO TSTANMAG1 (KOMPUTER, MAGAZYN, ASORT, TYP, KLUCZYK) VALUES (7, 'M1', 'Z', 2, 1)",
          "INSERT INTO TSTANMAG1 (KOMPUTER, MAGAZYN, ASORT, TYP, KLUCZYK) VALUES (7, 'M2', 'Z', 2, 1)",
          "INSERT INTO TSTANMAG1 (KOMPUTER, MAGAZYN, ASORT, TYP, KLUCZYK) VALUES (8, 'M1', 'Z', 2, 1)"},
         {MODE("3")},
         {{layers,
           {"A|P|20.03.2024|2.5000|7.000|7.000|3.000|17.50|0.0000",
            "B|P|20.03.2024|0.0000|1.000|1.000|0.000|0.00|0.0000",
            "C|P|20.03.2024|0.0050|-1.000|-1.000|0.000|-0.01|0.0000"}},
          {"SELECT KOMPUTER, MAGAZYN FROM TSTANMAG1 ORDER BY KOMPUTER, MAGAZYN", {"7|M2", "8|M1"}},
          {kCards, {"A|99.000|99.000|99.00|99.00", "B|99.000|99.000|99.00|99.00"}}}},
        {"evidence prices onto every line of an item with a card in the warehouse and month, whatever its "
         "date or direction; no layers, no card totals",
         {CARD("A"), CARD("B"), EVIDENCE("A", "2024-03-01", "2.5"), EVIDENCE("A", "2024-03-25", "9"),
          LINE("1", "1", "A", "2024-03-02", "3", "2"), LINE("2", "2", "A", "2024-03-10", "2", "9"),
          LINE("3", "2", "A", "2024-03-25", "1", "9"), LINE("4", "2", "B", "2024-03-10", "2", "9"),
          LINE("5", "2", "C", "2024-03-10", "1", "9"),
          SET("5", "WART_ZAK = 5, CENA_ZAKUPU = 5, CENA_EWID = 7"),
          LINE("6", "2", "A", "2024-03-10", "1", "9"),
          SET("6", "MAGAZYN = 'M2', WART_ZAK = 5, CENA_ZAKUPU = 5, CENA_EWID = 7")},
         {MODE("4")},
         {{"SELECT NUMFAK, CAST(WART_ZAK AS NUMERIC(12,2)), CAST(CENA_ZAKUPU AS NUMERIC(12,4)), "
           "CAST(CENA_EWID AS NUMERIC(12,4)) FROM MAGA2024 ORDER BY CAST(NUMFAK AS INTEGER)",
           {"1|7.50|2.5000|2.5000", "2|5.00|2.5000|2.5000", "3|2.50|2.5000|2.5000", "4|0.00|0.0000|0.0000",
            "5|5.00|5.0000|7.0000", "6|5.00|5.0000|7.0000"}},
          {"SELECT COUNT(*) FROM TFIFOMAG", {"0"}},
          {kCards, {"A|99.000|99.000|99.00|99.00", "B|99.000|99.000|99.00|99.00"}}}},
        {"a stock statement at evidence prices: every row of the item takes the price, its amounts plain "
         "cents of its quantities, issues before the first day at their net price",
         {OPEN("A", "2024-02-01", "2", "5", "10"), CARDSP("A", "5", "0"),
          EVIDENCE("A", "2024-03-01", "1.005"), LINE("1", "2", "A", "2024-03-03", "1", "9"),
          LINE("2", "1", "A", "2024-03-06", "2", "3"), LINE("3", "2", "A", "2024-03-10", "1", "9")},
         {"EXECUTE PROCEDURE P_STKAMA12024('2024.03', 'M1', 7, '2024-03-31', 1, 1, 3, '2024-03-05', "
          "'2024.03')"},
         {{"SELECT TYP, DATA, CAST(CENA AS NUMERIC(12,4)), CAST(I_STP AS NUMERIC(12,3)), CAST(W_STP AS "
           "NUMERIC(12,2)), CAST(I_STK AS NUMERIC(12,3)), CAST(W_STK AS NUMERIC(12,2)), CAST(ILOSC1 AS "
           "NUMERIC(12,3)), CAST(WARTOSC1 AS NUMERIC(12,2)), CAST(ILOSC2 AS NUMERIC(12,3)), CAST(WARTOSC2 AS "
           "NUMERIC(12,2)), CAST(WART_ZAK AS NUMERIC(12,2)), CAST(ROZNICA AS NUMERIC(12,2)) FROM TSTANMAG1 "
           "WHERE KOMPUTER = 7 AND TYP < 5 ORDER BY TYP, KLUCZYK",
           {"1|01.02.2024|1.0050|5.000|5.03|0.000|0.00|0.000|0.00|0.000|0.00|0.00|0.00",
            "1|04.03.2024|1.0050|-1.000|-1.01|0.000|0.00|0.000|0.00|0.000|0.00|0.00|0.00",
            "2|<null>|1.0050|0.000|0.00|0.000|0.00|2.000|2.01|0.000|0.00|0.00|0.00",
            "2|<null>|1.0050|0.000|0.00|0.000|0.00|0.000|0.00|1.000|1.01|1.01|9.00",
            "3|31.03.2024|1.0050|0.000|0.00|5.000|5.03|0.000|0.00|0.000|0.00|0.00|0.00"}}}},
    };
    // In mode 3 item A has 5 + 3 - 1 = 7 at 2.5, so 17.50, and the receipt of 50 on the 25th is
    // left out. Mode 4 prices even the line of 25 March at 2.5, the price on the valuation's last
    // date, not at the 9 valid on its own date. In the statement 5 * 1.005 = 5.025 becomes 5.03
    // and 1.005 becomes 1.01, half a cent going up.
    run(cases);
}

// With immediate valuation a document's lines value their item again up to
// each line's date, from fresh layers, in warehouses valued first in, first out only.
TEST_F(FifoValuation, ImmediateDocumentValuation) {
    // Written before run, which both creates the procedures and calls them, so the setting is in
    // place for either step.
    core::ParamStore().WriteGlobalValue(QStringLiteral("FifoNatychmiast"), QStringLiteral("Magazyn"), true,
                                        core::KindBoolean);
    const std::vector<Case> cases = {
        {"each line of the document values its item up to its own date; a line of a warehouse of another "
         "method is left alone",
         {"INSERT INTO KIERUNKI (KIERUNEK, METODA) VALUES ('M1', 1)",
          "INSERT INTO KIERUNKI (KIERUNEK, METODA) VALUES ('M2', 2)", OPEN("A", "2024-02-01", "2", "4", "8"),
          OPEN("A", "2024-02-02", "5", "10", "50"), LINE("1", "2", "A", "2024-03-05", "3", "9"),
          SET("1", "NR_PACZKI = 77"), LINE("2", "2", "A", "2024-03-10", "2", "9"), SET("2", "NR_PACZKI = 77"),
          LINE("3", "2", "A", "2024-03-10", "1", "9"), SET("3", "NR_PACZKI = 77, MAGAZYN = 'M2'")},
         {"EXECUTE PROCEDURE P_WYCFIFO1DOK2024(77, 7)"},
         {{kLines, {"1|6.00|2.0000", "2|7.00|3.5000", "3|0.00|0.0000"}},
          {kLayers, {"A|P|01.02.2024|2.0000|0.000|0.00", "A|P|02.02.2024|5.0000|9.000|45.00"}}}},
    };
    run(cases);
}

// A layer of workstation 7 left from an earlier valuation.
const char* const kLeftLayer = "INSERT INTO TFIFOMAG (KLUCZYK, KOMPUTER, MAGAZYN, ASORT, PARTIA, CENA, "
                               "ILOSC) VALUES (999, 7, 'M1', 'Z', "
                               "'P', 1, 1)";

// The entry points that value less than a warehouse. The layer 999 of item Z, which has no stock
// or lines, tells whether a valuation ran: it survives when the procedure returns without valuing,
// and it is gone once the workstation's layers of the warehouse are rebuilt.
TEST_F(FifoValuation, OneItemAndOneDocument) {
    // Asks for the value of 5 pieces without issuing them on a document. The layers give 2 * 3 + 1
    // * 3.5 = 9.50 and the missing 2 are priced at the last layer's 3.5, so 16.50. The select does
    // the valuing itself, so the case has no calls, and the check on the emptied layers has to
    // come after this one.
    const char* const priceOfFive = "SELECT MWARTZAK FROM P_WYCENAFIFO1AS2024('2024.03', 'M1', 'A', 5, 7, "
                                    "'2024-03-31', 0, 1, 1, 0)";
    const std::vector<Case> cases = {
        {"the price of more than the layers hold: their value and the rest at the last layer's price, every "
         "layer emptied",
         {OPEN("A", "2024-02-01", "3", "2", "6"), OPEN("A", "2024-02-02", "3.5", "1", "3.5")},
         {},
         {{priceOfFive, {"16.50"}},
          {"SELECT CAST(ILOSC AS NUMERIC(12,3)) FROM TFIFOMAG WHERE KOMPUTER = 7", {"0.000", "0.000"}}}},
        {"a document left out of the valuation keeps its links, the item valued as if it were not there",
         {OPEN("A", "2024-02-01", "2", "1", "2"), OPEN("A", "2024-02-02", "5", "10", "50"),
          LINE("1", "2", "A", "2024-03-05", "3", "9"), SET("1", "NR_PACZKI = 77, WART_ZAK = 99"),
          LINK("1", "2024-02-01", "3", "33", "99"), LINE("2", "2", "A", "2024-03-10", "1", "9"),
          SET("2", "NR_PACZKI = 78")},
         {"EXECUTE PROCEDURE P_WYCENAFIFO1AS2024('2024.03', 'M1', 'A', 0, 7, '2024-03-31', 0, 1, 11, 77)"},
         {{kLines, {"1|99.00|0.0000", "2|2.00|2.0000"}},
          {kLinks, {"1|01.02.2024|3.000|33.0000|99.00", "2|01.02.2024|1.000|2.0000|2.00"}}}},
        {"a document without lines changes nothing; one with lines values its items",
         {kLeftLayer, OPEN("A", "2024-02-01", "2", "10", "20"), LINE("1", "2", "A", "2024-03-05", "3", "9"),
          SET("1", "NR_PACZKI = 77")},
         {"EXECUTE PROCEDURE P_WYCFIFO1DOK2024(999, 7)"},
         {{kLines, {"1|0.00|0.0000"}}, {"SELECT KLUCZYK FROM TFIFOMAG", {"999"}}}},
        {"a document's items valued up to each line's date",
         {kLeftLayer, OPEN("A", "2024-02-01", "2", "10", "20"), LINE("1", "2", "A", "2024-03-05", "3", "9"),
          SET("1", "NR_PACZKI = 77")},
         {"EXECUTE PROCEDURE P_WYCFIFO1DOK2024(77, 7)"},
         {{kLines, {"1|6.00|2.0000"}}, {"SELECT COUNT(*) FROM TFIFOMAG WHERE KLUCZYK = 999", {"0"}}}},
        {"one item of a warehouse valued first in, first out; another warehouse left alone",
         {"INSERT INTO KIERUNKI (KIERUNEK, METODA) VALUES ('M1', 1)", kLeftLayer,
          OPEN("A", "2024-02-01", "2", "10", "7"), LINE("1", "2", "A", "2024-03-05", "3", "9"),
          LINE("2", "2", "B", "2024-03-05", "3", "9")},
         {"EXECUTE PROCEDURE P_WYCFIFO1ASXM2024('2024.03', 'M1', 'A', 7, '2024-03-31', 0, 1)",
          "EXECUTE PROCEDURE P_WYCFIFO1ASXM2024('2024.03', 'M2', 'A', 7, '2024-03-31', 0, 1)"},
         {{kLines, {"1|6.00|2.0000", "2|0.00|0.0000"}}, {kLayers, {"A|P|01.02.2024|2.0000|7.000|14.00"}}}},
        {"a warehouse of another method is not valued per item",
         {"INSERT INTO KIERUNKI (KIERUNEK, METODA) VALUES ('M1', 2)", kLeftLayer,
          OPEN("A", "2024-02-01", "2", "10", "20"), LINE("1", "2", "A", "2024-03-05", "3", "9")},
         {"EXECUTE PROCEDURE P_WYCFIFO1ASXM2024('2024.03', 'M1', 'A', 7, '2024-03-31', 0, 1)"},
         {{kLines, {"1|0.00|0.0000"}}, {"SELECT KLUCZYK FROM TFIFOMAG", {"999"}}}},
    };
    // P_WYCFIFO1ASXM values only where KIERUNKI gives the warehouse METODA 1: M2 without a row and
    // M1 with METODA 2 are both left alone. The closing layer of 7 pieces is worth 14.00, taken
    // from price and quantity, not from the opening value of 7 that the setup put beside 10 pieces
    // at 2.
    run(cases);
}

// P_WYCFIFO1M differs from P_WYCFIFO1XM for a line of no quantity: here its purchase price is set
// to 0, whereas the newer one keeps the price the line had. A change that brings the two together
// would break one of the tests.
TEST_F(FifoValuation, OlderMonthlyValuation) {
    // Item B has neither layers nor a row in CENYZAKUPU, so the return of 2 falls back on CENA_1
    // of its card: -2 * 4 = -8.00 on the line, and a layer of 2 worth 8.00 dated 31 March.
    const std::vector<Case> cases = {
        {"an issue of nothing is worth nothing at no price; a return without layers or purchase price "
         "comes back at the card's price on the last date",
         {"INSERT INTO KARTAS2024 (ASORT, CENA_1) VALUES ('B', 4)",
          LINE("1", "2", "A", "2024-03-05", "0", "9"), SET("1", "WART_ZAK = 5, CENA_ZAKUPU = 4.5"),
          LINE("2", "2", "B", "2024-03-06", "-2", "9")},
         {"EXECUTE PROCEDURE P_WYCFIFO1M2024('2024.03', 'M1', 7, '2024-03-31', 0, 1, 1)"},
         {{kLines, {"1|0.00|0.0000", "2|-8.00|4.0000"}}, {kLayers, {"B|PC1|31.03.2024|4.0000|2.000|8.00"}}}},
    };
    run(cases);
}

// P_STKAMA1 fills TSTANMAG1 with rows told apart by TYP: 1 for opening stock, 2 for movements, 3
// for closing layers, and one row of TYP 5 per item that holds no amounts in these columns.
TEST_F(FifoValuation, StockStatement) {
    // Price is the last sort column and the date is not sorted on, so rows of one warehouse and
    // type need different prices to come out in a fixed order.
    const char* const statement =
        "SELECT MAGAZYN, TYP, ASORT, DATA, CAST(CENA AS NUMERIC(12,2)), CAST(I_STP AS NUMERIC(12,3)), "
        "CAST(W_STP AS NUMERIC(12,2)), CAST(I_STK AS NUMERIC(12,3)), CAST(W_STK AS NUMERIC(12,2)), "
        "CAST(ILOSC2 AS NUMERIC(12,3)), CAST(WART_ZAK AS NUMERIC(12,2)), CAST(ROZNICA AS NUMERIC(12,2)) "
        "FROM TSTANMAG1 WHERE KOMPUTER = 7 ORDER BY MAGAZYN, TYP, CENA";
    // The statement starts on 8 March, so the receipt of 5 March moves into the opening stock,
    // dated the 7th. The issue of 2 costs 2 * 2 = 4.00 and sells for 18.00, hence the difference
    // of 14.00. It leaves 3 at 2 and 1 at 3. The second call passes 0 where the first passes 1,
    // and that keeps the rows of M1 in place.
    const std::vector<Case> cases = {
        {"opening stock with what came before the first day (dated the day before it), the movements, the "
         "closing layers; a second warehouse added to what the first left",
         {OPEN("A", "2024-02-01", "2", "5", "10"), CARD("A"), LINE("1", "1", "A", "2024-03-05", "1", "3"),
          LINE("2", "2", "A", "2024-03-10", "2", "9"),
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, DATA, CENA, SP, WART_SP) VALUES ('2024.03', 2, "
          "'M2', 'B', '2024-02-01', 1, 1, 1)",
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP) VALUES ('2024.03', 1, 'M2', 'B', 1)"},
         {"EXECUTE PROCEDURE P_STKAMA12024('2024.03', 'M1', 7, '2024-03-31', 1, 1, 1, '2024-03-08', "
          "'2024.03')",
          "EXECUTE PROCEDURE P_STKAMA12024('2024.03', 'M2', 7, '2024-03-31', 1, 0, 1, '2024-03-08', "
          "'2024.03')"},
         {{statement,
           {"M1|1|A|01.02.2024|2.00|5.000|10.00|0.000|0.00|0.000|0.00|0.00",
            "M1|1|A|07.03.2024|3.00|1.000|3.00|0.000|0.00|0.000|0.00|0.00",
            "M1|2|A|<null>|9.00|0.000|0.00|0.000|0.00|2.000|4.00|14.00",
            "M1|3|A|01.02.2024|2.00|0.000|0.00|3.000|6.00|0.000|0.00|0.00",
            "M1|3|A|05.03.2024|3.00|0.000|0.00|1.000|3.00|0.000|0.00|0.00",
            "M1|5|A|<null>|0.00|0.000|0.00|0.000|0.00|0.000|0.00|0.00",
            "M2|1|B|01.02.2024|1.00|1.000|1.00|0.000|0.00|0.000|0.00|0.00",
            "M2|3|B|01.02.2024|1.00|0.000|0.00|1.000|1.00|0.000|0.00|0.00",
            "M2|5|B|<null>|0.00|0.000|0.00|0.000|0.00|0.000|0.00|0.00"}}}},
    };
    run(cases);
}

// Splits the closing layers of an item over its batches, so it needs the batch procedures on top
// of the valuation. They are made once here; run makes only the valuations again for the case.
TEST_F(FifoValuation, BatchStockByLayers) {
    // Comes first because Firebird wants a procedure that is called directly to exist when its
    // caller is created.
    makeValuation();
    // The list holds the functions themselves, which works only because they share one signature;
    // a procedure whose function needs a further argument has to be submitted on its own.
    for (auto build :
         {server::trade::P_AUTOKAMA, server::trade::P_KAMPARTNAPRAWA, server::trade::P_FIFO_AND_PARTIE3})
        server::trade::Submit(dm(), build(year2024()));
    // At price 1 there are 2 opening pieces and 1 received. L1 holds 1 + 1 = 2 and is served
    // first, then L2 gives 1 of its 3. At price 3 there are 4: L2 gives its last 2, and the other
    // 2 belong to no batch. The second unit is the quantity times PRZELICZ, so 2 * 0.5 = 1.000.
    // The procedure runs inside the check, so there are no calls.
    const std::vector<Case> cases = {
        {"the cheaper layers take the oldest batches first, a batch's rest goes to the next price, what no "
         "batch holds is listed last without batch, date or second unit",
         {OPEN("A", "2024-02-01", "1", "2", "2"), OPEN("A", "2024-02-10", "3", "4", "12"), CARD("A"),
          "INSERT INTO KARTAS2024 (ASORT, GRUPA, PRZELICZ) VALUES ('A', 'G1', 0.5)",
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, SP) VALUES ('2024.03', 3, 'M1', "
          "'A', "
          "'L2', '2024-02-05', 3)",
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, SP) VALUES ('2024.03', 3, 'M1', "
          "'A', "
          "'L1', '2024-02-01', 1)",
          LINE("1", "1", "A", "2024-03-02", "1", "1"), SET("1", "PARTIA = 'L1'")},
         {},
         {{"SELECT MAGAZYN, ASORT, PARTIA, DATA, CENA, ILOSC, WARTOSC, ILOSC2, GRUPA FROM "
           "P_FIFO_AND_PARTIE32024('2024.03', 'M1', 7, '2024-03-31', 1)",
           {"M1|A|L1|02.03.2024|1.00|2.000|2.00|1.000|G1", "M1|A|L2|02.03.2024|1.00|1.000|1.00|0.500|G1",
            "M1|A|L2|10.02.2024|3.00|2.000|6.00|1.000|G1", "M1|A||<null>|3.00|2.000|6.00|0.000|G1"}}}},
    };
    run(cases);
}

// Checks PWM_STAMI, the minimum stock of a customer for an item on a day, and PWM_IMP, the lines
// of imported orders. Neither depends on the valuation, so the test inserts and reads directly
// without run.
TEST_F(FifoValuation, OrderImportInstallations) {
    // The table may already be part of the schema, in which case creating it would fail. The
    // system column is padded with blanks, but SQL comparison ignores trailing ones, so the plain
    // name matches.
    if (rows(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'STANY_MIN'")).isEmpty())
        exec(QStringLiteral("CREATE TABLE STANY_MIN (KOD INTEGER NOT NULL, ASORT VARCHAR(20) NOT NULL, "
                            "STAN_MIN NUMERIC(15,4), STAN_MIN2 NUMERIC(15,4))"));
    // Created without a check, unlike STANY_MIN, so the test counts on a database that does not
    // have the import tables yet.
    exec(QStringLiteral("CREATE TABLE IMP_TRANS (ID INTEGER, DATA_DOK DATE, DATA_REALIZACJI DATE, "
                        "KONTRAHENT_ID INTEGER, NETTO NUMERIC(15,2), BRUTTO NUMERIC(15,2), NR_CALY_DOK "
                        "VARCHAR(40), NR_DOK_OBCY VARCHAR(20), OPIS VARCHAR(400), SYNCH_STAT INTEGER)"));
    exec(
        QStringLiteral("CREATE TABLE IMP_TRANS_POZ (ID_TRN INTEGER, NR_POZYCJI INTEGER, KOD_TWR VARCHAR(20), "
                       "ID_TWR VARCHAR(20), CENA_SPRZ_BRUTTO NUMERIC(15,2), SYMBOL_VAT VARCHAR(5), ILOSC "
                       "NUMERIC(15,2), INFO VARCHAR(400))"));
    // Submitted only after the tables exist, since their definitions are resolved at creation.
    server::trade::Submit(dm(), server::trade::PWM_STAMI(year2024()));
    server::trade::Submit(dm(), server::trade::PWM_IMP(year2024()));
    ASSERT_EQ(ui().messages(), QStringList());
    // Customer 5 has a second minimum for Saturdays, customer 6 has 0 there, and customer 7 brings
    // in the percentages. Order 2 is marked by SYNCH_STAT 1 and must not appear in the import,
    // while order 1 leaves that column null and must.
    for (const char* sql :
         {"INSERT INTO STANY_MIN (KOD, ASORT, STAN_MIN, STAN_MIN2) VALUES (5, 'A', 10, 4)",
          "INSERT INTO STANY_MIN (KOD, ASORT, STAN_MIN, STAN_MIN2) VALUES (6, 'A', 10, 0)",
          "INSERT INTO STANY_MIN (KOD, ASORT, STAN_MIN, STAN_MIN2) VALUES (7, 'A', 10, 0)",
          "INSERT INTO KARTOD (KOD, NAZWA, TYP) VALUES (7, 'Sklep', 'M')",
          "INSERT INTO KGRUPY (KLUCZ, KOD, NR) VALUES (1, 7, 3)",
          // the group's row and the customer's own compound; another item's and an expired one do not count
          "INSERT INTO RABATY (KLUCZ, KOD, NR_GRP, ASORT, OD_DNIA, DO_DNIA, LIMITM) "
          "VALUES (1, 0, 3, 'A', '2024-01-01', '2024-12-31', 10)",
          "INSERT INTO RABATY (KLUCZ, KOD, ASORT, OD_DNIA, DO_DNIA, LIMITM, LIMITD) "
          "VALUES (2, 7, 'A', '2024-03-01', '2024-03-31', 20, 90)",
          "INSERT INTO RABATY (KLUCZ, KOD, ASORT, OD_DNIA, DO_DNIA, LIMITM) "
          "VALUES (3, 7, 'B', '2024-03-01', '2024-03-31', 50)",
          "INSERT INTO RABATY (KLUCZ, KOD, ASORT, OD_DNIA, DO_DNIA, LIMITM) "
          "VALUES (4, 7, 'A', '2024-01-01', '2024-01-31', 50)",
          "INSERT INTO KARTAS2024 (ASORT, MAGZAM) VALUES ('A', 'MMD')",
          "INSERT INTO IMP_TRANS (ID, DATA_DOK, KONTRAHENT_ID, NR_CALY_DOK) VALUES (1, '2024-03-01', 5, "
          "'ZAM/0123456789/0123456789')",
          "INSERT INTO IMP_TRANS (ID, DATA_DOK, KONTRAHENT_ID, SYNCH_STAT) VALUES (2, '2024-03-01', 5, 1)",
          "INSERT INTO IMP_TRANS_POZ (ID_TRN, NR_POZYCJI, KOD_TWR, ID_TWR, CENA_SPRZ_BRUTTO, SYMBOL_VAT) "
          "VALUES (1, 1, 'A', 'A', 12.30, '23 ')",
          "INSERT INTO IMP_TRANS_POZ (ID_TRN, NR_POZYCJI, KOD_TWR, ID_TWR, CENA_SPRZ_BRUTTO, SYMBOL_VAT) "
          "VALUES (1, 2, 'B', 'B', 5, 'zw')",
          "INSERT INTO IMP_TRANS_POZ (ID_TRN, NR_POZYCJI, KOD_TWR, ID_TWR, CENA_SPRZ_BRUTTO, SYMBOL_VAT) "
          "VALUES (2, 1, 'A', 'A', 7, '08')"})
        exec(QString::fromUtf8(sql));
    // 2 March 2024 is a Saturday.
    const std::vector<std::pair<const char*, const char*>> minima = {
        {"(5, 'A', '2024-03-02')", "4.0000"},  {"(5, 'A', '2024-03-05')", "10.0000"},
        {"(6, 'A', '2024-03-02')", "10.0000"}, {"(5, 'B', '2024-03-05')", "0.0000"},
        {"(7, 'A', '2024-03-05')", "13.2000"},
    };
    // On the Saturday customer 5 gets STAN_MIN2, 4, and on the Tuesday STAN_MIN, 10. A second
    // minimum of 0 counts as not set, so customer 6 gets 10 on the Saturday too. An item without a
    // row gives 0, not an empty result. For customer 7 the percentages multiply: 10 * 1.10 * 1.20
    // = 13.2, where adding them would give 13.
    for (const auto& [args, expected] : minima)
        EXPECT_EQ(rows(QStringLiteral("SELECT STAM FROM PWM_STAMI") + QString::fromLatin1(args)),
                  QStringList{QString::fromLatin1(expected)})
            << args;
    // The net price comes from the gross one and the VAT symbol: 12.30 / 1.23 = 10.00, with the
    // blank after "23" doing no harm, while "zw" takes nothing off. Item A goes to the warehouse
    // in MAGZAM of its card; B has no card and falls back to MWG. The order number is cut to 20
    // characters.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT IDZAM, LP, MAG, ASORT, CENA_N, CENA_B, NR FROM PWM_IMP ORDER BY LP")),
        (QStringList{"1|1|MMD|A|10.00|12.30|ZAM/0123456789/01234",
                     "1|2|MWG|B|5.00|5.00|ZAM/0123456789/01234"}));
    EXPECT_EQ(ui().messages(), QStringList());
}

// The installation variants: negative receipts taken off the layer of their
// price, and an issue priced at the last layer's price.
TEST_F(FifoValuation, InstallationVariants) {
    // The options must be set before makeValuation, which builds them into the procedures. This is
    // also why the test does not go through run: that would clear them first.
    for (const char* option : {"UsesRecordedPurchasePrice", "AppliesNegativeReceiptsToLayers",
                               "SpreadsNegativeReceiptsOverLayers", "UsesLastLayerIssuePrice"})
        core::setProfileOption(QString::fromLatin1(option), true);
    makeValuation();
    ASSERT_EQ(ui().messages(), QStringList());
    // The valuation is the last entry of the same list, as it has to find all the lines in place.
    // No table is emptied beforehand, so the expected rows assume that the test starts without
    // stock or lines.
    for (const char* sql :
         {OPEN("A", "2024-02-01", "2", "1", "2"), LINE("1", "1", "A", "2024-03-02", "5", "3"),
          LINE("2", "1", "A", "2024-03-03", "-2", "3"), LINE("3", "2", "A", "2024-03-10", "2", "9"), kMarch})
        exec(QString::fromUtf8(sql));
    // The negative receipt of 2 comes off the layer with its own price, 5 - 2 = 3 at 3, and makes
    // no layer of its own. The issue then takes the single piece at 2 and one at 3, which leaves 2
    // at 3, worth 6.00.
    EXPECT_EQ(rows(QString::fromUtf8(kLayers)),
              (QStringList{"A|P|01.02.2024|2.0000|0.000|0.00", "A|P|02.03.2024|3.0000|2.000|6.00"}));
    // 1 at 2 and 1 at 3 taken and priced at the last layer's 3, then set to what its links took.
    EXPECT_EQ(rows(QString::fromUtf8(kLines)),
              (QStringList{"1|0.00|0.0000", "2|0.00|0.0000", "3|5.00|2.5000"}));
    // The overrides are not tied to the fixture, so without this they would carry over into later
    // tests that make procedures without going through run.
    core::clearProfileOverrides();
}

// In the first year of use the tables of the year before are missing: last
// year's correction helper cannot be made, which is reported, and the
// valuations that would call it are made all the same.
class FirstYearOfUse : public StockTest {};

// Derives from StockTest directly: the SetUp of FifoValuation would add MAGA2022 and create
// P_FIFOKOR2023, which is just what must be absent here.
TEST_F(FirstYearOfUse, ValuationsAreMadeWithoutLastYearsHelper) {
    // CreateProceduresStockCards is given no year, so the active month, written as month then
    // year, and the active year are set first.
    core::g().ActiveMonth = QStringLiteral("052024");
    core::g().ActiveYear = QStringLiteral("2024");
    // Drops what was reported before, so that a message found below can only come from this call.
    ui().clear();
    server::CreateProceduresStockCards(dm());
    // Looks for one message that names the helper instead of comparing the whole list, because
    // other reports may stand beside it; on failure all of them are printed.
    bool reported = false;
    for (const QString& m : ui().messages())
        reported = reported || m.contains(QStringLiteral("P_FIFOKOR2023"));
    EXPECT_TRUE(reported) << ui().messages().join(u'\n').toStdString();
    // The names in the system table are padded with blanks, and contains() compares whole strings,
    // so without TRIM none would match.
    const QStringList made = rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"));
    for (const char* name : {"P_FIFOKOR2024", "P_WYCFIFO1XM2024", "P_WYCFIFO1ASXM2024", "P_WYCENAFIFO1AS2024",
                             "P_WYCFIFO1DOK2024", "P_STKAMA12024", "P_WYCFIFO1M2024"})
        EXPECT_TRUE(made.contains(QString::fromLatin1(name))) << name;
    // The report alone does not prove that the helper is absent, so the list of created procedures
    // is checked as well.
    EXPECT_FALSE(made.contains(QStringLiteral("P_FIFOKOR2023")));
}

} // namespace
