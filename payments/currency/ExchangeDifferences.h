#pragma once
// Exchange differences of currency settlements. The month mode copies the
// currency payments of a month, with the differences recorded on them, into
// the workstation's work table TEMP_WALR1 and lists them in four
// arrangements; the revaluation mode values every open currency invoice at
// the rate of a date (P_RKURS_ENDROKU). Chosen contractors and currencies are
// bound values, never a part of a statement's text.

#include "platform/db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace schema {
class TdmBazaFBTemp;
}

namespace payments {

// The side of the settlements: 1 payables, 2 receivables (ZAPLATY.ROBR).
struct DifferenceFilter {
    QList<int> contractors; // empty: every contractor
    QString currency;       // empty: every currency
};

struct MonthDifferences {
    bool anyCurrencyPayment = false; // the side holds a currency payment in some month
    int rows = 0;                    // rows written for the month
};

// Fills TEMP_WALR1 with the currency payments of the side dated from..to.
MonthDifferences FillMonthDifferences(fb::Database& db, schema::TdmBazaFBTemp& temp, int side,
                                      const QDate& from, const QDate& to);

enum class MonthArrangement { InvoiceSums, ContractorSums, Payments, CurrencySums };

struct CurrencyStatement {
    QString sql;
    fb::Params params;
};

// The statement over TEMP_WALR1 of one arrangement; byContractors chooses the
// order of the payments' breakdown.
CurrencyStatement MonthStatement(MonthArrangement a, bool byContractors, const DifferenceFilter& f);

// "NALEŻNOŚCI - ZESTAWIENIE RÓŻNIC KURSOWYCH ZA MIESIĄC " + month name + " " + year.
QString MonthTitle(int side, const QString& activeMonth);
QString RevaluationTitle(int side, const QDate& date);

// The revaluation at a date, per invoice or per contractor.
CurrencyStatement RevaluationStatement(bool perInvoice, const QDate& date, int side,
                                       const DifferenceFilter& f);
// The currencies of open invoices that have no rate in KURSY on the date.
QStringList CurrenciesWithoutRate(fb::Database& db, const QDate& date, int side, const DifferenceFilter& f);
QString MissingRateMessage(const QDate& date, const QStringList& currencies);

} // namespace payments
