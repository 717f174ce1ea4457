/*
 * Collects a file, a target table, a condition and a letter set, and passes them as a
 * TableImportRequest to the CSV or the desktop-table import. The same dialog sends a typed script
 * to RunImportScript and opens the column-mapped import from its menu. Data goes one way, from the
 * fields into the import functions; what returns is progress for Gauge and, for desktop tables,
 * account differences settled through TfmDecyzjaKonta. ChooseUserTable and KeepUpperCase stand
 * outside the class because the column import's window uses them too.
 */
#include "admin/windows/fImpZDbfa.h"

#include "admin/import/TableImport.h"
#include "admin/windows/fDecyzjaKonta.h"
#include "admin/windows/fImpZDbfaKolumny.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fWyborRekordu.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

// Builds a temporary one-column data set of table names so that the general record picker can show
// them. When the picker answers false, edit keeps its text.
void ChooseUserTable(QLineEdit* edit) {
    data::DataSet ds;
    ds.addFieldDef(QStringLiteral("NAZWA"), data::FieldKind::String, 63);
    ds.open();
    for (const QString& name : UserTables(core::dmBazaFB().IBDatabaseZORV())) {
        ds.append();
        ds.setValue(0, name);
        ds.post();
    }
    // Appending leaves the last name current, so the list is taken back to its top before the
    // table already named in edit is looked up.
    ds.first();
    ds.locate(QStringLiteral("NAZWA"), {edit->text().trimmed()});
    if (ui::PickRecord(ds, QStringLiteral("Lista tabel"))) edit->setText(ds.value(0).toString().trimmed());
}

// textEdited is sent for the operator's typing and not for setText, so the handler does not call
// itself, and names set from code are not changed. setText moves the cursor to the end, hence the
// saved position: a "k" typed after "AB" in "ABCD" leaves the cursor at 3 instead of 5. With edit
// as the context, the connection ends with it.
void KeepUpperCase(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
}

TfmImpZDbfa::TfmImpZDbfa(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmImpZDbfa"));
    setWindowTitle(QStringLiteral("Import z dbfa"));
    setWindowState(Qt::WindowMaximized);
    auto* root = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    QMenu* menu = menuBar->addMenu(QStringLiteral("Import"));
    mImportXls = menu->addAction(QStringLiteral("Import wybranych kolumn (też z XLS)"), this,
                                 [] { TfmImpZDbfaKolumny::Pokaz(); });
    mImportXls->setObjectName(QStringLiteral("mImportXls"));
    // Offered where the installation imports chosen columns, or where the
    // program folder holds the marker file.
    mImportXls->setVisible(core::OffersColumnImport() ||
                           QFile::exists(QDir(core::WorkingFolder()).filePath(QStringLiteral("ImpXLS.dat"))));
    root->setMenuBar(menuBar);

    auto* form = new QFormLayout;
    FileNameEdit = widgets::lineEdit(this, {}, "FileNameEdit");
    btnOpenDlg = widgets::button(this, QStringLiteral("..."), "btnOpenDlg");
    btnOpenDlg->setToolTip(QStringLiteral("F2"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FileNameEdit, 1);
    fileRow->addWidget(btnOpenDlg);
    form->addRow(QStringLiteral("Który plik zaimportować"), fileRow);
    edTabelaSQL = widgets::lineEdit(this, {}, "edTabelaSQL");
    KeepUpperCase(edTabelaSQL);
    BitBtn7 = widgets::button(this, QStringLiteral("."), "BitBtn7");
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(edTabelaSQL, 1);
    tableRow->addWidget(BitBtn7);
    form->addRow(QStringLiteral("Do jakiej tabeli SQL"), tableRow);
    edWarunek = widgets::lineEdit(this, {}, "edWarunek");
    form->addRow(QStringLiteral("Warunek importu"), edWarunek);
    root->addLayout(form);

    auto* choices = new QHBoxLayout;
    // The order of the captions is part of the logic: ChooseFile and Importuj read index 1 as CSV
    // and treat the rest as a desktop table.
    RGJakiFormat = widgets::radioBox(this, QStringLiteral("Jaki format"), "RGJakiFormat",
                                     {QStringLiteral("DBF"), QStringLiteral("CSV")});
    // These captions must stay in the order of the letters array in Importuj, which is indexed by
    // the checked button.
    RGlitery =
        widgets::radioBox(this, QStringLiteral("Litery"), "RGlitery",
                          {QStringLiteral("Win1250"), QStringLiteral("MAZOVIA"), QStringLiteral("LATIN")});
    choices->addWidget(widgets::boxOf(RGJakiFormat));
    choices->addWidget(widgets::boxOf(RGlitery));
    choices->addStretch(1);
    root->addLayout(choices);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Instrukcje należy zakończyć znakiem #"));
    root->addWidget(Memo1, 1);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    root->addWidget(Gauge);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = widgets::button(this, QStringLiteral("Importuj"), "BitBtn1");
    btnZatwierdz = widgets::button(this, QStringLiteral("Uruchom skrypt SQL"), "btnZatwierdz");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    buttons->addWidget(BitBtn1);
    buttons->addWidget(btnZatwierdz);
    buttons->addStretch(1);
    buttons->addWidget(btnWyjscie);
    root->addLayout(buttons);

    connect(btnOpenDlg, &QPushButton::clicked, this, &TfmImpZDbfa::ChooseFile);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { ChooseUserTable(edTabelaSQL); });
    connect(BitBtn1, &QPushButton::clicked, this, &TfmImpZDbfa::Importuj);
    connect(btnZatwierdz, &QPushButton::clicked, this, &TfmImpZDbfa::RunScript);
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::reject);
    // Lets eventFilter catch F2 while the file field has the focus, as the tool tip of btnOpenDlg
    // promises.
    FileNameEdit->installEventFilter(this);
}

TfmImpZDbfa::~TfmImpZDbfa() = default;

void TfmImpZDbfa::Pokaz() {
    TfmImpZDbfa w;
    core::interaction().execModal(w);
}

bool TfmImpZDbfa::eventFilter(QObject* o, QEvent* e) {
    if (o == FileNameEdit && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        ChooseFile();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// The format must be chosen first, because it decides which names the file dialog lists.
void TfmImpZDbfa::ChooseFile() {
    const bool csv = widgets::checkedIndex(RGJakiFormat) == 1;
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(csv ? QStringLiteral("(*.csv)") : QStringLiteral("(*.db?)"));
    dlg.setDefaultSuffix(csv ? QStringLiteral("CSV") : QStringLiteral("DBF"));
    // The empty-list test guards constFirst below, which needs at least one element. On a cancel
    // the earlier path stays.
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    FileNameEdit->setText(dlg.selectedFiles().constFirst());
}

void TfmImpZDbfa::Importuj() {
    static const SourceLetters letters[] = {SourceLetters::Win1250, SourceLetters::Mazovia,
                                            SourceLetters::Latin};
    TableImportRequest r;
    r.path = FileNameEdit->text().trimmed();
    r.table = edTabelaSQL->text().trimmed();
    r.condition = edWarunek->text().trimmed();
    // Index 1, for example, is MAZOVIA on screen and SourceLetters::Mazovia here.
    r.letters = letters[widgets::checkedIndex(RGlitery)];
    // The maximum is set first because QProgressBar ignores a value outside its range: at 150 of
    // 200 after a run of 100, the reverse order would drop the 150. A total of 0 turns the bar
    // into a busy indicator.
    const auto progress = [this](int done, int total) {
        Gauge->setMaximum(total);
        Gauge->setValue(done);
    };
    // The desktop-table import also receives TfmDecyzjaKonta::Pokaz, through which it can ask the
    // operator about an account that differs; the CSV import has no such callback.
    if (widgets::checkedIndex(RGJakiFormat) == 1)
        ImportCsvTable(core::dmZapis(), r, progress);
    else
        ImportDesktopTable(core::dmZapis(), r, &TfmDecyzjaKonta::Pokaz, progress);
}

// The whole text of Memo1 is handed over unsplit, with the # marks that its tool tip asks for at
// the end of instructions.
void TfmImpZDbfa::RunScript() {
    RunImportScript(core::dmBazaFB(), Memo1->toPlainText());
}

} // namespace admin
