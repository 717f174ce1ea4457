#include "core/params/InstallationProfile.h"

#include <QHash>

namespace core {

namespace {
QHash<QString, int>& overrides() {
    static QHash<QString, int> o;
    return o;
}
bool option(const char* name, bool def) {
    auto it = overrides().constFind(QString::fromLatin1(name));
    return it == overrides().cend() ? def : it.value() != 0;
}
int value(const char* name, int def) {
    auto it = overrides().constFind(QString::fromLatin1(name));
    return it == overrides().cend() ? def : it.value();
}
} // namespace

bool overrideOption(const QString& name, bool def) {
    auto it = overrides().constFind(name);
    return it == overrides().cend() ? def : it.value() != 0;
}

InstallationProfile& installationProfile() {
    static InstallationProfile p;
    return p;
}

bool UsesLongSemaphoreWait() { return option("UsesLongSemaphoreWait", false); }
bool InvoiceNumberWidthFromDomain() { return option("InvoiceNumberWidthFromDomain", false); }
bool UsesLongProductCodes() { return option("UsesLongProductCodes", false); }
int WarehouseCodeWidth() { return value("WarehouseCodeWidth", 3); }
int GoodsGroupCodeWidth() { return value("GoodsGroupCodeWidth", 3); }
QString AdminRoleName() { return QStringLiteral("ADMINISTRATOR"); }

void setProfileOption(const QString& name, bool on) { overrides().insert(name, on ? 1 : 0); }
void setProfileValue(const QString& name, int v) { overrides().insert(name, v); }
void clearProfileOverrides() { overrides().clear(); }

} // namespace core

namespace core {
bool UsesProductKits() { return overrideOption(QStringLiteral("UsesProductKits"), false); }
bool UsesPackageSequences() { return overrideOption(QStringLiteral("UsesPackageSequences"), false); }
bool UsesProductionOrders() { return overrideOption(QStringLiteral("UsesProductionOrders"), false); }
} // namespace core
