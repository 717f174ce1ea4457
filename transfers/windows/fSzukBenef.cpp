/*
 * Runs a payee search into list_, shows the rows in a grid and leaves the chosen code in the
 * global ChosenContractorCode. Text and NIP searches are separate queries of the data module, and
 * both end in listOpened(), which resets the sort state. The caller sets the global PickListQuery,
 * and the range dates for an invoice search, before constructing the dialog. Choose() stores the
 * code and accepts, and done() clears the shared state and closes the list on the way out.
 */
#include "transfers/windows/fSzukBenef.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "transfers/data/dPrzelewy.h"
#include "ui/DBSzukanie.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace transfers {

TfmSzukBenef::TfmSzukBenef(TdmPrzelewy& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TfmSzukBenef"));
    setWindowTitle(QStringLiteral("Szukanie"));
    // Cleared at the start so that a code left by an earlier search cannot pass for this one's
    // answer.
    core::g().ChosenContractorCode = 0;
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    szukaj_ = new QLineEdit(this);
    szukaj_->setObjectName(QStringLiteral("edSzukaj"));
    nip_ = new QLineEdit(this);
    nip_->setObjectName(QStringLiteral("edNip"));
    kontrahenci_ = new QCheckBox(QStringLiteral("W wykazie kontrahentów"), this);
    kontrahenci_->setChecked(true);
    top->addWidget(new QLabel(QStringLiteral("F2 Szukaj"), this));
    top->addWidget(szukaj_, 2);
    top->addWidget(new QLabel(QStringLiteral("F3 NIP"), this));
    top->addWidget(nip_, 1);
    top->addWidget(kontrahenci_);
    root->addLayout(top);

    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&list_);
    // The field is looked up for each row because searches differ in their columns. Where
    // NIEAKTYWNY is missing, or is not 1, the result is an invalid QColor, that is, no colour of
    // its own.
    grid_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int i = ds.fieldIndex(QStringLiteral("NIEAKTYWNY"));
        return i >= 0 && ds.valueAt(row, i).toInt() == 1 ? QColor(Qt::red) : QColor();
    });
    root->addWidget(grid_, 1);

    wybor_ = widgets::button(this, QStringLiteral("wybór &Kontrahenta"), "btnWybor");
    // There is nothing to choose yet; listOpened() enables the button after the first successful
    // search.
    wybor_->setEnabled(false);
    szukajBtn_ = widgets::button(this, QStringLiteral("Szukaj"), "btnSzukaj");
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({wybor_, szukajBtn_, wyjscie}));
    connect(wybor_, &QPushButton::clicked, this, &TfmSzukBenef::Choose);
    connect(szukajBtn_, &QPushButton::clicked, this, &TfmSzukBenef::btnSzukajClick);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfmSzukBenef::SortByColumn);
    connect(wyjscie, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, szukaj_,
            [this] { szukaj_->setFocus(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, nip_,
            [this] { nip_->setFocus(); });
    for (QObject* o :
         {static_cast<QObject*>(szukaj_), static_cast<QObject*>(nip_), static_cast<QObject*>(grid_->view())})
        o->installEventFilter(this);

    // In this mode the list is filled at once, with an empty text and the contractor box off. The
    // search runs inside the constructor, so PickListQuery and the range dates set later would
    // come too late.
    if (core::g().PickListQuery == u"BENEF_FAKTURY") {
        kontrahenci_->setChecked(false);
        Search();
    } else {
        szukaj_->setFocus();
    }
}

TfmSzukBenef::~TfmSzukBenef() {
    // done() has normally closed the list already; this covers a dialog destroyed without passing
    // through it.
    list_.close();
}

void TfmSzukBenef::Search() {
    PayeeSearch s;
    s.text = szukaj_->text();
    s.contractors = kontrahenci_->isChecked();
    // PickListQuery keeps its value until done(), so repeated searches in one dialog stay in the
    // same mode.
    s.approvedInvoicesOnly = core::g().PickListQuery == u"BENEF_FAKTURY";
    s.from = core::g().RangeDateFrom;
    s.to = core::g().RangeDateTo;
    try {
        dm_.OpenPayeeSearch(list_, s);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        // Returning before listOpened() leaves the sort state, the columns and the focus as they
        // were before the failed search.
        return;
    }
    listOpened();
}

void TfmSzukBenef::SearchByNip() {
    searchNip(nip_->text().trimmed());
}

void TfmSzukBenef::searchNip(const QString& nip) {
    try {
        dm_.OpenPayeeNipSearch(list_, nip);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return;
    }
    listOpened();
}

void TfmSzukBenef::listOpened() {
    // Each search has its own columns and its own order.
    sortField_.clear();
    sortDescending_ = false;
    // SortByColumn() fixes the columns together with their marks. The empty list drops them, so
    // the previous search's columns are not kept for the new one.
    grid_->setColumns({});
    // Enabled even when the search found no rows; Choose() checks for an empty list itself.
    wybor_->setEnabled(true);
    grid_->view()->setFocus();
}

void TfmSzukBenef::btnSzukajClick() {
    if (!list_.active()) return;
    const QString field = grid_->selectedField();
    if (field.compare(QStringLiteral("NIP"), Qt::CaseInsensitive) != 0) {
        ui::TDBSzukanie search(this);
        search.setDataSet(&list_);
        search.setDBGrid(grid_);
        search.setDefaultField(field);
        search.Execute();
        return;
    }
    const auto typed =
        core::interaction().inputBox(QString(), QStringLiteral("Jaki NIP chcesz wyszukać ?"), QString());
    // Cancelling the question gives no value and leaves the current list alone.
    if (typed) searchNip(typed->trimmed());
}

void TfmSzukBenef::SortByColumn(int column) {
    if (!list_.active() || column < 0 || column >= grid_->columnCount() || grid_->column(column).tick) return;
    const QString field = grid_->column(column).fieldName;
    // Descending only if the list is already sorted ascending by this very field. Three clicks on
    // KOD after a fresh search give ascending (sortField_ is empty), descending, then ascending
    // again; a click on another column starts with ascending.
    const bool descending = field.compare(sortField_, Qt::CaseInsensitive) == 0 && !sortDescending_;
    // The columns are held fixed so that their marks outlive the reopening.
    QList<widgets::GridColumn> columns;
    for (int i = 0; i < grid_->columnCount(); ++i)
        columns << grid_->column(i);
    try {
        // sortField_ and sortDescending_ change only after the sort succeeds. After a refusal or
        // an error the next click therefore asks for the same direction again.
        if (!dm_.SortPayeeSearch(list_, field, descending)) return;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return;
    }
    sortField_ = field;
    sortDescending_ = descending;
    for (widgets::GridColumn& c : columns) {
        const data::Field* f = list_.findField(c.fieldName);
        QString title = !c.title.isEmpty() ? c.title : f ? f->title() : c.fieldName;
        // The old mark is stripped before a new one is added: "+Nazwa" becomes "Nazwa" and then
        // "-Nazwa". Without this the marks would pile up with every click. A title that itself
        // begins with a plus or minus loses that sign too.
        while (title.startsWith(u'+') || title.startsWith(u'-'))
            title.remove(0, 1);
        if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0) {
            c.color = descending ? widgets::SortDescendingColor() : widgets::SortAscendingColor();
            c.title = (descending ? u'-' : u'+') + title;
        } else {
            c.color = QColor();
            c.title = title;
        }
    }
    grid_->setColumns(columns);
    // Selected again after the columns are replaced, because btnSzukajClick() decides by the
    // selected field what to ask for.
    grid_->setSelectedField(field);
}

void TfmSzukBenef::Choose() {
    if (!list_.active() || list_.isEmpty()) return;
    // The code has to be read before accept(), since done() closes the list.
    core::g().ChosenContractorCode = static_cast<int>(list_.value(QStringLiteral("KOD")).toInt());
    accept();
}

// Enter means something different in each watched widget: a text search, a NIP search, or the
// choice of a row in the grid. Returning true keeps the key from QDialog, which would otherwise
// press its default button.
bool TfmSzukBenef::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == szukaj_)
                Search();
            else if (watched == nip_)
                SearchByNip();
            else
                Choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// accept() and reject() both end here, so the clean-up covers the buttons and Escape alike. A
// result other than Accepted wipes the code, and clearing PickListQuery makes the next opening an
// ordinary search unless its caller sets the query again.
void TfmSzukBenef::done(int result) {
    if (result != QDialog::Accepted) core::g().ChosenContractorCode = 0;
    core::g().PickListQuery.clear();
    list_.close();
    QDialog::done(result);
}

} // namespace transfers
