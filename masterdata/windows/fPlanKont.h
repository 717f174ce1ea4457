#pragma once
// "PLAN KONT": the chart of accounts of the active year, browsed and kept
// (class filter, sorting and search, new, edit and delete, copy of an
// account or of another year's chart, printout, structure, class-7 list).

#include "masterdata/ChartOfAccounts.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace widgets {
class DBGrid;
}

namespace masterdata {

class TfmPlanKont : public QWidget {
    Q_OBJECT
public:
    explicit TfmPlanKont(int mode, QWidget* parent = nullptr);
    ~TfmPlanKont() override;

    // The one chart window, brought to the front or made (maximized).
    static TfmPlanKont* Pokaz(int mode, const QString& filter = {});
    static TfmPlanKont* instance();

    TChartOfAccounts& chart() { return chart_; }
    widgets::DBGrid* grid() const { return grid_; }
    QPushButton* btn(const char* objectName) const;
    QButtonGroup* classFilter() const { return classes_; }
    QCheckBox* cbSyntetyka() const { return synthetic_; }
    QWidget* copyPanel() const { return copyPanel_; }
    QSpinBox* copyYear() const { return copyYear_; }
    QLineEdit* edSzukKonto() const { return edKonto_; }
    QLineEdit* edSzukNazwa() const { return edNazwa_; }
    QLabel* searchLabel() const { return searchLabel_; }
    QWidget* printPanel() const { return printPanel_; }
    QButtonGroup* printKind() const { return printKind_; }
    QLineEdit* edOdKonta() const { return edOd_; }
    QLineEdit* edDoKonta() const { return edDo_; }

    // The class filter or the synthetic-only box clicked.
    void FilterChanged();
    void TitleClick(int column);
    void NewAccount();
    void EditCurrent();
    void DeleteCurrent();
    void CopyChart();
    void ShowStructure();
    void ShowClassSeven();
    // "Wydruk": the printout of the chosen accounts, previewed.
    void PrintChart();
    // The request of the print panel as it is filled in.
    ChartPrintRequest PrintRequest() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void applyRights();
    TChartOfAccounts chart_;
    widgets::DBGrid* grid_;
    QButtonGroup* classes_;
    QCheckBox* synthetic_;
    QWidget* copyPanel_;
    QSpinBox* copyYear_;
    QGroupBox* searchGroup_;
    QLineEdit* edKonto_;
    QLineEdit* edNazwa_;
    QLabel* searchLabel_;
    QWidget* printPanel_;
    QButtonGroup* printKind_;
    QLineEdit* edOd_;
    QLineEdit* edDo_;
};

} // namespace masterdata
