/*
 * Posts the active month's documents from a list of checked registers, or takes their postings
 * back. Choosing a register kind fills the list; the scope radios and the two check boxes then
 * shape a request that goes to posting::Post. One dataset behind the right-hand panel serves two
 * listings: the unposted or posted documents of the checked registers, and the unposted documents
 * that stopped a month close. The register kind, the active period and the closed flag live in
 * core::g() and are read there at each action. Closing and reopening the month both end by
 * redrawing the closed state.
 */
#include "ledger/windows/fDokKs.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "ledger/posting/DocumentListPrintout.h"
#include "ledger/posting/MonthClose.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fPodglad.h"
#include "ui/fNewWybZlisty.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

// The holder is a function-local static, built on first use; pokaz, instance, closeEvent and the
// destructor all reach the window through it.
core::SingleWindow<TfmDokKs>& theTfmDokKs() {
    static core::SingleWindow<TfmDokKs> w(core::SingleWindowOptions{true, true, false, {}});
    return w;
}

fb::Database& database() {
    return core::dmBazaFB().IBDatabaseZORV();
}

} // namespace

TfmDokKs* TfmDokKs::pokaz() {
    return theTfmDokKs().show([] { return new TfmDokKs; });
}

TfmDokKs* TfmDokKs::instance() {
    return theTfmDokKs().instance();
}

TfmDokKs::TfmDokKs() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Księgowanie dokumentów do księgi głównej"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left);

    // The letters are more than button names: ChooseKind stores them in RegisterKind, and
    // chooseDocuments compares against them to pick its query.
    const std::pair<const char*, const char*> kinds[] = {{"Z", "Rejestry zakupu"},
                                                         {"S", "Rejestry sprzedazy"},
                                                         {"K", "Rejestry kasowe"},
                                                         {"D", "Rejestry dodatkowe(noty)"},
                                                         {"W", "Wszystkie rejestry"}};
    auto* kindRow = new QHBoxLayout;
    for (const auto& [kind, caption] : kinds) {
        QPushButton* b = widgets::button(this, QString::fromUtf8(caption), "btnR");
        b->setObjectName(QStringLiteral("btnR") + QString::fromLatin1(kind));
        // Captured by value in the click handler, which lives as long as the button and so
        // outlasts the loop.
        const QString k = QString::fromLatin1(kind);
        connect(b, &QPushButton::clicked, this, [this, k] { ChooseKind(k); });
        kindRow->addWidget(b);
    }
    left->addLayout(kindRow);
    registers_ = new QListWidget(this);
    left->addWidget(registers_, 1);
    auto* mark = widgets::button(this, QStringLiteral("&Zaznacz"), "btnZaznacz");
    auto* unmark = widgets::button(this, QStringLiteral("&Odznacz"), "btnOdznacz");
    connect(mark, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(unmark, &QPushButton::clicked, this, [this] { CheckAll(false); });
    left->addLayout(widgets::buttonRow({mark, unmark}));

    auto* group = new QGroupBox(this);
    auto* groupRows = new QVBoxLayout(group);
    const char* scopes[] = {"Wszystkie dokumenty", "Jeszcze nieksiegowane", "Wybrane dokumenty"};
    for (int i = 0; i < 3; ++i) {
        scope_[i] = new QRadioButton(QString::fromUtf8(scopes[i]), group);
        groupRows->addWidget(scope_[i]);
        connect(scope_[i], &QRadioButton::clicked, this, &TfmDokKs::RGwszystkoClick);
    }
    scope_[0]->setChecked(true);
    left->addWidget(group);
    unpost_ = new QCheckBox(QStringLiteral("OdKsięguj"), this);
    notes_ = new QCheckBox(QStringLiteral("REJESTR=NOTA"), this);
    notes_->setChecked(true);
    // The handlers hang on clicked, which setChecked does not emit, so they can change a box from
    // code without being entered again.
    connect(unpost_, &QCheckBox::clicked, this, &TfmDokKs::cbxOdksiegujClick);
    connect(notes_, &QCheckBox::clicked, this, &TfmDokKs::cbxOdksiegujClick);
    left->addWidget(unpost_);
    left->addWidget(notes_);

    post_ = widgets::button(this, QStringLiteral("Za&księguj"), "btnZaksieguj");
    list_ =
        widgets::button(this, QStringLiteral("Pokaz dokumenty niezaksięgowane"), "btnPokazNiezaksiegowane");
    close_ = widgets::button(this, QStringLiteral("Zamknij miesiąc"), "btnZamknijMc");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn6");
    connect(post_, &QPushButton::clicked, this, &TfmDokKs::btnZaksiegujClick);
    connect(list_, &QPushButton::clicked, this, &TfmDokKs::btnPokazNiezaksiegowaneClick);
    connect(close_, &QPushButton::clicked, this, &TfmDokKs::btnZamknijMcClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Lets eventFilter see F12 while this button has the focus; that key reopens the month.
    close_->installEventFilter(this);
    left->addLayout(widgets::buttonRow({post_, list_}));
    left->addLayout(widgets::buttonRow({close_, exit}));
    closedLabel_ = new QLabel(QStringLiteral("M I E S I Ą C  Z A M K N I Ę T Y "), this);
    left->addWidget(closedLabel_);

    gridPanel_ = new QWidget(this);
    auto* gridRows = new QVBoxLayout(gridPanel_);
    // Has to exist before documents() is called for the grid below, since documents() dereferences
    // it.
    documents_ = std::make_unique<data::OwnedList>(database());
    grid_ = new widgets::DBGrid(gridPanel_);
    grid_->setReadOnly(true);
    grid_->setDataSet(&documents());
    // The filter sits on the inner table view, because that is the object eventFilter compares
    // with when Escape is pressed.
    grid_->view()->installEventFilter(this);
    gridRows->addWidget(grid_, 1);
    auto* back = widgets::button(gridPanel_, QStringLiteral("&Powrót"), "BitBtn5");
    connect(back, &QPushButton::clicked, this, &TfmDokKs::HideDocuments);
    auto* print = widgets::button(gridPanel_, QStringLiteral("wy&Druk"), "BtnPrzegladaj");
    connect(print, &QPushButton::clicked, this, &TfmDokKs::BtnPrzegladajClick);
    gridRows->addLayout(widgets::buttonRow({back, print}));
    root->addWidget(gridPanel_, 1);
    gridPanel_->hide();

    // Must stay near the end of the constructor: ChooseKind fills registers_ and hides gridPanel_,
    // so both have to be built already. The window starts with the kind last stored in the
    // globals.
    ChooseKind(core::g().RegisterKind);
    showClosedState();
}

TfmDokKs::~TfmDokKs() {
    theTfmDokKs().forget(this);
    // The grid is a child widget and is destroyed by the QWidget base after documents_, a member,
    // is already gone. Detaching it here keeps it from pointing at a dead dataset.
    grid_->setDataSet(nullptr);
}

data::DataSet& TfmDokKs::documents() {
    return documents_->dataSet();
}

// Makes the kind global and rebuilds the register list with nothing checked. The open listing is
// hidden and the chosen documents are dropped, because both belonged to the registers of the
// previous kind.
void TfmDokKs::ChooseKind(const QString& kind) {
    core::g().RegisterKind = kind;
    HideDocuments();
    documentsChosen_ = false;
    chosen_ = {};
    registers_->clear();
    // The item text is also the data: checkedRegisters gets the register number back from it
    // through RegisterOfItem, so the caption must stay in the form RegisterItems returns.
    for (const QString& item : posting::RegisterItems(database(), kind)) {
        auto* it = new QListWidgetItem(item, registers_);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // Needed even for an unchecked start: an item without a check state shows no check box.
        it->setCheckState(Qt::Unchecked);
    }
}

void TfmDokKs::CheckAll(bool on) {
    for (int i = 0; i < registers_->count(); ++i)
        registers_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QList<int> TfmDokKs::checkedRegisters() const {
    QList<int> regs;
    for (int i = 0; i < registers_->count(); ++i)
        if (registers_->item(i)->checkState() == Qt::Checked)
            regs << posting::RegisterOfItem(registers_->item(i)->text());
    return regs;
}

// The radios share one group box and so exclude each other; the first one is the fallback when
// neither of the others is set.
posting::Scope TfmDokKs::scope() const {
    if (scope_[2]->isChecked()) return posting::Scope::Chosen;
    if (scope_[1]->isChecked()) return posting::Scope::NotYetPosted;
    return posting::Scope::All;
}

// Asks for confirmation when the unpost box is ticked, and a refusal unticks it. The captions are
// set afterwards, so they follow the final state of the box and not the click.
void TfmDokKs::cbxOdksiegujClick() {
    if (unpost_->isChecked() &&
        !core::interaction().confirm(QStringLiteral("Czy napewno chcesz odksięgować dokumenty")))
        unpost_->setChecked(false);
    post_->setText(unpost_->isChecked() ? QStringLiteral("Odksięguj") : QStringLiteral("Zaksięguj"));
    list_->setText(unpost_->isChecked() ? QStringLiteral("Pokaż dokumenty zaksięgowane")
                                        : QStringLiteral("Pokaż dokumenty niezaksięgowane"));
}

// Choosing all or only unposted documents switches back to posting. To take back everything, the
// box has to be ticked after the scope is picked. The button caption is set by hand because
// setChecked does not run cbxOdksiegujClick.
void TfmDokKs::RGwszystkoClick() {
    if (scope() == posting::Scope::Chosen) return;
    unpost_->setChecked(false);
    post_->setText(QStringLiteral("Zaksięguj"));
}

// Lets the user pick single documents of the checked registers and leaves them in chosen_. True
// means at least one was picked; on false the caller posts nothing. The former choice is dropped
// before the new query, so a cancelled window does not leave old picks behind.
bool TfmDokKs::chooseDocuments(const QList<int>& regs) {
    core::Interaction& ui = core::interaction();
    if (regs.isEmpty()) {
        ui.message(QStringLiteral("Nie wybrano żadnego rejestru !"));
        return false;
    }
    chosen_ = {};
    const QString kind = core::g().RegisterKind;
    const bool unpost = unpost_->isChecked();
    data::DataSet choice;
    fb::Transaction tr(database());
    choice.setDatabase(&database(), &tr);
    // Sales registers posted as notes are posted from their lines, so their
    // documents are chosen by number as those of line registers.
    const bool salesAsNotes = kind == u"S" && notes_->isChecked();
    // Remembers which query supplied the choice, since AddChosen has to interpret the picked
    // values accordingly. With kind "S" and the notes box ticked, salesAsNotes is true, the line
    // query is used and rows stays false; with the box clear, the row query is used and rows is
    // true.
    bool rows = false;
    if (kind == u"Z" || (kind == u"S" && !salesAsNotes)) {
        rows = true;
        posting::SetUpRowChoice(choice, kind == u"S", core::ActivePeriod(), regs, unpost);
    } else if (kind == u"K" || kind == u"D" || salesAsNotes) {
        posting::SetUpLineChoice(choice, core::g().ActiveYear, core::ActivePeriod(), regs, unpost);
        choice.open();
        if (choice.isEmpty()) {
            ui.message(unpost ? QStringLiteral("Nie ma dokumentów zaksięgowanych! ")
                              : QStringLiteral("Nie ma dokumentów niezaksięgowanych! "));
            return false;
        }
    } else {
        // Kind "W" ends here: choosing single documents is offered for one kind of register at a
        // time.
        return false;
    }
    // The line branch has already opened the dataset for its emptiness test; the row branch has
    // only set it up.
    if (!choice.active()) choice.open();
    // ChosenValues belongs to the shared data module, so leftovers of another choice are removed
    // before the window opens, and this choice is removed once it has been copied.
    core::dmBazaFB().ChosenValues.clear();
    if (!ui::ChooseManyUnder(choice, QStringLiteral("Dokonaj wyboru dokumentów"), QStringLiteral("DOKUMENT")))
        return false;
    posting::AddChosen(chosen_, core::dmBazaFB().ChosenValues, rows);
    core::dmBazaFB().ChosenValues.clear();
    // A window confirmed with nothing picked counts as no choice.
    documentsChosen_ = !chosen_.packages.isEmpty() || !chosen_.numbers.isEmpty();
    return documentsChosen_;
}

// Gathers the window's state into one request and runs it for the active period. The document
// chooser comes first and only for the chosen scope; for the other scopes chosen_ goes along as it
// stands, so rq.scope is what tells the cases apart.
void TfmDokKs::btnZaksiegujClick() {
    const QList<int> regs = checkedRegisters();
    if (scope() == posting::Scope::Chosen && !chooseDocuments(regs)) return;
    posting::PostingRequest rq;
    rq.registerKind = core::g().RegisterKind;
    rq.salesAsNotes = notes_->isChecked();
    rq.registers = regs;
    rq.scope = scope();
    rq.unpost = unpost_->isChecked();
    rq.chosen = chosen_;
    posting::PostingSummary summary;
    posting::Post(database(), core::ActivePeriod(), core::g().ActiveYear, rq, &summary);
    // The registers stay checked: the list of what is left unposted is one
    // press away, and a list already shown follows the run.
    if (!summary.registers.isEmpty()) core::interaction().message(posting::SummaryText(summary));
    if (gridPanel_->isVisible()) btnPokazNiezaksiegowaneClick();
}

void TfmDokKs::btnPokazNiezaksiegowaneClick() {
    const QList<int> regs = checkedRegisters();
    if (regs.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wybrano żadnego rejestru !"));
        return;
    }
    documents().close();
    // Records what the list was built for. The printout reads this and not the check box, which
    // may be changed while the list is still shown.
    listsPosted_ = unpost_->isChecked();
    // The by-date setting is taken from the first checked register and applied to the whole list;
    // the check above guarantees that there is one.
    posting::SetUpDocumentList(documents(), core::g().ActiveYear, core::ActivePeriod(), regs,
                               unpost_->isChecked(), posting::PostedByDate(database(), regs.first()));
    showDocuments();
}

// Common end of both listings. The caller must have closed the dataset and set its new statement
// first; the fields are formatted once the dataset is open.
void TfmDokKs::showDocuments() {
    // The statement and values were set on the list's dataset.
    documents_->openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction&) { ds.open(); });
    core::FormatFields(documents());
    gridPanel_->show();
}

void TfmDokKs::BtnPrzegladajClick() {
    // Before the first listing there is no open dataset and nothing to print.
    if (!documents().active()) return;
    posting::TfmQRDnieKs report(documents(), core::g().ActiveMonth, listsPosted_,
                                core::ParamStore().CompanyName(), posting::RegisterNames(database()));
    printing::TfmPodglad::Pokaz(report);
}

// Only the panel goes away; the dataset stays open until the next listing closes it.
void TfmDokKs::HideDocuments() {
    gridPanel_->hide();
}

void TfmDokKs::btnZamknijMcClick() {
    // While the close runs, closeEvent refuses to close the window. Closing would delete it, and
    // the code below still uses its members.
    closing_ = true;
    const posting::CloseResult r = posting::CloseMonth(core::dmBazaFB(), core::ActivePeriod(),
                                                       core::g().ActiveYear, core::g().UserLogin);
    closing_ = false;
    // The close was stopped by unposted documents, so they are listed at once. This query takes no
    // registers: it covers the period whatever is checked on the left.
    if (r == posting::CloseResult::UnpostedDocuments) {
        documents().close();
        listsPosted_ = false;
        posting::SetUpUnpostedDocuments(documents(), core::g().ActiveYear, core::ActivePeriod());
        showDocuments();
    }
    showClosedState();
}

void TfmDokKs::ReopenMonth() {
    // The qualified name reaches the free function; unqualified, the call would find this method.
    posting::ReopenMonth(core::dmBazaFB(), core::ActivePeriod(), core::g().UserLogin);
    showClosedState();
}

// Takes the state from the globals, so it has to run after each close or reopening.
void TfmDokKs::showClosedState() {
    const bool closed = core::g().ActiveMonthClosed;
    close_->setStyleSheet(closed ? QStringLiteral("color: red") : QStringLiteral("color: green"));
    closedLabel_->setVisible(closed);
}

// Returning true swallows the key: F12 on the close button reopens the month, Escape in the grid
// returns to the registers. Other events go on to their widget.
bool TfmDokKs::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == close_ && key == Qt::Key_F12) {
            ReopenMonth();
            return true;
        }
        if (o == grid_->view() && key == Qt::Key_Escape) {
            HideDocuments();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfmDokKs::closeEvent(QCloseEvent* e) {
    if (closing_) {
        e->ignore();
        return;
    }
    // With WA_DeleteOnClose the object is destroyed a little later than this event. Forgetting it
    // now keeps pokaz and instance from handing out a window about to vanish.
    theTfmDokKs().forget(this);
    QWidget::closeEvent(e);
}

} // namespace ledger
