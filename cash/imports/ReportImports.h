#pragma once
// What the reports window reads into a report from outside: the transfer
// orders of one own bank sent on one day (booked by the server's procedure),
// a bank statement file and a card-acquirer settlement (handed to the
// statement windows, opened by name), and the register's card-payment mark.

#include <QDate>
#include <QString>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace cash {

class TdmRaportKasa;

class ReportImports {
public:
    ReportImports(TdmRaportKasa& reports, core::TdmBazaFB& dm, core::TdmZapis& writer);

    // "Wczyt.przelewy" is offered where the structure check makes the booking
    // procedure (BooksTransferOrdersToReport).
    static bool TransfersOffered();
    // The first transfer date offered for a report of that date: the first day
    // of the month of the date five days before it.
    static QDate TransferDatesFrom(const QDate& reportDate);
    // Picks the own bank and the transfer date, then books that day's
    // transfers into the current report in one unit of work of the writer,
    // under the closed-month check and the register's position lock. Answers
    // whether it booked; a refusal or a database error is told, nothing written.
    bool LoadTransfers();

    // The statement import of a kind (0 recognised from the file, 1 Elixir,
    // 2 MT940, 3 Deutsche Bank) into the current report.
    void ImportBankStatement(int kind);
    // The card-settlement import ("Importuj wyciąg POLCARD").
    void ImportCardSettlement();
    // "KARTA PL": the register's SPECJAL switched between "K" and empty, then
    // read back. False (told) when the update failed.
    bool SwitchCardPayments();

private:
    void importStatement(int kind);
    int statementOfReport();
    int statementOfFile(const QString& key);
    // Makes the statement's report current (appended to the list when missing).
    void takeStatementReport(const QString& number, const QDate& date);
    // After an import: the list and the lines read again with the report the
    // import went into kept current. A new report that the import left
    // without a line is not in the lines the list is read from: it is put
    // back, and the user is told that nothing was read.
    void reloadAfterImport(const QString& number, const QDate& date);

    TdmRaportKasa& reports_;
    core::TdmBazaFB& dm_;
    core::TdmZapis& writer_;
};

} // namespace cash
