/*
 * Edits the correction note of the current invoice in a single shared window. Loading reads the
 * invoice first, then its stored note, or prepares a new one from the invoice, the letterhead and
 * the company's NIP. Invoice and note are held as members that saving and printing work on, and
 * both of these go back through LoadNote so that the window shows what is stored.
 */
#include "registers/windows/fNotaDavUz.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/writer/dZapis.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fPodglad.h"
#include "registers/removal/NotePrintout.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace registers {

namespace {
core::SingleWindow<TfmNotaDavUz>& theTfmNotaDavUz() {
    static core::SingleWindow<TfmNotaDavUz> w;
    return w;
}
fb::Database& db() {
    return core::dmBazaFB().IBDatabaseZORV();
}
// Whatever is not "S" after trimming, an empty kind included, counts as "Z".
QString kind() {
    return core::g().RegisterKind.trimmed() == u"S" ? QStringLiteral("S") : QStringLiteral("Z");
}
} // namespace

// A window already open is raised and loaded again, since the current invoice may have changed;
// text not yet saved in it is replaced.
TfmNotaDavUz* TfmNotaDavUz::Pokaz() {
    if (TfmNotaDavUz* w = theTfmNotaDavUz().raised()) {
        w->LoadNote();
        return w;
    }
    auto* w = new TfmNotaDavUz;
    w->LoadNote();
    return theTfmNotaDavUz().open(w);
}

TfmNotaDavUz* TfmNotaDavUz::instance() {
    return theTfmNotaDavUz().instance();
}

TfmNotaDavUz::TfmNotaDavUz(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Nota korygująca"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    const auto readOnly = [this] {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        return e;
    };
    edNrNoty_ = new QLineEdit(this);
    edNrNoty_->setObjectName(QStringLiteral("edNrNoty"));
    edData_ = new QDateEdit(this);
    edData_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edData_->setCalendarPopup(true);
    edNumfak_ = readOnly();
    edDataFaktury_ = readOnly();
    edDataDwp_ = readOnly();
    edNipS_ = new QLineEdit(this);
    edNipN_ = new QLineEdit(this);
    memo1_ = new QPlainTextEdit(this);
    memo2_ = new QPlainTextEdit(this);
    memo3_ = new QPlainTextEdit(this);
    memo4_ = new QPlainTextEdit(this);
    int r = 0;
    // Places a caption and its field in the current grid row. r is captured by reference, so each
    // ++r moves the following calls down; column 2 puts the second pair into columns 2 and 3.
    const auto row = [&](const QString& caption, QWidget* w, int column = 0) {
        grid->addWidget(new QLabel(caption, this), r, column);
        grid->addWidget(w, r, column + 1);
    };
    row(QStringLiteral("NOTA KORYGUJĄCA Nr"), edNrNoty_);
    row(QStringLiteral("Data noty"), edData_, 2);
    ++r;
    row(QStringLiteral("Nr faktury"), edNumfak_);
    row(QStringLiteral("Data wyst.faktury"), edDataFaktury_, 2);
    ++r;
    row(QStringLiteral("Data dokonania lub zakoń.dostawy"), edDataDwp_);
    ++r;
    row(QStringLiteral("Sprzedawca"), memo1_);
    row(QStringLiteral("Nabywca"), memo2_, 2);
    ++r;
    row(QStringLiteral("NIP"), edNipS_);
    row(QStringLiteral("NIP"), edNipN_, 2);
    ++r;
    row(QStringLiteral("Treść korygowana"), memo3_);
    row(QStringLiteral("Treść prawidłowa"), memo4_, 2);
    ++r;
    auto* buttons = new QHBoxLayout;
    auto* btnZapisz = widgets::button(this, QStringLiteral("Zapisz"), "btnZapisz");
    btnDrukuj_ = widgets::button(this, QStringLiteral("&Drukuj notę"), "btnDrukuj");
    auto* btnWyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    for (QPushButton* b : {btnZapisz, btnDrukuj_, btnWyjscie})
        buttons->addWidget(b);
    grid->addLayout(buttons, r, 0, 1, 4);
    connect(btnZapisz, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnDrukuj_, &QPushButton::clicked, this, &TfmNotaDavUz::Print);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    // The action is only created here. loadNote adds it to the number field or removes it, and
    // with ActionsContextMenu the field's menu consists of just the actions it holds at that time.
    fixNumber_ = new QAction(QStringLiteral("Popraw numer noty"), edNrNoty_);
    fixNumber_->setObjectName(QStringLiteral("PoprawNumerNoty"));
    connect(fixNumber_, &QAction::triggered, this, &TfmNotaDavUz::EditNumber);
    edNrNoty_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// This overload hides QWidget::show, so show() without arguments does not compile on a
// TfmNotaDavUz; it has to be called through QWidget.
void TfmNotaDavUz::show(const notes::CorrectionNote& n) {
    edNrNoty_->setText(n.number);
    edData_->setDate(n.date);
    edNipS_->setText(n.nipS);
    edNipN_->setText(n.nipN);
    memo1_->setPlainText(n.seller);
    memo2_->setPlainText(n.buyer);
    memo3_->setPlainText(n.corrected);
    memo4_->setPlainText(n.correct);
}

// Wraps loadNote for the callers in this class, turning an exception into a message, so a failed
// load does not reach them as an error.
void TfmNotaDavUz::LoadNote() {
    try {
        loadNote();
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

void TfmNotaDavUz::loadNote() {
    const int package = core::g().CurrentInvoicePackage;
    const auto inv = notes::LoadNoteInvoice(db(), kind(), package);
    // An invoice that is not found becomes a default NoteInvoice, so no data of the previous
    // invoice stays in the fields. Save refuses an invoice whose package is 0.
    invoice_ = inv.value_or(notes::NoteInvoice{});
    // Shared with other windows through the globals, so loading a note also changes the chosen
    // contractor.
    core::g().ChosenContractorCode = invoice_.kod;
    edNumfak_->setText(invoice_.number);
    edDataFaktury_->setText(core::FormatDateDMY(invoice_.invoiceDate));
    edDataDwp_->setText(core::FormatDateDMY(invoice_.deliveryDate));
    if (const auto stored = notes::LoadNote(db(), package)) {
        note_ = *stored;
        edNrNoty_->addAction(fixNumber_); // once the note exists
        btnDrukuj_->setEnabled(true);
    } else {
        // A note not stored yet can be neither printed nor renumbered from the menu; both become
        // available when the load after a successful save finds it.
        note_ = notes::NewNote(db(), invoice_,
                               notes::LetterheadLines(core::StampNumber(core::g().ActiveRegister.toInt())),
                               core::ParamStore().CompanyNip(), QDate::currentDate());
        edNrNoty_->removeAction(fixNumber_);
        btnDrukuj_->setEnabled(false);
    }
    show(note_);
}

// Answers false without an invoice, without the writing module or when SaveNote refuses. The
// fields are copied into note_ before that last step, and after a refusal they keep what was
// typed.
bool TfmNotaDavUz::Save() {
    if (invoice_.package == 0 || !core::hasDmZapis()) return false;
    note_.number = edNrNoty_->text().trimmed();
    note_.date = edData_->date();
    note_.nipS = edNipS_->text().trimmed();
    note_.nipN = edNipN_->text().trimmed();
    note_.seller = memo1_->toPlainText();
    note_.buyer = memo2_->toPlainText();
    note_.corrected = memo3_->toPlainText();
    note_.correct = memo4_->toPlainText();
    if (!notes::SaveNote(core::dmZapis(), invoice_, note_)) return false;
    // Reading the note back shows it as stored and switches on printing and the number action.
    LoadNote();
    return true;
}

void TfmNotaDavUz::Print() {
    // The printout is made from the stored note: the reload overwrites edits in the fields that
    // were not saved.
    LoadNote();
    if (note_.package == 0) return;
    notes::TfmQrNotaDavUz report(notes::NotePrintData::Gather(
        db(), invoice_, note_, core::StampNumber(core::g().ActiveRegister.toInt())));
    printing::TfmPodglad::Pokaz(report);
}

// Changes only the field; the number is stored by the next Save. A cancelled box leaves it alone.
void TfmNotaDavUz::EditNumber() {
    const auto text = core::interaction().inputBox(
        QStringLiteral("Numer noty"), QStringLiteral("Jaki ma być nr noty ?"), edNrNoty_->text());
    if (text) edNrNoty_->setText(*text);
}

} // namespace registers
