#pragma once
// "Definicja pliku z przelewami": the user-defined layout of the bank file
// (DPBANK) in a grid; a row is checked when it is posted, and what is left
// is committed when the window closes.

#include <QDialog>

namespace widgets {
class DBGrid;
}

namespace transfers {

class TdmPrzelewy;

class TfmDefinPBANK : public QDialog {
    Q_OBJECT
public:
    explicit TfmDefinPBANK(TdmPrzelewy& module, QWidget* parent = nullptr);
    ~TfmDefinPBANK() override;
    // Shown modally over the module's layout set, which must be open.
    static void Pokaz(TdmPrzelewy& module);

    widgets::DBGrid* grid() const { return grid_; }
    // Posts a pending row and commits the layout, keeping it open.
    void Finish();

private:
    TdmPrzelewy& module_;
    widgets::DBGrid* grid_;
    bool finished_ = false;
};

} // namespace transfers
