// The definitions as the schema module builds them, without a database: the
// listing reader and its errors, a column that two options would add twice,
// and the complaint lines' copy with index names of its own.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"
#include "tests/support/TestDb.h"

#include <stdexcept>

using namespace schema;

namespace {

// Both ends of every test reset the globals, because the tests below switch profile options on
// through core::setProfileOption; without that an option such as UsesLongProductCodes would still
// hold in whichever test runs next.
class Definitions : public ::testing::Test {
protected:
    void SetUp() override { testsupport::resetGlobals(); }
    void TearDown() override { testsupport::resetGlobals(); }
    testsupport::WorkingFolder folder_;
};

TEST_F(Definitions, AListingThatCannotBeReadStopsTheDefinition) {
    const WidthRules widths;
    for (const char* listing : {"KLUCZ", "KLUCZ 4", "NAZWA 1", "NAZWA 1(NoSuchWidth)", "NAZWA 1(20",
                                "1NAZWA 1(20)", "NAZWA 1(20)!!", "NAZWA 1(0)", "KLUCZ 3!, , OPIS 16"}) {
        // A new builder for each listing, so a throw can come only from the listing under test and
        // not from what an earlier one left behind.
        TableBuilder t(QStringLiteral("T"), widths);
        EXPECT_THROW(t.fields(listing), std::logic_error) << listing;
    }
    // The listing and the index go in outside EXPECT_THROW and must succeed, so the expected error
    // belongs to key() alone, called once an index is already there.
    TableBuilder keyed(QStringLiteral("T"), widths);
    keyed.fields("KLUCZ 3!").index(QStringLiteral("idx_T1"), "KLUCZ");
    EXPECT_THROW(keyed.key("KLUCZ"), std::logic_error);
}

TEST_F(Definitions, WidthRulesFollowTheInstallation) {
    // The options have to be set before WidthRules::of(start) reads the widths. With them on,
    // InvoiceNumberWidth+2 comes out as 35, GoodsCodeLength as 25 and PriceNumberWidth as 5.
    core::setProfileOption(QStringLiteral("UsesLongProductCodes"), true);
    core::setProfileOption(QStringLiteral("UsesMultiplePriceNumbers"), true);
    TdmStartBazy start;
    TableBuilder t(QStringLiteral("T"), WidthRules::of(start));
    t.fields("PARTIA 1(InvoiceNumberWidth+2), Asort 1(GoodsCodeLength), NRCENY 1(PriceNumberWidth), "
             "OPIS 16, KLUCZ 3!");
    QStringList fields;
    // A field becomes its name, type, size and required flag, so "KLUCZ 3!" is expected as "KLUCZ
    // 3 0 1": the exclamation mark turns into the final 1.
    for (const Tpole& f : t.definition()->Fields())
        fields << QStringLiteral("%1 %2 %3 %4").arg(f.Name).arg(f.FieldType).arg(f.Size).arg(f.Required);
    EXPECT_EQ(fields,
              (QStringList{"PARTIA 1 35 0", "Asort 1 25 0", "NRCENY 1 5 0", "OPIS 16 0 0", "KLUCZ 3 0 1"}));
}

TEST_F(Definitions, TheGoodsCardKeepsTheFirstOfAColumnTwoOptionsAdd) {
    core::setProfileOption(QStringLiteral("UsesModelColourSize"), true);
    core::setProfileOption(QStringLiteral("UsesCatalogueNumbers"), true);
    TdmStartBazy start;
    start.LoadDefinitions();
    const auto card = start.Definition(QStringLiteral("KARTAS"));
    ASSERT_TRUE(card);
    struct Case {
        const char* column;
        quint8 type;
        quint16 size;
    } cases[] = {
        {"POLKA", ftString, 5}, {"TYPW", ftString, 1}, {"WWW", ftSmallint, 0}, {"GRUPA3", ftString, 8}};
    for (const Case& c : cases) {
        int count = 0;
        // Counted over the whole list, since FindField returns a single field and would hide a
        // second one of the same name.
        for (const Tpole& f : card->Fields())
            if (f.Name.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0) ++count;
        EXPECT_EQ(count, 1) << c.column;
        const Tpole* f = card->FindField(QString::fromLatin1(c.column));
        ASSERT_TRUE(f) << c.column;
        // Type and size show which of the two definitions was kept, which the count alone cannot
        // tell.
        EXPECT_EQ(f->FieldType, c.type) << c.column;
        EXPECT_EQ(f->Size, c.size) << c.column;
    }
}

TEST_F(Definitions, TheComplaintCopyHasTheColumnsAndIndexesOfTheLinesUnderNamesOfItsOwn) {
    TdmStartBazy start;
    start.LoadDefinitions();
    const auto lines = start.Definition(QStringLiteral("REKLAMAC"));
    const auto copy = start.Definition(QStringLiteral("TREKLA"));
    ASSERT_TRUE(lines && copy);
    // Flattens a definition to text lines, columns first and then indexes, so one list comparison
    // covers content and order alike.
    auto describe = [](const TDefinicjaTabeli& d, bool withIndexNames) {
        QStringList s;
        for (const Tpole& f : d.Fields())
            s << QStringLiteral("%1 %2 %3 %4").arg(f.Name).arg(f.FieldType).arg(f.Size).arg(f.Required);
        for (const TIndex& x : d.Indexes())
            s << (withIndexNames ? x.Name : QString()) + u' ' + x.Fields + u' ' + QString::number(x.Kind);
        return s;
    };
    // Index names are left blank on both sides because they have to differ; the indexes' fields
    // and kinds must still agree one by one.
    EXPECT_EQ(describe(*copy, false), describe(*lines, false));
    // Collects names that both tables use, ignoring case. Indexes without a name are passed over,
    // as two empty names are no clash.
    QStringList shared;
    for (const TIndex& a : lines->Indexes())
        for (const TIndex& b : copy->Indexes())
            if (!a.Name.isEmpty() && a.Name.compare(b.Name, Qt::CaseInsensitive) == 0) shared << a.Name;
    EXPECT_EQ(shared, QStringList());
}

} // namespace
