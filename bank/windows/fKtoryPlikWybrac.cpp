/*
 * Lets the user pick or type a file path and exchanges it with the caller through the global
 * ImportFileFilter, which carries the filter on the way in and the path on the way out. FormShow
 * must run before the window is used: it saves the filter and empties the global, and only
 * btnCzytajClick fills it again, once the path is accepted.
 */
#include "bank/windows/fKtoryPlikWybrac.h"

#include "bank/statements/StatementDialogs.h"
#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace bank {

namespace {

// Tells the statement import from other uses of the window; only here is the folder remembered.
bool importMode() {
    return core::g().ListModeCode == statements::StatementImportMode();
}

// "(*.txt)|Elix*.txt" as the file dialog takes it.
QString qtFilter(const QString& filter) {
    // The part before the bar is the caption and the part after it the patterns, where Qt wants
    // spaces instead of semicolons. "(*.txt)|Elix*.txt" becomes "(*.txt) (Elix*.txt)"; without a
    // second part the pattern is "*".
    if (filter.isEmpty()) return QStringLiteral("(*.*)");
    const QString patterns = filter.section(u'|', 1, 1).replace(u';', u' ');
    return filter.section(u'|', 0, 0) + QStringLiteral(" (") +
           (patterns.isEmpty() ? QStringLiteral("*") : patterns) + u')';
}

} // namespace

void TfmKtoryPlikWybrac::Pokaz(const QVariantList&) {
    TfmKtoryPlikWybrac w(QApplication::activeWindow());
    w.FormShow();
    core::interaction().execModal(w);
}

TfmKtoryPlikWybrac::TfmKtoryPlikWybrac(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmKtoryPlikWybrac"));
    setWindowTitle(QStringLiteral("Który plik wybrać ?"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Plik"), this));
    auto* row = new QHBoxLayout;
    edFileXml_ = new QLineEdit(this);
    edFileXml_->setObjectName(QStringLiteral("edFileXml"));
    btnOpenDlg_ = widgets::button(this, QStringLiteral("..."), QStringLiteral("btnOpenDlg"));
    btnOpenDlg_->setToolTip(QStringLiteral("F2"));
    btnOpenDlg_->setShortcut(QKeySequence(Qt::Key_F2));
    row->addWidget(edFileXml_, 1);
    row->addWidget(btnOpenDlg_);
    lay->addLayout(row);
    auto* buttons = new QHBoxLayout;
    btnCzytaj_ = widgets::button(this, QStringLiteral("Wczytaj"), QStringLiteral("btnCzytaj"));
    btnWyjscie_ = widgets::button(this, QStringLiteral("&Wyjscie"), QStringLiteral("btnWyjscie"));
    buttons->addStretch();
    buttons->addWidget(btnCzytaj_);
    buttons->addWidget(btnWyjscie_);
    lay->addLayout(buttons);
    connect(btnOpenDlg_, &QPushButton::clicked, this, [this] { btnOpenDlgClick(); });
    connect(btnCzytaj_, &QPushButton::clicked, this, [this] { btnCzytajClick(); });
    connect(btnWyjscie_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmKtoryPlikWybrac::FormShow() {
    // The filter is copied before the global is cleared, since both use the same variable.
    core::Globals& gl = core::g();
    filter_ = gl.ImportFileFilter;
    if (importMode()) initialDir_ = statements::StatementInitialFolder();
    // Closing without a choice hands back an empty path.
    gl.ImportFileFilter.clear();
}

void TfmKtoryPlikWybrac::btnOpenDlgClick() {
    core::g().ImportFileFilter.clear();
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("DBF"));
    dlg.setNameFilter(qtFilter(filter_));
    if (!initialDir_.isEmpty()) dlg.setDirectory(initialDir_);
    // Cancelling keeps the path already in the field.
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    edFileXml_->setText(dlg.selectedFiles().constFirst());
}

// Works on the text of the field, so a typed path goes through the same check as a chosen one. A
// refused path leaves the window open and the global empty.
void TfmKtoryPlikWybrac::btnCzytajClick() {
    const QString path = edFileXml_->text().trimmed();
    if (!statements::AcceptsStatementFile(path)) return;
    // A relative path is resolved against the current directory, so the caller gets a full one.
    core::g().ImportFileFilter = QFileInfo(path).absoluteFilePath();
    if (importMode()) statements::StoreStatementFolder(QFileInfo(path).absolutePath());
    accept();
}

} // namespace bank
