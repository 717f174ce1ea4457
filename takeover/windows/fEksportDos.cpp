#include "takeover/windows/fEksportDos.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/writer/dZapis.h"
#include "export/windows/fNowyXLS.h"
#include "export/windows/fUstalDir.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridNewRows.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "takeover/exchange/DosPurchases.h"
#include "takeover/exchange/DosSales.h"
#include "ui/FDoWyboru.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace takeover {

namespace {

using exchange::Tab;

core::SingleWindow<TfmEksportDos>& theTfmEksportDos() {
    static core::SingleWindow<TfmEksportDos> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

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

TfmEksportDos::TfmEksportDos(QWidget* parent)
    : QWidget(parent), rules_(exchange::TabRules::current()), params_(exchange::LoadParameters()),
      folderList_(std::make_unique<exchange::DosFolderList>(core::dmBazaFB().IBDatabaseZORV())),
      log_(std::make_unique<exchange::InactiveLogList>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("fmEksportDos"));
    setWindowTitle(QStringLiteral("Wymiana danych"));
    build();
    FormShow();
}

TfmEksportDos::~TfmEksportDos() {
    theTfmEksportDos().forget(this);
}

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
        default:
            // Its work comes with the exchange it belongs to; the page stays hidden until then.
            page = new QWidget(pages_);
            break;
        }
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
    connect(exportFolder_, &QLineEdit::editingFinished, this, [this] {
        exchange::StoreExportFolder(static_cast<exchange::ExportTarget>(widgets::checkedIndex(target_)),
                                    exportFolder_->text());
    });
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(exportFolder_, 1);
    folderRow->addWidget(pick);
    lay->addLayout(folderRow);
    lay->addStretch(1);
    return page;
}

QWidget* TfmEksportDos::buildLogPanel(Tab tab, const QString& source) {
    auto* panel = new QWidget(pages_);
    panel->setObjectName(tab == Tab::DosPurchases ? QStringLiteral("PanelLogRejzak")
                                                  : QStringLiteral("PanelLogZefa"));
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Faktury doczytane dla kontrahentów nieaktywnych"), panel);
    caption->setStyleSheet(QStringLiteral("color: red"));
    lay->addWidget(caption);
    auto* grid = new widgets::DBGrid(panel);
    grid->setObjectName(tab == Tab::DosPurchases ? QStringLiteral("DBGridLogRejzak")
                                                 : QStringLiteral("DBGridLogZefa"));
    grid->setDataSet(&log_->rows());
    grid->setReadOnly(true);
    lay->addWidget(grid, 1);
    auto* show = widgets::button(panel, QStringLiteral("Pokaż"), "btnPokaz");
    auto* xls = widgets::button(panel, QStringLiteral("XLS"), "btnXls");
    connect(show, &QPushButton::clicked, this, [this, source] { ShowInactiveContractorLog(source); });
    connect(xls, &QPushButton::clicked, this, [this, source] { ExportLog(source); });
    lay->addLayout(widgets::buttonRow({show, xls}));
    if (tab == Tab::DosPurchases) {
        purchaseLog_ = grid;
        purchaseLogPanel_ = panel;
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

void TfmEksportDos::FormShow() {
    exportFolder_->setText(exchange::ExportFolder(exchange::ExportTarget::MerkatSoft));
    purchaseFolder_->setText(params_.purchaseFolder);
    for (const exchange::TabInfo& info : exchange::Tabs())
        pages_->setTabVisible(static_cast<int>(info.tab), exchange::TabShown(info.tab, rules_));
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->isTabVisible(i)) {
            pages_->setCurrentIndex(i);
            break;
        }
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
    folders_->model()->setRowPoster([this](data::DataSet& ds) { return folderList_->post(ds); });
    widgets::TakeNewRows(*folders_);
    folders_->view()->installEventFilter(this);

    widgets::boxOf(target_)->setVisible(exchange::ExportTargetChoiceShown(rules_));
    const exchange::ExportTarget target = exchange::InitialExportTarget(rules_);
    widgets::setCheckedIndex(target_, static_cast<int>(target));
    if (target != exchange::ExportTarget::MerkatSoft) targetChanged(static_cast<int>(target));
    salesLogPanel_->setVisible(exchange::SalesLogShown(rules_));
}

void TfmEksportDos::targetChanged(int target) {
    const auto t = static_cast<exchange::ExportTarget>(target);
    fileName_->setText(exchange::ExportFileName(t, rules_));
    exportFolder_->setText(exchange::ExportFolder(t));
}

void TfmEksportDos::chooseFolder(QLineEdit* edit, bool exportFolder) {
    const QString before = edit->text();
    const QString chosen = ui::ChooseFolder(before);
    edit->setText(chosen);
    if (exportFolder && chosen != before)
        exchange::StoreExportFolder(static_cast<exchange::ExportTarget>(widgets::checkedIndex(target_)),
                                    chosen);
}

exchange::TakeInProgress TfmEksportDos::progress() {
    exchange::TakeInProgress p;
    p.file = [this](const QString& text) {
        fileInfo_->setText(text);
        salesInfo_->setText(text);
    };
    p.row = [this](const QString& text, int done, int total) {
        rowInfo_->setText(text);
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

void TfmEksportDos::ShowInactiveContractorLog(const QString& source) {
    log_->show(source);
    for (widgets::DBGrid* g : {purchaseLog_, salesLog_})
        g->setDataSet(&log_->rows());
}

void TfmEksportDos::ExportLog(const QString& source) {
    if (!log_->rows().active() || log_->source() != source) ShowInactiveContractorLog(source);
    core::g().ExportFileName = QStringLiteral("LOG_NAKT.xls");
    ui::TfmNowyXLS::Pokaz(log_->rows());
    core::g().ExportFileName.clear();
}

widgets::DBGrid* TfmEksportDos::logGrid(Tab tab) const {
    return tab == Tab::DosPurchases ? purchaseLog_ : salesLog_;
}

QWidget* TfmEksportDos::logPanel(Tab tab) const {
    return tab == Tab::DosPurchases ? purchaseLogPanel_ : salesLogPanel_;
}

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
        if (key == Qt::Key_Delete && watched == folders_->view()) {
            folderList_->removeCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfmEksportDos::FormClose() {
    if (closed_) return;
    closed_ = true;
    params_.purchaseFolder = purchaseFolder_->text();
    widgets::DropUntouchedNewRow(*folders_);
    exchange::StoreParameters(params_);
}

void TfmEksportDos::closeEvent(QCloseEvent* event) {
    FormClose();
    theTfmEksportDos().forget(this);
    QWidget::closeEvent(event);
}

} // namespace takeover
