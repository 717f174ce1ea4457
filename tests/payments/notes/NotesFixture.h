#pragma once
// Transfer-payment notes of the template's year, March active: register 40
// of kind "D", partner 100 with a transfer account holding the code's
// places, invoice contractors 1 (receivables) and 2 (payables), operator 7.

#include "core/users/dDM.h"
#include "payments/notes/TransferNotes.h"
#include "tests/payments/PaymentsFixture.h"

namespace notestest {

using paymentstest::Columns;
using paymentstest::dec;

class NotesTest : public paymentstest::PaymentsTest {
protected:
    void SetUp() override;

    static constexpr int kRegister = 40;
    static constexpr int kPartner = 100;

    // A new note of the partner under operator 7's scratch package.
    payments::notes::NoteHeader newNote(const QString& noteNo, const char* amount);
    // Adds a line on an invoice of the settlement rows (its first row).
    void addLine(const payments::notes::NoteHeader& note, int kod, const QString& numfak, const char* amount);
    // Books and answers the package (0 when not booked).
    int book(const payments::notes::NoteHeader& note);
    payments::notes::NoteHeader booked(int package);

    QString fk() const;
    QString fkmies() const;
    // The ledger lines of a package: "KONTO WN MA ROBR KOD NUMFAK ROKMC", sorted.
    QStringList ledger(int package);
    // Every non-zero turnover of the monthly balances: "KONTO ROKMC WN MA", sorted.
    QStringList balances();
    // The settlement rows of an invoice: "WARTOSC ZAPLATA DOW_ZAPL TP PACZKA_TP FANO", in key order.
    QStringList settlement(int kod, const QString& numfak);
    // Rows of TRANSFER of a package.
    qint64 transferRows(int package);
    void closeMonth(const QString& period);
};

} // namespace notestest
