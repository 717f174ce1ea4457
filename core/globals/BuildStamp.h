#pragma once
// The build stamp: the date and time the program was built.

#include <QString>

namespace core {

// The date-time stamp of this build ("dd.MM.yyyy hh:mm:ss"): when the
// build was configured. Compared with WERSJA.dataexe at login, shown in the
// status bar and the information window.
QString BuildStamp();
// The stamp from the compiler's __DATE__ ("Mmm dd yyyy") and __TIME__
// ("hh:mm:ss") as "dd.MM.yyyy hh:mm:ss"; empty when the date is not of that form.
QString BuildStampFrom(const char* compilerDate, const char* compilerTime);
// The release of this build: the project's version ("1.0").
QString ProgramRelease();

} // namespace core
