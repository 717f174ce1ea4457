// The writes of the users and rights module, each a save of the writer
// library: the rights changes a window collected, the deletion of an
// operator or a profile, and the writer of the editable operator lists.
// Built into core_writer, since the save seam is there.
#include "core/users/dDM.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <map>

namespace core {

namespace {

// A unit of work of the module: a save of its own that throws its failure
// to the caller after the rollback, as the windows tell it themselves.
void saveUsersWork(TdmBazaFB& dm, const data::DataSet::RowWrite& work) {
    // SavedEdits yields a callable that is run at once with the work. makeOperatorListsEditable
    // hands the same kind of object to the datasets as their row writer, so single saves and
    // posted rows take one path.
    SaveOptions options;
    options.dm = &dm;
    SavedEdits(dm.IBDatabaseZORV(), options)(work);
}

// With the FK filter this gives " AND (FK=:FLT_FK)". It starts with AND, so the statement must
// already have a WHERE; the parentheses keep an OR inside the condition from widening the TYP test
// before it.
QString operatorsFilterCondition(const data::FieldFilter& f) {
    return f.isEmpty() ? QString() : QStringLiteral(" AND (") + f.condition + u')';
}

const QString& allOperatorsSql() {
    static const QString sql = QStringLiteral("select * from MYUSERS Where TYP=0 Order by  Nazwisko");
    return sql;
}

} // namespace

// Replays pending_ in order inside one save. Memory is changed after the save has returned, so an
// exception skips those steps and leaves rows_, stored_ and pending_ ready for another try. The
// changes are written for holder_ as it is now, hence they must not outlive a change of holder.
void TDM::CommitRights() {
    if (pending_.empty()) return;
    // The keys the inserts drew, by the row's key in memory; drawn afresh at
    // each attempt of the save.
    std::map<qint64, qint64> drawn;
    saveUsersWork(dm_, [&](fb::Database& db, fb::Transaction& tr) {
        drawn.clear();
        // Translates a key in memory into the stored one. A row appended as -1 and then altered
        // waits as Insert(-1), Update(-1): if the insert draws 812, the update runs with KLUCZ
        // 812. Positive keys pass unchanged. A negative key whose Insert has not been replayed
        // makes at() throw, which is why the order of pending_ matters.
        auto key = [&](qint64 k) { return k < 0 ? drawn.at(k) : k; };
        for (const PendingRight& w : pending_) {
            const TRightRow& r = w.row;
            switch (w.kind) {
            case PendingRight::Insert: {
                fb::Query q(db, tr);
                q.setSql(QStringLiteral(
                    "INSERT INTO PRAWA_USER "
                    "(IDUZ,NR_PROGRAMU,KLUCZ,IDPRAWA,NPRAWO,CPRAWO,OPERATOR,DATA_WPISU) "
                    "VALUES "
                    "(:IDUZ,:NP,GEN_ID(GNKL_PRAWA_USER,1),:IDPRAWA,:NPRAWO,:CPRAWO,:OPERATOR,:DATA_WPISU) "
                    "RETURNING KLUCZ"));
                fb::bind(q, {{QStringLiteral("IDUZ"), holder_},
                             {QStringLiteral("NP"), ProgramNumber},
                             {QStringLiteral("IDPRAWA"), r.idPrawa},
                             {QStringLiteral("NPRAWO"), r.nPrawo},
                             {QStringLiteral("CPRAWO"), r.cPrawo},
                             {QStringLiteral("OPERATOR"), r.operatorName},
                             {QStringLiteral("DATA_WPISU"), r.dataWpisu}});
                q.execute();
                // The key that RETURNING delivers is read before the query is unprepared, and
                // filed under the row's negative key for later changes of the same row.
                drawn[r.klucz] = q.field(0).toInt();
                q.unprepare();
                break;
            }
            case PendingRight::Update:
                // The whole row is written, not just the altered column, so of several waiting
                // updates of one row the last decides. OLD_IDUZ beside the key confines the
                // statement to rows of this holder.
                fb::execute(
                    db, tr,
                    QStringLiteral("UPDATE PRAWA_USER SET IDPRAWA=:IDPRAWA,NPRAWO=:NPRAWO,CPRAWO=:CPRAWO,"
                                   "OPERATOR=:OPERATOR,DATA_WPISU=:DATA_WPISU  WHERE IDUZ=:OLD_IDUZ AND "
                                   "KLUCZ=:OLD_KLUCZ"),
                    {{QStringLiteral("IDPRAWA"), r.idPrawa},
                     {QStringLiteral("NPRAWO"), r.nPrawo},
                     {QStringLiteral("CPRAWO"), r.cPrawo},
                     {QStringLiteral("OPERATOR"), r.operatorName},
                     {QStringLiteral("DATA_WPISU"), r.dataWpisu},
                     {QStringLiteral("OLD_IDUZ"), holder_},
                     {QStringLiteral("OLD_KLUCZ"), key(r.klucz)}});
                break;
            case PendingRight::Delete:
                fb::execute(
                    db, tr,
                    QStringLiteral("DELETE FROM PRAWA_USER WHERE IDUZ=:OLD_IDUZ AND KLUCZ=:OLD_KLUCZ"),
                    {{QStringLiteral("OLD_IDUZ"), holder_}, {QStringLiteral("OLD_KLUCZ"), key(r.klucz)}});
                break;
            }
        }
    });
    // New rows take their stored keys here, so a later change of them goes out as an Update or
    // Delete by the real key. drawn still holds the keys of the attempt that succeeded.
    for (TRightRow& r : rows_)
        if (r.klucz < 0) r.klucz = drawn.at(r.klucz);
    pending_.clear();
    // Must follow the key replacement: stored_ would otherwise keep negative keys that no longer
    // have an Insert waiting.
    stored_ = rows_;
}

// The login is read first, because it is gone once the row is deleted. The TYP=0 test makes an
// unknown number or that of a profile return false before the question is asked.
bool TDM::DeleteOperator(int iduz) {
    const auto row = fb::readRow(dm_.IBDatabaseZORV(),
                                 QStringLiteral("select LOGUZ from MYUSERS where IDUZ=:ID AND TYP=0"),
                                 {{QStringLiteral("ID"), iduz}});
    if (!row) return false;
    const QString login = row->at(0).toString().trimmed();
    if (interaction().question(QStringLiteral("Skasować tego operatora ? "), QString(),
                               {Answer::Yes, Answer::No}, Answer::No, Answer::No) != Answer::Yes)
        return false;
    saveUsersWork(dm_, [&](fb::Database& db, fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("delete from MYUSERS where IDUZ=:OLD_IDUZ"),
                    {{QStringLiteral("OLD_IDUZ"), iduz}});
    });
    // Reached only when the save has not thrown, so a failed deletion of the row leaves the server
    // account in place. A row without a login has no account to drop.
    if (!login.isEmpty()) dm_.DeleteServerUser(login);
    return true;
}

// TYP=1 in the statement keeps an operator's number from deleting the operator. True means that
// the question was answered Yes and the save went through, not that a row was found.
bool TDM::DeleteProfile(int iduz) {
    if (interaction().question(QStringLiteral("Skasować ten profil ? "), QString(), {Answer::Yes, Answer::No},
                               Answer::No, Answer::No) != Answer::Yes)
        return false;
    saveUsersWork(dm_, [&](fb::Database& db, fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("delete from MYUSERS where IDUZ=:OLD_IDUZ AND TYP=1"),
                    {{QStringLiteral("OLD_IDUZ"), iduz}});
    });
    return true;
}

// Runs before each opening but installs the writers once. The flag is set after both lists have
// theirs, so an exception in between lets the next opening try again. The options keep a pointer
// to dm_, which must live as long as the lists.
void TDM::makeOperatorListsEditable() {
    if (listsEditable_) return;
    SaveOptions options;
    options.dm = &dm_;
    for (data::OwnedList* list : {operators_.get(), profiles_.get()})
        list->dataSet().setRowWriter(SavedEdits(dm_.IBDatabaseZORV(), options));
    listsEditable_ = true;
}

// One filter serves both lists, with its values bound to each statement separately. For FK the
// operators are read with TYP=0 AND (FK=:FLT_FK), sorted by surname, and the profiles with TYP=1
// AND ST=0 AND (FK=:FLT_FK).
void TDM::OpenOperators(const data::FieldFilter& filter) {
    makeOperatorListsEditable();
    CloseOperators();
    operators_->openOrThrow(QStringLiteral("Select * from MYUSERS Where TYP=0 ") +
                                operatorsFilterCondition(filter) + QStringLiteral(" Order by Nazwisko"),
                            filter.params);
    profiles_->openOrThrow(QStringLiteral("Select * from MYUSERS Where TYP=1 AND ST=0 ") +
                               operatorsFilterCondition(filter) + QStringLiteral(" Order by PROFIL"),
                           filter.params);
}

// A column name cannot be bound as a parameter and goes into the SQL text, so it has to be a plain
// identifier and a field of the operators. " nazwisko " is accepted as NAZWISKO. The test comes
// before CloseOperators: a refused name leaves both lists as they were.
void TDM::OpenOperatorsSortedBy(const QString& field, const data::FieldFilter& profileFilter) {
    const QString column = field.trimmed().toUpper();
    if (!fb::isPlainIdentifier(column) || tblFirUz().fieldIndex(column) < 0)
        throw std::invalid_argument("not a column of the operators: " + field.toStdString());
    makeOperatorListsEditable();
    CloseOperators();
    operators_->openOrThrow(QStringLiteral("Select * from MYUSERS  where TYP=0 order by ") + column);
    profiles_->openOrThrow(QStringLiteral("Select * from MYUSERS Where TYP=1 AND ST=0 ") +
                               operatorsFilterCondition(profileFilter) + QStringLiteral(" Order by PROFIL"),
                           profileFilter.params);
}

// Repeats the last statement with its values, so filter and order are kept. The profiles are not
// touched.
void TDM::ReopenOperators() {
    makeOperatorListsEditable();
    if (operators_->sql().isEmpty())
        operators_->openOrThrow(allOperatorsSql());
    else
        operators_->openOrThrow(operators_->sql(), operators_->params());
}

} // namespace core
