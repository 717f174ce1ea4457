#pragma once
// The build stamp: the date and time the program was built.

#include <QString>

namespace core {

// The stamp from the compiler's __DATE__ ("Mmm dd yyyy") and __TIME__
// ("hh:mm:ss") as "dd.MM.yyyy hh:mm:ss"; empty when the date is not of that form.
QString BuildStampFrom(const char* compilerDate, const char* compilerTime);

} // namespace core
