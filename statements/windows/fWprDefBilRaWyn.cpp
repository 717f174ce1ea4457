/*
 * Edits one row of a balance definition together with the accounts that feed it. The constructor
 * reads the row, or prepares a new one for a negative key, and copies it into the controls; Save
 * gathers them again and stores the row. The accounts follow another path: picking, deleting and
 * changing them goes to the database at once, and the grid is then reopened. They are addressed by
 * type_, column_ and rowLp_, the number the row had when the window opened, not the one being
 * typed. The row type decides which controls apply.
 */
#include "statements/windows/fWprDefBilRaWyn.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/NamedWidgets.h"
#include "statements/windows/DefinitionWindowParts.h"
#include "statements/windows/fWprMemo.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborRekordu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace statements {

TfmWprDefBilRaWyn::TfmWprDefBilRaWyn(const QString& type, int column, int key, QWidget* parent)
    : QDialog(parent), type_(type), column_(column),
      accounts_(std::make_unique<DefinitionList>(definitionDatabase())) {
    setObjectName(QStringLiteral("TfmWprDefBilRaWyn"));
    setWindowTitle(column == 1 ? QStringLiteral("Pozycja bilansu - AKTYWA")
                               : QStringLiteral("Pozycja bilansu - PASYWA"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edLp_ = widgets::lineEdit(this, {}, "edLP");
    edId_ = widgets::lineEdit(this, {}, "edID");
    // Same limit of five characters as the identifier of an indicator has in its own editor.
    edId_->setMaxLength(5);
    edOpis_ = widgets::lineEdit(this, {}, "edOpis");
    edOpis_->setMaxLength(80);
    cbStrona_ = new QComboBox(this);
    cbStrona_->setObjectName(QStringLiteral("cbStrona"));
    cbStrona_->addItems(SideChoices(type));
    edESpr_ = widgets::lineEdit(this, {}, "edE_SPR");
    edESpr_->setMaxLength(20);
    form->addRow(QStringLiteral("Lp"), edLp_);
    form->addRow(QStringLiteral("Id"), edId_);
    form->addRow(QStringLiteral("Opis"), edOpis_);
    form->addRow(QStringLiteral("Strona"), cbStrona_);
    form->addRow(QStringLiteral("E-sprawozdanie"), edESpr_);
    layout->addLayout(form);
    cbBold_ = widgets::checkBox(this, QStringLiteral("Czy wytłuszczenie na wydruku"), "cbBold");
    cbCien_ = widgets::checkBox(this, QStringLiteral("Cień na wydruku"), "cbCien");
    cbDruk_ = widgets::checkBox(this, QStringLiteral("Pisać na wydruku"), "cbDruk");
    layout->addWidget(cbBold_);
    layout->addWidget(cbCien_);
    layout->addWidget(cbDruk_);
    rgMnoznik_ = widgets::radioBox(this, QStringLiteral("Mnożnik"), "rgMnoznik",
                                   {QStringLiteral("1"), QStringLiteral("-1")}, 0, Qt::Horizontal);
    rgBrac_ = widgets::radioBox(this, QStringLiteral("Brać gdy"), "rgBrac",
                                {QStringLiteral("<>0"), QStringLiteral(">0"), QStringLiteral("<0")}, 0,
                                Qt::Horizontal);
    rgTyp_ =
        widgets::radioBox(this, QStringLiteral("Typ wiersza"), "rgTyp",
                          {QStringLiteral("Dane z FK"), QStringLiteral("Kalkulacyjny")}, 0, Qt::Horizontal);
    layout->addWidget(widgets::boxOf(rgMnoznik_));
    layout->addWidget(widgets::boxOf(rgBrac_));
    layout->addWidget(widgets::boxOf(rgTyp_));

    formulaBox_ = new QGroupBox(QStringLiteral("KONTO"), this);
    auto* fl = new QVBoxLayout(formulaBox_);
    // Several lines: the general information of the e-statement (name and
    // seat, address, activities) is kept one item a line in the formula.
    edFormula_ = new QPlainTextEdit(formulaBox_);
    edFormula_->setObjectName(QStringLiteral("edFormula"));
    edFormula_->setTabChangesFocus(true);
    // Room for five lines of the current font plus 12 pixels: with a line spacing of 16 that makes
    // 92.
    edFormula_->setFixedHeight(edFormula_->fontMetrics().lineSpacing() * 5 + 12);
    fl->addWidget(edFormula_);
    btnPlus_ = widgets::button(formulaBox_, QStringLiteral(" + "), "btnPlus");
    btnMinus_ = widgets::button(formulaBox_, QStringLiteral(" -  "), "btnMinus");
    btnPlus_->setToolTip(QStringLiteral("Inny wskaźnik"));
    btnMinus_->setToolTip(QStringLiteral("Inny wskaźnik"));
    fl->addLayout(widgets::buttonRow({btnPlus_, btnMinus_}));
    layout->addWidget(formulaBox_);

    auto* listBox = new QGroupBox(QStringLiteral("Strona:SA  SW  SM  -S  WN  MA"), this);
    auto* ll = new QVBoxLayout(listBox);
    auto* btnAccounts = widgets::button(listBox, QStringLiteral("Lista kont"), "btnListaKont");
    btnAccounts->setToolTip(QStringLiteral("np.\nKonto like '700%'\nKonto like '700-_3%'"));
    ll->addWidget(btnAccounts);
    accountGrid_ = new widgets::DBGrid(listBox);
    accountGrid_->setObjectName(QStringLiteral("gridKonta"));
    accountGrid_->setReadOnly(true);
    // The grid shows the data set owned by accounts_; it is connected once, and openAccounts later
    // reopens the same list instead of making another.
    accountGrid_->setDataSet(&accounts_->dataSet());
    // Enter and Delete in the grid are handled by eventFilter, which also watches the Lp and Id
    // fields.
    accountGrid_->installEventFilter(this);
    ll->addWidget(accountGrid_);
    layout->addWidget(listBox, 1);

    btnProcedure_ =
        widgets::button(this, QStringLiteral("Utworzenie procedury składowanej "), "btnProcedura");
    auto* save = widgets::button(this, QStringLiteral("&Zapisz"), "btnZapisz");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    layout->addLayout(widgets::buttonRow({btnProcedure_, save, exit}));

    connect(rgTyp_, &QButtonGroup::idClicked, this, [this] { applyRowType(); });
    // applyRowType never changes the multiplier of a row that takes its data from accounts, so a
    // click here leaves the choice as the user made it.
    connect(rgMnoznik_, &QButtonGroup::idClicked, this, [this] { applyRowType(); });
    connect(btnPlus_, &QPushButton::clicked, this, [this] { AddReference(QStringLiteral("+")); });
    connect(btnMinus_, &QPushButton::clicked, this, [this] { AddReference(QStringLiteral("-")); });
    connect(btnAccounts, &QPushButton::clicked, this, [this] { ChooseAccounts(); });
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnProcedure_, &QPushButton::clicked, this, [this] {
        // The memo works on the stored row through its key. Afterwards this window closes without
        // Save, so changes still standing in its fields are not written.
        TfmWprMemo::Pokaz(type_, row_.key);
        reject();
    });
    edLp_->installEventFilter(this);
    edId_->installEventFilter(this);

    try {
        // A negative key means a new row and also serves as its provisional number: with key -3,
        // rowLp_ is -3 and accounts can be added under it before the first save. An existing row
        // is found by its key and its accounts by its stored lp.
        if (key < 0) {
            row_ = NewDefinitionRow(definitionDatabase(), type_, column_, key);
            rowLp_ = key;
        } else if (const auto r = ReadDefinitionRow(definitionDatabase(), key)) {
            row_ = *r;
            rowLp_ = row_.lp;
        }
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
    // A new row has no stored key to hand to the memo, so the button appears only for rows that
    // were opened by one.
    btnProcedure_->setVisible(key >= 0);
    edLp_->setText(QString::number(row_.lp));
    edId_->setText(row_.id);
    edOpis_->setText(row_.description);
    const int side = cbStrona_->findText(row_.side);
    // A stored side that is not among the choices selects nothing, index -1, instead of leaving
    // another side on display as if it had been stored.
    cbStrona_->setCurrentIndex(side >= 0 ? side
                                         : (row_.side.isEmpty() ? cbStrona_->findText(QString()) : -1));
    edFormula_->setPlainText(row_.formula);
    edESpr_->setText(row_.eCode);
    cbBold_->setChecked(row_.bold);
    cbCien_->setChecked(row_.shade);
    cbDruk_->setChecked(row_.print);
    widgets::setCheckedIndex(rgMnoznik_, row_.multiplierChoice);
    widgets::setCheckedIndex(rgBrac_, row_.takeWhen);
    widgets::setCheckedIndex(rgTyp_, row_.rowType);
    // The first picker of AddReference starts at the number of this row; later ones start at the
    // row picked last.
    lastPicked_ = row_.lp;
    // The choices above were set from code, which sends no idClicked, so the controls are matched
    // to the row type here.
    applyRowType();
    openAccounts();
    edLp_->setFocus();
}

TfmWprDefBilRaWyn::~TfmWprDefBilRaWyn() = default;

std::optional<int> TfmWprDefBilRaWyn::Pokaz(const QString& type, int column, int key) {
    TfmWprDefBilRaWyn w(type, column, key);
    core::interaction().execModal(w);
    // The value is empty as long as no save has succeeded.
    return w.savedLp();
}

// Switches the window between a row fed by accounts and a calculated one. Calculated rows get the
// plus and minus buttons, while the side and the multiplier are hidden.
void TfmWprDefBilRaWyn::applyRowType() {
    const bool calculated = widgets::checkedIndex(rgTyp_) == 1;
    formulaBox_->setTitle(calculated ? QStringLiteral("FORMULA") : QStringLiteral("KONTO"));
    btnPlus_->setVisible(calculated);
    btnMinus_->setVisible(calculated);
    // The hidden multiplier is set back to the choice 1, because Save reads it whatever the row
    // type is and a forgotten -1 would be stored with the row.
    if (calculated) widgets::setCheckedIndex(rgMnoznik_, 0);
    widgets::boxOf(rgMnoznik_)->setVisible(!calculated);
    cbStrona_->setVisible(!calculated);
}

// Reads the accounts of the row again and sets the three columns of the grid. When an account is
// given, the grid returns to it, so editing its side or multiplier does not lose the place.
void TfmWprDefBilRaWyn::openAccounts(const QString& account) {
    try {
        accounts_->openAccounts(type_, column_, rowLp_);
        accountGrid_->setColumns(
            {{QStringLiteral("KONTO")}, {QStringLiteral("STRONA")}, {QStringLiteral("MNOZNIK")}});
        if (!account.isEmpty()) accounts_->dataSet().locate(QStringLiteral("KONTO"), {account});
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
}

// The trimmed account of the current row, or an empty text when the list is closed or has no
// current row. eventFilter takes the empty answer as nothing to act on.
QString TfmWprDefBilRaWyn::currentAccount() const {
    const data::DataSet& ds = accounts_->dataSet();
    if (!ds.active() || ds.recNo() < 0) return {};
    return ds.value(QStringLiteral("KONTO")).toString().trimmed();
}

// Lets the user pick another row of the same type and column and adds its number to the formula
// with the given sign. A cancelled choice changes neither the formula nor lastPicked_.
void TfmWprDefBilRaWyn::AddReference(const QString& sign) {
    DefinitionList choices(definitionDatabase());
    data::DataSet& rows = choices.dataSet();
    try {
        choices.openRowChoices(type_, column_);
        rows.locate(QStringLiteral("LP"), {lastPicked_});
        if (ui::PickRecord(rows, QStringLiteral("Jaki wskaźnik wybiersz ?")) && rows.recNo() >= 0) {
            lastPicked_ = static_cast<int>(rows.value(QStringLiteral("LP")).toInt());
            edFormula_->setPlainText(FormulaWithReference(edFormula_->toPlainText(), sign, lastPicked_));
        }
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
}

// Picks accounts from the chart of the active year and adds them to the row straight away, without
// waiting for Save.
void TfmWprDefBilRaWyn::ChooseAccounts() {
    DefinitionList chart(definitionDatabase());
    try {
        chart.openChart(core::ActivePeriod().left(4));
        // The picker leaves its result in the shared data module, so earlier choices are removed
        // first; otherwise they could be added to this row.
        core::dmBazaFB().ChosenValues.clear();
        if (ui::ChooseManyUnder(chart.dataSet(), QStringLiteral("Dokonaj wyboru"), QStringLiteral("KONTO"),
                                QStringLiteral("QUERYLISTA"))) {
            // Both lists are closed before writing, so neither is left open on rows read before
            // the change.
            chart.close();
            accounts_->close();
            AddAccounts(definitionDatabase(), type_, column_, rowLp_, core::dmBazaFB().ChosenValues);
        }
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
    // Runs after a choice, a cancellation and a failure alike, since the list may have been closed
    // on the way.
    openAccounts();
}

void TfmWprDefBilRaWyn::Save() {
    // Starts from a copy, so what has no control here, such as the key, is carried over as it was
    // read, and row_ stays unchanged if saving fails.
    DefinitionRow r = row_;
    r.column = column_;
    r.lp = edLp_->text().trimmed().toInt();
    r.id = edId_->text();
    r.description = edOpis_->text();
    r.formula = edFormula_->toPlainText();
    // isHidden() is true only for a control hidden on purpose, as applyRowType does for calculated
    // rows. isVisible() would also be false whenever the window itself is not shown, and the side
    // would be lost.
    r.side = cbStrona_->isHidden() ? QString() : cbStrona_->currentText();
    r.eCode = edESpr_->text();
    r.bold = cbBold_->isChecked();
    r.shade = cbCien_->isChecked();
    r.print = cbDruk_->isChecked();
    r.multiplierChoice = widgets::checkedIndex(rgMnoznik_);
    r.takeWhen = widgets::checkedIndex(rgBrac_);
    r.rowType = widgets::checkedIndex(rgTyp_);
    if (SideMissing(r)) {
        core::interaction().message(QStringLiteral("Nie jest wypelnione pole STRONA"));
        cbStrona_->setFocus();
    }
    try {
        accounts_->close();
        // The typed number travels in r.lp and the old one in rowLp_. For a row opened as 12 and
        // renumbered 15, the call gets both, and the accounts listed so far are those under 12.
        saved_ = SaveDefinitionRow(definitionDatabase(), type_, r, rowLp_);
        accept();
    } catch (const std::exception& e) {
        showDefinitionError(e);
        // The window stays open after a failure, so the accounts closed above are read again.
        openAccounts();
    }
}

// Handles Enter in the Lp and Id fields and Enter and Delete in the account grid. Returning true
// ends the handling of a key; everything else goes to QDialog.
bool TfmWprDefBilRaWyn::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Key_Return is the main Enter key and Key_Enter the one on the keypad.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && o == edLp_) {
        edId_->setFocus();
        // Swallowing the key matters: passed on, Enter could reach the dialog and press its
        // default button.
        return true;
    }
    if (enter && o == edId_) {
        edOpis_->setFocus();
        return true;
    }
    if (o != accountGrid_) return QDialog::eventFilter(o, e);
    // Copied before anything closes the list, because the account is needed afterwards, both to
    // address the change and to find the row again.
    const QString account = currentAccount();
    if (account.isEmpty()) return QDialog::eventFilter(o, e);
    try {
        if (key == Qt::Key_Delete) {
            accounts_->close();
            DeleteAccount(core::dmBazaFB(), type_, column_, rowLp_, account);
            // No account is passed, as the one deleted can no longer be found.
            openAccounts();
            return true;
        }
        if (enter) {
            // Without a selected column the name is empty, matches neither case below, and Enter
            // is passed on. Upper case makes the comparison independent of how the column was
            // written.
            const QString field =
                accountGrid_->selectedIndex() >= 0
                    ? accountGrid_->column(accountGrid_->selectedIndex()).fieldName.toUpper()
                    : QString();
            if (field == QStringLiteral("MNOZNIK")) {
                // The present value is read while the list is open and offered as the starting
                // answer. Cancelling returns before the list is closed, so nothing has to be
                // reopened.
                qint64 value = accounts_->dataSet().value(QStringLiteral("MNOZNIK")).toInt();
                if (!core::AskInteger(QStringLiteral("Definicja"), QStringLiteral("Jaki mnożnik ?"), value))
                    return true;
                accounts_->close();
                SetAccountMultiplier(definitionDatabase(), type_, column_, rowLp_, account,
                                     static_cast<int>(value));
                openAccounts(account);
                // The column is chosen again after reopening, so another Enter edits the same
                // cell.
                accountGrid_->setSelectedField(QStringLiteral("MNOZNIK"));
                return true;
            }
            if (field == QStringLiteral("STRONA")) {
                const auto side = core::interaction().inputBox(
                    QStringLiteral("Jaka strona konta ?"), QStringLiteral("WN,MA,SA,SW,SM,-S"),
                    accounts_->dataSet().value(QStringLiteral("STRONA")).toString());
                // A cancelled box leaves both the list and the stored side as they are.
                if (!side) return true;
                accounts_->close();
                SetAccountSide(definitionDatabase(), type_, column_, rowLp_, account, *side);
                openAccounts(account);
                accountGrid_->setSelectedField(QStringLiteral("STRONA"));
                return true;
            }
        }
    } catch (const std::exception& ex) {
        showDefinitionError(ex);
        // The error may have come after the list was closed, so it is opened again before the key
        // counts as handled.
        openAccounts();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace statements
