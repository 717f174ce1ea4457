/*
 * Maintains the definitions that assign an account to bank statement entries by a type and a text,
 * in a modal dialog. The grid and the edit panel take turns on screen: SetEditMode swaps them, and
 * saving, cancelling and deleting all return through ShowDefinitions, which reloads the list. The
 * key in editedKey_ links the panel to the stored definition, with 0 standing for a new one. The
 * type is kept in the radio buttons and not in a separate field, so moving through the list also
 * moves the selection there. FormShow has to run before the dialog is executed.
 */
#include "bank/windows/frmDefWyciagi.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/lookups/Lookups.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bank {

namespace {

// The position fixes the stored TYP, which is the index plus 2: "RACHUNEK" is 2 and "NIP" is 5.
// Reordering the names would change the meaning of definitions already saved.
const char* const kTypes[] = {"RACHUNEK", "TYTULEM", "NAZWA", "NIP"};

} // namespace

void TfrmDefWyciagi::Pokaz() {
    TfrmDefWyciagi w(QApplication::activeWindow());
    w.FormShow();
    core::interaction().execModal(w);
}

TfrmDefWyciagi::TfrmDefWyciagi(QWidget* parent)
    : QDialog(parent),
      defs_(std::make_unique<statements::PostingDefinitions>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("frmDefWyciagi"));
    setWindowTitle(QStringLiteral("Definicje księgowania "));
    build();
}

// Members are destroyed before the child widgets, so defs_ and its data set go before the grid
// does. Detaching the grid here keeps it from holding a pointer to a deleted data set.
TfrmDefWyciagi::~TfrmDefWyciagi() {
    grid_->setDataSet(nullptr);
}

void TfrmDefWyciagi::build() {
    auto* lay = new QVBoxLayout(this);
    auto* rodzaj = new QGroupBox(QStringLiteral("Rodzaj"), this);
    auto* rl = new QHBoxLayout(rodzaj);
    rodzaj_[0] = new QRadioButton(QStringLiteral("VTel Szczeg"), rodzaj);
    rodzaj_[1] = new QRadioButton(QStringLiteral("CSV"), rodzaj);
    rl->addWidget(rodzaj_[0]);
    rl->addWidget(rodzaj_[1]);
    lay->addWidget(rodzaj);

    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    lay->addWidget(grid_, 1);

    panel_ = new QWidget(this);
    auto* pl = new QVBoxLayout(panel_);
    auto* types = new QGroupBox(panel_);
    auto* tl = new QHBoxLayout(types);
    for (int i = 0; i < 4; ++i) {
        typ_[i] = new QRadioButton(QString::fromLatin1(kTypes[i]), types);
        tl->addWidget(typ_[i]);
        // A change of selection emits toggled twice, once for the button going off and once for
        // the one going on; only the second updates the label.
        connect(typ_[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) rgTypClick();
        });
    }
    pl->addWidget(types);
    pl->addWidget(new QLabel(QStringLiteral("Zawartość typu"), panel_));
    lbTyp_ = new QLabel(panel_);
    pl->addWidget(lbTyp_);
    edTresc_ = new QLineEdit(panel_);
    edTresc_->setMaxLength(160);
    pl->addWidget(edTresc_);
    pl->addWidget(new QLabel(QStringLiteral("Konto, na które księgować"), panel_));
    edKonto_ = new QLineEdit(panel_);
    edKonto_->setMaxLength(100);
    edKonto_->installEventFilter(this);
    pl->addWidget(edKonto_);
    lbKontoNazwa_ = new QLabel(panel_);
    pl->addWidget(lbKontoNazwa_);
    pl->addWidget(new QLabel(QStringLiteral(" F5 - wykaz kont "), panel_));
    lay->addWidget(panel_);

    auto* buttons = new QHBoxLayout;
    btnNew_ = widgets::button(this, QStringLiteral("Nowy"), QStringLiteral("btnNwe"));
    btnEdit_ = widgets::button(this, QStringLiteral("Edycja"), QStringLiteral("btnEdit"));
    btnDel_ = widgets::button(this, QStringLiteral("Kasuj"), QStringLiteral("btnDel"));
    btnSave_ = widgets::button(this, QStringLiteral("&Zapisz"), QStringLiteral("btnZapisz"));
    btnCancel_ = widgets::button(this, QStringLiteral("&Rezygnuj"), QStringLiteral("btnRezygnuj"));
    btnClose_ = widgets::button(this, QStringLiteral("&Wyjście"), QStringLiteral("BBtnClose"));
    for (QPushButton* b : {btnNew_, btnEdit_, btnDel_, btnSave_, btnCancel_, btnClose_})
        buttons->addWidget(b);
    lay->addLayout(buttons);
    connect(btnNew_, &QPushButton::clicked, this, [this] { btnNweClick(); });
    connect(btnEdit_, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDel_, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnSave_, &QPushButton::clicked, this, [this] { btnZapiszClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { btnRezygnujClick(); });
    connect(btnClose_, &QPushButton::clicked, this, [this] { BBtnCloseClick(); });
    // Keeps the type buttons in step with the current row. Without a row the first type is chosen,
    // and a TYP outside 2 to 5 leaves the selection as it was, which also protects the array
    // index.
    connect(&list(), &data::DataSet::currentChanged, this, [this](int) {
        const int type =
            list().recNo() >= 0 ? static_cast<int>(list().value(QStringLiteral("TYP")).toInt()) : 2;
        if (type >= 2 && type <= 5) typ_[type - 2]->setChecked(true);
    });
}

// Returns 0 when the list is closed or has no current row; the edit and delete handlers take that
// as nothing to do.
int TfrmDefWyciagi::currentKey() const {
    return list().active() && list().recNo() >= 0
               ? static_cast<int>(list().value(QStringLiteral("KLUCZ")).toInt())
               : 0;
}

int TfrmDefWyciagi::selectedType() const {
    for (int i = 0; i < 4; ++i)
        if (typ_[i]->isChecked()) return i + 2;
    return 2;
}

// Any stored import kind other than 1 selects the first button. The closing rgTypClick call is
// needed because setChecked on a button that is already checked emits no signal, which could leave
// the label unfilled.
void TfrmDefWyciagi::FormShow() {
    rodzaj_[statements::PostingDefinitions::ImportKind() == 1 ? 1 : 0]->setChecked(true);
    typ_[0]->setChecked(true);
    ShowDefinitions(0);
    rgTypClick();
}

// The grid is detached while the list is reopened and its columns are set, then attached to the
// finished result. A key of 0 skips the search for a row. Edit mode is left last, because
// SetEditMode looks at the current row to enable the buttons.
void TfrmDefWyciagi::ShowDefinitions(int key) {
    grid_->setDataSet(nullptr);
    defs_->OpenList();
    grid_->setColumns({widgets::GridColumn(QStringLiteral("TYP")),
                       widgets::GridColumn(QStringLiteral("TRESC")),
                       widgets::GridColumn(QStringLiteral("KONTO"))});
    grid_->setDataSet(&list());
    if (key) list().locate(QStringLiteral("KLUCZ"), {key});
    const int type = list().recNo() >= 0 ? static_cast<int>(list().value(QStringLiteral("TYP")).toInt()) : 2;
    if (type >= 2 && type <= 5) typ_[type - 2]->setChecked(true);
    SetEditMode(false);
}

void TfrmDefWyciagi::SetEditMode(bool editing) {
    grid_->setVisible(!editing);
    panel_->setVisible(editing);
    const bool any = list().active() && list().recNo() >= 0;
    btnNew_->setEnabled(!editing);
    btnEdit_->setEnabled(!editing && any);
    btnDel_->setEnabled(!editing && any);
    btnSave_->setEnabled(editing);
    btnCancel_->setEnabled(editing);
}

// Key 0 makes the save create a definition. The type buttons are not reset, so a new definition
// starts with the type of the row that was current.
void TfrmDefWyciagi::btnNweClick() {
    // The structure check keeps KONTO wide enough; nothing is altered here.
    editedKey_ = 0;
    edTresc_->clear();
    edKonto_->clear();
    lbKontoNazwa_->clear();
    SetEditMode(true);
}

void TfrmDefWyciagi::btnEditClick() {
    editedKey_ = currentKey();
    if (!editedKey_) return;
    const statements::DefinitionRow row = defs_->Read(editedKey_);
    if (row.type >= 2 && row.type <= 5) typ_[row.type - 2]->setChecked(true);
    edTresc_->setText(row.text);
    edKonto_->setText(row.account);
    // The field may hold further items after a semicolon, so the name is looked up for the first
    // part only, limited to 20 characters: for "201-1;402" that is "201-1".
    lbKontoNazwa_->setText(core::AccountNameOrEmpty(row.account.section(u';', 0, 0).left(20)));
    SetEditMode(true);
}

void TfrmDefWyciagi::btnDelClick() {
    const int key = currentKey();
    if (!key) return;
    defs_->Delete(key);
    ShowDefinitions(0);
}

void TfrmDefWyciagi::btnZapiszClick() {
    // Save returns the key of the stored definition, which for a new one is not known beforehand,
    // and the reloaded list is positioned on it.
    const int key = defs_->Save({editedKey_, selectedType(), edTresc_->text(), edKonto_->text()});
    ShowDefinitions(key);
}

// Goes back to the row that was being edited. After an abandoned new definition the key is 0 and
// no row is looked up.
void TfrmDefWyciagi::btnRezygnujClick() {
    ShowDefinitions(editedKey_);
}

// The import kind is stored only on this path, so closing the dialog in another way drops a
// changed selection. The value 1 stands for the second button, matching the test in FormShow.
void TfrmDefWyciagi::BBtnCloseClick() {
    statements::PostingDefinitions::StoreImportKind(rodzaj_[1]->isChecked() ? 1 : 0);
    accept();
}

void TfrmDefWyciagi::rgTypClick() {
    lbTyp_->setText(QString::fromLatin1(kTypes[selectedType() - 2]));
}

// Returns true when the cursor may leave the field, which includes an empty one. A known main
// account only refreshes the name. Otherwise CheckAccount may supply a replacement, and an empty
// answer refuses the field.
bool TfrmDefWyciagi::CheckAccountField() {
    const QString text = edKonto_->text().trimmed();
    if (text.isEmpty()) return true;
    // The main account, before the further items, is the one checked.
    const qsizetype cut = text.indexOf(u';');
    const QString main = cut < 0 ? text : text.left(cut);
    if (!core::AccountNameOrEmpty(main).isEmpty()) {
        lbKontoNazwa_->setText(core::AccountNameOrEmpty(main));
        return true;
    }
    const QString checked = masterdata::CheckAccount(main);
    if (checked.isEmpty()) return false;
    // Only the main account is replaced and the rest is put back with its semicolon. For
    // "201-1;402" cut is 5, so ";402" is appended to the checked account.
    edKonto_->setText(cut < 0 ? checked : checked + text.mid(cut));
    lbKontoNazwa_->setText(core::AccountNameOrEmpty(checked));
    return true;
}

// Enter moves on to the text field only if the account was accepted; otherwise the focus stays. F5
// opens the account list, and an empty choice leaves the field as it was.
void TfrmDefWyciagi::edKontoKeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (CheckAccountField()) edTresc_->setFocus();
    } else if (key == Qt::Key_F5) {
        const QString chosen = masterdata::SuggestAccount(edKonto_->text().trimmed());
        if (!chosen.isEmpty()) {
            edKonto_->setText(chosen);
            lbKontoNazwa_->setText(core::AccountNameOrEmpty(chosen));
        }
    }
}

bool TfrmDefWyciagi::eventFilter(QObject* o, QEvent* e) {
    if (o == edKonto_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F5) {
            edKontoKeyDown(key);
            // Consuming Enter here also keeps QDialog from passing it to the default button, which
            // would act on the dialog in the middle of typing an account.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace bank
