#pragma once
// The register of intra-community acquisitions (purchase kind) or supplies
// (sales kind): the EU documents of the register tables in the chosen period,
// one block per document with its currency, rate and payments, running sums
// at the foot of every page and a grand total. It reads the register tables
// directly and writes nothing.

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "vat/printout/RegisterChoices.h"

#include <functional>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace vat {

// The statement with its bound values, or the message that stops the printout.
struct EuRegisterQuery {
    QString refusal;
    QString sql;
    fb::Params params;
};

// The statement the choices give. chosenContractors are the codes picked from
// the list under "Wybrani  z tabeli" (empty: no condition).
EuRegisterQuery EuRegisterSql(const RegisterChoices& c, const QList<int>& chosenContractors = {});
// "REJESTR ZAKUPU - WEWNĄTRZWSPÓLNOTOWE NABYCIE TOWARÓW ZA OKRES: ..." or the sales title.
QString EuRegisterTitle(const RegisterChoices& c);
// The rate a document shows: the last non-zero value column in the order
// 23, 22, 08, 07, 05, 00, ZW, NP ("0 %" for the last three); empty when none.
QString EuDocumentRate(const std::function<fb::Value(const QString&)>& value);

// The contractors with EU documents in the register tables of the kind, for the multi-choice list.
void SetUpEuContractorList(data::DataSet& ds, bool sales);

class EuRegisterPrintout {
public:
    EuRegisterPrintout(fb::Database& db, RegisterChoices choices, QList<int> chosenContractors = {});
    ~EuRegisterPrintout();
    EuRegisterPrintout(const EuRegisterPrintout&) = delete;
    EuRegisterPrintout& operator=(const EuRegisterPrintout&) = delete;

    // Reads the documents and builds the report; false after a refusal was said.
    // A database error reaches the caller.
    bool Prepare();
    // Prepare, then the preview, or straight to the printer.
    bool Run(bool direct = false);

    report::Report* report() { return report_.get(); }
    const report::MemoryDataSource& rows() const { return rows_; }

private:
    void build();

    fb::Database& db_;
    RegisterChoices c_;
    QList<int> chosen_;
    report::MemoryDataSource rows_;
    std::unique_ptr<report::Report> report_;
    std::shared_ptr<bool> summaryDone_ = std::make_shared<bool>(false);
};

} // namespace vat
