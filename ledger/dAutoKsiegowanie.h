#pragma once
// The posting module: the class-5 work set that the booking-order decrees and
// the invoice entry fill with candidate cost-by-function accounts before the
// class-5 decree dialog spreads a class-4 amount over them; the automat state
// that the automatic-posting definition and run windows share, and the run.

#include "base/types/Money.h"
#include "ledger/automat/AutomaticPosting.h"

#include <QDate>
#include <QList>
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

    // ---- automatic posting ----
    // The automat whose rules the definition window shows and the run
    // applies (empty: the rules of each register), and the register that
    // receives the run's results (0: each source register its own).
    QString AutomatId;
    int ResultRegister = 0;
    // The other settings of a run.
    QDate PostingDate;
    bool WithOpeningBalance = false;
    int RateMode = 0;
    core::Decimal Rate = core::Decimal(0, 4);

    // What the run window hands over on "Zaksięguj".
    struct RunRequest {
        QDate date;
        QString registerKind = QStringLiteral("W"); // 'W', 'Z', 'S', 'D'
        bool separateResultRegister = true;
        bool global = true;
        QString automatId;
        bool withOpeningBalance = false;
        int rateItem = 0; // 0 no rate, 1 multiplied, 2 divided
        core::Decimal rate = core::Decimal(0, 4);
    };
    // Checks the date and the automat and sets the run settings and the
    // register kind; false after the message when the run cannot start.
    // The result register is chosen afterwards by the window.
    bool PrepareRun(const RunRequest& request);
    // Offers the registers of the register kind and runs the marked ones.
    automat::RunOutcome RunAutomaticPosting();
    // The multi-select of registers over the list; fills the chosen numbers
    // and answers false when cancelled. Set by the windows library.
    static std::function<bool(data::DataSet&, QList<int>&)>& RegisterChoice();

private:
    core::TdmBazaFB& dm_;
    std::unique_ptr<data::DataSet> dekrety5_;
};

// The single instance, created at start-up after the temporary database.
TdmAutoKsiegowanie& dmAutoKsiegowanie();
bool hasDmAutoKsiegowanie();
void setDmAutoKsiegowanie(TdmAutoKsiegowanie* instance);

} // namespace ledger
