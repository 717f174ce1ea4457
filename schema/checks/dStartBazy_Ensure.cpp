// Ensuring one table: the registry of the table names and per-year prefixes
// the schema module knows, the key sequence and insert trigger of a table, and
// the hand-over to the create-or-alter engine.
#include "schema/checks/dStartBazy.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "schema/checks/SchemaOptions.h"
#include "schema/procedures/ObjectRegistry.h"

#include <QHash>
#include <QRegularExpression>

namespace schema {

namespace {

// None leaves the key script empty, Generic takes it from KeyScript, and Own uses the text stored
// in the registry entry.
enum class KeyScriptKind { None, Generic, Own };

// The condition is kept as a function pointer, not as a result, because the registry is built once
// while EnsureTable asks the option again at each call. A null condition means that the entry
// holds without any option.
struct RegistryEntry {
    KeyScriptKind kind = KeyScriptKind::None;
    QString ownScript;
    bool (*condition)() = nullptr; // the entry counts only while it holds
};

// Splits a list of names at spaces. Adjacent string literals are joined without a gap, so a chunk
// that is followed by another must end in a space, or the last name of one and the first of the
// next would become a single name.
QStringList words(const char* text) {
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

// Makes a sequence and sets it to 0, with no trigger. Run on a sequence in use it would start the
// numbers over, so callers either pass the text through WithoutExistingSequences or first test
// that the sequence is missing.
QString sequenceOnly(const QString& sequence) {
    return QStringLiteral("create SEQUENCE ") + sequence + QStringLiteral(";#\nALTER SEQUENCE ") + sequence +
           QStringLiteral(" RESTART WITH 0;#\n");
}

// Exact table names and what their key is made of.
const QHash<QString, RegistryEntry>& registry() {
    // Filled on the first call and kept for the life of the program. Lookup is by exact name in
    // upper case, as the keys are written here.
    static const QHash<QString, RegistryEntry> entries = [] {
        QHash<QString, RegistryEntry> r;
        // Enters each name of the list with the same kind and condition. Inserting a name a second
        // time replaces its earlier entry, so a table belongs in one list.
        auto add = [&r](const char* names, KeyScriptKind kind, bool (*cond)() = nullptr) {
            for (const QString& n : words(names))
                r.insert(n, RegistryEntry{kind, QString(), cond});
        };
        // These tables get a sequence GNKL_ plus the name, and as a rule the trigger TRI_ plus the
        // name. ZZAMSPRZ, ZZAMZAK and REJWZ are exceptions: KeyTriggerScript returns nothing for
        // them, so they get the sequence alone.
        add("AKCJE_PROM ANKRYTER ASO_FPAK ASO_OPCJE ASO_POLKI ASO_SPECJAL AUTO_FK AUTO_FKNEW BANKWAL BLOKADY "
            "CECHY "
            "CECHYAS CECHYVAL CENNIK2 CENNIK3 CENY_MIN CGAZETKA DEFCMR DEFKOPRZEW DEFPRZEL DEFSQLFK "
            "DEFWYCIAGI "
            "DWYDRFA DWYDRUKI FADOPRZEL FA_KSEF FA_XML FIFORMAGA FKDEFBIL FKDEFOBR FKDEFRAWY FKDEKR FKMDEKR "
            "FKMDEKR1 "
            "GMINY GRCECH GRCECHPAR GRUPYGL HAPROWIZJA HISTDM HISTFA HISTFAP HISTKASA ILE_ZAMASO IMPORT "
            "IMPORTHS "
            "INFO_OK INSELUPR KGRUPY KGRUPYM KM_FTP KOMPLETY KONTRAKTY KOSZTY_DOD LIBUPR LICZNIKDOK "
            "LISTA_ZLEC "
            "LOG_PRAWAUSR LWYDRUKI MDOSTAWY MOB_PRZYPOMNI NADWAGA NARZEDZIA_MR NORMY_CZYN NORMY_ZAM NOTA_FK "
            "NOTA_FKGM NRSERYJNY NR_FAPK NR_WZFA OBRPOJ OCENA_K ODSETKI ODSETKI_F ODSETKI_ZAK PAKIETY "
            "PAKIETY_N "
            "PLAN_PROM POCZTA POJEM POJEM_VER PRAWA_USER PROW_MAR PRZECMAG RABATY RABATY_MAR RAPDOWOLNY "
            "RECEPTUR "
            "REJWZ REZERWACJA RFSPRZ RFZAKU RFZAKU_KK RFZAKU_KKM RFZAKU_KVAT RMK_DKOSZTY RMK_KOSZTY "
            "ROZL_PROM RSVAT "
            "RZVAT RZVATI SAM_BRAMA SKL_OBR TABLICE_KAT TARGETY TARGETY2 TARGETY3 TEMP_ZAM_RK TRANSFER "
            "TYP_AUTO_FK "
            "TYTULEM UPR_KTODGK WAGA WAZENIA ZAMIENNIKI ZAMOW_ZLEC ZAMSPRZ ZAMZAK ZAM_INT ZAM_POLEC ZAM_PROM "
            "ZAM_UWAGI ZAM_XML ZAPLATY ZAPLATY_RATY ZAPL_BIS ZLEC_MAGP ZLEC_OBR ZLEC_TXT ZLEC_WG ZLEC_ZAM "
            "ZMIANY_ELSE ZZAMSPRZ ZZAMZAK KOPRZEW REKLAMAC KORFAMK",
            KeyScriptKind::Generic);
        // No key script is made for these tables. A new table whose key should be filled by the
        // generic trigger belongs in the list above, otherwise its rows arrive without a number
        // from the database.
        add("ACENY ADRESY AKCJE_GRK AKWIKD AKWIOKR AKWIZYTOR ALGSUM ANKIETY ASORTWAL ASOZAMKOSZT ASO_CN "
            "ASO_KURCZAK "
            "ASO_PASUJE ASO_ZAMDOST BANKI BENEF BENEF_KD CENYEWID CENYZAKUPU COM_DEF COROBIL DINFOFA "
            "DNIWOLNE "
            "DOK_KASY DPBANK DPOCZTA DRUKARKA DYSPONENT DZIALY EAN_ASOR EAN_KODY EAN_PREF ENDMCAFK ETYKIETY "
            "FAZAL_S "
            "FAZAL_Z FKARTOD FKDEFOB FZAPL GLPROMOCJE GRUPYAS GRUPYAS2 GRUPYAS3 GRUPYAS4 GRUPYCENY GRUPYIND "
            "GRUPYK "
            "GRUPYRAP HAPROW HDI HDI_K1 HDI_NRWET HDI_ST INFOFA JEZYKI JM J_TR KAMPART KARTA_STADA KARTOD "
            "KARTOD_DOD "
            "KARTOD_PLUS KART_HURT KART_NOTATKA KBUP KDTRAVIK KIERASWAL KIEROWCY KIERPOB KIERUNKI KINTRA "
            "KLDOPL "
            "KLZAKRES KL_SZT KODYHARM KODYPOJ KOLEKCJE KONWOJ KRAJ KURSY KZAGOSP KZAMSPRZ LATA LKLASY "
            "LOFERTA "
            "LOFERTAAS LOFERTAK LOFERTAK_R LOG_BENEF LOG_CENY LOG_FK LOG_HASLA LOG_HZAMFTP LOG_KARTOD "
            "LOG_KONTA "
            "LOG_NAKT LOG_NAZCENY LOG_OBCYAS LOG_PARAMETRY LOG_PROMOCJE LOG_RABATY LOG_REJSPRZ LOG_REJZAK "
            "LOG_TBL "
            "LOG_TEMPMAGA LOG_VERPOJ LOG_ZAMSPRZ LOG_ZMIANY LPROC LPRODUC LRBIL LRECEPT LSKLEPY LTOP_30 "
            "LWYDRFA "
            "L_NOTA MAGPART MAG_BLOK MARKI MTEKSTY MTEKSTY_QR MYUSERS NASZBANK NAZCENY NMASZYNY NOTA_KOR "
            "NTRASY "
            "OBCYAS OPAKOWANIA ORAZ PAKIETY_KOD PARAGRAF PARAG_KONTA PARAMETRY PARTIE_D PGRID PKWIU "
            "PLAN_PROD "
            "PLATNIK POJAZDY PRACOW PRAWA_EXT PRAWA_ID PROMILO PROMOCJE PRZKOR PRZYCZYN PRZYKOR PYTANIA "
            "REJESTRY "
            "REJMAG REJSPRZ REJZAK REJ_BLOK REJ_STADA REZERWAS RODZDEG RODZDOK ROZDZIAL RU_UWAGI SEKTORY "
            "SKL_DOK "
            "SLFVTRESC SLOWAS SLOW_GR2 SLOW_IH SLOW_JPK SLOW_KART SLOW_NZLEC SLOW_ROKO SLOW_ROKO1 SLOW_ROKO2 "
            "SLOW_STAT SLOW_UZAM SLWTRESC SL_SKLSUR SNP_KKS SOKRESY SPINTRA SPLIT_HIST STAT_FA STAT_WIND "
            "STOPY STVAT "
            "SYMWAL SZABLONY TBL_ROLE TEKSTYM1M2 TEMPIK_KAMPART TEMP_KAMPART TEMP_KAMPART1 TERMINARZ "
            "TFIFOMAG TKP "
            "TKR TRANSP TRASY TRASY_LOG TREKLA TSTANMAG TSTANMAG1 TSTMAG_K TSTPOJ TXT_H TYPGWINTU TYPREKLA "
            "TYP_SUR "
            "T_ERROR UMOWY_RR URZEDY WERSJA WOJEW WPGRID WSK_LOG WYD_POJ WYKO_LIM ZADANIA ZAKLADY ZAM_KARTON "
            "ZAM_KATEG ZAM_ROPO ZLECPROD ZLEC_LCZYN ZLEC_OPISKPB ZLEC_PR ZLEC_PROD ZLEC_RO ZLEC_ROKO "
            "ZLEC_TYP "
            "ZOKRESY Z_REKLA KONTA7 KONTAKR HDMPK HDKON KONTHD",
            KeyScriptKind::None);
        // The ledger indicator tables.
        add("GRWFK TDWWFK KWFK TEMP_R_WSKFK", KeyScriptKind::None);
        add("LWFK DWWFK WSK_FK", KeyScriptKind::Generic);
        // Tables of options.
        add("R_TABELA R_TYPY R_ASTYP R_TYPFAZ R_RODZAJE R_RODZFAZ R_ASRODZ R_GRUPY R_GRUPRODZ R_ASGRUP "
            "R_ROBO "
            "R_ROBANAL",
            KeyScriptKind::None, &opt::UsesCarcassBreakdown);
        add("R_KALKUL", KeyScriptKind::Generic, &opt::UsesCarcassBreakdown);
        add("KBILRA", KeyScriptKind::None, &opt::FinancialStatementsEnabled);
        add("DEFBILRA KBILRA_NEW BILRAWYN", KeyScriptKind::Generic, &opt::FinancialStatementsEnabled);
        add("KOLORY KONSTRUK MODEL ROZMIARY", KeyScriptKind::None, &opt::UsesApparelProduction);
        add("KARTONY", KeyScriptKind::Generic, &opt::UsesApparelProduction);
        add("ZL_CIECIE", KeyScriptKind::Generic, &opt::UsesCuttingOrders);
        add("KARTA_SK PROGI_KSK OBROTY_KSK LOG_KSK", KeyScriptKind::None, &opt::UsesLoyaltyCards);
        add("OBROTY_KSK_IN", KeyScriptKind::Generic, &opt::UsesLoyaltyCards);
        add("ZAKL_UBOJNIE ZAKL_ROZBIOR", KeyScriptKind::None, &opt::UsesSlaughterPlantTables);
        add("PARTIE", KeyScriptKind::Generic, &opt::UsesSlaughterPlantTables);
        add("TYP_ZLEC IKONTRZL ROZLECTR", KeyScriptKind::None, &opt::UsesTransportOrders);
        add("ZLEC_TR PRZESYLKI OBCIAZENIE", KeyScriptKind::Generic, &opt::UsesTransportOrders);
        // Sequences without a trigger.
        auto own = [&r](const char* name, const QString& script) {
            r.insert(QString::fromLatin1(name), RegistryEntry{KeyScriptKind::Own, script, nullptr});
        };
        // The sequence is named in full because it need not follow the table name: KARTAS_BMP
        // draws from GNKL_KBMP.
        own("FAZAL", sequenceOnly(QStringLiteral("GNKL_FAZAL")));
        own("NORMY", sequenceOnly(QStringLiteral("GNKL_NORMY")));
        own("LNORMY", sequenceOnly(QStringLiteral("GNKL_LNORMY")));
        own("PMASZYNY", sequenceOnly(QStringLiteral("GNKL_PMASZYNY")));
        own("KATALOGI", sequenceOnly(QStringLiteral("GNKL_KATALOGI")));
        own("TABLICE", sequenceOnly(QStringLiteral("GNKL_TABLICE")));
        own("KARTAS_BMP", sequenceOnly(QStringLiteral("GNKL_KBMP")));
        return r;
    }();
    return entries;
}

// Reads the value at which a new yearly ledger sequence starts. An empty WERSJA gives 0, and so
// does any failure of the read, so ensuring a ledger table does not stop at this point.
qint64 readInicGenFk(core::TdmBazaFB& dm) {
    try {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("select INIC_GEN_FK FROM WERSJA"));
        q.open();
        const qint64 v = q.eof() ? 0 : q.field(0).toInt();
        q.unprepare();
        tr.commit();
        return v;
    } catch (const std::exception&) {
        return 0;
    }
}

// A copy of the family definition with its key and indexes rebuilt.
std::shared_ptr<TDefinicjaTabeli> withIndexes(const std::shared_ptr<const TDefinicjaTabeli>& def,
                                              const QString& key,
                                              const std::vector<std::pair<QString, QString>>& indexes) {
    // Works on a copy because one family definition serves the tables of every year; changing the
    // held one would carry the index names of one year into the next. The old indexes are cleared
    // first, and an empty key leaves the copy without a primary key.
    auto copy = std::make_shared<TDefinicjaTabeli>(*def);
    copy->ClearIndexes();
    if (!key.isEmpty()) copy->AddIndex(QString(), key, ixPrimaryKey);
    for (const auto& [name, fields] : indexes)
        copy->AddIndex(name, fields, ixCaseInsensitive);
    return copy;
}

using IndexList = std::vector<std::pair<QString, QString>>;

// Index names must be unique in the whole Firebird database, not just within a table, so the year
// is part of each name. For FK_2024 the year is 2024 and the second row gives idx_2024FkRej on
// ROKMC, REJ and KONTO.
IndexList ledgerIndexes(const QString& year) {
    IndexList l;
    const char* rows[][2] = {{"FkPaczka", "NR_PACZKI"},
                             {"FkRej", "ROKMC;REJ;KONTO"},
                             {"FkRejDowod", "ROKMC;REJ;NR_DOWODU;DATA;LP_REJ"},
                             {"FkKonto", "ROKMC;KONTO;DATA"},
                             {"FkRejLp", "ROKMC;REJ;LP_REJ"},
                             {"FkData", "DATA"},
                             {"FkPaczka2", "NR_PACZKI2"},
                             {"FkKontoDF", "KONTO;DATA_FAKTURY"},
                             {"FkKontoMce", "KONTO;ROKMC"},
                             {"FkKontoData", "KONTO;DATA"},
                             {"FkRejData", "REJ;DATA"},
                             {"FkRR", "NUMFAK;DATA_FAKTURY;KOD;REJ;ROKMC"},
                             {"FkKod", "kod;NUMFAK"}};
    for (const auto& r : rows)
        l.emplace_back(QStringLiteral("idx_") + year + QString::fromLatin1(r[0]), QString::fromLatin1(r[1]));
    // The index on PACZKA_WB is added just when the batch mode option is above zero, so the set
    // for one year can differ between installations.
    if (opt::StatementBatchModeAboveZero())
        l.emplace_back(QStringLiteral("idx_") + year + QStringLiteral("FkPaczkaWB"),
                       QStringLiteral("PACZKA_WB"));
    return l;
}

// For KARTAS2024 the prefix is idx_As2024, which gives idx_As2024NAZWA on NAZWA and JM. The four
// indexes in the initial list are made under any options; the rest follow the long product codes
// and catalogue number options.
IndexList itemIndexes(const QString& year) {
    const QString p = QStringLiteral("idx_As") + year;
    IndexList l{{p + QStringLiteral("NAZWA"), QStringLiteral("NAZWA;JM")},
                {p + QStringLiteral("Ean"), QStringLiteral("KOD_EAN")},
                {p + QStringLiteral("Grupa"), QStringLiteral("Grupa;asort")},
                {p + QStringLiteral("AsortP"), QStringLiteral("AsortP")}};
    if (opt::UsesLongProductCodes()) l.emplace_back(p + QStringLiteral("PA"), QStringLiteral("POZIOM;ASORT"));
    if (opt::UsesCatalogueNumbers()) {
        l.emplace_back(p + QStringLiteral("NrKat"), QStringLiteral("NR_KAT"));
        l.emplace_back(p + QStringLiteral("zam"), QStringLiteral("ZAMIENNIK"));
        l.emplace_back(p + QStringLiteral("polka"), QStringLiteral("POLKA"));
        l.emplace_back(p + QStringLiteral("tabl"), QStringLiteral("TABLICA"));
    }
    return l;
}

// The second and third index share their first four columns, and the third adds PARTIA at the end.
// For INW2024 the names begin with idx_Inw2024.
IndexList inventoryIndexes(const QString& year) {
    const QString p = QStringLiteral("idx_Inw") + year;
    return {{p + QStringLiteral("MgAs"), QStringLiteral("ROKMC;Magazyn;Asort;Lokalizacja")},
            {p + QStringLiteral("MgDataAs"), QStringLiteral("ROKMC;Magazyn;DATA_INW;Asort")},
            {p + QStringLiteral("MgDataAsPart"), QStringLiteral("ROKMC;Magazyn;DATA_INW;Asort;PARTIA")}};
}

// Here the year stands at the end of the name, so KAMA2024 gets idx_KAM2024, idx_AKAM2024 and so
// on. The letters before the year keep the five names apart.
IndexList stockMovementIndexes(const QString& year) {
    return {
        {QStringLiteral("idx_KAM") + year, QStringLiteral("ROKMC;TypM;Magazyn;Asort;Data;Partia;Cena")},
        {QStringLiteral("idx_AKAM") + year, QStringLiteral("ROKMC;TypM;Asort;Magazyn")},
        {QStringLiteral("idx_PKAM") + year, QStringLiteral("ROKMC;TypM;Magazyn;Asort;Partia;Cena;Dok_Zak")},
        {QStringLiteral("idx_ATMKAM") + year, QStringLiteral("ASORT;TYPM;MAGAZYN")},
        {QStringLiteral("idx_APart") + year, QStringLiteral("ASORT;PARTIA")}};
}

IndexList stockDocumentIndexes(const QString& year) {
    // Any one of these five options is enough to switch on the three indexes R16, R17 and R18.
    const bool productionLines = opt::UsesProductionPlanning() || opt::UsesProductionMachines() ||
                                 opt::UsesModelColourSize() || opt::UsesDeliveryScanTables() ||
                                 opt::UsesProductionOrderNumbers();
    // Suffix becomes the tail of the index name, fields is the column list parted by semicolons,
    // and a row whose on is false is skipped. The flags are worked out anew at each call, so they
    // follow the options of that moment.
    struct Row {
        const char* suffix;
        const char* fields;
        bool on;
    };
    const Row rows[] = {
        {"KDNF", "RokMc;typz;typs;kod;data_faktury;numfak;magazyn;bylo;Lp;kod_vat;asort", true},
        {"MAP", "RokMc;typM;Magazyn;Asort;Data_part;partia", true},
        {"163", "RokMc;typM;Magazyn;Asort;Data_dwp", true},
        {"MAP1", "Partia;ASORT;RokMc;typM;Magazyn", true},
        {"MRDNF", "RokMc;Magazyn;Rodz_dok;NumFak;NR_ZAMOW;PARTIA", true},
        {"WYCENA", "RokMc;TypM;Magazyn;Robr;DATA_DWP;FANO;NUMFAK;BYLO", true},
        {"POJ", "TypP;Kod;Asort;Data_Dwp;Robr", true},
        {"Paczka", "NR_PACZKI;Asort;LP", true},
        {"WYC1", "DATA_DWP;FANO;NUMFAK;BYLO", true},
        {"R1", "TYPS;KOD;ASORT;DATA_FAKTURY;FANO", true},
        {"R2", "ROBR;DATA_FAKTURY", true},
        {"R3", "ROBR;DATA_DWP", true},
        {"R4", "REJ;DATA_FAKTURY", true},
        {"R5", "NR_PACZKI", true},
        {"R6", "ROKMC;REJ;DATA_FAKTURY", true},
        {"R7", "KOD;NUMFAK;ASORT", true},
        {"R8", "KOD;ROKMC;ASORT", true},
        {"R9", "PN;NR_DOK;ROBR;ASORT", true},
        {"R10", "ROKMC;ASORT", true},
        {"R11", "TYPP;TRASA_LOG;DATA_FAKTURY;KOD", true},
        {"R12", "Wczytano", true},
        {"R13", "Magazyn;RODZ_DOK;DATA_DWP", true},
        {"R14", "NR_ZAMOW;ASORT;TYPM;ROBR", opt::UsesModelColourSize()},
        {"R15", "ASORT;Magazyn;DATA_DWP", true},
        {"R15A", "ASORT;Magazyn;ROBR;TYPM;DATA_DWP", true},
        {"R16", "NR_ZLEC;MAGAZYN;ASORT", productionLines},
        {"R17", "TYPS;TYPM;ASORT;DATA_FAKTURY", productionLines},
        {"R18", "TYPM;KIERUNEK;ROBR;DATA_DWP", productionLines},
        {"R15C", "ASORT;TYPZ;DATA_DWP", opt::ComparesInvoicesWithReceipts()},
        {"R19", "GRUPA_AS;TYPS;DATA_FAKTURY", opt::UsesModelColourSize()},
        {"R21", "NR_PACZKI2", opt::UsesProductionMachines()},
        {"", "ROKMC;MAGAZYN;TYPM;ASORT;DATA_DWP", !opt::OmitsOrderLogsAndStockIndex()},
        {"R24", "NR_WZ", true},
        {"R25", "ASORT;Magazyn;ROBR;DATA_DWP", opt::UsesItemIssueIndex()},
        {"R27", "ASORT;MAGAZYN;ROBR;TYPM;DATA_WAZNOSCI;PARTIA", opt::UsesReplenishmentPlanning()},
        {"R27k", "rokmc;kierunek;ROBR;PARTIA", opt::UsesReplenishmentPlanning()},
        {"R31", "NUMFAK", true},
        {"Arbi", "RokMc;Magazyn;Kod;numFak;Asort;PARTIA", opt::UsesDocumentBatchIndex()},
    };
    IndexList l;
    for (const Row& r : rows) {
        if (!r.on) continue;
        const QString suffix = QString::fromLatin1(r.suffix);
        QString name;
        // Two rows break the naming pattern. For the year 2024 the empty suffix gives
        // MAGA2024_IDX1 and R7 gives ima2024_R7, while the others follow the form im2024_R8.
        // Changing a form here would give the same index a second name in databases that already
        // have it.
        if (suffix.isEmpty())
            name = QStringLiteral("MAGA") + year + QStringLiteral("_IDX1");
        else if (suffix == u"R7")
            name = QStringLiteral("ima") + year + QStringLiteral("_R7");
        else
            name = QStringLiteral("im") + year + u'_' + suffix;
        l.emplace_back(name, QString::fromLatin1(r.fields));
    }
    return l;
}

} // namespace

QString TdmStartBazy::KeyTriggerScript(const QString& name) {
    // An empty result means that the database does not fill the key of these tables through this
    // trigger. KeyScript still makes their sequence, so code that inserts rows can draw from it.
    if (name.startsWith(QStringLiteral("ZZAM")) || name == u"REJSPRZ" || name == u"REJZAK" ||
        name == u"REJMAG" || name == u"REJWZ")
        return {};
    static const QRegularExpression stockLines(
        QRegularExpression::anchoredPattern(QStringLiteral("MAGA([0-9]{4})")));
    // The pattern covers the whole name, so it takes MAGA2024 but not MAGA alone or a longer name.
    // The year goes into the trigger name, here TR_INSMG2024.
    if (const QRegularExpressionMatch m = stockLines.match(name); m.hasMatch()) {
        // Every year draws from the one sequence GNKL_MAGA, so keys stay unique across years.
        return QStringLiteral("CREATE OR ALTER TRIGGER TR_INSMG") + m.captured(1) + QStringLiteral(" FOR ") +
               name +
               QStringLiteral(
                   " ACTIVE BEFORE INSERT AS \nBEGIN NEW.KLUCZ = GEN_ID(GNKL_MAGA, 1); NEW.WCZYTANO=0; "
                   "END;# \n");
    }
    const QString seq = QStringLiteral("GNKL_") + name;
    // The body uses semicolons between its own statements, so the character # marks the end of the
    // whole trigger. WithoutExistingSequences splits at that sign too, which is why no text inside
    // a trigger may contain it.
    QString s = QStringLiteral("CREATE OR ALTER TRIGGER TRI_") + name + QStringLiteral(" FOR ") + name +
                QStringLiteral(" ACTIVE BEFORE INSERT AS \n");
    if (name == u"ZAPLATY") {
        // A new settlement row is never archived and carries who wrote it and when.
        s += QStringLiteral("BEGIN NEW.KLUCZ = GEN_ID(") + seq +
             QStringLiteral(", 1);\n"
                            " NEW.WSK_ARCH=0; NEW.DATA_WPISU=CURRENT_TIMESTAMP;\n"
                            " NEW.OPERATOR=SUBSTRING(CURRENT_USER FROM 1 FOR 12); NEW.WCZYTANO=0; END;# \n");
    } else if (name == u"PRAWA_USER") {
        // A granted right carries who granted it and when.
        s += QStringLiteral("BEGIN NEW.KLUCZ = GEN_ID(") + seq +
             QStringLiteral(", 1);\n"
                            " NEW.DATA_WPISU=CURRENT_TIMESTAMP; NEW.OPERATOR=SUBSTRING(CURRENT_USER FROM 1 "
                            "FOR 12); END;# \n");
    } else if (name == u"ZAPL_BIS") {
        // Besides the key this trigger clears the archive mark, whatever value the insert carried,
        // but it records neither operator nor time.
        s += QStringLiteral("BEGIN NEW.KLUCZ = GEN_ID(") + seq +
             QStringLiteral(", 1);\n NEW.WSK_ARCH=0; END;# \n");
    } else if (name.startsWith(QStringLiteral("FK_"))) {
        // A new ledger line is not yet marked as read.
        s += QStringLiteral("BEGIN NEW.KLUCZ = GEN_ID(") + seq +
             QStringLiteral(", 1); NEW.WCZYTANO=0; END;# \n");
    } else {
        static const QStringList ownId = words("GRCECH GRCECHPAR CECHY CECHYVAL CECHYAS INSELUPR LIBUPR");
        // Tables whose key column is not KLUCZ are named here. GRCECH fills new.ID_GRCECH, GRUPYGL
        // fills new.ID, and UPR_KTODGK fills new.ID_KTODGK, which is not its full table name. A
        // new Generic table with another key column needs a case here, or its trigger would refer
        // to a column KLUCZ that it lacks.
        QString key = QStringLiteral("NEW.KLUCZ");
        if (ownId.contains(name))
            key = QStringLiteral("new.ID_") + name;
        else if (name == u"GRUPYGL" || name == u"TYP_AUTO_FK")
            key = QStringLiteral("new.ID");
        else if (name == u"UPR_KTODGK")
            key = QStringLiteral("new.ID_KTODGK");
        s += QStringLiteral("BEGIN ") + key + QStringLiteral(" = GEN_ID(") + seq +
             QStringLiteral(", 1); END;# \n");
    }
    return s;
}

// Puts three steps in order: create the sequence, set its start, then the trigger that draws from
// it. With inicGenFk 5000, FK_2024 restarts at 5000, while ZAPLATY restarts at 0 because the value
// is used for names beginning with FK_ alone.
QString TdmStartBazy::KeyScript(const QString& name, qint64 inicGenFk) {
    const QString seq = QStringLiteral("GNKL_") + name;
    QString s = QStringLiteral("CREATE SEQUENCE ") + seq + QStringLiteral(";#\n");
    // A yearly ledger's keys continue after the value kept in the version row.
    const qint64 start = name.startsWith(QStringLiteral("FK_")) ? inicGenFk : 0;
    s += QStringLiteral("ALTER SEQUENCE ") + seq + QStringLiteral(" RESTART WITH ") + QString::number(start) +
         QStringLiteral(";#\n");
    return s + KeyTriggerScript(name);
}

// Works in two passes: the first collects the sequences of the script that the database already
// has, the second drops their CREATE and ALTER statements. Triggers and other statements stay in
// their order.
QString TdmStartBazy::WithoutExistingSequences(core::TdmBazaFB& dm, const QString& script) {
    // Case is ignored because the scripts write both "create SEQUENCE" and "CREATE SEQUENCE". The
    // pattern must match the whole statement, so a trigger text is not taken for a sequence.
    static const QRegularExpression create(
        QRegularExpression::anchoredPattern(QStringLiteral("\\s*create\\s+sequence\\s+(\\w+)\\s*;?\\s*")),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alter(QStringLiteral("^\\s*alter\\s+sequence\\s+(\\w+)\\s"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The sign # is dropped by the split and put back by the join at the end. The remainder after
    // the last # is a piece of its own and is kept, so the final statement keeps its end sign.
    QStringList statements = script.split(u'#');
    QStringList existing;
    for (const QString& st : statements) {
        const QRegularExpressionMatch m = create.match(st);
        if (!m.hasMatch()) continue;
        // Firebird stores unquoted names in upper case, so the catalogue is asked for the name in
        // that form, and the second pass compares in the same form.
        const QString seq = m.captured(1).toUpper();
        try {
            if (core::TdmBazaFB::CatalogueReader(dm).sequence(seq)) existing << seq;
        } catch (const std::exception&) {
            // Unknown: the statements stay, and the runner reports what fails.
        }
    }
    if (existing.isEmpty()) return script;
    QStringList kept;
    for (const QString& st : statements) {
        const QRegularExpressionMatch c = create.match(st);
        const QRegularExpressionMatch a = alter.match(st);
        // Both statements of a sequence must go together. If just the CREATE were dropped, the
        // ALTER would set a sequence in use back to its start and new rows would get keys that are
        // already taken.
        if ((c.hasMatch() && existing.contains(c.captured(1).toUpper())) ||
            (a.hasMatch() && existing.contains(a.captured(1).toUpper())))
            continue;
        kept << st;
    }
    // For ZAPLATY with GNKL_ZAPLATY present, the first two statements vanish and the CREATE OR
    // ALTER TRIGGER remains. For FAZAL, whose script holds nothing but the sequence, white space
    // is left.
    return kept.join(u'#');
}

// Judges the name alone: neither the option of an entry nor the presence of a definition is looked
// at, so a known table may still be left alone by EnsureTable. A new prefix has to be added both
// here and as a branch there.
bool TdmStartBazy::IsKnownTable(const QString& name) {
    static const QStringList special = words("PRZELEWY ARCHPRZEL INW_SKAN INW_KOP");
    static const QStringList prefixes = words("FKMIES KS_GL FKSUREJ INW KONTA KARTAS FK_ RWM_ KAMA MAGA");
    if (special.contains(name) || registry().contains(name)) return true;
    for (const QString& p : prefixes)
        if (name.startsWith(p)) return true;
    return false;
}

void TdmStartBazy::EnsureTable(const QString& name) {
    EnsureTable(core::dmBazaFB(), name);
}

// First finds the definition and the key script for the name, then hands both to
// CreateOrAlterTable, and last widens columns and adds sequences for single tables. The order of
// the branches is part of the logic: exact names come before prefixes.
void TdmStartBazy::EnsureTable(core::TdmBazaFB& dm, const QString& name) {
    if (name.contains(u'.')) return;
    // The name goes into SQL text as it stands, since table and trigger names cannot be passed as
    // parameters, so it is checked as an identifier before any statement is built.
    core::checkedIdentifier(name);

    // The version row is read for ledger names alone, which spares the other tables a query.
    auto generic = [&]() {
        return KeyScript(name, name.startsWith(QStringLiteral("FK_")) ? readInicGenFk(dm) : 0);
    };
    std::shared_ptr<const TDefinicjaTabeli> def;
    QString script;
    bool swallowErrors = false;

    if (name == u"PRZELEWY" || name == u"ARCHPRZEL") {
        // One definition, two index sets.
        def = Definition(name);
        // ARCHPRZEL may have no definition of its own and then takes the columns of PRZELEWY.
        if (!def) def = Definition(QStringLiteral("PRZELEWY"));
        if (!def) return;
        if (name == u"PRZELEWY") {
            def = withIndexes(def, QStringLiteral("Klucz"),
                              {{QStringLiteral("idx_Przel1"), QStringLiteral("DATATRAN")},
                               {QStringLiteral("idx_Przel2"), QStringLiteral("DATA")},
                               {QStringLiteral("idx_Przel3"), QStringLiteral("NASZBANK")},
                               {QStringLiteral("idx_Przel4"), QStringLiteral("NPRZEL")},
                               {QStringLiteral("idx_Przel5"), QStringLiteral("KOD;DATATRAN")}});
            script = generic();
        } else {
            // The index names differ from those of PRZELEWY because both tables live in one
            // database. The script stays empty here, so this table gets neither a sequence nor a
            // trigger.
            def = withIndexes(def, QStringLiteral("Klucz"),
                              {{QStringLiteral("idx_APrzel1"), QStringLiteral("DATATRAN")},
                               {QStringLiteral("idx_APrzel2"), QStringLiteral("DATA")},
                               {QStringLiteral("idx_APrzel3"), QStringLiteral("NASZBANK")},
                               {QStringLiteral("idx_APrzel4"), QStringLiteral("NPRZEL")},
                               {QStringLiteral("idx_APrzel5"), QStringLiteral("KOD")}});
        }
    } else if (name == u"INW_SKAN") {
        // INW_SKAN and INW_KOP must be tested before the INW prefix. Otherwise INW_SKAN would be
        // taken for a yearly table, and name.mid(3, 4) would give "_SKA" as its year.
        def = Definition(name);
        script = generic();
    } else if (name == u"INW_KOP") {
        // The inventory columns without any key or index, whatever year was ensured before.
        if (auto inw = Definition(QStringLiteral("INW"))) def = withIndexes(inw, QString(), {});
        script = generic();
    } else if (auto it = registry().constFind(name); it != registry().cend()) {
        // A registered name ends the search here, ahead of the prefixes. That keeps KONTA7 from
        // being built as a chart of accounts by the KONTA branch, and KARTAS_BMP from being read
        // as KARTAS with the year "_BMP".
        if (it->condition && !it->condition()) return;
        def = Definition(name);
        if (it->kind == KeyScriptKind::Generic)
            script = generic();
        else if (it->kind == KeyScriptKind::Own)
            script = it->ownScript;
        // For WSK_FK, as for the MAGA tables below, an exception from the create-or-alter step is
        // not passed on to the caller.
        swallowErrors = name == u"WSK_FK";
    } else if (name.startsWith(QStringLiteral("FKMIES")) || name.startsWith(QStringLiteral("KS_GL")) ||
               name.startsWith(QStringLiteral("FKSUREJ"))) {
        // The tables of these three families take the shared definition as it is, with the indexes
        // it holds, and get no key script.
        def = Definition(name.startsWith(QStringLiteral("FKMIES"))  ? QStringLiteral("FKMIES")
                         : name.startsWith(QStringLiteral("KS_GL")) ? QStringLiteral("KS_GL")
                                                                    : QStringLiteral("FKSUREJ"));
    } else if (name.startsWith(QStringLiteral("INW"))) {
        // The four characters after the prefix are the year, so INW2024 gives 2024. When no INW
        // definition is held, def stays null and the method ends before the script is used.
        if (auto inw = Definition(QStringLiteral("INW")))
            def = withIndexes(inw, QStringLiteral("KLUCZ"), inventoryIndexes(name.mid(3, 4)));
        script = generic();
    } else if (name.startsWith(QStringLiteral("KONTA"))) {
        // The account number itself is the primary key, so there is no sequence or trigger. The
        // single index takes the full table name, such as idx_KONTA2024.
        if (auto konta = Definition(QStringLiteral("KONTA")))
            def = withIndexes(konta, QStringLiteral("KONTO"),
                              {{QStringLiteral("idx_") + name, QStringLiteral("Nazwa")}});
    } else if (name.startsWith(QStringLiteral("KARTAS"))) {
        // The item code ASORT is the key and comes with the row, so no key script is set.
        if (auto kartas = Definition(QStringLiteral("KARTAS")))
            def = withIndexes(kartas, QStringLiteral("ASORT"), itemIndexes(name.mid(6, 4)));
    } else if (name.startsWith(QStringLiteral("FK_"))) {
        if (auto fk = Definition(QStringLiteral("FK_")))
            def = withIndexes(fk, QStringLiteral("KLUCZ"), ledgerIndexes(name.mid(3, 4)));
        script = generic();
    } else if (name.startsWith(QStringLiteral("RWM_"))) {
        if (auto rwm = Definition(QStringLiteral("RWM_")))
            def = withIndexes(rwm, QStringLiteral("KLUCZ"),
                              {{QStringLiteral("idx_") + name.mid(4, 4) + QStringLiteral("RWM1"),
                                QStringLiteral("WIERSZ")}});
        script = generic();
    } else if (name.startsWith(QStringLiteral("KAMA"))) {
        // Unlike the MAGA tables, each KAMA year has a sequence of its own. KAMA2024 draws from
        // GNKL_KM2024 through the trigger TR_INSKM2024, so the same key value can occur in two
        // years.
        const QString year = name.mid(4, 4);
        if (auto kama = Definition(QStringLiteral("KAMA")))
            def = withIndexes(kama, QStringLiteral("KLUCZ"), stockMovementIndexes(year));
        const QString seq = QStringLiteral("GNKL_KM") + year;
        script = QStringLiteral("create SEQUENCE ") + seq + QStringLiteral(";#\nALTER SEQUENCE ") + seq +
                 QStringLiteral(" RESTART WITH 0;#\nCREATE OR ALTER TRIGGER TR_INSKM") + year +
                 QStringLiteral(" FOR ") + name +
                 QStringLiteral(" ACTIVE BEFORE INSERT AS \nBEGIN NEW.KLUCZ = GEN_ID(") + seq +
                 QStringLiteral(", 1);  END;# \n");
    } else if (name.startsWith(QStringLiteral("MAGA"))) {
        const QString year = name.mid(4, 4);
        if (auto maga = Definition(QStringLiteral("MAGA")))
            def = withIndexes(maga, QStringLiteral("klucz"), stockDocumentIndexes(year));
        // Just the trigger is set here, without a statement for its sequence. GNKL_MAGA is shared
        // by all years and must already exist, and a restart for a new year would repeat keys of
        // the earlier ones.
        script = KeyTriggerScript(name);
        swallowErrors = true;
    } else {
        return;
    }

    // A group that is switched off leaves its definitions empty: nothing to ensure.
    if (!def || def->isEmpty()) return;
    // Done for every branch, so a table can be ensured again and again without its numbers
    // starting over, while its trigger is still brought up to date.
    script = WithoutExistingSequences(dm, script);
    if (swallowErrors) {
        try {
            dm.CreateOrAlterTable(name, *def, script);
        } catch (const std::exception&) {
        }
    } else {
        dm.CreateOrAlterTable(name, *def, script);
    }

    // The posting definitions keep further accounts after the main one: an
    // older database made KONTO as wide as one account.
    if (name == u"DEFWYCIAGI") {
        // A column that is not found counts as 0 and is left alone. A width of 20 becomes 100, and
        // on the next run 100 is no longer below 100, so the ALTER is not repeated.
        const int length =
            fb::Catalogue(dm.IBDatabaseZORV()).characterLength(name, QStringLiteral("KONTO")).value_or(0);
        if (length > 0 && length < 100)
            dm.RunScript(QStringLiteral("ALTER TABLE DEFWYCIAGI ALTER COLUMN KONTO TYPE VARCHAR(100);#"));
    }

    // Statement row descriptions hold the definitions' full texts: an older
    // database made them 80 characters wide.
    if (name == u"BILRAWYN") {
        fb::Catalogue catalogue(dm.IBDatabaseZORV());
        // Each column is measured by itself, so a database in which one of them is already wide
        // enough gets a single ALTER.
        for (const QString& column : {QStringLiteral("OPIS1"), QStringLiteral("OPIS2")}) {
            const int length = catalogue.characterLength(name, column).value_or(0);
            if (length > 0 && length < 100)
                dm.RunScript(QStringLiteral("ALTER TABLE BILRAWYN ALTER COLUMN ") + column +
                             QStringLiteral(" TYPE VARCHAR(100);#"));
        }
    }

    // A received invoice keeps the supplier's bank account, not a ledger
    // account: an older database made the column as wide as one account.
    if (name == u"FA_KSEF") {
        const int length =
            fb::Catalogue(dm.IBDatabaseZORV()).characterLength(name, QStringLiteral("KONTO")).value_or(0);
        // A wider column is left as it is, because the change is made for widths from 1 to 29.
        if (length > 0 && length < 30)
            dm.RunScript(QStringLiteral("ALTER TABLE FA_KSEF ALTER COLUMN KONTO TYPE VARCHAR(30);#"));
    }

    // The payment document of a settlement row is a payment's document and
    // its line number: an older database made it 20 characters wide.
    if (name == u"RFZAKU" || name == u"RFSPRZ") {
        const int length =
            fb::Catalogue(dm.IBDatabaseZORV()).characterLength(name, QStringLiteral("DOW_ZAPL")).value_or(0);
        // The limit comes from the parameters, but the new type is the domain DOM_NRFA, so the
        // column takes its width from the domain. With an invoice number length of 33, a column of
        // 20 is changed and one of 33 is not.
        if (length > 0 && length < core::ParamStore().InvoiceNumberLength())
            dm.RunScript(QStringLiteral("ALTER TABLE ") + name +
                         QStringLiteral(" ALTER COLUMN DOW_ZAPL TYPE DOM_NRFA;#"));
    }

    // Sequences that a table may lack although it exists.
    if (name == u"REKLAMAC" && !GeneratorExists(dm, QStringLiteral("GNKL_REKLAMAC")))
        dm.RunScript(sequenceOnly(QStringLiteral("GNKL_") + name));
    // MYUSERS has kind None in the registry, so its key script is empty and GEN_IDUZ has to be
    // made here. The test is needed because sequenceOnly also restarts the sequence at 0. The step
    // runs after the table was ensured and is not reached when its definition is missing or empty.
    if (name == u"MYUSERS" && !GeneratorExists(dm, QStringLiteral("GEN_IDUZ")))
        dm.RunScript(sequenceOnly(QStringLiteral("GEN_IDUZ")));
}

} // namespace schema
