#pragma once
// The reports of one money register in the active month, as the reports
// window keeps them: the report list with running balances, the lines of the
// current report, new reports, the change of register, the shared ledger row
// editor of the line entry, the opening balance, the verification of the
// register total rows, the repair of several-invoices lines and the
// renumbering of a report.
//
// A report has no record of its own: it is the set of ledger rows of the
// year that carry the register, the report number and the report date.

#include "base/types/Money.h"
#include "platform/db/Database.h"
#include "platform/db/StatementCache.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace core {
class TdmBazaFB;
class TdmFBDane;
} // namespace core
namespace schema {
class TdmBazaFBTemp;
}

namespace cash {

class TdmRaportKasa {
public:
    // Works on the register core::g().ActiveRegister and its RegisterKind.
    TdmRaportKasa(core::TdmBazaFB& dm, core::TdmFBDane& dane, schema::TdmBazaFBTemp& temp);
    ~TdmRaportKasa();
    TdmRaportKasa(const TdmRaportKasa&) = delete;
    TdmRaportKasa& operator=(const TdmRaportKasa&) = delete;

    // ---- hooks that the line-entry windows fill ----
    // Starts the line entry in mode 1 (new line) or 2 (correction of a cancelled line).
    static std::function<void(int mode)>& ShowReportLineEntry();
    // Shows the one-position view of the row the editor holds.
    static std::function<void()>& ShowOnePositionView();
    // Prints the compensation notice of a contractor for the current report
    // (PrintCompensationNoticeOf unless replaced).
    static std::function<void(TdmRaportKasa&, int contractor)>& PrintCompensationNotice();

    // ---- state ----
    int Register() const { return register_; }
    const QString& RegisterKind() const { return registerKind_; }
    QString ReportNumber;
    QDate ReportDate;
    // "Saldo KASY PLN": the running balance of the current report.
    core::Money ShownBalance;
    // A line entry was started: closing verifies the reports.
    bool Changed = false;
    // The current report has no lines.
    bool EmptyReport = true;
    // The line opened for correction and the line extended by an invoice (0: none).
    int CorrectedLine = 0;
    int ExtendedLine = 0;
    // The report number that an import into a report remembered (empty: none).
    QString ImportedReportNumber;
    // The register's SPECJAL code ("K" card payments).
    QString Special;
    // The register was chosen as one that books by budget paragraphs (its
    // chooser line ends with ":P"): a line's account is composed of the
    // synthetic part, the chapter, the paragraph and the task.
    bool ParagraphRegister = false;

    // The report list (TdmFBDane::tblRaporty) and the lines of the current report.
    data::DataSet& ReportList();
    data::DataSet& Lines();
    const data::DataSet& Lines() const;
    // The lines statement as last opened.
    QStringList LinesSql() const;

    // ---- the list and the current report ----
    // Loads the list, makes its last report current and opens its lines.
    void GetPierwszyRaport();
    // Reads the reports of the month into the list. Unless keepCurrent, the
    // remembered imported report, else the last report becomes current.
    void LoadReportList(bool keepCurrent = false);
    // The running balances; the shown balance is that of the list's row.
    void ComputeRunningBalances();
    // Opens the lines of the current report (an administrator's statement is
    // kept in "rk.sql" of the working folder).
    void OpenReportLines();
    // Adds a report to the end of the list; "Taki raport już występuje" when
    // the list holds that number (exactly) on that date.
    bool DodajNowyRaport(const QString& number, const QDate& date);
    // The new-report panel's accept: a date outside the active month is
    // refused with its message; the new report becomes current with no lines.
    bool AddNewReport(const QString& number, const QDate& date);
    // The date the new-report panel proposes.
    QDate ProposedNewReportDate() const;
    // The number it proposes: the one after the register's last report of
    // the month (of the fiscal year before it when the month has none yet),
    // never the opening row's name.
    QString ProposedNewReportNumber();
    // The list's current row becomes the current report.
    void TakeListRow();
    // The list back on the current report's row (the last row when it is not there).
    void LocateCurrentReport();
    // Whether the current report is the opening row; Refuse... says so.
    bool IsOpeningBalanceReport() const;
    bool RefuseOpeningBalanceReport() const;

    // The register that core::g().ActiveRegister names now (chosen by the
    // caller) becomes the window's: a register other than a cash book needs
    // an account ("Nie jest wpisane konto rejestru kasowego"), else
    // ActiveRegister goes back to previous and false.
    bool SwitchRegister(const QString& previous);
    // ActiveRegister and RegisterKind back to the window's own.
    void RestoreRegister() const;
    bool IsCashBook() const;

    // ---- starting a line entry ----
    // Button "&Nowy - INS", key Ins, Enter: the checks and the hand-over to
    // the line entry or the one-position view.
    void NewLineButton();
    void NewLineKey();
    void ViewLine();
    // The line entry's answer in FormCommand, when the window becomes active again.
    void LineEntryReturned();

    // ---- the ledger row editor of the line entry ----
    // TdmFBDane::IBtblFk() on the row with that key (0: none, for a new row)
    // in a fresh IBTRFK, with its write statements.
    void OpenLedgerRowEditor(qint64 key);
    // Values of a new line on the editor's appended row.
    void FillNewLineDefaults();
    // The editor row's receipt and payment added (sign +1) to or taken (-1)
    // from the current report's totals and the shown balance (kinds 0 and 5).
    void AdjustReportTotals(int sign);

    // ---- line maintenance (the current line of Lines()) ----
    // Deletes (mode 1) or cancels (mode 2) the current line, undoing the
    // invoice payment it recorded, in one unit of work of IBTRFK. False when
    // refused, declined or failed (each told, a failure with the server's text).
    bool DeleteOrCancelLine(int mode);
    // "&Kasuj-DEL" and F8: the locks of the window first.
    bool DeleteLine();
    bool CancelLine();
    // "Dopisz dodatkowy dekre&T": whether the decree panel may open.
    bool StartAdditionalDecree();
    // The panel's "Zapisz": a copy of the current line as kind 1 on the
    // account with the two amounts, posted to the account's month turnover.
    bool SaveAdditionalDecree(const QString& account, core::Money debit, core::Money credit,
                              const QString& invoice);
    // "Dopisz fakturę do aktualnej pozycji": the line entry adds an invoice
    // under the current line's number.
    void AddInvoiceToLine();

    // ---- look of the lines and the notice ----
    // The colour code of lines without contractor (GLOBAL "RAPKAS_KOLORKOD0").
    int ColourCode = 0;
    // The text colour of a row of the lines; invalid keeps the default.
    QColor LineTextColour(const data::DataSet& lines, int row) const;
    // "Ustaw kolor dla operacji KOD KONTRAHENTA=0" is offered on the current line.
    bool ColourMenuOffered() const;
    // Asks "Jaki kolor" and keeps the answer; false when cancelled.
    bool AskLineColour();
    // "Powiadomienie" is offered for the register.
    bool NotificationOffered() const;
    // "Powiadomienie": the notice of the current line's contractor; false
    // when the line has none.
    bool PrintNotice();
    // The notice of the contractor's rows on the current report; false when
    // nothing was printed.
    bool PrintCompensationNoticeOf(int contractor);

    // ---- opening balance ----
    struct Balance {
        core::Money receipts;
        core::Money payments;
    };
    // The previous month's closing movement of the register, writing nothing.
    Balance PreviousMonthBalance() const;
    // Replaces the opening-balance row of the register account; the list's
    // opening row takes the amounts. False (told) when refused or failed.
    bool WriteOpeningBalance(core::Money receipts, core::Money payments);

    // ---- verification, repair, renumbering ----
    // The register total row of every report and the register account's
    // month turnover, in one unit of work. Nothing is written in a closed
    // month; a failure writes nothing and is told. False unless written.
    bool VerifyReports(bool reload);
    // VerifyReports unless the register is a cash book.
    void VerifyReportsIfNeeded(bool reload);
    // Restores the rows of a several-invoices line; true when an existing sum
    // row was corrected.
    bool RepairSeveralInvoicesLine(int line);
    // The repair of one line and the list refreshed, without questions.
    void RepairLineAndRefresh(int line);
    // Asks, repairs every line of the report and says what it repaired.
    void CheckPartialPaymentSums();
    // Asks for the new number of the current report and renumbers it.
    void AskRenumberReport();
    // Gives the current report the new number, with the settlement references
    // that point at it; refused (told) in a locked or closed month, and when
    // the number exists on that date.
    bool RenumberReport(const QString& newNumber);

    // The active year of the per-year names, checked once per active year.
    QString LedgerYear() const { return year(); }
    // Where the last line saved through this report stands: a hint for the
    // next line's position (the maximum is read from there on).
    struct LinePosition {
        int registerNo = 0;
        QString report;
        QDate date;
        QString period;
        int line = 0;
    };
    LinePosition LastSavedPosition;
    // The statements of a line's save (in TdmFBDane's IBTRFK), kept prepared
    // from one line to the next while the report is open.
    fb::StatementCache& LineSaveStatements();

private:
    QString year() const;
    QString account() const;
    void repairLines(const QString& lineCondition, int line, bool verbose);
    // Whether the list holds the report (number compared exactly), without moving it.
    bool listHas(const QString& number, const QDate& date);
    void reportError(const QString& text) const;
    // A save of the report that failed: the server's text as an error, the
    // seam's own text for a closed month, a busy row or a refusal.
    void reportSaveFailure(const std::exception& e) const;
    // The invoice payment that the editor's row recorded, undone in IBTRFK.
    void undoLinePayment();
    bool onLine() const;

    core::TdmBazaFB& dm_;
    core::TdmFBDane& dane_;
    schema::TdmBazaFBTemp& temp_;
    mutable QString yearFor_, checkedYear_;
    int register_ = 0;
    QString registerKind_;
    // The lines of the current report, read-only; writes go through saves.
    std::unique_ptr<data::OwnedList> lines_;
    std::unique_ptr<fb::StatementCache> lineSaveStatements_;
};

} // namespace cash
