/*
 * Hands the text of an editor, typed or loaded from a file, to RunSqlScript on the shared database
 * module. A file only fills the editor: what runs is the text standing there when the run button
 * is pressed, so changes made after loading count. The file chooser and the path edit both end in
 * LoadFile. The outcome of the runs gathers in ran_, which Pokaz reads once the window has closed.
 */
#include "admin/windows/fSkrypt.h"

#include "admin/scripts/ScriptRunner.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace admin {

TfmSkrypt::TfmSkrypt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmSkrypt"));
    setWindowTitle(QStringLiteral("Wykonaj skrypt SQL"));
    auto* root = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Wczytaj z pliku"), this));
    FileNameEdit = widgets::lineEdit(this, QString(), "FileNameEdit");
    fileRow->addWidget(FileNameEdit, 1);
    btnPlik = widgets::button(this, QStringLiteral("..."), "btnPlik");
    fileRow->addWidget(btnPlik);
    root->addLayout(fileRow);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    root->addWidget(Memo1, 1);
    CB1 = widgets::checkBox(this, QStringLiteral("Wykonaj każdą linię oddzielnie"), "CB1");
    root->addWidget(CB1);
    lInfo = new QLabel(QStringLiteral("."), this);
    lInfo->setObjectName(QStringLiteral("lInfo"));
    root->addWidget(lInfo);
    btnZatwierdz = widgets::button(this, QStringLiteral("Uruchom SQL"), "btnZatwierdz");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({btnZatwierdz, btnWyjscie}));
    // Push buttons in a QDialog are auto-default, so without this Enter in another control, such
    // as the check box, could press the run button and start the script.
    btnZatwierdz->setAutoDefault(false);
    btnWyjscie->setAutoDefault(false);
    btnPlik->setAutoDefault(false);
    resize(800, 600);

    connect(btnZatwierdz, &QPushButton::clicked, this, &TfmSkrypt::ZatwierdzClick);
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPlik, &QPushButton::clicked, this, &TfmSkrypt::ChooseFile);
    FileNameEdit->installEventFilter(this);
}

bool TfmSkrypt::Pokaz() {
    TfmSkrypt w;
    core::interaction().execModal(w);
    // The dialog's own result is of no use here: btnWyjscie rejects even after a successful run,
    // so the answer comes from ran_.
    return w.ran();
}

void TfmSkrypt::LoadFile() {
    const QString path = FileNameEdit->text().trimmed();
    if (path.isEmpty()) return;
    QString text, error;
    if (!ReadScriptFile(path, text, error)) {
        core::interaction().message(error, QString(), core::MsgIcon::Error);
        return;
    }
    Memo1->setPlainText(text);
}

void TfmSkrypt::ChooseFile() {
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(QStringLiteral(" (*.sql *.Sql *.SQL)"));
    dlg.setDefaultSuffix(QStringLiteral("SQL"));
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    FileNameEdit->setText(dlg.selectedFiles().constFirst());
    LoadFile();
}

void TfmSkrypt::ZatwierdzClick() {
    const bool ok = RunSqlScript(core::dmBazaFB(), Memo1->toPlainText(), CB1->isChecked(),
                                 [this](const QString& piece) { lInfo->setText(piece); });
    // One success is enough: a run that fails after a good one leaves ran_ true.
    ran_ = ran_ || ok;
}

bool TfmSkrypt::eventFilter(QObject* o, QEvent* e) {
    if (o == FileNameEdit) {
        if (e->type() == QEvent::MouseButtonDblClick) {
            LoadFile();
            // The event stops here, so Enter does not travel on to the dialog and a double click
            // does not select a word in the path.
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                LoadFile();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace admin
