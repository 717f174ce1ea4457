#pragma once
// "Definicje księgowania ": the list of the statement posting definitions
// and the panel that adds or edits one (the kind of text sought, the text,
// the accounts). Modal, opened by the statement import's "Ustawienia".

#include "bank/statements/PostingDefinitions.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace bank {

class TfrmDefWyciagi : public QDialog {
    Q_OBJECT
public:
    static void Pokaz();
    explicit TfrmDefWyciagi(QWidget* parent = nullptr);
    ~TfrmDefWyciagi() override;

    widgets::DBGrid* grd() const { return grid_; }
    data::DataSet& list() const { return defs_->dataSet(); }
    QWidget* editPanel() const { return panel_; }
    QRadioButton* rgTypItem(int i) const { return typ_[i]; } // 0..3: types 2..5
    QRadioButton* rodzajItem(int i) const { return rodzaj_[i]; }
    QLineEdit* edTresc() const { return edTresc_; }
    QLineEdit* edKonto() const { return edKonto_; }
    QLabel* lbTyp() const { return lbTyp_; }
    QPushButton* btnNwe() const { return btnNew_; }
    QPushButton* btnEdit() const { return btnEdit_; }
    QPushButton* btnDel() const { return btnDel_; }
    QPushButton* btnZapisz() const { return btnSave_; }
    QPushButton* btnRezygnuj() const { return btnCancel_; }
    QPushButton* BBtnClose() const { return btnClose_; }

    void FormShow();
    void ShowDefinitions(int key);
    void SetEditMode(bool editing);
    void btnNweClick();
    void btnEditClick();
    void btnDelClick();
    void btnZapiszClick();
    void btnRezygnujClick();
    void BBtnCloseClick();
    void rgTypClick();
    // Enter or F5 in the account field; false keeps the focus there.
    bool CheckAccountField();
    void edKontoKeyDown(int key);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    int currentKey() const;
    int selectedType() const;

    std::unique_ptr<statements::PostingDefinitions> defs_;
    int editedKey_ = 0; // 0 for a new row

    widgets::DBGrid* grid_;
    QWidget* panel_;
    QRadioButton* typ_[4];
    QRadioButton* rodzaj_[2];
    QLineEdit *edTresc_, *edKonto_;
    QLabel *lbTyp_, *lbKontoNazwa_;
    QPushButton *btnNew_, *btnEdit_, *btnDel_, *btnSave_, *btnCancel_, *btnClose_;
};

} // namespace bank
