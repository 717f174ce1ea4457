/*
 * Edits several mapping tables through one grid: the tab bar has no pages, and a change of tab
 * hands the grid another data set. Rows of the map tab are edited in a panel below the grid, whose
 * edits are bound to the map set; Insert or Enter opens it, Enter walks through the edits, and the
 * last one posts the row. F2 fills an edit from a pick list. Typed text and an unposted row stay
 * pending until finish(), which both ways of closing the window go through.
 */
#include "trade/windows/fDaneTRAVIK.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridNewRows.h"
#include "ui/DBSzukanie.h"
#include "ui/fWyborRekordu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

namespace {

using mapping::Tab;

// The edit panel of a map row: its field and caption.
const struct {
    const char* field;
    const char* caption;
} kPanel[] = {
    {"KONTO", "KONTO"},         {"KONTOHD", "KONTO HD"},    {"NAZWAHD", "NAZWA HD"},
    {"MPKHD", "MPK HD"},        {"NMPKPL", "NAZWA MPK"},    {"SUMAN", "Sumować (1/0)"},
    {"DZIEL", "Dzielić (1/0)"}, {"WSK", "Procent udziału"},
};
// These are positions in kPanel and thereby in edits_: KONTO is 0, KONTOHD 1, NAZWAHD 2, MPKHD 3
// and NMPKPL 4. Moving or inserting an entry above means renumbering them; the order also decides
// where Enter goes next.
constexpr int kLedgerAccount = 0, kWarehouseAccount = 1, kWarehouseName = 2, kCostCentre = 3,
              kCostCentreName = 4;

} // namespace

TfmDaneTRAVIK::TfmDaneTRAVIK(QWidget* parent) : QDialog(parent), tables_(core::dmBazaFB().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("fmDaneTRAVIK"));
    setWindowTitle(QStringLiteral("Hurtownia danych"));
    auto* main = new QVBoxLayout(this);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    // tab() casts the tab's index to mapping::Tab, so the captions must follow the order of that
    // enum.
    for (const char* caption : {"Wykaz MPK", "Wykaz HDKON", "Wykaz KONTHD", "KORFAMK"})
        tabs_->addTab(QString::fromUtf8(caption));
    main->addWidget(tabs_);

    auto* filter = new QHBoxLayout;
    main->addLayout(filter);
    lbFiltr_ = new QLabel(QStringLiteral("Warunek"), this);
    lbFiltr_->setObjectName(QStringLiteral("lbFiltr"));
    filter->addWidget(lbFiltr_);
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    lbFiltr_->setBuddy(edFiltr_);
    filter->addWidget(edFiltr_);
    filter->addStretch();
    connect(edFiltr_, &QLineEdit::returnPressed, this, [this] { ApplyFilter(); });

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    widgets::TakeNewRows(*grid_);
    // After the new-row keys: the window's own keys come first.
    grid_->view()->installEventFilter(this);
    main->addWidget(grid_, 1);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // A header click sorts on the corrections tab only. The clicked field is also remembered
        // as the default field of Search().
        if (tab() != Tab::Corrections || section < 0 || section >= grid_->columnCount()) return;
        searchField_ = grid_->column(section).fieldName;
        try {
            tables_.SortCorrections(searchField_);
        } catch (const std::exception& e) {
            // Only database errors are shown and survived; anything else goes on up. The same
            // pattern is used when the tables are opened or filtered.
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
        showColumns();
    });

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("PanelEdycja1"));
    auto* form = new QGridLayout(panel_);
    // The edits are bound to the map set once, whichever tab is showing. They enter edits_ in the
    // order of kPanel, so index 0 is DBEdit1 and index 7 is DBEdit8.
    for (int i = 0; i < int(std::size(kPanel)); ++i) {
        auto* caption = new QLabel(QString::fromUtf8(kPanel[i].caption), panel_);
        auto* edit = new widgets::DBEdit(panel_);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        edit->setDataField(&tables_.Map(), QString::fromLatin1(kPanel[i].field));
        edit->installEventFilter(this);
        caption->setBuddy(edit);
        form->addWidget(caption, 0, i);
        form->addWidget(edit, 1, i);
        edits_ << edit;
    }
    lbF2_ = new QLabel(QStringLiteral("F2"), panel_);
    lbF2_->setObjectName(QStringLiteral("lbF2"));
    lbF2_->setStyleSheet(QStringLiteral("background: yellow"));
    lbF2_->hide();
    form->addWidget(lbF2_, 1, int(std::size(kPanel)));
    panel_->hide();
    main->addWidget(panel_);
    // Leaving the panel hides it; the row stays in edit until posted.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only a move of the focus to another widget of this same window hides the panel. A null
        // target means that the focus has left the application, another window may be a dialog on
        // top, and picking_ covers the time of the pick list.
        if (picking_ || !panel_->isVisible() || !now || now->window() != this || panel_->isAncestorOf(now))
            return;
        panel_->hide();
    });

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PM1"));
    popup_->addAction(QStringLiteral("Szukaj"), this, [this] { Search(); });
    search_ = new ui::TDBSzukanie(this);
    search_->setObjectName(QStringLiteral("DBSzukanie1"));
    search_->setDBGrid(grid_);

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    buttons->addStretch();
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn2");
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
    // A push button in a QDialog is an auto-default one unless told otherwise, and Enter in a line
    // edit could then press it and close the window.
    exit->setAutoDefault(false);
    buttons->addWidget(exit);

    // Connected after the tabs were added: the first addTab() already emits currentChanged, and
    // PageControl1Change would then have run before the grid and the panel existed.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { PageControl1Change(); });
    connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this] { showFilterLabel(); });
}

TfmDaneTRAVIK::~TfmDaneTRAVIK() = default;

Tab TfmDaneTRAVIK::tab() const {
    // currentIndex() is -1 when no tab is current; that counts as the first tab.
    return Tab(std::max(0, tabs_->currentIndex()));
}

void TfmDaneTRAVIK::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The grid gets its first data set from PageControl1Change, so a set in place means that the
    // loading was done at an earlier show.
    if (grid_->dataSet()) return;
    filterField_.clear();
    searchField_.clear();
    try {
        tables_.Open(core::ActivePeriod());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    // Called by hand, because the starting tab was current before the signal was connected. It
    // also runs after a failed Open, so the window still comes up, with the error shown.
    PageControl1Change();
}

// Maximizes the window again whenever it becomes the active one; the flag is added to the state
// and leaves the other state bits alone.
void TfmDaneTRAVIK::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        setWindowState(windowState() | Qt::WindowMaximized);
}

// The grid is first set to editable and without a menu, then the tabs take away or add what they
// need; otherwise the settings of the tab just left would remain. The map is read-only in the grid
// because its rows are changed in the panel. The corrections are opened here, on entering their
// tab, and not with the first show.
void TfmDaneTRAVIK::PageControl1Change() {
    hidePanel();
    grid_->setReadOnly(false);
    grid_->setPopupMenu(nullptr);
    switch (tab()) {
    case Tab::CostCentres:
    case Tab::Accounts:
        grid_->setDataSet(&tables_.list(tab()));
        break;
    case Tab::Map:
        grid_->setDataSet(&tables_.Map());
        grid_->setReadOnly(true);
        break;
    case Tab::Corrections:
        try {
            tables_.OpenCorrections();
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
        grid_->setDataSet(&tables_.Corrections());
        grid_->setReadOnly(true);
        grid_->setPopupMenu(popup_);
        break;
    }
    showColumns();
}

void TfmDaneTRAVIK::showColumns() {
    // The period is the active month's: not shown.
    QList<widgets::GridColumn> columns;
    data::DataSet* ds = grid_->dataSet();
    // Without an active set the list stays empty, which clears the columns of the previous tab.
    // ROKMC is hidden and not left out, so column numbers in the grid still equal field numbers in
    // the set.
    if (ds && ds->active())
        for (int i = 0; i < ds->fieldCount(); ++i) {
            widgets::GridColumn c(ds->field(i).name);
            c.visible = ds->field(i).name.compare(QStringLiteral("ROKMC"), Qt::CaseInsensitive) != 0;
            columns << c;
        }
    grid_->setColumns(columns);
    showFilterLabel();
}

void TfmDaneTRAVIK::showFilterLabel() {
    const QString field = grid_->selectedField();
    // The typed condition belongs to the field it was last applied to. Moving to another column
    // empties it; on the same field, upper and lower case being equal, the text stays.
    if (field.compare(filterField_, Qt::CaseInsensitive) != 0) edFiltr_->clear();
    lbFiltr_->setText(QStringLiteral("FILTR: ") + field);
}

void TfmDaneTRAVIK::ApplyFilter() {
    // The field is stored before the set is reopened, so that showFilterLabel finds it unchanged
    // and keeps the typed text. The column index is saved because showColumns builds the columns
    // anew, and it is put back afterwards.
    filterField_ = grid_->selectedField();
    const int column = grid_->selectedIndex();
    try {
        tables_.ReopenFiltered(tab(), filterField_, edFiltr_->text());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    showColumns();
    grid_->setSelectedIndex(column);
    showFilterLabel();
    grid_->view()->setFocus();
}

void TfmDaneTRAVIK::Search() {
    // The field is empty until a header of the corrections tab has been clicked.
    search_->setDefaultField(searchField_);
    search_->Execute();
}

// Puts the map set into insert or edit state and only then shows the panel, so the edits have a
// row to write to. Enter on an empty map does nothing. When the set refuses, the message is shown
// and the panel stays hidden.
void TfmDaneTRAVIK::startPanel(bool append) {
    data::DataSet& ds = tables_.Map();
    if (!ds.active()) return;
    try {
        if (append)
            ds.append();
        else if (!ds.isEmpty())
            ds.edit();
        else
            return;
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e));
        return;
    }
    panel_->show();
    edits_.first()->setFocus();
}

void TfmDaneTRAVIK::hidePanel() {
    panel_->hide();
    lbF2_->hide();
}

void TfmDaneTRAVIK::deleteRow() {
    data::DataSet* ds = grid_->dataSet();
    if (!ds || !ds->active() || ds->isEmpty()) return;
    try {
        // A row that was never posted is simply dropped, without a question. For a stored row any
        // answer but Yes leaves it in place.
        if (ds->state() == data::DataSet::State::Insert) {
            ds->cancel();
            return;
        }
        if (core::interaction().question(QStringLiteral("Skasowac ten rekord: "), QString(),
                                         {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                         core::Answer::No) != core::Answer::Yes)
            return;
        ds->remove();
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e));
    }
}

// Expects the index of an edit that has a pick list; anything other than the two account edits is
// treated as the cost centre. The text typed so far is passed on to the query behind the list.
// FormCommand is a shared global, set to a name of its own for each list and put back at the end.
void TfmDaneTRAVIK::pick(int edit) {
    data::DataSet& map = tables_.Map();
    data::DataSet& list = tables_.PickList();
    const QString typed = edits_.at(edit)->text();
    core::Globals& g = core::g();
    const QString saved = g.FormCommand;
    // Set before the dialog opens, so that the focus moving away does not hide the panel.
    picking_ = true;
    try {
        QString caption = QStringLiteral("Konta");
        if (edit == kLedgerAccount) {
            g.FormCommand = QStringLiteral("KONTA1");
            tables_.OpenLedgerAccountPick(core::GetActiveYear(), typed);
        } else if (edit == kWarehouseAccount) {
            g.FormCommand = QStringLiteral("KONTA2");
            tables_.OpenWarehouseAccountPick(typed);
        } else {
            g.FormCommand = QStringLiteral("KONTA3");
            caption = QStringLiteral("MPK");
            tables_.OpenCostCentrePick(typed);
        }
        if (ui::PickRecord(list, caption)) {
            // The row must be in edit or insert state before setValue. The panel's modified texts
            // are written next, ahead of the picked values, so the picked value wins in the edit
            // that F2 was pressed in.
            if (map.state() == data::DataSet::State::Browse) map.edit();
            // Names typed so far in the panel stay as typed.
            for (widgets::DBEdit* e : edits_)
                if (e->isModified()) e->updateRecord();
            if (edit == kLedgerAccount) {
                map.setValue(QStringLiteral("KONTO"), list.value(QStringLiteral("KONTO")));
            } else if (edit == kWarehouseAccount) {
                map.setValue(QStringLiteral("KONTOHD"), list.value(QStringLiteral("KONTO")));
                // The name is filled in only where it is blank. Picking an account with NAZWAHD
                // empty takes over OPIS_PL; with a name already there, only KONTOHD changes. The
                // cost centre below follows the same rule.
                if (edits_.at(kWarehouseName)->text().trimmed().isEmpty())
                    map.setValue(QStringLiteral("NAZWAHD"), list.value(QStringLiteral("OPIS_PL")));
            } else {
                map.setValue(QStringLiteral("MPKHD"), list.value(QStringLiteral("MPKHD")));
                if (edits_.at(kCostCentreName)->text().trimmed().isEmpty())
                    map.setValue(QStringLiteral("NMPKPL"), list.value(QStringLiteral("NMPKPL")));
            }
        }
    } catch (const std::invalid_argument&) {
        // This handler has to stand before the one for std::exception, its base class, which would
        // take the exception and throw it on as no database error.
        core::interaction().message(QStringLiteral("Błędny rok obrachunkowy: ") + core::GetActiveYear());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    g.FormCommand = saved;
    picking_ = false;
    edits_.at(edit)->setFocus();
}

// Handles F2 and Enter for the panel. F2 opens the list on edits 0, 1 and 3; on the others it
// moves on as Enter does, for example from edit 5 to edit 6.
void TfmDaneTRAVIK::panelKey(int edit, QKeyEvent* k) {
    if (k->key() == Qt::Key_F2 &&
        (edit == kLedgerAccount || edit == kWarehouseAccount || edit == kCostCentre)) {
        pick(edit);
        return;
    }
    if (edit + 1 < edits_.size()) {
        edits_.at(edit + 1)->setFocus();
        return;
    }
    // The last edit: the row is saved and the grid takes over.
    widgets::DBEdit* last = edits_.last();
    // The focus is still in the last edit, so its text may not have reached the row yet and is
    // written first. If that or the post fails, the panel stays open with the row still pending
    // and the user can correct it.
    if (last->isModified() && !last->updateRecord()) return;
    try {
        data::DataSet& map = tables_.Map();
        if (map.state() != data::DataSet::State::Browse) map.post();
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e));
        return;
    }
    hidePanel();
    grid_->view()->setFocus();
}

// Delete works on every tab, Insert and Enter in the grid on the map tab only. Other keys go on to
// the default handling.
bool TfmDaneTRAVIK::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Delete) {
            deleteRow();
            return true;
        }
        if (tab() == Tab::Map && key == Qt::Key_Insert) {
            startPanel(true);
            return true;
        }
        if (tab() == Tab::Map && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            startPanel(false);
            return true;
        }
    }
    // The pointer is only compared with those in edits_, not followed. An object that is no line
    // edit becomes null, is not found and gives -1.
    const int edit = edits_.indexOf(static_cast<widgets::DBEdit*>(qobject_cast<QLineEdit*>(watched)));
    if (edit >= 0) {
        if (e->type() == QEvent::FocusIn)
            lbF2_->setVisible(edit == kLedgerAccount || edit == kWarehouseAccount || edit == kCostCentre);
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // The event ends here, so that Enter does not also reach the dialog, which would look
            // for a default button to press.
            if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                panelKey(edit, k);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Writes what is pending and closes the tables. False means that an edit refused its text or that
// closing failed; the window must then stay open, as the input would be lost otherwise.
bool TfmDaneTRAVIK::finish() {
    // QDialog::closeEvent calls reject() on a visible dialog, so one closing can come through here
    // twice. The flag keeps the tables from being closed a second time.
    if (finished_) return true;
    // What the panel holds typed but not yet written goes with the row.
    for (widgets::DBEdit* e : edits_)
        if (e->isModified() && tables_.Map().state() != data::DataSet::State::Browse && !e->updateRecord())
            return false;
    try {
        tables_.Close();
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e));
        return false;
    }
    finished_ = true;
    return true;
}

void TfmDaneTRAVIK::closeEvent(QCloseEvent* e) {
    if (!finish()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape arrives here without a close event, so the same check is needed on this way out too.
void TfmDaneTRAVIK::reject() {
    if (finish()) QDialog::reject();
}

} // namespace trade
