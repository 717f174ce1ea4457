#pragma once
// Booking orders: the lines of one order as they are typed (the columns of the
// work table TEMP_WPRPK, kept in memory), their totals, and the save that
// writes them into the ledger lines of the fiscal year with their settlement
// rows and monthly balances in one transaction.

#include "base/model/DefinicjaTabeli.h"
#include "base/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace core {
class Save;
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace ledger {

// One line of a booking order being typed.
struct WorkLine {
    int NR_PK = 0;
    int REJ = 0;
    int LP_REJ = 0;
    QString KONTO;
    core::Money KWOTA_WN, KWOTA_MA;
    QString KONTO_WN, KONTO_MA;
    core::Money KWOTA;
    QString NR_DOWODU, NUMFAK, NR_DOK, ZLECENIE;
    QDate DATA, DATA_FAKTURY, Term_zapl, DATA_WPLYWU, DATA_WPISU;
    QString TRESC;
    int NR_PACZKI = 0;
    int RODZ_REK = 0;
    int KOD = 0;
    int KOD2 = 0;
    int ROBR = 0;
    core::Money WARTOSC, ZAPLATA, KWOTA_WALUTA;
    core::Decimal KURS;
    QString SYM_WAL;
    QString NazwaKonta;
    QString RO_KO, RO_KO1;
    int RO_KO2 = 0;
    int FV = 0;
    int JAKPLACI = 0;
    int KLUCZ_NOTY = 0;
    int PACZKA_NOTY = 0;
    QString ROKFK_NOTY;
};

// The work table's columns (account length and description width of the installation).
schema::TDefinicjaTabeli TempWprPkDefinition(int accountLength, int descriptionWidth);
// Cuts every text of the line to the width of its work-table column.
void FitToColumns(WorkLine& line);

// The lines of one booking order, in entry order; every line put in is cut to its columns.
class TWorkLines {
public:
    int size() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    const WorkLine& at(int i) const { return rows_.at(static_cast<size_t>(i)); }
    const std::vector<WorkLine>& rows() const { return rows_; }
    void append(WorkLine line);
    void replace(int i, WorkLine line);
    void remove(int i);
    void clear() { rows_.clear(); }
    // A blank line: no contractor, today's dates.
    static WorkLine blankLine(const QDateTime& now);
    // "SUMA WN", "SUMA MA" and "RÓŻNICA" (debit minus credit).
    core::Money debitTotal() const;
    core::Money creditTotal() const;
    core::Money difference() const { return debitTotal() - creditTotal(); }

private:
    std::vector<WorkLine> rows_;
};

// ---- numbering ----
// The numbering method of the active period: 0 (typed numbers) before the
// first period the installation numbers booking orders from, else the GLOBAL
// setting "MetodaNrPK".
int NumberingMethod();
// The pattern of a method ("[LICZ4]/[REJ]/[MC]"...), empty for 0.
QString NumberPattern(int method);
// "NRPK" + fiscal year, with "_" + month for a monthly counter ("MetodaNrPKRM" 1).
QString CounterName();
// Fills the shared counter request for the register's booking orders of the active month.
void FillCounterRequest(int registerNo);

// ---- save ----
struct SaveRequest {
    int registerNo = 0;
    QDateTime bookingDate;              // DATA_WPISU of every line
    std::function<qint64()> newPackage; // package numbers; the central module's NewKey when empty
};
struct SaveOutcome {
    bool committed = false;
    QString number;           // the drawn number, empty with typed numbers
    QString lastNumber;       // the number written last (drawn or typed)
    int first = 0;            // position of the first line written
    int last = 0;             // position of the last line written (first - 1 when none)
    bool writeFailed = false; // a write of the lines failed (not a refusal before them)
};
// Writes the lines in the writer module's save transaction: the closed-month
// check, the number, positions under the register lock, the ledger lines,
// their balances and settlement rows. Database errors of the lines set the
// writer's failure flag (their text shown when show is set); a refusal or a
// conflict is thrown for the save (a save over the writer module's transaction).
void WriteBookingOrder(core::Save& save, core::TdmZapis& zapis, const SaveRequest& request,
                       const TWorkLines& lines, SaveOutcome& outcome, bool show = true);
// The whole save of the entry window: both questions, the semaphore P_SEMAFK,
// the write in one save and its messages. Answers what was done.
SaveOutcome SaveBookingOrder(core::TdmBazaFB& dm, core::TdmZapis& zapis, const SaveRequest& request,
                             const TWorkLines& lines);

// ---- copy from the previous month ----
struct PreviousOrder {
    QString number;
    QDate date;
    core::Money debit, credit;
    QString text;
};
// The period before the active month ("YYYY.MM").
QString PreviousPeriod();
// The booking orders of the register in the previous period, by date.
std::vector<PreviousOrder> PreviousMonthOrders(core::TdmBazaFB& dm, int registerNo);
// Drops the lines without an account and appends the lines of the chosen
// order with the new date and number (no number when the save draws one).
void CopyPreviousOrder(core::TdmBazaFB& dm, int registerNo, const QString& number, QString newNumber,
                       const QDate& date, TWorkLines& lines);

} // namespace ledger
