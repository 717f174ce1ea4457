/*
 * Builds a window of tabs that exports contractors, takes in documents and orders from other
 * programs and lists the use of credit limits. The constructor loads rules and parameters, builds
 * the tabs and then fills them in FormShow, so the widgets must exist before the values. A start
 * button gathers its settings, calls an exchange function and, for most tabs, follows it through
 * callbacks that write to labels and the gauge. The three log grids share one data set, so a list
 * loaded for one tab replaces the others' too. FormClose copies the folder fields back to the
 * parameters and stores them.
 */
#include "takeover/windows/fEksportDos.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/writer/dZapis.h"
#include "export/windows/fNowyXLS.h"
#include "export/windows/fUstalDir.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridNewRows.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fQryWydruk.h"
#include "takeover/exchange/DosPurchases.h"
#include "takeover/exchange/DosSales.h"
#include "takeover/exchange/TradeDocuments.h"
#include "ui/FDoWyboru.h"
#include "ui/fGetDaty.h"
#include "ui/fInfoBaza.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace takeover {

namespace {

using exchange::Tab;

// A function-local static is created on first use, so Pokaz, Instance, the destructor and
// closeEvent all work with the same holder of the one window.
core::SingleWindow<TfmEksportDos>& theTfmEksportDos() {
    static core::SingleWindow<TfmEksportDos> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

// Given to the purchase and sales take-ins as a callback, so that they can ask which registers to
// read in the middle of their work. The ticks travel in and out through the second argument.
bool pickRegisters(const QStringList& items, QStringList& ticked) {
    return ui::PickManyFromList(items, ticked, QString());
}

QLabel* label(QWidget* parent, const QString& text, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

void TfmEksportDos::Pokaz() {
    theTfmEksportDos().show([] { return new TfmEksportDos; });
}

TfmEksportDos* TfmEksportDos::Instance() {
    return theTfmEksportDos().instance();
}

// The rules and parameters are read once per window, so a change made elsewhere while it is open
// is not seen here. FormShow is called from here after build, because it writes straight into the
// widgets that build creates.
TfmEksportDos::TfmEksportDos(QWidget* parent)
    : QWidget(parent), rules_(exchange::TabRules::current()), params_(exchange::LoadParameters()),
      folderList_(std::make_unique<exchange::DosFolderList>(core::dmBazaFB().IBDatabaseZORV())),
      log_(std::make_unique<exchange::InactiveLogList>(core::dmBazaFB().IBDatabaseZORV())),
      limits_(std::make_unique<exchange::LimitLists>(core::dmBazaFB())) {
    setObjectName(QStringLiteral("fmEksportDos"));
    setWindowTitle(QStringLiteral("Wymiana danych"));
    build();
    FormShow();
}

TfmEksportDos::~TfmEksportDos() {
    theTfmEksportDos().forget(this);
}

// Every tab is built, even one that the rules hide later, because FormShow and the log methods use
// widgets of several tabs without a null check.
void TfmEksportDos::build() {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->hide();
    info_ = label(this, QString(), "lbInfo");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn2");
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    top->addWidget(gauge_, 1);
    top->addWidget(info_, 1);
    top->addStretch(1);
    top->addWidget(exit);
    root->addLayout(top);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    for (const exchange::TabInfo& info : exchange::Tabs()) {
        QWidget* page = nullptr;
        // Each kind that Tabs() lists needs a case here, since page is used right after the
        // switch.
        switch (info.tab) {
        case Tab::Contractors:
            page = buildContractorTab();
            break;
        case Tab::DosPurchases:
            page = buildPurchaseTab();
            break;
        case Tab::DosSales:
            page = buildSalesTab();
            break;
        case Tab::TradeInvoices:
        case Tab::Corrections:
            page = buildTradeTab(info.tab);
            break;
        case Tab::WarehouseCorrections:
            page = buildWarehouseTab();
            break;
        case Tab::Orders:
            page = buildOrdersTab();
            break;
        }
        // Object names count from one while the tab values count from zero: the tab with value 0
        // becomes TabSheet1. FormShow uses the plain value as the page index, so Tabs() must list
        // the tabs in the order of their values.
        page->setObjectName(QStringLiteral("TabSheet") + QString::number(static_cast<int>(info.tab) + 1));
        pages_->addTab(page, info.caption);
    }
    root->addWidget(pages_, 1);
}

QWidget* TfmEksportDos::buildContractorTab() {
    auto* page = new QWidget(pages_);
    auto* lay = new QVBoxLayout(page);
    target_ = widgets::radioBox(
        page, QStringLiteral("Gdzie eksportować"), "RgGdzie",
        {QStringLiteral("Merkat soft"), QStringLiteral("ZORV DOS"), QStringLiteral("Benef do DOS")}, 0,
        Qt::Horizontal);
    lay->addWidget(widgets::boxOf(target_));
    // idClicked comes from the user's click, not from checking a button in code. That is why
    // FormShow calls targetChanged itself when it sets the first target.
    connect(target_, &QButtonGroup::idClicked, this, [this](int id) { targetChanged(id); });

    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("Nazwa pliku"), page);
    fileName_ = widgets::lineEdit(page, QStringLiteral("MKKTH"), "edPlik");
    fileLabel->setBuddy(fileName_);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(fileName_, 1);
    lay->addLayout(fileRow);

    auto* folderRow = new QHBoxLayout;
    auto* folderLabel = new QLabel(QStringLiteral("Do jakiego katalogu eksportować"), page);
    exportFolder_ = widgets::lineEdit(page, QString(), "edKatKartod");
    folderLabel->setBuddy(exportFolder_);
    exportFolder_->installEventFilter(this);
    auto* pick = widgets::button(page, QStringLiteral("F2"), "btnKatKartod");
    connect(pick, &QPushButton::clicked, this, [this] { chooseFolder(exportFolder_, true); });
    // Text typed by hand is stored when the field loses focus or Enter is pressed, under the
    // target checked at that moment. setText does not raise this signal, so filling the field in
    // FormShow or targetChanged writes nothing back.
    connect(exportFolder_, &QLineEdit::editingFinished, this, [this] {
        exchange::StoreExportFolder(static_cast<exchange::ExportTarget>(widgets::checkedIndex(target_)),
                                    exportFolder_->text());
    });
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(exportFolder_, 1);
    folderRow->addWidget(pick);
    lay->addLayout(folderRow);

    exportChoice_ = widgets::radioBox(page, QStringLiteral("Jaki wybór"), "RGJakiWybor",
                                      {QStringLiteral("Eksportować  kontrahentów zmodyfikowanych od dnia"),
                                       QStringLiteral("Zakres kodów"), QStringLiteral("Dowolny warunek")},
                                      0);
    lay->addWidget(widgets::boxOf(exportChoice_));
    auto* choiceRow = new QHBoxLayout;
    exportSince_ = widgets::dateEdit(page, "edData");
    exportFrom_ = widgets::lineEdit(page, QStringLiteral("0"), "edOdKodu");
    exportTo_ = widgets::lineEdit(page, QStringLiteral("9999999"), "edDoKodu");
    auto* fromLabel = new QLabel(QStringLiteral("Od"), page);
    fromLabel->setBuddy(exportFrom_);
    auto* toLabel = new QLabel(QStringLiteral("Do"), page);
    toLabel->setBuddy(exportTo_);
    choiceRow->addWidget(exportSince_);
    choiceRow->addWidget(fromLabel);
    choiceRow->addWidget(exportFrom_);
    choiceRow->addWidget(toLabel);
    choiceRow->addWidget(exportTo_);
    lay->addLayout(choiceRow);
    exportCondition_ = widgets::lineEdit(page, QString(), "edWarunek");
    lay->addWidget(exportCondition_);
    exportFormat_ = widgets::radioBox(page, QStringLiteral("Do jakiego formatu"), "Rg1",
                                      {QStringLiteral("CSV"), QStringLiteral("DBF")}, 1, Qt::Horizontal);
    lay->addWidget(widgets::boxOf(exportFormat_));

    columnsPanel_ = new QWidget(page);
    auto* colLay = new QVBoxLayout(columnsPanel_);
    colLay->setContentsMargins(0, 0, 0, 0);
    columns_ = new QListWidget(columnsPanel_);
    columns_->setObjectName(QStringLiteral("CLBListaPol"));
    // Three columns wide: the names run down and wrap into the next column.
    columns_->setFlow(QListView::TopToBottom);
    columns_->setWrapping(true);
    columns_->setResizeMode(QListView::Adjust);
    colLay->addWidget(columns_, 1);
    auto* remember = widgets::button(columnsPanel_, QStringLiteral("Zapamiętaj zaznaczone"), "BitBtn7");
    auto* all = widgets::button(columnsPanel_, QStringLiteral("Zaznacz wszystkie"), "BitBtn31");
    connect(remember, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    connect(all, &QPushButton::clicked, this, [this] { BitBtn31Click(); });
    colLay->addLayout(widgets::buttonRow({remember, all}));
    lay->addWidget(columnsPanel_, 1);

    auto* start = widgets::button(page, QStringLiteral("Start eksportu danych"), "BitBtn1");
    connect(start, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    lay->addWidget(start, 0, Qt::AlignLeft);
    exportInfo_ = label(page, QStringLiteral("........."), "LabelInfo");
    lay->addWidget(exportInfo_);
    return page;
}

// The button number is cast without a check, so the order of the radio buttons in "Gdzie
// eksportować" must follow the values of ExportTarget.
exchange::ExportTarget TfmEksportDos::currentTarget() const {
    return static_cast<exchange::ExportTarget>(widgets::checkedIndex(target_));
}

// Rebuilds the list for the current target, which drops ticks that were not remembered with
// BitBtn7. The target must therefore be checked in the radio box before this runs.
void TfmEksportDos::FillFieldList() {
    columns_->clear();
    const exchange::ExportTarget target = currentTarget();
    QString remembered;
    // A database error is shown and the list is still filled, with the ticks worked out from an
    // empty remembered text. Other exceptions go on to the caller.
    try {
        remembered = exchange::ReadRememberedColumns(core::dmBazaFB(), target);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    for (const QString& name : exchange::ExportColumns(rules_.siblingExchange)) {
        auto* item = new QListWidgetItem(name, columns_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(exchange::RememberedColumnTicked(remembered, name) ? Qt::Checked : Qt::Unchecked);
    }
}

namespace {
// Names come out in list order, whatever the order in which the user ticked them.
QStringList tickedColumns(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text();
    return out;
}
} // namespace

void TfmEksportDos::BitBtn7Click() {
    exchange::StoreRememberedColumns(core::dmZapis(), currentTarget(), tickedColumns(columns_));
}

// Changes the ticks in the window alone; they are stored when BitBtn7 is pressed.
void TfmEksportDos::BitBtn31Click() {
    for (int i = 0; i < columns_->count(); ++i)
        columns_->item(i)->setCheckState(Qt::Checked);
}

// Collects the whole tab into one ContractorExport and runs it. The values of all three choices
// are filled in, and e.choice tells which of them is meant, so a field that is not in use needs no
// clearing.
void TfmEksportDos::BitBtn1Click() {
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć eksport "))) return;
    if (fileName_->text().trimmed().isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wpisano nazwy pliku"));
        return;
    }
    exchange::ContractorExport e;
    e.target = currentTarget();
    // Choice and format are cast from button numbers like the target, so the order of their
    // captions must match the enums.
    e.choice = static_cast<exchange::ExportChoice>(widgets::checkedIndex(exportChoice_));
    e.format = static_cast<exchange::ExportFormat>(widgets::checkedIndex(exportFormat_));
    e.since = exportSince_->date();
    // A text that is not a whole number becomes 0 here. The initial fields give the range 0 to
    // 9999999; an emptied upper field would give 0 to 0.
    e.fromCode = exportFrom_->text().trimmed().toLongLong();
    e.toCode = exportTo_->text().trimmed().toLongLong();
    e.condition = exportCondition_->text();
    e.fileName = fileName_->text();
    e.folder = exportFolder_->text();
    e.columns = tickedColumns(columns_);
    e.siblingExchange = rules_.siblingExchange;
    e.dosLetters = exchange::DosLetters();
    exchange::ExportEvents events;
    // The export runs in the window's own thread, so the label is repainted by processing events
    // here. User input is left out, otherwise a second click on the start button could begin
    // another export inside this one.
    events.progress = [this](const QString& text) {
        exportInfo_->setText(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    events.askDosImport = [] {
        return core::interaction().confirm(QStringLiteral("Doczytać kontrahentów do programu ZORV DOS"));
    };
    exchange::ExportResult r;
    {
        // The block ends the wait cursor before the result message is shown.
        core::WaitCursor wait;
        r = exchange::RunContractorExport(core::dmBazaFB(), e, events);
    }
    // After a CSV export the progress text is removed; after a DBF export the last text stays on
    // the tab.
    if (e.format == exchange::ExportFormat::Csv) exportInfo_->clear();
    if (!r.message.isEmpty()) core::interaction().message(r.message);
}

// Makes the panel with the log of inactive contractors for one of three tabs and stores its grid
// and panel in that tab's members. A tab other than purchases or trade invoices falls to the sales
// members, so a fourth log would need its own branch in the suffix and at the end.
QWidget* TfmEksportDos::buildLogPanel(Tab tab, const QString& source) {
    auto* panel = new QWidget(pages_);
    const QString suffix = tab == Tab::DosPurchases ? QStringLiteral("Rejzak")
                           : tab == Tab::DosSales   ? QStringLiteral("Zefa")
                                                    : QStringLiteral("Mksoft");
    panel->setObjectName(QStringLiteral("PanelLog") + suffix);
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Faktury doczytane dla kontrahentów nieaktywnych"), panel);
    caption->setStyleSheet(QStringLiteral("color: red"));
    lay->addWidget(caption);
    auto* grid = new widgets::DBGrid(panel);
    grid->setObjectName(QStringLiteral("DBGridLog") + suffix);
    // All three grids get the same data set, so they show the same rows at any time.
    grid->setDataSet(&log_->dataSet());
    grid->setReadOnly(true);
    lay->addWidget(grid, 1);
    // These two object names repeat on each log panel, so a search by name has to start from the
    // panel, not from the window.
    auto* show = widgets::button(panel, QStringLiteral("Pokaż"), "btnPokaz");
    auto* xls = widgets::button(panel, QStringLiteral("XLS"), "btnXls");
    // The source is captured by value, because the reference parameter is gone by the time the
    // button is clicked.
    connect(show, &QPushButton::clicked, this, [this, source] { ShowInactiveContractorLog(source); });
    connect(xls, &QPushButton::clicked, this, [this, source] { ExportLog(source); });
    lay->addLayout(widgets::buttonRow({show, xls}));
    if (tab == Tab::DosPurchases) {
        purchaseLog_ = grid;
        purchaseLogPanel_ = panel;
    } else if (tab == Tab::TradeInvoices) {
        tradeLog_ = grid;
        tradeLogPanel_ = panel;
    } else {
        salesLog_ = grid;
        salesLogPanel_ = panel;
    }
    return panel;
}

QWidget* TfmEksportDos::buildPurchaseTab() {
    auto* page = new QWidget(pages_);
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(
        new QLabel(QStringLiteral("Doczytywane są rejestry ,które w wykazie rejestrów mają zaznaczone:\n"
                                  "\"Doczytać z programu ZORV DOS\""),
                   page));
    auto* folderRow = new QHBoxLayout;
    auto* folderLabel = new QLabel(QStringLiteral("Z jakiego katalogu importować"), page);
    purchaseFolder_ = widgets::lineEdit(page, QString(), "edKatRejzaki");
    folderLabel->setBuddy(purchaseFolder_);
    purchaseFolder_->installEventFilter(this);
    auto* pick = widgets::button(page, QStringLiteral("F2"), "btnKatRejzaki");
    connect(pick, &QPushButton::clicked, this, [this] { chooseFolder(purchaseFolder_, false); });
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(purchaseFolder_, 1);
    folderRow->addWidget(pick);
    lay->addLayout(folderRow);
    auto* start = widgets::button(page, QStringLiteral("Start doczytywania"), "BitBtn5");
    connect(start, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    lay->addWidget(start, 0, Qt::AlignLeft);
    // The callbacks of progress() write to these three labels for other tabs' runs as well, so
    // this tab must be built before any of those runs starts.
    fileInfo_ = label(page, QString(), "LabelInfo2");
    rowInfo_ = label(page, QString(), "LabelInfo3");
    done_ = label(page, QString(), "lbDoczytano");
    lay->addWidget(fileInfo_);
    lay->addWidget(rowInfo_);
    lay->addWidget(done_);
    lay->addWidget(buildLogPanel(Tab::DosPurchases, exchange::kPurchaseLog), 1);
    return page;
}

QWidget* TfmEksportDos::buildSalesTab() {
    auto* page = new QWidget(pages_);
    auto* lay = new QVBoxLayout(page);
    // The grid gets its data set in FormShow, after the folder list has been opened.
    folders_ = new widgets::DBGrid(page);
    folders_->setObjectName(QStringLiteral("XDBGrid1"));
    auto* listLabel = new QLabel(QStringLiteral("Katalogi danych programu ZORV DOS"), page);
    listLabel->setBuddy(folders_->view());
    lay->addWidget(listLabel);
    lay->addWidget(folders_, 1);
    auto* start = widgets::button(page, QStringLiteral("Start doczytywania faktur z ZEFA do windykacji SQL"),
                                  "BitBtn8");
    connect(start, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
    lay->addWidget(start, 0, Qt::AlignLeft);
    salesInfo_ = label(page, QString(), "LabelInfo2Zefa");
    lay->addWidget(salesInfo_);
    lay->addWidget(buildLogPanel(Tab::DosSales, exchange::kSalesLog), 1);
    return page;
}

// Serves two tabs that differ in the button's name, the method it starts and the log: invoices
// have a log panel, while corrections fill the space with a stretch.
QWidget* TfmEksportDos::buildTradeTab(Tab tab) {
    auto* page = new QWidget(pages_);
    auto* lay = new QVBoxLayout(page);
    const bool invoices = tab == Tab::TradeInvoices;
    auto* start =
        widgets::button(page, QStringLiteral("Start doczytywania"), invoices ? "BitBtn3" : "BitBtn4");
    connect(start, &QPushButton::clicked, this,
            [this, invoices] { invoices ? BitBtn3Click() : BitBtn4Click(); });
    lay->addWidget(start, 0, Qt::AlignLeft);
    if (invoices)
        lay->addWidget(buildLogPanel(tab, exchange::kTradeLog), 1);
    else
        lay->addStretch(1);
    return page;
}

QWidget* TfmEksportDos::buildWarehouseTab() {
    auto* page = new QWidget(pages_);
    auto* lay = new QVBoxLayout(page);
    auto* period = new QGroupBox(QStringLiteral("Z jakiego okresu doczytac dane"), page);
    auto* periodRow = new QHBoxLayout(period);
    term1_ = widgets::dateEdit(period, "edTerm1");
    term2_ = widgets::dateEdit(period, "edTerm2");
    periodRow->addWidget(term1_);
    periodRow->addWidget(term2_);
    periodRow->addStretch(1);
    lay->addWidget(period);
    // The fields are numbered from one for the user and from zero in the array: warehouse_[0] is
    // edKatMaga1, with the label "Katalog ZORV DOS 1".
    for (int i = 0; i < 4; ++i) {
        auto* row = new QHBoxLayout;
        const QByteArray name = "edKatMaga" + QByteArray::number(i + 1);
        auto* l = new QLabel(QStringLiteral("Katalog ZORV DOS ") + QString::number(i + 1), page);
        warehouse_[i] = widgets::lineEdit(page, QString(), name.constData());
        l->setBuddy(warehouse_[i]);
        warehouse_[i]->installEventFilter(this);
        auto* pick = widgets::button(page, QStringLiteral("F2"),
                                     QStringLiteral("btnKatMaga") + QString::number(i + 1));
        // A local copy of the pointer lets each button keep its own field; the loop index would be
        // out of scope when the button is clicked.
        QLineEdit* edit = warehouse_[i];
        connect(pick, &QPushButton::clicked, this, [this, edit] { chooseFolder(edit, false); });
        row->addWidget(l);
        row->addWidget(warehouse_[i], 1);
        row->addWidget(pick);
        lay->addLayout(row);
    }
    auto* start = widgets::button(page, QStringLiteral("Start doczytywania"), "BitBtn6");
    connect(start, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    lay->addWidget(start, 0, Qt::AlignLeft);
    lay->addStretch(1);
    return page;
}

QWidget* TfmEksportDos::buildOrdersTab() {
    auto* page = new QWidget(pages_);
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* start = widgets::button(page, QStringLiteral("Start doczytywania"), "BitBtn17");
    connect(start, &QPushButton::clicked, this, [this] { BitBtn17Click(); });
    orderInfo_ = label(page, QString(), "lInfo");
    orderInfo_->setStyleSheet(QStringLiteral("color: green"));
    top->addWidget(start);
    top->addWidget(orderInfo_, 1);
    lay->addLayout(top);

    customers_ =
        widgets::radioBox(page, QStringLiteral("Kontrahenci:"), "RGKontr",
                          {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani  z tabeli..."),
                           QStringLiteral("Zakres kontrahentów")},
                          0, Qt::Horizontal);
    lay->addWidget(widgets::boxOf(customers_));
    connect(customers_, &QButtonGroup::idClicked, this, [this](int id) { customerChoiceChanged(id); });
    auto* range = new QHBoxLayout;
    fromCode_ = widgets::lineEdit(page, QStringLiteral("0"), "odKod");
    toCode_ = widgets::lineEdit(page, QStringLiteral("99999"), "DoKod");
    range->addWidget(fromCode_);
    range->addWidget(toCode_);
    range->addStretch(1);
    lay->addLayout(range);

    auto* condRow = new QHBoxLayout;
    auto* condLabel = new QLabel(QStringLiteral("Warunek"), page);
    condition_ = widgets::lineEdit(page, QString(), "edWarun");
    condLabel->setBuddy(condition_);
    condRow->addWidget(condLabel);
    condRow->addWidget(condition_, 1);
    lay->addLayout(condRow);

    auto* absent =
        widgets::button(page, QStringLiteral("Kontrahenci , których nie ma w kartotece"), "BitBtn19");
    auto* limits = widgets::button(page, QStringLiteral("Wykorzystanie limitów kredytowych"), "BitBtn18");
    connect(absent, &QPushButton::clicked, this, [this] { BitBtn19Click(); });
    connect(limits, &QPushButton::clicked, this, [this] { BitBtn18Click(); });
    lay->addLayout(widgets::buttonRow({absent, limits}));

    limitGrid_ = new widgets::DBGrid(page);
    limitGrid_->setObjectName(QStringLiteral("DBGrid4"));
    limitGrid_->setDataSet(&limits_->dataSet());
    limitGrid_->setReadOnly(true);
    // A click on a column title sorts the limit list. The column number is that of the grid, which
    // matches the field number because showLimitList adds the columns in field order.
    connect(limitGrid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        widgets::ToggleSortByColumn(limits_->dataSet(), column, false, *limitGrid_);
    });
    lay->addWidget(limitGrid_, 1);
    auto* xls = widgets::button(page, QStringLiteral("XLS"), "BitBtn20");
    auto* print = widgets::button(page, QStringLiteral("wy&Druk"), "BitBtn21");
    connect(xls, &QPushButton::clicked, this, [this] { BitBtn20Click(); });
    connect(print, &QPushButton::clicked, this, [this] { BitBtn21Click(); });
    lay->addLayout(widgets::buttonRow({xls, print}));
    // No click has happened yet, so this brings the two code fields into line with the first radio
    // button.
    customerChoiceChanged(0);
    return page;
}

// The code fields are hidden, not cleared, so a range typed earlier is back when the user returns
// to that choice.
void TfmEksportDos::customerChoiceChanged(int id) {
    const bool range = id == static_cast<int>(exchange::CustomerChoice::Kind::Range);
    fromCode_->setVisible(range);
    toCode_->setVisible(range);
}

// Fills the built widgets from the parameters, the rules and the active month. The order matters
// in places: the tabs are hidden before the first one is chosen, and the target is checked before
// the column list is read for it.
void TfmEksportDos::FormShow() {
    term1_->setDate(core::PeriodFirstDate(core::g().ActiveMonth));
    term2_->setDate(core::PeriodLastDate(core::g().ActiveMonth));
    for (int i = 0; i < 4; ++i)
        warehouse_[i]->setText(params_.warehouseFolders.value(i));
    condition_->setText(params_.limitCondition);
    exportFolder_->setText(exchange::ExportFolder(exchange::ExportTarget::MerkatSoft));
    purchaseFolder_->setText(params_.purchaseFolder);
    for (const exchange::TabInfo& info : exchange::Tabs())
        pages_->setTabVisible(static_cast<int>(info.tab), exchange::TabShown(info.tab, rules_));
    // Opens on the first tab that the rules leave visible; if they hide all of them, the current
    // page is left as it is.
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->isTabVisible(i)) {
            pages_->setCurrentIndex(i);
            break;
        }
    // A database error while opening the folder list is shown and the rest of the window is still
    // set up, so the other tabs stay usable.
    try {
        folderList_->open();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    folders_->setDataSet(&folderList_->rows());
    folders_->setColumns({{QStringLiteral("OPIS"), QStringLiteral("Opis")},
                          {QStringLiteral("SCIEZKA"), QStringLiteral("Sciezka")}});
    folders_->setReadOnly(false);
    // Edited rows are written through the folder list's own post, not by the grid. The data set
    // has to be attached first, as above.
    folders_->model()->setRowPoster([this](data::DataSet& ds) { return folderList_->post(ds); });
    widgets::TakeNewRows(*folders_);
    // Lets eventFilter catch Delete on the grid and remove the current folder.
    folders_->view()->installEventFilter(this);

    widgets::boxOf(target_)->setVisible(exchange::ExportTargetChoiceShown(rules_));
    const exchange::ExportTarget target = exchange::InitialExportTarget(rules_);
    widgets::setCheckedIndex(target_, static_cast<int>(target));
    exportSince_->setDate(core::PeriodFirstDate(core::g().ActiveMonth));
    // The file name and folder already hold the values for MerkatSoft, from buildContractorTab and
    // from above, so that target needs just its column list. Any other target replaces both fields
    // through targetChanged.
    if (target != exchange::ExportTarget::MerkatSoft)
        targetChanged(static_cast<int>(target));
    else
        FillFieldList();
    salesLogPanel_->setVisible(exchange::SalesLogShown(rules_));
}

// Puts the target's own file name and folder into the fields, over whatever was typed there.
// Beneficiaries are exported without a choice of columns, so their list is hidden and not read.
void TfmEksportDos::targetChanged(int target) {
    const auto t = static_cast<exchange::ExportTarget>(target);
    fileName_->setText(exchange::ExportFileName(t, rules_));
    exportFolder_->setText(exchange::ExportFolder(t));
    const bool list = t != exchange::ExportTarget::Beneficiaries;
    columnsPanel_->setVisible(list);
    if (list) FillFieldList();
}

// Shared by all folder fields. The export folder is stored at once, under the checked target,
// because setText raises no editingFinished; an unchanged folder is not written again. The
// purchase and warehouse folders wait for FormClose.
void TfmEksportDos::chooseFolder(QLineEdit* edit, bool exportFolder) {
    const QString before = edit->text();
    const QString chosen = ui::ChooseFolder(before);
    edit->setText(chosen);
    if (exportFolder && chosen != before)
        exchange::StoreExportFolder(static_cast<exchange::ExportTarget>(widgets::checkedIndex(target_)),
                                    chosen);
}

// Makes the callbacks that the take-ins report to. They capture the window, so they must not
// outlive it. The file text goes to both the purchase and the sales label, which lets the same set
// serve either tab; the one out of view is not noticed.
exchange::TakeInProgress TfmEksportDos::progress() {
    exchange::TakeInProgress p;
    p.file = [this](const QString& text) {
        fileInfo_->setText(text);
        salesInfo_->setText(text);
    };
    p.row = [this](const QString& text, int done, int total) {
        rowInfo_->setText(text);
        // The gauge is hidden between runs and appears with the first row reported, so a run that
        // stops before any row shows no bar.
        gauge_->show();
        gauge_->setMaximum(total);
        gauge_->setValue(done);
    };
    p.done = [this](const QString& text) {
        done_->setText(text);
        gauge_->hide();
    };
    return p;
}

// Runs the purchase take-in with the folder as it stands in the field, even if it is not stored
// yet. The clearing below also follows a database error, so no progress text stays behind. The
// text in done_ is left as the result of the run.
void TfmEksportDos::BitBtn5Click() {
    try {
        exchange::RunPurchaseTakeIn(core::dmBazaFB(), core::dmZapis(), purchaseFolder_->text(), pickRegisters,
                                    progress());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    gauge_->hide();
    fileInfo_->clear();
    rowInfo_->clear();
    ShowInactiveContractorLog(exchange::kPurchaseLog);
}

// Works like the purchase take-in but passes no folder. The log is loaded again at the end, also
// after a database error, so rows logged before it can be seen.
void TfmEksportDos::BitBtn8Click() {
    try {
        exchange::RunSalesTakeIn(core::dmBazaFB(), core::dmZapis(), pickRegisters, progress());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    gauge_->hide();
    salesInfo_->clear();
    rowInfo_->clear();
    ShowInactiveContractorLog(exchange::kSalesLog);
}

// Loads the log of one source into the shared data set and attaches it to all three grids again,
// so the tabs out of view change as well. ExportLog checks the source for this reason.
void TfmEksportDos::ShowInactiveContractorLog(const QString& source) {
    log_->show(source);
    for (widgets::DBGrid* g : {purchaseLog_, salesLog_, tradeLog_})
        g->setDataSet(&log_->dataSet());
}

void TfmEksportDos::ExportLog(const QString& source) {
    // The data set may be closed or hold another tab's log. For example, after a sales take-in the
    // XLS button of the purchase tab must first load the purchase log, or it would export the
    // sales rows.
    if (!log_->dataSet().active() || log_->source() != source) ShowInactiveContractorLog(source);
    // The file name is handed over in a global and cleared afterwards, so that a later export does
    // not take it over.
    core::g().ExportFileName = QStringLiteral("LOG_NAKT.xls");
    ui::TfmNowyXLS::Pokaz(log_->dataSet());
    core::g().ExportFileName.clear();
}

widgets::DBGrid* TfmEksportDos::logGrid(Tab tab) const {
    if (tab == Tab::TradeInvoices) return tradeLog_;
    return tab == Tab::DosPurchases ? purchaseLog_ : salesLog_;
}

QWidget* TfmEksportDos::logPanel(Tab tab) const {
    if (tab == Tab::TradeInvoices) return tradeLogPanel_;
    return tab == Tab::DosPurchases ? purchaseLogPanel_ : salesLogPanel_;
}

namespace {

// A failure of the database that the logic did not tell is told here.
template <typename F> void told(F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

} // namespace

// The file comes from the stored parameters, as this tab has no field for it. The gauge is hidden
// again here because a failed run may not reach the done callback, which normally hides it.
void TfmEksportDos::BitBtn3Click() {
    told([this] {
        exchange::ImportTradeInvoices(core::dmBazaFB(), core::dmZapis(), params_.invoiceFile, progress());
    });
    gauge_->hide();
    rowInfo_->clear();
    ShowInactiveContractorLog(exchange::kTradeLog);
}

// Corrections keep no log of inactive contractors, so nothing is loaded at the end.
void TfmEksportDos::BitBtn4Click() {
    told([this] { exchange::ImportTradeCorrections(core::dmZapis(), params_.correctionFile, progress()); });
    gauge_->hide();
    rowInfo_->clear();
}

void TfmEksportDos::BitBtn6Click() {
    QStringList folders;
    for (QLineEdit* e : warehouse_)
        folders << e->text();
    exchange::TakeInProgress p = progress();
    // The standard callback writes to labels on the purchase and sales tabs, which cannot be seen
    // from here. The file text is therefore sent to the label at the top of the window, which all
    // tabs share.
    p.file = [this](const QString& text) { info_->setText(text); };
    told([&] {
        exchange::ImportWarehouseCorrections(core::dmZapis(), folders, term1_->date(), term2_->date(), p);
    });
    gauge_->hide();
    info_->clear();
}

// Progress is shown as text on this tab alone: the numbers of the row callback are dropped and the
// gauge stays hidden.
void TfmEksportDos::BitBtn17Click() {
    exchange::TakeInProgress p;
    p.row = [this](const QString& text, int, int) { orderInfo_->setText(text); };
    told([&] { exchange::ImportOrders(core::dmZapis(), params_.orderFile, p); });
    orderInfo_->clear();
}

// Shows the result of either list. After a failed query the data set may be inactive; its fields
// are then neither formatted nor turned into columns.
void TfmEksportDos::showLimitList() {
    data::DataSet& ds = limits_->dataSet();
    limitGrid_->setDataSet(&ds);
    if (!ds.active()) return;
    core::FormatFields(ds);
    // Columns of their own, so that a sort by a title keeps its direction
    // when the list is read again.
    QList<widgets::GridColumn> columns;
    for (int i = 0; i < ds.fieldCount(); ++i)
        columns << widgets::GridColumn(ds.field(i).name);
    limitGrid_->setColumns(columns);
}

void TfmEksportDos::BitBtn19Click() {
    told([this] { limits_->showAbsent(); });
    showLimitList();
}

// Gathers the condition, the customers and the day, then computes the list. The condition is
// stored first, so it is kept even if the user cancels one of the questions that follow.
// Cancelling leaves the list in the grid as it was.
void TfmEksportDos::BitBtn18Click() {
    params_.limitCondition = condition_->text();
    exchange::StoreLimitCondition(params_.limitCondition);
    exchange::CustomerChoice choice;
    choice.kind = static_cast<exchange::CustomerChoice::Kind>(widgets::checkedIndex(customers_));
    if (choice.kind == exchange::CustomerChoice::Kind::Chosen) {
        ui::TfmWybKontrZListy chooser(this);
        if (core::interaction().execModal(chooser) != QDialog::Accepted) return;
        // The chooser leaves its result in ChosenValues as texts. Those that are not whole numbers
        // are skipped: " 125 " gives 125, while "A12" adds nothing.
        for (const QString& code : core::dmBazaFB().ChosenValues) {
            bool ok = false;
            const int n = code.trimmed().toInt(&ok);
            if (ok) choice.codes << n;
        }
    } else if (choice.kind == exchange::CustomerChoice::Kind::Range) {
        // As in the export, a text that is not a number counts as 0. The initial fields give 0 to
        // 99999.
        choice.from = fromCode_->text().trimmed().toInt();
        choice.to = toCode_->text().trimmed().toInt();
    }
    core::Globals& g = core::g();
    // AskDate works through globals: the question and the proposed day go in, and the answer comes
    // back in RangeDateFrom. It is copied to day at once, so later code that uses the same global
    // cannot change it.
    g.InfoMessage = QStringLiteral("Na jaki dzień obliczyć saldo ? ");
    g.RangeDateFrom = QDate::currentDate();
    if (!ui::AskDate()) return;
    const QDate day = g.RangeDateFrom;
    {
        // The block closes the waiting window before the list is shown. A database error is told
        // inside it, while that window still exists.
        ui::TfmInfoBaza wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        told([&] { limits_->showLimits(day, choice, params_.limitCondition); });
    }
    showLimitList();
}

void TfmEksportDos::BitBtn20Click() {
    // Until one of the two lists has been read there is nothing to export. The title passed in
    // InfoMessage belongs to the list read last.
    if (!limits_->dataSet().active()) return;
    core::g().InfoMessage = limits_->title();
    core::g().ExportFileName = QStringLiteral("WYKO_LIM.xls");
    ui::TfmNowyXLS::Pokaz(limits_->dataSet());
    core::g().ExportFileName.clear();
}

void TfmEksportDos::BitBtn21Click() {
    if (!limits_->dataSet().active()) return;
    core::g().InfoMessage = limits_->title();
    // Printing takes the grid, not the data set, so showLimitList must have given it its columns
    // first.
    printing::TfmQryWydruk::pokaz(*limitGrid_);
}

// Gives F2 in a folder field the effect of the button beside it, and Delete in the folder grid the
// removal of the current row. Returning true stops the key there, so the field or grid does not
// handle it as well.
bool TfmEksportDos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F2 && watched == exportFolder_) {
            chooseFolder(exportFolder_, true);
            return true;
        }
        if (key == Qt::Key_F2 && watched == purchaseFolder_) {
            chooseFolder(purchaseFolder_, false);
            return true;
        }
        for (QLineEdit* e : warehouse_)
            if (key == Qt::Key_F2 && watched == e) {
                chooseFolder(e, false);
                return true;
            }
        if (key == Qt::Key_Delete && watched == folders_->view()) {
            folderList_->removeCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfmEksportDos::FormClose() {
    // A window can receive more than one close event; the flag makes the second one store nothing.
    if (closed_) return;
    closed_ = true;
    params_.purchaseFolder = purchaseFolder_->text();
    for (int i = 0; i < 4; ++i)
        params_.warehouseFolders[i] = warehouse_[i]->text();
    // A new row that was offered in the folder grid but not filled in is dropped here, so that it
    // is not left behind as an empty folder.
    widgets::DropUntouchedNewRow(*folders_);
    // The limit condition in params_ is the one last used by BitBtn18; text typed later without
    // running the list is not kept.
    exchange::StoreParameters(params_);
}

// The parameters are stored while the widgets still exist. The holder forgets the window here and
// again in the destructor, so forget has to accept a window it has already dropped.
void TfmEksportDos::closeEvent(QCloseEvent* event) {
    FormClose();
    theTfmEksportDos().forget(this);
    QWidget::closeEvent(event);
}

} // namespace takeover
