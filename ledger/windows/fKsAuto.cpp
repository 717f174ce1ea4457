/*
 * Drives automatic posting from a two-tab window held as a single instance. Zaksieguj copies the
 * state of the controls into a RunRequest, lets the posting module prepare it, asks for a result
 * register when the results go to a separate one, and then starts the run. The definition buttons
 * open TfmAutoDef; the global one also marks the list of automats as stale, so that the next
 * activation reads it again. The register kind and the active register in core::g() are shared
 * state that these steps overwrite.
 */
#include "ledger/windows/fKsAuto.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "ledger/automat/AutomatRules.h"
#include "ledger/automat/AutomaticPosting.h"
#include "ledger/dAutoKsiegowanie.h"
#include "ledger/windows/fAutoDef.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fWyborL.h"
#include "ui/fWyborRekordu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ledger {

namespace {

core::SingleWindow<TfmKsAuto>& theTfmKsAuto() {
    static core::SingleWindow<TfmKsAuto> w;
    return w;
}

// Parallel to kinds_: the position of the checked radio button picks the code, so button 2,
// "Sprzedaży", gives "S". Reordering the captions means reordering this array.
const char* const kKinds[] = {"W", "Z", "S", "D"};

// N comes from the member array, but the number of captions is not checked against it, so the two
// must match. The buttons share the box as parent, which makes them exclusive, and the first is
// checked here; the loops that later look for the checked button therefore find one.
template <int N>
QGroupBox* radioGroup(QWidget* parent, const QString& caption, QRadioButton* (&items)[N],
                      std::initializer_list<const char*> captions) {
    auto* box = new QGroupBox(caption, parent);
    auto* rows = new QVBoxLayout(box);
    int i = 0;
    for (const char* c : captions) {
        items[i] = new QRadioButton(QString::fromUtf8(c), box);
        rows->addWidget(items[i]);
        ++i;
    }
    items[0]->setChecked(true);
    return box;
}

// The additional register that receives the results; -1 when cancelled.
int chooseResultRegister() {
    // Overwrites the shared register kind; Zaksieguj sets it to the kind of the run right after
    // the call, cancelled or not.
    core::g().RegisterKind = QStringLiteral("D");
    ui::TfmWyborZlisty d(QString(), QApplication::activeWindow());
    if (!d.Fill()) return -1;
    d.label()->setText(QStringLiteral("Do jakiego rejestru zaksięgować wyniki obliczeń ?"));
    if (core::interaction().execModal(d) != QDialog::Accepted) return -1;
    return d.chosen();
}

} // namespace

TfmKsAuto* TfmKsAuto::Pokaz() {
    if (TfmKsAuto* w = theTfmKsAuto().raised()) return w;
    auto* w = new TfmKsAuto;
    return theTfmKsAuto().open(w, [w] { w->activated(); });
}

TfmKsAuto* TfmKsAuto::instance() {
    return theTfmKsAuto().instance();
}

TfmKsAuto::TfmKsAuto() {
    // Closing deletes the window, and the destructor then drops it from the holder; the next Pokaz
    // builds a fresh one with default settings.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Automat księgowy"));
    auto* root = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    root->addWidget(tabs);

    auto* posting = new QWidget(tabs);
    auto* p = new QVBoxLayout(posting);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Data księgowania"), posting));
    date_ = new QDateEdit(core::PeriodLastDate(core::g().ActiveMonth), posting);
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dateRow->addWidget(date_);
    p->addLayout(dateRow);
    p->addWidget(radioGroup(posting, QStringLiteral("Jakie rejestry wybrać ?"), kinds_,
                            {"Wszystkie", "Zakupu", "Sprzedaży", "Dodatkowe"}));
    p->addWidget(radioGroup(posting, QStringLiteral("Gdzie zaksięgować wyniki"), targets_,
                            {"W oddzielnym rejestrze dodatkowym", "W każdym rejestrze oddzielnie"}));
    p->addWidget(radioGroup(posting, QStringLiteral("Jaki wybrać automat ? - gdzie jest defincja automatu"),
                            which_, {"Globalny", "Przypisany do rejestru"}));
    automats_ = new QComboBox(posting);
    automats_->setObjectName(QStringLiteral("cbAutomat"));
    p->addWidget(automats_);
    withOpening_ = new QCheckBox(QStringLiteral("Wybrane rejestry + BO"), posting);
    p->addWidget(withOpening_);

    currency_ = radioGroup(posting, QStringLiteral("Wycena waluty na koniec roku "), rateModes_,
                           {"Bez kursu waluty", "SKĄD * KURS waluty", "SKĄD / KURS waluty"});
    auto* fields = new QHBoxLayout;
    auto field = [&](const QString& caption, QLineEdit*& edit, const char* name) {
        fields->addWidget(new QLabel(caption, currency_));
        edit = new QLineEdit(currency_);
        edit->setObjectName(QString::fromLatin1(name));
        fields->addWidget(edit);
    };
    field(QStringLiteral("Tabela"), table_, "edTabela");
    f2_ = new QLabel(QStringLiteral("F2"), currency_);
    f2_->hide();
    fields->addWidget(f2_);
    field(QStringLiteral("Kurs "), rate_, "edKurs");
    field(QStringLiteral("Sym.Waluty"), currencySymbol_, "edSymWal");
    currencySymbol_->setText(QStringLiteral("EUR"));
    // The cast holds because radioGroup gives its box a QVBoxLayout.
    static_cast<QVBoxLayout*>(currency_->layout())->addLayout(fields);
    table_->installEventFilter(this);
    p->addWidget(currency_);
    run_ = widgets::button(posting, QStringLiteral("Zaksięguj"), "btnZaksieguj");
    p->addWidget(run_);
    tabs->addTab(posting, QStringLiteral("Księgowanie"));
    connect(run_, &QPushButton::clicked, this, &TfmKsAuto::Zaksieguj);
    // The first button was checked before this connection, so the panel starts out shown without a
    // signal; choosing the registers' own automats unchecks it and hides the rate fields.
    connect(which_[0], &QRadioButton::toggled, currency_, &QWidget::setVisible);

    auto* definitions = new QWidget(tabs);
    auto* d = new QVBoxLayout(definitions);
    globalDefinition_ =
        widgets::button(definitions, QStringLiteral("Definicja automatu globalnego"), "btnGlobalny");
    d->addWidget(globalDefinition_);
    d->addWidget(radioGroup(definitions, QStringLiteral("Jaki rejestr wybrać ?"), definitionKinds_,
                            {"Zakupu", "Sprzedaży", "Dodatkowe"}));
    registerDefinition_ =
        widgets::button(definitions, QStringLiteral("Definicja automatu - rejestry"), "btnRejestry");
    d->addWidget(registerDefinition_);
    tabs->addTab(definitions, QStringLiteral("Definicje automatów"));
    connect(globalDefinition_, &QPushButton::clicked, this, &TfmKsAuto::DefinicjaGlobalna);
    connect(registerDefinition_, &QPushButton::clicked, this, &TfmKsAuto::DefinicjaRejestru);

    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    ReloadAutomats();
}

TfmKsAuto::~TfmKsAuto() {
    theTfmKsAuto().forget(this);
}

// The first automat is selected after each reading, so an earlier choice is not kept. With no
// automats the combo stays empty and a run gets an empty automatId.
void TfmKsAuto::ReloadAutomats() {
    automats_->clear();
    automats_->addItems(automat::GlobalAutomatIds(core::dmBazaFB().IBDatabaseZORV()));
    if (automats_->count() > 0) automats_->setCurrentIndex(0);
}

// Rereads the list only after the global definition was opened; clearing the flag makes it happen
// once per opening.
void TfmKsAuto::activated() {
    if (!reloadOnActivation_) return;
    reloadOnActivation_ = false;
    ReloadAutomats();
}

void TfmKsAuto::enableRun(bool on) {
    run_->setEnabled(on);
    globalDefinition_->setEnabled(on);
    registerDefinition_->setEnabled(on);
}

void TfmKsAuto::Zaksieguj() {
    TdmAutoKsiegowanie& module = dmAutoKsiegowanie();
    TdmAutoKsiegowanie::RunRequest rq;
    rq.date = date_->date();
    for (int i = 0; i < 4; ++i)
        if (kinds_[i]->isChecked()) rq.registerKind = QString::fromLatin1(kKinds[i]);
    rq.separateResultRegister = targets_[0]->isChecked();
    rq.global = which_[0]->isChecked();
    rq.automatId = automats_->currentText();
    rq.withOpeningBalance = withOpening_->isChecked();
    for (int i = 0; i < 3; ++i)
        if (rateModes_[i]->isChecked()) rq.rateItem = i;
    QString rateText = rate_->text().trimmed();
    // A decimal comma is accepted: "4,25" is parsed as 4.25. Empty or unreadable text gives a zero
    // rate, not an error message.
    rateText.replace(u',', u'.');
    rq.rate = core::Decimal::parse(rateText).value_or(core::Decimal(0, 4));

    enableRun(false);
    // Switches the buttons back on however the method is left: by an early return, an exception or
    // the end of the run.
    const struct Enable {
        TfmKsAuto* w;
        ~Enable() { w->enableRun(true); }
    } enable{this};
    if (!module.PrepareRun(rq)) return;
    if (rq.separateResultRegister) {
        const int result = chooseResultRegister();
        // Has to come before the cancel test, or giving up would leave the kind at "D" for
        // whatever reads it next.
        core::g().RegisterKind = rq.registerKind;
        if (result < 0) return;
        module.ResultRegister = result;
    }
    // Created after the register dialog, so that the wait cursor covers just the posting.
    core::WaitCursor busy;
    module.RunAutomaticPosting();
}

void TfmKsAuto::DefinicjaGlobalna() {
    core::g().ActiveRegister = QStringLiteral("0");
    reloadOnActivation_ = true;
    TfmAutoDef::pokaz(QStringLiteral("A"));
}

void TfmKsAuto::DefinicjaRejestru() {
    // This group has no "Wszystkie", so its positions are one lower than in kKinds: "Sprzedaży" is
    // 1 here and 2 there.
    static const char* const kinds[] = {"Z", "S", "D"};
    QString kind;
    for (int i = 0; i < 3; ++i)
        if (definitionKinds_[i]->isChecked()) kind = QString::fromLatin1(kinds[i]);
    if (ui::ChooseRegisterOfKind(kind)) TfmAutoDef::pokaz(kind);
}

// Offers the rates set up for the symbol typed in "Sym.Waluty", within a read-only transaction of
// its own. The picked row is copied into the fields while the data set is still open; without a
// pick both fields keep their text.
void TfmKsAuto::PickRate() {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet rates;
    rates.setDatabase(&db, &tr);
    automat::SetUpCurrencyRates(rates, currencySymbol_->text());
    tr.start();
    rates.open();
    if (ui::PickRecord(rates, QStringLiteral("Który kurs"))) {
        table_->setText(rates.value(QStringLiteral("TABELA")).toString().trimmed());
        rate_->setText(rates.value(QStringLiteral("KURS")).toDecimal().rescaled(4).toString());
    }
    rates.close();
}

bool TfmKsAuto::eventFilter(QObject* o, QEvent* e) {
    if (o == table_) {
        // The focus events only toggle the F2 hint and must still reach the edit, so they fall
        // through to the base class.
        if (e->type() == QEvent::FocusIn) f2_->show();
        if (e->type() == QEvent::FocusOut) f2_->hide();
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_F2) {
                PickRate();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                rate_->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace ledger
