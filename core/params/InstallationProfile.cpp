/*
 * Decides which options, modes and widths apply to this installation. The profile file is read on
 * first use into one shared state. An option is looked up among the values switched at run time,
 * then in the profile's [Opcje] section, and otherwise takes a default, which may depend on other
 * options. Loading the profile also fills the account and item code lengths in g(). The settings
 * functions near the end ask ParamStore instead, and LoadAccountPrefixes and LoadFundTexts copy
 * such settings into g(), where a later change shows only after they are called again.
 */
#include "core/params/InstallationProfile.h"

#include "core/globals/Globals.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"

#include <QFileInfo>
#include <optional>

namespace core {

namespace {

// The switched values are kept apart from the profile, so loading a profile again replaces the
// file's values and leaves the overrides in force until clearProfileOverrides.
struct ProfileState {
    InstallationProfile profile;
    bool loaded = false;
    QHash<QString, int> overrides;
    QHash<QString, QString> textOverrides;
};

ProfileState& state() {
    static ProfileState s;
    return s;
}

// The first question about an unswitched option loads the file from the working folder, unless
// LoadInstallationProfile was called earlier with another name.
const InstallationProfile& loadedProfile() {
    ProfileState& s = state();
    if (!s.loaded) LoadInstallationProfile(WorkingFolder() + InstallationProfileFileName());
    return s.profile;
}

// The switched value, else the profile's, else nothing.
std::optional<int> selected(const QString& name) {
    // Names are compared exactly, case included: an entry under [Opcje] must be spelled just like
    // the option it sets, although the ini file finds its sections in any case.
    const ProfileState& s = state();
    auto o = s.overrides.constFind(name);
    if (o != s.overrides.cend()) return o.value();
    const InstallationProfile& p = loadedProfile();
    auto it = p.Options.constFind(name);
    if (it != p.Options.cend()) return it.value();
    return std::nullopt;
}

// Any number but 0 switches an option on, so 2 and -1 count as on; def applies only when neither
// an override nor a numeric entry exists.
bool option(const QString& name, bool def) {
    auto v = selected(name);
    return v ? *v != 0 : def;
}

int value(const QString& name, int def) {
    return selected(name).value_or(def);
}

// Options are asked on hot paths: the key text is built once per option.
#define ZORV_KEY(n)                                                                                          \
    static const QString key = QStringLiteral(#n);                                                           \
    (void)0

// r starts as the default, so that is the answer if ReadGlobalValue leaves r untouched.
bool globalBool(const QString& name, const QString& section, bool def) {
    QVariant r = def;
    ParamStore().ReadGlobalValue(name, section, def, KindBoolean, r);
    return r.toBool();
}

QString globalString(const QString& name, const QString& section, const QString& def) {
    QVariant r = def;
    ParamStore().ReadGlobalValue(name, section, def, KindString, r);
    return r.toString();
}

const QString kSectionFKInstallationProfile = QStringLiteral("FK");

} // namespace

QString InstallationProfileFileName() {
    return QStringLiteral("profil.ini");
}

// Everything is gathered in a local profile first and moved into the shared state at the end. A
// missing file reads as empty, which gives number 0, group 0 and no options.
void LoadInstallationProfile(const QString& fileName) {
    InstallationProfile p;
    IniFile ini(fileName);
    auto number = [&ini](const char* key) {
        bool ok = false;
        int n = ini.value(QStringLiteral("Profil"), QString::fromLatin1(key), QStringLiteral("0"))
                    .trimmed()
                    .toInt(&ok);
        // A missing entry and one that is no number both give 0.
        return ok ? n : 0;
    };
    p.ProfileNumber = number("Numer");
    p.GroupNumber = number("Grupa");
    p.OptionLetters = ini.value(QStringLiteral("Profil"), QStringLiteral("Litery"), QString()).trimmed();
    for (const auto& [key, text] : ini.entries(QStringLiteral("Opcje"))) {
        bool ok = false;
        int n = text.trimmed().toInt(&ok);
        if (ok) p.Options.insert(key, n); // an entry that is no number selects no option
        // The text is kept for numbers as well: an entry of 12 answers both profileValue and
        // profileText, an entry of abc only profileText.
        p.Texts.insert(key, text.trimmed());
    }
    ProfileState& s = state();
    s.profile = std::move(p);
    // Set before ParamStore is asked below, so that an option looked up on the way finds the
    // profile instead of starting another load.
    s.loaded = true;

    Globals& gl = g();
    gl.AccountNumberLength = ParamStore().AccountLength();
    // An account length of 20 gives the column type VARCHAR(20).
    gl.AccountNumberType = QStringLiteral("VARCHAR(%1)").arg(gl.AccountNumberLength);
    gl.ItemCodeType = QStringLiteral("VARCHAR(%1)").arg(ParamStore().GoodsCodeLength());
}

// The reference is to the shared state: its contents change when a profile is loaded again.
const InstallationProfile& installationProfile() {
    return loadedProfile();
}

void setProfileOption(const QString& name, bool on) {
    state().overrides.insert(name, on ? 1 : 0);
}
void setProfileValue(const QString& name, int v) {
    state().overrides.insert(name, v);
    // profileText looks at the switched texts first, so an earlier text would hide the new number.
    state().textOverrides.remove(name);
}
// A text that reads as a number is switched in both forms: " 7 " gives 7 to profileValue and the
// untrimmed text to profileText. Any other text removes a switched number, and numeric questions
// fall back on the profile file.
void setProfileValue(const QString& name, const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok)
        state().overrides.insert(name, n);
    else
        state().overrides.remove(name);
    state().textOverrides.insert(name, text);
}
void clearProfileOverrides() {
    state().overrides.clear();
    state().textOverrides.clear();
}
// The order is switched text, switched number written as text, the profile's text, then def. Thus
// a switched 5 hides an entry of 8 in the file and comes back as "5".
QString profileText(const QString& name, const QString& def) {
    const ProfileState& s = state();
    if (auto t = s.textOverrides.constFind(name); t != s.textOverrides.cend()) return t.value();
    if (auto o = s.overrides.constFind(name); o != s.overrides.cend()) return QString::number(o.value());
    const InstallationProfile& p = loadedProfile();
    if (auto t = p.Texts.constFind(name); t != p.Texts.cend()) return t.value();
    return def;
}
bool overrideOption(const QString& name, bool def) {
    return option(name, def);
}
int profileValue(const QString& name, int def) {
    return value(name, def);
}

// ---- plain options ----
#define PROFILE_OPTION(n)                                                                                    \
    bool n() {                                                                                               \
        ZORV_KEY(n);                                                                                         \
        return option(key, false);                                                                           \
    }
// Like PROFILE_OPTION, but on unless an override or the profile gives 0.
#define EVERY_INSTALLATION(n)                                                                                \
    bool n() {                                                                                               \
        ZORV_KEY(n);                                                                                         \
        return option(key, true);                                                                            \
    }
// Entries of these two kinds in ProfileOptions.def produce no function here.
#define ALWAYS_ON(n)
#define ALWAYS_OFF(n)
#include "core/params/ProfileOptions.def"
#undef PROFILE_OPTION
#undef EVERY_INSTALLATION
#undef ALWAYS_ON
#undef ALWAYS_OFF

// ---- options that follow other options ----
bool UsesExtraCostTypes() {
    // With the OR, an entry of 0 cannot switch this off in an agricultural processing profile.
    // Where that profile is only the default, as in UsesRegisterDocumentNames, an entry of 0 does.
    ZORV_KEY(UsesExtraCostTypes);
    return option(key, false) || IsAgriProcessingProfile();
}
bool UsesRegisterDocumentNames() {
    ZORV_KEY(UsesRegisterDocumentNames);
    return option(key, IsAgriProcessingProfile());
}
bool UsesProductionOrderNumbers() {
    ZORV_KEY(UsesProductionOrderNumbers);
    return option(key, IsAgriProcessingProfile());
}
bool UsesHerdRegister() {
    ZORV_KEY(UsesHerdRegister);
    return option(key, false) || IsAgriProcessingProfile();
}
bool UsesPayerTable() {
    ZORV_KEY(UsesPayerTable);
    // The VAT-UE window reads the payer and computes into TEMP_VAT_UE: both
    // tables exist wherever the window is offered.
    return option(key, false) || IsAgriProcessingProfile() || OffersVatUeDeclarations();
}
bool UsesOverweightAllowance() {
    ZORV_KEY(UsesOverweightAllowance);
    return option(key, false) || UsesOverweightPercent();
}
// On by default when the profile has no number, which includes an installation without a profile
// file; a profile with a number needs its own entry.
bool UsesRouteDistribution() {
    ZORV_KEY(UsesRouteDistribution);
    return option(key, loadedProfile().ProfileNumber == 0);
}
bool UsesDeliveryPlaces() {
    ZORV_KEY(UsesDeliveryPlaces);
    return option(key, loadedProfile().ProfileNumber == 0);
}
// Follows route distribution: with profile number 0 and no entries both are on, and an entry of 0
// for this option alone changes nothing.
bool UsesCollectionBlockFlag() {
    ZORV_KEY(UsesCollectionBlockFlag);
    return option(key, false) || UsesRouteDistribution();
}
bool UsesShopTables() {
    ZORV_KEY(UsesShopTables);
    return option(key, false) || UsesShops();
}
bool UsesGroupOverweightPercent() {
    ZORV_KEY(UsesGroupOverweightPercent);
    return option(key, false) || UsesTareAndOverweight() || UsesShops() || UsesOverweightPercent();
}
// A missing entry or 0 means no, and 2 means only while g().RegisterKind is "Z", so the answer can
// change during a run. Every other number means yes.
bool UsesPoultryAssortment() {
    ZORV_KEY(UsesPoultryAssortment);
    switch (value(key, 0)) {
    case 0:
        return false;
    case 2:
        return g().RegisterKind == QStringLiteral("Z");
    default:
        return true;
    }
}
bool UsesSalesAgents() {
    ZORV_KEY(UsesSalesAgents);
    switch (value(key, 0)) {
    case 0:
        return false;
    // Value 2 excludes multi-database groups; 1 and the remaining non-zero values do not.
    case 2:
        return !IsMultiDatabaseGroup();
    default:
        return true;
    }
}
// Either source is enough, and the global setting is read only when the option is off.
bool PairsInvoicesWithAdvances() {
    ZORV_KEY(PairsInvoicesWithAdvances);
    return option(key, false) ||
           globalBool(QStringLiteral("ParowacFakturyZZal"), kSectionFKInstallationProfile, false);
}

// ---- profile values ----
int MobileSalesMode() {
    ZORV_KEY(MobileSalesMode);
    const int mode = value(key, 0);
    // Values outside 0 to 2 count as 0. Mode 1 is also refused in a multi-database group, while
    // mode 2 stays.
    if (mode < 0 || mode > 2) return 0;
    if (mode == 1 && IsMultiDatabaseGroup()) return 0;
    return mode;
}
int StatementBatchMode() {
    ZORV_KEY(StatementBatchMode);
    // The statement import of the cash and bank reports works only through
    // the batch tables and procedures, so an installation has them unless its
    // profile switches them off ("StatementBatchMode=0" under [Opcje]); the
    // option letter "W", which selected them before, changes nothing then.
    return value(key, 1) > 0 ? 1 : 0;
}
int StatementDocumentSymbols() {
    ZORV_KEY(StatementDocumentSymbols);
    const int v = value(key, 0);
    return v >= 0 && v <= 3 ? v : 0;
}
int StatementDocumentNumbering() {
    ZORV_KEY(StatementDocumentNumbering);
    // Symbols mode 3 fixes the numbering at 2, whatever entry the numbering has.
    if (StatementDocumentSymbols() == 3) return 2;
    const int v = value(key, 0);
    return v >= 0 && v <= 2 ? v : 0;
}
// Only 1 selects mode 1; a missing entry, 0 or 7 all give 2.
int DataCollectorMode() {
    ZORV_KEY(DataCollectorMode);
    return value(key, 2) == 1 ? 1 : 2;
}
int WarehouseCodeWidth() {
    ZORV_KEY(WarehouseCodeWidth);
    return value(key, 3);
}
int GoodsGroupCodeWidth() {
    ZORV_KEY(GoodsGroupCodeWidth);
    return value(key, 3);
}
int AccountNameWidth() {
    ZORV_KEY(AccountNameWidth);
    return value(key, 50);
}
// This width has no entry of its own: it is 6 with catalogue numbers and otherwise follows the
// goods group code.
int ProductGroup2Width() {
    return UsesCatalogueNumbers() ? 6 : GoodsGroupCodeWidth();
}
int ProductGroup3Width() {
    ZORV_KEY(ProductGroup3Width);
    // Asked through selected() because the default is itself worked out from other options, and
    // only when no entry exists.
    if (auto v = selected(key)) return *v;
    return UsesCatalogueNumbers() ? 8 : GoodsGroupCodeWidth();
}
int ProductGroup4Width() {
    return ProductGroup3Width();
}
int CurrencyPriceDecimals() {
    ZORV_KEY(CurrencyPriceDecimals);
    return value(key, 2);
}
int ExchangeRateDecimals() {
    ZORV_KEY(ExchangeRateDecimals);
    return value(key, 4);
}
// Four decimals give "0.0000". The lower bound of 0 keeps a negative entry from becoming a
// negative string length.
QString ExchangeRateDisplayFormat() {
    return QStringLiteral("0.") + QString(std::max(0, ExchangeRateDecimals()), u'0');
}
int LoadedFlagCount() {
    ZORV_KEY(LoadedFlagCount);
    return value(key, 0);
}
int DescriptionWidth() {
    ZORV_KEY(DescriptionWidth);
    return value(key, 100);
}

QString BookingOrderNumberingStart() {
    return profileText(QStringLiteral("BookingOrderNumberingStart"));
}

QString AdminRoleName() {
    return QStringLiteral("ADMINISTRATOR");
}

// ---- settings ----
bool FinancialStatementsEnabled() {
    // The file's presence in the program folder switches the statements off; it is looked for on
    // each call, so adding or removing it takes effect without a restart.
    return !QFileInfo::exists(ParamStore().ProgramDir() + QStringLiteral("nieDavuv.dat"));
}

bool UsesTwoFundDeductions() {
    // Only the value 1 switches this on; other non-zero numbers do not.
    return ParamStore().ReadInteger(QStringLiteral("FunduszFP_JL"), 0, ScopeGlobal) == 1;
}

bool IsImmediateFifo() {
    return globalBool(QStringLiteral("FifoNatychmiast"), QStringLiteral("Magazyn"), false);
}

QString GetVeterinaryNumber() {
    return globalString(QStringLiteral("NR_WETERYNARYJNY"), QStringLiteral("Dane o firmie"), QString());
}

QString AboutTextParameter() {
    // One installation keeps the text in the ini file instead of the database.
    const int scope = option(QStringLiteral("AboutTextInIniFile"), false) ? ScopeIni : ScopeGlobal;
    return ParamStore().ReadString(QStringLiteral("TekstOProgramie"), QString(), scope);
}

// Copies the settings into g(); the second argument of each read is the default passed for a
// setting that is absent.
void LoadAccountPrefixes() {
    TParam& p = ParamStore();
    Globals& gl = g();
    gl.CustomerAccountPrefix =
        p.ReadString(QStringLiteral("KontoOdbiorcy"), QStringLiteral("200-"), ScopeGlobal);
    gl.SupplierAccountPrefix =
        p.ReadString(QStringLiteral("KontoDostawcy"), QStringLiteral("201-"), ScopeGlobal);
    gl.EmployeeAccountPrefix =
        p.ReadString(QStringLiteral("KontoPracownika"), QStringLiteral("234-"), ScopeGlobal);
    gl.ContractorCodeDigits = p.ContractorCodeLength();
    gl.ContractorCodeStart =
        static_cast<int>(p.ReadInteger(QStringLiteral("OdKtoregoZnakuKod"), 5, ScopeGlobal));
}

void LoadFundTexts() {
    // Without the option the texts in g() are left as they were, so the lists may have fewer than
    // three items.
    if (!UsesPromotionFundDeductions()) return;
    static const char* const descriptionDefaults[3] = {"Fundusz Promocji Mięsa Wieprzowego",
                                                       "Fundusz Promocji Mięsa Wołowego ",
                                                       "Fundusz Promocji Warzyw i Owoców"};
    static const char* const shortDefaults[3] = {"FPMW", "FPMWO", "FPWIO"};
    TParam& p = ParamStore();
    TParamWejProg& in = g().InputParams;
    // All three lists need their three items before the loop assigns by index.
    in.FundDescription = in.DeductionTitle = in.DeductionSymbol = QStringList(3);
    for (int i = 0; i < 3; ++i) {
        // Setting names count from 1: i = 0 reads FunduszF1Opis and FunduszF1Skrot, and the short
        // default FPMW makes the symbol POTR.FPMW.
        const QString n = QString::number(i + 1);
        in.FundDescription[i] = p.ReadString(QStringLiteral("FunduszF") + n + QStringLiteral("Opis"),
                                             QString::fromUtf8(descriptionDefaults[i]), ScopeGlobal);
        const QString s = p.ReadString(QStringLiteral("FunduszF") + n + QStringLiteral("Skrot"),
                                       QString::fromLatin1(shortDefaults[i]), ScopeGlobal);
        in.DeductionTitle[i] = QStringLiteral("Potrącenie płatności z tytułu zobowiązań na ") + s;
        in.DeductionSymbol[i] = QStringLiteral("POTR.") + s;
    }
}

bool IsAdministratorLogin(const QString& loginName) {
    (void)loginName;
    return g().IsAdministrator;
}

// The order must stay in step with VoivodeshipCodes, as the two lists pair by index: item 0 is DS
// with 02, item 15 is ZP with 32.
const QStringList& VoivodeshipNames() {
    static const QStringList names = {
        QStringLiteral("DS dolnośląskie"),   QStringLiteral("KP kujawsko-pomorskie"),
        QStringLiteral("LU lubelskie"),      QStringLiteral("LB lubuskie"),
        QStringLiteral("LD łódzkie"),        QStringLiteral("MA małopolskie"),
        QStringLiteral("MZ mazowieckie"),    QStringLiteral("OP opolskie"),
        QStringLiteral("PK podkarpackie"),   QStringLiteral("PD podlaskie"),
        QStringLiteral("PM pomorskie"),      QStringLiteral("SL śląskie"),
        QStringLiteral("SK świętokrzyskie"), QStringLiteral("WM warmińsko-mazurskie"),
        QStringLiteral("WP wielkopolskie"),  QStringLiteral("ZP zachodniopomorskie")};
    return names;
}

const QStringList& VoivodeshipCodes() {
    static const QStringList codes = [] {
        QStringList c;
        // Even numbers from 2 to 32 give sixteen codes, padded to two digits: 2 becomes "02".
        for (int i = 2; i <= 32; i += 2)
            c << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        return c;
    }();
    return codes;
}

#undef ZORV_KEY

} // namespace core
