#pragma once
// The printout of the contractor list over the master-data module's
// contractor query: A4 portrait, a line per contractor.

#include "platform/report/DataSetSource.h"
#include "platform/report/Report.h"

namespace data {
class DataSet;
}

namespace printing {

class TfmQRWydrKartod : public report::Report {
public:
    // companyName: the firm's name of the page header.
    TfmQRWydrKartod(data::DataSet& contractors, const QString& companyName);

    // Creates the printout over the module's contractor query and previews it.
    static void Preview();

private:
    report::DataSetSource source_;
};

} // namespace printing
