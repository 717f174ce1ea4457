/*
 * Serves a grid's context menu and carries out its commands on the grid's dataset: sorting
 * rewrites the ORDER BY and reopens the statement, filtering sets a condition, searching goes to
 * helper objects. The constructor creates the actions, but most get their places when the menu is
 * about to show: Prepare rebuilds, then rearranges, then refreshes the states. Commands look the
 * dataset up through grid_, which empties itself when the grid is destroyed, so the lookup may
 * give null.
 */
#include "ui/IBDBGridPopupMenu.h"
#include "base/interaction/WaitCursor.h"
#include "ui/DBFiltrowanie.h"
#include "ui/DBSzukanie.h"
#include "ui/fFiltruj.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/SqlText.h"
#include "platform/widgets/DBGrid.h"

#include <QActionGroup>
#include <QApplication>
#include <QListWidget>

namespace ui {

// A single field name is quoted and its current value kept for finding the row again. Other text,
// such as several fields with directions, goes into the statement as it stands and no row is
// remembered.
bool SortQuery(data::DataSet& query, const QString& orderText) {
    const int field = query.fieldIndex(orderText.trimmed());
    fb::Value remembered;
    const bool remember = field >= 0 && query.active() && query.recNo() >= 0;
    if (remember) remembered = query.value(field);
    const QString fieldName = field >= 0 ? query.field(field).name : QString();
    const QString order = field >= 0 ? data::quotedName(fieldName) : orderText;
    const QStringList saved = query.sql();
    try {
        query.close();
        QStringList lines = data::withoutOrderBy(saved);
        lines << QStringLiteral(" ORDER BY ") + order;
        query.setSql(lines);
        query.open();
        if (remember) {
            data::LocateOptions o;
            o.partialKey = true;
            // The answer of locate is not looked at: a row not found again does not undo the sort.
            query.locate(fieldName, {remembered}, o);
        }
        return true;
    } catch (const data::DataError&) {
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
    }
    // Reached after a database error only; other exceptions have left by now. This reopening is
    // outside the try block, so a failure here goes to the caller.
    query.close();
    query.setSql(saved);
    query.open();
    return false;
}

TIBDBGridPopupMenu::TIBDBGridPopupMenu(QWidget* parent) : QMenu(parent) {
    // The default set leaves out "Sortuj dowolnie..." and "Szukaj po indeksie...", which a window
    // has to ask for through setPozycjeMenu.
    items_ = {pmFiltruj, pmFiltrujAktywnaKomorke, pmSortuj, pmSortujAktywnaKolumne,
              pmSzukaj,  pmRozmiarCzcionki};

    sortMenu_ = new QMenu(QStringLiteral("Sortuj"), this);
    sortuj_ = sortMenu_->menuAction();
    sortujKolumne_ = new QAction(QStringLiteral("Sortuj aktywną kolumnę"), this);
    sortujDowolnie_ = new QAction(QStringLiteral("Sortuj dowolnie..."), this);
    szukaj_ = new QAction(QStringLiteral("Szukaj..."), this);
    szukajPoIndeksie_ = new QAction(QStringLiteral("Szukaj po indeksie..."), this);

    fontMenu_ = new QMenu(QStringLiteral("Rozmiar czcionki"), this);
    rozmiar_ = fontMenu_->menuAction();
    auto* sizes = new QActionGroup(this);
    for (int size : {8, 10, 12, 14}) {
        QAction* a = fontMenu_->addAction(QString::number(size));
        a->setCheckable(true);
        a->setData(size);
        sizes->addAction(a);
        connect(a, &QAction::triggered, this, [this, size] {
            if (grid_) grid_->setFontSize(size);
        });
    }
    // The marks are read from the grid at each opening, so they follow a size set elsewhere too;
    // without a grid none is checked.
    connect(fontMenu_, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : fontMenu_->actions())
            a->setChecked(grid_ && a->data().toInt() == grid_->fontSize());
    });

    filterMenu_ = new QMenu(QStringLiteral("Filtruj"), this);
    filtruj_ = filterMenu_->menuAction();
    filtrAktywny_ = filterMenu_->addAction(QStringLiteral("Filtr aktywny"));
    filtrAktywny_->setCheckable(true);
    filtrujDialog_ = new QAction(QStringLiteral("Filtruj..."), this);
    filtrujKomorke_ = new QAction(QStringLiteral("Filtruj według aktywnej komórki"), this);
    separator_ = new QAction(this);
    separator_->setSeparator(true);

    connect(sortujKolumne_, &QAction::triggered, this, &TIBDBGridPopupMenu::sortActiveColumn);
    connect(sortujDowolnie_, &QAction::triggered, this, &TIBDBGridPopupMenu::sortFreely);
    connect(szukaj_, &QAction::triggered, this, [this] { Search(); });
    connect(szukajPoIndeksie_, &QAction::triggered, this, &TIBDBGridPopupMenu::searchByKey);
    connect(filtrujDialog_, &QAction::triggered, this, &TIBDBGridPopupMenu::filterDialog);
    connect(filtrujKomorke_, &QAction::triggered, this, &TIBDBGridPopupMenu::filterByCell);
    // setChecked does not emit triggered, so the mark set in Prepare does not start toggleFilter.
    connect(filtrAktywny_, &QAction::triggered, this, &TIBDBGridPopupMenu::toggleFilter);
    connect(this, &QMenu::aboutToShow, this, &TIBDBGridPopupMenu::Prepare);
}

TIBDBGridPopupMenu::~TIBDBGridPopupMenu() {
    // The grid may have been given another menu since; that one is left in place.
    if (grid_ && grid_->popupMenu() == this) grid_->setPopupMenu(nullptr);
}

void TIBDBGridPopupMenu::setDBGrid(widgets::DBGrid* grid) {
    if (grid_ && grid_->popupMenu() == this) grid_->setPopupMenu(nullptr);
    grid_ = grid;
    if (grid_) grid_->setPopupMenu(this);
}

void TIBDBGridPopupMenu::setPozycjeMenu(const TPozycjeMenu& items) {
    if (items == items_) return;
    items_ = items;
    rearrange_ = true;
}

data::DataSet* TIBDBGridPopupMenu::dataSet() const {
    return grid_ ? grid_->dataSet() : nullptr;
}

QAction* TIBDBGridPopupMenu::item(TPozycjaMenu p) const {
    switch (p) {
    case pmFiltruj:
        return filtrujDialog_;
    case pmFiltrujAktywnaKomorke:
        return filtrujKomorke_;
    case pmSortuj:
        return sortuj_;
    case pmSortujAktywnaKolumne:
        return sortujKolumne_;
    case pmSortujDowolnieQuery:
        return sortujDowolnie_;
    case pmSzukaj:
        return szukaj_;
    case pmSzukajPoIndeksie:
        return szukajPoIndeksie_;
    case pmRozmiarCzcionki:
        return rozmiar_;
    }
    return nullptr;
}

void TIBDBGridPopupMenu::Popup(const QPoint& pos) {
    popup(pos);
}

void TIBDBGridPopupMenu::Prepare() {
    // rebuildSortMenu sets rearrange_, so it has to run first for the same call to lay the items
    // out.
    if (rebuild_) rebuildSortMenu();
    if (rearrange_) rearrange();
    data::DataSet* ds = dataSet();
    filtrAktywny_->setChecked(ds && ds->filtered());
    if (items_.contains(pmSortujAktywnaKolumne)) {
        bool on = false;
        // Checked at each showing, as the selected column may have changed: the sort needs an open
        // query and a known field that is not a blob.
        if (ds && ds->isQuery() && ds->active()) {
            const data::Field* f = ds->findField(grid_->selectedField());
            on = f && !data::isBlobKind(f->kind);
        }
        sortujKolumne_->setEnabled(on);
    }
    if (items_.contains(pmSzukajPoIndeksie))
        szukajPoIndeksie_->setEnabled(ds && ds->isQuery() && !OrderByFieldList(*ds).isEmpty());
}

// Runs at the first Prepare, while rebuild_ is still true. The state the loop gives sortuj_ is
// provisional: it is set again below, once it is known whether there is a field to sort by.
void TIBDBGridPopupMenu::rebuildSortMenu() {
    data::DataSet* ds = dataSet();
    const bool hasData = ds != nullptr;
    for (QAction* a : {sortuj_, sortujKolumne_, rozmiar_, filtrujDialog_, filtrujKomorke_, filtruj_, szukaj_,
                       szukajPoIndeksie_})
        a->setEnabled(hasData);
    sortMenu_->clear();
    if (ds && ds->isQuery()) {
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const data::Field& f = ds->field(i);
            if (data::isBlobKind(f.kind)) continue;
            QAction* a = sortMenu_->addAction(f.name);
            // The action keeps its own copy of the name and asks for the dataset again on the
            // click, so it does not depend on the reference f, which SortQuery could outdate by
            // reopening the query.
            const QString name = f.name;
            connect(a, &QAction::triggered, this, [this, name] {
                if (data::DataSet* d = dataSet()) SortQuery(*d, name);
            });
        }
    }
    const bool anySort = !sortMenu_->actions().isEmpty();
    sortuj_->setEnabled(grid_ && anySort);
    sortujDowolnie_->setEnabled(ds && ds->isQuery() && anySort);
    rebuild_ = false;
    rearrange_ = true;
}

// Takes the menu's own actions out first, so that whatever remains belongs to the window and calls
// for the separator. With two window items the order is those two, the separator, then the chosen
// items; with none there is no separator. removeAction does not delete, so the actions can be
// added again.
void TIBDBGridPopupMenu::rearrange() {
    for (QAction* a : {separator_, filtruj_, sortuj_, sortujKolumne_, sortujDowolnie_, szukaj_,
                       szukajPoIndeksie_, rozmiar_})
        removeAction(a);
    filterMenu_->removeAction(filtrujDialog_);
    filterMenu_->removeAction(filtrujKomorke_);
    if (!actions().isEmpty()) addAction(separator_);
    if (items_.contains(pmFiltruj)) filterMenu_->addAction(filtrujDialog_);
    if (items_.contains(pmFiltrujAktywnaKomorke)) filterMenu_->addAction(filtrujKomorke_);
    // With neither filter item chosen the whole submenu is absent, "Filtr aktywny" included.
    if (items_.contains(pmFiltruj) || items_.contains(pmFiltrujAktywnaKomorke)) addAction(filtruj_);
    if (items_.contains(pmSortuj)) addAction(sortuj_);
    if (items_.contains(pmSortujAktywnaKolumne)) addAction(sortujKolumne_);
    if (items_.contains(pmSortujDowolnieQuery)) addAction(sortujDowolnie_);
    if (items_.contains(pmSzukaj)) addAction(szukaj_);
    if (items_.contains(pmSzukajPoIndeksie)) addAction(szukajPoIndeksie_);
    if (items_.contains(pmRozmiarCzcionki)) addAction(rozmiar_);
    rearrange_ = false;
}

void TIBDBGridPopupMenu::sortActiveColumn() {
    data::DataSet* ds = dataSet();
    if (!ds || !ds->isQuery()) return;
    const QString field = grid_->selectedField();
    if (field.isEmpty()) return;
    try {
        SortQuery(*ds, field);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        // The statement could not be reopened even as it was: nothing changes.
    }
}

void TIBDBGridPopupMenu::sortFreely() {
    data::DataSet* ds = dataSet();
    if (!ds || !ds->isQuery()) return;
    core::WaitCursor busy;
    TfmSortujDowolnieQuery dlg(QApplication::activeWindow());
    for (int i = 0; i < ds->fieldCount(); ++i)
        if (!data::isBlobKind(ds->field(i).kind)) dlg.lsSource->addItem(ds->field(i).name);
    dlg.lsDest->clear();
    if (core::interaction().execModal(dlg) != QDialog::Accepted) return;
    const QStringList chosen = dlg.SortedEntries();
    if (chosen.isEmpty()) return;
    QStringList parts;
    for (const QString& e : chosen) {
        // Each entry is a field of the dataset and its direction.
        const qsizetype blank = e.lastIndexOf(u' ');
        // The last blank splits the entry, so names with blanks work: "Data od DESC" gives the
        // name "Data od" and the rest " DESC", whose leading blank keeps it apart from the quoted
        // name.
        const QString name = e.left(blank);
        if (ds->fieldIndex(name) < 0) return;
        parts << data::quotedName(name) + e.mid(blank);
    }
    SortQuery(*ds, parts.join(QStringLiteral(", ")));
}

bool TIBDBGridPopupMenu::Search() {
    TDBSzukanie search(this);
    search.setDBGrid(grid_);
    search.setDataSet(dataSet());
    search.Execute();
    return true;
}

void TIBDBGridPopupMenu::searchByKey() {
    TDBSzukaniePoIndeksie search(this);
    search.setDataSet(dataSet());
    search.Execute();
}

void TIBDBGridPopupMenu::filterDialog() {
    TDBFiltrowanie filter(this);
    filter.setDataSet(dataSet());
    filter.setDBGrid(grid_);
    filter.Execute();
}

void TIBDBGridPopupMenu::filterByCell() {
    data::DataSet* ds = dataSet();
    if (!ds || !grid_) return;
    const QString field = grid_->selectedField();
    if (field.isEmpty() || ds->fieldIndex(field) < 0) return;
    // Quotes in the value are doubled, so d'or in the field Nazwa gives Nazwa= 'd''or'; a name
    // with a blank goes in brackets, as [Data od].
    QString value = ds->value(field).toString();
    value.replace(u'\'', QStringLiteral("''"));
    const QString name = field.contains(u' ') ? u'[' + field + u']' : field;
    try {
        // The condition is replaced while filtering is off and switched on once complete. On a
        // database error filtering ends off, even if it was on before.
        if (ds->filtered()) ds->setFiltered(false);
        ds->setFilterText(name + QStringLiteral("= '") + value + u'\'');
        ds->setFiltered(true);
        ds->first();
    } catch (const data::DataError&) {
        ds->setFiltered(false);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        ds->setFiltered(false);
    }
}

void TIBDBGridPopupMenu::toggleFilter() {
    data::DataSet* ds = dataSet();
    if (!ds) return;
    try {
        ds->setFiltered(!ds->filtered());
    } catch (const data::DataError&) {
        // A condition that does not parse leaves filtering off.
    }
    // The click has already flipped the mark, so it is set again from the dataset's real state,
    // which differs when switching on failed.
    filtrAktywny_->setChecked(ds->filtered());
}

} // namespace ui
