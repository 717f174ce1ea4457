/*
 * Imports chosen columns of a DBF file or an XLS sheet into a table by a plan of source and target
 * fields. LoadFile asks LoadPlan for a proposal and shows it in DBGridPlan, where the operator can
 * correct the target names; Importuj reads the grid back and passes it with the other fields to
 * ImportColumns. ChooseTable lists the target's columns beside the plan as a guide. The file
 * format steers the whole window: the file filter, the visible fields and the way the key is
 * given. The widgets hold the state, so each action reads them afresh.
 */
#include "admin/windows/fImpZDbfaKolumny.h"

#include "admin/windows/fImpZDbfa.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Conversions.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace admin {

namespace {

// The row has no parent yet; the form layout takes it over in addRow. The edit gets the stretch,
// so the button keeps its natural width.
QHBoxLayout* withButton(QLineEdit* edit, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(button);
    return row;
}

// Leaves out Qt::ItemIsEditable, so the cell can be selected but not changed. It serves the plan's
// number and source columns, which come from the file.
QTableWidgetItem* fixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TfmImpZDbfaKolumny::TfmImpZDbfaKolumny(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmImpZDbfaKolumny"));
    setWindowTitle(QStringLiteral("Import danych"));
    auto* root = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    QMenu* menu = menuBar->addMenu(QStringLiteral("Narzędzia"));
    mWyczysc = menu->addAction(QStringLiteral("Wyczyść tabele"), this, &TfmImpZDbfaKolumny::ClearTable);
    mPokazProcedure =
        menu->addAction(QStringLiteral("Pokaż procedurę"), this, &TfmImpZDbfaKolumny::ShowProcedure);
    // ShowProcedure opens this very window, so the command is disabled where the menu has none of
    // that name.
    mPokazProcedure->setEnabled(core::MenuWindowExists(QStringLiteral("TfmDefRapDow")));
    root->setMenuBar(menuBar);

    auto* form = new QFormLayout;
    FileNameEdit = widgets::lineEdit(this, {}, "FileNameEdit");
    btnOpenDlg = widgets::button(this, QStringLiteral("..."), "btnOpenDlg");
    btnOpenDlg->setToolTip(QStringLiteral("F2"));
    form->addRow(QStringLiteral("Który plik zaimportować"), withButton(FileNameEdit, btnOpenDlg));
    edTabelaSQL = widgets::lineEdit(this, {}, "edTabelaSQL");
    KeepUpperCase(edTabelaSQL);
    BitBtn7 = widgets::button(this, QStringLiteral("."), "BitBtn7");
    form->addRow(QStringLiteral("Do jakiej tabeli SQL"), withButton(edTabelaSQL, BitBtn7));
    edWarunek = widgets::lineEdit(this, {}, "edWarunek");
    form->addRow(QStringLiteral("Warunek importu"), edWarunek);
    edNrArkusza = widgets::lineEdit(this, QStringLiteral("0"), "edNrArkusza");
    form->addRow(QStringLiteral("Nr arkusza"), edNrArkusza);
    edKlucz = widgets::lineEdit(this, {}, "edKlucz");
    KeepUpperCase(edKlucz);
    form->addRow(QStringLiteral("\"KLUCZ\""), edKlucz);
    cbUpdate = widgets::checkBox(this, QStringLiteral("Tylko UPDATE"), "cbUpdate");
    form->addRow(QString(), cbUpdate);
    root->addLayout(form);

    // Starts on index 0, DBF. format() relies on XLS being the second caption.
    RGJakiFormat = widgets::radioBox(this, QStringLiteral("Jaki format"), "RGJakiFormat",
                                     {QStringLiteral("DBF"), QStringLiteral("XLS")}, 0, Qt::Horizontal);
    root->addWidget(widgets::boxOf(RGJakiFormat));
    gbXls = new QGroupBox(QStringLiteral("XLS"), this);
    gbXls->setObjectName(QStringLiteral("gbXls"));
    auto* xls = new QFormLayout(gbXls);
    // Holds the number of the key column, which Importuj compares with the LP of the plan rows.
    lpXls = widgets::lineEdit(gbXls, QStringLiteral("0"), "lpXls");
    xls->addRow(QStringLiteral("\"klucz\""), lpXls);
    edWMin = widgets::lineEdit(gbXls, QStringLiteral("1"), "edWMin");
    edWMax = widgets::lineEdit(gbXls, QStringLiteral("10000"), "edWMax");
    auto* range = new QHBoxLayout;
    range->addWidget(edWMin);
    range->addWidget(edWMax);
    xls->addRow(QStringLiteral("Zakres doczytywanych wierszy"), range);
    BitBtn2 = widgets::button(gbXls, QStringLiteral("Pokaż XLS"), "BitBtn2");
    xls->addRow(QString(), BitBtn2);
    root->addWidget(gbXls);

    auto* grids = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Tabela SQL"), this));
    DBGridSql = new QListWidget(this);
    DBGridSql->setObjectName(QStringLiteral("DBGridSql"));
    left->addWidget(DBGridSql, 1);
    grids->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Plan konwersji"), this));
    // The column positions 0, 1 and 2 are fixed in setPlan and plan as well, so a change of order
    // here has to be made in all three places.
    DBGridPlan = new QTableWidget(0, 3, this);
    DBGridPlan->setObjectName(QStringLiteral("DBGridPlan"));
    DBGridPlan->setHorizontalHeaderLabels(
        {QStringLiteral("LP"), QStringLiteral("SRC_POLE"), QStringLiteral("DEST_POLE")});
    DBGridPlan->horizontalHeader()->setStretchLastSection(true);
    right->addWidget(DBGridPlan, 1);
    grids->addLayout(right, 2);
    root->addLayout(grids, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = widgets::button(this, QStringLiteral("Importuj"), "BitBtn1");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    buttons->addWidget(btnWyjscie);
    root->addLayout(buttons);

    connect(btnOpenDlg, &QPushButton::clicked, this, &TfmImpZDbfaKolumny::ChooseFile);
    // Setting the text from code does not send editingFinished, so the column list is refreshed by
    // an explicit call after the choice.
    connect(BitBtn7, &QPushButton::clicked, this, [this] {
        ChooseUserTable(edTabelaSQL);
        ChooseTable();
    });
    // editingFinished comes on Enter or when the field loses the focus, which spares the database
    // a query at every typed letter.
    connect(edTabelaSQL, &QLineEdit::editingFinished, this, &TfmImpZDbfaKolumny::ChooseTable);
    connect(BitBtn1, &QPushButton::clicked, this, &TfmImpZDbfaKolumny::Importuj);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmImpZDbfaKolumny::ShowSheet);
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::reject);
    connect(RGJakiFormat, &QButtonGroup::idClicked, this, &TfmImpZDbfaKolumny::FormatChanged);
    FileNameEdit->installEventFilter(this);
    if (core::UsesPriceSheetImportDefaults()) {
        // These installations load suppliers' price sheets into TEMP_KARTAS.
        widgets::setCheckedIndex(RGJakiFormat, 1);
        edNrArkusza->setText(QStringLiteral("3"));
        edWMin->setText(QStringLiteral("2"));
        edTabelaSQL->setText(QStringLiteral("TEMP_KARTAS"));
        ChooseTable();
    }
    // Called once by hand, after the defaults above: idClicked answers the operator's clicks, so
    // without this the XLS group and the condition field would not match the starting format.
    FormatChanged();
}

TfmImpZDbfaKolumny::~TfmImpZDbfaKolumny() = default;

void TfmImpZDbfaKolumny::Pokaz() {
    TfmImpZDbfaKolumny w;
    core::interaction().execModal(w);
}

// Everything but index 1 counts as DBF, including a group with no button checked.
ColumnSource TfmImpZDbfaKolumny::format() const {
    return widgets::checkedIndex(RGJakiFormat) == 1 ? ColumnSource::Xls : ColumnSource::Dbf;
}

// The condition can be edited for DBF alone. Disabling the field does not clear it, so text typed
// earlier is there again when the format is switched back.
void TfmImpZDbfaKolumny::FormatChanged() {
    const bool xls = format() == ColumnSource::Xls;
    gbXls->setVisible(xls);
    edWarunek->setEnabled(!xls);
}

// In the file field a double click or Enter loads the plan and F2 opens the file dialog. The
// handled events stop here; otherwise Enter could go on to the dialog and press a default button.
bool TfmImpZDbfaKolumny::eventFilter(QObject* o, QEvent* e) {
    if (o == FileNameEdit) {
        if (e->type() == QEvent::MouseButtonDblClick) {
            LoadFile();
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_F2) {
                ChooseFile();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                LoadFile();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfmImpZDbfaKolumny::ChooseFile() {
    const bool xls = format() == ColumnSource::Xls;
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(xls ? QStringLiteral("(*.xl*)") : QStringLiteral("(*.db?)"));
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    FileNameEdit->setText(dlg.selectedFiles().constFirst());
    // A file picked in the dialog is loaded at once, while a typed path waits for Enter or a
    // double click.
    LoadFile();
}

// Rebuilds the grid from nothing, so an empty list simply clears it. The target name gets an
// ordinary editable item, unlike the other two cells. The table takes ownership of the items.
void TfmImpZDbfaKolumny::setPlan(const std::vector<PlanRow>& rows) {
    DBGridPlan->setRowCount(0);
    for (const auto& p : rows) {
        const int r = DBGridPlan->rowCount();
        DBGridPlan->insertRow(r);
        DBGridPlan->setItem(r, 0, fixedItem(QString::number(p.lp)));
        DBGridPlan->setItem(r, 1, fixedItem(p.source));
        DBGridPlan->setItem(r, 2, new QTableWidgetItem(p.target));
    }
}

// The reverse of setPlan, including the operator's changes to the targets. A cell without an item
// reads as empty text, and an LP that is not a number becomes 0.
std::vector<PlanRow> TfmImpZDbfaKolumny::plan() const {
    std::vector<PlanRow> out;
    for (int r = 0; r < DBGridPlan->rowCount(); ++r) {
        const auto text = [&](int c) {
            return DBGridPlan->item(r, c) ? DBGridPlan->item(r, c)->text() : QString();
        };
        out.push_back({text(0).toInt(), text(1), text(2)});
    }
    return out;
}

// Empties the plan before loading, so that a failed load leaves an empty grid and not the plan of
// the previous file.
void TfmImpZDbfaKolumny::LoadFile() {
    setPlan({});
    const auto loaded = LoadPlan(format(), FileNameEdit->text().trimmed(), edWarunek->text().trimmed(),
                                 static_cast<int>(core::StrToIntSafe(edNrArkusza->text())),
                                 static_cast<int>(core::StrToIntSafe(edWMin->text())), edTabelaSQL->text());
    if (!loaded) return;
    setPlan(loaded->rows);
    // A DBF file proposes its key by name and a sheet by column number. A keyColumn of 2 puts "2"
    // into lpXls; a negative one means no proposal and leaves the field as it was.
    if (format() == ColumnSource::Dbf)
        edKlucz->setText(loaded->key);
    else if (loaded->keyColumn >= 0)
        lpXls->setText(QString::number(loaded->keyColumn));
}

// The list and hasProcedure_ are reset before the name is tested, so a blank name does not leave
// the previous table's columns on screen. When TargetColumns gives no result the list stays empty.
void TfmImpZDbfaKolumny::ChooseTable() {
    DBGridSql->clear();
    hasProcedure_ = false;
    const QString table = edTabelaSQL->text().trimmed();
    if (table.isEmpty()) return;
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    const auto columns = TargetColumns(db, table);
    if (columns)
        for (const auto& c : *columns)
            DBGridSql->addItem(c.name);
    hasProcedure_ = PostProcedure(db, table).has_value();
}

// Gathers the request from the widgets at the moment of the click; without a file path nothing
// happens. The numeric fields are plain text and are converted here.
void TfmImpZDbfaKolumny::Importuj() {
    if (FileNameEdit->text().trimmed().isEmpty()) return;
    ColumnImportRequest r;
    r.format = format();
    r.path = FileNameEdit->text().trimmed();
    r.table = edTabelaSQL->text().trimmed();
    r.condition = edWarunek->text().trimmed();
    r.key = edKlucz->text().trimmed();
    r.keyColumn = static_cast<int>(core::StrToIntSafe(lpXls->text()));
    r.sheet = static_cast<int>(core::StrToIntSafe(edNrArkusza->text()));
    r.firstRow = static_cast<int>(core::StrToIntSafe(edWMin->text()));
    r.lastRow = static_cast<int>(core::StrToIntSafe(edWMax->text()));
    r.updateOnly = cbUpdate->isChecked();
    // Taken from the grid and not from the last LoadPlan result, so corrected target names take
    // effect.
    r.plan = plan();
    // For a sheet the key is picked by number, and the field it maps to is shown in edKlucz: with
    // key column 2 and the row of LP 2 mapped to "symbol", the field shows "SYMBOL". A row with a
    // blank target leaves edKlucz unchanged.
    if (r.format == ColumnSource::Xls)
        for (const auto& p : r.plan)
            if (p.lp == r.keyColumn && !p.target.trimmed().isEmpty())
                edKlucz->setText(p.target.trimmed().toUpper());
    ImportColumns(core::dmZapis(), r);
}

// Works on the table named at the time of the click; the plan and the column list in the window
// stay as they are.
void TfmImpZDbfaKolumny::ClearTable() {
    ClearImportTable(core::dmBazaFB(), edTabelaSQL->text());
}

// Looks up the report key for the named table first and passes it among the arguments of the
// opened window. Without a table name there is nothing to look up.
void TfmImpZDbfaKolumny::ShowProcedure() {
    const QString table = edTabelaSQL->text().trimmed();
    if (table.isEmpty()) return;
    const qint64 key = ProcedureReportKey(core::dmBazaFB().IBDatabaseZORV(), table);
    core::OpenMenuWindow(QStringLiteral("TfmDefRapDow"), {3, key, QStringLiteral("XL")});
}

void TfmImpZDbfaKolumny::ShowSheet() {
    const QString path = FileNameEdit->text().trimmed();
    if (path.isEmpty()) return;
    // fromLocalFile turns the path into a proper file URL, so spaces or a # in a name do not break
    // it. The sheet opens in the program the system has registered for it; true means that the
    // request was passed on, not that the file was shown.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        core::interaction().message(QStringLiteral("Wystąpił błąd: nie można otworzyć pliku ") + path);
}

} // namespace admin
