/*
 * Lets the user spread a payment over a payee's invoices and offsets, whose rows live in two data
 * sets of the data module. Edits are posted to those sets, and their signals lead to Recompute(),
 * which refreshes the sum, the count and the title preview. Changes to many rows go through
 * bulk(), which holds the recomputing back until the end. The payee comes in through the global
 * ChosenContractorCode; the outcome goes out through the globals EditedLineKey and PickResult.
 */
#include "transfers/windows/fWybFaDoPrzel.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/widgets/DBGrid.h"
#include "transfers/data/InvoiceAllocation.h"
#include "transfers/data/dPrzelewy.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace transfers {

namespace {

// Amounts are handled here as whole numbers of 0.0001, so 123400 stands for 12.34. They are
// rounded to cents only for display.
QString amountText(qint64 units) {
    return core::FormatNumberMask(core::Decimal(RoundUnitsToCents(units), 4), QStringLiteral("0.00"));
}

// Reads an amount into units of 0.0001, ignoring spaces used between digit groups: "1 234" becomes
// 1234 and then 12340000. Text that is not a number gives nullopt rather than 0, so the caller can
// tell the two apart.
std::optional<qint64> typedAmount(const QString& text) {
    const auto d = core::Decimal::parse(text.trimmed().remove(u' '));
    if (!d) return std::nullopt;
    try {
        return d->rescaled(4).unscaled();
    } catch (const std::overflow_error&) {
        return std::nullopt; // a number too large for an amount is none
    }
}

QPushButton* button(const QString& caption, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

} // namespace

TfmWybFaDoPrzel::TfmWybFaDoPrzel(TdmPrzelewy& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setWindowTitle(QStringLiteral("Wybór faktur"));
    // Taken once from the global, which must therefore be set before the dialog is built. Later
    // changes of the global do not affect this dialog.
    kod_ = core::g().ChosenContractorCode;
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* payeeBox = new QGroupBox(QStringLiteral("DANE WIERZYCIELA"), this);
    auto* payeeLayout = new QVBoxLayout(payeeBox);
    payee_ = new QLabel(payeeBox);
    nprzel_ = new QLabel(payeeBox);
    status_ = new QLabel(payeeBox);
    status_->setVisible(core::ShowsInvoiceStatus());
    payeeLayout->addWidget(payee_);
    payeeLayout->addWidget(nprzel_);
    payeeLayout->addWidget(status_);
    top->addWidget(payeeBox);

    auto* sumBox = new QGroupBox(QStringLiteral("SUMA"), this);
    auto* sumLayout = new QHBoxLayout(sumBox);
    suma_ = new QLineEdit(sumBox);
    auto* rozdziel = button(QStringLiteral("&Rozdziel"), QStringLiteral("Rozdziela wpisaną kwotę"), sumBox);
    auto* przydziel = button(QStringLiteral("&Przydziel wszystko"),
                             QStringLiteral("Przydziela wszystkim fakturom"), sumBox);
    auto* wyzeruj =
        button(QStringLiteral("&Wyzeruj wszystko"), QStringLiteral("Zeruje wszystkie pozycje"), sumBox);
    sumLayout->addWidget(suma_);
    sumLayout->addWidget(rozdziel);
    sumLayout->addWidget(przydziel);
    sumLayout->addWidget(wyzeruj);
    top->addWidget(sumBox);
    root->addLayout(top);

    auto* accountRow = new QHBoxLayout;
    konta_ = new QComboBox(this);
    // Must be editable: showCurrentInvoice() writes texts that need not be in the list, and
    // setEditText() works only on an editable combo box.
    konta_->setEditable(true);
    auto* zmienKonto = button(QStringLiteral("<-Zmień konto"), QString(), this);
    split_ = new QLabel(this);
    liczba_ = new QLabel(this);
    accountRow->addWidget(konta_, 1);
    accountRow->addWidget(zmienKonto);
    accountRow->addWidget(split_);
    accountRow->addWidget(liczba_);
    root->addLayout(accountRow);

    gridFaktury_ = new widgets::DBGrid(this);
    root->addWidget(gridFaktury_, 3);

    potracenia_ = new QGroupBox(QStringLiteral("POTRĄCENIA"), this);
    auto* offsetLayout = new QVBoxLayout(potracenia_);
    gridPotracenia_ = new widgets::DBGrid(potracenia_);
    offsetLayout->addWidget(gridPotracenia_);
    root->addWidget(potracenia_, 1);

    preview_ = new QGroupBox(this);
    auto* previewLayout = new QVBoxLayout(preview_);
    tytul_ = new QLabel(preview_);
    tytul_->setWordWrap(true);
    tooLong_ = new QLabel(TitleTooLongText(), preview_);
    tooLong_->hide();
    previewLayout->addWidget(tytul_);
    previewLayout->addWidget(tooLong_);
    preview_->setVisible(core::ShowsTransferTitlePreview());
    root->addWidget(preview_);

    auto* buttons = new QHBoxLayout;
    auto* zapamietaj = button(QStringLiteral("&Zapamiętaj"), QString(), this);
    auto* wyjscie = button(QStringLiteral("&Wyjscie"), QString(), this);
    buttons->addStretch();
    buttons->addWidget(zapamietaj);
    buttons->addWidget(wyjscie);
    root->addLayout(buttons);

    connect(rozdziel, &QPushButton::clicked, this, &TfmWybFaDoPrzel::btnRozdzielClick);
    connect(przydziel, &QPushButton::clicked, this, &TfmWybFaDoPrzel::btnPrzydzielClick);
    connect(wyzeruj, &QPushButton::clicked, this, &TfmWybFaDoPrzel::btnWyzerujClick);
    connect(zmienKonto, &QPushButton::clicked, this, &TfmWybFaDoPrzel::btnZmienKontoClick);
    connect(zapamietaj, &QPushButton::clicked, this, &TfmWybFaDoPrzel::btnZapamietajClick);
    connect(wyjscie, &QPushButton::clicked, this, &TfmWybFaDoPrzel::btnWyjscieClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F9), this), &QShortcut::activated, this,
            &TfmWybFaDoPrzel::btnZapamietajClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            &TfmWybFaDoPrzel::btnWyjscieClick);
    // Enter distributes the typed sum only if it is a number other than 0. An empty, unreadable or
    // zero sum just moves the focus to the invoices.
    connect(suma_, &QLineEdit::returnPressed, this, [this] {
        const auto typed = typedAmount(suma_->text());
        if (typed && *typed != 0)
            btnRozdzielClick();
        else
            gridFaktury_->view()->setFocus();
    });

    // The grid of invoices to pay: only the amount and its VAT are typed.
    data::DataSet& invoices = dm_.xTblFaktury();
    gridFaktury_->setDataSet(&invoices);
    QList<widgets::GridColumn> cols;
    for (const char* f : {"KWOTA", "KWOTA_VAT", "DOZAPLATY", "NUMFAK", "DATA", "TERM_ZAPL", "WARTOSC",
                          "PODATEK", "ZAPLATA", "TRESC", "KONTO_BANK", "NPRZEL"}) {
        // Fields that the opened query does not have get no column.
        if (invoices.fieldIndex(QString::fromLatin1(f)) < 0) continue;
        widgets::GridColumn c(QString::fromLatin1(f));
        // Counts the columns added so far: KWOTA is added at size 0 and KWOTA_VAT at size 1, so
        // both stay editable, and DOZAPLATY at size 2 is the first read-only one. This relies on
        // the first two fields being present and listed first.
        c.readOnly = cols.size() >= 2;
        cols << c;
    }
    gridFaktury_->setColumns(cols);
    // Red is tested before blue, so a row with SPLIT 1 and a filled NPRZEL is red. Each field may
    // be missing, and its test is then skipped.
    gridFaktury_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int robr = ds.fieldIndex(QStringLiteral("ROBR"));
        const int nprzel = ds.fieldIndex(QStringLiteral("NPRZEL"));
        const int split = ds.fieldIndex(QStringLiteral("SPLIT"));
        if ((robr >= 0 && ds.valueAt(row, robr).toInt() == 3) ||
            (nprzel >= 0 && !ds.valueAt(row, nprzel).toString().trimmed().isEmpty()))
            return QColor(Qt::red);
        if (split >= 0 && ds.valueAt(row, split).toInt() == 1) return QColor(Qt::blue);
        return QColor();
    });
    connect(gridFaktury_->view(), &QTableView::doubleClicked, this, &TfmWybFaDoPrzel::EditInvoiceRow);
    gridFaktury_->view()->installEventFilter(this);
    // The data sets belong to the module and live on after the dialog. Qt drops these connections
    // when the dialog is destroyed, so no later signal reaches it.
    connect(&invoices, &data::DataSet::currentChanged, this, &TfmWybFaDoPrzel::showCurrentInvoice);
    connect(&invoices, &data::DataSet::rowChanged, this, &TfmWybFaDoPrzel::Recompute);
    // Recompute() does nothing while a row is being edited; the change of state afterwards gives
    // it another chance to bring the sum up to date.
    connect(&invoices, &data::DataSet::stateChanged, this, &TfmWybFaDoPrzel::Recompute);

    data::DataSet& offsets = dm_.xtblPotracFaktury();
    gridPotracenia_->setDataSet(&offsets);
    // Mouse clicks on the offsets only refresh the totals. Filling in an offset amount is done
    // with Enter, through the event filter.
    connect(gridPotracenia_->view(), &QTableView::doubleClicked, this, &TfmWybFaDoPrzel::Recompute);
    connect(gridPotracenia_->view(), &QTableView::clicked, this, &TfmWybFaDoPrzel::Recompute);
    gridPotracenia_->view()->installEventFilter(this);
    connect(&offsets, &data::DataSet::rowChanged, this, &TfmWybFaDoPrzel::Recompute);
    connect(&offsets, &data::DataSet::stateChanged, this, &TfmWybFaDoPrzel::Recompute);

    // Opening: the payee, its accounts, the split label, the offset panel.
    payee_->setText(QString::number(kod_) + u' ' + PayeeName(dm_.database(), kod_));
    konta_->addItems(dm_.BeneficiaryAccounts(kod_));
    split_->setText(core::g().SplitPaymentText);
    // Has to be known before the first Recompute(), because ChoiceSum() takes it as an argument.
    offsetsShown_ = OffsetPanelShown(&offsets);
    potracenia_->setVisible(offsetsShown_);
    // Comes after the accounts and the split text are filled in: if there is a current invoice,
    // its own account and SPLIT value replace them.
    showCurrentInvoice();
    Recompute();
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Returns nothing: the caller reads EditedLineKey and PickResult afterwards. EditedLineKey is
// preset to ResultLeft because Escape or the title bar closes the dialog without finish(), and
// that has to count as leaving.
void TfmWybFaDoPrzel::Run(TdmPrzelewy& dm) {
    TfmWybFaDoPrzel w(dm);
    core::g().EditedLineKey = ResultLeft;
    core::interaction().execModal(w);
}

// Goes by the global text for the whole transfer, not by the split_ label, which follows the SPLIT
// field of the current invoice.
bool TfmWybFaDoPrzel::splitTicked() const {
    return core::g().SplitPaymentText == QStringLiteral("SPLIT PAYMENT");
}

void TfmWybFaDoPrzel::showCurrentInvoice() {
    data::DataSet& ds = dm_.xTblFaktury();
    // Without a current row the labels and the account keep their last contents.
    if (!ds.active() || ds.recNo() < 0) return;
    nprzel_->setText(ds.value(QStringLiteral("NPRZEL")).toString());
    if (ds.fieldIndex(QStringLiteral("STATUS")) >= 0)
        status_->setText(ds.value(QStringLiteral("STATUS")).toString());
    split_->setText(ds.value(QStringLiteral("SPLIT")).toInt() == 1 ? QStringLiteral("SPLIT PAYMENT")
                                                                   : QString());
    const QString account = ds.value(QStringLiteral("KONTO_BANK")).toString();
    QPalette pal = konta_->palette();
    if (account.trimmed().isEmpty()) {
        // Only the text on screen changes here; nothing is written to the invoice.
        konta_->setEditText(QStringLiteral("Brak konta !!!"));
        pal.setColor(QPalette::Text, Qt::red);
    } else {
        konta_->setEditText(account);
        pal.setColor(QPalette::Text, Qt::darkGreen);
    }
    konta_->setPalette(pal);
}

void TfmWybFaDoPrzel::Recompute() {
    data::DataSet& invoices = dm_.xTblFaktury();
    data::DataSet& offsets = dm_.xtblPotracFaktury();
    // During a bulk change the signals of every posted row arrive here; bulk() calls this once
    // itself when the change is complete.
    if (bulk_) return;
    // A row being edited is counted once it is posted.
    for (const data::DataSet* ds : {&invoices, &offsets})
        if (ds->state() == data::DataSet::State::Edit || ds->state() == data::DataSet::State::Insert) return;
    // The sum and the numbers are taken afresh from the rows each time, so no running total has to
    // be kept in step with the edits.
    const qint64 sum = ChoiceSum(invoices, &offsets, offsetsShown_);
    const QStringList numbers = ChosenNumbers(invoices, &offsets);
    liczba_->setText(QStringLiteral("Wybrano ") + QString::number(numbers.size()) +
                     QStringLiteral(" faktur"));
    const QString title = ChoiceTitlePreview(numbers);
    tytul_->setText(title);
    preview_->setTitle(QStringLiteral("Tytułem:(") + QString::number(title.size()) + u')');
    // The warning starts at 141 characters; a title of exactly 140 is still accepted without it.
    tooLong_->setVisible(core::ShowsTransferTitlePreview() && title.size() > 140);
    // Overwrites whatever was typed in the sum field, so a typed total lasts only until the next
    // recomputation.
    suma_->setText(amountText(sum));
}

void TfmWybFaDoPrzel::btnRozdzielClick() {
    // Read before bulk(), whose Recompute() overwrites the field. Unreadable text counts as 0, and
    // the distribution still runs with that total.
    const qint64 total = typedAmount(suma_->text()).value_or(0);
    bulk([&] { DistributeTotal(dm_.xTblFaktury(), &dm_.xtblPotracFaktury(), splitTicked(), total); });
}

// The same distribution as for a typed sum, with kAllocateAllTotal in place of the total; the text
// in the sum field is not read.
void TfmWybFaDoPrzel::btnPrzydzielClick() {
    bulk([&] {
        DistributeTotal(dm_.xTblFaktury(), &dm_.xtblPotracFaktury(), splitTicked(), kAllocateAllTotal);
    });
}

void TfmWybFaDoPrzel::btnWyzerujClick() {
    bulk([&] { ClearChosenAmounts(dm_.xTblFaktury()); });
}

// The inner block matters: it puts bulk_ back before Recompute() is called, which would otherwise
// return at once. If the change throws, bulk_ is still restored, but the recomputation is skipped.
void TfmWybFaDoPrzel::bulk(const std::function<void()>& change) {
    {
        // The sum is recomputed once, after the whole change.
        const QScopedValueRollback guard(bulk_, true);
        change();
    }
    Recompute();
}

// Enter or a double click on an invoice. An empty amount is filled with all that is due: with
// DOZAPLATY 123.00 and KWOTA 0, KWOTA becomes 123.00. An amount already present stays as typed and
// at most gets its missing VAT. Without a current row nothing happens.
void TfmWybFaDoPrzel::EditInvoiceRow() {
    data::DataSet& ds = dm_.xTblFaktury();
    if (!ds.active() || ds.recNo() < 0) return;
    // A half-finished edit is posted first, so that the amounts read below are settled ones and
    // edit() starts from the browsing state.
    if (ds.state() != data::DataSet::State::Browse) ds.post();
    const qint64 amount = Units(ds.value(QStringLiteral("KWOTA")));
    const qint64 vat = Units(ds.value(QStringLiteral("KWOTA_VAT")));
    // The split VAT of a share typed here keeps the four decimals of the amount.
    if (amount == 0) {
        const qint64 due = Units(ds.value(QStringLiteral("DOZAPLATY")));
        ds.edit();
        ds.setValue(QStringLiteral("KWOTA"), FromUnits(due));
        // The VAT part is worked out only when the whole transfer is a split payment; otherwise it
        // is stored as 0.
        ds.setValue(QStringLiteral("KWOTA_VAT"),
                    FromUnits(splitTicked() ? SplitVatOfRow(ds, due, false) : 0));
        ds.post();
    } else if (amount > 0 && vat == 0 && (splitTicked() || ds.value(QStringLiteral("SPLIT")).toInt() == 1)) {
        ds.edit();
        ds.setValue(QStringLiteral("KWOTA_VAT"), FromUnits(SplitVatOfRow(ds, amount, false)));
        ds.post();
    }
    if (ds.fieldIndex(QStringLiteral("WYBOR")) >= 0) {
        ds.edit();
        // KWOTA is read again because the branches above may have changed it. Any amount other
        // than 0 marks the row as chosen, a negative one included.
        ds.setValue(QStringLiteral("WYBOR"), Units(ds.value(QStringLiteral("KWOTA"))) != 0 ? 1 : 0);
        ds.post();
    }
    Recompute();
}

// Enter on an offset takes it whole: an empty KWOTA receives DOZAPLATY, and KWOTA_VAT receives the
// full PODATEK. An amount that is already there is not changed.
void TfmWybFaDoPrzel::EditOffsetRow() {
    data::DataSet& ds = dm_.xtblPotracFaktury();
    if (!ds.active() || ds.recNo() < 0) return;
    if (ds.state() != data::DataSet::State::Browse) ds.post();
    if (Units(ds.value(QStringLiteral("KWOTA"))) == 0) {
        ds.edit();
        ds.setValue(QStringLiteral("KWOTA"), ds.value(QStringLiteral("DOZAPLATY")));
        ds.setValue(QStringLiteral("KWOTA_VAT"), ds.value(QStringLiteral("PODATEK")));
        ds.post();
    }
    Recompute();
}

// Enter fills in the row of whichever grid has the focus. Returning true keeps the key from the
// grid and from the dialog's default button; keys in other widgets take the usual way.
bool TfmWybFaDoPrzel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == gridFaktury_->view()) {
                EditInvoiceRow();
                return true;
            }
            if (watched == gridPotracenia_->view()) {
                EditOffsetRow();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmWybFaDoPrzel::btnZmienKontoClick() {
    data::DataSet& ds = dm_.xTblFaktury();
    // With no current invoice the number passed on is empty. The account is the text in the combo
    // box, whether picked from the list or typed.
    const QString number =
        ds.active() && ds.recNo() >= 0 ? ds.value(QStringLiteral("NUMFAK")).toString() : QString();
    dm_.ChangeInvoiceAccount(kod_, number, konta_->currentText());
}

void TfmWybFaDoPrzel::btnZapamietajClick() {
    data::DataSet& invoices = dm_.xTblFaktury();
    // Posts a row still being edited, so that the amount just typed is part of the check and of
    // the saved choice.
    if (invoices.state() != data::DataSet::State::Browse && invoices.active()) invoices.post();
    // A negative sum stops the save and leaves the dialog open for corrections; a sum of exactly 0
    // passes.
    if (ChoiceSum(invoices, &dm_.xtblPotracFaktury(), offsetsShown_) < 0) {
        core::interaction().message(NegativeSumText());
        return;
    }
    core::Globals& gl = core::g();
    gl.PickResult.clear();
    // The account is put into PickResult before it is known whether the chosen invoices agree on
    // one. If they do, the dialog ends at once; if they are mixed, the user decides below.
    const ChosenAccount chosen = ChosenAccountOf(invoices);
    gl.PickResult = chosen.account;
    if (!chosen.mixed) {
        finish(ResultAccepted);
        return;
    }
    const int answer = core::interaction().choice(QStringLiteral("Twój wybór "), MixedAccountsText(),
                                                  {QStringLiteral("&1 Powrót i zmiana faktur "),
                                                   QStringLiteral("&2 Przepisać faktury na jedno konto"),
                                                   QStringLiteral("&3 Rezygnacja ")},
                                                  0);
    // Answers count from 0, so 1 is the second choice, moving the invoices to one account, and 2
    // is giving up. Answer 0 matches neither branch, and the dialog stays open so that the
    // invoices can be changed.
    if (answer == 1) {
        const QString account = TdmPrzelewy::PickFromList(
            dm_.BeneficiaryAccounts(kod_), QStringLiteral("Na które konto przepisać wybrane faktury ?"));
        gl.PickResult = account;
        // The chosen rows get the picked account before the dialog ends, so the rows and
        // PickResult name the same one when the caller goes on.
        SetAccountOfChosen(invoices, account);
        finish(ResultAccepted);
    } else if (answer == 2) {
        finish(ResultLeft);
    }
}

void TfmWybFaDoPrzel::btnWyjscieClick() {
    // Leaving only reports the result. Amounts already posted to the data sets are not taken back
    // here, so the caller has to go by EditedLineKey.
    finish(ResultLeft);
}

// Run() ignores what execModal() returns, so the global is what reaches the caller. It is set
// before done() ends the dialog.
void TfmWybFaDoPrzel::finish(int result) {
    core::g().EditedLineKey = result;
    done(result);
}

} // namespace transfers
