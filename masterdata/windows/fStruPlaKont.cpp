/*
 * Shows the chart of accounts as a two-level tree, with a heading node for each structure entry
 * and its accounts beneath. The constructor only builds the empty window; Fill has to be called to
 * read the structure from the database and load the tree.
 */
#include "masterdata/windows/fStruPlaKont.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "masterdata/ChartOfAccounts.h"
#include "platform/widgets/Buttons.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace masterdata {

TfmStruPlaKont::TfmStruPlaKont(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmStruPlaKont"));
    setWindowTitle(QStringLiteral("Strukltura zakładowego planu kont"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("STRUKTURA ZAKŁADOWEGO PLANU KONT"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(tree_);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    layout->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

// Can be called again, since the old items are cleared first. The wait note and cursor are local
// objects that last until the method returns, covering both the database read and the building of
// the tree.
void TfmStruPlaKont::Fill() {
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę !"));
    core::WaitCursor cursor;
    // Painting is held back while the items are added and must be switched on again at the end, or
    // the tree would stay unpainted.
    tree_->setUpdatesEnabled(false);
    tree_->clear();
    int running = 0;
    for (const ChartStructureNode& node : ReadChartStructure(core::dmBazaFB().IBDatabaseZORV())) {
        auto* top = new QTreeWidgetItem(tree_, {node.text});
        // Top nodes are numbered from 1 in reading order, so the third one stores 3 under
        // UserRole; account items carry no number.
        top->setData(0, Qt::UserRole, ++running);
        for (const QString& account : node.accounts)
            new QTreeWidgetItem(top, {account});
    }
    tree_->setUpdatesEnabled(true);
}

} // namespace masterdata
