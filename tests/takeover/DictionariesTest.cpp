// The dictionaries of the older program: what each row becomes, the rows
// skipped, and a take-over that fails leaving the dictionary as it was.
#include "tests/takeover/TakeOverFixture.h"

#include "core/params/InstallationProfile.h"
#include "takeover/items/Dictionaries.h"

#include <functional>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using desktopdb::FieldType;
using takeover::SourceKind;

// Takes single dictionaries over and compares the resulting rows with expected text. The class
// makes the fixture's file helpers public because the lambdas in the table of cases are not
// members and get only a reference to it. One test loops over all the cases, so they share one
// fixture, with its tables and folder: the second register case, for instance, overwrites
// REJESTRY.DBF and expects the first one's register to be gone. Two further tests seed a
// dictionary and check that a failed run leaves it untouched.
class Dictionaries : public TakeOverTest {
public:
    // The fixture's helpers for the table of cases.
    void writeDbf(const QString& r, const std::vector<dbase::FieldDef>& f, const Rows& rows) {
        dbf(r, f, rows);
    }
    // The default page agrees with the cp852() text that the Paradox cases put into their rows;
    // another page would need rows encoded to match.
    void writeDb(const QString& r, const std::vector<desktopdb::FieldDef>& f, const Rows& rows,
                 int page = 852) {
        paradox(r, f, rows, page);
    }
};

// The order of use is fixed: prepare writes the files and sets options, then run() gets item and
// source, then select is read and compared with expected.
struct Case {
    const char* name;
    std::function<void(Dictionaries&)> prepare; // files and options
    int item;
    SourceKind source;
    QString select; // statements separated by ";", their rows one after another
    QStringList expected;
};

std::vector<Case> cases() {
    // Copied into the lambda of the accounts case and also built into its SELECT, because both the
    // file and the table carry the year in their names.
    const QString y = year();
    return {
        {"warehouses: codes without '/', cut to three, the first of a code wins; WSK F or empty is K",
         [](Dictionaries& t) {
             // "01/2" becomes 012, so the slash has to go before the code is cut: cutting first
             // would leave "01/" and then 01. The second row, already 012, is then a duplicate and
             // is skipped. REJ "x" is no number and gives 0, while METODA 1 and CZY_MWG 0 have no
             // column in the file.
             t.writeDbf(
                 QStringLiteral("Kierunki.DBF"),
                 {{"KIERUNEK", 'C', 6, 0}, {"NAZWA", 'C', 30, 0}, {"WSK", 'C', 1, 0}, {"REJ", 'C', 3, 0}},
                 {{"01/2", mazovia(QStringLiteral("Główny")), "F", "3"},
                  {"012", "Drugi tego kodu", "W", "4"},
                  {"05", mazovia(QStringLiteral("Piąty")), "", "x"},
                  {"07", "Siodmy", "W", "9"}});
         },
         3,
         SourceKind::Dbase,
         QStringLiteral("SELECT KIERUNEK, NAZWA, WSK, REJ, METODA, CZY_MWG FROM KIERUNKI ORDER BY KIERUNEK"),
         {QStringLiteral("012|Główny|K|3|1|0"), QStringLiteral("05|Piąty|K|0|1|0"),
          QStringLiteral("07|Siodmy|W|9|1|0")}},
        {"goods groups: a number as a code of three digits; a second row of a code is skipped",
         [](Dictionaries& t) {
             // The numeric 7 is padded to 007 and 12 to 012. Of the two rows numbered 7, "Owoce"
             // stays because it comes first.
             t.writeDbf(QStringLiteral("GRUPYAS.DBF"), {{"GRUPA", 'N', 3, 0}, {"NAZWA", 'C', 30, 0}},
                        {{"7", "Owoce"}, {"7", "Drugie siedem"}, {"12", "Warzywa"}});
             // The same item also fills a second table from this file. GRUPA2 is a text field, and
             // its code "A" is expected without padding.
             t.writeDbf(QStringLiteral("GRUPY2AS.DBF"), {{"GRUPA2", 'C', 3, 0}, {"NAZWA", 'C', 30, 0}},
                        {{"A", mazovia(QStringLiteral("Świeże"))}});
         },
         8,
         SourceKind::Dbase,
         QStringLiteral(
             "SELECT GRUPA, NAZWA FROM GRUPYAS UNION ALL SELECT GRUPA2, NAZWA FROM GRUPYAS2 ORDER BY 1"),
         {QStringLiteral("007|Owoce"), QStringLiteral("012|Warzywa"), QStringLiteral("A|Świeże")}},
        {"accounts: 201 and 201- are one account; one starting with a blank is ignored",
         [y](Dictionaries& t) {
             // The file name carries two digits of the year and the table name all four, as in
             // KONTA24.DBF and KONTA2024. The row "201-" stands first, yet the name expected for
             // account 201 is that of the first row written exactly "201"; "Powtorzone" comes too
             // late. K_SYNT loses its trailing dash as well, "20-" becoming 20.
             t.writeDbf(QStringLiteral("KONTA") + y.right(2) + QStringLiteral(".DBF"),
                        {{"KONTO", 'C', 20, 0},
                         {"NAZWA", 'C', 40, 0},
                         {"K_SYNT", 'C', 20, 0},
                         {"RO_KONTA", 'C', 1, 0}},
                        {{"201-", "Drugi zapis", "20-", "B"},
                         {"201", mazovia(QStringLiteral("Rozrachunki z odbiorcami")), "20-", "B"},
                         {" 300", "Z odstepem", "", "B"},
                         {"201", "Powtorzone", "", "B"},
                         {"701", "Przychody", "70", "P"}});
         },
         9,
         SourceKind::Dbase,
         QStringLiteral("SELECT KONTO, NAZWA, TYP, K_SYNT, RO_KONTA, K_D, K_K FROM KONTA") + y +
             QStringLiteral(" ORDER BY KONTO"),
         {QStringLiteral("201|Rozrachunki z odbiorcami|A|20|B|0|0"),
          QStringLiteral("701|Przychody|A|70|P|0|0")}},
        {"bank list without FAKTOR but with SC_EKSPORT keeps ID_EXP from TYP",
         [](Dictionaries& t) {
             // The account number is 37 characters long and is expected cut to 35, so its last two
             // digits are lost. The file has no FAKTOR, which then comes out as 0 and not as an
             // error.
             t.writeDbf(
                 QStringLiteral("NASZEBA.DBF"),
                 {{"LP", 'N', 3, 0},
                  {"NAZWABANKU", 'C', 40, 0},
                  {"NR_RACH", 'C', 40, 0},
                  {"TYP", 'C', 1, 0},
                  {"SC_EKSPORT", 'C', 40, 0}},
                 {{"2", "Bank Spoldzielczy", "12 3456 7890 1234 5678 9012 3456 7890", "E", "C:\\ELIXIR\\"}});
         },
         16,
         SourceKind::Dbase,
         QStringLiteral("SELECT NR, NAZWA, KONTO, NR_BANK, ID_EXP, SC_EXP, FAKTOR, IDENT FROM NASZBANK"),
         {QStringLiteral("2|Bank Spoldzielczy|12 3456 7890 1234 5678 9012 3456 78||E|C:\\ELIXIR\\|0|")}},
        {"registers keep their numbers",
         [](Dictionaries& t) {
             // The next case has the same columns and the same register number 12, so the two
             // results differ in REJ only through the profile option.
             t.writeDbf(QStringLiteral("REJESTRY.DBF"),
                        {{"NR", 'N', 3, 0},
                         {"NAZWA", 'C', 40, 0},
                         {"TYP", 'C', 5, 0},
                         {"KONTO", 'C', 20, 0},
                         {"NR_KP", 'N', 6, 0},
                         {"NR_KW", 'N', 6, 0}},
                        {{"12", mazovia(QStringLiteral("Sprzedaż")), "S", "730", "5", "6"}});
         },
         4,
         SourceKind::Dbase,
         QStringLiteral("SELECT REJ, NAZWA, TYP, KONTO, NR_KP, NR_KW, PB FROM REJESTRY"),
         {QStringLiteral("12|Sprzedaż|S|730|5|6|")}},
        {"register 12 becomes 112 under OffsetsLegacyRegisterNumbers",
         [](Dictionaries& t) {
             // The option adds 100 to the register number. It stays set after this case until the
             // loop clears the overrides before the next one. The blank NR_KP and NR_KW also show
             // that empty numbers do not refuse a row.
             core::setProfileOption(QStringLiteral("OffsetsLegacyRegisterNumbers"), true);
             t.writeDbf(QStringLiteral("REJESTRY.DBF"),
                        {{"NR", 'N', 3, 0},
                         {"NAZWA", 'C', 40, 0},
                         {"TYP", 'C', 5, 0},
                         {"KONTO", 'C', 20, 0},
                         {"NR_KP", 'N', 6, 0},
                         {"NR_KW", 'N', 6, 0}},
                        {{"12", "Zakup", "Z", "", "", ""}});
         },
         4,
         SourceKind::Dbase,
         QStringLiteral("SELECT REJ, NAZWA FROM REJESTRY"),
         {QStringLiteral("112|Zakup")}},
        {"VAT posting rows of the three Paradox tables",
         [](Dictionaries& t) {
             // One definition serves the three files, since they differ only in name. They have no
             // REJ or KWOTA, so the expected zeros do not come from the files.
             const std::vector<desktopdb::FieldDef> f{
                 {"LP", FieldType::Short, 2},        {"OPIS", FieldType::Alpha, 40},
                 {"KONTO_WN", FieldType::Alpha, 20}, {"KONTO_MA", FieldType::Alpha, 20},
                 {"WZOR", FieldType::Alpha, 50},     {"KOL_REJ", FieldType::Short, 2},
                 {"EDYCJA", FieldType::Alpha, 1},    {"POLE_REJ", FieldType::Alpha, 20}};
             // The table's name is written into OPIS, so a table filled from the wrong file would
             // show in the result.
             for (const char* name : {"RZVAT", "RZVATI", "RSVAT"})
                 t.writeDb(
                     QStringLiteral("PARAM/STRUKTUR/") + QString::fromLatin1(name) + QStringLiteral(".DB"), f,
                     {{"1", cp852(QStringLiteral("Należny ") + QString::fromLatin1(name)), "221", "", "NETTO",
                       "4", "T", "VAT"}});
         },
         17,
         SourceKind::Paradox,
         QStringLiteral("SELECT 'Z', LP, OPIS, KONTO_WN, KOL_REJ, REJ, KWOTA FROM RZVAT UNION ALL "
                        "SELECT 'I', LP, OPIS, KONTO_WN, KOL_REJ, REJ, KWOTA FROM RZVATI UNION ALL "
                        "SELECT 'S', LP, OPIS, KONTO_WN, KOL_REJ, REJ, KWOTA FROM RSVAT"),
         {QStringLiteral("Z|1|Należny RZVAT|221|4|0|0.0000"),
          QStringLiteral("I|1|Należny RZVATI|221|4|0|0.0000"),
          QStringLiteral("S|1|Należny RSVAT|221|4|0|0.0000")}},
        {"tax offices and banks from Paradox lists",
         [](Dictionaries& t) {
             // Folder, extension and the "Nazwa" column are in mixed case, unlike the bank list's
             // path below; the case passes only if the lookup copes with this spelling.
             t.writeDb(QStringLiteral("Wykazy/URZEDY.db"),
                       {{"KOD", FieldType::Long, 4}, {"Nazwa", FieldType::Alpha, 40}},
                       {{"1471", cp852(QStringLiteral("Urząd Skarbowy Łódź-Bałuty"))}});
         },
         24,
         SourceKind::Paradox,
         QStringLiteral("SELECT KOD, NAZWA FROM URZEDY"),
         {QStringLiteral("1471|Urząd Skarbowy Łódź-Bałuty")}},
        {"banks by their numbers",
         [](Dictionaries& t) {
             // The eight-digit number fits the four-byte Long of the file and must reach NR_BANKU
             // with its digits unchanged.
             t.writeDb(QStringLiteral("WYKAZY/BANKI.DB"),
                       {{"BANK", FieldType::Long, 4}, {"Nazwa", FieldType::Alpha, 50}},
                       {{"10201026", cp852(QStringLiteral("Bank Polski Oddział Łódź"))}}, 852);
         },
         25,
         SourceKind::Paradox,
         QStringLiteral("SELECT NR_BANKU, NAZWA FROM BANKI"),
         {QStringLiteral("10201026|Bank Polski Oddział Łódź")}},
        {"price names from Paradox, VAT as a logical field",
         [](Dictionaries& t) {
             // The logical values T and F become 1 and 0. PROMOCJA has no column in the file and
             // is expected as 0.
             t.writeDb(QStringLiteral("WYKAZY/NAZCENY.DB"),
                       {{"ID", FieldType::Alpha, 2},
                        {"LP", FieldType::Short, 2},
                        {"NAZWA", FieldType::Alpha, 20},
                        {"SYM_WALUTY", FieldType::Alpha, 5},
                        {"CZYVAT", FieldType::Logical, 1},
                        {"WZOR", FieldType::Alpha, 50}},
                       {{"A", "1", "Hurtowa", "PLN", "T", ""}, {"B", "2", "Detal", "", "F", "A*1.2"}});
         },
         1,
         SourceKind::Paradox,
         QStringLiteral("SELECT ID, LP, NAZWA, SYM_WALUTY, CZYVAT, WZOR, PROMOCJA FROM NAZCENY ORDER BY ID"),
         {QStringLiteral("A|1|Hurtowa|PLN|1||0"), QStringLiteral("B|2|Detal||0|A*1.2|0")}},
        {"interest rates and account rules",
         [](Dictionaries& t) {
             // One item fills STOPY and TKR from two files, hence the two statements in select.
             // The newer rate is written first, and the query sorts by date, so 15.12.2008
             // precedes 01.01.2010 although its text would sort after it.
             t.writeDbf(QStringLiteral("ODSETKI.dbf"), {{"DATA", 'D', 8, 0}, {"PROCENT", 'N', 8, 2}},
                        {{"20100101", "13.00"}, {"20081215", "11.50"}});
             t.writeDbf(QStringLiteral("TKR.dbf"), {{"PREFIX", 'C', 10, 0}}, {{"201"}, {"202"}});
         },
         22,
         SourceKind::Dbase,
         QStringLiteral(
             "SELECT DATA, PROCENT FROM STOPY ORDER BY DATA;SELECT KONTO, SZER_KODU FROM TKR ORDER BY 1"),
         {QStringLiteral("15.12.2008|11.5000"), QStringLiteral("01.01.2010|13.0000"), QStringLiteral("201|0"),
          QStringLiteral("202|0")}},
    };
}

// The checks are EXPECTs that print the name of the case, so one failing dictionary does not hide
// the results of those after it.
TEST_F(Dictionaries, RowsBecomeDictionaryRows) {
    for (const Case& c : cases()) {
        // Has to come before prepare, which may set an option for its own case; clearing
        // afterwards would undo it.
        core::clearProfileOverrides();
        c.prepare(*this);
        // Without this the failure text would also list the messages of earlier cases.
        ui().clear();
        EXPECT_TRUE(run(c.item, c.source)) << c.name << ": " << ui().messages().join(u'\n').toStdString();
        QStringList found;
        // The split is plain, so a select must not contain a semicolon inside a literal.
        for (const QString& sql : c.select.split(u';'))
            found << rows(sql);
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

// The first row of the file is good and the second is refused, so by then the old unit may be
// deleted and "kg" written. Only undoing both together leaves the single seeded row that is
// expected at the end.
TEST_F(Dictionaries, RefusedRowLeavesTheDictionaryAsItWas) {
    exec(QStringLiteral("INSERT INTO JM (KOD, SYMBOL, NAZWA) VALUES ('szt', 'szt', 'sztuka')"));
    // The second unit's name is longer than the column takes.
    dbf(QStringLiteral("jm_win.dbf"),
        {{"KOD", 'C', 3, 0}, {"SYMBOL", 'C', 10, 0}, {"NAZWA", 'C', 60, 0}, {"ILMPP", 'N', 3, 0}},
        {{"kg", "kg", "kilogram", "3"}, {"m", "m", QByteArray(45, 'm'), "2"}, {"l", "l", "litr", "2"}});
    EXPECT_FALSE(run(7, SourceKind::Dbase));
    EXPECT_FALSE(ui().shown(QStringLiteral("Doczytano")));
    // An ASSERT, because at(0) on an empty list would be out of range.
    ASSERT_EQ(ui().messages().size(), 1);
    // The 45 letters fit the file's field of 60, so the refusal comes from the table's side, and
    // its text has to reach the operator.
    EXPECT_TRUE(ui().messages().at(0).contains(QStringLiteral("truncation")))
        << ui().messages().at(0).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NAZWA FROM JM")), QStringList{QStringLiteral("szt|sztuka")});
}

// The missing column RO_NUMER stops the run with the seeded row still in place. The message names
// the full path and the column, and since the complete list is compared, "Doczytano" may not
// follow it.
TEST_F(Dictionaries, FileWithoutAColumnChangesNothing) {
    exec(QStringLiteral("INSERT INTO DOK_KASY (SYMBOL, OPIS) VALUES ('KP', 'Przyjecie')"));
    dbf(QStringLiteral("DOK_KASY.DBF"), {{"SYMBOL", 'C', 5, 0}, {"STRONA", 'C', 1, 0}, {"OPIS", 'C', 30, 0}},
        {{"KW", "W", "Wyplata"}});
    EXPECT_FALSE(run(5, SourceKind::Dbase));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Blad w strukturze pliku ") + dos() +
                                           QStringLiteral("DOK_KASY.DBF: brak kolumny RO_NUMER")});
    EXPECT_EQ(rows(QStringLiteral("SELECT SYMBOL, OPIS FROM DOK_KASY")),
              QStringList{QStringLiteral("KP|Przyjecie")});
}

} // namespace
} // namespace takeovertest
