#pragma once
// Decree lines that the register templates alone cannot give, written into
// the template rows of the invoice (TdmFBDane::TblRzVat): the distribution of
// class-4 costs onto class-5 accounts with the counter-entry on a 490
// account, the split of a car-cost invoice's VAT into halves with the 25 %
// of the non-deductible cost moved off the tax costs, and the settlement of
// the invoice against an employee's advance. Nothing reaches the database
// before the save.

#include "base/types/Money.h"
#include "registers/entry/DecreeFormulas.h"

#include <QString>

namespace core {
class Interaction;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace ledger {
class TdmAutoKsiegowanie;
}

namespace registers::entry {

// The template rows from this LP on may take computed lines.
constexpr int FirstFreeComputedRow = 33;

// "50% VAT i 75% KUP": the rows walked in template order; every row's amount
// is recorded by LP. onlyVat: "Tylko VAT 50%" (the halves alone).
void SplitCarCostVat(data::DataSet& rows, RowValues& values, bool onlyVat);

// The accounts of the "25% +" and "25% -" lines ("Konto25proc+",
// "Konto25proc-"): the bookkeeper keeps them beside the button; the split
// itself takes the WAR_23 row's account.
QString Car25Account(bool plus);
// "konto dla 25% +" / "konto dla 25% -": the account shown in an input box;
// a different text confirmed is stored and becomes kept. True when stored.
bool EditCar25Account(core::Interaction& ui, bool plus, QString& kept);

// "&Dekrety zespołu 5" over the module's class-5 work set.
class Team5Distribution {
public:
    Team5Distribution(ledger::TdmAutoKsiegowanie& module, data::DataSet& rows)
        : module_(module), rows_(rows) {}

    enum class Outcome { NoParameter, NoClass4Rows, Cancelled, Posted, TooFewRows };
    // A first press fills the work set from the class-4 rows; every press
    // shows the dialog and, when confirmed, replaces the lines it wrote
    // before by the confirmed ones.
    Outcome Run();

    // The free template rows the confirmed work set needs, less those free
    // now (with the lines of the earlier press cleared): above 0, nothing is written.
    int MissingRows();

private:
    bool clearsRow(int lp, const QString& kontoMa, const QList<int>& ownRows,
                   const QString& account490) const;
    QList<int> ownRows();
    void clearOwnLines();
    void post();

    ledger::TdmAutoKsiegowanie& module_;
    data::DataSet& rows_;
};

// The employees to choose from (KOD, NAZWISKO, IMIE, WYROZNIK), opened in tr.
void OpenEmployees(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
// The employee's advance account: "KontoZaliczkiPracownika" with the code and the employee's mark.
QString EmployeeAdvanceAccount(int employeeCode);
// "Zaliczka prac.": the first row of register column 17 takes the amount of
// the "WARTOSC" row before it, that row's Ma account as Wn and the employee's
// account as Ma. False when no such row was found.
bool ApplyEmployeeAdvance(data::DataSet& rows, const QString& employeeAccount);

} // namespace registers::entry
