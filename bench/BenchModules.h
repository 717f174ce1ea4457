#pragma once
// The data modules a benchmark session starts after its database is open:
// each is registered for the program while it lives and unregistered before
// it is closed.

#include "core/db/dBazaFB.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"

#include <QString>
#include <memory>
#include <stdexcept>

namespace benchsupport {

struct TempDatabaseRelease {
    void operator()(schema::TdmBazaFBTemp* temp) const {
        schema::setDmBazaFBTemp(nullptr);
        delete temp;
    }
};
using TempDatabase = std::unique_ptr<schema::TdmBazaFBTemp, TempDatabaseRelease>;

// Starts the temporary database in folder (written to the settings first, as
// the module reads it from there) and registers it.
inline TempDatabase StartTempDatabase(const QString& folder) {
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder, core::KindString,
                                  core::ScopeIni);
    TempDatabase temp(new schema::TdmBazaFBTemp());
    if (!temp->Start()) throw std::runtime_error("no temporary database");
    schema::setDmBazaFBTemp(temp.get());
    return temp;
}

struct DataModuleRelease {
    void operator()(core::TdmFBDane* dane) const {
        core::setDmFBDane(nullptr);
        delete dane;
    }
};
using DataModule = std::unique_ptr<core::TdmFBDane, DataModuleRelease>;

// Makes the data module over the main database and registers it.
inline DataModule OpenDataModule(core::TdmBazaFB& dm) {
    DataModule dane(new core::TdmFBDane(dm.IBDatabaseZORV()));
    core::setDmFBDane(dane.get());
    return dane;
}

} // namespace benchsupport
