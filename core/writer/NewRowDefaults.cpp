/*
 * Applies the caller's defaults once per stay of the dataset in the Insert state; leaving that
 * state arms them again.
 */
#include "core/writer/NewRowDefaults.h"

#include "platform/data/DataSet.h"

#include <memory>

namespace core {

void setNewRowDefaults(data::DataSet& ds, std::function<void(data::DataSet&)> apply) {
    auto pending = std::make_shared<bool>(true);
    QObject::connect(&ds, &data::DataSet::stateChanged, &ds, [&ds, pending, apply = std::move(apply)] {
        if (ds.state() != data::DataSet::State::Insert) {
            *pending = true;
        } else if (*pending) {
            *pending = false;
            // The flag is already down, so a state signal raised by apply cannot re-enter it.
            apply(ds);
        }
    });
}

} // namespace core
