#pragma once
// The company shops (LSKLEPY): their rows, the templates from which a new
// shop's contractor, registers and warehouse are numbered, the FTP account
// shared by the shops, and the save that creates what a shop needs.

#include <QString>
#include <optional>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace data {
class DataSet;
}

namespace trade::shops {

struct ShopRow {
    int nr = 0;
    QString name, postalCode, city, street, phone;
    int contractor = 0; // receipts are booked under it
    int purchaseRegister = 0, salesRegister = 0, cashRegister = 0, rwRegister = 0;
    QString warehouse, remarks, salesPrices, purchasePrices, cashInAccount, cashOutAccount;
    QString ftpAddress, ftpFolder, localFolder;
};

// The templates of section "SKLEPY". In each, the first "??" stands for the
// shop's number written with at least two digits.
struct ShopTemplates {
    QString contractor, purchaseRegister, salesRegister, cashRegister, cashAccount, warehouse;
    int paymentForm = 1;
};
// The template's text for a shop.
QString FillTemplate(const QString& pattern, int shop);
// The same read as a number, 0 when it is none.
int TemplateNumber(const QString& pattern, int shop);

// One template of the popup menu: its parameter name and its prompt.
struct TemplateSetting {
    const char* name;
    const char* caption; // the menu item
    const char* prompt;
    bool number;
};
// "SzablonSKL_K" ... "SzablonSKL_FZ", in the menu's order.
const TemplateSetting* TemplateSettings(int& count);
QString ReadTemplate(const QString& name);
void StoreTemplate(const QString& name, const QString& value);
// The payment form read as a number (the default given).
int ReadPaymentForm(int fallback);
ShopTemplates ReadTemplates();

// A new shop's numbers as the templates give them.
ShopRow NewShopDefaults(int nr, const ShopTemplates& t);

// The FTP account of every shop. The password is kept for the FTP window
// alone: never shown in a list, written to a log or handed elsewhere.
struct FtpAccount {
    QString user, password;
};
FtpAccount ReadFtpAccount();
void StoreFtpAccount(const FtpAccount& account);

void OpenShopList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
// The price names the price-number fields are chosen from.
void OpenPriceNames(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
ShopRow ReadShop(fb::Database& db, int nr);
// The name and address of a contractor, for a shop without a name.
std::optional<ShopRow> ContractorAddress(fb::Database& db, int code);

// Saves the shop (inserted when isNew, else updated by its number), then
// creates its contractor (or brings the existing one's name and address up
// to date), its missing purchase, cash and sales registers and its missing
// warehouse. The FTP account is stored only when given (an administrator's save).
void SaveShop(fb::Database& db, const ShopRow& row, bool isNew, const std::optional<FtpAccount>& ftp);
void DeleteShop(fb::Database& db, int nr);

} // namespace trade::shops
