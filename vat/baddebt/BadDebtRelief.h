#pragma once
// The bad-debt VAT relief in the registers. Invoices long overdue and unpaid
// get correction rows ("MINUS", KOMPUTER 654) in a register of their own:
// sales lower the seller's VAT, purchases give back the buyer's deducted VAT.
// A later payment writes rows that reverse the paid part ("PLUS", KOMPUTER
// 655, by P_FAZLEDLUGI_ZAPL). The registers come from four GLOBAL settings.
//
// Both writing runs are one transaction each that first refuses a closed
// month; the MINUS rows of the month are rebuilt from the invoices marked.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vat::baddebt {

enum class Side { Purchase, Sales };
int SideRobr(Side side); // 1 purchases, 2 sales
QString RegisterTable(Side side);

// "ZLEDLUGI_REJ_MINUS_Z", "ZLEDLUGI_REJ_PLUS_Z", "ZLEDLUGI_REJ_MINUS_S", "ZLEDLUGI_REJ_PLUS_S".
struct Registers {
    int minusPurchase = 0;
    int plusPurchase = 0;
    int minusSales = 0;
    int plusSales = 0;
    int minus(Side side) const { return side == Side::Purchase ? minusPurchase : minusSales; }
    int plus(Side side) const { return side == Side::Purchase ? plusPurchase : plusSales; }
};
Registers ReadRegisters();
// "W parametrach należy ustalić rejestry na złe długi"
QString RegistersMissingText();

// "Ilość dni" as typed: the number, or nothing when it is not a whole number.
std::optional<int> DaysOf(const QString& typed);
// What the operator is told about a typed day count that is not a number.
QString DaysRefusal(const QString& typed);

// The relief date of an invoice: term + days when the term is before
// 3 October 2018, else term + 90.
QDate ReliefDate(const QDate& term, int days);

// The invoices of side that qualify in d1..d2 and have a register row, with
// the contractor's name and VAT status (the pick list's rows).
QString QualifyingSql();
void OpenQualifying(data::DataSet& ds, Side side, const QDate& d1, const QDate& d2, int days);
// The pick list's rows in a read-only transaction of their own.
class QualifyingList {
public:
    explicit QualifyingList(fb::Database& db) : list_(db) {}
    data::DataSet& dataSet() { return list_.dataSet(); }
    // A database error is thrown with the list closed.
    void open(Side side, const QDate& d1, const QDate& d2, int days);

private:
    data::OwnedList list_;
};

struct Qualification {
    Side side = Side::Purchase;
    QDate d1, d2;
    int days = 90;
    QString period;       // the active period, ROKMC of the rows
    int registerNo = 0;   // the MINUS register
    QStringList packages; // PACZKA_REJ of the invoices marked
};
// Deletes the period's MINUS rows of the register and writes one for each
// marked invoice that still qualifies, in one transaction. Answers the rows
// written. A closed month throws core::ClosedMonthError, a database error
// fb::Error; nothing is then changed.
int WriteMinusRows(fb::Database& db, const Qualification& q);

struct Correction {
    QDate d1;
    QDate d2Purchase; // the active month's last day
    QDate d2Sales;    // "Data wypełnienia deklaracji"
    QString period;
    int days = 90;
    Registers registers;
};
// The PLUS rows of the period for both sides, in one transaction (rolled
// back whole on any error, which is thrown).
void WritePlusRows(fb::Database& db, const Correction& c);

// The four tabs of the window.
enum class Tab { PurchaseMinus, PurchasePlus, SalesMinus, SalesPlus };
QString ViewSql(Tab tab, bool activeMonthOnly);
struct Sums {
    core::Money gross, net, vat;
};
// The rows of a tab and their sums, read in a read-only transaction of their own.
class ReliefList {
public:
    explicit ReliefList(fb::Database& db) : list_(db) {}
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Reopens the list of the tab; a database error is thrown with the list closed.
    void open(Tab tab, bool activeMonthOnly, const QString& period, const Registers& registers);
    const Sums& sums() const { return sums_; }

private:
    data::OwnedList list_;
    Sums sums_;
};

// "Aktywni?": asks the tax-identification service "iCZYNNY" about each
// contractor of the period's register rows whose NIP is longer than 9
// characters and stores a non-empty answer, cut to 21 characters, as its
// STATUS_VAT. shown gets NIP + ": " + the answer (or the failure's text);
// failed lists the failures; pause runs after each NIP (300 ms).
struct StatusHooks {
    std::function<void(const QString&)> shown;
    std::function<void(const QString&)> failed;
    std::function<void(int ms)> pause;
};
void RefreshVatStatus(fb::Database& db, const QString& period, const StatusHooks& hooks);
QString StatusEndText(); // "Koniec"

} // namespace vat::baddebt
