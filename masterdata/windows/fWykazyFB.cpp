/*
 * Edits the dictionary table named by the global DictionaryTable in a single shared window. pokaz
 * raises the open window or builds one; the constructor reads the table and the mode, and openList
 * binds the module's IBTblWykazy dataset to the grid. Exchange rates (KURSY) are entered in a
 * panel that AddNew or EditRate fills and SaveRate posts. For contractor groups (GRUPYK),
 * ReadPermissions loads the rights of the current group into perms_ and permChoices_, which must
 * match row for row. closeEvent posts a pending row and clears the globals the window was opened
 * with.
 */
#include "masterdata/windows/fWykazyFB.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "masterdata/ExchangeRates.h"
#include "masterdata/SmallDictionaries.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

namespace masterdata {

namespace {

// The holder is created on the first call and shared by instance, pokaz, closeEvent and the
// destructor, so they all see the same window.
core::SingleWindow<TfmWykazyFB>& theTfmWykazyFB() {
    static core::SingleWindow<TfmWykazyFB> w;
    return w;
}

// AddNew clears and EditRate fills the panel by this list. Each name must be known to rateEdit,
// because its result is used without a null check. DATA is not here, as its field is a date edit
// and is set separately.
const char* const rateColumns[] = {"SYM_WAL", "KURS_UE", "KURS", "KURS_SREDNI", "TABELA", "ILOSC"};

QLineEdit* rateNumberEdit(QWidget* parent) {
    // Rates keep their own places: a comma or a point, up to six decimals.
    auto* e = new QLineEdit(parent);
    // The whole part may be empty and the sign is optional: "4,2537", ".5" and an empty field
    // pass, while "4,1234567" is stopped at the seventh decimal.
    static const QRegularExpression re(QStringLiteral("^-?[0-9]*([.,][0-9]{0,6})?$"));
    e->setValidator(new QRegularExpressionValidator(re, e));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// Text that does not parse as a decimal gives a null value, so the column is stored as null and
// not as zero.
fb::Value numberOf(const QLineEdit* e) {
    const auto d = core::Decimal::parse(e->text().trimmed());
    return d ? fb::Value(*d) : fb::Value();
}

struct PickItem {
    const char* value;
    const char* text;
};

// A pick list of a grid column: the cell shows the text of its value, the
// drop-down offers the texts and stores the value of the one chosen.
class PickListDelegate : public QStyledItemDelegate {
public:
    PickListDelegate(std::initializer_list<PickItem> items, QObject* parent) : QStyledItemDelegate(parent) {
        // The texts are copied into QStrings, so the delegate does not depend on the lifetime of
        // the list it was given.
        for (const PickItem& i : items)
            items_.append({QString::fromUtf8(i.value), QString::fromUtf8(i.text)});
    }
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        // Trimming lets a value padded with spaces find its key: "1  " matches "1".
        const QString v = value.toString().trimmed();
        for (const auto& [key, text] : items_)
            if (key == v) return text;
        // A value outside the list is shown as it is stored, so unexpected data stays visible.
        return QStyledItemDelegate::displayText(value, locale);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        // The text is what the user sees and the key travels as item data, which setEditorData
        // searches and setModelData stores.
        for (const auto& [key, text] : items_)
            box->addItem(text, key);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // A value that is not in the list gives -1, which leaves the box with nothing selected.
        box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toString().trimmed()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const auto* box = static_cast<QComboBox*>(editor);
        // With nothing selected the model is left alone, so opening and leaving the cell does not
        // overwrite an unknown value.
        if (box->currentIndex() >= 0) model->setData(index, box->currentData(), Qt::EditRole);
    }

private:
    QList<std::pair<QString, QString>> items_;
};

// A yes/no text column shown as a check box: "true" is ticked, anything
// else is not; a click or the space bar stores the other one.
class CheckTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
        // No editor opens over the cell; changes are made in editorEvent alone.
        return nullptr;
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                     const QModelIndex& index) override {
        // The release of the button counts, not the press, so one click flips the value once.
        const bool click = event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool space =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        if (!click && !space) return false;
        // A cell the model does not mark as editable ignores both the mouse and the space bar.
        if (!(index.flags() & Qt::ItemIsEditable)) return false;
        return model->setData(index, ticked(index) ? QStringLiteral("false") : QStringLiteral("true"),
                              Qt::EditRole);
    }
    static bool ticked(const QModelIndex& index) {
        // The comparison is case-sensitive after trimming: "TRUE" or an empty cell reads as not
        // ticked, and the next click writes "true".
        return index.data(Qt::EditRole).toString().trimmed() == u"true";
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = ticked(index) ? Qt::Checked : Qt::Unchecked;
        // Without this the word "true" or "false" would be painted beside the box.
        option->text.clear();
    }
};

// The value column of the permissions: the text the window gives for a row,
// and for a value with allowed values a drop-down of their descriptions;
// choosing one hands it to the window.
class PermissionValueDelegate : public QStyledItemDelegate {
public:
    using Shown = std::function<QString(int row)>;
    using Choices = std::function<QStringList(int row)>;
    using Chosen = std::function<void(const QString& description)>;
    // The delegate keeps no data of its own: all three callbacks go back to the window, which must
    // therefore outlive it. The row they receive is the grid row, used by the window as an index
    // into permChoices_.
    PermissionValueDelegate(Shown shown, Choices choices, Chosen chosen, QObject* parent)
        : QStyledItemDelegate(parent), shown_(std::move(shown)), choices_(std::move(choices)),
          chosen_(std::move(chosen)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const QStringList choices = choices_(index.row());
        // Yes/no rows have no descriptions, so they get no drop-down; TogglePermission flips them
        // instead.
        if (choices.isEmpty()) return nullptr;
        auto* box = new QComboBox(parent);
        box->addItems(choices);
        // Setting the index from code does not emit activated, so opening the list stores nothing.
        // If the shown text is not among the choices, nothing is selected.
        box->setCurrentIndex(choices.indexOf(shown_(index.row())));
        // createEditor is const, but emitting closeEditor needs a non-const delegate.
        auto* self = const_cast<PermissionValueDelegate*>(this);
        QObject::connect(box, &QComboBox::activated, self, [self, box](int i) {
            // The text is copied out before the box is closed, since it is still needed
            // afterwards.
            const QString description = box->itemText(i);
            // The editor goes first: storing re-reads the panel under it.
            emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
            self->chosen_(description);
        });
        return box;
    }
    // Only a choice from the list stores a value, never leaving the cell.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Replaces the raw PARAMETRY value with the text from permChoices_, so a coded value
        // appears as its description.
        option->text = shown_(index.row());
    }

private:
    Shown shown_;
    Choices choices_;
    Chosen chosen_;
};

// The web-shop settings of contractor groups, in the grid's order.
void addWebShopColumns(widgets::DBGrid* grid) {
    // These two columns come first and have no special delegate, which is where the offset of 2
    // further down comes from.
    QList<widgets::GridColumn> cols{widgets::GridColumn(QStringLiteral("GRUPA")),
                                    widgets::GridColumn(QStringLiteral("NAZWA"))};
    enum Kind { Pick, Check };
    struct Column {
        const char* name;
        Kind kind;
        std::initializer_list<PickItem> items;
    };
    // The lists are static so that their items remain valid when the Column entries below, which
    // only refer to them, are read.
    static const std::initializer_list<PickItem> typg{
        {"0", "wszyscy użytkownicy bez konta lub niezalogowani klienci"}, {"1", "klienci posiadający konto"}};
    static const std::initializer_list<PickItem> typc{{"netto", "klient widzi ceny netto"},
                                                      {"brutto", "klient widzi ceny brutto"}};
    static const std::initializer_list<PickItem> blzakzach{{"0", "wyłączona sprzedaż"},
                                                           {"1", "zapytaj o produkt"}};
    static const std::initializer_list<PickItem> blzach{
        {"0", "wyłączona sprzedaż dla cena 0 i stan 0"},
        {"1", "wyłączona sprzedaż dla cena 0, a zapytaj o produkt dla stan 0"},
        {"2", "wyłączona sprzedaż dla stan 0, a zapytaj o produkt dla cena 0"},
        {"3", "zapytaj o produkt dla cena 0 i stan 0"}};
    static const std::initializer_list<PickItem> stan{
        {"0", "nie pokazuj stanów magazynowych"},
        {"1", "określaj stan jako dostępny / niedostępny"},
        {"2", "stan dokładny"},
        {"3",
         "stan z podziałem na magazyny / w czasie rzeczywistym (klient mus posiadać uaktywnione uprawnienie "
         "na połączenie w czasie rzeczywistym dla grupy i kontrahenta)"}};
    static const std::initializer_list<PickItem> statusg{{"0", "blokada dostępu dla grupy"},
                                                         {"1", "grupa posiada dostęp"}};
    // The order here sets both the order in the grid and the column a delegate is attached to, so
    // a new setting needs just one entry in this table.
    const Column columns[] = {
        {"TYPG_WWW", Pick, typg},   {"TYPC_WWW", Pick, typc},           {"SRCENA_WWW", Check, {}},
        {"ZAKUPC_WWW", Check, {}},  {"POKAZC_WWW", Check, {}},          {"POKAZCGDY0_WWW", Check, {}},
        {"BLZAKUP_WWW", Check, {}}, {"BLZAKZACH_WWW", Pick, blzakzach}, {"BLGDY0_WWW", Check, {}},
        {"BLCGDY0_WWW", Check, {}}, {"BLZACH_WWW", Pick, blzach},       {"BLPOWDOST_WWW", Check, {}},
        {"STANEM0_WWW", Check, {}}, {"STAN_WWW", Pick, stan},           {"STATUSG_WWW", Pick, statusg}};
    for (const Column& c : columns)
        cols << widgets::GridColumn(QString::fromLatin1(c.name));
    cols << widgets::GridColumn(QStringLiteral("LUPDAT"));
    grid->setColumns(cols);
    QTableView* view = grid->view();
    for (int i = 0; i < int(std::size(columns)); ++i) {
        QAbstractItemDelegate* d =
            columns[i].kind == Pick
                ? static_cast<QAbstractItemDelegate*>(new PickListDelegate(columns[i].items, view))
                : new CheckTextDelegate(view);
        // Entry 0, TYPG_WWW, stands in grid column 2, after GRUPA and NAZWA; entry 1, TYPC_WWW, in
        // column 3, and so on. Another leading column would require a larger offset.
        view->setItemDelegateForColumn(i + 2, d);
    }
}

} // namespace

TfmWykazyFB* TfmWykazyFB::instance() {
    return theTfmWykazyFB().instance();
}

TfmWykazyFB* TfmWykazyFB::pokaz() {
    // An open window is only raised. Its table and mode were read in the constructor, so globals
    // changed since then do not affect it.
    if (TfmWykazyFB* w = theTfmWykazyFB().raised()) return w;
    TfmWykazyFB* w = theTfmWykazyFB().open(new TfmWykazyFB(dmFBKartoteki()));
    // The web-shop settings of the groups need the whole width.
    if (w->webShopGroups()) {
        // Inside an MDI area the frame around the window has to be maximized; without such a frame
        // the window itself is.
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        (sub ? static_cast<QWidget*>(sub) : w)->showMaximized();
    }
    return w;
}

// Builds the panels, connects them, opens the list and then adapts the window to the mode. perms_
// points into the list owned by permList_ and is valid only as long as that list exists. The
// globals are copied to table_ and mode_ before openList and webShopGroups, which depend on
// table_.
TfmWykazyFB::TfmWykazyFB(TdmFBKartoteki& md, QWidget* parent)
    : QWidget(parent), md_(md), permList_(std::make_unique<data::OwnedList>(md.central().IBDatabaseZORV())),
      perms_(&permList_->dataSet()) {
    setObjectName(QStringLiteral("TfmWykazyFB"));
    setAttribute(Qt::WA_DeleteOnClose);
    const core::Globals& g = core::g();
    table_ = g.DictionaryTable.trimmed().toUpper();
    mode_ = g.FormCommand;

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    waluta_ = new QLineEdit(QStringLiteral("EUR"), this);
    waluta_->setObjectName(QStringLiteral("edWaluta"));
    waluta_->setMaxLength(3);
    // textEdited is emitted for typing and not for setText, so writing the upper-case text back
    // does not call this again.
    connect(waluta_, &QLineEdit::textEdited, waluta_,
            [this](const QString& t) { waluta_->setText(t.toUpper()); });
    btnImport_ =
        widgets::button(this, QStringLiteral("Sciągnij kursy z internetu (aktywny mc)"), "btnImport");
    btnUprawnienia_ = widgets::button(this, QStringLiteral("Uprawnienia"), "btnUprawnienia");
    top->addWidget(waluta_);
    top->addWidget(btnImport_);
    top->addWidget(btnUprawnienia_);
    top->addStretch(1);
    layout->addLayout(top);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(grid_, 1);

    // The rate entry panel.
    ratePanel_ = new QWidget(this);
    ratePanel_->setObjectName(QStringLiteral("panelKursy"));
    auto* form = new QFormLayout(ratePanel_);
    symbol_ = new QLineEdit(ratePanel_);
    symbol_->setMaxLength(3);
    rateDate_ = new widgets::DateEdit(ratePanel_);
    kurs_ = rateNumberEdit(ratePanel_);
    kursSr_ = rateNumberEdit(ratePanel_);
    kursUe_ = rateNumberEdit(ratePanel_);
    tabela_ = new QLineEdit(ratePanel_);
    tabela_->setMaxLength(15);
    ilosc_ = rateNumberEdit(ratePanel_);
    form->addRow(QStringLiteral("Symbol"), symbol_);
    form->addRow(QStringLiteral("Data"), rateDate_);
    form->addRow(QStringLiteral("Kurs"), kurs_);
    form->addRow(QStringLiteral("Kurs średni"), kursSr_);
    form->addRow(QStringLiteral("Kurs UE"), kursUe_);
    form->addRow(QStringLiteral("Tabela"), tabela_);
    form->addRow(QStringLiteral("Ilość"), ilosc_);
    btnZapisz_ = widgets::button(ratePanel_, QStringLiteral("Zapisz"), "btnZapisz");
    form->addRow(btnZapisz_);
    // The fields share the window's eventFilter, which moves the focus on Enter. A field added to
    // the panel must be listed here and in the two arrays there.
    for (QWidget* field :
         std::initializer_list<QWidget*>{symbol_, rateDate_, kurs_, kursSr_, kursUe_, tabela_, ilosc_})
        field->installEventFilter(this);
    ratePanel_->hide();
    layout->addWidget(ratePanel_);

    // The permissions panel.
    permPanel_ = new QWidget(this);
    permPanel_->setObjectName(QStringLiteral("panelUprawnienia"));
    permPanel_->setWindowTitle(QStringLiteral("Uprawnienia"));
    auto* pl = new QVBoxLayout(permPanel_);
    permGrid_ = new widgets::DBGrid(permPanel_);
    permGrid_->setDataSet(perms_);
    // Only the value column opens an editor: the drop-down of allowed values.
    permGrid_->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 2 is the value column, the same index that ReadPermissions leaves editable and that
    // the click handler below tests.
    permGrid_->view()->setItemDelegateForColumn(
        2, new PermissionValueDelegate([this](int row) { return PermissionShown(row); },
                                       [this](int row) {
                                           // The range check covers a repaint or an edit request
                                           // that comes while permChoices_ does not match the rows
                                           // of the grid.
                                           return row >= 0 && row < int(permChoices_.size())
                                                      ? permChoices_[row].descriptions
                                                      : QStringList();
                                       },
                                       [this](const QString& d) { ChoosePermissionValue(d); },
                                       permGrid_->view()));
    auto* hide = widgets::button(permPanel_, QStringLiteral("X"), "btnUkryj");
    auto* change = widgets::button(permPanel_, QStringLiteral("Zmień parametr"), "btnZmienParametr");
    pl->addWidget(permGrid_, 1);
    pl->addLayout(widgets::buttonRow({change, hide}));
    permPanel_->hide();
    layout->addWidget(permPanel_);

    auto* add = widgets::button(this, QStringLiteral("&Dodaj nowy"), "btnDodaj");
    auto* del = widgets::button(this, QStringLiteral("&Skasuj"), "btnSkasuj");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    layout->addLayout(widgets::buttonRow({add, del, exit}));

    connect(add, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(del, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnZapisz_, &QPushButton::clicked, this, [this] { SaveRate(); });
    connect(btnImport_, &QPushButton::clicked, this, [this] { ImportRates(); });
    connect(btnUprawnienia_, &QPushButton::clicked, permPanel_, [this] {
        // The panel must be shown first, because ReadPermissions returns at once while it is
        // hidden.
        permPanel_->show();
        ReadPermissions();
    });
    connect(hide, &QPushButton::clicked, permPanel_, &QWidget::hide);
    connect(change, &QPushButton::clicked, this, [this] { ChangePermission(); });
    // A click may have moved to another group, so the rights are read again; with the panel hidden
    // this costs nothing.
    connect(grid_->view(), &QTableView::clicked, this, [this] { ReadPermissions(); });
    connect(permGrid_->view(), &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == 2) TogglePermission();
    });
    grid_->view()->installEventFilter(this);

    openList();

    // Showing: the caption and the mode.
    setWindowTitle(g.InfoMessage);
    // The mode decides on the import controls and the fixed caption, whereas the rate panel and
    // its methods go by table_ being KURSY.
    const bool rates = mode_ == u"VKWALUT";
    waluta_->setVisible(rates);
    btnImport_->setVisible(rates);
    btnUprawnienia_->setVisible(webShopGroups());
    if (rates) {
        setWindowTitle(QStringLiteral("K U R S Y  W A L U T"));
        // In this mode rates are changed through the panel and not in the cells.
        grid_->setReadOnly(true);
    }
}

TfmWykazyFB::~TfmWykazyFB() {
    // closeEvent already does this; repeating it here covers a window destroyed without being
    // closed.
    theTfmWykazyFB().forget(this);
}

bool TfmWykazyFB::webShopGroups() const {
    return table_ == u"GRUPYK" && core::UsesWebShopColumns();
}

data::DataSet& TfmWykazyFB::list() {
    return md_.dataset(QStringLiteral("IBTblWykazy"));
}

// Opens the table, binds it to the grid and sets up the columns. It also serves as the refresh
// after an import, so everything here must bear being repeated.
void TfmWykazyFB::openList() {
    data::DataSet& ds = list();
    // Opening the table rolls back what the list held uncommitted.
    if (table_ == u"KURSY") {
        // KURSY is opened as a table first and then reopened with its own ordered query, so that
        // the rates of one currency stand together by date.
        md_.OpenTable(QStringLiteral("KURSY"));
        ds.close();
        ds.setSql(QStringLiteral("select * from KURSY order by SYM_WAL,DATA"));
        md_.Open(QStringLiteral("IBTblWykazy"));
    } else {
        md_.OpenTable(table_);
    }
    core::FormatFields(ds);
    grid_->setDataSet(&ds);
    // Rows edited in the grid are posted by the module's PostRow, the same path SaveRate and
    // closeEvent use.
    grid_->model()->setRowPoster([this](data::DataSet& d) { return md_.PostRow(d); });
    QList<widgets::GridColumn> cols;
    const QString rateFormat = core::ExchangeRateDisplayFormat();
    for (int i = 0; i < ds.fieldCount(); ++i) {
        data::Field& f = ds.field(i);
        const QString name = f.name.toUpper();
        if (table_ == u"KURSY") {
            // Set after FormatFields, so the rate format has the last word for these three
            // columns.
            if (name == u"KURS" || name == u"KURS_SREDNI" || name == u"KURS_UE") f.displayFormat = rateFormat;
            if (name == u"ILOSC") f.displayWidth = 8;
            if (name == u"SYM_WAL") f.displayWidth = 7;
        }
        widgets::GridColumn c(f.name);
        // WYBOR and DODOPIS stay in the dataset and are only hidden from view.
        c.visible = name != u"WYBOR" && name != u"DODOPIS";
        cols << c;
    }
    if (webShopGroups()) {
        addWebShopColumns(grid_);
    } else {
        grid_->setColumns(cols);
    }
    // With the order SYM_WAL, DATA the last row is the latest rate of the last currency symbol.
    if (table_ == u"KURSY") ds.last();
}

QLineEdit* TfmWykazyFB::rateEdit(const QString& column) const {
    const QString c = column.toUpper();
    if (c == u"SYM_WAL") return symbol_;
    if (c == u"KURS") return kurs_;
    if (c == u"KURS_SREDNI") return kursSr_;
    if (c == u"KURS_UE") return kursUe_;
    if (c == u"TABELA") return tabela_;
    if (c == u"ILOSC") return ilosc_;
    // Callers that use the result directly may pass only the names listed above.
    return nullptr;
}

// Groups get an empty row to fill in the grid, rates get the entry panel, and other tables are
// left unchanged.
void TfmWykazyFB::AddNew() {
    data::DataSet& ds = list();
    if (table_ == u"GRUPYK") {
        md_.AppendRow(ds);
        grid_->setFocus();
        return;
    }
    if (table_ != u"KURSY") return;
    // Read before AppendRow, which moves the list to the new row. The symbol is carried over so
    // that several rates of one currency can be entered in a row.
    const QString symbol = ds.isEmpty() ? QString() : ds.value(QStringLiteral("SYM_WAL")).toString();
    md_.AppendRow(ds);
    for (const char* c : rateColumns)
        rateEdit(QString::fromLatin1(c))->clear();
    symbol_->setText(symbol);
    rateDate_->setDate(QDate::currentDate());
    // A new rate defaults to a quantity of one unit.
    ilosc_->setText(QStringLiteral("1"));
    ratePanel_->show();
    symbol_->setFocus();
}

void TfmWykazyFB::EditRate() {
    data::DataSet& ds = list();
    if (table_ != u"KURSY" || ds.isEmpty()) return;
    // A row already being edited or inserted is kept in that state and only shown in the panel
    // again.
    if (ds.state() == data::DataSet::State::Browse) ds.edit();
    // The values are shown with a decimal comma, so 4.2537 appears as "4,2537". The replacement
    // also runs over the two text columns, SYM_WAL and TABELA.
    for (const char* c : rateColumns)
        rateEdit(QString::fromLatin1(c))
            ->setText(ds.value(QString::fromLatin1(c)).toString().replace(u'.', u','));
    rateDate_->setDate(ds.value(QStringLiteral("DATA")).toDate());
    ratePanel_->show();
    symbol_->setFocus();
}

bool TfmWykazyFB::SaveRate() {
    data::DataSet& ds = list();
    // In Browse state there is no row open for writing, so AddNew or EditRate must have come
    // first.
    if (ds.state() == data::DataSet::State::Browse) return false;
    ds.setValue(QStringLiteral("SYM_WAL"), symbol_->text().trimmed().toUpper());
    // numberOf turns an unreadable field into null, so a cleared rate is stored as null.
    for (const char* c : {"KURS", "KURS_SREDNI", "KURS_UE", "ILOSC"})
        ds.setValue(QString::fromLatin1(c), numberOf(rateEdit(QString::fromLatin1(c))));
    ds.setValue(QStringLiteral("TABELA"), tabela_->text());
    // The user name is cut to 12 characters, and every save renews both the operator and the time
    // of entry.
    ds.setValue(QStringLiteral("OPERATOR"), core::g().DbUserName.left(12));
    ds.setValue(QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime());
    ds.setValue(QStringLiteral("DATA"), rateDate_->date());
    // When posting fails the panel stays open with the typed values, so they can be corrected and
    // saved again.
    if (!md_.PostRow(ds)) return false;
    ratePanel_->hide();
    grid_->setFocus();
    return true;
}

void TfmWykazyFB::DeleteRow() {
    try {
        md_.DeleteRow(list());
    } catch (const std::exception& e) {
        // Database errors are shown to the user and the window carries on; other exceptions are
        // passed on unchanged.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

void TfmWykazyFB::ImportRates() {
    data::DataSet& ds = list();
    // A row still in editing is posted first, as the reload at the end would discard it. If it
    // cannot be posted, the import does not start.
    if (ds.state() != data::DataSet::State::Browse && ds.active() && !md_.PostRow(ds)) return;
    ImportAverageRatesIntoList(ds, rateSource(), core::ActivePeriod(), waluta_->text(),
                               core::ParamStore().ProgramDir(), QDate::currentDate());
    // Reads the list again so the grid shows the imported rates, and ends on the last row.
    openList();
}

// Loads the rights of the current group and rebuilds permChoices_ to match. It runs after each
// click in the grid and after each stored value, and does nothing for other tables or while the
// panel is hidden.
void TfmWykazyFB::ReadPermissions() {
    if (table_ != u"GRUPYK" || !permPanel_->isVisible() || list().isEmpty()) return;
    const QString group = list().value(QStringLiteral("GRUPA")).toString();
    // The current right is remembered by its ID before the list is reopened, so the cursor can
    // return to it at the end.
    const fb::Value current =
        perms_->active() && !perms_->isEmpty() ? perms_->value(QStringLiteral("ID_KTODGK")) : fb::Value();
    OpenGroupPermissions(*permList_, group);
    if (!perms_->active()) return;
    QList<widgets::GridColumn> cols;
    for (int i = 0; i < perms_->fieldCount(); ++i) {
        data::Field& f = perms_->field(i);
        widgets::GridColumn c(f.name);
        // The first three columns are shown, 25, 40 and 15 wide, and only the third, the value,
        // can be edited. The others stay hidden but are still read by name, such as the IDs.
        c.visible = i < 3;
        c.readOnly = i != 2;
        f.displayWidth = i == 0 ? 25 : i == 1 ? 40 : 15;
        cols << c;
    }
    permGrid_->setColumns(cols);
    // Values other than yes/no are shown by the descriptions of their allowed values.
    perms_->fetchAll();
    permChoices_.assign(perms_->fetchedCount(), {});
    const int value = perms_->fieldIndex(QStringLiteral("PARAMETRY"));
    const int permission = perms_->fieldIndex(QStringLiteral("POWLIB_KTODGK"));
    for (int row = 0; row < perms_->fetchedCount(); ++row) {
        PermissionChoice& c = permChoices_[row];
        c.shown = perms_->valueAt(row, value).toString().trimmed();
        // Yes/no values keep their raw text and an empty list of descriptions, which is how the
        // delegate and TogglePermission tell them from coded values.
        if (c.shown == u"true" || c.shown == u"false") continue;
        const int p = static_cast<int>(perms_->valueAt(row, permission).toInt());
        c.shown = PermissionValueText(md_.central().IBDatabaseZORV(), p, c.shown);
        c.descriptions = PermissionDescriptions(md_.central().IBDatabaseZORV(), p);
    }
    // If the new group has no such ID, the lookup finds nothing to return to.
    if (!current.isNull()) perms_->locate(QStringLiteral("ID_KTODGK"), {current});
}

void TfmWykazyFB::storePermission(const QString& value) {
    if (!perms_->active() || perms_->isEmpty()) return;
    // The row is addressed by its ID and written by a separate call, not through perms_, so the
    // list has to be read again to show the change.
    const int id = static_cast<int>(perms_->value(QStringLiteral("ID_KTODGK")).toInt());
    StorePermissionValue(md_.central().IBDatabaseZORV(), id, value);
    ReadPermissions();
}

// Called for a click in the value column: "true" and "false" swap at once, and any other value
// opens its drop-down if it has descriptions.
void TfmWykazyFB::TogglePermission() {
    if (!perms_->active() || perms_->isEmpty()) return;
    const QString v = perms_->value(QStringLiteral("PARAMETRY")).toString().trimmed();
    if (v == u"true")
        storePermission(QStringLiteral("false"));
    else if (v == u"false")
        storePermission(QStringLiteral("true"));
    else if (const int row = perms_->recNo();
             row >= 0 && row < int(permChoices_.size()) && !permChoices_[row].descriptions.isEmpty())
        permGrid_->view()->edit(permGrid_->model()->index(row, 2));
}

QString TfmWykazyFB::PermissionShown(int row) const {
    return row >= 0 && row < int(permChoices_.size()) ? permChoices_[row].shown : QString();
}

void TfmWykazyFB::ChangePermission() {
    if (!perms_->active() || perms_->isEmpty()) return;
    // The raw stored value is offered for editing, not its description, and the typed text is
    // stored as it is. Cancelling returns no value and changes nothing.
    const auto v =
        core::interaction().inputBox(QStringLiteral("Zmień parametr"), QStringLiteral("Zmień parametr"),
                                     perms_->value(QStringLiteral("PARAMETRY")).toString());
    if (v) storePermission(*v);
}

void TfmWykazyFB::ChoosePermissionValue(const QString& description) {
    if (!perms_->active() || perms_->isEmpty()) return;
    // The drop-down delivers a description, and the same description may belong to several
    // permissions, so it is translated back to a value together with the permission number.
    const int permission = static_cast<int>(perms_->value(QStringLiteral("POWLIB_KTODGK")).toInt());
    storePermission(PermissionValueOf(md_.central().IBDatabaseZORV(), permission, description));
}

void TfmWykazyFB::closeEvent(QCloseEvent* e) {
    // The flag lets the clean-up run once, even if a further close event arrives.
    if (!closed_) {
        data::DataSet& ds = list();
        // A row that cannot be posted keeps the window open, so the user's input is not lost.
        if (ds.active() && ds.state() != data::DataSet::State::Browse && !md_.PostRow(ds)) {
            e->ignore();
            return;
        }
        closed_ = true;
        ds.close();
        permList_->close();
        core::Globals& g = core::g();
        // Cleared so that the next window does not start with the table, mode or caption of this
        // one.
        g.InfoMessage.clear();
        g.FormCommand.clear();
        g.DictionaryTable.clear();
        // After this pokaz builds a new window, even if this one has not been deleted yet.
        theTfmWykazyFB().forget(this);
    }
    QWidget::closeEvent(e);
}

// Serves two kinds of sender: the fields of the rate panel and the grid view. Returning true
// consumes the key, and whatever is not handled goes on to QWidget.
bool TfmWykazyFB::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && o != grid_->view()) {
        // The rate panel: Enter walks its fields down to "Zapisz", Escape
        // in the symbol hides it.
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The two arrays run in parallel: Enter in fields[i] moves to next[i], so symbol_ leads to
        // rateDate_ and ilosc_ to the "Zapisz" button.
        const QWidget* fields[] = {symbol_, rateDate_, kurs_, kursSr_, kursUe_, tabela_, ilosc_};
        QWidget* next[] = {rateDate_, kurs_, kursSr_, kursUe_, tabela_, ilosc_, btnZapisz_};
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < int(std::size(fields)); ++i)
                if (o == fields[i]) {
                    next[i]->setFocus();
                    return true;
                }
        }
        if (key == Qt::Key_Escape && o == symbol_) {
            // Only the panel is hidden; the row keeps its state and is posted or dropped later.
            ratePanel_->hide();
            return true;
        }
    }
    // Going back to the grid puts the panel away, which is why AddNew and EditRate move the focus
    // to symbol_ after showing it.
    if (o == grid_->view() && e->type() == QEvent::FocusIn) ratePanel_->hide();
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (table_ == u"KURSY") EditRate();
            // Enter is consumed for every table, though only KURSY has a panel to open.
            return true;
        }
        if (key == Qt::Key_Insert) {
            AddNew();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace masterdata
