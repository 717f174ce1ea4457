// Payment forms, the territorial division, collection statuses, contractor
// dictionaries and the web-shop permissions of contractor groups.
#include "masterdata/SmallDictionaries.h"

#include "base/interaction/Interaction.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace masterdata {

namespace {
constexpr long UniqueKeyViolationSmallDictionaries = 335544665;

void showRefusal(const fb::Error& e) {
    core::interaction().message(e.hasCode(UniqueKeyViolationSmallDictionaries)
                                    ? QStringLiteral("Taki rekord już istnieje ")
                                    : e.text());
}

void restart(fb::Transaction& tr) {
    if (tr.active()) tr.commit();
    tr.start();
}
} // namespace

// ---- payment forms ----

int OpenPaymentForms(TdmFBKartoteki& md) {
    md.OpenTable(QStringLiteral("FZAPL"));
    data::DataSet& ds = md.dataset(QStringLiteral("IBTblWykazy"));
    if (!ds.isEmpty()) return 0;
    for (int nr = 1; nr <= 10; ++nr) {
        ds.append();
        ds.setValue(QStringLiteral("JAKPLACI"), nr);
        ds.setValue(QStringLiteral("WYBOR"), 0);
        ds.setValue(QStringLiteral("SZ"), 1);
        ds.setValue(QStringLiteral("REJ"), 0);
        ds.setValue(QStringLiteral("OPIS"), QString());
        if (!md.PostRow(ds)) {
            ds.cancel();
            return nr - 1;
        }
    }
    md.Commit(QStringLiteral("IBTblWykazy"));
    return 10;
}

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

TCommunes::TCommunes(fb::Database& db)
    : db_(db), tr_(std::make_unique<fb::Transaction>(db)), trFind_(std::make_unique<fb::Transaction>(db)) {
    for (auto* p : {&woj_, &pow_, &gm_, &found_}) {
        *p = std::make_unique<data::DataSet>();
        (*p)->setDatabase(&db_, p == &found_ ? trFind_.get() : tr_.get());
    }
    woj_->setSql(QStringList{QStringLiteral("Select Woj,Nazwa from GMINY Where typ=1"),
                             QStringLiteral("Order by woj")});
    pow_->setSql(QStringList{QStringLiteral("Select Kod_pow,Nazwa from GMINY Where typ=2 and WOJ=:WOJ"),
                             QStringLiteral("Order by Kod_pow")});
    gm_->setSql(QStringList{
        QStringLiteral("Select Kod_Gm,Nazwa,Nazwa_cd from GMINY Where typ=3 and KOD_POW=:KOD_POW"),
        QStringLiteral("Order by Kod_Gm")});
}

TCommunes::~TCommunes() {
    woj_.reset();
    pow_.reset();
    gm_.reset();
    found_.reset();
}

void TCommunes::Open(const QString& woj, const QString& pow, const QString& gm) {
    woj_->close();
    pow_->close();
    gm_->close();
    tr_->end();
    tr_->start();
    woj_->open();
    data::LocateOptions o;
    o.caseInsensitive = true;
    if (!woj.isEmpty()) woj_->locate(QStringLiteral("WOJ"), {fb::Value(woj)}, o);
    openCounties(pow);
    openCommunes(gm);
}

void TCommunes::openCounties(const QString& pos) {
    pow_->close();
    pow_->setParam(QStringLiteral("WOJ"), woj_->isEmpty() ? fb::Value() : woj_->value(QStringLiteral("WOJ")));
    pow_->open();
    data::LocateOptions o;
    o.caseInsensitive = true;
    if (!pos.isEmpty()) pow_->locate(QStringLiteral("KOD_POW"), {fb::Value(pos)}, o);
}

void TCommunes::openCommunes(const QString& pos) {
    gm_->close();
    gm_->setParam(QStringLiteral("KOD_POW"),
                  pow_->isEmpty() ? fb::Value() : pow_->value(QStringLiteral("KOD_POW")));
    gm_->open();
    data::LocateOptions o;
    o.caseInsensitive = true;
    if (!pos.isEmpty()) gm_->locate(QStringLiteral("KOD_GM"), {fb::Value(pos)}, o);
}

void TCommunes::FollowVoivodeship() {
    openCounties({});
    openCommunes({});
}

void TCommunes::FollowCounty() {
    openCommunes({});
}

data::DataSet& TCommunes::FindCounties(const QString& text) {
    found_->close();
    trFind_->end();
    trFind_->start();
    found_->setSql(QStringList{QStringLiteral("Select Woj,KOD_POW,NAZWA from GMINY"),
                               QStringLiteral("Where typ=2 and UPPER(NAZWA) LIKE :T"),
                               QStringLiteral("ORDER by KOD_POW")});
    found_->setParam(QStringLiteral("T"), fb::Value(u'%' + text.trimmed().toUpper() + u'%'));
    found_->open();
    return *found_;
}

data::DataSet& TCommunes::FindCommunes(const QString& text) {
    found_->close();
    trFind_->end();
    trFind_->start();
    found_->setSql(QStringList{QStringLiteral("Select KOD_POW,KOD_GM,NAZWA,NAZWA_CD,WOJ from GMINY"),
                               QStringLiteral("Where typ=3 and UPPER(NAZWA) LIKE :T"),
                               QStringLiteral("ORDER by KOD_GM")});
    found_->setParam(QStringLiteral("T"), fb::Value(u'%' + text.trimmed().toUpper() + u'%'));
    found_->open();
    return *found_;
}

void TCommunes::GoToFoundCounty() {
    Open(found_->value(QStringLiteral("WOJ")).toString(),
         found_->value(QStringLiteral("KOD_POW")).toString());
}

void TCommunes::GoToFoundCommune() {
    Open(found_->value(QStringLiteral("WOJ")).toString(), found_->value(QStringLiteral("KOD_POW")).toString(),
         found_->value(QStringLiteral("KOD_GM")).toString());
}

// ---- a table edited whole ----

TTableEditor::TTableEditor(fb::Database& db, const QString& table)
    : db_(db), table_(table), tr_(std::make_unique<fb::Transaction>(db)),
      list_(std::make_unique<data::DataSet>()) {
    list_->setDatabase(&db_, tr_.get());
}

TTableEditor::~TTableEditor() {
    list_.reset();
    if (tr_->active()) tr_->commit();
}

void TTableEditor::Open() {
    list_->close();
    restart(*tr_);
    // The table is one of the system's own; its key comes from the catalogue.
    const QString t = table_;
    const QStringList keys = fb::readNames(
        db_, *tr_,
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "ORDER BY S.RDB$FIELD_POSITION"),
        {{QStringLiteral("T"), fb::Value(t)}});
    list_->setSql(QStringLiteral("select * from ") + t);
    list_->open();
    QStringList cols, params, sets, where;
    for (int i = 0; i < list_->fieldCount(); ++i) {
        const QString f = list_->field(i).name;
        if (!fb::isPlainIdentifier(f)) continue;
        cols << f;
        params << u':' + f;
        sets << f + QStringLiteral("=:") + f;
    }
    for (const QString& k : keys)
        where << k + QStringLiteral("=:OLD_") + k;
    list_->setInsertSql(QStringLiteral("INSERT INTO ") + t + u'(' + cols.join(u',') +
                        QStringLiteral(") VALUES(") + params.join(u',') + u')');
    list_->setModifySql(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + sets.join(u',') +
                        QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    list_->setDeleteSql(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE ") +
                        where.join(QStringLiteral(" AND ")));
}

bool TTableEditor::Post() {
    if (list_->state() != data::DataSet::State::Edit && list_->state() != data::DataSet::State::Insert)
        return true;
    try {
        list_->post();
        tr_->commitRetaining();
        return true;
    } catch (const fb::Error& e) {
        showRefusal(e);
        return false;
    }
}

bool TTableEditor::Delete() {
    if (!list_->active() || list_->isEmpty()) return false;
    if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord: "))) return false;
    try {
        list_->remove();
        tr_->commitRetaining();
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
}

void TTableEditor::Close() {
    Post();
    if (list_->state() != data::DataSet::State::Browse && list_->active()) list_->cancel();
    list_->close();
    if (tr_->active()) tr_->commit();
}

// ---- contractor dictionaries ----

const std::vector<ContractorDictionaryTab>& ContractorDictionaryTabs() {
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

TContractorDictionaries::TContractorDictionaries(fb::Database& db)
    : db_(db), tr_(std::make_unique<fb::Transaction>(db)), list_(std::make_unique<data::DataSet>()) {
    list_->setDatabase(&db_, tr_.get());
}

TContractorDictionaries::~TContractorDictionaries() {
    list_.reset();
    if (tr_->active()) tr_->commit();
}

const ContractorDictionaryTab& TContractorDictionaries::current() const {
    return ContractorDictionaryTabs().at(static_cast<size_t>(tab_));
}
bool TContractorDictionaries::typed() const {
    return QLatin1String(current().table) == QLatin1String("SLOW_KART");
}
bool TContractorDictionaries::showsId() const {
    return current().number == 14;
}
data::DataSet& TContractorDictionaries::list() {
    return *list_;
}

void TContractorDictionaries::OpenTab(int index) {
    tab_ = index;
    list_->close();
    restart(*tr_);
    const QString table = QString::fromLatin1(current().table);
    if (typed()) {
        list_->setSql(QStringList{QStringLiteral("select TYP,KOD,ID,NAZWA,KONTO,Wybor"),
                                  QStringLiteral(" from SLOW_KART Where TYP=:TYP  Order by kod")});
        list_->setParam(QStringLiteral("TYP"), fb::Value(current().number));
        list_->setInsertSql(QStringLiteral(
            "INSERT INTO SLOW_KART(TYP,KOD,ID,NAZWA,KONTO,WYBOR)VALUES(:TYP,:KOD,:ID,:NAZWA,:KONTO,0)"));
        list_->setModifySql(QStringLiteral("UPDATE SLOW_KART SET KOD=:KOD,NAZWA=:NAZWA,ID=:ID,KONTO=:KONTO "
                                           "WHERE TYP=:OLD_TYP AND KOD=:OLD_KOD"));
        list_->setDeleteSql(QStringLiteral("delete from SLOW_KART WHERE TYP=:OLD_TYP AND KOD=:OLD_KOD"));
    } else if (table == u"GRUPYK") {
        list_->setSql(QStringLiteral("select * from GRUPYK  ORDER BY GRUPA"));
        list_->setInsertSql(
            QStringLiteral("INSERT INTO GRUPYK (GRUPA,NAZWA,WYBOR)  VALUES( :GRUPA,:NAZWA,:WYBOR)"));
        list_->setModifySql(QStringLiteral(
            "UPDATE GRUPYK SET GRUPA=:GRUPA,NAZWA=:NAZWA,WYBOR=:WYBOR WHERE GRUPA=:OLD_GRUPA"));
        list_->setDeleteSql(QStringLiteral("delete from GRUPYK where GRUPA=:OLD_GRUPA"));
    } else if (table == u"TRASY") {
        list_->setSql(QStringLiteral("select * from TRASY  ORDER BY TRASA"));
        list_->setInsertSql(
            QStringLiteral("INSERT INTO TRASY (TRASA,NAZWA,WYBOR)  VALUES( :TRASA,:NAZWA,:WYBOR)"));
        list_->setModifySql(
            QStringLiteral("UPDATE TRASY SET TRASA=:TRASA,NAZWA=:NAZWA,WYBOR=:WYBOR WHERE TRASA=:OLD_TRASA"));
        list_->setDeleteSql(QStringLiteral("DELETE From TRASY Where TRASA=:OLD_TRASA"));
    } else {
        list_->setSql(QStringLiteral("select * from TRASY_LOG ORDER BY TRASA"));
        list_->setInsertSql(QStringLiteral(
            "INSERT INTO TRASY_LOG (TRASA,NAZWA,KIEROWCA,WYBOR)  VALUES( :TRASA,:NAZWA,:KIEROWCA,:WYBOR)"));
        list_->setModifySql(QStringLiteral("UPDATE TRASY_LOG SET TRASA=:TRASA,NAZWA=:NAZWA,WYBOR=:WYBOR "
                                           ",Kierowca=:KIerowca WHERE TRASA=:OLD_TRASA"));
        list_->setDeleteSql(QStringLiteral("DELETE From TRASY_LOG Where TRASA=:OLD_TRASA"));
    }
    list_->open();
}

QStringList TContractorDictionaries::hiddenColumns() const {
    if (typed()) {
        QStringList h{QStringLiteral("TYP"), QStringLiteral("KONTO"), QStringLiteral("WYBOR")};
        if (!showsId()) h << QStringLiteral("ID");
        return h;
    }
    return {QStringLiteral("WYBOR")};
}

ContractorDictionaryRow TContractorDictionaries::CurrentRow() {
    ContractorDictionaryRow r;
    if (!list_->active() || list_->isEmpty()) return r;
    const QString table = QString::fromLatin1(current().table);
    if (typed()) {
        r.code = static_cast<int>(list_->value(QStringLiteral("KOD")).toInt());
        r.id = list_->value(QStringLiteral("ID")).toString();
        r.name = list_->value(QStringLiteral("NAZWA")).toString();
    } else if (table == u"GRUPYK") {
        r.group = list_->value(QStringLiteral("GRUPA")).toString();
        r.name = list_->value(QStringLiteral("NAZWA")).toString();
    } else {
        r.code = static_cast<int>(list_->value(QStringLiteral("TRASA")).toInt());
        r.name = list_->value(QStringLiteral("NAZWA")).toString();
        if (table == u"TRASY_LOG") r.driver = list_->value(QStringLiteral("KIEROWCA")).toString();
    }
    return r;
}

bool TContractorDictionaries::Save(const ContractorDictionaryRow& row, bool isNew) {
    const QString table = QString::fromLatin1(current().table);
    if (isNew)
        list_->append();
    else if (list_->isEmpty())
        return false;
    else
        list_->edit();
    try {
        if (typed()) {
            if (isNew) list_->setValue(QStringLiteral("TYP"), current().number);
            list_->setValue(QStringLiteral("KOD"), row.code);
            list_->setValue(QStringLiteral("NAZWA"), row.name);
            list_->setValue(QStringLiteral("KONTO"), QString());
            list_->setValue(QStringLiteral("ID"), showsId() ? row.id : QString());
        } else if (table == u"GRUPYK") {
            list_->setValue(QStringLiteral("GRUPA"), row.group);
            list_->setValue(QStringLiteral("NAZWA"), row.name);
            if (isNew) list_->setValue(QStringLiteral("WYBOR"), 0);
        } else {
            list_->setValue(QStringLiteral("TRASA"), row.code);
            list_->setValue(QStringLiteral("NAZWA"), row.name);
            if (table == u"TRASY_LOG") list_->setValue(QStringLiteral("KIEROWCA"), row.driver);
            if (isNew) list_->setValue(QStringLiteral("WYBOR"), 0);
        }
        list_->post();
        return true;
    } catch (const fb::Error& e) {
        list_->cancel();
        showRefusal(e);
        return false;
    } catch (const data::DataError& e) {
        list_->cancel();
        core::interaction().message(e.text());
        return false;
    }
}

bool TContractorDictionaries::Delete() {
    if (!list_->active() || list_->isEmpty()) return false;
    if (core::interaction().question(QStringLiteral("Skasowac ten rekord: "), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return false;
    try {
        list_->remove();
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
}

void TContractorDictionaries::Close() {
    list_->close();
    if (tr_->active()) tr_->commit();
}

// ---- web-shop permissions of contractor groups ----

void OpenGroupPermissions(fb::Database& db, fb::Transaction& tr, data::DataSet& ds, const QString& group) {
    if (group.trimmed().isEmpty()) return;
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral(
        "SELECT nazwa_libUpr,opis_libUPR, VAL_KTODGK as PARAMETRY,ID_KTODGK,id_libupr,powlib_ktodgk "
        "FROM UPR_KTODGK  A INNER JOIN LIBUPR B ON A.POWLIB_KTODGK=B.ID_LIBUPR AND TYPG_LIBUPR=1 "
        "WHERE POWUSGK_KTODGK=:GRUPA ORDER BY LP_LIBUPR ASC"));
    ds.setParam(QStringLiteral("GRUPA"), fb::Value(group.trimmed()));
    ds.open();
}

QString PermissionValueText(fb::Database& db, int permission, const QString& value) {
    const auto row =
        fb::readRow(db,
                    QStringLiteral("SELECT OPIS_INSELUPR as v FROM INSELUPR where powlib_inselupr=:P "
                                   "and val_inselupr=:V"),
                    {{QStringLiteral("P"), fb::Value(permission)}, {QStringLiteral("V"), fb::Value(value)}});
    return row ? row->at(0).toString() : QString();
}

QString PermissionValueOf(fb::Database& db, int permission, const QString& description) {
    const auto row = fb::readRow(
        db,
        QStringLiteral("select val_inselupr as v from inselupr where powlib_inselupr=:P "
                       "and opis_inselupr=:O"),
        {{QStringLiteral("P"), fb::Value(permission)}, {QStringLiteral("O"), fb::Value(description)}});
    return row ? row->at(0).toString() : QString();
}

QStringList PermissionDescriptions(fb::Database& db, int permission) {
    QStringList out;
    for (const fb::Value& v :
         fb::readColumn(db, QStringLiteral("SELECT OPIS_INSELUPR FROM INSELUPR where powlib_inselupr=:P"),
                        {{QStringLiteral("P"), fb::Value(permission)}}))
        out << v.toString();
    return out;
}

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
