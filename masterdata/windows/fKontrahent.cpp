/*
 * Shows the contractor list in a single window, for browsing, sorting, filtering, printing and
 * export, and either opens a contractor's card or hands the chosen code back to the caller. Pokaz
 * opens the window, prepare sets the rights and does the first read, and Reload reads the rows by
 * the filter kept in the shared ContractorList state together with the two check boxes. The rows
 * live in a query of the data module, not in the window, so Activated checks whether that query
 * still holds what Reload left there. Codes and the request to reread travel through the globals.
 */
#include "masterdata/windows/fKontrahent.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "core/writer/dZapis.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/ContractorCheck.h"
#include "masterdata/ContractorList.h"
#include "masterdata/ContractorLists.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fWybranePola.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/rtf/Rtf.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/PickListKeys.h"
#include "printing/windows/fProperty.h"
#include "printing/windows/fQRWydrKartod.h"
#include "printing/windows/fQryWydruk.h"
#include "taxid/Library.h"
#include "ui/DBSzukanie.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// The holder is a function-local static, made at first use, so opening, raising and forgetting the
// window all work on the same object.
core::SingleWindow<TfmKontrahent>& theTfmKontrahent() {
    static core::SingleWindow<TfmKontrahent> w(
        {.maximized = true, .maximizeWhenActivated = true, .activated = {}, .escapeCloses = true});
    return w;
}

TdmFBKartoteki& module() {
    return dmFBKartoteki();
}

// The texts come in list order; with nothing ticked the result is an empty list.
QStringList checkedItems(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text();
    return out;
}

// The list is cleared first, so earlier ticks are lost and the state comes from the callback
// alone. Each item is made with the list as its parent, which appends it and gives the list
// ownership.
void fillCheckList(QListWidget* list, const QStringList& names,
                   const std::function<bool(const QString&)>& ticked) {
    list->clear();
    for (const QString& n : names) {
        auto* item = new QListWidgetItem(n, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked(n) ? Qt::Checked : Qt::Unchecked);
    }
}

void tickAll(QListWidget* list, bool on) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The card and the new-code dialog are opened by name: they live with the card.
const QString CardWindow = QStringLiteral("TfmEkranKontrFB");
const QString NewCodeWindow = QStringLiteral("TfmNowyKod");

} // namespace

// ---- opening ----

TfmKontrahent* TfmKontrahent::instance() {
    return theTfmKontrahent().instance();
}

// The mode is stored before the search for an open window, so a list that is already open takes
// the new mode as well. The search value and field count only for a newly made window, because a
// raised one is returned before PrepareContractorList. That call must come before prepare, which
// reads the shared state.
TfmKontrahent* TfmKontrahent::Pokaz(const QString& searchValue, const QString& searchField,
                                    const QString& mode) {
    ContractorList().CallMode = mode;
    if (TfmKontrahent* open = theTfmKontrahent().raised()) return open;
    PrepareContractorList(core::dmBazaFB(), searchValue, searchField, mode);
    // The callback asks the holder for the window instead of keeping a pointer, so it does nothing
    // when no window is registered.
    auto* w = theTfmKontrahent().open(new TfmKontrahent, [] {
        if (TfmKontrahent* open = theTfmKontrahent().instance()) open->Activated();
    });
    w->prepare();
    return w;
}

// Builds the controls and connections only and reads no rows. Rights, the first read and the
// starting focus follow in prepare, which finds the buttons made here by their object names.
TfmKontrahent::TfmKontrahent() : QWidget(nullptr) {
    setObjectName(QStringLiteral("TfmKontrahent"));
    setWindowTitle(QStringLiteral("WYKAZ KONTRAHENTÓW"));
    // Closing destroys the window, so the next Pokaz builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    // This second list serves the quick-search picks and the export with bank accounts, so that
    // neither disturbs the main rows in the module's query.
    lista_ = std::make_unique<data::OwnedList>(core::dmBazaFB().IBDatabaseZORV());

    auto* lay = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    menu_ = bar->addMenu(QStringLiteral("Opcje"));
    menu_->setObjectName(QStringLiteral("MenuOpcje"));
    auto addAction = [this](const QString& caption, const char* name, void (TfmKontrahent::*op)()) {
        QAction* a = menu_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, op);
        return a;
    };
    // prepare finds this entry by its object name and shows it to administrators only.
    addAction(QStringLiteral("Wymagane pola do wypełnienia"), "WymaganePola",
              &TfmKontrahent::ShowRequiredFields);
    addAction(QStringLiteral("Widoczne pola wykazu"), "WidocznePola", &TfmKontrahent::ChooseVisibleFields);
    QAction* exit = menu_->addAction(QStringLiteral("Wyjście"));
    exit->setObjectName(QStringLiteral("Wyjscie"));
    connect(exit, &QAction::triggered, this, [this] {
        // Leaving without a choice sets the code to 0, which the caller can tell from a chosen
        // contractor.
        core::g().ChosenContractorCode = 0;
        close();
    });
    lay->setMenuBar(bar);

    auto* top = new QHBoxLayout;
    lbFiltr_ = new QLabel(QStringLiteral("Warunek"), this);
    lbFiltr_->setObjectName(QStringLiteral("lbFiltr"));
    cbZnak_ = new QComboBox(this);
    cbZnak_->setObjectName(QStringLiteral("cbZnak"));
    cbZnak_->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                       QStringLiteral("<=")});
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    auto* lbSzukaj = new QLabel(QStringLiteral("Szukaj kontr."), this);
    edSzukaj_ = new QLineEdit(this);
    edSzukaj_->setObjectName(QStringLiteral("edSzukaj"));
    cbUkryj_ = new QCheckBox(QStringLiteral("Ukryj nieaktywnych"), this);
    cbUkryj_->setObjectName(QStringLiteral("cbUkryj"));
    cbRolnicy_ = new QCheckBox(QStringLiteral("Tylko rolnicy"), this);
    cbRolnicy_->setObjectName(QStringLiteral("cbRolnicy"));
    for (QWidget* w : std::initializer_list<QWidget*>{lbFiltr_, cbZnak_, edFiltr_, lbSzukaj, edSzukaj_,
                                                      cbUkryj_, cbRolnicy_})
        top->addWidget(w);
    lay->addLayout(top);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    lay->addWidget(grid_, 1);
    // The legend of the row colours: blocked orders always; the unblocked and
    // the refused insurance as the installation uses them.
    auto* legend = new QHBoxLayout;
    auto legendLabel = [&](const QString& text, const char* name, const QColor& colour) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
        legend->addWidget(l);
        return l;
    };
    legendLabel(QStringLiteral("Blok.zamówień"), "lbBlokZamowien", Qt::blue);
    legendLabel(QStringLiteral("Odblokowany"), "lbOdblokowany", Qt::darkGreen)
        ->setVisible(!core::HidesUnblockedLegend());
    legendLabel(QStringLiteral("ODMÓWIONE ubezpieczenie "), "lbOdmowione", Qt::magenta)
        ->setVisible(core::MarksRefusedInsurance());
    legend->addStretch(1);
    lay->addLayout(legend);
    // Called at this point so that the panels land between the legend and the button row; it needs
    // the layout made above.
    buildPanels();

    auto* buttons = new QHBoxLayout;
    struct B {
        const char* caption;
        const char* name;
        void (TfmKontrahent::*op)();
    };
    for (const B& b :
         {B{"Now&y kontrahent", "btnNowy", &TfmKontrahent::NewContractor},
          B{"&Edycja kontrahenta", "btnEdycja", &TfmKontrahent::EditContractor},
          B{"Skasuj kontrahenta", "btnSkasuj", &TfmKontrahent::DeleteContractor},
          B{"Przekopiuj dane tego kontrahenta", "btnKopiuj", &TfmKontrahent::CopyContractor},
          B{"Kon&figuracja", "btnKonfiguracja", &TfmKontrahent::ShowConfiguration},
          B{"wyD&ruk", "btnDruk", nullptr}, B{"E&xport do XLS", "btnExport", &TfmKontrahent::Export}}) {
        QPushButton* p = widgets::button(this, QString::fromUtf8(b.caption), b.name);
        // btnDruk has no member function in the table; it is connected below to show or hide the
        // print panel.
        if (b.op) connect(p, &QPushButton::clicked, this, b.op);
        buttons->addWidget(p);
    }
    connect(button("btnDruk"), &QPushButton::clicked, this,
            [this] { druk_->setVisible(!druk_->isVisible()); });
    // What it asks of the tax-identification service comes with the list's tools.
    QPushButton* nipUe = widgets::button(this, QStringLiteral("NIP UE, Biała Lista"), "btnNipUE");
    buttons->addWidget(nipUe);
    QPushButton* wyjscie = widgets::button(this, QStringLiteral("Wy&jscie"), "btnWyjscie");
    connect(wyjscie, &QPushButton::clicked, this, [this] {
        core::g().ChosenContractorCode = 0;
        close();
    });
    buttons->addWidget(wyjscie);
    lay->addLayout(buttons);

    popup_ = new QMenu(this);
    QAction* szukaj = popup_->addAction(QStringLiteral("Szukaj"));
    connect(szukaj, &QAction::triggered, this, [this] {
        data::DataSet& ds = list();
        const ContractorListState& s = ContractorList();
        // With NIP as the key field the typed number goes through ContractorNipFound first, and
        // the row is sought by the value it returns, or by the typed text when it returns none.
        // With another key field the general search dialog opens with that field preset.
        if (s.KeyField.compare(QStringLiteral("NIP"), Qt::CaseInsensitive) == 0) {
            const auto typed = core::interaction().inputBox(
                QString(), QStringLiteral("Jaki NIP chcesz wyszukać ?"), QString());
            if (!typed) return;
            const std::optional<QString> stored = ContractorNipFound(*typed);
            data::LocateOptions o;
            o.caseInsensitive = true;
            ds.locate(QStringLiteral("NIP"), {fb::Value(stored.value_or(*typed))}, o);
            return;
        }
        ui::TDBSzukanie search(this);
        search.setDataSet(&ds);
        search.setDBGrid(grid_);
        search.setDefaultField(s.KeyField);
        search.Execute();
    });
    QAction* hide = popup_->addAction(QStringLiteral("Ukryj aktywną kolumnę"));
    connect(hide, &QAction::triggered, this, [this] {
        const int col = grid_->selectedIndex();
        // The test is for KOD anywhere in the field name, in either letter case, so other columns
        // with KOD in their names cannot be hidden here either. A negative index means that no
        // column is selected.
        if (col < 0 || grid_->selectedField().contains(QStringLiteral("KOD"), Qt::CaseInsensitive)) return;
        grid_->column(col).visible = false;
        grid_->columnsChanged();
    });
    QAction* showAll = popup_->addAction(QStringLiteral("Odkryj wszystkie kolumny"));
    connect(showAll, &QAction::triggered, this, [this] {
        for (int i = 0; i < grid_->columnCount(); ++i)
            grid_->column(i).visible = true;
        grid_->columnsChanged();
    });
    installTools(buttons);
    grid_->setPopupMenu(popup_);

    // The first rule that fits wins: a row with NIEAKTYWNY 1 and BLOKADA 1 is red, not blue. The
    // columns of the list can be configured, so a field may be absent from the query; it then
    // reads as -1, which fits none of the rules.
    grid_->model()->setRowTextColor([](const data::DataSet& ds, int row) -> QColor {
        auto valueOf = [&](const char* name) -> qint64 {
            const int i = ds.fieldIndex(QString::fromLatin1(name));
            return i < 0 ? -1 : ds.valueAt(row, i).toInt();
        };
        if (valueOf("NIEAKTYWNY") == 1) return QColor(Qt::red);
        if (core::ColoursOrderBlocks()) {
            const qint64 block = valueOf("BLOKADA");
            if (block == 1) return QColor(Qt::blue);
            if (block == 2) return QColor(Qt::green);
        }
        if (core::MarksRefusedInsurance() && valueOf("ZABEZP") == 99) return QColor(Qt::magenta);
        return {};
    });

    // Cancelling from the keyboard ends like the exit button, with code 0 and a close. The find
    // callback ignores the text it is given, because ApplyFilter reads the box, the sign and the
    // selected column itself.
    widgets::InstallPickListKeys({.list = grid_->view(),
                                  .search = edFiltr_,
                                  .choose = [this] { Choose(); },
                                  .cancel =
                                      [this] {
                                          core::g().ChosenContractorCode = 0;
                                          close();
                                      },
                                  .find = [this](const QString&) { ApplyFilter(); },
                                  .focusSearchKey = Qt::Key_F2,
                                  .downToList = false});
    // Qt calls the filter installed last first, so eventFilter sees Insert and Delete before
    // filters put on the view earlier.
    grid_->view()->installEventFilter(this);
    edSzukaj_->installEventFilter(this);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmKontrahent::SortBy);
    // The label names the selected column; a filter typed in another column is cleared.
    connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] {
        const QString column = grid_->selectedField();
        lbFiltr_->setText(QStringLiteral("FILTR: ") + column);
        // filterColumn_ is empty until a filter is applied or a header is clicked, and until then
        // the typed text survives a change of column. Only the box is emptied here; the condition
        // in the shared state is not touched.
        if (!filterColumn_.isEmpty() && column.compare(filterColumn_, Qt::CaseInsensitive) != 0)
            edFiltr_->clear();
    });
    // The clicked signal comes from the user only, so setChecked in prepare does not cause an
    // extra read.
    connect(cbUkryj_, &QCheckBox::clicked, this, [this] { Reload(); });
    connect(cbRolnicy_, &QCheckBox::clicked, this, [this] { Reload(); });
}

// The child grid is deleted by the base class after this body, so it is detached here. closeEvent
// does the same, but the window can also be destroyed without being closed.
TfmKontrahent::~TfmKontrahent() {
    grid_->setDataSet(nullptr);
    lista_.reset();
}

// Makes three panels that start hidden: the configuration of columns and condition, the required
// fields, and printing. They are shown later by ShowConfiguration, ShowRequiredFields and btnDruk.
void TfmKontrahent::buildPanels() {
    // The cast holds only while the constructor gives the window a QVBoxLayout as its main layout.
    auto* lay = static_cast<QVBoxLayout*>(layout());

    konfig_ = new QFrame(this);
    konfig_->setObjectName(QStringLiteral("PanelKonfiguracja"));
    auto* k = new QHBoxLayout(konfig_);
    clbPola_ = new QListWidget(konfig_);
    clbPola_->setObjectName(QStringLiteral("CLBPola"));
    memo_ = new QPlainTextEdit(konfig_);
    memo_->setObjectName(QStringLiteral("MemoWarunek"));
    memo_->setPlaceholderText(QStringLiteral("np. KOD=12 OR KOD=125"));
    auto* kb = new QVBoxLayout;
    QPushButton* zaznacz = widgets::button(konfig_, QStringLiteral("&Zaznacz"), "btnZaznacz");
    QPushButton* odznacz = widgets::button(konfig_, QStringLiteral("Odzn&acz"), "btnOdznacz");
    QPushButton* pokaz = widgets::button(konfig_, QStringLiteral("Pokaz wyniki"), "btnPokazWyniki");
    connect(zaznacz, &QPushButton::clicked, this, [this] { tickAll(clbPola_, true); });
    connect(odznacz, &QPushButton::clicked, this, [this] { tickAll(clbPola_, false); });
    connect(pokaz, &QPushButton::clicked, this, &TfmKontrahent::ApplyConfiguration);
    for (QWidget* w : {zaznacz, odznacz, pokaz})
        kb->addWidget(w);
    k->addWidget(clbPola_);
    k->addWidget(memo_);
    k->addLayout(kb);
    konfig_->hide();
    lay->addWidget(konfig_);

    wymagane_ = new QFrame(this);
    wymagane_->setObjectName(QStringLiteral("PanelWymagane"));
    auto* w = new QHBoxLayout(wymagane_);
    clbWymagane_ = new QListWidget(wymagane_);
    clbWymagane_->setObjectName(QStringLiteral("CLBWymagane"));
    QPushButton* zapamietaj =
        widgets::button(wymagane_, QStringLiteral("Zapamiętaj zaznaczone"), "btnZapamietajWymagane");
    connect(zapamietaj, &QPushButton::clicked, this, &TfmKontrahent::SaveRequiredFields);
    w->addWidget(clbWymagane_);
    w->addWidget(zapamietaj);
    wymagane_->hide();
    lay->addWidget(wymagane_);

    druk_ = new QFrame(this);
    druk_->setObjectName(QStringLiteral("PanelDruk"));
    auto* d = new QHBoxLayout(druk_);
    edDruk_ = new QLineEdit(druk_);
    edDruk_->setObjectName(QStringLiteral("edWarunekDruku"));
    edDruk_->setPlaceholderText(QStringLiteral("np. GRUPA='A' AND MIEJSCE='Kraków'"));
    auto* wszystkie = new QRadioButton(QStringLiteral("Wszystkie"), druk_);
    wszystkie->setChecked(true);
    rbGrupy_ = new QRadioButton(QStringLiteral("Wybrane z tabeli"), druk_);
    rbGrupy_->setObjectName(QStringLiteral("rbWybraneGrupy"));
    cbJakiWydruk_ = new QComboBox(druk_);
    cbJakiWydruk_->setObjectName(QStringLiteral("cbJakiWydruk"));
    cbJakiWydruk_->setToolTip(QStringLiteral("JAKI WYDRUK"));
    // Print goes by the index: 0 is the standard printout and 1 the defined one. prepare may
    // append a third entry, which must get index 2.
    cbJakiWydruk_->addItems({QStringLiteral("Wydruk standardowy"), QStringLiteral("Wydruk definiowany ")});
    QPushButton* wydruk = widgets::button(druk_, QStringLiteral("Wydr&uk"), "btnWydruk");
    connect(wydruk, &QPushButton::clicked, this, &TfmKontrahent::Print);
    QPushButton* definicja =
        widgets::button(druk_, QStringLiteral("DEFINICJA WYDRUKU"), "btnDefinicjaWydruku");
    connect(definicja, &QPushButton::clicked, this, [] {
        // The kind is set before the definition window is shown; closeEvent of this window clears
        // it.
        core::g().PrintoutKind = QStringLiteral("K");
        ui::TfmProperty::Pokaz();
    });
    for (QWidget* x :
         std::initializer_list<QWidget*>{edDruk_, wszystkie, rbGrupy_, cbJakiWydruk_, wydruk, definicja})
        d->addWidget(x);
    druk_->hide();
    lay->addWidget(druk_);
}

// Looks the button up by object name and gives null for an unknown one, so the names in the
// constructor and in the callers must stay the same.
QPushButton* TfmKontrahent::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}
QWidget* TfmKontrahent::panelKonfiguracja() const {
    return konfig_;
}
QWidget* TfmKontrahent::panelWymagane() const {
    return wymagane_;
}
QWidget* TfmKontrahent::panelDruk() const {
    return druk_;
}

// The query belongs to the data module and outlives the window. Other code that reaches the module
// can give it another SQL text, which is why Reload keeps a copy of the text it used.
data::DataSet& TfmKontrahent::list() const {
    return module().IBQueryKartod();
}

// Runs once for each new window. The name condition and the ticked cbUkryj_ must be in place
// before Reload, which reads both; the titles are painted after it, when the grid has its columns.
void TfmKontrahent::prepare() {
    core::Globals& g = core::g();
    ContractorListState& s = ContractorList();
    button("btnNipUE")->setEnabled(taxid::nipLibrary().readiness() == taxid::Library::Readiness::Ready);
    list().close();
    for (QAction* a : menu_->actions())
        if (a->objectName() == u"WymaganePola") a->setVisible(g.IsAdministrator);
    // A new contractor and an edit need both the card window and the right, while deleting needs
    // the right alone. The letter names the operation on P_DKARTOD: D for new, P for edit, K for
    // delete.
    const bool card = core::MenuWindowExists(CardWindow);
    button("btnNowy")->setEnabled(card &&
                                  core::UserHasRight(QStringLiteral("P_DKARTOD"), QStringLiteral("D")));
    button("btnSkasuj")->setEnabled(core::UserHasRight(QStringLiteral("P_DKARTOD"), QStringLiteral("K")));
    button("btnEdycja")
        ->setEnabled(card && core::UserHasRight(QStringLiteral("P_DKARTOD"), QStringLiteral("P")));
    if (!card) {
        button("btnNowy")->setToolTip(core::UnavailableFunctionHint());
        button("btnEdycja")->setToolTip(core::UnavailableFunctionHint());
    }
    button("btnExport")->setVisible(core::UserRightGranted(QStringLiteral("P_120")));
    button("btnDruk")->setVisible(core::UserRightGranted(QStringLiteral("P_121")));
    // The count check keeps the third entry from being added twice.
    if (core::UserRightGranted(QStringLiteral("P_122")) && cbJakiWydruk_->count() == 2)
        cbJakiWydruk_->addItem(QStringLiteral("Dokumenty dla kontrahentów nieaktywnych"));
    // A search by NAZWA becomes a condition that narrows the list. A search value for another
    // field only moves the position, in Reload.
    if (s.SearchField == u"NAZWA") s.Filter = NameSearchCondition(s.SearchValue);
    cbUkryj_->setChecked(true);
    Reload();
    // Set after the first read, so that an activation arriving earlier leaves the list alone.
    prepared_ = true;
    paintTitles(false);
    fillCheckList(
        clbPola_,
        ListableContractorColumns(core::dmBazaFB(), {QStringLiteral("KOD"), QStringLiteral("NIEAKTYWNY"),
                                                     QStringLiteral("BLOKADA")}),
        [](const QString&) { return false; });
    // Reload ends with the focus in the grid, so the filter box can take it only after that.
    if (core::FocusesListFilter())
        edFiltr_->setFocus();
    else
        grid_->setFocus();
}

// ---- reading ----

void TfmKontrahent::Reload() {
    core::WaitCursor cursor;
    ContractorListState& s = ContractorList();
    // The column to select again after the read: the one last filtered or sorted by, otherwise the
    // key field. With key KOD and a filter on NAZWA the selection returns to NAZWA.
    const QString column = filterColumn_.isEmpty() ? s.KeyField : filterColumn_;
    data::DataSet& ds = list();
    // The check boxes go into c and not into the stored filter, so a changed tick just builds a
    // new condition from the same filter. applied_ keeps the result for Export, which has to
    // select the same rows as the grid.
    const ListCondition c = WithListSwitches(s.Filter, cbUkryj_->isChecked(), cbRolnicy_->isChecked());
    applied_ = c;
    if (!OpenContractorList(module(), c)) {
        // The list stands unfiltered; the refused condition is not tried again.
        applied_ = {};
        s.Filter = {};
    }
    grid_->setDataSet(&ds);
    // Activated compares this text with the query's current one to notice that the query has been
    // used for something else.
    readSql_ = ds.sqlText();
    grid_->setSelectedField(column);
    // The search value is used up by the first read; left in place, it would pull every later
    // reload back to the same row.
    if (!s.SearchValue.isEmpty()) {
        PositionList(ds, s.KeyField, s.SearchValue);
        s.SearchValue.clear();
    }
    lbFiltr_->setText(QStringLiteral("FILTR: ") + grid_->selectedField());
    grid_->setFocus();
}

// Rereads only when the list is marked stale, the query has another SQL text than Reload left, or
// the query is closed. Otherwise the rows and the position stay as they are.
void TfmKontrahent::Activated() {
    // The window is opened before prepare runs, so an activation may come when nothing has been
    // read yet.
    if (!prepared_) return;
    core::Globals& g = core::g();
    ContractorListState& s = ContractorList();
    if (g.ContractorListStale || list().sqlText() != readSql_ || !list().active()) {
        g.ContractorListStale = false;
        // positionOn can find only a row that the filter lets through, so the code is worked into
        // the filter before the read.
        if (!s.Filter.isEmpty() && g.ChosenContractorCode != 0)
            s.Filter = WithContractor(s.Filter, g.ChosenContractorCode);
        Reload();
        positionOn(g.ChosenContractorCode);
        // The code is used up here, so that a later reread does not jump to the same contractor
        // again.
        g.ChosenContractorCode = 0;
    }
    if (s.CallMode != u"2") grid_->setFocus();
}

// The key column's title is aqua, the others keep the button face; after a
// sort the sorted column is painted in the info colour and the others white.
void TfmKontrahent::paintTitles(bool sorted) {
    const QString key = ContractorList().KeyField;
    widgets::DataSetModel* m = grid_->model();
    const QColor buttonFace = grid_->palette().color(QPalette::Button);
    for (int c = 0; c < m->columnCount(); ++c) {
        // A column without a field gives a negative index and never counts as the key column.
        const int f = m->fieldOfColumn(c);
        const bool isKey = f >= 0 && list().field(f).name.compare(key, Qt::CaseInsensitive) == 0;
        m->column(c).titleColor = isKey ? QColor(Qt::cyan) : buttonFace;
        if (sorted) m->column(c).color = isKey ? QColor(255, 255, 225) : QColor(Qt::white);
    }
    m->columnsChanged();
    grid_->setSelectedField(key);
}

// Zero means no contractor and leaves the position alone, so callers can pass ChosenContractorCode
// without testing it. Only the rows already read are searched.
void TfmKontrahent::positionOn(int code) {
    if (code != 0) list().locate(QStringLiteral("KOD"), {fb::Value(code)});
}

// Gives 0 when the query is closed or has no current row, the same value that stands for no
// contractor elsewhere in this window.
int TfmKontrahent::currentCode() const {
    const data::DataSet& ds = list();
    if (!ds.active() || ds.recNo() < 0) return 0;
    return int(ds.value(QStringLiteral("KOD")).toInt());
}

// Makes the clicked column the key field and rereads the list. The current row's value in that
// column has to be taken before Reload, which replaces the rows; from a row with GRUPA equal to A,
// a click on GRUPA leads back to a row sought by A.
void TfmKontrahent::SortBy(int column) {
    const int field = grid_->model()->fieldOfColumn(column);
    if (field < 0) return;
    data::DataSet& ds = list();
    ContractorListState& s = ContractorList();
    s.KeyField = ds.field(field).name;
    const QString remembered = ds.recNo() >= 0 ? ds.value(field).toString() : QString();
    filterColumn_ = s.KeyField;
    Reload();
    // The row is sought by value and not by code, so when several contractors share the value the
    // position may land on another one.
    PositionList(list(), s.KeyField, remembered);
    paintTitles(true);
}

// ---- filter and quick search ----

void TfmKontrahent::ApplyFilter() {
    ContractorListState& s = ContractorList();
    // The column is stored before the read because Reload selects it again and the column-change
    // handler compares with it.
    filterColumn_ = grid_->selectedField();
    // The new condition replaces the stored one, so filters on two columns do not add up:
    // filtering by GRUPA after MIEJSCE leaves only the one on GRUPA.
    s.Filter = ColumnFilterCondition(list(), filterColumn_, edFiltr_->text(), cbZnak_->currentText());
    Reload();
}

// QuickSearchOf judges the typed text and this method acts on the verdict. StayInBox returns early
// to keep the focus in the box; the other outcomes end with the focus in the grid.
void TfmKontrahent::QuickSearch() {
    const masterdata::QuickSearch r = QuickSearchOf(edSzukaj_->text());
    switch (r.kind) {
    case masterdata::QuickSearch::StayInBox:
        edSzukaj_->setFocus();
        return;
    case masterdata::QuickSearch::Found:
        // The box is rewritten with the code that was found, whereas PositionOnCode leaves the
        // typed text as it is.
        edSzukaj_->setText(QString::number(r.code));
        positionOn(r.code);
        break;
    case masterdata::QuickSearch::PositionOnCode:
        positionOn(r.code);
        break;
    case masterdata::QuickSearch::PickList:
        // The candidates are read into the window's own list, so the main rows and their position
        // stay put until one is picked. With no candidates, or a cancelled pick, only this list is
        // closed.
        OpenQuickSearchList(*lista_, r.where);
        if (data::DataSet& picks = lista_->dataSet();
            !picks.isEmpty() && ui::PickRecord(picks, QStringLiteral("Wybór kontrahenta "))) {
            const int code = int(picks.value(QStringLiteral("KOD")).toInt());
            edSzukaj_->setText(QString::number(code));
            positionOn(code);
        }
        lista_->close();
        break;
    }
    grid_->setFocus();
}

// In mode 2 the list serves as a picker and returns the code through the global; in other modes
// the choice opens the contractor's card.
void TfmKontrahent::Choose() {
    if (ContractorList().CallMode == u"2") {
        // The code must be read before close, because closeEvent closes the query and currentCode
        // would then give 0.
        core::g().ChosenContractorCode = currentCode();
        close();
        return;
    }
    EditContractor();
}

// ---- contractors ----

void TfmKontrahent::NewContractor() {
    core::Globals& g = core::g();
    // Zeroed first, so that a code other than 0 after the dialog can only come from it. Leaving
    // the dialog without a code ends the operation here.
    g.CurrentContractorCode = 0;
    if (!core::OpenMenuWindow(NewCodeWindow) || g.CurrentContractorCode == 0) return;
    // Marked before the card opens, so the next activation rereads the list whatever is done in
    // the card.
    g.ContractorListStale = true;
    data::FieldFilter f;
    f.condition = QStringLiteral("KOD=:KOD");
    f.params.append({QStringLiteral("KOD"), fb::Value(g.CurrentContractorCode)});
    module().OpenContractorEdit(f);
    // The argument tells the card which way it was opened: 1 from here, 2 from EditContractor.
    core::OpenMenuWindow(CardWindow, {1});
}

void TfmKontrahent::EditContractor() {
    const int code = currentCode();
    if (code == 0 && list().isEmpty()) return;
    core::g().CurrentContractorCode = code;
    data::FieldFilter f;
    f.condition = QStringLiteral("KOD=:KOD");
    f.params.append({QStringLiteral("KOD"), fb::Value(code)});
    // A database error while opening the record is shown as a warning and the list is read again;
    // other exceptions go on to the caller.
    try {
        module().OpenContractorEdit(f);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QStringLiteral("UWAGA "), core::MsgIcon::Warning);
        Reload();
        return;
    }
    // The contractor may have been deleted elsewhere since the list was read; the edit set is then
    // empty and the card stays closed.
    if (!module().IBTblKartod().isEmpty()) core::OpenMenuWindow(CardWindow, {2});
}

// The rights are tested here as well as on the button, because the Delete key in the grid calls
// this method directly.
void TfmKontrahent::DeleteContractor() {
    core::Globals& g = core::g();
    if (!g.IsAdministrator) {
        core::interaction().message(QStringLiteral("Opcja dla SYSDBA"));
        return;
    }
    if (!core::UserHasRight(QStringLiteral("P_DKARTOD"), QStringLiteral("K"))) {
        core::interaction().message(QStringLiteral("Brak uprawnień "));
        return;
    }
    data::DataSet& ds = list();
    const int code = currentCode();
    if (ds.recNo() < 0) return;
    const core::Answer a = core::interaction().question(
        QStringLiteral("Skasować ten rekord ?\r") + ds.value(QStringLiteral("NAZWA")).toString(), QString(),
        {core::Answer::Yes, core::Answer::No}, core::Answer::No, core::Answer::No);
    if (a != core::Answer::Yes) return;
    const int row = ds.recNo();
    // Steps to the next row to learn its code and then back, so that the list can stand there
    // after the delete. With codes 5, 8 and 12 and the position on 8, the global takes 12, the row
    // returns to 8, and after the reread the position goes to 12.
    if (ds.moveTo(row + 1)) g.ChosenContractorCode = currentCode();
    ds.moveTo(row);
    // The qualifier picks the free function; the bare name would mean this method. An empty text
    // means there is nothing to report, and the list is reread in both cases.
    const QString refusal = masterdata::DeleteContractor(core::dmBazaFB(), code);
    if (!refusal.isEmpty()) core::interaction().message(refusal);
    Reload();
    positionOn(g.ChosenContractorCode);
    paintTitles(false);
    g.ChosenContractorCode = 0;
}

void TfmKontrahent::CopyContractor() {
    const int from = currentCode();
    if (from == 0) return;
    const auto typed =
        core::interaction().inputBox(list().value(QStringLiteral("NAZWA")).toString(),
                                     QStringLiteral("Wpisz nowy kod kontrahenta"), QString::number(from));
    // ok stays false when the box is cancelled and turns false for text that is not a whole
    // number, and both end the copy. Typed with spaces around it, 125 is accepted; 12a is not.
    bool ok = false;
    const int to = typed ? typed->trimmed().toInt(&ok) : 0;
    if (!ok) return;
    // Any result other than Copied ends here, with the list and its position unchanged.
    if (masterdata::CopyContractor(module(), from, to) != CopyResult::Copied) return;
    Reload();
    positionOn(to);
}

// ---- configuration, required and visible fields ----

void TfmKontrahent::ShowConfiguration() {
    konfig_->setVisible(!konfig_->isVisible());
}

// Replaces the columns, the filter and the key field together and then rereads. The key goes back
// to KOD because the column sorted by before may not be among the new ones, and the emptied
// filterColumn_ makes Reload select KOD.
void TfmKontrahent::ApplyConfiguration() {
    ContractorListState& s = ContractorList();
    s.Fields = ConfiguredListColumns(checkedItems(clbPola_));
    s.Filter = {};
    s.Filter.filter.condition = memo_->toPlainText().trimmed();
    s.Filter.typed = true;
    s.KeyField = QStringLiteral("KOD");
    filterColumn_.clear();
    Reload();
    konfig_->hide();
}

void TfmKontrahent::ShowRequiredFields() {
    QString stored;
    core::dmBazaFB().ReadText(RequiredFieldsTextNumber, stored);
    // The RTF reader works on Windows-1250 bytes, so the stored text is encoded back before its
    // plain text is taken. The ticks are then set by looking for each column in that plain text.
    const QString text = rtf::RtfToPlainText(core::encodeWin1250(stored)).trimmed();
    fillCheckList(clbWymagane_, ListableContractorColumns(core::dmBazaFB(), {}),
                  [&](const QString& c) { return IsRequiredField(text, c); });
    wymagane_->show();
}

void TfmKontrahent::SaveRequiredFields() {
    // Written under the same text number that ShowRequiredFields reads, so the two must change
    // together.
    core::dmZapis().SaveTextLine(RequiredFieldsTextNumber, 0, 0, QString(),
                                 RequiredFieldsText(checkedItems(clbWymagane_)));
    wymagane_->hide();
}

void TfmKontrahent::ChooseVisibleFields() {
    // The global is set just for the call and emptied afterwards, so it does not linger for
    // another user of it.
    core::g().PickListQuery = QStringLiteral("KARTOD");
    TfmWybranePola::Pokaz();
    core::g().PickListQuery.clear();
}

// ---- printing and export ----

void TfmKontrahent::Print() {
    QStringList groups;
    // The groups to print are picked from a temporary list, and the picks come back in
    // ChosenValues of the database module. A cancelled choice stops the printing.
    if (rbGrupy_->isChecked()) {
        data::OwnedList list(core::dmBazaFB().IBDatabaseZORV());
        OpenContractorGroups(list);
        const bool chosen = ui::ChooseManyUnder(
            list.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"), QStringLiteral("GRUPA"));
        if (!chosen) return;
        groups = core::dmBazaFB().ChosenValues;
    }
    const ListCondition c = PrintCondition(edDruk_->text(), groups);
    // With no condition the query is used as it stands. Otherwise it is opened anew with all
    // columns, and a condition that cannot be opened ends the printing here.
    if (!c.isEmpty() && !OpenContractorQuery(module(), QStringLiteral("*"), c, QStringLiteral("KOD"))) return;
    // Index 2 exists only when prepare added the entry for holders of right P_122.
    if (cbJakiWydruk_->currentIndex() == 2) {
        PrintInactiveDocuments(c);
        core::g().ContractorListStale = true;
        return;
    }
    if (cbJakiWydruk_->currentIndex() == 0)
        printing::TfmQRWydrKartod::Preview();
    else
        printing::TfmQryWydruk::pokaz(*grid_);
    // The module's query may now hold the rows of the printout, so the next activation has to read
    // the list again.
    core::g().ContractorListStale = true;
}

void TfmKontrahent::Export() {
    const core::Answer a = core::interaction().question(QStringLiteral("Dołożyć też konto bankowe?"),
                                                        QString(), {core::Answer::Yes, core::Answer::No},
                                                        core::Answer::Yes, core::Answer::No);
    // Any answer but Yes exports the rows already in the list, without another read.
    if (a != core::Answer::Yes) {
        ui::TfmNowyXLS::Pokaz(list());
        return;
    }
    const ContractorListState& s = ContractorList();
    try {
        // Uses the columns, condition and key of the last list read. applied_ includes the check
        // boxes, so contractors hidden in the grid by a tick stay out of the export too.
        OpenBankAccountExport(*lista_, s.Fields, applied_, s.KeyField);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    ui::TfmNowyXLS::Pokaz(lista_->dataSet());
    // The quick search uses this list as well, so it is closed once the export window has
    // returned.
    lista_->close();
}

// ---- keys and closing ----

bool TfmKontrahent::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Returning true uses the key up, so the grid does not handle Insert or Delete a second
        // time.
        if (watched == grid_->view()) {
            if (key == Qt::Key_Insert) {
                NewContractor();
                return true;
            }
            if (key == Qt::Key_Delete) {
                DeleteContractor();
                return true;
            }
        }
        // Escape hides only the memo and goes no further; otherwise it could close the whole
        // window, which is registered to close on Escape.
        if (watched == memoNip_ && key == Qt::Key_Escape) {
            memoNip_->hide();
            return true;
        }
        // Qt reports the main Enter key as Key_Return and the one on the numeric pad as Key_Enter,
        // so both are tested.
        if (watched == edSzukaj_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            QuickSearch();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// The holder forgets the window first, so a Pokaz from now on makes a new one instead of raising
// this one. The grid is detached before the query closes, and the query must be closed here
// because it outlives the window.
void TfmKontrahent::closeEvent(QCloseEvent* e) {
    theTfmKontrahent().forget(this);
    grid_->setDataSet(nullptr);
    list().close();
    core::g().PrintoutKind.clear();
    QWidget::closeEvent(e);
}

// ---- find ----

void FindContractor(const QString& text, const QString& mode) {
    ContractorList().CallMode = mode;
    // Without a request no window is opened. The mode in the request may differ from the one
    // passed in, and Pokaz stores it again.
    if (const auto r = FindContractorRequest(text, mode))
        TfmKontrahent::Pokaz(r->searchValue, r->searchField, r->mode);
}

} // namespace masterdata
