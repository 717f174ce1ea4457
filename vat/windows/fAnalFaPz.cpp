/*
 * Lists, in a read-only grid, the analysis for the active year, bounded by a month the user types.
 * RefreshList runs once at opening and again on Enter, each time detaching the grid while the list
 * is reopened. Closing stores the typed month, which fills the field at the next opening.
 */
#include "vat/windows/fAnalFaPz.h"

#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "vat/fapz/InvoiceReceiptList.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vat {

namespace {

core::SingleWindow<TfmAnalFaPz>& theTfmAnalFaPz() {
    static core::SingleWindow<TfmAnalFaPz> w(core::SingleWindowOptions{true, true, false, {}});
    return w;
}

} // namespace

TfmAnalFaPz* TfmAnalFaPz::Pokaz() {
    return theTfmAnalFaPz().show([] { return new TfmAnalFaPz; });
}

TfmAnalFaPz* TfmAnalFaPz::instance() {
    return theTfmAnalFaPz().instance();
}

TfmAnalFaPz::TfmAnalFaPz() : list_(std::make_unique<fapz::AnalysisList>(core::dmBazaFB().IBDatabaseZORV())) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmAnalFaPz"));
    setWindowTitle(QStringLiteral("Analiza faktur i PZ"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Od którego miesiąca analizować"), this);
    edRokMc_ = widgets::lineEdit(this, fapz::StoredPeriod(), "edRokMc");
    edRokMc_->setMaxLength(7);
    label->setBuddy(edRokMc_);
    top->addWidget(label);
    top->addWidget(edRokMc_);
    QPushButton* print = widgets::button(this, QStringLiteral("wy&Druk"), "btnDruk");
    QPushButton* close = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    top->addWidget(print);
    top->addWidget(close);
    top->addStretch(1);
    root->addLayout(top);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    root->addWidget(grid_, 1);

    connect(edRokMc_, &QLineEdit::returnPressed, this, &TfmAnalFaPz::RefreshList);
    connect(print, &QPushButton::clicked, this, &TfmAnalFaPz::Print);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    RefreshList();
}

TfmAnalFaPz::~TfmAnalFaPz() {
    // The grid outlives list_ during destruction, because child widgets are deleted by the QWidget
    // base after the members. It must let go of the data set first.
    grid_->setDataSet(nullptr);
    theTfmAnalFaPz().forget(this);
}

// The grid is detached before the list is closed under it. The month is stored as it stands in the
// field, even when Enter was never pressed on it.
void TfmAnalFaPz::closeEvent(QCloseEvent* e) {
    grid_->setDataSet(nullptr);
    list_->Close();
    fapz::StorePeriod(edRokMc_->text().trimmed());
    QWidget::closeEvent(e);
}

void TfmAnalFaPz::RefreshList() {
    grid_->setDataSet(nullptr);
    // The procedure is the active year's; the month typed only bounds it.
    list_->Open(core::ActivePeriod().left(4), edRokMc_->text().trimmed());
    grid_->setDataSet(&list_->dataSet());
}

void TfmAnalFaPz::Print() {
    // The field is not read here, so a month typed without Enter does not affect the printout.
    list_->Print(core::ParamStore().CompanyName());
}

} // namespace vat
