#include "core/db/TypedStatements.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"

#include <QDateTime>
#include <QRegularExpression>

namespace core {

namespace {

bool identifierChar(QChar ch) {
    return ch.isLetterOrNumber() || ch == u'_' || ch == u'$';
}

// Where a line comment that starts at from ends: the first line feed or
// carriage return after it, -1 when none.
qsizetype lineCommentEnd(const QString& text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i)
        if (text.at(i) == u'\n' || text.at(i) == u'\r') return i;
    return -1;
}

// The closing character of an alternative quoting q'<open> ... <close>'.
QChar alternativeClose(QChar open) {
    if (open == u'(') return u')';
    if (open == u'[') return u']';
    if (open == u'{') return u'}';
    if (open == u'<') return u'>';
    return open;
}

// The text as the server reads its words: quoted texts, quoted names and
// comments become one blank each (an unended one runs to the end), names and
// keywords upper-cased.
QString codeOnly(const QString& text) {
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        qsizetype end = -1; // the last character of a skipped piece
        if (ch == u'-' && next == u'-') {
            end = lineCommentEnd(text, i + 2);
        } else if (ch == u'/' && next == u'*') {
            end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end >= 0) ++end;
        } else if ((ch == u'q' || ch == u'Q') && next == u'\'' &&
                   (i == 0 || !identifierChar(text.at(i - 1)))) {
            const QChar close = i + 2 < n ? alternativeClose(text.at(i + 2)) : QChar();
            end = i + 2 < n ? text.indexOf(QString(close) + u'\'', i + 3) : -1;
            if (end >= 0) ++end;
        } else if (ch == u'\'' || ch == u'"') {
            for (qsizetype j = i + 1; j < n; ++j) {
                if (text.at(j) != ch) continue;
                if (j + 1 < n && text.at(j + 1) == ch) {
                    ++j; // a doubled quote stays inside
                    continue;
                }
                end = j;
                break;
            }
        } else {
            out += ch.toUpper();
            continue;
        }
        out += u' ';
        if (end < 0) break;
        i = end;
    }
    return out;
}

} // namespace

QString TypedTextRefusal(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\t' || ch == u'\n') continue;
        if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') continue;
        // A lone carriage return ends a line for the server but not for every
        // reader of the text: it is refused with the other control characters.
        if (ch.category() == QChar::Other_Control)
            return QStringLiteral("Wpisany tekst zawiera niedozwolony znak sterujący (kod %1).")
                .arg(ch.unicode());
    }
    static const QRegularExpression generator(
        QStringLiteral("(?<![A-Z0-9_$])(GEN_ID|NEXT\\s+VALUE\\s+FOR)(?![A-Z0-9_$])"));
    const QString code = codeOnly(text);
    if (generator.match(code).hasMatch())
        return QStringLiteral("Wpisany tekst nie może zmieniać generatorów (GEN_ID, NEXT VALUE FOR).");
    // A statement run from inside the text escapes the read-only transaction
    // and the check above, and ON EXTERNAL carries what it reads to another
    // server: neither has a place in a report or a typed statement.
    static const QRegularExpression dynamic(
        QStringLiteral("(?<![A-Z0-9_$])(EXECUTE\\s+STATEMENT|ON\\s+EXTERNAL)(?![A-Z0-9_$])"));
    if (dynamic.match(code).hasMatch())
        return QStringLiteral("Wpisany tekst nie może wykonywać innych poleceń ani łączyć się z innymi "
                              "bazami (EXECUTE STATEMENT, ON EXTERNAL).");
    return {};
}

bool IsSelfContainedCondition(const QString& text) {
    int depth = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            if (--depth < 0) return false;
        } else if (ch == u'-' && next == u'-') {
            const int end = int(lineCommentEnd(text, i + 2));
            if (end < 0) return false; // would swallow what follows the condition
            i = end;
        } else if (ch == u'/' && next == u'*') {
            const int end = int(text.indexOf(QStringLiteral("*/"), i + 2));
            if (end < 0) return false;
            i = end + 1;
        } else if ((ch == u'q' || ch == u'Q') && next == u'\'' &&
                   (i == 0 || !identifierChar(text.at(i - 1)))) {
            // An alternative quoting: q'<open> ... <close>'.
            if (i + 2 >= n) return false;
            const QChar close = alternativeClose(text.at(i + 2));
            int j = i + 3;
            while (j + 1 < n && !(text.at(j) == close && text.at(j + 1) == u'\''))
                ++j;
            if (j + 1 >= n) return false;
            i = j + 1;
        } else if (ch == u'\'' || ch == u'"') {
            int j = i + 1;
            for (;;) {
                if (j >= n) return false;
                if (text.at(j) == ch) {
                    if (j + 1 < n && text.at(j + 1) == ch) {
                        j += 2; // a doubled quote stays inside
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j;
        }
    }
    return depth == 0;
}

QString TypedConditionRefusal(const QString& condition) {
    if (QString why = TypedTextRefusal(condition); !why.isEmpty()) return why;
    if (!IsSelfContainedCondition(condition))
        return QStringLiteral("Warunek musi być jednym wyrażeniem: nawiasy, cudzysłowy i komentarze "
                              "muszą się w nim zamykać.");
    return {};
}

void LogLongText(TdmBazaFB& dm, const QString& operation, const QString& text, int rowWidth) {
    fb::inOwnTransaction(dm.IBDatabaseZORV(),
                         [&](fb::Transaction& tr) { LogLongText(dm, tr, operation, text, rowWidth); });
}

void LogLongText(TdmBazaFB& dm, fb::Transaction& tr, const QString& operation, const QString& text,
                 int rowWidth) {
    fb::Database& db = dm.IBDatabaseZORV();
    const QDateTime when = QDateTime::currentDateTime();
    const int width = std::max(1, rowWidth);
    qsizetype at = 0;
    int piece = 0;
    // One statement prepared once for every row of a long text.
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("INSERT INTO COROBIL(OPERATOR,KIEDY,PROGRAM,OPERACJA,OPIS) "
                            "VALUES(:OPERATOR,:KIEDY,:PROG,:OPERACJA,:OPIS)"));
    do {
        fb::bind(q, {{QStringLiteral("OPERATOR"), g().DbUserName},
                     {QStringLiteral("KIEDY"), when.addMSecs(piece)},
                     {QStringLiteral("PROG"), QStringLiteral("ZORV")},
                     {QStringLiteral("OPERACJA"), operation.left(20)},
                     {QStringLiteral("OPIS"), text.mid(at, width)}});
        q.execute();
        at += width;
        ++piece;
    } while (at < text.size());
}

void LogStatementToRead(TdmBazaFB& dm, const QString& operation, const QString& sql) {
    try {
        LogLongText(dm, operation, sql);
    } catch (const fb::Error&) {
        // A log that cannot be written does not stop a read.
    }
}

bool RunTypedStatement(TdmBazaFB& dm, const QString& operation, const QString& sql, const fb::Params& params,
                       const std::function<void(fb::Query&)>& read) {
    return RunTypedStatement(dm, operation, sql, params, read, QString(), QString());
}

bool RunTypedStatement(TdmBazaFB& dm, const QString& operation, const QString& sql, const fb::Params& params,
                       const std::function<void(fb::Query&)>& read, const QString& refusalText,
                       const QString& refusalCaption) {
    LogStatementToRead(dm, operation, sql);
    if (const QString why = TypedTextRefusal(sql); !why.isEmpty()) {
        interaction().message(why, QString(), MsgIcon::Error);
        return false;
    }
    fb::Database& db = dm.IBDatabaseZORV();
    try {
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setSql(sql);
                fb::bind(q, params);
                q.prepare();
                q.execute(); // a select opens its cursor; anything else is refused by the read-only
                             // transaction
                if (read) read(q);
                q.unprepare();
            },
            fb::ReadOnlyOptions());
        return true;
    } catch (const fb::Error& e) {
        if (refusalText.isEmpty())
            interaction().message(e.textFromSecondLine(), QString(), MsgIcon::Error);
        else
            interaction().message(refusalText, refusalCaption, MsgIcon::Error);
        return false;
    }
}

bool RefusedTypedCondition(TdmBazaFB& dm, const QString& operation, const QString& sql,
                           const QString& condition) {
    const QString why = TypedConditionRefusal(condition);
    if (why.isEmpty()) return false;
    // Logged all the same: the change log keeps what was typed.
    LogStatementToRead(dm, operation, sql);
    interaction().message(why, QString(), MsgIcon::Error);
    return true;
}

bool RunTypedCondition(TdmBazaFB& dm, const QString& operation, const QString& select,
                       const QString& condition, const fb::Params& params,
                       const std::function<void(fb::Query&)>& read) {
    const QString sql = select + QStringLiteral(" WHERE (") + condition + QStringLiteral("\n)");
    if (RefusedTypedCondition(dm, operation, sql, condition)) return false;
    return RunTypedStatement(dm, operation, sql, params, read);
}

} // namespace core
