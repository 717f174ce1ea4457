#pragma once
// The data exchange window's own logic: which tabs a user sees, the
// parameters that name its files and folders, and the list of DOS data
// folders (L_NOTA rows of ROBR -2) that the sales take-in reads.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace takeover::exchange {

// The tabs in their order.
enum class Tab {
    Contractors = 0,          // "Eksport kontrah"
    TradeInvoices = 1,        // "Imp faktur z MerkatSOFT"
    Corrections = 2,          // "Import KORFAMK"
    DosPurchases = 3,         // "Imp: Rej. zak. ZORV DOS"
    WarehouseCorrections = 4, // "MAGA ZORV do KORFAMK"
    DosSales = 5,             // "ZEFA dos->SQL"
    Orders = 6,               // "Zam. z MerkatSoft"
};
constexpr int kTabCount = 7;

struct TabInfo {
    Tab tab;
    QString caption;
    QString right; // "P_1411" ...
    bool built;    // its work is part of the window (a tab still to come stays hidden)
};
const std::vector<TabInfo>& Tabs();

// What decides the tabs: the installation's options and the user's rights.
struct TabRules {
    bool siblingExchange = false; // UsesSiblingTradeExchange
    bool dosSalesReading = false; // UsesDosSalesInvoiceReading
    std::function<bool(const QString& right)> granted;
    // The program's options and the logged-in user's rights.
    static TabRules current();
};
bool TabShown(Tab tab, const TabRules& rules);
// The log of inactive contractors on the tab "ZEFA dos->SQL".
bool SalesLogShown(const TabRules& rules);

// Export targets of the contractor tab.
enum class ExportTarget { MerkatSoft = 0, ZorvDos = 1, Beneficiaries = 2 };
// The target the window opens with, and whether the user may change it.
ExportTarget InitialExportTarget(const TabRules& rules);
bool ExportTargetChoiceShown(const TabRules& rules);
// The file name and the folder parameter of a target.
QString ExportFileName(ExportTarget target, const TabRules& rules);
QString ExportFolderKey(ExportTarget target);

// ---- parameters (GLOBAL, section "SPRZEDAZ") ----
struct Parameters {
    QString invoiceFile;          // MKFileWindyk (stored under MKFileFaktury too)
    QString correctionFile;       // MKFileDavUz
    QString orderFile;            // MKFileZamow
    QString purchaseFolder;       // DOS_KATALOG_ZEZAKI
    QStringList warehouseFolders; // DOS_KATALOG_MAGA1 .. 4
    QString limitCondition;       // MKWarunLIMIT
};
Parameters LoadParameters();
// What the window writes when it closes.
void StoreParameters(const Parameters& p);
// The condition of the credit-limit list, stored when the list is shown.
void StoreLimitCondition(const QString& condition);
// The folder of an export target (default the program folder).
QString ExportFolder(ExportTarget target);
void StoreExportFolder(ExportTarget target, const QString& folder);

// ---- the DOS folder list ----
// The rows of L_NOTA with ROBR -2 as an in-memory list (KLUCZ, OPIS,
// SCIEZKA), each edit written at once through the note list's own routines.
class DosFolderList {
public:
    explicit DosFolderList(fb::Database& db);
    ~DosFolderList();
    data::DataSet& rows() { return *rows_; }
    void open();
    // Writes the row being edited or inserted (a new one gets the next key,
    // ROBR -2 and REJ 0); false, with the server's refusal shown, leaves it in editing.
    bool post(data::DataSet& ds);
    // "Skasowac ten rekord: " and the current row deleted on yes.
    bool removeCurrent();

private:
    fb::Database& db_;
    std::unique_ptr<data::DataSet> rows_;
};

} // namespace takeover::exchange
