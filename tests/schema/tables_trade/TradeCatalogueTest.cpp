// The trade-side tables as the road of a new database leaves them (the first
// start, the full structure check and its auxiliary step), under the default
// profile, with every trade option off and with every one on: which tables
// exist, which of them the auxiliary step made, their columns, types, widths,
// NOT NULL flags, column order, key and indexes against the schema
// transcription; and a second structure check that changes nothing.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "tests/schema/tables_trade/TradeSchema.h"
#include "tests/support/SchemaConditions.h"
#include "tests/support/SchemaListing.h"
#include "tests/support/StructureCheck.h"

using namespace tablestrade;
using testsupport::Catalogue;

namespace {

struct Profile {
    const char* name;
    const Switches* switches;
    bool transcriptionDefault; // the profile the transcription marks its default tables under
};

// An installation that selects no option: without a profile number it
// distributes by routes, as the transcription reads it too.
const Switches kNoOption = {};

void PrintTo(const Profile& p, std::ostream* os) {
    *os << p.name;
}

const Profile kProfiles[] = {
    {"Default", &kNoOption, true}, {"AllOff", &allOff(), false}, {"Maximal", &maximal(), false}};

class TradeRoad : public BareDbTest, public ::testing::WithParamInterface<Profile> {
protected:
    void SetUp() override {
        BareDbTest::SetUp();
        applySwitches(*GetParam().switches);
    }
    qint64 count(const char* table) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt();
    }
};

TEST_P(TradeRoad, CreatesTheListedTablesAsTranscribedAndASecondCheckChangesNothing) {
    schema::TdmStartBazy start;
    firstStartTables(dm(), start);
    testsupport::ensureStructureTables(dm(), start, kYear);
    const Catalogue beforeStep = Catalogue::read(db());
    start.EnsureAuxiliaryTables(dm());
    EXPECT_EQ(ui().messages(), QStringList());

    // Which tables exist, and which of them the auxiliary step made.
    const QStringList written = tradeTables();
    const QStringList auxiliary = auxiliaryTables();
    Catalogue catalogue = Catalogue::read(db());
    QStringList wrongPresence, wrongStep;
    for (const QString& t : written) {
        const bool expected = testsupport::createdByStructureCheck(tableCondition(t));
        for (const QString& name : roadNames(t)) {
            if (catalogue.hasTable(name) != expected)
                wrongPresence << name + (expected ? QStringLiteral(" missing")
                                                  : QStringLiteral(" not expected"));
            const bool madeByStep = catalogue.hasTable(name) && !beforeStep.hasTable(name);
            if (madeByStep != (expected && auxiliary.contains(t)))
                wrongStep << name + (madeByStep ? QStringLiteral(" made by the step")
                                                : QStringLiteral(" not made by the step"));
        }
    }
    EXPECT_EQ(wrongPresence, QStringList());
    EXPECT_EQ(wrongStep, QStringList());

    if (GetParam().transcriptionDefault) {
        // Under the default profile the transcription marks the same tables present.
        EXPECT_EQ(testsupport::tablesCreatedByStructureCheck(written, tableCondition),
                  testsupport::tablesMarkedPresent(written));
    }

    // A registered table that the road leaves out is made when asked for; a
    // definition without a registry entry makes nothing.
    QStringList compared;
    for (const QString& t : written) {
        const QString condition = tableCondition(t);
        if (testsupport::createdByStructureCheck(condition)) {
            compared << t;
            continue;
        }
        if (!testsupport::definedUnderProfile(condition) || auxiliary.contains(t)) continue;
        const QString name = roadNames(t).first();
        start.EnsureTable(dm(), name);
        const bool registered = schema::TdmStartBazy::IsKnownTable(name);
        EXPECT_EQ(Catalogue::read(db()).hasTable(name), registered) << name.toStdString();
        if (registered) compared << t;
    }
    EXPECT_EQ(ui().messages(), QStringList());

    // Every table made: columns, types, widths, NOT NULL, order, key and indexes.
    catalogue = Catalogue::read(db());
    QStringList diffs, actualTables;
    for (const QString& t : compared) {
        const QStringList names = catalogue.hasTable(roadNames(t).first()) ? roadNames(t) : QStringList();
        for (const QString& name : names) {
            const QString year = t.contains(u'<') ? name.mid(t.indexOf(u'<'), 4) : QString();
            diffs << testsupport::compareTable(catalogue, name, expectedColumns(t), expectedIndexes(t), year);
            actualTables << name;
        }
    }
    EXPECT_EQ(diffs, QStringList());

    // The work tables no Part defines: made by the step as global temporary
    // tables, whose rows live for one connection (relation type 4).
    for (const MadeWorkTable& w : madeWorkTables()) {
        const QString name = QString::fromLatin1(w.table);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '") +
                   name + u'\'')
                .toInt(),
            4)
            << w.table;
        EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(TRIM(F), ';') FROM (SELECT RDB$FIELD_NAME AS F FROM "
                                        "RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '") +
                         name + QStringLiteral("' ORDER BY RDB$FIELD_POSITION)"))
                      .toString(),
                  QString::fromLatin1(w.columns))
            << w.table;
    }

    // Transcribed work tables the system makes as global temporary tables:
    // rows that end with the transaction (relation type 5) or with the
    // connection (relation type 4).
    for (const Correction& k : corrections()) {
        const QString name = QString::fromLatin1(k.table);
        if (QLatin1String(k.item) != QLatin1String(kTableKind) || !catalogue.hasTable(name)) continue;
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '") +
                   name + u'\'')
                .toInt(),
            QLatin1String(k.becomes) == QLatin1String(kConnectionRows) ? 4 : 5)
            << k.table;
    }

    // A second structure check leaves everything as it was; the dictionaries
    // it fills keep their rows.
    const qint64 priceNames = count("NAZCENY");
    const QStringList before = snapshot(db(), actualTables);
    schema::TdmStartBazy again;
    structureCheckWithAuxiliaryStep(dm(), again);
    EXPECT_EQ(snapshot(db(), actualTables), before);
    EXPECT_EQ(count("WOJEW"), 16);
    EXPECT_EQ(count("NAZCENY"), priceNames);
    EXPECT_EQ(ui().messages(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Profiles, TradeRoad, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
