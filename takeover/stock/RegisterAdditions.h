#pragma once
// What the sales register of a month takes from the stock documents and
// from further files of the older program: the package links and the net
// and VAT amounts per rate of each sales document, the transport data of
// sales invoices, and the links of invoices with their goods-issue notes.

#include "base/types/Money.h"

#include <QString>
#include <vector>

namespace takeover {

class TakeOver;

// One group of a package's stock lines: gross flag, VAT symbol, net and gross sums.
struct StockVatGroup {
    int grossFlag = 0;
    QString symbol;
    core::Decimal net, gross;
};
// The amounts of a package per rate column of REJSPRZ ("WAR_22" -> 100.00...):
// the first group decides whether the package is priced gross; the groups of
// one symbol add up. The 23 % and 8 % columns only with newVatRates.
std::vector<std::pair<QString, core::Money>> PackageVatColumns(const std::vector<StockVatGroup>& groups,
                                                               bool newVatRates);

// Kind 1 (purchases) or 2 (sales) of a month: links the register documents
// with their stock lines and settlement rows; for sales then fills the VAT
// columns of each document from its stock lines, in one transaction refused
// when the month is closed. Answers whether everything committed.
bool FillSalesRegisterVatColumns(TakeOver& t, int kind, int month);

// The transport data of the month's sales invoices from "ZE_EXP.DBF" of the
// data folder (a missing file changes nothing).
bool TakeOverTransportData(TakeOver& t, int month);

// The month's links of invoices with goods-issue notes (NR_WZFA) from the
// month's "FA_NRWZ.DBF", emptied and refilled together; a missing file
// changes nothing.
bool TakeOverDeliveryNoteLinks(TakeOver& t, int month);

} // namespace takeover
