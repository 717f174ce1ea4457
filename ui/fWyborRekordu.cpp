/*
 * Lets the user pick a row of a dataset that the caller owns, the dataset's own cursor being the
 * result. The constructor builds all controls with the search panel hidden, and prepare then shows
 * the parts, sets the size and finds the start position according to PickListQuery and
 * FormCommand, which must therefore be set beforehand. Search moves within the list or reopens it
 * with other rows, while a click on a header reorders it. Both affect the grid's columns, and
 * columnsFixed_ records whether the grid currently holds its own copy of them.
 */
#include "ui/fWyborRekordu.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/lookups/PickLists.h"
#include "core/params/InstallationProfile.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/PickListKeys.h"
#include "ui/DBSzukanie.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace ui {

namespace {
// Only the first character counts, and only 0 to 9: "12a" is true, while "" and " 12" are false.
bool startsWithDigit(const QString& s) {
    return !s.isEmpty() && s[0] >= u'0' && s[0] <= u'9';
}
} // namespace

void LocateRateOnOrBefore(data::DataSet& ds) {
    core::Globals& g = core::g();
    QDate earliest;
    // The earliest date is the lower bound for the backward search below; without it a PickDate
    // before all rates would be stepped back for ever. Rows without a valid date are left out.
    for (ds.first(); !ds.eof(); ds.next()) {
        const QDate d = ds.value(QStringLiteral("DATA")).toDate();
        if (d.isValid() && (!earliest.isValid() || d < earliest)) earliest = d;
    }
    ds.first();
    // In these cases PickDate keeps its value and the cursor rests on the first row.
    if (!earliest.isValid() || !g.PickDate.isValid() || g.PickDate < earliest) return;
    // Steps back one day at a time until a rate has that date. With rates of 1 and 4 May and
    // PickDate 6 May, the 6th and 5th fail and the 4th is found, which PickDate then holds. The
    // earliest date is a row of the dataset, so the loop ends there at the latest.
    while (!ds.locate(QStringLiteral("DATA"), {fb::Value(g.PickDate)}))
        g.PickDate = g.PickDate.addDays(-1);
}

TfmWyborRekordu::TfmWyborRekordu(data::DataSet& ds, const QString& caption, QWidget* parent)
    : QDialog(parent), ds_(ds) {
    setObjectName(QStringLiteral("TfmWyborRekordu"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Twój wybór") : caption);
    resize(1032, 530);
    auto* lay = new QVBoxLayout(this);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("PanelInfo"));
    auto* pl = new QHBoxLayout(panel_);
    lbF2_ = new QLabel(QStringLiteral("F2"), panel_);
    lbF2_->setStyleSheet(QStringLiteral("background: yellow"));
    lbPrefix_ = new QLabel(panel_);
    edSzukaj_ = new QLineEdit(panel_);
    edSzukaj_->setObjectName(QStringLiteral("edSzukaj"));
    btnWybierz_ = widgets::button(panel_, QStringLiteral("&Wybór"), "btnWybierz");
    btnRezygnuj_ = widgets::button(panel_, QStringLiteral("&Rezygnuj"), "btnRezygnuj");
    for (QWidget* w :
         {static_cast<QWidget*>(lbF2_), static_cast<QWidget*>(lbPrefix_), static_cast<QWidget*>(edSzukaj_),
          static_cast<QWidget*>(btnWybierz_), static_cast<QWidget*>(btnRezygnuj_)})
        pl->addWidget(w);
    lay->addWidget(panel_);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&ds);
    lay->addWidget(grid_);
    // The panel starts hidden with its label and buttons; prepare shows what the mode needs. The
    // search edit is not hidden on its own, so it appears whenever the panel does, unless prepare
    // hides it.
    panel_->hide();
    lbF2_->hide();
    btnWybierz_->hide();
    btnRezygnuj_->hide();
    connect(btnWybierz_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnRezygnuj_, &QPushButton::clicked, this, &QDialog::reject);
    // Accepting needs no further work, as the dataset already stands on the row that was clicked.
    connect(grid_->view(), &QTableView::doubleClicked, this, &QDialog::accept);
    grid_->view()->installEventFilter(this);
    // F2 reaches the search box only while it shows (with its "F2" label).
    widgets::InstallPickListKeys({.list = grid_->view(),
                                  .search = edSzukaj_,
                                  .choose = [this] { accept(); },
                                  .cancel = [this] { reject(); },
                                  .find = [this](const QString& text) { Search(text); },
                                  .focusSearchKey = Qt::Key_F2});
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    popup_->addAction(QStringLiteral("Szukaj"), this, [this] { SearchFromPopup(); })
        ->setObjectName(QStringLiteral("Szukaj1"));
    // A click on a column title orders the list by it, ascending and descending in turn.
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        // Reordering works only on a dataset that is a query; for others a click on a title does
        // nothing.
        if (!ds_.isQuery()) return;
        if (!columnsFixed_) {
            // The titles and colours of the order must outlive the reopening.
            QList<widgets::GridColumn> cols;
            for (int i = 0; i < grid_->columnCount(); ++i)
                cols << grid_->column(i);
            grid_->setColumns(cols);
            // Spares the copying on further clicks, until Search gives the columns back to the
            // dataset.
            columnsFixed_ = true;
        }
        widgets::ToggleSortByColumn(ds_, col, true, *grid_);
    });
    grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(grid_->view()->viewport()->mapToGlobal(at)); });
    // Comes last because it shows, hides and focuses the controls created above.
    prepare();
}

void TfmWyborRekordu::Activated() {
    // The loop starts at 1, so a list with one of these names as its first column is not
    // maximised.
    for (int i = 1; i < ds_.fieldCount(); ++i) {
        const QString name = ds_.field(i).name.toUpper();
        if (name == u"NAZWA_ODB" || name == u"ZAMIENNIK") {
            setWindowState(windowState() | Qt::WindowMaximized);
            break;
        }
    }
    widenDescriptions();
}

void TfmWyborRekordu::widenDescriptions() {
    // findField gives null for a list without the field, which then is left as it is.
    if (data::Field* f = ds_.findField(QStringLiteral("OPIS"))) f->displayWidth = 500;
    if (data::Field* f = ds_.findField(QStringLiteral("SYM_WAL"))) f->displayWidth = 10;
}

bool TfmWyborRekordu::SearchFromPopup() {
    TDBSzukanie search(this);
    search.setDataSet(&ds_);
    search.setDBGrid(grid_);
    search.setDefaultField(firstField_);
    return search.Execute();
}

void TfmWyborRekordu::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // ActivationChange is also sent when the window loses activation, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Activated();
}

void TfmWyborRekordu::prepare() {
    core::Globals& g = core::g();
    // This mode offers only the two buttons: the panel is shown for their sake, with the search
    // edit hidden.
    if (g.PickListQuery == u"GTU_PROC_JPK") {
        panel_->show();
        lbF2_->hide();
        edSzukaj_->hide();
        btnWybierz_->show();
        btnRezygnuj_->show();
        grid_->setFocus();
    }
    // Remembered now as the proposal for SearchFromPopup, since a later search may reopen the
    // dataset with other fields.
    firstField_ = ds_.fieldCount() > 0 ? ds_.field(0).name : QString();
    if (g.PickListQuery == u"PRAC") {
        lbF2_->show();
        lbPrefix_->setText(QStringLiteral("KOD"));
        resize(400, height());
        edSzukaj_->clear();
        panel_->show();
        edSzukaj_->setToolTip(QStringLiteral("Kod lub fragment nazwiska"));
        edSzukaj_->setFocus();
    }
    // Runs after the narrow width set for PRAC and so overrides it: with catalogue numbers in use,
    // that list too is 1000 wide.
    if (core::UsesCatalogueNumbers()) resize(1000, height());
    if (g.PickListQuery == u"WAL") LocateRateOnOrBefore(ds_);
    // Matches "KONTA" followed by exactly one character: "KONTA1" has size 6 and passes, "KONTA"
    // and "KONTA12" do not.
    if (g.FormCommand.startsWith(QStringLiteral("KONTA")) && g.FormCommand.size() == 6) {
        panel_->show();
        grid_->setFocus();
        lbF2_->show();
    }
}

void TfmWyborRekordu::Search(const QString& typed) {
    if (columnsFixed_) {
        // A search may bring other columns: the grid follows the dataset again.
        grid_->setColumns({});
        columnsFixed_ = false;
    }
    const core::Globals& g = core::g();
    const bool digits = startsWithDigit(typed);
    try {
        // For employees a typed number moves the cursor within the present list, so "12" looks for
        // KOD 12, while other text reopens the list through OpenEmployeePick. Both ways put the
        // focus back on the grid, so the user can confirm from there.
        if (g.PickListQuery == u"PRAC") {
            if (digits)
                ds_.locate(QStringLiteral("KOD"), {fb::Value(typed.trimmed().toInt())});
            else
                core::OpenEmployeePick(ds_, typed);
            grid_->setFocus();
            return;
        }
        core::OpenCodePick(ds_, g.FormCommand, g.ActiveYear, typed, digits);
    } catch (const std::invalid_argument&) {
        // The handler for invalid_argument has to stand before the one for std::exception, its
        // base class, which would otherwise catch it and lose this text about the accounting year.
        core::interaction().message(QStringLiteral("Błędny rok obrachunkowy: ") + g.ActiveYear);
    } catch (const std::exception& e) {
        // Only database errors become a message and leave the dialog open; anything else is passed
        // on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

bool TfmWyborRekordu::eventFilter(QObject* o, QEvent* e) {
    // A search may have reopened the list.
    if (e->type() == QEvent::KeyPress && o == grid_->view()) widenDescriptions();
    // The key is not consumed by the widening, so it still gets its normal handling.
    return QDialog::eventFilter(o, e);
}

// After a cancel the cursor is not put back: the dataset stays where the user's browsing or
// searching left it, and the caller must go by the return value.
bool PickRecord(data::DataSet& ds, const QString& caption) {
    TfmWyborRekordu d(ds, caption, QApplication::activeWindow());
    const int r = core::interaction().execModal(d);
    return r == QDialog::Accepted;
}

} // namespace ui
