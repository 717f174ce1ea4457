/*
 * Checks that RTF bytes become the expected QTextDocument and that a document written out reads
 * back the same. The tests compare documents as lists of lines made by describe(), since
 * QTextDocument has no comparison of its own. The first test pins down the content of the fixture
 * file with literal lines. The round trip then needs only to compare its two documents with each
 * other. The last test feeds small byte strings instead, to cover plain text, unclosed groups and
 * an empty document.
 */
#include "platform/rtf/Rtf.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One line per paragraph: its alignment (L, C, R, J), "*" for a bullet, then
// every fragment as text{attributes}.
QStringList describe(const QTextDocument& doc) {
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // Whatever is not centred, right or justified counts as L, so a paragraph with no
        // alignment of its own shows as L too.
        QString line = a & Qt::AlignHCenter   ? QStringLiteral("C")
                       : a & Qt::AlignRight   ? QStringLiteral("R")
                       : a & Qt::AlignJustify ? QStringLiteral("J")
                                              : QStringLiteral("L");
        if (b.textList()) line += u'*';
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QStringList attrs;
            // Weights above Bold also give "b", so heavier faces are not told apart.
            if (f.fontWeight() >= QFont::Bold) attrs << QStringLiteral("b");
            if (f.fontItalic()) attrs << QStringLiteral("i");
            if (f.fontUnderline()) attrs << QStringLiteral("u");
            if (f.fontStrikeOut()) attrs << QStringLiteral("s");
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) attrs << QStringLiteral("^");
            if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) attrs << QStringLiteral("_");
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty()) attrs << QStringLiteral("F:") + families.first();
            // The property is tested first because fontPointSize() gives 0 both for no size and
            // for a size of zero.
            if (f.hasProperty(QTextFormat::FontPointSize))
                attrs << QStringLiteral("S:%1").arg(f.fontPointSize());
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                attrs << QStringLiteral("C:") + f.foreground().color().name();
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                attrs << QStringLiteral("B:") + f.background().color().name();
            line += u'|' + it.fragment().text() + u'{' + attrs.join(u' ') + u'}';
        }
        out << line;
    }
    return out;
}

QByteArray fixture() {
    QFile f(QStringLiteral(ZORV_TEXTPRINT_DATA_DIR "/szablon.rtf"));
    // EXPECT, not ASSERT, because ASSERT can only be used in a function returning void. If the
    // file does not open, the test goes on with an empty array and is already marked as failed.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(Rtf, HandWrittenTemplateLoadsWithPolishLettersAndStyles) {
    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(fixture(), doc));
    const QString t = QStringLiteral("F:Times New Roman S:10");
    // In the third line "{}" is the fragment's own text, two literal braces, and {%1} after it
    // holds the attributes. U+2028 in the last line is a line break inside one paragraph, so it
    // starts no new entry.
    EXPECT_EQ(describe(doc),
              QStringList({
                  QStringLiteral("C|Umowa o współpracę{b F:Arial CE S:14}"),
                  QStringLiteral("L|Zwykły tekst, {%1}|kursywa{i %1}|, {%1}|podkreślenie{u %1}|, {%1}"
                                 "|czerwony{%1 C:#ff0000}| i {%1}|tło{%1 B:#0000ff}|.{%1}")
                      .arg(t),
                  QStringLiteral("R|Znaki: €uro, łódź, Ж i {%1}|skreślone{s %1}|{}{%1}").arg(t),
                  QStringLiteral("L*|punkt ŚŹŻ{%1}").arg(t),
                  QStringLiteral("L*|drugi{%1}").arg(t),
                  QStringLiteral("L|H{%1}|2{_ %1}|O\u2028x{%1}|2{^ %1}").arg(t),
              }));
}

TEST(Rtf, OwnOutputLoadsBackUnchanged) {
    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(fixture(), doc));
    const QByteArray written = rtf::WriteRtf(doc);
    // Letters of the code page as \'xx, others as \uN with a one-character stand-in.
    EXPECT_TRUE(written.contains("\\ansicpg1250"));
    // In Windows-1250 f3 is ó, b3 is ł and ea is ę, which spells "współpracę".
    EXPECT_TRUE(written.contains("wsp\\'f3\\'b3prac\\'ea"));
    // 1046 is 0x416, the Cyrillic Ж, which Windows-1250 does not have.
    EXPECT_TRUE(written.contains("\\u1046?"));
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would pass
    // the comparison.
    EXPECT_TRUE(std::all_of(written.begin(), written.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    QTextDocument again;
    ASSERT_TRUE(rtf::ReadRtf(written, again));
    EXPECT_EQ(describe(again), describe(doc));
    // Comparing the bytes as well catches differences that describe() does not print.
    EXPECT_EQ(rtf::WriteRtf(again), written);
}

TEST(Rtf, EdgesOfTheInput) {
    QTextDocument doc;
    // Text that is no RTF is taken as plain Windows-1250 text.
    EXPECT_TRUE(rtf::ReadRtf(QByteArray("Zwyk\xb3y\r\ntekst"), doc));
    // The byte b3 is ł, and the CR LF pair makes one paragraph break, not two.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Zwykły\ntekst"));
    // Groups that do not close: what was read is kept, the reading says so.
    EXPECT_FALSE(rtf::ReadRtf(QByteArray("{\\rtf1\\ansi {\\b gruby\\par"), doc));
    // The document is the one used above: nothing of its earlier text is left. The closing \par
    // adds no empty paragraph after the word.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("gruby"));
    // An empty document writes and reads back as one empty paragraph.
    QTextDocument empty;
    QTextDocument back;
    EXPECT_TRUE(rtf::ReadRtf(rtf::WriteRtf(empty), back));
    EXPECT_EQ(back.blockCount(), 1);
    EXPECT_TRUE(back.toPlainText().isEmpty());
    // The plain text separates paragraphs with a line feed, so the first piece is the heading
    // without its bold and font.
    EXPECT_EQ(rtf::RtfToPlainText(fixture()).split(u'\n').first(), QStringLiteral("Umowa o współpracę"));
}

} // namespace
