#pragma once
// "Wskaźniki ekonomiczne": the values of one indicator group in the active
// month (table and tree), their computation, export and printouts, and the
// host of the definition and report windows of the indicators.

#include <QString>
#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QTabWidget;
class QTreeWidget;

namespace widgets {
class DBGrid;
}

namespace statements {

namespace indicators {
class GroupComputation;
class IndicatorList;
} // namespace indicators

class TfmWskazniki : public QWidget {
    Q_OBJECT
public:
    // Shows the single window; a new one takes the group of the code.
    static TfmWskazniki* Pokaz(const QString& group);
    static TfmWskazniki* instance();
    ~TfmWskazniki() override;

    const QString& groupCaption() const { return caption_; }
    widgets::DBGrid* grid() const { return grid_; }
    QTreeWidget* tree() const { return tree_; }
    QTabWidget* tabs() const { return tabs_; }

    // "Obliczenia wskaźników".
    void ComputeGroup();
    // "Wydruk raportu" (button): the values of this month or of several.
    void ChoosePrintout();
    // "Eksport do XLS".
    void ExportXls();
    // "Zmiana rejestru".
    void ChangeGroup();
    // "Wydruk raportu" (menu): a rich-text report of the active month.
    void PrintReport();
    void OpenValues();
    void BuildTree();

private:
    explicit TfmWskazniki(const QString& group, QWidget* parent = nullptr);
    void setGroup(const QString& group);

    QString caption_;
    QString groupName_;
    QLabel* label_;
    QButtonGroup* kind_;
    QCheckBox* withoutIdent_;
    QTabWidget* tabs_;
    widgets::DBGrid* grid_;
    QTreeWidget* tree_;
    std::unique_ptr<indicators::IndicatorList> values_;
    // Made at the first computation and kept, with its statements, while the window is open.
    std::unique_ptr<indicators::GroupComputation> computation_;
};

} // namespace statements
