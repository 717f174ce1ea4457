/*
 * Reads a shop's export file into work rows for the session and then books them. The mode in
 * plain_ is fixed at construction and decides which controls the user sees and where the registers
 * come from: typed values kept as parameters, or the shop picked in ChooseShop. Start drives the
 * run: it turns the controls into one ImportRequest, checks it, reads the file with the reader for
 * the chosen format, shows what was refused and passes the same registers and dates on to the
 * booking. In shop mode Start stays disabled until a shop has been picked.
 */
#include "trade/windows/fSubiekt.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/PathMapping.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "trade/shopimport/ShopBooking.h"
#include "ui/fInfoBaza.h"
#include "ui/fWyborL.h"
#include "ui/fWyborRekordu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace trade {

namespace {

core::SingleWindow<TfmSubiekt>& theTfmSubiekt() {
    static core::SingleWindow<TfmSubiekt> w;
    return w;
}

QSpinBox* numberEdit(QWidget* parent, const char* name) {
    auto* e = new QSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A QSpinBox stops at 99 by default and clamps larger values given to setValue, so the range
    // must be widened before a register or contractor number is set.
    e->setRange(0, 999999);
    e->setButtonSymbols(QSpinBox::NoButtons);
    return e;
}

QCheckBox* check(const QString& caption, const char* name, bool on, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}

} // namespace

// Plain mode needs the epp import without the shop data import. When both are offered, the window
// works in shop mode.
TfmSubiekt::TfmSubiekt() : plain_(core::OffersEppImport() && !core::OffersShopDataImport()) {
    // Closing destroys the window, so the chosen shop and the file name do not survive it. The
    // next window starts from the active month and the stored values again.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fmSubiekt"));
    setWindowTitle(QStringLiteral("Doczytywanie danych"));

    btnWybor_ = new QPushButton(QString::fromUtf8("Wybór sklepu"), this);
    btnWykaz_ = new QPushButton(QString::fromUtf8("Wykaz sklepów"), this);
    lbShop_ = new QLabel(this);
    lbShop_->setObjectName(QStringLiteral("lbNazwaSklepu"));

    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("FileNameEdit1"));
    fileName_->setToolTip(QStringLiteral("Zbiory z roszezeniem epp"));
    btnOpenDlg_ = new QPushButton(QStringLiteral("..."), this);
    btnOpenDlg_->setObjectName(QStringLiteral("btnOpenDlg"));
    btnFtp_ = new QPushButton(QStringLiteral("Pobierz plik z FTP"), this);

    edOd_ = new widgets::DateEdit(this);
    edOd_->setObjectName(QStringLiteral("edOdDnia"));
    edDo_ = new widgets::DateEdit(this);
    edDo_->setObjectName(QStringLiteral("edDoDnia"));

    cbS_ = check(QString::fromUtf8("Rejestr sprzedaży"), "CBS", true, this);
    cbZ_ = check(QStringLiteral("Rejestr zakupu"), "CBZ", true, this);
    cbK_ = check(QStringLiteral("KASA"), "cbK", false, this);
    cbRW_ = check(QStringLiteral("RW,MM"), "cbRW", true, this);
    cbKO_ = check(QStringLiteral("Kontrahenci"), "cbKO", true, this);
    edRejS_ = numberEdit(this, "edREJS");
    edRejZ_ = numberEdit(this, "edRejZ");
    edKodPar_ = numberEdit(this, "edKodPar");
    btnH1_ = new QPushButton(QStringLiteral("..."), this);
    btnH1_->setObjectName(QStringLiteral("btnH1"));
    btnH2_ = new QPushButton(QStringLiteral("..."), this);
    btnH2_->setObjectName(QStringLiteral("btnH2"));

    rgFormat_ = new QGroupBox(QString::fromUtf8("Format pliku żródłowego"), this);
    format_ = new QButtonGroup(this);
    auto* formatLayout = new QHBoxLayout(rgFormat_);
    const QStringList formats = {QStringLiteral("Subiekt"), QStringLiteral("SmallBiznes (nowy)")};
    // The button ids are the positions in the list above. Start takes id 1 as SmallBiznes, so
    // reordering the captions would swap the readers.
    for (int i = 0; i < formats.size(); ++i) {
        auto* b = new QRadioButton(formats[i], rgFormat_);
        format_->addButton(b, i);
        formatLayout->addWidget(b);
    }
    format_->button(0)->setChecked(true);

    btnStart_ = new QPushButton(QStringLiteral("Doczytanie danych"), this);
    btnWyjscie_ = new QPushButton(QStringLiteral("&Wyjscie"), this);
    lbInfo_ = new QLabel(this);
    lbInfo_->setObjectName(QStringLiteral("lbInfo"));

    auto* grid = new QGridLayout;
    // The last widget placed on each line advances the counter. A widget added to a line has to go
    // before the one with row++, or it lands on the next line.
    int row = 0;
    grid->addWidget(btnWybor_, row, 0);
    grid->addWidget(btnWykaz_, row, 1);
    grid->addWidget(lbShop_, row++, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Nazwa zbioru z danymi do przejęcia"), this), row++, 0, 1, 4);
    grid->addWidget(fileName_, row, 0, 1, 3);
    grid->addWidget(btnOpenDlg_, row++, 3);
    grid->addWidget(btnFtp_, row++, 0);
    auto* od = new QLabel(QStringLiteral("Od dnia"), this);
    od->setBuddy(edOd_);
    auto* doDnia = new QLabel(QStringLiteral("Do dnia"), this);
    doDnia->setBuddy(edDo_);
    grid->addWidget(od, row, 0);
    grid->addWidget(edOd_, row, 1);
    grid->addWidget(doDnia, row, 2);
    grid->addWidget(edDo_, row++, 3);
    grid->addWidget(cbS_, row, 0);
    grid->addWidget(edRejS_, row, 1);
    grid->addWidget(btnH1_, row++, 2);
    grid->addWidget(cbZ_, row, 0);
    grid->addWidget(edRejZ_, row, 1);
    grid->addWidget(btnH2_, row++, 2);
    grid->addWidget(cbK_, row, 0);
    grid->addWidget(cbRW_, row, 1);
    grid->addWidget(cbKO_, row++, 2);
    auto* kod = new QLabel(QStringLiteral("Kod dla paragonu"), this);
    kod->setBuddy(edKodPar_);
    grid->addWidget(kod, row, 0);
    grid->addWidget(edKodPar_, row++, 1);
    grid->addWidget(rgFormat_, row++, 0, 1, 4);
    grid->addWidget(lbInfo_, row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStart_);
    buttons->addWidget(btnWyjscie_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnWybor_, &QPushButton::clicked, this, &TfmSubiekt::ChooseShop);
    connect(btnWykaz_, &QPushButton::clicked, this, &TfmSubiekt::OpenShopList);
    connect(btnOpenDlg_, &QPushButton::clicked, this, &TfmSubiekt::ChooseFile);
    connect(btnStart_, &QPushButton::clicked, this, &TfmSubiekt::Start);
    connect(btnWyjscie_, &QPushButton::clicked, this, &QWidget::close);
    connect(btnFtp_, &QPushButton::clicked, this, &TfmSubiekt::FetchFromFtp);
    // The letter picks the kind of register offered, S for sales and Z for purchase, and the
    // choice goes to the matching field.
    connect(btnH1_, &QPushButton::clicked, this, [this] { chooseRegister(QStringLiteral("S"), edRejS_); });
    connect(btnH2_, &QPushButton::clicked, this, [this] { chooseRegister(QStringLiteral("Z"), edRejZ_); });

    const QString month = core::g().ActiveMonth;
    edOd_->setDate(core::PeriodFirstDate(month));
    edDo_->setDate(core::PeriodLastDate(month));
    // The stored values fill the fields in both modes. In shop mode they are overwritten as soon
    // as a shop is chosen.
    const shopimport::PlainValues kept = shopimport::ReadPlainValues();
    edRejS_->setValue(kept.salesRegister);
    edRejZ_->setValue(kept.purchaseRegister);
    edKodPar_->setValue(kept.receiptCustomer);

    // The shop list is opened by its window name through the menu, so the button is usable only
    // where such a window exists.
    btnWykaz_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmLSklepy")));
    // Plain mode needs no shop and can start at once. In shop mode ChooseShop enables this button,
    // and the FTP button too if its window exists.
    btnStart_->setEnabled(plain_);
    btnFtp_->setEnabled(false);
    // In shop mode this box is hidden but keeps its initial tick, so contractors are then part of
    // the booking without the user being asked.
    cbKO_->setVisible(plain_);
    // Hiding is not enough for the cash and stock boxes: request() reads the ticks whether or not
    // the boxes are visible. RW,MM starts ticked, so without the reset a plain import would ask
    // for stock documents as well.
    if (plain_) {
        format_->button(0)->setChecked(true);
        rgFormat_->hide();
        cbK_->setChecked(false);
        cbK_->hide();
        cbRW_->setChecked(false);
        cbRW_->hide();
        btnWybor_->hide();
        btnWykaz_->hide();
        btnFtp_->hide();
    }
}

TfmSubiekt::~TfmSubiekt() = default;

TfmSubiekt* TfmSubiekt::instance() {
    return theTfmSubiekt().instance();
}

void TfmSubiekt::Pokaz() {
    theTfmSubiekt().show([] { return new TfmSubiekt; });
}

void TfmSubiekt::ChooseShop() {
    data::DataSet shops;
    try {
        core::TdmBazaFB& dm = core::dmBazaFB();
        shopimport::OpenShops(shops, dm.IBDatabaseZORV(), dm.IBTransactionZORV());
    } catch (const std::exception& e) {
        // Only database errors become a message. Anything else travels on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    // Backing out of the picker keeps the earlier shop, its registers and the state of the
    // buttons.
    if (!ui::PickRecord(shops, QStringLiteral("Które sklep wybierasz ?"))) return;
    // The whole shop is kept, not just what the fields show: its cash and RW registers, its number
    // and its FTP data have no field here and are read later from shop_.
    shop_ = shopimport::ShopAt(shops);
    lbShop_->setText(QString::number(shop_.number) + shop_.name);
    edRejS_->setValue(shop_.salesRegister);
    edRejZ_->setValue(shop_.purchaseRegister);
    // The shop's contractor becomes the customer for receipts, and the user may still change it
    // before starting.
    edKodPar_->setValue(shop_.contractor);
    btnStart_->setEnabled(true);
    btnFtp_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmFTP")));
}

void TfmSubiekt::FetchFromFtp() {
    // The shop's folder is stored as Windows text; this workstation maps it.
    const std::optional<QString> local = core::MapStoredPath(shop_.localFolder);
    // The FTP window gets the address of this local string and reports the fetched file through
    // it. The string dies with this method, so the pointer must not be kept or used after the
    // call.
    QString got;
    // The order of the arguments is the agreement with the FTP window: address, remote folder,
    // local folder, place for the result. A local folder that cannot be mapped is passed as an
    // empty string.
    core::OpenMenuWindow(QStringLiteral("TfmFTP"),
                         {shop_.ftpAddress, shop_.ftpFolder, local.value_or(QString()),
                          QVariant::fromValue(static_cast<void*>(&got))});
    // An empty result leaves the file name as it was.
    if (!got.isEmpty()) fileName_->setText(got);
}

void TfmSubiekt::OpenShopList() {
    core::OpenMenuWindow(QStringLiteral("TfmLSklepy"));
}

void TfmSubiekt::ChooseFile() {
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(QString::fromUtf8("Sprzedaż (*.epp)"));
    dlg.setDefaultSuffix(QStringLiteral("SQL"));
    // With no shop chosen, or a shop without a folder, the dialog opens in its default directory.
    if (!shop_.localFolder.isEmpty()) dlg.setDirectory(shop_.localFolder);
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    fileName_->setText(dlg.selectedFiles().constFirst());
}

void TfmSubiekt::chooseRegister(const QString& kind, QSpinBox* into) {
    // The picker leaves its choice as text in the global ActiveRegister, so it has to be read
    // straight after a successful pick. Text that is not a number becomes 0.
    if (ui::ChooseRegisterOfKind(kind)) into->setValue(core::g().ActiveRegister.trimmed().toInt());
}

// Sales and purchase registers and the receipt customer are taken from the fields, so a value
// edited after choosing a shop wins over the shop's own. The cash and RW registers can come only
// from the shop and are 0 in plain mode.
shopimport::ImportRequest TfmSubiekt::request() const {
    shopimport::ImportRequest r;
    r.salesRegister = edRejS_->value();
    r.purchaseRegister = edRejZ_->value();
    r.receiptCustomer = edKodPar_->value();
    r.cashRegister = plain_ ? 0 : shop_.cashRegister;
    r.rwRegister = plain_ ? 0 : shop_.rwRegister;
    r.sales = cbS_->isChecked();
    r.purchase = cbZ_->isChecked();
    r.cash = cbK_->isChecked();
    r.stock = cbRW_->isChecked();
    r.from = edOd_->date();
    r.to = edDo_->date();
    return r;
}

void TfmSubiekt::Start() {
    const QString path = fileName_->text().trimmed();
    // An empty name, a missing file or a folder ends the run without a message.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    // The typed values are stored before the request is checked, so they are remembered even when
    // the check or the reading stops the run.
    if (plain_) shopimport::StorePlainValues({edRejS_->value(), edRejZ_->value(), edKodPar_->value()});
    const bool smallBiznes = format_->checkedId() == 1;
    const shopimport::ImportRequest r = request();
    // The check yields a text only when something is wrong. It comes before the reading, so a
    // refused request adds no work rows.
    if (const auto failed = shopimport::CheckRequest(r)) {
        core::interaction().message(*failed);
        return;
    }
    shopimport::ReadOutcome read;
    try {
        fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
        if (smallBiznes) {
            read = shopimport::ReadSmallBiznesFile(db, core::g().SessionNumber, path, r);
            lbInfo_->setText(QString::fromUtf8("Ilość dokumentów ") + QString::number(read.documents));
        } else {
            // The reader calls back with its position count. Events are processed there so that
            // the label can repaint while the file is still being read.
            read = shopimport::ReadEppFile(db, core::g().SessionNumber, path, r, plain_, [this](int lp) {
                lbInfo_->setText(QStringLiteral("Ilosc pozycji:") + QString::number(lp));
                core::interaction().processEvents();
            });
        }
    } catch (const std::exception& e) {
        // Database and conversion errors are shown and end the run before any booking. Other
        // exceptions are passed on.
        if (!core::IsDatabaseError(e) && !dynamic_cast<const core::ConversionError*>(&e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    // Refusals are shown one after another but do not stop the run, and the booking below still
    // takes place.
    for (const QString& refused : read.refused)
        core::interaction().message(refused);
    // The running count of an epp import is removed once reading is over, while the document count
    // of a SmallBiznes file stays visible.
    if (!smallBiznes) lbInfo_->clear();

    shopimport::BookingRequest b;
    // This must be the session number given to the reader, since it ties the booking to the work
    // rows just read.
    b.session = core::g().SessionNumber;
    b.period = core::ActivePeriod();
    b.year = core::GetActiveYear();
    b.from = r.from;
    b.to = r.to;
    // The folder is dropped, so /dane/sklep3/maj.epp is passed on as maj.epp.
    b.fileName = QFileInfo(path).fileName();
    b.purchaseRegister = r.purchaseRegister;
    b.salesRegister = r.salesRegister;
    b.cashRegister = r.cashRegister;
    b.rwRegister = r.rwRegister;
    b.receiptCustomer = r.receiptCustomer;
    b.shop = shop_.number;
    b.customers = cbKO_->isChecked();
    b.sales = r.sales;
    b.purchase = r.purchase;
    // The cash accounts are the chosen shop's: without a shop there is no cash run.
    b.cash = r.cash && !plain_;
    b.stock = r.stock;
    b.newVatRates = core::IsNewVatRatesPeriod();
    bool booked = false;
    {
        // The inner block bounds the life of the wait window: it is destroyed as soon as the
        // booking returns, before the closing message appears.
        ui::TfmInfoBaza wait(QStringLiteral("Zaczekaj chwilę. Trwa zapis do bazy !"));
        booked = shopimport::BookShopImport(core::dmZapis(), b);
    }
    // A failure has been shown with the server's message; nothing was written.
    if (booked) core::interaction().message(QString::fromUtf8("Doczytywanie zakończone"));
}

} // namespace trade
