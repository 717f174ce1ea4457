/*
 * Shows one Windows-1250 text file in an editable memo and lets the user print it, save a copy or
 * write it back. The file name and caption come from shared globals, which must be set before the
 * dialog is shown, because showEvent reads them. Printing takes the file on disk, not the memo, so
 * edits reach paper only after they have been written to that file. Accepting and rejecting both
 * end in done, which stores the chosen printer road.
 */
#include "printing/windows/fViewMemoTxt.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"
#include "printing/text/TextPrinter.h"
#include "printing/windows/Faktdruk.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

namespace {
// Tells the user why a write failed and returns false, so ExitClick can keep the dialog open and
// the edited text is not lost.
bool saveText(const QString& file, const QString& text) {
    QString err;
    if (core::writeFileAtomically(file, core::encodeWin1250(text), &err)) return true;
    core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + file + u'\n' + err);
    return false;
}
} // namespace

TfmViewMemoTxt::TfmViewMemoTxt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmViewMemoTxt"));
    resize(800, 600);
    auto* lay = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setFont(QFont(QStringLiteral("Monospace")));
    lay->addWidget(memo_, 1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(PrinterRoadBox(this, lpt_, usb_));
    auto* print = widgets::button(this, QStringLiteral("wydruk na &Drukarkę"), "btnDrukuj");
    auto* save = widgets::button(this, QStringLiteral("Zapisz"), "btnZapisz");
    exit_ = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    for (QPushButton* b : {print, save, exit_}) {
        // QDialog makes its push buttons auto-default, so without this Enter could press one of
        // them.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    lay->addLayout(bar);
    connect(print, &QPushButton::clicked, this, &TfmViewMemoTxt::PrintClick);
    connect(save, &QPushButton::clicked, this, &TfmViewMemoTxt::SaveClick);
    connect(exit_, &QPushButton::clicked, this, &TfmViewMemoTxt::ExitClick);
    exit_->installEventFilter(this);
}

void TfmViewMemoTxt::showEvent(QShowEvent* e) {
    // Cleared first, so an empty name or a file that does not open leaves an empty memo instead of
    // the text of an earlier showing.
    memo_->clear();
    QFile f(core::g().ExportFileName);
    if (!core::g().ExportFileName.isEmpty() && f.open(QIODevice::ReadOnly))
        memo_->setPlainText(core::decodeWin1250(f.readAll()));
    (printing::StationPrinterRoad() == 1 ? usb_ : lpt_)->setChecked(true);
    setWindowTitle(core::g().SharedText);
    exit_->setFocus();
    QDialog::showEvent(e);
}

void TfmViewMemoTxt::done(int r) {
    // 1 stands for the USB button and 0 for the LPT one, the same mapping showEvent uses to set
    // them.
    printing::SetStationPrinterRoad(usb_->isChecked() ? 1 : 0);
    QDialog::done(r);
}

void TfmViewMemoTxt::PrintClick() {
    if (usb_->isChecked()) {
        // The file as stored goes raw to the queue chosen in the print dialog.
        QString queue;
        if (printing::ChoosePrinterQueue(queue) && printing::LoadActivePrinter() == 1)
            printing::PrintTextFileRaw(false, false, core::g().ExportFileName, queue);
        return;
    }
    if (printing::LoadActivePrinter() == 1) printing::PrintTextFile(false, false, core::g().ExportFileName);
}

void TfmViewMemoTxt::SaveClick() {
    const auto name =
        core::interaction().inputBox(QStringLiteral("Zapisz"), QStringLiteral("Nazwa pliku"),
                                     core::ParamStore().ProgramDir() + QStringLiteral("proc.sql"));
    // A cancelled or empty name saves nothing. ExportFileName is not changed, so leaving by the
    // exit button still writes to the first file.
    if (name && !name->isEmpty()) saveText(*name, memo_->toPlainText());
}

void TfmViewMemoTxt::ExitClick() {
    const QString file = core::g().ExportFileName;
    // Only a file that still exists is written over, and a failed write keeps the dialog open.
    // With no name or no file the dialog just closes.
    if (!file.isEmpty() && QFile::exists(file) && !saveText(file, memo_->toPlainText())) return;
    accept();
}

bool TfmViewMemoTxt::eventFilter(QObject* o, QEvent* e) {
    // Escape released on "&Wyjście" closes without saving.
    if (o == exit_ && e->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfmViewMemoTxt::Pokaz() {
    TfmViewMemoTxt dlg(QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

} // namespace ui
