/*
 * Lists one history table at a time in a read-only grid over the data set that history_ fills.
 * Each listing passes through load(): the radio buttons and btnPokaz ask for the whole table,
 * Enter in edFiltr for the rows that meet the operator and value on the grid's current column.
 * That column's number is kept in keptColumn_ so it can be found again after the data set is
 * refilled, and lbFiltr shows its field name.
 */
#include "admin/windows/fViewLogi.h"

#include "admin/logs/ChangeHistory.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/ListFilter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

TfmViewLogi::TfmViewLogi(QWidget* parent)
    : QDialog(parent), history_(std::make_unique<ChangeHistory>(core::dmBazaFB())) {
    setObjectName(QStringLiteral("TfmViewLogi"));
    setWindowTitle(QStringLiteral("Historia poprawiania"));
    auto* root = new QVBoxLayout(this);
    auto* tables = new QGroupBox(this);
    auto* grid = new QGridLayout(tables);
    RG1 = new QButtonGroup(tables);
    RG1->setObjectName(QStringLiteral("RG1"));
    const QStringList& names = ChangeHistoryTables();
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QRadioButton(names.at(i), tables);
        // The button's id is its index in ChangeHistoryTables(), and currentTable() turns it back
        // into a name, so both must use the same list. Rows hold three buttons: index 4 goes to
        // row 1, column 1.
        RG1->addButton(b, i);
        grid->addWidget(b, i / 3, i % 3);
    }
    // The first Load() below needs a checked button to know its table; this relies on the list
    // having at least one name.
    RG1->button(0)->setChecked(true);
    auto* top = new QHBoxLayout;
    top->addWidget(tables, 1);
    auto* filter = new QVBoxLayout;
    lbFiltr = new QLabel(QStringLiteral("Warunek"), this);
    lbFiltr->setObjectName(QStringLiteral("lbFiltr"));
    auto* row = new QHBoxLayout;
    cbZnak = new QComboBox(this);
    cbZnak->setObjectName(QStringLiteral("cbZnak"));
    cbZnak->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                      QStringLiteral("<=")});
    edFiltr = widgets::lineEdit(this, QString(), "edFiltr");
    lbFiltr->setBuddy(edFiltr);
    row->addWidget(cbZnak);
    row->addWidget(edFiltr, 1);
    filter->addWidget(lbFiltr);
    filter->addLayout(row);
    top->addLayout(filter, 1);
    btnPokaz = widgets::button(this, QStringLiteral("POKAŻ"), "btnPokaz");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    top->addWidget(btnPokaz);
    top->addWidget(btnWyjscie);
    root->addLayout(top);
    DBGrid1 = new widgets::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(&history_->dataSet());
    root->addWidget(DBGrid1, 1);

    connect(btnPokaz, &QPushButton::clicked, this, &TfmViewLogi::Load);
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::accept);
    connect(RG1, &QButtonGroup::idClicked, this, [this](int) { Load(); });
    connect(DBGrid1->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { widgets::SortByColumn(history_->dataSet(), column, *DBGrid1); });
    // The label names the column a value typed now would filter.
    connect(DBGrid1->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { showCurrentColumn(); });
    edFiltr->installEventFilter(this);
    // Comes last because loading reads the radio buttons and updates the grid and the label, which
    // must all exist by then.
    Load();
}

// Defined here, where ChangeHistory is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
TfmViewLogi::~TfmViewLogi() = default;

void TfmViewLogi::Pokaz() {
    TfmViewLogi w(QApplication::activeWindow());
    core::interaction().execModal(w);
}

void TfmViewLogi::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    setWindowState(windowState() | Qt::WindowMaximized);
}

QString TfmViewLogi::currentTable() const {
    // With no button checked the id is -1 and value() gives an empty name instead of failing.
    return ChangeHistoryTables().value(RG1->checkedId());
}

void TfmViewLogi::Load() {
    load(false);
}

void TfmViewLogi::ApplyFilter() {
    // Taken before the reload, which may move the current cell. With no current cell this is -1,
    // and load() then leaves the filter empty.
    keptColumn_ = DBGrid1->view()->currentIndex().column();
    load(true);
}

void TfmViewLogi::load(bool filtered) {
    data::FieldFilter filter;
    data::DataSet& ds = history_->dataSet();
    if (filtered && ds.active() && keptColumn_ >= 0 && keptColumn_ < DBGrid1->columnCount())
        filter = ui::FilterOnField(ds, DBGrid1->column(keptColumn_).fieldName, edFiltr->text(),
                                   cbZnak->currentText());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = history_->Load(currentTable(), filter);
    // The normal cursor returns before the message below, which waits for the operator.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        core::interaction().message(QStringLiteral("Źle wpisany warunek"));
        // After a refused condition the same table is listed unfiltered, so the grid does not stay
        // on a failed load.
        history_->Load(currentTable(), {});
    }
    DBGrid1->columnsChanged();
    // Returns to the filtered column, so a further Enter narrows by the same one: with column 2
    // kept, the cell at row 0, column 2 becomes current.
    if (filtered && keptColumn_ > 0 && keptColumn_ < DBGrid1->columnCount()) {
        QTableView* v = DBGrid1->view();
        v->setCurrentIndex(v->model()->index(0, keptColumn_));
    }
    showCurrentColumn();
}

void TfmViewLogi::showCurrentColumn() {
    const int c = DBGrid1->view()->currentIndex().column();
    // With no current cell the column is -1 and the label keeps its last text.
    if (c >= 0 && c < DBGrid1->columnCount())
        lbFiltr->setText(QStringLiteral("FILTR: ") + DBGrid1->column(c).fieldName);
}

bool TfmViewLogi::eventFilter(QObject* o, QEvent* e) {
    if (o == edFiltr && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyFilter();
            // Enter must not reach QDialog, which could press a default button such as btnPokaz
            // and list the whole table again.
            return true;
        }
    }
    if (o == edFiltr && e->type() == QEvent::FocusIn) showCurrentColumn();
    return QDialog::eventFilter(o, e);
}

} // namespace admin
