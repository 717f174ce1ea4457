#pragma once
// The VAT register printout over the register procedures: the group query
// (one row per register and document kind, with the sums), the document
// query of each group, the rate columns placed from the chosen codes, the
// main report with its day, kind and register sums, the register totals
// report (alone or after the documents, from the first day of the month),
// the monthly sums for the spreadsheet and the documents for "Twórz XLS".

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "vat/printout/RegisterChoices.h"

#include <functional>
#include <map>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Query;
class Transaction;
} // namespace fb

namespace vat {

// Where the spreadsheets go (the export window; tests write or record them).
std::function<void(data::DataSet&)>& SpreadsheetExport();
// The text-printer form of the register; nothing is printed while unset.
std::function<void(const RegisterChoices&, const RegisterSelection&)>& TextPrinterPrintout();

// One rate column: the value field with its caption, and the field on its
// second line (a VAT, or NP under ZW) with its own.
struct RateColumn {
    QString field, caption;
    QString second, secondCaption;
};
// The columns of the document lines (totals = false) or of the totals report.
QList<RateColumn> RateColumns(const RegisterChoices& c, bool totals);

// The statements as the choices give them. The documents of one group (its
// key bound as GRP_REJ, GRP_FV, GRP_FANO, GRP_UE) or, with allGroups, of every
// group in one statement ordered by the groups first.
QString GroupQuerySql(const RegisterChoices& c, const RegisterSelection& s, bool totalsOnly = false);
QString DocumentQuerySql(const RegisterChoices& c, const RegisterSelection& s, bool allGroups = false);
QString MonthlyQuerySql(const RegisterChoices& c, const RegisterSelection& s);
// The documents of the one-row-per-invoice printout (one sales register).
QString OneRowQuerySql(const RegisterChoices& c, const RegisterSelection& s);
// The kind title of a group of documents.
QString KindTitle(const RegisterChoices& c, int fv, int fano, int statusUe);

// The per-rate sums of the rates-as-lines printout: three levels (1 the day,
// 2 the document kind, 3 the register), eleven rates each, exact decimals.
class RateSums {
public:
    struct Line {
        QString code; // as printed ("23", "6.5", "ZW"), empty when none was left
        core::Decimal base, vat;
    };
    // Adds a rate line of a document to every level; codes outside the
    // eleven ("NP", "oo") are not summed.
    void add(const QString& code, const core::Decimal& base, const core::Decimal& vat);
    // The first rate of the level with a base, taken out of the level.
    Line takeNext(int level);
    void clear();

private:
    core::Decimal base_[3][11], vat_[3][11];
};

// How a printout ended.
enum class PrintOutcome { Previewed, NoData, Exported, Handed };

class RegisterPrintout {
public:
    RegisterPrintout(fb::Database& db, RegisterChoices choices, RegisterSelection selection);
    ~RegisterPrintout();
    RegisterPrintout(const RegisterPrintout&) = delete;
    RegisterPrintout& operator=(const RegisterPrintout&) = delete;

    // Reads the rows and builds the reports (nothing is shown); NoData after
    // "BRAK DANYCH" was said. A database error reaches the caller.
    PrintOutcome Prepare();
    // Prepare, then the preview (or the spreadsheet, or the text printer).
    PrintOutcome Run();

    report::Report* mainReport() { return main_.get(); }
    report::Report* linesReport() { return lines_.get(); }
    report::Report* totalsReport() { return totals_.get(); }
    report::Report* oneRowReport() { return oneRow_.get(); }
    // The main report followed by the totals from the first day of the month.
    bool composite() const { return composite_; }
    report::CompositeReport compositeReport();
    // The report the preview shows (main or totals).
    report::Report* shownReport();
    // Where the rate columns of the report ended.
    qreal columnsEnd() const { return cursor_; }

private:
    void loadDocuments(fb::Transaction& tr);
    void loadTotals(fb::Transaction& tr, const QDate& from);
    void buildMain();
    void buildTotals(bool inComposite);
    void loadLines(fb::Transaction& tr);
    void buildLines();
    void loadOneRow(fb::Transaction& tr);
    void buildOneRow();
    void writeDebugText(const QString& name, const QString& sql) const;
    void exportDocuments(fb::Transaction& tr);
    struct DocumentColumns;
    QString paymentText(fb::Transaction& tr, const DocumentColumns& at, const fb::Query& docs);
    QString contractorText(fb::Transaction& tr, const DocumentColumns& at, const fb::Query& q);
    core::Decimal cancelledAmount(int package, const QString& field) const;

    fb::Database& db_;
    RegisterChoices c_;
    RegisterSelection s_;
    report::MemoryDataSource docs_, totalsRows_;
    std::unique_ptr<report::Report> main_, totals_, lines_, oneRow_;
    report::MemoryDataSource oneRowDocs_;
    report::MemoryDataSource lineRows_;
    RateSums rateSums_;
    RateSums::Line current_;
    std::map<int, QString> registerNames_;
    std::map<int, QString> paymentMethods_;
    bool composite_ = false;
    bool oneRegister_ = false;
    qreal cursor_ = 350;
    QString dayField_;
    bool cancelledAmounts_ = false;
};

// The choices' statements fill in the parameters they name.
fb::Params PrintoutParams(const RegisterChoices& c, const RegisterSelection& s, bool payments,
                          bool smallRange);

} // namespace vat

namespace vat {

// The lists of the selection's multi-choices, over the dataset's own
// connection: the registers of a kind, the contractor groups, the operators.
void SetUpRegisterList(data::DataSet& ds, bool sales);
void SetUpGroupList(data::DataSet& ds);
void SetUpOperatorList(data::DataSet& ds);

} // namespace vat
