#pragma once
// "Druk KP/KW" of a currency entry: the entry's posting lines become the
// lines of one cash voucher, a receipt (KP) when they credit more than they
// debit and a payment (KW) otherwise, lines of the other side printed
// negative; the cash registers' voucher table and layouts print it.

#include "cash/printouts/Vouchers.h"

#include <functional>

namespace core {
class TdmBazaFB;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace schema {
class TdmBazaFBTemp;
}

namespace bank {

struct CurrencyVoucher {
    int kind = cash::VoucherKW;
    QList<cash::VoucherRow> rows;
    bool smallNames = false; // the last contractor's name is over 50 characters
};

struct CurrencyVoucherOptions {
    bool accountOnVoucher = false; // "CzyKontoNaKP"
    // Name and place with street of a contractor code.
    std::function<void(int code, QString& name, QString& place)> contractor;
};

// The voucher of the entry's package: its ledger lines of the period and
// register with LP_REJ above 0 and WSK 0 or 3, in key order.
CurrencyVoucher GatherCurrencyVoucher(fb::Database& db, fb::Transaction& tr, const QString& period,
                                      int registerNo, int package, const CurrencyVoucherOptions& options);

// Gathers the voucher of the package in the active period, writes it into
// TEMP_KPKW and hands its print to the cash printouts' preview. A failure is
// shown; answers whether the voucher was printed.
bool PrintCurrencyVoucher(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, int registerNo, int package);

} // namespace bank
