#pragma once
// "Przegladanie faktur w rejestrze": the documents of one purchase or sales
// register in the active month, the door to invoice entry and to the
// register's maintenance, with the document-kind choice, the typed filter,
// the register totals and the taxpayer status of a row's NIP.

#include "registers/browse/RegisterBrowsing.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace data {
class OwnedList;
}
namespace widgets {
class DBEdit;
class DBGrid;
} // namespace widgets

namespace registers {

class TfmViewRejZak : public QWidget {
    Q_OBJECT
public:
    explicit TfmViewRejZak(QWidget* parent = nullptr);
    ~TfmViewRejZak() override;
    static TfmViewRejZak* Pokaz();
    static TfmViewRejZak* instance();

    widgets::DBGrid* grid() const { return grid_; }
    QComboBox* kindChoice() const { return cbRodzaj_; }
    QCheckBox* allRegisters() const { return cbWszystkie_; }
    QLineEdit* filterEdit() const { return edFiltr_; }
    QComboBox* filterOperator() const { return cbOperator_; }
    QPushButton* viewButton() const { return btnPodglad_; }
    QPushButton* newButton() const { return btnNowa_; }
    QPushButton* deleteButton() const { return btnKasuj_; }
    QPushButton* cancelButton() const { return btnAnuluj_; }
    QPushButton* moveButton() const { return btnPrzenies_; }
    QPushButton* renumberButton() const { return btnRenumeracja_; }
    QPushButton* totalsButton() const { return btnSumy_; }
    QPushButton* printInvoiceButton() const { return btnDrukujFakture_; }
    QPushButton* printDecreeButton() const { return btnDrukDekr_; }
    QPushButton* testInvoicesButton() const { return btnTestFaktur_; }
    QWidget* totalsPanel() const { return totalsPanel_; }
    QTableWidget* totalsTable() const { return totals_; }
    QLabel* statusLabel() const { return lbStatus_; }
    QLabel* kindLabel() const { return lbRodzaj_; }
    QLabel* nipLabel() const { return lbNip_; }
    QMenu* popupMenu() const { return popup_; }
    // The read-only field of a list column shown under the grid (GTU, NIP...).
    widgets::DBEdit* rowField(const QString& column) const;
    // The receipt documents of the current row; nullptr unless that option is on.
    widgets::DBGrid* receiptsGrid() const { return receiptsGrid_; }

    // (Re)opens the list and moves to the row of package when it is not 0.
    void OpenQueryRejZaka(int package = 0);
    // Enter in the filter field: a condition on the selected column, applied once.
    void ApplyFilter();
    void Refresh();
    void View();
    void NewInvoice();
    void ShowTotals();
    // A click in a cell: the taxpayer status of the row's NIP.
    void ShowNipStatus();
    // The buttons as the rights, the register lock and the all-registers box allow.
    void SetButtons();
    // Pop-up commands of the grid.
    void ColumnSum();
    void EnterCorrectionNote();
    void BrowseCorrectionNotes();
    void EditAddressData();
    void PostingMonthTest();
    // "&Kasuj fakture" and "&Anuluj fakturę": the current document out of the books.
    void RemoveInvoice(bool cancel);
    // "Przenieś fakture do innego rejestru".
    void MoveInvoice();
    // "Renumeracja LP" shows the panel "Jak renumerować"; "Start renumeracji" runs it.
    void ShowRenumberPanel();
    void StartRenumbering();
    // "Test faktur": the settlement check chosen by its number, in the diagnostics window.
    void TestInvoices();
    QWidget* renumberPanel() const { return renumberPanel_; }
    QCheckBox* separateNumbering() const { return cbOdzielne_; }
    QList<QRadioButton*> renumberChoices() const { return rbRenumeracja_; }
    // Pop-up commands on the current document.
    void ChangePosition();
    void FixVatNp();
    void SetNetToGross();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void restoreGlobals();
    void setPrintButtons();
    void rowChanged();
    void buildPopup();
    void showReceipts();
    QString kind_;
    QString register_;
    data::FieldFilter pendingFilter_;
    int filterColumn_ = -1;
    bool canView_ = false, canNew_ = false, canDelete_ = false, canRenumber_ = false;
    widgets::DBGrid* grid_;
    QComboBox *cbRodzaj_, *cbOperator_;
    QCheckBox* cbWszystkie_;
    QLineEdit* edFiltr_;
    QLabel *lbFiltr_, *lbNazwa_, *lbNip_, *lbRodzaj_, *lbStatus_;
    QPushButton *btnRej_, *btnPodglad_, *btnNowa_, *btnKasuj_, *btnAnuluj_, *btnPrzenies_, *btnRenumeracja_,
        *btnSumy_, *btnDrukujFakture_, *btnDrukDekr_, *btnOdswiez_;
    QPushButton* btnTestFaktur_;
    QWidget* totalsPanel_;
    QTableWidget* totals_;
    QMenu* popup_ = nullptr;
    QMenu* notes_ = nullptr;
    QWidget* renumberPanel_ = nullptr;
    QCheckBox* cbOdzielne_ = nullptr;
    QList<QRadioButton*> rbRenumeracja_;
    QList<widgets::DBEdit*> rowFields_;
    widgets::DBGrid* receiptsGrid_ = nullptr;
    std::unique_ptr<data::OwnedList> receipts_;
};

} // namespace registers
