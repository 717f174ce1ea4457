#include "masterdata/windows/fWykazGRupAso.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/db/Error.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "printing/windows/fQryWydruk.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace masterdata {

TfmWykazGRupAso::TfmWykazGRupAso(fb::Database& db, QWidget* parent) : QDialog(parent), editor_(db) {
    setObjectName(QStringLiteral("TfmWykazGRupAso"));
    setWindowTitle(QStringLiteral("Grupy asortymentowe"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbSzukaj_ = new QLabel(QStringLiteral("Szukaj:"), this);
    edSzukaj_ = new QLineEdit(this);
    edSzukaj_->setObjectName(QStringLiteral("edSzukaj"));
    lbFiltr_ = new QLabel(QStringLiteral("Filtr:"), this);
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    top->addWidget(lbSzukaj_);
    top->addWidget(edSzukaj_);
    top->addWidget(lbFiltr_);
    top->addWidget(edFiltr_);
    layout->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&editor_.list());
    grid_->model()->setRowPoster([this](data::DataSet&) { return editor_.Post(); });
    layout->addWidget(grid_, 1);
    panelWybor_ = new QWidget(this);
    panelWybor_->setObjectName(QStringLiteral("panelWybor"));
    auto* pick = new QHBoxLayout(panelWybor_);
    auto* btnWybor = widgets::button(panelWybor_, QStringLiteral("Wybór"), "btnWybor");
    pick->addWidget(btnWybor);
    panelWybor_->setVisible(false);
    layout->addWidget(panelWybor_);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    auto* del = widgets::button(this, QStringLiteral("s&Kasuj"), "btnKasuj");
    auto* add = widgets::button(this, QStringLiteral("&Nowy"), "btnNowy");
    auto* edit = widgets::button(this, QStringLiteral("&Edycja "), "btnEdycja");
    auto* xls = widgets::button(this, QStringLiteral("Eksport do &XLS"), "btnXls");
    auto* print = widgets::button(this, QStringLiteral("Wydruk"), "btnWydruk");
    layout->addLayout(widgets::buttonRow({add, edit, del, xls, print, exit}));

    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Dopisz z csv(kod;asort;stan)"), this, [this] { chooseCsv(); });
    popup_->addAction(QStringLiteral("Pokaż wszystko"), this, [this] { ShowAll(); });

    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(del, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(add, &QPushButton::clicked, this, [this] { NewRow(); });
    connect(edit, &QPushButton::clicked, this, [this] { EditRow(); });
    connect(btnWybor, &QPushButton::clicked, this, [this] { Choose(); });
    connect(xls, &QPushButton::clicked, this, [this] {
        if (!core::interaction().confirm(QStringLiteral("Wyeksportować do XLS ?"))) return;
        core::g().ExportFileName = editor_.table() + QStringLiteral(".XLS");
        ui::TfmNowyXLS::MyShow(editor_.list());
    });
    connect(print, &QPushButton::clicked, this, [this] { printing::TfmQryWydruk::PokazModal(*grid_); });
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortByColumn(section); });
    for (QWidget* w : {static_cast<QWidget*>(edSzukaj_), static_cast<QWidget*>(edFiltr_),
                       static_cast<QWidget*>(grid_->view())})
        w->installEventFilter(this);
}

TfmWykazGRupAso::~TfmWykazGRupAso() = default;

bool TfmWykazGRupAso::SetUp() {
    try {
        editor_.SetUp();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    } catch (const std::invalid_argument&) {
        core::interaction().message(QStringLiteral("Nieznany słownik ") + core::g().DictionaryTable);
        return false;
    }
    setWindowTitle(editor_.caption());
    panelWybor_->setVisible(editor_.pickable());
    afterOpen();
    grid_->setFocus();
    return true;
}

void TfmWykazGRupAso::Run() {
    TfmWykazGRupAso w(core::dmBazaFB().IBDatabaseZORV());
    if (!w.SetUp()) return;
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    core::interaction().execModal(w);
    w.Finish();
}

void TfmWykazGRupAso::afterOpen() {
    data::DataSet& ds = editor_.list();
    core::FormatFields(ds);
    QList<widgets::GridColumn> cols;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        widgets::GridColumn c(ds.field(i).name);
        c.visible = !editor_.hiddenColumns().contains(ds.field(i).name.toUpper());
        c.color = ds.field(i).name.compare(editor_.sortColumn(), Qt::CaseInsensitive) == 0
                      ? palette().color(QPalette::ToolTipBase)
                      : QColor(Qt::white);
        if (editor_.table() == u"SLOW_IH" && ds.field(i).name == u"OPIS") ds.field(i).displayWidth = 25;
        cols << c;
    }
    grid_->setColumns(cols);
    grid_->setPopupMenu(editor_.minimumStock() ? popup_ : nullptr);
}

void TfmWykazGRupAso::Search() {
    const auto r = editor_.Search(edSzukaj_->text());
    if (r == TDictionaryEditor::SearchResult::Greater)
        edSzukaj_->setFocus();
    else
        grid_->setFocus();
}

void TfmWykazGRupAso::Filter() {
    const int selected = grid_->selectedIndex();
    try {
        editor_.SetFilter(grid_->selectedField(), edFiltr_->text());
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
    afterOpen();
    if (selected >= 0) grid_->setSelectedIndex(selected);
}

void TfmWykazGRupAso::SortByColumn(int gridColumn) {
    if (gridColumn < 0 || gridColumn >= grid_->columnCount()) return;
    try {
        editor_.SortBy(grid_->column(gridColumn).fieldName);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
    afterOpen();
}

void TfmWykazGRupAso::NewRow() {
    editor_.NewRow();
    grid_->setFocus();
}

void TfmWykazGRupAso::EditRow() {
    if (!editor_.list().isEmpty()) editor_.list().edit();
    grid_->setFocus();
}

void TfmWykazGRupAso::DeleteRow() {
    editor_.Delete();
}

void TfmWykazGRupAso::Choose() {
    if (editor_.Pick()) accept();
}

void TfmWykazGRupAso::chooseCsv() {
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setNameFilters({QStringLiteral("(*.CSV)"), QStringLiteral("(*.csv)")});
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    ImportCsv(dlg.selectedFiles().constFirst());
}

void TfmWykazGRupAso::ImportCsv(const QString& path) {
    const CsvImportResult r = ImportMinimumStockFile(
        editor_.list().database() ? *editor_.list().database() : core::dmBazaFB().IBDatabaseZORV(), path);
    if (!r.ok) core::interaction().message(CsvImportMessage(r));
}

void TfmWykazGRupAso::ShowAll() {
    try {
        editor_.ShowAll();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
    afterOpen();
}

void TfmWykazGRupAso::Finish() {
    if (finished_) return;
    finished_ = true;
    editor_.Close();
    if (hasDmFBKartoteki()) dmFBKartoteki().OpenDictionaries();
}

void TfmWykazGRupAso::done(int r) {
    // A pending edit is posted before the window goes.
    if (editor_.list().state() != data::DataSet::State::Browse && editor_.list().active() && !editor_.Post())
        return;
    QDialog::done(r);
}

void TfmWykazGRupAso::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F2:
        lbSzukaj_->setText(QStringLiteral("Szukaj:") + editor_.sortColumn());
        edSzukaj_->setFocus();
        return;
    case Qt::Key_F3:
        lbFiltr_->setText(QStringLiteral("Filtr:") + grid_->selectedField());
        edFiltr_->setFocus();
        return;
    case Qt::Key_F10:
        if (panelWybor_->isVisible()) Choose();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool TfmWykazGRupAso::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        if (o == edSzukaj_) lbSzukaj_->setText(QStringLiteral("Szukaj:") + editor_.sortColumn());
        if (o == edFiltr_) lbFiltr_->setText(QStringLiteral("Filtr:") + grid_->selectedField());
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F3 || k->key() == Qt::Key_F10) {
        keyPressEvent(k);
        return true;
    }
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == edSzukaj_ && enter) {
        Search();
        return true;
    }
    if (o == edFiltr_ && enter) {
        Filter();
        return true;
    }
    if (o == grid_->view() && k->key() == Qt::Key_Delete &&
        editor_.list().state() == data::DataSet::State::Browse) {
        DeleteRow();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace masterdata
