#include "schema/procedures/Grants.h"
#include "core/db/ScriptText.h"
#include "platform/db/Statements.h"
#include "schema/procedures/ScriptSubmission.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "schema/checks/SchemaOptions.h"

#include <QRegularExpression>

namespace schema {

namespace {

const QString kWorkingRole = QStringLiteral("ROLA_SELECT");

// Schema work an administrator does without being the database owner: the
// structure check creates and alters tables, procedures, sequences, views,
// exceptions, domains and external functions, and drops per-user procedures.
const char* const kAdminDdl[] = {
    "CREATE TABLE",       "ALTER ANY TABLE",  "CREATE PROCEDURE",   "ALTER ANY PROCEDURE",
    "DROP ANY PROCEDURE", "CREATE SEQUENCE",  "ALTER ANY SEQUENCE", "CREATE VIEW",
    "ALTER ANY VIEW",     "DROP ANY VIEW",    "CREATE EXCEPTION",   "ALTER ANY EXCEPTION",
    "CREATE DOMAIN",      "ALTER ANY DOMAIN", "CREATE FUNCTION",    "ALTER ANY FUNCTION",
};

QString stmt(const QString& s) {
    return s + QStringLiteral(";#\n");
}

// The privilege letters of the catalogue for a list as a grant writes it.
QString privilegeLetters(const QString& list) {
    QString letters;
    for (const QString& p : list.split(u',')) {
        const QString w = p.trimmed().toUpper();
        if (w == u"ALL")
            letters += QStringLiteral("SIUDR");
        else if (w == u"SELECT")
            letters += u'S';
        else if (w == u"INSERT")
            letters += u'I';
        else if (w == u"UPDATE")
            letters += u'U';
        else if (w == u"DELETE")
            letters += u'D';
        else if (w == u"REFERENCES")
            letters += u'R';
        else if (w == u"EXECUTE")
            letters += u'X';
        else if (w == u"USAGE")
            letters += u'G';
        else
            return {}; // anything else is not judged
    }
    return letters;
}

} // namespace

QString WithoutHeldGrants(const QString& script, QSet<QString> held) {
    // A privilege is "object/grantee/letter", with "+" at the end when it
    // carries the grant option. The statements are judged in order against
    // the privileges as the earlier ones leave them.
    static const QRegularExpression grant(
        QStringLiteral(
            "^GRANT\\s+([A-Z, ]+?)\\s+ON\\s+(?:PROCEDURE\\s+|SEQUENCE\\s+|EXCEPTION\\s+)?([A-Z0-9_$]+)"
            "\\s+TO\\s+([A-Z0-9_$]+)(\\s+WITH\\s+GRANT\\s+OPTION)?\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression revoke(
        QStringLiteral("^REVOKE\\s+([A-Z, ]+?)\\s+ON\\s+([A-Z0-9_$]+)\\s+FROM\\s+([A-Z0-9_$]+)\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    for (const QString& st : core::SplitScript(script)) {
        bool skip = false;
        if (const QRegularExpressionMatch m = grant.match(st); m.hasMatch()) {
            const QString letters = privilegeLetters(m.captured(1));
            const QString key = m.captured(2).toUpper() + u'/' + m.captured(3).toUpper() + u'/';
            const bool option = !m.captured(4).isEmpty();
            skip = !letters.isEmpty();
            for (const QChar c : letters)
                if (!held.contains(key + c + (option ? QStringLiteral("+") : QString())) &&
                    !(option ? false : held.contains(key + c + u'+')))
                    skip = false;
            if (!skip)
                for (const QChar c : letters)
                    held.insert(key + c + (option ? QStringLiteral("+") : QString()));
        } else if (const QRegularExpressionMatch m = revoke.match(st); m.hasMatch()) {
            const QString letters = privilegeLetters(m.captured(1));
            const QString key = m.captured(2).toUpper() + u'/' + m.captured(3).toUpper() + u'/';
            skip = !letters.isEmpty();
            for (const QChar c : letters)
                if (held.remove(key + c) | held.remove(key + c + u'+')) skip = false;
        }
        if (!skip) out += st + QStringLiteral("#\n");
    }
    return out;
}

const QStringList& ReadOnlyTablesOfWorkingRole() {
    static const QStringList t = {QStringLiteral("MYUSERS"),  QStringLiteral("PRAWA_USER"),
                                  QStringLiteral("PRAWA_ID"), QStringLiteral("PRAWA_EXT"),
                                  QStringLiteral("TBL_ROLE"), QStringLiteral("LPROC")};
    return t;
}

const QStringList& OperatorColumnsOfMyUsers() {
    static const QStringList c = {QStringLiteral("KOMUNIKAT"), QStringLiteral("DATAHAS"),
                                  QStringLiteral("NAZWISKO"),  QStringLiteral("IMIE"),
                                  QStringLiteral("EMAIL"),     QStringLiteral("NAZUZ")};
    return c;
}

QString GrantScript(const QStringList& tables, const QStringList& procedures,
                    const QStringList& myUsersColumns, const QStringList& sequences,
                    const QStringList& exceptions) {
    const QString admin = core::AdminRoleName();
    QString s = stmt(QStringLiteral("GRANT SELECT ON MYUSERS TO ROLA_STARTOWA"));
    for (const QString& n : tables) {
        if (!fb::isPlainIdentifier(n)) continue;
        const bool history = n.startsWith(QStringLiteral("LOG_")) && n != u"LOG_KSK";
        if (!history) {
            s += stmt(QStringLiteral("GRANT ALL ON ") + n + QStringLiteral(" TO ") + admin +
                      QStringLiteral(" WITH GRANT OPTION "));
            if (ReadOnlyTablesOfWorkingRole().contains(n)) {
                // Whatever an older grant gave, the working role only reads these.
                s += stmt(QStringLiteral("REVOKE ALL ON ") + n + QStringLiteral(" FROM ") + kWorkingRole);
                s += stmt(QStringLiteral("GRANT SELECT ON ") + n + QStringLiteral(" TO ") + kWorkingRole);
                if (n == u"MYUSERS" && !myUsersColumns.isEmpty())
                    s += stmt(QStringLiteral("GRANT UPDATE (") + myUsersColumns.join(QStringLiteral(", ")) +
                              QStringLiteral(") ON MYUSERS TO ") + kWorkingRole);
            } else {
                s += stmt(QStringLiteral("GRANT SELECT,INSERT,UPDATE,DELETE ON ") + n +
                          QStringLiteral(" TO ") + kWorkingRole);
            }
            continue;
        }
        // The password history is read and written only through its procedures,
        // each on the caller's own login: no role keeps a right on the table.
        if (n == u"LOG_HASLA") {
            for (const QString& role : {admin, kWorkingRole})
                s += stmt(QStringLiteral("REVOKE ALL ON LOG_HASLA FROM ") + role);
            continue;
        }
        // History rows are added and read; only two logs are ever updated.
        const bool updatable =
            n == u"LOG_NAKT" || (n == u"LOG_FK" && (opt::UsesPlantIds() || opt::UsesMultiPlantMode()));
        for (const QString& role : {admin, kWorkingRole}) {
            const QString option = role == admin ? QStringLiteral(" WITH GRANT OPTION ") : QString();
            if (updatable) {
                s += stmt(QStringLiteral("GRANT SELECT,INSERT,UPDATE ON ") + n + QStringLiteral(" TO ") +
                          role + option);
            } else {
                s += stmt(QStringLiteral("REVOKE UPDATE,DELETE ON ") + n + QStringLiteral(" FROM ") + role);
                s += stmt(QStringLiteral("GRANT SELECT,INSERT ON ") + n + QStringLiteral(" TO ") + role +
                          option);
            }
        }
    }
    for (const QString& p : procedures)
        if (fb::isPlainIdentifier(p))
            s += stmt(QStringLiteral("GRANT EXECUTE ON PROCEDURE ") + p + QStringLiteral(" TO PUBLIC"));
    for (const auto& [kind, names] : {std::pair{QStringLiteral(" ON SEQUENCE "), &sequences},
                                      std::pair{QStringLiteral(" ON EXCEPTION "), &exceptions}})
        for (const QString& n : *names)
            if (fb::isPlainIdentifier(n))
                for (const QString& role : {admin, kWorkingRole})
                    s += stmt(QStringLiteral("GRANT USAGE") + kind + n + QStringLiteral(" TO ") + role);
    for (const char* ddl : kAdminDdl)
        s += stmt(QStringLiteral("GRANT ") + QString::fromLatin1(ddl) + QStringLiteral(" TO ROLE ") + admin);
    return s;
}

void GrantTableRights(core::TdmBazaFB& dm) {
    if (!core::g().IsAdministrator) return;
    QStringList tables, procedures, myUsersColumns, sequences, exceptions;
    QSet<QString> held;
    try {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT NAZWA FROM P_MOJETBL('MA','TB') ORDER BY 1 "));
        for (q.open(); !q.eof(); q.next())
            tables << q.field(0).toString().trimmed().toUpper();
        q.close();
        q.setSql(QStringLiteral("Select DISTINCT RDB$PROCEDURE_NAME AS NAZWA  from RDB$PROCEDURES"));
        for (q.open(); !q.eof(); q.next())
            procedures << q.field(0).toString().trimmed();
        q.close();
        q.setSql(QStringLiteral(
            "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'MYUSERS'"));
        QStringList existing;
        for (q.open(); !q.eof(); q.next())
            existing << q.field(0).toString().trimmed();
        for (const QString& c : OperatorColumnsOfMyUsers())
            if (existing.contains(c)) myUsersColumns << c;
        q.close();
        q.setSql(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        for (q.open(); !q.eof(); q.next())
            sequences << q.field(0).toString();
        q.close();
        q.setSql(QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        for (q.open(); !q.eof(); q.next())
            exceptions << q.field(0).toString();
        q.close();
        // Whole-object privileges held now: a check repeats the grants of
        // the last one, and each grant the server runs is a commit.
        q.setSql(QStringLiteral(
            "SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$USER), TRIM(RDB$PRIVILEGE), "
            "COALESCE(RDB$GRANT_OPTION, 0) FROM RDB$USER_PRIVILEGES WHERE RDB$FIELD_NAME IS NULL"));
        for (q.open(); !q.eof(); q.next())
            held.insert(q.field(0).toString() + u'/' + q.field(1).toString() + u'/' + q.field(2).toString() +
                        (q.field(3).toInt() == 1 ? QStringLiteral("+") : QString()));
        q.unprepare();
        tr.commit();
    } catch (const std::exception&) {
        // Without the registry nobody can tell the system's tables from the
        // sibling program's: grant nothing.
        return;
    }
    SubmitScript(
        dm, WithoutHeldGrants(GrantScript(tables, procedures, myUsersColumns, sequences, exceptions), held));
}

} // namespace schema
