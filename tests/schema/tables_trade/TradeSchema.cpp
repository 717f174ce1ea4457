/*
 * Turns the schema transcription into what the trade catalogue test expects of a real database,
 * and supplies the profiles and steps that build that database. Short tables of deliberate
 * differences (corrections, added and widened columns, changed keys) are laid over the transcribed
 * rows when expectedColumns and expectedIndexes are asked for a table. Both read the current
 * profile through its conditions, so applySwitches has to run before them. Tables go by their
 * written name, which may hold <YYYY>; roadNames turns it into the names found in the database.
 */
#include "tests/schema/tables_trade/TradeSchema.h"

#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/SchemaConditions.h"
#include "tests/support/SchemaListing.h"
#include "tests/support/StructureCheck.h"

#include <QRegularExpression>
#include <stdexcept>

using testsupport::ExpectedColumn;
using testsupport::ExpectedIndex;
using testsupport::ExpectedSchema;

namespace tablestrade {

namespace {

// Takes the last word inside the last parenthesis, so a source ending in "(Part 2.203)" gives
// "2.203". A source without a parenthesis gives an empty string, which matches no part.
QString partOf(const QString& source) {
    const qsizetype open = source.lastIndexOf(u'(');
    return open < 0 ? QString() : source.mid(open + 1).section(u' ', -1).remove(u')');
}

// The table is compared by its written name, placeholder included, and with case. An item that has
// no correction comes back unchanged, so callers can pass every name through here.
QString corrected(const QString& table, const QString& item) {
    for (const Correction& k : corrections())
        if (table == QLatin1String(k.table) && item == QLatin1String(k.item))
            return QString::fromLatin1(k.becomes);
    return item;
}

} // namespace

// Holds two sorts of entry. Where the item is a column or index name, corrected() swaps it for the
// new name; where it is kTableKind, the catalogue test reads the entry itself and expects relation
// type 4 for kConnectionRows and 5 otherwise. The last text is the reason for the difference.
const std::vector<Correction>& corrections() {
    static const std::vector<Correction> list{
        {"KARTAS<YYYY>", "<IMPLEMENTER-NAMED FLAG>", "ETYK_WAGA",
         "the goods card's flag that a scale label is printed for the goods"},
        // Index names are unique in the whole database: the copy of the complaint
        // lines could not have its indexes under the names the original holds.
        {"TREKLA", "idx_Rekla1", "idx_TRekla1", "index names are unique in a database"},
        {"TREKLA", "idx_Rekla2", "idx_TRekla2", "index names are unique in a database"},
        {"TREKLA", "idx_Rekla3", "idx_TRekla3", "index names are unique in a database"},
        {"TREKLA", "idx_Rekla4", "idx_TRekla4", "index names are unique in a database"},
        {"TREKLA", "idx_Rekla5", "idx_TRekla5", "index names are unique in a database"},
        {"TREKLA", "idx_Rekla6", "idx_TRekla6", "index names are unique in a database"},
        // The comparison's work rows belong to the transaction that computes
        // them, so two comparisons at once never empty each other's rows.
        {"TEMP_PORFAPZ", kTableKind, kTransactionRows,
         "the receipt/invoice comparison's work rows live for one transaction"},
        // Work rows that live in one transaction that is never committed.
        {"TEMP_PORRZWIND", kTableKind, kTransactionRows,
         "the register comparison's rows are rolled back as soon as they are read"},
        {"TEMP_DDEK", kTableKind, kTransactionRows,
         "a report line's decrees live in a never-committed transaction"},
        {"TEMP_KIER", kTableKind, kTransactionRows,
         "the warehouse chooser's list lives in a never-committed transaction"},
        {"TEMP_ALN", kTableKind, kTransactionRows,
         "the limits analysis fills and reads its rows in the transaction that holds its lock"},
        // Work rows that one login fills and reads on its own connection and no
        // other program reads: their commits write nothing the server must sync.
        {"TEMP_ANAL", kTableKind, kConnectionRows, "the login's aging of receivables"},
        {"TEMP_AZOB", kTableKind, kConnectionRows, "the login's aging of payables"},
        {"TEMP_PSALDO", kTableKind, kConnectionRows, "the login's items of a balance confirmation"},
        {"TEMP_FAKNP", kTableKind, kConnectionRows, "the login's late-payment cost"},
        {"TEMP_FAKNP1", kTableKind, kConnectionRows,
         "the login's settlement groups of the late-payment cost"},
        {"TEMP_AUTOKS2", kTableKind, kConnectionRows, "the login's sums of an automatic posting"},
        {"TEMP_PSFK", kTableKind, kConnectionRows, "the login's groups of a carry-forward or compensation"},
        {"TEMP_KOD", kTableKind, kConnectionRows, "the contractors the login chose from a list"},
    };
    return list;
}

// The columns are joined with semicolons in field position order, because the catalogue test
// compares the text with a LIST over RDB$FIELD_POSITION; a column moved in the table has to move
// here too.
const std::vector<MadeWorkTable>& madeWorkTables() {
    static const std::vector<MadeWorkTable> list{
        {"TEMP_SPRZ1", "KOMPUTER;KLUCZ;STAN;PARTIA;DATA;DOK_ZAK;CENA;ILOSC;STAN_WEJ",
         "the batches a buffered stock issue is split over, which the posting procedure writes and reads; "
         "its rows live for one connection, so two issues posted at once never mix their batches"},
    };
    return list;
}

// Columns the transcription lacks. A table whose key also takes in the new column needs an entry
// in changedKeys() as well, as TEMP_AUTOKS2 has for KOMPUTER.
const std::vector<AddedColumn>& addedColumns() {
    static const std::vector<AddedColumn> list{
        {"TEMP_AUTOKS2", "KOMPUTER", "INTEGER",
         "the sums of an automatic posting belong to the login that computes them"},
        {"TEMP_SUBIEKT1", "KOMPUTER", "INTEGER",
         "the customers of a shop file belong to the login that read it, so two workstations import at once"},
        {"TEMP_SUBIEKT2", "KOMPUTER", "INTEGER",
         "the documents of a shop file belong to the login that read it, so two workstations import at once"},
    };
    return list;
}

// The type given here replaces the transcribed one whole, after the width rules have run, so it
// holds under every profile. The column is matched by its corrected name.
const std::vector<WidenedColumn>& widenedColumns() {
    static const std::vector<WidenedColumn> list{
        {"TEMP_DIAG66", "DOW_ZAPL", "VARCHAR(33)",
         "the duplicates check copies a settlement item's payment document, as wide as an invoice number"},
        {"FA_KSEF", "KONTO", "VARCHAR(30)",
         "a received invoice keeps the supplier's whole bank account, not a ledger account"},
    };
    return list;
}

// Lists the complete new primary key in order, not just the columns that are added to it.
const std::vector<ChangedKey>& changedKeys() {
    static const std::vector<ChangedKey> list{
        {"TEMP_AUTOKS2", "KOMPUTER;KONTO", "two logins computing at once never share a row"},
    };
    return list;
}

QStringList tradeTables() {
    return ExpectedSchema::get().tablesOfParts({"2.102", "2.105", "2.106", "2.107", "2.108", "2.109", "2.136",
                                                "2.137", "2.138", "2.139", "2.203", "2.204", "2.205"});
}

// The written names of the tables that the auxiliary step, rather than the structure check before
// it, is expected to make. The catalogue test compares this with the tables that appear between
// its two readings of the catalogue.
QStringList auxiliaryTables() {
    QStringList out;
    for (const ExpectedColumn& c : ExpectedSchema::get().columns) {
        const QString part = partOf(c.source);
        if (part != u"2.203" && part != u"2.204" && part != u"2.205") continue;
        // Tables so marked stay in tradeTables() but not here, so the test reports one that only
        // turns up in the auxiliary step.
        if (c.condition.contains(QStringLiteral("ensured: CheckedTables"))) continue; // transport orders
        // The listing has a row for each column, so a table comes by many times and is kept once,
        // in the order of its first row.
        if (!out.contains(c.table)) out << c.table;
    }
    return out;
}

// The condition readers of the test support get one wording this way; a condition without that
// phrase passes through untouched.
QString tableCondition(const QString& written) {
    // "MobileSalesMode above 0" says what "MobileSalesMode is above 0" says elsewhere.
    return testsupport::tableLevelCondition(written).replace(QStringLiteral("MobileSalesMode above"),
                                                             QStringLiteral("MobileSalesMode is above"));
}

// Builds the columns a table should have under the profile in force at the time of the call.
// Calling it before applySwitches would give the columns of another profile.
std::vector<ExpectedColumn> expectedColumns(const QString& written) {
    std::vector<ExpectedColumn> out;
    // Added columns go in first and skip the condition, width and expansion steps below: they are
    // expected under every profile, as NOT NULL, and carry order -1 in place of a transcribed
    // position.
    for (const AddedColumn& a : addedColumns()) {
        if (written != QLatin1String(a.table)) continue;
        ExpectedColumn c;
        c.table = written;
        c.column = QString::fromLatin1(a.column);
        c.fbType = QString::fromLatin1(a.fbType);
        c.required = c.notNullInDb = c.defaultPresent = true;
        c.order = -1;
        out.push_back(c);
    }
    // Each row is taken by value, since the steps below rewrite it and the shared transcription
    // must stay as read for the next profile.
    for (ExpectedColumn c : ExpectedSchema::get().columnsOf(written)) {
        if (!testsupport::definedUnderProfile(c.condition)) continue;
        testsupport::applyWidthRule(c);
        // The name is corrected before the widened columns are looked up, because those are
        // matched by the name the database uses.
        c.column = corrected(written, c.column);
        for (const WidenedColumn& w : widenedColumns())
            if (written == QLatin1String(w.table) && c.column == QLatin1String(w.column))
                c.fbType = QString::fromLatin1(w.fbType);
        // Comes last, as the row must have its final name and type before it is expanded into the
        // result.
        testsupport::appendExpanded(c, out);
    }
    return out;
}

std::vector<ExpectedIndex> expectedIndexes(const QString& written) {
    std::vector<ExpectedIndex> out;
    for (ExpectedIndex x : ExpectedSchema::get().indexesOf(written)) {
        if (!testsupport::definedUnderProfile(x.condition)) continue;
        // For TREKLA this turns idx_Rekla1 into idx_TRekla1, while the same name under REKLAMAC
        // stays, because the correction is tied to the table.
        x.index = corrected(written, x.index);
        // Only the primary key's row, marked "PK", is affected. "KOMPUTER;KONTO" splits into two
        // columns, replacing the transcribed list.
        for (const ChangedKey& k : changedKeys())
            if (x.index == u"PK" && written == QLatin1String(k.table))
                x.columns = QString::fromLatin1(k.columns).split(u';');
        out.push_back(x);
    }
    return out;
}

// The definitions are loaded first because EnsureTable is then asked for tables by name. The test
// goes on with the same start object for the structure check.
void firstStartTables(core::TdmBazaFB& dm, schema::TdmStartBazy& start) {
    start.LoadDefinitions();
    for (const char* t : {"MYUSERS", "PRAWA_USER", "KIERUNKI", "STVAT", "NAZCENY", "LPROC", "COROBIL"})
        start.EnsureTable(dm, QString::fromLatin1(t));
}

// Keeps the order of the first run: structure tables, then the auxiliary step. The catalogue test
// makes the two calls separately the first time, to read the catalogue in between, and uses this
// one for the repeat.
void structureCheckWithAuxiliaryStep(core::TdmBazaFB& dm, schema::TdmStartBazy& start) {
    testsupport::ensureStructureTables(dm, start, kYear);
    start.EnsureAuxiliaryTables(dm);
}

// The name for kYear comes first in every yearly list, and the test relies on that when it calls
// first(). If kYear were 2020, KARTAS<YYYY> would stand for 2020 and 2019, MAGA names for 2020,
// 2019 and 2018, and KAMA names for 2020 and 2021. A name without the placeholder stands for
// itself.
QStringList roadNames(const QString& written) {
    if (!written.contains(QStringLiteral("<YYYY>"))) return {written};
    auto year = [&written](int delta) {
        return testsupport::fillPlaceholder(written, QString::number(kYear + delta));
    };
    if (written.startsWith(QStringLiteral("KARTAS"))) return {year(0), year(-1)};
    if (written.startsWith(QStringLiteral("MAGA"))) return {year(0), year(-1), year(-2)};
    if (written.startsWith(QStringLiteral("KAMA"))) return {year(0), year(1)};
    return {year(0)};
}

// Sequence values are included for all user sequences, whatever tables are passed, so a second
// check that merely draws a number is noticed too.
QStringList snapshot(fb::Database& db, const QStringList& tables) {
    QStringList s = testsupport::tablesSnapshot(db, tables) +
                    testsupport::sequenceValues(db, testsupport::userSequences(db));
    // Sorted so that two snapshots differ only by content, not by the order in which the database
    // lists things.
    s.sort();
    return s;
}

// allOff() takes its names from this list, so an option added here is covered by both profiles.
// The list is a local static because the test's kProfiles takes its address while globals are
// still being initialised; it is built on that first call and stays valid afterwards.
const Switches& maximal() {
    // The options of the trade listings with their largest value; 1 switches a flag on.
    static const Switches options = {
        {"ComparesInvoicesWithReceipts", 1},
        {"DataCollectorMode", 1},
        {"ImportsSubiektData", 1},
        {"IsAgriProcessingProfile", 1},
        {"LoadedFlagCount", 2},
        {"MobileSalesMode", 2},
        {"StatementBatchMode", 1},
        {"UsesApparelProduction", 1},
        {"UsesAutoPriceColumn", 1},
        {"UsesBatchDescriptions", 1},
        {"UsesBatchListMemo", 1},
        {"UsesBrandClientFlags", 1},
        {"UsesCarcassBreakdown", 1},
        {"UsesCartonQuantities", 1},
        {"UsesCartonWarehouses", 1},
        {"UsesCartonWorkTables", 1},
        {"UsesCatalogueNumbers", 1},
        {"UsesComplaints", 1},
        {"UsesContractNumbers", 1},
        {"UsesCostedRecipes", 1},
        {"UsesCustomerMinimumStock", 1},
        {"UsesCuttingOrders", 1},
        {"UsesDeliveryScanTables", 1},
        {"UsesDimensionedProduction", 1},
        {"UsesDocumentBatchIndex", 1},
        {"UsesEdiXml", 1},
        {"UsesExtraCostTypes", 1},
        {"UsesFtpOrderLog", 1},
        {"UsesGroupOverweightPercent", 1},
        {"UsesGroupPromotionFlag", 1},
        {"UsesGroupStockLimits", 1},
        {"UsesHdiPackageCounts", 1},
        {"UsesInvoiceOverweight", 1},
        {"UsesItemIssueIndex", 1},
        {"UsesLongProductCodes", 1},
        {"UsesLoyaltyCards", 1},
        {"UsesMeatOriginData", 1},
        {"UsesMobileStockTable", 1},
        {"UsesModelColourSize", 1},
        {"UsesMultiplePriceNumbers", 1},
        {"UsesOrderDeliveryNote", 1},
        {"UsesOrderIssueApproval", 1},
        {"UsesOrderLineAddresses", 1},
        {"UsesOrderLineDimensions", 1},
        {"UsesOrderNameDictionary", 1},
        {"UsesOrderSourceCode", 1},
        {"UsesPayerTable", 1},
        {"UsesPolcardImport", 1},
        {"UsesPoultryAssortment", 1},
        {"UsesPriceValidityPeriods", 1},
        {"UsesProductBatchFlag", 1},
        {"UsesProductCollections", 1},
        {"UsesProductKits", 1},
        {"UsesProductionMachines", 1},
        {"UsesProductionOrderNumbers", 1},
        {"UsesProductionOrders", 1},
        {"UsesProductionPlanning", 1},
        {"UsesPromotionFundDeductions", 1},
        {"UsesReceiptAssessment", 1},
        {"UsesRecipeCostPrices", 1},
        {"UsesReplenishmentPlanning", 1},
        {"UsesRouteDistribution", 1},
        {"UsesRwBatchColumns", 1},
        {"UsesSalesAgents", 1},
        {"UsesSalonList", 1},
        {"UsesScaleGroupColumn", 1},
        {"UsesScaleLabels", 1},
        {"UsesScaleOrderSequence", 1},
        {"UsesScaleWeightFlag", 1},
        {"UsesShelfLifeDays", 1},
        {"UsesShops", 1},
        {"UsesSlaughterDate", 1},
        {"UsesSlaughterPlantTables", 1},
        {"UsesStockCardPrice", 1},
        {"UsesTareAndBeefFlag", 1},
        {"UsesTextVehicleCapacity", 1},
        {"UsesTillCodeColumn", 1},
        {"UsesTillProductCodes", 1},
        {"UsesTransportOrders", 1},
        {"UsesWarehouseBatches", 1},
        {"UsesWarehouseFtpFlag", 1},
        {"UsesWebShopColumns", 1},
        {"UsesWeeklyOrderPlanning", 1},
        {"UsesWeighingDateIndex", 1},
        {"UsesWeighingGateTables", 1},
        {"UsesWholesaleCards", 1},
        // Options that decide other options of these listings.
        {"UsesTareAndOverweight", 1},
        {"UsesOverweightPercent", 1},
        {"UsesShopTables", 1},
    };
    return options;
}

// Built once from maximal(), with the same names in the same order: MobileSalesMode goes from 2 to
// 0, DataCollectorMode from 1 to 2.
const Switches& allOff() {
    static const Switches off = [] {
        Switches s;
        for (const auto& [name, value] : maximal())
            // DataCollectorMode knows 1 and 2 only; 2 is its "off".
            s.emplace_back(name, QLatin1String(name) == QLatin1String("DataCollectorMode") ? 2 : 0);
        return s;
    }();
    return off;
}

// Sets only the options named, in list order, and leaves the others as they are; the empty list of
// the default profile therefore changes nothing.
void applySwitches(const Switches& s) {
    for (const auto& [name, value] : s)
        core::setProfileValue(QString::fromLatin1(name), value);
}

} // namespace tablestrade
