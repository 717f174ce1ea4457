/*
 * Shows a contractor's turnover as a chain of five grids, from years and months through items down
 * to documents. The figures come from one ContractorTurnover, which the window owns; Compute hands
 * it the starting year and the direction and lets it rebuild its data sets. After that, a move in
 * a master grid refreshes its detail through the currentChanged signals. The busy_ flag silences
 * those signals while the data sets are being rebuilt. Exports and printouts work on the same data
 * sets and pass their file name or heading through the shared globals.
 */
#include "masterdata/windows/fObrMagaKontr.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/alert.h"
#include "ui/fViewQuery.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace masterdata {

namespace {

const QString kFileName = QStringLiteral("Obroty.xls");

void hideField(data::DataSet& ds, const QString& field) {
    // A data set without the field is left as it is, so callers need not check which columns a
    // query returned.
    if (data::Field* f = ds.findField(field)) f->visible = false;
}

void exportData(data::DataSet& ds) {
    if (!ds.active()) return;
    core::g().ExportFileName = kFileName;
    ui::TfmNowyXLS::MyShow(ds);
}

} // namespace

void TfmObrMagaKontr::Pokaz() {
    data::DataSet& k = dmFBKartoteki().IBQueryKartod();
    // The code and name are read from the current row, so without an open query and a row no
    // window is opened.
    if (!k.active() || k.isEmpty()) return;
    TfmObrMagaKontr w(static_cast<int>(k.value(QStringLiteral("KOD")).toInt()),
                      k.value(QStringLiteral("NAZWA")).toString().trimmed());
    core::interaction().execModal(w);
}

TfmObrMagaKontr::TfmObrMagaKontr(int code, const QString& name, QWidget* parent)
    : QDialog(parent), t_(std::make_unique<ContractorTurnover>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("TfmObrMagaKontr"));
    setWindowTitle(QStringLiteral("Obroty kontrahenta"));
    t_->code = code;
    t_->name = name;
    t_->fromYear = core::GetActiveYear().toInt();

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lbKontrahent"));
    top->addWidget(label_, 1);
    top->addWidget(new QLabel(QStringLiteral("Od roku"), this));
    edRok_ = new QLineEdit(QString::number(t_->fromYear), this);
    edRok_->setObjectName(QStringLiteral("edOdRoku"));
    edRok_->setValidator(new QIntValidator(0, 9999, edRok_));
    top->addWidget(edRok_);
    rbZakup_ = new QRadioButton(QStringLiteral("Zakup"), this);
    rbZakup_->setObjectName(QStringLiteral("rbZakup"));
    rbSprzedaz_ = new QRadioButton(QStringLiteral("Sprzedaż"), this);
    rbSprzedaz_->setObjectName(QStringLiteral("rbSprzedaz"));
    // Set before the toggled signals are connected, so it does not start a computation; the first
    // one waits for showEvent.
    rbSprzedaz_->setChecked(true);
    top->addWidget(rbZakup_);
    top->addWidget(rbSprzedaz_);
    auto* pokaz = widgets::button(this, QStringLiteral("&Pokaż"), "btnPokaz");
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    top->addWidget(pokaz);
    top->addWidget(wyjscie);
    lay->addLayout(top);

    auto makeGrid = [this](const char* objectName) {
        auto* g = new widgets::DBGrid(this);
        g->setObjectName(QString::fromLatin1(objectName));
        g->setReadOnly(true);
        return g;
    };
    gYears_ = makeGrid("DBGridLata");
    gMonths_ = makeGrid("DBGridMiesiace");
    gItemsYear_ = makeGrid("DBGridAsortRok");
    gItemsMonth_ = makeGrid("DBGridAsortMc");
    gDocs_ = makeGrid("DBGridDokumenty");
    auto* upper = new QSplitter(Qt::Horizontal, this);
    upper->addWidget(gYears_);
    upper->addWidget(gItemsYear_);
    auto* middle = new QSplitter(Qt::Horizontal, this);
    middle->addWidget(gMonths_);
    middle->addWidget(gItemsMonth_);
    auto* all = new QSplitter(Qt::Vertical, this);
    all->addWidget(upper);
    all->addWidget(middle);
    all->addWidget(gDocs_);
    lay->addWidget(all, 1);

    auto popup = [this](widgets::DBGrid* g, bool print, void (TfmObrMagaKontr::*exp)(),
                        void (TfmObrMagaKontr::*prn)()) {
        auto* m = new QMenu(g);
        connect(m->addAction(QStringLiteral("Eksport do XLS")), &QAction::triggered, this, exp);
        // prn is used only when print is true, which is why the months menu can pass nullptr.
        if (print) connect(m->addAction(QStringLiteral("Wydruk")), &QAction::triggered, this, prn);
        g->setPopupMenu(m);
    };
    popup(gItemsYear_, true, &TfmObrMagaKontr::ExportItemsOfYear, &TfmObrMagaKontr::PrintItemsOfYear);
    popup(gItemsMonth_, true, &TfmObrMagaKontr::ExportItemsOfMonth, &TfmObrMagaKontr::PrintItemsOfMonth);
    popup(gMonths_, false, &TfmObrMagaKontr::ExportMonths, nullptr);

    connect(pokaz, &QPushButton::clicked, this, &TfmObrMagaKontr::Compute);
    connect(wyjscie, &QPushButton::clicked, this, &TfmObrMagaKontr::reject);
    connect(edRok_, &QLineEdit::returnPressed, this, &TfmObrMagaKontr::Compute);
    connect(rbZakup_, &QRadioButton::toggled, this, [this](bool on) {
        // A change of direction toggles both buttons, one off and one on. Reacting just to the one
        // switched on gives a single computation per change.
        if (on) Compute();
    });
    connect(rbSprzedaz_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Compute();
    });
    // Each detail follows its master row.
    connect(&t_->Years(), &data::DataSet::currentChanged, this, [this] {
        if (!busy_) t_->RefreshItemsOfYear();
    });
    connect(&t_->Months(), &data::DataSet::currentChanged, this, [this] {
        if (busy_) return;
        // Reloading the items of the month moves their current row too. With busy_ set, those
        // moves do not run RefreshDocuments through the handler below; a later move by the user
        // does.
        busy_ = true;
        t_->RefreshItemsOfMonth();
        busy_ = false;
    });
    connect(&t_->ItemsOfMonth(), &data::DataSet::currentChanged, this, [this] {
        if (!busy_) t_->RefreshDocuments();
    });
    connect(gItemsYear_->view(), &QTableView::doubleClicked, this, &TfmObrMagaKontr::ShowItemDocuments);
    // A column title of either items grid orders the items of the month by that column.
    connect(gItemsMonth_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { widgets::ToggleSortByColumn(t_->ItemsOfMonth(), col, true, *gItemsMonth_); });
    connect(gItemsYear_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        // The columns are matched by field name, not by position, as the two grids need not have
        // the same layout. If NAZWA is column 1 here and column 2 in the month grid, a click on 1
        // sorts by 2; a field the month grid lacks sorts nothing.
        const QString field = gItemsYear_->column(col).fieldName;
        for (int i = 0; i < gItemsMonth_->columnCount(); ++i)
            if (gItemsMonth_->column(i).fieldName.compare(field, Qt::CaseInsensitive) == 0)
                widgets::ToggleSortByColumn(t_->ItemsOfMonth(), i, false, *gItemsMonth_);
    });
    gYears_->setDataSet(&t_->Years());
    gMonths_->setDataSet(&t_->Months());
    gItemsYear_->setDataSet(&t_->ItemsOfYear());
    gItemsMonth_->setDataSet(&t_->ItemsOfMonth());
    gDocs_->setDataSet(&t_->Documents());
}

TfmObrMagaKontr::~TfmObrMagaKontr() {
    // The grids are child widgets, deleted by the base class after the members, t_ included, are
    // gone. They must let go of its data sets first.
    for (widgets::DBGrid* g : {gDocs_, gItemsMonth_, gItemsYear_, gMonths_, gYears_})
        g->setDataSet(nullptr);
}

void TfmObrMagaKontr::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event can come again, for example when the window is restored, but maximizing and the
    // first computation belong to the opening alone.
    if (shown_) return;
    shown_ = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    Compute();
}

void TfmObrMagaKontr::Compute() {
    // An empty edit gives 0 as the starting year.
    t_->fromYear = edRok_->text().trimmed().toInt();
    t_->side = rbZakup_->isChecked() ? TurnoverSide::Purchase : TurnoverSide::Sale;
    // Taken after the year and the direction are set, so that the label is asked for with the new
    // choice in place.
    label_->setText(t_->Label());
    // Rebuilding moves the current rows of the master data sets; the flag keeps the handlers from
    // refreshing details halfway through.
    busy_ = true;
    t_->Compute();
    busy_ = false;
    // Comes after the computation, since the fields it hides and resizes are looked up in the data
    // sets just rebuilt.
    shapeGrids();
}

void TfmObrMagaKontr::shapeGrids() {
    hideField(t_->Years(), QStringLiteral("KOD"));
    hideField(t_->Months(), QStringLiteral("KOD"));
    hideField(t_->ItemsOfMonth(), QStringLiteral("ROKMC"));
    for (data::DataSet* ds : {&t_->ItemsOfYear(), &t_->ItemsOfMonth()})
        if (data::Field* f = ds->findField(QStringLiteral("NAZWA2"))) f->displayWidth = 30;
    // The fields were changed after the grids had been attached, so each grid is given its own
    // data set again.
    for (widgets::DBGrid* g : {gYears_, gMonths_, gItemsYear_, gItemsMonth_, gDocs_})
        g->setDataSet(g->dataSet());
}

void TfmObrMagaKontr::ExportItemsOfYear() {
    exportData(t_->ItemsOfYear());
}

void TfmObrMagaKontr::ExportMonths() {
    exportData(t_->Months());
}

void TfmObrMagaKontr::ExportItemsOfMonth() {
    const int which =
        ui::ShowAlert(0, 0, QStringLiteral("Twój wybór "), QStringLiteral("Jaki eksport ?"),
                      {QStringLiteral(" &1 Wybrany miesiąc"), QStringLiteral(" &2 Cały rok")}, 0);
    // The answer 1 is the second choice, the whole year; any other answer exports the chosen
    // month.
    if (which != 1) {
        data::DataSet& ds = t_->ItemsOfMonth();
        // shapeGrids hides the period column on the screen, but the exported sheet gets it. The
        // next Compute hides it again.
        if (data::Field* f = ds.findField(QStringLiteral("ROKMC"))) f->visible = true;
        exportData(ds);
        return;
    }
    // The whole year is opened as a separate data set; a null result means there is nothing to
    // export.
    if (data::DataSet* year = t_->OpenWholeYearItems()) exportData(*year);
}

void TfmObrMagaKontr::printGrid(widgets::DBGrid& grid, const QString& what) {
    if (!grid.dataSet() || !grid.dataSet()->active()) return;
    // The heading travels in the shared InfoMessage, so it is set before the print window opens.
    // For sales of 2023 it is the label followed by " -> Sprzedaż w roku 2023".
    core::g().InfoMessage = t_->Label() + what;
    printing::TfmQryWydruk::PokazModal(grid);
}

void TfmObrMagaKontr::PrintItemsOfYear() {
    // The year is that of the current row in the years grid. With no row it stays empty and the
    // heading ends after "w roku ".
    const QString year = t_->Years().active() && !t_->Years().isEmpty()
                             ? t_->Years().value(QStringLiteral("ROK")).toString()
                             : QString();
    printGrid(*gItemsYear_, (t_->side == TurnoverSide::Sale ? QStringLiteral(" -> Sprzedaż w roku ")
                                                            : QStringLiteral(" -> Zakupy w roku ")) +
                                year);
}

void TfmObrMagaKontr::PrintItemsOfMonth() {
    // As for the year, but taken from the months grid, whose current row decides which items are
    // on show.
    const QString period = t_->Months().active() && !t_->Months().isEmpty()
                               ? t_->Months().value(QStringLiteral("ROKMC")).toString()
                               : QString();
    printGrid(*gItemsMonth_, (t_->side == TurnoverSide::Sale ? QStringLiteral(" -> Sprzedaż w miesiącu ")
                                                             : QStringLiteral(" -> Zakupy w miesiącu ")) +
                                 period);
}

void TfmObrMagaKontr::ShowItemDocuments() {
    data::DataSet* docs = t_->OpenItemDocuments();
    if (!docs) return;
    data::DataSet& items = t_->ItemsOfYear();
    // The heading is the item's code and name: "120 " and "Papier " give "120 Papier". It is built
    // from the current row of the year items, the one that was double-clicked.
    core::g().InfoMessage = items.value(QStringLiteral("ASORT")).toString().trimmed() + QLatin1Char(' ') +
                            items.value(QStringLiteral("NAZWA")).toString().trimmed();
    ui::TfmViewQueryModal::Pokaz(*docs);
}

void TfmObrMagaKontr::reject() {
    // The exit button, Escape and the window's close box all arrive at reject, so Finish runs here
    // once for each of these ways out, before the dialog is hidden.
    t_->Finish();
    QDialog::reject();
}

} // namespace masterdata
