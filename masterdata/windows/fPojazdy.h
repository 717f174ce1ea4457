#pragma once
// "POJAZDY": the firm's vehicles, opened modally from the booking-order
// window ("Wykaz samochodów"). Without carriers a vehicle is edited in
// "Dane pojazdu"; with them (UsesTextVehicleCapacity) in the list's own
// panel, whose carrier field takes a contractor's code.

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace masterdata {

class TdmFBKartoteki;

class TfmPojazdy : public QDialog {
    Q_OBJECT
public:
    explicit TfmPojazdy(TdmFBKartoteki& m, QWidget* parent = nullptr);
    ~TfmPojazdy() override;
    // Shows the list modally over the module's vehicle dataset.
    static void Pokaz();

    widgets::DBGrid* grid() const { return grid_; }
    QMenu* popup() const { return popup_; }
    QWidget* panel() const { return panel_; }
    QLineEdit* edNrRej() const { return edNrRej_; }
    QLineEdit* edMarka() const { return edMarka_; }
    QLineEdit* edLadownosc() const { return edLadownosc_; }
    QLineEdit* edNzPaliwa() const { return edNzPaliwa_; }
    QLineEdit* edPrzewoznik() const { return edPrzewoznik_; }
    QLabel* lbF5() const { return lbF5_; }

    void NewVehicle();
    void EditVehicle();
    void DeleteVehicle();
    void Print();
    // The carrier panel's "&Zatwierdź".
    bool ConfirmPanel();
    // Leaving the carrier field (false: the field keeps the focus).
    bool LeaveCarrier();
    // F5 in the carrier field.
    void PickCarrier();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void showPanel(bool isNew);
    void showHint(bool on);
    TdmFBKartoteki& m_;
    bool carriers_;
    bool panelNew_ = false;
    bool closed_ = false;
    widgets::DBGrid* grid_;
    QMenu* popup_;
    QPushButton *btnNowy_, *btnEdycja_;
    QWidget* panel_;
    QLineEdit *edNrRej_ = nullptr, *edMarka_ = nullptr, *edLadownosc_ = nullptr, *edNzPaliwa_ = nullptr,
              *edPrzewoznik_ = nullptr;
    QLabel *lbF5_ = nullptr, *lbWykaz_ = nullptr;
};

} // namespace masterdata
