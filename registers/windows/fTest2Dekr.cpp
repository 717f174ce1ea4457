/*
 * Shows the duplicated decree lines of the active register and period in a read-only grid that can
 * be printed. pokaz() is the way in: it raises the window that is already open or makes a new one,
 * and runs the test in both cases. RunTest takes the register and period from the globals, refills
 * result_ and attaches it to the grid again.
 */
#include "registers/windows/fTest2Dekr.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fQryWydruk.h"
#include "registers/browse/DuplicateDecrees.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers {

namespace {

core::SingleWindow<TfmTest2Dekr>& theTfmTest2Dekr() {
    static core::SingleWindow<TfmTest2Dekr> w;
    return w;
}

} // namespace

TfmTest2Dekr* TfmTest2Dekr::instance() {
    return theTfmTest2Dekr().instance();
}

TfmTest2Dekr* TfmTest2Dekr::pokaz() {
    if (TfmTest2Dekr* w = theTfmTest2Dekr().raised()) {
        w->RunTest();
        return w;
    }
    auto* w = new TfmTest2Dekr;
    theTfmTest2Dekr().open(w);
    w->RunTest();
    return w;
}

TfmTest2Dekr::TfmTest2Dekr(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmTest2Dekr"));
    setWindowTitle(QStringLiteral("TEST NA PODWOJONE DEKRETY"));
    auto* layout = new QVBoxLayout(this);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label1_);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    auto* print = widgets::button(this, QStringLiteral("Wy&druk"), "btnWydruk");
    auto* close = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, [this] { printing::TfmQryWydruk::pokaz(*grid_); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    result_ = std::make_unique<duplicates::DuplicateResult>(schema::dmBazaFBTemp());
}

// result_ is destroyed before the child widgets are, so the grid has to let go of its data set
// first.
TfmTest2Dekr::~TfmTest2Dekr() {
    grid_->setDataSet(nullptr);
}

data::DataSet& TfmTest2Dekr::result() {
    return result_->dataSet();
}

void TfmTest2Dekr::RunTest() {
    const int reg = core::g().ActiveRegister.trimmed().toInt();
    const QString text = QString::number(reg) + u' ' + core::RegisterName(reg);
    label1_->setText(text);
    core::g().InfoMessage = duplicates::DuplicateTestTitle(reg, core::RegisterName(reg));
    // The grid stays detached while the result is rebuilt. If the run fails it remains empty, so
    // rows of an earlier register never stand under the new label.
    grid_->setDataSet(nullptr);
    try {
        // Two databases take part: the decrees are read through the connection passed here, while
        // the result object was built on the temporary one.
        result_->Run(core::dmBazaFB().IBDatabaseZORV(), reg, core::ActivePeriod(), core::GetActiveYear());
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
        return;
    }
    grid_->setDataSet(&result_->dataSet());
}

} // namespace registers
