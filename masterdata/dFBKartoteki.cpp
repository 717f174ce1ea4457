// The master-data module: its datasets, their statements and new-row
// values, the reopening operations and the question before a delete.
#include "masterdata/dFBKartoteki.h"
#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/globals/ModuleInstance.h"
#include "platform/db/Statements.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/SavedEdits.h"
#include "core/writer/dZapis.h"
#include "platform/data/OwnedList.h"

#include "platform/db/Error.h"
#include <QFile>

namespace masterdata {

namespace {
// Owns the datasets behind the master-data lists and supplies them with SQL. The constructor makes
// one Entry for each row of defs, keyed by component name. Callers fetch a dataset by that name,
// may give it a select of their own, and call Open, which closes it, applies its statements and
// reads it again. AppendRow, PostRow and DeleteRow then change rows and use componentOf to tell
// which list they serve. Selects for accounts and goods are built from filters and from the shared
// globals, so those must be set before the opening. The free functions reach the module through
// the holder declared here.
core::ModuleInstance<TdmFBKartoteki> instance_("the master-data module does not exist");

// The one server error that PostRow turns into a message; it throws the others on.
constexpr long UniqueKeyViolation = 335544665;

// The statements of one dataset. "*" in insertSql means every column of the
// table, keyed by keyColumns for the update and the delete.
struct Def {
    const char* component;
    // An empty select means that the opening operation supplies the text, as OpenAccounts and
    // OpenGoods do.
    const char* select;
    // This field also decides about the other two: Open applies the change and delete statements
    // only when this one holds real SQL, and builds all of them when it is "*".
    const char* insertSql;
    const char* modifySql;
    const char* deleteSql;
    bool confirm;
    // A comma list read only together with "*". "LP,ID" leads to WHERE LP=:OLD_LP AND ID=:OLD_ID;
    // left empty, the table's primary key is looked up in the database.
    const char* keyColumns;
};

// The component text is the key for every lookup and must match letter for letter, including the
// mixed "IBTbl" and "IBtbl" spellings. A parameter with the prefix OLD_ carries the value from
// before the edit, so a row is still found when its key column was changed.
const Def defs[] = {
    {"IBTblRejestry", "select * from rejestry order by rej", "", "", "", false, ""},
    {"IBtblKierunki", "select * from Kierunki order by kierunek", "", "", "", false, ""},
    {"IBQueryKonta", "", "", "", "", false, ""},
    {"IBQueryPomoc", "", "", "", "", false, ""},
    {"IBTblNaszBank", "select * from NASZBANK ORDER BY NR",
     "INSERT INTO NASZBANK(NR,NAZWA,KONTO,NR_BANK,TEKST,ID_EXP,SYM_WAL) "
     "VALUES(:NR,:NAZWA,:KONTO,:NR_BANK,:TEKST,:ID_EXP,:SYM_WAL)",
     "UPDATE NASZBANK SET "
     "NAZWA=:NAZWA,KONTO=:KONTO,NR_BANK=:NR_BANK,TEKST=:TEKST,ID_EXP=:ID_EXP,SYM_WAL=:SYM_WAL "
     "WHERE NR=:NR",
     "DELETE FROM NASZBANK WHERE NR=:OLD_NR", false, ""},
    {"IBTblBanki", "select * from BANKI", "*", "", "", true, ""},
    {"IBtblGrupyK", "select * from GRUPYK  ORDER BY GRUPA",
     "INSERT INTO GRUPYK(GRUPA,NAZWA,WYBOR) VALUES(:GRUPA,:NAZWA,:WYBOR)",
     "UPDATE GRUPYK SET GRUPA=:GRUPA,NAZWA=:NAZWA,WYBOR=:WYBOR WHERE GRUPA=:GRUPA",
     "DELETE FROM GRUPYK WHERE GRUPA=:OLD_GRUPA", false, ""},
    {"IBTblGrupyAs", "select * from GRUPYAS  ORDER BY GRUPA", "", "", "", false, ""},
    {"IBTblTrasy", "select * from TRASY  ORDER BY TRASA",
     "INSERT INTO TRASY(TRASA,NAZWA,WYBOR) VALUES(:TRASA,:NAZWA,:WYBOR)",
     "UPDATE TRASY SET TRASA=:TRASA,NAZWA=:NAZWA,WYBOR=:WYBOR WHERE TRASA=:OLD_TRASA",
     "DELETE FROM TRASY WHERE TRASA=:OLD_TRASA", false, ""},
    {"IBTblPrac", "select * from PRACOW Order by KOD",
     "INSERT INTO PRACOW(KOD,NAZWISKO,IMIE,WYROZNIK,RACHPRAC) "
     "VALUES(:KOD,:NAZWISKO,:IMIE,:WYROZNIK,:RACHPRAC)",
     "UPDATE PRACOW SET KOD=:KOD,NAZWISKO=:NAZWISKO,IMIE=:IMIE,WYROZNIK=:WYROZNIK,RACHPRAC=:RACHPRAC WHERE "
     "KOD=:OLD_KOD",
     "DELETE FROM PRACOW WHERE KOD=:OLD_KOD", true, ""},
    {"tblSzablony", "select * from SZABLONY Order by konto",
     "INSERT INTO SZABLONY(KONTO,SZABLON) VALUES(:KONTO,:SZABLON)",
     "UPDATE SZABLONY SET KONTO=:KONTO,SZABLON=:SZABLON WHERE KONTO=:OLD_KONTO",
     "DELETE FROM SZABLONY WHERE KONTO=:OLD_KONTO", true, ""},
    {"tblKontaParagrafy", "select * from PARAG_KONTA Order by konto",
     "INSERT INTO PARAG_KONTA(KONTO,CZLONY) VALUES(:KONTO,:CZLONY)",
     "UPDATE PARAG_KONTA SET KONTO=:KONTO,CZLONY=:CZLONY WHERE KONTO=:KONTO",
     "DELETE FROM PARAG_KONTA WHERE KONTO=:OLD_KONTO", true, ""},
    {"tblRozdzial", "select * from ROZDZIAL order by ROZDZIAL",
     "INSERT INTO ROZDZIAL(ROZDZIAL,OPIS) VALUES(:ROZDZIAL,:OPIS)",
     "UPDATE ROZDZIAL SET ROZDZIAL=:ROZDZIAL,OPIS=:OPIS WHERE ROZDZIAL=:ROZDZIAL",
     "DELETE FROM ROZDZIAL WHERE ROZDZIAL=:OLD_ROZDZIAL", false, ""},
    {"tblParagraf", "select * from PARAGRAF order by PARAGRAF",
     "INSERT INTO PARAGRAF(PARAGRAF,OPIS) VALUES(:PARAGRAF,:OPIS)",
     "UPDATE PARAGRAF SET PARAGRAF=:PARAGRAF,OPIS=:OPIS WHERE PARAGRAF=:PARAGRAF",
     "DELETE FROM PARAGRAF WHERE PARAGRAF=:OLD_PARAGRAF", false, ""},
    {"tblZadania", "select * from ZADANIA order by NR", "INSERT INTO ZADANIA(NR,OPIS) VALUES(:NR,:OPIS)",
     "UPDATE ZADANIA SET NR=:NR,OPIS=:OPIS WHERE NR=:NR", "DELETE FROM ZADANIA WHERE NR=:OLD_NR", false, ""},
    {"IBtbltkr", "select * from TKR Order by konto",
     "INSERT INTO TKR(KONTO,TYP,SZER_KODU,PKWK,K_SYNT) VALUES(:KONTO,:TYP,:SZER_KODU,:PKWK,:K_SYNT)",
     "UPDATE TKR SET KONTO=:KONTO,TYP=:TYP,SZER_KODU=:SZER_KODU,PKWK=:PKWK,K_SYNT=:K_SYNT WHERE "
     "KONTO=:OLD_KONTO",
     "DELETE FROM TKR WHERE KONTO=:OLD_KONTO", true, ""},
    {"TblDrukarka", "SELECT * from DRUKARKA", "*", "", "", true, "NAZWA_DR"},
    {"tblPojazdy", "select * from POJAZDY  ORDER BY NR_REJ",
     "INSERT INTO "
     "POJAZDY(NR_REJ,MARKA,NZ_PALIWA,NR_SILNIKA,KIEROWCA,LADOWNOSC,DATA_PRZ,KOD,LAD_TOW,KOSZT_RBH,J_TR,"
     "DZIAL,WLASNOSC,TW) "
     "VALUES(:NR_REJ,:MARKA,:NZ_PALIWA,:NR_SILNIKA,:KIEROWCA,:LADOWNOSC,:DATA_PRZ,:KOD,:LAD_TOW,"
     ":KOSZT_RBH,:J_TR,:DZIAL,:WLASNOSC,:TW)",
     "UPDATE POJAZDY SET "
     "NR_REJ=:NR_REJ,MARKA=:MARKA,NZ_PALIWA=:NZ_PALIWA,NR_SILNIKA=:NR_SILNIKA,KIEROWCA=:KIEROWCA,"
     "LADOWNOSC=:LADOWNOSC,DATA_PRZ=:DATA_PRZ,KOD=:KOD,LAD_TOW=:LAD_TOW,KOSZT_RBH=:KOSZT_RBH,J_TR=:J_TR,"
     "DZIAL=:DZIAL,"
     "WLASNOSC=:WLASNOSC,TW=:TW WHERE NR_REJ=:OLD_NR_REJ",
     "DELETE FROM POJAZDY WHERE NR_REJ=:OLD_NR_REJ", true, ""},
    {"tblFKartod", "select * from FKARTOD order by id",
     "INSERT INTO FKARTOD(ID,POLE,OPIS,TYP,SZER) VALUES(:ID,:POLE,:OPIS,:TYP,:SZER)",
     "UPDATE FKARTOD SET ID=:ID,POLE=:POLE,OPIS=:OPIS,TYP=:TYP,SZER=:SZER WHERE ID=:OLD_ID",
     "DELETE FROM FKARTOD WHERE ID=:OLD_ID", false, ""},
    {"IBTblNazCeny1", "Select * from NAZCENY ORDER BY LP", "*", "", "", true, "LP,ID"},
    {"IBQueryNazCeny", "select LP,ID,UPRAWNIENI from NAZCENY order by LP", "", "", "", false, ""},
    {"IBTblJM", "select * from JM order by KOD", "", "", "", false, ""},
    {"IBTblFZapl", "select * from FZAPL where opis<>'' order by JAKPLACI", "", "", "", false, ""},
    {"IBTblNazCeny", "select * from NAZCENY order by ID", "", "", "", false, ""},
    {"IBTblRodzDok", "select * from RODZDOK order by RODZ_DOK", "", "", "", false, ""},
    {"IBtblDok_Kasy", "select * from DOK_KASY order by Symbol", "", "", "", false, ""},
    {"tblStatFa", "select * from  STAT_FA order by STATUS",
     "INSERT INTO STAT_FA(STATUS,OPIS) VALUES(:STATUS,:OPIS)",
     "UPDATE STAT_FA SET STATUS=:STATUS,OPIS=:OPIS WHERE STATUS=:OLD_STATUS",
     "DELETE FROM STAT_FA WHERE STATUS=:OLD_STATUS", false, ""},
    {"IBTblWykazy", "select * from NAZCENY", "*", "", "", true, ""},
    {"IBQueryAsort", "", "", "", "", false, ""},
    {"IBTblAsort", "", "", "", "", false, ""},
};

const char* const dictionaryComponents[] = {"IBTblJM", "IBTblFZapl", "IBTblNazCeny", "IBTblRodzDok",
                                            "IBtblDok_Kasy"};

// Asks the Firebird system tables, in a read-only transaction apart from the list's own. The
// columns come in key order, and a table without a primary key gives an empty list, after which
// only an insert statement is built.
QStringList primaryKeyColumns(core::TdmBazaFB& dm, const QString& table) {
    fb::Transaction tr(dm.IBDatabaseZORV(), fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(dm.IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                            "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                            "ORDER BY S.RDB$FIELD_POSITION"));
    // Unquoted names are stored in upper case in the system tables, so the table name has to be
    // raised before it is compared.
    q.setParam(QStringLiteral("T"), fb::Value(table.toUpper()));
    QStringList keys;
    for (q.open(); !q.eof(); q.next())
        keys << q.field(0).toString();
    return keys;
}

// Takes the word after the first "from", in any case: "select * from BANKI" gives "BANKI". Runs of
// blanks are squeezed first, because a double blank would otherwise yield an empty word as the
// table name. No "from", or nothing after it, gives an empty text.
QString tableOfSelect(const QString& select) {
    const QStringList words = select.simplified().split(u' ');
    for (int i = 0; i + 1 < words.size(); ++i)
        if (words[i].compare(QStringLiteral("from"), Qt::CaseInsensitive) == 0) return words[i + 1].toUpper();
    return {};
}

} // namespace

// One list with its own copy of the definition, so the constructor can alter a statement without
// touching defs. The pointer leads into the list of the same Entry; a copied Entry would point
// into the old one, which is why entries are held by shared pointer.
struct TdmFBKartoteki::Entry {
    Def def;
    data::OwnedList list;
    data::DataSet* ds = &list.dataSet();
};

TdmFBKartoteki& dmFBKartoteki() {
    return instance_.get();
}
bool hasDmFBKartoteki() {
    return instance_.has();
}
void setDmFBKartoteki(TdmFBKartoteki* instance) {
    instance_.set(instance);
}

// Runs the given writing as one save and returns what the save reports. The callback must use the
// database and transaction handed to it, since these differ by path: the ones of the writer module
// when that exists, otherwise a transaction made here on the central database.
bool WriteChoiceList(const std::function<void(fb::Database&, fb::Transaction&)>& write) {
    core::SaveOptions options;
    options.report = [](const std::exception& e) { core::interaction().message(core::ErrorText(e)); };
    if (core::hasDmZapis()) {
        core::Save save(core::dmZapis(), options);
        return save.run([&] { write(save.database(), save.transaction()); });
    }
    // This path needs the master-data module to exist. The transaction is declared before the save
    // that uses it, so it is destroyed after it.
    fb::Transaction tr(dmFBKartoteki().central().IBDatabaseZORV());
    core::Save save(tr.database(), tr, options);
    return save.run([&] { write(save.database(), save.transaction()); });
}

TdmFBKartoteki::TdmFBKartoteki(core::TdmBazaFB& dm) : dm_(dm) {
    fb::Database& db = dm.IBDatabaseZORV();
    // Every list reads in a read-only transaction, which keeps no old record
    // version alive however long the list stays open; a condition an
    // operator typed runs in the shared contractor query too.
    kartod_ = std::make_unique<data::OwnedList>(db);
    kartod_->dataSet().setObjectName(QStringLiteral("IBQueryKartod"));
    tblKartod_ = std::make_unique<data::OwnedList>(db);
    tblKartod_->dataSet().setObjectName(QStringLiteral("IBTblKartod"));
    // The contractor table takes edits and so gets a row writer; the contractor query above is
    // left without one.
    tblKartod_->dataSet().setRowWriter(core::SavedEdits(db));
    for (const Def& d : defs) {
        auto e = std::make_shared<Entry>();
        e->def = d;
        // The Entry is created without a database, so it has to be given one before the dataset
        // can be used.
        e->list.setDatabase(db);
        e->ds->setObjectName(QString::fromLatin1(d.component));
        // A list that takes an insert, change or delete writes each row by a
        // save of its own when it is posted. The goods edit gets its
        // statements from the goods module.
        const bool editable =
            *d.insertSql || *d.modifySql || *d.deleteSql || qstrcmp(d.component, "IBTblAsort") == 0;
        if (editable) e->ds->setRowWriter(core::SavedEdits(db));
        entries_.insert(QString::fromLatin1(d.component), e);
    }
    // With text capacity only four vehicle columns are written, and an update leaves the remaining
    // ones as stored. The change goes into the definition, not into the dataset, because Open
    // copies the statements from there at each opening.
    if (core::UsesTextVehicleCapacity()) {
        Def& v = entry(QStringLiteral("tblPojazdy")).def;
        v.insertSql =
            "INSERT INTO POJAZDY(NR_REJ,MARKA,LADOWNOSC,KOD) VALUES(:NR_REJ,:MARKA,:LADOWNOSC,:KOD)";
        v.modifySql = "UPDATE POJAZDY SET NR_REJ=:NR_REJ,MARKA=:MARKA,LADOWNOSC=:LADOWNOSC,KOD=:KOD WHERE "
                      "NR_REJ=:OLD_NR_REJ";
    }
    // Both calls come last, when all entries and the two contractor lists exist.
    setUpGoodsDatasets();
    installLinks();
}

TdmFBKartoteki::~TdmFBKartoteki() {
    instance_.release(this);
    // The links are removed while the datasets are still alive; the lists are destroyed only
    // afterwards.
    removeLinks();
    kartod_.reset();
    tblKartod_.reset();
    entries_.clear();
}

data::DataSet& TdmFBKartoteki::IBQueryKartod() {
    return kartod_->dataSet();
}

data::DataSet& TdmFBKartoteki::IBTblKartod() {
    return tblKartod_->dataSet();
}

// An unknown name throws, so callers get a valid reference or an exception and need no null test.
// hasDataset asks the same question without throwing.
TdmFBKartoteki::Entry& TdmFBKartoteki::entry(const QString& component) {
    auto it = entries_.find(component);
    if (it == entries_.end()) throw std::invalid_argument("no dataset " + component.toStdString());
    return **it;
}

// Searches by address and gives null for a dataset outside entries_, which includes the two
// contractor lists.
TdmFBKartoteki::Entry* TdmFBKartoteki::entryOf(const data::DataSet& ds) {
    for (auto& e : entries_)
        if (e->ds == &ds) return e.get();
    return nullptr;
}

data::DataSet& TdmFBKartoteki::dataset(const QString& component) {
    return *entry(component).ds;
}
bool TdmFBKartoteki::hasDataset(const QString& component) const {
    return entries_.contains(component);
}

// Only the list is closed. Open relies on the select and the bound parameters outlasting this,
// since callers set them before calling it.
void TdmFBKartoteki::restart(Entry& e) {
    // The next open starts a fresh read-only transaction.
    e.list.close();
}

// Writes insert, update and delete for a "*" list from the columns it really has. The dataset must
// be open already, because its fields are the source. For NAZCENY with the keys LP and ID the
// insert begins INSERT INTO NAZCENY( and the delete ends WHERE LP=:OLD_LP AND ID=:OLD_ID.
void TdmFBKartoteki::buildAllColumnStatements(Entry& e, const QStringList& keys) {
    data::DataSet& ds = *e.ds;
    const QString table = core::checkedIdentifier(tableOfSelect(ds.sqlText()));
    QStringList cols, params, sets, where;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const QString f = ds.field(i).name.toUpper();
        // Names go into the statement unquoted, so a column whose name would need quotes is left
        // out of the insert and the update.
        if (!fb::isPlainIdentifier(f)) continue;
        cols << f;
        params << u':' + f;
        sets << f + QStringLiteral("=:") + f;
    }
    for (const QString& k : keys)
        where << k + QStringLiteral("=:OLD_") + k;
    ds.setInsertSql(QStringLiteral("INSERT INTO ") + table + u'(' + cols.join(u',') +
                    QStringLiteral(") VALUES(") + params.join(u',') + u')');
    // Without a key there is no condition to pick one row, so the update and delete are not built;
    // a statement without WHERE would hit the whole table.
    if (!where.isEmpty()) {
        ds.setModifySql(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u',') +
                        QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
        ds.setDeleteSql(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") +
                        where.join(QStringLiteral(" AND ")));
    }
}

void TdmFBKartoteki::Open(const QString& component) {
    Entry& e = entry(component);
    restart(e);
    // The default select is used only while the dataset has none. A text set earlier therefore
    // stays in force: after OpenWarehouses with a filter, a plain Open of the same list reads it
    // with that filter again.
    if (!QString::fromLatin1(e.def.select).isEmpty() && e.ds->sql().isEmpty())
        e.ds->setSql(QString::fromLatin1(e.def.select));
    // Lists without a default select stay closed here until their own operation has given them
    // one.
    if (e.ds->sql().isEmpty()) return;
    // The statements are put back at every opening, so a caller with different ones has to set
    // them after this call, as OpenVehicles does.
    if (*e.def.insertSql && QLatin1String(e.def.insertSql) != QLatin1String("*")) {
        e.ds->setInsertSql(QString::fromLatin1(e.def.insertSql));
        e.ds->setModifySql(QString::fromLatin1(e.def.modifySql));
        e.ds->setDeleteSql(QString::fromLatin1(e.def.deleteSql));
    }
    e.ds->open();
    // This has to follow the opening, since the columns are known only then. It is repeated each
    // time because IBTblWykazy may show a different table at each opening.
    if (QLatin1String(e.def.insertSql) == QLatin1String("*")) {
        QStringList keys = QString::fromLatin1(e.def.keyColumns).split(u',', Qt::SkipEmptyParts);
        if (keys.isEmpty()) keys = primaryKeyColumns(dm_, tableOfSelect(e.ds->sqlText()));
        buildAllColumnStatements(e, keys);
    }
    if (component == u"IBTblNaszBank" || component == u"IBtblKierunki") core::FormatFields(*e.ds);
    if (component == u"IBTblAsort") ShowStampWithTime(*e.ds, QStringLiteral("DATA_WPR"));
}

// Zero means every register; another number reads just that one, passed as a parameter. The text
// is replaced on both paths, so no earlier restriction carries over.
void TdmFBKartoteki::OpenRegisters(int rej) {
    Entry& e = entry(QStringLiteral("IBTblRejestry"));
    restart(e);
    if (rej == 0) {
        e.ds->setSql(QStringLiteral("select * from Rejestry order by rej"));
    } else {
        e.ds->setSql(QStringLiteral("select * from Rejestry Where rej =:REJ"));
        e.ds->setParam(QStringLiteral("REJ"), fb::Value(rej));
    }
    e.ds->open();
}

namespace {
// Sets select and order as two lines, binds the filter's values and leaves the reading to Open,
// which keeps this text because it is not empty. Both callers close the list first.
void openWarehouses(TdmFBKartoteki& m, const data::FieldFilter& where, const QString& order) {
    data::DataSet& ds = m.dataset(QStringLiteral("IBtblKierunki"));
    QString first = QStringLiteral("select * from Kierunki");
    if (!where.isEmpty()) first += QStringLiteral(" where ") + where.condition;
    ds.setSql(QStringList{first, order});
    data::bind(ds, where.params);
    m.Open(QStringLiteral("IBtblKierunki"));
}
} // namespace

void TdmFBKartoteki::OpenWarehouses(const data::FieldFilter& where) {
    restart(entry(QStringLiteral("IBtblKierunki")));
    openWarehouses(*this, where, QStringLiteral("order by kierunek"));
}

// Sorts text codes by their number. With a length of 3, "7" is compared as "007" and "10" as
// "010", so 7 comes first; as plain text "10" would stand before "7". Trailing blanks are cut
// first, or they would count towards the length.
void TdmFBKartoteki::OpenWarehousesPadded(const data::FieldFilter& where) {
    restart(entry(QStringLiteral("IBtblKierunki")));
    openWarehouses(*this, where,
                   QStringLiteral("order by LPAD(RTRIM(kierunek),%1,'0')")
                       .arg(core::ParamStore().WarehouseCodeLength()));
}

// Accounts are kept in a table per year, so the name is KONTA followed by the checked active year.
// Rows of TYP 'S' are left out whatever the caller's condition says.
void TdmFBKartoteki::OpenAccounts(const data::FieldFilter& condition) {
    Entry& e = entry(QStringLiteral("IBQueryKonta"));
    restart(e);
    const QString table =
        QStringLiteral("KONTA") +
        core::checkedYear(dm_.IBDatabaseZORV(), core::g().ActiveYear, QStringLiteral("KONTA"));
    QStringList sql{QStringLiteral("Select * from ") + table, QStringLiteral("Where TYP<>'S'")};
    if (!condition.isEmpty()) sql << QStringLiteral("AND ") + condition.condition;
    sql << QStringLiteral("ORDER BY KONTO");
    e.ds->setSql(sql);
    data::bind(*e.ds, condition.params);
    e.ds->open();
}

// Tries the beginnings of the account from one character upwards and returns the first that is
// stored. For "401-2" it looks for "4", "40" and "401"; if "401" exists the search ends there,
// even when a longer entry exists too. An empty account gives an empty text. The search moves the
// current row of the shared list.
QString TdmFBKartoteki::FindParagraphAccount(const QString& account) {
    data::DataSet& ds = dataset(QStringLiteral("tblKontaParagrafy"));
    if (!ds.active()) Open(QStringLiteral("tblKontaParagrafy"));
    data::LocateOptions o;
    o.caseInsensitive = true;
    for (int n = 1; n <= account.size(); ++n)
        if (ds.locate(QStringLiteral("KONTO"), {fb::Value(account.left(n))}, o))
            return ds.value(QStringLiteral("KONTO")).toString();
    return {};
}

void TdmFBKartoteki::OpenDictionaries() {
    for (const char* c : dictionaryComponents) {
        const QString name = QString::fromLatin1(c);
        Open(name);
        // These two lists are read to the end at once; the others are left as Open leaves them.
        if (name == u"IBTblJM" || name == u"IBTblFZapl") dataset(name).fetchAll();
    }
}

void TdmFBKartoteki::OpenTable(const QString& table) {
    Entry& e = entry(QStringLiteral("IBTblWykazy"));
    restart(e);
    // An empty name falls back on NAZCENY. The name is remembered because ConfirmDelete compares
    // it, in capitals, with REJESTRY and KIERUNKI, and it is checked because it becomes part of
    // the select.
    genericTable_ = core::checkedIdentifier(table.isEmpty() ? QStringLiteral("NAZCENY") : table.toUpper());
    e.ds->setSql(QStringLiteral("select * from ") + genericTable_);
    Open(QStringLiteral("IBTblWykazy"));
}

// Builds the goods select as lines, without running it. Columns come from the caller, else from
// the shared field list, else "*"; profile switches then add columns, change the source or hide
// inactive goods. The parameters named in the text are left for OpenGoods to bind.
QStringList TdmFBKartoteki::GoodsQuerySql(const data::FieldFilter& where, const QString& orderBy,
                                          const QString& fields) {
    const core::Globals& g = core::g();
    QString condition = where.condition;
    // Each filled extra filter is joined in brackets: "A" with the extra "B OR C" becomes "A AND
    // (B OR C)", so the OR stays inside its own part.
    for (const data::FieldFilter* extra : {&g.GoodsExtraFilter1, &g.GoodsExtraFilter2}) {
        if (extra->isEmpty()) continue;
        condition = condition.isEmpty() ? extra->condition
                                        : condition + QStringLiteral(" AND (") + extra->condition + u')';
    }
    // Column lists become statement text: only plain column names pass.
    QString columns = fields.trimmed().isEmpty() || fields.trimmed() == u"*"
                          ? fields.trimmed()
                          : core::checkedColumnList(fields);
    const QString order = orderBy.trimmed().isEmpty() ? QString() : core::checkedColumnList(orderBy, true);
    if (columns.isEmpty()) {
        if (!g.GoodsListFields.isEmpty()) {
            // This is a reference to the global list, so the check and the added columns stay
            // there for later readers, not just for this query.
            QString& shared = core::g().GoodsListFields;
            shared = core::checkedColumnList(shared);
            if (!shared.toUpper().contains(QStringLiteral("GTU"))) shared += QStringLiteral(",GTU");
            if (QFile::exists(core::ParamStore().ProgramDir() + QStringLiteral("Ini/F2Aso.dat"))) {
                // GTU is added before this search, which also gives a list ending in NAZWA the
                // comma the search needs. The seven characters of ",NAZWA," are swapped:
                // "ASORT,NAZWA,JM" becomes "ASORT,Nazwa,Nazwa2,JM". The query itself then takes
                // all columns.
                const qsizetype at = shared.toUpper().indexOf(QStringLiteral(",NAZWA,"));
                if (!shared.toUpper().contains(QStringLiteral(",NAZWA2,")) && at >= 0)
                    shared.replace(at, 7, QStringLiteral(",Nazwa,Nazwa2,"));
                columns = QStringLiteral("*");
            } else {
                columns = shared;
            }
        } else {
            columns = QStringLiteral("*");
        }
    }
    const bool viewProcedure = core::UsesGoodsViewProcedure();
    const bool explicitColumns = columns != u"*";
    if (explicitColumns && core::ShowsGoodsColourCode()) {
        // The six characters "ASORT," are replaced by the code plus a column cut from it: for the
        // code "12345AB9" KOLOR is "AB". This comes after the column check, which lets only plain
        // names through, and works on a copy, so the shared list never receives the expression.
        if (columns.startsWith(QStringLiteral("ASORT,"), Qt::CaseInsensitive) &&
            !columns.contains(QStringLiteral("SUBSTRING"), Qt::CaseInsensitive))
            columns = QStringLiteral("Asort,SUBSTRING(ASORT FROM 6 FOR 2) AS KOLOR,") + columns.mid(6);
        if (!columns.contains(QStringLiteral(",GRUPA2"), Qt::CaseInsensitive))
            columns += QStringLiteral(",GRUPA2");
    }
    // The procedure is read with all its columns, so any list chosen above is dropped for the
    // query; changes already made to the shared list remain.
    if (viewProcedure) columns = QStringLiteral("*");
    // In this register kind inactive goods stay in the list and the flag column is added to tell
    // them apart. Otherwise they are filtered out, with the earlier condition in brackets so that
    // an OR inside it cannot let them back in.
    if (core::ShowsInactivePurchaseGoods() && g.RegisterKind == u"Z") {
        if (columns != u"*" && !columns.contains(QStringLiteral("NIEAKTYWNY"), Qt::CaseInsensitive))
            columns += QStringLiteral(",NIEAKTYWNY");
    } else {
        condition = condition.isEmpty() ? QStringLiteral("nieaktywny=0")
                                        : u'(' + condition + QStringLiteral(") AND nieaktywny=0");
    }
    const QString month = g.ActiveMonth.isEmpty() ? core::ParamStore().ActiveMonth() : g.ActiveMonth;
    // The year is the four characters after the first two: "032024" gives "2024" and the table
    // KARTAS2024. A plain identifier cannot start with a digit, so a "Y" is put in front for the
    // check and taken off again.
    const QString year = core::checkedIdentifier(QStringLiteral("Y") + month.mid(2, 4)).mid(1);
    QStringList lines{QStringLiteral("SELECT ") + columns};
    lines << (viewProcedure
                  ? QStringLiteral(" from P_VKARTAS") + year + QStringLiteral("(:PROKMC,:PMAG,:PKOD)")
                  : QStringLiteral(" from KARTAS") + year);
    if (!condition.isEmpty()) lines << QStringLiteral("Where ") + condition;
    lines << QStringLiteral("Order by ") + (order.isEmpty() ? QStringLiteral("Asort") : order);
    return lines;
}

void TdmFBKartoteki::OpenGoods(const data::FieldFilter& where, const QString& orderBy,
                               const QString& fields) {
    Entry& e = entry(QStringLiteral("IBQueryAsort"));
    restart(e);
    const core::Globals& g = core::g();
    e.ds->setSql(GoodsQuerySql(where, orderBy, fields));
    // The select contains the conditions of all three filters, so the values of all three have to
    // be bound, and only after the text is set.
    for (const data::FieldFilter* f : {&where, &g.GoodsExtraFilter1, &g.GoodsExtraFilter2})
        data::bind(*e.ds, f->params);
    // These parameters exist only in the procedure form of the select. The month uses the same
    // fallback as GoodsQuerySql, so the year in the procedure's name and this month agree.
    if (core::UsesGoodsViewProcedure()) {
        const QString month = g.ActiveMonth.isEmpty() ? core::ParamStore().ActiveMonth() : g.ActiveMonth;
        e.ds->setParam(QStringLiteral("PROKMC"), fb::Value(month));
        e.ds->setParam(QStringLiteral("PMAG"), fb::Value(g.CurrentWarehouse));
        e.ds->setParam(QStringLiteral("PKOD"), fb::Value(g.GoodsContractorCode));
    }
    e.ds->open();
    core::FormatFields(*e.ds);
    // Set after the general formatting so that this width is the one that remains.
    if (const int i = e.ds->fieldIndex(QStringLiteral("UPUST")); i >= 0) e.ds->field(i).displayWidth = 5;
    ShowStampWithTime(*e.ds, QStringLiteral("DATA_WPR"));
}

// The contractor lists are recognised by address; the others answer with the object name the
// constructor gave them, which equals their key in defs.
QString TdmFBKartoteki::componentOf(const data::DataSet& ds) const {
    if (&ds == &kartod_->dataSet()) return QStringLiteral("IBQueryKartod");
    if (&ds == &tblKartod_->dataSet()) return QStringLiteral("IBTblKartod");
    return ds.objectName();
}

// Leaves a new row open with default values; the caller fills in the rest and posts it. Columns
// the table lacks are skipped, which matters for the generic list, whose table changes.
void TdmFBKartoteki::AppendRow(data::DataSet& ds) {
    // This must come before append, since AppendContractor takes over the whole job for that
    // table.
    if (&ds == &tblKartod_->dataSet()) {
        AppendContractor();
        return;
    }
    ds.append();
    const QString c = componentOf(ds);
    if (c == u"IBTblAsort") {
        applyGoodsNewRowValues(ds);
        return;
    }
    auto has = [&](const QString& f) { return ds.fieldIndex(f) >= 0; };
    auto set = [&](const QString& f, const fb::Value& v) {
        if (has(f)) ds.setValue(f, v);
    };
    if (c == u"IBtblGrupyK" || c == u"IBTblTrasy") {
        set(QStringLiteral("WYBOR"), 0);
    } else if (c == u"TblDrukarka") {
        set(QStringLiteral("ILOSC_LINI_SP_NORMAL"), 85);
        set(QStringLiteral("KONIEC_STRONY"), QStringLiteral("#12"));
        set(QStringLiteral("PORT"), QStringLiteral("LPT1"));
        set(QStringLiteral("TYP_DR"), QStringLiteral("TEXT"));
        set(QStringLiteral("BOLD_ON"), QStringLiteral("#27 #69 #27 #71"));
        set(QStringLiteral("BOLD_OFF"), QStringLiteral("#27 #72 #27 #70"));
        set(QStringLiteral("CONDENSED_ON"), QStringLiteral("#27 #15"));
        set(QStringLiteral("CONDENSED_OFF"), QStringLiteral("#27 #18"));
        set(QStringLiteral("ELITE_ON"), QStringLiteral("#27 #77"));
        set(QStringLiteral("ELITE_OFF"), QStringLiteral("#27 #18"));
        set(QStringLiteral("SZEROKI_ON"), QStringLiteral("#27 #14 #27 #71"));
        set(QStringLiteral("SZEROKI_OFF"), QStringLiteral("#27 #72 #27 #20"));
    } else if (c == u"tblPojazdy") {
        set(QStringLiteral("KOD"), 0);
        set(QStringLiteral("DATA_PRZ"), core::ZeroDate());
    } else if (c == u"tblFKartod") {
        set(QStringLiteral("TYP"), QStringLiteral("C"));
        set(QStringLiteral("SZER"), 10);
    } else if (c == u"IBTblNazCeny1") {
        for (const char* f : {"CZYVAT", "PROMOCJA", "CGRUPA", "CENADOS", "CENABDG", "CENABDGI"})
            set(QString::fromLatin1(f), 0);
        set(QStringLiteral("BLOK_DATA"), core::ZeroDate());
        set(QStringLiteral("IMPP"), 2);
    } else if (c == u"IBTblWykazy") {
        set(QStringLiteral("WYBOR"), 0);
        // The presence of this column decides whether the table gets the second group of defaults.
        if (has(QStringLiteral("WARTRWCZAK"))) {
            set(QStringLiteral("WSK"), QStringLiteral("M"));
            set(QStringLiteral("RN"), 0);
            set(QStringLiteral("METODA"), 1);
            set(QStringLiteral("WZOR"), QStringLiteral("[RDOK]/[LICZ5]/[ROK2]"));
            for (const char* f : {"WARTRWCZAK", "CZY_RAZEM", "CZY_MINUS"})
                set(QString::fromLatin1(f), 0);
        }
        if (core::g().FormCommand == u"VJM") {
            set(QStringLiteral("KG"), 0);
            set(QStringLiteral("ILMPP"), 0);
        }
    }
}

// Fills computed columns of the generic list, then posts. A duplicate key shows a message and
// gives false, and the row is not cancelled here; other server errors are thrown on to the caller.
bool TdmFBKartoteki::PostRow(data::DataSet& ds) {
    const bool generic = componentOf(ds) == u"IBTblWykazy";
    if (generic && ds.fieldIndex(QStringLiteral("LUPDAT")) >= 0 &&
        ds.state() != data::DataSet::State::Inactive) {
        const QDate d = QDate::currentDate();
        // Year and month become one number: March 2024 gives 2024 * 100 + 3 = 202403.
        ds.setValue(QStringLiteral("LUPDAT"), d.year() * 100 + d.month());
    }
    if (generic && core::g().FormCommand == u"VGRASII" && ds.fieldIndex(QStringLiteral("KOSZTY")) >= 0) {
        // The total is recomputed at each post, so a typed KOSZTY is overwritten. Parts of 10, 5
        // and 2 with the rest zero give 17; a column the table lacks adds nothing.
        double sum = 0;
        for (const char* f : {"SKUP", "UBOJ", "ROZBIOR", "OSRODKI", "ODPADY"})
            if (ds.fieldIndex(QString::fromLatin1(f)) >= 0)
                sum += ds.value(QString::fromLatin1(f)).toDouble();
        ds.setValue(QStringLiteral("KOSZTY"), sum);
    }
    try {
        ds.post();
        return true;
    } catch (const fb::Error& e) {
        if (!e.hasCode(UniqueKeyViolation)) throw;
        const QString c = componentOf(ds);
        core::interaction().message(c == u"IBTblAsort" || c == u"IBQueryAsort"
                                        ? QStringLiteral("Asortyment o takim kodzie już istnieje ")
                                        : QStringLiteral("Taki rekord już istnieje "));
        return false;
    }
}

// True means that the caller may go on. A closed or empty list gives true without a question, so a
// caller that needs a row has to test for one first, as DeleteVehicle does.
bool TdmFBKartoteki::ConfirmDelete(data::DataSet& ds) {
    if (!ds.active() || ds.isEmpty()) return true;
    const bool generic = componentOf(ds) == u"IBTblWykazy";
    const QString question =
        generic ? QStringLiteral("Skasowac ten rekord: ") : QStringLiteral("Skasować ten rekord: ");
    if (!core::interaction().confirm(question)) return false;
    // For registers and warehouses the confirmed delete is logged with key and name. This happens
    // before the removal, while the values can still be read from the current row.
    if (generic && (genericTable_ == u"REJESTRY" || genericTable_ == u"KIERUNKI")) {
        const bool reg = genericTable_ == u"REJESTRY";
        const QString key =
            ds.value(reg ? QStringLiteral("REJ") : QStringLiteral("KIERUNEK")).toString().trimmed();
        const QString name = ds.value(QStringLiteral("NAZWA")).toString().trimmed();
        dm_.LogOperation(QStringLiteral("ZORV"), QStringLiteral("HANDEL"),
                         QStringLiteral("Skasowanie rekordu w tabeli ") + genericTable_ +
                             QStringLiteral(" : ") + key + u' ' + name);
    }
    return true;
}

// False means only that the operator declined. A refusal by the server leaves as an exception,
// which the caller has to catch to show it.
bool TdmFBKartoteki::DeleteRow(data::DataSet& ds) {
    if (!ConfirmDelete(ds)) return false;
    ds.remove();
    return true;
}

} // namespace masterdata
