#pragma once
// "Raporty definiowane  SQL": the operator chooses one of the reports he may
// see, answers its prompts and gets its rows in a grid with the report's
// column looks, colour columns, subtotals, pivot table and chart, from where
// they are printed or exported. The second tab keeps the definitions.

#include "sqlreports/Definitions.h"
#include "sqlreports/ReportResult.h"
#include "sqlreports/Statement.h"

#include <QWidget>

class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace widgets {
class DBGrid;
}

namespace sqlreports {

class TfmDowolnyRaport : public QWidget {
    Q_OBJECT
public:
    // Shows the one window; a new one takes its kind from DictionaryTable.
    static TfmDowolnyRaport* Pokaz();
    static TfmDowolnyRaport* instance();
    ~TfmDowolnyRaport() override;

    const QString& kind() const { return kind_; }
    QTabWidget* tabs() const { return tabs_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    widgets::DBGrid* DBGrid2() const { return defGrid_; }
    QLabel* titleLabel() const { return title_; }
    ReportResult& result() { return result_; }
    data::DataSet& definitions() { return definitions_.dataSet(); }
    QMenu* gridMenu() const { return gridMenu_; }
    QAction* chartAction() const { return aChart_; }
    QAction* pivotAction() const { return aPivot_; }
    int subtotalColour() const { return colour_; }
    // The colour of a result row's text and its background, as drawn.
    QColor rowTextColor(int row) const;
    QColor rowBackground(int row) const;
    bool rowBold(int row) const;

    // "Lista raportów": choose a report and run it.
    void btnViewClick();
    // Runs a definition the operator may see (after the choice).
    void RunReport(int key);
    void btnWydrukClick();
    void btnXLSClick();
    void RefreshDefinitions(int lp);
    void btnNowyClick();
    void btnPoprawClick();
    void btnKasujClick();
    void btnOperatorClick();
    void btnProceduryClick();
    void CopyDefinition();
    void CopyFromOtherDatabase();
    void ShowChart();
    void AskPivotFields();
    void ColumnProperties(int column);
    void SaveColumnProperties();
    void SortByColumn(int column);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit TfmDowolnyRaport(QWidget* parent = nullptr);
    void tabChanged(int index);
    void showResult();
    void applyColumnLooks();
    void clearResult();
    void definitionChanged();

    QString kind_;
    Definition current_;
    PromptValues values_;
    RunContext context_;
    std::vector<ColumnLook> looks_;
    int colour_ = 13;
    QString lastOtherDatabase_;

    ReportResult result_;
    DefinitionList definitions_;

    QTabWidget* tabs_;
    QLabel* title_;
    widgets::DBGrid* grid_;
    widgets::DBGrid* defGrid_;
    QPlainTextEdit* DBMemo1_;
    QMenu* gridMenu_;
    QMenu* listMenu_;
    QAction *aChart_, *aPivot_, *aProperty_, *aSaveLooks_, *aCopy_, *aOtherDb_;
    QPushButton *btnView_, *btnWydruk_, *btnXLS_, *btnSaveWidths_, *btnClose_;
    QPushButton *btnNowy_, *btnPopraw_, *btnKasuj_, *btnOperator_, *btnProcedury_;
};

} // namespace sqlreports
