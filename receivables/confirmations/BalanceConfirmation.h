#pragma once
// The balance confirmation of one contractor: its open settlement items as of
// a date, written to this login's rows of TEMP_PSALDO, where the operator may
// correct or strike them out before the confirmation letter is printed.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace receivables::confirmations {

// What one computation is asked for.
struct ConfirmationRequest {
    int kod = 0;
    QDate date;
    int side = 3;             // 1 payables, 2 receivables, 3 both
    bool archive = false;     // "Uwzględniać archiwum"
    bool nonCashOnly = false; // "Bez gotówki"
    bool currency = false;    // the invoice currency (P_FAPOTWSALDOWAL)
    bool groupByDocument = false;
    bool omitDocumentColumn = false;
    int session = 0; // KOMPUTER of the work rows
};

// The payment forms other than cash (FZAPL with SZ > 1).
QList<int> NonCashPaymentForms(fb::Database& db, fb::Transaction& tr);
// The same in a read-only transaction of its own.
QList<int> NonCashPaymentForms(fb::Database& db);

// The statement that reads the open items: the contractor, the date, the side
// and the archive flag are the parameters PKOD, PDATA, PROBR and TEZARCH, the
// payment forms PJP1, PJP2... (formCount of them; none: no condition).
QString ConfirmationItemsSql(bool currency, bool groupByDocument, int formCount);

// Replaces this login's rows of TEMP_PSALDO with the open items of the
// request, in one transaction; answers the number of rows written.
int ComputeConfirmation(fb::Database& db, const ConfirmationRequest& r);

// The login's rows as the window's grid shows them: edits of NUMFAK, DATA,
// SALDO and ASORT and deletions are written back to that login's rows only.
void OpenConfirmationRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int session);

// The same rows in a list of their own, as the confirmation window corrects
// them: each row posted or deleted is written at once in a save of its own.
class ConfirmationRows {
public:
    explicit ConfirmationRows(fb::Database& db) : db_(db), list_(db) {}
    // The server's refusal is thrown.
    void Open(int session);
    // Posts the row being typed, then closes the list.
    void Close();
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    fb::Database& db_;
    data::OwnedList list_;
};

// One printed item.
struct ConfirmationItem {
    int kod = 0;
    QString numfak;
    QString nrDowodu;
    QDate data;
    core::Money saldo;
};
// The login's rows in the order they print (date, then number).
std::vector<ConfirmationItem> ReadConfirmationItems(fb::Database& db, int session);

// The delivery place of a contractor: mDostawy trimmed, and mDostawy1
// trimmed after a blank when the first is not empty.
QString DeliveryPlace(const QString& place, const QString& place1);

} // namespace receivables::confirmations
