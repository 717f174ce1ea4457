#pragma once
// The stock documents of a month taken over into the stock-document table of
// the year (MAGA<year>): every document of the older program becomes one
// package, its lines mapped from the DOS version's MAGA.DBF or the later
// version's MAGA.DB; then the register of internal warehouse documents
// (REJMAG) built from them, and the month's stock cards (KAMA<year>).

#include "base/types/Money.h"
#include "core/desktop/LocalTable.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QString>

namespace takeover {

class TakeOver;

// The VAT of a dBase line's percentage (rounded to two decimals): its symbol,
// rate and whether the line is priced gross. A percentage of the second kind
// (18.03 for 22 %) is the rate's share of the gross amount.
struct StockVat {
    QString symbol = QStringLiteral("00");
    int rate = 0;
    bool gross = false;
};
StockVat SetVatRateFromPercent(const core::Decimal& percentage);

// The values of one dBase line (row of source) for the MAGA insert: package,
// period, its number within the document and the day from which sales of
// kind 1 become kind 11.
fb::Params DbaseStockLineValues(TakeOver& t, const core::LocalTable& source, int row, int package, int lineNo,
                                const QDate& markedFrom);
// The same for a Paradox line; marked: the month's sales of kind 1 become 11.
fb::Params ParadoxStockLineValues(const core::LocalTable& source, int row, int package, const QString& period,
                                  bool marked);

// "OdKiedyFakturaMP": the day from which sales invoices are of kind 11.
QDate MarkedInvoiceDate();

// Takes the stock documents of a month (1 to 13) of the active month's year.
// A missing source file ends the step with nothing changed. The month is
// emptied and refilled in one transaction; a refused line is shown (dBase:
// every refused line, then the month rolls back; Paradox: the first one) and
// leaves the month as it was. After a committed dBase month the warehouse
// register is built and the goods groups are filled. Answers false when the
// month was rolled back.
bool TakeOverStockDocumentsMonth(TakeOver& t, int month);

// The register of internal warehouse documents of a month from its stock
// documents: one row per package (its first group), emptied and refilled in
// one transaction. Answers whether it committed.
bool BuildWarehouseRegisterMonth(TakeOver& t, int month);

// The stock cards of a month (pass 1: the stock file; dBase pass 2: the
// cost-price file, or the stock file's totals under "Brak KAPAC"). A missing
// stock file ends the step with nothing changed; a missing cost-price file
// is said after pass 1, which is kept. Answers false when rolled back.
bool TakeOverStockCardsMonth(TakeOver& t, int month, bool deleteFirst = true);

// "YYYY.MM" of a month of the active month's year.
QString MonthPeriod(int month);

} // namespace takeover
