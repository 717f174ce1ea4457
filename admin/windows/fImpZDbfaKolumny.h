#pragma once
// "Import danych": a dBase/Paradox table or a spreadsheet imported into a
// chosen table through the plan edited in the right grid (source column to
// target column), a key column deciding between update and insert. The plan
// is this window's own.

#include "admin/import/ColumnImport.h"

#include <QDialog>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QTableWidget;

namespace admin {

class TfmImpZDbfaKolumny : public QDialog {
    Q_OBJECT
public:
    explicit TfmImpZDbfaKolumny(QWidget* parent = nullptr);
    ~TfmImpZDbfaKolumny() override;
    static void Pokaz();

    QMenuBar* menuBar;
    QAction *mWyczysc, *mPokazProcedure;
    QLineEdit *FileNameEdit, *edTabelaSQL, *edWarunek, *edNrArkusza, *edKlucz, *lpXls, *edWMin, *edWMax;
    QPushButton *btnOpenDlg, *BitBtn7, *BitBtn1, *BitBtn2, *btnWyjscie;
    QButtonGroup* RGJakiFormat;
    QCheckBox* cbUpdate;
    QGroupBox* gbXls;
    QListWidget* DBGridSql;   // the target's columns
    QTableWidget* DBGridPlan; // LP, SRC_POLE, DEST_POLE

    // The plan as the grid holds it.
    std::vector<PlanRow> plan() const;
    void LoadFile();
    void ChooseTable();
    void Importuj();
    void ClearTable();
    void ShowProcedure();
    void ShowSheet();
    bool hasPostProcedure() const { return hasProcedure_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ColumnSource format() const;
    void FormatChanged();
    void ChooseFile();
    void setPlan(const std::vector<PlanRow>& rows);
    bool hasProcedure_ = false;
};

} // namespace admin
