/*
 * Shows the server's tables, fields, indexes, procedures, triggers, generators and users in grids
 * bound to the data sets of one ServerObjects, and runs actions on them. Actions come in from the
 * menu bar, the grids' popups and the keys that eventFilter passes to GridKey; the single-object
 * ones mostly work on the name current() reads from the selected row. Viewers that are opened
 * without arguments get their file through the shared core::g() fields, so these must be set
 * before the viewer's Pokaz() is called. One SingleWindow holder keeps track of the window, and
 * the destructor has to report to it.
 */
#include "admin/windows/fAdminSQLa.h"

#include "admin/maintenance/Preparation.h"
#include "admin/maintenance/TempCleanup.h"
#include "admin/server/Generators.h"
#include "admin/server/ServerObjects.h"
#include "admin/windows/RepairItems.h"
#include "admin/windows/fInicjujTabele.h"
#include "admin/windows/fSkrypt.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fViewMemoTxt.h"
#include "ui/FDoWyboru.h"
#include "ui/alert.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

namespace {

// The holder is created on first use and shared by Pokaz(), instance() and the destructor, so all
// three speak of the same window.
core::SingleWindow<TfmAdminSQLa>& theTfmAdminSQLa() {
    static core::SingleWindow<TfmAdminSQLa> w([] {
        core::SingleWindowOptions o;
        o.maximizeWhenActivated = true;
        return o;
    }());
    return w;
}

// The row counts the viewer shows; they live as long as the viewer may.
data::DataSet& recordCounts() {
    static data::DataSet counts;
    return counts;
}

// The names to choose from, in a list of their own; the chosen ones, or
// nothing when the choice was not confirmed.
std::optional<QStringList> chooseNames(const QStringList& names, const QString& question) {
    // Builds a temporary one-column data set for the picker, which leaves its result in
    // dmBazaFB().ChosenValues, read here right after the call. A confirmed choice may still be an
    // empty list, which differs from std::nullopt; callers for whom empty has a meaning of its own
    // must test for both.
    data::DataSet list;
    list.addFieldDef(QStringLiteral("NAZWA"), data::FieldKind::String, 63);
    list.open();
    for (const QString& n : names) {
        list.append();
        list.setValue(0, fb::Value(n));
        list.post();
    }
    // Appending leaves the cursor on the last name; the picker should start at the top.
    list.first();
    core::g().InfoMessage = question;
    const bool chosen =
        ui::ChooseManyUnder(list, question, QStringLiteral("NAZWA"), QStringLiteral("QUERYLISTA"));
    // The shared fields are cleared before the result is tested, so a cancelled choice leaves no
    // question or query behind for the next window. A caller that needs InfoMessage must therefore
    // set it after this function.
    core::g().InfoMessage.clear();
    core::g().PickListQuery.clear();
    core::g().LookupField.clear();
    if (!chosen) return std::nullopt;
    return core::dmBazaFB().ChosenValues;
}

widgets::DBGrid* listGrid(QWidget* parent, const char* name, data::DataSet& ds) {
    auto* g = new widgets::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setReadOnly(true);
    g->setDataSet(&ds);
    return g;
}

// The content is moved from the window into the box, so from then on it is laid out, hidden and
// destroyed together with the box.
QGroupBox* titled(QWidget* parent, const QString& title, QWidget* content) {
    auto* box = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(2, 2, 2, 2);
    content->setParent(box);
    l->addWidget(content);
    return box;
}

} // namespace

// The window is passed as a factory, not as an object, so the holder decides when one has to be
// built.
TfmAdminSQLa* TfmAdminSQLa::Pokaz() {
    return theTfmAdminSQLa().show([] { return new TfmAdminSQLa; });
}

TfmAdminSQLa* TfmAdminSQLa::instance() {
    return theTfmAdminSQLa().instance();
}

// Adds an item that opens a window by its registered name. The name is captured by value because
// the lambda runs long after the parameter is gone. Whether the window exists is checked once,
// here, and an unknown name gives a greyed item instead of one that does nothing.
QAction* TfmAdminSQLa::opener(QMenu* menu, const QString& caption, const QString& window) {
    QAction* a = menu->addAction(caption, [window] { core::OpenMenuWindow(window); });
    a->setEnabled(core::MenuWindowExists(window));
    return a;
}

// objects_ is created in the initialiser list because the grids below are bound to its data sets.
// The order in the body matters too: the widgets come first, then popups and event filters that
// refer to them, and only then the first loading of the lists.
TfmAdminSQLa::TfmAdminSQLa() : objects_(std::make_unique<ServerObjects>(core::dmBazaFB())) {
    // Closing deletes the window, so the destructor runs and the holder forgets it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmAdminSQLa"));
    setWindowTitle(QStringLiteral("ADMINISTRATOR SERWERA SQL"));
    core::g().ScriptMode = 0;
    // Read once for the enabled states set below; a later change of rights does not alter them in
    // an open window. GridKey, RunScript and PrepareTables read the flag again at each call.
    const bool admin = core::g().IsAdministrator;

    auto* root = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    mNarzedzia = menuBar->addMenu(QStringLiteral("&Narzędzia"));
    mBackup = opener(mNarzedzia, QStringLiteral("BACKUP"), QStringLiteral("TfmBackupBazy"));
    mSkrypt = mNarzedzia->addAction(QStringLiteral("Wykonaj skrypt SQL"), this, &TfmAdminSQLa::RunScript);
    mImportDbf = opener(mNarzedzia, QStringLiteral("Import z tabel DBF"), QStringLiteral("TfmImpZDbfa"));
    mDiagnostyka = mNarzedzia->addMenu(QStringLiteral("Diagnostyka"));
    mProcedurNaprawczych = opener(mDiagnostyka, QStringLiteral("Definiowane procedury naprawcze"),
                                  QStringLiteral("TfmProcNaprawy"));
    mLogPoprawiania = opener(mNarzedzia, QStringLiteral("LOG poprawiania"), QStringLiteral("TfmViewLogi"));
    mHistoriaLogowan = opener(mNarzedzia, QStringLiteral("Historia logowań"), QStringLiteral("TfmHistLogin"));
    // Only installations that keep the login log offer its history.
    mHistoriaLogowan->setVisible(core::AdminShowsLoginHistory());
    mRole = opener(mNarzedzia, QStringLiteral("Administracja ROLAMI"), QStringLiteral("TfmROLE"));
    mLiczbaRekordow = mNarzedzia->addAction(QStringLiteral("Liczba rekordów w tabelach"), this,
                                            &TfmAdminSQLa::CountRecords);
    mUsunBazyTymczasowe = mNarzedzia->addAction(QStringLiteral("Usuń bazy tymczasowe"), this,
                                                &TfmAdminSQLa::RemoveTempDatabases);
    // Needs both menus, so it has to come after mDiagnostyka is created.
    AddRepairItems(mNarzedzia, mDiagnostyka);
    mWyjscie = menuBar->addAction(QStringLiteral("&Wyjscie"), this, &QWidget::close);
    root->setMenuBar(menuBar);

    ServerObjects& o = *objects_;
    // The grids are bound before the data is loaded; RefreshLists at the end of the constructor
    // fills the data sets they already show.
    DBGrid1 = listGrid(this, "DBGrid1", o.tables());
    DBGrid3 = listGrid(this, "DBGrid3", o.fields());
    DBGrid2 = listGrid(this, "DBGrid2", o.indexes());
    XDBGrid1 = listGrid(this, "XDBGrid1", o.procedures());
    DBGrid4 = listGrid(this, "DBGrid4", o.triggers());
    DBGrid5 = listGrid(this, "DBGrid5", o.generators());
    DBGrid6 = listGrid(this, "DBGrid6", o.users());
    SqlListInfo = new QListWidget(this);
    SqlListInfo->setObjectName(QStringLiteral("SqlListInfo"));

    auto* lists = new QHBoxLayout;
    lists->addWidget(titled(this, QStringLiteral("Tabele"), DBGrid1), 2);
    lists->addWidget(titled(this, QStringLiteral("Pola"), DBGrid3), 2);
    lists->addWidget(titled(this, QStringLiteral("Indeksy"), DBGrid2), 2);
    lists->addWidget(titled(this, QStringLiteral(" PROCEDURY SKŁADOWANE"), XDBGrid1), 2);
    lists->addWidget(titled(this, QStringLiteral("Trigery"), DBGrid4), 2);
    lists->addWidget(titled(this, QStringLiteral("Generatory"), DBGrid5), 2);
    // Stretch 3 here against 1 for the lower row: of 400 pixels to share, the object lists get 300
    // and the users and server information 100.
    root->addLayout(lists, 3);
    auto* lower = new QHBoxLayout;
    lower->addWidget(titled(this, QStringLiteral("Użytkownicy"), DBGrid6), 3);
    lower->addWidget(titled(this, QStringLiteral("Serwer"), SqlListInfo), 2);
    root->addLayout(lower, 1);

    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    btn1 = widgets::button(this, QStringLiteral("Odswież procedury"), "btn1");
    btn2 = widgets::button(this, QStringLiteral("Odswież trigery"), "btn2");
    btnTabele = widgets::button(this, QStringLiteral("Przygotuj tabele i procedury"), "btnTabele");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    auto* buttons = widgets::buttonRow({btnTabele, btn1, btn2, btnWyjscie});
    // The label goes in front of the buttons and its stretch takes the spare width; GrantExecute
    // and GrantUsage write the name they are working on into it.
    buttons->insertWidget(0, lbStatus, 1);
    root->addLayout(buttons);
    connect(btn1, &QPushButton::clicked, this, [this] { objects_->RefreshProcedures(); });
    connect(btn2, &QPushButton::clicked, this, [this] { objects_->RefreshTriggers(); });
    connect(btnTabele, &QPushButton::clicked, this, &TfmAdminSQLa::PrepareTables);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);

    PM_tab = new QMenu(this);
    // The popup passes its own grid, from which Dependencies derives the kind of object.
    PM_tab->addAction(QStringLiteral("Powiązania"), this, [this] { Dependencies(DBGrid1); });
    // Chosen from the popup, tracking is set up without a question; the F10 key goes through the
    // same method with true and asks first.
    PM_tab->addAction(QStringLiteral("Ustaw śledzenie zmian"), this, [this] { TrackChanges(false); });
    DBGrid1->setPopupMenu(PM_tab);
    PM_PROC = new QMenu(this);
    PM_PROC->addAction(QStringLiteral("Powiązania"), this, [this] { Dependencies(XDBGrid1); });
    PM_PROC->addAction(QStringLiteral("Ile było CREATE PROCEDURE"), this, &TfmAdminSQLa::ProcedureCreations);
    // addAction returns the new action, so the item can be disabled on the spot: without
    // administrator rights it stays visible but greyed.
    PM_PROC->addAction(QStringLiteral("Grant execute"), this, &TfmAdminSQLa::GrantExecute)->setEnabled(admin);
    XDBGrid1->setPopupMenu(PM_PROC);
    PM_TR = new QMenu(this);
    PM_TR->addAction(QStringLiteral("Powiązania"), this, [this] { Dependencies(DBGrid4); });
    DBGrid4->setPopupMenu(PM_TR);
    PM_GEN = new QMenu(this);
    PM_GEN->addAction(QStringLiteral("Ustaw generator"), this, &TfmAdminSQLa::SetGenerator)
        ->setEnabled(admin);
    PM_GEN->addAction(QStringLiteral("Pokaż ewentualne generatory o zaniżonych wartściach"), this,
                      &TfmAdminSQLa::LaggingGenerators);
    PM_GEN->addAction(QStringLiteral("GRANT USAGE"), this, &TfmAdminSQLa::GrantUsage)->setEnabled(admin);
    DBGrid5->setPopupMenu(PM_GEN);
    PMUser = new QMenu(this);
    PMUser->addAction(QStringLiteral("Wyloguj operatora"), this, &TfmAdminSQLa::LogOffOperator)
        ->setEnabled(admin);
    DBGrid6->setPopupMenu(PMUser);

    // The filter sits on the inner table view because that is the widget which has the focus and
    // receives the keys. The fields and users grids are left out, as GridKey has no keys for them.
    // A grid that gains keys must be added both here and in eventFilter.
    for (widgets::DBGrid* g : {DBGrid1, DBGrid2, XDBGrid1, DBGrid4, DBGrid5})
        g->view()->installEventFilter(this);
    // Double-clicking a table loads its fields into the data set behind DBGrid3. The clicked index
    // is not used; the name comes from the current row.
    connect(DBGrid1->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex&) { objects_->OpenFields(current(DBGrid1)); });

    // Comes after all widgets exist, because it also fills SqlListInfo.
    RefreshLists();
    if (!admin) {
        // Schema work and grants are the administrator's.
        btn1->setEnabled(false);
        btn2->setEnabled(false);
        btnTabele->setEnabled(false);
        mImportDbf->setEnabled(false);
        mSkrypt->setEnabled(false);
        mRole->setEnabled(false);
        mBackup->setEnabled(false);
    }
}

// Takes the window out of the holder, so that instance() and the next Pokaz() do not return a
// pointer to a destroyed window.
TfmAdminSQLa::~TfmAdminSQLa() {
    theTfmAdminSQLa().forget(this);
}

// Empties shared fields that actions here may have filled, such as the PickListQuery set by
// Dependencies, so they do not carry over into other windows.
void TfmAdminSQLa::closeEvent(QCloseEvent* e) {
    core::g().FormCommand.clear();
    core::g().PickListQuery.clear();
    QWidget::closeEvent(e);
}

// Gives an empty string when the grid has no data set, the data set is closed or there are no
// rows, so callers need only test isEmpty(). Names in Firebird's system tables are padded with
// blanks; trimming turns "TOWARY   " into "TOWARY", fit for messages and statements.
QString TfmAdminSQLa::current(widgets::DBGrid* grid) const {
    data::DataSet* ds = grid->dataSet();
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    return ds->value(QStringLiteral("NAZWA")).toString().trimmed();
}

// A failed refresh is shown as a message and goes no further. As the constructor calls this
// method, the window still opens when the lists cannot be read, and the server information is
// renewed in either case.
void TfmAdminSQLa::RefreshLists() {
    try {
        objects_->Refresh();
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
    ShowInformation();
}

void TfmAdminSQLa::ShowInformation() {
    // addItems appends, so without clearing the old lines would stay above the new ones.
    SqlListInfo->clear();
    SqlListInfo->addItems(objects_->serverInformation());
}

// Returns true when the key was used up and false when the grid should handle it itself. The tests
// run from general to narrow: the tables grid is settled completely first, then keys without Ctrl,
// then the generators' F8, then the administrator check. Whatever is added below that check needs
// both Ctrl and administrator rights.
bool TfmAdminSQLa::GridKey(widgets::DBGrid* grid, int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool admin = core::g().IsAdministrator;
    auto& ui = core::interaction();
    const QString name = current(grid);
    if (grid == DBGrid1) {
        // A plain letter jumps to a table whose name begins with it. For K, Key_K - Key_A is 10
        // and 'A' + 10 is 'K', which is then searched for as a partial key in any letter case. The
        // key counts as used even when no name matches.
        if (!ctrl && key >= Qt::Key_A && key <= Qt::Key_Z) {
            data::DataSet::LocateOptions options;
            options.caseInsensitive = true;
            options.partialKey = true;
            objects_->tables().locate(
                QStringLiteral("NAZWA"),
                {fb::Value(QString(QChar(static_cast<char16_t>(u'A' + (key - Qt::Key_A)))))}, options);
            return true;
        }
        if (key == Qt::Key_F10) {
            TrackChanges(true);
            return true;
        }
        // Reached because the letter search above excludes Ctrl; a plain T is taken as a search
        // letter.
        if (ctrl && key == Qt::Key_T) {
            ShowDefinition(grid);
            return true;
        }
        // Nothing below applies to the tables grid.
        return false;
    }
    // Of the keys without Ctrl, F11 on the procedures is the one handled; from here on Ctrl is
    // known to be held.
    if (!ctrl) {
        if (grid == XDBGrid1 && key == Qt::Key_F11 && admin) {
            objects_->RegisterOwnership();
            return true;
        }
        return false;
    }
    if (grid == DBGrid5 && key == Qt::Key_F8) {
        // The callback lets the generator code ask for names without knowing this window's picker.
        // The lists are reloaded only when it reports true, but the key is used up either way.
        if (AskGeneratorStarts(core::dmBazaFB(), [](const QStringList& names) {
                return chooseNames(names, QStringLiteral("Dla których generatorów ustawić klucz startowy ?"));
            }))
            RefreshLists();
        return true;
    }
    if (!admin) return false;
    if (grid == DBGrid2) {
        // With no current row the name is empty, the test fails and the key goes back to the grid.
        if (key == Qt::Key_Delete && !name.isEmpty()) {
            if (ui.confirm(QStringLiteral("Skasować ten indeks ?"))) objects_->DropIndex(name);
            ShowInformation();
            return true;
        }
        if (key == Qt::Key_I) {
            ShowDefinition(grid);
            return true;
        }
        if (key == Qt::Key_F8) {
            // Picks several indexes at once, whatever the current row. An unconfirmed choice gives
            // no value, so DropIndexes is not called.
            if (const auto chosen = chooseNames(ServerObjects::Names(objects_->indexes()),
                                                QStringLiteral("Które indeksy skasować ?")))
                objects_->DropIndexes(*chosen);
            ShowInformation();
            return true;
        }
    } else if (grid == XDBGrid1) {
        if (key == Qt::Key_P) {
            ShowDefinition(grid);
            return true;
        }
        if (key == Qt::Key_Delete && !name.isEmpty()) {
            objects_->DropProcedure(name);
            ShowInformation();
            return true;
        }
        if (key == Qt::Key_F8) {
            // Same pattern as for indexes: the names come from the loaded list, so objects created
            // since the last refresh are not offered.
            if (const auto chosen = chooseNames(ServerObjects::Names(objects_->procedures()),
                                                QStringLiteral("Które procedury składowane wykasować ?")))
                objects_->DropProcedures(*chosen);
            ShowInformation();
            return true;
        }
    } else if (grid == DBGrid4) {
        if (key == Qt::Key_Delete && !name.isEmpty()) {
            if (ui.confirm(QStringLiteral("Skasować ten Triger ?"))) objects_->DropTrigger(name);
            ShowInformation();
            return true;
        }
        if (key == Qt::Key_T) {
            ShowDefinition(grid);
            return true;
        }
        if (key == Qt::Key_F8) {
            if (const auto chosen = chooseNames(ServerObjects::Names(objects_->triggers()),
                                                QStringLiteral("Które procedury składowane wykasować ?")))
                objects_->DropTriggers(*chosen);
            ShowInformation();
            return true;
        }
        if (key == Qt::Key_W) {
            // Hands the triggers' data set itself to the export window, not just the current row.
            ui::TfmNowyXLS::Pokaz(objects_->triggers());
            return true;
        }
    }
    return false;
}

// Finds the grid to which the view belongs and offers it the key. A true result from GridKey stops
// the event; otherwise the base class decides, and the view goes on with its normal handling, such
// as moving the cursor.
bool TfmAdminSQLa::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        for (widgets::DBGrid* g : {DBGrid1, DBGrid2, XDBGrid1, DBGrid4, DBGrid5})
            if (o == g->view()) return GridKey(g, k->key(), k->modifiers()) || QWidget::eventFilter(o, e);
    }
    return QWidget::eventFilter(o, e);
}

// The method is public and can be called without the menu, so the administrator check is made here
// as well as through the greyed item.
void TfmAdminSQLa::RunScript() {
    if (!core::g().IsAdministrator) return;
    TfmSkrypt::Pokaz();
    objects_->Reconnect();
    ShowInformation();
}

// The braces limit the dialog's life: the check window, a child of the dialog, is destroyed before
// the reconnect and before the corrections run.
void TfmAdminSQLa::PrepareTables() {
    if (!core::g().IsAdministrator) return;
    {
        QDialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("Inicjowanie tabel"));
        auto* check = new TfmInicjujTabele(&dialog);
        // Makes the check an ordinary child widget; with window flags of its own it would open as
        // a separate window instead of filling the dialog's layout.
        check->setWindowFlags(Qt::Widget);
        (new QVBoxLayout(&dialog))->addWidget(check);
        core::interaction().execModal(dialog);
    }
    objects_->Reconnect();
    ShowInformation();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Passes on just the first four characters of the active period; a period written as "202405"
    // would give "2024".
    TablePreparation(core::dmBazaFB(), core::ActivePeriod().left(4)).Run();
    QApplication::restoreOverrideCursor();
}

// TempCleanup supplies the lines to offer and receives the chosen ones through the callback, so it
// needs no dialog of its own.
void TfmAdminSQLa::RemoveTempDatabases() {
    TempCleanup(core::dmBazaFB()).Run([](const QStringList& lines, QStringList& chosen) {
        return ui::PickManyFromList(lines, chosen, QStringLiteral("Dla kogo usunąć tabele pomocnicze ?"));
    });
}

// The answer is the zero-based number of the button: 0 for all tables, 1 for a choice from the
// list; anything else ends the action.
void TfmAdminSQLa::CountRecords() {
    const int answer = ui::ShowAlert(0, 0, QStringLiteral("Twój wybór ? "), QStringLiteral("Jakie tabele ?"),
                                     {QStringLiteral("&1 Wszystkie"), QStringLiteral("&2 Wybrane z listy"),
                                      QStringLiteral("&3 Rezygnacja")},
                                     2);
    if (answer != 0 && answer != 1) return;
    QStringList chosen;
    if (answer == 1) {
        const auto names = chooseNames(ServerObjects::Names(objects_->tables()), QString());
        // An empty list means all tables to the count below. A confirmed choice with nothing
        // marked must therefore stop here, or it would count the whole database.
        if (!names || names->isEmpty()) return;
        chosen = *names;
    }
    // The admin:: prefix is required: inside the class the plain name finds this member, which
    // hides the free function.
    if (!admin::CountRecords(core::dmBazaFB(), chosen, recordCounts())) return;
    // Set only now because chooseNames clears InfoMessage on its way out.
    core::g().InfoMessage = QStringLiteral("ILOŚĆ REKORDÓW W TABELACH");
    core::g().PickListQuery.clear();
    ui::TfmViewQuery::Pokaz(recordCounts());
}

void TfmAdminSQLa::Dependencies(widgets::DBGrid* grid) {
    const QString name = current(grid);
    if (name.isEmpty()) return;
    // Any grid other than the tables and triggers is treated as holding procedures, so a new
    // caller with another grid must add its kind here.
    const ObjectKind kind = grid == DBGrid1   ? ObjectKind::Table
                            : grid == DBGrid4 ? ObjectKind::Trigger
                                              : ObjectKind::Procedure;
    const DependencyQuery q = DependenciesOf(kind, name);
    core::g().PickListQuery = QStringLiteral("DROPPOWIAZANIA");
    core::g().InfoMessage = QStringLiteral("Powiązania do ") + name;
    QStringList widths;
    // Builds one entry for each column in the form "NAZWA=30".
    for (const char* f : {"NAZWA", "OBIEKT", "POLE", "TYP", "TYP_OBIEKTU"})
        widths << QString::fromLatin1(f) + QStringLiteral("=30");
    // The object name is bound as the parameter NAZWA and not written into the statement text.
    ui::ShowStatement(q.sql, {{QStringLiteral("NAZWA"), q.name}}, core::g().InfoMessage, widths);
}

void TfmAdminSQLa::TrackChanges(bool ask) {
    const QString table = current(DBGrid1);
    if (table.isEmpty()) return;
    // With ask false the condition ends at once and no question appears.
    if (ask && !core::interaction().confirm(
                   QStringLiteral("Założyć procedurę śledzenia poprawek dla tabeli ") + table))
        return;
    core::dmBazaFB().CreateChangeLogTriggers(table, QString());
}

void TfmAdminSQLa::GrantExecute() {
    // The callback shows each reported name in the status label, which is emptied once the work is
    // done.
    objects_->GrantExecuteToAdministrators([this](const QString& n) { lbStatus->setText(n); });
    lbStatus->clear();
}

void TfmAdminSQLa::ProcedureCreations() {
    try {
        // The free function of the same name fetches the data and ProcedureCreationText words it;
        // an exception from either ends up as a message instead of leaving the slot.
        core::interaction().message(ProcedureCreationText(admin::ProcedureCreations(core::dmBazaFB())));
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

void TfmAdminSQLa::SetGenerator() {
    const QString name = current(DBGrid5);
    if (name.isEmpty()) return;
    AskGeneratorValue(core::dmBazaFB(), name);
}

// Hands the names of the loaded generators and tables to the check, so the report reflects the
// lists as last refreshed.
void TfmAdminSQLa::LaggingGenerators() {
    const QStringList lines =
        admin::LaggingGenerators(core::dmBazaFB(), ServerObjects::Names(objects_->generators()),
                                 ServerObjects::Names(objects_->tables()));
    // Both lists go back to their first row, so the rows selected before are not kept.
    objects_->generators().first();
    objects_->tables().first();
    const QString path = WriteLaggingReport(lines);
    // An empty path means there is no report to show.
    if (path.isEmpty()) return;
    core::g().ExportFileName = path;
    core::g().SharedText = QStringLiteral("Uszkodzone generatory");
    ui::TfmViewMemoTxt::Pokaz();
}

// Covers all generators in the loaded list, not just the selected one.
void TfmAdminSQLa::GrantUsage() {
    GrantGeneratorUsage(core::dmBazaFB(), ServerObjects::Names(objects_->generators()),
                        [this](const QString& n) { lbStatus->setText(n); });
    lbStatus->clear();
}

// Reads the OPERATOR column of the current user row; current() would not do here, as it returns
// NAZWA.
void TfmAdminSQLa::LogOffOperator() {
    data::DataSet& users = objects_->users();
    if (!users.active() || users.isEmpty()) return;
    objects_->LogOff(users.value(QStringLiteral("OPERATOR")).toString());
    ShowInformation();
}

// WriteDefinition puts the text into a file and returns its path, which reaches the viewer through
// ExportFileName. The kind follows from the grid, with procedures as the fallback, and an empty
// path opens nothing.
void TfmAdminSQLa::ShowDefinition(widgets::DBGrid* grid) {
    const QString name = current(grid);
    if (name.isEmpty()) return;
    const ObjectKind kind = grid == DBGrid1   ? ObjectKind::Table
                            : grid == DBGrid2 ? ObjectKind::Index
                            : grid == DBGrid4 ? ObjectKind::Trigger
                                              : ObjectKind::Procedure;
    const QString path = objects_->WriteDefinition(kind, name);
    if (path.isEmpty()) return;
    core::g().ExportFileName = path;
    ui::TfmViewMemoTxt::Pokaz();
}

} // namespace admin
