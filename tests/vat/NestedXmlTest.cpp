// Both readers of outside XML (the JPK audit file and the KSeF invoice)
// refuse a file nested deeper than they go, with a message, instead of
// running out of stack; a file at the limit still reads.
#include "base/types/DateText.h"
#include "vat/jpk/JpkFile.h"
#include "vat/ksef/KsefExchange.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// levels elements, each inside the one before, the outermost named root.
QByteArray nestedXml(const QByteArray& root, int levels) {
    QByteArray xml = "<?xml version=\"1.0\"?><" + root + ">";
    for (int i = 1; i < levels; ++i)
        xml += "<a>";
    for (int i = 1; i < levels; ++i)
        xml += "</a>";
    return xml + "</" + root + ">";
}

// The refusal's text, empty when the file was read.
QString jpkRefusal(const QByteArray& xml) {
    return vat::jpk::ReadJpk(xml).parseError;
}
QString ksefRefusal(const QByteArray& xml) {
    try {
        vat::ksef::ParseKsefXml(xml);
    } catch (const core::ConversionError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST(NestedXml, DeeperThanTheLimitIsRefusedWithAMessage) {
    const QString tooDeep = QStringLiteral("Plik XML jest zagnieżdżony głębiej niż 200 poziomów");
    struct Reader {
        const char* name;
        QByteArray root;
        std::function<QString(const QByteArray&)> refusal;
    };
    const Reader readers[] = {{"JPK", "JPK", jpkRefusal}, {"KSeF", "Faktura", ksefRefusal}};
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.refusal(nestedXml(r.root, 200)), QString());
        EXPECT_EQ(r.refusal(nestedXml(r.root, 201)), tooDeep);
        // Deep enough to have overflowed the stack of a reader that went on.
        EXPECT_EQ(r.refusal(nestedXml(r.root, 1'000'000)), tooDeep);
    }
}

} // namespace
