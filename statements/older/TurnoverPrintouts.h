#pragma once
// The printouts of a turnover statement over the login's TEMP_TRAWYN lines:
// TfmQRDZO1 (layout "1": opening balance, turnovers and closing balance, A4
// landscape) and TfmQRDZO2 (turnovers only, A4 portrait). The running sums
// and row expressions are computed before the pages are laid out, so a
// second pass of the report prints the same amounts.

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "statements/older/expression/RowExpressions.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <vector>

namespace fb {
class Database;
}

namespace statements::older {

struct TurnoverPrintRequest {
    QString title;        // NAZWA of the definition
    QString company;      // the firm's name
    QStringList captions; // the period captions over the amount columns
    QDateTime printTime;  // invalid: when printing starts
    int accountLength = 20;
};

// The login's lines in the order "LP, KONTO".
std::vector<StatementLine> ReadStatementLines(fb::Database& db, int session);

class TurnoverPrintout {
public:
    TurnoverPrintout(PrintLayout layout, const TurnoverPrintRequest& request,
                     const std::vector<PrintedLine>& lines);
    report::Report& layout() { return report_; }

private:
    report::MemoryDataSource source_;
    report::Report report_;
};

// Reads, computes and previews; a parser failure of the turnovers layout
// throws ExpressionError, a database failure the database's error. The
// document ends in the statements' preview (report::showPreview).
void PrintTurnoverStatement(fb::Database& db, PrintLayout layout, const TurnoverPrintRequest& request,
                            int session);

} // namespace statements::older
