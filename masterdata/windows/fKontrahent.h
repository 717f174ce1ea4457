#pragma once
// The contractor list "WYKAZ KONTRAHENTÓW": browse, search, filter, sort,
// delete, copy, print and export contractors; the entry windows pick a
// contractor from it (mode "2"). What it shows is the master-data module's
// shared contractor query, so it re-reads when it becomes active after
// another window changed that query or a contractor.

#include "masterdata/ContractorList.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace widgets {
class DBGrid;
}

namespace masterdata {

class TfmKontrahent : public QWidget {
    Q_OBJECT
public:
    // Opens the list searching the value in the field, in the mode; an open
    // list is only brought to the front (and takes the call's mode).
    static TfmKontrahent* Pokaz(const QString& searchValue, const QString& searchField, const QString& mode);
    static TfmKontrahent* instance();
    ~TfmKontrahent() override;

    // Re-reads the list with the current columns and condition.
    void Reload();
    // What the window does when it becomes active.
    void Activated();

    // Operations of the buttons and keys.
    void ApplyFilter();      // Enter in the filter box
    void QuickSearch();      // Enter in the quick search box
    void SortBy(int column); // a click on a column title
    void Choose();           // Enter in the grid
    void DeleteContractor();
    void CopyContractor();
    void ShowConfiguration();
    void ApplyConfiguration(); // "Pokaz wyniki"
    void ShowRequiredFields();
    void SaveRequiredFields();  // "Zapamiętaj zaznaczone"
    void ChooseVisibleFields(); // "Widoczne pola wykazu"
    void Print();               // "&Wydruk" of the print panel
    void Export();              // "E&xport do XLS"
    void NewContractor();
    void EditContractor();

    // The tools on the contractor of the current row or on every row.
    void ShowPrices();           // "Pokaż ceny"
    void PrepareOffer();         // "Przygotuj ofertę cenową"
    void ShowTransferData();     // "Dane do przelewów"
    void ShowTurnover();         // "Obroty kontrahenta"
    void ShowBalance();          // "Saldo zadłużenia"
    void ShowSalesChart();       // "Wykres dla kontrahenta"
    void ShowPromotions();       // "Aktywne promocje kontrahenta"
    void ReleaseBlock();         // "Odblokowanie zamówień"
    void PrintClientCard();      // "Wydruk karty klienta"
    void CheckActiveTaxpayer();  // "Czynny?"
    void ShowNipAnswer();        // "NIP UE, Biała Lista"
    void SaveNipAnswerAndShow(); // "Sprawdza NIP w Białej Liście i VIES"
    void CheckAllVatStatuses();  // "Sprawdzanie statusu VAT dla wszystkich (max 100/min)"
    void CleanNipDashes();       // "Usuwa kreski z NIP"
    void ExportEuVatNumbers();   // "LISTA AKTYWNOŚCI NUMERÓW VAT KONTRAHENTÓW UE"
    void PrintInactiveDocuments(
        const ListCondition& c = {}); // the print kind "Dokumenty dla kontrahentów nieaktywnych"
    QPlainTextEdit* MemoNip() const { return memoNip_; }
    QMenu* popupMenu() const { return popup_; }

    data::DataSet& list() const;
    widgets::DBGrid* DBGrid1() const { return grid_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    QComboBox* cbZnak() const { return cbZnak_; }
    QLineEdit* edSzukaj() const { return edSzukaj_; }
    QCheckBox* cbUkryj() const { return cbUkryj_; }
    QCheckBox* cbRolnicy() const { return cbRolnicy_; }
    QLabel* lbFiltr() const { return lbFiltr_; }
    QListWidget* CLBPola() const { return clbPola_; }
    QPlainTextEdit* MemoWarunek() const { return memo_; }
    QListWidget* CLBWymagane() const { return clbWymagane_; }
    QLineEdit* edWarunekDruku() const { return edDruk_; }
    QRadioButton* rbWybraneGrupy() const { return rbGrupy_; }
    QComboBox* cbJakiWydruk() const { return cbJakiWydruk_; }
    QPushButton* button(const char* name) const;
    QMenu* menuOpcje() const { return menu_; }
    QWidget* panelKonfiguracja() const;
    QWidget* panelWymagane() const;
    QWidget* panelDruk() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TfmKontrahent();
    void buildPanels();
    void prepare();
    // The key column becomes the selected one.
    void paintTitles(bool sorted);
    void positionOn(int code);
    int currentCode() const;
    void pickFrom(data::DataSet& ds);
    void installTools(QHBoxLayout* buttons);
    QString currentText(const char* field) const;

    widgets::DBGrid* grid_ = nullptr;
    QLabel* lbFiltr_ = nullptr;
    QComboBox* cbZnak_ = nullptr;
    QLineEdit* edFiltr_ = nullptr;
    QLineEdit* edSzukaj_ = nullptr;
    QCheckBox* cbUkryj_ = nullptr;
    QCheckBox* cbRolnicy_ = nullptr;
    QFrame* konfig_ = nullptr;
    QListWidget* clbPola_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QFrame* wymagane_ = nullptr;
    QListWidget* clbWymagane_ = nullptr;
    QFrame* druk_ = nullptr;
    QLineEdit* edDruk_ = nullptr;
    QRadioButton* rbGrupy_ = nullptr;
    QComboBox* cbJakiWydruk_ = nullptr;
    QMenu* menu_ = nullptr;
    QMenu* popup_ = nullptr;
    QPlainTextEdit* memoNip_ = nullptr;
    QString filterColumn_;                   // the column the filter was typed in
    ListCondition applied_;                  // the condition the list was last read with
    QString readSql_;                        // the statement the list last read
    bool prepared_ = false;                  // activations before the first reading change nothing
    std::unique_ptr<data::OwnedList> lista_; // pick lists and the export with bank accounts
};

// The contractor's active promotions of today in the query viewer, titled
// "Aktywne promocje kontrahenta: " + code + " " + name.
void ShowContractorPromotions(int code);

// Opens the contractor list searching what the text asks for (a tax number,
// a name or a code), in the mode; does nothing for a text that is none of them.
void FindContractor(const QString& text, const QString& mode);

} // namespace masterdata
