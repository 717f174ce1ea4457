#pragma once
// The printout of the ledger lines entered in the active month: register by
// register in a chosen order with group sums, each register followed by its
// account subtotals by the patterns of ALGSUM; or only those subtotals, per
// register and for all chosen registers pooled. The work rows live in
// TEMP_WYDRFK11, TEMP_WYDRFK12 and TEMP_WYDRFK14 of the workstation's
// temporary database.

#include "base/types/Money.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "ledger_reports/subtotals/SubtotalPatterns.h"
#include "platform/db/Statements.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace core {
class TdmBazaFB;
}
namespace schema {
class TdmBazaFBTemp;
}
namespace data {
class DataSet;
}

namespace ledger_reports::documents {

using ledger::printouts::Rows;
using subtotals::AccountMode;
using subtotals::SubtotalRow;

// The register number of the subtotals over all chosen registers.
inline constexpr int kAllRegisters = 999999;

enum class Sorting { Voucher = 0, Document = 1, Account = 2, DateDocument = 3, Invoice = 4 };

// What the window hands over.
struct Choices {
    int dayFrom = 1, dayTo = 31; // days of the active month
    bool wholeMonth = false;
    Sorting sorting = Sorting::Voucher;
    QList<int> registers;
    AccountMode accountMode = AccountMode::All;
    QString fromAccount, toAccount; // AccountMode::Range
    QStringList chosenAccounts;     // AccountMode::Chosen
    QString condition;              // "Dodatkowe kryterium wyboru", as typed
    QString operatorName;           // "Operator"
    bool sumsOnly = false;
    // The activity text and the registers done of all, while preparing.
    std::function<void(const QString& activity, int done, int total)> progress;
};

// The selection of the lines with its values bound; the typed condition is
// the only text taken as written.
struct Selection {
    QString where;
    fb::Params params;
};
// prefixed: column names prefixed "F."; oneRegister: the register bound as :REJ.
Selection SelectionCondition(const Choices& c, bool prefixed, bool oneRegister = true);
// The days of the selection: the edits' days, or the whole month.
QDate SelectionFrom(const Choices& c);
QDate SelectionTo(const Choices& c);

QString FullTitle(const Choices& c);
QString SumsTitle(const Choices& c);
QString OperatorLabel(const Choices& c);

// The inner group of a sorting.
QString GroupFooterLabel(Sorting s);

// Additional registers: type letters with "D" and neither "S" nor "Z".
bool IsAdditionalRegister(const QString& letters);

struct RegisterPage {
    int registerNo = 0;
    QString name;    // "Bilans otwarcia" for register 0
    QString letters; // REJESTRY.TYP
    Rows lines;      // ordered by the sorting
    std::vector<SubtotalRow> subtotals;
};

struct FullPrintout {
    QString title, operatorLabel;
    Sorting sorting = Sorting::Voucher;
    std::vector<RegisterPage> registers;
};

struct SumsPrintout {
    QString title, operatorLabel;
    std::vector<SubtotalRow> rows; // by register, kAllRegisters last, each in the order written
};

// Thrown past the preparation when the server refuses the selection.
// Both fill the work tables and read the printout back; an fb::Error means
// the selection (typically the typed condition) was refused.
FullPrintout PrepareFullPrintout(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, const Choices& c);
SumsPrintout PrepareSumsPrintout(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, const Choices& c);

// The full printout: A4 landscape, a report per register, each on new pages.
class TfmQRwDokFk {
public:
    explicit TfmQRwDokFk(FullPrintout printout);
    ~TfmQRwDokFk();
    report::CompositeReport& composite() { return composite_; }

private:
    struct Page;
    FullPrintout printout_;
    std::vector<std::unique_ptr<Page>> pages_;
    report::CompositeReport composite_;
};

// The sums-only printout: A4 portrait, a group per register.
class TfmQRDokFkTS {
public:
    explicit TfmQRDokFkTS(SumsPrintout printout);
    report::CompositeReport& composite() { return composite_; }
    report::Report& report() { return report_; }

private:
    SumsPrintout printout_;
    report::Report report_;
    report::MemoryDataSource source_;
    report::CompositeReport composite_;
};

inline const QString kBadCondition =
    QStringLiteral("Błędne kryterium wyboru. Wydruk nie został przygotowany");
inline const QString kBadConditionCaption = QStringLiteral("Błędne kryterium");

// The lists of the two multi-choices: registers by number, the year's chart by account.
void OpenRegisterChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
void OpenAccountChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& year);

// Prepares and previews the chosen printout. A refused selection shows
// kBadCondition and prints nothing; no registers shows "Brak danych ".
bool PrintEnteredDocuments(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, const Choices& c);

} // namespace ledger_reports::documents
