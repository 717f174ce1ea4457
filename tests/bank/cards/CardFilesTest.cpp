// The file side of card settlements: keys, the processed mark and its
// rename, the copy without zero bytes, amounts and card numbers.

#include "bank/cards/CardFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace banktest {
namespace {

using namespace bank::cards;

// ASSERT_TRUE returns from this helper only, so after a failed open the calling test goes on. The
// file is closed and its bytes flushed when f goes out of scope, before the caller looks at it.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that can't be opened reads as "<missing>", which keeps it apart from a file that exists
// but is empty.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(CardFiles, KeysNameOneReadOfAFile) {
    struct Case {
        FileKind kind;
        const char* path;
        const char* key;
    };
    // MT940 keys take the last 14 characters of the base name: ROZLICZENIE_20260310 gives
    // ZENIE_20260310, then _26_MT. Text keys take the last 27 characters of the whole path,
    // extension included, so the folder can show in them. XML keys use the base name. A marked
    // extension such as MT94X or xmx gives the same key form, so a processed file can be read
    // again under its old key.
    const Case cases[] = {
        {FileKind::Mt940, "/dane/karty/ROZLICZENIE_20260310.MT940", "ZENIE_20260310_26_MT"},
        {FileKind::Mt940, "/dane/karty/k1.MT94X", "k1_26_MT"},
        {FileKind::Text, "/dane/karty/polcard/rozliczenie_marzec.txt", "card/rozliczenie_marzec.txt_26"},
        {FileKind::Text, "C:/a.csv", "C:/a.csv_26"},
        {FileKind::Xml, "/dane/karty/rozliczenie.xml", "rozliczenie_26"},
        {FileKind::Xml, "/dane/karty/rozliczenie.xmx", "rozliczenie_26"},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        const QString key = c.kind == FileKind::Mt940  ? Mt940FileKey(path, QStringLiteral("26"))
                            : c.kind == FileKind::Text ? TextFileKey(path, QStringLiteral("26"))
                                                       : XmlFileKey(path, QStringLiteral("26"));
        EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.path;
        // The longest text key just fits: 27 characters of path and the three of "_26" make 30.
        EXPECT_LE(key.size(), 30) << "the key column holds 30 characters";
    }
}

TEST(CardFiles, ProcessedFilesEndInX) {
    struct Case {
        FileKind kind;
        const char* path;
        const char* marked;
    };
    // Text files get a capital X for their last letter and keep the case of the rest, while an XML
    // extension becomes a lower-case xmx. A name that is already marked comes back unchanged in
    // either case.
    const Case cases[] = {
        {FileKind::Mt940, "/d/a.MT940", "/d/a.MT94X"}, {FileKind::Mt940, "/d/a.mt94x", "/d/a.mt94x"},
        {FileKind::Text, "/d/a.txt", "/d/a.txX"},      {FileKind::Text, "/d/a.CSV", "/d/a.CSX"},
        {FileKind::Text, "/d/a.csx", "/d/a.csx"},      {FileKind::Xml, "/d/a.XML", "/d/a.xmx"},
        {FileKind::Xml, "/d/a.XMX", "/d/a.XMX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessedName(QString::fromUtf8(c.path), c.kind), QString::fromUtf8(c.marked)) << c.path;
}

TEST(CardFiles, MarkingKeepsAFileOfTheMarkedName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.csv"));
    write(path, "new");
    write(dir.filePath(QStringLiteral("r.csX")), "earlier");
    write(dir.filePath(QStringLiteral("r_1.csX")), "earlier 2");
    // Both r.csX and r_1.csX are taken, so the counter goes on to r_2.csX. The reads below prove
    // that neither earlier file was overwritten.
    EXPECT_EQ(MarkProcessed(path, FileKind::Text), dir.filePath(QStringLiteral("r_2.csX")));
    EXPECT_EQ(read(dir.filePath(QStringLiteral("r.csX"))), QByteArray("earlier"));
    EXPECT_EQ(read(dir.filePath(QStringLiteral("r_1.csX"))), QByteArray("earlier 2"));
    EXPECT_EQ(read(dir.filePath(QStringLiteral("r_2.csX"))), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(path));

    // A marked file stays where it is.
    const QString marked = dir.filePath(QStringLiteral("r.csX"));
    EXPECT_EQ(MarkProcessed(marked, FileKind::Text), marked);
    EXPECT_EQ(read(marked), QByteArray("earlier"));
}

TEST(CardFiles, StripControlBytesTurnsUtf16IntoOneByteText) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("u.txt"));
    QByteArray utf16("\xFF\xFE", 2);
    // A zero byte after each ASCII character gives little-endian UTF-16, matching the byte order
    // mark FF FE above.
    for (char c : QByteArray("TR,1\r\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    // The length is passed so that the bytes are taken as they stand. Of these three only 01 is
    // dropped; 80 and 7F stay, as do the byte order mark and the line end.
    utf16 += QByteArray("\x01\x80\x7F", 3);
    write(source, utf16);
    ASSERT_TRUE(StripControlBytes(source, source + QStringLiteral("x")));
    EXPECT_EQ(read(source + QStringLiteral("x")), QByteArray("\xFF\xFETR,1\r\n\x80\x7F"));

    // A folder where the copy should be: refused, the folder untouched.
    QDir(dir.path()).mkdir(QStringLiteral("v.txtx"));
    write(dir.filePath(QStringLiteral("v.txt")), "abc");
    QString error;
    EXPECT_FALSE(StripControlBytes(dir.filePath(QStringLiteral("v.txt")),
                                   dir.filePath(QStringLiteral("v.txtx")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("v.txtx"))).isDir());
}

TEST(CardFiles, AmountsReadLeniently) {
    // A comma counts as the decimal sign and spaces are ignored, so " 1 234,5 " is 1234.5. Text
    // with both a comma and a point is not taken for grouped thousands: it gives 0, like text that
    // is no number.
    const std::pair<const char*, const char*> cases[] = {
        {"125,30", "125.30"},
        {" 1 234,5 ", "1234.5"},
        {"12.50", "12.50"},
        {"-0,40", "-0.40"},
        {"1,234.56", "0"},
        {"abc", "0"},
        {"", "0"},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LenientAmount(QString::fromUtf8(text)), *core::Decimal::parse(QString::fromUtf8(value)))
            << text;
}

TEST(CardFiles, CardNumbersKeepTheirLastFourDigits) {
    EXPECT_EQ(MaskCardNumber(QStringLiteral("4111111111111111")), QStringLiteral("************1111"));
    // The spaces are trimmed before the last four are counted, so a four-digit number has nothing
    // left to hide.
    EXPECT_EQ(MaskCardNumber(QStringLiteral(" 1234 ")), QStringLiteral("1234"));
    EXPECT_EQ(MaskCardNumber(QString()), QString());
}

} // namespace
} // namespace banktest
