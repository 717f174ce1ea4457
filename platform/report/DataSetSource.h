#pragma once
// A report over a dataset of the windows (the rows a grid shows, its filter
// included). While the report reads the rows the dataset tells its views
// nothing, and afterwards it stands on its row again.

#include "platform/report/DataSource.h"

namespace data {
class DataSet;
}

namespace report {

class DataSetSource : public DataSource {
public:
    explicit DataSetSource(data::DataSet& ds) : ds_(ds) {}

    void first() override;
    void next() override;
    bool eof() const override;
    int fieldCount() const override;
    QString fieldName(int i) const override;
    FieldType fieldType(int i) const override;
    const fb::Value& value(int i) const override;
    void saveCursor() override;
    void restoreCursor() override;

private:
    data::DataSet& ds_;
    qint64 mark_ = -1;
    bool saved_ = false;
};

} // namespace report
