// The tables the start-up needs first match the schema transcription.
#include "tests/support/SchemaExpected.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Holds the live WERSJA, LPROC and PARAMETRY tables against the expected schema, where an empty
// list of differences means a match. A second test needs no fixture and checks that the expected
// schema itself came in complete.
class StartupTables : public testsupport::DbTest {};

TEST_F(StartupTables, MatchTheTranscription) {
    for (const char* t : {"WERSJA", "LPROC", "PARAMETRY"}) {
        const QString name = QString::fromLatin1(t);
        EXPECT_EQ(testsupport::compareTable(dm().IBDatabaseZORV(), name, name), QStringList()) << t;
    }
}

TEST(SchemaTranscription, IsReadWhole) {
    const auto& e = testsupport::ExpectedSchema::get();
    // The floors catch a transcription read only in part.
    EXPECT_GT(e.columns.size(), 8000u);
    EXPECT_GT(e.indexes.size(), 1000u);
    EXPECT_TRUE(e.tablesOfParts({QStringLiteral("2.201")}).contains(QStringLiteral("PARAMETRY")));
    EXPECT_EQ(testsupport::fillPlaceholder(QStringLiteral("idx_<YYYY>FkPaczka"), QStringLiteral("2024")),
              QStringLiteral("idx_2024FkPaczka"));
}

} // namespace
