/*
 * Lists the registers in a single window and edits one row at a time in a panel that takes the
 * place of the button bar. New and Edit put the dataset into an editing state and show the panel;
 * Confirm copies the changed fields into the row and posts it, while Cancel drops the changes.
 * Text edits are tied to columns through their object names, whereas check boxes and the plant
 * code are carried by readChecks and writeChecks. The list is opened by the constructor and closed
 * once, by closeEvent or else by the destructor.
 */
#include "masterdata/windows/fWykazRejestrow.h"
#include "core/lookups/Lookups.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/RegisterDefinitions.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fQryWydruk.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// Created at the first call and shared by Pokaz and instance, which therefore speak of the same
// window.
core::SingleWindow<TfmWykazRejestrow>& theTfmWykazRejestrow() {
    static core::SingleWindow<TfmWykazRejestrow> w(core::SingleWindowOptions{.escapeCloses = true});
    return w;
}

const QString kTable = QStringLiteral("IBTblWykazy");

// True while the row holds unsaved work. Confirm, Cancel and Escape in the grid depend on it.
bool editing(const data::DataSet& ds) {
    return ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert;
}

} // namespace

// Builds the fields first, then opens the list and binds them to it. The installation's switches
// decide which optional fields are built at all.
TfmWykazRejestrow::TfmWykazRejestrow(TdmFBKartoteki& md, QWidget* parent) : QWidget(parent), md_(md) {
    setObjectName(QStringLiteral("TfmWykazRejestrow"));
    setWindowTitle(QStringLiteral("Wykaz rejestrów"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("WYKAZ REJESTRÓW"), this));

    auto* row = new QHBoxLayout;
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // Rows are changed through the panel only, so that the checks in Confirm cannot be passed by.
    grid_->setReadOnly(true);
    row->addWidget(grid_, 1);
    row->addWidget(
        new QLabel(QStringLiteral("TYP:   Z - rejestr zakupu\r\n           S - rejestr sprzedaży\r\n"
                                  "           K - rejestr kasowy/bankowy\r\n"
                                  "           D - rejestr dodatkowy"),
                   this));
    layout->addLayout(row, 1);

    // The edit panel, shown over the list while a row is edited.
    editPanel_ = new QWidget(this);
    editPanel_->setObjectName(QStringLiteral("PanelEdycji"));
    auto* form = new QFormLayout(editPanel_);
    addEdit(editPanel_, QStringLiteral("NR REJESTRU"), QStringLiteral("REJ"));
    addEdit(editPanel_, QStringLiteral("NAZWA REJESTRU"), QStringLiteral("NAZWA"));
    addEdit(editPanel_, QStringLiteral("TYP"), QStringLiteral("TYP"), true);
    addEdit(editPanel_, QStringLiteral("KONTO"), QStringLiteral("KONTO"));
    addEdit(editPanel_, QStringLiteral("Rej. VAT"), QStringLiteral("REJ_VAT"));
    // A field whose switch is off does not exist, and edit() gives nullptr for its column.
    if (OffersRegisterPrefixXX())
        addEdit(editPanel_, QStringLiteral("Prefix XX"), QStringLiteral("XX"), true);
    addEdit(editPanel_, QStringLiteral("Prefix nr wewn"), QStringLiteral("PNW"), true);
    if (core::UsesRegisterDocumentNames())
        addEdit(editPanel_, QStringLiteral("Nazwa dok"), QStringLiteral("NAZWADOK"));
    if (core::UsesRegisterCurrencyAccounts()) {
        addEdit(editPanel_, QStringLiteral("Konto walutowe"), QStringLiteral("KONTO_WAL"));
        addEdit(editPanel_, QStringLiteral("Sym.Wal"), QStringLiteral("SYM_WAL"), true);
    }
    // These boxes are not bound to the dataset. Each is remembered with its column in checks_,
    // from which readChecks fills it and writeChecks saves it.
    const auto addCheck = [&](const QString& caption, const QString& column) {
        auto* box = new QCheckBox(caption, editPanel_);
        box->setObjectName(QStringLiteral("cb") + column);
        form->addRow(box);
        checks_.append({box, column});
        return box;
    };
    cbNieaktywny_ = addCheck(QStringLiteral("Nieaktywny"), QStringLiteral("NIEAKTYWNY"));
    addCheck(QStringLiteral("Czy w tym rejestrze będzie prowadzona sprzedaż złomu (Vat odwrócony)"),
             QStringLiteral("CZY_ZLOM"));
    if (core::UsesPromotionFundDeductions()) {
        addCheck(QStringLiteral("Czy w tym rejestrze bedą potracenia"), QStringLiteral("CZY_POTR"));
        widgets::DBEdit* fund =
            addEdit(editPanel_, QStringLiteral("Nr funduszu potrąceń"), QStringLiteral("NR_POTR"));
        // One character holds each of the values the tooltip names: 0, 1 or 2.
        fund->setMaxLength(1);
        fund->setToolTip(QStringLiteral(
            "Jesli będzie wpisane 1 lub 2  \r\nto podczas wystawiania faktury Vat RR będzie doksięgowane "
            "automatycznie \r\npotrącenie na fundusz promocji.\r\nJesli będzie wpisane 0 to nie będzie "
            "automatycznego potrącenia  "));
    }
    if (core::ImportsRegistersFromDos())
        addCheck(QStringLiteral("Doczytywać z programu ZORV DOS"), QStringLiteral("IMPDOS"));
    if (core::UsesMultiPlantMode()) {
        zaklad_ = new QComboBox(editPanel_);
        zaklad_->setObjectName(QStringLiteral("cbZaklad"));
        // Editable, so a plant code outside the list can be shown and typed; writeChecks keeps its
        // first three characters.
        zaklad_->setEditable(true);
        zaklad_->addItems(PlantCodes(md_.central()));
        form->addRow(QStringLiteral("Nr zakładu"), zaklad_);
    }
    kontoBankowe_ = new QLineEdit(editPanel_);
    kontoBankowe_->setObjectName(QStringLiteral("edKontoBankowe"));
    // For display only: New clears it, Edit looks it up, and Confirm writes nothing from it.
    kontoBankowe_->setReadOnly(true);
    form->addRow(QStringLiteral("Konto bankowe"), kontoBankowe_);
    auto* panelButtons = new QHBoxLayout;
    btnZatwierdz_ = widgets::button(editPanel_, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    btnRezygnacja_ = widgets::button(editPanel_, QStringLiteral("&Rezygnacja"), "btnRezygnacja");
    panelButtons->addWidget(btnZatwierdz_);
    panelButtons->addWidget(btnRezygnacja_);
    form->addRow(panelButtons);
    layout->addWidget(editPanel_);

    buttonPanel_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttonPanel_);
    // Alt letters of their own: D, K, N, O and W open the main window's menus.
    btnNowy_ = widgets::button(buttonPanel_, QStringLiteral("INS Now&y"), "btnNowy");
    btnEdycja_ = widgets::button(buttonPanel_, QStringLiteral("ENTER &Edycja"), "btnEdycja");
    btnKasuj_ = widgets::button(buttonPanel_, QStringLiteral("DEL K&asuj"), "btnKasuj");
    btnDrukuj_ = widgets::button(buttonPanel_, QStringLiteral("Dr&ukuj"), "btnDrukuj");
    btnOperatorzy_ = widgets::button(buttonPanel_, QStringLiteral("Opera&torzy"), "btnOperatorzy");
    btnBlokada_ = widgets::button(buttonPanel_, QStringLiteral("Kto może blokować"), "btnBlokada");
    btnRaport_ = widgets::button(buttonPanel_, QStringLiteral("Raport uprawnien"), "btnRaport");
    btnWyjscie_ = widgets::button(buttonPanel_, QStringLiteral("Wyj&scie"), "btnWyjscie");
    for (QPushButton* b :
         {btnNowy_, btnEdycja_, btnKasuj_, btnDrukuj_, btnOperatorzy_, btnBlokada_, btnRaport_, btnWyjscie_})
        buttons->addWidget(b);
    buttons->addWidget(new QLabel(QStringLiteral("S") + QStringLiteral("zukaj"), buttonPanel_));
    szukaj_ = new QSpinBox(buttonPanel_);
    szukaj_->setObjectName(QStringLiteral("edSzukaj"));
    szukaj_->setRange(0, 999999);
    // Lets Enter in the box start Search.
    szukaj_->installEventFilter(this);
    buttons->addWidget(szukaj_);
    layout->addWidget(buttonPanel_);

    // Has to come before the grid and the edits are bound to the dataset below.
    OpenRegisterDefinitions(md_);
    data::DataSet& ds = list();
    grid_->setDataSet(&ds);
    QList<widgets::GridColumn> cols{
        widgets::GridColumn(QStringLiteral("REJ"), QStringLiteral("NR REJ")),
        widgets::GridColumn(QStringLiteral("NAZWA")), widgets::GridColumn(QStringLiteral("TYP")),
        widgets::GridColumn(QStringLiteral("KONTO")), widgets::GridColumn(QStringLiteral("ZAKLAD"))};
    // Refers to ZAKLAD by its place: a column added after it would be hidden in its stead.
    cols.last().visible = core::UsesMultiPlantMode();
    grid_->setColumns(cols);
    // Inactive registers stay in the list, drawn in red.
    grid_->model()->setRowTextColor([](const data::DataSet& d, int r) {
        // Without the column, or with a value other than 1, the row gets an invalid QColor, that
        // is, no colour of its own.
        const int i = d.fieldIndex(QStringLiteral("NIEAKTYWNY"));
        return i >= 0 && d.valueAt(r, i).toInt() == 1 ? QColor(Qt::red) : QColor();
    });
    // Dropping the first two characters of the object name gives the column: "edKONTO" is bound to
    // KONTO. Renaming an edit would break both this and edit().
    for (widgets::DBEdit* e : edits_)
        e->setDataField(&ds, e->objectName().mid(2));

    const RegisterListRights rights = CurrentRegisterListRights();
    // The disabled state is also what stops the keyboard: New, Edit and Delete test their button
    // first, since INS, ENTER and DEL call them directly.
    btnNowy_->setEnabled(rights.add);
    btnEdycja_->setEnabled(rights.edit);
    btnKasuj_->setEnabled(rights.remove);
    for (QPushButton* b : {btnOperatorzy_, btnBlokada_, btnRaport_})
        b->setVisible(rights.administration);

    connect(btnNowy_, &QPushButton::clicked, this, &TfmWykazRejestrow::New);
    connect(btnEdycja_, &QPushButton::clicked, this, &TfmWykazRejestrow::Edit);
    connect(btnKasuj_, &QPushButton::clicked, this, &TfmWykazRejestrow::Delete);
    connect(btnDrukuj_, &QPushButton::clicked, this, [this] { printing::TfmQryWydruk::pokaz(*grid_); });
    connect(btnWyjscie_, &QPushButton::clicked, this, &QWidget::close);
    connect(btnOperatorzy_, &QPushButton::clicked, this, &TfmWykazRejestrow::AssignOperators);
    connect(btnBlokada_, &QPushButton::clicked, this, &TfmWykazRejestrow::AssignLockers);
    connect(btnRaport_, &QPushButton::clicked, this, &TfmWykazRejestrow::RightsReport);
    connect(btnZatwierdz_, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(btnRezygnacja_, &QPushButton::clicked, this, &TfmWykazRejestrow::Cancel);
    grid_->view()->installEventFilter(this);
    // Starts with the panel hidden and the button bar shown.
    showPanel(false);
}

// Covers a window destroyed without a close event; closed_ keeps the list from being closed twice.
TfmWykazRejestrow::~TfmWykazRejestrow() {
    if (!closed_) CloseRegisterDefinitions(md_);
}

TfmWykazRejestrow* TfmWykazRejestrow::Pokaz() {
    return theTfmWykazRejestrow().show([] { return new TfmWykazRejestrow(dmFBKartoteki()); });
}

TfmWykazRejestrow* TfmWykazRejestrow::instance() {
    return theTfmWykazRejestrow().instance();
}

data::DataSet& TfmWykazRejestrow::list() {
    return md_.dataset(kTable);
}

// Adds a captioned edit to the panel and to edits_, whose order is the order in which Confirm
// writes the columns. The name given here, "ed" plus the column, is the only link between the edit
// and its column until the constructor binds it.
widgets::DBEdit* TfmWykazRejestrow::addEdit(QWidget* panel, const QString& caption, const QString& column,
                                            bool upper) {
    auto* e = new widgets::DBEdit(panel);
    e->setObjectName(QStringLiteral("ed") + column);
    if (upper)
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText moves the cursor to the end, so its place is put back; otherwise a letter
            // typed in the middle would send the next one to the end. textEdited does not fire for
            // setText, so this does not call itself.
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
    e->installEventFilter(this);
    // The cast is unchecked: the panel must already have a QFormLayout.
    static_cast<QFormLayout*>(panel->layout())->addRow(caption, e);
    edits_.append(e);
    return e;
}

// Finds an edit by column, ignoring case, or gives nullptr when this installation lacks the field.
// REJ and KONTO are always built, so Confirm uses them without a check.
widgets::DBEdit* TfmWykazRejestrow::edit(const QString& column) const {
    for (widgets::DBEdit* e : edits_)
        if (e->objectName().mid(2).compare(column, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

// Switches between list and panel. The grid is disabled while the panel is up, so the current row
// cannot be changed from it during editing. Call it with true only after the dataset stands on the
// row to edit, as the boxes are filled from that row.
void TfmWykazRejestrow::showPanel(bool on) {
    editPanel_->setVisible(on);
    buttonPanel_->setVisible(!on);
    grid_->setEnabled(!on);
    if (on) {
        // The window opened for the list alone: it grows to take the panel readably.
        core::GrowToFit(this);
        readChecks();
        if (auto* e = edit(QStringLiteral("REJ"))) e->setFocus();
    } else {
        grid_->view()->setFocus();
    }
}

// Fills the unbound controls from the current row. A column the table lacks leaves its box
// unchecked and the plant code as it was.
void TfmWykazRejestrow::readChecks() {
    const data::DataSet& ds = md_.dataset(kTable);
    for (const auto& [box, column] : checks_)
        box->setChecked(ds.fieldIndex(column) >= 0 && ds.value(column).toInt() == 1);
    if (zaklad_ && ds.fieldIndex(QStringLiteral("ZAKLAD")) >= 0)
        zaklad_->setCurrentText(ds.value(QStringLiteral("ZAKLAD")).toString().trimmed());
}

// Writes only the differences. An unchecked box and a column that does not read as 1 count as
// equal, so an empty column is not turned into 0 merely by confirming.
void TfmWykazRejestrow::writeChecks() {
    data::DataSet& ds = list();
    for (const auto& [box, column] : checks_)
        if (ds.fieldIndex(column) >= 0 && box->isChecked() != (ds.value(column).toInt() == 1))
            ds.setValue(column, box->isChecked() ? 1 : 0);
    const QString plant = QStringLiteral("ZAKLAD");
    if (zaklad_ && ds.fieldIndex(plant) >= 0 &&
        zaklad_->currentText().trimmed() != ds.value(plant).toString().trimmed())
        ds.setValue(plant, zaklad_->currentText().trimmed().left(3));
}

void TfmWykazRejestrow::New() {
    // INS arrives here without passing through the button, so the right to add is tested again.
    if (!btnNowy_->isEnabled()) return;
    data::DataSet& ds = list();
    md_.AppendRow(ds);
    // Set before showPanel, which reads the boxes from the row. SRC_REJ has no field in the panel,
    // so its 0 is not changed there.
    for (const char* f : {"IMPDOS", "NIEAKTYWNY", "SRC_REJ"})
        if (ds.fieldIndex(QString::fromLatin1(f)) >= 0) ds.setValue(QString::fromLatin1(f), 0);
    kontoBankowe_->clear();
    showPanel(true);
}

void TfmWykazRejestrow::Edit() {
    if (!btnEdycja_->isEnabled()) return;
    data::DataSet& ds = list();
    if (ds.isEmpty()) return;
    // The row goes into editing before the panel opens; Confirm would otherwise find nothing to
    // save and just close the panel.
    ds.edit();
    // The account is looked up by the register's number; it is not a column of this row.
    kontoBankowe_->setText(RegisterBankAccount(md_.central(), ds.value(QStringLiteral("REJ")).toInt()));
    showPanel(true);
}

// Saves the panel's row and returns true once the panel is closed. Each refusal shows a message
// and returns false with the panel still open, so the user can correct the entry and confirm
// again.
bool TfmWykazRejestrow::Confirm() {
    data::DataSet& ds = list();
    widgets::DBEdit* number = edit(QStringLiteral("REJ"));
    // The number is tested as typed, before anything is written to the row.
    if (!RegisterNumberFromText(number->text())) {
        core::interaction().message(RegisterNumberMessage());
        number->setFocus();
        return false;
    }
    // The row is no longer being edited, so there is nothing to save.
    if (!editing(ds)) {
        showPanel(false);
        return true;
    }
    // The texts are taken before any is written (a written value redraws every
    // edit of the row), and only what was changed is written, so an untouched
    // empty column stays as it was.
    QList<std::pair<widgets::DBEdit*, QString>> typed;
    for (widgets::DBEdit* e : edits_)
        typed.append({e, e->text()});
    for (const auto& [e, text] : typed) {
        // Compared without outer spaces, so "100 " against a stored "100" is no change.
        if (text.trimmed() == ds.value(e->dataField()).toString().trimmed()) continue;
        try {
            // A value the column refuses stops the loop at its edit. Columns written before it
            // keep their new values in the row, and the next Confirm skips them as unchanged.
            ds.setValue(e->dataField(), text);
        } catch (const data::DataError& error) {
            core::interaction().message(error.text());
            e->setFocus();
            return false;
        }
    }
    writeChecks();
    // A cash or bank register without its account would let its lines post
    // only their counter side.
    if (core::NeedsRegisterAccount(ds.value(QStringLiteral("TYP")).toString()) &&
        ds.value(QStringLiteral("KONTO")).toString().trimmed().isEmpty()) {
        core::interaction().message(
            QStringLiteral("Rejestr kasowy/bankowy musi mieć konto rejestru. Wpisz konto w polu KONTO."));
        edit(QStringLiteral("KONTO"))->setFocus();
        return false;
    }
    bool posted = false;
    try {
        posted = md_.PostRow(ds);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    // Reached with false both when PostRow declines and when a database error was shown above; the
    // row stays open for correction.
    if (!posted) {
        number->setFocus();
        return false;
    }
    showPanel(false);
    return true;
}

void TfmWykazRejestrow::Cancel() {
    data::DataSet& ds = list();
    // Drops the typed changes, or the new row; outside editing only the panel is closed.
    if (editing(ds)) ds.cancel();
    showPanel(false);
}

void TfmWykazRejestrow::Delete() {
    // DEL in the grid comes here directly, so the right to delete is tested through the button.
    if (!btnKasuj_->isEnabled()) return;
    try {
        md_.DeleteRow(list());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

void TfmWykazRejestrow::Search() {
    // The result of the search is not looked at: the focus goes to the grid whether or not the
    // number exists.
    list().locate(QStringLiteral("REJ"), {fb::Value(szukaj_->value())});
    grid_->view()->setFocus();
}

void TfmWykazRejestrow::AssignOperators() {
    data::DataSet& ds = list();
    // The dataset travels as a void pointer, which loses its type: the receiver has to cast it
    // back to exactly data::DataSet*. The pointer is borrowed from the module, not handed over.
    core::OpenMenuWindow(QStringLiteral("PokazfmNadOper"),
                         {QVariant::fromValue(static_cast<void*>(&ds)),
                          QStringLiteral("Przydzial operatorów do rejestru"),
                          ds.value(QStringLiteral("NAZWA")).toString().trimmed()});
}

void TfmWykazRejestrow::AssignLockers() {
    data::DataSet& ds = list();
    // AssignOperators opens the same window by the same name, so this command and the title are
    // what tell the two uses apart. It must be set before the call.
    core::g().FormCommand = QStringLiteral("BLOKADAMAG");
    core::OpenMenuWindow(QStringLiteral("PokazfmNadOper"),
                         {QVariant::fromValue(static_cast<void*>(&ds)),
                          QStringLiteral("Kto może blokować resjestry"),
                          ds.value(QStringLiteral("NAZWA")).toString().trimmed()});
    // Left in place, the command would still be there the next time AssignOperators opens that
    // window.
    core::g().FormCommand.clear();
}

void TfmWykazRejestrow::RightsReport() {
    if (!core::interaction().confirm(QStringLiteral("Wykonać raport z uprawnień do rejestrów ?"))) return;
    try {
        BuildRegisterRightsReport(md_.central());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        // A busy error gets a message of its own. Either way the method ends here, so the success
        // message is not shown after a failure.
        core::interaction().message(core::IsBusyError(e) ? RightsReportBusyMessage() : core::ErrorText(e));
        return;
    }
    list().first();
    core::interaction().message(QStringLiteral("Raport wykonany do tabeli TEMP_RUR"));
}

void TfmWykazRejestrow::closeEvent(QCloseEvent* e) {
    if (!closed_) {
        // Set before the call, so the destructor does not close the list again.
        closed_ = true;
        CloseRegisterDefinitions(md_);
    }
    QWidget::closeEvent(e);
}

// Handles the keys of three places: the grid, the search box and the panel's edits. Returning true
// keeps a key from its widget; anything not handled goes on as usual.
bool TfmWykazRejestrow::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    if (o == grid_->view()) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Edit();
            return true;
        case Qt::Key_Insert:
            New();
            return true;
        case Qt::Key_Delete:
            Delete();
            return true;
        case Qt::Key_Escape:
            // The key is consumed even when the window stays open because a row is being edited.
            if (!editing(list())) close();
            return true;
        case Qt::Key_S:
            // S jumps to the search box, so the grid cannot use that letter for its own search by
            // typing.
            szukaj_->setFocus();
            return true;
        default:
            break;
        }
    } else if (o == szukaj_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        Search();
        return true;
    } else if (k->key() == Qt::Key_Escape && editPanel_->isAncestorOf(qobject_cast<QWidget*>(o))) {
        // Escape in a panel edit gives up the row only. Consumed here, it does not go on to the
        // window, which was set up to close on Escape.
        Cancel();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace masterdata
