#pragma once
// The contractor export of the exchange window: the contractors of KARTOD
// (or the beneficiaries of BENEF) written as a DBF or CSV file for the DOS
// program or the trade program, the remembered column choice of each
// target, and the batch file "SqlDos.bat" that lets the DOS program read
// the file at once.

#include "takeover/exchange/Exchange.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace schema {
class TDefinicjaTabeli;
}

namespace takeover::exchange {

// "Jaki wybór".
enum class ExportChoice { ChangedSince = 0, CodeRange = 1, Condition = 2 };
// "Do jakiego formatu".
enum class ExportFormat { Csv = 0, Dbf = 1 };

// The columns offered for a target: KARTOD's fields in definition order,
// upper-cased, without the trade program's own columns when the
// installation does not exchange with it, and without the contract and
// route columns unless asked for.
QStringList ExportColumns(const schema::TDefinicjaTabeli& kartod, bool siblingExchange, bool contractColumns);
// The same from the structure module's definition of KARTOD.
QStringList ExportColumns(bool siblingExchange);

// The remembered choice of a target: ";" and each ticked name followed by ";".
int RememberedColumnsNumber(ExportTarget target);
QString RememberedColumnsText(const QStringList& ticked);
bool RememberedColumnTicked(const QString& text, const QString& column);
QString ReadRememberedColumns(core::TdmBazaFB& dm, ExportTarget target);
void StoreRememberedColumns(core::TdmZapis& writer, ExportTarget target, const QStringList& ticked);

// The three lines of "SqlDos.bat" for the DOS folder as typed (Windows text)
// and the file the DOS program reads; empty when the folder is no
// "X:\..." path, or a value holds a character that would make the batch
// file do more than change to the folder and start the program.
QByteArray DosBatchText(const QString& folder, const QString& dbfName);

// The workstation setting that names the program which runs "SqlDos.bat"
// (the batch file's path is its only argument); empty: the file is written
// and nothing started.
QString DosRunnerSetting();
// LITERY_DOS: the code page of the DOS files (0 Mazovia, any other CP852).
int DosLetters();
extern const char* const kDosRunnerKey;

struct ContractorExport {
    ExportTarget target = ExportTarget::MerkatSoft;
    ExportChoice choice = ExportChoice::ChangedSince;
    ExportFormat format = ExportFormat::Dbf;
    QDate since;
    qint64 fromCode = 0;
    qint64 toCode = 9999999;
    QString condition;
    QString fileName; // "Nazwa pliku", without extension
    QString folder;   // the stored Windows text of the export folder
    QStringList columns;
    bool siblingExchange = false;
    int dosLetters = 0; // LITERY_DOS: 0 Mazovia, other CP852
};

struct ExportEvents {
    // The running number and the row's code and name (when chosen).
    std::function<void(const QString& text)> progress;
    // "Doczytać kontrahentów do programu ZORV DOS": answers yes or no.
    std::function<bool()> askDosImport;
};

struct ExportResult {
    bool ok = false;
    QString message; // "Koniec" or why it stopped (empty when already shown)
    QString path;    // the file written
    bool batchWritten = false;
};

// "Start eksportu danych" after the question: the selection, the file and,
// for the DOS program, the batch file.
ExportResult RunContractorExport(core::TdmBazaFB& dm, const ContractorExport& e, const ExportEvents& events);

} // namespace takeover::exchange
