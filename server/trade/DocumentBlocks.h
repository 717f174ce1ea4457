#pragma once
// The PSQL pieces that the document procedures of the trade side share: line
// amounts, currency prices, document totals by VAT code, the register
// position, the history row and the settlement item with payer substitution.
//
// Each piece works on variables of fixed names, declared by its Declare...
// function on the statement. Amounts are rounded to cents half away from
// zero; a quotient is first held to four decimals.

#include "server/trade/TradeFrame.h"

namespace server::trade {

// ---- line amounts ----
// Inputs XCENA_NETTO, XCENA_BRUTTO, XILOSC, XSTAWKA_VAT, XCZYZVAT (1 gross,
// else net); results XWARTOSC, XWART_BRUTTO, XPODATEK, and XCENA_BRUTTO on a
// net line. A rate of 0 or below leaves the line untaxed.
void DeclareLineAmounts(Statement& s);
QString LineAmountsSql();

// ---- currency prices ----
// A line with XSTATUS_UE 1, XKURS above 0 and XRC 1 is priced in its
// currency: XCENA and XCENA_UPUST from XCENA_WALUTA and XCENA_WAL at the
// rate, and the net price XCENA_NETTO is the discounted one.
void DeclareCurrencyPrices(Statement& s);
QString CurrencyPricesSql();

// ---- document totals by VAT code ----
// TotalsStartSql before the lines; TotalsAddLineSql after each line's amounts
// (it reads XWARTOSC, XWART_BRUTTO, XCZYZVAT, XKOD_VAT, XKWOTA_UPUSTU);
// TotalsDeriveSql after the lines: the tax comes from the rate totals at the
// fixed rates 23, 8 and 5, in the mode of the last line read, into TNETTO,
// TPODATEK, TWARTOSC. Without a line no totals are derived.
void DeclareTotals(Statement& s);
QString TotalsStartSql();
QString TotalsAddLineSql();
QString TotalsDeriveSql();
// The header's amount columns and the totals that fill them, in one order,
// comma-separated; a sales header also carries the deposit column KAUCJA.
QString TotalsHeaderColumns(bool deposit);
QString TotalsHeaderValues(bool deposit);

// ---- register position ----
// Locks the register's REJESTRY row (the version row when it has none) in
// the caller's transaction, as the writer's position routine does, then puts
// the highest LP_REJ of table for :PROKMC and register :<reg> (and class
// :<cls> when given) plus 1 in <out>. A concurrent writer of the register
// waits for the lock and meets an update conflict; its caller repeats.
void DeclareRegisterPosition(Statement& s);
QString RegisterPositionSql(const QString& table, const QString& reg, const QString& cls, const QString& out);

// ---- history row ----
// One HISTFA row 'FS' for a new document: the arguments are PSQL expressions.
struct HistoryRow {
    QString kod, dataFaktury, wartosc, netto, podatek, numfak, rej;
};
QString HistoryRowSql(const HistoryRow& h);

// ---- settlement item ----
// The item of a new document. When the buyer's payer (:XPLATNIK) is above 0
// the item is the payer's, with the buyer in KOD2. Every field is a PSQL
// expression; the paid fields default to an unpaid item.
struct SettlementItem {
    QString package, period, reg, buyer, route, cls, numfak, dataFaktury, deliveryDate, dueDate;
    QString wartosc, netto, podatek, kaucja = QStringLiteral("0");
    QString computer, paymentForm, kind, fano;
    QString currencyValue = QStringLiteral("0"), rate = QStringLiteral("0"), currency = QStringLiteral("''");
    QString zaplata = QStringLiteral("0"), dataZapl = QStringLiteral("'30.12.1899'"),
            dowZapl = QStringLiteral("''");
    QString nrKasy = QStringLiteral("0");
};
// Declares ZKOD and ZKOD2 (the item's contractor pair).
void DeclareSettlementItem(Statement& s);
// Sets ZKOD and ZKOD2 from the buyer and :XPLATNIK.
QString PayerSubstitutionSql(const QString& buyer);
// PayerSubstitutionSql followed by the insert.
QString SettlementItemSql(const SettlementItem& z);

// The database user as the OPERATOR columns hold it.
QString OperatorSql();

} // namespace server::trade
