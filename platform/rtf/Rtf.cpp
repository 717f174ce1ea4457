/*
 * Converts RTF to a QTextDocument and back. Reader goes through the bytes once, keeps the
 * formatting in a stack of states that braces push and pop, and collects paragraphs of runs
 * together with the font and colour tables; ReadRtf then replays them into the document through a
 * cursor. WriteRtf builds the body first, because the tables that stand before it in the output
 * are filled while it is written. Both directions use Windows-1250 for \'xx bytes unless a font or
 * code page read from the input says otherwise.
 */
#include "platform/rtf/Rtf.h"

#include "base/types/Win1250.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <cctype>
#include <utility>
#include <vector>

namespace rtf {

namespace {

// Decides what Reader::text does with decoded text: Text adds it to the runs, the two tables read
// it as entries ended by semicolons, Skip drops it.
enum class Dest { Text, Skip, FontTable, ColorTable, Bullet };

struct CharProps {
    bool bold = false, italic = false, underline = false, strike = false;
    int font = -1;      // \fN, -1 = none given
    int halfPoints = 0; // \fsN, 0 = none given
    int fg = 0, bg = 0; // colour table indexes, 0 = automatic
    int valign = 0;     // 1 super, 2 sub
    // Lets text() extend the last run while the formatting stays the same, instead of starting a
    // new one.
    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    bool bullet = false;
};

// What an opening brace saves and the closing brace restores, so formatting or a destination set
// inside a group ends with that group.
struct State {
    Dest dest = Dest::Text;
    CharProps chr;
    ParaProps para;
    int uc = 1;
};

struct Font {
    QString name;
    // -1 means none given; decode then stays with the document's code page.
    int charset = -1;
};

struct Run {
    QString text;
    CharProps props;
};

struct Paragraph {
    ParaProps props;
    std::vector<Run> runs;
    bool empty() const { return runs.empty(); }
};

class Reader {
public:
    explicit Reader(const QByteArray& src) : s_(src) {}
    bool read();
    std::vector<Paragraph> paragraphs;
    QHash<int, Font> fonts;
    QList<QColor> colors; // index 0 = automatic
    // Kept outside State on purpose: \pn stands in a group of its own, and restoring the state at
    // its closing brace would lose the mark before the paragraph ends.
    bool bulletParagraph = false;

private:
    void controlWord(const QByteArray& word, bool hasParam, int param);
    void text(const QString& t);
    void bytes(const QByteArray& b);
    void flushBytes();
    void endParagraph();
    QString decode(const QByteArray& b) const;
    bool skipping(); // consumes one character of a pending \uN skip

    // Held by reference, so the source bytes must outlive the reader.
    const QByteArray& s_;
    qsizetype pos_ = 0;
    std::vector<State> stack_;
    State st_;
    Paragraph cur_;
    // Bytes still to be decoded. They depend on the current font and destination, so they are
    // flushed before a control word or a brace changes either.
    QByteArray pendingBytes_;
    int skip_ = 0;
    int codePage_ = 1250;
    int deff_ = -1;
    // Font table entry being read.
    int fontNo_ = -1;
    Font font_;
    // Colour table entry being read.
    int red_ = -1, green_ = -1, blue_ = -1;
};

// The charset of the current font goes before the document's code page: 238 selects 1250, 0
// selects 1252, and others leave codePage_ as it is. Any page but 1250 is decoded through
// fromLatin1.
QString Reader::decode(const QByteArray& b) const {
    int cp = codePage_;
    if (st_.chr.font >= 0 && fonts.contains(st_.chr.font)) {
        const int cs = fonts.value(st_.chr.font).charset;
        if (cs == 238)
            cp = 1250;
        else if (cs == 0)
            cp = 1252;
    }
    return cp == 1250 ? core::decodeWin1250(b) : QString::fromLatin1(b);
}

bool Reader::skipping() {
    if (skip_ <= 0) return false;
    --skip_;
    return true;
}

void Reader::flushBytes() {
    if (pendingBytes_.isEmpty()) return;
    const QByteArray b = std::exchange(pendingBytes_, {});
    text(decode(b));
}

void Reader::bytes(const QByteArray& b) {
    for (char c : b) {
        if (skipping()) continue;
        pendingBytes_.append(c);
    }
}

void Reader::text(const QString& t) {
    if (t.isEmpty()) return;
    switch (st_.dest) {
    case Dest::Text:
        if (!cur_.runs.empty() && cur_.runs.back().props == st_.chr)
            cur_.runs.back().text += t;
        else
            cur_.runs.push_back({t, st_.chr});
        break;
    case Dest::FontTable:
        for (QChar c : t) {
            // The name may arrive in several pieces and is complete at the semicolon. An entry
            // with no \fN before it is not stored, but its name is cleared all the same.
            if (c == u';') {
                if (fontNo_ >= 0) fonts.insert(fontNo_, {font_.name.trimmed(), font_.charset});
                font_ = {};
            } else {
                font_.name += c;
            }
        }
        break;
    case Dest::ColorTable:
        for (QChar c : t) {
            // Only the semicolons matter; the components came as control words. An entry without
            // components is stored as an invalid colour: ";\red255\green0\blue0;" gives an
            // automatic entry 0 and red as entry 1.
            if (c != u';') continue;
            colors.append(red_ < 0 && green_ < 0 && blue_ < 0
                              ? QColor()
                              : QColor(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0)));
            red_ = green_ = blue_ = -1;
        }
        break;
    default:
        break;
    }
}

// Takes the paragraph format as it stands at the end, so an alignment word given midway applies to
// the whole paragraph.
void Reader::endParagraph() {
    cur_.props = st_.para;
    cur_.props.bullet = bulletParagraph;
    paragraphs.push_back(std::move(cur_));
    cur_ = {};
}

// Carries out one control word. The order of the chain matters: \f and the colour components are
// tested against their table first, so the later \f, which picks the font of the text, is reached
// only outside the font table.
void Reader::controlWord(const QByteArray& w, bool hasParam, int param) {
    // Any control word ends a run of \'xx bytes.
    flushBytes();
    if (w == "u") {
        if (!hasParam) return;
        // Codes above 32767 are written as negative numbers: -3913 + 65536 = 61623, which is
        // U+F0B7.
        const char16_t c = static_cast<char16_t>(param < 0 ? param + 65536 : param);
        text(QString(QChar(c)));
        skip_ = st_.uc;
        return;
    }
    // A control word in the fallback counts as one character and is not carried out.
    if (skipping()) return;
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;
    // Destinations.
    if (w == "fonttbl")
        st_.dest = Dest::FontTable;
    else if (w == "colortbl")
        st_.dest = Dest::ColorTable;
    else if (w == "pn") {
        st_.dest = Dest::Skip;
        // The group only describes the bullet, so its text is dropped and the mark alone is kept
        // for endParagraph.
        bulletParagraph = true;
    } else if (w == "pntext" || w == "stylesheet" || w == "info" || w == "pict" || w == "object" ||
               w == "header" || w == "footer" || w == "headerl" || w == "headerr" || w == "footerl" ||
               w == "footerr" || w == "listtable" || w == "listoverridetable" || w == "rsidtbl" ||
               w == "generator" || w == "xmlnstbl" || w == "filetbl" || w == "revtbl")
        st_.dest = Dest::Skip;
    // Document.
    else if (w == "ansicpg")
        codePage_ = param;
    else if (w == "deff")
        deff_ = param;
    else if (w == "uc")
        st_.uc = std::max(param, 0);
    // Font and colour tables.
    else if (st_.dest == Dest::FontTable && w == "f")
        fontNo_ = param;
    else if (st_.dest == Dest::FontTable && w == "fcharset")
        font_.charset = param;
    else if (st_.dest == Dest::ColorTable && w == "red")
        red_ = param;
    else if (st_.dest == Dest::ColorTable && w == "green")
        green_ = param;
    else if (st_.dest == Dest::ColorTable && w == "blue")
        blue_ = param;
    // Paragraphs.
    else if (w == "par") {
        // A \par inside a skipped group or a table must not end a paragraph of the body.
        if (st_.dest == Dest::Text) endParagraph();
    } else if (w == "pard") {
        st_.para = {};
        // Cleared here and not at \par, so the paragraphs up to the next \pard stay list items.
        bulletParagraph = false;
    } else if (w == "ql")
        st_.para.align = Qt::AlignLeft;
    else if (w == "qc")
        st_.para.align = Qt::AlignHCenter;
    else if (w == "qr")
        st_.para.align = Qt::AlignRight;
    else if (w == "qj")
        st_.para.align = Qt::AlignJustify;
    else if (w == "line")
        text(QString(QChar::LineSeparator));
    else if (w == "tab")
        text(QStringLiteral("\t"));
    else if (w == "emdash")
        text(QString(QChar(0x2014)));
    else if (w == "endash")
        text(QString(QChar(0x2013)));
    else if (w == "bullet")
        text(QString(QChar(0x2022)));
    else if (w == "lquote")
        text(QString(QChar(0x2018)));
    else if (w == "rquote")
        text(QString(QChar(0x2019)));
    else if (w == "ldblquote")
        text(QString(QChar(0x201C)));
    else if (w == "rdblquote")
        text(QString(QChar(0x201D)));
    // Characters.
    else if (w == "plain")
        st_.chr = {};
    else if (w == "b")
        st_.chr.bold = on;
    else if (w == "i")
        st_.chr.italic = on;
    else if (w == "ul")
        st_.chr.underline = on;
    else if (w == "ulnone")
        st_.chr.underline = false;
    else if (w == "strike")
        st_.chr.strike = on;
    else if (w == "f")
        st_.chr.font = param;
    else if (w == "fs")
        st_.chr.halfPoints = std::max(param, 0);
    else if (w == "cf")
        st_.chr.fg = param;
    else if (w == "cb" || w == "highlight" || w == "chcbpat")
        st_.chr.bg = param;
    else if (w == "super")
        st_.chr.valign = 1;
    else if (w == "sub")
        st_.chr.valign = 2;
    else if (w == "nosupersub")
        st_.chr.valign = 0;
}

// Returns true when the braces balance. Reading stops at the brace that closes the outermost
// group, and whatever follows is ignored. Input cut off midway gives false, but the paragraphs
// read so far are kept.
bool Reader::read() {
    const qsizetype n = s_.size();
    bool ignorableNext = false;
    while (pos_ < n) {
        const char c = s_[pos_];
        if (c == '{') {
            flushBytes();
            stack_.push_back(st_);
            ++pos_;
        } else if (c == '}') {
            // Flushed before the state is restored, since these bytes belong to the closing group
            // with its font and destination.
            flushBytes();
            if (stack_.empty()) return false;
            st_ = stack_.back();
            stack_.pop_back();
            ++pos_;
            if (stack_.empty()) break;
        } else if (c == '\\') {
            ++pos_;
            if (pos_ >= n) break;
            const char d = s_[pos_];
            if (d == '\'') {
                bool ok = false;
                // pos_ is on the apostrophe, so the two hex digits start one further on, and a
                // step of 3 passes them all. \'b3 gives the byte 0xB3, the letter "ł" in
                // Windows-1250. Digits that do not parse add nothing.
                const int v = s_.mid(pos_ + 1, 2).toInt(&ok, 16);
                pos_ += 3;
                if (ok) bytes(QByteArray(1, static_cast<char>(v)));
            } else if (d == '*') {
                ++pos_;
                // Remembered until the next control word, which decides whether the group is read
                // or skipped.
                ignorableNext = true;
            } else if (std::isalpha(static_cast<unsigned char>(d))) {
                const qsizetype start = pos_;
                while (pos_ < n && std::isalpha(static_cast<unsigned char>(s_[pos_])))
                    ++pos_;
                const QByteArray word = s_.mid(start, pos_ - start);
                bool hasParam = false;
                int param = 0;
                const qsizetype pstart = pos_;
                if (pos_ < n && (s_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(s_[pos_])))) {
                    ++pos_;
                    while (pos_ < n && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                        ++pos_;
                    // toInt also sets hasParam: a lone minus or a number too large for an int
                    // leaves it false and param 0.
                    param = s_.mid(pstart, pos_ - pstart).toInt(&hasParam);
                }
                // One blank after a control word only ends it; a second one is text.
                if (pos_ < n && s_[pos_] == ' ') ++pos_;
                // These three destinations are handled even when marked with \*. Any other marked
                // word turns the rest of its group to Skip, until the closing brace restores the
                // old destination.
                const bool known = word == "pn" || word == "fonttbl" || word == "colortbl";
                if (ignorableNext && !known) {
                    flushBytes();
                    st_.dest = Dest::Skip;
                } else {
                    controlWord(word, hasParam, param);
                }
                ignorableNext = false;
            } else {
                // Control symbols: escaped characters and the few with a meaning.
                ++pos_;
                if (d == '\\' || d == '{' || d == '}')
                    bytes(QByteArray(1, d));
                else if (d == '~')
                    text(QString(QChar(0x00A0)));
                else if (d == '-') {
                } else if (d == '_')
                    text(QString(QChar(0x2011)));
                else if (d == '\n' || d == '\r')
                    controlWord("par", false, 0);
            }
        } else if (c == '\r' || c == '\n') {
            // Line breaks in the source are only layout; paragraphs end at \par.
            ++pos_;
        } else {
            const qsizetype start = pos_;
            while (pos_ < n && s_[pos_] != '{' && s_[pos_] != '}' && s_[pos_] != '\\' && s_[pos_] != '\r' &&
                   s_[pos_] != '\n')
                ++pos_;
            bytes(s_.mid(start, pos_ - start));
        }
    }
    flushBytes();
    // The last paragraph may come without a \par. An empty rest is not stored, so a final \par
    // does not leave a blank paragraph behind.
    if (!cur_.empty()) endParagraph();
    return stack_.empty();
}

// Sets only what the RTF gave, so that everything else follows the document's defaults.
QTextCharFormat charFormat(const CharProps& p, const Reader& r) {
    QTextCharFormat f;
    if (p.bold) f.setFontWeight(QFont::Bold);
    if (p.italic) f.setFontItalic(true);
    if (p.underline) f.setFontUnderline(true);
    if (p.strike) f.setFontStrikeOut(true);
    if (p.font >= 0 && r.fonts.contains(p.font) && !r.fonts.value(p.font).name.isEmpty())
        f.setFontFamilies(QStringList{r.fonts.value(p.font).name});
    // \fs counts half points: \fs21 is 10.5 points.
    if (p.halfPoints > 0) f.setFontPointSize(p.halfPoints / 2.0);
    // Index 0, an index beyond the table and an automatic entry all leave the colour unset.
    if (p.fg > 0 && p.fg < r.colors.size() && r.colors[p.fg].isValid()) f.setForeground(r.colors[p.fg]);
    if (p.bg > 0 && p.bg < r.colors.size() && r.colors[p.bg].isValid()) f.setBackground(r.colors[p.bg]);
    if (p.valign == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (p.valign == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
}

// ---- writing ----

void appendEscaped(QByteArray& out, const QString& text) {
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == QChar::LineSeparator || c == u'\n') {
            // Qt keeps a break inside a block as LineSeparator; controlWord turns \line back into
            // the same character.
            out += "\\line ";
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
        } else {
            bool ok = false;
            const QByteArray b = core::encodeWin1250(QString(ch), '?', &ok);
            if (ok && c >= 0x80) {
                out +=
                    "\\'" + QByteArray::number(static_cast<unsigned char>(b[0]), 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(static_cast<qint16>(c)) + '?';
            }
        }
    }
}

QByteArray colorTableEntry(const QColor& c) {
    return "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
           QByteArray::number(c.blue()) + ';';
}

} // namespace

// Input without an RTF header is taken as plain Windows-1250 text and counts as success. With
// unbalanced braces the result is false, yet the document holds what could be read.
bool ReadRtf(const QByteArray& text, QTextDocument& doc) {
    doc.clear();
    if (!text.trimmed().startsWith("{\\rtf")) {
        doc.setPlainText(core::decodeWin1250(text));
        return true;
    }
    Reader r(text);
    const bool balanced = r.read();
    QTextCursor cur(&doc);
    QTextList* list = nullptr;
    bool first = true;
    for (const Paragraph& p : r.paragraphs) {
        QTextBlockFormat bf;
        bf.setAlignment(p.props.align);
        // A cleared document already has one block. The first paragraph formats that one and later
        // ones insert their own, so no blank block comes first.
        if (first)
            cur.setBlockFormat(bf);
        else
            cur.insertBlock(bf);
        first = false;
        // Neighbouring bullet paragraphs join one list; a plain paragraph ends it, and the next
        // bullet starts a new one.
        if (p.props.bullet) {
            if (list)
                list->add(cur.block());
            else
                list = cur.createList(QTextListFormat::ListDisc);
        } else {
            list = nullptr;
        }
        for (const Run& run : p.runs)
            cur.insertText(run.text, charFormat(run.props, r));
    }
    // Filling the document marks it as modified, though loading is not an edit.
    doc.setModified(false);
    return balanced;
}

QByteArray WriteRtf(const QTextDocument& doc) {
    QStringList fonts;
    QList<QColor> colors;
    // Gives each colour a number at its first use. Numbers start at 1 because entry 0 of the table
    // is the automatic colour; after the append, size() is already the new number.
    auto colorIndex = [&](const QColor& c) {
        const qsizetype i = colors.indexOf(c);
        if (i >= 0) return static_cast<int>(i) + 1;
        colors.append(c);
        return static_cast<int>(colors.size());
    };
    QByteArray body;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // \pard resets the paragraph, so that alignment and bullet do not carry over from the one
        // before.
        body += "\\pard";
        const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            body += "\\qc";
        else if (a & Qt::AlignRight)
            body += "\\qr";
        else if (a & Qt::AlignJustify)
            body += "\\qj";
        else
            body += "\\ql";
        // A blank ends the control word; after a group it would be text.
        if (block.textList())
            body += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}";
        else
            body += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat f = frag.charFormat();
            QByteArray props;
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty() && !families.first().isEmpty()) {
                // Fonts are numbered from 0 in order of first use, the same order in which the
                // font table is written below.
                qsizetype fi = fonts.indexOf(families.first());
                if (fi < 0) {
                    fonts.append(families.first());
                    fi = fonts.size() - 1;
                }
                props += "\\f" + QByteArray::number(fi);
            }
            if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
                props += "\\fs" + QByteArray::number(qRound(f.fontPointSize() * 2));
            if (f.fontWeight() >= QFont::Bold) props += "\\b";
            if (f.fontItalic()) props += "\\i";
            if (f.fontUnderline()) props += "\\ul";
            if (f.fontStrikeOut()) props += "\\strike";
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) props += "\\super";
            if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) props += "\\sub";
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                props += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
            if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
                props += "\\highlight" + QByteArray::number(colorIndex(f.background().color()));
            // A group for each fragment ends its formatting at the closing brace, so nothing has
            // to be switched off.
            body += '{';
            // The blank ends the last control word; without any it would be read as text.
            if (!props.isEmpty()) body += props + ' ';
            appendEscaped(body, frag.text());
            body += '}';
        }
        body += "\\par\r\n";
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1";
    out += "{\\fonttbl";
    // The header names font 0 as the default, so the table needs an entry even when no fragment
    // has a family.
    if (fonts.isEmpty()) fonts.append(QStringLiteral("Arial"));
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        // Charset 238 makes decode choose Windows-1250, the page appendEscaped writes with.
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset238 ";
        appendEscaped(out, fonts[i]);
        out += ";}";
    }
    out += "}\r\n";
    if (!colors.isEmpty()) {
        // The lone semicolon is entry 0, the automatic colour that colorIndex leaves free.
        out += "{\\colortbl ;";
        for (const QColor& c : colors)
            out += colorTableEntry(c);
        out += "}\r\n";
    }
    return out + body + "}\r\n";
}

QString RtfToPlainText(const QByteArray& text) {
    QTextDocument doc;
    // The result is ignored, so damaged RTF yields the text read up to the damage.
    ReadRtf(text, doc);
    return doc.toPlainText();
}

} // namespace rtf
