#pragma once
// Default values of a dataset's new rows, set as soon as a row is inserted.

#include <functional>

namespace data {
class DataSet;
}

namespace core {

void setNewRowDefaults(data::DataSet& ds, std::function<void(data::DataSet&)> apply);

} // namespace core
