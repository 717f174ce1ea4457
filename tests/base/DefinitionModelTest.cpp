// The table definition model and the engine's pure rules: column types by
// code and name, and the splitting of index field lists.
#include "base/model/DefinicjaTabeli.h"
#include "core/db/TableScripts.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Conversions.h"
#include "core/params/InstallationProfile.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using core::TdmBazaFB;
using namespace schema;

// Fields form an ordered list and not a map, so two names that differ only in case may stand side
// by side, and a search gives the one added first. Here "nazwa" finds NAZWA with size 50, not the
// later field of size 10.
TEST(TableDefinition, KeepsOrderAndFindsFieldsIgnoringCase) {
    TDefinicjaTabeli d;
    d.AddField(QStringLiteral("NAZWA"), ftString, 50, 1);
    d.AddField(QStringLiteral("Kwota"), ftCurrency, 0, 0);
    d.AddField(QStringLiteral("nazwa"), ftString, 10, 0); // a second field of one name is kept
    d.AddIndex(QString(), QStringLiteral("NAZWA"), ixPrimaryKey);
    d.AddIndex(QStringLiteral("idx_T1"), QStringLiteral("Kwota;nazwa"), ixCaseInsensitive);

    ASSERT_EQ(d.Fields().size(), 3u);
    EXPECT_EQ(d.Fields()[1].Name, QStringLiteral("Kwota"));
    const Tpole* f = d.FindField(QStringLiteral("nazwa"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Size, 50); // the first of the two
    EXPECT_EQ(f->Required, 1);
    EXPECT_EQ(d.FindField(QStringLiteral("KWOTA"))->FieldType, ftCurrency);
    EXPECT_EQ(d.FindField(QStringLiteral("BRAK")), nullptr);

    // Indexes are kept apart from the fields: clearing them leaves all three fields in place.
    d.ClearIndexes();
    EXPECT_TRUE(d.Indexes().empty());
    EXPECT_EQ(d.Fields().size(), 3u);
}

// A separator ends a piece, so "A;B;" gives two pieces, while "A;B;;C" gives four with an empty
// third. A leading separator does give an empty first piece, and an empty text gives none.
TEST(TableDefinition, SplitStringKeepsInnerEmptyPiecesButNoTrailingOne) {
    struct Case {
        const char* text;
        QStringList pieces;
    } cases[] = {
        {"A;B;;C", {"A", "B", "", "C"}}, {"A;B;", {"A", "B"}}, {";A", {"", "A"}}, {"", {}}, {"KOD", {"KOD"}},
    };
    for (const auto& c : cases) {
        // The list starts with an old entry to make sure that SplitString replaces its content and
        // does not append to it.
        QStringList out{QStringLiteral("stale")};
        core::SplitString(QString::fromLatin1(c.text), u';', out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
}

// Every case is asked twice, as a column of a new table and as one added to an existing table,
// since the answers may differ: ILE is dom_INT in the first and INTEGER in the second, GRUPA is
// DOM_GRAS and then VARCHAR(3).
TEST(TableDefinition, ColumnTypesFollowTheCodeThenTheNameRules) {
    // Profile overrides are shared by the whole process, so they are cleared before the table of
    // cases and again at the end; an option left on would change the types other tests see.
    core::clearProfileOverrides();
    struct Case {
        const char* table;
        const char* field;
        int code;
        int size;
        const char* newType;
        const char* addedType;
    } cases[] = {
        {"T", "OPIS", ftString, 40, "VARCHAR(40)", "VARCHAR(40)"},
        {"T", "ILE", ftInteger, 0, "dom_INT", "INTEGER"},
        {"T", "FLAGA", ftBoolean, 0, "SMALLINT DEFAULT 0", "SMALLINT DEFAULT 0"},
        {"T", "WARTOSC", ftCurrency, 0, "DOM_FLOAT", "DOM_FLOAT"},
        {"T", "TEKST", ftMemo, 10, "DOM_MEMO", "DOM_MEMO"},
        {"T", "DATA", ftDate, 0, "DATE ", "DATE "},
        {"T", "KIEDY", ftDateTime, 0, "TIMESTAMP ", "TIMESTAMP "},
        {"T", "X", 4, 0, "", ""}, // a code outside the model has no type
        // Name rules win over the declared code.
        {"T", "ASORT", ftString, 20, "DOM_ASORT", "DOM_ASORT"},
        {"T", "KONTO", ftString, 20, "DOM_KONTO", "DOM_KONTO"},
        {"BENEF", "KONTO", ftString, 34, "VARCHAR(34)", "VARCHAR(34)"}, // a bank account, not a ledger one
        {"T", "STAWKA_VAT", ftSmallint, 0, "DOM_STVAT", "DOM_STVAT"},
        {"T", "magazyn", ftString, 3, "DOM_MAG", "DOM_MAG"},
        {"T", "KIER_ZWR", ftString, 3, "DOM_MAG", "DOM_MAG"},
        {"T", "GPS_X", ftFloat, 0, "NUMERIC(15,8)", "NUMERIC(15,8)"},
        {"T", "KURS_NBP", ftFloat, 0, "NUMERIC(15,6)", "NUMERIC(15,6)"},
        {"T", "CZAS_PRZEL", ftFloat, 0, "NUMERIC(18,10)", "DOM_FLOAT"},
        {"PLAN_GRUPY", "GODZ", ftFloat, 0, "NUMERIC(18,10)", "DOM_FLOAT"},
        {"T", "GRUPA", ftInteger, 0, "DOM_GRAS", "VARCHAR(3)"},
        {"KARTOD", "GRUPA", ftInteger, 0, "dom_INT", "INTEGER"}, // a contractor group keeps its type
        {"T", "NUMFAK", ftString, 33, "DOM_NRFA", "DOM_NRFA"},
        {"T", "PARTIA", ftString, 20, "DOM_NRFA", "DOM_NRFA"},
        {"T", "OPERATOR", ftString, 4, "DOM_OPERATOR", "DOM_OPERATOR"},
        {"KORFAMK", "OPERATOR", ftString, 4, "VARCHAR(4)", "VARCHAR(4)"},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromLatin1(c.table), f = QString::fromLatin1(c.field);
        // The texts are compared exactly, so the blank closing "DATE " and "TIMESTAMP " counts.
        EXPECT_EQ(core::ColumnType(t, f, c.code, c.size, true), QString::fromLatin1(c.newType)) << c.field;
        EXPECT_EQ(core::ColumnType(t, f, c.code, c.size, false), QString::fromLatin1(c.addedType)) << c.field;
    }
    // The option switches the name rule off for warehouse columns: MAGAZYN of size 3 gets the type
    // of its declared code, VARCHAR(3), in place of DOM_MAG.
    core::setProfileOption(QStringLiteral("KeepsWarehouseColumnTypes"), true);
    EXPECT_EQ(core::ColumnType(QStringLiteral("T"), QStringLiteral("MAGAZYN"), ftString, 3, true),
              QStringLiteral("VARCHAR(3)"));
    core::clearProfileOverrides();
}
