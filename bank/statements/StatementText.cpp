/*
 * Turns bank statement lines into operations and searches their texts for what is needed to settle
 * them. The readers cut a line into fields, convert date, amount and side, and return a LineRead:
 * Skipped by default, Bad with the value that could not be read, or Operation. The Elixir and
 * semicolon readers judge a line by itself, whereas the text layout reader carries values forward
 * and so needs the lines in file order. InvoiceFitsTitle expects a title that has already passed
 * through NormalisedTitle.
 */
#include "bank/statements/StatementText.h"

#include "core/helpers/CodePages.h"
#include "core/params/InstallationProfile.h"

#include <algorithm>

namespace bank::statements {

namespace {

QString fileNameOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString field(const QStringList& fields, int i) {
    // SplitQuotedFields drops an empty tail, so a short line is normal; a missing field reads as
    // empty instead of indexing past the end.
    return i < fields.size() ? fields.at(i) : QString();
}

QString without(QString text, std::initializer_list<QChar> chars) {
    for (QChar c : chars)
        text.remove(c);
    return text;
}

bool isSide(const QString& s) {
    return s == u"111" || s == u"222";
}

LineRead bad(const QString& why) {
    LineRead r;
    r.kind = LineRead::Kind::Bad;
    r.error = why;
    return r;
}

// A date of eight digits YYYYMMDD.
std::optional<QDate> compactDate(const QString& text) {
    if (text.size() != 8) return std::nullopt;
    // toInt accepts a sign, so without this check "2024+1+2" would pass as 2 January 2024.
    for (QChar c : text)
        if (!c.isDigit()) return std::nullopt;
    const QDate d(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

// An amount field as its digits: quotes may enclose it, never stand inside
// it ("1"2"3" is no 123), so only an enclosing pair is taken off.
QString amountField(const QString& raw) {
    QString t = raw.trimmed();
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) return t.mid(1, t.size() - 2);
    return t;
}

} // namespace

QString StatementFileKey(int fileType, const QString& path, bool directBooking) {
    const QString clean = without(path, {u'"'});
    const QString name = fileNameOf(clean);
    switch (fileType) {
    case ElixirFile:
        return directBooking ? name.right(30) : clean.right(12);
    case Mt940File:
        return core::KeysMt940ImportsByPath() ? clean.right(25) : name.right(25);
    case Mt940SecondFile:
        // For wyciag20240131.txt the last 14 characters are ag20240131.txt and the key becomes
        // ag20240131DB.
        return name.right(14).left(10) + QStringLiteral("DB");
    default:
        return fileType > 30 ? name.right(25) : QString();
    }
}

QStringList SplitQuotedFields(const QString& line, QChar separator) {
    QStringList out;
    QString piece;
    bool quoted = false;
    for (QChar c : line) {
        // A quote only toggles the state and is itself kept by the else branch, so 1,"a,b",2 gives
        // the pieces 1, "a,b" and 2. An unclosed quote makes the whole rest of the line one piece.
        if (c == u'"') quoted = !quoted;
        if (c == separator && !quoted) {
            out << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty()) out << piece;
    return out;
}

LineRead ReadElixirLine(const QString& text) {
    // The test on three characters avoids splitting lines of other kinds; the one after the split
    // rejects a longer first field such as 1110.
    if (!isSide(text.left(3))) return {};
    const QStringList f = SplitQuotedFields(text, u',');
    if (!isSide(field(f, 0))) return {};
    LineRead r;
    r.kind = LineRead::Kind::Operation;
    r.line.side = field(f, 0);
    const auto date = compactDate(without(field(f, 1), {u'"'}).trimmed());
    if (!date) return bad(QStringLiteral("data \"%1\"").arg(field(f, 1)));
    r.line.date = *date;
    // The amount in grosze, plain digits only: the side code tells money in
    // from money out, so a sign is no part of it.
    const QString grosze = amountField(field(f, 2)).trimmed();
    const bool digits = !grosze.isEmpty() && std::all_of(grosze.begin(), grosze.end(),
                                                         [](QChar c) { return c >= u'0' && c <= u'9'; });
    const std::optional<core::Decimal> cents = digits ? core::Decimal::parse(grosze) : std::nullopt;
    if (!cents) return bad(QStringLiteral("kwota \"%1\"").arg(field(f, 2)));
    // Digits without a point parse as a whole number of grosze, so 12345 becomes 123.45.
    r.line.amount = core::Money::fromCents(cents->unscaled());
    r.line.account = without(field(f, 5), {u'"', u' '}).right(26);
    r.line.name = without(field(f, 7), {u'"', u'|'});
    r.line.title = without(field(f, 11), {u'"', u'|'});
    return r;
}

LineRead ReadSemicolonLine(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    const QStringList f = SplitQuotedFields(text, u';');
    LineRead r;
    r.kind = LineRead::Kind::Operation;
    const QString dateText = field(f, 1);
    // Only positions count, not the separators: 2024-01-31 and 2024.01.31 both become 20240131,
    // which compactDate then checks.
    const QString compact = dateText.left(4) + dateText.mid(5, 2) + dateText.mid(8, 2);
    const auto date = compactDate(compact);
    if (!date) return bad(QStringLiteral("data \"%1\"").arg(dateText));
    r.line.date = *date;
    QString amountText = without(amountField(field(f, 6)), {u' '});
    amountText.replace(u',', u'.');
    const auto amount = core::Money::parse(amountText);
    if (!amount || amountText.isEmpty()) return bad(QStringLiteral("kwota \"%1\"").arg(field(f, 6)));
    r.line.amount = *amount;
    // Only the exact text MA means money in; a missing or different field 7 gives 222.
    r.line.side = field(f, 7) == u"MA" ? QStringLiteral("111") : QStringLiteral("222");
    r.line.account = without(field(f, 5), {u'\''});
    r.line.name = without(field(f, 9) + u' ' + field(f, 10), {u'\''});
    r.line.title = field(f, 13);
    return r;
}

VatPart SplitPaymentVat(const QString& title) {
    VatPart v;
    const qsizetype at = title.indexOf(QStringLiteral("/VAT/"));
    if (at < 0) return v;
    v.present = true;
    // For /VAT/123,45/IDC/525 the window holds 123,45/IDC/525, the cut leaves 123,45 and 123.45 is
    // parsed. Taking two characters after the comma also drops text that follows when the window
    // holds no /IDC/.
    QString part = title.mid(at + 5, 20);
    const qsizetype idc = part.indexOf(QStringLiteral("/IDC/"));
    if (idc >= 0) part = part.left(idc);
    const qsizetype comma = part.indexOf(u',');
    const QString text = comma < 0 ? part : part.left(comma) + u'.' + part.mid(comma + 1, 2);
    if (!text.isEmpty()) v.amount = core::Money::parse(text);
    return v;
}

int ContractorCodeInTitle(const QString& upperTitle) {
    if (!upperTitle.startsWith(QStringLiteral("KOD "))) return 0;
    // The longer beginning is tested first because it also starts with "KOD ", and position 4
    // would then give DOSTA, without a digit. KOD DOSTAWCY 123 gives 123; KOD 45/A gives 45.
    const QString part =
        upperTitle.startsWith(QStringLiteral("KOD DOSTAWCY")) ? upperTitle.mid(13, 5) : upperTitle.mid(4, 5);
    QString digits;
    for (QChar c : part)
        if (c.isDigit()) digits += c;
    return digits.toInt();
}

QString InvoiceNumberInTitle(const QString& title, const QString& prefix, int shortLength, int longLength) {
    const QString t = without(title, {u' ', u'-', u'/'});
    // The form with K is sought first, since the plain prefix also occurs inside it and would lose
    // the K. It wins even over an earlier plain number: F01/24 KF02/24 gives KF0224.
    const qsizetype k = t.indexOf(u'K' + prefix);
    if (k >= 0) return t.mid(k, longLength);
    const qsizetype p = t.indexOf(prefix);
    if (p >= 0) return t.mid(p, shortLength);
    return {};
}

QString UpperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return out;
}

QString NormalisedTitle(const QString& title) {
    return UpperAscii(without(title, {u' ', u'-', u'/'}));
}

bool InvoiceFitsTitle(const QString& invoiceNumber, const QString& normalisedTitle) {
    const QString n = invoiceNumber.toUpper().trimmed();
    if (n.isEmpty()) return false;
    const QString plain = core::StripPolishLetters(without(n, {u'/', u'-'}));
    QStringList candidates{plain};
    // FV012/2024 is tried as FV0122024, V0122024 and 0122024, as FV also begins with F; a title
    // that omits the letters still fits.
    if (plain.startsWith(u'F')) candidates << plain.mid(1, 11);
    if (plain.startsWith(QStringLiteral("FV"))) candidates << plain.mid(2, 11);
    if (plain.startsWith(QStringLiteral("KF"))) candidates << plain.mid(2, 13);
    // contains finds an empty string in any title, so the empty remainder of a number that is just
    // F must be passed over.
    for (const QString& c : candidates)
        if (!c.isEmpty() && normalisedTitle.contains(c)) return true;
    return false;
}

bool DefinitionFits(int type, const QString& definitionText, const QString& lineText) {
    if (definitionText.isEmpty()) return false;
    // The line is fully upper-cased, so outside the title kind a Polish letter in the definition
    // matches only when written as a capital.
    const QString sought = type == ByTitle ? definitionText.toUpper() : UpperAscii(definitionText);
    return lineText.toUpper().contains(sought);
}

QString MainDefinitionAccount(const QString& konto) {
    // The cut to 20 characters comes first, then the part before the ';' is taken: 201-1;402-2
    // gives 201-1.
    return konto.left(20).section(u';', 0, 0);
}

} // namespace bank::statements

namespace bank::statements {

namespace {

// StrToFloatSafe's reading: blanks removed, a comma taken as the point, 0
// when no number. Rounded to the cent.
core::Money lenientAmount(QString text) {
    text.remove(u' ');
    text.replace(u',', u'.');
    const auto m = core::Money::parse(text);
    return m ? *m : core::Money();
}

QDate dayFirst(const QString& t) {
    return QDate(t.mid(6, 4).toInt(), t.mid(3, 2).toInt(), t.left(2).toInt());
}

QDate yearFirst(const QString& t) {
    return QDate(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
}

} // namespace

std::vector<LineRead> ReadTextLayoutLines(const QStringList& lines) {
    std::vector<LineRead> out;
    StatementLine v; // the values of the operation before
    core::Money signedAmount;
    for (const QString& text : lines) {
        bool fitted = false;
        if (text.startsWith(QStringLiteral("#OPERACJA#"))) {
            // The texts between pairs of quotes after the tag.
            QStringList f;
            const QString rest = text.mid(10);
            // An opening quote without a partner ends the scan; the fields found before it still
            // count.
            for (qsizetype open = rest.indexOf(u'"'); open >= 0;) {
                const qsizetype close = rest.indexOf(u'"', open + 1);
                if (close < 0) break;
                f << rest.mid(open + 1, close - open - 1);
                open = rest.indexOf(u'"', close + 1);
            }
            if (!f.isEmpty()) signedAmount = lenientAmount(f[0]);
            if (f.size() > 1) v.title = f[1];
            if (f.size() > 2) v.name = f[2];
            if (f.size() > 4) v.date = dayFirst(f[4]);
            if (f.size() > 5) v.account = f[5];
            fitted = true;
        }
        // The layouts are tested in turn without else, so a line matching two takes the later
        // one's values. Here a ten-character date and its ';' put the account at 11, and a ';' at
        // 37 or 39 allows it 26 or 28 characters.
        if (text.mid(4, 1) == u"-" && (text.mid(37, 1) == u";" || text.mid(39, 1) == u";")) {
            // Fields count only when a ';' ends them.
            QStringList f = text.split(u';');
            f.removeLast();
            if (!f.isEmpty()) v.date = yearFirst(f[0]);
            if (f.size() > 1) v.account = text.mid(11, text.indexOf(u';', 11) - 11);
            if (f.size() > 2) signedAmount = lenientAmount(f[2]);
            if (f.size() > 3) v.title = f[3];
            if (f.size() > 4) v.name = f[4];
            fitted = true;
        }
        if (text.mid(11, 3) == u"\" \"") {
            v.date = dayFirst(text.mid(1, 10));
            const QStringList f =
                QString(text).replace(QStringLiteral("\" \""), QStringLiteral(";")).split(u';');
            if (f.size() > 5) {
                QString amount = f[5];
                amount.remove(u' ');
                amount.replace(u',', u'.');
                // Parsing is strict here, where the other layouts fall back to zero. A failure
                // ends the read: the entries so far are returned with the Bad one last, and later
                // lines are not looked at.
                const auto m = core::Money::parse(amount);
                if (!m) {
                    LineRead bad;
                    bad.kind = LineRead::Kind::Bad;
                    bad.error = QStringLiteral("kwota \"%1\"").arg(f[5]);
                    out.push_back(bad);
                    return out;
                }
                signedAmount = *m;
            }
            if (f.size() > 6) v.title = f[6];
            if (f.size() > 7) v.name = f[7];
            if (f.size() > 10) v.account = f[10];
            fitted = true;
        }
        if (!fitted) {
            // A skipped entry keeps the result in step with the input, one entry per line.
            out.push_back({});
            continue;
        }
        LineRead r;
        r.kind = LineRead::Kind::Operation;
        r.line = v;
        // Zero counts as money in; -125.00 becomes 222 with the amount 125.00.
        r.line.side = signedAmount < core::Money() ? QStringLiteral("222") : QStringLiteral("111");
        r.line.amount = signedAmount < core::Money() ? -signedAmount : signedAmount;
        out.push_back(r);
    }
    return out;
}

} // namespace bank::statements
