#pragma once
// Process-wide formats, the working folders, and the price columns a user may see.

#include <QString>
#include <QStringList>

namespace core {

class TdmBazaFB;

class TdmKartoteki {
public:
    // Fixes the formats and creates the working folders that are missing.
    TdmKartoteki();
    static void CreateWorkingFolders();
    // The price numbers (NAZCENY.ID, in the order of LP) that the user may see:
    // clears the list and fills it, and answers the numbers joined without
    // separators. User 0 (and a negative number) sees every price; so does
    // every user while the GLOBAL "UprawnieniaDoCen" of section "Ceny" is
    // off. Otherwise a price is the user's when its UPRAWNIENI is empty,
    // holds "*;" or holds ";" + the user's number + ";". Rows without an ID
    // are skipped. Read on the given connection.
    static QString ListAllowedPriceColumns(TdmBazaFB& dm, int userNumber, QStringList& list);
};

} // namespace core
