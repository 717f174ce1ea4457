#pragma once
// The folder chooser "Katalog": a folder tree and the chosen folder's label.
// Callers put the current folder into PickResult, open it, and take
// PickResult back; "&Zatwierdź" puts the chosen folder there, "&Wyjście"
// leaves it as it was.

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace ui {

class TfmUstalDir : public QDialog {
    Q_OBJECT
public:
    explicit TfmUstalDir(QWidget* parent = nullptr);

    QLabel* lbKatalog() const { return label_; }
    QTreeView* tree() const { return tree_; }
    // Shows the folder in the label and the tree.
    void setFolder(const QString& folder);
    void Zatwierdz();

private:
    QLabel* label_;
    QTreeView* tree_;
    QFileSystemModel* model_;
};

// Opens the chooser on folder; answers the folder chosen, or folder itself when cancelled.
QString ChooseFolder(const QString& folder);

} // namespace ui
