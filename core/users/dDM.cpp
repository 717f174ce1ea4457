#include "core/users/dDM.h"
#include "core/globals/ModuleInstance.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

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

TDM::TDM(TdmBazaFB& dm) : dm_(dm), trPrawa_(std::make_unique<fb::Transaction>(dm.IBDatabaseZORV())) {
    prepareOperatorSets();
    LoadUserRights();
}

TDM::~TDM() {
    gDM.release(this);
}

void TDM::ensureTransaction() {
    if (!trPrawa_->active()) trPrawa_->start();
}

void TDM::LoadUserRights() {
    trPrawa_->end();
    trPrawa_->start();
    fb::Database& db = dm_.IBDatabaseZORV();
    int holder = g().UserId;
    {
        fb::Query q(db, *trPrawa_);
        q.setSql(QStringLiteral("Select IDUZ,PROFIL,TYP from MYUSERS WHERE IDUZ=:ID"));
        q.setParam(QStringLiteral("ID"), holder);
        q.open();
        if (!q.eof() && q.field(QStringLiteral("TYP")).toInt() != 1) {
            const QString profile = q.field(QStringLiteral("PROFIL")).toString();
            if (!profile.trimmed().isEmpty()) {
                fb::Query p(db, *trPrawa_);
                p.setSql(QStringLiteral("Select IDUZ,PROFIL from MYUSERS WHERE TYP=1 AND PROFIL=:P"));
                p.setParam(QStringLiteral("P"), profile);
                p.open();
                if (!p.eof() && p.field(0).toInt() > 0) holder = static_cast<int>(p.field(0).toInt());
                p.unprepare();
            }
        }
        q.unprepare();
    }
    holder_ = holder;
    rows_.clear();
    fb::Query q(db, *trPrawa_);
    q.setSql(QStringLiteral("select KLUCZ,IDPRAWA,NPRAWO,CPRAWO,OPERATOR,DATA_WPISU from PRAWA_USER "
                            "where IDUZ=:H and NR_PROGRAMU=:NP ORDER BY IDPRAWA "));
    q.setParam(QStringLiteral("H"), holder_);
    q.setParam(QStringLiteral("NP"), ProgramNumber);
    for (q.open(); !q.eof(); q.next()) {
        TRightRow r;
        r.klucz = q.field(0).toInt();
        r.idPrawa = q.field(1).toString();
        r.nPrawo = static_cast<int>(q.field(2).toInt());
        r.cPrawo = q.field(3).toString();
        r.operatorName = q.field(4).toString();
        r.dataWpisu = q.field(5).toDateTime();
        rows_.push_back(r);
    }
    q.unprepare();
    // The rights are held in memory; a change starts the transaction again.
    trPrawa_->commit();
}

TRightRow* TDM::find(const QString& rightId) {
    const QString id = rightId.trimmed();
    for (TRightRow& r : rows_)
        if (r.idPrawa.trimmed().compare(id, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

const TRightRow* TDM::FindRight(const QString& rightId) const {
    return const_cast<TDM*>(this)->find(rightId);
}

int TDM::RightLevel(const QString& rightId) const {
    if (g().IsAdministrator) return 1;
    const TRightRow* r = FindRight(rightId);
    return r ? r->nPrawo : 0;
}

void TDM::SetRightLevel(const QString& rightId, int level) {
    if (rightId.isEmpty()) return;
    Globals& gl = g();
    ensureTransaction();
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
        appendRow(rightId.toUpper(), level, QStringLiteral("*"));
        text = rightId + QStringLiteral(": jest: ") + QString::number(level);
    }
    // Who the right belongs to and what it guards, for the change log.
    QString login, description;
    {
        fb::Query q(db, *trPrawa_);
        q.setSql(QStringLiteral("select loguz from myusers where iduz=:ID"));
        q.setParam(QStringLiteral("ID"), gl.UserId);
        q.open();
        if (!q.eof()) login = q.field(0).toString();
        q.unprepare();
        q.setSql(QStringLiteral("select opis from prawa_id where nr_programu=:NP and idprawa=:ID"));
        q.setParam(QStringLiteral("NP"), ProgramNumber);
        q.setParam(QStringLiteral("ID"), rightId);
        q.open();
        if (!q.eof()) description = q.field(0).toString();
        q.unprepare();
    }
    text += QStringLiteral(" dla ") + QString::number(gl.UserId) + u'-' + login + QStringLiteral(" / ") +
            description;
    dm_.LogOperation(QStringLiteral("ZORV"), QStringLiteral("PRAWA"), text);
}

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

void TDM::writeRow(TRightRow& r) {
    ensureTransaction();
    r.operatorName = g().DbUserName;
    r.dataWpisu = QDateTime::currentDateTime();
    fb::Query q(dm_.IBDatabaseZORV(), *trPrawa_);
    q.setSql(QStringLiteral(
        "UPDATE PRAWA_USER SET IDPRAWA=:IDPRAWA,NPRAWO=:NPRAWO,CPRAWO=:CPRAWO,OPERATOR=:OPERATOR,"
        "DATA_WPISU=:DATA_WPISU  WHERE IDUZ=:OLD_IDUZ AND KLUCZ=:OLD_KLUCZ"));
    q.setParam(QStringLiteral("IDPRAWA"), r.idPrawa);
    q.setParam(QStringLiteral("NPRAWO"), r.nPrawo);
    q.setParam(QStringLiteral("CPRAWO"), r.cPrawo);
    q.setParam(QStringLiteral("OPERATOR"), r.operatorName);
    q.setParam(QStringLiteral("DATA_WPISU"), r.dataWpisu);
    q.setParam(QStringLiteral("OLD_IDUZ"), holder_);
    q.setParam(QStringLiteral("OLD_KLUCZ"), r.klucz);
    q.execute();
    q.unprepare();
}

void TDM::appendRow(const QString& rightId, int level, const QString& letters) {
    ensureTransaction();
    TRightRow row;
    row.idPrawa = rightId;
    row.nPrawo = level;
    row.cPrawo = letters;
    row.operatorName = g().DbUserName;
    row.dataWpisu = QDateTime::currentDateTime();
    fb::Query q(dm_.IBDatabaseZORV(), *trPrawa_);
    q.setSql(QStringLiteral(
        "INSERT INTO PRAWA_USER (IDUZ,NR_PROGRAMU,KLUCZ,IDPRAWA,NPRAWO,CPRAWO,OPERATOR,DATA_WPISU) "
        "VALUES (:IDUZ,:NP,GEN_ID(GNKL_PRAWA_USER,1),:IDPRAWA,:NPRAWO,:CPRAWO,:OPERATOR,:DATA_WPISU) "
        "RETURNING KLUCZ"));
    q.setParam(QStringLiteral("IDUZ"), holder_);
    q.setParam(QStringLiteral("NP"), ProgramNumber);
    q.setParam(QStringLiteral("IDPRAWA"), row.idPrawa);
    q.setParam(QStringLiteral("NPRAWO"), row.nPrawo);
    q.setParam(QStringLiteral("CPRAWO"), row.cPrawo);
    q.setParam(QStringLiteral("OPERATOR"), row.operatorName);
    q.setParam(QStringLiteral("DATA_WPISU"), row.dataWpisu);
    q.execute();
    row.klucz = q.field(0).toInt();
    q.unprepare();
    rows_.push_back(row);
}

void TDM::CommitRights() {
    if (trPrawa_->active()) trPrawa_->commit();
}

void TDM::RollbackRights() {
    trPrawa_->end();
}

QString TDM::IntGetText(const QVariant& value) {
    return value.toInt() == 1 ? QStringLiteral("Tak") : QStringLiteral("  ");
}

bool TDM::DeleteOperator(int iduz) {
    fb::Database& db = dm_.IBDatabaseZORV();
    QString login;
    {
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("select LOGUZ from MYUSERS where IDUZ=:ID AND TYP=0"));
        q.setParam(QStringLiteral("ID"), iduz);
        q.open();
        if (q.eof()) return false;
        login = q.field(0).toString().trimmed();
        q.unprepare();
        tr.commit();
    }
    if (interaction().question(QStringLiteral("Skasować tego operatora ? "), QString(),
                               {Answer::Yes, Answer::No}, Answer::No, Answer::No) != Answer::Yes)
        return false;
    {
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("delete from MYUSERS where IDUZ=:OLD_IDUZ"));
        q.setParam(QStringLiteral("OLD_IDUZ"), iduz);
        q.execute();
        q.unprepare();
        tr.commit();
    }
    if (!login.isEmpty()) dm_.DeleteServerUser(login);
    return true;
}

bool TDM::DeleteProfile(int iduz) {
    if (interaction().question(QStringLiteral("Skasować ten profil ? "), QString(), {Answer::Yes, Answer::No},
                               Answer::No, Answer::No) != Answer::Yes)
        return false;
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("delete from MYUSERS where IDUZ=:OLD_IDUZ AND TYP=1"));
    q.setParam(QStringLiteral("OLD_IDUZ"), iduz);
    q.execute();
    q.unprepare();
    tr.commit();
    return true;
}

bool UserRightGranted(const QString& rightId) {
    if (IsAdministratorLogin(g().UserLogin)) return true;
    if (!hasDM()) return false;
    const TRightRow* r = DM().FindRight(rightId);
    return r && r->nPrawo == 1;
}

} // namespace core
