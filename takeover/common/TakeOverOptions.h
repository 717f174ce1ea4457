#pragma once
// The installation-profile options only the take-over reads: switches of
// single installations, off unless the profile selects them (tests set them
// with core::setProfileOption by the same names).

#include "core/params/InstallationProfile.h"

namespace takeover::opt {

inline bool selected(const char* name) {
    return core::overrideOption(QString::fromLatin1(name), false);
}

// The contractors' virtual accounts (vkonto) come with the contractors.
inline bool TakesOverVirtualAccounts() {
    return selected("TakesOverVirtualAccounts");
}
// The contractors' GLN data come with the contractors.
inline bool TakesOverGlnData() {
    return selected("TakesOverGlnData");
}
// The items' model data: time, colour, size and construction.
inline bool TakesOverItemModelData() {
    return selected("TakesOverItemModelData");
}
// The items' brand data: carton EAN, weight factor, promotion mark, producer.
inline bool TakesOverItemBrandData() {
    return selected("TakesOverItemBrandData");
}
// An item's producer code is found by the producer's name in the producer list.
inline bool LooksUpProducerCodes() {
    return selected("LooksUpProducerCodes");
}

// The producer list takes its names from NAZWA instead of PRODUCENT.
inline bool TakesOverProducerNames() {
    return selected("TakesOverProducerNames");
}

// The transport data of sales invoices (ZE_EXP.DBF) come with the stock month.
inline bool TakesOverTransportData() {
    return selected("TakesOverTransportData");
}
// A dBase stock line's purchase is valued at its sale price.
inline bool ValuesPurchasesAtSalePrice() {
    return selected("ValuesPurchasesAtSalePrice");
}
// A dBase stock line keeps the batch number of its document (PARTIA).
inline bool TakesOverDocumentBatchNumbers() {
    return selected("TakesOverDocumentBatchNumbers");
}

} // namespace takeover::opt
