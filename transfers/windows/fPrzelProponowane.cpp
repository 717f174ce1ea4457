/*
 * Lists the proposed transfers with the invoices of the current one and lets the user mark them
 * for payment and save them as transfers. The proposals live in TdmPrzelewy; the window changes
 * them through its calls and then shows the new state. ProposalChanged() is the common refresh: it
 * runs when the current row moves and after each action, fills the payee panel and reopens the
 * invoice list. showSum() is separate and follows the actions that can change the marked total.
 * The own bank, the issue date and the due-date choice are read from the window at the moment of
 * paying or saving.
 */
#include "transfers/windows/fPrzelProponowane.h"
#include "transfers/windows/TransferWidgets.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/printing/TransferSummary.h"
#include "transfers/windows/fPrzelNK.h"
#include "transfers/windows/fPrzelProObl.h"
#include "ui/FDoWyboru.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace transfers {

namespace {

// An invalid date gives an empty text.
QString dmy(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// The window lives on the stack and is gone when the call returns; what was marked stays in dm.
void TfmPrzelProponowane::Run(TdmPrzelewy& dm, QWidget* parent) {
    TfmPrzelProponowane w(dm, parent);
    core::interaction().execModal(w);
}

// Builds the window and opens the proposals already stored. The bank and the first computation
// wait for showEvent(), when the window is on its way to the screen.
TfmPrzelProponowane::TfmPrzelProponowane(TdmPrzelewy& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TfmPrzelProponowane"));
    setWindowTitle(QStringLiteral("Proponowane przelewy"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    btnWybierzBank_ = widgets::button(this, QStringLiteral("Wybierz bank"), "btnWybierzBank");
    bankPanel_ = new QWidget(this);
    auto* bankRow = new QHBoxLayout(bankPanel_);
    bank_ = new QLabel(bankPanel_);
    auto* zmienBank = widgets::button(bankPanel_, QStringLiteral("Zmień bank"), "btnZmienBank");
    bankRow->addWidget(bank_);
    bankRow->addWidget(zmienBank);
    // The panel and "Wybierz bank" replace each other: the button is there until a bank is known,
    // then the panel shows its name with "Zmień bank".
    bankPanel_->hide();
    top->addWidget(btnWybierzBank_);
    top->addWidget(bankPanel_);
    top->addWidget(new QLabel(QStringLiteral("Data wystawiania przelewu"), this));
    issueDate_ = TransferDateEdit(this, "edDataWyst");
    top->addWidget(issueDate_);
    executionLabel_ = new QLabel(QStringLiteral("Data transakcji"), this);
    executionDate_ = TransferDateEdit(this, "edDataTran");
    top->addWidget(executionLabel_);
    top->addWidget(executionDate_);
    keepDueDates_ = new QCheckBox(QStringLiteral("Zachowaj termin płatności"), this);
    // Set before the toggled signal is connected, so it triggers nothing; the call of
    // showTitleLines() at the end of the constructor brings the fields into line.
    keepDueDates_->setChecked(true);
    keepDueDates_->setToolTip(QStringLiteral("Gdy terminy płatności są różne, będą oddzielne przelewy"));
    top->addWidget(keepDueDates_);
    split_ = new QComboBox(this);
    // The position in this list is the filter value given to dm: 0 for all, 1 for split, 2 for
    // without split. Reordering the entries would change the filter.
    split_->addItems({QStringLiteral("Wszystkie"), QStringLiteral("Split"), QStringLiteral("Bez split")});
    top->addWidget(split_);
    top->addStretch();
    root->addLayout(top);

    header_ = new QLabel(this);
    root->addWidget(header_);
    proposals_ = new widgets::DBGrid(this);
    proposals_->setObjectName(QStringLiteral("DBGrid1"));
    proposals_->setReadOnly(true);
    proposals_->setDataSet(&dm_.tblProponowanePrzelewy());
    proposals_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int wybor = ds.fieldIndex(QStringLiteral("WYBOR"));
        const int split = ds.fieldIndex(QStringLiteral("SPLIT"));
        // The mark is tested before the split flag, so a row with both WYBOR 1 and SPLIT 1 is red,
        // not blue.
        if (wybor >= 0 && ds.valueAt(row, wybor).toInt() == 1) return QColor(Qt::red);
        if (split >= 0 && ds.valueAt(row, split).toInt() == 1) return QColor(Qt::blue);
        return QColor();
    });
    // Proposals without an account to pay to stand out on silver.
    proposals_->model()->setRowBackground([](const data::DataSet& ds, int row) {
        const int konto = ds.fieldIndex(QStringLiteral("KONTO_W"));
        if (konto >= 0 && ds.valueAt(row, konto).toString().trimmed().isEmpty()) return QColor(Qt::lightGray);
        return QColor();
    });
    root->addWidget(proposals_, 2);

    auto* payeeBox = new QGroupBox(QStringLiteral("DANE KONTRAHENTA"), this);
    auto* payeeLayout = new QVBoxLayout(payeeBox);
    payee_ = new QLabel(payeeBox);
    account_ = new QLabel(payeeBox);
    noAccount_ = new QLabel(QStringLiteral("Brak konta bankowego"), payeeBox);
    noAccount_->setStyleSheet(QStringLiteral("color: red"));
    payeeLayout->addWidget(payee_);
    payeeLayout->addWidget(account_);
    payeeLayout->addWidget(noAccount_);
    titlePanel_ = new QWidget(payeeBox);
    auto* titleLayout = new QVBoxLayout(titlePanel_);
    titleLayout->addWidget(new QLabel(QStringLiteral("TYTUŁEM"), titlePanel_));
    for (int i = 0; i < 4; ++i) {
        title_[i] = new QLineEdit(titlePanel_);
        title_[i]->setObjectName(QStringLiteral("edTytul%1").arg(i + 1));
        title_[i]->setMaxLength(40);
        titleLayout->addWidget(title_[i]);
        // editingFinished also comes when the field is merely left. Only text changed by the user
        // is marked as modified, since setText() clears the mark, so lines filled by
        // ProposalChanged() are not written back.
        connect(title_[i], &QLineEdit::editingFinished, this, [this, i] {
            if (title_[i]->isModified()) dm_.SetProposalTitleLine(i + 1, title_[i]->text());
            // Cleared so that pressing Enter and then leaving the field stores the line once and
            // not twice.
            title_[i]->setModified(false);
        });
    }
    payeeLayout->addWidget(titlePanel_);
    root->addWidget(payeeBox);

    items_ = new widgets::DBGrid(this);
    items_->setObjectName(QStringLiteral("DBGrid2"));
    items_->setReadOnly(true);
    items_->setDataSet(&dm_.IBQueryPropFa());
    items_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int robr = ds.fieldIndex(QStringLiteral("ROBR"));
        const int kwota = ds.fieldIndex(QStringLiteral("KWOTA"));
        const int split = ds.fieldIndex(QStringLiteral("SPLIT"));
        // Red needs both ROBR 2 and an amount other than zero. A row with ROBR 2 and amount 0.00
        // falls through to the split test and can still be blue.
        if (robr >= 0 && ds.valueAt(row, robr).toInt() == 2 && kwota >= 0 &&
            !ds.valueAt(row, kwota).toMoney().isZero())
            return QColor(Qt::red);
        if (split >= 0 && ds.valueAt(row, split).toInt() == 1) return QColor(Qt::blue);
        return QColor();
    });
    root->addWidget(items_, 1);

    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(new QLabel(QStringLiteral("SUMA ZAZNACZONYCH\r\n PRZELEWÓW"), this));
    sum_ = new QLineEdit(this);
    sum_->setObjectName(QStringLiteral("edSuma"));
    sum_->setReadOnly(true);
    sumRow->addWidget(sum_);
    sumRow->addStretch();
    root->addLayout(sumRow);

    auto* liczenie =
        widgets::button(this, QStringLiteral("&Liczenie proponowanych przelewów"), "btnLiczenie");
    auto* f4 = widgets::button(this, QStringLiteral("F4 Zapłać wszystkie faktury 1 kontrahenta"), "btnF4");
    auto* f5 = widgets::button(this, QStringLiteral("F5 Zapłać wszystkich kontrahentów"), "btnF5");
    auto* f6 = widgets::button(this, QStringLiteral("F6 Zapłać wybranych kontrah."), "btnF6");
    auto* zapamietaj = widgets::button(this, QStringLiteral("Zapamiętaj zaznaczone"), "btnZapamietaj");
    auto* konta = widgets::button(this, QStringLiteral("Konta bankowe kontrahenta"), "btnKontaBankowe");
    auto* wydruk = widgets::button(this, QStringLiteral("Wydruk"), "btnWydruk");
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({liczenie, f4, f5, f6, zapamietaj, konta, wydruk, wyjscie}));

    connect(btnWybierzBank_, &QPushButton::clicked, this, &TfmPrzelProponowane::btnWybierzBankClick);
    connect(zmienBank, &QPushButton::clicked, this, &TfmPrzelProponowane::btnZmienBankClick);
    connect(liczenie, &QPushButton::clicked, this, &TfmPrzelProponowane::btnLiczenieClick);
    connect(f4, &QPushButton::clicked, this, &TfmPrzelProponowane::btnF4Click);
    connect(f5, &QPushButton::clicked, this, &TfmPrzelProponowane::btnF5Click);
    connect(f6, &QPushButton::clicked, this, &TfmPrzelProponowane::btnF6Click);
    connect(zapamietaj, &QPushButton::clicked, this, &TfmPrzelProponowane::btnZapamietajClick);
    connect(konta, &QPushButton::clicked, this, &TfmPrzelProponowane::btnKontaBankoweClick);
    connect(wydruk, &QPushButton::clicked, this,
            [this] { printing::PrintProposals(dm_.tblProponowanePrzelewy()); });
    connect(wyjscie, &QPushButton::clicked, this, &QDialog::accept);
    connect(keepDueDates_, &QCheckBox::toggled, this, [this] { showTitleLines(); });
    // Only the invoice list is reopened; the proposals above and their marks are not touched.
    connect(split_, &QComboBox::currentIndexChanged, this, [this](int i) {
        dm_.ProposalSplitFilter = i;
        dm_.OpenProposalItems();
    });
    // The data set belongs to dm and outlives the window. With this as the context object Qt drops
    // the connection when the window is destroyed.
    connect(&dm_.tblProponowanePrzelewy(), &data::DataSet::currentChanged, this,
            [this](int) { ProposalChanged(); });
    // Clicking a column header reopens the proposals ordered by that column's field.
    connect(proposals_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const auto* model = proposals_->model();
        // Guards the lookup below against a section without a column in the model.
        if (section < 0 || section >= model->columns().size()) return;
        try {
            dm_.OpenProposals(model->columns().at(section).fieldName);
        } catch (const std::invalid_argument&) {
            // A column the proposals cannot be ordered by leaves them as they are.
        } catch (const std::exception& e) {
            // Only database errors become a message; others go on to the caller. The
            // std::invalid_argument handler must stand first, because this one would catch it too.
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
        // Reached after a handled error as well, so the panel matches whatever row is then
        // current.
        ProposalChanged();
    });
    proposals_->view()->installEventFilter(this);

    // dm keeps its filter between windows, while the combo box starts at its first entry. The
    // reset makes the two agree and has to come before the invoices are opened.
    dm_.ProposalSplitFilter = 0;
    dm_.OpenProposals();
    showTitleLines();
    showSum();
}

TfmPrzelProponowane::~TfmPrzelProponowane() = default;

void TfmPrzelProponowane::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the window appears again, for instance after being hidden.
    // The flag limits the bank choice and the automatic computation to the first one.
    if (shown_) return;
    shown_ = true;
    takeOwnBank();
    // With nothing proposed yet the computation dialog opens at once; cancelling it leaves the
    // empty list.
    if (dm_.tblProponowanePrzelewy().isEmpty()) btnLiczenieClick();
}

// Takes the first of the own banks without asking. If the master data or the banks are not
// available, "Wybierz bank" stays visible and the user chooses by hand.
void TfmPrzelProponowane::takeOwnBank() {
    if (!masterdata::hasDmFBKartoteki()) return;
    data::DataSet& banks = OwnBanks();
    if (!banks.active() || banks.isEmpty()) return;
    banks.first();
    ownBank_ = static_cast<int>(banks.value(QStringLiteral("NR")).toInt());
    bank_->setText(banks.value(QStringLiteral("NAZWA")).toString());
    btnWybierzBank_->hide();
    bankPanel_->show();
    // The transfer being issued of the entry window pays from the same bank.
    if (dm_.tblPrzelewy1().active() && !dm_.tblPrzelewy1().isEmpty()) dm_.ApplyOwnBank();
}

void TfmPrzelProponowane::btnWybierzBankClick() {
    // Cancelling leaves the button in place and the bank number unchanged.
    if (!masterdata::hasDmFBKartoteki() || !ui::PickRecord(OwnBanks(), QStringLiteral("Wybór banku"))) return;
    ownBank_ = static_cast<int>(OwnBanks().value(QStringLiteral("NR")).toInt());
    bank_->setText(OwnBanks().value(QStringLiteral("NAZWA")).toString());
    btnWybierzBank_->hide();
    bankPanel_->show();
}

void TfmPrzelProponowane::btnZmienBankClick() {
    if (!masterdata::hasDmFBKartoteki()) return;
    data::DataSet& banks = OwnBanks();
    // The picker works on the shared bank data set and may move its current row. Going back to the
    // bookmark on cancel keeps that row where it was before the question.
    const auto before = banks.bookmark();
    if (!ui::PickRecord(banks, QStringLiteral("Wybór banku"))) {
        banks.gotoBookmark(before);
        return;
    }
    ownBank_ = static_cast<int>(banks.value(QStringLiteral("NR")).toInt());
    bank_->setText(banks.value(QStringLiteral("NAZWA")).toString());
}

void TfmPrzelProponowane::btnLiczenieClick() {
    // Cleared before the dialog opens, so the registers are empty even if the user then cancels.
    dm_.ProposalRegisters.clear();
    TfmPrzelProObl dialog(dm_, this);
    // The dialog itself has run the computation by the time it is accepted; here only the heading
    // and the display follow.
    if (core::interaction().execModal(dialog) != QDialog::Accepted) return;
    const int item = dialog.chosenItem();
    header_->setText(item == 0
                         ? QStringLiteral("Faktury płatne w terminie ") + dmy(dialog.dateFrom(0)->date())
                         : QStringLiteral("Faktury płatne od ") + dmy(dialog.dateFrom(1)->date()) +
                               QStringLiteral(" do ") + dmy(dialog.dateTo(1)->date()));
    ProposalChanged();
    showSum();
}

// The one way to payment for Enter, F4, F5 and F6. It acts on the current proposal, so callers
// place the data set on the right row first. Enter passes mode 1, the other three pass 2.
void TfmPrzelProponowane::PayCurrent(int mode) {
    dm_.PayProposal(mode, issueDate_->date(), keepDueDates_->isChecked(), ownBank_);
    ProposalChanged();
    showSum();
}

void TfmPrzelProponowane::btnF4Click() {
    PayCurrent(2);
}

// Pays in two passes: first it collects the KLUCZ of each row, then it finds each one again and
// pays it. Paying during the walk would make the loop depend on where PayCurrent() leaves the
// current row.
void TfmPrzelProponowane::btnF5Click() {
    if (!core::interaction().confirm(QStringLiteral("Zapłacić wszystkie faktury kontrahentów z tabeli ?")))
        return;
    data::DataSet& prop = dm_.tblProponowanePrzelewy();
    QList<int> keys;
    for (prop.first(); !prop.eof(); prop.next())
        keys << static_cast<int>(prop.value(QStringLiteral("KLUCZ")).toInt());
    for (int klucz : keys)
        if (prop.locate(QStringLiteral("KLUCZ"), {klucz})) PayCurrent(2);
    prop.first();
    ProposalChanged();
}

// The picker returns plain text lines, and CodeOfProposalLine() gets the contractor code back from
// each. The format made by ProposalPickLines() must therefore stay readable for it.
void TfmPrzelProponowane::btnF6Click() {
    const QStringList lines = dm_.ProposalPickLines();
    QStringList chosen;
    // Cancelling and choosing nothing both end here, before the question is asked.
    if (!ui::PickManyFromList(lines, chosen, QStringLiteral("Wybierz :")) || chosen.isEmpty()) return;
    if (!core::interaction().confirm(
            QStringLiteral("Zapłacić wszystkie faktury kontrahentów wybranych z tabeli ?")))
        return;
    for (const QString& line : chosen)
        if (dm_.LocateProposal(TdmPrzelewy::CodeOfProposalLine(line))) PayCurrent(2);
    dm_.tblProponowanePrzelewy().first();
    ProposalChanged();
}

// Saves with the bank, issue date and due-date choice as they stand now, then refreshes the panel
// and the total, since saving can change the proposals.
void TfmPrzelProponowane::btnZapamietajClick() {
    dm_.SaveProposals(core::dmZapis(), ownBank_, issueDate_->date(), keepDueDates_->isChecked());
    ProposalChanged();
    showSum();
}

void TfmPrzelProponowane::btnKontaBankoweClick() {
    data::DataSet& prop = dm_.tblProponowanePrzelewy();
    if (!prop.active() || prop.isEmpty()) return;
    const int kod = static_cast<int>(prop.value(QStringLiteral("KOD")).toInt());
    core::Globals& g = core::g();
    g.ChosenContractorCode = kod;
    // PickListQuery carries data both ways. The mark must be set before the dialog is built,
    // because its constructor reads it to lock the code and the NIP; on "Zatwierdź" the dialog
    // overwrites it with the account.
    g.PickListQuery = QStringLiteral("1BENEF");
    {
        TfmPrzelNK dialog(dm_, kod, QString(), this);
        dialog.setWindowTitle(QStringLiteral("Edycja danych kontrahenta"));
        core::interaction().execModal(dialog);
    }
    const QString account = g.PickListQuery;
    // Emptied so that the mark does not lock the fields of a payee dialog opened later.
    g.PickListQuery.clear();
    // The length tells an account from the mark: after a plain cancel the text is still "1BENEF",
    // six characters, and is ignored, while a 26-digit account is stored in the proposal.
    if (account.size() > 20) dm_.SetProposalAccount(kod, account);
    ProposalChanged();
}

// Brings the panel into line with the current proposal. Without one the texts are blanked and the
// "Brak konta bankowego" warning is hidden, as it only makes sense for a payee.
void TfmPrzelProponowane::ProposalChanged() {
    data::DataSet& prop = dm_.tblProponowanePrzelewy();
    const bool any = prop.active() && !prop.isEmpty() && !prop.eof();
    const QString account = any ? prop.value(QStringLiteral("KONTO_W")).toString().trimmed() : QString();
    noAccount_->setVisible(any && account.isEmpty());
    payee_->setText(any ? QString::number(prop.value(QStringLiteral("KOD")).toInt()) + u' ' +
                              prop.value(QStringLiteral("NAZWA_1W")).toString() + u' ' +
                              prop.value(QStringLiteral("ADRES_1W")).toString() + u' ' +
                              prop.value(QStringLiteral("ADRES_2W")).toString()
                        : QString());
    account_->setText(QStringLiteral("Konto ") + account);
    for (int i = 0; i < 4; ++i)
        title_[i]->setText(any ? prop.value(QStringLiteral("TYTULEM%1").arg(i + 1)).toString() : QString());
    // Called without a current proposal too, so the invoice list does not keep the rows of the
    // previous one.
    dm_.OpenProposalItems();
}

// The total is not bound to the data set, so each action that changes marks has to call this.
void TfmPrzelProponowane::showSum() {
    sum_->setText(dm_.MarkedProposalSum().toString());
}

// Own title lines and an execution date can be entered only when the due dates are not kept;
// otherwise the title panel is hidden and the date is greyed out.
void TfmPrzelProponowane::showTitleLines() {
    const bool own = !keepDueDates_->isChecked();
    titlePanel_->setVisible(own);
    executionDate_->setEnabled(own);
    executionLabel_->setEnabled(own);
}

// Handles the payment keys while the proposals grid has the focus. Returning true stops the key
// there; otherwise Enter could travel on to the dialog and press its default button.
bool TfmPrzelProponowane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == proposals_->view() && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            PayCurrent(1);
            return true;
        case Qt::Key_F4:
            btnF4Click();
            return true;
        case Qt::Key_F5:
            btnF5Click();
            return true;
        case Qt::Key_F6:
            btnF6Click();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace transfers
