/*
 * Shows the accrual items of the active month in one grid and the splits of the current item in a
 * second one, with two modal dialogs that edit a single item or split. Moving in the item grid
 * fires currentChanged, and the splits are reopened for the package number of the new row. That
 * number ties together the grids, the dialogs and the accruals functions that do the database
 * work. Handlers that edit an item or a split finish with Refresh, which reopens both lists and
 * seeks the item again. A package number of 0 means no item: a new one for the dialog, no current
 * row for the card.
 */
#include "ledger/windows/fRmkKart.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "ledger/accruals/WriteOffPrintout.h"
#include "ledger/accruals/WriteOffs.h"
#include "ledger/notes/NoteReading.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fViewQuery.h"
#include "ui/fWyborL.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

// The holder is a local static, created on first use, so Pokaz and instance work on the same one.
core::SingleWindow<TfmRmkKart>& theTfmRmkKart() {
    static core::SingleWindow<TfmRmkKart> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

fb::Database& databaseFRmkKart() {
    return core::dmBazaFB().IBDatabaseZORV();
}

// Accepts the main Return key as well as Enter on the numeric keypad, which Qt reports as two
// different keys.
bool isEnterFRmkKart(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// The cast to QKeyEvent is valid only after the type test. Other events give 0, which equals none
// of the keys compared in this code, so callers may pass every event without testing its type.
int keyOf(QEvent* e) {
    return e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e)->key() : 0;
}

// The comparison is exact: anything but "WN", an empty side included, selects "MA".
QComboBox* sideList(QWidget* parent, const QString& side) {
    auto* c = new QComboBox(parent);
    c->addItems({QStringLiteral("WN"), QStringLiteral("MA")});
    c->setCurrentIndex(side == QLatin1String("WN") ? 0 : 1);
    return c;
}

// Account fields: completion while typing, the check on Enter, F5 for the list.
void accountField(QLineEdit* edit) {
    masterdata::InstallAccountCompletion(edit);
}

} // namespace

// ---- item dialog ----

TfmWprRmk1Poz::TfmWprRmk1Poz(int package, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Wprowadzanie danych "));
    // The defaults of a new item, dated today, are put in first and replaced as a whole when
    // LoadItem finds the package. If it finds nothing, the defaults stay in the fields.
    entry_ = accruals::NewItem(QDate::currentDate());
    if (package != 0)
        if (const auto e = accruals::LoadItem(databaseFRmkKart(), package)) entry_ = *e;
    auto* form = new QFormLayout;
    documentDate_ = new widgets::DateEdit(this);
    number_ = new QLineEdit(this);
    first_ = new widgets::DateEdit(this);
    last_ = new widgets::DateEdit(this);
    value_ = new widgets::CurrencyEdit(this);
    present_ = new widgets::CurrencyEdit(this);
    account_ = new QLineEdit(this);
    remarks_ = new QLineEdit(this);
    pk_ = new QLineEdit(this);
    // The side is chosen while the list is being built, so entry_ has to be loaded by now; the
    // other fields are filled from it further down.
    side_ = sideList(this, entry_.side);
    method_ = new QComboBox(this);
    // The order of the captions is part of the logic: index 0 stands for the daily rate and index
    // 1 for the fixed amount, both when the entry is shown and when it is saved.
    method_->addItems({QStringLiteral("Dzienna rata"), QStringLiteral("Stała kwota")});
    f5_ = new QLabel(QStringLiteral("   F5 - wykaz kont     "), this);
    f5_->hide();
    form->addRow(QStringLiteral("Data dok."), documentDate_);
    form->addRow(QStringLiteral("Nr  dokum"), number_);
    form->addRow(QStringLiteral("Od kiedy potrącać"), first_);
    form->addRow(QStringLiteral("do kiedy"), last_);
    form->addRow(QStringLiteral("Wartość"), value_);
    form->addRow(QStringLiteral("Wartość obecna"), present_);
    form->addRow(QStringLiteral("Konto"), account_);
    form->addRow(QString(), f5_);
    form->addRow(QStringLiteral("Strona"), side_);
    form->addRow(QStringLiteral("Metoda potrąceń"), method_);
    form->addRow(QStringLiteral("Nr PK(dowodu)"), pk_);
    form->addRow(QStringLiteral("Uwagi"), remarks_);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    save_ = widgets::button(this, QStringLiteral("&Zapamiętaj"), "btnZapamietaj");
    connect(save_, &QPushButton::clicked, this, &TfmWprRmk1Poz::btnZapamietajClick);
    root->addWidget(save_);

    documentDate_->setDate(entry_.documentDate);
    number_->setText(entry_.number);
    first_->setDate(entry_.first);
    last_->setDate(entry_.last);
    value_->setValue(entry_.value);
    present_->setValue(entry_.present);
    account_->setText(entry_.account);
    remarks_->setText(entry_.remarks);
    pk_->setText(entry_.pk);
    method_->setCurrentIndex(entry_.method == accruals::kFixedAmount ? 1 : 0);
    accountField(account_);
    // The inputs share one filter so that Enter steps from field to field. The save button is left
    // out, so Enter pressed there is not turned into a move of the focus.
    for (QWidget* w : std::initializer_list<QWidget*>{documentDate_, number_, first_, last_, value_, present_,
                                                      account_, side_, method_, pk_, remarks_})
        w->installEventFilter(this);
}

// Returning true swallows the key. An Enter that got through to QDialog could press its default
// button and save a half-filled entry.
bool TfmWprRmk1Poz::eventFilter(QObject* o, QEvent* e) {
    if (o == account_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        f5_->setVisible(e->type() == QEvent::FocusIn);
    if (o == documentDate_ && keyOf(e) == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (o == account_ && keyOf(e) == Qt::Key_F5) {
        masterdata::ChooseAccountInEdit(account_);
        return true;
    }
    // Compared only when both dates are valid, and equal dates pass: with a first date of 1 March,
    // 28 February brings the message and 1 March does not. False is returned so that the field
    // still handles its own loss of focus.
    if (o == last_ && e->type() == QEvent::FocusOut && first_->date().isValid() && last_->date().isValid() &&
        last_->date() < first_->date()) {
        core::interaction().message(QStringLiteral("Zle wprowadzona data ostatniej raty!!"));
        last_->setFocus();
        return false;
    }
    if (isEnterFRmkKart(e)) {
        if (o == account_) {
            // An empty result means the account was not accepted; the swallowed Enter then leaves
            // the cursor in the field. Otherwise the text returned by the check replaces what was
            // typed before the focus moves on.
            const QString checked = masterdata::CheckAccount(account_->text());
            if (checked.isEmpty()) return true;
            account_->setText(checked);
        }
        // The tab order follows the creation of the widgets, and remarks_ was created before pk_,
        // side_ and method_. Without this branch Enter would go on to pk_ instead of the button.
        if (o == remarks_) {
            save_->setFocus();
            return true;
        }
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Collects the fields into a copy and overwrites entry_ only after a successful save, so package()
// keeps its earlier value when the save is refused; for a new item btnNowyClick depends on that.
// Amounts left empty are saved as a default Money.
void TfmWprRmk1Poz::btnZapamietajClick() {
    accruals::ItemEntry e = entry_;
    e.documentDate = documentDate_->date();
    e.number = number_->text().trimmed();
    e.first = first_->date();
    e.last = last_->date();
    e.value = value_->value().value_or(core::Money());
    e.present = present_->value().value_or(core::Money());
    e.account = account_->text().trimmed();
    e.side = side_->currentText();
    e.pk = pk_->text().trimmed();
    e.remarks = remarks_->text();
    e.method = method_->currentIndex() == 1 ? accruals::kFixedAmount : accruals::kDailyRate;
    // Leaving the date field only shows a message, so the same rule is tested again here, where it
    // stops the save.
    if (!accruals::LastDateValid(e)) {
        core::interaction().message(QStringLiteral("Zle wprowadzona data ostatniej raty!!"));
        last_->setFocus();
        return;
    }
    // SaveItem returns the number of the saved item, which for a new item is known only now; 0
    // means nothing was saved and keeps the dialog open.
    const int package = accruals::SaveItem(core::dmBazaFB(), e, core::ActivePeriod());
    if (package == 0) return;
    entry_ = e;
    entry_.package = package;
    accept();
}

// ---- split dialog ----

TfmWprRmk1Dekr::TfmWprRmk1Dekr(int package, int key, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dekret"));
    // A new split has just its package set and is otherwise a default SplitEntry. A split found by
    // its key replaces the whole entry, package included.
    entry_.package = package;
    if (key != 0)
        if (const auto e = accruals::LoadSplit(databaseFRmkKart(), key)) entry_ = *e;
    auto* form = new QFormLayout;
    account_ = new QLineEdit(entry_.account, this);
    side_ = sideList(this, entry_.side);
    percent_ = new QLineEdit(entry_.percent.toString(), this);
    form->addRow(QStringLiteral("Konto"), account_);
    form->addRow(QStringLiteral("Strona"), side_);
    form->addRow(QStringLiteral("Procent"), percent_);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    auto* save = widgets::button(this, QStringLiteral("&Zapamiętaj"), "btnZapamietaj");
    connect(save, &QPushButton::clicked, this, &TfmWprRmk1Dekr::btnZapamietajClick);
    root->addWidget(save);
    accountField(account_);
    for (QWidget* w : std::initializer_list<QWidget*>{account_, side_, percent_})
        w->installEventFilter(this);
}

// Works like the filter of the item dialog, except that Enter in the last field, the percentage,
// saves at once instead of moving to the button.
bool TfmWprRmk1Dekr::eventFilter(QObject* o, QEvent* e) {
    if (o == account_ && keyOf(e) == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (o == account_ && keyOf(e) == Qt::Key_F5) {
        masterdata::ChooseAccountInEdit(account_);
        return true;
    }
    if (isEnterFRmkKart(e)) {
        if (o == account_) {
            const QString checked = masterdata::CheckAccount(account_->text());
            if (checked.isEmpty()) return true;
            account_->setText(checked);
        }
        if (o == percent_)
            btnZapamietajClick();
        else
            focusNextChild();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// A percentage that does not parse is passed on as a default Decimal. The dialog closes only when
// SaveSplit returns true; otherwise it stays open with the fields as typed.
void TfmWprRmk1Dekr::btnZapamietajClick() {
    accruals::SplitEntry e = entry_;
    e.account = account_->text().trimmed();
    e.side = side_->currentText();
    e.percent = core::Decimal::parse(percent_->text().trimmed()).value_or(core::Decimal());
    if (accruals::SaveSplit(databaseFRmkKart(), e)) accept();
}

// ---- the card ----

TfmRmkKart* TfmRmkKart::Pokaz() {
    return theTfmRmkKart().show([] { return new TfmRmkKart; });
}

TfmRmkKart* TfmRmkKart::instance() {
    return theTfmRmkKart().instance();
}

TfmRmkKart::TfmRmkKart() : lists_(databaseFRmkKart()) {
    // Closing the window also deletes it, so the clean-up in the destructor runs each time the
    // card is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kartoteka RMK"));

    auto* root = new QVBoxLayout(this);
    accountName_ = new QLabel(this);
    root->addWidget(new QLabel(QStringLiteral("DOKUMENTY"), this));
    root->addWidget(accountName_);
    itemsGrid_ = new widgets::DBGrid(this);
    itemsGrid_->setReadOnly(true);
    itemsGrid_->view()->installEventFilter(this);
    root->addWidget(itemsGrid_, 3);
    auto* itemButtons = new QHBoxLayout;
    // Builds a button, connects it to a handler of the card and appends it to the given row; both
    // button rows use it. A handler must take no arguments and return void to fit the pointer
    // type.
    const auto add = [this](QHBoxLayout* row, const QString& caption, const char* name,
                            void (TfmRmkKart::*slot)()) {
        QPushButton* b = widgets::button(this, caption, name);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    add(itemButtons, QStringLiteral("&Nowy dok"), "btnNowy", &TfmRmkKart::btnNowyClick);
    add(itemButtons, QStringLiteral("Popraw"), "btnPopraw", &TfmRmkKart::btnPoprawClick);
    add(itemButtons, QStringLiteral("&Kasuj "), "btnKasuj", &TfmRmkKart::btnKasujClick);
    add(itemButtons, QStringLiteral("&Obliczanie potrąceń"), "btnOblicz", &TfmRmkKart::btnObliczClick);
    add(itemButtons, QStringLiteral("Nota do &FK"), "btnNota", &TfmRmkKart::btnNotaClick);
    add(itemButtons, QStringLiteral("Wydruk pot&rąceń"), "btnWydruk", &TfmRmkKart::btnWydrukClick);
    add(itemButtons, QStringLiteral("Sumy kont"), "btnSumyKont", &TfmRmkKart::btnSumyKontClick);
    add(itemButtons, QStringLiteral("Przenieś stany do nowego miesiąca"), "btnPrzenies",
        &TfmRmkKart::btnPrzeniesClick);
    root->addLayout(itemButtons);

    root->addWidget(new QLabel(QStringLiteral("D E K R E T Y "), this));
    splitsGrid_ = new widgets::DBGrid(this);
    splitsGrid_->setReadOnly(true);
    splitsGrid_->view()->installEventFilter(this);
    root->addWidget(splitsGrid_, 2);
    auto* splitButtons = new QHBoxLayout;
    add(splitButtons, QStringLiteral("     &INS  nowy"), "btnInsDekr", &TfmRmkKart::btnInsDekrClick);
    add(splitButtons, QStringLiteral("&Enter Popraw "), "btnPoprawDekr", &TfmRmkKart::btnPoprawDekrClick);
    add(splitButtons, QStringLiteral("     &DEL kasuj"), "btnDelDekr", &TfmRmkKart::btnDelDekrClick);
    // Made by hand because QWidget::close returns bool and does not fit the handler type that add
    // expects.
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    splitButtons->addWidget(exit);
    root->addLayout(splitButtons);

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Numer rejestru dla RMK"), this, &TfmRmkKart::NumerRejestru);
    menu->addAction(QStringLiteral("Suma kolumny"), this, &TfmRmkKart::SumaKolumny);
    itemsGrid_->setPopupMenu(menu);

    // Connected before the first Refresh, so row changes made while the list is being opened are
    // already followed. The row number is ignored, as itemChanged reads the current row from the
    // data set itself.
    connect(&items(), &data::DataSet::currentChanged, this, [this](int) { itemChanged(); });
    Refresh();
}

// btnObliczClick leaves the accruals register in the global ActiveRegister; it is set back to "0"
// here so that it does not outlive the card.
TfmRmkKart::~TfmRmkKart() {
    lists_.close();
    core::g().ActiveRegister = QStringLiteral("0");
}

// Reopens the items for the active period and year, then seeks the package unless it is 0.
// itemChanged is called directly at the end, so the splits are reread even when the current row
// has not moved.
void TfmRmkKart::Refresh(int package) {
    try {
        lists_.openItems(core::ActivePeriod(), core::GetActiveYear());
        // These columns are only hidden, not dropped: the seek below and currentRow still read
        // their values.
        for (const char* hidden : {"NR_PACZKI", "KLUCZ", "ROKMC"})
            items().fieldByName(QString::fromLatin1(hidden)).visible = false;
        items().fieldByName(QStringLiteral("WART_BO")).displayLabel = QStringLiteral("JUZ_UMORZONO");
        itemsGrid_->setDataSet(&items());
        if (package != 0) items().locate(QStringLiteral("NR_PACZKI"), {fb::Value(package)});
        itemChanged();
    } catch (const std::exception& e) {
        // Only database errors become a message; any other exception goes on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// With a closed or empty item list the package is 0 and the name is cleared. The splits are opened
// for 0 as well, rather than leaving those of the former item in the grid.
void TfmRmkKart::itemChanged() {
    const int package = items().active() && !items().isEmpty()
                            ? static_cast<int>(items().value(QStringLiteral("NR_PACZKI")).toInt())
                            : 0;
    accountName_->setText(items().active() && !items().isEmpty()
                              ? items().value(QStringLiteral("NAZWA")).toString().trimmed()
                              : QString());
    try {
        lists_.openSplits(package, core::GetActiveYear());
        splits().fieldByName(QStringLiteral("KLUCZ")).visible = false;
        splitsGrid_->setDataSet(&splits());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// Without a current row a default ItemRow is returned, and callers recognise that by package 0.
// The key and package come from hidden columns, and the period is trimmed of padding.
accruals::ItemRow TfmRmkKart::currentRow() {
    accruals::ItemRow r;
    if (!items().active() || items().isEmpty()) return r;
    r.key = static_cast<int>(items().value(QStringLiteral("KLUCZ")).toInt());
    r.package = static_cast<int>(items().value(QStringLiteral("NR_PACZKI")).toInt());
    r.type = static_cast<int>(items().value(QStringLiteral("TYP")).toInt());
    r.method = static_cast<int>(items().value(QStringLiteral("METODA_UM")).toInt());
    r.period = items().value(QStringLiteral("ROKMC")).toString().trimmed();
    return r;
}

// Gives the grids their keyboard shortcuts and swallows those keys, so the table views do not act
// on them too. Delete is handled only in the split grid; items are deleted with their button.
bool TfmRmkKart::eventFilter(QObject* o, QEvent* e) {
    const int k = keyOf(e);
    if (o == itemsGrid_->view()) {
        if (isEnterFRmkKart(e)) {
            btnPoprawClick();
            return true;
        }
        if (k == Qt::Key_Insert) {
            btnNowyClick();
            return true;
        }
    }
    if (o == splitsGrid_->view()) {
        if (isEnterFRmkKart(e)) {
            btnPoprawDekrClick();
            return true;
        }
        if (k == Qt::Key_Insert) {
            btnInsDekrClick();
            return true;
        }
        if (k == Qt::Key_Delete) {
            btnDelDekrClick();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The first Refresh has to come before editSplit, which takes its package from the current row: it
// makes the new item current, and without it the split would be entered for the row that stood
// there before. The second one shows the split just entered.
void TfmRmkKart::btnNowyClick() {
    TfmWprRmk1Poz d(0, this);
    if (core::interaction().execModal(d) != QDialog::Accepted || d.package() == 0) return;
    const int package = d.package();
    Refresh(package);
    editSplit(0);
    Refresh(package);
}

void TfmRmkKart::btnPoprawClick() {
    const accruals::ItemRow row = currentRow();
    if (row.package == 0) return;
    // An empty text means the item may be corrected; otherwise the text is the reason, and it is
    // shown in place of the dialog.
    const QString refusal = accruals::CorrectionRefusal(databaseFRmkKart(), row);
    if (!refusal.isEmpty()) {
        core::interaction().message(refusal);
        return;
    }
    TfmWprRmk1Poz d(row.package, this);
    core::interaction().execModal(d);
    // Runs after a cancelled dialog too, so the list is reread in either case.
    Refresh(row.package);
}

void TfmRmkKart::btnKasujClick() {
    const accruals::ItemRow row = currentRow();
    if (row.package == 0) return;
    // No package is passed on, since the deleted item can no longer be sought.
    if (accruals::DeleteItem(databaseFRmkKart(), row)) Refresh();
}

// Opens the split dialog for the item that is current at the moment of the call; key 0 enters a
// new split. It does not reread the lists, which is left to the callers.
void TfmRmkKart::editSplit(int key) {
    const int package = currentRow().package;
    if (package == 0) return;
    TfmWprRmk1Dekr d(package, key, this);
    core::interaction().execModal(d);
}

void TfmRmkKart::btnInsDekrClick() {
    // Remembered before the dialog so that Refresh can return to the same item. With no current
    // item editSplit does nothing and the lists are simply reread.
    const int package = currentRow().package;
    editSplit(0);
    Refresh(package);
}

// Does nothing without a current split: its key would otherwise be missing, and key 0 would start
// a new split.
void TfmRmkKart::btnPoprawDekrClick() {
    if (!splits().active() || splits().isEmpty()) return;
    const int package = currentRow().package;
    editSplit(static_cast<int>(splits().value(QStringLiteral("KLUCZ")).toInt()));
    Refresh(package);
}

void TfmRmkKart::btnDelDekrClick() {
    if (!splits().active() || splits().isEmpty()) return;
    const int package = currentRow().package;
    if (accruals::DeleteSplit(databaseFRmkKart(),
                              static_cast<int>(splits().value(QStringLiteral("KLUCZ")).toInt())))
        Refresh(package);
}

void TfmRmkKart::btnObliczClick() {
    const int package = currentRow().package;
    // The global register is set before the write-off starts and stays set afterwards, until the
    // card is destroyed.
    core::g().ActiveRegister = QString::number(notes::AccrualsRegister());
    accruals::StartWriteOffs(databaseFRmkKart(), core::ActivePeriod());
    Refresh(package);
}

void TfmRmkKart::btnNotaClick() {
    // The window is opened by name and without arguments, so both globals have to be in place
    // before the call.
    core::g().PickListQuery = QStringLiteral("NOTA_RMK");
    core::g().RegisterKind = QStringLiteral("RMK");
    core::OpenMenuWindow(QStringLiteral("TfmDoczytajNote"));
}

void TfmRmkKart::btnWydrukClick() {
    accruals::PrintWriteOffs(databaseFRmkKart(), core::ActivePeriod(), core::ParamStore().CompanyName());
}

void TfmRmkKart::btnSumyKontClick() {
    // The year goes into building the statement, while the period is handed over separately as the
    // value of ROKMC.
    ui::ShowStatement({accruals::AccountSumsSql(core::GetActiveYear())},
                      {{QStringLiteral("ROKMC"), core::ActivePeriod()}}, QString(), {});
}

void TfmRmkKart::btnPrzeniesClick() {
    accruals::CarryForward(databaseFRmkKart(), core::ActivePeriod());
    // The package is read from the still open list before Refresh reopens it, so the card returns
    // to the same item.
    Refresh(currentRow().package);
}

void TfmRmkKart::NumerRejestru() {
    core::g().RegisterKind = QStringLiteral("D");
    const int reg = ui::ChooseRegister(QStringLiteral("D"));
    // Only a positive number is stored; any other result of the choice leaves the stored register
    // as it was.
    if (reg > 0) accruals::StoreAccrualsRegister(reg);
}

void TfmRmkKart::SumaKolumny() {
    if (!items().active()) return;
    ui::ShowColumnSum(items(), itemsGrid_->selectedField());
}

} // namespace ledger
