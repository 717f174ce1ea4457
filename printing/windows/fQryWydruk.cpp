/*
 * Shows a grid's columns as an editable list and prints the grid through a layout built from that
 * list. FormShow turns the grid's description into rows of a store, the table model edits a copy
 * and writes each change back, and btnWdrukClick hands the store's rows to TfmQrGridWydruk. The
 * store is the master copy, so a change made directly in it has to be followed by reload(). The
 * grouping mode and the first title come from the globals, which callers set before the window is
 * shown.
 */
#include "printing/windows/fQryWydruk.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/report/DataSetSource.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fPodglad.h"
#include "printing/windows/fQrGridWydruk.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace printing {

namespace {

// The order is that of the columns on screen and must match the names in headerData; cCount stays
// last because it serves as the column count.
enum Col { cWybor, cLp, cPole, cTytul, cSzer, cMaska, cAlignment, cSuma, cCount };

// The first letter of each entry is the value stored in the row, the rest is for the reader.
const QStringList& alignmentChoices() {
    static const QStringList l = {QStringLiteral("L Do lewej"), QStringLiteral("R Do prawej"),
                                  QStringLiteral("C Pośrodku")};
    return l;
}

// The pick list of the alignment column keeps the letter only.
class AlignmentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* c = new QComboBox(parent);
        // The blank entry at index 0 stands for no alignment, so choice i of the list sits at
        // index i + 1.
        c->addItem(QString());
        c->addItems(alignmentChoices());
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* c = static_cast<QComboBox*>(editor);
        const QString letter = index.data(Qt::EditRole).toString().trimmed();
        // A stored "R" matches the second choice and selects index 2; an empty or unknown letter
        // leaves the blank entry selected.
        int at = 0;
        for (int i = 0; i < alignmentChoices().size(); ++i)
            if (!letter.isEmpty() && alignmentChoices()[i].startsWith(letter)) at = i + 1;
        c->setCurrentIndex(at);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // "C Pośrodku" is stored as "C", the blank entry as an empty string.
        const QString t = static_cast<QComboBox*>(editor)->currentText();
        model->setData(index, t.isEmpty() ? QString() : t.left(1), Qt::EditRole);
    }
};

// The static holder is shared by both openings and by instance(), so the standard and extended
// rules use the same single window.
core::SingleWindow<TfmQryWydruk>& theInstance() {
    static core::SingleWindow<TfmQryWydruk> w({.maximized = true});
    return w;
}

// The result is a constant 0 and says nothing about what the user did.
int openWindow(const GridPrint& grid, RuleSet rules) {
    theInstance().show([&] { return new TfmQryWydruk(grid, rules); });
    return 0;
}

} // namespace

// Presents a copy of the store's rows to the view. Edits made through the model reach the store at
// once; edits made in the store are seen only after reload().
class ColumnListModel : public QAbstractTableModel {
public:
    explicit ColumnListModel(ColumnListStore& store, QObject* parent)
        : QAbstractTableModel(parent), store_(store) {}

    void reload() {
        // The reset makes the view drop its selection and current row, so after a reload nothing
        // is current until the user picks a row again.
        beginResetModel();
        rows_ = store_.rows();
        endResetModel();
    }
    const ColumnRow& row(int i) const { return rows_.at(static_cast<size_t>(i)); }

    // A valid parent means a child level, which a flat table does not have.
    int rowCount(const QModelIndex& p = {}) const override {
        return p.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : cCount; }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const QStringList names = {QStringLiteral("WYBOR"),     QStringLiteral("LP"),
                                          QStringLiteral("POLE"),      QStringLiteral("TYTUL"),
                                          QStringLiteral("SZER"),      QStringLiteral("MASKA"),
                                          QStringLiteral("ALIGNMENT"), QStringLiteral("SUMA")};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < names.size()) return names[section];
        return {};
    }

    // The two flag columns are tick boxes, and POLE is read-only because rows are removed from the
    // store by that name.
    Qt::ItemFlags flags(const QModelIndex& idx) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (idx.column() == cWybor || idx.column() == cSuma) return f | Qt::ItemIsUserCheckable;
        if (idx.column() == cPole) return f;
        return f | Qt::ItemIsEditable;
    }

    QVariant data(const QModelIndex& idx, int role) const override {
        if (!idx.isValid()) return {};
        const ColumnRow& r = row(idx.row());
        if (role == Qt::CheckStateRole) {
            // The tick columns answer only this role; for text they fall to the default branch
            // below, so the box appears without a number beside it.
            if (idx.column() == cWybor) return r.WYBOR == 1 ? Qt::Checked : Qt::Unchecked;
            if (idx.column() == cSuma) return r.SUMA == 1 ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        switch (idx.column()) {
        case cLp:
            return r.LP;
        case cPole:
            return r.POLE;
        case cTytul:
            return r.TYTUL;
        case cSzer:
            return r.SZER;
        case cMaska:
            return r.MASKA;
        case cAlignment:
            return r.ALIGNMENT;
        default:
            return {};
        }
    }

    // Returns true only when a value was taken; a read-only column or another role leaves the row
    // and the store untouched.
    bool setData(const QModelIndex& idx, const QVariant& v, int role) override {
        if (!idx.isValid()) return false;
        ColumnRow& r = rows_.at(static_cast<size_t>(idx.row()));
        if (role == Qt::CheckStateRole) {
            const int on = v.toInt() == Qt::Checked ? 1 : 0;
            if (idx.column() == cWybor)
                r.WYBOR = on;
            else if (idx.column() == cSuma)
                r.SUMA = on;
            else
                return false;
        } else if (role == Qt::EditRole) {
            switch (idx.column()) {
            case cLp:
                r.LP = v.toInt();
                break;
            case cTytul:
                r.TYTUL = v.toString();
                break;
            case cSzer:
                r.SZER = v.toInt();
                break;
            case cMaska:
                r.MASKA = v.toString();
                break;
            case cAlignment:
                // Cuts to one letter here as well, for values that do not come through the pick
                // list.
                r.ALIGNMENT = v.toString().left(1);
                break;
            default:
                return false;
            }
        } else {
            return false;
        }
        // The whole row is written back after each single edit, so printing can read the store
        // without asking the model. A changed LP does not move the row on screen before the next
        // reload.
        store_.update(r);
        emit dataChanged(index(idx.row(), 0), index(idx.row(), cCount - 1));
        return true;
    }

private:
    // Not owned. The dialog's store_ member is destroyed before its child objects, this model
    // among them, so the model must not use the store during its own destruction.
    ColumnListStore& store_;
    std::vector<ColumnRow> rows_;
};

// Takes a snapshot of the columns as they stand now. Copies of the result share the data source
// through owned, while the dataset itself still belongs to its owner. A grid without a dataset
// yields columns but no source.
GridPrint GridPrintOf(widgets::DBGrid& grid) {
    GridPrint out;
    data::DataSet* ds = grid.dataSet();
    if (ds) {
        out.owned = std::make_shared<report::DataSetSource>(*ds);
        out.data = out.owned.get();
    }
    for (int i = 0; i < grid.columnCount(); ++i) {
        const widgets::GridColumn& gc = grid.column(i);
        GridColumn c;
        c.fieldName = gc.fieldName;
        // Tick columns stay in the list, so the grid's order is kept, but count as hidden and are
        // not looked up in the dataset.
        c.visible = gc.visible && !gc.tick;
        // The width is the one now on screen, so a column the user has resized keeps that size.
        c.width = grid.view()->columnWidth(i);
        c.color = gc.color;
        const int fi = ds && !gc.tick ? ds->fieldIndex(gc.fieldName) : -1;
        // The grid's own title wins; the dataset's field title is used only when that is empty and
        // the field exists.
        c.title = gc.title.isEmpty() && fi >= 0 ? ds->field(fi).title() : gc.title;
        // fi is 0 or more only with a dataset, so out.data is set here.
        if (fi >= 0) c.type = out.data->fieldType(fi);
        out.columns.push_back(c);
    }
    return out;
}

// Returns a reference to the static factory, so a caller can assign another one before a window is
// created.
TfmQryWydruk::StoreFactory& TfmQryWydruk::storeFactory() {
    // The list lives in the workstation's temporary database; without one
    // (tools and tests that start none) it is kept in memory.
    static StoreFactory f = []() -> std::unique_ptr<ColumnListStore> {
        // Checked for each new window and not once at start. The first test comes first so that
        // the module is not asked for when there is none.
        if (schema::hasDmBazaFBTemp() && schema::dmBazaFBTemp().connected())
            return std::make_unique<TempColumnListStore>();
        return std::make_unique<MemoryColumnListStore>();
    };
    return f;
}

TfmQryWydruk* TfmQryWydruk::instance() {
    return theInstance().instance();
}

// Builds the controls and the store but leaves the list empty; FormShow fills it. The model takes
// a reference to the store, which the initialiser list has created by then.
TfmQryWydruk::TfmQryWydruk(const GridPrint& grid, RuleSet rules, QWidget* parent)
    : QDialog(parent), grid_(grid), rules_(rules), store_(storeFactory()()) {
    setObjectName(QStringLiteral("TfmQryWydruk"));
    setWindowTitle(QStringLiteral("Lista pól wybranych do wydruku"));
    auto* top = new QVBoxLayout(this);

    auto* titles = new QHBoxLayout;
    top->addLayout(titles);
    auto* titleCol = new QVBoxLayout;
    titles->addLayout(titleCol, 1);
    titleCol->addWidget(new QLabel(QStringLiteral("Tytuł wydruku"), this));
    title1_ = new QLineEdit(this);
    title1_->setObjectName(QStringLiteral("edTytul"));
    titleCol->addWidget(title1_);
    title2_ = new QLineEdit(this);
    title2_->setObjectName(QStringLiteral("edTytul2"));
    titleCol->addWidget(title2_);
    auto* fontBox = new QGroupBox(QStringLiteral("Font size"), this);
    auto* fontRow = new QHBoxLayout(fontBox);
    fontGroup_ = new QButtonGroup(this);
    for (int pt : {6, 7, 8}) {
        auto* rb = new QRadioButton(QString::number(pt), fontBox);
        // The point size doubles as the button's id, which lets fontSize() read it straight from
        // the group.
        fontGroup_->addButton(rb, pt);
        fontRow->addWidget(rb);
    }
    titles->addWidget(fontBox);

    model_ = new ColumnListModel(*store_, this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("DBGrid1"));
    view_->setModel(model_);
    view_->setItemDelegateForColumn(cAlignment, new AlignmentDelegate(view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->hide();
    const int charW = view_->fontMetrics().horizontalAdvance(u'0');
    view_->setColumnWidth(cLp, charW * 5 + 12);
    view_->setColumnWidth(cSzer, charW * 8 + 12);
    view_->setColumnWidth(cAlignment, charW * 5 + 40);
    view_->setColumnWidth(cTytul, charW * 30);
    top->addWidget(view_, 1);
    auto* del = new QAction(view_);
    del->setShortcut(QKeySequence::Delete);
    // Fires only while the table itself has the focus, so Delete pressed in an open cell editor
    // removes a character and not the row.
    del->setShortcutContext(Qt::WidgetShortcut);
    view_->addAction(del);
    connect(del, &QAction::triggered, this, &TfmQryWydruk::deleteCurrentRow);

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    auto add = [&](const QString& name, const QString& caption, void (TfmQryWydruk::*slot)()) {
        auto* b = widgets::button(this, caption, name);
        // Otherwise Enter in a title box would press one of the buttons, as QDialog does with
        // auto-default ones.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add(QStringLiteral("btnWdruk"), QStringLiteral("&Wydruk"), &TfmQryWydruk::btnWdrukClick);
    add(QStringLiteral("btnZaznacz"), QStringLiteral("&Zaznacz wszystko"), &TfmQryWydruk::btnZaznaczClick);
    add(QStringLiteral("btnOdznacz"), QStringLiteral("&Odznacz wszystko"), &TfmQryWydruk::btnOdznaczClick);
    buttons->addStretch();
    add(QStringLiteral("btnWyjscie"), QStringLiteral("&Wyjscie"), &TfmQryWydruk::btnWyjscieClick);
}

TfmQryWydruk::~TfmQryWydruk() {
    // The modes handed to this window end with it.
    core::g().FormCommand.clear();
    // PickResult and SharedText3 stay as they are; the layout ignores both once FormCommand is no
    // longer "DOWRAP".
    core::g().InfoMessage.clear();
}

int TfmQryWydruk::pokaz(const GridPrint& grid) {
    return openWindow(grid, RuleSet::Standard);
}

int TfmQryWydruk::XPokaz(const GridPrint& grid) {
    return openWindow(grid, RuleSet::Extended);
}

// FormShow is called by hand before the modal run, and built_ then keeps showEvent from building
// the list a second time. The result is a constant false.
bool TfmQryWydruk::PokazModal(const GridPrint& grid) {
    TfmQryWydruk w(grid, RuleSet::Standard);
    w.FormShow();
    core::interaction().execModal(w);
    return false;
}

// checkedId() is -1 while no button is checked, and 8 is used then.
int TfmQryWydruk::fontSize() const {
    const int id = fontGroup_->checkedId();
    return id > 0 ? id : 8;
}

// A size without a button, such as 10, leaves the choice as it was.
void TfmQryWydruk::setFontSize(int points) {
    if (QAbstractButton* b = fontGroup_->button(points)) b->setChecked(true);
}

void TfmQryWydruk::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can be shown more than once; building the list again would discard the user's
    // changes.
    if (!built_) FormShow();
}

void TfmQryWydruk::FormShow() {
    built_ = true;
    // The store is prepared before the first row goes in, and the model is reloaded only after the
    // last one.
    store_->prepare();
    const auto rows = BuildColumnList(grid_.columns, rules_, core::g().FormCommand, core::g().PickResult,
                                      core::UnmaskedPricesInGridPrintout());
    for (const ColumnRow& r : rows)
        store_->append(r);
    title1_->setText(core::g().InfoMessage);
    title2_->clear();
    setFontSize(8);
    reload();
}

void TfmQryWydruk::reload() {
    model_->reload();
}

// Works on the store and not on the model's copy, hence the reload.
void TfmQryWydruk::btnZaznaczClick() {
    store_->setAllSelected(true);
    reload();
}

void TfmQryWydruk::btnOdznaczClick() {
    store_->setAllSelected(false);
    reload();
}

void TfmQryWydruk::btnWyjscieClick() {
    // In the main window the dialog sits inside an MDI frame, and closing the dialog alone would
    // leave the frame behind. Elsewhere reject() ends the dialog.
    if (QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        reject();
}

void TfmQryWydruk::deleteCurrentRow() {
    const QModelIndex cur = view_->currentIndex();
    if (!cur.isValid()) return;
    if (!core::interaction().confirm(QStringLiteral("Usunąć rekord?"))) return;
    // The row is found by its field name and not by its position in the view.
    store_->remove(model_->row(cur.row()).POLE);
    reload();
}

// Moving the focus out of an open cell editor makes it commit through setData into the store, so
// this has to happen before the rows are read below.
void TfmQryWydruk::btnWdrukClick() {
    // An edit still open in the list counts.
    if (QWidget* f = QApplication::focusWidget(); f && view_->isAncestorOf(f)) view_->setFocus();
    // The globals are read at each click, not when the list was built, so the grouping used is the
    // one set at that moment.
    const core::Globals& g = core::g();
    GridPrintOptions opt;
    opt.formCommand = g.FormCommand;
    opt.pickResult = g.PickResult;
    opt.sharedText3 = g.SharedText3;
    opt.title1 = title1_->text();
    opt.title2 = title2_->text();
    opt.fontSize = fontSize();
    opt.rules = rules_;
    opt.companyName = core::ParamStore().CompanyName();
    // A new layout for each click, because Build only adds to the bands.
    TfmQrGridWydruk layout(grid_);
    layout.Build(store_->rows(), opt);
    TfmPodglad::Pokaz(layout);
}

} // namespace printing
