#pragma once
// Process-wide formats and the working folders.

#include <QString>

namespace core {

class TdmKartoteki {
public:
    // Fixes the formats and creates the working folders that are missing.
    TdmKartoteki();
    static void CreateWorkingFolders();
};

} // namespace core
