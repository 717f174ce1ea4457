#pragma once
// Cash receipt (KP) and payment (KW) vouchers: the voucher table TEMP_KPKW
// of the workstation's temporary database, the rows gathered from the
// ledger rows of report lines, and the voucher kind with its sign rule.
// The currency registers fill the same table from their own rows and print
// the same layouts (VoucherLayouts.h).

#include "base/model/DefinicjaTabeli.h"
#include "base/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace cash {

enum VoucherKindValue { VoucherKP = 1, VoucherKW = 2 };

// One row of TEMP_KPKW.
struct VoucherRow {
    int line = 0; // LP_REJ: groups the rows of one voucher
    int key = 0;  // KLUCZ: 1, 2, 3 ... in order of insertion
    QString symbol;
    QString forWhat; // ZaCo
    core::Money amount;
    QString number; // the ledger row's NR_DOK
    QString name;   // Komu1
    QString place;  // Komu2
    QDate date;
    QString reportNumber;
    int reportLine = 0;
    core::Money debit;
    core::Money credit;
    QString code; // the contractor code as text, two blanks without one
    core::Money currencyAmount;
    core::Decimal rate;
    QString currency;
    QString account; // only when the account is shown on vouchers
};

// The columns of TEMP_KPKW in their order.
schema::TDefinicjaTabeli VoucherTableDefinition();

// The voucher form without a face: it carries the voucher table of one print.
class TFmKpKw {
public:
    explicit TFmKpKw(schema::TdmBazaFBTemp& temp);

    // Drops and makes TEMP_KPKW anew and starts the key count at 0. Called
    // once per print, before the first row is appended.
    void UtworzMemTabela();
    // Appends a row; its KLUCZ is the next of the count (written back to row.key).
    void Append(VoucherRow& row);
    // Every row, ordered by LP_REJ and then insertion.
    QList<VoucherRow> Rows();

    // 1 = KP, 2 = KW, for the single-voucher print.
    int VoucherKind = VoucherKP;

private:
    schema::TdmBazaFBTemp& temp_;
    int counter_ = 0;
};

// A ledger row of a report line as the reports window lists it.
struct VoucherSourceRow {
    int line = 0;
    int code = 0;
    QString invoice; // NUMFAK
    QDate invoiceDate;
    QString text; // TRESC
    int package = 0;
    int kind = 0; // WSK
    core::Money debit;
    core::Money credit;
    QString account;
    QString symbol;
    QString docNumber;
    QDate date;
    QString reportNumber;
    core::Money currencyAmount;
    core::Decimal rate;
    QString currency;
};

// The rows of the reports window's lines dataset, in its order.
QList<VoucherSourceRow> VoucherSourceRows(data::DataSet& lines);

// The vouchers of the chosen report lines, each with its kind and its rows
// (the amounts of the other side already negated).
struct Voucher {
    int line = 0;
    int kind = VoucherKW;
    QList<VoucherRow> rows;
    core::Money total() const;
};
struct VoucherBatch {
    QList<Voucher> vouchers;
    // The contractor name of the last gathered row is over 50 characters:
    // the contractor texts print in size 7.
    bool smallNames = false;
};

struct VoucherOptions {
    bool accountOnVoucher = false; // "CzyKontoNaKP"
    bool currencies = true;        // currency columns are filled
    // Name and place with street of a contractor code.
    std::function<void(int code, QString& name, QString& place)> contractor;
};

// Gathers the vouchers of the lines in the order given. Only rows of kind 0
// and 3 become voucher rows. A line that has rows of other kinds only gives
// a KW without rows; a line without any row gives no voucher. The invoice
// payment kind (FANO 5 of the contractor's settlement row of the package)
// is read in db with bound values.
VoucherBatch GatherVouchers(fb::Database& db, const QList<VoucherSourceRow>& source, const QList<int>& lines,
                            const VoucherOptions& options);

// Writes the vouchers into the table of form (made anew first).
void FillVoucherTable(TFmKpKw& form, VoucherBatch& batch);

} // namespace cash
