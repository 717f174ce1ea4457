#pragma once
// What the KSeF window lists: the documents of FA_KSEF with their
// contractors, the lines of one package, and the goods of the year filtered
// by code and name. Each list reads in a read-only transaction of its own.

#include "platform/data/OwnedList.h"

#include <QString>

namespace vat::ksef {

class KsefList {
public:
    KsefList();
    data::DataSet& dataSet() { return list_.dataSet(); }

    // The documents, one row per contractor, NIP, number, date, status,
    // payment, ids and package, ordered by package.
    void openDocuments();
    // The lines of a package.
    void openLines(int package);
    // The goods of the year: the code contained in ASORT, or the name in
    // NAZWA (upper case); all goods when both are empty.
    void openGoods(const QString& code, const QString& name);

private:
    data::OwnedList list_;
};

// The name of an own goods item of the year; empty when unknown.
QString GoodsName(const QString& code);

} // namespace vat::ksef
