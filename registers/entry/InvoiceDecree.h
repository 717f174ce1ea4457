#pragma once
// The decree of the invoice being entered: the rows of the register's
// template (TdmFBDane::TblRzVat) with their amounts, the value recorded for
// each LP during a recalculation pass, and the passes themselves: the rows
// after the one typed into, or a pair of columns, get the amounts of their
// formulas, with the 50 % rule of partly deductible VAT.

#include "base/types/Money.h"
#include "registers/entry/DecreeFormulas.h"

#include <QString>
#include <vector>

namespace data {
class DataSet;
}

namespace registers::entry {

// Register column codes with a meaning of their own.
constexpr int ExtraLineColumn = 5555;      // a ledger line no template row has
constexpr int ReferenceAmountColumn = 906; // the amount the extra line is compared with

struct DecreeRow {
    int klucz = 0;
    int lp = 0;
    int kolRej = 0;
    QString opis;
    QString wzor;
    QString poleRej;
    QString kontoWn, kontoMa;
    core::Decimal kwota;
};

class InvoiceDecree {
public:
    std::vector<DecreeRow> rows; // in LP order
    RowValues values{};
    // The amount of the row whose description holds "WALUTA".
    core::Decimal foreignCurrencyAmount;
    // The box "50% vat bezp. 50% bez potr.".
    bool halfDeductible = false;
    // The net total of the receipt documents linked to the invoice.
    core::Money linkedReceiptsNet;

    // Rows read from and amounts written back to the shared row set (same order).
    void ReadFrom(data::DataSet& ds);
    void WriteAmountsTo(data::DataSet& ds) const;

    void ClearRowValues();
    // Evaluates the formulas of the rows after the row at index start. A
    // formula that fails stops the pass there (rows before keep their new
    // amounts, that row and the later ones their old) and is thrown on.
    void RecalculateFollowingRows(int start);
    // The row at index current and the next one, when current is the first
    // of a column pair with no amount yet.
    void RecalculateRowPair(int current);

    // The amount as the grid shows it: five decimals on an exchange-rate row.
    static QString AmountText(const QString& opis, const core::Decimal& amount);

private:
    void record(const DecreeRow& row);
    int recordUpTo(int lp);
    bool pairGuardAllows(int startCode, int rowCode) const;
};

// The first codes of the column pairs (400, 910, 912, 914).
bool IsPairFirstColumn(int code);

} // namespace registers::entry
