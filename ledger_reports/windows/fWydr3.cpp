/*
 * Offers the fields of an analysis result as an editable list and prints the result with those
 * settings. Data flows from fill into store_ and through showList into the grid; takeEdits carries
 * the user's changes back, matching rows by POLE. The store is what gets printed and redrawn, so
 * takeEdits has to run before either, or the latest edits are lost.
 */
#include "ledger_reports/windows/fWydr3.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ledger_reports {

namespace {

core::SingleWindow<TfmWydr3>& theTfmWydr3() {
    static core::SingleWindow<TfmWydr3> w;
    return w;
}

// These are the grid's column numbers, in the order of the header labels; ColumnCount comes last
// so that it equals their number, 5.
enum Column { Wybor, Pole, Tytul, Szer, Maska, ColumnCount };

} // namespace

TfmWydr3::TfmWydr3(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmWydr3"));
    setWindowTitle(QStringLiteral("Wydruk obrotów FK"));
    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("Tytuł wydruku"), this));
    edTytul = widgets::lineEdit(this, QString(), "edTytul");
    titleRow->addWidget(edTytul, 1);
    layout->addLayout(titleRow);

    grid = new QTableWidget(0, ColumnCount, this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Wybor"), QStringLiteral("POLE"), QStringLiteral("TYTUL"),
                                     QStringLiteral("SZER"), QStringLiteral("MASKA")});
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);

    auto* buttons = new QHBoxLayout;
    QPushButton* all = widgets::button(this, QStringLiteral("&Zaznacz wszystko"), "btnZaznacz");
    QPushButton* none = widgets::button(this, QStringLiteral("&Odznacz wszystko"), "btnOdznacz");
    QPushButton* print = widgets::button(this, QStringLiteral("&Wydruk"), "btnWydruk");
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b : {all, none, print})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    connect(all, &QPushButton::clicked, this, [this] { MarkAll(1); });
    connect(none, &QPushButton::clicked, this, [this] { MarkAll(0); });
    connect(print, &QPushButton::clicked, this, &TfmWydr3::PrintLayout);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

TfmWydr3::~TfmWydr3() {
    theTfmWydr3().forget(this);
}

TfmWydr3* TfmWydr3::Pokaz(const analysis::Result& result, const QStringList& levels, const QDate& from,
                          const QDate& to) {
    TfmWydr3* w = theTfmWydr3().show([] { return new TfmWydr3; });
    // Filling happens on every call, so a window that was already open loses its earlier title,
    // ticks and edits.
    w->fill(result, levels, from, to);
    return w;
}

TfmWydr3* TfmWydr3::instance() {
    return theTfmWydr3().instance();
}

void TfmWydr3::fill(const analysis::Result& result, const QStringList& levels, const QDate& from,
                    const QDate& to) {
    // The result is kept as the window's own copy because printing comes later, when the caller's
    // object may be gone.
    result_ = result;
    levels_ = levels;
    edTytul->setText(analysis::PrintTitle(from, to));
    store_.prepare();
    for (const printing::ColumnRow& r : analysis::PrintFieldsOf(result.names, levels))
        store_.append(r);
    showList();
}

void TfmWydr3::showList() {
    const std::vector<printing::ColumnRow> rows = store_.rows();
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const printing::ColumnRow& r = rows.at(static_cast<size_t>(i));
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(r.WYBOR == 1 ? Qt::Checked : Qt::Unchecked);
        // The table takes ownership of the item and deletes the one it replaces, so repeated
        // redraws do not pile up items.
        grid->setItem(i, Wybor, tick);
        auto* pole = new QTableWidgetItem(r.POLE);
        // Leaving out the editable flag keeps POLE fixed; takeEdits finds the store row by this
        // text, and a changed name would match nothing.
        pole->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(i, Pole, pole);
        grid->setItem(i, Tytul, new QTableWidgetItem(r.TYTUL));
        grid->setItem(i, Szer, new QTableWidgetItem(QString::number(r.SZER)));
        grid->setItem(i, Maska, new QTableWidgetItem(r.MASKA));
    }
}

// Looks up the grid row for each stored row by its POLE and not by position, then writes tick,
// title, width and mask back to the store. The grid itself is not redrawn, so it goes on showing
// the text as typed.
void TfmWydr3::takeEdits() {
    for (printing::ColumnRow r : store_.rows()) {
        for (int i = 0; i < grid->rowCount(); ++i) {
            if (grid->item(i, Pole)->text() != r.POLE) continue;
            r.WYBOR = grid->item(i, Wybor)->checkState() == Qt::Checked ? 1 : 0;
            r.TYTUL = grid->item(i, Tytul)->text();
            bool ok = false;
            const int width = grid->item(i, Szer)->text().trimmed().toInt(&ok);
            // Text that is no number, or a negative one, leaves the stored width alone: with 12
            // stored, "abc" and "-3" keep 12, while "0" is taken.
            if (ok && width >= 0) r.SZER = width;
            r.MASKA = grid->item(i, Maska)->text();
            store_.update(printing::FittedColumnRow(r));
        }
    }
}

std::vector<printing::ColumnRow> TfmWydr3::fields() {
    takeEdits();
    return store_.rows();
}

void TfmWydr3::MarkAll(int on) {
    // showList rebuilds the cells from the store, so titles, widths and masks typed since the last
    // redraw must be saved first.
    takeEdits();
    store_.setAllSelected(on == 1);
    showList();
}

void TfmWydr3::PrintLayout() {
    analysis::AnalysisPrint p;
    p.levels = levels_;
    // fields() takes the pending edits in first. Unticked rows are passed on too, with WYBOR 0.
    p.fields = fields();
    p.title = edTytul->text();
    analysis::PrintAnalysis(result_, p);
}

} // namespace ledger_reports
