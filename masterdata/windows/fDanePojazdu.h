#pragma once
// "Dane pojazdu": one vehicle entered or changed; the list says whether it
// edits the current vehicle or creates a new one.

#include "masterdata/Vehicles.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace masterdata {

class TfmDanePojazdu : public QDialog {
    Q_OBJECT
public:
    TfmDanePojazdu(TdmFBKartoteki& m, bool isNew, QWidget* parent = nullptr);

    QLineEdit* edNrRej() const { return edNrRej_; }
    QLineEdit* edMarka() const { return edMarka_; }
    QLineEdit* edLadownosc() const { return edLadownosc_; }
    QLineEdit* edNrSilnika() const { return edNrSilnika_; }
    QLineEdit* edKierowca() const { return edKierowca_; }
    QLineEdit* edLadTow() const { return edLadTow_; }
    QSpinBox* edKod() const { return edKod_; }
    // "&Zatwierdź": saved and closed, or the refusal shown and the window kept.
    bool Confirm();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TdmFBKartoteki& m_;
    bool isNew_;
    VehicleForm form_; // the hidden fields travel here unchanged
    QLineEdit *edNrRej_, *edMarka_, *edLadownosc_, *edNrSilnika_, *edKierowca_, *edLadTow_;
    QSpinBox* edKod_;
    QRadioButton *rbNasz_, *rbObcy_;
    QWidget* btnZatwierdz_;
};

} // namespace masterdata
