/*
 * A modal dialog that imports a JPK file and shows the imported rows, sales on one page and
 * purchases on the next. Both pages share one grid and one query: changing the page moves the grid
 * there and reopens the query for that side. The third page edits the settings file as plain text,
 * kept in the same folder that is passed to the import. After an import the shown page is loaded
 * again.
 */
#include "vat/windows/fImpJpk.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/IniFile.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "vat/jpk/JpkFile.h"
#include "vat/jpk/JpkImport.h"
#include "vat/jpk/JpkRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vat {

void TfmImpJpk::Pokaz() {
    // The dialog lives on the stack for the length of the modal run, so each opening starts with
    // fresh choices.
    TfmImpJpk w(QApplication::activeWindow());
    core::interaction().execModal(w);
}

// The rows are created before the body runs, because its last call already opens them.
TfmImpJpk::TfmImpJpk(QWidget* parent) : QDialog(parent), rows_(std::make_unique<jpk::ImportedRows>()) {
    setObjectName(QStringLiteral("fmImpJpk"));
    setWindowTitle(QStringLiteral("Import danych XML z JPK"));
    auto* lay = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Nazwa zbioru z danymi do przejęcia"), this));
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("edNazwa"));
    fileRow->addWidget(fileName_, 1);
    auto* open = new QToolButton(this);
    open->setObjectName(QStringLiteral("btnOpenDlg"));
    open->setText(QStringLiteral("..."));
    open->setToolTip(QStringLiteral("F2"));
    connect(open, &QToolButton::clicked, this, &TfmImpJpk::btnOpenDlgClick);
    fileRow->addWidget(open);
    lay->addLayout(fileRow);

    auto* kinds = new QGroupBox(this);
    auto* kindsRow = new QHBoxLayout(kinds);
    xml_ = new QRadioButton(QStringLiteral("XML"), kinds);
    xml_->setObjectName(QStringLiteral("rbXml"));
    xmx_ = new QRadioButton(QStringLiteral("XMX"), kinds);
    xmx_->setObjectName(QStringLiteral("rbXmx"));
    // The two buttons choose only the filter of the file dialog; the import itself is not told
    // which is set.
    xml_->setChecked(true);
    kindsRow->addWidget(xml_);
    kindsRow->addWidget(xmx_);
    lay->addWidget(kinds);

    withoutPosting_ = new QCheckBox(QStringLiteral("Bez dekretowania na konta"), this);
    withoutPosting_->setObjectName(QStringLiteral("cbBezDekretowania"));
    skipExisting_ = new QCheckBox(QStringLiteral("Pomijaj, gdy jest faktura"), this);
    skipExisting_->setObjectName(QStringLiteral("cbPomijaj"));
    lay->addWidget(withoutPosting_);
    lay->addWidget(skipExisting_);

    auto* read = widgets::button(this, QStringLiteral("Wczytaj z XML - JPK"), "btnCzytaj");
    connect(read, &QPushButton::clicked, this, &TfmImpJpk::btnCzytajClick);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(widgets::buttonRow({read, exit}));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    lay->addWidget(status_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    // One grid over one query: it moves to the page shown.
    auto* salesPage = new QWidget(pages_);
    salesPage->setLayout(new QVBoxLayout);
    salesPage->layout()->addWidget(grid_);
    auto* purchasesPage = new QWidget(pages_);
    // This page starts with an empty layout, which receives the grid when the page is first shown.
    purchasesPage->setLayout(new QVBoxLayout);
    auto* settingsPage = new QWidget(pages_);
    auto* settingsLayout = new QVBoxLayout(settingsPage);
    memo_ = new QPlainTextEdit(settingsPage);
    memo_->setObjectName(QStringLiteral("Memo1"));
    settingsLayout->addWidget(memo_, 1);
    auto* save = widgets::button(settingsPage, QStringLiteral("Zapisz"), "BitBtn2");
    connect(save, &QPushButton::clicked, this, &TfmImpJpk::BitBtn2Click);
    settingsLayout->addLayout(widgets::buttonRow({save}));
    pages_->addTab(salesPage, QStringLiteral("Sprzedaz"));
    pages_->addTab(purchasesPage, QStringLiteral("Zakupy"));
    pages_->addTab(settingsPage, QStringLiteral("Parametry"));
    // Connected after the pages are added, since adding the first tab already signals a change of
    // page. The first load is therefore called explicitly at the end.
    connect(pages_, &QTabWidget::currentChanged, this, &TfmImpJpk::PageControl1Change);
    lay->addWidget(pages_, 1);
    resize(900, 600);

    // Posting is on whenever the window opens.
    withoutPosting_->setChecked(false);
    // This only sets the starting state; the user can still untick the box.
    if (core::UsesJpkSuffixRegisters()) skipExisting_->setChecked(true);
    PageControl1Change();
}

TfmImpJpk::~TfmImpJpk() {
    // The grid is deleted by the QWidget base after rows_ is gone, so it must give up the data set
    // here.
    grid_->setDataSet(nullptr);
}

QString TfmImpJpk::folder() const {
    return core::WorkingFolder();
}

// F2 opens the file dialog wherever the focus is, provided the focused widget leaves the key
// unhandled. Other keys must reach QDialog, which closes on Escape.
void TfmImpJpk::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) {
        btnOpenDlgClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfmImpJpk::btnOpenDlgClick() {
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(xmx_->isChecked() ? QStringLiteral("(*.xmx)") : QStringLiteral("(*.xml)"));
    // Cancelling keeps the file name entered before.
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    fileName_->setText(dlg.selectedFiles().constFirst());
}

void TfmImpJpk::PageControl1Change() {
    const int page = pages_->currentIndex();
    // Page 2 has no grid, so the grid stays on the page it was last moved to.
    if (page == 2) {
        showSettings();
        return;
    }
    QWidget* shown = pages_->widget(page);
    // Adding the grid to the other layout also gives it a new parent and takes it out of the old
    // layout.
    if (grid_->parentWidget() != shown) shown->layout()->addWidget(grid_);
    grid_->setDataSet(nullptr);
    try {
        // Page 0 opens the sales and page 1 the purchases. After a database error the method
        // returns with the grid still detached, so it shows no rows of the other side.
        rows_->open(page == 0);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    grid_->setDataSet(&rows_->dataSet());
}

// Runs each time the settings page is selected and replaces the memo's text, so edits not saved
// before leaving the page are dropped. When the file cannot be opened the default text is shown.
void TfmImpJpk::showSettings() {
    QFile file(folder() + jpk::SettingsFileName());
    const QString text =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : jpk::DefaultSettingsText();
    memo_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TfmImpJpk::BitBtn2Click() {
    QString error;
    QString text = memo_->toPlainText();
    // Line ends are first brought to a single \n and then widened, so that an existing \r\n is not
    // doubled: "a\r\nb" becomes "a\nb" and then "a\r\nb" again, where widening alone would give
    // "a\r\r\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    // Only a failed write is reported; the memo keeps its text, so saving can be tried again.
    if (!core::writeFileAtomically(folder() + jpk::SettingsFileName(), text.toUtf8(), &error))
        core::interaction().message(error);
}

// Collects the choices and runs the import in this thread. The memo's text is not passed along, so
// changes to the settings have to be saved first to reach the file.
void TfmImpJpk::btnCzytajClick() {
    jpk::ImportSettings s;
    s.folder = folder();
    s.xmlPath = fileName_->text().trimmed();
    s.skipExisting = skipExisting_->isChecked();
    s.withoutPosting = withoutPosting_->isChecked();
    s.status = [this](const QString& text) {
        status_->setText(text);
        // Lets the label repaint while the import keeps the thread busy.
        core::interaction().processEvents();
    };
    try {
        jpk::RunImport(s);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    status_->clear();
    // Reopens the query so that the grid shows the new rows. On the settings page this is skipped,
    // as it would overwrite unsaved text; the rows are loaded anyway once a list page is selected.
    if (pages_->currentIndex() != 2) PageControl1Change();
}

} // namespace vat
