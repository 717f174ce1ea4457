#include "ledger/windows/fDokNieBil.h"

#include "core/db/dBazaFB.h"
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
    return theTfmDokNieBil().show([&source] { return new TfmDokNieBil(source); });
}

TfmDokNieBil* TfmDokNieBil::instance() {
    return theTfmDokNieBil().instance();
}

TfmDokNieBil::TfmDokNieBil(const QString& source)
    : source_(source),
      tr_(std::make_unique<fb::Transaction>(core::dmBazaFB().IBDatabaseZORV(), fb::ReadOnlyOptions())),
      documents_(std::make_unique<data::DataSet>()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmDokNieBil"));
    setWindowTitle(QStringLiteral("DOKUMENTY NIEZBILANSOWANE"));
    documents_->setDatabase(&core::dmBazaFB().IBDatabaseZORV(), tr_.get());
    auto* root = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("lbNaglowek"));
    root->addWidget(heading_);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(documents_.get());
    root->addWidget(grid_, 1);
    btnWydruk = widgets::button(this, QStringLiteral("Wy&druk"), "btnWydruk");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(btnWydruk, &QPushButton::clicked, this, &TfmDokNieBil::WydrukClick);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    root->addLayout(widgets::buttonRow({btnWydruk, btnWyjscie}));

    const QString reg = core::g().ActiveRegister.trimmed();
    const QString text = reg + u' ' + core::RegisterName(reg.toInt()).trimmed();
    heading_->setText(text);
    core::g().InfoMessage = browser::UnbalancedDocumentsTitle(text);
    browser::OpenUnbalancedDocuments(*documents_, source_);
}

TfmDokNieBil::~TfmDokNieBil() {
    theTfmDokNieBil().forget(this);
    documents_->close();
    tr_->end();
}

void TfmDokNieBil::WydrukClick() {
    core::g().InfoMessage = browser::UnbalancedDocumentsTitle(heading_->text());
    printing::TfmQryWydruk::pokaz(*grid_);
}

} // namespace ledger
