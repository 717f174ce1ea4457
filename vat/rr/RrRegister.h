#pragma once
// "ZESTAWIENIE FAKTUR VAT RR": the RR invoices (kind 6) of chosen purchase
// registers, selected by due date, receipt date or payment date, with what
// was paid and when, and their VAT split into the part deductible directly
// (paid by transfer by the due date) and the part without that right. The
// rows come from one parameterised block per register; nothing is written
// to the database.

#include "platform/db/Statements.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace vat {

enum class RrDateKind { DueDate = 0, Inflow = 1, Payment = 2 };

struct RrChoices {
    QDate from, to;
    RrDateKind by = RrDateKind::DueDate;
    QList<int> registers;    // the chosen purchase registers
    QList<int> paymentForms; // "Wybrane z tabeli": the chosen forms (empty: all)
    QString companyName;
};

// The block giving the rows of one register, its values bound by name
// (PDATA1, PDATA2, PREJ and PJP0, PJP1... for the chosen payment forms).
QString RrRowsBlock(const RrChoices& c);
fb::Params RrRowsParams(const RrChoices& c, int rej);
// "Termin zapłaty : od ", "Data wpływu : od " or "Data zapłaty : od " + the dates.
QString RrPeriodLabel(const RrChoices& c);

// The lists of the window's multi-choices: the purchase registers and the payment forms.
void SetUpRrRegisterList(data::DataSet& ds);
void SetUpPaymentFormList(data::DataSet& ds);

class RrRegisterPrintout {
public:
    RrRegisterPrintout(fb::Database& db, RrChoices choices);
    ~RrRegisterPrintout();
    RrRegisterPrintout(const RrRegisterPrintout&) = delete;
    RrRegisterPrintout& operator=(const RrRegisterPrintout&) = delete;

    // Reads the rows of every chosen register and builds the report; false
    // when no register was chosen. A database error reaches the caller.
    bool Prepare();
    // Prepare, then the preview.
    bool Run();

    report::Report* report() { return report_.get(); }
    const report::MemoryDataSource& rows() const { return rows_; }

private:
    void build();

    fb::Database& db_;
    RrChoices c_;
    report::MemoryDataSource rows_;
    std::unique_ptr<report::Report> report_;
};

} // namespace vat
