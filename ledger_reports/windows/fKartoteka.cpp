#include "ledger_reports/windows/fKartoteka.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/writer/dFBDane.h"
#include "export/windows/fNowyXLS.h"
#include "ledger_reports/browsers/BrowserPrintouts.h"
#include "ledger_reports/history/HistoryPrintouts.h"
#include "ledger_reports/windows/ShownErrors.h"
#include "ledger_reports/windows/fTabSQL.h"
#include "ledger_reports/windows/fWybDSQL.h"
#include "platform/data/DataSet.h"
#include "platform/report/PrintPort.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ledger_reports {

namespace {

core::SingleWindow<TfmKartoteka>& theTfmKartoteka() {
    static core::SingleWindow<TfmKartoteka> w(core::SingleWindowOptions{true, true, false, {}});
    return w;
}

QButtonGroup* radios(QWidget* parent, QLayout* layout, const QStringList& captions) {
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions.at(i), parent);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return group;
}

// The width of fields while the browser is open.
constexpr int kBrowserFieldWidth = 12;
constexpr int kDefaultFieldWidth = 10;

} // namespace

TfmKartoteka::TfmKartoteka(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmKartoteka"));
    setWindowTitle(QStringLiteral("KARTOTEKA OBROTÓW NA KONTACH"));
    core::g().DefaultFieldDisplayWidth = kBrowserFieldWidth;
    browser_ = std::make_unique<TurnoverBrowser>(core::dmBazaFB().IBDatabaseZORV());

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* balanceBox = new QHBoxLayout;
    RG1 = radios(
        this, balanceBox,
        {QStringLiteral("Wszystkie konta"), QStringLiteral("Bilansowe"), QStringLiteral("Pozbilansowe")});
    connect(RG1, &QButtonGroup::idClicked, this,
            [this](int id) { SetBalance(static_cast<BalanceChoice>(id)); });
    top->addLayout(balanceBox);
    top->addWidget(new QLabel(QStringLiteral("Szukaj"), this));
    edSzukaj = new QLineEdit(this);
    edSzukaj->setObjectName(QStringLiteral("edSzukaj"));
    edSzukaj->installEventFilter(this);
    connect(edSzukaj, &QLineEdit::textChanged, this, [this](const QString& t) { browser_->Search(t); });
    top->addWidget(edSzukaj);
    const auto addButton = [&](const QString& caption, const char* name, auto slot) {
        auto* b = widgets::button(this, caption, name);
        connect(b, &QPushButton::clicked, this, slot);
        top->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("&Filtr"), "btnFiltr", [this] { pnFiltr->setVisible(true); });
    addButton(QStringLiteral("Wydruk"), "btnWydruk", [this] {
        if (edTytul->text().trimmed().isEmpty()) edTytul->setText(TurnoverBrowser::DefaultTitle());
        pnWydruk->show();
    });
    addButton(QStringLiteral("&Sumy kont"), "btnSumy", [this] { ShowSums(); });
    addButton(QStringLiteral("Export do pliku XLS"), "btnXls", [this] {
        if (browser_->list().active()) ui::TfmNowyXLS::Pokaz(browser_->list());
    });
    addButton(QStringLiteral("&Wyjscie"), "btnWyjscie", [this] { close(); });
    v->addLayout(top);

    PageControl1 = new QTabBar(this);
    PageControl1->addTab(QStringLiteral("ANALITYKA"));
    PageControl1->addTab(QStringLiteral("SYNTETYKA"));
    connect(PageControl1, &QTabBar::currentChanged, this,
            [this](int page) { SetPage(static_cast<TurnoverPage>(page)); });
    v->addWidget(PageControl1);

    DBGridA = new widgets::DBGrid(this);
    DBGridA->setObjectName(QStringLiteral("DBGridA"));
    DBGridA->setReadOnly(true);
    DBGridA->setDataSet(&browser_->list());
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->addAction(QStringLiteral("Historia konta"), this, [this] { ShowAccountHistory(); });
    popup->addAction(QStringLiteral("Ukryj aktywną kolumnę"), this, [this] { HideActiveColumn(); });
    popup->setDBGrid(DBGridA);
    connect(DBGridA->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        ShowingErrors([&] { widgets::ToggleSortByColumn(browser_->list(), column, true, *DBGridA); });
    });
    v->addWidget(DBGridA, 1);

    // The filter panel.
    pnFiltr = new QGroupBox(this);
    pnFiltr->setObjectName(QStringLiteral("pnFiltr"));
    auto* f = new QGridLayout(pnFiltr);
    edOd = new QLineEdit(pnFiltr);
    edDo = new QLineEdit(pnFiltr);
    f->addWidget(new QLabel(QStringLiteral("Od konta"), pnFiltr), 0, 0);
    f->addWidget(edOd, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("Do konta"), pnFiltr), 0, 2);
    f->addWidget(edDo, 0, 3);
    auto* byRange = widgets::button(pnFiltr, QStringLiteral("Filtruj"), "btnFiltrujZakres");
    connect(byRange, &QPushButton::clicked, this, [this] { FiltrujFK(1); });
    f->addWidget(byRange, 0, 4);
    edMaska = new QLineEdit(pnFiltr);
    edMaska->setToolTip(QStringLiteral("Przyklad:\n20%\n7??-??5%"));
    f->addWidget(new QLabel(QStringLiteral("Maska konta"), pnFiltr), 1, 0);
    f->addWidget(edMaska, 1, 1, 1, 3);
    auto* byMask = widgets::button(pnFiltr, QStringLiteral("Filtruj"), "btnFiltrujMaska");
    connect(byMask, &QPushButton::clicked, this, [this] { FiltrujFK(2); });
    f->addWidget(byMask, 1, 4);
    edSql1 = new QLineEdit(pnFiltr);
    edSql2 = new QLineEdit(pnFiltr);
    const QString examples =
        QStringLiteral("KONTO BETWEEN '010-1' and '130-100'\nKONTO LIKE '200%' \n"
                       "(KONTO LIKE '4%' ) OR (KONTO LIKE '5%')\nKONTO LIKE '400-?3?-???'");
    edSql1->setToolTip(examples);
    edSql2->setToolTip(examples);
    f->addWidget(new QLabel(QStringLiteral("Wyrazenie SQL"), pnFiltr), 2, 0);
    f->addWidget(edSql1, 2, 1);
    f->addWidget(edSql2, 2, 2, 1, 2);
    auto* byExpression = widgets::button(pnFiltr, QStringLiteral("Filtruj"), "btnFiltrujSql");
    connect(byExpression, &QPushButton::clicked, this, [this] { FiltrujFK(3); });
    f->addWidget(byExpression, 2, 4);
    f->addWidget(new QLabel(QStringLiteral("Wybór kont z tabeli"), pnFiltr), 3, 0);
    auto* table = widgets::button(pnFiltr, QStringLiteral("&Tabela"), "btnTabela");
    connect(table, &QPushButton::clicked, this, [this] {
        browser_->list().unmarkAll();
        pnTabela->show();
    });
    f->addWidget(table, 3, 1);
    auto* byTicks = widgets::button(pnFiltr, QStringLiteral("Filtruj"), "btnFiltrujTabela");
    connect(byTicks, &QPushButton::clicked, this, [this] { FiltrujFK(4); });
    f->addWidget(byTicks, 3, 4);
    auto* whole = widgets::button(pnFiltr, QStringLiteral("BEZ FILTRU - CAŁY ZBIÓR"), "btnBezFiltru");
    connect(whole, &QPushButton::clicked, this, [this] { FiltrujFK(5); });
    f->addWidget(whole, 4, 0, 1, 2);
    auto* fromList = widgets::button(pnFiltr, QStringLiteral("URUCHOM SQL Z LISTY"), "btnUruchomSql");
    connect(fromList, &QPushButton::clicked, this, [this] { RunDefinitionFromList(); });
    f->addWidget(fromList, 4, 2);
    auto* definitions = widgets::button(pnFiltr, QStringLiteral("Zbiór SQL"), "btnZbiorSql");
    connect(definitions, &QPushButton::clicked, this, [] { TfmTabSQL::Pokaz(); });
    f->addWidget(definitions, 4, 3);
    auto* closeFilter = widgets::button(pnFiltr, QStringLiteral("Zamknij okno"), "btnZamknijFiltr");
    connect(closeFilter, &QPushButton::clicked, pnFiltr, &QWidget::hide);
    f->addWidget(closeFilter, 4, 4);
    pnFiltr->hide();
    v->addWidget(pnFiltr);

    // The tick list over the current list.
    pnTabela = new QGroupBox(QStringLiteral("          WYBÓR KONT"), this);
    pnTabela->setObjectName(QStringLiteral("pnTabela"));
    auto* tv = new QVBoxLayout(pnTabela);
    gridTabela = new widgets::DBGrid(pnTabela);
    gridTabela->setDataSet(&browser_->list());
    widgets::GridColumn tick;
    tick.tick = true;
    gridTabela->setColumns(
        {tick, widgets::GridColumn(QStringLiteral("KONTO")), widgets::GridColumn(QStringLiteral("NAZWA"))});
    tv->addWidget(gridTabela, 1);
    auto* closeTicks = widgets::button(pnTabela, QStringLiteral("Zamknij"), "btnZamknijTabela");
    connect(closeTicks, &QPushButton::clicked, pnTabela, &QWidget::hide);
    tv->addWidget(closeTicks);
    pnTabela->hide();
    v->addWidget(pnTabela, 1);

    // The print panel.
    pnWydruk = new QGroupBox(this);
    pnWydruk->setObjectName(QStringLiteral("pnWydruk"));
    auto* pv = new QHBoxLayout(pnWydruk);
    pv->addWidget(new QLabel(QStringLiteral("Tytuł raportu"), pnWydruk));
    edTytul = new QLineEdit(pnWydruk);
    edTytul->installEventFilter(this);
    pv->addWidget(edTytul, 1);
    auto* fieldsBox = new QGroupBox(QStringLiteral("Które pola drukować"), pnWydruk);
    auto* fl = new QVBoxLayout(fieldsBox);
    RGKtorepola = radios(fieldsBox, fl,
                         {QStringLiteral("Wszystkie pola"), QStringLiteral("Tylko obroty w miesiącu"),
                          QStringLiteral("Tylko salda")});
    pv->addWidget(fieldsBox);
    auto* print = widgets::button(pnWydruk, QStringLiteral("Wydruk"), "btnDrukuj");
    connect(print, &QPushButton::clicked, this, [this] { PrintList(); });
    pv->addWidget(print);
    auto* closePrint = widgets::button(pnWydruk, QStringLiteral("Zamknij"), "btnZamknijWydruk");
    connect(closePrint, &QPushButton::clicked, pnWydruk, &QWidget::hide);
    pv->addWidget(closePrint);
    pnWydruk->hide();
    v->addWidget(pnWydruk);

    // The sums panel.
    pnSumy = new QGroupBox(QStringLiteral("Sumy zbiorcze "), this);
    pnSumy->setObjectName(QStringLiteral("pnSumy"));
    auto* sv = new QVBoxLayout(pnSumy);
    sgSumy = new QTableWidget(4, 2, pnSumy);
    sgSumy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSumy->setHorizontalHeaderLabels({QStringLiteral(" WINIEN "), QStringLiteral("   MA     ")});
    sgSumy->setVerticalHeaderLabels(TurnoverSumsRows());
    sv->addWidget(sgSumy);
    auto* closeSums = widgets::button(pnSumy, QStringLiteral("Zamknij"), "btnZamknijSumy");
    connect(closeSums, &QPushButton::clicked, pnSumy, &QWidget::hide);
    sv->addWidget(closeSums);
    pnSumy->hide();
    v->addWidget(pnSumy);
}

TfmKartoteka::~TfmKartoteka() {
    theTfmKartoteka().forget(this);
}

TfmKartoteka* TfmKartoteka::Pokaz() {
    if (TfmKartoteka* w = theTfmKartoteka().raised()) return w;
    auto* w = theTfmKartoteka().open(new TfmKartoteka);
    w->browser_->Load();
    w->afterOpen();
    return w;
}

TfmKartoteka* TfmKartoteka::instance() {
    return theTfmKartoteka().instance();
}

void TfmKartoteka::afterOpen() {
    DBGridA->setFocus();
}

void TfmKartoteka::SetBalance(BalanceChoice choice) {
    browser_->balance = choice;
    if (QAbstractButton* b = RG1->button(static_cast<int>(choice))) b->setChecked(true);
    browser_->Load();
}

void TfmKartoteka::SetPage(TurnoverPage page) {
    browser_->page = page;
    if (PageControl1->currentIndex() != static_cast<int>(page)) {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(static_cast<int>(page));
    }
    browser_->Load();
}

bool TfmKartoteka::FiltrujFK(int kind) {
    bool opened = false;
    switch (kind) {
    case 1:
        opened = browser_->FilterRange(edOd->text(), edDo->text());
        break;
    case 2:
        opened = browser_->FilterMask(edMaska->text());
        break;
    case 3:
        opened = browser_->FilterExpression(edSql1->text(), edSql2->text());
        break;
    case 4: {
        data::DataSet& ds = browser_->list();
        QStringList accounts;
        if (ds.active()) {
            const int column = ds.fieldIndex(QStringLiteral("KONTO"));
            for (int row = 0; row < ds.fetchedCount(); ++row)
                if (ds.isMarkedAt(row)) accounts << ds.valueAt(row, column).toString().trimmed();
        }
        opened = browser_->FilterTicked(accounts);
        pnTabela->hide();
        break;
    }
    default:
        opened = browser_->FilterNone();
        break;
    }
    pnFiltr->hide();
    return opened;
}

bool TfmKartoteka::RunDefinitionFromList() {
    data::DataSet& defs = core::dmFBDane().tblDefSQL();
    bool opened = false;
    ShowingErrors([&] {
        if (!defs.active()) defs.open();
        const int key = TfmWybDSQL::Choose();
        if (key != 0 && defs.locate(QStringLiteral("KLUCZ"), {fb::Value(key)})) {
            const TurnoverDefinition def = DefinitionOfRow(defs);
            edTytul->setText(def.opis);
            opened = browser_->RunDefinition(def);
        }
    });
    // The definitions list window keeps its own dataset open.
    if (!TfmTabSQL::instance()) ShowingErrors([&] { defs.close(); });
    pnFiltr->hide();
    return opened;
}

void TfmKartoteka::ShowSums() {
    const TurnoverSums sums = browser_->Sums();
    for (int r = 0; r < 4; ++r) {
        sgSumy->setItem(r, 0, new QTableWidgetItem(TurnoverSumText(sums.wn[static_cast<size_t>(r)])));
        sgSumy->setItem(r, 1, new QTableWidgetItem(TurnoverSumText(sums.ma[static_cast<size_t>(r)])));
    }
    pnSumy->show();
}

void TfmKartoteka::PrintList() {
    if (!browser_->list().active()) return;
    const auto fields = static_cast<PrintFields>(RGKtorepola->checkedId());
    const TurnoverListLayout layout = fields == PrintFields::All ? TurnoverListLayout::Full
                                      : fields == PrintFields::MonthTurnover
                                          ? TurnoverListLayout::MonthTurnover
                                          : TurnoverListLayout::Balances;
    ShowingErrors([&] {
        const auto doc = TurnoverListReport(browser_->list(), layout,
                                            browser_->page == TurnoverPage::Synthetic, edTytul->text());
        report::showPreview(doc->doc);
    });
}

void TfmKartoteka::ShowAccountHistory() {
    data::DataSet& ds = browser_->list();
    if (!ds.active() || ds.recNo() < 0) return;
    core::g().HistoryAccount = ds.value(QStringLiteral("KONTO")).toString().trimmed();
    core::OpenMenuWindow(QStringLiteral("TfmKontoV"));
}

void TfmKartoteka::HideActiveColumn() {
    const int column = DBGridA->selectedIndex();
    if (column < 0 || DBGridA->selectedField().toUpper().contains(QStringLiteral("KONTO"))) return;
    DBGridA->column(column).visible = false;
    DBGridA->columnsChanged();
}

bool TfmKartoteka::eventFilter(QObject* watched, QEvent* e) {
    if (watched == edSzukaj && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            browser_->Search(edSzukaj->text());
            DBGridA->setFocus();
            return true;
        }
    }
    if (watched == edTytul && e->type() == QEvent::MouseButtonDblClick) {
        edTytul->setText(TurnoverBrowser::DefaultTitle());
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TfmKartoteka::closeEvent(QCloseEvent* e) {
    core::g().DefaultFieldDisplayWidth = kDefaultFieldWidth;
    browser_->browserList().Close();
    theTfmKartoteka().forget(this);
    QWidget::closeEvent(e);
}

} // namespace ledger_reports
