// Payment forms, the territorial division, collection statuses, contractor
// dictionaries and the web-shop permissions of contractor groups.
#include "masterdata/SmallDictionaries.h"

#include "base/interaction/Interaction.h"
#include "core/writer/SavedEdits.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace masterdata {

namespace {
// The Firebird error code for a duplicate key, by which showRefusal tells that case from other
// server errors.
constexpr long UniqueKeyViolationSmallDictionaries = 335544665;

// Shared by TTableEditor::Post and TContractorDictionaries::Save: a duplicate key gets a short
// message of its own, another refusal the server's text.
void showRefusal(const fb::Error& e) {
    core::interaction().message(e.hasCode(UniqueKeyViolationSmallDictionaries)
                                    ? QStringLiteral("Taki rekord już istnieje ")
                                    : e.text());
}

// The three levels of the division sit in one table, told apart by typ: 1 for voivodeships, 2 for
// counties, 3 for communes. The two lower selects take the code of the parent row as their
// parameter.
const QString kVoivodeshipsSql = QStringLiteral("Select Woj,Nazwa from GMINY Where typ=1\nOrder by woj");
const QString kCountiesSql =
    QStringLiteral("Select Kod_pow,Nazwa from GMINY Where typ=2 and WOJ=:WOJ\nOrder by Kod_pow");
const QString kCommunesSql = QStringLiteral(
    "Select Kod_Gm,Nazwa,Nazwa_cd from GMINY Where typ=3 and KOD_POW=:KOD_POW\nOrder by Kod_Gm");
} // namespace

// ---- payment forms ----

int OpenPaymentForms(TdmFBKartoteki& md) {
    md.OpenTable(QStringLiteral("FZAPL"));
    data::DataSet& ds = md.dataset(QStringLiteral("IBTblWykazy"));
    // Rows are added to an empty table alone, so opening a table already in use changes nothing
    // and answers 0.
    if (!ds.isEmpty()) return 0;
    for (int nr = 1; nr <= 10; ++nr) {
        ds.append();
        ds.setValue(QStringLiteral("JAKPLACI"), nr);
        ds.setValue(QStringLiteral("WYBOR"), 0);
        ds.setValue(QStringLiteral("SZ"), 1);
        ds.setValue(QStringLiteral("REJ"), 0);
        ds.setValue(QStringLiteral("OPIS"), QString());
        // A refused row is dropped and ends the filling. The answer counts the rows posted before
        // it: if number 4 is refused, it is 3.
        if (!md.PostRow(ds)) {
            ds.cancel();
            return nr - 1;
        }
    }
    return 10;
}

// The number at the start of an entry is the value; the position is not. There is no entry for 10,
// so index 10 holds "11 Faktoring", and a lookup has to go by the leading number.
const QStringList& PaymentKindLegend() {
    static const QStringList legend{
        QStringLiteral("0 Natychmiast"),
        QStringLiteral("1 Terminowa"),
        QStringLiteral("2 Przelew"),
        QStringLiteral("3 Darowizna(nie windykować)"),
        QStringLiteral("4 Nieokreślona"),
        QStringLiteral("5 Rozliczenie fakturą"),
        QStringLiteral("6 Term.zapl. zgodnie z umową"),
        QStringLiteral("7 Płatne kartą płatniczą"),
        QStringLiteral("8 Zapłacone - bez kasy"),
        QStringLiteral("9 Rozliczenie z pracownikiem"),
        QStringLiteral("11 Faktoring"),
        QStringLiteral("12 Raty"),
    };
    return legend;
}

// ---- territorial division ----

TCommunes::TCommunes(fb::Database& db) : woj_(db), pow_(db), gm_(db), found_(db) {}

TCommunes::~TCommunes() = default;

// Works from the top down, because each lower select takes its parent code from the row on which
// the list above stands. The voivodeship must therefore be located before the counties are read,
// and the county before the communes.
void TCommunes::Open(const QString& woj, const QString& pow, const QString& gm) {
    // The lower lists are closed first so that they do not show rows of the former parent while
    // the upper one is reopened.
    gm_.close();
    pow_.close();
    woj_.openOrThrow(kVoivodeshipsSql);
    data::LocateOptions o;
    o.caseInsensitive = true;
    // Without a code the locate is skipped and the list stays where opening it left it.
    if (!woj.isEmpty()) woj_.dataSet().locate(QStringLiteral("WOJ"), {fb::Value(woj)}, o);
    openCounties(pow);
    openCommunes(gm);
}

// Reads the counties of the voivodeship row that is current at the time of the call, then moves to
// pos if one is given.
void TCommunes::openCounties(const QString& pos) {
    data::DataSet& woj = woj_.dataSet();
    // With no voivodeship there is no row to take WOJ from, so an empty Value is bound in place of
    // the field.
    pow_.openOrThrow(kCountiesSql, {{QStringLiteral("WOJ"),
                                     woj.isEmpty() ? fb::Value() : woj.value(QStringLiteral("WOJ"))}});
    data::LocateOptions o;
    o.caseInsensitive = true;
    if (!pos.isEmpty()) pow_.dataSet().locate(QStringLiteral("KOD_POW"), {fb::Value(pos)}, o);
}

// Communes are matched by KOD_POW alone, without WOJ, so a county code has to be unique across
// voivodeships.
void TCommunes::openCommunes(const QString& pos) {
    data::DataSet& pow = pow_.dataSet();
    gm_.openOrThrow(kCommunesSql, {{QStringLiteral("KOD_POW"),
                                    pow.isEmpty() ? fb::Value() : pow.value(QStringLiteral("KOD_POW"))}});
    data::LocateOptions o;
    o.caseInsensitive = true;
    if (!pos.isEmpty()) gm_.dataSet().locate(QStringLiteral("KOD_GM"), {fb::Value(pos)}, o);
}

// Call it after the voivodeship list has moved. The counties come first, since the commune select
// reads the county row they have just been placed on.
void TCommunes::FollowVoivodeship() {
    openCounties({});
    openCommunes({});
}

// The communes are the one list that hangs on the county, so the two upper lists keep their rows
// and positions.
void TCommunes::FollowCounty() {
    openCommunes({});
}

// The text is trimmed, put in upper case and wrapped for LIKE: " krak " becomes "%KRAK%". Blank
// text becomes "%%" and lists all counties with a name, and a typed % or _ works as a wildcard.
// The result lives in found_, which the commune search shares, so a new search of either kind
// replaces it.
data::DataSet& TCommunes::FindCounties(const QString& text) {
    found_.openOrThrow(QStringLiteral("Select Woj,KOD_POW,NAZWA from GMINY\n"
                                      "Where typ=2 and UPPER(NAZWA) LIKE :T\n"
                                      "ORDER by KOD_POW"),
                       {{QStringLiteral("T"), fb::Value(u'%' + text.trimmed().toUpper() + u'%')}});
    return found_.dataSet();
}

// Besides the names it selects WOJ and KOD_POW, because GoToFoundCommune needs the codes of both
// parents to position the upper lists.
data::DataSet& TCommunes::FindCommunes(const QString& text) {
    found_.openOrThrow(QStringLiteral("Select KOD_POW,KOD_GM,NAZWA,NAZWA_CD,WOJ from GMINY\n"
                                      "Where typ=3 and UPPER(NAZWA) LIKE :T\n"
                                      "ORDER by KOD_GM"),
                       {{QStringLiteral("T"), fb::Value(u'%' + text.trimmed().toUpper() + u'%')}});
    return found_.dataSet();
}

// Needs FindCounties as the latest search, with found_ standing on the chosen row. The communes
// are opened without a position.
void TCommunes::GoToFoundCounty() {
    const data::DataSet& f = found_.dataSet();
    Open(f.value(QStringLiteral("WOJ")).toString(), f.value(QStringLiteral("KOD_POW")).toString());
}

// Needs FindCommunes as the latest search, because the county search does not select KOD_GM.
void TCommunes::GoToFoundCommune() {
    const data::DataSet& f = found_.dataSet();
    Open(f.value(QStringLiteral("WOJ")).toString(), f.value(QStringLiteral("KOD_POW")).toString(),
         f.value(QStringLiteral("KOD_GM")).toString());
}

// ---- a table edited whole ----

TTableEditor::TTableEditor(fb::Database& db, const QString& table) : db_(db), table_(table), list_(db) {
    // The writer is set before the list is first opened, so posted and deleted rows go through
    // SavedEdits. The editor keeps a reference to db, which must outlive it.
    list_.dataSet().setRowWriter(core::SavedEdits(db));
}

TTableEditor::~TTableEditor() = default;

// Builds the write statements from the table itself: the columns come from the opened select, the
// key from the catalogue. With key ID and columns ID and NAZWA in a table T, the update reads
// "UPDATE T SET ID=:ID,NAZWA=:NAZWA WHERE ID=:OLD_ID".
void TTableEditor::Open() {
    // The table is one of the system's own; its key comes from the catalogue.
    const QString t = table_;
    // The catalogue pads names with blanks, hence the TRIM. It stores unquoted names in upper case
    // and the comparison is exact, so table_ must be spelled that way for the key to be found.
    const QStringList keys = fb::readNames(
        db_,
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "ORDER BY S.RDB$FIELD_POSITION"),
        {{QStringLiteral("T"), fb::Value(t)}});
    // SQL cannot bind a table name as a parameter, so it is joined into the text here and below;
    // table_ must be a plain identifier chosen by the program. The list has to be open before its
    // fields are read.
    list_.openOrThrow(QStringLiteral("select * from ") + t);
    data::DataSet& list = list_.dataSet();
    QStringList cols, params, sets, where;
    for (int i = 0; i < list.fieldCount(); ++i) {
        const QString f = list.field(i).name;
        // A column whose name is not a plain identifier still comes with the select but is left
        // out of insert and update, so edits to it are not written.
        if (!fb::isPlainIdentifier(f)) continue;
        cols << f;
        params << u':' + f;
        sets << f + QStringLiteral("=:") + f;
    }
    // The OLD_ parameters carry the key as it was before the edit, so the row is found even when
    // the key itself was changed. The table needs a primary key: without one, the WHERE of update
    // and delete would have no condition.
    for (const QString& k : keys)
        where << k + QStringLiteral("=:OLD_") + k;
    list.setInsertSql(QStringLiteral("INSERT INTO ") + t + u'(' + cols.join(u',') +
                      QStringLiteral(") VALUES(") + params.join(u',') + u')');
    list.setModifySql(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + sets.join(u',') +
                      QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    list.setDeleteSql(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE ") +
                      where.join(QStringLiteral(" AND ")));
}

// Answers true when no edit is pending, so it can be called at any time. A refused row is not
// cancelled here: the user can correct it and post again.
bool TTableEditor::Post() {
    data::DataSet& list = list_.dataSet();
    if (list.state() != data::DataSet::State::Edit && list.state() != data::DataSet::State::Insert)
        return true;
    try {
        list.post();
        return true;
    } catch (const fb::Error& e) {
        showRefusal(e);
        return false;
    }
}

bool TTableEditor::Delete() {
    data::DataSet& list = list_.dataSet();
    // False covers three cases: no row to delete, a question answered with no, and a refusal by
    // the server. The last one alone shows a message.
    if (!list.active() || list.isEmpty()) return false;
    if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord: "))) return false;
    try {
        list.remove();
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
}

void TTableEditor::Close() {
    // A pending row gets a last chance to be saved. The result is not needed: if the server
    // refuses, Post has shown why, and the row is cancelled below before the list closes.
    Post();
    data::DataSet& list = list_.dataSet();
    if (list.state() != data::DataSet::State::Browse && list.active()) list.cancel();
    list_.close();
}

// ---- contractor dictionaries ----

const std::vector<ContractorDictionaryTab>& ContractorDictionaryTabs() {
    // The position in this list is the index OpenTab takes, and it is independent of the number:
    // index 8 has type 16 and index 9 type 14. The numbers 6 to 8 belong to tabs with tables of
    // their own and enter no query.
    static const std::vector<ContractorDictionaryTab> tabs{
        {"&Kanały", 1, "SLOW_KART"},
        {"&Region", 2, "SLOW_KART"},
        {"&Status", 3, "SLOW_KART"},
        {"&Platforma", 4, "SLOW_KART"},
        {"Rodz_&KTH", 5, "SLOW_KART"},
        {"Grupy kontr", 6, "GRUPYK"},
        {"Trasy", 7, "TRASY"},
        {"Trasy log.", 8, "TRASY_LOG"},
        {"Zabezpieczenie", 16, "SLOW_KART"},
        {"Typ kontrah", 14, "SLOW_KART"},
    };
    return tabs;
}

TContractorDictionaries::TContractorDictionaries(fb::Database& db) : list_(db) {
    list_.dataSet().setRowWriter(core::SavedEdits(db));
}

TContractorDictionaries::~TContractorDictionaries() = default;

const ContractorDictionaryTab& TContractorDictionaries::current() const {
    // at() throws for an index outside the list, a negative one included, as the cast makes it
    // huge. tab_ starts at 0, so this works before the first OpenTab.
    return ContractorDictionaryTabs().at(static_cast<size_t>(tab_));
}
bool TContractorDictionaries::typed() const {
    // Compares the texts, not the pointers, as equal literals need not share an address.
    return QLatin1String(current().table) == QLatin1String("SLOW_KART");
}
bool TContractorDictionaries::showsId() const {
    return current().number == 14;
}
data::DataSet& TContractorDictionaries::list() {
    return list_.dataSet();
}

void TContractorDictionaries::OpenTab(int index) {
    // Set first, because current() and typed() below read it. One dataset serves all the tabs, so
    // each branch must replace the select and all three write statements; one left over would
    // write to the table of the former tab.
    tab_ = index;
    data::DataSet& ds = list_.dataSet();
    QString sql;
    data::OwnedList::Params params;
    const QString table = QString::fromLatin1(current().table);
    if (typed()) {
        sql = QStringLiteral(
            "select TYP,KOD,ID,NAZWA,KONTO,Wybor\n from SLOW_KART Where TYP=:TYP  Order by kod");
        params = {{QStringLiteral("TYP"), fb::Value(current().number)}};
        // WYBOR is a fixed 0 here, which is why Save does not set it for a new typed row.
        ds.setInsertSql(QStringLiteral(
            "INSERT INTO SLOW_KART(TYP,KOD,ID,NAZWA,KONTO,WYBOR)VALUES(:TYP,:KOD,:ID,:NAZWA,:KONTO,0)"));
        // The row is found by type and old code together, since the same KOD may occur under
        // several types. TYP itself is not updated, so an edit cannot move a row to another tab.
        ds.setModifySql(QStringLiteral("UPDATE SLOW_KART SET KOD=:KOD,NAZWA=:NAZWA,ID=:ID,KONTO=:KONTO "
                                       "WHERE TYP=:OLD_TYP AND KOD=:OLD_KOD"));
        ds.setDeleteSql(QStringLiteral("delete from SLOW_KART WHERE TYP=:OLD_TYP AND KOD=:OLD_KOD"));
    } else if (table == u"GRUPYK") {
        sql = QStringLiteral("select * from GRUPYK  ORDER BY GRUPA");
        ds.setInsertSql(
            QStringLiteral("INSERT INTO GRUPYK (GRUPA,NAZWA,WYBOR)  VALUES( :GRUPA,:NAZWA,:WYBOR)"));
        // GRUPA is both written and searched for: the new value goes into SET, the old one finds
        // the row, so a group can be renamed.
        ds.setModifySql(QStringLiteral(
            "UPDATE GRUPYK SET GRUPA=:GRUPA,NAZWA=:NAZWA,WYBOR=:WYBOR WHERE GRUPA=:OLD_GRUPA"));
        ds.setDeleteSql(QStringLiteral("delete from GRUPYK where GRUPA=:OLD_GRUPA"));
    } else if (table == u"TRASY") {
        sql = QStringLiteral("select * from TRASY  ORDER BY TRASA");
        ds.setInsertSql(
            QStringLiteral("INSERT INTO TRASY (TRASA,NAZWA,WYBOR)  VALUES( :TRASA,:NAZWA,:WYBOR)"));
        ds.setModifySql(
            QStringLiteral("UPDATE TRASY SET TRASA=:TRASA,NAZWA=:NAZWA,WYBOR=:WYBOR WHERE TRASA=:OLD_TRASA"));
        ds.setDeleteSql(QStringLiteral("DELETE From TRASY Where TRASA=:OLD_TRASA"));
    } else {
        // This branch takes whatever table is left, at present TRASY_LOG. A further table in the
        // tab list would need a branch of its own here, in CurrentRow and in Save.
        sql = QStringLiteral("select * from TRASY_LOG ORDER BY TRASA");
        ds.setInsertSql(QStringLiteral(
            "INSERT INTO TRASY_LOG (TRASA,NAZWA,KIEROWCA,WYBOR)  VALUES( :TRASA,:NAZWA,:KIEROWCA,:WYBOR)"));
        ds.setModifySql(QStringLiteral("UPDATE TRASY_LOG SET TRASA=:TRASA,NAZWA=:NAZWA,WYBOR=:WYBOR "
                                       ",Kierowca=:KIerowca WHERE TRASA=:OLD_TRASA"));
        ds.setDeleteSql(QStringLiteral("DELETE From TRASY_LOG Where TRASA=:OLD_TRASA"));
    }
    // params is filled for typed tabs alone; the other selects read their whole table.
    list_.openOrThrow(sql, params);
}

QStringList TContractorDictionaries::hiddenColumns() const {
    if (typed()) {
        QStringList h{QStringLiteral("TYP"), QStringLiteral("KONTO"), QStringLiteral("WYBOR")};
        // ID stays visible on the tab of type 14 alone, the one where Save keeps what was typed
        // into it.
        if (!showsId()) h << QStringLiteral("ID");
        return h;
    }
    return {QStringLiteral("WYBOR")};
}

ContractorDictionaryRow TContractorDictionaries::CurrentRow() {
    ContractorDictionaryRow r;
    // Without a current row the panel gets the defaults: code 0 and empty texts.
    if (!list_.dataSet().active() || list_.dataSet().isEmpty()) return r;
    const QString table = QString::fromLatin1(current().table);
    if (typed()) {
        r.code = static_cast<int>(list_.dataSet().value(QStringLiteral("KOD")).toInt());
        r.id = list_.dataSet().value(QStringLiteral("ID")).toString();
        r.name = list_.dataSet().value(QStringLiteral("NAZWA")).toString();
    } else if (table == u"GRUPYK") {
        // The key of GRUPYK is text and goes to group, so code stays 0 here; routes have a number
        // as key and use code.
        r.group = list_.dataSet().value(QStringLiteral("GRUPA")).toString();
        r.name = list_.dataSet().value(QStringLiteral("NAZWA")).toString();
    } else {
        r.code = static_cast<int>(list_.dataSet().value(QStringLiteral("TRASA")).toInt());
        r.name = list_.dataSet().value(QStringLiteral("NAZWA")).toString();
        if (table == u"TRASY_LOG") r.driver = list_.dataSet().value(QStringLiteral("KIEROWCA")).toString();
    }
    return r;
}

bool TContractorDictionaries::Save(const ContractorDictionaryRow& row, bool isNew) {
    const QString table = QString::fromLatin1(current().table);
    // The dataset must be in insert or edit state before values are set. With no row to edit, the
    // answer is false without a message.
    if (isNew)
        list_.dataSet().append();
    else if (list_.dataSet().isEmpty())
        return false;
    else
        list_.dataSet().edit();
    try {
        if (typed()) {
            // Set on a new row alone; an existing one keeps the type it was read with.
            if (isNew) list_.dataSet().setValue(QStringLiteral("TYP"), current().number);
            list_.dataSet().setValue(QStringLiteral("KOD"), row.code);
            list_.dataSet().setValue(QStringLiteral("NAZWA"), row.name);
            // ContractorDictionaryRow has no field for KONTO, so saving a typed row empties it. On
            // tabs other than type 14 the line below empties ID as well.
            list_.dataSet().setValue(QStringLiteral("KONTO"), QString());
            list_.dataSet().setValue(QStringLiteral("ID"), showsId() ? row.id : QString());
        } else if (table == u"GRUPYK") {
            list_.dataSet().setValue(QStringLiteral("GRUPA"), row.group);
            list_.dataSet().setValue(QStringLiteral("NAZWA"), row.name);
            // The insert statement binds WYBOR, so a new row needs a value; an edited row keeps
            // the one it has.
            if (isNew) list_.dataSet().setValue(QStringLiteral("WYBOR"), 0);
        } else {
            list_.dataSet().setValue(QStringLiteral("TRASA"), row.code);
            list_.dataSet().setValue(QStringLiteral("NAZWA"), row.name);
            if (table == u"TRASY_LOG") list_.dataSet().setValue(QStringLiteral("KIEROWCA"), row.driver);
            if (isNew) list_.dataSet().setValue(QStringLiteral("WYBOR"), 0);
        }
        list_.dataSet().post();
        return true;
    } catch (const fb::Error& e) {
        // Cancelled before the message, so the list is already back on its former rows while the
        // user reads it.
        list_.dataSet().cancel();
        showRefusal(e);
        return false;
    } catch (const data::DataError& e) {
        // A DataError has its text shown directly, because showRefusal takes an fb::Error to check
        // for the duplicate key code.
        list_.dataSet().cancel();
        core::interaction().message(e.text());
        return false;
    }
}

bool TContractorDictionaries::Delete() {
    if (!list_.dataSet().active() || list_.dataSet().isEmpty()) return false;
    // An answer other than Yes keeps the row.
    if (core::interaction().question(QStringLiteral("Skasowac ten rekord: "), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return false;
    try {
        list_.dataSet().remove();
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
}

// Posts nothing, unlike TTableEditor::Close: Save has already posted or cancelled its row.
void TContractorDictionaries::Close() {
    list_.close();
}

// ---- web-shop permissions of contractor groups ----

void OpenGroupPermissions(fb::Database& db, fb::Transaction& tr, data::DataSet& ds, const QString& group) {
    // A blank group leaves ds as it was, still open if it was open; the overload for a list closes
    // it first.
    if (group.trimmed().isEmpty()) return;
    // Closed before it is moved to the given database and transaction and gets new SQL.
    ds.close();
    ds.setDatabase(&db, &tr);
    // Joins the group's stored values to the permission definitions with TYPG_LIBUPR=1, in
    // LP_LIBUPR order. ID_KTODGK is the row id that StorePermissionValue updates by.
    ds.setSql(QStringLiteral(
        "SELECT nazwa_libUpr,opis_libUPR, VAL_KTODGK as PARAMETRY,ID_KTODGK,id_libupr,powlib_ktodgk "
        "FROM UPR_KTODGK  A INNER JOIN LIBUPR B ON A.POWLIB_KTODGK=B.ID_LIBUPR AND TYPG_LIBUPR=1 "
        "WHERE POWUSGK_KTODGK=:GRUPA ORDER BY LP_LIBUPR ASC"));
    ds.setParam(QStringLiteral("GRUPA"), fb::Value(group.trimmed()));
    ds.open();
}

void OpenGroupPermissions(data::OwnedList& list, const QString& group) {
    // Closing comes before the check, so a blank group leaves an empty list and not the rows of
    // the former group.
    list.close();
    if (group.trimmed().isEmpty()) return;
    list.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenGroupPermissions(db, tr, ds, group);
    });
}

// A value without a row in INSELUPR gives an empty text, the same as one whose description is
// empty.
QString PermissionValueText(fb::Database& db, int permission, const QString& value) {
    const auto row =
        fb::readRow(db,
                    QStringLiteral("SELECT OPIS_INSELUPR as v FROM INSELUPR where powlib_inselupr=:P "
                                   "and val_inselupr=:V"),
                    {{QStringLiteral("P"), fb::Value(permission)}, {QStringLiteral("V"), fb::Value(value)}});
    return row ? row->at(0).toString() : QString();
}

// The reverse of PermissionValueText, matching the description exactly. It reads one row, so
// descriptions must be unique within a permission for the right value to come back.
QString PermissionValueOf(fb::Database& db, int permission, const QString& description) {
    const auto row = fb::readRow(
        db,
        QStringLiteral("select val_inselupr as v from inselupr where powlib_inselupr=:P "
                       "and opis_inselupr=:O"),
        {{QStringLiteral("P"), fb::Value(permission)}, {QStringLiteral("O"), fb::Value(description)}});
    return row ? row->at(0).toString() : QString();
}

// Delivers the texts that PermissionValueOf turns back into values. The select has no ORDER BY, so
// their order is not guaranteed.
QStringList PermissionDescriptions(fb::Database& db, int permission) {
    QStringList out;
    for (const fb::Value& v :
         fb::readColumn(db, QStringLiteral("SELECT OPIS_INSELUPR FROM INSELUPR where powlib_inselupr=:P"),
                        {{QStringLiteral("P"), fb::Value(permission)}}))
        out << v.toString();
    return out;
}

// True means that the update ran without an error; an id that matches no row changes nothing and
// still answers true.
bool StorePermissionValue(fb::Database& db, int rowId, const QString& value) {
    try {
        fb::execute(db, QStringLiteral("update UPR_KTODGK set val_ktodgk=:V where id_KTODGK=:ID"),
                    {{QStringLiteral("V"), fb::Value(value)}, {QStringLiteral("ID"), fb::Value(rowId)}});
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
}

} // namespace masterdata
