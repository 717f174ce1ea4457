/*
 * Answers yes-or-no questions about the installation for the schema code. Some answers are core
 * functions brought into this namespace by name, two turn a numeric mode into a yes or no, and the
 * rest go through selected(), which asks core::overrideOption with a fallback of false. Nothing is
 * stored here, so an answer reflects what core returns at the moment of the call.
 */
#pragma once
// The installation-profile options that decide which tables, columns and
// indexes the schema module defines and ensures. Most are the profile's own
// named options; the few that only the schema reads are switches of single
// installations, off unless the profile selects them.

#include "core/params/InstallationProfile.h"

namespace schema::opt {

// The text is the lookup key handed to core: a function below can be renamed freely, but changing
// its string makes it ask for a different option.
inline bool selected(const char* name) {
    return core::overrideOption(QString::fromLatin1(name), false);
}

using core::FinancialStatementsEnabled;
using core::IsAgriProcessingProfile;
using core::UsesCarcassBreakdown;
using core::UsesCatalogueNumbers;
using core::UsesComplaints;
using core::UsesContracts;
using core::UsesCostAccruals;
using core::UsesEdiXml;
using core::UsesHerdRegister;
using core::UsesLongProductCodes;
using core::UsesLoyaltyCards;
using core::UsesModelColourSize;
using core::UsesMultiPlantMode;
using core::UsesMultiplePriceNumbers;
using core::UsesOrderNameDictionary;
using core::UsesPayerTable;
using core::UsesPlantIds;
using core::UsesPoultryAssortment;
using core::UsesProductionMachines;
using core::UsesProductionOrderNumbers;
using core::UsesProductionOrders;
using core::UsesProductionPlanning;
using core::UsesProductKits;
using core::UsesRouteDistribution;
using core::UsesSalesAgents;
using core::UsesShops;
using core::UsesWholesaleCards;

// A mode of 0 or below gives false, while 1 and 2 both give true; code that must tell modes apart
// has to read core::MobileSalesMode() itself.
inline bool MobileSalesModeAboveZero() {
    return core::MobileSalesMode() > 0;
}
inline bool StatementBatchModeAboveZero() {
    return core::StatementBatchMode() > 0;
}

// Switches only the schema reads.
inline bool UsesTransportOrders() {
    return selected("UsesTransportOrders");
}
inline bool UsesApparelProduction() {
    return selected("UsesApparelProduction");
}
inline bool UsesShopListTable() {
    return selected("UsesShopListTable");
}
inline bool UsesSlaughterPlantTables() {
    return selected("UsesSlaughterPlantTables");
}
// Works the other way round from its neighbours: buildCheckedTables lists LOG_PROMOCJE and
// LOG_ZAMSPRZ while this is false, and selecting it leaves them out.
inline bool OmitsOrderLogsAndStockIndex() {
    return selected("OmitsOrderLogsAndStockIndex");
}
inline bool UsesFtpOrderLog() {
    return selected("UsesFtpOrderLog");
}
inline bool UsesComplaintListOnly() {
    return selected("UsesComplaintListOnly");
}
inline bool UsesReplenishmentPlanning() {
    return selected("UsesReplenishmentPlanning");
}
inline bool UsesDimensionedProduction() {
    return selected("UsesDimensionedProduction");
}
inline bool UsesCuttingOrders() {
    return selected("UsesCuttingOrders");
}
inline bool UsesDeliveryScanTables() {
    return selected("UsesDeliveryScanTables");
}
inline bool ComparesInvoicesWithReceipts() {
    return selected("ComparesInvoicesWithReceipts");
}
inline bool UsesItemIssueIndex() {
    return selected("UsesItemIssueIndex");
}
inline bool UsesDocumentBatchIndex() {
    return selected("UsesDocumentBatchIndex");
}

} // namespace schema::opt
