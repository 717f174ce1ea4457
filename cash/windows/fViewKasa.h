#pragma once
// "PRZEGLADANIE DANYCH W REJESTRZE KASOWYM": every ledger row of one cash
// register in the active month, read only, with sorting, the spreadsheet
// export, the register balancing, the register note, the unbalanced
// documents, an account's history, the DBF export for the DOS program and
// the renumbering of KP/KW numbers (cash/printouts/CashRegisterBrowsing.h).

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace cash {

class CashRegisterRows;

class TfmViewKasa : public QWidget {
    Q_OBJECT
public:
    explicit TfmViewKasa(QWidget* parent = nullptr);
    ~TfmViewKasa() override;

    // Brings the open window to the front, or opens one for ActiveRegister.
    static TfmViewKasa* Pokaz();
    static TfmViewKasa* instance();

    static constexpr int HelpContext = 520000;

    data::DataSet& rows();
    widgets::DBGrid* grid() const { return grid_; }
    QPushButton* btnRej() const { return btnRej_; }
    QLabel* registerLabel() const { return lbRejestr_; }
    QLineEdit* accountName() const { return edNazwaKonta_; }
    QLineEdit* rowText() const { return edTresc_; }
    QPushButton* btnXls() const { return btnXls_; }
    QPushButton* btnBilans() const { return btnBilans_; }
    QPushButton* btnWydruk() const { return btnWydruk_; }
    QPushButton* btnNiebil() const { return btnNiebil_; }
    QPushButton* btnRenumKp() const { return btnRenumKp_; }
    QPushButton* btnWyjscie() const { return btnWyjscie_; }
    QMenu* popupMenu() const { return popup_; }
    QAction* historyAction() const { return history_; }
    QAction* dosExportAction() const { return dosExport_; }

    // (Re)opens the rows of the register in the active month.
    void OpenRows();
    void ChangeRegister();
    void ExportToXls();
    void ShowAccountHistory();
    void ExportToDos();
    void btnRenumKpClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRowTexts();
    void showRegister();

    std::unique_ptr<CashRegisterRows> list_;
    int register_ = 0;
    bool registerChosen_ = false;
    bool columnsSet_ = false;
    QPushButton* btnRej_;
    QLabel* lbRejestr_;
    widgets::DBGrid* grid_;
    QLineEdit* edNazwaKonta_;
    QLineEdit* edTresc_;
    QPushButton* btnXls_;
    QPushButton* btnBilans_;
    QPushButton* btnWydruk_;
    QPushButton* btnNiebil_;
    QPushButton* btnRenumKp_;
    QPushButton* btnWyjscie_;
    QMenu* popup_;
    QAction* history_;
    QAction* dosExport_;
};

} // namespace cash
