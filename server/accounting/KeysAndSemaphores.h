#pragma once
// The key procedure, the three counting semaphores and the further sequences
// of the accounting procedure script.

#include <QString>
#include <functional>

namespace core {
class TdmBazaFB;
}

namespace server {

struct ExistenceChecks {
    std::function<bool(const QString&)> generatorExists;
    std::function<bool(const QString&)> procedureExists;
};

// The existence checks of the schema module (ScriptMode 9 registers, 11 searches).
ExistenceChecks catalogueChecks(core::TdmBazaFB& dm);

// The script: sequences and semaphore procedures only when absent, PNEWKLUCZYK always.
QString KeysAndSemaphoresScript(const ExistenceChecks& checks);

// Runs the script through the central module.
void CreateKeysAndSemaphores(core::TdmBazaFB& dm);

} // namespace server
