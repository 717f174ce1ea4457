/*
 * Lets the user pick a folder, with the global PickResult carrying the path both ways.
 * ChooseFolder() puts the starting folder there, the constructor shows it through setFolder(), and
 * Zatwierdz() writes the label's text back; leaving otherwise keeps the starting folder as the
 * answer. The label, not the tree, holds the choice, and moving in the tree rewrites it.
 */
#include "export/windows/fUstalDir.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace ui {

TfmUstalDir::TfmUstalDir(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmUstalDir"));
    setWindowTitle(QStringLiteral("Katalog"));
    resize(420, 460);
    auto* lay = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lbKatalog"));
    lay->addWidget(label_);
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("DirectoryListBox1"));
    tree_->setModel(model_);
    // Hides size, type and date, leaving the folder names.
    for (int c = 1; c < model_->columnCount(); ++c)
        tree_->hideColumn(c);
    tree_->header()->hide();
    lay->addWidget(tree_);
    // Connected before setFolder() runs, so selecting the starting folder also puts native
    // separators in the label.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { label_->setText(QDir::toNativeSeparators(model_->filePath(i))); });
    auto* ok = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    auto* out = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    lay->addLayout(widgets::buttonRow({ok, out}));
    connect(ok, &QPushButton::clicked, this, &TfmUstalDir::Zatwierdz);
    connect(out, &QPushButton::clicked, this, &QDialog::reject);
    setFolder(core::g().PickResult);
}

void TfmUstalDir::setFolder(const QString& folder) {
    if (folder.isEmpty()) return;
    // Set before the tree is searched, so a path the model cannot find still is the answer on
    // confirming.
    label_->setText(folder);
    const QModelIndex i = model_->index(folder);
    if (i.isValid()) {
        tree_->setCurrentIndex(i);
        tree_->scrollTo(i);
    }
}

void TfmUstalDir::Zatwierdz() {
    core::g().PickResult = label_->text();
    done(QDialog::Accepted);
}

QString ChooseFolder(const QString& folder) {
    core::Globals& g = core::g();
    g.PickResult = folder;
    TfmUstalDir d;
    core::interaction().execModal(d);
    const QString chosen = g.PickResult;
    // Emptied so that later code reading PickResult does not find this folder.
    g.PickResult.clear();
    return chosen;
}

} // namespace ui
