#pragma once
// Bonus statements of chosen customers ("Raport TOP30"): the reports and
// their customer lists (GRUPYRAP, LTOP_30), the computation that writes one
// dBase work file per customer into the report's folder, the work files read
// back, and the workbook with a sheet per customer.

#include "payments/bonus/BonusRule.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace payments::bonus {

struct Report {
    int number = 0;
    QString name;
    QString rates;            // VATRAP
    bool perRate = false;     // WSKKUMUL
    bool groupSheets = false; // WSKRAP
};
struct Customer {
    int code = 0;
    QString name;
};

// A refusal of the computation or the export, in words for the operator.
class BonusError : public std::runtime_error {
public:
    explicit BonusError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// ---- reports and customers ----
// When GRUPYRAP is empty: report 1 "ZESTAWIENIE TOP30" with the customers
// of the older list LTOP30 (when that table exists), in one transaction.
// True when it made the report.
bool EnsureFirstReport(fb::Database& db);
std::vector<Report> Reports(fb::Database& db);
std::optional<Report> ReportOf(fb::Database& db, int number);
// The lists the window edits: the reports (editable, new rows allowed) and
// the customers of the chosen report, each in a list of its own; a report
// row posted is written at once in a save of its own.
class Top30Lists {
public:
    explicit Top30Lists(fb::Database& db);
    Top30Lists(const Top30Lists&) = delete;
    Top30Lists& operator=(const Top30Lists&) = delete;
    data::DataSet& reports() { return reports_.dataSet(); }
    data::DataSet& customers() { return customers_.dataSet(); }
    void openReports();
    // Posts the edited report row; a number taken already is refused with a message.
    bool postReport(data::DataSet& ds);
    // Deletes the current report with its customers, in one save.
    void deleteReport();
    void openCustomers(int report);

private:
    fb::Database& db_;
    data::OwnedList reports_, customers_;
    int report_ = 0;
};
std::vector<Customer> Customers(fb::Database& db, int report);
// Adds a customer with his KARTOD name; false, after "Ten kod był już
// wybrany !", when he is on the list already.
bool AddCustomer(fb::Database& db, int report, int code);
void RemoveCustomer(fb::Database& db, int report, int code);

// ---- files ----
// The report's folder under the working folder ("TOP30_" + number).
QString ReportFolder(int report);
// "B" + the code in 7 digits + ".dbf".
QString WorkFileName(int code);
// The workbook: folder + the report's name + ".xls", the name holding only
// the characters a file name may hold (others become "_").
QString WorkbookPath(const QString& folder, const QString& reportName);
// Deletes the ordinary files of folder whose names match mask ("B*.dbf").
void DeleteMatchingFiles(const QString& folder, const QString& mask);

// ---- the computation ----
struct Run {
    Report report;
    QDate from, to; // "Faktury wystawione w okresie"
    Settings settings;
    bool extended = false;       // the installation's extended sales analyses
    bool chosenProducts = false; // "Dla wybranych wyrobów"
    bool fromWarehouse = false;  // "Wybór faktur z tabeli MAGA"
    QString stockCondition;      // "Warunek na asortymenty"
    QString inputFile;           // "Nazwa zbioru z wybranymi fakturami"
    QString folder;              // the report's folder
};

// One customer: his work file written when he has a qualifying invoice.
// Refused: a typed condition was refused (the refusal was shown). Throws
// BonusError when a file fails.
enum class Outcome { Written, NoInvoices, Refused };
Outcome ComputeBonusForContractor(core::TdmBazaFB& dm, const Run& run, const Customer& customer);
// "Obliczenia" after the question: the input file checked, the report's old
// work files deleted, every customer of the list computed. Throws
// BonusError with the message to show; false when a refusal was shown.
bool ComputeAll(core::TdmBazaFB& dm, const Run& run);

// ---- the work files read back ----
struct WorkRow {
    int code = 0;
    int contractorNumber = 0;
    QString name, number;
    core::Money net;
    QDate invoiceDate, due, paidOn;
    int daysBefore = 0, daysLate = 0;
    core::Money paid;
    QString rate;
    core::Money bonus;
};
enum class WorkOrder { Number, InvoiceDate, RateThenDate };
// The rows of a work file (empty when it does not exist); throws BonusError
// when it cannot be read.
std::vector<WorkRow> ReadWorkFile(const QString& path, WorkOrder order);
// Fills an in-memory dataset with the rows, in the work file's columns.
void LoadWorkRows(data::DataSet& ds, const std::vector<WorkRow>& rows, bool extended);

// ---- the workbook ----
struct WorkbookRequest {
    Report report;
    QString folder;
    bool extended = false;
    bool wholeMonth = false;          // "Rozliczenie za pełny miesiąc"
    QString activePeriod;             // year "." month
    QString companyCode, systemLabel; // the header of the extended sheet
};
// Writes one sheet per customer with a work file; answers the workbook's
// path. Throws BonusError when it cannot be written (no file is left).
QString ExportBonusWorkbook(fb::Database& db, const WorkbookRequest& r);

} // namespace payments::bonus
