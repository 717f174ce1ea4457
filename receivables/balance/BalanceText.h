#pragma once
// The debt balance as fixed-width text for a line printer: per invoice (each
// contractor's invoices with their running balance, a total per contractor
// and the grand total) or one line per contractor, written as numbered page
// files under "Wydruki" of the working folder at the active text printer's
// page length.

#include "base/types/Money.h"
#include "receivables/balance/DebtBalance.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace data {
class DataSet;
}

namespace receivables {

// One row of the main list as the text printout reads it.
struct BalanceTextRow {
    int kod = 0;
    QString name, town, street, houseNo, flatNo, phone;
    // Per invoice only.
    QString numfak;
    QDate invoiceDate, dueDate;
    int rej = 0;
    core::Money value, payment;
    // Per contractor: the contractor's balance; per invoice value - payment.
    core::Money balance;
    int robr = 2; // 1 purchase, 2 sale
};

// The rows of the main list from its first row on (the cursor ends after the last).
std::vector<BalanceTextRow> ReadBalanceTextRows(data::DataSet& list, bool perContractor);

// "SALDO ZADŁUŻENIA NA DZIEŃ " or, for expected income or outgo, "SALDO
// SPODZIEWANYCH PRZYCHODÓW NA DZIEŃ " / "SALDO SPODZIEWANYCH ROZCHODÓW NA
// DZIEŃ ", and the date as day.month.year.
QString BalanceTitle(const BalanceChoices& c);
// "ZOBOWIĄZANIA" for purchases, "NALEŻNOŚCI" for sales, one blank for both.
QString BalanceSideText(const BalanceChoices& c);

// The lines of the printout: the header repeated on every page (headLine
// first, then the title in the printer's bold codes and the column heads)
// and the body, ending with "Koniec wydruku".
struct BalanceTextLines {
    QStringList header;
    QStringList body;
};
BalanceTextLines BuildBalanceText(const BalanceChoices& c, const std::vector<BalanceTextRow>& rows,
                                  const QString& headLine);

// The page files' base: "Wydruki/saldo" + the workstation number under the working folder.
QString BalanceTextFileBase();
// The folder and file mask of those page files, as the text preview takes them.
QStringList BalanceTextPreviewFiles();

// Writes the printout of the main list as page files on the active text
// printer's page length. False when nothing is to be shown: no active
// printer (told by the printer loading) or a page file that could not be
// written (told here).
bool PrintBalanceAsText(const BalanceChoices& c, data::DataSet& list);

} // namespace receivables
