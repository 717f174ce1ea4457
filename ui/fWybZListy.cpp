/*
 * Shows the rows of the caller's dataset in a grid and flips their WYBOR field between 1 and 0.
 * The constructor reopens the dataset, derives the grid columns from its fields and ties buttons,
 * mouse clicks and Enter to Toggle and TickAll, which edit and post row by row. The dialog result
 * says only how the window was closed; the ticks themselves lie in the dataset, which is held by
 * reference and must outlive the dialog.
 */
#include "ui/fWybZListy.h"

#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

TfmWybZListy::TfmWybZListy(data::DataSet& ds, QWidget* parent) : QDialog(parent), ds_(ds) {
    setObjectName(QStringLiteral("TfmWybZListy"));
    setWindowTitle(QStringLiteral("Dokonaj wyboru "));
    auto* lay = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    lay->addWidget(grid_);
    auto* row = new QHBoxLayout;
    auto add = [&](const char* name, const QString& caption, auto slot) {
        auto* b = widgets::button(this, caption, name);
        // Buttons in a QDialog are auto-default and would take Enter, which here has to flip a
        // row.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    add("btnZamknij", QStringLiteral("&Zamknij"), [this] { reject(); });
    add("btnZaznacz", QStringLiteral("Z&aznacz "), [this] { TickAll(true); });
    add("btnOdznacz", QStringLiteral("&Odznacz"), [this] { TickAll(false); });
    add("btnWybierz", QStringLiteral("&Wybierz"), [this] { accept(); });
    lay->addLayout(row);

    // Reopening comes before the column loop, which needs the fields of the open dataset.
    ds_.close();
    ds_.open();
    QList<widgets::GridColumn> cols;
    for (int i = 0; i < ds_.fieldCount(); ++i) {
        const QString f = ds_.field(i).name.toUpper();
        widgets::GridColumn c(ds_.field(i).name, f);
        if (f == u"KIERUNEK") c.width = 40;
        if (f == u"NR_PACZKI") c.visible = false;
        if (f != u"WYBOR") c.readOnly = true;
        cols << c;
    }
    grid_->setDataSet(&ds_);
    grid_->setColumns(cols);
    connect(grid_->view(), &QTableView::doubleClicked, this, &TfmWybZListy::Toggle);
    connect(grid_->view(), &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() >= 0 && i.column() < grid_->columnCount() &&
            grid_->column(i.column()).fieldName.compare(QStringLiteral("WYBOR"), Qt::CaseInsensitive) == 0)
            Toggle();
    });
    grid_->view()->installEventFilter(this);
    // The message replaces the standard title for this one showing; the destructor clears it so
    // that the next dialog does not inherit it.
    if (!core::g().InfoMessage.isEmpty()) setWindowTitle(core::g().InfoMessage);
}

TfmWybZListy::~TfmWybZListy() {
    core::g().InfoMessage.clear();
    grid_->setDataSet(nullptr);
}

void TfmWybZListy::Toggle() {
    if (!ds_.active() || ds_.recNo() < 0) return;
    ds_.edit();
    // Any value that does not read as 1, an empty one included, becomes 1.
    ds_.setValue(QStringLiteral("WYBOR"), ds_.value(QStringLiteral("WYBOR")).toInt() == 1 ? 0 : 1);
    ds_.post();
    // The position is taken before next(), because at eof it is the only way back to the row just
    // flipped.
    const int row = ds_.recNo();
    ds_.next();
    if (ds_.eof()) ds_.moveTo(row); // the last row keeps the cursor
}

void TfmWybZListy::TickAll(bool on) {
    setEnabled(false);
    ds_.disableControls();
    for (ds_.first(); !ds_.eof(); ds_.next()) {
        ds_.edit();
        ds_.setValue(QStringLiteral("WYBOR"), on ? 1 : 0);
        ds_.post();
    }
    ds_.enableControls();
    ds_.first();
    setEnabled(true);
}

bool TfmWybZListy::eventFilter(QObject* o, QEvent* e) {
    // Returning true consumes the key, so neither the view nor the dialog acts on it a second
    // time.
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Toggle();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace ui
