#pragma once
// A database with the tables of 2018, 2019 and 2024 as well, the four
// bad-debt registers set, and helpers to write invoices with their
// settlement and register rows.

#include "tests/support/vatreg/VatRegFixture.h"
#include "vat/baddebt/BadDebtRelief.h"

namespace baddebttest {

using testsupport::Columns;
using vat::baddebt::Side;

class BadDebtTest : public testsupport::VatRegTest {
protected:
    static constexpr int kOwnPurchase = 41;
    static constexpr int kOwnSales = 42;
    static constexpr int kMinusPurchase = 50;
    static constexpr int kPlusPurchase = 51;
    static constexpr int kMinusSales = 60;
    static constexpr int kPlusSales = 61;
    static constexpr int kContractor = 9;

    QString templatePath() override;
    void SetUp() override;

    // The active month of the program ("YYYY.MM" of the rows written).
    static void activeMonth(int year, int month);
    static QString periodOf(const QDate& d) {
        return QStringLiteral("%1.%2").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0'));
    }
    // An invoice of the contractor with its settlement row and, unless
    // package is 0, its own register row (23 % only).
    void invoice(Side side, int package, const QString& numfak, const QDate& date, const QDate& term,
                 const char* gross, const char* net, const char* vat);
    // A payment of that invoice.
    void payment(Side side, const QString& numfak, const QDate& date, const QDate& term, const QDate& paidOn,
                 const char* amount);
    // The rows of a register as "NUMFAK WARTOSC NETTO PODATEK WAR_23 VAT_23 ..." with the columns named.
    QStringList registerRows(Side side, int rej, const QStringList& names);
    // Closes a month (ENDMCAFK).
    void closeMonth(const QString& period);
};

} // namespace baddebttest
