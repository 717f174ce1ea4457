#pragma once
// The cash printouts of one money register in the active month, as the
// printouts window and the reports window start them: the vouchers of report
// lines, the cash report (kinds 4 and 44) and the three statements (kinds 1
// to 3). Every printout ends in the preview hook; a database error is shown
// through the interaction layer and prints nothing.

#include "cash/printouts/CashReportPrint.h"
#include "cash/printouts/CashStatements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {
class TdmBazaFB;
class TdmFBDane;
} // namespace core
namespace data {
class DataSet;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace cash {

// The voucher print of report lines: one line prints a KP or KW, several
// lines the several-vouchers layout. lines is the reports window's list of
// the report's ledger rows; it returns to its row. False when nothing was
// printed (no line found, or an error shown).
bool PrintCashSlips(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, data::DataSet& lines,
                    const QList<int>& chosen, int registerNo);

// The lines of the current report offered for several vouchers: LP_REJ,
// SYMBOL_DOK, the debit and credit sums and a text, one row per line.
void OpenVoucherLineChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& year,
                           const QString& period, int registerNo, const QString& reportNumber,
                           const QDate& reportDate);

// The state of the printouts window.
class CashPrintouts {
public:
    CashPrintouts(core::TdmBazaFB& dm, core::TdmFBDane& dane, schema::TdmBazaFBTemp& temp);

    // The window title after the active-month caption and the help context of a kind.
    static QString KindTitle(int kind);
    static int KindHelpContext(int kind);

    int Kind = 4;
    QDate From, To;
    bool Decrees = true;      // "Drukować też dodatkowe dekrety"
    bool Synthetic = true;    // "Drukować też notę syntetyczną"
    bool WholePeriod = false; // "Raport za okres"

    // The window's dates: the first and last day of the active month.
    void ResetDates();

    // Chooses one report of the list (false: none chosen); the list stands on it.
    std::function<bool(data::DataSet& list)> chooseReport;
    // Chooses a cashier among the operators (none: nothing printed).
    std::function<std::optional<QString>(const QStringList& operators)> chooseCashier;

    // Kinds 4 and 44: the report list with its balances, then the period or
    // the chosen report printed.
    bool PrepareCashReport(int kind);
    // The cash report of the period, or of the one report given.
    bool PrintCashReport(int kind, const ReportListRow* one);

    bool PrintCollectiveStatement();
    bool PrintAccountingNote();
    bool PrintAccountTurnovers();
    // The button "Przygotowanie danych do wydruku" for the current kind.
    bool Prepare();

    // The request of the cash report as the window's fields give it.
    CashReportRequest Request(int kind) const;

private:
    StatementCaptions statementCaptions() const;

    core::TdmBazaFB& dm_;
    core::TdmFBDane& dane_;
    schema::TdmBazaFBTemp& temp_;
};

} // namespace cash
