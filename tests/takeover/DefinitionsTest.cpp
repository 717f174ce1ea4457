// Definitions copied from the older program: automatic posting, posting
// schemes per register, statement definitions of the two reports it owns,
// and the invoice printouts that need their list file.
#include "tests/takeover/TakeOverFixture.h"

#include "takeover/items/Definitions.h"

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using desktopdb::FieldType;
using takeover::SourceKind;

// Each test seeds target tables, writes source files, runs one take-over and compares complete
// query results as rows of fields joined by "|". Rows that must disappear are seeded beside rows
// that must stay, so replacing too much fails just as replacing too little does. The first three
// tests go through run() with the item numbers below, which have to match the dispatcher's
// numbering; the invoice printouts call their function directly on the fixture's object.
constexpr int kPostingSchemes = 15;
constexpr int kStatements = 19;
constexpr int kAutoPosting = 30;

using Definitions = TakeOverTest;

// Shared by the files of both registers. NAZWASUMY is 40 wide here, while the table is expected to
// keep 30 characters of it.
const std::vector<dbase::FieldDef> kSchemes = {
    {"LP", 'N', 3, 0},        {"NAZWASUMY", 'C', 40, 0}, {"ZAKRES", 'C', 40, 0}, {"CO_LICZYC", 'C', 254, 0},
    {"KONTO_WN", 'C', 20, 0}, {"KONTO_MA", 'C', 20, 0},  {"ROBR", 'N', 2, 0},    {"WSK", 'N', 2, 0}};

TEST_F(Definitions, AutoPostingReplacesEveryDefinitionOfKindA) {
    // A07 differs from the imported A01 in its ID and shares only TYP with it, so its
    // disappearance proves that the old rows are deleted by kind. B01 has to survive that
    // deletion.
    exec(QStringLiteral("INSERT INTO AUTO_FK (TYP, ID, LP, SKAD) VALUES ('A', 'A07', 1, '100')"));
    exec(QStringLiteral("INSERT INTO AUTO_FK (TYP, ID, LP, SKAD) VALUES ('B', 'B01', 1, '200')"));
    dbf(QStringLiteral("AUTO_01.DBF"),
        {{"SKAD", 'C', 20, 0},
         {"CO", 'C', 2, 0},
         {"DOKAD", 'C', 20, 0},
         {"STRONA", 'C', 2, 0},
         {"PROCENT", 'N', 10, 5}},
        {{"401", "WN", "501", "MA", "12.34567"}, {"402", "MA", "502", "WN", "100"}});
    ASSERT_TRUE(run(kAutoPosting, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    // The file has no LP, yet the rows come out numbered 1 and 2 in file order, under the ID A01
    // for AUTO_01.DBF. The cast fixes the scale of the compared text: 12.34567 reads as 12.3457
    // and 100 as 100.0000.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT TYP, ID, REJ, LP, SKAD, CO, CAST(PROCENT AS NUMERIC(12,4)), DOKAD, STRONA "
                  "FROM AUTO_FK ORDER BY TYP, LP")),
              (QStringList{QStringLiteral("A|A01|0|1|401|WN|12.3457|501|MA"),
                           QStringLiteral("A|A01|0|2|402|MA|100.0000|502|WN"),
                           QStringLiteral("B|B01|0|1|200||0.0000||")}));
}

TEST_F(Definitions, PostingSchemesReplaceOnlyTheRegistersWithAFile) {
    // Register 2 gets no file below and must keep its row "stary"; registers 1 and 5 lose theirs
    // to the files whose names end in their numbers.
    for (int reg : {1, 2, 5})
        exec(QStringLiteral("INSERT INTO FKDEKR (REJ, LP, NAZWASUMY) VALUES (:R, 1, 'stary')"),
             {{QStringLiteral("R"), reg}});
    // Exactly 40 characters, the full width of the file's field. The first 30 end in the blank
    // after "w", so the expected text, once trimmed, is 29 characters long.
    const QByteArray forty = "Sprzedaz towarow handlowych w kraju 1234";
    dbf(QStringLiteral("FKDEKR1.DBF"), kSchemes, {{"1", forty, "", "", "201", "701", "1", "0"}});
    dbf(QStringLiteral("FKDEKR5.DBF"), kSchemes,
        {{"1", mazovia(QStringLiteral("Zakup usług")), "", "", "", "", "0", "0"},
         {"2", "Druga", "", "", "", "", "0", "0"}});
    ASSERT_TRUE(run(kPostingSchemes, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT REJ, LP, NAZWASUMY, KONTO_WN, KONTO_MA FROM FKDEKR ORDER BY REJ, LP")),
        (QStringList{QStringLiteral("1|1|") + QString::fromLatin1(forty.left(30)).trimmed() +
                         QStringLiteral("|201|701"),
                     QStringLiteral("2|1|stary||"), QStringLiteral("5|1|Zakup usług||"),
                     QStringLiteral("5|2|Druga||")}));
}

TEST_F(Definitions, StatementDefinitionsReplaceOnlyTheirOwnReports) {
    // The imported rows land under NR 1 in FKDEFRAWY and NR 9999 in FKDEFBIL. The seeds under NR 2
    // and NR 3 stand for reports that the item must leave alone.
    exec(QStringLiteral("INSERT INTO FKDEFRAWY (NR, LP, OPIS) VALUES (1, 1, 'stary rachunek')"));
    exec(QStringLiteral("INSERT INTO FKDEFRAWY (NR, LP, OPIS) VALUES (2, 1, 'inny rachunek')"));
    exec(QStringLiteral("INSERT INTO FKDEFBIL (NR, LP, OPIS) VALUES (9999, 1, 'stary bilans')"));
    exec(QStringLiteral("INSERT INTO FKDEFBIL (NR, LP, OPIS) VALUES (3, 1, 'inny bilans')"));
    const std::vector<dbase::FieldDef> fields = {{"LP", 'N', 5, 0},   {"DANE", 'C', 16, 0},
                                                 {"STR", 'C', 2, 0},  {"OPIS", 'C', 50, 0},
                                                 {"DRUK", 'C', 1, 0}, {"Z_A", 'C', 1, 0}};
    dbf(QStringLiteral("DEFWYDR/DefRawyn.dbf"), fields, {{"2", "701", "A", "Przychody", "T", "+"}});
    // The rows stand in the file with LP 2 before LP 1. Account 020 is still expected at LP 2, so
    // LP has to come from the file and not from the position of the row.
    dbf(QStringLiteral("DEFWYDR/DefBilFk.dbf"), fields,
        {{"2", "020", "A", "Aktywa trwale", "T", ""}, {"1", "010", "A", "Aktywa", "T", ""}});
    ASSERT_TRUE(run(kStatements, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT 'R', NR, CAST(LP AS INTEGER), DANE, OPIS, Z_A FROM FKDEFRAWY UNION ALL "
            "SELECT 'B', NR, CAST(LP AS INTEGER), DANE, OPIS, Z_A FROM FKDEFBIL ORDER BY 1, 2, 3")),
        (QStringList{QStringLiteral("B|3|1||inny bilans|"), QStringLiteral("B|9999|1|010|Aktywa|"),
                     QStringLiteral("B|9999|2|020|Aktywa trwale|"), QStringLiteral("R|1|2|701|Przychody|+"),
                     QStringLiteral("R|2|1||inny rachunek|")}));
}

TEST_F(Definitions, InvoicePrintoutsNeedTheirListFile) {
    exec(QStringLiteral("INSERT INTO LWYDRFA (TYP, NR, OPIS) VALUES ('F', 1, 'stary')"));
    exec(QStringLiteral("INSERT INTO DWYDRFA (TYP, NR, WIERSZ, LP) VALUES ('F', 1, 1, 1)"));
    paradox(QStringLiteral("WYKAZY/DWYDRFA.DB"),
            {{"TYP", FieldType::Alpha, 1},
             {"NR", FieldType::Long, 4},
             {"WIERSZ", FieldType::Long, 4},
             {"LP", FieldType::Long, 4},
             {"TOP", FieldType::Long, 4},
             {"Left", FieldType::Long, 4}},
            {{"F", "2", "3", "4", "50", "60"}});
    // The two coordinates are joined into one text so that both tables fit a single UNION: TOP 50
    // and Left 60 in the file show up as "50/60" from GORA and LEWY.
    const QString all =
        QStringLiteral("SELECT TYP, NR, OPIS FROM LWYDRFA UNION ALL SELECT TYP, NR, "
                       "CAST(GORA AS VARCHAR(10)) || '/' || CAST(LEWY AS VARCHAR(10)) FROM DWYDRFA");
    const QStringList before = rows(all);
    // DWYDRFA.DB is already there, but its list file is not. The call still succeeds, says nothing
    // and leaves both tables as they were.
    EXPECT_TRUE(takeover::TakeOverInvoicePrintDefinitions(*t));
    EXPECT_EQ(rows(all), before);
    EXPECT_TRUE(ui().messages().isEmpty());

    paradox(QStringLiteral("WYKAZY/LDWYDRFA.DB"),
            {{"TYP", FieldType::Alpha, 1},
             {"NR", FieldType::Long, 4},
             {"OPIS", FieldType::Alpha, 40},
             {"ORIENTACJA", FieldType::Alpha, 1}},
            {{"F", "2", "Faktura", "P"}});
    // With the list file present, the same call replaces both tables, and the seeded rows of
    // printout 1 are gone from each.
    EXPECT_TRUE(takeover::TakeOverInvoicePrintDefinitions(*t)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rows(all), (QStringList{QStringLiteral("F|2|Faktura"), QStringLiteral("F|2|50/60")}));
}

} // namespace
} // namespace takeovertest
