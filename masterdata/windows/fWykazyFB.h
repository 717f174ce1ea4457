#pragma once
// The dictionary lists window: one small dictionary table at a time through
// the master-data module's dictionary table (contractor groups, routes, the
// budget classification, currency symbols, exchange rates, tax offices),
// with the rate entry panel, the import of the bank's average rates and the
// web-shop permissions of contractor groups.

#include <QWidget>

#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace data {
class DataSet;
class OwnedList;
} // namespace data

namespace masterdata {

class TdmFBKartoteki;

class TfmWykazyFB : public QWidget {
    Q_OBJECT
public:
    explicit TfmWykazyFB(TdmFBKartoteki& md, QWidget* parent = nullptr);
    ~TfmWykazyFB() override;
    // The one open window brought forward, or a new one on DictionaryTable.
    static TfmWykazyFB* pokaz();
    static TfmWykazyFB* instance();

    const QString& table() const { return table_; }
    // Contractor groups with their web-shop settings and permissions.
    bool webShopGroups() const;
    widgets::DBGrid* grid() const { return grid_; }
    data::DataSet& list();
    QWidget* ratePanel() const { return ratePanel_; }
    QLineEdit* currencyBox() const { return waluta_; }
    QPushButton* importButton() const { return btnImport_; }
    QPushButton* permissionsButton() const { return btnUprawnienia_; }
    QWidget* permissionsPanel() const { return permPanel_; }
    widgets::DBGrid* permissionsGrid() const { return permGrid_; }
    // The rate panel's edits, by their columns (SYM_WAL, KURS, KURS_SREDNI, KURS_UE, TABELA, ILOSC).
    QLineEdit* rateEdit(const QString& column) const;
    widgets::DateEdit* rateDate() const { return rateDate_; }

    // "&Dodaj nowy".
    void AddNew();
    // Enter on a rate row: the panel for it.
    void EditRate();
    // "Zapisz" of the rate panel; false when the row was refused.
    bool SaveRate();
    void DeleteRow();
    // "Sciągnij kursy z internetu (aktywny mc)".
    void ImportRates();
    // The permissions of the current group re-read (a click in the grid).
    void ReadPermissions();
    // A click on the value of a permission: "true" and "false" swap; any
    // other value opens the drop-down of its allowed values in the cell.
    void TogglePermission();
    // The text the permission grid shows for the value of a row: the
    // description of an allowed value, a yes/no value as it is.
    QString PermissionShown(int row) const;
    // "Zmień parametr": a new value asked for.
    void ChangePermission();
    // A description chosen from the allowed values.
    void ChoosePermissionValue(const QString& description);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The allowed values of one permission row, read with the panel.
    struct PermissionChoice {
        QString shown;
        QStringList descriptions;
    };
    void openList();
    void storePermission(const QString& value);
    TdmFBKartoteki& md_;
    QString table_;
    QString mode_;
    widgets::DBGrid* grid_;
    QWidget* ratePanel_;
    QLineEdit *waluta_, *symbol_, *kurs_, *kursSr_, *kursUe_, *tabela_, *ilosc_;
    widgets::DateEdit* rateDate_;
    QPushButton *btnImport_, *btnUprawnienia_, *btnZapisz_;
    QWidget* permPanel_;
    widgets::DBGrid* permGrid_;
    std::unique_ptr<data::OwnedList> permList_;
    data::DataSet* perms_; // the list's dataset
    std::vector<PermissionChoice> permChoices_;
    bool closed_ = false;
};

} // namespace masterdata
