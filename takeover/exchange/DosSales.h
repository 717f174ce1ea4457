#pragma once
// The take-in of the sales invoices kept in the DOS program: for each folder
// of the DOS folder list, the month's "DANE_<MM>.<YY>\ZEFA_.DBF" brings the
// invoices of a register into ZAPLATY, one settlement row per invoice, kept
// up to date on later runs. Each register is one save over every folder.

#include "takeover/exchange/DosPurchases.h"

#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace takeover::exchange {

// The DOS folder texts of the folder list, in list order.
QStringList DosSalesFolders(fb::Database& db);

// Reads one register from every folder; true when it was committed.
bool ReadDosSalesRegister(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QStringList& folders,
                          int registerNo, const TakeInProgress& progress = {});

// "Start doczytywania faktur z ZEFA do windykacji SQL": the question, the
// choice of sales registers, each register read, the log of contractors no
// longer inactive cleared and "Doczytano". False when declined or nothing chosen.
bool RunSalesTakeIn(core::TdmBazaFB& dm, core::TdmZapis& zapis, const RegisterPicker& pick,
                    const TakeInProgress& progress = {});

} // namespace takeover::exchange
