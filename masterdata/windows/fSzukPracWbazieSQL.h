#pragma once
// "Wybór pracownika": a person for one of the three person slots of an
// account (core::Globals::SharedNumber), from the persons of the year's cost
// accounts or, with "Pokaż wszystkich", from the personnel database. The
// choice is left in ChosenContractorCode and PickResult.

#include "masterdata/PersonPicker.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QMenu;

namespace widgets {
class DBGrid;
}

namespace masterdata {

class TfmSzukPracWbazieSQL : public QDialog {
    Q_OBJECT
public:
    explicit TfmSzukPracWbazieSQL(fb::Database& db, QWidget* parent = nullptr);
    ~TfmSzukPracWbazieSQL() override;
    static void Pokaz();

    widgets::DBGrid* grid() const { return grid_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    QCheckBox* cbAll() const { return cb1_; }
    QMenu* popup() const { return popup_; }
    TPersonPicker& picker() { return picker_; }

    // Builds the list shown from the filter and the check box.
    void BuildList();
    void Choose();
    // The popup's "Scieżka do bazy centralnej".
    void AskPath();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void allToggled(bool on);
    bool showsPersonnel() const;
    TPersonPicker picker_;
    int slot_;
    widgets::DBGrid* grid_;
    QLineEdit* edFiltr_;
    QCheckBox* cb1_;
    QMenu* popup_ = nullptr;
};

} // namespace masterdata
