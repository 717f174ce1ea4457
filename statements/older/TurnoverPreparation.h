#pragma once
// The preparation of a turnover statement: the rows of one definition
// (FKDEFOBR) computed over the monthly balances of the year (FKMIES + year)
// into the login's lines of TEMP_TRAWYN, by one EXECUTE BLOCK with every value
// bound; no procedure is created. Layout "1" carries the opening balance, the
// month's turnovers and the closing balance; any other layout the turnovers
// of the period.

#include "platform/db/Value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace statements::older {

// The period of a statement: the first and last day of the active month, its
// period text ("YYYY.MM") and the fiscal year of the monthly balances.
struct TurnoverPeriod {
    QDate from;
    QDate to;
    QString first; // P1
    QString last;  // P2
    QString year;
};
TurnoverPeriod ActiveTurnoverPeriod();

// The captions over the amount columns: layout "1" three ("Bilans na ",
// "Obroty w miesiącu", "Bilans na "), any other one ("Obroty za okres ").
QStringList ColumnCaptions(const QString& layout, const TurnoverPeriod& period);

struct PreparationBlock {
    QString sql;
    QList<fb::Value> params;
};
// The block for a definition; balances names the checked FKMIES table.
PreparationBlock TurnoverPreparationBlock(const QString& layout, int definition, const TurnoverPeriod& period,
                                          int session, const QString& balances);

// Runs the block in one transaction of its own (the login's earlier lines
// replaced). Throws std::invalid_argument when the year has no monthly
// balances and the database's error when the block fails.
void PrepareTurnoverLines(fb::Database& db, const QString& layout, int definition,
                          const TurnoverPeriod& period, int session);

} // namespace statements::older
