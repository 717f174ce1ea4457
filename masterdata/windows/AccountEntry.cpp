/*
 * Completes, checks and suggests account numbers for input fields. Two event filters let the
 * editor take a key first and then replace its text with the completed account. CheckAccount looks
 * a confirmed account up and turns to SuggestAccount when it is unknown, which picks a search or a
 * person or office list from the first character and the account's class. Results travel through
 * shared state, mainly ChosenAccount, PickedCode and the account info, so each step must read them
 * before another lookup or choice overwrites them.
 */
#include "masterdata/windows/AccountEntry.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "masterdata/AccountCompletion.h"
#include "masterdata/AccountSuggestion.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fSzukKonta.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "masterdata/windows/fWykazPrac.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "ui/fWyborRekordu.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <algorithm>

namespace masterdata {

// ---- completion while typing ----

int VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    // Qt reports the same key for a digit on the keypad and in the main row, so the modifier is
    // tested first: keypad 5 gives 96 + 5 = 101, main-row 5 gives 53.
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        // The keypad's decimal key arrives as a period or a comma depending on the keyboard
        // layout.
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            return 0;
        }
    }
    // Qt's codes for digits and letters equal the virtual-key codes, and letters have the
    // capital's code whatever the Shift state.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F11) return 112 + (key - Qt::Key_F1);
    return 0;
}

namespace {

void completeIn(QLineEdit* edit) {
    if (!edit || !hasDmFBKartoteki()) return;
    const CompletedAccount c = CompleteTypedAccount(dmFBKartoteki(), edit->text(), edit->cursorPosition());
    if (!c.changed) return;
    // Setting the text moves the caret to the end, so the computed caret must be set afterwards.
    // Unchanged text returns earlier and keeps the user's caret and undo history.
    edit->setText(c.text);
    edit->setCursorPosition(c.caret);
}

// The in-place editor of the grid, when a cell is being edited.
QLineEdit* gridEditor(widgets::DBGrid* grid) {
    if (!grid) return nullptr;
    // An editor is a child of the viewport while a cell is edited; a closed one is hidden before it goes.
    for (QLineEdit* e : grid->view()->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// The result is empty when no cell is current (column -1), and an empty name then fails the
// "KONTO_" test. The grid must not be null.
QString currentField(widgets::DBGrid* grid) {
    const int col = grid->view()->currentIndex().column();
    return col >= 0 && col < grid->columnCount() ? grid->column(col).fieldName : QString();
}

// Hands a key press to the edit, then completes what it holds.
class EditCompleter : public QObject {
public:
    // The edit is the parent, so the completer is destroyed with it and edit_ stays valid for the
    // completer's life.
    EditCompleter(QLineEdit* edit, std::function<bool()> enabled)
        : QObject(edit), edit_(edit), enabled_(std::move(enabled)) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != edit_ || e->type() != QEvent::KeyPress) return false;
        const int vk = VirtualKeyOf(*static_cast<QKeyEvent*>(e));
        if (!CompletesOnKey(vk, false) || (enabled_ && !enabled_())) return false;
        // Calling event() directly bypasses event filters, so this does not come back here. The
        // text then holds the new character before completion, and returning true below keeps the
        // key from being delivered a second time.
        edit_->event(e);
        CompleteAccountInEdit(vk, edit_);
        return true;
    }

private:
    QLineEdit* edit_;
    std::function<bool()> enabled_;
};

// Watches the grid's viewport for in-place editors and completes in them.
class GridCompleter : public QObject {
public:
    // Only the viewport is watched at first; each editor gets this same filter when it is added as
    // a child.
    explicit GridCompleter(widgets::DBGrid* grid) : QObject(grid), grid_(grid) {
        grid->view()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == grid_->view()->viewport()) {
            // The child is not made yet when it is added: its kind is told at its keys.
            if (e->type() == QEvent::ChildAdded)
                static_cast<QChildEvent*>(e)->child()->installEventFilter(this);
            return false;
        }
        // By the time a key arrives the child is fully constructed, so the cast can tell a line
        // edit from other children, which pass through untouched.
        auto* edit = qobject_cast<QLineEdit*>(o);
        if (!edit || e->type() != QEvent::KeyPress) return false;
        const int vk = VirtualKeyOf(*static_cast<QKeyEvent*>(e));
        const QString field = currentField(grid_);
        if (!CompletesOnKey(vk, true) || !field.contains(QStringLiteral("KONTO_"), Qt::CaseInsensitive))
            return false;
        edit->event(e);
        CompleteAccountInGrid(vk, grid_, field);
        return true;
    }

private:
    widgets::DBGrid* grid_;
};

} // namespace

void CompleteAccountInEdit(int virtualKey, QLineEdit* edit) {
    if (!CompletesOnKey(virtualKey, false)) return;
    completeIn(edit);
}

// Needs an open, visible editor; without one nothing happens. LastCompletedAccount is written even
// when completion left the text as it was.
void CompleteAccountInGrid(int virtualKey, widgets::DBGrid* grid, const QString& fieldName) {
    if (!fieldName.contains(QStringLiteral("KONTO_"), Qt::CaseInsensitive)) return;
    QLineEdit* editor = gridEditor(grid);
    if (!editor || !CompletesOnKey(virtualKey, true)) return;
    completeIn(editor);
    core::g().LastCompletedAccount = editor->text();
}

void InstallAccountCompletion(QLineEdit* edit, std::function<bool()> enabled) {
    // No pointer is kept here because the completer belongs to the edit.
    new EditCompleter(edit, std::move(enabled));
}

void InstallAccountCompletion(widgets::DBGrid* grid) {
    new GridCompleter(grid);
}

// ---- the check and the suggestion ----

namespace {

// The account search over the module's account list, opened with condition.
void searchAccounts(const data::FieldFilter& condition = {}) {
    dmFBKartoteki().OpenAccounts(condition);
    TfmSzukKonta::Run();
}

// A contractor chosen in the contractor search gives the account with its code.
bool suggestContractorAccount(const QString& prefix) {
    core::Globals& g = core::g();
    const core::TDaneOkoncie& info = core::AccountInfo();
    g.PickedCode = info.Kod;
    // ExportFileName goes into the account after the search, so text left from earlier use must be
    // cleared first.
    g.ExportFileName.clear();
    g.SharedText.clear();
    // PickedCode was preset from the account info, so a nonzero code alone does not prove a
    // choice; the result of the search is asked as well.
    if (!ui::PickContractorFromSearch() || g.PickedCode == 0) return false;
    g.ChosenAccount = dmFBKartoteki().CompleteAccountByTemplate(ContractorSettlementAccount(
        prefix, info, g.PickedCode, g.ExportFileName.trimmed(), g.ContractorCodeDigits));
    return true;
}

// An employee chosen in the employee list gives the account with its code.
bool suggestEmployeeAccount(const QString& prefix) {
    core::Globals& g = core::g();
    // A copy, so the account is built from the classification as it stood before the employee list
    // was opened.
    const core::TDaneOkoncie info = core::AccountInfo();
    g.PickedCode = info.Kod;
    if (!PickEmployee(1) || g.PickedCode == 0) return false;
    const QString advance = core::ParamStore().ReadString(QStringLiteral("KontoZaliczkiPracownika"),
                                                          QStringLiteral("234"), core::ScopeGlobal);
    g.ChosenAccount = dmFBKartoteki().CompleteAccountByTemplate(
        EmployeeSettlementAccount(prefix, info, g.PickedCode, advance));
    g.RegisterFilter.clear();
    return true;
}

// A tax office chosen from URZEDY gives the account with its code.
bool suggestTaxOfficeAccount(const QString& prefix) {
    const core::TDaneOkoncie& info = core::AccountInfo();
    TdmFBKartoteki& md = dmFBKartoteki();
    data::DataSet& offices = OpenTaxOffices(md, info.Kod);
    if (!ui::PickRecord(offices, QStringLiteral("Jaki urząd wybierasz"))) return false;
    const int code = int(offices.value(QStringLiteral("KOD")).toInt());
    // Pkwk is the 1-based position where the code begins and Szer its width: prefix "220-", Pkwk
    // 5, Szer 3 and code 7 give "220-007". A code longer than Szer is not cut.
    core::g().ChosenAccount = md.CompleteAccountByTemplate(
        prefix.left(info.Pkwk - 1) + QString::number(code).rightJustified(info.Szer, u'0'));
    return true;
}

} // namespace

QString SuggestAccount(const QString& prefix) {
    core::Globals& g = core::g();
    g.ChosenAccount.clear();
    if (prefix.isEmpty()) {
        searchAccounts();
        return g.ChosenAccount;
    }
    if (!prefix[0].isDigit()) {
        searchAccounts(AccountsWithNameContaining(prefix));
        return g.ChosenAccount;
    }
    // Must come before Jest is read: the kind, and the Kod, Pkwk and Szer used by the helpers
    // above, come from this classification.
    ClassifyAccount(core::dmBazaFB(), prefix);
    const int kind = core::AccountInfo().Jest;
    // A cancelled choice of a person or an office goes on to the account search.
    if ((kind == 1 && suggestContractorAccount(prefix)) || (kind == 2 && suggestEmployeeAccount(prefix)) ||
        (kind == 3 && suggestTaxOfficeAccount(prefix)))
        return g.ChosenAccount;
    // The search is opened wider than the typed text: "201-15" lists the accounts beginning with
    // "201", while one or two characters list them all.
    dmFBKartoteki().OpenAccounts(prefix.size() < 3 ? data::FieldFilter{}
                                                   : AccountsBeginningWith(prefix.left(3).trimmed()));
    g.ChosenAccount = prefix;
    TfmSzukKonta::Run();
    return g.ChosenAccount;
}

QString CheckAccount(const QString& account) {
    QString a = dmFBKartoteki().FormatAccountByTemplate(account).trimmed();
    core::LookUpAccount(a);
    // The lookup counts as a hit only when the account it left in the account info equals the
    // formatted one.
    if (core::AccountInfo().Konto.trimmed() == a) return a;
    static const QStringList costOrSettlement = {"4", "5", "7", "8", "24"};
    if (a.size() > 6 && std::any_of(costOrSettlement.begin(), costOrSettlement.end(),
                                    [&](const QString& s) { return a.startsWith(s); })) {
        // Characters 4 to 8 are replaced by the pattern, so "401-123-05" is looked up as
        // "401-###-05". A hit returns the account as typed and formatted, not the pattern.
        const QString b = a.left(3) + QStringLiteral("-###-") + a.mid(8);
        core::LookUpAccount(b);
        if (!core::AccountInfo().Konto.trimmed().isEmpty()) return a;
    }
    if (core::interaction().question(
            QStringLiteral("Nie ma takiego konta w planie kont !\nCzy chcesz skorzystac z podpowiedzi ?"), {},
            {core::Answer::Yes, core::Answer::No}, core::Answer::Yes, core::Answer::No) != core::Answer::Yes)
        return {};
    core::g().ChosenAccount.clear();
    SuggestAccount(a);
    return core::g().ChosenAccount.trimmed().isEmpty() ? QString() : core::g().ChosenAccount;
}

bool ChooseAccountInEdit(QLineEdit* edit) {
    if (!edit) return false;
    TdmFBKartoteki& md = dmFBKartoteki();
    const QString typed = edit->text().trimmed();
    md.OpenAccounts(AccountsLikeFilter(typed));
    data::DataSet& accounts = md.dataset(QStringLiteral("IBQueryKonta"));
    data::LocateOptions nearest;
    nearest.partialKey = true;
    nearest.caseInsensitive = true;
    // An exact or partial match sets the starting row; empty text or no match starts at the first.
    if (typed.isEmpty() || !accounts.locate(QStringLiteral("KONTO"), {fb::Value(typed)}, nearest))
        accounts.first();
    if (!ui::PickRecord(accounts, QStringLiteral("Dokonaj wyboru konta")) || accounts.recNo() < 0)
        return false;
    edit->setText(accounts.value(QStringLiteral("KONTO")).toString().trimmed());
    // Setting the text resets the modified flag, so it is raised again to make the choice count as
    // a user's edit.
    edit->setModified(true);
    if (QWidget* next = edit->nextInFocusChain()) next->setFocus();
    return true;
}

} // namespace masterdata
