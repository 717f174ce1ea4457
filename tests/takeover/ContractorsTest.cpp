// The contractors of the older program with their payees and identity data,
// their discounts and their own codes of our items: what each row becomes,
// what is kept, and a refused row that leaves the contractors as they were
// while the deletion guard of the contractors stays armed for everyone else.
#include "tests/takeover/TakeOverFixture.h"

#include "core/params/InstallationProfile.h"
#include "takeover/items/Contractors.h"

#include <QDate>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using desktopdb::FieldType;
using takeover::SourceKind;

// Runs the contractor and discount steps of the take-over on small source files and compares the
// tables afterwards. SetUp fills KARTOD with one contractor to keep, one to replace and one to
// remove, and the tests write files whose rows meet these three cases. The kart helper builds a
// row for the layout kKart, and refusal turns a failed statement into its error text, which is how
// the deletion guard is observed during and after a run. The farm number is also tested directly,
// without files.
constexpr int kContractors = 0;
constexpr int kDiscounts = 20;

// KART.DBF without NAZWA_SKR.
const std::vector<dbase::FieldDef> kKart = {
    {"KOD", 'N', 6, 0},      {"PLATNIK", 'N', 6, 0},     {"NAZWA", 'C', 60, 0}, {"NAZWA2", 'C', 40, 0},
    {"K_POCZTY", 'C', 6, 0}, {"MIEJSCE", 'C', 30, 0},    {"ULICA", 'C', 40, 0}, {"NIP", 'C', 20, 0},
    {"KONTO", 'C', 40, 0},   {"NAZWABANKU", 'C', 40, 0}, {"UPUST", 'N', 6, 2},  {"UP_ODDNIA", 'D', 8, 0},
    {"UP_DODNIA", 'D', 8, 0}};

// The values follow the order of the 13 fields in kKart, so a field added or moved there must be
// changed here as well. By default a row has no account, a discount of 0 and no dates.
std::vector<QByteArray> kart(const QByteArray& kod, const QByteArray& name, const QByteArray& account = {},
                             const QByteArray& discount = "0", const QByteArray& from = {},
                             const QByteArray& to = {}) {
    return {
        kod,     "0",           name,     "",   "00-950", mazovia(QStringLiteral("Łódź")), "Polna 1", "123",
        account, "Bank Ludowy", discount, from, to};
}

class Contractors : public TakeOverTest {
protected:
    void SetUp() override {
        TakeOverTest::SetUp();
        const int thisYear = QDate::currentDate().year();
        // 30 is kept (STATUS -1); 40 and 30 have invoices of this year, so
        // the guard refuses to delete them outside the take-over.
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, STATUS) VALUES (30, 'Zachowany', -1)"));
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, STATUS) VALUES (40, 'Stary', 0)"));
        // Contractor 50 has no invoice and appears in none of the files, so a successful take-over
        // of the contractors removes it.
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, STATUS) VALUES (50, 'Usuwany', 0)"));
        // The tenth of January of the current year keeps the invoices within this year whenever
        // the test is run.
        for (int kod : {30, 40})
            exec(QStringLiteral(
                     "INSERT INTO ZAPLATY (ROBR, KOD, NUMFAK, DATA_FAKTURY) VALUES (2, :KOD, 'F', :D)"),
                 {{QStringLiteral("KOD"), kod}, {QStringLiteral("D"), QDate(thisYear, 1, 10)}});
    }
    // An empty result means the statement went through; otherwise it is the text of the exception.
    QString refusal(fb::Database& db, const QString& sql) {
        try {
            fb::execute(db, sql);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

TEST_F(Contractors, DbaseContractorsPayeesAndIdentityDataReplaceTheOldOnes) {
    // The rows cover a case each: the first row of code 10 wins over the second, 30 is kept and
    // its row ignored, 40 is replaced, and 60 has a blank name and is skipped.
    dbf(QStringLiteral("KART.DBF"), kKart,
        {kart("10", mazovia(QStringLiteral("Przedsiębiorstwo Handlowe Żuraw")),
              "PL61109010140000071219812874"),
         kart("10", "Drugi wiersz tego kodu"), kart("30", "Nowy z pliku"), kart("40", "Stary z pliku"),
         kart("60", "   ")});
    dbf(QStringLiteral("KAROINFO.DBF"),
        {{"KOD", 'N', 6, 0},
         {"PESEL", 'C', 15, 0},
         {"NR_DOWODU", 'C', 10, 0},
         {"DATA_WYD", 'D', 8, 0},
         {"PRZEZ_KOGO", 'C', 40, 0},
         {"INFO1", 'C', 60, 0}},
        {{"10", "85010112345999", "ABC123", "20200115", mazovia(QStringLiteral("Prezydent Łodzi")),
          "NR GOSP. PL123456789012345678"},
         {"40", "", "", "", "", "SIEDZIBY STADA 12 34-5"},
         {"30", "", "", "", "", "NR 12 PL"}});
    // A second workstation tries to delete a guarded contractor during the run.
    const auto second = secondConnection();
    QString refusedDuringRun;
    // The callback runs in the middle of the take-over. It tries again until one delete is
    // refused; if there were no progress call at all, the text would stay empty and the check
    // below would fail.
    t->Progress = [&](const QString&, int, int) {
        if (refusedDuringRun.isEmpty())
            refusedDuringRun = refusal(*second, QStringLiteral("DELETE FROM KARTOD WHERE KOD = 30"));
    };
    ASSERT_TRUE(run(kContractors, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    // Either the name of the exception or its message is accepted as proof that the guard refused.
    EXPECT_TRUE(refusedDuringRun.contains(QStringLiteral("E_DEL_KARTOD")) ||
                refusedDuringRun.contains(QString::fromUtf8("Nie można usunąć kontrahenta")))
        << refusedDuringRun.toStdString();

    // Without NAZWA_SKR in the file the short name is the first 15 characters of the name:
    // "Przedsiębiorstwo", with 16, loses its last letter. PESEL is cut from 14 digits to 11.
    // Contractor 30 takes nothing from the identity file either.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NAZWA_SKR, NAZWA, MIEJSCE, STATUS, NR_GOSP, PESEL, WYDANY "
                                  "FROM KARTOD ORDER BY KOD")),
              (QStringList{QStringLiteral("10|Przedsiębiorstw|Przedsiębiorstwo Handlowe Żuraw|Łódź|0|"
                                          "PL1234567890123|85010112345|Prezydent Łodzi"),
                           QStringLiteral("30||Zachowany||-1|||"),
                           QStringLiteral("40|Stary z pliku|Stary z pliku|Łódź|0|12345||")}));
    // Only 10 becomes a payee, because the row of 40 has no account. The address puts two blanks
    // between postal code and town.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NAZWA, ADRES, KONTO, NR_BANKU, NAZWABANKU FROM BENEF")),
              QStringList{QStringLiteral("10|Przedsiębiorstwo Handlowe Żuraw|00-950  Łódź|"
                                         "PL61109010140000071219812874|61109010|Bank Ludowy")});
    // After the run the guard refuses an ordinary delete again.
    EXPECT_FALSE(
        refusal(dm().IBDatabaseZORV(), QStringLiteral("DELETE FROM KARTOD WHERE KOD = 40")).isEmpty());
}

TEST_F(Contractors, AParadoxVoivodeshipGivesItsTwoDigitCode) {
    paradox(QStringLiteral("WYKAZY/KARTOD.DB"),
            {{"KOD", FieldType::Long, 4},
             {"NAZWA", FieldType::Alpha, 50},
             {"NAZWA_SKR", FieldType::Alpha, 15},
             {"KOD_WOJ", FieldType::Alpha, 3},
             {"BLOKADA", FieldType::Logical, 1}},
            {{"11", "Krakus", "KRAKUS", "MA", "T"}, {"12", "Bez", "BEZ", "XX", "F"}});
    ASSERT_TRUE(run(kContractors, SourceKind::Paradox)) << ui().messages().join(u'\n').toStdString();
    // MA gives code 12, while the unknown XX leaves KWOJ empty and is itself stored as it came.
    // The filter on STATUS 0 leaves out the kept 30, but 40 and 50 would show up here if they had
    // not been removed.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KOD, NAZWA_SKR, KOD_WOJ, KWOJ, BLOKADA FROM KARTOD WHERE STATUS = 0 "
                            "ORDER BY KOD")),
        (QStringList{QStringLiteral("11|KRAKUS|MA|12|1"), QStringLiteral("12|BEZ|XX||0")}));
}

TEST_F(Contractors, ARefusedRowIsNamedAndLeavesTheContractorsAsTheyWere) {
    // Sixty characters fill the file's NAZWA field exactly, so the name is not cut when it is
    // written and the message can repeat it whole.
    const QByteArray tooLong(60, 'X');
    // The good row comes first, so the step has already worked on the contractors when the second
    // row fails, and that work must be undone as well.
    dbf(QStringLiteral("KART.DBF"), kKart, {kart("10", "Dobry"), kart("77", tooLong)});
    const QStringList before = rows(QStringLiteral("SELECT KOD, NAZWA FROM KARTOD ORDER BY KOD"));
    EXPECT_FALSE(run(kContractors, SourceKind::Dbase));
    ASSERT_FALSE(ui().messages().isEmpty());
    EXPECT_EQ(ui().messages().last(), QStringLiteral("BLAD:77 ") + QString::fromLatin1(tooLong) +
                                          QStringLiteral("\r Doczytywanie zostanie przerwane !"));
    EXPECT_FALSE(ui().shown(QStringLiteral("Doczytano")));
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NAZWA FROM KARTOD ORDER BY KOD")), before);
}

TEST_F(Contractors, VirtualAccountsAndGlnDataEnterOnlyUnderTheirOptions) {
    // The query below names these columns in all four cases, so they must exist even where an
    // option is off.
    addMissingColumns(QStringLiteral("KARTOD"),
                      {QStringLiteral("VKONTO VARCHAR(35)"), QStringLiteral("KL_NESTLE VARCHAR(1)"),
                       QStringLiteral("GLN_KLI VARCHAR(25)"), QStringLiteral("ID_GLN_TYP VARCHAR(25)")});
    std::vector<dbase::FieldDef> fields = kKart;
    fields.insert(fields.end(), {{"VKONTO", 'C', 40, 0},
                                 {"KL_NESTLE", 'C', 1, 0},
                                 {"GLN_KLI", 'C', 25, 0},
                                 {"ID_GLN_TYP", 'C', 25, 0}});
    std::vector<QByteArray> row = kart("10", "Alfa");
    // These four values stand in the order of the fields appended above. The blanks in the account
    // show that they are removed: " PL 61 1090 1014 " is stored as PL6110901014.
    row.insert(row.end(), {" PL 61 1090 1014 ", "T", "5901234123457", "GLN-A"});
    dbf(QStringLiteral("KART.DBF"), fields, {row});
    const struct {
        bool virtualAccounts;
        bool gln;
        const char* expected;
    } cases[] = {{false, false, "10||||"},
                 {true, false, "10|PL6110901014|||"},
                 {false, true, "10||T|5901234123457|GLN-A"},
                 {true, true, "10|PL6110901014|T|5901234123457|GLN-A"}};
    // Both options are set anew in each round. Contractor 10 is taken over every time, so the
    // third case also proves that the account stored by the second does not linger.
    for (const auto& c : cases) {
        core::setProfileOption(QStringLiteral("TakesOverVirtualAccounts"), c.virtualAccounts);
        core::setProfileOption(QStringLiteral("TakesOverGlnData"), c.gln);
        ui().clear();
        ASSERT_TRUE(run(kContractors, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT KOD, VKONTO, KL_NESTLE, GLN_KLI, ID_GLN_TYP FROM KARTOD WHERE KOD = 10")),
                  QStringList{QString::fromLatin1(c.expected)})
            << c.virtualAccounts << c.gln;
    }
}

TEST_F(Contractors, IdentityNumberOfAFarm) {
    const struct {
        // The number follows "NR GOSP." or "SIEDZIBY STADA", loses blanks and hyphens ("12 34-5"
        // gives 12345) and ends after 15 characters. A text with neither wording, such as "NR 12
        // PL", gives nothing.
        const char* info1;
        const char* expected;
    } cases[] = {
        {"NR GOSP. PL123456789012345678", "PL1234567890123"},
        {"SIEDZIBY STADA 12 34-5", "12345"},
        {"SIEDZIBY STADA PL0099", "PL0099"},
        {"NR 12 PL", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(takeover::FarmNumber(QString::fromLatin1(c.info1)), QString::fromLatin1(c.expected))
            << c.info1;
}

TEST_F(Contractors, DiscountsSkipEndedRowsAndASecondRunKeepsOneCopy) {
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (10, 'Alfa')"));
    // The rows carry no contractor code; the 10 in the file name supplies it. A1 ended in 1999 and
    // is skipped, A2 has its start of 1985 raised to 01.01.2001 and its empty end stored as
    // 30.12.1899, and A3 passes unchanged.
    dbf(QStringLiteral("RABATY/R_10.dbf"),
        {{"ASORT", 'C', 10, 0},
         {"CENA", 'N', 10, 2},
         {"PR_RABATU", 'N', 6, 2},
         {"OD_KIEDY", 'D', 8, 0},
         {"DO_KIEDY", 'D', 8, 0}},
        {{"A1", "1.00", "5", "20240101", "19991231"},
         {"A2", "2.00", "6", "19850101", ""},
         {"A3", "3.00", "7", "20240101", "20300101"}});
    // The discount on the contractor's own row becomes a line with '*' for item and group. Its
    // start is raised to 2001 as well, while the end of 1940 is stored as given. Beta's discount
    // of 0 makes no line.
    dbf(QStringLiteral("KART.DBF"), kKart,
        {kart("10", "Alfa", {}, "4.5", "19890101", "19400101"), kart("20", "Beta", {}, "0")});
    const QString select =
        QStringLiteral("SELECT KOD, ASORT, GRUPA, CENA, UPUST, OD_DNIA, DO_DNIA FROM RABATY ORDER BY ASORT");
    const QStringList expected = {QStringLiteral("10|*|*|0|4.5|01.01.2001|01.01.1940"),
                                  QStringLiteral("10|A2||2|6|01.01.2001|30.12.1899"),
                                  QStringLiteral("10|A3||3|7|01.01.2024|01.01.2030")};
    for (int pass = 1; pass <= 2; ++pass) {
        ui().clear();
        ASSERT_TRUE(run(kDiscounts, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
        QStringList got;
        for (const QString& r : rows(select)) {
            QStringList cells = r.split(u'|');
            // Price and discount go through a number and back, so 2.00 and 2 compare as equal
            // whatever scale the column has.
            for (int i : {3, 4})
                cells[i] = QString::number(cells[i].toDouble());
            got << cells.join(u'|');
        }
        // The second pass must give the same three lines; lines added to those of the first would
        // double the list.
        EXPECT_EQ(got, expected) << "pass " << pass;
    }
}

} // namespace
} // namespace takeovertest
