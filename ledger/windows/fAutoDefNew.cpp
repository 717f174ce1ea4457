/*
 * Maintains automat types in an upper grid and the rules of the selected type in a lower one.
 * Moving the cursor in the type list reloads the rules, so currentId decides whose rules are
 * shown, saved and copied. Types and rules have separate edit modes: newType_ tells ZapiszTyp
 * whether to add or update, and editedKey_ does the same for Zapisz, where -1 means no rule is
 * being edited. After each successful change the affected list is read again. Enter is routed by
 * eventFilter and moveOn, which lead through the rule panel to the save button.
 */
#include "ledger/windows/fAutoDefNew.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/lookups/Lookups.h"
#include "ledger/automat/AutomatLists.h"
#include "ledger/windows/AutomatWindowParts.h"
#include "masterdata/AccountCompletion.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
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

// The position in each of these tables is the number of the radio button, and Popraw and panelRule
// rely on it to turn buttons into stored values and back. Reordering the texts changes what is
// saved.
const char* const kSidesFAutoDefNew[] = {"WN", "MA", "SA"};
const char* const kSources[] = {"Rejestr", "Księga", "Salda"};
const char* const kConditions[] = {"Kw<>0", "Kw<0", "Kw>0"};

// Fills the caller's array with three buttons in their own group box, so that each group has its
// own exclusive choice. The texts are read as UTF-8 because some hold Polish letters. The first
// button starts checked, so a group is not left without a choice.
QGroupBox* radioGroupFAutoDefNew(QWidget* parent, const QString& caption, const char* const (&texts)[3],
                                 QRadioButton* (&items)[3]) {
    auto* box = new QGroupBox(caption, parent);
    auto* row = new QHBoxLayout(box);
    for (int i = 0; i < 3; ++i) {
        items[i] = new QRadioButton(QString::fromUtf8(texts[i]), box);
        row->addWidget(items[i]);
    }
    items[0]->setChecked(true);
    return box;
}

// Shown beside the rule panel: what the codes and sides of a rule mean.
QString explanation() {
    return QStringLiteral("<b>Kwoty</b> (pierwszy znak)<br>"
                          "WN, MA, SA – obroty miesiąca aktywnego<br>"
                          "B – bilans otwarcia roku (pierwszy miesiąc)<br>"
                          "P – stan na początek miesiąca aktywnego<br>"
                          "O – obroty od początku roku do miesiąca aktywnego<br>"
                          "K – stan na koniec miesiąca aktywnego<br>"
                          "drugi znak: W – Wn, M – Ma, S – Wn minus Ma<br><br>"
                          "<b>Źródło danych</b><br>"
                          "Rejestr, Księga – tylko WN, MA, SA; Salda – wszystkie kody<br><br>"
                          "<b>Strona</b> – strona konta docelowego (SA – saldo)<br><br>"
                          "<b>Konta</b> – _ oraz ? przepisują znak konta źródłowego,<br>"
                          "% w koncie źródłowym – dowolne zakończenie");
}

// Gives 0 if nothing is checked, so callers can use the result as an array index without a test.
int checkedIndex(QRadioButton* const (&items)[3]) {
    for (int i = 0; i < 3; ++i)
        if (items[i]->isChecked()) return i;
    return 0;
}

} // namespace

// The constructor has already loaded the types, so the id can be looked up before the dialog is
// shown. If it is not found, the dialog opens all the same.
void TfmAutoDefNew::ShowModalFor(const QString& id) {
    TfmAutoDefNew dialog;
    dialog.LocateType(id);
    core::interaction().execModal(dialog);
}

TfmAutoDefNew::TfmAutoDefNew() : lists_(std::make_unique<automat::AutomatLists>()) {
    setWindowTitle(QStringLiteral("Definicja automatów księgujących"));

    auto* root = new QVBoxLayout(this);
    typeGrid_ = new widgets::DBGrid(this);
    typeGrid_->setDataSet(&lists_->types());
    typeGrid_->setColumns({{QStringLiteral("ID")}, {QStringLiteral("OPIS")}, {QStringLiteral("REJ")}});
    typeGrid_->setReadOnly(true);
    root->addWidget(typeGrid_, 1);

    auto* typeFields = new QHBoxLayout;
    typeFields->addWidget(new QLabel(QStringLiteral("ID Automatu"), this));
    id_ = new QLineEdit(this);
    id_->setObjectName(QStringLiteral("edID"));
    // The id is limited to five characters and the description below to forty. Both fields are
    // disabled until a type is being edited.
    id_->setMaxLength(5);
    id_->setEnabled(false);
    typeFields->addWidget(id_);
    typeFields->addWidget(new QLabel(QStringLiteral("Opis Automatu"), this));
    opis_ = new QLineEdit(this);
    opis_->setObjectName(QStringLiteral("edOpis"));
    opis_->setMaxLength(40);
    opis_->setEnabled(false);
    typeFields->addWidget(opis_, 1);
    typeFields->addWidget(new QLabel(QStringLiteral("Rejestr"), this));
    typeRegister_ = new QLabel(QStringLiteral("0"), this);
    typeRegister_->setObjectName(QStringLiteral("lbRej"));
    typeFields->addWidget(typeRegister_);
    auto* typeRegisterButton = widgets::button(this, QStringLiteral("&REJ"), "btnRejTypu");
    typeRegisterButton->setToolTip(QStringLiteral("Rejestr do jakiego będzie zaksięgowany wynik"));
    typeFields->addWidget(typeRegisterButton);
    typeRegisterName_ = new QLabel(this);
    typeFields->addWidget(typeRegisterName_, 1);
    root->addLayout(typeFields);
    connect(typeRegisterButton, &QPushButton::clicked, this, &TfmAutoDefNew::RejestrTypu);

    // This row and the save and cancel row below take turns: showTypeEditing shows one and hides
    // the other, so types cannot be added or deleted while one is being edited.
    typeButtons_ = new QWidget(this);
    {
        auto* add = widgets::button(typeButtons_, QStringLiteral("&Dopisz"), "btnDopiszTyp");
        auto* edit = widgets::button(typeButtons_, QStringLiteral("&Popraw"), "btnPoprawTyp");
        auto* del = widgets::button(typeButtons_, QStringLiteral("&Kasuj"), "btnKasujTyp");
        auto* exit = widgets::button(typeButtons_, QStringLiteral("&Wyjście"), "btnWyjscie");
        auto* row = widgets::buttonRow({add, edit, del, exit});
        row->setContentsMargins(0, 0, 0, 0);
        typeButtons_->setLayout(row);
        connect(add, &QPushButton::clicked, this, &TfmAutoDefNew::DopiszTyp);
        connect(edit, &QPushButton::clicked, this, &TfmAutoDefNew::PoprawTyp);
        connect(del, &QPushButton::clicked, this, &TfmAutoDefNew::KasujTyp);
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    }
    root->addWidget(typeButtons_);
    typeEditButtons_ = new QWidget(this);
    {
        auto* save = widgets::button(typeEditButtons_, QStringLiteral("&Zapisz"), "btnZapiszTyp");
        auto* cancel = widgets::button(typeEditButtons_, QStringLiteral("&Anuluj"), "btnAnulujTyp");
        auto* row = widgets::buttonRow({save, cancel});
        row->setContentsMargins(0, 0, 0, 0);
        typeEditButtons_->setLayout(row);
        connect(save, &QPushButton::clicked, this, &TfmAutoDefNew::ZapiszTyp);
        connect(cancel, &QPushButton::clicked, this, &TfmAutoDefNew::AnulujTyp);
    }
    typeEditButtons_->hide();
    root->addWidget(typeEditButtons_);

    ruleGrid_ = new widgets::DBGrid(this);
    ruleGrid_->setDataSet(&lists_->rules());
    ruleGrid_->setColumns({{QStringLiteral("SKAD")},
                           {QStringLiteral("CO")},
                           {QStringLiteral("PROCENT")},
                           {QStringLiteral("DOKAD")},
                           {QStringLiteral("STRONA")},
                           {QStringLiteral("SBK")},
                           {QStringLiteral("WAR")}});
    ruleGrid_->setReadOnly(true);
    ruleGrid_->view()->installEventFilter(this);
    root->addWidget(ruleGrid_, 1);
    sourceName_ = new QLabel(this);
    targetName_ = new QLabel(this);
    root->addWidget(sourceName_);
    root->addWidget(targetName_);
    // Shows the names of the current rule's accounts whenever the cursor of the rule list moves.
    connect(&lists_->rules(), &data::DataSet::currentChanged, this,
            [this] { ShowRuleAccountNames(lists_->rules(), *sourceName_, *targetName_); });
    {
        // These buttons act on rules. They carry the same captions as those for types, and the
        // object names tell them apart: btnDopisz here, btnDopiszTyp there.
        auto* add = widgets::button(this, QStringLiteral("&Dopisz"), "btnDopisz");
        auto* edit = widgets::button(this, QStringLiteral("&Popraw"), "btnPopraw");
        auto* del = widgets::button(this, QStringLiteral("&Kasuj"), "btnKasuj");
        auto* copy = widgets::button(this, QStringLiteral("&Skopiuj rekord"), "btnSkopiuj");
        root->addLayout(widgets::buttonRow({add, edit, del, copy}));
        connect(add, &QPushButton::clicked, this, &TfmAutoDefNew::Dopisz);
        connect(edit, &QPushButton::clicked, this, &TfmAutoDefNew::Popraw);
        connect(del, &QPushButton::clicked, this, &TfmAutoDefNew::Kasuj);
        connect(copy, &QPushButton::clicked, this, &TfmAutoDefNew::Skopiuj);
    }

    panel_ = new QWidget(this);
    auto* p = new QVBoxLayout(panel_);
    auto* accounts = new QHBoxLayout;
    accounts->addWidget(new QLabel(QStringLiteral("Z konta"), panel_));
    skad_ = new QLineEdit(panel_);
    skad_->setObjectName(QStringLiteral("edSkad"));
    skad_->installEventFilter(this);
    accounts->addWidget(skad_, 1);
    auto* pickSource = widgets::button(panel_, QStringLiteral("..."), "edSkadWybor");
    connect(pickSource, &QPushButton::clicked, this, [this] { PickAccount(skad_); });
    accounts->addWidget(pickSource);
    accounts->addWidget(new QLabel(QStringLiteral("Na konto"), panel_));
    dokad_ = new QLineEdit(panel_);
    dokad_->setObjectName(QStringLiteral("edDokad"));
    dokad_->setToolTip(QStringLiteral("W definicji można używać _ oraz ?"));
    dokad_->installEventFilter(this);
    accounts->addWidget(dokad_, 1);
    auto* pickTarget = widgets::button(panel_, QStringLiteral("..."), "edDokadWybor");
    connect(pickTarget, &QPushButton::clicked, this, [this] { PickAccount(dokad_); });
    accounts->addWidget(pickTarget);
    accounts->addWidget(new QLabel(QStringLiteral("Procent"), panel_));
    procent_ = new widgets::CurrencyEdit(panel_);
    procent_->setObjectName(QStringLiteral("edProcent"));
    procent_->setToolTip(
        QStringLiteral("Księgowany jest podany procent kwoty; można użyć znaku minus, np. -100"));
    accounts->addWidget(procent_);
    co_ = new QComboBox(panel_);
    co_->setObjectName(QStringLiteral("cbCo"));
    // Filled from the same list that Popraw searches, so a code's position there is also its index
    // in the combo box.
    co_->addItems(automat::AmountCodes());
    accounts->addWidget(co_);
    p->addLayout(accounts);
    auto* choices = new QHBoxLayout;
    choices->addWidget(radioGroupFAutoDefNew(panel_, QStringLiteral("Strona"), kSidesFAutoDefNew, strona_));
    choices->addWidget(radioGroupFAutoDefNew(panel_, QStringLiteral(" Źródło danych "), kSources, zrodlo_));
    choices->addWidget(radioGroupFAutoDefNew(panel_, QStringLiteral(" Warunek "), kConditions, warunek_));
    auto* ruleRegisterButton = widgets::button(panel_, QStringLiteral("&REJ"), "btnRejReguly");
    ruleRegisterButton->setToolTip(QStringLiteral("Przy wybraniu rejestru będą brane obroty tylko z niego"));
    ruleRegister_ = new QLabel(QStringLiteral("0"), panel_);
    ruleRegister_->setObjectName(QStringLiteral("lbRejReguly"));
    choices->addWidget(ruleRegisterButton);
    choices->addWidget(ruleRegister_);
    p->addLayout(choices);
    connect(ruleRegisterButton, &QPushButton::clicked, this, &TfmAutoDefNew::RejestrRegul);
    save_ = widgets::button(panel_, QStringLiteral("&Zapisz"), "btnZapisz");
    auto* close = widgets::button(panel_, QStringLiteral("&Zamknij"), "btnZamknij");
    p->addLayout(widgets::buttonRow({save_, close}));
    connect(save_, &QPushButton::clicked, this, &TfmAutoDefNew::Zapisz);
    connect(close, &QPushButton::clicked, this, &TfmAutoDefNew::Zamknij);
    // These filters come after the radio groups have been built, since the arrays hold no buttons
    // before that. They let Enter travel through the panel from each of its inputs.
    procent_->installEventFilter(this);
    co_->installEventFilter(this);
    for (int i = 0; i < 3; ++i) {
        strona_[i]->installEventFilter(this);
        zrodlo_[i]->installEventFilter(this);
        warunek_[i]->installEventFilter(this);
    }
    picture_ = new QLabel(explanation(), this);
    picture_->setObjectName(QStringLiteral("imgObjasnienie"));
    picture_->setFrameShape(QFrame::Box);
    picture_->setTextFormat(Qt::RichText);
    panel_->hide();
    picture_->hide();
    auto* panelRow = new QHBoxLayout;
    panelRow->addWidget(panel_, 1);
    panelRow->addWidget(picture_);
    root->addLayout(panelRow);

    // Connected before the first load and after the widgets exist, because loading the types moves
    // the cursor and the handler then fills the rule list and the labels.
    connect(&lists_->types(), &data::DataSet::currentChanged, this, [this] { reloadRules(); });
    reloadTypes();
}

TfmAutoDefNew::~TfmAutoDefNew() {
    // Both grids are child widgets and outlive lists_, which is destroyed with the members before
    // the base class deletes its children. They are therefore detached first, and the lists closed
    // afterwards.
    typeGrid_->setDataSet(nullptr);
    ruleGrid_->setDataSet(nullptr);
    lists_->close();
}

data::DataSet& TfmAutoDefNew::types() {
    return lists_->types();
}

data::DataSet& TfmAutoDefNew::rules() {
    return lists_->rules();
}

// Reads the types again and, given an id, returns to that type. The closing reloadRules makes the
// lower list match even if the cursor did not report a change.
void TfmAutoDefNew::reloadTypes(const QString& id) {
    if (!ReopenTypeList(*lists_)) return;
    if (!id.isEmpty()) LocateType(id);
    reloadRules();
}

bool TfmAutoDefNew::LocateType(const QString& id) {
    return LocateTypeId(lists_->types(), id);
}

// An empty result means there is no current type, because the list is closed or has no row at the
// cursor. The editing methods use it as their test before they start.
QString TfmAutoDefNew::currentId() {
    if (!lists_->types().active() || lists_->types().eof()) return {};
    return lists_->types().value(QStringLiteral("ID")).toString().trimmed();
}

// The rules belong to the type under the cursor at the time of the call. The source account and
// key are passed on to find a rule again; the cursor handler leaves them at their defaults.
void TfmAutoDefNew::reloadRules(const QString& skad, int key) {
    if (!ReopenTypeRules(*lists_, currentId())) return;
    LocateRule(lists_->rules(), skad, key);
}

// Hides the type grid during editing, so the user cannot pick another type there in the meantime.
void TfmAutoDefNew::showTypeEditing(bool on) {
    typeButtons_->setVisible(!on);
    typeGrid_->setVisible(!on);
    typeEditButtons_->setVisible(on);
    opis_->setEnabled(on);
    // Leaving the mode locks the id, but entering it does not unlock it: DopiszTyp does that
    // itself, because the id of an existing type must stay as it is.
    if (!on) id_->setEnabled(false);
}

void TfmAutoDefNew::DopiszTyp() {
    newType_ = true;
    showTypeEditing(true);
    // Must precede setFocus below, as a disabled field does not accept the focus.
    id_->setEnabled(true);
    id_->clear();
    opis_->clear();
    typeRegisterNo_ = 0;
    typeRegister_->setText(QStringLiteral("0"));
    typeRegisterName_->clear();
    id_->setFocus();
}

void TfmAutoDefNew::PoprawTyp() {
    if (currentId().isEmpty()) return;
    newType_ = false;
    showTypeEditing(true);
    id_->setEnabled(false);
    // The id is filled in although it is locked, because ZapiszTyp reads it from this field to
    // know which type to update.
    id_->setText(currentId());
    opis_->setText(lists_->types().value(QStringLiteral("OPIS")).toString());
    typeRegisterNo_ = static_cast<int>(lists_->types().value(QStringLiteral("REJ")).toInt());
    typeRegister_->setText(QString::number(typeRegisterNo_));
    typeRegisterName_->setText(core::RegisterName(typeRegisterNo_));
    opis_->setFocus();
}

// A result that is not positive, including a cancelled choice, sets the register to 0 and clears
// its name. The number stays in typeRegisterNo_ and reaches the database with ZapiszTyp.
void TfmAutoDefNew::RejestrTypu() {
    const int reg = ui::ChooseRegister(QStringLiteral("D"));
    typeRegisterNo_ = reg > 0 ? reg : 0;
    typeRegister_->setText(QString::number(typeRegisterNo_));
    typeRegisterName_->setText(reg > 0 ? core::RegisterName(reg) : QString());
}

void TfmAutoDefNew::ZapiszTyp() {
    const auto stored = automat::SaveType(core::dmBazaFB().IBDatabaseZORV(),
                                          {id_->text(), opis_->text(), typeRegisterNo_}, newType_);
    // Without a stored id the edit mode stays open and the input is kept.
    if (!stored) return;
    showTypeEditing(false);
    // The id returned by the save, not the typed text, is used to find the type again and is then
    // shown in the field.
    reloadTypes(*stored);
    id_->setText(*stored);
}

void TfmAutoDefNew::AnulujTyp() {
    showTypeEditing(false);
}

void TfmAutoDefNew::KasujTyp() {
    const QString id = currentId();
    if (id.isEmpty()) return;
    if (!core::interaction().confirm(QStringLiteral("Czy na pewno skasować tą definicję?"))) return;
    // Reloaded without an id, because the type that was current no longer exists.
    if (automat::DeleteType(core::dmBazaFB().IBDatabaseZORV(), id)) reloadTypes();
}

// A rule needs a type to belong to, so nothing opens without one. Accounts, percentage, condition
// and register are reset, while the amount code, side and data source keep their last setting,
// which helps when entering similar rules in a row.
void TfmAutoDefNew::Dopisz() {
    if (currentId().isEmpty()) return;
    editedKey_ = 0;
    skad_->clear();
    dokad_->clear();
    // 10000 hundredths make 100.00, the full amount.
    procent_->setValue(core::Money::fromCents(10000));
    warunek_[0]->setChecked(true);
    ruleRegisterNo_ = 0;
    ruleRegister_->setText(QStringLiteral("0"));
    showPanel(true);
    skad_->setFocus();
}

// Copies the current rule into the panel, turning each stored code back into a position in its
// list or group. The rule's key goes to editedKey_, so that Zapisz updates this rule.
void TfmAutoDefNew::Popraw() {
    if (!lists_->rules().active() || lists_->rules().eof()) return;
    const automat::TypeRule r = automat::TypeRuleOfRow(lists_->rules());
    editedKey_ = r.KLUCZ;
    skad_->setText(r.SKAD.trimmed());
    dokad_->setText(r.DOKAD.trimmed());
    procent_->setValue(core::Money::fromDecimal(r.PROCENT));
    // indexOf gives -1 for an unknown code, which becomes 0, the first code in the list.
    co_->setCurrentIndex(qMax(0, static_cast<int>(automat::AmountCodes().indexOf(r.CO.toUpper()))));
    // The condition is stored as a number from 0 to 2, and other values are pulled into that
    // range: 5 checks the last button, Kw>0.
    warunek_[qBound(0, r.WAR, 2)]->setChecked(true);
    ruleRegisterNo_ = r.REJ;
    ruleRegister_->setText(QString::number(r.REJ));
    for (int i = 0; i < 3; ++i)
        if (r.STRONA.toUpper() == QLatin1String(kSidesFAutoDefNew[i])) strona_[i]->setChecked(true);
    // The letters stand in the order of the source buttons: a stored K is at position 1 and checks
    // Księga. An unknown letter gives -1 and falls back to 0, Rejestr.
    const QString sources = QStringLiteral("RKS");
    zrodlo_[qMax(0, static_cast<int>(sources.indexOf(r.SBK.left(1).toUpper())))]->setChecked(true);
    showPanel(true);
    skad_->setFocus();
}

// The reverse of what Popraw does: button positions become stored codes again. With the second
// source and the second condition checked, SBK is K and WAR is 1. A new rule goes out with key 0.
automat::TypeRule TfmAutoDefNew::panelRule() const {
    automat::TypeRule r;
    r.KLUCZ = editedKey_ > 0 ? editedKey_ : 0;
    r.REJ = ruleRegisterNo_;
    r.SKAD = skad_->text();
    r.DOKAD = dokad_->text();
    r.PROCENT = procent_->value().value_or(core::Money()).toDecimal();
    r.CO = co_->currentText();
    r.STRONA = QString::fromLatin1(kSidesFAutoDefNew[checkedIndex(strona_)]);
    r.SBK = QString(QStringLiteral("RKS").at(checkedIndex(zrodlo_)));
    r.WAR = checkedIndex(warunek_);
    return r;
}

void TfmAutoDefNew::Zapisz() {
    // With no edit open there is nothing to save.
    if (editedKey_ < 0) return;
    const automat::TypeRule r = panelRule();
    const auto key = automat::SaveTypeRule(core::dmBazaFB().IBDatabaseZORV(), currentId(), r);
    // A failed save leaves the panel and editedKey_ untouched, so the user can correct the input
    // and save again.
    if (!key) return;
    // Taken before the reset on the next line, which would make a corrected rule look like a new
    // one.
    const bool updated = editedKey_ > 0;
    editedKey_ = -1;
    showPanel(false);
    // A corrected rule is found by its key; a new one is looked up by its source account.
    reloadRules(r.SKAD, updated ? *key : 0);
}

// Drops the edit without storing it. The fields keep their contents, but Zapisz refuses them until
// Dopisz or Popraw opens the panel again.
void TfmAutoDefNew::Zamknij() {
    editedKey_ = -1;
    showPanel(false);
}

// The explanation of the codes appears and disappears together with the panel.
void TfmAutoDefNew::showPanel(bool on) {
    panel_->setVisible(on);
    picture_->setVisible(on);
}

void TfmAutoDefNew::RejestrRegul() {
    const int reg = ui::ChooseRegister(QStringLiteral("D"));
    // Cancelling or choosing no register gives 0, the same value a new rule starts with.
    ruleRegisterNo_ = reg > 0 ? reg : 0;
    ruleRegister_->setText(QString::number(ruleRegisterNo_));
}

void TfmAutoDefNew::Kasuj() {
    if (!lists_->rules().active() || lists_->rules().eof()) return;
    if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord ?"))) return;
    const int key = static_cast<int>(lists_->rules().value(QStringLiteral("KLUCZ")).toInt());
    if (automat::DeleteTypeRule(core::dmBazaFB().IBDatabaseZORV(), key)) reloadRules();
}

// Copies the stored row under the current type, not what the panel may be showing, and then looks
// for the shared source account.
void TfmAutoDefNew::Skopiuj() {
    if (!lists_->rules().active() || lists_->rules().eof()) return;
    const automat::TypeRule r = automat::TypeRuleOfRow(lists_->rules());
    if (automat::CopyTypeRule(core::dmBazaFB().IBDatabaseZORV(), currentId(), r)) reloadRules(r.SKAD);
}

void TfmAutoDefNew::PickAccount(QLineEdit* field) {
    masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
    // A rule may use both ? and _ for a single character, so ? is turned into _ before filtering:
    // 40?-1 searches as 40_-1. The field itself keeps its text unless an account is picked.
    const QString text = field->text().trimmed().replace(u'?', u'_');
    md.OpenAccounts(masterdata::AccountsLikeFilter(text));
    data::DataSet& accounts = md.dataset(QStringLiteral("IBQueryKonta"));
    if (!ui::PickRecord(accounts, QStringLiteral("Dokonaj wyboru konta"))) return;
    field->setText(accounts.value(QStringLiteral("KONTO")).toString().trimmed());
    // Picking an account continues the Enter path, from the source to the percentage or from the
    // target to the amount code.
    moveOn(field);
}

// Covers the inputs that Enter may leave. The save button is left out because it ends the path and
// handles its own keys.
bool TfmAutoDefNew::inPanelFlow(QObject* o) const {
    if (o == skad_ || o == procent_ || o == dokad_ || o == co_) return true;
    for (int i = 0; i < 3; ++i)
        if (o == strona_[i] || o == zrodlo_[i] || o == warunek_[i]) return true;
    return false;
}

void TfmAutoDefNew::moveOn(QWidget* from) {
    // Source, percentage, target, then the choices of the rule in the order
    // they are read, the checked item of each radio group standing for it.
    QWidget* const flow[] = {skad_,
                             procent_,
                             dokad_,
                             co_,
                             strona_[checkedIndex(strona_)],
                             zrodlo_[checkedIndex(zrodlo_)],
                             warunek_[checkedIndex(warunek_)],
                             save_};
    // Focus can rest on a radio button that is not checked and so does not appear in flow. The
    // whole group must therefore count as one stop.
    const auto within = [from](QRadioButton* const(&items)[3]) {
        return from == items[0] || from == items[1] || from == items[2];
    };
    int at = -1;
    // Looks at the first seven entries and skips the save button, so at + 1 below stays within the
    // eight entries.
    for (int i = 0; i < 7; ++i)
        if (flow[i] == from) at = i;
    // With the third side button focused and the first one checked, the loop finds nothing; this
    // sets position 4, and the focus goes to the checked data source.
    if (within(strona_)) at = 4;
    if (within(zrodlo_)) at = 5;
    if (within(warunek_)) at = 6;
    if (at >= 0) flow[at + 1]->setFocus();
}

bool TfmAutoDefNew::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Tested before Enter, because RuleGridKey handles the keys of the rule grid itself and leaves
    // the rest to the dialog.
    if (o == ruleGrid_->view()) return RuleGridKey(*this, key) || QDialog::eventFilter(o, e);
    // Must come before the general case below, which also accepts these two fields but would move
    // on from an empty one without offering the picker.
    if (enter && (o == skad_ || o == dokad_)) {
        auto* field = static_cast<QLineEdit*>(o);
        if (field->text().trimmed().isEmpty())
            PickAccount(field);
        else
            moveOn(field);
        return true;
    }
    if (enter && inPanelFlow(o)) {
        moveOn(static_cast<QWidget*>(o));
        // Stops Enter here, since QDialog would otherwise react to it by clicking its default
        // button.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace ledger
