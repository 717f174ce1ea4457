/*
 * Finds a statement's own ORDER BY by scanning its lines as one text and passing over quotes,
 * comments and parentheses. The offset found is turned back into a line and column, and the public
 * functions cut the statement there, keeping either what comes before or the clause itself. The
 * entries are then split out of that clause.
 */
#include "platform/data/SqlText.h"

namespace data {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Tells whether the whole word stands at i, with no name character on either side: ORDER is not
// found in ORDER_NO. A position at the end of the text answers false, so the result of skipBlanks
// can be passed straight in.
bool wordAt(const QString& text, qsizetype i, QLatin1StringView word) {
    const qsizetype n = word.size();
    if (i + n > text.size()) return false;
    if (i > 0 && isNameChar(text[i - 1])) return false;
    if (i + n < text.size() && isNameChar(text[i + n])) return false;
    return QStringView(text).mid(i, n).compare(word, Qt::CaseInsensitive) == 0;
}

// Skips blanks and comments from i; answers the first position of something else.
qsizetype skipBlanks(const QString& text, qsizetype i) {
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
        } else if (text[i] == u'-' && i + 1 < n && text[i + 1] == u'-') {
            qsizetype e = text.indexOf(u'\n', i);
            i = e < 0 ? n : e + 1;
        } else if (text[i] == u'/' && i + 1 < n && text[i + 1] == u'*') {
            qsizetype e = text.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else {
            break;
        }
    }
    return i;
}

// Offset of the top-level ORDER BY in the text, -1 when none.
qsizetype findInText(const QString& text) {
    const qsizetype n = text.size();
    int depth = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    // A doubled quote is part of the quoted text, not its end.
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Left on the closing quote, which the loop's own step passes; an unclosed quote ends
            // the scan.
            i = j;
            continue;
        }
        if ((c == u'-' && i + 1 < n && text[i + 1] == u'-') ||
            (c == u'/' && i + 1 < n && text[i + 1] == u'*')) {
            // One less, because the loop adds one before the next character is read.
            i = skipBlanks(text, i) - 1;
            continue;
        }
        if (c == u'(') {
            ++depth;
            continue;
        }
        if (c == u')') {
            --depth;
            continue;
        }
        if (depth == 0 && (c == u'O' || c == u'o') && wordAt(text, i, QLatin1StringView("ORDER"))) {
            // Blanks, line breaks and comments may stand between the two words. ORDER without BY
            // is passed over as any other word.
            qsizetype k = skipBlanks(text, i + 5);
            if (wordAt(text, k, QLatin1StringView("BY"))) return i;
        }
        if (isNameChar(c)) {
            while (i + 1 < n && isNameChar(text[i + 1]))
                ++i;
        }
    }
    return -1;
}

} // namespace

SqlPos findOrderBy(const QStringList& lines) {
    // Joining with line breaks lets a "--" comment end with its own line and keeps words of
    // neighbouring lines apart.
    const QString text = lines.join(u'\n');
    qsizetype at = findInText(text);
    if (at < 0) return {};
    SqlPos pos;
    qsizetype start = 0;
    for (int l = 0; l < lines.size(); ++l) {
        qsizetype end = start + lines[l].size();
        if (at <= end) {
            pos.line = l;
            pos.column = static_cast<int>(at - start);
            return pos;
        }
        start = end + 1;
    }
    return {};
}

QStringList withoutOrderBy(const QStringList& lines) {
    SqlPos pos = findOrderBy(lines);
    if (!pos.found()) return lines;
    QStringList out = lines.mid(0, pos.line);
    const QString before = lines[pos.line].left(pos.column);
    if (!before.trimmed().isEmpty()) out << before;
    return out;
}

QString orderByClause(const QStringList& lines) {
    const SqlPos pos = findOrderBy(lines);
    if (!pos.found()) return {};
    QStringList tail = lines.mid(pos.line);
    // The clause now starts with the keyword itself, which orderByEntries relies on when it skips
    // five characters.
    tail[0] = tail[0].mid(pos.column);
    return tail.join(u' ').trimmed();
}

QStringList orderByEntries(const QStringList& lines) {
    const QString text = orderByClause(lines);
    if (text.isEmpty()) return {};
    qsizetype i = skipBlanks(text, 5);
    i += 2; // BY
    QStringList out;
    const qsizetype n = text.size();
    while (i < n) {
        i = skipBlanks(text, i);
        if (i >= n) break;
        // One item runs to the next comma outside parentheses and quotes.
        qsizetype start = i;
        int depth = 0;
        while (i < n) {
            QChar c = text[i];
            if (c == u'\'' || c == u'"') {
                // A doubled quote needs no case of its own here: it closes one quoted run and at
                // once opens the next.
                qsizetype j = text.indexOf(c, i + 1);
                i = j < 0 ? n : j + 1;
                continue;
            }
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            else if (c == u',' && depth == 0)
                break;
            ++i;
        }
        const QString item = text.mid(start, i - start).trimmed();
        qsizetype blank = 0;
        while (blank < item.size() && !item[blank].isSpace())
            ++blank;
        if (!item.isEmpty()) out << item.left(blank);
        // After the last item this steps past the end, which also ends the loop.
        ++i; // the comma
    }
    return out;
}

QString quotedName(const QString& name) {
    // Plain means a first letter or underscore, then ASCII capitals, digits, "_" or "$". Lower
    // case needs quotes because standard SQL folds unquoted names to upper case. An empty name is
    // quoted as well.
    bool plain = !name.isEmpty() && (name[0].isLetter() || name[0] == u'_');
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'$') || c.unicode() > 127 || c.isLower())
            plain = false;
    if (plain) return name;
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace data
