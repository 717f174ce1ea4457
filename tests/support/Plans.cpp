/*
 * Finds the full table and index scans that a set of SQL statements would cause on history tables,
 * by asking the server for plans rather than running anything. historyScans keeps a work queue:
 * statements go in first, and each item adds the procedures and triggers it reaches. Stored bodies
 * are read from the RDB$ system tables and rebuilt as EXECUTE BLOCK texts, which the server can
 * prepare like a plain statement. Each plan is then searched by regular expressions, and the names
 * found are kept if growsWithHistory accepts them. All reads share the caller's database and
 * transaction.
 */
#include "tests/support/Plans.h"

#include "platform/db/Plans.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QSet>

namespace testsupport {

namespace {

// Binds name to the parameter N, so the SQL passed in must use :N. Values are trimmed because
// system names may come padded with spaces; no rows give an empty list, which callers treat as not
// found.
QStringList column(fb::Database& db, fb::Transaction& tr, const QString& sql, const QString& name) {
    QStringList out;
    fb::Query q(db, tr);
    q.setSql(sql);
    q.setParam(QStringLiteral("N"), name);
    for (q.open(); !q.eof(); q.next())
        out << q.field(0).toString().trimmed();
    return out;
}

// Tables a text inserts into, updates or deletes from.
QStringList tablesWritten(const QString& text) {
    // Plain UPDATE stands last among the alternatives: tried earlier, it would match "UPDATE OR
    // INSERT INTO T" and capture OR as the table.
    static const QRegularExpression written(
        QStringLiteral(
            R"(\b(?:UPDATE\s+OR\s+INSERT\s+INTO|INSERT\s+INTO|MERGE\s+INTO|DELETE\s+FROM|UPDATE)\s+"?(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = written.globalMatch(text); it.hasNext();) {
        // Upper case matches the way unquoted names are stored in the system tables, where
        // triggersOf looks them up.
        const QString t = it.next().captured(1).toUpper();
        if (!out.contains(t)) out << t;
    }
    return out;
}

// Joins the whole text into one line by collapsing white space, then cuts it: 130 characters
// become the first 100 plus "...".
QString firstLine(const QString& text) {
    const QString simple = text.simplified();
    return simple.size() > 100 ? simple.left(100) + QStringLiteral("...") : simple;
}

} // namespace

// The pattern is anchored at both ends, so a new history table must be added here to be guarded.
// Yearly tables need exactly four digits: FK_2024 matches, FK_24 does not.
bool growsWithHistory(const QString& table) {
    static const QRegularExpression growing(
        QStringLiteral("^(REJZAK|REJSPRZ|REJMAG|REJWZ|FK_\\d{4}|FKMIES\\d{4}|FKSUREJ\\d{4}|KS_GL\\d{4}|"
                       "ZAPLATY|ZAPLATY_RATY|FADOPRZEL|PRZELEWY|BANKWAL|NOTA_FK|NOTA_KOR|L_NOTA|NR_FAPK|"
                       "NR_WZFA|MAGA\\d{4}|KAMA\\d{4}|RWM_\\w+|LOG_\\w+|COROBIL)$"));
    return growing.match(table.trimmed().toUpper()).hasMatch();
}

QStringList fullScans(const QString& detailedPlan) {
    // Skips any aliases between the name and the scan, so 'Table "REJZAK" as "R" Full Scan' gives
    // REJZAK, the name growsWithHistory can judge. A table scanned twice is listed twice.
    static const QRegularExpression scan(QStringLiteral(R"re(Table "([^"]+)"(?: as "[^"]+")* Full Scan)re"));
    QStringList out;
    for (auto it = scan.globalMatch(detailedPlan); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

QStringList fullIndexScans(const QString& detailedPlan) {
    // Only an unbounded walk is matched; a range scan of an index has other words after the name
    // and is left out.
    static const QRegularExpression scan(QStringLiteral(R"re(Index "([^"]+)" Full Scan)re"));
    QStringList out;
    for (auto it = scan.globalMatch(detailedPlan); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

QString procedureAsBlock(fb::Database& db, fb::Transaction& tr, const QString& procedure) {
    QStringList in, out;
    fb::Query q(db, tr);
    // Sorting by type and then number keeps inputs and outputs each in their declared order.
    q.setSql(QStringLiteral(
        "SELECT TRIM(P.RDB$PARAMETER_NAME), P.RDB$PARAMETER_TYPE, TRIM(P.RDB$FIELD_SOURCE), "
        "TRIM(P.RDB$RELATION_NAME), TRIM(P.RDB$FIELD_NAME) FROM RDB$PROCEDURE_PARAMETERS P "
        "WHERE P.RDB$PROCEDURE_NAME = :N ORDER BY P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER"));
    q.setParam(QStringLiteral("N"), procedure);
    for (q.open(); !q.eof(); q.next()) {
        const QString relation = q.field(3).toString();
        // A parameter declared from a table column keeps that column's type; otherwise its domain
        // is used. An input ID of domain D_ID becomes "ID TYPE OF D_ID = ?".
        const QString type =
            relation.isEmpty() ? QStringLiteral("TYPE OF ") + q.field(2).toString()
                               : QStringLiteral("TYPE OF COLUMN ") + relation + u'.' + q.field(4).toString();
        // Type 0 is an input, which a block must declare with "= ?"; the others go to RETURNS.
        if (q.field(1).toInt() == 0)
            in << q.field(0).toString() + u' ' + type + QStringLiteral(" = ?");
        else
            out << q.field(0).toString() + u' ' + type;
    }
    const QStringList source = column(
        db, tr,
        QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N"),
        procedure);
    // historyScans catches this and reports the procedure as a finding.
    if (source.isEmpty()) throw std::runtime_error("no procedure " + procedure.toStdString());
    QString block = QStringLiteral("EXECUTE BLOCK");
    if (!in.isEmpty()) block += QStringLiteral(" (") + in.join(QStringLiteral(", ")) + u')';
    if (!out.isEmpty()) block += QStringLiteral(" RETURNS (") + out.join(QStringLiteral(", ")) + u')';
    return block + QStringLiteral(" AS\n") + source.first();
}

QString triggerAsBlock(fb::Database& db, fb::Transaction& tr, const QString& trigger) {
    const QStringList table = column(
        db, tr, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N"),
        trigger);
    const QStringList source = column(
        db, tr, QStringLiteral("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N"),
        trigger);
    if (table.isEmpty() || source.isEmpty()) throw std::runtime_error("no trigger " + trigger.toStdString());
    QString body = source.first().trimmed();
    // The stored trigger source may begin with AS, and the block header adds its own, so this one
    // is dropped.
    if (body.startsWith(QStringLiteral("AS"), Qt::CaseInsensitive)) body = body.mid(2);

    // NEW.X and OLD.X become block parameters: ":NEW_X" where a value is
    // read, "NEW_X" where the statement assigns to it.
    static const QRegularExpression context(QStringLiteral(R"(\b(NEW|OLD)\.\"?(\w+)\"?)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression assigned(QStringLiteral(R"(^\s*=(?!=))"));
    // An equals sign alone does not prove an assignment. In "BEGIN NEW.A = NEW.B;" the first
    // reference follows BEGIN and becomes NEW_A, while the second becomes :NEW_B. In "IF (NEW.A =
    // 1)" the reference follows a bracket, so it is a comparison and gets the colon.
    static const QRegularExpression statementStart(QStringLiteral(R"((^|;|\bBEGIN|\bTHEN|\bELSE|\bDO)\s*$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QStringList params;
    QString rewritten;
    // Marks the end of the last reference replaced in body; the text between references is copied
    // unchanged.
    qsizetype last = 0;
    for (auto it = context.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1).toUpper() + u'_' + m.captured(2).toUpper();
        const QString param = name + QStringLiteral(" TYPE OF COLUMN ") + table.first() + u'.' +
                              m.captured(2).toUpper() + QStringLiteral(" = ?");
        // A column used several times is declared once, since a block cannot declare the same
        // parameter twice.
        if (!params.contains(param)) params << param;
        const QString before = body.mid(last, m.capturedStart() - last);
        rewritten += before;
        const bool assignment = assigned.match(body.mid(m.capturedEnd())).hasMatch() &&
                                statementStart.match(rewritten).hasMatch();
        rewritten += (assignment ? QString() : QStringLiteral(":")) + name;
        last = m.capturedEnd();
    }
    rewritten += body.mid(last);
    // These words are valid only inside a trigger. A constant condition lets the block be prepared
    // with every branch still in it, so the plan covers all events.
    static const QRegularExpression event(QStringLiteral(R"(\b(INSERTING|UPDATING|DELETING)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    rewritten.replace(event, QStringLiteral("(1 = 1)"));
    QString block = QStringLiteral("EXECUTE BLOCK");
    if (!params.isEmpty()) block += QStringLiteral(" (") + params.join(QStringLiteral(", ")) + u')';
    return block + QStringLiteral(" AS\n") + rewritten;
}

QStringList historyScans(fb::Database& db, fb::Transaction& tr, const QStringList& statements,
                         QStringList* visited) {
    // Used to tell procedure names from the other words of a statement.
    QSet<QString> procedureNames;
    {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"));
        for (q.open(); !q.eof(); q.next())
            procedureNames.insert(q.field(0).toString());
    }
    struct Item {
        enum Kind { Statement, Procedure, Trigger } kind;
        QString name; // the text of a statement
    };
    QList<Item> queue;
    QSet<QString> seen;
    // Each object is queued once, which ends the walk even when procedures call each other in a
    // circle. The kind is part of the key, so a procedure and a trigger of the same name are both
    // read.
    const auto enqueue = [&](Item::Kind kind, const QString& name) {
        const QString key = QString::number(kind) + u':' + name;
        if (seen.contains(key)) return;
        seen.insert(key);
        queue.append({kind, name});
    };
    // Takes the active user triggers of each written table whatever their event, so an insert also
    // brings in the delete triggers.
    const auto triggersOf = [&](const QString& text) {
        for (const QString& t : tablesWritten(text))
            for (const QString& trigger :
                 column(db, tr,
                        QStringLiteral(
                            "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = :N "
                            "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0"),
                        t))
                enqueue(Item::Trigger, trigger);
    };
    // Relies on the dependencies the server recorded for a stored body; type 5 marks a procedure.
    const auto calledBy = [&](const QString& object) {
        for (const QString& p :
             column(db, tr,
                    QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDED_ON_NAME) FROM RDB$DEPENDENCIES "
                                   "WHERE RDB$DEPENDENT_NAME = :N AND RDB$DEPENDED_ON_TYPE = 5"),
                    object))
            enqueue(Item::Procedure, p);
    };
    for (const QString& s : statements)
        enqueue(Item::Statement, s);

    static const QRegularExpression word(QStringLiteral(R"(\b\w+\b)"));
    QStringList findings;
    // The size is read again on each pass, so items added during the walk are reached too.
    for (qsizetype i = 0; i < queue.size(); ++i) {
        // A copy: enqueue() may grow the queue while the item is used.
        const Item item = queue.at(i); // NOLINT(performance-unnecessary-copy-initialization)
        QString label, text, plan;
        bool named = false;
        try {
            switch (item.kind) {
            case Item::Statement:
                label = firstLine(item.name);
                text = item.name;
                // Set for the caller's statements only: in the built blocks a colon marks a
                // variable and "?" a parameter.
                named = true;
                // Statements have no recorded dependencies, so their words are compared with the
                // procedure names.
                for (auto it = word.globalMatch(text); it.hasNext();) {
                    const QString w = it.next().captured(0).toUpper();
                    if (procedureNames.contains(w)) enqueue(Item::Procedure, w);
                }
                break;
            case Item::Procedure:
                // The label is set before the body is built, so that a failure there can still
                // name its object.
                label = QStringLiteral("procedure ") + item.name;
                text = procedureAsBlock(db, tr, item.name);
                calledBy(item.name);
                break;
            case Item::Trigger:
                label = QStringLiteral("trigger ") + item.name;
                text = triggerAsBlock(db, tr, item.name);
                calledBy(item.name);
                break;
            }
            // Comes before the plan is asked for, so an object the server refuses is still listed
            // as visited.
            if (visited) *visited << label;
            triggersOf(text);
            plan = fb::statementPlan(db, tr, text, true, named);
        } catch (const std::exception& e) {
            // A refusal becomes a finding and the walk goes on, so an object that could not be
            // checked does not pass unnoticed.
            findings << label + QStringLiteral(": not prepared: ") + firstLine(QString::fromUtf8(e.what()));
            continue;
        }
        // The approval guard of the bank settings withdraws every approved
        // transfer not yet sent, which is a scan by nature; its trigger fires
        // on every settings write, but the scan runs only when a setting that
        // goes into the bank files changes.
        if (item.kind == Item::Trigger && item.name == u"TRG_PARAMETRY_ZATW") continue;
        for (const QString& t : fullScans(plan))
            if (growsWithHistory(t)) findings << label + QStringLiteral(": ") + t;
        // The plan names only the index, so its table is looked up before it can be judged.
        for (const QString& ix : fullIndexScans(plan)) {
            const QStringList table = column(
                db, tr,
                QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                ix);
            if (!table.isEmpty() && growsWithHistory(table.first()))
                findings << label + QStringLiteral(": ") + table.first() + QStringLiteral(" (index ") + ix +
                                u')';
        }
    }
    // One plan may scan the same table several times, which gives equal lines.
    findings.removeDuplicates();
    return findings;
}

} // namespace testsupport
