/*
 * Maintains the indicator definitions of one group, shown as a table and, where they form one, as
 * a tree. Both views are fed from the data set of list_, and selectedKey and selectedLp read the
 * selection from the view in front. Adding, editing and deleting go through a dialog or an SQL
 * statement outside that set, so reopen then reads the definitions again and returns to a given
 * KLUCZ. Key 0 stands for no definition throughout.
 */
#include "statements/windows/fWSKFKDef.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "statements/indicators/Indicators.h"
#include "statements/windows/DefinitionWindowParts.h"
#include "statements/windows/fWSKFkDef1.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace statements {

using namespace indicators;

TfmWSKFKDef::TfmWSKFKDef(const QString& groupCaption, QWidget* parent)
    : QDialog(parent), caption_(groupCaption), group_(GroupCodeOf(groupCaption)),
      list_(std::make_unique<IndicatorList>(definitionDatabase())) {
    setObjectName(QStringLiteral("TfmWSKFKDef"));
    setWindowTitle(QStringLiteral("Definicja wskaźników"));
    resize(800, 560);
    auto* lay = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    // Only the table's view is watched, so Insert, Enter and Delete work there and not in the
    // tree.
    grid_->view()->installEventFilter(this);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setHeaderHidden(true);
    tabs_->addTab(grid_, QStringLiteral("Tabela"));
    tabs_->addTab(tree_, QStringLiteral("Drzewo"));
    lay->addWidget(tabs_, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = widgets::button(this, QStringLiteral("&Dodaj"), "btnDodaj");
    auto* edit = widgets::button(this, QStringLiteral("&Edycja"), "btnEdycja");
    auto* del = widgets::button(this, QStringLiteral("s&Kasuj "), "btnKasuj");
    auto* under = widgets::button(this, QStringLiteral("&Dodaj do"), "btnDodajDo");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    for (QPushButton* b : {add, edit, del, under, exit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TfmWSKFKDef::Add);
    connect(edit, &QPushButton::clicked, this, &TfmWSKFKDef::Edit);
    connect(del, &QPushButton::clicked, this, &TfmWSKFKDef::Delete);
    connect(under, &QPushButton::clicked, this, &TfmWSKFKDef::AddUnder);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) buildTree(selectedKey());
    });
    reopen(0);
}

TfmWSKFKDef::~TfmWSKFKDef() {
    // list_ is destroyed as a member before Qt deletes the child widgets, so the grid must let go
    // of its data set first.
    grid_->setDataSet(nullptr);
}

void TfmWSKFKDef::reopen(int key) {
    // The grid is detached while the set is closed and opened under it.
    grid_->setDataSet(nullptr);
    try {
        list_->openDefinitions(group_);
    } catch (const std::exception& e) {
        // After the message the method goes on, so the grid is attached again even when the
        // reading failed.
        showDefinitionError(e);
    }
    grid_->setDataSet(&list_->dataSet());
    data::DataSet& ds = list_->dataSet();
    if (key != 0) ds.locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
    // Building the tree may move the cursor, so the row found above is remembered and restored. A
    // recNo() below 0 means there is no row to return to.
    const int row = ds.recNo();
    const bool tree = !DefinitionTree(ds).isEmpty();
    if (row >= 0) ds.moveTo(row);
    tabs_->setTabVisible(1, tree);
    // The tree's items are a copy of the rows, so a visible tree is filled again; a hidden one
    // waits for its tab to be chosen.
    if (tabs_->currentIndex() == 1) buildTree(key);
}

void TfmWSKFKDef::buildTree(int selectKey) {
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę !"));
    data::DataSet& ds = list_->dataSet();
    const int row = ds.recNo();
    const QList<TreeRow> rows = DefinitionTree(ds);
    if (row >= 0) ds.moveTo(row);
    FillIndicatorTree(tree_, rows, selectKey);
}

int TfmWSKFKDef::selectedKey() const {
    if (tabs_->currentIndex() == 1) {
        const QTreeWidgetItem* item = tree_->currentItem();
        // Each item carries its KLUCZ under UserRole and its LP under UserRole + 1.
        return item ? item->data(0, Qt::UserRole).toInt() : 0;
    }
    data::DataSet& ds = list_->dataSet();
    return ds.recNo() < 0 ? 0 : static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
}

int TfmWSKFKDef::selectedLp() const {
    if (tabs_->currentIndex() == 1) {
        const QTreeWidgetItem* item = tree_->currentItem();
        return item ? item->data(0, Qt::UserRole + 1).toInt() : 0;
    }
    data::DataSet& ds = list_->dataSet();
    return ds.recNo() < 0 ? 0 : static_cast<int>(ds.value(QStringLiteral("LP")).toInt());
}

int TfmWSKFKDef::AddProposal() {
    // A number is proposed only with a first-level item selected in the tree; from the table the
    // dialog gets 0, no proposal.
    if (tabs_->currentIndex() != 1 || !tree_->currentItem() || TreeLevel(selectedLp()) != 1) return 0;
    try {
        return RootProposal(HighestNumber(definitionDatabase(), group_));
    } catch (const std::exception& e) {
        showDefinitionError(e);
        return 0;
    }
}

int TfmWSKFKDef::AddUnderProposal() {
    const int lp = selectedLp();
    try {
        // The search is limited to the span of numbers that belongs under the selected definition,
        // so children of others do not affect the proposal.
        return ChildProposal(lp, HighestNumberBetween(definitionDatabase(), group_, ChildSpanOf(lp)));
    } catch (const std::exception& e) {
        showDefinitionError(e);
        return 0;
    }
}

void TfmWSKFKDef::edited(int before, int after) {
    // Both callers pass 0 as before. A dialog returning 57 reopens the list on key 57; one
    // returning 0 leaves the list as it is.
    if (after != before) reopen(after);
}

void TfmWSKFKDef::Add() {
    const int proposal = AddProposal();
    edited(0, TfmWSKFkDef1::Pokaz(caption_, 0, proposal));
}

void TfmWSKFKDef::AddUnder() {
    if (selectedKey() == 0) return;
    const int proposal = AddUnderProposal();
    edited(0, TfmWSKFkDef1::Pokaz(caption_, 0, proposal));
}

void TfmWSKFKDef::Edit() {
    const int key = selectedKey();
    if (key == 0) return;
    TfmWSKFkDef1::Pokaz(caption_, key, 0);
    // Read again whatever the dialog returned, as an edit can change the row while its key stays
    // the same.
    reopen(key);
}

void TfmWSKFKDef::Delete() {
    const int key = selectedKey();
    if (key == 0) return;
    data::DataSet& ds = list_->dataSet();
    // A selection made in the tree does not move the data set, so the row is looked up before its
    // description and neighbours are read.
    ds.locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
    const QString opis = ds.value(QStringLiteral("OPIS")).toString().trimmed();
    // The row that followed the deleted one, else the one before it.
    int next = 0;
    const int row = ds.recNo();
    // Of five rows, deleting row 4 fails to move to 5 and takes row 3; deleting the only row
    // leaves next at 0. The key is remembered rather than the position, as positions shift after
    // the deletion.
    if (ds.moveTo(row + 1) || (row > 0 && ds.moveTo(row - 1)))
        next = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
    ds.moveTo(row);
    // Everything needed has been read by now; the set is released before the statement runs.
    grid_->setDataSet(nullptr);
    list_->close();
    // The definitions are read again in either case: on the neighbour when the call reports
    // success, otherwise on the definition that was to be deleted.
    reopen(core::dmBazaFB().ExecSQLConfirmed(DeleteStatement(key), opis) ? next : key);
}

bool TfmWSKFKDef::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Insert:
            Add();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Edit();
            return true;
        case Qt::Key_Delete:
            Delete();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfmWSKFKDef::Pokaz(const QString& groupCaption) {
    // The dialog lives on the stack, which suits execModal returning only after it ends.
    TfmWSKFKDef dlg(groupCaption, QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

} // namespace statements
