/*
 * Lets the user set the backup file and folders, then runs a backup or a restore through one
 * BackupRun created with the window. The run reports back through two callbacks, log lines going
 * to Memo1 and the current status to Edit1. The fields start from the settings read at opening,
 * and some of them are stored again in done(), through which the dialog closes.
 */
#include "admin/windows/fBackupBazy.h"

#include "admin/backup/Backup.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "export/windows/fUstalDir.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"

#include <QApplication>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace admin {

// run_ is built first because the fields below take their starting values from its settings; s
// refers to the settings inside run_, not to a copy.
TfmBackupBazy::TfmBackupBazy(QWidget* parent)
    : QDialog(parent),
      run_(std::make_unique<BackupRun>(core::dmBazaFB(), ReadBackupSettings(core::dmBazaFB()))) {
    setObjectName(QStringLiteral("TfmBackupBazy"));
    setWindowTitle(QStringLiteral("BACKUP"));
    const BackupSettings& s = run_->settings();
    auto* root = new QVBoxLayout(this);
    lbOstrzezenie = new QLabel(BackupWarningText(), this);
    lbOstrzezenie->setObjectName(QStringLiteral("lbOstrzezenie"));
    root->addWidget(lbOstrzezenie);

    auto* form = new QFormLayout;
    edPlikBackup = widgets::lineEdit(this, s.defaultBackupFile(BackupNow().date()), "edPlikBackup");
    edPlikBackup->setToolTip(QStringLiteral("w LINUX: /dane/kopie/nazwa.gbk"));
    form->addRow(QStringLiteral("Backup bazy (ze ścieżką)"), edPlikBackup);
    edZrodlo = widgets::lineEdit(this, s.source(), "edZrodlo");
    edZrodlo->setEnabled(false);
    form->addRow(QStringLiteral("Baza źródłowa"), edZrodlo);

    edKatalogKopia = widgets::lineEdit(this, s.copyFolder, "edKatalogKopia");
    // Read-only rather than disabled: the path comes from the folder chooser, but the field must
    // still take the focus so that F2 reaches the event filter.
    edKatalogKopia->setReadOnly(true);
    edKatalogKopia->setToolTip(QStringLiteral("F2"));
    btnKatalogKopia = widgets::button(this, QStringLiteral("..."), "btnKatalogKopia");
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(edKatalogKopia, 1);
    copyRow->addWidget(btnKatalogKopia);
    form->addRow(
        QStringLiteral("W którym katalogu dodatkowo zapisać plik z backupem (może to być dysk lokalny)"),
        copyRow);

    edKatBAKwin = widgets::lineEdit(this, s.serverFolderView, "edKatBAKwin");
    btnKatBAKwin = widgets::button(this, QStringLiteral("..."), "btnKatBAKwin");
    lbKatBAKwin = new QLabel(QStringLiteral("Ścieżka LINUX  \"po windowsowemu\""), this);
    lbKatBAKwin->setObjectName(QStringLiteral("lbKatBAKwin"));
    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(edKatBAKwin, 1);
    viewRow->addWidget(btnKatBAKwin);
    form->addRow(lbKatBAKwin, viewRow);
    // The server's backup folder as this workstation sees it matters only
    // when the database lives on another machine.
    for (QWidget* w : {static_cast<QWidget*>(edKatBAKwin), static_cast<QWidget*>(btnKatBAKwin),
                       static_cast<QWidget*>(lbKatBAKwin)})
        w->setVisible(s.remote());
    root->addLayout(form);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    root->addWidget(Memo1, 1);
    Edit1 = widgets::lineEdit(this, QString(), "Edit1");
    Edit1->setReadOnly(true);
    root->addWidget(Edit1);

    BitBtn1 = widgets::button(this, QStringLiteral("BACKUP"), "BitBtn1");
    BitBtn2 = widgets::button(this, QStringLiteral("RESTORE"), "BitBtn2");
    // The button is always created and only hidden, so setBusy can address it without a test.
    BitBtn2->setVisible(s.restoreAllowed);
    btnZamknij = widgets::button(this, QStringLiteral("&Zamknij"), "btnZamknij");
    root->addLayout(widgets::buttonRow({BitBtn1, BitBtn2, btnZamknij}));
    // Buttons in a QDialog are auto-default, so Enter in a path field could press one of them and
    // start a backup; this turns that off.
    for (QPushButton* b : {BitBtn1, BitBtn2, btnZamknij, btnKatalogKopia, btnKatBAKwin})
        b->setAutoDefault(false);
    resize(760, 560);

    // The callbacks capture this, which is sound as long as run_ stays a member and does not
    // outlive the window. They are set before the buttons are connected, so no run starts without
    // them.
    run_->logLine = [this](const QString& line) { Memo1->appendPlainText(line); };
    run_->status = [this](const QString& line) { Edit1->setText(line); };
    connect(BitBtn1, &QPushButton::clicked, this, &TfmBackupBazy::BackupClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmBackupBazy::RestoreClick);
    // reject() ends in done(), so this button stores the settings too.
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnKatalogKopia, &QPushButton::clicked, this,
            [this] { edKatalogKopia->setText(ui::ChooseFolder(edKatalogKopia->text())); });
    connect(btnKatBAKwin, &QPushButton::clicked, this,
            [this] { edKatBAKwin->setText(ui::ChooseFolder(edKatBAKwin->text())); });
    edKatalogKopia->installEventFilter(this);
}

TfmBackupBazy::~TfmBackupBazy() = default;

// The dialog lives on the stack and the call returns when it is closed; each opening reads the
// settings afresh.
void TfmBackupBazy::Pokaz() {
    TfmBackupBazy w;
    core::interaction().execModal(w);
}

// F2 clicks the folder button, so key and mouse share one path; returning true keeps the key from
// the field.
bool TfmBackupBazy::eventFilter(QObject* o, QEvent* e) {
    if (o == edKatalogKopia && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        btnKatalogKopia->click();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Qt stacks override cursors, so each setBusy(true) needs exactly one setBusy(false); an extra one
// in either direction leaves the wrong cursor. The close button is not disabled.
void TfmBackupBazy::setBusy(bool busy) {
    BitBtn1->setEnabled(!busy);
    BitBtn2->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Clears the log of the previous run, then passes the three paths as they stand in the fields now,
// trimmed of surrounding blanks. The edited values count here, not the settings read at opening.
void TfmBackupBazy::BackupClick() {
    Memo1->clear();
    setBusy(true);
    run_->Backup(edPlikBackup->text().trimmed(), edKatalogKopia->text().trimmed(),
                 edKatBAKwin->text().trimmed());
    setBusy(false);
}

// Restores from the file named in the same field that a backup writes to; the two folder fields
// play no part.
void TfmBackupBazy::RestoreClick() {
    Memo1->clear();
    setBusy(true);
    run_->Restore(edPlikBackup->text().trimmed());
    setBusy(false);
}

// Accepting, rejecting, Esc and the window's close button all lead here in a QDialog, which makes
// it the one place to store from. Without a connection nothing is stored, but the window still
// closes. The edKatBAKwin path is not among the values passed on.
void TfmBackupBazy::done(int result) {
    // The folders are kept for this login whatever closes the window.
    if (core::dmBazaFB().connected())
        StoreClosingSettings(core::dmBazaFB(), edKatalogKopia->text().trimmed(),
                             edPlikBackup->text().trimmed());
    QDialog::done(result);
}

} // namespace admin
