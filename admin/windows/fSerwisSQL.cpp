/*
 * Drives an SQL console window over one SqlConsole, which supplies the table list, the field list,
 * the query result and the saved texts. Enter or a double click on a table opens its fields,
 * chosen fields gather in a list, and SkladniaClick turns them into a Select in the editor.
 * UruchomClick runs the editor's text, and export and printing then work on the open result. The
 * window is a single instance that deletes itself on close, so its destructor must report to the
 * static holder. Administrator rights decide whether statements can run in the ExecSql mode.
 */
#include "admin/windows/fSerwisSQL.h"

#include "admin/console/SqlConsole.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/fWyborRekordu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

namespace {

// The holder is a function-local static, made on first use and shared by Pokaz, instance and the
// destructor. The lambda is called at once, just to build the options in one expression.
core::SingleWindow<TfmSerwisSQL>& theTfmSerwisSQL() {
    static core::SingleWindow<TfmSerwisSQL> w([] {
        core::SingleWindowOptions o;
        o.maximizeWhenActivated = true;
        return o;
    }());
    return w;
}

// The same string as the object name of the TfmSQLBDE dialog; the popup menu uses it both to test
// for that window and to open it.
const QString kDbfConsole = QStringLiteral("TfmSQLBDE");

// Gives an empty string for a closed or empty set, so callers need one isEmpty() test to cover
// "nothing there" and "blank value".
QString fieldText(data::DataSet& ds, const char* field) {
    if (!ds.active() || ds.isEmpty()) return {};
    return ds.value(QString::fromLatin1(field)).toString().trimmed();
}

} // namespace

TfmSerwisSQL* TfmSerwisSQL::Pokaz() {
    return theTfmSerwisSQL().show([] { return new TfmSerwisSQL; });
}

TfmSerwisSQL* TfmSerwisSQL::instance() {
    return theTfmSerwisSQL().instance();
}

TfmSerwisSQL::TfmSerwisSQL() : console_(std::make_unique<SqlConsole>(core::dmBazaFB())) {
    // Closing destroys the window, so pointers from Pokaz or instance must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmSerwisSQL"));
    setWindowTitle(QStringLiteral("SQL"));

    auto* root = new QVBoxLayout(this);
    auto* top = new QSplitter(Qt::Horizontal, this);

    DBGrid2 = new widgets::DBGrid(top);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setReadOnly(true);
    // The grids are bound once to the console's data sets; the handlers below ask console_ to open
    // or run and never bind a grid again.
    DBGrid2->setDataSet(&console_->tables());

    DBGrid3 = new widgets::DBGrid(top);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setReadOnly(true);
    DBGrid3->setDataSet(&console_->fields());

    auto* chosenBox = new QWidget(top);
    auto* chosenLayout = new QVBoxLayout(chosenBox);
    chosenLayout->setContentsMargins(0, 0, 0, 0);
    chosenLayout->addWidget(new QLabel(QStringLiteral("Wybrane pola"), chosenBox));
    ListBoxWybranePola = new QListWidget(chosenBox);
    ListBoxWybranePola->setObjectName(QStringLiteral("ListBoxWybranePola"));
    chosenLayout->addWidget(ListBoxWybranePola);

    auto* editorBox = new QGroupBox(QStringLiteral("Zapytanie SQL"), top);
    editorBox->setObjectName(QStringLiteral("PanelZapytanie"));
    auto* editorLayout = new QVBoxLayout(editorBox);
    Memo1 = new QPlainTextEdit(editorBox);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    editorLayout->addWidget(Memo1, 1);
    editorLayout->addWidget(new QLabel(QStringLiteral("Warunek"), editorBox));
    edWarunek = widgets::lineEdit(editorBox, QString(), "edWarunek");
    editorLayout->addWidget(edWarunek);
    editorLayout->addWidget(new QLabel(QStringLiteral("Klucz sortowania"), editorBox));
    edSort = widgets::lineEdit(editorBox, QString(), "edSort");
    editorLayout->addWidget(edSort);
    // Button 0 is Open and button 1 is ExecSql. ModeChanged, UruchomClick and PrzegladajClick
    // depend on this order.
    RG1 = widgets::radioBox(editorBox, QString(), "RG1", {QStringLiteral("Open"), QStringLiteral("ExecSql")},
                            0, Qt::Horizontal);
    editorLayout->addWidget(widgets::boxOf(RG1));
    top->setStretchFactor(3, 1);
    root->addWidget(top, 1);

    DBGrid1 = new widgets::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(&console_->result());
    root->addWidget(DBGrid1, 2);

    // Not added to a layout, so it can lie over the result grid; showCellText sets its place each
    // time.
    overlay = new QPlainTextEdit(this);
    overlay->setObjectName(QStringLiteral("MemoPodglad"));
    overlay->setReadOnly(true);
    overlay->hide();
    overlay->installEventFilter(this);

    btnUruchom = widgets::button(this, QStringLiteral("Uruchom SQL"), "btnUruchom");
    btnXls = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnXls");
    btnWydruk = widgets::button(this, QStringLiteral("wy&Druk"), "btnWydruk");
    btnZapamietaj = widgets::button(this, QStringLiteral("Zapamiętaj"), "btnZapamietaj");
    btnZapamietaj->setToolTip(QStringLiteral("Zapamiętaj pytanie SQL"));
    btnPrzegladaj = widgets::button(this, QStringLiteral("Przeglądaj"), "btnPrzegladaj");
    btnPrzegladaj->setToolTip(QStringLiteral("Pokaż poprzednie pytania SQL"));
    btnSkladnia = widgets::button(this, QStringLiteral("Składnia S&QL"), "btnSkladnia");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    root->addLayout(widgets::buttonRow(
        {btnUruchom, btnXls, btnWydruk, btnZapamietaj, btnPrzegladaj, btnSkladnia, btnWyjscie}));

    PopupMemo = new QMenu(this);
    PopupMemo->addAction(QStringLiteral("Zapamiętaj ten tekst"), this, &TfmSerwisSQL::ZapamietajClick);
    PopupMemo->addAction(QStringLiteral("Pokaż poprzednie teksty"), this, &TfmSerwisSQL::PrzegladajClick);
    PopupMemo->addAction(QStringLiteral("PasteFromClipboard;"), this, &TfmSerwisSQL::PasteFromClipboard);
    QAction* dbf = PopupMemo->addAction(QStringLiteral("Otworz Query DBF lub DB"),
                                        [] { core::OpenMenuWindow(kDbfConsole); });
    // Checked once, when the window is built.
    dbf->setEnabled(core::MenuWindowExists(kDbfConsole));
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMemo->popup(Memo1->mapToGlobal(p)); });

    connect(btnUruchom, &QPushButton::clicked, this, &TfmSerwisSQL::UruchomClick);
    connect(btnXls, &QPushButton::clicked, this, &TfmSerwisSQL::XlsClick);
    connect(btnWydruk, &QPushButton::clicked, this, &TfmSerwisSQL::WydrukClick);
    connect(btnZapamietaj, &QPushButton::clicked, this, &TfmSerwisSQL::ZapamietajClick);
    connect(btnPrzegladaj, &QPushButton::clicked, this, &TfmSerwisSQL::PrzegladajClick);
    connect(btnSkladnia, &QPushButton::clicked, this, &TfmSerwisSQL::SkladniaClick);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    // idClicked comes from clicks and not from a change made in code, so PrzegladajClick has to
    // call ModeChanged itself.
    connect(RG1, &QButtonGroup::idClicked, this, [this](int) { ModeChanged(); });

    connect(DBGrid2->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex&) { ShowFieldDetails(); });
    connect(DBGrid3->view(), &QTableView::doubleClicked, this, [this](const QModelIndex&) { ChooseField(); });
    connect(DBGrid3->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { widgets::ToggleSortByColumn(console_->fields(), column, false, *DBGrid3); });
    connect(DBGrid1->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { widgets::SortByColumn(console_->result(), column, *DBGrid1); });
    connect(DBGrid1->view(), &QTableView::doubleClicked, this, &TfmSerwisSQL::showCellText);
    connect(ListBoxWybranePola, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // takeItem only detaches the item and passes its ownership to the caller, so it must be
        // deleted here.
        delete ListBoxWybranePola->takeItem(ListBoxWybranePola->row(item));
    });
    // The filter sits on the inner views, because they hold the keyboard focus and eventFilter
    // compares against view().
    DBGrid2->view()->installEventFilter(this);
    DBGrid3->view()->installEventFilter(this);

    // Writing statements are the administrator's.
    widgets::boxOf(RG1)->setVisible(core::g().IsAdministrator);
    try {
        console_->OpenTables(false);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
    ModeChanged();
}

// Without this the static holder would keep a pointer to a deleted window.
TfmSerwisSQL::~TfmSerwisSQL() {
    theTfmSerwisSQL().forget(this);
}

QString TfmSerwisSQL::currentTable() const {
    return fieldText(console_->tables(), "TABELA");
}

// Only hides the condition and sort fields. Their text is kept, and UruchomClick passes it to Run
// in both modes.
void TfmSerwisSQL::ModeChanged() {
    const bool open = widgets::checkedIndex(RG1) == 0;
    edWarunek->setVisible(open);
    edSort->setVisible(open);
}

// The lighter way to show fields: the editor and the chosen fields stay as they are. fieldsTable_
// changes only after a successful open, so it names the last table whose fields were opened.
void TfmSerwisSQL::ShowFieldNames() {
    const QString table = currentTable();
    if (table.isEmpty()) return;
    try {
        console_->OpenFieldNames(table);
        fieldsTable_ = table;
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

// Besides opening the fields it starts a new query: the editor gets a plain "Select * from" the
// table and the chosen fields are cleared. On an error it returns before that, so the user's text
// survives.
void TfmSerwisSQL::ShowFieldDetails() {
    const QString table = currentTable();
    if (table.isEmpty()) return;
    try {
        console_->OpenFieldDetails(table);
        fieldsTable_ = table;
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
        return;
    }
    Memo1->setPlainText(QStringLiteral("Select * from ") + table);
    ListBoxWybranePola->clear();
}

void TfmSerwisSQL::ShowAllTables() {
    allTables_ = true;
    try {
        console_->OpenTables(true);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

// A field already in the list is not added twice; the order of choosing is the order SkladniaClick
// hands on.
void TfmSerwisSQL::ChooseField() {
    const QString field = fieldText(console_->fields(), "POLE");
    if (field.isEmpty() || !ListBoxWybranePola->findItems(field, Qt::MatchExactly).isEmpty()) return;
    ListBoxWybranePola->addItem(field);
}

void TfmSerwisSQL::SkladniaClick() {
    QStringList fields;
    for (int i = 0; i < ListBoxWybranePola->count(); ++i)
        fields << ListBoxWybranePola->item(i)->text();
    // The chosen fields belong to the table whose fields were opened, while the table cursor may
    // have moved. With the fields of A open and the cursor on B, the Select is built for A; the
    // cursor counts only if no fields were opened yet.
    const QString table = fieldsTable_.isEmpty() ? currentTable() : fieldsTable_;
    const QString sql = SelectOfFields(fields, table);
    // An empty result leaves the editor's text in place.
    if (!sql.isEmpty()) Memo1->setPlainText(sql);
}

// ExecSql needs both button 1 and administrator rights; every other combination runs as Open, so
// the mode does not depend on the radio box being hidden.
void TfmSerwisSQL::UruchomClick() {
    const ConsoleMode mode = widgets::checkedIndex(RG1) == 1 && core::g().IsAdministrator
                                 ? ConsoleMode::ExecSql
                                 : ConsoleMode::Open;
    console_->Run(mode, Memo1->toPlainText(), edWarunek->text(), edSort->text());
}

void TfmSerwisSQL::ZapamietajClick() {
    console_->RememberText(Memo1->toPlainText());
}

// Opens the saved texts, lets the user pick one and copies it to the editor. A failed open or a
// cancelled pick leaves the editor unchanged. The text is not run.
void TfmSerwisSQL::PrzegladajClick() {
    try {
        console_->OpenSavedTexts();
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
        return;
    }
    if (!ui::PickRecord(console_->savedTexts(), QStringLiteral("Wybór zapytania SQL "))) return;
    const QString text = console_->savedTexts().value(QStringLiteral("TEKST")).toString();
    Memo1->setPlainText(text);
    // The mode follows the text only for an administrator, and only if ModeOfText can tell it;
    // otherwise the present choice stays.
    if (const auto mode = ModeOfText(text); mode && core::g().IsAdministrator) {
        widgets::setCheckedIndex(RG1, *mode == ConsoleMode::Open ? 0 : 1);
        ModeChanged();
    }
}

// Replaces the whole text. clear() also empties the undo history, so the old text cannot be
// brought back, and with no text on the clipboard the editor stays empty.
void TfmSerwisSQL::PasteFromClipboard() {
    Memo1->clear();
    Memo1->paste();
}

void TfmSerwisSQL::XlsClick() {
    if (!console_->result().active()) return;
    // The name follows the row current in the table list, not the statement that gave the result.
    core::g().ExportFileName = currentTable() + QStringLiteral(".xls");
    ui::TfmNowyXLS::Pokaz(console_->result());
}

void TfmSerwisSQL::WydrukClick() {
    if (!console_->result().active()) return;
    // Gets the grid and not just its data set, unlike the export.
    printing::TfmQryWydruk::pokaz(*DBGrid1);
}

// Shows a long text in full over the grid. The clicked column is mapped to a field by name, since
// grid columns need not stand in the order of the data set's fields; fields other than Memo are
// ignored.
void TfmSerwisSQL::showCellText(const QModelIndex& index) {
    data::DataSet& ds = console_->result();
    if (!ds.active() || index.column() < 0) return;
    const QString field = DBGrid1->column(index.column()).fieldName;
    const int at = ds.fieldIndex(field);
    if (at < 0 || ds.field(at).kind != data::FieldKind::Memo) return;
    overlay->setPlainText(ds.value(at).toString());
    // Both widgets are children of this window, so the grid's geometry can be used directly. A
    // grid at (0, 300) sized 800 by 400 gives an overlay at (40, 320) sized 720 by 360.
    overlay->setGeometry(DBGrid1->geometry().adjusted(40, 20, -40, -20));
    overlay->show();
    overlay->raise();
    // The overlay closes on FocusOut, so it must first have the focus.
    overlay->setFocus();
}

// Handles the overlay and the two upper grids. Returning false on FocusOut lets the overlay
// process the event itself, while true marks a key as used and keeps it from the view.
bool TfmSerwisSQL::eventFilter(QObject* o, QEvent* e) {
    if (o == overlay && e->type() == QEvent::FocusOut) {
        overlay->hide();
        return false;
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    if (o == DBGrid2->view()) {
        if (ctrl && k->key() == Qt::Key_F) {
            ShowAllTables();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ShowFieldNames();
            return true;
        }
        // A letter without Ctrl jumps to a table starting with it. Key_C lies 2 above Key_A, so
        // 'A' + 2 gives "C", and the partial, case-blind search looks for a TABELA value that
        // begins with it.
        if (!ctrl && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) {
            const QString letter(QChar(static_cast<char16_t>(u'A' + (k->key() - Qt::Key_A))));
            data::DataSet::LocateOptions options;
            options.caseInsensitive = true;
            options.partialKey = true;
            console_->tables().locate(QStringLiteral("TABELA"), {fb::Value(letter)}, options);
            return true;
        }
    } else if (o == DBGrid3->view()) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ChooseField();
            return true;
        }
        // Flips the row's mark and moves on, so repeated presses mark one row after another. The
        // key is consumed even when there are no fields.
        if (k->key() == Qt::Key_Space) {
            data::DataSet& ds = console_->fields();
            if (ds.active() && !ds.isEmpty()) {
                ds.setMarked(!ds.isMarked());
                ds.next();
            }
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace admin
