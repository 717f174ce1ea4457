#pragma once
// "Strukltura zakładowego planu kont": the synthetic accounts of the chart
// with their accounts, as a read-only tree.

#include <QDialog>

class QTreeWidget;

namespace masterdata {

class TfmStruPlaKont : public QDialog {
    Q_OBJECT
public:
    explicit TfmStruPlaKont(QWidget* parent = nullptr);
    QTreeWidget* tree() const { return tree_; }
    // Fills the tree from the chart of the active year.
    void Fill();

private:
    QTreeWidget* tree_;
};

} // namespace masterdata
