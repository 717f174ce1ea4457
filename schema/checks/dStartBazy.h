#pragma once
// The schema module: the tables the start-up needs before anything else
// (the version row, the object registry, the parameter store).

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace schema {

class TdmStartBazy {
public:
    TdmStartBazy();
    ~TdmStartBazy();

    // The DDL of WERSJA, LPROC and PARAMETRY.
    static QString StartupTablesScript();
    // Creates the start-up tables that are missing.
    void EnsureStartupTables(core::TdmBazaFB& dm);
};

TdmStartBazy& dmStartBazy();
bool hasDmStartBazy();

} // namespace schema
