#pragma once
// The installation profile: what differs between installations of one build,
// asked through small named options.

#include <QString>

namespace core {

struct InstallationProfile {
    int ProfileNumber = 0;
    int GroupNumber = 0;
    QString OptionLetters;
};

// The record of this installation, filled once at start-up.
InstallationProfile& installationProfile();

// Options used by the central database module.
bool UsesLongSemaphoreWait();
bool InvoiceNumberWidthFromDomain();
bool UsesLongProductCodes();
int WarehouseCodeWidth();
int GoodsGroupCodeWidth();
QString AdminRoleName();

// Tests switch single options on or off; an empty name clears every switch.
void setProfileOption(const QString& name, bool on);
void setProfileValue(const QString& name, int value);
void clearProfileOverrides();
// The switched value of an option, or def when tests did not switch it.
bool overrideOption(const QString& name, bool def);

} // namespace core

namespace core {
// Options of the sequences created with the key procedures.
bool UsesProductKits();
bool UsesPackageSequences();
bool UsesProductionOrders();
} // namespace core
