// The accounting-side tables as the structure check's road leaves them on a
// new database, under the default profile and under maximal profiles: which
// tables exist, their columns, types, widths, NOT NULL flags, key and indexes
// against the schema transcription, and a second run that changes nothing.
#include "core/params/InstallationProfile.h"
#include "platform/db/Query.h"
#include "schema/checks/dStartBazy.h"
#include "tests/schema/tables_acc/AccountingSchema.h"
#include "tests/support/SchemaConditions.h"
#include "tests/support/SchemaListing.h"
#include "tests/support/StructureCheck.h"

#include <QRegularExpression>

using namespace tablesacc;
using testsupport::Catalogue;

namespace {

constexpr int kYear = 2024;

struct Profile {
    const char* name;
    std::vector<std::pair<const char*, int>> switches; // options and values the profile selects
};

// Every option the accounting listings test, on. Two settings exclude each
// other and are split between the maximal profiles: warehouse documents with
// their own key or sharing package numbers (UsesSharedStockPackages), and the
// mobile sales mode 2 (receipt numbers on sales) against mode 1. The second
// profile also widens every width the installation may choose.
const std::vector<std::pair<const char*, int>> kAllOn = {
    {"UsesRegisterPdfFlag", 1},
    {"UsesThirdPackageNumber", 1},
    {"UsesSalesCarrier", 1},
    {"UsesSalesInvoiceNote", 1},
    {"UsesSalesKindCode", 1},
    {"UsesCourierFlag", 1},
    {"UsesSalesInvoiceLookupIndex", 1},
    {"UsesStockOperatorCode", 1},
    {"IsAgriProcessingProfile", 1},
    {"UsesProductKits", 1},
    {"UsesLoyaltyCards", 1},
    {"UsesRwBatchColumns", 1},
    {"UsesContractNumbers", 1},
    {"UsesSalesAgents", 1},
    {"UsesCatalogueNumbers", 1},
    {"UsesPlantIds", 1},
    {"UsesSalesAgentIndex", 1},
    {"UsesPolcardImport", 1},
    {"UsesWholesaleCards", 1},
    {"UsesContractorTradeTerms", 1},
    {"UsesContractorOverweightFlag", 1},
    {"UsesContractorRevisionCode", 1},
    {"UsesBrandClientFlags", 1},
    {"UsesContractorOwnerData", 1},
    {"UsesWebShopColumns", 1},
    {"UsesEdiXml", 1},
    {"UsesContractorLedgerAccount", 1},
    {"UsesContractorPaymentAccount", 1},
    {"UsesScaleLabels", 1},
    {"UsesCostAccruals", 1},
    {"UsesReplenishmentPlanning", 1},
    {"UsesApparelProduction", 1},
    {"StatementBatchMode", 1},
    {"LoadedFlagCount", 9},
};

std::vector<std::pair<const char*, int>> allOnWith(std::vector<std::pair<const char*, int>> more) {
    std::vector<std::pair<const char*, int>> all = kAllOn;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

const Profile kProfiles[] = {
    {"Default", {}},
    {"AllOnOwnStockKeys", allOnWith({{"MobileSalesMode", 2}})},
    {"AllOnSharedStockPackagesWideSettings", allOnWith({{"MobileSalesMode", 1},
                                                        {"UsesSharedStockPackages", 1},
                                                        {"UsesMultiplePriceNumbers", 1},
                                                        {"DescriptionWidth", 400},
                                                        {"AccountNameWidth", 130},
                                                        {"WarehouseCodeWidth", 8},
                                                        {"GoodsGroupCodeWidth", 4}})},
};

// The database names of a table as the transcription writes it, as the road
// makes them for the year.
QStringList roadNames(const QString& written) {
    if (!written.contains(QStringLiteral("<YYYY>"))) return {written};
    QStringList names{testsupport::fillPlaceholder(written, QString::number(kYear))};
    if (written.startsWith(QStringLiteral("FK_")))
        names << testsupport::fillPlaceholder(written, QString::number(kYear - 1));
    return names;
}

// Everything a run may change about the given tables.
QStringList snapshot(fb::Database& db, const QStringList& tables) {
    QStringList keySequences; // GNKL_ + table
    for (const QString& g : testsupport::userSequences(db))
        if (g.startsWith(QStringLiteral("GNKL_")) && tables.contains(g.mid(5))) keySequences << g;
    QStringList s = testsupport::tablesSnapshot(db, tables) + testsupport::sequenceValues(db, keySequences);
    s.sort();
    return s;
}

class StructureRoad : public BareDbTest, public ::testing::WithParamInterface<Profile> {
protected:
    // The messages shown about the tables of these listings (or their sequences and triggers).
    QStringList messagesAboutTheseTables() {
        static const QStringList names = [] {
            QStringList n;
            for (const QString& t : accountingTables())
                n << QString(t).remove(QRegularExpression(QStringLiteral("<.*>")));
            return n;
        }();
        QStringList out;
        for (const QString& m : ui().messages())
            for (const QString& n : names)
                if (m.contains(n, Qt::CaseInsensitive)) {
                    out << m;
                    break;
                }
        return out;
    }
    void SetUp() override {
        BareDbTest::SetUp();
        for (const auto& [name, value] : GetParam().switches)
            core::setProfileValue(QString::fromLatin1(name), value);
    }
};

TEST_P(StructureRoad, CreatesTheListedTablesAsTranscribedAndAgainNothing) {
    schema::TdmStartBazy start;
    testsupport::ensureStructureTables(dm(), start, kYear);
    EXPECT_EQ(messagesAboutTheseTables(), QStringList());

    // The tables the road makes, and no other table of these listings.
    const QStringList written = accountingTables();
    Catalogue catalogue = Catalogue::read(db());
    QStringList wrongPresence;
    for (const QString& t : written) {
        const bool expected = testsupport::createdByStructureCheck(tableCondition(t));
        for (const QString& name : roadNames(t))
            if (catalogue.hasTable(name) != expected)
                wrongPresence << name + (expected ? QStringLiteral(" missing")
                                                  : QStringLiteral(" not expected"));
    }
    EXPECT_EQ(wrongPresence, QStringList());

    if (QLatin1String(GetParam().name) == QLatin1String("Default")) {
        // Under the default profile the transcription marks the same tables present.
        EXPECT_EQ(testsupport::tablesCreatedByStructureCheck(written, tableCondition),
                  tablesacc::tablesMarkedPresent(written));
    }

    // A registered table the road leaves out is made when it is asked for; a
    // definition without a registry entry makes nothing.
    QStringList compared;
    for (const QString& t : written) {
        const QString condition = tableCondition(t);
        if (testsupport::createdByStructureCheck(condition)) {
            compared << t;
            continue;
        }
        if (!testsupport::definedUnderProfile(condition)) continue;
        const QString name = t == u"RWM_<XXXX>" ? QStringLiteral("RWM_TEST")
                                                : testsupport::fillPlaceholder(t, QString::number(kYear));
        start.EnsureTable(dm(), name);
        const bool registered = schema::TdmStartBazy::IsKnownTable(name);
        EXPECT_EQ(Catalogue::read(db()).hasTable(name), registered) << name.toStdString();
        if (registered) compared << t;
    }
    EXPECT_EQ(messagesAboutTheseTables(), QStringList());

    // Every table made: columns, types, widths, NOT NULL, order, key and indexes.
    catalogue = Catalogue::read(db());
    QStringList diffs;
    QStringList actualTables;
    for (const QString& t : compared) {
        QStringList names = roadNames(t);
        QString placeholder = QString::number(kYear);
        if (t == u"RWM_<XXXX>") {
            names = {QStringLiteral("RWM_TEST")};
            placeholder = QStringLiteral("TEST");
        }
        for (const QString& name : names) {
            if (name.startsWith(QStringLiteral("FK_"))) placeholder = name.mid(3);
            diffs << testsupport::compareTable(catalogue, name, expectedColumns(t), expectedIndexes(t),
                                               placeholder);
            actualTables << name;
        }
    }
    EXPECT_EQ(diffs, QStringList());

    // A second run of the road leaves everything as it was.
    const QStringList before = snapshot(db(), actualTables);
    schema::TdmStartBazy again;
    testsupport::ensureStructureTables(dm(), again, kYear);
    EXPECT_EQ(snapshot(db(), actualTables), before);
    EXPECT_EQ(messagesAboutTheseTables(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Profiles, StructureRoad, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
