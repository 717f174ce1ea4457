#pragma once
// The import of a shop file as the import window runs it: the shop chosen
// from the company-shop list, the values the plain mode keeps in the
// parameter store, the checks before reading, and the reading of the file
// into this login's work rows.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace data {
class DataSet;
}

namespace trade::shopimport {

// A company shop as the import takes it over.
struct Shop {
    int number = 0;
    QString name;
    int purchaseRegister = 0, salesRegister = 0, cashRegister = 0, rwRegister = 0;
    int contractor = 0; // receipts are booked under it
    QString warehouse, ftpAddress, ftpFolder, localFolder;
};
// Opens the shops, by number, on a query dataset over the connection.
void OpenShops(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
// The shop the dataset stands on.
Shop ShopAt(data::DataSet& ds);

// The registers and the receipt customer typed in the plain mode, kept
// between imports.
struct PlainValues {
    int salesRegister = 0, purchaseRegister = 0, receiptCustomer = 0;
};
PlainValues ReadPlainValues();
void StorePlainValues(const PlainValues& v);

struct ImportRequest {
    int purchaseRegister = 0, salesRegister = 0, cashRegister = 0, rwRegister = 0;
    int receiptCustomer = 0;
    bool sales = true, purchase = true, cash = false, stock = true;
    QDate from, to;
};
// The message of the first check the request fails, nothing when it passes.
std::optional<QString> CheckRequest(const ImportRequest& r);

struct ReadOutcome {
    int documents = 0;
    int customers = 0;
    QStringList refused; // rows named as the operator is told
};
// Reads an EDI++ file (in the plain mode after its rewrite) into this login's
// work rows, replacing the earlier ones, in one transaction of its own. A
// header without a date throws core::ConversionError and keeps nothing.
// progress is told the running number of each document section reached.
ReadOutcome ReadEppFile(fb::Database& db, int session, const QString& path, const ImportRequest& r,
                        bool plainMode, const std::function<void(int lp)>& progress = {});

// Reads a SmallBiznes file into this login's work rows in the same way;
// documents counts the "[Dokument]" sections met. A file without one, a bad
// date or payment term throws core::ConversionError and keeps nothing.
ReadOutcome ReadSmallBiznesFile(fb::Database& db, int session, const QString& path, const ImportRequest& r);

} // namespace trade::shopimport
