// The take-over of a branch's customers: only missing codes are added, the
// DOS texts arrive in Windows-1250 from either code page, the short name and
// the fiscal-printer flag, a repeated run, a refused row that leaves nothing.
#include "base/types/Win1250.h"
#include "core/helpers/CodePages.h"
#include "core/params/Param.h"
#include "ledger/notes/BranchTakeOver.h"
#include "tests/ledger/notes/BranchTakeOverFixture.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

// The defaults give a flag of T, expected as CZYPARFISK 1, and a short name with a Polish letter,
// so that NAZWA_SKR is put through the code page conversion as well.
struct Customer {
    int kod;
    QString name;
    QByteArray parFisk = "T";
    QString shortName = QStringLiteral("Krótka");
};

// The order is that of the values built in BranchCustomers::file, which the writer takes by
// position. NAZWA is 60 wide, enough for the 55 letters of the refused-row test to reach the
// take-over uncut.
BranchFields customerFields(bool withShortName) {
    BranchFields f = {
        {"KOD", 'N', 6, 0},      {"PLATNIK", 'N', 6, 0},   {"TYP_KONTR", 'C', 3, 0}, {"NAZWA", 'C', 60, 0},
        {"NAZWA2", 'C', 50, 0},  {"K_POCZTY", 'C', 10, 0}, {"MIEJSCE", 'C', 30, 0},  {"ULICA", 'C', 30, 0},
        {"NIP", 'C', 20, 0},     {"REGON", 'C', 15, 0},    {"JAKPLACI", 'N', 2, 0},  {"VAT", 'N', 2, 0},
        {"UNIA", 'N', 2, 0},     {"GRUPA", 'N', 3, 0},     {"TRASA", 'N', 4, 0},     {"PAR_FISK", 'C', 1, 0},
        {"TERMZAP", 'N', 4, 0},  {"NRCENY", 'C', 2, 0},    {"UWAGI", 'C', 50, 0},    {"TELEFON", 'C', 30, 0},
        {"ODBIERA", 'C', 30, 0}, {"KIER", 'C', 3, 0},      {"KIER_ZWR", 'C', 3, 0},  {"ILEEGZEM", 'N', 2, 0},
        {"NASZBANK", 'N', 2, 0}};
    // The optional column has to stay last, because file() appends its value after the 25 fixed
    // ones.
    if (withShortName) f.push_back({"NAZWA_SKR", 'C', 15, 0});
    return f;
}

class BranchCustomers : public BranchTest {
protected:
    // The file of customers with texts in the DOS page (4 Mazovia, 3 CP852).
    QString file(const std::vector<Customer>& customers, int page, bool withShortName = true) {
        // The text is first encoded as Windows-1250, which is the page 2 given as the source, and
        // then turned into the DOS page under test.
        const auto dos = [page](const QString& t) {
            return core::ConvertCodePage(core::encodeWin1250(t), 2, page);
        };
        BranchRows rows;
        for (const Customer& c : customers) {
            // UWAGI skips the dos conversion and holds the raw byte A5. The test expects it back
            // decoded as Windows-1250, which pins down that the remarks are not converted from the
            // DOS page, unlike the names and the address.
            std::vector<QByteArray> r = {QByteArray::number(c.kod),
                                         "77",
                                         "O",
                                         dos(c.name),
                                         dos(QStringLiteral("Oddział Łódź")),
                                         "90-001",
                                         dos(QStringLiteral("Łódź")),
                                         dos(QStringLiteral("Żółta 5")),
                                         "725-000-00-00",
                                         "123456789",
                                         "2",
                                         "1",
                                         "0",
                                         "7",
                                         "12",
                                         c.parFisk,
                                         "14",
                                         "A",
                                         "uwagi \xa5",
                                         "42 000",
                                         "Jan",
                                         "N",
                                         "S",
                                         "3",
                                         "1"};
            if (withShortName) r.push_back(dos(c.shortName));
            rows.push_back(r);
        }
        return writeFile(QStringLiteral("KART"), customerFields(withShortName), rows);
    }
    bool run(const QString& stored) { return takeOver(ledger::notes::kBranchCustomers, 0, stored); }
    // Selects the page in which the take-over reads the DOS texts: 0 goes with files in page 4 and
    // 1 with files in page 3. It has to be set before the run and agree with the page given to
    // file(), or the Polish letters come out wrong.
    void setDosLetters(int value) {
        core::ParamStore().WriteGlobalValue(QStringLiteral("LITERY_DOS"), QStringLiteral("SPRZEDAZ"), value,
                                            core::KindInteger);
    }
    // Sorted by KOD, so the order of the rows in the file has no effect on the comparison. The
    // date is cast to text, and a contractor just added shows 1899-12-30 there.
    QStringList contractors() {
        return rows(QStringLiteral("SELECT KOD, PLATNIK, TYP, NAZWA_SKR, NAZWA, NAZWA2, K_POCZTY, MIEJSCE, "
                                   "ULICA, NIP, REGON, JAKPLACI, "
                                   "VAT, STATUS_UE, GRUPA, TRASA, CZYPARFISK, TERM_ZAPL, NRCENY, UWAGI, "
                                   "TELEFON, ODBIERA, KIER, KIER_ZWR, "
                                   "ILEKOPII, NASZBANK, WCZYTANO, STATUS, KOD_WOJ, CAST(CAST(DATA_WPR AS "
                                   "DATE) AS VARCHAR(10)) FROM KARTOD ORDER BY KOD"));
    }
};

TEST_F(BranchCustomers, MissingCodesAreAddedWithTheirDosTextsInEitherCodePage) {
    const QString name = QStringLiteral("Spółdzielnia Żółć Łąka");
    // Each pair joins the value of the setting with the page the file is written in. KARTOD is
    // emptied in each pass, so the second page is tested on fresh inserts and not on rows left by
    // the first.
    for (const auto& [litery, page] : {std::pair{0, 4}, std::pair{1, 3}}) {
        SCOPED_TRACE(litery);
        exec(QStringLiteral("DELETE FROM KARTOD"));
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NIP) VALUES (2, 'Stary', '1')"));
        // Taken while code 2 is the sole row, to prove later that the file's row named Nowy did
        // not overwrite it.
        const QString unchanged = contractors().constFirst();
        setDosLetters(litery);
        // The codes come as 3, 1, 2, with the existing one last, so a known code is met after rows
        // that have to be added.
        const QString stored = file({{3, name}, {1, name, "N"}, {2, QStringLiteral("Nowy")}}, page);
        ASSERT_TRUE(run(stored));
        // The placeholder is CZYPARFISK, the one value that differs between the two new rows: the
        // N of code 1 gives 0 and the default T of code 3 gives 1.
        const QString rest =
            QStringLiteral("|Oddział Łódź|90-001|Łódź|Żółta 5|725-000-00-00|123456789|2|1|0|7|12|%1|"
                           "14|A|uwagi ") +
            core::decodeWin1250("\xa5") + QStringLiteral("|42 000|Jan|N|S|3|1|1|0||1899-12-30");
        EXPECT_EQ(contractors(),
                  (QStringList{QStringLiteral("1|77|O|Krótka|") + name + rest.arg(0), unchanged,
                               QStringLiteral("3|77|O|Krótka|") + name + rest.arg(1)}));
        // A second run finds every code.
        ASSERT_TRUE(run(stored));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KARTOD")), 3);
    }
}

// The cut is at 15 characters: Przedsiębiorstwo has 16 letters and loses its last o, while Ala
// stays whole. An empty PAR_FISK gives 0, the same as N. The file is in page 4 without a call of
// setDosLetters, so the test relies on the setting that is in force from the start.
TEST_F(BranchCustomers, WithoutAShortNameItIsCutFromTheName) {
    ASSERT_TRUE(run(
        file({{5, QStringLiteral("Przedsiębiorstwo Handlowe")}, {6, QStringLiteral("Ala"), ""}}, 4, false)));
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NAZWA_SKR, CZYPARFISK FROM KARTOD ORDER BY KOD")),
              (QStringList{"5|Przedsiębiorstw|1", "6|Ala|0"}));
}

TEST_F(BranchCustomers, ARefusedRowLeavesNothing) {
    // The first customer is valid and the second has a name of 55 letters, which fits the file but
    // is refused by the insert into KARTOD. A count of zero therefore means that the first row was
    // taken back as well.
    const QString stored = file({{1, QStringLiteral("Dobry")}, {2, QString(55, u'X')}}, 4);
    EXPECT_FALSE(run(stored));
    ASSERT_EQ(ui().messages().size(), 1);
    // The message ends with the code of the customer that failed, here 2, not with that of the
    // first row.
    EXPECT_TRUE(ui().messages().constFirst().endsWith(QStringLiteral("\nBlad Insert KARTOD :2")))
        << ui().messages().constFirst().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KARTOD")), 0);
}

} // namespace
} // namespace ledgertest
