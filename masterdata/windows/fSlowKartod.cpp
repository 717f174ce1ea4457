/*
 * Edits several small dictionaries through one grid and one shared panel, with the tab bar
 * choosing the table. ChangeTab has dict_ open the table and afterOpen rebuilds the grid columns
 * for it. OpenPanel then shows the inputs that table uses and Save passes them back to dict_. Keys
 * drive most of this through the event filter. Run calls Finish after the modal loop to close the
 * dictionaries.
 */
#include "masterdata/windows/fSlowKartod.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>

namespace masterdata {

namespace {
// Adding the input to the row's layout also makes the row its parent, so hiding the returned row
// hides caption and input together. OpenPanel relies on this.
QWidget* labelled(QWidget* parent, const QString& caption, QWidget* edit) {
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(caption, row));
    l->addWidget(edit, 1);
    return row;
}
} // namespace

TfmSlowKartod::TfmSlowKartod(fb::Database& db, QWidget* parent) : QDialog(parent), dict_(db) {
    setObjectName(QStringLiteral("TfmSlowKartod"));
    setWindowTitle(QStringLiteral("Słowniki kontrahentów"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    // The tabs are added before currentChanged is connected: the first one becomes current at once
    // and would otherwise trigger ChangeTab while the panel does not exist yet. Their order gives
    // the index later passed to OpenTab.
    for (const ContractorDictionaryTab& t : ContractorDictionaryTabs())
        tabs_->addTab(QString::fromUtf8(t.caption));
    layout->addWidget(tabs_);
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&dict_.list());
    layout->addWidget(grid_, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("ENTER poprawianie   INS dopisz nowy   DEL kasowanie"), this));

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("panelEdycji"));
    auto* p = new QVBoxLayout(panel_);
    kod_ = new QSpinBox(panel_);
    // A spin box accepts 0 to 99 by default and clamps the rest, so a stored code of 150 would
    // show as 99 and be saved that way. The full int range avoids this.
    kod_->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    grupa_ = new QLineEdit(panel_);
    grupa_->setMaxLength(3);
    id_ = new QLineEdit(panel_);
    id_->setMaxLength(4);
    nazwa_ = new QLineEdit(panel_);
    nazwa_->setMaxLength(40);
    kierowca_ = new QLineEdit(panel_);
    kierowca_->setMaxLength(40);
    kodRow_ = labelled(panel_, QStringLiteral("Kod"), kod_);
    grupaRow_ = labelled(panel_, QStringLiteral("Grupa"), grupa_);
    idRow_ = labelled(panel_, QStringLiteral("ID"), id_);
    kierowcaRow_ = labelled(panel_, QStringLiteral("KIEROWCA"), kierowca_);
    for (QWidget* w :
         {kodRow_, grupaRow_, idRow_, labelled(panel_, QStringLiteral("NAZWA"), nazwa_), kierowcaRow_})
        p->addWidget(w);
    auto* save = widgets::button(panel_, QStringLiteral("&Zapisz"), "btnZapisz");
    auto* cancel = widgets::button(panel_, QStringLiteral("&Rezygnacja"), "btnRezygnacja");
    p->addLayout(widgets::buttonRow({save, cancel}));
    panel_->hide();
    layout->addWidget(panel_);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    layout->addWidget(exit);

    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, panel_, &QWidget::hide);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { ChangeTab(i); });
    // The filter handles Enter and Escape for the inputs and the editing keys for the grid's inner
    // view, so a new input has to be added to this list.
    for (QWidget* w :
         {static_cast<QWidget*>(grid_->view()), static_cast<QWidget*>(kod_), static_cast<QWidget*>(grupa_),
          static_cast<QWidget*>(id_), static_cast<QWidget*>(nazwa_), static_cast<QWidget*>(kierowca_)})
        w->installEventFilter(this);
    // Tab 0 is already current, so this goes straight to opening the table; no signal would have
    // done it.
    ChangeTab(0);
}

TfmSlowKartod::~TfmSlowKartod() = default;

void TfmSlowKartod::Run() {
    TfmSlowKartod w(core::dmBazaFB().IBDatabaseZORV());
    core::interaction().execModal(w);
    w.Finish();
}

// Keeps the tab bar and the open table in step, whoever asks. With tab 0 current, ChangeTab(2)
// only moves the bar; the signal calls ChangeTab(2) again, the indexes now match and the table is
// opened once.
void TfmSlowKartod::ChangeTab(int index) {
    if (tabs_->currentIndex() != index) {
        tabs_->setCurrentIndex(index); // comes back here through the signal
        return;
    }
    dict_.OpenTab(index);
    afterOpen();
}

// Each table has its own fields, so the columns are built anew after every open. Field names are
// upper-cased before the comparison, so the hidden list has to hold upper-case names. The panel is
// closed too, as its contents belong to the previous tab.
void TfmSlowKartod::afterOpen() {
    data::DataSet& ds = dict_.list();
    QList<widgets::GridColumn> cols;
    const QStringList hidden = dict_.hiddenColumns();
    for (int i = 0; i < ds.fieldCount(); ++i) {
        widgets::GridColumn c(ds.field(i).name);
        c.visible = !hidden.contains(ds.field(i).name.toUpper());
        cols << c;
    }
    grid_->setColumns(cols);
    panel_->hide();
}

// GRUPYK is keyed by the text group and the other tables by the numeric code, so one of the two
// rows is shown and gets the focus. The inputs are cleared first, so a new row starts with code 0
// and empty texts, and isNew_ tells Save later which kind of write to ask for.
void TfmSlowKartod::OpenPanel(bool isNew) {
    isNew_ = isNew;
    const bool groups = QLatin1String(dict_.current().table) == QLatin1String("GRUPYK");
    kod_->setValue(0);
    grupa_->clear();
    id_->clear();
    nazwa_->clear();
    kierowca_->clear();
    kodRow_->setVisible(!groups);
    grupaRow_->setVisible(groups);
    idRow_->setVisible(dict_.showsId());
    kierowcaRow_->setVisible(QLatin1String(dict_.current().table) == QLatin1String("TRASY_LOG"));
    if (!isNew) {
        const ContractorDictionaryRow r = dict_.CurrentRow();
        kod_->setValue(r.code);
        grupa_->setText(r.group);
        id_->setText(r.id);
        nazwa_->setText(r.name);
        kierowca_->setText(r.driver);
    }
    panel_->show();
    if (groups)
        grupa_->setFocus();
    else
        kod_->setFocus();
}

// Collects all five values, including those from hidden rows, which still hold what OpenPanel
// cleared or loaded; dict_ therefore gets a complete row for any table.
bool TfmSlowKartod::Save() {
    ContractorDictionaryRow r;
    r.code = kod_->value();
    r.group = grupa_->text();
    r.id = id_->text();
    r.name = nazwa_->text();
    r.driver = kierowca_->text();
    if (!dict_.Save(r, isNew_)) {
        // After a refusal the focus returns to the key input of this table, and the visible row
        // tells which one that is.
        if (grupaRow_->isVisible())
            grupa_->setFocus();
        else
            kod_->setFocus();
        return false;
    }
    panel_->hide();
    grid_->setFocus();
    return true;
}

void TfmSlowKartod::DeleteRow() {
    dict_.Delete();
}

// The flag makes a repeated call harmless, so dict_ is closed once.
void TfmSlowKartod::Finish() {
    if (finished_) return;
    finished_ = true;
    dict_.Close();
}

// Grid keys open the panel or delete; the rest of the method serves the panel inputs. Keys handled
// here are consumed, so Enter does not also press a default button of the dialog.
bool TfmSlowKartod::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (o == grid_->view()) {
        if (key == Qt::Key_Insert)
            OpenPanel(true);
        else if (enter)
            OpenPanel(false);
        else if (key == Qt::Key_Delete)
            DeleteRow();
        else
            return QDialog::eventFilter(o, e);
        return true;
    }
    // Consuming Escape closes the panel and leaves the dialog open; in id_ the key is passed on
    // instead.
    if (key == Qt::Key_Escape && o != id_) {
        panel_->hide();
        return true;
    }
    if (!enter) return QDialog::eventFilter(o, e);
    // Enter walks from the key input to id_ when that row is shown, then to nazwa_. From nazwa_ or
    // kierowca_ it saves.
    if (o == kod_)
        (idRow_->isVisible() ? static_cast<QWidget*>(id_) : nazwa_)->setFocus();
    else if (o == grupa_ || o == id_)
        nazwa_->setFocus();
    else if (o == nazwa_ || o == kierowca_)
        Save();
    return true;
}

} // namespace masterdata
