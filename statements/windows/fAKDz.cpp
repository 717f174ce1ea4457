/*
 * Lets the user edit the rows of the department cost analysis directly in a grid and starts its
 * preparation. The rows, the choice of the variant and the calculation belong to the shared data
 * module; the window passes keys, menu items and buttons on to it. The module's definition is
 * opened when the window is built and closed in closeEvent(), after a pending row has been posted
 * or dropped. A successful preparation leads straight to the text viewer with the page files.
 */
#include "statements/windows/fAKDz.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fViewTxtWydruk.h"
#include "statements/departments/dRWDzial.h"
#include "statements/windows/DefinitionWindowParts.h"
#include "statements/windows/fAKDzKoszty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace statements {

using departments::dmRWDzial;

namespace {

// The holder is a static inside a function, so it is built on the first call and not at program
// start.
core::SingleWindow<TfmAKDz>& theTfmAKDz() {
    static core::SingleWindow<TfmAKDz> w;
    return w;
}

// The side of a row picked from "WN", "MA" and "SA", or typed.
class SideDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The box is a child of the parent the view passes in, and the view disposes of it when
    // editing ends.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems({QStringLiteral("WN"), QStringLiteral("MA"), QStringLiteral("SA")});
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // As the box is editable, a text outside the three choices is shown unchanged too, instead
        // of being lost when the cell is opened.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The text is tidied before it is stored, so " wn " becomes "WN". It is not compared with
        // the three choices here.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText().trimmed().toUpper(),
                       Qt::EditRole);
    }
};

} // namespace

TfmAKDz* TfmAKDz::Pokaz() {
    return theTfmAKDz().show([] { return new TfmAKDz; });
}

TfmAKDz::TfmAKDz(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmAKDz"));
    setWindowTitle(core::ActiveMonthCaption() +
                   QStringLiteral("Definiowanie wydruku analizy kosztów i przychodów dla działów"));
    departments::TdmRWDzial& dm = dmRWDzial();
    // The definition has to be open before the grid is attached to its rows and before the window
    // is shown.
    dm.OpenDefinition();
    data::DataSet& rows = dm.tblAKDzial();

    auto* lay = new QVBoxLayout(this);
    automatic_ = new QCheckBox(QStringLiteral("działy liczone automatycznie?"), this);
    automatic_->setObjectName(QStringLiteral("cbAutomatycznie"));
    automatic_->setChecked(dm.AKiPAutomatycznie);
    // The clicked signal comes from the user's action, not from setChecked(), so showing the
    // stored choice does not write it back.
    connect(automatic_, &QCheckBox::clicked, this, [](bool on) { dmRWDzial().SetAutomatic(on); });
    lay->addWidget(automatic_);
    lay->addLayout(RowNavigator(this, []() -> data::DataSet& { return dmRWDzial().tblAKDzial(); }));

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&rows);
    QList<widgets::GridColumn> columns;
    for (const char* f : {"LP", "DANE", "STR", "OPIS", "DRUK", "Z_A", "Z_B", "Z_C", "Z_D", "Z_E", "KD"}) {
        widgets::GridColumn c(QString::fromLatin1(f));
        // Typed text turns to upper case in the columns of codes and signs; OPIS and DANE keep the
        // case as typed.
        c.upperCase = c.fieldName != u"OPIS" && c.fieldName != u"DANE";
        columns << c;
    }
    grid_->setColumns(columns);
    // Rows edited in the grid are posted through PostDefinition(), the same way closeEvent() does
    // it, and its result tells the grid whether the row was accepted.
    grid_->model()->setRowPoster([](data::DataSet&) { return dmRWDzial().PostDefinition(); });
    // Column 2 is STR, counting LP as 0 and DANE as 1 in the list above; a change in the order of
    // the columns must change this number too. The delegate is a child of the view, because the
    // view does not take ownership of it.
    grid_->view()->setItemDelegateForColumn(2, new SideDelegate(grid_->view()));
    grid_->view()->installEventFilter(this);
    lay->addWidget(grid_, 1);

    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Kopiuj rekord"), this, [this] { CopyCurrentRow(); });
    popup_->addAction(QStringLiteral("Renumeracja"), this, [this] { Renumber(); });
    grid_->setPopupMenu(popup_);

    auto* buttons = new QHBoxLayout;
    lay->addLayout(buttons);
    const auto add = [&](const QString& caption, const char* name, auto action) {
        QPushButton* b = widgets::button(this, caption, name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("&Renumeracja"), "btnRenumeracja", [this] { Renumber(); });
    copy_ = add(QStringLiteral("&Kopiuj aktualny rekord"), "btnKopiujRekord", [this] { CopyCurrentRow(); });
    add(QStringLiteral("Koszty &zarządu"), "btnKosztyZarzadu", [] { TfmAKDzKoszty::Edit(); });
    prepare_ = add(QStringLiteral("Przygotowanie danych "), "btnPrzygotowanie", [this] { Prepare(); });
    exit_ = add(QStringLiteral("&Wyjście"), "btnWyjscie", [this] { close(); });
    grid_->view()->setFocus();
}

TfmAKDz::~TfmAKDz() = default;

void TfmAKDz::CopyCurrentRow() {
    // The focus returns to the grid only after a copy was made, ready for changing the new row.
    if (dmRWDzial().CopyCurrentRow()) grid_->view()->setFocus();
}

void TfmAKDz::Renumber() {
    dmRWDzial().RenumberRows();
}

void TfmAKDz::Prepare() {
    bool written = false;
    {
        // The block limits the busy state to the calculation, so the buttons and the cursor are
        // restored before the viewer opens, also when an exception leaves the block.
        BusyButtons busy({copy_, prepare_});
        written = dmRWDzial().PrepareCostAnalysis();
    }
    // The pages just written are shown, to be read or printed.
    if (!written) return;
    // The viewer is given no argument; the list of files goes through the global state and so has
    // to be set before Pokaz().
    core::g().PrintoutFiles = departments::TdmRWDzial::PreviewFiles();
    ui::TfmViewTxtWydruk::Pokaz();
}

bool TfmAKDz::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Insert) {
            // The new row goes straight into the grid for typing; there is no separate editor
            // window here as there is for the older statements.
            dmRWDzial().AppendDefinitionRow();
            return true;
        }
        // Ctrl+Delete removes the row; Delete alone belongs to the text being typed.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            // With no rows the question is not asked at all. The key counts as handled in either
            // case, also when the user says no.
            if (!dmRWDzial().tblAKDzial().isEmpty() &&
                core::interaction().confirm(QStringLiteral("Skasować ten rekord?")))
                dmRWDzial().DeleteCurrentRow();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfmAKDz::closeEvent(QCloseEvent* e) {
    // When the data module is gone there is nothing to post or close, and the event just goes to
    // the base class.
    if (departments::hasDmRWDzial()) {
        departments::TdmRWDzial& dm = dmRWDzial();
        data::DataSet& rows = dm.tblAKDzial();
        // A pending row is kept when it can be; one refused (told) is dropped.
        if (rows.active() && rows.state() != data::DataSet::State::Browse && !dm.PostDefinition())
            rows.cancel();
        // This comes after the pending row is settled, because a closed set could no longer take
        // it.
        dm.CloseDefinition();
    }
    QWidget::closeEvent(e);
}

} // namespace statements
