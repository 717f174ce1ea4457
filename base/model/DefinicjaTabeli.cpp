/*
 * Collects a table's fields and indexes in the order they are added, without a check for
 * duplicates, and finds a field by linear search.
 */
#include "base/model/DefinicjaTabeli.h"

namespace schema {

void TDefinicjaTabeli::AddField(const QString& name, quint8 fieldType, quint16 size, quint8 required) {
    fields_.push_back(Tpole{name, fieldType, size, required});
}

void TDefinicjaTabeli::AddIndex(const QString& name, const QString& fields, quint8 kind) {
    indexes_.push_back(TIndex{name, fields, kind});
}

// The pointer leads into fields_, so a later AddField may invalidate it.
const Tpole* TDefinicjaTabeli::FindField(const QString& name) const {
    for (const Tpole& f : fields_)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

} // namespace schema
