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

QString stmtGrants(const QString& s) {
    return s + QStringLiteral(";#\n");
}

// The privilege letter of the catalogue for one word of a grant's list.
QChar privilegeLetter(const QString& word) {
    static const std::pair<const char*, char> letters[] = {
        {"SELECT", 'S'},     {"INSERT", 'I'},  {"UPDATE", 'U'}, {"DELETE", 'D'},
        {"REFERENCES", 'R'}, {"EXECUTE", 'X'}, {"USAGE", 'G'},
    };
    for (const auto& [w, l] : letters)
        if (word == QLatin1String(w)) return QChar::fromLatin1(l);
    return {};
}

// One grant or revoke as the filter understands it: the privileges it gives
// ("L", "L(COLUMN)", with "+" for the grant option) or the letters it takes,
// of one object and one grantee (key "OBJECT/GRANTEE").
struct PrivilegeStatement {
    bool judged = false; // false: run it as it is
    bool grant = false;
    QString key;
    QStringList given;
    QString taken;
};

// The list before ON: "ALL", "SELECT,INSERT", "UPDATE (A, B)"; false when
// anything in it is not understood.
bool readPrivilegeList(const QString& list, bool option, PrivilegeStatement& p) {
    static const QRegularExpression item(QStringLiteral("^\\s*([A-Z]+)\\s*(?:\\(([^)]*)\\))?\\s*(?:,|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString plus = option ? QStringLiteral("+") : QString();
    for (QString rest = list.trimmed(); !rest.isEmpty();) {
        const QRegularExpressionMatch m = item.match(rest);
        if (!m.hasMatch()) return false;
        rest = rest.mid(m.capturedEnd()).trimmed();
        const QString word = m.captured(1).toUpper();
        const QString letters = word == u"ALL" ? QStringLiteral("SIUDR") : QString(privilegeLetter(word));
        if (letters.isEmpty() || letters.at(0).isNull()) return false;
        QStringList columns;
        for (const QString& c : m.captured(2).split(u',', Qt::SkipEmptyParts)) {
            const QString column = c.trimmed().toUpper();
            if (!fb::isPlainIdentifier(column)) return false;
            columns << column;
        }
        if (!columns.isEmpty() && word != u"UPDATE" && word != u"REFERENCES") return false;
        for (const QChar l : letters) {
            p.taken += l;
            if (columns.isEmpty()) p.given << l + plus;
            for (const QString& c : columns)
                p.given << l + u'(' + c + u')' + plus;
        }
    }
    return !p.taken.isEmpty();
}

PrivilegeStatement parsePrivilegeStatement(const QString& statement) {
    static const QRegularExpression grant(
        QStringLiteral("^GRANT\\s+(.+?)\\s+ON\\s+(?:(?:TABLE|PROCEDURE|SEQUENCE|GENERATOR|EXCEPTION)\\s+)?"
                       "([A-Z0-9_$]+)\\s+TO\\s+(?:(?:USER|ROLE|PROCEDURE|TRIGGER)\\s+)?([A-Z0-9_$]+)"
                       "(\\s+WITH\\s+GRANT\\s+OPTION)?\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression revoke(
        QStringLiteral(
            "^REVOKE\\s+(.+?)\\s+ON\\s+(?:(?:TABLE|PROCEDURE|SEQUENCE|GENERATOR|EXCEPTION)\\s+)?"
            "([A-Z0-9_$]+)\\s+FROM\\s+(?:(?:USER|ROLE|PROCEDURE|TRIGGER)\\s+)?([A-Z0-9_$]+)\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Schema privileges are kept against the catalogue's names of the kinds.
    static const QRegularExpression ddl(
        QStringLiteral("^GRANT\\s+(CREATE|ALTER\\s+ANY|DROP\\s+ANY)\\s+"
                       "(TABLE|PROCEDURE|SEQUENCE|VIEW|EXCEPTION|DOMAIN|FUNCTION)\\s+TO\\s+(?:ROLE\\s+)?"
                       "([A-Z0-9_$]+)\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption);
    PrivilegeStatement p;
    if (const QRegularExpressionMatch m = ddl.match(statement); m.hasMatch()) {
        static const QHash<QString, QString> kinds = {
            {QStringLiteral("TABLE"), QStringLiteral("SQL$TABLES")},
            {QStringLiteral("PROCEDURE"), QStringLiteral("SQL$PROCEDURES")},
            {QStringLiteral("SEQUENCE"), QStringLiteral("SQL$GENERATORS")},
            {QStringLiteral("VIEW"), QStringLiteral("SQL$VIEWS")},
            {QStringLiteral("EXCEPTION"), QStringLiteral("SQL$EXCEPTIONS")},
            {QStringLiteral("DOMAIN"), QStringLiteral("SQL$DOMAINS")},
            {QStringLiteral("FUNCTION"), QStringLiteral("SQL$FUNCTIONS")},
        };
        const QString action = m.captured(1).toUpper();
        p.judged = p.grant = true;
        p.key = kinds.value(m.captured(2).toUpper()) + u'/' + m.captured(3).toUpper();
        p.given << QString(action.startsWith(u'C') ? u'C' : action.startsWith(u'A') ? u'L' : u'O');
        return p;
    }
    const QRegularExpressionMatch g = grant.match(statement);
    const QRegularExpressionMatch r = g.hasMatch() ? QRegularExpressionMatch() : revoke.match(statement);
    const QRegularExpressionMatch& m = g.hasMatch() ? g : r;
    if (!m.hasMatch()) return p;
    p.grant = g.hasMatch();
    p.key = m.captured(2).toUpper() + u'/' + m.captured(3).toUpper();
    p.judged = readPrivilegeList(m.captured(1), p.grant && !m.captured(4).isEmpty(), p);
    return p;
}

// The privileges of one object and grantee, as the catalogue rows give them.
using Held = QSet<QString>;

bool satisfied(const Held& held, const QString& privilege) {
    return held.contains(privilege) || (!privilege.endsWith(u'+') && held.contains(privilege + u'+'));
}

// Applies the statement to what is held; true when it changes anything.
bool apply(Held& held, const PrivilegeStatement& p) {
    bool changed = false;
    if (p.grant) {
        for (const QString& privilege : p.given)
            if (!satisfied(held, privilege)) {
                held.insert(privilege);
                changed = true;
            }
        return changed;
    }
    // A revoke without columns takes the column privileges of its letters too.
    for (auto it = held.begin(); it != held.end();) {
        if (p.taken.contains(it->at(0))) {
            it = held.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    return changed;
}

} // namespace

QString WithoutHeldGrants(const QString& script, const QSet<QString>& held) {
    QHash<QString, Held> start;
    for (const QString& h : held) {
        const qsizetype slash = h.indexOf(u'/', h.indexOf(u'/') + 1);
        if (slash > 0) start[h.left(slash)].insert(h.mid(slash + 1));
    }
    const QStringList statements = core::SplitScript(script);
    std::vector<PrivilegeStatement> parsed;
    parsed.reserve(statements.size());
    for (const QString& st : statements)
        parsed.push_back(parsePrivilegeStatement(st));
    // The statements of an object and grantee that together leave what is
    // held (the working role's revoke of everything followed by its grant of
    // reading) are all left out.
    QHash<QString, Held> end = start;
    for (const PrivilegeStatement& p : parsed)
        if (p.judged) apply(end[p.key], p);
    // The others run when they change what the earlier ones left.
    QHash<QString, Held> now = start;
    QString out;
    for (size_t i = 0; i < parsed.size(); ++i) {
        const PrivilegeStatement& p = parsed[i];
        const bool runs = !p.judged || (end.value(p.key) != start.value(p.key) && apply(now[p.key], p));
        if (runs) out += statements[static_cast<qsizetype>(i)] + QStringLiteral("#\n");
    }
    return out;
}

QString WithoutUnchangedExceptions(const QString& script, const QHash<QString, QString>& messages) {
    static const QRegularExpression exception(
        QStringLiteral("^CREATE\\s+OR\\s+ALTER\\s+EXCEPTION\\s+([A-Z0-9_$]+)\\s+'((?:[^']|'')*)'\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString out;
    for (const QString& st : core::SplitScript(script)) {
        const QRegularExpressionMatch m = exception.match(st);
        const auto held = m.hasMatch() ? messages.find(m.captured(1).toUpper()) : messages.end();
        if (held != messages.end() &&
            *held == m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'")))
            continue;
        out += st + QStringLiteral("#\n");
    }
    return out;
}

QString WithoutHeldState(core::TdmBazaFB& dm, const QString& script) {
    const QStringList statements = core::SplitScript(script);
    QSet<QString> objects, exceptions;
    for (const QString& st : statements) {
        const PrivilegeStatement p = parsePrivilegeStatement(st);
        if (p.judged) objects.insert(p.key.section(u'/', 0, 0));
        static const QRegularExpression exception(
            QStringLiteral("^CREATE\\s+OR\\s+ALTER\\s+EXCEPTION\\s+([A-Z0-9_$]+)"),
            QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch m = exception.match(st); m.hasMatch())
            exceptions.insert(m.captured(1).toUpper());
    }
    QSet<QString> held;
    QHash<QString, QString> messages;
    try {
        core::TdmBazaFB::CatalogueReader read(dm);
        fb::Query q(read.database(), read.transaction());
        const auto readPrivileges = [&] {
            for (q.open(); !q.eof(); q.next()) {
                const QString column = q.field(4).toString().trimmed();
                held.insert(q.field(0).toString().trimmed() + u'/' + q.field(1).toString().trimmed() + u'/' +
                            q.field(2).toString().trimmed() +
                            (column.isEmpty() ? QString() : u'(' + column + u')') +
                            (q.field(3).toInt() == 1 ? QStringLiteral("+") : QString()));
            }
            q.close();
        };
        const QString privileges = QStringLiteral("SELECT RDB$RELATION_NAME, RDB$USER, RDB$PRIVILEGE, "
                                                  "COALESCE(RDB$GRANT_OPTION, 0), RDB$FIELD_NAME "
                                                  "FROM RDB$USER_PRIVILEGES");
        // A few objects are looked up one by one; the whole grant script reads everything once.
        if (objects.size() > 50) {
            q.setSql(privileges);
            readPrivileges();
        } else if (!objects.isEmpty()) {
            q.setSql(privileges + QStringLiteral(" WHERE RDB$RELATION_NAME = :N"));
            for (const QString& o : objects) {
                q.setParam(QStringLiteral("N"), o);
                readPrivileges();
            }
        }
        if (!exceptions.isEmpty()) {
            // The message is kept as the bytes the creating connection sent (UTF-8 here).
            q.setSql(QStringLiteral("SELECT CAST(RDB$MESSAGE AS VARCHAR(1023) CHARACTER SET OCTETS) "
                                    "FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = :N"));
            for (const QString& e : exceptions) {
                q.setParam(QStringLiteral("N"), e);
                q.open();
                if (!q.eof()) messages.insert(e, QString::fromUtf8(q.field(0).toBytes()));
                q.close();
            }
        }
        q.unprepare();
    } catch (const fb::Error&) {
        return script; // run everything: the server says what is wrong
    }
    return WithoutUnchangedExceptions(WithoutHeldGrants(script, held), messages);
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
    QString s = stmtGrants(QStringLiteral("GRANT SELECT ON MYUSERS TO ROLA_STARTOWA"));
    for (const QString& n : tables) {
        if (!fb::isPlainIdentifier(n)) continue;
        // The change log is a history too: rows are added, never rewritten.
        const bool history = (n.startsWith(QStringLiteral("LOG_")) && n != u"LOG_KSK") || n == u"COROBIL";
        if (!history) {
            s += stmtGrants(QStringLiteral("GRANT ALL ON ") + n + QStringLiteral(" TO ") + admin +
                            QStringLiteral(" WITH GRANT OPTION "));
            if (ReadOnlyTablesOfWorkingRole().contains(n)) {
                // Whatever an older grant gave, the working role only reads these.
                s += stmtGrants(QStringLiteral("REVOKE ALL ON ") + n + QStringLiteral(" FROM ") +
                                kWorkingRole);
                s += stmtGrants(QStringLiteral("GRANT SELECT ON ") + n + QStringLiteral(" TO ") +
                                kWorkingRole);
                if (n == u"MYUSERS" && !myUsersColumns.isEmpty())
                    s += stmtGrants(QStringLiteral("GRANT UPDATE (") +
                                    myUsersColumns.join(QStringLiteral(", ")) +
                                    QStringLiteral(") ON MYUSERS TO ") + kWorkingRole);
            } else {
                s += stmtGrants(QStringLiteral("GRANT SELECT,INSERT,UPDATE,DELETE ON ") + n +
                                QStringLiteral(" TO ") + kWorkingRole);
            }
            continue;
        }
        // The password history is read and written only through its procedures,
        // each on the caller's own login: no role keeps a right on the table.
        if (n == u"LOG_HASLA") {
            for (const QString& role : {admin, kWorkingRole})
                s += stmtGrants(QStringLiteral("REVOKE ALL ON LOG_HASLA FROM ") + role);
            continue;
        }
        // History rows are added and read; only two logs are ever updated.
        const bool updatable =
            n == u"LOG_NAKT" || (n == u"LOG_FK" && (opt::UsesPlantIds() || opt::UsesMultiPlantMode()));
        for (const QString& role : {admin, kWorkingRole}) {
            const QString option = role == admin ? QStringLiteral(" WITH GRANT OPTION ") : QString();
            if (updatable) {
                s += stmtGrants(QStringLiteral("GRANT SELECT,INSERT,UPDATE ON ") + n +
                                QStringLiteral(" TO ") + role + option);
            } else {
                s += stmtGrants(QStringLiteral("REVOKE UPDATE,DELETE ON ") + n + QStringLiteral(" FROM ") +
                                role);
                s += stmtGrants(QStringLiteral("GRANT SELECT,INSERT ON ") + n + QStringLiteral(" TO ") +
                                role + option);
            }
        }
    }
    for (const QString& p : procedures)
        if (fb::isPlainIdentifier(p))
            s += stmtGrants(QStringLiteral("GRANT EXECUTE ON PROCEDURE ") + p + QStringLiteral(" TO PUBLIC"));
    for (const auto& [kind, names] : {std::pair{QStringLiteral(" ON SEQUENCE "), &sequences},
                                      std::pair{QStringLiteral(" ON EXCEPTION "), &exceptions}})
        for (const QString& n : *names)
            if (fb::isPlainIdentifier(n))
                for (const QString& role : {admin, kWorkingRole})
                    s += stmtGrants(QStringLiteral("GRANT USAGE") + kind + n + QStringLiteral(" TO ") + role);
    for (const char* ddl : kAdminDdl)
        s += stmtGrants(QStringLiteral("GRANT ") + QString::fromLatin1(ddl) + QStringLiteral(" TO ROLE ") +
                        admin);
    return s;
}

void GrantTableRights(core::TdmBazaFB& dm) {
    if (!core::g().IsAdministrator) return;
    QStringList tables, procedures, myUsersColumns, sequences, exceptions;
    dm.WritePendingRegistrations(); // the tables of the check so far
    try {
        core::TdmBazaFB::CatalogueReader read(dm);
        fb::Database& db = read.database();
        fb::Transaction& tr = read.transaction();
        tables = fb::readNames(db, tr, QStringLiteral("SELECT NAZWA FROM P_MOJETBL('MA','TB') ORDER BY 1 "));
        for (QString& t : tables)
            t = t.toUpper();
        procedures = fb::readNames(
            db, tr, QStringLiteral("Select DISTINCT RDB$PROCEDURE_NAME AS NAZWA  from RDB$PROCEDURES"));
        const QStringList existing = fb::readNames(
            db, tr,
            QStringLiteral(
                "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'MYUSERS'"));
        for (const QString& c : OperatorColumnsOfMyUsers())
            if (existing.contains(c)) myUsersColumns << c;
        sequences = fb::readNames(db, tr,
                                  QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        exceptions = fb::readNames(db, tr,
                                   QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS "
                                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    } catch (const std::exception&) {
        // Without the registry nobody can tell the system's tables from the
        // sibling program's: grant nothing.
        return;
    }
    // A check repeats the grants of the last one, and each grant the server
    // runs is a commit: only what differs from the catalogue runs.
    SubmitScript(
        dm, WithoutHeldState(dm, GrantScript(tables, procedures, myUsersColumns, sequences, exceptions)));
}

} // namespace schema
