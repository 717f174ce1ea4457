#pragma once
// The command line: positional parameters, NAME=VALUE options, and the
// workstation number.

#include <QSet>
#include <QString>
#include <QStringList>

namespace core {

QString JoinCommandLine(const QStringList& params);
int CountDelimiters(const QString& text, const QSet<QChar>& delimiters);
int WordPosition(int n, const QString& text, const QSet<QChar>& delimiters);
QString ExtractWord(int n, const QString& text, const QSet<QChar>& delimiters);

// Fills the input-parameter record and the option list from the parameters (without the program name).
// A user name without a password on the command line takes the password from
// the environment variable ZORV_HASLO; the variable is removed from the
// environment whenever it is found.
void LoadCommandLine(const QStringList& params);
// Overwrites, in place, the bytes of the third program parameter (the
// password) in the argument memory that other local users read from the
// process list (/proc/PID/cmdline); argv as main() has it after Qt took its own
// options out. Qt's copy of the arguments keeps its own text.
void WipePasswordArgument(int argc, char** argv);
// The option list of a joined command line ("-NrKomputera 5" gives "NRKOMPUTERA=5").
QStringList BuildCommandLineOptions(const QString& joined);
QString CommandLineOption(const QString& name);

// The workstation number: the option "NrKomputera", "1" in the FAKTURA and DRFA
// modes, the environment variable "NrKomputera", else asked. Shows the path
// window first when no database path is configured. True when accepted.
bool ReadStationNumber();
// Shows the database path window (registered by the core's windows under
// "TfmInicPthBaza"; tests replace it there).
void ShowDatabasePathWindow();

} // namespace core
