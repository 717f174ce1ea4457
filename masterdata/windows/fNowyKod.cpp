/*
 * Builds the modal dialog that gives a new contractor its code. The number can be typed, picked
 * from a list of free ones or proposed by a button, and each of these ways ends in Confirm, which
 * closes the dialog only when ConfirmNewContractorCode agrees. The search range is loaded in the
 * constructor, lives in two edits, and is read back and saved before a range search and again when
 * the dialog ends. The event filter gives Enter and Escape their own meaning in the NIP edit and
 * the list.
 */
#include "masterdata/windows/fNowyKod.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QFormLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace masterdata {

namespace {

fb::Database& db() {
    return core::dmBazaFB().IBDatabaseZORV();
}

// Text that is empty or not a number gives 0, so an empty code edit reaches Confirm as 0.
qint64 number(const QLineEdit* e) {
    return e->text().trimmed().toLongLong();
}

} // namespace

TfmNowyKod::TfmNowyKod(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmNowyKod"));
    setWindowTitle(QStringLiteral("Nowy kod kontrahenta"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    kod_ = edit("edKod");
    kod_->setValidator(new QIntValidator(-999999999, 999999999, kod_));
    nip_ = edit("edNip");
    nip_->setMaxLength(20);
    nip_->installEventFilter(this);
    od_ = edit("edOd");
    od_->setValidator(new QIntValidator(0, 999999999, od_));
    do_ = edit("edDo");
    do_->setValidator(new QIntValidator(0, 999999999, do_));
    form->addRow(QStringLiteral("Kod kontrahenta"), kod_);
    form->addRow(QStringLiteral("NIP"), nip_);
    form->addRow(QStringLiteral("Zakres od"), od_);
    form->addRow(QStringLiteral("do"), do_);
    lay->addLayout(form);

    auto add = [this, lay](const QString& caption, const char* name, void (TfmNowyKod::*op)()) {
        QPushButton* b = widgets::button(this, caption, name);
        // Buttons of a QDialog are auto-default and would take Enter when focused. Switched off
        // here, Enter goes to btnZatwierdz, the one made default below.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, op);
        lay->addWidget(b);
        return b;
    };
    add(QStringLiteral("&Ostatni + 1               "), "btnOstatni", &TfmNowyKod::LastPlusOne);
    add(QStringLiteral("Znajdź &Pierwszy wolny"), "btnPierwszyWolny", &TfmNowyKod::FirstFree);
    add(QStringLiteral("Znajdź Pierwszy wolny z za&kresu"), "btnPierwszyZZakresu",
        &TfmNowyKod::FirstFreeInRange);
    add(QStringLiteral("Pokaż wolne numery"), "btnWolne", &TfmNowyKod::ShowFreeCodes);
    add(QStringLiteral("Sprawdź czy &NIP istnieje w bazie"), "btnSprawdzNip", &TfmNowyKod::CheckNip);
    add(QStringLiteral("&Zatwierdź"), "btnZatwierdz", &TfmNowyKod::Confirm)->setDefault(true);
    add(QStringLiteral("&Rezygnuj"), "btnRezygnuj", &TfmNowyKod::reject);

    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("lbWolne"));
    lista_->installEventFilter(this);
    lista_->hide();
    connect(lista_, &QListWidget::itemDoubleClicked, this, [this] { takeListed(); });
    lay->addWidget(lista_);

    // Reset on opening, so that after a cancelled dialog the caller does not find a code left from
    // an earlier one.
    core::g().CurrentContractorCode = 0;
    ranges_ = LoadCodeRanges(db());
    od_->setText(QString::number(ranges_.searchLow));
    do_->setText(QString::number(ranges_.searchHigh));
}

void TfmNowyKod::Run() {
    TfmNowyKod dlg(QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

void TfmNowyKod::readRange() {
    ranges_.searchLow = number(od_);
    ranges_.searchHigh = number(do_);
}

void TfmNowyKod::saveRange() {
    readRange();
    SaveSearchRange(ranges_.searchLow, ranges_.searchHigh);
}

void TfmNowyKod::LastPlusOne() {
    kod_->setText(QString::number(LastCodePlusOne(db(), ranges_)));
    Confirm();
}

void TfmNowyKod::FirstFree() {
    // Uses the allowed bounds, not the two range edits, so there is no range to save first.
    kod_->setText(QString::number(FirstFreeCode(db(), ranges_.allowedLow, ranges_.allowedHigh)));
    Confirm();
}

void TfmNowyKod::FirstFreeInRange() {
    saveRange();
    kod_->setText(QString::number(FirstFreeInSearchRange(db(), ranges_)));
    Confirm();
}

void TfmNowyKod::ShowFreeCodes() {
    saveRange();
    lista_->clear();
    lista_->show();
    // An Escape in an earlier listing leaves the flag true, so it is cleared before the next
    // search.
    stopListing_ = false;
    const QList<qint64> codes = FreeCodes(db(), ranges_, [this] {
        // Lets waiting key presses through while FreeCodes is still working: Escape in the list
        // sets stopListing_ in eventFilter, and the callback returns that flag.
        core::interaction().processEvents();
        return stopListing_;
    });
    for (qint64 c : codes)
        lista_->addItem(QString::number(c));
    if (lista_->count() > 0) lista_->setCurrentRow(0);
    lista_->setFocus();
}

void TfmNowyKod::takeListed() {
    if (!lista_->currentItem()) return;
    kod_->setText(lista_->currentItem()->text());
    Confirm();
}

void TfmNowyKod::CheckNip() {
    if (nip_->text().isEmpty()) {
        nip_->setFocus();
        return;
    }
    try {
        ShowContractorsWithNip(db(), nip_->text());
    } catch (const std::exception& e) {
        // Just database errors become a message; the bare throw passes anything else on unchanged.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

void TfmNowyKod::Confirm() {
    if (ConfirmNewContractorCode(dmFBKartoteki(), number(kod_), nip_->text(), ranges_)) accept();
}

// Both accept and reject end here, so the range is saved even when the dialog is cancelled.
void TfmNowyKod::done(int r) {
    saveRange();
    QDialog::done(r);
}

bool TfmNowyKod::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == nip_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            CheckNip();
            // Consumed, or the same Enter would go on to the default button and confirm the code.
            return true;
        }
        if (o == lista_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            takeListed();
            return true;
        }
        if (o == lista_ && key == Qt::Key_Escape) {
            // Consumed too: Escape in the list ends the listing and does not reject the dialog.
            stopListing_ = true;
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace masterdata
