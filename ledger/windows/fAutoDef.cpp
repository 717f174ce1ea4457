/*
 * Edits the posting rules of one owner, which is either a global automat (kind A) or a register.
 * The owner_ field names that owner: setKind, TakeAutomat and ZmienRejestr change it and then call
 * reload, which opens its rules in the grid. The edit panel works on a copy of a rule; editedKey_
 * says whether the panel is idle, adding or correcting, and Zapisz turns the panel back into a
 * rule and stores it. The id of the last used automat is shared with the posting data module when
 * that module exists, so both keep to the same one.
 */
#include "ledger/windows/fAutoDef.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "ledger/automat/AutomatLists.h"
#include "ledger/dAutoKsiegowanie.h"
#include "ledger/windows/AutomatWindowParts.h"
#include "masterdata/AccountCompletion.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fWyborL.h"
#include "ui/fWyborRekordu.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

// One holder serves pokaz, instance and the destructor; being a local static, it is created on
// first use.
core::SingleWindow<TfmAutoDef>& theTfmAutoDef() {
    static core::SingleWindow<TfmAutoDef> w;
    return w;
}

const char* const kSides[] = {"WN", "MA", "SA"};

// Maps a stored side code to its radio button, ignoring case and surrounding blanks, so " ma "
// gives 1. An unknown or empty code falls back to 0, the WN button.
int sideIndex(const QString& code) {
    for (int i = 0; i < 3; ++i)
        if (code.trimmed().toUpper() == QLatin1String(kSides[i])) return i;
    return 0;
}

// The data module is asked for its id if it already exists, and is not created for this purpose.
// Without it the id reads as empty, and setSharedAutomatId below drops what it is given.
QString sharedAutomatId() {
    return hasDmAutoKsiegowanie() ? dmAutoKsiegowanie().AutomatId : QString();
}

void setSharedAutomatId(const QString& id) {
    if (hasDmAutoKsiegowanie()) dmAutoKsiegowanie().AutomatId = id;
}

} // namespace

// An open window is reused and switched to the new kind, otherwise one is created. For the
// register kinds the active register becomes the shared id before setKind runs; for kind A the
// shared id is left alone, because setKind reads it to choose the automat to show.
TfmAutoDef* TfmAutoDef::pokaz(const QString& kind) {
    core::g().RegisterKind = kind;
    if (kind == u"S" || kind == u"Z" || kind == u"D") setSharedAutomatId(core::g().ActiveRegister.trimmed());
    if (TfmAutoDef* w = theTfmAutoDef().raised()) {
        w->setKind(kind);
        return w;
    }
    auto* w = new TfmAutoDef;
    // The kind is set before the window is opened, so it appears with its header and rules already
    // loaded.
    w->setKind(kind);
    return theTfmAutoDef().open(w);
}

TfmAutoDef* TfmAutoDef::instance() {
    return theTfmAutoDef().instance();
}

TfmAutoDef::TfmAutoDef() : lists_(std::make_unique<automat::AutomatLists>()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Definicja automatu księgującego"));

    auto* root = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    btnRej_ = widgets::button(this, QStringLiteral("REJ"), "btnRej");
    btnRej_->setToolTip(QStringLiteral("Zmiana rejestru"));
    automats_ = new QComboBox(this);
    automats_->setObjectName(QStringLiteral("cbAutomat"));
    automats_->setEditable(true);
    name_ = new QLabel(this);
    header->addWidget(btnRej_);
    header->addWidget(automats_);
    header->addWidget(name_, 1);
    root->addLayout(header);
    connect(btnRej_, &QPushButton::clicked, this, &TfmAutoDef::ZmienRejestr);
    connect(automats_, &QComboBox::activated, this, [this] { TakeAutomat(automats_->currentText()); });
    // The filter sits on the inner line edit, because that is the object eventFilter compares with
    // for Enter and for gaining focus.
    automats_->lineEdit()->installEventFilter(this);

    grid_ = new widgets::DBGrid(this);
    grid_->setDataSet(&lists_->rules());
    grid_->setColumns({{QStringLiteral("SKAD"), QStringLiteral("Z konta")},
                       {QStringLiteral("CO"), QStringLiteral("Co")},
                       {QStringLiteral("PROCENT"), QStringLiteral("Procent")},
                       {QStringLiteral("DOKAD"), QStringLiteral("Na konto")},
                       {QStringLiteral("STRONA"), QStringLiteral("Strona")}});
    grid_->setReadOnly(true);
    grid_->view()->installEventFilter(this);
    root->addWidget(grid_, 1);
    sourceName_ = new QLabel(this);
    targetName_ = new QLabel(this);
    root->addWidget(sourceName_);
    root->addWidget(targetName_);
    // Keeps the two account names under the grid in step with the row the cursor stands on.
    connect(&lists_->rules(), &data::DataSet::currentChanged, this, [this] { showNames(); });

    auto* add = widgets::button(this, QStringLiteral("&Dopisz"), "btnDopisz");
    auto* edit = widgets::button(this, QStringLiteral("&Popraw"), "btnPopraw");
    auto* del = widgets::button(this, QStringLiteral("&Kasuj"), "btnKasuj");
    auto* copy = widgets::button(this, QStringLiteral("&Skopiuj rekord"), "btnSkopiuj");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({add, edit, del, copy, exit}));
    connect(add, &QPushButton::clicked, this, &TfmAutoDef::Dopisz);
    connect(edit, &QPushButton::clicked, this, &TfmAutoDef::Popraw);
    connect(del, &QPushButton::clicked, this, &TfmAutoDef::Kasuj);
    connect(copy, &QPushButton::clicked, this, &TfmAutoDef::Skopiuj);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    panel_ = new QWidget(this);
    auto* p = new QVBoxLayout(panel_);
    // Builds one row of caption, account field and picker button, storing the new field in the
    // member passed by reference. The button is named after the field, for example edSkadWybor for
    // edSkad.
    auto accountRow = [&](const QString& caption, QLineEdit*& field, const char* name) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, panel_));
        field = new QLineEdit(panel_);
        field->setObjectName(QString::fromLatin1(name));
        field->installEventFilter(this);
        row->addWidget(field, 1);
        auto* pick = widgets::button(panel_, QStringLiteral("..."),
                                     QString::fromLatin1(name) + QStringLiteral("Wybor"));
        // The click handler outlives this call, so it captures a plain copy of the pointer.
        QLineEdit* target = field;
        connect(pick, &QPushButton::clicked, this, [this, target] { PickAccount(target); });
        row->addWidget(pick);
        p->addLayout(row);
    };
    accountRow(QStringLiteral("Z konta"), skad_, "edSkad");
    auto* percentRow = new QHBoxLayout;
    percentRow->addWidget(new QLabel(QStringLiteral("Procent"), panel_));
    procent_ = new widgets::CurrencyEdit(panel_);
    procent_->setObjectName(QStringLiteral("edProcent"));
    procent_->installEventFilter(this);
    percentRow->addWidget(procent_, 1);
    p->addLayout(percentRow);
    accountRow(QStringLiteral("Na konto"), dokad_, "edDokad");
    // Each call makes its own group box. Radio buttons exclude one another within a parent, so the
    // amount side and the posting side can be chosen independently.
    auto sideGroup = [&](QRadioButton*(&items)[3]) {
        auto* box = new QGroupBox(QStringLiteral("Strona"), panel_);
        auto* rows = new QHBoxLayout(box);
        for (int i = 0; i < 3; ++i) {
            items[i] = new QRadioButton(QString::fromLatin1(kSides[i]), box);
            rows->addWidget(items[i]);
        }
        items[0]->setChecked(true);
        return box;
    };
    auto* sides = new QHBoxLayout;
    sides->addWidget(sideGroup(co_));
    sides->addWidget(sideGroup(strona_));
    p->addLayout(sides);
    auto* save = widgets::button(panel_, QStringLiteral("&Zapisz"), "btnZapisz");
    auto* close = widgets::button(panel_, QStringLiteral("&Zamknij"), "btnZamknij");
    p->addLayout(widgets::buttonRow({save, close}));
    connect(save, &QPushButton::clicked, this, &TfmAutoDef::Zapisz);
    connect(close, &QPushButton::clicked, this, &TfmAutoDef::Zamknij);
    panel_->hide();
    root->addWidget(panel_);
}

TfmAutoDef::~TfmAutoDef() {
    theTfmAutoDef().forget(this);
    // The grid is a child widget, destroyed by the QWidget base after the members are gone. It
    // must let go of the data set while lists_ is still alive.
    grid_->setDataSet(nullptr);
    lists_->close();
}

data::DataSet& TfmAutoDef::rules() {
    return lists_->rules();
}

// For kind A the register number is 0 and the id comes from the automat list; for a register the
// id is its number as text. The header and rules are refreshed last because both read owner_.
void TfmAutoDef::setKind(const QString& kind) {
    owner_.TYP = kind;
    if (kind == u"A") {
        owner_.REJ = 0;
        ReloadAutomats();
        const QString shared = sharedAutomatId();
        // The shared id is kept if the list contains it, otherwise the first automat is taken.
        // With an empty list itemText(0) is empty, and so is the id.
        owner_.ID = shared.isEmpty() || automats_->findText(shared) < 0 ? automats_->itemText(0) : shared;
        automats_->setEditText(owner_.ID);
        setSharedAutomatId(owner_.ID);
    } else {
        owner_.REJ = core::g().ActiveRegister.trimmed().toInt();
        // The id is made from the parsed number, not from the text, so a register held as "07"
        // gets the id "7". A text that is not a number gives 0.
        owner_.ID = QString::number(owner_.REJ);
    }
    showHeader();
    reload();
}

void TfmAutoDef::showHeader() {
    const bool global = owner_.TYP == u"A";
    btnRej_->setVisible(!global);
    automats_->setVisible(global);
    btnRej_->setText(QString::number(owner_.REJ));
    name_->setText(global ? QStringLiteral("AUTOMAT") : core::RegisterName(owner_.REJ));
}

// A failed open reports its reason and leaves the cursor and names alone. On success LocateRule
// receives the source account and key of the rule to return to; the defaults, an empty text and 0,
// name no particular rule.
void TfmAutoDef::reload(const QString& skad, int key) {
    if (!lists_->openRules(owner_)) {
        core::interaction().message(lists_->failureText());
        return;
    }
    LocateRule(lists_->rules(), skad, key);
    showNames();
}

void TfmAutoDef::showNames() {
    ShowRuleAccountNames(lists_->rules(), *sourceName_, *targetName_);
}

void TfmAutoDef::ReloadAutomats() {
    // Clearing and refilling an editable combo box replaces its edit text, so what the user typed
    // is saved here and put back afterwards.
    const QString typed = automats_->currentText();
    automats_->clear();
    automats_->addItems(automat::GlobalAutomatIds(core::dmBazaFB().IBDatabaseZORV()));
    automats_->setEditText(typed);
}

// The id need not be in the list. A newly typed one becomes the owner, and rules added next are
// saved under it.
void TfmAutoDef::TakeAutomat(const QString& id) {
    owner_.ID = id.trimmed();
    setSharedAutomatId(owner_.ID);
    reload();
}

void TfmAutoDef::ZmienRejestr() {
    const int reg = ui::ChooseRegister(owner_.TYP);
    // A negative result leaves the owner unchanged, while 0 is accepted as a register number.
    if (reg < 0) return;
    owner_.REJ = reg;
    owner_.ID = QString::number(reg);
    setSharedAutomatId(owner_.ID);
    showHeader();
    reload();
}

void TfmAutoDef::Dopisz() {
    editedKey_ = 0;
    skad_->clear();
    dokad_->clear();
    // 10000 hundredths are 100.00, so a new rule starts at the full 100 percent.
    procent_->setValue(core::Money::fromCents(10000));
    co_[0]->setChecked(true);
    strona_[0]->setChecked(true);
    panel_->show();
    skad_->setFocus();
}

// Without a current row there is nothing to correct and the panel stays as it is. Otherwise the
// row is copied into the panel, and its key in editedKey_ makes Zapisz update that rule instead of
// adding one.
void TfmAutoDef::Popraw() {
    if (!lists_->rules().active() || lists_->rules().eof()) return;
    const automat::Rule r = automat::RuleOfRow(lists_->rules());
    editedKey_ = r.KLUCZ;
    skad_->setText(r.SKAD);
    dokad_->setText(r.DOKAD);
    procent_->setValue(core::Money::fromDecimal(r.PROCENT));
    co_[sideIndex(r.CO)]->setChecked(true);
    strona_[sideIndex(r.STRONA)]->setChecked(true);
    panel_->show();
    skad_->setFocus();
}

// Collects the panel into a rule without changing anything. Key 0 marks a new rule, and an empty
// percentage field is replaced by a default Money.
automat::Rule TfmAutoDef::panelRule() const {
    automat::Rule r;
    r.KLUCZ = editedKey_ > 0 ? editedKey_ : 0;
    r.SKAD = skad_->text();
    r.DOKAD = dokad_->text();
    r.PROCENT = procent_->value().value_or(core::Money()).toDecimal();
    for (int i = 0; i < 3; ++i) {
        if (co_[i]->isChecked()) r.CO = QString::fromLatin1(kSides[i]);
        if (strona_[i]->isChecked()) r.STRONA = QString::fromLatin1(kSides[i]);
    }
    return r;
}

void TfmAutoDef::Zapisz() {
    // Nothing is stored while no edit is open, whatever the fields still hold.
    if (editedKey_ < 0) return;
    const automat::Rule r = panelRule();
    const std::optional<int> key = automat::SaveRule(core::dmBazaFB().IBDatabaseZORV(), owner_, r);
    // If saving yields no key, the panel stays open with the input in place for another try.
    if (!key) return;
    // Must be read before editedKey_ is reset, since the choice of row below depends on it.
    const bool updated = editedKey_ > 0;
    editedKey_ = -1;
    panel_->hide();
    // Saving may bring a newly typed automat into the list, so the list is read again for kind A.
    if (owner_.TYP == u"A") ReloadAutomats();
    // A corrected rule is looked up by its key, a new one by its source account with key 0.
    reload(r.SKAD, updated ? *key : 0);
}

void TfmAutoDef::Zamknij() {
    editedKey_ = -1;
    panel_->hide();
}

void TfmAutoDef::Kasuj() {
    if (!lists_->rules().active() || lists_->rules().eof()) return;
    if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord ?"))) return;
    // The key is taken from the current row after the confirmation, just before the deletion.
    const int key = static_cast<int>(lists_->rules().value(QStringLiteral("KLUCZ")).toInt());
    if (!automat::DeleteRule(core::dmBazaFB().IBDatabaseZORV(), key)) return;
    if (owner_.TYP == u"A") ReloadAutomats();
    reload();
}

// The copy is made from the current grid row, not from the panel, and belongs to the same owner.
// The reload then looks for the source account the two rules share.
void TfmAutoDef::Skopiuj() {
    if (!lists_->rules().active() || lists_->rules().eof()) return;
    const automat::Rule r = automat::RuleOfRow(lists_->rules());
    if (!automat::CopyRule(core::dmBazaFB().IBDatabaseZORV(), owner_, r)) return;
    reload(r.SKAD);
}

// The text already in the field narrows the list of accounts, and the cursor is moved to the first
// account starting with it. Cancelling the picker leaves the field and the focus unchanged. After
// a choice the source field leads on to the percentage.
void TfmAutoDef::PickAccount(QLineEdit* field) {
    masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
    const QString text = field->text().trimmed();
    md.OpenAccounts(masterdata::AccountsLikeFilter(text));
    data::DataSet& accounts = md.dataset(QStringLiteral("IBQueryKonta"));
    if (!text.isEmpty())
        accounts.locate(QStringLiteral("KONTO"), {text}, data::LocateOptions{.partialKey = true});
    if (!ui::PickRecord(accounts, QStringLiteral("Dokonaj wyboru konta"))) return;
    field->setText(accounts.value(QStringLiteral("KONTO")).toString().trimmed());
    (field == skad_ ? static_cast<QWidget*>(procent_) : static_cast<QWidget*>(panel_))->setFocus();
}

bool TfmAutoDef::eventFilter(QObject* o, QEvent* e) {
    // Entering the list of automats reads it again.
    if (e->type() == QEvent::FocusIn && o == automats_->lineEdit()) ReloadAutomats();
    // Gaining focus falls through to here as well, so the line edit still handles that event
    // itself.
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The grid comes before the Enter test because RuleGridKey sees other keys too; those it does
    // not take go on to the normal handling.
    if (o == grid_->view()) return RuleGridKey(*this, key) || QWidget::eventFilter(o, e);
    if (!enter) return QWidget::eventFilter(o, e);
    if (o == automats_->lineEdit()) {
        // Enter walks through the panel: source, percentage, target, save button. An empty account
        // field opens the picker instead of moving on.
        TakeAutomat(automats_->currentText());
    } else if (o == skad_) {
        if (skad_->text().trimmed().isEmpty())
            PickAccount(skad_);
        else
            procent_->setFocus();
    } else if (o == procent_) {
        dokad_->setFocus();
    } else if (o == dokad_) {
        if (dokad_->text().trimmed().isEmpty())
            PickAccount(dokad_);
        else
            panel_->findChild<QPushButton*>(QStringLiteral("btnZapisz"))->setFocus();
    } else {
        return QWidget::eventFilter(o, e);
    }
    // The key has been used up, so the field does not receive it as well.
    return true;
}

} // namespace ledger
