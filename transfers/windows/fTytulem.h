#pragma once
// "TYTULEM": the titles remembered for a payee (tblTytulem of the transfer
// data module, opened by the caller); OK means the current row is chosen.

#include <QDialog>

namespace widgets {
class DBGrid;
}

namespace transfers {

class TdmPrzelewy;

class TfmTytulem : public QDialog {
    Q_OBJECT
public:
    explicit TfmTytulem(TdmPrzelewy& dm, QWidget* parent = nullptr);
    widgets::DBGrid* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    widgets::DBGrid* grid_;
};

} // namespace transfers
