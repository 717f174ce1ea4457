/*
 * Builds the import window in one of two layouts and passes its buttons on to one FuelCardImport,
 * which does the reading, checking and storing. The layout is fixed in the constructor by the
 * installation profile. A file has to be picked before loading does anything; the handlers that
 * work on a period first copy the month and register fields into the import object. Results come
 * back through progress callbacks, an outcome record and the data set shown in the grid.
 */
#include "vat/windows/fimpDKV.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vat {

using namespace vat::imports;

namespace {

// Function-local static, so the holder is created at the first call and outlives the windows it
// tracks.
core::SingleWindow<TfimpDKV>& theTfimpDKV() {
    static core::SingleWindow<TfimpDKV> w(core::SingleWindowOptions{false});
    return w;
}

} // namespace

void TfimpDKV::pokaz() {
    theTfimpDKV().show([] { return new TfimpDKV; });
}

// import_ is declared before spx_ and is ready when the body ties the grid to its data set. spx_
// is read once here, so a later change of the profile does not alter an open window.
TfimpDKV::TfimpDKV(QWidget* parent)
    : QWidget(parent), import_(std::make_unique<FuelCardImport>(core::dmBazaFB().IBDatabaseZORV())),
      spx_(core::UsesSpxImport()) {
    setObjectName(QStringLiteral("fimpDKV"));
    setWindowTitle(spx_ ? QStringLiteral("Import SPX") : QStringLiteral("Import DKV"));
    auto* top = new QVBoxLayout(this);

    auto* fields = new QGridLayout;
    edit1_ = widgets::lineEdit(this, QStringLiteral("2"), "Edit1");
    auto* regLabel = new QLabel(QStringLiteral("Rejestr"), this);
    regLabel->setBuddy(edit1_);
    fields->addWidget(regLabel, 0, 0);
    fields->addWidget(edit1_, 0, 1);
    edit4_ = widgets::lineEdit(this, core::ActivePeriod(), "Edit4");
    auto* monthLabel = new QLabel(QStringLiteral("Miesiąc"), this);
    monthLabel->setBuddy(edit4_);
    fields->addWidget(monthLabel, 0, 2);
    fields->addWidget(edit4_, 0, 3);
    edit3_ = widgets::lineEdit(this, QString(), "Edit3");
    edit3_->setReadOnly(true);
    btnWskaz_ = widgets::button(this, QStringLiteral("Wskaż plik"), "btnWskaz");
    fields->addWidget(btnWskaz_, 1, 0);
    fields->addWidget(edit3_, 1, 1, 1, 3);
    top->addLayout(fields);

    // rgS_ exists only in the SPX layout and stays null otherwise, so code using it must test spx_
    // first. It starts with id -1, nothing chosen, and a file cannot be picked until purchase or
    // sale is clicked.
    if (spx_) {
        rgS_ = widgets::radioBox(this, QString(), "rgS",
                                 {QStringLiteral("Zakup"), QStringLiteral("Sprzedaż")}, -1, Qt::Horizontal);
        top->addWidget(widgets::boxOf(rgS_));
        btnWskaz_->setEnabled(false);
        connect(rgS_, &QButtonGroup::idClicked, this, [this] { btnWskaz_->setEnabled(true); });
    }

    auto* buttons = new QHBoxLayout;
    btnWczytaj_ = widgets::button(this, QStringLiteral("Wczytaj plik"), "btnWczytaj");
    btnWeryfikuj_ = widgets::button(this, QStringLiteral("Weryfikuj"), "btnWeryfikuj");
    btnPokaz_ = widgets::button(this, QStringLiteral("Pokaż plik"), "btnPokaz");
    btnXls_ = widgets::button(this, QStringLiteral("Zapisz XLS"), "btnXls");
    btnPozycje_ = widgets::button(this, QStringLiteral("Zapisz pozycje faktur"), "btnPozycje");
    btnUsun_ = widgets::button(this, QStringLiteral("Usuń poz. w mc"), "btnUsun");
    for (QPushButton* b : {btnWczytaj_, btnWeryfikuj_, btnPokaz_, btnXls_, btnPozycje_, btnUsun_})
        buttons->addWidget(b);
    top->addLayout(buttons);

    auto* memos = new QHBoxLayout;
    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setToolTip(QStringLiteral("kody dla GTU_2"));
    memo1_->setPlainText(FuelCardImport::LoadCodes());
    memo2_ = new QPlainTextEdit(this);
    memo2_->setObjectName(QStringLiteral("Memo2"));
    memos->addWidget(memo1_);
    memos->addWidget(memo2_);
    top->addLayout(memos);

    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    label2_ = new QLabel(this);
    label3_ = new QLabel(this);
    label4_ = new QLabel(this);
    top->addWidget(gauge_);
    top->addWidget(label2_);
    top->addWidget(label3_);
    top->addWidget(label4_);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("XDBGrid1"));
    grid_->setReadOnly(true);
    // The grid stays on the one data set owned by import_; the handlers only reopen its rows.
    grid_->setDataSet(&import_->dataSet());
    top->addWidget(grid_, 1);

    // The controls SPX does not use are created and then hidden, not left out, so their pointers,
    // accessors and connections stay valid in both layouts.
    if (spx_) {
        for (QWidget* w : {static_cast<QWidget*>(memo1_), static_cast<QWidget*>(grid_),
                           static_cast<QWidget*>(btnWeryfikuj_), static_cast<QWidget*>(btnPozycje_),
                           static_cast<QWidget*>(btnUsun_), static_cast<QWidget*>(btnXls_),
                           static_cast<QWidget*>(btnPokaz_)})
            w->hide();
    }

    connect(btnWskaz_, &QPushButton::clicked, this, &TfimpDKV::WskazPlikClick);
    connect(btnWczytaj_, &QPushButton::clicked, this, &TfimpDKV::WczytajPlikClick);
    connect(btnWeryfikuj_, &QPushButton::clicked, this, &TfimpDKV::WeryfikujClick);
    connect(btnPokaz_, &QPushButton::clicked, this, &TfimpDKV::PokazPlikClick);
    connect(btnXls_, &QPushButton::clicked, this, &TfimpDKV::ZapiszXlsClick);
    connect(btnPozycje_, &QPushButton::clicked, this, &TfimpDKV::ZapiszPozycjeClick);
    connect(btnUsun_, &QPushButton::clicked, this, &TfimpDKV::UsunPozycjeClick);
}

// The static holder outlives this window, so the window takes itself out before its pointer goes
// stale.
TfimpDKV::~TfimpDKV() {
    theTfimpDKV().forget(this);
}

// Called at the start of an action, so edits made since the last click count. Text that is not a
// whole number gives register 0, since toInt returns 0 on failure; the period is passed on
// unchecked.
void TfimpDKV::takeSettings() {
    import_->setPeriod(edit4_->text().trimmed());
    import_->setRegister(edit1_->text().trimmed().toInt());
}

// The callbacks capture this, so they may run only while the window exists.
ImportProgress TfimpDKV::progress() {
    ImportProgress p;
    p.row = [this](int row, int last) {
        // QProgressBar ignores a value outside its range, hence the lower limits: row 0 of 0 gives
        // the range 1 to 1 and the value 1, while the label still shows 0.
        gauge_->setRange(1, std::max(1, last));
        gauge_->setValue(std::max(1, row));
        label2_->setText(QString::number(row));
    };
    p.totals = [this](Amount net, Amount vat) { label3_->setText(TotalsText(net, vat)); };
    return p;
}

// An empty readBefore leaves label4_ as it is, which is why loading clears it beforehand.
void TfimpDKV::showOutcome(const ImportOutcome& out) {
    if (!out.readBefore.isEmpty()) label4_->setText(out.readBefore);
    // Only the part before the first space is looked up, so "12 abc" is not appended when the memo
    // already contains "12". Memo2 is not cleared between loads and gathers the codes of
    // successive files.
    for (const QString& code : out.codes)
        if (!memo2_->toPlainText().contains(code.section(u' ', 0, 0))) memo2_->appendPlainText(code);
    label3_->setText(TotalsText(out.net, out.vat));
}

void TfimpDKV::WskazPlikClick() {
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(QStringLiteral(".xlsx (*.xlsx *.XLSX)"));
    // Cancelling keeps the file picked earlier.
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString path = dlg.selectedFiles().constFirst();
    // The import gets the full path, while the field shows just the file name.
    import_->setFile(path);
    edit3_->setText(QFileInfo(path).fileName());
}

// Without a picked file the click does nothing. A database error is shown as a message; other
// exceptions are rethrown unchanged.
void TfimpDKV::WczytajPlikClick() {
    if (import_->file().isEmpty()) return;
    takeSettings();
    label4_->clear();
    try {
        if (!spx_) {
            // ids of rgS_ follow the order of its captions: 0 is Zakup, 1 is Sprzedaż. With -1
            // neither branch runs and nothing is imported.
            showOutcome(import_->ImportDkv(progress()));
        } else if (rgS_->checkedId() == 0) {
            showOutcome(import_->ImportSpxPurchases(progress()));
        } else if (rgS_->checkedId() == 1) {
            showOutcome(import_->ImportSpxSales(progress()));
        }
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

void TfimpDKV::WeryfikujClick() {
    takeSettings();
    try {
        // Verification uses the codes as they now stand in Memo1, including unsaved edits. The
        // rows are opened after it, so an error in Verify leaves the grid's rows unopened by this
        // click.
        import_->Verify(memo1_->toPlainText());
        import_->OpenFileRows(true);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

void TfimpDKV::PokazPlikClick() {
    takeSettings();
    try {
        import_->OpenFileRows(false);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

void TfimpDKV::ZapiszXlsClick() {
    // Rows already open are exported as they are, without reading the fields again. Otherwise they
    // are opened first, and since PokazPlikClick reports a database error itself and returns
    // normally, the second test is what stops the export.
    if (!import_->dataSet().active()) PokazPlikClick();
    if (!import_->dataSet().active()) return;
    // The global name is set before the export window opens; a mark of "7" would give "dkv7".
    core::g().ExportFileName = QStringLiteral("dkv") + import_->mark();
    ui::TfmNowyXLS::Pokaz(import_->dataSet());
}

void TfimpDKV::ZapiszPozycjeClick() {
    takeSettings();
    try {
        import_->WriteStockLines(progress());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// The fields are read at the click, so the month and register handed over are those now typed, not
// those of the last load.
void TfimpDKV::UsunPozycjeClick() {
    takeSettings();
    import_->DeleteStockLines();
}

} // namespace vat
