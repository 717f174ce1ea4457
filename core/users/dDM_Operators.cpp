// The operators and profiles of the rights module: the two datasets the
// operator windows show and edit, and the copy of one holder's rights.
#include "core/users/dDM.h"
#include "platform/db/Statements.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Query.h"

namespace core {

namespace {

// Every column the operator windows set; LOG_HA, LOG_FK, LOG_ST and LOG_KO
// belong to the trade program and are never written here, and the e-invoice
// password lives in the server's secrets (core/users/Secrets.h), not in the row.
const char* const kOperatorColumns[] = {
    "NAZWISKO", "IMIE",        "NAZUZ",   "LOGUZ",         "TYP",    "PROFIL",    "USRADMIN", "HANDEL",
    "FK",       "KONTAKTY",    "ST",      "FSK",           "STATUS", "EMAIL",     "UWAGI",    "HASUZ",
    "DATAHAS",  "ROLA",        "ROLA_ST", "ROLA_KONTAKTY", "ZAKLAD", "KOMUNIKAT", "CENY",     "REJESTRY",
    "KIERUNKI", "WARUN_ASORT", "ID_OBCE", "AKWIZYTOR",     "OP_SWR", "PEF_LOGIN"};

// Yields "UPDATE MYUSERS SET NAZWISKO=:NAZWISKO,IMIE=:IMIE,... WHERE IDUZ=:OLD_IDUZ". A parameter
// bears the name of its column, and insertSql walks the same array, so a column added to
// kOperatorColumns reaches both statements and must exist in MYUSERS.
QString modifySql() {
    QStringList sets;
    for (const char* c : kOperatorColumns)
        sets << QString::fromLatin1(c) + QStringLiteral("=:") + QLatin1String(c);
    return QStringLiteral("UPDATE MYUSERS SET ") + sets.join(u',') + QStringLiteral(" WHERE IDUZ=:OLD_IDUZ");
}

// The key is drawn by the generator inside the statement, so IDUZ has no parameter here. Names and
// values are paired by position: both lists must grow together, as they do in the loop, or values
// land in the wrong columns.
QString insertSql() {
    QStringList cols{QStringLiteral("IDUZ")}, values{QStringLiteral("GEN_ID(GEN_IDUZ,1)")};
    for (const char* c : kOperatorColumns) {
        cols << QString::fromLatin1(c);
        values << QStringLiteral(":") + QLatin1String(c);
    }
    return QStringLiteral("INSERT INTO MYUSERS(") + cols.join(u',') + QStringLiteral(") VALUES(") +
           values.join(u',') + u')';
}

// Replaces the displayed text of a 0/1 column by that of IntGetText; the stored value is
// untouched. A null is handed on as an invalid QVariant, not as 0, and a result without the column
// is left alone.
void showFlag(data::DataSet& ds, const char* name) {
    if (data::Field* f = ds.findField(QLatin1String(name)))
        f->onGetText = [](const fb::Value& v) {
            return TDM::IntGetText(v.isNull() ? QVariant() : QVariant(static_cast<int>(v.toInt())));
        };
}

void hide(data::DataSet& ds, const char* name) {
    if (data::Field* f = ds.findField(QLatin1String(name))) f->visible = false;
}

// Credentials replayed to other services and the old password text stay out
// of every grid and export of the operator lists.
void hideSecrets(data::DataSet& ds) {
    // Hiding clears the visible flag and nothing else: HASUZ is still one of kOperatorColumns and
    // takes part in the posted statements, while PEF_HASLO is not among them.
    hide(ds, "PEF_HASLO");
    hide(ds, "HASUZ");
}

} // namespace

// Creates both lists with their write statements but opens neither. It has to run before tblFirUz,
// tblProfile, CloseOperators or an opening, which dereference operators_ and profiles_ without a
// check. Operators and profiles are rows of the same table, told apart by TYP, so one set of
// statements serves both.
void TDM::prepareOperatorSets() {
    fb::Database& db = dm_.IBDatabaseZORV();
    operators_ = std::make_unique<data::OwnedList>(db);
    profiles_ = std::make_unique<data::OwnedList>(db);
    for (data::DataSet* ds : {&operators_->dataSet(), &profiles_->dataSet()}) {
        ds->setModifySql(modifySql());
        ds->setInsertSql(insertSql());
        ds->setDeleteSql(QStringLiteral("delete from MYUSERS where IDUZ=:OLD_IDUZ"));
    }
    data::DataSet& users = operators_->dataSet();
    // The handler runs at each opening, so the labels, hidden columns and flag texts hold whatever
    // statement the list was opened with. The dataset is also the context object, which ends the
    // connection with it and keeps the captured reference valid.
    QObject::connect(&users, &data::DataSet::opened, &users, [&users] {
        hide(users, "NAZUZ");
        hide(users, "KONTAKTY");
        hideSecrets(users);
        if (data::Field* f = users.findField(QStringLiteral("LOGUZ")))
            f->displayLabel = QStringLiteral("Login");
        for (const char* flag : {"HANDEL", "FK", "USRADMIN"})
            showFlag(users, flag);
    });
    data::DataSet& profiles = profiles_->dataSet();
    QObject::connect(&profiles, &data::DataSet::opened, &profiles, [&profiles] {
        hideSecrets(profiles);
        for (const char* flag : {"HANDEL", "FK"})
            showFlag(profiles, flag);
    });
}

data::DataSet& TDM::tblFirUz() {
    return operators_->dataSet();
}

data::DataSet& TDM::tblProfile() {
    return profiles_->dataSet();
}

void TDM::CloseOperators() {
    operators_->close();
    profiles_->close();
}

// For 1 the condition is "FK=:FLT_FK" with FLT_FK bound to 1; for 2 the same with HANDEL. Other
// numbers give an empty filter, which the openings turn into no condition at all.
data::FieldFilter TDM::OperatorFilter(int which) {
    data::FieldFilter f;
    const QString column = which == 1   ? QStringLiteral("FK")
                           : which == 2 ? QStringLiteral("HANDEL")
                                        : QString();
    if (column.isEmpty()) return f;
    f.condition = column + QStringLiteral("=:FLT_") + column;
    f.params.append({QStringLiteral("FLT_") + column, fb::Value(1)});
    return f;
}

// TYP 0 is what places the new row among the operators, since their list selects TYP=0 and the
// profile list TYP=1.
void TDM::NewUserDefaults(data::DataSet& ds) {
    for (const char* c : {"HANDEL", "FK", "KONTAKTY", "ST", "USRADMIN", "TYP"})
        ds.setValue(QLatin1String(c), 0);
    ds.setValue(QStringLiteral("ZAKLAD"), QString());
}

// The source's rights come from the database, so changes still waiting in memory are not part of
// the copy. They are read completely before anything here is changed: if the read throws, rows_
// and pending_ stay as they were.
void TDM::CopyRightsFrom(int sourceIduz) {
    fb::Database& db = dm_.IBDatabaseZORV();
    struct Source {
        QString id, letters;
        int level;
    };
    std::vector<Source> source;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral(
                "Select IDPRAWA,CPRAWO,NPRAWO from PRAWA_USER Where IDUZ=:ID AND NR_PROGRAMU=:NP "
                "ORDER BY IDPRAWA"));
            fb::bind(q, {{QStringLiteral("ID"), sourceIduz}, {QStringLiteral("NP"), ProgramNumber}});
            for (q.open(); !q.eof(); q.next())
                source.push_back(
                    {q.field(0).toString(), q.field(1).toString(), static_cast<int>(q.field(2).toInt())});
            q.unprepare();
        },
        fb::ReadOnlyOptions());
    // The deletions are queued before rows_ is emptied, because they are made from it, and before
    // the new rows, because CommitRights replays in order. A row not yet inserted is deleted by
    // its negative key: its Insert stands earlier in pending_, so the key is known by then.
    for (const TRightRow& r : rows_)
        pending_.push_back({PendingRight::Delete, r});
    rows_.clear();
    for (const Source& s : source)
        appendRow(s.id, s.level, s.letters);
}

} // namespace core
