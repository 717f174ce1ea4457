#pragma once
// Text-mode printers: the definitions of table DRUKARKA, their control codes,
// the active printer of the workstation and the routines that send a text file
// to it. A job is a byte stream; the printer's port name ("LPT1") is mapped by
// the workstation setting "PORT_" + port name either to a character device
// under /dev or to a spooler queue, to which the bytes go raw through `lp`
// started with an argument list. Nothing else is ever written to.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace printing {

// Decodes a control-code text: tokens separated by blanks; a token holding
// "#" is one byte whose decimal value is the token without the "#"; any other
// token stands for its characters. False for a "#" token that is no number.
// The result holds at most 255 bytes.
bool DecodeControlCode(const QString& text, QByteArray& out);

// The active printer of the workstation, filled by LoadActivePrinter.
struct TextPrinterState {
    QString Type; // "TEXT", "TEXT1", "TEXT2", "GRAPH"
    QString Port;
    int CodePage = 0; // page number of core::ConvertCodePage, 0 = no recoding
    QByteArray BoldOn, BoldOff, CondensedOn, CondensedOff, EliteOn, EliteOff, EndOfLine, WideOn, WideOff,
        TallOn, TallOff, FormFeed;
};
TextPrinterState& ActivePrinter();
// Back to the state at program start (tests).
void ResetActivePrinter();

// The code page of a POLSKIE_ZN word; keeps the current one for an empty or unknown word.
int PrinterCodePage(const QString& word, int current);

// 1 when the printer named by "AKTYWNA_DRUKARKA" was found in DRUKARKA and its
// codes loaded, else 0 ("Brak domyslnej drukarki!" when none is set).
int LoadActivePrinter();

// A line of Windows-1250 text in the active printer's code page.
QByteArray RecodeLine(const QByteArray& line);
// The lines of a text file (Windows-1250), without their line ends; false when it cannot be read.
bool ReadTextLines(const QString& fileName, QList<QByteArray>& lines);

// What the port road sends for these lines.
QByteArray PortStream(const QList<QByteArray>& lines, bool condensed, bool formFeed);
// What the printer-queue road sends for these lines.
QByteArray QueueStream(const QList<QByteArray>& lines, bool condensed);

// Prints a text file on the active printer by its type; false after a failure on the port road.
bool PrintTextFile(bool condensed, bool formFeed, const QString& fileName);

// The text between the bold-on and bold-off (wide-on and wide-off) codes, at most 255 characters.
QString PrinterBold(const QString& text);
QString PrinterWide(const QString& text);

// Writes a coded copy of a text file; false when the source cannot be read or the target written.
bool WriteCodedCopy(const QString& source, const QString& target, bool condensed, bool formFeed);
// The coded copy "x" + name in the same folder, then printed on a printer chosen in the print dialog.
bool PrintCodedCopy(bool condensed, bool formFeed, const QString& fileName);
// Asks for a printer in the print dialog and sends the file to it line by line.
bool PrintFileOnChosenPrinter(const QString& fileName);
// The printer queue chosen in the print dialog; false when cancelled.
bool ChoosePrinterQueue(QString& queue);
// The print dialog itself (the printing windows install it at start): the
// chosen queue, nullopt when cancelled; without it no printer is chosen.
std::function<std::optional<QString>()>& printerDialogHook();
// One raw print job of the bytes on the named queue (empty: the default queue).
bool RawPrintText(const QString& printerName, const QByteArray& bytes, QString& errorText);
// As PrintCodedCopy, on a queue already chosen by the caller.
bool PrintTextFileRaw(bool condensed, bool formFeed, const QString& fileName, const QString& printerName);

// The failure of the port road.
struct PrintError {
    QString ClassName = QStringLiteral("EInOutError"); // the error's class, shown without its first letter
    int Code = 0;                                      // for input/output errors
    QString Message;
};
void ShowPrintError(const QString& text, const PrintError& error);

// The workstation's road to its printer, "DRUK_LPT_USB": 0 "LPT" (the port), 1 "USB" (a printer queue).
int StationPrinterRoad();
void SetStationPrinterRoad(int road);

// The program that takes raw jobs for the spooler ("lp"); tests put a script of their own in its place.
void SetSpoolerProgram(const QString& program);
// Where the port's bytes go: a device path, or a spooler queue; empty when the workstation has no mapping.
QString PortTarget(const QString& port);
// Why a port target is refused (empty when it is accepted). A target is a
// character device under /dev (checked on the file itself) or the name of a
// spooler queue; a regular file, a path holding "..", any other path and an
// empty value are refused.
QString PortTargetError(const QString& target);

} // namespace printing
