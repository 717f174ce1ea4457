#pragma once
// The posting module: the class-5 work set that the booking-order decrees and
// the invoice entry fill with candidate cost-by-function accounts before the
// class-5 decree dialog spreads a class-4 amount over them.

#include "base/types/Money.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}

namespace ledger {

class TdmAutoKsiegowanie {
public:
    explicit TdmAutoKsiegowanie(core::TdmBazaFB& dm);
    ~TdmAutoKsiegowanie();
    TdmAutoKsiegowanie(const TdmAutoKsiegowanie&) = delete;
    TdmAutoKsiegowanie& operator=(const TdmAutoKsiegowanie&) = delete;

    // The class-5 work set: KWOTA, KONTO, Nazwa, KONTO4, KWOTA4, LP (the
    // columns of TEMP_DEKR5), kept in memory.
    data::DataSet& mTblDekrety5() { return *dekrety5_; }
    // Opens the set empty; the work table of the temporary database is
    // prepared first when that database is open.
    void OpenClass5Set();
    void CloseClass5Set();
    bool Class5SetOpen() const;

    // The LIKE pattern of the class-5 accounts that share the cost-kind segment
    // of a class-4 account: "5", "_" for the positions before the segment, then
    // the segment. parameter: "position;length" ("PolozenieRodzajuKosztu");
    // empty when it gives no segment.
    static QString Class5Pattern(const QString& parameter, const QString& account4);
    // Fills the set with the accounts of the chart of the active year that
    // match the pattern (by account): each gets the class-4 account and amount,
    // and the whole amount when it is the only one. Answers the rows added.
    int FillClass5Decrees(const QString& pattern, const QString& account4, core::Money debit);
    // Enter on the amount of the current row: a row without an amount takes
    // its class-4 amount. Answers whether it changed.
    bool CopyClass4Amount();
    // The sum of the amounts of every row.
    core::Money Class5Sum();
    // The rows with an amount: account and amount.
    std::vector<std::pair<QString, core::Money>> Class5Amounts();
    // The warning shown when the class-5 sum differs from the class-4 total
    // (both rounded to cents); empty when they agree.
    static QString DifferenceText(core::Money class4, core::Money class5);

    // Shows the class-5 decree dialog over the set, with the class-4 total to
    // compare; true when accepted. The invoice entry opens it through here.
    bool ShowClass5Dialog(core::Money class4Total);
    // The dialog, set by the windows library when it registers its windows.
    static std::function<bool(TdmAutoKsiegowanie&)>& Class5Dialog();

private:
    core::TdmBazaFB& dm_;
    std::unique_ptr<data::DataSet> dekrety5_;
};

// The single instance, created at start-up after the temporary database.
TdmAutoKsiegowanie& dmAutoKsiegowanie();
bool hasDmAutoKsiegowanie();
void setDmAutoKsiegowanie(TdmAutoKsiegowanie* instance);

} // namespace ledger
