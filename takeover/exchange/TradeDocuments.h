#pragma once
// The documents of the sibling trade program and the DOS warehouse read into
// this system: the trade program's sales invoices into ZAPLATY (each import
// marked in IMPORTMK), its invoice corrections into KORFAMK, and the
// corrections found in the DOS program's monthly warehouse files MAGA.DBF.
// The trade program's files are consumed: once an import is committed the
// file is kept aside under the import's name and emptied, keeping its columns.

#include "base/types/Money.h"
#include "takeover/exchange/DosPurchases.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace takeover::exchange {

// The mark of the next import of a date: "YYMMDD" and the number after the
// highest one in use for that date (01 first); nothing when 99 are in use.
std::optional<QString> NextImportMark(fb::Database& db, fb::Transaction& tr, const QDate& date);

// A name for a kept copy in folder: stem + ".dbf", or, when that is taken,
// stem followed by the first free two-digit number; empty when none is free.
QString FreeCopyPath(const QString& folder, const QString& stem);

// Copies the file byte for byte to copyPath, then empties the file (its
// columns kept), each written under a temporary name. A failed copy leaves
// the source as it was; false, with the reason, on any failure.
bool KeepAndEmpty(const QString& path, const QString& copyPath, QString* error);

// "Start doczytywania" of the trade program's invoices from the stored file
// name (MKFileWindyk). True when the import was committed.
bool ImportTradeInvoices(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& storedFile,
                         const TakeInProgress& progress = {});

// "Start doczytywania" of the trade program's corrections (MKFileDavUz).
bool ImportTradeCorrections(core::TdmZapis& zapis, const QString& storedFile,
                            const TakeInProgress& progress = {});

// The gross amount of a warehouse line: the net amount and its VAT at the
// rate in percent, the VAT rounded to the cent (halves away from zero).
core::Decimal GrossOfLine(const core::Decimal& net, const core::Decimal& ratePercent);

// The warehouse file of a DOS folder (Windows text) and a month:
// folder + "\DANE_MM.YY\MAGA.DBF".
QString WarehouseFile(const QString& folder, const QDate& month);

// One warehouse file into KORFAMK, in one save; true when committed.
bool ReadWarehouseCorrections(core::TdmZapis& zapis, const QString& localPath,
                              const TakeInProgress& progress = {});

// "Start doczytywania" of the warehouse corrections: every non-blank folder,
// month by month from the month of from to the month of to (the first one
// always); a missing file is told and the reading goes on.
bool ImportWarehouseCorrections(core::TdmZapis& zapis, const QStringList& folders, const QDate& from,
                                const QDate& to, const TakeInProgress& progress = {});

} // namespace takeover::exchange
