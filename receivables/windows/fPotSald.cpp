/*
 * Computes a contractor's balance confirmation, shows its items for correction and prints the
 * letter. Button1Click fills a request from the controls and the shared balance inputs,
 * ComputeConfirmation works on it under the session number, and openRows shows that session's
 * items. Printing reads the items by the same session number, so a calculation has to come first.
 * The contractor, currency mode and template number pass through globals, and done() clears the
 * state that belongs to one opening of the window.
 */
#include "receivables/windows/fPotSald.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/PdfService.h"
#include "printing/windows/fEdytorRTF.h"
#include "printing/windows/fPodglad.h"
#include "receivables/PrintoutSupport.h"
#include "receivables/confirmations/BulkConfirmations.h"
#include "receivables/contractor/ContractorBalance.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace receivables {

namespace {

// Returns a reference to the pointer so that callers can also assign it; null means no window is
// open.
TFpotsald*& current() {
    static TFpotsald* w = nullptr;
    return w;
}

fb::Database& database() {
    return core::dmBazaFB().IBDatabaseZORV();
}

} // namespace

TFpotsald::TFpotsald(QWidget* parent) : QDialog(parent), rows_(database()) {
    setObjectName(QStringLiteral("TFpotsald"));
    setWindowTitle(QStringLiteral("Potwierdzenie salda"));
    resize(760, 520);
    auto* main = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    main->addLayout(side);
    side->addWidget(new QLabel(QStringLiteral("Potwierdzenie salda na dzień"), this));
    de1_ = new widgets::DateEdit(this);
    de1_->setObjectName(QStringLiteral("DE1"));
    de1_->setDate(QDate::currentDate());
    side->addWidget(de1_);
    cbArch_ = widgets::checkBox(this, QStringLiteral("Uwzględniać archiwum"), "cbArch");
    side->addWidget(cbArch_);
    rgForma_ =
        widgets::radioBox(this, QStringLiteral("Forma zaplaty"), "rgForma",
                          {QStringLiteral("Wszystkie"), QStringLiteral("Bez gotówki")}, 0, Qt::Horizontal);
    side->addWidget(widgets::boxOf(rgForma_));
    // Starts from the layout remembered in the shared inputs, which btnWydrukPotwClick writes
    // back, so the choice outlives the window.
    rg1_ = widgets::radioBox(this, QStringLiteral("Jaki wydruk"), "RG1",
                             {QStringLiteral("Poziomy"), QStringLiteral("Pionowy")},
                             contractor::balanceInputs().ConfirmationLayoutChoice, Qt::Horizontal);
    side->addWidget(widgets::boxOf(rg1_));
    button1_ = widgets::button(this, QStringLiteral("&Obliczenia"), "button1");
    btnWydruk_ = widgets::button(this, QStringLiteral("Wy&druk"), "btnWydrukPotw");
    // Printing stays off until Button1Click has run once.
    btnWydruk_->setEnabled(false);
    auto* popraw = widgets::button(this, QStringLiteral("&1 Edycja nagłówka 1"), "btnPopraw");
    auto* popraw2 = widgets::button(this, QStringLiteral("&2 Edycja nagłówka 2"), "BitBtn3");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    for (QPushButton* b : {button1_, btnWydruk_, popraw, popraw2, exit})
        side->addWidget(b);
    side->addStretch();
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid3"));
    grid_->setDataSet(&rows_.dataSet());
    // Key presses on the grid pass through eventFilter first, which is how Delete reaches
    // DeleteRow.
    grid_->installEventFilter(this);
    main->addWidget(grid_, 1);

    // Shared state for the time this window is open; done() and the destructor set it back to its
    // defaults.
    confirmations::confirmationWindow() = {true, false};

    connect(button1_, &QPushButton::clicked, this, &TFpotsald::Button1Click);
    connect(btnWydruk_, &QPushButton::clicked, this, &TFpotsald::btnWydrukPotwClick);
    connect(popraw, &QPushButton::clicked, this, [this] { EditHeader(1); });
    connect(popraw2, &QPushButton::clicked, this, [this] { EditHeader(2); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Repeats the clean-up of done() for a window destroyed without it. Errors derived from
// std::exception are reported here, not passed on, because an exception leaving a destructor ends
// the program.
TFpotsald::~TFpotsald() {
    try {
        closeRows();
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e));
    }
    // Compared first, so that a pointer to a different window is left alone.
    if (current() == this) current() = nullptr;
    confirmations::confirmationWindow() = {};
    printing::pdfState().PreviewContextText.clear();
}

TFpotsald* TFpotsald::instance() {
    return current();
}

// An already open window is restored and brought to the front. Otherwise the dialog lives on this
// stack frame: current() is valid only while execModal runs, and done() or the destructor clears
// it.
void TFpotsald::pokaz() {
    if (TFpotsald* w = current()) {
        w->showNormal();
        w->raise();
        w->activateWindow();
        return;
    }
    TFpotsald dlg;
    current() = &dlg;
    core::interaction().execModal(dlg);
}

int TFpotsald::session() const {
    return core::g().SessionNumber;
}

// Opens the items of this session afresh. The fields are set up before the grid is bound again,
// and a column that is absent from the set is simply skipped.
void TFpotsald::openRows() {
    closeRows();
    rows_.Open(session());
    data::DataSet& rows = rows_.dataSet();
    for (const char* hidden : {"KOMPUTER", "KLUCZ", "KOD"})
        if (data::Field* f = rows.findField(QString::fromLatin1(hidden))) f->visible = false;
    if (data::Field* f = rows.findField(QStringLiteral("ASORT")))
        f->displayLabel = QStringLiteral("Jakplaci");
    grid_->setDataSet(&rows);
    rows.first();
}

void TFpotsald::closeRows() {
    rows_.Close();
}

// Runs the calculation and shows its result. On a data or database error a message appears and the
// grid stays closed, since openRows comes only after a successful ComputeConfirmation.
void TFpotsald::Button1Click() {
    button1_->setEnabled(false);
    // Both buttons come back whatever happens.
    struct Enable {
        // Declared ahead of the try, so its destructor runs as the method ends, after any message
        // has been shown, and also when an exception is passed on. It is also what first enables
        // printing.
        TFpotsald* w;
        ~Enable() {
            w->button1_->setEnabled(true);
            w->btnWydruk_->setEnabled(true);
        }
    } enable{this};
    // The preview's e-mail goes to the contractor.
    printing::pdfState().PreviewContextText = core::ContractorRow(core::g().ChosenContractorCode)
                                                  .value(QStringLiteral("EMAIL"))
                                                  .toString()
                                                  .trimmed();
    core::g().RangeDateFrom = de1_->date();
    confirmations::ConfirmationRequest r;
    r.kod = core::g().ChosenContractorCode;
    // An empty or invalid date falls back to today, the same way as in btnWydrukPotwClick, so the
    // items and the letter agree.
    r.date = de1_->date().isValid() ? de1_->date() : QDate::currentDate();
    r.side = contractor::balanceInputs().SettlementSide;
    r.archive = cbArch_->isChecked();
    // Id 1 is the second radio button, which leaves out cash.
    r.nonCashOnly = rgForma_->checkedId() == 1;
    r.currency = contractor::balanceInputs().ConfirmationCurrencyMode == 1;
    r.groupByDocument = core::GroupsConfirmationByDocument();
    r.omitDocumentColumn = core::OmitsConfirmationDocumentColumn();
    r.session = session();
    try {
        core::WaitCursor wait;
        // The previous result is closed before the items are computed again, so the grid does not
        // hold them open meanwhile.
        closeRows();
        confirmations::ComputeConfirmation(database(), r);
        openRows();
    } catch (const data::DataError& e) {
        core::interaction().message(e.text());
    } catch (const std::exception& e) {
        // Only database errors become messages; anything else is passed on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// Removes the current item after a question; with no open or empty rows nothing is asked, and any
// answer but Yes keeps the row.
void TFpotsald::DeleteRow() {
    data::DataSet& rows = rows_.dataSet();
    if (!rows.active() || rows.isEmpty()) return;
    if (core::interaction().question(QStringLiteral("Skasowac ten rekord: "), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    try {
        rows.remove();
    } catch (const data::DataError& e) {
        core::interaction().message(e.text());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

void TFpotsald::EditHeader(int which) {
    const int mode = contractor::balanceInputs().ConfirmationCurrencyMode;
    // The editor takes no argument, so the template number has to be in the global before it
    // opens. The currency mode selects the template, so each mode edits its own header, and any
    // value of which other than 1 means the second header.
    core::g().TemplateNumber =
        which == 1 ? confirmations::FirstHeaderTemplate(mode) : confirmations::SecondHeaderTemplate(mode);
    ui::TfmEdytorRTF::Pokaz();
}

// Builds the letter from items already computed for the current session and opens it in the
// preview. It does no calculation and catches nothing, so the caller handles the errors.
void PrintConfirmationLetter(const ConfirmationLetter& l) {
    using namespace confirmations;
    // Choice 1 is portrait and every other value landscape, matching the order of the radio
    // buttons.
    const ConfirmationLayout layout =
        l.layoutChoice == 1 ? ConfirmationLayout::Portrait : ConfirmationLayout::Landscape;
    ConfirmationHeading h = ContractorHeading(l.kod);
    h.identification = l.identification;
    // The currency symbol is kept only in currency mode 1, and the delivery place only in the
    // landscape layout. Both are cleared before SetTitles completes the heading.
    if (l.currencyMode != 1) h.currencySymbol.clear();
    if (layout != ConfirmationLayout::Landscape) h.deliveryPlace.clear();
    SetTitles(h, l.date, l.currencyMode == 1, layout);
    ConfirmationStyle style;
    style.layout = layout;
    style.english = l.currencyMode == 1;
    style.omitDocumentColumn = core::OmitsConfirmationDocumentColumn();
    style.topMarginMm = l.topMarginMm;
    style.firstHeaderHtml = TemplateHtml(database(), FirstHeaderTemplate(l.currencyMode));
    style.secondHeaderHtml = TemplateHtml(database(), SecondHeaderTemplate(l.currencyMode));
    style.stampHtml = TemplateHtml(database(), kStampTemplate);
    // The report takes a list of headings; a single letter passes just one.
    ConfirmationReport report(ReadConfirmationItems(database(), core::g().SessionNumber), {h}, style);
    printing::TfmPodglad::Pokaz(report);
}

void TFpotsald::btnWydrukPotwClick() {
    contractor::BalanceInputs& in = contractor::balanceInputs();
    // checkedId() is -1 when no button is checked, and max turns that into 0, the landscape
    // layout.
    in.ConfirmationLayoutChoice = std::max(0, rg1_->checkedId());
    ConfirmationLetter l;
    l.kod = core::g().ChosenContractorCode;
    l.date = de1_->date().isValid() ? de1_->date() : QDate::currentDate();
    l.identification = QStringLiteral("Kod:") + QString::number(l.kod);
    l.layoutChoice = in.ConfirmationLayoutChoice;
    l.currencyMode = in.ConfirmationCurrencyMode;
    if (l.layoutChoice == 1) confirmations::confirmationWindow().portraitStarted = true;
    try {
        // The grid's rows are closed before the letter reads the same session's items.
        closeRows();
        PrintConfirmationLetter(l);
    } catch (const data::DataError& e) {
        core::interaction().message(e.text());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    // Printing ends the window, also when it failed.
    accept();
}

// Accepting, the exit button and Escape all end here, so the shared state is reset in one place.
// It must stay after printing, which still needs the currency mode and the e-mail in
// PreviewContextText. Currency mode returns to 0, so the next opening has to set it again.
void TFpotsald::done(int r) {
    try {
        closeRows();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    core::g().ChoiceContext.clear();
    contractor::balanceInputs().ConfirmationCurrencyMode = 0;
    printing::pdfState().PreviewContextText.clear();
    confirmations::confirmationWindow() = {};
    if (current() == this) current() = nullptr;
    QDialog::done(r);
}

// Returning true consumes Delete, so the grid does not act on the key as well; all other events go
// to the base class.
bool TFpotsald::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        DeleteRow();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace receivables
