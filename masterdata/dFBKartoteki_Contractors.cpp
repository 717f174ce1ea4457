// The contractor row: the shared contractor query, the one-row read, the
// address text, the new-contractor insert and the contractor card's dataset.
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "masterdata/dFBKartoteki.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "platform/data/DateMask.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QCursor>
#include <QGuiApplication>

namespace masterdata {

namespace {

// Builds the KARTOD statements from column lists that depend on the installation's switches, and
// runs them through two separate lists. kartod_ holds the shared query, reopened with changing
// fields and conditions; tblKartod_ holds the card's editable rows with their update, insert and
// delete. A new contractor comes about in two ways: InsertNewContractor writes the shared buffer
// at once in a save of its own, while AppendContractor only starts a row in the card's dataset, to
// be posted later. Typed values travel as bound parameters, and the parameter names are the column
// names in upper case.
int loadedFlagCount() {
    // A negative setting counts as 0, so the loops over the numbered flags add no column.
    return std::max(0, core::profileValue(QStringLiteral("LoadedFlagCount"), 0));
}

// GLOBAL "SposobDruk" of section "SPRZEDAZ".
int printingMode() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("SposobDruk"), QStringLiteral("SPRZEDAZ"), 0,
                                       core::KindInteger, v);
    return v.toInt();
}

QStringList split(const char* list) {
    // Only empty parts are dropped; blanks are not trimmed, so the lists are written without any
    // around the commas.
    return QString::fromLatin1(list).split(u',', Qt::SkipEmptyParts);
}

int yearMonthStampDFBKartotekiContractors() {
    const QDate d = QDate::currentDate();
    // March 2024 gives 2024 * 100 + 3 = 202403.
    return d.year() * 100 + d.month();
}

} // namespace

TDaneKartoda& NewContractorData() {
    // One buffer for the whole program. The insert does not empty it, so values of the previous
    // contractor stay until ClearNewContractor runs.
    static TDaneKartoda data;
    return data;
}

QString LoginName() {
    const core::Globals& g = core::g();
    // The database user name goes first and the program login stands in when it is empty; either
    // is cut to 12 characters.
    return (g.DbUserName.isEmpty() ? g.UserLogin : g.DbUserName).left(12);
}

// ---- the shared contractor query ----

QStringList TdmFBKartoteki::ContractorQuerySql(const QString& fields, const QString& where,
                                               const QString& orderBy) {
    QStringList lines;
    // An empty field list and "*" both read the whole row, so the extra columns below are needed
    // only for a list of named fields.
    if (fields.trimmed().isEmpty() || fields.trimmed() == u"*") {
        lines << QStringLiteral("SELECT * ");
    } else {
        lines << QStringLiteral("SELECT ") + fields;
        // These columns are added to the caller's list unless it already holds them in this
        // spelling, so they are not selected twice.
        if (core::UsesContractorPaymentAccount() && !fields.contains(QStringLiteral("vkonto")))
            lines << QStringLiteral(",vkonto");
        if (!fields.contains(QStringLiteral("STATUS_VAT"))) lines << QStringLiteral(",STATUS_VAT");
    }
    lines << QStringLiteral("from KARTOD");
    // Only rows with Status 0 are listed, whatever the caller asks for. The caller's condition is
    // joined without parentheses, so one that contains an "or" has to bring its own.
    QString w = QStringLiteral("WHERE Status=0");
    if (!where.isEmpty()) w += QStringLiteral("  and ") + where;
    lines << w;
    lines << QStringLiteral("ORDER BY ") + (orderBy.isEmpty() ? QStringLiteral("KOD") : orderBy);
    return lines;
}

// The statement is set first, then its values are bound, then it is opened; all of it happens
// inside the callback, so a failure at any of these steps comes back as the answer false with its
// text in failure().
bool TdmFBKartoteki::OpenContractors(const QString& fields, const data::FieldFilter& where,
                                     const QString& orderBy) {
    core::WaitCursor cursor;
    const bool opened = kartod_->open([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        ds.setSql(ContractorQuerySql(fields, where.condition, orderBy));
        data::bind(ds, where.params);
        ds.open();
    });
    if (!opened) core::interaction().message(kartod_->failure().text);
    return opened;
}

// Takes the caller's statement whole: neither the Status condition nor the extra columns of
// ContractorQuerySql are added. A failure is not shown here but goes to the caller as an
// exception.
void TdmFBKartoteki::OpenContractorStatement(const QStringList& sql, const data::FieldFilter& values) {
    core::WaitCursor cursor;
    kartod_->openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        ds.setSql(sql);
        data::bind(ds, values.params);
        ds.open();
    });
}

QHash<QString, fb::Value> TdmFBKartoteki::ContractorRow(int kod) {
    // In the session's kept look-up transaction: printouts ask for it at every group.
    QHash<QString, fb::Value> row;
    dm_.QueryRow(QStringLiteral("SELECT * from KARTOD where kod=:KOD"),
                 {{QStringLiteral("KOD"), fb::Value(kod)}}, row);
    return row;
}

QString TdmFBKartoteki::ContractorAddress() const {
    const data::DataSet& q = kartod_->dataSet();
    // A closed query or one without a current row gives an empty text.
    if (!q.active() || q.recNo() < 0) return {};
    // Town and street are read without a check, so a field list used with this method has to
    // include both; the house and flat numbers may be absent.
    QString text = q.value(QStringLiteral("MIEJSCE")).toString().trimmed() + u' ' +
                   q.value(QStringLiteral("ULICA")).toString().trimmed();
    if (q.fieldIndex(QStringLiteral("NR_DOMU")) >= 0) {
        text += u' ' + q.value(QStringLiteral("NR_DOMU")).toString().trimmed();
        const QString flat = q.fieldIndex(QStringLiteral("NR_LOKALU")) >= 0
                                 ? q.value(QStringLiteral("NR_LOKALU")).toString().trimmed()
                                 : QString();
        // Town "Krosno", street "Polna", house 5 and flat 3 give "Krosno Polna 5 m 3"; without a
        // flat number the text ends at the house.
        if (!flat.isEmpty()) text += QStringLiteral(" m ") + flat;
    }
    return text;
}

// ---- the new-contractor insert ----

void TdmFBKartoteki::ClearNewContractor() {
    // Brings back the defaults of the struct, which are not all zero: JakPlaci, Vat and OswVat
    // start at 1.
    NewContractorData() = TDaneKartoda{};
}

QStringList TdmFBKartoteki::NewContractorColumns() {
    // InsertNewContractor builds its values by walking this list, so the order may change freely.
    // A column added here needs a constant there or a parameter set there.
    QStringList c =
        split("KOD,NAZWA,NAZWA2,NAZWA_SKR,K_POCZTY,POCZTA,EMAIL,TELEFON,MIEJSCE,ULICA,NR_DOMU,NR_LOKALU,"
              "NIP,JAKPLACI,VAT,TERM_ZAPL,NRCENY,STATUS,MAODBIORCE,TRASA,CZYPARFISK,BLOKADA,ILEKOPII,"
              "WYBOR,KTO_WPR,DATA_WPR");
    // Columns tied to a switch are named only when it is on; their value is a constant in
    // InsertNewContractor, so no parameter is left over when they are missing.
    if (core::UsesContractorOverweightFlag()) c << QStringLiteral("CZYNADWAGA");
    if (core::UsesOverweightAllowance()) c << QStringLiteral("BEZ_NADWAZKI");
    if (core::UsesContracts()) c << QStringLiteral("NIE_KONTRAKT");
    c << split(
        "WyrKonta,Jezyk,Nieaktywny,KREDYT,STATUS_UE,PLATNIK,KAN_DYSTR,MDOSTAWY,MDOSTAWY1,MA_WZ,TRASA_LOG,"
        "NR_KOL_TRA,ODLEGLOSC,ODL_PKT,MIN_LOG,UPUST_MARK,POTR_WAGA,DOPLATA,OSWVAT");
    for (int i = 1; i <= loadedFlagCount(); ++i)
        c << QStringLiteral("Wczyt%1").arg(i);
    c << split(
        "REGION,PLATFORMA,RODZ_KTH,STATUS1,K5,K7_EDI,K8_SORTFAK,CASOR,DOST_ZYW,LIMIT_NAL,SALDO_KTH,HDI,"
        "SORT_FA,SORT_WZ,MAKAUCJE,N_ODKIEDY");
    return c;
}

// Builds the statement from the column list, then fills its parameters from the buffer and the
// installation's settings. The answer is that of the save.
bool TdmFBKartoteki::InsertNewContractor() {
    const TDaneKartoda& d = NewContractorData();
    // Constants of the columns the buffer does not feed; every other column is a parameter.
    static const QHash<QString, QString> constants = [] {
        // Keys are in upper case because the column list mixes cases ("Jezyk", "Nieaktywny") and
        // is converted before the look-up.
        QHash<QString, QString> h;
        for (const QString& c :
             split("STATUS,TRASA,BLOKADA,WYBOR,CZYNADWAGA,BEZ_NADWAZKI,NIE_KONTRAKT,JEZYK,"
                   "NIEAKTYWNY,KREDYT,STATUS_UE,KAN_DYSTR,TRASA_LOG,NR_KOL_TRA,ODLEGLOSC,"
                   "ODL_PKT,MIN_LOG,UPUST_MARK,POTR_WAGA,DOPLATA,REGION,PLATFORMA,RODZ_KTH,"
                   "STATUS1,K5,K7_EDI,K8_SORTFAK,CASOR,DOST_ZYW,LIMIT_NAL,SALDO_KTH,HDI"))
            h.insert(c, QStringLiteral("0"));
        h.insert(QStringLiteral("ILEKOPII"), QStringLiteral("2"));
        // This goes into the statement as an expression, so the database server's clock stamps the
        // row.
        h.insert(QStringLiteral("DATA_WPR"), QStringLiteral("CURRENT_TIMESTAMP"));
        return h;
    }();
    const QStringList cols = NewContractorColumns();
    QStringList values;
    // Each column yields exactly one value, in the same order: KOD, STATUS, Wczyt1 become
    // ":KOD,0,0". A column that is neither a constant nor a numbered flag becomes a parameter and
    // must have its set() line below.
    for (const QString& c : cols) {
        const QString up = c.toUpper();
        if (constants.contains(up))
            values << constants.value(up);
        else if (up.startsWith(QStringLiteral("WCZYT")))
            values << QStringLiteral("0");
        else
            values << u':' + up;
    }
    const QString sql = QStringLiteral("INSERT INTO KARTOD(") + cols.join(u',') +
                        QStringLiteral(") VALUES(") + values.join(u',') + u')';

    // The name is split over two columns: one of 70 characters puts 50 in NAZWA and 20 in NAZWA2,
    // and anything past 100 is dropped.
    const QString full = d.Nazwa;
    // When on, it overrides the buffer's price number with "3" and also sets CZYPARFISK to 1.
    const bool receipts = core::NewContractorsPrintReceipts();
    int sortMode = printingMode();
    // A setting of 1 is stored as 2 in both SORT_FA and SORT_WZ; other values pass unchanged.
    if (sortMode == 1) sortMode = 2;
    // The insert is a save of its own; a refusal is shown with the server's text.
    core::SaveOptions options;
    options.report = [](const std::exception& e) { core::interaction().message(core::ErrorText(e)); };
    // Declared before the save that works on it, so it is destroyed after it.
    fb::Transaction tr(dm_.IBDatabaseZORV());
    core::Save save(tr.database(), tr, options);
    // The statement is prepared, filled and executed inside the callback, so that an error in any
    // of these steps falls within the save and its reporting.
    return save.run([&] {
        fb::Query q(save.database(), save.transaction());
        q.setSql(sql);
        auto set = [&](const char* name, const fb::Value& v) { q.setParam(QString::fromLatin1(name), v); };
        set("KOD", d.Kod);
        set("NAZWA", full.left(50));
        set("NAZWA2", full.mid(50, 50));
        set("NAZWA_SKR", d.NazwaSkr.left(15));
        set("K_POCZTY", d.KPoczty);
        set("POCZTA", d.Poczta);
        set("EMAIL", d.Email);
        set("TELEFON", d.Telefon);
        set("MIEJSCE", d.Miejsce.left(30));
        set("ULICA", d.Ulica.left(40));
        set("NR_DOMU", d.NrDomu);
        set("NR_LOKALU", d.NrLokalu);
        set("NIP", d.Nip.left(15));
        set("JAKPLACI", d.JakPlaci);
        set("VAT", d.Vat);
        set("TERM_ZAPL", d.TermZapl);
        set("NRCENY", receipts ? QStringLiteral("3") : d.NrCeny);
        set("MAODBIORCE", d.MaOdbiorce);
        set("CZYPARFISK", receipts ? 1 : 0);
        set("KTO_WPR", LoginName());
        set("WYRKONTA", core::NewContractorsMarkedForAccounts() ? QStringLiteral("1") : QString());
        set("PLATNIK", d.Platnik);
        set("MDOSTAWY", d.MDostawy);
        set("MDOSTAWY1", d.MDostawy1);
        set("MA_WZ", core::NewContractorsNeedDeliveryNote() ? QStringLiteral("T") : QString());
        set("OSWVAT", d.OswVat);
        set("SORT_FA", sortMode);
        set("SORT_WZ", sortMode);
        set("MAKAUCJE", QStringLiteral("0"));
        set("N_ODKIEDY", core::ZeroDate());
        q.execute();
    });
}

// ---- the contractor card's dataset ----

QStringList TdmFBKartoteki::ContractorEditColumns() {
    // Both the update and the insert of the card are generated from this list, so a column added
    // here is written by both unless ContractorInsertSql leaves it out or gives it a constant.
    QStringList c =
        split("KOD,PLATNIK,STATUS,TYP,NAZWA_SKR,NAZWA,NAZWA2,NAZWA3,K_POCZTY,MIEJSCE,ULICA,KOD_WOJ,KWOJ,"
              "POWIAT,GMINA,POCZTA,"
              "NR_DOMU,NR_LOKALU,NIP,REGON,JAKPLACI,VAT,WYRKONTA,STATUS_UE,GRUPA,TRASA,CZYPARFISK,TERM_ZAPL,"
              "TZ_ODDATY,NRCENY,"
              "UWAGI,TELEFON,ODBIERA,KOD_KRAJU,KRAJ,KIER,KIER_ZWR,EMAIL,BLOKADA,ILEKOPII,ILEKOPII_WZ,"
              "ILEKOPIIZ,FDRUK_FA,"
              "FDRUK_WZ,FA1ZAM,NASZBANK,OSWVAT,PESEL,NR_DOWODU,WYDANY,DATA_WYDANIA,SYM_WAL,KREDYT,REZERWA1,"
              "REZERWA2,"
              "REZERWA3,MAODBIORCE,KTO_PLACI,KTO_AKT,DATA_AKT,WCZYTANO,DNI_POP,split,powiazanie,pef");
    // From here on, columns behind a switch join the list only when the installation uses them, so
    // the statements do not name them elsewhere.
    if (core::UsesShopContractorFlag()) c << QStringLiteral("TO_SKLEP");
    c << split("PROG1MARK,PROG2MARK,PROC1MARK,PROC2MARK");
    for (int i = 1; i <= loadedFlagCount(); ++i)
        c << QStringLiteral("WCZYT%1").arg(i);
    c << split("KTO_WPR,DATA_WPR,FORMA_P,ZABEZP,NR_GOSP,UMOWA,DOPLATA,POTR_WAGA,NAZWASWR,NAZ_ETYK,MDOSTAWY,"
               "MDOSTAWY1,"
               "TRASA_LOG,ODLEGLOSC,MIN_LOG,UPUST_MARK,ODL_PKT,NR_KOL_TRA");
    if (core::UsesContractorOverweightFlag()) c << QStringLiteral("CZYNADWAGA");
    if (core::UsesContractorTradeTerms())
        c << split("BEZ_UPFA,WSK_WIND,CZY_DOSTAWCA,CZY_RYNEK,WART_UMOWY,UBEZP,NR_GRP");
    if (core::UsesContractorRevisionCode()) c << QStringLiteral("KODREW");
    c << QStringLiteral("FAPDF");
    if (core::UsesOverweightAllowance()) c << QStringLiteral("BEZ_NADWAZKI");
    if (core::UsesContracts()) c << QStringLiteral("NIE_KONTRAKT");
    c << split(
        "EAN,KAN_DYSTR,REGION,PLATFORMA,RODZ_KTH,STATUS1,K5,K7_EDI,CASOR,DOST_ZYW,TRAVIK,NASZKOD,KOD_SIECI,"
        "LIMIT_NAL,SALDO_KTH,GRUPA_AN,MAKAUCJE,HDI,SORT_FA,SORT_WZ,SORT_ZAM,MA_WZ,Jezyk,Nieaktywny,N_ODKIEDY,"
        "NA_FTP,CZYUMOWA07,NR_UMOWY,DATA_UMOWY,GR_PROD");
    if (core::UsesBrandClientFlags()) c << split("KL_JUTRZEN,KL_NESTLE,GLN_KLI,ID_GLN_TYP,KL_WAWEL");
    if (core::UsesSalesAgents()) c << QStringLiteral("AKWIZYTOR");
    if (core::UsesContractorLedgerAccount()) c << QStringLiteral("KONTO_FK");
    if (core::UsesContractorPaymentAccount()) c << QStringLiteral("vKONTO");
    if (core::UsesEdiXml()) c << split("XML,GLN,GLN_DOST,GLN_PLAT");
    if (core::UsesCatalogueNumbers()) c << QStringLiteral("CZY_NRKAT");
    if (core::UsesContractorOwnerData())
        c << split("KOMIS,OSOBA,TEL,FAX,EMAIL2,WWW2,DURODZ_ODK,WLASCICIEL,DURODZWLF,DPFIRMY,OPIEKUN,WARUNKI,"
                   "NAZ_SKL");
    if (core::UsesWebShopColumns()) c << split("lupdat,log_www,pas_www,status_www");
    return c;
}

QString TdmFBKartoteki::ContractorModifySql() {
    QStringList sets;
    for (const QString& c : ContractorEditColumns())
        sets << c + QStringLiteral("=:") + c.toUpper();
    // KOD is itself among the columns set, so the row is found by its code from before the edit:
    // changing 120 to 125 sets KOD to 125 where KOD is 120.
    return QStringLiteral("UPDATE KARTOD SET ") + sets.join(u',') + QStringLiteral(" WHERE KOD=:OLD_KOD");
}

QString TdmFBKartoteki::ContractorInsertSql() {
    QStringList cols, values;
    for (const QString& c : ContractorEditColumns()) {
        const QString up = c.toUpper();
        // The two columns are left out of the insert altogether, while the update still writes
        // them.
        if (up == u"KTO_AKT" || up == u"DATA_AKT") continue;
        cols << c;
        // WCZYTANO and the numbered WCZYT flags start at a literal 0, whatever the new row in the
        // dataset holds.
        values << (up == u"WCZYTANO" || up.startsWith(QStringLiteral("WCZYT")) ? QStringLiteral("0")
                                                                               : u':' + up);
    }
    return QStringLiteral("INSERT INTO KARTOD(") + cols.join(u',') + QStringLiteral(") VALUES(") +
           values.join(u',') + u')';
}

void TdmFBKartoteki::OpenContractorEdit(const data::FieldFilter& where) {
    data::DataSet& ds = tblKartod_->dataSet();
    // The next open starts a fresh read-only transaction.
    tblKartod_->close();
    // Unlike the shared query, this one has no Status condition, so contractors of every status
    // can be opened for editing.
    QString sql = QStringLiteral("select * from KARTOD");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.condition;
    sql += QStringLiteral(" ORDER BY KOD");
    ds.setSql(sql);
    data::bind(ds, where.params);
    // All three statements are given before the open. They are rebuilt on each call, so they
    // follow the switches as they stand then.
    ds.setModifySql(ContractorModifySql());
    ds.setInsertSql(ContractorInsertSql());
    ds.setDeleteSql(QStringLiteral("DELETE FROM KARTOD WHERE KOD=:OLD_KOD"));
    ds.open();
    // Fields are formatted once the dataset is open; those the table does not have are passed over
    // below by the null test.
    core::FormatFields(ds);
    // Dates show one blank for no date; the contract dates are typed as day.month.year.
    for (const char* name : {"DATA_WPR", "DATA_AKT", "DATA_UMOWY", "N_ODKIEDY"})
        if (data::Field* f = ds.findField(QString::fromLatin1(name))) f->onGetText = data::dateText;
    // Only these two of the four dates get a typing mask; DATA_WPR and DATA_AKT change only how
    // they are shown.
    for (const char* name : {"DATA_UMOWY", "N_ODKIEDY"})
        if (data::Field* f = ds.findField(QString::fromLatin1(name))) f->editMask = data::dateTypingMask();
}

void TdmFBKartoteki::AppendContractor() {
    data::DataSet& ds = tblKartod_->dataSet();
    // The row is only started here; nothing reaches the database until it is posted.
    ds.append();
    const int mode = printingMode(); // taken as it is, unlike the insert from the buffer
    auto set = [&](const char* name, const fb::Value& v) {
        // Columns missing from the opened table are skipped, so one list of starting values serves
        // installations with different columns.
        if (ds.fieldIndex(QString::fromLatin1(name)) >= 0) ds.setValue(QString::fromLatin1(name), v);
    };
    set("SORT_FA", mode);
    set("SORT_WZ", mode);
    set("SORT_ZAM", 2);
    set("MAKAUCJE", QStringLiteral("0"));
    set("KTO_WPR", LoginName());
    set("DATA_WPR", QDateTime::currentDateTime());
    set("NIEAKTYWNY", 0);
    set("JEZYK", 0);
    set("NAZWA2", QString());
    set("ULICA", QString());
    set("NR_DOMU", QString());
    set("NR_LOKALU", QString());
    // Starts as the current year and month in one number, such as 202403.
    if (core::UsesWebShopColumns()) set("LUPDAT", yearMonthStampDFBKartotekiContractors());
}

bool TdmFBKartoteki::IsListableContractorField(const QString& name) {
    static const QStringList never =
        split("NPLATNIK,NPLATNIKC,DATAPRZEJ,NAZWASWR,NAZ_ETYK,NR_KOL_TRA,ODLEGLOSC,ODL_PKT,"
              "MIN_LOG,UPUST_MARK,UPUST_MARK2,UPUST_MARK3,CZYUMOWA07,NR_UMOWY,DATA_UMOWY,"
              "POTR_WAGA,DOPLATA,PAS_WWW");
    static const QStringList partner =
        split("NR_KONTR,KONTR_NAD,PLATFORMA,RODZ_KTH,STATUS1,K5,K7_EDI,TRAVIK");
    // Names are compared with their case, so callers pass them in upper case. The first list holds
    // for every installation; the second is hidden only where partner-firm fields are not shown.
    if (never.contains(name)) return false;
    if (!core::ShowsPartnerFirmFields() && partner.contains(name)) return false;
    return true;
}

// ---- TEMP_KOD ----

int TdmFBKartoteki::ChosenContractorsKey() {
    // The key is the user's id, so two sessions of the same user share one set of chosen rows.
    return core::g().UserId;
}

data::FieldFilter TdmFBKartoteki::ChosenContractorsCondition(const QString& codeColumn) {
    data::FieldFilter f;
    // A column name cannot be a bound value and goes into the statement as text, which is why it
    // passes through checkedIdentifier first; the key itself is bound.
    f.condition = core::checkedIdentifier(codeColumn) +
                  QStringLiteral(" in (select kod from TEMP_KOD where klucz=:TEMP_KOD_KLUCZ)");
    // The name has to match the one in the condition. Being so specific, it is unlikely to collide
    // with a caller's own parameters when this filter is joined with others.
    f.params.append({QStringLiteral("TEMP_KOD_KLUCZ"), fb::Value(ChosenContractorsKey())});
    return f;
}

} // namespace masterdata
