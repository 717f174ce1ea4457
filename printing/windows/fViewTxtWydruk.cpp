/*
 * Previews a text printout that was stored as one file per page and sends chosen pages to the text
 * printer. The constructor lists the page files from the shared folder and mask, and showPage is
 * the one place that loads a page and moves the current position; the navigation slots only work
 * out an index for it. PrintClick settles the printer road and queue once, then passes pages one
 * after another to printPage. The delay between pages is a stored parameter, read in showEvent and
 * written back in done.
 */
#include "printing/windows/fViewTxtWydruk.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/SmallHelpers.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"
#include "printing/text/TextPrinter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ui {

TfmViewTxtWydruk::TfmViewTxtWydruk(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmViewTxtWydruk"));
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Nr strony"), this));
    nrStrony_ = new QLineEdit(this);
    nrStrony_->setMaximumWidth(60);
    bar->addWidget(nrStrony_);
    // Builds a bar button tied to one of this dialog's own slots. The exit button is made
    // separately because its slot belongs to QDialog.
    auto button = [&](const char* name, const QString& text, const QString& hint,
                      void (TfmViewTxtWydruk::*slot)()) {
        auto* b = widgets::button(this, text, name);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("btnPierwsza", QStringLiteral("|<"), QStringLiteral("Pierwsz strona"),
           &TfmViewTxtWydruk::firstPage);
    button("btnPoprzednia", QStringLiteral(" - "), QStringLiteral("Poprzednia strona "),
           &TfmViewTxtWydruk::priorPage);
    button("btnNastepna", QStringLiteral(" + "), QStringLiteral("Następna strona"),
           &TfmViewTxtWydruk::nextPage);
    button("btnOstatnia", QStringLiteral(">|"), QStringLiteral("Ostatnia strona"),
           &TfmViewTxtWydruk::lastPage);
    auto* zakres = new QGroupBox(QStringLiteral("Zakres wydruku"), this);
    auto* zl = new QHBoxLayout(zakres);
    rbAll_ = new QRadioButton(QStringLiteral("Wszystko"), zakres);
    rbRange_ = new QRadioButton(QStringLiteral("Zakres stron"), zakres);
    rbCurrent_ = new QRadioButton(QStringLiteral("Aktualna strona"), zakres);
    rbAll_->setChecked(true);
    from_ = new QSpinBox(zakres);
    to_ = new QSpinBox(zakres);
    zl->addWidget(rbAll_);
    zl->addWidget(rbRange_);
    zl->addWidget(from_);
    zl->addWidget(to_);
    zl->addWidget(rbCurrent_);
    bar->addWidget(zakres);
    zageszczony_ = new QCheckBox(QStringLiteral("Zagęszczony"), this);
    bar->addWidget(zageszczony_);
    bar->addWidget(new QLabel(QStringLiteral("Opóźnienie(sek)"), this));
    delay_ = new QLineEdit(this);
    delay_->setMaximumWidth(40);
    bar->addWidget(delay_);
    button("btnDrukuj", QStringLiteral("Drukuj"), QString(), &TfmViewTxtWydruk::PrintClick);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(exit);
    bar->addStretch();
    lay->addLayout(bar);
    memo_ = new QPlainTextEdit(this);
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setFont(QFont(QStringLiteral("Monospace")));
    lay->addWidget(memo_, 1);

    connect(rbAll_, &QRadioButton::toggled, this, &TfmViewTxtWydruk::rangeChanged);
    connect(rbRange_, &QRadioButton::toggled, this, &TfmViewTxtWydruk::rangeChanged);
    connect(rbCurrent_, &QRadioButton::toggled, this, &TfmViewTxtWydruk::rangeChanged);
    connect(nrStrony_, &QLineEdit::returnPressed, this, &TfmViewTxtWydruk::goToTypedPage);
    connect(delay_, &QLineEdit::returnPressed, this, &TfmViewTxtWydruk::goToTypedPage);

    // Entry 0 is the folder and entry 1 the file mask. Sorting by name sets the page order, so the
    // names must sort as their numbers do: 002 comes before 010, but a bare 10 would come before
    // 2.
    const QStringList& files = core::g().PrintoutFiles;
    if (!files.isEmpty()) {
        const QDir dir(files.value(0));
        for (const QString& name : dir.entryList({files.value(1)}, QDir::Files, QDir::Name))
            pages_ << dir.filePath(name);
    }
    const int count = static_cast<int>(pages_.size());
    // With no pages the bounds become 1 to 1 instead of 1 to 0. With 12 pages they are 1 to 12,
    // and the upper box starts at 12.
    from_->setRange(1, std::max(count, 1));
    to_->setRange(1, std::max(count, 1));
    from_->setValue(1);
    to_->setValue(std::max(count, 1));
    if (count > 0) current_ = 0;
    // The first radio button was checked before the signals were connected, so the page boxes have
    // to be hidden by a direct call.
    rangeChanged();
}

void TfmViewTxtWydruk::rangeChanged() {
    from_->setVisible(rbRange_->isChecked());
    to_->setVisible(rbRange_->isChecked());
}

void TfmViewTxtWydruk::showEvent(QShowEvent* e) {
    delay_->setText(QString::number(
        core::ParamStore().ReadInteger(QStringLiteral("OpoznienieStrony"), 0, core::ScopeGlobal)));
    showPage(current_);
    // SharedInteger works as a one-time request: 1 ticks the condensed box, and the reset to 0
    // keeps the next opening from inheriting it.
    zageszczony_->setChecked(core::g().SharedInteger == 1);
    core::g().SharedInteger = 0;
    setWindowState(windowState() | Qt::WindowMaximized);
    QDialog::showEvent(e);
}

void TfmViewTxtWydruk::done(int r) {
    // Runs however the dialog is closed, the exit button's reject included, so a changed delay is
    // kept even when nothing was printed.
    core::ParamStore().WriteValue(QStringLiteral("OpoznienieStrony"),
                                  static_cast<qint64>(core::StrToIntSafe(delay_->text())), core::KindInteger,
                                  core::ScopeGlobal);
    QDialog::done(r);
}

void TfmViewTxtWydruk::showPage(int index) {
    // Callers rely on this check: with no pages lastPage asks for -1 and firstPage for 0, and a
    // typed number may lie past the end. Such requests leave the view as it is.
    if (index < 0 || index >= pages_.size()) return;
    // Set before the file is opened, so that nextPage and priorPage can step past a missing file
    // instead of trying it again and again.
    current_ = index;
    QFile f(pages_[index]);
    if (!f.open(QIODevice::ReadOnly)) return; // a page file that has gone is skipped
    memo_->setPlainText(
        core::decodeWin1250(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The number shown comes from the end of the file name, while goToTypedPage treats a number as
    // a position. The two agree as long as the files are numbered from 001 without gaps.
    nrStrony_->setText(QString::number(core::StrToIntSafe(core::RightChars(pages_[index], 3))));
}

void TfmViewTxtWydruk::nextPage() {
    if (current_ + 1 < pages_.size()) showPage(current_ + 1);
}
void TfmViewTxtWydruk::priorPage() {
    if (current_ > 0) showPage(current_ - 1);
}
void TfmViewTxtWydruk::firstPage() {
    showPage(0);
}
void TfmViewTxtWydruk::lastPage() {
    showPage(static_cast<int>(pages_.size()) - 1);
}
void TfmViewTxtWydruk::goToTypedPage() {
    // Pages are typed from 1 and indexed from 0: 3 opens index 2, and 0 becomes -1, which showPage
    // ignores.
    showPage(static_cast<int>(core::StrToIntSafe(nrStrony_->text())) - 1);
}

bool TfmViewTxtWydruk::printPage(int index, const QString& queue, bool usb) {
    if (index < 0 || index >= pages_.size()) return false;
    if (usb) return printing::PrintTextFileRaw(zageszczony_->isChecked(), true, pages_[index], queue);
    return printing::PrintTextFile(zageszczony_->isChecked(), true, pages_[index]);
}

void TfmViewTxtWydruk::PrintClick() {
    const bool usb = printing::StationPrinterRoad() == 1;
    QString queue;
    // The queue is chosen once, before the loop, so that all pages go to the same one; without a
    // choice nothing is printed.
    if (usb && !printing::ChoosePrinterQueue(queue)) return;
    if (rbCurrent_->isChecked()) {
        printPage(current_, queue, usb);
        return;
    }
    int first = 1, last = static_cast<int>(pages_.size());
    if (rbRange_->isChecked()) {
        first = from_->value();
        // The upper end is held to the number of pages. With 12 pages, a range of 3 to 5 prints
        // indexes 2, 3 and 4; a range of 5 to 3 prints nothing, as does a printout without pages.
        last = std::min(to_->value(), last);
    }
    const int delaySeconds = static_cast<int>(core::StrToIntSafe(delay_->text()));
    for (int page = first; page <= last; ++page) {
        printPage(page - 1, queue, usb);
        // The delay is typed in seconds and multiplied by 1000, so 2 becomes 2000. It follows each
        // page of the run, the last one included, and does not apply to printing the current page.
        if (delaySeconds > 0) core::DelayWithMessages(delaySeconds * 1000);
    }
}

void TfmViewTxtWydruk::Pokaz() {
    TfmViewTxtWydruk dlg(QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

} // namespace ui
