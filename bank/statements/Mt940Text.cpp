#include "bank/statements/Mt940Text.h"

#include "base/types/Win1250.h"

namespace bank::statements {

namespace {

// Text from a 1-based position, as the files' layouts count.
QString at(const QString& s, int position, int length = -1) {
    return s.mid(position - 1, length);
}

// The text between two marks (from the first occurrence of each), empty
// when either is missing or they stand in the wrong order.
QString between(const QString& s, const QString& from, const QString& to) {
    const qsizetype a = s.indexOf(from);
    if (a < 0) return {};
    const qsizetype start = a + from.size();
    const qsizetype b = s.indexOf(to, start);
    if (b < 0) return {};
    return s.mid(start, b - start);
}

// The text from a 0-based index up to the next "//" (to the end without one).
QString upToDoubleSlash(const QString& s, qsizetype start) {
    const qsizetype end = s.indexOf(QStringLiteral("//"), start);
    return end < 0 ? s.mid(start) : s.mid(start, end - start);
}

QDate yymmdd(const QString& text) {
    return QDate::fromString(QStringLiteral("20") + text, QStringLiteral("yyyyMMdd"));
}

bool isTwoDigits(const QString& s) {
    return s.size() == 2 && s[0].isDigit() && s[1].isDigit();
}

// "Treść" as ISO 8859-2 bytes, read as the file's Windows-1250 text.
const QString& isoTresc() {
    static const QString t = core::decodeWin1250(QByteArray("\x54\x72\x65\xB6\xE6"));
    return t;
}

// The state carried from line to line.
struct Reader {
    const Mt940Options& options;
    std::vector<Mt940Operation> out;
    QString title, name, account, side;
    core::Money amount;
    QDate date;
    bool toAccount = false;
    bool complete = false;

    void finish() {
        if (!complete) return;
        Mt940Operation op;
        op.line.side = side;
        op.line.date = date;
        op.line.amount = amount;
        op.line.account = account;
        op.line.name = name;
        op.line.title = title;
        op.toAccount = toAccount;
        out.push_back(op);
        title.clear();
        name.clear();
        side.clear();
        amount = core::Money();
        toAccount = false;
        complete = false;
    }

    // A sub-field line of type 2; false when the line is none.
    bool subField(const QString& line) {
        if (line.size() < 3) return false;
        const QChar mark = line[0];
        if (mark != u'<' && mark != u'^' && mark != u'~') return false;
        const QString code = line.mid(1, 2);
        if (!isTwoDigits(code)) return false;
        const int n = code.toInt();
        const QString rest = line.mid(3);
        if (n >= 20 && n <= 26) {
            if (mark != u'~' || rest.size() > 1) title += rest;
        } else if (mark == u'<' && n >= 27 && n <= 29) {
            name += rest;
        } else if (mark == u'^' && n == 30) {
            const qsizetype a = line.indexOf(QStringLiteral("^38"));
            if (a >= 0) account = line.mid(a + 3);
        } else if (mark != u'<' && (n == 32 || n == 33)) {
            name += rest;
            if (mark == u'^') complete = true;
        } else if (n == 38) {
            account = rest;
        } else if (n == 63 && mark != u'^') {
            account = QString(rest).remove(u' ').right(26);
            complete = true;
        }
        return true;
    }

    void line61(const QString& line) {
        date = yymmdd(at(line, 5, 6));
        if (options.fixedPositionAmounts) {
            amount = Mt940Amount(at(line, 16, 15));
            side = at(line, 15, 1) == u"C" ? QStringLiteral("111") : QStringLiteral("222");
        } else {
            const qsizetype n = line.indexOf(u'N');
            amount = Mt940Amount(n < 0 ? QString() : line.mid(n + 1, 15));
            side = line.contains(QStringLiteral("CN")) ? QStringLiteral("111") : QStringLiteral("222");
        }
        if (options.dashTerminated)
            side = at(line, 15, 1) == u"C" ? QStringLiteral("111") : QStringLiteral("222");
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

    void line86(const QString& line) {
        if (!line.contains(QStringLiteral(":86:/TYPE/"))) {
            if (side.isEmpty()) {
                const QString code = at(line, 5, 3);
                side = code == u"010" || code == u"020" ? QStringLiteral("111") : QStringLiteral("222");
            }
            if (line.contains(QStringLiteral(">20"))) {
                const qsizetype t = line.indexOf(QStringLiteral(">31"));
                title = t < 7 ? QString() : line.mid(7, t - 7);
                account = between(line, QStringLiteral(">31"), QStringLiteral(">32"));
                const qsizetype n = line.indexOf(QStringLiteral(">32"));
                name = n < 0 ? QString() : line.mid(n + 3, 200);
                complete = true;
            }
        } else if (!line.contains(QStringLiteral("/ACC/"))) {
            title = upToDoubleSlash(line, line.indexOf(QStringLiteral("/TYPE/")) + 10);
            account.clear();
            toAccount = !line.contains(QStringLiteral("/051/")) && !line.contains(QStringLiteral("/052/"));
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
            if (line.contains(QStringLiteral("/ORDP/")))
                name = between(line, QStringLiteral("/ORDP/"), QStringLiteral("/ACC/")).trimmed();
            complete = true;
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

    void type2(const QString& line) {
        if (!subField(line)) {
            const QString tag = line.left(3);
            if (tag == u":61") line61(line);
            if (options.dashTerminated) {
                if (line == u"-") complete = true;
                if (tag == u":62") balance(line, 16, 6);
                if (tag == u":64") balance(line, 15, 5);
            } else if (tag == u":86") {
                line86(line);
            }
        }
        // A tax transfer, whatever the line.
        if (line.contains(QStringLiteral("/TI/"))) {
            account.clear();
            const qsizetype o = line.indexOf(QStringLiteral("/OKR/"));
            if (o >= 0) title = line.mid(o + 5, 30).remove(QStringLiteral("^21"));
            toAccount = true;
        }
        finish();
    }

    void type3(const QString& line) {
        const QString tag = line.left(4);
        if (tag == u":61:") {
            date = yymmdd(at(line, 5, 6));
            side = at(line, 11, 1) == u"C" ? QStringLiteral("111") : QStringLiteral("222");
            amount = Mt940Amount(at(line, 12, 15));
        } else if (tag == u":86:") {
            const QString text = at(line, 5, 800);
            const qsizetype a = text.indexOf(QStringLiteral("Adresat"));
            if (a >= 0) {
                account = text.mid(a + 8, 26);
                name = text.mid(a + 35, 500);
                const qsizetype t = name.indexOf(isoTresc());
                if (t >= 0) {
                    title = name.mid(t + 5, 200);
                    name = name.left(t);
                }
            }
            if (title.isEmpty()) title = text;
            complete = true;
        }
        finish();
    }
};

} // namespace

QStringList Mt940FileLines(const QByteArray& bytes) {
    QStringList lines = core::decodeWin1250(bytes).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList JoinWrappedMt940Lines(const QStringList& lines) {
    QStringList out;
    QString gathered;
    for (const QString& line : lines) {
        if (!line.isEmpty() && line.startsWith(u':')) {
            if (!gathered.isEmpty()) out << gathered;
            gathered = line;
        } else {
            gathered = gathered.trimmed() + line.trimmed();
        }
    }
    if (!gathered.isEmpty()) out << gathered;
    return out;
}

std::vector<Mt940Operation> ReadMt940Lines(const QStringList& lines, int fileType,
                                           const Mt940Options& options) {
    Reader r{options, {}, {}, {}, {}, {}, {}, {}, false, false};
    for (const QString& line : lines) {
        if (fileType == Mt940SecondFile)
            r.type3(line);
        else
            r.type2(line);
    }
    return r.out;
}

core::Money Mt940Amount(const QString& text) {
    const qsizetype comma = text.indexOf(u',');
    QString number = comma < 0 ? text : text.left(comma) + u'.' + text.mid(comma + 1, 2);
    number.remove(u' ');
    const auto m = core::Money::parse(number);
    return m ? *m : core::Money();
}

QString TaxNumberInTitle(const QString& title) {
    const qsizetype i = title.indexOf(QStringLiteral("/IDC/"));
    return i < 0 ? QString() : title.mid(i + 5, 10);
}

namespace {

QString comparableAccount(QString account) {
    account.remove(u' ');
    if (account.size() == 28 && account[0].isLetter() && account[1].isLetter()) account = account.mid(2);
    return account;
}

} // namespace

QString KeywordAccount(QString& title, const QString& name, const QString& account, const QString& taxNumber,
                       const OwnFirm& own) {
    const QString upper = title.toUpper();
    const auto has = [&](const char* word) { return upper.contains(QString::fromUtf8(word)); };
    QString result;
    if (has("PROW") || has("OPŁATA")) result = QStringLiteral("413-11900");
    if (has("PRZEKSI")) result = QStringLiteral("143-00000");
    const QString mine = comparableAccount(account);
    bool ownAccount = false;
    for (const QString& a : own.accounts)
        if (!mine.isEmpty() && comparableAccount(a) == mine) ownAccount = true;
    if ((!own.taxNumber.isEmpty() && taxNumber.trimmed() == own.taxNumber) || ownAccount)
        result = QStringLiteral("143-00000");
    if (has("WYNAGRODZ") || has("UMOWA-ZLECENIE")) {
        result = QStringLiteral("234-20000");
        const qsizetype first = name.indexOf(u' ');
        const qsizetype second = first < 0 ? -1 : name.indexOf(u' ', first + 1);
        const QString who = second < 0 ? name : name.left(second + 1);
        title = who + QStringLiteral(": ") + title.left(150);
    }
    if (has("DELEGACJ")) result = QStringLiteral("234-80000");
    if (has("PRZELEW WEW")) result = QStringLiteral("141-00000");
    if (has("UTARG")) result = QStringLiteral("140-00000");
    return result;
}

} // namespace bank::statements
