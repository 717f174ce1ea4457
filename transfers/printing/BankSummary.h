#pragma once
// "Zestawienie zbiorcze przelewów": one own bank's transfers of one
// transaction date, grouped by the payee's bank with one line per payee,
// the sum of each bank in figures and words and the sum over all
// (TfmQRZestPBank).

#include "platform/db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace core {
class TdmBazaFB;
}
namespace fb {
class Database;
}
namespace report {
class Report;
}

namespace transfers::printing {

// An own bank as the bank summary offers it: "NR :NAZWA" with its account.
struct SummaryBank {
    int nr = 0;
    QString name, account;
    QString item() const;
};
// The own banks to offer: the one of the export window when nr > 0, else all.
QList<SummaryBank> SummaryBanks(fb::Database& db, int onlyNr);
// The bank number of an item: the whole number before ":", 0 when there is none.
int BankOfItem(const QString& item);

// Which transfers of the day and bank the summary lists.
struct BankSummaryRequest {
    int bank = 0;
    QDate date;
    // "Warunek wyboru przelewów" as typed: empty for all, "EXPORT" for the
    // exported ones, any other text a condition of the user's own.
    QString condition;
    // Set by the export window: the exported transfers of this file (and of
    // this operator when it is not empty), as bound values.
    bool exportedFile = false;
    QString fileName, operatorName;
};

// The condition the export window hands over, as the window shows it.
QString ExportedFileConditionText(const QString& fileName, const QString& operatorName);

struct BankSummaryStatement {
    QString sql;
    fb::Params params;
    bool typed = false; // the user's own text is part of it
};
// One line per payee and payee's bank, ordered by the bank and the name.
// Everything but the user's own condition is bound.
BankSummaryStatement BankSummaryStatementOf(const BankSummaryRequest& request);

class BankSummaryLayout;
// The summary of a request: read (a typed condition through the typed
// statement routine: read-only, logged whole, a refusal shown as
// "Błędnie sformułowane kryterium wyboru") and laid out.
class BankSummary {
public:
    BankSummary(core::TdmBazaFB& dm, const BankSummaryRequest& request);
    ~BankSummary();
    // False when the condition was refused: nothing to print.
    bool read();
    report::Report& report();
    int rowCount() const;

private:
    core::TdmBazaFB& dm_;
    BankSummaryRequest request_;
    std::unique_ptr<BankSummaryLayout> layout_;
};

// "&Wydruk zestawienia": reads and shows the summary; false when refused.
bool PrintBankSummary(core::TdmBazaFB& dm, const BankSummaryRequest& request);

} // namespace transfers::printing
