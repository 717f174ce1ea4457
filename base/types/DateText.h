#pragma once
// Dates read from text at fixed positions, as files, parameters and typed
// filters hold them, and the zero date (30.12.1899) that stands for no date.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace core {

// The zero date that stands for a missing date.
QDate ZeroDate();

// Raised by the fixed-position parsers when a field is no number or the date
// does not exist, and by readers for a value they cannot take; what() is the
// message as given.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message);
};

// These raise ConversionError when a field is no number or the date does not
// exist; ParseDateText answers the zero date for a blank text, "0", a text
// beginning with two blanks, or a shape it does not know.
QDateTime ParseDateText(const QString& text);
QDate ParseIsoOrDmyDate(const QString& text);
QDateTime ParseDateTimeText(const QString& text); // DD?MM?YYYY HH?NN?SS
QDate ParseDmyDate(const QString& text);          // DD?MM?YYYY
QDate ParseDmyShortYearDate(const QString& text); // DD?MM?YY, year 2000 + YY
QDate ParseYmdDate(const QString& text);          // YYYY?MM?DD
QDate ParseCompactDate(const QString& text);      // YYYYMMDD
QDate DateFromYyyymmdd(const QString& text);
// "dd.MM.yyyy" read with fixed settings; the zero date when it does not convert.
QDate ParseDmyText(const QString& text);

} // namespace core
