// The complaints of the older program: the lines linked to their documents
// by number, a document's block by its return number, and the dictionaries,
// of which the remarks come only with the causes and are added once.
#include "tests/takeover/TakeOverFixture.h"

#include <QDate>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using takeover::SourceKind;

// The tests feed small dBASE files to one step of the take-over and then read back the tables it
// fills. SetUp seeds a cause and a remark in the database and writes the complaint lines, their
// documents and two dictionary files, but no causes file, which the second test adds halfway
// through. Each test starts the step through run and compares query rows whose columns are joined
// by '|'.
constexpr int kComplaints = 21;

const std::vector<dbase::FieldDef> kDictionary = {{"NR", 'C', 4, 0}, {"OPIS", 'C', 40, 0}};

class Complaints : public TakeOverTest {
protected:
    void SetUp() override {
        TakeOverTest::SetUp();
        // This cause survives as long as no causes file is read; once PRZYCZYN.DBF is there it
        // gives way to the file's rows.
        exec(QStringLiteral("INSERT INTO PRZYCZYN (NR, NAZWA) VALUES ('S', 'Stara przyczyna')"));
        // Remark W is also in UUWAGI.DBF with another text, so the results show whether a remark
        // already present is overwritten.
        exec(QStringLiteral("INSERT INTO RU_UWAGI (NR, UWAGI) VALUES ('W', 'Wpisana')"));
        const QByteArray day = QDate(year().toInt(), 5, 6).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        // The first two lines share package 10, item A1 and invoice FV/1, so the "Z" line can find
        // its "R" line. Package 11 of the third line has no row in Z_REKLA.DBF.
        dbf(QStringLiteral("REKLAMAC.DBF"),
            {{"TYP", 'C', 1, 0},
             {"KOD", 'N', 6, 0},
             {"ASORT", 'C', 10, 0},
             {"NR_DOK", 'C', 15, 0},
             {"NUMFAK", 'C', 30, 0},
             {"DATA", 'D', 8, 0},
             {"ILOSC", 'N', 10, 3}},
            {{"R", "10", "A1", "R/1", "FV/1", day, "2"},
             {"Z", "10", "A1", "R/1", "FV/1", day, "2"},
             {"R", "11", "A2", "R/9", "FV/2", day, "1"}});
        // A return number of blanks counts as none: R/1 ends with BLOKADA 0, while ZW/5 gives R/2
        // BLOKADA 1.
        dbf(QStringLiteral("Z_REKLA.DBF"),
            {{"KOD", 'N', 6, 0},
             {"NR_DOK", 'C', 15, 0},
             {"NR_ZWROTU", 'C', 15, 0},
             {"DATA", 'D', 8, 0},
             {"OCENA1", 'C', 50, 0}},
            {{"10", "R/1", "   ", day, mazovia(QStringLiteral("Źle zapakowane"))},
             {"12", "R/2", "ZW/5", day, ""}});
        dbf(QStringLiteral("KZAGOSP.DBF"), kDictionary, {{"1", "Zwrot"}});
        dbf(QStringLiteral("UUWAGI.DBF"), kDictionary, {{"W", "Z pliku"}, {"N", "Nowa"}});
    }
    // The letter in front tells the three dictionaries apart, and the sort by letter and number
    // makes the list comparable as a whole.
    QStringList dictionaries() {
        return rows(
            QStringLiteral("SELECT 'K', NR, NAZWA FROM KZAGOSP UNION ALL SELECT 'P', NR, NAZWA FROM PRZYCZYN "
                           "UNION ALL SELECT 'U', NR, UWAGI FROM RU_UWAGI ORDER BY 1, 2"));
    }
};

TEST_F(Complaints, LinesFollowTheirDocumentsAndTheReturnNumberBlocks) {
    ASSERT_TRUE(run(kComplaints, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    const QString period = year() + QStringLiteral(".05");
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT NR_DOK, KOD, ROKMC, BLOKADA, OCENA1, TYPREKL FROM Z_REKLA ORDER BY NR_DOK")),
              (QStringList{QStringLiteral("R/1|10|") + period + QStringLiteral("|0|Źle zapakowane|Z"),
                           QStringLiteral("R/2|12|") + period + QStringLiteral("|1||Z")}));
    // The line of R/9 has no document and keeps package 0; every line
    // points at the key of the "R" line of its package, item and invoice.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT L.TYP, L.NR_DOK, IIF(L.NR_PACZKI = 0, '0', IIF(H.NR_PACZKI IS NULL, '?', 'D')), "
            "IIF(L.KLUCZYK = (SELECT R.KLUCZ FROM REKLAMAC R WHERE R.TYP = 'R' AND R.NR_DOK = L.NR_DOK), "
            "'R', CAST(L.KLUCZYK AS VARCHAR(12))) FROM REKLAMAC L LEFT JOIN Z_REKLA H ON "
            "H.NR_PACZKI = L.NR_PACZKI ORDER BY L.NR_DOK, L.TYP")),
        (QStringList{QStringLiteral("R|R/1|D|R"), QStringLiteral("Z|R/1|D|R"), QStringLiteral("R|R/9|0|R")}));
}

TEST_F(Complaints, RemarksComeWithTheCausesAndAreAddedOnce) {
    // Without the causes file the remarks are not read and the causes stay.
    ASSERT_TRUE(run(kComplaints, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    // UUWAGI.DBF was there for this run too, yet its remark N is absent.
    EXPECT_EQ(dictionaries(), (QStringList{QStringLiteral("K|1|Zwrot"), QStringLiteral("P|S|Stara przyczyna"),
                                           QStringLiteral("U|W|Wpisana")}));
    dbf(QStringLiteral("PRZYCZYN.DBF"), kDictionary, {{"P1", mazovia(QStringLiteral("Uszkodzenie"))}});
    const QStringList expected = {QStringLiteral("K|1|Zwrot"), QStringLiteral("P|P1|Uszkodzenie"),
                                  QStringLiteral("U|N|Nowa"), QStringLiteral("U|W|Wpisana")};
    // The second pass reads the same files over filled tables; a remark added again would show up
    // as a second "U|N|Nowa".
    for (int pass = 1; pass <= 2; ++pass) {
        ui().clear();
        ASSERT_TRUE(run(kComplaints, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(dictionaries(), expected) << "pass " << pass;
        // The lines are replaced and not appended: two passes over three lines leave 3, not 6.
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REKLAMAC")), QStringList{QStringLiteral("3")});
    }
}

} // namespace
} // namespace takeovertest
