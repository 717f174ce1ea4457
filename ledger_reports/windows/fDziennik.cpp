/*
 * Offers two choices, which journal and which period, and sends the chosen journal to the print
 * routines. A single holder tracks the open window: pokaz goes through it, and both closing and
 * destruction make it forget the window. Nothing is stored when a radio button changes;
 * btnPrzygotujClick and WydrKsiegaGlowna read the buttons when they run.
 */
#include "ledger_reports/windows/fDziennik.h"

#include "core/db/dBazaFB.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "ledger_reports/printouts/Journals.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fWyborL.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ledger_reports {

namespace {

core::SingleWindow<TfmDziennik>& theTfmDziennik() {
    static core::SingleWindow<TfmDziennik> w;
    return w;
}

// Two exclusive choices in a titled box; the first is checked.
QGroupBox* choiceBox(QWidget* parent, const QString& title, QRadioButton*& first, const QString& firstCaption,
                     QRadioButton*& second, const QString& secondCaption) {
    auto* box = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(box);
    // Both buttons get the same box as parent, and Qt keeps radio buttons of one parent exclusive,
    // so no QButtonGroup is needed and the two boxes of the window don't affect each other.
    first = new QRadioButton(firstCaption, box);
    second = new QRadioButton(secondCaption, box);
    first->setChecked(true);
    l->addWidget(first);
    l->addWidget(second);
    return box;
}

} // namespace

TfmDziennik::TfmDziennik() {
    setObjectName(QStringLiteral("TfmDziennik"));
    setWindowTitle(QStringLiteral("DZIENNIK ZAPISÓW W FK"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choiceBox(this, {}, registers_, QStringLiteral("DZIENNIKI REJESTRÓW"), ledger_,
                                QStringLiteral("DZIENNIK KSIĘGI GŁÓWNEJ")));
    layout->addWidget(choiceBox(this, {}, oneMonth_, QStringLiteral("Dziennik za 1 miesiąc"), wholeYear_,
                                QStringLiteral("Dziennik od początku roku")));
    activity_ = new QLabel(this);
    layout->addWidget(activity_);
    auto* buttons = new QHBoxLayout;
    prepare_ = widgets::button(this, QStringLiteral("PRZYGOTUJ DANE"), "btnPrzygotuj");
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn2");
    buttons->addWidget(prepare_);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(prepare_, &QPushButton::clicked, this, &TfmDziennik::btnPrzygotujClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

TfmDziennik::~TfmDziennik() {
    theTfmDziennik().forget(this);
}

void TfmDziennik::pokaz() {
    theTfmDziennik().show([] { return new TfmDziennik; });
}

TfmDziennik* TfmDziennik::instance() {
    return theTfmDziennik().instance();
}

void TfmDziennik::closeEvent(QCloseEvent* event) {
    // With WA_DeleteOnClose Qt deletes the window later, from the event loop, so the holder drops
    // it already here; otherwise pokaz could raise a window that is about to go. The destructor
    // repeats the call for a window destroyed without being closed.
    theTfmDziennik().forget(this);
    QWidget::closeEvent(event);
}

void TfmDziennik::btnPrzygotujClick() {
    // The lookup lists are opened only when their data module already exists; without it the step
    // is skipped and printing still goes ahead.
    if (masterdata::hasDmFBKartoteki()) {
        masterdata::dmFBKartoteki().OpenRegisters(0);
        masterdata::dmFBKartoteki().OpenAccounts();
    }
    if (ledger_->isChecked()) {
        WydrKsiegaGlowna();
        return;
    }
    // A negative result ends the click with nothing printed; 0 passes the test and counts as a
    // register number.
    const int reg = ui::ChooseRegister(QStringLiteral("W"));
    if (reg < 0) return;
    activity_->setText(QStringLiteral("Przetwarzanie rejestru nr ") + QString::number(reg) +
                       QStringLiteral("..."));
    printouts::PrintRegisterJournal(core::dmBazaFB().IBDatabaseZORV(), schema::dmBazaFBTemp(), reg,
                                    wholeYear_->isChecked());
    activity_->clear();
}

void TfmDziennik::WydrKsiegaGlowna() {
    printouts::WydrKsiegaGlowna(core::dmBazaFB().IBDatabaseZORV(), schema::dmBazaFBTemp(),
                                wholeYear_->isChecked());
}

} // namespace ledger_reports
