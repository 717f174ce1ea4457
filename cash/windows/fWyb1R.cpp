/*
 * Lets the user pick a row from a data set handed in by the caller, and in mode 1 also add a
 * report or enter the opening balance. The grid works directly on source_, so the choice is the
 * row it stands on when the dialog is accepted. Mode 4 shows a search by invoice number. The
 * panels for a new report and for the opening balance stay hidden until asked for, and their
 * accept handlers write through reports_, which may be null. Key presses pass through eventFilter,
 * which acts according to the widget they are meant for.
 */
#include "cash/windows/fWyb1R.h"

#include "base/interaction/Interaction.h"
#include "cash/reports/CashReportList.h"
#include "cash/reports/dRaportKasa.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cash {

// The data set and the reports module stay the caller's: only a reference and a pointer are kept,
// so both must outlive the dialog.
TfmWyb1RapKasa::TfmWyb1RapKasa(int mode, data::DataSet& source, const QString& caption,
                               TdmRaportKasa* reports, QWidget* parent)
    : QDialog(parent), mode_(mode), source_(source), reports_(reports) {
    setWindowTitle(caption);
    auto* root = new QVBoxLayout(this);

    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&source_);
    grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (mode_ != 4 && source_.fieldIndex(QStringLiteral("WYB")) >= 0) {
        QList<widgets::GridColumn> cols;
        for (const char* f :
             {"DATA", "NR_RAPORTU", "PRZYCHOD", "ROZCHOD", "SALDO_RAPORTU", "SALDO_NARA", "LP"})
            cols << widgets::GridColumn(QString::fromLatin1(f));
        grid_->setColumns(cols);
    }
    root->addWidget(grid_, 1);
    text_ = new QLabel(this);
    const int tresc = source_.fieldIndex(QStringLiteral("TRESC"));
    text_->setVisible(tresc > 0);
    root->addWidget(text_);
    if (tresc > 0) {
        auto showText = [this] {
            text_->setText(source_.recNo() >= 0 ? source_.value(QStringLiteral("TRESC")).toString()
                                                : QString());
        };
        connect(&source_, &data::DataSet::currentChanged, this, showText);
        // Called once by hand, as the signal reports only later moves and the row shown first
        // would have no text.
        showText();
    }

    newPanel_ = new QGroupBox(this);
    auto* np = new QHBoxLayout(newPanel_);
    number_ = new QLineEdit(newPanel_);
    date_ = new widgets::DateEdit(newPanel_);
    auto* newAccept = widgets::button(newPanel_, QStringLiteral("&Zatwierdź"), "BtnZatwierdzNowy");
    auto* newReject = widgets::button(newPanel_, QStringLiteral("&Rezygnacja"), "BtnRezygnacjaNowy");
    np->addWidget(new QLabel(QStringLiteral("Numer raportu"), newPanel_));
    np->addWidget(number_);
    np->addWidget(new QLabel(QStringLiteral("Data raportu"), newPanel_));
    np->addWidget(date_);
    np->addWidget(newAccept);
    np->addWidget(newReject);
    newPanel_->hide();
    root->addWidget(newPanel_);

    openingPanel_ = new QGroupBox(QStringLiteral("Stan początkowy"), this);
    auto* op = new QHBoxLayout(openingPanel_);
    receipts_ = new widgets::CurrencyEdit(openingPanel_);
    payments_ = new widgets::CurrencyEdit(openingPanel_);
    balance_ = new QLineEdit(openingPanel_);
    balance_->setReadOnly(true);
    auto* openAccept = widgets::button(openingPanel_, QStringLiteral("&Zatwierdź"), "BtnZatwierdzStan");
    auto* openReject = widgets::button(openingPanel_, QStringLiteral("&Rezygnacja"), "BtnRezygnacjaStan");
    auto* previous = widgets::button(openingPanel_, QStringLiteral("Wczytaj saldo z poprzedniego miesiąca"),
                                     "BtnPoprzedniMiesiac");
    op->addWidget(new QLabel(QStringLiteral("Przychody"), openingPanel_));
    op->addWidget(receipts_);
    op->addWidget(new QLabel(QStringLiteral("Rozchody"), openingPanel_));
    op->addWidget(payments_);
    op->addWidget(new QLabel(QStringLiteral("SALDO"), openingPanel_));
    op->addWidget(balance_);
    op->addWidget(openAccept);
    op->addWidget(openReject);
    op->addWidget(previous);
    openingPanel_->hide();
    root->addWidget(openingPanel_);

    searchPanel_ = new QGroupBox(this);
    auto* sp = new QHBoxLayout(searchPanel_);
    search_ = new QLineEdit(searchPanel_);
    sp->addWidget(new QLabel(QStringLiteral("&Szukaj nr faktury"), searchPanel_));
    sp->addWidget(search_);
    searchPanel_->setVisible(mode_ == 4);
    root->addWidget(searchPanel_);

    auto* choose = widgets::button(this, QStringLiteral("ENTER - WYBÓR"), "BtnWybor");
    auto* leave = widgets::button(this, QStringLiteral("ESC - WYJŚCIE"), "BtnWyjscie");
    btnNew_ = widgets::button(this, QStringLiteral("INS - NOWY RAPORT"), "BtnNowyRaport");
    btnNew_->setVisible(mode_ == 1);
    root->addLayout(widgets::buttonRow({choose, leave, btnNew_}));

    connect(choose, &QPushButton::clicked, this, &TfmWyb1RapKasa::ChooseButton);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNew_, &QPushButton::clicked, this, &TfmWyb1RapKasa::ShowNewReportPanel);
    connect(grid_->view(), &QTableView::doubleClicked, this, &QDialog::accept);
    connect(newAccept, &QPushButton::clicked, this, &TfmWyb1RapKasa::AcceptNewReport);
    connect(newReject, &QPushButton::clicked, newPanel_, &QWidget::hide);
    connect(openAccept, &QPushButton::clicked, this, &TfmWyb1RapKasa::AcceptOpeningBalance);
    connect(openReject, &QPushButton::clicked, openingPanel_, &QWidget::hide);
    connect(previous, &QPushButton::clicked, this, &TfmWyb1RapKasa::LoadPreviousMonth);
    connect(search_, &QLineEdit::returnPressed, this, &TfmWyb1RapKasa::Search);
    connect(receipts_, &QLineEdit::returnPressed, payments_, [this] { payments_->setFocus(); });
    // The balance is worked out when Enter leaves the payments, not while typing.
    // AcceptOpeningBalance reads the two amounts themselves, so a balance text that lags behind
    // does not affect what is written.
    connect(payments_, &QLineEdit::returnPressed, openAccept, [this, openAccept] {
        computeBalance();
        openAccept->setFocus();
    });
    newAccept_ = newAccept;
    // Every widget hears the keys: S leads to the search field from anywhere.
    installEventFilter(this);
    // Must stay after the last widget is made: findChildren returns only those that exist by now,
    // at any depth.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// The field is looked for first, because not every source need have it, and a current row is
// required before its value is read. Spaces around the number are trimmed before the comparison.
bool TfmWyb1RapKasa::onOpeningRow() const {
    return source_.fieldIndex(QStringLiteral("NR_RAPORTU")) >= 0 && source_.recNo() >= 0 &&
           source_.value(QStringLiteral("NR_RAPORTU")).toString().trimmed() == OpeningReportNumber();
}

// Enter in the grid comes here. On the opening row in mode 1 it leads to the balance panel and the
// dialog stays open, provided there is a reports_ to write through.
void TfmWyb1RapKasa::ChooseRow() {
    if (mode_ == 1 && onOpeningRow() && reports_) {
        ShowOpeningBalancePanel();
        return;
    }
    accept();
}

// The button has no way to the balance panel, so it turns the opening row down in every mode.
void TfmWyb1RapKasa::ChooseButton() {
    if (onOpeningRow()) {
        core::interaction().message(QStringLiteral("Raportu STAN POCZ nie można wybrać."));
        return;
    }
    accept();
}

// Insert in the grid arrives here in every mode, while the button is hidden outside mode 1, so the
// mode has to be tested here as well.
void TfmWyb1RapKasa::ShowNewReportPanel() {
    if (mode_ != 1) return;
    number_->clear();
    date_->setDate(QDate::currentDate());
    newPanel_->show();
    number_->setFocus();
}

void TfmWyb1RapKasa::AcceptNewReport() {
    // Checked here too, although Enter in the date field does so, since the button can be clicked
    // without passing through that field.
    if (!core::CheckDateInActiveMonth(date_->date())) {
        date_->setFocus();
        return;
    }
    // The panel closes only when the report was added; otherwise it keeps the typed number and
    // date. The focus returns to the grid either way.
    if (reports_ && reports_->DodajNowyRaport(number_->text(), date_->date())) newPanel_->hide();
    grid_->view()->setFocus();
}

// Starts from the amounts on the current row, so the caller must have made sure that there is one;
// ChooseRow does this through onOpeningRow.
void TfmWyb1RapKasa::ShowOpeningBalancePanel() {
    receipts_->setValue(source_.value(QStringLiteral("PRZYCHOD")).toMoney());
    payments_->setValue(source_.value(QStringLiteral("ROZCHOD")).toMoney());
    computeBalance();
    openingPanel_->show();
    receipts_->setFocus();
}

// An amount without a value counts as zero: receipts of 500 and payments of 120 give 380, and with
// the receipts left out the result is -120.
void TfmWyb1RapKasa::computeBalance() {
    balance_->setText(widgets::CurrencyEdit::format(receipts_->value().value_or(core::Money()) -
                                                    payments_->value().value_or(core::Money())));
}

// Only fills the fields; nothing is written until AcceptOpeningBalance, so the loaded amounts can
// still be changed or dropped.
void TfmWyb1RapKasa::LoadPreviousMonth() {
    if (!reports_) return;
    const TdmRaportKasa::Balance b = reports_->PreviousMonthBalance();
    receipts_->setValue(b.receipts);
    payments_->setValue(b.payments);
    computeBalance();
}

void TfmWyb1RapKasa::AcceptOpeningBalance() {
    if (!reports_) return;
    if (!reports_->WriteOpeningBalance(receipts_->value().value_or(core::Money()),
                                       payments_->value().value_or(core::Money())))
        return;
    openingPanel_->hide();
    grid_->view()->setFocus();
}

// The focus goes to the grid whether or not the invoice was found, so after a hit Enter chooses
// the row at once.
void TfmWyb1RapKasa::Search() {
    const QString typed = search_->text().trimmed();
    if (!source_.locate(QStringLiteral("NUMFAK"), {fb::Value(typed)}, data::LocateOptions{true, true}))
        core::interaction().message(QStringLiteral("Nie ma takiej faktury !"));
    grid_->view()->setFocus();
}

// Returning true keeps a key from the focused widget and from QDialog, which would take Enter as
// its default button and Escape as closing the dialog. Keys not handled here go on to the base
// class at the end.
bool TfmWyb1RapKasa::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // S moves to the search field from anywhere but a field that takes text.
    if (key->key() == Qt::Key_S && searchPanel_->isVisible() && !qobject_cast<QLineEdit*>(watched)) {
        search_->setFocus();
        return true;
    }
    if (watched == grid_->view()) {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ChooseRow();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Insert:
            ShowNewReportPanel();
            return true;
        default:
            break;
        }
    } else if (watched == number_) {
        // Escape closes just the panel; passed on, it would close the whole dialog.
        if (key->key() == Qt::Key_Escape) {
            newPanel_->hide();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (number_->text().isEmpty())
                core::interaction().message(QStringLiteral("Należy wprowadzić numer raportu"));
            else
                date_->setFocus();
            return true;
        }
    } else if (watched == date_) {
        if (key->key() == Qt::Key_Escape) {
            newPanel_->hide();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A date of another month keeps the focus after its message.
            if (core::CheckDateInActiveMonth(date_->date())) newAccept_->setFocus();
            return true;
        }
    } else if (watched == payments_ && key->key() == Qt::Key_Escape) {
        openingPanel_->hide();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// True means that a row was accepted; the caller finds it as the current row of the source.
bool ChooseCashReport(int mode, data::DataSet& source, const QString& caption, TdmRaportKasa* reports) {
    TfmWyb1RapKasa dialog(mode, source, caption, reports);
    const int result = core::interaction().execModal(dialog);
    return result == QDialog::Accepted;
}

} // namespace cash
