/*
 * Fills a register's browsing list from the main database, taking the active year and month anew
 * at each open and leaving query and layout to OpenCashRegisterRows.
 */
#include "cash/printouts/CashRegisterRows.h"

#include "cash/printouts/CashRegisterBrowsing.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"

namespace cash {

CashRegisterRows::CashRegisterRows() : list_(core::dmBazaFB().IBDatabaseZORV()) {}

bool CashRegisterRows::open(int registerNo) {
    return list_.open([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenCashRegisterRows(ds, db, tr, core::GetActiveYear(), core::ActivePeriod(), registerNo);
    });
}

} // namespace cash
