#pragma once
// The installation profile: what differs between installations of one build,
// asked through small named options without arguments.
//
// The record is read once from the installation's profile file "profil.ini"
// in the program folder:
//
//   [Profil]
//   Numer=12          ; ProfileNumber, 0 for an installation without a number
//   Grupa=3           ; GroupNumber
//   Litery=W          ; OptionLetters ("W": bank-statement batches)
//   [Opcje]
//   UsesPlantIds=1    ; any option or profile value by its name
//   MobileSalesMode=2
//
// A missing or unreadable file gives the default profile: every option as it
// stands for an installation that no profile number selects. Options never
// touch the database; settings read the parameter store, which answers its
// defaults while the database is closed.

#include <QHash>
#include <QString>
#include <QStringList>

namespace core {

struct InstallationProfile {
    int ProfileNumber = 0;
    int GroupNumber = 0;
    QString OptionLetters;
    // The options and profile values the installation selects, by name.
    QHash<QString, int> Options;
    // Every entry of [Opcje] as its text ("BankExportFormats=12486").
    QHash<QString, QString> Texts;
};

// The record of this installation; read from the program folder's profile
// file on first use when LoadInstallationProfile was not called before.
const InstallationProfile& installationProfile();
// Reads the profile file (a missing file gives the default profile) and sets
// the column types of the globals that follow from it.
void LoadInstallationProfile(const QString& fileName);
QString InstallationProfileFileName(); // "profil.ini"

// Tests switch single options and values; clearProfileOverrides drops every switch.
void setProfileOption(const QString& name, bool on);
void setProfileValue(const QString& name, int value);
void setProfileValue(const QString& name, const QString& text);
void clearProfileOverrides();
// The switched value of an option, else the profile's, else def.
bool overrideOption(const QString& name, bool def);
int profileValue(const QString& name, int def);
// The text of a profile value: the switched text, else the profile's entry as
// written (leading zeros kept), else def. A value switched as a number answers its digits.
QString profileText(const QString& name, const QString& def = {});

// ---- plain options ----
#define PROFILE_OPTION(n) bool n();
#define EVERY_INSTALLATION(n) bool n();
#define ALWAYS_ON(n)                                                                                         \
    constexpr bool n() {                                                                                     \
        return true;                                                                                         \
    }
#define ALWAYS_OFF(n)                                                                                        \
    constexpr bool n() {                                                                                     \
        return false;                                                                                        \
    }
#include "core/params/ProfileOptions.def"
#undef PROFILE_OPTION
#undef EVERY_INSTALLATION
#undef ALWAYS_ON
#undef ALWAYS_OFF

// ---- options that follow other options ----
// Also on with IsAgriProcessingProfile; the cost types RO_KO, RO_KO1 of cash
// lines and booking-order decrees too.
bool UsesExtraCostTypes();
bool UsesRegisterDocumentNames();  // equal to IsAgriProcessingProfile
bool UsesProductionOrderNumbers(); // equal to IsAgriProcessingProfile
bool UsesHerdRegister();           // also on with IsAgriProcessingProfile
bool UsesPayerTable();             // also on with IsAgriProcessingProfile and OffersVatUeDeclarations
bool UsesOverweightAllowance();    // also on with UsesOverweightPercent
bool UsesRouteDistribution();      // also on for an installation without a number
bool UsesDeliveryPlaces();         // also on for an installation without a number
bool UsesCollectionBlockFlag();    // also on with UsesRouteDistribution
bool UsesShopTables();             // also on with UsesShops
// Also on with UsesTareAndOverweight, UsesShops or UsesOverweightPercent.
bool UsesGroupOverweightPercent();
// 1: always; 2 (the installation that ties it to purchases): only while RegisterKind is "Z".
bool UsesPoultryAssortment();
// 1: on; 2: on unless IsMultiDatabaseGroup.
bool UsesSalesAgents();
// The profile's option, else the GLOBAL setting "ParowacFakturyZZal".
bool PairsInvoicesWithAdvances();

// ---- profile values ----
int MobileSalesMode();     // 0, 1 or 2; mode 1 is never on under IsMultiDatabaseGroup
int StatementBatchMode();  // 0 or 1; 1 unless the profile gives 0 (the letter "W" selects 1)
int DataCollectorMode();   // 1 for the installations that select it, else 2
int WarehouseCodeWidth();  // 3; 4 or 8 where selected
int GoodsGroupCodeWidth(); // 3; 4 where selected
int AccountNameWidth();    // 50; 130 where selected
int ProductGroup2Width();
int ProductGroup3Width();
int ProductGroup4Width();
int CurrencyPriceDecimals();         // 2; 3 or 4 where selected
int ExchangeRateDecimals();          // 4; 6 where selected
QString ExchangeRateDisplayFormat(); // "0." and ExchangeRateDecimals zeros
int LoadedFlagCount();               // 0; 9, 4 or 2 where selected
int DescriptionWidth();              // 100; 400 where selected
// The first period ("YYYY.MM") from which booking orders are numbered;
// empty: numbered in every period the numbering setting asks for.
QString BookingOrderNumberingStart();
// Booked statement lines: 0 KP/KW, 1 WP/WY, 2 WB for both sides, 3 BP/BW (never numbered).
int StatementDocumentSymbols();
// Numbers of booked statement lines: 0 the symbol's counter, 1 the statement number, 2 none.
int StatementDocumentNumbering();

// ---- fixed values ----
constexpr int EarTagNumberWidth() {
    return 14;
}
constexpr int StreetFieldWidth() {
    return 40;
}
QString AdminRoleName(); // "ADMINISTRATOR"

// ---- settings, read at every call ----
bool FinancialStatementsEnabled(); // no "nieDavuv.dat" in the program folder
bool UsesTwoFundDeductions();      // GLOBAL "FunduszFP_JL" = 1
bool IsImmediateFifo();            // GLOBAL "FifoNatychmiast", section "Magazyn"
QString GetVeterinaryNumber();     // GLOBAL "NR_WETERYNARYJNY", section "Dane o firmie"
QString AboutTextParameter();      // "TekstOProgramie"
// Account prefixes and the contractor code's place into the globals.
void LoadAccountPrefixes();
// The promotion funds' texts into the input-parameter record.
void LoadFundTexts();
// Administrator powers come from the administrator flag that the login sets
// (SYSDBA included), never from the name alone.
bool IsAdministratorLogin(const QString& loginName);

// ---- constant tables ----
const QStringList& VoivodeshipNames(); // "DS dolnośląskie" ... "ZP zachodniopomorskie"
const QStringList& VoivodeshipCodes(); // "02" ... "32"

} // namespace core
