#pragma once
// What the KSeF window lists: the documents of FA_KSEF with their
// contractors, the lines of one package, and the goods of the year filtered
// by code and name. Each list reads in a read-only transaction of its own.

#include <QString>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace vat::ksef {

class KsefList {
public:
    KsefList();
    ~KsefList();
    KsefList(const KsefList&) = delete;
    KsefList& operator=(const KsefList&) = delete;
    data::DataSet& dataSet() { return *ds_; }

    // The documents, one row per contractor, NIP, number, date, status,
    // payment, ids and package, ordered by package.
    void openDocuments();
    // The lines of a package.
    void openLines(int package);
    // The goods of the year: the code contained in ASORT, or the name in
    // NAZWA (upper case); all goods when both are empty.
    void openGoods(const QString& code, const QString& name);

private:
    void openSql(const QString& sql);

    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<data::DataSet> ds_;
};

// The name of an own goods item of the year; empty when unknown.
QString GoodsName(const QString& code);

} // namespace vat::ksef
