#pragma once
// A list of the system's own statement for the windows' multi-selects and
// viewers: the read-only list of ListQuery, opened again at each Open, whose
// failure is shown to the user instead of thrown.

#include "payments/ListQuery.h"
#include "platform/db/Statements.h"

#include <QString>

namespace data {
class DataSet;
}

namespace payments {

class ReadList {
public:
    data::DataSet& dataSet() { return query_.dataSet(); }
    // A failure is shown with the server's text and leaves the list closed.
    bool Open(const QString& sql, const fb::Params& params = {});
    void Close() { query_.close(); }

private:
    ListQuery query_;
};

} // namespace payments
