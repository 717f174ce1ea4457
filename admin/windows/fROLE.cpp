/*
 * Lists database roles, shows the table rights of one role and changes them through RoleRights. A
 * double click on a role runs FillTables, which stores the role in role_ and fills rows_ and both
 * table grids from it; Enter in the main grid then opens the side panel for the current table. The
 * grant and revoke methods work on role_ and the panel's check boxes, and end in afterListChange,
 * which reads the rights again instead of patching the grids. Row i means the same table in rows_,
 * DBGrid1 and GridLista.
 */
#include "admin/windows/fROLE.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admin {

namespace {

// Without ItemIsUserCheckable the mark is for display and a click does not change it. In DBGrid1
// that keeps the shown rights as they were read; in GridLista the cellClicked handler flips the
// mark itself.
QTableWidgetItem* tick(bool on) {
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTableWidgetItem* text(const QString& t) {
    auto* item = new QTableWidgetItem(t);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The column count comes from the titles, and the grid starts without rows. Selection is by single
// whole rows, so the current row is enough to name a table.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& titles) {
    auto* t = new QTableWidget(0, static_cast<int>(titles.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(titles);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    return t;
}

} // namespace

TfmROLE::TfmROLE(QWidget* parent) : QDialog(parent), rights_(core::dmBazaFB()) {
    setObjectName(QStringLiteral("TfmROLE"));
    setWindowTitle(QStringLiteral("ROLE"));
    auto* root = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;

    auto* rolesBox = new QVBoxLayout;
    rolesBox->addWidget(new QLabel(QStringLiteral("ROLE"), this));
    DBGrid2 = new QListWidget(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setToolTip(QStringLiteral("DblClick- pokaz tabele"));
    rolesBox->addWidget(DBGrid2, 1);
    btnNowaRola = widgets::button(this, QStringLiteral("Załóż nową rolę"), "btnNowaRola");
    rolesBox->addWidget(btnNowaRola);
    lists->addLayout(rolesBox, 1);

    auto* tablesBox = new QVBoxLayout;
    tablesBox->addWidget(new QLabel(QStringLiteral("TABELE"), this));
    DBGrid1 = table(this, "DBGrid1", TableRightTitles());
    tablesBox->addWidget(DBGrid1, 1);
    tablesBox->addWidget(new QLabel(QStringLiteral("ENTER-przydział tabel"), this));
    lists->addLayout(tablesBox, 2);

    PanelWybor = new QWidget(this);
    PanelWybor->setObjectName(QStringLiteral("PanelWybor"));
    auto* panel = new QVBoxLayout(PanelWybor);
    Label1 = new QLabel(PanelWybor);
    Label1->setObjectName(QStringLiteral("Label1"));
    panel->addWidget(Label1);
    cbSel = widgets::checkBox(PanelWybor, QStringLiteral("Select "), "cbSel");
    cbUpd = widgets::checkBox(PanelWybor, QStringLiteral("Update"), "cbUpd");
    cbIns = widgets::checkBox(PanelWybor, QStringLiteral("Insert"), "cbIns");
    cbDel = widgets::checkBox(PanelWybor, QStringLiteral("Delete"), "cbDel");
    for (QCheckBox* c : {cbSel, cbUpd, cbIns, cbDel})
        panel->addWidget(c);
    GridLista = table(PanelWybor, "GridLista", {QStringLiteral("Wybór"), QStringLiteral("TABELA")});
    panel->addWidget(GridLista, 1);
    btnPlus = widgets::button(PanelWybor, QStringLiteral("+"), "btnPlus");
    btnMinus = widgets::button(PanelWybor, QStringLiteral("-"), "btnMinus");
    panel->addLayout(widgets::buttonRow({btnPlus, btnMinus}));
    btnGrantTabela =
        widgets::button(PanelWybor, QStringLiteral("&Przypisz GRANT do tej tabeli"), "btnGrantTabela");
    btnGrantLista =
        widgets::button(PanelWybor, QStringLiteral("&Przypisz GRANT do tabel z &Listy"), "btnGrantLista");
    btnRevokeLista =
        widgets::button(PanelWybor, QStringLiteral("&REVOKE do tabel z &Listy"), "btnRevokeLista");
    for (QPushButton* b : {btnGrantTabela, btnGrantLista, btnRevokeLista})
        panel->addWidget(b);
    lists->addWidget(PanelWybor, 2);
    // Stays hidden until ShowPanel has filled it for a table.
    PanelWybor->hide();
    root->addLayout(lists, 1);

    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({btnWyjscie}));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them. Enter is
    // needed here to open the panel from the table grid.
    for (QPushButton* b :
         {btnNowaRola, btnPlus, btnMinus, btnGrantTabela, btnGrantLista, btnRevokeLista, btnWyjscie})
        b->setAutoDefault(false);
    resize(1000, 640);

    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNowaRola, &QPushButton::clicked, this, &TfmROLE::NewRole);
    // The lambda drops the clicked item, so FillTables runs with an empty positionOn and starts at
    // the first table.
    connect(DBGrid2, &QListWidget::itemDoubleClicked, this, [this] { FillTables(); });
    connect(btnPlus, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(btnMinus, &QPushButton::clicked, this, [this] { markAll(false); });
    connect(btnGrantTabela, &QPushButton::clicked, this, &TfmROLE::GrantThisTable);
    connect(btnGrantLista, &QPushButton::clicked, this, &TfmROLE::GrantMarked);
    connect(btnRevokeLista, &QPushButton::clicked, this, &TfmROLE::RevokeMarked);
    // Flips the mark by hand, since tick() items ignore clicks. If they were made user-checkable,
    // Qt and this handler would both flip them and the mark would end where it began.
    connect(GridLista, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 0) return;
        QTableWidgetItem* item = GridLista->item(row, 0);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    DBGrid1->installEventFilter(this);
    OpenRoles();
}

TfmROLE::~TfmROLE() = default;

void TfmROLE::Pokaz() {
    TfmROLE w;
    core::interaction().execModal(w);
}

QString TfmROLE::currentRole() const {
    const QListWidgetItem* item = DBGrid2->currentItem();
    return item ? item->text().trimmed() : QString();
}

QString TfmROLE::currentTable() const {
    const int row = DBGrid1->currentRow();
    return row >= 0 && DBGrid1->item(row, 0) ? DBGrid1->item(row, 0)->text() : QString();
}

// The list is cleared first, so a failed read leaves it empty. Making the first role current does
// not load its tables; that takes a double click.
void TfmROLE::OpenRoles() {
    DBGrid2->clear();
    try {
        DBGrid2->addItems(rights_.Roles());
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
    if (DBGrid2->count() > 0) DBGrid2->setCurrentRow(0);
}

// Takes the highlighted role anew on each call and keeps it in role_. A single click on another
// role leaves role_ alone: with the tables of A loaded and B merely highlighted, a grant still
// goes to A. With no current role the grids are left as they are.
void TfmROLE::FillTables(const QString& positionOn) {
    role_ = currentRole();
    if (role_.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        rows_ = rights_.Tables(role_);
    } catch (const std::exception& e) {
        // Drops the previous role's rows, which would otherwise be shown under the new role.
        rows_.clear();
        core::interaction().message(QString::fromUtf8(e.what()));
    }
    QApplication::restoreOverrideCursor();
    DBGrid1->setRowCount(static_cast<int>(rows_.size()));
    // Both grids get the row count of rows_, because ShowPanel and markedTables rely on equal row
    // order and on every cell being set.
    GridLista->setRowCount(static_cast<int>(rows_.size()));
    int position = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const TableRights& r = rows_[static_cast<size_t>(i)];
        DBGrid1->setItem(i, 0, text(r.table));
        DBGrid1->setItem(i, 1, tick(r.sel));
        DBGrid1->setItem(i, 2, tick(r.upd));
        DBGrid1->setItem(i, 3, tick(r.ins));
        DBGrid1->setItem(i, 4, tick(r.del));
        // Each reload starts with no table marked, so marks do not carry over to the next grant or
        // revoke.
        GridLista->setItem(i, 0, tick(false));
        GridLista->setItem(i, 1, text(r.table));
        // If the named table is at index 7, the current cell becomes (7, 0). If the name is empty
        // or no longer listed, position stays 0.
        if (!positionOn.isEmpty() && r.table == positionOn) position = i;
    }
    if (!rows_.empty()) DBGrid1->setCurrentCell(position, 0);
}

// A missing or blank answer changes nothing, and the list is read again only when CreateRole
// reports success.
void TfmROLE::NewRole() {
    const std::optional<QString> name = core::interaction().inputBox(
        QStringLiteral("Jaka rola ?"), QStringLiteral("Nazwa nowej roli"), QStringLiteral("1"));
    if (!name || name->trimmed().isEmpty()) return;
    if (rights_.CreateRole(*name)) OpenRoles();
}

// Copies the current table's rights into the check boxes, so the user starts from what the role
// already has. Nothing opens before a role is loaded, for a role that IsFixedRole names, or
// without a valid row.
void TfmROLE::ShowPanel() {
    if (role_.isEmpty() || IsFixedRole(role_)) return;
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const TableRights& r = rows_[static_cast<size_t>(row)];
    Label1->setText(r.table);
    cbSel->setChecked(r.sel);
    cbUpd->setChecked(r.upd);
    cbIns->setChecked(r.ins);
    cbDel->setChecked(r.del);
    PanelWybor->show();
    // Focus has to leave DBGrid1, as the event filter hides the panel whenever that grid gains
    // focus.
    cbSel->setFocus();
}

RightsChoice TfmROLE::chosenRights() const {
    return {cbSel->isChecked(), cbUpd->isChecked(), cbIns->isChecked(), cbDel->isChecked()};
}

QStringList TfmROLE::markedTables() const {
    QStringList tables;
    for (int i = 0; i < GridLista->rowCount(); ++i)
        if (GridLista->item(i, 0)->checkState() == Qt::Checked) tables << GridLista->item(i, 1)->text();
    return tables;
}

void TfmROLE::markAll(bool on) {
    for (int i = 0; i < GridLista->rowCount(); ++i)
        GridLista->item(i, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TfmROLE::afterListChange(const QString& positionOn) {
    FillTables(positionOn);
    PanelWybor->hide();
    DBGrid1->setFocus();
}

// The table comes from Label1, which ShowPanel set, and the marks in GridLista are ignored. Before
// the first ShowPanel the label is empty and nothing happens.
void TfmROLE::GrantThisTable() {
    const QString table = Label1->text();
    if (table.isEmpty()) return;
    rights_.Grant(role_, {table}, chosenRights());
    afterListChange(table);
}

void TfmROLE::GrantMarked() {
    if (!core::interaction().confirm(QStringLiteral("Przypisać ustawienia do zaznaczonych tabel"))) return;
    // Remembered before the reload, since FillTables goes to the first row when it gets no name.
    const QString at = currentTable();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rights_.Grant(role_, markedTables(), chosenRights());
    QApplication::restoreOverrideCursor();
    afterListChange(at);
}

void TfmROLE::RevokeMarked() {
    const RightsChoice rights = chosenRights();
    // With no right ticked there is nothing to revoke, so the question is not asked.
    if (rights.empty()) return;
    if (!core::interaction().confirm(QStringLiteral("Przypisać ustawienia do zaznaczonych tabel"))) return;
    const QString at = currentTable();
    rights_.Revoke(role_, markedTables(), rights);
    afterListChange(at);
}

// Watches DBGrid1 alone. A gain of focus hides the panel but still reaches the grid, while Enter,
// on the main keys or the keypad, is consumed so that neither the grid nor the dialog acts on it.
bool TfmROLE::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1) {
        if (e->type() == QEvent::FocusIn) PanelWybor->hide();
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ShowPanel();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace admin
