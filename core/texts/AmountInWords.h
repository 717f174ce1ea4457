#pragma once
// Amounts written in words for transfer orders, cash documents, interest and
// correction notes and invoices: Polish złote and grosze broken into lines of
// a printout field's width, and the English form of currency cash documents.

#include "base/types/Money.h"

#include <QString>
#include <QStringList>

namespace core {

// The Polish words of an amount (four decimal places are accepted; the grosze
// are its hundredths), in lines no wider than width (at least 40). A negative
// amount is written as its absolute value. The list holds exactly the lines used.
QStringList AmountInWords(int width, const Decimal& amount);

// The English words of an amount: "... USD and 05/100"; an empty symbol
// writes "Dollars and ". Ten million or more is written in figures.
QString AmountInWordsEnglish(const QString& symbol, const Decimal& amount);

// Three digits ("105") in Polish words; empty words keep their separating blanks.
QString TripletInWords(const QString& digits);
// 0 for one, 1 for 2-4 (22-24...), 2 for the rest (0, 5-21, 25-31...).
int PolishPluralForm(qint64 n);
// Moves words up to earlier lines while they fit the width.
void RewrapWordLines(QStringList& lines, int width);

} // namespace core
