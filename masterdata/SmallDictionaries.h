#pragma once
// The small dictionaries of master data: payment forms, the territorial
// division (voivodeships, counties, communes), the collection statuses, the
// contractor dictionaries by tab, and the web-shop permissions of contractor
// groups.

#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"

#include <QStringList>
#include <memory>

namespace masterdata {

class TdmFBKartoteki;

// ---- payment forms (FZAPL) ----
// Opens the module's dictionary table on FZAPL; an empty table first gets the
// forms 1 to 10 (SZ 1, REJ 0, WYBOR 0, no description). Answers the forms added.
int OpenPaymentForms(TdmFBKartoteki& md);
// The legend of the SZ values, as the window lists them.
const QStringList& PaymentKindLegend();

// ---- territorial division (GMINY) ----
class TCommunes {
public:
    explicit TCommunes(fb::Database& db);
    ~TCommunes();
    data::DataSet& voivodeships() { return woj_.dataSet(); }
    data::DataSet& counties() { return pow_.dataSet(); }
    data::DataSet& communes() { return gm_.dataSet(); }
    // Opens the three lists, each positioned on its code when given.
    void Open(const QString& woj = {}, const QString& pow = {}, const QString& gm = {});
    // Re-reads the counties of the current voivodeship and the communes of the current county.
    void FollowVoivodeship();
    void FollowCounty();
    // The counties (communes) whose name holds the text, any case; the
    // dataset for the user's choice.
    data::DataSet& FindCounties(const QString& text);
    data::DataSet& FindCommunes(const QString& text);
    // Positions the three lists on the found row.
    void GoToFoundCounty();
    void GoToFoundCommune();

private:
    void openCounties(const QString& pos);
    void openCommunes(const QString& pos);
    data::OwnedList woj_, pow_, gm_, found_;
};

// ---- a table edited whole in a grid (collection statuses) ----
// Each row posted or deleted is committed by a save of its own.
class TTableEditor {
public:
    TTableEditor(fb::Database& db, const QString& table);
    ~TTableEditor();
    data::DataSet& list() { return list_.dataSet(); }
    void Open();
    // Posts; a refusal is shown (false).
    bool Post();
    // "Skasować ten rekord: " first.
    bool Delete();
    void Close();

private:
    fb::Database& db_;
    QString table_;
    data::OwnedList list_;
};

// ---- contractor dictionaries (SLOW_KART, GRUPYK, TRASY, TRASY_LOG) ----
struct ContractorDictionaryTab {
    const char* caption;
    int number; // the SLOW_KART type of a typed tab
    const char* table;
};
const std::vector<ContractorDictionaryTab>& ContractorDictionaryTabs();

struct ContractorDictionaryRow {
    int code = 0;   // KOD or TRASA
    QString group;  // GRUPA
    QString id;     // ID ("Typ kontrah" only)
    QString name;   // NAZWA
    QString driver; // KIEROWCA (logistic routes)
};

// Each row saved or deleted is committed by a save of its own.
class TContractorDictionaries {
public:
    explicit TContractorDictionaries(fb::Database& db);
    ~TContractorDictionaries();
    // Opens the tab's dataset.
    void OpenTab(int index);
    int tab() const { return tab_; }
    const ContractorDictionaryTab& current() const;
    bool typed() const;
    bool showsId() const; // "Typ kontrah"
    data::DataSet& list();
    QStringList hiddenColumns() const;
    // The current row for the edit panel.
    ContractorDictionaryRow CurrentRow();
    // Saves the panel: a new row or the current one. A refusal (a duplicate
    // code) is shown and the list is left as it was (false).
    bool Save(const ContractorDictionaryRow& row, bool isNew);
    bool Delete();
    void Close();

private:
    data::OwnedList list_;
    int tab_ = 0;
};

// ---- web-shop permissions of contractor groups ----
// Opens the permissions of a group (nothing when the group is empty).
void OpenGroupPermissions(fb::Database& db, fb::Transaction& tr, data::DataSet& ds, const QString& group);
// The same in a list's own fresh transaction (closed when the group is empty).
void OpenGroupPermissions(data::OwnedList& list, const QString& group);
// The description of an allowed value, and the value of a description.
QString PermissionValueText(fb::Database& db, int permission, const QString& value);
QString PermissionValueOf(fb::Database& db, int permission, const QString& description);
QStringList PermissionDescriptions(fb::Database& db, int permission);
// Stores a value of one permission row, bound, committed; false with the server's text shown.
bool StorePermissionValue(fb::Database& db, int rowId, const QString& value);

} // namespace masterdata
