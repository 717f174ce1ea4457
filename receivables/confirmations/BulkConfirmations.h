#pragma once
// Balance confirmations of receivables for many contractors at once: the
// open sales items of every contractor (or of the chosen ones, or of the
// chosen groups) as of a date, in the chosen registers, grouped by invoice;
// a contractor whose items are all settled but who had an invoice in the
// year of the date gets one blank line with a zero balance.

#include "receivables/confirmations/ConfirmationPrintout.h"

#include <QStringList>

namespace receivables::confirmations {

struct BulkRequest {
    enum class Contractors { All, Chosen, Groups };
    QDate date;
    int side = 2;
    bool archive = false;
    Contractors contractors = Contractors::All;
    // The chosen contractors are this login's TEMP_KOD rows.
    QStringList groups;      // GRUPA values of "Wybrane grupy"
    QList<int> registers;    // REJ values; empty: every register
    QList<int> paymentForms; // JAKPLACI values; empty: every form
    bool groupByDocument = false;
    bool omitDocumentColumn = false;
};

// The computation as one block: PDATA, PROBR and TEZARCH first, then the
// login's TEMP_KOD key for chosen contractors, the registers (PREJ1...),
// the groups (PGR1...) and the payment forms (PJP1...), all bound. Rows by
// contractor code, then date and number.
QString BulkConfirmationBlock(const BulkRequest& r);
QList<fb::Value> BulkConfirmationParams(const BulkRequest& r);

// Runs the block in a read-only transaction.
std::vector<ConfirmationItem> RunBulkConfirmations(fb::Database& db, const BulkRequest& r);

// A contractor's name, address, NIP, currency and delivery place (the
// address lines of ChosenContractorCode, which it sets to the contractor).
ConfirmationHeading ContractorHeading(int kod);
// The heading of each contractor of the items ("KOD:" + code, the Polish
// title), in the items' order.
std::vector<ConfirmationHeading> ReadBulkHeadings(const std::vector<ConfirmationItem>& items,
                                                  const QDate& date);

} // namespace receivables::confirmations
