// The parameter store: scopes, kinds, name cuts, defaults, the ini file and
// the cache shared with other workstations.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Writes values through ParamStore() and checks them from two sides: storedRow looks at PARAMETRY
// with plain SQL, past the store and its cache, while read goes through the store as a caller
// would. Later tests change rows behind the cache with a second TdmBazaFB, close the connection,
// or work in a bare folder with no database. The state they share is global: g().UserId picks the
// USER_ location, g().ParamCacheMode decides whether a write reloads the cache, and
// ResetParamStore points the store at another ini path.
class ParamStoreDb : public testsupport::DbTest {
protected:
    // The stored row of a name: its location, section and value column.
    QString storedRow(const QString& location, const QString& name, const char* column) {
        // COALESCE matters because in SQL one NULL would make the whole joined text NULL. The name
        // must be given as the row holds it, in capitals and already cut, since the comparison is
        // exact.
        return scalar(
                   QStringLiteral(
                       "SELECT LOKALIZACJA || '|' || SEKCJA || '|' || COALESCE(CAST(%1 AS VARCHAR(100)), '') "
                       "FROM PARAMETRY WHERE LOKALIZACJA = '%2' AND NAZWA = '%3'")
                       .arg(QString::fromLatin1(column), location, name))
            .toString();
    }
    // The result starts as the default, so this helper cannot tell "default returned" from "result
    // left alone". Tests that need the difference call ReadValue with a result of their own.
    QVariant read(const QString& name, const QVariant& def, int kind, int scope) {
        QVariant r = def;
        ParamStore().ReadValue(name, def, kind, scope, r);
        return r;
    }
};

TEST_F(ParamStoreDb, EachScopeAndKindIsStoredWhereItBelongsAndReadBack) {
    // Set before the first user-scope write, because the expected location USER_7 takes its number
    // from here.
    g().UserId = 7;
    // The border case: 25 characters stay whole even in the station scope, while the 28 below are
    // cut there to 20, ending at T. The shorter station cut therefore applies only to names over
    // 25.
    const QString name25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");    // exactly 25
    const QString name28 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ12"); // 28
    struct Case {
        const char* what;
        QString name;
        int scope;
        int kind;
        QVariant written;
        // Kept apart from written because stored text comes back trimmed: "  c:/dane  " keeps its
        // spaces in the row but reads as "c:/dane".
        QVariant readBack;
        QString location;   // empty: the ini file
        QString storedName; // as the database row holds it
        // Doubles as the switch for the SQL check: nullptr in the ini cases, which have no row to
        // look at.
        const char* column;
        QString stored; // LOKALIZACJA|SEKCJA|value
    } cases[] = {
        {"station text, read back trimmed", QStringLiteral("Katalog"), ScopeStation, KindString,
         QStringLiteral("  c:/dane  "), QStringLiteral("c:/dane"), QStringLiteral("KOMP_1"),
         QStringLiteral("KATALOG"), "PSTRING", QStringLiteral("KOMP_1|FK|  c:/dane  ")},
        {"global integer", QStringLiteral("DlKodu"), ScopeGlobal, KindInteger, 42, qint64(42),
         QStringLiteral("GLOBAL"), QStringLiteral("DLKODU"), "PINTEGER", QStringLiteral("GLOBAL|FK|42")},
        {"user date", QStringLiteral("OstatniaData"), ScopeUser, KindDate, QDate(2024, 3, 5),
         QDate(2024, 3, 5), QStringLiteral("USER_7"), QStringLiteral("OSTATNIADATA"), "PDATA",
         QStringLiteral("USER_7|FK|2024-03-05")},
        {"global boolean as 1", QStringLiteral("Przelacznik"), ScopeGlobal, KindBoolean, true, true,
         QStringLiteral("GLOBAL"), QStringLiteral("PRZELACZNIK"), "PINTEGER", QStringLiteral("GLOBAL|FK|1")},
        {"user float", QStringLiteral("Procent"), ScopeUser, KindFloat, 12.5, 12.5, QStringLiteral("USER_7"),
         QStringLiteral("PROCENT"), "PFLOAT", QStringLiteral("USER_7|FK|12.5000")},
        {"25 characters whole in the station scope", name25, ScopeStation, KindString, QStringLiteral("a"),
         QStringLiteral("a"), QStringLiteral("KOMP_1"), name25, "PSTRING", QStringLiteral("KOMP_1|FK|a")},
        {"longer name cut to 25 in the global scope", name28, ScopeGlobal, KindString, QStringLiteral("g"),
         QStringLiteral("g"), QStringLiteral("GLOBAL"), name28.left(25), "PSTRING",
         QStringLiteral("GLOBAL|FK|g")},
        {"longer name cut to 20 in the station scope", name28, ScopeStation, KindString, QStringLiteral("s"),
         QStringLiteral("s"), QStringLiteral("KOMP_1"), name28.left(20), "PSTRING",
         QStringLiteral("KOMP_1|FK|s")},
        {"longer name cut to 25 in the user scope", name28, ScopeUser, KindInteger, 3, qint64(3),
         QStringLiteral("USER_7"), name28.left(25), "PINTEGER", QStringLiteral("USER_7|FK|3")},
        {"ini text",
         QStringLiteral("SerwerBazy"),
         ScopeIni,
         KindString,
         QStringLiteral("10.0.0.5"),
         QStringLiteral("10.0.0.5"),
         {},
         {},
         nullptr,
         {}},
        {"ini integer", QStringLiteral("Liczba"), ScopeIni, KindInteger, 17, qint64(17), {}, {}, nullptr, {}},
        {"ini boolean", QStringLiteral("Flaga"), ScopeIni, KindBoolean, true, true, {}, {}, nullptr, {}},
        {"ini date",
         QStringLiteral("Kiedy"),
         ScopeIni,
         KindDate,
         QDate(2023, 12, 31),
         QDate(2023, 12, 31),
         {},
         {},
         nullptr,
         {}},
    };
    // The cases share one database and one ini file, so a new case needs a name and location of
    // its own. name28 appears three times without a clash because it lands in GLOBAL, KOMP_1 and
    // USER_7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParamStore().WriteValue(c.name, c.written, c.kind, c.scope);
        // The default is an invalid QVariant, so a value that was not found cannot pass for the
        // expected one.
        EXPECT_EQ(read(c.name, QVariant(), c.kind, c.scope), c.readBack);
        if (c.column) {
            EXPECT_EQ(storedRow(c.location, c.storedName, c.column), c.stored);
        }
    }
    // The ini scope never touches the database and keeps the name's case.
    IniFile ini(folder() + QStringLiteral("firma.ini"));
    // Read through a separate IniFile with empty defaults, so an entry that never reached the file
    // shows up as empty text.
    EXPECT_EQ(ini.value(QStringLiteral("FK"), QStringLiteral("SerwerBazy"), {}), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(ini.value(QStringLiteral("FK"), QStringLiteral("Flaga"), {}), QStringLiteral("1"));
    // Ini dates are written day first, unlike the 2024-03-05 form that the SQL cast gives for a
    // database date.
    EXPECT_EQ(ini.value(QStringLiteral("FK"), QStringLiteral("Kiedy"), {}), QStringLiteral("31.12.2023"));
    // Searched in capitals, because that is how a database write would have stored the name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PARAMETRY WHERE NAZWA = 'SERWERBAZY'")).toInt(), 0);
}

TEST_F(ParamStoreDb, BooleansAreTrueOnlyForOneAndMissingValuesGiveTheDefault) {
    TParam& p = ParamStore();
    // Booleans and integers share the PINTEGER column, so a 2 written as an integer can be read
    // back as a boolean.
    p.WriteValue(QStringLiteral("Dwa"), 2, KindInteger, ScopeGlobal);
    p.WriteValue(QStringLiteral("Jeden"), 1, KindInteger, ScopeGlobal);
    // The default is the opposite of the expected answer here and in the next read, which proves
    // that the row decided and not the default.
    EXPECT_EQ(read(QStringLiteral("Dwa"), true, KindBoolean, ScopeGlobal), QVariant(false));
    EXPECT_EQ(read(QStringLiteral("Jeden"), false, KindBoolean, ScopeGlobal), QVariant(true));
    // No row has this name, so the default decides here and in the three reads after it. A default
    // text keeps its spaces, although a stored one is trimmed.
    EXPECT_EQ(read(QStringLiteral("NieMa"), true, KindBoolean, ScopeGlobal), QVariant(true));
    // Defaults come back exactly, of any variant type, converted to the kind.
    EXPECT_EQ(read(QStringLiteral("NieMa"), QStringLiteral("  x  "), KindString, ScopeGlobal),
              QVariant(QStringLiteral("  x  ")));
    EXPECT_EQ(read(QStringLiteral("NieMa"), QStringLiteral("12"), KindInteger, ScopeUser),
              QVariant(qint64(12)));
    EXPECT_EQ(read(QStringLiteral("NieMa"), QStringLiteral("05.03.2024"), KindDate, ScopeStation),
              QVariant(QDate(2024, 3, 5)));
    // Kinds and scopes the store does not know leave the result as it was passed.
    p.WriteValue(QStringLiteral("Rodzaj4"), 5, 4, ScopeGlobal);
    // An unknown kind is dropped silently: the write neither throws nor leaves a row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PARAMETRY WHERE NAZWA = 'RODZAJ4'")).toInt(), 0);
    // The row of Jeden exists and holds 1, so the unchanged text shows that the unknown kind
    // stopped the read, not a missing row.
    EXPECT_EQ(read(QStringLiteral("Jeden"), QStringLiteral("jak było"), 5, ScopeGlobal),
              QVariant(QStringLiteral("jak było")));
    EXPECT_EQ(read(QStringLiteral("Jeden"), QStringLiteral("jak było"), KindInteger, 7),
              QVariant(QStringLiteral("jak było")));
}

// SetCompanyName keeps the section's case, while WriteGlobalValue and WriteLocationValue store it
// in capitals. Readers must therefore compare sections without regard to case.
TEST_F(ParamStoreDb, SectionsAreStoredAsEachOperationSays) {
    TParam& p = ParamStore();
    p.SetCompanyName(QStringLiteral("Firma Sp. z o.o."));
    p.WriteGlobalValue(QStringLiteral("MiastoFirmy"), QStringLiteral("Dane o firmie"), QStringLiteral("Łódź"),
                       KindString);
    p.WriteSectionValue(QStringLiteral("Ustawienia"), QStringLiteral("UstawienieOkna_Szerokosc"), 4,
                        KindInteger, ScopeStation);
    // Takes the location as ready text instead of deriving it from a scope.
    p.WriteLocationValue(QStringLiteral("JKOWALSKI"), QStringLiteral("KolorTla"),
                         QStringLiteral("Ustawienia"), 9, KindInteger);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEKCJA FROM PARAMETRY WHERE NAZWA = 'NAZWAFIRMY'")).toString(),
              QStringLiteral("Dane o firmie"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEKCJA FROM PARAMETRY WHERE NAZWA = 'MIASTOFIRMY'")).toString(),
              QStringLiteral("DANE O FIRMIE"));
    // Location and section are joined without a separator, hence JKOWALSKI run together with
    // USTAWIENIA.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LOKALIZACJA || SEKCJA FROM PARAMETRY WHERE NAZWA = 'KOLORTLA'"))
                  .toString(),
              QStringLiteral("JKOWALSKIUSTAWIENIA"));
    EXPECT_EQ(p.CompanyName(), QStringLiteral("Firma Sp. z o.o."));
    EXPECT_EQ(p.CompanyCity(), QStringLiteral("Łódź")); // found whatever the section's case
    QVariant r;
    // The section is passed in small letters though it was written with a capital, and the default
    // is 0, so the 4 can only come from the row.
    p.ReadSectionValue(QStringLiteral("ustawienia"), QStringLiteral("UstawienieOkna_Szerokosc"), 0,
                       KindInteger, ScopeStation, r);
    EXPECT_EQ(r, QVariant(qint64(4))); // the section operations never cut
    // This test writes neither length, so 33 and 5 are the answers without a setting made here.
    EXPECT_EQ(p.InvoiceNumberLength(), 33);
    EXPECT_EQ(p.ContractorCodeLength(), 5);
}

TEST_F(ParamStoreDb, AValueFromAnotherWorkstationIsSeenAfterTheCacheIsRefreshed) {
    // Has a connection of its own, so its writes change the shared table without touching the
    // cache that p reads.
    TdmBazaFB other; // a second workstation on the same database
    ASSERT_TRUE(other.OpenDatabase(QString(), dbPath(), QString(), false));
    TParam& p = ParamStore();
    const QString name = QStringLiteral("Wspolny");
    // Confirms that the row is not there yet. The same answer after the other station's write then
    // shows the older cached state.
    EXPECT_EQ(p.ReadString(name, QStringLiteral("brak"), ScopeGlobal), QStringLiteral("brak"));

    other.WriteParamString(QStringLiteral("GLOBAL"), QStringLiteral("FK"), name, QStringLiteral("z drugiej"));
    EXPECT_EQ(p.ReadString(name, QStringLiteral("brak"), ScopeGlobal),
              QStringLiteral("brak")); // still cached
    dm().OpenParameterCache();
    EXPECT_EQ(p.ReadString(name, QStringLiteral("brak"), ScopeGlobal), QStringLiteral("z drugiej"));

    // A write of this workstation reloads the cache, showing the other's changes too...
    other.WriteParamString(QStringLiteral("GLOBAL"), QStringLiteral("FK"), name,
                           QStringLiteral("druga zmiana"));
    // The name and scope written here have nothing to do with Wspolny, which shows that a write
    // reloads the whole cache and not just its own row.
    p.WriteValue(QStringLiteral("Cokolwiek"), 1, KindInteger, ScopeStation);
    EXPECT_EQ(p.ReadString(name, QString(), ScopeGlobal), QStringLiteral("druga zmiana"));
    // ...but not while the parameters window holds the reloads back.
    g().ParamCacheMode = 2;
    other.WriteParamString(QStringLiteral("GLOBAL"), QStringLiteral("FK"), name, QStringLiteral("trzecia"));
    p.WriteValue(QStringLiteral("Cokolwiek"), 2, KindInteger, ScopeStation);
    // Still the second text and not "trzecia": with mode 2 the write of Cokolwiek caused no
    // reload.
    EXPECT_EQ(p.ReadString(name, QString(), ScopeGlobal), QStringLiteral("druga zmiana"));
}

TEST_F(ParamStoreDb, AClosedConnectionLeavesTheResultAsPassed) {
    dm().Disconnect();
    // Differs from the default on purpose. A missing name gives the default, but a closed
    // connection changes nothing, so callers must set the result before they ask.
    QVariant r = QStringLiteral("jak było");
    ParamStore().ReadValue(QStringLiteral("Cokolwiek"), QStringLiteral("domyślna"), KindString, ScopeGlobal,
                           r);
    EXPECT_EQ(r, QVariant(QStringLiteral("jak było")));
}

TEST(ParamStoreFolders, ProgramAndTemporaryFoldersUnderTheWorkingFolder) {
    // Created before the store is asked for anything, because the folders and the ini file checked
    // below lie under it.
    testsupport::WorkingFolder wf;
    // A data module left over from elsewhere would make the next read an ordinary database read,
    // so the test stops here if there is one.
    ASSERT_FALSE(hasDmBazaFB());
    TParam& p = ParamStore();
    // No database at all: reads leave the result, ini reads give their defaults.
    QVariant r = 5;
    p.ReadValue(QStringLiteral("X"), 1, KindInteger, ScopeGlobal, r);
    EXPECT_EQ(r, QVariant(5));
    EXPECT_EQ(p.ReadIniString(QStringLiteral("SerwerBazy"), QStringLiteral("127.0.0.1")),
              QStringLiteral("127.0.0.1"));

    // This call also writes the folder into firma.ini, so it has to come before the check of
    // KatalogGlowny.
    EXPECT_EQ(p.ProgramDir(), wf.path());
    EXPECT_EQ(IniFile(wf.path() + QStringLiteral("firma.ini"))
                  .value(QStringLiteral("Dane"), QStringLiteral("KatalogGlowny"), {}),
              wf.path()); // written back
    EXPECT_EQ(p.TempDir(), wf.path() + QStringLiteral("tempZORV/"));
    // A single letter is taken as a drive and gets a colon as well as the slash; a longer path
    // gets the slash alone.
    EXPECT_EQ(WithTrailingSeparator(QStringLiteral("D")), QStringLiteral("D:/"));
    EXPECT_EQ(WithTrailingSeparator(QStringLiteral("/dane/tmp")), QStringLiteral("/dane/tmp/"));
}

TEST(ParamStoreIni, AnUnreadableIniFileGivesTheDefaultsAndAFailedWriteIsReported) {
    testsupport::WorkingFolder wf;
    // Unparseable entries read as the default too.
    QFile f(wf.path() + QStringLiteral("firma.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each entry is present but does not fit its kind: a word for a number, "tak" where 1 means
    // true, and day 32 of month 13.
    f.write("[FK]\nLiczba=dwanascie\nFlaga=tak\nKiedy=32.13.2024\n");
    f.close();
    // The path goes in without its extension: the store is given "firma" and reads firma.ini.
    ResetParamStore(wf.path() + QStringLiteral("firma"));
    TParam& p = ParamStore();
    QVariant r;
    p.ReadValue(QStringLiteral("Liczba"), 7, KindInteger, ScopeIni, r);
    EXPECT_EQ(r, QVariant(qint64(7)));
    // Unreadable text gives the default, whereas a readable number other than 1, like the stored 2
    // in the database test, counts as false.
    p.ReadValue(QStringLiteral("Flaga"), true, KindBoolean, ScopeIni, r);
    EXPECT_EQ(r, QVariant(true));
    r = QStringLiteral("jak było");
    // Dates differ from the two kinds above: the default of 2000 is not used and the result stays
    // as it was passed.
    p.ReadValue(QStringLiteral("Kiedy"), QDate(2000, 1, 1), KindDate, ScopeIni, r);
    EXPECT_EQ(r, QVariant(QStringLiteral("jak było")));

    // A folder path one of whose parts is a regular file: nothing can be read or written there.
    const QString blocked = wf.path() + QStringLiteral("plik/firma");
    QFile block(wf.path() + QStringLiteral("plik"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    ResetParamStore(blocked);
    EXPECT_EQ(ParamStore().ReadIniString(QStringLiteral("BazaSQL"), QStringLiteral("ZORV.GDB")),
              QStringLiteral("ZORV.GDB"));
    // Reading from the blocked path fell back quietly, but writing throws, so a caller that saves
    // to the ini scope has to expect std::runtime_error.
    EXPECT_THROW(
        ParamStore().WriteValue(QStringLiteral("BazaSQL"), QStringLiteral("X.GDB"), KindString, ScopeIni),
        std::runtime_error);
}

} // namespace
