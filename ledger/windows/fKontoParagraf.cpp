/*
 * Builds a budget account from a synthetic account, chapter, paragraph and, where the synthetic
 * account has them, a task. Enter leads from field to field, opening a code chooser where a code
 * is needed, until the confirm button checks the account against the plan of accounts. The global
 * ChosenAccount carries everything between the windows: the starting account, the chooser's mode
 * word, the picked code and finally the finished account. Since one variable has all these roles,
 * the order of reading, clearing and writing it matters. Two flags keep focus changes made by the
 * code from being taken for the user's.
 */
#include "ledger/windows/fKontoParagraf.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fEdycjaKonta.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

fb::Database& db() {
    return core::dmBazaFB().IBDatabaseZORV();
}

bool isEnter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// ---- the chooser ----

TfmWybParagraf::TfmWybParagraf(QWidget* parent) : QDialog(parent) {
    // This is a reference to the global, so the mode word must be copied before the clear.
    // Clearing it means a cancelled chooser leaves no code behind. Any word but "PAR" or "ZAD"
    // keeps the chapter caption.
    QString& chosen = core::g().ChosenAccount;
    const QString mode = chosen.trimmed();
    chosen.clear();
    QString caption = QStringLiteral("Który rozdział wybierasz ?");
    if (mode == u"PAR") {
        list_ = budget::CodeList::Paragraph;
        caption = QStringLiteral("Który paragraf wybierasz ?");
    } else if (mode == u"ZAD") {
        list_ = budget::CodeList::Task;
        caption = QStringLiteral("Które zadanie wybierasz ?");
    }
    setWindowTitle(caption);
    auto* root = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
    data::DataSet& ds = md.dataset(budget::ListDataset(list_));
    // The dataset belongs to the shared module and may already be open, so it is opened only when
    // needed.
    if (!ds.active()) md.Open(budget::ListDataset(list_));
    grid_->setDataSet(&ds);
    grid_->setReadOnly(true);
    grid_->view()->installEventFilter(this);
    root->addWidget(grid_, 1);
    auto* ok = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    auto* cancel = widgets::button(this, QStringLiteral("&Rezygnuj"), "btnRezygnuj");
    root->addLayout(widgets::buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &TfmWybParagraf::Zatwierdz);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmWybParagraf::Zatwierdz() {
    data::DataSet* ds = grid_->dataSet();
    // With no current row the chooser stays open and ChosenAccount stays empty.
    if (!ds || !ds->active() || ds->eof()) return;
    core::g().ChosenAccount = ds->value(budget::CodeColumn(list_)).toString().trimmed();
    accept();
}

bool TfmWybParagraf::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && isEnter(e)) {
        Zatwierdz();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---- the dialog ----

bool TfmKontoParagraf::Run() {
    // The return value only says whether an account was confirmed; the account itself is left in
    // ChosenAccount.
    TfmKontoParagraf dialog;
    return core::interaction().execModal(dialog) == QDialog::Accepted;
}

TfmKontoParagraf::TfmKontoParagraf(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Konto "));
    auto* root = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    // Takes the edit by reference to pointer, so the call fills the member itself. Each edit gets
    // the event filter that drives Enter and the check on leaving.
    auto field = [&](int column, const QString& caption, QLineEdit*& edit, const char* name, QLabel** label) {
        auto* l = new QLabel(caption, this);
        fields->addWidget(l, 0, column);
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->installEventFilter(this);
        fields->addWidget(edit, 1, column);
        if (label) *label = l;
    };
    field(0, QStringLiteral("K.SYNT"), synthetic_, "edSynt", nullptr);
    synthetic_->setMaxLength(10);
    field(1, QStringLiteral("Rozdział"), chapter_, "edRozdzial", nullptr);
    field(2, QStringLiteral("Paragraf"), paragraph_, "edParagraf", nullptr);
    field(3, QStringLiteral("Zadanie"), task_, "edZadanie", &taskLabel_);
    root->addLayout(fields);
    accountLabel_ = new QLabel(this);
    accountLabel_->setObjectName(QStringLiteral("lbKonto"));
    root->addWidget(accountLabel_);
    confirm_ = widgets::button(this, QStringLiteral("&Zatwierdź konto"), "btnZatwierdz");
    auto* cancel = widgets::button(this, QStringLiteral("&Rezygnuj"), "btnRezygnuj");
    confirm_->installEventFilter(this);
    root->addLayout(widgets::buttonRow({confirm_, cancel}));
    connect(confirm_, &QPushButton::clicked, this, &TfmKontoParagraf::Zatwierdz);
    connect(cancel, &QPushButton::clicked, this, &TfmKontoParagraf::Rezygnuj);

    masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
    for (auto list : {budget::CodeList::Chapter, budget::CodeList::Paragraph, budget::CodeList::Task})
        md.Open(budget::ListDataset(list));
    // The starting account goes into the first field, whose limit of 10 applies here too: a text
    // of 12 characters keeps its first 10.
    synthetic_->setText(core::g().ChosenAccount);
    showTaskField();
    synthetic_->setFocus();
}

// Asks the database afresh each time, so the answer follows the synthetic account as it is typed
// now.
bool TfmKontoParagraf::hasTasks() {
    return budget::HasTasks(db(), synthetic_->text());
}

void TfmKontoParagraf::showTaskField() {
    const bool on = hasTasks();
    task_->setVisible(on);
    taskLabel_->setVisible(on);
}

budget::CodeList TfmKontoParagraf::listOf(QLineEdit* field) const {
    if (field == paragraph_) return budget::CodeList::Paragraph;
    if (field == task_) return budget::CodeList::Task;
    return budget::CodeList::Chapter;
}

// Runs the chooser for one code list and returns the code, or an empty string when cancelled. The
// mode word has to be set before the chooser is built, because its constructor reads it. While
// choosing_ is on, the focus lost to the chooser does not start LeaveField and with it a second
// chooser.
QString TfmKontoParagraf::choose(budget::CodeList list) {
    choosing_ = true;
    core::g().ChosenAccount = budget::ChooserMode(list);
    TfmWybParagraf chooser(this);
    const int result = core::interaction().execModal(chooser);
    choosing_ = false;
    const QString code = core::g().ChosenAccount.trimmed();
    core::g().ChosenAccount.clear();
    return result == QDialog::Accepted ? code : QString();
}

QString TfmKontoParagraf::composed() {
    return budget::ComposeAccount(synthetic_->text(), chapter_->text(), paragraph_->text(), task_->text(),
                                  hasTasks());
}

// The flag stops the focus event from running ConfirmFocus, which is then called directly. So the
// check runs exactly once, even if the button had the focus already.
void TfmKontoParagraf::focusConfirm() {
    movingToConfirm_ = true;
    confirm_->setFocus();
    movingToConfirm_ = false;
    ConfirmFocus();
}

// Asks for the codes one after another, replacing what the fields held. Cancelling stops the chain
// and puts the focus on the field before the missing code: with chapter 801 picked and the
// paragraph cancelled, 801 stays and its field gets the focus.
void TfmKontoParagraf::EnterSynthetic() {
    showTaskField();
    QString code = choose(budget::CodeList::Chapter);
    if (code.isEmpty()) {
        synthetic_->setFocus();
        return;
    }
    chapter_->setText(code);
    code = choose(budget::CodeList::Paragraph);
    if (code.isEmpty()) {
        chapter_->setFocus();
        return;
    }
    paragraph_->setText(code);
    if (hasTasks()) {
        code = choose(budget::CodeList::Task);
        if (code.isEmpty()) {
            paragraph_->setFocus();
            return;
        }
        task_->setText(code);
    }
    focusConfirm();
}

void TfmKontoParagraf::moveOn(QLineEdit* field) {
    if (field == chapter_)
        paragraph_->setFocus();
    else if (field == paragraph_ && hasTasks())
        task_->setFocus();
    else
        focusConfirm();
}

void TfmKontoParagraf::EnterField(QLineEdit* field) {
    // A filled field just moves on; its code is checked by LeaveField when the focus leaves it.
    if (!field->text().trimmed().isEmpty()) {
        moveOn(field);
        return;
    }
    const QString code = choose(listOf(field));
    if (code.isEmpty()) {
        field->setFocus();
        return;
    }
    field->setText(code);
    moveOn(field);
}

// An empty field may be left. A code not in its list opens the chooser, and cancelling that brings
// the focus back to the field.
void TfmKontoParagraf::LeaveField(QLineEdit* field) {
    const QString typed = field->text().trimmed();
    if (typed.isEmpty() || budget::CodeExists(db(), listOf(field), typed)) return;
    const QString code = choose(listOf(field));
    if (code.isEmpty()) {
        field->setFocus();
        return;
    }
    field->setText(code);
    moveOn(field);
}

// Checks the composed account when the confirm button is reached and offers to add a missing one.
void TfmKontoParagraf::ConfirmFocus() {
    const QString account = composed();
    if (!budget::AccountExists(db(), account)) {
        const core::Answer a = core::interaction().question(
            QStringLiteral("Konta ") + account + QStringLiteral(" Nie ma w planie kont !") + u'\r' +
                QStringLiteral("Czy chcesz dopisac to konto do planu kont ?"),
            QString(), {core::Answer::Yes, core::Answer::No}, core::Answer::Yes, core::Answer::No);
        if (a != core::Answer::Yes) {
            synthetic_->setFocus();
            return;
        }
        masterdata::EditAccount(1, account);
        // Looked up again, because the editor may have been left without adding the account. If it
        // is there now, the dialog finishes without a further press.
        if (budget::AccountExists(db(), account)) {
            core::g().ChosenAccount = account;
            accountLabel_->setText(core::AccountName(account));
            accept();
            return;
        }
        synthetic_->setFocus();
    }
    accountLabel_->setText(core::AccountName(account));
}

// Takes the account as composed now; the plan of accounts is consulted in ConfirmFocus, when the
// button gets the focus.
void TfmKontoParagraf::Zatwierdz() {
    const QString account = composed();
    core::g().ChosenAccount = account;
    accountLabel_->setText(core::AccountName(account));
    accept();
}

void TfmKontoParagraf::Rezygnuj() {
    reject();
}

// Overridden so that Escape clears ChosenAccount just as the cancel button does, and the starting
// account is not mistaken for a result.
void TfmKontoParagraf::reject() {
    core::g().ChosenAccount.clear();
    QDialog::reject();
}

bool TfmKontoParagraf::eventFilter(QObject* o, QEvent* e) {
    // False lets the button handle its focus event as usual after the check.
    if (o == confirm_ && e->type() == QEvent::FocusIn && !movingToConfirm_ && !choosing_) {
        ConfirmFocus();
        return false;
    }
    auto* field = qobject_cast<QLineEdit*>(o);
    if (!field) return QDialog::eventFilter(o, e);
    if (isEnter(e)) {
        if (field == synthetic_)
            EnterSynthetic();
        else
            EnterField(field);
        return true;
    }
    // The synthetic field has no code list and is left out. The visibility test keeps a dialog
    // that is being hidden from opening a chooser.
    if (e->type() == QEvent::FocusOut && field != synthetic_ && !choosing_ && isVisible()) LeaveField(field);
    return QDialog::eventFilter(o, e);
}

} // namespace ledger
