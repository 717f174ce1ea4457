#pragma once
// The printout of the posting window's document list: the documents grouped
// by register with each register's sums and the sums of the whole list.

#include "platform/report/DataSetSource.h"
#include "platform/report/Report.h"

#include <QHash>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace ledger::posting {

// Register numbers and names.
QHash<int, QString> RegisterNames(fb::Database& db);

class TfmQRDnieKs : public report::Report {
public:
    // documents: the grid's query; monthText "MMYYYY"; posted: the list shows posted documents.
    TfmQRDnieKs(data::DataSet& documents, const QString& monthText, bool posted, const QString& companyName,
                QHash<int, QString> registerNames);

private:
    report::DataSetSource source_;
    QHash<int, QString> names_;
};

} // namespace ledger::posting
