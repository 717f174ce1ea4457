#pragma once
// Opening balances of settlements read from a dBase file of the DOS
// program's ledger: one row per open invoice (KOD, NUMFAK, DATA_FAK,
// DATA_WPLYW, TERM_ZAPL, KWOTA_WN, KWOTA_MA, Winien_zap, MA_ZAP, names in any
// letter case). Each row becomes a settlement row of the chosen register and
// a ledger line "BO" of the active month on the contractor's settlement
// account. A reading replaces the register's settlement rows and the
// register's "BO" lines of the month, all in one transaction.

#include <QString>
#include <functional>

namespace core {
class TdmZapis;
}

namespace takeover::exchange {

// The columns an opening-balance file must have.
extern const QStringList kOpeningBalanceColumns;

// Reads the file into the register for the active period. A missing file is
// told ("Nie ma zbioru ") and writes nothing; a month closed in ENDMCAFK, an
// unreadable file or a failing row is told after everything was rolled back.
// progress gets the rows done and in all of each pass. True when committed.
bool ReadOpeningBalances(core::TdmZapis& zapis, const QString& file, int registerNo,
                         const std::function<void(int done, int total)>& progress = {});

} // namespace takeover::exchange
