/*
 * Lists the unbalanced documents of the active register in a read-only grid and prints that grid.
 * The source word given to pokaz reaches the constructor, which opens the list with it straight
 * away. The heading names the register, and the same text makes the title left in the global
 * InfoMessage for the printout.
 */
#include "ledger/windows/fDokNieBil.h"

#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "ledger/browser/UnbalancedDocuments.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fQryWydruk.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledger {

namespace {

core::SingleWindow<TfmDokNieBil>& theTfmDokNieBil() {
    static core::SingleWindow<TfmDokNieBil> w;
    return w;
}

} // namespace

TfmDokNieBil* TfmDokNieBil::pokaz(const QString& source) {
    // The factory runs during this call, so capturing the source by reference is enough.
    return theTfmDokNieBil().show([&source] { return new TfmDokNieBil(source); });
}

TfmDokNieBil* TfmDokNieBil::instance() {
    return theTfmDokNieBil().instance();
}

TfmDokNieBil::TfmDokNieBil(const QString& source)
    : source_(source), documents_(std::make_unique<browser::UnbalancedDocumentList>()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmDokNieBil"));
    setWindowTitle(QStringLiteral("DOKUMENTY NIEZBILANSOWANE"));
    auto* root = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("lbNaglowek"));
    root->addWidget(heading_);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&documents_->dataSet());
    root->addWidget(grid_, 1);
    btnWydruk = widgets::button(this, QStringLiteral("Wy&druk"), "btnWydruk");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(btnWydruk, &QPushButton::clicked, this, &TfmDokNieBil::WydrukClick);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    root->addLayout(widgets::buttonRow({btnWydruk, btnWyjscie}));

    // The heading is the register number and its name, parted by a space. The number is text in
    // the globals and is converted for the name lookup; text that is not a number gives 0.
    const QString reg = core::g().ActiveRegister.trimmed();
    const QString text = reg + u' ' + core::RegisterName(reg.toInt()).trimmed();
    heading_->setText(text);
    core::g().InfoMessage = browser::UnbalancedDocumentsTitle(text);
    documents_->open(source_);
}

TfmDokNieBil::~TfmDokNieBil() {
    theTfmDokNieBil().forget(this);
}

data::DataSet& TfmDokNieBil::documents() {
    return documents_->dataSet();
}

void TfmDokNieBil::WydrukClick() {
    // The title is set again before printing, because InfoMessage is shared and other windows may
    // have replaced it since this one opened.
    core::g().InfoMessage = browser::UnbalancedDocumentsTitle(heading_->text());
    printing::TfmQryWydruk::pokaz(*grid_);
}

} // namespace ledger
