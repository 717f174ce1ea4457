/*
 * Holds the logged user's rights for this program in memory and answers questions about them.
 * Loading first settles whose rows apply, the user's own or his profile's, and then fills a
 * working list and a stored copy. Setters change the working list at once and queue the same
 * change as pending; rolling back drops the queue and restores the copy. The free functions give
 * access to the single registered module.
 */
#include "core/users/dDM.h"
#include "core/globals/ModuleInstance.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace core {

namespace {
ModuleInstance<TDM> gDM("the users and rights module does not exist");
}

TDM& DM() {
    return gDM.get();
}
bool hasDM() {
    return gDM.has();
}
void setDM(TDM* instance) {
    gDM.set(instance);
}

// The globals must already hold the user's id, because the rights are loaded here. The constructor
// does not call setDM itself.
TDM::TDM(TdmBazaFB& dm) : dm_(dm) {
    prepareOperatorSets();
    LoadUserRights();
}

TDM::~TDM() {
    gDM.release(this);
}

// User 12 whose PROFIL matches a profile row with IDUZ 3 gets the rights of 3. With a blank
// profile, or one without such a row, he keeps his own.
void TDM::LoadUserRights() {
    fb::Database& db = dm_.IBDatabaseZORV();
    int holder = g().UserId;
    std::vector<TRightRow> rows;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            {
                fb::Query q(db, tr);
                q.setSql(QStringLiteral("Select IDUZ,PROFIL,TYP from MYUSERS WHERE IDUZ=:ID"));
                q.setParam(QStringLiteral("ID"), holder);
                q.open();
                // A profile's own row (TYP 1) is not redirected; its rights are stored under its
                // own id.
                if (!q.eof() && q.field(QStringLiteral("TYP")).toInt() != 1) {
                    const QString profile = q.field(QStringLiteral("PROFIL")).toString();
                    if (!profile.trimmed().isEmpty()) {
                        fb::Query p(db, tr);
                        p.setSql(QStringLiteral("Select IDUZ,PROFIL from MYUSERS WHERE TYP=1 AND PROFIL=:P"));
                        p.setParam(QStringLiteral("P"), profile);
                        p.open();
                        if (!p.eof() && p.field(0).toInt() > 0) holder = static_cast<int>(p.field(0).toInt());
                        p.unprepare();
                    }
                }
                q.unprepare();
            }
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("select KLUCZ,IDPRAWA,NPRAWO,CPRAWO,OPERATOR,DATA_WPISU from PRAWA_USER "
                                    "where IDUZ=:H and NR_PROGRAMU=:NP ORDER BY IDPRAWA "));
            q.setParam(QStringLiteral("H"), holder);
            q.setParam(QStringLiteral("NP"), ProgramNumber);
            for (q.open(); !q.eof(); q.next()) {
                TRightRow r;
                r.klucz = q.field(0).toInt();
                r.idPrawa = q.field(1).toString();
                r.nPrawo = static_cast<int>(q.field(2).toInt());
                r.cPrawo = q.field(3).toString();
                r.operatorName = q.field(4).toString();
                r.dataWpisu = q.field(5).toDateTime();
                rows.push_back(r);
            }
            q.unprepare();
        },
        fb::ReadOnlyOptions());
    // The rights are held in memory; changes wait there for CommitRights.
    holder_ = holder;
    rows_ = rows;
    stored_ = std::move(rows);
    pending_.clear();
}

// Ids are compared without case or surrounding blanks. The pointer leads into the rows_ vector, so
// it must not be kept across appendRow, a reload or a rollback.
TRightRow* TDM::find(const QString& rightId) {
    const QString id = rightId.trimmed();
    for (TRightRow& r : rows_)
        if (r.idPrawa.trimmed().compare(id, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

const TRightRow* TDM::FindRight(const QString& rightId) const {
    return const_cast<TDM*>(this)->find(rightId);
}

// Returns the stored number as it is, and 0 when there is no row; an administrator gets 1.
int TDM::RightLevel(const QString& rightId) const {
    if (g().IsAdministrator) return 1;
    const TRightRow* r = FindRight(rightId);
    return r ? r->nPrawo : 0;
}

// A change from 0 to 1 is logged as "ID: było: 0,jest: 1", followed by the user's id, login and
// the right's description. An unchanged level queues nothing, but is still logged with the id
// alone.
void TDM::SetRightLevel(const QString& rightId, int level) {
    if (rightId.isEmpty()) return;
    Globals& gl = g();
    fb::Database& db = dm_.IBDatabaseZORV();
    QString text;
    if (TRightRow* r = find(rightId)) {
        if (r->nPrawo != level) {
            text = rightId + QStringLiteral(": było: ") + QString::number(r->nPrawo) +
                   QStringLiteral(",jest: ") + QString::number(level);
            r->nPrawo = level;
            writeRow(*r);
        } else {
            text = rightId;
        }
    } else {
        // A right without a row is created in upper case with the letters "*", which UserHasRight
        // accepts for every kind except "O".
        appendRow(rightId.toUpper(), level, QStringLiteral("*"));
        text = rightId + QStringLiteral(": jest: ") + QString::number(level);
    }
    // Who the right belongs to and what it guards, for the change log.
    QString login, description;
    if (const auto row = fb::readRow(db, QStringLiteral("select loguz from myusers where iduz=:ID"),
                                     {{QStringLiteral("ID"), gl.UserId}}))
        login = row->at(0).toString();
    if (const auto row =
            fb::readRow(db, QStringLiteral("select opis from prawa_id where nr_programu=:NP and idprawa=:ID"),
                        {{QStringLiteral("NP"), ProgramNumber}, {QStringLiteral("ID"), rightId}}))
        description = row->at(0).toString();
    text += QStringLiteral(" dla ") + QString::number(gl.UserId) + u'-' + login + QStringLiteral(" / ") +
            description;
    dm_.LogOperation(QStringLiteral("ZORV"), QStringLiteral("PRAWA"), text);
}

// Changes the letters and leaves the level alone. A new row starts at level 0, so UserRightGranted
// still refuses it to an ordinary user.
void TDM::SetRightText(const QString& rightId, const QString& letters) {
    if (rightId.isEmpty()) return;
    if (TRightRow* r = find(rightId)) {
        if (r->cPrawo == letters) return;
        r->cPrawo = letters;
        writeRow(*r);
        return;
    }
    appendRow(rightId.toUpper(), 0, letters);
}

// Stamps the row before queuing it. The queue holds a copy, so two changes to one right give two
// updates in the order they were made.
void TDM::writeRow(TRightRow& r) {
    r.operatorName = g().DbUserName;
    r.dataWpisu = QDateTime::currentDateTime();
    pending_.push_back({PendingRight::Update, r});
}

void TDM::appendRow(const QString& rightId, int level, const QString& letters) {
    TRightRow row;
    // New rows get temporary keys counting downwards, each one lower than the last, which keeps
    // them distinct from one another.
    row.klucz = --lastNewKey_;
    row.idPrawa = rightId;
    row.nPrawo = level;
    row.cPrawo = letters;
    row.operatorName = g().DbUserName;
    row.dataWpisu = QDateTime::currentDateTime();
    // The row goes to both lists: the queue for storing it, and rows_ so that FindRight sees it at
    // once.
    pending_.push_back({PendingRight::Insert, row});
    rows_.push_back(row);
}

// Goes back to the state kept in stored_ without reading the database; rows added since then
// disappear too.
void TDM::RollbackRights() {
    pending_.clear();
    rows_ = stored_;
}

// Any value other than 1 is shown as two blanks.
QString TDM::IntGetText(const QVariant& value) {
    return value.toInt() == 1 ? QStringLiteral("Tak") : QStringLiteral("  ");
}

// Tests the level, not the letters, and needs exactly 1: a row with level 2 is refused. Without
// the module only an administrator passes.
bool UserRightGranted(const QString& rightId) {
    if (IsAdministratorLogin(g().UserLogin)) return true;
    if (!hasDM()) return false;
    const TRightRow* r = DM().FindRight(rightId);
    return r && r->nPrawo == 1;
}

} // namespace core
