#pragma once
// Summaries of issued transfers: the choice of transfers by print state,
// period, own bank, operator and order, shown on the summary layout
// (TfmQRZprzel) or handed to the spreadsheet export; and the list of proposed
// transfers printed from the proposals window.

#include "platform/db/Statements.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}
namespace report {
class Report;
}

namespace transfers::printing {

// "Które przelewy drukować".
enum SummaryWhich { NotYetPrinted = 0, AllIssued = 1, SentToBank = 2 };
// "Wybrać dane wg".
enum SummaryDateBasis { ByIssueDate = 0, ByTransactionDate = 1 };

// The request of the summary window.
struct TZestawieniePrzelewow {
    bool set = false;
    bool oneBank = false; // "Banki" = "Wybrany bank"
    int which = NotYetPrinted;
    int dateBasis = ByIssueDate;
    QString bankName;  // NAZWA of the chosen own bank
    int sortOrder = 0; // "Sortowanie zestawień" 0 to 4
    QString fromText, toText;
    bool operatorOnly = false; // "Czyje przelewy" = "Operatora"
    QDate from, to;
    // The number of the chosen own bank, written by the print (0 when its
    // name names no own bank).
    int bankNumber = 0;
};

// The order of "Sortowanie zestawień".
QString SummarySortColumns(int sortOrder);
// The sixteen columns of the spreadsheet export.
QString SummarySpreadsheetColumns();

struct SummaryStatement {
    QString sql;
    fb::Params params;
};
// The selection of a request: every value bound (the period, the bank
// number, the operator). A transfer written without a print mark or a file
// name counts as neither printed nor sent.
SummaryStatement SummaryStatementOf(const TZestawieniePrzelewow& request, bool spreadsheet,
                                    const QString& operatorName);

// The spreadsheet export of the selection (the windows set it to the export
// window; the default file name is in ExportFileName).
std::function<void(data::DataSet&)>& SummarySpreadsheet();

// "Gdzie skierować zestawienie ?": the selection exported or shown. False,
// with "BRAK DANYCH DO WYDRUKU ", when nothing matches.
bool PrintTransferSummary(fb::Database& db, TZestawieniePrzelewow& request);
// The summary layout over the open selection, shown in the preview.
void PreviewTransferSummary(fb::Database& db, data::DataSet& selection, const TZestawieniePrzelewow& request);

// The summary layout over rows of PRZELEWY: a group per own bank with its
// sums, numbered rows, the sums over all.
class SummaryLayout;
class SummaryPrintout {
public:
    SummaryPrintout(fb::Database& db, data::DataSet& rows, const TZestawieniePrzelewow& request);
    ~SummaryPrintout();
    report::Report& report();

private:
    std::unique_ptr<SummaryLayout> layout_;
};

// "ZESTAWIENIE PROPONOWANYCH PRZELEWOWÓW": the proposals with something to
// pay, numbered without gaps, with their sum.
class ProposalsPrintout {
public:
    explicit ProposalsPrintout(data::DataSet& proposals);
    ~ProposalsPrintout();
    report::Report& report();

private:
    std::unique_ptr<SummaryLayout> layout_;
};
// Shows the list of the login's proposals in the preview.
void PrintProposals(data::DataSet& proposals);

} // namespace transfers::printing
