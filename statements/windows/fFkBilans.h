#pragma once
// The statement window: computes a balance sheet, an income statement or an
// other report, shows its stored rows one column per tab, and lets the user
// fix amounts, lock rows against the recomputation of calculated rows,
// delete rows and export them.

#include "platform/widgets/DBGrid.h"
#include "statements/engine/StatementResults.h"

#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;

namespace data {
class DataSet;
}

namespace statements {

// Draws the rows whose BOLD is 1 in bold, as the printouts print them.
class BoldRowsDelegate : public widgets::GridDelegate {
public:
    using widgets::GridDelegate::GridDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class TfmFkBilans : public QWidget {
public:
    // type: "BIL", "RW..." or "X..."; reportTitle: the title of an other report.
    TfmFkBilans(const QString& type, const QString& reportTitle, QWidget* parent = nullptr);
    ~TfmFkBilans() override;

    // The one window; an open one is brought to the front as it is.
    static TfmFkBilans* Pokaz(const QString& type, const QString& reportTitle = {});
    static TfmFkBilans* instance();

    // "FKMetodaRWP": the comparative statement compared with the same period
    // of the previous year.
    static bool ComparesWithPreviousYearPeriod();

    void Compute();
    void RefreshResults(int lp);
    void FixValue();
    void ToggleLock();
    void RecalculateRows();
    void DeleteRow();
    void ExportToXls();
    void Print();
    void ChooseComparison();
    void EditColumnTitles();
    void EditRowHeight();
    void DeleteActivePeriodReport();
    void ShowDefinition();

    const QString& reportNumber() const { return view_.report; }
    int tab() const { return tab_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int currentLp() const;
    void showError(const std::exception& e);

    QString type_;
    StatementView view_;
    int tab_ = 1;
    std::unique_ptr<ResultList> results_;
    data::DataSet* rows_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* title_ = nullptr;
    QTabBar* tabs_ = nullptr;
    widgets::DBGrid* grid_ = nullptr;
    QCheckBox* opening_ = nullptr;
    QComboBox* font_ = nullptr;
    QLineEdit* description_ = nullptr;
    QDateEdit* until_ = nullptr;
    QMenu* popup_ = nullptr;
    QAction* comparison_ = nullptr;
    QAction* columnTitles_ = nullptr;
};

} // namespace statements
