#pragma once
// Document numbers: a counter of LICZNIKDOK advanced by P_LICZNIKDOK inside
// the transaction of the document being saved, and a number pattern whose
// bracketed tokens ("[LICZ4]", "[REJ]", "[ROK2]", "[MC]"...) take the counter
// and data of the document. A save that rolls back gives its number back.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>

namespace core {

// What a caller asks a number for; the counter key is (ROK, name, RDOK, REJ, MAG).
struct TDaneLicznika {
    QString RDOK;       // document-kind symbol, part of the key
    qint64 LICZNIK = 0; // the value drawn by the last request
    QDate DATA;         // date of the document
    int REJ = 0;        // register, part of the key
    int ROK = 0;        // year of the counter, part of the key
    int MC = 0;         // month, stored in a new counter row
    QString TYP;        // kind of request: chooses the default pattern
    QString MAG;        // warehouse, part of the key; "_" for none
    QString KIER;       // direction
    QString TYPLICZ;    // counter type "R" or "M"
    QString NAZWA;      // counter name of the manual counter edit
};

// The one request record the windows of a workstation fill before asking.
TDaneLicznika& DocNumberRequest();

// The pattern used when a caller gives none ("PP/[LICZ4]/[REJ]/[ROK2]"...).
QString DefaultNumberPattern(const QString& kind, const TDaneLicznika& request);
QString DefaultNumberPattern(const QString& kind);
// The number a pattern gives for the request and its drawn counter; empty for
// a pattern that cannot be expanded.
QString ExpandNumberPattern(const QString& pattern, const TDaneLicznika& request);
QString ExpandNumberPattern(const QString& pattern);
// A field of a register's row as text; empty when the register is not found.
QString RegisterFieldText(int registerNo, const QString& fieldName);

// Draws the next value of the request's counter in the given transaction and
// answers the number; database errors reach the caller. An empty pattern (and
// no default for the kind) draws nothing and answers an empty number.
// perOperatorCashKey: cash documents ("RK") numbered per operator.
// A counter row held by another save past the lock timeout throws
// core::BusyError (core/writer/RegisterPositions.h) with CounterBusyText.
QString DrawDocumentNumber(fb::Database& db, fb::Transaction& tr, TDaneLicznika& request,
                           const QString& counterName, const QString& pattern, bool perOperatorCashKey);
// The document kind the request's counter row is keyed by (RDOK): for cash
// documents ("RK") numbered per operator the symbol, "/" and the login, first
// five characters, so each operator has a counter of his own.
QString CounterDocumentKind(const TDaneLicznika& request, bool perOperatorCashKey);
// "Licznik dokumentów NRPP2026 jest zajęty przez inne stanowisko..."
QString CounterBusyText(const QString& counterName);

} // namespace core
