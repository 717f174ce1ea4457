#include "admin/maintenance/TempCleanup.h"

#include "base/interaction/Interaction.h"
#include "base/model/DefinicjaTabeli.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"

namespace admin {

namespace {

QString padded(const QString& text, int width) {
    return text.left(width).leftJustified(width, u' ');
}

QString tempServer() {
    return core::ParamStore().ReadIniString(QStringLiteral("SerwerBazyTemp"), QStringLiteral("127.0.0.1"));
}

} // namespace

QString CleanupLine(const CleanupUser& user) {
    return padded(user.surname.trimmed(), 20) + padded(user.firstName.trimmed(), 20) +
           QStringLiteral("%1").arg(user.id, 5, 10, QLatin1Char('0'));
}

const QStringList& SharedWorkTables() {
    static const QStringList t = {
        QStringLiteral("TEMP_KILKAFA"),  QStringLiteral("TEMP_FAPRZEL1"), QStringLiteral("T_PIZZW"),
        QStringLiteral("TEMP_TRAWYN"),   QStringLiteral("TEMP_WEZWA"),    QStringLiteral("TEMP_WFKAKIP1"),
        QStringLiteral("TEMP_WFKAKIP2"), QStringLiteral("T_FAODS"),       QStringLiteral("T_ODSSTZ"),
        QStringLiteral("TEMP_WYDRFK1"),  QStringLiteral("TEMP_S4I5")};
    return t;
}

QString TempDatabaseOf(qint64 userId) {
    core::TParam& p = core::ParamStore();
    QString folder = p.ReadIniString(QStringLiteral("SciezkaDoBazyTemp"), p.ProgramDir());
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += folder.contains(u'\\') ? u'\\' : u'/';
    return folder + QStringLiteral("tempik") + QString::number(userId) + QStringLiteral(".gdb");
}

TempCleanup::TempCleanup(core::TdmBazaFB& dm) : dm_(dm) {}

std::vector<CleanupUser> TempCleanup::Candidates() {
    std::vector<CleanupUser> users;
    const bool admin = core::g().IsAdministrator;
    if (admin) users.push_back({0, QStringLiteral("SYSDBA"), QString()});
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    q.setSql(admin ? QStringLiteral("SELECT IDUZ, NAZWISKO, IMIE FROM MYUSERS ORDER BY NAZWISKO, IMIE, IDUZ")
                   : QStringLiteral("SELECT IDUZ, NAZWISKO, IMIE FROM MYUSERS WHERE LOGUZ = :L"));
    if (!admin) q.setParam(QStringLiteral("L"), core::g().UserLogin);
    q.open();
    for (; !q.eof(); q.next())
        users.push_back({q.field(QStringLiteral("IDUZ")).toInt(),
                         q.field(QStringLiteral("NAZWISKO")).toString(),
                         q.field(QStringLiteral("IMIE")).toString()});
    return users;
}

bool TempCleanup::clearOne(qint64 id) {
    schema::TdmBazaFBTemp& temp = schema::dmBazaFBTemp();
    if (!temp.OpenTempDatabase(tempServer(), TempDatabaseOf(id))) return false;
    QStringList tables;
    try {
        tables = fb::readNames(temp.IBDatabaseTemp(),
                               QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    } catch (const fb::Error& e) {
        // A database whose tables cannot be listed is not cleared: told, and left out of the result.
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
        return false;
    }
    const QString operation = QStringLiteral("TYMCZAS_") + QString::number(id);
    for (const QString& t : tables) {
        temp.DropTempTable(t);
        dm_.LogOperation(QStringLiteral("TEMP"), operation, t);
    }
    schema::TDefinicjaTabeli w;
    w.AddField(QStringLiteral("WERSJA"), schema::ftInteger, 0, 0);
    temp.CreateTable(QStringLiteral("WERSJA"), false, w);
    return true;
}

std::vector<qint64> TempCleanup::Clear(const std::vector<CleanupUser>& chosen) {
    std::vector<qint64> cleared;
    const bool admin = core::g().IsAdministrator;
    for (const CleanupUser& u : chosen) {
        // Only an administrator clears other users' databases.
        if (!admin && u.id != core::g().UserId) continue;
        if (clearOne(u.id)) cleared.push_back(u.id);
    }
    // The module serves the logged user again, whoever was cleared last.
    schema::dmBazaFBTemp().OpenTempDatabase(tempServer(), schema::TdmBazaFBTemp::TempDatabasePath());
    if (admin) {
        schema::TdmStartBazy start;
        start.EnsureAuxiliaryTables(dm_);
        for (const QString& t : SharedWorkTables())
            dm_.DeleteAllRows(t);
        core::interaction().message(QStringLiteral("Tabele tymczasowe usunięte"));
    }
    return cleared;
}

void TempCleanup::Run(const std::function<bool(const QStringList& lines, QStringList& chosen)>& pick) {
    const std::vector<CleanupUser> users = Candidates();
    QStringList lines;
    for (const CleanupUser& u : users)
        lines << CleanupLine(u);
    QStringList picked;
    if (!pick(lines, picked)) return;
    std::vector<CleanupUser> chosen;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (picked.contains(lines[i])) chosen.push_back(users[static_cast<size_t>(i)]);
    Clear(chosen);
}

} // namespace admin
