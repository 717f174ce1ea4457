// The schema module: its create handler, the definitions it holds and the
// loader that builds them.
#include "schema/checks/dStartBazy.h"
#include "core/globals/ModuleInstance.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "schema/checks/SchemaOptions.h"

#include <stdexcept>

namespace schema {

// A global, not a member: constructing a TdmStartBazy sets it back to 33, whatever was stored in
// it before.
int InvoiceNumberWidth = 33;

namespace {
core::ModuleInstance<TdmStartBazy> g_instance("dmStartBazy not created");

// Splits on spaces and drops empty parts, so the trailing space of a list does no harm. That space
// is needed where adjacent literals are joined: "BENEF " and "BENEF_KD " give two names, but
// without it they would run together as BENEFBENEF_KD.
QStringList wordsDStartBazy(const char* text) {
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}
} // namespace

// Prepares the list of checked tables and the three start-up definitions; the other definitions
// wait for LoadDefinitions. The instance is claimed last, so dmStartBazy() cannot hand out a
// half-built module. If an earlier step throws, the destructor does not run, and there is no claim
// left behind to release.
TdmStartBazy::TdmStartBazy() {
    PriceNumberWidth = opt::UsesMultiplePriceNumbers() ? 5 : 2;
    buildCheckedTables();
    defineStartupTables();
    InvoiceNumberWidth = 33;
    core::TParam& p = core::ParamStore();
    // The lengths and widths are copied here once, so a later change in the parameter store does
    // not reach an object that already exists by way of these lines.
    AccountLength = p.AccountLength();
    GoodsCodeLength = p.GoodsCodeLength();
    GoodsGroupLength = p.GoodsGroupLength();
    WarehouseCodeLength = p.WarehouseCodeLength();
    AccountNameWidth = core::AccountNameWidth();
    DescriptionWidth = core::DescriptionWidth();
    ProductGroup2Width = core::ProductGroup2Width();
    ProductGroup3Width = core::ProductGroup3Width();
    ProductGroup4Width = core::ProductGroup4Width();
    g_instance.claim(this);
}

TdmStartBazy::~TdmStartBazy() {
    g_instance.release(this);
}

// Needs a constructed TdmStartBazy; where that is not certain, ask hasDmStartBazy() first.
TdmStartBazy& dmStartBazy() {
    return g_instance.get();
}
bool hasDmStartBazy() {
    return g_instance.has();
}

// ---- definitions ----

TDefinicjaTabeli& TdmStartBazy::Define(const QString& name) {
    // Starts an empty definition for the caller to fill. A second Define of the same name replaces
    // the entry, so a reference kept from the first call may dangle; names that share the old
    // definition go on holding it.
    auto def = std::make_shared<TDefinicjaTabeli>();
    // Keys are upper case here and in the lookups, so "lproc" and "LPROC" are the same table.
    // Column names are passed to AddField as written.
    defs_[name.toUpper()] = def;
    return *def;
}

// Lets two names point at one definition object, not at a copy: a field added through either name
// appears under both. Calling Define for one of them later separates them again.
void TdmStartBazy::ShareDefinition(const QString& name, const QString& other) {
    auto it = defs_.find(other.toUpper());
    // The source must already be defined, which makes the order of the Define calls matter; a
    // wrong order stops here instead of leaving an empty entry.
    if (it == defs_.end()) throw std::logic_error(("no definition to share: " + other).toStdString());
    defs_[name.toUpper()] = it->second;
}

// Replaces whatever stood under the name. A null pointer is stored as it is, and Definition() then
// answers as if the table were not defined.
void TdmStartBazy::SetDefinition(const QString& name, std::shared_ptr<TDefinicjaTabeli> definition) {
    defs_[name.toUpper()] = std::move(definition);
}

// Returns null for an unknown name, so callers must test the result. The shared pointer keeps the
// definition alive for its holder even if the name is redefined meanwhile.
std::shared_ptr<const TDefinicjaTabeli> TdmStartBazy::Definition(const QString& name) const {
    auto it = defs_.find(name.toUpper());
    return it == defs_.end() ? nullptr : it->second;
}

// Called from the constructor, so that EnsureStartupTables can work before LoadDefinitions has
// run.
void TdmStartBazy::defineStartupTables() {
    TDefinicjaTabeli& w = Define(QStringLiteral("WERSJA"));
    w.AddField(QStringLiteral("LP"), ftInteger, 0, 1);
    w.AddField(QStringLiteral("WERSJABAZY"), ftString, 20, 1);
    w.AddField(QStringLiteral("DATA"), ftDate, 0, 1);
    w.AddField(QStringLiteral("TEKST1"), ftString, 70, 0);
    w.AddField(QStringLiteral("TEKST2"), ftString, 70, 0);
    w.AddField(QStringLiteral("TEKST3"), ftString, 70, 0);
    w.AddField(QStringLiteral("TEKST4"), ftString, 50, 0);
    w.AddField(QStringLiteral("INIC_GEN_FK"), ftInteger, 0, 0);
    w.AddField(QStringLiteral("FLAGA1"), ftInteger, 0, 0);
    w.AddField(QStringLiteral("CFLAGA"), ftString, 20, 0);
    w.AddField(QStringLiteral("NR_SKRYPT"), ftInteger, 0, 0);
    w.AddField(QStringLiteral("FL_C"), ftInteger, 0, 0);
    w.AddField(QStringLiteral("dataexe"), ftString, 20, 0);
    w.AddField(QStringLiteral("CZAS"), ftDateTime, 0, 0);

    // The register of tables that P_MOJETBL reads. KTO and TYP are two characters wide like the
    // procedure's parameters, and NAZWA holds 20, so a relation with a longer name cannot be
    // matched there.
    TDefinicjaTabeli& l = Define(QStringLiteral("LPROC"));
    l.AddField(QStringLiteral("KTO"), ftString, 2, 1);
    l.AddField(QStringLiteral("TYP"), ftString, 2, 1);
    l.AddField(QStringLiteral("NAZWA"), ftString, 20, 1);
    l.AddField(QStringLiteral("PROG"), ftString, 2, 0);
    // The key spans all three columns, so one table name may be registered under several KTO and
    // TYP pairs, but once under each.
    l.AddIndex(QString(), QStringLiteral("KTO;TYP;NAZWA"), ixPrimaryKey);

    TDefinicjaTabeli& p = Define(QStringLiteral("PARAMETRY"));
    p.AddField(QStringLiteral("LOKALIZACJA"), ftString, 12, 1);
    p.AddField(QStringLiteral("SEKCJA"), ftString, 15, 1);
    p.AddField(QStringLiteral("NAZWA"), ftString, 25, 1);
    p.AddField(QStringLiteral("PSTRING"), ftString, 100, 0);
    p.AddField(QStringLiteral("PINTEGER"), ftInteger, 0, 0);
    p.AddField(QStringLiteral("PFLOAT"), ftFloat, 0, 0);
    p.AddField(QStringLiteral("PDATA"), ftDate, 0, 0);
    p.AddField(QStringLiteral("PCZAS"), ftDateTime, 0, 0);
    // The same NAZWA may recur in another SEKCJA or LOKALIZACJA; a lookup needs all three parts to
    // find a single row.
    p.AddIndex(QString(), QStringLiteral("LOKALIZACJA;SEKCJA;NAZWA"), ixPrimaryKey);
}

// ---- the loader ----

void TdmStartBazy::LoadDefinitions() {
    // Empties the list of group names but not defs_, so a repeated load replaces definitions one
    // by one and keeps the start-up tables.
    loadedGroups_.clear();
    auto run = [this](const char* name, void (TdmStartBazy::*group)()) {
        // Noted before the group runs: if a group throws, the last name in the list is the one
        // that failed.
        loadedGroups_ << QString::fromLatin1(name);
        (this->*group)();
    };
    // 1. Master data, preceded by the groups it builds on.
    if (opt::UsesTransportOrders())
        run("DefineTransportOrderTables", &TdmStartBazy::DefineTransportOrderTables);
    // Order counts from here on, because the last group to define a name wins and ShareDefinition
    // needs its source in place. Twelve groups run in every installation and five depend on
    // options, so a complete load records 12 to 17 names.
    run("DefineContractorTables", &TdmStartBazy::DefineContractorTables);
    if (opt::UsesCostAccruals()) run("DefineCostAccrualTables", &TdmStartBazy::DefineCostAccrualTables);
    run("DefineMasterDataTables", &TdmStartBazy::DefineMasterDataTables);
    // 2. Items.
    run("DefineItemTables", &TdmStartBazy::DefineItemTables);
    // 3. Ledger and registers, preceded by the stock groups.
    run("DefineWarehouseWorkTables", &TdmStartBazy::DefineWarehouseWorkTables);
    run("DefineStockMovementTables", &TdmStartBazy::DefineStockMovementTables);
    run("DefineLedgerAndRegisterTables", &TdmStartBazy::DefineLedgerAndRegisterTables);
    // 4 to 8.
    run("DefineTransferTables", &TdmStartBazy::DefineTransferTables);
    run("DefineOrderTables", &TdmStartBazy::DefineOrderTables);
    run("DefineComplaintAndTransportTables", &TdmStartBazy::DefineComplaintAndTransportTables);
    run("DefineRecipeTables", &TdmStartBazy::DefineRecipeTables);
    run("DefineProductionTables", &TdmStartBazy::DefineProductionTables);
    // 9 to 12.
    if (opt::UsesApparelProduction()) run("DefineApparelTables", &TdmStartBazy::DefineApparelTables);
    // The same option adds the card tables to CheckedTables. That list is built in the constructor
    // and the definitions here, so the option should hold the same value at both times.
    if (opt::UsesLoyaltyCards()) run("DefineLoyaltyCardTables", &TdmStartBazy::DefineLoyaltyCardTables);
    run("DefineIndicatorTables", &TdmStartBazy::DefineIndicatorTables);
    if (opt::FinancialStatementsEnabled())
        run("DefineBalanceSheetTables", &TdmStartBazy::DefineBalanceSheetTables);
}

// ---- the tables of the full structure check ----

void TdmStartBazy::buildCheckedTables() {
    // The names common to all installations; the assignment starts the list afresh and the lines
    // below append to it. LPROC is among them, while WERSJA and PARAMETRY are not and are handled
    // by EnsureStartupTables. A name here defines nothing: its columns come from a Define group.
    CheckedTables = wordsDStartBazy(
        "ACENY ADRESY ALGSUM ANKRYTER ARCHPRZEL ASORTWAL ASO_CN AUTO_FK AUTO_FKNEW BANKI BANKWAL BENEF "
        "BENEF_KD "
        "BLOKADY CENYEWID CENYZAKUPU CGAZETKA COM_DEF COROBIL DEFCMR DEFSQLFK DEFWYCIAGI DINFOFA DNIWOLNE "
        "DOK_KASY "
        "DPBANK DRUKARKA DWWFK DWYDRFA DWYDRUKI DZIALY EAN_KODY EAN_PREF ENDMCAFK ETYKIETY FADOPRZEL FAZAL "
        "FAZAL_S "
        "FAZAL_Z FA_KSEF FA_XML FIFORMAGA FKARTOD FKDEFBIL FKDEFOB FKDEFOBR FKDEFRAWY FKDEKR FKMDEKR "
        "FKMDEKR1 "
        "FKSUREJ FZAPL GMINY GRUPYAS GRUPYAS2 GRUPYAS3 GRUPYAS4 GRUPYIND GRUPYK GRUPYRAP GRWFK HAPROW "
        "HAPROWIZJA "
        "HDI HDI_NRWET HDI_ST HISTDM HISTFA HISTFAP HISTKASA IMPORT INFOFA INFO_OK INW_KOP INW_SKAN JEZYKI "
        "JM "
        "KAMPART KARTAS_BMP KARTOD KARTOD_DOD KARTOD_PLUS KBUP KGRUPY KIERASWAL KIERPOB KIERUNKI KINTRA "
        "KORFAMK HDMPK HDKON KONTHD "
        "KODYPOJ "
        "KONWOJ KRAJ KURSY KZAMSPRZ LATA LICZNIKDOK LOG_BENEF LOG_CENY LOG_FK LOG_HASLA LOG_KARTOD LOG_KONTA "
        "LOG_NAKT LOG_NAZCENY LOG_OBCYAS LOG_PARAMETRY LOG_PRAWAUSR LOG_RABATY LOG_REJSPRZ LOG_REJZAK "
        "LOG_TBL "
        "LOG_TEMPMAGA LOG_ZMIANY LPROC LPRODUC LRBIL LTOP_30 LWFK LWYDRFA LWYDRUKI L_NOTA MAGPART MAG_BLOK "
        "MDOSTAWY MTEKSTY MTEKSTY_QR NASZBANK NAZCENY NOTA_FK NOTA_FKGM NOTA_KOR NR_FAPK NR_WZFA OBCYAS "
        "OBRPOJ "
        "ODSETKI ODSETKI_ZAK ORAZ PARAGRAF PARAG_KONTA PGRID PKWIU POJAZDY PRACOW PRAWA_EXT PRAWA_ID "
        "PRAWA_USER "
        "PROMILO PROMOCJE PRZELEWY PRZKOR PRZYKOR RABATY RAPDOWOLNY REJESTRY REJMAG REJSPRZ REJWZ REJZAK "
        "REJ_BLOK "
        "REZERWACJA REZERWAS RFSPRZ RFZAKU RFZAKU_KK RFZAKU_KKM RFZAKU_KVAT RODZDOK ROZDZIAL RSVAT RZVAT "
        "RZVATI "
        "SLFVTRESC SLOWAS SLOW_IH SLOW_JPK SLOW_KART SLOW_ROKO SLOW_ROKO1 SLOW_ROKO2 SLOW_UZAM SLWTRESC "
        "SOKRESY "
        "SPINTRA SPLIT_HIST STAT_FA STAT_WIND STOPY STVAT SYMWAL SZABLONY TBL_ROLE TEKSTYM1M2 TEMPIK_KAMPART "
        "TEMP_KAMPART TEMP_KAMPART1 TEMP_R_WSKFK TFIFOMAG TKP TKR TRANSP TRASY TRASY_LOG TSTANMAG TSTANMAG1 "
        "TSTMAG_K TSTPOJ TYP_AUTO_FK TYTULEM T_ERROR UMOWY_RR URZEDY WAGA WOJEW WPGRID WSK_FK WYD_POJ "
        "ZADANIA "
        "ZAKLADY ZAMSPRZ ZAMZAK ZAPLATY ZAPLATY_RATY ZOKRESY ZZAMSPRZ ZZAMZAK");
    // Appends without looking for names already present, so a table named under two options, such
    // as DYSPONENT, stands in the list twice when both are on.
    auto add = [this](bool cond, const char* names) {
        if (cond) CheckedTables << wordsDStartBazy(names);
    };
    // Transfer-payment notes.
    CheckedTables << QStringLiteral("TRANSFER");
    // The credit-limit use that the data exchange window fills from the
    // sibling trade program's orders: made here so that no window makes it.
    CheckedTables << QStringLiteral("WYKO_LIM");
    add(opt::UsesContracts(), "KONTRAKTY");
    add(opt::UsesShops(), "LSKLEPY PRZECMAG SKL_DOK SKL_OBR");
    add(opt::UsesShopListTable(), "LSKLEPY");
    add(opt::UsesOrderNameDictionary(), "SLOW_NZLEC");
    add(opt::UsesSlaughterPlantTables(), "PARTIE ZAKL_ROZBIOR ZAKL_UBOJNIE");
    add(opt::FinancialStatementsEnabled(), "BILRAWYN DEFBILRA KBILRA KBILRA_NEW");
    add(opt::UsesCostAccruals(), "RMK_DKOSZTY RMK_KOSZTY");
    add(opt::UsesWholesaleCards(),
        "AKCJE_GRK AKCJE_PROM ANKIETY CENY_MIN DEFKOPRZEW ILE_ZAMASO J_TR KART_HURT KART_NOTATKA KGRUPYM "
        "KOPRZEW "
        "KOSZTY_DOD NARZEDZIA_MR NTRASY PAKIETY PAKIETY_KOD PAKIETY_N PYTANIA SLOW_STAT WSK_LOG ZAM_KARTON "
        "ZAM_KATEG ZAM_POLEC ZAM_PROM ZAM_UWAGI");
    add(opt::IsAgriProcessingProfile(), "ASOZAMKOSZT ZLEC_PROD");
    add(opt::UsesCatalogueNumbers(), "ASO_OPCJE ASO_PASUJE ASO_POLKI CECHY CECHYAS CECHYVAL GRCECH GRCECHPAR "
                                     "GRUPYGL INSELUPR KATALOGI LIBUPR "
                                     "MARKI NRSERYJNY TABLICE TABLICE_KAT TYPGWINTU UPR_KTODGK ZAMIENNIKI");
    add(opt::UsesProductKits(), "KOMPLETY");
    add(!opt::OmitsOrderLogsAndStockIndex(), "LOG_PROMOCJE LOG_ZAMSPRZ");
    add(opt::UsesEdiXml(), "ZAM_XML");
    add(opt::MobileSalesModeAboveZero(), "TERMINARZ LOG_HZAMFTP");
    add(opt::UsesFtpOrderLog(), "LOG_HZAMFTP");
    add(opt::UsesComplaints(), "KZAGOSP PRZYCZYN REKLAMAC RU_UWAGI TYPREKLA Z_REKLA");
    // The second condition keeps REKLAMAC from being added again when the full set of complaint
    // tables has already brought it.
    add(opt::UsesComplaintListOnly() && !opt::UsesComplaints(), "REKLAMAC");
    add(opt::UsesReplenishmentPlanning(), "ASO_FPAK ASO_ZAMDOST KODYHARM PARTIE_D TXT_H ZMIANY_ELSE");
    add(opt::UsesPoultryAssortment(), "ASO_KURCZAK");
    add(opt::UsesApparelProduction(),
        "DYSPONENT KARTONY KM_FTP KOLEKCJE KOLORY KONSTRUK LISTA_ZLEC MOB_PRZYPOMNI MODEL NORMY_ZAM ROZMIARY "
        "SLOW_GR2 SL_SKLSUR TEMP_ZAM_RK WAZENIA ZAMOW_ZLEC ZAM_INT ZAM_ROPO");
    add(opt::UsesLoyaltyCards(), "KARTA_SK LOG_KSK OBROTY_KSK OBROTY_KSK_IN PROGI_KSK");
    add(opt::UsesHerdRegister(), "KARTA_STADA REJ_STADA");
    add(opt::UsesRouteDistribution(), "DYSPONENT KIEROWCY KLDOPL KLZAKRES KL_SZT LKLASY NADWAGA OPAKOWANIA "
                                      "POJEM POJEM_VER SAM_BRAMA WAZENIA");
    // Either kind of production needs the same tables, so one flag covers both.
    const bool production = opt::UsesProductionOrders() || opt::UsesDimensionedProduction();
    add(production, "LNORMY LRECEPT NORMY NORMY_CZYN OCENA_K RECEPTUR SNP_KKS TYP_SUR ZLEC_LCZYN ZLEC_MAGP "
                    "ZLEC_OBR ZLEC_OPISKPB ZLEC_PR ZLEC_RO ZLEC_ROKO ZLEC_TXT ZLEC_TYP ZLEC_WG ZLEC_ZAM");
    // Machines count only together with production: with UsesProductionMachines on and both
    // production options off, nothing is added.
    add(production && opt::UsesProductionMachines(), "NMASZYNY PMASZYNY");
    add(opt::UsesProductionPlanning(), "PLAN_PROD PLAN_PROM");
    add(opt::UsesTransportOrders(), "IKONTRZL OBCIAZENIE PRZESYLKI ROZLECTR TYP_ZLEC ZLEC_TR");
    add(opt::UsesSalesAgents(), "AKWIKD AKWIOKR AKWIZYTOR");
    add(opt::UsesCarcassBreakdown(), "R_ASGRUP R_ASRODZ R_ASTYP R_GRUPRODZ R_GRUPY R_KALKUL R_ROBANAL R_ROBO "
                                     "R_RODZAJE R_RODZFAZ R_TABELA R_TYPFAZ R_TYPY");
    add(opt::UsesPayerTable(), "PLATNIK");
    add(opt::UsesCuttingOrders(), "ZL_CIECIE");
}

// ---- start-up tables ----

void TdmStartBazy::EnsureStartupTables(core::TdmBazaFB& dm) {
    // LPROC first: the other two are registered in it. Tables in shape cost
    // no DDL, so an operator without schema rights starts without errors.
    for (const char* name : {"LPROC", "WERSJA", "PARAMETRY"})
        EnsureTable(dm, QString::fromLatin1(name));
    // Stays false when the catalogue cannot be read, and the script then runs as if the procedure
    // were missing. CREATE OR ALTER makes that harmless to a procedure that already exists.
    bool registryProcedure = false;
    try {
        registryProcedure =
            core::TdmBazaFB::CatalogueReader(dm).catalogue().procedure(QStringLiteral("P_MOJETBL"));
    } catch (const std::exception&) {
    }
    // Comes after the tables because the procedure body selects from LPROC. Only the presence of
    // the procedure is tested, not its text, so an edited script does not reach a database that
    // already has P_MOJETBL.
    if (!registryProcedure) dm.RunScript(MojeTblProcedureScript());
}

// Returns one row for each non-system relation registered in LPROC under the given KTO and TYP; a
// registered name with no relation behind it yields nothing. TRIM is needed because the system
// table pads relation names with spaces.
QString TdmStartBazy::MojeTblProcedureScript() {
    return QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_MOJETBL (PKTO VARCHAR(2), PTYP VARCHAR(2))\n"
        "RETURNS (NAZWA VARCHAR(40))\n"
        "AS\n"
        "BEGIN\n"
        "  FOR SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R\n"
        "      WHERE R.RDB$SYSTEM_FLAG = 0 AND EXISTS (SELECT 1 FROM LPROC L WHERE L.KTO = :PKTO\n"
        "        AND L.TYP = :PTYP AND L.NAZWA = TRIM(R.RDB$RELATION_NAME))\n"
        "      INTO :NAZWA\n"
        "  DO SUSPEND;\n"
        "END;#\n");
}

// Redefines the item tables first, so that EnsureTable works from definitions built with the
// present settings and LoadDefinitions need not have run. This direct call is not recorded in
// loadedGroups_.
void TdmStartBazy::EnsureItemTableOfYear() {
    DefineItemTables();
    const QString month = core::ParamStore().ActiveMonth();
    // Skips the first two characters of the active month and takes the next four: "052024" gives
    // KARTAS2024. A month of two characters or fewer would leave the bare name KARTAS.
    EnsureTable(QStringLiteral("KARTAS") + month.mid(2, 4));
}

} // namespace schema
