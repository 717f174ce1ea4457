// The installation profile: its file, the options that follow other options,
// the values, and every option answering without a database.
#include "core/params/InstallationProfile.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Puts the installation profile into a known state, by a file, by overrides or by stored
// parameters, and then asks the option functions what they answer. The loaded profile, the
// overrides and the globals outlive a single test, so tests that change them clean up through a
// guard object or an explicit reset. One list of deferred calls, built from the option definitions
// and a list kept here, serves the checks that every option answers with no database and with a
// closed one. The last part scans the program's sources to find options that nobody reads.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Restores the default profile when a test loaded its own.
struct ProfileFile {
    testsupport::WorkingFolder folder;
    void load(const QByteArray& text) {
        // The file has to be on disk before the loader is called, and both calls must build the
        // same path.
        writeFile(folder.path() + InstallationProfileFileName(), text);
        LoadInstallationProfile(folder.path() + InstallationProfileFileName());
    }
    ~ProfileFile() {
        // Overrides win over the file, so both have to go. Loading a path that does not exist is
        // what brings the default profile back, since a missing file counts as no profile number.
        clearProfileOverrides();
        LoadInstallationProfile(QStringLiteral("/nonexistent/profil.ini"));
    }
};

using Answer = std::function<QVariant()>;

struct Option {
    const char* name;
    // A deferred call rather than a value: the option is asked when the check runs, so it sees the
    // profile and connection of that moment, not those from when the list was built.
    Answer answer;
};

// Every option and value of the profile, as callers ask them.
std::vector<Option> everyOption() {
    std::vector<Option> all;
// The definitions file is included with these macros in place, so each of its entries becomes one
// list element holding the name as text and a call of the function. All four kinds are needed
// here, and they are undefined afterwards because a later test includes the same file with other
// meanings.
#define PROFILE_OPTION(n) all.push_back({#n, [] { return QVariant(n()); }});
#define EVERY_INSTALLATION(n) all.push_back({#n, [] { return QVariant(n()); }});
#define ALWAYS_ON(n) all.push_back({#n, [] { return QVariant(n()); }});
#define ALWAYS_OFF(n) all.push_back({#n, [] { return QVariant(n()); }});
#include "core/params/ProfileOptions.def"
#undef PROFILE_OPTION
#undef EVERY_INSTALLATION
#undef ALWAYS_ON
#undef ALWAYS_OFF
// Functions listed by hand take the same shape. A name with an expected default must not appear
// both here and in the definitions file: it would be checked twice and the final count in
// expectDefaultAnswers would no longer match.
#define ASK(n) all.push_back({#n, [] { return QVariant(n()); }})
    ASK(UsesExtraCostTypes);
    ASK(UsesRegisterDocumentNames);
    ASK(UsesProductionOrderNumbers);
    ASK(UsesHerdRegister);
    ASK(UsesPayerTable);
    ASK(UsesOverweightAllowance);
    ASK(UsesRouteDistribution);
    ASK(UsesDeliveryPlaces);
    ASK(UsesCollectionBlockFlag);
    ASK(UsesPoultryAssortment);
    ASK(UsesSalesAgents);
    ASK(PairsInvoicesWithAdvances);
    ASK(MobileSalesMode);
    ASK(StatementBatchMode);
    ASK(DataCollectorMode);
    ASK(WarehouseCodeWidth);
    ASK(GoodsGroupCodeWidth);
    ASK(AccountNameWidth);
    ASK(ProductGroup2Width);
    ASK(ProductGroup3Width);
    ASK(ProductGroup4Width);
    ASK(CurrencyPriceDecimals);
    ASK(ExchangeRateDecimals);
    ASK(ExchangeRateDisplayFormat);
    ASK(LoadedFlagCount);
    ASK(DescriptionWidth);
    ASK(EarTagNumberWidth);
    ASK(StreetFieldWidth);
    ASK(AdminRoleName);
    ASK(FinancialStatementsEnabled);
    ASK(UsesTwoFundDeductions);
    ASK(IsImmediateFifo);
    ASK(GetVeterinaryNumber);
    ASK(AboutTextParameter);
#undef ASK
    return all;
}

// What an installation without a profile number answers.
const std::map<std::string, QVariant>& defaultAnswers() {
    // Keyed by the option's text, so a misspelt or removed option still compiles here. It is the
    // count at the end of expectDefaultAnswers that notices it.
    static const std::map<std::string, QVariant> a = {{"UsesExtraCostTypes", false},
                                                      {"UsesPromotionFundDeductions", true},
                                                      {"UsesMultiPlantMode", true},
                                                      {"UsesRouteDistribution", true},
                                                      {"UsesDeliveryPlaces", true},
                                                      {"UsesCollectionBlockFlag", true},
                                                      {"UsesProductionOrders", true},
                                                      {"UsesPlantIds", false},
                                                      {"IsMultiDatabaseGroup", false},
                                                      {"MobileSalesMode", 0},
                                                      {"StatementBatchMode", 1},
                                                      {"DataCollectorMode", 2},
                                                      {"WarehouseCodeWidth", 3},
                                                      {"GoodsGroupCodeWidth", 3},
                                                      {"AccountNameWidth", 50},
                                                      {"ProductGroup2Width", 3},
                                                      {"ProductGroup3Width", 3},
                                                      {"CurrencyPriceDecimals", 2},
                                                      {"ExchangeRateDisplayFormat", QStringLiteral("0.0000")},
                                                      {"DescriptionWidth", 100},
                                                      {"LoadedFlagCount", 0},
                                                      {"EarTagNumberWidth", 14},
                                                      {"StreetFieldWidth", 40},
                                                      {"AdminRoleName", QStringLiteral("ADMINISTRATOR")},
                                                      {"UseGraphicPrintouts", true},
                                                      {"UsesVatRate65", false},
                                                      {"FinancialStatementsEnabled", true},
                                                      {"UsesTwoFundDeductions", false},
                                                      {"IsImmediateFifo", false},
                                                      {"GetVeterinaryNumber", QString()},
                                                      {"AboutTextParameter", QString()},
                                                      {"PairsInvoicesWithAdvances", false},
                                                      {"UsesSalesAgents", false},
                                                      {"UsesPoultryAssortment", false}};
    return a;
}

// Used both without a data module and with a closed connection, so the same defaults must come out
// in both situations.
void expectDefaultAnswers() {
    const auto& expected = defaultAnswers();
    int checked = 0;
    for (const Option& o : everyOption()) {
        SCOPED_TRACE(o.name);
        const QVariant v = o.answer(); // never fails, never waits for a database
        EXPECT_TRUE(v.isValid());
        // The key is a std::string, so the lookup compares the text of the name, not its address.
        // Options without an entry only have to give a valid value.
        if (auto it = expected.find(o.name); it != expected.end()) {
            EXPECT_EQ(v, it->second);
            ++checked;
        }
    }
    EXPECT_EQ(checked, static_cast<int>(expected.size())); // every expected name is a real option
}

TEST(InstallationProfileOptions, FollowTheOptionsTheyDependOn) {
    ProfileFile profile; // the default profile: no profile number
    // Each case sets some options and states what others must then answer. With a goods group
    // width of 4, product groups 2 and 4 are 4 wide; once catalogue numbers are on, group 2
    // becomes 6 and groups 3 and 4 become 8.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> switches;
        std::vector<std::pair<Answer, QVariant>> answers;
    } cases[] = {
        {"agri-processing profile",
         {{"IsAgriProcessingProfile", 1}},
         {{[] { return QVariant(UsesExtraCostTypes()); }, true},
          {[] { return QVariant(UsesPromotionFundDeductions()); }, true},
          {[] { return QVariant(UsesHerdRegister()); }, true},
          {[] { return QVariant(UsesProductionOrderNumbers()); }, true},
          {[] { return QVariant(UsesRegisterDocumentNames()); }, true},
          {[] { return QVariant(UsesPayerTable()); }, true},
          {[] { return QVariant(UsesPlantIds()); }, false}}},
        {"overweight percent pulls in the allowance",
         {{"UsesOverweightPercent", 1}},
         {{[] { return QVariant(UsesOverweightAllowance()); }, true}}},
        {"route distribution pulls in the collection block",
         {{"UsesRouteDistribution", 1}},
         {{[] { return QVariant(UsesCollectionBlockFlag()); }, true}}},
        {"no route distribution, no collection block",
         {{"UsesRouteDistribution", 0}},
         {{[] { return QVariant(UsesCollectionBlockFlag()); }, false}}},
        {"mobile sales mode 1 is off under the multi-database group",
         {{"MobileSalesMode", 1}, {"IsMultiDatabaseGroup", 1}},
         {{[] { return QVariant(MobileSalesMode()); }, 0}}},
        {"mobile sales mode 2 stays under the multi-database group",
         {{"MobileSalesMode", 2}, {"IsMultiDatabaseGroup", 1}},
         {{[] { return QVariant(MobileSalesMode()); }, 2}}},
        {"mobile sales mode 1 alone",
         {{"MobileSalesMode", 1}},
         {{[] { return QVariant(MobileSalesMode()); }, 1}}},
        {"sales agents of the one installation are off under the group",
         {{"UsesSalesAgents", 2}, {"IsMultiDatabaseGroup", 1}},
         {{[] { return QVariant(UsesSalesAgents()); }, false}}},
        {"six rate decimals",
         {{"ExchangeRateDecimals", 6}},
         {{[] { return QVariant(ExchangeRateDisplayFormat()); }, QStringLiteral("0.000000")}}},
        {"catalogue numbers widen the product groups",
         {{"UsesCatalogueNumbers", 1}, {"GoodsGroupCodeWidth", 4}},
         {{[] { return QVariant(ProductGroup2Width()); }, 6},
          {[] { return QVariant(ProductGroup3Width()); }, 8},
          {[] { return QVariant(ProductGroup4Width()); }, 8}}},
        {"product groups follow the goods group width",
         {{"GoodsGroupCodeWidth", 4}},
         {{[] { return QVariant(ProductGroup2Width()); }, 4},
          {[] { return QVariant(ProductGroup4Width()); }, 4}}},
        {"constant options are not switched",
         {{"HasMarkupThresholds", 0}, {"UsesFactoring", 1}},
         {{[] { return QVariant(HasMarkupThresholds()); }, true},
          {[] { return QVariant(UsesFactoring()); }, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases must not inherit switches. A leftover IsMultiDatabaseGroup, for example, would
        // turn mobile sales mode 1 into 0 in the case that expects 1 alone.
        clearProfileOverrides();
        for (const auto& [name, value] : c.switches)
            setProfileValue(QString::fromLatin1(name), value);
        for (const auto& [answer, expected] : c.answers)
            EXPECT_EQ(answer(), expected);
    }
    // Checked while compiling: these two have to stay constant expressions, and the test no longer
    // builds if either comes to depend on the profile.
    static_assert(UseGraphicPrintouts() && !AlwaysFalseD());
}

TEST(InstallationProfileOptions, PoultryAssortmentOfTheOneInstallationFollowsTheRegisterKind) {
    ProfileFile profile;
    // The value 2 is not a plain "on": the answer then depends on the register kind, false for S
    // and true for Z. The kind is read at each call, so changing the global is enough.
    setProfileValue(QStringLiteral("UsesPoultryAssortment"), 2);
    g().RegisterKind = QStringLiteral("S");
    EXPECT_FALSE(UsesPoultryAssortment());
    g().RegisterKind = QStringLiteral("Z");
    EXPECT_TRUE(UsesPoultryAssortment());
    // The globals outlive the test, so the register kind must not leak into the next one.
    g() = Globals{};
}

// The statement import's batch tables and procedures are there unless the
// installation's profile switches them off.
TEST(InstallationProfileFile, StatementBatchesUnlessTheProfileSwitchesThemOff) {
    const struct {
        const char* file;
        int mode;
    } cases[] = {{"", 1}, {"[Profil]\nLitery=W\n", 1}, {"[Opcje]\nStatementBatchMode=0\n", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Created inside the loop, so its destructor restores the default profile before the next
        // file is loaded.
        ProfileFile profile;
        profile.load(c.file);
        EXPECT_EQ(StatementBatchMode(), c.mode);
    }
}

TEST(InstallationProfileFile, SelectsTheInstallationsOptions) {
    ProfileFile profile;
    // Covers the three header entries, a switch, a mode number, a width and one entry whose text
    // is not a number, all in one load.
    profile.load("[Profil]\nNumer=12\nGrupa=3\nLitery=W\n[Opcje]\nUsesPlantIds=1\nMobileSalesMode=2\n"
                 "AccountNameWidth=130\nUsesCourierFlag=tak\n");
    const InstallationProfile& p = installationProfile();
    EXPECT_EQ(p.ProfileNumber, 12);
    EXPECT_EQ(p.GroupNumber, 3);
    EXPECT_EQ(p.OptionLetters, QStringLiteral("W"));
    EXPECT_TRUE(UsesPlantIds());
    EXPECT_EQ(MobileSalesMode(), 2);
    EXPECT_EQ(AccountNameWidth(), 130);
    EXPECT_EQ(StatementBatchMode(), 1);    // by the option letter
    EXPECT_FALSE(UsesCourierFlag());       // an entry that is no number selects nothing
    EXPECT_FALSE(UsesRouteDistribution()); // a numbered installation selects it itself
    EXPECT_FALSE(UsesDeliveryPlaces());
    setProfileOption(QStringLiteral("UsesPlantIds"), false); // tests switch over the file
    EXPECT_FALSE(UsesPlantIds());
}

TEST(InstallationProfileFile, AMissingOrUnreadableFileGivesTheDefaultProfile) {
    ProfileFile profile;
    // The second path is the folder itself: it exists but cannot be read as a profile file, and
    // must end in the same default state as a file that is not there.
    for (const QString& path : {profile.folder.path() + QStringLiteral("brak.ini"), profile.folder.path()}) {
        LoadInstallationProfile(path);
        EXPECT_EQ(installationProfile().ProfileNumber, 0);
        EXPECT_TRUE(installationProfile().Options.isEmpty());
        EXPECT_TRUE(UsesRouteDistribution());
    }
}

TEST(InstallationProfileOptions, EveryOptionAnswersWithoutADatabase) {
    ProfileFile profile;
    // Stops at once if a data module already exists, because the answers would then prove nothing
    // about running without one.
    ASSERT_FALSE(hasDmBazaFB());
    expectDefaultAnswers();
}

// Adds nothing to the database fixture; it only gives these tests a suite name of their own.
class InstallationProfileDb : public testsupport::DbTest {};

TEST_F(InstallationProfileDb, EveryOptionAnswersWithTheConnectionClosed) {
    // Written while the connection is still open. A readable value of 1 would make
    // UsesTwoFundDeductions true, whereas the defaults expect false, so the check also shows that
    // a closed connection leads to the default and not to the stored setting.
    ParamStore().WriteValue(QStringLiteral("FunduszFP_JL"), 1, KindInteger, ScopeGlobal);
    dm().Disconnect();
    expectDefaultAnswers();
}

TEST_F(InstallationProfileDb, SettingsAreReadAtEveryCall) {
    TParam& p = ParamStore();
    // Any stored number is not enough: 2 answers false and 1 answers true. Asking between the two
    // writes shows that the first answer is not kept for later calls.
    p.WriteValue(QStringLiteral("FunduszFP_JL"), 2, KindInteger, ScopeGlobal);
    EXPECT_FALSE(UsesTwoFundDeductions());
    p.WriteValue(QStringLiteral("FunduszFP_JL"), 1, KindInteger, ScopeGlobal);
    EXPECT_TRUE(UsesTwoFundDeductions());
    p.WriteGlobalValue(QStringLiteral("FifoNatychmiast"), QStringLiteral("Magazyn"), true, KindBoolean);
    EXPECT_TRUE(IsImmediateFifo());
    p.WriteGlobalValue(QStringLiteral("NR_WETERYNARYJNY"), QStringLiteral("Dane o firmie"),
                       QStringLiteral("14610301"), KindString);
    EXPECT_EQ(GetVeterinaryNumber(), QStringLiteral("14610301"));
    p.WriteValue(QStringLiteral("ParowacFakturyZZal"), true, KindBoolean, ScopeGlobal);
    EXPECT_TRUE(PairsInvoicesWithAdvances());

    // The same name is stored in two scopes with different texts, so the answer tells which one
    // was read. The global scope wins until the option below sends the reading to the ini scope.
    p.WriteValue(QStringLiteral("TekstOProgramie"), QStringLiteral("z bazy"), KindString, ScopeGlobal);
    p.WriteValue(QStringLiteral("TekstOProgramie"), QStringLiteral("z pliku"), KindString, ScopeIni);
    EXPECT_EQ(AboutTextParameter(), QStringLiteral("z bazy"));
    setProfileOption(QStringLiteral("AboutTextInIniFile"), true);
    EXPECT_EQ(AboutTextParameter(), QStringLiteral("z pliku"));

    EXPECT_TRUE(FinancialStatementsEnabled());
    // The mere presence of this file switches the option off: it is written empty, and the answer
    // changes at the next call without a reload.
    writeFile(folder() + QStringLiteral("nieDavuv.dat"), "");
    EXPECT_FALSE(FinancialStatementsEnabled());
}

TEST_F(InstallationProfileDb, AccountPrefixesAndFundTextsComeFromTheStoreOrTheirDefaults) {
    TParam& p = ParamStore();
    // Only the supplier prefix, the code length and the second fund's short name are stored. The
    // other prefixes and texts checked below have to come from the defaults.
    p.WriteValue(QStringLiteral("KontoDostawcy"), QStringLiteral("202-"), KindString, ScopeGlobal);
    p.SetContractorCodeLength(6);
    p.WriteValue(QStringLiteral("FunduszF2Skrot"), QStringLiteral("FPW"), KindString, ScopeGlobal);
    // Both loaders copy into the globals, so they have to run after the writes above; the checks
    // read the copies.
    LoadAccountPrefixes();
    LoadFundTexts();
    const Globals& gl = g();
    EXPECT_EQ(gl.CustomerAccountPrefix, QStringLiteral("200-"));
    EXPECT_EQ(gl.SupplierAccountPrefix, QStringLiteral("202-"));
    EXPECT_EQ(gl.EmployeeAccountPrefix, QStringLiteral("234-"));
    EXPECT_EQ(gl.ContractorCodeDigits, 6);
    // This matches the position just after a four-character prefix such as "200-", counted from 1.
    EXPECT_EQ(gl.ContractorCodeStart, 5);
    // The fund's long description keeps its default even though its short name was changed; only
    // the texts built from the short name follow it.
    EXPECT_EQ(gl.InputParams.FundDescription,
              QStringList({QStringLiteral("Fundusz Promocji Mięsa Wieprzowego"),
                           QStringLiteral("Fundusz Promocji Mięsa Wołowego "),
                           QStringLiteral("Fundusz Promocji Warzyw i Owoców")}));
    // The stored short name FPW ends this title and also makes the middle symbol POTR.FPW, while
    // the first and third symbols keep FPMW and FPWIO.
    EXPECT_EQ(gl.InputParams.DeductionTitle.at(1),
              QStringLiteral("Potrącenie płatności z tytułu zobowiązań na FPW"));
    EXPECT_EQ(
        gl.InputParams.DeductionSymbol,
        QStringList({QStringLiteral("POTR.FPMW"), QStringLiteral("POTR.FPW"), QStringLiteral("POTR.FPWIO")}));
}

// The identifiers of the program's own sources: every folder but the tests
// and the benchmarks; of the profile only its code, where options that follow
// others read them, not the header that declares and describes them.
QSet<QString> programIdentifiers() {
    QSet<QString> names;
    const QString root = QStringLiteral(ZORV_SOURCE_DIR);
    // The name filters leave out .def files, so an option's entry in the definitions file does not
    // count as a use of it.
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // One more than the root's length skips the slash between them, so the prefixes below
        // compare with paths such as "core/params/...".
        const QString relative = path.mid(root.size() + 1);
        // Tests name options only to check them, so counting them would hide an option the program
        // never reads. The build prefix has no slash at its end and therefore also covers folders
        // such as "build-debug".
        if (relative.startsWith(QStringLiteral("tests/")) || relative.startsWith(QStringLiteral("bench/")) ||
            relative.startsWith(QStringLiteral("build")) || relative.startsWith(u'.') ||
            relative == QStringLiteral("core/params/InstallationProfile.h"))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = f.readAll();
        // The start of the identifier being read, or -1 between identifiers.
        qsizetype start = -1;
        // Runs one step past the end and treats that position as a space, so an identifier that
        // ends with the file is still closed and stored.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const char c = i < text.size() ? text.at(i) : ' ';
            // Only ASCII letters, digits and the underscore count, whatever the locale; bytes of
            // accented letters act as separators. Comments and string literals are scanned like
            // code, so a name mentioned there also counts as read.
            const bool part =
                (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            if (part && start < 0) start = i;
            if (!part && start >= 0) {
                names.insert(QString::fromLatin1(text.mid(start, i - start)));
                start = -1;
            }
        }
    }
    return names;
}

// An option that nothing reads switches nothing: the installation that
// selects it in its profile would miss what the name promises. Two names for
// one behaviour are caught too, since one of them is then read nowhere.
TEST(InstallationProfileOptions, EveryOptionOfTheProfileIsReadByTheProgram) {
    QStringList declared;
#define PROFILE_OPTION(n) declared << QStringLiteral(#n);
#define EVERY_INSTALLATION(n) declared << QStringLiteral(#n);
// Constant options expand to nothing here: they cannot be switched by a profile, so they are not
// required to be read.
#define ALWAYS_ON(n)
#define ALWAYS_OFF(n)
#include "core/params/ProfileOptions.def"
#undef PROFILE_OPTION
#undef EVERY_INSTALLATION
#undef ALWAYS_ON
#undef ALWAYS_OFF
    const QSet<QString> read = programIdentifiers();
    // A wrong source folder would give an empty set and report every option as unread. This name
    // serves as a probe, so that case stops with its own message.
    ASSERT_TRUE(read.contains(QStringLiteral("UsesPlantIds"))) << "the sources were not found";
    // Names are collected first and reported together, so a single run shows every unread option.
    QStringList unread;
    for (const QString& name : declared)
        if (!read.contains(name)) unread << name;
    EXPECT_TRUE(unread.isEmpty()) << unread.join(u' ').toStdString();
}

TEST(InstallationProfileOptions, AdministratorPowersComeFromTheFlagNotTheName) {
    g() = Globals{};
    // The database owner's login name gives no powers by itself, in either letter case, while the
    // flag is off. With the flag on, an ordinary login is an administrator.
    EXPECT_FALSE(IsAdministratorLogin(QStringLiteral("sysdba")));
    EXPECT_FALSE(IsAdministratorLogin(QStringLiteral("SYSDBA")));
    g().IsAdministrator = true;
    EXPECT_TRUE(IsAdministratorLogin(QStringLiteral("JKOWALSKI")));
    g() = Globals{};
    EXPECT_EQ(VoivodeshipNames().size(), 16);
    EXPECT_EQ(VoivodeshipNames().at(4), QStringLiteral("LD łódzkie"));
    // The codes are text, which keeps the leading zero of "02".
    EXPECT_EQ(VoivodeshipCodes().first(), QStringLiteral("02"));
    EXPECT_EQ(VoivodeshipCodes().last(), QStringLiteral("32"));
}

} // namespace
