#pragma once
// "Definicja wskaźników": the indicators of a group as a table and as the
// tree of their numbers, with adding (also under a chosen indicator),
// editing and deleting.

#include <QDialog>
#include <QString>
#include <memory>

class QTabWidget;
class QTreeWidget;

namespace widgets {
class DBGrid;
}

namespace statements {

namespace indicators {
class IndicatorList;
}

class TfmWSKFKDef : public QDialog {
    Q_OBJECT
public:
    TfmWSKFKDef(const QString& groupCaption, QWidget* parent = nullptr);
    ~TfmWSKFKDef() override;
    // Shows the list modally for the group of the caption.
    static void Pokaz(const QString& groupCaption);

    widgets::DBGrid* grid() const { return grid_; }
    QTreeWidget* tree() const { return tree_; }
    QTabWidget* tabs() const { return tabs_; }

    void Add();
    void AddUnder();
    void Edit();
    void Delete();
    // The number "&Dodaj" and "&Dodaj do" propose for the current choice.
    int AddProposal();
    int AddUnderProposal();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reopen(int key);
    void buildTree(int selectKey);
    int selectedKey() const;
    int selectedLp() const;
    void edited(int before, int after);

    QString caption_;
    QString group_;
    QTabWidget* tabs_;
    widgets::DBGrid* grid_;
    QTreeWidget* tree_;
    std::unique_ptr<indicators::IndicatorList> list_;
};

} // namespace statements
