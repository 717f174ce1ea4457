// The date, text, account-mask and truncation helpers, the user data, the
// contractor search by tax number and the stock card, called on a real
// database.
#include "schema/procedures/BaseProcedures.h"
#include "tests/schema/procedures/ProcTest.h"

using proctest::ProcDbTest;

namespace {

// Calls stored procedures with known arguments and compares what they return, as text, with values
// worked out by hand. The fixture adds nothing to ProcDbTest, whose exec(), one(), rows() and
// year() carry the tests. The pure helpers run straight from a table of queries, while the tests
// that need data insert it first and then query it. Tables and procedures kept per year have the
// year in their name, so those tests put year() into the SQL before running it.
class HelperProcedures : public ProcDbTest {};

// Shared by several tests, and sql is a whole query in only some of them. The rounding test puts a
// number there and the contractor search puts the text to look for, each building its own
// statement around it.
struct Case {
    const char* sql; // one value, as text
    const char* expected;
};

// These helpers work from their arguments alone, so the cases need no fixture rows and can be
// reordered or extended freely. Numeric results are cast to VARCHAR and compared with their scale,
// which is why 2.5 is expected as "2.5000". P_ROUNDILOSC cuts to a multiple of one part in its
// second argument: 2.37 * 4 = 9.48, cut to 9, and 9 / 4 = 2.25.
TEST_F(HelperProcedures, GiveTheirResults) {
    const Case cases[] = {
        // last day of a month
        {"SELECT CAST(DATA AS VARCHAR(10)) FROM P_EOM(2024, 2)", "2024-02-29"},
        {"SELECT CAST(DATA AS VARCHAR(10)) FROM P_EOM(2023, 2)", "2023-02-28"},
        {"SELECT CAST(DATA AS VARCHAR(10)) FROM P_EOM(1900, 2)", "1900-02-28"},
        {"SELECT CAST(DATA AS VARCHAR(10)) FROM P_EOM(2023, 4)", "2023-04-30"},
        {"SELECT CAST(DATA AS VARCHAR(10)) FROM P_EOM(2023, 12)", "2023-12-31"},
        {"SELECT CAST(RESULT AS VARCHAR(10)) FROM P_ENCODEDATE(2024, 2, 29)", "2024-02-29"},
        // days between two dates
        {"SELECT DNI FROM P_DNID1D2('2024-01-01', '2024-03-01')", "60"},
        {"SELECT DNI FROM P_DNID1D2('2023-12-31', '2024-01-01')", "1"},
        {"SELECT DNI FROM P_DNID1D2('2024-03-01', '2024-03-01')", "0"},
        {"SELECT DNI FROM P_DNID1D2('2024-03-02', '2024-03-01')", "0"},
        {"SELECT DNI FROM P_DNID1D2(NULL, '2024-03-01')", "0"},
        // position of a text, the last character included
        {"SELECT P FROM P_POS('ABC', 'C')", "3"},
        {"SELECT P FROM P_POS('ABC', 'B')", "2"},
        {"SELECT P FROM P_POS('ABC', 'A')", "1"},
        {"SELECT P FROM P_POS('ABC', 'D')", "0"},
        {"SELECT P FROM P_POS('  ABC  ', ' BC ')", "2"},
        {"SELECT P FROM P_POS('ABCABC', 'CA')", "3"},
        {"SELECT P FROM P_POS('201-?\?', '?')", "5"},
        {"SELECT P FROM P_POS('20?', '?')", "3"},
        {"SELECT P FROM P_POS('AB', 'ABC')", "0"},
        {"SELECT P FROM P_POS(NULL, 'A')", "0"},
        // first occurrence replaced, the last character included
        {"SELECT CWYNIK FROM P_STUFF('ABC', 'C', 'XY')", "ABXY"},
        {"SELECT CWYNIK FROM P_STUFF('ABC', 'A', 'Z')", "ZBC"},
        {"SELECT CWYNIK FROM P_STUFF('ABCDE', 'BC', '-')", "A-DE"},
        {"SELECT CWYNIK FROM P_STUFF('ABAB', 'AB', 'X')", "XAB"},
        {"SELECT CWYNIK FROM P_STUFF('ABC', 'Q', 'Z')", "ABC"},
        // characters removed and replaced
        {"SELECT KONTO FROM P_USUNZNAK('123-456-78', '-')", "12345678"},
        {"SELECT KONTO FROM P_USUNZNAK('12 34  ', ' ')", "1234"},
        {"SELECT WYNIK FROM P_ZAMIENZNAK('1.2.3', '.', '-')", "1-2-3"},
        {"SELECT WYNIK FROM P_JESTZNAK('ABC', 'B')", "1"},
        {"SELECT WYNIK FROM P_JESTZNAK('ABC', 'D')", "0"},
        {"SELECT WYNIK FROM P_ZNAKI_DO_LIKE('AB%')", "1"},
        {"SELECT WYNIK FROM P_ZNAKI_DO_LIKE('A_B')", "1"},
        {"SELECT WYNIK FROM P_ZNAKI_DO_LIKE('201-?')", "1"},
        {"SELECT WYNIK FROM P_ZNAKI_DO_LIKE('201-1')", "0"},
        // account masks
        {"SELECT KONTO FROM P_WLOZKODDOKONTA('201-00000', 123, 5)", "201-00123"},
        {"SELECT KONTO FROM P_WLOZKODDOKONTA('201-00000', 7, 3)", "201-00007"},
        {"SELECT KONTO FROM P_WLOZKODDOKONTA('20-10-00', 1234, 4)", "20-12-34"},
        {"SELECT KONTO FROM P_WLOZKODDOKONTA('40000', 1234, 2)", "41234"},
        {"SELECT KONTO FROM P_ZNAKDOKONTA('201-?\?\?', '123', '?')", "201-123"},
        {"SELECT KONTO FROM P_ZNAKDOKONTA('201-?-?\?', '1234', '?')", "201-2-34"},
        {"SELECT KONTO FROM P_ZNAKDOKONTA('201-?\?\?', '12', '?')", "201-?12"},
        {"SELECT KONTO FROM P_ZAMIANA_XY('201-XXX', '201-123')", "201-123"},
        {"SELECT KONTO FROM P_ZAMIANA_XY('4XY', '567')", "467"},
        {"SELECT KONTO FROM P_ZAMIANA_XY('5ZZ-1', '98765')", "587-1"},
        // cut toward zero
        {"SELECT CAST(PARAMWY AS VARCHAR(20)) FROM PBL_ROUND(-1.239)", "-1.2300"},
        {"SELECT CAST(PARAMWY AS VARCHAR(20)) FROM PBL_ROUND(1.239)", "1.2300"},
        {"SELECT CAST(PARAMWY AS VARCHAR(20)) FROM PBL_ROUND(2.5)", "2.5000"},
        {"SELECT CAST(PARAMWY AS VARCHAR(20)) FROM P_ROUNDILOSC(2.37, 4)", "2.2500"},
        {"SELECT CAST(PARAMWY AS VARCHAR(20)) FROM P_ROUNDILOSC(-2.37, 4)", "-2.2500"},
        {"SELECT CAST(PARAMWY AS VARCHAR(20)) FROM P_ROUNDILOSC(1, 3)", "1.0000"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the printed query tells which case
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(one(QString::fromLatin1(c.sql)), QString::fromLatin1(c.expected)) << c.sql;
}

TEST_F(HelperProcedures, RoundingFragmentRoundsHalvesAwayFromZero) {
    const Case cases[] = {
        {"-267.5", "-2.68"}, {"267.5", "2.68"}, {"-267.4", "-2.67"}, {"267.4", "2.67"}, {"0", "0.00"},
    };
    for (const Case& c : cases) {
        // The fragment is spliced in between two statements, so it has to be complete PSQL with
        // its own terminator. Both arguments name V, so it must cope with reading and writing the
        // same variable. The cast to NUMERIC(18,2) fixes the text at two decimals, which makes
        // zero "0.00".
        const QString sql =
            QStringLiteral("EXECUTE BLOCK RETURNS (W VARCHAR(30)) AS DECLARE V NUMERIC(18,4); "
                           "BEGIN V = ") +
            QString::fromLatin1(c.sql) + QStringLiteral("; ") +
            schema::AppendRoundToCentsSql(QStringLiteral("V"), QStringLiteral("V")) +
            QStringLiteral(" W = CAST(CAST(V AS NUMERIC(18,2)) AS VARCHAR(30)); SUSPEND; END");
        EXPECT_EQ(one(sql), QString::fromLatin1(c.expected)) << c.sql;
    }
}

TEST_F(HelperProcedures, UserDataKeepsLongNamesWhole) {
    // The surname has 25 characters and the first name 23, so an output parameter of P_DANEUSERA
    // narrower than that could not return them whole.
    exec(QStringLiteral(
        "INSERT INTO MYUSERS (IDUZ, LOGUZ, NAZWISKO, IMIE, EMAIL, ZAKLAD, USRADMIN, ROLA, HANDEL, FK, "
        "STATUS, WARUN_ASORT) VALUES (501, 'gbrz', 'Brzęczyszczykiewicz-Nowak', "
        "'Maksymilianna-Walentyna', 'g@firma.pl', '01', 1, 'ROLA_SELECT', 0, 1, 'AKTYWNY', 'A%')"));
    // The key trigger of MYUSERS draws IDUZ from its sequence, whatever the insert gave.
    const QString id = one(QStringLiteral("SELECT IDUZ FROM MYUSERS WHERE LOGUZ='gbrz'"));
    // The expected row starts with the id read back from the table, since the 501 of the insert is
    // not what gets stored.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT IDUZ, LOGUZ, NAZWISKO, IMIE, EMAIL, ZAKLAD, USRADMIN, ROLA, HANDEL, FK, "
                            "STATUS, WARUN_ASORT FROM P_DANEUSERA('gbrz')")),
        QStringList{id +
                    QStringLiteral("|gbrz|Brzęczyszczykiewicz-Nowak|Maksymilianna-Walentyna|g@firma.pl|01|1|"
                                   "ROLA_SELECT|0|1|AKTYWNY|A%")});
    // No such login: one row, all empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDUZ, LOGUZ, NAZWISKO FROM P_DANEUSERA('nikt')")),
              QStringList{QStringLiteral("<null>|<null>|<null>")});
}

// The length of the search text selects the rule. '123-456' is compared as 123456 and finds
// contractors 1 and 2, while contractor 3 is left out for its STATUS of 1. '12' also finds
// contractor 3, and there the returned number loses its dashes but keeps its blanks, as in '123
// 456 78 91'.
TEST_F(HelperProcedures, ContractorSearchByTaxNumber) {
    struct Contractor {
        int kod;
        const char* nip;
        int status;
    } contractors[] = {
        {1, "123-456-78-90", 0}, {2, "123 456 78 91", 0}, {3, "1234567890", 1},
        {4, "12-34", 0},         {5, "999", 0},
    };
    // Contractor 2 alone gets NIEAKTYWNY = 1. The long search still returns it, so that flag is
    // reported in the result and does not filter; STATUS does.
    for (const Contractor& c : contractors)
        exec(QStringLiteral(
                 "INSERT INTO KARTOD (KOD, NAZWA, NIP, STATUS, NIEAKTYWNY) VALUES (%1, 'K%1', '%2', %3, %4)")
                 .arg(c.kod)
                 .arg(QString::fromLatin1(c.nip))
                 .arg(c.status)
                 .arg(c.kod == 2 ? 1 : 0));
    // Here sql holds the text to search for, and expected holds the found rows as
    // KOD:NIP:NIEAKTYWNY joined by commas.
    const Case cases[] = {
        // three characters and more: active contractors, blanks and dashes ignored on both sides
        {"1234567890", "1:1234567890:0"},
        {"123-456", "1:1234567890:0,2:1234567891:1"},
        {"123 456 78 91", "2:1234567891:1"},
        // up to two characters: every contractor with a code, whatever its status; blanks count
        {"12", "1:1234567890:0,2:123 456 78 91:1,3:1234567890:0,4:1234:0"},
        {"1-", "1:1234567890:0,2:123 456 78 91:1,3:1234567890:0,4:1234:0"},
        {"99", "5:999:0"},
        // nothing found: one row with code 0
        {"555", "0:<null>:<null>"},
    };
    // ORDER BY KOD gives the rows a fixed order, without which the joined text could differ
    // between runs.
    for (const Case& c : cases) {
        const QStringList r =
            rows(QStringLiteral("SELECT KOD, NIP, NIEAKTYWNY FROM P_SZUKNIP('%1') ORDER BY KOD")
                     .arg(QString::fromLatin1(c.sql)));
        QStringList found;
        // replace() changes the string in place, so it works on a copy of the const row.
        for (const QString& row : r)
            found << QString(row).replace(u'|', u':');
        EXPECT_EQ(found.join(u','), QString::fromLatin1(c.expected)) << c.sql;
    }
}

// A movement of method 2 is booked on two cards, the item card (TYPM 1) and the card of its batch
// (TYPM 2); one of method 1 reaches the item card alone. The item card therefore adds up all five
// moves: 10 + 5 + 7 = 22 in and 2 + 4 + 1 = 7 out. Batch P1 gets 10 + 5 = 15 in and 2 + 4 = 6 out.
TEST_F(HelperProcedures, StockCardMovementsAddUp) {
    const QString y = year();
    // The item's own group and unit differ from the 'XX' and 'szt' passed with each movement. The
    // item card is expected to show SP and kg, so they come from this row and not from the call.
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, NAZWA, GRUPA, JM) VALUES ('MAKA', 'Mąka', 'SP', 'kg')")
             .arg(y));
    struct Move {
        // The order matters, since each move builds on the cards left by the earlier ones. The
        // second purchase changes CENA2 of P1 from 2.6 to 2.7 and its document to FZ/2; the sale
        // after it leaves both alone despite its 9.9 and WZ/1. P2 starts with a sale and still
        // records WZ/2, because that move creates the card.
        int method, kind;
        const char *batch, *price, *price2, *in, *out, *in2, *out2, *reservation, *document;
    } moves[] = {
        {2, 1, "P1", "2.5", "2.6", "10", "0", "1", "0", "3", "FZ/1"}, // new item and batch cards
        {2, 1, "P1", "2.5", "2.7", "5", "2", "0", "1", "1", "FZ/2"},  // a purchase stamps the batch anew
        {2, 2, "P1", "2.5", "9.9", "0", "4", "0", "0", "0", "WZ/1"},  // a sale only moves quantities
        {2, 2, "P2", "3.0", "0", "0", "1", "0", "0", "0", "WZ/2"},    // a second batch card
        {1, 1, "P3", "9.0", "0", "7", "0", "0", "0", "0", "FZ/3"},    // another method: the item card only
    };
    // Each arg() call fills the lowest numbered markers left, so the calls must follow the
    // numbering: year, method, the seven texts for %3 to %9, then kind as %10. The year marker
    // occurs several times and is filled everywhere at once.
    for (const Move& m : moves)
        exec(QStringLiteral(
                 "EXECUTE PROCEDURE P_AKTUKAMA%1('%1.05', %2, '01', 'MAKA', '%3', '%1-05-10', %4, %5, "
                 "%6, %7, %8, %9, 'XX', 'szt', %10, %11, '%12')")
                 .arg(y)
                 .arg(m.method)
                 .arg(QString::fromLatin1(m.batch), QString::fromLatin1(m.price),
                      QString::fromLatin1(m.price2), QString::fromLatin1(m.in), QString::fromLatin1(m.out),
                      QString::fromLatin1(m.in2), QString::fromLatin1(m.out2))
                 .arg(m.kind)
                 .arg(QString::fromLatin1(m.reservation), QString::fromLatin1(m.document)));
    // Reservations add up on the item card alone, 3 + 1 = 4, and the batch cards stay at zero. The
    // item card also keeps the price 2.5 of its first move although P3 came in at 9.0.
    EXPECT_EQ(rows(QStringLiteral("SELECT TYPM, PARTIA, CENA, CENA2, PRZYCHODY, ROZCHODY, PILOSC2, RILOSC2, "
                                  "REZERWACJA, DOK_ZAK, GRUPA_AS, JM, SP FROM KAMA%1 ORDER BY TYPM, PARTIA")
                       .arg(y)),
              (QStringList{
                  QStringLiteral("1|P|2.5000|0.0000|22.0000|7.0000|1.0000|1.0000|4.0000||SP|kg|0.0000"),
                  QStringLiteral("2|P1|2.5000|2.7000|15.0000|6.0000|1.0000|1.0000|0.0000|FZ/2|||0.0000"),
                  QStringLiteral("2|P2|3.0000|0.0000|0.0000|1.0000|0.0000|0.0000|0.0000|WZ/2|||0.0000"),
              }));
}

// The fixture holds near misses beside each wanted row. The last position of REJZAK in register 7
// is 9, because 12 belongs to register 8 and 30 to the next period.
TEST_F(HelperProcedures, LookUps) {
    const QString y = year();
    // {Y} stands for the year in table names and periods alike. The price rows have fixed 2024
    // dates, matching the fixed dates in their queries.
    const char* fixture[] = {
        "INSERT INTO CENYZAKUPU (ASORT, DATA, CENA) VALUES ('MAKA', '2024-01-10', 2)",
        "INSERT INTO CENYZAKUPU (ASORT, DATA, CENA) VALUES ('MAKA', '2024-03-01', 2.5)",
        "INSERT INTO CENYEWID (ASORT, DATA, CENA) VALUES ('MAKA', '2024-02-01', 3)",
        "INSERT INTO KARTOD (KOD, NAZWA) VALUES (5, 'A')",
        "INSERT INTO KARTOD (KOD, NAZWA) VALUES (120, 'B')",
        "INSERT INTO KARTOD (KOD, NAZWA) VALUES (130, 'C')",
        "INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK, NR_DOK) VALUES (1, '{Y}.05', 7, 3, "
        "5, 'F/1', 'D/5')",
        "INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK, NR_DOK) VALUES (2, '{Y}.05', 7, 9, "
        "5, 'F/1', 'D/7')",
        "INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK, NR_DOK) VALUES (3, '{Y}.05', 8, 12, "
        "5, 'F/1', 'D/2')",
        "INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK, NR_DOK) VALUES (4, '{Y}.06', 7, 30, "
        "5, 'F/2', 'D/9')",
        "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK, NR_DOK) VALUES (5, '{Y}.05', 7, 4, "
        "5, 'F/1', 'S/1')",
        "INSERT INTO REJMAG (NR_PACZKI, ROKMC, MAGAZYN, RODZ_DOK, LP_REJ) VALUES (6, '{Y}.05', 'M1', 'PZ', "
        "6)",
        "INSERT INTO REJMAG (NR_PACZKI, ROKMC, MAGAZYN, RODZ_DOK, LP_REJ) VALUES (7, '{Y}.05', 'M1', 'WZ', "
        "8)",
        "INSERT INTO FK_{Y} (ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA) VALUES ('{Y}.05', 0, '100', 10, 0)",
        "INSERT INTO FK_{Y} (ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA) VALUES ('{Y}.05', 7, '100', 5, 2)",
        "INSERT INTO FK_{Y} (ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA) VALUES ('{Y}.05', 8, '101', 1, 0)",
        "INSERT INTO FK_{Y} (ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA) VALUES ('{Y}.06', 7, '100', 70, 70)",
    };
    for (const char* sql : fixture)
        exec(QString::fromUtf8(sql).replace(QStringLiteral("{Y}"), y));
    // A price counts from its own date on: 2024-02-15 still gives 2, 2024-03-01 already 2.5.
    // Before the first price P_LASTCZAK gives null but P_LASTCEWID gives zero. In P_S1KONTA,
    // register 0 reads just the 10.00 booked there. With register 3 and the mask '10%' the entries
    // of registers 7 and 8 are added, 5 + 1 = 6 and 2 + 0 = 2, without that 10.00.
    const Case cases[] = {
        // the price valid on a date
        {"SELECT CENA FROM P_LASTCZAK('MAKA', '2024-02-15')", "2.0000"},
        {"SELECT CENA FROM P_LASTCZAK('MAKA', '2024-03-01')", "2.5000"},
        {"SELECT CENA FROM P_LASTCZAK('MAKA', '2023-12-31')", "<null>"},
        {"SELECT CENA FROM P_LASTCEWID('MAKA', '2024-01-15')", "0.0000"},
        {"SELECT CENA FROM P_LASTCEWID('MAKA', '2024-02-01')", "3.0000"},
        // the greatest contractor code from a code on
        {"SELECT MAXKOD FROM P_LASTKOD(100)", "130"},
        {"SELECT MAXKOD FROM P_LASTKOD(200)", "<null>"},
        // the last position of a register in a period
        {"SELECT MAXLP FROM P_LASTLPREJ('REJZAK', '{Y}.05', 7, '', '')", "9"},
        {"SELECT MAXLP FROM P_LASTLPREJ('REJSPRZ', '{Y}.05', 7, '', '')", "4"},
        {"SELECT MAXLP FROM P_LASTLPREJ('REJMAG', '{Y}.05', 0, 'M1', 'PZ')", "6"},
        {"SELECT MAXLP FROM P_LASTLPREJ('REJXYZ', '{Y}.05', 7, '', '')", "<null>"},
        // the greatest document number of an invoice from a register on
        {"SELECT NR_DOK FROM P_NRDOKREJZAKA(1, 7, 5, 'F/1')", "D/7"},
        {"SELECT NR_DOK FROM P_NRDOKREJZAKA(1, 8, 5, 'F/1')", "D/2"},
        {"SELECT NR_DOK FROM P_NRDOKREJZAKA(2, 0, 5, 'F/1')", "S/1"},
        {"SELECT NR_DOK FROM P_NRDOKREJZAKA(3, 0, 5, 'F/1')", "<none>"},
        // an account's sums in a period: the ledger proper, the registers, a mask
        {"SELECT KWOTA_WN || '/' || KWOTA_MA FROM P_S1KONTA{Y}('100', 0, '{Y}.05')", "10.00/0.00"},
        {"SELECT KWOTA_WN || '/' || KWOTA_MA FROM P_S1KONTA{Y}('100', 7, '{Y}.05')", "5.00/2.00"},
        {"SELECT KWOTA_WN || '/' || KWOTA_MA FROM P_S1KONTA{Y}('', 3, '{Y}.05', '10%')", "6.00/2.00"},
    };
    // The queries need the same year as the fixture, also inside the procedure name P_S1KONTA{Y}.
    // A failure prints the query with {Y} still in it.
    for (const Case& c : cases)
        EXPECT_EQ(one(QString::fromLatin1(c.sql).replace(QStringLiteral("{Y}"), y)),
                  QString::fromLatin1(c.expected))
            << c.sql;
}

} // namespace
