#pragma once
// A list of the system's own statement in a read-only transaction of its
// own, for the windows' multi-selects and viewers: opened again at each Open,
// ended with the list.

#include "platform/db/Statements.h"

#include <QString>
#include <memory>

namespace data {
class DataSet;
}

namespace payments {

class ReadList {
public:
    // Over the central module's connection.
    ReadList();
    ~ReadList();
    ReadList(const ReadList&) = delete;
    ReadList& operator=(const ReadList&) = delete;

    data::DataSet& List() { return *ds_; }
    // A failure is shown with the server's text and leaves the list closed.
    bool Open(const QString& sql, const fb::Params& params = {});
    void Close();

private:
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<data::DataSet> ds_;
};

} // namespace payments
