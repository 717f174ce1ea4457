/*
 * Turns the bytes of a bank statement into operations with side, amount, date, account, name and
 * title, and picks a ledger account from keywords. Mt940FileLines decodes and cleans the text, and
 * ReadMt940 passes its lines one by one to a Reader. The Reader carries a half-read operation from
 * line to line: a ":61:" line opens it, the information field fills it, and finish() stores it
 * once complete is set. What cannot be read becomes an error with its line number, and a closing
 * balance that does not add up becomes a warning; neither stops the reading.
 */
#include "bank/statements/Mt940Text.h"

#include "base/types/Win1250.h"
#include "core/helpers/CodePages.h"

#include <QStringDecoder>
#include <limits>

namespace bank::statements {

namespace {

// Text from a 1-based position, as the files' layouts count.
QString at(const QString& s, int position, int length = -1) {
    // Position 1 is the first character, and the default length of -1 reads to the end.
    return s.mid(position - 1, length);
}

// The text between two marks (from the first occurrence of each), empty
// when either is missing or they stand in the wrong order.
QString between(const QString& s, const QString& from, const QString& to) {
    const qsizetype a = s.indexOf(from);
    if (a < 0) return {};
    const qsizetype start = a + from.size();
    // The end mark is searched only behind the start mark, so an earlier copy of it does not
    // count: in ">32A>31B>32" the text between ">31" and ">32" is "B".
    const qsizetype b = s.indexOf(to, start);
    if (b < 0) return {};
    return s.mid(start, b - start);
}

// The text from a 0-based index up to the next "//" (to the end without one).
QString upToDoubleSlash(const QString& s, qsizetype start) {
    const qsizetype end = s.indexOf(QStringLiteral("//"), start);
    return end < 0 ? s.mid(start) : s.mid(start, end - start);
}

// The century is fixed: "240131" is read as 20240131. Text that is no date gives an invalid QDate,
// which callers have to test.
QDate yymmdd(const QString& text) {
    return QDate::fromString(QStringLiteral("20") + text, QStringLiteral("yyyyMMdd"));
}

bool isTwoDigits(const QString& s) {
    return s.size() == 2 && s[0].isDigit() && s[1].isDigit();
}

bool hasDigit(const QString& s) {
    for (QChar c : s)
        if (c.isDigit()) return true;
    return false;
}

// The value after a mark of a free-text information field ("OD: JAN;"), up
// to the next ';'; the mark counts only at the start or after a blank or ';'.
QString markedValue(const QString& text, const QString& mark) {
    qsizetype from = 0;
    while (true) {
        const qsizetype i = text.indexOf(mark, from);
        if (i < 0) return {};
        if (i == 0 || text[i - 1] == u' ' || text[i - 1] == u';') {
            const qsizetype start = i + mark.size();
            const qsizetype end = text.indexOf(u';', start);
            return (end < 0 ? text.mid(start) : text.mid(start, end - start)).trimmed();
        }
        // A mark inside a longer word is passed over and the search goes on one character later.
        // In "KOD: 1;OD: JAN;" the "OD:" at index 1 follows a 'K' and is skipped, the one at index
        // 7 follows ';' and gives "JAN".
        from = i + 1;
    }
}

// Only blanks go; letters such as a country prefix stay in the result.
QString accountDigits(QString s) {
    s.remove(u' ');
    return s;
}

// The balance of a ":60F:"/":62F:" line (C or D, date, currency, amount).
bool balanceOf(const QString& line, core::Money& amount) {
    const QString body = line.mid(5);
    // Behind the five-character tag stand the mark (index 0), the date (1 to 6), the currency (7
    // to 9) and the amount from index 10, so 11 characters are the least that hold an amount. In
    // ":60F:C240131PLN1000,00" the amount text is "1000,00"; with D it comes out negative.
    if (body.size() < 11) return false;
    const QChar mark = body[0];
    if (mark != u'C' && mark != u'D') return false;
    const core::Money m = Mt940Amount(body.mid(10));
    amount = mark == u'C' ? m : core::Money() - m;
    return true;
}

// The state carried from line to line.
struct Reader {
    // Held by reference, so the options must outlive the Reader.
    const Mt940Options& options;
    Mt940Reading result;
    QString title, name, account, side;
    core::Money amount;
    QDate date;
    bool toAccount = false;
    // Set by whichever line ends an operation and consumed by finish(), which does nothing without
    // it.
    bool complete = false;
    // A ":61:" read and its operation not completed yet; one that could not
    // be read swallows its information field.
    bool entryOpen = false;
    bool entryFailed = false;
    int entryLine = 0;
    int lineNo = 0;
    // A free-text (or type-3) ":86:" gathered over its wrapped lines.
    bool gathering = false;
    // The "<NN" sub-field that a line without a mark goes on with; -1 none.
    int angleField = -1;
    QString text;
    // The statement account and its balances.
    QString statementAccount;
    // True between a readable opening balance and the next closing balance or account line; only
    // then is there something to check the turnover against.
    bool opened = false;
    core::Money opening, turnover;

    void error(int line, const QString& reason) { result.errors.push_back({line, reason}); }

    // Runs after each handled line and acts only when complete is set. An unreadable entry is
    // dropped first, then fields without an open entry are dealt with, and only an open entry
    // becomes an operation.
    void finish() {
        if (!complete) return;
        complete = false;
        // line61() has already reported this entry, so its fields are thrown away without a second
        // error.
        if (entryFailed) {
            entryFailed = false;
            clear();
            return;
        }
        if (!entryOpen) {
            // Further sub-fields after the operation was completed continue
            // its counterparty's name (a name over "^32" and "^33").
            if (!result.operations.empty() && side.isEmpty() && amount.isZero() && title.isEmpty()) {
                result.operations.back().line.name += name;
            } else if (!side.isEmpty() || !title.isEmpty() || !name.isEmpty()) {
                error(lineNo, QStringLiteral("operacja bez wiersza :61: (brak daty, strony i kwoty)"));
            }
            clear();
            return;
        }
        entryOpen = false;
        // A missing date or side is reported, yet the operation is still added, so the list shows
        // it along with the error.
        if (!date.isValid()) error(entryLine, QStringLiteral("brak daty operacji"));
        if (side.isEmpty()) error(entryLine, QStringLiteral("brak strony operacji (C/D)"));
        Mt940Operation op;
        op.line.side = side;
        op.line.date = date;
        op.line.amount = amount;
        op.line.account = account;
        op.line.name = name;
        op.line.title = title;
        op.toAccount = toAccount;
        op.statementAccount = statementAccount;
        op.fileLine = entryLine;
        // The turnover is signed: 200 in and 50 out make 150, which statementLine() adds to the
        // opening balance.
        if (side == u"111")
            turnover = turnover + amount;
        else
            turnover = turnover - amount;
        result.operations.push_back(op);
        clear();
    }

    // The empty side, amount and title left here are what lets finish() recognise a later lone
    // name as the continuation of the operation just stored.
    void clear() {
        title.clear();
        name.clear();
        side.clear();
        amount = core::Money();
        toAccount = false;
    }

    // A sub-field line of type 2; false when the line is none.
    bool subField(const QString& line) {
        if (line.size() < 3) return false;
        const QChar mark = line[0];
        if (mark != u'<' && mark != u'^' && mark != u'~') return false;
        const QString code = line.mid(1, 2);
        if (!isTwoDigits(code)) return false;
        if (mark == u'<') {
            angleFields(line);
            return true;
        }
        angleField = -1;
        const int n = code.toInt();
        const QString rest = line.mid(3);
        if (n >= 20 && n <= 26) {
            // A '~' sub-field with one character or none adds nothing to the title; the other
            // marks add whatever they hold.
            if (mark != u'~' || rest.size() > 1) title += rest;
        } else if (mark == u'^' && n == 30) {
            // Here the account does not begin the line: it follows a "^38" mark further along the
            // same "^30" line.
            const qsizetype a = line.indexOf(QStringLiteral("^38"));
            if (a >= 0) account = line.mid(a + 3);
        } else if (n == 32 || n == 33) {
            name += rest;
            // In the '^' dialect the name ends the operation, so a "^33" after "^32" arrives when
            // the entry is already closed and finish() appends it to the stored name. In the '~'
            // dialect "~63" ends it instead.
            if (mark == u'^') complete = true;
        } else if (n == 38) {
            account = rest;
        } else if (n == 63 && mark == u'~') {
            // The last 26 characters are kept, which cuts a two-letter prefix off a 28-character
            // account.
            account = QString(rest).remove(u' ').right(26);
            complete = true;
        }
        // Sub-fields with other numbers are also answered with true, so type2() does not go on to
        // treat them as tag lines.
        return true;
    }

    // The "<NN" dialect: a mark starts a sub-field wherever it stands in a
    // line, and text before the first mark of a line (a line the bank wrapped)
    // goes on with the sub-field before it.
    static qsizetype angleMark(const QString& s, qsizetype from) {
        // Both digits must exist within the text, so a '<' followed by anything else stays
        // ordinary text.
        for (qsizetype i = from; i + 2 < s.size(); ++i)
            if (s[i] == u'<' && s[i + 1].isDigit() && s[i + 2].isDigit()) return i;
        return -1;
    }

    void angleFields(const QString& text) {
        // With "<20" still running, the line "AB<27JAN" first adds "AB" to the title and then
        // "JAN" to the name. The parameter hides the member text, and the local at hides the
        // helper function of that name.
        qsizetype at = angleMark(text, 0);
        if (at != 0 && angleField >= 0) applyAngleField(angleField, at < 0 ? text : text.left(at), true);
        while (at >= 0) {
            const int n = text.mid(at + 1, 2).toInt();
            const qsizetype next = angleMark(text, at + 3);
            // Remembered before the next mark is looked at, so the last sub-field of a line is the
            // one a wrapped line goes on with.
            angleField = n;
            applyAngleField(n, next < 0 ? text.mid(at + 3) : text.mid(at + 3, next - at - 3), false);
            at = next;
        }
    }

    // One sub-field of the "<NN" dialect: "<20" to "<25" the title ("<26" is
    // none of it), "<27" to "<29" the name, "<38" the counterparty's account;
    // "<63" ends the operation only when it holds an account (banks that
    // write a reference "REF..." there go on with "<64" and beyond).
    void applyAngleField(int n, const QString& text, bool continued) {
        if (n >= 20 && n <= 25) {
            title += text;
        } else if (n >= 27 && n <= 29) {
            name += text;
        } else if (n == 38) {
            // A fresh "<38" replaces the account, while a wrapped rest is appended to it.
            account = continued ? account + accountDigits(text) : accountDigits(text);
        } else if (n == 63 && !continued && isAccountText(text)) {
            account = QString(text).remove(u' ').right(26);
            complete = true;
        }
    }

    // An account number: digits, blanks and an optional two-letter country prefix.
    static bool isAccountText(QString text) {
        // Works on its own copy. After blanks and a two-letter prefix are gone, at least 16
        // characters must remain, all of them ASCII digits.
        text.remove(u' ');
        if (text.size() >= 2 && text[0].isLetter() && text[1].isLetter()) text = text.mid(2);
        if (text.size() < 16) return false;
        for (QChar c : text)
            if (c < u'0' || c > u'9') return false;
        return true;
    }

    void line61(const QString& line) {
        if (entryOpen) {
            // The operation before had no information field of its own.
            complete = true;
            finish();
        }
        Mt940Entry e;
        QString reason;
        // Set only after the finish() above, which still needs the line number of the entry
        // before.
        entryLine = lineNo;
        if (!ParseMt940Entry(line, e, reason)) {
            error(lineNo, reason);
            entryOpen = false;
            // Makes finish() discard the information field that follows; the next readable ":61:"
            // lifts it.
            entryFailed = true;
            return;
        }
        entryFailed = false;
        entryOpen = true;
        date = e.valueDate;
        side = e.side;
        amount = e.amount;
    }

    // A closing or available balance of the dash dialect.
    void balance(const QString& line, int amountAt, int sideAt) {
        if (at(line, sideAt, 1) == u"C") {
            side = QStringLiteral("111");
        } else {
            side = QStringLiteral("222");
            amount = Mt940Amount(at(line, amountAt, 15));
        }
    }

    // The balances of the statement: the opening one and the closing one
    // against the lines between them.
    void statementLine(const QString& line) {
        const QString tag = line.left(5);
        if (tag == u":25:/" || line.startsWith(QStringLiteral(":25:"))) {
            // The open entry has to be stored before the account changes, because finish() copies
            // statementAccount into the operation.
            closeEntry();
            statementAccount = accountDigits(line.mid(4)).remove(u'/');
            opened = false;
        } else if (tag == u":60F:" || tag == u":60M:") {
            closeEntry();
            // When the opening balance cannot be read, opened stays false and the closing balance
            // is not checked.
            opened = balanceOf(line, opening);
            turnover = core::Money();
        } else if (tag == u":62F:" || tag == u":62M:") {
            // Stores the last entry first, so that its amount is in the turnover compared below.
            // With opening 1000,00, 200,00 in and 50,00 out, a closing balance of 1150,00 passes
            // and any other gives the warning.
            closeEntry();
            core::Money closing;
            if (opened && balanceOf(line, closing) && !(opening + turnover - closing).isZero())
                result.warnings.push_back(
                    {lineNo, QStringLiteral("saldo końcowe %1 nie zgadza się z saldem początkowym %2 i "
                                            "sumą operacji %3 (rachunek %4)")
                                 .arg(closing.toString(), opening.toString(), turnover.toString(),
                                      statementAccount)});
            opened = false;
        }
    }

    // Ends an entry that no information field has completed; without an open entry it does
    // nothing.
    void closeEntry() {
        if (!entryOpen) return;
        complete = true;
        finish();
    }

    // A free-text information field: the whole text is the title unless it
    // marks the title; the counterparty's account and name where marked.
    void freeText() {
        gathering = false;
        // "TYT.: FV 12; OD: JAN; Z RACH.: 12 34" gives the title "FV 12", the name "JAN" and the
        // account "1234". "NA RACH.:" and "DLA:" are asked only when the first mark of their pair
        // gave nothing.
        const QString whole = text.trimmed();
        text.clear();
        QString acc = markedValue(whole, QStringLiteral("Z RACH.:"));
        if (acc.isEmpty()) acc = markedValue(whole, QStringLiteral("NA RACH.:"));
        QString who = markedValue(whole, QStringLiteral("OD:"));
        if (who.isEmpty()) who = markedValue(whole, QStringLiteral("DLA:"));
        const QString what = markedValue(whole, QStringLiteral("TYT.:"));
        if (!acc.isEmpty()) account = accountDigits(acc);
        if (!who.isEmpty()) name = who;
        title = what.isEmpty() ? whole : what;
        complete = true;
        finish();
    }

    // Free text, not the structured forms ("020" then sub-field lines or marks).
    static bool isFreeText(const QString& body) {
        if (body.isEmpty()) return false;
        if (body.size() >= 3 && body[0].isDigit() && body[1].isDigit() && body[2].isDigit()) {
            // Three digits alone are the head of a structured field whose sub-fields come on the
            // next lines; three digits followed by ordinary text still count as free text.
            if (body.size() == 3) return false;
            const QChar next = body[3];
            if (next == u'>' || next == u'<' || next == u'^' || next == u'~') return false;
        }
        const QChar first = body[0];
        return first != u'<' && first != u'^' && first != u'~' && first != u'>';
    }

    // An information field whose sub-fields follow on the same line:
    // "020<00PRZELEW<20..." or "<20...".
    static bool startsAngleFields(const QString& body) {
        qsizetype i = 0;
        if (body.size() >= 3 && body[0].isDigit() && body[1].isDigit() && body[2].isDigit()) i = 3;
        // The mark must stand exactly at the start or right behind the three digits; angleMark()
        // answers -1 without one, which never equals i.
        return angleMark(body, i) == i;
    }

    // Chooses the form of the information field by the marks it holds: ">20" sub-fields, "<NN"
    // sub-fields or free text, else "/TYPE/" without or with "/ACC/".
    void line86(const QString& line) {
        if (!line.contains(QStringLiteral(":86:/TYPE/"))) {
            if (line.contains(QStringLiteral(">20"))) {
                const qsizetype t = line.indexOf(QStringLiteral(">31"));
                // Index 7 is just behind ":86:>20". ":86:>20FV 12>31123>32JAN" has ">31" at 12, so
                // the title is "FV 12", the account "123" and the name "JAN". A missing ">31" (-1)
                // leaves the title empty.
                title = t < 7 ? QString() : line.mid(7, t - 7);
                account = between(line, QStringLiteral(">31"), QStringLiteral(">32"));
                const qsizetype n = line.indexOf(QStringLiteral(">32"));
                name = n < 0 ? QString() : line.mid(n + 3, 200);
                complete = true;
            } else if (startsAngleFields(line.mid(4))) {
                angleFields(line.mid(line.indexOf(u'<', 4)));
            } else if (isFreeText(line.mid(4))) {
                // The field is not complete yet: type2() closes it when a line arrives that
                // continues() refuses, or ReadMt940 does at the end of the list.
                gathering = true;
                text = line.mid(4);
            }
        } else if (!line.contains(QStringLiteral("/ACC/"))) {
            // The 10 characters skipped are "/TYPE/" itself and the four behind it.
            title = upToDoubleSlash(line, line.indexOf(QStringLiteral("/TYPE/")) + 10);
            account.clear();
            toAccount = !line.contains(QStringLiteral("/051/")) && !line.contains(QStringLiteral("/052/"));
            // These two forms put a fixed title over the one read and set toAccount even when
            // "/051/" or "/052/" is present.
            if (line.contains(QStringLiteral("/TYPE/478"))) {
                title = QStringLiteral("Prowizja pobierana okresowo");
                toAccount = true;
            } else if (line.contains(QStringLiteral("/TYPE/E"))) {
                title = QStringLiteral("Prowizja za dzień");
                toAccount = true;
            }
            complete = true;
        } else {
            account = between(line, QStringLiteral("/ACC/"), QStringLiteral("/OCMT/"));
            const qsizetype r = line.indexOf(QStringLiteral("/REMI/"));
            title = r < 0 ? QString() : line.mid(r + 6, 200).trimmed();
            const QString upper = title.toUpper();
            for (const char* word : {"WYNAGRODZ", "UTARG", "UMOWA-ZLECENIE", "DELEGACJ"})
                if (upper.contains(QLatin1String(word))) toAccount = true;
            name = between(line, QStringLiteral("/BENM/"), QStringLiteral("/ACC/")).trimmed();
            // "/ORDP/" wins over "/BENM/" when a line holds both.
            if (line.contains(QStringLiteral("/ORDP/")))
                name = between(line, QStringLiteral("/ORDP/"), QStringLiteral("/ACC/")).trimmed();
            complete = true;
            // Comes last so that it overrides the title and account read above. The five
            // characters skipped are the mark and the one behind it; when both marks are present,
            // "/A87" decides.
            for (const char* mark : {"/A87", "/H02"}) {
                const qsizetype m = line.indexOf(QLatin1String(mark));
                if (m < 0) continue;
                title = upToDoubleSlash(line, m + 5);
                account.clear();
                toAccount = true;
                break;
            }
        }
    }

    // A wrapped line of a gathered information field: appended in place.
    bool continues(const QString& line) {
        if (!gathering) return false;
        // A line starting with ':' or a lone "-" ends the field; everything else belongs to it,
        // even text that looks like a sub-field.
        if (line.startsWith(u':') || line == u"-") return false;
        text += line;
        return true;
    }

    void endGathered(bool type3) {
        if (!gathering) return;
        if (type3)
            type3Text();
        else
            freeText();
    }

    // The order matters: a gathered field is closed first, so that it goes to its own entry, and
    // only then is the line itself tried as a sub-field, as a wrapped rest and as a tag.
    void type2(const QString& line) {
        if (continues(line)) return;
        endGathered(false);
        const bool tagged = line.startsWith(u':') || line == u"-";
        // A tag ends the "<NN" sub-field before it; otherwise the next untagged line would be
        // added to that old sub-field.
        if (tagged) angleField = -1;
        const bool sub = subField(line);
        if (!sub && !tagged && angleField >= 0) {
            // A line the bank wrapped inside a "<NN" sub-field.
            angleFields(line);
        } else if (!sub) {
            const QString tag = line.left(3);
            if (tag == u":61") line61(line);
            if (options.dashTerminated) {
                if (line == u"-") complete = true;
                // In ":62F:" the side stands at position 6 and the amount at 16; ":64:" is one
                // character shorter, hence 5 and 15.
                if (tag == u":62") balance(line, 16, 6);
                if (tag == u":64") balance(line, 15, 5);
                // Only the account line goes to statementLine() in this dialect, so no opening
                // balance is read and the closing balance is not checked.
                if (tag == u":25") statementLine(line);
            } else {
                if (tag == u":86") line86(line);
                statementLine(line);
            }
        }
        // A tax transfer, whatever the line.
        if (line.contains(QStringLiteral("/TI/"))) {
            // Done after the handlers above and before finish(), so it still changes an operation
            // that this very line completes.
            account.clear();
            const qsizetype o = line.indexOf(QStringLiteral("/OKR/"));
            if (o >= 0) title = line.mid(o + 5, 30).remove(QStringLiteral("^21"));
            toAccount = true;
        }
        finish();
    }

    void type3Text() {
        gathering = false;
        const QString whole = text;
        text.clear();
        const qsizetype a = whole.indexOf(QStringLiteral("Adresat"));
        if (a >= 0) {
            // Eight characters cover "Adresat" and one separator, the next 26 are the account, and
            // one more separator puts the name at 35. The name then runs up to "Treść", behind
            // which the title begins.
            account = whole.mid(a + 8, 26);
            name = whole.mid(a + 35, 500);
            const qsizetype t = name.indexOf(QStringLiteral("Treść"));
            if (t >= 0) {
                title = name.mid(t + 5, 200);
                name = name.left(t);
            }
            // Without "Treść", or with nothing behind it, the whole field serves as the title.
            if (title.isEmpty()) title = whole;
            complete = true;
            finish();
            return;
        }
        // freeText() reads the member, so the text taken out above is put back for it.
        text = whole;
        freeText();
    }

    // Each ":86:" is gathered here whatever its form and read as a whole by type3Text() once the
    // next tag or the end of the list arrives.
    void type3(const QString& line) {
        if (continues(line)) return;
        endGathered(true);
        const QString tag = line.left(4);
        if (tag == u":61:") {
            line61(line);
        } else if (tag == u":86:") {
            gathering = true;
            text = line.mid(4);
        } else {
            statementLine(line);
        }
        finish();
    }
};

} // namespace

// Each account once, in the order of first appearance; operations read before any ":25:" line
// contribute an empty one.
QStringList Mt940Reading::accounts() const {
    QStringList out;
    for (const Mt940Operation& op : operations)
        if (!out.contains(op.statementAccount)) out << op.statementAccount;
    return out;
}

// Takes the line with or without its tag. ":61:2401310131C1200,50NTRF" gives 2024-01-31, skips
// 0131, takes C as "111" and reads 1200,50. On false the entry may already be partly filled, so
// only the reason is of use.
bool ParseMt940Entry(const QString& line, Mt940Entry& entry, QString& reason) {
    const QString s = line.startsWith(QStringLiteral(":61:")) ? line.mid(4) : line;
    qsizetype i = 0;
    const auto digits = [&](qsizetype from, qsizetype count) {
        // Answers false past the end of the text, so short lines need no separate length check.
        if (from + count > s.size()) return false;
        for (qsizetype k = from; k < from + count; ++k)
            if (!s[k].isDigit()) return false;
        return true;
    };
    if (!digits(0, 6)) {
        reason = QStringLiteral("brak daty operacji (RRMMDD)");
        return false;
    }
    entry.valueDate = yymmdd(s.left(6));
    if (!entry.valueDate.isValid()) {
        reason = QStringLiteral("błędna data operacji ") + s.left(6);
        return false;
    }
    i = 6;
    if (digits(i, 4)) i += 4; // the entry date MMDD
    bool reversal = false;
    if (i < s.size() && s[i] == u'R') {
        reversal = true;
        ++i;
    }
    if (i >= s.size() || (s[i] != u'C' && s[i] != u'D')) {
        reason = QStringLiteral("brak strony operacji (C/D)");
        return false;
    }
    // A reversal turns the side round: "RC" becomes "222" and "RD" becomes "111".
    const bool credit = (s[i] == u'C') != reversal;
    entry.side = credit ? QStringLiteral("111") : QStringLiteral("222");
    ++i;
    if (i < s.size() && s[i].isLetter()) ++i; // the funds code
    const qsizetype from = i;
    while (i < s.size() && (s[i].isDigit() || s[i] == u','))
        ++i;
    const QString text = s.mid(from, i - from);
    const qsizetype comma = text.indexOf(u',');
    // Exactly one comma is required, with at least one digit before it and at most two after:
    // "1200," and "1200,5" pass, while "1200", ",50" and "1,234" are refused.
    if (text.isEmpty() || comma < 0 || comma == 0 || text.indexOf(u',', comma + 1) >= 0 ||
        text.size() - comma - 1 > 2) {
        reason = QStringLiteral("nie można odczytać kwoty operacji");
        return false;
    }
    entry.amount = Mt940Amount(text);
    if (entry.amount.isZero() && hasDigit(text)) {
        reason = QStringLiteral("kwota operacji 0,00");
        return false;
    }
    return true;
}

// Tries the certain cases first: bytes below 0x80 read the same in the pages compared here, and
// text that decodes without error is taken as UTF-8. Only then are the three single-byte pages
// scored.
int DetectStatementCodePage(const QByteArray& bytes) {
    bool high = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    if (!high) return Win1250Page;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The conversion to QString is what runs the decoder; hasError() has nothing to report before
    // it.
    const QString decoded = utf8(bytes);
    if (!utf8.hasError()) return Utf8Page;
    int best = Iso88592Page;
    int bestScore = std::numeric_limits<int>::min();
    for (int page : {Iso88592Page, Win1250Page, Cp852Page}) {
        bool letter[256] = {};
        for (int l = 0; l < core::PolishLetterCount; ++l)
            letter[core::PolishCodePoint(page, l)] = true;
        int score = 0;
        for (char c : bytes) {
            const unsigned char b = static_cast<unsigned char>(c);
            // A high byte that is a Polish letter in this page counts +1, any other -1: nine
            // letters and one other byte score 8.
            if (b >= 0x80) score += letter[b] ? 1 : -1;
        }
        // Strictly greater, so a tie stays with the page listed first.
        if (score > bestScore) {
            bestScore = score;
            best = page;
        }
    }
    return best;
}

QString StatementCodePageName(int page) {
    switch (page) {
    case Utf8Page:
        return QStringLiteral("UTF-8");
    case Iso88592Page:
        return QStringLiteral("ISO 8859-2");
    case Cp852Page:
        return QStringLiteral("CP852 (LATIN 2)");
    default:
        return QStringLiteral("Windows-1250");
    }
}

QString DecodeStatementText(const QByteArray& bytes, int page) {
    // A byte that is no UTF-8 (the page chosen by the user) is a question mark,
    // which the database can store.
    if (page == Utf8Page) return QString::fromUtf8(bytes).replace(QChar::ReplacementCharacter, u'?');
    // These pages are converted to Windows-1250 bytes first and share its decoder; any page number
    // not handled here is read as Windows-1250.
    if (page == Iso88592Page || page == Cp852Page)
        return core::decodeWin1250(core::ConvertCodePage(bytes, page, Win1250Page));
    return core::decodeWin1250(bytes);
}

QStringList Mt940FileLines(const QByteArray& bytes, int page) {
    // A negative page asks for detection.
    if (page < 0) page = DetectStatementCodePage(bytes);
    QStringList lines = DecodeStatementText(bytes, page).split(u'\n');
    for (QString& l : lines) {
        // Control bytes (a leading SOH, a closing ETX, the CR of CR LF) and a
        // UTF-8 byte order mark are no text.
        qsizetype w = 0;
        // Compacts the line in place; w never passes r, so no character is overwritten before it
        // is read.
        for (qsizetype r = 0; r < l.size(); ++r)
            if ((l[r].unicode() >= 0x20 && l[r] != QChar::ByteOrderMark) || l[r] == u'\t') l[w++] = l[r];
        l.truncate(w);
    }
    // Only the empty piece behind the final line break goes. Empty lines inside the file stay, so
    // positions in the list still match the file.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Makes one line of each tag and the lines wrapped after it. Blanks at the seam are dropped and
// none is put in: ":86:AB " and " CD" become ":86:ABCD". Positions in the result no longer match
// those of the input.
QStringList JoinWrappedMt940Lines(const QStringList& lines) {
    QStringList out;
    QString gathered;
    for (const QString& line : lines) {
        if (!line.isEmpty() && line.startsWith(u':')) {
            if (!gathered.isEmpty()) out << gathered;
            gathered = line;
        } else {
            // In place: a file of many wrapped lines is joined in linear time.
            while (!gathered.isEmpty() && gathered.back().isSpace())
                gathered.chop(1);
            gathered += line.trimmed();
        }
    }
    if (!gathered.isEmpty()) out << gathered;
    return out;
}

Mt940Reading ReadMt940(const QStringList& lines, int fileType, const Mt940Options& options) {
    Reader r{options};
    for (const QString& line : lines) {
        ++r.lineNo;
        if (fileType == Mt940SecondFile)
            r.type3(line);
        else
            r.type2(line);
    }
    // No line follows to close what is still open. The gathered field comes first, because it
    // completes the open entry with its text; closeEntry() before it would store the entry without
    // a title.
    r.endGathered(fileType == Mt940SecondFile);
    r.closeEntry();
    // An empty result is never silent: without operations or errors this one is added, at the last
    // line, or at 0 for an empty list.
    if (r.result.operations.empty() && r.result.errors.empty())
        r.error(r.lineNo, QStringLiteral("nie odczytano żadnej operacji"));
    return r.result;
}

std::vector<Mt940Operation> ReadMt940Lines(const QStringList& lines, int fileType,
                                           const Mt940Options& options) {
    // Errors and warnings are dropped here; callers that must show them use ReadMt940.
    return ReadMt940(lines, fileType, options).operations;
}

// The comma becomes a point and at most two characters behind it are kept: "1 200,50" is parsed as
// "1200.50". Text that cannot be parsed gives an empty Money, not an error.
core::Money Mt940Amount(const QString& text) {
    const qsizetype comma = text.indexOf(u',');
    QString number = comma < 0 ? text : text.left(comma) + u'.' + text.mid(comma + 1, 2);
    number.remove(u' ');
    const auto m = core::Money::parse(number);
    return m ? *m : core::Money();
}

QString TaxNumberInTitle(const QString& title) {
    const qsizetype i = title.indexOf(QStringLiteral("/IDC/"));
    // Takes up to ten characters behind the mark, fewer when the title ends sooner, without
    // checking that they are digits.
    return i < 0 ? QString() : title.mid(i + 5, 10);
}

namespace {

QString comparableAccount(QString account) {
    account.remove(u' ');
    // Lets an account written with a two-letter prefix (28 characters) equal the same one written
    // as 26 digits.
    if (account.size() == 28 && account[0].isLetter() && account[1].isLetter()) account = account.mid(2);
    return account;
}

} // namespace

// The rules run from weakest to strongest, each overwriting the result before it, so their order
// is their precedence: a title with both "PROW" and "UTARG" ends as "140-00000". An empty answer
// means that no rule applied. The title is changed only by the pay rule.
QString KeywordAccount(QString& title, const QString& name, const QString& account, const QString& taxNumber,
                       const OwnFirm& own) {
    // Taken before the title can be rewritten below, so each rule tests the original wording,
    // whatever its case.
    const QString upper = title.toUpper();
    const auto has = [&](const char* word) { return upper.contains(QString::fromUtf8(word)); };
    QString result;
    if (has("PROW") || has("OPŁATA")) result = QStringLiteral("413-11900");
    if (has("PRZEKSI")) result = QStringLiteral("143-00000");
    const QString mine = comparableAccount(account);
    bool ownAccount = false;
    for (const QString& a : own.accounts)
        if (!mine.isEmpty() && comparableAccount(a) == mine) ownAccount = true;
    // An empty own tax number must not equal an empty one from the line, or each operation without
    // a tax number would count as the firm's own transfer.
    if ((!own.taxNumber.isEmpty() && taxNumber.trimmed() == own.taxNumber) || ownAccount)
        result = QStringLiteral("143-00000");
    if (has("WYNAGRODZ") || has("UMOWA-ZLECENIE")) {
        result = QStringLiteral("234-20000");
        const qsizetype first = name.indexOf(u' ');
        const qsizetype second = first < 0 ? -1 : name.indexOf(u' ', first + 1);
        // The name is cut behind its second blank, which is kept: "A B C" with the title
        // "WYNAGRODZENIE" gives "A B : WYNAGRODZENIE". With fewer than two blanks the whole name
        // is used.
        const QString who = second < 0 ? name : name.left(second + 1);
        title = who + QStringLiteral(": ") + title.left(150);
    }
    if (has("DELEGACJ")) result = QStringLiteral("234-80000");
    if (has("PRZELEW WEW")) result = QStringLiteral("141-00000");
    if (has("UTARG")) result = QStringLiteral("140-00000");
    return result;
}

} // namespace bank::statements
