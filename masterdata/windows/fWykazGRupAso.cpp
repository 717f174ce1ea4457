/*
 * Maintenance window for one dictionary table, whose rules (caption, hidden columns, sorting,
 * filter, posting) come from the editor object. Run drives it: the constructor builds the common
 * controls, SetUp opens the table and adds what its kind needs, the modal loop runs, and Finish
 * closes the list. Actions that reopen, filter or sort the list must be followed by afterOpen,
 * which rebuilds the grid's columns, colours and delegates. Web shop groups are edited in a
 * separate panel with a picture below the grid, other tables directly in the grid.
 */
#include "masterdata/windows/fWykazGRupAso.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "printing/windows/fQryWydruk.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// The sales type of numbered groups is chosen from its list.
class SalesTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->addItems(ProductGroupSalesTypes());
        return box;
    }
    // Selects the item that begins with the stored value, since the column may hold just the start
    // of an item's text. An empty value selects the first item, and so does one that matches
    // nothing, where findText gives -1.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        const QString current = index.data(Qt::EditRole).toString().trimmed();
        const int at = current.isEmpty() ? 0 : box->findText(current, Qt::MatchStartsWith);
        box->setCurrentIndex(std::max(at, 0));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The items carry their description after the letter; the column keeps
        // only as many characters as it holds, the letter first.
        const QString item = static_cast<QComboBox*>(editor)->currentText();
        model->setData(index, width > 0 ? item.left(width) : item, Qt::EditRole);
    }
    // Number of characters the column holds, set by afterOpen from the field's size. With 1 only
    // the leading letter of the chosen item is stored; 0 means the item is written uncut.
    int width = 0;
};

} // namespace

// Builds only what every dictionary shares. What depends on the table waits for SetUp, because the
// editor knows its kind only after its own SetUp.
TfmWykazGRupAso::TfmWykazGRupAso(fb::Database& db, QWidget* parent) : QDialog(parent), db_(db), editor_(db) {
    setObjectName(QStringLiteral("TfmWykazGRupAso"));
    setWindowTitle(QStringLiteral("Grupy asortymentowe"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbSzukaj_ = new QLabel(QStringLiteral("Szukaj:"), this);
    edSzukaj_ = new QLineEdit(this);
    edSzukaj_->setObjectName(QStringLiteral("edSzukaj"));
    lbFiltr_ = new QLabel(QStringLiteral("Filtr:"), this);
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    top->addWidget(lbSzukaj_);
    top->addWidget(edSzukaj_);
    top->addWidget(lbFiltr_);
    top->addWidget(edFiltr_);
    layout->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&editor_.list());
    // Rows the grid wants posted go through the editor's Post, the same path that done, AddPicture
    // and RemovePicture use.
    grid_->model()->setRowPoster([this](data::DataSet&) { return editor_.Post(); });
    layout->addWidget(grid_, 1);
    panelWybor_ = new QWidget(this);
    panelWybor_->setObjectName(QStringLiteral("panelWybor"));
    auto* pick = new QHBoxLayout(panelWybor_);
    auto* btnWybor = widgets::button(panelWybor_, QStringLiteral("Wybór"), "btnWybor");
    pick->addWidget(btnWybor);
    // Stays hidden until SetUp finds the dictionary pickable. F10 tests this visibility before it
    // chooses a row.
    panelWybor_->setVisible(false);
    layout->addWidget(panelWybor_);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    auto* del = widgets::button(this, QStringLiteral("s&Kasuj"), "btnKasuj");
    auto* add = widgets::button(this, QStringLiteral("&Nowy"), "btnNowy");
    auto* edit = widgets::button(this, QStringLiteral("&Edycja "), "btnEdycja");
    auto* xls = widgets::button(this, QStringLiteral("Eksport do &XLS"), "btnXls");
    auto* print = widgets::button(this, QStringLiteral("Wydruk"), "btnWydruk");
    layout->addLayout(widgets::buttonRow({add, edit, del, xls, print, exit}));

    // This menu is built for every table, but afterOpen attaches it only for minimum stock lists.
    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Dopisz z csv(kod;asort;stan)"), this, [this] { chooseCsv(); });
    popup_->addAction(QStringLiteral("Pokaż wszystko"), this, [this] { ShowAll(); });

    // The width is written before accept, so it is kept even when done refuses to close the window
    // over a row that cannot be posted.
    connect(exit, &QPushButton::clicked, this, [this] {
        // The grid panel's width is kept for the login, whatever the key.
        WriteGroupGridWidth(grid_->width());
        accept();
    });
    connect(del, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(add, &QPushButton::clicked, this, [this] { NewRow(); });
    connect(edit, &QPushButton::clicked, this, [this] { EditRow(); });
    connect(btnWybor, &QPushButton::clicked, this, [this] { Choose(); });
    connect(xls, &QPushButton::clicked, this, [this] {
        if (!core::interaction().confirm(QStringLiteral("Wyeksportować do XLS ?"))) return;
        // The file name is derived from the table, GRUPYAS giving GRUPYAS.XLS, and has to be in
        // the globals before the export window opens.
        core::g().ExportFileName = editor_.table() + QStringLiteral(".XLS");
        ui::TfmNowyXLS::MyShow(editor_.list());
    });
    connect(print, &QPushButton::clicked, this, [this] { printing::TfmQryWydruk::PokazModal(*grid_); });
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortByColumn(section); });
    // The filter sits on the grid's inner view and not on the grid itself, because the view gets
    // the keys; eventFilter compares against the same pointer.
    for (QWidget* w : {static_cast<QWidget*>(edSzukaj_), static_cast<QWidget*>(edFiltr_),
                       static_cast<QWidget*>(grid_->view())})
        w->installEventFilter(this);
}

TfmWykazGRupAso::~TfmWykazGRupAso() = default;

// Returns false after telling the user why the dictionary cannot be opened, and Run then never
// shows the window. The invalid_argument handler has to come first, as the std::exception one
// would catch it too. Errors that do not come from the database are passed on.
bool TfmWykazGRupAso::SetUp() {
    try {
        editor_.SetUp();
    } catch (const std::invalid_argument&) {
        core::interaction().message(QStringLiteral("Nieznany słownik ") + core::g().DictionaryTable);
        return false;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return false;
    }
    setWindowTitle(editor_.caption());
    panelWybor_->setVisible(editor_.pickable());
    // The two properties are tested separately, so a table with both gets both menu entries.
    if (editor_.numberedGroups() || editor_.webShopGroups()) {
        groupPopup_ = new QMenu(this);
        if (editor_.numberedGroups())
            groupPopup_->addAction(QStringLiteral("Oblicz datę wejścia na rynek"), this,
                                   [this] { ComputeMarketEntry(); });
        if (editor_.webShopGroups()) {
            groupPopup_->addAction(QStringLiteral("Ustaw panel domyślnie"), this,
                                   [this] { SetDefaultPanelPosition(); });
            // The stored width is capped: 2600 becomes 2000, while 900 stays 900. It is a minimum,
            // so the layout may still make the grid wider.
            grid_->setMinimumWidth(std::min(ReadGroupGridWidth(), 2000));
            buildGroupPanel();
            // Connected only after buildGroupPanel has created the picture label that showPicture
            // fills.
            connect(&editor_.list(), &data::DataSet::currentChanged, this, [this] { showPicture(); });
        }
    }
    // Comes after the menus are made, because afterOpen attaches groupPopup_ to the grid.
    afterOpen();
    grid_->setFocus();
    return true;
}

// Opens the dictionary before showing anything and closes it once the modal loop ends. After a
// failed SetUp the window is dropped without Finish, so the shared dictionaries are not reopened
// either.
void TfmWykazGRupAso::Run() {
    TfmWykazGRupAso w(core::dmBazaFB().IBDatabaseZORV());
    if (!w.SetUp()) return;
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    core::interaction().execModal(w);
    w.Finish();
}

// Brings the grid in line with the list after each opening, filter or sort. It makes one grid
// column per field, in field order; hidden fields keep their column and are only made invisible.
void TfmWykazGRupAso::afterOpen() {
    data::DataSet& ds = editor_.list();
    core::FormatFields(ds);
    QList<widgets::GridColumn> cols;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        widgets::GridColumn c(ds.field(i).name);
        // The field name is put in upper case before the lookup, so the editor's hidden names must
        // be in upper case as well.
        c.visible = !editor_.hiddenColumns().contains(ds.field(i).name.toUpper());
        // The column the list is sorted by gets the tooltip background, which shows the user where
        // Search will look.
        c.color = ds.field(i).name.compare(editor_.sortColumn(), Qt::CaseInsensitive) == 0
                      ? palette().color(QPalette::ToolTipBase)
                      : QColor(Qt::white);
        if (editor_.table() == u"SLOW_IH" && ds.field(i).name == u"OPIS") ds.field(i).displayWidth = 25;
        // The promotion flag of a product group reads as a word, not a number.
        if (editor_.table() == u"GRUPYAS" &&
            ds.field(i).name.compare(QStringLiteral("CZY_PROM"), Qt::CaseInsensitive) == 0)
            ds.field(i).onGetText = [](const fb::Value& v) {
                // Only the displayed text changes: 0 shows as a blank and 1 as "Tak", while the
                // field keeps its number.
                return v.toInt() != 0 ? QStringLiteral("Tak") : QStringLiteral(" ");
            };
        cols << c;
    }
    grid_->setColumns(cols);
    if (editor_.numberedGroups()) {
        // Delegates belong to column positions, not to fields. All are cleared first, so that a
        // sales type list from an earlier opening does not stay on a position that now shows
        // another field.
        for (int i = 0; i < grid_->columnCount(); ++i)
            grid_->view()->setItemDelegateForColumn(i, nullptr);
        for (int i = 0; i < grid_->columnCount(); ++i)
            if (grid_->column(i).fieldName.compare(QStringLiteral("TYP_SP"), Qt::CaseInsensitive) == 0) {
                // Created once and reused by later openings. The dialog owns it, since a view does
                // not take ownership of its delegates.
                if (!salesType_) salesType_ = new SalesTypeDelegate(this);
                const int f = ds.fieldIndex(grid_->column(i).fieldName);
                // Refreshed on each opening, so the cut made when a choice is stored follows the
                // current field size.
                static_cast<SalesTypeDelegate*>(salesType_)->width = f >= 0 ? ds.field(f).size : 0;
                grid_->view()->setItemDelegateForColumn(i, salesType_);
            }
    }
    grid_->setPopupMenu(editor_.minimumStock() ? popup_ : groupPopup_);
}

// A Greater result puts the focus back in the search box for another try; any other result moves
// it to the grid.
void TfmWykazGRupAso::Search() {
    const auto r = editor_.Search(edSzukaj_->text());
    if (r == TDictionaryEditor::SearchResult::Greater)
        edSzukaj_->setFocus();
    else
        grid_->setFocus();
}

// Filters on the field of the grid column selected at that moment. The column position is
// remembered first, because afterOpen sets the columns anew, and it is restored unless it was
// negative. After a database error the message is shown and the grid is still rebuilt.
void TfmWykazGRupAso::Filter() {
    const int selected = grid_->selectedIndex();
    try {
        editor_.SetFilter(grid_->selectedField(), edFiltr_->text());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    afterOpen();
    if (selected >= 0) grid_->setSelectedIndex(selected);
}

// The header's section number serves as the grid column index, so it is checked against the column
// count first. afterOpen then moves the highlight to the new sort column.
void TfmWykazGRupAso::SortByColumn(int gridColumn) {
    if (gridColumn < 0 || gridColumn >= grid_->columnCount()) return;
    try {
        editor_.SortBy(grid_->column(gridColumn).fieldName);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    afterOpen();
}

// Web shop groups are tested first, so a table that is also numbered gets the panel. Numbered
// groups have their row made by the editor, which can fail in the database and needs the columns
// rebuilt. Other tables get a new row to fill in the grid.
void TfmWykazGRupAso::NewRow() {
    if (editor_.webShopGroups()) {
        OpenGroupPanel(true);
        return;
    }
    if (editor_.numberedGroups()) {
        try {
            editor_.NewNumberedGroup();
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
        afterOpen();
        grid_->setFocus();
        return;
    }
    editor_.NewRow();
    grid_->setFocus();
}

// On an empty list there is no row to edit: the panel stays closed, and for other tables only the
// focus moves to the grid.
void TfmWykazGRupAso::EditRow() {
    if (editor_.webShopGroups()) {
        if (!editor_.list().isEmpty()) OpenGroupPanel(false);
        return;
    }
    if (!editor_.list().isEmpty()) editor_.list().edit();
    grid_->setFocus();
}

// ---- product groups ----

void TfmWykazGRupAso::ComputeMarketEntry() {
    // Database errors are reported inside the try block, so after them too the cursor is restored
    // and the grid rebuilt.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        editor_.ComputeMarketEntry();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    QApplication::restoreOverrideCursor();
    afterOpen();
}

// Builds the editing panel, the picture label and the picture buttons; SetUp calls it once, for
// web shop groups only. The panel is in no layout: it lies over the window at the place given in
// its own position field.
void TfmWykazGRupAso::buildGroupPanel() {
    panel5_ = new QWidget(this);
    panel5_->setObjectName(QStringLiteral("panel5"));
    panel5_->setAutoFillBackground(true);
    auto* form = new QFormLayout(panel5_);
    auto line = [&](const char* name, const QString& label) {
        auto* e = new QLineEdit(panel5_);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        return e;
    };
    edPozycja_ = line("edPozycja", QStringLiteral("Pozycja"));
    edPozycja_->setToolTip(QStringLiteral("Lewy górny róg.wysokość / 0-pływa"));
    // Has to be filled before placeGroupPanel is called below, which reads the position from this
    // field.
    edPozycja_->setText(ReadGroupPanelPosition(editor_.table()));
    edNazwa_ = line("edNazwa", QStringLiteral("Nazwa"));
    edGrupa_ = line("edGrupa", QStringLiteral("Grupa"));
    edTyp_ = line("edTyp", QStringLiteral("Typ"));
    edBezUpustu_ = line("edBezUpustu", QStringLiteral("Bez upustu"));
    edOldGrupa_ = line("edOldGrupa", QStringLiteral("Oldgrupa"));
    auto spin = [&](const char* name, const QString& label) {
        auto* e = new QSpinBox(panel5_);
        e->setObjectName(QString::fromLatin1(name));
        // A spin box clamps what it is given, so a stored 0 shows as 1 and 250 as 100.
        e->setRange(1, 100);
        form->addRow(label, e);
        return e;
    };
    edGrupaGl_ = spin("edGrupaGl", QStringLiteral("Nr grupy Gł."));
    edGrupaLp_ = spin("edGrupaLp", QStringLiteral("LP grupy Gł."));
    auto combo = [&](const char* name, const QString& label, const QStringList& items) {
        auto* c = new QComboBox(panel5_);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        form->addRow(label, c);
        return c;
    };
    // In the three combo boxes the item's index is the stored number, for example 0 for
    // "niedostępna" and 1 for "dostępna na stronę". OpenGroupPanel and SaveGroupPanel both rely on
    // this, so the items must keep their order.
    cbWww_ = combo("cbWww", QStringLiteral("WWW"),
                   {QStringLiteral("niedostępna"), QStringLiteral("dostępna na stronę")});
    cbWwwTyp_ = combo(
        "cbWwwTyp", QStringLiteral("WWW_TYP"),
        {QStringLiteral("wyświetla podgrupę w formie ikon"), QStringLiteral("wyświetla artykuły w grupie")});
    cbWwwFiltr_ =
        combo("cbWwwFiltr", QStringLiteral("WWW_FILTR"),
              {QStringLiteral("filtrowanie wyłączone"), QStringLiteral("filtry podstawowe bez cech"),
               QStringLiteral("wczytuje wszystkie filtry")});
    lbGrupyGl_ = new QListWidget(panel5_);
    lbGrupyGl_->setObjectName(QStringLiteral("lbGrupyGl"));
    // Every line of the edited group's number and position is marked, not only one.
    lbGrupyGl_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbGrupyGl_->addItems(MainGroupLines(db_));
    // The list of main groups appears only after a click on "...". A double click on a line then
    // copies its group and position into the two spin boxes.
    lbGrupyGl_->hide();
    form->addRow(lbGrupyGl_);
    connect(lbGrupyGl_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ChooseMainGroup(item->text()); });
    auto* zapisz = widgets::button(panel5_, QStringLiteral("Zapisz"), "btnZapisz");
    auto* pokaz = widgets::button(panel5_, QStringLiteral("..."), "btnPokazGrupyGl");
    pokaz->setToolTip(QStringLiteral("Pokaż grupy gł."));
    auto* zamknij = widgets::button(panel5_, QStringLiteral("X"), "btnZamknijPanel");
    form->addRow(widgets::buttonRow({zapisz, pokaz, zamknij}));
    connect(zapisz, &QPushButton::clicked, this, [this] { SaveGroupPanel(); });
    connect(zamknij, &QPushButton::clicked, panel5_, &QWidget::hide);
    connect(pokaz, &QPushButton::clicked, this, [this] { lbGrupyGl_->show(); });
    placeGroupPanel(OpeningPanelHeight);
    // Hidden explicitly, as a child widget would otherwise appear together with the dialog.
    panel5_->hide();

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->hide();
    auto* add = widgets::button(this, QStringLiteral("&Zdjęcie"), "btnDodajZdjecie");
    add->setToolTip(QStringLiteral("Dodaj/zmień zdjęcie"));
    auto* remove = widgets::button(this, QStringLiteral("Zdjęcie"), "btnUsunZdjecie");
    remove->setToolTip(QStringLiteral("Usuń zdjęcie"));
    connect(add, &QPushButton::clicked, this, [this] {
        QFileDialog dlg(this);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setNameFilters({QStringLiteral("(*.jpg)"), QStringLiteral("(*.bmp)"), QStringLiteral("(*.wmf)")});
        if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        AddPicture(dlg.selectedFiles().constFirst());
    });
    connect(remove, &QPushButton::clicked, this, [this] { RemovePicture(); });
    pictureButtons_ = new QWidget(this);
    auto* row = widgets::buttonRow({add, remove});
    // Setting the layout also makes this widget the parent of both buttons, so they move and hide
    // with it.
    pictureButtons_->setLayout(row);
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
        box->addWidget(picture_);
        box->addWidget(pictureButtons_);
    }
}

// Places the panel according to the text in its position field, either as a tool window of its own
// or at fixed coordinates inside the dialog. The width always comes from the size hint; the parsed
// height applies only to the fixed form.
void TfmWykazGRupAso::placeGroupPanel(int defaultHeight) {
    const GroupPanelPlacement p = ParseGroupPanelPlacement(edPozycja_->text(), defaultHeight);
    // Remembered first, because setParent hides a widget; the last line shows the panel again if
    // it was open.
    const bool visible = panel5_->isVisible();
    const QSize hint = panel5_->sizeHint();
    if (p.floating) {
        // A panel of its own that the user moves where he likes.
        panel5_->setParent(this, Qt::Tool);
        panel5_->resize(hint);
    } else {
        // Taken back into the dialog only if it was floating, which avoids a needless change of
        // parent.
        if (panel5_->isWindow()) panel5_->setParent(this, Qt::Widget);
        panel5_->setGeometry(p.left, p.top, hint.width(), p.height);
    }
    if (visible) panel5_->show();
}

// Fills the panel from the current row, or with starting values for a new group, and shows it.
// Nothing is written to the list here; that is left to SaveGroupPanel.
void TfmWykazGRupAso::OpenGroupPanel(bool isNew) {
    data::DataSet& ds = editor_.list();
    // A field absent from the list reads as empty text, and in the next helper as 0, so the panel
    // also opens on a table without some of these columns.
    auto text = [&](const char* f) {
        return ds.fieldIndex(QString::fromLatin1(f)) >= 0
                   ? ds.value(QString::fromLatin1(f)).toString().trimmed()
                   : QString();
    };
    auto number = [&](const char* f) {
        return ds.fieldIndex(QString::fromLatin1(f)) >= 0
                   ? static_cast<int>(ds.value(QString::fromLatin1(f)).toInt())
                   : 0;
    };
    if (isNew) {
        edNazwa_->clear();
        edGrupa_->clear();
        edBezUpustu_->setText(QStringLiteral("0"));
        edTyp_->setText(QStringLiteral("0"));
        edOldGrupa_->setText(QStringLiteral("0"));
    } else {
        edNazwa_->setText(text("NAZWA"));
        edGrupa_->setText(text("GRUPA"));
        edTyp_->setText(text("TYP"));
        edOldGrupa_->setText(text("OLDGRUPA"));
        edBezUpustu_->setText(text("BEZ_UPUSTU"));
        edGrupaLp_->setValue(number("GRUPALP"));
        edGrupaGl_->setValue(number("GRUPAGL"));
        // Clamped so that an unexpected number still selects an item: with two items, 5 becomes 1
        // and -1 becomes 0.
        cbWww_->setCurrentIndex(std::clamp(number("WWW"), 0, cbWww_->count() - 1));
        cbWwwTyp_->setCurrentIndex(std::clamp(number("WWW_TYP"), 0, cbWwwTyp_->count() - 1));
        cbWwwFiltr_->setCurrentIndex(std::clamp(number("WWW_FILTR"), 0, cbWwwFiltr_->count() - 1));
        // For group 3 and position 12 the mark is "3-12-", and the lines containing it are
        // selected in the list of main groups.
        const QString mark = text("GRUPAGL") + u'-' + text("GRUPALP") + u'-';
        for (int i = 0; i < lbGrupyGl_->count(); ++i)
            lbGrupyGl_->item(i)->setSelected(lbGrupyGl_->item(i)->text().contains(mark));
    }
    panel5_->show();
    // The panel overlaps the grid and the other controls, so it has to be brought above them.
    panel5_->raise();
    edNazwa_->setFocus();
}

void TfmWykazGRupAso::ChooseMainGroup(const QString& line) {
    const auto [group, position] = MainGroupOfLine(line);
    edGrupaGl_->setValue(group);
    edGrupaLp_->setValue(position);
}

// Stores the panel's values and returns to the list with the saved group as the current row. On a
// database error the panel stays open with what was typed, and false is returned.
bool TfmWykazGRupAso::SaveGroupPanel() {
    // The position is kept separately from the group and written first, so it survives a failed
    // save.
    WriteGroupPanelPosition(editor_.table(), edPozycja_->text());
    placeGroupPanel(SavedPanelHeight);
    GroupPanelValues v;
    v.grupa = edGrupa_->text();
    v.nazwa = edNazwa_->text();
    v.typ = edTyp_->text();
    v.oldGrupa = edOldGrupa_->text();
    // Text that is not a number is stored as 0, which is what toInt gives.
    v.bezUpustu = edBezUpustu_->text().trimmed().toInt();
    v.grupaGL = edGrupaGl_->value();
    v.grupaLP = edGrupaLp_->value();
    v.wwwTyp = cbWwwTyp_->currentIndex();
    v.www = cbWww_->currentIndex();
    v.wwwFiltr = cbWwwFiltr_->currentIndex();
    try {
        // The namespace is needed, because inside the class the plain name means this method and
        // not the free function that writes the values.
        masterdata::SaveGroupPanel(db_, v);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return false;
    }
    panel5_->hide();
    editor_.OpenList();
    afterOpen();
    // Reopening the list loses the current row, so the saved group is looked up again by its code.
    editor_.list().locate(QStringLiteral("GRUPA"), {fb::Value(v.grupa)});
    return true;
}

// Only fills and stores the position text; the panel itself moves the next time placeGroupPanel
// runs.
void TfmWykazGRupAso::SetDefaultPanelPosition() {
    edPozycja_->setText(QStringLiteral("100.100.300"));
    WriteGroupPanelPosition(editor_.table(), edPozycja_->text());
}

// Runs when the current row changes and after a picture was stored or removed. The old picture is
// hidden before anything else, so each early return leaves no picture of another group on screen.
void TfmWykazGRupAso::showPicture() {
    if (!picture_) return;
    picture_->hide();
    // A panel fixed inside the window closes when the row changes; a floating one stays open.
    if (panel5_ && !panel5_->isWindow()) panel5_->hide();
    data::DataSet& ds = editor_.list();
    if (!ds.active() || ds.isEmpty()) return;
    const QByteArray bytes = ReadGroupPicture(db_, ds.value(QStringLiteral("GRUPA")).toString());
    QPixmap pixmap;
    // A group without a picture, or with data Qt cannot decode, leaves the label hidden.
    if (bytes.isEmpty() || !pixmap.loadFromData(bytes)) return;
    // Fits the picture into 200 by 200 with its proportions kept: 400 by 100 becomes 200 by 50.
    // Smaller pictures are enlarged in the same way.
    picture_->setPixmap(pixmap.scaled(200, 200, Qt::KeepAspectRatio));
    picture_->show();
}

// Shows the list anew with the cursor on the given record number. showPicture is called directly,
// so the picture is refreshed even if the move reports no change of row.
void TfmWykazGRupAso::reopenOnRow(int row) {
    editor_.OpenList();
    afterOpen();
    editor_.list().moveTo(row);
    showPicture();
}

// The file is read completely before the list is touched, so an absent or unreadable file changes
// nothing.
void TfmWykazGRupAso::AddPicture(const QString& path) {
    QFile f(path);
    if (!f.exists()) {
        core::interaction().message(QStringLiteral("brak pliku ") + path);
        return;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        core::interaction().message(QStringLiteral("Nie można odczytać pliku ") + path);
        return;
    }
    const QByteArray bytes = f.readAll();
    data::DataSet& ds = editor_.list();
    if (!ds.active() || ds.isEmpty()) return;
    // A pending edit is posted first, since reopening the list would lose it and the picture is
    // stored under the group's code. Record number and code are therefore read after the post.
    if (!editor_.Post()) return;
    const int row = ds.recNo();
    const QString group = ds.value(QStringLiteral("GRUPA")).toString();
    try {
        StoreGroupPicture(db_, group, bytes);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    // Qt reads no WMF: such a picture is kept for the shop but cannot be shown here.
    if (!IsDisplayablePicture(bytes))
        core::interaction().message(QStringLiteral("Zdjęcie zapisane, ale nie można go wyświetlić: ") + path);
    reopenOnRow(row);
}

void TfmWykazGRupAso::RemovePicture() {
    data::DataSet& ds = editor_.list();
    // The tests run from left to right, so Post is tried only on an open list that has rows, and a
    // refused post leaves the picture in place.
    if (!ds.active() || ds.isEmpty() || !editor_.Post()) return;
    const int row = ds.recNo();
    try {
        ClearGroupPicture(db_, ds.value(QStringLiteral("GRUPA")).toString());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    reopenOnRow(row);
}

void TfmWykazGRupAso::DeleteRow() {
    editor_.Delete();
}

void TfmWykazGRupAso::Choose() {
    if (editor_.Pick()) accept();
}

void TfmWykazGRupAso::chooseCsv() {
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setNameFilters({QStringLiteral("(*.CSV)"), QStringLiteral("(*.csv)")});
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    ImportCsv(dlg.selectedFiles().constFirst());
}

void TfmWykazGRupAso::ImportCsv(const QString& path) {
    // Uses the database the list belongs to and falls back to the main one when the list has none.
    // Only a failed import gives a message.
    const CsvImportResult r = ImportMinimumStockFile(
        editor_.list().database() ? *editor_.list().database() : core::dmBazaFB().IBDatabaseZORV(), path);
    if (!r.ok) core::interaction().message(CsvImportMessage(r));
}

void TfmWykazGRupAso::ShowAll() {
    try {
        editor_.ShowAll();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    afterOpen();
}

// The flag makes a second call harmless. The editor is closed before the shared dictionaries are
// reopened, and that happens only if their data module exists.
void TfmWykazGRupAso::Finish() {
    if (finished_) return;
    finished_ = true;
    editor_.Close();
    if (hasDmFBKartoteki()) dmFBKartoteki().OpenDictionaries();
}

// Both accept and reject end here, so Escape and the window's close button also post a pending
// edit instead of dropping it. If the post is refused, the window stays open.
void TfmWykazGRupAso::done(int r) {
    // A pending edit is posted before the window goes.
    if (editor_.list().state() != data::DataSet::State::Browse && editor_.list().active() && !editor_.Post())
        return;
    QDialog::done(r);
}

// F2 leads to the search box and F3 to the filter box, each label naming the column concerned: the
// sort column for searching, the grid's selected column for filtering. F10 chooses the row only
// while the pick panel is visible and is swallowed otherwise.
void TfmWykazGRupAso::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F2:
        lbSzukaj_->setText(QStringLiteral("Szukaj:") + editor_.sortColumn());
        edSzukaj_->setFocus();
        return;
    case Qt::Key_F3:
        lbFiltr_->setText(QStringLiteral("Filtr:") + grid_->selectedField());
        edFiltr_->setFocus();
        return;
    case Qt::Key_F10:
        if (panelWybor_->isVisible()) Choose();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool TfmWykazGRupAso::eventFilter(QObject* o, QEvent* e) {
    // Renews the labels when a box gets the focus by mouse or Tab as well. The event is not
    // consumed, so the box still handles it.
    if (e->type() == QEvent::FocusIn) {
        if (o == edSzukaj_) lbSzukaj_->setText(QStringLiteral("Szukaj:") + editor_.sortColumn());
        if (o == edFiltr_) lbFiltr_->setText(QStringLiteral("Filtr:") + grid_->selectedField());
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Passed straight to the dialog's handler, so these keys work the same from the boxes and the
    // grid, whatever those would do with them.
    if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F3 || k->key() == Qt::Key_F10) {
        keyPressEvent(k);
        return true;
    }
    // Enter is consumed in both boxes; otherwise it would go on to the dialog and could press its
    // default button.
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == edSzukaj_ && enter) {
        Search();
        return true;
    }
    if (o == edFiltr_ && enter) {
        Filter();
        return true;
    }
    // The promotion flag of numbered groups is not typed in.
    if (o == grid_->view() && editor_.numberedGroups() && k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9 &&
        grid_->selectedField().compare(QStringLiteral("CZY_PROM"), Qt::CaseInsensitive) == 0)
        return true;
    // Delete removes the row only while nothing is being edited; during an edit or insert the key
    // keeps its usual meaning.
    if (o == grid_->view() && k->key() == Qt::Key_Delete &&
        editor_.list().state() == data::DataSet::State::Browse) {
        DeleteRow();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace masterdata
