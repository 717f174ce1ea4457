#pragma once
// The take-in of the purchase registers kept in the DOS program: the file
// "DANE_<MM>.<YY>\ZEZAK<reg>.DBF" of the active month under the DOS folder
// brings its invoices into REJZAK and their settlement rows into ZAPLATY.
// It runs again and again during the month: new invoices are added, changed
// ones rewritten under their NR_PACZKI, unchanged ones left alone and
// cancelled ones emptied.
//
// Each register is one save of the writer: refused when the active month is
// closed, rolled back whole when a row fails (the row named), and followed
// by the next register either way.

#include "takeover/exchange/DosSource.h"

#include <QString>
#include <functional>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace takeover::exchange {

// What the window shows while a register is read.
struct TakeInProgress {
    // The file of the register being read ("LabelInfo2").
    std::function<void(const QString& text)> file;
    // The row being read ("LabelInfo3") with rows done and in all.
    std::function<void(const QString& text, int done, int total)> row;
    // "Doczytano rejestr:" or "Przerwano doczytywanie rejestru:" + the register.
    std::function<void(const QString& text)> done;
};

// Reads one register; true when it was committed.
bool ReadDosPurchaseRegister(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& dosFolder,
                             int registerNo, const TakeInProgress& progress = {});

// "Start doczytywania": the question, the choice of registers, each register
// read, the log of contractors no longer inactive cleared and "Koniec
// doczytywania". Answers false when the run was declined or nothing chosen.
bool RunPurchaseTakeIn(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& dosFolder,
                       const RegisterPicker& pick, const TakeInProgress& progress = {});

} // namespace takeover::exchange
