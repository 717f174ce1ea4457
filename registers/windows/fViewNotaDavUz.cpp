/*
 * Builds the window that lists correction notes for one register kind and lets the user edit or
 * delete a note and set the last note number. The constructor reads the stored numbering method
 * into the radio buttons and opens the list; LoadNoteList reopens it after a switch of month or a
 * deletion. The memos follow the current row through currentChanged. EditNote hands its document
 * over in the global CurrentInvoicePackage, which also positions this list.
 */
#include "registers/windows/fViewNotaDavUz.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/MainFrame.h"
#include "registers/removal/CorrectionNotes.h"
#include "registers/windows/fNotaDavUz.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace registers {

namespace {
// The callback reloads the list on the package held in CurrentInvoicePackage and does nothing
// while no window exists.
core::SingleWindow<TfmViewNotaDavUz>& theTfmViewNotaDavUz() {
    static core::SingleWindow<TfmViewNotaDavUz> w(
        core::SingleWindowOptions{true, false, false, [] {
                                      if (TfmViewNotaDavUz* v = TfmViewNotaDavUz::instance())
                                          v->LoadNoteList(core::g().CurrentInvoicePackage);
                                  }});
    return w;
}
} // namespace

TfmViewNotaDavUz* TfmViewNotaDavUz::Pokaz() {
    return theTfmViewNotaDavUz().show([] { return new TfmViewNotaDavUz; });
}

TfmViewNotaDavUz* TfmViewNotaDavUz::instance() {
    return theTfmViewNotaDavUz().instance();
}

// Members are initialised in declaration order, so list_ exists before notes_ takes the address of
// its data set. A RegisterKind of S, with or without blanks around it, gives S; anything else, an
// empty one included, gives Z.
TfmViewNotaDavUz::TfmViewNotaDavUz(QWidget* parent)
    : QWidget(parent),
      kind_(core::g().RegisterKind.trimmed() == u"S" ? QStringLiteral("S") : QStringLiteral("Z")),
      list_(std::make_unique<notes::NoteList>(core::dmBazaFB().IBDatabaseZORV())), notes_(&list_->dataSet()) {
    setWindowTitle(QStringLiteral("Przeglądanie not korygujących"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* rg1 = new QGroupBox(this);
    auto* rg1Layout = new QHBoxLayout(rg1);
    rbAktywny_ = new QRadioButton(QStringLiteral("Aktywny MC"), rg1);
    rbWszystkie_ = new QRadioButton(QStringLiteral("Wszystkie"), rg1);
    rbAktywny_->setChecked(true);
    rg1Layout->addWidget(rbAktywny_);
    rg1Layout->addWidget(rbWszystkie_);
    auto* rg2 = new QGroupBox(QStringLiteral("Jaka ma być numeracja not "), this);
    auto* rg2Layout = new QHBoxLayout(rg2);
    rbMiesieczna_ = new QRadioButton(QStringLiteral("Miesięczna"), rg2);
    rbRoczna_ = new QRadioButton(QStringLiteral("Roczna"), rg2);
    rg2Layout->addWidget(rbMiesieczna_);
    rg2Layout->addWidget(rbRoczna_);
    (notes::NoteNumbering(kind_) == 1 ? rbRoczna_ : rbMiesieczna_)->setChecked(true);
    top->addWidget(rg1);
    top->addWidget(rg2);
    layout->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    layout->addWidget(grid_);
    auto* memoRow = new QHBoxLayout;
    for (QPlainTextEdit*& m : memos_) {
        m = new QPlainTextEdit(this);
        m->setReadOnly(true);
        memoRow->addWidget(m);
    }
    layout->addLayout(memoRow);
    auto* buttons = new QHBoxLayout;
    auto* btnPopraw = widgets::button(this, QStringLiteral("Edycja noty"), "btnPopraw");
    auto* btnKasuj = widgets::button(this, QStringLiteral("s&Kasuj notę"), "btnKasuj");
    auto* btnLicznik = widgets::button(this, QStringLiteral("Ostatni numer noty"), "btnLicznik");
    auto* btnWyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    for (QPushButton* b : {btnPopraw, btnKasuj, btnLicznik, btnWyjscie})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btnPopraw, &QPushButton::clicked, this, &TfmViewNotaDavUz::EditNote);
    connect(btnKasuj, &QPushButton::clicked, this, &TfmViewNotaDavUz::DeleteNote);
    connect(btnLicznik, &QPushButton::clicked, this, &TfmViewNotaDavUz::SetCounter);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    // The two buttons share a parent and exclude each other, so this one signal covers both
    // directions of the switch. It is connected after the initial setChecked, which therefore
    // opens nothing.
    connect(rbAktywny_, &QRadioButton::toggled, this, [this] { LoadNoteList(0); });
    connect(notes_, &data::DataSet::currentChanged, this, [this] { showMemos(); });
    grid_->setDataSet(notes_);
    // The four texts are shown in the memos under the grid.
    QList<widgets::GridColumn> columns;
    for (const char* f : {"NR_NOTY", "DATA", "NUMFAK", "DATA_FAKTURY", "NIP_S", "NIP_N", "OPERATOR",
                          "DATA_WPISU", "NR_PACZKI"})
        columns.append(widgets::GridColumn(QString::fromLatin1(f)));
    grid_->setColumns(columns);
    LoadNoteList(core::g().CurrentInvoicePackage);
}

// The grid is a child widget, destroyed by the QWidget base after list_ is gone, so it must let go
// of the data set here first.
TfmViewNotaDavUz::~TfmViewNotaDavUz() {
    grid_->setDataSet(nullptr);
    list_->Close();
}

data::DataSet& TfmViewNotaDavUz::notes() {
    return *notes_;
}

int TfmViewNotaDavUz::method() const {
    return rbRoczna_->isChecked() ? 1 : 0;
}

// The kind is the window's own, but register and month are those active at the time of the call.
// When opening fails, the message is shown and the memos are left alone.
void TfmViewNotaDavUz::LoadNoteList(int package) {
    try {
        list_->Open(kind_, core::g().ActiveRegister.toInt(), core::ActivePeriod(), rbAktywny_->isChecked());
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromStdString(e.what()));
        return;
    }
    if (package > 0) notes_->locate(QStringLiteral("NR_PACZKI"), {package});
    showMemos();
}

void TfmViewNotaDavUz::showMemos() {
    const char* fields[] = {"SPRZEDAWCA", "NABYWCA", "TRESC_KOR", "TRESC_POPR"};
    // A closed set or one with no current row empties the memos instead of leaving another note's
    // texts.
    const bool row = notes_->active() && notes_->recNo() >= 0;
    for (int i = 0; i < 4; ++i)
        memos_[i]->setPlainText(row ? notes_->value(QString::fromLatin1(fields[i])).toString() : QString());
}

void TfmViewNotaDavUz::EditNote() {
    if (!notes_->active() || notes_->recNo() < 0) return;
    // The package stays in the global afterwards, so the window callback above can find the edited
    // note again.
    core::g().CurrentInvoicePackage = static_cast<int>(notes_->value(QStringLiteral("NR_PACZKI")).toInt());
    TfmNotaDavUz::Pokaz();
}

void TfmViewNotaDavUz::DeleteNote() {
    if (!notes_->active() || notes_->recNo() < 0) return;
    // Read before the list is closed, because the row is gone after that.
    const int package = static_cast<int>(notes_->value(QStringLiteral("NR_PACZKI")).toInt());
    if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord: ") +
                                     notes_->value(QStringLiteral("NR_NOTY")).toString().trimmed()))
        return;
    list_->Close();
    try {
        notes::DeleteNote(core::dmBazaFB().IBDatabaseZORV(), package);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromStdString(e.what()));
    }
    // Runs after a failed deletion as well, since the list was closed before the attempt and has
    // to be reopened either way.
    LoadNoteList(0);
}

// The chosen method is saved first and stays saved even if the question for the number is
// cancelled. The number is read and written for the same kind, method and period; without dmZapis
// the answer is not stored.
void TfmViewNotaDavUz::SetCounter() {
    notes::SetNoteNumbering(kind_, method());
    const QString period = core::ActivePeriod();
    qint64 last = notes::LastNoteNumber(core::dmBazaFB().IBDatabaseZORV(), kind_, method(), period);
    if (!core::AskInteger(QStringLiteral("Ostatni numer noty"), QStringLiteral("Ostatni numer noty"), last))
        return;
    if (core::hasDmZapis()) notes::SetLastNoteNumber(core::dmZapis(), kind_, method(), period, last);
}

void TfmViewNotaDavUz::closeEvent(QCloseEvent* e) {
    // Keeps a choice made on the radio buttons, which otherwise is stored by SetCounter alone; the
    // next window reads it back in its constructor.
    notes::SetNoteNumbering(kind_, method());
    QWidget::closeEvent(e);
}

} // namespace registers
